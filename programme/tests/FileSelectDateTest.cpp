// The date-style playlist selection window and its search dialog
// offscreen over a temporary store: location "Main" (D:\SC1\) holds
// "PROGRAM.MST", the date folders of Monday 9 and Tuesday 10 March 2026
// and the static folder "99999999"; "Sub" (D:\SC2\) is empty. The clock is
// the test's, the message boxes are answered by the test.

#include "programme/windows/FileSelectDate.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/FindProgramDialog.h"
#include "programme/windows/QvsDriveTypes.h"
#include "system/base/VyrFiles.h"

namespace fs = std::filesystem;

namespace {

// Reports each path as a fixed drive, so what the window decides from drive types does not depend
// on the machine that runs the tests.
class CFixedDrives final : public IQvsDriveTypes {
public:
    UINT GetDriveType(const CString&) const override { return DRIVE_FIXED; }
};

CString Str(const char* psz) { return CString(psz); }

// SetUp writes the store to disk, Open builds an engine and a window over it, and the small
// helpers read or change the list, buttons and calendar of m_pWindow. A test that needs another
// clock time or an extra folder at opening sets it before calling Open.
class FileSelectDateTest : public qvstest::CSelectWindowFolder {
protected:
    void SetUp() override
    {
        CSelectWindowFolder::SetUp();
        std::vector<VYR_PROGRAM_INFO_W> recs;
        // "0003" gets a record here but no folder below, which makes it the uncreated programme of
        // the tests. "NEWS Today" and "News" share a word in different letter case for the search
        // test.
        const struct { const char16_t* code; const char16_t* title; } master[] = {
            {u"0001", u"NEWS Today"}, {u"0002", u"News"}, {u"0003", u"Sports"}};
        for (const auto& m : master) {
            // The braces zero the fields that are not set here. The wide date range and the seven
            // set week flags keep the records from depending on the dates the tests use.
            VYR_PROGRAM_INFO_W r{};
            r.setCode(m.code);
            r.setTitle(m.title);
            r.setOaDateFROM(u"19000101");
            r.setOaDateTO(u"99999999");
            r.setOaWeekFlag(u"1111111");
            recs.push_back(r);
        }
        fs::create_directories(LocalD("SC1"));
        fs::create_directories(LocalD("SC2"));
        // The folder SC1 has to exist before the master is written into it. ASSERT leaves SetUp at
        // once on failure, and GoogleTest then skips the test body instead of running it over half
        // a store.
        ASSERT_EQ(CVyrFiles::SaveProgramInfo(u"D:\\SC1\\PROGRAM.MST", recs.data(), static_cast<int>(recs.size())), 1);
        // The two dates differ on purpose: "0002" is on both, "0001" only on the 9th, and "Other"
        // comes back on the 10th as "OTHER" under another date folder, so its relative path does
        // not match.
        Folder("SC1/20260309/0001", u"NEWS Today");
        Folder("SC1/20260309/0002", u"News");
        Folder("SC1/20260309/@12", u"Special");
        Folder("SC1/20260309/Other", u"Other folder");
        Folder("SC1/20260310/0002", u"News");
        Folder("SC1/20260310/OTHER", u"Other folder");
        // The three flag combinations decide where a static folder is listed. "Daily" and "Touch"
        // have CURRENDERFLAG=1 and also appear in the date views; "Archive" has 0 and appears in
        // the static view alone.
        Folder("SC1/99999999/Daily", u"Daily", 1, 0);
        Folder("SC1/99999999/Touch", u"Touch", 1, 1);
        Folder("SC1/99999999/Archive", u"Archive", 0, 0);
    }
    void TearDown() override
    {
        // The window was given a raw pointer to the engine, so it has to go first. Both are gone
        // before the base class clears up.
        m_pWindow.reset();
        m_pEngine.reset();
        CSelectWindowFolder::TearDown();
    }
    // A programme folder with its "QVS.MST".
    void Folder(const std::string& strRel, const std::u16string& title, int nCalendar = 0, int nTouch = 0)
    {
        fs::create_directories(LocalD(strRel));
        // A flag argument that is not zero becomes "1", so 1 and 5 write the same text. Each line,
        // the last one included, ends in CR LF.
        const std::u16string text = u"QvsProgramTitle=" + title + u"\r\nCURRENDERFLAG=" + (nCalendar ? u"1" : u"0") +
                                    u"\r\nTouchConnectFlag=" + (nTouch ? u"1" : u"0") + u"\r\n";
        // The file is UTF-16 little endian behind its byte order mark. Binary mode keeps the line
        // ends from being translated, and the temporary stream closes at the end of the statement,
        // so the file is complete on return.
        std::ofstream(LocalD(strRel + "/QVS.MST"), std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
    }
    // An engine of variant 3 with more settings of [CommonSet].
    CQvsScSelectInit& MakeEngine(const std::string& strCommon = "", bool bEdit = true)
    {
        // strCommon lands inside [CommonSet], directly before the next section header. Each extra
        // setting therefore needs its own "\r\n", as in "WbxMode=1\r\n"; without it the header
        // would be glued to the value.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=3\r\nLogOut=1\r\n" + strCommon +
                                      "[QvsPrgMent]\r\nUsedFlag=1,0,1\r\nSystemShowFlag=1\r\n"
                                      "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        // The assignment destroys the engine of an earlier call. A window still built on that
        // engine must be reset beforehand, which is why tests that open twice reset m_pWindow in
        // between.
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        EXPECT_EQ(m_pEngine->IsInitFailed(), 0);
        m_pEngine->SetMode(bEdit ? 1 : 0);
        return *m_pEngine;
    }
    // Builds a fresh engine, then sets locations, drive types, default location and mode before
    // CreateDlg. The returned reference belongs to m_pWindow and ends with its next reset or
    // replacement.
    CFileSelectDate& Open(const std::string& strCommon = "", bool bEdit = true, int nSelectMode = 0)
    {
        CQvsScSelectInit& engine = MakeEngine(strCommon, bEdit);
        m_pWindow = std::make_unique<CFileSelectDate>(&engine);
        m_pWindow->AddLocation(Str("D:\\QVS1\\"), Str("D:\\SC1\\"), Str("Main"), 0);
        // This path is given without the closing backslash that "Main" has. The location test
        // expects "D:\SC2\" back, so both spellings have to lead to the same form.
        m_pWindow->AddLocation(Str("D:\\QVS2\\"), Str("D:\\SC2"), Str("Sub"), 0);
        m_pWindow->SetDriveTypes(&m_drives);
        m_pWindow->SetDefaultPath(0);
        m_pWindow->SetSelectMode(nSelectMode);
        EXPECT_TRUE(m_pWindow->CreateDlg(nullptr));
        m_pWindow->resize(900, 800);
        return *m_pWindow;
    }
    // Copies one column from top to bottom, so comparing the result checks the row order as well
    // as the texts. Column 0 holds the id, 1 the title and 2 the path relative to the location.
    std::vector<std::string> Column(int nColumn)
    {
        std::vector<std::string> v;
        CListCtrl& list = m_pWindow->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i) v.push_back(list.GetItemText(i, nColumn).ToUtf8());
        return v;
    }
    // Finds a row by its relative path. A missing path is recorded as a failure and gives -1, and
    // the caller goes on. Row numbers hold until the list is filled again, so tests look them up
    // anew after a refresh.
    int Row(const char* pszPath)
    {
        CListCtrl& list = m_pWindow->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 2) == Str(pszPath)) return i;
        ADD_FAILURE() << "no row " << pszPath;
        return -1;
    }
    std::vector<int> Selected()
    {
        std::vector<int> v;
        CListCtrl& list = m_pWindow->GetList();
        // Starting at -1 includes row 0, and each further search begins after the row just found.
        // With rows 1 and 3 selected the result is {1, 3}.
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) v.push_back(i);
        return v;
    }
    // Adds to the selection and does not clear it. Two calls with one path each leave both rows
    // selected, which the button test uses for its two-row case.
    void Select(std::initializer_list<const char*> paths)
    {
        for (const char* psz : paths) m_pWindow->GetList().SetItemState(Row(psz), LVIS_SELECTED, LVIS_SELECTED);
    }
    // A real click near the left edge of the check box. Since a click toggles it, this is meant
    // for a window where the box is still off; the assertion confirms that it went on.
    void ShowUncreated()
    {
        CKWButton& b = m_pWindow->GetButton(CFileSelectDate::IDC_SHOW_UNCREATED);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, b.height() / 2));
        ASSERT_TRUE(b.m_bChecked);
    }
    bool Enabled(int nID) { return m_pWindow->GetButton(nID).IsWindowEnabled() != FALSE; }
    void SetDate(int y, int m, int d) { m_pWindow->GetCalendar().setSelectedDate(QDate(y, m, d)); }

    // Members are destroyed in reverse order, so the drive types handed to the window as a pointer
    // outlive it.
    CFixedDrives m_drives;
    // Answers the message boxes and keeps their texts and captions in order, so no box blocks a
    // test and the wording can be checked afterwards.
    qvstest::CAnsweringBoxes m_boxes;
    std::unique_ptr<CQvsScSelectInit> m_pEngine;
    std::unique_ptr<CFileSelectDate> m_pWindow;
};

} // namespace

