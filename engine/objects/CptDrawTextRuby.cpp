// The text object's ruby look-ups and additions, the multi-selection picked
// with the mouse, and name fit: a person's name laid out to a fixed width
// with spacings read from a setting file.

#include <algorithm>
#include <cstdio>

#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/ProfileIni.h"

namespace {

CString Trimmed(CString s) { return s.Trim(); }

// The setting files hold short values: 512 characters is the buffer the
// readers were always given.
double ReadSpace(const char16_t* pszSection, const char16_t* pszKey, const char16_t* pszFile)
{
    char16_t buf[512] = {};
    GetPrivateProfileString(pszSection, pszKey, u"-1.0", buf, 512, pszFile);
    return _wtof(buf);
}

} // namespace

// ---- rubies -------------------------------------------------------------------

CDrawRuby* CCptDrawText::SearchRuby(int nStart, int nEnd)
{
    for (CDrawRuby* r : m_aRuby)
        if (r->GetStart() == nStart && (nEnd == -1 || r->GetEnd() == nEnd)) return r;
    return nullptr;
}

CDrawInfo* CCptDrawText::SearchRubyInfo(CDrawRuby* pRuby)
{
    const auto it = std::find(m_aRuby.begin(), m_aRuby.end(), pRuby);
    if (it == m_aRuby.end()) return nullptr;
    const size_t i = size_t(it - m_aRuby.begin());
    return i < m_aRubyInfo.size() ? m_aRubyInfo[i] : nullptr;
}

int CCptDrawText::ClearRubyAll()
{
    m_DrawText.ClearRubyAll();
    if (Drafting()) m_DrawTextDraft.ClearRubyAll();
    LinkRuby();
    return 1;
}

int CCptDrawText::AddRuby(int nStart, int nEnd, const char16_t* psz)
{
    m_DrawText.AddRuby(nStart, nEnd, psz);
    if (Drafting()) m_DrawTextDraft.AddRuby(nStart, nEnd, psz);
    LinkRuby();
    return 1;
}

int CCptDrawText::AddRuby(CDrawRuby* pRuby, const char16_t* psz)
{
    if (pRuby == nullptr) return 0;
    m_aRuby.push_back(pRuby);
    m_aRubyInfo.push_back(new CDrawInfo(m_CaretDrawInfo));
    // The new ruby characters copy the caret character: dress it first.
    DressChar(&m_CaretDrawInfo, m_DrawText.GetCaretDrawChar(), 0);
    m_DrawText.AddRuby(pRuby, m_DrawText.GetCaretDrawChar(), psz);
    if (Drafting()) {
        m_DrawTextDraft.AddRuby(new CDrawRuby(*pRuby), m_DrawTextDraft.GetCaretDrawChar(), psz);
        UpdateDraftRuby(pRuby);
    }
    RefreshRuby(pRuby, 0);
    return 1;
}

// ---- multi-selection -------------------------------------------------------------

int CCptDrawText::SelectMulti(POINT pt)
{
    if (m_nEdit != 2) {
        m_aSelectText.clear();
        m_aSelectRuby.clear();
    }
    const auto bothEmpty = [this] { return m_aSelectText.empty() && m_aSelectRuby.empty(); };
    const auto hitChar = [&](int i) {
        const CRect rc = m_DrawText.GetCharRect(i);
        return rc.left <= pt.x && pt.x < rc.right && rc.top <= pt.y && pt.y < rc.bottom;
    };
    for (size_t k = 0; k < m_aSelectText.size(); ++k) {
        const int i = int(m_aSelectText[k]);
        if (i < 0 || i >= GetLength() || !hitChar(i)) continue;
        m_aSelectText.erase(m_aSelectText.begin() + std::ptrdiff_t(k));
        if (bothEmpty()) m_nEdit = 0;
        return 1;
    }
    if (!bothEmpty()) {
        bool bRemoved = false;
        for (size_t k = m_aSelectRuby.size(); k-- > 0;) {
            const UINT r = m_aSelectRuby[k];
            if (r < m_aRuby.size() && m_aRuby[r]->HitTest(pt)) {
                m_aSelectRuby.erase(m_aSelectRuby.begin() + std::ptrdiff_t(k));
                bRemoved = true;
            }
        }
        if (bRemoved) {
            if (bothEmpty()) m_nEdit = 0;
            return 1;
        }
    }
    bool bAdded = false;
    for (int i = 0; i < GetLength() && !bAdded; ++i)
        if (hitChar(i)) {
            m_aSelectText.push_back(UINT(i));
            bAdded = true;
        }
    for (size_t r = 0; r < m_aRuby.size() && !bAdded; ++r)
        if (m_aRuby[r]->HitTest(pt)) {
            m_aSelectRuby.push_back(UINT(r));
            bAdded = true;
        }
    if (!bAdded) return 0;
    m_nEdit = 2;
    SetMultiCaretInfo();
    return 1;
}

