// The monitor's own settings: the meters, the background and foreground
// as the operator and the editor set them, and the scope.
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "raster/ImgFileLT.h"
#include "raster/KWFrameBuffer.h"
#include "tools/CptMonitor/CptMonitorCore.h"
#include "tools/CptMonitor/tests/MonitorTestSupport.h"

namespace {

using MonitorControls = monitortest::CMonitorTest;

// The expected positions fit 1000 * log10(level) / 3 cut to a whole number, with level 1 raised
// from 0 to 1: level 32 gives 501.7 and so 501. The lit segments fit position / 25 rounded to the
// nearest: 999 / 25 is 39.96 and lights all 40, where cutting would light 39.
TEST(MonitorMeters, LevelsPositionsAndSegments)
{
    const struct {
        int nLevel, nPosition, nLit;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 100, 4}, {32, 501, 20}, {999, 999, 40}, {1000, 1000, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLevel);
        EXPECT_EQ(MonitorMeterPosition(c.nLevel), c.nPosition);
        EXPECT_EQ(MonitorMeterLitSegments(c.nPosition), c.nLit);
    }
    // The rows sit on both sides of each colour change: green up to segment 27, yellow from 28 to
    // 33, red from 34 to 39. An unlit segment has the same hue at half strength.
    const struct {
        int nSegment;
        bool bLit;
        COLORREF cr;
    } colours[] = {{0, true, RGB(0, 255, 0)},    {27, true, RGB(0, 255, 0)},   {27, false, RGB(0, 128, 0)},
                   {28, true, RGB(255, 255, 0)}, {28, false, RGB(128, 128, 0)}, {33, true, RGB(255, 255, 0)},
                   {34, true, RGB(255, 0, 0)},   {34, false, RGB(128, 0, 0)},   {39, false, RGB(128, 0, 0)}};
    for (const auto& c : colours) EXPECT_EQ(MonitorMeterColor(c.nSegment, c.bLit), c.cr) << c.nSegment << c.bLit;
}

TEST_F(MonitorControls, MetersSplitTheLevelAndChangeOnlyWhenItDoes)
{
    CCptMonitorCore& core = Core();
    // One number carries both levels. 32999 splits into the remainder 999 for meter 0 and the
    // quotient 32 for meter 1, which stands at 501. Later the volume 1 gives remainder 1 and
    // quotient 0.
    m_output.nVolume = 32 * 1000 + 999;
    EXPECT_TRUE(core.RefreshMeters());
    EXPECT_EQ(core.m_nMeter[0], 999);
    EXPECT_EQ(core.m_nMeter[1], 501);
    EXPECT_FALSE(core.RefreshMeters());
    m_output.nVolume = 1;
    EXPECT_TRUE(core.RefreshMeters());
    EXPECT_EQ(core.m_nMeter[0], 1);
    EXPECT_EQ(core.m_nMeter[1], 0);
}

