/*
 * Runs CQvoObject against real files in a temporary folder and checks its return codes, public
 * fields and pixels. The fixture makes the folder and resets the flags of the one global library
 * object, and the tests then write item records, pictures or draw files and open them. A test sets
 * library flags before it constructs an object, because construction copies flags from the
 * library. Tests of waiting or file ages install a virtual clock and take it out again at their
 * end. Several tests skip Open and set the loaded fields by hand, to try a single method alone.
 */
#include "render/QvoObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/File.h"
#include "platform/DebugOutput.h"
#include "platform/VirtualClock.h"
#include "platform/tests/FilesTestSupport.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawSlide.h"
#include "raster/ImgFile.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/VyrFiles.h"

namespace {

CString U(const std::string& s) { return CString(kw::Utf8ToUtf16(s).c_str()); }

class QvoObjectTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        // The base class goes first because m_strRoot is used on the next line to build the
        // folder.
        CTempRootTest::SetUp();
        m_strFolder = m_strRoot + "/A/001/";
        std::filesystem::create_directories(m_strFolder);
        CVyrFiles::SetRetry(0, 0);
        // The library object outlives a test, so a flag set by one test would still hold in the
        // next. A flag that a new test changes belongs in this list too.
        CVyrRenderLibrary& lib = VyrRenderLibrary();
        lib.m_bDebug = 0;
        lib.m_bNoError = 0;
        lib.m_bDbLock = 0;
        lib.m_nPlugInType = 0;
    }
    void TearDown() override
    {
        // A movie link or 3D item made the library's renderer; its render
        // thread must not outlive the test's clock.
        VyrRenderLibrary().m_mainRender.Finalize();
        CTempRootTest::TearDown();
    }

    // m_strFolder ends with a slash, so a plain file name can be appended directly.
    std::string Path(const std::string& strName) const { return m_strFolder + strName; }
    void WriteBytes(const std::string& strName, const std::string& strBytes) const
    {
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the caller goes on. An existing file of that name is replaced.
        std::ofstream(Path(strName), std::ios::binary) << strBytes;
    }
    void WritePicture(const std::string& strName, int nWidth, int nHeight, DWORD dwColour = 0xFF204060) const
    {
        // The colour is ARGB with full alpha by default. The ASSERT below leaves this helper but
        // not the calling test, which goes on after a failed save.
        CKWFrameBuffer fb(nWidth, nHeight, 1);
        fb.ClearCol(dwColour);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, U(Path(strName)).GetString()), 0) << strName;
    }
    // A scene-store item "A001": its record, its HD still and nothing else.
    void WriteItem(const char16_t* pszFileName, int nInType = 0, int nTiming = 2)
    {
        // The zeroed record supplies the terminators: the copies below move the characters alone,
        // and they do not check that a name fits its field.
        VYR_EVENT_INFO_W info{};
        std::u16string strName = u"Item one";
        std::copy(strName.begin(), strName.end(), info.Title);
        std::u16string strFile = pszFileName;
        std::copy(strFile.begin(), strFile.end(), info.FileName);
        // The tests expect a caption width of 1920 with this code although the still is 64 pixels
        // wide, so the caption's size is not the picture's.
        info.SizeCode = 2;
        info.AnimeStartWaitMode = nTiming;
        info.InEffect.Type = nInType;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(U(Path("A001.dat")).GetString(), &info), 1);
        WritePicture("A001-HD.tga", 64, 36);
        // Tests open the item under this name. The file can be empty because the item's data is in
        // the .dat record beside it.
        WriteBytes("A001.qvo", "");
    }

    std::string m_strFolder;
};

TEST_F(QvoObjectTest, ConstructionTakesTheLibraryFlagsAndDoublesTheRateInFieldMode)
{
    // Both flags must be set before the objects exist; the checks below read the copies that
    // construction made.
    VyrRenderLibrary().m_bNoError = 1;
    VyrRenderLibrary().m_bDbLock = 2;
    CQvoObject progressive(30, 0);
    // The second argument turns on field mode: 30 frames give 60 fields a second, while the object
    // above stays at 30.
    CQvoObject fields(30, 1);
    EXPECT_EQ(progressive.m_nEffectiveRate, 30);
    EXPECT_EQ(fields.m_nEffectiveRate, 60);
    EXPECT_EQ(fields.m_bNoError, 1);
    EXPECT_EQ(fields.m_bDbLock, 2);
    EXPECT_EQ(fields.m_pMainRender, &VyrRenderLibrary().m_mainRender);
    EXPECT_EQ(fields.m_nNtscUplevel, 130);
    EXPECT_EQ(fields.m_nNtscLolevel, -40);
    // -1 marks the end of the list of take positions, so a new object has none.
    EXPECT_EQ(fields.m_nTakePos[0], -1);
    EXPECT_EQ(fields.m_tLoaded, CQvoObject::kNoTime);
}

