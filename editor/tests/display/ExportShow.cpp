// The export dialogs on their own, for the display suite. The still
// export runs modally over a 640 × 360 picture whose left half is opaque
// red and whose right half is transparent, writes where its controls are
// once it shows, and when it closes what it returned and what the last
// saved file holds. With "movie" the movie export runs instead, given the
// title "caption" and 1280 × 720.
// Arguments: the folder for the files, the path the test saves to (or
// "movie").
//   dialog.txt  "name x y w h" of the picture, the W box, "TGA保存" and
//               "キャンセル"; for the movie export the folder edit, the
//               "TIFF連番" button, the upper half of the frames-before spin
//               and "OK", and a line "state kind frames-before length 0"
//               of what the kind buttons, the frames-before edit and the
//               folder edit show
//   result.txt  the result code, the area X Y W H, then the saved file's
//               width, height and first pixel (0 0 0 when unreadable); for
//               the movie export the result code, the file kind, frames
//               before, width, height and the folder

#include <QApplication>
#include <QTimer>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "editor/export/ExportMovieDialog.h"
#include "editor/export/ExportPixDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "raster/ImgFile.h"

namespace {

// Runs the dialog modally, writing "dialog.txt" while it is placed and
// active, again whenever a place changes: the window manager may move the
// window after it first shows.
template <class Dlg>
int RunWatched(Dlg& dlg, const std::string& strFolder, const std::function<void(std::ostream&)>& fnRects)
{
    QTimer watch;
    std::string strWritten;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isActiveWindow() || !HostWindowPlaced(&dlg)) return;
        std::ostringstream out;
        fnRects(out);
        if (out.str() == strWritten) return;
        strWritten = out.str();
        WriteHostFile(strFolder, "dialog", [&](std::ostream& file) { file << strWritten; });
    });
    watch.start(50);
    return dlg.DoModal();
}

int RunMovie(const std::string& strFolder)
{
    CExportMovieDialog dlg;
    dlg.m_strTitle = u"caption";
    dlg.m_nWidth = 1280;
    dlg.m_nHeight = 720;
    const int nResult = RunWatched(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "folder", dlg.Item(2905));
        WriteHostRect(out, "tiff", dlg.Item(2910));
        const QWidget* pSpin = dlg.Spin(2922);
        const QPoint at = pSpin->mapToGlobal(QPoint(0, 0));
        out << "spinup " << at.x() << ' ' << at.y() << ' ' << pSpin->width() << ' ' << pSpin->height() / 2 << '\n';
        WriteHostRect(out, "ok", dlg.Item(IDOK));
        // What the kind buttons and the frames-before edit show, as the
        // first two numbers of a line of the same form.
        int nKind = -1;
        for (int i = 0; i < 5; ++i)
            if (static_cast<CButton*>(dlg.Item(2909 + static_cast<UINT>(i)))->GetCheck() == BST_CHECKED) nKind = i;
        out << "state " << nKind << ' ' << QString::fromStdU16String(dlg.Item(2921)->GetWindowText().str()).toInt()
            << ' ' << dlg.Item(2905)->GetWindowText().GetLength() << " 0\n";
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nFileFormat << ' ' << dlg.m_nTopBlank << ' ' << dlg.m_nWidth << ' '
            << dlg.m_nHeight << ' ' << QString::fromStdU16String(dlg.m_strFolder.str()).toStdString() << '\n';
    });
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    if (std::string(argv[2]) == "movie") return RunMovie(strFolder);
    const CString strSaved(QString::fromLocal8Bit(argv[2]).toStdU16String().c_str());

    CExportPixDialog dlg;
    dlg.m_nVideoType = 0;
    constexpr LONG cx = 640, cy = 360;
    dlg.m_fbExport.CreateFrameBuffer(cx, cy, 1);
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx / 2; ++x) dlg.m_fbExport.GetBufferDWord()[y * cx + x] = 0xFFFF0000u;
    const int nResult = RunWatched(dlg, strFolder, [&](std::ostream& out) {
        const QPoint at = dlg.mapToGlobal(QPoint(dlg.m_rcImage.left, dlg.m_rcImage.top));
        out << "image " << at.x() << ' ' << at.y() << ' ' << dlg.m_rcImage.Width() << ' ' << dlg.m_rcImage.Height()
            << '\n';
        WriteHostRect(out, "w", &dlg.m_edW);
        WriteHostRect(out, "tga", &dlg.m_btSave[0]);
        WriteHostRect(out, "cancel", &dlg.m_btCancel);
    });
    CKWFrameBuffer saved;
    const bool bRead = CImgFile::LoadImg(strSaved.GetString(), &saved, nullptr) == 0 && !saved.IsBuffer();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nAreaX << ' ' << dlg.m_nAreaY << ' ' << dlg.m_nAreaW << ' ' << dlg.m_nAreaH
            << ' ' << (bRead ? saved.GetWidth() : 0) << ' ' << (bRead ? saved.GetHeight() : 0) << ' '
            << (bRead ? saved.GetBufferDWord()[0] : 0) << '\n';
    });
    return 0;
}
