/*
 * Paints buttons and a combo box into images and compares single pixels, colour counts or bounding
 * boxes with the colours each state should give. Both fixtures register pictures of one flat
 * colour under numeric ids, red as the first picture and green as the second, so a pixel tells
 * which one was drawn, where and how large. A test sets style, caption or pictures, then check
 * state, hover and enabling, and only then renders. The button tests in the second half set
 * m_nToolProfile to 1 for the other look. The layout units are shared between tests, so the
 * fixtures set them to 96.
 */
#include "editor/controls/CptDrawButton.h"

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawFlatButton.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QTest>

#include <cstdlib>

namespace {

using EPainter = CCptDrawButton::EPainter;

constexpr COLORREF s_crFace = RGB(85, 85, 85);
constexpr COLORREF s_crRed = RGB(255, 0, 0);
constexpr COLORREF s_crGreen = RGB(0, 255, 0);
// RGB leaves the top byte of a COLORREF zero, so this value cannot equal a colour made by RGB and
// can stand for "no mark" in the tables.
constexpr COLORREF s_crNoMark = 0xFFFFFFFF;
constexpr UINT s_nRed = 21250, s_nGreen = 21251, s_nMissing = 29260;

class CptDrawButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
        // An 8 by 8 picture of one colour covers 64 pixels, a number the tests below count on.
        AddPngResource(s_nRed, 8, 8, [](int, int) { return qRgba(255, 0, 0, 255); });
        AddPngResource(s_nGreen, 8, 8, [](int, int) { return qRgba(0, 255, 0, 255); });
    }
};

// Only the event is sent; the real pointer stays where it is. (3, 3) lies inside the buttons the
// tests make.
void Hover(QWidget& w) { SendMouse(w, QEvent::Enter, 3, 3, false); }

} // namespace

TEST(CptDrawButton, StyleAndModesChooseThePainter)
{
    // The group box wins over the picture mode. BS_PUSHLIKE turns a check box into a push button
    // in each mode, and BS_FLAT leaves the radio button's painter alone. With a caption,
    // BS_AUTOCHECKBOX gets PictureCheckBox, while BS_3STATE shares PictureToggle with the radio
    // button.
    const struct { DWORD style; int pictureOnly, withCaption; EPainter painter; } cases[] = {
        {BS_GROUPBOX, 1, 0, EPainter::GroupBox},
        {BS_PUSHBUTTON, 0, 0, EPainter::PushButton},
        {BS_AUTOCHECKBOX, 0, 0, EPainter::CheckBox},
        {BS_AUTO3STATE, 0, 0, EPainter::CheckBox},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0, EPainter::PushButton},
        {BS_AUTORADIOBUTTON, 0, 0, EPainter::RadioButton},
        {BS_RADIOBUTTON | BS_FLAT, 0, 0, EPainter::RadioButton},
        {0x8, 0, 0, EPainter::PushButton},
        {BS_PUSHBUTTON, 1, 0, EPainter::PicturePushButton},
        {BS_AUTOCHECKBOX, 1, 0, EPainter::PictureToggle},
        {BS_AUTORADIOBUTTON, 1, 0, EPainter::PictureToggle},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, 1, 0, EPainter::PicturePushButton},
        {BS_AUTOCHECKBOX, 0, 1, EPainter::PictureCheckBox},
        {BS_3STATE, 0, 1, EPainter::PictureToggle},
        {BS_AUTORADIOBUTTON, 0, 1, EPainter::PictureToggle},
        {BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 1, EPainter::PictureAndCaption},
        {BS_PUSHBUTTON, 0, 1, EPainter::PictureAndCaption},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << " " << c.pictureOnly << c.withCaption);
        EXPECT_EQ(CCptDrawButton::ChoosePainter(c.style, c.pictureOnly, c.withCaption), c.painter);
    }
}

