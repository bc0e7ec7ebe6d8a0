// The dark look: the colour arithmetic, the gripper boxes, the pixels of a
// rendered tool bar and pane caption, the command list's text colour, and
// the plain case falling back to Fusion.

#include "editor/frame/CptDrawVisualManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Gdi.h"

namespace {

// The base grey 85 at 70 percent: 59.5, cut to 59.
constexpr COLORREF s_gripper = RGB(59, 59, 59);

// The look made the application's style for one test, Fusion again after.
class VisualManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        // 0 forces the dark look, so the tests do not depend on how the machine is set up. It has
        // to come before the manager is installed.
        CCptDrawVisualManager::SetPlainOverride(0);
        CCptDrawVisualManager::SetDefaultManager();
        // The cast holds because the call above has just made the manager the application's style.
        m_pManager = static_cast<CCptDrawVisualManager*>(QApplication::style());
    }
    void TearDown() override
    {
        // The override, the style and the palette are all process-wide, so each is put back or the
        // next test would inherit the dark look.
        CCptDrawVisualManager::SetPlainOverride(-1);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // A bar with two buttons docked at the top of a main window, as the
    // frame docks its bars, rendered.
    static QImage RenderBar()
    {
        // The window owns the bar and takes it along at the end of the function; the image is
        // returned by value and outlives both.
        QMainWindow main;
        auto* pBar = new CMFCToolBar(&main);
        pBar->InsertButton(new CMFCToolBarButton(57600, -1, u"A"));
        pBar->InsertButton(new CMFCToolBarButton(57601, -1, u"B"));
        main.addToolBar(Qt::TopToolBarArea, pBar);
        main.setCentralWidget(new QWidget(&main));
        main.resize(200, 100);
        main.show();
        // The layout gives the bar its size only once the window is shown and its events have run,
        // so rendering waits for that.
        QApplication::processEvents();
        return RenderWidget(*pBar);
    }
    CCptDrawVisualManager* m_pManager = nullptr;
};

}  // namespace

TEST(PixelAlpha, ScalesEachChannelAndStopsAtWhite)
{
    // Results are cut, not rounded: 85 at 130 percent is 110.5 and gives 110. In the last case 200
    // becomes 300 and stops at 255, while the other channels are scaled on their own to 150 and 0.
    const struct { COLORREF in; int percent; COLORREF out; } cases[] = {
        {RGB(85, 85, 85), 70, RGB(59, 59, 59)},   {RGB(85, 85, 85), 130, RGB(110, 110, 110)},
        {RGB(85, 85, 85), 50, RGB(42, 42, 42)},   {RGB(85, 85, 85), 110, RGB(93, 93, 93)},
        {RGB(200, 100, 0), 150, RGB(255, 150, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(PixelAlpha(c.in, c.percent), c.out);
    }
}

TEST_F(VisualManager, TheBarColoursFollowTheBaseThemeColour)
{
    // The four shades are the face colour 85 at 70, 130, 50 and 110 percent, the same figures as
    // in the arithmetic test above.
    const auto& g = m_pManager->GetGlobalColors();
    EXPECT_EQ(g.clrBarFace, RGB(85, 85, 85));
    EXPECT_EQ(g.clrBarShadow, RGB(59, 59, 59));
    EXPECT_EQ(g.clrBarHilite, RGB(110, 110, 110));
    EXPECT_EQ(g.clrBarDkShadow, RGB(42, 42, 42));
    EXPECT_EQ(g.clrBarLight, RGB(93, 93, 93));
    // The active caption colour and the palette's highlight differ in red, 55 against 50, so one
    // cannot stand in for the other.
    EXPECT_EQ(g.clrActiveCaption, RGB(55, 110, 180));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(85, 85, 85));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(50, 110, 180));
}

