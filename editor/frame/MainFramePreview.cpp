// The preview output: the commands of the preview menu, the background
// record, the frame path of one picture and the effect preview.

#include "editor/frame/MainFrame.h"

#include <cstring>
#include <memory>

#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/EditorShared.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/export/CaptureDialog.h"
#include "editor/export/KwVideoPort.h"
#include "editor/export/PreviewDialog.h"
#include "editor/frame/MonitorRecords.h"
#include "editor/frame/PreviewFrame.h"
#include "engine/command/CptDrawIni.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

#include <QMainWindow>
#include <QTimer>

namespace {

// Shows the caption on one of two outputs: a separate monitor program, found by its window and fed
// with records and frames, or the video port with its dialogs. For the monitor, the document's
// last composite is brought to the output size, filtered if wanted and handed to m_MonitorLink,
// which also holds what was last shown. m_nPreviewForm decides whether repaints, explicit requests
// or neither send a picture. The link's hOwner is set before anything is sent, since records go
// out in its name. Connection is not stored as a flag but found anew by looking for the window.
constexpr UINT ID_PREVIEW_REALTIME = 35841;
constexpr UINT ID_PREVIEW_ON_REQUEST = 35842;
constexpr UINT ID_PREVIEW_HIDDEN = 35843;
constexpr UINT ID_PREVIEW_REFRESH = 35844;
constexpr UINT ID_PREVIEW_CONNECT = 35857;
constexpr UINT ID_PREVIEW_DISCONNECT = 35858;
constexpr UINT ID_NTSC_FILTER = 35905;
constexpr UINT ID_DRAW_PREVIEW = 35907;
constexpr UINT ID_STILL_CAPTURE = 35906;

// A 720 x 486 picture keeps its 4:3 shape: 1440 x 1080 in the middle of
// the frame.
constexpr LONG kSdWidth = 720;
constexpr LONG kSdHeight = 486;
// Four thirds of the height 1080 is 1440. In a frame 1920 wide this leaves a margin of 240 on
// either side.
constexpr LONG kSdScaledWidth = 1440;
constexpr LONG kSdLeft = (PREVIEW_FRAME_WIDTH - kSdScaledWidth) / 2;

// The event info is copied as raw bytes into a field of the record, so a change in its size must
// stop the build instead of spoiling the record.
static_assert(sizeof(VYR_EVENT_INFO) == MONITOR_EVENT_INFO_SIZE);

// Open requests from other programs wait while an output dialog runs.
std::unique_ptr<CModalGuard> OutputDialogGuard()
{
    // The result is null when there is no application object, and the dialog then runs unguarded.
    // The caller must keep it in a named variable through DoModal; a discarded result would end
    // the guard at once.
    return std::unique_ptr<CModalGuard>(GetCptDrawAppMain() != nullptr ? new CModalGuard(*GetCptDrawAppMain()) : nullptr);
}

}  // namespace

// Returns pSrc itself if it already has the output size, otherwise &work, or nullptr on failure.
// The caller must keep work alive as long as the result, and must not draw into the result before
// checking that it is not the source. A nonzero IsBuffer() is taken as a buffer without a usable
// picture.
CKWFrameBuffer* PreparePreviewFrame(CKWFrameBuffer* pSrc, CKWFrameBuffer& work)
{
    if (pSrc == nullptr || pSrc->IsBuffer()) return nullptr;
    const LONG w = static_cast<LONG>(pSrc->GetWidth()), h = static_cast<LONG>(pSrc->GetHeight());
    if (w == PREVIEW_FRAME_WIDTH && h == PREVIEW_FRAME_HEIGHT) return pSrc;
    if (w == kSdWidth && h == kSdHeight) {
        CKWFrameBuffer scaled;
        if (pSrc->SizeChange(&scaled, kSdScaledWidth, PREVIEW_FRAME_HEIGHT) != 0 || scaled.IsBuffer()) return nullptr;
        // work may still hold an earlier picture, so it is emptied before it is created anew.
        work.DeleteFrameBuffer();
        if (work.CreateFrameBuffer(PREVIEW_FRAME_WIDTH, PREVIEW_FRAME_HEIGHT, 1) != 0) return nullptr;
        work.FbCopy(&scaled, 0, 0, kSdScaledWidth, PREVIEW_FRAME_HEIGHT, kSdLeft, 0, 0);
        return &work;
    }
    work.DeleteFrameBuffer();
    // Any other size is stretched over the whole frame without margins, so a square picture comes
    // out as wide as the frame.
    if (pSrc->SizeChange(&work, PREVIEW_FRAME_WIDTH, PREVIEW_FRAME_HEIGHT) != 0 || work.IsBuffer()) return nullptr;
    return &work;
}