TEST_F(QvoObjectTest, LockTakesTheItemRecordOrTheDrawFile)
{
    {
        // Only the record is written, with no B001.qvo, so the lock has to find the .dat by itself
        // and classify the path as a scene-store item.
        VYR_EVENT_INFO_W info{};
        ASSERT_EQ(CVyrFiles::SaveEventInfo(U(Path("B001.dat")).GetString(), &info), 1);
        CQvoObject obj;
        obj.m_strPath = U(Path("B001.qvo"));
        EXPECT_EQ(obj.Lock(), 0);
        EXPECT_EQ(obj.m_bSceneStore, 1);
        EXPECT_EQ(obj.m_bDrawFile, 0);
        EXPECT_EQ(obj.m_bLocked, 1);
        obj.Unlock();
        EXPECT_EQ(obj.m_bLocked, 0);
        // Unlock gives up the lock but keeps what was learnt about the kind of file.
        EXPECT_EQ(obj.m_bSceneStore, 1);
    }
    {
        CQvoObject obj;
        obj.m_strPath = U(Path("missing.qvo"));
        // 4 is the result for a path with neither a record nor a draw file.
        EXPECT_EQ(obj.Lock(), 4);
        EXPECT_EQ(obj.m_bLocked, 0);
    }
    {
        WriteBytes("C001.qvo", "x");
        CFile writer;
        // The writer shares everything, so the refusal below comes from the lock's own demand that
        // nobody has the file open for writing. Once the writer closes, the same object can lock.
        ASSERT_TRUE(writer.Open(U(Path("C001.qvo")).GetString(), CFile::modeReadWrite | CFile::shareDenyNone));
        CQvoObject obj;
        obj.m_strPath = U(Path("C001.qvo"));
        EXPECT_EQ(obj.Lock(), 5);
        writer.Close();
        EXPECT_EQ(obj.Lock(), 0);
        EXPECT_EQ(obj.m_bDrawFile, 1);
        // The lock keeps another writer out.
        CFile second;
        EXPECT_FALSE(second.Open(U(Path("C001.qvo")).GetString(), CFile::modeReadWrite | CFile::shareDenyNone));
    }
}

TEST_F(QvoObjectTest, CheckLooksAtMostOnceInFourSecondsAndComparesTheFileTime)
{
    CKwVirtualClock clock;
    // From here time moves only through RunFor. The clock is a local of the test, so it must be
    // uninstalled before the test returns.
    KwSetClock(&clock);
    WriteItem(u"A001-HD.tga");
    CQvoObject obj;
    ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
    EXPECT_EQ(obj.Check(), 0);
    // The looks fall at 4000, 8000, 12000 and 16000 ms. The file changes after the first of them;
    // the call at 5000 still answers from that look, and the one at 8000 sees the new time.
    clock.RunFor(4000);
    EXPECT_EQ(obj.Check(), 0);
    // A changed file is not seen within four seconds of the last look.
    const auto tOld = std::filesystem::last_write_time(Path("A001.dat"));
    std::filesystem::last_write_time(Path("A001.dat"), tOld + std::chrono::seconds(10));
    clock.RunFor(1000);
    EXPECT_EQ(obj.Check(), 0);
    clock.RunFor(3000);
    EXPECT_EQ(obj.Check(), 0x8001);
    // A missing file reads as 4, or as unchanged with the no-error flag.
    std::filesystem::remove(Path("A001.dat"));
    clock.RunFor(4000);
    EXPECT_EQ(obj.Check(), 4);
    obj.m_bNoError = 1;
    clock.RunFor(4000);
    EXPECT_EQ(obj.Check(), 0);
    KwSetClock(nullptr);
}

TEST_F(QvoObjectTest, NeverLoadedObjectReportsItsFileChanged)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    WriteBytes("D001.qvo", "x");
    CQvoObject obj;
    // Open never ran, so the load time is still kNoTime and cannot match the time of a file that
    // exists. That reads as a change, not as an error.
    obj.m_strPath = U(Path("D001.qvo"));
    clock.RunFor(4000);
    EXPECT_EQ(obj.Check(), 0x8001);
    KwSetClock(nullptr);
}

TEST_F(QvoObjectTest, SetImageTakeKeepsMarksAndSortedPositions)
{
    CQvoObject obj;
    // An object that is not loaded answers 8, whatever the index and frame.
    EXPECT_EQ(obj.SetImageTake(0, 10), 8);
    obj.m_bLoaded = 1;
    obj.m_bRateConverted = 1;
    // Index 100 is beyond the marks an object can hold and is refused with 2; the steps below
    // start from untouched marks.
    EXPECT_EQ(obj.SetImageTake(100, 10), 2);

    // The steps build on each other. Marks 0 and 300 give the positions 0, 300, -1; setting mark 0
    // to 100 and back changes just the first. Clearing mark 1 leaves no mark above zero, so the
    // list becomes empty. Mark 5 at frame 7 then brings in the five zero marks before it.
    struct STEP { uint64_t nIndex; unsigned nFrame; std::vector<int> positions; } s_steps[] = {
        {1, 300, {0, 300, -1}},
        {0, 100, {100, 300, -1}},
        {0, 0, {0, 300, -1}},
        {1, 0, {-1, -1, -1}},
        {5, 7, {0, 0, 0, 0, 0, 7, -1}},
    };
    for (const STEP& step : s_steps) {
        EXPECT_EQ(obj.SetImageTake(step.nIndex, step.nFrame), 0);
        for (size_t i = 0; i < step.positions.size(); ++i)
            EXPECT_EQ(obj.m_nTakePos[i], step.positions[i]) << step.nIndex << "," << step.nFrame << " at " << i;
    }
    // The same frame again changes nothing, not even a disturbed position.
    obj.m_nTakePos[0] = 1234;
    EXPECT_EQ(obj.SetImageTake(5, 7), 0);
    EXPECT_EQ(obj.m_nTakePos[0], 1234);

    // Frames of the host are internal units unless the effect is timed in
    // host frames; a take that starts the in-effect leaves the still frame.
    CQvoObject fields(30, 1);
    // m_bRateConverted stays 0 here, so host frames are converted: frame 15 at 30 frames a second
    // is field 30, and at 60 units a second it is stored as 30.
    fields.m_bLoaded = 1;
    fields.m_n3DState = 2;
    EXPECT_EQ(fields.SetImageTake(0, 15), 0);
    EXPECT_EQ(fields.m_nTakeMark[0], 30 * 60 / 60);
    EXPECT_EQ(fields.m_n3DState, 1);
}

