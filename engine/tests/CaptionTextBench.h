#pragma once
// The decorated Japanese caption text that the typing benchmarks draw: a
// 60-pixel gothic face (scaled with the caption) with an edge, a shadow and
// a gradient face at sampling factor 16, caret in editing mode 1.

#include <string>

#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace kwbench {

inline constexpr char16_t kBlock40[] =
    u"台風第十二号は日本の南を\n北西へ進んでいます。今夜から明日\nにかけて非常に強い風が吹き";

// nScale 1 for a 1920 x 1080 caption, 2 for 3840 x 2160; nBlur, when
// not 0, the radius of a blur stage over each character.
inline void SetUpText(CCptDrawText& t, int nScale, const std::u16string& text, bool bGradient, int nBlur = 0)
{
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
    t.SetAntiByte(16);
    t.SetBasePos(100.0 * nScale, 200.0 * nScale);
    t.SetEdit(1);
    t.SetCaretFontName(u"ＭＳ ゴシック");
    t.SetCaretFontSize(60.0 * nScale, 0);
    CDrawInfo* r = t.GetCaretDrawInfo();
    _KWK_BRUSH face = CDrawInfo::GetMonoBrush(0xFFFFFFFF);
    face.nKind = 0;
    face.nColorCnt = 2;
    face.color[0] = {255, 255, 255, 255, 0};
    face.color[1] = {255, 255, 200, 40, 100};
    face.nGradMode = 1;
    if (!bGradient) face = CDrawInfo::GetMonoBrush(0xFFFFFFFF);
    r->SetFace(&face);
    _KWK_DECORATE edge;
    CDrawInfo::InitDecorate(&edge);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 4 * nScale;
    edge.brush = CDrawInfo::GetMonoBrush(0xFF1838A0);
    r->SetDecorate(&edge, 0);
    _KWK_DECORATE shadow;
    CDrawInfo::InitDecorate(&shadow);
    shadow.nKind = 2;
    shadow.nSizeX = shadow.nSizeY = 2 * nScale;
    shadow.nOffsetX = shadow.nOffsetY = 5 * nScale;
    shadow.brush = CDrawInfo::GetMonoBrush(0xA0000000);
    r->SetDecorate(&shadow, 1);
    if (nBlur > 0) {
        _KWK_FILTER blur{};
        blur.data[0].nKind = 3;
        blur.data[0].nParam[0] = blur.data[0].nParam[1] = nBlur * nScale;
        r->SetFilterAll(blur);
    }
    t.AddText(text.c_str());
}

} // namespace kwbench
