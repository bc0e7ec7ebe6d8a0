// The caption preview dialog in its framed form with all its buttons, for
// the display suite (argument 1: the test's folder). It loads a cut caption
// of one red-pink picture that waits for Take. "dialog.txt" holds the
// preview surface and the buttons; "state.txt" the dialog's status and the
// enable flags ("status <s> top <t> take <t> clear <c>") whenever they
// change. Once the test writes "close.txt" the dialog closes and
// "result.txt" holds the last status.

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/WinPath.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWTargaImage.h"
#include "system/base/Render3DService.h"
#include "system/base/ui/SystemUi.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/VyrPreviewDlg.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    SetUpHostProgram();
    CKwQtMessagePump pump;
    KwStartSystemUi();
    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    const std::string strFolder = argv[1];

    const std::u16string folder = u"C:\\cap\\";
    std::filesystem::create_directories(kw::MapPath(CString(folder.c_str())));
    CKWFrameBuffer picture(1920, 1080, 1);
    picture.ClearCol(0xFFC02040);
    // Run-length coded: the reader yields the processor after every 4 KB
    // piece, and a plain 8 MB picture's two thousand yields take the load
    // far beyond the test's wait on a busy machine.
    if (CKWTargaImage().SaveImage((folder + u"X001-HD.TGA").c_str(), &picture, 1) != 0) return 3;
    VYR_EVENT_INFO_W e;
    std::memset(&e, 0, sizeof(e));
    const std::u16string name = u"A001.TGA";
    std::copy(name.begin(), name.end(), e.FileName);
    e.Use = 1, e.SizeCode = 2, e.InEffect.Type = 1;
    e.DirectPlay = 1;   // waits for Take

    CVyrPreviewDlg dlg;
    if (dlg.InsCreate2(1, nullptr, 0, POINT{40, 40}, SIZE{480, 270}, 1, 1, 1, 1, 1, 1) != 1) return 4;
    if (dlg.ChangeOA(&e, (folder + u"X001.dat").c_str()) != 1) return 5;

    QTimer watch;
    std::string strLast;
    bool bOpen = true;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!bOpen) return;
        if (std::filesystem::exists(strFolder + "/close.txt")) {
            bOpen = false;
            const int nStatus = dlg.GetStatus();
            dlg.close();
            WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nStatus << '\n'; });
            return;
        }
        if (!HostWindowPlaced(&dlg)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "preview", dlg.GetPreview());
            WriteHostRect(out, "take", dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_TAKE));
            WriteHostRect(out, "clear", dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_CLEAR));
            WriteHostRect(out, "debug", dlg.GetButton(CVyrPreviewDlg::IDC_PRV_BTN_DEBUG));
        });
        const std::string strState = "status " + std::to_string(dlg.GetStatus()) + " top " +
                                     std::to_string(dlg.GetEnableButtonTop()) + " take " +
                                     std::to_string(dlg.GetEnableButtonTake()) + " clear " +
                                     std::to_string(dlg.GetEnableButtonClear());
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    const int nResult = qapp.exec();
    KwSetSoftOutputRenderer(nullptr);
    return nResult;
}
