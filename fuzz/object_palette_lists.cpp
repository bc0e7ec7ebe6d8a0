// The object palette's page lists: a root's "管理.txt" and a profile
// file's list, as the pane reads them.

#include <cstdint>
#include <string_view>

#include "editor/palettes/ObjectPalettePane.h"
#include "platform/ProfileIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const kw::CProfileText text =
        kw::CProfileText::FromBytes(std::string_view(reinterpret_cast<const char*>(pData), cb));
    (void)ReadObjectPaletteCommonList(text, CString(u"/palette"));
    (void)ReadObjectPaletteProfileList(text);
    return 0;
}
