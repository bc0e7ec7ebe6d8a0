// GetQvoImageSequential at 1920 x 1080 as a host calls it, through the
// exports of libVyrRender64.so with the render library beside it, as in
// bin/, on the default renderer choice ("auto": on a software rasteriser
// the software renderer draws these 2D captions): a still caption, a wipe
// in-effect and a four-page scroll; the wipe's frames in a scattered order
// (GetQvoImageRandom); a rewind and replay; and the memcpy of one frame
// from a buffer not just written, the still's bound. The anchor: the same
// on the 3D render library over GL forced by Output/Renderer (llvmpipe on
// a machine without a graphics device). And the wipe of a host that
// showed a 3D caption first (three frames), which the library draws: the
// wipe stays on the software renderer, its pictures those of a copy that
// never showed the 3D caption, and the 3D caption shown again is still
// the library's picture.
//
// Every row has a copy of the library of its own, in a folder of its own
// with the render library beside it, loaded on the row's first run: the
// rows measure the same in any order (--benchmark_enable_random_interleaving).

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "bench/RendererSetting.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "render/VyrRender64.h"
#include "scene3d/tests/RedScene.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr int W = 1920, H = 1080;

std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }


// The captions, written once for both copies.
struct CFiles {
    std::string strRoot, strFolder;

    void Item(const std::string& strBase, const char16_t* pszFile, int nInType, int nInSpeed)
    {
        VYR_EVENT_INFO_W info{};
        const std::u16string strFile = pszFile;
        std::copy(strFile.begin(), strFile.end(), info.FileName);
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        info.InEffect.Type = nInType;
        info.InEffect.Speed = nInSpeed;
        CVyrFiles::SaveEventInfo(U(strFolder + strBase + ".dat").c_str(), &info);
        std::ofstream(strFolder + strBase + ".qvo", std::ios::binary);
    }
    static void Picture(const std::string& strPath, int w, int h)
    {
        CKWFrameBuffer fb(w, h, 1);
        DWORD* p = fb.GetBufferDWord();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = 0xFF000000u | DWORD(x * 7 + y * 3);
        CImgFile img;
        img.SaveImage(&fb, U(strPath).c_str());
    }

    CFiles()
    {
        strRoot = "/tmp/bench_vyrseq." + std::to_string(::getpid());
        strFolder = strRoot + "/Caption/A/001/";
        std::filesystem::create_directories(strFolder);
        ::setenv("KW_ROOT", strRoot.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
        for (const char* pszBase : {"S001", "W001", "R001"}) Picture(strFolder + pszBase + "-HD.tga", W, H);
        Item("S001", u"S001-HD.tga", 0, 0);
        Item("W001", u"W001-HD.tga", 2, 601);
        Item("R001", u"R001.SCD", 0, 0);
        VYR_SCROLL_INFO_W scroll{};
        scroll.RollStep = 40;
        scroll.RollWidth = 4 * W;
        scroll.RollHeight = H;
        CVyrFiles::SaveScrollInfo(U(strFolder + "R001.SCD").c_str(), &scroll);
        Picture(strFolder + "R001-HDHR.TGA", 4 * W, H);
        // The 3D caption: a scene of one red picture over the middle of
        // the frame, and a transparent flat picture.
        KwSaveRedScene(U(strFolder + "D001.lm3d"));
        Item("D001", u"D001.lm3d", 0, 0);
        CKWFrameBuffer clear(W, H, 1);
        clear.ClearCol(0);
        CImgFile img;
        img.SaveImage(&clear, U(strFolder + "D001-HD.tga").c_str());
    }
    ~CFiles() { std::filesystem::remove_all(strRoot); }
};

CFiles& Files()
{
    static CFiles s_files;
    return s_files;
}

// One loaded copy of the library with the three captions open.
struct CLibrary {
    void* hLibrary = nullptr;
    VYRQVOHANDLE (*OpenQvoEx)(const char16_t*, int32_t, int32_t, int32_t) = nullptr;
    int32_t (*GetQvoImageSequential)(VYRQVOHANDLE, unsigned int, unsigned int, void*, int32_t, int32_t) = nullptr;
    int32_t (*GetQvoImageRandom)(VYRQVOHANDLE, unsigned int, unsigned int, void*, int32_t, int32_t) = nullptr;
    int32_t (*GetQvoInfo)(VYRQVOHANDLE, VYR_QVO_INFO*) = nullptr;
    VYRQVOHANDLE hStill = nullptr, hWipe = nullptr, hScroll = nullptr, hScene = nullptr;

