// The motion editor's small controls on Qt widgets (offscreen, real mouse
// and key events through QTest): the image button and its picture cache,
// the decimal edit, the coordinate pad, the property container and the
// text-box placement.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "platform/gl/KwPlatformGL.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/ColorStatics.h"
#include "windows3d/Lumora3DMotionEditorRUi/DecimalEdit.h"
#include "windows3d/Lumora3DMotionEditorRUi/GlViewStatic.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropBaseDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/PngImageCache.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

// Renders the widget anew on each call, so it shows the state at that moment. The mask drops the
// alpha byte, which lets results compare equal to Grey().
QRgb PixelOf(QWidget& w, int x, int y) { return w.grab().toImage().pixel(x, y) & 0xFFFFFF; }
QRgb Grey(int v) { return qRgb(v, v, v) & 0xFFFFFF; }

class MotionEditorButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets can't be built without an application object, so this comes before a test
        // body creates its first button.
        EnsureApplication();
        ClearPngImageCache();
    }
    void TearDown() override
    {
        // The folder override and the cached pictures outlive a single test, so both are reset
        // here. Otherwise a later test could be answered from this one's pictures.
        SetPngImageFolderForTest(nullptr);
        ClearPngImageCache();
    }
};

// The table fixes the order of precedence. A disabled button gets 6254 or 6258 whatever its check
// or state. An enabled checked box keeps 6253 even while hovered, and a radio shows 6279 when
// checked or pressed, so an unchecked radio already looks checked while held down.
TEST_F(MotionEditorButton, ImageChoiceFollowsLookCheckEnabledAndState)
{
    struct {
        bool bRadio;
        int nCheck, nEnabled, nState;
        UINT nID;
    } const cases[] = {
        {false, 1, 0, CButtonImage_Base::kStateNormal, 6254},
        {false, 0, 0, CButtonImage_Base::kStateHover, 6254},
        {false, 0, 1, CButtonImage_Base::kStateNormal, 6251},
        {false, 0, 1, CButtonImage_Base::kStateHover, 6252},
        {false, 1, 1, CButtonImage_Base::kStatePressed, 6253},
        {false, 1, 1, CButtonImage_Base::kStateHover, 6253},
        {true, 0, 1, CButtonImage_Base::kStateHover, 6280},
        {true, 0, 1, CButtonImage_Base::kStatePressed, 6279},
        {true, 1, 1, CButtonImage_Base::kStateNormal, 6279},
        {true, 1, 0, CButtonImage_Base::kStatePressed, 6258},
        {true, 0, 1, CButtonImage_Base::kStateNormal, 6281},
    };
    for (const auto& c : cases) {
        CButtonImage button;
        c.bRadio ? button.UseRadioImages() : button.UseCheckImages();
        // The flag is written straight to the base field, so the picture asserted below comes from
        // SelectImage alone and not from a check call that might redraw.
        button.CButtonImage_Base::m_nCheck = c.nCheck;
        EXPECT_EQ(button.SelectImage(c.nState, c.nEnabled), 1);
        // Without this guard two null pointers would compare equal on the next line and a missing
        // picture would pass.
        ASSERT_NE(GetPngImage(c.nID), nullptr) << c.nID;
        EXPECT_EQ(button.GetCurrentImage(), GetPngImage(c.nID)) << c.nID;
        // The same flags again without a state: nothing to choose.
        EXPECT_EQ(button.SelectImage(0, c.nEnabled), 0);
    }
}

TEST_F(MotionEditorButton, CompiledInCheckAndRadioPicturesAreEighteenByNineteenWithAlpha)
{
    for (UINT nID : {6251u, 6252u, 6253u, 6254u, 6258u, 6279u, 6280u, 6281u}) {
        const QImage* p = GetPngImage(nID);
        ASSERT_NE(p, nullptr) << nID;
        EXPECT_EQ(p->size(), QSize(18, 19)) << nID;
        EXPECT_EQ(qAlpha(p->pixel(0, 0)), 0) << nID;
    }
}

