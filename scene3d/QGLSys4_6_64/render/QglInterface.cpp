// The thin operations of the controller's interface: scenes and what they
// hold, animation groups, view placement, stereo, messages and the output
// switches. Each checks its arguments and hands on to a scene, an item or
// a plug-in; the start operations are with start-up, the frame cycle in
// QglFrame.cpp.
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/render/QglTextures.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

namespace {

// What FormatMessage writes at most into the caller's buffer, terminator
// included: the size every caller's buffer has.
constexpr size_t kFormatBufferSize = 512;

template <class T> T* InRange(T* pList, int nCount, int nIndex)
{
    return pList && nIndex >= 0 && nIndex < nCount ? &pList[nIndex] : nullptr;
}

CqglScene* SceneOf(CqglVirtualCharacter* pCharacter)
{
    return pCharacter ? static_cast<CqglScene*>(static_cast<CqglCharacter*>(pCharacter)->m_pScene) : nullptr;
}

} // namespace

// ---- scenes --------------------------------------------------------------

CqglScene* CqglRendCtrl::CreateSceneFromFile(const char* pszPath)
{
    auto* pScene = new (std::nothrow) CqglScene(this, m_nPixelFormat);
    if (!pScene) {
        SetResultCode(this, QGL_ERR_MEMORY);
        return nullptr;
    }
    int r = -1;
    {
        CqglScriptReader reader(pScene, this);
        r = pszPath ? reader.LoadScript(this, pScene, pszPath) : -1;
    }
    if (r != 0) {
        SetResultCode(this, QGL_ERR_LOAD_FILE);
        delete pScene;
        return nullptr;
    }
    pScene->BuildStateArrays();
    pScene->BeginSceneFrame(0);
    pScene->SetActiveStates(&pScene->m_statesA);
    return pScene;
}

CqglScene* CqglRendCtrl::CreateScene(const char* pszCaption)
{
    auto* pScene = new (std::nothrow) CqglScene(this, m_nPixelFormat);
    if (pScene) std::snprintf(pScene->m_szCaption, sizeof pScene->m_szCaption, "%s", pszCaption ? pszCaption : "");
    return pScene;
}

int CqglRendCtrl::GetSceneCaption(CqglScene* pScene, char* pBuffer, int nSize)
{
    if (!pScene || !pBuffer || nSize <= 0) return 0;
    const int nLength = static_cast<int>(std::strlen(pScene->m_szCaption));
    if (nLength < nSize) {
        std::memcpy(pBuffer, pScene->m_szCaption, nLength + 1);
        return nLength + 1;
    }
    std::memcpy(pBuffer, pScene->m_szCaption, nSize - 1);
    pBuffer[nSize - 1] = '\0';
    return nSize;
}

void CqglRendCtrl::SetCurrentScene(CqglScene* pScene)
{
    m_pCurrentScene = pScene;
    NotifyControlPluginsSceneChanged();
}

void CqglRendCtrl::DeleteScene(CqglScene* pScene)
{
    // A scene deleted while current would leave the frame drawing freed
    // memory.
    if (pScene && pScene == m_pCurrentScene) m_pCurrentScene = nullptr;
    delete pScene;
}

int CqglRendCtrl::SetSceneCameraPluginValue(CqglScene* pScene, int nValue)
{
    if (pScene) pScene->m_nCameraPluginValue = nValue;
    return 0;
}

void CqglRendCtrl::SetSceneCharacterIndex(CqglScene* pScene, int nIndex)
{
    if (pScene) pScene->m_nCharacterIndex = nIndex;
}

int CqglRendCtrl::GetSceneCharacterIndex(CqglScene* pScene) { return pScene ? pScene->m_nCharacterIndex : 0; }

CqglScene* CqglRendCtrl::GetCharacterSubScene(CqglVirtualCharacter* pCharacter)
{
    if (!pCharacter) return nullptr;
    auto* pSub = static_cast<CqglScene*>(pCharacter->GetSubScene());
    if (!pSub) return nullptr;
    auto* p = static_cast<CqglCharacter*>(pCharacter);
    pSub->m_nCharacterIndex = p->m_nIndex;
    CqglScene* pScene = SceneOf(pCharacter);
    pSub->m_pCharacterEntry = pScene ? pScene->CharacterEntryOf(pCharacter) : nullptr;
    return pSub;
}

