/*
 * Moves and stretches the key times of an object or a motion to a new first and last frame.
 * OnInitDialog reads the current range from the target, or refuses and closes when there is
 * nothing to scale; the edits and spins choose the new range, and OnOK applies it as a shift, a
 * scale and a second shift. While the link box is checked, a change at one end moves the other so
 * that they stay Span() apart, and m_nBusy keeps these updates from answering each other. Target
 * and option record have to be set before the dialog starts.
 */
#include "windows3d/Lumora3DMotionEditorRUi/TimeEditDlg.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/uikit/EditorCtlColor.h"

namespace {

constexpr const char16_t* kCaption = u"モーションエディット";
constexpr const char16_t* kSceneType = u"Object_Plain_Scene";
constexpr const char16_t* kMeshType = u"Object_Plain_Mesh";
// Highest frame the controls accept. OnOK doubles it to 2000000, which fits well into int32_t.
constexpr int kRangeMax = 1000000;

COLORREF TimeEditCtlColor(CDC* pDC, UINT nCtlColor, COLORREF) { return EditorCtlColor(pDC, nullptr, nCtlColor); }

// Frames of a time, rounded toward zero.
int ToFrames(int32_t t) { return static_cast<int>(t / 2); }

// The format needs exactly one %s for the name. A node without a name gives empty brackets, but
// the node itself must not be null.
CString Titled(const char16_t* pszFormat, CEditorObject* pNode)
{
    const char16_t* pszName = pNode->GetName();
    CString str;
    str.Format(pszFormat, pszName ? pszName : u"");
    return str;
}

} // namespace

void CTimeEditSpin::OnLButtonDown(UINT nFlags, CPoint point)
{
    CSpinButtonCtrl::OnLButtonDown(nFlags, point);
    // The base class handles the press first, so the callback finds the position already moved.
    if (m_fnStepped) m_fnStepped();
}

// The spin callbacks refer to the edits but run only on a later click, when every member exists.
CTimeEdit_Dlg::CTimeEdit_Dlg(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(170, 96), u"ＭＳ Ｐゴシック", 9, pParent), m_stcTitle(this),
      m_spinMin(this, [this] { SetPos(m_spinMin, m_editMin, m_spinMin.GetPos32()); }),
      m_spinMax(this, [this] { SetPos(m_spinMax, m_editMax, m_spinMax.GetPos32()); }), m_chkTakes(this),
      m_chkLink(this), m_btnOK(this), m_btnCancel(this), m_editMin(this, ES_AUTOHSCROLL),
      m_editMax(this, ES_AUTOHSCROLL), m_stcMin(this), m_stcMax(this), m_pParentWnd(pParent)
{
    setWindowTitle(QStringLiteral("Time編集"));
    SetCtlColorHandler(TimeEditCtlColor);
    struct Item {
        CWnd* pWnd;
        UINT nID;
        const char16_t* pszText;
        RECT rc;
    };
    // Rectangles are left, top, right, bottom in the units of the 170 x 96 template. A null text
    // leaves the control's text alone, as for the spins.
    const Item items[] = {
        {&m_stcTitle, IDC_TITLE, u"シーンの編集", {7, 7, 163, 17}},
        {&m_stcMin, 0, u"最小フレーム：", {7, 22, 60, 32}},
        {&m_editMin, IDC_MIN_EDIT, u"0", {62, 20, 112, 32}},
        {&m_spinMin, IDC_MIN_SPIN, nullptr, {112, 20, 122, 32}},
        {&m_stcMax, 0, u"最大フレーム：", {7, 38, 60, 48}},
        {&m_editMax, IDC_MAX_EDIT, u"0", {62, 36, 112, 48}},
        {&m_spinMax, IDC_MAX_SPIN, nullptr, {112, 36, 122, 48}},
        {&m_chkTakes, IDC_TAKES, u"フレームグループに反映", {7, 53, 120, 63}},
        {&m_chkLink, IDC_LINK, u"移動（連結）", {7, 65, 120, 75}},
        {&m_btnOK, IDOK, u"OK", {58, 78, 108, 91}},
        {&m_btnCancel, IDCANCEL, u"キャンセル", {113, 78, 163, 91}},
    };
    for (const Item& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText) item.pWnd->SetWindowText(CString(item.pszText));
        PlaceItem(item.pWnd, item.rc);
    }
    for (CButtonImage* p : {&m_btnOK, &m_btnCancel}) {
        // Taken by value, since the handler outlives the loop variable p.
        const UINT nID = static_cast<UINT>(p->GetDlgCtrlID());
        p->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    m_chkLink.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnClickedLink();
    });
    m_spinMin.SetNotifyHandler([this](CWnd*, UINT nCode) {
        // This notice comes before the position changes, so the handler gets the old position and
        // the step and adds them itself.
        if (nCode == UDN_DELTAPOS) OnDeltaPosMin(GetMinPos(), m_spinMin.GetDeltaPos());
    });
    m_spinMax.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == UDN_DELTAPOS) OnDeltaPosMax(GetMaxPos(), m_spinMax.GetDeltaPos());
    });
    if (auto* pLine = qobject_cast<QLineEdit*>(m_editMin.GetField()))
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnChangeMin(); });
    if (auto* pLine = qobject_cast<QLineEdit*>(m_editMax.GetField()))
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnChangeMax(); });
    SetDefID(IDOK);
}

