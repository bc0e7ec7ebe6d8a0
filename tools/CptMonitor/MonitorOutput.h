#pragma once
// What the preview monitor asks of its output: the manager's set-up, the
// connection, the changes of preview line 0, and line 0's output control
// (present only once the connection succeeded). The program speaks to the
// output manager of the system library through it; the tests speak to a
// recording one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "system/output/OutputCtrlEnums.h"

class CKWFrameBuffer;
struct VYR_EVENT_INFO;

class IMonitorOutput {
public:
    virtual ~IMonitorOutput() = default;

    virtual void SetMainWnd(HWND hWnd) = 0;
    virtual void SetQglWnd(HWND hWnd) = 0;
    virtual void SetMaxLine(int nLines) = 0;
    virtual void SetMaxLayer(int nLayers) = 0;
    virtual void SetHwNext(bool bOn) = 0;
    virtual void SetLineHwMode(int nLine, int nMode) = 0;
    virtual void SetLinePvWnd(int nLine, HWND hWnd) = 0;
    virtual void SetLinePvWaveformWnd(int nLine, HWND hWnd) = 0;
    virtual void SetTempLocalFolder(const CString& strFolder) = 0;

    virtual int64_t Connect() = 0;
    virtual void Disconnect() = 0;

    virtual int64_t ChangeFixedSpeed(int nOutput, bool bFixed) = 0;
    virtual int64_t ChangeBackground(int nLine, int nTarget, ovrin::plumo::BackgroundType nType, DWORD dwColor,
                                     CKWFrameBuffer* pPicture) = 0;
    virtual int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) = 0;
    virtual int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) = 0;
    virtual int64_t ChangePvWaveformBright(int nLine, int nBright) = 0;
    virtual int64_t ChangePvWaveformFlag(int nLine, bool bOn) = 0;

    // Takes line 0's output control; false when there is none (not
    // connected). Until it is taken the line operations do nothing.
    virtual bool TakeOutputCtrl() = 0;
    virtual void ReleaseOutputCtrl() = 0;
    virtual bool HasOutputCtrl() const = 0;
    // The output was lost or refused a caption after its connection (a
    // move to another renderer that did not connect, a caption the new
    // renderer refused): the monitor shows it as an output that does not
    // connect.
    virtual bool OutputFailed() const { return false; }
    virtual ovrin::plumo::StandbyStatus GetStandbyStatus() = 0;
    virtual ovrin::plumo::PlayStatus GetPlayStatus() = 0;
    virtual int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) = 0;
    virtual int64_t StandbyClear(bool bUpdateNext) = 0;
    virtual int64_t Play(int nMode) = 0;
    virtual int64_t Take(int nTake) = 0;
    virtual int64_t Clear() = 0;
    virtual int64_t Pause() = 0;
    virtual int64_t Resume() = 0;
    virtual int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) = 0;
    virtual int GetNowVolume(int nChannel) = 0;

    // The sound cue of a caption: a new cue stops the one running.
    virtual void PlaySoundCue(const CString& strPath) = 0;
    virtual void StopSoundCue() = 0;
};

// Over the system library's output manager, the picture's road chosen by
// Output\Renderer (MonitorSoftPicture.h) and, on the software road, the
// stood-by captions on the software render library 2 while none needs the
// library (MonitorLibraryMove.h); the second form is given the setting
// (null: absent).
std::unique_ptr<IMonitorOutput> MakeVacMonitorOutput();
std::unique_ptr<IMonitorOutput> MakeVacMonitorOutput(const char16_t* pszRendererSetting);

// Records every call but the status and level reads as one line ("Name
// a, b, ..."); a frame buffer is written as its width x height. Connect
// answers the scripted result; a result of 0 gives an output control. The
// statuses are the tests' to script; the operations move them as a quick
// output would (a standby completes at once, a play runs its action at
// once, a clear ends it). With a journal file each line is also appended to it.
class CRecordingMonitorOutput : public IMonitorOutput {
public:
    std::vector<std::string> calls;
    int64_t nConnectResult = 0;
    int64_t nDrawResult = 0;
    int nVolume = 0;
    ovrin::plumo::StandbyStatus nStandbyStatus = ovrin::plumo::StandbyStatus::Clear;
    ovrin::plumo::PlayStatus nPlayStatus = ovrin::plumo::PlayStatus::Clear;
    // The bytes of the last picture drawn.
    std::vector<uint8_t> lastDraw;
    std::string strJournal;

    void SetMainWnd(HWND hWnd) override;
    void SetQglWnd(HWND hWnd) override;
    void SetMaxLine(int nLines) override;
    void SetMaxLayer(int nLayers) override;
    void SetHwNext(bool bOn) override;
    void SetLineHwMode(int nLine, int nMode) override;
    void SetLinePvWnd(int nLine, HWND hWnd) override;
    void SetLinePvWaveformWnd(int nLine, HWND hWnd) override;
    void SetTempLocalFolder(const CString& strFolder) override;
    int64_t Connect() override;
    void Disconnect() override;
    int64_t ChangeFixedSpeed(int nOutput, bool bFixed) override;
    int64_t ChangeBackground(int nLine, int nTarget, ovrin::plumo::BackgroundType nType, DWORD dwColor,
                             CKWFrameBuffer* pPicture) override;
    int64_t ChangePvForeground(int nLine, bool bShow, CKWFrameBuffer* pPicture) override;
    int64_t ChangePvWaveformInfo(int nLine, int nPattern, int nDrawStep, CKWFrameBuffer* pBackground) override;
    int64_t ChangePvWaveformBright(int nLine, int nBright) override;
    int64_t ChangePvWaveformFlag(int nLine, bool bOn) override;
    bool TakeOutputCtrl() override;
    void ReleaseOutputCtrl() override;
    bool HasOutputCtrl() const override { return m_bCtrl; }
    // Scripted: the output was lost or refused a caption.
    bool bFailed = false;
    bool OutputFailed() const override { return bFailed; }
    ovrin::plumo::StandbyStatus GetStandbyStatus() override { return nStandbyStatus; }
    ovrin::plumo::PlayStatus GetPlayStatus() override { return nPlayStatus; }
    int64_t Standby(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath) override;
    int64_t StandbyClear(bool bUpdateNext) override;
    int64_t Play(int nMode) override;
    int64_t Take(int nTake) override;
    int64_t Clear() override;
    int64_t Pause() override;
    int64_t Resume() override;
    int64_t Draw(int nTarget, CKWFrameBuffer* pPicture) override;
    int GetNowVolume(int nChannel) override;
    void PlaySoundCue(const CString& strPath) override;
    void StopSoundCue() override;

    // The last picture given as the preview background, kept for a look.
    std::vector<uint32_t> lastBackground;
    int nLastBackgroundWidth = 0;

private:
    void Add(const std::string& strLine);
    bool m_bConnected = false;
    bool m_bCtrl = false;
};
