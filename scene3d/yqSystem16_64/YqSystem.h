#pragma once
// The 3D server as its callers see it: one object of virtual operations in
// a fixed slot order, made and destroyed by the plain C exports at the
// end. The three levels declare operations only; a caller built against
// an older level still finds its slots where it expects them.

#include <cstdint>

#include "platform/WinTypes.h"
#include "scene3d/yqSystem16_64/YqParams.h"

class CKwEvent;
class CqglScene;
class CqglVirtualCharacter;
class CqglVirtualObject;
class CqglVirtualShape;
class CqglVirtualAttribute;
class CqglVirtualCamera;
struct QGL_IMAGE_ENTRY;
struct QGL_RENDER_TARGET;
struct QGL_CUSTOM_CAMERA;
struct QGL_CHARACTER_ENTRY;
struct QGL_NAMED_ENTRY;
struct QGL_ATTRIBUTE_ENTRY;
struct KwGLSurface;
struct KwGLContext;
struct YQ_CHANNEL_CALLBACKS;
struct YQ_TRIGGER3EX_ENTRY;

// A test image: its pixels stay the caller's.
struct YQ_IMAGE_DESC {
    int32_t nWidth;
    int32_t nHeight;
    const void* pPixels;
};
static_assert(sizeof(YQ_IMAGE_DESC) == 16);

// An animation clip for an input channel: frames packed one after another.
struct YQ_CLIP_DESC {
    int32_t nWidth;
    int32_t nHeight;
    const void* pPixels;
    int32_t nFrames;
};
static_assert(sizeof(YQ_CLIP_DESC) == 24);

// A caller-owned image strip: equal frames of 4 bytes a pixel, packed.
struct YQ_DIT_STRIP {
    int32_t nWidth;
    int32_t nHeight;
    const uint8_t* pFrames;
    int32_t nFrames;
};
static_assert(sizeof(YQ_DIT_STRIP) == 24);

