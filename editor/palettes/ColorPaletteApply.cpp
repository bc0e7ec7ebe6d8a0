/*
 * Turns a palette entry and a target number into a changed fill on the style pane. The hit tests
 * give the target of a drop, or of a double click, as a plain number, and ApplyColorPaletteEntry
 * uses that number to pick a brush in the style control's CDrawInfo. It works on a copy: the brush
 * is widened to kind 2, where colour and key are separate gradients, the half the entry names is
 * replaced, and SimplifyBrush folds the result back to a simpler kind when nothing is lost. Only
 * then is the copy written back and pushed to the active object.
 */
#include "editor/palettes/ColorPaletteApply.h"

#include <QWidget>

#include <algorithm>

#include "editor/app/CptDrawApp.h"
#include "editor/frame/MainFrame.h"
#include "editor/palettes/StylePane.h"
#include "editor/styles/StyleEditorHost.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/qt/Wnd.h"

namespace {

// Takes a screen point and maps it into the widget's own coordinates. The visibility test comes
// first because a hidden widget still has a rectangle that could contain the point.
bool PaletteHit(const QWidget& widget, POINT pt)
{
    return widget.isVisible() && widget.rect().contains(widget.mapFromGlobal(QPoint(pt.x, pt.y)));
}

// Bounds the loops over the 16-element point arrays. The count stored in the brush is not changed
// by it.
int Points(int32_t nCount) { return std::clamp<int32_t>(nCount, 0, 16); }

// Kind 3's single colour as point 0 of both gradients.
void SpreadSolid(_KWK_BRUSH& b)
{
    // solid holds the key first and then r, g, b, so solid[0] goes to the key gradient and the
    // other three to the colour. The kind and both counts are left to the caller.
    b.color[0].r = b.solid[1];
    b.color[0].g = b.solid[2];
    b.color[0].b = b.solid[3];
    b.key[0].nKey = b.solid[0];
}

// The second size of a new edge from the two drag settings.
int NewEdgeSecondSize(int nMode1, int nMode2)
{
    static const int s_anWide[5] = {2, 4, 6, 8, 10};
    static const int s_anNormal[5] = {2, 2, 3, 4, 5};
    // Mode 4, or a second setting outside 1..5, gives no second size. With nMode2 = 3 the result
    // is 6 under mode 9 and 3 under the other modes.
    if (nMode1 == 4 || nMode2 < 1 || nMode2 > 5) return 0;
    return nMode1 == 9 ? s_anWide[nMode2 - 1] : s_anNormal[nMode2 - 1];
}

} // namespace

bool FindStyleDropTarget(POINT ptScreen, int& nTarget)
{
    auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return pFrame != nullptr && FindStyleDropTarget(pFrame->m_wndStylePane, ptScreen, nTarget);
}

// nTarget is written only when the answer is true. The pane and the style control are tested
// before their children, so a point outside them ends the search early.
bool FindStyleDropTarget(CStylePane& pane, POINT ptScreen, int& nTarget)
{
    CStyleCtrl& ctl = pane.m_wndStyle;
    if (!PaletteHit(pane, ptScreen) || ctl.HasStyle() != 1 || !PaletteHit(ctl, ptScreen)) return false;
    CFaceCtrl& face = ctl.m_wndFace;
    if (face.m_bLayered == 1) {
        if (PaletteHit(face.m_fill[0].pvPreview, ptScreen)) {
            nTarget = kwpalette::TargetFace;
            return true;
        }
        if (PaletteHit(face.m_fill[1].pvPreview, ptScreen)) {
            nTarget = kwpalette::TargetLayeredFace;
            return true;
        }
        // With a layered face only the two previews take a drop; the rest of the face control
        // refuses it here, before the decorations are tried.
        if (PaletteHit(face, ptScreen)) return false;
    } else if (PaletteHit(face, ptScreen)) {
        nTarget = kwpalette::TargetFace;
        return true;
    }
    for (int i = 0; i < CDrawInfo::DecorateMax; ++i) {
        if (!PaletteHit(ctl.m_wndDecorate[i], ptScreen)) continue;
        // Decoration targets count from 1 because 0 is the face, so editor 0 gives target 1. Every
        // empty editor gives the same target: the slot of the new edge is chosen later, in
        // ApplyColorPaletteEntry.
        nTarget = ctl.m_wndDecorate[i].m_bEmpty ? kwpalette::TargetNewDecoration : i + 1;
        return true;
    }
    return false;
}

