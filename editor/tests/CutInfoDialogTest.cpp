// The cut split dialog as the layer pane's cut command opens it, on a real
// cut layer of a new caption (a rectangle, then a text, which is the
// selected object); the text split dialog on its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QTest>

#include <functional>
#include <vector>

#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/DocTestFixture.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tools/CutInfoDialog.h"
#include "editor/tools/CutTextDialog.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"

namespace {

using Rows = std::vector<CCutInfoDialog::CUT_ROW>;

// The rectangle is added before the text, so the dialog lists the rectangle in row 0 and the text
// in row 1 until a split adds rows. The tests below count on this order when they use row numbers.
class CutInfoDialog : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        Layer().SetCutType(1);
        m_pRect = Rect(100, 600, 300, 200);
        ASSERT_EQ(Engine().AddNewText({100, 100}, {900, 300}, 0), 1);
        // Relies on the new text being left as the one active object. If another object or none
        // were active, the cast gives null and the ASSERT stops the test before it runs.
        m_pText = dynamic_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
        ASSERT_NE(m_pText, nullptr);
    }
    void TearDown() override
    {
        // The hook is static and outlives a test, while some tests' hooks capture locals by
        // reference. Left in place, the next text split dialog would write to a dead stack frame.
        CCutTextDialog::SetDoModalHook(nullptr);
        CDocCommandTest::TearDown();
    }
    // The ASSERT leaves only this helper when it fails; the calling test is marked failed but goes
    // on.
    void SetText(const char16_t* psz) { ASSERT_EQ(Engine().SetActiveTextText(psz), 1); }
    // Runs the cut command; act works in the open dialog and closes it.
    void Open(const std::function<void(CCutInfoDialog&)>& act)
    {
        // WhenShown must be armed before Run, because the command stays in the dialog's modal loop
        // until something closes it. bRan proves that the dialog came up; without it a command
        // that opened nothing would skip all the checks in act unnoticed.
        bool bRan = false;
        WhenShown<CCutInfoDialog>([&](CCutInfoDialog& dlg) {
            bRan = true;
            act(dlg);
            // An ASSERT that fails inside act returns from the lambda only, and many acts end
            // without pressing a button. Cancelling here lets Run return in both cases; after an
            // act that pressed OK there is nothing left to cancel.
            if (dlg.IsModalRunning() && dlg.isVisible()) dlg.OnCommand(IDCANCEL);
        });
        Run(34243);
        EXPECT_TRUE(bRan);
    }
    // Typed into the in-place time box, which has the focus.
    static void TypeTime(CCutInfoDialog& dlg, const char16_t* psz)
    {
        // Replaces the whole content, so the old time need not be selected first. The caller then
        // sends the key that ends the edit.
        auto* pLine = qobject_cast<QLineEdit*>(dlg.m_edTakeTime.GetField());
        pLine->setFocus(Qt::MouseFocusReason);
        pLine->setText(QString::fromUtf16(psz));
    }
    // Reads one text for each header column, so comparing with a full list also checks the number
    // of columns: three in the take list, five in the item list.
    static std::vector<CString> Row(const CListCtrl& list, int nRow)
    {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetHeaderCtrl()->GetItemCount(); ++i) texts.push_back(list.GetItemText(nRow, i));
        return texts;
    }
    // Cuts each row down to start, end and take, so that a whole split is compared in one step;
    // the end is one past the last character.
    static std::vector<std::vector<UINT>> Spans(const Rows& rows)
    {
        std::vector<std::vector<UINT>> out;
        for (const auto& r : rows) out.push_back({r.nStart, r.nEnd, r.nTake});
        return out;
    }
    // The splits the text split dialog answers with.
    static void AnswerSplits(std::vector<UINT> splits)
    {
        // The splits are captured by value because the hook is called after this function has
        // returned. It answers every text split dialog until another hook is set or TearDown
        // removes it.
        CCutTextDialog::SetDoModalHook([splits](CCutTextDialog& d) {
            d.m_aSplits = splits;
            return IDOK;
        });
    }
    static void SelectRow(CListCtrl& list, int nRow) { list.SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED); }
    int TextRow(const CCutInfoDialog& dlg) const
    {
        // After a split several rows share the text object; the first of them is returned.
        for (size_t i = 0; i < dlg.m_aRows.size(); ++i)
            if (dlg.m_aRows[i].pObject == m_pText) return int(i);
        return -1;
    }
    // Lit pixels of a frame in the part of the preview where the layer's
    // rectangle (x, y, w, h in layer pixels) lands.
    static int LitPixels(const CCutInfoDialog& dlg, const CKWFrameBuffer& fb, CRect rcLayer)
    {
        // The layer is taken as 1080 pixels high. With a preview 270 high, s is 0.25 and the
        // layer's y 600 is read at row 150.
        const double s = double(dlg.GetPreviewSize().cy) / 1080;
        int n = 0;
        // The part of the rectangle beyond the buffer's right or bottom edge is left out. The mask
        // drops the alpha byte, so an opaque black pixel counts as unlit.
        for (int y = int(rcLayer.top * s); y < int(rcLayer.bottom * s) && y < int(fb.GetHeight()); ++y)
            for (int x = int(rcLayer.left * s); x < int(rcLayer.right * s) && x < int(fb.GetWidth()); ++x)
                if ((fb.GetBufferDWord()[y * fb.GetWidth() + x] & 0xFFFFFF) != 0) ++n;
        return n;
    }
    bool AllVisible() const
    {
        // Visibility is kept on the object and also on each character, so a text that is itself
        // visible may still have hidden characters. Both levels have to be on.
        if (m_pRect->GetVisible() == 0 || m_pText->GetVisible() == 0) return false;
        for (int i = 0; i < m_pText->GetLength(); ++i)
            if (m_pText->GetTextDrawInfo(i)->GetVisible() == 0) return false;
        return true;
    }

    CCptDrawObject* m_pRect = nullptr;
    CCptDrawText* m_pText = nullptr;
};

} // namespace