void CqglRendCtrl::AdvanceCurrentScene(int nFrame)
{
    if (!m_pCurrentScene || nFrame == m_pCurrentScene->m_nLastDrawnFrame) return;
    m_pCurrentScene->AdvanceFrame();
    m_pCurrentScene->m_nLastDrawnFrame = nFrame;
}

void CqglRendCtrl::SelectStates(CqglScene* pScene)
{
    if (!pScene) return;
    if (pScene->m_pParent && pScene->m_pCharacterEntry) {
        QGL_CHARACTER_ENTRY* p = pScene->m_pCharacterEntry;
        pScene->SetActiveStates(m_bSecondSet ? &p->statesB : &p->statesA);
    } else {
        pScene->SetActiveStates(m_bSecondSet ? &pScene->m_statesB : &pScene->m_statesA);
    }
}

// ---- frames, fade, placement, stereo --------------------------------------

int CqglRendCtrl::SelectOutputChannel(int nChannel)
{
    if (nChannel < 1 || nChannel > 32) return -1;
    m_nOutputChannel = nChannel - 1;
    return nChannel;
}

int CqglRendCtrl::SetBackgroundColor(int r, int g, int b, int a)
{
    const int v[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) m_background[i] = static_cast<float>(v[i] & 0xFF) / 255.0f;
    return a & 0xFF;
}

int CqglRendCtrl::SetSecondStateSet(int bSecond)
{
    m_bSecondSet = bSecond ? 1 : 0;
    return m_bSecondSet;
}

int CqglRendCtrl::SetOutputTextures(uint32_t nPresent, uint32_t nBegin)
{
    if (m_bPresentTextureAuto || m_bBeginTextureAuto) return 1;
    m_nPresentTexture = nPresent;
    m_nBeginTexture = nBegin;
    return 0;
}

void CqglRendCtrl::SetAutomaticOutputTextures(int bPresent, int bBegin)
{
    m_bPresentTextureAuto = bPresent ? 1 : 0;
    m_bBeginTextureAuto = bBegin ? 1 : 0;
    m_nPresentTexture = bPresent && m_nTextureRendererMode == 5 ? 2 : 0;
    m_nBeginTexture = bBegin && m_nTextureRendererMode == 5 ? 1 : 0;
}

float CqglRendCtrl::SetFadeFrames(int nFrames)
{
    m_fFadeSpeed = nFrames > 0 ? 1.0f / static_cast<float>(nFrames) : 1.0f;
    return m_fFadeSpeed;
}

void CqglRendCtrl::SetViewOffset(float x, float y)
{
    m_viewOffset[0] = x;
    m_viewOffset[1] = y;
    m_viewOffset[2] = 0;
}

void CqglRendCtrl::MoveViewOffset(float dx, float dy)
{
    m_viewOffset[0] += dx;
    m_viewOffset[1] += dy;
    m_viewOffset[2] = 0;
}

void CqglRendCtrl::SetViewScale(float x, float y)
{
    m_viewScale[0] = x;
    m_viewScale[1] = y;
    m_viewScale[2] = 1.0f;
}

int CqglRendCtrl::SetStereoMode(int nMode)
{
    m_nStereoMode = (nMode & 7) ? nMode : 0;
    return m_nStereoMode;
}

void CqglRendCtrl::SetStereoParameters(float fEyeSeparation, float fConvergence)
{
    m_fEyeSeparation = fEyeSeparation;
    m_fConvergence = fConvergence;
}

// ---- messages ------------------------------------------------------------

void CqglRendCtrl::FormatMessage(const char* pszFormat, ...)
{
    if (!m_pMessageBuffer || !pszFormat) return;
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(m_pMessageBuffer, kFormatBufferSize, pszFormat, args);
    va_end(args);
    if (n < 0) m_pMessageBuffer[0] = '\0';
}

// ---- outputs ---------------------------------------------------------------

int CqglRendCtrl::StartOutputs()
{
    if (m_bOutputsStarted) return 0;
    for (int i = 0; i < 16; ++i)
        if (PluginRecord* p = m_streamPlugins[i]) static_cast<CqglStreamPlugin*>(p->pObject)->StartOutput(0);
    m_bOutputsStarted = 1;
    return 0;
}

