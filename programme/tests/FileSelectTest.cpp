// The playlist selection window offscreen over a temporary store: "Main"
// browses D:\data\ and "Sub" D:\other\ (both under the test's drive map),
// the roots' drive types come from a fake provider, the message boxes are
// answered by the test. The window is initialised without a modal run
// where the steps need none, and run modally (its steps on a timer) where
// the ending is the point.

#include "programme/windows/FileSelect.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/MessageBox.h"
#include "platform/tests/TestRegex.h"
#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsPageTestSupport.h"
#include "programme/windows/QvsDriveTypes.h"
#include "programme/windows/QvsSelectWindowFactory.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the system's drive query so that a test can give a root any drive type. The map
// key is the root as UTF-8 text and must match exactly, backslash included: "E:\" is found, "E:"
// would not be.
class CFakeDrives final : public IQvsDriveTypes {
public:
    // A root missing from the map counts as DRIVE_FIXED, so tests that leave the map empty see
    // their locations as fixed disks. It looks up with find because operator[] would insert an
    // entry and cannot be used in a const method.
    UINT GetDriveType(const CString& strRoot) const override
    {
        const auto it = m_types.find(strRoot.ToUtf8());
        return it == m_types.end() ? DRIVE_FIXED : it->second;
    }
    std::map<std::string, UINT> m_types;
};

// Registers itself as the message box host for as long as it lives. The destructor sets the host
// to null instead of restoring an earlier one, so two of these must not overlap: the end of either
// would leave the other without boxes.
class CAnswers final : public IKwMessageBoxHost {
public:
    CAnswers() { KwSetMessageBoxHost(this); }
    ~CAnswers() override { KwSetMessageBoxHost(nullptr); }
    // Notes each box as "caption|text" before it is answered, so a test can check the wording as
    // well as the number of boxes. Answers come from the front of the queue, one for each box,
    // whatever buttons the box has.
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strCaption + u"|" + strText);
        if (!m_answers.empty()) {
            const int n = m_answers.front();
            m_answers.pop_front();
            return n;
        }
        // With the queue empty a Yes/No box gets No and the others get OK, so nothing is confirmed
        // unless a test queued IDYES. The mask drops the icon and default-button bits, which would
        // otherwise make the comparison with MB_YESNO fail.
        return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }
    std::vector<CString> m_texts;
    std::deque<int> m_answers;
};

CString Str(const char* psz) { return CString(psz); }

class FileSelectTest : public qvstest::CPageEngineFolder {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    // Builds the store that the expected lists rely on: PRG01 holds three broadcasts, PRG02 is
    // empty and OTH1 lies in the other location. The loose files at each level show which files
    // the list leaves out, and "sub" shows that the tree stops at broadcasts. Another folder or
    // file here changes the expected values of many tests.
    void SetUp() override
    {
        CPageEngineFolder::SetUp();
        for (const char* psz : {"data/PRG01/0101/sub", "data/PRG01/0102", "data/PRG01/0103", "data/PRG02", "other/OTH1"})
            fs::create_directories(LocalD(psz));
        WriteD("data/top.txt", "x");
        WriteD("data/PRG01/QVS.MST", "x");
        WriteD("data/PRG01/0101/eventex-b.dat", "x");
        WriteD("data/PRG01/0101/PC01.LOC", "x");
        WriteD("data/PRG01/0101/memo.txt", "x");
    }
    void TearDown() override
    {
        // The window was built with a pointer to the engine, so it goes before the base class
        // takes its own things down.
        m_pWindow.reset();
        CPageEngineFolder::TearDown();
    }

    CQvsScSelectInit& MakeEngine(bool bEdit = true)
    {
        return Engine("[CommonSet]\r\nProgManagementFlag=2\r\n[QvsPrgMent]\r\nLogOut=0\r\n", bEdit);
    }
    // Gives the window its locations, drive types and default path before CreateDlg, because the
    // roots and the first selection are made from them there. A further call in the same test
    // replaces m_pWindow, and references from the earlier call then dangle.
    CFileSelect& Open(bool bEdit = true, bool bInit = true)
    {
        CQvsScSelectInit& engine = MakeEngine(bEdit);
        m_pWindow = std::make_unique<CFileSelect>(&engine);
        m_pWindow->AddLocation(Str("D:\\QVS1\\"), Str("D:\\data\\"), Str("Main"), 0);
        m_pWindow->AddLocation(Str("D:\\QVS2\\"), Str("D:\\other"), Str("Sub"), 1);
        m_pWindow->SetDriveTypes(&m_drives);
        m_pWindow->SetDefaultPath(0);
        // Without bInit the window has its data but no controls yet. That suits tests that look at
        // path handling alone and those that leave the creation to DoModal.
        if (bInit) {
            EXPECT_TRUE(m_pWindow->CreateDlg(nullptr));
            m_pWindow->resize(900, 800);
        }
        return *m_pWindow;
    }

