// The logged calls of CKwOutputInterface into the 3D renderer and its
// scene object. Each writes its trace line, makes the call, writes the
// same line with " Error!" when the library answered failure, and hands
// the answer back; the log shows every 3D operation of an output with its
// arguments. The caller holds the 3D render lock and has tested that the
// renderer or scene object exists. Lines that the level suppresses are not
// formatted.

#include "system/output/KwOutputInterface.h"

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"

namespace {

constexpr const char16_t* kRender = u"CLumora3DRender";
constexpr const char16_t* kCommon = u"CLumora3DCommon";

const char16_t* FlagText(int bFlag) { return bFlag ? u"TRUE " : u"FALSE"; }

bool FailsOnZero(int nAnswer) { return nAnswer == 0; }
bool FailsOnMinusOne(int nAnswer) { return nAnswer == -1; }

} // namespace

// One trace line, the call, the error twin and the answer. FMT is the
// argument part of the line (after " %s::%s"); the variadic part gives
// its values. FAILS names the test of the answer.
#define KW_LOGGED(FAILS, CLS, NAME, FMT, CALL, ...)                                  \
    AddLogTraceFormat(u" %s::%s" FMT, CLS, NAME __VA_OPT__(, ) __VA_ARGS__);          \
    const int nAnswer = (CALL);                                                      \
    if (FAILS(nAnswer)) AddLogErrorFormat(u" %s::%s" FMT u" Error!", CLS, NAME __VA_OPT__(, ) __VA_ARGS__); \
    return nAnswer

// A call without an error line; its answer (if any) is handed back.
#define KW_TRACED(CLS, NAME, FMT, CALL, ...)                                         \
    AddLogTraceFormat(u" %s::%s" FMT, CLS, NAME __VA_OPT__(, ) __VA_ARGS__);          \
    return CALL

// ---- The renderer ----

int CKwOutputInterface::Play3DMotion(int nGroup)
{
    m_b3DMotionPlaying = 1;
    KW_LOGGED(FailsOnZero, kRender, u"Play3DMotion", "(%d)", m_p3DRender->Play3DMotion(nGroup), nGroup);
}

int CKwOutputInterface::Pause3DMotion(int nGroup)
{
    m_b3DMotionPlaying = 0;
    KW_LOGGED(FailsOnZero, kRender, u"Pause3DMotion", "(%d)", m_p3DRender->Pause3DMotion(nGroup), nGroup);
}

int CKwOutputInterface::Take3DMotion(int nGroup)
{
    KW_LOGGED(FailsOnZero, kRender, u"Take3DMotion", "(%d)", m_p3DRender->Take3DMotion(nGroup), nGroup);
}

int CKwOutputInterface::Play()
{
    m_bPlaying = 1;
    KW_LOGGED(FailsOnZero, kRender, u"Play", "()", m_p3DRender->Play());
}

int CKwOutputInterface::Pause()
{
    m_bPlaying = 0;
    KW_LOGGED(FailsOnZero, kRender, u"Pause", "()", m_p3DRender->Pause());
}

int CKwOutputInterface::MakeMesh3DScene()
{
    KW_LOGGED(FailsOnZero, kRender, u"MakeMesh3DScene", "()", m_p3DRender->MakeMesh3DScene());
}

int CKwOutputInterface::RemoveMesh3DScene()
{
    KW_LOGGED(FailsOnZero, kRender, u"RemoveMesh3DScene", "()", m_p3DRender->RemoveMesh3DScene());
}

int CKwOutputInterface::Switch3DScene(int bFlag)
{
    KW_LOGGED(FailsOnZero, kRender, u"Switch3DScene", "(%s)", m_p3DRender->Switch3DScene(bFlag), FlagText(bFlag));
}

int CKwOutputInterface::Remove3DScene(int bFlag)
{
    KW_LOGGED(FailsOnZero, kRender, u"Remove3DScene", "(%s)", m_p3DRender->Remove3DScene(bFlag), FlagText(bFlag));
}