// Here the engine makes the window itself and ScSelectOpen does not return until it ends. The
// checks are therefore queued beforehand and run from the event loop of the open window.
TEST_F(FileSelectDateTest, FacadeOpensOnTheDefaultLocationAndReturnsTheChosenProgrammeFolder)
{
    CQvsScSelectInit& engine = MakeEngine();
    // Shows after the call that the queued checks really ran. Without it the test could pass over
    // them if the window ended early.
    bool bRan = false;
    QTimer::singleShot(0, [&] {
        auto* pWindow = dynamic_cast<CFileSelectDate*>(engine.GetOpenWindow(3));
        ASSERT_NE(pWindow, nullptr);
        qvstest::Settle();
        bRan = true;
        CFileSelectDate& w = *pWindow;
        // The system's date, not the broadcast day, and no row selected.
        EXPECT_EQ(w.GetCalendar().selectedDate(), QDate(2026, 3, 9));
        EXPECT_EQ(w.GetTree().GetItemText(w.GetTree().GetSelectedItem()), Str("Main"));
        EXPECT_EQ(w.GetList().GetSelectedCount(), 0u);
        EXPECT_FALSE(w.GetButton(IDOK).IsWindowEnabled());
        // OK without a programme warns and stays open.
        w.OnCommand(IDOK);
        ASSERT_EQ(m_boxes.m_texts.size(), 1u);
        EXPECT_EQ(m_boxes.m_texts[0], Str("番組を選択してください"));
        EXPECT_EQ(m_boxes.m_captions[0], Str("プレイリスト選択"));
        EXPECT_TRUE(w.IsModalRunning());
        CListCtrl& list = w.GetList();
        int nRow = -1;
        // The helper Row cannot be used here: it reads m_pWindow, which stays empty because the
        // engine owns this window.
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 2) == Str("20260309\\0002")) nRow = i;
        ASSERT_GE(nRow, 0);
        list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(w.GetButton(IDOK).IsWindowEnabled());
        // A double click on the row while OK is enabled accepts.
        RECT rc{};
        list.GetItemRect(nRow, &rc);
        const QPoint pt(rc.left + 10, (rc.top + rc.bottom) / 2);
        QTest::mouseClick(list.GetViewport(), Qt::LeftButton, {}, pt);
        QTest::mouseDClick(list.GetViewport(), Qt::LeftButton, {}, pt);
        // If the double click had no effect, the window is closed by hand. Otherwise ScSelectOpen
        // would keep waiting and the test would hang instead of failing.
        if (w.IsModalRunning() && w.window()->isVisible()) {
            ADD_FAILURE() << "the double click did not end the window";
            w.window()->close();
        }
    });
    // The result is the location's folder joined with the relative path of the row: "D:\SC1\" and
    // "20260309\0002".
    EXPECT_EQ(engine.ScSelectOpen(), Str("D:\\SC1\\20260309\\0002"));
    EXPECT_TRUE(bRan);
}

