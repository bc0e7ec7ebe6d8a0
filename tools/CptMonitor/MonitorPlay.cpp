// The editor's requests, the caption's standby and play, the state refresh,
// the commands and the frame of the frame memory.
//
// A request comes from another program: its kind and size are checked
// against the record of that kind before a byte is read, texts are read
// only within their fields (a missing NUL ends a text at the field's end),
// and a frame's size is checked against the limits and against the frame
// memory before it is copied. What fails those checks is dropped quietly.
#include "tools/CptMonitor/CptMonitorCore.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "system/base/VyrLog.h"
#include "system/output/OutputCapto.h"
#include "tools/CptMonitor/ItemDownloader.h"

using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

constexpr int kLogTypeUI = 1;
constexpr int kInEffectLayer = 12;

// A text field of a request: up to its NUL, never past the field.
CString FieldText(const char16_t* pField, size_t nUnits)
{
    size_t n = 0;
    while (n < nUnits && pField[n] != 0) ++n;
    return CString(std::u16string(pField, n).c_str());
}

// Control characters of another program's text would forge log lines.
CString Printable(const CString& str)
{
    std::u16string s = str.str();
    for (char16_t& c : s)
        if (c < 0x20 || c == 0x7F) c = u'?';
    return CString(s.c_str());
}

void LogRequest(const CString& strLine) { CVyrLog::AddGlobalLog(0, kLogTypeUI, u"CopyData", strLine, 1); }

bool Plays(PlayStatus n)
{
    return n == PlayStatus::Effect || n == PlayStatus::Action || n == PlayStatus::Take || n == PlayStatus::Pause;
}

CString Extension(const VYR_EVENT_INFO& event)
{
    char szName[sizeof event.FileName + 1] = {};
    std::memcpy(szName, event.FileName, sizeof event.FileName);
    CString strExt;
    kw::SplitPath(CString(kw::Cp932ToUtf16(szName).c_str()), nullptr, nullptr, nullptr, &strExt);
    return strExt;
}

// The buttons of each state; TAKE in Idle and Wait only outside preview mode.
// STOP stays hidden, so CLEAR is the one way a wrong caption comes off air:
// it is at hand in every state, during an effect, a roll or a pause too.
CMonitorButtons ButtonsOf(int nState, bool bPreview, bool bEditor)
{
    CMonitorButtons b;
    switch (nState) {
    case MonitorStateIdle: b = {!bPreview, false, true, false}; break;
    case MonitorStateLoading: b = {false, false, true, false}; break;
    case MonitorStateReady: b = {true, false, true, false}; break;
    case MonitorStateEffect: b = {false, true, true, false}; break;
    case MonitorStateAction:
    case MonitorStateTake: b = {true, true, true, true}; break;
    case MonitorStatePause: b = {false, false, true, true}; break;
    case MonitorStateStandbyError: b = {true, false, true, false}; break;
    case MonitorStateWait: b = {!bPreview, false, true, true}; break;
    default: b.bClear = true; break;
    }
    b.bBack = b.bSkip = bEditor;
    return b;
}

} // namespace

std::pair<int, int> CalcTakeCount(const VYR_EVENT_INFO& event, int nStageFlag)
{
    CString strExt = Extension(event);
    const int nInEffect = event.InEffect.Type;
    if (strExt.CompareNoCase(u".lay") == 0 && nInEffect != kInEffectLayer) strExt = u".TGA";
    int nIn = 0;
    if (strExt.CompareNoCase(u".TGA") == 0) {
        switch (nInEffect) {
        case 2: case 3: case 4: case 5: case 7: case 8: nIn = 1; break;
        case 6: nIn = event.TakeCount; break;
        default: nIn = 0; break;
        }
    } else {
        nIn = event.TakeCount;
    }
    if (nStageFlag == 0) {
        if (event.DirectPlay == 1) nIn = nIn == 0 ? 1 : nIn;
        else if (event.DirectPlay != 2 && nIn > 0) --nIn;
    }
    const int nOutEffect = event.OutEffect.Type;
    const int nOut = nOutEffect == 0 ? 0 : nOutEffect == 6 ? event.OutTakeCount : 1;
    return {nIn, nOut};
}

