#include "system/output/KwOutputInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <map>
#include <thread>

#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputCaptionTimers.h"
#include "system/output/MovieHostUse.h"
#include "system/playout/KwVideoBase.h"
#include "system/playout/KwVideoLayerWnd.h"
#include "system/tests/CaptionTimersTestSupport.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

using outputtest::CChannelRender;
using outputtest::CLogLines;
using outputtest::CTestOutput;

// Counts the renderers the render library was asked to release.
struct CReleaseCount {
    // Static because the render library takes plain function pointers, which carry no object. The
    // list is therefore shared by all tests, and the constructor empties it.
    static inline std::vector<CLumora3DRender*> released;
    static CLumora3DRender* Create(const RenderCreateInfo*) { return nullptr; }
    static int Release(CLumora3DRender* p) { released.push_back(p); return 1; }
    CReleaseCount()
    {
        // Emptied before the functions are installed, so a test counts only its own releases.
        released.clear();
        KwSetLumora3DRenderLibrary(&Create, &Release);
    }
    ~CReleaseCount() { KwSetLumora3DRenderLibrary(nullptr, nullptr); }
};

// A layer object that reports its deletion.
class CCountedLayer : public CKwVideoLayerWnd {
public:
    // The counter is held by reference and must outlive the layer, which the output deletes in
    // Close or ReleaseObjects.
    explicit CCountedLayer(int& nDeleted) : m_nDeleted(nDeleted) {}
    ~CCountedLayer() override { ++m_nDeleted; }
    CKwOutputInterface* Output() const { return m_pOutput; }

private:
    int& m_nDeleted;
};

// The output refers to these two values instead of copying them, so a test may change them at any
// time, and they must be declared before the output to outlive it.
struct CLevels {
    int nLevel = 0, nFlush = 0;
};

TEST(KwOutputInterface, ConstructionDefaults)
{
    CLevels l;
    CTestOutput out(l.nLevel, l.nFlush);
    EXPECT_EQ(out.GetAntiAliasing(), 4);
    EXPECT_EQ(out.IsPlaying(), 1);
    EXPECT_EQ(out.Is3DMotionPlaying(), 1);
    EXPECT_EQ(out.GetTakeWaitStatus(), 7);
    EXPECT_EQ(out.Has3DRender(), 0);
    EXPECT_EQ(out.GetOutputWidth(), 0);
    // IsBuffer answers true for a picture that has no memory yet: it holds here before any open,
    // and after a Close it is true for the freed output image but false for the next image, which
    // is kept.
    EXPECT_TRUE(out.GetNextImage()->IsBuffer());
}

TEST(KwOutputInterface, FormatWordGivesSizeAndAntiAliasing)
{
    // The low hex digit picks the size and the next one the anti-aliasing. 0x56 gives 720x486 from
    // the 6 and 6 from the 5. Low digits 0, 9 and F give no size, and a second digit of 0, 9 or F
    // falls back to 4.
    const struct { uint32_t dwFormat; int w, h, aa; } cases[] = {
        {0x00, 0, 0, 4},       {0x09, 0, 0, 4},       {0x0F, 0, 0, 4},       {0x01, 1920, 1080, 4},
        {0x12, 1920, 1080, 0}, {0x23, 1280, 720, 2},  {0x34, 1280, 720, 3},  {0x45, 720, 486, 4},
        {0x56, 720, 486, 6},   {0x67, 3840, 2160, 8}, {0x78, 7680, 4320, 9}, {0x81, 1920, 1080, 16},
        {0x91, 1920, 1080, 4}, {0xF1, 1920, 1080, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwFormat);
        CLevels l;
        CTestOutput out(l.nLevel, l.nFlush);
        out.OpenWith(c.dwFormat, 0, nullptr, nullptr);
        EXPECT_EQ(out.GetOutputWidth(), c.w);
        EXPECT_EQ(out.GetOutputHeight(), c.h);
        EXPECT_EQ(out.GetAntiAliasing(), c.aa);
        for (CKWFrameBuffer* p : {out.GetOutputImage(), out.GetNextImage()}) {
            EXPECT_EQ(int(p->GetWidth()), c.w);
            EXPECT_EQ(int(p->GetHeight()), c.h);
            // A picture of size 0 has no first pixel to read.
            if (c.w) {
                EXPECT_EQ(p->GetBufferDWord()[0], 0u);
            }
        }
    }
}

