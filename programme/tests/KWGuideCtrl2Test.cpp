// The guide bar offscreen: its two messages as the windows send them, the
// colours of each kind and the clipping of a long hint.

#include "programme/controls/KWGuideCtrl2.h"

#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QCoreApplication>

namespace {

class KWGuideCtrl2Test : public ::testing::Test {
protected:
    // Before the fixture's widgets are made.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override { m_bar.resize(400, 29); }
    LRESULT Select(int nKey) { return SendMessage(m_bar.GetSafeHwnd(), WM_KWGUIDE_SELECT, nKey, 0); }
    // Body pixel right of the label's slope, below the hint's text.
    COLORREF Body() { return PixelAt(RenderWidget(m_bar), 110, 26); }

    CKWGuideCtrl2 m_bar;
    CKwQtMessagePump m_pump;   // the program's delivery of posted messages
};

bool Near(COLORREF a, COLORREF b, int n)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= n && std::abs(GetGValue(a) - GetGValue(b)) <= n &&
           std::abs(GetBValue(a) - GetBValue(b)) <= n;
}

} // namespace

TEST_F(KWGuideCtrl2Test, UnknownKeyAnswersZeroAndKeepsTheHint)
{
    m_bar.AddGuide(1, u"番組を選択して下さい", 0);
    ASSERT_EQ(Select(1), 1);
    EXPECT_EQ(Select(99), 0);
    EXPECT_EQ(m_bar.m_strGuide, u"番組を選択して下さい");
    ASSERT_EQ(m_bar.m_mapGuide.count(99), 1u);
    EXPECT_TRUE(m_bar.m_mapGuide[99].IsEmpty());
}

TEST_F(KWGuideCtrl2Test, KindsAndTheirColours)
{
    const struct { int kind; int stored; COLORREF body, labelTop; } cases[] = {
        {0, 0, 0x555555, 0xC5793A}, {1, 1, 0x0F9BC8, 0x23A4EF}, {2, 2, 0x4646CD, 0x3232CC},
        {7, 2, 0x4646CD, 0x3232CC}, {-1, 2, 0x4646CD, 0x3232CC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        m_bar.AddGuide(5, u"a,b", c.kind);
        ASSERT_EQ(Select(5), 1);
        EXPECT_EQ(m_bar.m_nKind, c.stored);
        EXPECT_EQ(m_bar.m_strGuide, u"a,b");   // everything after the first comma
        const QImage image = RenderWidget(m_bar);
        EXPECT_EQ(PixelAt(image, 110, 26), c.body);
        // Row 2 is the gradient's second of 27 rows, below the highlight.
        EXPECT_TRUE(Near(PixelAt(image, 5, 2), c.labelTop, 4)) << std::hex << PixelAt(image, 5, 2);
        EXPECT_EQ(PixelAt(image, 0, 0), 0x282828u);
    }
    // A value written without a kind shows all of it as kind 0.
    m_bar.m_mapGuide[6] = u"plain text";
    ASSERT_EQ(Select(6), 1);
    EXPECT_EQ(m_bar.m_nKind, 0);
    EXPECT_EQ(m_bar.m_strGuide, u"plain text");
}

TEST_F(KWGuideCtrl2Test, LongHintIsClippedFiftyPixelsBeforeTheEnd)
{
    m_bar.AddGuide(1, CString(u'■', 80), 0);
    ASSERT_EQ(Select(1), 1);
    const QImage image = RenderWidget(m_bar);
    EXPECT_GT(CountColour(image, QRect(120, 2, 200, 25), 0xFFFFFF), 100);
    // Between the clip and the grip nothing of the text shows.
    EXPECT_EQ(CountColour(image, QRect(400 - 50, 2, 14, 25), 0xFFFFFF), 0);
}

TEST_F(KWGuideCtrl2Test, RightTextArrivesAndIsFreed)
{
    ASSERT_TRUE(CKWGuideCtrl2::PostRightText(m_bar.GetSafeHwnd(), u"右端"));
    for (int i = 0; i < 50 && m_bar.m_strRightText.IsEmpty(); ++i) QCoreApplication::processEvents();
    EXPECT_EQ(m_bar.m_strRightText, u"右端");
    // Nowhere to go: the copy is freed at once (the sanitizer build counts).
    EXPECT_FALSE(CKWGuideCtrl2::PostRightText(nullptr, u"lost"));
    {
        CKWGuideCtrl2 gone;
        ASSERT_TRUE(CKWGuideCtrl2::PostRightText(gone.GetSafeHwnd(), u"never read"));
    }
    QCoreApplication::processEvents();
}
