/*
 * Plays captions on a fake renderer and checks what COutputCapto returns, the states it goes
 * through and the calls it makes. A rig holds one output with two captions, so that one can enter
 * over the other; a still from the store is loaded, started with Play and moved on with Take and
 * Step until it rests, leaves or is cleared. The fakes answer questions such as whether a motion
 * has ended from values the tests set, and write the calls they receive to a shared journal. Later
 * fixtures add the next-monitor picture and a board layer whose queued frames a still cut resets.
 */
#include "system/output/OutputCapto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/output/VacLineCtrl.h"
#include "system/pictures/NextImageParam.h"
#include "system/tests/BoardLayerFixture.h"
#include "system/tests/CaptionSceneSupport.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/StoreTreeSupport.h"

using namespace ovrin::plumo;
using PlayStatus = COutputCapto::PlayStatus;
using RenderStatus = COutputCapto::RenderStatus;

namespace {

// An output of 32 pixels keeps loads and captures quick; these tests care about calls and states,
// not picture detail.
constexpr int kWidth = 8, kHeight = 4;

using CRefusingScene = render2test::CRemovingSceneCtrl;

// One output: a renderer, its render control and the caption objects that
// take turns on it, each with a scene control of its own.
struct COutputRig {
    // Ties one caption object to its own fake scene and to the rig's shared renderer. The caption
    // holds plain pointers to all of them, so the rig has to outlive it.
    struct CCaption {
        // The place number turns into the journal name, scene10 or scene11. The caption object
        // already exists when the body runs, made by its member initializer, and is wired up here
        // as its owner would do it.
        CCaption(COutputRig& rig, int nPlace) : fake(rig.render, nPlace), ctrl(&fake)
        {
            capto->m_nOutputWidth = kWidth;
            capto->m_nOutputHeight = kHeight;
            capto->m_pMain = &rig.main;
            capto->m_pRenderCtrl = &rig.renderCtrl;
            capto->m_pSceneCtrl = &ctrl;
            capto->m_pCommon = ctrl.GetCommonClass();
            capto->SetLog(0, false);
        }
        // Members are destroyed last to first, which would free the caption and its pictures
        // before the fake scene that borrows them. Removing the scene by hand turns that order
        // round.
        ~CCaption()
        {
            // The scene goes before the pictures it borrows.
            fake.recorder.Remove3DScene();
            capto.reset();
        }
        std::string Name() const { return "scene" + std::to_string(fake.Place()); }
        CRefusingScene fake;
        CPlumo3D_SceneCtrl ctrl;
        std::unique_ptr<COutputCapto> capto = std::make_unique<COutputCapto>();
    };

    // The order of these members matters: the captions at the end are given the renderer, its main
    // object and the render control while they are built, and are destroyed before them.
    render2test::CFakeRender2 render;
    CPlumo3D_Main main{&render};
    CPlumo3D_RenderCtrl renderCtrl{render.CreateRenderCtrl()};
    // The same object that renderCtrl wraps, seen as the fake, so a test can set answers and look
    // at its places.
    render2test::CFakeRenderCtrl& fakeRender = *static_cast<render2test::CFakeRenderCtrl*>(renderCtrl.GetClass());
    CCaption a{*this, 10}, b{*this, 11};

    // A scene control as the render control's journal lines name it.
    std::string Arg(const CCaption& c) const
    {
        return render.NameOf(static_cast<const CVyr3DR2_SceneCtrl*>(&c.fake));
    }
    // The journal of a scene control, its lines without the name.
    std::vector<std::string> Calls(const CCaption& c) const
    {
        std::vector<std::string> out;
        // The dot belongs to the prefix, so that one scene's name cannot match another that merely
        // starts with it.
        const std::string strPrefix = c.Name() + ".";
        for (const auto& s : render.Journal(strPrefix)) out.push_back(s.substr(strPrefix.size()));
        return out;
    }
    // Matches the start of a call, so a name alone counts it with whatever arguments, while a name
    // with its closing bracket counts that exact call.
    size_t Count(const CCaption& c, const std::string& strCall) const
    {
        const auto calls = Calls(c);
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [&](const std::string& s) { return s.compare(0, strCall.size(), strCall) == 0; }));
    }
};

