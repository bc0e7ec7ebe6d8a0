/*
 * Drives COutputLayerCapto, which plays a table of steps over two planes, against a fake renderer.
 * A test writes the step table and the layers' files into a caption folder, loads them, then calls
 * Play, Step and Take, with a test clock supplying the time where waits matter. Results are read
 * from the layer's exposed members, the scene control's journal, the recorder's calls and
 * textures, and the log. Tests that load more than once call ClearLayer in between, because scenes
 * borrow the layer's pictures and must go before them.
 */
#include "system/output/OutputLayerCapto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "system/output/OutputCapto.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/Plumo3DRenderCtrl.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/output/SceneAudioCtrl.h"
#include "system/tests/CaptionTimersTestSupport.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/Plumo3DTestSupport.h"
#include "system/tests/StoreTreeSupport.h"
#include "system/tests/VyrTestClock.h"

using namespace ovrin::plumo;
using PlaneStatus = COutputLayerCapto::PlaneStatus;
using StepStatus = COutputLayerCapto::StepStatus;

namespace {

// The protected steps and state, for the tests to drive and read.
class CLayerUnderTest : public COutputLayerCapto {
public:
    using COutputLayerCapto::COutputLayerCapto;
    using COutputLayerCapto::AppendTime;
    using COutputLayerCapto::ConvertEndPlaneStatus;
    using COutputLayerCapto::LayerComp;
    using COutputLayerCapto::m_fbLayer;
    using COutputLayerCapto::m_fbPlane;
    using COutputLayerCapto::m_nPlaneLayer;
    using COutputLayerCapto::m_nPlaneStatus;
    using COutputLayerCapto::m_nSceneID;
    using COutputLayerCapto::m_nScrollFlag;
    using COutputLayerCapto::m_nStepIndex;
    using COutputLayerCapto::m_nStepStatus;
    using COutputLayerCapto::m_TargetTime;
};

// The recorder frees only the table of a picture sequence it took over;
// the roll's pieces in it are the scene's too.
class CSceneRecorder : public CLumora3DRecorder {
public:
    // Covers a scene that was never removed. This body runs before the base destructor, so the
    // tables that lead to the pieces still exist.
    ~CSceneRecorder() override { FreePieces(); }
    int Load3DSceneFromMemFile(CMemFile* pFile) override
    {
        const int nAnswer = CLumora3DRecorder::Load3DSceneFromMemFile(pFile);
        // The timer plane is added after a successful load alone; a refused file leaves the
        // recorder as the base class left it.
        if (nAnswer) captiontimerstest::AddTimerPlaneOnLoad(*this);
        return nAnswer;
    }
    int Remove3DScene() override
    {
        // The pieces go first, since the base call gives up the table through which they are
        // reached.
        FreePieces();
        return CLumora3DRecorder::Remove3DScene();
    }

private:
    void FreePieces()
    {
        // Just the textures handed over with MemReleaseMode_Free and of data kind 3 are treated as
        // a table of pointers; in others pData is the picture itself or belongs to someone else.
        for (auto& t : textures)
            if (t.nMode == MemReleaseMode_Free && t.header.nDataKind == 3 && t.pData != nullptr) {
                for (int i = 0; i < t.header.nCount; ++i) Lumora3DCommonFree(static_cast<void* const*>(t.pData)[i]);
                // With the count at zero a second pass over the same entry frees nothing, as when
                // the destructor follows Remove3DScene.
                t.header.nCount = 0;
            }
    }
};

// A scene control whose scene exchange stops a sound, as the library's
// does when a plane's scene with sound leaves the displayed scene.
class CSceneWithSound : public render2test::CFakeSceneCtrl {
public:
    // The number 15 becomes the "scene15." in front of this control's journal lines, which
    // SceneCalls filters on.
    CSceneWithSound(render2test::CFakeRender2& render, CSceneAudioCtrl& audio)
        : CFakeSceneCtrl(render, 15), m_audio(audio)
    {
    }
    // Scene building done through the common class therefore lands in recorder.received, where
    // CommonCalls looks for it.
    CLumora3DCommon* GetCommonClass() override { return &recorder; }
    CSceneRecorder recorder;
    // The timers' page switches, from their step threads: noted, and the
    // control numbers kept, without the journal the test thread writes.
    int SetCtrlTextureFrame(uint32_t nNumber, int) override
    {
        {
            std::lock_guard lock(m_csNumbers);
            m_numbers.push_back(nNumber);
        }
        // The number is stored before the switch is noted, and the lock is already released. A
        // test that returns from switches.Wait can count on Numbers holding at least that entry.
        switches.Note();
        return 1;
    }
    std::vector<uint32_t> Numbers()
    {
        std::lock_guard lock(m_csNumbers);
        // The copy is made under the lock, so the caller can walk it while step threads go on
        // adding numbers.
        return m_numbers;
    }
    captiontimerstest::CThreadSwitches switches;
    int32_t DetachAttachScene(int32_t nScene, int bFlag, int32_t nGroup, int32_t nPosition, int bFlag2) override
    {
        // The sound is stopped before the exchange is journalled. If the layer has asked the audio
        // control to skip one stop, this call uses that up.
        m_audio.Stop(0);
        return CFakeSceneCtrl::DetachAttachScene(nScene, bFlag, nGroup, nPosition, bFlag2);
    }

private:
    CSceneAudioCtrl& m_audio;
    std::mutex m_csNumbers;
    std::vector<uint32_t> m_numbers;
};

// One row of the step table, in the order of the braces below: take type and wait, then layer,
// start code and end code as pairs for planes A and B. {0, 0, 1, 2, 1, 1, 4, 1} puts layer 1 on A
// and layer 2 on B, both from code 1, A to end code 4 and B to end code 1. Take type 0 goes on by
// itself, 1 waits for a take, 2 to 4 wait for a time. Layers count from 1; 0 and 9999 leave the
// plane blank.
struct Step {
    int16_t take = 0, wait = 0;
    int16_t layerA = 0, layerB = 0;
    int16_t startA = 0, startB = 0;
    int16_t endA = 0, endB = 0;
};

// Small enough to address pixels by hand: row y starts at index y * 8, so pixel 16 is the first of
// the third row.
constexpr int kWidth = 8, kHeight = 4;

class OutputLayerCaptoTest : public CStoreTreeTest {
protected:
    void SetUp() override
    {
        CStoreTreeTest::SetUp();
        m_strFolder = u"C:\\store\\a\\001\\";
        std::filesystem::create_directories(Local(m_strFolder));
        // The owner is filled in by hand and not through its Load, so the layer finds an output
        // size, a scene, a renderer and audio without a caption being loaded.
        m_pOwner = std::make_unique<COutputCapto>();
        m_pOwner->m_strFolder = m_strFolder.c_str();
        m_pOwner->m_event.SizeCode = 2;
        m_pOwner->m_nOutputWidth = kWidth;
        m_pOwner->m_nOutputHeight = kHeight;
        m_pOwner->m_pSceneCtrl = &m_scene;
        m_pOwner->m_pCommon = m_scene.GetCommonClass();
        m_pOwner->m_pMain = &m_main;
        m_pOwner->m_pRenderCtrl = &m_renderCtrl;
        m_pOwner->m_pSceneAudio = &m_audio;
        // This layer is a separate object from the owner's m_layer, which takes part when the
        // owner itself loads a layer caption.
        m_pLayer = std::make_unique<CLayerUnderTest>(m_pOwner.get());
        m_audio.SetLog(4, false);
    }

