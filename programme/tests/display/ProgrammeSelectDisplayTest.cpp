// The programme selection windows on a display, opened by the engine and
// driven with the mouse and the keyboard as an operator does: the line
// boxes keep one pick, the date typed into the date edits and Enter move
// the current date and the date buttons, and the second server empties
// the genres and the programme buttons; a genre picked in its list shows
// that location's programmes and the name search narrows them; a double
// click on a static broadcast closes the window with that broadcast's path;
// the programme copy dialog, opened with the copy button, copies a
// programme over an existing one once its question is answered; a click
// and a Shift-click on days of the calendar select them; the broadcast copy
// dialog, opened from the calendar's menu, copies a date broadcast to the
// programme picked in its list. The host
// (ProgrammeSelectShow) reports the places and the states.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

using CValues = std::map<std::string, std::vector<int>>;

class ProgrammeSelectOnDisplay : public CHostOnDisplayTest {
protected:
    void ClickAt(const QRect& rc) { m_x.Click(rc.center().x(), rc.center().y()); }
    CValues State() const { return ReadHostValues(File("state.txt")); }
    // Waits until the reported value is the one given.
    bool WaitForState(const char* pszName, const std::vector<int>& expected)
    {
        return m_x.WaitFor([&] { return State()[pszName] == expected; }, 10000);
    }
    void Start(const char16_t* pszVariant, const char16_t* pszMode = nullptr)
    {
        std::vector<CString> args{u"ProgrammeSelectShow", CString(m_strRoot.c_str()), pszVariant};
        if (pszMode != nullptr) args.emplace_back(pszMode);
        ASSERT_TRUE(m_show.CreateProcess(CString(KW_PROGRAMME_SELECT_SHOW_PATH), args));
        ASSERT_TRUE(WaitForRects("dialog.txt", "day", m_rects)) << Shot("window");
        ASSERT_TRUE(m_x.WaitFor([&] { return !State()["enabled"].empty(); }, 10000));
    }
    // Replaces the edit's text: the focus selects all of it.
    void TypeInto(const char* pszEdit, const std::string& strText)
    {
        // The selection shows once the click is through.
        ASSERT_TRUE(ClickChanges(m_rects[pszEdit], m_rects[pszEdit])) << Shot(std::string(pszEdit) + " focused");
        m_x.Type(strText);
    }
    // A row's point once the host reports the row shown.
    bool WaitForRow(const char* pszKey, QPoint& at)
    {
        CHostRects rows;
        if (!WaitForRects("rows.txt", pszKey, rows)) return false;
        at = rows[pszKey].topLeft();
        return true;
    }
    // The programme's row clicked until it is the current programme.
    bool ChooseProgramme(const char* pszName)
    {
        QPoint at;
        if (!WaitForRow((std::string("prog_") + pszName).c_str(), at)) return false;
        for (int nTry = 0; nTry < 3; ++nTry) {
            m_x.Click(at.x(), at.y());
            SettleShow();
            if (m_x.WaitFor([&] { return FirstLine("current.txt") == pszName; }, 3000)) return true;
        }
        return false;
    }
    std::string Boxes() const
    {
        std::ifstream in(File("boxes.txt"));
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    CHostRects m_rects;
};

} // namespace

TEST_F(ProgrammeSelectOnDisplay, TxLinesAndDateEditsDriveTheButtons)
{
    Start(u"4");
    Shot("opened");
    // One programme row selected, no day: its buttons and the date add.
    ASSERT_TRUE(WaitForState("enabled", {1, 1, 1, 1, 1, 1, 0, 0, 0})) << Shot("first state");
    ClickAt(m_rects["line2"]);
    EXPECT_TRUE(WaitForState("lines", {0, 0, 1, 0, 0, 0, 0, 0})) << Shot("line 2");
    ClickAt(m_rects["line5"]);
    EXPECT_TRUE(WaitForState("lines", {0, 0, 0, 0, 0, 1, 0, 0})) << Shot("line 5");
    ClickAt(m_rects["line5"]);
    EXPECT_TRUE(WaitForState("lines", {0, 0, 0, 0, 0, 1, 0, 0})) << Shot("line 5 again");
    TypeInto("year", "2024");
    TypeInto("month", "2");
    TypeInto("day", "30");
    Shot("typed");
    m_x.Key("Return");
    // 1 March holds a broadcast: edit, NEXT and delete instead of add.
    EXPECT_TRUE(WaitForState("date", {2024, 3, 1})) << Shot("after enter");
    EXPECT_TRUE(WaitForState("enabled", {1, 1, 1, 1, 1, 0, 1, 1, 1})) << Shot("date buttons");
    m_x.Key("Escape");
    Shot("after escape");
    EXPECT_TRUE(Result().empty());   // Escape does not close the window
}