int CKwOutputInterface::SwapCurrentSceneRender(int nScene)
{
    KW_LOGGED(FailsOnZero, kRender, u"SwapCurrentScene", "(%d)", m_p3DRender->SwapCurrentScene(nScene), nScene);
}

int CKwOutputInterface::DoCapture(void* pPixels, int nWidth, int nHeight, int nMode, int bFlag, int nCount)
{
    KW_LOGGED(FailsOnZero, kRender, u"DoCapture", "(0x%p,%d,%d,%d,%s,%d)",
              m_p3DRender->DoCapture(pPixels, nWidth, nHeight, nMode, bFlag, nCount), pPixels, nWidth, nHeight,
              nMode, FlagText(bFlag), nCount);
}

int CKwOutputInterface::FinishRepeatAnimTexture(int nValue)
{
    KW_LOGGED(FailsOnZero, kRender, u"FinishRepeatAnimTexture", "(%d)", m_p3DRender->FinishRepeatAnimTexture(nValue),
              nValue);
}

int CKwOutputInterface::SetLayerGroupNo(int nLayer, int nGroup)
{
    KW_LOGGED(FailsOnZero, kRender, u"SetLayerGroupNo", "(%d,%d)", m_p3DRender->SetLayerGroupNo(nLayer, nGroup),
              nLayer, nGroup);
}

int CKwOutputInterface::SetBGTexture(void* pPixels, int nWidth, int nHeight, int nValue)
{
    KW_LOGGED(FailsOnZero, kRender, u"SetBGTexture", "(%p,%d,%d,%d)",
              m_p3DRender->SetBGTexture(pPixels, nWidth, nHeight, nValue), pPixels, nWidth, nHeight, nValue);
}

int CKwOutputInterface::DetachScene(int nLayer)
{
    KW_LOGGED(FailsOnZero, kRender, u"DetachScene", "(%d)", m_p3DRender->DetachScene(nLayer), nLayer);
}

int CKwOutputInterface::DetachAttachScene(int nScene, int bFlag, int nLayer1, int nLayer2, int bFlag2)
{
    KW_LOGGED(FailsOnMinusOne, kRender, u"DetachAttachScene", "(%d,%s,%d,%d,%s)",
              m_p3DRender->DetachAttachScene(nScene, bFlag, nLayer1, nLayer2, bFlag2), nScene, FlagText(bFlag),
              nLayer1, nLayer2, FlagText(bFlag2));
}

int CKwOutputInterface::DetachAttachScene2(int nScene, int bFlag, int nLayer1, int nLayer2, int bFlag2, int nValue1,
                                           int nValue2)
{
    KW_LOGGED(FailsOnMinusOne, kRender, u"DetachAttachScene2", "(%d,%s,%d,%d,%s,%d,%d)",
              m_p3DRender->DetachAttachScene2(nScene, bFlag, nLayer1, nLayer2, bFlag2, nValue1, nValue2), nScene,
              FlagText(bFlag), nLayer1, nLayer2, FlagText(bFlag2), nValue1, nValue2);
}

void CKwOutputInterface::AdjustLongrollSpeed(float fSpeed)
{
    KW_TRACED(kRender, u"AdjustLongrollSpeed", "(%.2f)", m_p3DRender->AdjustLongrollSpeed(fSpeed),
              static_cast<double>(fSpeed));
}

void CKwOutputInterface::SetMode_RequestDraw(int bFlag)
{
    m_bRequestDraw = bFlag;
    KW_TRACED(kRender, u"SetMode_RequestDraw", "(%s)", m_p3DRender->SetMode_RequestDraw(bFlag), FlagText(bFlag));
}

void CKwOutputInterface::SetMode_RequestStep(int bFlag)
{
    m_bRequestStep = bFlag;
    KW_TRACED(kRender, u"SetMode_RequestStep", "(%s)", m_p3DRender->SetMode_RequestStep(bFlag), FlagText(bFlag));
}