int CqglRendCtrl::StopOutputs()
{
    if (!m_bOutputsStarted) return 0;
    for (int i = 0; i < 16; ++i)
        if (PluginRecord* p = m_streamPlugins[i]) static_cast<CqglStreamPlugin*>(p->pObject)->StopOutput();
    m_bOutputsStarted = 0;
    return 0;
}

void CqglRendCtrl::NotifyOutputs()
{
    for (int i = 0; i < 16; ++i)
        if (PluginRecord* p = m_streamPlugins[i]) static_cast<CqglStreamPlugin*>(p->pObject)->Notify();
}

void CqglRendCtrl::SwitchOutputOn(intptr_t, intptr_t)
{
    m_bStream = 1;
    if (CqglStreamPlugin* p = StreamPlugin(m_nOutputChannel)) p->SwitchOn(0);
}

void CqglRendCtrl::SwitchOutputOff(intptr_t, intptr_t)
{
    m_bStream = 0;
    if (CqglStreamPlugin* p = StreamPlugin(m_nOutputChannel)) p->SwitchOff(0);
}

CqglStreamPlugin* CqglRendCtrl::StreamPlugin(int nIndex) const
{
    if (nIndex < 0 || nIndex >= 32 || !m_streamPlugins[nIndex]) return nullptr;
    return static_cast<CqglStreamPlugin*>(m_streamPlugins[nIndex]->pObject);
}

// ---- images ----------------------------------------------------------------

int CqglRendCtrl::GetImageCount(CqglScene* pScene) { return pScene ? pScene->m_nImages : 0; }

QGL_IMAGE_ENTRY* CqglRendCtrl::GetImageEntry(CqglScene* pScene, int nIndex)
{
    QGL_IMAGE_ENTRY* p = pScene ? InRange(pScene->m_pImages, pScene->m_nImages, nIndex) : nullptr;
    return p && (!p->bExternal || p->bAlias) ? p : nullptr;
}

QGL_IMAGE_ENTRY* CqglRendCtrl::GetImageEntryAt(CqglScene* pScene, int nIndex)
{
    return pScene ? InRange(pScene->m_pImages, pScene->m_nImages, nIndex) : nullptr;
}

QGL_IMAGE_ENTRY* CqglRendCtrl::FindImageEntry(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindImageEntry(pszName) : nullptr;
}

int CqglRendCtrl::GetImageWidth(QGL_IMAGE_ENTRY* p)
{
    if (!p) return 0;
    return p->bAlias ? p->nOffsetWidth : (p->pImage ? p->pImage->m_nWidth : 0);
}

int CqglRendCtrl::GetImageHeight(QGL_IMAGE_ENTRY* p)
{
    if (!p) return 0;
    return p->bAlias ? p->nOffsetHeight : (p->pImage ? p->pImage->m_nHeight : 0);
}

int CqglRendCtrl::GetImageOffsetX(QGL_IMAGE_ENTRY* p) { return p && p->bAlias ? p->nOffsetX : 0; }

int CqglRendCtrl::GetImageOffsetY(QGL_IMAGE_ENTRY* p) { return p && p->bAlias ? p->nOffsetY : 0; }

int CqglRendCtrl::IsImageAlias(QGL_IMAGE_ENTRY* p) { return p && p->bAlias ? 1 : 0; }

void* CqglRendCtrl::GetImageEntryTail(QGL_IMAGE_ENTRY* p) { return p ? p->szSource : nullptr; }

uint32_t CqglRendCtrl::GetImageTexture(QGL_IMAGE_ENTRY* p) { return p && p->pImage ? p->pImage->m_nTexture : 0; }

int CqglRendCtrl::SetImageVideoInput(QGL_IMAGE_ENTRY* p, int nChannel)
{
    if (nChannel <= 0 || !p || !p->pImage) return -1;
    p->pImage->SetVideoInputChannel(nChannel);
    return nChannel;
}

void CqglRendCtrl::SetImageTextureMatrix(QGL_IMAGE_ENTRY* p, const float* pMatrix)
{
    if (p && p->pImage && pMatrix) p->pImage->SetTextureMatrix(pMatrix);
}

void CqglRendCtrl::SetImageHeight(CqglImage* pImage, int nHeight)
{
    if (pImage) pImage->m_nHeight = nHeight;
}

// ---- characters --------------------------------------------------------------

int CqglRendCtrl::GetCharacterCount(CqglScene* pScene) { return pScene ? pScene->m_nCharacters : 0; }

