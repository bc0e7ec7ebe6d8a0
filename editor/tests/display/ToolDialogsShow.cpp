// The text processing dialog in a window of its own, for the display
// suite: it opens on a text of five characters and its own preview copy,
// writes where its controls are, and when it ends writes its end code and
// the 28 values. Argument: the folder for the files.
//   dialog.txt  "id x y w h" of the controls the test presses
//   result.txt  the end code, then the 28 values

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tools/TextProcDialog.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

namespace {

void MakeText(CCptDrawText& text)
{
    for (char16_t c : std::u16string(u"あいうえお")) text.OnChar(c, 1);
    text.SetEdit(0);
    text.SetBasePos(10, 60);
    text.Create();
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

    CLayerCtrl ctrl;
    CCptDrawText text, copy;
    MakeText(text);
    MakeText(copy);
    CTextProcDialog dlg(&ctrl, &text, &copy);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!dlg.isVisible() || std::filesystem::exists(strFolder + "/dialog.txt")) return;
        {
            // Written whole, then renamed: the reader never sees a part.
            std::ofstream out(strFolder + "/dialog.tmp");
            for (int nID : {8220, 8221, 8222, 8225, 8281, 8280, IDOK}) {
                QWidget* pItem = dlg.GetDlgItem(nID);
                const QPoint at = pItem->mapToGlobal(QPoint(0, 0));
                out << nID << ' ' << at.x() << ' ' << at.y() << ' ' << pItem->width() << ' ' << pItem->height() << '\n';
            }
        }
        std::filesystem::rename(strFolder + "/dialog.tmp", strFolder + "/dialog.txt");
    });
    watch.start(50);
    const int nResult = dlg.DoModal();
    {
        std::ofstream out(strFolder + "/result.tmp");
        out << nResult;
        for (int n : dlg.m_nValue) out << ' ' << n;
        out << '\n';
    }
    std::filesystem::rename(strFolder + "/result.tmp", strFolder + "/result.txt");
    return 0;
}
