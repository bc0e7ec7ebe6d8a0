/*
 * Edits the stop rectangle, speed and delay of a zoom through six text fields and a preview that
 * can be dragged in. Typing, arrow keys and the wheel end in OnFieldChange, which limits the
 * number and stores it in the member that ValueOf names; a finished drag stores its four numbers
 * directly. Field numbers 0 to 5 tie together the layout table, the edits and the members, so
 * their order must agree everywhere. m_bUpdating marks texts the program writes itself, which must
 * not be read back as input.
 */
#include "editor/view/ZoomDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/document/FrameBufferImage.h"
#include "editor/document/LayerSettingsBoxes.h"
#include "engine/primitives/KWFillter.h"

namespace {

constexpr int kFieldCount = 6;
// Edits take the odd ids from here and each label the id just below its edit: field 2 has edit
// 3807 and label 3806.
constexpr int kFirstEditId = 3803;

// Rows stand in field order, the order ValueOf uses. The RECTs hold width and height in their last
// two members and must pass through Dlu before they serve as rectangles.
const struct {
    const char16_t* pszLabel;
    RECT rcLabel;  // x, y, width, height in dialog units
    RECT rcEdit;
} s_fields[kFieldCount] = {
    {u"スピード : ", {6, 213, 30, 11}, {36, 213, 34, 11}},
    {u"ディレイ : ", {6, 228, 30, 11}, {36, 228, 34, 11}},
    {u"停止 Ｘ座標 : ", {75, 213, 48, 11}, {123, 213, 34, 11}},
    {u"Ｙ座標 : ", {75, 228, 48, 11}, {123, 228, 34, 11}},
    {u"幅 : ", {159, 213, 21, 11}, {180, 213, 34, 11}},
    {u"高さ : ", {159, 228, 21, 11}, {180, 228, 34, 11}},
};

// Turns x, y, width, height into edges: {36, 213, 34, 11} becomes left 36, top 213, right 70,
// bottom 224.
RECT Dlu(const RECT& r) { return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom}; }

// a / b rounded half away from zero.
int RoundDiv(double a, double b) { return int(std::lround(a / b)); }

} // namespace

// Arrow keys, the wheel and the loss of focus of one edit field.
class CZoomDialog::CFieldFilter : public QObject {
public:
    // The dialog is the QObject parent and so deletes the filter; nothing else has to keep the
    // pointer.
    CFieldFilter(CZoomDialog& dlg, int nField) : QObject(&dlg), m_dlg(dlg), m_nField(nField) {}

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        switch (pEvent->type()) {
        case QEvent::KeyPress: {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
                m_dlg.StepField(m_nField, nKey == Qt::Key_Up ? 1 : -1);
                // The key is consumed here, so the edit itself doesn't handle it as well.
                return true;
            }
            break;
        }
        case QEvent::Wheel: {
            // The wheel steps the field with the focus, wherever it turns.
            const int nDelta = static_cast<QWheelEvent*>(pEvent)->angleDelta().y();
            // Limited before the narrowing to short, because a delta such as 40000 would otherwise
            // wrap to a negative number and reverse the step.
            m_dlg.OnMouseWheel(0, short(std::clamp(nDelta, -32768, 32767)), CPoint());
            return true;
        }
        case QEvent::FocusIn: m_dlg.m_nFocusField = m_nField; break;
        case QEvent::FocusOut:
            // Cleared only while it still names this field, so a late loss of focus can't wipe out
            // the number another field has already entered.
            if (m_dlg.m_nFocusField == m_nField) m_dlg.m_nFocusField = -1;
            m_dlg.OnFieldKillFocus(m_nField);
            break;
        default: break;
        }
        return QObject::eventFilter(pObj, pEvent);
    }

private:
    CZoomDialog& m_dlg;
    int m_nField;
};

CZoomDialog::CZoomDialog(QWidget* pParent)
    : CKwTemplateDialog(231, CSize(399, 243), u"Meiryo UI", 9, pParent), m_nFrameMode(DocFrameMode())
{
    setWindowTitle(QString::fromUtf16(u"デジタルズーム設定"));
}

CZoomDialog::~CZoomDialog() = default;

// Tries the full width first and falls back to the full height. For a 1920 x 1080 layer in an area
// of 774 x 408, the height would be 435, which is too tall, so the result is 725 x 408. The
// products are formed in 64 bits so that large sizes don't overflow.
CSize CZoomDialog::FitPreviewSize(int w, int h, int nLayerWidth, int nLayerHeight)
{
    // A layer without a size leaves the area as it is rather than divide
    // by zero.
    if (nLayerWidth <= 0 || nLayerHeight <= 0) return CSize(w, h);
    const int nHeight = int(int64_t(w) * nLayerHeight / nLayerWidth);
    if (nHeight <= h) return CSize(w, nHeight);
    return CSize(int(int64_t(nLayerWidth) * h / nLayerHeight), h);
}

