/*
 * Adjusts hue, saturation, brightness and key of a picture with a live preview. The text of the
 * four edits is the common path: sliders, arrow keys and the wheel only write text, and its change
 * signal runs OnChangeValue, which updates the member, the slider and the preview. UpdatePreview
 * works on a scaled copy of the source and draws the result over a checkerboard for OnPaint. The
 * members change with the edits, before OK is pressed.
 */
#include "editor/styles/ConvertHsbDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cstdarg>

#include "editor/controls/DCDibPainter.h"
#include "editor/controls/DialogItemSetup.h"
#include "editor/controls/DialogStepKeys.h"
#include "engine/primitives/KWFillter.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "raster/Dib.h"

namespace {

constexpr DWORD s_dwHsbCheckLight = 0xFF8C8C8Cu;
constexpr DWORD s_dwHsbCheckDark = 0xFF5A5A5Au;

} // namespace

// A null control or format leaves everything as it is.
void SetStaticTextFormat(CCptDrawStatic* pStatic, const char16_t* pszFormat, ...)
{
    if (pStatic == nullptr || pszFormat == nullptr) return;
    CString str;
    va_list args;
    va_start(args, pszFormat);
    str.FormatV(pszFormat, args);
    va_end(args);
    pStatic->SetWindowText(str);
}

CConvertHsbDialog::CConvertHsbDialog(QWidget* pParent)
    : CKwTemplateDialog(246, CSize(262, 100), u"Meiryo UI", 9, pParent),
      m_stHue(this, SS_RIGHT),
      m_edHue(this, ES_AUTOHSCROLL),
      m_slHue(this, TBS_BOTH | TBS_NOTICKS),
      m_stSaturation(this, SS_RIGHT),
      m_edSaturation(this, ES_AUTOHSCROLL),
      m_slSaturation(this, TBS_BOTH | TBS_NOTICKS),
      m_stBrightness(this, SS_RIGHT),
      m_edBrightness(this, ES_AUTOHSCROLL),
      m_slBrightness(this, TBS_BOTH | TBS_NOTICKS),
      m_stKey(this, SS_RIGHT),
      m_edKey(this, ES_AUTOHSCROLL),
      m_slKey(this, TBS_BOTH | TBS_NOTICKS),
      m_stPreview(this, SS_CENTER),
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON)
{
    setWindowTitle(QString::fromUtf16(u"色相・彩度・明度"));
    SetDefID(IDOK);
}

