// The playout engine's preview, render-host, remote debug and next-output
// windows, offscreen, with a fake owner.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <vector>

#include "platform/qt/CommonCtrls.h"
#include "platform/qt/DocView.h"
#include "system/output/ui/KwRenderView.h"
#include "system/playout/ui/NextOutDlg.h"
#include "system/playout/ui/PlayoutWindowOwner.h"
#include "system/playout/ui/PlayoutWindowsQt.h"
#include "system/playout/ui/RemoteDebugDlg.h"
#include "system/playout/ui/RenderDlg.h"
#include "system/playout/ui/VideoPreviewDlg.h"
#include "system/tests/FakeKwVideo.h"

namespace {

// Stands in for the engine: it only records what the dialog reports. Each test declares it ahead
// of the dialog, so that it is destroyed after the dialog that points to it.
class CFakeOwner : public IKwPlayoutWindowOwner {
public:
    void ChangeWindowSize(const RECT& rc) override { m_rects.push_back(rc); }
    void PreviewRedraw() override { ++m_nRedraws; }
    std::vector<RECT> m_rects;
    int m_nRedraws = 0;
};

// Whether the window took the key for itself, both as the shortcut check
// that comes first and as the key press: a key it leaves goes on to the
// program's shortcuts and to the window round it.
bool Swallowed(QWidget& w, Qt::Key nKey, Qt::KeyboardModifiers mods = {})
{
    // A key event starts out accepted, so without the ignore() below a window that never looks at
    // the override would count as having taken it. The press needs no such step, as QWidget's
    // default key handler ignores it itself.
    QKeyEvent shortcut(QEvent::ShortcutOverride, nKey, mods);
    shortcut.ignore();
    QApplication::sendEvent(&w, &shortcut);
    QKeyEvent press(QEvent::KeyPress, nKey, mods);
    QApplication::sendEvent(&w, &press);
    // Both are needed: a window that accepts only the override and leaves the press still lets the
    // key go on to its parent.
    return shortcut.isAccepted() && press.isAccepted();
}

// Handles what is pending, for 50 ms at most, and returns early once nothing is left. What hangs
// on a timer may not have happened by then; such checks wait with qWaitFor instead.
void Settle() { QApplication::processEvents(QEventLoop::AllEvents, 50); }

TEST(VideoPreviewDlg, EnterAndEscapeDoNothing)
{
    CVideoPreviewDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Lumora Preview"));
    dlg.show();
    Settle();
    for (const Qt::Key nKey : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) EXPECT_TRUE(Swallowed(dlg, nKey)) << nKey;
    EXPECT_TRUE(dlg.isVisible());
    // Other keys go their way.
    EXPECT_FALSE(Swallowed(dlg, Qt::Key_A));

    // The program's key hook is told the same.
    const struct { UINT nMsg; WPARAM nKey; BOOL bTaken; } keys[] = {
        {WM_KEYDOWN, 13, TRUE}, {WM_KEYDOWN, 27, TRUE}, {WM_KEYDOWN, 'A', FALSE}, {WM_SYSKEYDOWN, 13, FALSE},
    };
    // 13 is Enter and 27 Escape. The message counts as well as the key: 13 is taken as WM_KEYDOWN
    // but left as WM_SYSKEYDOWN, which is Enter with Alt held.
    for (const auto& k : keys) {
        MSG msg{};
        msg.message = k.nMsg;
        msg.wParam = k.nKey;
        EXPECT_EQ(dlg.PreTranslateMessage(&msg), k.bTaken) << k.nKey;
    }
}

TEST(VideoPreviewDlg, KeepsTheClientAtSixteenByNineAndTellsTheOwner)
{
    // Each case starts from 480x270, and the side that differs from it leads. 480x360 changes only
    // the height, so the width becomes 360 * 16 / 9 = 640. At 480x271 the width is 271 * 16 / 9 =
    // 481.8, cut to 481, and the height is then worked out again from it: 481 * 9 / 16 = 270.6,
    // cut to 270.
    const struct {
        const char* what;
        QSize to;
        QSize settled;
    } cases[] = {
        {"height alone leads the width", QSize(480, 360), QSize(640, 360)},
        {"width alone leads the height", QSize(640, 270), QSize(640, 360)},
        {"both: the width leads", QSize(800, 300), QSize(800, 450)},
        {"odd height: width truncated, then the height from it", QSize(480, 271), QSize(481, 270)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFakeOwner owner;
        CVideoPreviewDlg dlg;
        ASSERT_TRUE(dlg.CreateDlg(nullptr));
        dlg.resize(480, 270);
        dlg.show();
        Settle();
        // Set only after the window has been shown at its starting size, so that the recorded
        // rectangles belong to the resize under test.
        dlg.SetOwner(&owner);
        dlg.resize(c.to);
        // The correction comes once the size has stopped changing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.size() == c.settled; }, 2000)) << dlg.width() << "x" << dlg.height();
        EXPECT_EQ(dlg.GetView().geometry(), QRect(QPoint(0, 0), c.settled));
        ASSERT_FALSE(owner.m_rects.empty());
        // The last rectangle counts, since the size before the correction may have been reported
        // too. RECT holds edges and QRect takes a width and a height, hence the subtractions.
        const RECT& rc = owner.m_rects.back();
        EXPECT_EQ(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), QRect(QPoint(0, 0), c.settled));
    }
}

TEST(VideoPreviewDlg, ShowingAsksTheOwnerToRedrawAndTheViewIsTheClient)
{
    CFakeOwner owner;
    CVideoPreviewDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    dlg.SetOwner(&owner);
    dlg.show();
    Settle();
    // More than zero rather than an exact count, which would depend on how many events the
    // platform sends for one show.
    EXPECT_GT(owner.m_nRedraws, 0);
    EXPECT_NE(dlg.GetView().GetHandle(), nullptr);
    EXPECT_EQ(dlg.GetView().parentWidget(), &dlg);
    // No owner: nothing is asked.
    dlg.SetOwner(nullptr);
    // A new size is what the owner would be told of, so this takes that path with a null owner;
    // getting through it is the check.
    dlg.resize(640, 360);
    Settle();
}

TEST(RenderDlg, HiddenAtTheOriginWithoutCursorAndTakesEveryKey)
{
    // Declared before the dialog so that it is destroyed after it: a Qt parent deletes the
    // children it still has, and this one lives on the stack.
    QWidget parent;
    CRenderDlg dlg(&parent);
    ASSERT_TRUE(dlg.CreateDlg(&parent));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.isWindow());
    EXPECT_EQ(dlg.geometry(), QRect(0, 0, 480, 270));
    EXPECT_EQ(dlg.cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);

