// The caption handle exports from inside the library: sharing, reuse and
// collection of closed objects on the platform clock, the checked handles,
// the descriptions and new files.

#include "render/VyrRenderCaptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/VirtualClock.h"
#include "platform/tests/FilesTestSupport.h"
#include "raster/ImgFile.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/tests/QvoConvertTestSupport.h"

namespace {

// Lets paths be built as UTF-8 strings while the exports take UTF-16. A pointer taken from the
// result with c_str() is good only until the end of the full expression, so it is passed straight
// into the call.
std::u16string U(const std::string& s) { return kw::Utf8ToUtf16(s); }

// The library, its lock, the platform clock and the debug sink are process-wide, so SetUp puts
// them into a known state for each test and TearDown undoes that. Tests reach the exports through
// the small wrappers below, or directly when they hold the library lock over several calls.
class VyrRenderCaptionsTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The captions' outputs keep the renderer of a process with none
        // installed, not the render library beside the program (its
        // threads do not run on the virtual clock).
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        KwSetClock(&m_clock);
        m_strFolder = Root() + "/Caption/A/001/";
        std::filesystem::create_directories(m_strFolder);
        CVyrFiles::SetRetry(0, 0);
        // The sink captures this fixture and guards m_lines with a mutex, since some tests run
        // library calls on other threads.
        KwSetDebugOutputSink([this](const std::string& strLine) {
            std::lock_guard lock(m_csLines);
            m_lines.push_back(strLine);
        });
        // A name that is no file title sends the lines to the debugger
        // output, where the sink reads them.
        VyrLogInit(u"debugger output", 7);
        // The host kind changes how rates are read, so every test starts from 0 and sets 1 only
        // where it needs it.
        VyrRenderLibrary().m_nPlugInType = 0;
    }
    void TearDown() override
    {
        {
            // Finalize takes the lock object itself, which is why this is a unique_lock and not a
            // lock_guard. It runs while the sink and the virtual clock are still installed, and
            // the inner scope releases the lock before they go.
            std::unique_lock lock(VyrRenderLock());
            VyrRenderLibrary().Finalize(lock);
            VyrRenderLibrary().m_nPlugInType = 0;
            VyrRenderLibrary().m_bSequential = 0;
        }
        // The sink holds this pointer and the clock is a member, so both must be uninstalled
        // before the fixture is destroyed.
        KwSetDebugOutputSink({});
        KwSetClock(nullptr);
        CTempRootTest::TearDown();
    }

    std::string Path(const std::string& strName) const { return m_strFolder + strName; }
    // A scene-store item: its record, its HD still and an empty draw file.
    void WriteItem(const std::string& strBase, const char16_t* pszTitle = u"Item one", int nInType = 0,
                   int nInSpeed = 0)
    {
        VYR_EVENT_INFO_W info{};
        std::u16string strTitle = pszTitle;
        // Copies no terminator: the zero-initialised record supplies it, so the title must stay
        // shorter than the array.
        std::copy(strTitle.begin(), strTitle.end(), info.Title);
        const std::u16string strStill = U(strBase + "-HD.tga");
        std::copy(strStill.begin(), strStill.end(), info.FileName);
        // Items written with this size code read back as 1920 by 1080 in the info test.
        info.SizeCode = 2;
        info.AnimeStartWaitMode = 2;
        info.InEffect.Type = nInType;
        info.InEffect.Speed = nInSpeed;
        // Success is 1 here but 0 for SaveImage below. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(CVyrFiles::SaveEventInfo(U(Path(strBase + ".dat")).c_str(), &info), 1);
        CKWFrameBuffer fb(64, 36, 1);
        fb.ClearCol(0xFF204060);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, U(Path(strBase + "-HD.tga")).c_str()), 0);
        // The temporary stream creates the file, or cuts an existing one to nothing, and closes it
        // at the end of the statement.
        std::ofstream(Path(strBase + ".qvo"), std::ios::binary);
    }
    // Texts of the library's lines since the last call.
    std::vector<std::string> TakeLines()
    {
        std::lock_guard lock(m_csLines);
        std::vector<std::string> texts;
        // Each line carries 24 characters before its text and 2 after it. A line of 30 characters
        // gives the 4 from index 24 on, one of 26 gives an empty text, and shorter ones are
        // dropped.
        for (const auto& s : m_lines)
            if (s.size() >= 26) texts.push_back(s.substr(24, s.size() - 26));
        // Emptying the list under the same lock means that the next call returns only lines logged
        // after this one.
        m_lines.clear();
        return texts;
    }
    bool Logged(const std::vector<std::string>& lines, const std::string& strPart) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& s) { return s.find(strPart) != std::string::npos; });
    }

    // The exports as a host calls them: each under the library lock.
    VYRQVOHANDLE Open(const std::string& strName, int nLock = 0)
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenQvo(U(Path(strName)).c_str(), nLock);
    }
    VYRQVOHANDLE OpenEx(const std::string& strName, int nRate, int nFieldMode)
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrOpenQvoEx(U(Path(strName)).c_str(), 0, nRate, nFieldMode);
    }
    int Close(VYRQVOHANDLE h)
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrCloseQvo(h);
    }
    int Info(VYRQVOHANDLE h, VYR_QVO_INFO* pInfo)
    {
        std::lock_guard lock(VyrRenderLock());
        return VyrGetQvoInfo(h, pInfo);
    }
    // A handle is the object's address, so tests can read its fields, but only while the library
    // still holds the object.
    static CQvoObject* Object(VYRQVOHANDLE h) { return static_cast<CQvoObject*>(h); }
    // Compares addresses without following them, so it may also be asked about a handle whose
    // object has been freed.
    static bool InList(const std::vector<CQvoObject*>& list, VYRQVOHANDLE h)
    {
        return std::find(list.begin(), list.end(), h) != list.end();
    }

    // Time for the closed list moves only when a test calls RunFor, so ages such as 60 and 61
    // seconds are exact.
    CKwVirtualClock m_clock;
    std::string m_strFolder;
    std::mutex m_csLines;
    std::vector<std::string> m_lines;
};