TEST_F(CutInfoDialog, SelectedTextIsTheSecondTakeAndThePreviewStepsThroughBoth)
{
    SetText(u"ABCDEF");
    Open([&](CCutInfoDialog& dlg) {
        // The rows are indexed right after this, so a wrong count has to stop the lambda here.
        ASSERT_EQ(dlg.m_aRows.size(), 2u);
        EXPECT_EQ(dlg.m_aRows[0].nTake, 0u);
        EXPECT_EQ(dlg.m_aRows[1].pObject, m_pText);
        EXPECT_EQ(dlg.m_aRows[1].nTake, 1u);
        EXPECT_EQ(Row(dlg.m_lcTakes, 0), (std::vector<CString>{u"TAKE 0", u"", u""}));
        EXPECT_EQ(Row(dlg.m_lcTakes, 1), (std::vector<CString>{u"TAKE 1", u"手動", u""}));
        EXPECT_EQ(Row(dlg.m_lcItems, 0), (std::vector<CString>{u"", u"--", u"--", u"-----", u"TAKE 0"}));
        EXPECT_EQ(Row(dlg.m_lcItems, 1), (std::vector<CString>{u"", u"0", u"6", u"ABCDEF", u"TAKE 1"}));
        EXPECT_EQ(dlg.GetItemThumbnails().images.size(), 2u);
        EXPECT_EQ(dlg.GetTakeThumbnails().images.size(), 2u);

        // Take 0 has the rectangle alone; take 1 adds the text.
        const auto& frames = dlg.GetTakeFrames();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0]->GetWH(), dlg.GetPreviewSize());
        EXPECT_GT(LitPixels(dlg, *frames[0], CRect(m_pRect->GetRect())), 0);
        EXPECT_EQ(LitPixels(dlg, *frames[0], CRect(m_pText->GetRect())), 0);
        EXPECT_GT(LitPixels(dlg, *frames[1], CRect(m_pText->GetRect())), 0);
        // At the last take everything is shown, so over the text its frame must have as many lit
        // pixels as the whole picture. A character still hidden would lower the count.
        EXPECT_EQ(LitPixels(dlg, *frames[1], CRect(m_pText->GetRect())), LitPixels(dlg, dlg.GetWholePicture(), CRect(m_pText->GetRect())));

        CWnd* pPreview = dlg.GetDlgItem(3825);
        struct {
            int nPos;
            const char16_t* pszButton;
        } const steps[] = {{0, u"TAKE"}, {1, u"終了"}, {CCutInfoDialog::s_nPreviewIdle, u"プレビュー"}};
        // Each press of the button moves one step on: idle to take 0, to take 1, and back to idle.
        // The caption tells whether another take follows or the preview ends next. TAKE 1 is
        // manual, so the timer must not run at any step.
        for (const auto& step : steps) {
            dlg.OnCommand(3825);
            EXPECT_EQ(dlg.GetPreviewPos(), step.nPos);
            EXPECT_EQ(pPreview->GetWindowText(), step.pszButton);
            EXPECT_FALSE(dlg.GetPreviewTimer().isActive());
        }
        dlg.OnCommand(IDOK);
    });
    EXPECT_TRUE(AllVisible());
    // OK writes the rows and takes to the layer. Both objects are counted, but only one take,
    // since TAKE 0 is no stored take.
    EXPECT_EQ(Layer().GetCutObjectCount(), 2);
    EXPECT_EQ(Layer().GetCutTakeCount(), 1);
}

