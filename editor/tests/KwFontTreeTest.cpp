/*
 * Drives the font tree, its popup and the two combo boxes that open it, with real widgets and
 * synthetic mouse presses. A list of lines becomes a tree, a press in the tree becomes a
 * WM_KW_FONTCHOSEN message carrying a heap string, and the combo takes the name and passes it on
 * to a listening window. Whoever accepts the message owns the string. The popup's hook and the
 * tree combo's popup and listener are static, so tests that set them put them back at the end.
 */
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/KwFontTree.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/tests/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

class KwFontTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A widget cannot be constructed before the application object exists.
        EnsureKitApplication();
        SetLayoutUnits(96, 96);
    }
};

// Receives 1025 like a notify window: records the names and frees them.
class CNameSink {
public:
    // The callback captures this, so the sink has to stay at one address for as long as its window
    // exists.
    CNameSink()
    {
        m_hWnd = KwCreateMessageTarget(u"KwFontTreeTestSink", nullptr, [this](HWND, UINT m, WPARAM, LPARAM l) {
            if (m == WM_KW_FONTCHOSEN) {
                // The message hands over ownership of the string. A null pointer is recorded as
                // "<null>", which is how a popup closed without a choice shows up in the list.
                std::unique_ptr<CString> pName(reinterpret_cast<CString*>(l));
                names.push_back(pName ? *pName : CString(u"<null>"));
            }
            return LRESULT(1);
        });
    }
    ~CNameSink() { DestroyWindow(m_hWnd); }
    HWND m_hWnd;
    std::vector<CString> names;
};

CStringArray Lines(std::initializer_list<const char16_t*> lines)
{
    CStringArray out;
    for (const char16_t* s : lines)
        out.emplace_back(s);
    return out;
}

// The tree's top-level items as "text(children)" for comparison.
CString Shape(const CTreeCtrl& tree, HTREEITEM h)
{
    // Siblings are joined by a bar and children put in brackets by recursion, so a class A holding
    // f1, followed by a top-level f2, reads "A(f1)|f2".
    CString out;
    for (; h != nullptr; h = tree.GetNextSiblingItem(h)) {
        out += tree.GetItemText(h);
        if (tree.ItemHasChildren(h))
            out += CString(u"(") + Shape(tree, tree.GetChildItem(h)) + CString(u")");
        if (tree.GetNextSiblingItem(h) != nullptr)
            out += u'|';
    }
    return out;
}

// A press at the middle of an item's row of the tree.
void PressItem(CKwFontTree& tree, HTREEITEM h)
{
    RECT rc;
    ASSERT_TRUE(tree.GetItemRect(h, &rc));
    // The row gives only the height to press at. The x position comes from the depth: an item two
    // levels down is pressed at 2 * 16 + 20 = 52, past its indentation.
    int nDepth = 0;
    for (HTREEITEM p = tree.GetParentItem(h); p != nullptr; p = tree.GetParentItem(p))
        ++nDepth;
    SendMouse(*tree.GetViewport(), QEvent::MouseButtonPress, nDepth * 16 + 20, (rc.top + rc.bottom) / 2, true);
    SendMouse(*tree.GetViewport(), QEvent::MouseButtonRelease, nDepth * 16 + 20, (rc.top + rc.bottom) / 2, false);
}

} // namespace

