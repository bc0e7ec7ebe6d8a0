// The log-folder opener with its launch recorded: the desktop opener gets
// the render library's log folder as its one argument, or nothing starts
// when there is no application-data folder; the exit code is 0 always.

#include "tools/LogDirLauncher/LogDirLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/FilesTestSupport.h"

namespace {

std::vector<std::vector<std::string>> g_launches;
bool RecordLaunch(const CString& strProgram, const std::vector<CString>& args)
{
    std::vector<std::string> line{strProgram.ToUtf8()};
    for (const CString& s : args) line.push_back(s.ToUtf8());
    g_launches.push_back(line);
    return true;
}

class LogDirLauncherTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        g_launches.clear();
        SetLogDirLauncherLaunch(&RecordLaunch);
    }
    void TearDown() override
    {
        SetLogDirLauncherLaunch(nullptr);
        CTempRootTest::TearDown();
    }
};

TEST_F(LogDirLauncherTest, TheLogFolderGoesToTheDesktopOpenerWhetherItExistsOrNot)
{
    const std::string strFolder = Root() + "/AppData/Roaming/OVRIN/LOG";
    for (const bool bExists : {false, true}) {
        SCOPED_TRACE(bExists);
        if (bExists) std::filesystem::create_directories(strFolder);
        g_launches.clear();
        EXPECT_EQ(RunLogDirLauncher(), 0);
        EXPECT_EQ(g_launches, (std::vector<std::vector<std::string>>{
                                  {"/usr/bin/xdg-open", "/usr/bin/xdg-open", strFolder}}));
    }
}

TEST_F(LogDirLauncherTest, NothingOpensWithoutAnApplicationDataFolder)
{
    ::unsetenv("KW_ROOT");
    SaveEnv("HOME", "");
    ::unsetenv("HOME");
    EXPECT_TRUE(LogDirLauncherFolder().IsEmpty());
    EXPECT_EQ(RunLogDirLauncher(), 0);
    EXPECT_TRUE(g_launches.empty());
}

} // namespace
