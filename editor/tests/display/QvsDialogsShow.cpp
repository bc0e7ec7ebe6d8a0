// The scene-store save form on its own, for the display suite, over a
// store with one caption at A057, opened on address A055. The form's "参照" opens the address
// list. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the form, its "参照", the stored
//               caption's picture and OK
//   list.txt    the list, the label of cell 7 and its OK, once it shows
//   result.txt  the form's result code and the address it returns

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "editor/app/AppStrings.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/scenestore/QvsDlg.h"
#include "editor/scenestore/QvsListDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/WinPath.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/VyrFiles.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    RegisterAppStrings();
    CKwQtMessagePump pump;

    std::filesystem::create_directories(kw::MapPath(u"D:\\store\\A\\057"));
    VYR_EVENT_INFO_W info;
    std::memset(&info, 0, sizeof(info));
    const std::u16string title = u"ニュース速報", name = u"A057.qvo";
    std::copy(title.begin(), title.end(), info.Title);
    std::copy(name.begin(), name.end(), info.FileName);
    info.Use = 1;
    info.SizeCode = 2;
    if (CVyrFiles::SaveEventInfo(u"D:\\store\\A\\057\\A057.dat", &info) == 0) return 3;
    CKWFrameBuffer fb;
    fb.CreateFrameBuffer(160, 90, 1);
    for (LONG y = 0; y < 90; ++y)
        for (LONG x = 0; x < 160; ++x) fb.GetBufferDWord()[y * 160 + x] = 0xFF20A0E0;
    CKWTargaImage tga;
    if (tga.SaveImage(u"D:\\store\\A\\057\\A057.tga", &fb, 0) != 0) return 4;

    CQvsListDialog::SetDoModalHook([&](CQvsListDialog& list) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (list.GetCurrentPage() < 0 || !HostWindowPlaced(&list)) return;
            WriteHostFile(strFolder, "list", [&](std::ostream& out) {
                WriteHostRect(out, "window", &list);
                WriteHostRect(out, "cell", &list.Label(7));
                WriteHostRect(out, "ok", list.GetDlgItem(IDOK));
            });
            watch.stop();
        });
        watch.start(50);
        return list.CKwTemplateDialog::DoModal();
    });

    CQvsDlg dlg;
    dlg.m_nMode = 1;
    dlg.m_strQvsFolder = u"D:\\store\\";
    dlg.m_strLocation = u"本社";
    dlg.m_nAreaIndex = 0;
    dlg.m_nAddress = 55;
    dlg.m_strTitle = u"新しいテロップ";
    dlg.m_pCaptionFb = &fb;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "window", &dlg);
        WriteHostRect(out, "browse", dlg.GetDlgItem(1615));
        WriteHostRect(out, "stored", &dlg.StoredPicture());
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << ' ' << dlg.m_nAddress << '\n'; });
    return 0;
}
