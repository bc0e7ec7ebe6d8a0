// The movie host bridge with real processes: the real host over movies
// written here, and a scripted host for the replies a real one rarely
// gives. Every wait is bounded by the bridge's reply time-out.

#include "engine/scenestore/QtHostBridge.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <latch>
#include <thread>

#include "engine/scenestore/GVHQCtrl.h"
#include "engine/scenestore/MovieFrames.h"
#include "engine/tests/QtMovieTestFile.h"
#include "platform/SharedMemory.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/tests/AviTestSupport.h"
#include "platform/tests/BuiltBeside.h"

using avitest::CTempFolder;
using namespace kw::engine;

namespace {

// Points kw::ProgramFolder() at a folder while the host starts.
class CHostFolder {
public:
    explicit CHostFolder(const char* pszFolder)
    {
        if (const char* psz = std::getenv("KW_PROGRAM_DIR")) m_strOld = psz, m_bHad = true;
        ::setenv("KW_PROGRAM_DIR", pszFolder, 1);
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

// A started host, stopped at the end of the test.
class CStartedHost {
public:
    explicit CStartedHost(const char* pszFolder = nullptr)
    {
        SetQtHostReplyTimeout(10000);
        if (pszFolder) {
            const CHostFolder folder(pszFolder);
            m_bStarted = StartQtHost() != FALSE;
        } else {
            m_bStarted = StartQtHost() != FALSE;
        }
    }
    ~CStartedHost()
    {
        if (m_bStarted) StopQtHost();
        EXPECT_EQ(GetQtHostProcessId(), 0u);
    }
    bool m_bStarted = false;
};

// Frame i of the test movies: opaque, its number in blue and the pixel's
// place in green and red, unless the frame is listed as transparent.
uint32_t MoviePixel(int x, int y, int i, uint32_t dwTransparent)
{
    if (dwTransparent & (1u << i)) return 0;
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(i * 10);
}

bool WriteMovie(const std::string& strPath, int w, int h, uint32_t dwTransparent = 0)
{
    return qttest::WriteQtrleMovie(strPath, w, h, 10,
                                   [&](int x, int y, int i) { return MoviePixel(x, y, i, dwTransparent); });
}

// The frame number a picture of the test movies shows; -1 for any other.
int FrameShown(const CKWFrameBuffer& fb)
{
    if (fb.IsBuffer()) return -1;
    const DWORD* p = fb.GetBufferDWord();
    const int w = int(fb.GetWidth()), h = int(fb.GetHeight());
    const int i = int(p[0] & 0xFF) / 10;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p[y * w + x] != MoviePixel(x, y, i, 0)) return -1;
    return i;
}

// The real host from bin/, and a folder for the movies it opens.
class QtHostRealHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(m_host.m_bStarted);
    }
    CTempFolder temp;
    CStartedHost m_host;
};

