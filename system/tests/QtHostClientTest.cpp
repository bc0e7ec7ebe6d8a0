// The system library's movie host bridge with real processes: a scripted
// host for the replies a real one rarely gives, and the real host writing
// and reading movies that ffprobe checks. Every wait is bounded by the
// bridge's reply time-out.

#include "system/output/QtHostClient.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <latch>
#include <string>
#include <vector>

#include "platform/SharedMemory.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/KWFrameBuffer.h"
#include "outside/OvrinQtHost/MovieHostProcess.h"
#include "system/output/MovieHostUse.h"
#include "system/tests/AviTestSupport.h"
#include "system/videowriters/QtMovieFile.h"
#include "platform/tests/BuiltBeside.h"

using avitest::CTempFolder;

namespace {

// Points kw::ProgramFolder() at a folder while the host starts.
class CHostFolder {
public:
    explicit CHostFolder(const char* pszFolder)
    {
        // The text is copied because setenv may invalidate the pointer from getenv. The flag tells
        // a variable that was unset from one that was empty, so the destructor can restore either
        // state.
        if (const char* psz = std::getenv("KW_PROGRAM_DIR")) m_strOld = psz, m_bHad = true;
        if (pszFolder) ::setenv("KW_PROGRAM_DIR", pszFolder, 1);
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

// A host started from a folder (the test program's own when null),
// stopped at the end of the test.
class CStartedHost {
public:
    explicit CStartedHost(const char* pszFolder = nullptr)
    {
        // Some tests shorten the time-out, so it is set again for each host.
        SetMovieHostReplyTimeout(10000);
        // The folder is in force only while this constructor runs. A test in which a replacement
        // host starts later needs a CHostFolder of its own.
        const CHostFolder folder(pszFolder);
        m_bStarted = StartMovieHost() != FALSE;
    }
    ~CStartedHost()
    {
        // This also runs after a test that has stopped the host itself, and must leave no process
        // then either.
        ReleaseMovieHost();
        EXPECT_EQ(GetMovieHostProcessId(), 0u);
    }
    // A constructor cannot stop a test with ASSERT, so each test that needs the host asserts this
    // flag.
    bool m_bStarted = false;
};

// The name joins the process id of the running host and the id of the client, eight hexadecimal
// digits each. It changes when the host is replaced, so it must be built while the right host is
// running.
CString SectionName(const CQtHostClient& client)
{
    CString strName;
    strName.Format(u"OvrinQtMapFile_%08X_%08X", unsigned(GetMovieHostProcessId()), unsigned(client.GetId()));
    return strName;
}

// Places each field at its offset and leaves the rest zero, so the comparison also covers the
// gaps. The fields must fit within cb, as nothing checks it.
std::vector<uint8_t> Bytes(std::initializer_list<std::pair<size_t, std::vector<uint8_t>>> fields, size_t cb)
{
    std::vector<uint8_t> b(cb);
    for (const auto& [at, v] : fields) std::copy(v.begin(), v.end(), b.begin() + std::ptrdiff_t(at));
    return b;
}

TEST(MovieHostRequests, BytesOfEveryCommand)
{
    // The eight bytes every request starts with; the last four are the id 0x107, low byte first.
    const std::vector<uint8_t> head = {0x12, 0x00, 0xFF, 0x00, 0x07, 0x01, 0x00, 0x00};
    // The path goes out as 16-bit units, low byte first, so U+30A0 becomes A0 30.
    const std::vector<uint8_t> path = {'C', 0, ':', 0, '/', 0, 0xA0, 0x30};
    // The filling is not zero, so a byte the writer leaves out shows up as a difference.
    std::vector<uint8_t> b(558, 0xEE);
    moviehost::PutOpenRead(b.data(), 0x107, CString(u"C:/\u30A0"));
    // 12 bytes of head and type plus 261 characters of two bytes make 534: room for 260 characters
    // and the terminator.
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 534), Bytes({{0, head}, {8, {1}}, {12, path}}, 534));
    // The open for writing has the same layout and adds six 4-byte fields from offset 534 on,
    // which ends it at 558. 1920 is 0x0780 and goes out as 80 07.
    moviehost::PutOpenWrite(b.data(), 0x107, CString(u"C:/\u30A0"), {1920, 1080, 10, 1, 0x726C6520, 512});
    EXPECT_EQ(b, Bytes({{0, head}, {8, {2}}, {12, path}, {534, {0x80, 0x07}}, {538, {0x38, 0x04}}, {542, {10}},
                        {546, {1}}, {550, {0x20, 0x65, 0x6C, 0x72}}, {554, {0x00, 0x02}}},
                       558));
    // Types 3 and 5 end after the type and drop the value handed in; type 4 carries it at offset
    // 12, so 0x0A0B becomes 0B 0A.
    for (const auto& [dwType, cb] : {std::pair<uint32_t, size_t>{3, 12}, {5, 12}, {4, 16}}) {
        SCOPED_TRACE(dwType);
        std::vector<uint8_t> s(cb, 0xEE);
        moviehost::PutShort(s.data(), 0x107, dwType, 0x0A0B);
        std::vector<uint8_t> want = Bytes({{0, head}, {8, {uint8_t(dwType)}}}, cb);
        if (cb == 16) want[12] = 0x0B, want[13] = 0x0A;
        EXPECT_EQ(s, want);
    }
    std::vector<uint8_t> t(28, 0xEE);
    moviehost::PutStartTimeCode(t.data(), 0x107, {10, 1, 2, 29});
    EXPECT_EQ(t, Bytes({{0, head}, {8, {6}}, {12, {10}}, {16, {1}}, {20, {2}}, {24, {29}}}, 28));
    // A path longer than 260 characters is cut and keeps its terminator.
    moviehost::PutOpenRead(b.data(), 1, CString(std::u16string(300, u'x').c_str()));
    // 259 is the last character kept, so the terminator stands at index 260, still inside the path
    // field.
    EXPECT_EQ(b[12 + 2 * 259], 'x');
    EXPECT_EQ(b[12 + 2 * 260], 0);
    EXPECT_EQ(b[13 + 2 * 260], 0);
}

// The scripted host: replies in one write, split replies, bytes without
// the magic word, unknown ids and failure statuses, each touching only
// its own request.
TEST(MovieHostBridge, RepliesAreMatchedToTheirRequests)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    {
        // The first answer waits for the second open; both come in one write.
        CQtHostClient a, b;
        // Both opens must wait at the same time, so each gets a thread of its own. A deferred call
        // would leave the first waiting for a second that had not begun.
        auto first = std::async(std::launch::async, [&] { return a.OpenRead(u"hold"); });
        auto second = std::async(std::launch::async, [&] { return b.OpenRead(u"hold"); });
        EXPECT_EQ(first.get(), 1);
        EXPECT_EQ(second.get(), 1);
        a.Close(), b.Close();
    }
    // The order matters: "clip" comes straight after "fail" to show that a failed request does not
    // harm the next one.
    const struct { const char16_t* name; const char* what; int nResult; } cases[] = {
        {u"split", "one reply in two writes", 1},
        {u"noise", "16 bytes without the magic before it", 1},
        {u"stranger", "a 32-byte reply to an unknown id before it", 1},
        {u"fail", "the error flag", 0},
        {u"clip", "the request after a failure", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQtHostClient client;
        ASSERT_EQ(client.OpenRead(c.name), c.nResult);
        // A refused open has no movie to read or close.
        if (!c.nResult) continue;
        EXPECT_EQ(client.GetWidth(), 2);
        EXPECT_EQ(client.GetValue3(), 3);
        EXPECT_EQ(client.GetValue4(), 30);
        // Each frame reply follows a 16-byte one to an unknown id.
        for (const int n : {2, 0}) {
            // Frames are asked for out of order, and the fourth pixel carries the number: frame 2
            // must show 0xFF000002.
            const BYTE* p = client.GetFrame(n);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<const uint32_t*>(p)[3], 0xFF000000u + uint32_t(n));
        }
        EXPECT_EQ(client.Close(), 1);
        EXPECT_EQ(client.GetFrame(0), nullptr);
    }
}

