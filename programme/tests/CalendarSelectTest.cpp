// The month calendar offscreen with real clicks: its cells at the windows'
// size, the months it shows, the selection a click and a Shift-click make,
// the notice to the parent and the colours of the engine's palette.

#include "programme/controls/CalendarSelect.h"

#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QtTest/QTest>

#include "platform/qt/QtMessagePump.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"

namespace {

// Local noon of 2026-08-20, whatever the machine's zone.
int64_t FixedNow()
{
    tm parts{};
    // tm counts years from 1900 and months from 0, so 126 is 2026 and 7 is August.
    parts.tm_year = 126;
    parts.tm_mon = 7;
    parts.tm_mday = 20;
    parts.tm_hour = 12;
    // -1 lets mktime find out whether daylight saving applies. A fixed value could shift the
    // result by an hour, though from noon the date would stay the same.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

// Stands in for the window around the calendar. It notes the code of a click notice and consumes
// the message; other messages go on to CWnd.
class CNoticeParent : public CWnd {
public:
    // The codes in the order in which they were delivered. Notices are posted, so Deliver has to
    // run before this is compared.
    std::vector<WPARAM> m_codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_QVS_CALENDAR_CLICK) {
            m_codes.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Sets up an engine in mode 1, a fixed clock and a calendar showing August 2026. The tests click
// real cells, let the posted messages through and then read the calendar's state, the parent's
// codes or the rendered pixels.
class CalendarSelectTest : public qvstest::CEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        CEngineFolder::SetUp();
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\nUsedOldLumoraData=1\r\n");
        m_engine.Initialize(u"TestLog");
        ASSERT_EQ(m_engine.IsInitFailed(), 0);
        m_engine.SetMode(1);
        // The clock is shared by the whole class, so TearDown has to put it back or later tests
        // would see the fixed date.
        CCalendarSelect::SetClock(&FixedNow);
        m_parent.resize(400, 300);
        m_pCal = new CCalendarSelect(&m_parent);
        m_pCal->m_pEngine = &m_engine;
        m_pCal->resize(350, 225);
        m_pCal->m_today = FixedNow();
        // Qt holds back the resize event of a widget that is not shown, so the cells are laid out
        // by hand for the size just given.
        m_pCal->LayoutCells();
        m_pCal->SetMonth(2026, 8);   // a Saturday the 1st, 31 days
    }
    void TearDown() override
    {
        CCalendarSelect::SetClock(nullptr);
        CEngineFolder::TearDown();
    }
    // Column and week row (1..6) of a day of the shown month.
    QPoint CellOf(int nDay) const
    {
        CString str;
        str.Format(u"%d", nDay);
        // The texts have no header row but the rectangles do, so the row is returned one higher.
        // The 1st of August 2026 is a Saturday: it stands in m_cellTexts[6][0] and comes back as
        // (6, 1), ready to index m_cellRects. A day not shown gives (-1, -1).
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (m_pCal->m_cellTexts[c][r] == str) return {c, r + 1};
        return {-1, -1};
    }
    void Click(int nDay, Qt::KeyboardModifiers mods = {})
    {
        const QPoint cell = CellOf(nDay);
        // Must come before the rectangles are indexed, as a day not shown has the column -1.
        ASSERT_GE(cell.x(), 0) << nDay;
        const CRect& rc = m_pCal->m_cellRects[cell.x()][cell.y()];
        ClickAt(QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), mods);
    }
    void ClickAt(QPoint pt, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(m_pCal, Qt::LeftButton, mods, pt);
        Deliver();
    }
    void Deliver()
    {
        // Several rounds, since handling one event may post another.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    std::vector<int> Selected() const
    {
        std::vector<int> days;
        // Asks about August 2026 alone, so it suits the tests that stay in the month set up by the
        // fixture.
        for (int d = 1; d <= 31; ++d)
            if (m_pCal->m_selection.IsSelected(2026, 8, d)) days.push_back(d);
        return days;
    }
    // A pixel inside a day's cell, clear of its frame and its number.
    COLORREF CellColour(const QImage& image, int nDay) const
    {
        const QPoint cell = CellOf(nDay);
        const CRect& rc = m_pCal->m_cellRects[cell.x()][cell.y()];
        // Three pixels in from the corner lies inside the frame, which is drawn one pixel in. The
        // day must be in the shown month, as the cell is not checked here.
        return PixelAt(image, rc.left + 3, rc.top + 3);
    }

    // Declared before the parent and therefore destroyed after it, because the calendar the parent
    // owns holds a pointer to this engine.
    CQvsScSelectInit m_engine;
    CNoticeParent m_parent;
    CCalendarSelect* m_pCal = nullptr;   // owned by the parent
    CKwQtMessagePump m_pump;
};

} // namespace