TEST_F(CutInfoDialog, AutomaticTakeArmsTheTimerAndItsTickShowsTheNextTake)
{
    SetText(u"ABCDEF");
    Open([&](CCutInfoDialog& dlg) {
        // Through the take list's in-place editors: the type, then the time.
        dlg.OnClickTakeList(1, 1);
        ASSERT_TRUE(dlg.m_cbTakeType.isVisible());
        // The click has opened the list. It is closed first, then the selection is set and the
        // handler called by hand, which stands for the operator's choice.
        dlg.m_cbTakeType.ShowDropDown(FALSE);
        dlg.m_cbTakeType.SetCurSel(1);
        dlg.OnSelchangeTakeType();
        // m_aTakes has no entry for TAKE 0, so its index is one below the row in the take list:
        // row 1 is m_aTakes[0].
        EXPECT_EQ(dlg.m_aTakes[0].nType, 1u);
        EXPECT_EQ(Row(dlg.m_lcTakes, 1), (std::vector<CString>{u"TAKE 1", u"自動", u"0.0秒"}));
        dlg.OnClickTakeList(1, 2);
        ASSERT_TRUE(dlg.m_edTakeTime.isVisible());
        EXPECT_EQ(EditFieldText(dlg.m_edTakeTime), QString::fromUtf16(u"0.0秒"));
        TypeTime(dlg, u"2.5秒");
        QTest::keyClick(dlg.m_edTakeTime.GetField(), Qt::Key_Return);
        // Times are held in tenths of a second: 2.5 is stored as 25, and the timer below gets 25 *
        // 100 = 2500 milliseconds.
        EXPECT_EQ(dlg.m_aTakes[0].nTime, 25u);
        EXPECT_FALSE(dlg.m_edTakeTime.isVisible());

        dlg.OnCommand(3825);
        EXPECT_EQ(dlg.GetPreviewPos(), 0);
        ASSERT_TRUE(dlg.GetPreviewTimer().isActive());
        EXPECT_EQ(dlg.GetPreviewTimer().interval(), 2500);
        // Fires the tick without waiting the 2.5 seconds. The direct connection runs the handler
        // before the call returns, so the next line already sees the new position.
        QMetaObject::invokeMethod(&dlg.GetPreviewTimer(), "timeout", Qt::DirectConnection);
        EXPECT_EQ(dlg.GetPreviewPos(), 1);
        EXPECT_EQ(dlg.GetDlgItem(3825)->GetWindowText(), u"終了");
        EXPECT_FALSE(dlg.GetPreviewTimer().isActive());
    });
    // Cancel in the middle of a preview leaves everything shown.
    EXPECT_TRUE(AllVisible());
    // Open closed the dialog with Cancel, so the automatic take edited above never reaches the
    // layer.
    EXPECT_EQ(Layer().GetCutTakeCount(), 0);
}

