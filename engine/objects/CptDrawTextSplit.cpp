// Splitting one text into several new texts: at line breaks and tabs, at
// the selection, where the character attributes change, or one text per
// character.
//
// Every split first decides where it cuts and how many pieces that makes,
// and asks the controller for all of them, before it touches this text: a
// split that would make no piece (or cannot get its pieces) answers 0 and
// leaves the text, its text box and its rubies as they were. Only then is
// this text prepared (text box and rubies dropped) so that the pieces copy
// its settings without them.
//
// Ownership: the pieces go to the caller through aOut; a piece that ends
// empty is deleted here before it is handed out.
#include "engine/objects/CptDrawText.h"

#include "engine/layers/LayerCtrl.h"

namespace {

bool IsBreakOrTab(CDrawChar* p)
{
    const UINT n = p->GetSpecialCode();
    return n == 10 || n == 9;
}

void DeletePieces(std::vector<CCptDrawText*>& aPieces)
{
    for (CCptDrawText* p : aPieces) delete p;
    aPieces.clear();
}

} // namespace

bool CCptDrawText::MakePieces(CLayerCtrl* pCtrl, int nCount, std::vector<CCptDrawText*>& aPieces)
{
    if (!pCtrl || nCount <= 0) return false;
    for (int i = 0; i < nCount; ++i) {
        CCptDrawObject* p = pCtrl->NewObjectSimple(1);
        auto* t = dynamic_cast<CCptDrawText*>(p);
        if (!t) {
            delete p;
            DeletePieces(aPieces);
            return false;
        }
        aPieces.push_back(t);
    }
    return true;
}

void CCptDrawText::PrepareSplitSource()
{
    m_nTextBoxType = 0;
    m_TextBox = {0, 0, 0, 0};
    m_DrawText.ClearRubyAll();
    m_DrawTextDraft.ClearRubyAll();
    for (CDrawInfo* p : m_aRubyInfo) delete p;
    m_aRubyInfo.clear();
    m_aRuby.clear();
}

CCptDrawText* CCptDrawText::TakePiece(std::vector<CCptDrawText*>& aPieces, size_t& nNext,
                                      std::vector<CCptDrawObject*>& aOut)
{
    CCptDrawText* p = aPieces[nNext++];
    p->SetInfo(this, 1, 1, 1);
    p->CopyTextAttribute(this);
    aOut.push_back(p);
    return p;
}

void CCptDrawText::CopyCharTo(CCptDrawText* pPiece, int i)
{
    auto* pChar = new CDrawChar(*m_DrawText.GetDrawChar(i));
    auto* pInfo = new CDrawInfo(*GetTextDrawInfo(i));
    pPiece->m_DrawText.AddText(pChar);
    if (pPiece->m_aDrawInfo.empty()) pPiece->m_CaretDrawInfo = *pInfo;
    pPiece->m_aDrawInfo.push_back(pInfo);
}

void CCptDrawText::PlaceAtChar(CCptDrawText* pPiece, int i)
{
    double x, y;
    if (Drafting()) {
        const CDrawChar* c = m_DrawTextDraft.GetDrawChar(i);
        x = c->GetBasePosX() * m_nDraftMode;
        y = c->GetBasePosY() * m_nDraftMode;
    } else {
        const CDrawChar* c = m_DrawText.GetDrawChar(i);
        x = c->GetBasePosX();
        y = c->GetBasePosY();
    }
    pPiece->SetBasePos(x, y);
    pPiece->SetJustified(0);
}

void CCptDrawText::FinishPiece(CCptDrawText* pPiece)
{
    pPiece->m_DrawText.RefreshAll();
    pPiece->ChangeDraftMode(m_nDraftMode);
    pPiece->Create();
    pPiece->m_nCaretChar = pPiece->m_DrawText.GetCaretChar();
    pPiece->SetCaretInfo();
    pPiece->SetSel(pPiece->m_DrawText.GetSelStart(), pPiece->m_DrawText.GetSelEnd());
}

int CCptDrawText::SplitAtCuts(const std::vector<bool>& aCut, int nPieces, std::vector<CCptDrawObject*>& aOut,
                              CLayerCtrl* pCtrl)
{
    std::vector<CCptDrawText*> aPieces;
    if (!MakePieces(pCtrl, nPieces, aPieces)) return 0;
    PrepareSplitSource();
    size_t nNext = 0;
    CCptDrawText* pCur = TakePiece(aPieces, nNext, aOut);
    PlaceAtChar(pCur, 0);
    for (int i = 0; i < GetLength(); ++i) {
        if (aCut[size_t(i)]) {
            FinishPiece(pCur);
            pCur = TakePiece(aPieces, nNext, aOut);
            PlaceAtChar(pCur, i);
        }
        CopyCharTo(pCur, i);
    }
    FinishPiece(pCur);
    return int(aOut.size());
}

