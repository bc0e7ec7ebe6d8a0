// The canvas pictures of the caption document: the rectangle fill, the
// background and guide builders, the display and print pictures, the
// display values by video type and the format conversion commands.
#include "editor/document/CptDrawDoc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/controls/EditorShared.h"
#include "editor/controls/InputBoxes.h"
#include "editor/document/CanvasFill.h"
#include "editor/document/FrameBufferImage.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWFillter.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"

namespace {

// A translucent green that differs from the zero of an untouched overlay pixel. The overlay tests
// look for this exact value, so guides have to be stored there unblended.
constexpr DWORD kGuide = 0x7F00FF00;

// Pixels are stored row by row with no padding, so (x, y) is at y * width + x. There is no bounds
// check; callers keep inside the buffer.
DWORD Px(const CKWFrameBuffer& fb, int x, int y)
{
    return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)];
}

// A picture whose pixel at (x, y) is opaque with red x and blue y (each
// modulo 256), so any shift or stretch shows.
void MakeRamp(CKWFrameBuffer& fb, int w, int h)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fb.GetBufferDWord()[size_t(y) * w + x] = 0xFF000000u | DWORD(x & 0xFF) << 16 | DWORD(y & 0xFF);
}

void MakeSolid(CKWFrameBuffer& fb, int w, int h, DWORD c)
{
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(c);
}

// Gives a test its own picture directory and puts the process-wide display settings and default
// format back afterwards. Documents write to those settings, for example when a grid size is set,
// so without the restore one test's values would become the next one's defaults.
class CptDrawDocDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are saved before anything here can fail, because TearDown runs even after a
        // failed SetUp and would otherwise restore unsaved values.
        m_display = EditorAppState().display;
        m_nDefaultFormat = CCptDrawCommand::s_DefaultFormat;
        std::string tmpl = ::testing::TempDir() + "kwdocdisplay.XXXXXX";
        // mkdtemp replaces the six X characters in the string itself, so tmpl holds the real
        // directory name only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strDir = tmpl;
    }
    void TearDown() override
    {
        EditorAppState().display = m_display;
        CCptDrawCommand::s_DefaultFormat = m_nDefaultFormat;
        std::filesystem::remove_all(m_strDir);
    }
    // A new caption of the video type with every guide and the background
    // off, so a test switches on only what it looks at.
    void Open(CCptDrawDoc& doc, int nVideoType)
    {
        // The conversion runs only when the type differs, and a result of 0 means that it failed.
        // The type is checked again below because the expected sizes in the tests depend on it.
        if (doc.GetCommand()->GetVideoType() != nVideoType) {
            ASSERT_NE(doc.GetCommand()->ChangeCaptoFormat(nVideoType, 0), 0);
        }
        ASSERT_EQ(doc.GetCommand()->GetVideoType(), nVideoType);
        doc.m_nBackground = 0;
        doc.m_bShowCenterMark = doc.m_bShowSafetyFrame = doc.m_bShowSafetyVLine = doc.m_bShowSafetyHLine = 0;
        doc.m_bShowWorkArea = doc.m_bShowForegroundPicture = 0;
        doc.m_bShowForeground = 0;
        // Zoom 1 is part of the setup: guide thickness and tick length depend on the zoom.
        doc.m_clrGuide = kGuide;
        doc.SetZoom(1.0);
    }
    CString WritePicture(const char* pszName, CKWFrameBuffer& fb)
    {
        const CString strPath((m_strDir + "/" + pszName).c_str());
        CKWTargaImage tga;
        // ASSERT cannot be used in a function that returns a value, so a failed save is recorded
        // and the path is returned all the same.
        EXPECT_EQ(tga.SaveImage(strPath.GetString(), &fb, 0), 0);
        return strPath;
    }

    CEditorDisplaySettings m_display;
    int m_nDefaultFormat = 2;
    std::string m_strDir;
};

TEST(CanvasFill, FillRectClipsAtEveryEdgeWithoutShifting)
{
    const struct {
        const char* what;
        int x, y, w, h;
        // A negative start has to cut the size as well as the position. With x -3 and w 5 the
        // rectangle covers columns -3 to 1, so only columns 0 and 1 are filled; moving it to 0 and
        // keeping the width would fill five.
        int left, top, right, bottom;   // filled columns and rows, exclusive ends; 0 0 0 0 none
    } cases[] = {
        {"inside", 2, 3, 4, 2, 2, 3, 6, 5},
        {"left of the buffer", -3, 1, 5, 2, 0, 1, 2, 3},
        {"above the buffer", 1, -2, 2, 4, 1, 0, 3, 2},
        {"past the right and bottom", 8, 6, 10, 10, 8, 6, 10, 8},
        {"starts at the right edge", 10, 0, 3, 3, 0, 0, 0, 0},
        {"starts at the bottom edge", 0, 8, 3, 3, 0, 0, 0, 0},
        {"wholly left", -5, 0, 5, 3, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer fb;
        MakeSolid(fb, 10, 8, 0x11223344);
        FillRectFb(&fb, 0xFFABCDEF, c.x, c.y, c.w, c.h);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool bIn = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // Checking the whole buffer, not just the rectangle, catches a fill that wraps
                // into a neighbouring row. ASSERT stops at the first wrong pixel instead of
                // reporting up to 80.
                ASSERT_EQ(Px(fb, x, y), bIn ? 0xFFABCDEFu : 0x11223344u) << x << "," << y;
            }
    }
    FillRectFb(nullptr, 0, 0, 0, 1, 1);   // no buffer: nothing happens
}