// Translates the document's background number into the monitor's. The two orders differ: 2 becomes
// 3 and 3 becomes 2, while 0 and 1 both become 1. A number without a row, such as 5, gives 0.
int MonitorBackgroundKind(int nBackground)
{
    static constexpr struct { int nCanvas, nMonitor; } s_kinds[] = {{0, 1}, {1, 1}, {2, 3}, {3, 2}, {4, 4}, {6, 5}};
    for (const auto& k : s_kinds)
        if (k.nCanvas == nBackground) return k.nMonitor;
    return 0;
}

// The callbacks keep a reference to the frame, and its m_cmdTarget must already be constructed
// when this runs.
CMainFrame::CPreviewMapInstaller::CPreviewMapInstaller(CMainFrame& frame)
{
    CCmdTarget& map = frame.m_cmdTarget;
    const struct { UINT nID; int nForm; } forms[] = {
        {ID_PREVIEW_REALTIME, 0}, {ID_PREVIEW_ON_REQUEST, 1}, {ID_PREVIEW_HIDDEN, 2}};
    for (const auto& f : forms) {
        const int nForm = f.nForm;
        map.OnCommand(f.nID, [&frame, nForm] {
            // Set before the call, because SendPreviewToMonitor reads it. Form 2 has to clear the
            // monitor instead, as a send would be turned away and the old picture would stay.
            frame.m_nPreviewForm = nForm;
            if (nForm == 2) frame.ClearPreviewMonitor();
            else frame.SendPreviewToMonitor(TRUE);
        });
        map.OnUpdateCommandUI(f.nID, [&frame, nForm](CCmdUI* p) { p->SetRadio(frame.m_nPreviewForm == nForm); });
    }
    map.OnCommand(ID_PREVIEW_REFRESH, [&frame] { frame.SendPreviewToMonitor(TRUE); });
    map.OnUpdateCommandUI(ID_PREVIEW_REFRESH, [&frame](CCmdUI* p) { p->Enable(frame.IsPreviewConnected()); });
    map.OnCommand(ID_PREVIEW_CONNECT, [&frame] { frame.OnPreviewConnect(); });
    map.OnUpdateCommandUI(ID_PREVIEW_CONNECT, [&frame](CCmdUI* p) { p->Enable(!frame.IsPreviewConnected()); });
    map.OnCommand(ID_PREVIEW_DISCONNECT, [&frame] { frame.OnPreviewDisconnect(); });
    map.OnUpdateCommandUI(ID_PREVIEW_DISCONNECT, [&frame](CCmdUI* p) { p->Enable(frame.IsPreviewConnected()); });
    map.OnCommand(ID_DRAW_PREVIEW, [&frame] { frame.ShowDrawPreview(0, 0); });
    map.OnUpdateCommandUI(ID_DRAW_PREVIEW, [&frame](CCmdUI* p) {
        const CMDIChildWndEx* pChild = frame.MDIGetActive();
        p->Enable(pChild != nullptr && pChild->GetActiveView() != nullptr);
    });
    map.OnCommand(ID_STILL_CAPTURE, [&frame] { frame.OnStillCapture(); });
    map.OnCommand(ID_NTSC_FILTER, [&frame] {
        frame.m_bNtscFilter = !frame.m_bNtscFilter;
        // Unforced, so the switched filter shows at once only in form 0; in form 1 it waits for
        // the next refresh.
        frame.SendPreviewToMonitor(FALSE);
    });
    map.OnUpdateCommandUI(ID_NTSC_FILTER, [&frame](CCmdUI* p) { p->SetCheck(frame.m_bNtscFilter ? 1 : 0); });
}

