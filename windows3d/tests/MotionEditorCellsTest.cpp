// The motion editor's setting-cell rows and key-frame cells on Qt widgets
// (offscreen, real mouse and key events through QTest) over real scenes:
// what each kind makes and where, the notices a row passes on, the object
// colours, the lock refusals, and the key frames the cells write.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Wnd.h"
#include "platform/tests/FilesTestSupport.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/tests/MEditorTestApp.h"

namespace {

const char16_t* const kRect = u"Object_Plain_Mesh_Figure_Rect";

// Takes the place of the real message box for its lifetime, answers OK at once and keeps the text,
// so a test can count how often the operator was told. Its destructor sets the host to null and
// not to an earlier one, so two of these must not be nested.
class CCountingBox : public IKwMessageBoxHost {
public:
    CCountingBox() { KwSetMessageBoxHost(this); }
    ~CCountingBox() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        texts.push_back(strText.str());
        types.push_back(nType);
        return IDOK;
    }
    std::vector<std::u16string> texts;
    std::vector<UINT> types;
};

// The main dialog's stand-in: the editor messages it gets (110 with its
// pair), and the lock question of the value cells, told as the panel does.
class CMainWnd : public CWnd, public CWndMessengerIF, public CLockInterface {
public:
    CMainWnd() : CWnd(nullptr), CWndMessengerIF(kRoleMainDialog) { resize(1200, 400); }
    // A locked answer also shows the message box, so the number of recorded texts equals the
    // number of times the question was put while locked.
    int IsLocked() override
    {
        if (m_nLocked) KwMessageBox(CString(u"このオブジェクトはロックされています。"));
        return m_nLocked;
    }
    std::vector<int> codes;
    std::vector<std::pair<int, int>> channels;
    int m_nLocked = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_MEDITOR_MESSAGE) return 0;
        codes.push_back(static_cast<int>(wParam));
        if (wParam == kMEditorSelectChannel) {
            // The pair is read through the pointer in lParam during the call and copied into the
            // log, so nothing here relies on its storage afterwards.
            const int* p = reinterpret_cast<const int*>(lParam);
            channels.push_back({p[0], p[1]});
        }
        return 0;
    }
};

// The list that owns the rows: the notices rows pass on, with their row.
class CListWnd : public CWnd {
public:
    explicit CListWnd(QWidget* pParent) : CWnd(pParent) { setGeometry(0, 0, 1200, 400); }
    std::vector<std::pair<int, LPARAM>> received;
    // The notice codes alone, in the order they came, for comparing whole sequences without the
    // row pointers.
    std::vector<int> Codes() const
    {
        std::vector<int> v;
        for (const auto& r : received) v.push_back(r.first);
        return v;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The lParam is kept beside the code because it carries the address of the row that sent
        // the notice.
        if (message == WM_MEDITOR_MESSAGE) received.push_back({static_cast<int>(wParam), lParam});
        return 0;
    }
};

// Dispatches what has been posted so far. Sent messages reach the logs at once, while posted ones
// stay queued until this runs.
void DrainMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// A colour group whose colours are absolute, as a current scene file reads.
class CAbsoluteColourGroup : public CVyr3DGroupWithColor {
public:
    // With the flag at 1 the slider's range starts at 0. A plain group made by the scene starts at
    // -1000.
    CAbsoluteColourGroup() { m_bOffsetFlag = 1; }
};

struct CScene {
    CLumora3DScene scene{1};
    int nLayer = 0;
    CScene()
    {
        scene.MakeNewScene();
        nLayer = scene.GetLayer(0);
    }
    CVyr3DObject* Add(const char16_t* pszType, const char16_t* pszName)
    {
        // AddObject gives a handle that FindObject turns into the pointer. The scene owns the
        // object, so the pointer is good as long as this CScene lives.
        return scene.FindObject(scene.AddObject(nLayer, pszType, pszName));
    }
    // Time is set at the root and read back from an object, so the tests also rely on it passing
    // down the tree.
    void SetTime(int t) { scene.GetRoot()->SetTime(static_cast<float>(t), 1); }
    int Time(CVyr3DObject* p) { return p->GetTimeInt(); }
};

CKeyFrameArray* Channel(CEditorObject* pNode, const char16_t* pszMotion, int nChannel)
{
    // A node without that motion makes the cast give null, and null is returned instead of a
    // channel. Callers that are not sure of the motion assert on the result.
    auto* pMotion = dynamic_cast<CMotion*>(pNode->FindNodeByType(pszMotion, 1));
    return pMotion ? pMotion->GetChannel(nChannel) : nullptr;
}

void AddKey(CKeyFrameArray* pArray, int t, float v)
{
    // The record starts zeroed, so the fields other than time and value are 0 in keys made here.
    LM3D_KEY_RECORD key{};
    key.time = t;
    key.value = v;
    // A failed ASSERT in a helper leaves the helper and not the test: the test is marked as failed
    // but runs on.
    ASSERT_GE(pArray->InsertKey(key, 0, 0), 0);
}

std::u16string TextOf(CWnd& w) { return w.GetWindowText().str(); }

