// The colour dialog: its conversions, the update routine behind every edit,
// the layout, the pickers' pointer mapping, the palette and presets, the
// keys and the eyedropper; and the colour table control's pixels. Offscreen,
// with the dialog made but not run modally.

#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWFrameBuffer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers in place of a real message box: it records what was asked and returns a preset answer at
// once, so no modal box can block a test. The caption is not recorded.
class CAnswerHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_strLast = strText;
        m_nType = nType;
        ++m_nCount;
        return m_nAnswer;
    }
    // Yes unless a test sets otherwise; the preset test switches to IDNO to see a refusal
    // respected.
    int m_nAnswer = IDYES;
    CString m_strLast;
    UINT m_nType = 0;
    int m_nCount = 0;
};

// Gives the eyedropper one fixed colour wherever the cursor is, so the result does not depend on
// what the screen shows.
class CFakeReader : public IKwScreenPixelReader {
public:
    CPoint GetCursorPos() override { return CPoint(10, 10); }
    COLORREF GetPixel(CPoint) override { return m_cr; }
    // In hexadecimal the parts are 0C, 22 and 38, which is how the picked colour reads in
    // m_crColor.
    COLORREF m_cr = RGB(12, 34, 56);
};

// Puts the dialog's static state back before each test. Colour type, table mode and presets are
// static members that outlive a dialog, so without the reset one test's choices would reach the
// next.
class ColorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        // The layout is worked out from these global units, so they have to be set before a dialog
        // is made.
        SetLayoutUnits(96, 96);
        CCptDrawColorDialog::s_nColorType = 0;
        // 1 opens the dialog with the pickers, 0 with the palette.
        CCptDrawColorDialog::s_nColorTable = 1;
        // White is also what deleting a preset leaves behind, so each test starts with all presets
        // in the deleted state.
        for (COLORREF& cr : CCptDrawColorDialog::s_crPreset)
            cr = 0xFFFFFF;
        // The host is registered by address and is a member of the fixture, so TearDown has to
        // unregister it before the fixture goes away.
        KwSetMessageBoxHost(&m_host);
    }
    void TearDown() override { KwSetMessageBoxHost(nullptr); }

    // Makes the dialog's window without running it. m_bKeyPercent is set before CreateDlg because
    // the edits are filled during creation and the key's text depends on it. The check is EXPECT,
    // as ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CCptDrawColorDialog> Make(DWORD cr, int bNoAlpha = 0, int bPercent = 0)
    {
        auto p = std::make_unique<CCptDrawColorDialog>(cr, bNoAlpha);
        p->m_bKeyPercent = bPercent;
        EXPECT_TRUE(p->CreateDlg(nullptr));
        return p;
    }
    static CString Text(const CCptDrawEdit* p) { return p->GetWindowText(); }
    // Replaces the whole text as if typed. The tests read the dialog's members straight
    // afterwards, so they rely on the change being handled within this call. Focus does not move,
    // so the edit is not tidied up until Leave.
    static void Type(CCptDrawEdit* p, const char16_t* psz) { p->SetWindowText(psz); }
    // Sends the focus-out event directly, so the edit need not have had the focus.
    static void Leave(QWidget* p)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(p, &out);
    }
    // Sends a press without a release, straight to the given widget whether or not it has the
    // focus.
    static void Key(QWidget* p, int nKey)
    {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(p, &press);
    }
    static QPoint Centre(const QWidget& w) { return w.geometry().center(); }

    CAnswerHost m_host;
};

