// The document/view framework: where a command goes, which menu items are
// enabled as a menu opens, how key presses reach views and the frame's
// accelerators, how child windows show and stay active, and how closing a
// child or the main window asks about modified documents.

#include "platform/qt/DocView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QUrl>

#include <gtest/gtest.h>

#include "editor/tests/KitTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Resources.h"

namespace {

constexpr UINT ID_X = 40001;

class CRecFrame : public CMDIFrameWndEx {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(static_cast<DWORD>(wParam));
        return CMDIFrameWndEx::OnCommand(wParam, lParam);
    }
    using CMDIFrameWndEx::dragEnterEvent;
    using CMDIFrameWndEx::dropEvent;
    std::vector<DWORD> m_commands;
};

class CRecView : public CView {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        m_keys.push_back(static_cast<UINT>(pMsg->wParam));
        return m_bEatKeys;
    }
    std::vector<UINT> m_keys;
    BOOL m_bEatKeys = FALSE;
};

struct CFixture {
    CFixture()
    {
        app.m_pMainWnd = &frame;
        app.AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CDocument; }, [] { return new CMDIChildWndEx; },
            [this] { return pView = new CRecView; }));
        app.OnFileNew();
        pDoc = app.m_pDocManager->GetDocuments().front();
    }
    ~CFixture() { app.m_pDocManager->CloseAllDocuments(); }
    struct CQtFirst {
        CQtFirst() { EnsureKitApplication(); }
    } qtFirst;
    CWinAppEx app{u"CptBoard"};
    CRecFrame frame;
    CRecView* pView = nullptr;
    CDocument* pDoc = nullptr;
};

}  // namespace

TEST(DocView, CommandsRouteFrameViewDocumentApplication)
{
    const struct { const char* what; bool frame, view, doc, app; const char* taker; } cases[] = {
        {"frame and document handle it", true, false, true, false, "frame"},
        {"only the document", false, false, true, false, "doc"},
        {"view before document", false, true, true, true, "view"},
        {"only the application", false, false, false, true, "app"},
        {"nobody", false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFixture f;
        ASSERT_NE(f.pView, nullptr);
        std::string taker;
        if (c.frame) f.frame.m_cmdTarget.OnCommand(ID_X, [&] { taker += "frame"; });
        if (c.view) f.pView->m_cmdTarget.OnCommand(ID_X, [&] { taker += "view"; });
        if (c.doc) f.pDoc->OnCommand(ID_X, [&] { taker += "doc"; });
        if (c.app) f.app.OnCommand(ID_X, [&] { taker += "app"; });
        EXPECT_EQ(SendMessage(f.frame.GetFrameHwnd(), WM_COMMAND, MAKEWPARAM(ID_X, 0), 0), *c.taker ? TRUE : FALSE);
        EXPECT_EQ(taker, c.taker);
    }
}

TEST(DocView, MenuItemsTakeTheirStateAsTheMenuOpensAndSendCodeZero)
{
    CFixture f;
    KwAddMenu(9128, {{u"ファイル(&F)", 0, {{u"保存(&S)\tCtrl+S", ID_X, {}}, {u"閉じる", ID_X + 1, {}}, {u"無し", ID_X + 2, {}}}}});
    ASSERT_TRUE(f.frame.LoadFrame(9128));
    int nRuns = 0;
    f.pDoc->OnCommand(ID_X, [&] { ++nRuns; });
    f.pDoc->OnUpdateCommandUI(ID_X, [](CCmdUI* p) { p->SetCheck(1); });
    f.app.OnCommand(ID_X + 1, [] {});
    auto* pBar = dynamic_cast<CMFCMenuBar*>(f.frame.GetMainWindow()->menuWidget());
    ASSERT_NE(pBar, nullptr);
    QMenu* pMenu = pBar->GetMenuBar()->actions().front()->menu();
    ASSERT_NE(pMenu, nullptr);
    emit pMenu->aboutToShow();
    const auto actions = pMenu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isEnabled());    // handled, no update handler
    EXPECT_FALSE(actions[2]->isEnabled());   // nobody handles it
    actions[0]->trigger();
    EXPECT_EQ(nRuns, 1);
    ASSERT_EQ(f.frame.m_commands.size(), 1u);
    EXPECT_EQ(f.frame.m_commands[0], MAKEWPARAM(ID_X, 0));
    KwAddMenu(9128, {});
}

