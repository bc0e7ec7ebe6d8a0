/*
 * Drives the brush preview control and the pane menu bar as live widgets and reads back paint
 * counts, pixels, stored brush bytes and received commands. The preview tests build a brush, hand
 * it to the control, then either run the event loop or render the widget into an image. The menu
 * test registers a menu under a number, builds a bar from it and listens through a recording
 * window installed as the main window. That pointer and the registration live outside the test, so
 * its last two calls undo them.
 */
#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PaneMenuBar.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"
#include "platform/qt/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstring>

namespace {

class BrushPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before a widget is constructed, so this runs ahead of
        // the previews made in the test bodies.
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
    }
};

// Counts its paints.
class CCountingPreview : public CBrushPreviewStatic {
public:
    int m_nPaints = 0;

protected:
    void OnPaint() override
    {
        ++m_nPaints;
        CBrushPreviewStatic::OnPaint();
    }
};

// Returns a one-colour brush from a 0xAARRGGBB value: 0x80FF0000 is red with key 128. InitBrush
// comes first so that the fields SetBrushMonochrome does not touch hold defined values.
_KWK_BRUSH Solid(DWORD dwColor)
{
    _KWK_BRUSH brush;
    CDrawInfo::InitBrush(&brush, 0);
    CDrawInfo::SetBrushMonochrome(&brush, dwColor);
    return brush;
}

} // namespace

TEST_F(BrushPreviewTest, EqualBrushDoesNotRepaint)
{
    CCountingPreview preview;
    preview.resize(30, 20);
    preview.show();
    const _KWK_BRUSH red = Solid(0xFFFF0000);
    preview.SetBrush(&red);
    QApplication::processEvents();
    // Showing the widget may cost more than one paint, so the count so far becomes the baseline
    // instead of a fixed number.
    const int nPaints = preview.m_nPaints;
    ASSERT_GT(nPaints, 0);
    preview.SetBrush(&red);
    QApplication::processEvents();
    EXPECT_EQ(preview.m_nPaints, nPaints);
    const _KWK_BRUSH blue = Solid(0xFF0000FF);
    preview.SetBrush(&blue);
    QApplication::processEvents();
    EXPECT_GT(preview.m_nPaints, nPaints);
}

TEST_F(BrushPreviewTest, SwatchOverTheCheckerboardByFlags)
{
    constexpr COLORREF light = RGB(0x8C, 0x8C, 0x8C), dark = RGB(0x5A, 0x5A, 0x5A);
    // With both flags set the fill covers the checkerboard by its key. Colour alone ignores the
    // key, so 0x80FF0000 shows as full red; key alone shows the key as a grey level, 0x80 giving
    // 128.
    const struct { const char* what; DWORD color; int showColor, showKey; COLORREF at11, at61; } cases[] = {
        {"transparent fill", 0x00FF0000, 1, 1, light, dark},
        {"opaque red", 0xFFFF0000, 1, 1, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"colour only", 0x80FF0000, 1, 0, RGB(255, 0, 0), RGB(255, 0, 0)},
        {"key only", 0x80FF0000, 0, 1, RGB(128, 128, 128), RGB(128, 128, 128)},
        {"neither", 0xFFFF0000, 0, 0, light, dark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBrushPreviewStatic preview;
        preview.resize(30, 20);
        preview.m_bShowColor = c.showColor;
        preview.m_bShowKey = c.showKey;
        const _KWK_BRUSH brush = Solid(c.color);
        preview.SetBrush(&brush);
        const QImage image = RenderWidget(preview);
        EXPECT_EQ(PixelAt(image, 0, 0), RGB(40, 40, 40));
        // Cells of 5 pixels start at the swatch's corner (1, 1).
        EXPECT_EQ(PixelAt(image, 1, 1), c.at11);
        // x = 6 is one cell right of the corner and takes the other shade; (6, 6) is one cell
        // right and one down, which brings the first shade back.
        EXPECT_EQ(PixelAt(image, 6, 1), c.at61);
        EXPECT_EQ(PixelAt(image, 6, 6), c.at11);
    }
}

TEST_F(BrushPreviewTest, DisabledPreviewIsAFlatBox)
{
    CBrushPreviewStatic preview;
    preview.resize(30, 20);
    preview.SetSolidColor(0xFFFF0000);
    preview.EnableWindow(FALSE);
    const QImage image = RenderWidget(preview);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(40, 40, 40));
    EXPECT_EQ(PixelAt(image, 29, 19), RGB(40, 40, 40));
    // The one-pixel border leaves 28 by 18 of the 30 by 20 widget, and all 504 pixels must be the
    // flat grey.
    EXPECT_EQ(CountColour(image, QRect(1, 1, 28, 18), RGB(70, 70, 70)), 28 * 18);
}