TEST_F(QvoObjectTest, EventPathTypeByExtensionWithoutCase)
{
    // Kind 0 stands for a plain picture and also for an empty name, so a caller cannot tell the
    // two apart by the kind.
    const struct { const char16_t* pszName; int nKind; } s_cases[] = {
        {u"A001.SCD", 1}, {u"a001.scd", 1}, {u"A001.Zoom", 2}, {u"A001.AND", 3}, {u"A001.LIK", 4},
        {u"A001.LM3D", 5}, {u"A001.lay", 6}, {u"A001-HD.tga", 0}, {u"", 0},
    };
    for (const auto& c : s_cases) {
        VYR_EVENT_INFO_W info{};
        std::u16string s = c.pszName;
        std::copy(s.begin(), s.end(), info.FileName);
        EXPECT_EQ(CQvoObject::GetEventPathType(&info), c.nKind) << kw::Utf16ToUtf8(c.pszName);
    }
    // The name fills its field without a terminator.
    VYR_EVENT_INFO_W full{};
    // With no zero in the field, the search for an extension has to stop at the field's end
    // instead of running into the next member.
    std::fill(std::begin(full.FileName), std::end(full.FileName), u'A');
    EXPECT_EQ(CQvoObject::GetEventPathType(&full), 0);
}

TEST_F(QvoObjectTest, LockListRegistersMachineAndHostOfSceneStoreItems)
{
    WriteItem(u"A001-HD.tga");
    const std::string strList = Path("A001.lck2");
    // The machine's part is cut to 15 characters, then come a comma and the name of the host
    // program. The same text is what the list file must hold.
    const CString strName = KwGetComputerName().Left(15) + u",EDIUS";
    {
        // With value 1 the entry is written at Open and stays after Close, which lets the file be
        // read back below.
        VyrRenderLibrary().m_bDbLock = 1;
        CQvoObject obj;
        ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
        EXPECT_EQ(obj.GetLockName(), strName);
        obj.Close();
        ASSERT_TRUE(std::filesystem::exists(strList));
        std::ifstream in(strList, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The list is UTF-16 text with a byte order mark and CR LF line ends. It is compared as
        // raw bytes, hence the factor of two for the sizes.
        const std::u16string expected = u"\uFEFF" + std::u16string(strName.GetString()) + u"\r\n";
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
        // A second open does not add the same line again.
        CQvoObject again;
        ASSERT_EQ(again.Open(U(Path("A001.qvo")), 0), 0);
        again.Close();
        EXPECT_EQ(std::filesystem::file_size(strList), expected.size() * 2);
    }
    {
        // With value 2 Close takes the entry out again. It was the last line, so the file itself
        // goes too.
        VyrRenderLibrary().m_bDbLock = 2;
        CQvoObject obj;
        ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
        EXPECT_TRUE(std::filesystem::exists(strList));
        obj.Close();
        EXPECT_FALSE(std::filesystem::exists(strList));
        // The library's end deletes open objects without a close: their
        // entries stay.
        auto pOpen = std::make_unique<CQvoObject>();
        // The second argument 1 keeps the item locked after loading; with 0 the lock is released
        // before Open returns.
        ASSERT_EQ(pOpen->Open(U(Path("A001.qvo")), 1), 0);
        EXPECT_EQ(pOpen->m_bLocked, 1);
        pOpen.reset();
        EXPECT_TRUE(std::filesystem::exists(strList));
        // Destruction without Close still frees the record's lock, so a writer gets in although
        // the list entry remains.
        CFile writer;
        EXPECT_TRUE(writer.Open(U(Path("A001.dat")).GetString(), CFile::modeReadWrite | CFile::shareDenyNone));
    }
    {
        VyrRenderLibrary().m_bDbLock = 2;
        VyrRenderLibrary().m_nPlugInType = 9;
        CQvoObject obj;
        // For this plug-in type the host part is empty, but the comma is kept.
        EXPECT_EQ(obj.GetLockName(), KwGetComputerName().Left(15) + u",");
    }
}

TEST_F(QvoObjectTest, PlainDrawFileNeverGetsALockList)
{
    VyrRenderLibrary().m_bDbLock = 2;
    WriteBytes("E001.qvo", "not a draw file");
    CQvoObject obj;
    // The result is ignored on purpose, since this content is no draw file and the load cannot
    // succeed. What matters is that no list appears beside it.
    obj.Open(U(Path("E001.qvo")), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("E001.lck2")));
    obj.Close();
}

