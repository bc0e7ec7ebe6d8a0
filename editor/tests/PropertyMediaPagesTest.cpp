// The continuous-image, anime, movie and movie2 pages driven as the operator
// drives them: list buttons with the file dialog answered, typed and left
// edits, Enter, spin steps and chosen items, with the engine's journal, the
// undo steps and the stored values as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QFileDialog>

#include <filesystem>
#include <functional>

#include "editor/controls/CptDrawListCtrl.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawContImage.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/scenestore/MovieFrames.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"

namespace {

using Lines = std::vector<std::u16string>;

// Drives four media pages against real engine objects and compares the journal, the undo steps,
// the labels and the stored values after each edit. Helpers write small image files into one media
// folder, build an object from them and leave it selected, so that ShowTab brings up its page.
// File dialogs are answered by a hook set before the button is clicked. For movie2 a fake frame
// source supplies frame size and count, and it has to be alive before the movie is made. Most
// tests walk a table of cases, each with a new object.
std::u16string Num(int n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The journal names no files for a list edit, so every list change gives this same line and the
// order has to be checked on the object.
const std::u16string s_strListLine = u"SetActivePropertyContImageFileList( list )";

// Movies of one frame size and count, in place of the movie host.
class CFakeMovies final : public CMovieFrameSource {
public:
    // Registers itself for the whole program while it lives, and the destructor puts null back.
    // Two at once would not nest: the end of either one clears the source.
    CFakeMovies() { SetMovieFrameSource(this); }
    ~CFakeMovies() override { SetMovieFrameSource(nullptr); }
    // Answers 0 for a frame and 3 when the buffer cannot be made. The old contents are dropped
    // first because the caller's buffer may be in use already.
    int ReadFrame(const CString&, CKWFrameBuffer* pFb, int) override
    {
        pFb->DeleteFrameBuffer();
        return pFb->CreateFrameBuffer(m_w, m_h, 1) ? 0 : 3;
    }
    // Hands out a frame of the set size and the set count, and reports success without looking at
    // the path.
    int LoadPreview(const CString&, CKWFrameBuffer* pFb, uint32_t* pCount) override
    {
        pFb->DeleteFrameBuffer();
        pFb->CreateFrameBuffer(m_w, m_h, 1);
        *pCount = m_nFrames;
        return 0;
    }
    int m_w = 1920, m_h = 1080;
    // Read when a preview is loaded, so a change reaches a movie only through its next load.
    uint32_t m_nFrames = 300;
};

class PropertyMediaPages : public CPropertyTest {
public:
    void SetUp() override
    {
        CPropertyTest::SetUp();
        // The stored paths use C:\media; the folder really made is the one LocalPath maps it to. A
        // folder already there is no error.
        std::filesystem::create_directories(kw::LocalPath(u"C:\\media"));
    }
    // An image file of the folder C:\media; its stored path.
    static CString Image(const std::u16string& strName, int w = 32, int h = 16)
    {
        const CString strPath((u"C:\\media\\" + strName).c_str());
        // An existing file is kept as it is, so w and h count only for the first call with a name.
        // Asking for the same name in another size gives back the first file.
        if (!std::filesystem::exists(kw::LocalPath(strPath))) {
            CKWFrameBuffer fb(w, h, 1);
            CImgFile img;
            EXPECT_EQ(img.SaveImage(&fb, strPath.GetString()), 0);
        }
        return strPath;
    }
    // A continuous image of the files f0.tga, f1.tga, ...
    CCptDrawContImage* NewContImage(int nFiles, CDblPoint pt = {500, 400})
    {
        CStringArray files;
        for (int i = 0; i < nFiles; ++i) files.push_back(Image(u"f" + Num(i) + u".tga"));
        // The result is null when no image was made or the object is of another kind, so callers
        // check it before use where they rely on it.
        return dynamic_cast<CCptDrawContImage*>(Made(Engine().AddNewContImage(pt, files)));
    }
    // The file names of a list, without their folders.
    static std::vector<std::u16string> Names(const CCptDrawContImage& image)
    {
        std::vector<std::u16string> names;
        // The titles come without the extension too, so C:\media\f0.tga is compared as f0.
        for (int i = 0; i < image.GetFileListSize(); ++i) names.push_back(GetPathTitle(image.GetFileListData(i)).str());
        return names;
    }
    // An anime of the frames <name>0007.tga onward.
    static CString Frames(const std::u16string& strName, int nFrames)
    {
        CString strFirst;
        // Numbering starts at 7, not 0 or 1, so a start number read from the file name can be told
        // from a default. Four frames of run are run0007.tga to run0010.tga, and the path of the
        // first is returned.
        for (int i = 0; i < nFrames; ++i) {
            CString strNumber;
            strNumber.Format(u"%04d", 7 + i);
            const CString strImage = Image(strName + strNumber.str() + u".tga", 40, 20);
            if (i == 0) strFirst = strImage;
        }
        return strFirst;
    }
    CCptDrawAnime* NewAnime(const std::u16string& strName, int nFrames)
    {
        const CString strPath = Frames(strName, nFrames);
        return dynamic_cast<CCptDrawAnime*>(Made(Engine().AddNewAnime({400, 300}, strPath.GetString(), FALSE)));
    }
    CCptDrawMovie2* NewMovie2()
    {
        // The file only has to exist under this name: it holds a one-pixel image, and the frames
        // come from the registered frame source.
        const CString strPath = Image(u"clip.mov", 1, 1);
        return dynamic_cast<CCptDrawMovie2*>(Made(Engine().AddNewMovie({960, 540}, strPath.GetString())));
    }
    // Builds the older movie object by hand, with no file behind its path. Path and size are set
    // before Create, and the control gives it a number, 0 meaning failure, by which it is then
    // selected.
    CCptDrawMovie* NewMovie()
    {
        auto* pMovie = new CCptDrawMovie;
        pMovie->SetMoviePath(u"C:\\media\\old.avi");
        pMovie->SetMovieWidth(720);
        pMovie->SetMovieHeight(486);
        pMovie->Create();
        const int nNumber = Ctrl().AddObject(pMovie);
        EXPECT_NE(nNumber, 0);
        Ctrl().SelectObject(static_cast<UINT>(nNumber), 0);
        return pMovie;
    }

    // The file dialog, once shown, takes the files of C:\media named (in
    // that order), or is cancelled for none.
    static void AnswerFiles(std::vector<std::u16string> names)
    {
        // The names are captured by value, since the hook runs later, when a click opens the
        // dialog and this function has long returned.
        KwSetFileDialogShownHook([names](CCptDrawFileDialog& dlg) {
            QFileDialog& files = dlg.GetFileDialog();
            if (names.empty()) {
                files.reject();
                return;
            }
            files.setDirectory(QString::fromStdString(kw::LocalPath(u"C:\\media")));
            QString strTyped;
            // Several files are typed as one line of quoted names, for example "n0.tga" "n1.tga",
            // which keeps their order. A single name goes in without quotes.
            for (const std::u16string& n : names) strTyped += QString("\"%1\" ").arg(QString::fromStdU16String(n));
            files.selectFile(names.size() == 1 ? QString::fromStdU16String(names.front()) : strTyped);
            // accept is protected in QFileDialog but public in QDialog. The call through the base
            // still runs the file dialog's own version, as it is virtual.
            static_cast<QDialog&>(files).accept();
        });
    }

    CPropertyContImagePage& ContPage() { return Pane().m_pageContImage; }
    CPropertyAnimePage& AnimePage() { return Pane().m_pageAnime; }
    CPropertyMoviePage& MoviePage() { return Pane().m_pageMovie; }
    CPropertyMovie2Page& Movie2Page() { return Pane().m_pageMovie2; }
    std::vector<int> SelectedRows()
    {
        std::vector<int> rows;
        CCptDrawListCtrl& list = ContPage().GetList();
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
        return rows;
    }
    // isVisible is true only when the parents are visible as well, so the tab of the page has to
    // be shown before this is asked.
    static bool Visible(CPropertyBasePage& page, UINT nID) { return page.GetDlgItem(static_cast<int>(nID))->isVisible(); }
    static bool Checked(CPropertyBasePage& page, UINT nID)
    {
        return static_cast<CButton*>(page.GetDlgItem(static_cast<int>(nID)))->GetCheck() == BST_CHECKED;
    }
};

// ---- continuous image: the list ------------------------------------------------------------------

TEST_F(PropertyMediaPages, ListEditsSendTheWholeListAndSelectTheirRowsAgain)
{
    // Moves go row by row from the side they head for. Up on rows 0 and 2: row 0 has no place to
    // go, f2 changes with f1, and the selection ends on 0 and 1. Down on rows 0 and 2: f2 changes
    // with f3, then f0 with f1, giving f1, f0, f3, f2 and rows 1 and 3. An insert goes before the
    // first selected row only, and the new rows are selected instead of the old.
    const struct {
        const char* what;
        int nRows;
        std::vector<int> selected;
        UINT nButton;
        std::vector<std::u16string> chosen;  // the dialog's answer; none: cancelled
        std::vector<std::u16string> list;    // afterwards; empty: unchanged, nothing sent
        std::vector<int> selectedAfter;
    } cases[] = {
        {"up on rows 2 and 3", 6, {2, 3}, 8438, {}, {u"f0", u"f2", u"f3", u"f1", u"f4", u"f5"}, {1, 2}},
        // Row 1 no longer changes places with row 0: the block stays.
        {"up on rows 0 and 1", 4, {0, 1}, 8438, {}, {}, {0, 1}},
        {"up on rows 0 and 2", 4, {0, 2}, 8438, {}, {u"f0", u"f2", u"f1", u"f3"}, {0, 1}},
        {"down on rows 0 and 2", 4, {0, 2}, 8439, {}, {u"f1", u"f0", u"f3", u"f2"}, {1, 3}},
        {"down on the last two rows", 4, {2, 3}, 8439, {}, {}, {2, 3}},
        {"up without a selected row", 4, {}, 8438, {}, {}, {}},
        {"two inserted before rows 4 and 7", 8, {4, 7}, 8443, {u"n0.tga", u"n1.tga"},
         {u"f0", u"f1", u"f2", u"f3", u"n0", u"n1", u"f4", u"f5", u"f6", u"f7"}, {4, 5}},
        {"two appended", 3, {}, 8441, {u"n0.tga", u"n1.tga"}, {u"f0", u"f1", u"f2", u"n0", u"n1"}, {3, 4}},
        {"an append cancelled", 3, {1}, 8441, {}, {}, {1}},
        {"rows 1 and 2 of four deleted", 4, {1, 2}, 8440, {}, {u"f0", u"f3"}, {}},
        // The engine would keep its list yet answer success.
        {"every row deleted", 4, {0, 1, 2, 3}, 8440, {}, {}, {0, 1, 2, 3}},
        {"a new list", 3, {1}, 8437, {u"n1.tga", u"n0.tga"}, {u"n1", u"n0"}, {}},
    };
    // Made before the loop because the dialog can only choose files that exist.
    Image(u"n0.tga");
    Image(u"n1.tga");
    // One caption for all: each case has an image of its own, selected alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawContImage* pImage = NewContImage(c.nRows);
        ASSERT_NE(pImage, nullptr);
        // Taken before the click, as the expected list for the cases in which nothing is sent.
        const std::vector<std::u16string> before = Names(*pImage);
        ShowTab(u"連番静止画");
        for (int nRow : c.selected) ContPage().GetList().SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        // Set for every case, even for buttons that open no dialog. No names means cancel, so a
        // case that forgets its files sends nothing and cannot hang on an open dialog.
        AnswerFiles(c.chosen);
        Click(ContPage(), c.nButton);
        // An empty expected list stands for "unchanged", so this table has no way to describe a
        // list that really became empty.
        const bool bSent = !c.list.empty();
        EXPECT_EQ(Journal(), bSent ? Lines{s_strListLine} : Lines{});
        EXPECT_EQ(UndoCount(), bSent ? 1u : 0u);
        EXPECT_EQ(Names(*pImage), bSent ? c.list : before);
        EXPECT_EQ(SelectedRows(), c.selectedAfter);
        // The rows shown must match the object after refused edits as well as after sent ones.
        EXPECT_EQ(ContPage().GetList().GetItemCount(), pImage->GetFileListSize());
        if (bSent) {
            EXPECT_EQ(Label(), u"アニメプロパティ変更");
            // Exactly one hint for a whole list edit, however many rows it moved or added.
            EXPECT_EQ(Hints(), std::vector<LPARAM>{32788});
            EXPECT_TRUE(m_doc->IsModified());
        }
    }
}

TEST_F(PropertyMediaPages, MovedRowsStaySelectedWhereTheListWasScrolled)
{
    CCptDrawContImage* pImage = NewContImage(12);
    ShowTab(u"連番静止画");
    CCptDrawListCtrl& list = ContPage().GetList();
    // With at most 7 rows a page, the 10 rows left after the deletion still allow a top row of 10
    // - 7 = 3. A taller list would be pushed back by its own range and the last checks would fail.
    ASSERT_LT(list.GetCountPerPage(), 8);
    // Scroll takes pixels, so three rows are three item heights.
    list.Scroll(CSize(0, 3 * list.GetItemHeight()));
    ASSERT_EQ(list.GetTopIndex(), 3);
    list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(6, LVIS_SELECTED, LVIS_SELECTED);
    Click(ContPage(), 8438);
    // The second click has rows to move only because the first selected them again: 5 and 6 become
    // 4 and 5, then 3 and 4.
    Click(ContPage(), 8438);
    EXPECT_EQ(Journal(), (Lines{s_strListLine, s_strListLine}));
    EXPECT_EQ(Names(*pImage), (std::vector<std::u16string>{u"f0", u"f1", u"f2", u"f5", u"f6", u"f3", u"f4", u"f7",
                                                           u"f8", u"f9", u"f10", u"f11"}));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4}));
    // The rows now stand at the very top of the view, so keeping them in sight gives no reason to
    // scroll.
    EXPECT_EQ(list.GetTopIndex(), 3);
    // A deletion keeps the place too, with nothing selected.
    Click(ContPage(), 8440);
    EXPECT_EQ(SelectedRows(), std::vector<int>{});
    EXPECT_EQ(list.GetTopIndex(), 3);
    EXPECT_EQ(pImage->GetFileListSize(), 10);
}

