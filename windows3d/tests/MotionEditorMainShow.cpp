// The "main" mode of MotionEditorShow: the motion editor's whole modal
// dialog over a scene of one red square with position keys, for the
// display suite.
//   dialog.txt  the view area, ④, ▲, ■, the frame edit, the seconds
//               label and ＯＫ
//   result.txt  the result code, the views shown, the current frame, the
//               play state and the seconds label in hundredths

#include <cmath>
#include <ostream>
#include <string>

#include "editor/tests/display/HostProgram.h"
#include "scene3d/Lumora3DCommon/Lumora3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"

int RunMain(const std::string& strFolder)
{
    CLumora3DScene scene(1);
    scene.MakeNewScene();
    CVyr3DObject* pBox = scene.FindObject(scene.AddObject(scene.GetLayer(0), u"Object_Plain_Mesh_Figure_Rect", u"box"));
    if (pBox) {
        LM3D_KEY_RECORD key{};
        key.time = 200;
        key.value = 100.0f;
        pBox->GetPostureMotion().GetChannel(0)->InsertKey(key, 0, 0);
    }
    CLumora3DMotionEditorDlg dlg;
    dlg.m_pScene = &scene;
    dlg.m_strFolder = CString(strFolder.c_str());
    const int nResult = RunReportedDialog(dlg, strFolder, [&](std::ostream& out) {
        WriteHostRect(out, "views", &dlg.m_stcViews);
        WriteHostRect(out, "view4", &dlg.m_btnView4);
        WriteHostRect(out, "play", &dlg.m_btnPlay);
        WriteHostRect(out, "stop", &dlg.m_btnStop);
        WriteHostRect(out, "frame", &dlg.m_editFrame);
        WriteHostRect(out, "seconds", &dlg.m_stcSeconds);
        WriteHostRect(out, "ok", &dlg.m_btnOK);
    });
    int nShown = 0;
    for (CVisualEdit_Sub_Dlg& v : dlg.m_views) nShown += v.isHidden() ? 0 : 1;
    WriteHostFile(strFolder, "result", [&](std::ostream& out) {
        // The seconds label in hundredths ("1.50sec" 150).
        const long nHundredths = std::lround(std::stod(dlg.m_stcSeconds.GetWindowText().ToUtf8()) * 100);
        out << nResult << ' ' << nShown << ' ' << dlg.GetFrame() << ' ' << dlg.m_nPlayState << ' ' << nHundredths
            << '\n';
    });
    return 0;
}