    // The scenes go before the pictures they borrow, as the owner's clear
    // removes its scenes before its data.
    void TearDown() override
    {
        RemoveScene();
        // The layer was built on a bare pointer to the owner, so it is destroyed before it.
        m_pLayer.reset();
        m_pOwner.reset();
        CStoreTreeTest::TearDown();
    }
    // Makes the layer ready for another Load in the same test. The order is that of TearDown: the
    // scenes let go of the layer's buffers before Clear empties them.
    void ClearLayer()
    {
        RemoveScene();
        m_pLayer->Clear();
    }
    void RemoveScene() { m_sceneCtrl.recorder.Remove3DScene(); }

    std::u16string Path(const std::u16string& name) const { return m_strFolder + name; }

    // Writes the step table as the raw bytes of a VYR_LAYER_INFO. The counts are stored as given,
    // which lets a test ask for 0 or 101 layers, while the rows copied stop at VYR_LAYER_STEP_MAX.
    // nWaitType is the unit of the waits: 0 for tenths of a second, 1 for frames.
    void WriteLayerFile(const std::vector<Step>& steps, int16_t nLayers, int16_t nWaitType = 0)
    {
        auto info = std::make_unique<VYR_LAYER_INFO>();
        // The record is zeroed as a whole, padding included, because all of its bytes go to the
        // file.
        std::memset(info.get(), 0, sizeof(*info));
        info->LayerStepSize = int16_t(steps.size());
        info->LayerCount = nLayers;
        info->LayerWaitType = nWaitType;
        for (size_t i = 0; i < steps.size() && i < VYR_LAYER_STEP_MAX; ++i) {
            VYR_LAYER_STEP_INFO& s = info->Step[i];
            const Step& c = steps[i];
            s.TakeType = c.take, s.TakeWait = c.wait;
            s.Plane1LayerNo = c.layerA, s.Plane2LayerNo = c.layerB;
            s.Plane1StartState = c.startA, s.Plane2StartState = c.startB;
            s.Plane1EndState = c.endA, s.Plane2EndState = c.endB;
        }
        WriteFile(Local(Path(u"CptEvLay.lay")), std::string(reinterpret_cast<const char*>(info.get()), sizeof(*info)));
    }
    // Layer number n (from 1): its event record and its picture.
    void WriteLayer(int n, const std::string& strFile = "x.tga", int nOverlay = 0, int nInType = 1)
    {
        char szName[16];
        // The files count from 00 while the callers count from 1: layer 1 is Lay00.DAT with
        // Lay00-HD.tga.
        std::snprintf(szName, sizeof szName, "Lay%02d", n - 1);
        const std::u16string base = kw::Utf8ToUtf16(szName);
        VYR_EVENT_INFO event = Event(strFile, 2);
        event.InEffect.Type = nInType;
        event.GlobalOverlayMode = nOverlay;
        std::filesystem::create_directories(Local(m_strFolder));
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        ASSERT_EQ(CVyrFiles::SaveEventInfo(Path(base + u".DAT").c_str(), &event), 1);
        // The colour carries the layer's number, so one pixel tells whose picture it is: layer 2
        // is 0xFF000002 throughout.
        WritePicture(Path(base + u"-HD.tga"), kWidth, kHeight, 0xFF000000u | DWORD(n), 0xFF000000u | DWORD(n));
    }
    // Journal lines of the scene control and of the renderer.
    std::vector<std::string> SceneCalls(const std::string& strPrefix = "") const
    {
        return m_render.Journal("scene15." + strPrefix);
    }
    std::vector<std::string> CommonCalls(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        for (const auto& s : m_sceneCtrl.recorder.received)
            if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
        return out;
    }
    // Forgets the calls and keeps the recorder's textures. A test that looks at textures
    // afterwards can still find those of earlier steps.
    void ClearCalls()
    {
        m_render.ClearJournal();
        m_sceneCtrl.recorder.received.clear();
    }

