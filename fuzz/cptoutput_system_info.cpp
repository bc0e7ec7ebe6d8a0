// The numbered-image output program's outside input: pieces (see
// NextPiece) taken as "CptSystem.Env", "CptDraw.Env" and "CptSystem.ini"
// through the system information reader, and the last as the comma line
// another program hands over (UTF-8) through the field reader, the path
// rules and the checks.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "tools/CptOutput/CptOutputArgs.h"
#include "tools/CptOutput/SystemInfoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const char* const names[] = {"CptSystem.Env", "CptDraw.Env", "CptSystem.ini"};
    std::vector<uint8_t> piece;
    for (const char* pszName : names) {
        piece.clear();
        kwfuzz::NextPiece(pData, cb, piece);
        kwfuzz::WriteInput(pszName, piece.data(), piece.size());
    }
    CSystemInfoFile info;
    info.Read(CString(kwfuzz::Folder() + "/"));
    if (info.m_WatchFolder.size() > CSystemInfoFile::WATCHFOLDER_MAX ||
        info.m_HardInfo.size() > CSystemInfoFile::HARDINFO_MAX || info.m_nDivMax < 40 || info.m_nDivMax > 260)
        __builtin_trap();

    piece.clear();
    kwfuzz::NextPiece(pData, cb, piece);
    const CString strLine(kw::Utf8ToUtf16(std::string(piece.begin(), piece.end())));
    for (int nArgMode = 0; nArgMode < 2; ++nArgMode) {
        CCptOutputSettings s;
        ReadCommandLineFields(strLine, nArgMode, s);
        s.dst = CleanOutputPath(s.dst);
        if (!s.dst.IsEmpty())
            ParseOutputPath(s.dst, nArgMode, s.outputFolder, s.outputFName, s.outputDigit, s.outputStart, s.outputExt);
        DeriveSizeAndTimeCode(s);
        IsValidArguments(s);
        CCptOutputInputValues v = ToInputValues(s);
        FromInputValues(v, s);
    }
    return 0;
}
