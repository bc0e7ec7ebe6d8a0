// The timers of a layer caption's 3D layers on an output: each layer's
// timer file is read beside its scene and bound there, a layer's timers
// count from its start apart from the others', and every way a layer
// leaves the air stops its timers before it returns.

#include "system/output/KwOutputCaptionTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editor/tests/MemoryRootTest.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/tests/CaptionTimersTestSupport.h"

namespace {

// A scene object that keeps the frame pointers of each timer texture, as
// the library does: it copies the table and reads the frames later.
struct CFramesScene : CLumora3DRecorder {
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        if (h && p && h->nDataKind == 5) {
            const auto* ppFrames = static_cast<unsigned char* const*>(p);
            frames.emplace_back(ppFrames, ppFrames + h->nCount);
        }
        return CLumora3DRecorder::SetTexture(nId, h, p, m);
    }
    std::vector<std::vector<unsigned char*>> frames;
};

// Layers' scenes "LayNN.lm3d" in the test's folder, and the scene each
// was loaded into, with the timer planes.
class CaptionTimers : public CMemoryRootTest {
public:
    CaptionTimers() { m_scene.MakeNewScene(); }
    std::u16string Scene(int nLayer) const
    {
        const std::string s = Root() + "/Lay0" + std::to_string(nLayer) + ".lm3d";
        return kw::Utf8ToUtf16(s);
    }
    void SaveTimer(int nLayer, int nNumber, bool bMilliseconds)
    {
        captiontimerstest::SaveTimerBeside(Scene(nLayer), nNumber, bMilliseconds);
    }
    int AddPlane(int nNumber)
    {
        const std::u16string strName = u"#Timer[" + kw::Utf8ToUtf16(std::to_string(nNumber)) + u"]#";
        return m_scene.AddObject(0, u"Object_Plain_2DEffect", strName.c_str());
    }
    bool Load(CKwOutputCaptionTimers& t, int nLayer, int nSlot = 0)
    {
        return t.LoadLayer(uint32_t(nLayer), nSlot, Scene(nLayer).c_str(), &m_scene, 1920, 1080);
    }

    CFramesScene m_scene;
};

// What the step thread shows, and whether it was still showing, or
// showed again, once the stop had returned. Each show holds the step
// thread for a while, until the test says the stop has returned or 200 ms
// have passed: a stop that does not join returns while the thread is
// held in its show.
class CHeldShows {
public:
    CKwOutputCaptionTimers::FrameShow Show()
    {
        return [this](uint32_t, int) {
            std::unique_lock lock(m_cs);
            ++m_nShown;
            if (m_bStopped) ++m_nLate;
            m_cv.notify_all();
            // The show the start makes at once is the test's own.
            if (std::this_thread::get_id() == m_test) return;
            m_bInside = true;
            m_cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_bStopped; });
            m_bInside = false;
        };
    }
    // Bounded: true once the thread has shown more than n frames.
    bool WaitShown(int n)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_nShown > n; });
    }
    void Stopped()
    {
        {
            std::lock_guard lock(m_cs);
            m_bStopped = true;
            if (m_bInside) ++m_nLate;
        }
        m_cv.notify_all();
    }
    int Late()
    {
        std::lock_guard lock(m_cs);
        return m_nLate;
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nShown = 0;
    int m_nLate = 0;
    bool m_bStopped = false;
    bool m_bInside = false;
    const std::thread::id m_test = std::this_thread::get_id();
};

} // namespace

// A layer on air on the clock, its step thread held inside a show, is
// taken off by each way a layer leaves the air: once that returns, the
// thread has ended and nothing is drawn or shown any more.
TEST_F(CaptionTimers, EveryWayALayerLeavesTheAirStopsItsTimersBeforeItReturns)
{
    const struct {
        const char* what;
        std::function<void(CaptionTimers&, std::optional<CKwOutputCaptionTimers>&)> fnOff;
    } cases[] = {
        {"the layer's clear", [](CaptionTimers&, std::optional<CKwOutputCaptionTimers>& t) { t->StopLayer(2); }},
        {"every layer's clear", [](CaptionTimers&, std::optional<CKwOutputCaptionTimers>& t) { t->StopLayers(); }},
        {"the layer's scene loaded again",
         [](CaptionTimers& f, std::optional<CKwOutputCaptionTimers>& t) { f.Load(*t, 2); }},
        {"the next caption's layers",
         [](CaptionTimers&, std::optional<CKwOutputCaptionTimers>& t) { t->NewLayerCaption(); }},
        {"the output gone", [](CaptionTimers&, std::optional<CKwOutputCaptionTimers>& t) { t.reset(); }},
    };
    SaveTimer(2, 1, true);
    AddPlane(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CKwOutputCaptionTimers> timers;
        timers.emplace();
        ASSERT_TRUE(Load(*timers, 2));
        CHeldShows shows;
        timers->StartLayer(2, 0, shows.Show());
        ASSERT_TRUE(timers->IsLayerOnAir(2));
        // The first show comes from the start itself, the next from the
        // step thread, which is held in it now.
        ASSERT_TRUE(shows.WaitShown(1));
        c.fnOff(*this, timers);
        shows.Stopped();
        EXPECT_EQ(shows.Late(), 0) << "a timer drew after its layer left the air";
        if (timers) {
            EXPECT_FALSE(timers->IsLayerOnAir(2));
        }
    }
}

