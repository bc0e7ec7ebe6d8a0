// The editor's message box: its answers, keys, default button and layout,
// run modally offscreen with the keys sent by the test.

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tests/ModalBoxFinder.h"
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

void Click(QWidget& w)
{
    SendMouse(w, QEvent::MouseButtonPress, 3, 3, true);
    SendMouse(w, QEvent::MouseButtonRelease, 3, 3, false);
}

// Returns null when no slot holds that id; slots of m_pButtons may be empty. The box keeps
// ownership, so the pointer lives no longer than the box.
CCptDrawButton* ButtonWithId(CCptDrawMsgBox& box, int nID)
{
    for (auto& p : box.m_pButtons) {
        if (p && p->GetDlgCtrlID() == nID)
            return p.get();
    }
    return nullptr;
}

struct RunResult {
    int nResult;
    // True when RunBox itself had to end the box, false when a key, click or command among the
    // test's steps ended it.
    bool bClosedByTest;   // still open once the test's steps were done
};

// Runs the box modally; act runs once it shows and its focus is set. A box
// the steps did not close is ended afterwards, and that is reported.
RunResult RunBox(CCptDrawMsgBox& box, const std::function<void(CCptDrawMsgBox&)>& act)
{
    bool bForced = false;
    // Zero timers fire only from a running event loop, so these wait until DoModal has started
    // one. The nesting gives the box a turn of the loop to show and take the focus before act, and
    // another after act to handle what it set off. The locals captured by reference stay valid
    // because DoModal blocks until the box ends.
    QTimer::singleShot(0, &box, [&] {
        QTimer::singleShot(0, &box, [&] {
            act(box);
            QTimer::singleShot(0, &box, [&] {
                // Without this an ignored key would leave DoModal waiting forever. The -1 matches
                // none of the answer ids, which run from 1 upwards.
                if (box.IsModalRunning()) {
                    bForced = true;
                    box.EndDialog(-1);
                }
            });
        });
    });
    box.DoModal();
    return {box.m_nResult, bForced};
}

class MsgBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
    }
    // Fills the box's members only; call it before DoModal or CreateDlg, which build the buttons
    // and the layout from them.
    static void Prepare(CCptDrawMsgBox& box, const char16_t* pszText, UINT nStyle)
    {
        box.m_strText = CString(pszText);
        box.m_strCaption = CString(u"KW");
        box.m_nStyle = nStyle;
    }
};

} // namespace

TEST_F(MsgBoxTest, OkBoxAnswersEnterIgnoresEscapeAndCentresOneLineInTheIconBand)
{
    CCptDrawMsgBox box;
    Prepare(box, u"保存しました。", MB_OK);
    bool bOpenAfterEscape = false;
    const RunResult r = RunBox(box, [&](CCptDrawMsgBox& b) {
        Key(b, Qt::Key_Escape);
        bOpenAfterEscape = b.IsModalRunning();
        Key(b, Qt::Key_Return);
    });
    EXPECT_TRUE(bOpenAfterEscape);
    EXPECT_FALSE(r.bClosedByTest);
    EXPECT_EQ(r.nResult, IDOK);

    const int mx = g_nMarginX, my = g_nMarginY, cw = g_nCellWidth, rh = g_nRowHeight, bx = g_nBorderX;
    const int ih = box.m_sizeIcon.cy;
    const QRect rcText = box.m_stText.geometry();
    // The centring formula below holds only for a text lower than the icon band. The band keeps
    // the icon's height even though this style has no icon: with a band of 32 and a text of 16,
    // the text would start (32 - 16) / 2 = 8 under the top margin of 2 * my.
    ASSERT_LT(rcText.height(), ih);
    EXPECT_FALSE(box.m_pIcon);
    EXPECT_EQ(rcText.left(), 2 * mx);
    EXPECT_EQ(rcText.top(), 2 * my + (ih - rcText.height()) / 2);
    EXPECT_GE(box.width(), 4 * mx + 3 * cw);
    EXPECT_EQ(box.height(), rh + 8 * my + 2 * bx + ih);
    const QRect rcButton = box.m_pButtons[0]->geometry();
    // QRect::right() is left + width - 1, so one is added to get the edge that lies 2 * mx from
    // the box's right side.
    EXPECT_EQ(rcButton.right() + 1, box.width() - 2 * mx);
    EXPECT_EQ(rcButton.top(), box.height() - 2 * my - rh);
    EXPECT_EQ(box.m_pButtons[0]->GetWindowText(), CString(u"OK"));
    EXPECT_EQ(box.m_stSeparator.geometry(), QRect(0, box.height() - 4 * mx - 2 * bx - rh, box.width(), 2 * bx));
}

