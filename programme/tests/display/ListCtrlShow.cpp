// The grid list in a window of its own, for the display suite: 40 rows in
// groups of ten with a number column, a password column and a picture
// column, one row selected and hover tracking on. The host reports
// through "list.txt" ("list x y w h", the list on the screen) and
// "state.txt" ("top <row>", "vthumb <pixels> <maximum>", "hbar <0/1>",
// "sel <rows>" in selection order, "sort <state of the name column>",
// "editing <0/1>", "memo <1 when row 0's note reads memo>", "drag <row
// drag on> <its image shown>"). The note
// column is edited in place. A second argument "drag" lets rows be dragged.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/ImageList.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWListCtrl.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    CKwQtMessagePump pump;   // delivers the posted drag starts
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("番組一覧"));
    window.resize(640, 420);
    CKWListCtrl list(&window);
    list.setGeometry(10, 10, 620, 400);
    list.setMouseTracking(true);
    list.InsertColumn(0, u"No.", 1, 60, 0, true);
    list.InsertColumn(1, u"番組名", 0, 220, 0, true);
    list.InsertColumn(2, u"暗証", 2, 120, 0, true);
    list.InsertColumn(3, u"備考", 0, 300, 0, true);
    list.m_nNumberColumn = 0;
    list.m_arrColumn[2]->bPassword = true;
    list.m_arrColumn[1]->nSort = 1;
    list.m_arrColumn[3]->nKind = 2;
    list.m_bGroup = true;
    list.m_bHoverTrack = true;
    if (argc == 3 && std::string(argv[2]) == "drag") list.m_bRowDrag = true;
    for (int r = 0; r < 40; ++r) {
        CString strName, strKey, strCaption;
        strName.Format(u"ニュース %02d 朝の特集 第%d回", r, r + 1);
        strKey.Format(u"%04d", 2000 + r / 10);
        if (r / 10 % 2 == 0) strCaption.Format(u"第%d部", r / 10 + 1);
        const int64_t n = list.AddItem(r + 1, CString(), strKey, strCaption);
        list.SetItemText(n, 1, strName);
        list.SetItemText(n, 2, u"abc");
        list.SetItemText(n, 3, u"長い備考の文章は単語ごとに省略されて表示される whole words dropped before the ellipsis");
    }
    list.SetSelect(2, true);
    window.show();
    list.show();

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&list)) return;
        WriteHostFile(strFolder, "list", [&](std::ostream& out) { WriteHostRect(out, "list", &list); });
        std::string str = "top " + std::to_string(list.GetTopIndex()) + "\nvthumb " +
                          std::to_string(list.m_nVThumbPos) + ' ' + std::to_string(list.m_nVThumbMax) +
                          "\nhbar " + std::to_string(list.m_bHScrollShown ? 1 : 0) + "\nsel";
        for (UINT n : list.m_arrSelect) str += ' ' + std::to_string(n);
        str += "\nsort " + std::to_string(list.m_arrColumn[1]->nSort) + "\nediting " +
               std::to_string(list.m_bEditing ? 1 : 0) + "\nmemo " +
               std::to_string(list.GetItemText(0, 3) == CString(u"memo") ? 1 : 0) + "\ndrag " +
               std::to_string(list.m_bRowDragging ? 1 : 0) + ' ' + std::to_string(CImageList::IsDragShown() ? 1 : 0) +
               '\n';
        if (str == strLast) return;
        strLast = str;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << str; });
    });
    watch.start(50);
    return qapp.exec();
}