TEST_F(BrushPreviewTest, SetSolidColorStoresTheBytesReversed)
{
    CBrushPreviewStatic preview;
    preview.SetSolidColor(0x000000FF);
    DWORD dwField = 0;
    // Read back on a little-endian machine, 0xFF000000 means the blue byte went last: solid holds
    // key, red, green, blue as 0, 0, 0, 255.
    std::memcpy(&dwField, preview.GetBrush().solid, 4);
    EXPECT_EQ(dwField, 0xFF000000u);
    EXPECT_EQ(preview.GetBrush().nKind, 3);
    _KWK_BRUSH expected;
    CDrawInfo::InitBrush(&expected, 0);
    std::memcpy(expected.solid, &dwField, 4);
    // The whole structure is compared, so SetSolidColor may change nothing but the four colour
    // bytes of a freshly initialised brush.
    EXPECT_EQ(std::memcmp(&expected, &preview.GetBrush(), sizeof expected), 0);
}

namespace {

class CCommandRecorder : public CWnd {
public:
    std::vector<UINT> commands;
    // Records commands, and answers state queries by disabling 32801 alone. It reports every
    // message as handled.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override
    {
        if (nCode == CN_COMMAND)
            commands.push_back(nID);
        else if (nCode == CN_UPDATE_COMMAND_UI && nID == 32801)
            static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
        return TRUE;
    }
};

} // namespace

TEST_F(BrushPreviewTest, PaneMenuBarBuildsKnownMenusAndSendsCommandsToTheMainWindow)
{
    CCommandRecorder main;
    KwSetMainWnd(&main);
    QWidget pane;
    CPaneMenuBar missing;
    // An unknown menu number must fail before anything is built: no parent and no inner menu bar.
    // The cast gives the null pointer the type CWnd*.
    EXPECT_EQ(missing.CreateFromResource(static_cast<CWnd*>(nullptr), 9999), 0);
    EXPECT_EQ(missing.parentWidget(), nullptr);
    EXPECT_EQ(missing.GetMenuBar(), nullptr);

    KwAddMenu(4321, {CKwMenuItem{CString(u"ファイル"), 0, {CKwMenuItem{CString(u"開く"), 32800, {}},
                                                              CKwMenuItem{CString(), 0, {}},
                                                              CKwMenuItem{CString(u"閉じる"), 32801, {}}}}});
    CWnd parent;
    CPaneMenuBar bar;
    ASSERT_EQ(bar.CreateFromResource(&parent, 4321), 1);
    EXPECT_EQ(bar.parentWidget(), &parent);
    EXPECT_EQ(bar.GetOwner(), &main);
    EXPECT_FALSE(bar.GetRouteCommandsViaFrame());
    ASSERT_NE(bar.GetMenuBar(), nullptr);
    QMenu* pMenu = bar.GetMenuBar()->actions().at(0)->menu();
    ASSERT_NE(pMenu, nullptr);
    // Emitting the signal by hand runs the state queries without opening a popup. Index 2 is the
    // command 32801, because the untitled item between the two commands takes index 1.
    emit pMenu->aboutToShow();
    EXPECT_TRUE(pMenu->actions().at(0)->isEnabled());
    EXPECT_FALSE(pMenu->actions().at(2)->isEnabled());
    pMenu->actions().at(0)->trigger();
    EXPECT_EQ(main.commands, std::vector<UINT>{32800});
    KwAddMenu(4321, {});
    KwSetMainWnd(nullptr);
}