TEST_F(CptDrawButtonTest, FlatPushButtonsLoseTheirFaceOnlyWhenNormal)
{
    // A face shows as the dark outline's top line at (2, 0).
    const struct { const char* what; bool picture, hover, disabled, face; COLORREF text; } cases[] = {
        {"text normal", false, false, false, false, RGB(255, 255, 255)},
        {"text disabled", false, false, true, false, RGB(160, 160, 160)},
        {"text hot", false, true, false, true, RGB(255, 255, 255)},
        {"picture normal", true, false, false, false, 0},
        {"picture disabled", true, false, true, true, 0},
        {"picture hot", true, true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawButton button(nullptr, BS_PUSHBUTTON | BS_FLAT);
        button.resize(80, 24);
        if (c.picture)
            button.SetImages(s_nRed, s_nGreen);
        else
            button.SetWindowText(u"OK");
        if (c.hover)
            Hover(button);
        button.EnableWindow(!c.disabled);
        const QImage image = RenderWidget(button);
        // Both sides are bools, so this fails for an unwanted outline as well as for an absent
        // one.
        EXPECT_EQ(PixelAt(image, 2, 0) == RGB(20, 20, 20), c.face);
        if (!c.face) {
            // Nothing but the plain face and the caption.
            const int nPlain = CountColour(image, image.rect(), s_crFace);
            const int nText = CountColour(image, image.rect(), c.text) + CountColour(image, image.rect(), RGB(117, 117, 117));
            // The button has 80 * 24 = 1920 pixels, or 1856 without the picture. The sum reaches
            // that only if no other colour is present, so in-between shades from smoothed text
            // would fail too.
            EXPECT_EQ(nPlain + nText, 80 * 24 - (c.picture ? 64 : 0));
            EXPECT_GT(c.picture ? 1 : CountColour(image, image.rect(), c.text), 0);
        }
        if (c.picture) {
            // (40, 12) is the middle of the button, where the first picture shows while enabled
            // and the second while disabled.
            EXPECT_EQ(PixelAt(image, 40, 12), c.disabled ? s_crGreen : s_crRed);
        }
    }
}

TEST_F(CptDrawButtonTest, PushLikeCheckBoxShowsPressedColoursWhileChecked)
{
    CCptDrawButton button(nullptr, BS_AUTOCHECKBOX | BS_PUSHLIKE);
    button.resize(60, 24);
    button.SetWindowText(u"A");
    EXPECT_EQ(PixelAt(RenderWidget(button), 5, 1), RGB(150, 150, 150));
    button.SetCheck(BST_CHECKED);
    // The lowest face row expected below works out as (100 * 61 + 130 * 3) >> 6 = 6490 >> 6 = 101
    // and (170 * 61 + 210 * 3) >> 6 = 11000 >> 6 = 171, so its colour is (0, 101, 171): 61 parts
    // of the bottom colour and 3 of the top.
    const QImage image = RenderWidget(button);
    EXPECT_EQ(PixelAt(image, 5, 1), RGB(0, 130, 210));
    EXPECT_EQ(PixelAt(image, 5, 0), RGB(20, 20, 20));
    EXPECT_EQ(PixelAt(image, 5, 23), RGB(117, 117, 117));
    // Over 21 rows the first three of the 64 bands are empty; the lowest row
    // takes band 3, next to the pressed bottom colour.
    EXPECT_EQ(PixelAt(image, 5, 21), RGB(0, (100 * 61 + 130 * 3) >> 6, (170 * 61 + 210 * 3) >> 6));
}

TEST_F(CptDrawButtonTest, PictureCheckBoxShowsItsFirstPictureOnlyWhenChecked)
{
    // The first picture needs both the checked state and an enabled button; the indeterminate
    // state gets the second one, as unchecked does.
    const struct { const char* what; int check; bool hover, disabled; COLORREF centre; } cases[] = {
        {"normal", BST_UNCHECKED, false, false, s_crGreen},
        {"hot", BST_UNCHECKED, true, false, s_crGreen},
        {"checked", BST_CHECKED, false, false, s_crRed},
        {"indeterminate", BST_INDETERMINATE, false, false, s_crGreen},
        {"checked but disabled", BST_CHECKED, false, true, s_crGreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawButton button(nullptr, BS_AUTOCHECKBOX);
        button.resize(30, 30);
        button.SetImagesWithText(s_nRed, s_nGreen);
        button.SetCheck(c.check);
        if (c.hover)
            Hover(button);
        button.EnableWindow(!c.disabled);
        // The face is 28 wide and 27 high, so the picture starts at 1 + (28 - 8) / 2 = 11 and 1 +
        // (27 - 8) / 2 = 10 and covers (11, 10) to (18, 17). The probe at (14, 14) is well inside
        // it.
        const QImage image = RenderWidget(button);
        // The face rectangle (1, 1, 29, 28) centres the picture at (11, 10).
        EXPECT_EQ(PixelAt(image, 14, 14), c.centre);
    }
}

TEST_F(CptDrawButtonTest, CheckBoxMarkFollowsTheState)
{
    // Hovering an unchecked box shows a mark in the same grey as the indeterminate state, and
    // disabling hides even a set mark.
    const struct { const char* what; int check; bool hover, disabled; COLORREF mark; } cases[] = {
        {"hot unchecked", BST_UNCHECKED, true, false, RGB(160, 160, 160)},
        {"checked", BST_CHECKED, false, false, RGB(255, 255, 255)},
        {"indeterminate", BST_INDETERMINATE, false, false, RGB(160, 160, 160)},
        {"normal", BST_UNCHECKED, false, false, s_crNoMark},
        {"disabled checked", BST_CHECKED, false, true, s_crNoMark},
    };
    // The areas below are worked out from the default font's height, so the test does not depend
    // on a certain font.
    const int h = QFontMetrics(QFont()).height();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawButton button(nullptr, BS_AUTOCHECKBOX);
        button.resize(100, h + 8);
        button.SetCheck(c.check);
        if (c.hover)
            Hover(button);
        button.EnableWindow(!c.disabled);
        const QImage image = RenderWidget(button);
        // No caption is set, so white or light grey in this area can come only from the mark.
        const QRect box(1, 0, h - 1, h + 8);
        if (c.mark == s_crNoMark) {
            EXPECT_EQ(CountColour(image, box, RGB(160, 160, 160)) + CountColour(image, box, RGB(255, 255, 255)), 0);
        } else {
            EXPECT_GT(CountColour(image, box, c.mark), 0);
            EXPECT_GT(CountColour(image, QRect(0, 0, h + 1, h + 8), RGB(20, 20, 20)), 2 * h);
        }
    }
}

TEST_F(CptDrawButtonTest, GroupBoxFramesFullyOrStopsTwoPixelsAroundItsCaption)
{
    const COLORREF cr = RGB(20, 20, 20);
    CCptDrawButton plain(nullptr, BS_GROUPBOX);
    plain.resize(60, 40);
    QImage image = RenderWidget(plain);
    // A frame one pixel wide: two rows of 60 and, without the corners, two columns of 38, 196 in
    // all.
    EXPECT_EQ(CountColour(image, image.rect(), cr), 2 * 60 + 2 * 38);
    EXPECT_EQ(PixelAt(image, 30, 20), RGB(255, 0, 255));   // nothing filled

    CCptDrawButton titled(nullptr, BS_GROUPBOX);
    titled.resize(120, 40);
    titled.SetWindowText(u"Group");
    const QFontMetrics fm(titled.font());
    // With a caption 30 pixels wide nRight is 34: the top line still shows at x = 2, must be
    // absent at 3 and 35 and is back at 36.
    const int nRight = 4 + fm.horizontalAdvance(QStringLiteral("Group"));
    // The top line of a titled box runs through the middle of the caption's height, so the probes
    // use row m instead of row 0.
    const int m = fm.height() / 2;
    image = RenderWidget(titled);
    EXPECT_EQ(PixelAt(image, 0, m), cr);
    EXPECT_EQ(PixelAt(image, 2, m), cr);
    EXPECT_NE(PixelAt(image, 3, m), cr);
    EXPECT_NE(PixelAt(image, nRight + 1, m), cr);
    EXPECT_EQ(PixelAt(image, nRight + 2, m), cr);
    EXPECT_EQ(PixelAt(image, 119, m), cr);
    EXPECT_NE(PixelAt(image, 60, 0), cr);   // no line above the middle
    EXPECT_EQ(PixelAt(image, 60, 39), cr);
}

TEST_F(CptDrawButtonTest, MissingPictureIdLeavesThatPictureEmpty)
{
    CCptDrawButton button(nullptr, BS_PUSHBUTTON);
    button.resize(30, 30);
    button.SetImages(s_nRed, s_nMissing);
    EXPECT_FALSE(button.m_image1.IsNull());
    EXPECT_TRUE(button.m_image2.IsNull());
    EXPECT_EQ(CountColour(RenderWidget(button), QRect(0, 0, 30, 30), s_crRed), 64);
    // A disabled button asks for the second picture, whose id is missing: nothing is drawn, and
    // the first picture does not stand in for it.
    button.EnableWindow(FALSE);
    const QImage image = RenderWidget(button);
    EXPECT_EQ(CountColour(image, image.rect(), s_crRed), 0);
    EXPECT_EQ(CountColour(image, image.rect(), s_crGreen), 0);

    // New pictures replace the old ones and switch the mode.
    button.SetImagesWithText(s_nMissing, s_nGreen);
    EXPECT_EQ(button.m_nPictureOnly, 0);
    EXPECT_EQ(button.m_nPictureWithCaption, 1);
    EXPECT_TRUE(button.m_image1.IsNull());
    EXPECT_FALSE(button.m_image2.IsNull());
}

TEST_F(CptDrawButtonTest, FlatButtonFaceAndHoverFrame)
{
    // Disabled outranks pressed: the last row is checked as well and still has the plain face.
    // Only the hot row gives the frame a colour other than the face's.
    const struct { const char* what; bool hover, pushed, disabled; COLORREF face, frame; } cases[] = {
        {"normal", false, false, false, RGB(60, 60, 60), RGB(60, 60, 60)},
        {"hot", true, false, false, RGB(60, 60, 60), RGB(20, 20, 20)},
        {"pressed", false, true, false, RGB(50, 110, 180), RGB(50, 110, 180)},
        {"disabled", false, true, true, RGB(85, 85, 85), RGB(85, 85, 85)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawFlatButton button;
        button.resize(40, 20);
        if (c.hover)
            Hover(button);
        if (c.pushed)
            button.SetCheck(BST_CHECKED);
        button.EnableWindow(!c.disabled);
        const QImage image = RenderWidget(button);
        EXPECT_EQ(PixelAt(image, 20, 10), c.face);
        EXPECT_EQ(PixelAt(image, 0, 0), c.frame);
        EXPECT_EQ(PixelAt(image, 39, 19), c.frame);
    }
}

TEST_F(CptDrawButtonTest, CaptionLayoutFollowsTheAlignmentBits)
{
    // Setting both bits of a pair means centred, as BS_CENTER is BS_LEFT | BS_RIGHT and BS_VCENTER
    // is BS_TOP | BS_BOTTOM. BS_MULTILINE swaps DT_SINGLELINE for DT_WORDBREAK.
    const struct { DWORD style; UINT format; } formats[] = {
        {0, DT_CENTER | DT_SINGLELINE},
        {BS_LEFT, DT_LEFT | DT_SINGLELINE},
        {BS_RIGHT | BS_MULTILINE, DT_RIGHT | DT_WORDBREAK},
        {BS_LEFT | BS_RIGHT, DT_CENTER | DT_SINGLELINE},
    };
    for (const auto& c : formats)
        EXPECT_EQ(ButtonCaptionFormat(c.style), c.format) << std::hex << c.style;

    CDC dc(10, 10);
    const int h = QFontMetrics(QFont()).height();
    // The rectangle is 50 high and starts at 10. For a font height of 16, the bottom caption
    // starts at 60 - 16 = 44 and the centred one at 10 + 34 / 2 = 27.
    const CRect rc(0, 10, 100, 60);
    const struct { const char* what; DWORD style; int top; } tops[] = {
        {"top", BS_TOP, 10},
        {"bottom", BS_BOTTOM, 60 - h},
        {"centred", 0, 10 + (50 - h) / 2},
        {"both bits centre", BS_TOP | BS_BOTTOM, 10 + (50 - h) / 2},
    };
    for (const auto& c : tops) {
        SCOPED_TRACE(c.what);
        const CRect rcText = ButtonCaptionRect(dc, u"Text", rc, c.style);
        EXPECT_EQ(rcText.top, c.top);
        EXPECT_EQ(rcText.Height(), h);
    }
    // A multi-line caption wraps inside its rectangle and grows downwards.
    const CRect rcWrapped = ButtonCaptionRect(dc, u"one two three four five six", CRect(0, 0, 40, 200),
                                              BS_MULTILINE | BS_TOP);
    // A lower bound rather than an exact height, because the line breaks depend on the width of
    // the font.
    EXPECT_GE(rcWrapped.Height(), 3 * h);
}

// ---- the tool programs' look: the tool profile, the hover highlight
// under the real pointer, the picture scale of the screen, and the states
// the tools' dialogs show ----

namespace {

constexpr UINT s_nRed20 = 21260, s_nGreen20 = 21261;

// Registers 20 by 20 pictures, whose size stays whole at one and a half times, 30. The fixture
// does not switch the look; the button tests set m_nToolProfile on their own buttons.
class ToolProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
        AddPngResource(s_nRed20, 20, 20, [](int, int) { return qRgba(255, 0, 0, 255); });
        AddPngResource(s_nGreen20, 20, 20, [](int, int) { return qRgba(0, 255, 0, 255); });
    }
    // A test may have changed the shared layout units to 144, so they go back to 96 for whatever
    // runs next.
    void TearDown() override { SetLayoutUnits(96, 96); }
};

// Gives the widget the keyboard focus in a shown window.
bool ToolFocus(QWidget& w)
{
    // Qt gives the keyboard focus only in the active window, so showing and activating come first,
    // and the events are processed before the result is read. Callers have to check the result,
    // since activation can fail.
    w.window()->show();
    w.window()->activateWindow();
    QApplication::setActiveWindow(w.window());
    w.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return w.hasFocus();
}

// The size is taken from a, so b has to be at least as large.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += PixelAt(a, x, y) != PixelAt(b, x, y);
    return n;
}