TEST_F(FileSelectDateTest, TodayResetGoesToTheBroadcastDayBeforeTheChangeHour)
{
    // At 03:00 with a change hour of 5 the broadcast day is still the day before, 8 March. The
    // window nevertheless opens on the system's date, the 9th, so the two can be told apart.
    m_clock.Set(2026, 3, 9, 3, 0, 0, 0);
    CFileSelectDate& w = Open("ChangeDateTime=5\r\n");
    EXPECT_EQ(w.GetCalendar().GetToday(), QDate(2026, 3, 8));
    EXPECT_EQ(w.GetCalendar().selectedDate(), QDate(2026, 3, 9));
    CKWButton& check = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW);
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
    // Makes sure the static view is really on, so that the checks after IDC_TODAY prove that the
    // command also leaves it.
    ASSERT_EQ(w.GetCurrent().OaDate, Str("99999999"));
    w.OnCommand(CFileSelectDate::IDC_TODAY);
    EXPECT_EQ(w.GetCalendar().selectedDate(), QDate(2026, 3, 8));
    EXPECT_EQ(w.GetCurrent().OaDate, Str("20260308"));
    EXPECT_FALSE(check.m_bChecked);
    EXPECT_TRUE(w.GetCalendar().isEnabled());
    EXPECT_EQ(w.GetPathLabel().GetWindowText(), Str("D:\\SC1\\20260308"));
}

