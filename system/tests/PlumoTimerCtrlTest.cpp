// The output timers of a caption: the timer file and its part pictures
// written and read back, the refused and cut files, the unit pictures a
// load requires, binding a timer to its 3D object, the redraw into four
// rotating frames, and a step thread that Stop joins.

#include "system/output/PlumoTimerCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "editor/tests/MemoryRootTest.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/output/CounterCtrl.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DSceneCtrl.h"
#include "system/tests/FakeLumora3DRender2.h"
#include "system/tests/OutputInterfaceTestSupport.h"

using namespace ovrin::plumo;
namespace fs = std::filesystem;

namespace {

// Record order: ones, tens, hundreds, unit per group.
constexpr int kSecondOnes = 12, kSecondTens = 13, kSecondUnit = 15, kHourUnit = 7;

// The colour digit d is drawn in.
uint32_t Ink(int d) { return 0xFF000000u | uint32_t(d + 1); }

CKWFrameBuffer Part(uint32_t v, long w = 1, long h = 1)
{
    CKWFrameBuffer fb;
    EXPECT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    for (long i = 0; i < w * h; ++i) fb.GetBufferDWord()[i] = v;
    return fb;
}

// Timer nNumber showing the tens and ones of the seconds of counter
// nCounter, the ones with a zero, with one-pixel digits.
void MakeTimer(CTimerObject& t, int nNumber, int nCounter)
{
    TIMER_DATA d{};
    d.nNumber = nNumber;
    d.nCounter = nCounter;
    d.qwPeriodEnd = UINT64_MAX;
    d.aDisp[kSecondOnes] = d.aDisp[kSecondTens] = 1;
    d.aZero[kSecondOnes] = 1;
    t.SetData(&d);
    for (int n = 0; n < 10; ++n) {
        CKWFrameBuffer fb = Part(Ink(n));
        t.SetPartsNumber(n, fb);
    }
}

// Without pixels or transparent all over.
bool Blank(CKWFrameBuffer& fb)
{
    if (fb.IsBuffer()) return true;
    for (size_t i = 0; i < size_t(fb.GetWidth()) * fb.GetHeight(); ++i)
        if (fb.GetBufferDWord()[i] != 0) return false;
    return true;
}

std::u16string U16(const std::string& s) { return kw::Utf8ToUtf16(s); }

std::string Bytes(const std::string& strPath)
{
    std::ifstream f(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& strPath, const std::string& b) { std::ofstream(strPath, std::ios::binary) << b; }

// A scene control that keeps the frame switches, from any thread, and
// notes when a thread that switched a frame has ended.
class CFrameScene : public render2test::CFakeSceneCtrl {
public:
    explicit CFrameScene(render2test::CFakeRender2& owner) : CFakeSceneCtrl(owner, 0) {}
    int SetCtrlTextureFrame(uint32_t n, int f) override
    {
        std::lock_guard lock(m_cs);
        switches.push_back(std::to_string(n) + ":" + std::to_string(f));
        if (std::this_thread::get_id() != m_main) {
            // Destroyed when the switching thread ends, before a join returns.
            thread_local struct CExitNote {
                std::atomic<int>* p = nullptr;
                ~CExitNote() { if (p) ++*p; }
            } note;
            note.p = &threadsEnded;
            ++otherThreadSwitches;
            m_cv.notify_all();
        }
        return 1;
    }
    // Bounded: true once a thread other than the test's switched a frame.
    bool WaitForThreadSwitch(int nMoreThan = 0)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return otherThreadSwitches.load() > nMoreThan; });
    }
    std::vector<std::string> Switches()
    {
        std::lock_guard lock(m_cs);
        return switches;
    }
    std::atomic<int> otherThreadSwitches {0};
    std::atomic<int> threadsEnded {0};

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    std::vector<std::string> switches;
    std::thread::id m_main = std::this_thread::get_id();
};

// Keeps the four frame pointers of a texture as they were at the call:
// the library copies the table at once, so the caller's table may go.
struct CTableRecorder : CLumora3DRecorder {
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* h, void* p, MemReleaseMode m) override
    {
        if (p) std::memcpy(table, p, sizeof table);
        return CLumora3DRecorder::SetTexture(nId, h, p, m);
    }
    void* table[4] = {};
};