void CKwOutputInterface::StartSceneRendering()
{
    KW_TRACED(kRender, u"StartSceneRendering", "()", m_p3DRender->StartSceneRendering());
}

void CKwOutputInterface::StopSceneRendering()
{
    KW_TRACED(kRender, u"StopSceneRendering", "()", m_p3DRender->StopSceneRendering());
}

int CKwOutputInterface::WaitRendering(int nCount)
{
    KW_TRACED(kRender, u"WaitRendering", "(%d,%d)", m_p3DRender->WaitRendering(nCount, nCount * 1000), nCount,
              nCount * 1000);
}

int CKwOutputInterface::DoRequestDraw()
{
    KW_TRACED(kRender, u"DoRequestDraw", "(%d,%d)", m_p3DRender->DoRequestDraw(1, 100), 1, 100);
}

int CKwOutputInterface::DoRequestStep(int nSteps)
{
    KW_TRACED(kRender, u"DoRequestStep", "(%d,%d)", m_p3DRender->DoRequestStep(nSteps, nSteps * 100), nSteps,
              nSteps * 100);
}

void CKwOutputInterface::SetBGSwitch(int bFlag)
{
    KW_TRACED(kRender, u"SetBGSwitch", "(%s)", m_p3DRender->SetBGSwitch(bFlag), FlagText(bFlag));
}

void CKwOutputInterface::ChangeBGColor(float r, float g, float b, float a)
{
    KW_TRACED(kRender, u"ChangeBGColor", "(%.2f,%.2f,%.2f,%.2f)", m_p3DRender->ChangeBGColor(r, g, b, a),
              static_cast<double>(r), static_cast<double>(g), static_cast<double>(b), static_cast<double>(a));
}

void CKwOutputInterface::SetViewport(int x, int y, int nWidth, int nHeight)
{
    KW_TRACED(kRender, u"SetViewport", "(%d,%d,%d,%d)", m_p3DRender->SetViewport(x, y, nWidth, nHeight), x, y, nWidth,
              nHeight);
}

void CKwOutputInterface::SetFixedSpeed(int bFlag)
{
    KW_TRACED(kRender, u"SetFixedSpeed", "(%s)", m_p3DRender->SetFixedSpeed(bFlag), FlagText(bFlag));
}

// ---- The scene object ----

int CKwOutputInterface::MakeNewScene()
{
    KW_LOGGED(FailsOnZero, kCommon, u"MakeNewScene", "()", m_p3DCommon->MakeNewScene());
}

int CKwOutputInterface::SwapCurrentScene(int nScene)
{
    KW_LOGGED(FailsOnZero, kCommon, u"SwapCurrentScene", "(%d)", m_p3DCommon->SwapCurrentScene(nScene), nScene);
}

int CKwOutputInterface::GetLayer(int nLayer)
{
    KW_LOGGED(FailsOnZero, kCommon, u"GetLayer", "(%d)", m_p3DCommon->GetLayer(nLayer), nLayer);
}

int CKwOutputInterface::AddObject(int nParent, const char16_t* pszType, const char16_t* pszName)
{
    KW_LOGGED(FailsOnZero, kCommon, u"AddObject", "(%d, %s,\"%s\")", m_p3DCommon->AddObject(nParent, pszType, pszName),
              nParent, pszType, pszName);
}

int CKwOutputInterface::SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode)
{
    KW_LOGGED(FailsOnZero, kCommon, u"SetTexture", "(%d,0x%p,0x%p,%d)",
              m_p3DCommon->SetTexture(nId, pHeader, pData, nMode), nId, static_cast<void*>(pHeader), pData,
              static_cast<int>(nMode));
}

