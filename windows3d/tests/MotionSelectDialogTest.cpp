// The motion selector over the recording renderer: its settings and
// exports, the folder tree and the file list over folders the tests write,
// what selecting a motion and the transport buttons ask of the renderer,
// and the layout when the dialog is enlarged or the tree's edge dragged.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <string>
#include <vector>

#include "windows3d/Lumora3DMotionSelector/MotionSelectExports.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "windows3d/tests/MotionSelectTestSupport.h"
#include "windows3d/uikit/ButtonImage.h"
#include "system/output/ui/KwRenderView.h"

using namespace mselecttest;

namespace {

std::string U8(const char16_t* psz) { return CString(psz).ToUtf8(); }

// The setters are checked through the dialog's members, without opening it. A null path means
// "leave as it is", both while the default is in place and after a path was set.
TEST(MotionSelectSettings, SettersReplaceTheSourceAndTheIdsAndNullPathsChangeNothing)
{
    CMotionSelect_Dlg dlg;
    const std::string strDefault = dlg.m_strRootFolder.ToUtf8();
    EXPECT_FALSE(strDefault.empty());   // the library's own folder
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(strDefault) / "libLumora3DMotionSelector.so"));
    EXPECT_EQ(U8(dlg.GetMotionPath()), "");

    dlg.SetInitialPath(nullptr, nullptr);
    EXPECT_EQ(dlg.m_strRootFolder.ToUtf8(), strDefault);
    dlg.SetInitialPath(u"/motions", u"/motions/a/m.txt");
    EXPECT_EQ(dlg.m_strRootFolder.ToUtf8(), "/motions");
    EXPECT_EQ(U8(dlg.GetMotionPath()), "/motions/a/m.txt");
    dlg.SetInitialPath(nullptr, nullptr);
    EXPECT_EQ(dlg.m_strRootFolder.ToUtf8(), "/motions");
    EXPECT_EQ(dlg.m_strInitialPath.ToUtf8(), "/motions/a/m.txt");
    EXPECT_EQ(U8(dlg.GetMotionPath()), "/motions/a/m.txt");

    CLumora3DRecorder scene;
    CMemFile image;
    const UINT ids[] = {4, 5, 6};
    dlg.SetCommonSceneObjects(&scene, ids, 3);
    EXPECT_EQ(dlg.m_ids, (std::vector<int>{4, 5, 6}));
    // Scene and image exclude each other: setting one clears the other's pointer, and the new ids
    // replace the old ones instead of being added to them.
    dlg.SetSceneImageObject(&image, 9);
    EXPECT_EQ(dlg.m_pScene, nullptr);
    EXPECT_EQ(dlg.m_pSceneImage, &image);
    EXPECT_EQ(dlg.m_ids, (std::vector<int>{9}));
    // A count of 5 with a null array must give an empty id list, not a read through the null
    // pointer.
    dlg.SetCommonSceneObjects(&scene, nullptr, 5);   // no ids to copy
    EXPECT_EQ(dlg.m_pSceneImage, nullptr);
    EXPECT_TRUE(dlg.m_ids.empty());

    // The first two arguments are flags where a value other than 0 counts as true, so 7 and 2 both
    // turn on; the last two are kept as numbers.
    dlg.SetLineMotionOptions(7, 2, 11, 12);
    EXPECT_TRUE(dlg.m_bLine);
    EXPECT_TRUE(dlg.m_bRandom);
    EXPECT_EQ(dlg.m_nValue1, 11);
    EXPECT_EQ(dlg.m_nValue2, 12);
}

