// The engine's Out stage: its refusals, the out play of each out-effect
// type with its take frames, tail and file padding (traced through the
// scripted output on the output thread), takes and cancels of sub-image
// steps answered through OATake and OutClear, a failed frame, and the
// deferred put the end of an out play performs.

#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/RunProgramSupport.h"
#include "raster/ImgFile.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/KwVideoScriptOutput.h"
#include "system/tests/MxfTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using V = CKwVideo;
using outputtest::CLogLines;
using namespace kwvideotest;

// The scripted output with the out-effect members noted and the file
// counter advanced by each frame, as the file output does.
class COutScript : public CScriptOutput {
public:
    using CScriptOutput::CScriptOutput;
    int64_t WaitNextFrame(int bFlag) override
    {
        const int64_t n = CScriptOutput::WaitNextFrame(bFlag);
        if (int64_t* p = GetOutputFileCounterPtr()) ++*p;
        return n;
    }
    CKWFrameBuffer* ReadOutputImage() override { return Note("ReadOutputImage"), GetOutputImage(); }
    int OutClear(DATA_LAYER_INFO*) override { return Note("OutClear"), 1; }
    int SetDve(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, RECT) override { return Answer("SetDve", 1); }
    int PlayDve(VYR_EVENT_EFFECT_W*, int) override { return Answer("PlayDve", 1); }
    int CheckDve(VYR_EVENT_EFFECT_W*, int) override { return Answer("CheckDve", 0); }
    int ClearDve(VYR_EVENT_EFFECT_W*, int, int b) override { return Note("ClearDve(" + std::to_string(b) + ")"), 1; }
    int Set2DEffect(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, CKWFrameBuffer*, RECT) override
    {
        return Answer("Set2DEffect", 1);
    }
    int Play2DEffect(VYR_EVENT_EFFECT_W*, int) override { return Answer("Play2DEffect", 1); }
    int Check2DEffect(VYR_EVENT_EFFECT_W*, int) override { return Answer("Check2DEffect", 0); }
    int Clear2DEffect(VYR_EVENT_EFFECT_W*, int, int b) override
    {
        return Note("Clear2DEffect(" + std::to_string(b) + ")"), 1;
    }

};

class KwVideoOut : public CStageTest<COutScript> {
protected:
    void SetUp() override
    {
        Attach(V::deviceFile);
        m_pOut->pTake = &m_video.OutPlayRecord().take;
        m_picture.ClearCol(0xFF112233);
    }
    // A cut caption played to its end (16) with the given out effect.
    DATA_INFO& OnAirEnded(int nOutType)
    {
        m_video.OAClear();
        m_video.OutClear();
        DATA_INFO& d = m_video.Load(u"A.TGA", 1, 8, m_picture);
        d.event.OutEffect.Type = nOutType;
        d.event.OutEffect.Speed = 8;
        EXPECT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
        EXPECT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_video.WaitIdle());
        EXPECT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_video.WaitIdle());
        EXPECT_EQ(m_video.OACheckStatus(), V::statusOAWait);
        m_pOut->Reset();
        return m_video.OAData();
    }
    V::OutStatus EndStatus()
    {
        EXPECT_TRUE(m_video.WaitIdle());
        return m_video.OutCheckStatus();
    }
    // The calls of the trace, in order, among the rest.
    static bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& want)
    {
        auto it = calls.begin();
        for (const auto& w : want) {
            it = std::find(it, calls.end(), w);
            if (it == calls.end()) return false;
            ++it;
        }
        return true;
    }

    CKWFrameBuffer m_picture{8, 4, 0};
};

} // namespace

