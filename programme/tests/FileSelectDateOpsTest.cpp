// The date-style window's programme operations and its display-order
// dialog offscreen, over a temporary store: location "Main" (D:\SC1\)
// with "PROGRAM.MST" (0001 "NEWS Today", 0002 "News", 0003 "Sports", all
// scheduled every day), the date folder of Monday 9 March 2026 holding
// 0001, 0002 and "Other", and the static folder with "Daily"; "Sub"
// (D:\SC2\) is empty. Boxes are answered by the test; ProgrammePeer plays
// another terminal (terminal 0A010203 is named "OTHER").

#include "programme/windows/FileSelectDate.h"

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/tests/IpcTestSupport.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "programme/tests/QvsSelectWindowFixture.h"
#include "programme/tests/QvsWindowTestSupport.h"
#include "programme/windows/FindProgramDialog.h"
#include "programme/windows/ProgressDialog.h"
#include "programme/windows/QvsDriveTypes.h"
#include "system/base/VyrFiles.h"

namespace fs = std::filesystem;

namespace {

// Reports the same drive type for any path, so the results do not depend on which drives the test
// machine has.
class CFixedDrives final : public IQvsDriveTypes {
public:
    UINT GetDriveType(const CString&) const override { return DRIVE_FIXED; }
};

CString Str(const char* psz) { return CString(psz); }

// Runs fnSteps once the next modal dialog of dlg shows; ends it with
// Cancel when the steps left it open.
void OnNextDialog(CKwTemplateDialog& dlg, bool& bShown, std::function<void()> fnSteps)
{
    // Cleared at once and not in the timer, so a flag reused from an earlier call reads false when
    // no dialog opens this time.
    bShown = false;
    // The timer keeps references to the dialog and the flag, so both must live until it has fired.
    // A test that expects no dialog has to let events run before its locals go out of scope.
    QTimer::singleShot(0, [&dlg, &bShown, fnSteps] {
        // When the command opened no dialog the steps are skipped, and the flag staying false is
        // how the test learns of it.
        if (!dlg.IsModalRunning()) return;
        bShown = true;
        qvstest::Settle();
        fnSteps();
        // Lets a click made by the steps take effect first; Cancel is then sent only to a dialog
        // that is still open.
        QApplication::processEvents();
        if (dlg.IsModalRunning() && dlg.isVisible()) dlg.EndDialog(IDCANCEL);
    });
}

void Click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton, {}, pWidget->rect().center()); }