    std::u16string m_strFolder;
    CVyrTestClock m_clock;
    render2test::CFakeRender2 m_render;
    // Declared ahead of m_sceneCtrl, which keeps a reference to it. Members are destroyed in
    // reverse order, so the audio control outlives its user; the same holds for m_render and the
    // wrappers made from it.
    CSceneAudioCtrl m_audio;
    CSceneWithSound m_sceneCtrl{m_render, m_audio};
    CPlumo3D_SceneCtrl m_scene{&m_sceneCtrl};
    CPlumo3D_Main m_main{&m_render};
    CPlumo3D_RenderCtrl m_renderCtrl{m_render.CreateRenderCtrl()};
    std::unique_ptr<COutputCapto> m_pOwner;
    std::unique_ptr<CLayerUnderTest> m_pLayer;
};

TEST(OutputLayerCapto, StatusTextsAndEndCodes)
{
    // One row checks both texts. Step texts end at 2 and plane texts at 7, so 3 has a plane text
    // beside an empty step text, and 8 and -1 have neither.
    const struct { int value; const char* plane; const char* step; } texts[] = {
        {0, "PlaneStatus::ps_clear", "StepStatus::ss_None"},
        {1, "PlaneStatus::ps_in_dur", "StepStatus::ss_Take"},
        {2, "PlaneStatus::ps_in_end", "StepStatus::ss_Wait"},
        {3, "PlaneStatus::ps_act_dur", ""},
        {7, "PlaneStatus::ps_out_end", ""},
        {8, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(kw::Utf16ToUtf8(COutputLayerCapto::GetPlaneStatusText(PlaneStatus(c.value))), c.plane);
        EXPECT_EQ(kw::Utf16ToUtf8(COutputLayerCapto::GetStepStatusText(StepStatus(c.value))), c.step);
    }
    // The in and out pairs are exchanged by the end mapping; 3 and 4 keep
    // their numbers.
    const struct { int16_t code; const char* start; const char* end; PlaneStatus mapped; } codes[] = {
        {0, "0:undefined", "0:undefined", PlaneStatus::ps_clear},
        {1, "1:in start", "1:in end", PlaneStatus::ps_in_end},
        {2, "2:in during", "2:in during", PlaneStatus::ps_in_dur},
        {3, "3:act start", "3:act end", PlaneStatus::ps_act_dur},
        {4, "4:act during", "4:act during", PlaneStatus::ps_act_end},
        {5, "5:stay", "5:stay", PlaneStatus::ps_stay},
        {6, "6:out start", "6:out end", PlaneStatus::ps_out_end},
        {7, "7:out during", "7:out during", PlaneStatus::ps_out_dur},
        {8, "", "", PlaneStatus::ps_clear},
        {-1, "", "", PlaneStatus::ps_clear},
    };
    // The same code reads differently at the two ends of a step: 1 is "in start" as a start and
    // "in end" as an end. It maps to ps_in_end, although the status numbered 1 is ps_in_dur. Codes
    // outside 0 to 7 map to ps_clear and have empty texts.
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(kw::Utf16ToUtf8(COutputLayerCapto::GetPlaneStartStatusText(c.code)), c.start);
        EXPECT_EQ(kw::Utf16ToUtf8(COutputLayerCapto::GetPlaneEndStatusText(c.code)), c.end);
        EXPECT_EQ(CLayerUnderTest::ConvertEndPlaneStatus(c.code), c.mapped);
    }
}

TEST(OutputLayerCapto, AppendTimeOnTheCalendar)
{
    // The inputs carry 0 as their weekday and the results the real one, so it must be worked out
    // from the date: 10 May 2024 becomes 5, a Friday. In the last row 100 ms less 200 ms borrows
    // through second, day and year, and ends at 900 ms on 31 December 2023.
    const struct { const char* what; SYSTEMTIME from; int ms; SYSTEMTIME to; } cases[] = {
        {"within a second", {2024, 5, 0, 10, 12, 0, 0, 100}, 1500, {2024, 5, 5, 10, 12, 0, 1, 600}},
        {"past midnight", {2024, 5, 0, 10, 23, 59, 59, 900}, 1500, {2024, 5, 6, 11, 0, 0, 1, 400}},
        {"past a month's end", {2024, 1, 0, 31, 23, 59, 59, 0}, 1000, {2024, 2, 4, 1, 0, 0, 0, 0}},
        {"past a leap day", {2024, 2, 0, 29, 23, 59, 59, 999}, 1, {2024, 3, 5, 1, 0, 0, 0, 0}},
        {"backwards", {2024, 1, 0, 1, 0, 0, 0, 100}, -200, {2023, 12, 0, 31, 23, 59, 59, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SYSTEMTIME t = CLayerUnderTest::AppendTime(c.from, c.ms);
        // Comparing whole vectors shows all eight fields when one of them differs.
        EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond,
                                    t.wMilliseconds}),
                  std::vector<int>({c.to.wYear, c.to.wMonth, c.to.wDayOfWeek, c.to.wDay, c.to.wHour, c.to.wMinute,
                                    c.to.wSecond, c.to.wMilliseconds}));
    }
}

TEST_F(OutputLayerCaptoTest, LoadFailures)
{
    // A step count of -1 stands for no layer file at all. The file and in columns describe layer
    // 1, the one layer these rows write.
    const struct { const char* what; int16_t steps, layers; const char* file; int in; int64_t result; } cases[] = {
        {"no layer file", -1, 1, "x.tga", 1, ERROR_OUTCTRL_FILE_LOAD_ERROR},
        {"no layers", 1, 0, "x.tga", 1, ERROR_OUTCTRL_INVALID_VALUE},
        {"101 layers", 1, 101, "x.tga", 1, ERROR_OUTCTRL_INVALID_VALUE},
        {"no steps", 0, 1, "x.tga", 1, ERROR_OUTCTRL_INVALID_VALUE},
        {"101 steps", 101, 1, "x.tga", 1, ERROR_OUTCTRL_INVALID_VALUE},
        {"a layer caption inside", 1, 1, "CptEvLay.lay", 12, UNIMPLEMENTED},
        {"a composite inside", 1, 1, "A001.COMP", 1, UNIMPLEMENTED},
        {"a layer record missing", 1, 2, "x.tga", 1, ERROR_OUTCTRL_FILE_LOAD_ERROR},
        {"a still layer", 1, 1, "x.tga", 1, SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each row, so files left by the row before cannot decide the
        // result.
        std::filesystem::remove_all(Local(m_strFolder));
        std::filesystem::create_directories(Local(m_strFolder));
        if (c.steps >= 0) {
            // The record holds 100 steps at most, so for 101 a full table is written first and the
            // stored count is changed afterwards.
            WriteLayerFile(std::vector<Step>(size_t(std::min<int16_t>(c.steps, 100)), Step{}), c.layers);
            if (c.steps > 100) {
                // The step count as stored, past the record's table.
                std::fstream f(Local(Path(u"CptEvLay.lay")), std::ios::in | std::ios::out | std::ios::binary);
                // The count is two bytes at offset 16 of the record. If the fields in front of
                // LayerStepSize change, this offset has to move with them.
                f.seekp(16);
                const int16_t n = c.steps;
                f.write(reinterpret_cast<const char*>(&n), 2);
            }
        }
        // With a single layer on disk, the row that announces two layers runs into the missing
        // record of the second.
        WriteLayer(1, c.file, 0, c.in);
        ClearLayer();
        EXPECT_EQ(m_pLayer->Load(), c.result);
    }
}

TEST_F(OutputLayerCaptoTest, BlankStepsEndAtTheNextStep)
{
    // Both 0 and 9999 mean that a plane shows nothing, also when the two are mixed in one step.
    const struct { int16_t a, b; } blanks[] = {{0, 0}, {0, 9999}, {9999, 9999}};
    for (const auto& blank : blanks) {
        SCOPED_TRACE(::testing::Message() << blank.a << " " << blank.b);
        // The second step waits for a take, so Step stops there.
        WriteLayerFile({{0, 0, blank.a, blank.b, 1, 1, 4, 4}, {1, 0, 1, 0, 1, 0, 1, 0}}, 1);
        WriteLayer(1);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        // Step is called without Play, since Load has already set up step 0. A blank plane has no
        // end to reach, so the end codes 4 of that step do not hold it back.
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Take);
        EXPECT_EQ(m_pLayer->m_nStepIndex, 1);
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_clear);
    }
}

