#pragma once
// The scene-store file tests: a private $KW_ROOT whose drive D: holds the
// broadcast folders, files read back whole, and a clock whose sleeps pass
// at once and whose time the test sets.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/tests/MemoryRootTest.h"
#include "platform/Clock.h"
#include "platform/CString.h"

namespace kwtest {

class CStoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store's writes flush each file: on the memory file system
        // where there is one (MakeTestFolder).
        m_strTemp = MakeTestFolder("kwstore-test-");
        ASSERT_FALSE(m_strTemp.empty());
        const char* pOld = std::getenv("KW_ROOT");
        m_bHadRoot = pOld != nullptr;
        if (pOld) m_strOldRoot = pOld;
        ::setenv("KW_ROOT", m_strTemp.c_str(), 1);
        std::filesystem::create_directories(m_strTemp + "/D/store");
    }
    void TearDown() override
    {
        if (m_bHadRoot) ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else ::unsetenv("KW_ROOT");
        std::filesystem::remove_all(m_strTemp);
    }
    // The local form of D:\store\<name>.
    std::string Local(const std::string& strName) const { return m_strTemp + "/D/store/" + strName; }
    static std::string ReadAll(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const std::string& strPath, const std::string& strBytes)
    {
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        std::ofstream(strPath, std::ios::binary) << strBytes;
    }

    std::string m_strTemp;
    std::string m_strOldRoot;
    bool m_bHadRoot = false;
};

class CStoreClock final : public IKwClock {
public:
    CStoreClock() { KwSetClock(this); }
    ~CStoreClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = m_utc; }
    void GetSystemTime(SYSTEMTIME* pTime) override { *pTime = m_utc; }
    DWORD GetTickCount() override { return m_nSlept; }
    int64_t QueryPerformanceCounter() override { return m_nSlept; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dw) override
    {
        m_nSlept += dw;
        ++m_nSleeps;
    }

    SYSTEMTIME m_utc {};
    DWORD m_nSlept = 0;
    int m_nSleeps = 0;
};

} // namespace kwtest
