// A programme selection window opened by the engine on a private store,
// for the display suite. Argument 2 is the window variant: 4
// (CFileSelectTx, eight lines) or 5 (CFileSelectAbc, four lines and the
// two servers; the location "Backup" is the second server's).
// The host reports through files in the folder (argument 1):
//   dialog.txt   line0.., server1, server2, year, month, day: "name x y w h"
//   state.txt    rewritten while the window is up: "lines" the eight
//                checked states, "servers" the two, "enabled" the states
//                of 1019 1020 1211 1036 1021 1022 1023 1212 1024, "date"
//                the current date, "genres" the genre combo's entries,
//                "rows" the programme list's rows, "genreopen" 0/1,
//                "searchfocus" 0/1, "staticmode" 0/1, "days" the first
//                calendar's selected days, "broadcast" the selected date
//                (0 for none)
//   current.txt  the current programme's name
//   lists.txt    genrelist (the open genre list) while it is open
//   rows.txt     rewritten while the window is up: "prog_<name>" a point
//                inside each shown programme row, "static<n>" inside each
//                shown row of the static-broadcast list
//   copy.txt     copyedit and copyok while the programme copy dialog shows
//   boxes.txt    each message box's text ("\n" written as "|") and its
//                answer, Yes to a question
//   result.txt   written when the window closed: 1 and the chosen path on
//                the next line, or 0
// dialog.txt also gives genredrop (the genre combo's button), search (the
// name-search edit, Tx), statictoggle, progcopy and the cells of the 5th
// and 7th of the first calendar's month (cal5, cal7). The store: Main
// (D:\SC\) holds the running programmes P1, Sports (its broadcast
// OLD.T1A) and Weather (its static broadcast OPEN.T1A with an event file),
// Backup (D:\SCB\, the second server's) Drama and News. Once the window
// shows, the host selects the row P1 and marks 1 March 2024 and the 5th
// and 7th of the first calendar's month as holding a broadcast, as a click
// and the calendar code would, and re-evaluates the buttons. The store lies
// under <folder>/root, "D:" being <folder>/root/D. With argument 3
// "plain" the host installs no message box host (the library shows its
// own boxes), the program folder gets the build's skin pictures and Main
// also holds P01 (set up for T1A alone, with six date broadcasts there) to
// P26; dialog.txt then gives progdelete, searchclear,
// proglist, the month steps prevmonth, nextmonth, searchback and
// searchforward, and linecell (the first row's first line cell).
// With argument 3 "bcopy" P1 also holds the date broadcast of the 5th of
// the current month (line T1A, an event file), and while the broadcast copy
// dialog shows, bcopy.txt gives bcprogdrop (its programme combo's button)
// and bcok, bclists.txt bcproglist (the open programme list) and
// bcshown.txt the programme it shows.

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/QvsPaint.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/BroadcastCopyDlg.h"
#include "programme/windows/ProgrammeCopyDlg.h"
#include "programme/windows/ProgrammeSelectWindow.h"
#include "system/base/VyrTextNumber.h"