LRESULT CCptMonitorCore::OnCopyData(HWND hSender, const COPYDATASTRUCT& cds)
{
    AttachEditor(hSender);
    const auto nKind = static_cast<uint32_t>(cds.dwData);
    const DWORD cb = cds.cbData;
    const bool bRecord = cds.lpData != nullptr;
    CString strLine;
    switch (nKind) {
    case COPYDATA_MONITOR_RESET: {
        LogRequest(u"Quit");
        std::erase(m_attached, hSender);
        if (m_attached.empty() && m_fnEnd) m_fnEnd();
        break;
    }
    case COPYDATA_MONITOR_CAPTO:
    case COPYDATA_DRAW_PREVIEW: {
        if (cb != sizeof(MONITOR_DRAW_PREVIEW_RECORD) || !bRecord) break;
        MONITOR_DRAW_PREVIEW_RECORD record;
        std::memcpy(&record, cds.lpData, sizeof record);
        VYR_EVENT_INFO event;
        static_assert(sizeof event == sizeof record.EventInfo);
        std::memcpy(&event, record.EventInfo, sizeof event);
        const CString strPath = FieldText(record.szPath, MONITOR_TEXT_UNITS);
        const CString strTitle = FieldText(record.szTitle, MONITOR_TEXT_UNITS);
        strLine.Format(u"ChangeCapto %s, %s", Printable(strPath).GetString(), Printable(strTitle).GetString());
        LogRequest(strLine);
        m_caption.bPreview = nKind == COPYDATA_DRAW_PREVIEW;
        StandbyCaption(event, strPath, strTitle);
        m_caption.event = event;
        m_caption.strPath = strPath;
        m_caption.strTitle = strTitle;
        break;
    }
    case COPYDATA_MONITOR_FILE: {
        if (cb != sizeof(MONITOR_FILE_RECORD) || !bRecord || m_caption.bBackgroundChosen) break;
        MONITOR_FILE_RECORD record;
        std::memcpy(&record, cds.lpData, sizeof record);
        const CString strPath = FieldText(record.szPath, MONITOR_TEXT_UNITS);
        strLine.Format(u"ChangeBackground %d, 0x%08X, %s", record.nKind, static_cast<unsigned>(record.nValue),
                       Printable(strPath).GetString());
        LogRequest(strLine);
        const int nType = record.nKind == 5 && strPath.IsEmpty() ? 0 : record.nKind;
        ApplyBackground(nType, static_cast<DWORD>(record.nValue), strPath);
        break;
    }
    case COPYDATA_MONITOR_FOREGROUND: {
        if (cb != sizeof(MONITOR_FOREGROUND_RECORD) || !bRecord || m_caption.bForegroundChosen) break;
        MONITOR_FOREGROUND_RECORD record;
        std::memcpy(&record, cds.lpData, sizeof record);
        const CString strPath = FieldText(record.szPath, MONITOR_TEXT_UNITS);
        strLine.Format(u"ChangeForeground %s", Printable(strPath).GetString());
        LogRequest(strLine);
        ApplyForeground(strPath);
        break;
    }
    case COPYDATA_MONITOR_FRAME: {
        if (cb != sizeof(MONITOR_FRAME_RECORD) || !bRecord) break;
        MONITOR_FRAME_RECORD record;
        std::memcpy(&record, cds.lpData, sizeof record);
        strLine.Format(u"ChangeImage %d %d", record.nWidth, record.nHeight);
        LogRequest(strLine);
        // A frame held behind a caption leaves the buttons as the caption
        // has them until it shows.
        if (!m_bCaptionActive) m_caption.bPreview = true;
        ShowFrameImage(record.nWidth, record.nHeight);
        break;
    }
    default: break;
    }
    return 1;
}

bool CCptMonitorCore::IsStillInEffect1() const
{
    return COutputCapto::GetCaptoType(&m_caption.event) == 0 && m_caption.event.InEffect.Type == 1;
}

