// The progress dialog offscreen: what Cancel, Esc, the close box and Enter
// do, the owner it disables and gives back on every path, its title and
// clip, the events its pump hands on, and a bar of 100,000 items.

#include "programme/windows/ProgressDialog.h"

#include <QMouseEvent>
#include <QtTest/QTest>

#include "platform/MessageTarget.h"
#include "platform/qt/Resources.h"
#include "programme/controls/KWButton.h"
#include "programme/tests/QvsControlsTestSupport.h"

namespace {

// The owner holds one button, which serves two ends: a click that reaches it leaves an entry in
// m_owner.m_notices, and as the parent passed to Create it makes the dialog look up its top-level
// window.
class ProgressDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget, and m_owner and m_ownerButton are
    // built with the fixture, ahead of SetUp, so it is made once for the suite.
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    void SetUp() override
    {
        m_owner.setWindowTitle(QStringLiteral("owner"));
        m_owner.Adopt(m_ownerButton, 1500);
        m_ownerButton.setGeometry(10, 10, 80, 24);
        m_owner.show();
    }
    void TearDown() override { m_owner.hide(); }

    qvstest::CParent m_owner;
    // Declared after m_owner so that it is destroyed first and leaves its Qt parent; the other way
    // round the parent would delete a child that is a member and not a heap object.
    CKWButton m_ownerButton;
};

// A dialog whose window cannot be made.
class CFailingDialog : public CProgressDialog {
public:
    CFailingDialog() : CProgressDialog(0) {}

protected:
    BOOL OnInitDialog() override { return FALSE; }
};

constexpr UINT kPosted = 0x8001;

class CRecorder : public CWnd {
public:
    std::vector<WPARAM> m_received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kPosted) return CWnd::WindowProc(message, wParam, lParam);
        m_received.push_back(wParam);
        return 0;
    }
};

