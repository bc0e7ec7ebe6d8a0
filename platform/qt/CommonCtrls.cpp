/*
 * Provides Win32-style edit, list box, combo box, tree, header and report list controls on top of
 * Qt widgets. The edit, list box, tree and report list share a frame window whose inner viewport
 * passes painting, the left button and the wheel to virtual hooks; the lists and the tree keep
 * their own items and draw rows downwards from m_nTop. Changes are drawn later through update(),
 * and selection changes are reported through Notify, whose handler may call back into the control.
 * The edit and the editable combo box let a Qt field do the typing, with bSyncing stopping field
 * and window text from setting each other in a loop.
 */
#include "platform/qt/CommonCtrls.h"

#include "platform/qt/Gdi.h"
#include "platform/qt/MouseFlags.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QPalette>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTextCursor>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
// QString holds UTF-16 already, so its units are taken over unchanged. The length is passed along
// instead of being found from a terminator.
CString FromQ(const QString& s) { return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size())); }
QColor ToQColor(COLORREF cr) { return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }

CPoint PointOf(const QMouseEvent* p)
{
    const QPoint q = p->position().toPoint();
    return CPoint(q.x(), q.y());
}

// Rows of a list when no owner sets a height: the font's line plus room.
int DefaultRowHeight(const QWidget* p) { return QFontMetrics(p->font()).height() + 2; }

// The item lists of the list box and the combo box: an insertion (at the
// end for an index outside) or a removal keeps the selection on its item.
template <class T>
int InsertKeepingSelection(std::vector<T>& items, int& nCurSel, int nIndex, T item)
{
    // Any index outside the list, -1 included, means the end; AddString relies on this by passing
    // -1.
    if (nIndex < 0 || nIndex > static_cast<int>(items.size()))
        nIndex = static_cast<int>(items.size());
    items.insert(items.begin() + nIndex, std::move(item));
    // An insertion at or before the selected item pushes it down by one: with item 2 selected,
    // inserting at 2 selects 3 and inserting at 3 leaves 2. With no selection (-1) the test fails,
    // as nIndex is at least 0 here.
    if (nCurSel >= nIndex)
        ++nCurSel;
    return nIndex;
}

template <class T>
bool EraseKeepingSelection(std::vector<T>& items, int& nCurSel, UINT nIndex)
{
    // The index is unsigned, so a caller's -1 arrives as a huge number and is refused by this one
    // test.
    if (nIndex >= items.size())
        return false;
    items.erase(items.begin() + nIndex);
    // Removing the selected item leaves nothing selected; removing one above it moves the
    // selection up. With 3 selected, erasing 1 gives 2 and erasing 5 changes nothing.
    if (nCurSel == static_cast<int>(nIndex))
        nCurSel = -1;
    else if (nCurSel > static_cast<int>(nIndex))
        --nCurSel;
    return true;
}

} // namespace

// ------------------------------------------------------------ CKwNcWnd

// The client area: paints and takes the mouse for its owner.
class CKwNcWnd::CViewport : public QWidget {
public:
    // Without mouse tracking Qt reports moves only while a button is held, and OnMouseMove would
    // miss the rest.
    explicit CViewport(CKwNcWnd* pOwner) : QWidget(pOwner), m_pOwner(pOwner) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The DC is opened on the viewport, not on the owner, so the hook draws in client
        // coordinates: (0, 0) is the corner inside the border.
        CPaintDC dc(this);
        dc.SelectFont(m_pOwner->font());
        m_pOwner->OnClientPaint(dc);
    }
    void mousePressEvent(QMouseEvent* p) override
    {
        if (p->button() == Qt::LeftButton)
            m_pOwner->OnLButtonDown(KwMouseFlags(p), PointOf(p));
    }
    void mouseReleaseEvent(QMouseEvent* p) override
    {
        if (p->button() == Qt::LeftButton)
            m_pOwner->OnLButtonUp(KwMouseFlags(p), PointOf(p));
    }
    void mouseDoubleClickEvent(QMouseEvent* p) override
    {
        if (p->button() == Qt::LeftButton)
            m_pOwner->OnLButtonDblClk(KwMouseFlags(p), PointOf(p));
    }
    void mouseMoveEvent(QMouseEvent* p) override { m_pOwner->OnMouseMove(KwMouseFlags(p), PointOf(p)); }
    void wheelEvent(QWheelEvent* p) override
    {
        // Qt gives the wheel angle as an int while the hook takes a short, so it is clamped before
        // the cast; a larger value would otherwise wrap and could change its sign. A turn the hook
        // declines is ignored, so that Qt offers it to the parent widget.
        const QPoint q = p->position().toPoint();
        if (!m_pOwner->OnMouseWheel(0, static_cast<short>(std::clamp(p->angleDelta().y(), -32768, 32767)),
                                    CPoint(q.x(), q.y())))
            p->ignore();
    }

private:
    // Not owned: the viewport is a Qt child of this window and is deleted with it, so the pointer
    // holds for the viewport's life.
    CKwNcWnd* m_pOwner;
};

CKwNcWnd::CKwNcWnd(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle), m_pViewport(new CViewport(this))
{
    setFocusProxy(nullptr);
}

CKwNcWnd::~CKwNcWnd() = default;

// Works out the client area in window coordinates by taking off the border on each side and the
// room of the scroll bars at the right and bottom. A 100 by 50 window with WS_BORDER alone gives
// (1, 1, 99, 49); with WS_EX_CLIENTEDGE as well the border is 3 wide and the result is (3, 3, 97,
// 47).
CRect CKwNcWnd::GetClientInWindow() const
{
    int nBorder = 0;
    if (GetStyle() & WS_BORDER)
        nBorder += 1;
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        nBorder += 2;
    CRect rc(nBorder, nBorder, width() - nBorder, height() - nBorder);
    if (GetStyle() & WS_VSCROLL)
        rc.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (GetStyle() & WS_HSCROLL)
        rc.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // In a window smaller than its border and bars the edges would cross. They are brought
    // together, so width and height never go below zero and callers can divide the height or set a
    // geometry from it.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    return rc;
}

BOOL CKwNcWnd::GetScrollInfo(int, SCROLLINFO*) const { return FALSE; }

// The viewport's paint is only queued, while repaint() draws the frame before this returns.
void CKwNcWnd::RedrawFrame()
{
    update();
    m_pViewport->update();
    repaint();
}

// Fills the four strips around the client area, which include the places of the scroll bars, and
// then lays a one-pixel outline over them. The outline must come last, as the strips reach to the
// window's edge.
void CKwNcWnd::DefaultNcPaint(CDC& dc)
{
    const CRect c = GetClientInWindow();
    const CRect w(0, 0, width(), height());
    dc.FillSolidRect(CRect(w.left, w.top, w.right, c.top), RGB(240, 240, 240));
    dc.FillSolidRect(CRect(w.left, c.bottom, w.right, w.bottom), RGB(240, 240, 240));
    dc.FillSolidRect(CRect(w.left, c.top, c.left, c.bottom), RGB(240, 240, 240));
    dc.FillSolidRect(CRect(c.right, c.top, w.right, c.bottom), RGB(240, 240, 240));
    if (GetStyle() & WS_BORDER || GetExStyle() & WS_EX_CLIENTEDGE) {
        dc.FillSolidRect(CRect(0, 0, w.right, 1), RGB(130, 135, 144));
        dc.FillSolidRect(CRect(0, w.bottom - 1, w.right, w.bottom), RGB(130, 135, 144));
        dc.FillSolidRect(CRect(0, 0, 1, w.bottom), RGB(130, 135, 144));
        dc.FillSolidRect(CRect(w.right - 1, 0, w.right, w.bottom), RGB(130, 135, 144));
    }
}

void CKwNcWnd::OnNcPaint(CDC& dc) { DefaultNcPaint(dc); }

void CKwNcWnd::OnClientPaint(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, dc.GetWidth(), dc.GetHeight()), RGB(255, 255, 255));
}

// Paints the frame only. The client area belongs to the viewport, which gets a paint event of its
// own.
void CKwNcWnd::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    OnNcPaint(dc);
}

// Border and scroll bar bits change the size of the client area, so the viewport is laid out again
// before the repaint.
void CKwNcWnd::OnStyleChanged()
{
    LayoutClient();
    update();
}

void CKwNcWnd::resizeEvent(QResizeEvent*) { LayoutClient(); }

void CKwNcWnd::LayoutClient()
{
    const CRect c = GetClientInWindow();
    m_pViewport->setGeometry(c.left, c.top, c.Width(), c.Height());
}

// ------------------------------------------------------------ CEdit

namespace {

// The field's style with the edit's own password character in place of
// the style's.
class CPasswordStyle : public QProxyStyle {
public:
    // Zero means no character of its own: the hint then falls through to the proxied style.
    char16_t m_ch = 0;
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter && m_ch != 0) return m_ch;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

}  // namespace

// The edit's constructor sets exactly one of pLine and pText, by ES_MULTILINE, and the destructor
// clears both. Methods branch on pLine or pText and take the other one as given.
struct CEdit::CImpl {
    // Created at the first non-zero password character and then kept for the life of the field.
    CPasswordStyle* pPasswordStyle = nullptr;
    QLineEdit* pLine = nullptr;
    QPlainTextEdit* pText = nullptr;
    // Set while text is copied between the field and the window text, in either direction. The
    // side being written to sees it and does not copy back.
    bool bSyncing = false;
    // Answer from the press hook to the event filter: true when the hook called DefaultLButtonDown
    // and the field should handle the press.
    bool bDefaultPress = false;
    // Text and background colours as CtlColor last gave them to ApplyColours.
    COLORREF crText = 0;
    COLORREF crBack = RGB(255, 255, 255);
};