// A store with one small blue still, and a rig shared by the steps of a test. Tests that run
// several cases from a fresh state build a rig of their own.
class OutputCaptoPlay : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        // Written under the -HD name because LoadStill asks for format 2, which reads that file
        // for A001.tga.
        WritePicture(Path(u"A001-HD.tga"), kWidth, kHeight, 0xFF0000FF, 0xFF0000FF);
    }
    std::u16string Path(const std::u16string& name) const { return m_strFolder + name; }
    // A still caption loaded from the store, entering with the given kind.
    void LoadStill(COutputRig::CCaption& c, int nInKind = 1, int nInMode = 0, int nPattern = 0)
    {
        VYR_EVENT_INFO event = Event("A001.tga", 2);
        event.InEffect.Type = nInKind, event.InEffect.Dir = nInMode, event.InEffect.Speed = 10;
        event.InEffect.Pattern = nPattern;
        ASSERT_EQ(c.capto->Load(&event, Path(u"A001.tga").c_str()), SUCCESS);
    }
    // The exit, set once the caption has loaded.
    static void SetExit(COutputRig::CCaption& c, int nKind)
    {
        c.capto->m_event.OutEffect.Type = nKind;
        c.capto->m_event.OutEffect.Speed = 10;
    }

    const std::u16string m_strFolder = u"C:\\store\\a\\001\\";
    COutputRig m_rig;
};

// ---- Takes to the end and the exit --------------------------------------

TEST_F(OutputCaptoPlay, LastTakeWithoutExitRestsAndFurtherTakesMoveNothing)
{
    auto& c = m_rig.a;
    LoadStill(c);
    c.capto->Play(true, nullptr);
    EXPECT_EQ(c.capto->GetRenderStatus(), RenderStatus::Running);
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Wait);
    EXPECT_TRUE(c.capto->IsStop());
    EXPECT_EQ(c.capto->GetRenderStatus(), RenderStatus::Paused);
    EXPECT_EQ(c.capto->GetPlayStatus(), PlayStatus::Wait);

    // Drops the calls of the first take, which may move things; the loop below looks at the second
    // one only.
    m_rig.render.ClearJournal();
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Wait);
    for (const auto& s : m_rig.Calls(c))
        for (const char* pszMove : {"Take3DMotion", "Play3DMotion", "Pause3DMotion", "PausePausePoint"})
            EXPECT_EQ(s.find(pszMove), std::string::npos) << s;
}

// With carry-over the first take starts the exit at once. Without it that take merely arms the
// exit and the second starts it. The state in m_nOutEffectState goes from 1, armed, to 2, running,
// to 3, over.
TEST_F(OutputCaptoPlay, TakeAtTheEndArmsOrStartsTheExit)
{
    // Fade (4) runs as a scene change; slides (6) as a scene of their own
    // built from the frozen picture.
    const struct {
        // For a refused exit scene the first take gives Take with state 1. The second cannot build
        // the scene, so the caption reports Clear, state 3, and stays paused instead of waiting
        // for an exit that never runs.
        const char* what;
        bool bCarry;
        int nExit;
        bool bRefuse;
        PlayStatus first, second;
        int nStateAfterFirst, nStateAfterSecond;
        RenderStatus render;
    } cases[] = {
        {"carry-over, scene change", true, 4, false, PlayStatus::Effect, PlayStatus::Effect, 2, 2, RenderStatus::Running},
        {"carry-over, exit scene", true, 6, false, PlayStatus::Effect, PlayStatus::Effect, 2, 2, RenderStatus::Running},
        {"armed, scene change", false, 4, false, PlayStatus::Take, PlayStatus::Effect, 1, 2, RenderStatus::Running},
        {"armed, exit scene", false, 6, false, PlayStatus::Take, PlayStatus::Effect, 1, 2, RenderStatus::Running},
        {"exit scene refused", false, 6, true, PlayStatus::Take, PlayStatus::Clear, 1, 3, RenderStatus::Paused},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        COutputRig rig;
        auto& c = rig.a;
        LoadStill(c);
        SetExit(c, t.nExit);
        // This flag decides whether the first take arms or starts; it is set before Play so that
        // it already holds for the first take.
        c.capto->m_bNextDrawnCarry = t.bCarry;
        c.capto->Play(true, nullptr);
        // The exit is still moving when the caption is asked.
        c.fake.answers["CheckEnd3DMotion"] = 0;
        // Not ended, three times over, which is enough answers for both calls below to find the
        // scene change still running.
        rig.fakeRender.endSceneChangeResults = {0, 0, 0};

        EXPECT_EQ(c.capto->Take(0), t.first);
        EXPECT_EQ(c.capto->m_nOutEffectState, t.nStateAfterFirst);
        EXPECT_FALSE(c.capto->IsStop());
        if (!t.bCarry) {
            // Frozen: the picture on air was captured into a still.
            EXPECT_EQ(rig.Count(c, "DoCapture("), 1u);
            EXPECT_EQ(rig.Count(c, "StartSceneChange"), 0u);
        }
        // Set after the first take, so loading and freezing work and just the building of the exit
        // scene fails.
        c.fake.recorder.bRefuse = t.bRefuse;
        // A carried exit is already running and is moved on by Step; an armed one needs another
        // take.
        const PlayStatus second = t.bCarry ? c.capto->Step() : c.capto->Take(0);
        EXPECT_EQ(second, t.second);
        EXPECT_EQ(c.capto->m_nOutEffectState, t.nStateAfterSecond);
        EXPECT_EQ(c.capto->GetRenderStatus(), t.render);
        // Checked for the refused scene too: the way out on failure has to release the render
        // lock, or the next call to take it would hang.
        EXPECT_FALSE(rig.render.RenderLockHeld());
        if (t.nExit == 4) {
            // Once over both calls: asking about a running scene change must not start it again.
            EXPECT_EQ(rig.render.Journal("renderctrl0.StartSceneChange(" + rig.Arg(c)).size(), 1u);
        }
    }
}

