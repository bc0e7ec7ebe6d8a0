// The date-style playlist selection window on a private store, for the
// display suite: the engine opens it (window variant 3) over location
// "Main" (D:\DATA\). Its "PROGRAM.MST" schedules 0001 "Morning News" and
// 0002 "Evening news" on every day; only the date folder of one other day
// of this month holds their folders. The host reports through files in
// the folder (argument 1):
//   dialog.txt   "ok", "find" and "day" (the calendar's cell of that day),
//                the list's rows ("row0", ...) and "selected<n>" for each
//                selected row, each "name x y w h" on the screen, rewritten
//                while the window is up
//   search.txt   "edit", "next" and "cancel" of the search dialog while it
//                is up
//   sort.txt     the display-order dialog's grid rows ("grow0", ...),
//                "up" and "ok" while it is up
//   date.txt     the date folder's name
//   result.txt   1 when a path was chosen, else 0
//   path.txt     the path chosen
// and the store lies under <folder>/root, "D:" being <folder>/root/D.

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QTableView>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/tests/display/HostProgram.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/FileSelectDate.h"
#include "programme/windows/FindProgramDialog.h"
#include "programme/windows/SortProgram.h"
#include "system/base/VyrFiles.h"

namespace {

class COk final : public IKwMessageBoxHost {
public:
    COk() { KwSetMessageBoxHost(this); }
    ~COk() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString&, const CString&, UINT) override { return IDOK; }
};