// Each edge is scaled and rounded by itself, so rectangles that share an edge in the layer share
// it in the preview too. With a preview 400 wide starting at 0 and a layer of 1920, x 480 and w
// 960 give left 100 and right 300, stored as 299.
CRect CZoomDialog::StopRectInPreview(const CRect& rcPreview, int nLayerWidth, int nLayerHeight, int x, int y, int w,
                                     int h)
{
    if (w == 0 || h == 0 || nLayerWidth <= 0 || nLayerHeight <= 0) return CRect();
    const double pw = rcPreview.Width(), ph = rcPreview.Height();
    const int nLeft = rcPreview.left + RoundDiv(x * pw, nLayerWidth);
    const int nTop = rcPreview.top + RoundDiv(y * ph, nLayerHeight);
    int nRight = rcPreview.left + RoundDiv((x + w) * pw, nLayerWidth);
    int nBottom = rcPreview.top + RoundDiv((y + h) * ph, nLayerHeight);
    // Makes the edge inclusive, except where the rectangle has shrunk to a single column, which
    // would otherwise turn inside out.
    if (nRight != nLeft) --nRight;
    if (nBottom != nTop) --nBottom;
    return CRect(nLeft, nTop, nRight, nBottom);
}

// The drag is scaled to layer pixels, then its shorter side is grown about the middle until the
// aspect fits. With a 1920 x 1080 layer and a 480 x 270 preview at the origin, dragging from (100,
// 100) to (200, 120) gives 400 x 80 at (400, 400); the height grows to 225 and y moves up by 72,
// so the result is 400, 328, 400, 225.
void CZoomDialog::DragToStopRect(const CRect& rcPreview, int W, int H, CPoint pt1, CPoint pt2, int rect[4])
{
    // At least 1, since both serve as divisors even when the preview is empty.
    const double pw = std::max<LONG>(1, rcPreview.Width()), ph = std::max<LONG>(1, rcPreview.Height());
    const int x1 = RoundDiv(double(pt1.x - rcPreview.left) * W, pw);
    const int x2 = RoundDiv(double(pt2.x - rcPreview.left) * W, pw);
    const int y1 = RoundDiv(double(pt1.y - rcPreview.top) * H, ph);
    const int y2 = RoundDiv(double(pt2.y - rcPreview.top) * H, ph);
    int x = std::min(x1, x2), w = std::abs(x2 - x1);
    int y = std::min(y1, y2), h = std::abs(y2 - y1);
    if (W > 0 && H > 0) {
        const int nImplied = RoundDiv(double(w) * H, W);
        if (h > nImplied) {
            const int nWidth = RoundDiv(double(h) * W, H);
            x -= (nWidth - w) / 2;
            w = nWidth;
        } else {
            y -= (nImplied - h) / 2;
            h = nImplied;
        }
    }
    // Growing may push the rectangle over the border. It is first moved back inside at its full
    // size; only what is still larger than the layer is cut off below.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + w > W) x = std::max(0, W - w);
    if (y + h > H) y = std::max(0, H - h);
    rect[0] = x;
    rect[1] = y;
    rect[2] = std::min(W, x + w) - x;
    rect[3] = std::min(H, y + h) - y;
}

// Parsing stops at the first character that is no digit, so the unit behind the number does no
// harm: "120px" gives 120.
int CZoomDialog::ReadLeadingInt(const CString& str)
{
    const std::string s = str.ToUtf8();
    return int(std::strtol(s.c_str(), nullptr, 10));
}