TEST_F(OutputCaptoPlay, ExitEndsThroughTheSceneClear)
{
    auto& c = m_rig.a;
    LoadStill(c);
    SetExit(c, 4);
    c.capto->Play(true, nullptr);
    // The third answer ends the change. The caption therefore reports Take, Effect, Effect and
    // Clear in turn, and the state goes from 1 to 2 to 3.
    m_rig.fakeRender.endSceneChangeResults = {0, 0, 1};
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Take);       // armed
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Effect);     // running
    EXPECT_EQ(c.capto->Step(), PlayStatus::Effect);
    EXPECT_EQ(c.capto->Step(), PlayStatus::Clear);       // ended: cleared
    EXPECT_EQ(c.capto->m_nOutEffectState, 3);
    // Idle, not Paused: after the exit nothing is left on air, unlike a caption that rests at its
    // last take.
    EXPECT_EQ(c.capto->GetRenderStatus(), RenderStatus::Idle);
    EXPECT_EQ(m_rig.Count(c, "Disp(0)"), 1u);
    // A take after the end changes nothing and repeats Clear, so an operator's extra take does no
    // harm.
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Clear);
}

// A caption that repeats without end would never rest by itself. The take finishes the repeating
// objects in the order of their list and empties it, so that they are not finished twice.
TEST_F(OutputCaptoPlay, EndlessRepeatIsEndedBeforeTheCaptionRests)
{
    auto& c = m_rig.a;
    LoadStill(c);
    c.capto->m_repeatObjects = {11, 12};
    // The fake reports an endless take, which makes Step answer Take although no stop point
    // exists.
    c.fake.answers["CheckInfTake"] = 1;
    c.capto->Play(true, nullptr);
    EXPECT_EQ(c.capto->Step(), PlayStatus::Take);
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Wait);
    const auto calls = m_rig.Calls(c);
    std::vector<std::string> finished;
    for (const auto& s : calls)
        if (s.compare(0, 23, "FinishRepeatAnimTexture") == 0) finished.push_back(s);
    EXPECT_EQ(finished, (std::vector<std::string>{"FinishRepeatAnimTexture(11)", "FinishRepeatAnimTexture(12)"}));
    EXPECT_TRUE(c.capto->m_repeatObjects.empty());
    EXPECT_FALSE(c.capto->IsStop());   // the take ended the repeat, not the caption
}

// Take(-1) skips whatever stops and takes remain. The picture on air is captured, a still scene is
// built from it, and the caption goes on as a plain image with its counters at 0.
TEST_F(OutputCaptoPlay, TakeToTheEndLeavesAStillOfWhatIsShown)
{
    auto& c = m_rig.a;
    LoadStill(c);
    // Three stops and two takes are left when the jump comes, so the zeros checked below show a
    // real change.
    c.fake.answers["GetPausePointLength"] = 3;
    c.capto->Play(true, nullptr);
    c.capto->m_nTake = 2;
    m_rig.render.ClearJournal();
    c.fake.recorder.received.clear();

    EXPECT_EQ(c.capto->Take(-1), PlayStatus::Wait);
    EXPECT_EQ(c.capto->GetPlayStatus(), PlayStatus::Wait);
    EXPECT_EQ(c.capto->GetRenderStatus(), RenderStatus::Paused);
    EXPECT_EQ(c.capto->m_nCaptoType, COutputCapto::CaptoType::Image);
    EXPECT_EQ(c.capto->m_nPausePoints, 0);
    EXPECT_EQ(c.capto->GetTake(), 0);
    std::vector<std::string> calls = m_rig.Calls(c);
    for (auto& s : calls) s = s.substr(0, s.find('('));
    // The motion is paused before the capture so that the picture does not move under it. The old
    // scene is removed after the swap to the new one, so there is something to show throughout.
    const std::vector<std::string> want = {"Pause3DMotion", "DoCapture", "MakeMesh3DScene", "SwapCurrentScene",
                                           "RemoveMesh3DScene", "Play3DMotion"};
    // Keeps order and repeats, so a step made twice or too early fails the comparison, while calls
    // outside the list are ignored.
    std::vector<std::string> moves;
    for (const auto& s : calls)
        if (std::find(want.begin(), want.end(), s) != want.end()) moves.push_back(s);
    EXPECT_EQ(moves, want);
    // The still was made from the capture, as a picture the library copies.
    bool bCopied = false;
    for (const auto& s : c.fake.recorder.received) bCopied = bCopied || s.rfind("SetTexture(", 0) == 0;
    EXPECT_TRUE(bCopied);
}