void CCptDrawText::GetSelectIndex(std::vector<UINT>& chars, std::vector<UINT>& rubies)
{
    const int n = GetLength();
    if (n == 0) return;
    if (m_nEdit == 0) {
        for (int i = 0; i < n; ++i) chars.push_back(UINT(i));
    } else if (m_nEdit == 1) {
        for (LONG i = m_nStartChar; i < GetEndChar2(); ++i) chars.push_back(UINT(i));
    } else if (m_nEdit == 2) {
        chars.insert(chars.end(), m_aSelectText.begin(), m_aSelectText.end());
        rubies.insert(rubies.end(), m_aSelectRuby.begin(), m_aSelectRuby.end());
    }
}

// ---- name fit ----------------------------------------------------------------------

CString CCptDrawText::NameFitSection(int nLast, int nFirst)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d_%d_%d", nLast + nFirst, std::max(nLast, nFirst), std::min(nLast, nFirst));
    return CString(buf);
}

int CCptDrawText::ChangeNameFitMode(const CString& strFile, const CString& strLast, const CString& strFirst)
{
    if (m_nNameFitMode == 0 && GetFittingMode() == 0) {
        SetFittingWidth(0);
        SetFittingHeight(0);
    }
    m_nEdit = 1;
    const CString sec = NameFitSection(strLast.GetLength(), strFirst.GetLength());
    const char16_t* f = strFile.GetString();
    m_nNameFitCount = int(GetPrivateProfileInt(u"Base", u"Count", 0, f));
    m_nNameFitJustified = int(GetPrivateProfileInt(u"Base", u"Justified", 2, f));
    m_dNameFitTipSpace = ReadSpace(sec.GetString(), u"Tip_Space", f);
    m_dNameFitWordSpace = ReadSpace(sec.GetString(), u"Word_Space", f);
    m_dNameFitLetterSpace = ReadSpace(sec.GetString(), u"Letter_Space", f);
    m_nNameFitMode = 1;
    m_strNameFitSettingPath = strFile;
    m_strNameFitLastName = strLast;
    m_strNameFitFirstName = strFirst;
    return 1;
}

void CCptDrawText::SplietTextName()
{
    CString s;
    const CString text = m_DrawText.GetText();
    for (int i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == u'\f' || c == 0x07) continue;
        s += c == 0x3000 ? u' ' : c;
    }
    s = Trimmed(s);
    const int nSpace = s.Find(u' ');
    if (nSpace < 0) {
        m_strNameFitLastName = CString();
        m_strNameFitFirstName = s;
        return;
    }
    m_strNameFitLastName = Trimmed(s.Left(nSpace));
    m_strNameFitFirstName = Trimmed(s.Mid(nSpace + 1));
}

void CCptDrawText::CreateEnabled()
{
    const int nKeep = m_nEnableCreate;
    m_nEnableCreate = 1;
    Create();
    m_nEnableCreate = nKeep;
}

void CCptDrawText::AddNameFitChars(const CString& strName)
{
    for (int i = 0; i < strName.GetLength(); ++i) {
        if (i > 0 && m_dNameFitLetterSpace > 0) {
            SetCaretFontWidthPer(double(long(m_dNameFitLetterSpace * 100)), 0);
            AddText(u"\u3000");
        }
        SetCaretFontWidthPer(100.0, 0);
        const char16_t one[2] = {strName[i], 0};
        AddText(one);
    }
}

