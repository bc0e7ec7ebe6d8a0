/*
 * Plays the edited caption through the output video object and drives it from four picture
 * buttons. SaveBefore writes the caption to a temporary file and has the engine load it, so it
 * must succeed before the dialog is run. From then on the engine holds the state: a timer polls
 * it, UpdateButtons turns its status into enabled buttons, and the button and key handlers only
 * send it commands. Closing stops the timer before the engine is cleared. The two dialogs at the
 * end add just their layout, the handling of the video window and their own first-tick flag.
 */
#include "editor/export/PreviewDialog.h"

#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cstring>

#include "editor/app/CptDrawApp.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/export/KwVideoPort.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/Clock.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Gdi.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

// A play button drawn from its four pictures: normal, pressed, focused,
// disabled.
class CPreviewButton : public CButton {
public:
    // A picture that fails to load stays null: the size then falls back to 56 × 28 when it is the
    // normal one, and OnPaint fills the button with grey in its place.
    CPreviewButton(QWidget* pParent, UINT nID, const char16_t* pszText, const UINT (&pictures)[4])
        : CButton(pParent, BS_PUSHBUTTON)
    {
        // The dialog finds its buttons again by this id, through Item().
        SetDlgCtrlID(static_cast<int>(nID));
        SetWindowText(pszText);
        for (int i = 0; i < 4; ++i) LoadPngResource(pictures[i], &m_images[i]);
        setFocusPolicy(Qt::StrongFocus);
        // Sized to its picture.
        const int cx = m_images[0].IsNull() ? 56 : m_images[0].GetWidth();
        const int cy = m_images[0].IsNull() ? 28 : m_images[0].GetHeight();
        resize(cx, cy);
    }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        RECT rc;
        GetClientRect(&rc);
        const UINT nState = GetState();
        // Disabled wins over pressed, and pressed over focused, so a focused button held down
        // shows picture 1, not 2.
        const int nIndex = !IsWindowEnabled() ? 3 : (nState & BST_PUSHED) ? 1 : hasFocus() ? 2 : 0;
        const CImage& image = m_images[nIndex];
        if (image.IsNull()) {
            dc.FillSolidRect(rc, RGB(72, 72, 72));
            return;
        }
        image.Draw(dc, 0, 0, rc.right, rc.bottom);
    }
    void OnEnable(BOOL bEnable) override
    {
        CButton::OnEnable(bEnable);
        // The disabled state has its own picture, so a change of state needs a repaint.
        Invalidate(FALSE);
    }

private:
    CImage m_images[4];
};

namespace {

constexpr UINT IDT_PREVIEW_STATE = 200;
constexpr DWORD kPreviewLoadPollMs = 30;

// The buttons in their row order with their pictures: normal, pressed,
// focused, disabled.
const struct {
    UINT nID;
    const char16_t* pszText;
    UINT pictures[4];
} s_previewButtons[4] = {
    {IDC_PREVIEW_TOP, u"TOP", {20510, 20511, 20512, 20509}},
    {IDC_PREVIEW_TAKE, u"TAKE", {20506, 20507, 20508, 20505}},
    {IDC_PREVIEW_STOP, u"STOP", {20502, 20503, 20504, 20501}},
    {IDC_PREVIEW_CLEAR, u"CLEAR", {20497, 20498, 20499, 20500}},
};

// Bit i stands for entry i of s_previewButtons, as UpdateButtons tests 1u << i. The two orders
// must be changed together.
enum : unsigned { kPvTop = 1, kPvTake = 2, kPvStop = 4, kPvClear = 8 };

// Which buttons the engine's states allow; calls OAOutSet where the out
// stage is waiting cleared.
unsigned PreviewEnabledButtons(CKwVideoPort& video)
{
    // While the next stage holds or loads anything, no button is allowed.
    if (video.NextCheckStatus() != statusEmpty) return 0;
    switch (video.OACheckStatus()) {
    case statusOAEffSet: return kPvTake | kPvClear;
    case statusOATake: return kPvTop | kPvTake | kPvClear;
    case statusOAAction: return kPvTop | kPvStop | kPvClear;
    case statusOAError:
    case statusOACancel: return kPvTop | kPvClear;
    case statusOAWait:
        switch (video.OutCheckStatus()) {
        // Nothing is enabled on this pass; a later timer tick reads the status that OAOutSet led
        // to.
        case statusOutClear: video.OAOutSet(); return 0;
        case statusOutSet: return kPvTop | kPvClear | (video.OutCheckPlay() ? kPvTake : 0u);
        case statusOutTake: return kPvTop | kPvTake | kPvClear;
        case statusOutEnd: return kPvTop | kPvClear;
        case statusOutError:
        case statusOutCancel: return kPvTake | kPvClear;
        default: return 0;
        }
    default: return 0;
    }
}

RECT PreviewClientRect(const QWidget& w) { return RECT{0, 0, w.width(), w.height()}; }

} // namespace

