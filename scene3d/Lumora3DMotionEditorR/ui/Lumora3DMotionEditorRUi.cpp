// The editor module's entry: the dialog runs inside the caller's Qt widget
// application. Until the main dialog is built the run ends at once with
// IDCANCEL, so export 2 restores its snapshot and nothing is kept.

#include <QApplication>

#include "platform/CString.h"
#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorRun.h"

extern "C" __attribute__((visibility("default"))) int Lumora3DMotionEditorRunDialog(const MEditorRunInfo* pInfo)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        OutputDebugStringW(u"Lumora3DMotionEditorRUi: the dialog cannot be created: no Qt widget application\n");
        return -1;
    }
    if (!pInfo || !pInfo->pScene) return -1;
    return 2;
}
