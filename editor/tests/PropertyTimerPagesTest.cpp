// The timer pages driven as the operator drives them: typed times and
// numbers with Enter or leaving the edit, the digit grid's boxes, the
// counter list, spin steps, the font dialog and the picture dialog, with
// timers made through the engine and its journal as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QTimer>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "editor/controls/CptDrawFontDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/objects/CptDrawTimer.h"

namespace {

using Lines = std::vector<std::u16string>;

// Drives the three timer pages: the common one, the one for text timers and the one for picture
// timers. A test makes a timer through the engine, sets its values directly, shows the tab and
// then types, clicks or steps. The journal lines, the undo count, the stored values and the edits
// are then compared. Values set on the timer must be in place before the tab is shown, since
// showing it fills the edits.
class PropertyTimerPages : public CPropertyTest {
public:
    CPropertyTimerPage& Timer() { return Pane().m_pageTimer; }
    CPropertyTimerTxtPage& Txt() { return Pane().m_pageTimerTxt; }
    CPropertyTimerPixPage& Pix() { return Pane().m_pageTimerPix; }
    CCptDrawTextTimer* NewTextTimer(CDblPoint at = {200, 300})
    {
        return static_cast<CCptDrawTextTimer*>(Made(Engine().AddNewTxtTimer(at)));
    }
    CCptDrawPixTimer* NewPixTimer()
    {
        return static_cast<CCptDrawPixTimer*>(Made(Engine().AddNewPixTImer({200, 300}, u"C:\\parts\\t0.png")));
    }
    // Needs exactly one timer selected, as the cast is unchecked. Tests call it again after a
    // change instead of relying on the pointer they had before.
    CCptDrawTimer* Current() { return static_cast<CCptDrawTimer*>(Ctrl().GetOneActiveObject()); }
    static bool Checked(CPropertyBasePage& page, UINT nID)
    {
        return static_cast<CButton*>(page.GetDlgItem(static_cast<int>(nID)))->GetCheck() == BST_CHECKED;
    }
    // The five edits of a time from nFirst, as shown.
    std::vector<std::u16string> Fields(UINT nFirst)
    {
        // The order is days, hours, minutes, seconds, milliseconds, under five ids in a row; 8807
        // gives 8807 to 8811.
        std::vector<std::u16string> out;
        for (UINT i = 0; i < 5; ++i) out.push_back(TextOf(Timer(), nFirst + i).str());
        return out;
    }
};

// ---- the common timer page ----------------------------------------------------------------------

TEST_F(PropertyTimerPages, ATimerShowsBothItsPagesTheCommonOneFirst)
{
    NewTextTimer();
    Pane().UpdatePages(32783);
    EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"タイマー", u"タイマー(文字)"}));
    EXPECT_EQ(CurrentTab(), u"タイマー");
    // The new timer takes over the selection, so the picture tab replaces the text tab while the
    // common one stays first.
    NewPixTimer();
    Pane().UpdatePages(32783);
    EXPECT_EQ(Tabs(), (std::vector<std::u16string>{u"タイマー", u"タイマー(画像)"}));
}

