// The output control's status window and the output manager's timing
// window, offscreen, with fake owners and renderers and through the
// factory.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Format.h"
#include "platform/qt/CommonCtrls.h"
#include "system/output/OutputCtrl.h"
#include "system/output/Plumo3DMain.h"
#include "system/output/RemoteOutputCtrl.h"
#include "system/output/VacOutputManager.h"
#include "system/output/ui/OutctrlDebugDlg.h"
#include "system/output/ui/OutctrlMngDebugDlg.h"
#include "system/output/ui/OutputCtrlWindowsQt.h"
#include "system/tests/FakeLumora3DRender2.h"

using namespace ovrin::plumo;
using render2test::CFakeRender2;

namespace {

class CFakeOutput : public IOutputCtrl {
public:
    bool IsConnected() override { return false; }
    bool IsVideoOutputEnable() override { return false; }
    bool IsAudioOutputEnable() override { return false; }
    StandbyStatus GetStandbyStatus() override { return m_nStandby; }
    PlayStatus GetPlayStatus() override { return m_nPlay; }
    bool IsOpenDebugWindow() override { return false; }
    void OpenDebugWindow() override {}
    void CloseDebugWindow() override { m_calls.push_back("CloseDebugWindow"); }
    int64_t Connect(const void*) override { return 0; }
    void Disconnect() override {}
    int64_t EnableVideoOutput(bool) override { return 0; }
    int64_t EnableAudioOutput(bool) override { return 0; }
    int64_t Standby(const VYR_EVENT_INFO*, const char16_t*) override { return 0; }
    int64_t StandbyClear(bool b) override { return m_calls.push_back(b ? "StandbyClear(1)" : "StandbyClear(0)"), 0; }
    int64_t Play(int) override { return 0; }
    int64_t DirectPlay(int, const VYR_EVENT_INFO*, const char16_t*) override { return 0; }
    int64_t Take(int) override { return 0; }
    int64_t Clear() override { return m_calls.push_back("Clear"), 0; }
    int64_t Pause() override { return 0; }
    int64_t Resume() override { return 0; }
    int64_t ChangeScrollSpeed(int) override { return 0; }
    int64_t CaptureImage(InputLine, int, CKWFrameBuffer*) override { return 0; }
    int64_t ChangeBackground(BackgroundType) override { return 0; }
    int64_t Command(int, int, int, void*) override { return 0; }

    StandbyStatus m_nStandby = StandbyStatus::Error;
    PlayStatus m_nPlay = PlayStatus::Error;
    std::vector<std::string> m_calls;
};

QString Text(const COutctrlDebugDlg& dlg, int nID)
{
    return QString::fromUtf16(dlg.GetDlgItem(nID)->GetWindowText().GetString());
}

void Settle() { QApplication::processEvents(QEventLoop::AllEvents, 50); }

} // namespace

TEST(OutctrlDebugDlg, ErrorStatusesCountAsShownAndLaterTicksWriteOnlyChanges)
{
    CFakeOutput owner;
    COutctrlDebugDlg dlg;
    dlg.SetOwner(&owner);
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"出力デバッグ"));
    EXPECT_EQ(dlg.findChild<QWidget*>(QStringLiteral("2009")), dlg.GetDlgItem(COutctrlDebugDlg::IDC_CLEAR));
    EXPECT_EQ(Text(dlg, COutctrlDebugDlg::IDC_CLEAR), QString::fromUtf16(u"キャンセル"));

    dlg.OnTimer(COutctrlDebugDlg::TIMER_STATUS);
    EXPECT_EQ(Text(dlg, COutctrlDebugDlg::IDC_STANDBY_STATUS), QString());
    EXPECT_EQ(Text(dlg, COutctrlDebugDlg::IDC_PLAY_STATUS), QString());

    const struct { const char* what; StandbyStatus nStandby; PlayStatus nPlay; const char* standby; const char* play; } ticks[] = {
        {"standby changes", StandbyStatus::Complete, PlayStatus::Error, "StandbyStatus::Complete", "-"},
        {"play changes", StandbyStatus::Complete, PlayStatus::Take, "-", "PlayStatus::Take"},
        {"outside the enumeration", StandbyStatus(9), PlayStatus::Take, "StandbyStatus::NotSupport", "-"},
        {"nothing changes", StandbyStatus(9), PlayStatus::Take, "-", "-"},
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.what);
        // Marks left in the labels show which ones a tick writes.
        for (int nID : {2000, 2001}) dlg.GetDlgItem(nID)->SetWindowText(CString(u"-"));
        owner.m_nStandby = t.nStandby;
        owner.m_nPlay = t.nPlay;
        dlg.OnTimer(COutctrlDebugDlg::TIMER_STATUS);
        EXPECT_EQ(Text(dlg, COutctrlDebugDlg::IDC_STANDBY_STATUS), QString::fromLatin1(t.standby));
        EXPECT_EQ(Text(dlg, COutctrlDebugDlg::IDC_PLAY_STATUS), QString::fromLatin1(t.play));
    }
}