    // The node reached by the texts from a root, expanding on the way.
    HTREEITEM Node(std::initializer_list<const char*> path)
    {
        CTreeCtrl& tree = m_pWindow->GetTree();
        HTREEITEM h = nullptr;
        for (const char* psz : path) {
            // A node that is already open is left alone, so handles taken below it earlier stay
            // usable. For a closed one OnItemExpanding is called by hand first, since that is what
            // reads the folder; Expand then shows what was read.
            if (h != nullptr && !(tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED)) {
                m_pWindow->OnItemExpanding(h);
                tree.Expand(h, TVE_EXPAND);
            }
            HTREEITEM hChild = h == nullptr ? tree.GetRootItem() : tree.GetChildItem(h);
            while (hChild != nullptr && tree.GetItemText(hChild) != Str(psz)) hChild = tree.GetNextSiblingItem(hChild);
            if (hChild == nullptr) return nullptr;
            h = hChild;
        }
        return h;
    }
    // Reports what the tree holds at the moment and expands nothing. A folder that has not been
    // read yet therefore gives one empty text, its marker, and a folder without sub-folders gives
    // an empty vector.
    std::vector<std::string> Children(HTREEITEM h)
    {
        std::vector<std::string> texts;
        CTreeCtrl& tree = m_pWindow->GetTree();
        for (HTREEITEM c = tree.GetChildItem(h); c != nullptr; c = tree.GetNextSiblingItem(c))
            texts.push_back(tree.GetItemText(c).ToUtf8());
        return texts;
    }
    std::vector<std::string> Rows(int nColumn = 0)
    {
        std::vector<std::string> rows;
        CListCtrl& list = m_pWindow->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, nColumn).ToUtf8());
        return rows;
    }
    // Adds to the selection and does not clear what was selected before. With nFocus at -1 the
    // focus stays where it is; tests that depend on the focused row pass it explicitly.
    void Select(std::initializer_list<int> rows, int nFocus = -1)
    {
        CListCtrl& list = m_pWindow->GetList();
        for (int r : rows) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        if (nFocus >= 0) list.SetItemState(nFocus, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    bool Enabled(int nID) { return m_pWindow->GetButton(nID).IsWindowEnabled() != FALSE; }
    // Vertically this is the middle of the node, horizontally a fixed 90 pixels right of the
    // item's left edge. The result is in screen coordinates, which is what OnDragMove and
    // OnDragEnd are given.
    QPoint NodeCentre(HTREEITEM h)
    {
        RECT rc{};
        m_pWindow->GetTree().GetItemRect(h, &rc);
        return m_pWindow->GetTree().GetViewport()->mapToGlobal(QPoint(rc.left + 90, (rc.top + rc.bottom) / 2));
    }

    CFakeDrives m_drives;
    CAnswers m_answers;
    // Declared after m_drives because the window keeps using the provider it was handed: members
    // are destroyed in reverse order, so the window would go first even if TearDown had not reset
    // it.
    std::unique_ptr<CFileSelect> m_pWindow;
};

TEST_F(FileSelectTest, DefaultLocationAndSelectPath)
{
    CFileSelect& w = Open(true, false);
    // The numbers 7 and -1 match neither location and fall back to the first one. Case {1, 1}
    // comes first so that the following {0, 0} has to change the current location and cannot pass
    // on the initial value.
    const struct { int nNumber; int nPosition; } cases[] = {{1, 1}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        w.SetDefaultPath(c.nNumber);
        EXPECT_EQ(w.GetCurrent().LocationNo, c.nPosition) << c.nNumber;
        // Kind tells how deep the choice goes: 0 is a location alone, 1 a programme and 2 a
        // broadcast. Setting the default path chooses no more than a location.
        EXPECT_EQ(w.GetCurrent().Kind, 0);
    }
    // The second location's path had no trailing backslash: it gets one.
    w.m_current = CFileSelect::ITEM_INFO{2, 0, Str("PRG01"), Str("0101")};
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\data\\PRG01\\0101\\"));
    w.m_current.LocationNo = 1;
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\other\\PRG01\\0101\\"));
}

TEST_F(FileSelectTest, TheEngineOpensThisWindowAndReopensOnTheChoice)
{
    ASSERT_TRUE(static_cast<bool>(QvsGetSelectWindowMaker(IDD_QVS_FILESELECT)));
    CQvsScSelectInit& engine = MakeEngine();
    // Locations as the engine offers them: Main browses D:\SC1\.
    fs::create_directories(LocalD("SC1/PRG01/0101"));
    fs::create_directories(LocalD("SC1/PRG01/0102"));
    // Must be called before ScSelectOpen, which blocks: the zero timer fires once the window's own
    // event loop runs. bPick and pRows are captured by value because choose has returned by then,
    // while the engine, which outlives the timer, is captured by reference.
    auto choose = [&](bool bPick, std::vector<std::string>* pRows) {
        QTimer::singleShot(0, [&, bPick, pRows] {
            auto* pWindow = dynamic_cast<CFileSelect*>(engine.GetOpenWindow(engine.GetProgManagementFlag()));
            ASSERT_NE(pWindow, nullptr);
            CListCtrl& list = pWindow->GetList();
            // Read before anything is picked, so the rows are those the window selected by itself
            // when it opened.
            if (pRows) {
                for (int i = 0; i < list.GetItemCount(); ++i)
                    if (list.GetItemState(i, LVIS_SELECTED)) pRows->push_back(list.GetItemText(i, 0).ToUtf8());
            }
            if (bPick) {
                CTreeCtrl& tree = pWindow->GetTree();
                HTREEITEM hRoot = tree.GetRootItem();
                pWindow->OnItemExpanding(hRoot);
                tree.Expand(hRoot, TVE_EXPAND);
                // PRG01 is the only folder below D:\SC1\, so the first child is the right one.
                // Selecting it fills the list with 0101 and 0102, which makes row 1 below the
                // broadcast 0102.
                tree.SelectItem(tree.GetChildItem(hRoot));
                list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            }
            static_cast<CKwTemplateDialog*>(pWindow)->OnCommand(IDOK);
        });
    };
    choose(true, nullptr);
    EXPECT_EQ(engine.ScSelectOpen().ToUtf8(), "D:\\SC1\\PRG01\\0102\\");
    std::vector<std::string> rows;
    // The second run picks nothing and just presses OK. It still returns 0102, and that row was
    // already selected on opening, so the earlier choice was carried into the new window.
    choose(false, &rows);
    EXPECT_EQ(engine.ScSelectOpen().ToUtf8(), "D:\\SC1\\PRG01\\0102\\");
    EXPECT_EQ(rows, std::vector<std::string>{"0102"});
}

TEST_F(FileSelectTest, TreeOfThreeLevelsReadFromTheDisk)
{
    CFileSelect& w = Open();
    CTreeCtrl& tree = w.GetTree();
    // A root not yet opened has a marker only; the selected one was read.
    EXPECT_EQ(Children(Node({"Sub"})), std::vector<std::string>{""});
    HTREEITEM hMain = Node({"Main"});
    ASSERT_NE(hMain, nullptr);
    HTREEITEM hPrg1 = Node({"Main", "PRG01"});
    ASSERT_NE(hPrg1, nullptr);
    EXPECT_EQ(Children(hMain), (std::vector<std::string>{"PRG01", "PRG02"}));
    EXPECT_EQ(Children(hPrg1), std::vector<std::string>{""});
    EXPECT_TRUE(Children(Node({"Main", "PRG02"})).empty());
    HTREEITEM hBroadcast = Node({"Main", "PRG01", "0101"});
    ASSERT_NE(hBroadcast, nullptr);
    EXPECT_EQ(Children(hPrg1), (std::vector<std::string>{"0101", "0102", "0103"}));
    EXPECT_TRUE(Children(hBroadcast).empty());   // its "sub" makes no fourth level
    // A node has one image for its normal state and one for its selected state. An ordinary
    // broadcast folder uses 7 and 8; one named in the schedule uses 12 and 13.
    int nImage = 0, nSelected = 0;
    tree.GetItemImage(hBroadcast, nImage, nSelected);
    EXPECT_EQ(nImage, 7);
    EXPECT_EQ(nSelected, 8);
    EXPECT_EQ(w.GetItemPath(hBroadcast), Str("D:\\data\\PRG01\\0101\\"));
    EXPECT_EQ(w.GetItemPath(Node({"Sub"})), Str("D:\\other\\"));
    // A folder deleted on disk vanishes at the parent's next expansion.
    fs::remove_all(LocalD("data/PRG02"));
    // The node has to be closed first, because the folder is read as the node expands. Its
    // children are made anew, so handles to them from before this point, such as hPrg1, must not
    // be used any more; hMain itself stays.
    tree.Expand(hMain, TVE_COLLAPSE);
    w.OnItemExpanding(hMain);
    tree.Expand(hMain, TVE_EXPAND);
    EXPECT_EQ(Children(hMain), std::vector<std::string>{"PRG01"});
}

TEST_F(FileSelectTest, ListShowsTheSelectedFolder)
{
    CFileSelect& w = Open();
    CTreeCtrl& tree = w.GetTree();
    tree.SelectItem(Node({"Main"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"PRG01", "PRG02"}));   // top.txt is not listed
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"番組フォルダ", "番組フォルダ"}));
    EXPECT_EQ(w.GetPathLabel().GetWindowText(), Str("D:\\data\\"));
    EXPECT_EQ(w.GetPathLabel().m_strText, Str("D:\\data\\"));
    tree.SelectItem(Node({"Main", "PRG01"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0101", "0102", "0103"}));   // QVS.MST is not listed
    EXPECT_EQ(Rows(1)[0], "放送フォルダ");
    EXPECT_EQ(w.GetPathLabel().m_strText, Str("D:\\data\\PRG01\\"));
    EXPECT_TRUE(w.GetList().IsWindowEnabled());
    tree.SelectItem(Node({"Main", "PRG01", "0101"}));
    // Inside a broadcast the files are listed too, unlike at the two levels above. Upper case does
    // not sort first: PC01.LOC stands between memo.txt and sub.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"eventex-b.dat", "memo.txt", "PC01.LOC", "sub"}));
    // The type text follows from the file name: eventex-b.dat is a data file and the .LOC file a
    // lock file, while memo.txt and the folder "sub" get a dash.
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"データファイル", "－", "ロックファイル", "－"}));
    int nImage = -1;
    w.GetList().GetItemImage(3, nImage);
    EXPECT_EQ(nImage, 9);
    w.GetList().GetItemImage(0, nImage);
    EXPECT_EQ(nImage, 11);
    // The files are written during the test, so the time itself is not predictable and just the
    // form of the text is checked.
    EXPECT_TRUE(kwtest::RegexMatch(Rows(2)[0], R"(\d{4}/\d\d/\d\d \d\d:\d\d)")) << Rows(2)[0];
    // A broadcast node: OK on, the list only shows.
    EXPECT_FALSE(w.GetList().IsWindowEnabled());
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\data\\PRG01\\0101\\"));
    // Going back up to the programme drops the broadcast from the choice, and with no broadcast
    // there is nothing for OK to return.
    tree.SelectItem(Node({"Main", "PRG01"}));
    EXPECT_FALSE(Enabled(IDOK));
}

