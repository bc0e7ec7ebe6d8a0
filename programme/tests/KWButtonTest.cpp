// The skinned button offscreen: its layout, looks and colour schemes read
// back from sampled pixels, and its states driven by real mouse and key
// events.

#include "programme/controls/KWButton.h"

#include "platform/TempFolder.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QFont>
#include <QTest>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

class KWButtonTest : public ::testing::Test {
protected:
    // Before the fixture's widgets are made.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Create(CString(kw::TempFolder() + "/programme_button")));
        const std::string strFolder = m_temp.GetPath().ToUtf8();
        m_strRed = CString(strFolder + "/red.png");
        m_strGreen = CString(strFolder + "/green.png");
        qvstest::WritePng(m_strRed.ToUtf8(), 10, 10, [](int, int) { return qRgb(255, 0, 0); });
        qvstest::WritePng(m_strGreen.ToUtf8(), 10, 10, [](int, int) { return qRgb(0, 255, 0); });
    }
    // A button of the parent at w x h.
    CKWButton& Make(int nStyle, int w, int h, const CString& strText)
    {
        m_buttons.push_back(std::make_unique<CKWButton>());
        CKWButton& b = *m_buttons.back();
        m_parent.Adopt(b, 1000 + static_cast<int>(m_buttons.size()));
        b.setGeometry(0, 0, w, h);
        b.m_nStyle = nStyle;
        b.m_strText = strText;
        return b;
    }

    kw::CHeldFolder m_temp;
    CString m_strRed, m_strGreen;
    qvstest::CParent m_parent;
    std::vector<std::unique_ptr<CKWButton>> m_buttons;
};

// The box holding every pixel of a colour; empty when there is none.
QRect BoxOf(const QImage& image, COLORREF cr, const QRect& within)
{
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (PixelAt(image, x, y) == cr) box |= QRect(x, y, 1, 1);
    return box;
}

bool Near(COLORREF a, COLORREF b, int nTolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= nTolerance && std::abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

} // namespace

TEST_F(KWButtonTest, PushButtonPlacesItsPictureAndLabel)
{
    const struct { const char* what; bool bFirst; const char16_t* text; QPoint image; int labelCentre; } cases[] = {
        // Both pictures, no label: the picture box is centred.
        {"centred picture", true, u"", QPoint(38, 3), -1},
        // Only the second picture: it sits at the top-left corner and the
        // label takes the full width.
        {"one picture", false, u"ABC", QPoint(0, 1), 50},
        {"picture and label", true, u"ABC", QPoint(3, 4), 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWButton& b = Make(0, 100, 30, c.text);
        b.SetTexts(c.bFirst ? m_strRed : CString(u"/no/such.png"), m_strGreen);
        const QImage image = RenderWidget(b);
        // The frame and its corners are drawn over the picture's edges; its
        // far corner tells where it lies.
        const QRect green = BoxOf(image, kGreen, QRect(0, 0, 100, 30));
        EXPECT_EQ(green.bottomRight(), c.image + QPoint(9, 9));
        EXPECT_EQ(BoxOf(image, kRed, QRect(0, 0, 100, 30)), QRect());   // not pressed: the second picture
        const QRect label = BoxOf(image, RGB(255, 255, 255), QRect(0, 3, 100, 24));
        if (c.labelCentre < 0) {
            EXPECT_TRUE(label.isEmpty());
        } else {
            ASSERT_FALSE(label.isEmpty());
            EXPECT_NEAR(label.center().x(), c.labelCentre, 3);
        }
    }
}

TEST(KWButton, LabelTurnsBoldFromFortyPixels)
{
    qvstest::EnsureControlsApplication();
    EXPECT_EQ(CKWButton::LabelFont(105, 39).weight(), QFont::Normal);
    EXPECT_EQ(CKWButton::LabelFont(105, 40).weight(), QFont::Bold);
    EXPECT_EQ(CKWButton::LabelFont(105, 40).pixelSize(), 13);   // whole points: 10 pt at 96 dpi
    EXPECT_EQ(CKWButton::LabelFont(90, 20).family(), QStringLiteral("Meiryo UI"));
}

TEST_F(KWButtonTest, CheckFlipsOnlyOnACompletedMouseClick)
{
    CKWButton& b = Make(1, 100, 20, u"check");
    m_parent.show();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b.m_nState, 2);
    QTest::mouseMove(&b, QPoint(150, 10));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_FALSE(b.m_bChecked);
    EXPECT_EQ(b.m_nState, 0);
    EXPECT_TRUE(m_parent.m_notices.empty());

    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b.m_bChecked);
    EXPECT_EQ(b.m_nState, 1);
    ASSERT_EQ(m_parent.m_notices.size(), 1u);
    EXPECT_EQ(m_parent.m_notices[0], std::make_pair(b.GetDlgCtrlID(), BN_CLICKED));

    // The keyboard clicks without flipping.
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_TRUE(b.m_bChecked);
    EXPECT_EQ(m_parent.m_notices.size(), 2u);

    CKWButton& toggle = Make(6, 100, 20, u"");
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(toggle.m_nToggle, 1);
    m_parent.hide();
}