TEST_F(MotionEditorButton, ClickTogglesACheckBoxOnlyWhenReleasedOverIt)
{
    // The parent is declared before the button so that the button is destroyed first and takes
    // itself off the parent's child list. The other way round, the parent would delete a child
    // that lives on the stack.
    QWidget parent;
    parent.resize(200, 100);
    CButtonImage button(&parent, BS_AUTOCHECKBOX);
    button.setGeometry(10, 10, 80, 19);
    button.UseCheckImages();
    parent.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.GetCheck(), 1);
    EXPECT_EQ(button.GetCurrentImage(), GetPngImage(6253));

    // The box is checked at this point, so a release that wrongly counted as a click would bring
    // GetCheck() back to 0.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(button.m_nState, CButtonImage_Base::kStatePressed);
    // The pointer leaves; the hover timer notices it.
    QCursor::setPos(parent.mapToGlobal(QPoint(150, 80)));
    // The handler is called directly, so the test doesn't wait for a real timer. It takes the
    // pointer position from the cursor, which is why the cursor is moved first.
    button.OnTimer(1);
    EXPECT_EQ(button.m_nHover, 0);
    // The position is relative to the button: (140, 70) lies outside its 80 x 19 area. The check
    // stays at 1, but the pressed state must still be cleared.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(140, 70));
    EXPECT_EQ(button.GetCheck(), 1);
    EXPECT_EQ(button.m_nState, CButtonImage_Base::kStateNormal);
}

TEST_F(MotionEditorButton, HoverTimerShowsTheHoverPictureOfAnUncheckedRadio)
{
    QWidget parent;
    parent.resize(200, 100);
    CButtonImage button(&parent, BS_AUTORADIOBUTTON);
    button.setGeometry(10, 10, 80, 19);
    button.UseRadioImages();
    parent.show();
    // Moving the cursor alone isn't relied on to change the picture; the timer call after it does
    // the comparison, both on entering and on leaving.
    QCursor::setPos(button.mapToGlobal(QPoint(4, 4)));
    button.OnTimer(1);
    EXPECT_EQ(button.m_nHover, 1);
    EXPECT_EQ(button.GetCurrentImage(), GetPngImage(6280));
    QCursor::setPos(parent.mapToGlobal(QPoint(150, 80)));
    button.OnTimer(1);
    EXPECT_EQ(button.GetCurrentImage(), GetPngImage(6281));
}

TEST_F(MotionEditorButton, TextLookFillsFlatOrAGradientBrightenedWhileHovered)
{
    QWidget parent;
    parent.resize(200, 100);
    CButtonImage button(&parent);
    button.setGeometry(10, 10, 40, 20);
    parent.show();
    // With one colour set, the top row 2 and the bottom row 17 are both 128, a flat fill. The
    // other samples hit the frame: black at the top left corner, 0x20 in column 38 and row 18 of
    // the 40 x 20 button.
    button.SetGradientColors(RGB(128, 128, 128));
    EXPECT_EQ(PixelOf(button, 0, 0), Grey(0));
    EXPECT_EQ(PixelOf(button, 10, 2), Grey(128));
    EXPECT_EQ(PixelOf(button, 10, 17), Grey(128));
    EXPECT_EQ(PixelOf(button, 38, 10), Grey(0x20));
    EXPECT_EQ(PixelOf(button, 10, 18), Grey(0x20));

    button.SetGradientColors(0x919191);
    // A separate bottom colour turns the flat fill into a gradient: row 2 shows 0x91 (145) and row
    // 17 shows 0x4B (75).
    button.SetGradientBottom(0x4B4B4B);
    EXPECT_EQ(PixelOf(button, 10, 2), Grey(0x91));
    EXPECT_EQ(PixelOf(button, 10, 17), Grey(0x4B));
    QCursor::setPos(button.mapToGlobal(QPoint(4, 4)));
    button.OnTimer(1);
    // Hovering adds 16 to each end of the gradient, so 145 becomes 161 and 75 becomes 91. The last
    // check shows that the stored colours themselves weren't changed.
    EXPECT_EQ(PixelOf(button, 10, 2), Grey(0x91 + 16));
    EXPECT_EQ(PixelOf(button, 10, 17), Grey(0x4B + 16));
    QCursor::setPos(parent.mapToGlobal(QPoint(150, 80)));
    button.OnTimer(1);
    EXPECT_EQ(PixelOf(button, 10, 2), Grey(0x91));
}