TEST(OutctrlDebugDlg, ClearButtonClearsAndKeysAskTheOwnerToClose)
{
    CFakeOutput owner;
    COutctrlDebugDlg dlg;
    dlg.SetOwner(&owner);
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    dlg.show();
    Settle();
    QTest::mouseClick(dlg.GetDlgItem(COutctrlDebugDlg::IDC_CLEAR), Qt::LeftButton);
    Settle();
    EXPECT_EQ(owner.m_calls, (std::vector<std::string> {"Clear", "StandbyClear(1)"}));
    EXPECT_TRUE(dlg.isVisible());

    for (Qt::Key nKey : {Qt::Key_Return, Qt::Key_Escape}) {
        owner.m_calls.clear();
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &press);
        Settle();
        EXPECT_EQ(owner.m_calls, std::vector<std::string> {"CloseDebugWindow"});
        EXPECT_TRUE(dlg.isVisible()); // the owner destroys it
    }
    owner.m_calls.clear();
    dlg.close();
    Settle();
    EXPECT_EQ(owner.m_calls, std::vector<std::string> {"CloseDebugWindow"});
    EXPECT_TRUE(dlg.isVisible());
}

TEST(OutctrlDebugDlg, TheFactoryMakesItForARemoteOutputAndEscapeClosesIt)
{
    IKwOutputCtrlWindows* pBefore = KwGetOutputCtrlWindows();
    KwRegisterOutputCtrlWindows();
    {
        CRemoteOutputCtrl ctrl;
        ctrl.OpenDebugWindow();
        ASSERT_TRUE(ctrl.IsOpenDebugWindow());
        COutctrlDebugDlg* pMade = nullptr;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pDlg = dynamic_cast<COutctrlDebugDlg*>(p); pDlg && pDlg->GetOwner() == &ctrl) pMade = pDlg;
        ASSERT_NE(pMade, nullptr);
        EXPECT_TRUE(pMade->isVisible());
        // Unconnected: the statuses are Error, so both labels stay empty.
        pMade->OnTimer(COutctrlDebugDlg::TIMER_STATUS);
        EXPECT_EQ(Text(*pMade, COutctrlDebugDlg::IDC_PLAY_STATUS), QString());

        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pMade, &press);
        Settle();
        EXPECT_FALSE(ctrl.IsOpenDebugWindow());
        for (QWidget* p : QApplication::topLevelWidgets()) EXPECT_NE(p, static_cast<QWidget*>(pMade));
    }
    KwSetOutputCtrlWindows(pBefore);
}

namespace {

// A manager whose lines and renderers the test sets; they are the test's,
// so the manager forgets them before it goes.
class CManagerUnderTest : public CVacOutputManager {
public:
    ~CManagerUnderTest() override
    {
        m_nMaxLine = 0;
        for (auto& p : m_p3DMain) p = nullptr;
    }
    using CVacOutputManager::m_nMaxLine;
    using CVacOutputManager::m_p3DMain;
    std::recursive_mutex& Lock() { return m_cs; }
};

struct CTwoLines {
    CTwoLines()
    {
        manager.m_nMaxLine = 2;
        manager.m_p3DMain[0] = &main; // line 1 has no renderer
        render.progress = {{5, 0.5f}, {199, 0.25f}};
        render.dispFrames = {{5, 12}, {199, 3}};
        for (int j = 0; j < 14; ++j) {
            auto& w = render.stopWatches[size_t(j)];
            w.nLast = 1000 + j, w.nWindowAverage = 2000 + j, w.nAverage = 3000 + j, w.nMin = 4000 + j, w.nMax = 5000 + j;
            for (size_t k = 0; k < w.counts.size(); ++k) w.counts[k] = int64_t(k * 10 + j);
        }
    }
    std::u16string Expected() const
    {
        std::u16string s = u"__ Last__ Ave___ Ave2__ Min___ Max___ <3____ <6____ <12___ <17___ <23___ <28___ <34___ "
                           u"<68___ Over__\n";
        for (int j = 0; j < 12; ++j) {
            const auto& w = render.stopWatches[size_t(j)];
            s += KwFormat(u"%02d %6lld %6lld %6lld %6lld %6lld", j, (long long)w.nLast, (long long)w.nWindowAverage,
                          (long long)w.nAverage, (long long)w.nMin, (long long)w.nMax);
            for (int64_t n : w.counts) s += KwFormat(u" %6lld", (long long)n);
            s += u"\n";
        }
        return s + u"image id=  5 50.000% frame=12\nimage id=199 25.000% frame=3\n";
    }
    CFakeRender2 render;
    CPlumo3D_Main main {&render};
    CManagerUnderTest manager;
};

size_t Asked(const CFakeRender2& render, const char* pszName)
{
    size_t n = 0;
    for (const auto& l : render.Journal()) n += l.find(pszName) != std::string::npos ? 1 : 0;
    return n;
}

} // namespace

