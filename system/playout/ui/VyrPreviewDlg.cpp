/*
 * Shows a playout engine's picture in a resizable window or embedded child and lets an operator
 * step one event through it. A ChangeOA call empties the Next, OA and Out stages, loads the event
 * and starts a 30 ms status timer; StatusStep then reads the stages, moves the event on and sets
 * the enable flags that the button handlers test. Layout works outwards from a 16:9 picture, with
 * margin, button row and status bar added round it. Sound runs beside this: InsAudio must have
 * filled the number list before ChangeOA can prepare a sound, which starts when play does.
 */
#include "system/playout/ui/VyrPreviewDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "platform/qt/DocView.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrSystemW64.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/KwVideoData.h"

namespace {

// Used by both the status and the redraw timer. They are single-shot, so this is the pause after
// the last step or paint, not a fixed rate.
constexpr int s_nStepMs = 30;
constexpr int s_nButtonGap = 8;
// The index into this array is shared by the texts, the x positions, m_pButtons, the local arShow
// arrays and the literal indexes in the constructor, OnInitDialog and StatusStep. Reordering one
// means reordering them together.
constexpr UINT s_arButtonId[6] = {CVyrPreviewDlg::IDC_PRV_BTN_TOP,   CVyrPreviewDlg::IDC_PRV_BTN_TAKE,
                                  CVyrPreviewDlg::IDC_PRV_BTN_STOP,  CVyrPreviewDlg::IDC_PRV_BTN_CLEAR,
                                  CVyrPreviewDlg::IDC_PRV_BTN_PAUSE, CVyrPreviewDlg::IDC_PRV_BTN_DEBUG};
constexpr const char* s_arButtonText[6] = {"Top", "Take", "Stop", "Clear", "Pause", "Debug"};
// Button positions in dialog units (row order Top, Take, Stop, Clear, Pause, Debug).
constexpr int s_arButtonX[6] = {0, 45, 91, 135, 180, 225};

// Whether the engine debug window was opened by a Debug button, for the
// whole process.
bool s_bDebugWindowOpen = false;

} // namespace

CVyrPreviewDlg::CVyrPreviewDlg(QWidget* pParent)
    : CDialogEx(IDD_FRAMED, CSize(356, 182), u"MS Shell Dlg", 8, pParent)
{
    m_pPreview = new CKwRenderView(this);
    // Made at once, so the window size can be worked out before creation.
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        m_pButtons[i] = new QPushButton(QString::fromUtf8(s_arButtonText[i]), this);
        // With auto-default on, a focused push button would click itself on Enter before the key
        // could reach event() below.
        m_pButtons[i]->setAutoDefault(false);
        // Only the size, 42 by 14 dialog units, lasts for a shown button: PlaceControls later
        // moves it along the row, closing the gaps that hidden ones leave.
        RECT rc{s_arButtonX[i], 162, s_arButtonX[i] + 42, 162 + 14};
        PlaceItem(m_pButtons[i], rc);
    }
    QObject::connect(m_pButtons[0], &QPushButton::clicked, m_pButtons[0], [this] { OnBnClickedPrvBtnTop(); });
    QObject::connect(m_pButtons[1], &QPushButton::clicked, m_pButtons[1], [this] { OnBnClickedPrvBtnTake(); });
    QObject::connect(m_pButtons[2], &QPushButton::clicked, m_pButtons[2], [this] { OnBnClickedPrvBtnStop(); });
    QObject::connect(m_pButtons[3], &QPushButton::clicked, m_pButtons[3], [this] { OnBnClickedPrvBtnClear(); });
    QObject::connect(m_pButtons[4], &QPushButton::clicked, m_pButtons[4], [this] { OnBnClickedPrvBtnPause(); });
    QObject::connect(m_pButtons[5], &QPushButton::clicked, m_pButtons[5], [this] { OnBnClickedPrvBtnDebug(); });
    m_pStatusTimer = new QTimer(this);
    m_pStatusTimer->setSingleShot(true);
    // The timer itself is the connection's context object, so the lambda, which holds a bare this,
    // is disconnected when the timer is destroyed with its parent.
    QObject::connect(m_pStatusTimer, &QTimer::timeout, m_pStatusTimer, [this] { OnTimer(TIMER_STATUS); });
    m_pRedrawTimer = new QTimer(this);
    m_pRedrawTimer->setSingleShot(true);
    QObject::connect(m_pRedrawTimer, &QTimer::timeout, m_pRedrawTimer, [this] { OnTimer(TIMER_REDRAW); });
    m_pSoundTimer = new QTimer(this);
    m_pSoundTimer->setSingleShot(true);
    QObject::connect(m_pSoundTimer, &QTimer::timeout, m_pSoundTimer, [this] { StartSound(); });
}

