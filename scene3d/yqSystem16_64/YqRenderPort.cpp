/*
 * Turns the 3D server's calls into calls on one rendering controller, held in m_p, and gives a
 * fixed answer when that pointer is null. Scenes come back as raw pointers, which the caller
 * passes in again to reach their images, characters, shapes, attributes and cameras. A frame runs
 * from ClearFrame, which begins it, through RenderScene, which draws whatever SetCurrentScene
 * chose, to PresentChannel, which ends it. Triggers with a speed take two steps: the controller
 * starts the group, then SetGroupSpeed writes into the node states of the scene itself. Clip calls
 * share a few controller entry points and are mostly told apart by a kVio number.
 */
#include "scene3d/yqSystem16_64/YqRenderPort.h"

#include <cstdio>
#include <cstring>

#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

namespace {

// A trigger's speed lives in the state of each node its group starts; only
// the holder of a state sets it, so the server writes it after the start.
int SetGroupSpeed(CqglScene* pScene, const char* pszName, int nIndex, float fSpeed)
{
    // The codes match those of the trigger methods that return this result: -2 for no scene, -1
    // for no such group, 0 for done.
    if (!pScene) return -2;
    // A non-null name wins and the index is then ignored, so callers that go by index must pass a
    // null name.
    CqglVirtualAG* pGroup = pszName ? pScene->FindAnimationGroup(pszName) : pScene->GetAnimationGroup(nIndex);
    if (!pGroup) return -1;
    // The channel list is only reachable through CqglAG. The cast is not checked at run time, so
    // it relies on the scene's groups being of that type.
    auto* pAG = static_cast<CqglAG*>(pGroup);
    // A channel whose node has no animation state is skipped, and the result is still 0 even if no
    // state was found to write to.
    for (int i = 0; i < pAG->m_nChannels; ++i)
        if (auto* pState = static_cast<QGL_ANIM_STATE*>(pScene->GetAnimationState(pAG->m_pChannels[i].pNode)))
            pState->fSpeed = fSpeed;
    return 0;
}

} // namespace

// Logs an operation's line once per port object. nWhich is a bit number, so each operation needs
// its own, below 32; this file uses 0 to 7. A new operation that reused a number would be silenced
// by the other one's first call.
void CyqRenderPort::Missing(int nWhich, const char* pszName)
{
    // For example, GetCameraSlotByIndex passes 3, which gives bit 8; its second call finds that
    // bit set and returns at once.
    const uint32_t bit = 1u << nWhich;
    if (m_nMissingLogged & bit) return;
    // The bit is set whether or not a logger is present, so SetLogger has to come before the first
    // such call for its line to appear.
    m_nMissingLogged |= bit;
    if (m_pfnLog) {
        char sz[160];
        std::snprintf(sz, sizeof sz, "*%s is not available in this rendering controller.", pszName);
        m_pfnLog(m_pLogContext, sz);
    }
}

// ---- system

void CyqRenderPort::SetCommandTextBuffer(char* pBuffer)
{
    if (m_p) m_p->SetMessageBuffer(pBuffer);
}

int CyqRenderPort::SetLogFile(const char* pszPath) { return m_p ? m_p->SetLogFile(pszPath) : 0; }

void CyqRenderPort::InitializeSystem(HWND hWnd, int nWidth, int nHeight, float fValue, int nPixelLayout, int,
                                     int nRenderMode, int bExtensions)
{
    // The caller's multisample value is the unnamed parameter and goes nowhere; the literal 1
    // stands in its position, so the two must not be confused when the argument list changes.
    if (m_p) m_p->StartFull(hWnd, nWidth, nHeight, fValue, nPixelLayout, 1, nRenderMode, bExtensions);
}

int CyqRenderPort::InitOutputPlugin(int nChannel, const char* pszName, intptr_t nValue)
{
    return m_p ? m_p->InstallStreamPlugin(nChannel, pszName, nValue) : -1;
}

int CyqRenderPort::InitInputPlugin(int nChannel, const char* pszName, intptr_t nValue)
{
    return m_p ? m_p->InstallVideoInputPlugin(nChannel, pszName, nValue) : -1;
}

int CyqRenderPort::InitSerialPlugin(const char* pszName, const void* pSettings32)
{
    // The settings pointer travels as an integer, because the plug-in value is an intptr_t, which
    // is wide enough to hold it. Only the address is passed on here; nothing is copied.
    return m_p ? m_p->InstallSerialPlugin(pszName, reinterpret_cast<intptr_t>(pSettings32)) : -1;
}