// The timer saves its parts with a flush each (MemoryRootTest.h).
class TimerCtrl : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        fs::create_directories(Root() + "/cap");
    }
    std::string Local(const std::string& s) const { return Root() + "/cap/" + s; }
    CString Path(const std::string& s) const { return CString(U16(Local(s)).c_str()); }

    render2test::CFakeRender2 m_render;
    CFrameScene m_scene {m_render};
    CPlumo3D_SceneCtrl m_sceneCtrl {&m_scene};
};

} // namespace

TEST_F(TimerCtrl, TheTimerFileAndItsPartsAreWrittenAndReadBackByteForByte)
{
    CTimerCtrl saved;
    MakeTimer(*saved.GetData(0), 1, 3);
    MakeTimer(*saved.GetData(2), 3, 9);
    saved.GetData(2)->GetData()->aDisp[kHourUnit] = 1;
    saved.GetData(2)->GetData()->qwPeriodStart = 0x0102030405060708ULL;
    CKWFrameBuffer hour = Part(0xFF00FF00u, 3, 2);
    saved.GetData(2)->SetPartsHourUnit(hour);
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));

    const std::string file = Bytes(Local("A.TMR"));
    ASSERT_EQ(file.size(), 1840u);
    for (int i = 0; i < 10; ++i) {
        TIMER_DATA want{};
        saved.GetData(i)->GetData(&want);
        EXPECT_EQ(std::memcmp(file.data() + 184 * i, &want, 184), 0) << "record " << i;
    }
    EXPECT_TRUE(fs::exists(Local("TimerParts/2_H.tga")));
    EXPECT_TRUE(fs::exists(Local("TimerParts/0_9.tga")));
    EXPECT_FALSE(fs::exists(Local("TimerParts/1_0.tga")));
    for (const auto& e : fs::directory_iterator(Root() + "/cap"))
        EXPECT_EQ(e.path().filename().string().find(".kwtmp"), std::string::npos) << "temporary left";

    CTimerCtrl loaded;
    ASSERT_TRUE(loaded.LoadTMR(Path("A.TMR")));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(loaded.GetData(i)->GetData(), saved.GetData(i)->GetData(), 184), 0);
        for (int n = 0; n < 10; ++n) {
            CKWFrameBuffer& a = loaded.GetData(i)->GetPartsNumber(n);
            CKWFrameBuffer& b = saved.GetData(i)->GetPartsNumber(n);
            ASSERT_EQ(a.IsBuffer(), b.IsBuffer());
            if (!a.IsBuffer()) {
                EXPECT_EQ(a.GetBufferDWord()[0], b.GetBufferDWord()[0]);
            }
        }
    }
    CKWFrameBuffer& h = loaded.GetData(2)->GetPartsHourUnit();
    ASSERT_EQ(h.GetWidth(), 3u);
    EXPECT_EQ(std::memcmp(h.GetBufferDWord(), hour.GetBufferDWord(), 3 * 2 * 4), 0);
}

// The layers of one caption file their timers side by side, each named by
// slot: a layer's timer file keeps its parts in a folder of its own, so
// the slot 0 of one layer never overwrites another's, and the caption's
// own timer file keeps the shared folder (as does a name that only looks
// like a layer's). Each reads back its own digits.
TEST_F(TimerCtrl, EachLayersTimerFileKeepsItsPartsApart)
{
    const struct {
        const char* pszFile;
        const char* pszParts;
        uint32_t ink;
    } files[] = {{"Lay00.TMR", "TimerParts/Lay00", 0xFF102030u},
                 {"lay01.tmr", "TimerParts/lay01", 0xFF405060u},
                 {"temp.TMR", "TimerParts", 0xFF708090u},
                 {"Layer.TMR", "TimerParts", 0xFF708090u}};
    for (const auto& f : files) {
        CTimerCtrl saved;
        MakeTimer(*saved.GetData(0), 1, 0);
        CKWFrameBuffer seven = Part(f.ink);
        saved.GetData(0)->SetPartsNumber(7, seven);
        ASSERT_TRUE(saved.SaveTMR(Path(f.pszFile))) << f.pszFile;
        EXPECT_EQ(CTimerCtrl::PartsFolder(Path(f.pszFile)).ToUtf8(), Local(f.pszParts)) << f.pszFile;
        EXPECT_TRUE(fs::exists(Local(std::string(f.pszParts) + "/0_7.tga"))) << f.pszFile;
    }
    EXPECT_TRUE(fs::is_directory(Local("TimerParts/Lay00")));
    for (const auto& f : files) {
        CTimerCtrl loaded;
        ASSERT_TRUE(loaded.LoadTMR(Path(f.pszFile))) << f.pszFile;
        CKWFrameBuffer& seven = loaded.GetData(0)->GetPartsNumber(7);
        ASSERT_FALSE(seven.IsBuffer());
        EXPECT_EQ(seven.GetBufferDWord()[0], f.ink) << f.pszFile;
    }
}

