// The still-image plug-in over small pictures written by the test, and
// the logical order its folders are sorted in.

#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DRender2/kit/LogicalCompare.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2PlayerFixtures.h"

namespace {

namespace fs = std::filesystem;

// Runs the still-image plug-in and the logical name comparison over pictures written into a
// temporary folder. A test writes its files, hands SetPath a folder or a list, then pulls frames
// through Load, which requests a frame, waits for it and reads its first pixel. Each picture has
// one colour, so that pixel tells which file a frame came from. Failures are read back from the
// recorder by FuncOf and PathOf. The tests with wide images add a gate that holds the conversion
// workers until the test opens it.
class MPLibPluginStillTest : public ::testing::Test {
protected:
    std::string Path(const char* pszName) const { return (m_folder.Path() / pszName).string(); }
    CString Wide(const char* pszName) const { return CString(Path(pszName)); }
    CString FuncOf(int i)
    {
        char16_t sz[1024] = {};
        m_recoder.GetFunc(i, sz, 1024);
        return CString(sz);
    }
    CString PathOf(int i)
    {
        char16_t sz[1024] = {};
        m_recoder.GetPath(i, sz, 1024);
        return CString(sz);
    }
    // Returns 0 when the plug-in gives no buffer. The colours in these tests have a non-zero alpha
    // byte, so 0 never stands for a picture. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    static uint32_t Load(CMPLibPlugin& plugin, int n)
    {
        EXPECT_EQ(plugin.RequestFrame(n), 0) << n;
        EXPECT_EQ(plugin.WaitFrameLoaded(n, 20000), 0) << n;
        const void* p = plugin.GetFrameBuffer(n, 0);
        return p ? r2player::FirstPixel(p) : 0;
    }