TEST_F(OutputLayerCaptoTest, EndCodesStopAPlaneAtTheirStatus)
{
    const struct { int16_t end; PlaneStatus status; } cases[] = {
        {1, PlaneStatus::ps_in_end},
        {2, PlaneStatus::ps_in_dur},
        {3, PlaneStatus::ps_act_dur},
        {4, PlaneStatus::ps_act_end},
        {5, PlaneStatus::ps_stay},
        {6, PlaneStatus::ps_out_end},
        {7, PlaneStatus::ps_out_dur},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // Without this the captures of the row before would be counted again.
        ClearCalls();
        // One step: plane A to the end code, plane B to the in effect's end.
        WriteLayerFile({{0, 0, 1, 2, 1, 1, c.end, 1}}, 2);
        WriteLayer(1);
        WriteLayer(2);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        m_pLayer->Play(true, nullptr);
        // The caption has played its one step as soon as both planes are
        // there, and stays so.
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Wait);
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], c.status);
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[1], PlaneStatus::ps_in_end);
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Wait);
        // Index 1 lies past the only step. The second call of Step must leave it there and must
        // not capture again.
        EXPECT_EQ(m_pLayer->m_nStepIndex, 1);
        // Past its action the plane's moving scene is frozen into its
        // picture, once.
        const std::string strCapture = "scene15.DoCapture(" + plumo3dtest::P(m_pLayer->m_fbPlane[0].GetBufferByte()) +
                                       "," + std::to_string(kWidth) + "," + std::to_string(kHeight) + ",1,1)";
        // Codes 1 to 3 stop the plane before its action has ended, so no capture is expected. From
        // 4 on there is exactly one, even though Step ran twice.
        EXPECT_EQ(SceneCalls("DoCapture"),
                  c.end >= 4 ? std::vector<std::string>{strCapture} : std::vector<std::string>{});
    }
}

TEST_F(OutputLayerCaptoTest, WaitsAreCountedFromTheirBase)
{
    // The caption starts at 12:00:00, step 0 is taken at 12:00:05, step 1
    // waits until 12:00:07, when step 2 is set up.
    const struct { const char* what; int16_t type, wait, unit; int second, ms; } cases[] = {
        {"45 frames from the set-up", 2, 45, 1, 8, 500},
        {"15 tenths from the set-up", 2, 15, 0, 8, 500},
        {"from the start", 3, 15, 0, 1, 500},
        {"from the take", 4, 15, 0, 6, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 45 frames and 15 tenths are both 1500 ms, at 30 frames a second. Counted from the set-up
        // at 12:00:07 that gives 12:00:08.500, from the start at 12:00:00 it gives 12:00:01.500,
        // and from the take at 12:00:05 it gives 12:00:06.500.
        WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}, {2, 15, 1, 0, 5, 0, 1, 0}, {c.type, c.wait, 1, 0, 5, 0, 1, 0}}, 1,
                       c.unit);
        WriteLayer(1);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        m_clock.Set(2024, 1, 31, 12, 0, 0, 0);
        m_pLayer->Play(true, nullptr);
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Take);
        m_clock.Set(2024, 1, 31, 12, 0, 5, 0);
        EXPECT_EQ(m_pLayer->Take(0), PlayStatus::Effect);
        EXPECT_EQ(m_pLayer->m_nStepIndex, 1);
        // The 15 tenths of step 1 ran out at 12:00:06.500, but nothing happens until Step looks at
        // the clock. Step 2 is set up at that later moment, and its wait counts from there.
        m_clock.Set(2024, 1, 31, 12, 0, 7, 0);
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Effect);
        ASSERT_EQ(m_pLayer->m_nStepIndex, 2);
        // Counted from the start or the take, the target already lies behind 12:00:07. The step is
        // nevertheless left waiting here; the call that sets up a step does not also end its wait.
        ASSERT_EQ(m_pLayer->m_nStepStatus, StepStatus::ss_Wait);
        const SYSTEMTIME& t = m_pLayer->m_TargetTime;
        EXPECT_EQ(std::vector<int>({t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
                  std::vector<int>({12, 0, c.second, c.ms}));
    }
}

TEST_F(OutputLayerCaptoTest, ATakeDoesNotEndAWait)
{
    WriteLayerFile({{2, 15, 1, 0, 1, 0, 1, 0}, {1, 0, 1, 0, 5, 0, 5, 0}}, 1);
    WriteLayer(1);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    // 1500 ms from here is 00:00:01.400 on 1 February, so the comparison has to cross midnight and
    // the month's end. At .400 exactly the step still waits, and .401 is the first moment to end
    // it.
    m_clock.Set(2024, 1, 31, 23, 59, 59, 900);
    m_pLayer->Play(true, nullptr);
    ASSERT_EQ(m_pLayer->m_nStepStatus, StepStatus::ss_Wait);
    const struct { SYSTEMTIME now; bool take; PlayStatus status; int step; } moments[] = {
        {{2024, 1, 0, 31, 23, 59, 59, 950}, false, PlayStatus::Effect, 0},
        {{2024, 2, 0, 1, 0, 0, 1, 0}, true, PlayStatus::Effect, 0},
        {{2024, 2, 0, 1, 0, 0, 1, 400}, false, PlayStatus::Effect, 0},  // the last millisecond of the wait
        {{2024, 2, 0, 1, 0, 0, 1, 401}, false, PlayStatus::Take, 1},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.now.wMilliseconds);
        m_clock.m_time = m.now;
        // The take comes 400 ms before the target. It answers Effect and leaves the index at 0,
        // and the wait still ends at its own time.
        EXPECT_EQ(m.take ? m_pLayer->Take(0) : m_pLayer->Step(), m.status);
        EXPECT_EQ(m_pLayer->m_nStepIndex, m.step);
    }
}

