// Attribute, look and colour changes applied to an open group's selected
// members. Members hard-locked with 2 are left out, except by the property
// update that lifts the lock itself.
#include "engine/objects/CptDrawGroup.h"

#include <algorithm>

#include "engine/objects/CptDrawGroupMembers.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/primitives/KWFillter.h"

using kwgroup::AsGroup;
using kwgroup::AsText;
using kwgroup::IsActiveInside;

namespace {

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// Bounds a brush's stored count before it drives a loop: a negative count gives no pass and 40
// gives 16, so the index stays within 0 to 15.
int StopCount(int32_t n) { return Clamp(int(n), 0, 16); }

// Changes the alpha by nKey percent of itself: 200 with -50 gives 100, and 200 with 50 reaches 300
// and is cut to 255. An alpha of 0 stays 0 whatever the key.
BYTE ScaleAlpha(BYTE a, int nKey) { return BYTE(Clamp(a + nKey * a / 100, 0, 255)); }

// The conversion runs on int copies, and each channel is clamped before it is narrowed back to
// BYTE, so a result above 255 saturates instead of wrapping round to a dark value.
void ConvertRgb(BYTE& r, BYTE& g, BYTE& b, int nHue, int nSat, int nBright)
{
    int ir = r, ig = g, ib = b;
    CKWFillter::ConvertHSB(ir, ig, ib, nHue, nSat, nBright);
    r = BYTE(Clamp(ir, 0, 255));
    g = BYTE(Clamp(ig, 0, 255));
    b = BYTE(Clamp(ib, 0, 255));
}

// Kinds 0, 2 and 3 have their solid colour and colour stops recoloured, and nKey then scales the
// alpha where that kind keeps it: solid[0] for 3, the key list for 2, the stops for 0. Kind 1
// holds adjustment values instead of colours, so those are shifted. Another kind passes through
// unchanged.
void ConvertBrush(_KWK_BRUSH& br, int nHue, int nSat, int nBright, int nKey)
{
    if (br.nKind == 0 || br.nKind == 2 || br.nKind == 3) {
        ConvertRgb(br.solid[1], br.solid[2], br.solid[3], nHue, nSat, nBright);
        for (int i = 0; i < StopCount(br.nColorCnt); ++i)
            ConvertRgb(br.color[i].r, br.color[i].g, br.color[i].b, nHue, nSat, nBright);
        if (br.nKind == 3) {
            br.solid[0] = ScaleAlpha(br.solid[0], nKey);
        } else if (br.nKind == 2) {
            for (int i = 0; i < StopCount(br.nKeyCnt); ++i) br.key[i].nKey = ScaleAlpha(br.key[i].nKey, nKey);
        } else {
            for (int i = 0; i < StopCount(br.nColorCnt); ++i) br.color[i].a = ScaleAlpha(br.color[i].a, nKey);
        }
    } else if (br.nKind == 1) {
        int h = br.nTextureHsbH;
        // Adding 360 before the remainder keeps small negative sums positive, and the next two
        // tests fold the angle into -180 to 180. A stored 100 turned by 100 becomes 200 and then
        // -160; -170 turned by -30 becomes 160.
        if (nHue != 0) h = (h + nHue + 360) % 360;
        if (h < -180) h += 360;
        else if (h > 180) h -= 360;
        br.nTextureHsbH = h;
        br.nTextureHsbS = Clamp(CCptDrawGroup::ShiftProportional(br.nTextureHsbS, nSat), -100, 100);
        br.nTextureHsbB = Clamp(CCptDrawGroup::ShiftProportional(br.nTextureHsbB, nBright), -100, 100);
        br.nTextureKey = Clamp(CCptDrawGroup::ShiftProportional(br.nTextureKey, nKey), -100, 100);
    }
}

// Writes one alpha to the same places ConvertBrush scales for each kind. A kind 1 brush has no
// alpha set here and is left as it is.
void SetBrushAlpha(_KWK_BRUSH& br, BYTE a)
{
    if (br.nKind == 3) br.solid[0] = a;
    else if (br.nKind == 2)
        for (int i = 0; i < StopCount(br.nKeyCnt); ++i) br.key[i].nKey = a;
    else if (br.nKind == 0)
        for (int i = 0; i < StopCount(br.nColorCnt); ++i) br.color[i].a = a;
}

} // namespace