namespace {

// Records every box for the test and answers a question with Yes.
class CRecordedBoxes final : public IKwMessageBoxHost {
public:
    explicit CRecordedBoxes(std::string strFolder) : m_strFolder(std::move(strFolder)) { KwSetMessageBoxHost(this); }
    ~CRecordedBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        const int nAnswer = (nType & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        std::string strLine = strCaption.ToUtf8() + ": " + strText.ToUtf8();
        for (char& c : strLine)
            if (c == '\n') c = '|';
        m_strLines += strLine + (nAnswer == IDYES ? " -> yes\n" : " -> ok\n");
        WriteHostFile(m_strFolder, "boxes", [&](std::ostream& out) { out << m_strLines; });
        return nAnswer;
    }

private:
    std::string m_strFolder;
    std::string m_strLines;
};

// A point of each shown row, as the list's own hit test finds it.
void WriteRows(std::ostream& out, const std::string& strPrefix, CKWListCtrl* pList, bool bByName)
{
    if (pList == nullptr || !pList->isVisible()) return;
    std::vector<bool> done(pList->m_arrItem.size());
    for (int y = 0; y < pList->height(); ++y) {
        const int64_t nRow = pList->HitTest(CPoint(60, y));
        if (nRow < 0 || static_cast<size_t>(nRow) >= done.size() || done[static_cast<size_t>(nRow)]) continue;
        done[static_cast<size_t>(nRow)] = true;
        const QPoint at = pList->mapToGlobal(QPoint(60, y + 5));
        const std::string strName =
            bByName ? pList->GetItemText(nRow, 1).ToUtf8() : std::to_string(static_cast<long long>(nRow));
        out << strPrefix << strName << ' ' << at.x() << ' ' << at.y() << " 1 1\n";
    }
}

void Write(const std::string& strPath, const std::string& strBytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

void WriteState(const std::string& strFolder, CProgrammeSelectWindow& w)
{
    WriteHostFile(strFolder, "state", [&](std::ostream& out) {
        out << "lines";
        for (int i = 0; i < 8; ++i) out << ' ' << w.IsLineBoxChecked(i);
        out << "\nservers " << (w.m_btnServer1.m_bChecked ? 1 : 0) << ' ' << (w.m_btnServer2.m_bChecked ? 1 : 0);
        out << "\nenabled";
        for (int nID : {1019, 1020, 1211, 1036, 1021, 1022, 1023, 1212, 1024})
            out << ' ' << (w.GetDlgItem(nID)->isEnabled() ? 1 : 0);
        const time_t t = static_cast<time_t>(w.m_tCurrent);
        tm parts{};
        localtime_r(&t, &parts);
        out << "\ndate " << parts.tm_year + 1900 << ' ' << parts.tm_mon + 1 << ' ' << parts.tm_mday;
        out << "\ngenres " << (w.m_pGenreCombo ? w.m_pGenreCombo->GetItemCount() : -1);
        out << "\nrows " << (w.m_pProgramList ? w.m_pProgramList->m_arrItem.size() : 0);
        out << "\ngenreopen " << (w.m_pGenreCombo && w.m_pGenreCombo->IsListOpen() ? 1 : 0);
        out << "\nsearchfocus " << (w.m_editSearch.GetField()->hasFocus() ? 1 : 0);
        out << "\nstaticmode " << w.m_nStaticMode;
        out << "\ndays";
        for (int d = 1; d <= 31; ++d)
            if (w.m_calendar1.m_selection.m_days[d - 1]) out << ' ' << d;
        out << "\nbroadcast " << (w.m_select.BroadCast.IsEmpty() ? 0 : VyrTextToInt(w.m_select.BroadCast)) << '\n';
    });
    WriteHostFile(strFolder, "current", [&](std::ostream& out) { out << w.m_select.Program.ToUtf8() << '\n'; });
    WriteHostFile(strFolder, "rows", [&](std::ostream& out) {
        WriteRows(out, "prog_", w.m_pProgramList, true);
        WriteRows(out, "static", w.m_pStaticList, false);
    });
    for (QWidget* p : QApplication::allWidgets())
        if (auto* pCopy = dynamic_cast<CCpyProgram*>(p); pCopy != nullptr && pCopy->isVisible() && HostWindowPlaced(pCopy))
            WriteHostFile(strFolder, "copy", [&](std::ostream& out) {
                WriteHostRect(out, "copyedit", &pCopy->GetNameEdit());
                WriteHostRect(out, "copyok", &pCopy->GetOkButton());
            });
    for (QWidget* p : QApplication::allWidgets()) {
        auto* pCopy = dynamic_cast<CCpyBroadCast*>(p);
        if (pCopy == nullptr || !pCopy->isVisible() || !HostWindowPlaced(pCopy)) continue;
        CKWComboCtrl* pCombo = pCopy->GetProgramCombo();
        if (pCombo == nullptr) continue;
        WriteHostFile(strFolder, "bcopy", [&](std::ostream& out) {
            WriteHostRect(out, "bcprogdrop", pCombo->m_pDropButton);
            WriteHostRect(out, "bcok", &pCopy->GetOkButton());
        });
        WriteHostFile(strFolder, "bcshown", [&](std::ostream& out) { out << pCombo->GetText().ToUtf8() << '\n'; });
        if (pCombo->IsListOpen() && pCombo->m_pList != nullptr)
            WriteHostFile(strFolder, "bclists", [&](std::ostream& out) { WriteHostRect(out, "bcproglist", pCombo->m_pList); });
    }
    if (w.m_pGenreCombo != nullptr && w.m_pGenreCombo->IsListOpen() && w.m_pGenreCombo->m_pList != nullptr)
        WriteHostFile(strFolder, "lists", [&](std::ostream& out) {
            WriteHostRect(out, "genrelist", w.m_pGenreCombo->m_pList);
        });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) return 2;
    const std::string strFolder = argv[1];
    const std::string strVariant = argv[2];
    const bool bPlain = argc == 4 && std::string(argv[3]) == "plain";
    const bool bCopy = argc == 4 && std::string(argv[3]) == "bcopy";
    const std::string strProgram = strFolder + "/prog/";
    ::setenv("KW_PROGRAM_DIR", strProgram.c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    Write(strProgram + "CptSystem.Env", "SETQVSFOLDER=D:\\DATA\\,Main,D:\\SC\\,0,t0,0\r\n"
                                        "SETQVSFOLDER=D:\\BACK\\,Backup,D:\\SCB\\,1,t1,1\r\n"
                                        "SETQVSLOGFOLDER=D:\\LOG\r\n"
                                        "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    Write(strProgram + "CptSystem.ini", "\xEF\xBB\xBF[CommonSet]\r\nProgManagementFlag=" + strVariant +
                                            "\r\nOpenSelectSystem=1\r\n[QvsPrgMent]\r\nUsedFlag=1,1,1,1,1,1,1,1\r\n"
                                            "LogOut=0\r\n");
    Write(strProgram + "CptItemLink.ini", "");
    Write(strProgram + "SKIN.INI", "");
    Write(strProgram + "CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    for (const char* pszProgramme : {"SC/P1", "SC/Sports", "SC/Weather", "SCB/Drama", "SCB/News"})
        Write(strFolder + "/root/D/" + pszProgramme + "/QVS.MST", "SetProgramVisible=1\r\n");
    if (bPlain)
        for (int n = 1; n <= 26; ++n) {
            char szName[8];
            std::snprintf(szName, sizeof szName, "P%02d", n);
            // P01 is set up for its T1A line alone, and holds six date
            // broadcasts there.
            Write(strFolder + "/root/D/SC/" + szName + "/QVS.MST",
                  n == 1 ? "SetProgramVisible=1\r\nProgSystemFlag=1,0,0,0,0,0,0,0\r\n" : "SetProgramVisible=1\r\n");
            for (int nDay = 1; n == 1 && nDay <= 6; ++nDay)
                Write(strFolder + "/root/D/SC/P01/2024030" + std::to_string(nDay) + ".T1A/Event.QVS", "x");
        }
    if (bPlain)
        std::filesystem::copy(KwGetModuleFolder().ToUtf8() + "/Skin", strProgram + "Skin",
                              std::filesystem::copy_options::recursive);
    Write(strFolder + "/root/D/SC/Weather/OPEN.T1A/Event.QVS", "x");
    Write(strFolder + "/root/D/SC/Sports/OLD.T1A/old.dat", "o");
    if (bCopy) {
        const time_t tNow = time(nullptr);
        tm now{};
        localtime_r(&tNow, &now);
        char szDate[32];
        std::snprintf(szDate, sizeof szDate, "%04d%02d05", now.tm_year + 1900, now.tm_mon + 1);
        Write(strFolder + "/root/D/SC/P1/" + szDate + ".T1A/Event.QVS", "copied");
    }

    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    CKwQtMessagePump pump;
    std::optional<CRecordedBoxes> boxes;
    if (!bPlain) boxes.emplace(strFolder);
    CQvsScSelectInit engine;
    engine.Initialize(u"ProgrammeSelectShow");
    if (engine.IsInitFailed()) return 1;
    engine.SetMode(1);
    engine.SetRights({static_cast<UINT>(-1)});

    bool bReported = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(engine.GetProgManagementFlag()));
        if (pWindow == nullptr || !pWindow->IsModalRunning()) return;
        CProgrammeSelectWindow& w = *pWindow;
        if (!bReported) {
            if (!HostWindowPlaced(&w)) return;
            for (size_t r = 0; r < w.m_pProgramList->m_arrItem.size(); ++r)
                if (w.m_pProgramList->GetItemText(static_cast<int64_t>(r), 1) == u"P1")
                    w.m_pProgramList->SetSelect(static_cast<int64_t>(r), true);
            w.m_calendar1.m_markedDates.push_back(u"20240301");
            const time_t tShown = static_cast<time_t>(w.m_tCurrent);
            tm shown{};
            localtime_r(&tShown, &shown);
            for (int nDay : {5, 7})
                for (CCalendarSelect* pCalendar : {&w.m_calendar1, &w.m_calendar2})
                    pCalendar->m_markedDates.push_back(QvsDateKey(shown.tm_year + 1900, shown.tm_mon + 1, nDay));
            w.m_calendar1.Invalidate();
            w.JudgeButtonEnable(0);
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                for (int i = 0; i < 8; ++i) WriteHostRect(out, ("line" + std::to_string(i)).c_str(), &w.m_lineBoxes[i]);
                WriteHostRect(out, "server1", &w.m_btnServer1);
                WriteHostRect(out, "server2", &w.m_btnServer2);
                WriteHostRect(out, "year", &w.m_editYear);
                WriteHostRect(out, "month", &w.m_editMonth);
                WriteHostRect(out, "genredrop", w.m_pGenreCombo->m_pDropButton);
                WriteHostRect(out, "search", &w.m_editSearch);
                WriteHostRect(out, "statictoggle", &w.m_btnStaticToggle);
                WriteHostRect(out, "progcopy", &w.m_btnProgCopy);
                WriteHostRect(out, "day", &w.m_editDay);
                if (bPlain) {
                    WriteHostRect(out, "progdelete", &w.m_btnProgDelete);
                    WriteHostRect(out, "searchclear", &w.m_btnSearchClear);
                    WriteHostRect(out, "proglist", w.m_pProgramList);
                    WriteHostRect(out, "searchcaption", &w.m_staticSearch);
                    // The caption's text as its paint lays it out: the text
                    // area's left and the text's width and height.
                    const QFontMetrics metrics(QvsPointFont(w.m_staticSearch.m_nFontSize));
                    const QRect text = metrics.boundingRect(QString::fromUtf16(w.m_staticSearch.m_strText.GetString()));
                    out << "searchtext " << (w.m_staticSearch.m_pTextRect ? w.m_staticSearch.m_pTextRect->left : 3) << ' '
                        << (w.m_staticSearch.m_pTextRect ? w.m_staticSearch.m_pTextRect->top : 3) << ' '
                        << metrics.horizontalAdvance(QString::fromUtf16(w.m_staticSearch.m_strText.GetString())) << ' '
                        << text.height() << '\n';
                    WriteHostRect(out, "prevmonth", &w.m_btnPrevMonth);
                    WriteHostRect(out, "nextmonth", &w.m_btnNextMonth);
                    WriteHostRect(out, "searchback", &w.m_btnSearchBack);
                    WriteHostRect(out, "searchforward", &w.m_btnSearchForward);
                    const CKWListCtrl& list = *w.m_pProgramList;
                    int x = 3;
                    for (size_t c = 0; c < 2 && c < list.m_arrColumn.size(); ++c) x += list.m_arrColumn[c]->nWidth + 2;
                    const QPoint at = list.mapToGlobal(QPoint(x, list.m_nHeaderHeight));
                    out << "linecell " << at.x() << ' ' << at.y() << ' ' << list.m_arrColumn[2]->nWidth << ' '
                        << list.m_nRowHeight << '\n';
                }
                for (int nDay : {5, 7}) {
                    CString strDay;
                    strDay.Format(u"%d", nDay);
                    for (int r = 1; r < 7; ++r)
                        for (int c = 0; c < 7; ++c)
                            if (w.m_calendar1.m_cellTexts[c][r - 1] == strDay) {
                                const CRect& rc = w.m_calendar1.m_cellRects[c][r];
                                const QPoint at = w.m_calendar1.mapToGlobal(QPoint(rc.left, rc.top));
                                out << "cal" << nDay << ' ' << at.x() << ' ' << at.y() << ' ' << rc.Width() << ' '
                                    << rc.Height() << '\n';
                            }
                }
            });
            bReported = true;
        }
        WriteState(strFolder, w);
    });
    watch.start(50);
    const CString strPath = engine.ScSelectOpen();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << (strPath.IsEmpty() ? 0 : 1) << '\n' << strPath.ToUtf8() << '\n';
    });
    return 0;
}