class FileSelectDateOpsTest : public qvstest::CSelectWindowFolder {
protected:
    void SetUp() override
    {
        CSelectWindowFolder::SetUp();
        // The address 0A.01.02.03 is the terminal 0A010203 that the peers use for their locks, so
        // messages about a held broadcast can name it as OTHER.
        Write("CptSystem.Env", qvstest::OneLocationEnv() + "SETHARDINFORMATION=0A.01.02.03,,OTHER\r\n");
        fs::create_directories(LocalD("SC1"));
        // This folder gets no PROGRAM.MST, which the display-order test needs for its message
        // about an absent master.
        fs::create_directories(LocalD("SC2"));
        WriteMaster({{"0001", "NEWS Today"}, {"0002", "News"}, {"0003", "Sports"}});
        // Programme 0003 is in the master but gets no folder here, so it supplies the row without
        // folder that several tests need.
        Folder("SC1/20260309/0001", u"NEWS Today");
        Folder("SC1/20260309/0002", u"News");
        Folder("SC1/20260309/Other", u"Other folder");
        Folder("SC1/99999999/Daily", u"Daily");
    }
    void TearDown() override
    {
        // The window was given a raw pointer to the engine, so it must be destroyed first.
        m_pWindow.reset();
        m_pEngine.reset();
        CSelectWindowFolder::TearDown();
    }
    // Replaces the whole master, so a derived fixture can call it again with other records.
    // Records are written back to back without separators, 256 bytes each, as the offsets in
    // SortProgramTest show.
    void WriteMaster(std::vector<std::pair<std::string, std::string>> records)
    {
        std::string bytes;
        for (const auto& r : records) bytes += qvstest::Record(r.first, r.second);
        std::ofstream(LocalD("SC1/PROGRAM.MST"), std::ios::binary) << bytes;
    }
    void Folder(const std::string& strRel, const std::u16string& title)
    {
        fs::create_directories(LocalD(strRel));
        const std::u16string text = u"QvsProgramTitle=" + title + u"\r\n";
        // The file is UTF-16 little-endian and starts with its byte order mark. Binary mode keeps
        // the line ends in the encoded text from being altered.
        std::ofstream(LocalD(strRel + "/QVS.MST"), std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
    }
    // Can be called again within a test, but the window must be reset before that: assigning a new
    // engine destroys the one the old window still points to.
    CFileSelectDate& Open(const std::string& strCommon = "", bool bEdit = true, int nSelectMode = 0)
    {
        // The extra text lands inside the CommonSet section because it comes before the next
        // section header. Each line in it must therefore bring its own line break, as
        // "QvsScSelect=1\r\n" does.
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=3\r\nLogOut=1\r\n" + strCommon +
                                      "[QvsPrgMent]\r\nUsedFlag=1,0,1\r\nSystemShowFlag=1\r\n"
                                      "[UVA]\r\nUVAIniPath=D:\\order\\uva.ini\r\n");
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        // The ini file has to be complete by now, since the engine is initialised from the files
        // on disk.
        m_pEngine->Initialize(u"TestLog");
        EXPECT_EQ(m_pEngine->IsInitFailed(), 0);
        m_pEngine->SetMode(bEdit ? 1 : 0);
        m_pWindow = std::make_unique<CFileSelectDate>(m_pEngine.get());
        m_pWindow->AddLocation(Str("D:\\QVS1\\"), Str("D:\\SC1\\"), Str("Main"), 0);
        // Unlike Main's, this path has no closing backslash, so the copy test also covers a
        // location given in that form. The order of the two calls gives the order of the tree's
        // top items.
        m_pWindow->AddLocation(Str("D:\\QVS2\\"), Str("D:\\SC2"), Str("Sub"), 0);
        m_pWindow->SetDriveTypes(&m_drives);
        m_pWindow->SetDefaultPath(0);
        m_pWindow->SetSelectMode(nSelectMode);
        EXPECT_TRUE(m_pWindow->CreateDlg(nullptr));
        m_pWindow->resize(900, 800);
        m_pWindow->show();
        qvstest::Settle();
        return *m_pWindow;
    }
    // The click toggles the check box, so this is meant for a freshly opened window. A second call
    // would uncheck it and fail the assertion.
    void ShowUncreated()
    {
        CKWButton& b = m_pWindow->GetButton(CFileSelectDate::IDC_SHOW_UNCREATED);
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, b.height() / 2));
        ASSERT_TRUE(b.m_bChecked);
    }
    // Reads a list column from top to bottom. Column 2 holds date folder and programme folder as
    // one path, such as 20260309\0001; column 0 holds the programme code.
    std::vector<std::string> Column(int nColumn)
    {
        std::vector<std::string> v;
        CListCtrl& list = m_pWindow->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i) v.push_back(list.GetItemText(i, nColumn).ToUtf8());
        return v;
    }
    // Rows are looked up by path because creating, deleting and reordering change their numbers.
    // When nothing matches, the failure is recorded but the test goes on with -1.
    int Row(const char* pszPath)
    {
        CListCtrl& list = m_pWindow->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, 2) == Str(pszPath)) return i;
        ADD_FAILURE() << "no row " << pszPath;
        return -1;
    }
    // Selects the rows; the last one named takes the focus.
    void Select(std::initializer_list<const char*> paths, const char* pszFocus = nullptr)
    {
        CListCtrl& list = m_pWindow->GetList();
        // Adds to the selection and leaves rows selected earlier as they are. Tests that share a
        // window between cases must clear the old selection themselves.
        for (const char* psz : paths) list.SetItemState(Row(psz), LVIS_SELECTED, LVIS_SELECTED);
        // The focus moves only when a focus row is passed; otherwise it stays where it was.
        if (pszFocus != nullptr) list.SetItemState(Row(pszFocus), LVIS_FOCUSED, LVIS_FOCUSED);
    }
    // Returns a screen position, which is what the drag handlers are given. Vertically it is the
    // middle of the item, horizontally a point 30 pixels in from its left edge.
    QPoint ItemCentre(HTREEITEM h)
    {
        RECT rc{};
        m_pWindow->GetTree().GetItemRect(h, &rc);
        return m_pWindow->GetTree().GetViewport()->mapToGlobal(QPoint(rc.left + 30, (rc.top + rc.bottom) / 2));
    }
    // Counts along the top-level items: 0 is Main, 1 is Sub, and a number past the end gives null.
    HTREEITEM Root(int n)
    {
        HTREEITEM h = m_pWindow->GetTree().GetRootItem();
        for (int i = 0; i < n && h != nullptr; ++i) h = m_pWindow->GetTree().GetNextSiblingItem(h);
        return h;
    }
    // Starts the second process and waits for its first line, so its lock is in place, or it is
    // ready for orders, before the test goes on. The tests keep the returned object for as long as
    // they need the peer.
    std::unique_ptr<kwtest::CPeerProcess> Peer(std::vector<std::string> args, const char* pszAnswer = "held")
    {
        auto p = std::make_unique<kwtest::CPeerProcess>(args, "ProgrammePeer");
        EXPECT_TRUE(p->Started());
        EXPECT_EQ(p->ReadLine(), pszAnswer);
        return p;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the engine
    // and the drive types it holds pointers to. Keep this order when adding members.
    CFixedDrives m_drives;
    qvstest::CAnsweringBoxes m_boxes;
    std::unique_ptr<CQvsScSelectInit> m_pEngine;
    std::unique_ptr<CFileSelectDate> m_pWindow;
};

} // namespace

// ---- the programme editor

TEST_F(FileSelectDateOpsTest, FolderCreateMakesOnlyTheFocusedRowsMissingFolder)
{
    CFileSelectDate& w = Open();
    ShowUncreated();
    // All three rows are selected but the focus is on 0003, the one without a folder. This tells a
    // command that follows the focus from one that follows the selection.
    Select({"20260309\\0001", "20260309\\0002", "20260309\\0003"}, "20260309\\0003");
    CMakeProgram& editor = w.GetProgramEditor();
    bool bShown = false;
    // Values no dialog is expected to have, so a lambda that did not run cannot pass for one that
    // did.
    int nNew = -1, nIdEditable = -1;
    CString strFolder, strDate, strTitle;
    // The editor's fields are copied while it is open. OnCommand returns only after it has closed,
    // and the comparisons then use the copies.
    OnNextDialog(editor, bShown, [&] {
        nNew = editor.m_nNew;
        nIdEditable = editor.m_nIdEditable;
        strFolder = editor.GetProgramFolder();
        strDate = editor.m_strDateFolder;
        strTitle = editor.GetProgramName();
        Click(editor.GetControl(IDOK));
    });
    w.OnCommand(CFileSelectDate::IDC_MAKE_FOLDER);
    ASSERT_TRUE(bShown);
    EXPECT_EQ(nNew, 1);
    // The folder name is fixed here: a scheduled programme's folder has to carry its code.
    EXPECT_EQ(nIdEditable, 0);
    EXPECT_EQ(strFolder, Str("0003"));
    EXPECT_EQ(strDate, Str("20260309"));
    EXPECT_EQ(strTitle, Str("Sports"));
    EXPECT_TRUE(fs::exists(LocalD("SC1/20260309/0003/QVS.MST"))) << m_boxes.m_texts.size();
    const int nRow = Row("20260309\\0003");
    // The row must reflect the new folder without a manual refresh, both in its found flag and in
    // its colour.
    EXPECT_EQ(w.GetProgramList().GetFindFolder(nRow), 1);
    EXPECT_EQ(w.GetList().RowColours(nRow).first, 0xFFFFFFu);

    // The focus on a row that has its folder: no editor.
    w.GetList().SetItemState(Row("20260309\\0001"), LVIS_FOCUSED, LVIS_FOCUSED);
    OnNextDialog(editor, bShown, [] {});
    w.OnCommand(CFileSelectDate::IDC_MAKE_FOLDER);
    // Runs the timer queued by OnNextDialog, which finds no modal dialog and leaves the flag
    // false. It also ends that timer's use of the local flag before the test returns.
    qvstest::Settle();
    EXPECT_FALSE(bShown);
}