bool GetStyleDoubleClickTarget(CStylePane& pane, int& nTarget)
{
    const CStyleCtrl& ctl = pane.m_wndStyle;
    const int p = ctl.GetCurrentPage();
    if (ctl.HasStyle() != 1 || p < 0 || p > CDrawInfo::DecorateMax) return false;
    // The page number already is the target: 0 is the face and p is decoration p. The p >= 1 test
    // must stay first, as page 0 would index the editors at -1.
    nTarget = (p >= 1 && ctl.m_wndDecorate[p - 1].m_bEmpty) ? kwpalette::TargetNewDecoration : p;
    return true;
}

void SplitBrushKey(_KWK_BRUSH* pBrush)
{
    _KWK_BRUSH& b = *pBrush;
    b.nKeyCnt = b.nColorCnt;
    // All 16 points are copied whatever the count, so no stale key point remains. The colour
    // points keep their own a and position.
    for (int i = 0; i < 16; ++i) b.key[i] = {b.color[i].a, b.color[i].nPos};
    b.nKeyMode = b.nGradMode;
    b.nKeyXper = b.nGradXper;
    b.nKeyYper = b.nGradYper;
    b.nKeyPattern = b.nGradPattern;
}

// Kind 0 carries the key in each colour point's a, kind 2 has a key gradient of its own, and kind
// 3 is one plain colour. Each step is taken only where the points and shapes compared allow it.
void SimplifyBrush(_KWK_BRUSH* pBrush)
{
    _KWK_BRUSH& b = *pBrush;
    const int nColors = Points(b.nColorCnt);
    if (b.nKind == 0) {
        bool bSame = true;
        for (int i = 1; i < nColors; ++i) {
            const _KWK_COLOR_STOP& c = b.color[i];
            bSame = bSame && c.a == b.color[0].a && c.r == b.color[0].r && c.g == b.color[0].g && c.b == b.color[0].b;
        }
        if (bSame) b.nColorCnt = 1;
    } else if (b.nKind == 2) {
        const int nKeys = Points(b.nKeyCnt);
        bool bSameColor = true, bSameKey = true;
        for (int i = 1; i < nColors; ++i) {
            const _KWK_COLOR_STOP& c = b.color[i];
            bSameColor = bSameColor && c.r == b.color[0].r && c.g == b.color[0].g && c.b == b.color[0].b;
        }
        for (int i = 1; i < nKeys; ++i) bSameKey = bSameKey && b.key[i].nKey == b.key[0].nKey;
        bool bAligned = b.nKeyMode == b.nGradMode && b.nKeyXper == b.nGradXper && b.nKeyYper == b.nGradYper &&
                        b.nKeyPattern == b.nGradPattern && b.nKeyCnt == b.nColorCnt;
        for (int i = 1; bAligned && i < nColors; ++i) bAligned = b.key[i].nPos == b.color[i].nPos;
        // A constant key looks the same under any shape, so this case needs no match between the
        // two gradients and is tried before the aligned one. Otherwise the key points can move
        // into the colour points only when mode, centre, pattern, count and the later positions
        // agree.
        if (bSameKey) {
            b.nKind = 0;
            if (bSameColor) {
                b.nColorCnt = 1;
                b.color[0].a = b.key[0].nKey;
            } else {
                for (int i = 0; i < nColors; ++i) b.color[i].a = b.key[0].nKey;
            }
        } else if (bAligned) {
            b.nKind = 0;
            for (int i = 0; i < nColors; ++i) b.color[i].a = b.key[i].nKey;
        }
    }
    // Runs after both branches on purpose, so a brush just reduced from kind 2 can go on to kind
    // 3. One colour (200, 0, 0) with one key of 128 ends as solid {128, 200, 0, 0}.
    if (b.nKind == 0 && b.nColorCnt == 1) {
        b.nKind = 3;
        b.solid[0] = b.color[0].a;
        b.solid[1] = b.color[0].r;
        b.solid[2] = b.color[0].g;
        b.solid[3] = b.color[0].b;
    }
}

