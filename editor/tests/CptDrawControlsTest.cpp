/*
 * Renders the skinned scroll bar, spin button, static, tab and slider controls to images and
 * compares their pixels, geometry and states with exact expected values. The fixture prepares the
 * application, 96 dpi layout units and two solid picture resources; the tests then build a
 * control, set it up, render it and sample the result. Layout units are a shared setting and not a
 * property of one control, so the test that changes them puts 96 back. The scroll bar tests derive
 * their positions from the system arrow metrics, so they hold for other arrow sizes too.
 */
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawSliderCtl.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QEvent>

namespace {

constexpr COLORREF s_crThumb = RGB(85, 85, 85);
constexpr COLORREF s_crControlRed = RGB(255, 0, 0);
constexpr COLORREF s_crControlGreen = RGB(0, 255, 0);

class CptDrawControlsTest : public ::testing::Test {
protected:
    // The application has to exist before a test constructs a widget, because Qt aborts on a
    // QWidget made without one. Setting the units here also keeps a test from inheriting the dpi
    // of an earlier one that stopped halfway.
    void SetUp() override
    {
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
        AddPngResource(21270, 16, 16, [](int, int) { return qRgba(255, 0, 0, 255); });
        AddPngResource(21271, 16, 16, [](int, int) { return qRgba(0, 255, 0, 255); });
    }
};

// SIF_ALL hands over range, page and position in a single call, so the bar is never left with a
// new range and an old page or position.
void SetInfo(CScrollBar& bar, int nMin, int nMax, UINT nPage, int nPos)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, nMin, nMax, nPage, nPos, 0};
    bar.SetScrollInfo(&si);
}

// The first and last columns at which a colour appears inside rc, or -1.
std::pair<int, int> Columns(const QImage& image, const QRect& rc, COLORREF cr)
{
    int nFirst = -1, nLast = -1;
    // Going column by column makes the first hit the leftmost column, while later hits only move
    // nLast. Both ends are inclusive: a colour in columns 12 to 20 gives {12, 20}, which is 9
    // columns wide.
    for (int x = rc.left(); x <= rc.right(); ++x)
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            if (PixelAt(image, x, y) == cr) {
                if (nFirst < 0)
                    nFirst = x;
                nLast = x;
            }
    return {nFirst, nLast};
}

} // namespace