TEST_F(OutputLayerCaptoTest, OnePlaneChangesInsideTheRunningScene)
{
    outputtest::CLogLines log;
    // This answer has to come back as the argument of ReassignID_MoviePlayer, between the
    // attaching of the first plane's scene and that of the second.
    m_sceneCtrl.recorder.answers["GetMaxID_MoviePlayer"] = 7;
    // Step 0 starts both planes; step 1 starts a new layer on plane A while
    // plane B stays.
    WriteLayerFile({{0, 0, 1, 2, 1, 1, 1, 1}, {0, 0, 3, 2, 1, 5, 1, 1}, {1, 0, 3, 2, 5, 5, 1, 1}}, 3);
    for (int n = 1; n <= 3; ++n) WriteLayer(n);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    // Drops the calls made by Load, so that what follows belongs to Play.
    ClearCalls();
    m_pLayer->Play(true, nullptr);
    EXPECT_EQ(CommonCalls("AttachScene_CurrentFromTemp").size(), 2u);
    const std::vector<std::string> both = {
        "SwapCurrentScene(3)",
        "SwapCurrentScene(3)",
        "GetMaxID_MoviePlayer()",
        "SwapCurrentScene(3)",
        "MakeNewScene()",
        "AttachScene_CurrentFromTemp(2,-1,0,0,1)",
        "ReassignID_MoviePlayer(7)",
        "AttachScene_CurrentFromTemp(3,-1,1,0,1)",
    };
    // Picks out the calls that put the common scene together, in their order. Just the tail is
    // compared, because Play builds the planes' own scenes before it and those calls come first.
    std::vector<std::string> got;
    for (const auto& s : m_sceneCtrl.recorder.received)
        if (s.rfind("SwapCurrentScene", 0) == 0 || s.rfind("GetMaxID", 0) == 0 || s.rfind("MakeNewScene", 0) == 0 ||
            s.rfind("AttachScene", 0) == 0 || s.rfind("Reassign", 0) == 0)
            got.push_back(s);
    // Guards the iterator arithmetic below: with fewer than eight calls, got.end() - 8 would point
    // in front of the vector.
    ASSERT_GE(got.size(), both.size());
    EXPECT_EQ(std::vector<std::string>(got.end() - long(both.size()), got.end()), both);
    // The first showing builds the scene afresh; the exchange inside a running scene belongs to
    // the later change of one plane.
    EXPECT_TRUE(SceneCalls("DetachAttachScene").empty());

    // Gives plane B's scene a number that stands out. The single exchange expected below names
    // scene 2, not 21, so the staying plane's scene is left where it is.
    m_pLayer->m_nSceneID[1] = 21;
    ClearCalls();
    log.Clear();
    EXPECT_EQ(m_pLayer->Step(), PlayStatus::Take);
    EXPECT_EQ(m_pLayer->m_nStepIndex, 2);
    EXPECT_EQ(SceneCalls("DetachAttachScene"), std::vector<std::string>{"scene15.DetachAttachScene(2,0,-1,1,0)"});
    EXPECT_TRUE(CommonCalls("AttachScene_CurrentFromTemp").empty());
    // One copy of the journal serves both searches, since their iterators are compared. If the
    // reset were missing, find would return end(), which is not less than detach, so the check
    // fails for a missing call as well as for a late one.
    const auto journal = m_render.Journal();
    const auto reset = std::find(journal.begin(), journal.end(), "renderer.ResetIDTexLoad()");
    const auto detach = std::find(journal.begin(), journal.end(), "scene15.DetachAttachScene(2,0,-1,1,0)");
    EXPECT_LT(reset, detach);
    // The stop inside the exchange has used up the skip. The next Stop therefore acts as usual,
    // which the log shows as "Stop(0) = skip" followed by "Stop(0)".
    EXPECT_FALSE(m_audio.IsSkip());
    m_audio.Stop(0);
    std::vector<std::string> stops;
    for (const auto& l : log.Lines())
        if (l.message.rfind("Stop(", 0) == 0) stops.push_back(l.message);
    EXPECT_EQ(stops, (std::vector<std::string>{"Stop(0) = skip", "Stop(0)"}));
}

TEST_F(OutputLayerCaptoTest, LayerCompositionHandsThePictureToTheStayingPlane)
{
    // keep is the index of the plane that does not start the new layer. It receives the composed
    // picture, while the other one is emptied for its new layer.
    const struct { const char* what; Step next; int keep; } cases[] = {
        {"plane A starts a new layer", {1, 0, 2, 0, 1, 0, 1, 0}, 1},
        {"plane B starts a new layer", {1, 0, 1, 2, 5, 1, 5, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}, c.next}, 2);
        WriteLayer(1);
        // The overlay mode 1 belongs to layer 2, the one that comes in with the next step; it is
        // what asks for the composition.
        WriteLayer(2, "x.tga", 1);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        // Plane A's picture: one opaque pixel over plane B's picture.
        m_pLayer->m_fbPlane[0].GetBufferDWord()[0] = 0xFF0000FFu;
        // Pixel 0 is set in both planes and pixel 1 in plane B alone, so the result shows both
        // which picture lies on top and that the lower one survives beside it.
        m_pLayer->m_fbPlane[1].GetBufferDWord()[0] = 0xFF00FF00u;
        m_pLayer->m_fbPlane[1].GetBufferDWord()[1] = 0xFF00FF00u;
        // Sets the step by hand, so that LayerComp works on the second row without playing the
        // first.
        m_pLayer->m_nStepIndex = 1;
        ClearCalls();
        m_pLayer->LayerComp();
        const DWORD* pKept = m_pLayer->m_fbPlane[c.keep].GetBufferDWord();
        const DWORD* pGone = m_pLayer->m_fbPlane[1 - c.keep].GetBufferDWord();
        // Plane A's pixel wins in both rows. Which plane lies above is fixed by the planes and
        // does not follow from which of them stays.
        EXPECT_EQ(pKept[0], 0xFF0000FFu);
        EXPECT_EQ(pKept[1], 0xFF00FF00u);
        EXPECT_EQ(pGone[0], 0u);
        EXPECT_EQ(pGone[1], 0u);
        // The still of the composed picture shows the staying plane's own
        // pixels.
        const auto& textures = m_sceneCtrl.recorder.textures;
        ASSERT_FALSE(textures.empty());
        EXPECT_EQ(textures.back().pData, m_pLayer->m_fbPlane[c.keep].GetBufferByte());
        // The plane that was emptied gives up its scene number as well; -1 means it has none.
        EXPECT_EQ(m_pLayer->m_nSceneID[1 - c.keep], -1);
        EXPECT_EQ(CommonCalls("AttachScene_CurrentFromTemp"),
                  std::vector<std::string>{"AttachScene_CurrentFromTemp(3,-1," + std::to_string(c.keep) + ",0,1)"});
        EXPECT_EQ(SceneCalls("Play3DMotion"), std::vector<std::string>{"scene15.Play3DMotion(-1)"});
    }
    // Without the composition flag nothing changes.
    WriteLayer(2);
    ClearLayer();
    WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}, {1, 0, 2, 0, 1, 0, 1, 0}}, 2);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    m_pLayer->m_fbPlane[0].GetBufferDWord()[0] = 0xFF0000FFu;
    m_pLayer->m_nStepIndex = 1;
    ClearCalls();
    m_pLayer->LayerComp();
    EXPECT_EQ(m_pLayer->m_fbPlane[0].GetBufferDWord()[0], 0xFF0000FFu);
    EXPECT_TRUE(CommonCalls("AttachScene").empty());
}

TEST_F(OutputLayerCaptoTest, AnEndBehindThePlaneKeepsStepAtEffectUntilClear)
{
    // Step 1 asks plane A, still on layer 1, for the in effect's end after
    // step 0 took it to the end of its action.
    WriteLayerFile({{0, 0, 1, 0, 1, 0, 4, 0}, {0, 0, 1, 0, 1, 0, 1, 0}}, 1);
    WriteLayer(1);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    m_pLayer->Play(true, nullptr);
    // The plane stands at ps_act_end, past the ps_in_end that step 1 asks for, and Step does not
    // take a plane backwards. Repeating the call shows that the caption stays at this step.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Effect);
        EXPECT_EQ(m_pLayer->m_nStepIndex, 1);
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_end);
    }
    RemoveScene();
    // Clear answers UNIMPLEMENTED and still does its work: the index, the status and the scene
    // number all return to their empty values, so the answer is no sign that the state was kept.
    EXPECT_EQ(m_pLayer->Clear(), UNIMPLEMENTED);
    EXPECT_EQ(m_pLayer->m_nStepIndex, -1);
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_clear);
    EXPECT_EQ(m_pLayer->m_nSceneID[0], -1);
    // At index -1 there is no step to play, and Step reports Clear.
    EXPECT_EQ(m_pLayer->Step(), PlayStatus::Clear);
}

} // namespace