// Moves v by c percent of the room left towards 100 or, for a negative c, towards -100. With v =
// 20, c = 50 gives 20 + 50 * 80 / 100 = 60 and c = -50 gives 20 - 50 * 120 / 100 = -40. As long as
// v and c lie within -100 to 100, the result does too.
int CCptDrawGroup::ShiftProportional(int v, int c)
{
    if (c < 0) return v + c * (v + 100) / 100;
    if (c > 0) return v + c * (100 - v) / 100;
    return v;
}

int CCptDrawGroup::SetActiveObjectProperty(CDrawInfo* pSrc, _KWK_UPDATE_PROPERTY* pUpdate)
{
    // With nothing active the change goes to the group itself. The recursion below relies on this:
    // a selected nested group without an active selection takes the property as one object.
    if (!HasActive()) {
        SetProperty(pSrc, pUpdate);
        return 1;
    }
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p) continue;
        // A hard lock can only be lifted by an update that carries the lock.
        if (p->GetLock() == 2 && !(pUpdate && pUpdate->nLock)) continue;
        if (CCptDrawGroup* g = AsGroup(p)) g->SetActiveObjectProperty(pSrc, pUpdate);
        else p->SetProperty(pSrc, pUpdate);
        // The member is rebuilt after its values are set, and for a nested group after its own
        // members were rebuilt. This group's own Create is not called here.
        p->Create();
    }
    return 1;
}

// Follows the same descent as SetActiveObjectProperty, but a member locked with 2 is passed over
// whatever the update carries.
int CCptDrawGroup::SetActiveObjectStyle(CDrawInfo* pSrc, _KWK_UPDATE_STYLE* pUpdate)
{
    if (!HasActive()) {
        SetStyle(pSrc, pUpdate);
        return 1;
    }
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawGroup* g = AsGroup(p)) g->SetActiveObjectStyle(pSrc, pUpdate);
        else p->SetStyle(pSrc, pUpdate);
        p->Create();
    }
    return 1;
}

// Like the style update, this falls back to the group itself when nothing is active, so a selected
// closed group gets the 3D values through its own call.
int CCptDrawGroup::SetActiveObject3D(CDrawInfo* pSrc, _KWK_UPDATE_3D* pUpdate)
{
    if (!HasActive()) {
        Set3D(pSrc, pUpdate);
        return 1;
    }
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawGroup* g = AsGroup(p)) g->SetActiveObject3D(pSrc, pUpdate);
        else p->Set3D(pSrc, pUpdate);
        p->Create();
    }
    return 1;
}

int CCptDrawGroup::SetActiveFigureProperty(CDrawInfo* pSrc, _KWK_UPDATE_FIGURE_PROPERTY* pUpdate)
{
    // There is no fallback to the group here: figure properties go only to members of type 2 to 8
    // or 14, so an empty selection reports 0.
    if (!HasActive()) return 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock() == 2) continue;
        const LONG t = p->GetType();
        if ((t >= 2 && t <= 8) || t == 14) p->SetFigureProperty(pSrc, pUpdate);
        else if (CCptDrawGroup* g = AsGroup(p)) g->SetActiveFigureProperty(pSrc, pUpdate);
        // Create runs for a member of another type as well, although no figure property was set on
        // it.
        p->Create();
    }
    return 1;
}

int CCptDrawGroup::RenewActiveObject(int bCreate)
{
    if (!m_bOpen) return 1;
    // Nested groups are walked before this group's members are rebuilt, so a group's Create comes
    // after that of its selected members. With bCreate at 0 the walk rebuilds nothing at any
    // depth.
    for (size_t k = 0; k < m_aActiveObject.size(); ++k)
        if (CCptDrawGroup* g = AsGroup(GetActiveObject(int64_t(k)))) g->RenewActiveObject(bCreate);
    if (bCreate)
        for (size_t k = 0; k < m_aActiveObject.size(); ++k)
            if (CCptDrawObject* p = GetActiveObject(int64_t(k))) p->Create();
    return 1;
}