TEST(MovieHostBridge, AHostThatEndsFailsEveryWaitingRequest)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    // The third client is made while the first host still runs and opens after that host has
    // ended.
    CQtHostClient a, b, later;
    auto first = std::async(std::launch::async, [&] { return a.OpenRead(u"quit"); });
    auto second = std::async(std::launch::async, [&] { return b.OpenRead(u"quit"); });
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
    // The next open puts a new host in the ended one's place.
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const DWORD dwEnded = GetMovieHostProcessId();
    EXPECT_EQ(later.OpenRead(u"clip"), 1);
    EXPECT_NE(GetMovieHostProcessId(), dwEnded);
}

// A host killed between two opens of one client, and the opens of a client
// made after it: each finds a new host; the ended one is reaped.
TEST(MovieHostBridge, AHostKilledBetweenTwoOpensIsReplaced)
{
    // Held for the whole test, because replacement hosts start inside the loop.
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    CQtHostClient client;
    ASSERT_EQ(client.OpenRead(u"clip"), 1);
    // The first round reopens the client that was in use before the kill, the second opens one
    // made after it.
    for (int nKill = 0; nKill < 2; ++nKill) {
        const pid_t pid = pid_t(GetMovieHostProcessId());
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        siginfo_t info{};
        // Waits until the host has ended but leaves it to be reaped, so the bridge has to do that
        // itself. Without the wait, the open could still meet a dying host.
        ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
        CQtHostClient later;
        EXPECT_EQ((nKill == 0 ? client : later).OpenRead(u"clip"), 1);
        EXPECT_NE(GetMovieHostProcessId(), DWORD(pid));
        // Signal 0 still reaches an ended process that has not been reaped, so the call fails only
        // once that has been done.
        EXPECT_NE(::kill(pid, 0), 0) << "the killed host was not reaped";
    }
}

