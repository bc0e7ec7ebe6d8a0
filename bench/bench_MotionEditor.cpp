// The motion editor's design tree, offscreen. BM_ME32TreeRebuild clears
// the tree and inserts 2,000 rows bound to key-frame arrays (the builder's
// DeleteAllRows, InsertRow and SetItemObject) with one layout pass; its
// ratio_to_qtreewidget sets that beside building the same 2,000 items in a
// bare QTreeWidget in the same run, to stay within 20.
// BM_ME32TreeScrollPage scrolls one page of the 2,000 rows and lays the
// lines out again.

#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include <memory>
#include <vector>

#include "bench/BenchQtApplication.h"
#include "bench/BenchTiming.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/ui/OrgDesignTreeCtrl.h"
#include "scene3d/Lumora3DMotionEditorR/ui/SettingCell.h"

namespace {

constexpr int kRows = 2000;

struct CTreeScene {
    CLumora3DScene scene{1};
    std::vector<CKeyFrameArray*> arrays;
    CTreeScene()
    {
        scene.MakeNewScene();
        for (int i = 0; i < kRows / 4; ++i) {
            CVyr3DObject* p = scene.FindObject(scene.AddObject(scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
            auto* pMotion = p ? dynamic_cast<CMotion*>(p->FindNodeByType(u"motion_posture", 1)) : nullptr;
            for (int c = 0; pMotion && c < 4; ++c) arrays.push_back(pMotion->GetChannel(c));
        }
    }
};

void Rebuild(COrgDesignTreeCtrl& tree, const std::vector<CKeyFrameArray*>& arrays)
{
    tree.DeleteAllRows();
    tree.InsertRow(CString(u"シーン"), kCellRoot, TRUE, TVI_ROOT);
    const HTREEITEM hScene = tree.InsertRow(CString(u"scene"), kCellObject, FALSE, TVI_ROOT);
    for (CKeyFrameArray* p : arrays) tree.SetItemObject(tree.InsertRow(CString(u"X"), kCellKFNumber, FALSE, hScene), p);
    tree.ExpandItem(hScene);
    QApplication::processEvents();
}

void BuildBare(QTreeWidget& bare)
{
    bare.clear();
    auto* pTop = new QTreeWidgetItem(&bare, QStringList{QStringLiteral("scene")});
    for (int i = 0; i < kRows; ++i) new QTreeWidgetItem(pTop, QStringList{QStringLiteral("X")});
    bare.expandItem(pTop);
    QApplication::processEvents();
}

void BM_ME32TreeRebuild(benchmark::State& state)
{
    EnsureBenchApplication();
    CTreeScene s;
    QWidget top;
    top.resize(400, 600);
    COrgDesignTreeCtrl tree(&top);
    tree.setGeometry(0, 0, 400, 600);
    QTreeWidget bare(&top);
    top.show();
    for (auto _ : state) Rebuild(tree, s.arrays);
    const double fTree = BestMs([&] { Rebuild(tree, s.arrays); }, 3);
    const double fBare = BestMs([&] { BuildBare(bare); }, 3);
    state.counters["ratio_to_qtreewidget"] = fTree / fBare;
    state.counters["row_windows"] = tree.GetWindowCount();
}
BENCHMARK(BM_ME32TreeRebuild)->Unit(benchmark::kMillisecond);

void BM_ME32TreeScrollPage(benchmark::State& state)
{
    EnsureBenchApplication();
    CTreeScene s;
    QWidget top;
    top.resize(400, 600);
    COrgDesignTreeCtrl tree(&top);
    tree.setGeometry(0, 0, 400, 600);
    top.show();
    Rebuild(tree, s.arrays);
    const int nPage = tree.GetCountPerPage();
    int nDown = 1;
    for (auto _ : state) {
        // Down the rows and back, a page at a time.
        if (tree.GetTopIndex() + 2 * nPage >= tree.GetItemCount()) nDown = -1;
        if (tree.GetTopIndex() < nPage) nDown = 1;
        tree.ScrollLines(nDown * nPage);
    }
    state.counters["page_lines"] = nPage;
    state.counters["row_windows"] = tree.GetWindowCount();
}
BENCHMARK(BM_ME32TreeScrollPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