TEST(KwOutputInterface, MultiOptionGivesChannel)
{
    const struct { uint32_t dwMulti; int multi, line, layer, lines, layers, channel; } cases[] = {
        {0x00000, 0, 0, 0, 1, 1, 0},
        {0x40210, 0, 0, 0, 1, 1, 0},   // mode 0 whatever the other bits hold
        {0x40211, 1, 1, 2, 0, 4, 6},
        {0x22111, 1, 1, 1, 2, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwMulti);
        CLevels l;
        CChannelRender render;
        CTestOutput out(l.nLevel, l.nFlush);
        out.OpenWith(1, c.dwMulti, &render, nullptr);
        EXPECT_EQ(out.IsMultiChannel(), c.multi);
        EXPECT_EQ(out.GetLineIndex(), c.line);
        EXPECT_EQ(out.GetLayerIndex(), c.layer);
        EXPECT_EQ(out.GetLines(), c.lines);
        EXPECT_EQ(out.GetLayersPerLine(), c.layers);
        EXPECT_EQ(out.GetRenderChannel(), c.channel);
        EXPECT_EQ(out.IsSubChannel(), 0);
        // The scene object is the one of the interface's channel (a renderer
        // of four channels keeps its current one for channel 6).
        if (c.channel < 4) {
            EXPECT_EQ(out.Get3DCommon(), &render.scenes[c.channel]);
        }
        out.ReleaseObjects();
    }
}

TEST(KwOutputInterface, NestedLocksSelectTheChannelOnce)
{
    CLevels l;
    CChannelRender render;
    CTestOutput a(l.nLevel, l.nFlush), b(l.nLevel, l.nFlush);
    a.OpenWith(1, 0x11011, &render, nullptr);   // channel 1
    b.OpenWith(1, 0x11021, &render, nullptr);   // channel 2
    // The opens call the renderer as well, so the comparison starts after their entries.
    const size_t nBefore = render.Calls().size();

    // Each interface counts its own locks and chooses its channel only when its count leaves 0, so
    // the second lock here makes no call. Both interfaces lock on this one thread, which works
    // only because the render lock lets its holder in again.
    a.Lock3DRender();
    a.Lock3DRender();
    b.Lock3DRender();
    b.Unlock3DRender();
    a.Play3DMotion(-1);   // b's channel stays current after its unlock
    a.Unlock3DRender();
    a.Unlock3DRender();
    a.Unlock3DRender();   // one too many: the count stays at 0
    // BeginRenderAccess chooses the channel just as a first lock does, which accounts for one of
    // the two last entries.
    a.BeginRenderAccess();
    a.EndRenderAccess();
    a.Lock3DRender();     // the count is 0 again, so the channel is chosen again
    a.Unlock3DRender();

    const auto calls = render.Calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + long(nBefore), calls.end()),
              (std::vector<std::string>{
                  "ChangeCurrentTargetChannel(1)@1",
                  "ChangeCurrentTargetChannel(2)@2",
                  "Play3DMotion(-1)@2",
                  "ChangeCurrentTargetChannel(1)@1",
                  "ChangeCurrentTargetChannel(1)@1",
              }));
    a.ReleaseObjects();
    b.ReleaseObjects();
}