// Places the controls, then fits the preview, then fills the fields. The layer size must be set by
// now, because the fit uses it.
BOOL CZoomDialog::OnInitDialog()
{
    auto place = [this](CWnd& wnd, int nID, const char16_t* pszText, const RECT& rcDlu) {
        wnd.SetDlgCtrlID(nID);
        if (pszText != nullptr) wnd.SetWindowText(CString(pszText));
        wnd.setFont(font());
        PlaceItem(&wnd, Dlu(rcDlu));
        wnd.show();
    };
    place(m_stPreview, 3801, nullptr, RECT{6, 6, 387, 204});
    // The static only supplies the geometry in pixels; OnPaint draws the picture on the dialog
    // itself.
    m_stPreview.hide();
    for (int i = 0; i < kFieldCount; ++i) {
        place(m_stLabel[i], kFirstEditId - 1 + 2 * i, s_fields[i].pszLabel, s_fields[i].rcLabel);
        place(m_edValue[i], kFirstEditId + 2 * i, nullptr, s_fields[i].rcEdit);
        m_edValue[i].GetField()->installEventFilter(new CFieldFilter(*this, i));
        if (auto* pLine = qobject_cast<QLineEdit*>(m_edValue[i].GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, i] { OnFieldChange(i); });
    }
    place(m_btnOK, IDOK, u"OK", RECT{285, 225, 50, 14});
    place(m_btnCancel, IDCANCEL, u"キャンセル", RECT{339, 225, 50, 14});
    for (CCptDrawButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->m_crGroupFrame = RGB(20, 20, 20);
        pButton->m_crPictureBack = RGB(85, 85, 85);
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(UINT(pWnd->GetDlgCtrlID()));
        });
    }
    SetDefID(IDOK);

    const QRect q = m_stPreview.geometry();
    const CSize size = FitPreviewSize(q.width(), q.height(), m_nLayerWidth, m_nLayerHeight);
    m_stPreview.setGeometry(q.x(), q.y(), size.cx, size.cy);
    m_rcPreview = CRect(q.x(), q.y(), q.x() + size.cx, q.y() + size.cy);

    // Without the flag each text would come back through OnFieldChange, and a stored value beyond
    // its limit, such as a speed of 1200, would be cut to 999 just by opening the dialog.
    m_bUpdating = true;
    for (int i = 0; i < kFieldCount; ++i) m_edValue[i].SetWindowText(TextOf(i, *ValueOf(i)));
    m_bUpdating = false;
    return TRUE;
}

// nField must be 0 to 5; it isn't checked. Callers write through the pointer, so this order
// decides which member an edit changes.
int* CZoomDialog::ValueOf(int nField)
{
    int* values[kFieldCount] = {&m_nZoomSpeed, &m_nZoomDelay, &m_nZoomStopX,
                                &m_nZoomStopY, &m_nZoomStopW, &m_nZoomStopH};
    return values[nField];
}

CString CZoomDialog::TextOf(int nField, int nValue) const
{
    CString str;
    if (nField < 2) str.Format(m_nFrameMode == 3 ? u"%dpfrm" : u"%dfrm", nValue);
    else str.Format(u"%dpx", nValue);
    return str;
}

// Shows a value without storing it. The former flag is restored rather than cleared, so a call
// made during a longer update doesn't end that update's protection.
void CZoomDialog::WriteField(int nField, int nValue)
{
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    m_edValue[nField].SetWindowText(TextOf(nField, nValue));
    m_bUpdating = bWas;
}

// With the whole text selected, the next typed digit replaces number and unit together.
void CZoomDialog::SelectField(int nField)
{
    m_edValue[nField].SetSel(0, -1);
    m_edValue[nField].DetachInputMethod();
}

// Runs at each change of the text. A position is limited by the current size and a size by the
// current position, so the rectangle stays in the layer: with a width of 400 in a layer of 1920,
// typing 1600 for X stores and shows 1520.
void CZoomDialog::OnFieldChange(int nField)
{
    if (m_bUpdating) return;
    int nValue = ReadLeadingInt(m_edValue[nField].GetWindowText());
    int nMax = 999;
    switch (nField) {
    case 2: nMax = m_nLayerWidth - m_nZoomStopW; break;
    case 3: nMax = m_nLayerHeight - m_nZoomStopH; break;
    case 4: nMax = m_nLayerWidth - m_nZoomStopX; break;
    case 5: nMax = m_nLayerHeight - m_nZoomStopY; break;
    default: break;
    }
    // A limit below 0 (a stored rectangle wider than the layer) yields to
    // the floor, so no value turns negative.
    bool bRewrite = false;
    if (nValue > nMax) nValue = nMax, bRewrite = true;
    if (nValue < 0) nValue = 0, bRewrite = true;
    *ValueOf(nField) = nValue;
    // Only a corrected number is written back; rewriting accepted input would add the unit while
    // the user is still typing.
    if (bRewrite) WriteField(nField, nValue);
    Invalidate();
}

// Completes what was typed from the stored value: a bare "12" becomes "12px", and an emptied field
// shows 0 with its unit.
void CZoomDialog::OnFieldKillFocus(int nField)
{
    WriteField(nField, *ValueOf(nField));
    SelectField(nField);
}

// Sets the text without raising m_bUpdating, unlike WriteField, so that OnFieldChange stores and
// limits the new number. Stepping down from 0 writes -1, which comes back as 0.
void CZoomDialog::StepField(int nField, int nStep)
{
    m_edValue[nField].SetWindowText(TextOf(nField, *ValueOf(nField) + nStep));
    SelectField(nField);
}

int CZoomDialog::FocusedField() const
{
    return m_nFocusField;
}