CVyrPreviewDlg::~CVyrPreviewDlg()
{
    // StopAudio has to come before ClearAudio, because it stops the player only while m_pszSound
    // is still set.
    Destroy();
    StopAudio();
    ClearAudio();
}

// Runs from closeEvent and again from the destructor; m_bConnected makes the second run stop at
// the timers. They are stopped first so that no pending tick reaches a disconnected engine. A
// later paint may start the redraw timer again, but OnTimer tests m_bConnected before it draws.
void CVyrPreviewDlg::Destroy()
{
    m_pStatusTimer->stop();
    m_pRedrawTimer->stop();
    if (!m_bConnected) return;
    m_bConnected = false;
    // The view lets go of the renderer before the engine releases it.
    m_pPreview->SetFrameSource(nullptr);
    m_Video.Disconnect();
}

void CVyrPreviewDlg::closeEvent(QCloseEvent* pEvent)
{
    Destroy();
    CDialogEx::closeEvent(pEvent);
}

QPushButton* CVyrPreviewDlg::GetButton(UINT nID) const
{
    // An id outside the table gives null, so callers must test the result.
    for (int i = 0; i < 6; ++i)
        if (s_arButtonId[i] == nID) return m_pButtons[i];
    return nullptr;
}

bool CVyrPreviewDlg::IsStatusTimerOn() const { return m_pStatusTimer->isActive(); }

// ---------------------------------------------------------------------------
// Creation

int CVyrPreviewDlg::InsCreate(int bFramed, QWidget* pParent, int nLogLevel, POINT pt, SIZE size, int bTop, int bTake,
                              int bStop, int bClear, int bPause, int bDebug)
{
    // Stored before anything is laid out, since the row height, row width and minimum size are
    // computed from these flags.
    m_bShowTop = bTop, m_bShowTake = bTake, m_bShowStop = bStop, m_bShowClear = bClear, m_bShowPause = bPause,
    m_bShowDebug = bDebug;
    m_nLogLevel = nLogLevel;
    m_Video.SetLog(nLogLevel, 0);
    m_bFramed = bFramed != 0 ? 1 : 0;
    m_bStatusBar = m_bFramed;
    if (m_bFramed) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
        setWindowTitle(QStringLiteral("Lumora プレビュー"));
    } else {
        setWindowFlags(Qt::Widget);
    }
    CreateDlg(pParent);
    if (!m_bFramed) setWindowFlags(Qt::Widget);
    const int arShow[6] = {m_bShowTop, m_bShowTake, m_bShowStop, m_bShowClear, m_bShowPause, m_bShowDebug};
    for (int i = 0; i < 6; ++i) m_pButtons[i]->setVisible(arShow[i] != 0);
    // Only a point with both coordinates negative means "leave the window where it is"; (-1, 20)
    // still moves it.
    if (pt.x >= 0 || pt.y >= 0) move(pt.x, pt.y);
    // The size given is that of the outer window, so the frame is taken off to get the client. A
    // side left at 0 becomes 1 here, and Fit then raises it to the minimum.
    if (size.cx > 0 || size.cy > 0) {
        const QSize frame = frameGeometry().size() - geometry().size();
        resize(std::max<int>(size.cx - frame.width(), 1), std::max<int>(size.cy - frame.height(), 1));
    }
    Fit();
    show();
    return 1;
}

int CVyrPreviewDlg::InsCreate2(int bFramed, QWidget* pParent, int nLogLevel, POINT pt, SIZE size, int bTop,
                               int bTake, int bStop, int bClear, int bPause, int bDebug)
{
    // Here the size is that of the picture, and CalcWindowSize turns it into the outer size
    // InsCreate expects. The flags are set beforehand because that sum reads the button row and
    // status bar heights through them; InsCreate sets them again to the same values.
    m_bFramed = bFramed != 0 ? 1 : 0;
    m_bStatusBar = m_bFramed;
    m_bShowTop = bTop, m_bShowTake = bTake, m_bShowStop = bStop, m_bShowClear = bClear, m_bShowPause = bPause,
    m_bShowDebug = bDebug;
    CalcWindowSize(&size);
    return InsCreate(bFramed, pParent, nLogLevel, pt, size, bTop, bTake, bStop, bClear, bPause, bDebug);
}