TEST_F(MsgBoxTest, YesNoAnswersOnlyItsButtons)
{
    for (const int nAnswer : {IDYES, IDNO}) {
        CCptDrawMsgBox box;
        Prepare(box, u"上書きしますか？", MB_YESNO | MB_ICONQUESTION);
        bool bStillOpen = false;
        const RunResult r = RunBox(box, [&](CCptDrawMsgBox& b) {
            Key(b, Qt::Key_Escape);
            // These ids have no button in this set. They go straight to OnCommand, so the box must
            // refuse them by its style and not merely by the lack of a button.
            b.OnCommand(IDOK);
            b.OnCommand(IDCANCEL);
            b.OnCommand(IDRETRY);
            bStillOpen = b.IsModalRunning();
            Click(*ButtonWithId(b, nAnswer));
        });
        EXPECT_TRUE(bStillOpen);
        EXPECT_FALSE(r.bClosedByTest);
        EXPECT_EQ(r.nResult, nAnswer);
        ASSERT_TRUE(box.m_pIcon);
        EXPECT_EQ(box.m_stText.geometry().left(), box.m_sizeIcon.cx + 3 * g_nMarginX);
        EXPECT_EQ(ButtonWithId(box, IDYES)->GetWindowText(), CString(u"はい(&Y)"));
    }
}

