#pragma once
// The style editors' tests: the program's main frame on the whole
// application with a caption whose canvas view is the real one, and a
// host that stands where the style control will: it holds the working
// record and applies it to the selection through the engine with the
// undo step "スタイル変更", then shows the record again in its face editor.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/properties/PropertyBasePage.h"
#include "editor/styles/FaceCtrl.h"
#include "editor/styles/GradationDialog.h"
#include "editor/styles/StyleFill.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/FontSetup.h"

class CTestStyleHost : public QWidget, public IStyleEditorHost {
public:
    explicit CTestStyleHost(QWidget* pParent) : QWidget(pParent), m_face(this, nullptr)
    {
        m_face.CreateDlg(this);
        m_face.show();
    }
    CDrawInfo& GetStyleDrawInfo() override { return m_info; }
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate) override
    {
        ++m_nApplies;
        m_lastUpdate = *pUpdate;
        CCptDrawDoc* pDoc = GetActivePropertyDoc();
        if (pDoc == nullptr) return 0;
        pDoc->GetCommand()->GetLayerCtrl()->SetActiveObjectStyle(&m_info, pUpdate);
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(19999, 0, u"スタイル変更");
        pDoc->UpdateAllViews(nullptr, 32788, nullptr);
        Show();
        return 1;
    }
    void SelectPage(int nIndex) override { m_pages.push_back(nIndex); }
    void RecalcLayout() override { m_face.setGeometry(0, 0, width(), m_face.GetPanelHeight()); }
    // The record shown in the face editor, as the style control shows it.
    void Show()
    {
        m_face.ShowFace(m_info.GetFace(), m_info.GetFaceSort(), m_info.GetEnableLayered(), m_info.GetLayerdFace());
        RecalcLayout();
    }

    CDrawInfo m_info;
    CFaceCtrl m_face;
    int m_nApplies = 0;
    _KWK_UPDATE_STYLE m_lastUpdate{};
    std::vector<int> m_pages;
};

class CStyleTest : public CFrameTest<CMainFrame, CTestApp> {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(KwFontSetup()); }
    void SetUp() override
    {
        CFrameTest::SetUp();
        ForgetEngineDefaults();
        m_strCache = m_strRoot + "/cache";
        ASSERT_EQ(CDrawInfo::GetCashCollection()->SetCashFolder(CString(m_strCache.c_str())), 1);
    }
    void TearDown() override
    {
        KwSetFileDialogShownHook(nullptr);
        CGradationDialog::SetDoModalHook(nullptr);
        m_pHost.reset();
        CFrameTest::TearDown();
        CDrawInfo::GetCashCollection()->ClearCash();
        ForgetEngineDefaults();
    }
    // The application with the settings lines and its frame shown; with
    // bCaption a caption of one layer in it, shown by the canvas view.
    void Start(const std::u16string& strIni, bool bCaption = true)
    {
        m_pHost.reset();
        m_doc.reset();
        StartWith(strIni);
        NewFrame();
        static_cast<CTestApp&>(*m_pApp).InstallKeyFilter();
        m_frame->resize(1200, 900);
        m_frame->show();
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame.get());
        if (bCaption) {
            OpenCaption<CCptDrawView>();
            m_frame->MDIGetActive()->ActivateFrame();
            m_pView = static_cast<CCptDrawView*>(m_doc->GetViews().front());
        }
        m_pHost = std::make_unique<CTestStyleHost>(m_frame.get());
        m_pHost->setGeometry(0, 0, 402, 200);
        m_pHost->RecalcLayout();
        m_pHost->show();
        m_pHost->raise();
    }
    CFaceCtrl& Face() { return m_pHost->m_face; }
    CCptDrawCommand& Engine() { return *m_doc->GetCommand(); }
    CLayerCtrl& Ctrl() { return *Engine().GetLayerCtrl(); }
    CLayer& Layer() { return *Ctrl().GetLayer(Ctrl().GetActiveLayer()); }

    // A rectangle made by the engine, the single selection afterwards.
    CCptDrawObject* Rect(CDblPoint a = {100, 100}, CDblPoint b = {300, 200})
    {
        EXPECT_EQ(Engine().AddNewRect(a, b, 0), 1);
        return Ctrl().GetOneActiveObject();
    }
    // Gives the selection a face (and layered face) through the engine and
    // shows it in the editor, as a selection change does; then forgets
    // the undo steps so far.
    void SetFace(const _KWK_BRUSH& face, int bLayered = 0, const _KWK_BRUSH& layered = Solid(0xFF000000))
    {
        CDrawInfo& info = m_pHost->m_info;
        info.SetFace(&face);
        info.SetFaceSort(0);
        info.SetEnableLayered(bLayered);
        info.SetLayerdFace(&layered);
        _KWK_UPDATE_STYLE all = BuildStyleUpdate(EStyleUpdateCaller::AllStyle);
        if (m_doc) Ctrl().SetActiveObjectStyle(&info, &all);
        m_pHost->Show();
        Mark();
    }
    static _KWK_BRUSH Solid(DWORD dwColor)
    {
        _KWK_BRUSH brush;
        CDrawInfo::InitBrush(&brush, 0);
        CDrawInfo::SetBrushMonochrome(&brush, dwColor);
        return brush;
    }
    _KWK_BRUSH ObjectFace() { return Ctrl().GetOneActiveObject()->GetFace(); }
    _KWK_BRUSH ObjectLayered() { return Ctrl().GetOneActiveObject()->GetLayerdFace(); }

    void Mark()
    {
        if (!m_doc) return;
        if (m_doc->m_pSnapshot == nullptr) m_doc->AddUndo(0, 0, u"start");
        m_nUndoBefore = m_doc->m_undoLabels.size();
        m_pHost->m_nApplies = 0;
    }
    size_t UndoCount() const { return m_doc->m_undoLabels.size() - m_nUndoBefore; }

    // The operator types into a field (all of it selected first).
    static void Type(QWidget* pField, const char* pszText)
    {
        pField->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(pField->hasFocus());
        if (auto* pLine = qobject_cast<QLineEdit*>(pField)) pLine->selectAll();
        QTest::keyClicks(pField, pszText);
    }
    // The focus goes to the canvas.
    void Leave()
    {
        QWidget* pTo = m_pView != nullptr ? static_cast<QWidget*>(m_pView) : static_cast<QWidget*>(m_frame.get());
        pTo->setFocusPolicy(Qt::StrongFocus);
        pTo->setFocus(Qt::MouseFocusReason);
    }
    static void Click(QWidget* pWnd) { QTest::mouseClick(pWnd, Qt::LeftButton, {}, pWnd->rect().center()); }
    // The operator opens a combo box's list and clicks an item.
    static void Choose(CComboBox& combo, int nItem)
    {
        Click(&combo);
        CListBox* pList = nullptr;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* pBox = dynamic_cast<CListBox*>(p); pBox != nullptr && pBox->isVisible()) pList = pBox;
        ASSERT_NE(pList, nullptr);
        RECT rc;
        ASSERT_NE(pList->GetItemRect(nItem, &rc), LB_ERR);
        QTest::mouseClick(pList->GetViewport(), Qt::LeftButton, {}, QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    }

    std::unique_ptr<CTestStyleHost> m_pHost;
    CCptDrawView* m_pView = nullptr;
    size_t m_nUndoBefore = 0;
    std::string m_strCache;
};