QGL_CHARACTER_ENTRY* CqglRendCtrl::GetCharacterEntry(CqglScene* pScene, int nIndex)
{
    return pScene ? InRange(pScene->m_pCharacters, pScene->m_nCharacters, nIndex) : nullptr;
}

CqglVirtualCharacter* CqglRendCtrl::GetCharacter(CqglScene* pScene, int nIndex)
{
    return pScene ? pScene->GetCharacter(nIndex) : nullptr;
}

CqglVirtualCharacter* CqglRendCtrl::FindCharacter(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindCharacter(pszName) : nullptr;
}

const char* CqglRendCtrl::GetCharacterCaption(CqglVirtualCharacter* p) { return p ? p->GetCaption() : nullptr; }

CqglVirtualObject* CqglRendCtrl::GetCharacterNode(CqglVirtualCharacter* p) { return p ? p->GetNode() : nullptr; }

int CqglRendCtrl::GetCharacterAnimationGroupCount(CqglVirtualCharacter* p)
{
    auto* pSub = p ? static_cast<CqglScene*>(p->GetSubScene()) : nullptr;
    return pSub ? pSub->m_nAnimationGroups : 0;
}

const char* CqglRendCtrl::GetCharacterAnimationGroupCaption(CqglVirtualCharacter* p, int nIndex)
{
    auto* pSub = p ? static_cast<CqglScene*>(p->GetSubScene()) : nullptr;
    CqglVirtualAG* pGroup = pSub ? pSub->GetAnimationGroup(nIndex) : nullptr;
    return pGroup ? pGroup->GetCaption() : nullptr;
}

int CqglRendCtrl::AttachCharacterSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource)
{
    CqglScene* pScene = SceneOf(pCharacter);
    if (!pScene || !pSource || !pSource->GetSubScene()) return -1;
    return pScene->AttachSubScene(pCharacter, pSource);
}

int CqglRendCtrl::PlayCharacterAnimationGroup(CqglVirtualCharacter* pCharacter, int nIndex)
{
    auto* pSub = pCharacter ? static_cast<CqglScene*>(pCharacter->GetSubScene()) : nullptr;
    if (!pSub) return -1;
    CqglScene* pScene = SceneOf(pCharacter);
    if (QGL_CHARACTER_ENTRY* pEntry = pScene ? pScene->CharacterEntryOf(pCharacter) : nullptr)
        pSub->SetActiveStates(m_bSecondSet ? &pEntry->statesB : &pEntry->statesA);
    return pSub->PlayAnimationGroup(nIndex);
}

int CqglRendCtrl::GetCharacterMatrix(CqglVirtualCharacter* pCharacter, float* pMatrix)
{
    CqglVirtualObject* pNode = pCharacter ? pCharacter->GetNode() : nullptr;
    if (!pNode || !m_pCurrentScene || !pMatrix) return -1;
    m_pCurrentScene->GetNodeMatrix(pNode, pMatrix);
    return 0;
}

int CqglRendCtrl::BlendCharacterFromScreenByName(CqglVirtualCharacter* pCharacter, const char* pszGroup,
                                                 int nDirection, float x, float y, float fWidth, float fHeight)
{
    CqglScene* pScene = SceneOf(pCharacter);
    CqglVirtualAG* pGroup = pScene && pszGroup ? pScene->FindAnimationGroup(pszGroup) : nullptr;
    return BlendFromScreen(pCharacter, pGroup, nDirection, x, y, fWidth, fHeight);
}

int CqglRendCtrl::BlendCharacterFromScreen(CqglVirtualCharacter* pCharacter, int nGroup, int nDirection, float x,
                                           float y, float fWidth, float fHeight)
{
    CqglScene* pScene = SceneOf(pCharacter);
    CqglVirtualAG* pGroup = pScene ? pScene->GetAnimationGroup(nGroup) : nullptr;
    return BlendFromScreen(pCharacter, pGroup, nDirection, x, y, fWidth, fHeight);
}

