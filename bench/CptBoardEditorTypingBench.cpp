// A typed character as the operator sees it: the program's main frame with
// every pane, a 1920 x 1080 caption open in its window, and a 40-character,
// 3-line Japanese text with edge, shadow and blur in editing. Each key (A
// with its character, as the keyboard gives it, so that both its key-down
// and its character reach the document) is posted to the view and timed
// until the event loop is idle, that is until the view has painted and its
// window's backing store holds the new picture. The character is taken out
// again (Backspace) outside the time, so every key meets the same text.
// Reported: the median and the 95th percentile of 200 keys, and how many
// keys left the screen unchanged (which would mean the time measured no
// paint). The anchor, in the same run and timed the same way: a plain Qt
// line edit in a window of the frame's size, holding the same text at the
// size the caption shows it (line_edit_median_ms, line_edit_p95_ms), and
// the editor's median over the line edit's (x_line_edit).

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "platform/FontSetup.h"

#include "bench/EditorBenchHost.h"

namespace {

constexpr char16_t kBlock40[] =
    u"台風第十二号は日本の南を\n北西へ進んでいます。今夜から明日\nにかけて非常に強い風が吹き";
constexpr int kKeys = 200;

// The text's style as the style pane sets it: an edge, a shadow and a blur
// over the whole text, as in the engine's typing benchmark.
void Decorate(CLayerCtrl& lc)
{
    CDrawInfo src;
    _KWK_UPDATE_STYLE up = {};
    const auto solid = [](_KWK_BRUSH& brush, BYTE a, BYTE r, BYTE g, BYTE b) {
        brush.nKind = 3;
        brush.solid[0] = a;
        brush.solid[1] = r;
        brush.solid[2] = g;
        brush.solid[3] = b;
    };
    _KWK_DECORATE edge = src.GetDecorate(0);
    edge.nKind = 1;
    edge.nSizeX = edge.nSizeY = 4;
    solid(edge.brush, 0xFF, 0x18, 0x38, 0xA0);
    src.SetDecorate(&edge, 0);
    _KWK_DECORATE shadow = src.GetDecorate(1);
    shadow.nKind = 2;
    shadow.nOffsetX = shadow.nOffsetY = 5;
    shadow.nSizeX = shadow.nSizeY = 2;
    solid(shadow.brush, 0xA0, 0, 0, 0);
    src.SetDecorate(&shadow, 1);
    _KWK_FILTER filter = src.GetFilterAll();
    filter.data[0].nKind = 3;
    filter.data[0].nParam[0] = filter.data[0].nParam[1] = 2;
    src.SetFilterAll(filter);
    up.nFilterAll = 1;
    for (int i : {0, 1})
        up.decorate[i] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    lc.SetActiveObjectStyle(&src, &up);
}


void Key(QWidget* pView, int nQtKey, const QString& text)
{
    QCoreApplication::postEvent(pView, new QKeyEvent(QEvent::KeyPress, nQtKey, Qt::NoModifier, text));
    QCoreApplication::postEvent(pView, new QKeyEvent(QEvent::KeyRelease, nQtKey, Qt::NoModifier, text));
}

// What the screen shows of the view: the offscreen platform grabs a window
// from its backing store.
QImage Shown(CMainFrame& frame, QWidget& view)
{
    const QPoint at = view.mapTo(&frame, QPoint(0, 0));
    return frame.windowHandle()->screen()->grabWindow(frame.winId(), at.x(), at.y(), view.width(), view.height()).toImage();
}

struct CKeyTimes {
    std::vector<double> aMs;
    int nUnchanged = 0;
    double At(int nPercent) const
    {
        std::vector<double> sorted = aMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * size_t(nPercent) / 100)];
    }
};

// kKeys keys typed into pTarget, each timed from its post until the loop
// is idle, the screen of pShown read before and after; each taken out again
// outside the time.
template <class FnShown>
CKeyTimes TypeKeys(QWidget* pTarget, FnShown&& shown)
{
    CKeyTimes times;
    for (int i = 0; i < kKeys; ++i) {
        const QImage before = shown();
        const auto t0 = std::chrono::steady_clock::now();
        Key(pTarget, Qt::Key_A, QStringLiteral("a"));
        RunUntilIdle();
        times.aMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (shown() == before) ++times.nUnchanged;
        Key(pTarget, Qt::Key_Backspace, QString(QChar(8)));
        RunUntilIdle();
    }
    return times;
}