void CCptMonitorCore::StandbyCaption(const VYR_EVENT_INFO& event, const CString& strPath, const CString& strTitle)
{
    const auto [nIn, nOut] = CalcTakeCount(event, m_nStageFlag);
    m_nTakeCount = nIn + nOut;
    m_bRefreshTimer = false;
    // The editor's frame of this very caption would stay under it and hide
    // its in-effect: the caption starts from the background. A caption on
    // air stays until the new one is taken. The frame is kept and shows
    // again when the caption goes, as a frame sent meanwhile would: the
    // editor sends nothing until it draws something new.
    if (m_bEditorFrameShown) {
        m_output.Clear();
        m_bEditorFrameShown = false;
        m_bFrameHeld = true;
    }
    m_bCaptionActive = true;
    if (!strPath.IsEmpty()) {
        m_strCaptionTitle = strTitle;
        m_output.StandbyClear(false);
        m_caption.event = event;
        m_caption.strPath = strPath;
        m_caption.strTitle = strTitle;
        SendItemDownloader(m_hMonitor, ITEM_DOWNLOADER_ANNOUNCE, strPath);
        m_caption.bPendingStandby = true;
        // TAKE pressed while nothing stood by asked for this caption to
        // play as soon as it is ready; the new caption keeps that request.
        const bool bTakeAhead = m_caption.nTakeRequest == 1 && m_bTakeAhead;
        m_bTakeAhead = false;
        int nPlayMode = 0, nTake = 0;
        const int t = event.DirectPlay;
        switch (m_nStageFlag) {
        case 1: nPlayMode = nTake = t != 0 ? 1 : 0; break;
        case 2:
            if (t == 1) nPlayMode = nTake = 0;
            else if (t == 2) nPlayMode = nTake = 1;
            else nPlayMode = 2, nTake = 1;
            break;
        default:
            nPlayMode = t == 1 ? 3 : t == 2 ? 1 : 0;
            nTake = 0;
            break;
        }
        m_caption.nPlayMode = nPlayMode;
        m_caption.nTakeRequest = nTake;
        if (nTake == 0 && COutputCapto::GetCaptoType(&event) == 0 && event.InEffect.Type == 1) m_caption.nTakeRequest = 2;
        if (bTakeAhead && m_caption.nTakeRequest == 0) m_caption.nTakeRequest = 1;
    } else {
        m_output.Standby(&m_caption.event, m_caption.strPath.GetString());
        m_caption.bStandbyCompleted = true;
    }
    if (event.GlobalAudioNo != 0) StartSoundCue(event.GlobalAudioNo);
    RefreshOutputState();
    m_bRefreshTimer = true;
}

void CCptMonitorCore::RefreshOutputState()
{
    if (!m_output.HasOutputCtrl()) {
        // Lost on its way (a move to the render library that did not
        // connect): the caption is gone with it, and nothing is left to
        // follow.
        if (m_output.OutputFailed()) {
            m_bCaptionActive = false;
            m_caption.nTakeRequest = 0;
            SetButtons(MonitorStateIdle);
            m_caption.nState = MonitorStateIdle;
            m_bRefreshTimer = false;
        }
        return;
    }
    int nState = MonitorStateIdle;
    if (m_caption.bPendingStandby) {
        const int nAnswer = SendItemDownloader(m_hMonitor, ITEM_DOWNLOADER_ASK, m_caption.strPath);
        if (nAnswer < 1 || nAnswer > 3) {
            m_caption.bPendingStandby = false;
            m_output.Standby(&m_caption.event, m_caption.strPath.GetString());
        }
        nState = MonitorStateLoading;
    } else {
        const StandbyStatus nStandby = m_output.GetStandbyStatus();
        const PlayStatus nPlay = m_output.GetPlayStatus();
        switch (nStandby) {
        case StandbyStatus::Processing: nState = MonitorStateLoading; break;
        case StandbyStatus::Error:
            m_output.StandbyClear(true);
            nState = MonitorStateStandbyError;
            if (m_caption.nTakeRequest != 0) {
                m_output.Clear();
                nState = MonitorStateIdle;
            }
            break;
        case StandbyStatus::Complete:
            m_caption.bStandbyCompleted = true;
            if (m_caption.nTakeRequest == 2 && Plays(nPlay)) m_caption.nTakeRequest = 0;
            if (m_caption.nTakeRequest != 0) {
                m_output.Play(m_caption.nPlayMode);
                if (m_caption.nPlayMode == 0 || IsStillInEffect1()) {
                    StopSoundCue();
                    m_caption.bStandbyCompleted = false;
                }
                m_caption.nTakeRequest = 0;
                nState = MonitorStateEffect;
            } else {
                nState = MonitorStateReady;
            }
            break;
        default:
            switch (nPlay) {
            case PlayStatus::Effect: nState = MonitorStateEffect; break;
            case PlayStatus::Action: nState = MonitorStateAction; break;
            case PlayStatus::Take: nState = MonitorStateTake; break;
            case PlayStatus::Pause: nState = MonitorStatePause; break;
            case PlayStatus::Wait: nState = MonitorStateWait; break;
            default: nState = MonitorStateIdle; break;
            }
            break;
        }
    }
    SetButtons(nState);
    if (nState == MonitorStateIdle || nState == MonitorStateStandbyError) m_bRefreshTimer = false;
    m_caption.nState = nState;
    // The caption is gone: the editor's picture shows again.
    if ((nState == MonitorStateIdle || nState == MonitorStateStandbyError) && m_bCaptionActive) {
        m_bCaptionActive = false;
        if (m_bFrameHeld) {
            m_bFrameHeld = false;
            DrawEditorFrame();
        }
    }
}

