#pragma once
// The font replacer's hold on the caption command server: finds a running
// CptWebConv2 by its mutex and window property or starts one, sends it the
// address save and caption read/write requests over WM_COPYDATA, and asks
// it to quit. Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/CString.h"
#include "platform/MessageTarget.h"
#include "platform/Process.h"

namespace OVRIN::QvoFontChanger {

// The server reads the same layouts (its WM_COPYDATA intake checks these
// sizes before anything else).
constexpr size_t kAddressSaveRecordSize = 1578;
constexpr size_t kCaptionRecordSize = 526;

class CCptWebConv2Ctrl {
public:
    static constexpr const char16_t* kSource = u"CCptWebConv2Ctrl";

    CCptWebConv2Ctrl() = default;
    CCptWebConv2Ctrl(const CCptWebConv2Ctrl&) = delete;
    CCptWebConv2Ctrl& operator=(const CCptWebConv2Ctrl&) = delete;
    virtual ~CCptWebConv2Ctrl() = default;

    // strProgramPath is the server's path as the providers give it (mapped
    // to the local form when started). Init and the delivery of a request
    // are virtual, so a run's tests can script the server in process.
    virtual bool Init(const CString& strProgramPath, HWND hSender);
    // Asks the server to quit and looks for its window ten times, this far
    // apart, before it leaves a server that stays; false then.
    static constexpr DWORD kQuitPollMs = 500;
    bool Terminate();
    // A test of a server that stays looks less long.
    void SetQuitPoll(DWORD dwMs) { m_dwQuitPollMs = dwMs; }
    // 0 success, 1 refused or failed, else the server's own reply.
    int SendAddressSave(const CString& strPath, const CString& strFolder, int nArea, int nAddress);
    int SendCommand(int nCode, const void* pRecord, size_t cbRecord);

    static HWND FindServerWindow();
    bool StartServer();
    // 0 ended, 6 without a process, else the error code; the process is
    // let go in every case but 6.
    static DWORD WaitProcessEnd(std::unique_ptr<CKwProcess>& pProcess);

    // Records as sent; exposed for the tests and the caption requests.
    static void FillAddressSave(uint8_t* pRecord, const CString& strPath, const CString& strFolder, int nArea,
                                int nAddress);
    static void FillCaption(uint8_t* pRecord, const CString& strPath, int nFlag);

    bool HasProcess() const { return m_pProcess != nullptr; }

protected:
    // The request to the server (started when it has gone); its reply as
    // the Send calls answer it.
    virtual int Send(int nCode, const void* pRecord, size_t cbRecord);

private:
    void Line(int nLevel, const CString& strMessage);

    HWND m_hSender = nullptr;
    bool m_bSender = false;
    CString m_strProgramPath;
    std::unique_ptr<CKwProcess> m_pProcess;
    DWORD m_dwQuitPollMs = kQuitPollMs;
};

} // namespace OVRIN::QvoFontChanger
