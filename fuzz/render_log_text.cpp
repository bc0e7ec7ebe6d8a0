// Texts a host hands the render library's log: a line's text, a log name
// and a log file's title. A line never holds a control character, so a
// host cannot end it or forge another; an accepted name never holds a
// separator or a dot, so it never leaves the log folder; a title's stamp
// is only its last ten digits.

#include <cstdint>
#include <string>

#include "render/VyrRenderLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::u16string text(cb / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(pData[2 * i] | (pData[2 * i + 1] << 8));
    const size_t nMax = cb > 0 ? pData[0] : 0;

    const CString strLine = VyrLogText(text.c_str(), nMax);
    if (static_cast<size_t>(strLine.GetLength()) > nMax) __builtin_trap();
    for (int i = 0; i < strLine.GetLength(); ++i)
        if (strLine[i] < 0x20 || strLine[i] == 0x7F) __builtin_trap();

    if (VyrLogNameAccepted(text.c_str())) {
        const std::u16string strName = text.c_str();
        if (strName.empty() || strName.size() > 64) __builtin_trap();
        if (strName.find_first_of(u"/\\.:") != std::u16string::npos) __builtin_trap();
    }

    const size_t nSplit = text.size() / 2;
    int64_t nStamp = -1;
    if (VyrLogTitleStamp(text, text.substr(0, nSplit), &nStamp)) {
        if (text.size() != nSplit + 10 || nStamp < 0 || nStamp > 9999999999LL) __builtin_trap();
    }
    return 0;
}
