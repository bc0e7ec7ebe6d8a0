// The video-input and after-effects clip pages driven as the operator drives
// them: typed and left edits, Enter, spin steps, chosen items and the
// "編集..." button, with the engine's journal, the undo steps, the stored
// values and what was started as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/objects/CptDrawAfterEffects.h"
#include "engine/objects/CptDrawVideo.h"

namespace {

using Lines = std::vector<std::u16string>;

// One row per launch, the program first and its arguments after it. RecordProjectLaunch is a plain
// function with no fixture to write to, so the record is shared by the whole file; clear it before
// a click whose launches are counted.
std::vector<std::vector<CString>> s_started;
int RecordProjectLaunch(const CString& strProgram, const std::vector<CString>& args)
{
    std::vector<CString> line{strProgram};
    line.insert(line.end(), args.begin(), args.end());
    s_started.push_back(line);
    return 1;
}

// Answers every editor message box with OK, keeping its text and style.
class CBoxCatcher {
public:
    // A zero-interval timer ticks on each pass of the event loop, and so also inside the loop a
    // modal box runs. That is how a box opened by Click is answered while Click has not yet
    // returned. Build the catcher before the click, or the test would wait in the box.
    CBoxCatcher()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // A box that is found but not yet visible, or not yet in its modal loop, is left for a
            // later tick.
            if (auto* pBox = FindModalBox<CCptDrawMsgBox>(); pBox != nullptr && pBox->IsModalRunning() && pBox->isVisible()) {
                m_shown.push_back({pBox->m_strText.str(), pBox->m_nStyle});
                pBox->OnCommand(IDOK);
            }
        });
        m_timer.start();
    }
    std::vector<std::pair<std::u16string, UINT>> m_shown;

private:
    QTimer m_timer;
};

// Each test makes a video or a clip directly in the engine, shows its tab and works the page's
// controls. What the page sent is read from Journal(), and the object itself shows what was
// stored.
class PropertyVideoClipPages : public CPropertyTest {
public:
    // The launcher and the editor are set on the page class, not on one page, so they outlast a
    // test. Without the reset a later test could still reach RecordProjectLaunch.
    void TearDown() override
    {
        CPropertyAfterEffectsPage::SetProjectLauncher(nullptr);
        CPropertyAfterEffectsPage::SetProjectEditor(CString());
        CPropertyTest::TearDown();
    }
    CPropertyVideoPage& VideoPage() { return Pane().m_pageVideo; }
    CPropertyAfterEffectsPage& ClipPage() { return Pane().m_pageAfterEffects; }

    // A video input over the canvas area given, its source area the corners.
    CCptDrawVideo* NewVideo(const double (&corners)[4][2])
    {
        auto* p = dynamic_cast<CCptDrawVideo*>(Made(Engine().AddNewVideo({100, 100}, {420, 340})));
        if (p == nullptr) return nullptr;
        p->SetVideoPoint1X(corners[0][0]);
        p->SetVideoPoint1Y(corners[0][1]);
        p->SetVideoPoint2X(corners[1][0]);
        p->SetVideoPoint2Y(corners[1][1]);
        p->SetVideoPoint3X(corners[2][0]);
        p->SetVideoPoint3Y(corners[2][1]);
        p->SetVideoPoint4X(corners[3][0]);
        p->SetVideoPoint4Y(corners[3][1]);
        return p;
    }
    // The order is upper-left, lower-left, upper-right, lower-right. The area is 420 - 100 = 320
    // wide and 290 - 50 = 240 high, an aspect of 4:3 that the width case counts on.
    static constexpr double s_area[4][2] = {{100, 50}, {100, 290}, {420, 50}, {420, 290}};