// Holds the windows of one test. The main window owns the list as its Qt child, while the rows
// belong to m_rows. Row makes a row of a given kind, and Focus and Type act as the operator would
// in its edit.
class MotionEditorCells : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        EnsureApplication();
        m_pMain = std::make_unique<CMainWnd>();
        m_pList = new CListWnd(m_pMain.get());
        m_pMain->show();
        m_pMain->activateWindow();
        // Keyboard focus goes to an active window, so the test stops here if the window does not
        // become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pMain.get()));
    }
    void TearDown() override
    {
        // Posted messages are delivered while the windows still exist. Then the rows go before the
        // main window, because they report to the list that dies with it.
        DrainMessages();
        m_rows.clear();
        m_pMain.reset();
        // A test's chooser may capture its local variables, which are gone by now, so it must not
        // stay installed for the next test.
        SetMEditorColourChooserForTest(nullptr);
        CTempRootTest::TearDown();
    }
    CSettingCellBase_Dlg& Row(int nKind, const char16_t* pszCaption = u"cap", int nDepth = 0, int nKeysFirst = 0,
                              bool bCreate = true)
    {
        auto pRow = std::make_unique<CSettingCellBase_Dlg>();
        // The button order is set before SetupCell, which may build and lay out the cells straight
        // away.
        pRow->m_nKeyButtonsFirst = nKeysFirst;
        // With bCreate false the row keeps its kind, caption and bound values but has no window
        // until CreateCell is called.
        pRow->SetupCell(nKind, CString(pszCaption), nDepth, m_pList, bCreate ? TRUE : FALSE);
        pRow->show();
        m_rows.push_back(std::move(pRow));
        // The rows are held by pointer, so a returned reference stays good when the vector grows
        // with later rows.
        return *m_rows.back();
    }
    // Focus into a cell's edit, as a click in it gives.
    static void Focus(CEdit& edit)
    {
        edit.GetField()->setFocus(Qt::MouseFocusReason);
        // Pending events are run so that the effects of the focus change are in place before a
        // test goes on.
        QApplication::processEvents();
    }
    static void Type(CEdit& edit, const char* psz)
    {
        Focus(edit);
        // The old text is selected first, so the typed characters replace it instead of being
        // added to it. Nothing is committed here: callers press Enter or move the focus
        // themselves.
        if (auto* pLine = qobject_cast<QLineEdit*>(edit.GetField())) pLine->selectAll();
        QTest::keyClicks(edit.GetField(), psz);
    }
    std::unique_ptr<CMainWnd> m_pMain;
    CListWnd* m_pList = nullptr;
    std::vector<std::unique_ptr<CSettingCellBase_Dlg>> m_rows;
};

} // namespace

TEST(MotionEditorCellText, MultiLineExtentSkipsEmptyLinesAndCountsALeadingBreak)
{
    EnsureApplication();
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QFontMetrics fm(font);
    const int h = fm.height();
    // The second string is the widest line, the one the expected width is measured from. In the
    // first text the leading break counts as one line and the two words as two, giving 3. The
    // empty line inside the second text adds nothing, so it stays at 2, and a lone break gives 1.
    const struct { const char16_t* text; const char* widest; int lines; } cases[] = {
        {u"\nab\nabcd", "abcd", 3},
        {u"abcd\n\nab", "abcd", 2},
        {u"ab", "ab", 1},
        {u"", "", 0},
        {u"\n", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widest);
        const CSize size = GetMultiLineTextExtent(font, CString(c.text));
        EXPECT_EQ(size.cx, fm.horizontalAdvance(QString::fromUtf8(c.widest)));
        EXPECT_EQ(size.cy, c.lines * h);
    }
    // Tabs are expanded, not measured as one narrow glyph.
    EXPECT_GT(GetMultiLineTextExtent(font, CString(u"a\tb")).cx, fm.horizontalAdvance(QStringLiteral("a b")));
}

