// The tool bars' own controls on a frame's edit bar: the combo boxes'
// wheel and arrow keys with the command they post to the frame, the font
// box that cannot be typed into, and the undo and redo lists of the active
// caption.

#include "editor/frame/ToolBarButtons.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

#include "editor/controls/KwFontTree.h"
#include "editor/tests/FrameTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/command/CptDrawFonts.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/QtMessagePump.h"

namespace {

// Keeps the commands that reach the frame.
class CCommandFrame : public CMainFrame {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.emplace_back(wParam, lParam);
        return TRUE;
    }
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
};

void Wheel(QWidget* pWidget, int nDelta)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &wheel);
}

bool Key(QWidget* pWidget, int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent key(QEvent::KeyPress, nKey, modifiers);
    QApplication::sendEvent(pWidget, &key);
    return key.isAccepted();
}

}  // namespace

class ToolBarControls : public CFrameTest<CCommandFrame> {
protected:
    CCommandFrame& NewFrame(const std::u16string& strIni = u"")
    {
        StartWith(strIni);
        return CFrameTest<CCommandFrame>::NewFrame();
    }
    template <class T>
    T& Button(UINT nID)
    {
        CMFCToolBar& bar = m_frame->m_wndEditBar;
        auto* p = dynamic_cast<T*>(bar.GetButton(bar.CommandToIndex(nID)));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // The commands the frame received once the posted ones arrived.
    std::vector<std::pair<WPARAM, LPARAM>> Posted()
    {
        QApplication::processEvents();
        auto commands = m_frame->m_commands;
        m_frame->m_commands.clear();
        return commands;
    }
    CKwQtMessagePump m_pump;   // the program's delivery of posted messages
};

TEST_F(ToolBarControls, TheWheelAndTheArrowsStepTheSizeBox)
{
    NewFrame();
    auto& size = Button<CToolBarComboBoxButton>(35344);
    CCptDrawComboBox* pCombo = size.GetComboBox();
    ASSERT_NE(pCombo, nullptr);
    ASSERT_NE(size.GetEditField(), nullptr);
    const LPARAM lCombo = reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd());
    ASSERT_TRUE(size.SelectItem(0));

    Wheel(pCombo, 120);   // upwards at the first item
    EXPECT_EQ(size.GetText(), u"200Pixel");
    Posted();
    Wheel(pCombo, -120);
    EXPECT_EQ(size.GetCurSel(), 1);
    EXPECT_EQ(size.GetText(), u"198Pixel");
    EXPECT_EQ(size.GetEditField()->text(), QStringLiteral("198Pixel"));
    EXPECT_EQ(Posted(), (std::vector<std::pair<WPARAM, LPARAM>>{{MAKEWPARAM(35344, 0), lCombo}}));

    const struct { const char* what; int key; Qt::KeyboardModifiers mods; bool open; int after; bool posted; } cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, false, 2, true},
        {"up", Qt::Key_Up, Qt::NoModifier, false, 1, true},
        {"down with Ctrl", Qt::Key_Down, Qt::ControlModifier, false, 1, false},
        {"down with the list open", Qt::Key_Down, Qt::NoModifier, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open) pCombo->ShowDropDown(TRUE);
        Key(size.GetEditField(), c.key, c.mods);
        EXPECT_EQ(size.GetCurSel(), c.after);
        EXPECT_EQ(Posted().size(), c.posted ? 1u : 0u);
        pCombo->ShowDropDown(FALSE);
    }
    // The last item stays the last.
    size.SelectItem(size.GetCount() - 1);
    Key(size.GetEditField(), Qt::Key_Down);
    EXPECT_EQ(size.GetText(), u"10Pixel");
    EXPECT_TRUE(Posted().empty());
}

// A size typed into the box is applied by Enter: the box takes the text and
// posts its command; with the list open Enter is the list's.
TEST_F(ToolBarControls, EnterAppliesASizeTypedIntoTheSizeBox)
{
    NewFrame();
    auto& size = Button<CToolBarComboBoxButton>(35344);
    CCptDrawComboBox* pCombo = size.GetComboBox();
    ASSERT_NE(pCombo, nullptr);
    ASSERT_NE(size.GetEditField(), nullptr);
    const LPARAM lCombo = reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd());
    Posted();
    size.GetEditField()->setText(QStringLiteral("77"));
    EXPECT_TRUE(Key(size.GetEditField(), Qt::Key_Return));
    EXPECT_EQ(size.GetText(), u"77");
    EXPECT_EQ(Posted(), (std::vector<std::pair<WPARAM, LPARAM>>{{MAKEWPARAM(35344, 0), lCombo}}));
    size.GetEditField()->setText(QStringLiteral("80"));
    Key(size.GetEditField(), Qt::Key_Enter);
    EXPECT_EQ(size.GetText(), u"80");
    EXPECT_EQ(Posted().size(), 1u);
}

