// The decoration editor and its board panel on a real caption: a host that
// stands where the style control will re-shows slot 0 after every apply,
// and each change is read back from the engine's object and counted in the
// undo list.

#include "editor/tests/StyleTestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWheelEvent>

#include <set>

#include "editor/styles/DecorateCtrl.h"
#include "editor/tools/TextureDialog.h"

namespace {

// The style control's part for one decoration slot: after an apply it
// shows slot 0 again, and a change of page hides the board panel.
class CDecorateHost : public CTestStyleHost {
public:
    explicit CDecorateHost(QWidget* pParent) : CTestStyleHost(pParent), m_decorate(this, nullptr)
    {
        m_decorate.CreateDlg(this);
        m_decorate.show();
    }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate) override
    {
        // The apply has to come first, so that ShowSlot reads the style after it. A result of 0
        // leaves the fields as the operator typed them.
        const int nResult = CTestStyleHost::ApplyStyleToActiveObject(pUpdate);
        if (nResult) ShowSlot();
        return nResult;
    }
    void SelectPage(int nIndex) override
    {
        CTestStyleHost::SelectPage(nIndex);
        m_decorate.m_wndBoard.hide();
    }
    void RecalcLayout() override
    {
        CTestStyleHost::RecalcLayout();
        // The editor lies right under the face panel, over the full width and with the height it
        // asks for itself.
        m_decorate.setGeometry(0, m_face.GetPanelHeight(), width(), m_decorate.GetPanelHeight());
    }
    void ShowSlot()
    {
        const _KWK_DECORATE d = m_info.GetDecorate(0);
        // A kind of 0 marks an empty slot, for which the editor shows only its title row.
        if (d.nKind != 0) m_decorate.ShowDecorate(0, d);
        else m_decorate.SelectDecorate(0);
    }
    CDecorateCtrl m_decorate;
};

class DecorateCtrl : public CStyleTest {
public:
    void StartDecorate(const std::u16string& strIni, bool bCaption = true)
    {
        // Start comes first because the host is built inside m_frame. A test may call
        // StartDecorate again with other settings; assigning the new host then destroys any host
        // still held.
        Start(strIni, bCaption);
        m_pHost = std::make_unique<CDecorateHost>(m_frame.get());
        m_pHost->setGeometry(0, 0, 402, 300);
        m_pHost->RecalcLayout();
        m_pHost->show();
        m_pHost->raise();
        // The rectangle is the object that the style changes are applied to. Without a caption
        // there is none, and ObjectDecorate must not be called.
        if (bCaption) Rect();
    }
    // The cast holds only after StartDecorate, which is what puts a CDecorateHost into m_pHost.
    CDecorateHost& Host() { return static_cast<CDecorateHost&>(*m_pHost); }
    CDecorateCtrl& Deco() { return Host().m_decorate; }
    CBoardCtrl& Board() { return Deco().m_wndBoard; }
    // The application answers its message boxes so from now on and keeps
    // their texts and styles.
    CTestApp& Answer(int nAnswer)
    {
        // The reference goes back to the caller, who reads the boxes after the action. Both lists
        // are emptied, so the count covers that action alone.
        auto& app = static_cast<CTestApp&>(*m_pApp);
        app.m_nAnswer = nAnswer;
        app.m_boxes.clear();
        app.m_types.clear();
        return app;
    }

    static _KWK_DECORATE Make(int nKind, int nType, int nSizeX, int nSizeY, int nOption)
    {
        _KWK_DECORATE d;
        // Fills every field first, so those not given as parameters, such as the roundness and the
        // offsets, have their defaults. The plain colour makes the brush kind 3.
        CDrawInfo::InitDecorate(&d);
        CDrawInfo::SetBrushMonochrome(&d.brush, 0xFF2040C0);
        d.nKind = nKind;
        d.nType = nType;
        d.nSizeX = nSizeX;
        d.nSizeY = nSizeY;
        d.nSizeOption = nOption;
        return d;
    }
    // Gives the selection slot 0 through the engine and shows it, as a
    // selection change does; then forgets the undo steps so far.
    void SetDecorate(const _KWK_DECORATE& d)
    {
        // The host's copy, the object and the panel are brought into line in this order, since
        // ShowSlot reads the host's copy. Mark comes last, so that a test counts only the undo
        // steps of its own actions. Without a document only the host and the panel change.
        m_pHost->m_info.SetDecorate(&d, 0);
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        if (m_doc) Ctrl().SetActiveObjectStyle(&m_pHost->m_info, &all);
        Host().ShowSlot();
        Mark();
    }
    // Reads the engine's object, not the host's copy, so a change that got no further than the
    // panel is noticed.
    _KWK_DECORATE ObjectDecorate() { return Ctrl().GetOneActiveObject()->GetDecorate(0); }

