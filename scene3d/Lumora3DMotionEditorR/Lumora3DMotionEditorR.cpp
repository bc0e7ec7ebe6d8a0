#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"

namespace {

MEditorCommonRHandler s_pHandler = nullptr;
void* s_pContext = nullptr;
int s_bSound = 1;

} // namespace

extern "C" int DoModalMEditorCommonR(CLumora3DCommon* pScene, const char16_t* pszCaption)
{
    if (s_pHandler) return s_pHandler(s_pContext, pScene, pszCaption);
    return 2;   // IDCANCEL: nothing was edited
}

extern "C" void SetSoundEnabled(int bEnabled)
{
    s_bSound = bEnabled ? 1 : 0;
}

extern "C" int GetSoundEnabled()
{
    return s_bSound;
}

extern "C" void SetMEditorCommonRHandler(MEditorCommonRHandler pHandler, void* pContext)
{
    s_pHandler = pHandler;
    s_pContext = pContext;
}
