// The style palette page on its own, for the display suite: a page file of
// three filled cells (a text, a figure and a locked figure) shown in a
// window of 400 by 300. Argument: the folder for the files.
//   page.cdp    the page, written again after every change
//   dialog.txt  "name x y w h" of cell parts once the page shows

#include <QApplication>

#include <string>

#include "editor/palettes/StylePaletteData.h"
#include "editor/palettes/StylePalettePage.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawText.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    const CString strPage(strFolder + "/page.cdp");
    if (CStylePaletteData::CreateEmptyPageFile(strPage, u"page", 0, 0) != 1) return 3;
    CStylePaletteData data;
    if (!data.ReadFile(strPage)) return 4;
    CCptDrawText text;
    text.SetCaretFontName(u"IPAGothic");
    data.SetCell(0, &text, 0);
    data.m_strCellTitle[0] = u"文字";
    CCptDrawRect figure;
    data.SetCell(1, &figure, 0);
    data.m_strCellTitle[1] = u"図形";
    data.SetCell(2, &figure, 0);
    data.m_nLock[2] = 1;
    if (data.WriteFile() != 1) return 5;

    CStylePalettePage page;
    page.CreateDlg(nullptr);
    page.setWindowTitle(QStringLiteral("スタイルパレット"));
    page.resize(400, 300);
    page.m_pData = &data;
    page.show();
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) page.UpdateCell(i);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&page)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "image1", &page.m_stImage[1]);
            WriteHostRect(out, "lock1", &page.m_stLock[1]);
            WriteHostRect(out, "title1", &page.m_stTitle[1]);
        });
        watch.stop();
    });
    watch.start(50);
    return application.exec();
}