// ---- scenes

CqglScene* CyqRenderPort::LoadSceneFile(const char* pszPath) { return m_p ? m_p->CreateSceneFromFile(pszPath) : nullptr; }

int CyqRenderPort::GetSceneFileName(CqglScene* pScene, char* pBuffer, int nSize)
{
    return m_p ? m_p->GetSceneCaption(pScene, pBuffer, nSize) : 0;
}

void CyqRenderPort::SetCurrentScene(CqglScene* pScene)
{
    // A null scene is passed on here, unlike in DeleteSceneObject, which drops it.
    if (m_p) m_p->SetCurrentScene(pScene);
}

void CyqRenderPort::DeleteSceneObject(CqglScene* pScene)
{
    if (m_p && pScene) m_p->DeleteScene(pScene);
}

// Callers can print the result without a check: a missing controller and a null message both
// become an empty string.
const char* CyqRenderPort::GetRenderErrorText()
{
    const char* psz = m_p ? m_p->GetMessage() : nullptr;
    return psz ? psz : "";
}

// ---- frames

int CyqRenderPort::StartStreaming()
{
    // The answer is 0 with or without a controller, so it says nothing about whether the outputs
    // started. StopStreaming behaves the same way.
    if (m_p) m_p->StartOutputs();
    return 0;
}

int CyqRenderPort::StopStreaming()
{
    if (m_p) m_p->StopOutputs();
    return 0;
}

int CyqRenderPort::SelectOutputChannel(int nChannel) { return m_p ? m_p->SelectOutputChannel(nChannel) : -1; }

// Any non-zero bag selects the second state set, and the answer is the choice reduced to 0 or 1: a
// bag of 5 gives 1. It is given without a controller too.
int CyqRenderPort::SelectChannelBag(int nBag)
{
    if (m_p) m_p->SetSecondStateSet(nBag != 0);
    return nBag != 0 ? 1 : 0;
}

// Answers with the alpha it was given, not with a status.
int CyqRenderPort::SetClearColor(int r, int g, int b, int a)
{
    if (m_p) m_p->SetBackgroundColor(r, g, b, a);
    return a;
}

void CyqRenderPort::SetClearMode(int nMode)
{
    if (m_p) m_p->SetUseBackgroundColor(nMode);
}

void CyqRenderPort::ClearFrame()
{
    if (m_p) m_p->BeginFrame();
}

void CyqRenderPort::ClearDepth()
{
    if (m_p) m_p->ClearDepth();
}

// Takes no scene: the controller draws its current one, so SetCurrentScene decides what appears.
void CyqRenderPort::RenderScene(int nFrame)
{
    if (m_p) m_p->RenderCurrentSceneAtFrame(nFrame);
}

int CyqRenderPort::PresentChannel() { return m_p ? m_p->EndFrame() : -1; }

// Only notifies the outputs; no frame is begun, drawn or ended here.
void CyqRenderPort::RenderPaused()
{
    if (m_p) m_p->NotifyOutputs();
}

// ---- triggers

int CyqRenderPort::IssueTrigger(CqglScene* pScene, int nIndex)
{
    return m_p ? m_p->PlayAnimationGroup(pScene, nIndex, 0, 0) : -1;
}

// This and IssueTrigger2 name no scene and act on the controller's current one, and they report no
// result.
void CyqRenderPort::IssueTrigger2Per(int nIndex, float fPercent)
{
    if (m_p) m_p->PlayAnimationGroupToInCurrent(nIndex, fPercent, 0);
}

void CyqRenderPort::IssueTrigger2(int nIndex, int nFrom, int nTo)
{
    if (m_p) m_p->PlayAnimationGroupRangeInCurrent(nIndex, nFrom, nTo);
}

// The controller's trimmed play takes the end as an offset from the
// group's end (0 is the end itself), hence to - 100.
int CyqRenderPort::IssueTrigger2PerExByIndex(CqglScene* pScene, int nIndex, float fFrom, float fTo, float fSpeed)
{
    if (!m_p) return -2;
    // With fTo at 75 the controller gets -25, meaning 25 short of the group's end; with 100 it
    // gets 0 and plays to the end.
    const int r = m_p->PlayAnimationGroupTrimmed(pScene, nIndex, fFrom, fTo - 100.0f);
    // A non-zero answer from the play is returned as it is and the speed is left alone. Only after
    // a successful start is the speed written, and then the result of that step is returned.
    return r != 0 ? r : SetGroupSpeed(pScene, nullptr, nIndex, fSpeed);
}