int CqglRendCtrl::BlendFromScreen(CqglVirtualCharacter* pCharacter, CqglVirtualAG* pGroup, int nDirection, float x,
                                  float y, float fWidth, float fHeight)
{
    CqglScene* pScene = SceneOf(pCharacter);
    if (!pScene || fWidth == 0 || fHeight == 0 || !pGroup) return -1;
    CqglVirtualObject* pNode = pCharacter->GetNode();
    QGL_AG_CHANNEL_INFO info {};
    QGL_NODE_ENTRY* pEntry = pNode ? pScene->NodeEntryOf(pNode) : nullptr;
    if (!pEntry || pGroup->GetChannel(pNode, &info) != 0) return -1;
    const float v[4] = {x * pScene->m_fInputRangeX / fWidth, y * pScene->m_fInputRangeY / fHeight, 0, 1};
    const float* m = pScene->m_inputPlane;
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
    pEntry->nBlendStart = info.nStart;
    pEntry->nBlendEnd = info.nEnd;
    std::memcpy(pEntry->blendPoint, r, sizeof r);
    pEntry->nBlendDirection = nDirection;
    return 0;
}

// ---- shapes, attributes, cameras, objects ---------------------------------------

int CqglRendCtrl::GetShapeCount(CqglScene* pScene) { return pScene ? pScene->m_nShapes : 0; }

QGL_NAMED_ENTRY* CqglRendCtrl::GetShapeEntry(CqglScene* pScene, int nIndex)
{
    return pScene ? InRange(pScene->m_pShapes, pScene->m_nShapes, nIndex) : nullptr;
}

CqglVirtualShape* CqglRendCtrl::GetShape(CqglScene* pScene, int nIndex)
{
    return pScene ? pScene->GetShape(nIndex) : nullptr;
}

CqglVirtualShape* CqglRendCtrl::FindShape(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindShape(pszName) : nullptr;
}

int CqglRendCtrl::GetAttributeCount(CqglScene* pScene) { return pScene ? pScene->m_nAttributes : 0; }

CqglVirtualAttribute* CqglRendCtrl::GetAttribute(CqglScene* pScene, int nIndex)
{
    return pScene ? pScene->GetAttribute(nIndex) : nullptr;
}

CqglVirtualAttribute* CqglRendCtrl::FindAttribute(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindAttribute(pszName) : nullptr;
}

QGL_ATTRIBUTE_ENTRY* CqglRendCtrl::GetAttributeEntry(CqglScene* pScene, int nIndex)
{
    if (!pScene || !pScene->GetAttribute(nIndex)) return nullptr;
    return InRange(pScene->m_pAttributes, pScene->m_nAttributes, nIndex);
}

void CqglRendCtrl::SetAttributeColorShift(CqglVirtualAttribute* p, float a, float b, float c, float d)
{
    if (p) p->SetColorShift(a, b, c, d);
}

void CqglRendCtrl::SetAttributeSecondColor(CqglVirtualAttribute* p, float a, float b, float c, float d)
{
    if (p) p->SetSecondColor(a, b, c, d);
}

int CqglRendCtrl::GetCameraCount(CqglScene* pScene) { return pScene ? pScene->m_nCameras : 0; }

QGL_NAMED_ENTRY* CqglRendCtrl::GetCameraEntry(CqglScene* pScene, int nIndex)
{
    if (!pScene || !pScene->GetCamera(nIndex)) return nullptr;
    return InRange(pScene->m_pCameras, pScene->m_nCameras, nIndex);
}

CqglVirtualCamera* CqglRendCtrl::GetCamera(CqglScene* pScene, int nIndex)
{
    return pScene ? pScene->GetCamera(nIndex) : nullptr;
}

CqglVirtualCamera* CqglRendCtrl::FindCamera(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindCamera(pszName) : nullptr;
}

CqglVirtualCamera* CqglRendCtrl::GetFirstCameraOfCurrent()
{
    return m_pCurrentScene ? m_pCurrentScene->GetCamera(0) : nullptr;
}

int CqglRendCtrl::SetCameraExternalProjection(CqglVirtualCamera* pCamera, int bExternal)
{
    if (!pCamera) return -1;
    pCamera->SetExternalProjection(bExternal);
    return 0;
}

int CqglRendCtrl::SetFirstCameraValue(float, int)
{
    if (!m_pCurrentScene) return -2;
    CqglVirtualCamera* pCamera = m_pCurrentScene->GetCamera(0);
    if (!pCamera) return -1;
    // The camera's value operation keeps nothing.
    pCamera->Reserved5();
    return 0;
}

int CqglRendCtrl::SetVRCameraControl(int bOn)
{
    m_bVRCameraControl = bOn;
    return SetFirstCameraValue(bOn ? 1.0f : 0.0f, 0);
}