// The file name is joined straight onto strFolder, so the folder must bring its own trailing
// separator: "D:\tmp\" gives "D:\tmp\temp.dat". strPath and info are set only once the save has
// succeeded.
int SavePreviewCaption(CCptDrawCommand& cmd, const CString& strFolder, CString& strPath, VYR_EVENT_INFO& info)
{
    CVyrLog::AddGlobalLog(0, 1, u"Document", u"SaveBefore", 1);
    cmd.Normalize();
    const int nCheck = cmd.CheckSave();
    AddLogFormat(0, 1, u"Document", 1, u"SaveBefore = %d", nCheck);
    if (nCheck == 0) return 0;
    CStringArray arrErrors;
    if (cmd.SaveDat(strFolder.GetString(), u"temp", 0, 0, nullptr, nullptr, arrErrors) == 0) {
        CString strText(u"テンポラリへの保存に失敗しました。");
        if (!arrErrors.empty()) strText += u"\n";
        for (const CString& strError : arrErrors) strText += u"\n" + strError;
        AfxMessageBox(strText.GetString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    strPath.Format(u"%stemp.dat", strFolder.GetString());
    std::memset(&info, 0, sizeof info);
    return CVyrFiles::LoadEventInfo(strPath.GetString(), &info) != 0 ? 1 : 0;
}

CPreviewDialogBase::CPreviewDialogBase(UINT nIDTemplate, const char16_t* pszCaption, QWidget* pParent)
    : CKwTemplateDialog(nIDTemplate, CSize(160, 40), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(pszCaption));
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(IDT_PREVIEW_STATE); });
}

CPreviewDialogBase::~CPreviewDialogBase() = default;

// The caption is saved before the engine is touched, so a refused or failed save leaves the
// running output as it was. Only then are the next, OA and out stages emptied, the file loaded and
// waited for, and the loaded event moved on with OASet and OAEffectSet.
int CPreviewDialogBase::SaveBefore(CCptDrawDoc* pDoc)
{
    if (pDoc == nullptr || m_pVideo == nullptr) return 0;
    CWaitCursor wait;
    const CCptDrawApp* pApp = GetCptDrawApp();
    const CString strFolder = pApp != nullptr ? CString(pApp->m_CptDrawIni.GetOutputTempFolder()) : CString();
    CString strPath;
    VYR_EVENT_INFO info;
    if (!SavePreviewCaption(*pDoc->GetCommand(), strFolder, strPath, info)) return 0;

    CKwVideoPort& video = *m_pVideo;
    video.NextCancel();
    video.NextClear();
    video.OATake(takeCancel);
    video.OAClear();
    video.OutClear();
    if (SetsBackground()) video.SetBackground(modeImage, &pDoc->m_fbCanvasBackground);

    video.NextLoad(&info, strPath.GetString());
    const DWORD dwStart = GetTickCount();
    int nStatus = video.NextCheckStatus();
    while (nStatus == statusLoading) {
        // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFFF0
        // and a reading of 0x10 give 32 ms. The limit is tested before each wait, so the loop can
        // overrun it by about one poll.
        if (GetTickCount() - dwStart >= m_dwLoadLimitMs) {
            AddLogFormat(0, 1, u"Document", 1, u"SaveBefore: load not finished after %u ms", m_dwLoadLimitMs);
            video.NextCancel();
            return 0;
        }
        PaintingWait(nullptr, kPreviewLoadPollMs);
        nStatus = video.NextCheckStatus();
    }
    // Leaving statusLoading is not enough: any status but statusLoaded counts as a failed load.
    if (nStatus != statusLoaded) return 0;
    video.OAClear();
    video.OASet();
    video.OAEffectSet();
    return 1;
}