TEST(DaySelection, MonthChangeSelectAndTest)
{
    CDaySelection s;
    EXPECT_EQ(s.m_anchorYear, -1);
    s.ChangeMonth(2026, 8);
    // The days are stored from index 0, so index 2 is the 3rd.
    s.m_days[2] = 1;
    s.ChangeMonth(2026, 8);   // the same month keeps the days
    EXPECT_EQ(s.IsSelected(2026, 8, 3), 1);
    // A day beyond 31 is ignored and the earlier selection stays, while a valid day, as below,
    // replaces it.
    s.SelectDay(32);
    EXPECT_EQ(s.IsSelected(2026, 8, 3), 1);
    s.SelectDay(9);
    EXPECT_EQ(s.IsSelected(2026, 8, 3), 0);
    EXPECT_EQ(s.IsSelected(2026, 8, 9), 1);
    EXPECT_EQ(s.IsSelected(2026, 9, 9), 0);
    // Day 0 answers not selected, although day minus one would point before the array.
    EXPECT_EQ(s.IsSelected(2026, 8, 0), 0);
    // Another month empties the days and moves the anchor with it.
    s.ChangeMonth(2026, 9);
    EXPECT_EQ(s.IsSelected(2026, 9, 9), 0);
    EXPECT_EQ(s.m_anchorYear, 2026);
    EXPECT_EQ(s.m_anchorMonth, 9);
}

TEST_F(CalendarSelectTest, CellsAtTheWindowsSize)
{
    // Row 0 is the header. The seventh column starts at 300, which is 6 times 50, a seventh of the
    // width of 350.
    const CRect& col6 = m_pCal->m_cellRects[6][0];
    EXPECT_EQ(col6.Width(), 43);
    EXPECT_EQ(col6.Height(), 26);
    EXPECT_EQ(col6.left, 300);
    EXPECT_EQ(col6.right, 343);
    EXPECT_EQ(col6.top, 2);
    EXPECT_EQ(col6.bottom, 28);
    EXPECT_EQ(m_pCal->m_cellRects[0][1].top, 38);
    EXPECT_EQ(m_pCal->m_cellRects[0][1].bottom, 64);
    // The week rows are 32 apart: the first starts at 38 and the sixth at 38 + 5 * 32 = 198. As a
    // cell is 26 high, 6 pixels lie between two rows.
    EXPECT_EQ(m_pCal->m_cellRects[0][6].top, 198);
    EXPECT_EQ(m_pCal->m_cellRects[0][6].bottom, 224);
    EXPECT_EQ(m_pCal->m_areaRect, CRect(0, 29, 350, 225));
}

