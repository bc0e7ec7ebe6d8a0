// The scene side of the cut-out dialog: motion keys, take points and
// timing on a recording scene interface, the local material path, the
// choice of scene files and the library's exports on files made here.

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CroppingPictureScene.h"
#include "CroppingTestSupport.h"
#include "engine/scenestore/QvsFileSide.h"
#include "platform/Clock.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "windows3d/CptDrawCtrl/CptDrawCtrlExports.h"
#include "windows3d/CptDrawCtrl/CroppingEdit.h"
#include "windows3d/CptDrawCtrl/CroppingRecord.h"
#include "windows3d/CptDrawCtrl/CroppingScene3D.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"
#include "system/base/VyrFiles.h"
#include "system/output/ui/KwRenderView.h"

namespace fs = std::filesystem;

namespace {

// The motion calls the cut-out side makes, as text.
class CMotionRecorder : public CLumora3DRecorder {
public:
    // The comma operator logs the call first and then gives 1 as the answer, so the scene side
    // sees success and goes on to its next call.
    int InitMotion(int nId, int nAll) override { return Log("InitMotion(%d,%d)", nId, nAll), 1; }
    int AddMotion(int nId, int nKind, int nAxis, VYR3D_MOTION_KEY* p) override
    {
        // The key is copied, as the pointer belongs to the caller. The log line carries the same
        // numbers as text: %g drops trailing digits, so a tension of 0.2f reads "0.2" and a ratio
        // of 1.0f reads "1".
        keys.push_back(*p);
        return Log("AddMotion(%d,%d,%d,%d,%g,%g,%g,%g,%g)", nId, nKind, nAxis, p->nTime, p->fValue, p->fTension[0],
                   p->fTension[1], p->fTension[2], p->fTension[3]),
               1;
    }
    void SetRootTimeScale(float f) override { Log("SetRootTimeScale(%g)", f); }
    void SetRootFrameOffset(int n) override { Log("SetRootFrameOffset(%d)", n); }
    // The take count is kept for real, not just logged: a build asks for it to learn how many
    // takes an earlier build left. Adding answers the new count, removing lowers it, so a loop
    // that removes until none are left comes to its end.
    int AddRootTake(int n) override { return Log("AddRootTake(%d)", n), ++nTakes; }
    int GetRootTakeCount() override { return nTakes; }
    void RemoveRootTakeAt(int n) override { Log("RemoveRootTakeAt(%d)", n), --nTakes; }
    // A movie number with no entry answers null, one with an empty entry answers an empty string,
    // so a test can give both kinds of "no movie". The pointer leads into the map's own string and
    // holds only while that entry is left unchanged.
    const char16_t* ForwardRootQuery(int nField, int nMovie) override
    {
        Log("ForwardRootQuery(%d,%d)", nField, nMovie);
        auto it = movies.find(nMovie);
        return it == movies.end() ? nullptr : it->second.c_str();
    }
    std::vector<VYR3D_MOTION_KEY> keys;
    std::map<int, std::u16string> movies;
    int nTakes = 0;
};

// Makes a point that counts as set. Frames are whole frames here; the doubling to motion time is
// the work of the code under test. A stop of 0, the default, is a point the motion runs through.
CROPPING_POINT Point(int32_t nFrame, int32_t x, int32_t y, int32_t w, int32_t h, float fAngle, int nStop = 0)
{
    CROPPING_POINT p;
    p.used = 1;
    p.frame = nFrame;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.angle = fAngle;
    p.stop = nStop;
    return p;
}

}   // namespace

// The numbers are picked so that each value shows up apart in the log: the point at frame 30 is
// keyed at time 60, its width 100 of a target width 200 gives the ratio 0.5, and 60 motion frames
// plus 20 extra close at (60 + 20) x 2 = 160.
TEST(CroppingScene3D, TwoPointsAndExtraFramesBecomeKeysAtDoubledTimesAndStopsTakesOnlyWithTakes)
{
    CCroppingEdit edit;
    edit.m_nMotionFrame = 60;
    edit.m_nStopWait = 20;
    edit.m_nStartWait = 5;
    // The total is the sum of the three parts: 5 frames of start wait, 60 of motion and 20 of stop
    // wait.
    edit.m_nTotalFrame = 85;
    edit.m_nTargetWidth = 200;
    edit.m_nTargetHeight = 100;
    edit.m_points[0] = Point(0, 10, 20, 200, 100, 0.0f);
    // The stop flag is set on this point, yet the first build below must add no take for it, since
    // it is asked to build without takes.
    edit.m_points[1] = Point(30, -4, 8, 100, 50, 45.0f, 1);

    CMotionRecorder common;
    CCroppingScene3D scene(&common);
    scene.BuildMotion(edit, 9, false);
    // In the keys, kind 0 carries the position (axis 0 is x, axis 1 is y), kind 2 the size as a
    // ratio of the target, and kind 1 on axis 2 the angle. The closing keys differ in their first
    // two tensions, which are 0 instead of 0.2.
    const std::vector<std::string> want = {
        "SetRootTimeScale(1)", "InitMotion(9,1)",
        "AddMotion(9,0,0,0,10,0.2,0.2,0.2,0.2)", "AddMotion(9,0,1,0,20,0.2,0.2,0.2,0.2)",
        "AddMotion(9,2,0,0,1,0.2,0.2,0.2,0.2)", "AddMotion(9,2,1,0,1,0.2,0.2,0.2,0.2)",
        "AddMotion(9,1,2,0,0,0.2,0.2,0.2,0.2)",
        "AddMotion(9,0,0,60,-4,0.2,0.2,0.2,0.2)", "AddMotion(9,0,1,60,8,0.2,0.2,0.2,0.2)",
        "AddMotion(9,2,0,60,0.5,0.2,0.2,0.2,0.2)", "AddMotion(9,2,1,60,0.5,0.2,0.2,0.2,0.2)",
        "AddMotion(9,1,2,60,45,0.2,0.2,0.2,0.2)",
        // The closing keys hold the last point's values at (base + extra) x 2.
        "AddMotion(9,0,0,160,-4,0,0,0.2,0.2)", "AddMotion(9,0,1,160,8,0,0,0.2,0.2)",
        "AddMotion(9,2,0,160,0.5,0,0,0.2,0.2)", "AddMotion(9,2,1,160,0.5,0,0,0.2,0.2)",
        "AddMotion(9,1,2,160,45,0,0,0.2,0.2)", "SetRootFrameOffset(0)"};
    // The whole log is compared, so the order counts as well: the time scale and InitMotion come
    // ahead of the keys, and the frame offset comes last.
    EXPECT_EQ(common.calls, want);

    // With takes, the stop point becomes a take point, and the takes of an
    // earlier build are removed first.
    common.calls.clear();
    scene.BuildMotion(edit, 9, true);
    EXPECT_EQ(common.With("AddRootTake"), std::vector<std::string>{"AddRootTake(60)"});
    // The start wait of 5 frames becomes an offset of 10 fields. The build without takes above set
    // the offset to 0 for the same edit.
    EXPECT_EQ(common.With("SetRootFrameOffset"), std::vector<std::string>{"SetRootFrameOffset(10)"});
    common.calls.clear();
    scene.BuildMotion(edit, 9, true);
    // The recorder still counts the one take of the build before, so exactly one removal is due.
    // The new build then adds its own, which leaves the count at 1 and not at 2.
    EXPECT_EQ(common.With("RemoveRootTakeAt"), std::vector<std::string>{"RemoveRootTakeAt(0)"});
    EXPECT_EQ(common.nTakes, 1);

    // Without a target nothing is keyed, but the takes and timing stay.
    common.calls.clear();
    // A target of 0 means there is no object to move. InitMotion has to be left out too, as it
    // would be called for object 0.
    scene.BuildMotion(edit, 0, true);
    EXPECT_TRUE(common.With("AddMotion").empty());
    EXPECT_TRUE(common.With("InitMotion").empty());
    EXPECT_EQ(common.With("AddRootTake").size(), 1u);
}

