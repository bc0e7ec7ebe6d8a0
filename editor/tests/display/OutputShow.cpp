// The output dialogs on their own, for the display suite, over a scripted
// output video object whose output area plays when TAKE is pressed and
// waits again when STOP is.
// Arguments: the folder for the files, then "preview" or "print".
//   dialog.txt  "name x y w h" of the controls the test uses; for the
//               preview also "state <enabled buttons> 0 0 0" (TOP 1,
//               TAKE 2, STOP 4, CLEAR 8), rewritten whenever it changes
//   result.txt  preview: the result code, the OAPlay and the OATake(takeOK)
//               calls, and 1 when the video window came back hidden and
//               without parent; print: the result code and the top margin

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "editor/export/PreviewDialog.h"
#include "editor/export/PrintSetup2Dialog.h"
#include "editor/tests/FakeVideoPort.h"
#include "editor/tests/display/HostProgram.h"

namespace {

class CPlayingPort : public CFakeVideoPort {
public:
    CPlayingPort() { m_nOA = statusOAEffSet; }
    int OAPlay(int n) override
    {
        m_nOA = statusOAAction;
        return CFakeVideoPort::OAPlay(n);
    }
    int OATake(int n) override
    {
        if (n == takeOK && m_nOA == statusOAAction) m_nOA = statusOATake;
        return CFakeVideoPort::OATake(n);
    }
};

int RunPreview(const std::string& strFolder)
{
    CPlayingPort video;
    // The engine's picture: a blue field.
    video.m_window.setAutoFillBackground(true);
    QPalette palette = video.m_window.palette();
    palette.setColor(QPalette::Window, QColor(40, 70, 200));
    video.m_window.setPalette(palette);
    CPreviewDialog dlg;
    dlg.m_pVideo = &video;
    dlg.m_pVideoWnd = &video.m_window;
    QTimer watch;
    std::string strWritten;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isActiveWindow() || !HostWindowPlaced(&dlg)) return;
        std::ostringstream out;
        WriteHostRect(out, "take", dlg.Item(IDC_PREVIEW_TAKE));
        WriteHostRect(out, "stop", dlg.Item(IDC_PREVIEW_STOP));
        WriteHostRect(out, "video", &video.m_window);
        unsigned nEnabled = 0;
        for (UINT i = 0; i < 4; ++i)
            if (dlg.Item(IDC_PREVIEW_TOP + i)->IsWindowEnabled()) nEnabled |= 1u << i;
        out << "state " << nEnabled << " 0 0 0\n";
        if (out.str() == strWritten) return;
        strWritten = out.str();
        WriteHostFile(strFolder, "dialog", [&](std::ostream& file) { file << strWritten; });
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    const auto& calls = video.m_calls;
    const auto nPlay = std::count(calls.begin(), calls.end(), "OAPlay 0");
    const auto nTake = std::count(calls.begin(), calls.end(), "OATake 1");
    const bool bBack = video.m_window.parentWidget() == nullptr && !video.m_window.isVisible();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << nPlay << ' ' << nTake << ' ' << (bBack ? 1 : 0) << '\n';
    });
    return 0;
}

int RunPrint(const std::string& strFolder)
{
    CPrintSetup2Dialog dlg;
    dlg.m_values.nTop = dlg.m_values.nBottom = dlg.m_values.nLeft = dlg.m_values.nRight = 20;
    dlg.m_values.nBackType = 2;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "top", dlg.Item(IDC_PRINT_MARGIN_TOP));
        WriteHostRect(out, "ok", dlg.Item(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << ' ' << dlg.m_values.nTop << '\n'; });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    SetUpHostProgram();
    const std::string strFolder = argv[1];
    return std::string(argv[2]) == "print" ? RunPrint(strFolder) : RunPreview(strFolder);
}
