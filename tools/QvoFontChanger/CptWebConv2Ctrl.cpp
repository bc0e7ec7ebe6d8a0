/*
 * Finds, starts, commands and ends the CptWebConv2 server from another process. A named mutex and
 * a window property tell whether a server is there; commands then go to its window as WM_COPYDATA
 * with fixed-layout records. Init stores the sender window and the program path, which Send needs
 * later when it has to start the server again.
 */
#include "tools/QvoFontChanger/CptWebConv2Ctrl.h"

#include <chrono>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/NamedSync.h"
#include "platform/WinPath.h"
#include "tools/QvoFontChanger/QvoLogger.h"

namespace OVRIN::QvoFontChanger {

namespace {

constexpr int kTextUnits = 260;

// A text field takes 522 bytes: 260 UTF-16 units and a terminator.
static_assert(kAddressSaveRecordSize == 522 + 522 + 4 + 4 + 4 + 522);
static_assert(kCaptionRecordSize == 522 + 4);

// Writes the low byte first, so U+6210 becomes 10 62. Longer text is cut at 260 units and no
// terminator is written: the caller must have zeroed the record.
void PutText(uint8_t* p, const CString& str)
{
    const int n = std::min(str.GetLength(), kTextUnits);
    for (int i = 0; i < n; ++i) {
        const char16_t ch = str[i];
        p[2 * i] = uint8_t(ch & 0xFF);
        p[2 * i + 1] = uint8_t(ch >> 8);
    }
}

// Low byte first on any host: 258 becomes 02 01 00 00. Going through unsigned keeps the shifts
// well defined for negative values.
void PutInt(uint8_t* p, int32_t n)
{
    const uint32_t u = uint32_t(n);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}

// Returning FALSE ends the enumeration, so the first window with the property wins.
BOOL FindProp(HWND hWnd, LPARAM lParam)
{
    if (!GetProp(hWnd, u"CptWebConv2")) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

void Pause(int nMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds)); }

} // namespace

void CCptWebConv2Ctrl::Line(int nLevel, const CString& strMessage)
{
    GetLogger().Write(nLevel, 0, kSource, strMessage, 2, 1);
}

HWND CCptWebConv2Ctrl::FindServerWindow()
{
    CKwNamedMutex mutex;
    HWND hFound = nullptr;
    if (mutex.CreateMutex(TRUE, u"CptWebConv2") && mutex.AlreadyExisted())
        EnumWindows(&FindProp, reinterpret_cast<LPARAM>(&hFound));
    // The handle must not stay open, or this process would itself keep the name alive and later
    // searches would take it for a server's.
    mutex.Close();
    return hFound;
}

// Looks for the window up to 50 times, a second apart. m_pProcess takes the process over just on
// success.
bool CCptWebConv2Ctrl::StartServer()
{
    auto pProcess = std::make_unique<CKwProcess>();
    const CString strLocal(kw::LocalPath(m_strProgramPath).c_str());
    if (!pProcess->CreateProcess(strLocal, {strLocal})) return false;
    // No input-idle wait exists here: the window search is the wait.
    for (int i = 0; i < 50; ++i) {
        if (FindServerWindow()) {
            m_pProcess = std::move(pProcess);
            return true;
        }
        Pause(1000);
    }
    return false;
}

// Gives 6 without a process, 1 when the exit code cannot be read and 0 once it has ended. The wait
// has no time limit; the pointer is empty afterwards in every case.
DWORD CCptWebConv2Ctrl::WaitProcessEnd(std::unique_ptr<CKwProcess>& pProcess)
{
    if (!pProcess) return 6;
    for (;;) {
        DWORD dwCode = 0;
        if (!pProcess->GetExitCodeProcess(&dwCode)) {
            pProcess.reset();
            return 1;
        }
        if (dwCode != STILL_ACTIVE) break;
        Pause(100);
    }
    pProcess.reset();
    return 0;
}

