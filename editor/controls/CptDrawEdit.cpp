/*
 * Formats values into edit fields, paints the dark frame that edit-like controls share, and
 * switches the field's colours with the focus. SetDouble, SetPrefixedText and SetInt write the
 * text and keep m_strPrefix in step with it. GetText strips that prefix again, which lets
 * AddDouble read the shown number, add to it and write it back. The free functions at the end
 * format text for plain edits and windows, where no prefix is remembered.
 */
#include "editor/controls/CptDrawEdit.h"

#include "editor/controls/CptDrawScrollBar.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/Gdi.h"

#include <QPainter>
#include <QPen>

#include <cstdarg>

namespace {

constexpr COLORREF s_crEditDark = RGB(60, 60, 60);
constexpr COLORREF s_crWhite = RGB(255, 255, 255);

// Selects everything and scrolls the caret into view (EM_SETSEL (0, -1),
// then EM_SCROLLCARET).
void SelectAll(CEdit& edit)
{
    edit.SetSel(0, -1);
    edit.ScrollCaret();
}

} // namespace

void CptDrawPaintNonClient(CKwNcWnd& wnd, CDC& dc, bool bFocus, bool bSystemFirst)
{
    if (bFocus && bSystemFirst)
        wnd.DefaultNcPaint(dc);
    const CRect w(0, 0, wnd.width(), wnd.height());
    const CRect c = wnd.GetClientInWindow();
    // Without the focus the whole area between window edge and client area is covered. The top and
    // bottom strips run the full width and the side strips fill the height between them, so the
    // client area stays untouched.
    if (!bFocus) {
        dc.FillSolidRect(CRect(w.left, w.top, w.right, c.top), s_crEditDark);
        dc.FillSolidRect(CRect(w.left, c.bottom, w.right, w.bottom), s_crEditDark);
        dc.FillSolidRect(CRect(w.left, c.top, c.left, c.bottom), s_crEditDark);
        dc.FillSolidRect(CRect(c.right, c.top, w.right, c.bottom), s_crEditDark);
    } else {
        // With the focus only the outermost ring of pixels is painted, which keeps whatever the
        // system frame drew further in.
        dc.FillSolidRect(w.left, w.top, w.Width(), 1, s_crEditDark);
        dc.FillSolidRect(w.left, w.bottom - 1, w.Width(), 1, s_crEditDark);
        dc.FillSolidRect(w.left, w.top, 1, w.Height(), s_crEditDark);
        dc.FillSolidRect(w.right - 1, w.top, 1, w.Height(), s_crEditDark);
    }
    CRect w1 = w;
    w1.DeflateRect(1, 1);
    // A window no more than 2 pixels wide or high has nothing left inside the ring to frame.
    if (w1.Width() > 0 && w1.Height() > 0) {
        dc.FillSolidRect(w1.left, w1.top, w1.Width(), 1, RGB(0, 0, 0));
        dc.FillSolidRect(w1.left, w1.bottom - 1, w1.Width(), 1, RGB(0, 0, 0));
        dc.FillSolidRect(w1.left, w1.top, 1, w1.Height(), RGB(0, 0, 0));
        dc.FillSolidRect(w1.right - 1, w1.top, 1, w1.Height(), RGB(0, 0, 0));
    }
    // A pen line from (W'.left, W'.bottom) to (W'.right, W'.bottom): the
    // window's last row without its end pixels (LineTo leaves the last).
    dc.FillSolidRect(w1.left, w1.bottom, w1.Width(), 1, RGB(120, 120, 120));
    if (bFocus)
        return;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    // Each bar fills the strip beside the client area but stays 2 pixels off the window edge,
    // clear of the dark ring and the black frame.
    if ((wnd.GetStyle() & WS_HSCROLL) && wnd.GetScrollInfo(SB_HORZ, &si))
        DrawSkinScrollBarH(&dc, CRect(w.left + 2, c.bottom, c.right, w.bottom - 2), si, TRUE);
    if ((wnd.GetStyle() & WS_VSCROLL) && wnd.GetScrollInfo(SB_VERT, &si))
        DrawSkinScrollBarV(&dc, CRect(c.right, c.top + 1, w.right - 2, c.bottom), si, TRUE);
}

