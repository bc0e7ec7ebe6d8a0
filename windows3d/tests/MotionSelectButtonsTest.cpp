// The motion selector's image buttons on the 3D editors' kit: its own
// picture cache over the library's compiled-in pictures, the toggle's
// release, the lightened faces and the disabled picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "windows3d/Lumora3DMotionSelector/MotionSelectDlg.h"
#include "windows3d/tests/MotionSelectTestSupport.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/PngImageCache.h"

using namespace mselecttest;

namespace {

// Both tests of the cache and tests of the buttons reach their pictures through one shared cache,
// so it is emptied before and after each test. Without that, a picture decoded by an earlier test
// would spoil the counts checked below.
class MotionSelectButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        MotionSelectImageCache().Clear();
    }
    void TearDown() override { MotionSelectImageCache().Clear(); }
    // sendEvent delivers before it returns, so a test can check the button's state on the next
    // line. The buttons argument is the state after the event: none left down for a release, the
    // left one otherwise.
    static void Mouse(QWidget& w, QEvent::Type type, QPoint at)
    {
        QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
};

TEST_F(MotionSelectButtons, TheTwentyTransportPicturesDecodeOnceEachFromTheLibrarysOwnCache)
{
    // The decode count is compared as a difference, so the test doesn't depend on Clear()
    // resetting it.
    const int nDecodes = MotionSelectImageCache().DecodeCount();
    for (UINT nID = 7022; nID <= 7041; ++nID) {
        SCOPED_TRACE(nID);
        const QImage* p = LoadPngImage(nID);
        ASSERT_NE(p, nullptr);
        // The ids 7022 to 7037 are sixteen pictures 36 wide, and 7038 to 7041 are four 70 wide,
        // which makes the 20 counted below.
        EXPECT_EQ(p->size(), nID >= 7038 ? QSize(70, 25) : QSize(36, 25));
        // A second load must hand back the same pointer, which shows it came from the cache
        // without a new decode.
        EXPECT_EQ(LoadPngImage(nID), p);
    }
    EXPECT_EQ(MotionSelectImageCache().DecodeCount(), nDecodes + 20);
    EXPECT_EQ(MotionSelectImageCache().EntryCount(), 20);
    // The motion editor's cache knows none of them.
    EXPECT_EQ(GetPngImage(7022), nullptr);
    EXPECT_EQ(LoadPngImage(7042), nullptr);
}

TEST_F(MotionSelectButtons, AToggleKeepsItsFlagWhenReleasedAfterThePointerLeft)
{
    CButtonImage button;
    button.SetImageCache(&MotionSelectImageCache());
    button.SetBitmaps(7022, 7023, 7024, 7025);
    button.SetCheckedImages(7026, 7027, 7028, 7029);
    button.show();
    EXPECT_EQ(button.size(), QSize(36, 25));
    const struct {
        const char* what;
        QPoint release;
        // The button is 36 by 25, so x = -20 lies outside and the flag stays 0, while (5, 5) lies
        // inside and flips it to 1.
        int nChecked;
    } cases[] = {{"released outside", QPoint(-20, 5), 0}, {"released over it", QPoint(5, 5), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button.SetChecked(0);
        Mouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        // While pressed and still unchecked, the button shows the third picture given to
        // SetBitmaps.
        EXPECT_EQ(button.GetCurrentImage(), LoadPngImage(7024));
        Mouse(button, QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(button.GetChecked(), c.nChecked);
    }
    EXPECT_EQ(button.GetCurrentImage(), LoadPngImage(7026));   // checked, normal
}

TEST_F(MotionSelectButtons, HoverAndPressedFacesAreLightenedBy16AndADisabledImageButtonShowsItsDisabledPicture)
{
    CButtonImage face;
    face.SetWindowText(CString(u"Ｏ　Ｋ"));
    face.resize(60, 20);
    const struct {
        const char* what;
        int nHover, nPressed;
        // Hover and pressed both add 16 to the normal face: 145 + 16 = 161 near the top, 75 + 16 =
        // 91 near the bottom.
        int nTop, nBottom;
    } cases[] = {{"normal", 0, 0, 145, 75}, {"hover", 1, 0, 161, 91}, {"pressed", 0, 1, 161, 91}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        face.m_nHover = c.nHover;
        face.m_nPressed = c.nPressed;
        const QImage shot = face.grab().toImage();
        EXPECT_EQ(qRed(shot.pixel(3, 2)), c.nTop);
        EXPECT_EQ(qGreen(shot.pixel(3, 17)), c.nBottom);
    }

    CButtonImage picture;
    picture.SetImageCache(&MotionSelectImageCache());
    picture.SetBitmaps(7030, 7031, 7032, 7033);
    picture.setEnabled(false);
    picture.Refresh();
    // Disabled wins over each state asked for: the fourth picture of SetBitmaps is shown.
    for (int nState : {CButtonImage_Base::kStateNormal, CButtonImage_Base::kStateHover, CButtonImage_Base::kStatePressed}) {
        picture.SelectImage(nState, picture.IsWindowEnabled());
        EXPECT_EQ(picture.GetCurrentImage(), LoadPngImage(7033)) << nState;
    }
}

TEST_F(MotionSelectButtons, CaptionModesPaintAsThePictureAlone)
{
    CButtonImage button;
    button.SetImageCache(&MotionSelectImageCache());
    button.SetBitmaps(7038, 7039, 7040, 7041);
    // Set before the first grab, so the picture compared against is painted under the same setting
    // as the two caption modes.
    button.m_nLooksAsImages = 1;
    const QImage plain = button.grab().toImage();
    button.SetModeImageCaption();
    EXPECT_EQ(button.m_nLook, CButtonImage_Base::kLookCheck);
    EXPECT_EQ(button.grab().toImage(), plain);
    button.SetModeImageText();
    EXPECT_EQ(button.grab().toImage(), plain);
}

} // namespace