TEST_F(FileSelectDateTest, RowsShowTheirTypesIdsImagesAndGreyWithoutFolder)
{
    CFileSelectDate& w = Open();
    // "未作成を表示" off: the scheduled programme without its folder is left out.
    EXPECT_EQ(Column(2), (std::vector<std::string>{"20260309\\@12", "20260309\\0001", "20260309\\0002",
                                                   "20260309\\Other", "99999999\\Daily", "99999999\\Touch"}));
    ShowUncreated();
    // The id column depends on the kind of row: "@12" loses its "@", a folder that is not a
    // programme code shows dashes, "Daily" shows "(static)", and "Touch", with TouchConnectFlag=1,
    // shows its folder name.
    const struct {
        const char* path;
        const char* id;
        int nImage;
        COLORREF crText;
    } rows[] = {
        {"20260309\\@12", "12", 12, 0xFFFFFF},       {"20260309\\0001", "0001", 5, 0xFFFFFF},
        {"20260309\\0003", "0003", 14, 0x808080},    {"20260309\\Other", "------", 5, 0xFFFFFF},
        {"99999999\\Daily", "(static)", 7, 0xFFFFFF}, {"99999999\\Touch", "Touch", 9, 0xFFFFFF},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        const int nRow = Row(r.path);
        ASSERT_GE(nRow, 0);
        EXPECT_EQ(w.GetList().GetItemText(nRow, 0), Str(r.id));
        // Starts at -1, so a call that leaves the value untouched fails the comparison.
        int nImage = -1;
        w.GetList().GetItemImage(nRow, nImage);
        EXPECT_EQ(nImage, r.nImage);
        const auto colours = w.GetList().RowColours(nRow);
        EXPECT_EQ(colours.first, r.crText);
        // The background alternates by row number: row 0 gets 0x535353, row 1 gets 0x4D4D4D, row 2
        // gets 0x535353 again. It does not depend on the row's type.
        EXPECT_EQ(colours.second, nRow % 2 ? 0x4D4D4Du : 0x535353u);
    }
    EXPECT_EQ(w.GetList().GetItemText(Row("20260309\\0001"), 1), Str("NEWS Today"));
    // This programme has no folder and so no "QVS.MST". Its title can only come from
    // "PROGRAM.MST".
    EXPECT_EQ(w.GetList().GetItemText(Row("20260309\\0003"), 1), Str("Sports"));
    // The grey row: OK off, フォルダ作成 on in edit mode.
    Select({"20260309\\0003"});
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(CFileSelectDate::IDC_MAKE_FOLDER));
}