TEST_F(ProgrammeSelectOnDisplay, AbcSecondServerEmptiesTheGenres)
{
    Start(u"5");
    Shot("opened");
    ASSERT_TRUE(WaitForState("servers", {1, 0})) << Shot("first server");
    EXPECT_TRUE(WaitForState("genres", {1}));
    ClickAt(m_rects["server2"]);
    EXPECT_TRUE(WaitForState("servers", {0, 1})) << Shot("second server");
    EXPECT_TRUE(WaitForState("genres", {1}));
    // The programme list of the new location starts empty: only "番組追加".
    EXPECT_TRUE(WaitForState("enabled", {1, 0, 0, 0, 0, 0, 0, 0, 0})) << Shot("buttons");
    ClickAt(m_rects["line1"]);
    EXPECT_TRUE(WaitForState("lines", {0, 1, 0, 0, 0, 0, 0, 0})) << Shot("line 1");
}

TEST_F(ProgrammeSelectOnDisplay, TxGenreListAndNameSearchFillTheProgrammeList)
{
    Start(u"4");
    ASSERT_TRUE(WaitForState("rows", {3})) << Shot("Main's programmes");
    ClickAt(m_rects["genredrop"]);
    ASSERT_TRUE(WaitForState("genreopen", {1})) << Shot("genre list open");
    CHostRects lists;
    ASSERT_TRUE(WaitForRects("lists.txt", "genrelist", lists)) << Shot("genre list open");
    Shot("genre list");
    // The list's rows are 24 pixels under a one-pixel header: Backup is the
    // second.
    const QRect list = lists["genrelist"];
    m_x.Click(list.left() + 80, list.top() + 1 + 24 + 12);
    EXPECT_TRUE(WaitForState("genreopen", {0})) << Shot("genre chosen");
    EXPECT_TRUE(WaitForState("rows", {2})) << Shot("Backup's programmes");
    Shot("backup");
    ClickAt(m_rects["search"]);
    ASSERT_TRUE(WaitForState("searchfocus", {1})) << Shot("search focused");
    m_x.Type("dra");
    EXPECT_TRUE(WaitForState("rows", {1})) << Shot("searched");
    Shot("searched");
}

TEST_F(ProgrammeSelectOnDisplay, DoubleClickOnAStaticBroadcastClosesWithItsPath)
{
    Start(u"4");
    for (int nTry = 0; nTry < 3 && State()["staticmode"] != std::vector<int>{1}; ++nTry) {
        ClickAt(m_rects["statictoggle"]);
        SettleShow();
        WaitForState("staticmode", {1});
    }
    ASSERT_TRUE(WaitForState("staticmode", {1})) << Shot("static mode");
    ASSERT_TRUE(ChooseProgramme("Weather")) << Shot("Weather chosen");
    QPoint at;
    ASSERT_TRUE(WaitForRow("static0", at)) << Shot("static broadcasts");
    Shot("static broadcasts");
    m_x.DoubleClick(at.x(), at.y());
    ASSERT_TRUE(m_x.WaitFor([&] { return !Result().empty(); }, 10000)) << Shot("double clicked");
    Shot("closed");
    EXPECT_EQ(Result().front(), 1);
    std::ifstream in(File("result.txt"));
    std::string strFlag, strPath;
    std::getline(in, strFlag);
    std::getline(in, strPath);
    EXPECT_EQ(strPath, "D:\\SC\\Weather\\OPEN.T1A\\");
    EXPECT_EQ(Boxes(), "");
}