TEST_F(FileSelectDateOpsTest, NewAndEditGiveTheEditorItsDateParams)
{
    // The folder name is editable for a new programme and for a folder that is not in the master,
    // but not for a scheduled or static one.
    const struct {
        const char* what;
        int nCommand;
        const char* row;   // the focused row, or none
        const char* date;
        const char* folder;
        int nNew, nIdEditable;
    } cases[] = {
        {"new on the shown date", CFileSelectDate::IDC_NEW, nullptr, "20260309", "", 1, 1},
        {"edit of a folder of its own", CFileSelectDate::IDC_MODIFY, "20260309\\Other", "20260309", "Other", 0, 1},
        {"edit of a scheduled programme", CFileSelectDate::IDC_MODIFY, "20260309\\0002", "20260309", "0002", 0, 0},
        {"edit of a static programme", CFileSelectDate::IDC_MODIFY, "99999999\\Daily", "99999999", "Daily", 0, 0},
    };
    // One window serves all the cases, so each has to undo its selection and set the static view
    // to the state it needs.
    CFileSelectDate& w = Open();
    CKWButton& check = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A row whose path begins with 99999999 is listed in the static view. The box is clicked
        // only when its state differs, as a click would otherwise switch it the wrong way.
        const bool bStatic = c.row != nullptr && std::string(c.row).rfind("99999999", 0) == 0;
        if (check.m_bChecked != bStatic) QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
        if (c.row != nullptr) Select({c.row}, c.row);
        CMakeProgram& editor = w.GetProgramEditor();
        bool bShown = false;
        CString strDate, strFolder;
        int nNew = -1, nIdEditable = -1;
        // These steps just read. The editor is still open afterwards, so OnNextDialog cancels it
        // and no case changes the store for the next one.
        OnNextDialog(editor, bShown, [&] {
            strDate = editor.m_strDateFolder;
            strFolder = editor.GetProgramFolder();
            nNew = editor.m_nNew;
            nIdEditable = editor.m_nIdEditable;
        });
        w.OnCommand(static_cast<UINT>(c.nCommand));
        ASSERT_TRUE(bShown) << (m_boxes.m_texts.empty() ? "" : m_boxes.m_texts.back().ToUtf8());
        EXPECT_EQ(strDate, Str(c.date));
        EXPECT_EQ(strFolder, Str(c.folder));
        EXPECT_EQ(nNew, c.nNew);
        EXPECT_EQ(nIdEditable, c.nIdEditable);
        // The mask names both selected and focused, so the row loses both states and the next case
        // starts without a current row.
        if (c.row != nullptr) w.GetList().SetItemState(Row(c.row), 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

TEST_F(FileSelectDateOpsTest, AnEditRefreshesTheListOnlyWhenWhatItShowsChanged)
{
    // The function is static and decides from its arguments alone, so neither window nor store is
    // opened.
    const struct {
        const char* what;
        bool bLinkBefore, bLinkAfter;
        const char* title;
        const char* folder;
        const char* rowDate;
        bool bCalendar;
        bool bRefresh;
    } cases[] = {
        {"nothing shown changed", false, false, "News", "0002", "20260309", false, false},
        {"the link setting changed", false, true, "News", "0002", "20260309", false, true},
        {"the title changed", true, true, "Late News", "0002", "20260309", false, true},
        {"the folder changed", false, false, "News", "0012", "20260309", false, true},
        {"a static row off the calendar", false, false, "News", "0002", "99999999", false, true},
        {"a static row on the calendar", false, false, "News", "0002", "99999999", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New and old values come in pairs: link setting, title, folder. Then follow the row's
        // date, the shown date and the calendar setting. For instance, "0012" against "0002" calls
        // for a refresh, while a static row's date differing from the shown one does so only when
        // the row is off the calendar.
        EXPECT_EQ(CFileSelectDate::EditChangesList(c.bLinkBefore, c.bLinkAfter, Str(c.title), Str("News"),
                                                    Str(c.folder), Str("0002"), Str(c.rowDate), Str("20260309"),
                                                    c.bCalendar),
                  c.bRefresh);
    }
}

// ---- delete

TEST_F(FileSelectDateOpsTest, DeleteAsksWithTheFirstTitleAndStopsAtAHeldBroadcast)
{
    CFileSelectDate& w = Open();
    // Other is selected before 0001, yet the question names 0001's title: the title does not
    // follow the order in which rows were selected.
    Select({"20260309\\Other", "20260309\\0001"});
    m_boxes.m_answers = {IDNO};
    w.OnCommand(CFileSelectDate::IDC_DELETE);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("'NEWS Today'以下これらの2個を削除してもよろしいですか？"));
    EXPECT_EQ(m_boxes.m_captions[0], Str("削除"));
    EXPECT_EQ(m_boxes.m_types[0], static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // After No the folder is still there and the rows stay selected, so the second command below
    // needs no new selection.
    EXPECT_TRUE(fs::exists(LocalD("SC1/20260309/0001")));
    m_boxes.m_answers = {IDYES};
    w.OnCommand(CFileSelectDate::IDC_DELETE);
    EXPECT_FALSE(fs::exists(LocalD("SC1/20260309/0001")));
    EXPECT_FALSE(fs::exists(LocalD("SC1/20260309/Other")));
    EXPECT_EQ(Column(2), std::vector<std::string>{"20260309\\0002"});
    // The list of folders being worked on must be empty again after the operation, or the next
    // command would start with old entries.
    EXPECT_TRUE(w.GetWorkList().empty());

    // One row, its broadcast held by another terminal: nothing of it goes.
    fs::create_directories(LocalD("SC1/20260309/0002/B1"));
    // The lock is on the broadcast folder inside the programme and not on the programme itself, so
    // the delete has to look one level down to notice it.
    const auto peer = Peer({"hold", "D:\\SC1\\20260309\\0002\\B1\\", "0A010203", "7"});
    // Earlier texts are dropped so that the indexes below count this command's boxes: first the
    // question, then the refusal.
    m_boxes.m_texts.clear();
    m_boxes.m_answers = {IDYES};
    Select({"20260309\\0002"});
    w.OnCommand(CFileSelectDate::IDC_DELETE);
    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("'News'を削除してもよろしいですか？"));
    EXPECT_EQ(m_boxes.m_texts[1], Str("'B1' を削除できませんでした。\n\nOTHER で使用中です。"));
    // The programme's own file still being there shows that the held broadcast stopped the delete
    // before anything at programme level was removed.
    EXPECT_TRUE(fs::exists(LocalD("SC1/20260309/0002/QVS.MST")));
}

// ---- the pop-up menu

TEST_F(FileSelectDateOpsTest, TheMenuOffersTheCommandsOfTheEnabledButtons)
{
    // A separator appears only between two groups that both have items: with no row selected, 8
    // stands alone without a 0 in front. An empty list means that no menu may appear at all.
    const struct {
        const char* what;
        bool bEdit;
        int nSelectMode;
        std::vector<const char*> rows;
        std::vector<UINT> ids;   // 0 a separator
    } cases[] = {
        {"one row with folder", true, 0, {"20260309\\0001"}, {10, 12, 0, 8}},
        {"one row without folder", true, 0, {"20260309\\0003"}, {6, 0, 8}},
        {"two rows", true, 0, {"20260309\\0001", "20260309\\0002"}, {12, 0, 8}},
        {"no row", true, 0, {}, {8}},
        {"template mode", true, 1, {"20260309\\0001"}, {}},
        {"browse mode", false, 0, {"20260309\\0001"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own window because edit mode and select mode are set while it is
        // being opened.
        CFileSelectDate& w = Open("", c.bEdit, c.nSelectMode);
        if (c.nSelectMode == 0) ShowUncreated();
        // Rows are added one by one, each taking the focus, so with two rows the second ends up
        // focused and both stay selected.
        for (const char* psz : c.rows) Select({psz}, psz);
        qvstest::CMenuWatch menu;
        // The watch is armed before the call that may bring up the menu, so it is ready when the
        // menu appears.
        menu.Arm();
        w.OnListRClick();
        qvstest::Settle();
        EXPECT_EQ(menu.Ids(), c.ids);
        // Checked apart from the ids, so an empty menu that pops up is also a failure.
        EXPECT_EQ(menu.m_bShown, !c.ids.empty());
        m_pWindow.reset();
    }
    // A chosen item runs its command.
    CFileSelectDate& w = Open();
    Select({"20260309\\0001"}, "20260309\\0001");
    qvstest::CMenuWatch menu;
    // With an id, the watch picks that item. The delete question then proves that the choice
    // reached the command, and No keeps the store unchanged.
    menu.Arm(CFileSelectDate::IDC_DELETE);
    m_boxes.m_answers = {IDNO};
    w.OnListRClick();
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("'NEWS Today'を削除してもよろしいですか？"));
    EXPECT_EQ(menu.m_items.back().second, "番組の新規作成");

    // A right click on another row selects it alone before the menu asks.
    CListCtrl& list = w.GetList();
    RECT rc{};
    list.GetItemRect(Row("20260309\\Other"), &rc);
    menu.Arm();
    // A real click on the list, where the cases above call the handler directly. Until now 0001
    // was selected; it has to lose the selection to the clicked row.
    QTest::mouseClick(list.GetViewport(), Qt::RightButton, {}, QPoint(rc.left + 20, (rc.top + rc.bottom) / 2));
    qvstest::Settle();
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_TRUE(list.GetItemState(Row("20260309\\Other"), LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_EQ(menu.Ids(), (std::vector<UINT>{10, 12, 0, 8}));
}

// ---- dragging onto the tree

TEST_F(FileSelectDateOpsTest, DraggedProgrammesCopyOnlyOntoAnotherLocation)
{
    // The broadcast holds one data file and one lock file, so the copy can be checked for taking
    // the first and leaving out the second.
    fs::create_directories(LocalD("SC1/20260309/0001/B1"));
    WriteD("SC1/20260309/0001/B1/EventEx.Dat", "SetPageMax=50\r\n");
    WriteD("SC1/20260309/0001/B1/0A010203_0001.LOC", "");
    CFileSelectDate& w = Open();
    HTREEITEM hMain = Root(0), hSub = Root(1);
    Select({"20260309\\0001"});
    // The drag is driven through its handlers in order: begin, move, end. Begin fills the work
    // list from the selection, and end has to be called for the drag to be over.
    w.OnListBeginDrag(Row("20260309\\0001"));
    ASSERT_EQ(w.IsDragging(), 1);
    EXPECT_EQ(w.GetCursorId(), CFileSelectDate::IDC_DRAGGING);
    ASSERT_EQ(w.GetWorkList().size(), 1u);
    EXPECT_TRUE(w.GetWorkList()[0].Title.IsEmpty());
    // Its own location: refused, nothing copied.
    const QPoint ptMain = ItemCentre(hMain), ptSub = ItemCentre(hSub);
    // Hovering over the source's own location must show the refusal before the drop: the no-drop
    // cursor and no highlighted item.
    w.OnDragMove(CPoint(ptMain.x(), ptMain.y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelectDate::IDC_NODROP);
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), nullptr);
    // A drop on the source ends the drag and restores the cursor. Sub having no date folder
    // afterwards shows that nothing went there by mistake.
    w.OnDragEnd(CPoint(ptMain.x(), ptMain.y()));
    EXPECT_EQ(w.IsDragging(), 0);
    EXPECT_EQ(w.GetCursorId(), CFileSelectDate::IDC_ARROW_CURSOR);
    EXPECT_FALSE(fs::exists(LocalD("SC2/20260309")));
    // The other location: copied without the lock file, listed there.
    w.OnListBeginDrag(Row("20260309\\0001"));
    // The selection survived the refused drop, so the second drag starts with the same row. This
    // time the target is another location: the cursor allows the drop and the item is highlighted.
    w.OnDragMove(CPoint(ptSub.x(), ptSub.y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelectDate::IDC_DRAGGING);
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), hSub);
    w.OnDragEnd(CPoint(ptSub.x(), ptSub.y()));
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), nullptr);
    EXPECT_TRUE(w.GetWorkList().empty());
    // Sub had no date folder, so the copy must create 20260309 as well as the programme and
    // broadcast folders.
    EXPECT_TRUE(fs::exists(LocalD("SC2/20260309/0001/QVS.MST")));
    EXPECT_TRUE(fs::exists(LocalD("SC2/20260309/0001/B1/EventEx.Dat")));
    EXPECT_FALSE(fs::exists(LocalD("SC2/20260309/0001/B1/0A010203_0001.LOC")));
    // The list still shows Main; selecting Sub loads that location and shows the copy at the same
    // date.
    w.GetTree().SelectItem(hSub);
    EXPECT_EQ(Column(2), std::vector<std::string>{"20260309\\0001"});
}

TEST_F(FileSelectDateOpsTest, RowsAndOperatorsThatMayNotDragStartNoDrag)
{
    const struct {
        const char* what;
        const char* common;
        bool bEdit;
        int nSelectMode;
        const char* row;
        bool bStaticView;
        bool bDrags;
    } cases[] = {
        {"a row without folder", "", true, 0, "20260309\\0003", false, false},
        {"a static row in a date view", "", true, 0, "99999999\\Daily", false, false},
        {"a static row in the static view", "", true, 0, "99999999\\Daily", true, true},
        {"browse mode", "", false, 0, "20260309\\0001", false, false},
        {"template mode", "", true, 1, "20260309\\0001", false, false},
        {"QvsScSelect 1", "QvsScSelect=1\r\n", true, 0, "20260309\\0001", false, false},
    };
    // Writes the file afresh, since opening it for output discards the old content, so the line
    // appended next follows a known beginning.
    Folder("SC1/99999999/Daily", u"Daily");
    // Appended in the same UTF-16 form without a second byte order mark. The setting puts the
    // static programme into the date view, where the second case must find its row; the delete
    // test's list shows that it is not there otherwise.
    std::ofstream(LocalD("SC1/99999999/Daily/QVS.MST"), std::ios::binary | std::ios::app)
        << kw::Utf16UnitsToLeBytes(u"CURRENDERFLAG=1\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileSelectDate& w = Open(c.common, c.bEdit, c.nSelectMode);
        if (c.nSelectMode == 0) ShowUncreated();
        if (c.bStaticView) {
            CKWButton& check = w.GetButton(CFileSelectDate::IDC_STATIC_VIEW);
            QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(5, check.height() / 2));
        }
        Select({c.row});
        w.OnListBeginDrag(Row(c.row));
        EXPECT_EQ(w.IsDragging(), c.bDrags ? 1 : 0);
        // The point lies far outside the tree, so the drag ends without a target and nothing is
        // copied. It must end before the window is destroyed.
        if (c.bDrags) w.OnDragEnd(CPoint(-1000, -1000));
        EXPECT_EQ(w.IsDragging(), 0);
        m_pWindow.reset();
    }
}

