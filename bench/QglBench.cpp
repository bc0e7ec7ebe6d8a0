// A 1920 x 1080 movie texture bound once per frame, as a display attribute
// binds it: the upload of the frame on show and the request of the next,
// while the reader thread decodes the movie (MPEG-4 Part 2, written by
// FFmpeg at the start). Beside it, in the same run, the plain
// glTexSubImage2D of a 1920 x 1080 BGRA picture into a texture of that
// size: the bind should cost no more than 1.2 times the plain upload.

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "platform/tests/RunProgramSupport.h"
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglMovieTexture.h"

namespace {

constexpr int kW = 1920, kH = 1080, kFrames = 120;

std::string MovieFile()
{
    static const std::string s_strPath = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qgl-bench";
        std::filesystem::create_directories(dir);
        const std::string strPath = (dir / "movie1080.avi").string();
        const kwtest::CRunResult r = kwtest::RunProgram(
            "/usr/bin/ffmpeg",
            {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=30",
             "-frames:v", std::to_string(kFrames), "-c:v", "mpeg4", "-q:v", "4", strPath},
            (dir / "ffmpeg.out").string());
        return r.bEnded && r.dwExit == 0 ? strPath : std::string();
    }();
    return s_strPath;
}

void BM_QglMovieBind1080(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    const std::string strMovie = MovieFile();
    if (!gl.IsValid() || strMovie.empty()) {
        state.SkipWithError("no GL context or no movie");
        return;
    }
    QglSetNonPowerOfTwoForTest(1);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    auto pMovie = std::make_unique<CqglMovieTexture>(nTexture);
    if (OpenMovieTexture(pMovie.get(), strMovie.c_str()) != 0) {
        state.SkipWithError("the movie does not open");
        return;
    }
    int nFrame = 0;
    for (auto _ : state) {
        UpdateMovieTexture(pMovie.get(), nFrame = (nFrame + 1) % kFrames);
        glFinish();
    }
    state.counters["decoded"] = double(pMovie->m_nDecodedForTest.load());
    CloseMovieTexture(pMovie.get());
    glDeleteTextures(1, &nTexture);
    QglSetNonPowerOfTwoForTest(0);
}
BENCHMARK(BM_QglMovieBind1080)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QglDirectTexSubImage1080(benchmark::State& state)
{
    CKwGLTestContext gl(16, 16);
    if (!gl.IsValid()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, 0x80);
    GLuint nTexture = 0;
    glGenTextures(1, &nTexture);
    glBindTexture(GL_TEXTURE_2D, nTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, kW, kH, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    uint8_t n = 0;
    for (auto _ : state) {
        pixels[0] = ++n;
        glBindTexture(GL_TEXTURE_2D, nTexture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        glFinish();
    }
    glDeleteTextures(1, &nTexture);
}
BENCHMARK(BM_QglDirectTexSubImage1080)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
