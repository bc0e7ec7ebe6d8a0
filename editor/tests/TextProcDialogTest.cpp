// The text processing dialog opened by the document's command on a real
// text, driven as the operator drives it: the checks of OK and preview,
// the edits' units, the current values, the shortcut row, the preview on
// the opener's copy and the settings remembered between openings.

#include "editor/tools/TextProcDialog.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocEditFixture.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/primitives/DrawChar.h"
#include "platform/FontSetup.h"

namespace {

// Opens the text processing dialog through the document's command, works its controls by number
// and compares the messages, the journal, the real text and the preview copy. Open sets a hook
// that shows the dialog and runs the test's act on it, so a test reads from top to bottom although
// the dialog is modal. Row r has its check box at 8210 + 10 * r, its minimum and maximum at the
// next two numbers and its six modes from the fourth on. Settings outlive a dialog, so they are
// cleared around each test.
class TextProcDialog : public DocEdit {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, with this class's own state cleared
        // inside that span.
        DocEdit::SetUp();
        ForgetSettings();
    }
    void TearDown() override
    {
        // The hook goes first, so nothing during the teardown can run an act of a finished test.
        CTextProcDialog::SetDoModalHook(nullptr);
        ForgetSettings();
        DocEdit::TearDown();
    }
    // The settings as at program start.
    static void ForgetSettings() { std::fill_n(CTextProcDialog::RememberedSettings(), 28, 0); }
    // A text of a fresh caption, the one selected object.
    CCptDrawText* NewText(const char16_t* psz)
    {
        NewCaption();
        // EXPECT is used because a fatal assertion can only stand in a function that returns void.
        EXPECT_EQ(Engine().AddNewText({100, 100}, {900, 300}, 1), 1);
        EXPECT_EQ(Engine().SetActiveTextText(psz), 1);
        // The text just added is the only object selected, which is what makes this cast valid.
        return static_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
    }
    // Gives every character of the text the caret attribute.
    static void SetAll(CCptDrawText* pText, const std::function<void(CCptDrawText*)>& fn)
    {
        // The caret setters called by fn act on the selection, so edit mode and a selection over
        // the whole length must come first. Edit mode is left again so that the command meets an
        // ordinary selected object.
        pText->SetEdit(1);
        pText->SetSel(0, pText->GetLength());
        fn(pText);
        pText->SetEdit(0);
    }
    // Runs the document's command; act runs once the dialog shows. The
    // dialog's end code, or -1 when no dialog showed.
    int Open(const std::function<void(CTextProcDialog&)>& act)
    {
        // This value survives only if the command never reaches the hook.
        int nResult = -1;
        // The hook holds references to locals of this call, so it must be removed before the
        // function returns.
        CTextProcDialog::SetDoModalHook([&](CTextProcDialog& d) {
            d.show();
            nResult = RunBox(d, [&] {
                // Focus changes reach the edits only in an active window, and several tests rely
                // on them.
                d.activateWindow();
                QApplication::setActiveWindow(&d);
                act(d);
            });
            // The command gets the same end code as from an ordinary run and applies the settings
            // or not accordingly.
            return nResult;
        });
        Run(35651);
        CTextProcDialog::SetDoModalHook(nullptr);
        return nResult;
    }
    static std::u16string Text(CTextProcDialog& d, UINT nID) { return d.Edit(nID).GetWindowText().str(); }
    // The text is set without key strokes and stays as it is; the unit is added only when the
    // focus leaves the edit.
    static void Type(CTextProcDialog& d, UINT nID, const char16_t* psz) { d.Edit(nID).SetWindowText(psz); }
    static void Click(CTextProcDialog& d, UINT nID)
    {
        CCptDrawButton& bt = d.Button(nID);
        // The low four bits of the style hold the kind of button. An automatic check box changes
        // its mark before its command goes out, so the mark is changed here first; OnCommand alone
        // would find the old state.
        if ((bt.GetStyle() & 0xF) == BS_AUTOCHECKBOX) bt.SetCheck(bt.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        d.OnCommand(nID);
    }
    static bool Checked(CTextProcDialog& d, UINT nID) { return d.Button(nID).GetCheck() == BST_CHECKED; }
    // A row switched on with its range typed.
    static void Row(CTextProcDialog& d, int nRow, const char16_t* pszMin, const char16_t* pszMax)
    {
        const UINT nBase = 8210 + 10 * static_cast<UINT>(nRow);
        // Click toggles, so a row that is already on must not be clicked, or typing a new range
        // would switch it off.
        if (!Checked(d, nBase)) Click(d, nBase);
        Type(d, nBase + 1, pszMin);
        Type(d, nBase + 2, pszMax);
    }
    static QWidget* Field(CTextProcDialog& d, UINT nID) { return d.Edit(nID).GetField(); }
};

TEST_F(TextProcDialog, FirstOpeningShowsEveryRowOffAtZeroRisingAndRefusesToRun)
{
    NewText(u"文字");
    // The answerer must exist before the dialog opens, because the messages are modal and would
    // wait for an answer. It also keeps their texts.
    CMsgBoxAnswerer boxes(IDOK);
    const int nResult = Open([&](CTextProcDialog& d) {
        const char16_t* units[7] = {u"px", u"%", u"%", u"px", u"px", u"px", u"°"};
        for (int r = 0; r < 7; ++r) {
            SCOPED_TRACE(r);
            const UINT nBase = 8210 + 10 * static_cast<UINT>(r);
            EXPECT_FALSE(Checked(d, nBase));
            EXPECT_EQ(Text(d, nBase + 1), std::u16string(u"0") + units[r]);
            EXPECT_EQ(Text(d, nBase + 2), std::u16string(u"0") + units[r]);
            // The edits can be used even while their row is off; only the mode buttons wait for
            // the check box.
            EXPECT_TRUE(d.Edit(nBase + 1).IsWindowEnabled());
            for (int k = 0; k < 6; ++k) {
                // Mode 0, rising, is marked in each row although it cannot be pressed yet.
                EXPECT_EQ(Checked(d, nBase + 4 + k), k == 0);
                EXPECT_FALSE(d.Button(nBase + 4 + k).IsWindowEnabled());
            }
        }
        for (UINT nID = 8204; nID <= 8209; ++nID) EXPECT_FALSE(Checked(d, nID));
        EXPECT_EQ(d.Button(8214).GetWindowText().str(), u"昇順");
        EXPECT_EQ(d.Button(8279).GetWindowText().str(), u"ランダム");
        const CImageStatic& picture = d.GetPreviewPicture();
        EXPECT_EQ(picture.GetBackground(), 0x3C3C3Cu);
        EXPECT_EQ(picture.GetKeyMode(), 3);
        EXPECT_EQ(picture.GetKeyColor(), 0xFF3C3C3Cu);
        EXPECT_FALSE(picture.HasImage());

        // With no row on, the preview is refused as OK is, and no picture appears.
        d.OnCommand(8281);
        EXPECT_FALSE(picture.HasImage());
        d.OnCommand(IDOK);
        EXPECT_TRUE(d.IsModalRunning());
    });
    // The refused OK leaves the dialog running, so it ends by being cancelled.
    EXPECT_EQ(nResult, IDCANCEL);
    // One message belongs to the preview, the other to OK.
    EXPECT_EQ(boxes.m_texts, (std::vector<std::u16string>{u"一つも有効ではありません。", u"一つも有効ではありません。"}));
    EXPECT_EQ(LastJournal().find(u"ActiveTextProcess"), std::u16string::npos);
}

TEST_F(TextProcDialog, OkChecksEachEnabledRowInOrderAndFocusesTheRefusedEdit)
{
    NewText(u"文字");
    // The cases step just past a limit: 0 and 10000 for sizes, -10000 for offsets, 361 for the
    // angle. The focus goes to the edit that is out of range, or to the minimum when it exceeds
    // the maximum. Equal values are accepted.
    const struct {
        const char* what;
        int nRow;
        const char16_t *pszMin, *pszMax;
        const char16_t* pszMessage;   // null: accepted
        UINT nFocus;
    } cases[] = {
        {"size minimum 0", 0, u"0px", u"10px", u"1～9999までの間で入力してください。", 8211},
        {"height maximum 10000", 2, u"10", u"10000", u"1～9999までの間で入力してください。", 8232},
        {"offset minimum -10000", 4, u"-10000", u"0", u"-9999～9999までの間で入力してください。", 8251},
        {"rotation 10 to 361", 6, u"10", u"361", u"-360～360までの間で入力してください。", 8272},
        {"spacing 5 to -5", 3, u"5", u"-5", u"最小値が最大値をオーバーしています。", 8241},
        {"equal values", 1, u"120%", u"120", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a case would open with what an earlier accepted one left behind.
        ForgetSettings();
        CMsgBoxAnswerer boxes(IDOK);
        const int nResult = Open([&](CTextProcDialog& d) {
            // A row that is off is never checked, whatever it holds.
            Type(d, 8261, u"99999");
            Row(d, c.nRow, c.pszMin, c.pszMax);
            // The focus is first put elsewhere, so finding it in the edit afterwards proves that
            // the dialog moved it.
            d.Button(IDOK).setFocus(Qt::MouseFocusReason);
            d.OnCommand(IDOK);
            if (c.pszMessage != nullptr) {
                EXPECT_EQ(d.focusWidget(), Field(d, c.nFocus));
                EXPECT_TRUE(d.IsModalRunning());
                // Everything stays as typed.
                EXPECT_EQ(Text(d, 8211 + 10 * c.nRow), c.pszMin);
            }
        });
        if (c.pszMessage != nullptr) {
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_EQ(boxes.m_texts, std::vector<std::u16string>{c.pszMessage});
            // Each row keeps four numbers: enabled, minimum, maximum and mode. 4 * nRow is
            // therefore the enabled flag, for row 4 entry 16, and a refused run must not have set
            // it.
            EXPECT_EQ(CTextProcDialog::RememberedSettings()[4 * c.nRow], 0);
        } else {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(boxes.m_texts.empty());
            // Row 1 gives 1, 120, 120, 0. The 99999 typed into row 5 is passed on with enabled 0,
            // which shows that an unchecked row is neither tested nor emptied.
            EXPECT_EQ(LastJournal(), u"ActiveTextProcess( 0, 0, 0, 0, 1, 120, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                     u"0, 0, 99999, 0, 0, 0, 0, 0, 0 )");
        }
    }
}

TEST_F(TextProcDialog, EditsShowTheirLeadingNumberWithTheUnitOnceTheFocusLeaves)
{
    NewText(u"文字");
    Open([&](CTextProcDialog& d) {
        // Text after the leading number is dropped, and text without one becomes 0. -400 stays
        // although it is outside the range of the angle, since ranges are tested only by OK and
        // the preview.
        const struct { UINT nID; const char16_t *pszTyped, *pszShown; } cases[] = {
            {8211, u"12abc", u"12px"}, {8221, u"abc", u"0%"}, {8272, u"-400°x", u"-400°"}, {8252, u"", u"0px"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nID);
            // The edit must have the focus before it can lose it, and losing it is what rewrites
            // the text.
            Field(d, c.nID)->setFocus(Qt::MouseFocusReason);
            Type(d, c.nID, c.pszTyped);
            EXPECT_EQ(Text(d, c.nID), c.pszTyped);
            d.Button(IDOK).setFocus(Qt::MouseFocusReason);
            EXPECT_EQ(Text(d, c.nID), c.pszShown);
        }
    });
}

TEST_F(TextProcDialog, CurrentValuesAreTheTextsRoundedHalfAwayFromZero)
{
    // 48.5 becomes 49 and -45.5 becomes -46, not -45. The size is shown without its sign, so -48.5
    // also reads 49px.
    const struct { double dSize, dAngle; const char16_t *pszSize, *pszAngle; } cases[] = {
        {48.5, 45.5, u"49px", u"46°"},
        {-48.5, -45.5, u"49px", u"-46°"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dAngle);
        CCptDrawText* pText = NewText(u"文字");
        SetAll(pText, [&](CCptDrawText* p) {
            p->SetCaretFontOrientation(c.dAngle, 0);
            p->SetCaretFontWidthPer(80.5, 0);
            p->SetCaretFontSpace(-3, 0);
            p->SetCaretFontBaseAddY(7, 0);
        });
        // A size with a fraction, as a draw file may carry it.
        pText->GetCaretDrawChar()->SetSize(c.dSize);
        // Rounding is tested only if the text really holds the fraction, so the test stops here if
        // it does not.
        ASSERT_EQ(pText->GetCaretFontSize(), c.dSize);
        Open([&](CTextProcDialog& d) {
            // One row is switched on beforehand to see that taking over the current values does
            // not switch it off.
            Click(d, 8270);
            d.OnCommand(8201);
            // Both ends of a range get the same value, the minimum at 1 and the maximum at 2.
            for (int s = 1; s <= 2; ++s) {
                EXPECT_EQ(Text(d, 8210 + s), c.pszSize);
                EXPECT_EQ(Text(d, 8220 + s), u"81%");
                EXPECT_EQ(Text(d, 8240 + s), u"-3px");
                EXPECT_EQ(Text(d, 8260 + s), u"7px");
                EXPECT_EQ(Text(d, 8270 + s), c.pszAngle);
            }
            // Check boxes and modes are left alone.
            EXPECT_TRUE(Checked(d, 8270));
            EXPECT_FALSE(Checked(d, 8210));
            EXPECT_TRUE(Checked(d, 8214));
        });
    }
}

TEST_F(TextProcDialog, ShortcutChecksThePositionInEveryRowUntilARowButtonIsPressed)
{
    NewText(u"文字");
    Open([&](CTextProcDialog& d) {
        // Pressed as the operator presses it.
        CCptDrawButton& height = d.Button(8230);
        // A real press and release go through the button's own toggling, which Click imitates by
        // hand.
        SendMouse(height, QEvent::MouseButtonPress, 5, height.height() / 2, true);
        SendMouse(height, QEvent::MouseButtonRelease, 5, height.height() / 2, false);
        ASSERT_TRUE(Checked(d, 8230));
        // 8207 is the fourth of the shortcuts from 8204, so it marks mode 3 in each row: 8217,
        // 8227 and so on.
        d.OnCommand(8207);   // "固定ランダム２"
        EXPECT_TRUE(Checked(d, 8207));
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 6; ++k) EXPECT_EQ(Checked(d, 8214 + 10 * r + k), k == 3) << r << ' ' << k;
        // Only the row that is on has its buttons enabled.
        EXPECT_TRUE(d.Button(8237).IsWindowEnabled());
        EXPECT_FALSE(d.Button(8217).IsWindowEnabled());
        // A mode chosen in one row means the rows no longer agree, so no shortcut stays marked.
        // The other rows keep mode 3, as 8217 shows.
        d.OnCommand(8235);
        for (UINT nID = 8204; nID <= 8209; ++nID) EXPECT_FALSE(Checked(d, nID));
        EXPECT_TRUE(Checked(d, 8235));
        EXPECT_FALSE(Checked(d, 8237));
        EXPECT_TRUE(Checked(d, 8217));
        // Switched off, the row's buttons are disabled again.
        Click(d, 8230);
        EXPECT_FALSE(d.Button(8235).IsWindowEnabled());
    });
}

TEST_F(TextProcDialog, PreviewSpreadsTheRowsOverTheCopyAndKeepsWhatEarlierPreviewsDid)
{
    CCptDrawText* pText = NewText(u"あいうえお");
    const double dRealWidth = pText->GetTextDrawChar(0)->GetWidthPer();
    CCptDrawText* pCopy = nullptr;
    const int nResult = Open([&](CTextProcDialog& d) {
        pCopy = d.m_pPreview;
        ASSERT_NE(pCopy, nullptr);
        // The dialog must work on a copy of its own; with the real text here, a cancelled preview
        // would leave its changes behind.
        ASSERT_NE(pCopy, pText);
        Row(d, 1, u"80", u"120");
        d.OnCommand(8225);   // falling
        Row(d, 0, u"20", u"40");
        d.OnCommand(8281);
        // Five characters have four steps between them: (120 - 80) / 4 = 10 downwards for the
        // width, (40 - 20) / 4 = 5 upwards for the size.
        const double widths[] = {120, 110, 100, 90, 80}, sizes[] = {20, 25, 30, 35, 40};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(pCopy->GetTextDrawChar(i)->GetWidthPer(), widths[i]) << i;
            EXPECT_EQ(pCopy->GetTextDrawChar(i)->GetSize(), sizes[i]) << i;
        }
        // The picture shows the copy as rendered, over the dark grey.
        const CImageStatic& picture = d.GetPreviewPicture();
        ASSERT_TRUE(picture.HasImage());
        EXPECT_EQ(picture.GetImage().GetWidth(), pCopy->GetFrameBuffer()->GetWidth());
        EXPECT_EQ(picture.GetImage().GetHeight(), pCopy->GetFrameBuffer()->GetHeight());
        // Rendering needs a widget that is not const, while the dialog hands out its picture as
        // const.
        const QImage shown = RenderWidget(const_cast<CImageStatic&>(picture));
        EXPECT_EQ(PixelAt(shown, 1, 1), 0x3C3C3Cu);
        // Size switched off: the copy keeps its sizes, the real text is
        // untouched until OK.
        Click(d, 8210);
        // With both ends at 50 each character gets 50, whatever the mode. The sizes set by the
        // first preview must remain, since that row is now off.
        Type(d, 8221, u"50");
        Type(d, 8222, u"50");
        d.OnCommand(8281);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(pCopy->GetTextDrawChar(i)->GetWidthPer(), 50) << i;
            EXPECT_EQ(pCopy->GetTextDrawChar(i)->GetSize(), sizes[i]) << i;
        }
        // Two previews have run by now, and the real text must still have its first width.
        EXPECT_EQ(pText->GetTextDrawChar(0)->GetWidthPer(), dRealWidth);
        d.OnCommand(IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    // Only the rows that are on reach the real text; the size row keeps
    // its values and mode with enabled 0.
    EXPECT_EQ(LastJournal(), u"ActiveTextProcess( 0, 20, 40, 0, 1, 50, 50, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                             u"0, 0, 0, 0, 0, 0, 0, 0 )");
    // The row's mode is still falling, but a range of 50 to 50 leaves nothing to spread.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pText->GetTextDrawChar(i)->GetWidthPer(), 50) << i;
}

TEST_F(TextProcDialog, NextOpeningShowsWhatTheLastOkAcceptedAndNegativeSizesStayPositive)
{
    CCptDrawText* pText = NewText(u"文字列");
    SetAll(pText, [](CCptDrawText* p) { p->SetCaretFontSize(-30, 0); });
    // The test means something only if the negative size was really taken.
    ASSERT_LT(pText->GetCaretFontSize(), 0);
    int nResult = Open([&](CTextProcDialog& d) {
        Row(d, 0, u"20", u"40");
        Row(d, 6, u"-10", u"10");
        // 8279 is mode 5 of row 6; the journal and the next opening have to carry it as the row's
        // fourth number.
        d.OnCommand(8279);   // rotation: random
        d.OnCommand(IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    // The engine gets the text's own sign.
    EXPECT_EQ(LastJournal().substr(0, 40), u"ActiveTextProcess( 1, -20, -40, 0, 0, 0,");
    // Opens the dialog again, checks that it shows the accepted settings and only then runs the
    // act passed in.
    const auto next = [&](const std::function<void(CTextProcDialog&)>& then) {
        return Open([&](CTextProcDialog& d) {
            EXPECT_TRUE(Checked(d, 8210));
            // The engine was given -20, but the settings keep the number as typed, so the sign
            // must not come back into the edit.
            EXPECT_EQ(Text(d, 8211), u"20px");
            EXPECT_EQ(Text(d, 8212), u"40px");
            EXPECT_TRUE(Checked(d, 8270));
            EXPECT_EQ(Text(d, 8271), u"-10°");
            EXPECT_TRUE(Checked(d, 8279));
            EXPECT_TRUE(d.Button(8279).IsWindowEnabled());
            EXPECT_FALSE(Checked(d, 8220));
            then(d);
        });
    };
    // Changed and cancelled: the next opening shows the last OK again.
    nResult = next([&](CTextProcDialog& d) {
        Row(d, 0, u"1", u"2");
        // The preview accepts 1 to 2 and runs, yet it must not store them; only OK does.
        d.OnCommand(8281);
        d.OnCommand(IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    // The act is empty because the checks inside next are the test: the cancelled values must be
    // gone.
    next([](CTextProcDialog&) {});
}

} // namespace
