// The output control's status window over an output that stands still
// (standby Complete, play Take) and the output manager's timing window over
// a manager with one line and a renderer, for the display suite (argument
// 1: the test's folder). Once both show it writes "dialog.txt" (status,
// clear, table: the status window, its "キャンセル" button and the timing
// table) and then "state.txt" ("clears <n> closes <n> shown <0|1> table
// <w>x<h> client <w>x<h> resets <n>") whenever that changes.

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
    status.move(40, 40);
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
    timing.move(40, 260);
    timing.show();

    QTimer watch;
    bool bReported = false;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&status) || !HostWindowPlaced(&timing)) return;
        CWnd* pTable = timing.GetDlgItem(COutctrlMngDebugDlg::IDC_TABLE);
        if (!bReported) {
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "status", &status);
                WriteHostRect(out, "clear", status.GetDlgItem(COutctrlDebugDlg::IDC_CLEAR));
                WriteHostRect(out, "table", pTable);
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
                                     std::to_string(timing.height()) + " resets " + std::to_string(nResets);
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    return qapp.exec();
}
