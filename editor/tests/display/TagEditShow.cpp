// The tag editor alone over two tags (argument 1: the test's folder). It
// reports its controls in "dialog.txt" once it shows (add, up, list, ok),
// its rows in "state.txt" as "rows tag=text,..." whenever they change, and
// on closing "result.txt": the dialog's result and the number of tags.

#include <QApplication>
#include <QTimer>

#include <string>

#include "editor/palettes/TagEditDialog.h"
#include "editor/tests/display/HostProgram.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    CTagEditDialog dlg;
    dlg.m_arrTags = {{u"Weather", u"forecast"}, {u"Flash", u""}};

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        std::string strRows = "rows ";
        for (int i = 0; i < dlg.m_wndList.GetItemCount(); ++i)
            strRows += (i ? "," : "") + dlg.m_wndList.GetItemText(i, 0).ToUtf8() + "=" +
                       dlg.m_wndList.GetItemText(i, 1).ToUtf8();
        if (strRows == strLast) return;
        strLast = strRows;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast << '\n'; });
    });
    watch.start(50);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "add", &dlg.m_btAdd);
        WriteHostRect(out, "up", &dlg.m_btUp);
        WriteHostRect(out, "list", &dlg.m_wndList);
        WriteHostRect(out, "ok", &dlg.m_btOK);
    });
    WriteHostFile(strFolder, "result",
                  [&](std::ostream& out) { out << nResult << ' ' << dlg.m_arrTags.size() << '\n'; });
    return 0;
}