// Run without an application object: each test runs in its own process.
TEST(MotionSelectExports, WithoutAnApplicationTheDialogAnswersMinusOneAndReleaseAlwaysOne)
{
    // The rest of the test rests on this: with an application object present, DoModal would have
    // no reason to answer -1.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    CMotionSelect* pSelect = CreateMotionSelectDialog();
    ASSERT_NE(pSelect, nullptr);
    EXPECT_EQ(pSelect->DoModal(), -1);
    CMemFile image;
    // The single-call export gives the same -1 as creating the dialog and running it by hand.
    EXPECT_EQ(DoModalMotionSelect_Handle(&image, 1, nullptr, nullptr), -1);
    EXPECT_EQ(ReleaseMotionSelectDialog(pSelect), 1);
    EXPECT_EQ(ReleaseMotionSelectDialog(nullptr), 1);

    // Another implementation of the interface is not the library's to delete.
    struct CForeign : CMotionSelect {
        void SetCommonSceneObjects(CLumora3DCommon*, const UINT*, int) override {}
        void SetCommonSceneObject(CLumora3DCommon*, UINT) override {}
        void SetSceneImageObjects(CMemFile*, const UINT*, int) override {}
        void SetSceneImageObject(CMemFile*, UINT) override {}
        void SetInitialPath(const char16_t*, const char16_t*) override {}
        void SetLineMotionOptions(int, int, int, int) override {}
        const char16_t* GetMotionPath() override { return u""; }
        int DoModal() override { return 2; }
        ~CForeign() override { ++nDeleted; }
        int nDeleted = 0;
    } foreign;
    // The object lives on the stack, so a delete here would be invalid. Release still answers 1,
    // and the destructor's counter shows that it left the object alone.
    EXPECT_EQ(ReleaseMotionSelectDialog(&foreign), 1);
    EXPECT_EQ(foreign.nDeleted, 0);
}

// The recording scene with a write-back that leaves its mark.
class CSavingScene : public CLumora3DRecorder {
public:
    // Empties the file before writing, so the image ends up holding just the five bytes "saved"
    // whatever it held before, and rewinds it so a reader starts at the first byte. The counter
    // lets a test tell OK from Cancel.
    int Save3DSceneToMemFile(CMemFile* pFile) override
    {
        ++nSaves;
        pFile->SetLength(0);
        pFile->Write("saved", 5);
        pFile->SeekToBegin();
        return 1;
    }
    int nSaves = 0;
};

// Runs the real dialog against a recording renderer. Calls to the renderer land in RenderLog(),
// calls to the scene in m_scene.received, and tests compare those lists as text. The root folder
// holds one folder, A, with two motions that load and one file that doesn't.
class MotionSelectDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // The log outlives a test, so it is replaced as a whole first; setting pScene before this
        // would lose it again.
        RenderLog() = CRenderLog {};
        RenderLog().pScene = &m_scene;
        const CMotionSelectRenderer renderer {CreateRecordingRender, ReleaseRecordingRender};
        SetMotionSelectRendererForTest(&renderer);
        // The two objects are put straight into the recorder's map under neighbouring ids. Their
        // class strings differ, and that of the text line is what leads it into the line branch
        // when the line flag is set.
        m_nLine = m_scene.nNextId;
        m_scene.objects[m_nLine] = {0, "Object_Plain_Group_GColor_MLine", "line"};
        m_nRect = m_nLine + 1;
        m_scene.objects[m_nRect] = {0, "Object_Plain_Mesh_Figure_Rect", "rect"};
        ASSERT_TRUE(WriteMotionFile(Root() / "A" / "good.txt", 5.0f));
        ASSERT_TRUE(WriteMotionFile(Root() / "A" / "other.txt", -5.0f));
        WriteText(Root() / "A" / "bad.txt", "not a motion\r\n");
        m_dlg.SetInitialPath(U16(Root()).c_str(), nullptr);
    }
    // The log outlives the fixture, while m_scene dies with it, so the pointer is taken out of the
    // log here.
    void TearDown() override
    {
        SetMotionSelectRendererForTest(nullptr);
        RenderLog().pScene = nullptr;
    }
    std::filesystem::path Root() const { return m_folder.Path(); }
    // The tree's folder A selected, so the list shows its files.
    void OpenFolderA(CMotionSelectWnd& wnd)
    {
        // Looks only at the direct children of the root. If none is called A, the selection stays
        // as it was, and so does the list.
        CFolderListBox& tree = wnd.Tree();
        for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h != nullptr; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == u"A") tree.SelectItem(h);
    }
    // Keeps the order of the calls. The opening bracket in a prefix matters: "AttachMotion("
    // leaves out AttachMotion_MLine, while "AttachMotion" alone matches both.
    std::vector<std::string> Received(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        for (const std::string& s : m_scene.received)
            if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
        return out;
    }

    lm3dtest::CTempFolder m_folder {"mselect-dialog"};
    CSavingScene m_scene;
    CMotionSelect_Dlg m_dlg;
    int m_nLine = 0, m_nRect = 0;
};