// ---- the display order

TEST_F(FileSelectDateOpsTest, DisplayOrderRefusesAMissingOrHeldMaster)
{
    CFileSelectDate& w = Open();
    // The peer keeps the master open in a way that refuses others, so the file exists but cannot
    // be opened.
    const auto peer = Peer({"deny", "D:\\SC1\\PROGRAM.MST"});
    // No timer is queued to close a dialog here, as the refusal has to come before one opens; an
    // opened dialog would keep this call from returning.
    w.OnCommand(CFileSelectDate::IDC_ORDER);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("番組マスタのオープンに失敗しました\n\n他の端末で番組マスタを更新している可能性があります"));
    EXPECT_EQ(m_boxes.m_captions[0], Str("表示順設定"));
    EXPECT_EQ(m_boxes.m_types[0], static_cast<UINT>(MB_OK | MB_ICONERROR));
    // Sub has a folder but no master, which gives a different text from a master that is held.
    w.GetTree().SelectItem(Root(1));
    w.OnCommand(CFileSelectDate::IDC_ORDER);
    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[1], Str("番組マスタが存在していません"));
    EXPECT_EQ(m_boxes.m_captions[1], Str("表示順設定"));
}

class SortProgramTest : public FileSelectDateOpsTest {
protected:
    void SetUp() override
    {
        FileSelectDateOpsTest::SetUp();
        std::string strTitle = "Title5";
        // Adds two full-width spaces in code page 932. The grid is expected to show the title
        // without them, while the file must keep them.
        strTitle += kw::Utf16ToCp932(u"\u3000\u3000");
        WriteMaster({{"0001", "NEWS Today"}, {"0002", "News"}, {"0003", "Sports"}, {"0004", "Drama"},
                     {"0005", strTitle}, {"0006", "Weather"}});
        std::string bytes = qvstest::ReadAll(LocalD("SC1/PROGRAM.MST"));
        // Record 2 is 0003 and starts at byte 512. Its start date is at offset 88 (byte 600), its
        // end date at 96 and its seven day flags at 104, Monday first, so "1010000" reads as
        // Monday and Wednesday. Each replacement has the length of what it replaces, or all later
        // records would shift.
        bytes.replace(256 * 2 + 88, 8, "20260401");
        bytes.replace(256 * 2 + 96, 8, "20270331");
        bytes.replace(256 * 2 + 104, 7, "1010000");
        // Record 3, 0004, starts at byte 768. After "10" its flags are blanks, which must count as
        // days not set: only Monday is shown.
        bytes.replace(256 * 3 + 104, 7, "10     ");   // a short flag field
        std::ofstream(LocalD("SC1/PROGRAM.MST"), std::ios::binary) << bytes;
        // Keeps the exact bytes as the reference for what Cancel must leave and OK must rearrange.
        m_strRead = bytes;
    }
    // Runs the dialog from the window's button with the steps on it.
    int RunOrder(std::function<void(CSortProgram&)> fnSteps)
    {
        // The result is 0 when the steps left the dialog open and it had to be cancelled here,
        // otherwise -1. Unlike OnNextDialog, the steps run without a check that the dialog opened,
        // so they should test the grid for null when that is in doubt.
        CSortProgram& dlg = m_pWindow->GetSortDialog();
        int nEnded = -1;
        QTimer::singleShot(0, [&] {
            qvstest::Settle();
            fnSteps(dlg);
            QApplication::processEvents();
            if (dlg.IsModalRunning() && dlg.isVisible()) {
                nEnded = 0;
                dlg.EndDialog(IDCANCEL);
            }
        });
        // Blocks while the dialog is up, so the locals captured by reference are still alive when
        // the queued steps run.
        m_pWindow->OnCommand(CFileSelectDate::IDC_ORDER);
        return nEnded;
    }
    static std::vector<std::string> Cells(CSortProgram& dlg, int nColumn)
    {
        std::vector<std::string> v;
        CKWListCtrl* pGrid = dlg.GetGrid();
        for (size_t r = 0; r < pGrid->m_arrItem.size(); ++r)
            v.push_back(pGrid->GetItemText(static_cast<int64_t>(r), nColumn).ToUtf8());
        return v;
    }
    // Replaces the grid's selection directly, bypassing mouse and keyboard. The numbers are
    // zero-based row positions, not programme codes.
    static void SelectRows(CSortProgram& dlg, std::vector<UINT> rows) { dlg.GetGrid()->m_arrSelect = rows; }
    std::vector<std::string> FileCodes()
    {
        const std::string bytes = qvstest::ReadAll(LocalD("SC1/PROGRAM.MST"));
        std::vector<std::string> v;
        // The code is the first four bytes of each 256-byte record; an incomplete record at the
        // end is left out.
        for (size_t i = 0; i + 256 <= bytes.size(); i += 256) v.push_back(bytes.substr(i, 4));
        return v;
    }
    std::string m_strRead;
};

