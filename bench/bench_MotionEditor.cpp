// The motion editor's design tree, offscreen. BM_ME32TreeRebuild clears
// the tree and inserts 2,000 rows bound to key-frame arrays (the builder's
// DeleteAllRows, InsertRow and SetItemObject) with one layout pass; its
// ratio_to_qtreewidget sets that beside building the same 2,000 items in a
// bare QTreeWidget in the same run, to stay within 20.
// BM_ME32TreeScrollPage scrolls one page of the 2,000 rows and lays the
// lines out again.

#include <benchmark/benchmark.h>

#include <QPainter>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "bench/BenchQtApplication.h"
#include "bench/BenchTiming.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
// The key-frame graph.
#include "platform/qt/Gdi.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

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

// BM_ME32GraphPaint: one "KF" paint of the key-frame graph at 1600 x 400
// with four channels of 1,000 keys each; ratio_to_fill_and_lines sets it
// beside filling the same picture with QPainter::fillRect and drawing
// 1,600 x 4 line segments in the same run, to stay within 4.
// time_paint_ms is one "Time" paint beside a tree of 200 rows.
class CBenchTreeOwner : public CWnd, public CWndMessengerIF {
public:
    CBenchTreeOwner() : CWndMessengerIF(kRoleMainDialog) {}
    COrgDesignTreeCtrl* pTree = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE && wParam == kMEditorGetDesignTree && lParam)
            *reinterpret_cast<COrgDesignTreeCtrl**>(lParam) = pTree;
        return 0;
    }
};

void BM_ME32GraphPaint(benchmark::State& state)
{
    EnsureBenchApplication();
    constexpr int kW = 1600, kH = 400;
    CLumora3DScene scene{1};
    scene.MakeNewScene();
    CVyr3DObject* pBox = scene.FindObject(scene.AddObject(scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"m"));
    CMotion& motion = pBox->GetPostureMotion();
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 1000; ++i) {
            LM3D_KEY_RECORD k{};
            k.time = i * 4;
            k.value = static_cast<float>((i * 37 + c * 101) % 400 - 200);
            motion.GetChannel(c)->InsertKey(k, 0, 0);
        }
    CBenchTreeOwner owner;
    owner.resize(kW, kH);
    CKFEditStatic graph(&owner);
    graph.setGeometry(0, 0, kW, kH);
    graph.m_motion = &motion;
    graph.m_editObject = pBox;
    graph.m_channelCount = 4;
    graph.m_vZoom = 0.5f;
    graph.m_valueGridStep = 50.0f;
    graph.m_hZoom = 0.4f;
    for (int c = 0; c < 4; ++c) {
        graph.m_entries[c].channel = c;
        graph.m_entries[c].keys = motion.GetChannel(c);
        graph.m_entries[c].currentKey = 500;
    }
    CDC dc(kW, kH);
    g_graphViewMode = 0;
    for (auto _ : state) graph.Render(dc);
    const double fGraph = BestMs([&] { graph.Render(dc); }, 3);
    const double fReference = BestMs(
        [&] {
            QPainter p(dc.GetImage());
            p.fillRect(0, 0, kW, kH, QColor(75, 75, 75));
            for (int c = 0; c < 4; ++c)
                for (int x = 0; x < kW; ++x) p.drawLine(x, 100 + c * 50 + (x % 7), x + 1, 100 + c * 50 + ((x + 1) % 7));
        },
        3);
    state.counters["ratio_to_fill_and_lines"] = fGraph / fReference;

    // "Time" mode beside 200 rows of the object's key-frame arrays.
    COrgDesignTreeCtrl tree(&owner);
    owner.pTree = &tree;
    tree.InsertRow(CString(u"シーン"), kCellRoot, FALSE, TVI_ROOT);
    const HTREEITEM hTop = tree.InsertRow(CString(u"m"), kCellObject, FALSE, TVI_ROOT);
    tree.SetItemObject(hTop, pBox);
    for (int i = 0; i < 199; ++i)
        tree.SetItemObject(tree.InsertRow(CString(u"X"), kCellKFNumber, FALSE, hTop), motion.GetChannel(i % 4));
    tree.ExpandItem(hTop);
    g_graphViewMode = 1;
    CDC tall(kW, 24 + 200 * tree.GetItemHeight());
    graph.setGeometry(0, 0, kW, tall.GetHeight());
    state.counters["time_paint_ms"] = BestMs([&] { graph.Render(tall); }, 3);
    g_graphViewMode = 0;
}
BENCHMARK(BM_ME32GraphPaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
