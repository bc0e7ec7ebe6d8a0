/*
 * Draws a picture that turns into place, then a translucent beam laid over it. MakeMesh and
 * ReleaseMesh keep a small stack of textures, and Disp takes the top one for the beam, so MakeMesh
 * has to come first. BuildPolygons emits the picture as polygon 0 and the beam as polygon 1, and
 * Disp relies on that order to give the beam its own texture.
 */
#include "scene3d/Lumora3D2DEffectPlugin/TrLight.h"

#include <algorithm>
#include <new>
#include <vector>

#include "scene3d/Lumora3D2DEffectPlugin/EffectResources.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"

void CTrLight::MakeMesh()
{
    if (m_textureCount >= 3) return;
    glEnable(GL_TEXTURE_2D);
    GLuint nName = 0;
    glGenTextures(1, &nName);
    m_textures[m_textureCount] = nName;
    glBindTexture(GL_TEXTURE_2D, nName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // The picture is our own, but its size is checked against its bytes
    // all the same; a picture that does not add up leaves the texture
    // empty, as a failed upload would.
    const FX_BITMAP_RESOURCE* pBitmap = FindEffectBitmap(kLightBitmapId);
    if (pBitmap && pBitmap->pBits && pBitmap->nWidth > 0 && pBitmap->nHeight > 0 && pBitmap->nBitsPerPixel >= 8 &&
        pBitmap->nBitsPerPixel % 8 == 0) {
        const size_t nPixels = static_cast<size_t>(pBitmap->nWidth) * static_cast<size_t>(pBitmap->nHeight);
        const size_t nStep = static_cast<size_t>(pBitmap->nBitsPerPixel) / 8;
        // Dividing the byte count instead of multiplying the pixel count keeps the test from
        // overflowing. Rows are taken to have no padding, as in the copy below.
        if (nPixels <= pBitmap->cbBits / nStep) {
            // White, with the alpha of each pixel's first channel, in stored
            // order. Without memory for it the texture stays empty.
            std::vector<uint8_t> bgra;
            try {
                bgra.assign(nPixels * 4, 255);
            } catch (const std::bad_alloc&) {
                bgra.clear();
            }
            if (!bgra.empty()) {
                for (size_t i = 0; i < nPixels; ++i) bgra[i * 4 + 3] = pBitmap->pBits[i * nStep];
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, pBitmap->nWidth, pBitmap->nHeight, 0, GL_BGRA,
                              GL_UNSIGNED_BYTE, bgra.data());
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Counted even if the picture was unusable, so that ReleaseMesh later deletes the name.
    ++m_textureCount;
}

void CTrLight::ReleaseMesh()
{
    if (m_textureCount <= 0) return;
    --m_textureCount;
    const GLuint nName = m_textures[m_textureCount];
    glDeleteTextures(1, &nName);
    m_textures[m_textureCount] = 0;
}

bool CTrLight::BuildPolygons(const EFFECT_DISP_PARAM& p, CFxPolygons& out)
{
    out.Clear();
    if (p.type < 0 || p.type > 1) return false;
    const auto e = Visibility(p.type, p.progress);
    if (!e) return false;
    // Up to 1, f drives the turn; from 1 to 2 it drives the beam. A visibility of 0.25 gives f =
    // 0.5 and a turn of -90 degrees; 0.75 gives f = 1.5, an upright picture and D = 0.5.
    const float f = 2 * *e;
    const CFxRect rc = ScaledRect(p);
    const CFxWindow tw = TextureWindow(p);
    const float H = rc.Y2 - rc.Y1;
    CFxMatrix m;
    m.Translate(0, -H / 2, 0);
    m.Rotate(-180 * (1 - std::clamp(f, 0.0f, 1.0f)), 0, 0, 1);
    m.Translate(0, H / 2, 0);

    const auto quad = [&](float xa, float ya, float xb, float yb, float u0, float v0, float u1, float v1) {
        CFxVertex a {0, 0, 0, u0, v0}, b {0, 0, 0, u0, v1}, c {0, 0, 0, u1, v1}, d {0, 0, 0, u1, v0};
        m.Apply(xa, yb, 0, a);
        m.Apply(xa, ya, 0, b);
        m.Apply(xb, ya, 0, c);
        m.Apply(xb, yb, 0, d);
        out.AddQuad(a, b, c, d);
    };
    quad(rc.X1, rc.Y1, rc.X2, rc.Y2, tw.uLow, tw.vLow, tw.uHigh, tw.vHigh);

    const float D = std::clamp(f - 1, 0.0f, 1.0f);
    const float wb = (p.x2 - p.x1) * kSceneScale * 512 / 1920, hb = (p.y2 - p.y1) * kSceneScale * 1024 / 1080;
    const float xl = rc.X1 + (rc.X2 - rc.X1) * D;
    float xr = xl + wb, uMax = 1;
    const float yb = rc.Y2 - hb;
    // A beam that would pass the X2 side is cut there, and its texture with it so that it is not
    // squeezed: 4 wide with 1 left gives uMax = 0.25.
    if (xr > rc.X2) {
        uMax = (rc.X2 - xl) / (xr - xl);
        xr = rc.X2;
    }
    // (0, 1) at the top left, (0, 0) at the bottom left.
    quad(xl, yb, xr, rc.Y2, 0, 1, uMax, 0);
    // Before the tint, the beam's alpha grows with D and reaches its ceiling of 0.9 at D = 0.6.
    const float alpha = ApplyTint(std::min(1.5f * D, 0.9f), p.tintA);
    out.SetLastColour({ApplyTint(1, p.tintR), ApplyTint(1, p.tintG), ApplyTint(1, p.tintB), alpha});
    return true;
}

int CTrLight::Disp(const EFFECT_DISP_PARAM* pParam)
{
    CFxPolygons polygons;
    if (!BuildPolygons(*pParam, polygons)) return 1;
    // Both quads lie in the same plane, so with the depth test on the beam could lose to the
    // picture. The test is left on afterwards, whatever it was before.
    glDisable(GL_DEPTH_TEST);
    polygons.Submit(0, 1);
    glBindTexture(GL_TEXTURE_2D, TopTexture());
    polygons.Submit(1, 2);
    glEnable(GL_DEPTH_TEST);
    return 1;
}