TEST_F(MotionEditorCells, EachKindMakesItsCellsIndentedByDepth)
{
    // The table names, for each kind, the one value cell that must exist. The other pointers must
    // be null, and the key buttons come with kinds 4 and 5 alone. Heading captions begin with a
    // wide space.
    const struct {
        int kind;
        const char* what;
        bool heading, kfNumber, kfSlider, spin, slider, combo, board, effect;
        std::u16string caption;   // what the cell's caption shows
    } cases[] = {
        {0, "root", true, false, false, false, false, false, false, false, u""},
        {1, "object", true, false, false, false, false, false, false, false, u"\u3000cap"},
        {2, "heading", true, false, false, false, false, false, false, false, u"\u3000cap"},
        {3, "sub-heading", true, false, false, false, false, false, false, false, u"\u3000cap"},
        {4, "key number", false, true, false, false, false, false, false, false, u"cap"},
        {5, "key slider", false, false, true, false, false, false, false, false, u"cap"},
        {6, "spin", false, false, false, true, false, false, false, false, u"cap"},
        {7, "slider", false, false, false, false, true, false, false, false, u"cap"},
        {8, "combo", false, false, false, false, false, true, false, false, u"cap"},
        {9, "board", false, false, false, false, false, false, true, false, u""},
        {10, "In", false, false, false, false, false, false, false, true, u""},
        {11, "Out", false, false, false, false, false, false, false, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettingCellBase_Dlg& row = Row(c.kind, u"cap", 2);
        EXPECT_EQ(row.m_nCreated, 1);
        EXPECT_EQ(row.m_pTree != nullptr, c.heading);
        EXPECT_EQ(row.m_pKFNumInput != nullptr, c.kfNumber);
        EXPECT_EQ(row.m_pKFSlider != nullptr, c.kfSlider);
        EXPECT_EQ(row.m_pKFCtrl != nullptr, c.kfNumber || c.kfSlider);
        EXPECT_EQ(row.m_pSpin != nullptr, c.spin);
        EXPECT_EQ(row.m_pSlider != nullptr, c.slider);
        EXPECT_EQ(row.m_pCombo != nullptr, c.combo);
        EXPECT_EQ(row.m_pEffectBoard != nullptr, c.board);
        EXPECT_EQ(row.m_pEffect != nullptr, c.effect);
        QWidget* pCell = row.GetValueCell();
        ASSERT_NE(pCell, nullptr);
        // The cell starts three 16-pixel columns to the right of its depth: at depth 2 that is 5 *
        // 16 = 80 pixels.
        EXPECT_EQ(pCell->x(), (2 + 3) * 16);
        EXPECT_TRUE(pCell->isVisibleTo(&row));
        // The text is taken from whichever cell the row has. Boards and effect rows have none of
        // these captions, so it stays empty for them, as the table expects.
        std::u16string shown;
        if (row.m_pTree) shown = TextOf(row.m_pTree->m_stcCaption);
        if (row.m_pKFNumInput) shown = TextOf(row.m_pKFNumInput->m_stcCaption);
        if (row.m_pKFSlider) shown = TextOf(row.m_pKFSlider->m_stcCaption);
        if (row.m_pSpin) shown = TextOf(row.m_pSpin->m_stcCaption);
        if (row.m_pSlider) shown = TextOf(row.m_pSlider->m_stcCaption);
        if (row.m_pCombo) shown = TextOf(row.m_pCombo->m_stcCaption);
        EXPECT_EQ(shown, c.caption);
        // The show and lock buttons belong to the root and object rows.
        EXPECT_EQ(row.m_btnShow.isVisibleTo(&row), c.kind <= 1);
        EXPECT_EQ(row.m_btnLock.isVisibleTo(&row), c.kind <= 1);
        if (row.m_pTree) {
            EXPECT_EQ(row.m_pTree->m_btnColour.isVisibleTo(row.m_pTree), c.kind <= 1);
        }
        // The list needs at least the value cell's width.
        EXPECT_GE(row.GetCellWidth(), pCell->x() + (c.heading ? 14 : 40));
        if (c.kind == 10 || c.kind == 11) {
            // Kind 10 gives side 0 and kind 11 side 1.
            EXPECT_EQ(row.m_pEffect->m_nSide, c.kind - 10);
        }
    }
    // The looks: the root greyed on the dark brush, headings on the field grey.
    EXPECT_FALSE(m_rows[0]->isEnabled());
    EXPECT_EQ(m_rows[0]->m_crBackBrush, kCellDarkBack);
    EXPECT_EQ(m_rows[0]->m_btnShow.m_crBlend, kCellDarkBack);
    EXPECT_EQ(m_rows[1]->m_crBackBrush, kCellFieldBack);
    EXPECT_EQ(m_rows[1]->m_btnShow.m_crBlend, kCellFieldBack);
    EXPECT_EQ(m_rows[2]->m_crBackBrush, kCellFieldBack);
    // The sub-heading row holds the invalid colour value, 0xFFFFFFFF, where the others hold a
    // brush colour.
    EXPECT_EQ(m_rows[3]->m_crBackBrush, 0xFFFFFFFFu);
    // A heading's caption after the colour button, the label without it.
    EXPECT_EQ(m_rows[1]->m_pTree->m_stcCaption.x(), m_rows[1]->m_pTree->m_btnExpand.x() + 14);
    // The root's caption stays empty even when a label is set.
    m_rows[0]->SetLabel(CString(u"root"));
    EXPECT_EQ(TextOf(m_rows[0]->m_pTree->m_stcCaption), u"");
}

TEST_F(MotionEditorCells, ValuesWrittenWithoutAWindowShowWhenItIsMadeAgain)
{
    CScene s;
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    CKeyFrameArray* pY = Channel(pMesh, u"motion_posture", 1);
    AddKey(pY, 0, 2.5f);
    // These rows are set up without a window. The unit, label, number and bound channel given
    // below have to be kept by the row until CreateCell makes something to show them.
    CSettingCellBase_Dlg& kf = Row(kCellKFNumber, u"Y", 1, 0, false);
    CSettingCellBase_Dlg& spin = Row(kCellSpin, u"n", 1, 0, false);
    CSettingCellBase_Dlg& board = Row(kCellEffectBoard, u"", 1, 0, false);
    kf.SetUnit(CString(u"px"));
    kf.AttachObject(pY);
    spin.SetSpinValue(7);
    spin.SetLabel(CString(u"take"));
    EXPECT_EQ(kf.m_nCreated, 0);
    // The second pass makes the windows again after DestroyWindow, which shows that the values
    // live in the row and not in the widgets.
    for (int nPass = 0; nPass < 2; ++nPass) {
        SCOPED_TRACE(nPass);
        for (CSettingCellBase_Dlg* p : {&kf, &spin, &board}) {
            p->CreateCell();
            p->show();
            // At depth 1 the cell starts at (1 + 3) * 16 = 64 pixels.
            EXPECT_EQ(p->GetValueCell()->x(), 4 * 16);
        }
        // The scene stays at time 0, where the key is 2.5. The key added at 10 between the passes
        // therefore leaves the text alone, and the add button is checked because a key stands at
        // this time.
        EXPECT_EQ(TextOf(kf.m_pKFNumInput->m_edit), u"2.500 px");
        EXPECT_EQ(kf.m_pKFCtrl->m_btnAdd.GetCheck(), 1);
        EXPECT_EQ(TextOf(spin.m_pSpin->m_stcCaption), u"take");
        // The number is followed by a space and the unit. No unit was set, so the space stands
        // alone.
        EXPECT_EQ(TextOf(spin.m_pSpin->m_edit), u"7 ");
        // Five captions in both passes: making the board again must not leave the old ones beside
        // the new.
        EXPECT_EQ(board.m_pEffectBoard->findChildren<CCellCaption*>().size(), 5);
        for (CSettingCellBase_Dlg* p : {&kf, &spin, &board}) {
            EXPECT_TRUE(p->DestroyWindow());
            EXPECT_EQ(p->m_nCreated, 0);
        }
        // Written while the window is gone.
        AddKey(pY, 10, 1.0f);
    }
    EXPECT_EQ(spin.m_pSpin->m_nStoredPos, 7);
}

TEST_F(MotionEditorCells, KeyButtonsStandFirstOrBehindTheValueCell)
{
    // Depth -1 is allowed too: the value cell then starts at (-1 + 3) * 16 = 32 pixels.
    const struct { int kind, first, depth; } cases[] = {{4, 0, 1}, {4, 1, 1}, {5, 0, -1}, {5, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " first " << c.first);
        CSettingCellBase_Dlg& row = Row(c.kind, u"x", c.depth, c.first);
        QWidget* pValue = row.GetValueCell();
        // Buttons that come first start at the row's left edge. Otherwise they follow the value
        // cell with a gap of 4 pixels.
        EXPECT_EQ(row.m_pKFCtrl->x(), c.first ? 0 : pValue->x() + pValue->width() + 4);
        EXPECT_TRUE(row.m_pKFCtrl->isVisibleTo(&row));
        // The row's width is the right edge of whichever part reaches further, the next-key button
        // or the value cell, so it holds in both orders.
        EXPECT_EQ(row.GetCellWidth(), std::max(row.m_pKFCtrl->x() + row.m_pKFCtrl->m_btnNext.x() + row.m_pKFCtrl->m_btnNext.width(),
                                               pValue->x() + pValue->width()));
    }
}

// The show button's check is the shown state: its checked face is the open
// eye and its unchecked one the struck eye (the stroke crosses the lower
// left corner, which the open eye leaves empty).
TEST_F(MotionEditorCells, ShownObjectsCarryTheOpenEye)
{
    const struct { int id; bool struck; } faces[] = {{6401, true}, {6402, false}, {6403, false}};
    for (const auto& f : faces) {
        SCOPED_TRACE(f.id);
        const QImage image(QStringLiteral(":/Lumora3DMotionEditorR/PNG/%1").arg(f.id));
        ASSERT_FALSE(image.isNull());
        // The probed pixel lies in that corner: opaque to some degree means the stroke is there.
        EXPECT_EQ(qAlpha(image.pixel(3, 13)) > 0, f.struck);
    }
}

TEST_F(MotionEditorCells, ASoundObjectRowHasNoShowOrLockState)
{
    CScene s;
    CVyr3DObject* pSound = s.Add(u"Object_Plain_Sound", u"snd");
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    ASSERT_NE(pSound, nullptr);
    // An object may be bound before or after the window is made, and both orders must end with the
    // same hidden buttons and zero states.
    for (bool bBefore : {true, false}) {
        SCOPED_TRACE(bBefore ? "bound before the window" : "bound after");
        CSettingCellBase_Dlg& row = Row(kCellObject, u"snd", 1, 0, !bBefore);
        row.AttachObject(pSound);
        if (bBefore) row.CreateCell();
        row.show();
        EXPECT_EQ(row.m_nShown, 0);
        EXPECT_EQ(row.m_nLocked, 0);
        EXPECT_FALSE(row.m_btnShow.isVisibleTo(&row));
        EXPECT_FALSE(row.m_btnLock.isVisibleTo(&row));
    }
    // A mesh row beside it shows that the buttons vanish because of the sound object and not for
    // object rows in general.
    CSettingCellBase_Dlg& other = Row(kCellObject, u"m", 1);
    other.AttachObject(pMesh);
    EXPECT_EQ(other.m_nShown, 1);
    EXPECT_TRUE(other.m_btnShow.isVisibleTo(&other));
}

TEST_F(MotionEditorCells, ObjectColoursComeFromTheIndexOrItsStoredChoice)
{
    CSettingCellBase_Dlg& row = Row(kCellObject, u"obj", 0);
    CSettingCellTree_Dlg& tree = *row.m_pTree;
    // A stored value of -1 means that the case stores nothing. The order matters: index 7 is first
    // read with its built-in colour, and the last case then stores a choice under the same index
    // that has to win.
    const struct { int index; int stored; COLORREF want; } cases[] = {
        {7, -1, 0x80FF80}, {0, -1, 0x8080FF}, {5, -1, 0xFFFF80}, {7, 0x123456, 0x123456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        if (c.stored >= 0) {
            ASSERT_EQ(RegSetEditorInt(u"CSettingCellTree_Dlg", u"OBJECT_COLOR_7", c.stored), 1);
        }
        tree.SetColourIndex(c.index);
        EXPECT_EQ(tree.m_btnColour.GetGradientTop(), c.want);
        EXPECT_EQ(tree.m_btnColour.GetGradientBottom(), c.want);
    }

    // The button opens the dialog on the current colour; OK stores the
    // choice under the index, cancel changes nothing.
    tree.SetColourIndex(3);
    std::vector<COLORREF> offered;
    COLORREF crAnswer = 0x00AA11;
    BOOL bOk = FALSE;
    SetMEditorColourChooserForTest([&](COLORREF crInitial, COLORREF* pcr, QWidget*) {
        offered.push_back(crInitial);
        *pcr = crAnswer;
        return bOk;
    });
    QTest::mouseClick(&tree.m_btnColour, Qt::LeftButton);
    int nStored = 0;
    // Nothing is stored after the cancel, and the button keeps the built-in colour of index 3.
    EXPECT_EQ(RegGetEditorInt(u"CSettingCellTree_Dlg", u"OBJECT_COLOR_3", &nStored), 0);
    EXPECT_EQ(tree.m_btnColour.GetGradientTop(), 0x80FFFFu);
    bOk = TRUE;
    QTest::mouseClick(&tree.m_btnColour, Qt::LeftButton);
    // Both openings were offered the same colour, so the cancelled answer did not stick anywhere
    // in between.
    EXPECT_EQ(offered, (std::vector<COLORREF>{0x80FFFF, 0x80FFFF}));
    ASSERT_EQ(RegGetEditorInt(u"CSettingCellTree_Dlg", u"OBJECT_COLOR_3", &nStored), 1);
    EXPECT_EQ(static_cast<COLORREF>(nStored), 0x00AA11u);
    EXPECT_EQ(tree.m_btnColour.GetGradientTop(), 0x00AA11u);
}

TEST_F(MotionEditorCells, RowsPassNoticesOnWithRoleMappingsOfTheirOwn)
{
    // A press on the row and a press inside its cell map roles differently.
    const struct { int role; bool inCell; std::vector<int> want; } cases[] = {
        {2, false, {1003, 1009}}, {2, true, {1003, 1008}}, {1, false, {1003, 1008}},
        {3, true, {1003, 1009}},  {3, false, {1003}},      {0, true, {1003}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << (c.inCell ? " cell" : " row"));
        CSettingCellBase_Dlg& row = Row(kCellSubHeading, u"In: カット", 0);
        row.m_nRole = c.role;
        m_pList->received.clear();
        if (c.inCell) QTest::mouseClick(&row.m_pTree->m_stcCaption, Qt::LeftButton, {}, QPoint(30, 5));
        else QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_EQ(m_pList->Codes(), c.want);
        // The notices carry the row's address, also when the press landed in a child cell.
        for (const auto& r : m_pList->received) EXPECT_EQ(r.second, reinterpret_cast<LPARAM>(&row));
    }

    // Expanding and collapsing, then the show and lock buttons.
    CSettingCellBase_Dlg& obj = Row(kCellObject, u"obj", 1);
    m_pList->received.clear();
    QTest::mouseClick(&obj.m_pTree->m_btnExpand, Qt::LeftButton);
    QTest::mouseClick(&obj.m_pTree->m_btnExpand, Qt::LeftButton);
    // Opening sends 1001 and closing 1002, and both are followed by the 1003 of an ordinary press.
    EXPECT_EQ(m_pList->Codes(), (std::vector<int>{1001, 1003, 1002, 1003}));
    m_pList->received.clear();
    QTest::mouseClick(&obj.m_btnShow, Qt::LeftButton);
    QTest::mouseClick(&obj.m_btnLock, Qt::LeftButton);
    // The show and lock buttons send their own codes without a 1003, and their states flip from
    // shown and unlocked to hidden and locked.
    EXPECT_EQ(m_pList->Codes(), (std::vector<int>{113, 114}));
    EXPECT_EQ(obj.m_nShown, 0);
    EXPECT_EQ(obj.m_nLocked, 1);

    // A key-frame row names its component to the main dialog first.
    CScene s;
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    CSettingCellBase_Dlg& kf = Row(kCellKFNumber, u"Y", 0, 1);
    kf.AttachObject(Channel(pMesh, u"motion_posture", 1));
    m_pMain->codes.clear();
    m_pMain->channels.clear();
    m_pList->received.clear();
    QTest::mouseClick(&kf, Qt::LeftButton, {}, QPoint(kf.width() - 5, 10));
    // The pair is the channel and the key index. Y is channel 1, and -1 stands for no particular
    // key.
    EXPECT_EQ(m_pMain->channels, (std::vector<std::pair<int, int>>{{1, -1}}));
    EXPECT_EQ(m_pList->Codes(), (std::vector<int>{1003}));
}

TEST_F(MotionEditorCells, ValueCellsOfALockedObjectTellOnceAndKeepTheirValue)
{
    CCountingBox box;
    CSettingCellBase_Dlg& spin = Row(kCellSpin, u"take", 0);
    spin.SetUnit(CString(u"F"));
    // A value set by code changes the text but sends the list no notice. Typing does, as the end
    // of this test shows.
    EXPECT_EQ(spin.SetSpinValue(12), 0);
    EXPECT_EQ(TextOf(spin.m_pSpin->m_edit), u"12 F");
    EXPECT_TRUE(m_pList->received.empty());

    m_pMain->m_nLocked = 1;
    // The single digit is refused while the main dialog says locked: one message, the old 12 back
    // in place and no notice to the list.
    Type(spin.m_pSpin->m_edit, "5");
    EXPECT_EQ(box.texts, std::vector<std::u16string>{u"このオブジェクトはロックされています。"});
    EXPECT_EQ(spin.m_pSpin->m_spin.GetPos32(), 12);
    // The unit is missing because the edit has the focus. While a value is being edited the number
    // stands alone.
    EXPECT_EQ(TextOf(spin.m_pSpin->m_edit), u"12");
    EXPECT_TRUE(m_pList->received.empty());

    m_pMain->m_nLocked = 0;
    Type(spin.m_pSpin->m_edit, "34");
    EXPECT_EQ(spin.m_pSpin->m_nStoredPos, 34);
    // One notice for each typed character: the value goes from 3 to 34.
    EXPECT_EQ(m_pList->Codes(), (std::vector<int>{1004, 1004}));
    EXPECT_EQ(box.texts.size(), 1u);
}

TEST_F(MotionEditorCells, KeyButtonsFollowTheKeysAroundTheCurrentTime)
{
    CScene s;
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    CKeyFrameArray* pX = Channel(pMesh, u"motion_posture", 0);
    ASSERT_NE(pX, nullptr);
    AddKey(pX, 0, 1.0f);
    AddKey(pX, 10, 3.0f);
    pX->SetEditMode(1);
    CSettingCellBase_Dlg& row = Row(kCellKFNumber, u"X", 0);
    row.AttachObject(pX);
    CSettingCellKFCtrl_Dlg& keys = *row.m_pKFCtrl;

    // Previous is lit when a key lies before the time, next when one lies after it, and add when
    // one stands on it. With keys at 0 and 10, time 5 lights previous and next, while 12 lights
    // previous alone.
    const struct { int time; int prev, add, next; } cases[] = {
        {0, 0, 1, 1}, {5, 1, 0, 1}, {10, 1, 1, 0}, {12, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        s.SetTime(c.time);
        keys.UpdateButtons();
        EXPECT_EQ(keys.m_btnPrev.GetCheck(), c.prev);
        EXPECT_EQ(keys.m_btnAdd.GetCheck(), c.add);
        EXPECT_EQ(keys.m_btnNext.GetCheck(), c.next);
    }

    s.SetTime(5);
    m_pMain->codes.clear();
    m_pList->received.clear();
    QTest::mouseClick(&keys.m_btnPrev, Qt::LeftButton);
    EXPECT_EQ(s.Time(pMesh), 0);
    EXPECT_EQ(m_pList->Codes(), (std::vector<int>{1003}));
    // 103 is sent during the click. 100 is posted, so it joins the log after the queue has been
    // drained.
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{103}));
    DrainMessages();
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{103, 100}));
    s.SetTime(5);
    QTest::mouseClick(&keys.m_btnNext, Qt::LeftButton);
    EXPECT_EQ(s.Time(pMesh), 10);
    QTest::mouseClick(&keys.m_btnNext, Qt::LeftButton);
    EXPECT_EQ(s.Time(pMesh), 10);   // no later key: only the messages

    // A key added at an odd time lands on the whole frame below, with the
    // value there, and is selected.
    s.SetTime(7);
    m_pMain->codes.clear();
    m_pMain->channels.clear();
    QTest::mouseClick(&keys.m_btnAdd, Qt::LeftButton);
    ASSERT_EQ(pX->GetKeyCount(), 3);
    // A whole frame is two time units here, so 7 goes down to 6. The new key lies between those at
    // 0 and 10 and gets index 1.
    EXPECT_EQ(pX->GetKey(1, 0).time, 6);
    EXPECT_FLOAT_EQ(pX->GetKey(1, 0).value, pX->GetValue(6.0f, 0));
    EXPECT_FLOAT_EQ(pX->GetKey(1, 0).prevSpline[0], 0.2f);
    EXPECT_EQ(pX->IsSelected(1), 1);
    // Channel 0 and key index 1: the main dialog is told which key was made, before the two change
    // messages.
    EXPECT_EQ(m_pMain->channels, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{110, 103, 105}));

    // A locked array: the operator is told, nothing is added.
    CCountingBox box;
    // The mark on the object is what locks its channels. Time 8 has no key, so an unlocked click
    // would have raised the count to 4.
    pMesh->SetMark(1);
    s.SetTime(8);
    QTest::mouseClick(&keys.m_btnAdd, Qt::LeftButton);
    EXPECT_EQ(pX->GetKeyCount(), 3);
    EXPECT_EQ(box.texts, std::vector<std::u16string>{u"このオブジェクトはロックされています。"});
}