TEST(DocView, KeysReachTheViewFirstThenTheAccelerators)
{
    const struct { const char* what; int key; Qt::KeyboardModifiers mods; BOOL eat; UINT vk; DWORD command; } cases[] = {
        {"Ctrl+N is an accelerator", Qt::Key_N, Qt::ControlModifier, FALSE, 'N', MAKEWPARAM(ID_FILE_NEW, 1)},
        {"the view takes Ctrl+N", Qt::Key_N, Qt::ControlModifier, TRUE, 'N', 0},
        {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, FALSE, 109, MAKEWPARAM(ID_X, 1)},
        {"main minus is another key", Qt::Key_Minus, Qt::NoModifier, FALSE, 0xBD, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFixture f;
        f.frame.SetAccelerators({{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}, {FVIRTKEY, 109, ID_X}});
        f.pView->m_bEatKeys = c.eat;
        QKeyEvent key(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(KwPreTranslateKey(f.pView, &key), c.eat || c.command != 0);
        ASSERT_EQ(f.pView->m_keys.size(), 1u);
        EXPECT_EQ(f.pView->m_keys[0], c.vk);
        if (c.command != 0) {
            ASSERT_EQ(f.frame.m_commands.size(), 1u);
            EXPECT_EQ(f.frame.m_commands[0], c.command);
        } else {
            EXPECT_TRUE(f.frame.m_commands.empty());
        }
    }
}

TEST(DocView, FilesDroppedOnTheFrameOpenThroughTheApplication)
{
    CFixture f;
    f.frame.DragAcceptFiles(TRUE);
    EXPECT_TRUE(f.frame.acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a b.qvo"), QUrl("http://example.invalid/c.qvo"),
                  QUrl::fromLocalFile("/tmp/d.png")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    f.frame.dragEnterEvent(&enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    f.frame.dropEvent(&drop);
    std::vector<CString> paths;
    for (CDocument* pDoc : f.app.m_pDocManager->GetDocuments()) paths.push_back(pDoc->GetPathName());
    EXPECT_EQ(paths, (std::vector<CString>{CString(), CString(u"/tmp/a b.qvo"), CString(u"/tmp/d.png")}));
}

namespace {

// An application whose message boxes are answered by the test and kept,
// with a frame that carries the document titles.
class CAnsweringApp : public CWinAppEx {
public:
    CAnsweringApp() : CWinAppEx(u"CptBoard") {}
    int DoMessageBox(const char16_t* pszPrompt, UINT, UINT) override
    {
        m_boxes.push_back(pszPrompt);
        return m_nAnswer;
    }
    std::vector<CString> m_boxes;
    int m_nAnswer = IDCANCEL;
};

struct CWindowsFixture {
    CWindowsFixture()
    {
        KwAddStrings({{9130, u"Frame"}});
        app.m_pMainWnd = &frame;
        frame.LoadFrame(9130, FWS_ADDTOTITLE);
        frame.resize(800, 600);
        app.AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CDocument; }, [] { return new CMDIChildWndEx; }, [] { return new CView; }));
    }
    ~CWindowsFixture() { app.m_pDocManager->CloseAllDocuments(); }
    CDocument* NewDocument()
    {
        app.OnFileNew();
        return app.m_pDocManager->GetDocuments().back();
    }
    static CMDIChildWndEx* FrameOf(CDocument* pDoc) { return pDoc->GetViews().front()->GetParentFrame(); }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    std::string Title() const { return frame.windowTitle().toStdString(); }
    bool IsOpen(CDocument* pDoc) const
    {
        const std::vector<CDocument*> docs = app.m_pDocManager->GetDocuments();
        return std::find(docs.begin(), docs.end(), pDoc) != docs.end();
    }
    struct CQtFirst {
        CQtFirst() { EnsureKitApplication(); }
    } qtFirst;
    CAnsweringApp app;
    CMDIFrameWndEx frame;
};

}  // namespace

TEST(DocView, ChildWindowsShowFillingTheAreaAndTheLastActivatedStaysActive)
{
    CWindowsFixture f;
    // The first caption comes before the frame's first show, as at start-up.
    CDocument* pFirst = f.NewDocument();
    f.frame.show();
    f.Settle();
    QMdiSubWindow* pFirstSub = f.FrameOf(pFirst)->GetSubWindow();
    EXPECT_TRUE(pFirstSub->isVisible());
    EXPECT_TRUE(pFirstSub->isMaximized());
    EXPECT_EQ(f.frame.GetMdiArea()->activeSubWindow(), pFirstSub);
    EXPECT_EQ(f.frame.MDIGetActive(), f.FrameOf(pFirst));
    EXPECT_EQ(f.Title(), "Frame - 無題1");

    CDocument* pSecond = f.NewDocument();
    f.Settle();
    EXPECT_TRUE(f.FrameOf(pSecond)->GetSubWindow()->isMaximized());
    EXPECT_EQ(f.frame.MDIGetActive(), f.FrameOf(pSecond));
    EXPECT_EQ(f.Title(), "Frame - 無題2");
    pSecond->SetTitle(u"renamed");
    EXPECT_EQ(f.Title(), "Frame - renamed");

    f.FrameOf(pFirst)->MDIActivate();
    f.Settle();
    EXPECT_EQ(f.frame.MDIGetActive(), f.FrameOf(pFirst));
    EXPECT_EQ(f.Title(), "Frame - 無題1");
    // Another window takes the focus: Qt's tab area forgets its active
    // child, the frame's stays.
    QWidget other;
    other.show();
    other.activateWindow();
    f.Settle();
    EXPECT_EQ(f.frame.MDIGetActive(), f.FrameOf(pFirst));

    // Commands reach the view of the active child.
    int nViewCommands = 0;
    f.FrameOf(pFirst)->GetActiveView()->m_cmdTarget.OnCommand(ID_X, [&] { ++nViewCommands; });
    SendMessage(f.frame.GetFrameHwnd(), WM_COMMAND, MAKEWPARAM(ID_X, 0), 0);
    EXPECT_EQ(nViewCommands, 1);
}

TEST(DocView, EveryCloseOfAChildAsksItsModifiedDocumentAndClosesItWithItsLastView)
{
    enum class EHow { TabButton, CtrlF4, Deleted };
    const struct { const char* what; EHow how; bool modified; int answer; bool asked, closed; } cases[] = {
        {"unmodified, tab button", EHow::TabButton, false, IDCANCEL, false, true},
        {"modified, tab button, cancel", EHow::TabButton, true, IDCANCEL, true, false},
        {"modified, tab button, no", EHow::TabButton, true, IDNO, true, true},
        {"modified, Ctrl+F4, cancel", EHow::CtrlF4, true, IDCANCEL, true, false},
        {"unmodified, Ctrl+F4", EHow::CtrlF4, false, IDCANCEL, false, true},
        {"the window gone another way", EHow::Deleted, true, IDCANCEL, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWindowsFixture f;
        CDocument* pDoc = f.NewDocument();
        f.frame.show();
        f.Settle();
        pDoc->SetModifiedFlag(c.modified);
        f.app.m_nAnswer = c.answer;
        QPointer<QMdiSubWindow> pSub = f.FrameOf(pDoc)->GetSubWindow();
        if (c.how == EHow::TabButton) {
            auto* pTabs = f.frame.GetMdiArea()->findChild<QTabBar*>();
            ASSERT_NE(pTabs, nullptr);
            auto* pClose = qobject_cast<QAbstractButton*>(pTabs->tabButton(0, QTabBar::RightSide));
            ASSERT_NE(pClose, nullptr);
            pClose->click();
        } else if (c.how == EHow::CtrlF4) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
            EXPECT_TRUE(KwPreTranslateKey(f.FrameOf(pDoc)->GetActiveView(), &key));
        } else {
            delete pSub;
        }
        f.Settle();
        EXPECT_EQ(f.app.m_boxes.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(f.IsOpen(pDoc), !c.closed);
        EXPECT_EQ(pSub == nullptr, c.closed);
    }
}

TEST(DocView, ClosingTheMainWindowAsksEveryModifiedDocumentFirst)
{
    enum class EHow { WindowClose, AppExit };
    const struct { const char* what; EHow how; int answer; bool closed; } cases[] = {
        {"window manager, cancel", EHow::WindowClose, IDCANCEL, false},
        {"window manager, no", EHow::WindowClose, IDNO, true},
        {"application exit, cancel", EHow::AppExit, IDCANCEL, false},
        {"application exit, no", EHow::AppExit, IDNO, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWindowsFixture f;
        CDocument* pSaved = f.NewDocument();
        CDocument* pModified = f.NewDocument();
        f.frame.show();
        f.Settle();
        pModified->SetModifiedFlag(TRUE);
        f.app.m_nAnswer = c.answer;
        CCmdUI exitState;
        exitState.m_nID = ID_APP_EXIT;
        f.frame.UpdateCmdUI(&exitState);
        EXPECT_TRUE(exitState.m_bEnabled);
        if (c.how == EHow::WindowClose) EXPECT_EQ(f.frame.close(), c.closed);
        else SendMessage(f.frame.GetFrameHwnd(), WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
        EXPECT_EQ(f.app.m_boxes.size(), 1u);
        EXPECT_EQ(f.frame.isVisible(), !c.closed);
        EXPECT_EQ(f.IsOpen(pSaved), !c.closed);
        EXPECT_EQ(f.IsOpen(pModified), !c.closed);
    }
}