// A timer loaded for an SD line draws no picture larger than that line,
// whatever its parts and record make of it: parts that together are wider,
// or one part that claims to be taller, refuse the timer before a frame is
// made; a timer within the line loads and draws. An owner that never tells
// the line gets the HD line.
TEST_F(TimerCtrl, ATimerDrawsWithinItsOutput)
{
    const struct { const char* what; long w, h; int nDigits; bool bLoads; uint32_t nLineW, nLineH; } cases[] = {
        {"digits together wider", 50, 10, 15, false, 720, 486},
        {"a digit taller", 10, 500, 1, false, 720, 486},
        {"within the line", 50, 10, 2, true, 720, 486},
        {"no line told, a digit taller than the HD line", 10, 1100, 1, false, 0, 0},
        {"no line told, a digit taller than SD within HD", 10, 1000, 1, true, 0, 0},
    };
    constexpr int kDigitPositions[15] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTimerCtrl saved;
        CTimerObject& t = *saved.GetData(0);
        MakeTimer(t, 1, 0);
        for (int& n : t.GetData()->aDisp) n = 0;
        for (int i = 0; i < c.nDigits; ++i) t.GetData()->aDisp[kDigitPositions[i]] = 1;
        for (int n = 0; n < 10; ++n) {
            CKWFrameBuffer fb = Part(Ink(n), c.w, c.h);
            t.SetPartsNumber(n, fb);
        }
        ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
        CTimerCtrl loaded;
        if (c.nLineW != 0) loaded.SetFrameLimit(c.nLineW, c.nLineH);
        EXPECT_EQ(loaded.LoadTMR(Path("A.TMR")), c.bLoads);
        CTimerObject& back = *loaded.GetData(0);
        back.Step(&m_sceneCtrl, 12000);
        for (int k = 0; k < 4; ++k) {
            CKWFrameBuffer& fb = back.GetFrame(k);
            if (!fb.IsBuffer()) {
                EXPECT_LE(fb.GetWidth(), c.nLineW != 0 ? c.nLineW : 1920u);
                EXPECT_LE(fb.GetHeight(), c.nLineH != 0 ? c.nLineH : 1080u);
            }
        }
        EXPECT_EQ(!back.GetFrame(back.GetCurrentFrame()).IsBuffer(), c.bLoads);
    }
}

