/*
 * Carries the preview monitor's calls either to the system library's output manager or, for tests,
 * into a list of text lines. Both classes here hold back the line operations until TakeOutputCtrl
 * has succeeded, which needs a connection first, so the order is set-up, Connect, TakeOutputCtrl,
 * then Standby, Play and the rest. MakeVacMonitorOutput picks the road once from the setting and
 * the GL renderer's name, logs it, and wraps the manager in the layers that road needs. The
 * recorder answers from scripted results and moves its own two statuses, so a test can read back
 * both what was asked and in which order.
 */
#include "tools/CptMonitor/MonitorOutput.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrSystemW64.h"
#include "system/output/DirectOutputCtrl.h"
#include "system/output/SimpleWavePlay.h"
#include "system/output/VacOutputManager.h"
#include "tools/CptMonitor/MonitorLibraryMove.h"
#include "tools/CptMonitor/MonitorSoftPicture.h"

using ovrin::plumo::BackgroundType;
using ovrin::plumo::CDirectOutputCtrl;
using ovrin::plumo::CVacOutputManager;
using ovrin::plumo::PlayStatus;
using ovrin::plumo::StandbyStatus;

namespace {

// Set-up and line changes go straight to the manager, whether or not a control is held. The
// caption operations go through m_pCtrl and answer kNoCtrl while it is null, so a caller may issue
// them before the connection or after its end without a check of its own.
class CVacMonitorOutput : public IMonitorOutput {
public:
    void SetMainWnd(HWND hWnd) override { m_manager.SetMainWnd(hWnd); }
    void SetQglWnd(HWND hWnd) override { m_manager.SetQglWnd(hWnd); }
    void SetMaxLine(int nLines) override { m_manager.SetMaxLine(nLines); }
    void SetMaxLayer(int nLayers) override { m_manager.SetMaxLayer(nLayers); }
    void SetHwNext(bool bOn) override { m_manager.SetHwNext(bOn); }
    void SetLineHwMode(int nLine, int nMode) override { m_manager.SetLineHwMode(nLine, nMode); }
    void SetLinePvWnd(int nLine, HWND hWnd) override { m_manager.SetLinePvWnd(nLine, hWnd); }
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override { m_manager.SetLinePvWaveformWnd(nLine, hWnd); }
    void SetTempLocalFolder(const CString& strFolder) override { m_manager.SetTempLocalFolder(strFolder.GetString()); }
    int64_t Connect() override { return m_manager.Connect(); }
    void Disconnect() override
    {
        // The control belongs to the manager's connection, so the pointer is dropped first; a
        // status read or operation that comes later then finds null and not a control of the ended
        // connection.
        m_pCtrl = nullptr;
        m_manager.Disconnect();
    }
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override { return m_manager.ChangeFixedSpeed(nOutput, bFixed); }
    int64_t ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor, CKWFrameBuffer* pPicture) override
    {
        return m_manager.ChangeBackground(nLine, nTarget, nType, dwColor, pPicture);
    }
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override
    {
        return m_manager.ChangePvForeground(nLine, bShow, pPicture);
    }
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override
    {
        return m_manager.ChangePvWaveformInfo(nLine, nPattern, nDrawStep, pBackground);
    }
    int64_t ChangePvWaveformBright(int nLine, int nBright) override { return m_manager.ChangePvWaveformBright(nLine, nBright); }
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override { return m_manager.ChangePvWaveformFlag(nLine, bOn); }
    bool TakeOutputCtrl() override
    {
        // Asked afresh on every call, and the answer replaces the old pointer even when it is
        // null, so a failed take also ends the use of a control taken earlier.
        m_pCtrl = m_manager.GetOutputCtrl(0);
        return m_pCtrl != nullptr;
    }
    void ReleaseOutputCtrl() override { m_pCtrl = nullptr; }
    bool HasOutputCtrl() const override { return m_pCtrl != nullptr; }
    // Without a control both statuses read as Clear, so a caller that polls them sees an idle line
    // and not an error.
    StandbyStatus GetStandbyStatus() override { return m_pCtrl != nullptr ? m_pCtrl->GetStandbyStatus() : StandbyStatus::Clear; }
    PlayStatus GetPlayStatus() override { return m_pCtrl != nullptr ? m_pCtrl->GetPlayStatus() : PlayStatus::Clear; }
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override
    {
        return m_pCtrl != nullptr ? m_pCtrl->Standby(pEvent, pszPath) : kNoCtrl;
    }
    int64_t StandbyClear(bool bUpdateNext) override { return m_pCtrl != nullptr ? m_pCtrl->StandbyClear(bUpdateNext) : kNoCtrl; }
    int64_t Play(int nMode) override { return m_pCtrl != nullptr ? m_pCtrl->Play(nMode) : kNoCtrl; }
    int64_t Take(int nTake) override { return m_pCtrl != nullptr ? m_pCtrl->Take(nTake) : kNoCtrl; }
    int64_t Clear() override { return m_pCtrl != nullptr ? m_pCtrl->Clear() : kNoCtrl; }
    int64_t Pause() override { return m_pCtrl != nullptr ? m_pCtrl->Pause() : kNoCtrl; }
    int64_t Resume() override { return m_pCtrl != nullptr ? m_pCtrl->Resume() : kNoCtrl; }
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override
    {
        return m_pCtrl != nullptr ? m_pCtrl->Draw(nTarget, pPicture) : kNoCtrl;
    }
    int GetNowVolume(int nChannel) override { return m_pCtrl != nullptr ? m_pCtrl->GetNowVolume(nChannel) : 0; }
    // The library's one player: it stops what plays before it starts.
    void PlaySoundCue(const CString& strPath) override { VyrSystemObjects().m_WavePlay.Play(strPath.GetString(), 0, 0); }
    // The player is shared by the process and needs no output control, so a cue can be stopped
    // before a connection or after Disconnect.
    void StopSoundCue() override { VyrSystemObjects().m_WavePlay.Stop(); }

private:
    // Without a control nothing was done; the monitor reads no code but
    // Draw's success.
    static constexpr int64_t kNoCtrl = -1;
    CVacOutputManager m_manager;
    // Borrowed from m_manager and never deleted here; null means no control is held.
    CDirectOutputCtrl* m_pCtrl = nullptr;
};