    // The plug-ins are locals of the test bodies, so the folder and the recorder outlive them.
    lm3dtest::CTempFolder m_folder {"mplibstill"};
    CErrorRecoder m_recoder;
};

TEST(LogicalCompare, OrdersDigitRunsByValue)
{
    const struct { const char16_t* a; const char16_t* b; int sign; } cases[] = {
        {u"img2.tga", u"img10.tga", -1},
        {u"img10.tga", u"img2.tga", 1},
        {u"a1", u"a01", -1},                    // equal values: fewer leading zeros first
        {u"a01", u"a001", -1},
        {u"A.png", u"a.png", -1},               // equal without case: by code units
        {u"a.PNG", u"b.png", -1},               // case does not decide before that
        {u"B", u"a", 1},
        {u"x99999999999999999999", u"x100000000000000000000", -1},   // longer than any integer
        {u"abc", u"abcd", -1},
        {u"same", u"same", 0},
        {u"a_", u"a1", 1},                      // '_' (0x5F) after '1' (0x31)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const int n = Ren2CompareLogical(c.a, c.b);
        // Only the sign counts, so the comparison may return a number of any size.
        EXPECT_EQ(n < 0 ? -1 : n > 0 ? 1 : 0, c.sign);
    }
}

TEST_F(MPLibPluginStillTest, AFolderGivesItsImagesInLogicalOrder)
{
    ASSERT_TRUE(r2player::WriteSolidPng(Path("a.PNG"), 4, 2, 0xFF0000FFu));
    // Files are chosen by name alone: the text file is left out, while c.jpeg is listed although
    // it holds no picture. The directory d.png has a fitting name but is not a file. That leaves 4
    // frames.
    std::ofstream(Path("b.txt")) << "text";
    std::ofstream(Path("c.jpeg")) << "decoded only when asked";
    fs::create_directory(Path("d.png"));
    ASSERT_TRUE(r2player::WriteSolidTga(Path("img10.tga"), 4, 2, 0xFF00FF00u));
    ASSERT_TRUE(r2player::WriteSolidTga(Path("img2.tga"), 4, 2, 0xFFFF0000u));
    CMPLibPlugin_Still plugin(2, 8);
    ASSERT_EQ(plugin.SetPath(CString(m_folder.Path().string()).GetString()), 1);
    EXPECT_EQ(plugin.GetFrameCount(), 4);
    EXPECT_EQ(plugin.GetWidth(), 4);
    EXPECT_EQ(plugin.GetHeight(), 2);
    const CStringArray want {Wide("a.PNG"), Wide("c.jpeg"), Wide("img2.tga"), Wide("img10.tga")};
    EXPECT_EQ(plugin.GetPathListForTest(), want);
    // Frame 1 is skipped here because c.jpeg could not be decoded.
    EXPECT_EQ(Load(plugin, 0), 0xFF0000FFu);
    EXPECT_EQ(Load(plugin, 2), 0xFFFF0000u);
    EXPECT_EQ(Load(plugin, 3), 0xFF00FF00u);
    CMPLibPlugin_Still empty(2, 8);
    // A path that does not exist and a folder without images are refused alike.
    EXPECT_EQ(empty.SetPath(Wide("missing").GetString()), 0);
    fs::create_directory(Path("none"));
    EXPECT_EQ(empty.SetPath(Wide("none").GetString()), 0);
}

TEST_F(MPLibPluginStillTest, ListFailuresAreRecorded)
{
    ASSERT_TRUE(r2player::WriteSolidPng(Path("one.png"), 4, 4, 0xFF111111u));
    ASSERT_TRUE(r2player::WriteSolidPng(Path("big.png"), 8, 8, 0xFF222222u));
    CMPLibPlugin_Still plugin(2, 8);
    plugin.SetErrorRecoder(&m_recoder);
    EXPECT_EQ(plugin.SetPath(CStringArray {}), 0);
    ASSERT_EQ(m_recoder.GetCount(), 1);
    EXPECT_EQ(FuncOf(0), CString(u"CMPLibPlugin_Still::SetPath"));
    EXPECT_EQ(PathOf(0), CString(u"mPathList Is Empty"));
    // The newest record comes first.
    EXPECT_EQ(plugin.SetPath(CStringArray {Wide("gone.png")}), 0);
    ASSERT_EQ(m_recoder.GetCount(), 2);
    EXPECT_EQ(PathOf(0), Wide("gone.png"));
    // Another size than the first gives no pixels and no record; a missing
    // file gives none after its tries and one record.
    ASSERT_EQ(plugin.SetPath(CStringArray {Wide("one.png"), Wide("big.png"), Wide("gone.png")}), 1);
    EXPECT_EQ(Load(plugin, 0), 0xFF111111u);
    // Load still expects 0 from the request and from the wait, so a frame that fails ends its wait
    // normally and differs only in its pixels.
    EXPECT_EQ(Load(plugin, 1), 0u);
    EXPECT_EQ(m_recoder.GetCount(), 2);
    EXPECT_EQ(Load(plugin, 2), 0u);
    ASSERT_EQ(m_recoder.GetCount(), 3);
    EXPECT_EQ(FuncOf(0), CString(u"CMPLibPlugin_Still::CImgLoad::func"));
    EXPECT_EQ(PathOf(0), Wide("gone.png"));
    // The count takes in frames 1 and 2, which failed, besides the good frame 0.
    EXPECT_EQ(plugin.GetLoadedCount(), 3);
}

TEST_F(MPLibPluginStillTest, IdleLoadsFillARingThatHoldsTheSequence)
{
    CStringArray list;
    for (int i = 0; i < 4; ++i) {
        const std::string strName = "f" + std::to_string(i) + ".tga";
        // The frame number is the low part of the colour: frame 2 is 0xFF000002.
        ASSERT_TRUE(r2player::WriteSolidTga(Path(strName.c_str()), 2, 2, 0xFF000000u | uint32_t(i)));
        list.push_back(Wide(strName.c_str()));
    }
    // Four entries for four files, the smallest ring that holds the whole sequence.
    CMPLibPlugin_Still plugin(2, 4);
    ASSERT_EQ(plugin.SetPath(list), 1);
    for (int i = 0; i < 4; ++i) {
        // Each call starts one load, and waiting for frame i shows that the loads go in ascending
        // order.
        ASSERT_EQ(plugin.IdleLoad(), 1) << i;
        ASSERT_EQ(plugin.WaitFrameLoaded(i, 20000), 0) << i;
        EXPECT_EQ(r2player::FirstPixel(plugin.GetFrameBuffer(i, 0)), 0xFF000000u | uint32_t(i));
    }
    // With all four frames loaded there is nothing left to start, and finding that out stops no
    // loader. The next request, although its frame is already held, does.
    EXPECT_EQ(plugin.IdleLoad(), 0);
    EXPECT_EQ(plugin.GetLoadedCount(), 4);
    EXPECT_EQ(plugin.GetLoaderStopsForTest(), 0);
    EXPECT_EQ(plugin.RequestFrame(2), 0);
    EXPECT_GT(plugin.GetLoaderStopsForTest(), 0);
    // A stopped loader starts again when it is needed.
    plugin.ClearAllFrames(1);
    EXPECT_EQ(Load(plugin, 3), 0xFF000003u);
    // A ring shorter than the sequence leaves idle time alone.
    CMPLibPlugin_Still shorter(2, 3);
    ASSERT_EQ(shorter.SetPath(list), 1);
    // The answer 1 alone does not mean that a load was started; the two counts below show that no
    // entry was taken.
    EXPECT_EQ(shorter.IdleLoad(), 1);
    EXPECT_EQ(shorter.GetBufferCount(2) + shorter.GetBufferCount(3), 0);
}

// Lives outside the fixture because the probe is a free function, with no object through which it
// could reach a member.
r2player::CGate s_convertGate;
void EnterConvertGate(int) { s_convertGate.Enter(); }

class MPLibPluginStillWideTest : public MPLibPluginStillTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            const std::string strName = "wide" + std::to_string(i) + ".tga";
            ASSERT_TRUE(r2player::WriteSolidTga(Path(strName.c_str()), 3840, 2160, 0xFF102030u + uint32_t(i)));
            m_list.push_back(Wide(strName.c_str()));
        }
        // Kept apart from the source pictures, so that a test can check that it is empty again
        // afterwards.
        fs::create_directory(Path("temp"));
        // The gate is shared by the tests and TearDown leaves it open. Without the reset the
        // workers of the next test would run straight through.
        s_convertGate.Reset();
    }
    void TearDown() override { s_convertGate.Open(); }
    CStringArray m_list;
};

