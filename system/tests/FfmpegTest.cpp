// FFmpeg opened on first use (platform/Ffmpeg.h), tested here because this
// program links the system library, whose movie readers and writers are
// FFmpeg's users: none of them may bring FFmpeg in before a movie does.
#include "platform/Ffmpeg.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FfmpegLog.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

bool AvformatMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string strLine;
    while (std::getline(maps, strLine))
        if (strLine.find("/libavformat.so.") != std::string::npos) return true;
    return false;
}

AVFrame* NoFrame() { return nullptr; }

// Read as the program starts, before any test can have opened a movie.
const bool s_bMappedAtStart = AvformatMapped();

} // namespace

TEST(Ffmpeg, LoadsOnFirstUseOnceForAllThreads)
{
    EXPECT_FALSE(s_bMappedAtStart) << "a library of the system links FFmpeg at start-up";

    constexpr int kThreads = 4;
    std::latch start(kThreads);
    std::vector<const CFfmpeg*> tables(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            tables[size_t(i)] = KwLoadFfmpeg();
        });
    for (std::thread& t : threads) t.join();
    const CFfmpeg* p = tables[0];
    ASSERT_NE(p, nullptr);
    for (const CFfmpeg* q : tables) EXPECT_EQ(q, p);
    EXPECT_EQ(&Ffmpeg(), p);
    EXPECT_TRUE(AvformatMapped());

#define KW_FFMPEG_EXPECT_BOUND(lib, name) EXPECT_NE(p->name, nullptr) << #name;
    KW_FFMPEG_FUNCTIONS(KW_FFMPEG_EXPECT_BOUND)
#undef KW_FFMPEG_EXPECT_BOUND

    // The table reaches the libraries the headers describe: a frame made
    // through it has the fields where these headers put them.
    AVFrame* pFrame = p->av_frame_alloc();
    ASSERT_NE(pFrame, nullptr);
    pFrame->format = AV_PIX_FMT_BGRA;
    pFrame->width = 33;
    pFrame->height = 7;
    ASSERT_EQ(p->av_frame_get_buffer(pFrame, 0), 0);
    EXPECT_GE(pFrame->linesize[0], 33 * 4);
    EXPECT_NE(pFrame->data[0], nullptr);
    p->av_frame_free(&pFrame);
    EXPECT_EQ(pFrame, nullptr);
}

// A missing library or function leaves the table empty, so that every movie
// entry point refuses its movie instead of calling a null entry.
TEST(Ffmpeg, BindingFailsWholeWhenALibraryOrFunctionIsMissing)
{
    const char* const real[kFfmpegLibraries] = {
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    };
    const struct { const char* what; int nLibrary; const char* pszName; bool bBound; } cases[] = {
        {"the build's sonames", 0, real[0], true},
        {"no such library", 4, "libavformat.so.0.kw-missing", false},
        {"a library without the functions", 1, "libc.so.6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const char* names[kFfmpegLibraries] = {real[0], real[1], real[2], real[3], real[4]};
        names[c.nLibrary] = c.pszName;
        CFfmpeg table;
        table.av_frame_alloc = &NoFrame; // a result left from before
        EXPECT_EQ(KwBindFfmpeg(names, table), c.bBound);
#define KW_FFMPEG_EXPECT_STATE(lib, name) EXPECT_EQ(table.name != nullptr, c.bBound) << #name;
        KW_FFMPEG_FUNCTIONS(KW_FFMPEG_EXPECT_STATE)
#undef KW_FFMPEG_EXPECT_STATE
    }
}

// FFmpeg's messages (an encoder's banner, a decoder's warning) go into the
// process log at the operator's threshold and never to standard error.
TEST(Ffmpeg, MessagesGoToTheLogNotTheConsole)
{
    const CFfmpeg* p = KwLoadFfmpeg();
    ASSERT_NE(p, nullptr);
    const int nLevelBefore = p->av_log_get_level();
    p->av_log_set_level(AV_LOG_INFO);
    outputtest::CLogLines log;
    std::string szErr = ::testing::TempDir() + "kwffmpeg-stderr-XXXXXX";
    const int fdErr = ::mkstemp(szErr.data());
    ASSERT_GE(fdErr, 0);
    std::fflush(stderr);
    const int fdSaved = ::dup(2);
    ::dup2(fdErr, 2);
    p->av_log(nullptr, AV_LOG_ERROR, "cannot %s\n", "open");
    p->av_log(nullptr, AV_LOG_WARNING, "a line in ");
    p->av_log(nullptr, AV_LOG_WARNING, "two parts\x1b\n");
    p->av_log(nullptr, AV_LOG_INFO, "x264 banner\n");   // below the default threshold
    std::fflush(stderr);
    ::dup2(fdSaved, 2);
    ::close(fdSaved);
    p->av_log_set_level(nLevelBefore);
    EXPECT_EQ(::lseek(fdErr, 0, SEEK_END), 0) << "FFmpeg wrote to standard error";
    ::close(fdErr);
    ::unlink(szErr.c_str());
    EXPECT_EQ(log.Of("FFmpeg"), (std::vector<std::string>{"2|cannot open", "1|a line in ", "1|two parts?"}));
}

TEST(Ffmpeg, LogThresholdSetting)
{
    const struct { const char* pszSetting; int nLevel; } cases[] = {
        {nullptr, AV_LOG_WARNING}, {"", AV_LOG_WARNING}, {"quiet", AV_LOG_QUIET}, {"error", AV_LOG_ERROR},
        {"info", AV_LOG_INFO},     {"trace", AV_LOG_TRACE}, {"32", 32},         {"loud", AV_LOG_WARNING},
        {"99", AV_LOG_WARNING},    {"16x", AV_LOG_WARNING},
    };
    for (const auto& c : cases) EXPECT_EQ(KwFfmpegLogThreshold(c.pszSetting), c.nLevel) << (c.pszSetting ? c.pszSetting : "(null)");
}