// Speed mode fits the total into m_nSpeed playback frames. In the first case the wait shrinks to
// 20 x 50 / 100 = 10 frames, an offset of 20 fields, and the 60 + 20 frames of motion have 50 - 10
// = 40 frames left to play in, a scale of 2. The other cases reach a zero divisor or switch the
// mode off.
TEST(CroppingScene3D, TheSpeedModeSqueezesTheWaitAndScalesTheMotionWithoutDividingByZero)
{
    struct Case {
        int nSpeedMode, nSpeed, nStartWait, nTotal, nMotion, nExtra;
        // The offset is in fields, two to a frame: an unsqueezed wait of 20 frames is 40.
        int nOffset;
        float fScale;
    };
    const Case cases[] = {
        {1, 50, 20, 100, 60, 20, 20, 2.0f},   // w = 10 frames; 80 / 40
        {0, 50, 20, 100, 60, 20, 40, 1.0f},   // speed mode off: the start wait itself
        {1, 0, 20, 100, 60, 20, 40, 1.0f},    // no playback frames: as off
        {1, 10, 100, 100, 0, 0, 20, 1.0f},    // playback no longer than w: scale kept 1
        {1, 50, 20, 0, 60, 20, 0, 80.0f / 50.0f},   // no total frames: no wait
    };
    for (const Case& c : cases) {
        CCroppingEdit edit;
        edit.m_nSpeedMode = c.nSpeedMode;
        edit.m_nSpeed = c.nSpeed;
        edit.m_nStartWait = c.nStartWait;
        edit.m_nTotalFrame = c.nTotal;
        edit.m_nMotionFrame = c.nMotion;
        edit.m_nStopWait = c.nExtra;
        const CroppingTiming timing = CroppingTimingOf(edit);
        EXPECT_EQ(timing.nOffsetFields, c.nOffset) << c.nSpeed << " " << c.nStartWait;
        EXPECT_FLOAT_EQ(timing.fScale, c.fScale) << c.nSpeed << " " << c.nStartWait;
    }
    CCroppingEdit edit;
    edit.m_nSpeedMode = 1;
    edit.m_nSpeed = 50;
    edit.m_nStartWait = 20;
    edit.m_nTotalFrame = 100;
    edit.m_nMotionFrame = 60;
    edit.m_nStopWait = 20;
    CMotionRecorder common;
    CCroppingScene3D(&common).BuildMotion(edit, 0, true);
    // With takes the time scale is the last call of a build, while the build without takes in the
    // test above starts with it. The value is the scale of the first case, now seen to reach the
    // scene interface.
    EXPECT_EQ(common.calls.back(), "SetRootTimeScale(2)");
}

TEST(CroppingScene3D, TheMaterialTextListsTheFileNamesTheMovieQueriesAnswer)
{
    CMotionRecorder common;
    // Three kinds of answer are set among the hundred movie numbers: a full path, of which the
    // file name alone is listed, an empty string, and a bare name at the last number, 199. Numbers
    // left out answer null. Empty and null answers must add no blank line to the text.
    common.movies[100] = u"C:\\clips\\open.avi";
    common.movies[150] = u"";
    common.movies[199] = u"loop.mov";
    CCroppingScene3D scene(&common);
    EXPECT_EQ(scene.MaterialText(12), CString(u"open.avi\r\nloop.mov\r\n"));
    // Each number from 100 to 199 is asked once, with nothing else called in between; the first
    // and last entries below pin both ends of the range.
    EXPECT_EQ(common.calls.size(), 100u);
    EXPECT_EQ(common.calls.front(), "ForwardRootQuery(24,100)");
    EXPECT_EQ(common.calls.back(), "ForwardRootQuery(24,199)");
}