TEST_F(CalendarSelectTest, MonthFillsSixRowsEitherWeekStart)
{
    // Counted from column 6, the 30th is cell 6 + 29 = 35, so row 6, column 0. With Monday first
    // the 1st is in column 5, and the 30th is cell 34, so row 5, column 6.
    const struct { const char16_t* names; int monday; QPoint first, d30, d31; } cases[] = {
        {u"S,M,T,W,T,F,Sa", 0, {6, 1}, {0, 6}, {1, 6}},
        {u"月,火,水,木,金,土,日", 1, {5, 1}, {6, 5}, {0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.monday);
        m_pCal->SetWeekNames(c.names);
        EXPECT_EQ(m_pCal->m_mondayFirst, c.monday);
        // The month is set again after the names, so that the days are laid out for the new first
        // weekday.
        m_pCal->SetMonth(2026, 8);
        EXPECT_EQ(CellOf(1), c.first);
        EXPECT_EQ(CellOf(30), c.d30);
        EXPECT_EQ(CellOf(31), c.d31);
        EXPECT_EQ(CellOf(32), QPoint(-1, -1));
        EXPECT_TRUE(m_pCal->m_cellTexts[c.first.x() - 1][0].IsEmpty());
    }
    EXPECT_EQ(m_pCal->m_weekNames[6], u"日");
    // A month across a change of daylight saving still counts its days
    // one by one (March and October in the zones that change).
    for (int m : {3, 10, 11}) {
        m_pCal->SetMonth(2026, m);
        EXPECT_EQ(CellOf(31), m == 11 ? QPoint(-1, -1) : CellOf(31));
        // The modulo covers the end of a week: if the 28th is in column 6, the 29th must be in
        // column 0.
        EXPECT_EQ(CellOf(29).x(), (CellOf(28).x() + 1) % 7) << m;
        EXPECT_NE(CellOf(30), QPoint(-1, -1)) << m;
    }
}

TEST_F(CalendarSelectTest, InvalidMonthRaisesAndChangesNothing)
{
    const int64_t nShown = m_pCal->m_shownMonth;
    // A year before 1900 or a month outside 1 to 12 gives E_FAIL, and a year far too large gives
    // E_INVALIDARG. The largest also guards against overflow in the date arithmetic.
    const struct { int year, month; HRESULT hr; } cases[] = {
        {1899, 5, E_FAIL}, {2026, 13, E_FAIL}, {2026, 0, E_FAIL}, {40000, 1, E_INVALIDARG}, {2'000'000'000, 1, E_INVALIDARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        try {
            m_pCal->SetMonth(c.year, c.month);
            ADD_FAILURE() << "no exception";
        } catch (const CQvsDateException& e) {
            EXPECT_EQ(e.m_sc, c.hr);
        }
        // The exception must come before anything is changed: the month and the cells are still
        // those of August.
        EXPECT_EQ(m_pCal->m_shownMonth, nShown);
        EXPECT_EQ(CellOf(1), QPoint(6, 1));
    }
}

TEST_F(CalendarSelectTest, ClicksAndShiftClicksSelect)
{
    Click(3);
    // A Shift-click adds to the selection, and the plain click on the 5th that follows drops both
    // days and leaves that one.
    Click(8, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::vector<int>({3, 8}));
    Click(5);
    EXPECT_EQ(Selected(), std::vector<int>({5}));
    EXPECT_EQ(m_parent.m_codes, std::vector<WPARAM>({2, 2}));   // Shift-clicks post nothing

    Click(9, Qt::ShiftModifier);
    Click(5, Qt::ShiftModifier);   // a selected day is deselected
    EXPECT_EQ(Selected(), std::vector<int>({9}));
    // The clicked day follows the last click, even when that click took the day out of the
    // selection.
    EXPECT_EQ(m_pCal->m_clickedDay, 5);

    // The header and the gap below it hit nothing; the cell's edges do.
    const CRect& rc = m_pCal->m_cellRects[2][1];
    // The header ends at 28 and the first week row starts at 38, so y = 10 falls in the header and
    // y = 33 in the gap. Neither may change the clicked day.
    ClickAt(QPoint(rc.left + 3, 10));
    ClickAt(QPoint(rc.left + 3, 33));
    EXPECT_EQ(m_pCal->m_clickedDay, 5);
    // Column 2 of week row 1 is empty in this month.
    ClickAt(QPoint(rc.right, rc.bottom));
    EXPECT_EQ(m_pCal->m_clickedDay, -1);
    EXPECT_EQ(Selected(), std::vector<int>({9}));
    EXPECT_EQ(m_parent.m_codes.size(), 2u);

    // Clears the days but not the month, which the selection needs for the next click.
    m_pCal->ClearSelection();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_pCal->m_selection.m_curMonth, 8);
}