TEST_F(FileSelectDateTest, StaticViewAndReselectionAcrossDatesAndLocations)
{
    CFileSelectDate& w = Open();
    // Same location, another date: the rows whose relative paths are
    // listed again (the static programmes of the date views) stay
    // selected, letter case aside; the focus follows its row.
    Select({"20260309\\Other", "99999999\\Daily"});
    w.GetList().SetItemState(Row("99999999\\Daily"), LVIS_FOCUSED, LVIS_FOCUSED);
    SetDate(2026, 3, 10);
    EXPECT_EQ(w.GetCurrent().OaDate, Str("20260310"));
    // "20260309\Other" drops out because the list of the 10th holds "20260310\OTHER", a different
    // relative path. "99999999\Daily" is in both lists and stays.
    ASSERT_EQ(Selected(), std::vector<int>{Row("99999999\\Daily")});
    EXPECT_TRUE(w.GetList().GetItemState(Row("99999999\\Daily"), LVIS_FOCUSED) & LVIS_FOCUSED);
    // The rename happens while the row is selected. The next date change reads the folders again,
    // so the remembered "Daily" has to be matched with "DAILY", and ProgramPath then takes the new
    // spelling.
    fs::rename(LocalD("SC1/99999999/Daily"), LocalD("SC1/99999999/DAILY"));
    SetDate(2026, 3, 9);
    ASSERT_EQ(Selected(), std::vector<int>{Row("99999999\\DAILY")});
    EXPECT_EQ(w.GetCurrent().ProgramPath, Str("99999999\\DAILY"));
    EXPECT_TRUE(Enabled(IDOK));

    // The static view: calendar grey and disabled, the list of "99999999".
    CKWButton& check = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW);
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
    EXPECT_FALSE(w.GetCalendar().isEnabled());
    EXPECT_EQ(w.GetCalendar().GetColours().back, QApplication::palette().color(QPalette::Button));
    EXPECT_EQ(w.GetCalendar().GetColours().text, QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"99999999\\Archive", "99999999\\DAILY", "99999999\\Touch"}));
    EXPECT_EQ(w.GetPathLabel().GetWindowText(), Str("D:\\SC1\\99999999"));
    EXPECT_EQ(Selected(), std::vector<int>{Row("99999999\\DAILY")});
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
    EXPECT_TRUE(w.GetCalendar().isEnabled());
    EXPECT_EQ(w.GetCalendar().GetColours().back, QColor(0x3C, 0x3C, 0x3C));

    // Another location clears the selection.
    Select({"20260309\\0002"});
    ASSERT_FALSE(w.GetCurrent().ProgramPath.IsEmpty());
    // Locations are siblings at the top level of the tree in the order they were added. The root
    // item is "Main", number 0, and the next one is "Sub", number 1.
    HTREEITEM hSub = w.GetTree().GetNextSiblingItem(w.GetTree().GetRootItem());
    ASSERT_NE(hSub, nullptr);
    w.GetTree().SelectItem(hSub);
    EXPECT_EQ(w.GetCurrent().LocationNo, 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(w.GetCurrent().Kind, 0);
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\SC2\\"));
    EXPECT_EQ(w.GetItemFolder(hSub), Str("D:\\SC2\\"));
    CFileSelectDate::ITEM_INFO main;
    main.LocationNo = 0;
    EXPECT_EQ(w.IsOtherLocation(hSub, main), 1);
    EXPECT_EQ(w.IsOtherLocation(w.GetTree().GetRootItem(), main), 0);
}