int CKwOutputInterface::Set2DEffectInfo(int nId, int nType, int nDirection, int nValue)
{
    KW_LOGGED(FailsOnZero, kCommon, u"Set2DEffectInfo", "(%d,%d,%d,%d)",
              m_p3DCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(nType),
                                           static_cast<VYR3D_2DEffect_Direction>(nDirection),
                                           static_cast<VYR3D_2DEffect_Take>(nValue)),
              nId, nType, nDirection, nValue);
}

int CKwOutputInterface::Set2DEffectSpeed(int nId, float fSpeed, int nValue)
{
    KW_LOGGED(FailsOnZero, kCommon, u"Set2DEffectSpeed", "(%d,%.3f,%d)",
              m_p3DCommon->Set2DEffectSpeed(nId, fSpeed, static_cast<VYR3D_2DEffect_Take>(nValue)), nId,
              static_cast<double>(fSpeed), nValue);
}

int CKwOutputInterface::Set2DEffectFirstDelay(int nId, int nDelay, int nValue)
{
    KW_LOGGED(FailsOnZero, kCommon, u"Set2DEffectFirstDelay", "(%d,%d,%d)",
              m_p3DCommon->Set2DEffectFirstDelay(nId, nDelay, static_cast<VYR3D_2DEffect_Take>(nValue)), nId, nDelay,
              nValue);
}

int CKwOutputInterface::Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop)
{
    KW_LOGGED(FailsOnZero, kCommon, u"Set2DEffectBoundingBox", "(%d,%0.3f,%0.3f,%0.3f,%0.3f)",
              m_p3DCommon->Set2DEffectBoundingBox(nId, fLeft, fBottom, fRight, fTop), nId, static_cast<double>(fLeft),
              static_cast<double>(fBottom), static_cast<double>(fRight), static_cast<double>(fTop));
}

int CKwOutputInterface::Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, int nValue)
{
    KW_LOGGED(FailsOnZero, kCommon, u"Set2DEffect_3DDVEMatriArray", "(%d,0x%08p,%d,%d)",
              m_p3DCommon->Set2DEffect_3DDVEMatriArray(nId, pMatrices, nCount,
                                                       static_cast<VYR3D_2DEffect_Take>(nValue)),
              nId, static_cast<void*>(pMatrices), nCount, nValue);
}

int CKwOutputInterface::SetGoTakeNoMode(int nId, int nGroup, int nValue)
{
    KW_LOGGED(FailsOnZero, kCommon, u"SetGoTakeNoMode", "(%d,%d,%d)",
              m_p3DCommon->SetGoTakeNoMode(nId, nGroup, static_cast<VYR3D_2DEffect_Take>(nValue)), nId, nGroup,
              nValue);
}

// The scene library's capture takes nine values; the tenth the outputs
// were written with (always 0) has no place there and is not printed.
int CKwOutputInterface::DoCaptureCommon(void* pPixels, HWND hWnd, int nWidth, int nHeight, int bFlag, int nValue,
                                        int nMode, int nCount, int nAntiAliasing)
{
    KW_LOGGED(FailsOnZero, kCommon, u"DoCapture", "(0x%p,%d,%d,%d,%d,%d,%d,%d,%d)",
              m_p3DCommon->DoCapture(pPixels, hWnd, nWidth, nHeight, bFlag ? 1 : 0, nValue, nMode, nCount,
                                     nAntiAliasing),
              pPixels, static_cast<int>(reinterpret_cast<intptr_t>(hWnd)), nWidth, nHeight, bFlag ? 1 : 0, nValue,
              nMode, nCount, nAntiAliasing);
}

int CKwOutputInterface::Remove3DSceneCommon()
{
    KW_LOGGED(FailsOnZero, kCommon, u"Remove3DScene", "()", m_p3DCommon->Remove3DScene());
}

int CKwOutputInterface::AttachScene_CurrentFromTemp(int nScene, int nLayer, int bFlag1, int bFlag2)
{
    KW_LOGGED(FailsOnMinusOne, kCommon, u"AttachScene_CurrentFromTemp", "(%d,%d,%s,%s)",
              m_p3DCommon->AttachScene_CurrentFromTemp(nScene, nLayer, bFlag1, bFlag2, FALSE), nScene, nLayer,
              FlagText(bFlag1), FlagText(bFlag2));
}

