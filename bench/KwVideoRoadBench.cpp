// The file road through a playout engine on the file device: a still
// caption cut in, held five seconds (150 frames at 30i) and slid out, once
// as a counting pass (nothing rendered or written) and once as a writing
// pass into uncompressed Targa stills. The counting pass is meant to take
// at most a twentieth of the writing pass.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "system/base/Render3DService.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideo.h"

namespace {

// The engine with a caption put in its next slot as a finished load leaves it.
class CRoadVideo : public CKwVideo {
public:
    void LoadStill(const CKWFrameBuffer& picture)
    {
        const int n = m_nNextSlot;
        DATA_INFO& d = m_DataInfo[n];
        std::memset(static_cast<void*>(&d), 0, sizeof(d));
        std::u16string strName = u"A001.TGA";
        std::copy(strName.begin(), strName.end(), d.event.FileName);
        d.event.InEffect.Type = 1;
        d.event.InEffect.Speed = 1;
        d.event.OutEffect.Type = 3;
        d.event.OutEffect.Speed = 15;
        m_fbImageOA[n] = picture;
        d.imageOA = d.imageBase = &m_fbImageOA[n];
        d.imageSub = &m_fbImageSub[n];
        d.imageNext = &m_fbImageNext[n];
        d.imageNext2 = &m_fbImageNext2[n];
        d.imageScroll = m_pScrollImage[n].get();
        d.layers = m_pLayerInfo[n];
        m_nNextStatus = statusLoaded;
    }
};

bool Pass(CRoadVideo& video, int bWrite)
{
    if (video.StartOutputFile(bWrite) != SUCCESS_KWVIDEO) return false;
    video.OAImageClear();
    if (video.OAEffectSet() != SUCCESS_KWVIDEO) return false;
    while (video.OACheckStatus() == CKwVideo::statusOAEffSetting) Sleep(1);
    if (video.OAPlay(1) != SUCCESS_KWVIDEO) return false;
    for (CKwVideo::OAStatus n; (n = video.OACheckStatus()) != CKwVideo::statusOAWait; Sleep(1)) {
        if (n == CKwVideo::statusOATake) video.OATake(CKwVideo::takeOK);
        else if (n != CKwVideo::statusOAPlay && n != CKwVideo::statusOAAction) return false;
    }
    if (video.OAOutSet() != SUCCESS_KWVIDEO || video.OutPlay() != SUCCESS_KWVIDEO) return false;
    for (CKwVideo::OutStatus n; (n = video.OutCheckStatus()) != CKwVideo::statusOutEnd; Sleep(1))
        if (n == CKwVideo::statusOutTake) video.OATake(CKwVideo::takeOK);
        else if (n != CKwVideo::statusOutPlay) return false;
    return true;
}

void Road(benchmark::State& state, int bWrite)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kw_video_road_bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        CRoadVideo video;
        if (video.Connect(CKwVideo::deviceFile, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr,
                          nullptr, nullptr, nullptr) != SUCCESS_KWVIDEO) {
            state.SkipWithError("no file device");
            return;
        }
        const std::u16string strPath = kw::Utf8ToUtf16((folder / "f%05d.tga0").string());
        // 30i top field first; five seconds of hold.
        video.SetOutputFile(strPath.c_str(), 0x200, 0, 0, 150, 0, 0, 1920, 1080);
        CKWFrameBuffer caption(1920, 1080, 1);
        for (int y = 800; y < 1000; ++y)
            for (int x = 0; x < 1920; ++x) caption.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xE0203080u + x;
        video.LoadStill(caption);
        if (video.OASet() != SUCCESS_KWVIDEO) {
            state.SkipWithError("OASet");
            return;
        }
        int64_t nFrames = 0;
        for (auto _ : state) {
            // A writing pass needs its target: the counted length.
            state.PauseTiming();
            if (bWrite) {
                Pass(video, FALSE);
                video.EndOutputFile();
            }
            state.ResumeTiming();
            if (!Pass(video, bWrite)) {
                state.SkipWithError("the pass failed");
                break;
            }
            nFrames += video.GetOutputFileCounter();
            video.EndOutputFile();
        }
        state.SetItemsProcessed(nFrames);
        video.Disconnect();
    }
    KwSetSoftOutputRenderer(nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK_CAPTURE(Road, counting, FALSE)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Road, writing, TRUE)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