// Looks for the window at each call, so a monitor that has been closed counts as disconnected from
// then on.
BOOL CMainFrame::IsPreviewConnected() const { return FindMonitorWindow() != nullptr ? TRUE : FALSE; }

void CMainFrame::OnPreviewConnect()
{
    if (IsPreviewConnected()) return;
    CWaitCursor wait;
    m_MonitorLink.hOwner = GetFrameHwnd();
    if (!StartMonitorProgram()) {
        // A preview command that shows nothing must say why.
        CString strMsg;
        strMsg.Format(u"プレビューモニター %s を起動できませんでした。", MonitorProgramPath().GetString());
        CVyrLog::AddGlobalLog(2, 0, u"CMainFrame", strMsg, 1);
        AfxMessageBox(strMsg.GetString(), MB_OK | MB_ICONERROR);
        return;
    }
    // The background goes first and even if it was shown before, since a monitor just started has
    // neither. The picture follows unforced, so only form 0 sends it.
    UpdatePreviewMonitor();
    SendPreviewToMonitor(FALSE);
}

void CMainFrame::OnPreviewDisconnect()
{
    const HWND hMonitor = FindMonitorWindow();
    if (hMonitor == nullptr) return;
    CWaitCursor wait;
    // The reset goes out before the frame memory is released.
    if (m_MonitorLink.hOwner != nullptr) SendMonitorRecord(hMonitor, m_MonitorLink.hOwner, COPYDATA_MONITOR_RESET, nullptr, 0);
    m_MonitorLink.frameMemory.Release();
    m_MonitorLink.ForgetShown();
}

// The frame memory is released whether or not a monitor is running. The reset uses the owner
// handle stored earlier instead of asking for the frame's window again.
void CMainFrame::ResetPreviewMonitorOnDestroy()
{
    m_MonitorLink.frameMemory.Release();
    m_MonitorLink.ForgetShown();
    if (m_MonitorLink.hOwner == nullptr) return;
    if (const HWND hMonitor = FindMonitorWindow(); hMonitor != nullptr)
        SendMonitorRecord(hMonitor, m_MonitorLink.hOwner, COPYDATA_MONITOR_RESET, nullptr, 0);
}

void CMainFrame::UpdatePreviewMonitor() { SendPreviewBackground(true); }

// An active document is needed in either case, but its own background is sent only when
// m_nPreviewBack is 2; otherwise kind 1 goes out with colour 0 and no picture.
void CMainFrame::SendPreviewBackground(bool bEvenIfShown)
{
    if (!IsPreviewConnected()) return;
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) return;
    m_MonitorLink.hOwner = GetFrameHwnd();
    if (m_nPreviewBack != 2) {
        SendMonitorSetting(m_MonitorLink, 1, 0, CString(), bEvenIfShown);
        return;
    }
    SendMonitorSetting(m_MonitorLink, MonitorBackgroundKind(pDoc->m_nBackground),
                       static_cast<int>(pDoc->m_clrBackground), pDoc->m_strBackgroundPicture, bEvenIfShown);
}

void CMainFrame::SendPreviewToMonitor(BOOL bForce)
{
    if (!IsPreviewConnected()) return;
    // Form 0 lets both kinds of call through, form 1 only forced ones, form 2 none.
    if (bForce ? m_nPreviewForm == 2 : m_nPreviewForm != 0) return;
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr) {
        // Without a document a forced call blanks the monitor, while an unforced one leaves the
        // last picture standing.
        if (bForce) ClearPreviewMonitor();
        return;
    }
    CKWFrameBuffer* pComposite = pDoc->GetLayerCtrl()->GetLastComposite();
    if (pComposite == nullptr || pComposite->IsBuffer()) return;
    // Must live until SendFrame has returned, because pFrame may point to it.
    CKWFrameBuffer work;
    CKWFrameBuffer* pFrame = PreparePreviewFrame(pComposite, work);
    if (pFrame == nullptr) return;
    if (m_bNtscFilter) {
        // The filter works in place; the document's own picture stays as drawn.
        if (pFrame == pComposite) {
            work = *pComposite;
            if (work.IsBuffer()) return;
            pFrame = &work;
        }
        pDoc->GetCommand()->DoNtscFilter(pFrame);
    }
    m_MonitorLink.hOwner = GetFrameHwnd();
    // A repaint that changed nothing (a click that selects, the document
    // drawn again after a save) leaves the monitor alone; a refresh asked
    // for goes out.
    m_MonitorLink.SendFrame(pFrame, bForce != FALSE);
}

