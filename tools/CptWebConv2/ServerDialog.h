#pragma once
// The dialog's work without its window: the settings file, the engine
// start-up, the channels with their handlers, the intake, the journal and
// its two timers, the window messages and the shut-down. The program's Qt
// window calls these on its window thread; its tests call them directly.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "system/net/CptTCPIP.h"
#include "tools/CptWebConv2/CopyDataRequests.h"
#include "tools/CptWebConv2/MovieHost.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/ServerIntake.h"
#include "tools/CptWebConv2/ServerJournal.h"
#include "tools/CptWebConv2/ServerSettings.h"

class CCptWebConv2App;
class CKwVideo;

// Timer ids of the dialog.
constexpr int CPTWEBCONV2_TIMER_WATCH = 200;
constexpr int CPTWEBCONV2_TIMER_JOURNAL = 220;
// The dialog's own messages.
constexpr UINT CPTWEBCONV2_MSG_TCPIP = WM_USER + 3;        // 1027
constexpr UINT CPTWEBCONV2_MSG_JOURNAL = WM_APP + 1;       // 32769
constexpr UINT CPTWEBCONV2_MSG_VIDEO = WM_APP + 2;         // 32770

class CCptWebConv2DlgCore : public ICptWebConv2MovieHost {
public:
    // fnRegister registers the command handlers before the channel
    // threads start: the program's own set unless a test gives another.
    using REGISTER_HANDLERS = std::function<void(CCptWebConv2Channels&)>;
    explicit CCptWebConv2DlgCore(CCptWebConv2App& app, REGISTER_HANDLERS fnRegister = nullptr);
    ~CCptWebConv2DlgCore();
    CCptWebConv2DlgCore(const CCptWebConv2DlgCore&) = delete;
    CCptWebConv2DlgCore& operator=(const CCptWebConv2DlgCore&) = delete;

    // OnInitDialog's work: the settings file, the engine (when bStartEngine),
    // the save folders and eco mode, the handlers, the ten channel threads
    // and listening. The lines of channels whose thread failed go straight
    // to pList. False when a thread failed: the dialog then stays visible.
    bool InitDialog(IJournalList& list, bool bStartEngine = true);
    bool IsEngineStarted() const { return m_bEngineStarted; }

    // Timer 200 at nNow (seconds since 1970): true when a channel has been
    // busy too long; the dialog then closes itself.
    bool OnTimeoutWatch(int64_t nNow);
    bool IsTimeOver() const { return m_bTimeOver; }
    // Timer 220: up to 101 queued lines into the list; the number shown.
    int OnJournalTimer(IJournalList& list) { return m_journal.Drain(list); }

    // WM_COPYDATA; bEnd when the last sender quit.
    intptr_t OnCopyData(HWND hSender, const COPYDATASTRUCT& data, bool& bEnd);
    // 1027: the notice object's block (freed here); lParam for the mail
    // codes 3000 to 3060 in steps of 10, else 0.
    LRESULT OnTcpipReceive(WPARAM wParam, LPARAM lParam);
    // 32769: a heap text (new[] array) shown as a journal line and freed.
    static LRESULT OnJournalLine(IJournalList& list, WPARAM wParam);
    // 32770: wParam 0 connects the playout engine to the file device with
    // lParam as options and the three status windows; else disconnects.
    int64_t OnVideoConnect(WPARAM wParam, LPARAM lParam, HWND hStatus1, HWND hStatus2, HWND hStatus3);

    // OnDestroy: intake stopped, then each channel stopped and joined,
    // fnServe called between waits so that what a channel's command asks
    // of the window thread (32770) is answered. After a time-over each
    // wait is bounded to a second: false when a thread stayed stuck.
    bool Destroy(const std::function<void()>& fnServe);

    // The window whose thread answers 32770 for the channels' movie saves.
    void SetVideoWindow(HWND hWnd) { m_hVideoWindow = hWnd; }

    // The movie host: the connect and disconnect are sent to the window;
    // the rest goes to the playout engine, made at the engine start-up.
    int64_t ConnectVideo(int64_t nOption) override;
    void DisconnectVideo() override;
    void SetLog(int nLevel, int bFlush) override;
    void SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStartNumber, int64_t nLeadIn, int64_t nHold,
                       int64_t nTail, int64_t nTake, DWORD dwWidth, DWORD dwHeight) override;
    void SetOutputFile2(int64_t nQuality, int64_t nTrim, int64_t x, int64_t y, int64_t w, int64_t h, int64_t nWidth,
                        int64_t nHeight) override;
    int64_t SetOutputFileTimeCode(int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames) override;
    void SetNextLoadLoopCnt(int nCount) override;
    int64_t CommandDebug(int64_t nCode, int* pValue) override;
    int64_t StartOutputFile(int bWrite) override;
    int64_t EndOutputFile() override;
    int64_t NextCancel() override;
    int64_t NextClear() override;
    int64_t NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath) override;
    CKwVideoBase::NextStatus NextCheckStatus() override;
    int64_t OASet() override;
    int64_t OAImageClear() override;
    int64_t OAEffectSet() override;
    CKwVideoBase::OAStatus OACheckStatus() override;
    int64_t OAPlay(int nStartMode) override;
    int64_t OATake(CKwVideoBase::TakeMode nTake) override;
    int64_t OAClear() override;
    int64_t OAOutSet() override;
    int64_t OutPlay() override;
    CKwVideoBase::OutStatus OutCheckStatus() override;
    int64_t OutClear() override;

    CCptWebConv2Journal& Journal() { return m_journal; }
    CCptWebConv2Channels& Channels() { return *m_pChannels; }
    CCptWebConv2Intake& Intake() { return *m_pIntake; }
    CCptWebConv2Requests& Requests() { return *m_pRequests; }
    const CCptWebConv2Settings& Settings() const { return m_settings; }

private:
    void StartEngine();

    CCptWebConv2App& m_app;
    const REGISTER_HANDLERS m_fnRegister;
    CCptWebConv2Settings m_settings;
    CCptWebConv2Journal m_journal;
    CCptTCPIP m_tcpip;
    std::unique_ptr<CKwVideo> m_pVideo;
    HWND m_hVideoWindow = nullptr;
    bool m_bEngineStarted = false;
    std::atomic<bool> m_bTimeOver{false};
    std::unique_ptr<CCptWebConv2Channels> m_pChannels;
    std::unique_ptr<CCptWebConv2Requests> m_pRequests;
    std::unique_ptr<CCptWebConv2Intake> m_pIntake;
};