TEST_F(CutInfoDialog, TimeBoxReadsSecondsAndEnterOrEscapeNeverClose)
{
    SetText(u"ABCDEF");
    Open([&](CCutInfoDialog& dlg) {
        // Type 1 is needed for the time box to open at all, and the 7 is a start value that no
        // case expects.
        dlg.m_aTakes[0] = {1, 7};
        // The cases build on each other. "abc" holds no number and stores 0, and that 0 is what
        // Escape must leave after "9.9". "3.25" is cut to 32 tenths, not rounded up. "-1.5"
        // becomes -15, which wraps in the unsigned field, so the expected value is cast the same
        // way.
        struct {
            const char16_t* pszTyped;
            Qt::Key key;
            UINT nTime;
        } const cases[] = {
            {u"1.5秒", Qt::Key_Return, 15},
            {u"abc", Qt::Key_Enter, 0},
            {u"9.9", Qt::Key_Escape, 0},   // the stored time back
            {u"3.25", Qt::Key_Return, 32},
            {u"-1.5", Qt::Key_Return, UINT(-15)},   // kept as typed
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(QString::fromUtf16(c.pszTyped).toStdString());
            dlg.OnClickTakeList(1, 2);
            ASSERT_TRUE(dlg.m_edTakeTime.isVisible());
            TypeTime(dlg, c.pszTyped);
            QTest::keyClick(dlg.m_edTakeTime.GetField(), c.key);
            EXPECT_EQ(dlg.m_aTakes[0].nTime, c.nTime);
            // Return and Escape would normally accept or reject a dialog. Here they may end only
            // the edit of the box.
            EXPECT_TRUE(dlg.IsModalRunning());
        }
        // A manual take has no time to edit.
        dlg.m_aTakes[0].nType = 0;
        dlg.OnClickTakeList(1, 2);
        EXPECT_FALSE(dlg.m_edTakeTime.isVisible());
        // The same keys with no box open, sent to the item list, must not end the dialog either.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QTest::keyClick(&dlg.m_lcItems, key);
            EXPECT_TRUE(dlg.IsModalRunning());
        }
    });
}

TEST_F(CutInfoDialog, ItemTakeBeyondTheLastAddsManualTakesAndBackRemovesThem)
{
    SetText(u"ABCDEF");
    Open([&](CCutInfoDialog& dlg) {
        // A take with its own type and time shows below that growing and shrinking the list leaves
        // the first entry alone.
        dlg.m_aTakes[0] = {1, 12};
        const int nRow = TextRow(dlg);
        dlg.OnClickItemList(nRow, 4);
        ASSERT_TRUE(dlg.m_cbItemTake.isVisible());
        EXPECT_EQ(dlg.m_cbItemTake.GetCount(), 3);   // TAKE 0 to TAKE 2 for two items
        EXPECT_EQ(dlg.m_cbItemTake.GetCurSel(), 1);
        dlg.m_cbItemTake.ShowDropDown(FALSE);
        dlg.m_cbItemTake.SetCurSel(2);
        dlg.OnSelchangeItemTake();
        // Stored as chosen; a take past the count given by hand.
        dlg.m_aRows[size_t(nRow)].nTake = 3;
        // The take was written past the combo box, so the test does the follow-up itself.
        // UpdateTakeCount fits m_aTakes to the highest take in the rows, and RebuildAll then
        // renews the lists and frames from it.
        dlg.UpdateTakeCount();
        dlg.RebuildAll();
        ASSERT_EQ(dlg.m_aTakes.size(), 3u);
        EXPECT_EQ(dlg.m_aTakes[0].nTime, 12u);
        for (size_t k : {1u, 2u}) {
            EXPECT_EQ(dlg.m_aTakes[k].nType, 0u);
            EXPECT_EQ(dlg.m_aTakes[k].nTime, 0u);
        }
        // TAKE 0 has a row and a frame but no entry in m_aTakes, hence four here against three
        // above.
        EXPECT_EQ(dlg.m_lcTakes.GetItemCount(), 4);
        EXPECT_EQ(dlg.GetTakeFrames().size(), 4u);
        EXPECT_EQ(dlg.m_lcItems.GetItemText(nRow, 4), u"TAKE 3");

        dlg.OnClickItemList(nRow, 4);
        dlg.m_cbItemTake.ShowDropDown(FALSE);
        dlg.m_cbItemTake.SetCurSel(1);
        dlg.OnSelchangeItemTake();
        // The highest take in use is 1 again, so the two takes at the end are dropped.
        EXPECT_EQ(dlg.m_aTakes.size(), 1u);
        EXPECT_EQ(dlg.m_lcTakes.GetItemCount(), 2);
        EXPECT_EQ(dlg.GetTakeFrames().size(), 2u);
        EXPECT_EQ(dlg.m_lcItems.GetItemText(nRow, 4), u"TAKE 1");
        // Clicks beside the take column only stop the preview.
        dlg.m_cbItemTake.hide();
        dlg.OnClickItemList(nRow, 1);
        EXPECT_FALSE(dlg.m_cbItemTake.isVisible());
    });
}

