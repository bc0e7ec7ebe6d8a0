// The digital zoom dialog, offscreen: typing limits, units, the preview's
// arithmetic and drawing, and dragging a stop rectangle in the preview.
#include "editor/view/ZoomDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

namespace {

class ZoomDialog : public testing::Test {
protected:
    void SetUp() override { EnsureKitApplication(); }
    // A 1920 x 1080 layer with a stop rectangle inside it.
    static void Layer(CZoomDialog& dlg)
    {
        dlg.m_nLayerWidth = 1920;
        dlg.m_nLayerHeight = 1080;
        dlg.m_nZoomSpeed = 30;
        dlg.m_nZoomDelay = 10;
        dlg.m_nZoomStopX = 480;
        dlg.m_nZoomStopY = 270;
        dlg.m_nZoomStopW = 960;
        dlg.m_nZoomStopH = 540;
    }
    static std::u16string Text(CZoomDialog& dlg, int i) { return dlg.m_edValue[i].GetWindowText().str(); }
    static void Drag(CZoomDialog& dlg, QPoint from, QPoint to)
    {
        SendMouse(dlg, QEvent::MouseButtonPress, from.x(), from.y(), true);
        SendMouse(dlg, QEvent::MouseMove, to.x(), to.y(), true);
        SendMouse(dlg, QEvent::MouseButtonRelease, to.x(), to.y(), false);
    }
    static std::vector<int> Stop(const CZoomDialog& d)
    {
        return {d.m_nZoomStopX, d.m_nZoomStopY, d.m_nZoomStopW, d.m_nZoomStopH};
    }
};

} // namespace

TEST_F(ZoomDialog, TypedValuesAreHeldWithinTheirLimitsAtOnce)
{
    CZoomDialog dlg;
    Layer(dlg);
    dlg.m_nFrameMode = 2;
    const struct {
        int nField;
        const char16_t* pszTyped;
        const char16_t* pszShown;
        int nValue;
    } cases[] = {
        {0, u"1500", u"999frm", 999},
        {0, u"-3", u"0frm", 0},
        {1, u"12", u"12", 12},   // inside the range the typed text stays
        {4, u"5000", u"1440px", 1440},  // W - StopX
        {2, u"1500", u"480px", 480},    // W - StopW, with the width just typed
        {5, u"abc", u"abc", 0},  // no leading integer reads as 0
    };
    std::vector<int> values;
    RunBox(dlg, [&] {
        EXPECT_EQ(Text(dlg, 0), u"30frm");
        EXPECT_EQ(Text(dlg, 2), u"480px");
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.nField << " " << CString(c.pszTyped).ToUtf8());
            dlg.m_edValue[c.nField].SetWindowText(CString(c.pszTyped));
            EXPECT_EQ(Text(dlg, c.nField), c.pszShown);
        }
        values = {dlg.m_nZoomSpeed, dlg.m_nZoomDelay, dlg.m_nZoomStopW, dlg.m_nZoomStopX, dlg.m_nZoomStopH};
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(values, (std::vector<int>{0, 12, 1440, 480, 0}));
}

TEST_F(ZoomDialog, ProgressiveFramesShowPfrm)
{
    CZoomDialog dlg;
    Layer(dlg);
    dlg.m_nFrameMode = 3;
    RunBox(dlg, [&] {
        EXPECT_EQ(Text(dlg, 0), u"30pfrm");
        EXPECT_EQ(Text(dlg, 1), u"10pfrm");
    });
}

TEST_F(ZoomDialog, PreviewKeepsTheLayersAspect)
{
    EXPECT_EQ(CZoomDialog::FitPreviewSize(580, 331, 1920, 1080).cx, 580);
    EXPECT_EQ(CZoomDialog::FitPreviewSize(580, 331, 1920, 1080).cy, 326);
    // A tall layer keeps the height and narrows the width.
    EXPECT_EQ(CZoomDialog::FitPreviewSize(580, 331, 1080, 1920).cx, 186);
    EXPECT_EQ(CZoomDialog::FitPreviewSize(580, 331, 1080, 1920).cy, 331);
    // No layer size: the area stays.
    EXPECT_EQ(CZoomDialog::FitPreviewSize(580, 331, 0, 0).cy, 331);
}

TEST_F(ZoomDialog, DragArithmetic)
{
    const CRect rc(10, 10, 10 + 480, 10 + 270);  // a quarter of 1920 x 1080
    int a[4], b[4];
    // Either direction gives one rectangle.
    CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(110, 60), CPoint(350, 200), a);
    CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(350, 200), CPoint(110, 60), b);
    EXPECT_EQ(std::vector<int>(a, a + 4), std::vector<int>(b, b + 4));
    // 100 x 10 preview pixels: the height follows the width's aspect and
    // grows equally above and below the dragged band.
    CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(110, 110), CPoint(210, 120), a);
    EXPECT_EQ(a[2], 400);
    EXPECT_EQ(a[3], 225);
    EXPECT_EQ(a[0], 400);
    EXPECT_EQ(a[1] + a[3] / 2, 420);  // centred on the band of rows 400 to 440
    // Widened past the layer's edge, the rectangle moves back inside.
    CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(10, 10), CPoint(110, 11), a);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(a[3], 225);
    CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(390, 279), CPoint(490, 280), a);
    EXPECT_EQ(a[0] + a[2], 1920);
    EXPECT_EQ(a[1] + a[3], 1080);
}