// Two interfaces of one renderer driven from two threads: the renderer
// checks at every call that the current channel is the caller's, which
// holds only while the render lock excludes the other thread.
TEST(KwOutputInterface, RenderLockKeepsEachThreadOnItsChannel)
{
    CLevels l;
    CChannelRender render;
    CTestOutput a(l.nLevel, l.nFlush), b(l.nLevel, l.nFlush);
    a.OpenWith(1, 0x11011, &render, nullptr);
    b.OpenWith(1, 0x11021, &render, nullptr);
    // Three arrivals open the latch: the two drivers and this thread. The drivers need it because
    // their ids, the keys of the owner table, exist only once the threads have been created.
    std::latch start(3);
    const auto drive = [&](CTestOutput* pOut) {
        start.arrive_and_wait();
        for (int i = 0; i < 2000; ++i) {
            pOut->Lock3DRender();
            pOut->Take3DMotion(i);
            pOut->IsMotionSet(-1);
            pOut->Unlock3DRender();
        }
    };
    std::thread t1(drive, &a), t2(drive, &b);
    // The owners are registered before either thread calls.
    render.owners[t1.get_id()] = 1;
    render.owners[t2.get_id()] = 2;
    // Checking starts after the opens, which this thread made without being an owner, and before
    // the latch lets the drivers go, so neither the table nor the flag is written while they read.
    render.bCheckOwner = true;
    start.arrive_and_wait();
    t1.join();
    t2.join();
    EXPECT_EQ(render.OwnerFaults(), 0);
    a.ReleaseObjects();
    b.ReleaseObjects();
}