TEST_F(KwVideoOut, SetAndPlayRefusals)
{
    // Nothing has played: the on-air status is not 16.
    EXPECT_EQ(m_video.OAOutSet(), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_video.OutPlay(), ERROR_KWVIDEO_BAT_OUT_STATUS);

    // An on-air play held in its first frame refuses every Out step.
    m_video.Load(u"A.TGA", 1, 8, m_picture);
    ASSERT_EQ(m_video.OASet(), SUCCESS_KWVIDEO);
    ASSERT_EQ(m_video.OAEffectSet(), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_video.WaitIdle());
    m_pOut->pTake = &m_video.Play().take;
    m_pOut->Hold({1});
    m_pOut->bGate = true;
    ASSERT_EQ(m_video.OAPlay(0), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_pOut->WaitHold(1));
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAPlay);
    EXPECT_EQ(m_video.OAOutSet(), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_video.OutPlay(), ERROR_KWVIDEO_BAT_OA_STATUS);
    EXPECT_EQ(m_video.OutClear(), ERROR_KWVIDEO_BAT_OA_STATUS);
    m_pOut->Release();
    ASSERT_TRUE(m_video.WaitIdle());
    EXPECT_EQ(m_video.OACheckStatus(), V::statusOAWait);
    EXPECT_TRUE(HasLine("1|OAOutSet() ERROR_KWVIDEO_BAT_OA_STATUS"));

    // Set up and started once; the second start finds status 2.
    m_pOut->bFree = false;
    m_pOut->Reset();
    m_pOut->Hold({1});
    m_pOut->Script("CheckSlide", {1});
    m_pOut->pTake = &m_video.OutPlayRecord().take;
    m_video.OAData().event.OutEffect.Type = 2;
    m_pOut->bGate = true;
    EXPECT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutSet);
    EXPECT_EQ(m_video.OutCheckPlay(), 1);
    EXPECT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
    ASSERT_TRUE(m_pOut->WaitHold(1));
    EXPECT_EQ(m_video.OutPlay(), ERROR_KWVIDEO_BAT_OUT_STATUS);
    EXPECT_EQ(m_video.OAOutSet(), ERROR_KWVIDEO_BAT_OUT_STATUS);
    EXPECT_EQ(m_video.OAEffectSet(), ERROR_KWVIDEO_BAT_OUT_STATUS);
    m_pOut->Release();
    EXPECT_EQ(EndStatus(), V::statusOutEnd);
    EXPECT_TRUE(HasLine("0|OAOutSet() End statusOutSet"));
    EXPECT_TRUE(HasLine("0|OutPlay() End statusOutPlay"));

    // A new on-air play run leaves nothing for the Out stage.
    OnAirEnded(0);
    EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutClear);
    EXPECT_EQ(m_video.OutCheckPlay(), 0);
}

// Each out-effect type's trace, with one take frame and two tail frames.
TEST_F(KwVideoOut, TypesPlayTheirTraces)
{
    const struct {
        const char* what;
        int type;
        std::map<std::string, std::deque<int>> scripts;
        int frames;
        std::vector<std::string> calls;
        std::vector<std::string> absent;
    } cases[] = {
        {"type 0 keeps the caption", 0, {}, 2, {}, {"InstantPut(0,none)", "SetSlide"}},
        {"a cut through the slide family", 1, {{"CheckSlide", {1}}}, 1 + 1 + 2,
         {"SetSlide", "PlaySlide", "CheckSlide", "ClearSlide(0)"}, {}},
        {"a slide", 3, {{"CheckSlide", {1, 1}}}, 1 + 2 + 2, {"SetSlide", "PlaySlide", "ClearSlide(0)"}, {}},
        {"a slide that cannot be set up", 4, {{"SetSlide", {0}}}, 1 + 2, {"SetSlide"}, {"PlaySlide"}},
        {"DVE", 7, {{"CheckDve", {1, 1}}}, 1 + 2 + 1 + 2, {"SetDve", "PlayDve", "CheckDve", "ClearDve(0)"}, {}},
        {"2D effect", 8, {{"Check2DEffect", {1}}}, 1 + 1 + 1 + 2,
         {"Set2DEffect", "Play2DEffect", "Check2DEffect", "Clear2DEffect(0)"}, {}},
        {"type 9 clears at once", 9, {}, 1 + 2, {"InstantPut(0,none)"}, {}},
        {"type 12 clears at once", 12, {}, 1 + 2, {"InstantPut(0,none)"}, {}},
        {"type 11 does nothing", 11, {}, 1 + 2, {}, {"InstantPut(0,none)"}},
    };
    m_video.SetTakeFrames(1);
    m_video.SetFile(0, 0, 0, 2, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OnAirEnded(c.type);
        for (const auto& [what, answers] : c.scripts) m_pOut->Script(what, answers);
        ASSERT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_pOut->Called("ReadOutputImage"));
        ASSERT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
        EXPECT_EQ(EndStatus(), V::statusOutEnd);
        EXPECT_EQ(m_pOut->Frames(), c.frames);
        const auto calls = m_pOut->Calls();
        EXPECT_TRUE(InOrder(calls, c.calls));
        for (const auto& a : c.absent) EXPECT_FALSE(m_pOut->Called(a)) << a;
    }
}

