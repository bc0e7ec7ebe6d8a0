// The date picker and then the progress dialog over an owner window, for
// the display suite, on a fixed day (Monday 9 March 2026). The host
// reports through files in the folder (argument 1):
//   dialog.txt    day15, prev, next, set: each "name x y w h" on the screen
//   progress.txt  cancel, owner (a button of the owner window)
//   result.txt    the picker's result, GetSelectedDate's result, year,
//                 month, day; then CancelRequested, the owner button's
//                 clicks while the progress was up, the owner's enabled
//                 state after it

#include <QApplication>
#include <QThread>

#include <chrono>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "platform/Clock.h"
#include "platform/qt/QtMessagePump.h"
#include "programme/windows/DateSelectDlg.h"
#include "programme/windows/ProgressDialog.h"

namespace {

class CFixedDay final : public IKwClock {
public:
    CFixedDay() { KwSetClock(this); }
    ~CFixedDay() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{2026, 3, 1, 9, 10, 30, 0, 0}; }
    DWORD GetTickCount() override { return static_cast<DWORD>(Ms()); }
    int64_t QueryPerformanceCounter() override { return Ms(); }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD ms) override { QThread::msleep(ms); }

private:
    static int64_t Ms()
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

void WriteCell(std::ostream& out, const char* pszName, const CDateSelectDlg& dlg, const CRect& rc)
{
    const QPoint at = dlg.mapToGlobal(QPoint(rc.left, rc.top));
    out << pszName << ' ' << at.x() << ' ' << at.y() << ' ' << rc.Width() << ' ' << rc.Height() << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    QApplication qapp(argc, argv);
    if (!SetUpHostProgram()) return 1;
    const std::string strFolder = argv[1];
    CFixedDay clock;
    CKwQtMessagePump pump;

    CWnd owner;
    owner.setWindowTitle(QStringLiteral("番組選択"));
    owner.resize(420, 220);
    CButton ownerButton(&owner);
    ownerButton.SetWindowText(CString(u"追加"));
    ownerButton.setGeometry(20, 20, 100, 30);
    int nOwnerClicks = 0;
    ownerButton.SetNotifyHandler([&](CWnd*, UINT nCode) { nOwnerClicks += nCode == BN_CLICKED; });
    owner.show();
    KwSetMainWnd(&owner);

    CDateSelectDlg dlg;
    dlg.SetMondayFirst();
    dlg.m_strTitle = u"開始日時設定";
    const int nDate = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        for (int c = 0; c < 7; ++c)
            for (int r = 1; r < 7; ++r)
                if (dlg.DayText(c, r) == u"15") WriteCell(out, "day15", dlg, dlg.Cell(c, r));
        WriteHostRect(out, "prev", &dlg.m_btnPrev);
        WriteHostRect(out, "next", &dlg.m_btnNext);
        WriteHostRect(out, "set", &dlg.m_btnSet);
    });
    int y = 0, m = 0, d = 0;
    const int nSelected = dlg.GetSelectedDate(y, m, d);

    // The caller's protocol: a step of work, the waiting events, the flag.
    CProgressDialog progress(12028);
    progress.RangeUpper = 100000;
    if (progress.Create(&ownerButton) != 1) return 1;
    nOwnerClicks = 0;
    bool bReported = false;
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (progress.CancelRequested == 0 && std::chrono::steady_clock::now() < tEnd) {
        progress.m_progress.StepIt();
        progress.PumpMessages();
        if (!bReported && HostWindowPlaced(&progress)) {
            WriteHostFile(strFolder, "progress", [&](std::ostream& out) {
                WriteHostRect(out, "cancel", progress.GetDlgItem(2));
                WriteHostRect(out, "owner", &ownerButton);
            });
            bReported = true;
        }
        QThread::msleep(5);
    }
    const int nCancel = progress.CancelRequested;
    const int nClicks = nOwnerClicks;
    progress.DestroyWindow();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nDate << ' ' << nSelected << ' ' << y << ' ' << m << ' ' << d << ' ' << nCancel << ' ' << nClicks << ' '
            << (owner.isEnabled() ? 1 : 0) << '\n';
    });
    KwSetMainWnd(nullptr);
    return 0;
}