// Brings the field's focus, presses and wheel turns to the edit's hooks.
class CEdit::CFilter : public QObject {
public:
    explicit CFilter(CEdit* pEdit) : QObject(pEdit), m_pEdit(pEdit) {}

protected:
    // Runs before the field sees an event, so the focus hooks are called ahead of the field's own
    // handling. Returning true keeps the event from the field, which happens for a press the hook
    // did not pass on and for a wheel turn it used.
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        if (m_pEdit->GetField() == nullptr)
            return false;
        switch (pEvent->type()) {
        case QEvent::FocusIn:
            m_pEdit->OnSetFocus();
            break;
        case QEvent::FocusOut:
            m_pEdit->OnKillFocus();
            break;
        case QEvent::MouseButtonPress: {
            auto* p = static_cast<QMouseEvent*>(pEvent);
            if (p->button() != Qt::LeftButton)
                break;
            // Press positions are relative to the widget that received them, the line edit or the
            // text edit's inner viewport. The hook expects client coordinates, so they are mapped
            // to this control's viewport.
            const QPoint q = static_cast<QWidget*>(pObj)->mapTo(m_pEdit->GetViewport(), p->position().toPoint());
            // Cleared before each press, so that an answer left from an earlier press or from a
            // call outside a press can't let this one through.
            m_pEdit->m_pImpl->bDefaultPress = false;
            m_pEdit->OnLButtonDown(KwMouseFlags(p), CPoint(q.x(), q.y()));
            if (!m_pEdit->m_pImpl->bDefaultPress)
                return true;
            // The default press takes the focus first, then places the caret.
            if (!m_pEdit->GetField()->hasFocus())
                m_pEdit->GetField()->setFocus(Qt::MouseFocusReason);
            return false;
        }
        case QEvent::Wheel: {
            auto* p = static_cast<QWheelEvent*>(pEvent);
            const QPoint q = p->position().toPoint();
            if (m_pEdit->OnMouseWheel(0, static_cast<short>(std::clamp(p->angleDelta().y(), -32768, 32767)),
                                      CPoint(q.x(), q.y())))
                return true;
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(pObj, pEvent);
    }

private:
    CEdit* m_pEdit;
};

CEdit::CEdit(QWidget* pParent, DWORD dwStyle) : CKwNcWnd(pParent, dwStyle), m_pImpl(std::make_unique<CImpl>())
{
    QWidget* pField = nullptr;
    if (dwStyle & ES_MULTILINE) {
        m_pImpl->pText = new QPlainTextEdit(GetViewport());
        m_pImpl->pText->setFrameShape(QFrame::NoFrame);
        // The bars are hidden, but Qt still keeps their range and position, which GetScrollInfo
        // reads to describe the text's scrolling.
        m_pImpl->pText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pImpl->pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pImpl->pText->setReadOnly((dwStyle & ES_READONLY) != 0);
        // Typing copies the field's text to the window text. With bSyncing raised, OnSetText does
        // not write the same text back into the field, which would reset the caret while the user
        // types.
        QObject::connect(m_pImpl->pText, &QPlainTextEdit::textChanged, this, [this] {
            if (m_pImpl->bSyncing)
                return;
            m_pImpl->bSyncing = true;
            SetWindowText(FromQ(m_pImpl->pText->toPlainText()));
            m_pImpl->bSyncing = false;
            // Longer or shorter text changes the scroll range, so the frame is painted again as
            // well.
            update();
        });
        pField = m_pImpl->pText;
        // A text edit receives presses and wheel turns on its inner viewport but focus changes on
        // itself, so it gets two filters: this one and the one installed below for either kind of
        // field.
        m_pImpl->pText->viewport()->installEventFilter(new CFilter(this));
    } else {
        m_pImpl->pLine = new QLineEdit(GetViewport());
        m_pImpl->pLine->setFrame(false);
        m_pImpl->pLine->setReadOnly((dwStyle & ES_READONLY) != 0);
        QObject::connect(m_pImpl->pLine, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_pImpl->bSyncing)
                return;
            m_pImpl->bSyncing = true;
            SetWindowText(FromQ(text));
            m_pImpl->bSyncing = false;
        });
        pField = m_pImpl->pLine;
    }
    pField->installEventFilter(new CFilter(this));
    // A press reaches the edit's hooks before the focus moves, as the
    // window system's button-down does (a first click selects everything):
    // the window takes no focus on a click of its own; the hooks give it.
    pField->setFocusPolicy(Qt::TabFocus);
    // Giving the control the focus gives it to the field, so callers need not know which widget
    // lies inside.
    setFocusProxy(pField);
    setFocusPolicy(Qt::TabFocus);
}

CEdit::~CEdit()
{
    // The field leaves first: losing the focus on the way out must not
    // reach hooks of a half-destroyed edit.
    QWidget* pField = GetField();
    // With both pointers null GetField returns null, and the event filter lets all further events
    // pass without calling a hook. The field must be fetched before this and deleted after it.
    m_pImpl->pLine = nullptr;
    m_pImpl->pText = nullptr;
    delete pField;
}

// Only the single-line field has a limit; a multiline edit ignores the call. Zero, or anything
// above 32767, sets 32767.
void CEdit::SetLimitText(UINT nMax)
{
    if (m_pImpl->pLine != nullptr) m_pImpl->pLine->setMaxLength(nMax == 0 || nMax > 32767 ? 32767 : static_cast<int>(nMax));
}

QWidget* CEdit::GetField() const
{
    return m_pImpl->pLine ? static_cast<QWidget*>(m_pImpl->pLine) : static_cast<QWidget*>(m_pImpl->pText);
}

// A negative start clears the selection and a negative end means the end of the text. For "hello",
// (0, -1) selects all five characters, (2, 99) selects from 2 to 5, and (-1, 3) selects nothing.
void CEdit::SetSel(int nStart, int nEnd, BOOL bNoScroll)
{
    const int nLength = GetWindowText().GetLength();
    if (nStart < 0) {
        nStart = nEnd = -1;
    } else if (nEnd < 0) {
        nEnd = nLength;
    }
    if (m_pImpl->pLine) {
        if (nStart < 0) {
            m_pImpl->pLine->deselect();
            return;
        }
        nStart = std::min(nStart, nLength);
        nEnd = std::min(nEnd, nLength);
        // The line edit takes a start and a length, not two positions. An end before the start
        // gives a negative length, which selects backwards: (4, 2) becomes start 4, length -2,
        // with the caret at 2.
        m_pImpl->pLine->setSelection(nStart, nEnd - nStart);
    } else {
        QTextCursor cursor = m_pImpl->pText->textCursor();
        if (nStart < 0) {
            cursor.clearSelection();
        } else {
            // The first setPosition moves anchor and caret together, the second moves the caret
            // alone; the stretch between them is the selection.
            cursor.setPosition(std::min(nStart, nLength));
            cursor.setPosition(std::min(nEnd, nLength), QTextCursor::KeepAnchor);
        }
        m_pImpl->pText->setTextCursor(cursor);
        if (!bNoScroll)
            m_pImpl->pText->ensureCursorVisible();
    }
}

// Without a selection both values are the caret position, so a caller can use this to find the
// caret. The start is never after the end, whichever way the selection was made.
void CEdit::GetSel(int& nStart, int& nEnd) const
{
    if (m_pImpl->pLine) {
        if (m_pImpl->pLine->hasSelectedText()) {
            nStart = m_pImpl->pLine->selectionStart();
            nEnd = m_pImpl->pLine->selectionEnd();
        } else {
            nStart = nEnd = m_pImpl->pLine->cursorPosition();
        }
        return;
    }
    const QTextCursor cursor = m_pImpl->pText->textCursor();
    nStart = cursor.selectionStart();
    nEnd = cursor.selectionEnd();
}

void CEdit::ScrollCaret()
{
    if (m_pImpl->pText)
        m_pImpl->pText->ensureCursorVisible();
    else
        m_pImpl->pLine->update();
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    // Only the style bit is changed here. OnStyleChanged reads it back and sets the field, so a
    // direct change of ES_READONLY has the same effect as this call.
    ModifyStyle(bReadOnly ? 0 : ES_READONLY, bReadOnly ? ES_READONLY : 0);
    return TRUE;
}

// A non-zero character turns the line into a password field that shows it, zero turns it back to
// plain text. A multiline edit has no such mode and ignores the call.
void CEdit::SetPasswordChar(char16_t ch)
{
    if (m_pImpl->pLine == nullptr)
        return;
    if (ch != 0 && m_pImpl->pPasswordStyle == nullptr) {
        m_pImpl->pPasswordStyle = new CPasswordStyle;
        // setStyle does not take ownership of a style, so the line edit is made its parent and
        // deletes it.
        m_pImpl->pPasswordStyle->setParent(m_pImpl->pLine);
        m_pImpl->pLine->setStyle(m_pImpl->pPasswordStyle);
        ApplyColours();
    }
    // Set on the existing style before the echo mode changes, so the field never shows the style's
    // default character in between.
    if (m_pImpl->pPasswordStyle)
        m_pImpl->pPasswordStyle->m_ch = ch;
    m_pImpl->pLine->setEchoMode(ch != 0 ? QLineEdit::Password : QLineEdit::Normal);
    m_pImpl->pLine->update();
}

// Returns zero unless the field is hiding its text at this moment; the style may still be there
// from earlier use.
char16_t CEdit::GetPasswordChar() const
{
    if (m_pImpl->pLine == nullptr || m_pImpl->pLine->echoMode() != QLineEdit::Password || !m_pImpl->pPasswordStyle)
        return 0;
    return m_pImpl->pPasswordStyle->m_ch;
}

void CEdit::DetachInputMethod() { GetField()->setAttribute(Qt::WA_InputMethodEnabled, false); }

bool CEdit::IsInputMethodAttached() const { return GetField()->testAttribute(Qt::WA_InputMethodEnabled); }

// Reports the text's scroll state in Win32 terms. A single-line edit has no bar and answers TRUE
// with everything at zero; for a multiline one, any bar other than SB_VERT is read as the
// horizontal one.
BOOL CEdit::GetScrollInfo(int nBar, SCROLLINFO* pInfo) const
{
    if (pInfo == nullptr)
        return FALSE;
    const QScrollBar* pBar = nullptr;
    if (m_pImpl->pText)
        pBar = nBar == SB_VERT ? m_pImpl->pText->verticalScrollBar() : m_pImpl->pText->horizontalScrollBar();
    *pInfo = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (pBar != nullptr) {
        pInfo->nMin = pBar->minimum();
        pInfo->nPage = static_cast<UINT>(std::max(0, pBar->pageStep()));
        // Qt's maximum is the last position, while nMax counts through the end of the last page. A
        // Qt range of 0 to 40 with a page of 10 gives nMax 49, and 49 - 10 + 1 leads back to 40 as
        // the last position.
        pInfo->nMax = pBar->maximum() + pBar->pageStep() - 1;
        pInfo->nPos = pBar->value();
    }
    return TRUE;
}

// The returned value is the background of the field and the text colour travels through the DC. An
// override changes the look of the edit by answering differently; ApplyColours asks it.
COLORREF CEdit::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    return RGB(255, 255, 255);
}

// Asks CtlColor for the colours on a throwaway one-pixel DC and carries them into the palettes of
// the field and the viewport. The answer is not asked for at each paint, so a change in it shows
// only after the next call of this method.
void CEdit::ApplyColours()
{
    CDC probe(1, 1);
    COLORREF crBrush = CtlColor(&probe, CTLCOLOR_EDIT);
    // A default brush means white paper. The text colour is still taken from the DC, even in this
    // case.
    if (crBrush == KW_DEFAULT_BRUSH)
        crBrush = RGB(255, 255, 255);
    m_pImpl->crText = probe.GetTextColor();
    m_pImpl->crBack = crBrush;
    QPalette pal = GetField()->palette();
    // Each colour group is set, or Qt would use other colours as soon as the window is inactive or
    // the field is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, ToQColor(crBrush));
        pal.setColor(g, QPalette::Window, ToQColor(crBrush));
        pal.setColor(g, QPalette::Text, ToQColor(m_pImpl->crText));
    }
    GetField()->setPalette(pal);
    GetField()->setAutoFillBackground(true);
    GetViewport()->setPalette(pal);
    GetViewport()->update();
}

// For a press hook that wants the field's normal behaviour. It only raises a flag, which the event
// filter reads once the hook has returned, so the focus and the caret move after the hook and not
// during this call.
void CEdit::DefaultLButtonDown(CPoint) { m_pImpl->bDefaultPress = true; }