TEST_F(ProgrammeSelectOnDisplay, CopyDialogCopiesOverAnExistingProgrammeOnceAnswered)
{
    Start(u"4");
    ASSERT_TRUE(ChooseProgramme("Weather")) << Shot("Weather chosen");
    CHostRects copy;
    for (int nTry = 0; nTry < 3 && !std::filesystem::exists(File("copy.txt")); ++nTry) {
        ClickAt(m_rects["progcopy"]);
        SettleShow();
        m_x.WaitFor([&] { return std::filesystem::exists(File("copy.txt")); }, 3000);
    }
    ASSERT_TRUE(WaitForRects("copy.txt", "copyok", copy)) << Shot("copy dialog");
    ASSERT_TRUE(ClickChanges(copy["copyedit"], copy["copyedit"])) << Shot("name focused");
    const QImage empty = m_x.Grab(copy["copyedit"]);
    m_x.Type("Sports");
    EXPECT_TRUE(m_x.WaitFor([&] { return m_x.Grab(copy["copyedit"]) != empty; }, 3000)) << Shot("name typed");
    Shot("name typed");
    ClickAt(copy["copyok"]);
    ASSERT_TRUE(m_x.WaitFor([&] { return Boxes().find("複写が終了しました") != std::string::npos; }, 10000))
        << Boxes() << Shot("copied");
    Shot("copied");
    // The question first, then the end; Tx clears the old Sports first.
    EXPECT_EQ(Boxes(), "番組複写: 'Sports' は既に存在しています。|削除してから複写しますか？ -> yes\n"
                       "番組管理: 複写が終了しました -> ok\n");
    const std::string strSports = m_strRoot + "/root/D/SC/Sports/";
    EXPECT_TRUE(std::filesystem::exists(strSports + "OPEN.T1A/Event.QVS"));
    EXPECT_TRUE(std::filesystem::exists(strSports + "QVS.MST"));
    EXPECT_FALSE(std::filesystem::exists(strSports + "OLD.T1A"));
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/root/D/SC/Weather/OPEN.T1A/Event.QVS"));
    EXPECT_TRUE(WaitForState("rows", {3}));
    // The program writes the current programme just after its state.
    EXPECT_TRUE(m_x.WaitFor([&] { return FirstLine("current.txt") == "Sports"; }, 5000)) << FirstLine("current.txt");
    Shot("Sports current");
}

TEST_F(ProgrammeSelectOnDisplay, TxCalendarClickAndShiftClickSelectDays)
{
    Start(u"4");
    ASSERT_TRUE(WaitForState("enabled", {1, 1, 1, 1, 1, 1, 0, 0, 0})) << Shot("first state");
    ClickAt(m_rects["cal5"]);
    // One day with a broadcast: edit, NEXT and delete instead of add.
    ASSERT_TRUE(WaitForState("days", {5})) << Shot("the 5th");
    EXPECT_TRUE(WaitForState("enabled", {1, 1, 1, 1, 1, 0, 1, 1, 1})) << Shot("the 5th's buttons");
    EXPECT_EQ(State()["broadcast"].at(0) % 100, 5);
    Shot("the 5th");
    const QRect rc = m_rects["cal7"];
    m_x.Click(rc.center().x(), rc.center().y(), {"Shift_L"});
    // Two days: delete only; the selected date stays the plain click's.
    ASSERT_TRUE(WaitForState("days", {5, 7})) << Shot("the 5th and 7th");
    EXPECT_TRUE(WaitForState("enabled", {1, 1, 1, 1, 1, 0, 0, 0, 1})) << Shot("two days' buttons");
    EXPECT_EQ(State()["broadcast"].at(0) % 100, 5);
    Shot("the 5th and 7th");
}

// Without a box host the library's own box asks, and "いいえ" keeps the
// programme.
TEST_F(ProgrammeSelectOnDisplay, TxDeleteQuestionIsSeenAndNoKeepsTheProgramme)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(ChooseProgramme("P03")) << Shot("P03 chosen");
    CXWindow box{};
    for (int nTry = 0; nTry < 3 && !Window("番組削除", box); ++nTry) {
        ClickAt(m_rects["progdelete"]);
        m_x.WaitFor([&] { return Window("番組削除", box); }, 3000);
    }
    ASSERT_TRUE(Window("番組削除", box)) << Shot("delete asked");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.ActiveWindow() == box.id; }, 5000)) << Shot("box active");
    Shot("delete question");
    m_x.Key("n");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsGone("番組削除"); }, 5000)) << Shot("answered");
    Shot("answered no");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/root/D/SC/P03/QVS.MST"));
    EXPECT_TRUE(Result().empty());
    EXPECT_EQ(Boxes(), "");
}

