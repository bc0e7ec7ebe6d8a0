// Text commands that reach texts inside a group: the group passes them on to
// its selected text members and descends into selected nested groups. These
// act on whatever the selection list holds, open or not.
#include "engine/objects/CptDrawGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/CptDrawGroupMembers.h"

using kwgroup::AsGroup;
using kwgroup::AsText;

template <typename TextFn, typename GroupFn>
int CCptDrawGroup::ForSelectedTexts(TextFn fnText, GroupFn fnGroup, bool bSkipHardLocked)
{
    int nResult = 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || (bSkipHardLocked && p->GetLock() == 2)) continue;
        if (CCptDrawText* t = AsText(p)) {
            fnText(t);
            t->Create();
            nResult = 1;
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            if (fnGroup(g) == 1) {
                g->Create();
                nResult = 1;
            }
        }
    }
    return nResult;
}

CCptDrawObject* CCptDrawGroup::SingleActiveObject() const
{
    return m_aActiveObject.size() == 1 ? GetActiveObject(0) : nullptr;
}

int CCptDrawGroup::OnChar(UINT nChar, UINT nFlags)
{
    CCptDrawObject* p = SingleActiveObject();
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->OnChar(nChar, int(nFlags));
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->OnChar(nChar, nFlags);
    if (n == 0) return 0;
    Create();
    return 1;
}

int CCptDrawGroup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CCptDrawObject* p = SingleActiveObject();
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->OnKeyDown(nChar, nRepCnt, nFlags);
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->OnKeyDown(nChar, nRepCnt, nFlags);
    // 1 means handled without a change of look.
    if (n == 2) Create();
    return n;
}

int CCptDrawGroup::AddText(const char16_t* psz)
{
    CCptDrawObject* p = SingleActiveObject();
    int n = 0;
    if (CCptDrawText* t = AsText(p)) n = t->AddText(psz);
    else if (CCptDrawGroup* g = AsGroup(p)) n = g->AddText(psz);
    if (n != 0) p->Create();
    return n;
}

int CCptDrawGroup::ArrowMove(int nKind, int nDir, LONG nAmount)
{
    if (!HasActive()) return 0;
    int nResult = 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (!p || p->GetLock()) continue;
        int n = 0;
        if (CCptDrawText* t = AsText(p)) n = t->ArrowMove(nKind, nDir, nAmount);
        else if (CCptDrawGroup* g = AsGroup(p)) n = g->ArrowMove(nKind, nDir, nAmount);
        if (n != 0) {
            p->Create();
            nResult = 1;
        }
    }
    return nResult;
}

int CCptDrawGroup::CombineText()
{
    if (m_aActiveObject.empty()) return 0;
    if (m_aActiveObject.size() == 1) {
        CCptDrawGroup* g = AsGroup(GetActiveObject(0));
        return g && g->CombineText() != 0 ? 1 : 0;
    }
    for (size_t k = 0; k < m_aActiveObject.size(); ++k)
        if (!AsText(GetActiveObject(int64_t(k)))) return 0;
    std::sort(m_aActiveObject.begin(), m_aActiveObject.end());
    // A member listed twice would give its characters to itself.
    m_aActiveObject.erase(std::unique(m_aActiveObject.begin(), m_aActiveObject.end()), m_aActiveObject.end());
    CCptDrawText* pDst = AsText(GetActiveObject(0));
    for (size_t k = 1; k < m_aActiveObject.size(); ++k) {
        CCptDrawText* pDonor = AsText(GetActiveObject(int64_t(k)));
        // The records and characters change owner: the donor's arrays are
        // emptied so that its destructor frees none of them.
        std::vector<CDrawInfo*>& aInfo = pDonor->GetDrawInfoArray();
        std::vector<CDrawChar*>& aChars = pDonor->GetDrawCharArray();
        pDst->GetDrawInfoArray().insert(pDst->GetDrawInfoArray().end(), aInfo.begin(), aInfo.end());
        pDst->GetDrawCharArray().insert(pDst->GetDrawCharArray().end(), aChars.begin(), aChars.end());
        aInfo.clear();
        aChars.clear();
    }
    pDst->Create();
    for (size_t k = m_aActiveObject.size(); k-- > 1;) {
        const UINT idx = m_aActiveObject[k];
        CCptDrawObject* p = m_aObjects[idx];
        m_aObjects.erase(m_aObjects.begin() + std::ptrdiff_t(idx));
        delete p;
        m_aActiveObject.erase(m_aActiveObject.begin() + std::ptrdiff_t(k));
    }
    Create();
    return 1;
}

