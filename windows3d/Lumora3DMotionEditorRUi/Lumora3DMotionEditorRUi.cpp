// The editor module's entry: the main dialog runs modally inside the
// caller's Qt widget application and its result goes back to the export.

#include <QApplication>

#include "platform/CString.h"
#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRun.h"
#include "windows3d/Lumora3DMotionEditorRUi/Lumora3DMotionEditorDlg.h"

extern "C" __attribute__((visibility("default"))) int Lumora3DMotionEditorRunDialog(const MEditorRunInfo* pInfo)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        OutputDebugStringW(u"Lumora3DMotionEditorRUi: the dialog cannot be created: no Qt widget application\n");
        return -1;
    }
    if (!pInfo || !pInfo->pScene) return -1;
    try {
        CLumora3DMotionEditorDlg dlg;
        dlg.m_pScene = pInfo->pScene;
        dlg.m_strFolder = CString(pInfo->pszFolder ? pInfo->pszFolder : u"");
        dlg.m_underBase.m_nSceneLayerMotions = pInfo->nSceneLayerMotions;
        return dlg.DoModal();
    } catch (...) {
        OutputDebugStringW(u"Lumora3DMotionEditorRUi: the dialog failed\n");
        return -1;
    }
}