TEST_F(SortProgramTest, ShowsTheRecordsAndMovesTheSelectedRows)
{
    Open();
    std::vector<std::vector<std::string>> ids;
    std::vector<UINT> selected;
    bool bNumbered = true;
    std::string strLocation, strPeriod, strDays, strTitle, strShortDays;
    RunOrder([&](CSortProgram& dlg) {
        // Leaves the steps alone when there is no grid; RunOrder then cancels the dialog and the
        // comparisons below fail.
        ASSERT_NE(dlg.GetGrid(), nullptr);
        strLocation = dlg.GetLocationStatic().m_strText.ToUtf8();
        EXPECT_EQ(dlg.GetGrid()->m_nRowHeight, 20);
        EXPECT_EQ(dlg.GetGrid()->m_nDragThreshold, 20);
        // Cells returns one column, indexed by row: row 2 is 0003 with its period and days, row 3
        // is 0004 with the short flags, row 4 is 0005 with the padded title.
        strPeriod = Cells(dlg, 3)[2];
        strDays = Cells(dlg, 4)[2];
        strShortDays = Cells(dlg, 4)[3];
        strTitle = Cells(dlg, 2)[4];
        // Takes a snapshot after each action: the codes in their present order, and whether the
        // first column still counts from 1 without gaps. One wrong number makes the flag false for
        // good.
        const auto check = [&] {
            ids.push_back(Cells(dlg, 1));
            const std::vector<std::string> numbers = Cells(dlg, 0);
            for (size_t i = 0; i < numbers.size(); ++i) bNumbered &= numbers[i] == std::to_string(i + 1);
        };
        // Rows 2 and 5 up: gathered at rows 1 and 2.
        SelectRows(dlg, {2, 5});
        // The topmost selected row goes from 2 to 1 and the other one closes up beneath it, so
        // 0003 and 0006 come to stand between 0001 and 0002.
        Click(&dlg.GetButton(CSortProgram::IDC_UP));
        check();
        // The selection moves along with the rows and now names positions 1 and 2.
        dlg.GetGrid()->GetSelectedItems(&selected);
        // Up with row 0 selected, Down with the last: nothing.
        SelectRows(dlg, {0, 3});
        // Row 0 has no place above it, and that holds back the whole selection: row 3 stays where
        // it is too.
        Click(&dlg.GetButton(CSortProgram::IDC_UP));
        check();
        SelectRows(dlg, {5});
        Click(&dlg.GetButton(CSortProgram::IDC_DOWN));
        check();
        // A block down by one.
        SelectRows(dlg, {1, 2});
        // 0003 and 0006 move down as a block, and 0002, which was below them, takes the place
        // above.
        Click(&dlg.GetButton(CSortProgram::IDC_DOWN));
        check();
        // Dropped on row 4, as the grid reports it.
        SelectRows(dlg, {0});
        // The drop message carries one screen point in a single value: x in the upper 32 bits, y
        // in the lower. Casting to unsigned 32 bits first keeps a negative y from spreading its
        // sign into x.
        const QPoint pt = dlg.GetGrid()->mapToGlobal(qvstest::RowPoint(*dlg.GetGrid(), 4));
        const uint64_t nPacked = (static_cast<uint64_t>(static_cast<uint32_t>(pt.x())) << 32) |
                                 static_cast<uint32_t>(pt.y());
        ::SendMessage(dlg.GetSafeHwnd(), CSortProgram::WM_SORT_DROP, 0, static_cast<LPARAM>(nPacked));
        // 0001 leaves row 0 and ends at position 4, behind 0004 on which it was dropped and before
        // 0005.
        check();
        Click(&dlg.GetButton(IDCANCEL));
    });
    EXPECT_EQ(strLocation, "Main");
    EXPECT_EQ(strPeriod, "2026/04/01 ～ 2027/03/31");
    EXPECT_EQ(strDays, "月水");
    EXPECT_EQ(strShortDays, "月");
    EXPECT_EQ(strTitle, "Title5");
    const std::vector<std::vector<std::string>> expected = {
        {"0001", "0003", "0006", "0002", "0004", "0005"},
        {"0001", "0003", "0006", "0002", "0004", "0005"},
        {"0001", "0003", "0006", "0002", "0004", "0005"},
        {"0001", "0002", "0003", "0006", "0004", "0005"},
        {"0002", "0003", "0006", "0004", "0001", "0005"},
    };
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(selected, (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(bNumbered);
    // Cancel: the file as it was.
    EXPECT_EQ(qvstest::ReadAll(LocalD("SC1/PROGRAM.MST")), m_strRead);
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(SortProgramTest, OkWritesTheShownOrderAndTheWindowListsIt)
{
    CFileSelectDate& w = Open();
    ShowUncreated();
    RunOrder([&](CSortProgram& dlg) {
        SelectRows(dlg, {5});
        // The selection follows the row, so two clicks take 0006 from row 5 to row 3 without
        // selecting it again.
        Click(&dlg.GetButton(CSortProgram::IDC_UP));
        Click(&dlg.GetButton(CSortProgram::IDC_UP));
        SelectRows(dlg, {0});
        // Moving row 0 down swaps 0001 and 0002, which gives 0002, 0001, 0003, 0006, 0004, 0005.
        Click(&dlg.GetButton(CSortProgram::IDC_DOWN));
        Click(&dlg.GetButton(IDOK));
    });
    // The text after the check is evaluated only on failure, when the list has at least one entry,
    // so front() is not called on an empty list.
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front().ToUtf8();
    EXPECT_EQ(FileCodes(), (std::vector<std::string>{"0002", "0001", "0003", "0006", "0004", "0005"}));
    // Each record moved whole, byte for byte.
    const std::string bytes = qvstest::ReadAll(LocalD("SC1/PROGRAM.MST"));
    // At each new position stands the record's old index: position 3 now holds old record 5, which
    // is 0006.
    const int order[] = {1, 0, 2, 5, 3, 4};
    // An ASSERT, because the loop cuts both strings at fixed offsets and needs them equally long.
    ASSERT_EQ(bytes.size(), m_strRead.size());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bytes.substr(256 * i, 256), m_strRead.substr(256 * order[i], 256)) << i;
    std::vector<std::string> codes;
    // Keeps the scheduled programmes and leaves out rows of other types, such as the folder Other,
    // which have no place in the master.
    for (int i = 0; i < w.GetList().GetItemCount(); ++i)
        if (w.GetProgramList().GetProgramType(i) == u'2') codes.push_back(w.GetList().GetItemText(i, 0).ToUtf8());
    // 0003 is not on air that day.
    EXPECT_EQ(codes, (std::vector<std::string>{"0002", "0001", "0006", "0004", "0005"}));
}

TEST_F(SortProgramTest, AMasterChangedMeanwhileOrUnreadableIsNotWritten)
{
    CFileSelectDate& w = Open();
    // Another terminal adds a programme while the dialog is open.
    auto peer = Peer({"add", "D:\\SC1", "7", "1"}, "ready");
    int nOpen = -1;
    RunOrder([&](CSortProgram& dlg) {
        SelectRows(dlg, {1});
        Click(&dlg.GetButton(CSortProgram::IDC_UP));
        // The peer waits for this line, so its record is added after the dialog has read the
        // master. Waiting for its reply makes sure the file has changed before OK is clicked.
        peer->WriteLine("go");
        EXPECT_EQ(peer->ReadLine(), "added 0");
        Click(&dlg.GetButton(IDOK));
        // Noted inside the steps, because RunOrder cancels a dialog left open. After the refusal
        // it must still be on screen.
        nOpen = dlg.IsModalRunning() && dlg.isVisible() ? 1 : 0;
    });
    EXPECT_EQ(nOpen, 1);
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    EXPECT_EQ(m_boxes.m_texts[0], Str("番組マスタが他の端末で更新されています。もう一度開いて下さい"));
    EXPECT_EQ(m_boxes.m_captions[0], Str("表示順設定"));
    // The peer's 0007 is kept and 0002 is still second: the move made in the dialog was not
    // written over the other terminal's change.
    EXPECT_EQ(FileCodes(), (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005", "0006", "0007"}));

    // A master too long to be one: the read message and an empty grid.
    fs::resize_file(LocalD("SC1/PROGRAM.MST"), 65537ULL * 256);
    // Starts at 1, and a null grid gives 1 as well, so the expected 0 can come only from a grid
    // that exists and has no rows.
    size_t nRows = 1;
    int nCount = 0;
    RunOrder([&](CSortProgram& dlg) {
        nRows = dlg.GetGrid() != nullptr ? dlg.GetGrid()->m_arrItem.size() : 1;
        nCount = dlg.GetRecordCount();
        Click(&dlg.GetButton(IDOK));
    });
    // One box from the refused save and one from the failed read. OK adds none, and the unchanged
    // size below shows that it does not replace the master with the empty grid.
    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[1], Str("番組マスタの読み込みに失敗しました"));
    EXPECT_EQ(m_boxes.m_captions[1], Str("番組ソート"));
    EXPECT_EQ(nRows, 0u);
    // A failed read is reported as -1, which keeps it apart from a master with 0 records.
    EXPECT_EQ(nCount, -1);
    EXPECT_EQ(qvstest::SizeOf(LocalD("SC1/PROGRAM.MST")), 65537ULL * 256);
    (void)w;
}

// ---- the search dialog

TEST_F(FileSelectDateOpsTest, TheSearchButtonMakesItsDialogOnceAndRunsItEachTime)
{
    CFileSelectDate& w = Open();
    // Nothing is created with the window; the first click on the search button makes the dialog.
    EXPECT_EQ(w.GetSearchDialog(), nullptr);
    std::vector<CFindProgramDialog*> shown;
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [&] {
            CFindProgramDialog* pDialog = w.GetSearchDialog();
            // A dialog that exists but is not running is noted as null, so that merely creating it
            // does not satisfy the check below.
            shown.push_back(pDialog != nullptr && pDialog->IsModalRunning() ? pDialog : nullptr);
            // The click blocks while the dialog runs, so each round must cancel it before the loop
            // can go on.
            if (pDialog != nullptr) pDialog->OnCommand(IDCANCEL);
        });
        Click(&w.GetButton(CFileSelectDate::IDC_FIND));
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], nullptr);
    // The same pointer twice means that the second click reused the first dialog.
    EXPECT_EQ(shown[0], shown[1]);
}