BOOL CPreviewDialogBase::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        const auto& b = s_previewButtons[i];
        m_pButtons[i] = new CPreviewButton(this, b.nID, b.pszText, b.pictures);
        const UINT nID = b.nID;
        m_pButtons[i]->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
        // A focused button would get Space and Enter itself. The filter lets the dialog see them
        // first, so they mean TAKE or STOP whichever button has the focus.
        m_pButtons[i]->installEventFilter(this);
        m_pButtons[i]->show();
    }
    return TRUE;
}

// Needs the buttons made by OnInitDialog. They start disabled, and the first tick, after 20 ms,
// enables those the engine allows; OnTimer then goes on at 100 ms.
void CPreviewDialogBase::StartPlaying()
{
    if (m_pVideo != nullptr) m_pVideo->OAImageClear();
    for (CPreviewButton* pButton : m_pButtons) pButton->EnableWindow(FALSE);
    m_timer.start(20);
    SetInitialFocus(Item(IDC_PREVIEW_CLEAR));
}

void CPreviewDialogBase::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != IDT_PREVIEW_STATE) return;
    if (!FirstTickDone()) {
        FirstTickDone() = true;
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
    // Stopped during the update and started afresh after it, so the 100 ms count from the end of
    // the engine calls.
    m_timer.stop();
    UpdateButtons();
    m_timer.start(100);
}

// Only buttons whose state differs are touched, which avoids needless repaints. In statusOAAction,
// for example, the mask is 1 + 4 + 8 = 13: TOP, STOP and CLEAR on, TAKE off. Returns FALSE without
// a video object or before the buttons exist.
BOOL CPreviewDialogBase::UpdateButtons()
{
    if (m_pVideo == nullptr || m_pButtons[0] == nullptr) return FALSE;
    const unsigned nEnabled = PreviewEnabledButtons(*m_pVideo);
    BOOL bChanged = FALSE;
    for (int i = 0; i < 4; ++i) {
        const BOOL bOn = (nEnabled & (1u << i)) != 0 ? TRUE : FALSE;
        if (m_pButtons[i]->IsWindowEnabled() == bOn) continue;
        m_pButtons[i]->EnableWindow(bOn);
        bChanged = TRUE;
    }
    // The button just disabled may have held the focus; with the focus on the dialog, the play
    // keys arrive in keyPressEvent.
    if (bChanged) setFocus(Qt::OtherFocusReason);
    return bChanged;
}

BOOL CPreviewDialogBase::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PREVIEW_TOP: OnTop(); return TRUE;
    case IDC_PREVIEW_TAKE: OnTake(); return TRUE;
    case IDC_PREVIEW_STOP: OnStop(); return TRUE;
    case IDC_PREVIEW_CLEAR: OnClear(); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Cancels what is playing and sets the effect again, keeping the output image so that the caption
// can be played once more. OnClear begins with the same three calls but ends by clearing the
// image.
void CPreviewDialogBase::OnTop()
{
    if (m_pVideo == nullptr) return;
    m_pVideo->OATake(takeCancel);
    m_pVideo->OACancelReset();
    m_pVideo->OutClear();
    m_pVideo->OAEffectSet();
}

// The two checks are independent, so one press can do both: with the out stage set while OA waits,
// OutPlay is followed by a take. OAPlay is used only for an effect that is set and not yet
// started.
void CPreviewDialogBase::OnTake()
{
    if (m_pVideo == nullptr) return;
    if (m_pVideo->OutCheckStatus() == statusOutSet) m_pVideo->OutPlay();
    if (m_pVideo->OACheckStatus() == statusOAEffSet) m_pVideo->OAPlay(0);
    else m_pVideo->OATake(takeOK);
}