CTimeEdit_Dlg::~CTimeEdit_Dlg()
{
    // WM_DESTROY: the choices go back to the opener's record.
    if (m_bInitialised) StoreOptions();
}

int CTimeEdit_Dlg::PosOf(const CSpinButtonCtrl& spin, const CEdit& edit) const
{
    (void)spin;
    // The edit's text is what the control shows; a text that is no number
    // reads as 0, and the range holds as the control holds it.
    const QString str = QString::fromUtf16(edit.GetWindowText().GetString()).trimmed();
    bool bOk = false;
    const qlonglong v = str.toLongLong(&bOk);
    if (!bOk) return 0;
    // Clamped while still 64 bits wide: 2000000 gives 1000000 and -5 gives 0.
    return static_cast<int>(std::clamp<qlonglong>(v, 0, kRangeMax));
}

int CTimeEdit_Dlg::GetMinPos() const { return PosOf(m_spinMin, m_editMin); }
int CTimeEdit_Dlg::GetMaxPos() const { return PosOf(m_spinMax, m_editMax); }

void CTimeEdit_Dlg::SetPos(CSpinButtonCtrl& spin, CEdit& edit, int nPos)
{
    spin.SetPos32(nPos);
    CString str;
    str.Format(u"%d", spin.GetPos32());
    // The text comes from the spin after its range was applied. An equal text is not set again,
    // which would only bring another change notice.
    if (edit.GetWindowText() != str) edit.SetWindowText(str);
}

