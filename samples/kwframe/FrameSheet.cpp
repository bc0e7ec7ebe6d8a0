// Writes the main frame, rendered offscreen with its bars and panes in the
// dark look, two caption windows open and the object bar's list of figures
// dropped down (their pictures and names): kwframe <out.png>.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <cstdio>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "samples/OffscreenNotices.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kwframe <out.png>\n");
        return 2;
    }
    kwsamples::QuietOffscreenNotices();
    QApplication app(argc, argv);
    RegisterAppMenus();
    RegisterAppStrings();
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
    // At a size of its own, not the offscreen screen's.
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(1280, 800);
    frame.show();
    QApplication::processEvents();
    QImage image = frame.grab().toImage();

    // The figures' drop-down list, drawn where it opens under its head.
    CMFCToolBar& bar = frame.m_wndObjectBar;
    if (auto* pHead = qobject_cast<QToolButton*>(bar.GetButtonWidget(bar.CommandToIndex(33287))))
        if (QMenu* pMenu = pHead->menu()) {
            const QPoint at = pHead->mapTo(&frame, QPoint(pHead->width(), 0));
            pMenu->popup(pHead->mapToGlobal(QPoint(pHead->width(), 0)));
            QApplication::processEvents();
            QPainter painter(&image);
            painter.drawImage(at, pMenu->grab().toImage());
            pMenu->hide();
        }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kwframe: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