class CyqSystem {
public:
    virtual int Initialize() = 0;
    virtual int Release() = 0;
    virtual int ResetScene() = 0;
    virtual CqglScene* LoadLocalScene(const char* pszPath) = 0;
    virtual int DeleteScene(CqglScene* pScene) = 0;
    virtual const char* GetSceneName(CqglScene* pScene) = 0;
    virtual int Play() = 0;
    virtual int Pause() = 0;
    virtual int Stop() = 0;
    virtual int WaitRendering() = 0;
    virtual int WaitNextRendering() = 0;
    virtual void SetFrameStartEvent(CKwEvent* pEvent) = 0;
    virtual void SetFrameEndEvent(CKwEvent* pEvent) = 0;
    virtual void SetFrameCallback(int (*pfn)(int nFrame)) = 0;
    virtual void SleepIfMain(DWORD dwMilliseconds) = 0;
    virtual int SetTestImage(const YQ_IMAGE_DESC* pImage) = 0;
    virtual QGL_RENDER_TARGET* CreateMemoryRenderer(const YQ_MR_PARAMS* pParams) = 0;
    virtual int DeleteMemoryRenderer(QGL_RENDER_TARGET* hRenderer) = 0;
    virtual int StartMemoryRenderer(QGL_RENDER_TARGET* hRenderer, int nFirst, int nLast, int nInterval) = 0;
    virtual int GetMemoryRendererFrameIndex() = 0;
    virtual int StopMemoryRenderer() = 0;
    virtual int BindScene(int nChannel, CqglScene* pScene) = 0;
    virtual int AddBindScene(int nChannel, CqglScene* pScene, int nClearBefore) = 0;
    virtual int PushBinding() = 0;
    virtual int PopBinding() = 0;
    virtual int ActivateInput(int nChannel, int bOn) = 0;
    virtual int SetTriggerTarget(int nTarget) = 0;
    virtual int ResetTrigger(CqglScene* pScene) = 0;
    virtual int GetAnimationGroupCount(CqglScene* pScene) = 0;
    virtual int GetAnimationGroupValue(CqglScene* pScene, int nIndex) = 0;
    virtual int TriggerByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int Trigger(CqglScene* pScene, int nIndex) = 0;
    virtual int Trigger2PerByName(CqglScene* pScene, const char* pszName, float fPercent) = 0;
    virtual int Trigger2Per(CqglScene* pScene, int nIndex, float fPercent) = 0;
    virtual int Trigger2PerExByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo, float fSpeed) = 0;
    virtual int Trigger2PerEx(CqglScene* pScene, int nIndex, float fFrom, float fTo, float fSpeed) = 0;
    virtual int TriggerScaleByName(CqglScene* pScene, const char* pszName, float fScale) = 0;
    virtual int TriggerScale(CqglScene* pScene, int nIndex, float fScale) = 0;
    virtual int GetTriggerStatusByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int GetTriggerStatus(CqglScene* pScene, int nIndex) = 0;
    virtual int ReverseTriggerByName(CqglScene* pScene, const char* pszName, intptr_t nArgument) = 0;
    virtual int ReverseTrigger(CqglScene* pScene, int nIndex, intptr_t nArgument) = 0;
    virtual int Trigger2ByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo) = 0;
    virtual int Trigger2(CqglScene* pScene, int nIndex, int nFrom, int nTo) = 0;
    virtual int Trigger3Ex(int nCount, YQ_TRIGGER3EX_ENTRY* pEntries) = 0;
    virtual int GetImageCount(CqglScene* pScene) = 0;
    virtual QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* pScene, int nIndex) = 0;
    virtual int GetImageWidthByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int GetImageWidth(CqglScene* pScene, int nIndex) = 0;
    virtual int GetImageHeightByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int GetImageHeight(CqglScene* pScene, int nIndex) = 0;
    virtual int DrawToImageByName(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                  int nWidth, int nHeight) = 0;
    virtual int DrawToImage(CqglScene* pScene, int nIndex, const void* pPixels, int x, int y, int nWidth,
                            int nHeight) = 0;
    virtual int ChangeAuxAssignByName(CqglScene* pScene, const char* pszTag, int nAux) = 0;
    virtual int ChangeAuxAssign(CqglScene* pScene, int nIndex, int nAux) = 0;
    virtual int SetImageMatrixByName(CqglScene* pScene, const char* pszTag, const float* pMatrix16) = 0;
    virtual int SetImageMatrix(CqglScene* pScene, int nIndex, const float* pMatrix16) = 0;
    virtual int GetImageSubXByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int GetImageSubX(CqglScene* pScene, int nIndex) = 0;
    virtual int GetImageSubYByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int GetImageSubY(CqglScene* pScene, int nIndex) = 0;
    virtual int HasSubImageByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int HasSubImage(CqglScene* pScene, int nIndex) = 0;
    virtual void* GetImageTextByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual void* GetImageText(CqglScene* pScene, int nIndex) = 0;
    virtual int SetAnimationClip(int nChannel, const YQ_CLIP_DESC* pClip, int nArgument, int nValue) = 0;
    virtual int SetMovieClip(int nChannel, const char* pszPath, int nValue, int nArgument) = 0;
    virtual int PlayClip(int nChannel, int nValue, float fA, float fB, float fC) = 0;
    virtual int GetClipStatus(int nChannel, int nValue) = 0;
    virtual int StopClip(int nChannel) = 0;
    virtual int DrawToImageByNameAgain(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                       int nWidth, int nHeight) = 0;
    virtual int32_t SetDITAnimation(const YQ_DIT_STRIP* pStrip, CqglScene* pScene, const char* pszTag, int x, int y,
                                    int nFrame, int nMode) = 0;
    virtual int PlayDITAnimation(int32_t hDit, int nFirst, int nLast, int nLoops, float fStep) = 0;
    virtual int GetDITStatus(int32_t hDit, int nKind) = 0;
    virtual int StopDITAnimation(int32_t hDit) = 0;
    virtual int CloseDITAnimation(int32_t hDit) = 0;
    virtual int GetCharacterCount(CqglScene* pScene) = 0;
    virtual QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualCharacter* GetCharacterByName(CqglScene* pScene, const char* pszName) = 0;
    virtual CqglVirtualCharacter* GetCharacterByIndex(CqglScene* pScene, int nIndex) = 0;
    virtual int ReplaceCharacter(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pReplacement) = 0;
    virtual int TriggerCharacter(CqglVirtualCharacter* pCharacter, int nIndex) = 0;
    virtual int SetCharacterOffset(CqglVirtualCharacter* pCharacter, float px, float py, float pz, float rx, float ry,
                                   float rz, float sx, float sy, float sz) = 0;
    virtual void* GetCharacterInfoAfterCommands(CqglVirtualCharacter* pCharacter) = 0;
    virtual int SetGrid(float ox, float oy, float oz, float xLength, float xx, float xy, float xz, float yLength,
                        float yx, float yy, float yz) = 0;
    virtual int SetCharPosOnGridByName(CqglVirtualCharacter* pCharacter, const char* pszTrigger, int bEnd, float a,
                                       float b, float c, float d) = 0;
    virtual int SetCharPosOnGrid(CqglVirtualCharacter* pCharacter, int nTrigger, int bEnd, float a, float b, float c,
                                 float d) = 0;
    virtual int GetAttributeCount(CqglScene* pScene) = 0;
    virtual QGL_ATTRIBUTE_ENTRY* GetAttributeEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualAttribute* GetAttributeByIndex(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualAttribute* GetAttributeByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int SetBaseColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a) = 0;
    virtual int SetEmissionColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a) = 0;
    virtual int GetShapeCount(CqglScene* pScene) = 0;
    virtual QGL_NAMED_ENTRY* GetShapeEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualShape* GetShapeByName(CqglScene* pScene, const char* pszName) = 0;
    virtual CqglVirtualShape* GetShapeByIndex(CqglScene* pScene, int nIndex) = 0;
    virtual int ReplaceFont3D(CqglVirtualShape* pShape, const char* pszText, const char* pszFont, int nCodeA,
                              int nCodeB, int bFlag) = 0;
    virtual int ShowFps(int bOn, intptr_t nA, intptr_t nB) = 0;
    virtual int SetPreviewMode(int bPreview) = 0;
    virtual int SetSystemClearColor(int nChannel, float r, float g, float b, float a) = 0;
    virtual int SetSystemClearMode(int nChannel, int bForce) = 0;
    virtual int VioOptionalCommand(int nChannel, const char* pszText, intptr_t nArgument) = 0;
    virtual const char* GetLastErrorText() = 0;
    virtual void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual int EnableLog(int bOn) = 0;
    virtual void SetLogCallbackLevel(int nLevel) = 0;

