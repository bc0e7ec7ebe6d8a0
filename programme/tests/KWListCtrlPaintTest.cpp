// The grid list painted offscreen: its scroll bars' geometry, the repeat
// timers driven tick by tick, real mouse and wheel events, sampled row
// colours, group lines, frozen columns and a picture a worker brings.

#include "programme/controls/KWListCtrl.h"

#include "platform/TempFolder.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"

#include <QCoreApplication>
#include <QWheelEvent>

namespace {

class KWListCtrlPaintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override { m_list.resize(300, 200); }
    void Rows(int nColumns, int nRows, int nWidth = 80)
    {
        for (int c = 0; c < nColumns; ++c) m_list.InsertColumn(c, u"T", 0, nWidth);
        for (int r = 0; r < nRows; ++r) {
            CString s;
            s.Format(u"r%d", r);
            m_list.AddItem(r + 1, s);
        }
        m_list.UpdateScrollMetrics();
    }
    void Wheel(int nDelta)
    {
        QWheelEvent e(QPointF(50, 50), m_list.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, nDelta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&m_list, &e);
    }
    // The list area's bottom: the client less the frame and a shown bar.
    int ListBottom() const { return 200 - 3 - (m_list.m_bHScrollShown ? m_list.m_nBarWidth : 0); }

    CKwQtMessagePump m_pump;
    CKWListCtrl m_list;
};

} // namespace