TEST_F(VisualManager, GripperBoxesByStripLength)
{
    // The first box needs 8 pixels and each further one 4 more: 11 still gives 1, 12 gives 2, and
    // 20 gives 20 / 4 - 1 = 4.
    const struct { int length, boxes; } cases[] = {{7, 0}, {8, 1}, {11, 1}, {12, 2}, {20, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CDC dc(8, c.length);
        EXPECT_EQ(m_pManager->OnDrawBarGripper(dc, CRect(0, 0, 8, c.length), true, 0), c.boxes);
        int nGripper = 0, nHighlight = 0;
        for (int y = 0; y < c.length; ++y)
            for (int x = 0; x < 8; ++x) {
                // Each comparison adds 0 or 1, so the loop counts the pixels of both colours over
                // the whole strip; a stray pixel anywhere changes the total.
                nGripper += dc.GetPixel(x, y) == s_gripper;
                nHighlight += dc.GetPixel(x, y) == RGB(150, 150, 150);
            }
        // Each box: a 2 × 2 square, its highlight showing as 3 pixels.
        EXPECT_EQ(nGripper, 4 * c.boxes);
        EXPECT_EQ(nHighlight, 3 * c.boxes);
    }
}

TEST_F(VisualManager, AToolBarRunsFromTheLightEndAtTheTopToTheDarkAtTheBottom)
{
    const QImage image = RenderBar();
    // The flat quarter at the top is the light end; the bottom line starts
    // 2 pixels in, so the bottom row's first pixel shows the dark end.
    EXPECT_EQ(PixelAt(image, 60, 0), RGB(65, 65, 65));
    EXPECT_EQ(PixelAt(image, 0, image.height() - 1), RGB(55, 55, 55));
    EXPECT_EQ(PixelAt(image, 100, image.height() - 1), RGB(40, 40, 40));
}

TEST_F(VisualManager, PaneCaptionsActiveAndInactive)
{
    QMainWindow main;
    auto* pActive = new QDockWidget(QStringLiteral("プロパティ"), &main);
    auto* pInactive = new QDockWidget(QStringLiteral("スタイル"), &main);
    auto* pEdit = new QLineEdit(pActive);
    pActive->setWidget(pEdit);
    pInactive->setWidget(new QLineEdit(pInactive));
    main.addDockWidget(Qt::RightDockWidgetArea, pActive);
    main.addDockWidget(Qt::RightDockWidgetArea, pInactive);
    main.resize(400, 300);
    main.show();
    QApplication::setActiveWindow(&main);
    pEdit->setFocus();
    QApplication::processEvents();
    // Some platforms give an offscreen window no focus. Neither caption would then be active, so
    // the test is skipped and not failed.
    if (QApplication::focusWidget() != pEdit) GTEST_SKIP() << "no focus on this platform";
    const QImage active = RenderWidget(*pActive);
    const QImage inactive = RenderWidget(*pInactive);
    EXPECT_EQ(PixelAt(active, active.width() / 2, 2), RGB(50, 110, 180));
    const COLORREF cr = PixelAt(inactive, inactive.width() / 2, 2);
    // The inactive caption is a grey between 55 and 65, the two ends seen on the tool bar. Equal
    // red and blue rule out the active blue, where they are 50 and 180.
    EXPECT_GE(GetRValue(cr), 55);
    EXPECT_LE(GetRValue(cr), 65);
    EXPECT_EQ(GetRValue(cr), GetBValue(cr));
}

TEST_F(VisualManager, CommandListTextIsBlackOnALightHighlightAndWhiteOnTheBlue)
{
    // Black needs all three channels to be light. The last case averages 176, yet its one channel
    // at 128 is enough to keep the text white, so the choice does not go by the average.
    const struct { const char* what; COLORREF highlight; COLORREF text; } cases[] = {
        {"default blue", RGB(50, 110, 180), RGB(255, 255, 255)},
        {"light", RGB(200, 220, 240), RGB(0, 0, 0)},
        {"one channel at 128", RGB(128, 200, 200), RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pManager->SetMenuItemHighlight(c.highlight);
        CDC dc(40, 16);
        EXPECT_EQ(m_pManager->OnFillCommandsListBackground(dc, CRect(0, 0, 40, 16), true), c.text);
        EXPECT_EQ(dc.GetPixel(20, 8), c.highlight);
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(40, 40, 40));
    }
    CDC dc(40, 16);
    // The manager still has the highlight of the last case, but an unselected strip must show the
    // bar face 85 and white text.
    EXPECT_EQ(m_pManager->OnFillCommandsListBackground(dc, CRect(0, 0, 40, 16), false), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(30, 8), RGB(85, 85, 85));
}

TEST_F(VisualManager, ThePlainCaseLooksLikeFusion)
{
    CCptDrawVisualManager::SetPlainOverride(1);
    // The palette is taken while the manager is still the style. Replacing the style below deletes
    // the manager, so m_pManager must not be used after that.
    const QPalette palette = m_pManager->standardPalette();
    EXPECT_NE(palette.color(QPalette::Window), QColor(85, 85, 85));
    QApplication::setPalette(palette);
    const QImage plain = RenderBar();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Both bars are drawn with the same palette, which leaves the style as the one difference
    // between the two images.
    QApplication::setPalette(palette);
    const QImage fusion = RenderBar();
    EXPECT_NE(PixelAt(plain, 60, 0), RGB(65, 65, 65));
    EXPECT_EQ(PixelAt(plain, 60, 0), PixelAt(fusion, 60, 0));
    EXPECT_EQ(PixelAt(plain, 0, plain.height() - 1), PixelAt(fusion, 0, fusion.height() - 1));
}