    CCptDrawAfterEffects* NewClip(int nFrames = 100, double dRate = 29.97, const CString& strProject = u"C:\\ae\\p.aep")
    {
        auto* pClip = new CCptDrawAfterEffects;
        pClip->SetAeAepPath(strProject);
        pClip->SetAeOrgWidth(1920);
        pClip->SetAeOrgHeight(1080);
        pClip->SetAeWidth(1920);
        pClip->SetAeHeight(1080);
        pClip->SetAeFrame(nFrames);
        pClip->SetAeFrameRate(dRate);
        pClip->Create();
        // A number of 0 is taken as a failed add. Selecting the clip by its number gives the page
        // shown next an object to show.
        const int nNumber = Ctrl().AddObject(pClip);
        EXPECT_NE(nNumber, 0);
        Ctrl().SelectObject(static_cast<UINT>(nNumber), 0);
        return pClip;
    }
    static bool Checked(CPropertyBasePage& page, UINT nID)
    {
        return static_cast<CButton*>(page.GetDlgItem(static_cast<int>(nID)))->GetCheck() == BST_CHECKED;
    }
    std::vector<std::u16string> PageLog() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"CPropertyAfterEffectsPage") out.push_back(l.message);
        return out;
    }
};

// ---- video input ---------------------------------------------------------------------------------

TEST_F(PropertyVideoClipPages, TheSourceAreaShowsItsSizeWhileItIsUpright)
{
    // In the second case the top side is still 420 - 100 = 320 but the bottom one is 430 - 100 =
    // 330. The area is no longer upright, and then both fields show dashes, the height too,
    // although both sides are still 240 high.
    const struct {
        const char* what;
        double corners[4][2];
        const char16_t* pszWidth;
        const char16_t* pszHeight;
    } cases[] = {
        {"upright", {{100, 50}, {100, 290}, {420, 50}, {420, 290}}, u" 320 ", u" 240 "},
        {"one corner off", {{100, 50}, {100, 290}, {420, 50}, {430, 290}}, u"----", u"----"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        NewVideo(c.corners);
        ShowTab(u"ビデオ入力");
        EXPECT_EQ(TextOf(VideoPage(), 8609).str(), c.pszWidth);
        EXPECT_EQ(TextOf(VideoPage(), 8610).str(), c.pszHeight);
    }
}

TEST_F(PropertyVideoClipPages, CornersStoredOutOfOrderAreOrderedByTheShow)
{
    // The lower-left point first, the upper-left second.
    CCptDrawVideo* pVideo = NewVideo({{100, 290}, {100, 50}, {420, 50}, {420, 290}});
    // Showing the tab rewrites the object itself: point 1 goes from Y 290 to 50 and point 2 from
    // 50 to 290. The getters below see the new order, not only the edits.
    ShowTab(u"ビデオ入力");
    EXPECT_EQ(pVideo->GetVideoPoint1Y(), 50);
    EXPECT_EQ(pVideo->GetVideoPoint2Y(), 290);
    EXPECT_EQ(TextOf(VideoPage(), 8624).str(), u"50px");
    EXPECT_EQ(TextOf(VideoPage(), 8631).str(), u"290px");
    EXPECT_EQ(TextOf(VideoPage(), 8609).str(), u" 320 ");
    // Nothing was sent or marked for it, and the next edit sends only itself.
    EXPECT_FALSE(m_doc->IsModified());
    Type(VideoPage(), 8621, "110");
    Leave();
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyVideo(8, 3, 110.000000)"});
    EXPECT_EQ(pVideo->GetVideoPoint1X(), 110);
    // Point 1 is now at X 110 and point 2 still at 100, so the left side leans and no width is
    // shown.
    EXPECT_EQ(TextOf(VideoPage(), 8609).str(), u"----");
}

// The page compares by whole numbers but sends the typed value. Over a stored 10, 10.4 rounds to
// 10 and nothing goes out, while 10.6 rounds to 11 and is sent as 10.6.
TEST_F(PropertyVideoClipPages, VideoValuesCompareRoundedAndGoOutAsTyped)
{
    // The table is built before the first Start, so the page is looked up when a case runs, not
    // when the table is made.
    const auto page = [this]() -> CPropertyBasePage& { return VideoPage(); };
    const struct {
        const char* what;
        std::function<void(PropertyVideoClipPages&)> act;
        bool bAspect;
        // Empty when the page is to send nothing. Its length is also the expected number of undo
        // steps, one for each message.
        Lines journal;
        std::function<void(CCptDrawVideo&)> check;
    } cases[] = {
        {"X 10.4 over a stored 10", [page](PropertyVideoClipPages& f) { f.Type(page(), 8602, "10.4"); f.Leave(); }, true,
         {}, [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoX(), 10); }},
        {"X 10.6 over a stored 10", [page](PropertyVideoClipPages& f) { f.Type(page(), 8602, "10.6"); f.Leave(); }, true,
         {u"SetActivePropertyVideo(1, 3, 10.600000)"}, [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoX(), 10.6); }},
        {"a width keeping the area's aspect", [page](PropertyVideoClipPages& f) { f.Type(page(), 8612, "640"); f.Leave(); },
         true, {u"SetActivePropertyVideo(5, 3, 640.000000)"},
         [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoWidth(), 640); EXPECT_EQ(v.GetVideoHeight(), 480); }},
        {"a height alone", [page](PropertyVideoClipPages& f) { f.Type(page(), 8611, "100"); f.Leave(); }, false,
         {u"SetActivePropertyVideo(4, 3, 100.000000)"},
         [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoWidth(), 320); EXPECT_EQ(v.GetVideoHeight(), 100); }},
        {"the third input", [page](PropertyVideoClipPages& f) { f.Choose(page(), 8618, 2); }, true,
         {u"SetActivePropertyVideo(7, 2, 2)"}, [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoChannel(), 2); }},
        {"the lower-right Y", [page](PropertyVideoClipPages& f) { f.Type(page(), 8645, "300.2"); f.Enter(page(), 8645); },
         true, {u"SetActivePropertyVideo(15, 3, 300.200000)"},
         [](CCptDrawVideo& v) { EXPECT_EQ(v.GetVideoPoint4Y(), 300.2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawVideo* pVideo = NewVideo(s_area);
        ASSERT_NE(pVideo, nullptr);
        pVideo->SetVideoX(10);
        ShowTab(u"ビデオ入力");
        EXPECT_EQ(TextOf(page(), 8602).str(), u"10px");
        EXPECT_EQ(TextOf(page(), 8618).str(), u"入力1");
        // The click toggles, so it is made only when the box is not yet as the case needs it. With
        // the box on, width 640 over 320 x 240 also gives height 480, in one message; with it off,
        // height 100 leaves the width at 320.
        if (Checked(page(), 8615) != c.bAspect) Click(page(), 8615);
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) {
            EXPECT_EQ(Label(), u"アニメプロパティ変更");
        }
        c.check(*pVideo);
    }
}