TEST(MovieHostBridge, AHostThatNeverAnswersIsEndedAfterTheTimeOut)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    // Set after the start, since CStartedHost sets ten seconds. The open that follows the mute one
    // must also be answered within this time.
    SetMovieHostReplyTimeout(200);
    CQtHostClient a, b;
    EXPECT_EQ(a.OpenRead(u"mute"), 0);
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    const DWORD dwEnded = GetMovieHostProcessId();
    EXPECT_EQ(b.OpenRead(u"clip"), 1);
    EXPECT_NE(GetMovieHostProcessId(), dwEnded);
}

// Two threads on one client: the client's lock keeps the second request
// back until the first is answered. The scripted host holds each "latch"
// answer until a "release" from another client, and fails both requests
// when a client's second "latch" arrives while its first still waits.
TEST(MovieHostBridge, AClientHasOneRequestOutstandingAtATime)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    SetMovieHostReplyTimeout(5000);
    CQtHostClient client, releaser;
    // The two requests overlap by chance of timing, hence the many rounds.
    for (int nRound = 0; nRound < 200; ++nRound) {
        SCOPED_TRACE(nRound);
        // Three arrivals let both openers and the test thread go together. The latch is declared
        // before the futures, whose destructors wait for their threads, so it outlives them even
        // when an ASSERT leaves the round early.
        std::latch start(3);
        const auto open = [&] {
            start.arrive_and_wait();
            return client.OpenRead(u"latch");
        };
        auto first = std::async(std::launch::async, open);
        auto second = std::async(std::launch::async, open);
        start.arrive_and_wait();
        // One release for each of the two answers held back; with a single one, the second open
        // would run into the time-out.
        releaser.OpenRead(u"release");
        releaser.OpenRead(u"release");
        ASSERT_EQ(first.get(), 1);
        ASSERT_EQ(second.get(), 1);
    }
    EXPECT_EQ(client.Close(), 1);
}

TEST(MovieHostBridge, IdsCountUpSkippingZeroAndLiveIds)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    // Counting on from -1 gives 0, which is skipped, so the first id is 1. The clients must stay
    // alive, or their ids would be free again at the last check.
    SetMovieHostLastId(-1);
    CQtHostClient first;
    EXPECT_EQ(first.GetId(), 1);
    CQtHostClient second;
    EXPECT_EQ(second.GetId(), 2);
    SetMovieHostLastId(0);
    CQtHostClient third;
    EXPECT_EQ(third.GetId(), 3); // 1 and 2 live
}