// ---- the playlist extension

class ExtendPlaylistsTest : public FileSelectDateOpsTest {
protected:
    void SetUp() override
    {
        FileSelectDateOpsTest::SetUp();
        // Two broadcasts in one programme and one in another, so a run has to continue both within
        // a programme and across programmes.
        for (const char* psz : {"SC1/20260309/0001/B1", "SC1/20260309/0001/B2", "SC1/20260309/0002/B3"}) {
            fs::create_directories(LocalD(psz));
            WriteD(std::string(psz) + "/EventEx.Dat", "SetPageMaxFlag=0\r\nSetPageMax=50\r\nSetTitle=\"a\"\r\n");
        }
    }
    // Builds the work items by hand, so most runs need neither a selection in the list nor the
    // question the command asks.
    std::vector<CFileSelectDate::ITEM_INFO> Items()
    {
        std::vector<CFileSelectDate::ITEM_INFO> items;
        for (const char* psz : {"0001", "0002"}) {
            CFileSelectDate::ITEM_INFO item;
            item.Kind = 1;
            item.OaDate = u"20260309";
            item.Program = CString(psz);
            items.push_back(item);
        }
        return items;
    }
    // Joins the three files into one string, so a single comparison covers them all.
    std::string Bytes() const
    {
        std::string s;
        for (const char* psz : {"SC1/20260309/0001/B1", "SC1/20260309/0001/B2", "SC1/20260309/0002/B3"})
            s += qvstest::ReadAll(LocalD(std::string(psz) + "/EventEx.Dat"));
        return s;
    }
    // Raises the progress dialog's Cancel once it is up.
    static void CancelWhenUp()
    {
        // The callback runs when the extension handles events while working. It finds the progress
        // dialog by type among the top-level widgets and sets its request flag; if none is up,
        // nothing is cancelled.
        QTimer::singleShot(0, [] {
            for (QWidget* p : QApplication::topLevelWidgets())
                if (auto* pProgress = dynamic_cast<CProgressDialog*>(p)) pProgress->CancelRequested = 1;
        });
    }
};