TEST_F(CptDrawDocDisplayTest, BackgroundKindsAtSamplePixels)
{
    CCptDrawDoc doc;
    Open(doc, 0);   // 720 x 486
    // Cells of 30 x 20 make (29, 19) the last pixel of the first cell. The lattice cases sample
    // the four pixels around that corner: cells whose column and row add up to an even number take
    // the first colour, the others the second.
    doc.SetGridSizeX(30);
    doc.SetGridSizeY(20);
    doc.m_clrLattice1 = 0xFF101010;
    doc.m_clrLattice2 = 0xFF202020;
    CKWFrameBuffer ramp;
    MakeRamp(ramp, 720, 486);
    const CString strSame = WritePicture("same.tga", ramp);
    CKWFrameBuffer small;
    MakeSolid(small, 36, 27, 0xFF0000FF);
    small.GetBufferDWord()[0] = 0x00FF0000;   // a transparent corner lets the black show
    const CString strSmall = WritePicture("small.tga", small);
    // The ramp makes the picture cases readable: the pixel at (200, 100) has red 0xC8 and blue
    // 0x64, hence 0xFFC80064. A picture file that cannot be found gives opaque black, whereas kind
    // 0 and an unknown kind give transparent pixels.
    const struct {
        const char* what;
        int nKind;
        CString strPicture;
        int x, y;
        DWORD dwExpected;
    } cases[] = {
        {"none is transparent", 0, u"", 100, 100, 0x00000000},
        {"black", 1, u"", 5, 5, 0xFF000000},
        {"white", 2, u"", 5, 5, 0xFFFFFFFF},
        {"grey", 3, u"", 5, 5, 0xFF7F7F7F},
        {"colour", 4, u"", 719, 485, 0xFF336699},
        {"lattice first cell", 5, u"", 29, 19, 0xFF101010},
        {"lattice next column", 5, u"", 30, 19, 0xFF202020},
        {"lattice next row", 5, u"", 29, 20, 0xFF202020},
        {"lattice diagonal", 5, u"", 30, 20, 0xFF101010},
        {"picture of the caption's size", 6, strSame, 200, 100, 0xFFC80064},
        {"picture stretched", 6, strSmall, 719, 485, 0xFF0000FF},
        {"missing picture leaves black", 6, u"/nonexistent/none.tga", 300, 300, 0xFF000000},
        {"unknown kind is transparent", 9, u"", 5, 5, 0x00000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer out;
        // The same colour is passed for all kinds, so the cases also show that the other kinds do
        // not pick it up.
        doc.MakeBackgroundImage(&out, c.nKind, 0xFF336699, c.strPicture);
        ASSERT_EQ(out.GetWidth(), 720u);
        ASSERT_EQ(out.GetHeight(), 486u);
        EXPECT_EQ(Px(out, c.x, c.y), c.dwExpected);
    }
    // With the work area the caption's background sits at (W/2, H/2) inside
    // a grey margin.
    doc.m_bWorkAreaMode = 1;
    CKWFrameBuffer out;
    doc.MakeBackgroundImage(&out, 6, 0, strSame);
    ASSERT_EQ(out.GetWidth(), 1440u);
    ASSERT_EQ(out.GetHeight(), 972u);
    // The caption covers columns 360 to 1079 and rows 243 to 728. The samples sit on both sides of
    // its first corner and just past its last one; (360, 243) is black because that is the ramp's
    // pixel (0, 0).
    EXPECT_EQ(Px(out, 0, 0), 0xFF505050u);
    EXPECT_EQ(Px(out, 359, 242), 0xFF505050u);
    EXPECT_EQ(Px(out, 360, 243), 0xFF000000u);
    EXPECT_EQ(Px(out, 360 + 200, 243 + 100), 0xFFC80064u);
    EXPECT_EQ(Px(out, 1080, 729), 0xFF505050u);
}

// The extent of the guide colour along one row or column of the overlay.
std::vector<int> GuideRuns(const CKWFrameBuffer& fb, int nFixed, bool bRow)
{
    // The list holds the positions where the colour starts or stops, so starts and exclusive ends
    // alternate: guide pixels at 190 and 191 give {190, 192}. A run that reaches the edge is
    // closed with n, and a line without guides gives an empty list.
    std::vector<int> edges;
    const int n = int(bRow ? fb.GetWidth() : fb.GetHeight());
    bool bIn = false;
    for (int i = 0; i < n; ++i) {
        const bool b = (bRow ? Px(fb, i, nFixed) : Px(fb, nFixed, i)) == kGuide;
        if (b != bIn) edges.push_back(i);
        bIn = b;
    }
    if (bIn) edges.push_back(n);
    return edges;
}

TEST_F(CptDrawDocDisplayTest, OverlayMeasuresFollowTheZoom)
{
    CCptDrawDoc doc;
    Open(doc, 2);   // 1920 x 1080
    doc.m_bShowSafetyFrame = 1;
    doc.m_dSafeX1 = doc.m_dSafeY1 = doc.m_dSafeX2 = doc.m_dSafeY2 = 0.1;
    // t is the thickness and d half the tick length, both in caption pixels. Thickness grows as
    // the view shrinks, so a guide stays about two screen pixels wide: 2 / 0.5 = 4, and 2 / 0.3 =
    // 6.7, rounded to 7. Ticks shrink when zoomed in, 20 / 2 = 10, but do not grow past 20 when
    // zoomed out.
    const struct {
        double z;
        int t, d;
    } cases[] = {{0.5, 4, 20}, {1.0, 2, 20}, {2.0, 1, 10}, {0.3, 7, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        doc.SetZoom(c.z);
        doc.MakeOverlayImage();
        EXPECT_EQ(doc.m_bOverlayDirty, 0);
        // The reference stays good through the loop because the overlay is a member of the
        // document that is rebuilt in place.
        const CKWFrameBuffer& o = doc.m_fbOverlay;
        ASSERT_EQ(o.GetWidth(), 1920u);
        // Row 300 crosses the two side bars just outside 192 and 1728.
        EXPECT_EQ(GuideRuns(o, 300, true), (std::vector<int>{192 - c.t, 192, 1728, 1728 + c.t}));
        // Column 700 crosses the top and bottom bars outside 108 and 972.
        EXPECT_EQ(GuideRuns(o, 700, false), (std::vector<int>{108 - c.t, 108, 972, 972 + c.t}));
        // The tick on the left side reaches d either side of the frame line.
        const int s = (c.t + 1) / 2;
        EXPECT_EQ(GuideRuns(o, 540 - s, true)[0], 192 - c.d);
        EXPECT_EQ(GuideRuns(o, 540 - s, true)[1], 192 + c.d);
        EXPECT_EQ(Px(o, 960, 540), 0u);   // the centre mark is off
    }
}

TEST_F(CptDrawDocDisplayTest, OverlayGuidesPicturesAndWorkArea)
{
    CCptDrawDoc doc;
    Open(doc, 0);   // 720 x 486, t = 2 and d = 20 at zoom 1
    // The centre mark and the ticks of a frame on the caption's edges reach
    // past the buffer's left and top: they are clipped, not moved.
    doc.m_bShowCenterMark = doc.m_bShowSafetyFrame = 1;
    doc.m_dSafeX1 = doc.m_dSafeY1 = doc.m_dSafeX2 = doc.m_dSafeY2 = 0;
    doc.MakeOverlayImage();
    const CKWFrameBuffer& o = doc.m_fbOverlay;
    // Row 243 meets the left tick, the centre mark and the right tick. The left tick would run
    // from -20 to 20 and keeps only 0 to 20, the mark is 360 plus and minus 20, and the right tick
    // is cut at 720. The frame's bars lie wholly outside the buffer, which is why (5, 5) stays
    // empty.
    EXPECT_EQ(GuideRuns(o, 243, true), (std::vector<int>{0, 20, 340, 380, 700, 720}));
    EXPECT_EQ(GuideRuns(o, 360, false), (std::vector<int>{0, 20, 223, 263, 466, 486}));
    EXPECT_EQ(Px(o, 5, 5), 0u);

    // Safety lines at 0.25 from each edge, t thick towards the edge.
    doc.m_bShowCenterMark = doc.m_bShowSafetyFrame = 0;
    doc.m_bShowSafetyVLine = doc.m_bShowSafetyHLine = 1;
    doc.m_dSafeV = doc.m_dSafeH = 0.25;
    doc.MakeOverlayImage();
    // 720 * 0.25 is 180, so the left line takes columns 178 and 179 and the right one 540 and 541.
    // Row 100 lies above the upper horizontal line and column 100 left of the first vertical one,
    // so neither scan runs along a guide.
    EXPECT_EQ(GuideRuns(o, 100, true), (std::vector<int>{178, 180, 540, 542}));
    EXPECT_EQ(GuideRuns(o, 100, false), (std::vector<int>{120, 122, 365, 367}));   // 121.5 and 364.5 round up

    // A foreground picture keeps its size and is centred; a comparison
    // picture is stretched over the caption under nothing else.
    doc.m_bShowSafetyVLine = doc.m_bShowSafetyHLine = 0;
    CKWFrameBuffer fg;
    MakeSolid(fg, 11, 7, 0xFFFF0000);
    doc.m_strForegroundPicture = WritePicture("fg.tga", fg);
    doc.m_bShowForegroundPicture = 1;
    doc.MakeOverlayImage();
    // Odd sizes round the half down: 11 / 2 is 5 and 7 / 2 is 3, so the picture covers columns 355
    // to 365 and rows 240 to 246. The checks take its two opposite corners and the pixels just
    // beyond them.
    const int fx = 360 - 5, fy = 243 - 3;
    EXPECT_EQ(Px(o, fx, fy), 0xFFFF0000u);
    EXPECT_EQ(Px(o, fx + 10, fy + 6), 0xFFFF0000u);
    EXPECT_EQ(Px(o, fx - 1, fy), 0u);
    EXPECT_EQ(Px(o, fx + 11, fy + 6), 0u);
    EXPECT_EQ(Px(o, fx, fy + 7), 0u);
    doc.m_bShowForegroundPicture = 0;
    CKWFrameBuffer cmp;
    MakeSolid(cmp, 4, 3, 0xFF0000FF);
    // The comparison picture has no switch of its own here: setting the path shows it. The path is
    // emptied afterwards so that the picture does not cover the work-area checks.
    doc.m_strComparePicture = WritePicture("cmp.tga", cmp);
    doc.MakeOverlayImage();
    EXPECT_EQ(Px(o, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Px(o, 719, 485), 0xFF0000FFu);
    doc.m_strComparePicture.Empty();

    // With the work area the overlay is 2W x 2H; its frame only with the
    // work-area guide on.
    doc.m_bWorkAreaMode = 1;
    for (int bShow : {0, 1}) {
        SCOPED_TRACE(bShow);
        doc.m_bShowWorkArea = bShow;
        doc.MakeOverlayImage();
        ASSERT_EQ(o.GetWidth(), 1440u);
        ASSERT_EQ(o.GetHeight(), 972u);
        if (bShow) {
            // The frame is two pixels thick and lies outside the caption, whose edges in the
            // doubled overlay are columns 360 and 1080 and rows 243 and 729.
            EXPECT_EQ(GuideRuns(o, 500, true), (std::vector<int>{358, 360, 1080, 1082}));
            EXPECT_EQ(GuideRuns(o, 500, false), (std::vector<int>{241, 243, 729, 731}));
        } else {
            EXPECT_TRUE(GuideRuns(o, 500, true).empty());
        }
    }
}

TEST_F(CptDrawDocDisplayTest, ZoomGridAndWorkAreaValues)
{
    CCptDrawDoc doc;
    Open(doc, 0);
    const struct {
        double z, expected;
    } zooms[] = {{0.05, 0.1}, {5, 4.0}, {0.5, 0.5}, {-1, 0.1}};
    for (const auto& c : zooms) {
        doc.m_bBackgroundDirty = doc.m_bOverlayDirty = 0;
        doc.SetZoom(c.z);
        EXPECT_DOUBLE_EQ(doc.m_dZoom, c.expected) << c.z;
        EXPECT_DOUBLE_EQ(doc.GetCommand()->GetScale(), c.expected) << c.z;
        EXPECT_TRUE(doc.m_bBackgroundDirty && doc.m_bOverlayDirty) << c.z;
    }
    // Repeated halving must settle on the lower limit: 0.1 / 2 is 0.05, which is raised to 0.1
    // again.
    for (int i = 0; i < 50; ++i) doc.SetZoom(doc.m_dZoom / 2);
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 0.1);

    // A grid set on an SD caption is the next SD caption's grid, not an
    // HD caption's; an unchanged value changes nothing.
    CEditorDisplaySettings& ds = EditorAppState().display;
    // Index 0 holds the SD grid and index 1 the HD grid. Giving HD its own values first shows
    // whether a change on the SD caption spills over.
    ds.nGridX[1] = 40, ds.nGridY[1] = 45;
    doc.SetGridSizeX(33);
    doc.SetGridSizeY(22);
    EXPECT_EQ(ds.nGridX[0], 33);
    EXPECT_EQ(ds.nGridY[0], 22);
    doc.m_bBackgroundDirty = 0;
    doc.SetGridSizeX(33);
    // Only a real change may mark the background for rebuilding, so the flag cleared above has to
    // stay clear.
    EXPECT_EQ(doc.m_bBackgroundDirty, 0);
    const struct {
        int nType, nGridX, nGridY;
    } next[] = {{1, 33, 22}, {2, 40, 45}, {3, 40, 45}};
    for (const auto& c : next) {
        CCptDrawDoc other;
        Open(other, c.nType);
        // This is the step that copies the shared grid into a document; the new value reaches the
        // other captions through the settings.
        other.ApplyBaseZoom();
        EXPECT_EQ(other.m_nGridX, c.nGridX) << c.nType;
        EXPECT_EQ(other.m_nGridY, c.nGridY) << c.nType;
    }

    // The work-area mode: stored with its default; every layer recomposed,
    // both pictures dirty and the views told; an unchanged mode is ignored.
    EnsureKitApplication();
    CHintView view;
    doc.AddView(&view);
    // The second 1 repeats the current mode and must cause neither a hint nor a dirty picture. The
    // expectation is taken from the mode before the call, since afterwards old and new are equal.
    for (int bOn : {1, 1, 0}) {
        view.m_hints.clear();
        doc.m_bBackgroundDirty = doc.m_bOverlayDirty = 0;
        const bool bChange = bOn != doc.m_bWorkAreaMode;
        doc.SetWorkAreaMode(bOn);
        EXPECT_EQ(doc.m_bWorkAreaMode, bOn);
        EXPECT_EQ(ds.nWorkArea, bOn);
        EXPECT_EQ(view.m_hints, bChange ? std::vector<LPARAM>{32780} : std::vector<LPARAM>{});
        EXPECT_EQ(doc.m_bBackgroundDirty && doc.m_bOverlayDirty, bChange);
    }
    // The view is declared after the document and so is destroyed first; left registered, it would
    // leave the document with a dangling pointer.
    doc.RemoveView(&view);
}

TEST_F(CptDrawDocDisplayTest, BaseZoomGridAndAlignByVideoType)
{
    CEditorDisplaySettings& ds = EditorAppState().display;
    // The values all differ, so a wrong index shows up as a wrong number.
    const double zoom[6] = {0.9, 0.8, 0.7, 0.6, 0.3, 0.2};
    for (int v = 0; v < 6; ++v) ds.s_dBaseZoom[v] = zoom[v];
    for (int f = 0; f < 4; ++f) ds.nGridX[f] = 10 + f, ds.nGridY[f] = 20 + f;
    ds.nAlign[0][0] = 1, ds.nAlign[0][1] = 2, ds.nAlign[1][0] = 3, ds.nAlign[1][1] = 4;
    // Types 0 and 1 share grid 0, types 2 and 3 share grid 1, and types 4 and 5 have their own.
    // Alignment has only two pairs, the first for type 0 and the second for the rest: type 4
    // expects 1 + 2 * 1 = 3 across and 4 down.
    const struct {
        int nType, nGridIndex, nAlignPair;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 1}, {5, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        CCptDrawDoc doc;
        Open(doc, c.nType);
        doc.m_bBackgroundDirty = doc.m_bOverlayDirty = 0;
        doc.ApplyBaseZoom();
        EXPECT_DOUBLE_EQ(doc.m_dZoom, zoom[c.nType]);
        EXPECT_DOUBLE_EQ(doc.GetCommand()->GetScale(), zoom[c.nType]);
        EXPECT_EQ(doc.m_nGridX, 10 + c.nGridIndex);
        EXPECT_EQ(doc.m_nGridY, 20 + c.nGridIndex);
        EXPECT_EQ(doc.m_nAlignLayerX, 1 + 2 * c.nAlignPair);
        EXPECT_EQ(doc.m_nAlignLayerY, 2 + 2 * c.nAlignPair);
        EXPECT_TRUE(doc.m_bBackgroundDirty && doc.m_bOverlayDirty);
    }
}

TEST_F(CptDrawDocDisplayTest, DisplayPictureOverTheBackgroundScrollsAndScales)
{
    CCptDrawDoc doc;
    Open(doc, 0);   // 720 x 486, an empty caption
    CKWFrameBuffer ramp;
    MakeRamp(ramp, 720, 486);
    doc.m_nBackground = 6;
    doc.m_strBackgroundPicture = WritePicture("bg.tga", ramp);
    // A visible height of 386 in a caption of 486 rows allows a scroll of at most 100. Asking for
    // 200 therefore shows the same rows as asking for 100, and the last visible row is 100 + 385 =
    // 485.
    const struct {
        const char* what;
        int y0, h;
        int nRow;   // the background row shown at the top
    } cases[] = {
        {"top", 0, 486, 0},
        {"scrolled down", 100, 386, 100},
        {"scrolled past the end clamps", 200, 386, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWFrameBuffer* p = doc.GetDisplayImage(0, c.y0, 720, c.h, 720, c.h);
        // The picture is the document's own buffer and the next call writes to it again, so a
        // caller must copy what it wants to keep.
        ASSERT_EQ(p, &doc.m_fbDisplay);
        ASSERT_EQ(p->GetWidth(), 720u);
        ASSERT_EQ(p->GetHeight(), DWORD(c.h));
        EXPECT_EQ(Px(*p, 5, 0), Px(ramp, 5, c.nRow));
        EXPECT_EQ(Px(*p, 300, c.h - 1), Px(ramp, 300, c.nRow + c.h - 1));
    }
    EXPECT_EQ(doc.m_bBackgroundDirty, 0);
    // Reduced when the view is smaller in both directions; a larger view
    // gets the part at caption size.
    CKWFrameBuffer* p = doc.GetDisplayImage(0, 0, 720, 486, 360, 243);
    EXPECT_EQ(p->GetWidth(), 360u);
    EXPECT_EQ(p->GetHeight(), 243u);
    p = doc.GetDisplayImage(0, 0, 360, 243, 720, 486);
    EXPECT_EQ(p->GetWidth(), 360u);
    EXPECT_EQ(p->GetHeight(), 243u);
    p = doc.GetDisplayImage(0, 0, 720, 486, 360, 486);
    EXPECT_EQ(p->GetWidth(), 720u);

    // With the work area the picture has the grey margin around the caption.
    doc.SetWorkAreaMode(1);
    p = doc.GetDisplayImage(0, 0, 1440, 972, 1440, 972);
    ASSERT_EQ(p->GetWidth(), 1440u);
    EXPECT_EQ(Px(*p, 2, 2), 0xFF505050u);
    EXPECT_EQ(Px(*p, 360 + 5, 243), Px(ramp, 5, 0));
}

// Each typed letter composes and zooms again only its own part of the
// reduced canvas picture: a pixel far from the text keeps what a test wrote
// there, and the picture is otherwise byte for byte the one made whole, over
// a background picture and under the guides.
TEST_F(CptDrawDocDisplayTest, ATypedLetterRedoesOnlyItsPartOfTheZoomedPicture)
{
    CCptDrawDoc doc;
    Open(doc, 0);
    CKWFrameBuffer ramp;
    MakeRamp(ramp, 720, 486);
    doc.m_nBackground = 6;
    doc.m_strBackgroundPicture = WritePicture("bg.tga", ramp);
    // Open switched the caption's own objects off, and without them a typed letter could not
    // change the picture.
    doc.m_bShowForeground = doc.m_bShowCenterMark = doc.m_bShowSafetyFrame = 1;
    CCptDrawCommand& cmd = *doc.GetCommand();
    ASSERT_EQ(cmd.AddNewText({100, 100}, {400, 200}, 0), 1);
    ASSERT_EQ(cmd.SetActiveTextText(u"台風"), 1);
    CLayer* pLayer = nullptr;
    auto* pText = dynamic_cast<CCptDrawText*>(cmd.GetLayerCtrl()->GetActiveObject(0, &pLayer));
    ASSERT_NE(pText, nullptr);
    pText->SetEdit(1);
    // The caret goes behind the two existing characters, so letters are appended and the two
    // backspaces at the end remove what was just typed.
    pText->SetSel(2, 2);
    // 540 x 364 is three quarters of the caption, 364.5 rounded down. A reduced picture matters
    // here because a redone part has to be resampled exactly as it would be within the whole.
    const int w = 720, h = 486, cw = 540, ch = 364;
    // A copy is needed because the next call reuses the display buffer. Four bytes per pixel make
    // 540 * 364 * 4 = 786240 bytes.
    const auto bytes = [](const CKWFrameBuffer* p) {
        return std::string(reinterpret_cast<const char*>(p->GetBufferDWord()), size_t(p->GetWidth()) * p->GetHeight() * 4);
    };
    std::string before = bytes(doc.GetDisplayImage(0, 0, w, h, cw, ch));
    // The code 8 is backspace, so shrinking text is covered as well: the part to redo must then
    // include the place the removed letter occupied.
    for (const UINT nChar : {UINT(u'第'), UINT(u'十'), UINT(u'号'), 8u, 8u}) {
        SCOPED_TRACE(nChar);
        CKWFrameBuffer* p = doc.GetDisplayImage(0, 0, w, h, cw, ch);
        // The marked pixel is at (537, 361), near the bottom right corner, while the text is near
        // the top left. A full rebuild would overwrite the mark.
        DWORD* pFar = p->GetBufferDWord() + size_t(cw - 3) + size_t(ch - 3) * cw;
        const DWORD dwFar = *pFar;
        *pFar = 0x12345678;
        ASSERT_EQ(cmd.GetLayerCtrl()->OnChar(nChar, 1), 1);
        p = doc.GetDisplayImage(0, 0, w, h, cw, ch);
        ASSERT_EQ(p, &doc.m_fbDisplay);
        // The address is worked out again from the returned picture instead of relying on the old
        // pointer, since the call may have changed the buffer.
        pFar = p->GetBufferDWord() + size_t(cw - 3) + size_t(ch - 3) * cw;
        EXPECT_EQ(*pFar, 0x12345678u) << "a pixel far from the text was made again";
        *pFar = dwFar;
        const std::string part = bytes(p);
        // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of that size.
        EXPECT_TRUE(part != before) << "the letter did not reach the picture";
        // A dirty overlay forces the picture to be made whole, which gives the reference for the
        // partly redone one. The saved pixel has been put back before this, or the mark itself
        // would count as a difference.
        doc.m_bOverlayDirty = 1;
        EXPECT_TRUE(part == bytes(doc.GetDisplayImage(0, 0, w, h, cw, ch)));
        before = part;
    }
}

TEST_F(CptDrawDocDisplayTest, FilteredPictureHasNoBackgroundAndKeepsTheGuides)
{
    CCptDrawDoc doc;
    Open(doc, 0);
    CCptDrawCommand& cmd = *doc.GetCommand();
    // Edges at odd and even columns, so a 4:2:2 pair cut by the scroll
    // position would show.
    ASSERT_EQ(cmd.AddNewRect({101, 40}, {250, 120}, 0), 1);
    ASSERT_EQ(cmd.AddNewRect({300, 200}, {403, 260}, 0), 1);
    doc.m_nBackground = 2;   // white, which no filtered picture shows
    doc.m_bShowForeground = 1;
    doc.m_bShowCenterMark = 1;
    // Filter 1 shows the key, 2 the luminance and 3 the 4:2:2 conversion; 0 is the normal picture.
    for (int nFilter : {1, 2, 3}) {
        // Column 101 is the critical start. In the whole composite it pairs with column 100, but a
        // picture cut out before filtering would pair it with 102 and get other colours.
        for (int x0 : {0, 101, 102}) {
            SCOPED_TRACE(::testing::Message() << "filter " << nFilter << " x0 " << x0);
            doc.m_nDisplayFilter = nFilter;
            // Leaving 7 columns off the right keeps the part narrower than the rest of the
            // caption: for x0 101 the width is 720 - 101 - 7 = 612.
            const int w = 720 - x0 - 7, h = 400;
            CKWFrameBuffer* p = doc.GetDisplayImage(x0, 20, w, h, w, h);
            ASSERT_EQ(p->GetWidth(), DWORD(w));
            // The whole composite filtered, then the visible part.
            int ox = 0, oy = 0;
            // GetViewImage reports through ox and oy where the visible part begins in the returned
            // composite. The reference is filtered whole and read from there.
            CKWFrameBuffer* C = cmd.GetViewImage(x0, 20, ox, oy, 0);
            CKWFrameBuffer F;
            if (nFilter == 1) C->GetKeyFreameBuffer(&F);
            else if (nFilter == 2) CKWFillter::ConvertBT709_Luminance(C, &F);
            else CKWFillter::ConvertBT709_422(C, &F);
            int nDiff = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    DWORD e = Px(F, ox + x, oy + y);
                    // The guides are keyed over the already filtered pixel, so they keep their own
                    // colour. Zero marks an overlay pixel without a guide.
                    if (Px(doc.m_fbOverlay, ox + x, oy + y) != 0)
                        e = CKWFrameBuffer::CopyKeyPixcel(Px(doc.m_fbOverlay, ox + x, oy + y), e);
                    // Differences are counted so that a broken filter gives one failure instead of
                    // one per pixel, up to 713 * 400.
                    nDiff += Px(*p, x, y) != e;
                }
            EXPECT_EQ(nDiff, 0);
            EXPECT_NE(Px(*p, 0, 0), 0xFFFFFFFFu);
            EXPECT_NE(Px(*p, 360 - ox, 243 - oy), Px(F, 360, 243));   // the centre mark is drawn
        }
    }
    doc.m_nDisplayFilter = 0;
    CKWFrameBuffer* p = doc.GetDisplayImage(0, 0, 720, 486, 720, 486);
    // Back at filter 0 the white background returns, so choosing a filter must not have changed
    // the background setting.
    EXPECT_EQ(Px(*p, 0, 0), 0xFFFFFFFFu);
}

TEST_F(CptDrawDocDisplayTest, PrintPictureOfARollAndOfOnePage)
{
    CCptDrawDoc doc;
    Open(doc, 0);
    CCptDrawCommand& cmd = *doc.GetCommand();
    CLayer* pLayer = cmd.GetLayerCtrl()->GetLayer(0);
    ASSERT_NE(pLayer, nullptr);
    // A roll three captions wide makes the print 2160 columns wide. The rectangle begins beyond
    // column 720, in the second caption width.
    pLayer->SetRollType(1);
    pLayer->SetWidth(3 * 720);
    ASSERT_EQ(cmd.AddNewRect({820, 100}, {920, 200}, 0), 1);
    CKWFrameBuffer ramp;
    MakeRamp(ramp, 720, 486);
    doc.m_nBackground = 6;
    doc.m_strBackgroundPicture = WritePicture("bg.tga", ramp);
    doc.m_bWorkAreaMode = 1;   // the print has no margin whatever the canvas shows

    CKWFrameBuffer out;
    // Page 0 prints the whole roll, with the background repeated for each caption width.
    ASSERT_EQ(doc.RenderPrintImage(&out, 0), 1);
    ASSERT_EQ(out.GetWidth(), 3u * 720);
    ASSERT_EQ(out.GetHeight(), 486u);
    for (int nTile = 0; nTile < 3; ++nTile) {
        EXPECT_EQ(Px(out, 720 * nTile + 5, 7), Px(ramp, 5, 7)) << nTile;
        EXPECT_EQ(Px(out, 720 * nTile + 700, 480), Px(ramp, 700, 480)) << nTile;
    }
    const DWORD dwRect = Px(out, 870, 150);
    // Column 870 is column 870 - 720 = 150 of the second tile. A pixel that differs from the ramp
    // there shows that the rectangle was drawn over the background.
    EXPECT_NE(dwRect, Px(ramp, 150, 150));

    // Page 2 is the roll's second caption width, one caption large.
    CKWFrameBuffer page;
    ASSERT_EQ(doc.RenderPrintImage(&page, 2), 1);
    ASSERT_EQ(page.GetWidth(), 720u);
    ASSERT_EQ(page.GetHeight(), 486u);
    // Page 2 starts at roll column 720, so roll column 870 appears at 150. The background starts
    // afresh on the page.
    EXPECT_EQ(Px(page, 150, 150), dwRect);
    EXPECT_EQ(Px(page, 5, 7), Px(ramp, 5, 7));
    // Without a target the call reports 0 rather than failing.
    EXPECT_EQ(doc.RenderPrintImage(nullptr, 0), 0);
}

TEST(FrameBufferImage, ShowsTheBufferWithoutCopying)
{
    CKWFrameBuffer fb;
    MakeSolid(fb, 3, 2, 0x80112233);
    const QImage image = FrameBufferImage(fb);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    // Equal addresses prove that the pixels are shared, so the buffer has to outlive the image.
    // constBits is used because it never makes the image detach into a copy.
    EXPECT_EQ(image.constBits(), fb.GetBufferByte());
    // The pixel comes back unchanged at half alpha, as it should for a format that is not
    // premultiplied.
    EXPECT_EQ(image.pixel(2, 1), 0x80112233u);
    EXPECT_TRUE(FrameBufferImage(CKWFrameBuffer()).isNull());
}

// Answers the next fitting question: keeps what it asked, chooses the row
// (or -1 for Cancel).
class CQuestionAnswerer {
public:
    explicit CQuestionAnswerer(int nRow) : m_nRow(nRow)
    {
        // An interval of 0 fires whenever the event loop is idle. The question blocks the test in
        // its own modal loop, and that loop delivers the timeout, so the answerer must exist
        // before the question is asked.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* pDlg = FindModalBox<CRadioInput>();
            // The timer also fires before the box is up and after it has been answered. Waiting
            // until it runs and is visible keeps the answer from being lost and counts one
            // question once.
            if (pDlg == nullptr || !pDlg->IsModalRunning() || !pDlg->isVisible()) return;
            m_nAsked++;
            m_strTitle = pDlg->m_strCaption;
            m_strText = pDlg->m_strComment;
            m_answers.clear();
            for (int i = 0; i < 4; ++i)
                if (!pDlg->m_strItem[i].IsEmpty()) m_answers.push_back({pDlg->m_nValue[i], pDlg->m_strItem[i]});
            if (m_nRow < 0) {
                pDlg->OnCommand(IDCANCEL);
                return;
            }
            // m_nRow is the row and not the answer's value. The other radio buttons are cleared by
            // hand so that exactly one is checked when OK reads them.
            pDlg->m_radio[m_nRow].SetCheck(BST_CHECKED);
            for (int i = 0; i < 4; ++i)
                if (i != m_nRow) pDlg->m_radio[i].SetCheck(BST_UNCHECKED);
            pDlg->OnCommand(IDOK);
        });
        m_timer.start();
    }
    int m_nRow;
    int m_nAsked = 0;
    CString m_strTitle, m_strText;
    std::vector<std::pair<int, CString>> m_answers;

private:
    // The timer is a member, so its connection ends with this object and the callback cannot run
    // on a destroyed one.
    QTimer m_timer;
};