// Brings a new window text into the field. When the text came from the field itself bSyncing is
// already set and the field is left as it is, keeping caret and selection.
void CEdit::OnSetText()
{
    if (!m_pImpl->bSyncing) {
        m_pImpl->bSyncing = true;
        if (m_pImpl->pLine)
            m_pImpl->pLine->setText(ToQ(GetWindowText()));
        else
            m_pImpl->pText->setPlainText(ToQ(GetWindowText()));
        m_pImpl->bSyncing = false;
    }
    update();
}

// Carries the read-only bit to the field, then lets the base lay out the window. Colours come
// last, since an override of CtlColor may answer differently for a read-only edit.
void CEdit::OnStyleChanged()
{
    const bool bReadOnly = (GetStyle() & ES_READONLY) != 0;
    if (m_pImpl->pLine)
        m_pImpl->pLine->setReadOnly(bReadOnly);
    else if (m_pImpl->pText)
        m_pImpl->pText->setReadOnly(bReadOnly);
    CKwNcWnd::OnStyleChanged();
    ApplyColours();
}

// The field fills the viewport. Its position is relative to the viewport, so it sits at (0, 0) and
// only the size comes from the client rectangle.
void CEdit::LayoutClient()
{
    CKwNcWnd::LayoutClient();
    if (QWidget* pField = GetField()) {
        const CRect c = GetClientInWindow();
        pField->setGeometry(0, 0, c.Width(), c.Height());
    }
}

// ------------------------------------------------------------ CListBox

CListBox::CListBox(QWidget* pParent, DWORD dwStyle) : CKwNcWnd(pParent, dwStyle)
{
    setFocusPolicy(Qt::StrongFocus);
}

CListBox::~CListBox() = default;

int CListBox::AddString(const char16_t* psz) { return InsertString(-1, psz); }

// Inserts before nIndex, or at the end for an index outside the list, and returns the place taken.
// A null string makes an item without text.
int CListBox::InsertString(int nIndex, const char16_t* psz)
{
    CItem item{psz ? std::make_unique<std::u16string>(psz) : nullptr, 0};
    // Without LBS_HASSTRINGS the item data starts as the address of the stored text. The text sits
    // on the heap behind a unique_ptr, so the address holds while items are inserted or removed
    // around it and ends with the item itself.
    if (!(GetStyle() & LBS_HASSTRINGS) && item.pText)
        item.dwData = reinterpret_cast<DWORD_PTR>(item.pText->c_str());
    nIndex = InsertKeepingSelection(m_items, m_nCurSel, nIndex, std::move(item));
    GetViewport()->update();
    return nIndex;
}

// On success returns the number of items left, not the index.
int CListBox::DeleteString(UINT nIndex)
{
    if (!EraseKeepingSelection(m_items, m_nCurSel, nIndex))
        return LB_ERR;
    GetViewport()->update();
    return GetCount();
}

void CListBox::ResetContent()
{
    m_items.clear();
    m_nCurSel = -1;
    m_nTop = 0;
    GetViewport()->update();
}

// Selects a row and scrolls just far enough to show it, without a Notify; only a click reports a
// change. An index outside the list clears the selection and returns LB_ERR, also when clearing
// was what the caller wanted with -1.
int CListBox::SetCurSel(int nSelect)
{
    if (nSelect < 0 || nSelect >= GetCount()) {
        m_nCurSel = -1;
        GetViewport()->update();
        return LB_ERR;
    }
    m_nCurSel = nSelect;
    // Counts whole rows only, and at least one. With a client height of 100 and rows of 16 that is
    // 6, so selecting item 7 from top 0 moves the top to 7 - 6 + 1 = 2 and item 7 becomes the last
    // full row.
    const int nRows = std::max(1, GetClientInWindow().Height() / std::max(1, GetItemHeight(0)));
    if (nSelect < m_nTop)
        m_nTop = nSelect;
    else if (nSelect >= m_nTop + nRows)
        m_nTop = nSelect - nRows + 1;
    GetViewport()->update();
    update();
    return nSelect;
}

int CListBox::GetText(int nIndex, CString& str) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    const CItem& item = m_items[static_cast<size_t>(nIndex)];
    str = item.pText ? CString(*item.pText) : CString();
    return str.GetLength();
}

DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return static_cast<DWORD_PTR>(LB_ERR);
    return m_items[static_cast<size_t>(nIndex)].dwData;
}

int CListBox::SetItemData(int nIndex, DWORD_PTR dwData)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    m_items[static_cast<size_t>(nIndex)].dwData = dwData;
    return 0;
}

// All rows have the same height, so the index is ignored. Until SetItemHeight sets one, it follows
// the font.
int CListBox::GetItemHeight(int) const { return m_nItemHeight > 0 ? m_nItemHeight : DefaultRowHeight(this); }

int CListBox::SetItemHeight(int, UINT cy)
{
    if (cy == 0 || cy > 255)
        return LB_ERR;
    m_nItemHeight = static_cast<int>(cy);
    GetViewport()->update();
    return 0;
}

int CListBox::SetTopIndex(int nIndex)
{
    if (nIndex < 0 || (nIndex >= GetCount() && GetCount() > 0))
        return LB_ERR;
    m_nTop = nIndex;
    GetViewport()->update();
    update();
    return 0;
}

// The rectangle is in client coordinates and shifted by both scroll positions, so a row above the
// top has a negative top edge. With top 2 and rows of 16, item 5 runs from 48 to 64.
int CListBox::GetItemRect(int nIndex, RECT* prc) const
{
    if (prc == nullptr || nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    const int h = GetItemHeight(nIndex);
    // With a horizontal bar a row is as wide as the extent, so that an item drawn through it can
    // show its far end when scrolled; it is never narrower than the client area.
    const int w = std::max(GetClientInWindow().Width(), (GetStyle() & WS_HSCROLL) ? m_nHorzExtent : 0);
    *prc = RECT{-m_nHorzPos, (nIndex - m_nTop) * h, w - m_nHorzPos, (nIndex - m_nTop + 1) * h};
    return 0;
}

void CListBox::SetHorizontalExtent(int cxExtent)
{
    m_nHorzExtent = std::max(0, cxExtent);
    // A smaller extent can leave the position past the new end, so it is pulled back at once.
    m_nHorzPos = std::min(m_nHorzPos, MaxHorzPos());
    GetViewport()->update();
    update();
}

// The furthest horizontal position: an extent of 300 in a client width of 200 gives 100. Zero
// means there is nothing to scroll, which wheelEvent uses to hand the turn to the base class.
int CListBox::MaxHorzPos() const
{
    if (!(GetStyle() & WS_HSCROLL))
        return 0;
    return std::max(0, m_nHorzExtent - GetClientInWindow().Width());
}

void CListBox::wheelEvent(QWheelEvent* p)
{
    // A sideways turn, or the wheel with Shift held, as the platform turns
    // it into WM_MOUSEHWHEEL for a list with a horizontal bar.
    const int nSideways = p->angleDelta().x() != 0 ? p->angleDelta().x()
                          : (p->modifiers() & Qt::ShiftModifier) ? p->angleDelta().y() : 0;
    if (nSideways == 0 || MaxHorzPos() == 0) {
        CKwNcWnd::wheelEvent(p);
        return;
    }
    // One turn moves three average characters: at 7 pixels each that is 21 pixels, towards the
    // left for a positive angle. The size of the angle does not matter, only its sign.
    const int nStep = std::max(1, fontMetrics().averageCharWidth()) * 3;
    const int nPos = std::clamp(m_nHorzPos + (nSideways > 0 ? -nStep : nStep), 0, MaxHorzPos());
    if (nPos != m_nHorzPos) {
        m_nHorzPos = nPos;
        GetViewport()->update();
        update();
    }
    p->accept();
}

// Rows are the unit of the vertical bar and pixels that of the horizontal one. Twenty items with
// six full rows give nMax 19 and nPage 6, so the last position is 19 - 6 + 1 = 14.
BOOL CListBox::GetScrollInfo(int nBar, SCROLLINFO* pInfo) const
{
    if (pInfo == nullptr)
        return FALSE;
    *pInfo = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (nBar == SB_VERT) {
        pInfo->nMax = std::max(0, GetCount() - 1);
        pInfo->nPage = static_cast<UINT>(std::max(1, GetClientInWindow().Height() / std::max(1, GetItemHeight(0))));
        pInfo->nPos = m_nTop;
    } else if (nBar == SB_HORZ) {
        pInfo->nMax = std::max(0, std::max(m_nHorzExtent, GetClientInWindow().Width()) - 1);
        pInfo->nPage = static_cast<UINT>(std::max(1, GetClientInWindow().Width()));
        pInfo->nPos = m_nHorzPos;
    }
    return TRUE;
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT p)
{
    const bool bSel = (p->itemState & ODS_SELECTED) != 0;
    p->hDC->FillSolidRect(p->rcItem, bSel ? RGB(0, 120, 215) : RGB(255, 255, 255));
    CString str;
    GetText(static_cast<int>(p->itemID), str);
    RECT rc = p->rcItem;
    rc.left += 2;
    p->hDC->SetBkMode(TRANSPARENT);
    p->hDC->SetTextColor(bSel ? RGB(255, 255, 255) : RGB(0, 0, 0));
    p->hDC->DrawText(str, &rc, DT_VCENTER | DT_SINGLELINE);
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT p) { p->itemHeight = static_cast<UINT>(DefaultRowHeight(this)); }

// The default brush tells OnClientPaint to use white with black text. An override that returns a
// colour must also set the text colour on the DC if it wants another one.
COLORREF CListBox::CtlColor(CDC*, UINT) { return KW_DEFAULT_BRUSH; }

// Fills the background, then draws from the top row until a row starts below the client area. A
// row that is partly visible at the bottom is still drawn.
void CListBox::OnClientPaint(CDC& dc)
{
    COLORREF crBrush = CtlColor(&dc, CTLCOLOR_LISTBOX);
    if (crBrush == KW_DEFAULT_BRUSH) {
        crBrush = RGB(255, 255, 255);
        dc.SetTextColor(RGB(0, 0, 0));
    }
    dc.FillSolidRect(CRect(0, 0, dc.GetWidth(), dc.GetHeight()), crBrush);
    const bool bOwnerDraw = (GetStyle() & LBS_OWNERDRAWFIXED) != 0;
    for (int i = m_nTop; i < GetCount(); ++i) {
        RECT rc;
        GetItemRect(i, &rc);
        if (rc.top >= dc.GetHeight())
            break;
        DRAWITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                           (i == m_nCurSel ? ODS_SELECTED : 0u) | (i == m_nCurSel && hasFocus() ? ODS_FOCUS : 0u),
                           this, &dc, rc, m_items[static_cast<size_t>(i)].dwData};
        // The qualified call goes to the built-in drawing even when a derived class overrides
        // DrawItem, so an override takes effect only with LBS_OWNERDRAWFIXED.
        if (bOwnerDraw)
            DrawItem(&dis);
        else
            CListBox::DrawItem(&dis);
    }
}

void CListBox::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    const int nIndex = m_nTop + point.y / std::max(1, GetItemHeight(0));
    // A click on the row already selected, or below the last row, changes nothing and sends
    // nothing. SetCurSel comes before the Notify, so the handler reads the new selection.
    if (nIndex >= 0 && nIndex < GetCount() && nIndex != m_nCurSel) {
        SetCurSel(nIndex);
        if (GetStyle() & LBS_NOTIFY)
            Notify(LBN_SELCHANGE);
    }
}

