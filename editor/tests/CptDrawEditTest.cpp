/*
 * Checks the editor's edit field and owner-drawn combo box as real widgets, reading back text,
 * selection, style and rendered pixels. Most tests run a table of cases with a fresh control per
 * case; the repaint test instead carries one control through its rows, so their order matters
 * there. Pixel positions rely on the layout units the fixture sets. Changes to companion lists and
 * trees are announced by posted messages, so events must be processed before the notices are
 * checked. The image collection is shared beyond a single test, and the test that replaces its
 * backend has to remove it again.
 */
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace {

class CptDrawEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        // Fixes the scale of the controls, so the literal coordinates and rectangles in the tests
        // do not depend on the display.
        SetLayoutUnits(96, 96);
    }
};

// The whole text selected, as the number setters leave it.
bool AllSelected(const CEdit& edit)
{
    // Starting at -1 keeps a GetSel() that writes nothing from looking like a full selection. An
    // empty field counts as fully selected, since both ends are then 0.
    int nStart = -1, nEnd = -1;
    edit.GetSel(nStart, nEnd);
    return nStart == 0 && nEnd == edit.GetWindowText().GetLength();
}

// The delta follows Qt: 120 is one notch away from the user and -120 one notch toward the user.
// sendEvent() delivers at once, so the selection can be checked right after the call.
void Wheel(QWidget& w, int nDelta)
{
    QWheelEvent e(QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

// Gives the edit the keyboard focus in a shown window.
bool Focus(QWidget& w)
{
    // The order matters: a widget has the focus only inside an active window, so the window is
    // shown and activated first. The result is returned because a platform may refuse activation,
    // and callers assert on it.
    w.window()->show();
    w.window()->activateWindow();
    QApplication::setActiveWindow(w.window());
    w.setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return w.hasFocus();
}

class CCommentBackend : public CCashBackend {
public:
    CString AppendFile(const CString&) override { return CString(); }
    int Search(const CString&) override { return 0; }
    CString GetFullPath(const CString&) override { return CString(); }
    CString GetComment(const CString& strId) override { return strId == u"empty" ? CString() : CString(u"logo.png"); }
};

} // namespace

TEST_F(CptDrawEditTest, SetDoubleTrimsZerosAndRemembersThePrefix)
{
    // Trailing zeros go only after the decimal point: 2.0 with two decimals shows 2, while 10.0
    // with one decimal keeps the zero of 10. The value -0.04 rounds to zero at one decimal and
    // must then lose its sign too. GetText() drops the prefix but keeps the suffix, so X3.25 reads
    // as 3.25 and 1.5% stays whole.
    const struct { const char* what; double value; unsigned decimals; const char16_t* suffix; const char16_t* prefix;
                   const char16_t* shown; const char16_t* text; } cases[] = {
        {"fraction and suffix", 1.5, 4, u"%", nullptr, u"1.5%", u"1.5%"},
        {"zeros and the point go", 2.0, 2, u"", nullptr, u"2", u"2"},
        {"integer zeros stay", 10.0, 1, u"", nullptr, u"10", u"10"},
        {"a prefix letter", 3.25, 3, u"", u"X", u"X3.25", u"3.25"},
        {"an empty prefix is none", -0.5, 1, u"", u"", u"-0.5", u"-0.5"},
        {"a negated zero is zero", -0.0, 1, u"°", nullptr, u"0°", u"0°"},
        {"rounded to zero, no sign", -0.04, 1, u"", nullptr, u"0", u"0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawEdit edit;
        edit.SetDouble(c.value, c.decimals, CString(c.suffix), c.prefix);
        EXPECT_EQ(edit.GetWindowText(), CString(c.shown));
        EXPECT_EQ(edit.GetText(), CString(c.text));
        EXPECT_TRUE(AllSelected(edit));
        EXPECT_FALSE(edit.IsInputMethodAttached());
    }
}

TEST_F(CptDrawEditTest, GetTextTrimsEveryLeadingPrefixCharacter)
{
    CCptDrawEdit edit;
    // The prefix is treated as a set of characters, not as a string. The field shows +-+3, and
    // reading strips each leading plus or minus, including the plus that belonged to the text
    // itself. With no prefix set, -7 keeps its sign.
    edit.SetPrefixedText(CString(u"+3"), CString(u"+-"));
    EXPECT_EQ(edit.GetWindowText(), CString(u"+-+3"));
    EXPECT_EQ(edit.GetText(), CString(u"3"));
    edit.SetPrefixedText(CString(u"-7"), CString());
    EXPECT_EQ(edit.GetText(), CString(u"-7"));
}

TEST_F(CptDrawEditTest, AddDoubleReadsThroughAFloatAndForgetsThePrefix)
{
    CCptDrawEdit edit;
    edit.SetDouble(1.5, 2, CString(), u"X");
    // The old value is read without its prefix, so X1.5 plus 0.25 gives 1.75. The result is
    // written with no prefix, and the stored one is cleared as well, or a later GetText() would
    // strip characters that belong to the text.
    edit.AddDouble(0.25, 2);
    EXPECT_EQ(edit.GetWindowText(), CString(u"1.75"));
    EXPECT_TRUE(edit.m_strPrefix.IsEmpty());
    edit.SetWindowText(CString(u"0.1"));
    // Adding zero exposes the float: the nearest one to 0.1 is about 0.10000000149, which shows as
    // 0.100000001 at nine decimals. A double would have given 0.1.
    edit.AddDouble(0.0, 9);
    EXPECT_EQ(edit.GetWindowText(), CString(u"0.100000001"));
    edit.SetWindowText(CString());
    // An empty field counts as 0, so the sum is just the amount added.
    edit.AddDouble(2.0, 1);
    EXPECT_EQ(edit.GetWindowText(), CString(u"2"));
}

TEST_F(CptDrawEditTest, IntegerAndHexSettersSelectAllAndDetachTheInputMethod)
{
    CCptDrawEdit edit;
    CCptDrawSpinButtonCtrl spin;
    spin.SetRange32(-100, 100);
    // One call keeps the field and its spin button on the same value; the range set above includes
    // -42.
    SetSpinEditValue(&edit, -42, &spin);
    EXPECT_EQ(edit.GetWindowText(), CString(u"-42"));
    EXPECT_EQ(spin.GetPos32(), -42);
    EXPECT_TRUE(AllSelected(edit));
    EXPECT_FALSE(edit.IsInputMethodAttached());

    CEdit plain;
    // The colour is padded to six hexadecimal digits, so 0x1234 shows as 001234.
    SetEditHexColor(&plain, 0x1234);
    EXPECT_EQ(plain.GetWindowText(), CString(u"001234"));
    EXPECT_TRUE(AllSelected(plain));
    EXPECT_FALSE(plain.IsInputMethodAttached());

    CEdit formatted;
    SetEditTextFormat(&formatted, u"%d:%s", 7, u"a");
    EXPECT_EQ(formatted.GetWindowText(), CString(u"7:a"));
    EXPECT_FALSE(formatted.IsInputMethodAttached());

    edit.SetDouble(1.0, 1, CString(), u"Y");
    // The prefix Y left by SetDouble() must not survive an integer setter, neither on screen nor
    // in m_strPrefix.
    edit.SetInt(12);
    EXPECT_EQ(edit.GetWindowText(), CString(u"12"));
    EXPECT_TRUE(edit.m_strPrefix.IsEmpty());
    EXPECT_TRUE(AllSelected(edit));
}

TEST_F(CptDrawEditTest, PictureSourceShowsAPathOrTheEmbeddedComment)
{
    // The collection takes ownership of the backend. It is set back to null at the end so that
    // later tests do not get comments from this one.
    CDrawInfo::GetCashCollection()->SetBackend(std::make_unique<CCommentBackend>());
    // An empty id means a linked picture, whose path can be edited. Any other id means an embedded
    // one: the path is ignored and the field becomes read-only. If the comment is empty the field
    // stays blank, without the 埋込 mark, but is still read-only.
    const struct { const char* what; const char16_t* id; const char16_t* shown; bool readOnly; } cases[] = {
        {"linked", u"", u"D:\\pic\\a.png", false},
        {"embedded", u"id1", u"埋込 logo.png", true},
        {"embedded without comment", u"empty", u"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawEdit edit;
        edit.SetPictureSource(CString(u"D:\\pic\\a.png"), CString(c.id));
        EXPECT_EQ(edit.GetWindowText(), CString(c.shown));
        EXPECT_EQ((edit.GetStyle() & ES_READONLY) != 0, c.readOnly);
        // The window style and the inner Qt field hold the read-only state separately, and both
        // have to agree.
        EXPECT_EQ(static_cast<QLineEdit*>(edit.GetField())->isReadOnly(), c.readOnly);
    }
    CDrawInfo::GetCashCollection()->SetBackend(nullptr);
}

TEST_F(CptDrawEditTest, FocusedEditIsWhiteUnlessReadOnly)
{
    for (bool bReadOnly : {false, true}) {
        SCOPED_TRACE(bReadOnly ? "read-only" : "editable");
        QWidget window;
        window.resize(200, 60);
        CCptDrawEdit edit(&window);
        edit.SubclassDlgItem(1000, &window);
        edit.setGeometry(10, 10, 120, 24);
        edit.SetReadOnly(bReadOnly);
        ASSERT_TRUE(Focus(edit));
        const QImage image = RenderWidget(edit);
        const CRect c = edit.GetClientInWindow();
        // The sample lies just inside the lower right corner of the client area, clear of the
        // frame. Only an editable field turns white with the focus.
        EXPECT_EQ(PixelAt(image, c.right - 2, c.bottom - 2), bReadOnly ? RGB(60, 60, 60) : RGB(255, 255, 255));
        edit.clearFocus();
        QApplication::processEvents();
        // Once the focus is lost, both kinds of field return to the dark background.
        EXPECT_EQ(PixelAt(RenderWidget(edit), c.right - 2, c.bottom - 2), RGB(60, 60, 60));
    }
}

TEST_F(CptDrawEditTest, UnfocusedFrameHasStripsBlackFrameAndLightBottomLine)
{
    CCptDrawEdit edit;
    ASSERT_TRUE(edit.Create(ES_AUTOHSCROLL, RECT{0, 0, 80, 24}, nullptr, 1000));
    // The frame takes two pixels on each side of the 80 x 24 control. Below the client area, row
    // 22 is the black frame and row 23 the light line, which stops short of the outermost columns
    // 0 and 79.
    ASSERT_EQ(edit.GetClientInWindow(), CRect(2, 2, 78, 22));
    const QImage image = RenderWidget(edit);
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(60, 60, 60));
    EXPECT_EQ(PixelAt(image, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 40, 22), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 40, 23), RGB(120, 120, 120));
    EXPECT_EQ(PixelAt(image, 0, 23), RGB(60, 60, 60));
    EXPECT_EQ(PixelAt(image, 79, 23), RGB(60, 60, 60));
}

// An edit over another field that has the focus, in a shown window.
struct CEditBesideAField {
    explicit CEditBesideAField(const char16_t* pszText) : other(&window), edit(&window)
    {
        window.resize(200, 80);
        other.setGeometry(10, 40, 120, 24);
        edit.setGeometry(10, 10, 120, 24);
        edit.SetWindowText(CString(pszText));
        // Puts the caret after the first character with nothing selected, so a full selection
        // found later must come from the click.
        edit.SetSel(1, 1);
    }
    // The window is declared first so that it is destroyed last. The two fields are its children
    // but also members, and they have to detach themselves before the parent would try to delete
    // them.
    QWidget window;
    QLineEdit other;
    CCptDrawEdit edit;
};

TEST_F(CptDrawEditTest, FirstClickSelectsEverything)
{
    CEditBesideAField f(u"12345");
    CCptDrawEdit& edit = f.edit;
    // The focus must start elsewhere, because selecting everything applies only to the click that
    // brings the focus in.
    ASSERT_TRUE(Focus(f.other));
    SendMouse(*edit.GetField(), QEvent::MouseButtonPress, 30, 5, true);
    QApplication::processEvents();
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_TRUE(AllSelected(edit));
    // Once focused, a click places the caret.
    SendMouse(*edit.GetField(), QEvent::MouseButtonPress, 30, 5, true);
    SendMouse(*edit.GetField(), QEvent::MouseButtonRelease, 30, 5, false);
    // The second click arrives with the field already focused, so it must replace the full
    // selection with a caret.
    EXPECT_FALSE(AllSelected(edit));
}

// A click as the window system delivers it, where the window under the
// pointer would take the focus before the press arrives: the edit's own
// first-click handling still sees it unfocused, and typing replaces the text.
TEST_F(CptDrawEditTest, ARealFirstClickSelectsEverythingAndTypingReplacesIt)
{
    CEditBesideAField f(u"100%");
    ASSERT_TRUE(Focus(f.other));
    // Sends press and release, so the selection made on the press must also survive the release of
    // the same click.
    QTest::mouseClick(f.edit.GetField(), Qt::LeftButton, {}, QPoint(30, 5));
    EXPECT_TRUE(f.edit.hasFocus());
    EXPECT_TRUE(AllSelected(f.edit));
    QTest::keyClicks(f.edit.GetField(), "50");
    // The whole text was selected, so the typed digits replace the percent sign along with the
    // number.
    EXPECT_EQ(f.edit.GetWindowText().str(), u"50");
}

TEST_F(CptDrawEditTest, WheelMovesTheCompanionListAndAlwaysNotifies)
{
    // The selection is held within the list: from item 2 of three a notch toward the user stays at
    // 2, and from item 0 a notch away stays at 0. From no selection (-1), a notch toward the user
    // picks the first item. The notice comes in each case, also when the index did not change.
    const struct { const char* what; int start; int delta; int expected; } cases[] = {
        {"toward the user at the last item", 2, -120, 2},
        {"away from the user", 2, 120, 1},
        {"toward the user from no selection", -1, -120, 0},
        {"away at the first item", 0, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawEdit edit;
        CListBox list;
        for (const char16_t* s : {u"a", u"b", u"c"})
            list.AddString(s);
        list.SetCurSel(c.start);
        std::vector<UINT> notices;
        list.SetNotifyHandler([&](CWnd*, UINT nCode) { notices.push_back(nCode); });
        edit.m_pListBox = &list;
        // The wheel event goes to the inner field, where the pointer really is, so the edit has to
        // catch it there and pass it on to the list.
        Wheel(*edit.GetField(), c.delta);
        EXPECT_EQ(list.GetCurSel(), c.expected);
        EXPECT_TRUE(notices.empty());   // posted, not sent
        // The posted notice is delivered here, so its handler runs after the wheel handling has
        // finished.
        QApplication::processEvents();
        EXPECT_EQ(notices, std::vector<UINT>{LBN_SELCHANGE});
    }
}

TEST_F(CptDrawEditTest, WheelWalksTheCompanionTreeByVisibleItems)
{
    CCptDrawEdit edit;
    CTreeCtrl tree;
    HTREEITEM hA = tree.InsertItem(CString(u"A"), 0, 0);
    HTREEITEM hA1 = tree.InsertItem(CString(u"A1"), 0, 0, hA);
    HTREEITEM hB = tree.InsertItem(CString(u"B"), 0, 0);
    tree.SelectItem(hA);
    std::vector<UINT> notices;
    tree.SetNotifyHandler([&](CWnd*, UINT nCode) { notices.push_back(nCode); });
    edit.m_pTree = &tree;
    // Movement follows the rows on screen, not the tree's structure, so one notch from A lands on
    // B.
    Wheel(*edit.GetField(), -120);   // A1 is hidden under the collapsed A
    EXPECT_EQ(tree.GetSelectedItem(), hB);
    QApplication::processEvents();
    // A real move posts two notices in this order.
    EXPECT_EQ(notices, (std::vector<UINT>{TVN_SELCHANGEDW, 0xFE3Du}));
    notices.clear();
    Wheel(*edit.GetField(), -120);   // nothing after B: nothing changes
    QApplication::processEvents();
    EXPECT_EQ(tree.GetSelectedItem(), hB);
    // Unlike the companion list, the tree sends nothing when the selection cannot move.
    EXPECT_TRUE(notices.empty());
    // With A expanded, A1 is the visible row just above B, so the same single notch now reaches
    // the child.
    tree.Expand(hA, TVE_EXPAND);
    Wheel(*edit.GetField(), 120);
    EXPECT_EQ(tree.GetSelectedItem(), hA1);
}

TEST_F(CptDrawEditTest, ComboPainterColoursByState)
{
    // The button's lowest row is the first band of 64 over 17 rows that is
    // not empty, band 3: (bottom x 61 + top x 3) >> 6.
    const struct { const char* what; bool enabled; bool hot; COLORREF face, outline, light, bottom; } cases[] = {
        {"enabled", true, false, RGB(60, 60, 60), RGB(20, 20, 20), RGB(117, 117, 117), RGB(62, 62, 62)},
        {"hot", true, true, RGB(60, 60, 60), RGB(20, 20, 20), RGB(117, 117, 117), RGB(72, 72, 72)},
        {"disabled", false, false, RGB(75, 75, 75), RGB(75, 75, 75), RGB(75, 75, 75), RGB(96, 96, 96)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCptDrawComboBox combo(nullptr, CBS_DROPDOWNLIST);
        combo.resize(100, 22);
        combo.EnableWindow(c.enabled);
        // The hot state comes from the stored cursor position, so setting it replaces a real mouse
        // move; (-1, -1) lies outside the control. For a drop-down list a cursor over the text
        // part is enough.
        combo.m_ptCursor = c.hot ? CPoint(10, 10) : CPoint(-1, -1);
        const QImage image = RenderWidget(combo);
        // cx is the left edge of the button: 0 + 100 - 22 + 5 = 83. The samples at cx + 2 and b -
        // 3 are therefore at (85, 19), the same point that is probed for the drop-down combo
        // below.
        const int t = 0, r = 100, b = 22, cx = t + r - b + 5;
        EXPECT_EQ(PixelAt(image, 0, 0), c.face);
        EXPECT_EQ(PixelAt(image, 1, 5), c.outline);
        EXPECT_EQ(PixelAt(image, 5, b - 1), c.light);
        EXPECT_EQ(PixelAt(image, cx, 5), c.outline);
        EXPECT_EQ(PixelAt(image, cx, t + 1), c.face);
        EXPECT_EQ(PixelAt(image, cx, b - 2), c.light);
        EXPECT_EQ(PixelAt(image, cx + 2, b - 3), c.bottom);
        EXPECT_EQ(PixelAt(image, 20, 10), c.face);
    }
    // A drop-down combo is hot only over its button.
    CCptDrawComboBox dropDown(nullptr, CBS_DROPDOWN);
    dropDown.resize(100, 22);
    dropDown.m_ptCursor = CPoint(10, 10);
    EXPECT_EQ(PixelAt(RenderWidget(dropDown), 85, 19), RGB(62, 62, 62));
    // x = 90 lies to the right of the button's edge at 83, whereas x = 10 was over the text and
    // left the button in its normal shade.
    dropDown.m_ptCursor = CPoint(90, 10);
    EXPECT_EQ(PixelAt(RenderWidget(dropDown), 85, 19), RGB(72, 72, 72));
}

// The property pages show every value again after each change of the
// caption (every typed key): a field or a box given what it already shows
// paints nothing, and is still left as the setter leaves it.
TEST_F(CptDrawEditTest, AValueShownAgainPaintsNothingAndIsLeftAsTheSetterLeavesIt)
{
    struct CPaints : QObject {
        int n = 0;
        // Returning false lets each event go on to its widget, so counting does not alter the
        // painting.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++n;
            return false;
        }
    };
    // A repaint is queued and may be requested while another event is handled, so several rounds
    // are run before the count is read.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    CCptDrawEdit edit;
    edit.resize(80, 22);
    edit.show();
    CPaints editPaints;
    // The frame and the inner field paint separately, and a repaint of either one counts.
    for (QWidget* p : std::vector<QWidget*>{&edit, edit.GetField()}) p->installEventFilter(&editPaints);
    edit.SetDouble(60, 0, CString(u"px"), nullptr);
    settle();
    // Shows that the filter does see paints; otherwise the rows that expect none would prove
    // nothing.
    EXPECT_GT(editPaints.n, 0);
    // A start of -1 leaves the selection as the previous row left it, which is the whole text. An
    // unchanged value may skip painting only in that state: with the caret moved or a part
    // selected, the setter has to select everything again, and that paints.
    const struct { const char* what; double value; int nSelStart, nSelEnd; bool bPaints; const char16_t* shown; } edits[] = {
        {"the same value", 60, -1, -1, false, u"60px"},
        {"the same value, the caret moved by the operator", 60, 1, 1, true, u"60px"},
        {"the same value, part selected", 60, 0, 2, true, u"60px"},
        {"another value", 61, -1, -1, true, u"61px"},
    };
    for (const auto& c : edits) {
        SCOPED_TRACE(c.what);
        if (c.nSelStart >= 0) edit.SetSel(c.nSelStart, c.nSelEnd);
        // Paints caused by moving the selection are finished before the counter is reset, so only
        // those of the setter are counted.
        settle();
        editPaints.n = 0;
        edit.SetDouble(c.value, 0, CString(u"px"), nullptr);
        settle();
        EXPECT_EQ(editPaints.n > 0, c.bPaints);
        EXPECT_EQ(edit.GetWindowText(), CString(c.shown));
        EXPECT_TRUE(AllSelected(edit));
    }

    CCptDrawComboBox combo(nullptr, CBS_DROPDOWNLIST);
    combo.resize(100, 22);
    for (const char16_t* psz : {u"左", u"中央", u"右"}) combo.AddString(psz);
    combo.show();
    CPaints comboPaints;
    combo.installEventFilter(&comboPaints);
    combo.SetCurSel(1);
    settle();
    // The rows build on each other, starting from item 1. The same index is skipped only if the
    // text shown still matches it, so the typed x forces the item's text back. Selecting no item
    // paints each time, even when nothing was selected before.
    const struct { const char* what; const char16_t* pszTyped; int nSel; bool bPaints; const char16_t* shown; } combos[] = {
        {"the same item", nullptr, 1, false, u"中央"},
        {"the same item over another text", u"x", 1, true, u"中央"},
        {"another item", nullptr, 2, true, u"右"},
        {"no item", nullptr, -1, true, u""},
        {"no item again", nullptr, -1, true, u""},
    };
    for (const auto& c : combos) {
        SCOPED_TRACE(c.what);
        if (c.pszTyped != nullptr) combo.SetWindowText(CString(c.pszTyped));
        settle();
        comboPaints.n = 0;
        combo.SetCurSel(c.nSel);
        settle();
        EXPECT_EQ(comboPaints.n > 0, c.bPaints);
        EXPECT_EQ(combo.GetCurSel(), c.nSel);
        EXPECT_EQ(combo.GetWindowText(), CString(c.shown));
    }
}