TEST_F(QvoObjectTest, NoErrorFlagGivesTheEmptyCaption)
{
    VyrRenderLibrary().m_bNoError = 1;
    WriteBytes("F001.qvo", "not a draw file");
    CQvoObject obj(30, 0);
    // The same bytes that fail with 6 further down succeed here: the object counts as loaded, with
    // a transparent 1920 x 1080 still and lengths of zero.
    EXPECT_EQ(obj.Open(U(Path("F001.qvo")), 0), 0);
    EXPECT_EQ(obj.m_bLoaded, 1);
    EXPECT_EQ(obj.m_info.nWidth, 1920);
    EXPECT_EQ(obj.m_info.nHeight, 1080);
    EXPECT_EQ(obj.m_info.nInLength, 0);
    EXPECT_EQ(obj.m_info.nOutLength, 0);
    EXPECT_EQ(obj.m_stillImage.GetWidth(), 1920u);
    EXPECT_EQ(obj.m_stillImage.GetBufferDWord()[0], 0u);
    EXPECT_EQ(CQvoObject::GetEventPathType(&obj.m_eventInfo), 0);
    EXPECT_EQ(obj.m_bLocked, 0);

    // The first object keeps its own copy of the flag; the new value applies to the object
    // constructed next.
    VyrRenderLibrary().m_bNoError = 0;
    CQvoObject strict;
    EXPECT_EQ(strict.Open(U(Path("F001.qvo")), 0), 6);
    EXPECT_EQ(strict.m_bLoaded, 0);
    // A missing file gives 4 where unreadable content gives 6, and the failed Open leaves no path
    // behind.
    EXPECT_EQ(strict.Open(U(Path("nothing.qvo")), 1), 4);
    EXPECT_TRUE(strict.m_strPath.IsEmpty());
}

TEST_F(QvoObjectTest, SceneStoreItemLengths)
{
    struct CASE {
        const char* pszName;
        const char16_t* pszFile;
        int nRate;
        int nInType;
        int nTiming;
        int nResult;
        int nRawIn;
        int nIn;
        int bRateConverted;
    };
    // Raw lengths are in 1/60 s. The scroll's 832 equals (4000 - 1920) * 10 / 25, and at rate 30
    // it halves to 416. The zoom does not halve exactly: 120 becomes 62, not 60.
    const CASE s_cases[] = {
        {"scroll at rate 0", u"A001.SCD", 0, 0, 2, 0, 832, 832, 0},
        {"scroll at rate 30", u"A001.SCD", 30, 0, 2, 0, 832, 416, 1},
        {"zoom at rate 30", u"A001.ZOOM", 30, 0, 2, 0, 120, 62, 1},
        {"zoom halved by timing 3", u"A001.ZOOM", 0, 0, 3, 0, 60, 60, 0},
        {"3D item without its scene", u"A001.lm3d", 30, 0, 2, 14, 0, 0, 0},
        {"movie link without a renderer", u"A001.LIK", 30, 0, 2, 7, 0, 0, 0},
        {"picture with a wipe of 40", u"A001-HD.tga", 30, 2, 2, 0, 40, 20, 1},
    };
    for (const CASE& c : s_cases) {
        SCOPED_TRACE(c.pszName);
        WriteItem(c.pszFile, c.nInType, c.nTiming);
        VYR_EVENT_INFO_W info{};
        CVyrFiles::LoadEventInfo(U(Path("A001.dat")).GetString(), &info);
        // The speed is stored for all cases, but it shows up in the length just where the
        // in-effect type is set: the wipe gives 40, or 20 at rate 30.
        info.InEffect.Speed = 40;
        CVyrFiles::SaveEventInfo(U(Path("A001.dat")).GetString(), &info);
        // All side files are written whatever the case, so the record's file name alone decides
        // which of them counts.
        VYR_SCROLL_INFO_W scroll{};
        scroll.RollStep = 25;
        scroll.RollWidth = 4000;
        scroll.RollHeight = 1080;
        CVyrFiles::SaveScrollInfo(U(Path("A001.SCD")).GetString(), &scroll);
        VYR_ZOOM_INFO_W zoom{};
        zoom.ZoomSpeed = 60;
        CVyrFiles::SaveZoomInfo(U(Path("A001.ZOOM")).GetString(), &zoom);
        CVyrFiles::SaveMovieInfo(U(Path("A001.LIK")).GetString(), u"clip.mov", 1, 0);
        CQvoObject obj(c.nRate, 0);
        EXPECT_EQ(obj.Open(U(Path("A001.qvo")), 0), c.nResult);
        if (c.nResult != 0) {
            // A failed load has no lengths to compare, so the case ends here.
            EXPECT_EQ(obj.m_bLoaded, 0);
            continue;
        }
        EXPECT_EQ(obj.m_info.nRawInLength, c.nRawIn);
        EXPECT_EQ(obj.m_info.nInLength, c.nIn);
        EXPECT_EQ(obj.m_bRateConverted, c.bRateConverted);
        EXPECT_EQ(obj.m_info.nWidth, 1920);
        EXPECT_EQ(std::u16string(obj.m_info.szTitle), u"Item one");
        EXPECT_EQ(obj.m_stillImage.GetWidth(), 64u);
        EXPECT_EQ(obj.m_bLocked, 0);
    }
}

