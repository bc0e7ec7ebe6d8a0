// The "takes" mode of MotionEditorShow: the under-base pane over a scene
// (a box with two takes, a wiping 2D effect) beside the take page bound to
// the box's takes, for the display suite.
//   dialog.txt  the pane's list and static 1006, the page's add button,
//               LiveIn edit, Time list, take list, and OK
//   result.txt  the result code, the box's take count, its LiveIn, the
//               stored splitter, the take list's scale times 100 and the
//               pane's line count

#include <cmath>
#include <ostream>
#include <string>

#include "editor/controls/KwTemplateDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRegistry.h"
#include "windows3d/Lumora3DMotionEditorRUi/TakePropPage.h"
#include "windows3d/Lumora3DMotionEditorRUi/UnderBaseDlg.h"
#include "windows3d/uikit/ButtonImage.h"

namespace {

class CTakesDlg : public CKwTemplateDialog {
public:
    explicit CTakesDlg(CLumora3DScene& scene) : CKwTemplateDialog(6034, CSize(300, 200), u"ＭＳ Ｐゴシック", 9), m_scene(scene) {}

    CButtonImage m_ok{this};
    CUnderBase_Dlg m_pane{this};
    CFrameGroupProp_R_Dlg m_page{this};
    CVyr3DObject* m_pBox = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CKwTemplateDialog::OnInitDialog();
        setWindowTitle(QString::fromUtf16(u"テイク"));
        resize(1060, 620);
        const int nLayer = m_scene.GetLayer(0);
        m_pBox = m_scene.FindObject(m_scene.AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"box"));
        LM3D_TAKE_RECORD take{};
        take.outTime = 60;
        m_pBox->GetTakeList().AddTake(take, 0);
        take.inTime = 60;
        take.outTime = 120;
        take.actionType = 1;
        take.actionParam = 70;
        take.actionCount = 2;
        m_pBox->GetTakeList().AddTake(take, 0);
        auto* pWipe = dynamic_cast<CVyr2DEffect*>(m_scene.FindObject(m_scene.AddObject(nLayer, u"Object_Plain_2DEffect", u"wipe")));
        pWipe->SetEffectType(2, 0);
        m_pane.CreateDlg(this);
        m_pane.setGeometry(0, 0, 640, 560);
        m_pane.show();
        m_pane.RebuildTree(&m_scene);
        m_page.CreateDlg(this);
        m_page.setGeometry(650, 0, 400, 560);
        m_page.SetObjectEx(static_cast<CEditorObject*>(&m_pBox->GetTakeList()));
        m_page.Show(1);
        m_ok.setGeometry(20, 580, 80, 24);
        m_ok.SetWindowText(u"OK");
        m_ok.SetNotifyHandler([this](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) EndDialog(IDOK);
        });
        return TRUE;
    }

private:
    CLumora3DScene& m_scene;
};

} // namespace

int RunTakes(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CTakesDlg dlg(scene);
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "list", &dlg.m_pane.m_tree);
        WriteHostRect(out, "area", &dlg.m_pane.m_editorArea);
        WriteHostRect(out, "add", &dlg.m_page.m_btnAdd);
        WriteHostRect(out, "livein", &dlg.m_page.m_editLiveIn);
        WriteHostRect(out, "time", &dlg.m_page.m_cmbTime);
        WriteHostRect(out, "takes", &dlg.m_page.m_listFG);
        WriteHostRect(out, "ok", &dlg.m_ok);
    });
    int nSplitter = -1;
    RegGetEditorInt(u"CLumora3DMotionEditorDlg", u"Dialog_TimeEditBaseRect_Left", &nSplitter);
    const int nLines = dlg.m_pane.m_tree.GetItemCount();
    CFrameGroupArray& takes = dlg.m_pBox->GetTakeList();
    const long nScale = std::lround(dlg.m_page.m_listFG.m_fTimeScale * 100);
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        out << nResult << ' ' << takes.GetTakeCount() << ' ' << takes.GetLiveIn() << ' ' << nSplitter << ' ' << nScale
            << ' ' << nLines << '\n';
    });
    return 0;
}