void Write(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

void WriteRect(std::ostream& out, const std::string& strName, QWidget* pView, const QRect& rc)
{
    const QPoint at = pView->mapToGlobal(rc.topLeft());
    out << strName << ' ' << at.x() << ' ' << at.y() << ' ' << rc.width() << ' ' << rc.height() << '\n';
}

// The calendar's cell showing the day of the shown month (days 8 to 21
// appear once in the grid).
bool DayCell(QCalendarWidget& calendar, int nDay, QTableView*& pView, QRect& rc)
{
    pView = calendar.findChild<QTableView*>();
    if (pView == nullptr || pView->model() == nullptr) return false;
    QAbstractItemModel* pModel = pView->model();
    for (int r = 1; r < pModel->rowCount(); ++r)
        for (int c = 0; c < pModel->columnCount(); ++c) {
            const QModelIndex index = pModel->index(r, c);
            if (pModel->data(index, Qt::DisplayRole).toInt() != nDay) continue;
            rc = pView->visualRect(index);
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::string strFolder = argv[1];
    const std::string strProgram = strFolder + "/prog/";
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\DATA\\,0,t0,10\r\nSETQVSLOGFOLDER=D:\\LOG\r\n"
                                        "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    Write(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=3\r\n[QvsPrgMent]\r\nLogOut=0\r\n");
    Write(strProgram + "CptItemLink.ini", "");
    Write(strProgram + "SKIN.INI", "");
    Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");

    // Another day of this month than today, away from the grid's edges.
    const QDate today = QDate::currentDate();
    const QDate day(today.year(), today.month(), today.day() > 14 ? 10 : 20);
    const std::string strDate = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string strData = strFolder + "/root/D/DATA/";
    const struct { const char16_t* code; const char16_t* title; } programmes[] = {
        {u"0001", u"Morning News"}, {u"0002", u"Evening news"}};
    std::vector<VYR_PROGRAM_INFO_W> recs;
    for (const auto& p : programmes) {
        VYR_PROGRAM_INFO_W r{};
        r.setCode(p.code);
        r.setTitle(p.title);
        r.setOaDateFROM(u"19000101");
        r.setOaDateTO(u"99999999");
        r.setOaWeekFlag(u"1111111");
        recs.push_back(r);
        const std::u16string text = std::u16string(u"QvsProgramTitle=") + p.title + u"\r\n";
        Write(strData + strDate + "/" + CString(p.code).ToUtf8() + "/QVS.MST",
              "\xFF\xFE" + kw::Utf16UnitsToLeBytes(text));
    }
    std::filesystem::create_directories(strData + "99999999");

    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    // The search dialog's find-next message reaches the window through it.
    CKwQtMessagePump pump;
    if (CVyrFiles::SaveProgramInfo(u"D:\\DATA\\PROGRAM.MST", recs.data(), static_cast<int>(recs.size())) != 1)
        return 1;
    CQvsScSelectInit engine;
    engine.Initialize(u"DateSelectShow");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});
    COk ok;
    WriteHostFile(strFolder, "date", [&](std::ostream& out) { out << strDate << '\n'; });

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pWindow = dynamic_cast<CFileSelectDate*>(engine.GetOpenWindow(3));
        if (pWindow == nullptr || !pWindow->isVisible() || !HostWindowPlaced(pWindow)) return;
        WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
            WriteHostRect(out, "ok", &pWindow->GetButton(IDOK));
            WriteHostRect(out, "find", &pWindow->GetButton(CFileSelectDate::IDC_FIND));
            WriteHostRect(out, "order", &pWindow->GetButton(CFileSelectDate::IDC_ORDER));
            WriteHostRect(out, "cancel", &pWindow->GetButton(IDCANCEL));
            QTableView* pView = nullptr;
            QRect rc;
            if (DayCell(pWindow->GetCalendar(), day.day(), pView, rc)) WriteRect(out, "day", pView->viewport(), rc);
            CListCtrl& list = pWindow->GetList();
            for (int i = 0; i < list.GetItemCount(); ++i) {
                RECT rcRow{};
                if (!list.GetItemRect(i, &rcRow)) continue;
                const QRect rcQ(rcRow.left, rcRow.top, rcRow.right - rcRow.left, rcRow.bottom - rcRow.top);
                WriteRect(out, "row" + std::to_string(i), list.GetViewport(), rcQ);
                if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
                    WriteRect(out, "selected" + std::to_string(i), list.GetViewport(), rcQ);
            }
        });
        CSortProgram& sort = pWindow->GetSortDialog();
        if (sort.isVisible() && sort.GetGrid() != nullptr && HostWindowPlaced(&sort)) {
            WriteHostFile(strFolder, "sort", [&](std::ostream& out) {
                CKWListCtrl& grid = *sort.GetGrid();
                int64_t nLast = -1;
                int nTop = 0;
                for (int y = 0; y <= grid.height(); ++y) {
                    const int64_t nRow = y < grid.height() ? grid.HitTest(CPoint(60, y)) : -1;
                    if (nRow == nLast) continue;
                    if (nLast >= 0) WriteRect(out, "grow" + std::to_string(nLast), &grid, QRect(0, nTop, 300, y - nTop));
                    nLast = nRow;
                    nTop = y;
                }
                WriteHostRect(out, "up", &sort.GetButton(CSortProgram::IDC_UP));
                WriteHostRect(out, "ok", &sort.GetButton(IDOK));
            });
        } else {
            std::error_code ec;
            std::filesystem::remove(strFolder + "/sort.txt", ec);
        }
        CFindProgramDialog* pSearch = pWindow->GetSearchDialog();
        if (pSearch != nullptr && pSearch->isVisible() && HostWindowPlaced(pSearch)) {
            WriteHostFile(strFolder, "search", [&](std::ostream& out) {
                WriteHostRect(out, "edit", &pSearch->GetEdit());
                WriteHostRect(out, "next", &pSearch->GetFindButton());
                WriteHostRect(out, "cancel", &pSearch->GetCancelButton());
            });
        } else {
            std::error_code ec;
            std::filesystem::remove(strFolder + "/search.txt", ec);
        }
    });
    watch.start(100);
    const CString strPath = engine.ScSelectOpen();
    watch.stop();
    WriteHostFile(strFolder, "path", [&](std::ostream& out) { out << strPath.ToUtf8() << '\n'; });
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << (strPath.IsEmpty() ? 0 : 1) << '\n'; });
    return 0;
}