// Moves three rows a turn, up for a positive delta, and stops where the last page is full: 20
// items with 6 rows end at top 14. A list shorter than its window stays at 0.
BOOL CListBox::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int nRows = std::max(1, GetClientInWindow().Height() / std::max(1, GetItemHeight(0)));
    const int nTop = std::clamp(m_nTop + (zDelta > 0 ? -3 : 3), 0, std::max(0, GetCount() - nRows));
    SetTopIndex(nTop);
    return TRUE;
}

// ------------------------------------------------------------ CComboBox

// The drop-down list: a list box in a popup window under the combo box.
class CKwComboList : public CListBox {
public:
    // The list has no Qt parent, so it must be owned elsewhere; the combo box holds it in a
    // unique_ptr. Its colours come from the callback, which leads to the combo box's own CtlColor.
    explicit CKwComboList(CComboBox* pOwner, std::function<COLORREF(CDC*)> fnColor)
        : CListBox(nullptr, LBS_NOTIFY | WS_BORDER), m_pOwner(pOwner), m_fnColor(std::move(fnColor))
    {
        setWindowFlags(Qt::Popup);
    }
    // Called each time the list is hidden, whether by a choice, by the combo box or by Qt closing
    // the popup on a click outside, so one place reports the closing.
    std::function<void()> m_fnClosed;

protected:
    COLORREF CtlColor(CDC* pDC, UINT) override { return m_fnColor(pDC); }
    void hideEvent(QHideEvent* p) override
    {
        CListBox::hideEvent(p);
        if (m_fnClosed)
            m_fnClosed();
    }
    // A click on a row closes the list, also on the row already chosen,
    // which changes nothing and so sends no selection change.
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        // Remembers that the press began in this list. The release of the click that opened the
        // popup may also arrive here and must not close it again.
        m_bPressed = true;
        CListBox::OnLButtonDown(nFlags, point);
    }
    void OnLButtonUp(UINT nFlags, CPoint point) override
    {
        CListBox::OnLButtonUp(nFlags, point);
        RECT rc;
        GetClientRect(&rc);
        // True only for a press and release in the list with the release on an existing row; the
        // blank area under the last row does not count.
        const bool bOnRow = m_bPressed && point.x >= rc.left && point.x < rc.right && point.y >= rc.top &&
                            point.y < rc.bottom &&
                            GetTopIndex() + point.y / std::max(1, GetItemHeight(0)) < GetCount();
        m_bPressed = false;
        // A click that changed the selection has hidden the list already during the press, through
        // the combo box's handler. The visibility test keeps that case out, and the row that was
        // already chosen closes the list here.
        if (bOnRow && isVisible())
            hide();
    }

private:
    bool m_bPressed = false;
    CComboBox* m_pOwner;
    std::function<COLORREF(CDC*)> m_fnColor;
};

struct CComboBox::CImpl {
    // Exists only in the CBS_DROPDOWN style; a Qt child of the combo box.
    QLineEdit* pEdit = nullptr;
    // Made at the first drop-down and reused; null until then.
    std::unique_ptr<CKwComboList> pList;
    bool bSyncing = false;
};

CComboBox::CComboBox(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle), m_pImpl(std::make_unique<CImpl>())
{
    setFocusPolicy(Qt::StrongFocus);
    // Creates the edit field at once if the style asks for one. During construction the call stays
    // in this class, so a CtlColor override of a derived class is first asked at a later style
    // change.
    OnStyleChanged();
}

CComboBox::~CComboBox() = default;

int CComboBox::AddString(const CString& str) { return InsertString(-1, str); }

// Touches the items and the selected index only. The text shown stays as it is, and an open list
// gets the new item at the next drop-down.
int CComboBox::InsertString(int nIndex, const CString& str)
{
    return InsertKeepingSelection(m_items, m_nCurSel, nIndex, str);
}

int CComboBox::DeleteString(UINT nIndex)
{
    return EraseKeepingSelection(m_items, m_nCurSel, nIndex) ? GetCount() : CB_ERR;
}

void CComboBox::ResetContent()
{
    m_items.clear();
    m_nCurSel = -1;
    SetWindowText(CString());
}

// Shows the item's text in the box and sends no Notify; ShowDropDown's handler does that for a
// choice by the user. An index outside the items empties the box and returns CB_ERR.
int CComboBox::SetCurSel(int nSelect)
{
    if (nSelect < 0 || nSelect >= GetCount()) {
        m_nCurSel = -1;
        SetWindowText(CString());
        return CB_ERR;
    }
    // The same item again changes nothing shown: a repaint would only draw
    // the box and what lies under it as they are.
    if (nSelect == m_nCurSel && GetWindowText() == m_items[static_cast<size_t>(nSelect)]) return nSelect;
    m_nCurSel = nSelect;
    SetWindowText(m_items[static_cast<size_t>(nSelect)]);
    return nSelect;
}

int CComboBox::GetLBText(int nIndex, CString& str) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    str = m_items[static_cast<size_t>(nIndex)];
    return str.GetLength();
}

QLineEdit* CComboBox::GetEditField() const { return m_pImpl->pEdit; }

BOOL CComboBox::GetDroppedState() const { return m_pImpl->pList && m_pImpl->pList->isVisible() ? TRUE : FALSE; }

// Opens or closes the list. Opening fills it anew from the items, sizes it and places it on the
// screen; closing only hides it, and the list's hide handler sends the close-up notice.
void CComboBox::ShowDropDown(BOOL bShowIt)
{
    if (!bShowIt) {
        if (GetDroppedState())
            m_pImpl->pList->hide();
        return;
    }
    if (GetDroppedState() || (GetStyle() & 0x3) == CBS_SIMPLE)
        return;
    // Sent before the items are copied into the list, so a handler can fill or change the combo
    // box at the last moment and see the result in this very drop-down.
    OnDropDown();
    if (!m_pImpl->pList) {
        m_pImpl->pList = std::make_unique<CKwComboList>(this, [this](CDC* pDC) { return CtlColor(pDC, CTLCOLOR_LISTBOX); });
        m_pImpl->pList->m_fnClosed = [this] { OnCloseUp(); };
        // A click on another row sets the combo box first, then notifies, then hides the list: the
        // selection handler reads the new choice, and the close-up notice comes after it.
        m_pImpl->pList->SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode != LBN_SELCHANGE)
                return;
            SetCurSel(m_pImpl->pList->GetCurSel());
            Notify(CBN_SELCHANGE);
            m_pImpl->pList->hide();
        });
    }
    CKwComboList& list = *m_pImpl->pList;
    list.ResetContent();
    for (const CString& s : m_items)
        list.AddString(s);
    // Shows the present choice in the list. This does not run the handler above, because the
    // list's SetCurSel sends no notice.
    list.SetCurSel(m_nCurSel);
    const int nRows = std::clamp(GetCount(), 1, 30);
    // The font must be set before the row height is read, as the height is derived from it.
    list.setFont(font());
    const int nItemHeight = list.GetItemHeight(0);
    // The 2 extra pixels are the list's border, one above and one below. At most 30 rows are
    // shown, and an empty list still has the height of one.
    int cyList = nRows * nItemHeight + 2;
    // The dropped height counts the box itself, so the box is taken off. With 100 set, a box of 22
    // and ten rows of 16, the 162 wanted are cut to 78; one row and the border are left in any
    // case.
    if (m_nDroppedHeight > 0) cyList = std::min(cyList, std::max(m_nDroppedHeight - height(), nItemHeight + 2));
    // Below the box unless the screen ends first: then above it, where the
    // room is larger, so that every row can be clicked.
    QPoint ptList = mapToGlobal(QPoint(0, height()));
    if (const QScreen* pScreen = screen()) {
        const QRect rcScreen = pScreen->availableGeometry();
        // QRect's bottom is the last pixel inside, hence the 1 to get the room in pixels.
        const int cyBelow = rcScreen.bottom() + 1 - ptList.y();
        const int cyAbove = mapToGlobal(QPoint(0, 0)).y() - rcScreen.top();
        // A list of 162 with 100 below and 600 above opens upwards in full height. With 100 below
        // and 80 above it stays below and is cut to 100.
        if (cyList > cyBelow && cyAbove > cyBelow) {
            cyList = std::min(cyList, cyAbove);
            ptList = mapToGlobal(QPoint(0, -cyList));
        } else if (cyList > cyBelow) {
            cyList = std::max(cyBelow, nItemHeight + 2);
        }
    }
    list.setGeometry(QRect(ptList, QSize(width(), cyList)));
    list.show();
}

COLORREF CComboBox::CtlColor(CDC*, UINT) { return KW_DEFAULT_BRUSH; }

void CComboBox::OnDropDown() { Notify(CBN_DROPDOWN); }
void CComboBox::OnCloseUp() { Notify(CBN_CLOSEUP); }

// Draws the text only in the CBS_DROPDOWNLIST style; with CBS_DROPDOWN the edit field covers that
// place and shows it.
void CComboBox::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(255, 255, 255));
    // Keeps a square as wide as the box is high free at the right: in a box of 100 by 20 the text
    // runs from 4 to 80.
    RECT rcText{rc.left + 4, rc.top, rc.right - rc.bottom, rc.bottom};
    dc.SetBkMode(TRANSPARENT);
    if ((GetStyle() & 0x3) == CBS_DROPDOWNLIST)
        dc.DrawText(GetWindowText(), &rcText, DT_VCENTER | DT_SINGLELINE);
}

void CComboBox::OnLButtonDown(UINT, CPoint)
{
    setFocus(Qt::MouseFocusReason);
    ShowDropDown(!GetDroppedState());
}

void CComboBox::OnSetText()
{
    // Text typed into the field arrives with bSyncing set and is not written back, so the caret
    // stays where the user has it.
    if (m_pImpl->pEdit && !m_pImpl->bSyncing) {
        m_pImpl->bSyncing = true;
        m_pImpl->pEdit->setText(ToQ(GetWindowText()));
        m_pImpl->bSyncing = false;
    }
    update();
}

void CComboBox::OnStyleChanged()
{
    // The low two bits of the style are the kind of combo box, a number and not separate flags, so
    // they are compared as a whole.
    const bool bEdit = (GetStyle() & 0x3) == CBS_DROPDOWN;
    if (bEdit && !m_pImpl->pEdit) {
        m_pImpl->pEdit = new QLineEdit(this);
        m_pImpl->pEdit->setFrame(false);
        QObject::connect(m_pImpl->pEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_pImpl->bSyncing)
                return;
            m_pImpl->bSyncing = true;
            SetWindowText(FromQ(text));
            m_pImpl->bSyncing = false;
        });
        setFocusProxy(m_pImpl->pEdit);
    } else if (!bEdit && m_pImpl->pEdit) {
        // The focus proxy is taken away before the field it points to is deleted.
        setFocusProxy(nullptr);
        delete m_pImpl->pEdit;
        m_pImpl->pEdit = nullptr;
    }
    if (m_pImpl->pEdit) {
        // Colours are asked for on a one-pixel DC, as the Qt field paints itself and never calls
        // CtlColor. They are fetched again at each style change.
        CDC probe(1, 1);
        COLORREF crBrush = CtlColor(&probe, CTLCOLOR_EDIT);
        // With the default brush the text is black whatever the DC holds; only a brush of its own
        // brings its text colour along. CEdit differs here and always takes the DC's.
        const COLORREF crText = crBrush == KW_DEFAULT_BRUSH ? RGB(0, 0, 0) : probe.GetTextColor();
        if (crBrush == KW_DEFAULT_BRUSH)
            crBrush = RGB(255, 255, 255);
        QPalette pal = m_pImpl->pEdit->palette();
        pal.setColor(QPalette::Base, ToQColor(crBrush));
        pal.setColor(QPalette::Text, ToQColor(crText));
        m_pImpl->pEdit->setPalette(pal);
    }
    LayoutEdit();
}