// The material's path is hung below the folder: the folder loses its closing slash, a drive loses
// its colon and a share its leading backslashes, so C:\a\b.avi ends in \C\a\b.avi. A path with
// ".." in it could climb out of the folder, so it gives an empty result, also when the ".." stands
// in the middle.
TEST(CroppingScene3D, ALocalMaterialLiesUnderTheTemporaryFolderAndDotDotIsRefused)
{
    struct Case {
        const char16_t* pszMaterial;
        const char16_t* pszLocal;   // empty: refused
    };
    const Case cases[] = {
        {u"C:\\a\\b.avi", u"/tmp/kwtemp\\C\\a\\b.avi"},
        {u"\\\\server\\share\\c.mov", u"/tmp/kwtemp\\server\\share\\c.mov"},
        {u"..\\..\\x.avi", u""},
        {u"C:\\a\\..\\..\\x.avi", u""},
        {u"\\\\", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CroppingLocalMaterialPath(u"/tmp/kwtemp/", c.pszMaterial), CString(c.pszLocal))
            << CString(c.pszMaterial).ToUtf8();
    // With no temporary folder there is nothing to put the material under, and the answer is empty
    // again.
    EXPECT_TRUE(CroppingLocalMaterialPath(u"", u"C:\\a\\b.avi").IsEmpty());
}

namespace {

class CroppingFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureCroppingApplication();
        // The process number and the test's name keep the folders apart when several runs or tests
        // work at the same time.
        m_dir = fs::temp_directory_path() / ("kw-cropping-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same number would bring foreign files into
        // the checks, so it is emptied before it is made.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& strName) const { return (m_dir / strName).string(); }
    CString Event() const { return CString(Path("CAP.DAT")); }

    // A stored caption: its event record, a cut-out record of the size and
    // its ".lm3d" scene file.
    void MakeCaption(const char* pszFile, size_t nEx3DBytes, const char16_t* pszTarget = u"")
    {
        VYR_EVENT_INFO event {};
        std::strncpy(event.FileName, pszFile, sizeof(event.FileName));
        event.SizeCode = 2;
        ASSERT_EQ(CVyrFiles::SaveEventInfo(Path("CAP.DAT").c_str(), &event), 1);
        std::vector<uint8_t> bytes(nEx3DBytes, 0);
        // The target's name is stored from byte 28 on, two bytes a character with the low byte
        // first. The bytes start as zeros, so the name is ended without a written terminator, and
        // the bound keeps a record cut short from being overrun.
        for (size_t i = 0; pszTarget[i] && 28 + 2 * i + 1 < bytes.size(); ++i) {
            bytes[28 + 2 * i] = uint8_t(pszTarget[i]);
            bytes[28 + 2 * i + 1] = uint8_t(pszTarget[i] >> 8);
        }
        // The stream is a temporary: it is flushed and closed at the end of the statement, so the
        // record is complete on disk before the library reads it.
        std::ofstream(Path("CAP.ex3D"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 std::streamsize(bytes.size()));
        std::ofstream(Path("CAP.lm3d")) << "scene";
    }
    // Gives a file a write time on one fixed day, so two files set this way differ by their hour,
    // minute and second alone. The time is taken as UTC, which keeps the machine's time zone and
    // its clock changes out of the differences.
    static void SetTime(const std::string& strPath, int nHour, int nMinute, int nSecond)
    {
        std::tm tm {};
        tm.tm_year = 2026 - 1900;
        tm.tm_mon = 0;
        tm.tm_mday = 5;
        tm.tm_hour = nHour;
        tm.tm_min = nMinute;
        tm.tm_sec = nSecond;
        const timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, strPath.c_str(), times, 0), 0);
    }

    fs::path m_dir;
};

}   // namespace

TEST_F(CroppingFiles, TheQueriesTellASettingFromNoneAndAnEmptyTargetFromANamedOne)
{
    struct Case {
        const char* pszFile;
        size_t nBytes;
        const char16_t* pszTarget;
        // A negative nDialog means the dialog export is not called: for a caption with a setting
        // it would open a modal dialog that nobody closes.
        int nIs, nType, nDialog;
    };
    const Case cases[] = {
        {"CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop", 1, 1, -1},
        {"CAP.lm3d", 257, u"", 1, 2, -1},
        {"CAP.lm3d", 256, u"Crop", 0, 0, 2},   // the header alone is no setting
        {"CAP.SCD", sizeof(VYR_EX3D_INFO), u"Crop", 0, 0, 2},   // not a 3D scene
    };
    for (const Case& c : cases) {
        MakeCaption(c.pszFile, c.nBytes, c.pszTarget);
        EXPECT_EQ(IsCroppingSetting(Event()), c.nIs) << c.pszFile << " " << c.nBytes;
        EXPECT_EQ(GetCroppingSettingType(Event()), c.nType) << c.pszFile << " " << c.nBytes;
        if (c.nDialog >= 0) { EXPECT_EQ(DoCroppingSettingDialog(Event()), c.nDialog); }
    }
    // Without its scene file a caption has no setting either.
    MakeCaption("CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop");
    // The event still names the scene and the record has its full size, so the missing file alone
    // makes the difference.
    fs::remove(Path("CAP.lm3d"));
    EXPECT_EQ(IsCroppingSetting(Event()), 0);
    EXPECT_EQ(IsCroppingSetting(nullptr), 0);
}

TEST_F(CroppingFiles, APreRenderedSceneIsOfferedWhenTheSceneIsLessThan300SecondsNewer)
{
    std::ofstream(Path("CAP.lm3d")) << "scene";
    // No second scene file exists yet, so the caption's own scene is the source and there is no
    // pre-rendered one.
    CroppingScenes scenes = ChooseCroppingScenes(Event());
    EXPECT_EQ(scenes.strSource, CString(Path("CAP.lm3d")));
    EXPECT_TRUE(scenes.strPrerender.IsEmpty());

    std::ofstream(Path("CAP2.lm3d")) << "source";
    SetTime(Path("CAP2.lm3d"), 12, 0, 0);
    struct Case {
        int h, m, s;
        bool bPrerender;
    };
    // CAP2 is set to 12:00:00. At 12:04:59 the caption's scene is 299 seconds newer and still
    // counts as rendered from it; at 12:05:00 the 300 are reached and it becomes the source
    // itself. A scene that is older or of the same time is offered as well.
    const Case cases[] = {{12, 4, 59, true}, {12, 5, 0, false}, {11, 0, 0, true}, {12, 0, 0, true}};
    for (const Case& c : cases) {
        SetTime(Path("CAP.lm3d"), c.h, c.m, c.s);
        scenes = ChooseCroppingScenes(Event());
        if (c.bPrerender) {
            EXPECT_EQ(scenes.strSource, CString(Path("CAP2.lm3d"))) << c.h << ":" << c.m << ":" << c.s;
            EXPECT_EQ(scenes.strPrerender, CString(Path("CAP.lm3d")));
        } else {
            EXPECT_EQ(scenes.strSource, CString(Path("CAP.lm3d"))) << c.h << ":" << c.m << ":" << c.s;
            EXPECT_TRUE(scenes.strPrerender.IsEmpty());
        }
    }
}