// Within a few steps of the colour on each channel: a gradient's first
// and last rows take bands near its end colours.
bool NearColour(COLORREF a, COLORREF b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 5)
            return false;
    return true;
}

// The bounding box of one colour in the image.
QRect ColourBox(const QImage& image, COLORREF cr)
{
    // Starts as a null rectangle, which a union ignores, and stays empty when the colour does not
    // occur.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) == cr) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(ToolProfileTest, HoverFollowsTheRealPointer)
{
    // The window is larger than the button, so the pointer has somewhere else to go: the button
    // covers (10, 10) to (89, 33), which leaves (150, 60) outside.
    QWidget window;
    window.resize(200, 80);
    CCptDrawButton button(&window, BS_PUSHBUTTON);
    button.m_nToolProfile = 1;
    button.setGeometry(10, 10, 80, 24);
    button.SetWindowText(u"OK");
    window.show();
    QApplication::processEvents();
    // The highlight line under the top outline tells the state: (150) for
    // normal, (165) while hovered; the face top is the hover colour.
    const struct { QPoint at; int hover; COLORREF highlight; } steps[] = {
        {{150, 60}, 0, RGB(150, 150, 150)},
        {{30, 20}, 1, RGB(165, 165, 165)},
        {{150, 60}, 0, RGB(150, 150, 150)},
        {{40, 22}, 1, RGB(165, 165, 165)},
    };
    int nStep = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(nStep++);
        // The move is aimed at the window, so entering and leaving the button follow from the
        // position alone. The second visit shows that hover is taken up again after it was lost.
        QTest::mouseMove(&window, s.at);
        EXPECT_EQ(button.m_nHover, s.hover);
        const QImage image = button.grab().toImage();
        EXPECT_EQ(PixelAt(image, 5, 1), s.highlight);
        if (s.hover) {
            EXPECT_TRUE(NearColour(PixelAt(image, 5, 2), RGB(125, 125, 125)));
        }
    }
}

