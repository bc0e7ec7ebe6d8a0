// The date picker offscreen on a fixed day (Monday 9 March 2026; March 2026
// begins on a Sunday), run modally and driven with real clicks and keys:
// the month's layout, what a click, a double click and the buttons pick,
// the limits of the arrows and the colours of the painting.

#include "programme/windows/DateSelectDlg.h"

#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"
#include "system/tests/VyrTestClock.h"

namespace {

// Turns a cell's CRect into the Qt point that mouse events need. Aiming at the centre keeps a
// click off the edges a cell shares with its neighbours.
QPoint At(const CRect& rc) { return QPoint(rc.CenterPoint().x, rc.CenterPoint().y); }

// The week-row cell showing the day, as (column, row); false when none does.
bool FindDay(const CDateSelectDlg& dlg, int nDay, int& c, int& r)
{
    // Searches by displayed text, so it works for either week start. The out parameters are the
    // loop counters: on success they name the cell, on failure both are left at 7, outside the
    // grid, and must not be used. Row 0 is skipped because it holds the weekday names.
    CString str;
    str.Format(u"%d", nDay);
    for (c = 0; c < 7; ++c)
        for (r = 1; r < 7; ++r)
            if (dlg.DayText(c, r) == str) return true;
    return false;
}

void ClickDay(CDateSelectDlg& dlg, int nDay)
{
    int c = 0, r = 0;
    // A failed ASSERT returns from this helper alone; the calling steps carry on without the
    // click.
    ASSERT_TRUE(FindDay(dlg, nDay, c, r)) << nDay;
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, At(dlg.Cell(c, r)));
}

void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

class DateSelectDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    // The clock is set before each test body constructs its dialog, so "today" is the 9th wherever
    // the Today button or the painting is checked.
    void SetUp() override { m_clock.Set(2026, 3, 9, 10, 30, 0, 0); }

    // Runs the dialog, Monday first, with the steps done once it shows;
    // a dialog the steps left open is ended with 99.
    int Run(CDateSelectDlg& dlg, const std::function<void(CDateSelectDlg&)>& fnSteps)
    {
        // With Monday first the 1st, a Sunday, falls in column 6, which leaves cells 0 to 5 of
        // week row 1 empty. The empty-cell cases and the painting test rely on that.
        dlg.SetMondayFirst();
        dlg.m_strTitle = u"開始日時設定";
        // DoModal blocks, so the steps are queued first and run inside its event loop. The
        // captures by reference hold because DoModal returns only after the dialog has ended.
        QTimer::singleShot(0, &dlg, [&] {
            fnSteps(dlg);
            // The cases expect -1, 0, 1 or 2 when the dialog ends by itself, so 99 shows that no
            // step ended it.
            if (dlg.isVisible()) dlg.EndDialog(99);   // done() hides the window at once
        });
        return dlg.DoModal();
    }

    CVyrTestClock m_clock;
};

} // namespace