void CCptDrawText::RefreshNameFit()
{
    if (m_nNameFitMode == 0) return;
    if (m_nNameFitCount == 0)
        ChangeNameFitMode(m_strNameFitSettingPath, m_strNameFitLastName, m_strNameFitFirstName);
    m_nNameFitMode = 0;
    m_nEdit = 1;
    const int c = std::clamp(m_nNameFitCount, 0, 10);
    const LONG j = m_nNameFitJustified;

    if (j != m_nJustified) {
        LONG sx, sy, ex, ey;
        if (GetFittingMode() != 0) {
            sx = m_nFirstLineStartX, sy = m_nFirstLineStartY, ex = m_nFirstLineEndX, ey = m_nFirstLineEndY;
        } else {
            GetMaxLineSize(sx, sy, ex, ey);
        }
        const double mx = RoundHalfAway(sx + (ex - sx) / 2.0), my = RoundHalfAway(sy + (ey - sy) / 2.0);
        const bool bFromRight = m_nJustified == 1;
        if (j == 0) SetBasePos(bFromRight ? ex : sx, bFromRight ? ey : sy);
        else if (j == 1) SetBasePos(bFromRight ? sx : ex, bFromRight ? sy : ey);
        else if (j == 2) SetBasePos(mx, my);
        SetJustified(j);
    }
    const bool bVertical = m_nDir != 0;
    LONG nExtent = bVertical ? GetFittingHeight() : GetFittingWidth();

    DeleteAll(0);
    const double dWidth = 100.0;
    const LONG nSpace = 0;
    SetCaretFontData(3, &dWidth, 0);
    SetCaretFontData(7, &nSpace, 0);
    SetJustified(0);
    for (int k = 0; k <= 7; ++k)
        if (k != 1) SetFitting(k, 0);
    AddText(CString(u"ああああああああああ").Left(c).GetString());
    CreateEnabled();

    if (nExtent != 0) {
        const LONG nRun = bVertical ? m_nFirstLineEndY - m_nFirstLineStartY : m_nFirstLineEndX - m_nFirstLineStartX;
        // An empty probe (no count in the setting file) has no run to scale
        // by: the size is left as it is.
        if (nRun != 0) {
            SelectAllText();
            SetCaretFontSize(double(nExtent) * GetCaretFontSize() / double(nRun), 0);
            CreateEnabled();
        }
    }
    int w = 0, h = 0, n = 0;
    m_DrawText.FittingDataEria(w, h, n);
    nExtent = bVertical ? h : w;

    DeleteAll(0);
    SetJustified(j);
    SetFittingMode(1);
    SetFittingWidth(bVertical ? GetFittingWidth() : nExtent);
    SetFittingHeight(bVertical ? nExtent : GetFittingHeight());
    SetFittingMaxCharWidth(100);
    SetFittingMinCharWidth(0);
    SetFittingMaxSpace(0);
    SetFittingMinSpace(0);

    const CString& last = m_strNameFitLastName;
    const CString& first = m_strNameFitFirstName;
    const int nTotal = last.GetLength() + first.GetLength();
    if (nTotal >= c || nTotal == 1) {
        AddText((last + first).GetString());
    } else {
        AddNameFitChars(last);
        if (!last.IsEmpty() && m_dNameFitWordSpace > 0) {
            SetCaretFontWidthPer(double(long(m_dNameFitWordSpace * 100)), 0);
            AddText(u"\u3000");
            SetCaretFontWidthPer(100.0, 0);
        }
        AddNameFitChars(first);
    }
    m_nEdit = 0;
    m_nNameFitMode = 1;
}

void CCptDrawText::ResetNameFit()
{
    if (m_nNameFitMode == 0) return;
    m_nNameFitMode = 0;
    m_aFitting[0] = m_aFitting[2] = m_aFitting[3] = 0;
    CString s;
    if (m_strNameFitFirstName.IsEmpty()) s = m_strNameFitLastName;
    else if (!m_strNameFitLastName.IsEmpty()) s = m_strNameFitLastName + u" " + m_strNameFitFirstName;
    else s = m_strNameFitFirstName;
    const LONG nEdit = m_nEdit;
    m_nEdit = 1;
    SelectAllText();
    AddText(s.GetString());
    m_nEdit = nEdit;
}