TEST_F(MPLibPluginStillWideTest, WideImagesAreConvertedIntoAPrivateFolder)
{
    // Declared outside the block so that the folder's name is still known once the plug-in is
    // gone.
    CString strFolder;
    {
        CMPLibPlugin_Still plugin(2, 8);
        plugin.SetTempFolder(Wide("temp").GetString());
        // Must come before SetPath, which starts the conversion; a worker could otherwise get past
        // the gate.
        plugin.SetConvertProbeForTest(&EnterConvertGate);
        ASSERT_EQ(plugin.SetPath(m_list), 1);
        // Half of 3840 x 2160, reported while the workers are still held, so the size does not
        // wait for converted files.
        EXPECT_EQ(plugin.GetWidth(), 1920);
        EXPECT_EQ(plugin.GetHeight(), 1080);
        EXPECT_EQ(plugin.GetFrameCount(), 3);
        EXPECT_EQ(plugin.GetConvertProgress(), 0.0f);
        // Until the conversion is done a request is refused, not queued.
        EXPECT_EQ(plugin.RequestFrame(0), CMPLibPlugin::kNotNow);
        s_convertGate.Open();
        plugin.WaitConvertDoneForTest();
        EXPECT_EQ(plugin.GetConvertProgress(), 1.0f);
        strFolder = plugin.GetConvertFolderForTest();
        const fs::path folder(strFolder.GetString());
        EXPECT_EQ(folder.parent_path(), m_folder.Path() / "temp");
        // Read, write and search for the owner, nothing for group or others.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        const CStringArray want {strFolder + u"/CMPL_tmp00000.tga", strFolder + u"/CMPL_tmp00001.tga",
                                 strFolder + u"/CMPL_tmp00002.tga"};
        EXPECT_EQ(plugin.GetPathListForTest(), want);
        // Scaling a picture of one colour keeps the colour, so the source values still identify
        // the frames.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Load(plugin, i), 0xFF102030u + uint32_t(i));
    }
    // The destructor removes the converted files and their folder, but leaves the temp folder it
    // was given.
    EXPECT_FALSE(fs::exists(fs::path(strFolder.GetString())));
    EXPECT_TRUE(fs::is_empty(m_folder.Path() / "temp"));
}

TEST_F(MPLibPluginStillWideTest, WithoutATempFolderWideImagesPlayAsTheyAre)
{
    CMPLibPlugin_Still plugin(2, 8);
    // A missing temp folder is no error: the list stays as given and the full size is reported.
    ASSERT_EQ(plugin.SetPath(m_list), 1);
    EXPECT_EQ(plugin.GetWidth(), 3840);
    EXPECT_EQ(plugin.GetHeight(), 2160);
    EXPECT_FALSE(plugin.IsConvertingForTest());
    EXPECT_EQ(plugin.GetPathListForTest(), m_list);
    EXPECT_EQ(Load(plugin, 1), 0xFF102031u);
}

TEST_F(MPLibPluginStillWideTest, CancelledJobsWriteNoFile)
{
    CMPLibPlugin_Still plugin(2, 8);
    plugin.SetErrorRecoder(&m_recoder);
    plugin.SetTempFolder(Wide("temp").GetString());
    plugin.SetConvertProbeForTest(&EnterConvertGate);
    ASSERT_EQ(plugin.SetPath(m_list), 1);
    // Two workers hold jobs 0 and 1; job 2 is not filled yet.
    ASSERT_TRUE(s_convertGate.WaitEntered(2, 20000));
    plugin.CancelConvert({});
    // Opened only after the cancel, since a freed worker could otherwise go on to job 2.
    s_convertGate.Open();
    plugin.WaitConvertDoneForTest();
    const CString strFolder = plugin.GetConvertFolderForTest();
    EXPECT_TRUE(fs::exists(fs::path((strFolder + u"/CMPL_tmp00001.tga").GetString())));
    EXPECT_FALSE(fs::exists(fs::path((strFolder + u"/CMPL_tmp00002.tga").GetString())));
    // The cancelled job keeps its place in the list, so frame numbers do not shift, and it counts
    // as finished in the progress.
    ASSERT_EQ(plugin.GetPathListForTest().size(), 3u);
    EXPECT_EQ(plugin.GetConvertProgress(), 1.0f);
    EXPECT_EQ(Load(plugin, 1), 0xFF102031u);
    EXPECT_EQ(Load(plugin, 2), 0u);
    // The single record comes from loading frame 2, whose file was never written; the cancel
    // itself records nothing.
    EXPECT_EQ(m_recoder.GetCount(), 1);
}

} // namespace