void CCptMonitorCore::DrawEditorFrame()
{
    if (m_output.Draw(0, &m_frame) != 0) return;
    m_bEditorFrameShown = true;
    m_caption.bPreview = true;
    RefreshOutputState();
}

void CCptMonitorCore::SetButtons(int nState)
{
    const CMonitorButtons b = ButtonsOf(nState, m_caption.bPreview, m_hCurrentEditor != nullptr);
    if (b == m_buttons && m_nFocusSerial != 0) return;
    m_buttons = b;
    m_nFocusId = b.bTake ? IDC_MONITOR_TAKE : b.bStop ? IDC_MONITOR_STOP : IDC_MONITOR_CLEAR;
    ++m_nFocusSerial;
    const bool bEnabled[5] = {b.bStop, b.bBack, b.bSkip, b.bClear, b.bPause};
    for (int i = 0; i < 5; ++i) m_crLabels[i] = bEnabled[i] ? MONITOR_LABEL_ENABLED : MONITOR_LABEL_DISABLED;
}

void CCptMonitorCore::PostToEditor(const char16_t* pszMessage) const
{
    if (m_hCurrentEditor != nullptr) PostMessage(m_hCurrentEditor, RegisterWindowMessage(pszMessage), 0, 0);
}

void CCptMonitorCore::OnTake()
{
    if (!m_output.HasOutputCtrl()) return;
    switch (m_caption.nState) {
    case MonitorStateIdle:
    case MonitorStateWait:
        PostToEditor(MONITOR_SKIP_MESSAGE);
        m_caption.nTakeRequest = 1;
        m_bTakeAhead = true;
        break;
    case MonitorStateStandbyError:
        m_caption.nState = MonitorStateIdle;
        m_output.Clear();
        break;
    default: break;
    }
    const PlayStatus nPlay = m_output.GetPlayStatus();
    if (Plays(nPlay)) {
        m_output.Take(0);
        if (m_caption.bStandbyCompleted) {
            StopSoundCue();
            m_caption.bStandbyCompleted = false;
        }
    } else if (m_output.GetStandbyStatus() == StandbyStatus::Complete) {
        m_output.Play(m_caption.nPlayMode);
        if (m_caption.nPlayMode == 0 || IsStillInEffect1()) {
            StopSoundCue();
            m_caption.bStandbyCompleted = false;
        }
    }
}