void CPreviewDialogBase::OnStop()
{
    if (m_pVideo != nullptr) m_pVideo->OATake(takeOK);
}

void CPreviewDialogBase::OnClear()
{
    if (m_pVideo == nullptr) return;
    m_pVideo->OATake(takeCancel);
    m_pVideo->OACancelReset();
    m_pVideo->OutClear();
    m_pVideo->OAImageClear();
}

// Key releases are swallowed too, since a Qt button clicks on the release of Space. The keys are
// also taken when neither TAKE nor STOP is enabled; they then do nothing.
bool CPreviewDialogBase::OnPlayKey(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease) return false;
    const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
    if (nKey != Qt::Key_Space && nKey != Qt::Key_Return && nKey != Qt::Key_Enter) return false;
    if (pEvent->type() == QEvent::KeyPress && m_pButtons[0] != nullptr) {
        if (Item(IDC_PREVIEW_TAKE)->IsWindowEnabled()) OnTake();
        else if (Item(IDC_PREVIEW_STOP)->IsWindowEnabled()) OnStop();
    }
    pEvent->accept();
    return true;
}

void CPreviewDialogBase::keyPressEvent(QKeyEvent* pEvent)
{
    if (OnPlayKey(pEvent)) return;
    CKwTemplateDialog::keyPressEvent(pEvent);
}

bool CPreviewDialogBase::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (OnPlayKey(pEvent)) return true;
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CPreviewDialogBase::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkColor(RGB(106, 106, 106));
    dc.FillSolidRect(PreviewClientRect(*this), m_crDialogBrush);
    // After the fill, so that the engine draws over the fresh background.
    if (m_pVideo != nullptr) m_pVideo->PreviewRedraw();
}

// OK and Cancel both end here. The flag makes the engine calls and OnClosed run once, however
// often Close is called; the timer is stopped first so that no tick queries the engine while it is
// being cleared.
void CPreviewDialogBase::Close(int nResult)
{
    if (!m_bClosed) {
        m_bClosed = true;
        m_timer.stop();
        if (m_pVideo != nullptr) {
            m_pVideo->NextCancel();
            m_pVideo->NextClear();
            m_pVideo->OATake(takeCancel);
            m_pVideo->OAImageClear();
            m_pVideo->OAClear();
            m_pVideo->OutClear();
        }
        OnClosed();
    }
    EndDialog(nResult);
}

void CPreviewDialogBase::OnOK() { Close(IDOK); }

void CPreviewDialogBase::OnCancel() { Close(IDCANCEL); }

// ---- "プレビュー" ----

CPreviewDialog::CPreviewDialog(QWidget* pParent) : CPreviewDialogBase(236, u"プレビュー", pParent)
{
    m_bResizableHost = true;
}

// The static is local to this override, so each of the two dialogs keeps its own flag for the
// whole program run.
bool& CPreviewDialog::FirstTickDone()
{
    static bool s_bDone = false;
    return s_bDone;
}

// With both margins 4 and buttons 28 high, a width of 480 gives (480 - 16) * 9 / 16 + 28 + 20 =
// 309.
int CPreviewDialog::ClientHeightForWidth(int nWidth, int nButtonHeight)
{
    return (nWidth - 4 * g_nMarginX) * 9 / 16 + nButtonHeight + 5 * g_nMarginY;
}

// The inverse only up to integer rounding: with the same numbers a width of 481 also gives 309,
// and 309 gives back 480.
int CPreviewDialog::ClientWidthForHeight(int nHeight, int nButtonHeight)
{
    return (nHeight - 5 * g_nMarginY - nButtonHeight) * 16 / 9 + 4 * g_nMarginX;
}

BOOL CPreviewDialog::OnInitDialog()
{
    CPreviewDialogBase::OnInitDialog();
    if (m_pVideoWnd != nullptr) {
        // Qt hides a widget when its parent changes, so it has to be shown again.
        m_pVideoWnd->setParent(this);
        m_pVideoWnd->show();
    }
    const int cx = std::max(width(), 480);
    resize(cx, ClientHeightForWidth(cx, Button(0)->height()));
    // One pixel lower, then laid out for it.
    resize(width(), height() + 1);
    LayOut(false);
    StartPlaying();
    return TRUE;
}