TEST_F(FileSelectTest, ScheduleLinkedBroadcastsAreMarked)
{
    // The engine's schedule folder D:\SC1\ names PRG01\0101 in a link file.
    WriteD("SC1/a.dat", "1,PRG01\\0101\r\n");
    fs::create_directories(LocalD("SC1/PRG01/0101"));
    fs::create_directories(LocalD("SC1/PRG01/0102"));
    // Uses Engine directly because MakeEngine's settings lack the two show flags at the end, with
    // which linked broadcasts are marked here.
    CQvsScSelectInit& engine = Engine("[CommonSet]\r\nProgManagementFlag=2\r\n[QvsPrgMent]\r\nLogOut=0\r\n"
                                      "AreaShortCutShowFlag=1\r\nUxlConnectShowFlag=1\r\n");
    // This window is local and m_pWindow stays empty, so the helpers Node, Rows and Select, which
    // go through m_pWindow, cannot be used in this test. The same holds for RootsByDriveType.
    CFileSelect w(&engine);
    w.SetDriveTypes(&m_drives);
    w.AddLocation(Str("D:\\QVS1\\"), Str("D:\\SC1\\"), Str("Main"), 0);
    ASSERT_TRUE(w.CreateDlg(nullptr));
    CTreeCtrl& tree = w.GetTree();
    HTREEITEM hRoot = tree.GetRootItem();
    w.OnItemExpanding(hRoot);
    tree.Expand(hRoot, TVE_EXPAND);
    HTREEITEM hProgram = tree.GetChildItem(hRoot);
    tree.SelectItem(hProgram);
    ASSERT_EQ(w.GetList().GetItemCount(), 2);
    // The link file names 0101 and not 0102, so row 0 gets the marked type text and image 12 while
    // row 1 keeps the ordinary ones.
    const struct { int nRow; const char* pszType; int nImage; } rows[] = {{0, "放送フォルダ(UXL)", 12}, {1, "放送フォルダ", 7}};
    for (const auto& r : rows) {
        EXPECT_EQ(w.GetList().GetItemText(r.nRow, 1).ToUtf8(), r.pszType);
        int nImage = -1;
        w.GetList().GetItemImage(r.nRow, nImage);
        EXPECT_EQ(nImage, r.nImage) << r.nRow;
    }
    int nImage = -1, nSelected = -1;
    // The programme node was selected but not expanded here, so its broadcasts are in the tree
    // because the selection read them. List and tree must agree on the mark.
    tree.GetItemImage(tree.GetChildItem(hProgram), nImage, nSelected);
    EXPECT_EQ(nImage, 12);
    EXPECT_EQ(nSelected, 13);
    tree.GetItemImage(tree.GetNextSiblingItem(tree.GetChildItem(hProgram)), nImage, nSelected);
    EXPECT_EQ(nImage, 7);
}

