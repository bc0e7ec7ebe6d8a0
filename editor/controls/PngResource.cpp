#include "editor/controls/PngResource.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"
#include "raster/KWFrameBuffer.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Every button, static and list of the editor loads its pictures when it
// is made, the same few dozen resources again for each of hundreds of
// controls. A picture is decoded once per resource text: an entry serves
// only the bytes it was decoded from, so a resource replaced while the
// program runs is decoded again.
struct CDecoded {
    std::vector<BYTE> bytes;
    CImage image;
};

std::mutex& DecodedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<UINT, CDecoded>& DecodedPictures()
{
    static auto* pPictures = new std::map<UINT, CDecoded>;   // outlives the statics' teardown
    return *pPictures;
}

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
    {
        std::lock_guard lock(DecodedMutex());
        auto it = DecodedPictures().find(nID);
        if (it != DecodedPictures().end() && it->second.bytes == bytes) {
            pImage->CopyFrom(it->second.image);
            return 1;
        }
    }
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
    std::lock_guard lock(DecodedMutex());
    CDecoded& decoded = DecodedPictures()[nID];
    decoded.bytes = std::move(bytes);
    decoded.image.CopyFrom(*pImage);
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