TEST_F(PropertyMediaPages, ListRowsShowNameAndPathAndTheButtonsNeedOneImage)
{
    CCptDrawContImage* pFirst = NewContImage(2);
    ShowTab(u"連番静止画");
    CCptDrawListCtrl& list = ContPage().GetList();
    EXPECT_EQ(list.GetItemText(1, 0), CString(u"f1.tga"));
    EXPECT_EQ(list.GetItemText(1, 1), CString(u"C:\\media\\f1.tga"));
    EXPECT_EQ(TextOf(ContPage(), 8403).str(), u"2");
    // The blanks around the number belong to the text the page shows and are compared too.
    EXPECT_EQ(TextOf(ContPage(), 8417).str(), u" 32 ");
    for (UINT nID : {8437u, 8438u, 8439u, 8440u, 8441u, 8443u}) EXPECT_TRUE(ContPage().GetDlgItem(nID)->IsWindowEnabled());

    CCptDrawContImage* pSecond = NewContImage(3, {900, 600});
    // With two images selected there is no single list to edit. The page stays up, but its six
    // list buttons go grey.
    Select({pFirst, pSecond});
    Pane().UpdatePages(32783);
    EXPECT_EQ(CurrentTab(), u"連番静止画");
    for (UINT nID : {8437u, 8438u, 8439u, 8440u, 8441u, 8443u}) EXPECT_FALSE(ContPage().GetDlgItem(nID)->IsWindowEnabled());
}

