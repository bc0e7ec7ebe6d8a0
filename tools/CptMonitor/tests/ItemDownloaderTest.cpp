// The item downloader link against a downloader program of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "tools/CptMonitor/ItemDownloader.h"

namespace {

// Each test gets its own object namespace, named after this process id, so the mutex and target a
// fake downloader creates are found by this program alone. The fake is a child process and takes
// both settings from the environment, so they must be in place before it starts. The base SetUp
// comes before m_strRoot is used for the log path.
class ItemDownloader : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        CTempRootTest::SetUp();
        // Named objects of this test program only: others run beside it.
        SaveEnv(kw::kObjectNamespaceVariable, "cptmonitor-" + std::to_string(::getpid()));
        m_strLog = m_strRoot + "/downloader.log";
        SaveEnv("KW_FAKE_DOWNLOADER_LOG", m_strLog);
    }
    // Reads the log from the start on every call. If no request was ever logged the file does not
    // exist, the stream fails to open and the result is an empty string.
    std::string Log() const
    {
        std::ifstream in(m_strLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_strLog;
};

TEST_F(ItemDownloader, NoneRunningIsReadyAtOnce)
{
    EXPECT_EQ(FindItemDownloader(), nullptr);
    // No downloader counts as ready: the result is 0, the same as for the answer 1.
    EXPECT_EQ(SendItemDownloader(nullptr, ITEM_DOWNLOADER_ASK, u"C:\\a.dat"), 0);
}

TEST_F(ItemDownloader, AnswersMapToResults)
{
    // Answers 1 to 4 give the answer less one, so "3" gives 2. Both neighbours of that range, 0
    // and 5, give -1.
    const struct {
        const char* pszAnswer;
        int nResult;
    } cases[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", -1}, {"0", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAnswer);
        kwtest::CPeerProcess downloader({c.pszAnswer}, "cptmonitor_fake_downloader");
        // The fake prints "ready" after its mutex, target and property exist, so waiting for the
        // line keeps FindItemDownloader from running too early.
        ASSERT_EQ(downloader.ReadLine(), "ready");
        EXPECT_NE(FindItemDownloader(), nullptr);
        EXPECT_EQ(SendItemDownloader(nullptr, ITEM_DOWNLOADER_ANNOUNCE, u"C:\\cap\\a.dat"), c.nResult);
    }
    // The record: the kind, 522 bytes, the path and zeros after it.
    const std::string strLog = Log();
    // 522 bytes are 261 UTF-16 units: the path takes 12 and the other 249 must be zero, or the
    // fake logs "junk".
    EXPECT_NE(strLog.find("1 522 C:\\cap\\a.dat zeros\n"), std::string::npos) << strLog;
}

TEST_F(ItemDownloader, HangingDownloaderGivesUpAfterItsWait)
{
    kwtest::CPeerProcess downloader({"hang"}, "cptmonitor_fake_downloader");
    ASSERT_EQ(downloader.ReadLine(), "ready");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(SendItemDownloader(nullptr, ITEM_DOWNLOADER_ASK, u"a.dat"), -1);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // The fake would answer after 3000 ms. An end before 2900 ms therefore means the sender gave
    // up by itself, and the lower bound means it did wait.
    EXPECT_GE(ms, 1900);
    EXPECT_LT(ms, 2900);
}

TEST_F(ItemDownloader, PathTooLongForTheFieldIsNotSent)
{
    kwtest::CPeerProcess downloader({"1"}, "cptmonitor_fake_downloader");
    ASSERT_EQ(downloader.ReadLine(), "ready");
    EXPECT_EQ(SendItemDownloader(nullptr, ITEM_DOWNLOADER_ASK, CString(std::u16string(300, u'a').c_str())), -1);
    // 259 units still fit with their NUL.
    EXPECT_EQ(SendItemDownloader(nullptr, ITEM_DOWNLOADER_ASK, CString(std::u16string(259, u'b').c_str())), 0);
    const std::string strLog = Log();
    // The long path must not arrive cut short either, so the log is searched for a piece of it.
    EXPECT_EQ(strLog.find("aaa"), std::string::npos);
    EXPECT_NE(strLog.find("2 522 " + std::string(259, 'b') + " zeros"), std::string::npos);
}

} // namespace