TEST_F(ExtendPlaylistsTest, LoadsEveryBroadcastsExtensionFileAndWritesNothing)
{
    CFileSelectDate& w = Open();
    const std::string before = Bytes();
    // The result is 1 for a complete run, a cancelled one and one stopped by a lock alike. The
    // list of extended files shows how far a run got.
    EXPECT_EQ(w.ExtendPlaylists(Items()), 1);
    EXPECT_EQ(w.GetExtendedFiles(),
              (CStringArray{Str("D:\\SC1\\20260309\\0001\\B1\\EventEx.Dat"), Str("D:\\SC1\\20260309\\0001\\B2\\EventEx.Dat"),
                            Str("D:\\SC1\\20260309\\0002\\B3\\EventEx.Dat")}));
    EXPECT_EQ(Bytes(), before);
    EXPECT_TRUE(m_boxes.m_texts.empty());

    // Cancel answered No goes on; answered Yes stops before the next.
    CancelWhenUp();
    m_boxes.m_answers = {IDNO};
    EXPECT_EQ(w.ExtendPlaylists(Items()), 1);
    EXPECT_EQ(w.GetExtendedFiles().size(), 3u);
    CancelWhenUp();
    m_boxes.m_answers = {IDYES};
    EXPECT_EQ(w.ExtendPlaylists(Items()), 1);
    // The list is begun anew for each run: after Yes it is empty and does not still hold the three
    // files of the run before.
    EXPECT_TRUE(w.GetExtendedFiles().empty());
    // One question for each of the two cancelled runs. After No the request must count as
    // answered, or the same run would ask again.
    ASSERT_EQ(m_boxes.m_texts.size(), 2u);
    EXPECT_EQ(m_boxes.m_texts[1], Str("処理を中断しますか?"));
    EXPECT_EQ(m_boxes.m_captions[1], Str("中断確認"));
}