// Puts a temporary folder behind the picture cache. A picture there is a file whose whole name is
// its decimal id, so a test adds one by writing a file before it first asks for that id.
class MotionEditorPngCache : public CTempRootTest {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearPngImageCache();
        // The base set-up runs before m_strRoot is used to build the picture folder.
        CTempRootTest::SetUp();
        m_strFolder = m_strRoot + "/png";
        std::filesystem::create_directories(m_strFolder);
        // Copies the path one byte to one UTF-16 unit, which holds as long as the temporary path
        // is plain ASCII.
        const std::u16string u(m_strFolder.begin(), m_strFolder.end());
        SetPngImageFolderForTest(u.c_str());
    }
    void TearDown() override
    {
        SetPngImageFolderForTest(nullptr);
        ClearPngImageCache();
        CTempRootTest::TearDown();
    }
    void WritePng(UINT nID, const QImage& image)
    {
        // The file name has no extension from which Qt could tell the format, so "PNG" is named
        // explicitly. A failed ASSERT in a helper leaves just the helper; the calling test runs
        // on.
        ASSERT_TRUE(image.save(QString::fromStdString(m_strFolder + "/" + std::to_string(nID)), "PNG"));
    }
    // Writes raw bytes under an id, for content that QImage::save could never produce. Binary mode
    // keeps the bytes unchanged.
    void WriteBytes(UINT nID, const std::string& bytes)
    {
        FILE* f = std::fopen((m_strFolder + "/" + std::to_string(nID)).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_strFolder;
};

TEST_F(MotionEditorPngCache, MissingIdsUseNoEntryAndEachIdDecodesOnce)
{
    EXPECT_EQ(GetPngImage(7999), nullptr);
    EXPECT_EQ(GetPngImage(0), nullptr);
    // Ids without a picture take no slot, so asking for unknown ids can't fill up the cache.
    EXPECT_EQ(GetPngImageEntryCount(), 0);

    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 40));
    WritePng(7001, image);
    // Decodes are counted from this baseline, so the test doesn't depend on what was decoded
    // before it.
    const int nDecodes = GetPngImageDecodeCount();
    const QImage* p = GetPngImage(7001);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->pixel(1, 1), qRgba(10, 20, 30, 40));
    // The same pointer and a decode count that rose by just one show that the second call was
    // answered from the cache.
    EXPECT_EQ(GetPngImage(7001), p);
    EXPECT_EQ(GetPngImageDecodeCount(), nDecodes + 1);

    // Bytes that are no PNG keep their id with an empty picture.
    WriteBytes(7002, "not a picture");
    // A picture that can't be decoded gives a non-null pointer to a null QImage, so a caller has
    // to check both. The failure is cached as well: the second request leaves the count at
    // baseline + 2, one decode for 7001 and one for 7002.
    const QImage* pBad = GetPngImage(7002);
    ASSERT_NE(pBad, nullptr);
    EXPECT_TRUE(pBad->isNull());
    EXPECT_EQ(GetPngImage(7002), pBad);
    EXPECT_EQ(GetPngImageDecodeCount(), nDecodes + 2);
    EXPECT_EQ(GetPngImageEntryCount(), 2);
}

TEST_F(MotionEditorPngCache, AFullCacheAnswersNullForANewId)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 255));
    // This loop runs to <= and writes one file more than the cache has slots. The last id
    // therefore does have a picture, and its null answer can only mean that the cache is full.
    for (int i = 0; i <= kPngImageCacheSize; ++i) WritePng(10000 + i, image);
    for (int i = 0; i < kPngImageCacheSize; ++i) ASSERT_NE(GetPngImage(10000 + i), nullptr) << i;
    EXPECT_EQ(GetPngImage(10000 + kPngImageCacheSize), nullptr);
    // The first id is still served, so a full cache refuses newcomers and doesn't evict older
    // entries.
    EXPECT_NE(GetPngImage(10000), nullptr);
}