TEST_F(CroppingFiles, TheDirectDialogTakesTheCallersRootEditsTheRecordAndWritesNothing)
{
    EnsureCroppingApplication();
    CLumora3DCommon* pCaller = CreateLumora3DCommon(1);
    ASSERT_NE(pCaller, nullptr);
    ASSERT_EQ(pCaller->MakeNewScene(), 1);
    const int nGroup = pCaller->AddObject(pCaller->GetScene(), u"Object_Plain_Group", u"Crop");
    ASSERT_GT(nGroup, 0);
    auto pInfo = std::make_unique<VYR_EX3D_INFO>();
    // The zero fill also ends the target name: the copy below brings the characters without a
    // terminator.
    std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
    pInfo->TotalFrame = 30;
    pInfo->MotionFrame = 30;
    std::u16string strName = u"Crop";
    std::copy(strName.begin(), strName.end(), pInfo->TargetName);
    // The folder the process works in is noted here, as the dialog must leave it as it found it.
    const fs::path cwd = fs::current_path();
    bool bSawTarget = false;
    // The export makes its dialog itself: OK is pressed once it is shown.
    QTimer timer;
    // The export blocks in its modal loop until the dialog closes, so the check and the click have
    // to run from inside that loop. The timer starts ahead of the call and keeps firing until a
    // tick finds the dialog.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            // Known by its caption (the class's type data stays inside the
            // library).
            if (pWidget != QApplication::activeModalWidget() || pWidget->windowTitle() != QString::fromUtf8("切り出し設定")) continue;
            // The modal host holds the dialog as its one child widget.
            const QList<QWidget*> children = pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            ASSERT_EQ(children.size(), 1);
            auto* pDlg = static_cast<CCroppingSettingDialog*>(children.front());
            // The timer is stopped ahead of the click, so no later tick looks for the dialog while
            // it is closing.
            timer.stop();
            bSawTarget = pDlg->m_nTargetID != 0;
            pDlg->Button(IDOK).Click();
            return;
        }
    });
    timer.start(0);
    EXPECT_EQ(DoCroppingSettingDialogDirect(pInfo.get(), pCaller), 1);
    EXPECT_TRUE(bSawTarget);
    // The root went to the dialog: the caller's interface holds none.
    EXPECT_EQ(pCaller->GetObjectByName(u"Crop", 0), 0);
    EXPECT_TRUE(fs::is_empty(m_dir));
    EXPECT_EQ(fs::current_path(), cwd);
    ReleaseLumora3DCommon(pCaller);
    // With neither a record nor a scene interface the export answers 0 at once, the same answer as
    // for Cancel.
    EXPECT_EQ(DoCroppingSettingDialogDirect(nullptr, nullptr), 0);
}

namespace {

// Time that moves only when someone sleeps: a minute of waiting passes at
// once.
class CSleepClock : public IKwClock {
public:
    // The counter runs at 1000 a second from the same value as the tick count, so code that
    // measures by either one sees the same milliseconds.
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME {}; }
    DWORD GetTickCount() override { return static_cast<DWORD>(nNow); }
    uint64_t GetTickCount64() override { return nNow; }
    int64_t QueryPerformanceCounter() override { return int64_t(nNow); }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD dw) override
    {
        nNow += dw;
        ++nSleeps;
    }
    uint64_t nNow = 1000;
    int nSleeps = 0;
};

// A file-mode dialog over the caption's files, not shown.
struct CSavingDialog {
    explicit CSavingDialog(const std::string& strBase)
    {
        EnsureCroppingApplication();
        pInfo = std::make_unique<VYR_EX3D_INFO>();
        std::memset(pInfo.get(), 0, sizeof(VYR_EX3D_INFO));
        pInfo->TotalFrame = 60;
        pInfo->MotionFrame = 60;
        // The first point is set, at frame 0, with x 5, y 6 and a size of 100 by 50. The test of
        // the moved point changes that x and later puts the 5 back.
        pInfo->Track[0].Entry[0] = VYR_EX3D_ENTRY {1, 0, 5, 6, 100, 50, 0, 0.0f, 0, {}};
        dlg.m_nMode = 0;
        dlg.m_strEx3DPath = CString(strBase + ".ex3D");
        dlg.m_strScenePath = CString(strBase + ".lm3d");
        dlg.m_pInfo = pInfo.get();
        // The edit fields start as a copy of the record. Changes made to the dialog's points
        // afterwards reach the record through StoreToRecord, which the tests call themselves, as
        // no OK button is pressed here.
        dlg.FillFromRecord(*pInfo);
    }
    // The record is declared ahead of the dialog on purpose of order: members are destroyed in
    // reverse, so the dialog, which keeps a plain pointer to the record, goes first.
    std::unique_ptr<VYR_EX3D_INFO> pInfo;
    CAnsweredCroppingDialog dlg;
};

// Reads the take count straight from the event file, as the 4 bytes from offset 292, so a file
// needs 296 bytes to hold it. A missing or shorter file gives 0, which no test here expects, so
// such a failure shows up.
int32_t TakeCountOf(const std::string& strDat)
{
    std::ifstream in(strDat, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    int32_t n = 0;
    if (bytes.size() >= 296) std::memcpy(&n, bytes.data() + 292, 4);
    return n;
}

}   // namespace

