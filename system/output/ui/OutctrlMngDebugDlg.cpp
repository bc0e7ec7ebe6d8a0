/*
 * Shows the output manager's counters and timings as one text table. On each tick OnTimer tries
 * the manager's lock, has BuildTable collect the text, releases the lock and repaints if the text
 * differs from m_strShown. CTableStatic draws that text and passes clicks to OnClickTable and its
 * menu command to OnSizeCommand. Code here only ever tries the lock and never waits for it, since
 * the manager may hold it while waiting for the GUI thread. Closing is queued to the manager,
 * which destroys the window.
 */
#include "system/output/ui/OutctrlMngDebugDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "board/front/KwVac.h"
#include "platform/qt/CommonCtrls.h"
#include "scene3d/Lumora3DRender2/StopWatch.h"
#include "system/base/ui/DebugDlgControls.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/PlumoVac.h"
#include "system/output/VacOutputManager.h"

using namespace ovrin::plumo;

namespace {

constexpr int s_nTickMs = 33;
// BuildTable copies this many values from each counter array, so GetLogCounter must point to at
// least 30.
constexpr int s_nCounters = 30;
constexpr int s_nStopWatches = 12;
// Indices 0 to 199 are asked on every tick; unused ones add no row.
constexpr int s_nMoviePlayers = 200;
constexpr int s_nBlockLength = 60;

bool IsEnterOrEscape(const QKeyEvent* pKey)
{
    const int nKey = pKey->key();
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape;
}

// The table: a left-aligned sunken static that tells of clicks and offers
// the window's size command in its context menu.
class CTableStatic : public CSunkenValue {
public:
    CTableStatic(QWidget* pParent, COutctrlMngDebugDlg* pDlg) : CSunkenValue(pParent, SS_LEFT | SS_NOTIFY), m_pDlg(pDlg)
    {
    }

protected:
    void OnPaint() override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel outline is drawn one pixel past the rectangle's right and bottom, so it is
        // shrunk by one to stay visible. The text is inset by two to clear it.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        // No word wrap is asked for: rows break only at the newlines BuildTable writes, which
        // keeps the columns aligned.
        painter.drawText(rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromUtf16(GetWindowText().GetString()));
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        // Left button only, as the right one opens the context menu.
        if (pEvent->button() == Qt::LeftButton) m_pDlg->OnClickTable();
        CSunkenValue::mouseReleaseEvent(pEvent);
    }
    // The template's system-menu item has no place in a Qt window's
    // title bar; it lives here.
    void contextMenuEvent(QContextMenuEvent* pEvent) override
    {
        QMenu menu(this);
        QAction* pSize = menu.addAction(QString::fromUtf16(u"サイズ変更(&S)"));
        // exec waits for the choice and returns null when the menu is dismissed, so nothing
        // happens then.
        if (menu.exec(pEvent->globalPos()) == pSize) m_pDlg->OnSizeCommand();
    }

private:
    COutctrlMngDebugDlg* m_pDlg;
};

} // namespace

COutctrlMngDebugDlg::COutctrlMngDebugDlg(QWidget* pParent)
    : CDialogEx(IDD, CSize(468, 204), u"ＭＳ ゴシック", 9, pParent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf16(u"出力デバッグ"));
    m_pTable = new CTableStatic(this, this);
    m_pTable->SetDlgCtrlID(IDC_TABLE);
    m_pTable->setObjectName(QString::number(IDC_TABLE));
    PlaceItem(m_pTable, RECT{0, 0, 468, 204});
    // The face maps to a monospaced one through the project's font
    // aliases; where it is missing the columns still need one.
    QFont font = this->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    m_pTable->setFont(font);

    m_pTimer = new QTimer(this);
    // OnTimer starts it again after each tick, so a slow table delays the next tick instead of
    // queueing more.
    m_pTimer->setSingleShot(true);
    QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this] { OnTimer(TIMER_TABLE); });
}

COutctrlMngDebugDlg::~COutctrlMngDebugDlg() = default;

CWnd* COutctrlMngDebugDlg::GetDlgItem(int nID) const
{
    // CWnd has no meta-object of its own: a typed findChildren would take
    // every child widget for one.
    for (QObject* pChild : children())
        if (auto* p = dynamic_cast<CWnd*>(pChild); p != nullptr && p->GetDlgCtrlID() == nID) return p;
    return nullptr;
}

BOOL COutctrlMngDebugDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    m_pTable->setGeometry(rect());
    m_pTimer->start(s_nTickMs);
    return TRUE;
}