void CPreviewDialog::resizeEvent(QResizeEvent* pEvent)
{
    CPreviewDialogBase::resizeEvent(pEvent);
    // The first resize has no valid old size and is then treated as a change of width.
    const QSize old = pEvent->oldSize();
    LayOut(old.isValid() && old.width() == width() && old.height() != height());
}

// Does nothing before the buttons exist, as resize events can come earlier. With margins 4 and
// buttons 28 high, dragging 480 × 309 to a height of 354 gives a width of (354 - 20 - 28) * 16 / 9
// + 16 = 560, whose height is again 354. The lower limit on that width keeps the video at least 16
// × 9. The correction is added to the window's size as a difference, so whatever surrounds the
// client area keeps its size.
void CPreviewDialog::LayOut(bool bHeightOnly)
{
    if (Button(0) == nullptr) return;
    const int Bh = Button(0)->height();
    int Cw = width();
    // Qt gives no hook into a frame drag, so the finished size is put
    // right: a height-only drag sets the width, any other the height.
    // A size that already fits (the correction's own size change among
    // them) is kept: rounding both ways could otherwise creep.
    if (bHeightOnly && ClientHeightForWidth(Cw, Bh) != height())
        Cw = std::max(ClientWidthForHeight(height(), Bh), 4 * g_nMarginX + 16);
    const int nWanted = ClientHeightForWidth(Cw, Bh);
    // The children are placed for the corrected size at once; the size
    // change that follows finds everything in place.
    if (Cw != width() || nWanted != height())
        window()->resize(window()->width() + Cw - width(), window()->height() + nWanted - height());
    const int Vw = Cw - 4 * g_nMarginX, Vh = Vw * 9 / 16;
    if (m_pVideoWnd != nullptr) m_pVideoWnd->setGeometry(2 * g_nMarginX, 2 * g_nMarginY, Vw, Vh);
    int x = 2 * g_nMarginX;
    const int y = 2 * g_nMarginY + Vh + g_nMarginX;
    for (int i = 0; i < 4; ++i) {
        Button(i)->move(x, y);
        x += Button(i)->width() + g_nMarginX;
    }
    update();
    // Told last, once the video window has its new geometry; the rectangle is in that window's own
    // coordinates.
    if (m_pVideo != nullptr && m_pVideoWnd != nullptr) m_pVideo->ChangeWindowSize(PreviewClientRect(*m_pVideoWnd));
}

void CPreviewDialog::showEvent(QShowEvent* pEvent)
{
    CPreviewDialogBase::showEvent(pEvent);
    LayOut(false);
}

// The video window belongs to the main frame. It must leave the dialog before the dialog is
// destroyed, because a Qt parent deletes its children; hiding it first keeps it from appearing as
// a window of its own.
void CPreviewDialog::OnClosed()
{
    if (m_pVideoWnd == nullptr) return;
    m_pVideoWnd->hide();
    m_pVideoWnd->setParent(nullptr);
    m_pVideoWnd->hide();
}

// ---- "テイク" ----

CPreviewTakeDialog::CPreviewTakeDialog(QWidget* pParent) : CPreviewDialogBase(237, u"テイク", pParent) {}

bool& CPreviewTakeDialog::FirstTickDone()
{
    static bool s_bDone = false;
    return s_bDone;
}

BOOL CPreviewTakeDialog::OnInitDialog()
{
    CPreviewDialogBase::OnInitDialog();
    int x = 2 * g_nMarginX, cx = 0;
    for (int i = 0; i < 4; ++i) {
        Button(i)->move(x, 2 * g_nMarginY);
        x += Button(i)->width() + g_nMarginX;
        cx += Button(i)->width();
    }
    // The 8 margins cover 2 on the left, 3 between the buttons and 3 on the right: with margins 4
    // and buttons 56 wide, 224 + 32 = 256.
    resize(cx + 8 * g_nMarginX, Button(0)->height() + 4 * g_nMarginY);
    resize(width(), height() + 1);
    StartPlaying();
    return TRUE;
}