// Gathers requests: five repaints before the event loop runs again lead to one send, made with the
// picture as it is then. Without a main window to hang the timer on, it sends at once.
void CMainFrame::QueuePreviewToMonitor()
{
    if (m_bPreviewQueued) return;
    QObject* pContext = GetMainWindow();
    if (pContext == nullptr) {
        SendPreviewToMonitor(FALSE);
        return;
    }
    m_bPreviewQueued = true;
    // With pContext as the context object, Qt drops the call if the main window is destroyed
    // first.
    QTimer::singleShot(0, pContext, [this] {
        // Cleared before the send, so a request that arrives during it queues another instead of
        // being lost.
        m_bPreviewQueued = false;
        SendPreviewToMonitor(FALSE);
    });
}

// Sends a newly created frame with nothing drawn into it. The form is not checked, since choosing
// form 2 relies on this call.
void CMainFrame::ClearPreviewMonitor()
{
    if (!IsPreviewConnected()) return;
    CKWFrameBuffer frame(PREVIEW_FRAME_WIDTH, PREVIEW_FRAME_HEIGHT, 1);
    if (frame.IsBuffer()) return;
    m_MonitorLink.hOwner = GetFrameHwnd();
    m_MonitorLink.SendFrame(&frame);
}

// Modes 1 and 2 run a dialog on the video port; any other mode saves the caption to a file and has
// the monitor program show it. The result is 0 in every case, so a caller cannot tell failure from
// success.
LRESULT CMainFrame::ShowDrawPreview(WPARAM, LPARAM)
{
    if (m_nPreviewMonitorMode == 1 || m_nPreviewMonitorMode == 2) {
        if (m_pKwVideo == nullptr) return 0;
        if (!m_pKwVideo->IsConnected()) {
            m_pKwVideo->Connect();
            if (!m_pKwVideo->IsConnected()) return 0;
        }
        CCptDrawDoc* pDoc = GetActiveCaption();
        if (pDoc == nullptr) return 0;
        CWaitCursor wait;
        if (m_nPreviewMonitorMode == 1) {
            CPreviewDialog dlg(this);
            dlg.m_pVideo = m_pKwVideo;
            dlg.m_pVideoWnd = m_pKwVideo->GetOutputWindow();
            dlg.m_crDialogBrush = RGB(104, 104, 104);
            // The document is handed over before the guard is taken and the dialog opens.
            dlg.SaveBefore(pDoc);
            const auto pGuard = OutputDialogGuard();
            dlg.DoModal();
        } else {
            CPreviewTakeDialog dlg(this);
            dlg.m_pVideo = m_pKwVideo;
            dlg.m_crDialogBrush = RGB(104, 104, 104);
            dlg.SaveBefore(pDoc);
            const auto pGuard = OutputDialogGuard();
            dlg.DoModal();
            if (CMDIChildWndEx* pChild = MDIGetActive(); pChild != nullptr && pChild->GetActiveView() != nullptr)
                pChild->GetActiveView()->update();
        }
        return 0;
    }
    if (!IsPreviewConnected()) {
        OnPreviewConnect();
        // OnPreviewConnect returns nothing and reports a failed start itself, so the connection is
        // asked for again.
        if (!IsPreviewConnected()) return 0;
    }
    CCptDrawDoc* pDoc = GetActiveCaption();
    const CCptDrawApp* pApp = GetCptDrawApp();
    if (pDoc == nullptr || pApp == nullptr) return 0;
    CWaitCursor wait;
    CString strPath;
    VYR_EVENT_INFO info;
    // A temp.dat left by an earlier preview is not this caption: a failed
    // save sends nothing.
    if (!SavePreviewCaption(*pDoc->GetCommand(), pApp->m_CptDrawIni.GetOutputTempFolder(), strPath, info)) return 0;

    m_MonitorLink.hOwner = GetFrameHwnd();
    HWND hMonitor = FindMonitorWindow();
    // The monitor may have been closed while the caption was being saved, so it is looked up again
    // and started once more if it is gone.
    if (hMonitor == nullptr && StartMonitorProgram()) hMonitor = FindMonitorWindow();
    if (hMonitor == nullptr) return 0;
    MONITOR_DRAW_PREVIEW_RECORD record;
    // The record is sent as raw bytes; clearing it keeps leftover memory out of the padding and
    // the unused ends of the texts.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.EventInfo, &info, sizeof info);
    KwCopyMonitorText(record.szPath, strPath.GetString(), strPath.GetLength());
    KwCopyMonitorText(record.szTitle, u"作画プレビュー");
    SendMonitorRecord(hMonitor, m_MonitorLink.hOwner, COPYDATA_DRAW_PREVIEW, &record, sizeof record);
    // The monitor takes the editor's picture off for the caption; given it
    // again now, it keeps it behind the caption and shows it once the
    // caption is cleared. The save may have left the picture to be drawn
    // anew: the canvas's repaint sends it then.
    m_MonitorLink.shownFrame.clear();
    SendPreviewToMonitor(FALSE);
    if (CMDIChildWndEx* pChild = MDIGetActive(); pChild != nullptr && pChild->GetActiveView() != nullptr)
        pChild->GetActiveView()->update();
    return 0;
}