TEST_F(MotionEditorPngCache, PictureLooksBlendTheAlphaOntoTheBlendColour)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 50, 128));
    WritePng(7003, image);
    QWidget parent;
    parent.resize(100, 100);
    CButtonImage button(&parent);
    // Setting the pictures also resizes the button to them, so the 3 x 2 file has to exist before
    // this call.
    button.SetBitmaps(7003, 7003, 7003, 7003);
    EXPECT_EQ(button.size(), QSize(3, 2));
    parent.show();
    const QRgb px = PixelOf(button, 1, 1);
    // The blend is source-over with whole-number division on the grey 0x4B (75). For red, (200 *
    // 128 + 127 * 75) / 255 = 35125 / 255, which gives 137; green gives 87 and blue 62.
    EXPECT_EQ(qRed(px), (200 * 128 + 127 * 0x4B) / 255);
    EXPECT_EQ(qGreen(px), (100 * 128 + 127 * 0x4B) / 255);
    EXPECT_EQ(qBlue(px), (50 * 128 + 127 * 0x4B) / 255);
}

// The Take button's count shows over its blank picture, and follows the
// text; an image button without the switch stays the picture alone.
TEST_F(MotionEditorPngCache, AnImageButtonWithTextOnItsPictureDrawsItsChangingText)
{
    QImage image(52, 22, QImage::Format_ARGB32);
    image.fill(qRgba(60, 60, 60, 255));
    WritePng(7004, image);
    QWidget parent;
    parent.resize(100, 100);
    CButtonImage button(&parent);
    button.SetBitmaps(7004, 7004, 7004, 7004);
    parent.show();
    // This grab is the reference. Setting a text while the switch is off must leave the button
    // identical to it, pixel for pixel.
    const QImage blank = button.grab().toImage();
    button.SetWindowText(CString(u"Take"));
    EXPECT_EQ(button.grab().toImage(), blank);
    button.m_bTextOnImage = 1;
    const QImage take = button.grab().toImage();
    EXPECT_NE(take, blank);
    // The picture is the same one and the switch stays on, so any difference from the earlier grab
    // comes from the new text.
    button.SetWindowText(CString(u"Take:2"));
    EXPECT_NE(button.grab().toImage(), take);
    // The text is light on the dark picture.
    int nLight = 0;
    // The picture's own red is 60, so a pixel above 150 must belong to the text. The threshold
    // asks for more than ten of them, which leaves room for differences between fonts.
    const QImage two = button.grab().toImage();
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x) nLight += qRed(two.pixel(x, y)) > 150 ? 1 : 0;
    EXPECT_GT(nLight, 10);
}

class MotionEditorDecimalEdit : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

// Each case starts from a text and a selection, types one key and compares the whole text. Equal
// start and end mean a bare caret. A refused key must leave the selected text in place too, as
// with the point typed over "1.5".
TEST_F(MotionEditorDecimalEdit, TypedCharactersFollowTheSignedDecimalRules)
{
    struct {
        const char16_t* pszText;
        int nStart, nEnd;
        char ch;
        const char16_t* pszAfter;
    } const cases[] = {
        {u"12", 2, 2, '-', u"12"},     // a sign only at the start
        {u"-5", 0, 0, '3', u"-5"},     // no digit in front of the sign
        {u"-5", 0, 2, '7', u"7"},      // the selection takes the sign with it
        {u"1.5", 0, 3, '.', u"1.5"},   // one point, even over the first
        {u"12", 0, 0, '-', u"-12"},
        {u"-2", 0, 0, '-', u"-2"},     // one sign
        {u"-2", 0, 1, '-', u"-2"},     // the sign replaces the sign
        {u"12", 2, 2, '.', u"12."},
        {u"12", 2, 2, 'a', u"12"},
        {u"12", 2, 2, ' ', u"12"},
    };
    for (const auto& c : cases) {
        CDecimalEdit edit;
        edit.SetWindowText(c.pszText);
        edit.SetSel(c.nStart, c.nEnd);
        // Keys go to the inner field, since that is the widget that takes the typing, while text
        // and selection are set through the outer control.
        QTest::keyClick(edit.GetField(), c.ch);
        EXPECT_EQ(edit.GetWindowText(), CString(c.pszAfter)) << CString(c.pszText).GetLength() << " " << c.ch;
    }
    CDecimalEdit edit;
    edit.SetWindowText(u"12");
    edit.SetSel(2, 2);
    // Editing keys aren't subject to the character rules: Backspace after "12" must still delete
    // the 2.
    QTest::keyClick(edit.GetField(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), CString(u"1"));
}

