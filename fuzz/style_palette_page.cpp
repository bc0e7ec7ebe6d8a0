// A style palette page file (".cdp", from a shared palette folder) read,
// then written back as the pane writes it after a change, into memory (the
// page file's temporary copy and its flush to disk would cost each input
// more than its reading); the first byte picks it (even) or the palette
// list file that names the pages (odd).

#include <cstdint>
#include <vector>

#include "editor/palettes/StylePaletteData.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    if (pData[0] % 2 == 0) {
        CStylePaletteData data;
        if (data.ReadFile(kwfuzz::WriteInputWide("page.cdp", pData + 1, cb - 1))) {
            CMemFile out;
            (void)data.WritePage(&out);
        }
    } else {
        std::vector<CString> arrPaths;
        CStylePaletteData::LoadPaletteList(kwfuzz::WriteInputWide("StylePalette.ini", pData + 1, cb - 1), arrPaths);
    }
    return 0;
}