void CMainFrame::OnStillCapture()
{
    // Needs output mode 2 and a port that is already connected; unlike the draw preview, this
    // makes no attempt to connect.
    if (m_nOutputMode != 2 || m_pKwVideo == nullptr || !m_pKwVideo->IsConnected()) return;
    CCaptureDialog::CRemembered& r = CCaptureDialog::Remembered();
    // Filled from the settings on the first capture only. r refers to the remembered values
    // themselves, so later captures start from those and not from the settings again.
    if (!r.bSet) {
        const CCptDrawApp* pApp = GetCptDrawApp();
        r.bSet = true;
        // Frame mode 0 gives field 1; any other mode, or no application object, gives 0.
        r.nField = pApp != nullptr && pApp->m_CptDrawIni.GetCaptureFrameMode() == 0 ? 1 : 0;
        r.nSaveFile = pApp != nullptr && pApp->m_CptDrawIni.GetCaptureDefaultMode() != 0 ? 1 : 0;
        r.strFolder.Empty();
    }
    m_pKwVideo->CaptureStart(lineOA, line1);
    CCaptureDialog dlg(this);
    dlg.m_pVideo = m_pKwVideo;
    {
        const auto pGuard = OutputDialogGuard();
        dlg.DoModal();
    }
    // Matches CaptureStart however the dialog was closed. The dialog's result is not looked at;
    // whether it holds a picture decides what follows.
    m_pKwVideo->CaptureEnd();
    CCptDrawDoc* pDoc = GetActiveCaption();
    if (pDoc == nullptr || dlg.m_fbImage.IsBuffer()) return;
    int nAdded = 0;
    // A picture the dialog saved is added by its path; one without a file is embedded in the
    // document under a made-up name.
    if (!dlg.m_strLastPath.IsEmpty()) {
        nAdded = pDoc->GetCommand()->AddNewPix(CDblPoint{0, 0}, dlg.m_strLastPath.GetString(), 0, 0);
    } else {
        SYSTEMTIME t{};
        GetLocalTime(&t);
        CString strName;
        // Numbers are padded with zeros, so a capture at 9:07 ends in _0907. Seconds are left out,
        // so two captures within one minute get the same name.
        strName.Format(u"cap%04d%02d%02d_%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
        nAdded = pDoc->GetCommand()->AddNewPixEmb(CDblPoint{0, 0}, &dlg.m_fbImage, strName.GetString(), 0);
    }
    // The views are redrawn only if a picture was really added.
    if (nAdded != 0) pDoc->UpdateAllViews(nullptr);
}