TEST_F(CptDrawDocDisplayTest, FormatQuestionAnswersByCurrentAndTarget)
{
    EnsureKitApplication();
    using A = std::vector<std::pair<int, CString>>;
    // The number is what the question returns and the text is what the user reads. The numbers are
    // not in row order: row 1 of the first list returns 3.
    const A fromSD43{{2, u" サイドパネル"}, {3, u" 上下カット"}, {0, u" そのまま"}};
    const A toSD43{{2, u" サイドカット"}, {3, u" レターボックス"}, {0, u" そのまま"}};
    const A fit{{4, u" フィット"}, {0, u" そのまま"}};
    const struct {
        int nCurrent, nTarget;
        const char16_t* pszText;
        const A* pAnswers;
    } cases[] = {
        {0, 0, u"SD 4:3 から SD 4:3 に変換します。", &fromSD43},
        {0, 5, u"SD 4:3 から 8K に変換します。", &fromSD43},
        {2, 0, u"HD 1080 から SD 4:3 に変換します。", &toSD43},
        {2, 4, u"HD 1080 から 4K に変換します。", &fit},
        {3, 1, u"HD 720 から SD 16:9 に変換します。", &fit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nCurrent << " to " << c.nTarget);
        CCptDrawDoc doc;
        Open(doc, c.nCurrent);
        CQuestionAnswerer answer(1);
        EXPECT_EQ(doc.AskFormatConversion(c.nTarget), (*c.pAnswers)[1].first);
        EXPECT_EQ(answer.m_strTitle, CString(u"フォーマット変換"));
        EXPECT_EQ(answer.m_strText, CString(c.pszText));
        EXPECT_EQ(answer.m_answers, *c.pAnswers);
    }
    CCptDrawDoc doc;
    Open(doc, 2);
    CQuestionAnswerer cancel(-1);
    // Cancel returns -1, because 0 is already the answer that leaves the contents unchanged.
    EXPECT_EQ(doc.AskFormatConversion(0), -1);
}

