// The output control's status window, offscreen, with a fake owner and
// through the factory with a remote output control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <string>
#include <vector>

#include "platform/qt/CommonCtrls.h"
#include "system/output/OutputCtrl.h"
#include "system/output/RemoteOutputCtrl.h"
#include "system/output/ui/OutctrlDebugDlg.h"
#include "system/output/ui/OutputCtrlWindowsQt.h"

using namespace ovrin::plumo;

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
