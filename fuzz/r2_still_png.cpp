// PNG files as the render library's still-image reader decodes them: the
// loader's header check picks the kind, then the reader's own libpng path
// turns every colour type into 8-bit BGRA.

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strPath = kwfuzz::WriteInput("in.png", pData, cb);
    CZilImageFile file;
    if (file.Load(CString(strPath).GetString())) {
        const auto* p = static_cast<const uint8_t*>(file.GetBits());
        const size_t n = size_t(file.Width()) * size_t(file.Height()) * 4;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < n; i += 4093) sum = static_cast<uint8_t>(sum + p[i]);
        (void)sum;
    }
    return 0;
}