// After クリア the whole list comes back with the selected programme, found
// by the search, on the screen: its row's selection colour inside the list.
TEST_F(ProgrammeSelectOnDisplay, TxSelectedProgrammeStaysInViewAfterTheSearchIsCleared)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(WaitForState("rows", {29})) << Shot("Main's programmes");
    ClickAt(m_rects["search"]);
    ASSERT_TRUE(WaitForState("searchfocus", {1})) << Shot("search focused");
    m_x.Type("p1");
    ASSERT_TRUE(WaitForState("rows", {11})) << Shot("searched");
    ASSERT_TRUE(ChooseProgramme("P15")) << Shot("P15 chosen");
    Shot("P15 chosen");
    ClickAt(m_rects["searchclear"]);
    ASSERT_TRUE(WaitForState("rows", {29})) << Shot("cleared");
    const QRect list = m_rects["proglist"];
    const auto selectedShown = [&] {
        const QImage shown = m_x.Grab(list);
        int nCount = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == 0x356FB5) ++nCount;
        return nCount > 100;
    };
    EXPECT_TRUE(m_x.WaitFor(selectedShown, 5000)) << Shot("after clear");
    Shot("after clear");
    CHostRects rows;
    EXPECT_TRUE(m_x.WaitFor([&] {
        rows = ReadHostRects(File("rows.txt"));
        return rows.count("prog_P15") && list.contains(rows["prog_P15"].topLeft());
    }, 5000));
    EXPECT_EQ(FirstLine("current.txt"), "P15");
}

// A delete answered はい with the list scrolled down: the programme goes,
// the rows above it stay where they were on the screen and the one below
// takes its place, so the operator's place in the list holds.
TEST_F(ProgrammeSelectOnDisplay, TxDeleteKeepsTheRowsAboveInPlace)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(WaitForState("rows", {29})) << Shot("Main's programmes");
    const QRect list = m_rects["proglist"];
    // The wheel over the list, the pointer left there.
    m_x.Wheel(list.center().x(), list.center().y(), 8);
    CHostRects rows;
    ASSERT_TRUE(m_x.WaitFor([&] {
        rows = ReadHostRects(File("rows.txt"));
        return !rows.count("prog_P01") && rows.count("prog_P15") && rows.count("prog_P16");
    }, 10000)) << Shot("scrolled");
    const auto topRow = [&](const CHostRects& shown) {
        std::string strTop;
        int nTop = INT32_MAX;
        for (const auto& [strKey, rc] : shown)
            if (strKey.rfind("prog_", 0) == 0 && rc.top() < nTop) nTop = rc.top(), strTop = strKey;
        return std::make_pair(strTop, nTop);
    };
    const auto before = topRow(rows);
    const QPoint p15 = rows["prog_P15"].topLeft();
    ASSERT_TRUE(ChooseProgramme("P15")) << Shot("P15 chosen");
    CXWindow box{};
    for (int nTry = 0; nTry < 3 && !Window("番組削除", box); ++nTry) {
        ClickAt(m_rects["progdelete"]);
        m_x.WaitFor([&] { return Window("番組削除", box); }, 3000);
    }
    ASSERT_TRUE(Window("番組削除", box)) << Shot("delete asked");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.ActiveWindow() == box.id; }, 5000)) << Shot("box active");
    m_x.MoveTo(p15.x(), p15.y());
    m_x.Key("y");
    ASSERT_TRUE(m_x.WaitFor([&] { return IsGone("番組削除"); }, 5000)) << Shot("answered");
    ASSERT_TRUE(WaitForState("rows", {28})) << Shot("deleted");
    EXPECT_FALSE(std::filesystem::exists(m_strRoot + "/root/D/SC/P15"));
    ASSERT_TRUE(m_x.WaitFor([&] {
        rows = ReadHostRects(File("rows.txt"));
        return !rows.count("prog_P15") && rows.count("prog_P16");
    }, 10000)) << Shot("rows after");
    Shot("after delete");
    EXPECT_EQ(topRow(rows), before);
    EXPECT_EQ(rows["prog_P16"].topLeft(), p15) << "the next row takes the deleted one's place";
}