// A file is written up to its target after the tail; a failed frame ends
// the out play with 5 and its code kept.
TEST_F(KwVideoOut, FileTargetAndFailedFrame)
{
    m_video.SetFile(1, 500, 418, 2, 0);
    OnAirEnded(0);
    m_video.FileCounter() = 418;
    ASSERT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
    ASSERT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOutEnd);
    EXPECT_EQ(m_pOut->Frames(), 2 + 80);
    EXPECT_EQ(m_video.FileCounter(), 500);

    m_video.SetFile(1, 0, 0, 2, 0);
    OnAirEnded(2);
    m_pOut->nFailAt = 1;
    m_pOut->nFailCode = ERROR_KWVIDEO_FILE_TOTAL_OVER;
    m_pOut->Script("CheckSlide", {1, 1, 1});
    ASSERT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
    ASSERT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOutError);
    EXPECT_EQ(m_video.GetOutputLastError(), ERROR_KWVIDEO_FILE_TOTAL_OVER);
    EXPECT_EQ(m_pOut->Frames(), 1);
    m_pOut->nFailAt = 0;
}

// Sub-image steps stop at their take points: OATake answers them, its
// cancel and OutClear end the play cleared.
TEST_F(KwVideoOut, TakePointsAnsweredAndCancelled)
{
    for (const bool bOutClear : {false, true}) {
        SCOPED_TRACE(bOutClear ? "OutClear" : "OATake(takeCancel)");
        DATA_INFO& d = OnAirEnded(6);
        d.slideOut[0].ExternalCtrl = 1;   // two segments
        d.slideOutCount = 3;
        // The first segment reaches its take point at its second check.
        m_pOut->Script("CheckEffectImage", {1, 2, 0});
        // The frame after the take is held until the caller read its end.
        m_pOut->Hold({1});
        m_pOut->bGate = true;
        ASSERT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
        EXPECT_TRUE(m_pOut->Called("SetEffectImage(0)"));
        ASSERT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
        ASSERT_TRUE(m_video.WaitShared(m_video.OutPlayRecord().status, V::statusOutTake));
        EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutTake);
        EXPECT_EQ(m_video.OAOutSet(), ERROR_KWVIDEO_BAT_OUT_STATUS);
        EXPECT_EQ(m_video.OAImageClear(), ERROR_KWVIDEO_BAT_OUT_STATUS);
        EXPECT_EQ(m_video.OATake(V::takeOK), SUCCESS_KWVIDEO);
        EXPECT_EQ(LoadShared(m_video.OutPlayRecord().take), 0) << "returned once the handler consumed the take";
        EXPECT_TRUE(HasLine("0|OATake(takeOK) End statusOutPlay"));
        m_pOut->Let(1);

        // The second segment waits for a take before it starts.
        ASSERT_TRUE(m_video.WaitShared(m_video.OutPlayRecord().status, V::statusOutTake));
        EXPECT_TRUE(m_pOut->Called("SetEffectImage(1)"));
        if (bOutClear) {
            EXPECT_EQ(m_video.OutClear(), SUCCESS_KWVIDEO);
            EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutClear);
            EXPECT_EQ(m_video.OutCheckPlay(), 0) << "the Out data record is zeroed";
            EXPECT_TRUE(m_pOut->Called("OutClear"));
        } else {
            EXPECT_EQ(m_video.OATake(V::takeCancel), SUCCESS_KWVIDEO);
            EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutCancel);
            EXPECT_TRUE(HasLine("0|OATake(takeCancel) End statusOutCancel"));
        }
        EXPECT_TRUE(InOrder(m_pOut->Calls(), {"ClearEffectImage(0)", "SetEffectImage(1)", "ClearEffectImage(1)"}));
        m_pOut->bGate = false;
    }
}