TEST(ColorModel, HsvToRgbAndBack)
{
    // Dark green shows the rounding: value 50% gives 127.5, so 0x80 for green, and saturation 50%
    // halves that to 63.75, so 0x40 for red and blue.
    const struct { const char* what; int h, s, v; DWORD rgb; } toRgb[] = {
        {"red", 0, 100, 100, 0xFFFF0000},
        {"dark green", 120, 50, 50, 0xFF408040},
        {"grey", 200, 0, 50, 0xFF808080},
        {"white", 0, 0, 100, 0xFFFFFFFF},
        {"hue 360 wraps to red", 360, 100, 100, 0xFFFF0000},
    };
    for (const auto& c : toRgb) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CCptDrawColorDialog::HsvToRgb(c.h, c.s, c.v), c.rgb);
    }
    // The incoming hue matters for greys, which have none of their own: 200 is kept, while 400 and
    // -1 are out of range and become 0. For FF0001 the hue is about 359.8, which rounds to 360 and
    // has to come back as 0.
    const struct { const char* what; DWORD cr; int hueIn, h, s, v; } toHsv[] = {
        {"orange", 0xFFFF8000, 0, 30, 100, 100},
        {"hue rounding to 360 wraps to 0", 0xFFFF0001, 0, 0, 100, 100},
        {"grey keeps an incoming hue", 0xFF808080, 200, 200, 0, 50},
        {"grey with a hue out of range", 0xFF808080, 400, 0, 0, 50},
        {"black", 0xFF000000, -1, 0, 0, 0},
    };
    for (const auto& c : toHsv) {
        SCOPED_TRACE(c.what);
        // Hue is both input and output. Saturation and value start at -1, which no case expects,
        // so an output left unwritten fails the test.
        int h = c.hueIn, s = -1, v = -1;
        CCptDrawColorDialog::RgbToHsv(c.cr, h, s, v);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(v, c.v);
    }
}

// The entries checked fit a cube of six levels per channel, falling from 255 in steps of 51, with
// green changing fastest. Entry 5 has green at its sixth level, 0; entry 42 is 36 + 6, which
// lowers red and blue one step each to 204.
TEST(ColorModel, PaletteEntries)
{
    EXPECT_EQ(CCptDrawColorDialog::s_crPalette[0], RGB(255, 255, 255));
    EXPECT_EQ(CCptDrawColorDialog::s_crPalette[5], RGB(255, 0, 255));
    EXPECT_EQ(CCptDrawColorDialog::s_crPalette[215], RGB(0, 0, 0));
    EXPECT_EQ(CCptDrawColorDialog::s_crPalette[36 + 6], RGB(204, 255, 204));
}

TEST_F(ColorDialog, OpensWithTheColourInEveryEdit)
{
    // The key is the top byte, 0x80 = 128, and has its own edit; the hexadecimal edit shows just
    // the six colour digits. Green 0x88 is 136, and the hue is 60 * 136 / 255 = 32.
    auto dlg = Make(0x80FF8800);
    EXPECT_EQ(Text(dlg->m_edNumber[0]), CString(u"32°"));
    EXPECT_EQ(Text(dlg->m_edNumber[1]), CString(u"100%"));
    EXPECT_EQ(Text(dlg->m_edNumber[3]), CString(u"255"));
    EXPECT_EQ(Text(dlg->m_edNumber[4]), CString(u"136"));
    EXPECT_EQ(Text(dlg->m_edHex), CString(u"FF8800"));
    EXPECT_EQ(Text(dlg->m_edKey), CString(u"128"));
    EXPECT_EQ(dlg->m_nAlpha, 128);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("色の選択"));
    EXPECT_EQ(dlg->GetColor(), 0x80FF8800u);
}

// The member takes the clamped value at once while the edit keeps the typed text, so the user's
// typing is not overwritten halfway. Leaving the edit then shows the value really in use.
TEST_F(ColorDialog, TypedValuesAreClampedAndShownOnLeaving)
{
    auto dlg = Make(0xFF000000);
    Type(dlg->m_edNumber[3], u"300");
    EXPECT_EQ(dlg->m_nRed, 255);
    EXPECT_EQ(dlg->m_crColor, 0xFFFF0000u);
    EXPECT_EQ(Text(dlg->m_edNumber[3]), CString(u"300"));   // not rewritten while typed
    EXPECT_EQ(Text(dlg->m_edNumber[0]), CString(u"0°"));
    EXPECT_EQ(Text(dlg->m_edNumber[1]), CString(u"100%"));
    EXPECT_EQ(Text(dlg->m_edHex), CString(u"FF0000"));
    Leave(dlg->m_edNumber[3]);
    EXPECT_EQ(Text(dlg->m_edNumber[3]), CString(u"255"));

    // A hue edit rewrites red, green and blue.
    Type(dlg->m_edNumber[0], u"120°");
    // Saturation and value are still 100 from the red above, so hue 120 gives pure green.
    EXPECT_EQ(dlg->m_crColor, 0xFF00FF00u);
    EXPECT_EQ(Text(dlg->m_edNumber[4]), CString(u"255"));
}