TEST_F(VyrRenderCaptionsTest, OpensShareOneObjectByPathRateAndFieldMode)
{
    WriteItem("A001");
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    // Nothing in this test calls Initialize, so the first open has done it.
    EXPECT_EQ(lib.m_bInitialized, 1);
    // Drops the first open's lines, so that a "(Reuse)" found next can only come from the second
    // open.
    TakeLines();
    EXPECT_EQ(Open("A001.qvo"), h);
    EXPECT_TRUE(Logged(TakeLines(), "(Reuse)"));
    // Another letter case, also beyond ASCII, names the same file here.
    EXPECT_EQ(Open("a001.QVO"), h);
    // Three opens have returned this handle, yet the count is 2: it counts the sharers beyond the
    // first open.
    EXPECT_EQ(Object(h)->m_nUseCount, 2);
    EXPECT_TRUE(VyrSamePath(u"D:\\Été\\Ωmega.qvo", u"d:\\éTÉ\\ωMEGA.QVO"));
    EXPECT_FALSE(VyrSamePath(u"D:\\A001.qvo", u"D:\\A002.qvo"));

    const VYRQVOHANDLE h25 = OpenEx("A001.qvo", 25, 0);
    ASSERT_NE(h25, nullptr);
    EXPECT_NE(h25, h);
    EXPECT_EQ(Object(h25)->m_nRate, 25);
    const VYRQVOHANDLE hFields = OpenEx("A001.qvo", 25, 1);
    EXPECT_NE(hFields, h25);
    // Rate 0 with field mode 0 is what a plain OpenQvo uses, so this shares the first object and
    // raises its count to 3. The closes below therefore leave 2, 1 and 0, and only the fourth
    // takes it off the open list.
    EXPECT_EQ(OpenEx("A001.qvo", 0, 0), h);

    // Each close of a shared open only lowers the count; the last one moves
    // the object to the closed list, and a further close is refused.
    for (int nLeft : {2, 1, 0}) {
        EXPECT_EQ(Close(h), 0);
        EXPECT_EQ(Object(h)->m_nUseCount, nLeft);
        EXPECT_TRUE(InList(lib.m_arrOpen, h));
    }
    EXPECT_EQ(Close(h), 0);
    EXPECT_FALSE(InList(lib.m_arrOpen, h));
    EXPECT_TRUE(InList(lib.m_arrClosed, h));
    // The close times are kept in a second list that must have one entry for each closed object.
    EXPECT_EQ(lib.m_arrCloseTime.size(), lib.m_arrClosed.size());
    EXPECT_EQ(Close(h), 1);
    // The refused close must not enter the object a second time, or it would be collected twice.
    EXPECT_EQ(std::count(lib.m_arrClosed.begin(), lib.m_arrClosed.end(), h), 1);
}