TEST_F(QvoObjectTest, SceneStoreSlideAndAnimeFiles)
{
    auto writeSlides = [&](const std::string& strName, std::vector<VYR_SLIDE_INFO> records) {
        // The file is a 32-bit count followed by the records exactly as they lie in memory.
        std::string bytes(4, '\0');
        const int32_t nCount = static_cast<int32_t>(records.size());
        std::memcpy(bytes.data(), &nCount, 4);
        bytes.append(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(VYR_SLIDE_INFO));
        WriteBytes(strName, bytes);
    };
    VYR_SLIDE_INFO piece{};
    piece.SpeedDelay = 20;  // 40 in 1/60 s
    piece.StartDelay = 4;   // 8 more
    piece.DstX = 8;
    piece.DstY = 4;
    piece.SrcWidth = 16;
    piece.SrcHeight = 8;
    {
        // In-slides keep only their pieces of the still; timing mode 1
        // halves speed and delay of both directions.
        WriteItem(u"A001-HD.tga", 6, 1);
        // WriteItem sets just the in-effect, so the record is read back and saved again with the
        // out-effect added.
        VYR_EVENT_INFO_W info{};
        CVyrFiles::LoadEventInfo(U(Path("A001.dat")).GetString(), &info);
        info.OutEffect.Type = 6;
        CVyrFiles::SaveEventInfo(U(Path("A001.dat")).GetString(), &info);
        writeSlides("CptEvIn.SLD", {piece});
        writeSlides("CptEvOut.SLD", {piece, piece});
        CQvoObject obj;
        ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
        EXPECT_EQ(obj.m_nInSlideCount, 1);
        EXPECT_EQ(obj.m_inSlide[0].SpeedDelay, 10);
        // Halving turns 20 and 4 into 10 and 2, which are 20 and 4 in 1/60 s. The out direction
        // has two such pieces and is still 24 long: they run side by side and are not added up.
        EXPECT_EQ(obj.m_info.nRawInLength, 20 + 4);
        EXPECT_EQ(obj.m_nOutSlideCount, 2);
        EXPECT_EQ(obj.m_outSlide[1].StartDelay, 2);
        EXPECT_EQ(obj.m_info.nRawOutLength, 24);
        EXPECT_EQ(obj.m_n3DState, 1);
        // The still is 64 pixels wide, which is the row step here. The piece covers columns 8 to
        // 23 and rows 4 to 11, so the checks take its first and last pixel and then the neighbours
        // below and to the right.
        const DWORD* p = obj.m_stillImage.GetBufferDWord();
        EXPECT_EQ(p[0], 0u);
        EXPECT_EQ(p[4 * 64 + 8], 0xFF204060u);
        EXPECT_EQ(p[11 * 64 + 23], 0xFF204060u);
        EXPECT_EQ(p[12 * 64 + 23], 0u);
        EXPECT_EQ(p[11 * 64 + 24], 0u);
        // A slide file that says more pieces than it holds fails the load.
        std::filesystem::resize_file(Path("CptEvOut.SLD"), 4 + sizeof(VYR_SLIDE_INFO) + 10);
        CQvoObject cut;
        EXPECT_EQ(cut.Open(U(Path("A001.qvo")), 0), 16);
        EXPECT_EQ(cut.m_bLoaded, 0);
    }
    {
        WriteItem(u"A001.AND");
        VYR_ANIME_INFO records[2]{};
        records[0].SceneCnt = 10;
        records[0].AnimeWait = 1;
        records[0].LoopCnt = 2;
        records[1].SceneCnt = 7;
        // In this layout -1 comes first, the count is at offset 264 and the records start at 268.
        std::string bytes(4 + 260 + 4, '\0');
        const int32_t nMinus1 = -1, nCount = 2;
        std::memcpy(bytes.data(), &nMinus1, 4);
        std::memcpy(bytes.data() + 264, &nCount, 4);
        bytes.append(reinterpret_cast<const char*>(records), sizeof(records));
        WriteBytes("A001.AND", bytes);
        WritePicture("A001-Anime.TGA", 20, 10, 0xFF0000FF);
        CQvoObject obj(30, 0);
        ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
        EXPECT_EQ(obj.m_nAnimeCount, 2);
        EXPECT_EQ(obj.m_info.nRawInLength, 84);
        EXPECT_EQ(obj.m_info.nInLength, 42);
        // The length was halved from 84 to 42, yet the flag stays 0 for an anime. The flag
        // therefore does not simply mean that the length fits the host's rate.
        EXPECT_EQ(obj.m_bRateConverted, 0);
        EXPECT_EQ(obj.m_animeImage.GetWidth(), 20u);
        std::vector<DWORD> thumb(4 * 2);
        EXPECT_EQ(obj.GetThumbnail(thumb.data(), 4, 2, 0), 0);
        EXPECT_EQ(thumb[0], 0xFF0000FFu);
    }
}

TEST_F(QvoObjectTest, HostKindOneGetsVideoLevelsAndKeepsTheFullRangeStill)
{
    VyrRenderLibrary().m_nPlugInType = 1;
    WriteItem(u"A001-HD.tga");
    // Replaces the still that WriteItem made, so that the pixel read back starts as full white.
    WritePicture("A001-HD.tga", 4, 4, 0xFFFFFFFF);
    CQvoObject obj;
    ASSERT_EQ(obj.Open(U(Path("A001.qvo")), 0), 0);
    // Full white 255 becomes 235 (0xEB) in each colour, while alpha stays at 255.
    EXPECT_EQ(obj.m_stillImage.GetBufferDWord()[0], 0xFFEBEBEBu);
    EXPECT_EQ(obj.m_orgStillImage.GetBufferDWord()[0], 0xFFFFFFFFu);
}