// One message moves the field by a single step, however many notches it reports. FALSE means that
// no field has the focus.
BOOL CZoomDialog::OnMouseWheel(UINT, short zDelta, CPoint)
{
    const int nField = FocusedField();
    if (nField < 0) return FALSE;
    StepField(nField, zDelta / 120 < 0 ? -1 : 1);
    return TRUE;
}

void CZoomDialog::MakePreview()
{
    // Set before the work, so that a failed attempt isn't repeated at every paint.
    m_bPreviewMade = true;
    const int pw = m_rcPreview.Width(), ph = m_rcPreview.Height();
    if (pw <= 0 || ph <= 0) return;
    const bool bSource = m_pSourceFb != nullptr && m_pSourceFb->GetBufferDWord() != nullptr &&
                         m_pSourceFb->SizeChange(&m_fbPreview, pw, ph) == 0 &&
                         m_fbPreview.GetBufferDWord() != nullptr;
    if (bSource) CKWFillter::ConvertSelfKey(m_fbPreview.GetBufferDWord(), pw * ph);
    else m_fbPreview.CreateFrameBuffer(pw, ph, 1);
    // The picture is shown as a bitmap without alpha: every pixel opaque,
    // so the zero-filled picture without a source is black.
    if (DWORD* p = m_fbPreview.GetBufferDWord())
        for (int i = 0; i < pw * ph; ++i) p[i] |= 0xFF000000u;
}

void CZoomDialog::OnPaint()
{
    CKwTemplateDialog::OnPaint();
    // Made at the first paint and then kept; later changes to the source picture don't show.
    if (!m_bPreviewMade) MakePreview();
    QPainter painter(this);
    const QImage image = FrameBufferImage(m_fbPreview);
    if (!image.isNull()) painter.drawImage(m_rcPreview.left, m_rcPreview.top, image);
    const CRect rc = StopRectInPreview(m_rcPreview, m_nLayerWidth, m_nLayerHeight, m_nZoomStopX, m_nZoomStopY,
                                       m_nZoomStopW, m_nZoomStopH);
    // Needed although StopRectInPreview checks the same: its empty result would still be drawn, as
    // a dot at the dialog's corner.
    if (m_nZoomStopW != 0 && m_nZoomStopH != 0 && m_nLayerWidth > 0 && m_nLayerHeight > 0) {
        painter.setPen(QPen(QColor(50, 110, 180), 1));
        const QPoint pts[5] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom},
                               {rc.left, rc.top}};
        painter.drawPolyline(pts, 5);
    }
    if (m_bDragging) {
        // The drag's focus outline: dashed and composed by difference, so it
        // shows over any picture.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        QPen pen(Qt::white, 1, Qt::DashLine);
        painter.setPen(pen);
        // The drag may run in any direction, so the corners are sorted first.
        const int l = std::min(m_ptDragStart.x, m_ptDragEnd.x), r = std::max(m_ptDragStart.x, m_ptDragEnd.x);
        const int t = std::min(m_ptDragStart.y, m_ptDragEnd.y), b = std::max(m_ptDragStart.y, m_ptDragEnd.y);
        painter.drawRect(QRect(QPoint(l, t), QPoint(r, b)));
    }
}

void CZoomDialog::OnLButtonDown(UINT, CPoint point)
{
    if (!m_rcPreview.PtInRect(point)) return;
    m_bDragging = true;
    m_ptDragStart = m_ptDragEnd = point;
    update();
}

void CZoomDialog::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) return;
    // The right and bottom borders themselves are allowed, so a drag can span the preview's whole
    // width and thus the layer's.
    point.x = std::clamp<LONG>(point.x, m_rcPreview.left, m_rcPreview.right);
    point.y = std::clamp<LONG>(point.y, m_rcPreview.top, m_rcPreview.bottom);
    m_ptDragEnd = point;
    update();
}

void CZoomDialog::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging) return;
    m_bDragging = false;
    // A click without movement keeps the present rectangle. The end point is the last one
    // OnMouseMove limited, not the one passed here.
    if (m_ptDragEnd.x != m_ptDragStart.x || m_ptDragEnd.y != m_ptDragStart.y) {
        int rect[4];
        DragToStopRect(m_rcPreview, m_nLayerWidth, m_nLayerHeight, m_ptDragStart, m_ptDragEnd, rect);
        // The four numbers are stored directly because they belong together. Sent through
        // OnFieldChange one by one, a new X of 1000 would be checked against the old width and,
        // with 1920 in a layer of 1920, fall to 0.
        for (int i = 0; i < 4; ++i) {
            *ValueOf(2 + i) = rect[i];
            WriteField(2 + i, rect[i]);
            SelectField(2 + i);
        }
    }
    Invalidate();
}