    QWidget* SizeField(int n) { return Deco().m_edSize[n].GetField(); }
    QLineEdit* DirectionField() { return Deco().m_cbDirection.GetEditField(); }
    QWidget* BoardField(int n) { return Board().m_rows[n].edValue.GetField(); }
    // The operator types into a field and presses Enter, or moves on.
    void Commit(QWidget* pField, const char* pszText, bool bEnter = false)
    {
        // True only for plain ASCII: a Japanese character becomes a question mark in Latin-1 and
        // no longer matches the UTF-8 bytes.
        if (QString::fromUtf8(pszText).toLatin1() == pszText) {
            Type(pField, pszText);
        } else {
            // Text past the keyboard's letters comes as the input method
            // would give it: one key event that carries the text.
            Type(pField, "");
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(pszText));
            QApplication::sendEvent(pField, &key);
        }
        // The two ways to commit a field, so the tables below can try Enter and loss of focus
        // alike.
        if (bEnter) QTest::keyClick(pField, Qt::Key_Return);
        else Leave();
    }
    // Two pixels below the top edge is inside the upper arrow.
    static void SpinUp(CWnd& spin) { QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, 2)); }
    // A notch of the wheel over a widget.
    static void Wheel(QWidget* pWidget, int nDelta)
    {
        const QPointF pt = pWidget->rect().center();
        QWheelEvent wheel(pt, pWidget->mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent straight to the widget, so the place of the real mouse pointer has no part in it. A
        // delta of 120 is one notch up, -120 one notch down.
        QApplication::sendEvent(pWidget, &wheel);
    }
    // Menu 156 from "▼", its item nID chosen; the menu's place is kept.
    void ChooseKind(UINT nID)
    {
        // The click below does not return while the menu is open, so the choice is queued
        // beforehand and runs in the menu's own event loop. The close at the end lets the click
        // return even if no entry has the wanted number.
        QTimer::singleShot(0, [this, nID] {
            auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(pPopup, nullptr);
            m_ptMenu = pPopup->pos();
            for (QAction* pAction : pPopup->actions())
                if (pAction->data().toUInt() == nID) pAction->trigger();
            pPopup->close();
        });
        Click(&Deco().m_btKind);
    }
    std::set<int> LastFlags() const
    {
        // Collects the numbers of the flags set in the last update the host was given, that is,
        // which style values the change claimed to touch.
        std::set<int> flags;
        for (int i = 0; i < s_nStyleFlagCount; ++i)
            if (GetStyleFlag(m_pHost->m_lastUpdate, i)) flags.insert(i);
        return flags;
    }
    QPoint m_ptMenu;
};

