// The command server program as a second process: one instance, found by
// its window property, WM_COPYDATA requests answered on its window
// thread, a packet over ZIV answered, and its end when the last of its
// senders quits, with its own log file from start line to end line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/MessageTarget.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/net/BlSock.h"
#include "system/tests/NetTestSupport.h"
#include "tools/CptWebConv2/ServerApp.h"

namespace {

BOOL StopAtServer(HWND hWnd, LPARAM lParam)
{
    if (GetProp(hWnd, CPTWEBCONV2_PROPERTY_NAME) == 0) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

class CptWebConv2Program : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        SaveEnv(kw::kObjectNamespaceVariable, "cptwebconv2-" + std::to_string(::getpid()));
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_strFolder = m_strRoot + "/program";
        std::filesystem::create_directories(m_strFolder);
        m_nPort = nettest::FreePort();
        std::ofstream(m_strFolder + "/CPtWebConv2.ini", std::ios::binary) << "[ZIV]\r\nPort=" << m_nPort << "\r\n";
        SaveEnv("KW_PROGRAM_DIR", m_strFolder + "/");
    }
    static HWND WaitForServer()
    {
        for (int i = 0; i < 400; ++i) {
            HWND hFound = nullptr;
            EnumWindows(StopAtServer, reinterpret_cast<LPARAM>(&hFound));
            if (hFound) return hFound;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }
    // The request's result, or -999 when it was not answered.
    static int64_t CopyData(HWND hServer, uintptr_t nSender, ULONG_PTR nCode, std::vector<uint8_t> record)
    {
        COPYDATASTRUCT data{nCode, DWORD(record.size()), record.empty() ? nullptr : record.data()};
        DWORD_PTR nResult = 0;
        if (!SendMessageTimeout(hServer, WM_COPYDATA, WPARAM(nSender), reinterpret_cast<LPARAM>(&data), SMTO_NORMAL,
                                20000, &nResult))
            return -999;
        return int64_t(nResult);
    }
    // The server's own log files, wherever the system environment put them
    // under the test's root.
    std::string LogText() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_strRoot)) {
            const std::string strName = entry.path().filename().string();
            if (!entry.is_regular_file() || strName.rfind("CptWebConv2_", 0) != 0) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::u16string wide(bytes.size() / 2, u'\0');
            std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
            text += CString(wide).ToUtf8();
        }
        return text;
    }

    std::string m_strFolder;
    int m_nPort = 0;
};

TEST_F(CptWebConv2Program, RequestsAnsweredAndTheLastSendersQuitEndsIt)
{
    kwtest::CPeerProcess server({}, "CptWebConv2");
    ASSERT_TRUE(server.Started());
    const HWND hServer = WaitForServer();
    ASSERT_NE(hServer, nullptr);

    {
        // A second start ends at once and leaves the first alone.
        kwtest::CPeerProcess second({}, "CptWebConv2");
        ASSERT_TRUE(second.Started());
        ASSERT_EQ(second.Process().WaitForSingleObject(10000), WAIT_OBJECT_0);
        DWORD dwExit = 99;
        second.Process().GetExitCodeProcess(&dwExit);
        EXPECT_EQ(dwExit, 0u);
    }

    const struct {
        const char* what;
        uintptr_t sender;
        ULONG_PTR code;
        size_t cb;
        int64_t result;
    } cases[] = {
        {"an unsupported code", 0x1001, 99, 0, 0},
        {"a caption read of a wrong size", 0x1002, 10, 525, 0},
        {"a real-time update of a wrong size", 0x1002, 100, 535, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CopyData(hServer, c.sender, c.code, std::vector<uint8_t>(c.cb)), c.result);
    }

    // A connect over ZIV.
    CBlSock client;
    const CSockAddr addr(0x7F000001u, WORD(m_nPort));
    ASSERT_TRUE(client.Create(KW_SOCK_STREAM));
    ASSERT_TRUE(client.Connect(&addr));
    const int32_t connect[5] = {16, 7, 0, 0, 0};
    ASSERT_EQ(client.SendAll(reinterpret_cast<const BYTE*>(connect), 20, 5), 20);
    int32_t reply[2] = {};
    int nGot = 0;
    while (nGot < 8) {
        const int n = client.RecvWait(reinterpret_cast<BYTE*>(reply) + nGot, 8 - nGot, 20);
        ASSERT_GT(n, 0);
        nGot += n;
    }
    EXPECT_EQ(reply[0], 4);
    EXPECT_EQ(reply[1], 0);
    client.Close();

    // Two senders: the first one's Quit leaves the server running.
    EXPECT_EQ(CopyData(hServer, 0x1001, 1, {}), 1);
    EXPECT_EQ(server.Process().WaitForSingleObject(500), WAIT_TIMEOUT);
    EXPECT_EQ(CopyData(hServer, 0x1002, 1, {}), 1);
    ASSERT_EQ(server.Process().WaitForSingleObject(20000), WAIT_OBJECT_0);
    DWORD dwExit = 99;
    server.Process().GetExitCodeProcess(&dwExit);
    EXPECT_EQ(dwExit, 0u);

    const std::string log = LogText();
    EXPECT_NE(log.find("CptWebConv2起動[ "), std::string::npos);
    EXPECT_NE(log.find("未サポートコマンド[99]"), std::string::npos);
    EXPECT_NE(log.find("チャンネル[7]に接続"), std::string::npos);
    EXPECT_NE(log.find("CptWebConv2終了"), std::string::npos);
}

} // namespace