// ---- continuous image: the values ----------------------------------------------------------------

TEST_F(PropertyMediaPages, ContImageValuesCompareRoundedAndGoOutAsTyped)
{
    // Checked when the page is made, and not kept by the pane.
    EXPECT_TRUE(Checked(ContPage(), 8424));
    const auto page = [this]() -> CPropertyBasePage& { return ContPage(); };
    // The comparison rounds, the sending does not: 99.6 rounds to the shown 100 and is dropped,
    // 150.7 goes out whole. The aspect box picks the field for a width, 6 when checked and 4 when
    // not.
    const struct {
        const char* what;
        UINT nEdit;
        const char* pszTyped;
        bool bAspect;
        Lines journal;
    } cases[] = {
        {"X 99.6 over a stored 100", 8409, "99.6", true, {}},
        {"X 150.7", 8409, "150.7", true, {u"SetActivePropertyContImage(2, 3, 150.700000)"}},
        {"a width keeping the aspect", 8418, "64", true, {u"SetActivePropertyContImage(6, 3, 64.000000)"}},
        {"a width alone", 8418, "64", false, {u"SetActivePropertyContImage(4, 3, 64.000000)"}},
        {"a height keeping the aspect", 8422, "8", true, {u"SetActivePropertyContImage(7, 3, 8.000000)"}},
        {"the frame shown", 8406, "1", true, {u"SetActivePropertyContImage(1, 2, 1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawContImage* pImage = NewContImage(2);
        // Set before the tab is shown, since the page reads the value when it is filled.
        pImage->SetImageX(100);
        ShowTab(u"連番静止画");
        EXPECT_EQ(TextOf(page(), 8409).str(), u"100px");
        // A click turns the box over, so it is clicked only when it differs from what the case
        // needs.
        if (Checked(page(), 8424) != c.bAspect) Click(page(), 8424);
        Type(page(), c.nEdit, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
    }
}

// One typed value is sent as one call for the whole selection, so two images change under a single
// undo step.
TEST_F(PropertyMediaPages, ATimingValueReachesEverySelectedImageAndIsOneStep)
{
    const struct {
        const char* what;
        LONG nLock;
        int nStored;
        size_t nSteps;
    } cases[] = {
        {"unlocked", 0, 5, 1},
        // The engine refuses a locked image: the value stays, nothing is finished.
        {"locked", 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawContImage* pFirst = NewContImage(2);
        CCptDrawContImage* pSecond = NewContImage(2, {900, 600});
        pFirst->SetLock(c.nLock);
        pSecond->SetLock(c.nLock);
        Select({pFirst, pSecond});
        ShowTab(u"連番静止画");
        Type(ContPage(), 8429, "5");
        Leave();
        // The line is expected for locked images as well: the journal tells what the page asked
        // for, not what the engine accepted. The stored value and the undo count tell the two
        // cases apart.
        EXPECT_EQ(Journal(), Lines{u"SetActivePropertyContImage(9, 2, 5)"});
        EXPECT_EQ(pFirst->GetDispDelay(), c.nStored);
        EXPECT_EQ(pSecond->GetDispDelay(), c.nStored);
        EXPECT_EQ(UndoCount(), c.nSteps);
        EXPECT_EQ(m_doc->IsModified() != FALSE, c.nSteps != 0);
        // Without a finished step no hint goes out, so the hints are counted like the steps.
        EXPECT_EQ(Hints().size(), c.nSteps);
        if (c.nSteps != 0) {
            EXPECT_EQ(Label(), u"アニメプロパティ変更");
            EXPECT_EQ(TextOf(ContPage(), 8429).str(), u"5");
        }
    }
}

// ---- anime ---------------------------------------------------------------------------------------

TEST_F(PropertyMediaPages, AChosenFirstFrameIsSentAndShownAsItsPattern)
{
    NewAnime(u"old", 2);
    ShowTab(u"アニメ");
    // Only the files are made here; the selected anime still shows the frames of old until the
    // dialog answers.
    Frames(u"run", 4);
    AnswerFiles({u"run0007.tga"});
    Click(AnimePage(), 6403);
    // The dialog answers with a path of the local file system, so the expected text is mapped by
    // LocalPath and not written with C:\.
    const CString strChosen(kw::LocalPath(u"C:\\media\\run0007.tga").c_str());
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyAnime(1, 4, \"" + strChosen.str() + u"\")"});
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"アニメプロパティ変更");
    // The page shows the four digits of the name as %04d, the number 7 in a field of its own, and
    // 4 for the files run0007 to run0010 found from the one chosen.
    EXPECT_EQ(TextOf(AnimePage(), 6402).str(), CString(kw::LocalPath(u"C:\\media\\run%04d.tga").c_str()).str());
    EXPECT_EQ(TextOf(AnimePage(), 6405).str(), u"7");
    EXPECT_EQ(TextOf(AnimePage(), 6408).str(), u"4");

    // A frame below zero is the last. (The offscreen platform gives the
    // frame no activation back once the dialog is gone.)
    QApplication::setActiveWindow(m_frame.get());
    // Starts the journal anew, so the line of the chosen file is not counted with the next one.
    Mark();
    Type(AnimePage(), 6411, "-1");
    Leave();
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyAnime(4, 2, -1)"});
    // The -1 is sent as typed, and the page then shows the frame it stands for: frames count from
    // 0, so the last of four is 3.
    EXPECT_EQ(TextOf(AnimePage(), 6411).str(), u"3");
}

TEST_F(PropertyMediaPages, AnimeValuesGoOutInTheirForm)
{
    const auto page = [this]() -> CPropertyBasePage& { return AnimePage(); };
    // The place in the compositing list is not the value sent. Without legacy support item 1 sends
    // 2; with it item 3 sends 3. The wait is sent as 45 with or without its F. A width of 80 for
    // frames of 40 by 20 doubles the height to 40. An empty prepare or check is skipped.
    const struct {
        const char* what;
        const char16_t* pszIni;
        std::function<void(CCptDrawAnime&)> prepare;
        std::function<void(PropertyMediaPages&)> act;
        Lines journal;
        std::function<void(CCptDrawAnime&)> check;
    } cases[] = {
        {"a wait typed with its unit", u"", nullptr,
         [page](PropertyMediaPages& f) { f.Type(page(), 6434, "45F"); f.Leave(); },
         {u"SetActivePropertyAnime(12, 2, 45)"}, nullptr},
        {"a wait typed without it", u"", nullptr,
         [page](PropertyMediaPages& f) { f.Type(page(), 6434, "45"); f.Leave(); },
         {u"SetActivePropertyAnime(12, 2, 45)"}, nullptr},
        {"behind the background, without legacy support", u"", nullptr,
         [page](PropertyMediaPages& f) { f.Choose(page(), 6440, 1); }, {u"SetActivePropertyAnime(13, 2, 2)"},
         [](CCptDrawAnime& a) { EXPECT_EQ(a.GetReadMode(), 2); }},
        {"real-time compositing with legacy support", u"[SUPPORT]\r\nEnableLegacy=1\r\n", nullptr,
         [page](PropertyMediaPages& f) { f.Choose(page(), 6440, 3); }, {u"SetActivePropertyAnime(13, 2, 3)"},
         [](CCptDrawAnime& a) { EXPECT_EQ(a.GetCompsMode(), 1); }},
        // No item shows it, so the untouched list never sends.
        {"real-time compositing kept through a loop count", u"",
         [](CCptDrawAnime& a) {
             // Sets up a mode that the short list, without legacy support, has no item for; an
             // edit elsewhere on the page must not overwrite it.
             a.SetCompsMode(1);
             a.SetReadMode(0);
         },
         [page](PropertyMediaPages& f) { f.Type(page(), 6437, "3"); f.Leave(); }, {u"SetActivePropertyAnime(14, 2, 3)"},
         [](CCptDrawAnime& a) { EXPECT_EQ(a.GetCompsMode(), 1); EXPECT_EQ(a.GetLoopCnt(), 3); }},
        {"a width keeping the aspect", u"", nullptr,
         [page](PropertyMediaPages& f) { f.Type(page(), 6422, "80"); f.Leave(); },
         {u"SetActivePropertyAnime(9, 3, 80.000000)"}, [](CCptDrawAnime& a) { EXPECT_EQ(a.GetAnimeHeight(), 40); }},
        {"a start timing with legacy support", u"[SUPPORT]\r\nEnableLegacy=1\r\n", nullptr,
         [page](PropertyMediaPages& f) { f.Choose(page(), 6442, 2); }, {u"SetActivePropertyAnime(15, 2, 2)"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings have to be in place before the page is shown, as they decide which items
        // the compositing list gets.
        Start(c.pszIni);
        CCptDrawAnime* pAnime = NewAnime(u"seq", 3);
        ASSERT_NE(pAnime, nullptr);
        pAnime->SetAnimeWait(30);
        // Gives every case the same 30F to start from, so a typed 45 is always a change.
        if (c.prepare) c.prepare(*pAnime);
        ShowTab(u"アニメ");
        EXPECT_EQ(TextOf(page(), 6434).str(), u"30F");
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (c.check) c.check(*pAnime);
    }
}

TEST_F(PropertyMediaPages, AnimeRowsFollowTheSelectionAndTheLegacySetting)
{
    // Two conditions act separately. The rows for file, position and size depend on how many
    // animes are selected; the timing rows and the longer list depend on the legacy setting alone.
    const struct {
        const char* what;
        const char16_t* pszIni;
        bool bSeveral;
        int nItems;       // of the compositing list
        bool bSingleRows; // file, numbers, position, size, aspect
        bool bLegacyRows; // start timing and end mode
    } cases[] = {
        {"one, legacy off", u"", false, 2, true, false},
        {"several, legacy off", u"", true, 2, false, false},
        {"several, legacy on", u"[SUPPORT]\r\nEnableLegacy=1\r\n", true, 4, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawAnime* pFirst = NewAnime(u"one", 2);
        // The second anime is made inside the list, and Select then takes both, whatever was
        // selected by making it.
        if (c.bSeveral) Select({pFirst, NewAnime(u"two", 2)});
        ShowTab(u"アニメ");
        EXPECT_EQ(static_cast<CComboBox*>(AnimePage().GetDlgItem(6440))->GetCount(), c.nItems);
        for (UINT nID : {6402u, 6403u, 6405u, 6411u, 6415u, 6418u, 6421u, 6422u, 6426u, 6428u})
            EXPECT_EQ(Visible(AnimePage(), nID), c.bSingleRows) << nID;
        // Expected in every case: these values can be sent for one anime or several, with or
        // without legacy support.
        for (UINT nID : {6431u, 6434u, 6437u, 6440u}) EXPECT_TRUE(Visible(AnimePage(), nID)) << nID;
        for (UINT nID : {6441u, 6442u, 6443u, 6444u}) EXPECT_EQ(Visible(AnimePage(), nID), c.bLegacyRows) << nID;
    }
}

// ---- movie ---------------------------------------------------------------------------------------

TEST_F(PropertyMediaPages, TheMovieEndModeGoesOutWithTheNextEnter)
{
    CCptDrawMovie* pMovie = NewMovie();
    // Starts from 0, so that choosing item 1 is a real change when the page compares.
    pMovie->SetMovieEndMode(0);
    ShowTab(u"動画");
    EXPECT_EQ(TextOf(MoviePage(), 6502).str(), u"C:\\media\\old.avi");
    EXPECT_EQ(TextOf(MoviePage(), 6504).str(), u"720px");
    EXPECT_EQ(TextOf(MoviePage(), 6506).str(), u"486px");
    Choose(MoviePage(), 6512, 1);
    EXPECT_EQ(Journal(), Lines{});
    // Enter is pressed in another edit than the list; the apply it starts goes over the page and
    // picks up the waiting end mode.
    Enter(MoviePage(), 6509);
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyMovie(2, 2, 1)"});
    EXPECT_EQ(pMovie->GetMovieEndMode(), 1);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Label(), u"動画プロパティ変更");

    // The file and size cannot be typed into.
    for (UINT nID : {6502u, 6504u, 6506u}) {
        const CString strBefore = TextOf(MoviePage(), nID);
        // Typing has to bounce off, leaving the shown text as it was.
        Type(MoviePage(), nID, "9");
        EXPECT_EQ(TextOf(MoviePage(), nID), strBefore) << nID;
    }
    Leave();
    // Still the one line from the Enter above: leaving after the vain typing sends nothing more.
    EXPECT_EQ(Journal().size(), 1u);
}

// ---- movie2 --------------------------------------------------------------------------------------

TEST_F(PropertyMediaPages, Movie2FrameSpinsKeepToTheMoviesFrames)
{
    // Frames count from 0, so 300 of them end at 299. From 298 the first step gives 299, and the
    // second has nowhere to go and sends nothing. With no frames, 0 is both the first and the last
    // value allowed.
    const struct {
        const char* what;
        uint32_t nFrames;
        int nStart;
        Lines journal;
        const char16_t* pszAfter;
    } cases[] = {
        {"300 frames: up from 298 twice", 300, 298, {u"SetActivePropertyMovie2(7, 2, 299)"}, u"299"},
        {"no frames: up from 0 twice", 0, 0, {}, u"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        // Declared inside the loop, so the source is registered before the movie is made and taken
        // away again at the end of each case.
        CFakeMovies movies;
        // The movie is made with one frame even for the case without any; the count drops to 0
        // only afterwards.
        movies.m_nFrames = c.nFrames == 0 ? 1 : c.nFrames;
        CCptDrawMovie2* pMovie = NewMovie2();
        ASSERT_NE(pMovie, nullptr);
        if (c.nFrames == 0) {
            // A movie whose frames cannot be counted any more.
            movies.m_nFrames = 0;
            // Loading the same path again makes the movie ask the source for its count once more,
            // and this time it gets 0.
            pMovie->Load(pMovie->GetMoviePath());
        }
        // Set after any second load, so the value the spin starts from cannot be touched by it.
        pMovie->SetMovieStartFrame(c.nStart);
        ShowTab(u"動画");
        EXPECT_EQ(TextOf(Movie2Page(), 6582).str(), Num(c.nFrames));
        StepSpin(Movie2Page(), 6577, true);
        StepSpin(Movie2Page(), 6577, true);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        EXPECT_EQ(TextOf(Movie2Page(), 6576).str(), c.pszAfter);
    }
}

TEST_F(PropertyMediaPages, Movie2ValuesGoOutInTheirForm)
{
    const auto page = [this]() -> CPropertyBasePage& { return Movie2Page(); };
    // The fake frames are 1920 by 1080, so a width of 1280 gives 1280 * 1080 / 1920 = 720 high. An
    // X below zero is a position like any other and is sent as it is.
    const struct {
        const char* what;
        UINT nEdit;
        const char* pszTyped;
        Lines journal;
        std::function<void(CCptDrawMovie2&)> check;
    } cases[] = {
        {"a width keeping the frame aspect", 6564, "1280", {u"SetActivePropertyMovie2(9, 3, 1280.000000)"},
         [](CCptDrawMovie2& m) { EXPECT_DOUBLE_EQ(m.GetMovieHeight(), 720); }},
        {"X below zero", 6554, "-100", {u"SetActivePropertyMovie2(1, 3, -100.000000)"},
         [](CCptDrawMovie2& m) { EXPECT_DOUBLE_EQ(m.GetMovieX(), -100); }},
        {"a loop count", 6570, "3", {u"SetActivePropertyMovie2(5, 2, 3)"},
         [](CCptDrawMovie2& m) { EXPECT_EQ(m.GetMovieLoop(), 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CFakeMovies movies;
        CCptDrawMovie2* pMovie = NewMovie2();
        ASSERT_NE(pMovie, nullptr);
        ShowTab(u"動画");
        // The blank after the number is part of the shown text.
        EXPECT_EQ(TextOf(page(), 6562).str(), u"1920 ");
        // The aspect box is checked from the start; the width case relies on it and does not click
        // it.
        EXPECT_TRUE(Checked(page(), 6568));
        Type(page(), c.nEdit, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        // Every case here sends something, so the count is fixed at one.
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Label(), u"動画プロパティ変更");
        EXPECT_TRUE(m_doc->IsModified());
        // Called without a test for an empty function, unlike the anime table, so each case added
        // here has to bring its check.
        c.check(*pMovie);
    }
}

}  // namespace