// Two stops have the indexes 0 and 1. The second take finds none left, passes -1 instead of an
// index and brings the caption to rest.
TEST_F(OutputCaptoPlay, StopPointsAreTakenOneByOne)
{
    auto& c = m_rig.a;
    LoadStill(c);
    c.fake.answers["GetPausePointLength"] = 2;
    c.fake.answers["IsPausePoint"] = 1;
    c.capto->Play(true, nullptr);
    EXPECT_EQ(c.capto->m_nPausePoints, 2);
    EXPECT_EQ(c.capto->Step(), PlayStatus::Take);
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Take);
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Wait);   // no stop left: at rest
    std::vector<std::string> points;
    for (const auto& s : m_rig.Calls(c))
        if (s.rfind("PausePausePoint", 0) == 0) points.push_back(s);
    EXPECT_EQ(points, (std::vector<std::string>{"PausePausePoint(0)", "PausePausePoint(1)", "PausePausePoint(-1)"}));
}

TEST_F(OutputCaptoPlay, ScrollSpeedNeverGoesBelowZero)
{
    // The renderer's factor is the new speed divided by the base speed: 4 + 2 over 4 gives 1.5,
    // and 4 - 10 is held at 0. A base of 0 cannot be divided by, so both values stay as they were.
    const struct { int base, speed, delta; int after; float factor; } cases[] = {
        {4, 4, 2, 6, 1.5f},
        {4, 4, -10, 0, 0.0f},
        {4, 0, 1, 1, 0.25f},
        {0, 3, 1, 3, 1.0f},   // no base speed: nothing changes
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.delta);
        auto& c = m_rig.a;
        // Starts from 1 in each case, because the caption is shared and the last case expects the
        // factor to be untouched.
        c.fake.fLongrollSpeed = 1.0f;
        c.capto->m_nBaseScrollSpeed = t.base;
        c.capto->m_nScrollSpeed = t.speed;
        c.capto->ChangeScrollSpeed(t.delta);
        EXPECT_EQ(c.capto->m_nScrollSpeed, t.after);
        EXPECT_EQ(c.fake.fLongrollSpeed, t.factor);
    }
}

// ---- Entering over the caption before ------------------------------------

TEST_F(OutputCaptoPlay, ChangeTransitionInFrontAndItsEnd)
{
    auto& prev = m_rig.a;
    auto& next = m_rig.b;
    LoadStill(prev);
    prev.capto->Play(true, nullptr);
    // Kind 8 mode 4: the new caption cuts in in front while the old one
    // leaves.
    LoadStill(next, 8, 4, 10);
    ASSERT_TRUE(next.capto->IsChangeTransition());
    m_rig.render.ClearJournal();

    next.capto->Play(true, prev.capto.get());
    EXPECT_TRUE(next.capto->m_bSwappedPriority);
    EXPECT_EQ(m_rig.fakeRender.places[1], &next.fake);
    EXPECT_EQ(m_rig.fakeRender.places[0], &prev.fake);
    // Every attach and scene change lies inside one hold of the lock.
    const auto journal = m_rig.render.Journal();
    // Gives the position of a line, or the journal's size if it is missing. A missing attach or
    // start then lies behind the unlock and fails the check instead of passing unseen.
    const auto at = [&](const std::string& s) {
        return size_t(std::find(journal.begin(), journal.end(), s) - journal.begin());
    };
    // If the lock were let go between the attach and the starts, a frame could be drawn with the
    // new caption in place but not yet moving, or with the old one not yet leaving.
    const size_t nLock = at("renderer.SyncRenderLock()"), nUnlock = at("renderer.SyncRenderUnlock()");
    ASSERT_LT(nUnlock, journal.size()) << testing::PrintToString(journal);
    EXPECT_LT(nLock, at("renderctrl0.AttachScene(" + m_rig.Arg(next) + ",1)"));
    EXPECT_GT(nUnlock, at("renderctrl0.StartSceneChange(" + m_rig.Arg(next) + ")"));
    EXPECT_GT(nUnlock, at("renderctrl0.StartSceneChange(" + m_rig.Arg(prev) + ")"));
    EXPECT_GT(nUnlock, at(next.Name() + ".Disp(1)"));

    EXPECT_TRUE(next.capto->IsChange());
    // Gets the old caption as an argument because the newcomer has to clear it here, once its own
    // place is settled.
    EXPECT_TRUE(next.capto->StopChange(prev.capto.get()));
    EXPECT_EQ(m_rig.fakeRender.places[0], &next.fake);   // swapped back in front
    EXPECT_EQ(m_rig.fakeRender.places[1], nullptr);
    EXPECT_FALSE(prev.capto->IsLoaded());                // cleared
    // One bounded wait for the renderer goes with the clean-up, so that frames in work are done
    // with the old scene.
    EXPECT_EQ(m_rig.render.Journal("renderctrl0.WaitRendering(1,100)").size(), 1u);
    EXPECT_FALSE(m_rig.render.RenderLockHeld());
}

