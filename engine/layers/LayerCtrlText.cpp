// Text editing on the selection: typed characters and keys, inserted text,
// character ranges, caret moves, width/height swaps, hidden characters, runs
// of the other writing direction, and splitting and combining text objects.
// The text object does the character work; the controller picks the object,
// re-creates it, records the change and keeps the new-text defaults in step.
#include "engine/layers/LayerCtrl.h"

#include "engine/layers/DrawnPicture.h"
#include "engine/layers/Layer.h"
#include "engine/layers/SelectionIds.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"

#include <algorithm>

namespace {

CCptDrawText* AsText(CCptDrawObject* p) { return p && p->GetType() == 1 ? static_cast<CCptDrawText*>(p) : nullptr; }
CCptDrawGroup* AsGroup(CCptDrawObject* p) { return p && p->GetType() == 10 ? static_cast<CCptDrawGroup*>(p) : nullptr; }

// Inserts the selected characters, line breaks dropped, as one run of the
// other writing direction: the form-feed pair marks such a run. A line
// break reads back as CR LF; its CR would insert a break again.
int IntermingleText(CCptDrawText* pText)
{
    CString strSel = pText->GetSelectText();
    CString strRun;
    for (int i = 0; i < strSel.GetLength(); ++i)
        if (strSel[i] != u'\f' && strSel[i] != u'\n' && strSel[i] != u'\r') strRun += strSel[i];
    const CString strWrapped = CString(u"\f") + strRun + CString(u"\f");
    return pText->AddText(strWrapped.GetString());
}

// Descends through groups with exactly one selected member down to a text.
int IntermingleObject(CCptDrawObject* p)
{
    if (!p || p->GetLock() != 0) return 0;
    if (CCptDrawText* t = AsText(p)) return IntermingleText(t) ? 1 : 0;
    CCptDrawGroup* g = AsGroup(p);
    if (!g || g->GetActiveObjectCnt() != 1) return 0;
    CCptDrawObject* pMember = g->GetActiveObject(0);
    if (!IntermingleObject(pMember)) return 0;
    pMember->Create();
    return 1;
}

} // namespace

void CLayerCtrl::MarkLayerObjects(CLayer* pLayer)
{
    if (pLayer) pLayer->InvalidateObject();
    m_nInvalidate = 1;
}

void CLayerCtrl::MarkObjectBox(CLayer* pLayer, const CRect& rc)
{
    if (!pLayer || pLayer != GetActiveLayerPtr() || m_nInvalidate) {
        MarkLayerObjects(pLayer);
        return;
    }
    pLayer->InvalidateObjectBox(rc);
    m_rcCompositeStale.UnionRect(&m_rcCompositeStale, &rc);
}

void CLayerCtrl::MarkLayerAt(int nLayer)
{
    if (CLayer* pLayer = GetLayer(nLayer)) pLayer->InvalidateObject();
    InvalidateLayer(nLayer);
}

int CLayerCtrl::OnChar(UINT nChar, int bStart)
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = GetActiveObject(0, &pLayer);
    // A typed character changes the active object's picture alone: the
    // view recomposes where that picture changed, or, where that cannot be
    // told, its box before and after.
    const CRect rcBefore = p ? CRect(p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight())
                             : CRect();
    CDrawnPicture before;
    if (p && p->GetType() == 1 && pLayer == GetActiveLayerPtr() && !m_nInvalidate) before.Take(p);
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->OnChar(nChar, bStart);
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->OnChar(nChar, UINT(bStart));
    if (n == 0) return 0;
    SetDefault();
    const CRect rcAfter(p->GetX(), p->GetY(), p->GetX() + p->GetWidth(), p->GetY() + p->GetHeight());
    CRect rc;
    if (!before.ChangedBox(p, rc)) rc.UnionRect(&rcBefore, &rcAfter);
    MarkObjectBox(pLayer, rc);
    return 1;
}

int CLayerCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = GetActiveObject(0, &pLayer);
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->OnKeyDown(nChar, nRepCnt, nFlags);
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->OnKeyDown(nChar, nRepCnt, nFlags);
    if (n > 0) SetDefault();
    // 1 moved the caret only; 2 changed the text.
    if (n == 2) MarkLayerObjects(pLayer);
    return n;
}