TEST_F(QvoObjectTest, SceneStoreItemWithoutStillFails)
{
    WriteItem(u"A001-HD.tga");
    std::filesystem::remove(Path("A001-HD.tga"));
    CQvoObject obj;
    // The record alone is not enough: without its still the item fails with 7.
    EXPECT_EQ(obj.Open(U(Path("A001.qvo")), 0), 7);
    EXPECT_EQ(obj.m_bLoaded, 0);
}

TEST_F(QvoObjectTest, SlideAndAnimeLengths)
{
    auto piece = [](int nSpeed, int nExternal) {
        VYR_SLIDE_INFO r{};
        r.SpeedDelay = nSpeed;
        r.ExternalCtrl = nExternal;
        return r;
    };
    const VYR_SLIDE_INFO slides[] = {piece(20, 0), piece(30, 0), piece(15, 1), piece(10, 0)};
    // The first three pieces run together, so the longest counts: 30 gives 60. The third has
    // external control and closes the group. The last piece adds 20, which makes 80, and rate 30
    // halves the sum.
    EXPECT_EQ(CQvoObject::CalcSlideLength(slides, 4, 0), 80);
    EXPECT_EQ(CQvoObject::CalcSlideLength(slides, 4, 30), 40);
    VYR_SLIDE_INFO bySpeed{};
    bySpeed.SpeedMode = 1;
    bySpeed.SpeedDelay = 7;
    bySpeed.SrcWidth = 100;
    bySpeed.StartDelay = 5;
    // In speed mode the delay is a distance per step: 100 pixels at 7 a step need 15 steps,
    // rounded up. The start delay of 5 still counts double.
    EXPECT_EQ(CQvoObject::CalcSlideLength(&bySpeed, 1, 0), 15 + 10);

    VYR_ANIME_INFO_W anime[2]{};
    anime[0].SceneCnt = 10;
    anime[0].AnimeWait = 1;
    anime[0].LoopCnt = 2;
    anime[1].SceneCnt = 7;
    anime[1].AnimeWait = 0;
    anime[1].LoopCnt = 0;
    EXPECT_EQ(CQvoObject::CalcAnimeLength(anime, 2), 84);
    EXPECT_EQ(CQvoObject::CalcAnimeLength(anime, 0), 0);
}

TEST_F(QvoObjectTest, ThumbnailsKeepTheAspectAndCentre)
{
    CQvoObject obj;
    // The odd fill value shows whether margins are really cleared or just left as they were.
    std::vector<DWORD> pixels(400 * 300, 0xDEADBEEF);
    EXPECT_EQ(obj.GetThumbnail(pixels.data(), 400, 300, 1.0), 8);
    obj.m_bLoaded = 1;
    obj.m_info.nWidth = 1920;
    obj.m_stillImage.CreateFrameBuffer(1920, 1080, 1);
    obj.m_stillImage.ClearCol(0xFF808080);
    // Scale 1.0: 533 columns, of which the middle 400 are shown.
    EXPECT_EQ(obj.GetThumbnail(pixels.data(), 400, 300, 1.0), 0);
    EXPECT_NE(pixels[0] >> 24, 0u);
    EXPECT_NE(pixels[399] >> 24, 0u);
    // Scale 0.5: 266 columns with 67 clear ones on each side.
    std::fill(pixels.begin(), pixels.end(), 0xDEADBEEF);
    EXPECT_EQ(obj.GetThumbnail(pixels.data(), 400, 300, 0.5), 0);
    // The picture starts at column (400 - 266) / 2 = 67 and ends at 67 + 266 - 1 = 332. Rows at
    // the top, middle and bottom show that the margins run the full height.
    for (int y : {0, 150, 299}) {
        EXPECT_EQ(pixels[y * 400 + 66], 0u);
        EXPECT_NE(pixels[y * 400 + 67] >> 24, 0u);
        EXPECT_NE(pixels[y * 400 + 332] >> 24, 0u);
        EXPECT_EQ(pixels[y * 400 + 333], 0u);
        EXPECT_EQ(pixels[y * 400 + 399], 0u);
    }
    // A picture of the thumbnail's size without scale is copied as it is.
    std::vector<DWORD> same(1920 * 1080);
    EXPECT_EQ(obj.GetThumbnail(same.data(), 1920, 1080, 0), 0);
    EXPECT_EQ(same[12345], 0xFF808080u);
    // An anime item shows its sheet.
    obj.m_animeImage.CreateFrameBuffer(64, 64, 1);
    obj.m_animeImage.ClearCol(0xFF0000FF);
    std::vector<DWORD> small(32 * 32);
    EXPECT_EQ(obj.GetThumbnail(small.data(), 32, 32, 0), 0);
    EXPECT_EQ(small[0] & 0xFFu, 0xFFu);
    // The grey still has red at 0x80, so a red of zero proves that the sheet was taken instead.
    EXPECT_EQ((small[0] >> 16) & 0xFFu, 0u);
}