TEST_F(MotionSelectDialog, OpeningMakesTheRendererOnThePreviewWithACopyOfTheSceneAndClosingReleasesIt)
{
    CMemFile image;
    const BYTE bytes[] = {1, 2, 3};
    image.Write(bytes, 3);
    m_dlg.SetSceneImageObject(&image, static_cast<UINT>(m_nRect));
    // Read inside the callback, while the window exists, and compared with the renderer's settings
    // after the dialog has closed.
    HWND hView = nullptr;
    EXPECT_EQ(RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
                  hView = wnd.Preview().View().GetHandle();
                  wnd.OnCommand(IDCANCEL);
              }),
              IDCANCEL);
    const CRenderLog& log = RenderLog();
    EXPECT_EQ(log.nCreated, 1);
    EXPECT_EQ(log.nReleased, 1);
    EXPECT_EQ(log.info.hMainWnd, hView);
    EXPECT_EQ(log.info.bg.a, 0.0f);
    EXPECT_FLOAT_EQ(log.info.bg.r, 0.3f);
    // 16 / 9 as a float, the same ratio the layout keeps for the preview when the dialog is
    // enlarged.
    EXPECT_FLOAT_EQ(log.info.aspect, 1.7777778f);
    EXPECT_NE(log.info.hCaptureWnd, nullptr);
    EXPECT_EQ(log.info.antiAliasing, 4);
    // Only the first seven calls are compared, as closing may log more. Their order is part of the
    // check: the scene is loaded before rendering starts, and both request modes are on before the
    // motion plays, so the preview opens paused.
    const std::vector<std::string> start(log.calls.begin(), log.calls.begin() + 7);
    EXPECT_EQ(start, (std::vector<std::string>{"Init()", "ChangeBGColor(3,1)", "Load3DScene(image)", "StartSceneRendering()",
                                               "SetMode_RequestDraw(1)", "SetMode_RequestStep(1)", "Play3DMotion(-1)"}));
    // The scene was loaded once, from the same three bytes the caller's image holds.
    ASSERT_EQ(m_scene.loadedImages.size(), 1u);
    EXPECT_EQ(m_scene.loadedImages[0], (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(MotionSelectDialog, TheTreeShowsTheRootsFoldersAndTheListTheMotionFilesSorted)
{
    WriteText(Root() / "A" / "b.txt", "x");
    // Two entries the list must leave out: a file with another extension, and below it a folder
    // whose name ends in .txt.
    WriteText(Root() / "A" / "c.dat", "x");
    std::filesystem::create_directories(Root() / "A" / "d.txt");
    // The null root keeps the one from SetUp; only the initial path changes.
    m_dlg.SetInitialPath(nullptr, U16(Root() / "A" / "b.txt").c_str());
    std::vector<std::string> names;
    std::string strSelected;
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        for (int i = 0; i < wnd.List().GetItemCount(); ++i) names.push_back(wnd.List().GetItemText(i, 0).ToUtf8());
        const int nRow = wnd.List().GetNextItem(-1, LVNI_SELECTED);
        if (nRow >= 0) strSelected = wnd.List().GetItemText(nRow, 0).ToUtf8();
        // The initial path names a file, so the tree selects the folder holding it and the list
        // selects the file itself.
        EXPECT_EQ(wnd.Tree().GetItemText(wnd.Tree().GetSelectedItem()).ToUtf8(), "A");
    });
    // "b.txt" comes before "bad.txt" because the dot sorts before the letter a.
    EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "bad.txt", "good.txt", "other.txt"}));
    EXPECT_EQ(strSelected, "b.txt");
    // Selected while there was no preview: nothing loaded, the result stays.
    EXPECT_TRUE(Received("AttachMotion").empty());
    EXPECT_EQ(U8(m_dlg.GetMotionPath()), (Root() / "A" / "b.txt").string());
}