bool CCptWebConv2Ctrl::Init(const CString& strProgramPath, HWND hSender)
{
    // A change of program ends the old server first, while m_hSender and the path are still the
    // old ones.
    if (m_bSender && m_strProgramPath != strProgramPath) {
        CString s;
        s.Format(u"Init: Terminate existing CptWebConv2 (%s)", m_strProgramPath.GetString());
        Line(0, s);
        Terminate();
        Line(0, u"... Terminated.");
    }
    m_hSender = hSender;
    m_bSender = true;
    m_strProgramPath = strProgramPath;
    if (FindServerWindow()) return true;
    if (m_pProcess) {
        // An earlier instance whose window has gone: bounded, then let go.
        for (int i = 0; i < 300 && m_pProcess; ++i) {
            DWORD dwCode = 0;
            if (!m_pProcess->GetExitCodeProcess(&dwCode) || dwCode != STILL_ACTIVE) m_pProcess.reset();
            else Pause(100);
        }
        m_pProcess.reset();
        Line(1, u"CptWebConv2 was started before but the window not found.");
    }
    CString s;
    s.Format(u"Init: Start CptWebConv2 (%s)", strProgramPath.GetString());
    Line(0, s);
    return StartServer();
}

bool CCptWebConv2Ctrl::Terminate()
{
    if (!m_bSender) return false;
    const HWND hServer = FindServerWindow();
    if (!hServer) return true;
    COPYDATASTRUCT cds {1, 0, nullptr};
    DWORD_PTR dwResult = 0;
    // The reply is not used: the window's disappearance, polled below, is what counts as the end.
    SendMessageTimeout(hServer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hSender), reinterpret_cast<LPARAM>(&cds),
                       SMTO_ABORTIFHUNG, 5000, &dwResult);
    for (int i = 0; i < 10; ++i) {
        if (!FindServerWindow()) {
            WaitProcessEnd(m_pProcess);
            return true;
        }
        Pause(static_cast<int>(m_dwQuitPollMs));
    }
    return false;
}

// Offsets are 0 for the path, 522 for the folder, then 1044, 1048 and 1052 for the integers. The
// last 522 bytes stay zero.
void CCptWebConv2Ctrl::FillAddressSave(uint8_t* p, const CString& strPath, const CString& strFolder, int nArea,
                                       int nAddress)
{
    std::memset(p, 0, kAddressSaveRecordSize);
    PutText(p, strPath);
    PutText(p + 522, strFolder);
    PutInt(p + 1044, nArea);
    PutInt(p + 1048, nAddress);
    PutInt(p + 1052, 0);
}

void CCptWebConv2Ctrl::FillCaption(uint8_t* p, const CString& strPath, int nFlag)
{
    std::memset(p, 0, kCaptionRecordSize);
    PutText(p, strPath);
    // The path's last unit stays its terminator.
    p[520] = p[521] = 0;
    PutInt(p + 522, nFlag);
}

int CCptWebConv2Ctrl::SendAddressSave(const CString& strPath, const CString& strFolder, int nArea, int nAddress)
{
    // Refused values return 1 before a server is looked for or started. Areas 32 and 101 are
    // themselves allowed.
    if (strPath.IsEmpty() || strFolder.IsEmpty()) return 1;
    if (nArea < 32 || nArea > 101) return 1;
    if (nAddress > 999) return 1;
    std::vector<uint8_t> record(kAddressSaveRecordSize);
    FillAddressSave(record.data(), strPath, strFolder, nArea, nAddress);
    return Send(5, record.data(), record.size());
}

int CCptWebConv2Ctrl::SendCommand(int nCode, const void* pRecord, size_t cbRecord)
{
    return Send(nCode, pRecord, cbRecord);
}

int CCptWebConv2Ctrl::Send(int nCode, const void* pRecord, size_t cbRecord)
{
    HWND hServer = FindServerWindow();
    if (!hServer && StartServer()) hServer = FindServerWindow();
    if (!hServer) return 1;
    // SendMessage returns after the receiver has handled the record, so the caller's buffer need
    // only last for this call.
    COPYDATASTRUCT cds {ULONG_PTR(nCode), DWORD(cbRecord), const_cast<void*>(pRecord)};
    const LRESULT nReply =
        SendMessage(hServer, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hSender), reinterpret_cast<LPARAM>(&cds));
    // Swaps the server's 1 for success into 0 and its 0 into 1; other replies pass unchanged, so 7
    // stays 7. No server also gives 1.
    return nReply == 0 ? 1 : nReply == 1 ? 0 : int(nReply);
}

} // namespace OVRIN::QvoFontChanger