TEST_F(VyrRenderCaptionsTest, OpenQvoExRefusesRatesAndFieldModesOutOfRange)
{
    WriteItem("A001");
    // Each case lies one step outside an end of a range: 301 and -1 for rates 0 to 300, 3 and -1
    // for field modes 0 to 2. The open at the end of the test takes both upper limits, 300 and 2.
    const struct {
        int nRate;
        int nFieldMode;
    } s_cases[] = {{301, 0}, {-1, 0}, {30, 3}, {30, -1}};
    for (const auto& c : s_cases) {
        SCOPED_TRACE(testing::Message() << c.nRate << "," << c.nFieldMode);
        TakeLines();
        EXPECT_EQ(OpenEx("A001.qvo", c.nRate, c.nFieldMode), nullptr);
        // The whole line is compared, with the lock argument 0 between path and rate. For the
        // first case it ends in ",0,301,0)==NULL(2)".
        const std::string strLine =
            "VyrRender::OpenQvoEx(" + Path("A001.qvo") + ",0," + std::to_string(c.nRate) + "," +
            std::to_string(c.nFieldMode) + ")==NULL(2)";
        const auto lines = TakeLines();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), strLine) != lines.end()) << strLine;
    }
    // A refused open must leave no object behind in the open list.
    EXPECT_TRUE(VyrRenderLibrary().m_arrOpen.empty());
    EXPECT_NE(OpenEx("A001.qvo", 300, 2), nullptr);
}

TEST_F(VyrRenderCaptionsTest, HostKindOneTakesTwentyNineAsThirty)
{
    WriteItem("A001");
    VyrRenderLibrary().m_nPlugInType = 1;
    const VYRQVOHANDLE h29 = OpenEx("A001.qvo", 29, 0);
    ASSERT_NE(h29, nullptr);
    EXPECT_EQ(Object(h29)->m_nRate, 30);
    // The rate is changed before the search for a shared object, so an open at 30 finds the one
    // opened at 29.
    EXPECT_EQ(OpenEx("A001.qvo", 30, 0), h29);
    const VYRQVOHANDLE h59 = OpenEx("A001.qvo", 59, 1);
    ASSERT_NE(h59, nullptr);
    EXPECT_EQ(Object(h59)->m_nRate, 60);
    // Field mode 1 doubles the effective rate: 59 is taken as 60, and two fields a frame make 120.
    EXPECT_EQ(Object(h59)->m_nEffectiveRate, 120);
    VyrRenderLibrary().m_nPlugInType = 0;
    // With host kind 0 again, 29 is no longer turned into 30, so it does not match the object held
    // at rate 30.
    EXPECT_NE(OpenEx("A001.qvo", 29, 0), h29);
}