CCptDrawEdit::CCptDrawEdit(QWidget* pParent, DWORD dwStyle) : CEdit(pParent, dwStyle) { ApplyColours(); }

CCptDrawEdit::~CCptDrawEdit() = default;

void CCptDrawEdit::SetDouble(double dValue, unsigned nDecimals, const CString& strSuffix, const char16_t* pszPrefix)
{
    CString strFormat, str;
    // The format string is itself formatted: the doubled percent sign becomes one, so 3 decimals
    // give "%0.3f".
    strFormat.Format(u"%%0.%df", static_cast<int>(nDecimals));
    str.Format(strFormat, dValue);
    // Zeros are trimmed only behind a point. With 2 decimals 1.50 becomes "1.5" and 2.00 becomes
    // "2", while 100 with no decimals must not shrink to "1".
    if (str.Find(u'.') >= 0) {
        str.TrimRight(u'0');
        str.TrimRight(u'.');
    }
    // A negated zero (a rotation of 0 shown turned) or a value that
    // rounds to nothing is shown as 0, without a sign.
    if (str == u"-0")
        str = u"0";
    // The suffix is added after the trimming and the zero test, so neither can touch its
    // characters.
    str += strSuffix;
    if (pszPrefix != nullptr && *pszPrefix != u'\0') {
        m_strPrefix = pszPrefix;
        str = m_strPrefix + str;
    } else {
        m_strPrefix.Empty();
    }
    // The property pages show every value again after each edit; the same
    // text set again, or selected whole again, would only repaint the field
    // and what lies under it.
    const bool bChanged = GetWindowText() != str;
    if (bChanged) SetWindowText(str);
    // The selection is read after the text was set. Whole means from 0 to the full length, prefix
    // and suffix included.
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    if (bChanged || nStart != 0 || nEnd != str.GetLength()) SelectAll(*this);
    DetachInputMethod();
}

void CCptDrawEdit::AddDouble(double dDelta, unsigned nDecimals)
{
    // GetText drops the prefix first, since the number is read from the start of the text. Reading
    // stops at the first character that is no part of a number, so a suffix is ignored, and it is
    // not written back: "12.5%" plus 1 becomes "13.5".
    const float fShown = static_cast<float>(_wtof(GetText()));
    SetDouble(static_cast<double>(fShown) + dDelta, nDecimals, CString(), nullptr);
}

// Depends on the prefix remembered at the time of the call: with "X=" remembered, "X=12" gives
// "12".
CString CCptDrawEdit::GetText() const
{
    CString str = GetWindowText();
    if (!m_strPrefix.IsEmpty())
        str.TrimLeft(m_strPrefix.GetString());
    return str;
}

// Unlike SetDouble, this does no selecting of its own and leaves the input method attached. Text
// that is already shown is not set again.
void CCptDrawEdit::SetPrefixedText(const CString& strText, const CString& strPrefix)
{
    if (!strPrefix.IsEmpty()) {
        m_strPrefix = strPrefix;
        CString str;
        str.Format(u"%s%s", m_strPrefix.GetString(), strText.GetString());
        if (GetWindowText() != str) SetWindowText(str);
    } else {
        m_strPrefix.Empty();
        if (GetWindowText() != strText) SetWindowText(strText);
    }
}

void CCptDrawEdit::SetPictureSource(const CString& strPath, const CString& strCashId)
{
    if (strCashId.IsEmpty()) {
        SetReadOnly(FALSE);
        SetWindowText(strPath);
        return;
    }
    SetReadOnly(TRUE);
    const CString strComment = CDrawInfo::GetCashCollection()->GetCashComment(strCashId);
    // A picture without a comment shows an empty field, not the label alone.
    SetWindowText(strComment.IsEmpty() ? CString() : CString(u"埋込 ") + strComment);
}

void CCptDrawEdit::SetInt(int nValue)
{
    CString str;
    str.Format(u"%d", nValue);
    m_strPrefix.Empty();
    SetWindowText(str);
    SelectAll(*this);
    DetachInputMethod();
}

COLORREF CCptDrawEdit::CtlColor(CDC* pDC, UINT)
{
    // White needs both the focus and an editable field; a read-only one stays dark even while
    // focused. The returned colour matches the text background, so the field is filled evenly.
    if (hasFocus() && !(GetStyle() & ES_READONLY)) {
        pDC->SetBkColor(s_crWhite);
        pDC->SetTextColor(RGB(0, 0, 0));
        return s_crWhite;
    }
    pDC->SetBkColor(s_crEditDark);
    pDC->SetTextColor(s_crWhite);
    return s_crEditDark;
}

