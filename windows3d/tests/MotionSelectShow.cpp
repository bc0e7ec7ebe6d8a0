// The motion selector on its own, for the display suite, on the render
// library's own renderer: a folder of three motion files written by the
// program (each keys a group from x -600 to 600, over 60, 90 and 120
// frames), and as the source a scene image of the cut-out tests' blue
// picture in its group "Crop", so a motion shows as the picture moving.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the tree, the list, the preview and the
//               buttons, once the window shows and again whenever the
//               preview moves or changes its size
//   result.txt  the result code, the index of the chosen file (-1 none)
//               and whether the image's group then holds that motion

#include <QApplication>

#include <filesystem>
#include <ostream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"
#include "windows3d/Lumora3DMotionSelector/FileListBox.h"
#include "windows3d/Lumora3DMotionSelector/FolderListBox.h"
#include "platform/MemFile.h"
#include "windows3d/Lumora3DMotionSelector/MotionSelectDlg.h"
#include "windows3d/tests/CroppingPictureScene.h"
#include "windows3d/tests/MotionSelectFixtures.h"
#include "windows3d/uikit/ButtonImage.h"

using namespace mselecttest;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    // The preview's pictures reach the view as posted messages.
    CKwQtMessagePump pump;
    const std::filesystem::path motions = std::filesystem::path(strFolder) / "motions";
    const int frames[3] = {60, 90, 120};
    for (int n = 0; n < 3; ++n)
        if (!WriteMotionFile(motions / ("m" + std::to_string(n) + ".txt"), 600.0f, -600.0f, frames[n],
                             u"Object_Plain_Group"))
            return 3;
    CLumora3DCommon* pScene = CreateLumora3DCommon(1);
    if (pScene == nullptr || !MakeCroppingPictureScene(*pScene)) return 3;
    const int nRect = pScene->GetObjectByName(u"Crop", 0);
    if (nRect == 0) return 3;
    CMemFile* pImage = pScene->SaveToMemFile();
    if (pImage == nullptr) return 3;

    CMotionSelect_Dlg dlg;
    dlg.SetInitialPath(U16(motions).c_str(), nullptr);
    dlg.SetSceneImageObject(pImage, static_cast<UINT>(nRect));
    QTimer watch;
    // Written again whenever the preview moves or changes its size.
    QRect rcWritten;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CMotionSelectWnd* pWnd = dlg.GetWindow();
        if (pWnd == nullptr || !HostWindowPlaced(pWnd)) return;
        const QRect rcPreview(pWnd->Preview().mapToGlobal(QPoint(0, 0)), pWnd->Preview().size());
        if (rcPreview == rcWritten) return;
        rcWritten = rcPreview;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "tree", &pWnd->Tree());
            WriteHostRect(out, "list", &pWnd->List());
            WriteHostRect(out, "preview", &pWnd->Preview());
            WriteHostRect(out, "play", pWnd->Button(CMotionSelectWnd::IDC_PLAY));
            WriteHostRect(out, "cancel", pWnd->Button(IDCANCEL));
            WriteHostRect(out, "ok", pWnd->Button(IDOK));
            RECT rc {};
            pWnd->List().GetItemRect(1, &rc);
            const QPoint at = pWnd->List().GetViewport()->mapToGlobal(QPoint(rc.left, rc.top));
            out << "second " << at.x() << ' ' << at.y() << ' ' << (rc.right - rc.left) << ' ' << (rc.bottom - rc.top) << '\n';
        });
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    const std::string strPath = CString(dlg.GetMotionPath()).ToUtf8();
    int nChosen = -1;
    for (int n = 0; n < 3; ++n)
        if (strPath == (motions / ("m" + std::to_string(n) + ".txt")).string()) nChosen = n;
    CLumora3DCommon* pCheck = CreateLumora3DCommon(1);
    pImage->SeekToBegin();
    const int nKeys = pCheck && pCheck->Load3DSceneFromMemFile(pImage)
                          ? pCheck->GetMotionLength(pCheck->GetObjectByName(u"Crop", 0), -1)
                          : -1;
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << ' ' << nChosen << ' ' << (nChosen >= 0 && nKeys == frames[nChosen]) << '\n'; });
    ReleaseLumora3DCommon(pCheck);
    pScene->DeleteMemFile(pImage);
    ReleaseLumora3DCommon(pScene);
    return 0;
}