// Rebuilds the selected members without changing a value, hence without a lock test. The result is
// 1 once at least one entry named an existing member.
int CCptDrawGroup::RefreshActiveObject()
{
    if (!HasActive()) return 0;
    int nResult = 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p) continue;
        if (CCptDrawGroup* g = AsGroup(p)) g->RefreshActiveObject();
        p->Create();
        nResult = 1;
    }
    return nResult;
}

// Puts the source's look on a text. Mode 1 applies the source's caret look, 2 its object-wide
// look, 3 both, and 0 picks one by the edit state. The target's edit state, selection and caret
// are saved first and put back at the end if the text was not being edited.
void CCptDrawGroup::PaletteText(CCptDrawText* t, CCptDrawObject* pSrc, CDrawInfo* pLook, int nTextMode, int bCaret1,
                                int bCaret2, int bCaret3, int bCaret4, int bProperty, int bFace, int bDecorate)
{
    const bool bWasEditing = t->GetEdit() != 0;
    const LONG nCaret = t->GetCaretChar(), nStart = t->GetStartChar(), nEnd = t->GetEndChar();
    if (!bWasEditing) {
        t->SetEdit(1);
        t->SetSel(0, -1);
    }
    // A text under edit gets only the caret look, mode 1, while a text selected as an object gets
    // both, mode 3.
    if (nTextMode == 0) nTextMode = bWasEditing ? 1 : 3;
    CCptDrawText* s = AsText(pSrc);
    if (s) {
        // The source briefly takes on the target's draw and last-space modes while its values are
        // read. Both are put back below, so an early return added between the two places would
        // leave the source altered.
        const LONG nDrawMode = s->GetTextDrawMode(), nLastSpace = s->GetLastSpaceMode();
        s->SetTextDrawMode(t->GetTextDrawMode());
        s->SetLastSpaceMode(t->GetLastSpaceMode());
        auto caret = [&] {
            t->SetInfo(s->GetCaretDrawInfo(), bProperty, bFace, bDecorate);
            t->SetCaret(s->GetCaretDrawChar(), bCaret1, bCaret2, bCaret3, bCaret4);
        };
        auto record = [&] {
            if (bCaret4) t->CopyTextAttribute(s);
            // The qualified call sets the CDrawInfo part directly and bypasses any override in the
            // text class, unlike the t->SetInfo call in the caret step.
            t->CDrawInfo::SetInfo(s, bProperty, bFace, bDecorate);
        };
        if (nTextMode == 1) {
            caret();
        } else if (nTextMode == 2) {
            record();
        } else if (nTextMode == 3) {
            record();
            caret();
        }
        s->SetTextDrawMode(nDrawMode);
        s->SetLastSpaceMode(nLastSpace);
    } else {
        t->SetInfo(pLook, bProperty, bFace, bDecorate);
    }
    if (!bWasEditing) {
        // Edit mode is left first; then the selection and caret noted on entry replace those used
        // for the temporary edit.
        t->SetEdit(0);
        t->SetSel(nStart, nEnd);
        t->SetCaretChar(nCaret);
    }
}

