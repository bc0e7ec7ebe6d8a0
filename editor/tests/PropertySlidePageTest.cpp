// The slide page driven as the operator drives it: chosen list items, typed
// and left edits, with the lists it shows for in and out pieces, the rows it
// hides, and the engine's journal and the stored values as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <functional>

#include "editor/controls/LayoutUnits.h"
#include "engine/objects/CptDrawSlide.h"

namespace {

using Lines = std::vector<std::u16string>;

// Settings text for Start, which builds the application and frame anew with it. It has to be given
// before the piece is made, since Start also discards the document.
const char16_t* const s_pszLegacy = u"[SUPPORT]\r\nEnableLegacy=1\r\n";

// Cases make slide pieces through the engine, set their stored values directly, and let ShowTab
// load the page and forget the set-up. The helpers then read the controls by id, so a case can
// compare three things: what the page shows, what the journal got and what the piece holds.
class PropertySlidePageTest : public CPropertyTest {
public:
    CPropertySlidePage& Page() { return Pane().m_pageSlide; }
    // A piece of the layer's slide-in (or slide-out) with the code given.
    CCptDrawSlide* Piece(bool bOut, int nMode, double x = 100)
    {
        // The code is set after the piece is made and is not matched to its direction, so an in
        // piece can be given a code of the out list, which several cases rely on.
        auto* p = dynamic_cast<CCptDrawSlide*>(Made(Engine().AddNewSlide({x, 500}, {x + 200, 600}, bOut ? 1 : 0)));
        if (p != nullptr) p->SetSlideMode(nMode);
        return p;
    }
    // The cast is unchecked: nID must belong to a combo box that exists on the page.
    CComboBox& List(UINT nID) { return *static_cast<CComboBox*>(Page().GetDlgItem(static_cast<int>(nID))); }
    std::u16string Item(UINT nID, int nIndex)
    {
        CString str;
        // An index the list refuses reads as "(none)", so a missing choice fails as a plain text
        // mismatch.
        if (List(nID).GetLBText(nIndex, str) < 0) return u"(none)";
        return str.str();
    }
    std::u16string Chosen(UINT nID) { return Item(nID, List(nID).GetCurSel()); }
    // isVisible is true only when the parents are showing too, so it tells something about a row
    // only once ShowTab has brought the page up.
    bool Visible(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID))->isVisible(); }
};