TEST_F(KwFontTreeTest, InsertFontItemsBuildsClassesAndStripsTheSecondClassPrefix)
{
    // "---x---" opens a class and "===x===" a second class inside it. "----------" ends both,
    // while "======" ends only the second, so a1 lands directly under A. Blank lines give no item.
    // Stripping the prefix ＭＳ keeps the space after it, hence " ゴシック".
    const struct { const char* what; CStringArray lines; const char16_t* shape; } cases[] = {
        {"flat", Lines({u"Arial", u"", u"Meiryo"}), u"Arial|Meiryo"},
        {"classes", Lines({u"Canvas A", u"----------", u"---日本語---", u"===ＭＳ===", u"ＭＳ ゴシック", u"ＭＳ 明朝",
                           u"===その他===", u"游ゴシック"}),
         u"Canvas A|日本語(ＭＳ( ゴシック| 明朝)|その他(游ゴシック))"},
        {"separator ends the class", Lines({u"---A---", u"f1", u"----------", u"f2"}), u"A(f1)|f2"},
        {"empty second class", Lines({u"---A---", u"===B===", u"b1", u"======", u"a1"}), u"A(B(b1)|a1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStringArray lines = c.lines;
        CKwFontTree tree;
        tree.InsertFontItems(&lines);
        EXPECT_EQ(Shape(tree, tree.GetRootItem()), CString(c.shape));
    }
    CStringArray lines = Lines({u"---日本語---", u"===ＭＳ===", u"ＭＳ ゴシック"});
    CKwFontTree tree;
    tree.InsertFontItems(&lines);
    HTREEITEM hFont = tree.GetChildItem(tree.GetChildItem(tree.GetRootItem()));
    // The item data is the index of the font's line in the list, here 2 for the third line. The
    // full name is still available although the shown text has lost its prefix.
    EXPECT_EQ(tree.GetItemData(hFont), 2u);
    EXPECT_EQ(tree.GetFontName(hFont), CString(u"ＭＳ ゴシック"));
}

TEST_F(KwFontTreeTest, SelectFontNameTakesTheFirstExactMatch)
{
    // "shared" stands at index 3 in class A and at index 5 in class B, so the item data tells
    // which of the two was taken.
    CStringArray lines = Lines({u"---A---", u"===X===", u"Xfont", u"shared", u"---B---", u"shared", u"Shared2", u"top"});
    CKwFontTree tree;
    tree.InsertFontItems(&lines);
    tree.SelectFontName(CString(u"shared"));
    EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 3u);
    EXPECT_TRUE(tree.GetItemState(tree.GetSelectedItem(), TVIS_SELECTED));
    tree.SelectFontName(CString(u"SHARED"));   // case counts: nothing changes
    EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 3u);
    // Xfont belongs to second class X, whose prefix is stripped from the shown text, so the search
    // has to compare full names.
    tree.SelectFontName(CString(u"Xfont"));
    EXPECT_EQ(tree.GetItemData(tree.GetSelectedItem()), 2u);
}

TEST_F(KwFontTreeTest, PopupChoosesFontsTogglesClassesAndClosesOnAPressOutside)
{
    CStringArray lines = Lines({u"Canvas", u"----------", u"---Class---", u"===ＭＳ===", u"ＭＳ ゴシック"});
    CNameSink sink;
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 50, 50);
    CKwCmbPopUp popup;
    ASSERT_TRUE(popup.CreateDlg(nullptr));
    popup.m_tree.InsertFontItems(&lines);
    popup.m_hNotify = sink.m_hWnd;
    popup.setGeometry(400, 400, 200, 300);
    popup.show();
    // The popup is shown directly here and not by a combo box, so the test installs the hook
    // itself.
    popup.InstallHook();
    QApplication::processEvents();
    CKwFontTree& tree = popup.m_tree;
    // The separator line makes no item, so the class is the next sibling of Canvas.
    HTREEITEM hClass = tree.GetNextSiblingItem(tree.GetRootItem());

    PressItem(tree, hClass);                       // not yet selected: toggles through the selection
    EXPECT_TRUE(tree.GetItemState(hClass, TVIS_EXPANDED));
    PressItem(tree, hClass);                       // selected: the tree toggles it itself
    EXPECT_FALSE(tree.GetItemState(hClass, TVIS_EXPANDED));
    // Opening or closing a class is not a choice: no name is sent and the hook stays.
    EXPECT_TRUE(sink.names.empty());
    EXPECT_TRUE(CKwCmbPopUp::IsHookInstalled());

    // Both classes are expanded first, because the font needs a visible row to be pressed.
    tree.Expand(hClass, TVE_EXPAND);
    HTREEITEM hSecond = tree.GetChildItem(hClass);
    tree.Expand(hSecond, TVE_EXPAND);
    PressItem(tree, tree.GetChildItem(hSecond));
    ASSERT_EQ(sink.names.size(), 1u);
    EXPECT_EQ(sink.names[0], CString(u"ＭＳ ゴシック"));
    EXPECT_FALSE(CKwCmbPopUp::IsHookInstalled());

    // The choice above removed the hook, so it is installed again. Pressing the font that is
    // already selected reports its name once more but leaves the hook in place, unlike the first
    // choice.
    popup.InstallHook();
    PressItem(tree, tree.GetChildItem(hSecond));   // the selected font again: 1124
    ASSERT_EQ(sink.names.size(), 2u);
    EXPECT_EQ(sink.names[1], CString(u"ＭＳ ゴシック"));
    EXPECT_TRUE(CKwCmbPopUp::IsHookInstalled());

    // A press on another widget goes through the hook, which reports a null name and is then
    // removed.
    SendMouse(elsewhere, QEvent::MouseButtonPress, 10, 10, true);
    ASSERT_EQ(sink.names.size(), 3u);
    EXPECT_EQ(sink.names[2], CString(u"<null>"));
    EXPECT_FALSE(CKwCmbPopUp::IsHookInstalled());
}