TEST_F(PropertyVideoClipPages, CornerSpinsKeepToTheCanvas)
{
    // The corner values below are those of a 1920 x 1080 canvas; on another size the steps would
    // not meet the edge and the test would mean nothing.
    ASSERT_EQ(Engine().GetBaseWidth(), 1920u);
    ASSERT_EQ(Engine().GetBaseHeight(), 1080u);
    CCptDrawVideo* pVideo = NewVideo({{0, 0}, {0, 1080}, {1920, 0}, {1920, 1080}});
    ShowTab(u"ビデオ入力");
    // At the canvas's edge a step outwards stays and sends nothing.
    StepSpin(VideoPage(), 8643, true);
    StepSpin(VideoPage(), 8646, true);
    EXPECT_EQ(Journal(), Lines{});
    // Inwards the steps do go out: the lower-right X falls from 1920 to 1919 as property 14, the
    // upper-left Y rises from 0 to 1 as property 9.
    StepSpin(VideoPage(), 8643, false);
    StepSpin(VideoPage(), 8625, true);
    EXPECT_EQ(Journal(), (Lines{u"SetActivePropertyVideo(14, 3, 1919.000000)", u"SetActivePropertyVideo(9, 3, 1.000000)"}));
    EXPECT_EQ(pVideo->GetVideoPoint4X(), 1919);
    // Typed values are not held to it.
    Mark();
    Type(VideoPage(), 8642, "2500");
    Leave();
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyVideo(14, 3, 2500.000000)"});
    EXPECT_EQ(pVideo->GetVideoPoint4X(), 2500);
}

