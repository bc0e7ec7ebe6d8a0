// One comma-separated line through the field splitter: the input is a
// UTF-8 line (bit 0 of the first byte clear) or a code-page 932 line, and
// its fields are taken with each getter in turn until none are left.

#include <cstdint>
#include <string>

#include "engine/drawfile/QvoFile.h"
#include "engine/scenestore/Csv.h"
#include "platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(pData + 1), cb - 1);
    CCsv csv;
    if (pData[0] & 1) csv = bytes.c_str();
    else csv = CString(kw::Utf8ToUtf16(bytes));
    const CString strLine = static_cast<CString&>(csv);
    for (int i = 0; csv.GetLength() > 0; ++i) {
        switch (i % 4) {
        case 0: CCsv::CnvHex(csv.GetWord()); break;
        case 1: csv.GetWordF(); break;
        case 2: csv.GetWordD(); break;
        default: csv.GetWordLLU(); break;
        }
    }
    // Fields built back into a line split into the same fields; a field is
    // quoted as the C string it holds, so a NUL ends it.
    CCsv built;
    for (int n = 0; n < 4; ++n) built.SetWordStr(CQvoFile::CSV_Read(strLine, n));
    CCsv back(static_cast<CString&>(built));
    for (int n = 0; n < 4; ++n)
        if (back.GetWord() != CString(CQvoFile::CSV_Read(strLine, n).GetString())) __builtin_trap();
    return 0;
}
