// The hue, saturation and brightness dialog on its own, for the display
// suite: it runs modally over a picture of colour bars with a transparent
// band, writes where its controls are once it shows, and what it returned
// when it closes. Argument: the folder for the files.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, then hue, saturation, brightness, key

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/controls/LayoutUnits.h"
#include "editor/styles/ConvertHsbDialog.h"
#include "platform/FontSetup.h"

namespace {

void WriteHsbRect(std::ofstream& out, const char* pszName, QWidget* pWidget)
{
    const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' ' << pWidget->height() << '\n';
}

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
    KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());

    CKWFrameBuffer source = MakeBars();
    CConvertHsbDialog dlg;
    dlg.m_pSource = &source;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isVisible()) return;
        {
            // Written whole, then renamed: the reader never sees a part.
            std::ofstream out(strFolder + "/dialog.tmp");
            WriteHsbRect(out, "hue", &dlg.m_edHue);
            WriteHsbRect(out, "saturation", &dlg.m_slSaturation);
            WriteHsbRect(out, "brightness", &dlg.m_edBrightness);
            WriteHsbRect(out, "key", &dlg.m_edKey);
            WriteHsbRect(out, "preview", &dlg.m_stPreview);
            WriteHsbRect(out, "ok", &dlg.m_btOK);
        }
        std::filesystem::rename(strFolder + "/dialog.tmp", strFolder + "/dialog.txt");
        watch.stop();
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    {
        std::ofstream out(strFolder + "/result.tmp");
        out << nResult << ' ' << dlg.m_nHue << ' ' << dlg.m_nSaturation << ' ' << dlg.m_nBrightness << ' '
            << dlg.m_nKey << '\n';
    }
    std::filesystem::rename(strFolder + "/result.tmp", strFolder + "/result.txt");
    return 0;
}