CConvertHsbDialog::~CConvertHsbDialog()
{
    // The controls are members that outlive this body, so the filter is taken off while the dialog
    // is still whole.
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

// Maps -100 ... 100 onto 0 ... 255, rounded to the nearest: -100 gives 0, 0 gives 127.5 and so
// 128, 100 gives 255. The clamp keeps a key outside that range from wrapping in the byte.
BYTE CConvertHsbDialog::KeyCoefficient(int nKey)
{
    const int c = static_cast<int>((nKey + 100) * 255 / 200.0 + 0.5);
    return static_cast<BYTE>(std::clamp(c, 0, 255));
}

// Bundles a row's controls, value and limits, so the other methods can work by row number. The
// pointers lead to members, so a write through pValue changes the dialog's own value. Any number
// other than 0, 1 or 2 gives the key row.
CConvertHsbDialog::CRow CConvertHsbDialog::Row(int nRow)
{
    switch (nRow) {
    case 0: return {&m_edHue, &m_slHue, &m_nHue, -180, 180};
    case 1: return {&m_edSaturation, &m_slSaturation, &m_nSaturation, -100, 100};
    case 2: return {&m_edBrightness, &m_slBrightness, &m_nBrightness, -100, 100};
    default: return {&m_edKey, &m_slKey, &m_nKey, -100, 100};
    }
}

BOOL CConvertHsbDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; RECT rc; } items[] = {
        {&m_stHue, 4901, u"色相 : ", {7, 9, 41, 19}},
        {&m_slHue, 4903, nullptr, {42, 6, 158, 22}},
        {&m_edHue, 4902, nullptr, {160, 8, 186, 20}},
        {&m_stSaturation, 4904, u"彩度 : ", {7, 29, 41, 39}},
        {&m_slSaturation, 4906, nullptr, {42, 26, 158, 42}},
        {&m_edSaturation, 4905, nullptr, {160, 28, 186, 40}},
        {&m_stBrightness, 4907, u"明度 : ", {7, 49, 41, 59}},
        {&m_slBrightness, 4909, nullptr, {42, 46, 158, 62}},
        {&m_edBrightness, 4908, nullptr, {160, 48, 186, 60}},
        {&m_stKey, 4910, u"キー : ", {7, 69, 41, 79}},
        {&m_slKey, 4912, nullptr, {42, 66, 158, 82}},
        {&m_edKey, 4911, nullptr, {160, 68, 186, 80}},
        {&m_stPreview, 4913, nullptr, {194, 7, 255, 62}},
        {&m_btOK, IDOK, u"OK", {194, 66, 255, 80}},
        {&m_btCancel, IDCANCEL, u"キャンセル", {194, 82, 255, 96}},
    };
    for (const auto& item : items) SetUpDialogItem(*this, item.pWnd, item.nID, item.pszText, item.rc);
    for (CCptDrawButton* pButton : {&m_btOK, &m_btCancel}) {
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }

    for (int i = 0; i < 4; ++i) {
        const CRow r = Row(i);
        const bool bHue = i == 0;
        // The range goes in before the position, so a start value such as -120 meets the row's own
        // limits.
        r.pSlider->SetRange(r.nMin, r.nMax);
        r.pSlider->SetPageSize(bHue ? 18 : 10);
        r.pSlider->SetTicFreq(bHue ? 36 : 20);
        r.pSlider->SetPos(*r.pValue);
        // The handler outlives r, a local of this loop pass, so it captures the slider's pointer
        // instead.
        CCptDrawSliderCtl* pSlider = r.pSlider;
        pSlider->SetNotifyHandler([this, pSlider](CWnd*, UINT nCode) { OnHScroll(nCode, pSlider); });
        if (auto* pLine = qobject_cast<QLineEdit*>(r.pEdit->GetField())) {
            // Four characters are enough for the longest value, -180.
            pLine->setMaxLength(4);
            // EN_CHANGE comes from every change of the text, the dialog's
            // own writes included; an unchanged value stops at once.
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, i] { OnChangeValue(i); });
            // The loop over all child widgets below may reach this line edit again. Qt keeps a
            // filter object once per watched object, so an event is still filtered once and a key
            // does not step twice.
            pLine->installEventFilter(this);
        }
        r.pEdit->SetInt(*r.pValue);
    }
    // The wheel goes to the focused edit wherever the pointer is over the
    // dialog, as the window system sends it to the focus.
    for (QWidget* p : findChildren<QWidget*>()) p->installEventFilter(this);

    m_stPreview.hide();
    // The hidden control serves only for its rectangle, which sets the size of the three preview
    // buffers and the place where OnPaint draws.
    m_rcPreview = CRect(m_stPreview.x(), m_stPreview.y(), m_stPreview.x() + m_stPreview.width(),
                        m_stPreview.y() + m_stPreview.height());
    const LONG w = m_rcPreview.Width(), h = m_rcPreview.Height();
    m_fbPreview.DeleteFrameBuffer();
    // A non-zero IsBuffer() is treated throughout this code as having no picture. Without a source
    // the preview gets a buffer of its own.
    if (m_pSource == nullptr || m_pSource->IsBuffer()) {
        m_fbPreview.CreateFrameBuffer(w, h, 1);
    } else {
        // The aspect ratio is not kept: the whole picture fills the area.
        m_pSource->ReadLock();
        // Scaling reads the source's pixels, so it stays between ReadLock and ReadUnlock. Later
        // work uses the small copy and needs no lock.
        m_pSource->SizeChange(&m_fbPreview, w, h);
        m_pSource->ReadUnlock();
    }
    m_fbChecker.DeleteFrameBuffer();
    // CreateFrameBuffer returns 0 on success; the pattern is drawn only into a buffer that exists.
    if (m_fbChecker.CreateFrameBuffer(w, h, 0) == 0) m_fbChecker.ClearCross(POINT{4, 4}, s_dwHsbCheckLight, s_dwHsbCheckDark);
    m_fbDisplay = m_fbPreview;
    SetInitialFocus(m_edHue.GetField());
    UpdatePreview();
    return TRUE;
}

void CConvertHsbDialog::OnChangeValue(int nRow)
{
    const CRow r = Row(nRow);
    const CString str = r.pEdit->GetText();
    // Half-typed text is accepted too: an empty edit or a lone minus sign counts as 0, and 250
    // typed for the hue is taken as 180.
    const int n = str.IsEmpty() ? 0 : std::clamp(_wtoi(str.GetString()), r.nMin, r.nMax);
    // Ends the round trip of the dialog's own writes, such as the first SetInt in OnInitDialog,
    // without another preview.
    if (n == *r.pValue) return;
    *r.pValue = n;
    // After a drag the slider already stands at n and is left alone; it is moved only when the
    // change came from the text.
    if (r.pSlider->GetPos() != n) r.pSlider->SetPos(n);
    UpdatePreview();
}

