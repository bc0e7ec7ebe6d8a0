// The MXF writer's own cost: Open, 300 frames of a movie with the sound of
// four WAV files and Close (which makes the file durable and renames it),
// with pictures coded beforehand, next to writing as many bytes plainly in
// the same folder. Both report bytes per second; the writer should keep at
// least half the plain rate.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "system/tests/MxfWaveSupport.h"
#include "system/videowriters/MxfWriter.h"

namespace {

constexpr int kFrames = 300;
constexpr uint32_t kPicture = 120000; // a coded HD field of a caption

// A folder of its own with four 16-bit stereo WAV files long enough for
// the movie, removed at the end of the program.
struct CBenchFolder {
    CBenchFolder()
    {
        std::string s = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/mxfbench.XXXXXX");
        if (::mkdtemp(s.data())) path = s;
        const uint32_t nSamples = 48048 * (kFrames / 30);
        for (int i = 0; i < 4; ++i) {
            const std::string b = mxftest::WaveBytes(nSamples, uint32_t(i), 7, 0x1234);
            waves.push_back(path + "/in" + std::to_string(i) + ".wav");
            std::ofstream(waves.back(), std::ios::binary).write(b.data(), std::streamsize(b.size()));
        }
    }
    ~CBenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
    std::vector<std::string> waves;
};

CBenchFolder& Folder()
{
    static CBenchFolder folder;
    return folder;
}

// A JP2 file shaped as the field coder writes it.
std::vector<uint8_t> Picture(uint8_t nSeed)
{
    std::vector<uint8_t> b(85 + kPicture);
    std::memcpy(b.data() + 81, "jp2c", 4);
    b[85] = 0xFF, b[86] = 0x4F;
    uint32_t x = nSeed;
    for (size_t i = 87; i < b.size(); ++i) x = x * 1103515245 + 12345, b[i] = uint8_t(x >> 16);
    return b;
}

int64_t g_nMxfBytes = 0;

void BM_MxfWriterMovieWithSound(benchmark::State& state)
{
    CBenchFolder& folder = Folder();
    const std::vector<uint8_t> p[4] = {Picture(1), Picture(2), Picture(3), Picture(4)};
    const CString strPath((folder.path + "/out.mxf").c_str());
    std::vector<CString> waves;
    for (const std::string& w : folder.waves) waves.emplace_back(w.c_str());
    for (auto _ : state) {
        CMxfWriter writer;
        bool bOk = writer.Open(strPath.GetString(), 0, 0, kFrames, waves[0].GetString(), waves[1].GetString(),
                               waves[2].GetString(), waves[3].GetString(), 0);
        for (int f = 0; bOk && f < kFrames; ++f)
            bOk = writer.WriteFrame(p[0].data(), int(p[0].size()), p[1].data(), int(p[1].size()), p[2].data(),
                                    int(p[2].size()), p[3].data(), int(p[3].size()));
        if (!bOk || !writer.Close()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    struct stat st {};
    ::stat((folder.path + "/out.mxf").c_str(), &st);
    g_nMxfBytes = st.st_size;
    state.SetBytesProcessed(int64_t(state.iterations()) * st.st_size);
}
BENCHMARK(BM_MxfWriterMovieWithSound)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many bytes as the writer's file, in 1 MiB writes; with arg 1 made
// durable as the writer's Close makes its file.
void BM_PlainSequentialWrite(benchmark::State& state)
{
    CBenchFolder& folder = Folder();
    const int64_t nBytes = g_nMxfBytes > 0 ? g_nMxfBytes : int64_t(kFrames) * 4 * (kPicture + 512);
    const std::vector<uint8_t> chunk(1 << 20, 0x5A);
    const std::string path = folder.path + "/plain.bin";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool bOk = fd >= 0;
        for (int64_t n = 0; bOk && n < nBytes;) {
            const size_t cb = size_t(std::min<int64_t>(int64_t(chunk.size()), nBytes - n));
            bOk = ::write(fd, chunk.data(), cb) == ssize_t(cb);
            n += int64_t(cb);
        }
        if (bOk && state.range(0)) bOk = ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!bOk) {
            state.SkipWithError("the plain write failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * nBytes);
}
BENCHMARK(BM_PlainSequentialWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