TEST_F(VyrRenderCaptionsTest, ClosedObjectsComeBackWithinAMinuteAndAreCollectedAfter)
{
    WriteItem("A001");
    WriteItem("B001");
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Close(h), 0);
    // The clock counts milliseconds, so this is half of the minute for which a closed object is
    // kept.
    m_clock.RunFor(30000);
    TakeLines();
    EXPECT_EQ(Open("A001.qvo"), h);
    const std::string strGarbage = "VyrRender::OpenQvo(" + Path("A001.qvo") + ",0)=0x";
    auto lines = TakeLines();
    EXPECT_TRUE(Logged(lines, "(Garbage)"));
    // Coming back moves the object: it leaves the closed list as it enters the open one.
    EXPECT_TRUE(lib.m_arrClosed.empty());
    EXPECT_TRUE(InList(lib.m_arrOpen, h));

    // Sixty seconds are kept; at 61 the next open of any file frees it.
    ASSERT_EQ(Close(h), 0);
    // The open of B001 looks for old objects at an age of exactly 60 seconds, which is not yet
    // over the limit, so A001 stays.
    m_clock.RunFor(60000);
    const VYRQVOHANDLE hOther = Open("B001.qvo");
    ASSERT_NE(hOther, nullptr);
    EXPECT_TRUE(InList(lib.m_arrClosed, h));
    m_clock.RunFor(1000);
    TakeLines();
    // A001 has now been closed for 61 seconds, and here it is the close of B001 that collects it.
    ASSERT_EQ(Close(hOther), 0);
    lines = TakeLines();
    EXPECT_TRUE(Logged(lines, "Garbage Delte (0x"));
    EXPECT_TRUE(Logged(lines, ";" + Path("A001.qvo") + ")"));
    EXPECT_FALSE(InList(lib.m_arrClosed, h));
    // The one object left is B001, whose age is 0 seconds.
    EXPECT_EQ(lib.m_arrClosed.size(), 1u);

    const VYRQVOHANDLE hNew = Open("A001.qvo");
    ASSERT_NE(hNew, nullptr);
    lines = TakeLines();
    // The log tells a new object from a revived one. Comparing hNew with h would prove nothing,
    // because the allocator may hand out the freed address again.
    EXPECT_FALSE(Logged(lines, "(Garbage)"));
    EXPECT_TRUE(Logged(lines, "VyrRender::OpenQvo(" + Path("A001.qvo") + ",0)=0x"));

    // The closed list is searched before it is collected: an object no
    // other call collected comes back, however long ago it was closed.
    ASSERT_EQ(Close(hNew), 0);
    m_clock.RunFor(120000);
    EXPECT_EQ(Open("A001.qvo"), hNew);
    EXPECT_TRUE(Logged(TakeLines(), "(Garbage)"));
}

TEST_F(VyrRenderCaptionsTest, ClosedListOutOfStepWithItsTimesIsEmptied)
{
    WriteItem("A001");
    WriteItem("B001");
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    ASSERT_EQ(Close(Open("A001.qvo")), 0);
    // One closed object now stands against two times, so no time can be matched to its object. The
    // next open must empty both lists, although A001 was closed only just now.
    lib.m_arrCloseTime.push_back(0);
    ASSERT_NE(Open("B001.qvo"), nullptr);
    EXPECT_TRUE(lib.m_arrClosed.empty());
    EXPECT_TRUE(lib.m_arrCloseTime.empty());
}

TEST_F(VyrRenderCaptionsTest, ASharingOpenReloadsARewrittenCaption)
{
    WriteItem("A001", u"First");
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    WriteItem("A001", u"Second");
    const auto tFile = std::filesystem::last_write_time(Path("A001.dat"));
    // Both writes may fall within one tick of the file system's clock, so the record's time is
    // pushed 10 seconds ahead to make the change certain to show.
    std::filesystem::last_write_time(Path("A001.dat"), tFile + std::chrono::seconds(10));
    m_clock.RunFor(5000);
    // The handle stays the same: the caption is read again into the object that earlier opens
    // already hold.
    EXPECT_EQ(Open("A001.qvo"), h);
    VYR_QVO_INFO info{};
    ASSERT_EQ(Info(h, &info), 0);
    EXPECT_EQ(std::u16string(info.szTitle), u"Second");
}