TEST_F(MotionEditorCells, ValueCellsShowScaledValuesAndWriteKeysAtTheTime)
{
    CScene s;
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    CKeyFrameArray* pRed = Channel(pMesh, u"motion_color_diffuse", 0);
    ASSERT_NE(pRed, nullptr);
    AddKey(pRed, 0, 0.5f);
    CSettingCellBase_Dlg& num = Row(kCellKFNumber, u"R", 0);
    CSettingCellBase_Dlg& slider = Row(kCellKFSlider, u"R", 0);
    for (CSettingCellBase_Dlg* p : {&num, &slider}) {
        p->SetUnit(CString(u"％"));
        // The scale is set before the channel is bound, because binding puts the value into the
        // cell. The scale applies to the text and not to the stored key: 0.5 is shown as 50.
        if (p->m_pKFNumInput) p->m_pKFNumInput->m_fScale = 100.0f;
        if (p->m_pKFSlider) p->m_pKFSlider->m_fScale = 100.0f;
        p->AttachObject(pRed);
    }
    CSettingCell_KFNumInput_Dlg& n = *num.m_pKFNumInput;
    CSettingCell_KFSlider_Dlg& sl = *slider.m_pKFSlider;
    EXPECT_EQ(TextOf(n.m_edit), u"50.000 ％");
    EXPECT_EQ(TextOf(sl.m_edit), u"50.0 ％");
    // The track counts in thousandths of the stored value, whatever the text scale is: 0.5 gives
    // 500.
    EXPECT_EQ(sl.m_track.GetPos(), 500);

    // A click into the edit gives it the focus (the first one after the
    // window was made is no activation), so typing goes there.
    QTest::mouseClick(n.m_edit.GetField(), Qt::LeftButton);
    EXPECT_TRUE(EditHasFocus(n.m_edit));
    // Clicking into the edit does not by itself name a channel to the main dialog.
    EXPECT_TRUE(m_pMain->channels.empty());
    // Escape puts the shown value back and writes nothing.
    Type(n.m_edit, "7");
    QTest::keyClick(n.m_edit.GetField(), Qt::Key_Escape);
    EXPECT_EQ(TextOf(n.m_edit), u"50.000");
    EXPECT_EQ(pRed->GetKeyCount(), 1);

    // Enter at a time without a key adds one; at a key's time it changes it.
    const struct { int time; const char* typed; int keys; float value; } cases[] = {
        {4, "25", 2, 0.25f}, {4, "-10.5", 2, -0.105f}, {0, "80", 2, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        s.SetTime(c.time);
        // The cell does not follow the scene by itself here, so it is refreshed after the time
        // change and before typing.
        n.Refresh();
        Type(n.m_edit, c.typed);
        m_pMain->codes.clear();
        m_pList->received.clear();
        QTest::keyClick(n.m_edit.GetField(), Qt::Key_Return);
        ASSERT_EQ(pRed->GetKeyCount(), c.keys);
        // The key is looked up by its time because its index depends on the keys around it. A
        // negative result means there is none.
        const int32_t i = pRed->FindKey(static_cast<float>(c.time), 1, 0, 0);
        ASSERT_GE(i, 0);
        EXPECT_FLOAT_EQ(pRed->GetKey(i, 0).value, c.value);
        EXPECT_EQ(m_pMain->codes, (std::vector<int>{110, 103, 105}));
        EXPECT_EQ(m_pList->Codes(), (std::vector<int>{1004}));
    }
    // Text that is not a number commits 0.
    s.SetTime(4);
    n.Refresh();
    Focus(n.m_edit);
    n.m_edit.SetWindowText(CString(u"abc"));
    QTest::keyClick(n.m_edit.GetField(), Qt::Key_Return);
    // The key at 4 held -0.105 from the cases above, so a 0 here was written by this commit.
    EXPECT_FLOAT_EQ(pRed->GetValue(4.0f, 0), 0.0f);

    // The slider: Enter in its edit writes a key, without 110 for a key there.
    s.SetTime(0);
    sl.Refresh(3);
    Type(sl.m_edit, "30");
    m_pMain->codes.clear();
    QTest::keyClick(sl.m_edit.GetField(), Qt::Key_Return);
    // 30 is divided by the scale to give 0.3, and the track follows to 300.
    EXPECT_FLOAT_EQ(pRed->GetValue(0.0f, 0), 0.3f);
    EXPECT_EQ(sl.m_track.GetPos(), 300);
    EXPECT_EQ(m_pMain->codes, (std::vector<int>{103, 105}));
}

// A number typed into a value cell and left with Tab or a click counts as
// with Enter; leaving without typing writes nothing.
TEST_F(MotionEditorCells, TypedValuesLeftWithoutEnterAreCommitted)
{
    CScene s;
    CVyr3DObject* pMesh = s.Add(kRect, u"m");
    CKeyFrameArray* pRed = Channel(pMesh, u"motion_color_diffuse", 0);
    ASSERT_NE(pRed, nullptr);
    AddKey(pRed, 0, 0.5f);
    CSettingCellBase_Dlg& num = Row(kCellKFNumber, u"R", 0);
    CSettingCellBase_Dlg& slider = Row(kCellKFSlider, u"R", 0);
    // No scale is set in this test, so the typed numbers are stored as they stand.
    for (CSettingCellBase_Dlg* p : {&num, &slider}) p->AttachObject(pRed);
    CSettingCell_KFNumInput_Dlg& n = *num.m_pKFNumInput;
    CSettingCell_KFSlider_Dlg& sl = *slider.m_pKFSlider;
    QTest::mouseClick(n.m_edit.GetField(), Qt::LeftButton);

    // Focus coming and going alone changes nothing.
    Focus(sl.m_edit);
    Focus(n.m_edit);
    // Still the one key from the start: a cell that loses the focus without typing must not write
    // its shown value back.
    EXPECT_EQ(pRed->GetKeyCount(), 1);

    // None of the times 4, 8 and 12 has a key beforehand, so finding one there proves that leaving
    // the cell wrote it.
    const struct { const char* what; bool bSlider; bool bTab; int time; const char* typed; float value; } cases[] = {
        {"number cell, Tab", false, true, 4, "0.25", 0.25f},
        {"number cell, a click elsewhere", false, false, 8, "0.75", 0.75f},
        {"slider's edit, Tab", true, true, 12, "0.5", 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.SetTime(c.time);
        n.Refresh();
        sl.Refresh(3);
        CEdit& edit = c.bSlider ? sl.m_edit : n.m_edit;
        Type(edit, c.typed);
        if (c.bTab) QTest::keyClick(edit.GetField(), Qt::Key_Tab);
        // The focus moves to the other cell's edit with the mouse as its reason, standing for a
        // click elsewhere. After Tab it makes sure that the edit has been left.
        Focus(c.bSlider ? n.m_edit : sl.m_edit);
        const int32_t i = pRed->FindKey(static_cast<float>(c.time), 1, 0, 0);
        ASSERT_GE(i, 0);
        EXPECT_FLOAT_EQ(pRed->GetKey(i, 0).value, c.value);
    }
}

TEST_F(MotionEditorCells, SliderRangeFollowsTheColourModeAndTheTrackbarWritesKeys)
{
    CScene s;
    // The layer holds the group without owning it, and lets it go first.
    struct CHeld {
        CEditorObject* pLayer;
        CAbsoluteColourGroup group;
        // A destructor's body runs before its members are destroyed, so the layer drops its
        // pointer while the group still exists. The object is declared after the scene and
        // therefore goes before it, which keeps pLayer valid here.
        ~CHeld() { pLayer->RemoveNode(&group); }
    } held{s.scene.FindObject(s.nLayer), {}};
    CAbsoluteColourGroup* pAbs = &held.group;
    // Both groups carry the same type name, so the difference between the cases comes from the
    // colour mode alone.
    pAbs->SetTypeName(u"Object_Plain_Group_GColor");
    held.pLayer->AddNode(pAbs);
    CVyr3DObject* pRel = s.Add(u"Object_Plain_Group_GColor", u"rel");
    ASSERT_NE(pRel, nullptr);
    // The left end of the track is 0 for absolute colours. For relative ones it is -1000, which is
    // stored as -1.0.
    const struct { const char* what; CEditorObject* group; int min; float leftEdge; } cases[] = {
        {"absolute", pAbs, 0, 0.0f}, {"relative", pRel, -1000, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKeyFrameArray* pGreen = Channel(c.group, u"motion_color", 1);
        ASSERT_NE(pGreen, nullptr);
        CSettingCellBase_Dlg& row = Row(kCellKFSlider, u"G", 0);
        row.m_pKFSlider->m_fScale = 100.0f;
        row.AttachObject(pGreen);
        CSettingCell_KFSlider_Dlg& sl = *row.m_pKFSlider;
        EXPECT_EQ(sl.m_track.GetRangeMin(), c.min);
        m_pMain->codes.clear();
        // A drag to the far left and its release.
        QTest::mousePress(&sl.m_track, Qt::LeftButton, {}, QPoint(0, 8));
        QTest::mouseRelease(&sl.m_track, Qt::LeftButton, {}, QPoint(0, 8));
        // Press and release together leave one key, and the message log below holds one set of
        // codes for it.
        ASSERT_EQ(pGreen->GetKeyCount(), 1);
        EXPECT_FLOAT_EQ(pGreen->GetKey(0, 0).value, c.leftEdge);
        // Green is channel 1, and the new key is the first of its channel, index 0.
        EXPECT_EQ(m_pMain->channels.back(), (std::pair<int, int>{1, 0}));
        EXPECT_EQ(m_pMain->codes, (std::vector<int>{110, 103, 105}));
    }
}

TEST_F(MotionEditorCells, CommittingOnAMeshCopiesTheFirstPartsColourKeys)
{
    CScene s;
    auto* pMesh = dynamic_cast<CVyr3DMesh*>(s.Add(kRect, u"m"));
    ASSERT_NE(pMesh, nullptr);
    // The mesh starts with one part, so two more give the indexes 0 to 2. The last part is
    // checked, which shows that the copy reaches beyond the second.
    ASSERT_NE(pMesh->AddMeshPart(), nullptr);
    ASSERT_NE(pMesh->AddMeshPart(), nullptr);
    CKeyFrameArray* pRed0 = Channel(pMesh->GetMeshPart(0), u"motion_color_diffuse", 0);
    CKeyFrameArray* pRed2 = Channel(pMesh->GetMeshPart(2), u"motion_color_diffuse", 0);
    ASSERT_NE(pRed0, nullptr);
    ASSERT_NE(pRed2, nullptr);
    // If both parts shared one channel, the copy could not be told from the edit itself.
    ASSERT_NE(pRed0, pRed2);
    // A key at a time the first part does not have. It must be gone afterwards, because the copy
    // replaces the keys of the other parts instead of merging into them.
    AddKey(pRed2, 40, 0.9f);
    CSettingCellBase_Dlg& row = Row(kCellKFNumber, u"R", 0);
    row.AttachObject(pRed0);
    s.SetTime(6);
    row.m_pKFNumInput->Refresh();
    Type(row.m_pKFNumInput->m_edit, "0.75");
    QTest::keyClick(row.m_pKFNumInput->m_edit.GetField(), Qt::Key_Return);
    // One key remains, at 6 with 0.75 as typed into the first part. The old one at 40 would have
    // made it two.
    ASSERT_EQ(pRed2->GetKeyCount(), 1);
    EXPECT_EQ(pRed2->GetKey(0, 0).time, 6);
    EXPECT_FLOAT_EQ(pRed2->GetKey(0, 0).value, 0.75f);
}
