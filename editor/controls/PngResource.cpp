#include "editor/controls/PngResource.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"
#include "raster/KWFrameBuffer.h"

#include <cstring>
#include <vector>

namespace {

bool Decode(UINT nID, CImage& image)
{
    std::vector<BYTE> bytes;
    if (!KwFindResource(nID, u"PNG", bytes))
        return false;
    return image.Load(bytes.data(), bytes.size()) == 0;
}

} // namespace

int LoadPngResource(UINT nID, CImage* pImage)
{
    if (pImage == nullptr)
        return 0;
    std::vector<BYTE> bytes;
    if (!KwFindResource(nID, u"PNG", bytes))
        return 0;
    // Bytes that are no picture leave the image empty, as a fresh one.
    if (pImage->Load(bytes.data(), bytes.size()) != 0)
        return 0;
    if (pImage->GetBPP() == 32) {
        for (int y = 0; y < pImage->GetHeight(); ++y) {
            DWORD* p = pImage->GetPixelAddress(0, y);
            for (int x = 0; x < pImage->GetWidth(); ++x) {
                const DWORD a = p[x] >> 24;
                if (a == 255)
                    continue;
                auto mul = [a](DWORD c) { return ((c & 0xFF) * a + 128) >> 8; };
                p[x] = (a << 24) | (mul(p[x] >> 16) << 16) | (mul(p[x] >> 8) << 8) | mul(p[x]);
            }
        }
    }
    pImage->SetHasAlphaChannel(true);
    return 1;
}

int LoadPngResourceFrameBuffer(UINT nID, CKWFrameBuffer* pFrameBuffer)
{
    // A buffer that already holds pixels would keep its old size while the
    // picture's rows were written into it.
    if (pFrameBuffer == nullptr || !pFrameBuffer->IsBuffer())
        return 0;
    CImage image;
    if (!Decode(nID, image))
        return 0;
    if (pFrameBuffer->CreateFrameBuffer(image.GetWidth(), image.GetHeight(), 1) != 0)
        return 0;
    DWORD* pDst = pFrameBuffer->GetBufferDWord();
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memcpy(pDst + static_cast<size_t>(y) * image.GetWidth(), image.GetPixelAddress(0, y),
                    static_cast<size_t>(image.GetWidth()) * 4);
    return 1;
}