TEST_F(VyrRenderCaptionsTest, CheckAndLockAnswerAtOnceWithoutTheLockDuringASequentialRead)
{
    WriteItem("A001");
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    // In the normal state a null handle is checked and refused with 1. During the sequential read
    // below the same call answers 0.
    EXPECT_EQ(VyrCheckQvo(nullptr), 1);

    // Another thread holds the library lock, as a long frame would.
    std::promise<void> held, release;
    std::thread holder([&] {
        std::lock_guard lock(VyrRenderLock());
        held.set_value();
        release.get_future().wait();
    });
    // Waits until the other thread really owns the lock; otherwise the calls below might find it
    // free and prove nothing.
    held.get_future().wait();
    lib.m_bSequential = 1;
    // The calls run on a thread of their own, so one that blocks shows up as a timeout instead of
    // hanging the test.
    auto answers = std::async(std::launch::async, [&] {
        return std::vector<int>{VyrCheckQvo(nullptr), VyrCheckQvo(h), VyrLockQvo(nullptr), VyrLockQvo(h)};
    });
    // The 20 seconds are real time and only an upper bound. The lock is released whatever the
    // outcome, so that the join and the answers can finish.
    const bool bAtOnce = answers.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    holder.join();
    EXPECT_TRUE(bAtOnce);
    // All four answers are 0, even for null handles, since no handle is looked up in this state.
    EXPECT_EQ(answers.get(), (std::vector<int>{0, 0, 0, 0}));
    // The 0 from VyrLockQvo meant no more than an answer: the object was not locked. The same call
    // sets the flag once the sequential read is over.
    EXPECT_EQ(Object(h)->m_bLocked, 0);
    lib.m_bSequential = 0;
    EXPECT_EQ(VyrLockQvo(h), 0);
    EXPECT_EQ(Object(h)->m_bLocked, 1);
}

TEST_F(VyrRenderCaptionsTest, InfoCountsFramesAlsoForFieldModeCaptions)
{
    // A wipe of 5 lasts 5 fields at 30 frames per second in field mode.
    WriteItem("A001", u"Fields", 2, 5);
    const VYRQVOHANDLE h = OpenEx("A001.qvo", 30, 1);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Object(h)->m_info.nInLength, 5);
    VYR_QVO_INFO info{};
    EXPECT_EQ(Info(h, &info), 0);
    // The object keeps its length in fields and the info gives frames, rounded up: 5 fields make 3
    // frames, not 2.
    EXPECT_EQ(info.nInLength, 3);
    EXPECT_EQ(info.nOutLength, 0);
    EXPECT_EQ(info.nWidth, 1920);
    EXPECT_EQ(info.nHeight, 1080);
    EXPECT_EQ(std::u16string(info.szTitle), u"Fields");
    EXPECT_TRUE(Logged(TakeLines(), "VyrRender::GetQvoInfo(0x"));
    // A missing info structure gives 2, apart from the 1 for a handle the library does not hold.
    EXPECT_EQ(Info(h, nullptr), 2);
}

TEST_F(VyrRenderCaptionsTest, MakeNewQvoNeverOverwritesAndMakesTheFormatsCanvas)
{
    std::ofstream(Path("old.qvo")) << "keep";
    const struct {
        const char* pszWhat;
        std::string strName;
        unsigned int nFormat;
        int nResult;
    } s_cases[] = {
        {"an existing file", "old.qvo", 2, 9},
        {"format 6", "six.qvo", 6, 2},
        {"a new file in new folders", "new/deeper/new.qvo", 3, 0},
    };
    for (const auto& c : s_cases) {
        SCOPED_TRACE(c.pszWhat);
        std::lock_guard lock(VyrRenderLock());
        EXPECT_EQ(VyrMakeNewQvo(U(Path(c.strName)).c_str(), c.nFormat), c.nResult);
    }
    EXPECT_EQ(VyrMakeNewQvo(nullptr, 0), 2);
    std::string strOld;
    std::getline(std::ifstream(Path("old.qvo")), strOld);
    EXPECT_EQ(strOld, "keep");
    EXPECT_FALSE(std::filesystem::exists(Path("six.qvo")));
    // Making a file works without initialising the library. This must be checked before the open
    // below, which does initialise it.
    EXPECT_FALSE(VyrRenderLibrary().m_bInitialized);

    const VYRQVOHANDLE h = Open("new/deeper/new.qvo");
    ASSERT_NE(h, nullptr);
    VYR_QVO_INFO info{};
    ASSERT_EQ(Info(h, &info), 0);
    // The canvas is read back through a normal open: format 3 made 1280 by 720.
    EXPECT_EQ(info.nWidth, 1280);
    EXPECT_EQ(info.nHeight, 720);
}