// Two layers of a board line on one renderer, each playing a 3D layer
// whose timer counts on its step thread, while another thread keeps the
// second layer's channel current: every page switch of a timer lands on
// the channel of the output whose scene holds it, though the renderer's
// own page switch acts on its current channel.
TEST(KwOutputInterface, ATimersPageSwitchActsOnItsOwnOutputsChannel)
{
    const std::string strFolder = kwtest::MakeTestFolder("kwpageswitch.");
    ASSERT_FALSE(strFolder.empty());
    const std::u16string strScene = captiontimerstest::WriteTimerSceneIn(strFolder);
    CLevels l;
    CChannelRender render;
    CTestOutput a(l.nLevel, l.nFlush), b(l.nLevel, l.nFlush);
    a.OpenWith(1, 0x11011, &render, nullptr);   // channel 1
    b.OpenWith(1, 0x11021, &render, nullptr);   // channel 2
    CLumora3DRecorder scenes[2];
    CKwOutputCaptionTimers timers[2];
    for (int i = 0; i < 2; ++i) {
        scenes[i].MakeNewScene();
        // The plane must be in the scene before LoadLayer, which binds the timer to it by this
        // name.
        scenes[i].AddObject(0, u"Object_Plain_2DEffect", u"#Timer[1]#");
        // Layer 1 switches control 17, layer 2 control 33.
        ASSERT_TRUE(timers[i].LoadLayer(uint32_t(i + 1), 0, strScene.c_str(), &scenes[i], 1920, 1080));
    }
    // Counts the page switches of one control by the channel they landed on:
    // "SetCtrlTextureFrame(17,5)@1" adds one under "@1". The comma in the prefix keeps control 17
    // from matching 170.
    const auto switches = [&render](const std::string& strKey) {
        std::map<std::string, int> onChannel;
        for (const std::string& c : render.Calls())
            if (c.rfind("SetCtrlTextureFrame(" + strKey + ",", 0) == 0) ++onChannel[c.substr(c.find('@'))];
        return onChannel;
    };
    std::atomic<bool> bDone {false};
    // Without this thread the current channel would seldom be the wrong one. Here a switch for
    // layer 1 that did not choose its channel under the lock would soon be recorded with "@2".
    std::thread other([&] {
        for (int i = 0; !bDone.load(); ++i) {
            b.Lock3DRender();
            b.Take3DMotion(i);
            b.Unlock3DRender();
        }
    });
    // A rate of 0 runs the timers by the clock on their own step threads, while another rate would
    // need calls of Frame(). Both timers are number 1, but the control is 16 * layer + 1, so the
    // shared call list tells them apart.
    timers[0].StartLayer(1, 0, a.TimerPageSwitch());
    timers[1].StartLayer(2, 0, b.TimerPageSwitch());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait ends after ten seconds at the latest, and the counts checked below then fail. No
    // check may return from the test inside this stretch, since the thread must still be joined.
    while (std::chrono::steady_clock::now() < until && (switches("17")["@1"] < 30 || switches("33")["@2"] < 30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bDone = true;
    other.join();
    // Stopping ends the step threads before it returns. They call through a and b, so this has to
    // come before the counts are final and before the outputs forget their renderer.
    timers[0].StopLayers();
    timers[1].StopLayers();
    const std::map<std::string, int> first = switches("17"), second = switches("33");
    // One key means that no switch went astray; the counts below prove that the key is the right
    // channel.
    EXPECT_EQ(first.size(), 1u) << "layer 1's pages on more than its channel";
    EXPECT_EQ(second.size(), 1u);
    EXPECT_GE(first.count("@1") ? first.at("@1") : 0, 30);
    EXPECT_GE(second.count("@2") ? second.at("@2") : 0, 30);
    a.ReleaseObjects();
    b.ReleaseObjects();
    std::filesystem::remove_all(strFolder);
}

TEST(KwOutputInterface, CloseOfAnUnopenedInterfaceDoesNothing)
{
    CLogLines lines;
    CReleaseCount library;
    CLevels l;
    // At level 3 a line would not be filtered out, so an empty log means nothing was written.
    l.nLevel = 3;
    // The use count belongs to the whole process, so it is compared with its value at the start
    // and not with 0.
    const uint32_t nUses = GetMovieHostUseCount();
    {
        // The inner block makes the destructor run before the checks, so it is covered along with
        // both closes.
        CTestOutput out(l.nLevel, l.nFlush);
        out.Close();
        out.Close();
    }
    EXPECT_TRUE(lines.Lines().empty());
    EXPECT_TRUE(CReleaseCount::released.empty());
    EXPECT_EQ(GetMovieHostUseCount(), nUses);
}

TEST(KwOutputInterface, CloseReleasesWhatTheOpenTook)
{
    CLogLines lines;
    CReleaseCount library;
    CLevels l;
    l.nLevel = 3;
    CChannelRender render;
    render.recorder.entries = {{1, 2, u"Load", u"C:\\a.lm3d", u"broken"}};
    render.scenes[0].calls.clear();
    int nDeleted = 0;
    const uint32_t nUses = GetMovieHostUseCount();
    // The scene object keeps an error list of its own.
    class CSceneWithErrors : public CLumora3DRecorder {
    public:
        // Public, so that the test can fill the list and later see that it was emptied.
        outputtest::CTestRecorder errors;
        CErrorMessenger* GetErrorRecorder() override { return &errors; }
    } scene;
    scene.errors.entries = {{3, 4, u"Attach", u"", u"no layer"}, {5, 6, u"Load", u"b", u"old"}};
    CTestOutput out(l.nLevel, l.nFlush);
    auto* pLayer = new CCountedLayer(nDeleted);
    out.OpenWith(0x03, 0, &render, pLayer, true);
    // Takes the place of the renderer's own scene object, so the CommonError lines come from this
    // one.
    out.UseScene(&scene);
    EXPECT_EQ(pLayer->Output(), &out);
    EXPECT_EQ(GetMovieHostUseCount(), nUses + 1);
    lines.Clear();

    out.Close();
    // The renderer's errors are written first and the scene's next, both before the release line,
    // while the objects holding them still exist. An empty path leaves "path=" with nothing after
    // it.
    EXPECT_EQ(lines.Of("CKwOIf"), (std::vector<std::string>{
                                       "1|RenderError type=1 no=2 func=Load path=C:\\a.lm3d msg=broken)",
                                       "1|CommonError type=3 no=4 func=Attach path= msg=no layer)",
                                       "1|CommonError type=5 no=6 func=Load path=b msg=old)",
                                       "0|  ReleaseLumora3DRender(m_p3DRender)",
                                   }));
    EXPECT_TRUE(render.recorder.entries.empty());
    EXPECT_TRUE(scene.errors.entries.empty());
    // The renderer's error list is read and emptied under a single lock of its recorder.
    EXPECT_EQ(render.recorder.nLocks, 1);
    EXPECT_EQ(render.recorder.nUnlocks, 1);
    // The installed release function only notes the pointer, so a renderer on the stack can be
    // handed to it.
    EXPECT_EQ(CReleaseCount::released, (std::vector<CLumora3DRender*>{&render}));
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(out.Has3DRender(), 0);
    EXPECT_EQ(out.Get3DCommon(), nullptr);
    EXPECT_EQ(GetMovieHostUseCount(), nUses);
    EXPECT_TRUE(out.GetOutputImage()->IsBuffer());
    EXPECT_FALSE(out.GetNextImage()->IsBuffer());   // kept until destroyed or opened again

    // A second Close finds nothing left: no log line, no second release and no second deletion of
    // the layer.
    lines.Clear();
    out.Close();
    EXPECT_TRUE(lines.Lines().empty());
    EXPECT_EQ(CReleaseCount::released.size(), 1u);
    EXPECT_EQ(nDeleted, 1);
}

TEST(KwOutputInterface, ReleaseObjectsForgetsWithoutReleasing)
{
    CLogLines lines;
    CReleaseCount library;
    CLevels l;
    l.nLevel = 3;
    CChannelRender render;
    int nDeleted = 0;
    CTestOutput out(l.nLevel, l.nFlush);
    // The output owns the layer from here on. ReleaseObjects deletes it like Close does, but drops
    // the renderer without a call to the library and without a log line, which suits a renderer
    // that belongs to someone else.
    out.OpenWith(0x01, 0, &render, new CCountedLayer(nDeleted));
    lines.Clear();
    EXPECT_EQ(out.ReleaseObjects(), 0);
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(out.Has3DRender(), 0);
    EXPECT_TRUE(CReleaseCount::released.empty());
    EXPECT_TRUE(lines.Lines().empty());
}

TEST(KwOutputInterface, GlErrorCheck)
{
    const struct { const char* what; std::vector<unsigned> codes; int result; std::vector<std::string> lines; } cases[] = {
        {"only logged", {0x500, 0x501}, 1, {"1| OepnGL Error! Code=500", "1| OepnGL Error! Code=501"}},
        {"severe", {0x503}, 0, {"1| OepnGL Error! Code=503", "1| CKwOutputInterface::CheckGlErrorLog() Error!"}},
        {"nothing counted", {}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLogLines lines;
        CLevels l;
        l.nLevel = 2;
        CTestOutput out(l.nLevel, l.nFlush);
        std::vector<uint32_t> collected;
        // BeginGlErrorCheck clears such leftovers out into the collecting array, so 0x777 appears
        // there but not among the lines of this check.
        Ren_OpenGL_AddGlError(0x777);   // left from before the check
        CKwOutputInterface::SetGlErrorLogArray(&collected);
        out.BeginGlErrorCheck();
        // The array is taken away while the check still holds the lock, so the codes added next
        // stay out of it and 0x777 remains its last entry.
        CKwOutputInterface::SetGlErrorLogArray(nullptr);   // the lock is recursive for its holder
        for (unsigned n : c.codes) Ren_OpenGL_AddGlError(n);
        // This also leaves the lock that BeginGlErrorCheck took, so the two calls belong together
        // on one thread. Codes are printed in hex; 0x503 makes the result 0, while 0x500 and 0x501
        // are only logged.
        EXPECT_EQ(out.CheckGlErrorLog(), c.result);
        EXPECT_EQ(lines.Of("CKwOIf"), c.lines);
        ASSERT_FALSE(collected.empty());
        EXPECT_EQ(collected.back(), 0x777u);
        // The GL-error lock was left: another thread can take it.
        std::thread([&] { CKwOutputInterface::SetGlErrorLogArray(nullptr); }).join();
    }
}

TEST(KwOutputInterface, PutOutputImageIsInstantPut)
{
    CLevels l;
    CTestOutput out(l.nLevel, l.nFlush);
    CKWFrameBuffer fb(4, 4, 1);
    // The test output notes the line and the picture of its last instant put, and the pointer must
    // be the very one passed in.
    EXPECT_EQ(out.PutOutputImage(2, &fb), 1);
    EXPECT_EQ(out.nLastPutLine, 2);
    EXPECT_EQ(out.pLastPut, &fb);
}

TEST(KwVideoLayer, PrepareClearAndPlay)
{
    // Stored scene 21 holds a scene, 22 none.
    class CStoredScene : public CLumora3DRecorder {
    public:
        CVyr3DScene* GetStoredScene(int n) override
        {
            calls.push_back("GetStoredScene(" + std::to_string(n) + ")");
            // Its own address serves as a scene that is not null.
            return n == 21 ? reinterpret_cast<CVyr3DScene*>(this) : nullptr;
        }
    };
    CLevels l;
    CChannelRender render;
    CTestOutput out(l.nLevel, l.nFlush);
    auto* pLayer = new CKwVideoLayerWnd;
    out.OpenWith(0x03, 0, &render, pLayer);
    CStoredScene scene;
    out.UseScene(&scene);

    // The layer's planes take the output's size, 1280x720 for format word 0x03.
    EXPECT_EQ(pLayer->PrepareLayers(), 1);
    EXPECT_EQ(pLayer->GetPlaneImage(0)->GetWidth(), 1280u);
    EXPECT_EQ(pLayer->GetPlaneImage(1)->GetHeight(), 720u);

    pLayer->SetLayerInfo(1, {});   // grows the table to two layers
    ASSERT_EQ(pLayer->GetLayerInfoCount(), 2);
    EXPECT_EQ(pLayer->ClearLayers(), 1);
    // Layer n uses stored scene 21 + n. Scene 21 is swapped in, emptied and swapped back, so the
    // scene on air is current again; scene 22 holds nothing and is only asked for.
    EXPECT_EQ(scene.calls, (std::vector<std::string>{"GetStoredScene(21)", "SwapCurrentScene(21)", "Remove3DScene()",
                                                     "SwapCurrentScene(21)", "GetStoredScene(22)"}));

    CLogLines lines;
    l.nFlush = 1;
    // Dropped, because the level is still 0. The next one is written once the level is 3, and it
    // carries the flush value set after the open.
    pLayer->AddLogNumber(0, u"Layer(", 4, u") Hidden");
    l.nLevel = 3;
    pLayer->AddLogNumber(0, u"Layer(", 4, u") Start");
    ASSERT_EQ(lines.Of("CKwVideo"), std::vector<std::string>{"0|Layer(4) Start"});
    EXPECT_EQ(lines.Lines()[0].flush, 1);

    // A step without layers plays nothing and leaves the output picture on
    // the output.
    int32_t nStatus = 0, nTake = 0;
    VYR_LAYER_INFO list{};
    list.LayerStepSize = 1;
    pLayer->SetLayerList(&list);
    EXPECT_EQ(pLayer->Play(&nStatus, &nTake, 0, 0, 0), 0);
    EXPECT_EQ(out.nLastPutLine, 0);
    EXPECT_EQ(out.pLastPut, out.GetOutputImage());
    // The scene was declared after the output and is destroyed before it, so the output has to let
    // go of it here. This deletes the layer too.
    out.ReleaseObjects();
}

} // namespace