TEST_F(MotionSelectDialog, AMotionThatLoadsBecomesTheResultAndOneThatDoesNotKeepsIt)
{
    // The temporary vector lives until the end of this statement, long enough because the dialog
    // keeps the ids in a vector of its own. The image is null, so this run has no scene to load.
    m_dlg.SetSceneImageObjects(nullptr, std::vector<UINT> {UINT(m_nRect)}.data(), 1);
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        OpenFolderA(wnd);
        // Opening the dialog has already logged calls, so the log is emptied to leave just those
        // made by picking the row.
        RenderLog().calls.clear();
        PickRow(wnd, RowOf(wnd, u"good.txt"));
        // The attaching itself isn't in this list: it goes to the scene and is checked through
        // Received() after the dialog closes. What the renderer sees is the scene being reached,
        // the motion reset, and a redraw asked for.
        EXPECT_EQ(RenderLog().calls, (std::vector<std::string>{"SwapCurrentScene(0)", "SwapCurrentScene(0)",
                                                                "ReSet3DMotionAndTake()", "DoRequestDraw(1,0)"}));
        RenderLog().calls.clear();
        PickRow(wnd, RowOf(wnd, u"bad.txt"));
        // A file that fails to load must not reach the renderer at all, so the preview goes on
        // showing the last good motion.
        EXPECT_TRUE(RenderLog().calls.empty());
        wnd.OnCommand(IDCANCEL);
    });
    // The result is still good.txt although bad.txt was picked last and the dialog was cancelled.
    EXPECT_EQ(U8(m_dlg.GetMotionPath()), (Root() / "A" / "good.txt").string());
    EXPECT_EQ(Received("AttachMotion(").size(), 1u);
    EXPECT_TRUE(Received("AttachMotion(" + std::to_string(m_nRect) + ",")[0].ends_with(",0)"));
}

// The branch is chosen per object, not per run: one pick of a file attaches to both ids, the rect
// by the ordinary call and the text line by the line call.
TEST_F(MotionSelectDialog, WithTheLineFlagATextLineTakesTheLineBranchAndOtherObjectsTheOrdinaryOne)
{
    const UINT ids[] = {UINT(m_nRect), UINT(m_nLine)};
    m_dlg.SetSceneImageObjects(nullptr, ids, 2);
    m_dlg.SetLineMotionOptions(1, 1, 7, 9);
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        OpenFolderA(wnd);
        PickRow(wnd, RowOf(wnd, u"good.txt"));
    });
    const std::vector<std::string> plain = Received("AttachMotion("), line = Received("AttachMotion_MLine(");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0].starts_with("AttachMotion(" + std::to_string(m_nRect) + ","));
    ASSERT_EQ(line.size(), 1u);
    EXPECT_TRUE(line[0].starts_with("AttachMotion_MLine(" + std::to_string(m_nLine) + ","));
    // 7 and 9 are the two values from SetLineMotionOptions, passed on only by the line call.
    EXPECT_TRUE(line[0].ends_with(",0,7,9)")) << line[0];
    // The random flag is a separate call made for the text line alone.
    EXPECT_EQ(Received("SetRandomMotion_MLine("), (std::vector<std::string>{"SetRandomMotion_MLine(" +
                                                                             std::to_string(m_nLine) + ",1)"}));
    // Without the flag the text line is an ordinary object too.
    m_scene.received.clear();
    // The dialog still has both ids from the first run; only the line flag changes. With the
    // received calls emptied, the two AttachMotion calls counted below are the rect and the text
    // line of this run, and the random flag has no effect on its own.
    m_dlg.SetLineMotionOptions(0, 1, 7, 9);
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        OpenFolderA(wnd);
        PickRow(wnd, RowOf(wnd, u"other.txt"));
    });
    EXPECT_EQ(Received("AttachMotion(").size(), 2u);
    EXPECT_TRUE(Received("AttachMotion_MLine(").empty());
}

