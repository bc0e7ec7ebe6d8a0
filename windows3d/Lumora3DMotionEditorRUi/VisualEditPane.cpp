/*
 * Runs one pane: two combos set the rotation and zoom of the embedded GL view, which renders again
 * on Invalidate. m_nPane has to be set before OnInitDialog, because it picks the default view type
 * and the names of the stored settings. The view reports hover changes and presses to WindowProc,
 * which passes them on to the siblings, while a 300 ms timer follows the cursor. m_bInitialised is
 * set at the end of OnInitDialog and cleared in OnDestroy; outside that span resizing and teardown
 * do no work.
 */
#include "windows3d/Lumora3DMotionEditorRUi/VisualEditPane.h"

#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/uikit/EditorCtlColor.h"

// Angle in degrees and axis as glRotatef takes them; it normalises the axis, so {1, 1, 0} needs no
// unit length. The index is what a pane stores in its settings and what kDefaultTypes refers to,
// so reordering the rows changes the view of saved panes.
const VISUAL_EDIT_VIEW_TYPE kVisualEditViewTypes[8] = {
    {u"フロント", 0.0f, {0, 0, 1}},     {u"バック", 180.0f, {0, 1, 0}},
    {u"トップ", 90.0f, {1, 0, 0}},      {u"ボトム", -90.0f, {1, 0, 0}},
    {u"レフト", 90.0f, {0, 1, 0}},      {u"ライト", -90.0f, {0, 1, 0}},
    {u"トップ・レフト", 45.0f, {1, 1, 0}}, {u"トップ・ライト", -45.0f, {-1, 1, 0}},
};

namespace {

constexpr const char16_t* kSubKey = u"CVisualEdit_Sub_Dlg";
// Panes 0 to 3 start as front, top, left and back.
constexpr int kDefaultTypes[4] = {0, 2, 4, 1};
constexpr const char16_t* kZoomItems[6] = {u"200%", u"150%", u"100%", u"75%", u"50%", u"25%"};
// DKGRAY_BRUSH.
constexpr QRgb kActiveFrame = 0x404040;
constexpr UINT kCtlColorDlg = 4;   // CTLCOLOR_DLG

CString ValueName(const char16_t* pszName, int nPane)
{
    CString str;
    str.Format(u"%s_%d", pszName, nPane);
    return str;
}

} // namespace

float VisualEditZoomOfText(const char16_t* pszText)
{
    // _wtof: leading blanks, then the longest number; none reads as 0.
    const std::string s = QString::fromUtf16(pszText ? pszText : u"").toStdString();
    const float f = static_cast<float>(std::strtod(s.c_str(), nullptr)) / 100.0f;
    // The negated test also catches NaN. "150%" gives 1.5, since the number ends at the percent
    // sign; "5" and text without a number give 0.1, and "2000" gives 10.
    if (!(f >= 0.1f)) return 0.1f;
    return std::min(f, 10.0f);
}

CVisualEdit_Sub_Dlg::CVisualEdit_Sub_Dlg(QWidget* pParent)
    : CDialogEx(IDD, CSize(513, 254), u"ＭＳ Ｐゴシック", 9, pParent), m_view(this), m_comboViewType(this),
      m_comboZoom(this, CBS_DROPDOWN), m_comboHidden(this)
{
}

CVisualEdit_Sub_Dlg::~CVisualEdit_Sub_Dlg()
{
    // The view and combos are members and still alive in this body, so OnDestroy can read and
    // release them here if it has not run yet.
    if (m_bInitialised) OnDestroy();
}

BOOL CVisualEdit_Sub_Dlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_view.SetDlgCtrlID(IDC_VIEW);
    m_comboZoom.SetDlgCtrlID(IDC_ZOOM);
    m_comboViewType.SetDlgCtrlID(IDC_VIEW_TYPE);
    m_comboHidden.SetDlgCtrlID(IDC_HIDDEN);
    PlaceItem(&m_view, RECT {0, 18, 513, 254});
    PlaceItem(&m_comboZoom, RECT {469, 3, 469 + 40, 3 + 12});
    PlaceItem(&m_comboViewType, RECT {401, 3, 401 + 64, 3 + 12});
    PlaceItem(&m_comboHidden, RECT {126, 3, 126 + 64, 3 + 12});
    m_view.CreateGL();

    for (const VISUAL_EDIT_VIEW_TYPE& t : kVisualEditViewTypes) m_comboViewType.AddString(CString(t.pszLabel));
    // The clamp guards just the default table; the setting's name uses m_nPane as it is. A stored
    // index replaces the default unchecked, and OnViewTypeChanged shows the front view for one
    // outside 0 to 7.
    int nType = kDefaultTypes[std::clamp(m_nPane, 0, 3)];
    int nStored = 0;
    if (RegGetEditorInt(kSubKey, ValueName(u"VIEW_TYPE", m_nPane).GetString(), &nStored)) nType = nStored;
    m_comboViewType.SetCurSel(nType);
    // Called directly because the combo's notify handler is attached further down.
    OnViewTypeChanged();

    for (const char16_t* psz : kZoomItems) m_comboZoom.AddString(CString(psz));
    m_comboZoom.SetCurSel(2);
    m_comboHidden.hide();

    m_anchorView.Init(&m_view);
    m_anchorView.anchorLeft = m_anchorView.anchorRight = m_anchorView.anchorTop = m_anchorView.anchorBottom = true;
    m_anchorViewType.Init(&m_comboViewType);
    m_anchorViewType.anchorRight = true;
    m_anchorZoom.Init(&m_comboZoom);
    m_anchorZoom.anchorRight = true;

    m_comboViewType.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnViewTypeChanged();
    });
    m_comboZoom.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode != CBN_SELCHANGE) return;
        CString str;
        m_comboZoom.GetLBText(m_comboZoom.GetCurSel(), str);
        OnZoomText(str);
    });
    // textEdited fires for typing and not for text set by code, so picking a list item does not
    // come through here as well.
    if (QLineEdit* pEdit = m_comboZoom.GetEditField())
        QObject::connect(pEdit, &QLineEdit::textEdited,
                         [this](const QString& s) { OnZoomText(CString(s.toStdU16String().c_str())); });

    m_pTimer = new QTimer(this);
    QObject::connect(m_pTimer, &QTimer::timeout, [this] { OnTimer(1); });
    m_pTimer->start(300);
    m_bInitialised = 1;
    return TRUE;
}

