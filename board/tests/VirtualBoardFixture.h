#pragma once
// Every virtual-board test starts from a machine file of its own (the
// default card unless it writes another), with no fault injected, and ends
// with every pool holding all its buffers and every engine object freed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbPool.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

class CVirtualBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string szTemplate = ::testing::TempDir() + "vboard-test-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate.data()), nullptr);
        m_folder = szTemplate;
        VbClearFaults();
        VbLoadMachine((m_folder / "missing.ini").string());
        m_nLiveBefore = CMvUnknown::LiveObjects();
    }

    void TearDown() override
    {
        VbClearFaults();
        EXPECT_TRUE(VbPoolsWithBuffersOut().empty()) << ::testing::PrintToString(VbPoolsWithBuffersOut());
        // The machine the test began with, so that its clocks count alike.
        VbLoadMachine((m_folder / "missing.ini").string());
        EXPECT_EQ(CMvUnknown::LiveObjects(), m_nLiveBefore) << "an engine object kept a reference";
        std::filesystem::remove_all(m_folder);
    }

    // Writes a machine file into the test's folder and makes it the machine.
    std::string UseMachineFile(const std::string& strText)
    {
        const std::string strPath = (m_folder / "vboard.ini").string();
        std::ofstream(strPath) << strText;
        VbLoadMachine(strPath);
        return strPath;
    }

    // The system configuration and card 0's engine, as the board library
    // makes them.
    void OpenEngine()
    {
        ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &m_pSystem), MV_NOERROR);
        TMvSmartPtr<IMvFlexEngineCreator> pCreator;
        ASSERT_EQ(MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator), MV_NOERROR);
        SMvFlexCardDescription card {};
        card.size = sizeof card;
        ASSERT_EQ(pCreator->CreateFlexEngine(card, &m_pEngine), MV_NOERROR);
    }
    void CloseEngine()
    {
        m_pEngine.Release();
        m_pSystem.Release();
    }

    // Card n's clock, driven by hand.
    CVirtualClock* Clock(size_t n = 0) { return VbMachine().Clock(n); }

    TMvSmartPtr<IMvSystemConfiguration> m_pSystem;
    TMvSmartPtr<IMvFlexEngine> m_pEngine;
    std::filesystem::path m_folder;
    int64_t m_nLiveBefore = 0;
};

// The board library's debug lines from Start to Stop, each without its
// line end; the board's own threads write them too. Given a text, only the
// lines holding it are kept: a long run then keeps what it checks, not
// every line of the board's trace.
class CDebugLines {
public:
    CDebugLines() = default;
    explicit CDebugLines(std::string strKeep) : m_strKeep(std::move(strKeep)) {}
    void Start()
    {
        KwSetDebugOutputSink([this](const std::string& strLine) {
            if (!m_strKeep.empty() && strLine.find(m_strKeep) == std::string::npos) return;
            std::string s = strLine;
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            std::lock_guard lock(m_mutex);
            m_lines.push_back(s);
        });
    }
    void Stop() { KwSetDebugOutputSink({}); }
    ~CDebugLines() { Stop(); }
    CDebugLines(const CDebugLines&) = delete;
    CDebugLines& operator=(const CDebugLines&) = delete;

    std::vector<std::string> Lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    bool Has(const std::string& s)
    {
        for (const auto& line : Lines())
            if (line == s) return true;
        return false;
    }

private:
    const std::string m_strKeep;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;   // guarded by m_mutex
};

// A clock whose sleeps return at once and are recorded; the board code
// under test asks it for nothing else.
class CNoSleepClock : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME {2026, 12, 6, 19, 9, 0, 0, 0}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1; }
    void Sleep(DWORD dwMilliseconds) override { m_sleeps.push_back(dwMilliseconds); }
    std::vector<DWORD> m_sleeps;
};