TEST_F(KwFontTreeTest, TreeComboTakesAChosenNameAndIgnoresANonZeroFirstParameter)
{
    CStringArray lines = Lines({u"Arial", u"Meiryo"});
    CNameSink sink;
    CKwCmbPopUp popup;
    ASSERT_TRUE(popup.CreateDlg(nullptr));
    popup.m_tree.InsertFontItems(&lines);
    // Tree combos reach the popup and the listener through these statics, which here point to
    // locals of the test.
    CCptDrawTreeComboBox::s_pPopup = &popup;
    CCptDrawTreeComboBox::s_hNotify = sink.m_hWnd;
    CCptDrawTreeComboBox combo;
    combo.resize(120, 22);
    combo.SetWindowText(CString(u"Meiryo"));

    EXPECT_EQ(SendMessage(combo.GetSafeHwnd(), WM_KW_OPENPOPUP, 0, 0), 1);
    EXPECT_TRUE(popup.isVisible());
    // Opening gives the popup the combo's width and selects the item that matches the combo's
    // text.
    EXPECT_EQ(popup.width(), 120);
    EXPECT_EQ(popup.m_tree.GetFontName(popup.m_tree.GetSelectedItem()), CString(u"Meiryo"));

    // With a non-zero first parameter the message is ignored and the string is not taken over, so
    // the address of a local may be passed.
    CString kept(u"Arial");
    EXPECT_EQ(SendMessage(combo.GetSafeHwnd(), WM_KW_FONTCHOSEN, 1, reinterpret_cast<LPARAM>(&kept)), 1);
    EXPECT_EQ(combo.GetWindowText(), CString(u"Meiryo"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(sink.names.empty());

    // With zero the receiver owns the string, so it must come from new. The name reaches the sink
    // without any message pump.
    SendMessage(combo.GetSafeHwnd(), WM_KW_FONTCHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"Arial")));
    EXPECT_EQ(combo.GetWindowText(), CString(u"Arial"));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(sink.names, std::vector<CString>{CString(u"Arial")});

    // The popup and the sink end with this test; clearing the statics keeps a later combo from
    // using them.
    CCptDrawTreeComboBox::s_pPopup = nullptr;
    CCptDrawTreeComboBox::s_hNotify = nullptr;
    CKwCmbPopUp::RemoveHook();
}