int CLayerCtrl::AddText(const char16_t* psz)
{
    CLayer* pLayer = nullptr;
    CCptDrawObject* p = GetActiveObject(0, &pLayer);
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->AddText(psz);
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->AddText(psz);
    if (n == 0) return 0;
    p->Create();
    MarkLayerObjects(pLayer);
    return n;
}

int CLayerCtrl::SetSel(tagDBLPOINT pt1, tagDBLPOINT pt2, int nFlags)
{
    CCptDrawText* t = AsText(GetOneActiveObject());
    if (!t) return 0;
    const int n = t->SetSel(pt1, pt2, nFlags);
    if (n != 0) SetDefault();
    return n;
}

int CLayerCtrl::ArrowMove(int nKind, int nDir, LONG nAmount)
{
    int nResult = 0;
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock() != 0) continue;
        int n = 0;
        if (CCptDrawText* t = AsText(p)) n = t->ArrowMove(nKind, nDir, nAmount);
        else if (CCptDrawGroup* g = AsGroup(p)) n = g->ArrowMove(nKind, nDir, nAmount);
        if (n == 0) continue;
        p->Create();
        MarkLayerAt(nLayer);
        nResult = 1;
    }
    return nResult;
}

int CLayerCtrl::SwapWHPer()
{
    int nResult = 0;
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        int n = 0;
        if (CCptDrawText* t = AsText(p)) n = t->SwapCaretWHPer();
        else if (CCptDrawGroup* g = AsGroup(p)) n = g->SwapWHPer();
        if (n == 0) continue;
        p->Create();
        MarkLayerObjects(GetLayer(nLayer));
        nResult = 1;
    }
    return nResult;
}

int CLayerCtrl::ActiveTextVisible(int bRange, int bVisible)
{
    int nResult = 0;
    for (UINT id : m_aActiveObjects) {
        int nLayer = -1;
        CCptDrawObject* p = ResolveActiveId(id, &nLayer);
        if (!p || p->GetLock() == 2) continue;
        if (CCptDrawText* t = AsText(p)) {
            if (bRange) {
                t->SetCaretFontData(13, &bVisible, 0);
            } else {
                LONG nStart = 0, nEnd = 0;
                t->GetSel(nStart, nEnd);
                t->SetSel(0, -1);
                t->SetCaretFontData(13, &bVisible, 0);
                t->SetSel(nStart, nEnd);
            }
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            g->ActiveTextVisible(bRange, bVisible);
        } else {
            continue;
        }
        p->Create();
        MarkLayerObjects(GetLayer(nLayer));
        nResult = 1;
    }
    return nResult;
}

int CLayerCtrl::TextIntermingled()
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (m_aActiveObjects.size() != 1 || !pLayer) return 0;
    CCptDrawObject* p = pLayer->GetObjectW(SelectionIdNumber(m_aActiveObjects[0]));
    if (!IntermingleObject(p)) return 0;
    p->Create();
    MarkLayerObjects(pLayer);
    return 1;
}

