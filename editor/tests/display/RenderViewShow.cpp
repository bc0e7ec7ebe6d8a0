// A window output's picture in a view, for the display suite: the
// software renderer draws a caption (a blue box, the rest transparent)
// into a view titled "KwRenderView"; once the view shows it writes
// view.txt ("view x y w h") into the folder given, and runs until ended.

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/output/ui/KwRenderView.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    CKwQtMessagePump pump;
    CKwSoftRender::Register();

    CKwRenderView view;
    view.setWindowTitle("KwRenderView");
    view.resize(480, 270);
    view.move(100, 100);
    view.show();

    int nLevel = 0, nFlush = 0;
    CKwOutputInterfaceWnd out(nLevel, nFlush);
    if (out.Open(0x02, 0, nullptr, view.GetHandle(), nullptr, nullptr) != 0) return 3;
    view.SetFrameSource(dynamic_cast<CKwSoftRender*>(out.Get3DRender()));
    CKWFrameBuffer caption(1920, 1080, 1);
    for (int y = 540; y < 900; ++y)
        for (int x = 240; x < 960; ++x) caption.GetBufferDWord()[size_t(y) * 1920 + size_t(x)] = 0xFF2060E0;
    out.InstantPut(0, &caption);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&view)) return;
        watch.stop();
        const QPoint at = view.mapToGlobal(QPoint(0, 0));
        std::ofstream(strFolder + "/view.tmp") << "view " << at.x() << ' ' << at.y() << ' ' << view.width() << ' '
                                               << view.height() << '\n';
        std::rename((strFolder + "/view.tmp").c_str(), (strFolder + "/view.txt").c_str());
    });
    watch.start(50);
    const int nResult = application.exec();
    view.SetFrameSource(nullptr);
    out.Close();
    return nResult;
}