int CqglRendCtrl::GetObjectCount(CqglScene* pScene) { return pScene ? pScene->m_nObjects : 0; }

QGL_NODE_ENTRY* CqglRendCtrl::GetObjectEntry(CqglScene* pScene, int nIndex)
{
    return pScene ? InRange(pScene->m_pObjects, pScene->m_nObjects, nIndex) : nullptr;
}

CqglVirtualObject* CqglRendCtrl::GetObject(CqglScene* pScene, int nIndex)
{
    return pScene ? pScene->GetObject(nIndex) : nullptr;
}

CqglVirtualObject* CqglRendCtrl::FindObject(CqglScene* pScene, const char* pszName)
{
    return pScene && pszName ? pScene->FindObject(pszName) : nullptr;
}

int CqglRendCtrl::GetNodeMatrix(CqglScene* pScene, CqglVirtualObject* pObject, float* pMatrix)
{
    if (!pScene) return -2;
    if (!pObject || !pMatrix) return -1;
    pScene->GetNodeMatrix(pObject, pMatrix);
    return 0;
}

int CqglRendCtrl::GetNodeMatrixInCurrent(CqglVirtualObject* pObject, float* pMatrix)
{
    if (!pObject || !pMatrix || !m_pCurrentScene) return -1;
    m_pCurrentScene->GetNodeMatrix(pObject, pMatrix);
    return 0;
}

void CqglRendCtrl::SetObjectOffsetMatrix(CqglVirtualObject* pObject, const float* pMatrix)
{
    if (pObject && pMatrix) pObject->SetOffsetMatrix(pMatrix);
}

void CqglRendCtrl::SetObjectTransform(CqglVirtualObject* pObject, float x, float y, float z, float fRotationX,
                                      float fRotationY, float fRotationZ, float fScaleX, float fScaleY, float fScaleZ)
{
    if (!pObject) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, z);
    glRotatef(fRotationZ, 0, 0, 1);
    glRotatef(fRotationY, 0, 1, 0);
    glRotatef(fRotationX, 1, 0, 0);
    glScalef(fScaleX, fScaleY, fScaleZ);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    pObject->SetOffsetMatrix(m);
}

int CqglRendCtrl::SetInputPlaneInCurrent(float x, float y, float z, float a, float b, float c, float d, float e,
                                         float f, float fRangeX, float fRangeY)
{
    if (!m_pCurrentScene) return -1;
    return m_pCurrentScene->SetInputPlane(x, y, z, a, b, c, d, e, f, fRangeX, fRangeY);
}

int CqglRendCtrl::GetAnimationGroupCount(CqglScene* pScene) { return pScene ? pScene->m_nAnimationGroups : 0; }

const char* CqglRendCtrl::GetAnimationGroupCaption(CqglScene* pScene, int nIndex)
{
    CqglVirtualAG* p = pScene ? pScene->GetAnimationGroup(nIndex) : nullptr;
    return p ? p->GetCaption() : nullptr;
}

// ---- animation groups ----------------------------------------------------------

// After a group was played: its second hook, under the second set.
void CqglRendCtrl::HookAfterPlay(CqglVirtualAG* pGroup)
{
    if (m_bSecondSet) pGroup->Reserved11();
}

int CqglRendCtrl::PlayAnimationGroupByNameInCurrent(const char* pszName)
{
    return PlayAnimationGroupByName(m_pCurrentScene, pszName);
}

int CqglRendCtrl::PlayAnimationGroupInCurrent(int nIndex, intptr_t, intptr_t)
{
    if (!m_pCurrentScene) return -1;
    return m_pCurrentScene->PlayAnimationGroup(nIndex);
}