    dlg.show();
    Settle();
    EXPECT_TRUE(Swallowed(dlg, Qt::Key_A));
    EXPECT_TRUE(Swallowed(dlg, Qt::Key_X, Qt::AltModifier));
    EXPECT_TRUE(Swallowed(dlg, Qt::Key_F4, Qt::AltModifier));
    // The counter-check for Swallowed: a plain QWidget leaves the key, so the true results above
    // come from the dialog's own handling.
    EXPECT_FALSE(Swallowed(parent, Qt::Key_A));   // a window that leaves keys
    for (const UINT nMsg : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        MSG msg{};
        msg.message = nMsg;
        msg.wParam = 'A';
        EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    }
}

// The control must exist, as the pointer is used unchecked. fromUtf16 copies the characters, so
// the result does not depend on the label's buffer.
QString Text(const CRemoteDebugDlg& dlg, int nID) { return QString::fromUtf16(dlg.GetDlgItem(nID)->GetWindowText().GetString()); }

TEST(RemoteDebugDlg, FirstTickFillsEverythingLaterTicksOnlyWhatChanged)
{
    CFakeKwVideo video;
    video.SetLogLevel(2);
    video.m_nNext = CKwVideoBase::statusLoading;
    video.m_nOA = CKwVideoBase::statusOAEffSetting;
    video.m_nOut = CKwVideoBase::statusOutEnd;
    CRemoteDebugDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf16(u"出力デバッグ"));
    auto* pLevel = static_cast<CComboBox*>(dlg.GetDlgItem(CRemoteDebugDlg::IDC_LOG_LEVEL));
    ASSERT_NE(pLevel, nullptr);
    ASSERT_EQ(pLevel->GetCount(), 4);
    CString str;
    pLevel->GetLBText(0, str);
    EXPECT_EQ(str, CString(u"なし"));
    // The controls carry their decimal ID as object name, so they can be found either way.
    EXPECT_EQ(dlg.findChild<QWidget*>(QStringLiteral("2009")), dlg.GetDlgItem(CRemoteDebugDlg::IDC_CANCEL_TAKE));

    dlg.OnTimer(CRemoteDebugDlg::TIMER_STATUS);   // no owner: nothing shown
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_NEXT_STATUS), QString());
    dlg.SetOwner(&video);
    dlg.OnTimer(CRemoteDebugDlg::TIMER_STATUS);
    EXPECT_EQ(pLevel->GetCurSel(), 2);
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_NEXT_STATUS), QStringLiteral("Loading"));
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_OA_STATUS), QStringLiteral("EffectSetting"));
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_OUT_STATUS), QStringLiteral("End"));

    // Marks left in the labels show which ones a tick writes.
    for (int nID : {2000, 2001, 2002}) dlg.GetDlgItem(nID)->SetWindowText(CString(u"-"));
    // The list is moved by hand while the engine's level stays at 2. The next tick must leave it
    // at 0, because it compares the level with the one it last saw and not with the list.
    pLevel->SetCurSel(0);
    video.m_nOA = CKwVideoBase::statusOAWait;
    // No status has this value, so the label must become empty; a label that was not written would
    // still show the mark.
    video.m_nOut = 99;
    dlg.OnTimer(CRemoteDebugDlg::TIMER_STATUS);
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_NEXT_STATUS), QStringLiteral("-"));
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_OA_STATUS), QStringLiteral("Wait"));
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_OUT_STATUS), QString());
    EXPECT_EQ(pLevel->GetCurSel(), 0);
    video.SetLogLevel(0);
    dlg.OnTimer(CRemoteDebugDlg::TIMER_STATUS);
    EXPECT_EQ(pLevel->GetCurSel(), 0);
    dlg.OnTimer(7);   // another timer: nothing
    EXPECT_EQ(Text(dlg, CRemoteDebugDlg::IDC_NEXT_STATUS), QStringLiteral("-"));
}