void ApplyColorPaletteEntryToBrush(_KWK_BRUSH* pBrush, const _CPP_DATA& e, CCashCollection* pCash)
{
    _KWK_BRUSH& b = *pBrush;
    const int K = b.nKind;
    switch (e.nKind) {
    case _CPP_DATA::KindColor:
        // The old key has to survive a change of colour, so it is moved into the key gradient
        // before the kind changes. A texture brush gets a single full key of 255 instead.
        if (K == 3) {
            SpreadSolid(b);
            b.nKeyCnt = 1;
        } else if (K == 0) {
            SplitBrushKey(&b);
        } else if (K == 1) {
            b.key[0].nKey = 255;
            b.nKeyCnt = 1;
        }
        b.nKind = 2;
        b.nColorCnt = 1;
        b.color[0].r = GetRValue(e.crColor);
        b.color[0].g = GetGValue(e.crColor);
        b.color[0].b = GetBValue(e.crColor);
        SimplifyBrush(&b);
        break;
    case _CPP_DATA::KindKey:
        // A key entry does not touch a texture brush, as there is no colour to combine it with.
        if (K == 1) break;
        if (K == 3) {
            SpreadSolid(b);
            b.nColorCnt = 1;
        } else if (K == 0) {
            SplitBrushKey(&b);
        }
        b.nKind = 2;
        b.nKeyCnt = 1;
        b.key[0].nKey = e.nKey;
        SimplifyBrush(&b);
        break;
    case _CPP_DATA::KindGradient: {
        if (K == 3) {
            SpreadSolid(b);
            b.nColorCnt = b.nKeyCnt = 1;
        } else if (K == 0) {
            SplitBrushKey(&b);
        } else if (K == 1) {
            b.key[0].nKey = 255;
        }
        const _CPP_GRADIENT& g = e.gradient;
        b.nKind = 2;
        b.nColorCnt = g.nCount;
        // The point's a is not taken over: in kind 2 the key stands in key[], and SimplifyBrush
        // fills a if it merges the two.
        for (int i = 0; i < Points(g.nCount); ++i) {
            b.color[i].r = g.point[i].r;
            b.color[i].g = g.point[i].g;
            b.color[i].b = g.point[i].b;
            b.color[i].nPos = g.point[i].nPos;
        }
        b.nGradMode = g.nCenterMode;
        b.nGradXper = g.nCenterX;
        b.nGradYper = g.nCenterY;
        b.nGradPattern = g.nGradationKind;
        SimplifyBrush(&b);
        break;
    }
    case _CPP_DATA::KindKeyGradient: {
        if (K == 1) break;
        if (K == 3) {
            SpreadSolid(b);
            b.nColorCnt = b.nKeyCnt = 1;
        } else if (K == 0) {
            SplitBrushKey(&b);
        }
        const _CPP_KEY_GRADIENT& g = e.keyGradient;
        b.nKind = 2;
        b.nKeyCnt = g.nCount;
        for (int i = 0; i < Points(g.nCount); ++i) b.key[i] = {g.point[i].nLevel, g.point[i].nPos};
        b.nKeyMode = g.nCenterMode;
        b.nKeyXper = g.nCenterX;
        b.nKeyYper = g.nCenterY;
        b.nKeyPattern = g.nGradationKind;
        SimplifyBrush(&b);
        break;
    }
    case _CPP_DATA::KindTexture: {
        const _CPP_TEXTURE& t = e.texture;
        b.nKind = 1;
        b.nTextureType = t.nPlacement;
        b.nTextureHsbH = t.nHue;
        b.nTextureHsbS = t.nSaturation;
        b.nTextureHsbB = t.nBrightness;
        b.nTextureKey = t.nTransparency;
        std::copy(std::begin(t.szPath), std::end(t.szPath), b.szTextureFile);
        // The whole path array was copied, so the last place is set to zero to end the string
        // whatever the source held.
        b.szTextureFile[260] = u'\0';
        const CString strId = pCash != nullptr ? pCash->AppendFile(t.szPath) : CString();
        const int n = std::min(strId.GetLength(), 34);
        // Cleared before the copy so that no tail of a longer earlier id is left. Without a cash
        // collection the id is empty and the name stays all zero.
        std::fill(std::begin(b.szCashName), std::end(b.szCashName), u'\0');
        std::copy_n(strId.GetString(), n, b.szCashName);
        break;
    }
    default:
        break;
    }
}

