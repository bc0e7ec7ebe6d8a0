/*
 * Lays out a small fixed window and polls its owner from a single-shot timer that is armed again
 * at the end of each tick. Without an owner the ticks go on but read nothing, and the operator's
 * actions do nothing. Engine values reach the controls through remembered last values, while the
 * combo box and the button send the operator's choices straight to the owner.
 */
#include "system/playout/ui/RemoteDebugDlg.h"

#include <QTimer>

#include "platform/qt/CommonCtrls.h"
#include "system/base/ui/DebugDlgControls.h"
#include "system/playout/KwVideoBase.h"
#include "system/playout/ui/StageStatusText.h"

namespace {

constexpr int s_nTickMs = 30;

} // namespace

CRemoteDebugDlg::CRemoteDebugDlg(QWidget* pParent) : CDialogEx(IDD, CSize(97, 126), u"MS Shell Dlg", 8, pParent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf16(u"出力デバッグ"));
    // The id and the object name carry the same number, so GetDlgItem and a Qt lookup by name find
    // the same control.
    const auto name = [](CWnd* p, int nID) {
        p->SetDlgCtrlID(nID);
        p->setObjectName(QString::number(nID));
    };
    auto* pLogGroup = new CGroupFrame(this);
    pLogGroup->SetWindowText(CString(u"ログ"));
    PlaceItem(pLogGroup, RECT{7, 7, 90, 35});
    m_pLogLevel = new CComboBox(this);
    name(m_pLogLevel, IDC_LOG_LEVEL);
    for (const char16_t* psz : {u"なし", u"Level 1", u"Level 2", u"Level 3"}) m_pLogLevel->AddString(CString(psz));
    PlaceItem(m_pLogLevel, RECT{14, 17, 83, 29});
    m_pLogLevel->SetDroppedHeight(m_pLogLevel->height() * 5);

    auto* pStatusGroup = new CGroupFrame(this);
    pStatusGroup->SetWindowText(CString(u"ステータス"));
    PlaceItem(pStatusGroup, RECT{7, 40, 90, 98});
    // The member's address lets the loop store each new value label where OnTimer uses it. A row
    // at y = 52 gets its label at 54 to 62 and its value box at 52 to 64, so both share one middle
    // line.
    const struct {
        const char16_t* pszLabel;
        int nID;
        CStatic** ppValue;
        int y;
    } rows[] = {
        {u"Next", IDC_NEXT_STATUS, &m_pNext, 52},
        {u"OA", IDC_OA_STATUS, &m_pOA, 67},
        {u"Out", IDC_OUT_STATUS, &m_pOut, 82},
    };
    for (const auto& r : rows) {
        auto* pLabel = new CFaceLabel(this);
        pLabel->SetWindowText(CString(r.pszLabel));
        PlaceItem(pLabel, RECT{14, r.y + 2, 32, r.y + 10});
        auto* pValue = new CSunkenValue(this);
        name(pValue, r.nID);
        PlaceItem(pValue, RECT{34, r.y, 83, r.y + 12});
        *r.ppValue = pValue;
    }
    m_pCancel = new CPushButtonFace(this);
    name(m_pCancel, IDC_CANCEL_TAKE);
    m_pCancel->SetWindowText(CString(u"キャンセル"));
    PlaceItem(m_pCancel, RECT{22, 104, 75, 118});

    m_pLogLevel->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeLogLevel();
    });
    m_pCancel->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnCancelTake();
    });

    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    // The timer is also the context object, so the connection ends with it.
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { OnTimer(TIMER_STATUS); });
}

CRemoteDebugDlg::~CRemoteDebugDlg() = default;

CWnd* CRemoteDebugDlg::GetDlgItem(int nID) const
{
    // CWnd has no meta-object of its own: a typed findChildren would take
    // every child widget for one.
    for (QObject* pChild : children())
        if (auto* p = dynamic_cast<CWnd*>(pChild); p != nullptr && p->GetDlgCtrlID() == nID) return p;
    return nullptr;
}

BOOL CRemoteDebugDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The template has no sizing frame: a fixed size also keeps the window
    // manager from giving the window a resize handle along its bottom.
    setFixedSize(size());
    m_pTimer->start(s_nTickMs);
    return TRUE;
}

void CRemoteDebugDlg::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != TIMER_STATUS) return;
    // A slow owner must not let the ticks pile up: the next one is armed
    // only when this one has ended.
    m_pTimer->stop();
    if (m_pOwner != nullptr) {
        const int nLevel = m_pOwner->GetLogLevel();
        const int nNext = m_pOwner->NextCheckStatus();
        const int nOA = m_pOwner->OACheckStatus();
        const int nOut = m_pOwner->OutCheckStatus();
        // Compared with the last level read, not with the combo box, so ticks leave the operator's
        // selection alone until the engine's level changes.
        if (nLevel != m_nLogLevel) {
            // Levels outside 1 to 3 select row 0: a level of 7 is shown just as 0 is.
            m_pLogLevel->SetCurSel(nLevel >= 1 && nLevel <= 3 ? nLevel : 0);
            m_nLogLevel = nLevel;
        }
        // nShown is a reference, so the loop updates the members themselves. They start at -1, so
        // a first status of 0 already counts as a change and gets its text.
        const struct {
            int nStatus;
            int& nShown;
            CStatic* pValue;
            const char16_t* pszText;
        } values[] = {
            {nNext, m_nNextStatus, m_pNext, kw_stage_status::NextStatusText(nNext)},
            {nOA, m_nOAStatus, m_pOA, kw_stage_status::OAStatusText(nOA)},
            {nOut, m_nOutStatus, m_pOut, kw_stage_status::OutStatusText(nOut)},
        };
        for (const auto& v : values) {
            if (v.nStatus == v.nShown) continue;
            v.pValue->SetWindowText(CString(v.pszText));
            v.nShown = v.nStatus;
        }
    }
    m_pTimer->start(s_nTickMs);
}

void CRemoteDebugDlg::OnSelchangeLogLevel()
{
    if (m_pOwner == nullptr) return;
    const int nSel = m_pLogLevel->GetCurSel();
    // Rows and levels share their numbers. The check drops the -1 of an empty selection, and
    // m_nLogLevel is left for the next tick to read back.
    if (nSel >= 0 && nSel <= 3) m_pOwner->SetLogLevel(nSel);
}

void CRemoteDebugDlg::OnCancelTake()
{
    if (m_pOwner != nullptr) m_pOwner->OATake(CKwVideoBase::takeCancel);
}
