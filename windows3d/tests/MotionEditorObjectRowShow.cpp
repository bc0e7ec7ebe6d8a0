// The "objectrow" mode of MotionEditorShow: the motion editor's main
// dialog over a scene of one caption object (a plane whose In side was set
// to a wipe, as a later opening of the caption finds it) with position
// keys, for the display suite to click the object's row, its position row
// and its effect's row in turn.
//   dialog.txt  the dialog's time-line area and ＯＫ
//   rows.txt    rewritten every 100 ms: ＯＫ, the active motion editor's graph,
//               the box row's caption and expand button, its motions'
//               expand button and the position row's caption, the effect
//               heading's caption ("effects"), the object page's headings
//               ("centre", "axes", "delay"), the property area
//               ("property"), the key-frame page's effect and In expand
//               buttons ("kfeffects", "ingroup"), the In cell's take and
//               delay boxes ("intake", "indelay") and the key-frame list's
//               sideways bar ("hbar"), each while it shows
//   state.txt   rewritten every 100 ms: the active motion editor (0 none
//               kind .. 4 colour, -1 none); whether its graph, "追加",
//               "削除", "複製", "貼付", "Time:" and "Value:" boxes show;
//               whether the object page and the key-frame page show; the
//               graph's width and height
//   result.txt  the result code

#include <QScrollBar>
#include <QTimer>

#include <ostream>
#include <string>
#include <utility>

#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFramePropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/ObjectPropDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TransitionCell.h"

namespace {

bool Shows(const QWidget& w) { return w.isVisible() && w.width() > 0 && w.height() > 0; }

} // namespace

int RunObjectRow(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    // A caption's flat object: a plane with its transitions, its In side
    // a wipe.
    auto* pBox = dynamic_cast<CVyr2DEffect*>(
        scene.FindObject(scene.AddObject(scene.GetLayer(0), u"Object_Plain_2DEffect", u"box")));
    if (!pBox) return 2;
    pBox->SetEffectType(3, 0);
    for (const int nTime : {0, 200}) {
        LM3D_KEY_RECORD key{};
        key.time = nTime;
        key.value = float(nTime - 100);
        pBox->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
    }
    CLumora3DMotionEditorDlg dlg;
    dlg.m_pScene = &scene;
    dlg.m_strFolder = CString(strFolder.c_str());
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        COrgDesignTreeCtrl& tree = dlg.m_underBase.m_tree;
        CTreeCtrl& t = tree.GetTree();
        const HTREEITEM hRoot = t.GetNextSiblingItem(t.GetRootItem());
        if (!hRoot) return;
        auto Row = [&](CEditorObject* p) {
            CSettingCellBase_Dlg* pRow = tree.FindMadeRow(tree.FindItemByObject(hRoot, p));
            return pRow && pRow->m_nCreated && pRow->isVisible() && pRow->m_pTree ? pRow->m_pTree : nullptr;
        };
        auto* pEditor = dlg.m_pActiveEditor ? dynamic_cast<CEditMotion_Dlg*>(dlg.m_pActiveEditor->GetEditorWnd()) : nullptr;
        WriteHostFile(strFolder, "rows", [&](std::ostream& out) {
            WriteHostRect(out, "ok", &dlg.m_btnOK);
            if (pEditor && Shows(pEditor->m_graph)) WriteHostRect(out, "graph", &pEditor->m_graph);
            if (CSettingCellTree_Dlg* pCell = Row(pBox)) {
                WriteHostRect(out, "box", &pCell->m_stcCaption);
                WriteHostRect(out, "expand", &pCell->m_btnExpand);
            }
            if (CEditorObject* pCollect = pBox->FindNodeByType(u"collect_motion", 1))
                if (CSettingCellTree_Dlg* pCell = Row(pCollect)) WriteHostRect(out, "motions", &pCell->m_btnExpand);
            if (CSettingCellTree_Dlg* pCell = Row(&pBox->GetPostureMotion())) WriteHostRect(out, "position", &pCell->m_stcCaption);
            CSettingCellBase_Dlg* pEffects = tree.FindMadeRow(tree.FindItemByRole(tree.FindItemByObject(hRoot, pBox), 1));
            if (pEffects && pEffects->m_nCreated && pEffects->isVisible() && pEffects->m_pTree)
                WriteHostRect(out, "effects", &pEffects->m_pTree->m_stcCaption);
            CObjectProp_R_Dlg& objectPage = dlg.m_propBase.m_objectProp;
            const char* const headings[3] = {"centre", "axes", "delay"};
            for (int i = 0; i < 3; ++i)
                if (objectPage.m_list.m_headings[i] && Shows(*objectPage.m_list.m_headings[i]))
                    WriteHostRect(out, headings[i], objectPage.m_list.m_headings[i].get());
            WriteHostRect(out, "property", &dlg.m_stcProperty);
            CInputKFListCtrl& keys = dlg.m_propBase.m_keyFrameProp.m_list;
            for (const auto& [nRow, pszName] : {std::pair{19, "kfeffects"}, std::pair{20, "ingroup"}})
                if (CSettingCellBase_Dlg* pGroup = keys.GetRow(nRow); pGroup && Shows(*pGroup) && pGroup->m_pTree)
                    WriteHostRect(out, pszName, &pGroup->m_pTree->m_btnExpand);
            if (QScrollBar* pBar = keys.GetSidewaysBar(); pBar && Shows(*pBar) && Shows(dlg.m_propBase.m_keyFrameProp))
                WriteHostRect(out, "hbar", pBar);
            if (CSettingCellBase_Dlg* pCell = keys.GetRow(23); pCell && Shows(*pCell) && pCell->m_pEffect) {
                WriteHostRect(out, "intake", &pCell->m_pEffect->m_editTake);
                WriteHostRect(out, "indelay", &pCell->m_pEffect->m_editDelay);
            }
        });
        int nEditor = -1;
        for (int k = 0; k < CLumora3DMotionEditorDlg::kEditDialogs; ++k)
            if (dlg.m_pActiveEditor && dlg.m_editDialogs[k].get() == dlg.m_pActiveEditor) nEditor = k;
        WriteHostFile(strFolder, "state", [&](std::ostream& out) {
            out << nEditor;
            if (pEditor && Shows(*pEditor)) {
                for (const QWidget* w : std::initializer_list<const QWidget*>{&pEditor->m_graph, &pEditor->m_btnAdd,
                         &pEditor->m_btnDelete, &pEditor->m_btnCopy, &pEditor->m_btnPaste, &pEditor->m_cmbTime,
                         &pEditor->m_cmbValue})
                    out << ' ' << (Shows(*w) ? 1 : 0);
            } else {
                out << " 0 0 0 0 0 0 0";
            }
            out << ' ' << (Shows(dlg.m_propBase.m_objectProp) ? 1 : 0) << ' '
                << (Shows(dlg.m_propBase.m_keyFrameProp) ? 1 : 0) << ' ' << (pEditor ? pEditor->m_graph.width() : 0)
                << ' ' << (pEditor ? pEditor->m_graph.height() : 0) << '\n';
        });
    });
    report.start(100);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "timeline", &dlg.m_stcTimeLine);
        WriteHostRect(out, "ok", &dlg.m_btnOK);
    });
    report.stop();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << '\n'; });
    return 0;
}
