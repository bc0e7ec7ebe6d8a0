// Applying a palette object to the selection and to the defaults for new
// objects. A text that is not being edited selects all its characters for
// the copy, so that the copy reaches every character, and is given back its
// range and caret. A text target's drawing mode, last-space mode and
// composite compare never come from the palette: a palette text lends the
// target's own to the source for the copy and takes its own back.
#include "engine/layers/LayerCtrl.h"

#include <utility>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;


namespace {

// The text settings a palette copy leaves alone.
struct ShieldedText {
    LONG nDrawMode, nLastSpace, nCompositeCompare;
    explicit ShieldedText(const CCptDrawText* t)
        : nDrawMode(t->GetTextDrawMode()), nLastSpace(t->GetLastSpaceMode()),
          nCompositeCompare(t->GetCompositeCompare())
    {
    }
    void ApplyTo(CCptDrawText* t) const
    {
        t->SetTextDrawMode(nDrawMode);
        t->SetLastSpaceMode(nLastSpace);
        t->SetCompositeCompare(nCompositeCompare);
    }
};

// What SetActiveObjectPalette was asked to copy.
struct PaletteSwitches {
    int nTextMode;
    int bCaret1, bCaret2, bCaret3, bCaret4;
    int bProperty, b3D, bFace, bDecorate;
};

void Copy3D(CDrawInfo* pTarget, CCptDrawObject* pSrc, const PaletteSwitches& sw)
{
    if (sw.b3D && pTarget->Get3DID() != 0) pTarget->Set3D(pSrc);
}

void PaletteOnText(CCptDrawText* t, CCptDrawObject* pSrc, PaletteSwitches& sw)
{
    const LONG nEdit = t->GetEdit();
    const LONG nCaret = t->GetCaretChar(), nStart = t->GetStartChar(), nEnd = t->GetEndChar();
    if (nEdit == 0) {
        t->SetSel(0, -1);
        t->SetEdit(1);
    }
    // Resolved at the first text, the mode holds for the rest of the call.
    if (sw.nTextMode == 0) sw.nTextMode = nEdit == 1 ? 1 : 3;
    if (CCptDrawText* s = AsText(pSrc)) {
        const ShieldedText own(s);
        ShieldedText(t).ApplyTo(s);
        if (sw.nTextMode == 2 || sw.nTextMode == 3) {
            if (sw.bCaret4) t->CopyTextAttribute(s);
            t->SetEdit(0);
            t->SetInfo(s, sw.bProperty, sw.bFace, sw.bDecorate);
            t->SetEdit(nEdit);
        }
        if (sw.nTextMode == 1 || sw.nTextMode == 3) {
            if (nEdit == 0) t->SetEdit(1);
            t->SetCaret(s->GetCaretDrawChar(), sw.bCaret1, sw.bCaret2, sw.bCaret3, sw.bCaret4);
            t->SetInfo(s->GetCaretDrawInfo(), sw.bProperty, sw.bFace, sw.bDecorate);
            t->SetEdit(nEdit);
        }
        own.ApplyTo(s);
    } else {
        t->SetInfo(pSrc, sw.bProperty, sw.bFace, sw.bDecorate);
    }
    if (nEdit == 0) {
        t->SetEdit(0);
        t->SetSel(nStart, nEnd);
        t->SetCaretChar(nCaret);
        // A text being edited never takes the 3D group: only its characters
        // were meant.
        Copy3D(t, pSrc, sw);
    }
    t->Create();
}

} // namespace

