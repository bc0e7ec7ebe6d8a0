// The painted scroll bar driven by real mouse events; the auto-repeat
// timer's ticks are called directly, so no test waits for the clock.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "platform/qt/Gdi.h"
#include "tools/CptGraphCreate/KWScrollBar.h"
#include "tools/CptGraphCreate/tests/GraphUiTestSupport.h"

namespace {

constexpr UINT kNotice = 1031;

class CScrollBarTest : public graphui::CUiTest {
protected:
    // A vertical bar of that length with the range, in a shown parent.
    CKWScrollBar& Bar(int nLength, int64_t nRange, int nOrientation = 1)
    {
        m_pBar = new CKWScrollBar(&m_parent);
        m_pBar->CreateDlg(&m_parent);
        m_pBar->m_nOrientation = nOrientation;
        m_pBar->m_nNotifyMessage = kNotice;
        if (nOrientation == 0) m_pBar->setGeometry(0, 0, nLength, 20);
        else m_pBar->setGeometry(0, 0, 20, nLength);
        m_pBar->SetRange(nRange);
        m_parent.show();
        m_pBar->show();
        // The window system's own events of the showing come first.
        Notices();
        return *m_pBar;
    }
    // The notices posted since the last call.
    int Notices()
    {
        graphui::Deliver();
        const int n = static_cast<int>(std::count(m_parent.m_messages.begin(), m_parent.m_messages.end(), kNotice));
        m_parent.m_messages.clear();
        return n;
    }
    void Press(int nAlong) { QTest::mousePress(m_pBar, Qt::LeftButton, {}, QPoint(10, nAlong)); }
    void Release(int nAlong) { QTest::mouseRelease(m_pBar, Qt::LeftButton, {}, QPoint(10, nAlong)); }

    graphui::CRecordingParent m_parent;
    CKWScrollBar* m_pBar = nullptr;
};

} // namespace