int CyqRenderPort::IssueTrigger2PerExByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo,
                                            float fSpeed)
{
    if (!m_p) return -2;
    // A null name has to stop here: SetGroupSpeed takes null to mean "use the index" and would
    // change group 0 instead. The codes are the ones it uses itself, -2 without a scene and -1
    // without a group.
    if (!pszName) return pScene ? -1 : -2;
    const int r = m_p->PlayAnimationGroupTrimmedByName(pScene, pszName, fFrom, fTo - 100.0f);
    return r != 0 ? r : SetGroupSpeed(pScene, pszName, 0, fSpeed);
}

int CyqRenderPort::IssueTriggerScaleByIndex(CqglScene* pScene, int nIndex, float fScale)
{
    // Changes the speed without starting the group. The controller is only checked for presence;
    // the write goes straight to the scene's node states.
    return m_p ? SetGroupSpeed(pScene, nullptr, nIndex, fScale) : -2;
}

int CyqRenderPort::IssueTriggerScaleByName(CqglScene* pScene, const char* pszName, float fScale)
{
    if (!m_p) return -2;
    // As in IssueTrigger2PerExByName, a null name must not reach SetGroupSpeed, where it would
    // select group 0.
    if (!pszName) return pScene ? -1 : -2;
    return SetGroupSpeed(pScene, pszName, 0, fScale);
}

int CyqRenderPort::IssueTrigger2ExByIndex(CqglScene* pScene, int nIndex, int nFrom, int nTo)
{
    return m_p ? m_p->PlayAnimationGroupRange(pScene, nIndex, nFrom, nTo) : -1;
}

int CyqRenderPort::IssueTrigger2ExByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo)
{
    // The scene is checked here but the name is not; the index variant leaves both of its values
    // to the controller.
    return m_p && pScene ? m_p->PlayAnimationGroupRangeByName(pScene, pszName, nFrom, nTo) : -1;
}

void CyqRenderPort::ResetSceneTriggers(CqglScene* pScene)
{
    if (m_p) m_p->ResetAnimation(pScene);
}

int CyqRenderPort::QueryTriggerStatusByIndex(CqglScene* pScene, int nIndex)
{
    // Without a controller the status is -2, not the -1 that IssueTrigger gives, so callers
    // comparing codes must treat the two differently.
    return m_p ? m_p->CheckAnimationGroup(pScene, nIndex) : -2;
}

int CyqRenderPort::QueryTriggerStatusByName(CqglScene* pScene, const char* pszName)
{
    return m_p ? m_p->CheckAnimationGroupByName(pScene, pszName) : -2;
}

int CyqRenderPort::ReverseAnimationGroupByIndex(CqglScene* pScene, int nIndex)
{
    return m_p ? m_p->AnimationGroupHook(pScene, nIndex) : -2;
}

int CyqRenderPort::ReverseAnimationGroupByName(CqglScene* pScene, const char* pszName)
{
    return m_p ? m_p->AnimationGroupHookByName(pScene, pszName) : -2;
}

int CyqRenderPort::SetAnimationGroupPosition(CqglScene* pScene, int nIndex, float fPercent, int, int)
{
    // Start and end are the same point, so the group is put at one position instead of running.
    // For 40 the start is 40 and the end offset is -60, which is again 40 percent. The last two
    // parameters are ignored.
    return m_p ? m_p->PlayAnimationGroupTrimmed(pScene, nIndex, fPercent, fPercent - 100.0f) : -2;
}

int CyqRenderPort::GetAnimationGroupCount(CqglScene* pScene)
{
    return m_p && pScene ? m_p->GetAnimationGroupCount(pScene) : 0;
}

int CyqRenderPort::GetAnimationGroupValue(CqglScene* pScene, int nIndex)
{
    if (!m_p || !pScene) return 0;
    const int r = m_p->AnimationGroupValue(pScene, nIndex, 0.0f);
    // Negative answers become 0, so a caller cannot tell an error from a value of 0: -1 gives 0,
    // while 250 stays 250.
    return r < 0 ? 0 : r;
}

// ---- images

