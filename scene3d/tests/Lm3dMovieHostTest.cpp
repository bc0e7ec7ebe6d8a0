// The library's movie host back-end with real processes: the real host over
// a movie FFmpeg's program wrote, and the scripted host for the answers a
// real one rarely gives. Every wait is bounded by the reply time-out.

#include "scene3d/Lumora3DCommon/movie/QtHostBridge.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scene3d/Lumora3DCommon/movie/MovieTexControls.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/ZilTestSupport.h"
#include "platform/tests/BuiltBeside.h"

using namespace kw::lumora3d;

namespace {

// Points the program folder at a folder while the host starts.
class CHostFolder {
public:
    explicit CHostFolder(const std::string& strFolder)
    {
        if (const char* psz = std::getenv("KW_PROGRAM_DIR")) m_strOld = psz, m_bHad = true;
        ::setenv("KW_PROGRAM_DIR", strFolder.c_str(), 1);
    }
    ~CHostFolder()
    {
        if (m_bHad) ::setenv("KW_PROGRAM_DIR", m_strOld.c_str(), 1);
        else ::unsetenv("KW_PROGRAM_DIR");
    }

private:
    std::string m_strOld;
    bool m_bHad = false;
};

// One user of the library for the test; its release stops the host.
class CLibraryUser {
public:
    CLibraryUser() { Lm3dQtHostAddUser(); SetQtHostReplyTimeout(10000); }
    ~CLibraryUser() { Lm3dQtHostReleaseUser(); }
};

// Every test ends with its users released, so with no host left running.
class Lm3dMovieHost : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(GetQtHostProcessId(), 0u); }
};

TEST_F(Lm3dMovieHost, NoHostStartsWithoutUsersOrProgram)
{
    CQTCtrl movie;
    EXPECT_EQ(movie.Open(u"clip"), 0);
    EXPECT_EQ(GetQtHostProcessId(), 0u) << "a library without users starts no host";

    const CLibraryUser user;
    ziltest::CZilFolder empty("nohost");
    const CHostFolder folder(empty.Path().string() + "/");
    const std::u16string strEmpty = CString(empty.Path().string().c_str()).GetString();
    Lm3dSetModuleFolderForTest(strEmpty.c_str());
    EXPECT_EQ(movie.Open(u"clip"), 0);
    EXPECT_EQ(movie.IsOpened(), 0);
    EXPECT_EQ(GetQtHostProcessId(), 0u);
    EXPECT_EQ(movie.Open(nullptr), 0);

    // Beside the library when not beside the program.
    std::string strHost = kwtest::BuiltBeside("fake_qthost/");
    strHost.pop_back();
    Lm3dSetModuleFolderForTest(CString(strHost.c_str()).GetString());
    EXPECT_EQ(movie.Open(u"clip"), 1);
    EXPECT_EQ(movie.Close(), 1);
    Lm3dSetModuleFolderForTest(u"");
}

TEST_F(Lm3dMovieHost, TheHostStartsAtTheFirstOpenAndEndsWithTheLastUser)
{
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/"));
    {
        const CLibraryUser first;
        {
            const CLibraryUser second;
            EXPECT_EQ(GetQtHostProcessId(), 0u);
            CQTCtrl movie;
            ASSERT_EQ(movie.Open(u"clip"), 1);
            EXPECT_NE(GetQtHostProcessId(), 0u);
            EXPECT_EQ(movie.GetWidth(), 2);
            EXPECT_EQ(movie.GetHeight(), 2);
            EXPECT_EQ(movie.GetFrameCount(), 3);
            const auto* p = static_cast<const uint32_t*>(movie.GetFrame(2));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0], 0xFF000002u);
            EXPECT_EQ(movie.Close(), 1);
            EXPECT_EQ(movie.IsOpened(), 0);
            EXPECT_EQ(movie.GetFrame(0), nullptr);
        }
        EXPECT_NE(GetQtHostProcessId(), 0u) << "one user is left";
    }
    EXPECT_EQ(GetQtHostProcessId(), 0u);
}