TEST_F(MotionSelectDialog, TransportPlaysStopsStepsOnlyWhilePausedAndTakes)
{
    std::vector<std::string> texts;
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        CButtonImage& play = *wnd.Button(CMotionSelectWnd::IDC_PLAY);
        // Empties the log, sends one command and returns a copy of what it caused, so each check
        // below sees a single button press.
        const auto Step = [&](UINT nID) {
            RenderLog().calls.clear();
            wnd.OnCommand(nID);
            return RenderLog().calls;
        };
        // The dialog opens paused, so stepping works before Play was ever pressed.
        EXPECT_EQ(Step(CMotionSelectWnd::IDC_STEP), (std::vector<std::string>{"StepMotionFrame(1)", "DoRequestDraw(2,0)"}));
        // Play is a toggle: the first press turns both request modes off, and the next one turns
        // them on again, which is the paused state.
        EXPECT_EQ(Step(CMotionSelectWnd::IDC_PLAY), (std::vector<std::string>{"SetMode_RequestDraw(0)", "SetMode_RequestStep(0)"}));
        texts.push_back(play.GetWindowText().ToUtf8());
        EXPECT_TRUE(wnd.IsPlaying());
        // While playing, a step is ignored and nothing is sent.
        EXPECT_TRUE(Step(CMotionSelectWnd::IDC_STEP).empty());
        EXPECT_EQ(Step(CMotionSelectWnd::IDC_PLAY), (std::vector<std::string>{"SetMode_RequestDraw(1)", "SetMode_RequestStep(1)"}));
        texts.push_back(play.GetWindowText().ToUtf8());
        // Starts playing again so that Stop is tested from the playing state.
        Step(CMotionSelectWnd::IDC_PLAY);
        // Stop sends the two calls of a pause, then the same reset and redraw as picking a motion.
        EXPECT_EQ(Step(CMotionSelectWnd::IDC_STOP),
                  (std::vector<std::string>{"SetMode_RequestDraw(1)", "SetMode_RequestStep(1)", "ReSet3DMotionAndTake()",
                                            "DoRequestDraw(1,0)"}));
        EXPECT_FALSE(wnd.IsPlaying());
        texts.push_back(play.GetWindowText().ToUtf8());
        EXPECT_EQ(Step(CMotionSelectWnd::IDC_TAKE), (std::vector<std::string>{"Take3DMotion(-1)"}));
    });
    // The caption shows what a press would do next: "||" while playing, "▲" after a pause and
    // after Stop.
    EXPECT_EQ(texts, (std::vector<std::string>{"||", "▲", "▲"}));
}

// Runs the same dialog object twice, first cancelled and then accepted, so the save count shows
// which way of closing wrote the image.
TEST_F(MotionSelectDialog, OkWritesThePreviewSceneIntoTheImageAndCancelWritesNothing)
{
    CMemFile image;
    m_dlg.SetSceneImageObject(&image, static_cast<UINT>(m_nRect));
    EXPECT_EQ(RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) { wnd.OnCommand(IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(m_scene.nSaves, 0);
    EXPECT_EQ(image.GetLength(), 0u);
    EXPECT_EQ(RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
                  RenderLog().calls.clear();
                  wnd.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_scene.nSaves, 1);
    // The image was empty after Cancel, so these bytes can only come from the scene's write-back.
    const std::vector<uint8_t> saved = Bytes(image);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "saved");
    // The write-back reaches the scene through the same pair of calls as picking a motion, and
    // before whatever closing logs after it.
    EXPECT_EQ(std::vector<std::string>(RenderLog().calls.begin(), RenderLog().calls.begin() + 2),
              (std::vector<std::string>{"SwapCurrentScene(0)", "SwapCurrentScene(0)"}));
    EXPECT_EQ(RenderLog().nCreated, 2);   // the object ran twice
    EXPECT_EQ(RenderLog().nReleased, 2);
}

// Each case opens the dialog anew and enlarges it in one direction or in both, then works out the
// expected preview from the neighbouring controls and the anchor's gaps, not from fixed pixel
// positions.
TEST_F(MotionSelectDialog, EnlargingKeepsThePreviewAt16To9AndNeverBelowTheFirstSize)
{
    struct {
        const char* what;
        int dx, dy;
    } cases[] = {{"wider", 400, 0}, {"taller", 0, 300}, {"both", 250, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
            QWidget* pHost = wnd.window();
            const QSize first = pHost->size();
            // The opening size is also the minimum, which is what keeps the layout from having to
            // go below it.
            EXPECT_EQ(pHost->minimumSize(), first);
            pHost->resize(first.width() + c.dx, first.height() + c.dy);
            // Lets pending resize and layout events run before the rectangles are read.
            QApplication::processEvents();
            CRect tree, list, preview;
            GetRectInParent(&wnd.Tree(), &tree);
            GetRectInParent(&wnd.List(), &list);
            GetRectInParent(&wnd.Preview(), &preview);
            // The space: from the tree's right plus its gap to the dialog's
            // right less its distance; down to the list less its gap.
            const CLayoutAnchor& a = wnd.Anchor(CMotionSelectWnd::kPreview);
            const int nLeft = tree.right + a.gapLeft, nRight = wnd.width() - a.distRight;
            const int nBottom = list.top - a.gapBottom;
            const int w = nRight - nLeft, h = nBottom - a.distTop;
            // A space wider than 16:9 is limited by its height: 800 by 360 gives a preview 360 *
            // 16 / 9 = 640 wide, moved right by (800 - 640) / 2 = 80. Otherwise the width decides:
            // 640 by 600 gives 640 by 640 * 9 / 16 = 360, starting at the left edge. The divisions
            // are whole-number ones, so the layout must round the same way.
            if (w > 1.7777778 * h) {
                EXPECT_EQ(preview.Width(), h * 16 / 9);
                EXPECT_EQ(preview.Height(), h);
                EXPECT_EQ(preview.left, nLeft + (w - h * 16 / 9) / 2);   // centred
            } else {
                EXPECT_EQ(preview.Width(), w);
                EXPECT_EQ(preview.Height(), w * 9 / 16);
                EXPECT_EQ(preview.left, nLeft);
            }
            EXPECT_GT(preview.Width(), 0);
        });
    }
}