TEST(OutctrlMngDebugDlg, TheTableOfTheRenderersLinesSetOnlyWhenItChanged)
{
    CTwoLines lines;
    COutctrlMngDebugDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    CWnd* pTable = dlg.GetDlgItem(COutctrlMngDebugDlg::IDC_TABLE);
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(QFontInfo(pTable->font()).fixedPitch()); // the columns line up
    dlg.OnTimer(COutctrlMngDebugDlg::TIMER_TABLE); // no owner: nothing
    EXPECT_EQ(pTable->GetWindowText(), CString(u""));

    dlg.SetOwner(&lines.manager, &lines.manager.Lock());
    lines.render.ClearJournal();
    dlg.OnTimer(COutctrlMngDebugDlg::TIMER_TABLE);
    // No board front: no counter lines; line 1 has no renderer: one block.
    EXPECT_EQ(pTable->GetWindowText().str(), lines.Expected());
    EXPECT_EQ(Asked(lines.render, "ProgressTexLoad"), 200u);
    EXPECT_EQ(Asked(lines.render, "GetDispFrame_RenderMoviePlayer"), 2u);

    pTable->SetWindowText(CString(u"-")); // an unchanged table is not set again
    dlg.OnTimer(COutctrlMngDebugDlg::TIMER_TABLE);
    EXPECT_EQ(pTable->GetWindowText(), CString(u"-"));
    lines.render.stopWatches[0].nLast = 7;
    dlg.OnTimer(COutctrlMngDebugDlg::TIMER_TABLE);
    EXPECT_NE(pTable->GetWindowText(), CString(u"-"));

    // Held by another thread (the manager closing the window): the tick
    // skips rather than waits.
    pTable->SetWindowText(CString(u"-"));
    lines.render.stopWatches[0].nLast = 8;
    std::thread holder;
    std::mutex m;
    std::condition_variable cv;
    bool bHeld = false, bRelease = false;
    holder = std::thread([&] {
        std::unique_lock l(m);
        lines.manager.Lock().lock();
        bHeld = true;
        cv.notify_all();
        cv.wait(l, [&] { return bRelease; });
        lines.manager.Lock().unlock();
    });
    {
        std::unique_lock l(m);
        cv.wait(l, [&] { return bHeld; });
    }
    dlg.OnTimer(COutctrlMngDebugDlg::TIMER_TABLE);
    EXPECT_EQ(pTable->GetWindowText(), CString(u"-"));
    {
        std::lock_guard l(m);
        bRelease = true;
    }
    cv.notify_all();
    holder.join();
}

TEST(OutctrlMngDebugDlg, ResizeStretchesTheTableAndAClickRestartsTheStopwatches)
{
    CTwoLines lines;
    COutctrlMngDebugDlg dlg;
    dlg.SetOwner(&lines.manager, &lines.manager.Lock());
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    dlg.show();
    Settle();
    CWnd* pTable = dlg.GetDlgItem(COutctrlMngDebugDlg::IDC_TABLE);
    dlg.resize(dlg.width() + 120, dlg.height() + 40);
    Settle();
    EXPECT_EQ(pTable->geometry(), dlg.rect());

    QTest::mouseClick(pTable, Qt::LeftButton);
    for (int j = 0; j < 14; ++j) {
        SCOPED_TRACE(j);
        const auto& w = lines.render.stopWatches[size_t(j)];
        EXPECT_EQ(w.nWindowSize, j < 12 ? 60 : 64);
        EXPECT_EQ(w.bEnabled, j < 12);
        EXPECT_EQ(w.nLast, j < 12 ? 0 : 1000 + j);
    }
}

TEST(OutctrlMngDebugDlg, TheFactoryMakesItWithTheManagersLock)
{
    IKwOutputCtrlWindows* pBefore = KwGetOutputCtrlWindows();
    KwRegisterOutputCtrlWindows();
    CTwoLines lines;
    HKWOUTCTRLWND h = KwGetOutputCtrlWindows()->Create(2012, &lines.manager, lines.manager.Lock());
    ASSERT_NE(h, nullptr);
    COutctrlMngDebugDlg* pMade = nullptr;
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pDlg = dynamic_cast<COutctrlMngDebugDlg*>(p); pDlg && pDlg->GetOwner() == &lines.manager) pMade = pDlg;
    ASSERT_NE(pMade, nullptr);
    pMade->OnTimer(COutctrlMngDebugDlg::TIMER_TABLE);
    EXPECT_EQ(pMade->GetDlgItem(COutctrlMngDebugDlg::IDC_TABLE)->GetWindowText().str(), lines.Expected());
    KwGetOutputCtrlWindows()->Destroy(h);
    KwSetOutputCtrlWindows(pBefore);
}