// OutClear always reaches the interface; an Out status outside the table
// is logged and cleared; the end of an out play performs the put the
// on-air stage deferred.
TEST_F(KwVideoOut, ClearAndDeferredPut)
{
    EXPECT_EQ(m_video.OutClear(), SUCCESS_KWVIDEO);
    EXPECT_TRUE(m_pOut->Called("OutClear"));
    EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutClear);
    EXPECT_TRUE(HasLine("0|OutClear() End statusOutClear"));

    m_video.SetOutStatusNow(static_cast<V::OutStatus>(77));
    EXPECT_EQ(m_video.OutClear(), SUCCESS_KWVIDEO);
    EXPECT_EQ(m_video.OutCheckStatus(), V::statusOutClear);
    EXPECT_TRUE(HasLine("1|OutClear() ERROR_KWVIDEO_INTERNAL_ERROR"));

    OnAirEnded(2);
    ASSERT_EQ(m_video.OAOutSet(), SUCCESS_KWVIDEO);
    {
        std::lock_guard lock(m_video.Info().csPut);
        m_video.Info().nPendingPut = 2;
    }
    ASSERT_EQ(m_video.OutPlay(), SUCCESS_KWVIDEO);
    EXPECT_EQ(EndStatus(), V::statusOutEnd);
    EXPECT_EQ(m_video.Info().nPendingPut, 0);
    EXPECT_TRUE(m_pOut->Called("PutNextImage(other)"));
}

namespace {

// Numbered files of the pattern, counted from 0 without a gap.
int CountFiles(const std::string& strPattern)
{
    int n = 0;
    for (char sz[512]; std::snprintf(sz, sizeof(sz), strPattern.c_str(), n), std::filesystem::exists(sz);) ++n;
    return n;
}

// The centre pixel of numbered file n; 0 when it cannot be read.
DWORD Centre(const std::string& strPattern, int n)
{
    char sz[512];
    std::snprintf(sz, sizeof(sz), strPattern.c_str(), n);
    CKWFrameBuffer fb;
    if (CImgFile::LoadImg(CString(sz).GetString(), &fb, nullptr) < 0 || fb.GetWidth() != 1920) return 0;
    return fb.GetBufferDWord()[540 * 1920 + 960];
}

// One pass of the file road: set-up, play with its takes answered, out play.
void PlayPass(COnAirVideo& video, int bWrite)
{
    ASSERT_EQ(video.StartOutputFile(bWrite), SUCCESS_KWVIDEO);
    video.OAImageClear();
    ASSERT_EQ(video.OAEffectSet(), SUCCESS_KWVIDEO);
    ASSERT_TRUE(video.WaitIdle());
    ASSERT_EQ(video.OACheckStatus(), V::statusOAEffSet);
    ASSERT_EQ(video.OAPlay(1), SUCCESS_KWVIDEO);
    for (V::OAStatus n; (n = video.OACheckStatus()) != V::statusOAWait;) {
        if (n == V::statusOATake) video.OATake(V::takeOK);
        else if (n != V::statusOAPlay && n != V::statusOAAction) return;
        else video.WaitIdle();
    }
    ASSERT_EQ(video.OAOutSet(), SUCCESS_KWVIDEO);
    ASSERT_EQ(video.OutPlay(), SUCCESS_KWVIDEO);
    for (V::OutStatus n; (n = video.OutCheckStatus()) == V::statusOutPlay || n == V::statusOutTake;)
        if (n == V::statusOutTake) video.OATake(V::takeOK);
        else video.WaitIdle();
}

// The opaque pixels of numbered file n's middle row.
int Opaque(const std::string& strPattern, int n)
{
    char sz[512];
    std::snprintf(sz, sizeof(sz), strPattern.c_str(), n);
    CKWFrameBuffer fb;
    if (CImgFile::LoadImg(CString(sz).GetString(), &fb, nullptr) < 0 || fb.GetWidth() != 1920) return -1;
    const DWORD* p = fb.GetBufferDWord() + 540 * 1920;
    return int(std::count_if(p, p + 1920, [](DWORD d) { return d >> 24 == 0xFF; }));
}

} // namespace