// The in list has 8 items, the out list 5, and the joined list 13 with the out items first. An out
// piece with code 11 needs the joined list, since its code is not among the 5. For an in and an
// out piece together the choice shown is that of the first: code 1, as in the first case.
TEST_F(PropertySlidePageTest, TheModeListFollowsThePieceKindAndItsCode)
{
    const struct {
        const char* what;
        std::vector<std::pair<bool, int>> pieces;  // out?, code
        int nItems;
        const char16_t* pszFirst;
        const char16_t* pszChosen;
        bool bGeometry;
    } cases[] = {
        {"an in piece", {{false, 1}}, 8, u"リプレイスイン", u"リプレイスイン", true},
        {"an out piece", {{true, -1}}, 5, u"フェードアウト", u"クリアアウト", true},
        // Fading out is a code of the out list, yet not below zero.
        {"an out piece fading out", {{true, 11}}, 13, u"フェードアウト", u"フェードアウト", true},
        {"an in piece with an out code", {{false, 11}}, 8, u"リプレイスイン", u"ワイプイン", true},
        {"two in pieces", {{false, 14}, {false, 2}}, 8, u"リプレイスイン", u"クロスフェード", false},
        {"in and out pieces", {{false, 1}, {true, -2}}, 13, u"フェードアウト", u"リプレイスイン", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        std::vector<CCptDrawObject*> pieces;
        // Pieces are 200 wide and start 300 apart, the first at 100 to 300 and the second at 400
        // to 600, so they do not overlap.
        for (size_t i = 0; i < c.pieces.size(); ++i)
            pieces.push_back(Piece(c.pieces[i].first, c.pieces[i].second, 100 + 300.0 * static_cast<double>(i)));
        // Making a piece leaves it as the single selection, so two must be selected again
        // together. Exactly two are passed on; a case with three pieces would need more here.
        if (pieces.size() > 1) Select({pieces[0], pieces[1]});
        ShowTab(u"スライド");
        EXPECT_EQ(List(6302).GetCount(), c.nItems);
        EXPECT_EQ(Item(6302, 0), c.pszFirst);
        EXPECT_EQ(Chosen(6302), c.pszChosen);
        // These rows show for a single piece only; with two selected they are hidden, whatever the
        // kinds. The rows in the next loop stay in every case.
        for (UINT nID : {6328u, 6329u, 6332u, 6335u, 6338u}) EXPECT_EQ(Visible(nID), c.bGeometry) << nID;
        for (UINT nID : {6302u, 6304u, 6306u, 6308u, 6310u, 6313u, 6324u, 6325u}) EXPECT_TRUE(Visible(nID)) << nID;
    }
}

// Each case makes one edit and expects one journal line, one undo step and one hint, with every
// other stored value untouched. prepare may be null, but act and check are called unconditionally,
// and the label and hint checks hold only for a case that really sends something.
TEST_F(PropertySlidePageTest, AnEditSendsOnlyItsOwnValue)
{
    const struct {
        const char* what;
        const char16_t* pszIni;
        std::function<void(CCptDrawSlide&)> prepare;
        std::function<void(PropertySlidePageTest&)> act;
        Lines journal;
        std::function<void(CCptDrawSlide&)> check;
    } cases[] = {
        // The code no item shows stays while another value goes out.
        {"a delay on an in piece with an out code", u"", [](CCptDrawSlide& s) { s.SetSlideMode(11); },
         [](PropertySlidePageTest& f) { f.Type(f.Page(), 6310, "5"); f.Leave(); }, {u"SetActivePropertySlide(4, 2, 5)"},
         [](CCptDrawSlide& s) { EXPECT_EQ(s.GetSlideMode(), 11); EXPECT_EQ(s.GetStartDelay(), 5); }},
        {"a mode chosen", u"", nullptr, [](PropertySlidePageTest& f) { f.Choose(f.Page(), 6302, 7); },
         {u"SetActivePropertySlide(1, 2, 14)"}, [](CCptDrawSlide& s) { EXPECT_EQ(s.GetSlideMode(), 14); }},
        {"a direction chosen", u"", nullptr, [](PropertySlidePageTest& f) { f.Choose(f.Page(), 6304, 3); },
         {u"SetActivePropertySlide(2, 2, 3)"}, [](CCptDrawSlide& s) { EXPECT_EQ(s.GetDir(), 3); }},
        // A fraction the page cannot show is kept until the value is typed.
        {"a speed beside a fractional source X", u"", [](CCptDrawSlide& s) { s.SetSrcX(10.4); },
         [](PropertySlidePageTest& f) { f.Type(f.Page(), 6313, "40px"); f.Leave(); }, {u"SetActivePropertySlide(5, 2, 40)"},
         [](CCptDrawSlide& s) { EXPECT_DOUBLE_EQ(s.GetSrcX(), 10.4); }},
        {"a source X typed", u"", [](CCptDrawSlide& s) { s.SetSrcX(10.4); },
         [](PropertySlidePageTest& f) { f.Type(f.Page(), 6329, "12"); f.Leave(); }, {u"SetActivePropertySlide(12, 2, 12)"},
         [](CCptDrawSlide& s) { EXPECT_DOUBLE_EQ(s.GetSrcX(), 12); }},
        // The hidden legacy rows hold the piece's values, so they never differ.
        {"a take without legacy support", u"",
         [](CCptDrawSlide& s) {
             s.SetClearColorR(7);
             s.SetDstBank(2);
             // The fractions are the probe: if the hidden rows were sent along with the take, or
             // written back as whole pixels, 33.4 and 5.6 could not be read back unchanged.
             s.SetDstX(33.4);
             s.SetSize(5.6);
         },
         [](PropertySlidePageTest& f) { f.Choose(f.Page(), 6308, 1); }, {u"SetActivePropertySlide(6, 2, 1)"},
         [](CCptDrawSlide& s) {
             EXPECT_EQ(s.GetClearColorR(), 7);
             EXPECT_EQ(s.GetDstBank(), 2);
             EXPECT_DOUBLE_EQ(s.GetDstX(), 33.4);
             EXPECT_DOUBLE_EQ(s.GetSize(), 5.6);
         }},
        {"a clear colour with legacy support", s_pszLegacy, nullptr,
         [](PropertySlidePageTest& f) { f.Type(f.Page(), 6320, "200"); f.Leave(); }, {u"SetActivePropertySlide(9, 2, 200)"},
         [](CCptDrawSlide& s) { EXPECT_EQ(s.GetClearColorB(), 200); }},
        {"a destination bank with legacy support", s_pszLegacy, nullptr,
         [](PropertySlidePageTest& f) { f.Choose(f.Page(), 6342, 3); }, {u"SetActivePropertySlide(16, 2, 3)"},
         [](CCptDrawSlide& s) { EXPECT_EQ(s.GetDstBank(), 3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawSlide* pPiece = Piece(false, 1);
        ASSERT_NE(pPiece, nullptr);
        // Runs before ShowTab so that the page loads the prepared values; calling an empty
        // std::function would throw, hence the test.
        if (c.prepare) c.prepare(*pPiece);
        ShowTab(u"スライド");
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        EXPECT_EQ(UndoCount(), c.journal.size());
        EXPECT_EQ(Label(), u"スライドプロパティ変更");
        EXPECT_EQ(Hints(), std::vector<LPARAM>{32788});
        EXPECT_TRUE(m_doc->IsModified());
        c.check(*pPiece);
    }
}

// Changing the speed mode changes how the number is read, not the number: 30 stays stored while
// its text goes from 30F to 30px. The new unit appears without another ShowTab, because the
// apply's hint comes back to the pane and refreshes the page.
TEST_F(PropertySlidePageTest, TheSpeedModeGoesOutAloneAndTheSpeedTakesItsUnit)
{
    CCptDrawSlide* pPiece = Piece(false, 1);
    pPiece->SetSpeedDelay(30);
    ShowTab(u"スライド");
    EXPECT_EQ(TextOf(Page(), 6313).str(), u"30F");
    EXPECT_EQ(TextOf(Page(), 6310).str(), u"0F");
    Choose(Page(), 6306, 1);
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertySlide(3, 2, 1)"});
    EXPECT_EQ(pPiece->GetSpeedMode(), 1);
    EXPECT_EQ(pPiece->GetSpeedDelay(), 30);
    EXPECT_EQ(TextOf(Page(), 6313).str(), u"30px");
    EXPECT_EQ(Chosen(6306), u"ステップ単位");
}

TEST_F(PropertySlidePageTest, LegacyRowsShowOnlyWithLegacySupport)
{
    for (const char16_t* pszIni : {u"", s_pszLegacy}) {
        // Taken from the settings text itself, so the same expectations serve both rounds.
        const bool bLegacy = *pszIni != u'\0';
        SCOPED_TRACE(bLegacy);
        Start(pszIni);
        CCptDrawSlide* pPiece = Piece(true, -3);
        pPiece->SetClearColorK(128);
        pPiece->SetDstX(250.5);
        ShowTab(u"スライド");
        for (UINT nID : {6315u, 6316u, 6322u, 6326u, 6327u, 6340u, 6341u, 6342u, 6344u, 6347u, 6350u})
            EXPECT_EQ(Visible(nID), bLegacy) << nID;
        // Checked in both rounds: the legacy edits are filled even while hidden. 250.5 shows as
        // 251px, rounded up at the half.
        EXPECT_EQ(TextOf(Page(), 6322).str(), u"128");
        EXPECT_EQ(TextOf(Page(), 6344).str(), u"251px");
        EXPECT_EQ(Item(6304, 0), u"右       （→）");
        // The source rows sit one row higher without the bank row.
        const int yX = Page().GetDlgItem(6329)->y(), ySeparator = Page().GetDlgItem(6324)->y();
        // With the bank row between them, the source X row lies more than one row height below the
        // separator; without it, one row height at most.
        EXPECT_EQ(yX - ySeparator > g_nRowHeight, bLegacy);
        // Every spin that shows stands right of its edit.
        for (QWidget* pChild : Page().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Only direct children are visited, so x and y of spin and edit are measured in the
            // same parent. A spin's id is one above its edit's: the edit 6344 would pair with a
            // spin 6345.
            const auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(pChild);
            if (pSpin == nullptr || !pChild->isVisible()) continue;
            const QWidget* pEdit = Page().GetDlgItem(static_cast<int>(pSpin->GetDlgCtrlID()) - 1);
            ASSERT_NE(pEdit, nullptr) << pSpin->GetDlgCtrlID();
            EXPECT_EQ(pChild->x(), pEdit->x() + pEdit->width()) << pSpin->GetDlgCtrlID();
            EXPECT_EQ(pChild->y(), pEdit->y()) << pSpin->GetDlgCtrlID();
        }
    }
}

}  // namespace