TEST_F(QvoObjectTest, ThumbnailOfAStandardCaptionIsAPlainResize)
{
    CQvoObject obj;
    obj.m_bLoaded = 1;
    obj.m_info.nWidth = 720;
    obj.m_stillImage.CreateFrameBuffer(720, 486, 1);
    obj.m_stillImage.ClearCol(0xFF808080);
    std::vector<DWORD> pixels(640 * 480, 0);
    // With a width of 720 the picture fills the thumbnail: both ends of the first row are covered,
    // with no clear margins.
    EXPECT_EQ(obj.GetThumbnail(pixels.data(), 640, 480, 1.0), 0);
    EXPECT_NE(pixels[0] >> 24, 0u);
    EXPECT_NE(pixels[639] >> 24, 0u);
}

TEST_F(QvoObjectTest, ScrollPagesAreReadByPageNumber)
{
    WritePicture("A001-HDHR02.TGA", 16, 16);
    CQvoObject obj;
    obj.m_strPath = U(Path("A001.qvo"));
    obj.m_bSceneStore = 1;
    obj.m_eventInfo.SizeCode = 2;
    CKWFrameBuffer page;
    // Position 3840 divided by the page width of 1920 is page 2, the file written above. Position
    // 1919 is still on page 0, which has no file, hence 7.
    EXPECT_EQ(obj.GetScrollDivImage(&page, 3840, 0), 0);
    EXPECT_EQ(page.GetWidth(), 16u);
    EXPECT_EQ(obj.GetScrollDivImage(&page, 1919, 0), 7);
    // The other direction looks for names with VR in place of HR, so the existing page no longer
    // counts. The undivided picture has no page number in its name.
    obj.m_scrollInfo.RollDir = 1;
    EXPECT_EQ(obj.GetScrollDivImage(&page, 3840, 0), 7);
    WritePicture("A001-HDVR.TGA", 8, 8);
    EXPECT_EQ(obj.GetScrollOneImage(&page), 0);
    EXPECT_EQ(page.GetWidth(), 8u);
}

TEST_F(QvoObjectTest, VideoLevelsAndColourLimiting)
{
    CKWFrameBuffer fb(3, 1, 1);
    fb.GetBufferDWord()[0] = 0x00000000;
    fb.GetBufferDWord()[1] = 0xFF808080;
    fb.GetBufferDWord()[2] = 0x80FFFFFF;
    // The scale is 16 + value * 219 / 255, cut to a whole number: 0 gives 16, 128 gives 125 (0x7D)
    // and 255 gives 235. Alpha is left alone, and even a fully transparent pixel is converted.
    CQvoObject::ConvertVideoLevel(&fb);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0x00101010u);
    EXPECT_EQ(fb.GetBufferDWord()[1], 0xFF7D7D7Du);
    EXPECT_EQ(fb.GetBufferDWord()[2], 0x80EBEBEBu);

    CQvoObject obj;
    CKWFrameBuffer bright(2, 1, 1);
    bright.GetBufferDWord()[0] = 0x40FFFF00;
    bright.GetBufferDWord()[1] = 0xFF00FFFF;
    // Without the flag the filter must not touch the picture. With it on and the upper limit
    // lowered from 130 to 100, colours may change but alpha may not.
    obj.NtscFilter(&bright);
    EXPECT_EQ(bright.GetBufferDWord()[0], 0x40FFFF00u);
    obj.m_nNtscFlag = 1;
    obj.m_nNtscUplevel = 100;
    obj.NtscFilter(&bright);
    EXPECT_EQ(bright.GetBufferDWord()[0] >> 24, 0x40u);
    EXPECT_EQ(bright.GetBufferDWord()[1] >> 24, 0xFFu);
}

TEST_F(QvoObjectTest, UnreadablePictureCostsThreeTries)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    WriteBytes("bad-HD.tga", "not a picture");
    // -1 means that the worker has not finished; the function itself gives 0 for failure and 1 for
    // success.
    std::atomic<int> nResult{-1};
    CKWFrameBuffer fb;
    // The loader waits between its tries, so it runs on a thread known to the clock while this
    // thread moves the time on.
    std::thread worker(KwClockThreadBody([&] { nResult = CQvoObject::LoadImageFile(U(Path("bad-HD.tga")), &fb); }));
    EXPECT_TRUE(clock.RunUntil([&] { return nResult.load() != -1; }, 10000)) << clock.GetStallReport();
    worker.join();
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_EQ(clock.Now(), 750u);
    // A missing file gives up without the waits. This call is on the thread that drives the clock,
    // where nothing else would end a wait.
    EXPECT_EQ(CQvoObject::LoadImageFile(U(Path("none.tga")), &fb), 0);
    KwSetClock(nullptr);
}

TEST_F(QvoObjectTest, StoredSuffixesAreFoundWithoutCase)
{
    WritePicture("G001-HD.TGA", 8, 8);
    CKWFrameBuffer fb;
    EXPECT_EQ(CQvoObject::LoadImageFile(U(Path("G001-HD.tga")), &fb), 1);
}

// A draw file of one 1920 x 1080 layer, written by the engine's writer.
void WriteDrawFile(const std::string& strPath, const char16_t* pszTitle, int nInType = 0)
{
    CQvoFile qvo;
    qvo.SetVideoMode(2);
    CLayerCtrl doc;
    qvo.CreateLayerCtrl(&doc, 0);
    doc.AddLayer(u"L1");
    doc.SetTitle(pszTitle);
    doc.GetLayer(0)->SetInEffectType(nInType);
    // The speed is set in all files but has an effect just when the in-effect type is not 0.
    doc.GetLayer(0)->SetInEffectSpeed(30);
    ASSERT_EQ(qvo.Save(U(strPath).GetString(), &doc), 1);
}