TEST_F(ToolProfileTest, LeavingRepaintsBeforeTheEventReturns)
{
    QWidget window;
    window.resize(100, 40);
    CCptDrawButton button(&window, BS_PUSHBUTTON);
    button.m_nToolProfile = 1;
    button.setGeometry(0, 0, 80, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pointer may rest over the new window; it starts outside.
    SendMouse(button, QEvent::Leave, 0, 0, false);
    // Pending paints are delivered here, before the counter is installed, so that the count starts
    // from a settled button.
    QApplication::processEvents();
    ASSERT_EQ(button.m_nHover, 0);
    // Paints are counted as they happen, so one that was only queued for
    // later does not count.
    struct CPaintCounter : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++n;
            // false passes the event on, so the button still paints.
            return false;
        }
    } counter;
    button.installEventFilter(&counter);
    SendMouse(button, QEvent::MouseMove, 5, 5, false);
    EXPECT_EQ(button.m_nHover, 1);
    // No event loop runs between the move and this check. A repaint() paints within the call and
    // is counted; an update() would only queue a paint and leave n at 0.
    EXPECT_EQ(counter.n, 1);
    SendMouse(button, QEvent::Leave, 0, 0, false);
    EXPECT_EQ(button.m_nHover, 0);
    EXPECT_EQ(counter.n, 2);
    button.removeEventFilter(&counter);
}