TEST_F(CScrollBarTest, ThumbAndLimitFollowLengthAndRange)
{
    const struct {
        const char* what;
        int length;
        int64_t range;
        int orientation;
        uint32_t scale;
        int thumb;
        int64_t limit;
        bool hasThumb;
    } cases[] = {
        {"300 px, range 200", 300, 200, 1, 1, 66, 200, true},
        {"300 px, range 1000", 300, 1000, 1, 4, 16, 250, true},
        {"200 px, range 5000", 200, 5000, 1, 31, 5, 161, true},
        {"horizontal 300 px, range 1000", 300, 1000, 0, 4, 16, 250, true},
        {"negative range counts from it to 0", 300, -200, 1, 1, 66, 200, true},
        {"37 px: a three-pixel track", 37, 0, 1, 1, 3, 0, true},
        {"37 px with a range: the largest scale", 37, 4000000000LL, 1, 4000000001u, 3, 0, true},
        {"30 px: no room for a thumb", 30, 200, 1, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWScrollBar& bar = Bar(c.length, c.range, c.orientation);
        EXPECT_EQ(bar.m_nScale, c.scale);
        EXPECT_EQ(bar.m_nThumbLength, c.thumb);
        EXPECT_EQ(bar.GetLimit(), c.limit);
        EXPECT_EQ(bar.HasThumb(), c.hasThumb);
        delete m_pBar;
    }
}

TEST_F(CScrollBarTest, SetRangeClampsThePositionAndResizingRecomputes)
{
    CKWScrollBar& bar = Bar(300, 200);
    bar.m_nPosition = 150;
    bar.SetRange(100);
    EXPECT_EQ(bar.m_nMinimum, 0);
    EXPECT_EQ(bar.m_nMaximum, 100);
    EXPECT_EQ(bar.m_nPosition, 100);
    EXPECT_EQ(bar.m_nThumbLength, 166);
    bar.resize(20, 200);
    EXPECT_EQ(bar.m_nThumbLength, 66) << "a size change recomputes the thumb";
}

TEST_F(CScrollBarTest, HeldArrowStepsOnceThenRepeatsAfterTenSilentTicks)
{
    CKWScrollBar& bar = Bar(300, 20);
    Press(295);
    EXPECT_EQ(bar.m_nPosition, 1) << "one step at once";
    EXPECT_TRUE(bar.IsTimerRunning(CKWScrollBar::kTimerSecondArrow));
    for (int i = 0; i < 10; ++i) bar.OnTimer(CKWScrollBar::kTimerSecondArrow);
    EXPECT_EQ(bar.m_nPosition, 1) << "ten silent ticks";
    EXPECT_EQ(Notices(), 1);
    for (int i = 0; i < 18; ++i) bar.OnTimer(CKWScrollBar::kTimerSecondArrow);
    EXPECT_EQ(bar.m_nPosition, 19);
    EXPECT_EQ(Notices(), 18) << "one notice per acting tick";
    EXPECT_TRUE(bar.IsTimerRunning(CKWScrollBar::kTimerSecondArrow));
    bar.OnTimer(CKWScrollBar::kTimerSecondArrow);
    bar.OnTimer(CKWScrollBar::kTimerSecondArrow);
    EXPECT_EQ(bar.m_nPosition, 20) << "clamped at the limit";
    EXPECT_FALSE(bar.IsTimerRunning(CKWScrollBar::kTimerSecondArrow)) << "the clamp stops its timer";
    Release(295);

    // The first arrow at 0 does not move but still tells the owner.
    bar.m_nPosition = 0;
    Notices();
    Press(5);
    Release(5);
    EXPECT_EQ(bar.m_nPosition, 0);
    EXPECT_EQ(Notices(), 1);
    EXPECT_FALSE(bar.IsTimerRunning(CKWScrollBar::kTimerFirstArrow)) << "button up stops the timers";
}

TEST_F(CScrollBarTest, PagingStopsOnceTheThumbCoversThePressedPoint)
{
    CKWScrollBar& bar = Bar(300, 1000);   // thumb 16, limit 250
    Press(250);
    EXPECT_EQ(bar.m_nPosition, 16) << "one thumb length at once";
    for (int i = 0; i < 10; ++i) bar.OnTimer(CKWScrollBar::kTimerPageAfter);
    EXPECT_EQ(bar.m_nPosition, 16);
    for (int i = 0; i < 13; ++i) bar.OnTimer(CKWScrollBar::kTimerPageAfter);
    EXPECT_EQ(bar.m_nPosition, 224) << "the thumb now runs from 240 to 256";
    EXPECT_TRUE(bar.IsTimerRunning(CKWScrollBar::kTimerPageAfter));
    bar.OnTimer(CKWScrollBar::kTimerPageAfter);
    EXPECT_EQ(bar.m_nPosition, 224);
    EXPECT_FALSE(bar.IsTimerRunning(CKWScrollBar::kTimerPageAfter));
    Release(250);

    // Paging back before the thumb stops at 0.
    Press(20);
    EXPECT_EQ(bar.m_nPosition, 208);
    Release(20);
}

TEST_F(CScrollBarTest, DraggedThumbPinsAtTheEndsAndComesBackBehindTheLastFreePoint)
{
    CKWScrollBar& bar = Bar(300, 200);   // thumb 16..82 at position 0
    Press(50);
    EXPECT_TRUE(bar.m_bDragging);
    EXPECT_EQ(Notices(), 0) << "a press on the thumb only captures";
    QTest::mouseMove(m_pBar, QPoint(10, 150));
    EXPECT_EQ(bar.m_nPosition, 100);
    QTest::mouseMove(m_pBar, QPoint(10, 299));
    EXPECT_EQ(bar.m_nPosition, 200) << "pinned at the limit";
    QTest::mouseMove(m_pBar, QPoint(10, 260));
    EXPECT_EQ(bar.m_nPosition, 200) << "still ahead of the last free point";
    QTest::mouseMove(m_pBar, QPoint(10, 140));
    EXPECT_EQ(bar.m_nPosition, 190);
    EXPECT_EQ(Notices(), 4) << "every move that was not zero";
    Release(140);
    EXPECT_FALSE(bar.m_bDragging);
    QTest::mouseMove(m_pBar, QPoint(10, 40));
    EXPECT_EQ(bar.m_nPosition, 190) << "no drag after the release";
}

TEST_F(CScrollBarTest, WheelMovesWithoutTellingTheOwnerAndShortBarsIgnoreInput)
{
    CKWScrollBar& bar = Bar(300, 200);
    const auto wheel = [&](int nDelta) {
        QWheelEvent event(QPointF(10, 100), QPointF(10, 100), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_pBar, &event);
    };
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar.m_nPosition, 2);
    wheel(120);
    EXPECT_EQ(bar.m_nPosition, 1);
    wheel(120);
    wheel(120);
    EXPECT_EQ(bar.m_nPosition, 0) << "clamped";
    EXPECT_EQ(Notices(), 0);
    delete m_pBar;

    CKWScrollBar& shortBar = Bar(30, 200);
    Press(25);
    Release(25);
    wheel(-120);
    EXPECT_EQ(shortBar.m_nPosition, 0);
    EXPECT_EQ(Notices(), 0);
}

TEST_F(CScrollBarTest, PaintsTrackArrowsAndThumbInTheirColours)
{
    CKWScrollBar& bar = Bar(300, 200);
    bar.m_nPosition = 100;
    CDC dc(20, 300);
    bar.DrawBar(dc);
    EXPECT_EQ(dc.GetPixel(0, 150), 0x282828u) << "background at the edge";
    EXPECT_EQ(dc.GetPixel(1, 5), 0x353535u) << "the track's gradient starts at the left";
    EXPECT_EQ(dc.GetPixel(10, 8), 0xAAAAAAu) << "the first arrow";
    EXPECT_EQ(dc.GetPixel(10, 292), 0xAAAAAAu) << "the second arrow";
    EXPECT_EQ(dc.GetPixel(10, 116), 0x686868u) << "the thumb's first line";
    EXPECT_EQ(dc.GetPixel(10, 182), 0x282828u) << "the thumb's edge line";
    EXPECT_NE(dc.GetPixel(10, 115), 0x686868u) << "nothing of the thumb before it";
    CDC none(20, 30);
    Bar(30, 200).DrawBar(none);
    EXPECT_EQ(none.GetPixel(10, 8), 0xAAAAAAu) << "a short bar keeps its arrows";
}