TEST_F(CroppingFiles, OkWritesTheRecordTheSceneAndTheTakeCountUnderTheLock)
{
    MakeCaption("CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop");
    CSavingDialog saving(Path("CAP"));
    CMotionRecorder common;
    CCroppingScene3D scene(&common);
    saving.dlg.m_strPrerenderPath.Empty();
    // Loading has to come ahead of the save even though it fails here, because it is where the
    // scene keeps the record as it was.
    ASSERT_EQ(scene.LoadScene(saving.dlg), 0);   // the recorder loads nothing, but the record is kept
    CROPPING_POINT& p = saving.dlg.m_points[1];
    p = Point(20, 1, 2, 100, 50, 0.0f, 1);
    saving.dlg.m_points[2] = Point(40, 1, 2, 100, 50, 0.0f, 1);
    saving.dlg.StoreToRecord(*saving.pInfo);
    ASSERT_TRUE(scene.SaveToFiles(saving.dlg));
    EXPECT_EQ(fs::file_size(Path("CAP.ex3D")), sizeof(VYR_EX3D_INFO));
    EXPECT_EQ(common.With("Save3DScene"), std::vector<std::string>{"Save3DScene(" + Path("CAP.lm3d") + ")"});
    // The two stop points, at frames 20 and 40, cut the motion into three parts, so the count is
    // one more than the stops.
    EXPECT_EQ(TakeCountOf(Path("CAP.DAT")), 3);
    // The lock file lives only as long as the save: one left behind would hold up the next save of
    // this caption.
    EXPECT_FALSE(fs::exists(Path("CAP.iolock")));
    EXPECT_TRUE(saving.dlg.m_notices.empty());
}

TEST_F(CroppingFiles, WithAPreRenderedSceneOnlyItsTakesAndTimingAreRewrittenAndAMovedPointIsTold)
{
    MakeCaption("CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop");
    std::ofstream(Path("CAP2.lm3d")) << "source";
    CSavingDialog saving(Path("CAP"));
    saving.dlg.m_strScenePath = CString(Path("CAP2.lm3d"));
    saving.dlg.m_strPrerenderPath = CString(Path("CAP.lm3d"));
    saving.dlg.m_nTargetID = 9;
    CMotionRecorder common;
    // The recorder now reports the scenes as loaded, unlike in the test above.
    common.answers["Load3DScene"] = 1;
    CCroppingScene3D scene(&common);
    // The positions as loaded are what the save compares with, so the point must be moved after
    // this call. Moved before it, the change would be part of the starting state and no notice
    // would follow.
    scene.LoadScene(saving.dlg);
    saving.dlg.m_points[0].x = 50;   // a moved point
    saving.dlg.StoreToRecord(*saving.pInfo);
    common.calls.clear();
    ASSERT_TRUE(scene.SaveToFiles(saving.dlg));
    ASSERT_EQ(saving.dlg.m_notices.size(), 1u);
    EXPECT_EQ(saving.dlg.m_notices[0], u"タイムライン上で座標が変更されいます。\n素材の更新を行ってください。");
    // One scene file is written, the pre-rendered one; the source scene CAP2.lm3d is left as it is
    // although the dialog names it as its scene.
    EXPECT_EQ(common.With("Save3DScene"), std::vector<std::string>{"Save3DScene(" + Path("CAP.lm3d") + ")"});
    EXPECT_EQ(common.With("SwapCurrentScene"), (std::vector<std::string>{"SwapCurrentScene(1)", "SwapCurrentScene(1)"}));
    // The pre-rendered scene's build keys nothing (target taken as 0).
    const auto save = std::find(common.calls.begin(), common.calls.end(), "Save3DScene(" + Path("CAP.lm3d") + ")");
    const auto swap = std::find(common.calls.begin(), common.calls.end(), "SwapCurrentScene(1)");
    // The search covers the calls from the first swap to the save, the stretch in which the
    // pre-rendered scene is worked on. The dialog's target is 9, so keys here would mean that its
    // number was passed on.
    EXPECT_TRUE(std::none_of(swap, save, [](const std::string& s) { return s.rfind("AddMotion", 0) == 0; }));
    // Unmoved, nothing is told.
    saving.dlg.m_points[0].x = 5;
    saving.dlg.StoreToRecord(*saving.pInfo);
    ASSERT_TRUE(scene.SaveToFiles(saving.dlg));
    // The notices add up over both saves, so a size still at 1 means the second save told nothing.
    EXPECT_EQ(saving.dlg.m_notices.size(), 1u);
}

TEST_F(CroppingFiles, ALockHeldForAMinuteSavesNothingAndTheDialogStaysOpen)
{
    MakeCaption("CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop");
    const auto before = fs::last_write_time(Path("CAP.ex3D"));
    // The lock is made by hand with a content of its own, so the check at the end can tell that
    // the save neither removed nor rewrote a lock it does not hold.
    std::ofstream(Path("CAP.iolock")) << "other";
    CSavingDialog saving(Path("CAP"));
    CMotionRecorder common;
    CCroppingScene3D scene(&common);
    CSleepClock clock;
    KwSetClock(&clock);
    const bool bSaved = scene.SaveToFiles(saving.dlg);
    // The clock is a local object, so it is taken out right after the save and ahead of the
    // checks; a failed check could otherwise end the test with the clock still set.
    KwSetClock(nullptr);
    EXPECT_FALSE(bSaved);
    EXPECT_GE(clock.nNow - 1000, 60000u);
    EXPECT_LE(clock.nNow - 1000, 60500u);
    // 120 sleeps over 60 to 60.5 seconds come to about half a second between two tries for the
    // lock.
    EXPECT_EQ(clock.nSleeps, 120);
    EXPECT_EQ(fs::last_write_time(Path("CAP.ex3D")), before);
    EXPECT_TRUE(common.With("Save3DScene").empty());
    std::ifstream lock(Path("CAP.iolock"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(lock)), {}), "other");

    // The dialog tells the operator and stays open for another OK or Cancel.
    CRecordingCroppingScene recording;
    recording.m_bSaved = false;
    CAnsweredCroppingDialog dlg;
    dlg.m_nMode = 0;
    dlg.m_pInfo = saving.pInfo.get();
    dlg.m_pScene = &recording;
    bool bOpenAfterOk = false;
    // The shot waits until DoModal runs its loop. Whether the dialog is visible is read between
    // the two clicks: after the refused OK it must still be there, and Cancel is then what closes
    // it.
    QTimer::singleShot(0, [&] {
        dlg.Button(IDOK).Click();
        bOpenAfterOk = dlg.isVisible();
        dlg.Button(IDCANCEL).Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bOpenAfterOk);
    EXPECT_EQ(dlg.m_notices, std::vector<std::u16string>{u"切り出し設定を保存できませんでした。"});
}

