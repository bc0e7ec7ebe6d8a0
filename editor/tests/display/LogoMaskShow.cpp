// The logo edge mask dialog on its own, for the display suite: over a logo
// object with a red edge made from a picture of its own, it writes where
// its controls are once it shows and the logo's areas when it closes.
// Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the canvas and the buttons
//   result.txt  the result code, the number of areas, then kind and point
//               count of each

#include <QApplication>

#include <filesystem>
#include <ostream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "editor/tools/WylLogoMaskDialog.h"
#include "engine/objects/DrawInfo.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    const CString strPicture(u"C:\\logo\\mask.png");
    std::filesystem::create_directories(std::filesystem::path(kw::MapPath(strPicture)).parent_path());
    CKWFrameBuffer picture(200, 60, 0);
    picture.ClearCol(0xFF0000FF);
    if (CImgFile().SaveImage(&picture, strPicture.GetString()) != 0) return 3;
    CCptDrawLogo logo;
    logo.SetLogoPath(strPicture);
    logo.SetIsMono(false);
    logo.SetLogoW(200), logo.SetLogoH(60);
    logo.ChangeLogoEdge(6, CDrawInfo::GetMonoBrush(0xFFFF0000));
    if (logo.Create() != 1) return 4;

    CWylLogoMaskDialog dlg;
    dlg.m_pLogo = &logo;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "canvas", dlg.GetDlgItem(9550));
        WriteHostRect(out, "rect", dlg.GetDlgItem(9562));
        WriteHostRect(out, "ok", dlg.GetDlgItem(IDOK));
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << logo.GetLogoMask().size();
        for (const LOGO_MASK_AREA& a : logo.GetLogoMask()) out << ' ' << a.nKind << ' ' << a.nCount;
        out << '\n';
    });
    return 0;
}