TEST_F(KWListCtrlPaintTest, HorizontalThumbIsNeverShorterThanTheBar)
{
    const struct {
        const char* what;
        int nWidth;
        bool bScaled;
    } cases[] = {
        {"slight overflow", 320, false},
        {"long overflow", 5000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWListCtrl list;
        list.resize(300, 200);
        list.InsertColumn(0, u"A", 0, c.nWidth);
        list.UpdateScrollMetrics();
        ASSERT_TRUE(list.m_bHScrollShown);
        EXPECT_GE(list.m_nHThumbLength, list.m_nBarWidth);
        EXPECT_EQ(list.m_dHScale > 1.0, c.bScaled);
        if (c.bScaled) EXPECT_EQ(list.m_nHThumbLength, list.m_nBarWidth);
        else EXPECT_EQ(list.m_nHThumbLength, (297 - 44) - (c.nWidth + 2 - 297));
    }
}

TEST_F(KWListCtrlPaintTest, UpArrowRepeatStopsByItselfAtTheTop)
{
    Rows(1, 20);
    ASSERT_TRUE(m_list.m_bVScrollShown);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(m_list.ScrollDown());
    EXPECT_EQ(m_list.GetTopIndex(), 3);

    const int xBar = 300 - 3 - m_list.m_nBarWidth / 2, yUp = m_list.m_nHeaderHeight + m_list.m_nBarWidth / 2;
    SendMouse(m_list, QEvent::MouseButtonPress, xBar, yUp, true);
    EXPECT_EQ(m_list.GetTopIndex(), 2);   // the press steps at once
    ASSERT_TRUE(m_list.IsTimerRunning(160));
    EXPECT_TRUE(m_list.HasCapture());
    int nTicks = 0;
    for (; nTicks < 11; ++nTicks) m_list.OnTimer(160);
    EXPECT_EQ(m_list.GetTopIndex(), 2);   // the first 11 ticks only count
    while (m_list.IsTimerRunning(160) && nTicks < 100) {
        m_list.OnTimer(160);
        ++nTicks;
    }
    EXPECT_FALSE(m_list.IsTimerRunning(160));
    EXPECT_FALSE(m_list.HasCapture());
    EXPECT_EQ(m_list.GetTopIndex(), 0);
    EXPECT_EQ(m_list.m_nVThumbPos, 0u);
    EXPECT_FALSE(m_list.ScrollUp());
    SendMouse(m_list, QEvent::MouseButtonRelease, xBar, yUp, false);
}

TEST_F(KWListCtrlPaintTest, WheelScrollsOneRowOnlyWithTheBarShown)
{
    Rows(1, 3);
    ASSERT_FALSE(m_list.m_bVScrollShown);
    Wheel(-120);
    EXPECT_EQ(m_list.m_nVThumbPos, 0u);
    EXPECT_EQ(m_list.GetTopIndex(), 0);

    m_list.AddItem(9, u"r3");
    m_list.AddItem(9, u"r4");
    m_list.UpdateScrollMetrics();
    ASSERT_TRUE(m_list.m_bVScrollShown);
    Wheel(-120);
    EXPECT_EQ(m_list.GetTopIndex(), 1);
    m_list.m_bWheelScroll = false;
    Wheel(-120);
    EXPECT_EQ(m_list.GetTopIndex(), 1);
    m_list.m_bWheelScroll = true;
    Wheel(120);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
}

TEST_F(KWListCtrlPaintTest, ThumbDraggedToTheEndShowsTheLastRowFlush)
{
    Rows(1, 10);
    const int bar = m_list.m_nBarWidth, xBar = 300 - 3 - bar / 2;
    const int yThumb = m_list.m_nHeaderHeight + bar + 2;
    SendMouse(m_list, QEvent::MouseButtonPress, xBar, yThumb, true);
    SendMouse(m_list, QEvent::MouseMove, xBar, 400, true);
    SendMouse(m_list, QEvent::MouseButtonRelease, xBar, 400, false);
    EXPECT_EQ(static_cast<int>(m_list.m_nVThumbPos), m_list.m_nVThumbMax);
    const int nBottom = ListBottom();
    EXPECT_EQ(m_list.HitTest(CPoint(20, nBottom - 1)), 9);
    EXPECT_EQ(m_list.HitTest(CPoint(20, nBottom - m_list.m_nRowHeight)), 9);
    EXPECT_EQ(m_list.HitTest(CPoint(20, nBottom - m_list.m_nRowHeight - 1)), 8);
    // And painted there: the last row's bottom line sits on the area's bottom.
    const QImage image = RenderWidget(m_list);
    EXPECT_EQ(PixelAt(image, 40, nBottom - 1), 0x282828u);
    EXPECT_EQ(PixelAt(image, 40, nBottom - 2), 0x4D4D4Du);   // row 9, an odd line
}

TEST_F(KWListCtrlPaintTest, HiddenHeaderOfOnePixelStartsTheFirstLineAtOne)
{
    m_list.m_bShowHeader = false;
    m_list.m_nHeaderHeight = 1;
    Rows(1, 2);
    EXPECT_EQ(m_list.HitTest(CPoint(20, 1)), 0);
    EXPECT_EQ(m_list.HitTest(CPoint(20, 47)), 0);
    EXPECT_EQ(m_list.HitTest(CPoint(20, 48)), 1);
    const QImage image = RenderWidget(m_list);
    EXPECT_EQ(PixelAt(image, 40, 47), 0x282828u);   // row 0's bottom line
    EXPECT_EQ(PixelAt(image, 40, 48), 0x4D4D4Du);   // row 1, an odd line
}

TEST_F(KWListCtrlPaintTest, RowColoursAlternateAndShowSelectionAndHover)
{
    m_list.resize(300, 250);
    Rows(1, 4);
    m_list.SetSelect(1, true);
    m_list.m_bHoverTrack = true;
    m_list.m_nHoverRow = 2;
    const QImage image = RenderWidget(m_list);
    const int x = 150, y0 = 22 + 10;
    EXPECT_EQ(PixelAt(image, x, y0), 0x535353u);
    EXPECT_EQ(PixelAt(image, x, y0 + 47), 0xB56F35u);
    EXPECT_EQ(PixelAt(image, x, y0 + 94), 0x5A5A5Au);
    EXPECT_EQ(PixelAt(image, x, y0 + 141), 0x4D4D4Du);   // row 3: odd, neither selected nor hovered
    EXPECT_EQ(PixelAt(image, x, 22 + 46), 0x282828u);
    EXPECT_EQ(PixelAt(image, x, 22 + 4 * 47 + 10), 0x282828u);   // below the last line
}

TEST_F(KWListCtrlPaintTest, GroupLinesShowCaptionsOrKeysAndCellsTheirStandIns)
{
    m_list.InsertColumn(0, u"A", 0, 80);
    m_list.InsertColumn(1, u"P", 0, 80);
    m_list.AddItem(1, u"a", u"key1", u"");
    m_list.AddItem(2, u"b", u"key2", u"見出し");
    m_list.SetItemText(0, 1, u"abc");
    m_list.m_arrColumn[1]->bPassword = true;
    m_list.m_nNumberColumn = 0;
    EXPECT_EQ(m_list.GroupLineText(0), u"key1");
    EXPECT_EQ(m_list.GroupLineText(1), u"見出し");
    m_list.m_bCaptionFallbackOff = true;
    EXPECT_EQ(m_list.GroupLineText(0), u"");
    EXPECT_EQ(m_list.CellDisplayText(0, 1, 1), u"●●●");
    EXPECT_EQ(m_list.CellDisplayText(1, 0, 2), u"2");

    m_list.m_bCaptionFallbackOff = false;
    m_list.m_bGroup = true;
    m_list.UpdateScrollMetrics();
    const QImage image = RenderWidget(m_list);
    // Group line, row, group line: the group lines are edged in the line colour.
    EXPECT_EQ(PixelAt(image, 150, 22), 0x757575u);
    EXPECT_EQ(PixelAt(image, 150, 22 + 47 - 1), 0x282828u);
    EXPECT_EQ(m_list.HitTest(CPoint(20, 30)), 0);   // a group line gives the row below
    EXPECT_EQ(m_list.HitTest(CPoint(20, 22 + 2 * 47 + 5)), 1);
    int nText = 0;
    for (int x = 15; x < 150; ++x)
        for (int y = 23; y < 22 + 45; ++y) nText += PixelAt(image, x, y) == 0xFFFFFFu;
    EXPECT_GT(nText, 10);
}

TEST_F(KWListCtrlPaintTest, NarrowColumnsShowNoSortMarkAndDescendingPointsUp)
{
    // The mark's pixels: white in the header band near the column's right end.
    auto mark = [](CKWListCtrl& list, int nWidth, int nSort) {
        list.resize(300, 200);
        list.InsertColumn(0, u"", 0, nWidth);
        list.m_arrColumn[0]->nSort = nSort;
        const QImage image = RenderWidget(list);
        const int r = 3 + nWidth - 3;
        std::vector<int> rows;
        for (int y = 3; y < 22; ++y) {
            int n = 0;
            for (int x = r - 8; x <= r + 1; ++x) n += PixelAt(image, x, y) == 0xFFFFFFu;
            if (n) rows.push_back(n);
        }
        return rows;
    };
    CKWListCtrl narrow, up, down;
    EXPECT_TRUE(mark(narrow, 15, 1).empty());
    const std::vector<int> d = mark(up, 100, -1), a = mark(down, 100, 1);
    ASSERT_GE(d.size(), 3u);
    ASSERT_GE(a.size(), 3u);
    EXPECT_LT(d.front(), d.back());   // descending: narrow at the top
    EXPECT_GT(a.front(), a.back());
}

TEST_F(KWListCtrlPaintTest, FrozenFirstColumnStaysWhileScrolled)
{
    m_list.InsertColumn(0, u"A", 0, 60);
    m_list.InsertColumn(1, u"B", 0, 400);
    m_list.AddItem(1, u"frozen");
    m_list.SetItemText(0, 1, u"moving text");
    m_list.m_nFrozenColumns = 1;
    m_list.UpdateScrollMetrics();
    ASSERT_TRUE(m_list.m_bHScrollShown);
    const QImage whole = RenderWidget(m_list);
    const QImage before = whole.copy(3, 22, 60, 46);
    for (int i = 0; i < 40; ++i) m_list.ScrollRight();
    ASSERT_GT(m_list.m_nHThumbPos, 0u);
    const QImage after = RenderWidget(m_list);
    EXPECT_EQ(after.copy(3, 22, 60, 46), before);
    EXPECT_NE(after.copy(66, 22, 200, 46), whole.copy(66, 22, 200, 46));
}

TEST_F(KWListCtrlPaintTest, PendingPictureArrivesAfterPainting)
{
    kw::CHeldFolder temp;
    ASSERT_TRUE(temp.Create(CString(kw::TempFolder() + "/programme_list_paint")));
    const std::string strPath = temp.GetPath().ToUtf8() + "/p.png";
    qvstest::WritePng(strPath, 20, 20, [](int, int) { return qRgb(0, 200, 0); });
    Rows(2, 1);
    auto p = std::make_unique<LISTIMAGEREQUEST>();
    p->pList = &m_list;
    p->nRow = 0;
    p->nColumn = 1;
    p->nWidth = p->nHeight = 20;
    p->strPath = CString(strPath);
    m_list.m_arrItem[0]->arrCell[1].pRequest = std::move(p);
    RenderWidget(m_list);
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[1].pRequest, nullptr);   // handed to a worker
    m_list.WaitForImageWorkers();
    EXPECT_EQ(m_list.m_arrItem[0]->arrCell[1].pImage, nullptr);   // made on the window's thread
    QCoreApplication::processEvents();
    ASSERT_NE(m_list.m_arrItem[0]->arrCell[1].pImage, nullptr);
    const QImage image = RenderWidget(m_list);
    // Column 1 starts at 3 + 82; its picture at box left + 2, centred in the line.
    EXPECT_EQ(PixelAt(image, 3 + 82 + 3 + 2 + 5, 22 + 23), RGB(0, 200, 0));
}