void CComboBox::LayoutEdit()
{
    if (m_pImpl->pEdit) {
        // Leaves the square at the right free. A box of 100 by 20 gives c = 85, so the field is 81
        // wide and 14 high at (3, 3). The lower bound of zero covers boxes too small for a field.
        const int c = height() > 0 ? width() - height() + 5 : 0;
        m_pImpl->pEdit->setGeometry(3, 3, std::max(0, c - 4), std::max(0, height() - 6));
    }
}

void CComboBox::resizeEvent(QResizeEvent*) { LayoutEdit(); }

// ------------------------------------------------------------ CTreeCtrl

struct _TREEITEM {
    CString strText;
    int nImage = 0;
    int nSelectedImage = 0;
    DWORD_PTR dwData = 0;
    bool bExpanded = false;
    // Highlighted state of the item. SetItemState can set it on several items, while the control's
    // m_hSelected names the one caret item.
    bool bSelected = false;
    bool bChecked = false;
    // Not owning; null for an item at the top level. Drawing, hit testing and deleting walk up
    // this chain.
    _TREEITEM* pParent = nullptr;
    // Each item owns its children, so removing it frees the whole branch. The items lie on the
    // heap, which keeps an HTREEITEM valid when siblings are inserted, removed or sorted.
    std::vector<std::unique_ptr<_TREEITEM>> children;
};

namespace {

using TreeList = std::vector<std::unique_ptr<_TREEITEM>>;

int DepthOf(HTREEITEM h)
{
    int n = 0;
    for (HTREEITEM p = h->pParent; p != nullptr; p = p->pParent)
        ++n;
    return n;
}

// The list that holds the item and its place in it.
const TreeList* SiblingsOf(HTREEITEM h, const TreeList& roots, size_t& nIndex)
{
    // Reads the parent from the item itself, so h must point to a live item. A null result means
    // the item is not in the list its parent chain names.
    const TreeList& list = h->pParent ? h->pParent->children : roots;
    for (nIndex = 0; nIndex < list.size(); ++nIndex)
        if (list[nIndex].get() == h)
            return &list;
    return nullptr;
}

// Lists the items in the order they appear on screen, parents before children, and leaves out what
// lies under a collapsed item. An expanded item below a collapsed one is therefore not in it.
void CollectVisible(const TreeList& list, std::vector<HTREEITEM>& out)
{
    for (const auto& p : list) {
        out.push_back(p.get());
        if (p->bExpanded)
            CollectVisible(p->children, out);
    }
}

// Width in pixels of one level, of the button and of the check box column; painting and HitTest
// must use the same value to agree.
constexpr int s_nIndent = 16;

} // namespace

CTreeCtrl::CTreeCtrl(QWidget* pParent, DWORD dwStyle) : CKwNcWnd(pParent, dwStyle)
{
    setFocusPolicy(Qt::StrongFocus);
}

CTreeCtrl::~CTreeCtrl() = default;

// Adds an item under hParent, or at the top level for null or TVI_ROOT. It goes to the front for
// TVI_FIRST, behind hInsertAfter if that is a child of the same parent, and otherwise to the end.
// The parent is not expanded by this.
HTREEITEM CTreeCtrl::InsertItem(const CString& strText, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    auto p = std::make_unique<_TREEITEM>();
    p->strText = strText;
    p->nImage = nImage;
    p->nSelectedImage = nSelectedImage;
    TreeList* pList = &m_roots;
    if (hParent != nullptr && hParent != TVI_ROOT) {
        p->pParent = hParent;
        pList = &hParent->children;
    }
    size_t nAt = pList->size();
    if (hInsertAfter == TVI_FIRST) {
        nAt = 0;
    } else if (hInsertAfter != TVI_LAST && hInsertAfter != nullptr && hInsertAfter != TVI_ROOT) {
        for (size_t i = 0; i < pList->size(); ++i)
            if ((*pList)[i].get() == hInsertAfter)
                nAt = i + 1;
    }
    // The raw pointer is taken before the move into the list, after which p is empty.
    HTREEITEM h = p.get();
    pList->insert(pList->begin() + static_cast<std::ptrdiff_t>(nAt), std::move(p));
    GetViewport()->update();
    return h;
}

// The caret, the drop target and the top row are reset together with the items, since they would
// point to freed ones. No selection notice is sent.
BOOL CTreeCtrl::DeleteAllItems()
{
    m_roots.clear();
    m_hSelected = nullptr;
    m_hDropTarget = nullptr;
    m_nTop = 0;
    GetViewport()->update();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    UINT n = 0;
    // A lambda can't name itself, so the recursion goes through a std::function. All items are
    // counted, also those in collapsed branches.
    std::function<void(const TreeList&)> count = [&](const TreeList& list) {
        for (const auto& p : list) {
            ++n;
            count(p->children);
        }
    };
    count(m_roots);
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const { return m_roots.empty() ? nullptr : m_roots.front().get(); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const
{
    if (h == nullptr || h == TVI_ROOT)
        return GetRootItem();
    return h->children.empty() ? nullptr : h->children.front().get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const
{
    if (h == nullptr)
        return nullptr;
    size_t i = 0;
    const TreeList* pList = SiblingsOf(h, m_roots, i);
    return (pList && i + 1 < pList->size()) ? (*pList)[i + 1].get() : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const { return h ? h->pParent : nullptr; }

// Built anew at each call by walking the open branches. m_nTop is an index into this list, so
// anything that shortens the list has to bring m_nTop back into range.
std::vector<HTREEITEM> CTreeCtrl::VisibleItems() const
{
    std::vector<HTREEITEM> out;
    CollectVisible(m_roots, out);
    return out;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    const auto items = VisibleItems();
    return m_nTop < static_cast<int>(items.size()) ? items[static_cast<size_t>(m_nTop)] : nullptr;
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM h) const
{
    const auto items = VisibleItems();
    const auto it = std::find(items.begin(), items.end(), h);
    return (it != items.end() && it + 1 != items.end()) ? *(it + 1) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM h) const
{
    const auto items = VisibleItems();
    const auto it = std::find(items.begin(), items.end(), h);
    return (it != items.end() && it != items.begin()) ? *(it - 1) : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const { return h && !h->children.empty() ? TRUE : FALSE; }
CString CTreeCtrl::GetItemText(HTREEITEM h) const { return h ? h->strText : CString(); }

BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& nImage, int& nSelectedImage) const
{
    if (h == nullptr)
        return FALSE;
    nImage = h->nImage;
    nSelectedImage = h->nSelectedImage;
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const { return h ? h->dwData : 0; }

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR dwData)
{
    if (h == nullptr)
        return FALSE;
    h->dwData = dwData;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT nMask) const
{
    if (h == nullptr)
        return 0;
    // The check box travels as a state image number in the bits from 12 up: 1 is unchecked, 2 is
    // checked. A checked item thus gives 0x2000 and an unchecked one 0x1000; without
    // TVS_CHECKBOXES the bits stay zero.
    const UINT nBox = (GetStyle() & TVS_CHECKBOXES) ? (h->bChecked ? 2u : 1u) << 12 : 0u;
    return ((h->bSelected ? TVIS_SELECTED : 0u) | (h->bExpanded ? TVIS_EXPANDED : 0u) | nBox) & nMask;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM h) const
{
    return h != nullptr && (GetStyle() & TVS_CHECKBOXES) && h->bChecked ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM h, BOOL bCheck)
{
    if (h == nullptr || !(GetStyle() & TVS_CHECKBOXES))
        return FALSE;
    h->bChecked = bCheck != FALSE;
    GetViewport()->update();
    return TRUE;
}

// Changes only the bits named in nMask. Selecting an item this way highlights it but neither moves
// the caret item nor sends a notice; SelectItemBy does both.
BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT nState, UINT nMask)
{
    if (h == nullptr)
        return FALSE;
    if (nMask & TVIS_SELECTED)
        h->bSelected = (nState & TVIS_SELECTED) != 0;
    if (nMask & TVIS_EXPANDED)
        h->bExpanded = (nState & TVIS_EXPANDED) != 0;
    // Reads the state image number back: 0x2000 shifted by 12 is 2 and checks the item, any other
    // number unchecks it.
    if ((nMask & TVIS_STATEIMAGEMASK) && (GetStyle() & TVS_CHECKBOXES))
        h->bChecked = ((nState & TVIS_STATEIMAGEMASK) >> 12) == 2;
    GetViewport()->update();
    return TRUE;
}

// Opens or closes one item. An item without children can't be opened, and the selection stays
// where it is even when its branch closes. No notice is sent.
BOOL CTreeCtrl::Expand(HTREEITEM h, UINT nCode)
{
    if (h == nullptr || h == TVI_ROOT)
        return FALSE;
    // Only the low two bits carry the action; further flags in nCode are ignored.
    switch (nCode & 0x3) {
    case TVE_COLLAPSE: h->bExpanded = false; break;
    case TVE_EXPAND: h->bExpanded = !h->children.empty(); break;
    case TVE_TOGGLE: h->bExpanded = !h->bExpanded && !h->children.empty(); break;
    default: return FALSE;
    }
    // Closing a branch can leave the top row past the end: with top 8 and only 4 items still
    // visible, the top becomes 3.
    m_nTop = std::clamp(m_nTop, 0, std::max(0, static_cast<int>(VisibleItems().size()) - 1));
    GetViewport()->update();
    update();
    return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM h) { return SelectItemBy(h, TVC_UNKNOWN); }

namespace {

// Tells whether h is hTop or lies anywhere below it. A null h gives false, so callers can pass an
// unset selection.
bool Holds(HTREEITEM hTop, HTREEITEM h)
{
    for (; h != nullptr; h = h->pParent)
        if (h == hTop)
            return true;
    return false;
}

} // namespace

// Removes an item with its whole branch; TVI_ROOT clears the tree. A caret item inside the branch
// is dropped without a notice.
BOOL CTreeCtrl::DeleteItem(HTREEITEM h)
{
    if (h == nullptr)
        return FALSE;
    if (h == TVI_ROOT)
        return DeleteAllItems();
    size_t nIndex = 0;
    TreeList* pList = const_cast<TreeList*>(SiblingsOf(h, m_roots, nIndex));
    if (pList == nullptr)
        return FALSE;
    // These tests follow parent pointers, so they must run while the branch still exists; the
    // erase further down frees it.
    if (Holds(h, m_hSelected))
        m_hSelected = nullptr;
    if (Holds(h, m_hDropTarget))
        m_hDropTarget = nullptr;
    pList->erase(pList->begin() + static_cast<std::ptrdiff_t>(nIndex));
    m_nTop = std::clamp(m_nTop, 0, std::max(0, static_cast<int>(VisibleItems().size()) - 1));
    GetViewport()->update();
    return TRUE;
}

// Sorts one level by text, ignoring case; deeper levels keep their order. Items with equal text
// stay in the order they had, and handles stay valid because only the owning pointers move.
BOOL CTreeCtrl::SortChildren(HTREEITEM h)
{
    TreeList& list = h == nullptr || h == TVI_ROOT ? m_roots : h->children;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->strText.CompareNoCase(b->strText) < 0;
    });
    GetViewport()->update();
    return TRUE;
}

// Puts h in the top row, even if fewer rows than a page follow it. Fails for an item hidden in a
// collapsed branch.
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM h)
{
    const auto items = VisibleItems();
    const auto it = std::find(items.begin(), items.end(), h);
    if (it == items.end())
        return FALSE;
    m_nTop = static_cast<int>(it - items.begin());
    GetViewport()->update();
    return TRUE;
}