BOOL CVyrPreviewDlg::OnInitDialog()
{
    Fit();
    // The caller's level stands; a silent caller gets the full detail.
    m_Video.SetLog(m_nLogLevel == 0 ? 3 : m_nLogLevel, 1);
    // A failed connection does not stop the dialog from opening. m_bConnected then stays false,
    // and resizing and redrawing leave the engine alone.
    if (!m_bConnected) {
        // No template holds the second window, so there is none.
        if (m_Video.Connect(CKwVideo::deviceWindow, 0x10002, 0, GetSafeHwnd(), m_pPreview->GetHandle(), nullptr,
                            nullptr, nullptr, nullptr) == 0) {
            m_bConnected = true;
            // The view can take frames only from the software renderer; with another kind the cast
            // gives null and the view has no source.
            m_pPreview->SetFrameSource(dynamic_cast<CKwSoftRender*>(m_Video.Get3DRender()));
        }
    }
    m_Video.SetEnableMovieAudio(1, 0);
    m_Video.SetConvertSD__Up(static_cast<CKwVideo::ConvertFormat>(1), 0, 0);
    m_Video.SetConvertSDW_Down(CKwVideo::formatFit, 0);
    // The first five wait for StatusStep to enable them from the stage statuses. Debug is not
    // touched there, so it stays usable with no event loaded.
    for (int i = 0; i < 5; ++i) m_pButtons[i]->setEnabled(false);
    m_pButtons[5]->setEnabled(true);
    // Fit at the top laid out the controls before the connection was made, so this second pass is
    // what tells a newly connected engine its picture size.
    PlaceControls();
    return TRUE;
}

// ---------------------------------------------------------------------------
// Layout

int CVyrPreviewDlg::StatusHeight() const
{
    // Taken from the size hint, not the bar's present height, because PlaceControls sets that
    // height from this result.
    return m_bStatusBar && m_pStatusBar ? m_pStatusBar->sizeHint().height() : 0;
}

int CVyrPreviewDlg::ButtonRowHeight() const
{
    // The gap above the row is counted in, so 24-pixel buttons need 32. With no button shown the
    // result is 0 and the picture gets the space.
    int nHeight = 0;
    const int arShow[6] = {m_bShowTop, m_bShowTake, m_bShowStop, m_bShowClear, m_bShowPause, m_bShowDebug};
    for (int i = 0; i < 6; ++i)
        if (arShow[i]) nHeight = std::max(nHeight, m_pButtons[i]->height());
    return nHeight == 0 ? 0 : nHeight + s_nButtonGap;
}

int CVyrPreviewDlg::ButtonRowWidth() const
{
    // Gaps lie only between shown buttons: three of 60 pixels take 180 + 2 * 8 = 196.
    int nWidth = 0, nShown = 0;
    const int arShow[6] = {m_bShowTop, m_bShowTake, m_bShowStop, m_bShowClear, m_bShowPause, m_bShowDebug};
    for (int i = 0; i < 6; ++i)
        if (arShow[i]) nWidth += m_pButtons[i]->width(), ++nShown;
    return nShown == 0 ? 0 : nWidth + (nShown - 1) * s_nButtonGap;
}

QSize CVyrPreviewDlg::MinimumClient() const
{
    // The picture never goes below 48 by 27, which is exactly 16:9 in whole pixels. A wide button
    // row can push the minimum width further.
    const int m = Margin();
    return QSize(std::max(48 + 2 * m, ButtonRowWidth() + 2 * m), 27 + 2 * m + ButtonRowHeight() + StatusHeight());
}