// The skin pictures of the month steps, the genre drop button and the line
// cells show: each control holds pixels of more than its face's colours.
TEST_F(ProgrammeSelectOnDisplay, TxPicturesShowOnTheMonthStepsTheGenreButtonAndTheLineCells)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(WaitForState("rows", {29})) << Shot("Main's programmes");
    Shot("pictures");
    const QImage screen = m_x.Grab();
    for (const char* pszName : {"prevmonth", "nextmonth", "searchback", "searchforward", "genredrop", "linecell"}) {
        SCOPED_TRACE(pszName);
        const QRect rc = m_rects[pszName];
        ASSERT_FALSE(rc.isEmpty());
        // A picture's light pixels: the faces and the list are dark greys.
        int nLight = 0;
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            for (int x = rc.left(); x <= rc.right(); ++x)
                if (qGray(screen.pixel(x, y)) > 0x80) ++nLight;
        EXPECT_GE(nLight, 6);
    }
}

// The line cells of a programme set up for its T1A line, which holds six
// date broadcasts: the lit T1A badge in its first line cell and the seven
// other cells dim, while a programme set up for no line shows every badge
// dim. The lit badge is the green plate; the dim ones have none.
TEST_F(ProgrammeSelectOnDisplay, TxLineCellsLightTheLinesTheProgrammeIsSetUpFor)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(WaitForState("rows", {29})) << Shot("Main's programmes");
    const QRect cell = m_rects["linecell"];
    ASSERT_FALSE(cell.isEmpty());
    CHostRects rows;
    ASSERT_TRUE(m_x.WaitFor([&] {
        rows = ReadHostRects(File("rows.txt"));
        return rows.count("prog_P01") && rows.count("prog_P02");
    }, 10000)) << Shot("rows");
    Shot("line cells");
    const QImage screen = m_x.Grab();
    // The green of a lit plate in a band of the row: from x over cx pixels.
    const auto green = [&](const char* pszRow, int x, int cx) {
        const int yTop = rows[pszRow].y() - 5;
        int n = 0;
        for (int y = yTop; y < yTop + cell.height(); ++y)
            for (int i = x; i < x + cx; ++i) {
                const QRgb p = screen.pixel(i, y);
                if (qGreen(p) >= qRed(p) + 60 && qGreen(p) >= qBlue(p) + 40) ++n;
            }
        return n;
    };
    const int nLineCells = 8 * cell.width() + 16;
    EXPECT_GE(green("prog_P01", cell.left(), cell.width()), 150) << "T1A lit";
    EXPECT_EQ(green("prog_P01", cell.left() + cell.width(), nLineCells - cell.width()), 0) << "the other lines dim";
    EXPECT_EQ(green("prog_P02", cell.left(), nLineCells), 0) << "no line lit";
}

// "番組名検索" whole inside its caption, and the caption clear of the search
// edit beside it: the text's box measured in the caption's font, and the
// pixels of the text band to the caption's right edge.
TEST_F(ProgrammeSelectOnDisplay, TxNameSearchCaptionHoldsItsWholeText)
{
    Start(u"4", u"plain");
    const QRect caption = m_rects["searchcaption"], text = m_rects["searchtext"], edit = m_rects["search"];
    ASSERT_FALSE(caption.isEmpty());
    Shot("caption");
    // searchtext: the text area's left and top inside the caption, the
    // text's advance and height.
    EXPECT_LE(text.x() + text.width(), caption.width());
    EXPECT_LE(text.y() + text.height(), caption.height());
    EXPECT_LE(caption.right(), edit.left());
    // The last character's pixels lie inside the caption, before its edge.
    const QImage shown = m_x.Grab(caption);
    int nLastLight = -1;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (qGray(shown.pixel(x, y)) > 0xC0) nLastLight = x;
    EXPECT_GT(nLastLight, text.x() + text.width() * 4 / 5);
    EXPECT_LT(nLastLight, caption.width() - 1);
}

