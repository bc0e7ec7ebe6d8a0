#pragma once
// The rendering controller as the 3D server calls it. Each operation is
// one the server's code names, carried onto the controller's own
// interface; without a controller every operation does nothing and gives
// its nothing-done answer (0, null or -1 as each line says).
//
// A few have no controller operation at all (camera slots, elements,
// binding a memory renderer to a frame slot): they answer 0, null or -1
// and log one line the first time.
//
// Clips and calibration travel to the channel's video-input plug-in as
// commands whose first value names the operation (kVio...); a channel
// without a plug-in answers -9.

#include <cstdint>

#include "platform/WinTypes.h"

class CqglVirtualRender;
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
struct HWND__;
using HWND = HWND__*;

class CyqRenderPort {
public:
    // The operation numbers a video-input plug-in is sent in value A.
    enum : int {
        kVioVideoPlay = 1,
        kVioSetClip = 2,
        kVioStartClip = 3,
        kVioHaltClip = 4,
        kVioClipStatus = 5,
        kVioLoadCalibration = 6,
    };

    explicit CyqRenderPort(CqglVirtualRender* pRender = nullptr) : m_p(pRender) {}
    void Attach(CqglVirtualRender* pRender) { m_p = pRender; }
    CqglVirtualRender* Render() const { return m_p; }
    bool HasRender() const { return m_p != nullptr; }

    // Logs the one line of an operation that has no controller operation.
    void SetLogger(void (*pfn)(void* pContext, const char* pszText), void* pContext)
    {
        m_pfnLog = pfn;
        m_pLogContext = pContext;
    }

    // ---- system
    void SetCommandTextBuffer(char* pBuffer);
    int SetLogFile(const char* pszPath);
    // Multisampling and render mode are the controller's to decide; the
    // sixth value of its start-up is the stencil flag, always on here.
    void InitializeSystem(HWND hWnd, int nWidth, int nHeight, float fValue, int nPixelLayout, int bMultisample,
                          int nRenderMode, int bExtensions);
    int InitOutputPlugin(int nChannel, const char* pszName, intptr_t nValue);
    int InitInputPlugin(int nChannel, const char* pszName, intptr_t nValue);
    int InitSerialPlugin(const char* pszName, const void* pSettings32);

    // ---- scenes
    CqglScene* LoadSceneFile(const char* pszPath);
    int GetSceneFileName(CqglScene* pScene, char* pBuffer, int nSize);
    void SetCurrentScene(CqglScene* pScene);
    void DeleteSceneObject(CqglScene* pScene);
    const char* GetRenderErrorText();

    // ---- frames
    int StartStreaming();
    int StopStreaming();
    int SelectOutputChannel(int nChannel);
    int SelectChannelBag(int nBag);
    int SetClearColor(int r, int g, int b, int a);
    void SetClearMode(int nMode);
    void ClearFrame();
    void ClearDepth();
    void RenderScene(int nFrame);
    int PresentChannel();
    void RenderPaused();

