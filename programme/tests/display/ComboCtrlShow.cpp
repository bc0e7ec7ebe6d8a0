// Two drop-down list popups in a window of their own, for the display
// suite: a list-only genre picker opened by its label or button and a
// programme picker whose edit takes typed text, both expanding down from
// their base rectangles. The host reports through files in the folder
// (argument 1):
//   rects.txt   genre, genredrop, prog, progedit, progdrop: "name x y w h"
//               on the screen; genrelist while the genre list is open
//   state.txt   "<name>codes <codes heard>", "<name>sel <current item>",
//               "<name>open <0/1>" for genre and prog

#include <QApplication>
#include <QTimer>

#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/tests/display/QvsHostWindow.h"

namespace {

constexpr UINT kGenreNotify = 1137, kProgNotify = 1138;

void Report(std::ostream& out, const char* pszName, const std::vector<int64_t>& codes, const CKWComboCtrl& combo)
{
    WriteHostValues(out, (std::string(pszName) + "codes").c_str(), codes);
    out << pszName << "sel " << combo.GetCurSel() << '\n' << pszName << "open " << combo.IsListOpen() << '\n';
}

void SetUp(CKWComboCtrl& combo, CQvsHostWindow& wnd, UINT nNotify, const CRect& rcBase, bool bListOnly)
{
    combo.m_bListOnly = bListOnly;
    combo.CreateDlg(&wnd);
    combo.SetFontSize(1);
    combo.m_nNotifyMessage = nNotify;
    combo.m_nListHeight = 200;
    combo.m_nExpand = 1;
    combo.m_rcBase = rcBase;
    combo.setGeometry(rcBase.left, rcBase.top, rcBase.Width(), rcBase.Height());
    combo.show();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];

    CKwQtMessagePump pump;
    CQvsHostWindow wnd{kGenreNotify, kProgNotify};
    wnd.setWindowTitle("番組の選択");
    wnd.resize(480, 300);

    CKWComboCtrl genre(&wnd), prog(&wnd);
    SetUp(genre, wnd, kGenreNotify, CRect(20, 20, 220, 44), true);
    for (const char16_t* p : {u"ニュース", u"スポーツ", u"天気", u"音楽"}) genre.AddString(p);
    genre.SetCurSel(0);
    SetUp(prog, wnd, kProgNotify, CRect(250, 20, 450, 44), false);
    for (const char16_t* p : {u"News 7", u"ABC", u"Weather"}) prog.AddString(p);
    wnd.show();

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&wnd)) return;
        std::ostringstream rects;
        WriteHostRect(rects, "genre", &genre);
        WriteHostRect(rects, "genredrop", genre.m_pDropButton);
        WriteHostRect(rects, "prog", &prog);
        WriteHostRect(rects, "progedit", prog.m_pEdit);
        WriteHostRect(rects, "progdrop", prog.m_pDropButton);
        if (genre.IsListOpen() && genre.m_pList) WriteHostRect(rects, "genrelist", genre.m_pList);
        std::ostringstream state;
        Report(state, "genre", wnd.Heard(kGenreNotify, true), genre);
        Report(state, "prog", wnd.Heard(kProgNotify, true), prog);
        const std::string str = rects.str() + '\n' + state.str();
        if (str == strLast) return;
        strLast = str;
        WriteHostFile(strFolder, "rects", [&](std::ostream& out) { out << rects.str(); });
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << state.str(); });
    });
    watch.start(50);
    return qapp.exec();
}
