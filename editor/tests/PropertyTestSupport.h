#pragma once
// The property pane's tests: the program's main frame on the whole
// application, a caption opened in it whose view records its hints and
// passes them to the frame as the canvas view does (so every apply comes
// back to the pane), objects made through the engine, the engine's
// journal lines and the undo labels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/properties/PropertyPane.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/FontSetup.h"
#include "platform/qt/CommonCtrls.h"

class CPaneHintView : public CHintView {
public:
    void OnUpdate(CView* pSender, LPARAM lHint, CCmdTarget* pHint) override
    {
        CHintView::OnUpdate(pSender, lHint, pHint);
        if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd))
            pFrame->OnViewReady(static_cast<WPARAM>(lHint), 0);
    }
};

class CPropertyTest : public CFrameTest<CMainFrame, CTestApp> {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CFrameTest::SetUp();
        ForgetEngineDefaults();
        // Embedded pictures live in the image cache.
        ASSERT_EQ(CDrawInfo::GetCashCollection()->SetCashFolder(u"C:\\cache"), 1);
        Start(u"");
    }
    void TearDown() override
    {
        KwSetFileDialogShownHook(nullptr);
        CFrameTest::TearDown();
        CDrawInfo::GetCashCollection()->ClearCash();
        ForgetEngineDefaults();
    }
    // The application with the settings lines, its frame shown and an
    // empty caption of one layer.
    void Start(const std::u16string& strIni)
    {
        m_doc.reset();
        StartWith(strIni);
        NewFrame();
        m_frame->resize(1200, 900);
        m_frame->show();
        // Focus and keys go to the active window.
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame.get());
        OpenCaption<CPaneHintView>();
        m_frame->MDIGetActive()->ActivateFrame();
        m_pView = static_cast<CPaneHintView*>(m_doc->GetViews().front());
    }
    CTestApp& App() { return static_cast<CTestApp&>(*m_pApp); }
    CCptDrawCommand& Engine() { return *m_doc->GetCommand(); }
    CLayerCtrl& Ctrl() { return *Engine().GetLayerCtrl(); }
    CLayer& Layer() { return *Ctrl().GetLayer(Ctrl().GetActiveLayer()); }
    CPropertyPane& Pane() { return m_frame->m_wndPropertyPane; }
    CPropertyCommonPage& Common() { return Pane().m_pageCommon; }

    // Objects made by the engine, each the single selection afterwards.
    CCptDrawObject* Rect() { return Made(Engine().AddNewRect({100, 100}, {300, 200}, 0)); }
    CCptDrawObject* Ellipse() { return Made(Engine().AddNewEllipse({400, 100}, {500, 200}, 0)); }
    CCptDrawObject* Logo() { return Made(Engine().AddNewLogo({100, 300}, {300, 400})); }
    CCptDrawObject* SlidePiece() { return Made(Engine().AddNewSlide({100, 500}, {300, 600}, 0)); }
    CCptDrawObject* Text()
    {
        if (!Made(Engine().AddNewText({600, 100}, {900, 200}, 0))) return nullptr;
        // A new text is left in text editing; selected again it is not.
        CCptDrawObject* p = Ctrl().GetOneActiveObject();
        Ctrl().UnSelectAllObject();
        Engine().SelectObject(p, 0);
        return p;
    }
    CCptDrawObject* Picture()
    {
        CKWFrameBuffer fb;
        fb.CreateFrameBuffer(16, 8, 1);
        return Made(Engine().AddNewPixEmb({600, 400}, &fb, u"pic", 0));
    }
    CCptDrawObject* Made(int nResult)
    {
        EXPECT_EQ(nResult, 1);
        return Ctrl().GetOneActiveObject();
    }
    void Select(std::initializer_list<CCptDrawObject*> objects)
    {
        Ctrl().UnSelectAllObject();
        for (CCptDrawObject* p : objects) Engine().SelectObject(p, 1);
    }

    std::vector<std::u16string> Tabs()
    {
        std::vector<std::u16string> tabs;
        for (int i = 0; i < Pane().m_wndTab.GetItemCount(); ++i) tabs.push_back(Pane().m_wndTab.GetItemText(i).str());
        return tabs;
    }
    std::u16string CurrentTab() { return Pane().m_wndTab.GetItemText(Pane().m_wndTab.GetCurSel()).str(); }
    // The page ids shown now; at most one.
    std::vector<int> VisiblePages()
    {
        std::vector<int> ids;
        for (int n = 1; n <= 25; ++n)
            if (Pane().GetPage(n)->isVisible()) ids.push_back(n);
        return ids;
    }
    // The operator clicks a tab.
    void ClickTab(const std::u16string& strText)
    {
        for (int i = 0; i < Pane().m_wndTab.GetItemCount(); ++i) {
            RECT rc;
            if (Pane().m_wndTab.GetItemText(i).str() != strText || !Pane().m_wndTab.GetItemRect(i, &rc)) continue;
            QTest::mouseClick(&Pane().m_wndTab, Qt::LeftButton, {}, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
            return;
        }
        ADD_FAILURE() << "no tab";
    }
    // The operator clicks a control of a page.
    static void Click(CPropertyBasePage& page, UINT nID)
    {
        QWidget* pWnd = page.GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(pWnd, nullptr);
        QTest::mouseClick(pWnd, Qt::LeftButton, {}, pWnd->rect().center());
    }
    // The operator opens a combo box's list and clicks an item.
    static void Choose(CPropertyBasePage& page, UINT nID, int nItem)
    {
        auto* pCombo = dynamic_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(pCombo, nullptr);
        Click(page, nID);
        CListBox* pList = nullptr;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pBox = dynamic_cast<CListBox*>(p); pBox != nullptr && pBox->isVisible()) pList = pBox;
        ASSERT_NE(pList, nullptr);
        RECT rc;
        ASSERT_NE(pList->GetItemRect(nItem, &rc), LB_ERR);
        QTest::mouseClick(pList->GetViewport(), Qt::LeftButton, {}, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    }
    // The operator clicks into an edit of a page (all of it selected) and
    // types; Leave gives the focus to the canvas.
    static void Type(CPropertyBasePage& page, UINT nID, const char* pszText)
    {
        auto* pEdit = dynamic_cast<CEdit*>(page.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(pEdit, nullptr);
        pEdit->GetField()->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(pEdit->GetField()->hasFocus());
        pEdit->SetSel(0, -1);
        QTest::keyClicks(pEdit->GetField(), pszText);
    }
    void Leave()
    {
        m_pView->setFocusPolicy(Qt::StrongFocus);
        m_pView->setFocus(Qt::MouseFocusReason);
    }
    static void Key(QWidget* pTo, int nKey, Qt::KeyboardModifiers mods = {})
    {
        QTest::keyClick(pTo, static_cast<Qt::Key>(nKey), mods);
    }
    // The operator presses Enter in an edit of a page.
    static void Enter(CPropertyBasePage& page, UINT nID)
    {
        auto* pEdit = dynamic_cast<CEdit*>(page.GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(pEdit, nullptr);
        Key(pEdit->GetField(), Qt::Key_Return);
    }
    // A click on the upper (up) or the lower half of a spin of a page.
    static void StepSpin(CPropertyBasePage& page, UINT nSpin, bool bUp)
    {
        QWidget* p = page.GetDlgItem(static_cast<int>(nSpin));
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(p->width() / 2, p->height() * (bUp ? 1 : 3) / 4));
    }
    static CCptDrawEdit* Edit(CPropertyBasePage& page, UINT nID)
    {
        return dynamic_cast<CCptDrawEdit*>(page.GetDlgItem(static_cast<int>(nID)));
    }
    static CString TextOf(CPropertyBasePage& page, UINT nID)
    {
        const CWnd* pWnd = page.GetDlgItem(static_cast<int>(nID));
        return pWnd != nullptr ? pWnd->GetWindowText() : CString(u"(none)");
    }
    // The pane shows the selection with the tab given current, and what
    // the set-up did is forgotten.
    void ShowTab(const std::u16string& strTab)
    {
        Pane().UpdatePages(32783);
        ClickTab(strTab);
        ASSERT_EQ(CurrentTab(), strTab);
        App().InstallKeyFilter();
        m_pView->setFocusPolicy(Qt::StrongFocus);
        Mark();
    }

    // Forgets what the set-up did: log, hints, modified flag, undo steps.
    void Mark()
    {
        m_log.clear();
        m_pView->m_hints.clear();
        m_doc->SetModifiedFlag(FALSE);
        // A first snapshot, so that every later step shows in the list.
        if (m_doc->m_pSnapshot == nullptr) m_doc->AddUndo(0, 0, u"start");
        m_nUndoBefore = m_doc->m_undoLabels.size();
    }
    std::vector<std::u16string> Journal() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"Command") out.push_back(l.message);
        return out;
    }
    // The undo steps taken since Mark, and the name of the last.
    size_t UndoCount() const { return m_doc->m_undoLabels.size() - m_nUndoBefore; }
    std::u16string Label() const { return m_doc->m_strSnapshotLabel.str(); }
    std::vector<LPARAM> Hints() const { return m_pView->m_hints; }

    CPaneHintView* m_pView = nullptr;
    size_t m_nUndoBefore = 0;
};