TEST_F(MsgBoxTest, ThirdDefaultIsFocusedAndEscapeCancels)
{
    CCptDrawMsgBox box;
    Prepare(box, u"変更を保存しますか？", MB_YESNOCANCEL | MB_DEFBUTTON3);
    QWidget* pFocused = nullptr;
    const RunResult r = RunBox(box, [&](CCptDrawMsgBox& b) {
        // The focus has to be noted while the box runs, because it leaves the button when the box
        // closes. The pointer is compared afterwards, when the box still owns its buttons.
        pFocused = QApplication::focusWidget();
        Key(b, Qt::Key_Escape);
    });
    EXPECT_EQ(r.nResult, IDCANCEL);
    EXPECT_FALSE(r.bClosedByTest);
    CCptDrawButton* pCancel = ButtonWithId(box, IDCANCEL);
    ASSERT_NE(pCancel, nullptr);
    EXPECT_EQ(pCancel->GetWindowText(), CString(u"キャンセル"));
    EXPECT_EQ(box.GetDefID(), static_cast<UINT>(IDCANCEL));
    EXPECT_NE(pCancel->GetStyle() & BS_DEFPUSHBUTTON, 0u);
    EXPECT_EQ(pFocused, pCancel);
    // Enter runs the default: here the cancel button.
    CCptDrawMsgBox box2;
    // The default number counts the buttons in set order: Yes, No, Cancel. The second is No, so
    // Enter gives IDNO.
    Prepare(box2, u"?", MB_YESNOCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(RunBox(box2, [](CCptDrawMsgBox& b) { Key(b, Qt::Key_Return); }).nResult, IDNO);
}

// A button's "&x" is its mnemonic: the letter, with Alt or without, clicks
// it; Space clicks the focused button. A letter no button marks, and a
// mnemonic of a set that has no such button, do nothing.
TEST_F(MsgBoxTest, MnemonicsAndSpaceAnswerAsTheirButtons)
{
    // An nResult of -1 stands for a key that must be ignored, which leaves the box for RunBox to
    // end.
    const struct { const char* what; UINT nStyle; int nKey; const char* pszText; Qt::KeyboardModifiers mods; int nResult; } cases[] = {
        {"y", MB_YESNO, Qt::Key_Y, "y", Qt::NoModifier, IDYES},
        {"shifted N", MB_YESNOCANCEL, Qt::Key_N, "N", Qt::ShiftModifier, IDNO},
        {"alt r", MB_RETRYCANCEL, Qt::Key_R, "r", Qt::AltModifier, IDRETRY},
        {"space on the default no", MB_YESNO | MB_DEFBUTTON2, Qt::Key_Space, " ", Qt::NoModifier, IDNO},
        {"unmarked letter", MB_YESNO, Qt::Key_Q, "q", Qt::NoModifier, -1},
        {"ok box has no y", MB_OK, Qt::Key_Y, "y", Qt::NoModifier, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawMsgBox box;
        Prepare(box, u"上書きしますか？", c.nStyle);
        const RunResult r = RunBox(box, [&](CCptDrawMsgBox& b) {
            // Keys go to the focused widget, as typed ones would, so a mnemonic has to work while
            // another button has the focus. The box itself is the fallback when nothing is
            // focused.
            QWidget* pTo = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &b;
            QKeyEvent press(QEvent::KeyPress, c.nKey, c.mods, QString::fromLatin1(c.pszText));
            QApplication::sendEvent(pTo, &press);
            QKeyEvent release(QEvent::KeyRelease, c.nKey, c.mods, QString::fromLatin1(c.pszText));
            QApplication::sendEvent(pTo, &release);
        });
        if (c.nResult < 0) {
            EXPECT_TRUE(r.bClosedByTest);
        } else {
            EXPECT_FALSE(r.bClosedByTest);
            EXPECT_EQ(r.nResult, c.nResult);
        }
    }
}

// A message wider than the screen leaves is wrapped at that width: the box
// stays on the screen and grows downwards instead.
TEST_F(MsgBoxTest, AMessageWiderThanTheScreenWrapsAndTheBoxFitsIt)
{
    CString strLong;
    // Sixty times 17 characters make 1020 with no space among them, so the wrap cannot rely on
    // gaps between words.
    for (int i = 0; i < 60; ++i) strLong += u"/captions/evening";
    CCptDrawMsgBox box;
    Prepare(box, strLong.GetString(), MB_OK);
    RunBox(box, [](CCptDrawMsgBox& b) { Key(b, Qt::Key_Return); });
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.width(), screen.width());
    EXPECT_LE(box.m_stText.geometry().right(), box.width());
    EXPECT_GT(box.m_stText.height(), 2 * QFontMetrics(box.font()).height());
}

TEST_F(MsgBoxTest, ThreeLinesMakeTheBoxTallerByTheirExcessOverTheIcon)
{
    CCptDrawMsgBox one, three;
    Prepare(one, u"一行", MB_OK);
    Prepare(three, u"一行目\n二行目\n三行目", MB_OK);
    ASSERT_TRUE(one.CreateDlg(nullptr));
    ASSERT_TRUE(three.CreateDlg(nullptr));
    const int th = three.m_stText.geometry().height();
    ASSERT_GT(th, three.m_sizeIcon.cy);
    // The one-line box is already as tall as the icon requires, so only the excess counts: a text
    // of 48 against an icon of 32 makes the box 16 taller.
    EXPECT_EQ(three.height() - one.height(), th - three.m_sizeIcon.cy);
    EXPECT_EQ(three.m_stText.geometry().top(), 2 * g_nMarginY);
}

TEST_F(MsgBoxTest, DefaultBitsAndButtonSets)
{
    struct Row {
        UINT nStyle;
        std::vector<int> ids;
        UINT nDefID;
    };
    // A default number past the last button, such as the fourth of three, gives no default (0)
    // instead of falling back to the first. Style 7 lies past the last button set, and the box is
    // still created, with no buttons.
    const Row rows[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, {IDYES, IDNO, IDCANCEL}, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE, {IDCANCEL, IDRETRY, IDTRYAGAIN_KIT}, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, {IDOK}, 0},
        {7, {}, 0},
    };
    for (const Row& row : rows) {
        CCptDrawMsgBox box;
        Prepare(box, u"x", row.nStyle);
        ASSERT_TRUE(box.CreateDlg(nullptr));
        std::vector<int> ids;
        int nDefaults = 0;
        // Starting from -1 lets the first button stand at 0. After that each must lie to the right
        // of the one before, so the order in m_pButtons is also the order on screen.
        int xLast = -1;
        for (auto& p : box.m_pButtons) {
            if (!p)
                continue;
            ids.push_back(p->GetDlgCtrlID());
            nDefaults += (p->GetStyle() & BS_DEFPUSHBUTTON) != 0;
            EXPECT_GT(p->geometry().left(), xLast);
            xLast = p->geometry().left();
        }
        EXPECT_EQ(ids, row.ids) << std::hex << row.nStyle;
        EXPECT_EQ(box.GetDefID(), row.nDefID) << std::hex << row.nStyle;
        EXPECT_EQ(nDefaults, row.nDefID != 0 ? 1 : 0) << std::hex << row.nStyle;
    }
}