namespace {

// The render library's scene control as the preview drives it: every call
// recorded, the pause state and motion time set by the test.
class CFakePlayer : public CVyr3DR2_SceneCtrl_Entry {
public:
    // The base gets neither a window nor a scene, as the calls the preview makes are answered by
    // the overrides below.
    CFakePlayer() : CVyr3DR2_SceneCtrl_Entry(nullptr, 0) {}
    int MakeMesh3DScene() override { return Got("MakeMesh3DScene"), 1; }
    int RemoveMesh3DScene() override { return Got("RemoveMesh3DScene"), 1; }
    int SwapCurrentScene(int n) override { return Got("SwapCurrentScene(" + std::to_string(n) + ")"), 1; }
    int Play3DMotion(int32_t n) override { return Got("Play3DMotion(" + std::to_string(n) + ")"), 1; }
    int Pause3DMotion(int32_t n) override { return Got("Pause3DMotion(" + std::to_string(n) + ")"), 1; }
    int Take3DMotion(int32_t n) override { return Got("Take3DMotion(" + std::to_string(n) + ")"), 1; }
    // The two times are set apart from each other: the relative one is the position in the motion,
    // which stays 0 through the start wait, the other one runs from the start of playing.
    int32_t Get3DMotionFrame(int bRelative) override { return bRelative ? nMotionField : nSinceStart; }
    // The same flag answers both questions, whether the motion has come to its end and whether the
    // last take is reached, so setting it ends the motion in either sense.
    int CheckStillEnd3DMotion(int32_t) override { return bEnded; }
    int CheckLastTake(int32_t) override { return bEnded; }
    int CheckInfTake(int32_t, int) override { return 0; }
    void PausePausePoint(int n) override { Got("PausePausePoint(" + std::to_string(n) + ")"); }
    int IsPausePoint() override { return nAtPausePoint; }
    int GetPausePointLength() override { return nPausePoints; }
    void Got(const std::string& s) { calls.push_back(s); }
    std::vector<std::string> calls;
    int nPausePoints = 0, nAtPausePoint = 0, nMotionField = 0, nSinceStart = 0;
    int bEnded = 0;
};

}   // namespace

TEST(CroppingScene3D, APreviewWithTwoStopsArmsPausePointsInTurnAndTakeElsewhereContinues)
{
    EnsureCroppingApplication();
    CAnsweredCroppingDialog dlg;
    dlg.m_nMotionFrame = 60;
    dlg.m_nTotalFrame = 70;
    dlg.m_nStartWait = 10;
    dlg.m_nTargetID = 9;
    dlg.m_points[0] = Point(0, 0, 0, 10, 10, 0.0f);
    dlg.m_points[1] = Point(20, 0, 0, 10, 10, 0.0f, 1);
    dlg.m_points[2] = Point(40, 0, 0, 10, 10, 0.0f, 1);
    CMotionRecorder common;
    CFakePlayer player;
    player.nPausePoints = 2;
    CCroppingScene3D scene(&common, &player);
    scene.OnPreview(dlg);
    ASSERT_TRUE(dlg.m_bPreviewing);
    // The first pause point is armed while the motion is still paused, ahead of the play call, so
    // it cannot be run past.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"MakeMesh3DScene", "SwapCurrentScene(0)", "Pause3DMotion(-1)",
                                                      "PausePausePoint(0)", "Play3DMotion(-1)"}));
    EXPECT_EQ(common.With("AddRootTake"), (std::vector<std::string>{"AddRootTake(40)", "AddRootTake(80)"}));
    // The preview opens at minus the start wait, so frame 0 is where the motion itself begins.
    EXPECT_EQ(dlg.m_nCurrentFrame, -10);

    struct Step {
        int nAtPausePoint;
        std::string strCall;
    };
    // The start has armed pause point 0. A take at that stop arms number 1, a take at the second
    // stop finds no further one and passes -1, and a take away from a stop goes to the player as
    // an ordinary take.
    const Step steps[] = {{1, "PausePausePoint(1)"}, {1, "PausePausePoint(-1)"}, {0, "Take3DMotion(-1)"}};
    for (const Step& s : steps) {
        player.calls.clear();
        player.nAtPausePoint = s.nAtPausePoint;
        scene.OnTake(dlg);
        EXPECT_EQ(player.calls, std::vector<std::string>{s.strCall});
    }

    // The start wait still runs: the time since the start less the wait.
    player.nSinceStart = 8;
    scene.OnPreviewTimer(dlg);
    // 8 fields since the start less the wait of 10 x 2 = 20 fields is -12 fields, which is frame
    // -6.
    EXPECT_EQ(dlg.m_nCurrentFrame, -6);
    // The time since the start is left at 8, so the 25 below can come only from the motion's own
    // position: 50 fields, two to a frame.
    player.nMotionField = 50;
    scene.OnPreviewTimer(dlg);
    EXPECT_EQ(dlg.m_nCurrentFrame, 25);
    EXPECT_TRUE(dlg.m_bPreviewing);
    // The end of the motion stops the preview at the end frame.
    player.calls.clear();
    player.bEnded = 1;
    scene.OnPreviewTimer(dlg);
    EXPECT_FALSE(dlg.m_bPreviewing);
    EXPECT_EQ(dlg.m_nCurrentFrame, 60);
    // On the way out the motion is paused and the scene swapped before the mesh scene is removed,
    // so playing has ended by the time its meshes go.
    EXPECT_EQ(player.calls, (std::vector<std::string>{"Pause3DMotion(-1)", "SwapCurrentScene(0)", "RemoveMesh3DScene"}));
}