TEST_F(QvoObjectTest, DrawFileWithoutPicturesIsComposed)
{
    std::vector<std::string> lines;
    // The sink collects the log lines for the search below. It is taken out after the first Open,
    // so the second file adds nothing to them.
    KwSetDebugOutputSink([&](const std::string& strLine) { lines.push_back(strLine); });
    VyrLogInit(u"stdout", 7);
    WriteDrawFile(Path("H001.qvo"), u"");
    WriteDrawFile(Path("Titled.qvo"), u"", 2);
    CQvoObject obj(30, 0);
    ASSERT_EQ(obj.Open(U(Path("H001.qvo")), 0), 0);
    KwSetDebugOutputSink({});
    // The record names a picture that does not exist. The log line shows that it was looked for
    // first, and the still's size shows that the layers were drawn in its place.
    EXPECT_EQ(std::u16string(obj.m_eventInfo.FileName), u"H001-HD.tga");
    EXPECT_EQ(std::u16string(obj.m_info.szTitle), u"H001");
    EXPECT_EQ(obj.m_info.nWidth, 1920);
    EXPECT_EQ(obj.m_info.nHeight, 1080);
    EXPECT_EQ(obj.m_stillImage.GetWidth(), 1920u);
    EXPECT_EQ(obj.m_stillImage.GetHeight(), 1080u);
    EXPECT_EQ(obj.m_bLoaded, 1);
    EXPECT_EQ(obj.m_bSceneStore, 0);
    bool bNotFound = false;
    for (const std::string& strLine : lines)
        bNotFound |= strLine.find("Image( " + Path("H001-HD.tga") + " ) Not Found") != std::string::npos;
    EXPECT_TRUE(bNotFound);

    // The record's name takes the first four characters of the file title
    // and the in-effect the first layer's.
    CQvoObject titled(30, 0);
    ASSERT_EQ(titled.Open(U(Path("Titled.qvo")), 0), 0);
    EXPECT_EQ(std::u16string(titled.m_eventInfo.FileName), u"Titl-HD.tga");
    EXPECT_EQ(titled.m_info.nRawInLength, 30);
    EXPECT_EQ(titled.m_info.nInLength, 15);
    EXPECT_EQ(titled.m_bRateConverted, 1);
    // A draw file holds no scene-store lock list.
    EXPECT_FALSE(std::filesystem::exists(Path("Titled.lck2")));
}

TEST_F(QvoObjectTest, RecordsFromObjectsStopAt128AndCutTextsWhole)
{
    std::vector<std::unique_ptr<CCptDrawSlide>> slides;
    std::vector<CCptDrawObject*> objects;
    // The vector of unique pointers owns the objects and the other one just points to them. Moving
    // a unique pointer does not move its object, so the plain pointers stay valid.
    for (int i = 0; i < 200; ++i) {
        auto p = std::make_unique<CCptDrawSlide>();
        p->SetVisible(1);
        p->SetSrcX(i);
        p->SetSrcWidth(10);
        p->SetSrcHeight(10);
        p->SetSpeedDelay(i);
        p->SetClearColorK(0x12);
        p->SetClearColorB(0x1FF);
        objects.push_back(p.get());
        slides.push_back(std::move(p));
    }
    // Outside the canvas or hidden: not taken.
    slides[0]->SetSrcX(1915);
    slides[1]->SetVisible(0);
    // One record more than the limit, holding -7, shows whether anything is written past the end.
    std::vector<VYR_SLIDE_INFO> records(CQvoObject::kMaxRecords + 1);
    records.back().SpeedDelay = -7;
    int nCount = 0;
    CQvoObject::MakeSlideInfo(1920, 1080, objects, records.data(), nCount);
    EXPECT_EQ(nCount, 128);
    EXPECT_EQ(records[0].SpeedDelay, 2);
    EXPECT_EQ(records[127].SpeedDelay, 129);
    EXPECT_EQ(records.back().SpeedDelay, -7);
    // K goes into the top byte and B into the lowest, where 0x1FF is limited to 0xFF and does not
    // spill into the next byte.
    EXPECT_EQ(static_cast<uint32_t>(records[0].ClearColor), 0x120000FFu);

    CCptDrawAnime anime;
    anime.SetVisible(1);
    anime.SetAnimeWidth(10.5);
    anime.SetAnimeHeight(10);
    std::u16string strTag(20, u'a');
    strTag += u"\U0001F600";  // the pair would end at unit 22
    anime.SetTagName(CString(strTag.c_str()));
    std::vector<CCptDrawObject*> animes(300, &anime);
    std::vector<VYR_ANIME_INFO_W> animeRecords(CQvoObject::kMaxRecords);
    CQvoObject::MakeAnimeInfo(1920, 1080, animes, animeRecords.data(), nCount);
    EXPECT_EQ(nCount, 128);
    EXPECT_EQ(animeRecords[0].AnimeWidth, 11);
    // The pair is dropped as a whole; cutting by units alone could leave half a character at the
    // end of the name.
    EXPECT_EQ(std::u16string(animeRecords[0].TagName), std::u16string(20, u'a'));
}

} // namespace