TEST_F(TimerCtrl, LoadTakesTheFirst1840BytesAndRefusesAShorterFile)
{
    CTimerCtrl saved;
    MakeTimer(*saved.GetData(4), 5, 1);
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    const std::string file = Bytes(Local("A.TMR"));
    const struct { const char* what; std::string bytes; bool ok; } cases[] = {
        {"1839 bytes", file.substr(0, 1839), false},
        {"1841 bytes", file + "\x07", true},
        {"missing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Local("B.TMR"));
        if (!c.bytes.empty()) WriteBytes(Local("B.TMR"), c.bytes);
        CTimerCtrl loaded;
        MakeTimer(*loaded.GetData(7), 8, 0);   // cleared by every load
        EXPECT_EQ(loaded.LoadTMR(Path("B.TMR")), c.ok);
        EXPECT_FALSE(loaded.GetData(7)->IsEnable());
        EXPECT_EQ(loaded.GetData(4)->IsEnable(), c.ok);
        if (c.ok) {
            EXPECT_EQ(loaded.GetData(4)->GetData()->nNumber, 5);
        }
    }
}

TEST_F(TimerCtrl, AUnitPictureIsRequiredOnlyWhenItsFlagIsExactlyOne)
{
    CTimerCtrl saved;
    MakeTimer(*saved.GetData(0), 1, 0);
    MakeTimer(*saved.GetData(1), 2, 0);
    saved.GetData(1)->GetData()->aDisp[kSecondUnit] = 2;   // shown, but no "S" picture
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    CTimerCtrl loaded;
    EXPECT_TRUE(loaded.LoadTMR(Path("A.TMR")));

    // Flag 1 without the picture: the timers before it stay loaded.
    saved.GetData(1)->GetData()->aDisp[kSecondUnit] = 1;
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    EXPECT_FALSE(loaded.LoadTMR(Path("A.TMR")));
    EXPECT_TRUE(loaded.GetData(0)->IsEnable());
    EXPECT_TRUE(loaded.GetData(1)->GetPartsSecondUnit().IsBuffer());
}

TEST_F(TimerCtrl, SavingAnEmptyPictureDeletesItsPartFile)
{
    CTimerCtrl saved;
    MakeTimer(*saved.GetData(2), 3, 0);
    CKWFrameBuffer hour = Part(0xFFFFFFFFu);
    saved.GetData(2)->SetPartsHourUnit(hour);
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    ASSERT_TRUE(fs::exists(Local("TimerParts/2_H.tga")));
    saved.GetData(2)->GetPartsHourUnit().DeleteFrameBuffer();
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    EXPECT_FALSE(fs::exists(Local("TimerParts/2_H.tga")));
    EXPECT_TRUE(fs::exists(Local("TimerParts/2_0.tga")));
}

TEST_F(TimerCtrl, StandbyPutsTheFourFrameTextureOnTheTimersObject)
{
    CTableRecorder scene;
    scene.MakeNewScene();
    const int nId = scene.AddObject(0, u"Object_Plain_2DEffect", u"#Timer[3]#");
    CPlumo3D_Common common(&scene);
    CTimerCtrl timers;
    MakeTimer(*timers.GetData(2), 3, 0);
    ASSERT_TRUE(timers.Standby(&common));
    ASSERT_EQ(scene.textures.size(), 1u);
    const auto& t = scene.textures[0];
    EXPECT_EQ(t.nId, nId);
    EXPECT_EQ(t.nMode, MemReleaseMode_Copy);
    const VYR3D_TEXTURE_HEADER& h = t.header;
    EXPECT_EQ(h.nBits, 32);
    EXPECT_EQ(h.nCount, 4);
    EXPECT_EQ(h.nWidth, 2);
    EXPECT_EQ(h.nHeight, 1);
    EXPECT_EQ(h.fTexRect[0], 0.0f);
    EXPECT_EQ(h.fTexRect[3], 1.0f);
    EXPECT_EQ(h.fOpacity, 1.0f);
    EXPECT_EQ(h.nBlend, 1);
    EXPECT_EQ(h.nDataKind, 5);
    uint32_t ms = 0, cai = 0;
    std::memcpy(&ms, h.reserved1, 4);
    std::memcpy(&cai, h.reserved2 + 4, 4);
    EXPECT_EQ(ms, 2u);
    EXPECT_EQ(cai, 3u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(scene.table[k], timers.GetData(2)->GetFrame(k).GetBufferByte());

    MakeTimer(*timers.GetData(5), 6, 0);   // its object is not in the scene
    EXPECT_FALSE(timers.Standby(&common));
}

TEST_F(TimerCtrl, FramesRotateOnlyWhenTheVisiblePartsChange)
{
    CTimerObject t;
    MakeTimer(t, 4, 0);
    const struct { uint64_t value; std::string switched; int ink; } steps[] = {
        {1000, "4:1", 1},
        {1400, "", 1},     // milliseconds are hidden
        {2000, "4:2", 2},
        {62000, "", 2},    // the minutes are hidden: still "2"
        {3000, "4:3", 3},
        {0, "4:0", 0},     // the ones keep their zero
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.value);
        const size_t nBefore = m_scene.Switches().size();
        t.Step(&m_sceneCtrl, s.value);
        const auto sw = m_scene.Switches();
        EXPECT_EQ(sw.size() - nBefore, s.switched.empty() ? 0u : 1u);
        if (!s.switched.empty() && sw.size() > nBefore) {
            EXPECT_EQ(sw.back(), s.switched);
        }
        CKWFrameBuffer& shown = t.GetFrame(t.GetCurrentFrame());
        ASSERT_FALSE(shown.IsBuffer());
        EXPECT_EQ(shown.GetBufferDWord()[0], Ink(s.ink));
    }
}

TEST_F(TimerCtrl, OutsideItsPeriodATimerShowsABlankFrameOnce)
{
    CTimerObject t;
    MakeTimer(t, 2, 0);
    t.GetData()->qwPeriodStart = 5000;
    t.Step(&m_sceneCtrl, 7000);
    t.Step(&m_sceneCtrl, 1000);
    t.Step(&m_sceneCtrl, 2000);
    EXPECT_EQ(m_scene.Switches(), (std::vector<std::string>{"2:1", "2:2"}));
    EXPECT_TRUE(Blank(t.GetFrame(2)));

    CTimerObject never;
    MakeTimer(never, 3, 0);
    never.GetData()->qwPeriodEnd = 0;
    never.Step(&m_sceneCtrl, 7000);
    never.Step(&m_sceneCtrl, 9000);
    EXPECT_EQ(m_scene.Switches().back(), "3:1");
    EXPECT_EQ(m_scene.Switches().size(), 3u);
    EXPECT_TRUE(Blank(never.GetFrame(1)));
}

TEST_F(TimerCtrl, PlayShowsEachTimersCounterAndACounterOutsideTheTableAsZero)
{
    CCounterCtrl counters;
    counters.SetNowTime(3, 5000);
    CTimerCtrl timers;
    timers.SetCounter(&counters);
    MakeTimer(*timers.GetData(0), 1, 3);
    MakeTimer(*timers.GetData(1), 2, -1);
    MakeTimer(*timers.GetData(2), 3, 10);
    ASSERT_TRUE(timers.Play(&m_sceneCtrl));
    ASSERT_TRUE(timers.Stop());
    const int want[3] = {5, 0, 0};
    for (int i = 0; i < 3; ++i) {
        CTimerObject& t = *timers.GetData(i);
        EXPECT_EQ(t.GetFrame(t.GetCurrentFrame()).GetBufferDWord()[0], Ink(want[i])) << i;
    }
}

TEST_F(TimerCtrl, PlayWithoutTimersStartsNoThreadAndStopJoinsTheStepThread)
{
    CTimerCtrl idle;
    EXPECT_TRUE(idle.Play(&m_sceneCtrl));
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_TRUE(m_scene.Switches().empty());
    EXPECT_TRUE(idle.Stop());

    CCounterCtrl counters;
    counters.Start(0);   // a running count-up: every shown second redraws
    auto timers = std::make_unique<CTimerCtrl>();
    timers->SetCounter(&counters);
    for (int i = 0; i < 10; ++i) {
        MakeTimer(*timers->GetData(i), i + 1, 0);
        timers->GetData(i)->GetData()->aDisp[16] = 1;   // milliseconds ones: a redraw each step
    }
    ASSERT_TRUE(timers->Play(&m_sceneCtrl));
    EXPECT_TRUE(timers->IsRunning());
    ASSERT_TRUE(m_scene.WaitForThreadSwitch());
    ASSERT_TRUE(timers->Stop());
    EXPECT_EQ(m_scene.threadsEnded.load(), 1) << "Stop returned while the step thread still ran";
    const int nAfter = m_scene.otherThreadSwitches.load();
    // Freeing the frames right away is safe once the thread is gone.
    timers->DataClear();
    timers.reset();
    EXPECT_EQ(m_scene.otherThreadSwitches.load(), nAfter);

    // A set destroyed while it plays stops its thread first.
    auto playing = std::make_unique<CTimerCtrl>();
    playing->SetCounter(&counters);
    MakeTimer(*playing->GetData(0), 1, 0);
    playing->GetData(0)->GetData()->aDisp[16] = 1;
    ASSERT_TRUE(playing->Play(&m_sceneCtrl));
    ASSERT_TRUE(m_scene.WaitForThreadSwitch(nAfter));
    playing.reset();
    EXPECT_EQ(m_scene.threadsEnded.load(), 2);
}

// An output that plays its scenes without a scene control shows the new
// frames through its own function: stepped on its own frames with the
// values it gives, or on the step thread from the counters.
TEST_F(TimerCtrl, AnOutputWithoutSceneControlShowsTheFramesThroughItsFunction)
{
    CTimerCtrl timers;
    MakeTimer(*timers.GetData(0), 1, 0);
    MakeTimer(*timers.GetData(1), 2, 4);
    std::vector<std::string> shown;
    const CTimerCtrl::FrameShow fnShow = [&](uint32_t n, int f) {
        shown.push_back(std::to_string(n) + ":" + std::to_string(f));
    };
    uint64_t aValue[CCounterCtrl::kCounters] = {};
    aValue[0] = 1000;
    aValue[4] = 7000;
    timers.StepWith(aValue, fnShow);
    aValue[0] = 1400;   // the shown seconds of timer 1 stay 01
    timers.StepWith(aValue, fnShow);
    aValue[0] = 2000;
    timers.StepWith(aValue, fnShow);
    EXPECT_EQ(shown, (std::vector<std::string>{"1:1", "2:1", "1:2"}));
    EXPECT_EQ(timers.GetData(1)->GetFrame(1).GetBufferDWord()[0], Ink(7));
    EXPECT_TRUE(m_scene.Switches().empty());

    CCounterCtrl counters;
    counters.Start(0);
    CTimerCtrl playing;
    playing.SetCounter(&counters);
    MakeTimer(*playing.GetData(0), 3, 0);
    playing.GetData(0)->GetData()->aDisp[16] = 1;   // milliseconds ones: a redraw each step
    ASSERT_TRUE(playing.Play([&](uint32_t n, int f) { m_scene.SetCtrlTextureFrame(n, f); }));
    ASSERT_TRUE(m_scene.WaitForThreadSwitch());
    ASSERT_TRUE(playing.Stop());
    EXPECT_EQ(m_scene.threadsEnded.load(), 1) << "Stop returned while the step thread still ran";
    EXPECT_EQ(m_scene.Switches().front().substr(0, 2), "3:");
}

TEST_F(TimerCtrl, SaveAndLoadWriteTheirLinesAndAFailedPartLeavesTheFileUnwritten)
{
    outputtest::CLogLines log;
    CTimerCtrl saved;
    saved.SetLog(3, false);
    MakeTimer(*saved.GetData(1), 2, 0);
    fs::create_directories(Local("TimerParts/1_4.tga"));   // a folder where a part goes
    const std::string p = Local("A.TMR");
    EXPECT_FALSE(saved.SaveTMR(Path("A.TMR")));
    EXPECT_FALSE(fs::exists(p));
    EXPECT_TRUE(fs::exists(Local("TimerParts/1_3.tga"))) << "the parts before it stay";
    EXPECT_EQ(log.Of("CTimerCtrl"), (std::vector<std::string>{"0|SaveTmr(" + p + ")", "2|SaveTmr(" + p + ") = FALSE"}));

    fs::remove(Local("TimerParts/1_4.tga"));
    log.Clear();
    ASSERT_TRUE(saved.SaveTMR(Path("A.TMR")));
    EXPECT_EQ(log.Of("CTimerCtrl"), (std::vector<std::string>{"0|SaveTmr(" + p + ")", "0|SaveTmr(" + p + ") = true"}));
    log.Clear();
    fs::create_directories(Local("B.TMR"));   // the timer file itself cannot be written
    EXPECT_FALSE(saved.SaveTMR(Path("B.TMR")));
    EXPECT_EQ(log.Of("CTimerCtrl").back(), "2|SaveTmr(" + Local("B.TMR") + ") = false");
    log.Clear();
    ASSERT_TRUE(saved.LoadTMR(Path("A.TMR")));
    EXPECT_EQ(log.Of("CTimerCtrl"), (std::vector<std::string>{"0|LoadTmr(" + p + ")", "0|DataClear()",
                                                              "0|DataClear() = END", "0|LoadTmr(" + p + ") = true"}));
}

TEST_F(TimerCtrl, ACopiedTimerOwnsItsPicturesAndFrames)
{
    CTimerObject t;
    MakeTimer(t, 1, 0);
    t.Step(nullptr, 5000);
    CTimerObject copy(t);
    CTimerObject assigned;
    assigned = t;
    t.GetPartsNumber(5).GetBufferDWord()[0] = 0;
    t.GetFrame(1).GetBufferDWord()[0] = 0;
    for (CTimerObject* p : {&copy, &assigned}) {
        EXPECT_EQ(p->GetData()->nNumber, 1);
        EXPECT_EQ(p->GetPartsNumber(5).GetBufferDWord()[0], Ink(5));
        EXPECT_EQ(p->GetCurrentFrame(), 1);
        EXPECT_EQ(p->GetFrame(1).GetBufferDWord()[0], Ink(5));
    }
}
