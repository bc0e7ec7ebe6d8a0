// Writes a site's colour palette table with the editor's own writer, for the
// display suite's site settings: one page "基本" of a red, a green and a
// blue swatch, 24 by 24. Argument 1: the table file's path.

#include "editor/palettes/ColorPaletteData.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QCoreApplication app(argc, argv);
    CColorPalettePages pages(1);
    _CPP_PAGE& page = pages[0];
    page.SetName(u"基本");
    page.cx = page.cy = 24;
    page.groups.resize(1);
    page.groups[0].entries.push_back(_CPP_DATA::NewColor(u"赤", RGB(220, 30, 30)));
    page.groups[0].entries.push_back(_CPP_DATA::NewColor(u"緑", RGB(30, 200, 60)));
    page.groups[0].entries.push_back(_CPP_DATA::NewColor(u"青", RGB(30, 60, 220)));
    const QString strPath = QString::fromLocal8Bit(argv[1]);
    SaveColorPaletteTable(pages, reinterpret_cast<const char16_t*>(strPath.utf16()));
    return 0;
}