// Gives the client size that holds a 16:9 picture, led by one side. With a margin of 5 and no
// button row or bar, 500 x 400 leaves 490 x 390 for the picture. Led by the width, the height is
// 490 * 9 / 16 = 275 and the result 498 x 285; led by the height, the width is 693 and the result
// 703 x 400.
QSize CVyrPreviewDlg::FitClient(QSize client, bool bFromHeight) const
{
    const int m = Margin();
    const int nExtraH = 2 * m + ButtonRowHeight() + StatusHeight();
    const int nRowW = ButtonRowWidth() + 2 * m;
    const QSize minimum = MinimumClient();
    client = client.expandedTo(minimum);
    int nPrvW = client.width() - 2 * m, nPrvH = client.height() - nExtraH;
    if (bFromHeight) {
        nPrvW = nPrvH * 16 / 9;
    } else {
        nPrvH = nPrvW * 9 / 16;
    }
    if (nPrvW < 48 || nPrvH < 27) nPrvW = 48, nPrvH = 27;
    // The width is worked out again from the rounded height (275 gives 488, not 490), because
    // PlaceControls derives it the same way and the two must agree.
    nPrvW = nPrvH * 16 / 9;
    // A button row wider than the picture decides the width; the picture then keeps its own width
    // at the left.
    return QSize(std::max(nPrvW + 2 * m, nRowW), nPrvH + nExtraH);
}

void CVyrPreviewDlg::Fit()
{
    // The largest client that keeps 16:9 both ways.
    const QSize byWidth = FitClient(size(), false), byHeight = FitClient(size(), true);
    // The width leads unless that makes the window taller than it is. With a margin of 5 and
    // nothing else, 500 x 200 would need a height of 285, so the height leads and gives 347 x 200.
    const QSize fitted = byWidth.height() <= height() ? byWidth : byHeight;
    // Keeps resizeEvent from fitting this resize again. Rounding down means another pass can
    // shrink the size: a picture 488 wide gives 274 high, and that gives 487 wide.
    m_bFitting = true;
    resize(fitted);
    m_bFitting = false;
    // resizeEvent returns early while m_bFitting is set, so the last size and the layout have to
    // be brought up to date here.
    m_sizeLast = size();
    PlaceControls();
}

void CVyrPreviewDlg::PlaceControls()
{
    setMinimumSize(MinimumClient());
    const int m = Margin();
    int nPrvH = height() - 2 * m - StatusHeight() - ButtonRowHeight();
    if (nPrvH < 0) nPrvH = 0;
    // Derived from the height alone, which fills the client only because Fit or resizeEvent has
    // already brought the window to a fitted size.
    const int nPrvW = nPrvH * 16 / 9;
    m_pPreview->setGeometry(m, m, nPrvW, nPrvH);
    int x = m;
    const int arShow[6] = {m_bShowTop, m_bShowTake, m_bShowStop, m_bShowClear, m_bShowPause, m_bShowDebug};
    for (int i = 0; i < 6; ++i) {
        if (!arShow[i]) continue;
        m_pButtons[i]->move(x, m + nPrvH + s_nButtonGap);
        x += m_pButtons[i]->width() + s_nButtonGap;
    }
    if (m_pStatusBar) {
        m_pStatusBar->setVisible(m_bStatusBar != 0);
        m_pStatusBar->setGeometry(0, height() - StatusHeight(), width(), StatusHeight());
    }
    // The engine gets the picture's rectangle from its own origin, without the margin, as it draws
    // into the view and not into the dialog.
    if (m_bConnected) m_Video.ChangeWindowSize(RECT{0, 0, nPrvW, nPrvH});
}

void CVyrPreviewDlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialogEx::resizeEvent(pEvent);
    if (m_bFitting) return;
    // Without the dragged edge: a change of height alone drives the width,
    // any other change the height.
    const bool bFromHeight = pEvent->size().width() == m_sizeLast.width() &&
                             pEvent->size().height() != m_sizeLast.height();
    const QSize fitted = FitClient(pEvent->size(), bFromHeight);
    // Recorded before the resize below, whose nested event returns at the guard. The next drag is
    // compared with this size to tell which side leads.
    m_sizeLast = fitted;
    if (fitted != size()) {
        m_bFitting = true;
        resize(fitted);
        m_bFitting = false;
    }
    PlaceControls();
}

