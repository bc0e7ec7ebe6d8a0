#pragma once
// The filing tests: a private $KW_ROOT whose drive D: holds the scene
// store, a program folder of its own for the environments, a channels
// object with the filing handlers, the records of the commands, and a log
// capture whose lines come in the order they were written, together with
// the pauses of a clock that does not sleep.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "system/net/CptTCPIP.h"
#include "system/tests/NetTestSupport.h"
#include "tools/CptWebConv2/ServerChannels.h"

namespace filingtest {

struct CLogLine {
    int level;
    int type;
    std::string source;
    std::string text;
};

// Every global log line while it lives; with bNoSleep its clock also
// records each pause of the test's thread as a line "Sleep(n)" and
// returns at once.
class CLogAndPauses : public IKwClock {
public:
    explicit CLogAndPauses(bool bNoSleep);
    ~CLogAndPauses() override;
    std::vector<CLogLine> Lines();
    int Count(const std::string& strPart);
    // The lines whose text starts with the part, in order.
    std::vector<std::string> Starting(const std::string& strPart);

    void GetLocalTime(SYSTEMTIME* p) override { m_real.GetLocalTime(p); }
    void GetSystemTime(SYSTEMTIME* p) override { m_real.GetSystemTime(p); }
    DWORD GetTickCount() override { return m_real.GetTickCount(); }
    int64_t QueryPerformanceCounter() override { return m_real.QueryPerformanceCounter(); }
    int64_t QueryPerformanceFrequency() override { return m_real.QueryPerformanceFrequency(); }
    int64_t GetTime64() override { return m_real.GetTime64(); }
    void Sleep(DWORD dw) override;

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                        const char16_t* pszMessage, int);
    IKwClock& m_real;
    bool m_bNoSleep;
    const std::thread::id m_owner = std::this_thread::get_id();
    std::mutex m_mutex;
    std::vector<CLogLine> m_lines;   // guarded by m_mutex
};

// A machine of the system on a loopback port, named by a lock file in a
// folder of the store (local path ending in "/"); the server's own
// notification address and port go into the settings.
class CNoticeListener {
public:
    CNoticeListener(const std::string& strFolder, CCptWebConv2Settings& settings);
    // The notices received, waiting for n of them at most 5 s.
    std::vector<TCPIP_MAIL> Receive(size_t n);
    // True when more than n arrive within 100 ms.
    bool MoreThan(size_t n) { return m_target.Pump(100, n + 1); }

private:
    nettest::CTarget m_target;
    CCptTCPIP m_listener;
    CFile m_lockFile;
};

class CFilingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The local form of a stored path.
    static std::string Local(const CString& strPath);
    static std::string ReadAll(const std::string& strPath);
    static void WriteAll(const std::string& strPath, const std::string& strBytes);
    // A file in the program folder ("CptSystem.Env", "CptDraw2.ini", ...).
    void WriteProgramFile(const char* pszName, const std::string& strText);

    // The channels with the filing handlers, made anew from the settings
    // and the program folder's files as they are now.
    CCptWebConv2Channels& Server();
    void ResetServer() { m_pServer.reset(); }
    int Run(int nChannel, int nCommand, const std::vector<uint8_t>& structure, int64_t nCount = 0);
    // Journal lines since the last call, without their time stamps.
    std::vector<std::string> Journal();

    static std::vector<uint8_t> SaveRecord(const CString& strQvo, const CString& strFolder, int nArea, int nAddr,
                                           int nAutoTitle, const CString& strTitle);
    static void PutText(std::vector<uint8_t>& st, size_t nAt, const CString& strText, size_t nUnits = 261);
    static void PutInt(std::vector<uint8_t>& st, size_t nAt, int32_t v);

    std::string m_strRoot;
    std::string m_strProgram;   // with a closing "/"
    CCptWebConv2Settings m_settings;
    CCptWebConv2Journal m_journal;
    std::unique_ptr<CCptWebConv2Channels> m_pServer;

private:
    std::string m_strOldRoot, m_strOldProgram;
    bool m_bHadRoot = false, m_bHadProgram = false;
    CString m_strOldCash;
};

} // namespace filingtest
