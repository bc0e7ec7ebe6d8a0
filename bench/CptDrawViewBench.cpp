// One paint of the canvas view of a 1920 x 1080 caption at zoom 0.5 with
// twelve rectangles, all selected, so that every frame and handle is drawn
// over the picture: the document's display picture, the marks and the one
// copy to the window. The document's picture is the engine-backed
// test document's, sampled from the engine's composite.

#include <QApplication>

#include <benchmark/benchmark.h>

#include "editor/tests/ViewTestDoc.h"

namespace {

void BM_CanvasPaintHdHalfZoomWithSelection(benchmark::State& state)
{
    static int s_argc = 1;
    static char s_szName[] = "bench";
    static char* s_argv[] = {s_szName, nullptr};
    static QApplication* s_pApp = QApplication::instance() ? nullptr : new QApplication(s_argc, s_argv);
    (void)s_pApp;
    CCptDrawCommand::s_DefaultFormat = 2;
    CViewTestDoc doc;
    doc.OnNewDocument();
    doc.m_dZoom = 0.5;
    for (int i = 0; i < 12; ++i)
        doc.m_cmd.AddNewRect({100.0 + (i % 4) * 450, 100.0 + (i / 4) * 320}, {400.0 + (i % 4) * 450, 350.0 + (i / 4) * 320},
                             0);
    doc.m_cmd.SelectObjectAll();
    CCptDrawView view;
    doc.AddView(&view);
    view.resize(1100, 700);
    view.OnUpdate(nullptr, HINT_DOC_OPENED, nullptr);
    view.show();
    QApplication::processEvents();
    const int cw = view.m_rcCanvas.Width(), ch = view.m_rcCanvas.Height();
    // repaint() runs the paint handler at once, as WM_PAINT does.
    for (auto _ : state) {
        view.repaint();
        benchmark::DoNotOptimize(view.GetLastCanvas());
    }
    state.counters["cw"] = cw;
    state.counters["ch"] = ch;
}
BENCHMARK(BM_CanvasPaintHdHalfZoomWithSelection)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
