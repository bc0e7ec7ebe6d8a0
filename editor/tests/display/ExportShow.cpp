// The still export dialog on its own, for the display suite: it runs
// modally over a 640 × 360 picture whose left half is opaque red and whose
// right half is transparent, writes where its controls are once it shows,
// and when it closes what it returned and what the last saved file holds.
// Arguments: the folder for the files, the path the test saves to.
//   dialog.txt  "name x y w h" of the picture, the W box, "TGA保存" and
//               "キャンセル"
//   result.txt  the result code, the area X Y W H, then the saved file's
//               width, height and first pixel (0 0 0 when unreadable)

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/export/ExportPixDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "raster/ImgFile.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3) return 2;
    const std::string strFolder = argv[1];
    const CString strSaved(QString::fromLocal8Bit(argv[2]).toStdU16String().c_str());
    SetUpHostProgram();

    CExportPixDialog dlg;
    dlg.m_nVideoType = 0;
    constexpr LONG cx = 640, cy = 360;
    dlg.m_fbExport.CreateFrameBuffer(cx, cy, 1);
    for (LONG y = 0; y < cy; ++y)
        for (LONG x = 0; x < cx / 2; ++x) dlg.m_fbExport.GetBufferDWord()[y * cx + x] = 0xFFFF0000u;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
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