TEST_F(CutInfoDialog, SplitTextKeepsTheTakesOfPiecesThatStartWhereTheyDid)
{
    SetText(u"ABCDEF");
    Open([&](CCutInfoDialog& dlg) {
        const int nRow = TextRow(dlg);
        SelectRow(dlg.m_lcItems, nRow);
        AnswerSplits({2, 4});
        dlg.OnSplitText();
        // A reference, so each later check reads the rows as the latest split left them.
        const Rows& rows = dlg.m_aRows;
        ASSERT_EQ(rows.size(), 4u);
        // Positions 2 and 4 in six characters give the pieces 0-2, 2-4 and 4-6. The first keeps
        // the text's take 1 and the new ones count on with 2 and 3. The rectangle in row 0 is
        // skipped.
        EXPECT_EQ(Spans({rows.begin() + 1, rows.end()}),
                  (std::vector<std::vector<UINT>>{{0, 2, 1}, {2, 4, 2}, {4, 6, 3}}));
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].nNumber, 5001u);
        EXPECT_EQ(dlg.m_aTakes.size(), 3u);
        EXPECT_EQ(Row(dlg.m_lcItems, 2), (std::vector<CString>{u"", u"2", u"4", u"CD", u"TAKE 2"}));
        EXPECT_EQ(dlg.GetTakeFrames().size(), 4u);

        // The piece at 4 moved to take 1: splitting again keeps it there.
        dlg.m_aRows[3].nTake = 1;
        dlg.UpdateTakeCount();
        // The hook still answers 2 and 4. One selected piece is enough: the split works on the
        // whole text, here from its first piece and further down from its middle one.
        SelectRow(dlg.m_lcItems, 1);
        dlg.OnSplitText();
        // Pieces are matched by their start, so the one at 4 keeps take 1 where a new piece would
        // have got 3.
        EXPECT_EQ(Spans({rows.begin() + 1, rows.end()}),
                  (std::vector<std::vector<UINT>>{{0, 2, 1}, {2, 4, 2}, {4, 6, 1}}));

        // No positions join the text back into one piece of its first take.
        AnswerSplits({});
        SelectRow(dlg.m_lcItems, 2);
        dlg.OnSplitText();
        EXPECT_EQ(Spans({rows.begin() + 1, rows.end()}), (std::vector<std::vector<UINT>>{{0, 6, 1}}));
        EXPECT_EQ(dlg.m_aTakes.size(), 1u);

        // The rectangle's row cannot be split.
        bool bAsked = false;
        CCutTextDialog::SetDoModalHook([&](CCutTextDialog&) { return bAsked = true, IDOK; });
        // Row 1 is deselected first, so that the rectangle is the selected row when the split is
        // asked for.
        dlg.m_lcItems.SetItemState(1, 0, LVIS_SELECTED);
        SelectRow(dlg.m_lcItems, 0);
        dlg.OnSplitText();
        EXPECT_FALSE(bAsked);
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(Layer().GetCutObjectCount(), 2);
    // The joined text is stored as one cut object that ends at 6, the length of the text.
    EXPECT_EQ(Layer().GetCutObjectEnd(1), 6u);
}

TEST_F(CutInfoDialog, LineBreakAndTabAreOneShownCharacterEach)
{
    // The pair of carriage return and line feed gives a single mark, as do the tab and the form
    // feed, so eight characters are shown as seven.
    EXPECT_EQ(CCutInfoDialog::ShownText(u"A\r\nB\tC\fD"), u"A・B・C・D");
    SetText(u"A\r\nB\tC");
    ASSERT_EQ(m_pText->GetText(), u"A\r\nB\tC");
    Open([&](CCutInfoDialog& dlg) {
        const int nRow = TextRow(dlg);
        EXPECT_EQ(Row(dlg.m_lcItems, nRow)[3], u"A・B・C");
        CString shown;
        CCutTextDialog::SetDoModalHook([&](CCutTextDialog& d) {
            shown = d.m_strText;
            d.m_aSplits = {2};
            return IDOK;
        });
        SelectRow(dlg.m_lcItems, nRow);
        dlg.OnSplitText();
        EXPECT_EQ(shown, u"A・B・C");
        // Positions count the line break as one character. The text is five long, A, break, B, tab
        // and C, and a split at 2 falls before the B.
        EXPECT_EQ(Spans({dlg.m_aRows.begin() + 1, dlg.m_aRows.end()}),
                  (std::vector<std::vector<UINT>>{{0, 2, 1}, {2, 5, 2}}));
        EXPECT_EQ(Row(dlg.m_lcItems, 2)[3], u"B・C");
        // The text's own positions: the piece at 2 starts at "B".
        EXPECT_EQ(m_pText->GetLength(), 5);
        m_pText->SetSel(2, 5);
        EXPECT_EQ(m_pText->GetSelectText(), u"B\tC");
    });
}

