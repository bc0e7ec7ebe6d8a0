/*
 * Gives the scene control's calls fixed answers that need no scene object, GL context or lock.
 * What it keeps is small: the owner and index from construction, the display flag and the two
 * request mode flags. Disp changes the display flag and wakes the owner's render loop, and
 * IsShowing joins that flag with the virtual GetRenderedRoot, so a derived control that supplies a
 * root starts to show. The two calls that fill a text buffer leave an empty string in it.
 */
#include "scene3d/Lumora3DRender2/Vyr3DR2_SceneCtrl_Entry.h"

#include "scene3d/Lumora3DRender2/RenderMain_Interface.h"

// Only the owner and the index are set here; the other fields take their initialisers from the
// class, so the display flag starts at 1. The pointer is stored unchecked and Disp calls through
// it, so the owner must be valid and outlive that use.
CVyr3DR2_SceneCtrl_Entry::CVyr3DR2_SceneCtrl_Entry(CRenderMain_Interface* pOwner, int nIndex)
    : m_pOwner(pOwner), m_nIndex(nIndex)
{
}

CVyr3DR2_SceneCtrl_Entry::~CVyr3DR2_SceneCtrl_Entry() = default;

void CVyr3DR2_SceneCtrl_Entry::UpdateFrame() {}
void CVyr3DR2_SceneCtrl_Entry::DrawScene(float, float, float, float, float) {}
void CVyr3DR2_SceneCtrl_Entry::DrawCapture(float, float, float, float, float) {}
unsigned int CVyr3DR2_SceneCtrl_Entry::GetFrameTexture() { return 0; }
CVyr3DScene* CVyr3DR2_SceneCtrl_Entry::GetRenderedRoot() { return nullptr; }
// The flag is tested first, so a hidden control never asks for its root. GetRenderedRoot is a
// virtual call: with the null given above the answer is false even while the flag is 1.
bool CVyr3DR2_SceneCtrl_Entry::IsShowing() { return m_bDisp != 0 && GetRenderedRoot() != nullptr; }
int CVyr3DR2_SceneCtrl_Entry::RunMakeRemoveMesh(KwGLSurface*, int, int) { return 0; }

