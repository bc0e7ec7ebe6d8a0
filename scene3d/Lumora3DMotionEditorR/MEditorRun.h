#pragma once
// What the editor library hands the editor module for one modal run, and
// the module's one entry. The module answers the dialog's result: 1 (IDOK),
// 2 (IDCANCEL), or -1 when no dialog can be made.

class CLumora3DCommon;
class CVyr3DScene;

struct MEditorRunInfo {
    CLumora3DCommon* pScene;       // edited in place
    CVyr3DScene* pRoot;            // the scene's root at time 0, shown by the four views
    const char16_t* pszFolder;     // where the file dialogs open; never null
    // 0 when the caller builds the scene's layers anew from records of its
    // own at every opening and takes back only its objects' motions: what
    // is set on a layer's own motions would then be accepted and lost, so
    // the object tree leaves them out.
    int nSceneLayerMotions = 1;
};

using MEditorDialogRun = int (*)(void* pContext, const MEditorRunInfo* pInfo);

// The entry the module exports, by this name.
#define MEDITOR_UI_ENTRY "Lumora3DMotionEditorRunDialog"
#define MEDITOR_UI_MODULE "libLumora3DMotionEditorRUi.so"
using MEditorUiEntry = int (*)(const MEditorRunInfo* pInfo);