// ---- after-effects clip --------------------------------------------------------------------------

TEST_F(PropertyVideoClipPages, ClipValuesGoOutAsTyped)
{
    const auto page = [this]() -> CPropertyBasePage& { return ClipPage(); };
    const struct {
        const char* what;
        UINT nEdit;
        const char* pszTyped;
        bool bAspect;
        // The aspect box changes which property goes out: a typed width is sent as 5 when the
        // height is to follow and as 3 when it stands alone. With the box on, 960 x 1080 / 1920
        // gives the height 540.
        Lines journal;
        std::function<void(CCptDrawAfterEffects&)> check;
    } cases[] = {
        {"a width keeping the aspect", 6858, "960", true, {u"SetActivePropertyAfterEffects(5, 3, 960.000000)"},
         [](CCptDrawAfterEffects& a) { EXPECT_EQ(a.GetAeWidth(), 960); EXPECT_EQ(a.GetAeHeight(), 540); }},
        {"a width alone", 6858, "960", false, {u"SetActivePropertyAfterEffects(3, 3, 960.000000)"},
         [](CCptDrawAfterEffects& a) { EXPECT_EQ(a.GetAeWidth(), 960); EXPECT_EQ(a.GetAeHeight(), 1080); }},
        {"a height keeping the aspect", 6865, "540", true, {u"SetActivePropertyAfterEffects(6, 3, 540.000000)"},
         [](CCptDrawAfterEffects& a) { EXPECT_EQ(a.GetAeWidth(), 960); }},
        // The drawing side bounds the frame; the page sends what is typed.
        {"a frame past the clip's end", 6873, "150", true, {u"SetActivePropertyAfterEffects(7, 2, 150)"},
         [](CCptDrawAfterEffects& a) { EXPECT_EQ(a.GetAeDispFrame(), 150); }},
        {"X 10.4 over a stored 10", 6854, "10.4", true, {u"SetActivePropertyAfterEffects(1, 3, 10.400000)"},
         [](CCptDrawAfterEffects& a) { EXPECT_EQ(a.GetAeX(), 10.4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawAfterEffects* pClip = NewClip();
        // Unlike the video page, this one does not round before it compares: 10.4 over this 10 is
        // a change and is sent.
        pClip->SetAeX(10);
        ShowTab(u"After Effects");
        EXPECT_EQ(TextOf(page(), 6857).str(), u"1920 ");
        EXPECT_EQ(TextOf(page(), 6864).str(), u"1080 ");
        EXPECT_EQ(TextOf(page(), 6852).str(), u"C:\\ae\\p.aep");
        if (Checked(page(), 6867) != c.bAspect) Click(page(), 6867);
        Type(page(), c.nEdit, c.pszTyped);
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Label(), u"アニメプロパティ変更");
        c.check(*pClip);
        // Shown again from the stored value, the next apply finds no change.
        Mark();
        Enter(page(), c.nEdit);
        EXPECT_EQ(Journal(), Lines{});
    }
}

// Frames count from 0, so 99 is the last of 100. From 98 the first step is sent as 99, and the
// second finds the end and sends nothing. A clip with no frames stays at 0 on both steps.
TEST_F(PropertyVideoClipPages, ClipFramesShowAndBoundTheFrameSpin)
{
    const struct {
        const char* what;
        int nFrames;
        double dRate;
        int nShown;
        const char16_t* pszRate;
        Lines journal;  // after two steps up
    } cases[] = {
        {"100 frames from 98", 100, 29.97, 98, u"29.97", {u"SetActivePropertyAfterEffects(7, 2, 99)"}},
        {"no frames", 0, 30, 0, u"30", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawAfterEffects* pClip = NewClip(c.nFrames, c.dRate);
        pClip->SetAeDispFrame(c.nShown);
        ShowTab(u"After Effects");
        EXPECT_EQ(TextOf(ClipPage(), 6871).str(), c.pszRate);
        StepSpin(ClipPage(), 6874, true);
        StepSpin(ClipPage(), 6874, true);
        EXPECT_EQ(Journal(), c.journal);
        // Neither can be typed into.
        for (UINT nID : {6869u, 6871u}) {
            const CString strBefore = TextOf(ClipPage(), nID);
            Type(ClipPage(), nID, "9");
            EXPECT_EQ(TextOf(ClipPage(), nID), strBefore) << nID;
        }
    }
}

// The extension is accepted in either letter case, an execute permission refuses even a .aep file,
// and a .desktop file is refused even when a program is configured to open it.
TEST_F(PropertyVideoClipPages, EditOpensOnlyAPlainProjectFile)
{
    const std::string strFolder = m_strRoot + "/ae";
    std::filesystem::create_directories(strFolder);
    const auto file = [&](const std::string& strName, bool bExecutable) {
        const std::string strPath = strFolder + "/" + strName;
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before its permissions change and its path is handed out.
        std::ofstream(strPath) << "project";
        if (bExecutable) std::filesystem::permissions(strPath, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
        return strPath;
    };
    const struct {
        const char* what;
        std::string strPath;
        const char16_t* pszEditor;
        // The program comes twice because the launcher gets it once by itself and once as the
        // first argument, as is the custom for argv[0]. "@" is replaced by the case's own path
        // when the expected row is built.
        std::vector<std::u16string> started;  // program, then the arguments
        // A refusal shows no box and starts nothing; what it leaves is one line in the page's log.
        bool bRefused;
    } cases[] = {
        {"to the desktop's handler", file("title.aep", false), u"",
         {u"/usr/bin/xdg-open", u"/usr/bin/xdg-open", u"@"}, false},
        {"to the configured program", file("Title.AEP", false), u"/opt/motion", {u"/opt/motion", u"/opt/motion", u"@"},
         false},
        {"an executable project", file("x.aep", true), u"", {}, true},
        {"a desktop entry", file("run.desktop", false), u"", {}, true},
        {"a desktop entry with a program", file("run2.desktop", false), u"/opt/motion", {}, true},
    };
    CPropertyAfterEffectsPage::SetProjectLauncher(&RecordProjectLaunch);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_started.clear();
        CPropertyAfterEffectsPage::SetProjectEditor(c.pszEditor);
        NewClip(10, 30, CString(c.strPath.c_str()));
        ShowTab(u"After Effects");
        CBoxCatcher boxes;
        Click(ClipPage(), 6875);
        EXPECT_TRUE(boxes.m_shown.empty());
        if (c.started.empty()) {
            EXPECT_TRUE(s_started.empty());
        } else {
            ASSERT_EQ(s_started.size(), 1u);
            std::vector<CString> expected;
            for (const auto& s : c.started) expected.emplace_back(s == u"@" ? CString(c.strPath.c_str()) : CString(s.c_str()));
            EXPECT_EQ(s_started[0], expected);
        }
        EXPECT_EQ(PageLog().size(), c.bRefused ? 1u : 0u);
        EXPECT_EQ(UndoCount(), 0u);
    }

    // A project that was deleted: the operator is told, nothing starts.
    s_started.clear();
    const std::string strGone = file("gone.aep", false);
    // Written and then removed, the path is an ordinary .aep name, so its absence is the only
    // ground for the message.
    std::filesystem::remove(strGone);
    NewClip(10, 30, CString(strGone.c_str()));
    ShowTab(u"After Effects");
    CBoxCatcher boxes;
    Click(ClipPage(), 6875);
    ASSERT_EQ(boxes.m_shown.size(), 1u);
    EXPECT_EQ(boxes.m_shown[0].first, u"オリジナルファイルがありません");
    EXPECT_EQ(boxes.m_shown[0].second, MB_OK);
    EXPECT_TRUE(s_started.empty());
}

}  // namespace