// Turns a picture size into an outer window size. With no frame or status bar, a margin of 5 and
// two buttons of 60 x 24, 480 x 270 becomes 490 wide and 270 + 10 + 32 = 312 high. A size of 0 x 0
// is replaced by the window's present outer size.
void CVyrPreviewDlg::CalcWindowSize(SIZE* pSize)
{
    if (pSize == nullptr) return;
    if (pSize->cx == 0 && pSize->cy == 0) {
        const QSize frame = frameGeometry().size();
        pSize->cx = frame.width(), pSize->cy = frame.height();
        return;
    }
    const int m = Margin();
    const QSize frame = isWindow() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    pSize->cx = std::max<LONG>(pSize->cx + 2 * m, ButtonRowWidth() + 2 * m) + frame.width();
    pSize->cy = pSize->cy + 2 * m + ButtonRowHeight() + StatusHeight() + frame.height();
}

// ---------------------------------------------------------------------------
// Keys, paint, timers

BOOL CVyrPreviewDlg::PreTranslateMessage(MSG* pMsg)
{
    // FALSE means "not consumed": key messages skip the base class's dialog handling and go on to
    // normal dispatch.
    if (pMsg != nullptr && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)) return FALSE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

bool CVyrPreviewDlg::event(QEvent* pEvent)
{
    // Enter and Escape neither close the dialog nor press a button.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
            // Accepting a ShortcutOverride makes Qt send the key as an ordinary KeyPress instead
            // of firing a shortcut; that KeyPress is swallowed here in turn.
            pEvent->accept();
            return true;
        }
    }
    return CDialogEx::event(pEvent);
}

void CVyrPreviewDlg::paintEvent(QPaintEvent* pEvent)
{
    CDialogEx::paintEvent(pEvent);
    // Starting a running timer restarts it, so a burst of paints ends in one redraw, 30 ms after
    // the last of them.
    m_pRedrawTimer->start(s_nStepMs);
}

void CVyrPreviewDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_STATUS) {
        m_pStatusTimer->stop();
        StatusStep();
        // Armed again only after the step is done, so a slow step delays the next one instead of
        // piling ticks up.
        m_pStatusTimer->start(s_nStepMs);
    } else if (nIDEvent == TIMER_REDRAW) {
        m_pRedrawTimer->stop();
        if (m_bConnected) m_Video.PreviewRedraw();
    }
}