TEST_F(KwFontTreeTest, ComboBoxPostsTheChosenNameOnAndFreesItWhenNobodyListens)
{
    CStringArray lines = Lines({u"Arial", u"Meiryo"});
    CKwCmbBox box;
    ASSERT_TRUE(box.CreateDlg(nullptr));
    box.m_popup.m_tree.InsertFontItems(&lines);
    box.resize(200, 24);

    box.OnArrowClicked();
    EXPECT_EQ(box.m_nDropped, 1);
    EXPECT_TRUE(box.m_popup.isVisible());
    EXPECT_TRUE(CKwCmbPopUp::IsHookInstalled());
    box.OnArrowClicked();                      // a second click only clears the flag
    EXPECT_EQ(box.m_nDropped, 0);
    // Set by hand, so that the checks below can tell whether a message clears the flag.
    box.m_nDropped = 1;

    // This box answers 0 to a message it ignores, where the tree combo answers 1, and it stays
    // marked as dropped.
    EXPECT_EQ(SendMessage(box.GetSafeHwnd(), WM_KW_FONTCHOSEN, 1, 0), 0);
    EXPECT_EQ(box.m_nDropped, 1);

    {
        CNameSink sink;
        box.m_hNotify = sink.m_hWnd;
        SendMessage(box.GetSafeHwnd(), WM_KW_FONTCHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"Meiryo")));
        EXPECT_EQ(box.m_edit.GetWindowText(), CString(u"Meiryo"));
        EXPECT_EQ(box.m_nDropped, 0);
        EXPECT_FALSE(box.m_popup.isVisible());
        EXPECT_EQ(box.m_popup.m_tree.GetSelectedItem(), box.m_popup.m_tree.GetRootItem());
        EXPECT_TRUE(sink.names.empty());       // posted, not sent
        // The box posts the name on, so it reaches the sink only when the queue is emptied.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        EXPECT_EQ(sink.names, std::vector<CString>{CString(u"Meiryo")});
        // A name posted to a window that goes away undelivered is freed
        // with the dropped message (the leak check of the sanitised run).
        SendMessage(box.GetSafeHwnd(), WM_KW_FONTCHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"Arial")));
    }
    // The window is gone now: the name ends with the box.
    SendMessage(box.GetSafeHwnd(), WM_KW_FONTCHOSEN, 0, reinterpret_cast<LPARAM>(new CString(u"Arial")));
    // The edit field takes the name even though the listener's window no longer exists.
    EXPECT_EQ(box.m_edit.GetWindowText(), CString(u"Arial"));
    CKwCmbPopUp::RemoveHook();
}

TEST_F(KwFontTreeTest, TextColourReachesTheItemsAndMinusOneGivesTheBackgroundsContrast)
{
    CKwFontTree tree(nullptr);
    tree.resize(160, 80);
    CStringArray lines = Lines({u"Alpha Face", u"Beta Face"});
    tree.InsertFontItems(&lines);
    // Each call renders the tree afresh, so a count reflects the text colour set just before it.
    auto count = [&](auto test) {
        const QImage image = RenderWidget(tree);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The limits leave out the blended pixels at the edges of glyphs, so only clearly red or
    // clearly light ones count.
    auto reddish = [](QRgb p) { return qRed(p) > 160 && qGreen(p) < 90 && qBlue(p) < 90; };
    auto whitish = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };

    EXPECT_EQ(tree.GetTextColor(), static_cast<COLORREF>(-1));
    EXPECT_EQ(count(reddish), 0);
    EXPECT_GT(count(whitish), 10);   // dark background, light text

    // The setter returns the previous colour. Minus one stands for "none set" and cannot clash
    // with a real colour, since RGB() leaves the top byte zero.
    EXPECT_EQ(tree.SetTextColor(RGB(255, 0, 0)), static_cast<COLORREF>(-1));
    EXPECT_EQ(tree.GetTextColor(), RGB(255, 0, 0));
    EXPECT_GT(count(reddish), 10);
    EXPECT_EQ(count(whitish), 0);

    EXPECT_EQ(tree.SetTextColor(static_cast<COLORREF>(-1)), RGB(255, 0, 0));
    EXPECT_EQ(count(reddish), 0);
}
