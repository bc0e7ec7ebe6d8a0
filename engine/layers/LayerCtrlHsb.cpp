// The colour shift of the selection: every colour an object's attribute
// record holds (fill, layered face, the used decoration slots) moves by one
// hue, saturation, brightness and key change, and a picture also keeps the
// shift in its own image settings.
#include "engine/layers/LayerCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWFillter.h"

namespace {

int ShiftPercent(int x, int v) { return CCptDrawGroup::ShiftProportional(x, v); }

int ShiftHue(int h, int d) { return d != 0 ? (h + 360 + d) % 360 : h; }

int ColourCount(int32_t n) { return std::clamp(int(n), 0, 16); }

BYTE PlainAlpha(BYTE a, int k)
{
    int v = a;
    if (k > 0) v = a + (255 - a) * k / 100;
    else if (k < 0) v = a + a * k / 100;
    return BYTE(std::clamp(v, 0, 255));
}

// A picture's fill alpha is a factor on its image's key, 128 meaning 1, so
// the change works on it as a percentage around the middle. A change of 0
// leaves the byte alone: the way back is not the exact inverse of the way
// there (127 above the middle), and a shift of the colours alone must not
// wear down a key the operator did not touch.
BYTE KeyFactorAlpha(BYTE a, int k)
{
    if (k == 0) return a;
    double p = 0;
    if (a < 128) p = a / 128.0 * 100 - 100;
    else if (a > 128) p = (a - 128) / 128.0 * 100;
    if (k < 0) p = p + (p + 100) * k / 100;
    else p = p + (100 - p) * k / 100;
    p = std::clamp(p, -100.0, 100.0);
    double back = 128;
    if (p < 0) back = p * 128 / 100 + 128;
    else if (p > 0) back = p * 128 / 100 + 127;
    return BYTE(std::clamp(std::round(back), 0.0, 255.0));
}

void ConvertColour(BYTE& r, BYTE& g, BYTE& b, int nHue, int nSat, int nBright)
{
    int ir = r, ig = g, ib = b;
    CKWFillter::ConvertHSB(ir, ig, ib, nHue, nSat, nBright);
    r = BYTE(std::clamp(ir, 0, 255));
    g = BYTE(std::clamp(ig, 0, 255));
    b = BYTE(std::clamp(ib, 0, 255));
}

template <typename AlphaFn>
void ForBrushAlphas(_KWK_BRUSH& br, AlphaFn fn)
{
    if (br.nKind == 3) fn(br.solid[0]);
    else if (br.nKind == 2)
        for (int i = 0; i < ColourCount(br.nKeyCnt); ++i) fn(br.key[i].nKey);
    else if (br.nKind == 0)
        for (int i = 0; i < ColourCount(br.nColorCnt); ++i) fn(br.color[i].a);
}

void ConvertBrush(_KWK_BRUSH& br, int nHue, int nSat, int nBright, int nKey, bool bKeyFactor)
{
    if (br.nKind == 1) {
        int h = ShiftHue(br.nTextureHsbH, nHue);
        if (h < -180) h += 360;
        else if (h > 180) h -= 360;
        br.nTextureHsbH = h;
        br.nTextureHsbS = std::clamp(ShiftPercent(br.nTextureHsbS, nSat), -100, 100);
        br.nTextureHsbB = std::clamp(ShiftPercent(br.nTextureHsbB, nBright), -100, 100);
        br.nTextureKey = std::clamp(ShiftPercent(br.nTextureKey, nKey), -100, 100);
        return;
    }
    if (br.nKind != 0 && br.nKind != 2 && br.nKind != 3) return;
    for (int i = 0; i < ColourCount(br.nColorCnt); ++i)
        ConvertColour(br.color[i].r, br.color[i].g, br.color[i].b, nHue, nSat, nBright);
    ConvertColour(br.solid[1], br.solid[2], br.solid[3], nHue, nSat, nBright);
    ForBrushAlphas(br, [&](BYTE& a) { a = bKeyFactor ? KeyFactorAlpha(a, nKey) : PlainAlpha(a, nKey); });
}

} // namespace

void CLayerCtrl::ConvertHsbObject(CCptDrawObject* p, int nHue, int nSat, int nBright, int nKey)
{
    auto* pPicture = p->GetType() == 9 ? dynamic_cast<CCptDrawPicture*>(p) : nullptr;
    if (pPicture) {
        pPicture->SetConvertHsbH(ShiftHue(int(pPicture->GetConvertHsbH()), nHue));
        pPicture->SetConvertHsbS(ShiftPercent(int(pPicture->GetConvertHsbS()), nSat));
        pPicture->SetConvertHsbB(ShiftPercent(int(pPicture->GetConvertHsbB()), nBright));
        if (pPicture->GetAlphaCoeff() == 0) {
            // The key factor starts at 1.
            pPicture->SetAlphaCoeff(1);
            _KWK_BRUSH face = pPicture->GetFace();
            ForBrushAlphas(face, [](BYTE& a) { a = 128; });
            pPicture->SetFace(&face);
        }
    }
    CDrawInfo copy;
    if (p->GetType() == 1) static_cast<CCptDrawText*>(p)->GetStyle(&copy);
    else copy = *p;
    const bool bKeyFactor = pPicture != nullptr;
    if (copy.GetEnableLayered() == 1) {
        _KWK_BRUSH layered = copy.GetLayerdFace();
        ConvertBrush(layered, nHue, nSat, nBright, nKey, bKeyFactor);
        copy.SetLayerdFace(&layered);
    }
    _KWK_BRUSH face = copy.GetFace();
    ConvertBrush(face, nHue, nSat, nBright, nKey, bKeyFactor);
    copy.SetFace(&face);
    const int nSlots = copy.GetDecorateCnt();
    for (int i = 0; i < nSlots; ++i) {
        _KWK_DECORATE d = copy.GetDecorate(i);
        ConvertBrush(d.brush, nHue, nSat, nBright, nKey, false);
        copy.SetDecorate(&d, i);
    }
    p->SetStyle(&copy);
    p->Create();
}

int CLayerCtrl::ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nKey)
{
    if (GetActiveLayerPtr() == nullptr || m_aActiveObjects.empty()) return 0;
    nHue = std::clamp(nHue, -180, 180);
    nSaturation = std::clamp(nSaturation, -100, 100);
    nBrightness = std::clamp(nBrightness, -100, 100);
    nKey = std::clamp(nKey, -100, 100);
    for (const UINT id : m_aActiveObjects) {
        int nLayer = 0;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawGroup* g = AsOpenGroup(p)) {
            g->ConvertHsbActiveObject(nHue, nSaturation, nBrightness, nKey);
            g->Create();
        } else {
            ConvertHsbObject(p, nHue, nSaturation, nBrightness, nKey);
        }
        MarkObjectChanged(nLayer, p);
    }
    return SetDefaultFromActive(DefaultStepStyle);
}