// Five fields make one number of milliseconds, and the show afterwards splits it anew. Ninety
// minutes go out as 90 * 60000 = 5400000 and come back as 1 hour 30 minutes. The longest time is
// 999 * 86400000 + 86399999 = 86399999999, which is beyond 32 bits.
TEST_F(PropertyTimerPages, TypedTimesAreJoinedAndShownSplit)
{
    const struct {
        const char* what;
        std::vector<const char*> typed;  // days ... milliseconds; null keeps the field
        uint64_t qwSent;
        std::vector<std::u16string> shown;
    } cases[] = {
        {"nothing", {"0", "0", "0", "0", "0"}, 0, {u"0", u"0", u"0", u"0", u"0"}},
        {"milliseconds", {"0", "0", "0", "0", "999"}, 999, {u"0", u"0", u"0", u"0", u"999"}},
        {"a day less a millisecond", {"0", "23", "59", "59", "999"}, 86399999, {u"0", u"23", u"59", u"59", u"999"}},
        {"the longest time", {"999", "23", "59", "59", "999"}, 86399999999ULL,
         {u"999", u"23", u"59", u"59", u"999"}},
        {"ninety minutes", {"0", "0", "90", "0", "0"}, 5400000, {u"0", u"1", u"30", u"0", u"0"}},
        {"an hour's seconds", {"0", "0", "0", "3600", "0"}, 3600000, {u"0", u"1", u"0", u"0", u"0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawTimer* pTimer = NewTextTimer();
        // 12345 ms shows as 12 seconds and 345 milliseconds. Starting from a time other than
        // nought makes the case that types five noughts a real change.
        pTimer->SetPreviewTime(12345);
        ShowTab(u"タイマー");
        ASSERT_EQ(Fields(8807), (std::vector<std::u16string>{u"0", u"0", u"0", u"12", u"345"}));
        // Moving from field to field sends nothing: the time goes out on Enter.
        for (UINT i = 0; i < 5; ++i) Type(Timer(), 8807 + i, c.typed[i]);
        EXPECT_TRUE(Journal().empty());
        // Enter in the last field sends all five, not just the one that has the focus.
        Enter(Timer(), 8811);
        CString strLine;
        // The cast makes the argument match %llu on platforms where uint64_t is not unsigned long
        // long.
        strLine.Format(u"SetActivePropertyTimer(46, 5, %llu)", static_cast<unsigned long long>(c.qwSent));
        EXPECT_EQ(Journal(), Lines{strLine.str()});
        EXPECT_EQ(Current()->GetPreviewTime(), c.qwSent);
        EXPECT_EQ(Fields(8807), c.shown);
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Label(), u"アニメプロパティ変更");
    }
}

// The end starts at 999 days 23:59:59.999. The hours become 12 and the milliseconds are emptied,
// so 86313600000 + 43200000 + 3540000 + 59000 + 0 = 86360399000 goes out.
TEST_F(PropertyTimerPages, TheDefaultPeriodShowsSplitAndAnEmptyFieldCountsAsNought)
{
    CCptDrawTimer* pTimer = NewTextTimer();
    ShowTab(u"タイマー");
    EXPECT_EQ(Fields(8717), (std::vector<std::u16string>{u"0", u"0", u"0", u"0", u"0"}));
    EXPECT_EQ(Fields(8723), (std::vector<std::u16string>{u"999", u"23", u"59", u"59", u"999"}));
    // Only digits reach a time field.
    Type(Timer(), 8724, "1a-2");
    EXPECT_EQ(TextOf(Timer(), 8724).str(), u"12");
    // Emptied directly rather than by typing; the show after the apply fills in the 0.
    Edit(Timer(), 8727)->SetWindowText(u"");
    Enter(Timer(), 8727);
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyTimer(7, 5, 86360399000)"});
    EXPECT_EQ(pTimer->GetDispPeriodEnd(), 86360399000ULL);
    EXPECT_EQ(TextOf(Timer(), 8727).str(), u"0");
}

TEST_F(PropertyTimerPages, EachGridBoxSendsItsFlag)
{
    using Flag = int (CCptDrawTimer::*)(int) const;
    using UnitFlag = int (CCptDrawTimer::*)() const;
    const struct {
        UINT nBox;
        int nID;
        // Flags for a single digit take its index, while flags for a unit take no argument. Each
        // row sets one of the two pointers and leaves the other null.
        Flag fnFlag;
        int nDigit;
        UnitFlag fnUnit;
    } cases[] = {
        {8733, 8, &CCptDrawTimer::GetDispDay, 2, nullptr},
        {8742, 11, nullptr, 0, &CCptDrawTimer::GetDispDayUnit},
        {8799, 26, &CCptDrawTimer::GetDispMillisecond, 0, nullptr},
        {8736, 27, &CCptDrawTimer::GetZeroDay, 2, nullptr},
        {8775, 38, nullptr, 0, &CCptDrawTimer::GetZeroMinuteUnit},
        {8802, 45, &CCptDrawTimer::GetZeroMillisecond, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBox);
        Start(u"");
        CCptDrawTimer* pTimer = NewTextTimer();
        ShowTab(u"タイマー");
        // Holds pTimer by reference, so after the pointer is fetched again below the same call
        // reads the flag of the current timer.
        const auto flag = [&] { return c.fnFlag ? (pTimer->*c.fnFlag)(c.nDigit) : (pTimer->*c.fnUnit)(); };
        const bool bBefore = flag() != 0;
        ASSERT_EQ(Checked(Timer(), c.nBox), bBefore);
        Click(Timer(), c.nBox);
        CString strLine;
        // The expected value is the opposite of the stored one, so the rows do not depend on which
        // flags a new timer has set.
        strLine.Format(u"SetActivePropertyTimer(%d, 1, %s)", c.nID, bBefore ? u"FALSE" : u"TRUE");
        EXPECT_EQ(Journal(), Lines{strLine.str()});
        pTimer = Current();
        EXPECT_EQ(flag() != 0, !bBefore);
        EXPECT_EQ(Checked(Timer(), c.nBox), !bBefore);
    }

    // All 38 boxes, each its own id.
    Start(u"");
    NewTextTimer();
    ShowTab(u"タイマー");
    std::set<std::u16string> sent;
    for (UINT nBox = 8733; nBox <= 8802; ++nBox) {
        auto* pBox = dynamic_cast<CButton*>(Timer().GetDlgItem(static_cast<int>(nBox)));
        // The range also holds ids without a control and buttons of other kinds. The low four bits
        // of the style give the button's kind, and just the automatic check boxes are clicked.
        if (pBox == nullptr || (pBox->GetStyle() & 0xF) != BS_AUTOCHECKBOX) continue;
        // Marked for every box, so that the journal holds the one line of the click that follows.
        Mark();
        Click(Timer(), nBox);
        const Lines journal = Journal();
        ASSERT_EQ(journal.size(), 1u) << nBox;
        // Keeps the call up to its first comma, for example SetActivePropertyTimer(8, so that TRUE
        // or FALSE plays no part in the comparison.
        sent.insert(journal[0].substr(0, journal[0].find(u',')));
    }
    // The set drops repeats, so 38 entries mean that no two boxes send the same id. From 8 to 45
    // there are 38 numbers, and the two checks below look for both ends.
    EXPECT_EQ(sent.size(), 38u);
    EXPECT_EQ(sent.count(u"SetActivePropertyTimer(8"), 1u);
    EXPECT_EQ(sent.count(u"SetActivePropertyTimer(45"), 1u);
}

TEST_F(PropertyTimerPages, PositionAlignmentSpacingAndCounter)
{
    // The return type must be written out; without it the lambda would try to return the page by
    // value.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageTimer; };
    const struct {
        const char* what;
        std::function<void(PropertyTimerPages&)> act;
        Lines journal;
    } cases[] = {
        {"an x typed", [page](PropertyTimerPages& f) { f.Type(page(), 8702, "1500"); f.Enter(page(), 8702); },
         {u"SetActivePropertyTimer(1, 2, 1500)"}},
        {"x stepped past its bound",
         [page](PropertyTimerPages& f) {
             f.StepSpin(page(), 8703, true);
             // The timer stands at 998, so the first step reaches 999 and the second has nowhere
             // to go. One line is expected for the two steps.
             f.StepSpin(page(), 8703, true);
         },
         {u"SetActivePropertyTimer(1, 2, 999)"}},
        {"right aligned", [page](PropertyTimerPages& f) { f.Click(page(), 8710); },
         {u"SetActivePropertyTimer(3, 2, 2)"}},
        {"spacing typed", [page](PropertyTimerPages& f) { f.Type(page(), 8712, "-4"); f.Enter(page(), 8712); },
         {u"SetActivePropertyTimer(4, 2, -4)"}},
        {"counter No.3", [page](PropertyTimerPages& f) { f.Choose(page(), 8715, 2); },
         {u"SetActivePropertyTimer(5, 2, 3)"}},
        // No edit of the page applies as the focus leaves it.
        {"an x left without Enter", [page](PropertyTimerPages& f) { f.Type(page(), 8702, "10"); f.Leave(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawTimer* pTimer = NewTextTimer({998, 300});
        // 2.5 shows as 3px: the edit rounds to whole pixels while the timer keeps the fraction.
        pTimer->SetSpace(2.5);
        ShowTab(u"タイマー");
        EXPECT_EQ(TextOf(Timer(), 8702).str(), u"998px");
        EXPECT_EQ(TextOf(Timer(), 8712).str(), u"3px");
        EXPECT_EQ(TextOf(Timer(), 8715).str(), u"No.1");
        EXPECT_TRUE(Checked(Timer(), 8708));
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
    }
}

// One apply sends one property, the first in the page's order that differs. The typed x stands
// before the hour box, so the x goes out and the click on the box is lost.
TEST_F(PropertyTimerPages, AnEditPendingEarlierInTheOrderGoesOutInPlaceOfAClick)
{
    CCptDrawTimer* pTimer = NewTextTimer();
    ShowTab(u"タイマー");
    // Read before the click, because the test expects this very value to survive it.
    const bool bStored = pTimer->GetDispHour(0) != 0;
    Type(Timer(), 8702, "321");
    Click(Timer(), 8751);
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyTimer(1, 2, 321)"});
    EXPECT_EQ(Current()->GetFbX(), 321);
    // The show after the apply puts the stored flag back.
    EXPECT_EQ(Checked(Timer(), 8751), bStored);
    EXPECT_EQ(Current()->GetDispHour(0) != 0, bStored);
}

TEST_F(PropertyTimerPages, ALockedTimerTakesNothing)
{
    CCptDrawTimer* pTimer = NewTextTimer();
    ShowTab(u"タイマー");
    // Locked after the page is shown, so the click still gets through the page and the engine is
    // the one to refuse it.
    pTimer->SetLock(2);
    Click(Timer(), 8710);
    // The journal records the call even though it is refused. The refusal shows in what follows:
    // no undo step, an unmodified document and the old alignment.
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyTimer(3, 2, 2)"});
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(pTimer->GetTimerAlign(), 0);
}

// ---- the text timer page ------------------------------------------------------------------------

TEST_F(PropertyTimerPages, TextTimerValuesGoOutInTheirForm)
{
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pageTimerTxt; };
    const struct {
        const char* what;
        const char16_t* pszIni;
        // Sets the timer before its tab is shown; null keeps the values of a new timer.
        std::function<void(CCptDrawTextTimer&)> prepare;
        UINT nEdit;
        const char16_t* pszShown;
        std::function<void(PropertyTimerPages&)> act;
        // Empty where the act must change nothing, and then no undo step is expected either.
        Lines journal;
    } cases[] = {
        {"a size stored negative", u"", [](CCptDrawTextTimer& t) { t.SetFontSize(-40); }, 5320, u"40px",
         [page](PropertyTimerPages& f) { f.Type(page(), 5320, "50"); f.Leave(); },
         {u"SetActivePropertyTxtTimer(5, 3, -50.000000)"}},
        {"a negative size typed", u"", [](CCptDrawTextTimer& t) { t.SetFontSize(-40); }, 5320, u"40px",
         [page](PropertyTimerPages& f) { f.Type(page(), 5320, "-50"); f.Leave(); },
         {u"SetActivePropertyTxtTimer(5, 3, -50.000000)"}},
        {"a size stored positive", u"", [](CCptDrawTextTimer& t) { t.SetFontSize(40); }, 5320, u"40px",
         [page](PropertyTimerPages& f) { f.Type(page(), 5320, "50"); f.Leave(); },
         {u"SetActivePropertyTxtTimer(5, 3, 50.000000)"}},
        {"a skew beyond 60", u"", nullptr, 5341, u"0°",
         [page](PropertyTimerPages& f) { f.Type(page(), 5341, "75"); f.Leave(); },
         {u"SetActivePropertyTxtTimer(11, 3, 60.000000)"}},
        {"a skew beyond 60 over 60", u"", [](CCptDrawTextTimer& t) { t.SetDistortY(std::tan(60 * 3.14159 / 180)); },
         5344, u"60°", [page](PropertyTimerPages& f) { f.Type(page(), 5344, "75"); f.Leave(); }, {}},
        {"a rotation turned the other way", u"RotatoryDirection=1\r\n",
         [](CCptDrawTextTimer& t) { t.SetRotationAngle(30); }, 5338, u"-30°",
         [page](PropertyTimerPages& f) { f.Type(page(), 5338, "45"); f.Leave(); },
         {u"SetActivePropertyTxtTimer(10, 3, -45.000000)"}},
        {"a rotation step", u"RotatoryDirection=2\r\n", [](CCptDrawTextTimer& t) { t.SetRotationAngle(30); }, 5338,
         u"30°", [page](PropertyTimerPages& f) { f.StepSpin(page(), 5339, true); },
         {u"SetActivePropertyTxtTimer(10, 3, 31.000000)"}},
        {"a width with the link", u"",
         [](CCptDrawTextTimer& t) {
             t.SetScaleW(100);
             t.SetScaleH(50);
         },
         5323, u"100%",
         [page](PropertyTimerPages& f) {
             // The link is set before the width is typed, which changes the property sent from the
             // plain width to 8.
             f.Click(page(), 5375);
             f.Type(page(), 5323, "200");
             f.Enter(page(), 5323);
         },
         {u"SetActivePropertyTxtTimer(8, 3, 200.000000)"}},
        {"a height without the link", u"", [](CCptDrawTextTimer& t) { t.SetScaleH(50); }, 5326, u"50%",
         [page](PropertyTimerPages& f) { f.StepSpin(page(), 5327, false); },
         {u"SetActivePropertyTxtTimer(7, 3, 49.000000)"}},
        {"a unit text on Enter", u"", [](CCptDrawTextTimer& t) { t.SetHourUnit(u"時"); }, 8815, u"時",
         [page](PropertyTimerPages& f) { f.Type(page(), 8815, "h"); f.Enter(page(), 8815); },
         {u"SetActivePropertyTxtTimer(14, 4, \"h\")"}},
        {"a unit text left", u"", [](CCptDrawTextTimer& t) { t.SetHourUnit(u"時"); }, 8815, u"時",
         [page](PropertyTimerPages& f) { f.Type(page(), 8815, "h"); f.Leave(); }, {}},
        {"an empty font name", u"", [](CCptDrawTextTimer& t) { t.SetFontName(u"IPAGothic"); }, 5317, u"IPAGothic",
         [page](PropertyTimerPages& f) {
             f.Type(page(), 5317, "");
             // An empty string has no keys that would replace the old name, so Delete is pressed
             // to clear the edit.
             f.Key(f.Edit(page(), 5317)->GetField(), Qt::Key_Delete);
             f.Leave();
         },
         {u"SetActivePropertyTxtTimer(1, 4, \"\")"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawTextTimer* pTimer = NewTextTimer();
        if (c.prepare) c.prepare(*pTimer);
        ShowTab(u"タイマー(文字)");
        EXPECT_EQ(TextOf(Txt(), c.nEdit).str(), c.pszShown);
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
    }
}

// The linked height keeps its ratio to the width: from 100 by 50, a width of 200 gives 50 * 200 /
// 100 = 100. The link on the text page differs, as it gives both the same value.
TEST_F(PropertyTimerPages, TheTextTimersLinkedWidthKeepsTheProportion)
{
    CCptDrawTextTimer* pTimer = NewTextTimer();
    pTimer->SetScaleW(100);
    pTimer->SetScaleH(50);
    ShowTab(u"タイマー(文字)");
    EXPECT_FALSE(Checked(Txt(), 5375));
    Click(Txt(), 5375);
    // The box is a setting of the page and no property of the timer, so clicking it sends nothing.
    EXPECT_TRUE(Journal().empty());
    Type(Txt(), 5323, "200");
    Leave();
    auto* pNow = static_cast<CCptDrawTextTimer*>(Current());
    EXPECT_EQ(pNow->GetScaleW(), 200);
    EXPECT_EQ(pNow->GetScaleH(), 100);
    EXPECT_EQ(TextOf(Txt(), 5326).str(), u"100%");
    // The box keeps its state for the next timer.
    NewTextTimer({500, 500});
    Pane().UpdatePages(32783);
    EXPECT_TRUE(Checked(Txt(), 5375));
}

TEST_F(PropertyTimerPages, BoldAloneGoesOutAndAPendingUnitTextReturns)
{
    CCptDrawTextTimer* pTimer = NewTextTimer();
    pTimer->SetSecondUnit(u"秒");
    // Read first, so that the expected line holds whether a new timer is bold or not.
    const bool bBold = pTimer->GetFontBold() != 0;
    ShowTab(u"タイマー(文字)");
    // Stays pending: a unit text goes out on Enter, and the click on the bold box merely takes the
    // focus away.
    Type(Txt(), 8819, "s");
    Click(Txt(), 5301);
    // The bold box comes first in the order, so it goes out alone; the show
    // after it puts the stored unit text back.
    EXPECT_EQ(Journal(), Lines{bBold ? u"SetActivePropertyTxtTimer(2, 1, FALSE)" : u"SetActivePropertyTxtTimer(2, 1, TRUE)"});
    EXPECT_EQ(TextOf(Txt(), 8819).str(), u"秒");
    EXPECT_EQ(static_cast<CCptDrawTextTimer*>(Current())->GetSecondUnit().str(), u"秒");
}

TEST_F(PropertyTimerPages, TheFontDialogShowsTheUnitsInItsSampleAndItsChoiceApplies)
{
    CCptDrawTextTimer* pTimer = NewTextTimer();
    pTimer->SetDayUnit(u"日");
    pTimer->SetHourUnit(u"時");
    pTimer->SetMinuteUnit(u"分");
    pTimer->SetSecondUnit(u"秒");
    pTimer->SetFontName(u"IPAGothic");
    ShowTab(u"タイマー(文字)");
    CString strSample, strName;
    // Must be called before the click that opens the dialog, since that click returns only once
    // the dialog is closed. Each call answers one dialog.
    const auto answer = [&](UINT nButton, const char16_t* pszChosen) {
        // The button and the name are copied because answer has already returned when the timer
        // fires. The two strings belong to the test, which is still running, so references to them
        // hold.
        QTimer::singleShot(0, [&, nButton, pszChosen] {
            auto* pDlg = FindModalBox<CCptDrawFontDialog>();
            ASSERT_NE(pDlg, nullptr);
            strSample = pDlg->m_strSampleText;
            strName = pDlg->m_strFontName;
            pDlg->m_edit.SetWindowText(pszChosen);
            pDlg->OnCommand(nButton);
        });
    };
    // The name is changed before Cancel is pressed, which shows that Cancel drops it.
    answer(IDCANCEL, u"IPAMincho");
    Click(Txt(), 5318);
    EXPECT_EQ(strSample.str(), u"1日23時45分67秒890");
    EXPECT_EQ(strName.str(), u"IPAGothic");
    EXPECT_TRUE(Journal().empty());

    // A unit with a percent sign is a text, not a format.
    Edit(Txt(), 8813)->SetWindowText(u"%s");
    answer(IDOK, u"IPAMincho");
    Click(Txt(), 5318);
    EXPECT_EQ(strSample.str(), u"1%s23時45分67秒890");
    // The changed unit is not sent along with the font.
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyTxtTimer(1, 4, \"IPAMincho\")"});
    EXPECT_EQ(TextOf(Txt(), 5317).str(), u"IPAMincho");
}

// ---- the picture timer page ---------------------------------------------------------------------

TEST_F(PropertyTimerPages, PicturePathsGoOutAsTheFocusLeaves)
{
    CCptDrawPixTimer* pTimer = NewPixTimer();
    ShowTab(u"タイマー(画像)");
    // The timer was made from t0.png alone; the paths of the other digits and of the units follow
    // from that name.
    EXPECT_EQ(TextOf(Pix(), 8830).str(), u"C:\\parts\\t0.png");
    EXPECT_EQ(TextOf(Pix(), 8839).str(), u"C:\\parts\\t9.png");
    EXPECT_EQ(TextOf(Pix(), 8819).str(), u"C:\\parts\\tS.png");
    Type(Pix(), 8833, "C:\\b\\3.png");
    Type(Pix(), 8817, "C:\\b\\m.png");
    // Moving the focus here sends the minute path still pending in 8817. This edit is then emptied
    // and goes out last.
    Edit(Pix(), 8830)->GetField()->setFocus(Qt::MouseFocusReason);
    Edit(Pix(), 8830)->SetWindowText(u"");
    Leave();
    EXPECT_EQ(Journal(), (Lines{u"SetActivePropertyPixTimer(4, 4, \"C:\\b\\3.png\")",
                                u"SetActivePropertyPixTimer(13, 4, \"C:\\b\\m.png\")",
                                u"SetActivePropertyPixTimer(1, 4, \"\")"}));
    pTimer = static_cast<CCptDrawPixTimer*>(Current());
    EXPECT_EQ(pTimer->GetNumber(3).str(), u"C:\\b\\3.png");
    EXPECT_EQ(pTimer->GetMinuteUnit().str(), u"C:\\b\\m.png");
    // An empty path is a value like any other: it is sent and clears the picture's name.
    EXPECT_TRUE(pTimer->GetNumber(0).IsEmpty());
    EXPECT_EQ(UndoCount(), 3u);
}

// Linked, a width of 50 goes out as property 17 and the height becomes 50 too; with the link
// cleared it is property 15 and the height stays at 100.
TEST_F(PropertyTimerPages, ThePictureTimersWidthFollowsTheLinkBox)
{
    const struct {
        const char* what;
        bool bClear;
        Lines journal;
        double dHeight;
    } cases[] = {
        {"linked, as at the start", false, {u"SetActivePropertyPixTimer(17, 3, 50.000000)"}, 50},
        {"the link cleared", true, {u"SetActivePropertyPixTimer(15, 3, 50.000000)"}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        NewPixTimer();
        ShowTab(u"タイマー(画像)");
        // This page starts with its link set, unlike the text timer page, so the second case has
        // to click it off.
        ASSERT_TRUE(Checked(Pix(), 5722));
        EXPECT_EQ(TextOf(Pix(), 5716).str(), u"100%");
        if (c.bClear) Click(Pix(), 5722);
        Type(Pix(), 5716, "50");
        Leave();
        EXPECT_EQ(Journal(), c.journal);
        auto* pNow = static_cast<CCptDrawPixTimer*>(Current());
        EXPECT_EQ(pNow->GetScaleW(), 50);
        EXPECT_EQ(pNow->GetScaleH(), c.dHeight);
    }
}

TEST_F(PropertyTimerPages, TheDotsButtonsChooseAPictureForTheirOwnEdit)
{
    const std::string strChosen = m_strRoot + "/digit.png";
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(0xFFFFFFFF);
    // The picture must exist on disk, since the file dialog is asked to select and accept it.
    ASSERT_TRUE(image.save(QString::fromStdString(strChosen), "PNG"));
    NewPixTimer();
    ShowTab(u"タイマー(画像)");
    // Prepares the answer to the next file dialog. An empty path cancels; any other is selected
    // and accepted. With pInitial given, the file selected as the dialog opens is stored there
    // first.
    const auto choose = [&](const std::string& strPath, CString* pInitial) {
        // The path is copied into the hook, but pInitial stays a plain pointer, so its string must
        // live until the dialog has closed.
        KwSetFileDialogShownHook([strPath, pInitial](CCptDrawFileDialog& dlg) {
            if (pInitial != nullptr) {
                const QStringList shown = dlg.GetFileDialog().selectedFiles();
                *pInitial = shown.isEmpty() ? CString() : CString(shown.front().toStdString().c_str());
            }
            if (strPath.empty()) {
                dlg.GetFileDialog().reject();
                return;
            }
            dlg.GetFileDialog().selectFile(QString::fromStdString(strPath));
            // Accept is protected in QFileDialog and public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog&>(dlg.GetFileDialog()).accept();
        });
    };
    const struct {
        // For the digits the button's id is the edit's plus 10, as in 8840 and 8830; the unit
        // buttons do not follow that.
        UINT nButton, nEdit;
        int nID;
    } cases[] = {{8840, 8830, 1}, {8847, 8837, 8}, {8850, 8813, 11}, {8853, 8819, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nButton);
        // The rows share one timer, so the mark keeps the lines of the row before out of this one.
        Mark();
        choose(std::string(), nullptr);
        Click(Pix(), c.nButton);
        // A cancelled dialog must leave the path alone.
        EXPECT_TRUE(Journal().empty());
        choose(strChosen, nullptr);
        Click(Pix(), c.nButton);
        CString strLine;
        strLine.Format(u"SetActivePropertyPixTimer(%d, 4, \"%s\")", c.nID, CString(strChosen.c_str()).GetString());
        EXPECT_EQ(Journal(), Lines{strLine.str()});
        EXPECT_EQ(TextOf(Pix(), c.nEdit), CString(strChosen.c_str()));
        // The same picture again changes nothing.
        Mark();
        CString strInitial;
        choose(strChosen, &strInitial);
        Click(Pix(), c.nButton);
        // The dialog opens on the picture named in the edit, so accepting it at once gives the
        // same path, and neither a line nor an undo step may follow.
        EXPECT_EQ(strInitial, CString(strChosen.c_str()));
        EXPECT_TRUE(Journal().empty());
        EXPECT_EQ(UndoCount(), 0u);
    }
}

}  // namespace