TEST(CroppingScene3D, DuringTheStartWaitTheSpeedModeScalesThePreviewTimeAndNoPlaybackFramesKeepsItAsItIs)
{
    EnsureCroppingApplication();
    struct Case {
        int nSpeedMode, nSpeed;
        int32_t nFrame;
    };
    // 8 fields since the start, a start wait of 20 frames in 100.
    const Case cases[] = {
        {1, 50, (8 * 100 * 2 / (50 * 2) - 40) / 2},   // scaled by 100 / 50
        {1, 0, (8 - 40) / 2},                          // no playback frames: factor 1
        {0, 50, (8 - 40) / 2},                         // speed mode off
    };
    for (const Case& c : cases) {
        CAnsweredCroppingDialog dlg;
        dlg.m_nTotalFrame = 100;
        dlg.m_nMotionFrame = 100;
        dlg.m_nStartWait = 20;
        dlg.m_nSpeedMode = c.nSpeedMode;
        dlg.m_nSpeed = c.nSpeed;
        // The flag is set by hand, so the timer step is tested without the start of a preview. The
        // player's motion position stays 0, which keeps it in the start wait.
        dlg.m_bPreviewing = true;
        CMotionRecorder common;
        CFakePlayer player;
        player.nSinceStart = 8;
        CCroppingScene3D scene(&common, &player);
        scene.OnPreviewTimer(dlg);
        EXPECT_EQ(dlg.m_nCurrentFrame, c.nFrame) << c.nSpeedMode << " " << c.nSpeed;
        EXPECT_TRUE(dlg.m_bPreviewing);
    }
}

TEST_F(CroppingFiles, TheStillsAreWrittenInTheirSizesWithTheFormatsSuffix)
{
    struct Case {
        int nCode;
        const char* pszSuffixed;   // null: none
        int nWidth, nHeight;
    };
    // Codes 2 and 3 share the suffix -HD and differ in size alone, so the name is not enough and
    // the picture's width and height are read back too.
    const Case cases[] = {{0, nullptr, 0, 0},         {1, "CAP-SD.TGA", 864, 486},  {2, "CAP-HD.TGA", 1920, 1080},
                          {3, "CAP-HD.TGA", 1280, 720}, {4, "CAP-4K.TGA", 3840, 2160}, {5, "CAP-8K.TGA", 7680, 4320}};
    for (const Case& c : cases) {
        // The cases share one folder, so it is emptied first; a still of the case before would
        // otherwise count as written by this one.
        for (const auto& entry : fs::directory_iterator(m_dir)) fs::remove(entry.path());
        std::ofstream(Path("CAP.QVO")) << "draw";
        // The drawing file gets an old time so that a touch by the save can be seen: its new time
        // has to lie more than a day later.
        SetTime(Path("CAP.QVO"), 1, 0, 0);
        const auto drawn = fs::last_write_time(Path("CAP.QVO"));
        CSavingDialog saving(Path("CAP"));
        saving.dlg.m_nFormatCode = c.nCode;
        CMotionRecorder common;
        CCroppingScene3D scene(&common);
        scene.SaveStills(saving.dlg);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().extension() != ".QVO") names.push_back(entry.path().filename().string());
        // A folder is listed in no fixed order, so the names are sorted before they are compared.
        // The wanted list is sorted as well, since '-' comes before '.' and CAP-SD.TGA therefore
        // belongs ahead of CAP.BMP.
        std::sort(names.begin(), names.end());
        std::vector<std::string> want = {"CAP.BMP", "CAP.JPG", "CAP.PNG", "CAP.TGA"};
        if (c.pszSuffixed != nullptr) want.insert(want.begin() + 1, c.pszSuffixed);
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want) << c.nCode;
        const std::pair<const char*, std::pair<int, int>> sizes[] = {
            {"CAP.TGA", {720, 486}}, {"CAP.PNG", {960, 540}}, {"CAP.BMP", {128, 96}}, {"CAP.JPG", {720, 486}}};
        for (const auto& [pszName, size] : sizes) {
            CKWFrameBuffer fb;
            ASSERT_EQ(CImgFile::LoadImg(CString(Path(pszName)), &fb, nullptr), 0) << pszName;
            EXPECT_EQ(int(fb.GetWidth()), size.first) << pszName;
            EXPECT_EQ(int(fb.GetHeight()), size.second) << pszName;
        }
        if (c.pszSuffixed != nullptr) {
            CKWFrameBuffer fb;
            ASSERT_EQ(CImgFile::LoadImg(CString(Path(c.pszSuffixed)), &fb, nullptr), 0);
            EXPECT_EQ(int(fb.GetWidth()), c.nWidth);
            EXPECT_EQ(int(fb.GetHeight()), c.nHeight);
        }
        // One capture serves every still, the suffixed one included; the sizes are made from that
        // one picture.
        EXPECT_EQ(common.With("DoCapture").size(), 1u);
        EXPECT_GT(fs::last_write_time(Path("CAP.QVO")), drawn + std::chrono::hours(24));
    }
}

namespace {

// The process's threads of that name: the renderer's own are there only
// while it lives.
int ThreadsNamed(const std::string& strName)
{
    int n = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::string strComm;
        std::getline(std::ifstream(task.path() / "comm"), strComm);
        if (strComm == strName) ++n;
    }
    return n;
}

// The middle column of the blue picture in the image's middle row, -1
// when the row shows none.
int BlueMiddle(const QImage& image)
{
    const int y = image.height() / 2;
    int nFirst = -1, nLast = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qBlue(c) > 180 && qRed(c) < 90) {
            if (nFirst < 0) nFirst = x;
            nLast = x;
        }
    }
    return nFirst < 0 ? -1 : (nFirst + nLast) / 2;
}