// Only whether the handle is set is written, since its value differs from run to run and would
// make recorded lines impossible to compare.
std::string Handle(HWND hWnd) { return hWnd != nullptr ? "wnd" : "null"; }

std::string Picture(const CKWFrameBuffer* pFb)
{
    if (pFb == nullptr) return "none";
    return std::to_string(pFb->GetWidth()) + "x" + std::to_string(pFb->GetHeight());
}

std::string Narrow(const CString& str)
{
    std::string s;
    for (char16_t c : str.str()) s += c < 0x80 ? static_cast<char>(c) : '?';
    return s;
}

} // namespace

std::unique_ptr<IMonitorOutput> MakeVacMonitorOutput()
{
    // Must outlive the call below, which is handed a pointer into it. A setting that could not be
    // read is passed as null, which is kept apart from one that is present but empty.
    std::u16string strSetting;
    return MakeVacMonitorOutput(KwReadOutputRendererSetting(strSetting) ? strSetting.c_str() : nullptr);
}

std::unique_ptr<IMonitorOutput> MakeVacMonitorOutput(const char16_t* pszRendererSetting)
{
    const std::string& strGl = KwGLRendererName();
    CString strWhy;
    // An empty renderer name is passed as null, so the chooser sees "no name known" in one form
    // only. It also fills strWhy, which the log line and the picture layer both use.
    const bool bSoft = ChooseMonitorSoftPicture(pszRendererSetting, strGl.empty() ? nullptr : strGl.c_str(), &strWhy);
    // The stood-by captions take the same road as the editor frames.
    CString strLine;
    strLine.Format(u"monitor captions: %s (%s)",
                   bSoft ? u"the software render library 2, the render library for a caption that needs it"
                         : u"the render library",
                   strWhy.GetString());
    CVyrLog::AddGlobalLog(0, 1, u"CptMonitor", strLine, 0);
    // Off the software road there is a single tree and no move layer, so the output stays on the
    // library for its whole life.
    if (!bSoft) return MakeSoftPictureMonitorOutput(std::make_unique<CVacMonitorOutput>(), false, strWhy);
    // strWhy is captured by value because the move layer keeps this function and calls it again
    // for later moves, when the local here is gone. Each call builds a new CVacMonitorOutput with
    // a manager of its own, which lets a hidden tree connect beside the shown one.
    return MakeLibraryMoveMonitorOutput([strWhy](bool bShown) {
        return MakeSoftPictureMonitorOutput(std::make_unique<CVacMonitorOutput>(), true, strWhy, bShown);
    });
}

