// Frame-numbering patterns as draw files and the scene store hand them
// over: the pattern expanded for a number the input picks, and the name
// analysis run on the input as a path. A pattern never acts as a printf
// format, so "%s" and "%n" anywhere must come back as plain text.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/objects/CptDrawAnime.h"
#include "platform/WinPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 4) return 0;
    int32_t nNumber;
    std::memcpy(&nNumber, pData, 4);
    std::u16string text((cb - 4) / 2, u'\0');
    std::memcpy(text.data(), pData + 4, text.size() * 2);
    const CString strInput(text);

    const CString strOut = CCptDrawAnime::FormatAnimeFileName(strInput, nNumber);
    // The expansion replaces at most one field by at most _MAX_PATH + 11
    // characters; everything else is copied.
    if (strOut.GetLength() > strInput.GetLength() + _MAX_PATH + 11) __builtin_trap();

    CString strPattern;
    LONG n = 0;
    // The analysis's own pattern gives back the name it came from, whatever
    // the name holds before its digits (while the number fits).
    if (CCptDrawAnime::AnalysisAnimeFileName(strInput, strPattern, n)) {
        size_t nDigits = 0;
        while (nDigits < text.size() && text[text.size() - 1 - nDigits] >= u'0' && text[text.size() - 1 - nDigits] <= u'9')
            ++nDigits;
        if (nDigits <= 9 && CCptDrawAnime::FormatAnimeFileName(strPattern, n) != strInput) __builtin_trap();
    }
    CCptDrawAnime::AnaAniFileName(strInput, strPattern, n);
    CCptDrawAnime::CheckNumberFile(strInput, strPattern, n);
    return 0;
}