// One look at the stages, front to back: OA is read only when Next is empty, and Out only when OA
// waits. An event thus advances over several ticks, for instance OASet, then OAEffectSet, then
// OAPlay. The button flags start at 0, so a button is on only if the present status turns it on.
void CVyrPreviewDlg::StatusStep()
{
    int bTop = 0, bTake = 0, bStop = 0, bClear = 0, bPauseStart = 0, bPauseStop = 0;
    switch (m_Video.NextCheckStatus()) {
    // As set in this class, m_nStatus is 1 while Next loads or has loaded, 2 once the OA effect is
    // set, 3 when play has started, 4 when Out has nothing left to play, 5 after Clear, and 0
    // after a cancel or an error.
    case CKwVideo::statusLoading: m_nStatus = 1; break;
    case CKwVideo::statusLoaded: {
        m_nStatus = 1;
        // Read before OASet, while Next still reports the event as loaded. The resulting mode
        // decides who starts play: 0 waits for the Take button, any other value makes a later step
        // call OAPlay itself. At OA stage 0, rule 2 gives mode 1 and starts alone, while rule 0
        // gives mode 0 and waits.
        const int nRule = KwEventTakeRule(m_Video.GetNextDataInfo()->event);
        if (m_nOAStage == 0) m_nPlayMode = nRule == 1 ? 3 : nRule == 2 ? 1 : 0;
        else if (m_nOAStage == 1) m_nPlayMode = nRule == 0 ? 1 : 0;
        else m_nPlayMode = nRule == 1 ? 0 : nRule == 2 ? 1 : 2;
        m_Video.OASet();
        break;
    }
    case CKwVideo::statusCancel: case CKwVideo::statusLoadError: m_nStatus = 0; break;
    case CKwVideo::statusEmpty:
        switch (m_Video.OACheckStatus()) {
        case CKwVideo::statusOASet: m_Video.OAEffectSet(); break;
        case CKwVideo::statusOAEffSet:
            m_nStatus = 2;
            if (m_nPlayMode != 0) {
                m_Video.OAPlay(m_nPlayMode);
                m_bTakePending = 1;
                // OA already waiting straight after OAPlay means play ran through without stopping
                // for a take, so the sound starts now. Otherwise m_bTakePending stays 1 and the
                // first Take starts it.
                if (m_Video.OACheckStatus() == CKwVideo::statusOAWait) {
                    m_nStatus = 3;
                    PlayAudio();
                    m_bTakePending = 0;
                    m_bPlayedAtOnce = 1;
                } else {
                    m_bPlayedAtOnce = 0;
                }
            } else {
                m_bTakePending = 1;
                bTake = 1;
            }
            break;
        case CKwVideo::statusOAPlay: bClear = bPauseStart = 1; break;
        case CKwVideo::statusOATake: bClear = bTake = bPauseStart = 1; break;
        case CKwVideo::statusOAAction: bClear = bPauseStart = bStop = 1; break;
        case CKwVideo::statusOAPause: bClear = bPauseStop = 1; break;
        case CKwVideo::statusOAWait:
            // After Clear only Top is offered. Going on to the Out stage would find it cleared and
            // call OAOutSet, putting the picture back.
            if (m_nStatus == 5) {
                bTop = 1;
                break;
            }
            switch (m_Video.OutCheckStatus()) {
            case CKwVideo::statusOutClear: m_Video.OAOutSet(); break;
            case CKwVideo::statusOutSet:
                // With an Out part still to play, Take is offered and will call OutPlay. Without
                // one the event is finished, so Top is offered instead; bTake is the opposite of
                // bTop.
                if (m_Video.OutCheckPlay() == 1) {
                    m_nType = 2;
                    bTop = 0;
                } else {
                    m_nStatus = 4;
                    m_nType = m_bPlayedAtOnce ? 1 : 2;
                    bTop = 1;
                }
                bClear = 1;
                bTake = bTop ? 0 : 1;
                bPauseStart = 0;
                break;
            case CKwVideo::statusOutPlay: bClear = bPauseStart = 1; break;
            case CKwVideo::statusOutTake: bClear = bTake = 1; break;
            case CKwVideo::statusOutEnd:
                if (m_nStatus != 5) m_nStatus = 4, bClear = bTop = 1;
                break;
            case CKwVideo::statusOutError: case CKwVideo::statusOutCancel: m_nStatus = 0, bClear = bTop = 1; break;
            }
            bStop = bPauseStop = 0;
            break;
        case CKwVideo::statusOAError: case CKwVideo::statusOACancel: m_nStatus = 0, bClear = 1; break;
        default: break;
        }
        break;
    }
    m_pButtons[0]->setEnabled(bTop);
    m_pButtons[1]->setEnabled(bTake);
    m_pButtons[2]->setEnabled(bStop);
    m_pButtons[3]->setEnabled(bClear);
    // One button serves both pausing and resuming.
    m_pButtons[4]->setEnabled(bPauseStart || bPauseStop);
    // The handlers test these flags and not the buttons; for Pause the button's state could not
    // tell a start from a resume.
    m_bEnableTop = bTop, m_bEnableTake = bTake, m_bEnableStop = bStop, m_bEnableClear = bClear,
    m_bEnablePauseStart = bPauseStart, m_bEnablePauseStop = bPauseStop;
}

// ---------------------------------------------------------------------------
// Buttons

void CVyrPreviewDlg::OnBnClickedPrvBtnTop()
{
    if (!m_bEnableTop) return;
    // Empties Out, then sets the OA effect again. The next steps take it from there: a mode other
    // than 0 plays again by itself, mode 0 waits for Take.
    m_Video.OutClear();
    m_Video.OAEffectSet();
}

void CVyrPreviewDlg::OnBnClickedPrvBtnTake()
{
    if (!m_bEnableTake) return;
    // Take means one of three things: play the Out part once Out is set, release a waiting take,
    // or make the first start of an event in mode 0. m_bTakePending marks that the sound has not
    // started yet, so later takes do not start it again.
    if (m_Video.OutCheckStatus() == CKwVideo::statusOutSet) {
        m_Video.OutPlay();
    } else if (m_nPlayMode != 0 || !m_bTakePending) {
        m_Video.OATake(CKwVideo::takeOK);
        if (m_bTakePending) {
            PlayAudio();
            m_nStatus = 3;
            m_bTakePending = 0;
        }
    } else {
        m_Video.OAPlay(0);
        PlayAudio();
        m_nStatus = 3;
        m_bTakePending = 0;
        if (m_Video.OACheckStatus() == CKwVideo::statusOAWait) m_bPlayedAtOnce = 1;
    }
}

