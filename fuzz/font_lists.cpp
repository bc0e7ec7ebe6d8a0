// The engine's font list files: the input as the hand-made font list and
// as the automatic proportional list, then every name and class read back.

#include <cstdint>

#include "engine/command/CptDrawFonts.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const CString strPath = kwfuzz::WriteInputWide("fontlist.txt", pData, cb);
    CCptDrawFonts fonts;
    fonts.LoadFontList(strPath, 1);
    fonts.LoadAutoPropFontList(strPath);
    for (int64_t i = 0; i < fonts.GetFontListCount(); ++i) {
        const CString strName = fonts.GetFontListName(i);
        (void)fonts.GetFontListClass1(i);
        (void)fonts.GetFontListClass2(i);
        (void)fonts.CheckAutoProp(strName);
    }
    return 0;
}