TEST_F(ZoomDialog, DraggingInThePreview)
{
    CZoomDialog dlg;
    Layer(dlg);
    std::vector<int> afterClick, afterDrag, afterOutside;
    std::u16string strX;
    RunBox(dlg, [&] {
        const CRect rc = dlg.GetPreviewRect();
        ASSERT_GT(rc.Width(), 100);
        const QPoint mid(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
        Drag(dlg, mid, mid);
        afterClick = Stop(dlg);
        Drag(dlg, QPoint(rc.left + 10, rc.top + 10), QPoint(rc.left + 10 + rc.Width() / 4, rc.top + 10 + 200));
        afterDrag = Stop(dlg);
        strX = Text(dlg, 2);
        // Ending far outside: as if it ended at the preview's corner.
        Drag(dlg, mid, QPoint(rc.right + 500, rc.bottom + 500));
        afterOutside = Stop(dlg);
        int expected[4];
        CZoomDialog::DragToStopRect(rc, 1920, 1080, CPoint(mid.x(), mid.y()), CPoint(rc.right, rc.bottom), expected);
        EXPECT_EQ(afterOutside, std::vector<int>(expected, expected + 4));
    });
    EXPECT_EQ(afterClick, (std::vector<int>{480, 270, 960, 540}));
    ASSERT_EQ(afterDrag.size(), 4u);
    EXPECT_NE(afterDrag, afterClick);
    CString strExpected;
    strExpected.Format(u"%dpx", afterDrag[0]);
    EXPECT_EQ(strX, strExpected.str());
    EXPECT_NEAR(double(afterDrag[2]) / afterDrag[3], 16.0 / 9.0, 0.01);
}

TEST_F(ZoomDialog, PreviewPicture)
{
    const COLORREF kStop = RGB(50, 110, 180);
    const struct {
        const char* what;
        bool bSource;
        int w, h;
        bool bOutline;
    } cases[] = {
        {"no source, a rectangle", false, 960, 540, true},
        {"zero width", false, 0, 540, false},
        {"zero height", true, 960, 0, false},
    };
    CKWFrameBuffer source(1920, 1080, 1);
    for (int i = 0; i < 1920 * 1080; ++i) source.GetBufferDWord()[i] = 0x00FFFFFF;  // transparent white
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 960; ++x) source.GetBufferDWord()[y * 1920 + x] = 0xFFFF0000;  // opaque red left half
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CZoomDialog dlg;
        Layer(dlg);
        dlg.m_nZoomStopW = c.w;
        dlg.m_nZoomStopH = c.h;
        if (c.bSource) dlg.m_pSourceFb = &source;
        RunBox(dlg, [&] {
            const QImage image = RenderWidget(dlg);
            const CRect rc = dlg.GetPreviewRect();
            const QRect q(rc.left, rc.top, rc.Width(), rc.Height());
            EXPECT_EQ(CountColour(image, q, kStop) > 0, c.bOutline);
            // Transparent source pixels and a missing source are black.
            EXPECT_EQ(PixelAt(image, rc.right - 3, rc.top + 3), RGB(0, 0, 0));
            if (c.bSource) {
                EXPECT_EQ(PixelAt(image, rc.left + 3, rc.top + 3), RGB(255, 0, 0));
            }
        });
    }
}

TEST_F(ZoomDialog, ArrowKeysAndWheelStepTheFocusedField)
{
    CZoomDialog dlg;
    Layer(dlg);
    dlg.m_nFrameMode = 2;
    RunBox(dlg, [&] {
        QWidget* pField = dlg.m_edValue[0].GetField();
        pField->setFocus();
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(pField, &up);
        EXPECT_EQ(dlg.m_nZoomSpeed, 31);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(pField, &down);
        QApplication::sendEvent(pField, &down);
        EXPECT_EQ(dlg.m_nZoomSpeed, 29);
        EXPECT_EQ(Text(dlg, 0), u"29frm");
        // At the limit a step is held back by the change limits.
        dlg.m_edValue[0].SetWindowText(CString(u"999"));
        QApplication::sendEvent(pField, &up);
        EXPECT_EQ(Text(dlg, 0), u"999frm");
        // The wheel turned over another field steps the focused one; a
        // turn back subtracts 1.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(pField, &focusIn);
        QApplication::sendEvent(dlg.m_edValue[1].GetField(), &wheel);
        EXPECT_EQ(Text(dlg, 0), u"998frm");
        EXPECT_EQ(dlg.m_nZoomDelay, 10);
    });
}