int CLayerCtrl::SetActiveObjectPalette(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bSelf,
                                       int nTextMode, int bCaret1, int bCaret2, int bCaret3, int bCaret4,
                                       int bProperty, int b3D, int bFace, int bDecorate)
{
    if (!pSrc) return 0;
    if (m_aActiveObjects.empty()) {
        PaletteDefaults(pSrc, bText, bPicture, bOther, bCaret1, bCaret2, bCaret3, bCaret4, bProperty, b3D, bFace,
                        bDecorate, true);
        return 0;
    }
    PaletteSwitches sw{nTextMode, bCaret1, bCaret2, bCaret3, bCaret4, bProperty, b3D, bFace, bDecorate};
    CCptDrawText* pSrcText = AsText(pSrc);
    CDrawInfo* pLook = pSrcText ? pSrcText->GetCaretDrawInfo() : static_cast<CDrawInfo*>(pSrc);
    const std::vector<UINT> aIds = m_aActiveObjects;
    for (const UINT id : aIds) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock() == 2) continue;
        // The look never carries the target's visibility, lock or 3D fix levels.
        const int nVisible = p->GetVisible();
        const LONG nLock = p->GetLock(), n3DBugFix = p->Get3DBugFix(), n3DTexBugFix = p->Get3DTexBugFix();
        if (CCptDrawText* t = AsText(p)) {
            if (bText) PaletteOnText(t, pSrc, sw);
        } else if (p->GetType() == 9) {
            if (bPicture) {
                // The source takes the picture's aspect mode so that the copy
                // leaves the picture's as it was; the source keeps it.
                pSrc->SetAspectMode(p->GetAspectMode());
                p->SetInfo(pLook, bProperty, bFace, bDecorate);
                Copy3D(p, pSrc, sw);
                p->Create();
            }
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            if (g->SetActiveObjectPalette(pSrc, bText, bPicture, bOther, bSelf, sw.nTextMode, bCaret1, bCaret2,
                                          bCaret3, bCaret4, bProperty, bFace, bDecorate)) {
                Copy3D(g, pSrc, sw);
                g->Create();
            }
        } else if (bOther) {
            p->SetInfo(pLook, bProperty, bFace, bDecorate);
            Copy3D(p, pSrc, sw);
            p->Create();
        }
        p->SetVisible(nVisible);
        p->SetLock(nLock);
        p->Set3DBugFix(n3DBugFix);
        p->Set3DTexBugFix(n3DTexBugFix);
        MarkLayerAt(nLayer);
    }
    PaletteDefaults(pSrc, bText, bPicture, bOther, bCaret1, bCaret2, bCaret3, bCaret4, bProperty, b3D, bFace,
                    bDecorate, false);
    return 1;
}

void CLayerCtrl::PaletteDefaults(CCptDrawObject* pSrc, int bText, int bPicture, int bOther, int bCaret1, int bCaret2,
                                 int bCaret3, int bCaret4, int bProperty, int b3D, int bFace, int bDecorate,
                                 bool bNothingSelected)
{
    const PaletteSwitches sw{0, bCaret1, bCaret2, bCaret3, bCaret4, bProperty, b3D, bFace, bDecorate};
    CCptDrawText* s = AsText(pSrc);
    CDrawInfo* pLook = s ? s->GetCaretDrawInfo() : static_cast<CDrawInfo*>(pSrc);
    if (bText) {
        CCptDrawText& d = m_DefaultText;
        const ShieldedText shielded(&d);
        const int nVisible = d.GetVisible();
        const LONG nLock = d.GetLock();
        if (s) {
            if (bCaret4) d.CopyTextAttribute(s);
            d.SetEdit(0);
            d.SetInfo(s, bProperty, bFace, bDecorate);
            Copy3D(&d, pSrc, sw);
            d.SetEdit(1);
            // Only the call without a selection lets the caller choose which
            // caret attributes the defaults take.
            if (bNothingSelected) d.SetCaret(s->GetCaretDrawChar(), bCaret1, bCaret2, bCaret3, bCaret4);
            else d.SetCaret(s->GetCaretDrawChar(), 1, 1, 1, 1);
            d.SetInfo(s->GetCaretDrawInfo(), bProperty, bFace, bDecorate);
            d.SetEdit(0);
        } else {
            d.GetCaretDrawInfo()->SetInfo(pSrc, bProperty, bFace, bDecorate);
            Copy3D(&d, pSrc, sw);
        }
        if (bNothingSelected) {
            shielded.ApplyTo(&d);
            d.SetVisible(nVisible);
            d.SetLock(nLock);
        }
    }
    const std::pair<int, CDrawInfo*> aDefaults[] = {{bPicture, &m_DefaultInfoPicture}, {bOther, &m_DefaultInfoFigure}};
    for (const auto& [bOn, pDefault] : aDefaults) {
        if (!bOn) continue;
        if (!bNothingSelected) {
            pDefault->SetInfo(pSrc, bProperty, bFace, bDecorate);
            continue;
        }
        const int nVisible = pDefault->GetVisible();
        const LONG nLock = pDefault->GetLock();
        pDefault->SetInfo(pLook, bProperty, bFace, bDecorate);
        Copy3D(pDefault, pSrc, sw);
        pDefault->SetVisible(nVisible);
        pDefault->SetLock(nLock);
    }
}