// Where the first line starts under the header, by pixels: under a header
// lower than a row (the list's own 22 over 47) the first line meets the
// header's bottom, unscrolled and scrolled by whole rows; under a header of
// a row or more, the top row that the end of the track would start above
// the client is drawn from the header's height + 1.
TEST_F(KWListCtrlPaintTest, FirstLineMeetsTheHeaderOrStartsBelowATallOne)
{
    const struct { const char* what; int nHeader, nRow, nRows; bool bEnd; int nFirstLineTop; } cases[] = {
        {"list's sizes, unscrolled", 22, 47, 10, false, 22},
        {"list's sizes, at the end", 22, 47, 10, true, -1},
        {"tall header, unscrolled", 60, 20, 20, false, 60},
        {"tall header, at the end", 60, 20, 20, true, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKWListCtrl list;
        list.resize(300, 200);
        list.m_nHeaderHeight = c.nHeader;
        list.m_nRowHeight = c.nRow;
        list.InsertColumn(0, u"T", 0, 80);
        for (int r = 0; r < c.nRows; ++r) list.AddItem(r + 1, u"r");
        list.UpdateScrollBars();
        list.UpdateScrollMetrics();
        if (c.bEnd) list.m_nVThumbPos = static_cast<UINT>(list.m_nVThumbMax);
        const QImage image = RenderWidget(list);
        // The header's last line, then the top row's face.
        EXPECT_EQ(PixelAt(image, 150, c.nHeader - 1), 0x282828u);
        const int nTop = list.GetTopIndex();
        const COLORREF crTop = nTop % 2 == 1 ? list.m_crRowBackAlt : list.m_crRowBack;
        if (c.nFirstLineTop >= 0) {
            EXPECT_EQ(PixelAt(image, 150, c.nFirstLineTop), crTop);
            if (c.nFirstLineTop > c.nHeader) { EXPECT_NE(PixelAt(image, 150, c.nHeader), crTop); }
            EXPECT_EQ(list.HitTest(CPoint(150, c.nFirstLineTop)), nTop);
        } else {
            // The exact offset: the last row's bottom line on the area's
            // bottom, the top row partly under the header.
            EXPECT_EQ(PixelAt(image, 150, 200 - 3 - 1), 0x282828u);
        }
    }
}