TEST_F(CalendarSelectTest, SelectDateAndTheNoticeCodes)
{
    m_pCal->SetMonth(2026, 9);   // 30 days
    // September has no 31st, so the date is handled like an empty cell: no notice and no clicked
    // day.
    m_pCal->SelectDate(u"20260931");
    Deliver();
    EXPECT_TRUE(m_parent.m_codes.empty());
    EXPECT_EQ(m_pCal->m_clickedDay, -1);
    m_pCal->SelectDate(u"20260915");
    Deliver();
    EXPECT_EQ(m_pCal->m_selection.IsSelected(2026, 9, 15), 1);
    EXPECT_EQ(m_parent.m_codes, std::vector<WPARAM>({2}));
    m_pCal->SelectDate(u"202609xx");   // as an empty cell
    EXPECT_EQ(m_pCal->m_clickedDay, -1);

    m_pCal->m_markedDates = {u"20260916"};
    m_parent.m_codes.clear();
    // With mode 1 a marked date posts 3 and an unmarked one 2.
    m_pCal->SelectDate(u"20260916");
    m_pCal->SelectDate(u"20260917");
    m_engine.SetMode(0);   // view only: every plain click posts 0
    m_pCal->SelectDate(u"20260916");
    m_pCal->SelectDate(u"20260917");
    // Delivered after the mode was changed, and the first two codes are still 3 and 2. The code is
    // thus settled when the date is selected, not when the notice arrives.
    Deliver();
    EXPECT_EQ(m_parent.m_codes, std::vector<WPARAM>({3, 2, 0, 0}));
}

TEST_F(CalendarSelectTest, CellColoursAndFrames)
{
    // The lists overlap on purpose, to show which colour wins: the 12th is both marked and old
    // data, and the 20th is both marked and today.
    m_pCal->m_markedDates = {u"20260810", u"20260811", u"20260820", u"20260812"};
    m_pCal->m_oldDataDates[u"20260812"] = u"20260812";
    m_pCal->m_oldDataDates[u"20260813"] = u"20260813";
    Click(11);
    const QImage image = RenderWidget(*m_pCal);
    // The fills are COLORREF values, with blue in the high byte and red in the low one, so
    // 0xB46E37 is a blue.
    const struct { int day; COLORREF fill; bool framed; } cases[] = {
        {11, 0xB46E37, true},    // selected and marked
        {12, 0x710071, true},    // old data and marked
        {13, 0x710071, false},   // old data
        {20, 0x5A5A5A, true},    // today and marked: the marked fill wins
        {10, 0x5A5A5A, true},
        {14, 0x3C3C3C, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(CellColour(image, c.day), c.fill);
        const QPoint cell = CellOf(c.day);
        const CRect& rc = m_pCal->m_cellRects[cell.x()][cell.y()];
        // The white frame runs one pixel inside the cell, so the outermost pixel still has the
        // fill colour even on a framed day.
        EXPECT_EQ(PixelAt(image, rc.left + 1, rc.top + 5) == 0xFFFFFF, c.framed);
        EXPECT_EQ(PixelAt(image, rc.left, rc.top + 5), c.fill);
    }
    EXPECT_EQ(m_pCal->IsTodayMarked(), 1);

    // Emptied lists: nothing framed, today in its own colour.
    m_pCal->m_markedDates.clear();
    EXPECT_EQ(m_pCal->IsTodayMarked(), 0);
    const QImage after = RenderWidget(*m_pCal);
    EXPECT_EQ(CellColour(after, 20), 0x4646CD);
    EXPECT_EQ(CellColour(after, 10), 0x3C3C3C);
    int nFramed = 0;
    // The 11th is still selected and the 12th and 13th are still in the old data, so a count of 0
    // shows that the frame depends on the marks alone.
    for (int d = 1; d <= 31; ++d) {
        const QPoint cell = CellOf(d);
        const CRect& rc = m_pCal->m_cellRects[cell.x()][cell.y()];
        nFramed += PixelAt(after, rc.left + 1, rc.top + 5) == 0xFFFFFF;
    }
    EXPECT_EQ(nFramed, 0);
}