void CVisualEdit_Sub_Dlg::OnDestroy()
{
    if (!m_bInitialised) return;
    // Cleared first, so the destructor's call after an earlier OnDestroy stores and releases
    // nothing twice.
    m_bInitialised = 0;
    if (m_pTimer) m_pTimer->stop();
    RegSetEditorInt(kSubKey, ValueName(u"VIEW_TYPE", m_nPane).GetString(), m_comboViewType.GetCurSel());
    RegSetEditorText(kSubKey, ValueName(u"VIEW_SCALE", m_nPane).GetString(),
                     m_comboZoom.GetWindowText().GetString());
    m_view.ReleaseGL();
}

void CVisualEdit_Sub_Dlg::OnViewTypeChanged()
{
    const int n = m_comboViewType.GetCurSel();
    if (n >= 0 && n < 8) {
        m_view.m_fAngle = kVisualEditViewTypes[n].fAngle;
        for (int i = 0; i < 3; ++i) m_view.m_fAxis[i] = kVisualEditViewTypes[n].fAxis[i];
    } else {
        // Unrotated, and so the front view for the layers' centres.
        m_view.m_fAngle = 0.0f;
        m_view.m_fAxis[0] = m_view.m_fAxis[1] = 0.0f;
        m_view.m_fAxis[2] = 1.0f;
    }
    m_view.m_fPanX = m_view.m_fPanY = 0.0f;
    m_view.Invalidate();
}

void CVisualEdit_Sub_Dlg::OnZoomText(const CString& strText)
{
    m_view.m_fZoom = VisualEditZoomOfText(strText.GetString());
    m_view.Invalidate();
}

void CVisualEdit_Sub_Dlg::OnTimer(UINT_PTR nID)
{
    if (nID != 1) return;
    const QPoint p = m_view.mapFromGlobal(QCursor::pos());
    const bool bInside = p.x() >= 0 && p.y() >= 0 && p.x() < m_view.width() && p.y() < m_view.height();
    // A drag counts as inside, so the manipulator stays visible when the cursor leaves the view
    // with a button held.
    const int nOver = (m_view.m_nDragMode != 0 || bInside) ? 1 : 0;
    if (nOver != m_view.m_nMouseOver) {
        m_view.m_nMouseOver = nOver;
        m_view.Invalidate();
    }
}

void CVisualEdit_Sub_Dlg::Activate(bool bOwnPress)
{
    for (CVisualEdit_Sub_Dlg* p : m_pSiblings) {
        if (!p) continue;
        p->m_view.m_bActive = 0;
        p->Invalidate();
        p->m_view.Invalidate();
    }
    // With bOwnPress false the press came from the view, which set its own m_bActive before
    // sending the message; here it is the frame that was pressed.
    if (bOwnPress) m_view.m_bActive = 1;
    Invalidate();
    m_view.Invalidate();
}

LRESULT CVisualEdit_Sub_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MEDITOR_MESSAGE) return CDialogEx::WindowProc(message, wParam, lParam);
    if (wParam == 1) {
        // The sending view has already set its own hover mask, so the siblings alone are updated.
        for (CVisualEdit_Sub_Dlg* p : m_pSiblings) {
            if (!p) continue;
            p->m_view.m_nHover = static_cast<int>(lParam);
            p->m_view.Invalidate();
        }
    } else if (wParam == 2) {
        Activate(false);
    }
    return 0;
}

void CVisualEdit_Sub_Dlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    Activate(true);
    CDialogEx::OnLButtonDown(nFlags, point);
}

void CVisualEdit_Sub_Dlg::OnPaint()
{
    QPainter painter(this);
    const COLORREF c = EditorCtlColor(nullptr, this, kCtlColorDlg);
    // QColor ignores the alpha byte of a QRgb, so 0x404040 is opaque.
    const QColor back = m_view.m_bActive ? QColor(kActiveFrame) : QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    painter.fillRect(rect(), back);
    // The view is painted over this frame whenever this paint reaches it;
    // asking for its paint from here painted the frame again under it, for
    // ever, and kept an idle editor drawing.
}

void CVisualEdit_Sub_Dlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    // Resizes can arrive before OnInitDialog has set up the anchors.
    if (!m_bInitialised) return;
    m_anchorView.Apply();
    m_anchorViewType.Apply();
    m_anchorZoom.Apply();
}
