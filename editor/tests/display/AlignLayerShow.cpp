// The full-placement area dialog on its own, for the display suite: it
// runs modally with both values 0, writes where its controls are once it
// shows and what it returned when it closes. Argument: the folder.
//   dialog.txt  "name x y w h" of the controls
//   result.txt  the result code, then the two values

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/controls/LayoutUnits.h"
#include "editor/styles/AlignLayerSettingDialog.h"
#include "platform/FontSetup.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    KwFontSetup();
    if (QScreen* pScreen = QApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());

    CAlignLayerSettingDialog dlg;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isVisible()) return;
        {
            std::ofstream out(strFolder + "/dialog.tmp");
            const auto write = [&](const char* pszName, QWidget* pWidget) {
                const QPoint at = pWidget->mapToGlobal(QPoint(0, 0));
                out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << pWidget->width() << ' ' << pWidget->height()
                    << '\n';
            };
            write("x1", &dlg.m_rdX[1]);
            write("y2", &dlg.m_rdY[2]);
            write("ok", &dlg.m_btOK);
        }
        std::filesystem::rename(strFolder + "/dialog.tmp", strFolder + "/dialog.txt");
        watch.stop();
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    {
        std::ofstream out(strFolder + "/result.tmp");
        out << nResult << ' ' << dlg.m_nAlignLayerX << ' ' << dlg.m_nAlignLayerY << '\n';
    }
    std::filesystem::rename(strFolder + "/result.tmp", strFolder + "/result.txt");
    return 0;
}