void CCptDrawEdit::OnNcPaint(CDC& dc) { CptDrawPaintNonClient(*this, dc, hasFocus(), true); }

void CCptDrawEdit::OnSetFocus()
{
    CEdit::OnSetFocus();
    // CtlColor and OnNcPaint both look at hasFocus(), so gaining or losing the focus has to renew
    // the colours and the frame.
    ApplyColours();
    RedrawFrame();
}

void CCptDrawEdit::OnKillFocus()
{
    CEdit::OnKillFocus();
    ApplyColours();
    RedrawFrame();
}

void CCptDrawEdit::OnStyleChanged()
{
    CEdit::OnStyleChanged();
    RedrawFrame();
}

void CCptDrawEdit::OnLButtonDown(UINT, CPoint point)
{
    // The click that brings the focus does not reach the default handling, which would place the
    // caret and drop the selection made below. Later clicks work as usual.
    if (hasFocus()) {
        DefaultLButtonDown(point);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (m_nSelectAllOnClick)
        SelectAll(*this);
}

BOOL CCptDrawEdit::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_pListBox != nullptr && m_pListBox->GetCount() > 0) {
        // Turning down moves one entry on, turning up one back, held within the list. With 5
        // entries, 4 stays 4 at the lower end, and no selection (-1) becomes 0 either way.
        const int nNew = std::clamp(m_pListBox->GetCurSel() + (zDelta <= 0 ? 1 : -1), 0, m_pListBox->GetCount() - 1);
        m_pListBox->SetCurSel(nNew);
        // Selecting from code sends no notification of its own, so it is posted here for the owner
        // to follow.
        m_pListBox->PostNotify(LBN_SELCHANGE);
    }
    // The tree moves only from an item already selected; at either end there is no neighbour and
    // nothing is posted.
    if (m_pTree != nullptr && m_pTree->GetCount() > 0 && m_pTree->GetSelectedItem() != nullptr) {
        HTREEITEM hItem = zDelta <= 0 ? m_pTree->GetNextVisibleItem(m_pTree->GetSelectedItem())
                                      : m_pTree->GetPrevVisibleItem(m_pTree->GetSelectedItem());
        if (hItem != nullptr) {
            m_pTree->SelectItem(hItem);
            m_pTree->PostNotify(TVN_SELCHANGEDW & 0xFFFF);
        }
    }
    return FALSE;
}

void CCptDrawEdit::PreSubclassWindow()
{
    ModifyStyle(0, WS_BORDER);
    CEdit::PreSubclassWindow();
}

BOOL CCptDrawEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CEdit::PreCreateWindow(cs);
}

void SetSpinEditValue(CEdit* pEdit, int nValue, CSpinButtonCtrl* pSpin)
{
    // The spin button is moved even when there is no edit to show the value.
    if (pSpin != nullptr)
        pSpin->SetPos32(nValue);
    if (pEdit == nullptr)
        return;
    CString str;
    str.Format(u"%d%s", nValue, u"");
    pEdit->SetWindowText(str);
    SelectAll(*pEdit);
    pEdit->DetachInputMethod();
}

void SetEditTextFormat(CWnd* pWnd, const char16_t* pszFormat, ...)
{
    if (pWnd == nullptr || pszFormat == nullptr)
        return;
    CString str;
    va_list args;
    va_start(args, pszFormat);
    str.FormatV(pszFormat, args);
    va_end(args);
    pWnd->SetWindowText(str);
    if (auto* pEdit = dynamic_cast<CEdit*>(pWnd))
        pEdit->DetachInputMethod();
}

void SetEditHexColor(CEdit* pEdit, unsigned nValue)
{
    if (pEdit == nullptr)
        return;
    CString strFormat, str;
    // Gives "%06X", so 255 shows as "0000FF". The 6 is a least width: a value above FFFFFF would
    // show more digits.
    strFormat.Format(u"%%0%dX", 6);
    str.Format(strFormat, nValue);
    pEdit->SetWindowText(str);
    SelectAll(*pEdit);
    pEdit->DetachInputMethod();
}