TEST_F(MsgBoxTest, AnswerTable)
{
    // For every set, which commands give an answer (0: ignored).
    const int cmds[] = {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO, IDTRYAGAIN_KIT};
    // One row for each set 0 to 6, one column for each entry of cmds. An answer is the command's
    // own id: in row 3 Cancel, Yes and No give 2, 6 and 7, the rest 0.
    const int table[7][8] = {
        {1, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0, 0}, {0, 0, 3, 4, 5, 0, 0, 0}, {0, 2, 0, 0, 0, 6, 7, 0},
        {0, 0, 0, 0, 0, 6, 7, 0}, {0, 2, 0, 4, 0, 0, 0, 0}, {0, 2, 0, 4, 0, 0, 0, 0},
    };
    for (UINT nSet = 0; nSet < 7; ++nSet) {
        for (int i = 0; i < 8; ++i) {
            // No window is created here: OnCommand must decide from the style alone. The result is
            // cleared first so that 0 can be read as ignored.
            CCptDrawMsgBox box;
            Prepare(box, u"x", nSet);
            box.m_nResult = 0;
            box.OnCommand(static_cast<UINT>(cmds[i]));
            EXPECT_EQ(box.m_nResult, table[nSet][i]) << "set " << nSet << " command " << cmds[i];
        }
    }
}

TEST_F(MsgBoxTest, ShowCptDrawMsgBoxReturnsTheAnswerAndCaption)
{
    QString strTitle;
    // The box is made inside the call below, so the steps are queued beforehand and find it
    // through the active modal widget. The title is copied here because the test holds no window
    // to ask once the call returns.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            auto* pHost = QApplication::activeModalWidget();
            ASSERT_NE(pHost, nullptr);
            strTitle = pHost->windowTitle();
            auto* pBox = FindModalBox<CCptDrawMsgBox>();
            ASSERT_NE(pBox, nullptr);
            pBox->OnCommand(IDNO);
        });
    });
    EXPECT_EQ(ShowCptDrawMsgBox(CString(u"?"), CString(u"題名"), MB_YESNO), IDNO);
    EXPECT_EQ(strTitle, QStringLiteral("題名"));
}

TEST(FrameworkMessageBox, AddsTheIconByButtonSet)
{
    // OK and OKCANCEL gain the warning icon, the two Yes/No sets the question, RETRYCANCEL none.
    // An icon already in the style is kept, and so are the default button bits.
    const std::pair<UINT, UINT> rows[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
        {MB_YESNO | MB_DEFBUTTON2, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
    };
    for (const auto& [in, out] : rows)
        EXPECT_EQ(KwFrameworkMessageBoxStyle(in), out) << std::hex << in;
}