TEST_F(QtHostRealHost, FetchesFramesByNumberInAnyOrder)
{
    ASSERT_TRUE(WriteMovie(temp / "clip.mov", 32, 18));
    CQtHostClient client;
    ASSERT_EQ(client.Open(CString(temp / "clip.mov")), 1);
    EXPECT_EQ(client.GetWidth(), 32);
    EXPECT_EQ(client.GetHeight(), 18);
    EXPECT_EQ(client.GetFrameCount(), 10);
    EXPECT_EQ(client.GetFourth(), 30);
    const CKWFrameBuffer* pFirst = nullptr;
    for (const int n : {0, 1, 2, 7, 3, 9, 8, 0, 5}) {
        SCOPED_TRACE(n);
        const CKWFrameBuffer* p = client.GetFrame(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(FrameShown(*p), n);
        if (!pFirst) pFirst = p;
        EXPECT_EQ(p->GetBufferByte(), pFirst->GetBufferByte()); // the same size keeps the buffer
    }
    EXPECT_EQ(client.GetFrame(10), nullptr);
    EXPECT_EQ(client.Close(), 1);
    EXPECT_EQ(client.GetFrame(0), nullptr);
}

TEST_F(QtHostRealHost, AnotherSizeRecreatesTheBufferAndOpenClientsHaveTheirOwnSections)
{
    ASSERT_TRUE(WriteMovie(temp / "a.mov", 16, 8));
    ASSERT_TRUE(WriteMovie(temp / "b.mov", 6, 4));
    CQtHostClient client, other;
    EXPECT_NE(client.GetId(), other.GetId());
    ASSERT_EQ(client.Open(CString(temp / "a.mov")), 1);
    ASSERT_EQ(other.Open(CString(temp / "b.mov")), 1);
    const CKWFrameBuffer* p = client.GetFrame(4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 16u);
    EXPECT_EQ(FrameShown(*p), 4);
    const CKWFrameBuffer* q = other.GetFrame(6);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(FrameShown(*q), 6);
    EXPECT_EQ(FrameShown(*client.GetFrame(4)), 4); // the other's frame did not land here
    EXPECT_EQ(client.Close(), 1);
    ASSERT_EQ(client.Open(CString(temp / "b.mov")), 1);
    p = client.GetFrame(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 6u);
    EXPECT_EQ(p->GetHeight(), 4u);
    EXPECT_EQ(FrameShown(*p), 2);
    client.Close(), other.Close();
}

// A movie whose headers claim 16 000 x 16 000 pixels, its frames holding
// 16 x 16, is refused by the host's decoder at its open.
TEST_F(QtHostRealHost, AFrameLargerThanTheLargestCanvasIsRefused)
{
    ASSERT_TRUE(WriteMovie(temp / "small.mov", 16, 16));
    std::ifstream in(temp / "small.mov", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The sample description's width and height follow its tag by 44 bytes.
    const size_t nTag = bytes.find("stsd");
    ASSERT_NE(nTag, std::string::npos);
    ASSERT_LT(nTag + 48, bytes.size());
    for (const size_t n : {nTag + 44, nTag + 46}) bytes[n] = char(16000 >> 8), bytes[n + 1] = char(16000 & 0xFF);
    std::ofstream(temp / "claims.mov", std::ios::binary) << bytes;
    CQtHostClient client;
    EXPECT_EQ(client.Open(CString(temp / "claims.mov")), 0);
    EXPECT_EQ(client.Open(CString(temp / "small.mov")), 1);
    client.Close();
}

// A section of the name the host would use, made beforehand by someone
// else, fails the open instead of being shared.
TEST_F(QtHostRealHost, ASectionThatExistsFailsTheOpen)
{
    ASSERT_TRUE(WriteMovie(temp / "clip.mov", 8, 8));
    CQtHostClient client;
    CString strName;
    strName.Format(u"OvrinQtMapFile_%08X_%08X", unsigned(GetQtHostProcessId()), unsigned(client.GetId()));
    CKwSharedMemory squatter;
    ASSERT_TRUE(squatter.CreateFileMapping(strName, 8 * 8 * 4));
    EXPECT_EQ(client.Open(CString(temp / "clip.mov")), 0);
    squatter.Close();
    EXPECT_EQ(client.Open(CString(temp / "clip.mov")), 1);
    client.Close();
}

TEST(QtHostBridge, PreviewSkipsTransparentFrames)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const struct { const char* what; uint32_t dwTransparent; int nShown; } cases[] = {
        {"the last frame", 0, 9},
        {"the last frame transparent", 1u << 9, 0},
        {"the first and last transparent", 1u << 9 | 1u, 5},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp / (std::to_string(nCase++) + ".mov").c_str();
        ASSERT_TRUE(WriteMovie(path, 8, 6, c.dwTransparent));
        CKWFrameBuffer fb;
        uint32_t nFrames = 0;
        ASSERT_EQ(LoadMoviePreviewFrame(CString(path), &fb, &nFrames), 0);
        EXPECT_EQ(nFrames, 10u);
        EXPECT_EQ(FrameShown(fb), c.nShown);
        ASSERT_EQ(ReadMovieFileFrame(CString(path), &fb, 3), 0);
        EXPECT_EQ(FrameShown(fb), 3);
    }
}

// A missing file answers before the host is started; another extension
// after it.
TEST(QtHostBridge, LoaderCodes)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    ASSERT_TRUE(WriteMovie(temp / "x.mp4", 4, 4));
    CKWFrameBuffer fb;
    uint32_t nFrames = 0;
    EXPECT_EQ(LoadMoviePreviewFrame(CString(temp / "none.mov"), &fb, &nFrames), 1);
    EXPECT_EQ(ReadMovieFileFrame(CString(temp / "none.mov"), &fb, 0), 1);
    EXPECT_EQ(GetQtHostProcessId(), 0u);
    EXPECT_EQ(ReadMovieFileFrame(CString(temp / "x.mp4"), &fb, 0), 2);
    EXPECT_NE(GetQtHostProcessId(), 0u);
    std::filesystem::copy_file(temp / "x.mp4", temp / "y.mov");
    std::filesystem::resize_file(temp / "y.mov", 100);
    EXPECT_EQ(LoadMoviePreviewFrame(CString(temp / "y.mov"), &fb, &nFrames), 3);
}