TEST_F(VyrRenderCaptionsTest, OnlyHandlesTheLibraryHoldsAreFollowed)
{
    WriteItem("A001");
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    const VYRQVOHANDLE h = Open("A001.qvo");
    ASSERT_NE(h, nullptr);
    // A readable address that is no caption object. An export that followed it before searching
    // the library's lists would treat an int as a CQvoObject.
    int nStranger = 0;
    for (VYRQVOHANDLE hBad : {static_cast<VYRQVOHANDLE>(nullptr), static_cast<VYRQVOHANDLE>(&nStranger)}) {
        SCOPED_TRACE(hBad == nullptr ? "null" : "never opened");
        // The lock is held for the whole round, so the exports are called directly here instead of
        // through the fixture's wrappers.
        std::lock_guard lock(VyrRenderLock());
        VYR_QVO_INFO info{};
        EXPECT_EQ(VyrCloseQvo(hBad), 1);
        EXPECT_EQ(VyrCheckQvo(hBad), 1);
        EXPECT_EQ(VyrRenewQvo(hBad), 1);
        EXPECT_EQ(VyrLockQvo(hBad), 1);
        EXPECT_EQ(VyrUnlockQvo(hBad), 1);
        EXPECT_EQ(VyrGetQvoInfo(hBad, &info), 1);
        EXPECT_EQ(VyrCloseZip(hBad), 1);
        EXPECT_EQ(VyrChangeText(hBad, u"TAG", u"text"), 1);
        EXPECT_EQ(VyrStandbyZip(hBad, 30, 0), 1);
    }
    EXPECT_EQ(nStranger, 0);

    // Package exports leave a caption handle as it was.
    std::lock_guard lock(VyrRenderLock());
    // The results differ by export: CloseZip gives 1 for a handle that is not a package, while
    // ChangeText and StandbyZip know the handle and give 3.
    EXPECT_EQ(VyrCloseZip(h), 1);
    EXPECT_TRUE(InList(lib.m_arrOpen, h));
    EXPECT_EQ(VyrChangeText(h, u"TAG", u"text"), 3);
    EXPECT_EQ(VyrStandbyZip(h, 60, 2), 3);
    // The refused standby asked for rate 60 and field mode 2. Neither may have been stored,
    // because sharing goes by these two values.
    EXPECT_EQ(Object(h)->m_nRate, 0);
    EXPECT_EQ(Object(h)->m_nFieldMode, 0);
    EXPECT_EQ(Object(h)->m_bLoaded, 1);
    VYR_QVO_INFO info{};
    EXPECT_EQ(VyrGetQvoInfo(h, &info), 0);
    EXPECT_EQ(VyrOpenZip(U(Path("A001.qvo")).c_str()), nullptr);
    EXPECT_EQ(lib.m_arrPackage.size(), 0u);

    // A closed handle still answers until it is collected.
    ASSERT_EQ(VyrCloseQvo(h), 0);
    // The object is now on the closed list, where a renew still finds it, but a second close is
    // refused.
    EXPECT_EQ(VyrRenewQvo(h), 0);
    EXPECT_EQ(VyrCloseQvo(h), 1);
}

