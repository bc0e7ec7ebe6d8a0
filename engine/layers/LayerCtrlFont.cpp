// Fonts and text layout of the selection. Each attribute change goes to the
// default text first, so that the next new text has it, then to every
// selected unlocked text and group; the text applies it to the characters
// of its editing state.
#include "engine/layers/LayerCtrl.h"

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"

namespace {

void AddTextPropertyTo(CCptDrawText* t, int nType, int nValue)
{
    if (nType == 0) {
        t->SetCaretFontSize(double(nValue), 1);
    } else if (nType == 1) {
        const LONG n = nValue;
        t->SetCaretFontData(7, &n, 1);
    } else if (nType == 2) {
        t->SetLineSpace(t->GetLineSpace() + nValue);
    }
}

// A sum at or below 0 is never set: such a step leaves the size.
void AddFontSizeTo(CCptDrawText* t, int nStep)
{
    const double d = t->GetCaretFontSize() + nStep;
    if (d > 0) t->SetCaretFontSize(d, 0);
}

void ToggleDir(CCptDrawText* t, int nHJustifiedHorz, int nHJustifiedVert)
{
    const bool bToHorz = t->GetDir() != 0;
    t->SetDir(bToHorz ? 0 : 1);
    t->SetHJustified(bToHorz ? nHJustifiedHorz : nHJustifiedVert);
}

tagDBLPOINT LineBaseOf(CCptDrawText* t, int i)
{
    CDrawChar* c = t->GetTextDrawChar(i);
    return c ? tagDBLPOINT{c->GetLineBaseX(), c->GetLineBaseY()} : tagDBLPOINT{t->GetBasePosX(), t->GetBasePosY()};
}

// Re-justifies one text so that the block stays where the operator sees it.
void JustifyText(CCptDrawText* t, int nMode)
{
    const int nLength = t->GetLength();
    if (nLength > 0) {
        const tagDBLPOINT b = LineBaseOf(t, 0);
        t->SetBasePos(b.x, b.y);
    }
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    t->GetMaxLineSize(x1, y1, x2, y2);
    double x = 0, y = 0;
    if (CCptDrawGroup::ReanchorBase(t->GetJustified(), nMode, x1, y1, x2, y2, x, y)) t->SetBasePos(x, y);
    t->SetJustified(nMode);
    t->SetLineFeedRest(1);
    t->Create();
    t->SetLineFeedRest(0);
    if (nLength == 0) return;
    const tagDBLPOINT first = LineBaseOf(t, 0);
    if (t->GetLineFeed() == 0) {
        t->SetBasePos(first.x, first.y);
        return;
    }
    const tagDBLPOINT last = LineBaseOf(t, nLength - 1);
    if (t->GetLineFeed() == 1) t->SetBasePos((first.x + last.x) / 2, (first.y + last.y) / 2);
    else t->SetBasePos(last.x, last.y);
}

} // namespace

template <typename TextFn, typename GroupFn>
int CLayerCtrl::ForActiveTexts(TextFn fnText, GroupFn fnGroup)
{
    int nResult = 0;
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock() != 0) continue;
        if (p->GetType() == 1) {
            if (!fnText(static_cast<CCptDrawText*>(p))) continue;
        } else if (p->GetType() == 10) {
            if (fnGroup(static_cast<CCptDrawGroup*>(p)) != 1) continue;
        } else {
            continue;
        }
        p->Create();
        MarkLayerAt(nLayer);
        nResult = 1;
    }
    return nResult;
}

int CLayerCtrl::SetFontName(const char16_t* pszName, int nCharSet)
{
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontData(0, pszName, 0);
        t->SetCaretFontData(1, &nCharSet, 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontName(pszName, nCharSet); });
}

int CLayerCtrl::SetFontSize(int nSize)
{
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontSize(double(nSize), 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontSize(double(nSize)); });
}

int CLayerCtrl::SetFontWidthPer(int nPercent)
{
    const double d = nPercent;
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontData(3, &d, 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontWidthPer(d); });
}

int CLayerCtrl::SetFontHeightPer(int nPercent)
{
    const double d = nPercent;
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontData(4, &d, 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontHeightPer(d); });
}

int CLayerCtrl::SetFontBold(int bBold)
{
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontData(5, &bBold, 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontBold(bBold); });
}

int CLayerCtrl::SetFontItalic(int bItalic)
{
    auto apply = [&](CCptDrawText* t) {
        t->SetCaretFontData(6, &bItalic, 0);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontItalic(bItalic); });
}

int CLayerCtrl::AddTextProperty(int nType, int nValue)
{
    auto apply = [&](CCptDrawText* t) {
        AddTextPropertyTo(t, nType, nValue);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->AddTextProperty(nType, nValue); });
}

int CLayerCtrl::SetFontSizeAdd(int nStep)
{
    auto apply = [&](CCptDrawText* t) {
        AddFontSizeTo(t, nStep);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetFontSizeAdd(double(nStep)); });
}

int CLayerCtrl::SetTextDir(int nDir, int nHJustified)
{
    auto apply = [&](CCptDrawText* t) {
        t->SetDir(nDir);
        t->SetHJustified(nHJustified);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetTextDir(nDir, nHJustified); });
}

int CLayerCtrl::SetTextDir2(int nHJustifiedHorz, int nHJustifiedVert)
{
    auto apply = [&](CCptDrawText* t) {
        ToggleDir(t, nHJustifiedHorz, nHJustifiedVert);
        return true;
    };
    apply(&m_DefaultText);
    return ForActiveTexts(apply, [&](CCptDrawGroup* g) { return g->SetTextDir2(nHJustifiedHorz, nHJustifiedVert); });
}

int CLayerCtrl::SetTextJustified(int nMode)
{
    m_DefaultText.SetJustified(nMode);
    return ForActiveTexts(
        [&](CCptDrawText* t) {
            if (t->GetJustified() == nMode) return false;
            JustifyText(t, nMode);
            return true;
        },
        [&](CCptDrawGroup* g) { return g->SetTextJustified(nMode); });
}

int CLayerCtrl::TextSubPixel()
{
    int nResult = 0;
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer) continue;
        int nLayerChanged = 0;
        for (CCptDrawObject* p : pLayer->GetObjectsArray()) {
            if (!p) continue;
            if (p->GetType() == 1) {
                if (static_cast<CCptDrawText*>(p)->SwitchToSubPixel()) nLayerChanged = 1;
            } else if (p->GetType() == 10) {
                auto* g = static_cast<CCptDrawGroup*>(p);
                if (g->TextSubPixel() != 1) continue;
                g->Create();
                nLayerChanged = 1;
            }
        }
        if (!nLayerChanged) continue;
        pLayer->InvalidateObject();
        nResult = 1;
    }
    if (nResult) m_nInvalidate = m_nFrontInvalid = m_nBackInvalid = 1;
    return nResult;
}