int CCptDrawGroup::SwapWHPer()
{
    return ForSelectedTexts([](CCptDrawText* t) { t->SwapCaretWHPer(); },
                            [](CCptDrawGroup* g) { return g->SwapWHPer(); });
}

int CCptDrawGroup::ActiveTextVisible(int bSelectOnly, int bVisible)
{
    if (m_aActiveObject.empty()) return 0;
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            if (bSelectOnly) {
                t->SetCaretFontData(13, &bVisible, 0);
                return;
            }
            LONG nStart, nEnd;
            t->GetSel(nStart, nEnd);
            t->SetSel(0, -1);
            t->SetCaretFontData(13, &bVisible, 0);
            t->SetSel(nStart, nEnd);
        },
        [&](CCptDrawGroup* g) { return g->ActiveTextVisible(bSelectOnly, bVisible); }, true);
}

int CCptDrawGroup::AddTextProperty(int nKind, LONG nAmount)
{
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            if (nKind == 0) t->SetCaretFontSize(double(nAmount), 1);
            else if (nKind == 1) t->SetCaretFontData(7, &nAmount, 1);
            else if (nKind == 2) t->SetLineSpace(t->GetLineSpace() + nAmount);
        },
        [&](CCptDrawGroup* g) { return g->AddTextProperty(nKind, nAmount); });
}

int CCptDrawGroup::SetFontName(const char16_t* pszName, int bProportional)
{
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            t->SetCaretFontData(0, pszName, 0);
            t->SetCaretFontData(1, &bProportional, 0);
        },
        [&](CCptDrawGroup* g) { return g->SetFontName(pszName, bProportional); });
}

int CCptDrawGroup::SetFontSize(double dSize)
{
    return ForSelectedTexts([&](CCptDrawText* t) { t->SetCaretFontSize(dSize, 0); },
                            [&](CCptDrawGroup* g) { return g->SetFontSize(dSize); });
}

int CCptDrawGroup::SetFontSizeAdd(double dStep)
{
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            // A size at or below 0 is never set: such a sum leaves the size.
            const double d = t->GetCaretFontSize() + dStep;
            if (d > 0) t->SetCaretFontSize(d, 0);
        },
        [&](CCptDrawGroup* g) { return g->SetFontSizeAdd(dStep); });
}

int CCptDrawGroup::SetFontWidthPer(double dPercent)
{
    return ForSelectedTexts([&](CCptDrawText* t) { t->SetCaretFontData(3, &dPercent, 0); },
                            [&](CCptDrawGroup* g) { return g->SetFontWidthPer(dPercent); });
}

int CCptDrawGroup::SetFontHeightPer(double dPercent)
{
    return ForSelectedTexts([&](CCptDrawText* t) { t->SetCaretFontData(4, &dPercent, 0); },
                            [&](CCptDrawGroup* g) { return g->SetFontHeightPer(dPercent); });
}

int CCptDrawGroup::SetFontBold(int bBold)
{
    return ForSelectedTexts([&](CCptDrawText* t) { t->SetCaretFontData(5, &bBold, 0); },
                            [&](CCptDrawGroup* g) { return g->SetFontBold(bBold); });
}

int CCptDrawGroup::SetFontItalic(int bItalic)
{
    return ForSelectedTexts([&](CCptDrawText* t) { t->SetCaretFontData(6, &bItalic, 0); },
                            [&](CCptDrawGroup* g) { return g->SetFontItalic(bItalic); });
}

int CCptDrawGroup::SetTextDir(LONG nDir, LONG nHJustified)
{
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            t->SetDir(nDir);
            t->SetHJustified(nHJustified);
        },
        [&](CCptDrawGroup* g) { return g->SetTextDir(nDir, nHJustified); });
}

int CCptDrawGroup::SetTextDir2(LONG nHJustifiedHorz, LONG nHJustifiedVert)
{
    return ForSelectedTexts(
        [&](CCptDrawText* t) {
            const bool bToHorz = t->GetDir() != 0;
            t->SetDir(bToHorz ? 0 : 1);
            t->SetHJustified(bToHorz ? nHJustifiedHorz : nHJustifiedVert);
        },
        [&](CCptDrawGroup* g) { return g->SetTextDir2(nHJustifiedHorz, nHJustifiedVert); });
}