int ApplyColorPaletteEntry(CStylePane& pane, const _CPP_DATA& entry, int nTarget)
{
    CStyleCtrl& ctl = pane.m_wndStyle;
    if (!ctl.HasStyle()) return 0;
    CDrawInfo& info = ctl.m_info;
    if (nTarget == kwpalette::TargetNewDecoration) {
        // Takes the first slot of kind 0. With slots 0 and 1 in use the edge goes to slot 2 and
        // the target becomes 3; with none free nothing is applied.
        int nSlot = 0;
        while (nSlot < CDrawInfo::DecorateMax && info.GetDecorate(nSlot).nKind != 0) ++nSlot;
        if (nSlot == CDrawInfo::DecorateMax) return 0;
        const CCptDrawApp* pApp = GetCptDrawApp();
        const int nMode1 = pApp ? pApp->m_CptDrawIni.GetColorPaletteDlgBlankDecDragMode1() : 1;
        const int nMode2 = pApp ? pApp->m_CptDrawIni.GetColorPaletteDlgBlankDecDragMode2() : 1;
        _KWK_DECORATE edge;
        CDrawInfo::InitDecorate(&edge);
        edge.nKind = 1;
        edge.nType = 0;
        edge.nSizeX = 4;
        edge.nSizeY = NewEdgeSecondSize(nMode1, nMode2);
        // The edge must be in its slot before the brush is read, because the code below fetches it
        // again through GetDecorate(nTarget - 1).
        info.SetDecorate(&edge, nSlot);
        pane.ApplyDecorates();
        nTarget = nSlot + 1;
    }
    const bool bFace = nTarget == kwpalette::TargetFace || nTarget == kwpalette::TargetLayeredFace;
    // TargetNewDecoration has become a slot number by now, so any other value outside the
    // decorations is refused before it can serve as an index.
    if (!bFace && (nTarget < 1 || nTarget > CDrawInfo::DecorateMax)) return 0;

    _KWK_DECORATE decorate{};
    _KWK_BRUSH brush;
    if (nTarget == kwpalette::TargetFace) brush = info.GetFace();
    else if (nTarget == kwpalette::TargetLayeredFace) brush = info.GetLayerdFace();
    else brush = (decorate = info.GetDecorate(nTarget - 1)).brush;
    ApplyColorPaletteEntryToBrush(&brush, entry, CDrawInfo::GetCashCollection());

    if (nTarget == kwpalette::TargetFace) {
        info.SetFace(&brush);
    } else if (nTarget == kwpalette::TargetLayeredFace) {
        info.SetLayerdFace(&brush);
    } else {
        // Only the brush of the copied decoration is replaced; its kind, type and sizes go back as
        // they were. A brush the entry left alone, such as a texture given a key, is still written
        // back and pushed.
        decorate.brush = brush;
        info.SetDecorate(&decorate, nTarget - 1);
    }
    // Both faces are passed as -1, a decoration as its slot counted from 0.
    _KWK_UPDATE_STYLE update = BuildStyleUpdate(EStyleUpdateCaller::PaletteBrush, bFace ? -1 : nTarget - 1);
    return ctl.ApplyStyleToActiveObject(&update);
}
