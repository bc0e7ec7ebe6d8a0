// The document/view framework: where a command goes, which menu items are
// enabled as a menu opens, and how key presses reach views and the frame's
// accelerators.

#include "platform/qt/DocView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include "editor/tests/KitTestSupport.h"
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