// The anchor: the same text in a plain line edit, the font at the size the
// caption's text shows at, in a window of the frame's size of its own.
CKeyTimes LineEditKeys()
{
    QWidget window;
    window.resize(1920, 1080);
    QLineEdit edit(&window);
    QFont font = edit.font();
    font.setPixelSize(45);
    edit.setFont(font);
    edit.setText(QString::fromUtf16(kBlock40).replace(QChar('\n'), QChar(' ')));
    edit.setGeometry(200, 300, 1440, 80);
    window.show();
    QApplication::setActiveWindow(&window);
    edit.setFocus();
    edit.setCursorPosition(20);
    RunUntilIdle();
    return TypeKeys(&edit, [&] {
        return window.windowHandle()->screen()->grabWindow(window.winId(), edit.x(), edit.y(), edit.width(), edit.height()).toImage();
    });
}

void BM_TypedCharacterOnScreen(benchmark::State& state)
{
    const std::string strRoot = CEditorBenchHost::PrepareRunFolder("/tmp/kw-bench-typing-XXXXXX");
    if (strRoot.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    // The run's settings and profile go with it, whichever way it ends.
    struct CRemoved {
        std::string strPath;
        ~CRemoved() { std::filesystem::remove_all(strPath); }
    } removed{strRoot};
    CKeyTimes editor, line;
    {
        CEditorBenchCaption caption;
        if (!caption.Open(state)) return;
        CCptDrawAppMain& app = caption.m_app;
        CMainFrame& frame = caption.Frame();
        CCptDrawView* pView = caption.m_pView;
        CCptDrawDoc* pDoc = caption.m_pDoc;
        CCptDrawCommand& cmd = *pDoc->GetCommand();
        cmd.AddNewText({200, 300}, {200, 300}, 0);
        auto* pText = dynamic_cast<CCptDrawText*>(cmd.GetLayerCtrl()->GetOneActiveObject());
        if (pText == nullptr) {
            state.SkipWithError("no text");
            return;
        }
        cmd.SetActiveTextText(kBlock40);
        pText->SetEdit(0);
        Decorate(*cmd.GetLayerCtrl());
        cmd.SetActiveTextSize(60, FALSE);
        pText->SetEdit(1);
        pText->SetSel(20, 20);
        pDoc->m_dZoom = 0.75;
        pDoc->UpdateAllViews(nullptr, HINT_DOC_OPENED);
        QApplication::setActiveWindow(&frame);
        pView->setFocus();
        pView->UpdateCaret();
        RunUntilIdle();
        const CDrawChar* pFirst = pText->GetDrawText()->GetDrawChar(0);
        // A key typed before the time, to see it takes the text's look.
        Key(pView, Qt::Key_A, QStringLiteral("a"));
        RunUntilIdle();
        const int nTypedDecorations = pText->GetDrawText()->GetDrawChar(20)->DecorateGetSize();
        Key(pView, Qt::Key_Backspace, QString(QChar(8)));
        RunUntilIdle();
        if (pView->m_nTextEditMode != 1 || pFirst == nullptr || pFirst->DecorateGetSize() != 2 ||
            nTypedDecorations != 2) {
            state.SkipWithError(("the text is not decorated and in editing: mode " + std::to_string(pView->m_nTextEditMode) +
                                 " decorations " + std::to_string(pFirst ? pFirst->DecorateGetSize() : -1) + " typed " +
                                 std::to_string(nTypedDecorations))
                                    .c_str());
            return;
        }
        state.counters["chars"] = pText->GetDrawText()->GetLength();

        for (auto _ : state) {
            line = LineEditKeys();
            QApplication::setActiveWindow(&frame);
            pView->setFocus();
            RunUntilIdle();
            editor = TypeKeys(pView, [&] { return Shown(frame, *pView); });
        }
        app.m_pDocManager->CloseAllDocuments();
    }
    if (!editor.aMs.empty()) {
        state.counters["median_ms"] = editor.At(50);
        state.counters["p95_ms"] = editor.At(95);
        state.counters["max_ms"] = editor.At(100);
    }
    state.counters["unchanged"] = editor.nUnchanged;
    if (!line.aMs.empty()) {
        state.counters["line_edit_median_ms"] = line.At(50);
        state.counters["line_edit_p95_ms"] = line.At(95);
        state.counters["line_edit_unchanged"] = line.nUnchanged;
        if (line.At(50) > 0) state.counters["x_line_edit"] = editor.At(50) / line.At(50);
    }
}
BENCHMARK(BM_TypedCharacterOnScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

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
