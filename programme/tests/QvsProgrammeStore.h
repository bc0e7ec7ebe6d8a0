#pragma once
// A programme store for the tests of the programme operations: the engine
// folder of QvsEngineFixture.h with a base master under "D:\BASE" (40
// pages of 50 items) and an empty location "D:\DATA"; operations run as a
// host runs them, the status polled to 0 within a bound.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "system/net/CptTCPIP.h"

namespace qvstest {


inline std::string ReadAll(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline uintmax_t SizeOf(const std::string& strPath)
{
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(strPath, ec);
    return ec ? 0 : n;
}

// A programme list record as a terminal writes it.
inline std::string Record(const std::string& strCode, const std::string& strTitleAnsi)
{
    std::string r(256, ' ');
    r.replace(0, strCode.size(), strCode);
    r.replace(8, strTitleAnsi.size(), strTitleAnsi);
    r.replace(88, 8, "19000101");
    r.replace(96, 8, "99999999");
    r.replace(104, 7, "1111111");
    r[111] = '0';
    r[254] = '\r';
    r[255] = '\n';
    return r;
}

// Another terminal with the location open: its lock file in the location
// and a loopback listener that receives the update notices.
class CTerminal {
public:
    bool Open(const CString& strLocation)
    {
        const WORD wPort = nettest::FreePorts(1)[0];
        if (m_listener.TcpipInit(wPort, WM_APP + 20, m_target.m_hWnd) != 1) return false;
        CString strLock;
        strLock.Format(u"%s\\%08X_%04d.LOC", strLocation.GetString(), 0x7F000001, int(wPort));
        return m_lock.Open(strLock, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive);
    }
    // The next notice's sub-code and text; -1 when none came within 5 s.
    std::pair<int, std::string> Next()
    {
        for (;;) {
            if (!m_target.Pump(5000, m_nTaken + 1)) return {-1, ""};
            const auto msg = m_target.m_msgs[m_nTaken++];
            if (m_listener.TcpipDataRecv(msg.wParam, msg.lParam) != 1) continue;
            const TCPIP_MAIL& m = m_listener.m_RecvMail;
            return {m.nKind == 7170 ? m.nParam[2] : -1, std::string(m.szText)};
        }
    }

private:
    nettest::CTarget m_target;
    CCptTCPIP m_listener;
    CFile m_lock;
    size_t m_nTaken = 0;
};

class CProgrammeStore : public CEngineFolder {
protected:
    void SetUp() override
    {
        CEngineFolder::SetUp();
        WriteD("BASE/QVS.MST", "QvsProgramTitle=\"BASE\"\r\nSetPageMaxFlag=0\r\nSetPageMax=40\r\n");
        SetSettings("[CommonSet]\r\nProgManagementFlag=2\r\nQvsMstBasePath=D:\\BASE\r\n");
        std::filesystem::create_directories(LocalD("DATA"));
    }
    std::unique_ptr<CQvsScSelectInit> Make()
    {
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        EXPECT_EQ(p->IsInitFailed(), 0);
        return p;
    }
    // Polls as a host does, within a bound.
    static bool Wait(const CQvsScSelectInit& engine)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (engine.GetStatus() != 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs one operation to its end and gives its return code.
    template <class FEntry>
    int Run(CQvsScSelectInit& engine, FEntry&& fEntry)
    {
        fEntry(engine);
        EXPECT_TRUE(Wait(engine));
        return engine.GetRetCode();
    }
    int Notices() { return CountPrefix(u"->更新通知送信"); }
    int CountPrefix(const char16_t* pszPrefix)
    {
        int n = 0;
        for (const auto& l : m_log.Lines()) n += l.message.Find(pszPrefix) == 0 ? 1 : 0;
        return n;
    }
    bool Logged(const CString& strLine, int nLevel)
    {
        for (const auto& l : m_log.Lines())
            if (l.message == strLine && l.level == nLevel) return true;
        return false;
    }
    // A terminal holding its lock file in the folder until the object goes.
    static std::unique_ptr<kwtest::CPeerProcess> Hold(const std::string& strFolder, const char* pszAddress,
                                                      const char* pszPort)
    {
        auto p = std::make_unique<kwtest::CPeerProcess>(
            std::vector<std::string>{"hold", strFolder, pszAddress, pszPort}, "ProgrammePeer");
        EXPECT_TRUE(p->Started());
        EXPECT_EQ(p->ReadLine(), "held");
        return p;
    }
    std::string List() { return ReadAll(LocalD("DATA/PROGRAM.MST")); }
    void WriteList(const std::string& strBytes) { std::ofstream(LocalD("DATA/PROGRAM.MST"), std::ios::binary) << strBytes; }
};

} // namespace qvstest