TEST_F(ColorDialog, KeyInPercent)
{
    auto dlg = Make(0xFF000000, 0, 1);
    // 50% of 255 is 127.5, which rounds up to 128.
    Type(dlg->m_edKey, u"50");
    EXPECT_EQ(dlg->m_nAlpha, 128);
    EXPECT_EQ(dlg->m_crColor >> 24, 128u);
    // Called with 0, the update writes the key edit as well, so the percent sign appears. 128 /
    // 255 is 50.2%, shown as 50.
    dlg->UpdateColor(0);
    EXPECT_EQ(Text(dlg->m_edKey), CString(u"50%"));

    // 254 / 255 is 99.6%, which rounds to 100%. The text is therefore coarser than the key: 254
    // and 255 look the same in percent.
    auto dlg2 = Make(0xFE000000, 0, 1);
    EXPECT_EQ(Text(dlg2->m_edKey), CString(u"100%"));
}

// The typed lower case stays as it is while the other edits follow. Six digits carry no key, so
// the 0x40 in the top byte has to survive.
TEST_F(ColorDialog, HexadecimalEditRewritesTheNumbersButNotItself)
{
    auto dlg = Make(0x40000000);
    Type(dlg->m_edHex, u"ff8800");
    EXPECT_EQ(dlg->m_nRed, 255);
    EXPECT_EQ(dlg->m_nGreen, 136);
    EXPECT_EQ(dlg->m_nBlue, 0);
    EXPECT_EQ(dlg->m_crColor, 0x40FF8800u);
    EXPECT_EQ(Text(dlg->m_edHex), CString(u"ff8800"));
    EXPECT_EQ(Text(dlg->m_edNumber[3]), CString(u"255"));
    EXPECT_EQ(Text(dlg->m_edNumber[4]), CString(u"136"));
    EXPECT_EQ(Text(dlg->m_edNumber[0]), CString(u"32°"));
}

// Steps clamp at the ends. Hue stops at 359 and does not wrap to 0, value stays at 0, and a step
// of 300, larger than the whole red range, lands on 255. Unlike typing, a step rewrites the edit
// it belongs to.
TEST_F(ColorDialog, StepsStopAtTheEditsLimits)
{
    auto dlg = Make(0xFF000000);
    Type(dlg->m_edNumber[0], u"359");
    dlg->StepHue(1);
    EXPECT_EQ(Text(dlg->m_edNumber[0]), CString(u"359°"));
    dlg->StepVal(-1);
    EXPECT_EQ(Text(dlg->m_edNumber[2]), CString(u"0%"));
    dlg->StepRed(300);
    EXPECT_EQ(Text(dlg->m_edNumber[3]), CString(u"255"));
    EXPECT_EQ(dlg->m_nRed, 255);
}

// The incoming key 0x20 is dropped and the result carries 0xFF. The key edit and its label are
// hidden, but the key bar stays visible.
TEST_F(ColorDialog, NoAlphaHidesTheKeyEditAndGivesAnOpaqueResult)
{
    auto dlg = Make(0x20123456, 1);
    EXPECT_EQ(dlg->GetColor(), 0xFF123456u);
    EXPECT_TRUE(dlg->m_edKey->isHidden());
    EXPECT_TRUE(dlg->m_stKeyLabel.isHidden());
    EXPECT_FALSE(dlg->m_stKeyBar.isHidden());
}