void CRecordingMonitorOutput::SetMainWnd(HWND hWnd) { Add("SetMainWnd " + Handle(hWnd)); }
void CRecordingMonitorOutput::SetQglWnd(HWND hWnd) { Add("SetQglWnd " + Handle(hWnd)); }
void CRecordingMonitorOutput::SetMaxLine(int n) { Add("SetMaxLine " + std::to_string(n)); }
void CRecordingMonitorOutput::SetMaxLayer(int n) { Add("SetMaxLayer " + std::to_string(n)); }
// A bool is written as 1 or 0, so true gives "SetHwNext 1"; the other recorded flags read the same
// way.
void CRecordingMonitorOutput::SetHwNext(bool b) { Add("SetHwNext " + std::to_string(b)); }
void CRecordingMonitorOutput::SetLineHwMode(int nLine, int nMode)
{
    Add("SetLineHwMode " + std::to_string(nLine) + ", " + std::to_string(nMode));
}
void CRecordingMonitorOutput::SetLinePvWnd(int nLine, HWND hWnd)
{
    Add("SetLinePvWnd " + std::to_string(nLine) + ", " + Handle(hWnd));
}
void CRecordingMonitorOutput::SetLinePvWaveformWnd(int nLine, HWND hWnd)
{
    Add("SetLinePvWaveformWnd " + std::to_string(nLine) + ", " + Handle(hWnd));
}
void CRecordingMonitorOutput::SetTempLocalFolder(const CString& strFolder) { Add("SetTempLocalFolder " + Narrow(strFolder)); }
int64_t CRecordingMonitorOutput::Connect()
{
    Add("Connect");
    // Only a scripted result of 0 counts as connected. The call is recorded before that, so a
    // failed attempt shows in the list too.
    m_bConnected = nConnectResult == 0;
    return nConnectResult;
}
void CRecordingMonitorOutput::Disconnect()
{
    Add("Disconnect");
    // The control goes with the connection, but the two statuses keep their last values.
    m_bConnected = m_bCtrl = false;
}
int64_t CRecordingMonitorOutput::ChangeFixedSpeed(int nOutput, bool bFixed)
{
    Add("ChangeFixedSpeed " + std::to_string(nOutput) + ", " + std::to_string(bFixed));
    return 0;
}
int64_t CRecordingMonitorOutput::ChangeBackground(int nLine, int nTarget, BackgroundType nType, DWORD dwColor,
                                                  CKWFrameBuffer* pPicture)
{
    // The type and the colour are written as decimal numbers: a colour of 0xFF000000 appears as
    // 4278190080.
    Add("ChangeBackground " + std::to_string(nLine) + ", " + std::to_string(nTarget) + ", " +
        std::to_string(static_cast<int>(nType)) + ", " + std::to_string(dwColor) + ", " + Picture(pPicture));
    // The pixels are copied, so a test can look at them whatever the caller does with its buffer
    // afterwards. A change without a picture leaves the former copy and width in place.
    if (pPicture != nullptr && pPicture->GetBufferByte() != nullptr) {
        // GetSize counts bytes and the vector holds 32-bit values: 1382400 bytes give 345600
        // entries. The copy below takes its length from the vector, so the two cannot disagree.
        lastBackground.resize(pPicture->GetSize() / 4);
        std::memcpy(lastBackground.data(), pPicture->GetBufferByte(), lastBackground.size() * 4);
        nLastBackgroundWidth = static_cast<int>(pPicture->GetWidth());
    }
    return 0;
}
int64_t CRecordingMonitorOutput::ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture)
{
    Add("ChangePvForeground " + std::to_string(nLine) + ", " + std::to_string(bShow) + ", " + Picture(pPicture));
    return 0;
}
int64_t CRecordingMonitorOutput::ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground)
{
    Add("ChangePvWaveformInfo " + std::to_string(nLine) + ", " + std::to_string(nPattern) + ", " +
        std::to_string(nDrawStep) + ", " + Picture(pBackground));
    return 0;
}
int64_t CRecordingMonitorOutput::ChangePvWaveformBright(int nLine, int nBright)
{
    Add("ChangePvWaveformBright " + std::to_string(nLine) + ", " + std::to_string(nBright));
    return 0;
}
int64_t CRecordingMonitorOutput::ChangePvWaveformFlag(int nLine, bool bOn)
{
    Add("ChangePvWaveformFlag " + std::to_string(nLine) + ", " + std::to_string(bOn));
    return 0;
}
bool CRecordingMonitorOutput::TakeOutputCtrl()
{
    Add("GetOutputCtrl 0");
    // The control is just a flag that follows the connection; taking it before a successful
    // Connect is recorded but answers false.
    m_bCtrl = m_bConnected;
    return m_bCtrl;
}
// Leaves no line in the list, unlike taking the control.
void CRecordingMonitorOutput::ReleaseOutputCtrl() { m_bCtrl = false; }
void CRecordingMonitorOutput::Add(const std::string& strLine)
{
    calls.push_back(strLine);
    if (strJournal.empty()) return;
    // Opened and closed again for each line, so a line is in the file before the next call is
    // recorded and a reader can follow along. Append mode keeps what the file already held; binary
    // mode keeps the line end a single byte.
    std::ofstream journal(strJournal, std::ios::app | std::ios::binary);
    journal << strLine << '\n';
}
int64_t CRecordingMonitorOutput::Standby(const VYR_EVENT_INFO*, const char16_t* pszPath)
{
    // Refused before Add, here and in the other line operations, so a call without a control
    // leaves neither a line nor a changed status.
    if (!m_bCtrl) return -1;
    Add("Standby " + Narrow(CString(pszPath != nullptr ? pszPath : u"")));
    nStandbyStatus = StandbyStatus::Complete;
    return 0;
}
int64_t CRecordingMonitorOutput::StandbyClear(bool bUpdateNext)
{
    if (!m_bCtrl) return -1;
    Add("StandbyClear " + std::to_string(bUpdateNext));
    nStandbyStatus = StandbyStatus::Clear;
    return 0;
}
int64_t CRecordingMonitorOutput::Play(int nMode)
{
    if (!m_bCtrl) return -1;
    Add("Play " + std::to_string(nMode));
    // Playing uses up the stood-by caption, so the standby status falls back to Clear as the play
    // status goes to Action.
    nStandbyStatus = StandbyStatus::Clear;
    nPlayStatus = PlayStatus::Action;
    return 0;
}
// Recorded only; neither status moves, so a test that wants a take to change them sets them
// itself.
int64_t CRecordingMonitorOutput::Take(int nTake)
{
    if (!m_bCtrl) return -1;
    Add("Take " + std::to_string(nTake));
    return 0;
}
int64_t CRecordingMonitorOutput::Clear()
{
    if (!m_bCtrl) return -1;
    Add("Clear");
    // Only the play status ends here; a caption stood by meanwhile stays Complete until
    // StandbyClear or Play.
    nPlayStatus = PlayStatus::Clear;
    return 0;
}
int64_t CRecordingMonitorOutput::Pause()
{
    if (!m_bCtrl) return -1;
    Add("Pause");
    nPlayStatus = PlayStatus::Pause;
    return 0;
}
int64_t CRecordingMonitorOutput::Resume()
{
    if (!m_bCtrl) return -1;
    Add("Resume");
    nPlayStatus = PlayStatus::Action;
    return 0;
}
int64_t CRecordingMonitorOutput::Draw(int nTarget, CKWFrameBuffer* pPicture)
{
    if (!m_bCtrl) return -1;
    // FNV-1a of the bytes, so a journal reader can compare them too.
    uint32_t nHash = 2166136261u;
    // Emptied first, so a draw without a picture does not leave the previous one's bytes. Its hash
    // then stays at the start value and the line for target 0 reads "Draw 0, none, 811c9dc5".
    lastDraw.clear();
    if (pPicture != nullptr && pPicture->GetBufferByte() != nullptr) {
        lastDraw.assign(pPicture->GetBufferByte(), pPicture->GetBufferByte() + pPicture->GetSize());
        for (uint8_t b : lastDraw) nHash = (nHash ^ b) * 16777619u;
    }
    char szHash[16];
    std::snprintf(szHash, sizeof szHash, "%08x", nHash);
    Add("Draw " + std::to_string(nTarget) + ", " + Picture(pPicture) + ", " + szHash);
    // The scripted result is given only after the line and the bytes are kept, so a draw scripted
    // to fail can still be examined.
    return nDrawResult;
}
int CRecordingMonitorOutput::GetNowVolume(int) { return m_bCtrl ? nVolume : 0; }
// Sound cues are recorded without a control, as the real output plays them without one.
void CRecordingMonitorOutput::PlaySoundCue(const CString& strPath) { Add("PlaySoundCue " + Narrow(strPath)); }
void CRecordingMonitorOutput::StopSoundCue() { Add("StopSoundCue"); }
