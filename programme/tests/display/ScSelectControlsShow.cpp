// The month calendar, the tab strip and the line tree in one window of
// their own, for the display suite (no selection window holds them yet).
// The host reports through files in the folder (argument 1):
//   rects.txt   cal, tabs, tree: each "name x y w h" on the screen
//   state.txt   "days <selected days of August 2026>", "clicked <day>",
//               "notices <codes of message 1424>", "tab <selected>",
//               "hover <hover tab>", "tabnotices <indexes sent>"

#include <QApplication>
#include <QTimer>

#include <sstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostProgram.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/CalendarSelect.h"
#include "programme/controls/KWTabCtrl.h"
#include "programme/tests/display/QvsHostWindow.h"

namespace {

constexpr UINT kTabNotify = 1135;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];

    CKwQtMessagePump pump;   // delivers the posted notices
    CQvsHostWindow wnd{WM_QVS_CALENDAR_CLICK, kTabNotify};
    wnd.setWindowTitle("番組選択の部品");
    wnd.resize(520, 420);

    auto* pCal = new CCalendarSelect(&wnd);
    pCal->setGeometry(10, 10, 350, 225);
    pCal->m_fontSize = 130;
    pCal->SetWeekNames(u"月,火,水,木,金,土,日");
    pCal->LayoutCells();
    pCal->SetMonth(2026, 8);
    pCal->m_markedDates = {u"20260810", u"20260812"};

    auto* pTabs = new CKWTabCtrl(&wnd);
    pTabs->m_nNotifyMessage = kTabNotify;
    pTabs->m_nTabHeight = 32;
    pTabs->setGeometry(10, 250, 250, 40);
    for (const char16_t* s : {u"番組", u"素材", u"ライン"}) pTabs->AddTab(s);
    pTabs->m_tabs[1]->bDot = true;
    pTabs->show();

    auto* pTree = new CTreeCtrlEx(&wnd);
    pTree->setGeometry(280, 250, 200, 120);
    pTree->SetBkColor(0x3C3C3C);
    const HTREEITEM hRoot = pTree->InsertItem(u"ライン 1", -1, -1);
    pTree->InsertItem(u"ライン 2", -1, -1);
    pTree->InsertItem(u"ライン 3", -1, -1);
    pTree->Expand(hRoot, 0);
    wnd.show();

    QTimer watch;
    std::string strLast;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!HostWindowPlaced(&wnd)) return;
        WriteHostFile(strFolder, "rects", [&](std::ostream& out) {
            WriteHostRect(out, "cal", pCal);
            WriteHostRect(out, "tabs", pTabs);
            WriteHostRect(out, "tree", pTree);
        });
        std::ostringstream state;
        state << "days";
        for (int d = 1; d <= 31; ++d)
            if (pCal->m_selection.IsSelected(2026, 8, d)) state << ' ' << d;
        state << "\nclicked " << pCal->m_clickedDay << '\n';
        WriteHostValues(state, "notices", wnd.Heard(WM_QVS_CALENDAR_CLICK, false));
        state << "tab " << pTabs->m_nSelected << "\nhover " << pTabs->m_nHover << "\nscroll "
              << pTabs->m_nScrollOffset << '\n';
        WriteHostValues(state, "tabnotices", wnd.Heard(kTabNotify, false));
        if (state.str() == strLast) return;
        strLast = state.str();
        WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << strLast; });
    });
    watch.start(50);
    return qapp.exec();
}