TEST(CutInfoThumbnail, FitsWideTallAndSquarePicturesCentredOnGrey)
{
    // The picture is scaled to fit 64 by 36 and fractions are cut off. 200 by 50 takes the full
    // width and 50 * 64 / 200 = 16 rows; 64 by 37 is just too tall and gets 64 * 36 / 37 = 62
    // columns. A zero side gives an empty size.
    struct {
        int w, h, cx, cy;
    } const cases[] = {
        {1920, 1080, 64, 36}, {640, 360, 64, 36}, {200, 50, 64, 16},   // wide
        {100, 400, 9, 36},    {64, 37, 62, 36},                          // tall
        {100, 100, 36, 36},   {0, 10, 0, 0},                             // square, empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCutInfoDialog::ThumbnailFit(c.w, c.h), CSize(c.cx, c.cy)) << c.w << 'x' << c.h;

    CKWFrameBuffer red(100, 400, 0);
    red.ClearCol(0xFFFF0000);
    const QImage thumb = CCutInfoDialog::MakeThumbnail(&red);
    ASSERT_EQ(thumb.size(), QSize(64, 36));
    EXPECT_EQ(thumb.pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(thumb.pixel(32, 18), 0xFFFF0000u);
    // Nine columns wide from (64 - 9) / 2 = 27.
    EXPECT_EQ((std::vector<QRgb>{thumb.pixel(26, 18), thumb.pixel(27, 18), thumb.pixel(35, 18), thumb.pixel(36, 18)}),
              (std::vector<QRgb>{0xFF808080u, 0xFFFF0000u, 0xFFFF0000u, 0xFF808080u}));
    // Without a picture the thumbnail is plain grey.
    EXPECT_EQ(CCutInfoDialog::MakeThumbnail(nullptr).pixel(10, 10), 0xFF808080u);
}

TEST(CutTextDialog, InsertTakesBothEndsOfTheSelectionInsideTheTextOnce)
{
    // There is no fixture to create the application here, and Qt cannot build a widget without
    // one.
    EnsureKitApplication();
    CCutTextDialog dlg;
    dlg.m_strText = u"ABCDEF";
    std::vector<std::vector<UINT>> seen;
    std::vector<int> pieces;
    const int nResult = RunBox(dlg, [&] {
        EXPECT_EQ(EditFieldText(dlg.m_edText), QStringLiteral("ABCDEF"));
        // Carets at 0 and 6 lie at the ends of the text and would cut off an empty piece, so they
        // add nothing. The selection 1 to 3 adds both of its ends, 3 is already there, and 5 adds
        // one position although both ends are the same.
        const struct {
            int nStart, nEnd;
        } carets[] = {{0, 0}, {6, 6}, {1, 3}, {3, 3}, {5, 5}};
        for (const auto& c : carets) {
            dlg.m_edText.SetSel(c.nStart, c.nEnd);
            dlg.OnCommand(3844);
            seen.push_back(dlg.m_aSplits);
            pieces.push_back(dlg.m_lbPieces.GetCount());
        }
        // Command 3843 removes all positions, which leaves the text as one piece. Before it the
        // list has one piece more than there are positions.
        dlg.OnCommand(3843);
        pieces.push_back(dlg.m_lbPieces.GetCount());
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(seen, (std::vector<std::vector<UINT>>{{}, {}, {1, 3}, {1, 3}, {1, 3, 5}}));
    EXPECT_EQ(pieces, (std::vector<int>{1, 1, 3, 3, 4, 1}));
    EXPECT_TRUE(dlg.m_aSplits.empty());
}

TEST(CutTextDialog, PiecesRunBetweenThePositions)
{
    EnsureKitApplication();
    CCutTextDialog dlg;
    dlg.m_strText = u"ABCDEF";
    // Set before the dialog opens, so that the list is filled from positions it already holds.
    dlg.m_aSplits = {2, 4};
    std::vector<CString> lines;
    RunBox(dlg, [&] {
        for (int i = 0; i < dlg.m_lbPieces.GetCount(); ++i) {
            CString s;
            dlg.m_lbPieces.GetText(i, s);
            lines.push_back(s);
        }
    });
    EXPECT_EQ(lines, (std::vector<CString>{u"AB", u"CD", u"EF"}));
}