int CCptDrawGroup::SetActiveObjectPalette(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bSelf,
                                          int nTextMode, int bCaret1, int bCaret2, int bCaret3, int bCaret4,
                                          int bProperty, int bFace, int bDecorate)
{
    if (!pSrc) return 0;
    CCptDrawText* pSrcText = AsText(pSrc);
    // A source text lends the look at its caret, another source its own CDrawInfo part.
    // PaletteText still needs pSrc itself, because it also reads the text's object-wide values.
    CDrawInfo* pLook = pSrcText ? pSrcText->GetCaretDrawInfo() : static_cast<CDrawInfo*>(pSrc);
    if (!HasActive()) {
        // Without active members the look lands on the group only if bSelf allows it. A nested
        // call that returns 0 here leaves bRender false, so that group is not rebuilt.
        if (!bSelf) return 0;
        SetInfo(pLook, bProperty, bFace, bDecorate);
        return 1;
    }
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock() == 2) continue;
        // The look never carries the member's visibility, lock or 3D fix levels.
        const int nVisible = p->GetVisible();
        const LONG nLock = p->GetLock(), n3D = p->Get3DBugFix(), n3DTex = p->Get3DTexBugFix();
        bool bRender = false;
        if (CCptDrawGroup* g = AsGroup(p)) {
            bRender = g->SetActiveObjectPalette(pSrc, bText, bPicture, bOther, bSelf, nTextMode, bCaret1, bCaret2,
                                                bCaret3, bCaret4, bProperty, bFace, bDecorate) == 1;
        } else if (p->GetType() == 9) {
            if (bPicture) {
                p->SetInfo(pLook, bProperty, bFace, bDecorate);
                bRender = true;
            }
        } else if (CCptDrawText* t = AsText(p)) {
            if (bText) {
                PaletteText(t, pSrc, pLook, nTextMode, bCaret1, bCaret2, bCaret3, bCaret4, bProperty, bFace,
                            bDecorate);
                bRender = true;
            }
        } else if (bOther) {
            p->SetInfo(pLook, bProperty, bFace, bDecorate);
            bRender = true;
        }
        // The four values are written back even when the member's kind was switched off, which
        // changes nothing in that case. They must be back before Create builds the member.
        p->SetVisible(nVisible);
        p->SetLock(nLock);
        p->Set3DBugFix(n3D);
        p->Set3DTexBugFix(n3DTex);
        if (bRender) p->Create();
    }
    return 1;
}

int CCptDrawGroup::ConvertHsbActiveObject(int nHue, int nSaturation, int nBrightness, int nKey)
{
    if (!HasActive()) return 0;
    int nResult = 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock() == 2) continue;
        // A group active inside passes the shift on to its own selection. A selected group that is
        // closed or has no selection takes the other branch and has its own style converted.
        if (IsActiveInside(p)) {
            AsGroup(p)->ConvertHsbActiveObject(nHue, nSaturation, nBrightness, nKey);
        } else {
            if (p->GetType() == 9)
                if (auto* pic = dynamic_cast<CCptDrawPicture*>(p)) {
                    // A picture keeps its own hue shift, held to 0 to 359 for ordinary turns: 350
                    // turned by 20 becomes 10. The face and decoration brushes below are converted
                    // for pictures too.
                    if (nHue != 0) pic->SetConvertHsbH((pic->GetConvertHsbH() + nHue + 360) % 360);
                    pic->SetConvertHsbS(ShiftProportional(int(pic->GetConvertHsbS()), nSaturation));
                    pic->SetConvertHsbB(ShiftProportional(int(pic->GetConvertHsbB()), nBrightness));
                    // A zero coefficient is switched to 1 once, with the face alpha starting at
                    // 128. This has to come before the style copy below, which picks up the new
                    // face: for a kind 3 face, nKey = 50 then turns 128 into 192.
                    if (pic->GetAlphaCoeff() == 0) {
                        pic->SetAlphaCoeff(1);
                        _KWK_BRUSH face = pic->GetFace();
                        SetBrushAlpha(face, 128);
                        pic->SetFace(&face);
                    }
                }
            // The change is made on a copy and written back with a single SetStyle. A text
            // supplies its style through GetStyle; for other members the CDrawInfo part is copied.
            CDrawInfo style;
            if (CCptDrawText* t = AsText(p)) t->GetStyle(&style);
            else style = *p;
            _KWK_BRUSH face = style.GetFace();
            ConvertBrush(face, nHue, nSaturation, nBrightness, nKey);
            style.SetFace(&face);
            const int nSlots = style.GetDecorateCnt();
            for (int i = 0; i < nSlots; ++i) {
                _KWK_DECORATE d = style.GetDecorate(i);
                ConvertBrush(d.brush, nHue, nSaturation, nBrightness, nKey);
                style.SetDecorate(&d, i);
            }
            p->SetStyle(&style);
        }
        p->Create();
        nResult = 1;
    }
    return nResult;
}