TEST_F(CptDrawControlsTest, ScrollBarShowsArrowsAndThumbOnlyWhenEnabledWithARange)
{
    const int ah = GetSystemMetrics(SM_CYVSCROLL);
    // The parts are the arrows and the thumb. They need both an enabled bar and a range above
    // zero, so either condition missing must leave a bare track.
    const struct { const char* what; int nMax; bool enabled, parts; } cases[] = {
        {"range 0", 0, true, false},
        {"disabled", 100, false, false},
        {"enabled with a range", 100, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawScrollBar bar(nullptr, SBS_VERT);
        bar.resize(17, 200);
        SetInfo(bar, 0, c.nMax, 10, 0);
        bar.EnableWindow(c.enabled);
        const QImage image = RenderWidget(bar);
        EXPECT_EQ(PixelAt(image, 0, 0), RGB(40, 40, 40));
        EXPECT_EQ(PixelAt(image, 8, ah), RGB(40, 40, 40));
        EXPECT_EQ(PixelAt(image, 8, 200 - ah), RGB(40, 40, 40));
        // The track gradient darkens towards the left.
        EXPECT_LT(PixelAt(image, 1, 100), PixelAt(image, 15, 100));
        EXPECT_GE(GetRValue(PixelAt(image, 1, 100)), 50);
        EXPECT_LE(GetRValue(PixelAt(image, 15, 100)), 65);
        EXPECT_EQ(CountColour(image, image.rect(), s_crThumb) > 0, c.parts);
        EXPECT_EQ(CountColour(image, QRect(0, 0, 17, ah), RGB(128, 128, 128)) > 0, c.parts);
    }
}

TEST_F(CptDrawControlsTest, ScrollBarThumbPlacement)
{
    const int ah = GetSystemMetrics(SM_CYVSCROLL);
    // The thumb's travel starts two pixels after the first arrow and ends two pixels before the
    // second. With an arrow height of 17, s is 19, e is 183 and L is 162, so a full thumb covers
    // rows 19 to 180.
    const int s = ah + 2, e = 200 - ah, L = e - s - 2;
    // The length is the page's share of L but at least 17. With arrows of 17, a page of 10 in 100
    // gives 10 * 162 / 100 = 16, raised to 17. At the end position the top is 19 + 90 * 145 / 90 =
    // 164, so the thumb stops at row 180, the last row of the travel.
    const struct { const char* what; int nMax; UINT nPage; int nPos; int top, length; } cases[] = {
        {"page beyond range", 100, 150, 50, s, L},
        {"page equal to range", 100, 100, 100, s, L},
        {"start", 100, 10, 0, s, std::max(17, 10 * L / 100)},
        {"end", 100, 10, 90, s + 90 * (e - std::max(17, 10 * L / 100) - s - 2) / 90, std::max(17, 10 * L / 100)},
        {"small page keeps the least thumb", 1000, 1, 0, s, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawScrollBar bar(nullptr, SBS_VERT);
        bar.resize(17, 200);
        SetInfo(bar, 0, c.nMax, c.nPage, c.nPos);
        const QImage image = RenderWidget(bar);
        // The pixels just outside and just inside both ends fix the thumb's place to the pixel.
        // The exact count below adds that it is 13 columns wide and that its colour appears
        // nowhere else in the bar.
        EXPECT_NE(PixelAt(image, 8, c.top - 1), s_crThumb);
        EXPECT_EQ(PixelAt(image, 8, c.top), s_crThumb);
        EXPECT_EQ(PixelAt(image, 8, c.top + c.length - 1), s_crThumb);
        EXPECT_NE(PixelAt(image, 8, c.top + c.length), s_crThumb);
        EXPECT_EQ(CountColour(image, image.rect(), s_crThumb), 13 * c.length);
    }
}

TEST_F(CptDrawControlsTest, HorizontalScrollBarPlacesItsThumbAcross)
{
    const int aw = GetSystemMetrics(SM_CXHSCROLL);
    CCptDrawScrollBar bar(nullptr, SBS_HORZ);
    bar.resize(200, 17);
    // A page larger than the range makes the thumb fill its travel, so its left end is known
    // without any proportion: two pixels past the arrow.
    SetInfo(bar, 0, 100, 200, 0);
    const QImage image = RenderWidget(bar);
    EXPECT_EQ(PixelAt(image, aw + 2, 2), s_crThumb);
    EXPECT_NE(PixelAt(image, aw + 1, 2), s_crThumb);
    EXPECT_EQ(PixelAt(image, aw, 8), RGB(40, 40, 40));
}

TEST_F(CptDrawControlsTest, SpinHalvesFollowPressAndCursor)
{
    CCptDrawSpinButtonCtrl spin;
    spin.resize(17, 34);
    CRect rcFirst, rcSecond;
    spin.GetHalves(rcFirst, rcSecond);
    // CRect excludes its right and bottom edges. The first half therefore ends at row 16 and the
    // second starts at row 18, which leaves row 17 as a line between them.
    EXPECT_EQ(rcFirst, CRect(1, 1, 16, 17));
    EXPECT_EQ(rcSecond, CRect(1, 18, 16, 33));
    int nFirst = -1, nSecond = -1;

    // The states read 0 for normal, 1 for hovered, 2 for pressed and 3 for disabled. Hovering
    // affects only the half under the cursor.
    SendMouse(spin, QEvent::MouseMove, 8, 25, false);
    spin.GetHalfStates(nFirst, nSecond);
    EXPECT_EQ(std::make_pair(nFirst, nSecond), std::make_pair(0, 1));

    SendMouse(spin, QEvent::MouseButtonPress, 8, 5, true);
    EXPECT_EQ(spin.m_nPressed, 1);
    spin.GetHalfStates(nFirst, nSecond);
    EXPECT_EQ(std::make_pair(nFirst, nSecond), std::make_pair(2, 0));
    EXPECT_EQ(PixelAt(RenderWidget(spin), 5, 2), RGB(0, 130, 210));

    // Dragging off the pressed half with the button held shows neither half as pressed, and the
    // half now under the cursor does not become hovered either.
    SendMouse(spin, QEvent::MouseMove, 8, 25, true);
    spin.GetHalfStates(nFirst, nSecond);
    EXPECT_EQ(std::make_pair(nFirst, nSecond), std::make_pair(0, 0));
    QImage image = RenderWidget(spin);
    EXPECT_EQ(PixelAt(image, 5, 2), RGB(150, 150, 150));
    EXPECT_EQ(PixelAt(image, 5, 19), RGB(150, 150, 150));
    // The light lines under each half take the highlight colour too.
    EXPECT_EQ(PixelAt(image, 5, rcFirst.bottom), RGB(150, 150, 150));

    // The release happens over the other half and must still end the press.
    SendMouse(spin, QEvent::MouseButtonRelease, 8, 25, false);
    EXPECT_EQ(spin.m_nPressed, 0);
    spin.EnableWindow(FALSE);
    spin.GetHalfStates(nFirst, nSecond);
    EXPECT_EQ(std::make_pair(nFirst, nSecond), std::make_pair(3, 3));

    CCptDrawSpinButtonCtrl across(nullptr, UDS_HORZ);
    across.resize(34, 17);
    across.GetHalves(rcFirst, rcSecond);
    // Side by side, the halves share the edge at column 17, with no line between them as in the
    // upright layout.
    EXPECT_EQ(rcFirst, CRect(1, 1, 17, 16));
    EXPECT_EQ(rcSecond, CRect(17, 1, 33, 16));
}

TEST_F(CptDrawControlsTest, PictureStaticPicksItsPictureAndScale)
{
    // The side is 16 * scale * dpi / 96, so scale 2 at 144 dpi gives 16 * 2 * 1.5 = 48. The
    // picture is centred in the 60 pixel control, which puts its corner at (60 - 48) / 2 = 6.
    const struct { const char* what; bool enabled; float scale; double dpi; COLORREF cr; int side; } cases[] = {
        {"enabled", true, 1.0f, 96, s_crControlRed, 16},
        {"disabled shows the second picture", false, 1.0f, 96, s_crControlGreen, 16},
        {"scale 2", true, 2.0f, 96, s_crControlRed, 32},
        {"scale 2 at 144 dpi", true, 2.0f, 144, s_crControlRed, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetLayoutUnits(c.dpi, c.dpi);
        CCptDrawStatic label;
        label.resize(60, 60);
        label.SetImages(21270, 21271);
        label.m_fScale = c.scale;
        label.m_nDrawFrame = 1;
        label.EnableWindow(c.enabled);
        const QImage image = RenderWidget(label);
        // The exact count proves that the picture is scaled without blended edges and that nothing
        // covers it.
        EXPECT_EQ(CountColour(image, image.rect(), c.cr), c.side * c.side);
        EXPECT_EQ(PixelAt(image, (60 - c.side) / 2, (60 - c.side) / 2), c.cr);
        EXPECT_EQ(PixelAt(image, 0, 30), RGB(40, 40, 40));
        EXPECT_EQ(PixelAt(image, 2, 2), RGB(85, 85, 85));
    }
    SetLayoutUnits(96, 96);

    CCptDrawStatic none;
    none.SetImages(0, 0);
    EXPECT_EQ(none.m_nPictureMode, 0);
    // One picture is enough to switch to picture mode, even when it is the second and the first
    // stays null.
    none.SetImages(0, 21271);
    EXPECT_EQ(none.m_nPictureMode, 1);
    EXPECT_TRUE(none.m_image1.IsNull());
}

TEST_F(CptDrawControlsTest, SeparatorStaticIsTwoTone)
{
    // The two lines run along the longer side and sit in the middle of the shorter one. A width of
    // 5 leaves (5 - 2) / 2 = 1 column before the dark line, so the light one is at column 2.
    const struct { int w, h; QPoint dark, light; } cases[] = {
        {2, 40, {0, 20}, {1, 20}},
        {40, 2, {20, 0}, {20, 1}},
        {5, 40, {1, 20}, {2, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CCptDrawStatic line(nullptr, SS_BLACKFRAME);
        line.resize(c.w, c.h);
        const QImage image = RenderWidget(line);
        EXPECT_EQ(PixelAt(image, c.dark.x(), c.dark.y()), RGB(40, 40, 40));
        EXPECT_EQ(PixelAt(image, c.light.x(), c.light.y()), RGB(115, 115, 115));
    }
}

TEST_F(CptDrawControlsTest, DoubleClickKeepsATextTheParentSets)
{
    const struct { const char* what; const char16_t* set; const char16_t* after; } cases[] = {
        {"parent sets a text", u"新しい名前", u"新しい名前"},
        {"parent leaves it", nullptr, u"元の名前"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawStatic label(nullptr, SS_NOTIFY);
        label.resize(80, 20);
        label.SetWindowText(u"元の名前");
        // The starting text is not empty, so a handler that never runs fails the IsEmpty check
        // below.
        CString seen(u"unset");
        // During the double-click notification the label reads as empty. Its old text comes back
        // afterwards only if the handler has not set another one.
        label.SetNotifyHandler([&](CWnd* pWnd, UINT nCode) {
            if (nCode != STN_DBLCLK)
                return;
            seen = pWnd->GetWindowText();
            if (c.set)
                pWnd->SetWindowText(c.set);
        });
        SendMouse(label, QEvent::MouseButtonDblClick, 5, 5, true);
        EXPECT_TRUE(seen.IsEmpty());
        EXPECT_EQ(std::u16string(label.GetWindowText().GetString()), std::u16string(c.after));
    }
}

TEST_F(CptDrawControlsTest, TabTextsCentreInTheTabOrRightOfTheImageRoom)
{
    // The list is declared outside the loop because the tab control is given its address and must
    // not outlive it.
    CKwImageList images;
    images.nWidth = 16;
    images.nHeight = 16;
    images.images.assign(1, QImage(16, 16, QImage::Format_ARGB32_Premultiplied));
    images.images[0].fill(QColor(0, 0, 255));
    for (bool bImages : {false, true}) {
        SCOPED_TRACE(bImages ? "with images" : "without images");
        CCptDrawTabCtrl tabs;
        tabs.resize(300, 60);
        if (bImages) {
            tabs.SetImageList(&images);
            tabs.m_nImageWidth = 16;
        }
        tabs.InsertItem(0, u"First", bImages ? 0 : -1);
        tabs.InsertItem(1, u"Second", bImages ? 0 : -1);
        tabs.SetCurSel(1);
        RECT ri;
        ASSERT_TRUE(tabs.GetItemRect(1, &ri));
        CRect I(ri);
        const QImage image = RenderWidget(tabs);
        const auto [x0, x1] = Columns(image, QRect(I.left, I.top, I.Width(), I.Height()), RGB(255, 255, 255));
        // Without this stop, a caption that was not found would put -1 into the average below.
        ASSERT_GE(x0, 0);
        // With images the caption centres in what remains after 17 columns of image room. For a
        // tab from 50 to 110 the bounds are 51 and 109, centre 80; with images they are 68 and
        // 109, centre 88.5.
        const int nLeft = (bImages ? I.left + 17 : I.left) + 1, nRight = I.right - 1;
        // x1 is inclusive, so adding 1 gives the true middle of the text. The tolerance allows for
        // glyphs with uneven side bearings.
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, (nLeft + nRight) / 2.0, 1.5);
        if (bImages) {
            EXPECT_EQ(PixelAt(image, I.left + 1, I.top + 1), RGB(0, 0, 255));
        }
        // The unselected tab's caption is grey, the strip (75,75,75).
        RECT r0;
        tabs.GetItemRect(0, &r0);
        EXPECT_GT(CountColour(image, QRect(r0.left, r0.top, r0.right - r0.left, r0.bottom - r0.top), RGB(160, 160, 160)), 0);
        EXPECT_EQ(PixelAt(image, 298, 3), RGB(75, 75, 75));
        EXPECT_EQ(PixelAt(image, I.right - 3, I.top + 2), RGB(85, 85, 85));
    }
}

TEST_F(CptDrawControlsTest, OverflowingTabsUseTheSkinnedSpin)
{
    CCptDrawTabCtrl tabs;
    tabs.resize(80, 40);
    for (int i = 0; i < 6; ++i)
        tabs.InsertItem(i, u"Tab page");
    // Six captions cannot fit in 80 pixels, so scroll arrows are needed, and they have to be the
    // control's own m_spin member.
    ASSERT_EQ(tabs.GetArrows(), &tabs.m_spin);
    EXPECT_EQ(tabs.m_spin.GetDlgCtrlID(), 1);
    // The tabs are never shown here, so isVisible would be false; isVisibleTo asks whether the
    // spin would appear together with its parent.
    EXPECT_TRUE(tabs.m_spin.isVisibleTo(&tabs));
}

TEST_F(CptDrawControlsTest, SliderSitsOnTheSharedDarkBrush)
{
    CCptDrawSliderCtl slider;
    slider.resize(100, 24);
    const QImage image = RenderWidget(slider);
    EXPECT_EQ(PixelAt(image, 0, 0), GetSharedDarkBrush());
    EXPECT_EQ(GetSharedDarkBrush(), RGB(85, 85, 85));
}