// One drag is driven through the window's own mouse handlers: pressed on the tree's right edge,
// moved too far to the right, then too far to the left, and released.
TEST_F(MotionSelectDialog, TheTreesEdgeStops320PixelsFromTheRightAndAt100PixelsWidth)
{
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        CRect tree;
        GetRectInParent(&wnd.Tree(), &tree);
        const int y = tree.CenterPoint().y;
        wnd.OnLButtonDown(MK_LBUTTON, CPoint(tree.right, y));
        // The pointer goes to 10 pixels from the right border, but the edge stops at 320: in a
        // window 900 wide, at 580 and not at 890.
        wnd.OnMouseMove(MK_LBUTTON, CPoint(wnd.width() - 10, y));
        GetRectInParent(&wnd.Tree(), &tree);
        EXPECT_EQ(tree.right, wnd.width() - 320);
        CRect list, play;
        GetRectInParent(&wnd.List(), &list);
        GetRectInParent(wnd.Button(CMotionSelectWnd::IDC_PLAY), &play);
        // The controls right of the tree move with its edge, each keeping its own gap.
        EXPECT_EQ(list.left, tree.right + wnd.Anchor(CMotionSelectWnd::kList).gapLeft);
        EXPECT_EQ(play.left, tree.right + wnd.Anchor(CMotionSelectWnd::kPlay).gapLeft);
        // Still the same drag, with no new press: the edge must come back from the right limit and
        // stop at the left one.
        wnd.OnMouseMove(MK_LBUTTON, CPoint(5, y));
        GetRectInParent(&wnd.Tree(), &tree);
        EXPECT_EQ(tree.Width(), 100);
        // Releasing the button ends the drag, so later moves no longer shift the edge.
        wnd.OnLButtonUp(0, CPoint(5, y));
        EXPECT_EQ(wnd.Anchor(CMotionSelectWnd::kTree).dragEdge, CLayoutAnchor::kEdgeNone);
    });
}

TEST_F(MotionSelectDialog, TheFolderButtonMakesTheChosenFolderTheRoot)
{
    // Static, so that the lambda below can use it without a capture.
    static std::string s_strChosen;
    s_strChosen = (Root() / "A").string();
    SetMotionSelectFolderChooserForTest([](QWidget*, const CString&) { return CString(s_strChosen); });
    std::string strRoot;
    int nRows = 0;
    RunSelector(m_dlg, [&](CMotionSelectWnd& wnd) {
        wnd.OnCommand(CMotionSelectWnd::IDC_ROOT);
        strRoot = wnd.Tree().PathOf(wnd.Tree().GetRootItem()).ToUtf8();
        nRows = wnd.List().GetItemCount();
    });
    // Puts the normal chooser back, as the replacement would otherwise stay in place after this
    // test.
    SetMotionSelectFolderChooserForTest(nullptr);
    EXPECT_EQ(strRoot, s_strChosen);
    // The three files SetUp wrote into A: choosing a new root refills the list as well as the
    // tree.
    EXPECT_EQ(nRows, 3);
    // The choice is also stored in the dialog object, so it holds after the window is gone.
    EXPECT_EQ(m_dlg.m_strRootFolder.ToUtf8(), s_strChosen);
}