TEST_F(FileSelectTest, ButtonsFollowTheListSelection)
{
    for (const bool bEdit : {true, false}) {
        SCOPED_TRACE(bEdit);
        // The window is opened anew for each mode, so the reference is fetched inside the loop. In
        // browse mode bEdit is false and the expected states of the editing buttons fall to false
        // with it.
        CFileSelect& w = Open(bEdit);
        w.GetTree().SelectItem(Node({"Main", "PRG01"}));
        EXPECT_EQ(Enabled(CFileSelect::IDC_CREATE), bEdit);
        // (rows selected) -> OK, modify, delete, copy
        const struct { std::vector<int> rows; bool bOk, bModify, bDelete; } steps[] = {
            {{0}, true, bEdit, bEdit}, {{0, 1}, false, false, bEdit}, {{}, false, false, false}};
        for (const auto& s : steps) {
            CListCtrl& list = w.GetList();
            // Every row is deselected first, so each step starts from an empty selection and does
            // not add to the rows of the step before.
            for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
            for (int r : s.rows) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
            EXPECT_EQ(Enabled(IDOK), s.bOk && !s.rows.empty()) << s.rows.size();
            EXPECT_EQ(Enabled(CFileSelect::IDC_MODIFY), s.bModify) << s.rows.size();
            EXPECT_EQ(Enabled(CFileSelect::IDC_COPY), s.bModify) << s.rows.size();
            EXPECT_EQ(Enabled(CFileSelect::IDC_DELETE), s.bDelete) << s.rows.size();
        }
        // Both deselected: back to the programme.
        EXPECT_EQ(w.GetCurrent().Kind, 1);
        EXPECT_TRUE(w.GetCurrent().BroadCast.IsEmpty());
    }
}

TEST_F(FileSelectTest, TheBroadcastLeftSelectedIsTheOneOkReturns)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    Select({0, 1});
    EXPECT_FALSE(Enabled(IDOK));
    // The last change concerns row 0, yet the choice must become the row that remains. The window
    // therefore has to look at what is still selected and not at the row that was just changed.
    w.GetList().SetItemState(0, 0, LVIS_SELECTED);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_EQ(w.GetCurrent().BroadCast, Str("0102"));
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\data\\PRG01\\0102\\"));
}

TEST_F(FileSelectTest, OkChecksTheSelection)
{
    CFileSelect& w = Open();
    // Location 5 does not exist, as Open adds two. In the second case both the programme and the
    // broadcast are missing, but a single box appears, so the failed checks share one message and
    // do not each show their own.
    const struct { int nLocation; const char* pszProgram; const char* pszBroadcast; const char* pszMessage; } cases[] = {
        {5, "PRG01", "0101", "プレイリストパスを選択してください"},
        {0, "", "", "放送を選択してください"},   // the last failed check's message
        {0, "", "0101", "番組を選択してください"},
        {0, "PRG01", "", "放送を選択してください"},
    };
    for (const auto& c : cases) {
        m_answers.m_texts.clear();
        w.m_current = CFileSelect::ITEM_INFO{2, c.nLocation, Str(c.pszProgram), Str(c.pszBroadcast)};
        static_cast<CKwTemplateDialog&>(w).OnCommand(IDOK);
        ASSERT_EQ(m_answers.m_texts.size(), 1u) << c.pszMessage;
        EXPECT_EQ(m_answers.m_texts[0], u"プレイリスト選択|" + Str(c.pszMessage));
    }
}

TEST_F(FileSelectTest, DoubleClickOpensFoldersAndEndsOnABroadcast)
{
    // Left uncreated because DoModal below creates the window. The steps are queued now and run
    // inside its event loop.
    CFileSelect& w = Open(true, false);
    QTimer::singleShot(0, [&] {
        // The window's activation gives the tree the focus, which reads
        // the folders again; it comes first, as it does for the operator.
        QApplication::processEvents();
        w.GetTree().SelectItem(Node({"Main"}));
        w.GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        w.OnListDblClk(0);   // PRG01: the folder opens
        EXPECT_EQ(w.GetTree().GetItemText(w.GetTree().GetSelectedItem()), Str("PRG01"));
        EXPECT_EQ(Rows()[0], "0101");
        RECT rc{};
        w.GetList().GetItemRect(2, &rc);
        const QPoint pt(rc.left + 10, (rc.top + rc.bottom) / 2);
        // Confirms that the point lies on row 2, which is 0103, so that a failure further down is
        // not just a click beside the row.
        EXPECT_EQ(w.GetList().HitTest(CPoint(pt.x(), pt.y())), 2);
        // A double click as the window system delivers it: the first
        // click's press and release, then the double click.
        QTest::mouseClick(w.GetList().GetViewport(), Qt::LeftButton, {}, pt);
        QTest::mouseDClick(w.GetList().GetViewport(), Qt::LeftButton, {}, pt);
        EXPECT_EQ(w.GetCurrent().BroadCast, Str("0103"));
        // If the double click did not end the window, DoModal would never return. Ending it with
        // 99 lets the test go on and fail at the comparison with 1, the value of IDOK.
        if (w.isVisible()) w.EndDialog(99);
    });
    EXPECT_EQ(w.DoModal(), 1);
    EXPECT_EQ(w.GetSelectPath(), Str("D:\\data\\PRG01\\0103\\"));
}

TEST_F(FileSelectTest, F5CollapsesTheTreeAndKeepsTheList)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    Select({1});
    ASSERT_TRUE(Enabled(IDOK));
    // The key goes to the tree. Afterwards no node is selected, but the list still shows the three
    // broadcasts with one chosen, so losing the tree's selection must not clear the list or the
    // choice behind OK.
    QTest::keyClick(&w.GetTree(), Qt::Key_F5);
    CTreeCtrl& tree = w.GetTree();
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    for (HTREEITEM h = tree.GetRootItem(); h != nullptr; h = tree.GetNextSiblingItem(h))
        EXPECT_FALSE(tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_TRUE(Enabled(IDOK));
}