// A fade moves just the incoming caption: it is attached at order 0, the priority is swapped once
// during Play, and the old caption gets no scene change of its own.
TEST_F(OutputCaptoPlay, ChangeTransitionBehindSwapsThePriority)
{
    auto& prev = m_rig.a;
    auto& next = m_rig.b;
    LoadStill(prev);
    prev.capto->Play(true, nullptr);
    LoadStill(next, 4);   // fade: order 0, no outgoing part
    m_rig.render.ClearJournal();
    next.capto->Play(true, prev.capto.get());
    EXPECT_FALSE(next.capto->m_bSwappedPriority);
    EXPECT_EQ(m_rig.render.Journal("renderctrl0.SwapPriority").size(), 1u);
    EXPECT_EQ(m_rig.render.Journal("renderctrl0.AttachScene(" + m_rig.Arg(next) + ",0)").size(), 1u);
    EXPECT_EQ(m_rig.render.Journal("renderctrl0.StartSceneChange(" + m_rig.Arg(prev)).size(), 0u);
    // There may be no old caption left to clear; the newcomer's own scene change must be reset all
    // the same.
    next.capto->StopChange(nullptr);
    // The journal was cleared before Play, so the count of 2 covers the resets made by Play and
    // StopChange together.
    EXPECT_EQ(m_rig.render.Journal("renderctrl0.ResetSceneChange(" + m_rig.Arg(next)).size(), 2u);
}

// The scene's sound is stopped first and then set: mode 2 takes the event's volume, mode 0 mutes
// it and ignores the -12.
TEST_F(OutputCaptoPlay, SceneAudioFollowsTheCaptionsSoundMode)
{
    const struct { int8_t mode, volume; const char* want; } cases[] = {
        {2, -12, "SetVolume(0, -12)"},
        {0, -12, "SetMute(0)"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.want);
        outputtest::CLogLines log;
        CSceneAudioCtrl audio;
        audio.SetLog(4, false);
        auto& c = m_rig.a;
        c.capto->m_pSceneAudio = &audio;
        LoadStill(c);
        c.capto->m_event.AudioMode = t.mode;
        c.capto->m_event.AudioOption = t.volume;
        log.Clear();
        // Play(false) prepares without starting, so the sound must already be right before the
        // caption goes on air.
        c.capto->Play(false, nullptr);
        std::vector<std::string> calls;
        // The log also holds lines for the end of a call and for results. Leaving those out keeps
        // one entry per call, in the order they were made.
        for (const auto& s : log.Of("CSceneAudioCtrl"))
            for (const char* p : {"Stop(", "SetVolume(", "SetMute("})
                if (s.find(std::string("|") + p) != std::string::npos && s.find("END") == std::string::npos &&
                    s.find(" = ") == std::string::npos)
                    calls.push_back(s.substr(s.find('|') + 1));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().substr(0, 5), "Stop(");
        EXPECT_EQ(calls.back(), t.want);
        EXPECT_EQ(c.capto->GetRenderStatus(), RenderStatus::Idle);   // not started
        // Cleared before it loads again, as its owner does.
        c.capto->Clear();
        // The audio object ends with this loop step while the caption lives on in the fixture, so
        // the pointer must not stay behind.
        c.capto->m_pSceneAudio = nullptr;
    }
}

// ---- The next-monitor picture ---------------------------------------------