bool CCptDrawGroup::ReanchorBase(LONG nOld, LONG nNew, LONG a, LONG b, LONG c, LONG d, double& x, double& y)
{
    auto mid = [](LONG from, LONG to) { return std::floor((to - from) / 2.0 + from); };
    if (nOld == 0 || nOld == 2) {
        if (nNew == 0) x = a, y = b;
        else if (nNew == 1) x = c, y = d;
        else if (nNew == 2) x = mid(a, c), y = mid(b, d);
        else return false;
        return true;
    }
    if (nOld == 1) {
        if (nNew == 0) x = c, y = d;
        else if (nNew == 2) x = mid(c, a), y = mid(d, b);
        else return false;
        return true;
    }
    return false;
}

int CCptDrawGroup::SetTextJustified(LONG nJustified)
{
    int nResult = 0;
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        if (CCptDrawText* t = AsText(p)) {
            if (t->GetJustified() == nJustified) continue;
            LONG a = t->GetFirstLineStartX(), b = t->GetFirstLineStartY();
            LONG c = t->GetFirstLineEndX(), d = t->GetFirstLineEndY();
            t->GetMaxLineSize(a, b, c, d);
            double x, y;
            if (ReanchorBase(t->GetJustified(), nJustified, a, b, c, d, x, y)) t->SetBasePos(x, y);
            t->SetJustified(nJustified);
            t->Create();
            nResult = 1;
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            if (g->SetTextJustified(nJustified) == 1) {
                g->Create();
                nResult = 1;
            }
        }
    }
    return nResult;
}

int CCptDrawGroup::SetActiveTextProperty(CCptDrawText* pSrc, _KWK_UPDATE_TEXT_PROPERTY* pUpdate)
{
    if (!HasActive()) return 0;
    ForSelectedTexts([&](CCptDrawText* t) { t->SetTextProperty(pSrc, pUpdate); },
                     [&](CCptDrawGroup* g) {
                         g->SetActiveTextProperty(pSrc, pUpdate);
                         return 1;
                     },
                     true);
    return 1;
}

int CCptDrawGroup::ReplaceTextW(const char16_t* pszSearch, const char16_t* pszReplace, int nStart, int* pCounter)
{
    if (m_nLock == 2) return 0;
    int bAny = 0;
    for (CCptDrawObject* p : m_aObjects) {
        if (CCptDrawText* t = AsText(p)) {
            if (t->ReplaceTextW(pszSearch, pszReplace, nStart, pCounter)) bAny = 1;
            // Each text that does not end a line counts as one, so that the
            // numbering runs on across objects as the controller's does.
            if (pCounter && !t->IsEndNewLine()) ++*pCounter;
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            if (g->ReplaceTextW(pszSearch, pszReplace, nStart, pCounter)) bAny = 1;
        }
    }
    if (!bAny) return 0;
    Create();
    return 1;
}

CString CCptDrawGroup::GetItemFirstString()
{
    for (CCptDrawObject* p : m_aObjects) {
        if (!p->GetVisible()) continue;
        CString s;
        if (CCptDrawText* t = AsText(p)) s = t->GetDispText();
        else if (CCptDrawGroup* g = AsGroup(p)) s = g->GetItemFirstString();
        if (!s.IsEmpty()) return s;
    }
    return CString();
}

CString CCptDrawGroup::GetItemSelectString()
{
    if (!HasActive()) return CString();
    for (size_t k = 0; k < m_aActiveObject.size(); ++k) {
        CCptDrawObject* p = GetActiveObject(int64_t(k));
        CString s;
        if (CCptDrawText* t = AsText(p)) s = t->GetDispText();
        else if (CCptDrawGroup* g = AsGroup(p)) s = g->GetItemSelectString();
        if (!s.IsEmpty()) return s;
    }
    return CString();
}

int CCptDrawGroup::TextSubPixel()
{
    int nResult = 0;
    for (CCptDrawObject* p : m_aObjects) {
        if (CCptDrawText* t = AsText(p)) {
            if (t->SwitchToSubPixel()) nResult = 1;
        } else if (CCptDrawGroup* g = AsGroup(p)) {
            if (g->TextSubPixel() == 1) {
                g->Create();
                nResult = 1;
            }
        }
    }
    return nResult;
}