TEST(MovieHostBridge, WritingChecksTheSizeAndReversesEachPixel)
{
    const CStartedHost host(kwtest::BuiltBeside("fake_qthost/").c_str());
    ASSERT_TRUE(host.m_bStarted);
    CQtHostClient client;
    // Zero, a negative number and 0x7FFF are refused in either direction.
    const struct { int w, h; } refused[] = {{0, 1}, {1, 0}, {0x7FFF, 1}, {1, 0x7FFF}, {-1, 1}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(client.OpenWrite(u"w", c.w, c.h, 1, 0, kQtCodecRle, 512), 0);
        CKwSharedMemory section;
        EXPECT_FALSE(section.OpenFileMapping(SectionName(client))); // nothing made, nothing sent
    }
    EXPECT_EQ(client.OpenWrite(u"", 2, 1, 1, 0, kQtCodecRle, 512), 0);
    ASSERT_EQ(client.OpenWrite(u"w", 2, 1, 1, 0, kQtCodecRle, 512), 1);
    // Two pixels of four bytes: the bytes turn round within each pixel, while the pixels keep
    // their order.
    const BYTE pixels[8] = {10, 20, 30, 40, 1, 2, 3, 4};
    ASSERT_EQ(client.WriteFrame(pixels), 1);
    CKwSharedMemory section;
    // The test opens the client's section by its name and so reads the frame as it lies in the
    // shared memory.
    ASSERT_TRUE(section.OpenFileMapping(SectionName(client)));
    const auto* p = static_cast<const BYTE*>(section.MapViewOfFile(FILE_MAP_READ, 0, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<BYTE>(p, p + 8), (std::vector<BYTE>{40, 30, 20, 10, 4, 3, 2, 1}));
    EXPECT_EQ(client.Close(), 1);
    EXPECT_EQ(client.WriteFrame(pixels), 0);
}

TEST(MovieHostBridge, TheLastUseGivenBackStopsTheHost)
{
    const CHostFolder folder(kwtest::BuiltBeside("fake_qthost/").c_str());
    SetMovieHostReplyTimeout(10000);
    // Making a client is enough to start a host, but it adds no use: after three uses added and
    // one given back, the count is 2.
    CQtHostClient client;
    const DWORD dwPid = GetMovieHostProcessId();
    ASSERT_NE(dwPid, 0u);
    for (int i = 0; i < 3; ++i) AddMovieHostUse();
    ReleaseMovieHost();
    EXPECT_EQ(GetMovieHostUseCount(), 2u);
    EXPECT_EQ(GetMovieHostProcessId(), dwPid);
    ReleaseMovieHost();
    EXPECT_EQ(GetMovieHostProcessId(), dwPid);
    ReleaseMovieHost();
    EXPECT_EQ(GetMovieHostUseCount(), 0u);
    EXPECT_EQ(GetMovieHostProcessId(), 0u);
    // A host stopped by its last release is not replaced for a client that already exists, unlike
    // one that was killed. A new client starts one again.
    EXPECT_EQ(client.OpenRead(u"clip"), 0); // no host
    CQtHostClient next;
    EXPECT_NE(GetMovieHostProcessId(), 0u);
    EXPECT_NE(GetMovieHostProcessId(), dwPid);
    EXPECT_EQ(next.OpenRead(u"clip"), 1);
    next.Close();
    // No CStartedHost looks after this test, so it gives back the host that the last client
    // started.
    ReleaseMovieHost();
}

// Caption-like pictures whose every byte, key included, is told apart.
void Paint(CKWFrameBuffer& fb, int i)
{
    // For x = 300, y = 5, i = 2 the bytes from the top are 58, 5, 18 and 137. The third is not
    // masked, so (x >> 8) * 16 + i must stay below 256 or it would spill into the row byte; the
    // sizes and frame numbers used here keep to that.
    const int w = int(fb.GetWidth()), h = int(fb.GetHeight());
    DWORD* p = fb.GetBufferDWord();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[y * w + x] = uint32_t((x + i * 7) & 0xFF) << 24 | uint32_t(y & 0xFF) << 16 | uint32_t((x >> 8) * 16 + i) << 8 |
                           uint32_t((x * 3 + y) & 0xFF);
}

std::string Probe(const std::string& path, const std::string& out)
{
    // With -count_frames the frames are really decoded and counted, and the flat format gives the
    // key="value" text that the tests search for.
    const kwtest::CRunResult r = kwtest::RunProgram(
        "/usr/bin/ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_streams", "-of", "flat", path}, out);
    // These are EXPECT checks because ASSERT cannot be used in a function that returns a value;
    // the text is returned even after a failure.
    EXPECT_TRUE(r.bEnded);
    EXPECT_EQ(r.dwExit, 0u);
    return r.out;
}

class MovieHostRealHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(m_host.m_bStarted);
    }
    // The folder is declared before the host and so removed after it, when the host no longer has
    // files there.
    CTempFolder temp;
    CStartedHost m_host;
};

TEST_F(MovieHostRealHost, RunLengthMoviesKeepEveryPixelAndKey)
{
    constexpr int w = 1920, h = 1080, nFrames = 10;
    const std::string path = temp / "out.mov";
    CKWFrameBuffer fb(w, h, 1);
    {
        CQtMovieFile movie;
        // The fifth argument chooses the rate: 1 gives 60000/1001 as probed below, and 0 gives
        // 30000/1001 in the H.264 test.
        ASSERT_EQ(movie.OpenWriteMovie(CString(path), w, h, nFrames, 1, kQtCodecRle), 1);
        for (int i = 0; i < nFrames; ++i) {
            Paint(fb, i);
            ASSERT_EQ(movie.WriteMovie(&fb), 1);
        }
        // A picture one row short is refused without harm to the open movie, which still closes
        // well and counts ten frames.
        CKWFrameBuffer other(w, h - 1, 1);
        EXPECT_EQ(movie.WriteMovie(&other), 0);
        ASSERT_EQ(movie.CloseMovie(), 1);
    }
    const std::string probe = Probe(path, temp / "probe.txt");
    for (const char* psz : {"codec_name=\"qtrle\"", "pix_fmt=\"argb\"", "nb_read_frames=\"10\"", "width=1920",
                            "height=1080", "r_frame_rate=\"60000/1001\""})
        EXPECT_NE(probe.find(psz), std::string::npos) << psz << "\n" << probe;
    CQtMovieFile movie;
    ASSERT_EQ(movie.OpenMovie(CString(path)), 1);
    EXPECT_EQ(movie.GetFrameCount(), nFrames);
    // Jumps forwards and back, so reading must not depend on the order of the frames.
    for (const int i : {0, 9, 4}) {
        SCOPED_TRACE(i);
        const CKWFrameBuffer* p = movie.ReadFrame(i);
        ASSERT_NE(p, nullptr);
        // Paints the picture anew from the frame number, so no written frame has to be kept for
        // the comparison.
        Paint(fb, i);
        EXPECT_EQ(std::memcmp(p->GetBufferByte(), fb.GetBufferByte(), size_t(w) * h * 4), 0);
    }
    EXPECT_EQ(movie.ReadFrame(nFrames), nullptr);
    EXPECT_EQ(movie.CloseMovie(), 1);
}

TEST_F(MovieHostRealHost, H264MoviesAt30p)
{
    // H.264 in yuv420p keeps neither the key nor exact colours, so this test probes the stream and
    // compares no pixels.
    constexpr int w = 64, h = 32;
    const std::string path = temp / "out.qth264";
    CQtMovieFile movie;
    ASSERT_EQ(movie.OpenWriteMovie(CString(path), w, h, 3, 0, kQtCodecAvc1), 1);
    CKWFrameBuffer fb(w, h, 1);
    for (int i = 0; i < 3; ++i) {
        Paint(fb, i);
        ASSERT_EQ(movie.WriteMovie(&fb), 1);
    }
    ASSERT_EQ(movie.CloseMovie(), 1);
    const std::string probe = Probe(path, temp / "probe.txt");
    for (const char* psz : {"codec_name=\"h264\"", "codec_tag_string=\"avc1\"", "pix_fmt=\"yuv420p\"",
                            "nb_read_frames=\"3\"", "r_frame_rate=\"30000/1001\""})
        EXPECT_NE(probe.find(psz), std::string::npos) << psz << "\n" << probe;
    // An unknown codec is refused by the host.
    EXPECT_EQ(movie.OpenWriteMovie(CString(temp / "x.mov"), w, h, 3, 0, 0x61626364), 0);
}