TEST_F(DateSelectDlgTest, MonthLayoutFollowsTheWeekStart)
{
    // The last field is the column of 1 March 2026: 0 when the week begins on Sunday, 6 when it
    // begins on Monday.
    const struct { const char* what; bool bMondayFirst; const char16_t* firstName; int firstColumn; } cases[] = {
        {"Sunday first", false, u"日", 0},
        {"Monday first: a Sunday 1st in the last column", true, u"月", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDateSelectDlg dlg;
        if (c.bMondayFirst) dlg.SetMondayFirst();
        EXPECT_EQ(dlg.m_nMondayFirst, c.bMondayFirst ? 1 : 0);
        EXPECT_EQ(dlg.m_weekNames[0], c.firstName);
        dlg.ShowMonth(2026, 3);
        // Kept column by column: column c, week row 1 is entry 6c.
        EXPECT_EQ(dlg.m_dayTexts[6 * c.firstColumn], u"1");
        EXPECT_EQ(dlg.DayText(c.firstColumn, 1), u"1");
        int col = 0, row = 0;
        ASSERT_TRUE(FindDay(dlg, 31, col, row));
        // The 31st lies 30 cells after the 1st. Sunday first: row 5, column 2 gives 7 * 4 + 2 =
        // 30. Monday first: row 6, column 1 gives 7 * 5 + 1 = 36 = 6 + 30.
        EXPECT_EQ(7 * (row - 1) + col, c.firstColumn + 30);
        EXPECT_FALSE(FindDay(dlg, 32, col, row));
    }
    // SetMondayFirst is not called here, so 1 February 2026 sits in column 0.
    CDateSelectDlg dlg;
    dlg.ShowMonth(2026, 2);   // 28 days from a Sunday: four rows exactly
    EXPECT_EQ(dlg.DayText(6, 4), u"28");
    EXPECT_EQ(dlg.DayText(0, 5), u"");
}

TEST_F(DateSelectDlgTest, ClicksAndButtonsPickTheDay)
{
    // Here result is DoModal's return value, and -1 in the date fields means that no day is
    // selected afterwards.
    const struct {
        const char* what;
        std::function<void(CDateSelectDlg&)> steps;
        int result, year, month, day;
    } cases[] = {
        {"a header click selects nothing", [](CDateSelectDlg& d) {
             QTest::mouseClick(&d, Qt::LeftButton, {}, At(d.Cell(3, 0)));
             Click(d.m_btnSet);
         }, 0, -1, -1, -1},
        {"the 15th, then the next month: the earlier month's 15th", [](CDateSelectDlg& d) {
             ClickDay(d, 15);
             Click(d.m_btnNext);
             EXPECT_EQ(d.ShownMonth(), 4);
             Click(d.m_btnSet);
         }, 0, 2026, 3, 15},
        {"a click in another month replaces the selection", [](CDateSelectDlg& d) {
             ClickDay(d, 15);
             Click(d.m_btnNext);
             ClickDay(d, 3);
             Click(d.m_btnSet);
         }, 0, 2026, 4, 3},
        {"today from another month", [](CDateSelectDlg& d) {
             // Two months back shows January. Today must bring March back and select the 9th, yet
             // leave the dialog open until the set button is clicked.
             Click(d.m_btnPrev);
             Click(d.m_btnPrev);
             Click(d.m_btnToday);
             EXPECT_EQ(d.ShownMonth(), 3);
             EXPECT_EQ(d.m_staticCaption.GetWindowText(), u"2026年03月");
             EXPECT_TRUE(d.isVisible());
             Click(d.m_btnSet);
         }, 0, 2026, 3, 9},
        {"a double click on an empty cell keeps the earlier day", [](CDateSelectDlg& d) {
             ClickDay(d, 15);
             // The double click ends the dialog with 0 although its cell is empty; the 15th
             // clicked before remains the selection.
             QTest::mouseDClick(&d, Qt::LeftButton, {}, At(d.Cell(0, 1)));
         }, 0, 2026, 3, 15},
        {"a double click on an empty cell with nothing selected", [](CDateSelectDlg& d) {
             // Monday first, the 31st is in column 1 of week row 6, so column 2 is the first empty
             // cell after the month.
             QTest::mouseDClick(&d, Qt::LeftButton, {}, At(d.Cell(2, 6)));
         }, 0, -1, -1, -1},
        {"a double click on a day", [](CDateSelectDlg& d) {
             int c = 0, r = 0;
             ASSERT_TRUE(FindDay(d, 20, c, r));
             QTest::mouseDClick(&d, Qt::LeftButton, {}, At(d.Cell(c, r)));
         }, 0, 2026, 3, 20},
        {"a double click on the header does not end", [](CDateSelectDlg& d) {
             QTest::mouseDClick(&d, Qt::LeftButton, {}, At(d.Cell(1, 0)));
         }, 99, -1, -1, -1},
        {"キャンセル", [](CDateSelectDlg& d) {
             // Cancelling does not clear the selection: the 15th can still be read, and the result
             // of -1 is what tells a caller to ignore it.
             ClickDay(d, 15);
             Click(d.m_btnCancel);
         }, -1, 2026, 3, 15},
        {"Enter", [](CDateSelectDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1, -1, -1, -1},
        {"Esc", [](CDateSelectDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDateSelectDlg dlg;
        EXPECT_EQ(Run(dlg, c.steps), c.result);
        int y = 0, m = 0, d = 0;
        // Without a selection the call returns 0 and also writes -1 to all three outputs,
        // replacing the zeros they start with.
        EXPECT_EQ(dlg.GetSelectedDate(y, m, d), c.year > 0 ? 1 : 0);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
}

TEST_F(DateSelectDlgTest, ArrowsStopAtTheirLimits)
{
    const struct { const char* what; int year, month; bool bNext; int shownYear, shownMonth; } cases[] = {
        {"back from January 1970", 1970, 1, false, 1970, 1},
        {"on from December 3000", 3000, 12, true, 3000, 12},
        {"back over a year end", 1971, 1, false, 1970, 12},
        {"on over a year end", 2999, 12, true, 3000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDateSelectDlg dlg;
        // The month is changed inside the steps because the click needs the dialog on screen.
        // Nothing here ends it, so Run closes it with 99, which this test ignores.
        Run(dlg, [&](CDateSelectDlg& d) {
            d.ShowMonth(c.year, c.month);
            Click(c.bNext ? d.m_btnNext : d.m_btnPrev);
            EXPECT_EQ(d.ShownYear(), c.shownYear);
            EXPECT_EQ(d.ShownMonth(), c.shownMonth);
        });
    }
    CDateSelectDlg dlg;
    // ShowMonth reports an unusable month by throwing, whereas an arrow at its limit leaves the
    // shown month as it was.
    EXPECT_THROW(dlg.ShowMonth(1899, 12), CQvsDateException);
    EXPECT_THROW(dlg.ShowMonth(2026, 13), CQvsDateException);
}

TEST_F(DateSelectDlgTest, PaintsTheSelectionTodayAndTheDayArea)
{
    CDateSelectDlg dlg;
    Run(dlg, [](CDateSelectDlg& d) {
        ClickDay(d, 15);
        // Inside a cell, clear of its centred number.
        const auto cell = [&](int nDay) {
            int c = 0, r = 0;
            EXPECT_TRUE(FindDay(d, nDay, c, r));
            return d.Cell(c, r);
        };
        QImage image = RenderWidget(d);
        // Captures the image by reference, so after each new rendering the same lambda reads the
        // fresh picture.
        const auto corner = [&](const CRect& rc) { return PixelAt(image, rc.left + 2, rc.top + 2); };
        // Three states are told apart: the 15th is selected, the 9th is today and the 10th is
        // neither.
        EXPECT_EQ(corner(cell(15)), 0xB46E37u);
        EXPECT_EQ(corner(cell(9)), 0x4646CDu);
        EXPECT_EQ(corner(cell(10)), 0x3C3C3Cu);
        EXPECT_EQ(corner(d.Cell(0, 1)), 0x3C3C3Cu);   // the empty cell before the 1st
        EXPECT_EQ(corner(d.Cell(0, 0)), 0x535353u);   // the header row lies above the day area
        int nWhite = 0;
        const CRect rc = cell(15);
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) nWhite += PixelAt(image, x, y) == 0xFFFFFF;
        // White pixels prove that the number is drawn over the selection's colour; the exact count
        // depends on the font, hence a low bound.
        EXPECT_GT(nWhite, 5);
        // Selecting today: the selection's colour wins. In April the
        // March selection is not shown.
        ClickDay(d, 9);
        image = RenderWidget(d);
        EXPECT_EQ(corner(cell(9)), 0xB46E37u);
        Click(d.m_btnNext);
        image = RenderWidget(d);
        // April has a 9th and a 15th too. Both must look plain, since today and the selection are
        // compared as whole dates and not by day number.
        EXPECT_EQ(corner(cell(9)), 0x3C3C3Cu);
        EXPECT_EQ(corner(cell(15)), 0x3C3C3Cu);
        // The grid stays inside the day area.
        EXPECT_GT(d.Cell(0, 1).top, d.m_nAreaTop);
        EXPECT_LE(d.Cell(6, 6).bottom, d.m_nAreaBottom);
    });
}

namespace {
class DateSelectDlgEngine : public qvstest::CEngineFolder {};
} // namespace

TEST_F(DateSelectDlgEngine, ArrowsTakeTheEngineSkinsAndTheTitleShows)
{
    // Qt needs its application object before the first widget is constructed, and this fixture is
    // not the one that provides it for the suite above.
    qvstest::EnsureControlsApplication();
    CVyrTestClock clock;
    clock.Set(2026, 3, 9, 10, 30, 0, 0);
    CQvsScSelectInit engine;
    engine.Initialize(u"TestLog");
    ASSERT_EQ(engine.IsInitFailed(), 0);
    CDateSelectDlg dlg;
    dlg.m_pEngine = &engine;
    dlg.m_strTitle = u"終了日時設定";
    // The checks use EXPECT, not ASSERT, so a failure still reaches EndDialog; leaving the lambda
    // early would keep DoModal from returning.
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.m_btnPrev.m_strImage1, engine.GetLeftSkinPath(0));
        EXPECT_EQ(dlg.m_btnPrev.m_strImage2, engine.GetLeftSkinPath(1));
        EXPECT_EQ(dlg.m_btnNext.m_strImage1, engine.GetRightSkinPath(0));
        EXPECT_EQ(dlg.m_btnNext.m_strImage2, engine.GetRightSkinPath(1));
        EXPECT_EQ(dlg.window()->windowTitle(), QStringLiteral("終了日時設定"));
        EXPECT_EQ(dlg.m_staticCaption.GetWindowText(), u"2026年03月");
        EXPECT_EQ(dlg.m_btnToday.GetText(), u"今日");
        dlg.EndDialog(-1);
    });
    EXPECT_EQ(dlg.DoModal(), -1);
}