TEST_F(DecorateCtrl, DirectionByNameNumberListAndWheel)
{
    StartDecorate(u"");
    SetDecorate(Make(2, 0, 6, 0, 135));
    EXPECT_EQ(Deco().m_cbDirection.GetWindowText().str(), u"135°");
    // Angles are brought into 0 to 359: 495 - 360 = 135, -90 + 360 = 270 and 400 - 360 = 40. A
    // text without a number counts as 0. Each case starts from the angle of the one before, so 495
    // is no change after 135 and makes no undo step.
    const struct { const char* what; const char* text; bool bEnter; int angle; size_t undo; } cases[] = {
        {"the same after a turn", "495", false, 135, 0},
        {"a name", "下", false, 90, 1},
        {"below zero", "-90", true, 270, 1},
        {"past a turn", "400", false, 40, 1},
        {"no number", "abc", false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        Commit(DirectionField(), c.text, c.bEnter);
        EXPECT_EQ(ObjectDecorate().nSizeOption, c.angle);
        EXPECT_EQ(UndoCount(), c.undo);
    }
    EXPECT_EQ(Deco().m_cbDirection.GetWindowText().str(), u"0°");

    // One notch down from 0 shows 359 and applies nothing until the field
    // is left; the list does not move.
    Mark();
    DirectionField()->setFocus(Qt::MouseFocusReason);
    Wheel(DirectionField(), -120);
    EXPECT_EQ(Deco().m_cbDirection.GetWindowText().str(), u"359°");
    EXPECT_EQ(Deco().m_cbDirection.GetCurSel(), -1);
    // One notch up over the box and one notch down over its field must together end where they
    // began, at 359.
    Wheel(&Deco().m_cbDirection, 120);
    Wheel(DirectionField(), -120);
    EXPECT_EQ(Deco().m_cbDirection.GetWindowText().str(), u"359°");
    EXPECT_EQ(UndoCount(), 0u);
    Leave();
    EXPECT_EQ(ObjectDecorate().nSizeOption, 359);
    EXPECT_EQ(UndoCount(), 1u);

    // An item of the list applies its angle, even the one already set.
    Commit(DirectionField(), "0");
    // The step from 359 to 0 is the second one since Mark.
    EXPECT_EQ(UndoCount(), 2u);
    {
        // The drop-down list is a window of its own, so it is looked for among the visible
        // top-level widgets and not among the children of the box.
        Deco().m_cbDirection.ShowDropDown(TRUE);
        CListBox* pList = nullptr;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pBox = dynamic_cast<CListBox*>(p); pBox != nullptr && pBox->isVisible()) pList = pBox;
        ASSERT_NE(pList, nullptr);
        RECT rc;
        ASSERT_NE(pList->GetItemRect(7, &rc), LB_ERR);   // "左"
        // The row's rectangle is in the coordinates of the list's viewport, so the click goes
        // there, to the middle of the row.
        QTest::mouseClick(pList->GetViewport(), Qt::LeftButton, {}, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    }
    EXPECT_EQ(ObjectDecorate().nSizeOption, 0);
    // The angle was 0 before the click and is 0 after it, yet a step is added. Typing the same
    // value again, as in the first case of the table, adds none.
    EXPECT_EQ(UndoCount(), 3u);
    EXPECT_EQ(Deco().m_cbDirection.GetWindowText().str(), u"0°");
}

TEST_F(DecorateCtrl, SizeBeyondTheLimitAsksFirst)
{
    StartDecorate(u"DecorateSizeLimit=50\r\n");
    SetDecorate(Make(1, 0, 5, 0, 0));
    // The limit is 50 and goes by the size without its sign, so -60 is asked about and 50 itself
    // is not. After Cancel the object keeps its 5 while the field goes on showing the refused 60.
    // An unchanged value is neither asked about nor applied.
    const struct { const char* what; const char* text; int answer; bool bEnter; int size; size_t undo; const char16_t* shown; size_t asked; } cases[] = {
        {"beyond, cancelled", "60", IDCANCEL, false, 5, 0, u"60", 1},
        {"beyond below zero, confirmed", "-60", IDOK, true, -60, 1, u"-60", 1},
        {"within", "50", IDCANCEL, false, 50, 1, u"50", 0},
        {"unchanged", "50", IDCANCEL, true, 50, 0, u"50", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        const CTestApp& app = Answer(c.answer);
        Commit(SizeField(0), c.text, c.bEnter);
        EXPECT_EQ(ObjectDecorate().nSizeX, c.size);
        EXPECT_EQ(UndoCount(), c.undo);
        EXPECT_EQ(Deco().m_edSize[0].GetWindowText().str(), c.shown);
        // Must stop the test on a wrong count, since the first box is read next.
        ASSERT_EQ(app.m_boxes.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(app.m_boxes[0].str(), u"装飾のサイズが制限をオーバーしています。\nよろしいですか？");
            EXPECT_EQ(app.m_types[0], MB_OKCANCEL | MB_ICONWARNING);
        }
    }
    // The Enter presses above have committed fields and must not have closed the panel.
    EXPECT_TRUE(Deco().isVisible());

    // Without a limit nothing is asked.
    StartDecorate(u"DecorateSizeLimit=0\r\n");
    SetDecorate(Make(2, 0, 5, 0, 135));
    const CTestApp& app = Answer(IDCANCEL);
    Commit(SizeField(0), "200");
    EXPECT_EQ(ObjectDecorate().nSizeX, 200);
    EXPECT_TRUE(app.m_boxes.empty());
}

TEST_F(DecorateCtrl, SpinStepsApplyAtOnceOnlyWithTheLiveUpdate)
{
    // A live step from 5 to 6 reaches the object at once, although the limit is 3. A step away
    // from 0, the lower end of the range, shows 1 but waits for the commit. Without the live
    // update every step waits.
    const struct { const char* what; const char16_t* ini; int from; int applied; const char16_t* shown; size_t undo; int committed; } cases[] = {
        {"live, inside the range", u"StyleRealtimeUpdate=1\r\nDecorateSizeLimit=3\r\n", 5, 6, u"6", 1, 6},
        {"live, from the range end", u"StyleRealtimeUpdate=1\r\n", 0, 0, u"1", 0, 1},
        {"not live", u"StyleRealtimeUpdate=0\r\n", 5, 5, u"6", 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartDecorate(c.ini);
        SetDecorate(Make(1, 0, c.from, 0, 0));
        const CTestApp& app = Answer(IDOK);
        SpinUp(Deco().m_spSize[0]);
        EXPECT_EQ(Deco().m_edSize[0].GetWindowText().str(), c.shown);
        EXPECT_EQ(ObjectDecorate().nSizeX, c.applied);
        EXPECT_EQ(UndoCount(), c.undo);
        // The spin's counter is back at 0 after the step, so the next step starts from the middle
        // again.
        EXPECT_EQ(Deco().m_nSizeXSpin, 0);
        // The live step asks nothing even beyond the limit.
        EXPECT_TRUE(app.m_boxes.empty());
        // Leaving the field commits what is still waiting. In the first case 6 has been applied
        // already, so the count stays at the one step the spin made; in the others this is the
        // step that is counted.
        SizeField(0)->setFocus(Qt::MouseFocusReason);
        Leave();
        EXPECT_EQ(ObjectDecorate().nSizeX, c.committed);
        EXPECT_EQ(UndoCount(), 1u);
    }
}

TEST_F(DecorateCtrl, KindConversionsKeepFillPlacementAndBoardValues)
{
    StartDecorate(u"");
    struct CSizes { int kind, type, x, y, option; };
    // The sizes are carried over by what the new kind uses. A soft shadow of 3 and 5 becomes a
    // board of 3 + 5 = 8 each way. A shadow turned into a soft shadow keeps its distance and
    // direction and gets a softness of at least 1. An edge of 4 becomes a soft shadow with
    // distance 0, softness 4 and the direction 135. From one edge to another nothing but the
    // variant changes.
    const struct { const char* what; CSizes from; UINT nID; CSizes to; } cases[] = {
        {"soft shadow to board", {2, 2, 3, 5, 45}, 36657, {3, 0, 8, 8, 0}},
        {"drop shadow to soft shadow", {2, 0, 4, 0, 225}, 36643, {2, 2, 4, 1, 225}},
        {"3D shadow to soft shadow keeps a softness", {2, 1, 4, 3, 225}, 36643, {2, 2, 4, 3, 225}},
        {"edge to soft shadow", {1, 0, 4, 0, 0}, 36643, {2, 2, 0, 4, 135}},
        {"board to edge", {3, 0, 20, 10, 0}, 36627, {1, 2, 20, 20, 0}},
        {"drop shadow to edge", {2, 0, 6, 2, 90}, 36626, {1, 1, 6, 0, 0}},
        {"soft shadow to edge", {2, 2, 6, 9, 90}, 36625, {1, 0, 9, 0, 0}},
        {"edge to drop shadow", {1, 0, 6, 6, 1}, 36641, {2, 0, 6, 0, 135}},
        {"soft shadow to 3D shadow", {2, 2, 6, 9, 90}, 36642, {2, 1, 6, 0, 90}},
        {"drop shadow to board", {2, 0, 6, 2, 90}, 36657, {3, 0, 6, 6, 0}},
        {"edge to board", {1, 0, 7, 3, 1}, 36657, {3, 0, 7, 7, 0}},
        {"edge to another edge", {1, 0, 7, 3, 1}, 36629, {1, 4, 7, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _KWK_DECORATE from = Make(c.from.kind, c.from.type, c.from.x, c.from.y, c.from.option);
        // These five values differ from those Make leaves, so a conversion that started from a
        // fresh decoration would lose them and be noticed.
        from.nSort = 2;
        from.nSrc = 1;
        from.nRound = 9;
        from.nOffsetX = -3;
        from.nOffsetY = 4;
        SetDecorate(from);
        ChooseKind(c.nID);
        const _KWK_DECORATE d = ObjectDecorate();
        EXPECT_EQ(d.nSizeX, c.to.x);
        EXPECT_EQ(d.nKind, c.to.kind);
        EXPECT_EQ(d.nType, c.to.type);
        EXPECT_EQ(d.nSizeY, c.to.y);
        EXPECT_EQ(d.nSizeOption, c.to.option);
        EXPECT_EQ(d.brush.nKind, 3);
        EXPECT_EQ(GetBrushColor(d.brush), 0xFF2040C0u);
        EXPECT_EQ(d.nSort, 2);
        EXPECT_EQ(d.nSrc, 1);
        EXPECT_EQ(d.nRound, 9);
        EXPECT_EQ(d.nOffsetX, -3);
        EXPECT_EQ(d.nOffsetY, 4);
        // However many values a conversion changes, the operator takes it back with one undo.
        EXPECT_EQ(UndoCount(), 1u);
    }
    // Kind, fill, variant, both sizes, direction, placement and reference
    // of slot 0; never the roundness, the offsets or the slot's filter.
    EXPECT_EQ(LastFlags(), (std::set<int>{4, 5, 6, 7, 8, 9, 11, 12}));
    EXPECT_EQ(m_doc->m_strSnapshotLabel.str(), u"スタイル変更");
    // The menu opens with its corner at the lower left corner of the title.
    const QPoint ptTitle = Deco().m_stTitle.mapToGlobal(QPoint(0, Deco().m_stTitle.height()));
    EXPECT_EQ(m_ptMenu, ptTitle);

    // Keys pressed in the open menu are the menu's, not the focused field's.
    SetDecorate(Make(1, 0, 4, 0, 0));
    SizeField(0)->setFocus(Qt::MouseFocusReason);
    // Up in the freshly opened menu reaches the board entry and Return chooses it. The edge of 4
    // becomes a board 4 by 4; had Up gone to the focused size field, the size would no longer be
    // 4.
    QTimer::singleShot(0, [] {
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            QTest::keyClick(pPopup, Qt::Key_Up);
            QTest::keyClick(pPopup, Qt::Key_Return);
        }
        // Closes a menu that the keys did not close, because the click below would otherwise never
        // return.
        if (QWidget* pPopup = QApplication::activePopupWidget()) pPopup->close();
    });
    Click(&Deco().m_btKind);
    EXPECT_EQ(ObjectDecorate().nKind, 3);
    EXPECT_EQ(ObjectDecorate().nSizeY, 4);
}

TEST_F(DecorateCtrl, ShowsTheRowsAndTitleOfItsKind)
{
    StartDecorate(u"");
    // One bit for each part of the panel that depends on the kind, so that a table row can name a
    // set of them.
    enum { Second = 1, Direction = 2, Separate = 4, Gear = 8 };
    // A variant without a name of its own takes the general title of its kind and that kind's
    // plain rows. Only the soft shadow, the board and an edge with separate widths show a second
    // size. Only a board may go below zero with its spin, down to -999.
    const struct { const char* what; int kind, type, option, fill; const char16_t* title; int rows; int lower; } cases[] = {
        {"edge", 1, 0, 0, 3, u" エッジ", 0 | Separate, 0},
        {"soft edge with two widths", 1, 1, 1, 3, u" ソフトエッジ", Second | Separate, 0},
        {"soft blur 2 edge", 1, 4, 0, 1, u" ソフトぼかし２エッジ", Separate, 0},
        {"edge of an unknown variant", 1, 9, 0, 0, u" エッジ", Separate, 0},
        {"drop shadow", 2, 0, 135, 3, u" ドロップシャドウ", Direction, 0},
        {"3D shadow", 2, 1, 135, 2, u" ３Ｄシャドウ", Direction, 0},
        {"soft shadow", 2, 2, 135, 3, u" ソフトシャドウ", Second | Direction, 0},
        {"shadow of an unknown variant", 2, 7, 135, 3, u" シャドウ", Direction, 0},
        {"board", 3, 0, 0, 1, u" ボード", Second | Gear, -999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _KWK_DECORATE d = Make(c.kind, c.type, 3, 2, c.option);
        d.brush.nKind = c.fill;
        d.nSrc = 2;
        d.nSort = 1;
        SetDecorate(d);
        CDecorateCtrl& e = Deco();
        EXPECT_EQ(e.m_stTitle.GetWindowText().str(), c.title);
        EXPECT_EQ(e.m_bEmpty, 0);
        EXPECT_EQ(e.GetBackColor(), RGB(85, 85, 85));
        // The list joins reference and placement into one index, 3 * nSrc + nSort: here 3 * 2 + 1
        // = 7.
        EXPECT_EQ(e.m_cbPlacement.GetCurSel(), 7);
        EXPECT_TRUE(e.m_edSize[0].isVisible());
        EXPECT_EQ(e.m_edSize[1].isVisible(), (c.rows & Second) != 0);
        EXPECT_EQ(e.m_spSize[1].isVisible(), (c.rows & Second) != 0);
        EXPECT_EQ(e.m_cbDirection.isVisible(), (c.rows & Direction) != 0);
        EXPECT_EQ(e.m_btSeparate.isVisible(), (c.rows & Separate) != 0);
        EXPECT_EQ(e.m_btBoard.isVisible(), (c.rows & Gear) != 0);
        if (c.rows & Separate) {
            EXPECT_EQ(e.m_btSeparate.GetWindowText().str(), u"縦横別");
            const QImage check = e.m_btSeparate.grab().toImage();
            // The mask drops the alpha byte, so only the colour of the pixel near the upper right
            // corner is compared.
            EXPECT_EQ(check.pixel(check.width() - 2, 1) & 0xFFFFFFu, 0x3C3C3Cu);
        }
        EXPECT_EQ(e.m_spSize[0].GetLower(), c.lower);
        // The fill decides which tools show: the eyedropper for a plain colour, kind 3, and the
        // file button for a texture, kind 1. The gradation button is checked for both kind 0 and
        // kind 2.
        EXPECT_EQ(e.m_btSyringe.isVisible(), c.fill == 3);
        EXPECT_EQ(e.m_btTextureFile.isVisible(), c.fill == 1);
        EXPECT_EQ(e.m_btTexture.GetCheck(), c.fill == 1 ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(e.m_btGradation.GetCheck(), c.fill == 0 || c.fill == 2 ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(e.m_edSize[0].GetWindowText().str(), u"3");
        // The board panel is filled for a board only.
        EXPECT_EQ(e.m_wndBoard.m_nIndex, c.kind == 3 ? 0 : -1);
        // With the fields disabled for the other kinds, nothing can be typed into a panel that
        // belongs to no slot.
        EXPECT_EQ(e.m_wndBoard.m_rows[0].edValue.IsWindowEnabled(), c.kind == 3 ? TRUE : FALSE);
    }

    // An empty slot: only its title, in the empty look; -1 not even that.
    Deco().SelectDecorate(0);
    EXPECT_TRUE(Deco().m_stTitle.isVisible());
    EXPECT_TRUE(Deco().m_stTitle.GetWindowText().IsEmpty());
    EXPECT_FALSE(Deco().m_btKind.isVisible());
    EXPECT_FALSE(Deco().m_edSize[0].isVisible());
    EXPECT_FALSE(Deco().m_pvPreview.isVisible());
    EXPECT_EQ(Deco().GetBackColor(), RGB(70, 70, 70));
    EXPECT_EQ(Deco().m_decorate.brush.solid[0], 255);
    EXPECT_EQ(Board().m_nIndex, -1);
    Deco().SelectDecorate(-1);
    EXPECT_FALSE(Deco().m_stTitle.isVisible());
    // A blank editor writes nothing.
    Mark();
    // No slot is selected after -1, so the apply has to stop before it reaches the host.
    Deco().ApplyDecorate();
    EXPECT_EQ(m_pHost->m_nApplies, 0);
}

TEST_F(DecorateCtrl, SeparateWidthsAndTheGear)
{
    StartDecorate(u"");
    _KWK_DECORATE edge = Make(1, 0, 7, 0, 0);
    edge.nRound = 9;
    edge.nOffsetX = 11;
    SetDecorate(edge);
    // Switching separate widths on copies the first width to the second, so the edge looks the
    // same until one of them is edited. The option field holds the switch.
    Click(&Deco().m_btSeparate);
    EXPECT_EQ(ObjectDecorate().nSizeX, 7);
    EXPECT_EQ(ObjectDecorate().nSizeY, 7);
    EXPECT_EQ(ObjectDecorate().nSizeOption, 1);
    EXPECT_EQ(Deco().m_btSeparate.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(Deco().m_edSize[1].isVisible());
    EXPECT_EQ(UndoCount(), 1u);

    Commit(SizeField(1), "4", true);
    Click(&Deco().m_btSeparate);
    // Switching it off joins the widths 7 and 4 into their mean, (7 + 4) / 2 = 5 with the half cut
    // off, and sets the second one to 0.
    EXPECT_EQ(ObjectDecorate().nSizeX, 5);
    EXPECT_EQ(ObjectDecorate().nSizeY, 0);
    EXPECT_EQ(ObjectDecorate().nSizeOption, 0);
    EXPECT_FALSE(Deco().m_edSize[1].isVisible());
    // The decoration's own applies leave the roundness and offsets.
    EXPECT_EQ(ObjectDecorate().nRound, 9);
    EXPECT_EQ(ObjectDecorate().nOffsetX, 11);
    // Switch on, the width 4, and switch off: three steps since the edge was set.
    EXPECT_EQ(UndoCount(), 3u);

    // The gear does nothing for an edge or a shadow.
    for (const _KWK_DECORATE& d : {Make(1, 0, 7, 0, 0), Make(2, 2, 3, 3, 135)}) {
        SetDecorate(d);
        // The handler is called directly, because the button is hidden for these kinds and cannot
        // be clicked.
        Deco().OnBoardPanel();
        EXPECT_FALSE(Board().isVisible());
    }
    // For a board it shows the panel on top until the page changes or
    // another kind is shown.
    SetDecorate(Make(3, 0, 40, 20, 0));
    Click(&Deco().m_btBoard);
    EXPECT_TRUE(Board().isVisible());
    // Qt draws child widgets in the order of this list, so the last one lies on top and covers the
    // other controls.
    EXPECT_EQ(Deco().GetClientArea()->children().last(), &Board());
    // Another board in the same slot leaves the open panel open, as happens after every apply from
    // the panel itself.
    SetDecorate(Make(3, 0, 41, 20, 0));
    EXPECT_TRUE(Board().isVisible());
    // A click on the title asks the host for page 0, and the host's SelectPage hides the panel.
    Click(&Deco().m_stTitle);
    EXPECT_EQ(m_pHost->m_pages.back(), 0);
    EXPECT_FALSE(Board().isVisible());
    Click(&Deco().m_btBoard);
    SetDecorate(Make(1, 0, 7, 0, 0));
    EXPECT_FALSE(Board().isVisible());
    // SetDecorate marks at its end, so 0 means that showing the edge and hiding the panel applied
    // nothing.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(DecorateCtrl, BoardPanelCommitsItsFiveValues)
{
    StartDecorate(u"DecorateSizeLimit=100\r\n");
    _KWK_DECORATE board = Make(3, 0, 40, 20, 0);
    board.nRound = 6;
    board.nOffsetX = 10;
    board.nOffsetY = -10;
    SetDecorate(board);
    Click(&Deco().m_btBoard);
    ASSERT_TRUE(Board().isVisible());
    EXPECT_EQ(Board().m_rows[3].edValue.GetWindowText().str(), u"10");

    // The field numbers are the panel's rows: width, height, roundness, offset X and offset Y.
    // With a limit of 100, -150 and 101 are asked about, again by the value without its sign. The
    // roundness takes -5 without a question. After Cancel the object keeps 10 and the field goes
    // on showing the refused text.
    const struct { const char* what; int field; const char* text; int answer; bool bEnter; int value; size_t undo; const char16_t* shown; size_t asked; } cases[] = {
        {"offset X beyond, cancelled", 3, "-150", IDCANCEL, false, 10, 0, u"-150", 1},
        {"offset X beyond, confirmed", 3, "-150", IDOK, true, -150, 1, u"-150", 1},
        {"roundness below zero", 2, "-5", IDCANCEL, false, -5, 1, u"-5", 0},
        {"unchanged width", 0, "40", IDCANCEL, true, 40, 0, u"40", 0},
        {"offset Y beyond", 4, "101", IDOK, false, 101, 1, u"101", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mark();
        const CTestApp& app = Answer(c.answer);
        Commit(BoardField(c.field), c.text, c.bEnter);
        const _KWK_DECORATE d = ObjectDecorate();
        // In the order of the panel's rows, so that the field number of a case picks its value.
        const int values[] = {d.nSizeX, d.nSizeY, d.nRound, d.nOffsetX, d.nOffsetY};
        EXPECT_EQ(values[c.field], c.value);
        EXPECT_EQ(UndoCount(), c.undo);
        EXPECT_EQ(Board().m_rows[c.field].edValue.GetWindowText().str(), c.shown);
        ASSERT_EQ(app.m_boxes.size(), c.asked);
        if (c.asked) {
            EXPECT_EQ(app.m_boxes[0].str(), u"ボードのオフセットが制限をオーバーしています。\nよろしいですか？");
        }
        // Neither Enter nor a message box may close the panel.
        EXPECT_TRUE(Board().isVisible());
    }
    // The five board values of slot 0 only.
    EXPECT_EQ(LastFlags(), (std::set<int>{7, 8, 10, 13, 14}));

    // The width changed in the panel shows in the editor after the refresh,
    // and the other way round.
    Commit(BoardField(0), "55");
    EXPECT_EQ(ObjectDecorate().nSizeX, 55);
    // The apply makes the host show the slot again, and that refreshes the editor and the board
    // panel alike. Both views must therefore follow a change made in either of them.
    EXPECT_EQ(Deco().m_edSize[0].GetWindowText().str(), u"55");
    Commit(SizeField(1), "-30");
    EXPECT_EQ(ObjectDecorate().nSizeY, -30);
    EXPECT_EQ(Board().m_rows[1].edValue.GetWindowText().str(), u"-30");

    // A cleared panel writes nothing.
    Deco().SelectDecorate(0);
    // SelectDecorate clears only the editor and its panel. The object keeps its board, which is
    // why the width is still 55 at the end.
    ASSERT_FALSE(Board().m_rows[0].edValue.IsWindowEnabled());
    Mark();
    Board().m_rows[0].edValue.SetWindowText(u"77");
    // Commit and apply are called directly, as the disabled field cannot be typed into. The text
    // 77 differs from the stored width, so only the missing slot can hold it back.
    Board().OnCommit(0);
    Board().ApplyBoard();
    EXPECT_EQ(m_pHost->m_nApplies, 0);
    EXPECT_EQ(ObjectDecorate().nSizeX, 55);
}

TEST_F(DecorateCtrl, FillDialogsAndKindButtons)
{
    StartDecorate(u"");
    _KWK_DECORATE d = Make(2, 0, 4, 0, 135);
    // Brush kind 0 already shows as a gradation, but a click on the button turns it into kind 2
    // and counts as a change.
    d.brush.nKind = 0;
    SetDecorate(d);
    Click(&Deco().m_btGradation);
    EXPECT_EQ(ObjectDecorate().brush.nKind, 2);
    EXPECT_EQ(UndoCount(), 1u);

    // The gradation editor knows a decoration editor opened it.
    CGradationDialog::SetDoModalHook([](CGradationDialog& dlg) {
        EXPECT_EQ(dlg.m_nOwnerKind, 2);
        EXPECT_NE(dynamic_cast<CDecorateCtrl*>(dlg.m_pOwner), nullptr);
        // The hook edits the dialog's working brush as an operator would, and the OK it returns
        // makes the editor apply that brush to the object.
        dlg.m_brWork.nColorCnt = 2;
        dlg.m_brWork.color[1] = {255, 0, 200, 0, 100};
        return IDOK;
    });
    Click(&Deco().m_pvPreview);
    EXPECT_EQ(ObjectDecorate().brush.color[1].g, 200);
    EXPECT_EQ(UndoCount(), 2u);

    // The texture placement dialog never gets the 3D flag here.
    Click(&Deco().m_btTexture);
    EXPECT_EQ(ObjectDecorate().brush.nKind, 1);
    // Puts the layer in 3D mode, where the flag would be set if the editor passed it on.
    Layer().SetLayerMode(2);
    // Starts at a value the dialog cannot mean, so that a hook that never ran is not taken for a
    // flag of 0.
    int b3D = -1;
    CTextureDialog::SetDoModalHook([&b3D](CTextureDialog& dlg) {
        b3D = dlg.m_b3DLayer;
        return IDCANCEL;
    });
    Mark();
    Click(&Deco().m_pvPreview);
    // Removed at once, because the hook refers to the local b3D and would outlive it.
    CTextureDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(b3D, 0);
    EXPECT_EQ(UndoCount(), 0u);
    // The texture fill is already chosen, so clicking its button again applies nothing.
    Click(&Deco().m_btTexture);
    EXPECT_EQ(UndoCount(), 0u);

    // The eyedropper: one click on, a press off the canvas picks nothing
    // and ends it.
    Click(&Deco().m_btSingle);
    Mark();
    Click(&Deco().m_btSyringe);
    EXPECT_EQ(Deco().m_bSyringe, 1);
    // While the eyedropper is on, the editor holds the mouse, so the next press comes to it
    // wherever the pointer is. The grab has to be given back with that press, or the rest of the
    // program would get no mouse input.
    EXPECT_EQ(QWidget::mouseGrabber(), &Deco());
    QTest::mousePress(&Deco(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(Deco().m_bSyringe, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(UndoCount(), 0u);
    Click(&Deco().m_btSyringe);
    // A second click on the button ends the eyedropper without a pick.
    Click(&Deco().m_btSyringe);
    EXPECT_EQ(Deco().m_bSyringe, 0);

    // Reference and placement from the list.
    Choose(Deco().m_cbPlacement, 5);
    // Index 5 is taken apart as 5 / 3 = 1 for the reference and 5 % 3 = 2 for the placement.
    EXPECT_EQ(ObjectDecorate().nSrc, 1);
    EXPECT_EQ(ObjectDecorate().nSort, 2);
}

TEST_F(DecorateCtrl, LayoutFollowsTheGrid)
{
    // No caption is opened: the layout needs only the panel, and SetDecorate then leaves out the
    // engine.
    StartDecorate(u"", false);
    for (const double dpi : {96.0, 144.0}) {
        SCOPED_TRACE(dpi);
        // The units are globals read at layout time, so they are set before the board is shown and
        // laid out, and the expected values below are taken from them afterwards.
        SetLayoutUnits(dpi, dpi);
        SetDecorate(Make(3, 0, 1, 1, 0));
        m_pHost->RecalcLayout();
        // A hidden panel is laid out when it shows.
        Deco().OnBoardPanel();
        const int W = g_nCellWidth, H = g_nRowHeight, gx = g_nGapX, gy = g_nGapY, mx = g_nMarginX, b = g_nBorderX;
        CDecorateCtrl& e = Deco();
        // Three rows with a gap above, between and below them, plus one pixel of border at the top
        // and at the bottom.
        EXPECT_EQ(e.height(), 3 * H + 4 * gy + 2);
        const int w = e.GetClientWidth();
        // The columns are counted from the right edge: the label at c1, the field at c2 and the
        // spin at c3. The field is two cells wide, so it ends exactly where the spin begins.
        const int c1 = w - mx - 4 * W, c2 = w - mx - 3 * W, c3 = w - mx - W;
        // Each rectangle is given as left, top, width and height. The rows start at gy, H + 2 * gy
        // and 2 * H + 3 * gy; plain labels are lower than a row by the border width b.
        const struct { QWidget* pWnd; QRect rc; } rects[] = {
            {&e.m_stTitle, QRect(-1, -1, w - 2 * mx - 5 * W + 1, H - b + 1)},
            {&e.m_btKind, QRect(w - 2 * mx - 5 * W, 0, W, H)},
            {&e.m_pvPreview, QRect(mx, H + 2 * gy, 2 * W + gx, 2 * (H - b) + gy)},
            {&e.m_btTexture, QRect(4 * W + 3 * gx + 2 * mx, H + 2 * gy, W, H)},
            {&e.m_cbPlacement, QRect(2 * W + gx + 2 * mx, 2 * H + 3 * gy, 3 * W + 2 * gx, H)},
            {&e.m_btSyringe, QRect(w - 2 * mx - 5 * W, H + 2 * gy, W, H)},
            {&e.m_stSize[1], QRect(c1, H + 2 * gy, W, H - b)},
            {&e.m_edSize[0], QRect(c2, gy, 2 * W, H)},
            {&e.m_spSize[1], QRect(c3, H + 2 * gy, W, H)},
            {&e.m_cbDirection, QRect(c2, 2 * H + 3 * gy, 3 * W, H)},
            {&e.m_btBoard, QRect(c3, 2 * H + 3 * gy, W, H - b)},
            {&e.m_wndBoard, QRect(w - 9 * W - 3 * mx + 1, -1, 9 * W + 3 * mx, 4 * gy + 3 * H + 2)},
            {&Board().m_rows[2].edValue, QRect(mx + W, 2 * H + 3 * gy, 2 * W, H)},
            {&Board().m_rows[3].stLabel, QRect(2 * mx + 4 * W, gy, 2 * W, H - b)},
            {&Board().m_rows[4].spValue, QRect(2 * mx + 8 * W, H + 2 * gy, W, H)},
        };
        // The class name in the message tells which kind of control is out of place, as the loop
        // has no other label for it.
        for (const auto& r : rects) EXPECT_EQ(r.pWnd->geometry(), r.rc) << r.pWnd->metaObject()->className();
        EXPECT_EQ(e.m_cbPlacement.GetDroppedHeight(), 8 * H - 3 * gy);
    }
    // Later tests in the same process share these globals, so they are put back to 96 dpi.
    SetLayoutUnits(96, 96);
}

} // namespace