    // ---- triggers (animation groups)
    int IssueTrigger(CqglScene* pScene, int nIndex);
    void IssueTrigger2Per(int nIndex, float fPercent);
    void IssueTrigger2(int nIndex, int nFrom, int nTo);
    int IssueTrigger2PerExByIndex(CqglScene* pScene, int nIndex, float fFrom, float fTo, float fSpeed);
    int IssueTrigger2PerExByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo, float fSpeed);
    int IssueTriggerScaleByIndex(CqglScene* pScene, int nIndex, float fScale);
    int IssueTriggerScaleByName(CqglScene* pScene, const char* pszName, float fScale);
    int IssueTrigger2ExByIndex(CqglScene* pScene, int nIndex, int nFrom, int nTo);
    int IssueTrigger2ExByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo);
    void ResetSceneTriggers(CqglScene* pScene);
    int QueryTriggerStatusByIndex(CqglScene* pScene, int nIndex);
    int QueryTriggerStatusByName(CqglScene* pScene, const char* pszName);
    int ReverseAnimationGroupByIndex(CqglScene* pScene, int nIndex);
    int ReverseAnimationGroupByName(CqglScene* pScene, const char* pszName);
    int SetAnimationGroupPosition(CqglScene* pScene, int nIndex, float fPercent, int nA, int nB);
    int GetAnimationGroupCount(CqglScene* pScene);
    int GetAnimationGroupValue(CqglScene* pScene, int nIndex);

    // ---- images
    int GetImageCount(CqglScene* pScene);
    QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* pScene, int nIndex);
    QGL_IMAGE_ENTRY* GetImageByIndex(CqglScene* pScene, int nIndex);
    QGL_IMAGE_ENTRY* GetImageByName(CqglScene* pScene, const char* pszTag);
    int QueryImageWidth(QGL_IMAGE_ENTRY* pImage);
    int QueryImageHeight(QGL_IMAGE_ENTRY* pImage);
    int QueryImageSubX(QGL_IMAGE_ENTRY* pImage);
    int QueryImageSubY(QGL_IMAGE_ENTRY* pImage);
    int QueryImageHasSub(QGL_IMAGE_ENTRY* pImage);
    void* QueryImageText(QGL_IMAGE_ENTRY* pImage);
    int QueryImageTextureValue(QGL_IMAGE_ENTRY* pImage);
    void ApplyImageMatrix(QGL_IMAGE_ENTRY* pImage, const float* pMatrix16);
    int TransferSubTexture(QGL_IMAGE_ENTRY* pImage, const void* pPixels, int x, int y, int nWidth, int nHeight);
    int AssignAuxChannel(QGL_IMAGE_ENTRY* pImage, int nChannel);

    // ---- characters, shapes, attributes
    int GetCharacterCount(CqglScene* pScene);
    QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* pScene, int nIndex);
    CqglVirtualCharacter* GetCharacterByIndex(CqglScene* pScene, int nIndex);
    CqglVirtualCharacter* GetCharacterByName(CqglScene* pScene, const char* pszName);
    CqglVirtualObject* GetCharacterObject(CqglVirtualCharacter* pCharacter);
    void* GetCharacterInfo(CqglVirtualCharacter* pCharacter);
    // Position x, y, z; rotation x, y, z (degrees); scale x, y, z.
    void ApplyObjectLocalOffset(CqglVirtualObject* pObject, const float* pNine);
    void IssueCharacterTrigger(CqglVirtualCharacter* pCharacter, int nIndex);
    void ApplyCharacterReplacement(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pReplacement);
    void ApplyGrid(const float* pEleven);
    void ApplyCharPosOnGrid(CqglVirtualCharacter* pCharacter, int nIndex, int bEnd, const float* pFour);
    void ApplyCharPosOnGridByName(CqglVirtualCharacter* pCharacter, const char* pszName, int bEnd,
                                  const float* pFour);
    int GetShapeCount(CqglScene* pScene);
    QGL_NAMED_ENTRY* GetShapeEntry(CqglScene* pScene, int nIndex);
    CqglVirtualShape* GetShapeByIndex(CqglScene* pScene, int nIndex);
    CqglVirtualShape* GetShapeByName(CqglScene* pScene, const char* pszName);
    void ReplaceText3D(CqglVirtualShape* pShape, const char* pszFont, int nA, int bB, int bItalic,
                       const char* pszText);
    int GetAttributeCount(CqglScene* pScene);
    QGL_ATTRIBUTE_ENTRY* GetAttributeEntry(CqglScene* pScene, int nIndex);
    CqglVirtualAttribute* GetAttributeByIndex(CqglScene* pScene, int nIndex);
    CqglVirtualAttribute* GetAttributeByName(CqglScene* pScene, const char* pszName);
    void ApplyBaseColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a);
    void ApplyEmissionColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a);

    // ---- cameras
    int GetCameraCount(CqglScene* pScene);
    QGL_NAMED_ENTRY* GetCameraEntry(CqglScene* pScene, int nIndex);
    CqglVirtualCamera* GetCameraByName(CqglScene* pScene, const char* pszName);
    CqglVirtualCamera* GetCameraByIndex(CqglScene* pScene, int nIndex);
    int GetCameraSlotCount(CqglScene* pScene);
    void* GetCameraSlotEntry(CqglScene* pScene, int nIndex);
    void* GetCameraSlotByIndex(CqglScene* pScene, int nIndex);
    void* GetCameraSlotByName(CqglScene* pScene, const char* pszName);
    int GetCameraSlotMatrix(CqglScene* pScene, void* pEntry, void* pMatrix64);
    QGL_CUSTOM_CAMERA* NewCustomCamera(const void* pDescription16);
    int BindCustomCamera(QGL_CUSTOM_CAMERA* pCustom, CqglVirtualCamera* pCamera, intptr_t nValue);
    void CallElement(void* pElement, intptr_t nValue);

    // ---- outputs, inputs, clips
    int SetFpsDisplay(int bOn, intptr_t nA, intptr_t nB);
    void ApplyTestImage(int nWidth, int nHeight, const void* pPixels);
    int OptionalCommand(int nChannel, const char* pszText, intptr_t nValue);
    void EnableInputChannel(int nChannel);
    void DisableInputChannel(int nChannel);
    int VideoPlay(int nChannel, const char* pszPath, int nA, int nB, int nC);
    int SetClip(int nChannel, const char* pszPath, int nValue);
    int StartClip(int nChannel, int nValue, float fA, float fB, float fC);
    void HaltClip(int nChannel);
    int QueryClipStatus(int nChannel, int nValue);
    // pDescriptor: {width, height, pixels, frame count, value, value, 1,
    // 1.0f}, 36 bytes.
    int SetAnimationClipSource(int nChannel, const void* pDescriptor, int nValue, int nArgument);
    int LoadCalibration(int nCamera, const char* pszPath);
    void AssignVRCamera(CqglScene* pScene, int nCamera);
    void MoveVirtualCamera(float fTarget, int nFrames);

    // ---- memory renderers
    QGL_RENDER_TARGET* CreateMemoryRendererObject(int nWidth, int nHeight, float fA, int nSamples, float fD,
                                                  float fE, float fB, float fC);
    int DeleteMemoryRendererObject(QGL_RENDER_TARGET* pTarget);
    int StartMemoryRendererObject(QGL_RENDER_TARGET* pTarget);
    int StopMemoryRendererObject();
    void BindMemoryRenderer(QGL_RENDER_TARGET* pTarget, int nFrame);
    int ReadBackFrame(void* pDestination);

    KwGLSurface* GetDeviceContext();
    KwGLContext* GetRenderContext();
    KwGLContext* GetRenderContextAgain();

private:
    void Missing(int nWhich, const char* pszName);

    CqglVirtualRender* m_p;
    void (*m_pfnLog)(void*, const char*) = nullptr;
    void* m_pLogContext = nullptr;
    uint32_t m_nMissingLogged = 0; // one bit per operation without a controller operation
};