// Marks an item as the target of a drag, drawn like a selected one. The selection stays as it is;
// null takes the mark away.
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM h)
{
    if (h != m_hDropTarget) {
        m_hDropTarget = h;
        GetViewport()->update();
    }
    return TRUE;
}

// Moves the caret and selection to h, or away from all items for null, and sends the selection
// notice. The notice comes last, when the state is complete, so a handler can read it or select
// again.
BOOL CTreeCtrl::SelectItemBy(HTREEITEM h, UINT nAction)
{
    // Selecting the caret item again sends no notice and does not scroll.
    if (h == m_hSelected)
        return TRUE;
    if (m_hSelected)
        m_hSelected->bSelected = false;
    m_hSelected = h;
    if (h) {
        h->bSelected = true;
        // The caret item is shown: its parents open and it scrolls in.
        for (HTREEITEM p = h->pParent; p != nullptr; p = p->pParent)
            p->bExpanded = true;
        // Taken only after the parents are open; before that h could be missing from the list and
        // the row found would be past its end.
        const auto items = VisibleItems();
        const int nIndex = static_cast<int>(std::find(items.begin(), items.end(), h) - items.begin());
        const int nRows = std::max(1, GetClientInWindow().Height() / GetItemHeight());
        if (nIndex < m_nTop)
            m_nTop = nIndex;
        else if (nIndex >= m_nTop + nRows)
            m_nTop = nIndex - nRows + 1;
    }
    // Stored before the notice, so that it already names the cause, mouse or other, of the change
    // being reported.
    m_nLastAction = nAction;
    GetViewport()->update();
    update();
    Notify(TVN_SELCHANGEDW);
    return TRUE;
}

int CTreeCtrl::GetItemHeight() const { return DefaultRowHeight(this); }

// The rectangle spans the full client width and may lie above or below the window; only an item in
// a collapsed branch has none.
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, RECT* prc) const
{
    const auto items = VisibleItems();
    const auto it = std::find(items.begin(), items.end(), h);
    if (prc == nullptr || it == items.end())
        return FALSE;
    const int nRow = static_cast<int>(it - items.begin()) - m_nTop;
    *prc = RECT{0, nRow * GetItemHeight(), GetClientInWindow().Width(), (nRow + 1) * GetItemHeight()};
    return TRUE;
}

// Finds the item of the row under pt and which part of the row was hit. With top 2 and rows of 16,
// y = 50 is row 2 + 3 = 5. Outside the client area or under the last item the result is null with
// TVHT_NOWHERE.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    const auto items = VisibleItems();
    const int nRow = pt.y >= 0 ? m_nTop + pt.y / GetItemHeight() : -1;
    if (pt.x < 0 || pt.x >= GetClientInWindow().Width() || pt.y < 0 || nRow >= static_cast<int>(items.size())) {
        if (pFlags)
            *pFlags = TVHT_NOWHERE;
        return nullptr;
    }
    HTREEITEM h = items[static_cast<size_t>(nRow)];
    // The parts lie side by side in steps of 16. For an item of depth 1 with check boxes, x below
    // 16 is indent, 16 to 31 the button, 32 to 47 the box, and from 48 to the right edge all is
    // label.
    const int xButton = DepthOf(h) * s_nIndent;
    const int xBox = (GetStyle() & TVS_CHECKBOXES) ? s_nIndent : 0;
    if (pFlags)
        *pFlags = pt.x < xButton                        ? TVHT_ONITEMINDENT
                  : pt.x < xButton + s_nIndent          ? TVHT_ONITEMBUTTON
                  : pt.x < xButton + s_nIndent + xBox   ? TVHT_ONITEMSTATEICON
                                                        : TVHT_ONITEMLABEL;
    return h;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF cr)
{
    const COLORREF crOld = m_crBack;
    m_crBack = cr;
    GetViewport()->update();
    return crOld;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF cr)
{
    const COLORREF crOld = m_crText;
    m_crText = cr;
    GetViewport()->update();
    return crOld;
}

// Only the vertical bar has values, counted in visible rows; for another bar the structure is
// returned with zeros.
BOOL CTreeCtrl::GetScrollInfo(int nBar, SCROLLINFO* pInfo) const
{
    if (pInfo == nullptr)
        return FALSE;
    *pInfo = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    if (nBar == SB_VERT) {
        pInfo->nMax = std::max(0, static_cast<int>(VisibleItems().size()) - 1);
        pInfo->nPage = static_cast<UINT>(std::max(1, GetClientInWindow().Height() / GetItemHeight()));
        pInfo->nPos = m_nTop;
    }
    return TRUE;
}

LRESULT CTreeCtrl::OnCustomDraw(NMTVCUSTOMDRAW*) { return CDRF_DODEFAULT; }