TEST_F(MonitorControls, BackgroundPicturesAndWhenTheyAreSentAgain)
{
    CCptMonitorCore& core = Core();
    // The start pictures leave the checkerboard showing, which is why the first row of the table,
    // type 0, expects nothing to be sent.
    core.ApplyStartPictures();
    const std::string strPicture = m_strRoot + "/back.tga";
    {
        CKWFrameBuffer fb(8, 4, 1);
        // One colour fills all 8 * 4 pixels, so the pixel checked later is the same however the
        // picture is scaled to 1920x1080.
        std::fill_n(fb.GetBufferDWord(), 32, 0xFF2040C0u);
        ASSERT_EQ(CImgFileLT().SaveImage(&fb, CString(strPicture.c_str()), 0), 0);
    }
    const CString strImage(strPicture.c_str());
    // The rows run in order on one core, and each expectation depends on the row before it, so
    // moving a row changes the results. "black again" passes another colour and still sends
    // nothing, because the colour counts only for type 4. The preview flag alone makes the same
    // picture go out again.
    const struct {
        const char* what;
        int nType;
        DWORD dwColor;
        CString strPath;
        bool bPreview;
        bool bSent;
        DWORD dwPixel;  // at the picture's middle
    } cases[] = {
        {"checkerboard again", 0, 0, u"", false, false, 0},
        {"black", 1, 0, u"", false, true, 0xFF000000},
        {"black again", 1, 0xFF123456, u"", false, false, 0},
        {"grey", 2, 0, u"", false, true, 0xFF808080},
        {"white", 3, 0, u"", false, true, 0xFFFFFFFF},
        {"colour", 4, 0xFF112233, u"", false, true, 0xFF112233},
        {"the same colour", 4, 0xFF112233, u"", false, false, 0},
        {"another colour", 4, 0xFF445566, u"", false, true, 0xFF445566},
        {"picture", 5, 0, strImage, false, true, 0xFF2040C0},
        {"the same picture", 5, 0, strImage, false, false, 0},
        {"the same picture, preview", 5, 0, strImage, true, true, 0xFF2040C0},
        {"unreadable picture", 5, 0, u"/nowhere/missing.tga", false, true, 0xFF000000},
        {"unknown type", 9, 0, u"", false, true, 0xFF000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core.m_caption.bPreview = c.bPreview;
        m_output.calls.clear();
        core.ApplyBackground(c.nType, c.dwColor, c.strPath);
        // Stops the test on a wrong count, since lastBackground would otherwise still hold the
        // picture of an earlier row and the pixel check would mean nothing.
        ASSERT_EQ(Count("ChangeBackground 0, 0, 5, 0, 1920x1080"), c.bSent ? 1 : 0);
        if (c.bSent) { EXPECT_EQ(m_output.lastBackground[540 * 1920 + 960], c.dwPixel); }
    }
    // The last row applied type 9, and the combo box does not take that number over as its entry.
    EXPECT_EQ(core.m_nBackgroundCombo, 5);
}

TEST_F(MonitorControls, TheOperatorsBackgroundOutranksTheEditors)
{
    CCptMonitorCore& core = Core();
    core.ApplyStartPictures();
    // "指定色" cancelled: the combo box shows the checkerboard again.
    core.m_nBackgroundCombo = 4;
    // The callback stands for the colour dialog, and returning false is its Cancel. With no
    // earlier choice by the operator the box falls back to entry 0 and the editor may still set
    // the background.
    core.OnBackgroundSelected(4, [](DWORD&) { return false; }, nullptr);
    EXPECT_EQ(core.m_nBackgroundCombo, 0);
    EXPECT_FALSE(core.m_caption.bBackgroundChosen);
    // Chosen: the dialog's red, green and blue become 0xFFRRGGBB.
    DWORD dwOffered = 0;
    m_output.calls.clear();
    // RGB() keeps red in the lowest byte, so the dialog's value is 0x00302010. The core has to
    // swap red and blue and add the alpha to arrive at 0xFF102030.
    core.OnBackgroundSelected(4, [&](DWORD& rgb) { dwOffered = rgb; rgb = RGB(0x10, 0x20, 0x30); return true; }, nullptr);
    EXPECT_EQ(dwOffered, 0u);
    EXPECT_EQ(core.m_dwBackgroundColor, 0xFF102030u);
    EXPECT_EQ(m_output.lastBackground[0], 0xFF102030u);
    EXPECT_TRUE(core.m_caption.bBackgroundChosen);
    // "静止画" cancelled keeps the colour chosen.
    core.OnBackgroundSelected(5, nullptr, [](CString&) { return false; });
    EXPECT_EQ(core.m_nBackgroundCombo, 4);
    // The editor's background no longer changes it.
    m_lines.clear();
    m_output.calls.clear();
    MONITOR_FILE_RECORD record{};
    // Kind 1 would turn the picture black and log a line if the core accepted it, so empty calls
    // and empty lines show the record was dropped.
    record.nKind = 1;
    Send(COPYDATA_MONITOR_FILE, &record, sizeof record);
    EXPECT_TRUE(m_output.calls.empty());
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(core.m_nBackgroundType, 4);
}

TEST_F(MonitorControls, EditorsPictureWithoutPathIsTheCheckerboard)
{
    CCptMonitorCore& core = Core();
    // Black goes in first, so that the checkerboard seen at the end must come from the record and
    // not from the start state.
    core.ApplyBackground(1, 0, u"");
    MONITOR_FILE_RECORD record{};
    // The zeroed record has an empty path. Type 5 with a path that cannot be read would give
    // black, while an empty one becomes type 0.
    record.nKind = 5;
    Send(COPYDATA_MONITOR_FILE, &record, sizeof record);
    EXPECT_EQ(core.m_nBackgroundType, 0);
    EXPECT_EQ(m_output.lastBackground[0], MONITOR_CHECKER_LIGHT);
}

TEST_F(MonitorControls, ForegroundChoicesAndAnUnreadablePicture)
{
    CCptMonitorCore& core = Core();
    const std::string strPicture = m_strRoot + "/front.tga";
    {
        CKWFrameBuffer fb(4, 4, 1);
        std::fill_n(fb.GetBufferDWord(), 16, 0x80FFFFFFu);
        ASSERT_EQ(CImgFileLT().SaveImage(&fb, CString(strPicture.c_str()), 0), 0);
    }
    // The editor's foreground: shown, and the combo box says "静止画".
    MONITOR_FOREGROUND_RECORD record{};
    KwCopyMonitorText(record.szPath, CString(strPicture.c_str()).GetString());
    Send(COPYDATA_MONITOR_FOREGROUND, &record, sizeof record);
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"ChangePvForeground 0, 1, 4x4"});
    EXPECT_EQ(core.m_nForegroundCombo, 1);
    // "静止画" again while one is shown: nothing, not even the file dialog.
    bool bAsked = false;
    m_output.calls.clear();
    // The assignment in the callback both records that the dialog was asked for and returns true.
    core.OnForegroundSelected(1, [&](CString&) { return bAsked = true; });
    EXPECT_FALSE(bAsked);
    EXPECT_TRUE(m_output.calls.empty());
    // "なし" takes it away.
    core.OnForegroundSelected(0, nullptr);
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"ChangePvForeground 0, 0, none"});
    EXPECT_EQ(core.m_nForegroundCombo, 0);
    // A file dialog cancelled puts "なし" back; an unreadable file shows none.
    core.m_nForegroundCombo = 1;
    core.OnForegroundSelected(1, [](CString&) { return false; });
    EXPECT_EQ(core.m_nForegroundCombo, 0);
    m_output.calls.clear();
    core.OnForegroundSelected(1, [](CString& str) { str = u"/nowhere/missing.tga"; return true; });
    EXPECT_EQ(m_output.calls, std::vector<std::string>{"ChangePvForeground 0, 0, none"});
    // A file was picked, so the operator's choice counts even though it could not be read and no
    // foreground shows.
    EXPECT_TRUE(core.m_caption.bForegroundChosen);
    // From now on the editor's foreground is ignored.
    m_output.calls.clear();
    Send(COPYDATA_MONITOR_FOREGROUND, &record, sizeof record);
    EXPECT_TRUE(m_output.calls.empty());
}

TEST_F(MonitorControls, BrightnessKeepsTheVectorScopeAndBothAreStored)
{
    CCptMonitorCore& core = Core();
    core.SetScopeType(1);
    m_output.calls.clear();
    // Only the brightness call may follow. A second scope call here would mean that changing the
    // brightness also touched the scope type set above.
    core.SetBrightness(77);
    core.SetSkip(true);
    EXPECT_EQ(m_output.calls, (std::vector<std::string>{"ChangePvWaveformBright 0, 77", "ChangeFixedSpeed 0, 1"}));
    core.Close(CMonitorPlacement{1, RECT{0, 0, 700, 500}});
    // The profile is read after Close, which stores the settings. The default of 0 differs from
    // all three expected values, so a missing entry fails the test.
    const CKwAppProfile profile(MONITOR_PROFILE_KEY);
    EXPECT_EQ(profile.GetProfileInt(u"Expansion", u"type", 0), 1u);
    EXPECT_EQ(profile.GetProfileInt(u"Expansion", u"bright", 0), 77u);
    EXPECT_EQ(profile.GetProfileInt(u"Preview", u"skip", 0), 1u);
}

} // namespace