BOOL CTimeEdit_Dlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    m_chkTakes.UseCheckImages();
    m_chkLink.UseCheckImages();
    for (CButtonImage* p : {&m_chkTakes, &m_chkLink, &m_btnOK, &m_btnCancel}) p->SetBlendColor(kEditorControlBack);
    m_spinMin.SetRange32(0, kRangeMax);
    m_spinMax.SetRange32(0, kRangeMax);
    LoadOptions();
    // Set after LoadOptions, because hideEvent and the destructor store the boxes once this is
    // true.
    m_bInitialised = true;

    CString strTitle;
    int32_t nFirst = 0;
    int32_t nLast = 0;
    auto* pObject = m_pTarget && m_pTarget->IsTypeOf(u"Object") ? dynamic_cast<CVyr3DObject*>(m_pTarget) : nullptr;
    auto* pMotion = m_pTarget && m_pTarget->IsTypeOf(u"motion") ? dynamic_cast<CMotion*>(m_pTarget) : nullptr;
    if (pObject) {
        const int bScene = m_pTarget->IsTypeOf(kSceneType);
        nFirst = pObject->GetFirstKeyTime(bScene, 1, 1);
        nLast = pObject->GetLastKeyTime(bScene, 0, 1);
        if (bScene)
            strTitle = CString(u"シーン全体");
        else
            strTitle = Titled(m_pTarget->IsTypeOf(kMeshType) ? u"オブジェクト【%s】" : u"グループ【%s】", m_pTarget);
    } else if (pMotion) {
        nFirst = pMotion->GetFirstKeyTime(1);
        nLast = pMotion->GetLastKeyTime(1);
        strTitle = Titled(u"モーション【%s】", m_pTarget);
        // The motion branch of OnOK has no use for this choice, so the box is disabled.
        m_chkTakes.EnableWindow(FALSE);
        m_chkTakes.Refresh();
    } else {
        Refuse(u"キーフレームがありません");
        return TRUE;
    }
    m_stcTitle.SetWindowText(strTitle);
    m_nOldMin = ToFrames(nFirst);
    m_nOldMax = ToFrames(nLast);
    // The link box may already be checked from the record. Without the guard, setting one edit
    // would drag the other along during the fill.
    ++m_nBusy;
    SetPos(m_spinMin, m_editMin, m_nOldMin);
    SetPos(m_spinMax, m_editMax, m_nOldMax);
    --m_nBusy;
    // A negative first frame is treated as having no keys. Equal ends, such as times 60 and 61
    // that both fall on frame 30, leave no length to scale.
    if (m_nOldMin < 0)
        Refuse(u"キーフレームがありません");
    else if (m_nOldMin == m_nOldMax)
        Refuse(u"最小と最大が同じなので編集できません。");
    return TRUE;
}

void CTimeEdit_Dlg::Refuse(const char16_t* pszText)
{
    KwMessageBox(CString(pszText), CString(kCaption), MB_OK);
    m_bCancelAtInit = true;
    // The modal loop is not running yet: the cancel waits for it.
    QTimer::singleShot(0, this, [this] { EndDialog(IDCANCEL); });
}

void CTimeEdit_Dlg::OnDeltaPosMin(int nPos, int nDelta)
{
    if (m_nBusy) return;
    ++m_nBusy;
    // With a span of 20, a step from 10 to 11 sets the maximum to 31. The minimum's own edit is
    // left to the step itself.
    if (m_chkLink.GetCheck()) SetPos(m_spinMax, m_editMax, (nPos + nDelta) + Span());
    --m_nBusy;
}

void CTimeEdit_Dlg::OnChangeMin()
{
    // Done even while busy, so that the next arrow step starts from the number shown.
    m_spinMin.SetPos32(GetMinPos());
    if (m_nBusy || !m_chkLink.GetCheck()) return;
    ++m_nBusy;
    SetPos(m_spinMax, m_editMax, GetMinPos() + Span());
    --m_nBusy;
}

void CTimeEdit_Dlg::OnDeltaPosMax(int nPos, int nDelta)
{
    if (m_nBusy || !m_chkLink.GetCheck()) return;
    ++m_nBusy;
    int m = (nPos + nDelta) - Span();
    // The minimum cannot go below 0, so the pair stops at 0 and Span().
    if (m < 0) {
        SetPos(m_spinMax, m_editMax, Span());
        m = 0;
    }
    SetPos(m_spinMin, m_editMin, m);
    --m_nBusy;
}

void CTimeEdit_Dlg::OnChangeMax()
{
    m_spinMax.SetPos32(GetMaxPos());
    if (m_nBusy || !m_chkLink.GetCheck()) return;
    ++m_nBusy;
    int m = GetMaxPos() - Span();
    // With a span of 20, typing 15 as the maximum would need a minimum of -5, so the ends become 0
    // and 20.
    if (m < 0) {
        SetPos(m_spinMax, m_editMax, Span());
        m = 0;
    }
    SetPos(m_spinMin, m_editMin, m);
    --m_nBusy;
}

// Checking the box keeps the minimum and puts the maximum back at the old span from it. Unchecking
// moves nothing.
void CTimeEdit_Dlg::OnClickedLink()
{
    if (!m_chkLink.GetCheck()) return;
    ++m_nBusy;
    SetPos(m_spinMax, m_editMax, GetMinPos() + Span());
    --m_nBusy;
}