// The reader thread of the host's replies runs raised, or the debug log
// says that the system refused it.
TEST_F(Lm3dMovieHost, TheReplyReaderRunsRaisedOrSaysTheSystemRefused)
{
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/"));
    lm3dtest::CDebugLogCatch log("qthost-reader-log");
    const CLibraryUser user;
    CQTCtrl movie;
    ASSERT_EQ(movie.Open(u"clip"), 1);
    // The reader names itself; its policy is read from the system's task list.
    int nPolicy = -1;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(e.path() / "comm");
        std::string strName;
        std::getline(comm, strName);
        if (strName == "Lm3dQtHostRead") nPolicy = sched_getscheduler(std::stoi(e.path().filename().string()));
    }
    EXPECT_EQ(movie.Close(), 1);
    ASSERT_NE(nPolicy, -1);
    const bool bSaid = log.Count("did not raise the reader thread's priority") == 1;
    EXPECT_NE(nPolicy == SCHED_FIFO, bSaid) << nPolicy;
}

TEST_F(Lm3dMovieHost, AFailedOrSilentHostFailsTheRequest)
{
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/"));
    const CLibraryUser user;
    CQTCtrl a, b;
    EXPECT_EQ(a.Open(u"fail"), 0);
    EXPECT_EQ(a.IsOpened(), 0);

    SetQtHostReplyTimeout(200);
    EXPECT_EQ(a.Open(u"mute"), 0);
    // The silent host was ended; the next open starts another.
    const DWORD dwEnded = GetQtHostProcessId();
    EXPECT_EQ(b.Open(u"clip"), 1);
    EXPECT_NE(GetQtHostProcessId(), dwEnded);

    // A close the host refuses still leaves the movie closed.
    CQTCtrl stuck;
    ASSERT_EQ(stuck.Open(u"stuck"), 1);
    EXPECT_EQ(stuck.Close(), 0);
    EXPECT_EQ(stuck.IsOpened(), 0);

    // The host gone before the close: the movie is closed all the same.
    ::kill(pid_t(GetQtHostProcessId()), SIGKILL);
    EXPECT_EQ(b.GetFrame(0), nullptr);
    EXPECT_EQ(b.Close(), 0);
    EXPECT_EQ(b.IsOpened(), 0);
}

TEST_F(Lm3dMovieHost, AMoviePlaysFrameByFrameThroughTheRealHost)
{
    ziltest::CZilFolder folder("realhost");
    const std::string strMovie = folder.File("clip.mov");
    ASSERT_TRUE(folder.Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=16x8:rate=5", "-frames:v", "5", "-c:v", "qtrle",
                               strMovie}));
    ASSERT_TRUE(folder.Ffmpeg({"-i", strMovie, "-f", "rawvideo", "-pix_fmt", "bgra", folder.File("frames.bgra")}));
    const ziltest::Bytes frames = folder.Read("frames.bgra");
    ASSERT_EQ(frames.size(), 5u * 16 * 8 * 4);

    const CLibraryUser user;
    CQTCtrl movie;
    ASSERT_EQ(movie.Open(CString(strMovie).GetString()), 1);
    EXPECT_EQ(movie.GetWidth(), 16);
    EXPECT_EQ(movie.GetHeight(), 8);
    EXPECT_EQ(movie.GetFrameCount(), 5);
    EXPECT_EQ(movie.GetFps(), 5);
    for (int i : {0, 1, 2, 3, 4, 2}) {
        SCOPED_TRACE(i);
        const auto* p = static_cast<const uint8_t*>(movie.GetFrame(i));
        ASSERT_NE(p, nullptr);
        const uint8_t* want = frames.data() + size_t(i) * 16 * 8 * 4;
        int nOff = 0;
        for (size_t k = 0; k < 16 * 8 * 4; ++k) nOff += std::abs(int(p[k]) - int(want[k])) > 2;
        EXPECT_EQ(nOff, 0);
    }
    EXPECT_EQ(movie.Close(), 1);
}

} // namespace