TEST_F(FileSelectDateTest, ButtonsFollowTheEnablingRule)
{
    // Controls 1, 6, 10, 12, 8, 13, 15 after the selection.
    const int ids[] = {IDOK, 6, 10, 12, 8, 13, 15};
    // The values in "enabled" follow the order of ids. {0, 1, 0, 0, 1, 1, 1} means that IDOK, 10
    // and 12 are off while 6, 8, 13 and 15 are on.
    const struct {
        const char* name;
        bool bEdit;
        const char* common;
        int nSelectMode;
        std::vector<const char*> rows;
        std::vector<int> enabled;
    } cases[] = {
        {"edit, one row with folder", true, "", 0, {"20260309\\0001"}, {1, 0, 1, 1, 1, 1, 1}},
        {"edit, one row without folder", true, "", 0, {"20260309\\0003"}, {0, 1, 0, 0, 1, 1, 1}},
        {"browse, one row with folder", false, "", 0, {"20260309\\0001"}, {1, 0, 0, 0, 0, 0, 1}},
        {"locked", true, "QvsScSelect=1\r\n", 0, {"20260309\\0001"}, {1, 0, 1, 0, 0, 0, 1}},
        {"template mode", true, "", 1, {"20260309\\0001"}, {1, 0, 0, 0, 1, 1, 1}},
        {"two rows, one with folder", true, "", 0, {"20260309\\0001", "20260309\\0003"}, {0, 0, 0, 1, 1, 1, 1}},
        {"WbxMode", true, "WbxMode=1\r\n", 0, {"20260309\\0001"}, {1, 0, 0, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFileSelectDate& w = Open(c.common, c.bEdit, c.nSelectMode);
        // The row without a folder is needed only in cases with default settings. With WbxMode the
        // check box is disabled, so a click would not set it and the helper's assertion would
        // fail.
        if (std::string(c.common).empty() && c.nSelectMode == 0) ShowUncreated();
        for (const char* psz : c.rows) Select({psz});
        std::vector<int> got;
        for (int nID : ids) got.push_back(Enabled(nID) ? 1 : 0);
        EXPECT_EQ(got, c.enabled);
        if (std::string(c.common).find("WbxMode") != std::string::npos) {
            // Every application of the rule disables them again.
            EXPECT_FALSE(Enabled(CFileSelectDate::IDC_SHOW_UNCREATED));
            // Moving the selection from one row to another makes the window apply the rule again,
            // which must not bring the disabled buttons back.
            w.GetList().SetItemState(Row("20260309\\0001"), 0, LVIS_SELECTED);
            w.GetList().SetItemState(Row("20260309\\0002"), LVIS_SELECTED, LVIS_SELECTED);
            EXPECT_FALSE(Enabled(CFileSelectDate::IDC_FIND));
            EXPECT_FALSE(Enabled(CFileSelectDate::IDC_MODIFY));
            EXPECT_FALSE(Enabled(CFileSelectDate::IDC_SHOW_UNCREATED));
        }
        // The next Open replaces the engine this window points to, so the window has to go first.
        m_pWindow.reset();
    }
}

TEST_F(FileSelectDateTest, TemplateModeHidesTheEditButtonsAndMarksTheCaption)
{
    CFileSelectDate& w = Open("", true, 1);
    // isVisibleTo asks whether the button would show once the window does, so the check does not
    // depend on the window being on screen.
    for (int nID : {1005, 8, 13, 6, 10, 12}) EXPECT_FALSE(w.GetButton(nID).isVisibleTo(&w)) << nID;
    for (int nID : {IDOK, IDCANCEL, 1004, 15, 1006}) EXPECT_TRUE(w.GetButton(nID).isVisibleTo(&w)) << nID;
    EXPECT_EQ(w.GetWindowText(), Str("プレイリストの選択 - 定型データ選択"));
    w.SetSelectMode(0);
    w.ApplySelectMode();
    EXPECT_TRUE(w.GetButton(8).isVisibleTo(&w));
    EXPECT_EQ(w.GetWindowText(), Str("プレイリストの選択"));
}

// The timer handler is called directly and the clock is moved by hand, so no real time passes. The
// time of the last refresh shows whether a call reloaded the list.
TEST_F(FileSelectDateTest, TimersReloadAfterThePeriodAndServeARefreshAskedWhileBusy)
{
    {
        CFileSelectDate& w = Open("FileSelectReloadTime=0\r\n");
        EXPECT_FALSE(w.IsReloadTimerActive());
        EXPECT_TRUE(w.IsPendingTimerActive());
        const int64_t nLast = w.GetLastRefresh();
        // Five minutes later a reload would be due with a short period. With the period 0 the call
        // must change nothing.
        m_clock.Set(2026, 3, 9, 10, 35, 0, 0);
        w.OnTimer(CFileSelectDate::TIMER_RELOAD);
        EXPECT_EQ(w.GetLastRefresh(), nLast);
        m_pWindow.reset();
    }
    m_clock.Set(2026, 3, 9, 10, 30, 0, 0);
    CFileSelectDate& w = Open("FileSelectReloadTime=30\r\n");
    EXPECT_TRUE(w.IsReloadTimerActive());
    const int64_t nLast = w.GetLastRefresh();
    Folder("SC1/20260309/Late", u"Late");
    // 29 seconds after opening is one short of the period. The new folder "Late" is already on
    // disk, so the unchanged count of 6 shows that the list was not read again.
    m_clock.Set(2026, 3, 9, 10, 30, 29, 0);
    w.OnTimer(CFileSelectDate::TIMER_RELOAD);
    EXPECT_EQ(w.GetLastRefresh(), nLast);
    EXPECT_EQ(w.GetList().GetItemCount(), 6);
    // At exactly 30 seconds the period counts as over: the refresh time moves on by 30 and the
    // seventh row appears.
    m_clock.Set(2026, 3, 9, 10, 30, 30, 0);
    w.OnTimer(CFileSelectDate::TIMER_RELOAD);
    EXPECT_EQ(w.GetLastRefresh(), nLast + 30);
    EXPECT_EQ(w.GetList().GetItemCount(), 7);

    // A refresh asked for while one runs is run once more by the 100-ms timer.
    w.m_nRefreshBusy = 1;
    // With the busy mark set by hand, this call does not reload; it only leaves the pending mark
    // for the timer to serve.
    w.RefreshProgramList(0);
    EXPECT_EQ(w.m_nRefreshPending, 1);
    Folder("SC1/20260309/Later", u"Later");
    w.OnTimer(CFileSelectDate::TIMER_PENDING);
    EXPECT_EQ(w.m_nRefreshPending, 0);
    EXPECT_EQ(w.GetList().GetItemCount(), 8);
    // Removing the folder makes an unwanted reload visible, because the count would fall to 7.
    fs::remove_all(LocalD("SC1/20260309/Later"));
    w.OnTimer(CFileSelectDate::TIMER_PENDING);
    EXPECT_EQ(w.GetList().GetItemCount(), 8);   // nothing pending: no reload
}

TEST_F(FileSelectDateTest, SearchWalksMatchingTitlesInAnyCaseAndWraps)
{
    CFileSelectDate& w = Open();
    // Rows: @12 Special, 0001 NEWS Today, 0002 News, Other, Daily, Touch.
    const int nNewsToday = Row("20260309\\0001"), nNews = Row("20260309\\0002");
    std::vector<std::vector<int>> found;
    bool bSecondShowsText = false, bEmptyDisables = false;
    // The window hands out a reference to its search dialog. The same object is opened twice
    // below, which is how the last text can still be there.
    CFindProgramDialog& dlg = w.SearchDialog();
    QTimer::singleShot(0, [&] {
        qvstest::Settle();
        auto* pField = qobject_cast<QLineEdit*>(dlg.GetEdit().GetField());
        ASSERT_NE(pField, nullptr);
        EXPECT_FALSE(dlg.GetFindButton().IsWindowEnabled());
        QTest::keyClicks(pField, "news");
        EXPECT_TRUE(dlg.GetFindButton().IsWindowEnabled());
        // Two titles match "news", so the third search has to wrap back to the first. The dialog
        // stays open between searches.
        for (int i = 0; i < 3; ++i) {
            dlg.OnCommand(IDOK);
            qvstest::Settle();   // the posted find-next message
            found.push_back(Selected());
        }
        EXPECT_TRUE(dlg.IsModalRunning());
        dlg.OnCommand(IDCANCEL);
    });
    dlg.DoModal();
    // Each search leaves exactly one row selected, so the selection moves and does not grow. By
    // the row order above this is {1}, {2}, {1}.
    EXPECT_EQ(found, (std::vector<std::vector<int>>{{nNewsToday}, {nNews}, {nNewsToday}}));
    EXPECT_EQ(w.GetCurrent().ProgramPath, Str("20260309\\0001"));
    EXPECT_TRUE(m_boxes.m_texts.empty());

    // The second opening shows the last text; emptying it disables the button.
    QTimer::singleShot(0, [&] {
        qvstest::Settle();
        bSecondShowsText = dlg.GetEdit().GetWindowText() == Str("news");
        auto* pField = qobject_cast<QLineEdit*>(dlg.GetEdit().GetField());
        pField->clear();
        bEmptyDisables = !dlg.GetFindButton().IsWindowEnabled();
        QTest::keyClicks(pField, "xyz");
        dlg.OnCommand(IDOK);
        qvstest::Settle();
        dlg.OnCommand(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(bSecondShowsText);
    EXPECT_TRUE(bEmptyDisables);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("\"xyz\" が見つかりません。"));
    EXPECT_EQ(m_boxes.m_captions[0], Str("番組検索"));
    // A search without a match shows its message and leaves the earlier selection alone.
    EXPECT_EQ(Selected(), std::vector<int>{nNewsToday});

    // An empty list.
    w.GetTree().SelectItem(w.GetTree().GetNextSiblingItem(w.GetTree().GetRootItem()));
    ASSERT_EQ(w.GetList().GetItemCount(), 0);
    EXPECT_FALSE(w.GetButton(CFileSelectDate::IDC_FIND).IsWindowEnabled());
    // Called directly because the button is disabled for an empty list. The method itself still
    // has to answer with its own message.
    w.FindNextProgram();
    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[1], Str("検索対象の番組がありません"));
    EXPECT_EQ(m_boxes.m_captions[1], Str("番組検索"));
}

TEST_F(FileSelectDateTest, SearchFoldsFullWidthLatinLetters)
{
    // Written before Open, since the list is filled when the window is created. The searched text
    // has the opposite case in each word, so the match needs case folding for full-width letters
    // too, such as U+FF37 with U+FF57.
    Folder("SC1/20260309/Wide", u"ＷＩＤＥ ｓｈｏｗ");
    CFileSelectDate& w = Open();
    CFindProgramDialog& dlg = w.SearchDialog();
    QTimer::singleShot(0, [&] {
        qvstest::Settle();
        dlg.GetEdit().SetWindowText(CString(u"ｗｉｄｅ SHOW"));
        dlg.GetEdit().SetWindowText(CString(u"ｗｉｄｅ ＳＨＯＷ"));
        dlg.OnCommand(IDOK);
        qvstest::Settle();
        dlg.OnCommand(IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(Selected(), std::vector<int>{Row("20260309\\Wide")});
    EXPECT_EQ(dlg.GetLabel().m_strText, Str("検索する番組名"));
}

// Runs one window object twice. The first run leaves the date at the 10th with the static view on,
// and the second must start in that state.
TEST_F(FileSelectDateTest, TheNextOpeningShowsTheDateAndStaticViewLeft)
{
    CFileSelectDate& w = Open();
    QTimer::singleShot(0, [&] {
        qvstest::Settle();
        SetDate(2026, 3, 10);
        CKWButton& check = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW);
        QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
        w.OnCommand(IDCANCEL);
    });
    EXPECT_EQ(w.DoModal(), 0);
    // Ending the modal run stops both timers, so a closed window does not go on reading the
    // folders.
    EXPECT_FALSE(w.IsReloadTimerActive() || w.IsPendingTimerActive());
    std::vector<std::string> rows;
    bool bChecked = false, bCalendar = true;
    QDate shown;
    QTimer::singleShot(0, [&] {
        qvstest::Settle();
        // The state is copied while the window is open and compared after DoModal has returned.
        rows = Column(2);
        bChecked = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW).m_bChecked;
        bCalendar = w.GetCalendar().isEnabled();
        shown = w.GetCalendar().selectedDate();
        w.OnCommand(IDCANCEL);
    });
    EXPECT_EQ(w.DoModal(), 0);
    EXPECT_TRUE(bChecked);
    EXPECT_FALSE(bCalendar);
    // The date is kept even though the static view hides its list, so switching that view off can
    // return to the 10th.
    EXPECT_EQ(shown, QDate(2026, 3, 10));
    EXPECT_EQ(rows, (std::vector<std::string>{"99999999\\Archive", "99999999\\Daily", "99999999\\Touch"}));
}