TEST_F(ToolProfileTest, PicturePushButtonShowsNoFocusRectangleInTheToolProfile)
{
    // Profile 0 is the control: there the dots must show, so the focus was really set and the
    // comparison can see them. Only with that does an unchanged image in profile 1 mean that the
    // rectangle is left out.
    for (int nProfile : {0, 1}) {
        SCOPED_TRACE(nProfile);
        QWidget window;
        window.resize(80, 40);
        CCptDrawButton button(&window, BS_PUSHBUTTON);
        button.m_nToolProfile = nProfile;
        button.setGeometry(0, 0, 60, 30);
        button.SetImages(s_nRed20, s_nGreen20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The shown window hands its first control the focus.
        button.clearFocus();
        ASSERT_FALSE(button.hasFocus());
        const QImage unfocused = RenderWidget(button);
        ASSERT_TRUE(ToolFocus(button));
        const QImage focused = RenderWidget(button);
        // The focus rectangle's dots lie on its frame (2, 2, 58, 27).
        int nChanged = 0;
        for (int x = 2; x < 58; ++x)
            nChanged += PixelAt(focused, x, 2) != PixelAt(unfocused, x, 2);
        if (nProfile == 0)
            EXPECT_GT(nChanged, 10);
        else
            EXPECT_EQ(DifferingPixels(focused, unfocused), 0);
    }
}

TEST_F(ToolProfileTest, PictureSizeFollowsTheScreenScale)
{
    // The tools that scale take the screen's dots per inch / 96; the font
    // replacer keeps 1.0, the picture's own size.
    const struct { double dpi; QRect box; } cases[] = {
        {144, QRect(15, 15, 30, 30)},
        {96, QRect(20, 20, 20, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The units are set before the button is made and its pictures are loaded. At 144 the
        // scale is 144 / 96 = 1.5, so 20 becomes 30 and the margin (60 - 30) / 2 = 15; at 96 the
        // size stays 20 and the margin is (60 - 20) / 2 = 20.
        SetLayoutUnits(c.dpi, c.dpi);
        CCptDrawButton button(nullptr, BS_PUSHBUTTON);
        button.m_nToolProfile = 1;
        button.resize(60, 60);
        button.SetImages(s_nRed20, s_nGreen20);
        const QImage image = RenderWidget(button);
        EXPECT_EQ(ColourBox(image, s_crRed), c.box);
        button.EnableWindow(FALSE);
        EXPECT_EQ(ColourBox(RenderWidget(button), s_crGreen), c.box);
    }
}

TEST_F(ToolProfileTest, CheckBoxAndRadioButtonColoursByState)
{
    const int h = QFontMetrics(QFont()).height();
    // h cancels out: 6 / 2 + 1 = 4, so the box starts at row 4 whatever the font.
    const int nTop = (h + 8 - h - 2) / 2 + 1;
    // The check box: the box's top row takes the state's top colour; the
    // disabled box is grey and shows no mark even when checked.
    const struct { const char* what; int check; bool disabled; COLORREF top; } checks[] = {
        {"unchecked", BST_UNCHECKED, false, RGB(105, 105, 105)},
        {"checked", BST_CHECKED, false, RGB(0, 130, 210)},
        {"indeterminate", BST_INDETERMINATE, false, RGB(0, 130, 210)},
        {"disabled and checked", BST_CHECKED, true, RGB(120, 120, 120)},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.what);
        CCptDrawButton box(nullptr, BS_AUTOCHECKBOX);
        box.m_nToolProfile = 1;
        box.resize(100, h + 8);
        box.SetCheck(c.check);
        box.EnableWindow(!c.disabled);
        const QImage image = RenderWidget(box);
        EXPECT_TRUE(NearColour(PixelAt(image, 2, nTop), c.top));
        if (c.disabled) {
            const QRect inside(1, nTop, h, h - 1);
            EXPECT_EQ(CountColour(image, inside, RGB(255, 255, 255)) + CountColour(image, inside, RGB(160, 160, 160)), 0);
            EXPECT_TRUE(NearColour(PixelAt(image, 2, nTop + h - 2), RGB(95, 95, 95)));
        }
    }

    // The radio button: the circle's fill, the dot at its centre, and the
    // label's colour.
    const struct { const char* what; int check; bool disabled; COLORREF fill, dot, label; } radios[] = {
        {"normal", BST_UNCHECKED, false, RGB(85, 85, 85), RGB(120, 120, 120), RGB(255, 255, 255)},
        {"checked", BST_CHECKED, false, RGB(0, 120, 200), RGB(255, 255, 255), RGB(255, 255, 255)},
        {"disabled", BST_UNCHECKED, true, RGB(110, 110, 110), RGB(120, 120, 120), RGB(160, 160, 160)},
    };
    for (const auto& c : radios) {
        SCOPED_TRACE(c.what);
        CCptDrawButton radio(nullptr, BS_AUTORADIOBUTTON);
        radio.m_nToolProfile = 1;
        radio.resize(120, h + 8);
        radio.SetWindowText(u"Radio");
        radio.SetCheck(c.check);
        radio.EnableWindow(!c.disabled);
        const QImage image = RenderWidget(radio);
        const int nCircleTop = (h + 8 - h) / 2;
        EXPECT_EQ(PixelAt(image, h / 2, nCircleTop + h / 2 + 1), c.dot);
        // This column near the left edge lies within the circle but outside the dot, so it shows
        // the fill alone.
        EXPECT_EQ(PixelAt(image, h / 6 + 1, nCircleTop + h / 2), c.fill);
        // The count starts to the right of the circle, because the checked dot is white like the
        // label.
        EXPECT_GT(CountColour(image, QRect(h + 2, 0, 120 - h - 2, h + 8), c.label), 0);
    }
}

TEST_F(ToolProfileTest, ComboTextAreaFocusAndDisabledGlyph)
{
    // c is 120 - 22 + 5 = 103. The text area covers columns 2 to 102 and rows 2 to 19, the arrow
    // area columns 104 to 117 and rows 3 to 19.
    const int W = 120, H = 22, c = W - H + 5;
    const QRect textArea(2, 2, c - 2, H - 4);
    const QRect arrow(c + 1, 3, W - 3 - c, H - 5);
    QWidget window;
    window.resize(200, 60);
    CCptDrawComboBox combo(&window, CBS_DROPDOWNLIST);
    combo.setGeometry(0, 0, W, H);
    combo.AddString(u"Abc");

    // No selection: an empty text area, only the face.
    QImage image = RenderWidget(combo);
    EXPECT_EQ(CountColour(image, textArea, RGB(60, 60, 60)), textArea.width() * textArea.height());
    combo.SetCurSel(0);
    image = RenderWidget(combo);
    // The copy has its own origin, so the box found in it is relative to the text area; the check
    // below adds textArea.left() back, 2 + 2 = 4.
    const QRect text = ColourBox(image.copy(textArea), RGB(255, 255, 255));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.left() + textArea.left(), 4) << "2 pixels into the text area";

    ASSERT_TRUE(ToolFocus(combo));
    image = RenderWidget(combo);
    EXPECT_EQ(PixelAt(image, 3, 3), RGB(50, 110, 180));
    EXPECT_EQ(PixelAt(image, c - 1, H - 3), RGB(50, 110, 180));

    // The pointer makes the whole drop-down list hot: the arrow button's
    // gradient starts from the hot top colour.
    QTest::mouseMove(&window, QPoint(10, 10));
    EXPECT_TRUE(NearColour(PixelAt(RenderWidget(combo), c + 2, 3), RGB(125, 125, 125)));
    // (150, 50) lies outside the 120 by 22 combo box but inside the window, so this move ends the
    // hot state.
    QTest::mouseMove(&window, QPoint(150, 50));
    EXPECT_TRUE(NearColour(PixelAt(RenderWidget(combo), c + 2, 3), RGB(105, 105, 105)));

    combo.EnableWindow(FALSE);
    image = RenderWidget(combo);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(75, 75, 75));
    EXPECT_GT(CountColour(image, arrow, RGB(160, 160, 160)), 3);
    EXPECT_EQ(CountColour(image, arrow, RGB(255, 255, 255)), 0);
}