void CCptMonitorCore::OnCommand(int nId)
{
    // What the operator did shows on the buttons at once, and the refresh
    // follows the output until it rests.
    const auto follow = [this] {
        RefreshOutputState();
        if (m_caption.nState != MonitorStateIdle && m_caption.nState != MonitorStateStandbyError) m_bRefreshTimer = true;
    };
    switch (nId) {
    case IDC_MONITOR_TAKE:
        OnTake();
        if (m_output.HasOutputCtrl()) follow();
        break;
    case IDC_MONITOR_STOP:
    case IDC_MONITOR_CLEAR:
        if (!m_output.HasOutputCtrl()) break;
        m_output.Clear();
        m_bEditorFrameShown = false;
        follow();
        break;
    case IDC_MONITOR_PAUSE:
        if (!m_output.HasOutputCtrl()) break;
        if (m_output.GetPlayStatus() == PlayStatus::Pause) m_output.Resume();
        else m_output.Pause();
        follow();
        break;
    case IDC_MONITOR_BACK:
    case IDC_MONITOR_SKIP:
        if (m_caption.bPreview) {
            // The caption stands by again from its start: what is on air
            // goes first, so that the picture shows the stand-by the
            // buttons then speak of and the next TAKE plays the in-effect
            // again, not over the caption already in. The editor's own
            // frame is the stand-by's to take off and keep.
            if (m_output.HasOutputCtrl() && !m_bEditorFrameShown) {
                const PlayStatus nPlay = m_output.GetPlayStatus();
                if (Plays(nPlay) || nPlay == PlayStatus::Wait) m_output.Clear();
            }
            const VYR_EVENT_INFO event = m_caption.event;
            const CString strPath = m_caption.strPath, strTitle = m_caption.strTitle;
            StandbyCaption(event, strPath, strTitle);
        } else {
            PostToEditor(nId == IDC_MONITOR_BACK ? MONITOR_BACK_MESSAGE : MONITOR_SKIP_MESSAGE);
        }
        break;
    default: break;
    }
}

void CCptMonitorCore::OnKey(MonitorKey key)
{
    switch (key) {
    case MonitorKey::Enter:
        if (m_buttons.bTake) OnCommand(IDC_MONITOR_TAKE);
        break;
    case MonitorKey::PageUp: PostToEditor(MONITOR_BACK_MESSAGE); break;
    case MonitorKey::PageDown: PostToEditor(MONITOR_SKIP_MESSAGE); break;
    }
}

BOOL CCptMonitorCore::ShowFrameImage(int nWidth, int nHeight)
{
    if (!m_output.HasOutputCtrl() || !m_memory.IsOpen()) return FALSE;
    if (nWidth < 1 || nHeight < 1 || nWidth > MONITOR_FRAME_MAX_WIDTH || nHeight > MONITOR_FRAME_MAX_HEIGHT) return FALSE;
    const size_t cbFrame = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    if (cbFrame > m_memory.GetSize()) return FALSE;
    if (m_frame.IsBuffer() || static_cast<int>(m_frame.GetWidth()) != nWidth || static_cast<int>(m_frame.GetHeight()) != nHeight) {
        m_frame.DeleteFrameBuffer();
        if (m_frame.CreateFrameBuffer(nWidth, nHeight, 0) != 0 || m_frame.IsBuffer()) return FALSE;
    }
    const DWORD dwWait = m_memoryMutex.WaitForSingleObject(m_dwFrameMutexTimeoutMs);
    if (dwWait != WAIT_OBJECT_0 && dwWait != WAIT_ABANDONED) {
        CString strLine;
        strLine.Format(u"ShowFrameImage %d x %d: the frame memory stayed locked", nWidth, nHeight);
        CVyrLog::AddGlobalLog(1, kLogTypeUI, u"CCptMonitorDlg", strLine, 1);
        return FALSE;
    }
    if (m_pFrameView == nullptr) m_pFrameView = m_memory.MapViewOfFile(FILE_MAP_READ, 0, 0);
    // A record announcing more than was written would read pages never
    // taken, which a full folder answers with a signal.
    if (m_pFrameView == nullptr || !m_memory.ReserveRange(0, cbFrame)) {
        m_memoryMutex.ReleaseMutex();
        return FALSE;
    }
    std::memcpy(m_frame.GetBufferByte(), m_pFrameView, cbFrame);
    m_memoryMutex.ReleaseMutex();
    // A caption stood by, in its effect or on air is what the buttons speak
    // of: the editor's picture waits until it is cleared.
    if (m_bCaptionActive) {
        m_bFrameHeld = true;
        return TRUE;
    }
    DrawEditorFrame();
    return TRUE;
}

void CCptMonitorCore::StartSoundCue(int nNumber)
{
    const auto it = std::find_if(m_soundTable.begin(), m_soundTable.end(),
                                 [nNumber](const auto& entry) { return entry.first == nNumber; });
    if (it == m_soundTable.end() || it->second.IsEmpty()) return;
    m_output.PlaySoundCue(it->second);
    m_caption.bSoundCue = true;
}

void CCptMonitorCore::StopSoundCue()
{
    if (!m_caption.bSoundCue) return;
    m_output.StopSoundCue();
    m_caption.bSoundCue = false;
}
