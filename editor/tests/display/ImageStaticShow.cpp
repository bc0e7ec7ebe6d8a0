// The file dialog for pictures over a folder of two pictures (argument 1:
// the test's folder), for the display suite. Once the dialog lists both
// it writes "dialog.txt" (preview, red, blue: the preview control and the
// two rows), then "state.txt" ("preview <has image> <width> <height>")
// whenever the preview's picture changes, and on closing "result.txt".

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <string>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/ImgFile.h"

namespace {

bool WritePicture(const std::string& strPath, int w, int h, DWORD dwColour)
{
    CKWFrameBuffer fb(w, h, 1);
    fb.ClearCol(dwColour);
    CImgFile img;
    return img.SaveImage(&fb, CString(strPath.c_str()).GetString()) == 0;
}

// The row of the file in the dialog's shown view, in screen coordinates.
QRect RowOf(QFileDialog& dlg, const QString& strName)
{
    for (auto* pView : dlg.findChildren<QAbstractItemView*>()) {
        if (!pView->isVisible() || pView->model() == nullptr) continue;
        QAbstractItemModel* pModel = pView->model();
        const QModelIndex root = pView->rootIndex();
        for (int r = 0; r < pModel->rowCount(root); ++r) {
            const QModelIndex index = pModel->index(r, 0, root);
            if (index.data().toString() != strName) continue;
            const QRect rc = pView->visualRect(index);
            if (rc.isEmpty()) return {};
            return QRect(pView->viewport()->mapToGlobal(rc.topLeft()), rc.size());
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CKwQtMessagePump pump;
    const std::string strFolder = argv[1];
    const std::string strPictures = strFolder + "/pictures";
    std::filesystem::create_directories(strPictures);
    if (!WritePicture(strPictures + "/red.bmp", 192, 108, 0xFFE02020)) return 3;
    if (!WritePicture(strPictures + "/blue.bmp", 90, 160, 0xFF2040E0)) return 3;

    CCptDrawFileDialog dlg(TRUE, CString(u".bmp"), CString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           GetPictureFilter(false));
    dlg.SetInitialDir(CString(strPictures.c_str()));
    QTimer watch;
    bool bReported = false;
    std::string strLast;
    // The dialog lists the folder as it reads it and sorts it afterwards:
    // rows are reported once they have kept their places for a while.
    QRect rcLastRed, rcLastBlue;
    int nSteady = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QFileDialog& qdlg = dlg.GetFileDialog();
        if (!HostWindowPlaced(&qdlg)) return;
        if (!bReported) {
            const QRect rcRed = RowOf(qdlg, QStringLiteral("red.bmp"));
            const QRect rcBlue = RowOf(qdlg, QStringLiteral("blue.bmp"));
            if (rcRed.isEmpty() || rcBlue.isEmpty()) return;
            nSteady = rcRed == rcLastRed && rcBlue == rcLastBlue ? nSteady + 1 : 0;
            rcLastRed = rcRed;
            rcLastBlue = rcBlue;
            if (nSteady < 6) return;
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "preview", &dlg.GetPreview());
                out << "red " << rcRed.x() << ' ' << rcRed.y() << ' ' << rcRed.width() << ' ' << rcRed.height() << '\n';
                out << "blue " << rcBlue.x() << ' ' << rcBlue.y() << ' ' << rcBlue.width() << ' ' << rcBlue.height()
                    << '\n';
            });
            bReported = true;
        }
        const CImageStatic& preview = dlg.GetPreview();
        const std::string strState = "preview " + std::to_string(preview.HasImage() ? 1 : 0) + ' ' +
                                     std::to_string(preview.GetImage().GetWidth()) + ' ' +
                                     std::to_string(preview.GetImage().GetHeight());
        if (strState == strLast) return;
        strLast = strState;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << '\n'; });
    return 0;
}