// The file road on the software renderer: a counting pass writes nothing
// and measures; the writing pass writes exactly that many files, as does a
// key pass; a target too small ends the play with the file limit's code.
TEST(KwVideoFileRoad, CountThenWriteThenOverrun)
{
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    avitest::CTempFolder temp(true);
    CKWFrameBuffer picture(1920, 1080, 0);
    picture.ClearCol(0xFF204060);
    {
        COnAirVideo video;
        ASSERT_EQ(video.Connect(V::deviceFile, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr, nullptr,
                                nullptr, nullptr),
                  SUCCESS_KWVIDEO);
        const std::u16string strPath = kw::Utf8ToUtf16(temp / "f%04d.tga0");
        video.SetOutputFile(strPath.c_str(), 0, 0, 2, 3, 2, 0, 1920, 1080);
        DATA_INFO& d = video.Load(u"A001.TGA", 1, 1, picture);
        d.event.OutEffect.Type = 9;
        ASSERT_EQ(video.OASet(), SUCCESS_KWVIDEO);

        PlayPass(video, FALSE);
        const int64_t nCounted = video.GetOutputFileCounter();
        EXPECT_GT(nCounted, 2 + 3 + 2);
        EXPECT_EQ(CountFiles(temp / "f%04d.tga"), 0) << "the counting pass writes nothing";
        EXPECT_EQ(video.OutCheckStatus(), V::statusOutEnd);

        PlayPass(video, TRUE);
        EXPECT_EQ(video.OutCheckStatus(), V::statusOutEnd);
        EXPECT_EQ(video.GetOutputFileCounter(), nCounted);
        ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
        EXPECT_EQ(CountFiles(temp / "f%04d.tga"), nCounted);
        // Held on air after its cut, then cleared at once by its out effect.
        EXPECT_EQ(Centre(temp / "f%04d.tga", 2) & 0xFFFFFF, 0x204060u);
        EXPECT_EQ(Centre(temp / "f%04d.tga", int(nCounted) - 1) >> 24, 0u);

        // A key pass writes the same frames as grey pictures of the key.
        const std::u16string strKey = kw::Utf8ToUtf16(temp / "k%04d.tga0");
        video.SetOutputFile(strKey.c_str(), 1, 0, 2, 3, 2, 0, 1920, 1080);
        video.SetOutputFileCounter(nCounted);
        PlayPass(video, TRUE);
        ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
        EXPECT_EQ(CountFiles(temp / "k%04d.tga"), nCounted);
        EXPECT_EQ(Centre(temp / "k%04d.tga", 2) & 0xFFFFFF, 0xFFFFFFu) << "the caption's full key while it is held";

        // A target one frame short: the tail of the out play meets it.
        const std::u16string strShort = kw::Utf8ToUtf16(temp / "g%04d.tga0");
        video.SetOutputFile(strShort.c_str(), 0, 0, 2, 3, 2, 0, 1920, 1080);
        video.SetOutputFileCounter(nCounted - 1);
        PlayPass(video, TRUE);
        EXPECT_EQ(video.OutCheckStatus(), V::statusOutError);
        EXPECT_EQ(video.GetOutputLastError(), ERROR_KWVIDEO_FILE_TOTAL_OVER);
        ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
        EXPECT_EQ(CountFiles(temp / "g%04d.tga"), nCounted - 1);
        EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
    }
    KwSetSoftOutputRenderer(nullptr);
}

namespace {

// A stored still of format 2 with a fade in and a slide out, its picture
// filling the frame, loaded the way the numbered-image output program
// loads a caption.
class KwVideoStoredRoad : public CTempRootTest {
protected:
    static constexpr DWORD kCaption = 0xFFC02040;
    static constexpr int kFade = 6, kSlide = 6;

    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        CKwSoftRender::Register();
        std::filesystem::create_directories(kw::MapPath(CString(u"C:\\road\\")));
        CKWFrameBuffer fb(1920, 1080, 1);
        fb.ClearCol(kCaption);
        ASSERT_EQ(CKWTargaImage().SaveImage(u"C:\\road\\X001-HD.TGA", &fb, 0), 0);
        std::memset(&m_event, 0, sizeof(m_event));
        const std::u16string name = u"A001.TGA";
        std::copy(name.begin(), name.end(), m_event.FileName);
        m_event.Use = 1;
        m_event.SizeCode = 2;
        m_event.InEffect.Type = 8;   // 2D effect
        m_event.InEffect.Pattern = 70;   // fade
        m_event.InEffect.Speed = kFade;
        m_event.OutEffect.Type = 2;   // slide
        m_event.OutEffect.Pattern = 1;
        m_event.OutEffect.Speed = kSlide;
    }
    void TearDown() override
    {
        KwSetSoftOutputRenderer(nullptr);
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }

    // Connect, file settings, load and OASet as the program does them.
    void Prepare(COnAirVideo& video, const std::string& strPath, int64_t nOption)
    {
        ASSERT_EQ(video.Connect(V::deviceFile, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr, nullptr,
                                nullptr, nullptr),
                  SUCCESS_KWVIDEO);
        video.SetOutputFile(kw::Utf8ToUtf16(strPath).c_str(), nOption, 0, 2, 3, 2, 0, 1920, 1080);
        ASSERT_EQ(video.SetOutputFileTimeCode(0, 0, 0, 0), SUCCESS_KWVIDEO);
        video.SetNextLoadLoopCnt(1);
        video.NextCancel();
        video.NextClear();
        ASSERT_EQ(video.NextLoad(&m_event, u"C:\\road\\X001.dat"), SUCCESS_KWVIDEO);
        ASSERT_EQ(video.FinishLoad(), V::statusLoaded);
        ASSERT_EQ(video.NextCheckStatus(), V::statusLoaded);
        ASSERT_EQ(video.OASet(), SUCCESS_KWVIDEO);
    }
    // A counting pass, then the writing pass; the counted length.
    int64_t CountAndWrite(COnAirVideo& video)
    {
        PlayPass(video, FALSE);
        const int64_t n = video.GetOutputFileCounter();
        PlayPass(video, TRUE);
        EXPECT_EQ(video.OutCheckStatus(), V::statusOutEnd);
        EXPECT_EQ(video.GetOutputFileCounter(), n);
        return n;
    }
    std::string Run(const std::string& strProgram, const std::vector<std::string>& args)
    {
        const kwtest::CRunResult r = kwtest::RunProgram(strProgram, args, m_strRoot + "/run.txt");
        EXPECT_TRUE(r.bEnded);
        EXPECT_EQ(r.dwExit, 0u) << r.out;
        return r.out;
    }

    VYR_EVENT_INFO_W m_event;
};

} // namespace

// The whole sequence into numbered stills: the counting pass measures and
// writes nothing, the writing pass writes exactly that many frames (the
// caption fading in, held, sliding out), a key pass as many grey pictures
// of the key, and a target too small ends with the file limit's code.
TEST_F(KwVideoStoredRoad, FadeInSlideOutCountedWrittenAndKeyed)
{
    avitest::CTempFolder temp(true);
    COnAirVideo video;
    Prepare(video, temp / "f%04d.tga0", 0);
    PlayPass(video, FALSE);
    const int64_t n = video.GetOutputFileCounter();
    EXPECT_GE(n, 2 + 3 + 2);
    EXPECT_EQ(CountFiles(temp / "f%04d.tga"), 0) << "the counting pass writes nothing";
    PlayPass(video, TRUE);
    EXPECT_EQ(video.OutCheckStatus(), V::statusOutEnd);
    ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
    ASSERT_EQ(CountFiles(temp / "f%04d.tga"), n);

    // Lead-in frames empty, the key rising through the fade to full, the
    // caption held, then moved off whole (fully keyed as it goes) and the
    // tail empty.
    std::vector<DWORD> alpha;
    std::vector<int> opaque;
    for (int i = 0; i < n; ++i) {
        alpha.push_back(Centre(temp / "f%04d.tga", i) >> 24);
        opaque.push_back(Opaque(temp / "f%04d.tga", i));
    }
    EXPECT_EQ(alpha[0], 0u);
    const size_t nFull = size_t(std::find(opaque.begin(), opaque.end(), 1920) - opaque.begin());
    ASSERT_LT(nFull, opaque.size());
    const auto fade = std::vector<DWORD>(alpha.begin(), alpha.begin() + ptrdiff_t(nFull));
    EXPECT_GE(std::count_if(fade.begin(), fade.end(), [](DWORD a) { return a > 0 && a < 0xFF; }), 2) << "a fade";
    EXPECT_TRUE(std::is_sorted(fade.begin(), fade.end()));
    EXPECT_EQ(Centre(temp / "f%04d.tga", int(nFull)) & 0xFFFFFF, kCaption & 0xFFFFFF);
    size_t nOut = nFull;
    while (nOut < opaque.size() && opaque[nOut] == 1920) ++nOut;
    EXPECT_GE(nOut - nFull, 3u) << "held";
    std::vector<int> slide;
    for (size_t i = nOut; i < opaque.size() && opaque[i] > 0; ++i) slide.push_back(opaque[i]);
    EXPECT_GE(slide.size(), 2u) << "moved off in steps";
    EXPECT_TRUE(std::is_sorted(slide.rbegin(), slide.rend()));
    for (size_t i = nOut; i < alpha.size(); ++i) EXPECT_TRUE(alpha[i] == 0 || alpha[i] == 0xFF) << "not faded: " << i;
    EXPECT_EQ(opaque.back(), 0);
    EXPECT_EQ(opaque[opaque.size() - 2], 0) << "the tail";

    // The key pass, a third writing pass after the new settings: the same
    // frames, each the grey picture of its key.
    video.SetOutputFile(kw::Utf8ToUtf16(temp / "k%04d.tga0").c_str(), 1, 0, 2, 3, 2, 0, 1920, 1080);
    PlayPass(video, TRUE);
    EXPECT_EQ(video.OutCheckStatus(), V::statusOutEnd);
    ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
    ASSERT_EQ(CountFiles(temp / "k%04d.tga"), n);
    for (int i = 0; i < n; ++i) {
        const DWORD k = Centre(temp / "k%04d.tga", i);
        EXPECT_EQ(k & 0xFFFFFF, alpha[size_t(i)] * 0x010101u) << "frame " << i;
    }

    // A target one frame short: the writing pass stops at it.
    video.SetOutputFile(kw::Utf8ToUtf16(temp / "g%04d.tga0").c_str(), 0, 0, 2, 3, 2, 0, 1920, 1080);
    PlayPass(video, FALSE);
    video.SetOutputFileCounter(n - 1);
    PlayPass(video, TRUE);
    EXPECT_EQ(video.OutCheckStatus(), V::statusOutError);
    EXPECT_EQ(video.GetOutputLastError(), ERROR_KWVIDEO_FILE_TOTAL_OVER);
    ASSERT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
    EXPECT_EQ(CountFiles(temp / "g%04d.tga"), n - 1);
    EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
}