// A companion picture of the movie's size is the preview; one of another
// size is not.
TEST(QtHostBridge, AviPreviewTakesACompanionOfTheMoviesSize)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    constexpr int w = 16, h = 8;
    {
        CGVHQCtrl writer;
        ASSERT_TRUE(writer.GetGVHQInit());
        ASSERT_EQ(writer.OpenWriteVideoFile(CString(temp / "m.avi"), CSize(w, h), 4, GVC_CODEC_HQX, -1, -1, 30, 1, 2,
                                            100000000),
                  1);
        for (int i = 0; i < 4; ++i) {
            CKWFrameBuffer fb(w, h, 1);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) fb.GetBufferDWord()[y * w + x] = MoviePixel(x, y, i, 0);
            ASSERT_EQ(writer.AddWriteVideoFile(&fb), 1);
        }
        ASSERT_EQ(writer.CloseWriteVideoFile(), 1);
    }
    const struct { const char* what; int tw, th; bool bShown; } cases[] = {
        {"no companion", 0, 0, false},
        {"the movie's size", w, h, true},
        {"another size", w, h + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(temp / "m.tga");
        if (c.tw) {
            CImgFile img;
            CKWFrameBuffer pic(c.tw, c.th, 1);
            pic.ClearCol(0xFF123456);
            ASSERT_EQ(img.SaveImage(&pic, CString(temp / "m.tga")), 0);
        }
        CKWFrameBuffer fb;
        uint32_t nFrames = 0;
        ASSERT_EQ(LoadMoviePreviewFrame(CString(temp / "m.avi"), &fb, &nFrames), 0);
        EXPECT_EQ(nFrames, 4u);
        ASSERT_EQ(fb.GetWidth(), DWORD(w));
        ASSERT_EQ(fb.GetHeight(), DWORD(h));
        EXPECT_EQ(fb.GetBufferDWord()[0] == 0xFF123456u, c.bShown);
        if (!c.bShown) {
            EXPECT_EQ(FrameShown(fb), 3);
        }
    }
    CKWFrameBuffer fb;
    ASSERT_EQ(ReadMovieFileFrame(CString(temp / "m.avi"), &fb, 2), 0);
    EXPECT_EQ(FrameShown(fb), 2);
}

// The scripted host: replies in one write, split replies, unknown ids and
// failure statuses, each touching only its own request.
TEST(QtHostBridge, RepliesAreMatchedToTheirRequests)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    {
        // The first answer waits for the second open; both come in one write.
        CQtHostClient a, b;
        auto first = std::async(std::launch::async, [&] { return a.Open(u"hold"); });
        auto second = std::async(std::launch::async, [&] { return b.Open(u"hold"); });
        EXPECT_EQ(first.get(), 1);
        EXPECT_EQ(second.get(), 1);
        a.Close(), b.Close();
    }
    CQtHostClient split, failing;
    EXPECT_EQ(split.Open(u"split"), 1);
    EXPECT_EQ(split.GetWidth(), 2);
    EXPECT_EQ(split.GetFrameCount(), 3);
    EXPECT_EQ(failing.Open(u"fail"), 0);
    // Each frame reply follows one to an id no client has, in one write.
    for (const int n : {2, 0}) {
        const CKWFrameBuffer* p = split.GetFrame(n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetBufferDWord()[3], 0xFF000000u + uint32_t(n));
    }
    EXPECT_EQ(split.Close(), 1);
}