TEST_F(ExtendPlaylistsTest, AHeldBroadcastStopsTheRunWithItsTerminal)
{
    CFileSelectDate& w = Open();
    // The lock is on the second of three broadcasts, so the test sees both what comes before it
    // and what comes after.
    const auto peer = Peer({"hold", "D:\\SC1\\20260309\\0001\\B2\\", "0A010203", "9"});
    EXPECT_EQ(w.ExtendPlaylists(Items()), 1);
    // B1 was handled before the lock was met. B3 is missing although it is free and belongs to
    // another programme: the lock ends the whole run, not just its programme.
    EXPECT_EQ(w.GetExtendedFiles(), CStringArray{Str("D:\\SC1\\20260309\\0001\\B1\\EventEx.Dat")});
    ASSERT_EQ(m_boxes.m_texts.size(), 1u);
    // With two programmes in the run, the text gives the programme's code before the broadcast, as
    // the broadcast's name alone could be ambiguous.
    EXPECT_EQ(m_boxes.m_texts[0].ToUtf8(), "'0001' 'B2' を拡張できませんでした。\n\nOTHER で使用中です。");
    EXPECT_EQ(m_boxes.m_captions[0], Str("プレイリスト拡張"));

    // One programme selected: the broadcast alone is named; the command
    // asks first.
    Select({"20260309\\0001"});
    m_boxes.m_answers = {IDYES};
    w.OnCommand(CFileSelectDate::ID_PLAYLIST_EXTEND);
    // The count includes the box of the first run; the command adds its question and then the
    // refusal.
    ASSERT_EQ(m_boxes.m_texts.size(), 3u);
    EXPECT_EQ(m_boxes.m_texts[1], Str("'NEWS Today'のプレイリストを拡張してもよろしいですか？"));
    EXPECT_EQ(m_boxes.m_captions[1], Str("プレイリスト拡張"));
    EXPECT_EQ(m_boxes.m_texts[2].ToUtf8(), "'B2' を拡張できませんでした。\n\nOTHER で使用中です。");
}
