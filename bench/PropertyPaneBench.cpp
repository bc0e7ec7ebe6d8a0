// One update of the property pane on the program's frame with 100 texts
// selected (kind 1001: the common, text and fitting tabs, each page shown
// from the first text), as every view update of such a selection runs it.
// The frame is shown (offscreen), so the pane's repaint is in the time.
// The settings and the registry profile live in a folder of the run's own.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "engine/command/CptDrawCommand.h"
#include "platform/FontSetup.h"

namespace {

void BM_UpdatePagesHundredTexts(benchmark::State& state)
{
    static int s_argc = 1;
    static char s_szName[] = "bench";
    static char* s_argv[] = {s_szName, nullptr};
    static QApplication* s_pApp = QApplication::instance() ? nullptr : new QApplication(s_argc, s_argv);
    (void)s_pApp;
    char szRoot[] = "/tmp/kw-bench-props-XXXXXX";
    if (mkdtemp(szRoot) == nullptr) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string strRoot = szRoot;
    setenv("KW_ROOT", strRoot.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (strRoot + "/config").c_str(), 1);
    setenv("KW_PROGRAM_DIR", strRoot.c_str(), 1);
    KwFontSetup();
    RegisterAppMenus();
    RegisterAppStrings();
    {
        CCptDrawAppMain app;
        app.m_CptDrawEnv.Initial();
        app.m_CptDrawIni.Initial();
        app.m_strRegName = app.m_CptDrawIni.GetRegName();
        app.SetRegistryKeyName();
        CMainFrame frame;
        app.m_pMainWnd = &frame;
        frame.LoadFrame(128);
        // Shown, so that the pane's repaint at the end of the update paints.
        frame.resize(1600, 1000);
        frame.show();
        CCptDrawDoc doc;
        auto* pChild = new CChildFrame;
        auto* pView = new CView;
        pView->setParent(pChild);
        doc.AddView(pView);
        pChild->SetActiveView(pView);
        frame.AddChild(pChild);
        CCptDrawCommand& cmd = *doc.GetCommand();
        for (int i = 0; i < 100; ++i)
            cmd.AddNewText({100.0 + (i % 10) * 170, 100.0 + (i / 10) * 90}, {250.0 + (i % 10) * 170, 170.0 + (i / 10) * 90}, 0);
        cmd.GetLayerCtrl()->UnSelectAllObject();
        cmd.SelectObjectAll();
        for (auto _ : state) frame.m_wndPropertyPane.UpdatePages(HINT_PROPERTIES_CHANGED);
        state.counters["tabs"] = frame.m_wndPropertyPane.m_wndTab.GetItemCount();
    }
    std::filesystem::remove_all(strRoot);
}
BENCHMARK(BM_UpdatePagesHundredTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