protected:
    ~CyqSystem() = default;
};

// The customer transition mode's operations.
class CyqSystemExWBX : public CyqSystem {
public:
    virtual int WbxInitialize(intptr_t nUnused, const char* const* ppszFolder) = 0;
    virtual int WbxBeginNext(CqglScene* pScene) = 0;
    virtual int WbxEndNext() = 0;
    virtual int WbxSetTransition(int nTransition, int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                 int nSecondTarget, int nBackground, int nOrder) = 0;
    virtual int WbxSetTransitionDefault(int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                        int nSecondTarget, int nBackground, int nOrder) = 0;
    virtual int WbxPlayTransition() = 0;
    virtual int WbxGetTransitionStatus() = 0;
    virtual int WbxGetTransitionCount() = 0;
    virtual CqglScene* WbxGetTransitionScene(int nIndex) = 0;
    virtual int WbxBindVideo(int nChannel, int nVideo) = 0;
    virtual int WbxAddBindVideo(int nChannel, int nVideo, int nClearBefore) = 0;
    virtual int WbxAssignVideoByName(int nVideo, const char* pszTag, int nAux) = 0;
    virtual int WbxAssignVideo(int nVideo, int nIndex, int nAux) = 0;
    virtual int WbxSetMappedClip(int nChannel, const char* pszPath, int nValue) = 0;
    virtual int WbxDeleteMappedClip(int nChannel) = 0;

protected:
    ~CyqSystemExWBX() = default;
};

class CyqSystemEx : public CyqSystemExWBX {
public:
    virtual int GetCameraCount(CqglScene* pScene) = 0;
    virtual QGL_NAMED_ENTRY* GetCameraEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualCamera* GetCameraByName(CqglScene* pScene, const char* pszName) = 0;
    virtual CqglVirtualCamera* GetCameraByIndex(CqglScene* pScene, int nIndex) = 0;
    virtual QGL_CUSTOM_CAMERA* CreateCustomCamera(const void* pDescription16) = 0;
    virtual int AssignCustomCamera(CqglVirtualCamera* pCamera, QGL_CUSTOM_CAMERA* pCustom, intptr_t nArgument) = 0;
    virtual KwGLContext* GetRenderContext() = 0;
    virtual KwGLContext* GetRenderContextAgain() = 0;
    virtual KwGLSurface* GetDeviceContext() = 0;
    virtual int SetChannelCallbacks(int nChannel, const YQ_CHANNEL_CALLBACKS* pCallbacks) = 0;
    virtual void ClearChannelCallbacks(int nChannelIndex) = 0;
    virtual int GetImageTextureValueByName(CqglScene* pScene, const char* pszTag) = 0;
    virtual int GetImageTextureValue(CqglScene* pScene, int nIndex) = 0;
    virtual int GetCameraSlotCount(CqglScene* pScene) = 0;
    virtual void* GetCameraSlotEntry(CqglScene* pScene, int nIndex) = 0;
    virtual void* GetCameraSlotByName(CqglScene* pScene, const char* pszName) = 0;
    virtual void* GetCameraSlotByIndex(CqglScene* pScene, int nIndex) = 0;
    virtual int GetCameraSlotMatrix(CqglScene* pScene, void* pEntry, void* pMatrix64) = 0;
    virtual int SetObjectLocalOffset(CqglVirtualObject* pObject, float px, float py, float pz, float rx, float ry,
                                     float rz, float sx, float sy, float sz) = 0;
    virtual int CallElement(void* pElement, intptr_t nArgument) = 0;
    virtual int SetAnimationGroupPosition(CqglScene* pScene, int nIndex, float fPercent, int nA, int nB) = 0;
    virtual void LogError(const char* pszFormat, ...) __attribute__((format(printf, 2, 3))) = 0;

protected:
    ~CyqSystemEx() = default;
};

extern "C" {
CyqSystem* CreateYQServer(const YQ_SYSTEM_PARAMS* pParams);
CyqSystem* CreateYQServerEx(const YQ_SYSTEM_PARAMS* pParams, const char* pszText);
CyqSystemExWBX* CreateYQServerExWBX(const YQ_SYSTEM_PARAMS* pParams);
int ReleaseYQServer(CyqSystem* pServer);
int ReleaseYQServerEx(CyqSystem* pServer);
int ReleaseYQServerExWBX(CyqSystemExWBX* pServer);
}