// The caller holds the manager's lock and has checked m_pOwner. The parts are independent: without
// a board object the counter rows are left out, and the stopwatch and movie rows still appear.
CString COutctrlMngDebugDlg::BuildTable()
{
    CString strText;
    CKwVac* pVac = m_pOwner->GetKwVac() != nullptr ? m_pOwner->GetKwVac()->GetVac() : nullptr;
    const int nLines = m_pOwner->GetMaxLine();
    if (pVac != nullptr) {
        for (int n = 0; n < nLines; ++n) {
            const int nChannel = m_pOwner->GetOutputOa(n);
            const uint32_t* pCounters = pVac->GetLogCounter(nChannel);
            if (pCounters == nullptr) continue;
            uint32_t counters[s_nCounters];
            std::copy_n(pCounters, s_nCounters, counters);
            strText.AppendFormat(u"%02d", nChannel);
            for (uint32_t n32 : counters) strText.AppendFormat(u" %4d", int(n32));
            strText += u"\n";
        }
    }
    for (int n = 0; n < nLines; ++n) {
        CPlumo3D_Main* pMain = m_pOwner->Get3DMain(n);
        if (pMain == nullptr) continue;
        // Each heading is six characters after a space, matching the %6lld fields below. Ave is
        // the window average and Ave2 the overall one. A heading or column added here needs its
        // counterpart in the format and the arguments.
        strText += u"__ Last__ Ave___ Ave2__ Min___ Max___ <3____ <6____ <12___ <17___ <23___ <28___ <34___ <68___ "
                   u"Over__\n";
        for (int j = 0; j < s_nStopWatches; ++j) {
            CStopWatch* p = pMain->GetStopWatch(j);
            if (p == nullptr) continue;
            // The casts make every argument fit %lld, whatever type the getter returns.
            strText.AppendFormat(u"%02d %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld %6lld "
                                 u"%6lld\n",
                                 j, (long long)p->GetLast(), (long long)p->GetWindowAverage(),
                                 (long long)p->GetAverage(), (long long)p->GetMin(), (long long)p->GetMax(),
                                 (long long)p->GetCount3ms(), (long long)p->GetCount6ms(),
                                 (long long)p->GetCount12ms(), (long long)p->GetCount17ms(),
                                 (long long)p->GetCount23ms(), (long long)p->GetCount28ms(),
                                 (long long)p->GetCount34ms(), (long long)p->GetCount68ms(),
                                 (long long)p->GetCountOver());
        }
        for (int i = 0; i < s_nMoviePlayers; ++i) {
            const float fProgress = pMain->ProgressTexLoad(i);
            // Exactly -1 marks an index with nothing to show, so comparing floats for equality
            // works. A progress of 0.25 is printed as 25.000%.
            if (fProgress == -1.0f) continue;
            strText.AppendFormat(u"image id=%3d %3.3f%% frame=%d\n", i, double(fProgress) * 100.0,
                                 pMain->GetDispFrame_RenderMoviePlayer(i));
        }
    }
    return strText;
}

void COutctrlMngDebugDlg::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != TIMER_TABLE) return;
    m_pTimer->stop();
    // The manager destroys this window under its lock and waits for this
    // thread to do it: a tick that found the lock held would wait for the
    // manager, which waits for the tick. It skips instead.
    if (m_pOwner != nullptr && m_pLock != nullptr && m_pLock->try_lock()) {
        const CString strText = BuildTable();
        // Released before the widgets are touched, so the manager is not held up by the painting.
        m_pLock->unlock();
        if (strText != m_strShown) {
            m_strShown = strText;
            m_pTable->SetWindowText(strText);
            // Paints at once, where update would wait for the event loop.
            repaint();
        }
    }
    // Reached after a skipped tick too, so the table is tried again 33 ms later.
    m_pTimer->start(s_nTickMs);
}

// Like a tick, a click that finds the lock held is dropped; the user has to click again. This is
// the only place in the dialog that enables the stopwatches, so their figures may stand still
// until the first click.
void COutctrlMngDebugDlg::OnClickTable()
{
    if (m_pOwner == nullptr || m_pLock == nullptr || !m_pLock->try_lock()) return;
    for (int n = 0; n < m_pOwner->GetMaxLine(); ++n) {
        CPlumo3D_Main* pMain = m_pOwner->Get3DMain(n);
        if (pMain == nullptr) continue;
        for (int j = 0; j < s_nStopWatches; ++j) {
            CStopWatch* p = pMain->GetStopWatch(j);
            if (p == nullptr) continue;
            p->SetWindowSize(s_nBlockLength);
            p->Reset();
            p->Enable();
        }
    }
    m_pLock->unlock();
}

void COutctrlMngDebugDlg::OnSizeCommand()
{
    // The window system carries out the resize from the bottom right corner. There is no native
    // window, and so no handle, before the dialog is first created.
    if (QWindow* pWindow = windowHandle()) pWindow->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
}

void COutctrlMngDebugDlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    if (m_pTable != nullptr) m_pTable->setGeometry(0, 0, width(), height());
}

void COutctrlMngDebugDlg::OnOK()
{
    if (m_pOwner == nullptr) {
        hide();
        return;
    }
    // The manager destroys this window: the request leaves the window's
    // own event handling first.
    CVacOutputManager* pOwner = m_pOwner;
    // Becomes null if the window is destroyed before the request runs; a second request then does
    // not reach the manager.
    QPointer<COutctrlMngDebugDlg> pSelf(this);
    QMetaObject::invokeMethod(
        qApp, [pSelf, pOwner] {
            if (pSelf) pOwner->CloseDebugWindow();
        },
        Qt::QueuedConnection);
}

void COutctrlMngDebugDlg::OnCancel() { OnOK(); }

bool COutctrlMngDebugDlg::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && IsEnterOrEscape(static_cast<QKeyEvent*>(pEvent))) {
        OnCancel();
        return true;
    }
    // Claims Enter and Esc before a shortcut can take them; Qt then sends them as the KeyPress
    // handled above.
    if (pEvent->type() == QEvent::ShortcutOverride && IsEnterOrEscape(static_cast<QKeyEvent*>(pEvent))) {
        pEvent->accept();
        return true;
    }
    return CDialogEx::event(pEvent);
}

void COutctrlMngDebugDlg::closeEvent(QCloseEvent* pEvent)
{
    if (m_pOwner == nullptr) {
        CDialogEx::closeEvent(pEvent);
        return;
    }
    pEvent->ignore();
    OnCancel();
}