// A parent that records what it is sent and answers the lock question.
class CPadParent : public CWnd, public CLockInterface {
public:
    // Counts the questions as well as answering them, so a test can tell when the pad asks and not
    // just what it does with the answer.
    int IsLocked() override { ++m_nAsked; return m_nLocked; }
    // Stores each message and passes none on to the base class, so the size of m_sent is the exact
    // number of messages received.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_sent.push_back({message, wParam, lParam});
        return 0;
    }
    int m_nLocked = 0;
    int m_nAsked = 0;
    struct CSent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<CSent> m_sent;
};

// On this 100 x 51 pad the three marks fit x = 50 + 49v and y = 25 - 25v. The y axis is turned
// round because pixels count downwards, so +1 is the top row and -1 the bottom row, 50.
TEST_F(MotionEditorDecimalEdit, PadMarkerFormulasAndADragThatEndsWithANotice)
{
    CPadParent parent;
    parent.resize(300, 200);
    CCoordStatic pad(&parent);
    pad.setGeometry(10, 10, 100, 51);
    struct {
        float v;
        int x, y;
    } const marks[] = {{0.0f, 50, 25}, {1.0f, 99, 0}, {-1.0f, 1, 50}};
    for (const auto& m : marks) {
        pad.SetMarkerX(m.v);
        pad.SetMarkerY(m.v);
        EXPECT_EQ(pad.m_nMarkerX, m.x) << m.v;
        EXPECT_EQ(pad.m_nMarkerY, m.y) << m.v;
    }
    parent.show();
    // While the parent reports a lock, a press starts no drag and leaves the marker at 50, and the
    // release that follows sends nothing.
    parent.m_nLocked = 1;
    pad.SetMarkerX(0);
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pad.m_nDragging, 0);
    EXPECT_EQ(pad.m_nMarkerX, 50);
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(parent.m_sent.empty());

    parent.m_nLocked = 0;
    // The press itself already moves the marker to the pointer, before any mouse movement.
    QTest::mousePress(&pad, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(pad.m_nDragging, 1);
    EXPECT_EQ(pad.m_nMarkerX, 10);
    // Points outside the pad are clamped to its pixels: 500 becomes 99, the last column, and -20
    // becomes 0.
    QTest::mouseMove(&pad, QPoint(500, -20));
    EXPECT_EQ(pad.m_nMarkerX, 99);
    EXPECT_EQ(pad.m_nMarkerY, 0);
    // The release position counts as a last move, clamped like the others: -5 becomes 0 and 30 is
    // kept. Column 0 can be reached this way although a value of -1 gives column 1.
    QTest::mouseRelease(&pad, Qt::LeftButton, {}, QPoint(-5, 30));
    EXPECT_EQ(pad.m_nMarkerX, 0);
    EXPECT_EQ(pad.m_nMarkerY, 30);
    EXPECT_EQ(pad.m_nDragging, 0);
    // Two presses, two questions: the lock is asked about when a drag would begin, not on moves or
    // on release.
    EXPECT_EQ(parent.m_nAsked, 2);
    // The whole drag produces one message, which carries the pad's own address in lParam. The
    // ASSERT keeps the lines below from indexing an empty vector.
    ASSERT_EQ(parent.m_sent.size(), 1u);
    EXPECT_EQ(parent.m_sent[0].message, 1034u);
    EXPECT_EQ(parent.m_sent[0].wParam, 1u);
    EXPECT_EQ(parent.m_sent[0].lParam, reinterpret_cast<LPARAM>(&pad));
}

