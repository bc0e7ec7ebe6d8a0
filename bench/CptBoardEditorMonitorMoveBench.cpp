// An arrow-key move of a selected object as the operator sees it on the
// canvas, without and with the preview monitor running beside the editor:
// the program's main frame with its panes, a 1920 x 1080 caption in its
// window with a rectangle selected, offscreen. Each key (Right, then Left,
// so the rectangle stays where it was) is posted to the view and timed
// until the view's pixels on the screen have changed; whatever the event
// loop does after that (the monitor's frame among it) runs outside the
// time. With the monitor, the editor starts the real CptMonitor program
// (its real output) as the preview command does and sends it each
// rebuilt picture; a third run sends it inside the canvas's paint, for the
// comparison. Reported: the median and the 95th percentile of 100 keys
// and how many keys never changed the screen within 2 s.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/MonitorLink.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/NamedSegment.h"

#include "bench/EditorBenchHost.h"

namespace {

constexpr int kKeys = 100;

QImage Shown(CMainFrame& frame, QWidget& view)
{
    const QPoint at = view.mapTo(&frame, QPoint(0, 0));
    return frame.windowHandle()->screen()->grabWindow(frame.winId(), at.x(), at.y(), view.width(), view.height()).toImage();
}

// The moment the frame's window flushed pixels that differ from the
// picture before the key: its update requests (the paint and the backing
// store's flush) are handled here, and the pixels compared right after,
// before the event loop goes on to anything the paint queued.
class CShownStamp : public QObject {
public:
    CShownStamp(CMainFrame& frame, QWidget& view) : m_frame(frame), m_view(view) { frame.installEventFilter(this); }
    ~CShownStamp() override { m_frame.removeEventFilter(this); }
    void Arm(const QImage& before)
    {
        m_before = before;
        m_bShown = false;
    }
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_at;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched != &m_frame || pEvent->type() != QEvent::UpdateRequest || m_bShown) return false;
        m_frame.removeEventFilter(this);
        static_cast<QObject&>(m_frame).event(pEvent);
        m_frame.installEventFilter(this);
        if (Shown(m_frame, m_view) != m_before) {
            m_bShown = true;
            m_at = std::chrono::steady_clock::now();
        }
        return true;
    }

private:
    CMainFrame& m_frame;
    QWidget& m_view;
    QImage m_before;
};

void BM_ArrowMoveOnTheCanvas(benchmark::State& state)
{
    // 0 no monitor; 1 the monitor, sent its picture after the canvas shows;
    // 2 the monitor, sent its picture inside the canvas's paint, for the
    // comparison.
    const bool bMonitor = state.range(0) != 0;
    void (*pfnSend)(int) = CCptDrawView::s_pfnSendPreviewToMonitor;
    if (state.range(0) == 2)
        CCptDrawView::s_pfnSendPreviewToMonitor = [](int bForce) {
            if (auto* pFrame = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
                pFrame->SendPreviewToMonitor(bForce);
        };
    struct CSendBack {
        void (*pfn)(int);
        ~CSendBack() { CCptDrawView::s_pfnSendPreviewToMonitor = pfn; }
    } sendBack{pfnSend};
    const std::string strRoot = CEditorBenchHost::PrepareRunFolder("/tmp/kw-bench-monitor-move-XXXXXX");
    if (strRoot.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    struct CRemoved {
        std::string strPath;
        ~CRemoved() { std::filesystem::remove_all(strPath); }
    } removed{strRoot};
    // The monitor this run starts meets no operator's: its names, its
    // runtime folder and its program are the run's own.
    setenv(kw::kObjectNamespaceVariable, ("bench-monitor-" + std::to_string(::getpid())).c_str(), 1);
    std::filesystem::create_directories(strRoot + "/run");
    std::filesystem::permissions(strRoot + "/run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (strRoot + "/run").c_str(), 1);
    std::filesystem::create_symlink(KW_BENCH_CPTMONITOR_PATH, strRoot + "/CptMonitor");
    std::vector<double> aMs;
    int nUnchanged = 0;
    {
        CEditorBenchCaption caption;
        if (!caption.Open(state)) return;
        CCptDrawAppMain& app = caption.m_app;
        CMainFrame& frame = caption.Frame();
        CCptDrawView* pView = caption.m_pView;
        CCptDrawDoc* pDoc = caption.m_pDoc;
        CCptDrawCommand& cmd = *pDoc->GetCommand();
        cmd.AddNewRect({400, 300}, {1100, 700}, 0);
        if (cmd.GetLayerCtrl()->GetOneActiveObject() == nullptr) {
            state.SkipWithError("no rectangle selected");
            return;
        }
        pDoc->m_dZoom = 0.75;
        pDoc->UpdateAllViews(nullptr, HINT_DOC_OPENED);
        QApplication::setActiveWindow(&frame);
        pView->setFocus();
        RunUntilIdle();
        if (bMonitor) {
            frame.OnPreviewConnect();
            RunUntilIdle();
            if (FindMonitorWindow() == nullptr) {
                state.SkipWithError("the monitor did not start");
                return;
            }
        }
        CShownStamp stamp(frame, *pView);
        for (auto _ : state) {
            aMs.clear();
            nUnchanged = 0;
            for (int i = 0; i < kKeys; ++i) {
                const int nKey = i % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
                stamp.Arm(Shown(frame, *pView));
                const auto t0 = std::chrono::steady_clock::now();
                QCoreApplication::postEvent(pView, new QKeyEvent(QEvent::KeyPress, nKey, Qt::NoModifier));
                QCoreApplication::postEvent(pView, new QKeyEvent(QEvent::KeyRelease, nKey, Qt::NoModifier));
                const auto since = [&t0] {
                    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                };
                while (!stamp.m_bShown && since() < 2000) {
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
                }
                if (stamp.m_bShown) aMs.push_back(std::chrono::duration<double, std::milli>(stamp.m_at - t0).count());
                else ++nUnchanged;
                RunUntilIdle();
            }
        }
        if (bMonitor) frame.OnPreviewDisconnect();
        RunUntilIdle();
        app.m_pDocManager->CloseAllDocuments();
    }
    std::vector<double> sorted = aMs;
    std::sort(sorted.begin(), sorted.end());
    if (!sorted.empty()) {
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["p95_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    }
    state.counters["unchanged"] = nUnchanged;
}
BENCHMARK(BM_ArrowMoveOnTheCanvas)->ArgName("monitor")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
