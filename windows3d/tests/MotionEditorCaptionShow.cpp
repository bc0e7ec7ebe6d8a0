// The "caption" mode of MotionEditorShow: the motion editor's main dialog
// as a caption's run gives it (each of 40 objects in a scene layer of its
// own, the layers' own motions not offered), for the display suite.
//   dialog.txt  the object tree and ＯＫ
//   rows.txt    rewritten every 100 ms: the object rows shown, the objects,
//               the rows straight under the scene that stand for no
//               object, the bottom of the lowest shown object row and the
//               tree's height (both in the tree's coordinates)
//   result.txt  the result code

#include <QTimer>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"

int RunCaption(const std::string& strFolder)
{
    constexpr int kObjects = 40;
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    std::vector<CVyr3DObject*> objects;
    for (int i = 0; i < kObjects; ++i) {
        const std::u16string strName = u"物体" + CString(std::to_string(i + 1)).str();
        CVyr3DObject* p = scene.FindObject(scene.AddObject(scene.GetLayer(i), u"Object_Plain_Mesh_Figure_Rect",
                                                           strName.c_str()));
        if (p) objects.push_back(p);
    }
    CLumora3DMotionEditorDlg dlg;
    dlg.m_pScene = &scene;
    dlg.m_strFolder = CString(strFolder.c_str());
    dlg.m_underBase.m_nSceneLayerMotions = 0;
    QTimer rows;
    QObject::connect(&rows, &QTimer::timeout, [&] {
        COrgDesignTreeCtrl& tree = dlg.m_underBase.m_tree;
        CTreeCtrl& t = tree.GetTree();
        const HTREEITEM hRoot = t.GetNextSiblingItem(t.GetRootItem());
        if (!hRoot) return;
        int nShown = 0, nBottom = 0, nLayerRows = 0;
        for (CVyr3DObject* p : objects) {
            CSettingCellBase_Dlg* pRow = tree.FindMadeRow(tree.FindItemByObject(hRoot, p));
            if (!pRow || !pRow->m_nCreated || !pRow->isVisible()) continue;
            ++nShown;
            nBottom = std::max(nBottom, pRow->mapTo(&tree, QPoint(0, pRow->height())).y());
        }
        for (HTREEITEM h = t.GetChildItem(hRoot); h; h = t.GetNextSiblingItem(h)) {
            CEditorObject* pNode = tree.GetItemObject(h);
            if (pNode && !pNode->IsTypeOf(u"Object")) ++nLayerRows;
        }
        WriteHostFile(strFolder, "rows", [&](std::ostream& out) {
            out << nShown << ' ' << objects.size() << ' ' << nLayerRows << ' ' << nBottom << ' ' << tree.height() << '\n';
        });
    });
    rows.start(100);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "tree", &dlg.m_underBase.m_tree);
        WriteHostRect(out, "ok", &dlg.m_btnOK);
    });
    rows.stop();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) { out << nResult << '\n'; });
    return 0;
}