// A picture larger than the largest canvas is not mapped, whatever section
// there is for it (the test makes it: the host may not).
TEST(QtHostBridge, APictureLargerThanTheLargestCanvasIsNotMapped)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    CQtHostClient client;
    CString strName;
    strName.Format(u"OvrinQtMapFile_%08X_%08X", unsigned(GetQtHostProcessId()), unsigned(client.GetId()));
    CKwSharedMemory section;
    ASSERT_TRUE(section.CreateFileMapping(strName, uint64_t(8000) * 4400 * 4));
    EXPECT_EQ(client.Open(u"huge"), 0);
}

TEST(QtHostBridge, AHostThatEndsFailsEveryWaitingRequest)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    CQtHostClient a, b, later;
    auto first = std::async(std::launch::async, [&] { return a.Open(u"quit"); });
    auto second = std::async(std::launch::async, [&] { return b.Open(u"quit"); });
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
    // The next open puts a new host in the ended one's place.
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const DWORD dwEnded = GetQtHostProcessId();
    EXPECT_EQ(later.Open(u"clip"), 1);
    EXPECT_NE(GetQtHostProcessId(), dwEnded);
}

// A host killed between two opens of one client, and the opens of a client
// made after it: each finds a new host; the ended one is reaped.
TEST(QtHostBridge, AHostKilledBetweenTwoOpensIsReplaced)
{
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    CQtHostClient client;
    ASSERT_EQ(client.Open(u"clip"), 1);
    for (int nKill = 0; nKill < 2; ++nKill) {
        const pid_t pid = pid_t(GetQtHostProcessId());
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        siginfo_t info{};
        ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
        CQtHostClient later;
        EXPECT_EQ((nKill == 0 ? client : later).Open(u"clip"), 1);
        EXPECT_NE(GetQtHostProcessId(), DWORD(pid));
        EXPECT_NE(::kill(pid, 0), 0) << "the killed host was not reaped";
    }
}

TEST(QtHostBridge, AHostThatNeverAnswersIsEndedAfterTheTimeOut)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    SetQtHostReplyTimeout(200);
    CQtHostClient a, b;
    EXPECT_EQ(a.Open(u"mute"), 0);
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const DWORD dwEnded = GetQtHostProcessId();
    EXPECT_EQ(b.Open(u"clip"), 1);
    EXPECT_NE(GetQtHostProcessId(), dwEnded);
}

// Two threads on one client: the client's lock keeps the second request
// back until the first is answered. The scripted host holds each "latch"
// answer until a "release" from another client, and fails both requests
// when a client's second "latch" arrives while its first still waits.
// Without the lock the two requests meet at the host in some round.
TEST(QtHostBridge, AClientHasOneRequestOutstandingAtATime)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    SetQtHostReplyTimeout(5000);
    CQtHostClient client, releaser;
    for (int nRound = 0; nRound < 200; ++nRound) {
        SCOPED_TRACE(nRound);
        std::latch start(3);
        const auto open = [&] {
            start.arrive_and_wait();
            return client.Open(u"latch");
        };
        auto first = std::async(std::launch::async, open);
        auto second = std::async(std::launch::async, open);
        start.arrive_and_wait();
        releaser.Open(u"release");
        releaser.Open(u"release");
        const int nFirst = first.get(), nSecond = second.get();
        ASSERT_EQ(nFirst, 1);
        ASSERT_EQ(nSecond, 1);
    }
    EXPECT_EQ(client.Close(), 1);
}

} // namespace