int CCptDrawText::SplitLine(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl)
{
    const int n = GetLength();
    if (n < 2) return 0;
    // Pieces are the runs between line breaks and tabs; a break at the very
    // start opens no piece, one at the end leaves no empty piece behind.
    int nPieces = 1;
    bool bFilled = false;
    for (int i = 0; i < n; ++i) {
        if (IsBreakOrTab(m_DrawText.GetDrawChar(i))) {
            if (bFilled) {
                ++nPieces;
                bFilled = false;
            }
        } else {
            bFilled = true;
        }
    }
    if (nPieces == 1) return 0;
    if (!bFilled) --nPieces;
    std::vector<CCptDrawText*> aPieces;
    if (!MakePieces(pCtrl, nPieces, aPieces)) return 0;
    PrepareSplitSource();
    size_t nNext = 0;
    CCptDrawText* pCur = TakePiece(aPieces, nNext, aOut);
    pCur->SetBasePos(m_DrawText.GetBasePosX(), m_DrawText.GetBasePosY());
    for (int i = 0; i < n; ++i) {
        if (!IsBreakOrTab(m_DrawText.GetDrawChar(i))) {
            CopyCharTo(pCur, i);
            continue;
        }
        if (pCur->GetLength() > 0) {
            if (nNext == aPieces.size()) continue;  // only breaks follow
            pCur = TakePiece(aPieces, nNext, aOut);
        }
        pCur->SetInfo(this, 1, 1, 1);
        pCur->CopyTextAttribute(this);
    }
    for (CCptDrawObject* p : aOut) {
        auto* t = static_cast<CCptDrawText*>(p);
        CDrawChar* pFirst = t->m_DrawText.GetDrawChar(0);
        CDrawChar* pLast = t->m_DrawText.GetDrawChar(t->GetLength() - 1);
        switch (t->m_nJustified) {
        case 0: t->SetBasePos(pFirst->GetBasePosX(), pFirst->GetBasePosY()); break;
        case 1: t->SetBasePos(pLast->GetNextBaseNsX(), pLast->GetNextBaseNsY()); break;
        case 2:
            t->SetBasePos((pFirst->GetBasePosX() + pLast->GetNextBaseNsX()) * 0.5,
                          (pFirst->GetBasePosY() + pLast->GetNextBaseNsY()) * 0.5);
            break;
        default: break;
        }
        t->m_DrawText.RefreshAll();
        t->Create();
        t->SelectAllText();
    }
    return int(aOut.size());
}

int CCptDrawText::SplitSel(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl)
{
    const int n = GetLength();
    if (m_nEdit != 1 || n < 2) return 0;
    std::vector<int> aPoints;
    if (m_nStartChar == m_nEndChar) {
        if (m_nCaretChar <= 0 || m_nCaretChar >= n) return 0;
        aPoints.push_back(int(m_nCaretChar));
    } else {
        const int s = int(m_nStartChar), e = m_nEndChar == -1 ? n : int(m_nEndChar);
        if (s == 0) {
            if (e >= n) return 0;
            aPoints.push_back(e);
        } else if (e >= n) {
            aPoints.push_back(s);
        } else {
            aPoints.push_back(s);
            aPoints.push_back(e);
        }
    }
    std::vector<bool> aCut(size_t(n), false);
    int nPieces = 1;
    for (int i : aPoints)
        if (i > 0 && i < n && !aCut[size_t(i)]) {
            aCut[size_t(i)] = true;
            ++nPieces;
        }
    if (nPieces == 1) return 0;
    return SplitAtCuts(aCut, nPieces, aOut, pCtrl);
}

int CCptDrawText::SplitSame(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl)
{
    const int n = GetLength();
    if (n < 2) return 0;
    std::vector<bool> aCut(size_t(n), false);
    int nPieces = 1;
    for (int i = 1; i < n; ++i) {
        CDrawChar* a = m_DrawText.GetDrawChar(i - 1);
        CDrawChar* b = m_DrawText.GetDrawChar(i);
        if (!(b->IsSameCharAttribute(a) && b->IsSameCharProperty(a))) {
            aCut[size_t(i)] = true;
            ++nPieces;
        }
    }
    if (nPieces == 1) return 0;
    return SplitAtCuts(aCut, nPieces, aOut, pCtrl);
}

int CCptDrawText::SplitAll(std::vector<CCptDrawObject*>& aOut, CLayerCtrl* pCtrl)
{
    const int n = GetLength();
    if (n < 2) return 0;
    int nPieces = 0;
    for (int i = 0; i < n; ++i)
        if (!IsBreakOrTab(m_DrawText.GetDrawChar(i))) ++nPieces;
    std::vector<CCptDrawText*> aPieces;
    if (!MakePieces(pCtrl, nPieces, aPieces)) return 0;
    PrepareSplitSource();
    size_t nNext = 0;
    for (int i = 0; i < n; ++i) {
        if (IsBreakOrTab(m_DrawText.GetDrawChar(i))) continue;
        CCptDrawText* p = TakePiece(aPieces, nNext, aOut);
        PlaceAtChar(p, i);
        CopyCharTo(p, i);
        FinishPiece(p);
    }
    return int(aOut.size());
}
