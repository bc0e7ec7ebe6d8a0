// The layer control pane's list after a document change: the rows rebuilt
// (`UpdateLayerList`) and the list painted once, for a caption of 50
// layers whose active layer holds 200 rectangles in 20 open groups, each
// group holding five rectangles and an open group of five more (290 rows).
// "Pane" paints a list 300 by 600 pixels, as a docked pane shows it;
// "AllRows" makes the list tall enough that every row is painted, the
// worst a drag's repaint can cost.

#include <QImage>

#include <vector>

#include "bench/EditorBenchHost.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"

namespace {

// Groups the rectangles made from now on; the group stays selected.
CCptDrawObject* GroupOfRects(CCptDrawCommand& cmd, int nRects, CCptDrawObject* pInner, int nSeed)
{
    CLayerCtrl& ctrl = *cmd.GetLayerCtrl();
    std::vector<CCptDrawObject*> members;
    if (pInner != nullptr) members.push_back(pInner);
    for (int i = 0; i < nRects; ++i) {
        const double x = 40.0 + ((nSeed + i) % 30) * 60, y = 40.0 + ((nSeed + i) / 30 % 15) * 60;
        cmd.AddNewRect({x, y}, {x + 50, y + 40}, 0);
        members.push_back(ctrl.GetOneActiveObject());
    }
    ctrl.UnSelectAllObject();
    for (CCptDrawObject* p : members) cmd.SelectObject(p, 1);
    cmd.GroupActiveObject(0);
    auto* pGroup = static_cast<CCptDrawGroup*>(ctrl.GetOneActiveObject());
    pGroup->SetOpen(1);
    return pGroup;
}

void LayerList(benchmark::State& state, bool bAllRows)
{
    const auto pHost = CEditorBenchHost::Open(state);
    if (!pHost) return;
    CCptDrawCommand& cmd = pHost->Command();
    CLayerCtrl& ctrl = *cmd.GetLayerCtrl();
    for (int g = 0; g < 20; ++g) GroupOfRects(cmd, 5, GroupOfRects(cmd, 5, nullptr, g * 10), g * 10 + 5);
    CLayer* pObjects = ctrl.GetLayer(ctrl.GetActiveLayer());
    while (ctrl.GetLayerCount() < 50) cmd.AddLayer(0, u"");
    cmd.SelectLayer(pObjects);
    ctrl.UnSelectAllObject();

    CLayerCtrlPane& pane = pHost->Frame().m_wndLayerCtrlPane;
    CLayerObjectListCtrl& list = pane.m_wndList;
    pane.UpdateLayerList();
    QWidget* pPort = list.GetViewport();
    RECT rc;
    list.GetItemRect(0, &rc);
    list.resize(300, bAllRows ? (rc.bottom - rc.top) * (list.GetItemCount() + 1) : 600);
    QImage image(pPort->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.UpdateLayerList();
        pPort->render(&image);
    }
    state.counters["rows"] = list.GetItemCount();
    state.counters["painted_px_high"] = pPort->height();
}

void BM_LayerListPane(benchmark::State& state) { LayerList(state, false); }
void BM_LayerListAllRows(benchmark::State& state) { LayerList(state, true); }
BENCHMARK(BM_LayerListPane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerListAllRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