// The export's dialog once it is the active modal one.
CCroppingSettingDialog* ShownCroppingDialog()
{
    for (QWidget* pWidget : QApplication::topLevelWidgets()) {
        if (pWidget != QApplication::activeModalWidget() || pWidget->windowTitle() != QString::fromUtf8("切り出し設定"))
            continue;
        const QList<QWidget*> children = pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (children.size() == 1) return static_cast<CCroppingSettingDialog*>(children.front());
    }
    return nullptr;
}

}   // namespace

TEST_F(CroppingFiles, TheExportsDialogPlaysTheMotionInItsPreviewWindowAndReleasesTheRendererOnEveryWayOut)
{
    // The host's delivery of posted messages, which brings the preview's
    // pictures to its view.
    CKwQtMessagePump pump;
    // Both counts are taken before a renderer exists and are what the process must return to after
    // each dialog.
    const int nPreviewThreads = ThreadsNamed("R2 preview");
    const int nMakeThreads = ThreadsNamed("R2 make");
    // Threads the render thread starts take its name too, and a pool of the
    // process made by the first renderer stays: the count after the first
    // dialog is the count after every other.
    int nRenderThreads = -1;
    // OK after the preview was stopped by its button; Cancel while it plays.
    for (const int nEnd : {IDOK, IDCANCEL}) {
        CLumora3DCommon* pCaller = CreateLumora3DCommon(1);
        ASSERT_NE(pCaller, nullptr);
        ASSERT_TRUE(MakeCroppingPictureScene(*pCaller));
        auto pInfo = MakeCroppingPictureRecord(300);
        bool bRenderer = false, bThreads = false, bPreviewShown = false, bAreaBack = false;
        int nFrameSeen = 0;
        std::vector<int> middles;
        int nPhase = 0;
        // A preview that never shows three positions would leave the modal loop running for good.
        // After 60 seconds the timer closes the dialog itself, and the checks below then report
        // what was missing.
        const auto tDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            CCroppingSettingDialog* pDlg = ShownCroppingDialog();
            if (pDlg == nullptr) return;
            auto* pScene = static_cast<CCroppingScene3D*>(pDlg->m_pScene);
            // The first tick that finds the dialog checks the renderer and its threads and starts
            // the preview; later ticks watch it play.
            if (nPhase == 0) {
                bRenderer = pScene->Renderer() != nullptr && pScene->PreviewView() != nullptr;
                // In the first round a single render thread is enough, as the stored count is
                // still -1. In the second the count must rise above what the first dialog left
                // behind, or no new renderer was started.
                bThreads = ThreadsNamed("R2 render") > std::max(nRenderThreads, 0) &&
                           ThreadsNamed("R2 make") == nMakeThreads + 1 && ThreadsNamed("R2 preview") == nPreviewThreads + 1;
                pDlg->Button(CCroppingSettingDialog::IDC_PREVIEW).Click();
                nPhase = 1;
                return;
            }
            CKwRenderView* pView = pScene->PreviewView();
            const bool bLate = std::chrono::steady_clock::now() > tDeadline;
            if (nPhase == 1 && pView != nullptr && pDlg->m_bPreviewing) {
                bPreviewShown = pView->isVisible() && !pDlg->m_area.isVisible();
                nFrameSeen = std::max(nFrameSeen, pDlg->m_nCurrentFrame);
                const int x = BlueMiddle(pView->grab().toImage());
                // A position is noted when it differs from the last one, so several grabs of the
                // same picture do not pass for movement. Three positions are needed before the
                // dialog is closed.
                if (x >= 0 && (middles.empty() || x != middles.back())) middles.push_back(x);
                if (middles.size() < 3 && !bLate) return;
                nPhase = 2;
                if (nEnd == IDOK) {
                    // The same button that started the preview stops it. The edit area must then
                    // be back and the preview's view hidden before OK is pressed; the Cancel round
                    // skips this and closes the dialog in the middle of playing.
                    pDlg->Button(CCroppingSettingDialog::IDC_PREVIEW).Click();
                    bAreaBack = !pDlg->m_bPreviewing && pDlg->m_area.isVisible() && !pView->isVisible();
                }
                pDlg->Button(nEnd).Click();
                timer.stop();
            } else if (bLate) {
                timer.stop();
                pDlg->Button(nEnd).Click();
            }
        });
        timer.start(20);
        EXPECT_EQ(DoCroppingSettingDialogDirect(pInfo.get(), pCaller), nEnd == IDOK ? 1 : 0) << nEnd;
        EXPECT_TRUE(bRenderer) << nEnd;
        EXPECT_TRUE(bThreads) << nEnd;
        EXPECT_TRUE(bPreviewShown) << nEnd;
        // The picture moved to the right, step by step, as the motion played.
        ASSERT_GE(middles.size(), 3u) << nEnd;
        EXPECT_TRUE(std::is_sorted(middles.begin(), middles.end())) << nEnd;
        EXPECT_GT(nFrameSeen, 0) << nEnd;
        if (nEnd == IDOK) { EXPECT_TRUE(bAreaBack); }
        // The count is stored after the first dialog, so the check below says nothing new in that
        // round; in the second it shows that no render thread was left over.
        if (nRenderThreads < 0) nRenderThreads = ThreadsNamed("R2 render");
        EXPECT_EQ(ThreadsNamed("R2 render"), nRenderThreads) << nEnd;
        EXPECT_EQ(ThreadsNamed("R2 make"), nMakeThreads) << nEnd;
        EXPECT_EQ(ThreadsNamed("R2 preview"), nPreviewThreads) << nEnd;
        ReleaseLumora3DCommon(pCaller);
    }

    // A scene file that does not load cancels the dialog, which still
    // releases its renderer.
    MakeCaption("CAP.lm3d", sizeof(VYR_EX3D_INFO), u"Crop");
    // The scene file holds plain text, so its load fails. This export answers 1 for the cancelled
    // dialog, where the direct one answers 0, and keeps 2 for a caption without a setting.
    EXPECT_EQ(DoCroppingSettingDialog(Event()), 1);
    EXPECT_EQ(ThreadsNamed("R2 render"), nRenderThreads);
    EXPECT_EQ(ThreadsNamed("R2 make"), nMakeThreads);
}