// The drop list of the platform's combo box: a click on the row already
// chosen closes it as a click on another does, and a box near the screen's
// bottom opens its list upwards, wholly on the screen.
TEST_F(ToolBarControls, TheDropListClosesOnTheChosenRowAndOpensUpwardsAtTheScreensBottom)
{
    QWidget host;
    host.setGeometry(0, 0, 200, 60);
    auto* pCombo = new CComboBox(&host, CBS_DROPDOWNLIST);
    pCombo->setGeometry(10, 10, 120, 22);
    for (const char16_t* psz : {u"格子", u"黒", u"灰色", u"白", u"指定色", u"静止画"}) pCombo->AddString(psz);
    pCombo->SetCurSel(1);
    host.show();
    QApplication::processEvents();
    const QRect rcScreen = host.screen()->availableGeometry();

    const auto list = [&]() -> QWidget* {
        for (QWidget* p : QApplication::topLevelWidgets())
            if (p != &host && p->isVisible() && (p->windowFlags() & Qt::Popup) == Qt::Popup) return p;
        return nullptr;
    };
    const struct {
        const char* what;
        int y;        // the box's top on the screen
        bool bAbove;  // the list opens above it
    } places[] = {{"at the top", 10, false}, {"at the bottom", rcScreen.bottom() - 40, true}};
    for (const auto& c : places) {
        SCOPED_TRACE(c.what);
        host.move(0, c.y - 10);
        QApplication::processEvents();
        pCombo->ShowDropDown(TRUE);
        QWidget* pList = list();
        ASSERT_NE(pList, nullptr);
        const QRect rcList = pList->geometry(), rcBox(pCombo->mapToGlobal(QPoint(0, 0)), pCombo->size());
        EXPECT_TRUE(rcScreen.contains(rcList)) << rcList.top() << " to " << rcList.bottom();
        if (c.bAbove) EXPECT_LE(rcList.bottom(), rcBox.top());
        else EXPECT_GE(rcList.top(), rcBox.bottom());
        // A click in the middle of the chosen row, the second of six.
        const int nRowHeight = (rcList.height() - 2) / pCombo->GetCount();
        const QPoint pt(rcList.width() / 2, 1 + nRowHeight + nRowHeight / 2);
        QWidget* pTarget = pList->childAt(pt) != nullptr ? pList->childAt(pt) : pList;
        const QPoint at = pTarget->mapFrom(pList, pt);
        QMouseEvent press(QEvent::MouseButtonPress, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pTarget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, pTarget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(pTarget, &release);
        EXPECT_FALSE(pCombo->GetDroppedState());
        EXPECT_EQ(pCombo->GetCurSel(), 1);
        pCombo->ShowDropDown(FALSE);
    }
}

TEST_F(ToolBarControls, TheFontBoxIsATreeAndCannotBeTypedInto)
{
    NewFrame(u"TextListFolderDisp=1\r\n");
    auto& font = Button<CToolBarFontComboBoxButton>(35328);
    EXPECT_EQ(font.GetCount(), 0);
    EXPECT_EQ(font.m_nDropHeight, 1);
    QLineEdit* pEdit = font.GetEditField();
    ASSERT_NE(pEdit, nullptr);
    EXPECT_FALSE(pEdit->isEnabled());
    EXPECT_FALSE(pEdit->isVisibleTo(font.GetComboBox()));

    // The wheel steps through the installed names.
    CStringArray names{u"Alpha", u"Beta", u"Gamma"};
    CToolBarFontComboBoxButton::SetFontTree(m_frame->GetFrameHwnd(), nullptr, &names);
    font.SetText(u"Beta");
    Wheel(font.GetComboBox(), -120);
    EXPECT_EQ(font.GetText(), u"Gamma");
    Wheel(font.GetComboBox(), -120);
    EXPECT_EQ(font.GetText(), u"Gamma");
    Wheel(font.GetComboBox(), 120);
    EXPECT_EQ(font.GetText(), u"Beta");
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(LOWORD(posted[0].first), 35328);

    // With the class images and the installed names the box makes the one
    // shared tree pop-up, which tells the main window of a choice.
    CStringArray& installed = *CCptDrawCommand::GetCptDrawFonts()->GetFontList();
    const CStringArray saved = installed;
    installed = {u"===Class===", u"Alpha"};
    m_frame->m_pFolderImages = new CKwImageList{20, 20, {QImage(20, 20, QImage::Format_ARGB32)}};
    for (int nRound = 0; nRound < 2; ++nRound) m_frame->OnToolbarReset(132, 0);
    CKwCmbPopUp* pPopup = CToolBarFontComboBoxButton::GetFontPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_EQ(CCptDrawTreeComboBox::s_hNotify, m_frame->GetFrameHwnd());
    EXPECT_EQ(pPopup->m_tree.GetBkColor(), RGB(0x41, 0x41, 0x41));
    EXPECT_NE(pPopup->m_tree.GetRootItem(), nullptr);
    m_frame.reset();
    EXPECT_EQ(CToolBarFontComboBoxButton::GetFontPopup(), nullptr);   // went with the main window
    installed = saved;
    CCptDrawTreeComboBox::s_hNotify = nullptr;
    CToolBarFontComboBoxButton::SetFontTree(nullptr, nullptr, nullptr);
}

TEST_F(ToolBarControls, TheUndoAndRedoListsShowTheCaptionsSteps)
{
    NewFrame();
    CCptDrawDoc& doc = OpenCaption();
    doc.AddUndo(IDS_UNDO_ACTION, 0, u"開く");
    for (const char16_t* pszStep : {u"A", u"B", u"C"}) {
        ASSERT_EQ(doc.GetCommand()->AddNewRect({10, 10}, {50, 50}, 0), 1);
        doc.AddUndo(IDS_UNDO_ACTION, 0, pszStep);
    }
    auto& undo = Button<CToolBarDoButton>(57643);
    auto& redo = Button<CToolBarDoButton>(57644);
    EXPECT_EQ(undo.m_nKind, 0);
    EXPECT_EQ(redo.m_nKind, 1);
    auto labels = [](CDoPopupMenu& popup) {
        std::vector<CString> v;
        CDoListBox& list = popup.GetMenuBar().GetList();
        for (int i = 0; i < list.GetCount(); ++i) {
            CString str;
            list.GetText(i, str);
            v.push_back(str);
        }
        return v;
    };

    std::unique_ptr<CDoPopupMenu> pUndo(undo.CreatePopupMenu(nullptr));
    ASSERT_NE(pUndo, nullptr);
    EXPECT_EQ(labels(*pUndo), (std::vector<CString>{u"C", u"B", u"A"}));
    pUndo->GetMenuBar().OnHover(1);
    EXPECT_EQ(pUndo->GetMenuBar().GetFooterText(), u"2操作元に戻す");
    EXPECT_EQ(pUndo->GetMenuBar().GetList().GetSelectedTo(), 1);
    pUndo->GetMenuBar().OnChoose(1);
    EXPECT_EQ(doc.m_strSnapshotLabel, u"A");
    EXPECT_EQ(doc.m_redoLabels.size(), 2u);

    std::unique_ptr<CDoPopupMenu> pRedo(redo.CreatePopupMenu(nullptr));
    ASSERT_NE(pRedo, nullptr);
    EXPECT_EQ(labels(*pRedo), (std::vector<CString>{u"B", u"C"}));
    pRedo->GetMenuBar().OnHover(0);
    EXPECT_EQ(pRedo->GetMenuBar().GetFooterText(), u"1操作やり直し");

    CMFCToolBar::SetCustomizeMode(TRUE);
    EXPECT_EQ(undo.CreatePopupMenu(nullptr), nullptr);
    CMFCToolBar::SetCustomizeMode(FALSE);

    // The kind survives the bar's stored contents.
    CMFCToolBar bar;
    bar.InsertButton(redo.Clone());
    CMFCToolBar back;
    ASSERT_TRUE(back.RestoreContents(bar.SaveContents()));
    auto* pBack = dynamic_cast<CToolBarDoButton*>(back.GetButton(0));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_nKind, 1);
}