void CVyrPreviewDlg::OnBnClickedPrvBtnStop()
{
    // Stop sends the same takeOK as Take. Its flag is on only in statusOAAction, so here it
    // answers a running action.
    if (m_bEnableStop) m_Video.OATake(CKwVideo::takeOK);
}

void CVyrPreviewDlg::OnBnClickedPrvBtnClear()
{
    if (!m_bEnableClear) return;
    m_Video.OATake(CKwVideo::takeCancel);
    m_Video.OACancelReset();
    m_Video.OAImageClear();
    m_Video.OutClear();
    // Holds StatusStep at "Top only" while OA waits; the value goes when Top sets the effect again
    // or a new event loads.
    m_nStatus = 5;
}

void CVyrPreviewDlg::OnBnClickedPrvBtnPause()
{
    // takePause halts play, and takeOK from the paused state lets it run on.
    if (m_bEnablePauseStart) m_Video.OATake(CKwVideo::takePause);
    else if (m_bEnablePauseStop) m_Video.OATake(CKwVideo::takeOK);
}

void CVyrPreviewDlg::OnBnClickedPrvBtnDebug()
{
    if (s_bDebugWindowOpen) m_Video.CloseDebugWindow();
    else m_Video.OpenDebugWindow();
    s_bDebugWindowOpen = !s_bDebugWindowOpen;
}

// ---------------------------------------------------------------------------
// Captions

int CVyrPreviewDlg::ChangeOAInside(int nSoundNo, int nSoundDelay, const std::function<int64_t()>& fnLoad)
{
    // The timer stops first so that no tick acts on half-cleared stages. On failure it stays
    // stopped with the stages emptied; the callers start it only after a result of 1.
    m_pStatusTimer->stop();
    m_Video.NextClear();
    m_Video.OATake(CKwVideo::takeCancel);
    m_Video.OAClear();
    m_Video.OutClear();
    // Run once by hand so the buttons show the emptied stages even if the load below fails.
    StatusStep();
    // The loader returns 0 for success, the reverse of this method's own result. It is called
    // before this method returns, so the callers' lambdas may capture by reference.
    if (fnLoad() != 0) return 0;
    // Number 0 mutes the event: an earlier path may remain prepared, but PlayAudio and StartSound
    // refuse it. An unknown number is silent too, since ClearAudio has dropped the old path and
    // StandbyAudio finds no new one.
    m_bSoundOff = 1;
    if (nSoundNo != 0) {
        m_bSoundOff = 0;
        StopAudio();
        ClearAudio();
        StandbyAudio(static_cast<UINT>(nSoundNo), nSoundDelay);
    }
    return 1;
}

int CVyrPreviewDlg::ChangeOA(const VYR_EVENT_INFO_W* pEvent, const char16_t* pszPath)
{
    // Tested before the stages are cleared, so a null event leaves the present one running.
    if (pEvent == nullptr) return 0;
    const int nResult = ChangeOAInside(pEvent->GlobalAudioNo, pEvent->GlobalAudioDelay,
                                       [&] { return m_Video.NextLoad(pEvent, pszPath); });
    if (nResult) m_pStatusTimer->start(s_nStepMs);
    return nResult;
}

int CVyrPreviewDlg::ChangeOA(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath)
{
    if (pEvent == nullptr) return 0;
    const int nResult = ChangeOAInside(pEvent->GlobalAudioNo, pEvent->GlobalAudioDelay,
                                       [&] { return m_Video.NextLoad(pEvent, pszPath); });
    if (nResult) m_pStatusTimer->start(s_nStepMs);
    return nResult;
}

int CVyrPreviewDlg::ChangeOA(const VYR_EVENT_INFO* pEvent, const char* pszPath)
{
    if (pEvent == nullptr) return 0;
    // This overload also cancels the Next stage before the common clearing, and resets the status
    // and type once the load succeeds.
    m_Video.NextCancel();
    const int nResult = ChangeOAInside(pEvent->GlobalAudioNo, pEvent->GlobalAudioDelay,
                                       [&] { return m_Video.NextLoad(pEvent, pszPath); });
    if (!nResult) return 0;
    m_nStatus = 0, m_nType = 0;
    m_pStatusTimer->start(s_nStepMs);
    return 1;
}