namespace {

TEST_F(OutputLayerCaptoTest, LoadsEveryLayerIntoItsSlotWithItsEntryLines)
{
    outputtest::CLogLines log;
    m_pLayer->SetLog(3, false);
    WriteLayerFile({{1, 0, 1, 2, 1, 1, 1, 1}}, 2);
    WriteLayer(1);
    WriteLayer(2);
    ClearCalls();
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    // Layer 2 lies in slot 1: layer numbers in the step table start at 1, slots at 0.
    EXPECT_EQ(m_pLayer->m_fbLayer[1].GetBufferDWord()[0], 0xFF000002u);
    std::vector<std::string> stored;
    for (const auto& s : CommonCalls("SwapCurrentScene")) stored.push_back(s);
    // The layer in slot n is stored as scene 4 + n. Later tests look for SwapCurrentScene(4) to
    // see the first layer's stored scene being taken up.
    EXPECT_EQ(stored, (std::vector<std::string>{"SwapCurrentScene(4)", "SwapCurrentScene(5)"}));
    // The displayed scene is left empty and paused.
    std::vector<std::string> scene;
    // Asking for the common class changes nothing in the scene, so those lines are left out of the
    // comparison.
    for (const auto& s : SceneCalls())
        if (s != "scene15.GetCommonClass()") scene.push_back(s);
    EXPECT_EQ(scene, (std::vector<std::string>{"scene15.SwapCurrentScene(0)", "scene15.RemoveMesh3DScene()",
                                                       "scene15.AdjustLongrollSpeed(1)", "scene15.Pause3DMotion(-1)"}));
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.source == "COutputLayerCapto") lines.push_back(l.message);
    // The log line contains the address of the slot's buffer, which differs from run to run and is
    // therefore read from the layer itself.
    const std::string strImage = plumo3dtest::Hex(&m_pLayer->m_fbLayer[0]);
    // Keeps begin() + 7 inside the vector. The seven lines compared cover the step table and the
    // start of the first layer; later lines are not checked.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{"Load", "LoadLayerInfo()", "LoadLayer(0)", "LoadLayerEventInfo(0)",
                                        "LoadImageLayer(0)", "LoadLayerImage(0," + strImage + ")",
                                        "LoadSlideInfo(0)"}));
}

TEST_F(OutputLayerCaptoTest, TheOwnerLoadsALayerCaptionThroughIt)
{
    WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}}, 1);
    WriteLayer(1);
    WritePicture(Path(u"CptEvLay-HD.tga"), kWidth, kHeight, 0xFF101010u, 0xFF101010u);
    VYR_EVENT_INFO event = Event("CptEvLay.lay", 2);
    // A record with a .lay name and in effect type 12 is refused as a layer inside a layer
    // caption, as LoadFailures shows. Here the same kind of record is the owner's own caption and
    // is accepted.
    event.InEffect.Type = 12;
    EXPECT_EQ(m_pOwner->Load(&event, Path(u"CptEvLay.lay").c_str()), SUCCESS);
    EXPECT_TRUE(m_pOwner->IsLoaded());
    // The owner's clear empties it again.
    m_pOwner->Clear();
    // Looks at the owner's m_layer and not at m_pLayer. Clear as the answer of Step means that no
    // step is set up there any more.
    EXPECT_EQ(m_pOwner->m_layer.Step(), PlayStatus::Clear);
}

TEST_F(OutputLayerCaptoTest, TakesMoveMotionsAndEndAnEndlessAction)
{
    // One layer to the end of its action, with takes of its own.
    WriteLayerFile({{0, 0, 1, 0, 1, 0, 4, 0}, {1, 0, 1, 0, 5, 0, 4, 0}}, 1);
    WriteLayer(1);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    // A take passed on to the plane's motion lowers this count, from 2 to 1 below. The later take
    // that ends the repeating action leaves it at 1.
    m_pOwner->m_nTake = 2;
    m_pLayer->Play(true, nullptr);
    EXPECT_EQ(SceneCalls("Disp"), std::vector<std::string>{"scene15.Disp(1)"});
    // The journal prints the address of the control's CVyr3DR2_SceneCtrl part. The cast yields
    // that same pointer, which may differ from the address of the whole object.
    EXPECT_EQ(m_render.Journal("renderctrl0.AttachScene"), 
              std::vector<std::string>{"renderctrl0.AttachScene(" +
                                       plumo3dtest::P(static_cast<CVyr3DR2_SceneCtrl*>(&m_sceneCtrl)) + ",0)"});

    // Takes left in the motion: the plane waits for them.
    m_sceneCtrl.answers["CheckLastTake"] = 0;
    EXPECT_EQ(m_pLayer->Step(), PlayStatus::Take);
    ClearCalls();
    EXPECT_EQ(m_pLayer->Take(0), PlayStatus::Take);
    EXPECT_EQ(SceneCalls("Take3DMotion"), std::vector<std::string>{"scene15.Take3DMotion(-1)"});
    EXPECT_EQ(m_pOwner->m_nTake, 1);

    // An endlessly repeating action holds the plane until a take.
    m_sceneCtrl.answers["CheckLastTake"] = 1;
    // From now on the motion has no takes left, and its action reports that it repeats without
    // end.
    m_sceneCtrl.answers["CheckInfTake"] = 1;
    EXPECT_EQ(m_pLayer->Step(), PlayStatus::Action);  // the in effect ends, the action repeats
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_dur);
    EXPECT_EQ(m_pLayer->Step(), PlayStatus::Action);
    ClearCalls();
    // This take is spent on ending the action, so no Take3DMotion goes out. Step 0 is then
    // complete, and the call answers Take because step 1 waits for one of its own.
    EXPECT_EQ(m_pLayer->Take(0), PlayStatus::Take);
    EXPECT_TRUE(SceneCalls("Take3DMotion").empty());
    EXPECT_EQ(m_pLayer->m_nStepIndex, 1);
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_end);
    EXPECT_EQ(m_pOwner->m_nTake, 1);
}

