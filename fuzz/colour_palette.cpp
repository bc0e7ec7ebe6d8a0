// A ".ccp" colour palette table as the palette pane loads it: the whole
// table through the store's reader, and every entry written back.

#include <cstdint>
#include <string_view>

#include "editor/palettes/ColorPaletteData.h"
#include "platform/ProfileIni.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const kw::CProfileText text =
        kw::CProfileText::FromBytes(std::string_view(reinterpret_cast<const char*>(pData), cb));
    CColorPalettePages pages;
    LoadColorPaletteTable(pages, CColorPaletteFileStore(text));
    for (const _CPP_PAGE& page : pages)
        for (const _CPP_GROUP_DATA& group : page.groups)
            for (const _CPP_DATA& entry : group.entries) (void)FormatColorPaletteLine(entry);
    return 0;
}
