/*
 * Checks the process-wide parts of the system code: buffered log lines get written on a normal
 * exit, the log and the shared objects are ready after the attach call, and font messages of the
 * drawing code arrive at the global log. The log is one per process, so the first test writes its
 * line in a forked child and the last takes its hook out again.
 */
#include "system/base/VyrSystemW64.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/tests/FilesTestSupport.h"
#include "raster/DrawText.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"

namespace {

using CVyrSystemW64Test = CTempRootTest;

TEST_F(CVyrSystemW64Test, UnloadWritesTheLinesLeftInTheBuffer)
{
    std::string ring = m_strRoot + "/ring.log";
    pid_t pid = fork();
    if (pid == 0) {
        // A program that logs without a flush and ends normally.
        CVyrLog::SetGlobalLogPath(0, CString(ring));
        CVyrLog::AddGlobalLog(0, 0, u"Child", u"unflushed", 0);
        std::exit(0);
    }
    // A failed fork gives -1, which waitpid would take to mean any child, so the test must stop
    // here first.
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::filesystem::file_size(ring), 2u * 512 * 2);
}

TEST(VyrSystemW64, AttachPreparedTheLogAndTheSharedObjects)
{
    EXPECT_EQ(VyrSystemProcessAttach(), TRUE);
    EXPECT_FALSE(CVyrLog::m_GlobalProcessName.IsEmpty());
    EXPECT_GT(CVyrLog::m_GlobalProcessStart, 0);
    CVyrSystemObjects& objects = VyrSystemObjects();
    std::lock_guard lock(objects.m_MultiCriticalSection);
    EXPECT_TRUE(objects.m_arMovieHost.empty());
}

TEST(VyrSystemW64, FontLinesOfTheDrawingLibraryReachTheGlobalLog)
{
    ASSERT_EQ(VyrSystemProcessAttach(), TRUE);
    // Static, because the hook is a lambda without captures and could not reach a local vector.
    static std::vector<std::pair<int, std::u16string>> s_lines;
    CVyrLog::SetHookFuncInfo(
        [](void*, SYSTEMTIME, int level, int, const char16_t* pszSource, const char16_t* pszMessage, int) -> int64_t {
            if (std::u16string_view(pszSource) == u"CKWFont") s_lines.emplace_back(level, pszMessage);
            return 1;
        },
        nullptr);
    CDrawText text;
    text.SetFontName(u"No Such Face");
    text.SetString(u"字幕");
    CKWFrameBuffer fb(64, 64, 1);
    text.DrawFrame(nullptr, &fb);
    // The hook goes before the size assertion, which could otherwise leave the test with it still
    // set.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].first, 1);
    EXPECT_EQ(s_lines[0].second, u"face \"No Such Face\" not found; drawing with \"ＭＳ ゴシック\"");
}

} // namespace