class OutputCaptoNext : public OutputCaptoPlay {
protected:
    void SetUp() override
    {
        OutputCaptoPlay::SetUp();
        m_param.SetFormat(0);
        m_param.SetTitleParam(u"MS Gothic", 40, 0xFFFFFFFF, 10, 10, 300, 100, kTitleBack);
        m_param.SetInfoParam(u"MS Gothic", 30, 0xFFFFFFFF, 400, 300, 0, 0xFF000000);
        m_rig.a.capto->m_pNextImageParam = &m_param;
    }
    // The overlay the caption should have drawn.
    CKWFrameBuffer Expected(const char16_t* pszTitle, bool bSound, const char16_t* pszInfo, int nTake, int nTotal,
                            bool bInfo = true)
    {
        CKWFrameBuffer fb;
        m_param.PrepareFrame(&fb);
        if (pszTitle != nullptr) m_param.DrawNextTitle(pszTitle, &fb);
        if (bInfo) m_param.DrawNextInfo(bSound, pszInfo, nTake, nTotal, &fb);
        return fb;
    }
    // The sizes are compared before the bytes, so the byte comparison cannot run past the smaller
    // picture, and an overlay that was never made counts as different.
    static bool Same(const CKWFrameBuffer& a, const CKWFrameBuffer& b)
    {
        return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBufferByte() != nullptr &&
               std::memcmp(a.GetBufferByte(), b.GetBufferByte(), a.GetSize()) == 0;
    }
    // A roll of three takes, played directly (info "C"), with a title.
    void SetRoll(COutputCapto& capto, int16_t nTitleDraw, int8_t nSound)
    {
        std::memset(capto.m_event.Title, 0, sizeof capto.m_event.Title);
        std::memcpy(capto.m_event.Title, "\x83\x65\x83\x8C\x83\x72", 6);   // テレビ
        std::memset(capto.m_event.FileName, 0, sizeof capto.m_event.FileName);
        std::memcpy(capto.m_event.FileName, "A001.SCD", 8);
        capto.m_event.TakeCount = 3;
        capto.m_event.DirectPlay = 1;
        capto.m_event.TitleDraw = nTitleDraw;
        capto.m_event.AudioMode = nSound;
    }

    static constexpr DWORD kTitleBack = 0xFF203040;
    CNextImageParam m_param;
};