// Draws from the top row down: button, check box, image and text, each moving the start of the
// next to the right. The steps have to match the columns in HitTest, or clicks land on the wrong
// part.
void CTreeCtrl::OnClientPaint(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, dc.GetWidth(), dc.GetHeight()), m_crBack);
    NMTVCUSTOMDRAW cd{CDDS_PREPAINT, &dc, RECT{0, 0, dc.GetWidth(), dc.GetHeight()}, nullptr, 0, 0, m_crBack};
    // The first call covers the whole control. Only if its answer has CDRF_NOTIFYITEMDRAW is the
    // hook called again for each item.
    const bool bItemHook = (OnCustomDraw(&cd) & CDRF_NOTIFYITEMDRAW) != 0;
    // The sum of the three parts against 384 stands for the brightness. RGB(30, 30, 30) adds up to
    // 90 and counts as dark, so the text is white unless SetTextColor has set a colour; -1 means
    // none is set.
    const bool bDark = GetRValue(m_crBack) + GetGValue(m_crBack) + GetBValue(m_crBack) < 3 * 128;
    const COLORREF crText =
        m_crText != static_cast<COLORREF>(-1) ? m_crText : bDark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const auto items = VisibleItems();
    const int h = GetItemHeight();
    dc.SetBkMode(TRANSPARENT);
    for (size_t i = static_cast<size_t>(m_nTop); i < items.size(); ++i) {
        const int y = (static_cast<int>(i) - m_nTop) * h;
        if (y >= dc.GetHeight())
            break;
        HTREEITEM p = items[i];
        const int x = DepthOf(p) * s_nIndent;
        if (!p->children.empty()) {
            dc.SetTextColor(crText);
            RECT rcButton{x, y, x + s_nIndent, y + h};
            dc.DrawText(p->bExpanded ? CString(u"-") : CString(u"+"), &rcButton, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        int xText = x + s_nIndent;
        if (GetStyle() & TVS_CHECKBOXES) {
            // The box leaves 4 pixels of its column or row: in rows of 20 it is 12 wide and starts
            // 4 below the row's top, which centres it.
            const int nBox = std::min(s_nIndent, h) - 4;
            const CRect rcBox(xText + 2, y + (h - nBox) / 2, xText + 2 + nBox, y + (h - nBox) / 2 + nBox);
            dc.FillSolidRect(rcBox, RGB(255, 255, 255));
            if (p->bChecked) {
                dc.SetTextColor(RGB(0, 0, 0));
                RECT rcMark = rcBox;
                dc.DrawText(CString(u"✓"), &rcMark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            xText += s_nIndent;
        }
        // An image number outside the list draws nothing and takes no room, so the text moves
        // left.
        if (m_pImageList && p->nImage >= 0 && p->nImage < static_cast<int>(m_pImageList->images.size())) {
            QPainter painter(dc.GetImage());
            painter.drawImage(xText, y + (h - m_pImageList->nHeight) / 2, m_pImageList->images[static_cast<size_t>(p->nImage)]);
            xText += m_pImageList->nWidth + 2;
        }
        RECT rc{xText, y, dc.GetWidth(), y + h};
        if (bItemHook) {
            const UINT nState =
                (p->bSelected || p == m_hDropTarget ? CDIS_SELECTED : 0u) | (p == m_hSelected ? CDIS_FOCUS : 0u);
            // The hook gets the item's state and may replace clrText and clrTextBk. The built-in
            // highlight is not drawn on this path, so an override has to colour selected items
            // itself.
            NMTVCUSTOMDRAW item{CDDS_ITEMPREPAINT, &dc, RECT{0, y, dc.GetWidth(), y + h}, p, nState, crText, m_crBack};
            OnCustomDraw(&item);
            RECT rcCalc = rc;
            dc.DrawText(p->strText, &rcCalc, DT_CALCRECT | DT_SINGLELINE);
            dc.FillSolidRect(CRect(xText, y, rcCalc.right + 2, y + h), item.clrTextBk);
            dc.SetTextColor(item.clrText);
        } else if (p->bSelected || p == m_hDropTarget) {
            RECT rcCalc = rc;
            dc.DrawText(p->strText, &rcCalc, DT_CALCRECT | DT_SINGLELINE);
            dc.FillSolidRect(CRect(xText, y, rcCalc.right + 2, y + h), RGB(50, 110, 180));
            dc.SetTextColor(RGB(255, 255, 255));
        } else {
            dc.SetTextColor(crText);
        }
        dc.DrawText(p->strText, &rc, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CTreeCtrl::OnLButtonDown(UINT, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    UINT nFlags = 0;
    HTREEITEM h = HitTest(point, &nFlags);
    if (h == nullptr)
        return;
    // Only the button column opens or closes a branch on a single click. On an item without
    // children a click there does nothing, as TVHT_ONITEM does not include the button.
    if (nFlags == TVHT_ONITEMBUTTON && !h->children.empty()) {
        Expand(h, TVE_TOGGLE);
        return;
    }
    if (nFlags == TVHT_ONITEMSTATEICON) {
        // The box changes without touching the selection, hence the return.
        SetCheck(h, !h->bChecked);
        return;
    }
    if (nFlags & TVHT_ONITEM)
        SelectItemBy(h, TVC_BYMOUSE);
}

void CTreeCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    UINT nFlags = 0;
    if (HTREEITEM h = HitTest(point, &nFlags); h && (nFlags & TVHT_ONITEM))
        Expand(h, TVE_TOGGLE);
}

// Three rows a turn, up for a positive delta. The top stops where the last page is full: 50
// visible items in 10 rows end at 40.
BOOL CTreeCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int nRows = std::max(1, GetClientInWindow().Height() / GetItemHeight());
    const int nCount = static_cast<int>(VisibleItems().size());
    m_nTop = std::clamp(m_nTop + (zDelta > 0 ? -3 : 3), 0, std::max(0, nCount - nRows));
    GetViewport()->update();
    update();
    return TRUE;
}

// ------------------------------------------------------------ CHeaderCtrl

CHeaderCtrl::CHeaderCtrl(QWidget* pParent, DWORD dwStyle) : CWnd(pParent, dwStyle) {}
CHeaderCtrl::~CHeaderCtrl() = default;

// Measured with the application's default font and not with the header's own, so it can be known
// without a header; CListCtrl places its rows by it.
int CHeaderCtrl::DefaultHeight() { return QFontMetrics(QFont()).height() + 6; }

// Inserts a column and returns its place; an index outside the columns appends. Parts not named in
// the mask get defaults: width 50, no text, left aligned.
int CHeaderCtrl::InsertItem(int nPos, const HDITEMW* p)
{
    if (p == nullptr)
        return -1;
    if (nPos < 0 || nPos > GetItemCount())
        nPos = GetItemCount();
    CItem item{(p->mask & HDI_WIDTH) ? p->cxy : 50, (p->mask & HDI_TEXT) && p->pszText ? CString(p->pszText) : CString(),
               (p->mask & HDI_FORMAT) ? p->fmt : HDF_LEFT | HDF_STRING};
    m_items.insert(m_items.begin() + nPos, item);
    update();
    return nPos;
}

// The mask in p is input here: it names the fields to fill, and the others keep the caller's
// values.
BOOL CHeaderCtrl::GetItem(int nPos, HDITEMW* p) const
{
    if (p == nullptr || nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    const CItem& item = m_items[static_cast<size_t>(nPos)];
    if (p->mask & HDI_WIDTH)
        p->cxy = item.cxy;
    if (p->mask & HDI_FORMAT)
        p->fmt = item.fmt;
    if ((p->mask & HDI_TEXT) && p->pszText && p->cchTextMax > 0) {
        // Leaves room for the terminator: a buffer of 4 gets "Nam" from "Name". With cchTextMax at
        // zero nothing is written.
        const int n = std::min(item.strText.GetLength(), p->cchTextMax - 1);
        std::copy_n(item.strText.GetString(), n, p->pszText);
        p->pszText[n] = u'\0';
    }
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, const HDITEMW* p)
{
    if (p == nullptr || nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    CItem& item = m_items[static_cast<size_t>(nPos)];
    if (p->mask & HDI_WIDTH)
        item.cxy = std::max(0, p->cxy);
    if (p->mask & HDI_FORMAT)
        item.fmt = p->fmt;
    if ((p->mask & HDI_TEXT) && p->pszText)
        item.strText = p->pszText;
    update();
    return TRUE;
}

// Columns lie edge to edge, so the left edge is the sum of the widths before it: widths 80 and 50
// put column 1 at 80 to 130.
BOOL CHeaderCtrl::GetItemRect(int nPos, RECT* prc) const
{
    if (prc == nullptr || nPos < 0 || nPos >= GetItemCount())
        return FALSE;
    int x = 0;
    for (int i = 0; i < nPos; ++i)
        x += m_items[static_cast<size_t>(i)].cxy;
    *prc = RECT{x, 0, x + m_items[static_cast<size_t>(nPos)].cxy, height()};
    return TRUE;
}

// Moves the columns out of another header, so that a replacement shows the same ones. The other
// header ends up empty.
void CHeaderCtrl::TakeItems(CHeaderCtrl& from)
{
    m_items = std::move(from.m_items);
    from.m_items.clear();
    update();
}

// Does nothing by default; a derived header draws its HDF_OWNERDRAW columns here.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
// Called at the end of a column drag, a place for a derived header to act on the final width.
LRESULT CHeaderCtrl::OnReleasedCapture() { return 0; }

void CHeaderCtrl::OnPaint()
{
    CPaintDC dc(this);
    dc.SelectFont(font());
    RECT rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i) {
        RECT ri;
        GetItemRect(i, &ri);
        const CItem& item = m_items[static_cast<size_t>(i)];
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{ODT_HEADER, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE, 0,
                               this, &dc, ri, 0};
            DrawItem(&dis);
            continue;
        }
        dc.FillSolidRect(ri.right - 1, ri.top, 1, ri.bottom - ri.top, RGB(229, 229, 229));
        RECT rt{ri.left + 4, ri.top, ri.right - 4, ri.bottom};
        const int just = item.fmt & HDF_JUSTIFYMASK;
        dc.SetTextColor(RGB(0, 0, 0));
        // The alignment in the column's format only places the heading; CListCtrl draws its cells
        // at the left whatever it says.
        dc.DrawText(item.strText, &rt,
                    (just == HDF_RIGHT ? DT_RIGHT : just == HDF_CENTER ? DT_CENTER : DT_LEFT) | DT_VCENTER |
                        DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

void CHeaderCtrl::OnLButtonDown(UINT, CPoint point)
{
    int x = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        x += m_items[static_cast<size_t>(i)].cxy;
        // A press within 3 pixels of a column's right edge starts a drag: for widths 80 and 50 the
        // edges are 80 and 130, so x = 132 takes column 1. Where two edges are that close the left
        // column wins.
        if (std::abs(point.x - x) <= 3) {
            m_nDragItem = i;
            m_nDragStartX = point.x;
            m_nDragStartWidth = m_items[static_cast<size_t>(i)].cxy;
            return;
        }
    }
}

void CHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragItem < 0 || !(nFlags & MK_LBUTTON))
        return;
    // Computed from the width and position at the start of the drag, so rounding or a clamp on the
    // way does not add up. From width 80, pressed at 81 and moved to 101, it is 100; far to the
    // left it stops at 0.
    m_items[static_cast<size_t>(m_nDragItem)].cxy = std::max(0, m_nDragStartWidth + point.x - m_nDragStartX);
    update();
    // Called on each move, so the owner can redraw its cells during the drag and not only at its
    // end.
    if (m_fnWidthChanged)
        m_fnWidthChanged();
}

void CHeaderCtrl::OnLButtonUp(UINT, CPoint)
{
    if (m_nDragItem < 0)
        return;
    // Reset before the hook runs, so the drag is over by then.
    m_nDragItem = -1;
    OnReleasedCapture();
}

// ------------------------------------------------------------ CListCtrl

CListCtrl::CListCtrl(QWidget* pParent, DWORD dwStyle)
    : CKwNcWnd(pParent, dwStyle), m_pOwnHeader(std::make_unique<CHeaderCtrl>())
{
    setFocusPolicy(Qt::StrongFocus);
    m_pHeader = m_pOwnHeader.get();
    // The header is now a child of the viewport but is still owned by m_pOwnHeader. That member is
    // destroyed before the base class deletes its child widgets, and a deleted widget leaves its
    // parent, so it is not deleted twice.
    m_pHeader->setParent(GetViewport());
    m_pHeader->SetWidthChanged([this] { GetViewport()->update(); });
    LayoutClient();
}

CListCtrl::~CListCtrl() = default;

// Zero when the header is switched off by style. Rows, hit tests and page counts all start from
// this value, so it must match what LayoutClient gives the header.
int CListCtrl::HeaderHeight() const
{
    return (m_pHeader == nullptr || (GetStyle() & LVS_NOCOLUMNHEADER)) ? 0 : CHeaderCtrl::DefaultHeight();
}

void CListCtrl::LayoutClient()
{
    CKwNcWnd::LayoutClient();
    if (m_pHeader != nullptr) {
        m_pHeader->setGeometry(0, 0, GetClientInWindow().Width(), HeaderHeight());
        m_pHeader->setVisible(HeaderHeight() > 0);
    }
}

// Puts another header in place of the present one and moves the columns over; null brings the
// built-in header back. The caller keeps ownership of a header it passes in.
void CListCtrl::SubclassHeader(CHeaderCtrl* pHeader)
{
    if (pHeader == nullptr)
        pHeader = m_pOwnHeader.get();
    if (pHeader == m_pHeader)
        return;
    pHeader->TakeItems(*m_pHeader);
    m_pHeader->hide();
    // A header from outside is released from the viewport, which would otherwise delete it
    // together with the control. The built-in one may stay as a hidden child.
    if (m_pHeader != m_pOwnHeader.get())
        m_pHeader->setParent(nullptr);
    m_pHeader = pHeader;
    m_pHeader->setParent(GetViewport());
    m_pHeader->setFont(font());
    m_pHeader->SetWidthChanged([this] { GetViewport()->update(); });
    LayoutClient();
}

int CListCtrl::InsertColumn(int nCol, const CString& strHeading, int nFormat, int nWidth)
{
    std::u16string text = strHeading.str();
    // A negative width becomes 80. Only the two alignment bits of nFormat are taken over. The
    // length field can stay 0, since inserting a column reads the text up to its terminator and
    // copies it.
    HDITEMW hdi{HDI_TEXT | HDI_FORMAT | HDI_WIDTH, nWidth < 0 ? 80 : nWidth, text.data(), 0, (nFormat & 0x3) | HDF_STRING};
    const int n = m_pHeader->InsertItem(nCol, &hdi);
    // Cells move along with their columns: a row "a", "b" becomes "a", "", "b" when a column comes
    // in at 1. Rows too short to reach the place need nothing, and at column 0 the first text
    // stays the item's own.
    for (CRow& row : m_rows)
        if (n > 0 && static_cast<size_t>(n) <= row.texts.size())
            row.texts.insert(row.texts.begin() + n, CString());
    GetViewport()->update();
    return n;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    HDITEMW hdi{HDI_WIDTH, 0, nullptr, 0, 0};
    return m_pHeader->GetItem(nCol, &hdi) ? hdi.cxy : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    HDITEMW hdi{HDI_WIDTH, cx, nullptr, 0, 0};
    GetViewport()->update();
    return m_pHeader->SetItem(nCol, &hdi);
}

int CListCtrl::InsertItem(int nItem, const CString& strText, int nImage)
{
    if (nItem < 0 || nItem > GetItemCount())
        nItem = GetItemCount();
    m_rows.insert(m_rows.begin() + nItem, CRow{{strText}, nImage, 0});
    GetViewport()->update();
    return nItem;
}

BOOL CListCtrl::DeleteAllItems()
{
    m_rows.clear();
    m_nTop = 0;
    GetViewport()->update();
    return TRUE;
}

// Cells are made on demand: setting column 3 of a row with one text adds empty ones in between. A
// column the header doesn't have is accepted and kept, but not drawn.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const CString& strText)
{
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0)
        return FALSE;
    auto& texts = m_rows[static_cast<size_t>(nItem)].texts;
    if (texts.size() <= static_cast<size_t>(nSubItem))
        texts.resize(static_cast<size_t>(nSubItem) + 1);
    texts[static_cast<size_t>(nSubItem)] = strText;
    GetViewport()->update();
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0)
        return CString();
    const auto& texts = m_rows[static_cast<size_t>(nItem)].texts;
    // A row may hold fewer texts than there are columns; the missing ones read as empty.
    return static_cast<size_t>(nSubItem) < texts.size() ? texts[static_cast<size_t>(nSubItem)] : CString();
}

BOOL CListCtrl::GetItemImage(int nItem, int& nImage) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    nImage = m_rows[static_cast<size_t>(nItem)].nImage;
    return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    if (nItem < 0 || nItem >= GetItemCount())
        return 0;
    return m_rows[static_cast<size_t>(nItem)].nState & nMask;
}

// Changes the state bits named in nMask and reports each row that really changes. Rows that lose
// the focus or selection are reported before the row that gains it.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // A row taking the selection in a single-selection list, or taking the
    // focus, takes it from the others first.
    const UINT nTaken = nMask & nState & (GetStyle() & LVS_SINGLESEL ? (LVIS_SELECTED | LVIS_FOCUSED) : LVIS_FOCUSED);
    if (nTaken != 0) {
        // The count is read on each turn because ChangeRowState runs a handler that may add or
        // remove rows.
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != nItem)
                ChangeRowState(i, m_rows[static_cast<size_t>(i)].nState & ~nTaken);
    }
    // A notice's handler may have emptied the list.
    if (nItem >= GetItemCount())
        return FALSE;
    const UINT nOld = m_rows[static_cast<size_t>(nItem)].nState;
    // Bits outside the mask are kept: a focused row given LVIS_SELECTED in state and mask ends up
    // focused and selected.
    ChangeRowState(nItem, (nOld & ~nMask) | (nState & nMask));
    GetViewport()->update();
    return TRUE;
}

