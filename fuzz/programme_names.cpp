// Names as the programme library takes them from stored lists and typed
// fields: the input's UTF-16LE units cut into pieces, each piece read as
// a stored path (its folder and file parts), checked against code page
// 932, and every character looked up in the conversion tables by both
// columns. The collected characters come from the text, each once, and
// only when the check fails.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CHAR_PAIR* const tables[] = {s_kanaHalfFull, s_asciiFull, s_latinFull, s_hiraganaKatakana, s_kanaHalfHiragana};
    std::vector<uint8_t> piece;
    while (kwfuzz::NextPiece(pData, cb, piece)) {
        const CString strText(kw::Utf16LeBytesToUnits(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size())));
        const CString strFolder = GetFolderPart(strText);
        const CString strName = GetFileNamePart(strText);
        if (strFolder.GetLength() > strText.GetLength() || strName.GetLength() > strText.GetLength()) std::abort();

        CString strOut;
        const bool bAnsi = CollectNonAnsiChars(strText, strOut);
        if (bAnsi && !strOut.IsEmpty()) std::abort();
        for (int i = 0; i < strOut.GetLength(); ++i)
            if (strText.Find(strOut[i]) < 0 || strOut.Find(strOut[i]) != i) std::abort();

        for (int i = 0; i < strText.GetLength(); ++i) {
            const std::u16string_view one(strText.GetString() + i, 1);
            const std::u16string_view two(strText.GetString() + i, i + 1 < strText.GetLength() ? 2 : 1);
            for (const CHAR_PAIR* pTable : tables)
                for (bool bBySecond : {false, true}) {
                    LookupCharPair(pTable, one, bBySecond);
                    LookupCharPair(pTable, two, bBySecond);
                }
        }
    }
    return 0;
}