int CKwOutputInterface::SetSoundPath(int nTake, const char16_t* pszPath)
{
    KW_LOGGED(FailsOnZero, kCommon, u"SetSoundPath", "(%d,%s)", m_p3DCommon->SetSoundPath(nTake, pszPath), nTake,
              pszPath);
}

int CKwOutputInterface::InsertLayer(int nLayer, int nPosition)
{
    KW_LOGGED(FailsOnZero, kCommon, u"InsertLayer", "(%d,%d)", m_p3DCommon->ChangeLayerInsert(nPosition, nLayer),
              nLayer, nPosition);
}

int CKwOutputInterface::SetLayerGroupNoCommon(int nLayer, int nGroup)
{
    KW_LOGGED(FailsOnZero, kCommon, u"SetLayerGroupNo", "(%d,%d)", m_p3DCommon->SetLayerGroupNo(nLayer, nGroup),
              nLayer, nGroup);
}

int CKwOutputInterface::RemoveLayerGroup(int nGroup)
{
    KW_LOGGED(FailsOnZero, kCommon, u"RemoveLayerGroup", "(%d)", m_p3DCommon->DeleteLayersInGroup(nGroup), nGroup);
}

CVyr3DScene* CKwOutputInterface::GetCurrentSceneHandle()
{
    KW_TRACED(kCommon, u"GetCurrentSceneHandle", "()", m_p3DCommon->GetRoot());
}

CVyr3DScene* CKwOutputInterface::GetTempSceneHandle(int nScene)
{
    KW_TRACED(kCommon, u"GetTempSceneHandle", "(%d)", m_p3DCommon->GetStoredScene(nScene), nScene);
}

CVyr3DScene* CKwOutputInterface::GetFirstTempSceneHandle()
{
    KW_TRACED(kCommon, u"GetTempSceneHandle", "(%d)", m_p3DCommon->GetStoredScene(0), 0);
}

#undef KW_LOGGED
#undef KW_TRACED

// ---- Plain calls ----

int CKwOutputInterface::IsMotionSet(int nGroup) { return m_p3DRender->CheckEnd3DMotion(nGroup); }
int CKwOutputInterface::IsLastTake(int nGroup) { return m_p3DRender->CheckEnd3DSceneMotion(nGroup); }
int CKwOutputInterface::IsMotionDone(int nGroup) { return m_p3DRender->CheckStillEnd3DMotion(nGroup); }
int CKwOutputInterface::IsLastTakeAll(int nGroup) { return m_p3DRender->CheckLastTake(nGroup); }
int CKwOutputInterface::IsTakeWaiting(int nGroup) { return m_p3DRender->CheckInfTake(nGroup, 0); }
void CKwOutputInterface::AdvanceScene(int nSteps) { m_p3DRender->StepMotionFrame(nSteps); }
int CKwOutputInterface::SelectTexturePage(int nSet, int nPage) { return m_p3DRender->SetCtrlTextureFrame(nSet, nPage); }
int CKwOutputInterface::GetRenderLayerGroupNo(int nLayer) { return m_p3DRender->GetLayerGroupNo(nLayer); }
int CKwOutputInterface::GetLayerGroupNo(int nLayer) { return m_p3DCommon->GetLayerGroupNo(nLayer); }
int CKwOutputInterface::Remove3DSceneQuiet() { return m_p3DCommon->Remove3DScene(); }
int CKwOutputInterface::SwapCurrentSceneQuiet(int nScene) { return m_p3DCommon->SwapCurrentScene(nScene); }
int CKwOutputInterface::SetLayerGroupNoQuiet(int nLayer, int nGroup)
{
    return m_p3DCommon->SetLayerGroupNo(nLayer, nGroup);
}