// A package as the library would hold one: its document and folder set
// by hand, since nothing in the library opens a package.
TEST_F(VyrRenderCaptionsTest, APackageTakesTextsByTagAndStandsByFromItsFolder)
{
    const std::string strText = QvoLines({
        "\xEF\xBB\xBFQVO4,1,0,2,0,0,0,0,0,\"Package\",",
        "LAYER,0,0,0,0,0,0,0,0,1920,1080,",
        QvoItemBase(1, "title", 100, 50, 400, 80),
        "ITEM_EX,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,100.0000,50.0000,0,12,0,12,0,0,",
        "TEXT_START,",
        "TEXT_DATA,\"old\",0,0,0,\"Gothic\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,",
        "ITEM_FILL,0,1,0x00FFFFFF,",
        "TEXT_DATA,\"second\",0,0,0,\"Gothic\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,",
        "ITEM_FILL,0,1,0x00FFFFFF,",
        "TEXT_END,",
        QvoItemBase(1, "other", 100, 200, 400, 80),
        "ITEM_EX,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,100.0000,50.0000,0,12,0,12,0,0,",
        "TEXT_START,",
        "TEXT_DATA,\"kept\",0,0,0,\"Gothic\",48.0000,100.0000,400,0,0,0,0,0,0,0,100.0000,",
        "ITEM_FILL,0,1,0x00FFFFFF,",
        "TEXT_END,",
    });
    // The temporary stream is closed at the end of this statement, so the Load below reads a
    // complete file.
    std::ofstream(Path("package.qvo"), std::ios::binary) << strText;
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    std::lock_guard lock(VyrRenderLock());
    // No open runs in this test, so the library has to be initialised by hand.
    ASSERT_EQ(lib.Initialize(), 0);
    auto* pPackage = new CQvoObject(0, 0);
    // The list now owns the object. VyrCloseZip frees it at the end, and the pointer must not be
    // used after that.
    lib.m_arrPackage.push_back(pPackage);
    ASSERT_EQ(pPackage->m_packageDocument.Load(U(Path("package.qvo")).c_str()), 1);
    pPackage->m_strPackageFolder = CString(U(m_strFolder + "pack").c_str());
    std::filesystem::create_directories(m_strFolder + "pack");

    EXPECT_EQ(VyrChangeText(pPackage, u"none", u"x"), 3);
    EXPECT_EQ(VyrChangeText(pPackage, nullptr, u"x"), 2);
    // Tags are compared with their case, so "TITLE" does not find "title" and gives 3, like an
    // unknown tag.
    EXPECT_EQ(VyrChangeText(pPackage, u"TITLE", u"x"), 3);
    EXPECT_EQ(VyrChangeText(pPackage, u"title", u"new"), 0);
    CQvoConvert& document = pPackage->m_packageDocument;
    // SearchTag selects the item that GetTextAllString then reads, so the two calls belong
    // together.
    ASSERT_EQ(document.SearchTag(u"title"), 1);
    // The item had two runs, "old" and "second"; the new text replaces both and not just the
    // first.
    EXPECT_EQ(document.GetTextAllString().str(), u"new");
    ASSERT_EQ(document.SearchTag(u"other"), 1);
    EXPECT_EQ(document.GetTextAllString().str(), u"kept");

    // The object was made with rate 0 and field mode 0. Standby writes the changed document as
    // conv.qvo into the package folder, takes over 30 and 1, and leaves the object loaded and
    // locked.
    EXPECT_EQ(VyrStandbyZip(pPackage, 30, 1), 0);
    EXPECT_TRUE(std::filesystem::exists(m_strFolder + "pack/conv.qvo"));
    EXPECT_EQ(pPackage->m_nRate, 30);
    EXPECT_EQ(pPackage->m_nFieldMode, 1);
    EXPECT_EQ(pPackage->m_bLoaded, 1);
    EXPECT_EQ(pPackage->m_bLocked, 1);
    EXPECT_EQ(VyrCloseZip(pPackage), 0);
    EXPECT_TRUE(lib.m_arrPackage.empty());
}

TEST_F(VyrRenderCaptionsTest, CloseZipFreesAPackageAndEmptiesTheCacheWithTheLastObject)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    std::lock_guard lock(VyrRenderLock());
    lib.m_arrPackage.push_back(new CQvoObject(30, 0));
    CQvoObject* pPackage = lib.m_arrPackage.back();
    // This package has no document loaded, so no tag can be found and the result is 3, as for an
    // unknown tag.
    EXPECT_EQ(VyrChangeText(pPackage, u"TAG", u"text"), 3);
    EXPECT_EQ(VyrCloseZip(pPackage), 0);
    EXPECT_TRUE(lib.m_arrPackage.empty());
}

} // namespace
