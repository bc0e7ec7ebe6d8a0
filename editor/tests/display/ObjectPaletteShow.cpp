// The object palette page on its own, for the display suite: a page folder
// with one stored rectangle in cell 0, shown in a window of 400 by 300.
// Argument: the folder for the files.
//   page/       the page folder; page/000.sta the cell's line
//   dialog.txt  "name x y w h" of cell parts once the page shows

#include <QApplication>

#include <string>

#include "editor/palettes/ObjectPaletteData.h"
#include "editor/palettes/ObjectPalettePage.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/objects/CptDrawBox.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CObjectPaletteData data;
    data.m_strPath = CString(strFolder + "/page");
    data.m_strTitle = u"ページ";
    if (data.SavePageInfo() != 1) return 3;
    CCptDrawRect rect;
    rect.SetTagName(u"四角");
    rect.SetWidth(120);
    rect.SetHeight(60);
    rect.GetFrameBuffer()->CreateFrameBuffer(120, 60, 1);
    rect.GetFrameBuffer()->ClearCol(0xFF3060A0);
    if (data.SetCell(0, &rect, nullptr) != 1) return 4;
    data.m_bLoaded = 1;

    CObjectPalettePage page;
    page.CreateDlg(nullptr);
    page.setWindowTitle(QStringLiteral("オブジェクトパレット"));
    page.resize(400, 300);
    page.m_pData = &data;
    page.show();
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) page.UpdateCell(i);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&page)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "image0", &page.m_stImage[0]);
            WriteHostRect(out, "lock0", &page.m_stLock[0]);
            WriteHostRect(out, "title0", &page.m_stTitle[0]);
        });
        watch.stop();
    });
    watch.start(50);
    return application.exec();
}