// The library's own done box after a copy: its caption whole in the title
// bar (the box at least as wide as the caption needs), OK answers it.
TEST_F(ProgrammeSelectOnDisplay, TxCopyDoneBoxShowsItsCaption)
{
    Start(u"4", u"plain");
    ASSERT_TRUE(ChooseProgramme("P03")) << Shot("P03 chosen");
    CHostRects copy;
    for (int nTry = 0; nTry < 3 && !std::filesystem::exists(File("copy.txt")); ++nTry) {
        ClickAt(m_rects["progcopy"]);
        m_x.WaitFor([&] { return std::filesystem::exists(File("copy.txt")); }, 3000);
    }
    ASSERT_TRUE(WaitForRects("copy.txt", "copyok", copy)) << Shot("copy dialog");
    ASSERT_TRUE(ClickChanges(copy["copyedit"], copy["copyedit"])) << Shot("name focused");
    m_x.Type("Copied");
    ClickAt(copy["copyok"]);
    CXWindow box{};
    ASSERT_TRUE(m_x.WaitFor([&] { return Window("番組管理", box); }, 20000)) << Shot("done box");
    ASSERT_TRUE(m_x.WaitFor([&] { return m_x.ActiveWindow() == box.id; }, 5000)) << Shot("box active");
    // Painted: the exclamation icon that an OK box of the library carries.
    EXPECT_TRUE(m_x.WaitFor([&] {
        const QImage shown = m_x.Grab(box.client);
        int nYellow = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                if (qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 90) ++nYellow;
            }
        return nYellow > 20;
    }, 5000)) << Shot("done box painted");
    Shot("done box");
    // The caption's width and the title bar's icon and buttons: the box
    // sized by its short text alone was 181 pixels wide.
    EXPECT_GE(box.client.width(), 220);
    m_x.Key("Return");
    EXPECT_TRUE(m_x.WaitFor([&] { return IsGone("番組管理"); }, 5000)) << Shot("answered");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/root/D/SC/Copied/QVS.MST"));
}

// The calendar's menu by a right click and the keys, a target programme
// picked in the dialog's list, then 複写: the date broadcast's line folder
// is copied under the target.
TEST_F(ProgrammeSelectOnDisplay, TxBroadcastCopyDialogCopiesADateBroadcastToThePickedProgramme)
{
    Start(u"4", u"bcopy");
    ASSERT_TRUE(ChooseProgramme("P1")) << Shot("P1 chosen");
    ClickAt(m_rects["cal5"]);
    ASSERT_TRUE(WaitForState("days", {5})) << Shot("the 5th");
    const int nDate = State()["broadcast"].at(0);
    CHostRects copy;
    const QRect cell = m_rects["cal5"];
    for (int nTry = 0; nTry < 3 && !std::filesystem::exists(File("bcopy.txt")); ++nTry) {
        m_x.RightClick(cell.center().x(), cell.center().y());
        SettleShow();
        m_x.Key("Down");
        m_x.Key("Return");
        m_x.WaitFor([&] { return std::filesystem::exists(File("bcopy.txt")); }, 3000);
    }
    ASSERT_TRUE(WaitForRects("bcopy.txt", "bcok", copy)) << Shot("broadcast copy dialog");
    Shot("broadcast copy dialog");
    // The program writes the shown programme just after the dialog's places.
    EXPECT_TRUE(m_x.WaitFor([&] { return FirstLine("bcshown.txt") == "P1"; }, 5000)) << FirstLine("bcshown.txt");
    CHostRects lists;
    for (int nTry = 0; nTry < 3 && !std::filesystem::exists(File("bclists.txt")); ++nTry) {
        ClickAt(copy["bcprogdrop"]);
        m_x.WaitFor([&] { return std::filesystem::exists(File("bclists.txt")); }, 3000);
    }
    ASSERT_TRUE(WaitForRects("bclists.txt", "bcproglist", lists)) << Shot("programme list open");
    Shot("programme list open");
    // Rows of 24 pixels under a one-pixel header: P1, Sports, Weather.
    const QRect list = lists["bcproglist"];
    m_x.Click(list.left() + 60, list.top() + 1 + 24 + 12);
    ASSERT_TRUE(m_x.WaitFor([&] { return FirstLine("bcshown.txt") == "Sports"; }, 5000)) << Shot("Sports picked");
    Shot("Sports picked");
    ClickAt(copy["bcok"]);
    const std::string strCopied = m_strRoot + "/root/D/SC/Sports/" + std::to_string(nDate) + ".T1A/Event.QVS";
    ASSERT_TRUE(m_x.WaitFor([&] { return std::filesystem::exists(strCopied); }, 10000)) << Shot("copied");
    Shot("copied");
    std::ifstream in(strCopied, std::ios::binary);
    std::string strBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(strBytes, "copied");
    EXPECT_TRUE(std::filesystem::exists(m_strRoot + "/root/D/SC/P1/" + std::to_string(nDate) + ".T1A/Event.QVS"));
    EXPECT_EQ(Boxes(), "");
    EXPECT_TRUE(Result().empty());   // the window stays up
}
