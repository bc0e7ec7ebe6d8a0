// The script window on its own, for the display suite, linked to the
// script library found in $KW_PROGRAM_DIR. Argument: the folder for the
// files.
//   dialog.txt    "name x y w h" of the window, its two boxes and the menu
//                 item that runs the script
//   state.txt     the script box's text on its first line, the output
//                 box's on the second (line ends shown as "|")

#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

#include <ostream>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/script/CptDrawScriptCtrlWrapper.h"
#include "editor/script/ScriptDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "platform/qt/QtMessagePump.h"

namespace {

std::string ShownText(const QPlainTextEdit* pBox)
{
    QString s = pBox->toPlainText();
    s.replace(QStringLiteral("\n"), QStringLiteral("|"));
    return s.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();
    RegisterAppMenus();
    CKwQtMessagePump pump;

    CCptDrawScriptCtrlWrapper link;
    if (!link.IsBound()) return 3;
    link.OpenScriptWindow(nullptr);
    CScriptDialog* p = link.m_pDialog;
    if (p == nullptr) return 4;
    p->resize(600, 480);

    QTimer watch;
    bool bReported = false;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!p->IsCreated() || !HostWindowPlaced(p)) return;
        if (!bReported) {
            QMenuBar* pBar = p->GetMenuBar();
            if (pBar == nullptr || pBar->actions().isEmpty()) return;
            const QRect rcExec = pBar->actionGeometry(pBar->actions().front());
            const QPoint at = pBar->mapToGlobal(rcExec.topLeft());
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "window", p);
                WriteHostRect(out, "script", p->GetScriptBox());
                WriteHostRect(out, "output", p->GetOutputBox());
                out << "exec " << at.x() << ' ' << at.y() << ' ' << rcExec.width() << ' ' << rcExec.height() << '\n';
            });
            bReported = true;
        }
        const std::string strState = ShownText(p->GetScriptBox()) + "\n" + ShownText(p->GetOutputBox()) + "\n";
        if (strState != strLast) {
            strLast = strState;
            WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strState; });
        }
    });
    watch.start(50);
    return application.exec();
}