TEST_F(CptDrawDocDisplayTest, FormatCommandsConvertOrLeaveTheCaption)
{
    EnsureKitApplication();
    CEditorDisplaySettings& ds = EditorAppState().display;
    // Type 4 takes base zoom 4 but grid 2, so these are the values the conversion at the end has
    // to load.
    ds.s_dBaseZoom[4] = 0.3;
    ds.nGridX[2] = 77, ds.nGridY[2] = 66;
    CCptDrawDoc doc;
    Open(doc, 2);
    // The undo entry and the cleared flag give a known state to compare with after the cancelled
    // command.
    doc.AddUndo(19970);
    doc.SetModifiedFlag(FALSE);
    const size_t nUndo = doc.m_undoLabels.size();
    const CString strLabel = doc.m_strSnapshotLabel;
    // Sends the update request a menu would send and returns whether the command is enabled and
    // whether it is marked.
    auto check = [&](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(doc.OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui));
        return std::pair<BOOL, int>(ui.m_bEnabled, ui.m_nCheck);
    };
    // Without settings only HD 720 is off; the mark is on the current type.
    const struct {
        UINT nID;
        int nType;
    } commands[] = {{32788, 0}, {32789, 1}, {32790, 3}, {32791, 2}, {32801, 4}, {32802, 5}};
    for (const auto& c : commands)
        EXPECT_EQ(check(c.nID), (std::pair<BOOL, int>(c.nID != 32790, c.nType == 2 ? 1 : 0))) << c.nID;

    {
        CQuestionAnswerer cancel(-1);
        EXPECT_TRUE(doc.OnCmdMsg(32801, CN_COMMAND, nullptr));
        EXPECT_EQ(cancel.m_nAsked, 1);
    }
    EXPECT_EQ(doc.GetCommand()->GetVideoType(), 2);
    // A cancelled question must leave no trace: type, modified flag, undo list and snapshot label
    // are all as before.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.m_undoLabels.size(), nUndo);
    EXPECT_EQ(doc.m_strSnapshotLabel, strLabel);

    {
        // Row 0 is the fit answer, as going from type 2 to type 4 involves no SD 4:3.
        CQuestionAnswerer fitIt(0);
        EXPECT_TRUE(doc.OnCmdMsg(32801, CN_COMMAND, nullptr));
        EXPECT_EQ(fitIt.m_nAsked, 1);
    }
    EXPECT_EQ(doc.GetCommand()->GetVideoType(), 4);
    EXPECT_EQ(doc.GetCommand()->GetBaseWidth(), 3840u);
    EXPECT_TRUE(doc.IsModified());
    // A conversion is a single undo step, and it carries its own label.
    EXPECT_EQ(doc.m_undoLabels.size(), nUndo + 1);
    EXPECT_EQ(doc.m_strSnapshotLabel, CString(u"フォーマット変更"));
    // The new type's base zoom and grid are loaded together with the conversion, replacing the
    // zoom of 1 that Open had set.
    EXPECT_DOUBLE_EQ(doc.m_dZoom, 0.3);
    EXPECT_EQ(doc.m_nGridX, 77);
    EXPECT_EQ(doc.m_nGridY, 66);
    EXPECT_EQ(check(32801).second, 1);
    EXPECT_EQ(check(32791).second, 0);
}


} // namespace