// The same caption into a run-length QuickTime movie, which FFmpeg reads
// back with as many frames as the counting pass counted, and into a JPEG
// 2000 MXF, whose first-field codestreams FFmpeg decodes, one a frame.
TEST_F(KwVideoStoredRoad, MovieFilesHoldTheCountedFrames)
{
    avitest::CTempFolder temp(true);
    const auto run = [&](const std::string& strPath, int64_t nOption) {
        COnAirVideo video;
        Prepare(video, strPath, nOption);
        const int64_t n = CountAndWrite(video);
        EXPECT_EQ(video.EndOutputFile(), SUCCESS_KWVIDEO);
        EXPECT_EQ(video.Disconnect(), SUCCESS_KWVIDEO);
        return n;
    };

    const int64_t nMov = run(temp / "road.mov", 0);
    const std::string probe = Run("/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                                       "v:0", "-show_streams", "-of", "flat", temp / "road.mov"});
    for (const std::string& s : {std::string("codec_name=\"qtrle\""), "nb_read_frames=\"" + std::to_string(nMov) + "\"",
                                std::string("width=1920"), std::string("height=1080")})
        EXPECT_NE(probe.find(s), std::string::npos) << s << "\n" << probe;

    const int64_t nMxf = run(temp / "road.toshibamxf", 0x200);   // 30i, top field first
    EXPECT_EQ(nMxf, nMov);
    const mxftest::Bytes file = avitest::ReadAll(temp / "road.mxf");
    mxftest::Bytes first;
    int nFirst = 0;
    for (const mxftest::CBerKlv& k : mxftest::WalkFile(file))
        if (mxftest::IsPicture(k) && k.key[15] == 1) {
            const mxftest::Bytes cs = mxftest::Slice(file, k.value, size_t(k.len));
            first.insert(first.end(), cs.begin(), cs.end());
            ++nFirst;
        }
    EXPECT_EQ(nFirst, nMxf);
    avitest::WriteAll(temp / "first.j2c", std::string(first.begin(), first.end()));
    Run("/usr/bin/ffmpeg", {"ffmpeg", "-v", "error", "-y", "-f", "j2k_pipe", "-i", temp / "first.j2c", "-f",
                            "rawvideo", "-pix_fmt", "gray", temp / "first.raw"});
    EXPECT_EQ(std::filesystem::file_size(temp / "first.raw"), uintmax_t(1920 * 540) * uintmax_t(nMxf));
}