TEST_F(OutputLayerCaptoTest, PlayHandsThePreviousPictureToTheFirstPlaneShown)
{
    // plane is the index of the plane that gets the previous picture, -1 for neither. With layers
    // on both planes it is plane B, with layer 1 on A alone it is plane A, and with two blank
    // planes the picture goes nowhere.
    const struct { int16_t a, b; int plane; } cases[] = {{1, 2, 1}, {1, 0, 0}, {0, 9999, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
        WriteLayerFile({{1, 0, c.a, c.b, 1, 1, 1, 1}, {1, 0, 2, 1, 1, 1, 1, 1}}, 2);
        WriteLayer(1);
        WriteLayer(2);
        WritePicture(Path(u"Lay01-Anime.tga"), kWidth, kHeight, 0xFF202020u, 0xFF202020u);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        CKWFrameBuffer previous(kWidth, kHeight, 1);
        // The marked pixel 0xFF0000FF differs from those of both layers, 0xFF000001 and
        // 0xFF000002, so finding it in a plane proves where it came from.
        previous.GetBufferDWord()[0] = 0xFF0000FFu;
        m_pOwner->m_bNextDrawnCarry = true;
        m_pLayer->Play(false, &previous);
        for (int p = 0; p < 2; ++p)
            EXPECT_EQ(m_pLayer->m_fbPlane[p].GetBufferDWord()[0], p == c.plane ? 0xFF0000FFu : 0u) << p;
        // The next take brings step 1, whose plane B shows layer 1.
        EXPECT_EQ(m_pOwner->m_pNextImage, &m_pLayer->m_fbLayer[0]);
    }
}

} // namespace

namespace {

TEST_F(OutputLayerCaptoTest, AMovingLayerPastItsInEffectStartsWithoutOne)
{
    outputtest::CLogLines log;
    m_pLayer->SetLog(3, false);
    WriteFile(Local(Path(u"m.avi")), "movie");
    // The link file of the first layer names the movie in its first line, so the movie is written
    // beside it.
    WriteFile(Local(Path(u"Lay00.LIK")), kw::Utf16ToUtf8(Path(u"m.avi")) + "\r\n1\r\n1\r\n");
    // The in effect is left out when the moving layer's end code lies past it and the other plane
    // is blank. The second row fails the first condition and the third row the second, and both
    // keep the in effect.
    const struct { const char* what; int16_t endA, layerB; PlaneStatus first; } cases[] = {
        {"to its stay, plane B blank", 5, 0, PlaneStatus::ps_in_end},
        {"to its in effect's end", 1, 0, PlaneStatus::ps_clear},
        {"beside a still layer", 5, 2, PlaneStatus::ps_clear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLayerFile({{1, 0, 1, c.layerB, 1, 1, c.endA, 1}}, 2);
        WriteLayer(1, "m.LIK");
        // Written for all rows because the table announces two layers, though the third row alone
        // shows this one.
        WriteLayer(2);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        // The decision falls in Load: the plane is already marked as past its in effect before
        // Play is called.
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], c.first);
        // The plane's layer counts from 1, and 0 means that it has taken none yet.
        EXPECT_EQ(m_pLayer->m_nPlaneLayer[0], c.first == PlaneStatus::ps_in_end ? 1 : 0);
        ClearCalls();
        log.Clear();
        m_pLayer->Play(true, nullptr);
        // The names of the Make methods, in the order of their entry lines, tell which scenes Play
        // built and which it left out.
        std::vector<std::string> makers;
        for (const auto& l : log.Lines())
            if (l.source == "COutputLayerCapto" && l.message.rfind("Make", 0) == 0) makers.push_back(l.message);
        if (c.first == PlaneStatus::ps_in_end) {
            // The stored scene of the layer becomes the plane's at once.
            EXPECT_EQ(makers, std::vector<std::string>{"MakeActScene(0, 0, false)"});
            EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_dur);
            // Scene 4 is the stored scene of slot 0, so the first thing Play does with the common
            // class is to fetch it.
            EXPECT_EQ(CommonCalls("SwapCurrentScene").front(), "SwapCurrentScene(4)");
        } else {
            EXPECT_EQ(makers.front(), "MakeInScene(0, 0, false)");
            EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_in_dur);
        }
    }
}

TEST_F(OutputLayerCaptoTest, ASlideInEffectClearsEachSlidesAreaInThePlane)
{
    // Two slides over the left and right quarters of the top rows.
    std::string bytes(4, '\0');
    const int32_t nCount = 2;
    std::memcpy(bytes.data(), &nCount, 4);
    // Each slide is 2 by 2 pixels. In the picture of 8 by 4 they cover columns 0 to 1 and 6 to 7
    // of the first two rows.
    for (const int x : {0, 6}) {
        VYR_SLIDE_INFO slide{};
        slide.SlideMode = 1, slide.SpeedDelay = 10, slide.DstX = x, slide.DstY = 0, slide.SrcWidth = 2,
        slide.SrcHeight = 2, slide.SrcX = x;
        bytes.append(reinterpret_cast<const char*>(&slide), sizeof(slide));
    }
    WriteFile(Local(Path(u"Lay00In.SLD")), bytes);
    WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}}, 1);
    WriteLayer(1, "x.tga", 0, 6);
    // WriteLayer has no argument for the direction, so the saved record is read back, changed and
    // saved again before Load sees it.
    VYR_EVENT_INFO event{};
    ASSERT_EQ(CVyrFiles::LoadEventInfo(Path(u"Lay00.DAT").c_str(), &event), 1);
    event.InEffect.Dir = 2;
    ASSERT_EQ(CVyrFiles::SaveEventInfo(Path(u"Lay00.DAT").c_str(), &event), 1);
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    m_pLayer->Play(true, nullptr);
    const DWORD* p = m_pLayer->m_fbPlane[0].GetBufferDWord();
    // Indexes 0, 1, 6 and 7 of the first row and 8 and 15 of the second lie under the slides and
    // are 0. Indexes 2 and 5 lie between them and 16 below them, and these keep the layer's
    // 0xFF000001.
    EXPECT_EQ(std::vector<DWORD>({p[0], p[1], p[2], p[5], p[6], p[7], p[kWidth], p[kWidth + 7], p[2 * kWidth]}),
              std::vector<DWORD>({0, 0, 0xFF000001u, 0xFF000001u, 0, 0, 0, 0, 0xFF000001u}));
    // One still of the finished picture, handed over once it is finished.
    int nStills = 0;
    // The comparison adds 0 or 1, so this counts the textures that borrow the plane's own buffer
    // by address.
    for (const auto& t : m_sceneCtrl.recorder.textures) nStills += t.pData == m_pLayer->m_fbPlane[0].GetBufferByte();
    EXPECT_EQ(nStills, 1);
}

} // namespace