    explicit CLibrary(const std::string& strPath)
    {
        const CFiles& files = Files();
        hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (hLibrary == nullptr) return;
        OpenQvoEx = reinterpret_cast<decltype(OpenQvoEx)>(dlsym(hLibrary, "OpenQvoEx"));
        GetQvoImageSequential = reinterpret_cast<decltype(GetQvoImageSequential)>(dlsym(hLibrary, "GetQvoImageSequential"));
        GetQvoImageRandom = reinterpret_cast<decltype(GetQvoImageRandom)>(dlsym(hLibrary, "GetQvoImageRandom"));
        GetQvoInfo = reinterpret_cast<decltype(GetQvoInfo)>(dlsym(hLibrary, "GetQvoInfo"));
        hStill = OpenQvoEx(U(files.strFolder + "S001.qvo").c_str(), 0, 60, 0);
        hWipe = OpenQvoEx(U(files.strFolder + "W001.qvo").c_str(), 0, 60, 0);
        hScroll = OpenQvoEx(U(files.strFolder + "R001.qvo").c_str(), 0, 60, 0);
        hScene = OpenQvoEx(U(files.strFolder + "D001.qvo").c_str(), 0, 60, 0);
    }
    // Frame f of the caption's first nTotal, taken in order from frame 0.
    std::vector<DWORD> FrameOf(VYRQVOHANDLE h, unsigned int f, unsigned int nTotal)
    {
        std::vector<DWORD> frame(size_t(W) * H);
        for (unsigned int i = 0; i <= f; ++i) GetQvoImageSequential(h, i, nTotal, frame.data(), W, H);
        return frame;
    }
};

// The row's own copy of the library, loaded on its first call under the
// renderer setting given ("" the default choice).
CLibrary& RowLibrary(const std::string& strRow, const char16_t* pszSetting)
{
    static std::map<std::string, std::unique_ptr<CLibrary>> s_rows;
    std::unique_ptr<CLibrary>& p = s_rows[strRow];
    if (p == nullptr) {
        const std::filesystem::path built = KW_VYRRENDER64_PATH;
        const std::filesystem::path folder = std::filesystem::path(Files().strRoot) / "rows" / strRow;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(built, folder / built.filename());
        std::filesystem::create_symlink(built.parent_path() / "libLumora3DRender.so", folder / "libLumora3DRender.so");
        KwBenchSetRendererSetting(pszSetting);
        p = std::make_unique<CLibrary>((folder / built.filename()).string());
    }
    return *p;
}

CLibrary& Library(const std::string& strRow) { return RowLibrary(strRow, u""); }
CLibrary& LibraryOnGL(const std::string& strRow) { return RowLibrary(strRow, u"libLumora3DRender.so"); }

// A row's copy that showed the 3D caption's first three frames, checked
// against a copy that never showed it: the wipe's pictures and the 3D
// caption's shown again. Empty when they differ.
CLibrary& LibraryAfter3D(const std::string& strRow, benchmark::State& state)
{
    static std::map<std::string, bool> s_checked;
    CLibrary& lib = Library(strRow);
    if (s_checked.emplace(strRow, true).second && lib.hScene != nullptr && lib.hWipe != nullptr) {
        const std::vector<DWORD> scene = lib.FrameOf(lib.hScene, 2, 3);
        CLibrary& plain = Library(strRow + "Plain");
        for (unsigned int f : {0u, 150u, 300u, 599u})
            if (lib.FrameOf(lib.hWipe, f, 600) != plain.FrameOf(plain.hWipe, f, 600)) {
                state.SkipWithError("the wipe's picture differs from a copy that never showed the 3D caption");
                s_checked[strRow] = false;
            }
        if (lib.FrameOf(lib.hScene, 2, 3) != scene) {
            state.SkipWithError("the 3D caption shown again is not the library's picture");
            s_checked[strRow] = false;
        }
        lib.FrameOf(lib.hWipe, 0, 600);
    } else if (!s_checked[strRow]) {
        state.SkipWithError("the pictures differed on the first run");
    }
    return lib;
}

// Frames 0 to the in length over and over: one rewind per pass.
void Sequential(benchmark::State& state, CLibrary& lib, VYRQVOHANDLE h)
{
    VYR_QVO_INFO info{};
    if (h == nullptr || lib.GetQvoInfo(h, &info) != 0) {
        state.SkipWithError("caption not opened");
        return;
    }
    const unsigned int nTotal = unsigned(std::max(1, info.nInLength));
    std::vector<DWORD> frame(size_t(W) * H);
    unsigned int f = 0;
    for (auto _ : state) {
        if (lib.GetQvoImageSequential(h, f, nTotal, frame.data(), W, H) != 0) state.SkipWithError("frame failed");
        f = f + 1 < nTotal ? f + 1 : 0;
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["frames"] = double(nTotal);
}

// The in-effect's frames in a scattered order: each one a seek.
void Random(benchmark::State& state, CLibrary& lib, VYRQVOHANDLE h)
{
    VYR_QVO_INFO info{};
    if (h == nullptr || lib.GetQvoImageRandom == nullptr || lib.GetQvoInfo(h, &info) != 0) {
        state.SkipWithError("caption not opened");
        return;
    }
    const unsigned int nTotal = unsigned(std::max(1, info.nInLength));
    std::vector<DWORD> frame(size_t(W) * H);
    unsigned int f = 0;
    for (auto _ : state) {
        if (lib.GetQvoImageRandom(h, f, nTotal, frame.data(), W, H) != 0) state.SkipWithError("frame failed");
        f = (f + 97) % nTotal;
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["frames"] = double(nTotal);
}

void BM_VyrRenderRandomWipe(benchmark::State& state) { Random(state, Library("RandomWipe"), Library("RandomWipe").hWipe); }
void BM_VyrRenderRandomWipeOnGL(benchmark::State& state)
{
    Random(state, LibraryOnGL("RandomWipeOnGL"), LibraryOnGL("RandomWipeOnGL").hWipe);
}
void BM_VyrRenderRandomWipeAfter3D(benchmark::State& state)
{
    CLibrary& lib = LibraryAfter3D("RandomWipeAfter3D", state);
    if (!state.error_occurred()) Random(state, lib, lib.hWipe);
}

void BM_VyrRenderSequentialStill(benchmark::State& state)
{
    Sequential(state, Library("SequentialStill"), Library("SequentialStill").hStill);
}
void BM_VyrRenderSequentialWipe(benchmark::State& state)
{
    Sequential(state, Library("SequentialWipe"), Library("SequentialWipe").hWipe);
}
void BM_VyrRenderSequentialWipeAfter3D(benchmark::State& state)
{
    CLibrary& lib = LibraryAfter3D("SequentialWipeAfter3D", state);
    if (!state.error_occurred()) Sequential(state, lib, lib.hWipe);
}
void BM_VyrRenderSequentialScroll(benchmark::State& state)
{
    Sequential(state, Library("SequentialScroll"), Library("SequentialScroll").hScroll);
}
void BM_VyrRenderSequentialStillOnGL(benchmark::State& state)
{
    Sequential(state, LibraryOnGL("SequentialStillOnGL"), LibraryOnGL("SequentialStillOnGL").hStill);
}
void BM_VyrRenderSequentialWipeOnGL(benchmark::State& state)
{
    Sequential(state, LibraryOnGL("SequentialWipeOnGL"), LibraryOnGL("SequentialWipeOnGL").hWipe);
}
void BM_VyrRenderSequentialScrollOnGL(benchmark::State& state)
{
    Sequential(state, LibraryOnGL("SequentialScrollOnGL"), LibraryOnGL("SequentialScrollOnGL").hScroll);
}

// A host seeking back: the middle of the wipe after its start, each time
// rewound and replayed.
void BM_VyrRenderSeekBack(benchmark::State& state)
{
    CLibrary& lib = Library("SeekBack");
    std::vector<DWORD> frame(size_t(W) * H);
    if (lib.hWipe == nullptr) {
        state.SkipWithError("caption not opened");
        return;
    }
    for (auto _ : state) {
        lib.GetQvoImageSequential(lib.hWipe, 300, 600, frame.data(), W, H);
        lib.GetQvoImageSequential(lib.hWipe, 0, 600, frame.data(), W, H);
    }
    state.SetLabel("frame 300 then 0, per pair");
}

// One frame copied from one of eight buffers in turn (64 MB apart from the
// last write), as a cached still's copy is.
void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<std::vector<DWORD>> sources(8, std::vector<DWORD>(size_t(W) * H, 0x12345678));
    std::vector<DWORD> frame(size_t(W) * H);
    size_t i = 0;
    for (auto _ : state) {
        std::memcpy(frame.data(), sources[i].data(), frame.size() * 4);
        i = (i + 1) % sources.size();
        benchmark::DoNotOptimize(frame.data());
    }
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialWipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderRandomWipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSeekBack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderRandomWipeAfter3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialWipeAfter3D)->Unit(benchmark::kMillisecond);
// A scroll (a sequence roll) is drawn by the library only, under "auto"
// too.
BENCHMARK(BM_VyrRenderSequentialScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialStillOnGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialWipeOnGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderRandomWipeOnGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyrRenderSequentialScrollOnGL)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
