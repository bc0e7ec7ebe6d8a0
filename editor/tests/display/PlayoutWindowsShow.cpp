// The playout engine's remote debug window over an engine that stands
// still (Next loaded, OA and Out at their take), and a next-output window
// with a blue picture lying over a grey window titled "Cover", for the
// display suite (argument 1: the test's folder). Once both show it writes
// "dialog.txt" (cancel, next: the cancel button and the next-output
// window) and then "state.txt" ("takes <n> <Next> <OA> <Out>": the takes
// asked for and the three status labels) whenever that changes.

#include <QApplication>
#include <QTimer>

#include <string>

#include "editor/tests/display/HostProgram.h"
#include "system/playout/ui/NextOutDlg.h"
#include "system/playout/ui/RemoteDebugDlg.h"
#include "system/tests/FakeKwVideo.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    SetUpHostProgram();
    const std::string strFolder = argv[1];

    CFakeKwVideo video;
    video.m_nNext = CKwVideoBase::statusLoaded;
    video.m_nOA = CKwVideoBase::statusOATake;
    video.m_nOut = CKwVideoBase::statusOutTake;
    CRemoteDebugDlg debug;
    if (!debug.CreateDlg(nullptr)) return 3;
    debug.SetOwner(&video);
    debug.move(60, 60);
    debug.show();

    QWidget cover;
    cover.setWindowTitle(QStringLiteral("Cover"));
    cover.setStyleSheet(QStringLiteral("background: #808080"));
    cover.setGeometry(400, 100, 300, 200);
    cover.show();
    CNextOutDlg next;
    if (!next.CreateDlg(nullptr)) return 3;
    next.GetFrameBuffer().CreateFrameBuffer(16, 9, 1);
    next.GetFrameBuffer().ClearCol(0xFF2040E0);
    next.setGeometry(550, 200, 300, 200);
    next.show();
    next.raise();

    QTimer watch;
    bool bReported = false;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&debug) || !HostWindowPlaced(&next)) return;
        if (!bReported) {
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "cancel", debug.GetDlgItem(CRemoteDebugDlg::IDC_CANCEL_TAKE));
                WriteHostRect(out, "next", &next);
                WriteHostRect(out, "cover", &cover);
            });
            bReported = true;
        }
        std::string strState = "takes " + std::to_string(video.m_takes.size());
        for (int nID : {2000, 2001, 2002}) strState += ' ' + debug.GetDlgItem(nID)->GetWindowText().ToUtf8();
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    return qapp.exec();
}
