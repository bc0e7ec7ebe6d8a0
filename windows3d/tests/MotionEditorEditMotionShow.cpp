// The "motion" mode of MotionEditorShow: the motion edit dialog over a
// box's position motion (keys at frames 0 and 100 on x, the scene at frame
// 30), for the display suite.
//   dialog.txt  the graph, the vertical bar, the add, "KF" and "Time"
//               buttons and OK
//   result.txt  the result code, the keys of x, the view mode, whether
//               the vertical bar shows, and the motion's history position

#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/EditMotionDlg.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"
#include "windows3d/uikit/ButtonImage.h"

namespace {

class CEditMotionShowDlg : public CKwTemplateDialog, public CWndMessengerIF {
public:
    explicit CEditMotionShowDlg(CLumora3DScene& scene)
        : CKwTemplateDialog(6001, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), CWndMessengerIF(kRoleMainDialog),
          m_scene(scene)
    {
    }

    CButtonImage m_ok{this};
    CEditMotion_Dlg m_editor{this};
    // The object tree the main dialog answers 101 with: the scene, the box
    // and its position motion; not shown.
    COrgDesignTreeCtrl m_tree{this};
    CVyr3DObject* m_pBox = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"モーション"));
        resize(760, 460);
        m_pBox = m_scene.FindObject(m_scene.AddObject(m_scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
        CKeyFrameArray* pX = m_pBox->GetPostureMotion().GetChannel(0);
        pX->DeleteKey(-1);
        LM3D_KEY_RECORD key{};
        key.prevSpline[0] = key.prevSpline[1] = key.nextSpline[0] = key.nextSpline[1] = 0.2f;
        key.value = -200.0f;
        pX->InsertKey(key, 0, 0);
        key.time = 200;
        key.value = 300.0f;
        pX->InsertKey(key, 0, 0);
        m_pBox->GetPostureMotion().CreateHistory();
        PushMotionUndo(&m_pBox->GetPostureMotion());
        m_scene.GetRoot()->SetTime(60.0f, 1);
        m_tree.hide();
        m_tree.SetItemObject(m_tree.InsertRow(CString(u"scene"), 1, FALSE, TVI_ROOT), m_scene.GetRoot());
        const HTREEITEM hBox = m_tree.InsertRow(CString(u"box"), 1, FALSE, TVI_ROOT);
        m_tree.SetItemObject(hBox, m_pBox);
        m_tree.SetItemObject(m_tree.InsertRow(CString(u"position"), 3, FALSE, hBox), &m_pBox->GetPostureMotion());
        m_editor.SetRegistryName(CString(kEditMotionDialogNames[1]));
        m_editor.CreateDlg(this);
        m_editor.setGeometry(0, 0, 760, 420);
        m_editor.SetEditTarget(m_scene.GetRoot(), m_pBox, &m_pBox->GetPostureMotion());
        m_editor.show();
        m_ok.setGeometry(20, 428, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEDITOR_MESSAGE && wParam == kMEditorGetDesignTree && lParam)
            *reinterpret_cast<COrgDesignTreeCtrl**>(lParam) = &m_tree;
        // The main dialog's other notices need nothing here.
        if (message == WM_MEDITOR_MESSAGE) return 0;
        return CKwTemplateDialog::WindowProc(message, wParam, lParam);
    }

private:
    CLumora3DScene& m_scene;
};

} // namespace

int RunEditMotion(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CEditMotionShowDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "graph", &dlg.m_editor.m_graph);
        WriteHostRect(out, "vbar", &dlg.m_editor.m_scrollV);
        WriteHostRect(out, "add", &dlg.m_editor.m_btnAdd);
        WriteHostRect(out, "kf", &dlg.m_editor.m_btnKF);
        WriteHostRect(out, "time", &dlg.m_editor.m_btnTime);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    CMotion& motion = dlg.m_pBox->GetPostureMotion();
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << motion.GetChannel(0)->GetKeyCount() << ' ' << g_graphViewMode << ' '
            << (dlg.m_editor.m_scrollV.isHidden() ? 0 : 1) << ' ' << motion.GetHistoryPosition() << '\n';
    });
    return 0;
}