TEST_F(MovieHostRealHost, OneClientReadsWhileAnotherWrites)
{
    constexpr int w = 320, h = 180, nFrames = 20;
    const std::string first = temp / "first.mov", second = temp / "second.mov";
    CKWFrameBuffer fb(w, h, 1);
    {
        CQtMovieFile movie;
        ASSERT_EQ(movie.OpenWriteMovie(CString(first), w, h, nFrames, 0, kQtCodecRle), 1);
        for (int i = 0; i < nFrames; ++i) {
            Paint(fb, i);
            ASSERT_EQ(movie.WriteMovie(&fb), 1);
        }
        ASSERT_EQ(movie.CloseMovie(), 1);
    }
    auto reading = std::async(std::launch::async, [&] {
        CQtMovieFile reader;
        // The reader has its own picture to compare with, because the test thread paints fb at the
        // same time.
        CKWFrameBuffer want(w, h, 1);
        // The result tells where the reading stopped: -1 for the open, -2 for the close, the index
        // of the first wrong frame, or nFrames when all went well.
        if (reader.OpenMovie(CString(first)) != 1) return -1;
        for (int i = 0; i < nFrames; ++i) {
            const CKWFrameBuffer* p = reader.ReadFrame(i);
            Paint(want, i);
            if (!p || std::memcmp(p->GetBufferByte(), want.GetBufferByte(), size_t(w) * h * 4) != 0) return i;
        }
        return reader.CloseMovie() == 1 ? nFrames : -2;
    });
    CQtMovieFile writer;
    ASSERT_EQ(writer.OpenWriteMovie(CString(second), w, h, nFrames, 0, kQtCodecRle), 1);
    for (int i = 0; i < nFrames; ++i) {
        // Counting down makes nearly every frame differ from the one of the same index in the
        // first movie, so frames mixed up between the clients would show.
        Paint(fb, nFrames - i);
        ASSERT_EQ(writer.WriteMovie(&fb), 1);
    }
    ASSERT_EQ(writer.CloseMovie(), 1);
    EXPECT_EQ(reading.get(), nFrames);
    EXPECT_NE(Probe(second, temp / "probe.txt").find("nb_read_frames=\"20\""), std::string::npos);
}

// A writer still open when the host is stopped is finished by the host.
TEST_F(MovieHostRealHost, TheHostFinishesAWriterLeftOpen)
{
    const std::string path = temp / "left.mov";
    CQtMovieFile movie;
    ASSERT_EQ(movie.OpenWriteMovie(CString(path), 16, 8, 3, 0, kQtCodecRle), 1);
    CKWFrameBuffer fb(16, 8, 1);
    for (int i = 0; i < 3; ++i) {
        Paint(fb, i);
        ASSERT_EQ(movie.WriteMovie(&fb), 1);
    }
    // The movie is not closed before this. The host must complete the file while it stops, since
    // the probe right after expects all three frames.
    ReleaseMovieHost();
    EXPECT_EQ(movie.WriteMovie(&fb), 0);
    EXPECT_NE(Probe(path, temp / "probe.txt").find("nb_read_frames=\"3\""), std::string::npos);
}

// A section of the name the bridge would use, made beforehand by someone
// else, fails the open for writing instead of being shared.
TEST_F(MovieHostRealHost, ASectionThatExistsFailsTheWriteOpen)
{
    // The movie comes first because the section name contains its client id.
    CQtMovieFile movie;
    CKwSharedMemory squatter;
    // 8 * 8 * 4 bytes is the size of one frame, so the refusal comes from the section being there
    // and not from a wrong size.
    ASSERT_TRUE(squatter.CreateFileMapping(SectionName(movie), 8 * 8 * 4));
    EXPECT_EQ(movie.OpenWriteMovie(CString(temp / "x.mov"), 8, 8, 1, 0, kQtCodecRle), 0);
    // Once the name is free, the same client opens with the same arguments, so the failure has
    // left nothing behind that blocks it.
    squatter.Close();
    EXPECT_EQ(movie.OpenWriteMovie(CString(temp / "x.mov"), 8, 8, 1, 0, kQtCodecRle), 1);
    EXPECT_EQ(movie.CloseMovie(), 1);
}

} // namespace