TEST_F(FileSelectTest, RowsAlternateTheirColours)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    // The grab covers the viewport, so item rectangles serve directly as image coordinates. That
    // holds at a device pixel ratio of 1; with another ratio the fixed 190 and the row centres
    // would miss. The mask in the checks drops the alpha byte.
    const QImage image = w.GetList().GetViewport()->grab().toImage();
    RECT rc0{}, rc1{};
    w.GetList().GetItemRect(0, &rc0);
    w.GetList().GetItemRect(1, &rc1);
    // Far right of the first column's text: the row's background.
    EXPECT_EQ(image.pixel(190, (rc0.top + rc0.bottom) / 2) & 0xFFFFFF, 0x535353u);
    EXPECT_EQ(image.pixel(190, (rc1.top + rc1.bottom) / 2) & 0xFFFFFF, 0x4D4D4Du);
}

TEST_F(FileSelectTest, RootsByDriveType)
{
    CQvsScSelectInit& engine = MakeEngine();
    fs::create_directories(LocalD("fix/P"));
    fs::create_directories(LocalD("net/P"));
    fs::create_directories(LocalD("other/P"));
    m_drives.m_types = {{"E:\\", DRIVE_FIXED},    {"F:\\", DRIVE_REMOVABLE}, {"G:\\", DRIVE_CDROM},
                        {"H:\\", DRIVE_REMOTE},   {"I:\\", DRIVE_RAMDISK},   {"J:\\", DRIVE_UNKNOWN},
                        {"D:\\", DRIVE_UNKNOWN}};
    // (second path, expected image or -1 for no node, expected marker)
    const struct { const char* pszPath; int nImage; bool bMarker; } cases[] = {
        {"D:\\fix\\", 4, true},     // an unknown type on an existing folder
        {"E:\\none\\", 0, false},   // fixed: a marker only where a sub-folder is
        {"F:\\none\\", 2, true},    // removable: the medium is not read
        {"G:\\none\\", 3, true},    // CD-ROM
        {"H:\\none\\", 4, false},   // network
        {"I:\\none\\", 0, false},   // RAM disk
        {"J:\\none\\", -1, false},  // unknown and missing: no node
    };
    CFileSelect w(&engine);
    w.SetDriveTypes(&m_drives);
    for (const auto& c : cases) w.AddLocation(Str("X"), Str(c.pszPath), Str(c.pszPath), 0);
    ASSERT_TRUE(w.CreateDlg(nullptr));
    CTreeCtrl& tree = w.GetTree();
    HTREEITEM h = tree.GetRootItem();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // A location without a node takes no step along the tree, so h still points at the next
        // root to compare.
        if (c.nImage < 0) continue;
        ASSERT_NE(h, nullptr) << c.pszPath;
        // The item data is the location's index in the order of AddLocation, which is how a root
        // leads back to its path.
        EXPECT_EQ(tree.GetItemData(h), i) << c.pszPath;
        int nImage = -1, nSelected = -1;
        tree.GetItemImage(h, nImage, nSelected);
        EXPECT_EQ(nImage, c.nImage) << c.pszPath;
        EXPECT_EQ(tree.ItemHasChildren(h) != FALSE, c.bMarker) << c.pszPath;
        h = tree.GetNextSiblingItem(h);
    }
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(tree.GetCount(), 6u + 3u);   // six roots, three markers
}

TEST(QvsDriveTypes, FileSystemsAndTheMountTable)
{
    // The file system name decides first. The removable flag matters for ordinary disk file
    // systems: ext4 is fixed without it and removable with it, while udf is a CD-ROM even with the
    // flag off. An empty name is unknown.
    const struct { const char* pszType; bool bRemovable; UINT nType; } cases[] = {
        {"ext4", false, DRIVE_FIXED},    {"ext4", true, DRIVE_REMOVABLE}, {"vfat", true, DRIVE_REMOVABLE},
        {"iso9660", true, DRIVE_CDROM},  {"udf", false, DRIVE_CDROM},     {"nfs4", false, DRIVE_REMOTE},
        {"cifs", false, DRIVE_REMOTE},   {"smb3", false, DRIVE_REMOTE},   {"fuse.sshfs", false, DRIVE_REMOTE},
        {"tmpfs", false, DRIVE_RAMDISK}, {"ramfs", false, DRIVE_RAMDISK}, {"", false, DRIVE_UNKNOWN},
    };
    for (const auto& c : cases) EXPECT_EQ(QvsDriveTypeOf(c.pszType, c.bRemovable), c.nType) << c.pszType;

    // The table has the form of the system's mount list, where a blank inside a path is written as
    // \040 and has to be decoded before comparing. The line without fields must be skipped and not
    // end the search, since /mnt/cd comes after it.
    const std::string strTable = "/dev/sda1 / ext4 rw 0 0\n"
                                 "tmpfs /tmp tmpfs rw 0 0\n"
                                 "//srv/share /mnt/my\\040share cifs rw 0 0\n"
                                 "broken-line\n"
                                 "/dev/sr0 /mnt/cd iso9660 ro 0 0\n";
    // The deepest mount point wins: /tmp/a/b lies under both / and /tmp and gives tmpfs. A mount
    // point matches whole path parts only, so /tmpfoo belongs to / and not to /tmp.
    const struct { const char* pszPath; const char* pszType; } paths[] = {
        {"/home/x", "ext4"}, {"/tmp/a/b", "tmpfs"}, {"/tmpfoo", "ext4"}, {"/mnt/my share/d", "cifs"}, {"/mnt/cd", "iso9660"},
    };
    for (const auto& p : paths) {
        QVS_MOUNT_ENTRY entry;
        ASSERT_TRUE(QvsFindMount(strTable, p.pszPath, entry)) << p.pszPath;
        EXPECT_EQ(entry.strType, p.pszType) << p.pszPath;
    }
    QVS_MOUNT_ENTRY entry;
    // Without an entry for / a path may lie under no mount at all, and the search then reports
    // false.
    EXPECT_FALSE(QvsFindMount("tmpfs /tmp tmpfs rw 0 0\n", "/home", entry));
    EXPECT_FALSE(QvsFindMount("", "/home", entry));
}