TEST_F(OutputCaptoNext, TitleAndTakeLineByTheEventsFlags)
{
    const struct { const char* what; int16_t titleDraw; int8_t sound; bool bTitle; } cases[] = {
        {"title and info with sound", 1, 2, true},
        {"title flag off", 0, 2, false},
        {"no sound of its own", 1, 0, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        auto& capto = *m_rig.a.capto;
        LoadStill(m_rig.a);
        // Asked before the roll's values are set: with no takes there is nothing to lay over the
        // picture, so no second buffer is used.
        EXPECT_EQ(capto.GetNextImage(false), &capto.m_fbCapto);   // a still without takes: the picture itself
        SetRoll(capto, t.titleDraw, t.sound);
        capto.MakeNextImage();
        EXPECT_EQ(capto.GetTake(), 3);
        EXPECT_EQ(capto.GetTakeTotal(), 3);
        EXPECT_TRUE(Same(capto.m_fbNextOverlay, Expected(t.bTitle ? u"テレビ" : nullptr, t.sound == 2, u"C", 3, 3)));
        // The argument true marks the picture as drawn, which the next check reads back.
        CKWFrameBuffer* pNext = capto.GetNextImage(true);
        EXPECT_EQ(pNext, &capto.m_fbNextImage);
        EXPECT_TRUE(capto.IsNextDrawn());
        // The caption's picture lies under the overlay.
        EXPECT_EQ(pNext->GetBufferDWord()[0], 0xFF0000FFu);
        // Pixel 15,15 lies outside the 8x4 picture but inside the title's area: it has the title's
        // background when a title is drawn and stays 0 otherwise.
        EXPECT_EQ(pNext->GetBufferDWord()[15 * pNext->GetWidth() + 15], t.bTitle ? kTitleBack : 0u);
        capto.Clear();
    }
    // Neither part to draw: the base itself.
    auto& capto = *m_rig.a.capto;
    SetRoll(capto, 1, 0);
    capto.m_event.TakeCount = 0;
    capto.m_event.DirectPlay = 0;
    std::memset(capto.m_event.Title, 0, sizeof capto.m_event.Title);
    // No title, no takes, no direct play and no sound: the overlay would be empty, so the caller
    // gets the base itself and a needless merge is saved.
    capto.MakeNextImage();
    EXPECT_EQ(capto.GetNextImage(false), capto.m_pNextImageBase);
}

// The count goes from 3 to 0 while the total stays 3. A take that uses one redraws the overlay,
// now without title and info text, and marks the picture as not drawn; the owner would otherwise
// keep showing the old number.
TEST_F(OutputCaptoNext, EachTakeThatUsesOneRedrawsTheTakeLine)
{
    auto& c = m_rig.a;
    LoadStill(c);
    SetRoll(*c.capto, 1, 2);
    c.capto->MakeNextImage();
    c.fake.answers["GetPausePointLength"] = 2;
    c.fake.answers["IsPausePoint"] = 1;
    c.capto->Play(true, nullptr);
    // Marks the picture as drawn before the take; without this the check that the take cleared the
    // mark would prove nothing.
    c.capto->GetNextImage(true);
    EXPECT_EQ(c.capto->Take(0), PlayStatus::Take);
    EXPECT_EQ(c.capto->GetTake(), 2);
    EXPECT_FALSE(c.capto->IsNextDrawn());
    EXPECT_TRUE(Same(c.capto->m_fbNextOverlay, Expected(nullptr, true, u"", 2, 3)));
    c.capto->GetNextImage(true);
    // Stop 2, then the motion's last step: each uses one take.
    c.capto->Take(0);
    EXPECT_EQ(c.capto->GetTake(), 1);
    EXPECT_FALSE(c.capto->IsNextDrawn());
    // Stops are used up by now, so the answer about the last take decides whether this one still
    // counts.
    c.fake.answers["CheckLastTake"] = 0;
    c.capto->GetNextImage(true);
    c.capto->Take(0);
    EXPECT_EQ(c.capto->GetTake(), 0);
    EXPECT_TRUE(Same(c.capto->m_fbNextOverlay, Expected(nullptr, true, u"", 0, 3)));
    // A take with none left leaves the picture drawn.
    c.capto->GetNextImage(true);
    // With the count at 0 there is nothing to take away, so the mark set just before survives and
    // no redraw is asked for.
    c.capto->Take(0);
    EXPECT_TRUE(c.capto->IsNextDrawn());
}

TEST_F(OutputCaptoNext, PartLoadersMakeNoNextPicture)
{
    auto& capto = *m_rig.b.capto;   // no parameters
    LoadStill(m_rig.b);
    SetRoll(capto, 1, 2);
    capto.MakeNextImage();
    EXPECT_EQ(capto.GetTakeTotal(), 0);
    EXPECT_EQ(capto.GetNextImage(false), &capto.m_fbCapto);
    // Sets a total by hand so that the missing parameters alone keep the take line from being
    // drawn; the overlay must still have no buffer.
    capto.m_nTakeTotal = 3;
    capto.MakeNextImageTake();
    EXPECT_EQ(capto.m_fbNextOverlay.GetBufferByte(), nullptr);
}

// Checks one rule in layers: a picture that is not drawn is never the last; a carried exit that is
// armed or beyond always is; with takes left it is so during Action or Wait; with none left, flag
// A asks for Wait.
TEST(OutputCaptoNextDrawn, LastNextDrawnRules)
{
    using P = PlayStatus;
    // Read the fourth case as an example: drawn, exit state 2, but no carry-over and three takes
    // left while the status is Take, so the answer is false. With carry-over the second case gives
    // true in spite of its three takes.
    const struct { bool drawn, carry; int exit, takes; P play; bool flagA, want; } cases[] = {
        {false, true, 2, 0, P::Wait, false, false},     // not drawn at all
        {true, true, 1, 3, P::Take, true, true},        // carry-over with the exit armed
        {true, true, 3, 3, P::Effect, true, true},      // ... or finished
        {true, false, 2, 3, P::Take, false, false},     // takes left, not at rest
        {true, true, 0, 2, P::Effect, false, false},
        {true, false, 0, 2, P::Action, false, true},    // takes left while the action runs
        {true, false, 0, 2, P::Wait, false, true},
        {true, false, 0, 0, P::Take, true, false},      // flag A: moving or waiting
        {true, false, 0, 0, P::Pause, true, false},
        {true, false, 0, 0, P::Action, true, false},
        {true, false, 0, 0, P::Wait, true, true},
        {true, false, 0, 0, P::Effect, false, true},
    };
    // One object serves the whole table, so each case has to set the six fields anew, or values of
    // the case before would decide.
    auto capto = std::make_unique<COutputCapto>();
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.drawn << t.carry << t.exit << t.takes << int(t.play) << t.flagA);
        capto->m_bNextDrawn = t.drawn;
        capto->m_bNextDrawnCarry = t.carry;
        capto->m_nOutEffectState = t.exit;
        capto->m_nTake = t.takes;
        capto->m_nPlayStatus = t.play;
        capto->m_bFlagA = t.flagA;
        EXPECT_EQ(capto->IsLastNextDrawn(), t.want);
    }
}

// ---- A still cut and the board's queued frames ----------------------------