// The tree and the list are tested on their own here, without the dialog or a renderer; as widgets
// they still need the application object.
class MotionSelectFolders : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    lm3dtest::CTempFolder m_folder {"mselect-folders"};
};

// The tree is filled level by level: a folder with visible subfolders first gets a placeholder
// child, which is replaced by the real folders when the item is expanded.
TEST_F(MotionSelectFolders, PlaceholdersOnlyWhereAFolderHasVisibleSubfoldersAndTheInitialPathIsWalked)
{
    const std::filesystem::path root = m_folder.Path();
    for (const char* psz : {"b/c/d", "a/.hidden", "C", ".skip/x"}) std::filesystem::create_directories(root / psz);
    CFolderListBox tree;
    // The root is taken from the member, which must be set first; the argument of SetRootFolder is
    // the path to walk to.
    tree.m_strRootFolder = CString(U16(root));
    tree.SetRootFolder(CString(U16(root / "b" / "c" / "m.txt")));
    HTREEITEM hRoot = tree.GetRootItem();
    ASSERT_NE(hRoot, nullptr);
    std::vector<std::string> names;
    for (HTREEITEM h = tree.GetChildItem(hRoot); h != nullptr; h = tree.GetNextSiblingItem(h))
        names.push_back(tree.GetItemText(h).ToUtf8());
    // Sorted without regard to case, as a plain comparison would put "C" before "a". The folder
    // starting with a dot is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));
    HTREEITEM hA = tree.GetChildItem(hRoot);
    EXPECT_FALSE(tree.ItemHasChildren(hA));                  // only a hidden folder
    HTREEITEM hSelected = tree.GetSelectedItem();
    // m.txt is never created: the part after the last separator is cut off, and only the folders
    // before it are looked up.
    EXPECT_EQ(tree.GetItemText(hSelected).ToUtf8(), "c");   // walked to the last separator
    EXPECT_EQ(tree.PathOf(hSelected).ToUtf8(), (root / "b" / "c").string());
    HTREEITEM hD = tree.GetChildItem(hSelected);             // "c" was expanded: its placeholder replaced
    ASSERT_NE(hD, nullptr);
    EXPECT_EQ(tree.GetItemText(hD).ToUtf8(), "d");
    EXPECT_FALSE(tree.ItemHasChildren(hD));

    // A root without subfolders: one item, no expand button.
    tree.m_strRootFolder = CString(U16(root / "C"));
    tree.SetRootFolder(CString());
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_FALSE(tree.ItemHasChildren(tree.GetRootItem()));
    // A missing root leaves the tree empty; an outside path selects the root.
    tree.m_strRootFolder = CString(U16(root / "none"));
    tree.SetRootFolder(CString());
    EXPECT_EQ(tree.GetCount(), 0u);
    tree.m_strRootFolder = CString(U16(root));
    // The path has a folder "b", and so does the root, but it doesn't begin with the root, so
    // nothing is walked.
    tree.SetRootFolder(CString(u"/elsewhere/b/m.txt"));
    EXPECT_EQ(tree.GetSelectedItem(), tree.GetRootItem());
}

TEST_F(MotionSelectFolders, TheFileListHoldsTheMotionFilesSortedAndSelectsByTheRestOfThePath)
{
    const std::filesystem::path root = m_folder.Path();
    for (const char* psz : {"b.txt", "A.txt", "c.dat"}) WriteText(root / psz, "x");
    std::filesystem::create_directories(root / "d.txt");
    CFileListBox list;
    // Gives the list a known size, since the column's width follows from it: the client width less
    // 16 pixels.
    list.resize(200, 100);
    list.m_strFolder = CString(U16(root));
    list.Refresh();
    // c.dat has another extension and d.txt is a folder, so two of the four entries remain.
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0).ToUtf8(), "A.txt");
    EXPECT_EQ(list.GetItemText(1, 0).ToUtf8(), "b.txt");
    RECT rc;
    list.GetClientRect(&rc);
    EXPECT_EQ(list.GetColumnWidth(0), rc.right - rc.left - 16);
    list.SelectFile(CString(U16(root / "b.txt")));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    list.Refresh();
    // The list does hold a b.txt, but this path lies outside its folder, so the name alone must
    // not select it. The refresh before it keeps the earlier selection of row 1 from being
    // mistaken for a match.
    list.SelectFile(CString(u"/elsewhere/b.txt"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

} // namespace
