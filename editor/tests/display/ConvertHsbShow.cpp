// The hue, saturation and brightness dialog on its own, for the display
// suite: it runs modally over a picture of colour bars with a transparent
// band, writes where its controls are once it shows, and what it returned
// when it closes. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, then hue, saturation, brightness, key

#include <QApplication>

#include <ostream>
#include <string>

#include "editor/styles/ConvertHsbDialog.h"
#include "editor/tests/display/HostProgram.h"

namespace {

// Red, green and blue bars over the top two thirds, transparent below.
CKWFrameBuffer MakeBars()
{
    constexpr LONG cx = 300, cy = 150;
    CKWFrameBuffer fb(cx, cy, 1);
    const DWORD bars[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (LONG y = 0; y < cy * 2 / 3; ++y)
        for (LONG x = 0; x < cx; ++x) fb.GetBufferDWord()[y * cx + x] = bars[x * 3 / cx];
    return fb;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CKWFrameBuffer source = MakeBars();
    CConvertHsbDialog dlg;
    dlg.m_pSource = &source;
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "hue", &dlg.m_edHue);
        WriteHostRect(out, "saturation", &dlg.m_slSaturation);
        WriteHostRect(out, "brightness", &dlg.m_edBrightness);
        WriteHostRect(out, "key", &dlg.m_edKey);
        WriteHostRect(out, "preview", &dlg.m_stPreview);
        WriteHostRect(out, "ok", &dlg.m_btOK);
    });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << dlg.m_nHue << ' ' << dlg.m_nSaturation << ' ' << dlg.m_nBrightness << ' '
            << dlg.m_nKey << '\n';
    });
    return 0;
}