class OutputCaptoStillCut : public CBoardLayerTest {
protected:
    void SetUp() override
    {
        CBoardLayerTest::SetUp();
        // Play reaches the board through this line control, and the layer has to be marked as in
        // use for channel 0 before a caption on layer 0 can find it.
        m_line.m_pVac = &m_layer;
        m_line.m_nOaChannel = 0;
        m_line.m_bLayerUse[0] = true;
        m_layer.SetLog(3, false);
    }
    void TearDown() override
    {
        // The caption points to the line control and that to the layer, so the rig goes before the
        // base takes the board down.
        m_pRig.reset();
        CBoardLayerTest::TearDown();
    }
    // Counts the resets of layer 0 since the log was last cleared; the part before the bar is the
    // layer's number.
    size_t Resets()
    {
        size_t n = 0;
        for (const auto& s : m_log.Of("CPlumoVac")) n += s.rfind("0|Clear3dBuffer(", 0) == 0;
        return n;
    }
    outputtest::CLogLines m_log;
    CVacLineCtrl m_line;
    std::unique_ptr<COutputRig> m_pRig = std::make_unique<COutputRig>();
};

// The queued frames still hold what was shown before. A still cut drops them to appear at once,
// but not while the previous caption runs, as its frames are still wanted on air.
TEST_F(OutputCaptoStillCut, ResetsTheQueuedFramesUnlessThePreviousCaptionRuns)
{
    const struct { const char* what; bool bPrevious; RenderStatus previous; bool bStillCut; size_t resets; } cases[] = {
        {"nothing before", false, RenderStatus::Idle, true, 1},
        {"a caption at rest before", true, RenderStatus::Paused, true, 1},
        {"a running caption before", true, RenderStatus::Running, true, 0},
        {"no still cut", false, RenderStatus::Idle, false, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        auto& c = m_pRig->b;
        c.capto->m_pLineCtrl = &m_line;
        c.capto->m_nOutputLayer = 0;
        // Type and flags are set directly and no picture is loaded; the choice to reset depends on
        // them and on the previous caption's status.
        c.capto->m_nCaptoType = COutputCapto::CaptoType::Image;
        c.capto->m_bChangeTransition = false;
        c.capto->m_bStillCut = t.bStillCut;
        m_pRig->a.capto->m_nRenderStatus = t.previous;
        m_log.Clear();
        // A null previous caption and one at rest must come out the same, with one reset each.
        c.capto->Play(true, t.bPrevious ? m_pRig->a.capto.get() : nullptr);
        EXPECT_EQ(Resets(), t.resets);
    }
}

} // namespace

namespace {

// A caption held on air with nothing left that moves lets the renderer rest
// on it (its scene marked as a still picture) until a take moves it again;
// one whose motion runs or that repeats an animation stays drawn.
TEST_F(OutputCaptoPlay, AHeldCaptionThatNoLongerMovesIsMarkedStillUntilATakeMovesIt)
{
    // Both conditions must hold for the mark: the motion has ended and no object repeats. The
    // second and third case each break one of them.
    const struct {
        const char* what;
        bool bRepeats;
        int nMotionEnded;
        bool bStill;
    } cases[] = {{"ended, nothing repeats", false, 1, true},
                 {"an animation repeats", true, 1, false},
                 {"its motion still runs", false, 0, false}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        COutputRig rig;
        auto& c = rig.a;
        LoadStill(c);
        c.capto->Play(true, nullptr);
        // Added after Play, so the repeat is there when Step decides, whatever loading and
        // starting did with the list.
        if (t.bRepeats) c.capto->m_repeatObjects = {11};
        c.fake.answers["CheckEnd3DMotion"] = t.nMotionEnded;
        c.fake.answers["CheckInfTake"] = 0;
        // Loading and starting may have marked the scene already, so the checks use the difference
        // from these counts and not the totals.
        const size_t nMarked = rig.Count(c, "SetStillPicture(1)"), nUnmarked = rig.Count(c, "SetStillPicture(0)");
        c.capto->Step();
        EXPECT_EQ(rig.Count(c, "SetStillPicture(1)") - nMarked, t.bStill ? 1u : 0u);
        // A second step with nothing changed must not send the mark again; the difference stays at
        // 1.
        c.capto->Step();
        EXPECT_EQ(rig.Count(c, "SetStillPicture(1)") - nMarked, t.bStill ? 1u : 0u);  // once
        c.capto->Take(0);
        // Expected just where a mark was set: a scene that was never marked still needs no call to
        // take it back.
        EXPECT_EQ(rig.Count(c, "SetStillPicture(0)") - nUnmarked, t.bStill ? 1u : 0u);
    }
}

} // namespace