int CyqRenderPort::GetImageCount(CqglScene* pScene) { return m_p && pScene ? m_p->GetImageCount(pScene) : 0; }

QGL_IMAGE_ENTRY* CyqRenderPort::GetImageEntry(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetImageEntry(pScene, nIndex) : nullptr;
}

// Gives the same entry as GetImageEntry; the two names share one lookup, so a change there affects
// both.
QGL_IMAGE_ENTRY* CyqRenderPort::GetImageByIndex(CqglScene* pScene, int nIndex) { return GetImageEntry(pScene, nIndex); }

QGL_IMAGE_ENTRY* CyqRenderPort::GetImageByName(CqglScene* pScene, const char* pszTag)
{
    return m_p && pScene && pszTag ? m_p->FindImageEntry(pScene, pszTag) : nullptr;
}

// These queries answer 0 or null for a null image, so the result of a failed GetImageByName can be
// passed in directly. A 0 therefore may also mean that there was no image.
int CyqRenderPort::QueryImageWidth(QGL_IMAGE_ENTRY* p) { return m_p && p ? m_p->GetImageWidth(p) : 0; }
int CyqRenderPort::QueryImageHeight(QGL_IMAGE_ENTRY* p) { return m_p && p ? m_p->GetImageHeight(p) : 0; }
int CyqRenderPort::QueryImageSubX(QGL_IMAGE_ENTRY* p) { return m_p && p ? m_p->GetImageOffsetX(p) : 0; }
int CyqRenderPort::QueryImageSubY(QGL_IMAGE_ENTRY* p) { return m_p && p ? m_p->GetImageOffsetY(p) : 0; }
int CyqRenderPort::QueryImageHasSub(QGL_IMAGE_ENTRY* p) { return m_p && p ? (m_p->IsImageAlias(p) ? 1 : 0) : 0; }
void* CyqRenderPort::QueryImageText(QGL_IMAGE_ENTRY* p) { return m_p && p ? m_p->GetImageEntryTail(p) : nullptr; }

// The controller's texture value is narrowed to int for the caller; 0 also stands for no image or
// no controller.
int CyqRenderPort::QueryImageTextureValue(QGL_IMAGE_ENTRY* p)
{
    return m_p && p ? static_cast<int>(m_p->GetImageTexture(p)) : 0;
}

void CyqRenderPort::ApplyImageMatrix(QGL_IMAGE_ENTRY* p, const float* pMatrix16)
{
    // A null matrix is ignored and does not reset the image's texture matrix. Otherwise pMatrix16
    // must point to 16 floats.
    if (m_p && p && pMatrix16) m_p->SetImageTextureMatrix(p, pMatrix16);
}

int CyqRenderPort::TransferSubTexture(QGL_IMAGE_ENTRY* p, const void* pPixels, int x, int y, int nWidth, int nHeight)
{
    // Only the image is checked. The pixel pointer and the rectangle go on as given, and no buffer
    // size goes with them.
    return m_p && p ? m_p->TransferSubTexture(p, pPixels, x, y, nWidth, nHeight) : -1;
}

int CyqRenderPort::AssignAuxChannel(QGL_IMAGE_ENTRY* p, int nChannel)
{
    return m_p && p ? m_p->SetImageVideoInput(p, nChannel) : -1;
}

// ---- characters, shapes, attributes

int CyqRenderPort::GetCharacterCount(CqglScene* pScene) { return m_p && pScene ? m_p->GetCharacterCount(pScene) : 0; }

QGL_CHARACTER_ENTRY* CyqRenderPort::GetCharacterEntry(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetCharacterEntry(pScene, nIndex) : nullptr;
}

CqglVirtualCharacter* CyqRenderPort::GetCharacterByIndex(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetCharacter(pScene, nIndex) : nullptr;
}

CqglVirtualCharacter* CyqRenderPort::GetCharacterByName(CqglScene* pScene, const char* pszName)
{
    return m_p && pScene && pszName ? m_p->FindCharacter(pScene, pszName) : nullptr;
}

CqglVirtualObject* CyqRenderPort::GetCharacterObject(CqglVirtualCharacter* p)
{
    return m_p && p ? m_p->GetCharacterNode(p) : nullptr;
}

void* CyqRenderPort::GetCharacterInfo(CqglVirtualCharacter*)
{
    Missing(0, "GetCharacterInfo");
    return nullptr;
}