class MotionEditorPropBase : public CTempRootTest {
protected:
    void SetUp() override
    {
        EnsureApplication();
        CTempRootTest::SetUp();
    }
};

TEST_F(MotionEditorPropBase, AFillPanelFillsAndOthersScrollInPixelsAndTenths)
{
    CPropBaseDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    dlg.resize(200, 150);
    dlg.show();
    // Starting at -1 makes sure the values checked later were really written by GetScrollRange.
    int nMin = -1, nMax = -1;

    // Showing a panel is enough to make it the current one. This panel takes the container's size,
    // follows its resizing, and leaves a scroll range of 1 because there is nothing to scroll.
    dlg.m_frameGroupProp.show();
    EXPECT_EQ(dlg.m_pCurrent, &dlg.m_frameGroupProp);
    EXPECT_EQ(dlg.m_frameGroupProp.geometry(), QRect(0, 0, 200, 150));
    dlg.GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMax, 1);
    dlg.resize(260, 170);
    EXPECT_EQ(dlg.m_frameGroupProp.geometry(), QRect(0, 0, 260, 170));
    dlg.m_frameGroupProp.hide();

    // This panel keeps its own size, and that size becomes the scroll range: 300 down and 400
    // across. The page is the container's visible height, 170 since the resize above.
    dlg.m_keyFrameProp.resize(400, 300);
    dlg.m_keyFrameProp.show();
    dlg.GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 300);
    dlg.GetScrollRange(SB_HORZ, &nMin, &nMax);
    EXPECT_EQ(nMax, 400);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 0, 0, 0};
    dlg.GetScrollInfo(SB_VERT, &si);
    EXPECT_EQ(si.nPage, 170u);

    struct {
        UINT nCode, nThumb;
        // The steps build on each other, each starting where the last one stopped. A line is 1
        // pixel and a page a tenth of the panel, so 1 + 300 / 10 = 31. Code 4 leaves the position
        // alone despite its thumb value of 200. A tracked thumb of 1000 is clamped to 300, and a
        // further line down stays there.
        int nPos;
    } const steps[] = {
        {SB_LINEUP, 0, 0},  {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 31}, {4, 200, 31},
        {SB_PAGEUP, 0, 1},  {SB_THUMBTRACK, 1000, 300}, {SB_LINEDOWN, 0, 300},
    };
    for (const auto& s : steps) {
        SendMessage(dlg.GetSafeHwnd(), WM_VSCROLL, MAKELONG(s.nCode, s.nThumb), 0);
        EXPECT_EQ(dlg.GetScrollPos(SB_VERT), s.nPos) << s.nCode;
        // The panel is moved against the scroll position, so at position 300 its top edge lies at
        // -300.
        EXPECT_EQ(dlg.m_keyFrameProp.y(), -s.nPos) << s.nCode;
    }
    // The horizontal page is a tenth of the width, 400 / 10 = 40. The vertical offset of -300 must
    // survive a horizontal scroll.
    SendMessage(dlg.GetSafeHwnd(), WM_HSCROLL, MAKELONG(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(dlg.m_keyFrameProp.pos(), QPoint(-40, -300));
    EXPECT_EQ(dlg.m_keyFrameProp.size(), QSize(400, 300));

    RECT rcSizing{0, 0, 30, 250};
    // Changes the proposed rectangle in place: a width of 30 is widened to 100 by moving the right
    // edge, while the height of 250 is accepted as it is.
    dlg.OnSizing(0, &rcSizing);
    EXPECT_EQ(rcSizing.right, 100);
    EXPECT_EQ(rcSizing.bottom, 250);

    // Hiding the panel brings the range back to 1, so the earlier extent of 300 doesn't linger.
    dlg.m_keyFrameProp.hide();
    dlg.GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMax, 1);
    // With no panel shown the container shows the editor's control grey.
    EXPECT_EQ(PixelOf(dlg, 5, 5), Grey(75));
}