// A file output counts each layer's frames from the layer's own start,
// each layer's timers on control numbers of their own, though both layers
// number their timer 1; a layer without a timer file binds nothing and
// plays nothing, and the caption's own timers are not touched.
TEST_F(CaptionTimers, EachLayerCountsItsOwnFramesFromItsStart)
{
    SaveTimer(1, 1, false);
    SaveTimer(2, 1, false);
    AddPlane(1);
    CKwOutputCaptionTimers timers;
    ASSERT_TRUE(Load(timers, 1));
    ASSERT_TRUE(Load(timers, 2));
    EXPECT_FALSE(Load(timers, 3)) << "no timer file beside the scene";
    EXPECT_FALSE(timers.IsLoaded());
    std::vector<uint32_t> controls;
    for (const auto& t : m_scene.textures) {
        uint32_t nControl = 0;
        std::memcpy(&nControl, t.header.reserved2 + 4, sizeof nControl);
        controls.push_back(nControl);
    }
    EXPECT_EQ(controls, (std::vector<uint32_t> {17, 33}));

    std::vector<std::string> shown;
    const auto show = [&](const char* pszLayer) {
        return [&shown, pszLayer](uint32_t nControl, int nFrame) {
            shown.push_back(pszLayer + std::to_string(nControl) + ":" + std::to_string(nFrame));
        };
    };
    timers.StartLayer(1, 30, show("a"));
    timers.StartLayer(3, 30, show("c"));
    for (int i = 0; i < 15; ++i) timers.Frame();
    timers.StartLayer(2, 30, show("b"));
    // The second layer's seconds turn 15 frames after the first's.
    for (int i = 0; i < 30; ++i) timers.Frame();
    timers.StopLayer(1);
    for (int i = 0; i < 30; ++i) timers.Frame();
    EXPECT_EQ(shown, (std::vector<std::string> {"a17:1", "b33:1", "a17:2", "b33:2", "b33:3"}));
    EXPECT_FALSE(timers.IsLayerOnAir(1));
    EXPECT_TRUE(timers.IsLayerOnAir(2));
}

// The renderer reads a timer's frames wherever its scene is: a scene that
// went to a plane for the caption before the one now coming, and a stored
// scene never played nor loaded again, however many captions back, keep
// theirs. (A set freed too early is a read after free, which the
// sanitizers' build reports.)
TEST_F(CaptionTimers, FramesLastAsLongAsASceneCanShowThem)
{
    const struct {
        const char* what;
        int nSlot, nCaptions;
    } cases[] = {
        {"on a plane, the caption before", 0, 1},
        {"stored, three captions before", 21, 3},
    };
    SaveTimer(1, 1, false);
    AddPlane(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwOutputCaptionTimers timers;
        m_scene.frames.clear();
        ASSERT_TRUE(Load(timers, 1, c.nSlot));
        ASSERT_EQ(m_scene.frames.size(), 1u);
        timers.StartLayer(1, 30, [](uint32_t, int) {});
        for (int i = 0; i < c.nCaptions; ++i) {
            timers.NewLayerCaption();
            // Another layer's scene in another stored scene.
            EXPECT_FALSE(timers.LoadLayer(2, 22, Scene(2).c_str(), &m_scene, 1920, 1080));
        }
        unsigned nSum = 0;
        for (unsigned char* p : m_scene.frames[0]) nSum += p[0];
        EXPECT_NE(nSum, 1000u);   // read, whatever it holds
    }
}