void CyqRenderPort::ApplyObjectLocalOffset(CqglVirtualObject* p, const float* v)
{
    // Reads nine floats without knowing the array's length, so a shorter array would be read past
    // its end.
    if (m_p && p && v) m_p->SetObjectTransform(p, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

void CyqRenderPort::IssueCharacterTrigger(CqglVirtualCharacter* p, int nIndex)
{
    if (m_p && p) m_p->PlayCharacterAnimationGroup(p, nIndex);
}

void CyqRenderPort::ApplyCharacterReplacement(CqglVirtualCharacter* p, CqglVirtualCharacter* pReplacement)
{
    // Only the first character has to be non-null; a null replacement is handed on to the
    // controller.
    if (m_p && p) m_p->AttachCharacterSubScene(p, pReplacement);
}

void CyqRenderPort::ApplyGrid(const float* v)
{
    // Eleven floats are read from v. No scene is named, so the plane goes to the controller's
    // current scene.
    if (m_p && v) m_p->SetInputPlaneInCurrent(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
}

void CyqRenderPort::ApplyCharPosOnGrid(CqglVirtualCharacter* p, int nIndex, int bEnd, const float* v)
{
    // Four floats are read from v; with a null v nothing is blended.
    if (m_p && p && v) m_p->BlendCharacterFromScreen(p, nIndex, bEnd, v[0], v[1], v[2], v[3]);
}

void CyqRenderPort::ApplyCharPosOnGridByName(CqglVirtualCharacter* p, const char* pszName, int bEnd, const float* v)
{
    if (m_p && p && v && pszName) m_p->BlendCharacterFromScreenByName(p, pszName, bEnd, v[0], v[1], v[2], v[3]);
}

int CyqRenderPort::GetShapeCount(CqglScene* pScene) { return m_p && pScene ? m_p->GetShapeCount(pScene) : 0; }

QGL_NAMED_ENTRY* CyqRenderPort::GetShapeEntry(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetShapeEntry(pScene, nIndex) : nullptr;
}

CqglVirtualShape* CyqRenderPort::GetShapeByIndex(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetShape(pScene, nIndex) : nullptr;
}

CqglVirtualShape* CyqRenderPort::GetShapeByName(CqglScene* pScene, const char* pszName)
{
    return m_p && pScene && pszName ? m_p->FindShape(pScene, pszName) : nullptr;
}

void CyqRenderPort::ReplaceText3D(CqglVirtualShape* p, const char* pszFont, int nA, int bB, int bItalic,
                                  const char* pszText)
{
    // Font and text are passed on unchecked; only a null shape stops the call.
    if (m_p && p) m_p->CreateFittedFont3D(p, pszFont, nA, bB, bItalic, pszText);
}

int CyqRenderPort::GetAttributeCount(CqglScene* pScene) { return m_p && pScene ? m_p->GetAttributeCount(pScene) : 0; }

QGL_ATTRIBUTE_ENTRY* CyqRenderPort::GetAttributeEntry(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetAttributeEntry(pScene, nIndex) : nullptr;
}

CqglVirtualAttribute* CyqRenderPort::GetAttributeByIndex(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetAttribute(pScene, nIndex) : nullptr;
}

CqglVirtualAttribute* CyqRenderPort::GetAttributeByName(CqglScene* pScene, const char* pszName)
{
    return m_p && pScene && pszName ? m_p->FindAttribute(pScene, pszName) : nullptr;
}

void CyqRenderPort::ApplyBaseColorOffset(CqglVirtualAttribute* p, float h, float s, float v, float a)
{
    if (m_p && p) m_p->SetAttributeColorShift(p, h, s, v, a);
}

void CyqRenderPort::ApplyEmissionColorOffset(CqglVirtualAttribute* p, float h, float s, float v, float a)
{
    if (m_p && p) m_p->SetAttributeSecondColor(p, h, s, v, a);
}

// ---- cameras

int CyqRenderPort::GetCameraCount(CqglScene* pScene) { return m_p && pScene ? m_p->GetCameraCount(pScene) : 0; }

QGL_NAMED_ENTRY* CyqRenderPort::GetCameraEntry(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetCameraEntry(pScene, nIndex) : nullptr;
}

CqglVirtualCamera* CyqRenderPort::GetCameraByName(CqglScene* pScene, const char* pszName)
{
    return m_p && pScene && pszName ? m_p->FindCamera(pScene, pszName) : nullptr;
}

CqglVirtualCamera* CyqRenderPort::GetCameraByIndex(CqglScene* pScene, int nIndex)
{
    return m_p && pScene ? m_p->GetCamera(pScene, nIndex) : nullptr;
}

// This and the other camera slot calls answer as if the scene had no slots, so a loop over the
// count simply does not run.
int CyqRenderPort::GetCameraSlotCount(CqglScene*)
{
    Missing(1, "GetCameraSlotCount");
    return 0;
}

void* CyqRenderPort::GetCameraSlotEntry(CqglScene*, int)
{
    Missing(2, "GetCameraSlotEntry");
    return nullptr;
}

void* CyqRenderPort::GetCameraSlotByIndex(CqglScene*, int)
{
    Missing(3, "GetCameraSlotByIndex");
    return nullptr;
}

void* CyqRenderPort::GetCameraSlotByName(CqglScene*, const char*)
{
    Missing(4, "GetCameraSlotByName");
    return nullptr;
}

int CyqRenderPort::GetCameraSlotMatrix(CqglScene* pScene, void*, void*)
{
    // The line is logged before the scene is checked. Both answers are negative and the matrix
    // buffer is never written, so a caller must not read it afterwards.
    Missing(5, "GetCameraSlotMatrix");
    if (!pScene) return -2;
    return -1;
}

QGL_CUSTOM_CAMERA* CyqRenderPort::NewCustomCamera(const void* pDescription16)
{
    if (!m_p) return nullptr;
    intptr_t values[2] = {};
    // Copying avoids any demand on the alignment of the caller's block. With 8-byte pointers the
    // two values take exactly the 16 bytes of the description; a null description leaves both at
    // zero.
    if (pDescription16) std::memcpy(values, pDescription16, sizeof values);
    return m_p->CreateCustomCamera(values);
}

int CyqRenderPort::BindCustomCamera(QGL_CUSTOM_CAMERA* pCustom, CqglVirtualCamera* pCamera, intptr_t nValue)
{
    // Null cameras are not filtered here, so a null result of NewCustomCamera reaches the
    // controller.
    return m_p ? m_p->AssignCustomCamera(pCustom, pCamera, nValue) : -1;
}

void CyqRenderPort::CallElement(void*, intptr_t) { Missing(6, "CallElement"); }

// ---- outputs, inputs, clips

int CyqRenderPort::SetFpsDisplay(int bOn, intptr_t, intptr_t)
{
    if (m_p) m_p->ShowFPS(bOn);
    return 0;
}

void CyqRenderPort::ApplyTestImage(int nWidth, int nHeight, const void* pPixels)
{
    // Without pixels the size is forced to 0 by 0, so the controller never gets a size with no
    // data behind it: 720 by 576 with null becomes 0, 0, null.
    if (m_p) m_p->SetBackgroundImage(pPixels ? nWidth : 0, pPixels ? nHeight : 0, pPixels);
}

// Sends a text command to an output channel, except for one command that is answered here. The
// last parameter is ignored.
int CyqRenderPort::OptionalCommand(int nChannel, const char* pszText, intptr_t)
{
    if (!m_p) return -1;
    // The controller's own log is written as it goes; asking for it needs
    // no plug-in.
    if (nChannel == 1 && pszText && std::strcmp(pszText, "DumpLog") == 0) {
        // Only this exact spelling on channel 1 gets here, and it is done by writing the word to
        // the controller's log. On another channel the same text goes out through
        // SendChannelCommand.
        m_p->Log("DumpLog");
        return 0;
    }
    // A null text skips the comparison above and is passed on as null.
    return m_p->SendChannelCommand(nChannel, pszText);
}

void CyqRenderPort::EnableInputChannel(int nChannel)
{
    if (m_p) m_p->ActivateVideoInput(nChannel, 0);
}

void CyqRenderPort::DisableInputChannel(int nChannel)
{
    if (m_p) m_p->DeactivateVideoInput(nChannel, 0);
}

int CyqRenderPort::VideoPlay(int nChannel, const char* pszPath, int nA, int nB, int nC)
{
    // The command's last slot is a float, so nC is converted; whole numbers stay exact up to
    // 16,777,216.
    return m_p ? m_p->SendVideoInputText(nChannel, pszPath, kVioVideoPlay, nA, nB, static_cast<float>(nC)) : -9;
}

int CyqRenderPort::SetClip(int nChannel, const char* pszPath, int nValue)
{
    return m_p ? m_p->SendVideoInputText(nChannel, pszPath, kVioSetClip, nValue, 0, 0.0f) : -9;
}

// Three floats do not fit the values of a command: the second and third
// travel in its text.
int CyqRenderPort::StartClip(int nChannel, int nValue, float fA, float fB, float fC)
{
    if (!m_p) return -9;
    char sz[64];
    // Nine significant digits are enough to read a float back unchanged. For 0.5 and 25 the text
    // is "0.5 25"; even two long values with exponents stay well inside 64 bytes. The order,
    // second value first, is what the receiver has to parse.
    std::snprintf(sz, sizeof sz, "%.9g %.9g", fB, fC);
    return m_p->SendVideoInputText(nChannel, sz, kVioStartClip, nValue, 0, fA);
}

void CyqRenderPort::HaltClip(int nChannel)
{
    // Needs no text, so it uses the values-only call; the result is not reported to the caller.
    if (m_p) m_p->SendVideoInputValues(nChannel, kVioHaltClip, 0, 0, 0.0f);
}

int CyqRenderPort::QueryClipStatus(int nChannel, int nValue)
{
    // The operation number goes in the query itself, and nValue is passed along with it.
    return m_p ? m_p->QueryVideoInput(nChannel, kVioClipStatus, nValue) : -9;
}

int CyqRenderPort::SetAnimationClipSource(int nChannel, const void* pDescriptor, int, int)
{
    // The descriptor goes as a block, without a kVio number, unlike the other clip calls. The last
    // two parameters are ignored.
    return m_p ? m_p->SendVideoInputBlock(nChannel, pDescriptor) : -9;
}

int CyqRenderPort::LoadCalibration(int nCamera, const char* pszPath)
{
    // The camera number is used as the video-input channel, so the calibration goes to that
    // channel's plug-in.
    return m_p ? m_p->SendVideoInputText(nCamera, pszPath, kVioLoadCalibration, 0, 0, 0.0f) : -9;
}

void CyqRenderPort::AssignVRCamera(CqglScene* pScene, int nCamera)
{
    if (m_p) m_p->SetSceneCameraPluginValue(pScene, nCamera);
}

void CyqRenderPort::MoveVirtualCamera(float fTarget, int nFrames)
{
    if (m_p) m_p->SetFirstCameraValue(fTarget, nFrames);
}

// ---- memory renderers

QGL_RENDER_TARGET* CyqRenderPort::CreateMemoryRendererObject(int nWidth, int nHeight, float fA, int nSamples,
                                                             float fD, float fE, float fB, float fC)
{
    // The floats go on in the order fD, fE, fB, fC, just as they arrive; sorting them by letter on
    // one side only would swap the pairs without a compile error. The closing 1 and null are fixed
    // for every target made here.
    return m_p ? m_p->CreateRenderTarget(nWidth, nHeight, fA, nSamples, fD, fE, fB, fC, 1, nullptr) : nullptr;
}

int CyqRenderPort::DeleteMemoryRendererObject(QGL_RENDER_TARGET* p) { return m_p && p ? m_p->DeleteRenderTarget(p) : -1; }
int CyqRenderPort::StartMemoryRendererObject(QGL_RENDER_TARGET* p) { return m_p && p ? m_p->BeginCapture(p) : -1; }
// Names no target: it ends whichever capture StartMemoryRendererObject began, so starts and stops
// have to be paired by the caller.
int CyqRenderPort::StopMemoryRendererObject() { return m_p ? m_p->EndCapture() : -1; }

void CyqRenderPort::BindMemoryRenderer(QGL_RENDER_TARGET*, int) { Missing(7, "BindMemoryRenderer"); }

// No size is passed, so the destination must already be large enough for the captured frame.
int CyqRenderPort::ReadBackFrame(void* pDestination) { return m_p && pDestination ? m_p->ReadCapture(pDestination) : -1; }

KwGLSurface* CyqRenderPort::GetDeviceContext() { return m_p ? m_p->GetDC() : nullptr; }
KwGLContext* CyqRenderPort::GetRenderContext() { return m_p ? m_p->GetGLRC() : nullptr; }
// Asks the controller for its second context through GetGLRC2, so the result need not equal that
// of GetRenderContext.
KwGLContext* CyqRenderPort::GetRenderContextAgain() { return m_p ? m_p->GetGLRC2() : nullptr; }