TEST_F(MotionEditorPropBase, ItsRectangleIsStoredOnceInitialisedAndRestored)
{
    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    {
        CPropBaseDlg dlg(&parent);
        dlg.setGeometry(1, 2, 150, 150);
        RECT rc{};
        // The geometry set before CreateDlg must not be stored. Storing it would overwrite the
        // saved rectangle with a start-up size before it could be restored.
        EXPECT_EQ(RegGetEditorRect(u"CPropBaseDlg", u"DialogRect", &rc), 0);
        ASSERT_TRUE(dlg.CreateDlg(&parent));
        dlg.show();
        dlg.setGeometry(30, 40, 250, 180);
        ASSERT_EQ(RegGetEditorRect(u"CPropBaseDlg", u"DialogRect", &rc), 1);
        // Position and size are stored as edges: 30 + 250 = 280 on the right and 40 + 180 = 220 at
        // the bottom.
        EXPECT_EQ(CRect(rc), CRect(30, 40, 280, 220));
    }
    // The first dialog is gone by now, so this one can only get its rectangle from the stored
    // value. CreateDlg restores it without the dialog being shown.
    CPropBaseDlg dlg(&parent);
    ASSERT_TRUE(dlg.CreateDlg(&parent));
    EXPECT_EQ(dlg.geometry(), QRect(30, 40, 250, 180));
}

// The overlap test looks at corners, not at shared area, so two bars that cross don't count as
// overlapping. The one-way form asks whether a corner of b lies in a, so swapping a big and a
// small rectangle changes its answer; the two-way form also tries a's corners in b.
TEST(MotionEditorPlacement, CornerOverlapAndPlacementAvoidingObstacles)
{
    struct {
        RECT a, b;
        bool bOneWay, bOverlap;
    } const overlaps[] = {
        {{0, 10, 100, 20}, {40, 0, 60, 100}, false, false},  // a cross, no corner inside
        {{0, 0, 50, 50}, {40, 40, 80, 80}, true, true},
        {{0, 0, 100, 100}, {10, 10, 20, 20}, true, true},    // b inside a
        {{10, 10, 20, 20}, {0, 0, 100, 100}, true, false},   // one way only looks at b's corners
        {{10, 10, 20, 20}, {0, 0, 100, 100}, false, true},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, false},     // touching edges
    };
    for (const auto& o : overlaps)
        EXPECT_EQ(RectsOverlapByCorner(o.a, o.b, o.bOneWay), o.bOverlap) << o.a.left << "," << o.b.left;

    const RECT bounds{0, 0, 100, 100};
    RECT box{10, 35, 40, 55};
    const RECT obstacles[] = {{0, 30, 100, 50}};
    // The box moves down by 15, from 35 to 50, and keeps its 30 x 20 size. It then touches the
    // obstacle's lower edge, which doesn't count as overlap.
    EXPECT_TRUE(PlaceRectAvoiding(&box, obstacles, 1, bounds));
    EXPECT_EQ(CRect(box), CRect(10, 50, 40, 70));

    // Sticking out of the bounds, it is shifted back in first.
    RECT outside{-20, 90, 10, 120};
    // A null list is fine with a count of 0. The box shifts right by 20 and up by 30 without
    // changing size.
    EXPECT_TRUE(PlaceRectAvoiding(&outside, nullptr, 0, bounds));
    EXPECT_EQ(CRect(outside), CRect(0, 70, 30, 100));

    // An obstacle turned inside out adds nothing to the united area, so the
    // box lands on it again and again until the 3 x count moves run out.
    RECT caught{10, 10, 40, 40};
    // The second rectangle lies outside the bounds and can't be hit, but it counts towards the
    // limit, which is 3 x 2 = 6 moves here.
    const RECT inverted[] = {{21, 21, 15, 15}, {200, 200, 300, 300}};
    EXPECT_FALSE(PlaceRectAvoiding(&caught, inverted, 2, bounds));
    // Even when no free place is found, the box is left inside the bounds and with its height
    // unchanged.
    EXPECT_GE(caught.left, bounds.left);
    EXPECT_GE(caught.top, bounds.top);
    EXPECT_LE(caught.right, bounds.right);
    EXPECT_LE(caught.bottom, bounds.bottom);
    EXPECT_EQ(caught.bottom - caught.top, 30);
}

} // namespace