TEST_F(FileSelectTest, SystemDriveTypesOfExistingAndMissingRoots)
{
    const UINT nType = CQvsSystemDriveTypes::Instance().GetDriveType(CString(u"D:\\"));
    EXPECT_TRUE(nType == DRIVE_FIXED || nType == DRIVE_RAMDISK || nType == DRIVE_REMOTE) << nType;
    EXPECT_EQ(CQvsSystemDriveTypes::Instance().GetDriveType(CString(u"Q:\\nowhere\\")), DRIVE_NO_ROOT_DIR);
}

// ---- operations

struct MENU_ROW {
    std::string strText;
    bool bEnabled;
};

TEST_F(FileSelectTest, RightClickOnEmptySpaceOffersCreateOnly)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main"}));
    std::vector<MENU_ROW> rows;
    // Replaces the real pop-up, which would wait for the operator. The return value is the chosen
    // command, 0 meaning none. The texts and states are copied inside the call, while the menu is
    // at hand.
    w.m_fnTrackPopup = [&](QMenu& menu, const CPoint&) -> UINT {
        for (QAction* p : menu.actions()) rows.push_back({p->text().toStdString(), p->isEnabled()});
        return CFileSelect::ID_PLAYLIST_EXTEND;   // greyed, and nothing would happen
    };
    w.show();
    // Five pixels above the bottom edge is well below the two rows, so the click hits empty space.
    QTest::mouseClick(w.GetList().GetViewport(), Qt::RightButton, {}, QPoint(50, w.GetList().GetViewport()->height() - 5));
    ASSERT_EQ(rows.size(), 5u);
    const MENU_ROW expected[] = {{"番組の作成(&W)", true},      {"番組の修正(&P)", false}, {"番組の削除(&D)", false},
                                 {"番組の別名コピー(&C)", false}, {"プレイリストの拡張", false}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].strText, expected[i].strText);
        EXPECT_EQ(rows[i].bEnabled, expected[i].bEnabled) << expected[i].strText;
    }
    // An empty-space click still leaves one entry, of the programme kind, so that a create command
    // has a place to work on. The row count after it shows that the greyed command did nothing.
    ASSERT_EQ(w.GetOperationList().size(), 1u);
    EXPECT_EQ(w.GetOperationList()[0].Kind, 1);
    EXPECT_EQ(Rows().size(), 2u);
    // On a row of broadcasts: the broadcast pop-up, all enabled.
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    // The hook appends, so the five rows of the first pop-up have to go before the second is
    // counted.
    rows.clear();
    w.m_fnTrackPopup = [&](QMenu& menu, const CPoint&) -> UINT {
        for (QAction* p : menu.actions()) rows.push_back({p->text().toStdString(), p->isEnabled()});
        return 0;
    };
    RECT rc{};
    w.GetList().GetItemRect(1, &rc);
    // The right click itself must select the row: nothing was selected beforehand, and the
    // operation list has to name 0102 afterwards.
    QTest::mouseClick(w.GetList().GetViewport(), Qt::RightButton, {}, QPoint(20, (rc.top + rc.bottom) / 2));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].strText, "放送の作成(&W)");
    for (const MENU_ROW& r : rows) EXPECT_TRUE(r.bEnabled) << r.strText;
    ASSERT_EQ(w.GetOperationList().size(), 1u);
    EXPECT_EQ(w.GetOperationList()[0].BroadCast, Str("0102"));
}

TEST_F(FileSelectTest, DeletingThreeBroadcastsAsksWithTheirNumber)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    QTest::keyClick(&w.GetList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.GetList().GetSelectedCount(), 3u);
    // No first: nothing goes.
    QTest::keyClick(&w.GetList(), Qt::Key_Delete);
    ASSERT_EQ(m_answers.m_texts.size(), 1u);
    // The question names the first of the selected items and gives their number, so for several
    // items the text differs from the one-item form checked at the end.
    EXPECT_EQ(m_answers.m_texts[0], CString(u"削除|'0101'以下これらの3個を削除してもよろしいですか？"));
    EXPECT_TRUE(fs::exists(LocalD("data/PRG01/0103")));
    // Queued for the second Delete alone. The first one found the queue empty and so was answered
    // No.
    m_answers.m_answers = {IDYES};
    QTest::keyClick(&w.GetList(), Qt::Key_Delete);
    for (const char* psz : {"data/PRG01/0101", "data/PRG01/0102", "data/PRG01/0103"})
        EXPECT_FALSE(fs::exists(LocalD(psz))) << psz;
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(w.GetOperationList().empty());
    // One programme from the tree: the one-item question.
    m_answers.m_texts.clear();
    w.GetTree().SelectItem(Node({"Main", "PRG02"}));
    // The queued Yes is used up, so this question is answered No again and just its wording is
    // checked.
    QTest::keyClick(&w.GetTree(), Qt::Key_Delete);
    ASSERT_EQ(m_answers.m_texts.size(), 1u);
    EXPECT_EQ(m_answers.m_texts[0], CString(u"削除|'PRG02'を削除してもよろしいですか？"));
}

TEST_F(FileSelectTest, F2KeepsOnlyTheFocusedRowAndRenamesNothing)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    // Three rows are selected with the focus on row 1. F2 then has to keep row 1, which is neither
    // the first nor the last, so a wrong pick would show.
    Select({0, 1, 2}, 1);
    QTest::keyClick(&w.GetList(), Qt::Key_F2);
    EXPECT_EQ(w.GetList().GetSelectedCount(), 1u);
    EXPECT_TRUE(w.GetList().GetItemState(1, LVIS_SELECTED));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0101", "0102", "0103"}));
    EXPECT_TRUE(fs::exists(LocalD("data/PRG01/0101")));
}