void CVyrPreviewDlg::ChangeBGImage(CKWFrameBuffer* pImage) { m_Video.SetBackground(CKwVideo::modeImage, pImage); }

void CVyrPreviewDlg::ChangeBGImage(const char16_t* pszPath)
{
    CImgFile img;
    // A file that fails to load or holds an empty image leaves the background as it was.
    if (img.LoadImg(pszPath) == 0 && img.GetImg()->GetSize() > 0) ChangeBGImage(img.GetImg());
}

void CVyrPreviewDlg::ChangeBGColor(DWORD dwColor) { m_Video.SetBackground(CKwVideo::modeColor, &dwColor); }

void CVyrPreviewDlg::SetSDConvertMode(CKwVideo::ConvertFormat nFormat, int nValue1, int nValue2)
{
    m_Video.SetConvertSD__Up(nFormat, nValue1, nValue2);
}

void CVyrPreviewDlg::ChangeRenderAll() { m_Video.Set3DRenderMode(CKwVideo::modeRenderAll); }
void CVyrPreviewDlg::ChangeRenderSkip() { m_Video.Set3DRenderMode(CKwVideo::modeRenderSkip); }

// Turns the engine's 0 for success into this class's 1.
int CVyrPreviewDlg::AddScrollSpeed(int nPixels) { return m_Video.OAScrollChangeSpeed(nPixels) == 0 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Sound

int CVyrPreviewDlg::InsAudio(const char16_t* pszPath)
{
    // Cleared before the file is opened, so a failed open leaves an empty list and not the
    // previous one.
    m_arSoundNo.clear();
    m_arSoundPath.clear();
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        const CString strNo = CKwTextFile::GetCsvData(strLine.GetString(), 0);
        const CString strPath = CKwTextFile::GetCsvData(strLine.GetString(), 1);
        UINT nNo = 0;
        // Reads leading digits only: "12a" gives 12, and a heading or blank gives 0, which drops
        // the line below. The bound stops after nine significant digits ("1234567890" gives
        // 123456789), so the number cannot overflow 32 bits.
        for (const char16_t* p = strNo.GetString(); *p >= u'0' && *p <= u'9' && nNo < 100000000; ++p)
            nNo = nNo * 10 + static_cast<UINT>(*p - u'0');
        if (nNo != 0 && !strPath.IsEmpty()) {
            m_arSoundNo.push_back(nNo);
            m_arSoundPath.push_back(strPath);
        }
    }
    CVyrFiles::FileClose(&file);
    return 1;
}

int CVyrPreviewDlg::StandbyAudio(UINT nNumber, int nDelay)
{
    // Searched from the end, so the later of two lines with the same number wins. Counting down
    // with i-- > 0 also copes with an empty list, where the unsigned index would otherwise wrap.
    for (size_t i = m_arSoundNo.size(); i-- > 0;)
        if (m_arSoundNo[i] == nNumber) {
            m_pszSound = std::make_unique<CString>(m_arSoundPath[i]);
            m_nSoundDelay = nDelay;
            return 1;
        }
    return 0;
}

void CVyrPreviewDlg::PlayAudio()
{
    // Leaves quietly when the event has no sound. A negative delay counts as 0, and a second call
    // before the delay ends starts it afresh.
    if (!m_pszSound || m_bSoundOff == 1) return;
    // The delay runs on a timer, so the dialog and its host keep going.
    m_pSoundTimer->start(std::max(m_nSoundDelay, 0));
}

void CVyrPreviewDlg::StartSound()
{
    // Tested again because an event without sound may have been loaded during the delay; that sets
    // m_bSoundOff but leaves this timer running.
    if (m_pszSound && m_bSoundOff != 1) VyrSystemObjects().m_WavePlay.Play(m_pszSound->GetString(), 0, 0);
}

void CVyrPreviewDlg::StopAudio()
{
    // A start still waiting for its delay is dropped first. The player belongs to the system
    // objects, not to this dialog, so it is stopped only when this dialog has a sound prepared.
    m_pSoundTimer->stop();
    if (m_pszSound) VyrSystemObjects().m_WavePlay.Stop();
}

void CVyrPreviewDlg::ClearAudio()
{
    m_pszSound.reset();
    m_nSoundDelay = 0;
}