int CLayerCtrl::SplitText(int nMode, int bGroup, int bTakeNumbering)
{
    if (m_aActiveObjects.size() != 1) return 0;
    const UINT id = m_aActiveObjects[0];
    int nLayer = -1;
    CCptDrawObject* p = ResolveActiveId(id, &nLayer);
    CLayer* pLayer = GetLayer(nLayer);
    if (!p || !pLayer || p->GetLock() != 0) return 0;
    if (CCptDrawGroup* g = AsGroup(p)) {
        if (g->SplitText(nMode, bGroup, this) == 0) return 0;
        MarkLayerObjects(pLayer);
        return 1;
    }
    CCptDrawText* t = AsText(p);
    const int nNumber = SelectionIdNumber(id);
    const int nAt = nNumber - KW_NUMBER_OBJECTS;
    // Only the object list takes pieces in place.
    if (!t || nMode < 0 || nMode > 3 || nAt < 0 || nAt >= pLayer->GetObjectMax()) return 0;
    // The group is made before the split: a split cannot be undone, so a
    // group that cannot be made must leave the text untouched.
    CCptDrawGroup* pGroup = nullptr;
    if (bGroup) {
        CCptDrawObject* pNew = NewObject(10);
        pGroup = AsGroup(pNew);
        if (!pGroup) {
            delete pNew;
            return 0;
        }
    }
    std::vector<CCptDrawObject*> aPieces;
    switch (nMode) {
    case 0: t->SplitLine(aPieces, this); break;
    case 1: t->SplitSel(aPieces, this); break;
    case 2: t->SplitSame(aPieces, this); break;
    default: t->SplitAll(aPieces, this); break;
    }
    if (aPieces.empty()) {
        delete pGroup;
        return 0;
    }
    for (size_t i = 0; i < aPieces.size(); ++i) {
        auto* piece = static_cast<CCptDrawText*>(aPieces[i]);
        piece->SetBasePos(RoundHalfAway(piece->GetBasePosX()), RoundHalfAway(piece->GetBasePosY()));
        if (bTakeNumbering == 1) {
            piece->Set3DTrangition_In_Type(i == 0 ? 0 : 1);
            piece->Set3DTrangition_In_Take(LONGLONG(i));
        }
        piece->Create();
    }
    std::vector<CCptDrawObject*>& aObjects = pLayer->GetObjectsArray();
    if (pGroup) {
        for (size_t i = 0; i < aPieces.size(); ++i) {
            pGroup->AddGroup(aPieces[i]);
            pGroup->SelectObject(int(i), 1);
        }
        pGroup->SetTextGroup(1);
        pGroup->Create();
        aObjects[size_t(nAt)] = pGroup;
        delete t;
    } else {
        aObjects.erase(aObjects.begin() + nAt);
        delete t;
        aObjects.insert(aObjects.begin() + nAt, aPieces.begin(), aPieces.end());
        m_aActiveObjects.clear();
        for (size_t i = 0; i < aPieces.size(); ++i) m_aActiveObjects.push_back(id + UINT(i));
    }
    MarkLayerObjects(pLayer);
    return 1;
}

int CLayerCtrl::CombineText()
{
    CLayer* pLayer = GetActiveLayerPtr();
    if (!pLayer || m_aActiveObjects.empty()) return 0;
    if (ClearOtherLayerActiveObject() == 0) return 0;
    if (m_aActiveObjects.size() == 1) {
        CCptDrawGroup* g = AsGroup(pLayer->GetObjectW(int(m_aActiveObjects[0])));
        if (!g || g->CombineText() == 0) return 0;
        MarkLayerObjects(pLayer);
        return 1;
    }
    for (UINT id : m_aActiveObjects)
        if (!AsText(pLayer->GetObjectW(int(id)))) return 0;
    std::sort(m_aActiveObjects.begin(), m_aActiveObjects.end());
    // An id listed twice would give a text's characters to itself.
    m_aActiveObjects.erase(std::unique(m_aActiveObjects.begin(), m_aActiveObjects.end()), m_aActiveObjects.end());
    CCptDrawText* pDst = AsText(pLayer->GetObjectW(int(m_aActiveObjects[0])));
    for (size_t k = 1; k < m_aActiveObjects.size(); ++k) {
        CCptDrawText* pDonor = AsText(pLayer->GetObjectW(int(m_aActiveObjects[k])));
        // The records and characters change owner; the donor's arrays are
        // emptied so that its destructor frees none of them.
        std::vector<CDrawInfo*>& aInfo = pDonor->GetDrawInfoArray();
        std::vector<CDrawChar*>& aChars = pDonor->GetDrawCharArray();
        pDst->GetDrawInfoArray().insert(pDst->GetDrawInfoArray().end(), aInfo.begin(), aInfo.end());
        pDst->GetDrawCharArray().insert(pDst->GetDrawCharArray().end(), aChars.begin(), aChars.end());
        aInfo.clear();
        aChars.clear();
    }
    pDst->Create();
    while (m_aActiveObjects.size() > 1) {
        pLayer->DeleteObject(int(m_aActiveObjects.back()));
        m_aActiveObjects.pop_back();
    }
    MarkLayerObjects(pLayer);
    return 1;
}