namespace {

TEST_F(OutputLayerCaptoTest, APlaneIsEmptyAfterItsOutEffect)
{
    // Type 1 gives the layer an out effect and type 0 none. End code 6 takes the plane to
    // ps_out_end in both cases.
    for (const int nOut : {1, 0}) {
        SCOPED_TRACE(nOut);
        WriteLayerFile({{0, 0, 1, 0, 1, 0, 6, 0}}, 1);
        WriteLayer(1);
        VYR_EVENT_INFO event{};
        ASSERT_EQ(CVyrFiles::LoadEventInfo(Path(u"Lay00.DAT").c_str(), &event), 1);
        event.OutEffect.Type = nOut;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(Path(u"Lay00.DAT").c_str(), &event), 1);
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        CKWFrameBuffer previous(kWidth, kHeight, 1);
        previous.GetBufferDWord()[0] = 0xFF0000FFu;
        m_pLayer->Play(true, &previous);
        // Read after Play, so the check at the end counts the scenes made by Step alone.
        const int nScenes = m_sceneCtrl.recorder.nMakeNewScene;
        // A single Step carries the plane through its action and its out effect, and since this
        // was the only step the caption then stays at Wait.
        EXPECT_EQ(m_pLayer->Step(), PlayStatus::Wait);
        EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_out_end);
        // Without an out effect the plane keeps its last picture.
        EXPECT_EQ(m_pLayer->m_fbPlane[0].GetBufferDWord()[0], nOut ? 0u : 0xFF0000FFu);
        // A new scene is made with and without an out effect, so the old one does not stay on show
        // even where the plane's buffer keeps its pixels.
        EXPECT_GT(m_sceneCtrl.recorder.nMakeNewScene, nScenes);
    }
}

} // namespace

namespace {

TEST_F(OutputLayerCaptoTest, ARollFromABlankPieceEntersWithoutItsStill)
{
    // The roll's picture is 8 by 12, three output heights long, matching the RollHeight given
    // below.
    WritePicture(Path(u"Lay00-HDVR.TGA"), kWidth, 3 * kHeight, 0xFF303030u, 0xFF303030u);
    for (const int nBlank : {0, 1}) {
        SCOPED_TRACE(nBlank);
        VYR_SCROLL_INFO roll{};
        roll.RollStep = 10, roll.RollDir = 1, roll.RollStartMode = nBlank;
        roll.RollWidth = kWidth, roll.RollHeight = 3 * kHeight;
        WriteFile(Local(Path(u"Lay00.SCD")), std::string(reinterpret_cast<const char*>(&roll), sizeof(roll)));
        WriteLayerFile({{1, 0, 1, 0, 1, 0, 1, 0}}, 1);
        WriteLayer(1, "r.SCD");
        ClearLayer();
        ASSERT_EQ(m_pLayer->Load(), SUCCESS);
        // The start mode in the roll file is what ends up as the plane's scroll flag, already
        // after Load.
        EXPECT_EQ(m_pLayer->m_nScrollFlag[0], nBlank);
        m_pLayer->Play(true, nullptr);
        // The in effect is a cut: the roll's first still, unless the roll
        // starts blank.
        int nStills = 0;
        // Stills are counted by the address of the layer's buffer, not the plane's, because the
        // roll's first still is shown straight from the layer.
        for (const auto& t : m_sceneCtrl.recorder.textures) nStills += t.pData == m_pLayer->m_fbLayer[0].GetBufferByte();
        EXPECT_EQ(nStills, nBlank ? 0 : 1);
    }
}

} // namespace

namespace {

TEST_F(OutputLayerCaptoTest, A3DLayerToItsStayBesideABlankPlaneSkipsItsInEffect)
{
    outputtest::CLogLines log;
    m_pLayer->SetLog(3, false);
    WriteFile(Local(Path(u"Lay00.lm3d")), "scene");
    // The same shortcut as for a moving layer, with the other plane blank by 9999 instead of 0:
    // end code 5 lies past the in effect, so Load marks plane A as ps_in_end.
    WriteLayerFile({{1, 0, 1, 9999, 1, 1, 5, 1}}, 1);
    WriteLayer(1, "s.lm3d");
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_in_end);
    ClearCalls();
    log.Clear();
    m_pLayer->Play(true, nullptr);
    std::vector<std::string> makers;
    for (const auto& l : log.Lines())
        if (l.source == "COutputLayerCapto" && l.message.rfind("Make", 0) == 0) makers.push_back(l.message);
    // The stored scene of the layer is the plane's at once, without an in effect.
    EXPECT_EQ(makers, std::vector<std::string>{"MakeActScene(0, 0, false)"});
    // The slot's stored scene 4 is taken up first, with no scene of an in effect before it.
    EXPECT_EQ(CommonCalls("SwapCurrentScene").front(), "SwapCurrentScene(4)");
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_dur);
}

// A 3D layer with a timer file beside its scene, on the caption output's
// road: the timer counts on its step thread from the moment the layer's
// scene acts on a plane, under the layer's own control number, and the
// take that stills the plane stops and joins it.
TEST_F(OutputLayerCaptoTest, A3DLayersTimerCountsWhileItsSceneActsAndStopsWithTheStill)
{
    WriteFile(Local(Path(u"Lay00.lm3d")), captiontimerstest::kTimerSceneBytes);
    // The timer file goes beside the scene file before Load, since loading the layer is what finds
    // it.
    captiontimerstest::SaveTimerBeside(Path(u"Lay00.lm3d"), 1, true);
    WriteLayerFile({{1, 0, 1, 9999, 1, 1, 5, 1}}, 1);
    WriteLayer(1, "s.lm3d");
    ASSERT_EQ(m_pLayer->Load(), SUCCESS);
    captiontimerstest::CThreadSwitches& switches = m_sceneCtrl.switches;
    EXPECT_EQ(switches.threadsSwitching.load(), 0) << "nothing counts before the play";
    m_pLayer->Play(true, nullptr);
    ASSERT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_act_dur);
    // The timer counts on a thread of its own, so the test waits for a first switch. Read at once,
    // the numbers could still be empty.
    ASSERT_TRUE(switches.Wait()) << "the layer's timer counts while its scene acts";
    const std::vector<uint32_t> numbers = m_sceneCtrl.Numbers();
    ASSERT_FALSE(numbers.empty());
    // Control numbers leave 16 to a layer: 1 * 16 + 1 = 17 is timer 1 of the first layer.
    EXPECT_EQ(numbers.front(), 1u * 16 + 1) << "the first layer's timer 1";
    m_pLayer->Take(1);
    EXPECT_EQ(m_pLayer->m_nPlaneStatus[0], PlaneStatus::ps_stay);
    // The two counts agree when the threads that switched have also ended. Checked directly after
    // Take, this means Take returns after the join and not before it.
    EXPECT_EQ(switches.threadsEnded.load(), switches.threadsSwitching.load())
        << "a step thread ran on after its scene was stilled";
    // With the step thread joined nothing can add a number any more, so the count must be the same
    // after the layer has been cleared.
    const size_t nSwitches = m_sceneCtrl.Numbers().size();
    ClearLayer();
    EXPECT_EQ(m_sceneCtrl.Numbers().size(), nSwitches);
}

} // namespace