// The one place where a row's state changes and LVN_ITEMCHANGED is sent. A state equal to the old
// one sends nothing, which keeps a click on an already selected row quiet.
void CListCtrl::ChangeRowState(int nItem, UINT nNew)
{
    UINT& s = m_rows[static_cast<size_t>(nItem)].nState;
    if (s == nNew)
        return;
    // Holds the row with its new and old state only while the notice runs; the handler reads it
    // from the control. It is filled before s is overwritten, as it needs the old value.
    m_change = NMLISTVIEW{nItem, nNew, s};
    s = nNew;
    // The handler may change the rows, after which s may refer to freed memory, so s is not used
    // past this point.
    Notify(LVN_ITEMCHANGED);
    m_change = NMLISTVIEW{};
}

// Searches from the row after nItem, so -1 starts at the first row and the last result can be
// passed in again to go on. Without LVNI_SELECTED it is simply the next row; -1 means no more.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    for (int i = std::max(0, nItem + 1); i < GetItemCount(); ++i)
        if ((nFlags & LVNI_SELECTED) == 0 || (m_rows[static_cast<size_t>(i)].nState & LVIS_SELECTED) != 0)
            return i;
    return -1;
}

UINT CListCtrl::GetSelectedCount() const
{
    UINT n = 0;
    for (const CRow& row : m_rows)
        if (row.nState & LVIS_SELECTED)
            ++n;
    return n;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNew)
{
    const DWORD dwOld = m_dwExtended;
    m_dwExtended = dwNew;
    GetViewport()->update();
    return dwOld;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    m_crBack = cr;
    GetViewport()->update();
    return TRUE;
}

// Only the pointer is kept, so the image list has to outlive its use here. Types other than
// LVSIL_SMALL are ignored.
void CListCtrl::SetImageList(const CKwImageList* pList, int nType)
{
    if (nType == LVSIL_SMALL)
        m_pSmallImages = pList;
}

const CKwImageList* CListCtrl::GetImageList(int nType) const { return nType == LVSIL_SMALL ? m_pSmallImages : nullptr; }

// Rows are high enough for the font and for the small images, whichever needs more.
int CListCtrl::GetItemHeight() const
{
    return std::max(DefaultRowHeight(this), m_pSmallImages ? m_pSmallImages->nHeight : 0);
}

// As wide as all columns together, which may be more or less than the window. The top starts under
// the header: with a header of 22 and rows of 16, the first visible row runs from 22 to 38.
BOOL CListCtrl::GetItemRect(int nItem, RECT* prc) const
{
    if (prc == nullptr || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    int nWidth = 0;
    for (int i = 0; i < m_pHeader->GetItemCount(); ++i)
        nWidth += GetColumnWidth(i);
    const int y = HeaderHeight() + (nItem - m_nTop) * GetItemHeight();
    *prc = RECT{0, y, nWidth, y + GetItemHeight()};
    return TRUE;
}

// Gives the row at pt or -1 for the header and the area under the last row. The right side is not
// tested, so a point beyond the last column still hits its row.
int CListCtrl::HitTest(CPoint pt) const
{
    if (pt.y < HeaderHeight() || pt.x < 0) return -1;
    const int nItem = m_nTop + (pt.y - HeaderHeight()) / std::max(1, GetItemHeight());
    return nItem >= 0 && nItem < GetItemCount() ? nItem : -1;
}

// Prepares the selection for a context menu. A click on a selected row keeps the whole selection,
// so the menu can act on all of it; one on another row selects that row alone. Empty space returns
// -1 and changes nothing.
int CListCtrl::SelectForRightClick(CPoint pt)
{
    const int nRow = HitTest(pt);
    if (nRow >= 0 && !(GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED)) {
        for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
            SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    return nRow;
}

int CListCtrl::GetCountPerPage() const
{
    return std::max(1, (GetClientInWindow().Height() - HeaderHeight()) / std::max(1, GetItemHeight()));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    // Scrolls no further than needed. With 10 rows to a page and top 0, row 12 moves the top to 12
    // - 10 + 1 = 3, and row 1 then moves it back to 1.
    if (nItem < m_nTop) m_nTop = nItem;
    else if (nItem >= m_nTop + GetCountPerPage()) m_nTop = nItem - GetCountPerPage() + 1;
    GetViewport()->update();
    return TRUE;
}

BOOL CListCtrl::Scroll(CSize size)
{
    // The distance is in pixels but the list moves by whole rows: 40 pixels with rows of 16 are 2
    // rows, and less than one row does nothing.
    const int nRows = size.cy / std::max(1, GetItemHeight());
    m_nTop = std::clamp(m_nTop + nRows, 0, std::max(0, GetItemCount() - 1));
    GetViewport()->update();
    return TRUE;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
LRESULT CListCtrl::OnCustomDraw(NMLVCUSTOMDRAW*) { return CDRF_DODEFAULT; }

// Draws the rows under the header from the top row down until one starts below the window.
// Owner-drawn lists leave each row to DrawItem and never call OnCustomDraw.
void CListCtrl::OnClientPaint(CDC& dc)
{
    dc.FillSolidRect(CRect(0, 0, dc.GetWidth(), dc.GetHeight()), m_crBack);
    const bool bOwnerDraw = (GetStyle() & LVS_OWNERDRAWFIXED) != 0;
    NMLVCUSTOMDRAW cd{CDDS_PREPAINT, &dc, RECT{0, 0, dc.GetWidth(), dc.GetHeight()}, 0, RGB(0, 0, 0), m_crBack};
    const LRESULT nPre = bOwnerDraw ? CDRF_DODEFAULT : OnCustomDraw(&cd);
    for (int i = m_nTop; i < GetItemCount(); ++i) {
        RECT rc;
        GetItemRect(i, &rc);
        if (rc.top >= dc.GetHeight())
            break;
        const UINT nState = m_rows[static_cast<size_t>(i)].nState;
        if (bOwnerDraw) {
            DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(i), ODA_DRAWENTIRE,
                               ((nState & LVIS_SELECTED) ? ODS_SELECTED : 0u) | ((nState & LVIS_FOCUSED) ? ODS_FOCUS : 0u),
                               this, &dc, rc, 0};
            DrawItem(&dis);
            continue;
        }
        NMLVCUSTOMDRAW item{CDDS_ITEMPREPAINT, &dc, rc, static_cast<DWORD_PTR>(i), RGB(0, 0, 0), m_crBack};
        // The hook may change the two colours in item. Without it they stay black on the list's
        // background.
        if (nPre & CDRF_NOTIFYITEMDRAW)
            OnCustomDraw(&item);
        const bool bSel = (nState & LVIS_SELECTED) != 0;
        // The selection colours win over those the hook has set.
        dc.FillSolidRect(rc, bSel ? RGB(0, 120, 215) : item.clrTextBk);
        dc.SetTextColor(bSel ? RGB(255, 255, 255) : item.clrText);
        dc.SetBkMode(TRANSPARENT);
        int x = rc.left;
        for (int c = 0; c < m_pHeader->GetItemCount(); ++c) {
            const int w = GetColumnWidth(c);
            // Two pixels are kept free on each side of a cell, so neighbouring texts do not touch;
            // text that does not fit ends in an ellipsis.
            RECT rt{x + 2, rc.top, x + w - 2, rc.bottom};
            dc.DrawText(GetItemText(i, c), &rt, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            x += w;
        }
    }
}

void CListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    setFocus(Qt::MouseFocusReason);
    if (point.y < HeaderHeight())
        return;
    const int nItem = m_nTop + (point.y - HeaderHeight()) / std::max(1, GetItemHeight());
    if (nItem < 0 || nItem >= GetItemCount())
        return;
    const bool bMulti = (GetStyle() & LVS_SINGLESEL) == 0;
    // Control toggles the row clicked, shift selects from the last row
    // clicked to this one; a plain click selects this row alone.
    const bool bToggle = bMulti && (nFlags & MK_CONTROL) != 0;
    // Without a valid anchor, such as before the first click or after rows were removed, shift
    // acts like a plain click.
    const bool bRange = bMulti && (nFlags & MK_SHIFT) != 0 && m_nAnchor >= 0 && m_nAnchor < GetItemCount();
    const int nFrom = bRange ? std::min(m_nAnchor, nItem) : nItem;
    const int nTo = bRange ? std::max(m_nAnchor, nItem) : nItem;
    // The other rows are changed first and the clicked one last, so its notice arrives when the
    // rest is settled. With anchor 2 and a shift click on 5, rows 2 to 4 are selected here and
    // those outside the range cleared. While control is held they only lose the focus.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == nItem)
            continue;
        UINT nNew = m_rows[static_cast<size_t>(i)].nState & ~LVIS_FOCUSED;
        if (!bToggle)
            nNew = (i >= nFrom && i <= nTo) ? (nNew | LVIS_SELECTED) : (nNew & ~LVIS_SELECTED);
        ChangeRowState(i, nNew);
    }
    // The handlers called in the loop may have removed rows, this one included.
    if (nItem >= GetItemCount())
        return;
    const UINT nOld = m_rows[static_cast<size_t>(nItem)].nState;
    ChangeRowState(nItem, bToggle ? ((nOld ^ LVIS_SELECTED) | LVIS_FOCUSED) : (nOld | LVIS_SELECTED | LVIS_FOCUSED));
    // The anchor stays through shift clicks, so a second one measures from the same row: after
    // anchor 2 and a click on 5, a shift click on 3 leaves 2 and 3 selected.
    if (!bRange)
        m_nAnchor = nItem;
    GetViewport()->update();
}

BOOL CListCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int nRows = std::max(1, (GetClientInWindow().Height() - HeaderHeight()) / std::max(1, GetItemHeight()));
    // Moves three rows a turn and stops with the last page full, or at 0 when all rows fit.
    m_nTop = std::clamp(m_nTop + (zDelta > 0 ? -3 : 3), 0, std::max(0, GetItemCount() - nRows));
    GetViewport()->update();
    return TRUE;
}