// Queues a press and a release instead of delivering them at once as QTest::mouseClick does, so
// the click waits until something pumps. The queue takes ownership of posted events, which is why
// they are made with new. A widget under a disabled window drops them when they arrive.
void PostClick(QWidget& w)
{
    const QPointF at = QRectF(w.rect()).center();
    const QPointF global = w.mapToGlobal(at);
    QCoreApplication::postEvent(
        &w, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &w, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

TEST_F(ProgressDialogTest, CancelKeysAndCloseBoxOnlyRaiseTheFlag)
{
    // Item 2 is the Cancel button. The last row presses Enter on that same button and expects the
    // flag to stay 0, so Enter must not count as a click.
    const struct { const char* what; std::function<void(CProgressDialog&)> act; int cancel; } cases[] = {
        {"キャンセル", [](CProgressDialog& d) { QTest::mouseClick(d.GetDlgItem(2), Qt::LeftButton); }, 1},
        {"Esc", [](CProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 1},
        {"Esc on the focused button", [](CProgressDialog& d) { QTest::keyClick(d.GetDlgItem(2), Qt::Key_Escape); }, 1},
        {"the close box", [](CProgressDialog& d) { d.close(); }, 1},
        {"Enter", [](CProgressDialog& d) { QTest::keyClick(d.GetDlgItem(2), Qt::Key_Return); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgressDialog dlg(12028);
        ASSERT_EQ(dlg.Create(&m_owner), 1);
        c.act(dlg);
        EXPECT_EQ(dlg.CancelRequested, c.cancel);
        // Cancelling leaves the window up and the owner disabled; it is the destructor at the end
        // of each round that gives the owner back, as the check after the loop confirms.
        EXPECT_TRUE(dlg.IsCreated());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(m_owner.isEnabled());
    }
    EXPECT_TRUE(m_owner.isEnabled());
}

TEST_F(ProgressDialogTest, OwnerComesBackOnlyFromTheDialogThatDisabledIt)
{
    // path is 0 for DestroyWindow, 1 for leaving the scope without it and 2 for a failed Create.
    // Whichever is taken, the owner must end as it began.
    const struct { const char* what; bool bDisabledBefore; int path; bool enabledAfter; } cases[] = {
        {"enabled, DestroyWindow", false, 0, true},
        {"enabled, the caller returns early", false, 1, true},
        {"enabled, creation fails", false, 2, true},
        {"disabled before, DestroyWindow", true, 0, false},
        {"disabled before, the caller returns early", true, 1, false},
        {"disabled before, creation fails", true, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_owner.setEnabled(!c.bDisabledBefore);
        if (c.path == 2) {
            CFailingDialog dlg;
            EXPECT_EQ(dlg.Create(&m_ownerButton), 0);
            EXPECT_EQ(dlg.OwnerDisabled, 0);
            EXPECT_FALSE(dlg.isVisible());
        } else {
            // Run as a lambda so that an early return destroys dlg before the owner is checked. It
            // answers -1 when Create fails, since a gtest ASSERT cannot be used in a function that
            // returns a value.
            auto run = [&]() -> int {
                CProgressDialog dlg(0);
                if (dlg.Create(&m_ownerButton) != 1) return -1;   // the parent's top-level window is the owner
                EXPECT_EQ(dlg.m_pParentWnd.data(), &m_owner);
                EXPECT_EQ(dlg.OwnerDisabled, c.bDisabledBefore ? 0 : 1);
                EXPECT_FALSE(m_owner.isEnabled());
                if (c.path == 1) return 1;
                dlg.DestroyWindow();
                EXPECT_EQ(m_owner.isEnabled(), c.enabledAfter);
                EXPECT_EQ(dlg.OwnerDisabled, 0);
                return 0;
            };
            EXPECT_GE(run(), 0);
        }
        EXPECT_EQ(m_owner.isEnabled(), c.enabledAfter);
    }
    // The last rows left the owner disabled, and the next dialog must find it enabled to be the
    // one that disables it.
    m_owner.setEnabled(true);

    // Two dialogs up at once: the second finds its owner disabled already,
    // so only the first gives it back.
    auto pFirst = std::make_unique<CProgressDialog>(12028);
    CProgressDialog second(12029);
    ASSERT_EQ(pFirst->Create(&m_owner), 1);
    ASSERT_EQ(second.Create(&m_owner), 1);
    EXPECT_EQ(second.OwnerDisabled, 0);
    second.DestroyWindow();
    EXPECT_FALSE(m_owner.isEnabled());
    pFirst.reset();
    EXPECT_TRUE(m_owner.isEnabled());

    // Without a parent the application's main window is the owner.
    KwSetMainWnd(&m_owner);
    {
        CProgressDialog dlg(0);
        ASSERT_EQ(dlg.Create(nullptr), 1);
        EXPECT_EQ(dlg.m_pParentWnd.data(), &m_owner);
        EXPECT_FALSE(m_owner.isEnabled());
    }
    // Cleared so that later tests do not find a pointer to this fixture's destroyed window.
    KwSetMainWnd(nullptr);
    EXPECT_TRUE(m_owner.isEnabled());
}

TEST_F(ProgressDialogTest, TitleAndClipComeFromTheResourceId)
{
    // With a resource id the caller's text does not count: 12028 shows its own title although
    // TitleText was set before Create. The text is used in the row with id 0.
    const struct { const char* what; int id; bool bTextBefore; const char* title; int frames; } cases[] = {
        {"copies", 12028, true, "コピーしています...", 12},
        {"deletes", 12029, false, "削除しています...", 12},
        {"playlist extension", 12027, false, "プレイリスト拡張データを作成しています...", 12},
        {"a clip without a title", 12030, false, "", 12},
        {"an id without either", 777, false, "", 0},
        {"no resource: the caller's title", 0, true, "データ作成", 0},
        {"no resource, no title", 0, false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProgressDialog dlg(c.id);
        EXPECT_EQ(dlg.Position, 0);
        EXPECT_EQ(dlg.RangeUpper, 100);
        EXPECT_EQ(dlg.Step, 1);
        EXPECT_EQ(dlg.CancelRequested, 0);
        if (c.bTextBefore) dlg.TitleText = u"データ作成";
        ASSERT_EQ(dlg.Create(&m_owner), 1);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dlg.m_animate.GetFrameCount(), c.frames);
        EXPECT_EQ(dlg.m_animate.IsPlaying(), c.frames > 1);
        // Set after creation, the text changes nothing.
        dlg.TitleText = u"後から";
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.title));
    }
    CProgressDialog dlg(0);
    dlg.SetLineText(u"T1A: 0001");
    EXPECT_EQ(dlg.GetLineText(), u"T1A: 0001");
}

TEST_F(ProgressDialogTest, PumpGivesWaitingClicksToTheDialogAndNoneToTheOwner)
{
    CProgressDialog dlg(12028);
    ASSERT_EQ(dlg.Create(&m_owner), 1);
    PostClick(m_ownerButton);
    PostClick(*dlg.GetDlgItem(2));
    // A message posted to a window of the thread is delivered too.
    CRecorder target;
    ASSERT_TRUE(PostMessage(target.GetSafeHwnd(), kPosted, 7, 0));
    dlg.PumpMessages();
    EXPECT_EQ(dlg.CancelRequested, 1);
    EXPECT_TRUE(m_owner.m_notices.empty());
    EXPECT_EQ(target.m_received, std::vector<WPARAM>{7});
    MSG msg{};
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // The caller reads and clears the flag; the dialog keeps going.
    dlg.CancelRequested = 0;
    PostClick(m_ownerButton);
    dlg.PumpMessages();
    EXPECT_EQ(dlg.CancelRequested, 0);
    dlg.DestroyWindow();
    // With the owner enabled again the same click gives exactly one notice, so the two earlier
    // ones were dropped and not just delayed.
    PostClick(m_ownerButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_owner.m_notices.size(), 1u);
}

TEST_F(ProgressDialogTest, BarOfAHundredThousandItemsStaysProportional)
{
    CProgressDialog dlg(12028);
    dlg.RangeUpper = 100000;
    ASSERT_EQ(dlg.Create(&m_owner), 1);
    CProgressCtrl& bar = dlg.m_progress;
    int nLower = -1, nUpper = -1;
    bar.GetRange(nLower, nUpper);
    EXPECT_EQ(nLower, 0);
    EXPECT_EQ(nUpper, 100000);   // 16-bit words would have made it 34,464
    // One pixel of border on each side is left out; the count below runs from x = 1 to w for the
    // same reason.
    const int w = bar.width() - 2;
    ASSERT_GT(w, 100);
    for (int i = 1; i <= 100000; ++i) {
        bar.StepIt();
        if (i % 25000 == 0) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bar.GetPos(), i);
            // The division rounds down: with w = 250 and i = 25,000 the fill is 62 pixels out of
            // 62.5. The product is taken in 64 bits because 100,000 times a width passes the int
            // range from 21,475 pixels on.
            EXPECT_EQ(bar.FilledWidth(w), static_cast<int>(int64_t{i} * w / 100000));
            const QImage image = RenderWidget(bar);
            int nFilled = 0;
            for (int x = 1; x <= w; ++x) nFilled += PixelAt(image, x, image.height() / 2) == RGB(6, 176, 37);
            EXPECT_EQ(nFilled, bar.FilledWidth(w));
        }
    }
    bar.StepIt();   // past the end the bar starts over
    EXPECT_EQ(bar.GetPos(), 1);
    // SetPos answers with the position it replaces, here 1, and holds 200,000 down to the upper
    // end.
    EXPECT_EQ(bar.SetPos(200000), 1);
    EXPECT_EQ(bar.GetPos(), 100000);
}

TEST(ProgressClips, MalformedClipsAreRefused)
{
    qvstest::EnsureControlsApplication();
    std::vector<BYTE> good;
    ASSERT_TRUE(KwFindResource(12028, u"AVI", good));
    std::vector<QImage> frames;
    int nInterval = 0;
    ASSERT_TRUE(CAnimateCtrl::DecodeClip(good, frames, nInterval));
    EXPECT_EQ(frames.size(), 12u);
    EXPECT_EQ(nInterval, 100);
    // Changes one byte of a copy, so a case fails for that byte alone.
    const auto with = [&](size_t n, BYTE b) {
        std::vector<BYTE> v = good;
        v[n] = b;
        return v;
    };
    // Byte 8 carries the frame count: 0 is refused, and 13 is one more than the 12 frames the good
    // clip holds.
    const struct { const char* what; std::vector<BYTE> bytes; } cases[] = {
        {"empty", {}},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 12)},
        {"another magic", with(0, 'X')},
        {"no frames", with(8, 0)},
        {"more frames than the strip holds", with(8, 13)},
        {"frames taller than the strip", with(6, 61)},
        {"a size beyond any clip", with(5, 0xFF)},
        {"a cut picture", std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand to show that a refused clip also empties the caller's frames.
        frames.assign(3, QImage());
        EXPECT_FALSE(CAnimateCtrl::DecodeClip(c.bytes, frames, nInterval));
        EXPECT_TRUE(frames.empty());
    }
}