int CqglRendCtrl::ResetAnimationInCurrent()
{
    if (!m_pCurrentScene) return -2;
    ResetAnimation(m_pCurrentScene);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroupPartByNameInCurrent(const char* pszName, float fPercent)
{
    return PlayAnimationGroupPartByName(m_pCurrentScene, pszName, fPercent);
}

int CqglRendCtrl::PlayAnimationGroupToInCurrent(int nIndex, float fPercent, intptr_t)
{
    if (!m_pCurrentScene) return -1;
    return m_pCurrentScene->PlayAnimationGroupTo(nIndex, fPercent / 100.0f);
}

int CqglRendCtrl::PlayAnimationGroupRangeByNameInCurrent(const char* pszName, int nFrom, int nTo)
{
    if (!m_pCurrentScene) return -2;
    CqglVirtualAG* p = pszName ? m_pCurrentScene->FindAnimationGroup(pszName) : nullptr;
    if (!p) return -1;
    p->PlayRange(m_pCurrentScene, nFrom, nTo);
    HookAfterPlay(p);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroupRangeInCurrent(int nIndex, int nFrom, int nTo)
{
    if (!m_pCurrentScene) return -1;
    return m_pCurrentScene->PlayAnimationGroupRange(nIndex, nFrom, nTo);
}

int CqglRendCtrl::PlayAnimationGroupByName(CqglScene* pScene, const char* pszName)
{
    if (!pScene) return -2;
    SelectStates(pScene);
    CqglVirtualAG* p = pszName ? pScene->FindAnimationGroup(pszName) : nullptr;
    if (!p) return -1;
    p->Play(pScene);
    HookAfterPlay(p);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroup(CqglScene* pScene, int nIndex, intptr_t, intptr_t)
{
    if (!pScene) return -1;
    return pScene->PlayAnimationGroup(nIndex);
}

int CqglRendCtrl::PlayAnimationGroupPartByName(CqglScene* pScene, const char* pszName, float fPercent)
{
    if (!pScene) return -2;
    SelectStates(pScene);
    CqglVirtualAG* p = pszName ? pScene->FindAnimationGroup(pszName) : nullptr;
    if (!p) return -1;
    p->PlayPart(pScene, fPercent / 100.0f);
    HookAfterPlay(p);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroupTo(CqglScene* pScene, int nIndex, float fPercent, intptr_t)
{
    if (!pScene) return -1;
    SelectStates(pScene);
    return pScene->PlayAnimationGroupTo(nIndex, fPercent / 100.0f);
}

int CqglRendCtrl::PlayAnimationGroupRangeByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo)
{
    if (!pScene) return -2;
    SelectStates(pScene);
    CqglVirtualAG* p = pszName ? pScene->FindAnimationGroup(pszName) : nullptr;
    if (!p) return -1;
    p->PlayRange(pScene, nFrom, nTo);
    HookAfterPlay(p);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroupRange(CqglScene* pScene, int nIndex, int nFrom, int nTo)
{
    if (!pScene) return -1;
    SelectStates(pScene);
    return pScene->PlayAnimationGroupRange(nIndex, nFrom, nTo);
}

void CqglRendCtrl::ResetAnimation(CqglScene* pScene)
{
    if (!pScene) return;
    SelectStates(pScene);
    pScene->ResetAnimation();
}

CqglVirtualAG* CqglRendCtrl::SelectedGroup(CqglScene* pScene, const char* pszName, int nIndex)
{
    SelectStates(pScene);
    return pszName ? pScene->FindAnimationGroup(pszName) : pScene->GetAnimationGroup(nIndex);
}

int CqglRendCtrl::PlayTrimmed(CqglScene* pScene, const char* pszName, int nIndex, float fFrom, float fTo)
{
    if (!pScene) return -2;
    CqglVirtualAG* p = SelectedGroup(pScene, pszName, nIndex);
    if (!p) return -1;
    p->PlayTrimmed(pScene, fFrom / 100.0f, fTo / 100.0f);
    HookAfterPlay(p);
    return 0;
}

int CqglRendCtrl::PlayAnimationGroupTrimmedByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo)
{
    return pszName ? PlayTrimmed(pScene, pszName, 0, fFrom, fTo) : -1;
}

int CqglRendCtrl::PlayAnimationGroupTrimmed(CqglScene* pScene, int nIndex, float fFrom, float fTo)
{
    return PlayTrimmed(pScene, nullptr, nIndex, fFrom, fTo);
}

int CqglRendCtrl::PlayAnimationGroupTrimmedNow(CqglScene* pScene, int nIndex, float fFrom, float fTo)
{
    const int r = PlayTrimmed(pScene, nullptr, nIndex, fFrom, fTo);
    if (r != 0) return r;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    pScene->EvaluateNow();
    return 0;
}

int CqglRendCtrl::GroupCall(CqglScene* pScene, const char* pszName, int nIndex, int nKind)
{
    if (!pScene) return -2;
    CqglVirtualAG* p = SelectedGroup(pScene, pszName, nIndex);
    if (!p) return -1;
    int r = 0;
    switch (nKind) {
    case 0: p->Reserved8(); break;
    case 1: r = p->Reserved9(); break;
    default:
        p->Reserved10();
        p->Reserved11();
        break;
    }
    HookAfterPlay(p);
    return r;
}

int CqglRendCtrl::AnimationGroupValueByName(CqglScene* pScene, const char* pszName, float)
{
    return pszName ? GroupCall(pScene, pszName, 0, 0) : -1;
}

int CqglRendCtrl::AnimationGroupValue(CqglScene* pScene, int nIndex, float)
{
    return GroupCall(pScene, nullptr, nIndex, 0);
}

int CqglRendCtrl::CheckAnimationGroupByName(CqglScene* pScene, const char* pszName)
{
    return pszName ? GroupCall(pScene, pszName, 0, 1) : -1;
}

int CqglRendCtrl::CheckAnimationGroup(CqglScene* pScene, int nIndex) { return GroupCall(pScene, nullptr, nIndex, 1); }

int CqglRendCtrl::AnimationGroupHookByName(CqglScene* pScene, const char* pszName)
{
    return pszName ? GroupCall(pScene, pszName, 0, 2) : -1;
}

int CqglRendCtrl::AnimationGroupHook(CqglScene* pScene, int nIndex) { return GroupCall(pScene, nullptr, nIndex, 2); }

// ---- screen quads and sprites -----------------------------------------------------

void CqglRendCtrl::DeleteScreenQuad(QGL_SCREEN_QUAD* p)
{
    if (!p) return;
    if (p->nTexture) glDeleteTextures(1, &p->nTexture);
    if (p->nList) glDeleteLists(p->nList, 1);
    delete[] p->pPixels;
    delete p;
}

void CqglRendCtrl::DeleteSprite(QGL_SPRITE* p)
{
    if (!p) return;
    if (p->nTexture) glDeleteTextures(1, &p->nTexture);
    if (p->nList) glDeleteLists(p->nList, 1);
    delete[] p->pPixels;
    delete p;
}

void CqglRendCtrl::DrawTextureList(void* pRecord)
{
    // A sprite begins as a screen quad does: texture, then list.
    auto* p = static_cast<QGL_SCREEN_QUAD*>(pRecord);
    if (p && p->nList) glCallList(p->nList);
}

int CqglRendCtrl::UpdateTextureRect(void* pRecord, int x, int y, int nWidth, int nHeight, const void* pPixels)
{
    auto* p = static_cast<QGL_SCREEN_QUAD*>(pRecord);
    if (!p || !pPixels) return -1;
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindTexture(GL_TEXTURE_2D, p->nTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, nWidth, nHeight, p->nFormat, GL_UNSIGNED_BYTE, pPixels);
    return glGetError() == GL_NO_ERROR ? 0 : -1;
}

void CqglRendCtrl::UploadScreenQuad(QGL_SCREEN_QUAD* p)
{
    if (!p || !p->pPixels) return;
    glBindTexture(GL_TEXTURE_2D, p->nTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p->nWidth, p->nHeight, p->nFormat, GL_UNSIGNED_BYTE, p->pPixels);
}

void CqglRendCtrl::DrawSprite(QGL_SPRITE* p, float x, float y)
{
    if (!p) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glScalef(p->fScaleX, p->fScaleY, 1);
    glTranslatef(p->fPivotX, p->fPivotY, 0);
    glRotatef(p->fRotationZ, 0, 0, 1);
    glRotatef(p->fRotationY, 0, 1, 0);
    glRotatef(p->fRotationX, 1, 0, 0);
    glTranslatef(-p->fPivotX, -p->fPivotY, 0);
    if (p->nList) glCallList(p->nList);
}

void CqglRendCtrl::SetSpriteScale(QGL_SPRITE* p, float fScaleX, float fScaleY)
{
    if (!p) return;
    p->fScaleX = fScaleX;
    p->fScaleY = fScaleY;
}

void CqglRendCtrl::SetSpriteTransform(QGL_SPRITE* p, float fPivotX, float fPivotY, float fRotationX, float fRotationY,
                                      float fRotationZ)
{
    if (!p) return;
    p->fPivotX = fPivotX;
    p->fPivotY = fPivotY;
    p->fRotationX = fRotationX;
    p->fRotationY = fRotationY;
    p->fRotationZ = fRotationZ;
}
