#pragma once
// The editor as its benchmarks run it: an offscreen application, settings
// and the registry profile in a folder of the run's own (removed at the
// end), the program's main frame shown at 1600 × 1000 (so repaints are in
// the time) and one caption with its view.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/FontSetup.h"

// Every event the loop has, and the ones they post (the paint requests and
// the backing store's flush), until one pass finds nothing to do.
inline void RunUntilIdle()
{
    QAbstractEventDispatcher* pDispatcher = QCoreApplication::eventDispatcher();
    int nQuiet = 0;
    while (nQuiet < 2) {
        QCoreApplication::sendPostedEvents();
        nQuiet = pDispatcher->processEvents(QEventLoop::AllEvents) ? 0 : nQuiet + 1;
    }
}

// The program's main frame at 1920 x 1080 with a new caption in a
// maximised window of its own, made by the program's own document
// template, as an operator's first caption is.
class CEditorBenchCaption {
public:
    // False (and the benchmark skipped with an error) when no caption
    // window opened.
    bool Open(benchmark::State& state)
    {
        m_app.m_CptDrawEnv.Initial();
        m_app.m_CptDrawIni.Initial();
        m_app.m_strRegName = m_app.m_CptDrawIni.GetRegName();
        m_app.SetRegistryKeyName();
        CCptDrawCommand::s_DefaultFormat = 2;
        m_pFrame = std::make_unique<CMainFrame>();
        m_pFrame->LoadFrame(128);
        m_app.m_pMainWnd = m_pFrame.get();
        m_app.AddDocTemplate(new CMultiDocTemplate(
            129, [] { return new CCptDrawDoc; }, [] { return new CChildFrame; },
            [this] { return m_pView = new CCptDrawView; }));
        m_pFrame->setWindowState(Qt::WindowNoState);
        m_pFrame->resize(1920, 1080);
        m_pFrame->show();
        m_pDoc = dynamic_cast<CCptDrawDoc*>(m_app.m_pDocManager->GetTemplates().front()->OpenDocumentFile(nullptr));
        if (m_pDoc == nullptr || m_pView == nullptr) {
            state.SkipWithError("no caption window");
            return false;
        }
        if (CMDIChildWndEx* pChild = m_pView->GetParentFrame())
            if (QMdiSubWindow* pSub = pChild->GetSubWindow()) pSub->showMaximized();
        RunUntilIdle();
        return true;
    }

    CMainFrame& Frame() { return *m_pFrame; }

    CCptDrawAppMain m_app;
    CCptDrawDoc* m_pDoc = nullptr;
    CCptDrawView* m_pView = nullptr;

private:
    std::unique_ptr<CMainFrame> m_pFrame;
};

class CEditorBenchHost {
public:
    // A folder of the run's own (from a mkdtemp pattern) holding the
    // settings and the registry profile, the environment pointed at it and
    // the program's fonts, menus and strings registered; empty when no
    // folder could be made.
    static std::string PrepareRunFolder(const char* pszPattern)
    {
        std::string strRoot = pszPattern;
        if (mkdtemp(strRoot.data()) == nullptr) return std::string();
        setenv("KW_ROOT", strRoot.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
        setenv("KW_PROGRAM_DIR", strRoot.c_str(), 1);
        KwFontSetup();
        RegisterAppMenus();
        RegisterAppStrings();
        return strRoot;
    }

    // Null (and the benchmark skipped with an error) when no folder could
    // be made.
    static std::unique_ptr<CEditorBenchHost> Open(benchmark::State& state)
    {
        static int s_argc = 1;
        static char s_szName[] = "bench";
        static char* s_argv[] = {s_szName, nullptr};
        static QApplication* s_pApp = QApplication::instance() ? nullptr : new QApplication(s_argc, s_argv);
        (void)s_pApp;
        std::string strRoot = PrepareRunFolder("/tmp/kw-bench-editor-XXXXXX");
        if (strRoot.empty()) {
            state.SkipWithError("no folder");
            return nullptr;
        }
        return std::unique_ptr<CEditorBenchHost>(new CEditorBenchHost(strRoot));
    }

    ~CEditorBenchHost()
    {
        m_pDoc.reset();
        m_pFrame.reset();
        m_pApp.reset();
        std::filesystem::remove_all(m_strRoot);
    }

    CMainFrame& Frame() { return *m_pFrame; }
    CCptDrawCommand& Command() { return *m_pDoc->GetCommand(); }

private:
    explicit CEditorBenchHost(std::string strRoot) : m_strRoot(std::move(strRoot))
    {
        m_pApp = std::make_unique<CCptDrawAppMain>();
        m_pApp->m_CptDrawEnv.Initial();
        m_pApp->m_CptDrawIni.Initial();
        m_pApp->m_strRegName = m_pApp->m_CptDrawIni.GetRegName();
        m_pApp->SetRegistryKeyName();
        m_pFrame = std::make_unique<CMainFrame>();
        m_pApp->m_pMainWnd = m_pFrame.get();
        m_pFrame->LoadFrame(128);
        m_pFrame->resize(1600, 1000);
        m_pFrame->show();
        m_pDoc = std::make_unique<CCptDrawDoc>();
        auto* pChild = new CChildFrame;
        auto* pView = new CView;
        pView->setParent(pChild);
        m_pDoc->AddView(pView);
        pChild->SetActiveView(pView);
        m_pFrame->AddChild(pChild);
    }

    std::string m_strRoot;
    std::unique_ptr<CCptDrawAppMain> m_pApp;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CCptDrawDoc> m_pDoc;
};