int CVyr3DR2_SceneCtrl_Entry::Init() { return 1; }
int CVyr3DR2_SceneCtrl_Entry::Release() { return 1; }
int CVyr3DR2_SceneCtrl_Entry::Load3DScene(const char16_t*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Load3DSceneOnly(const char16_t*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Load3DScene_Mem(CMemFile*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Load3DScene_MemOnly(CMemFile*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Remove3DScene(int) { return 1; }
int CVyr3DR2_SceneCtrl_Entry::Remove3DSceneOnly() { return 0; }
// The failure value is -1 here and in GetSceneTakeNum, not the 0 of the neighbouring calls, so a
// caller must not test these results as true or false.
int32_t CVyr3DR2_SceneCtrl_Entry::DetachAttachScene(int32_t, int, int32_t, int32_t, int) { return -1; }
int32_t CVyr3DR2_SceneCtrl_Entry::DetachAttachScene2(int32_t, int, int32_t, int32_t, int, int32_t, int32_t)
{
    return -1;
}
CLumora3DCommon* CVyr3DR2_SceneCtrl_Entry::GetCommonClass() { return nullptr; }
int CVyr3DR2_SceneCtrl_Entry::MakeMesh3DScene() { return 0; }
int CVyr3DR2_SceneCtrl_Entry::RemoveMesh3DScene() { return 0; }

void CVyr3DR2_SceneCtrl_Entry::Disp(int bOn)
{
    // The flag goes in before the wake: a loop woken first could still read the old value and rest
    // again.
    m_bDisp = bOn;
    m_pOwner->WakeRender();
}

int CVyr3DR2_SceneCtrl_Entry::SwapCurrentScene(int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Play3DMotion(int32_t) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::Pause3DMotion(int32_t) { return 0; }
int32_t CVyr3DR2_SceneCtrl_Entry::Get3DMotionFrame(int) { return 0; }
void CVyr3DR2_SceneCtrl_Entry::StepMotionFrame(int) {}
int32_t CVyr3DR2_SceneCtrl_Entry::GetSceneTakeNum() { return -1; }
int CVyr3DR2_SceneCtrl_Entry::Take3DMotion(int32_t) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::JumpTake3DMotion(int32_t, int32_t) { return 0; }
// The mode flags keep the number as given, so setting 2 reads back as 2, not 1. They are atomic,
// and changing one neither wakes the loop nor signals an event.
void CVyr3DR2_SceneCtrl_Entry::SetMode_RequestDraw(int bOn) { m_nModeRequestDraw = bOn; }
void CVyr3DR2_SceneCtrl_Entry::SetMode_RequestStep(int bOn) { m_nModeRequestStep = bOn; }
int CVyr3DR2_SceneCtrl_Entry::CheckMode_RequestDraw() { return m_nModeRequestDraw; }
int CVyr3DR2_SceneCtrl_Entry::CheckMode_RequestStep() { return m_nModeRequestStep; }
uint32_t CVyr3DR2_SceneCtrl_Entry::DoRequestDraw(int, uint32_t) { return 0; }
uint32_t CVyr3DR2_SceneCtrl_Entry::DoRequestStep(int, uint32_t) { return 0; }
void CVyr3DR2_SceneCtrl_Entry::ReSet3DMotionAndTake() {}
// The end checks answer 1, so a caller polling for the end of a motion leaves its loop at the
// first question.
int CVyr3DR2_SceneCtrl_Entry::CheckEnd3DSceneMotion(int32_t) { return 1; }
int CVyr3DR2_SceneCtrl_Entry::CheckEnd3DMotion(int32_t) { return 1; }
int CVyr3DR2_SceneCtrl_Entry::CheckStillEnd3DMotion(int32_t) { return 1; }
int CVyr3DR2_SceneCtrl_Entry::CheckLastTake(int32_t) { return 1; }
int CVyr3DR2_SceneCtrl_Entry::CheckInfTake(int32_t, int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::FinishRepeatAnimTexture(uint32_t) { return 0; }
void CVyr3DR2_SceneCtrl_Entry::PausePausePoint(int) {}
int CVyr3DR2_SceneCtrl_Entry::IsPausePoint() { return 0; }
int CVyr3DR2_SceneCtrl_Entry::GetPausePointLength() { return 0; }
void CVyr3DR2_SceneCtrl_Entry::SetFixedSpeed(int) {}
int CVyr3DR2_SceneCtrl_Entry::LoadCollada(const char16_t*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::UnloadCollada(const char16_t*) { return 0; }
void CVyr3DR2_SceneCtrl_Entry::SetUseColladaBinFile(int) {}
void CVyr3DR2_SceneCtrl_Entry::RemoveColladaBinFile(const char16_t*) {}
int CVyr3DR2_SceneCtrl_Entry::GetColladaTextureCount(const char16_t*) { return 0; }

void CVyr3DR2_SceneCtrl_Entry::GetColladaTextureUri(const char16_t*, int, char16_t* pszBuffer, int nSize)
{
    // Only the terminator is written, and a null buffer or a size of zero or less is left
    // untouched.
    if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
}

void CVyr3DR2_SceneCtrl_Entry::InitColladaChangeTexture(const char16_t*) {}
void CVyr3DR2_SceneCtrl_Entry::ChangeColladaTexture(const char16_t*, int, const uint8_t*, int, int, int) {}
void CVyr3DR2_SceneCtrl_Entry::ChangeColladaTexture(const char16_t*, const char16_t*, const uint8_t*, int, int, int)
{
}
int CVyr3DR2_SceneCtrl_Entry::SetCtrlTextureFrame(uint32_t, int) { return 0; }
void CVyr3DR2_SceneCtrl_Entry::SetTexMemStreaming(int) {}
void CVyr3DR2_SceneCtrl_Entry::AdjustLongrollSpeed(float) {}
int CVyr3DR2_SceneCtrl_Entry::SetAudioCtrl(void*) { return 1; }

int CVyr3DR2_SceneCtrl_Entry::GetSoundPath(int, char16_t* pszBuffer, size_t nSize)
{
    // The size is unsigned here, so the test only keeps out zero. The buffer is emptied although 0
    // is returned, so a caller that ignores the result still reads a terminated string.
    if (pszBuffer && nSize > 0) pszBuffer[0] = 0;
    return 0;
}

int CVyr3DR2_SceneCtrl_Entry::GetSoundDelay(int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::IsExistSound(int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::DoCapture(uint8_t*, int32_t, int32_t, int32_t, int32_t) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::AttachQglScene(qglSceneWrapper*, int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::DetachQglScene(qglSceneWrapper*) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::AttachQglScene_NowRendering(qglSceneWrapper*, int) { return 0; }
int CVyr3DR2_SceneCtrl_Entry::DetachQglScene_NowRendering(qglSceneWrapper*) { return 0; }