namespace {

class MotionEditorGlPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // Skipping in SetUp keeps the test body from running at all, so the tests below can assume
        // that GL is there.
        if (!KwGLIsAvailable()) GTEST_SKIP() << "no GL";
    }
    // The background is about 40 in each channel, so a limit of 60 leaves a gap. A pixel between
    // the two is neither lit nor background.
    static bool Lit(QRgb px) { return qRed(px) > 60 || qGreen(px) > 60 || qBlue(px) > 60; }
    static bool Background(QRgb px)
    {
        return std::abs(qRed(px) - 40) <= 2 && std::abs(qGreen(px) - 40) <= 2 && std::abs(qBlue(px) - 40) <= 2;
    }
};

TEST_F(MotionEditorGlPreview, TheSphereIsLitInTheMiddleOnTheDarkBackground)
{
    QWidget parent;
    parent.resize(200, 200);
    CGlViewStatic view(&parent);
    view.setGeometry(0, 0, 100, 100);
    view.CreateGL();
    ASSERT_NE(view.m_hGLRC, nullptr);
    EXPECT_EQ(view.m_light.SpotCutoff, 180.0f);
    EXPECT_EQ(view.m_light.SpotDirection[2], -1.0f);
    // The grab comes first because painting is what renders the picture read on the next line.
    const QImage face = view.grab().toImage();
    const QImage& picture = view.GetPicture();
    ASSERT_EQ(picture.size(), QSize(100, 100));
    EXPECT_TRUE(Lit(picture.pixel(50, 50)));
    EXPECT_TRUE(Background(picture.pixel(2, 2)));
    EXPECT_TRUE(Background(picture.pixel(97, 97)));
    // The widget has to show the rendered picture unchanged. The mask leaves out alpha, which may
    // differ between a widget grab and the picture.
    EXPECT_EQ(face.pixel(50, 50) & 0xFFFFFF, picture.pixel(50, 50) & 0xFFFFFF);
    view.ReleaseGL();
    EXPECT_EQ(view.m_hGLRC, nullptr);
}

TEST_F(MotionEditorGlPreview, TheArrowLiesAlongItsDirection)
{
    const float along[3] = {0.0f, 0.0f, 1.0f};
    // Computing the matrix needs no GL context, so this object gets neither a parent nor
    // CreateGL().
    CGlViewStatic2 matrixOnly;
    matrixOnly.SetDirection(along);
    // Elements 8 to 10 hold the direction (0, 0, 1) itself. Elements 0 to 2 and 4 to 6 are two
    // unit vectors at right angles to it, (0, 1, 0) and (-1, 0, 0), and nothing is moved, since 12
    // to 14 are 0.
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrixOnly.m_fMatrix[i], expected[i]) << i;

    // Along z the arrow faces the eye: a round shape in the middle. Along x
    // it lies across the view, wider than high.
    struct {
        float d[3];
        bool bWide;
    } const cases[] = {{{0, 0, 1}, false}, {{1, 0, 0}, true}};
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(200, 200);
        CGlViewStatic2 view(&parent);
        view.setGeometry(0, 0, 100, 100);
        view.CreateGL();
        // The direction is set before the grab, so the picture that is painted already shows it.
        view.SetDirection(c.d);
        view.grab();
        const QImage& picture = view.GetPicture();
        ASSERT_EQ(picture.size(), QSize(100, 100));
        EXPECT_TRUE(Lit(picture.pixel(50, 50)));
        int nWide = 0, nHigh = 0;
        for (int i = 0; i < 100; ++i) {
            // Counts lit pixels along the middle row and the middle column, each bool adding 0 or
            // 1. A round shape gives nearly equal counts, within 3, while an arrow lying across
            // gives a row count more than 20 higher.
            nWide += Lit(picture.pixel(i, 50));
            nHigh += Lit(picture.pixel(50, i));
        }
        if (c.bWide)
            EXPECT_GT(nWide, nHigh + 20);
        else
            EXPECT_NEAR(nWide, nHigh, 3);
        // Each case has its own view and context, released here before the view goes out of scope.
        view.ReleaseGL();
    }
}

} // namespace