TEST_F(ColorDialog, LayoutFollowsTheUnits)
{
    // The widths add up as aw + 9 hx + 3 ew + 10 pw + 8 mx + 2 cw, and the third part of the
    // height is 14 rows. The totals do not scale directly: 756 at 96 dpi would be 1134 at 144, but
    // the parts give 1123.
    const struct { double dpi; int W, H; } cases[] = {
        // aw 258, ew 60, pw 22, mx 4, hx 2, cw 24, hy 2, my 4, rh 25.
        {96, 258 + 18 + 180 + 220 + 32 + 48, 2 + 60 + 350 + 8},
        // aw 386, ew 90, pw 32, mx 6, hx 3, cw 36, hy 3, my 6, rh 38.
        {144, 386 + 27 + 270 + 320 + 48 + 72, 3 + 90 + 532 + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Has to come before Make, since the layout is computed when the dialog is created.
        SetLayoutUnits(c.dpi, c.dpi);
        auto dlg = Make(0xFF000000);
        EXPECT_EQ(dlg->m_sizeClient, CSize(c.W, c.H));
        const int mx = g_nMarginX, my = g_nMarginY, rh = g_nRowHeight, cw = g_nCellWidth;
        const int y0 = g_nGapY + rh + 2 * my;
        // The extra 2 is a border of one pixel on each side of the 256 scaled units: 258 at 96
        // dpi, 386 at 144.
        EXPECT_EQ(dlg->m_stArea.geometry(), QRect(2 * mx, y0, static_cast<int>(256 * g_dScaleX + 2),
                                                  static_cast<int>(256 * g_dScaleY + 2)));
        EXPECT_EQ(dlg->m_btCancel.geometry(), QRect(c.W - 2 * mx - 4 * cw, dlg->m_btOK.y(), 4 * cw, rh));
        const int yl = y0 + 9 * (rh + my);
        EXPECT_EQ(dlg->m_stKeyBar.geometry().topLeft(), QPoint(2 * mx, yl + rh));
        EXPECT_EQ(dlg->m_btOK.y(), yl + 3 * rh + 2 * my + 2 * g_nBorderX + my);
    }
    // The units are global and TearDown does not restore them, so tests outside this fixture could
    // otherwise run at 144 dpi.
    SetLayoutUnits(96, 96);
}

// Mouse events go to the dialog in its own coordinates, and it works out which picker was hit from
// the geometry. A drag starts with a press inside the border; after that, positions outside are
// clamped to the inner edge.
TEST_F(ColorDialog, DraggingInTheArea)
{
    auto dlg = Make(0xFF0000FF);
    const QRect a = dlg->m_stArea.geometry();
    // The outer border starts nothing.
    SendMouse(*dlg, QEvent::MouseButtonPress, a.left(), a.top(), true);
    EXPECT_EQ(dlg->m_nDrag, 0);
    SendMouse(*dlg, QEvent::MouseButtonRelease, a.left(), a.top(), false);

    // Type H: inner top-left is saturation 0, value 100.
    SendMouse(*dlg, QEvent::MouseButtonPress, a.left() + 1, a.top() + 1, true);
    EXPECT_EQ(dlg->m_nDrag, 1);
    EXPECT_EQ(dlg->m_nSat, 0);
    EXPECT_EQ(dlg->m_nVal, 100);
    // Leaving the area clamps to the inner bottom-right.
    SendMouse(*dlg, QEvent::MouseMove, a.right() + 50, a.bottom() + 50, true);
    EXPECT_EQ(dlg->m_nSat, 100);
    EXPECT_EQ(dlg->m_nVal, 0);
    // Value 0 makes the colour black, from which no hue can be recovered, so the hue has to be
    // kept apart from the colour for the user to drag back to the same blue.
    EXPECT_EQ(dlg->m_nHue, 240);
    SendMouse(*dlg, QEvent::MouseButtonRelease, a.right() + 50, a.bottom() + 50, false);
    // Type R by its radio button: blue grows to the right.
    SendMouse(*dlg->m_btType[3], QEvent::MouseButtonPress, 3, 3, true);
    SendMouse(*dlg->m_btType[3], QEvent::MouseButtonRelease, 3, 3, false);
    EXPECT_EQ(CCptDrawColorDialog::s_nColorType, 3);
    EXPECT_EQ(dlg->m_btType[0]->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(dlg->m_stArea.m_nChannel, 3);
    // The release, not a move, carries the last position here, so it has to update the colour too.
    // It is clamped to the top-right, where green and blue are both 255; red is still 0 from the
    // black above, which gives cyan, hue 180.
    SendMouse(*dlg, QEvent::MouseButtonPress, a.center().x(), a.center().y(), true);
    SendMouse(*dlg, QEvent::MouseButtonRelease, a.right() + 5, a.top() - 5, false);
    EXPECT_EQ(dlg->m_nBlue, 255);
    EXPECT_EQ(dlg->m_nGreen, 255);
    EXPECT_EQ(dlg->m_nHue, 180);
    EXPECT_EQ(dlg->m_nDrag, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(Text(dlg->m_edNumber[1]), CString(u"100%"));
}

TEST_F(ColorDialog, BarAndKeyBarEnds)
{
    // A hue or saturation of -1 means the case does not check it. Hue grows downward from 0 to
    // 359, while saturation falls from 100 to 0.
    const struct { const char* what; int type; bool bottom; int hue, sat; } cases[] = {
        {"H top", 0, false, 0, -1},
        {"H bottom", 0, true, 359, -1},
        {"S top", 1, false, -1, 100},
        {"S bottom", 1, true, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawColorDialog::s_nColorType = c.type;
        auto dlg = Make(0xFF804020);
        const QRect b = dlg->m_stBar.geometry();
        // The bottom end is reached by a drag clamped to the inner edge.
        const int y = c.bottom ? b.bottom() + 5 : b.top() + 1;
        // For the bottom cases the press is in the middle of the bar, because a drag has to begin
        // inside it; the release below the bar then does the clamping.
        SendMouse(*dlg, QEvent::MouseButtonPress, b.center().x(), c.bottom ? b.center().y() : y, true);
        SendMouse(*dlg, QEvent::MouseButtonRelease, b.center().x(), y, false);
        if (c.hue >= 0) {
            EXPECT_EQ(dlg->m_nHue, c.hue);
        }
        if (c.sat >= 0) {
            EXPECT_EQ(dlg->m_nSat, c.sat);
        }
    }
    auto dlg = Make(0xFF804020);
    const QRect k = dlg->m_stKeyBar.geometry();
    // The key falls from left to right: 255 at the inner left edge, 0 at the right. The right
    // border pixel is reached by a move, so it clamps to the inner edge.
    SendMouse(*dlg, QEvent::MouseButtonPress, k.left() + 1, k.center().y(), true);
    EXPECT_EQ(dlg->m_nAlpha, 255);
    SendMouse(*dlg, QEvent::MouseMove, k.right(), k.center().y(), true);
    EXPECT_EQ(dlg->m_nAlpha, 0);
    SendMouse(*dlg, QEvent::MouseButtonRelease, k.right() + 9, k.center().y(), false);
    // The key is now 0 and the colour bytes are exactly those the dialog opened with.
    EXPECT_EQ(dlg->m_crColor, 0x00804020u);
}

TEST_F(ColorDialog, PaletteModeIgnoresTheHiddenAreaAndFramesTheCell)
{
    CCptDrawColorDialog::s_nColorTable = 0;
    auto dlg = Make(0xFF000000);
    EXPECT_TRUE(dlg->m_stArea.isHidden());
    // The button names the view it would switch to, not the one showing.
    EXPECT_EQ(dlg->m_btSwitch.GetWindowText(), CString(u"ピッカー"));
    // A hidden area still has a geometry, so the position alone would match. The press must be
    // refused because of the mode.
    const QRect a = dlg->m_stArea.geometry();
    SendMouse(*dlg, QEvent::MouseButtonPress, a.center().x(), a.center().y(), true);
    EXPECT_EQ(dlg->m_nDrag, 0);
    const QRect k = dlg->m_stKeyBar.geometry();
    SendMouse(*dlg, QEvent::MouseButtonPress, k.center().x(), k.center().y(), true);
    // The key bar is shared by both modes, and its drag is number 3.
    EXPECT_EQ(dlg->m_nDrag, 3);
    SendMouse(*dlg, QEvent::MouseButtonRelease, k.center().x(), k.center().y(), false);

    // Typing palette entry 5's values frames its cell, and only it.
    EXPECT_EQ(dlg->m_stPalette[215]->m_crFrame, RGB(50, 110, 180));
    Type(dlg->m_edNumber[3], u"255");
    Type(dlg->m_edNumber[5], u"255");
    EXPECT_EQ(dlg->m_stPalette[5]->m_crFrame, RGB(50, 110, 180));
    EXPECT_EQ(dlg->m_stPalette[215]->m_crFrame, RGB(20, 20, 20));

    // A palette cell click keeps the key.
    SendMouse(*dlg->m_stPalette[42], QEvent::MouseButtonPress, 2, 2, true);
    EXPECT_EQ(dlg->m_crColor & 0xFFFFFF, 0xCCFFCCu);
    // The key bar press left a key that depends on the bar's width, so the test compares the two
    // places that hold it, not a fixed number.
    EXPECT_EQ(dlg->m_nAlpha, static_cast<int>(dlg->m_crColor >> 24));

    dlg->OnSwitchTable();
    EXPECT_EQ(dlg->m_btSwitch.GetWindowText(), CString(u"パレット"));
    EXPECT_TRUE(dlg->m_stPalette[0]->isHidden());
    // The mode is read after the dialog is gone: it is static, so the next dialog opens in the
    // view last chosen.
    dlg.reset();
    EXPECT_EQ(CCptDrawColorDialog::s_nColorTable, 1);
}

TEST_F(ColorDialog, PresetsSelectApplySaveAndDelete)
{
    CCptDrawColorDialog::s_crPreset[3] = RGB(10, 20, 30);
    auto dlg = Make(0x7F000000);
    // With no preset selected, saving returns before it asks anything.
    dlg->OnPresetSave();
    EXPECT_EQ(m_host.m_nCount, 0);   // nothing selected
    // A double click both selects the preset and applies it. 10, 20, 30 become 0A141E, and the key
    // 0x7F stays, since presets hold no key.
    SendMouse(*dlg->m_stPreset[3], QEvent::MouseButtonDblClick, 2, 2, true);
    EXPECT_EQ(dlg->m_nPresetSel, 3);
    EXPECT_EQ(dlg->m_stPreset[3]->m_crFrame, RGB(50, 110, 180));
    EXPECT_EQ(dlg->m_crColor, 0x7F0A141Eu);

    Type(dlg->m_edNumber[3], u"200");
    m_host.m_nAnswer = IDNO;
    dlg->OnPresetSave();
    EXPECT_EQ(CCptDrawColorDialog::s_crPreset[3], RGB(10, 20, 30));
    m_host.m_nAnswer = IDYES;
    dlg->OnPresetSave();
    EXPECT_EQ(m_host.m_strLast, CString(u"上書きしますか？"));
    // The mask keeps the bits for the button set and the default button and drops those for the
    // icon. The second button, No, is the default, so a stray Enter does not overwrite the preset.
    EXPECT_EQ(m_host.m_nType & 0xF0F, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(CCptDrawColorDialog::s_crPreset[3], RGB(200, 20, 30));
    dlg->OnPresetDelete();
    EXPECT_EQ(m_host.m_strLast, CString(u"削除しますか？"));
    EXPECT_EQ(CCptDrawColorDialog::s_crPreset[3], 0xFFFFFFu);

    // Selecting another preset has to give the old one its plain frame back, so that one cell at
    // most looks selected.
    SendMouse(*dlg->m_stPreset[7], QEvent::MouseButtonPress, 2, 2, true);
    EXPECT_EQ(dlg->m_stPreset[3]->m_crFrame, RGB(20, 20, 20));
    EXPECT_EQ(dlg->m_nPresetSel, 7);
}

TEST_F(ColorDialog, KeysAndWheel)
{
    auto dlg = Make(0xFF102030);
    dlg->show();
    // Offscreen, no window system activates the dialog, and without an active window focusWidget
    // would not report the edit.
    QApplication::setActiveWindow(dlg.get());
    dlg->m_btType[2]->setFocus();
    // Up on a radio button must not step a number, so the colour stays as it was.
    Key(dlg->m_btType[2], Qt::Key_Up);
    EXPECT_EQ(dlg->m_crColor, 0xFF102030u);

    dlg->m_edNumber[4]->setFocus();
    // The focus may sit on a child inside the edit, so the key is sent to whichever widget really
    // has it.
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_NE(pFocus, nullptr);
    ASSERT_TRUE(pFocus == dlg->m_edNumber[4] || dlg->m_edNumber[4]->isAncestorOf(pFocus));
    {
        Key(pFocus, Qt::Key_Up);
        EXPECT_EQ(dlg->m_nGreen, 0x21);
        // One wheel notch is 120, so -250 makes two whole steps down with 10 left over: 0x21
        // becomes 0x1F. The event goes to the dialog, which passes it on to the edit with the
        // focus.
        QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -250), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(dlg.get(), &wheel);
        EXPECT_EQ(dlg->m_nGreen, 0x1F);
    }
}

TEST_F(ColorDialog, EyedropperPicksAndAlwaysLetsGo)
{
    // Declared outside the inner block so that the reader and the pump outlive the dialog that
    // uses them.
    CFakeReader reader;
    CKwQtMessagePump pump;   // the program's delivery of posted messages
    {
        auto dlg = Make(0x33000000);
        dlg->SetPixelReader(&reader);
        dlg->OnCommand(1329);
        EXPECT_EQ(dlg->m_bPicking, 1);
        EXPECT_EQ(QWidget::mouseGrabber(), dlg.get());
        // The grab brings moves and the press here; they arrive as posted
        // notices.
        SendMouse(*dlg, QEvent::MouseMove, 500, 500, false);
        // The move has only posted its notice, so the swatch still has its resting grey. The
        // picked colour shows once processEvents delivers it.
        EXPECT_EQ(dlg->m_stPick.m_crBack, RGB(85, 85, 85));
        QApplication::processEvents();
        EXPECT_EQ(dlg->m_stPick.m_crBack, RGB(12, 34, 56));
        EXPECT_EQ(dlg->m_stPick.m_nDrawFrame, 1);
        EXPECT_EQ(dlg->cursor().shape(), Qt::BitmapCursor);
        SendMouse(*dlg, QEvent::MouseButtonPress, 500, 500, true);
        // While picking, a press chooses a colour and must not also start a drag.
        EXPECT_EQ(dlg->m_nDrag, 0);
        QApplication::processEvents();
        // Picking replaces the colour bytes and keeps the key, here 0x33.
        EXPECT_EQ(dlg->m_crColor, 0x330C2238u);
        EXPECT_EQ(dlg->m_bPicking, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(dlg->m_stPick.m_crBack, RGB(85, 85, 85));

        // Escape stops picking and does not cancel.
        dlg->OnCommand(1329);
        Key(dlg.get(), Qt::Key_Escape);
        EXPECT_EQ(dlg->m_bPicking, 0);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

        // The dialog ends while picking.
        dlg->OnCommand(1329);
        EXPECT_EQ(QWidget::mouseGrabber(), dlg.get());
        dlg->OnCommand(IDCANCEL);
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // Asks for picking again after the cancel and then lets the block destroy the dialog. A
        // mouse grab left behind would take the input of the whole program, so the check after the
        // block expects none.
        dlg->OnCommand(1329);
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// Counts the pixels that match the colour exactly, in cx by cy pixels from x0, y0. It lets the
// tests look for a marker without fixing its exact shape.
int CountIn(const CDC& dc, int x0, int y0, int cx, int cy, COLORREF cr)
{
    int n = 0;
    for (int y = y0; y < y0 + cy; ++y)
        for (int x = x0; x < x0 + cx; ++x)
            n += dc.GetPixel(x, y) == cr;
    return n;
}

TEST(ColorTable, StripAndFieldPixels)
{
    EnsureKitApplication();
    // The control is never shown: PaintTo draws into a bitmap from the members, so each block sets
    // the members and paints into a fresh one.
    CColorTableStatic table;
    // Hue strip: red at the top row, arrows at the top.
    table.m_nDisplay = 1;
    table.m_nChannel = 0;
    table.m_nHue = 0;
    {
        CDC dc(40, 100);
        table.PaintTo(dc);
        EXPECT_EQ(dc.GetPixel(20, 1), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(20, 0), 0x141414u);
        EXPECT_EQ(dc.GetPixel(2, 50), 0x555555u);       // left of the strip
        EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 255, 255));  // inside the left arrow at y 1
        // The arrows stand at the current hue only, so further down the margin is free of white.
        EXPECT_NE(dc.GetPixel(1, 60), RGB(255, 255, 255));
    }
    // Red field of (255, 0, 0): green falls downward, blue rises rightward,
    // the black circle at the bottom-left.
    table.m_nDisplay = 0;
    table.m_nChannel = 3;
    table.m_nRed = 255;
    table.m_nVal = 100;
    {
        CDC dc(60, 60);
        table.PaintTo(dc);
        // A 60 pixel buffer has 58 inside its border, at steps 0 to 57. x 30 is step 29, so blue
        // is 29 * 255 / 57 = 129, while green is at its full 255 in the top row.
        EXPECT_EQ(dc.GetPixel(30, 1), RGB(255, 255, 29 * 255 / 57));
        EXPECT_EQ(dc.GetPixel(58, 58), RGB(255, 0, 255));
        EXPECT_EQ(dc.GetPixel(1, 58), RGB(255, 0, 0));
        EXPECT_GT(CountIn(dc, 0, 50, 10, 10, RGB(0, 0, 0)), 4);
        EXPECT_EQ(CountIn(dc, 0, 50, 10, 10, RGB(255, 255, 255)), 0);
    }
    table.m_nChannel = 2;
    // The marker's colour follows the value so that it stands out: black at 100 above, white at 49
    // here.
    table.m_nVal = 49;
    {
        CDC dc(60, 60);
        table.PaintTo(dc);
        EXPECT_GT(CountIn(dc, 0, 50, 10, 10, RGB(255, 255, 255)), 4);
        EXPECT_EQ(CountIn(dc, 0, 50, 10, 10, RGB(0, 0, 0)), 0);
    }
}

TEST(ColorTable, KeyBarAndTinyBuffers)
{
    EnsureKitApplication();
    CColorTableStatic table;
    table.m_nDisplay = 2;
    table.m_nChannel = 6;
    table.m_nKey = 255;
    // 103 pixels leave 101 inside the border, x 1 to 101, so both ends of the ramp can be read
    // exactly: white for key 255, black for key 0.
    CDC dc(103, 30);
    table.PaintTo(dc);
    EXPECT_EQ(dc.GetPixel(1, 5), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(101, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(1, 22), RGB(255, 255, 255));   // marker below at x 1
    EXPECT_NE(dc.GetPixel(60, 22), RGB(255, 255, 255));

    // A 1-pixel-wide buffer is not filled.
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(1, 5, 1), 0);
    table.m_nDisplay = 0;
    table.FillTable(fb);
    // Gradients divide by the width less one, as with the 57 above, which would be 0 here. The
    // buffer has to come back untouched.
    EXPECT_EQ(fb.GetBufferDWord()[0], 0u);
    // Inside its border a 3 by 3 bitmap has a single pixel, again too narrow for a gradient, so
    // the background shows.
    CDC small(3, 3);
    table.PaintTo(small);
    EXPECT_EQ(small.GetPixel(1, 1), 0x555555u);
}

} // namespace