TEST_F(KWButtonTest, OtherSchemeNumbersKeepTheColours)
{
    CKWButton& b = Make(0, 60, 20, u"x");
    b.SetColorType(2);
    const std::vector<COLORREF> red(b.m_colors, b.m_colors + CKWButton::kColorCount);
    EXPECT_EQ(red[CKWButton::crNormalTop], 0x3232CDu);
    EXPECT_EQ(red[CKWButton::crOuterFrame], 0x141414u);
    for (int n : {7, 105, 100, -1}) {
        b.SetColorType(n);
        EXPECT_EQ(std::vector<COLORREF>(b.m_colors, b.m_colors + CKWButton::kColorCount), red) << n;
    }
}

TEST_F(KWButtonTest, GradientRunsFromTheSchemesTopToItsBottom)
{
    const struct { int scheme; COLORREF top, bottom; } cases[] = {
        {0, 0x696969, 0x3C3C3C}, {1, 0x23A5F0, 0x0573B9}, {2, 0x3232CD, 0x2323A0},
        {3, 0xD28200, 0xAA6400}, {4, 0x0FA50F, 0x0A730A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        CKWButton& b = Make(0, 60, 100, u"");
        b.SetColorType(c.scheme);
        const QImage image = RenderWidget(b);
        // Face row 1 and face row 96, the last above the shade line; the
        // face is 99 rows, so each row moves the colour by at most one step.
        EXPECT_TRUE(Near(PixelAt(image, 30, 2), c.top, 2)) << std::hex << PixelAt(image, 30, 2);
        EXPECT_TRUE(Near(PixelAt(image, 30, 97), c.bottom, 3)) << std::hex << PixelAt(image, 30, 97);
        EXPECT_EQ(PixelAt(image, 30, 98), 0x141414u);   // the frame's bottom edge
        EXPECT_EQ(PixelAt(image, 30, 99), 0x757575u);   // the shade line below it
        EXPECT_EQ(PixelAt(image, 30, 0), 0x141414u);    // the frame's top edge
    }
}

TEST_F(KWButtonTest, DisabledButtonIsWhitenedWithTheDisabledText)
{
    CKWButton& b = Make(0, 100, 30, u"WWWW");
    b.EnableButton(false);
    EXPECT_EQ(b.m_nState, 3);
    EXPECT_FALSE(b.IsWindowEnabled());
    const QImage image = RenderWidget(b);
    // Face row 0 holds the disabled line colour 0x8C8C8C, white laid over
    // it at 70/255.
    EXPECT_TRUE(Near(PixelAt(image, 50, 1), RGB(172, 172, 172), 2)) << std::hex << PixelAt(image, 50, 1);
    // The label in the disabled text colour 0xA0A0A0, whitened the same way.
    const QRect label(10, 4, 80, 20);
    EXPECT_TRUE(BoxOf(image, RGB(255, 255, 255), label).isEmpty());
    int nText = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
        for (int x = label.left(); x <= label.right(); ++x) nText += Near(PixelAt(image, x, y), RGB(186, 186, 186), 2);
    EXPECT_GT(nText, 10);

    b.EnableButton(true);
    EXPECT_EQ(b.m_nState, 0);
    EXPECT_TRUE(b.IsWindowEnabled());
}

TEST_F(KWButtonTest, RadioShowsItsDotWhenChecked)
{
    CKWButton& b = Make(5, 100, 20, u"");
    EXPECT_EQ(PixelAt(RenderWidget(b), 10, 10), 0x3C3C3Cu);
    b.m_bChecked = true;
    const QImage image = RenderWidget(b);
    EXPECT_EQ(PixelAt(image, 10, 10), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 4, 10), 0xB76F01u);   // the inner circle, outside the dot
    EXPECT_EQ(PixelAt(image, 1, 1), 0x555555u);    // the radio background
}

TEST_F(KWButtonTest, CheckBoxOverlayDimsTheWholeButton)
{
    CKWButton& b = Make(1, 100, 20, u"");
    const COLORREF crPlain = PixelAt(RenderWidget(b), 10, 10);
    b.m_nOverlay = 1;
    const COLORREF crDimmed = PixelAt(RenderWidget(b), 10, 10);
    // Half of 0x3C3C3C over the face.
    for (BYTE (*channel)(COLORREF) : {GetRValue, GetGValue, GetBValue})
        EXPECT_NEAR(channel(crDimmed), (channel(crPlain) * 127 + 0x3C * 128) / 255, 1);
}

TEST_F(KWButtonTest, PictureStylesOnTheirBackground)
{
    // Style 4: the picture keyed onto the background in the image box;
    // style 2: the picture blended centred into its box, which an image
    // rectangle replaces.
    CKWButton& picture = Make(4, 40, 30, u"");
    picture.SetTexts(m_strRed, m_strGreen);
    QImage image = RenderWidget(picture);
    EXPECT_EQ(PixelAt(image, 1, 1), 0x535353u);
    EXPECT_EQ(BoxOf(image, kGreen, QRect(0, 0, 40, 30)), QRect(8, 2, 10, 10));   // left (w - h + 6) / 2

    CKWButton& box = Make(2, 100, 30, u"");
    box.SetTexts(m_strRed, m_strGreen);
    box.m_bChecked = true;
    image = RenderWidget(box);
    EXPECT_EQ(BoxOf(image, kRed, QRect(0, 0, 100, 30)), QRect(10, 10, 10, 10));
    EXPECT_EQ(PixelAt(image, 1, 1), 0x535353u);
    box.m_pImageRect = std::make_unique<CRect>(50, 0, 80, 20);
    image = RenderWidget(box);
    EXPECT_EQ(BoxOf(image, kRed, QRect(0, 0, 100, 30)), QRect(60, 5, 10, 10));
}
