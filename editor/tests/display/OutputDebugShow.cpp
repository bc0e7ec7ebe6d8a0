// The output control's status window over an output that stands still
// (standby Complete, play Take), the output manager's timing window over
// a manager with one line and a renderer, and the playout engine's debug
// window over an engine that plays with a board front, for the display
// suite (argument 1: the test's folder). Once all show it writes
// "dialog.txt" (status, clear, table, playout, expand: the status window,
// its "キャンセル" button, the timing table, the playout window and its
// ">" button) and then "state.txt" ("clears <n> closes <n> shown <0|1>
// table <w>x<h> client <w>x<h> resets <n> playout <w>x<h> expanded
// <0|1>") whenever that changes.

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "editor/tests/display/HostProgram.h"
#include "system/output/OutputCtrl.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/VacOutputManager.h"
#include "system/output/ui/OutctrlDebugDlg.h"
#include "system/output/ui/OutctrlMngDebugDlg.h"
#include "system/playout/ui/VideoDebugDlg.h"
#include "system/tests/FakeLumora3DRender2.h"

using namespace ovrin::plumo;

namespace {

class CStillOutput : public IOutputCtrl {
public:
    bool IsConnected() override { return true; }
    bool IsVideoOutputEnable() override { return true; }
    bool IsAudioOutputEnable() override { return true; }
    StandbyStatus GetStandbyStatus() override { return StandbyStatus::Complete; }
    PlayStatus GetPlayStatus() override { return PlayStatus::Take; }
    bool IsOpenDebugWindow() override { return true; }
    void OpenDebugWindow() override {}
    void CloseDebugWindow() override { ++nCloses; }
    int64_t Connect(const void*) override { return 0; }
    void Disconnect() override {}
    int64_t EnableVideoOutput(bool) override { return 0; }
    int64_t EnableAudioOutput(bool) override { return 0; }
    int64_t Standby(const VYR_EVENT_INFO*, const char16_t*) override { return 0; }
    int64_t StandbyClear(bool) override { return 0; }
    int64_t Play(int) override { return 0; }
    int64_t DirectPlay(int, const VYR_EVENT_INFO*, const char16_t*) override { return 0; }
    int64_t Take(int) override { return 0; }
    int64_t Clear() override { return ++nClears, 0; }
    int64_t Pause() override { return 0; }
    int64_t Resume() override { return 0; }
    int64_t ChangeScrollSpeed(int) override { return 0; }
    int64_t CaptureImage(InputLine, int, CKWFrameBuffer*) override { return 0; }
    int64_t ChangeBackground(BackgroundType) override { return 0; }
    int64_t Command(int, int, int, void*) override { return 0; }
    int nClears = 0, nCloses = 0;
};

class CShownManager : public CVacOutputManager {
public:
    explicit CShownManager(CPlumo3D_Main* pMain)
    {
        m_nMaxLine = 1;
        m_p3DMain[0] = pMain;
    }
    ~CShownManager() override
    {
        m_nMaxLine = 0;
        m_p3DMain[0] = nullptr;
    }
    std::recursive_mutex& Lock() { return m_cs; }
};

// An engine playing a caption on a board whose counters run; it has no
// renderer and no output interface of its own.
class CPlayingEngine : public IKwVideoDebugOwner {
public:
    bool HoldConnection() override { return true; }
    void ReleaseConnection() override {}
    int GetLogLevel() override { return nLevel; }
    void SetLogLevel(int n) override { nLevel = n; }
    int NextCheckStatus() override { return 2; }
    int OACheckStatus() override { return 6; }
    int OutCheckStatus() override { return 2; }
    void OATake(int) override {}
    int Get3DSceneEnd() override { return 1; }
    int Get3DTakeEnd() override { return 0; }
    CLumora3DRender* Get3DRender() override { return nullptr; }
    bool BeginRenderAccess() override { return false; }
    void EndRenderAccess() override {}
    bool HasOutputInterface() override { return false; }
    const uint32_t* GetBoardCounters() override
    {
        ++counters[0];
        return counters;
    }
    int nLevel = 1;
    uint32_t counters[CVideoDebugDlg::kBoardCounters] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    SetUpHostProgram();
    const std::string strFolder = argv[1];

    CStillOutput output;
    COutctrlDebugDlg status;
    status.SetOwner(&output);
    if (!status.CreateDlg(nullptr)) return 3;
    status.move(800, 400);
    status.show();

    render2test::CFakeRender2 render;
    for (int j = 0; j < 12; ++j) render.stopWatches[size_t(j)].nLast = 1000 * (j + 1);
    render.progress = {{3, 0.5f}};
    render.dispFrames = {{3, 42}};
    CPlumo3D_Main main(&render);
    CShownManager manager(&main);
    COutctrlMngDebugDlg timing;
    timing.SetOwner(&manager, &manager.Lock());
    if (!timing.CreateDlg(nullptr)) return 3;
    timing.move(40, 350);
    timing.show();

    CPlayingEngine engine;
    engine.counters[29] = 3;
    CVideoDebugDlg playout;
    playout.SetOwner(&engine);
    if (!playout.CreateDlg(nullptr)) return 3;
    playout.move(40, 40);
    playout.show();

    QTimer watch;
    bool bReported = false;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&status) || !HostWindowPlaced(&timing) || !HostWindowPlaced(&playout)) return;
        CWnd* pTable = timing.GetDlgItem(COutctrlMngDebugDlg::IDC_TABLE);
        if (!bReported) {
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "status", &status);
                WriteHostRect(out, "clear", status.GetDlgItem(COutctrlDebugDlg::IDC_CLEAR));
                WriteHostRect(out, "table", pTable);
                WriteHostRect(out, "playout", &playout);
                WriteHostRect(out, "expand", playout.GetDlgItem(CVideoDebugDlg::IDC_EXPAND));
            });
            bReported = true;
        }
        // A reset stopwatch starts again from its last time 0.
        int nResets = 0;
        for (int j = 0; j < 12; ++j) nResets += render.stopWatches[size_t(j)].nLast == 0 ? 1 : 0;
        const std::string strState = "clears " + std::to_string(output.nClears) + " closes " +
                                     std::to_string(output.nCloses) + " shown " +
                                     std::to_string(status.isVisible() ? 1 : 0) + " table " +
                                     std::to_string(pTable->width()) + "x" + std::to_string(pTable->height()) +
                                     " client " + std::to_string(timing.width()) + "x" +
                                     std::to_string(timing.height()) + " resets " + std::to_string(nResets) +
                                     " playout " + std::to_string(playout.width()) + "x" +
                                     std::to_string(playout.height()) + " expanded " +
                                     std::to_string(playout.IsExpanded() ? 1 : 0);
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    return qapp.exec();
}