TEST_F(FileSelectTest, BrowseModeOffersNoEditing)
{
    CFileSelect& w = Open(false);
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    bool bMenu = false;
    // Any pop-up at all sets the flag. Both ways to one are tried below, a selected row and empty
    // space (row -1).
    w.m_fnTrackPopup = [&](QMenu&, const CPoint&) -> UINT { bMenu = true; return 0; };
    Select({0});
    w.OnListRClick(0, CPoint(0, 0));
    w.OnListRClick(-1, CPoint(0, 0));
    EXPECT_FALSE(bMenu);
    // A row is selected, so the missing question comes from browse mode and not from having
    // nothing to delete.
    QTest::keyClick(&w.GetList(), Qt::Key_Delete);
    EXPECT_TRUE(m_answers.m_texts.empty());
    w.OnTreeBeginDrag(Node({"Main", "PRG01"}));
    w.OnListBeginDrag();
    EXPECT_EQ(w.IsDragging(), 0);
    for (int nID : {CFileSelect::IDC_CREATE, CFileSelect::IDC_MODIFY, CFileSelect::IDC_DELETE, CFileSelect::IDC_COPY})
        EXPECT_FALSE(Enabled(nID)) << nID;
}

TEST_F(FileSelectTest, DropsOnlyWhereTheItemDoesNotAlreadyLie)
{
    CFileSelect& w = Open();
    using I = CFileSelect::ITEM_INFO;
    const I programme{1, 0, Str("PRG01"), CString()};
    const I broadcast{2, 0, Str("PRG01"), Str("0101")};
    // 1 means the drop is accepted. A programme goes onto another location but not onto its own or
    // onto a programme node. A broadcast goes onto another programme or another location, but not
    // onto its own programme or the root it already lies under.
    const struct { std::initializer_list<const char*> node; I item; int nResult; } cases[] = {
        {{"Main"}, programme, 0},          {{"Sub"}, programme, 1},          {{"Main", "PRG02"}, programme, 0},
        {{"Main", "PRG01"}, broadcast, 0}, {{"Main", "PRG02"}, broadcast, 1}, {{"Main"}, broadcast, 0},
        {{"Sub"}, broadcast, 1},
    };
    for (const auto& c : cases) {
        HTREEITEM h = Node(c.node);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(w.CanDropOn(h, c.item), c.nResult) << w.GetItemPath(h).ToUtf8() << " " << c.item.Kind;
    }
}

TEST_F(FileSelectTest, DraggingAProgrammeOntoTheOtherLocationCopiesIt)
{
    CFileSelect& w = Open();
    w.show();
    HTREEITEM hPrg1 = Node({"Main", "PRG01"});
    // Asking for OTH1 first opens Sub, so its real children are loaded and the copied programme
    // can be seen joining them. If OTH1 cannot be reached, hSub is null and the test stops at the
    // assertion.
    HTREEITEM hSub = Node({"Sub", "OTH1"}) ? Node({"Sub"}) : nullptr;
    HTREEITEM hMain = Node({"Main"});
    ASSERT_NE(hSub, nullptr);
    w.OnTreeBeginDrag(hPrg1);
    ASSERT_EQ(w.IsDragging(), 1);
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_DRAGGING);
    // Onto its own location: refused.
    w.OnDragMove(CPoint(NodeCentre(hMain).x(), NodeCentre(hMain).y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_NODROP);
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), nullptr);
    // A drop on a refused target still ends the drag and restores the arrow cursor; it just copies
    // nothing. A new drag therefore has to be begun for the second half.
    w.OnDragEnd(CPoint(NodeCentre(hMain).x(), NodeCentre(hMain).y()));
    EXPECT_EQ(w.IsDragging(), 0);
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_ARROW_CURSOR);
    EXPECT_FALSE(fs::exists(LocalD("other/PRG01")));
    // Onto the other location: copied and shown under it.
    w.OnTreeBeginDrag(hPrg1);
    const QPoint ptSub = NodeCentre(hSub);
    w.OnDragMove(CPoint(ptSub.x(), ptSub.y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_DRAGGING);
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), hSub);
    w.OnDragEnd(CPoint(ptSub.x(), ptSub.y()));
    EXPECT_TRUE(fs::exists(LocalD("other/PRG01/0101/eventex-b.dat")));
    // The tree shows the copy at once in its sorted place, without the test expanding Sub again.
    EXPECT_EQ(Children(hSub), (std::vector<std::string>{"OTH1", "PRG01"}));
    EXPECT_EQ(w.GetTree().GetDropHilightItem(), nullptr);
    EXPECT_TRUE(w.GetOperationList().empty());
}

TEST_F(FileSelectTest, DraggingABroadcastBetweenProgrammes)
{
    CFileSelect& w = Open();
    w.show();
    HTREEITEM hBroadcast = Node({"Main", "PRG01", "0102"});
    HTREEITEM hPrg1 = Node({"Main", "PRG01"});
    HTREEITEM hPrg2 = Node({"Main", "PRG02"});
    w.OnTreeBeginDrag(hBroadcast);
    // 0102 already lies in PRG01, so its own programme is refused before PRG02 is tried within the
    // same drag.
    w.OnDragMove(CPoint(NodeCentre(hPrg1).x(), NodeCentre(hPrg1).y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_NODROP);
    w.OnDragMove(CPoint(NodeCentre(hPrg2).x(), NodeCentre(hPrg2).y()));
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_DRAGGING);
    w.OnDragEnd(CPoint(NodeCentre(hPrg2).x(), NodeCentre(hPrg2).y()));
    EXPECT_TRUE(fs::is_directory(LocalD("data/PRG02/0102")));
    // The drag copies and does not move: the source folder has to be there still.
    EXPECT_TRUE(fs::is_directory(LocalD("data/PRG01/0102")));
}

