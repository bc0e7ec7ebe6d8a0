/*
 * Looks up a built-in picture by id, unless a test picture has been set, which then answers for
 * every id.
 */
#include "scene3d/Lumora3D2DEffectPlugin/EffectResources.h"

#include <atomic>

#include "scene3d/Lumora3D2DEffectPlugin/LightPicture.h"

namespace {

std::atomic<const FX_BITMAP_RESOURCE*> s_pBitmapForTest {nullptr};

// A row is 512 x 3 = 1536 bytes, a multiple of four, so it needs no padding; the size leaves out
// the array's one extra byte.
const FX_BITMAP_RESOURCE s_light {kLightPictureWidth, kLightPictureHeight, 24,
                                  reinterpret_cast<const uint8_t*>(kLightPictureBits), kLightPictureBytes};

} // namespace

const FX_BITMAP_RESOURCE* FindEffectBitmap(int nId)
{
    if (const FX_BITMAP_RESOURCE* p = s_pBitmapForTest.load()) return p;
    return nId == kLightBitmapId ? &s_light : nullptr;
}

void FxSetEffectBitmapForTest(const FX_BITMAP_RESOURCE* pBitmap) { s_pBitmapForTest.store(pBitmap); }
