// Writes the main frame, rendered offscreen with its bars and panes in the
// dark look and two caption windows open: kwframe <out.png>.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

#include <cstdio>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"

// Exits with 2 when the path is missing, 1 when the frame or the picture fails, and 0 once the
// file is written.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwframe <out.png>\n");
        return 2;
    }
    QApplication app(argc, argv);
    RegisterAppMenus();
    RegisterAppStrings();
    // Constructed after QApplication, which widgets need, and after the menus and strings are
    // registered, because LoadFrame draws on them.
    CMainFrame frame;
    if (!frame.LoadFrame(128)) {
        std::fprintf(stderr, "kwframe: the frame was not created\n");
        return 1;
    }
    for (const char* pszName : {"テロップ1", "テロップ2"}) {
        auto* pChild = new CChildFrame;
        pChild->setWindowTitle(QString::fromUtf8(pszName));
        frame.AddChild(pChild);
    }
    frame.resize(1280, 800);
    frame.show();
    // Lets the pending show and layout events run before the window is grabbed.
    QApplication::processEvents();
    const QImage image = frame.grab().toImage();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kwframe: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
