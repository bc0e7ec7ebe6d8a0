#pragma once
// The one-shot converter's command line: one comma-separated line that
// another program (the graph maker, a site's scripts) hands over, the
// program path first, then SRC, DST, ADDR, DATE, PROG, TITLE, MODE, IP,
// PORT, PATH, EDIT and MAIL.
//
// Fields are read by the CSV rules of the draw files (double quotes may
// enclose a comma); a missing field is empty and a missing number 0. A
// number is read as the C run-time reads it, held at the int range rather
// than wrapped, so no digits of the caller turn into a mode, port or flag
// they did not name. The address and the sender address are checked here
// before any path or notice is made from them; what passes is trusted by
// the run.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct CCptWebConvFields {
    CString strSrc;      // draw file without ".qvo"; also the pictures' base path
    CString strDst;      // scene-store root, ending with "\"
    CString strAddr;     // area letter and three digits
    CString strDate;     // logged only
    CString strProg;     // logged only
    CString strTitle;    // set even when empty
    int nMode = 0;       // 0 store, 1 and 2 pictures, any other nothing
    CString strIp;       // sender of the notices: dotted or one number
    int nPort = 0;       // sender port, also where the notifier listens
    CString strPath;     // the notices' text
    int nEdit = -1;      // the engine's edit flag; an empty field is -1
    int nMail = 0;       // 0 sends the notices after a store save
};

CCptWebConvFields ReadWebConvFields(const CString& strLine);

// Fields 1 to 12 as the log shows them: each field's log name ("SRC  =",
// ...) directly followed by its text as it arrived.
std::vector<CString> WebConvFieldLines(const CString& strLine);

// Where a store save goes: the area number and the address of ADDR.
struct CCptWebConvAddress {
    char16_t cArea = 0;
    int nArea = -1;
    int nAddress = -1;
};

// Whether there is anything to do: SRC given; for MODE 0 also DST given and
// ADDR exactly an area letter and three digits, in *pAddress.
bool CheckWebConvFields(const CCptWebConvFields& fields, CCptWebConvAddress* pAddress);

// The notices' sender: text without a "." is one decimal number of at most
// 32 bits (empty is 0); a.b.c.d gives a x 2^24 + b x 2^16 + c x 2^8 + d,
// each part one to three digits up to 255. False for any other text.
bool ReadSenderAddress(const CString& strIp, DWORD* pdwAddress);