TEST_F(FileSelectTest, HoldingADragAboveTheTreeScrollsItALineUp)
{
    CFileSelect& w = Open();
    w.show();
    CTreeCtrl& tree = w.GetTree();
    // Called for its side effect of opening Main and PRG01, so the visible lines begin Main,
    // PRG01, 0101.
    Node({"Main", "PRG01", "0101"});
    HTREEITEM hMain = Node({"Main"});
    HTREEITEM hPrg1 = Node({"Main", "PRG01"});
    // Puts 0101 at the top, leaving exactly two lines above it to scroll back to.
    tree.SelectSetFirstVisible(tree.GetNextVisibleItem(hPrg1));
    w.OnTreeBeginDrag(Node({"Main", "PRG02"}));
    const QPoint ptAbove = tree.mapToGlobal(QPoint(20, -5));
    // Five pixels above the tree each move scrolls by one line, even when the pointer has not
    // changed place: first from 0101 to PRG01, then with the same point to Main. Outside the tree
    // there is no node to drop on, hence the no-drop cursor.
    w.OnDragMove(CPoint(ptAbove.x(), ptAbove.y()));
    EXPECT_EQ(tree.GetFirstVisibleItem(), hPrg1);
    EXPECT_EQ(w.GetCursorId(), CFileSelect::IDC_NODROP);
    w.OnDragMove(CPoint(ptAbove.x(), ptAbove.y()));
    EXPECT_EQ(tree.GetFirstVisibleItem(), hMain);
    w.OnDragEnd(CPoint(ptAbove.x(), ptAbove.y()));
    EXPECT_EQ(w.IsDragging(), 0);
}

// ---- through the real editors

// Runs fnSteps once the next modal dialog shows, then ends it with Cancel
// when the steps left it open.
void OnNextDialog(CKwTemplateDialog& dlg, std::function<void(CKwTemplateDialog&)> fnSteps)
{
    // Has to be called before the dialog is opened, as the zero timer fires in the dialog's event
    // loop. fnSteps is copied into the timer, but whatever it captured by reference must live
    // until the dialog has ended.
    QTimer::singleShot(0, [&dlg, fnSteps] {
        fnSteps(dlg);
        QApplication::processEvents();
        if (dlg.isVisible()) dlg.EndDialog(IDCANCEL);   // done() hides the window at once
    });
}

// Returns void because a fatal assertion leaves the function by a plain return. If the button is
// missing the dialog stays open and OnNextDialog cancels it.
void ClickOk(CMakeProgram& dlg)
{
    CWnd* pOk = dlg.GetControl(IDOK);
    ASSERT_NE(pOk, nullptr);
    QTest::mouseClick(pOk, Qt::LeftButton, {}, pOk->rect().center());
}

TEST_F(FileSelectTest, CreatingAProgrammeThroughTheEditorListsIt)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main"}));
    w.show();
    CMakeProgram& editor = w.GetProgramEditor();
    // The steps are queued inside the pop-up hook, just before the create command is returned, so
    // the next event loop to run is that of the editor. Queued earlier, they could fire before it
    // is shown.
    w.m_fnTrackPopup = [&](QMenu&, const CPoint&) -> UINT {
        OnNextDialog(editor, [&](CKwTemplateDialog&) {
            editor.GetControl(CMakeProgram::IDC_NAME)->SetWindowText(CString(u"NEWP"));
            ClickOk(editor);
        });
        return CFileSelect::ID_PROGRAM_CREATE;
    };
    w.OnListRClick(-1, CPoint(0, 0));
    EXPECT_TRUE(fs::exists(LocalD("data/NEWP/QVS.MST")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"NEWP", "PRG01", "PRG02"}));
    EXPECT_EQ(Children(Node({"Main"})), (std::vector<std::string>{"NEWP", "PRG01", "PRG02"}));
}

TEST_F(FileSelectTest, ModifyingABroadcastKeepingItsNameNoticesItsPath)
{
    // Replaces the single "x" that SetUp wrote with real settings, for the programme here and for
    // the broadcast below. Both are written before Open so that the window and its editor find
    // them.
    WriteD("data/PRG01/QVS.MST", "QvsProgramTitle=\"PRG01\"\r\nProgSystemFlag=1,0,0,1,0,0,0,0\r\nSetPageMaxFlag=0\r\n"
                                 "SetPageMax=100\r\nNextTitleFlag=1,1,1,1,1,1,1,1\r\n");
    WriteD("data/PRG01/0102/EventEx.Dat", "SetPageMaxFlag=1\r\nSetPageMax=200\r\nNextTitleFlag=1\r\n");
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    Select({1}, 1);
    const std::vector<std::string> before = Children(Node({"Main", "PRG01"}));
    CMakeBroadcast& editor = w.GetBroadcastEditor();
    OnNextDialog(editor, [&](CKwTemplateDialog&) {
        EXPECT_EQ(editor.GetNameEdit().GetWindowText(), Str("0102"));
        QTest::mouseClick(&editor.GetOkButton(), Qt::LeftButton, {}, editor.GetOkButton().rect().center());
    });
    static_cast<CKwTemplateDialog&>(w).OnCommand(CFileSelect::IDC_MODIFY);
    // An unchanged name still counts as a modification: the engine is given the broadcast's full
    // path with its trailing backslash. No box may appear, neither an error nor a question about
    // the folder that already exists under that name.
    EXPECT_EQ(m_pEngine->GetEventExDatUpdatePath(), CStringArray{Str("D:\\data\\PRG01\\0102\\")});
    EXPECT_TRUE(m_answers.m_texts.empty());
    EXPECT_EQ(Children(Node({"Main", "PRG01"})), before);
    EXPECT_EQ(w.GetList().GetSelectedCount(), 1u);
}

TEST_F(FileSelectTest, CopyUnderTheSameNameCopiesNothing)
{
    CFileSelect& w = Open();
    w.GetTree().SelectItem(Node({"Main", "PRG01"}));
    w.show();
    Select({1}, 1);
    CMakeBroadcast& editor = w.GetBroadcastEditor();
    // The checks on the tree and the list would also hold if the editor never opened, so the flag
    // proves that it did and that OK was pressed with the offered name untouched.
    bool bShown = false;
    OnNextDialog(editor, [&](CKwTemplateDialog&) {
        bShown = true;
        QTest::mouseClick(&editor.GetOkButton(), Qt::LeftButton, {}, editor.GetOkButton().rect().center());
    });
    static_cast<CKwTemplateDialog&>(w).OnCommand(CFileSelect::IDC_COPY);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(Children(Node({"Main", "PRG01"})), (std::vector<std::string>{"0101", "0102", "0103"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"0101", "0102", "0103"}));
}

} // namespace
