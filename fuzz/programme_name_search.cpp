// Programme folder names, as other terminals create them, through the
// selection window's loose name search: the input's first piece is the
// typed text, each further piece a folder name (UTF-16LE units). The
// conversion keeps one character per character, a name always matches
// its own converted form, and an empty search matches every name.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "programme/windows/ProgrammeNameSearch.h"

namespace {

CString Units(const std::vector<uint8_t>& piece)
{
    return CString(kw::Utf16LeBytesToUnits(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::vector<uint8_t> piece;
    if (!kwfuzz::NextPiece(pData, cb, piece)) return 0;
    const CString strSearch = Units(piece);
    const CString strConverted = ConvertSearchText(strSearch);
    if (strConverted.GetLength() != strSearch.GetLength()) std::abort();
    while (kwfuzz::NextPiece(pData, cb, piece)) {
        const CString strName = Units(piece);
        if (IsSearchMatch(ConvertSearchText(strName), strName) != 1) std::abort();
        if (IsSearchMatch(CString(), strName) != 1) std::abort();
        IsSearchMatch(strConverted, strName);
    }
    return 0;
}
