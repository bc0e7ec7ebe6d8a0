// Texture names of an imported model, as the 3D library reads them from the
// model file, through the name the model object keeps: the input is
// UTF-16LE lines, the first the model's folder, each further one a name.
// Whatever they hold, a kept name has no forward slash and stays within
// the path length the system stores.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/layers/Layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    std::u16string text(cb / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(pData[2 * i] | (pData[2 * i + 1] << 8));
    size_t at = text.find(u'\n');
    const std::u16string folder = text.substr(0, at);
    while (at != std::u16string::npos) {
        const size_t next = text.find(u'\n', at + 1);
        const std::u16string name = text.substr(at + 1, next == std::u16string::npos ? std::u16string::npos : next - at - 1);
        const CString kept = CLayer::Import3DTextureName(CString(name.c_str()), CString(folder.c_str()));
        const std::u16string s = kept.GetString();
        if (s.find(u'/') != std::u16string::npos) std::abort();
        if (s.size() > name.size() && s.size() >= 260) std::abort();
        at = next;
    }
    return 0;
}