void CTimeEdit_Dlg::OnOK()
{
    const int a = GetMinPos();
    const int b = GetMaxPos();
    // The dialog stays open here, so the user can correct the range.
    if (a >= b) {
        KwMessageBox(CString(u"最小が最大以上なので編集できません。"), CString(kCaption), MB_OK);
        return;
    }
    // OnInitDialog refuses an old range of no length, so the span is never
    // 0 here; a target changed since then still gets no division by 0.
    const int nSpan = Span();
    if (m_pTarget && nSpan > 0) {
        // Old range 10 to 30 and new range 20 to 60 give f = 40 / 20 = 2, nBack = -20 and nForward
        // = 40. A key at time 40, frame 20, goes to 20, then 40, then 80, which is frame 40.
        const float f = static_cast<float>(b - a) / static_cast<float>(nSpan);
        const int32_t nBack = -2 * m_nOldMin;
        const int32_t nForward = 2 * a;
        auto* pObject = m_pTarget->IsTypeOf(u"Object") ? dynamic_cast<CVyr3DObject*>(m_pTarget) : nullptr;
        auto* pMotion = m_pTarget->IsTypeOf(u"motion") ? dynamic_cast<CMotion*>(m_pTarget) : nullptr;
        if (pObject) {
            const int bTakes = m_chkTakes.GetCheck() ? 1 : 0;
            const int bRecurse = m_pTarget->IsTypeOf(kSceneType) ? 1 : 0;
            // The old minimum has to be at 0 before scaling, or the factor would move it as well.
            // The second shift then brings it to the new minimum.
            pObject->AdjustWaitFirst(nBack, bRecurse, bTakes, 0);
            pObject->AdjustExtendTime(f, bRecurse, bTakes);
            pObject->AdjustWaitFirst(nForward, bRecurse, bTakes, 0);
            pObject->ApplyTimeMapping(1);
            pObject->SpreadLineMotion(1, 1);
            NotifyParent(kObjectEdited);
        } else if (pMotion) {
            pMotion->ShiftKeyTimes(nBack, 0);
            pMotion->ScaleKeyTimes(f);
            pMotion->ShiftKeyTimes(nForward, 0);
            pMotion->ApplyTimeMapping(1);
            // The line motion belongs to the object above the motion. Without such an ancestor
            // only the motion itself is changed.
            if (auto* pOwner = dynamic_cast<CVyr3DObject*>(m_pTarget->FindAncestorByType(u"Object", 0)))
                pOwner->SpreadLineMotion(1, 1);
            NotifyParent(kMotionEdited);
        }
    }
    EndDialog(IDOK);
}

void CTimeEdit_Dlg::NotifyParent(int nCode)
{
    auto* pParent = dynamic_cast<CWnd*>(m_pParentWnd);
    if (!pParent) return;
    // Sent, not posted, so the receiver handles it while the dialog passed in lParam still exists.
    SendMessage(pParent->GetSafeHwnd(), WM_MEDITOR_MESSAGE, static_cast<WPARAM>(nCode),
                reinterpret_cast<LPARAM>(this));
}

void CTimeEdit_Dlg::LoadOptions()
{
    // The record is optional. When given it needs two entries, link first and takes second, in the
    // same order as in StoreOptions.
    if (!m_pOptions) return;
    m_chkLink.SetCheck(m_pOptions[0]);
    m_chkTakes.SetCheck(m_pOptions[1]);
}

void CTimeEdit_Dlg::StoreOptions()
{
    if (!m_pOptions) return;
    m_pOptions[0] = m_chkLink.GetCheck();
    m_pOptions[1] = m_chkTakes.GetCheck();
}

void CTimeEdit_Dlg::showEvent(QShowEvent* pEvent)
{
    // Read again at each show, since the opener may have changed the record while the dialog was
    // hidden.
    if (m_bInitialised) LoadOptions();
    CKwTemplateDialog::showEvent(pEvent);
}

void CTimeEdit_Dlg::hideEvent(QHideEvent* pEvent)
{
    if (m_bInitialised) StoreOptions();
    CKwTemplateDialog::hideEvent(pEvent);
}