TEST(RemoteDebugDlg, TheLevelListSetsTheLevelAndCancelCancelsTheTake)
{
    CFakeKwVideo video;
    CRemoteDebugDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    dlg.SetOwner(&video);
    auto* pLevel = static_cast<CComboBox*>(dlg.GetDlgItem(CRemoteDebugDlg::IDC_LOG_LEVEL));
    pLevel->SetCurSel(3);
    // The handler is called directly and reads the selection made just before; the list index is
    // the level itself.
    dlg.OnSelchangeLogLevel();
    EXPECT_EQ(video.GetLogLevel(), 3);
    dlg.show();
    Settle();
    QTest::mouseClick(dlg.GetDlgItem(CRemoteDebugDlg::IDC_CANCEL_TAKE), Qt::LeftButton);
    EXPECT_EQ(video.m_takes, std::vector<CKwVideoBase::TakeMode>{CKwVideoBase::takeCancel});
}

// Through the factory: the remote engine's debug window takes any engine,
// the preview only a local one.
TEST(RemoteDebugDlg, TheFactoryMakesItForAnEngineOfAnyKind)
{
    // The registered factory is shared by the whole process, so the previous one is kept and put
    // back at the end.
    IKwPlayoutWindows* pBefore = KwGetPlayoutWindows();
    KwRegisterPlayoutWindows();
    IKwPlayoutWindows* pWindows = KwGetPlayoutWindows();
    CFakeKwVideo video;
    EXPECT_EQ(pWindows->Create(2003, &video, nullptr), nullptr);
    // Here 2009 names a window to the factory; inside the dialog the same number is the ID of the
    // cancel button.
    HKWPLAYOUTWND hWindow = pWindows->Create(2009, &video, nullptr);
    ASSERT_NE(hWindow, nullptr);
    EXPECT_NE(pWindows->GetWindowHandle(hWindow), nullptr);
    CRemoteDebugDlg* pMade = nullptr;
    // The factory gives out only a handle, so the dialog is looked up among the top-level windows.
    // Matching the owner keeps another debug window from being mistaken for it.
    for (QWidget* p : QApplication::topLevelWidgets())
        if (auto* pDlg = dynamic_cast<CRemoteDebugDlg*>(p); pDlg && pDlg->GetOwner() == &video) pMade = pDlg;
    ASSERT_NE(pMade, nullptr);
    pWindows->Show(hWindow);
    Settle();
    EXPECT_TRUE(pMade->isVisible());
    pWindows->Destroy(hWindow);
    // pMade may point to a deleted dialog by now, so it is only compared, never used. No events
    // are handled in between: the window must be gone as soon as Destroy returns.
    for (QWidget* p : QApplication::topLevelWidgets()) EXPECT_NE(p, static_cast<QWidget*>(pMade));
    KwSetPlayoutWindows(pBefore);
}

TEST(NextOutDlg, PaintsBlackOrThePictureAndDoubleClicksSendItBackAndForth)
{
    CNextOutDlg dlg;
    ASSERT_TRUE(dlg.CreateDlg(nullptr));
    EXPECT_EQ(dlg.pos(), QPoint(1920, 0));
    dlg.move(10, 10);
    dlg.show();
    Settle();
    QImage shot = dlg.grab().toImage();
    // With no picture created yet the window paints black. The mask drops the alpha byte.
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2) & 0xFFFFFF, 0u);
    dlg.GetFrameBuffer().CreateFrameBuffer(4, 2, 1);
    dlg.GetFrameBuffer().ClearCol(0xFF2080C0);
    shot = dlg.grab().toImage();
    // The picture is 4x2 pixels, so finding its colour near both opposite corners shows that it is
    // stretched over the whole window.
    EXPECT_EQ(shot.pixel(1, 1) & 0xFFFFFF, 0x2080C0u);
    EXPECT_EQ(shot.pixel(shot.width() - 2, shot.height() - 2) & 0xFFFFFF, 0x2080C0u);

    const QRect rcBefore = dlg.geometry();
    // Two rounds, since each double click flips the static flag: the second covers the way back
    // and leaves the flag as it was found.
    for (int i = 0; i < 2; ++i) {
        const bool bOnTop = CNextOutDlg::GetNextOnTop();
        QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(5, 5));
        Settle();
        EXPECT_EQ(CNextOutDlg::GetNextOnTop(), !bOnTop);
        // The flag tells what the next double click will do, so the window takes the value read
        // before the click: if it was true, the window is now on top and the flag is false.
        EXPECT_EQ(bool(dlg.windowFlags() & Qt::WindowStaysOnTopHint), bOnTop);
        // Qt hides a window when its flags are changed, so it has to be shown again, at the same
        // place and size.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.geometry(), rcBefore);
    }
}

} // namespace