void CConvertHsbDialog::OnHScroll(UINT, CCptDrawSliderCtl* pSlider)
{
    for (int i = 0; i < 4; ++i) {
        const CRow r = Row(i);
        if (r.pSlider != pSlider) continue;
        CString str;
        str.Format(u"%d", pSlider->GetPos());
        // Writing the text is enough: its change signal brings the value into the member and
        // redraws the preview.
        r.pEdit->SetWindowText(str);
        return;
    }
}

int CConvertHsbDialog::FocusedRow() const
{
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus == nullptr) return -1;
    const CCptDrawEdit* edits[] = {&m_edHue, &m_edSaturation, &m_edBrightness, &m_edKey};
    // The focus may be on the edit control or on the line edit inside it; both count as the row.
    for (int i = 0; i < 4; ++i)
        if (edits[i] == pFocus || edits[i]->GetField() == pFocus) return i;
    return -1;
}

void CConvertHsbDialog::StepRow(int nRow, int nStep)
{
    const CRow r = Row(nRow);
    const int n = *r.pValue + nStep;
    // A step past the limit is dropped, not clamped: at hue 180 a step up would give 181, so the
    // text stays as it is.
    if (n < r.nMin || n > r.nMax) return;
    CString str;
    str.Format(u"%d", n);
    r.pEdit->SetWindowText(str);
}

BOOL CConvertHsbDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN ||
        (pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_UP) && pMsg->wParam != static_cast<WPARAM>(KW_STEP_VK_DOWN)))
        return FALSE;
    const int nRow = FocusedRow();
    if (nRow < 0) return FALSE;
    // Consumed also at the limits, so the caret never moves instead.
    StepRow(nRow, pMsg->wParam == static_cast<WPARAM>(KW_STEP_VK_UP) ? 1 : -1);
    return TRUE;
}

BOOL CConvertHsbDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (const int nRow = FocusedRow(); nRow >= 0) StepRow(nRow, zDelta / 120 > 0 ? 1 : -1);
    return TRUE;
}

bool CConvertHsbDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Step keys come first; an event used up there must not reach the control as well.
    if (OfferStepKey(*this, pEvent)) return true;
    // A sideways scroll is a message of its own (WM_MOUSEHWHEEL) that
    // steps nothing.
    if (pEvent->type() == QEvent::Wheel) {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        if (WheelDelta(*pWheel) == 0) return true;
        const QPoint q = pWheel->globalPosition().toPoint();
        OnMouseWheel(0, WheelDelta(*pWheel), CPoint(q.x(), q.y()));
        pWheel->accept();
        return true;
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CConvertHsbDialog::UpdatePreview()
{
    if (m_fbPreview.IsBuffer()) return;
    // Starts again from the unchanged scaled picture, so settings do not add up: moving the hue
    // from 10 to 20 turns the original by 20, not by 30.
    CKWFrameBuffer fb(m_fbPreview);
    CKWFillter::ConvertHsbImage(&fb, m_nHue, m_nSaturation, m_nBrightness);
    CKWFillter::ChangeAlphaCoefficient(fb.GetBufferDWord(), static_cast<int>(fb.GetWidth() * fb.GetHeight()),
                                       KeyCoefficient(m_nKey));
    // A new copy of the checkerboard goes under the picture, so nothing of the previous preview
    // remains. m_fbChecker itself is not drawn on and can be reused.
    m_fbDisplay = m_fbChecker;
    m_fbDisplay.FbCopy(&fb, 0, 0, static_cast<LONG>(fb.GetWidth()), static_cast<LONG>(fb.GetHeight()), 0, 0, 1);
    update(QRect(m_rcPreview.left, m_rcPreview.top, m_rcPreview.Width(), m_rcPreview.Height()));
}

void CConvertHsbDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(rc, OnDarkCtlColor(&dc));
    // Without a picture the dialog shows its background alone.
    if (m_fbPreview.IsBuffer() || m_fbDisplay.IsBuffer()) return;
    const CSize size(static_cast<LONG>(m_fbDisplay.GetWidth()), static_cast<LONG>(m_fbDisplay.GetHeight()));
    CDib dib(m_fbDisplay.GetBufferByte(), size, 32, 1);
    CDCDibPainter painter(dc);
    dib.DrawVfw(&painter, CPoint(m_rcPreview.left, m_rcPreview.top), CSize(m_rcPreview.Width(), m_rcPreview.Height()));
}
