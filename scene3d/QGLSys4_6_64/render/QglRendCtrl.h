/*
 * Declares the controller that callers and plug-ins reach through CqglVirtualRender, together with
 * the records it hands out. Calls come in a fixed order: qglGetRender, one of the start
 * operations, settings and frames, then qglDeleteRender. Callers receive raw pointers to windows,
 * targets and custom cameras; the controller owns them through its tables, and Release frees
 * whatever is left. Many of the inline setters do no more than store a member. The stream mode
 * word lies outside the class and is common to the process.
 */
#pragma once
// The rendering controller: one object that owns a GL context bound to a
// window, the scenes drawn in it, its off-screen buffers and extra
// windows, and every per-frame setting. It has no locks and starts no
// threads: its operations run on the thread where one of its contexts is
// current, and callers serialise them.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"
#include "scene3d/QGLSys4_6_64/render/QglPBuffer.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"

#include <vector>

class CqglRendCtrl;
class CqglVirtualAG;
struct QGL_FX_EFFECT;

// Listed in m_windows and owned by the controller, which deletes hRC along with the record. The
// window behind hWnd stays the caller's.
struct QGL_RENDER_WINDOW {
    HWND hWnd;
    KwGLSurface* hDC;
    // Null when no context could be made, so the deletion paths test it before deleting.
    HGLRC hRC;
    int32_t nWidth;
    int32_t nHeight;
    intptr_t nValueA;
    intptr_t nValueB;
};

// A listed target has a buffer that was created and made current once, since CreateRenderTarget
// deletes the record otherwise.
struct QGL_RENDER_TARGET {
    CqglPBuffer* pPBuffer;
    float fAspect;
    float fTranslateX, fTranslateY;
    float fScaleX, fScaleY;
    int32_t bTextured;
    // 0 for an untextured target, and both deletion paths skip 0. The name is generated while the
    // target's own buffer is current.
    uint32_t nTexture;
};

// CreateCustomCamera zeroes the record and copies two values from the caller when given; nValue
// starts at 0.
struct QGL_CUSTOM_CAMERA {
    intptr_t nValueA;
    intptr_t nValueB;
    int32_t nValue;
};

// The environment the controller had at the end of start-up.
class CqglDefControl : public CqglVirtualDefControl {
public:
    void NoOp() override {}
    // Binds m_textures[0] and changes its compare and filter settings, so it needs a current
    // context that knows that texture.
    void BindShadowTexture() override;

    uint32_t m_nPixelFormat = 0;
    HWND m_hWnd = nullptr;
    KwGLSurface* m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_caps[64] = {};
    uint32_t m_textures[8] = {};
};

// The camera placement the serial plug-in fills for virtual-reality
// camera control.
class CVRPositions : public CCabPositions {
public:
    void Projection() override;
    // Loads the identity first, unlike Projection, so whatever the current matrix held is
    // replaced.
    void View() override;

    // View subtracts x and y but adds z, so the sign of z is the opposite of the other two.
    float m_eye[3] = {};
    // Degrees about x, y and z. View issues them in that order, so a vertex is turned about z
    // first.
    float m_headRotation[3] = {};
    // Full vertical angle in degrees; Projection halves it. It has to lie between 0 and 180, as
    // the tangent of half of it sets the frustum's height.
    float m_fFieldOfView = 0;
    // Near and far must both be above 0 and differ. With the initial zeros glFrustum reports
    // GL_INVALID_VALUE and leaves the matrix as it was.
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fReserved = 0;
    // Follows the sign rule of m_eye but is applied after the head rotation.
    float m_headPosition[3] = {};
    // Moves the frustum sideways and up, in units of the near plane. With a half width of 3, a
    // shift of 0.5 gives edges at -2.5 and 3.5.
    float m_shift[2] = {};
    float m_fAspect = 0;
    // Degrees; View issues z, y, x, so the object turns about x first, the reverse of the head
    // rotation.
    float m_objectRotation[3] = {};
    // Applied after scale and rotation, so m_fScale does not stretch this distance.
    float m_objectTranslation[3] = {};
    // Has to be set before View is used: the initial 0 collapses the object to a point.
    float m_fScale = 0;
};

class CqglRendCtrl : public CqglVirtualRender {
public:
    // The size of the target, camera and window tables alike. FreeSlot and SlotOf take it as part
    // of the array type, and a create call returns null once its table is full.
    static constexpr int kSlots = 256;

    // Empties the process-wide extension dump file name, so a probe writes
    // only to a log named since this controller was made.
    CqglRendCtrl();
    // Removes the debug log of this run, when it is one (the daily file
    // stays). Releasing the controller's holdings is qglDeleteRender's.
    virtual ~CqglRendCtrl();
    // The tables hold owned raw pointers and there may be an open file descriptor, so releasing a
    // copy as well would free them twice.
    CqglRendCtrl(const CqglRendCtrl&) = delete;
    CqglRendCtrl& operator=(const CqglRendCtrl&) = delete;

    // ---- the interface, in its order
    int Start(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType) override;
    int ReservedNoOp1() override { return 0; }
    KwGLSurface* GetDC() override { return m_hDC; }
    HGLRC GetGLRC() override { return m_hRC; }
    // Acts on the context current now, which need not be the controller's own.
    void ResetGLState() override { ApplyDefaultGLState(); }
    CqglScene* CreateSceneFromFile(const char* pszPath) override;
    CqglScene* CreateScene(const char* pszCaption) override;
    int GetSceneCaption(CqglScene* pScene, char* pBuffer, int nSize) override;
    void SetCurrentScene(CqglScene* pScene) override;
    void DeleteScene(CqglScene* pScene) override;
    void BeginFrame() override;
    void RenderCurrentScene() override { RenderScene(0, nullptr); }
    int EndFrame() override;
    int SetBackgroundColor(int r, int g, int b, int a) override;
    void DrawPixels(int nIgnoredA, int nIgnoredB, int nWidth, int nHeight, const void* pBGRA) override;
    // Passes 0 as the extra value; InstallStreamPluginOnFirstChannelWith is the same call with the
    // caller's value.
    int InstallStreamPluginOnFirstChannel(const char* pszName) override { return InstallStreamPlugin(1, pszName, 0); }
    int StartOutputs() override;
    int StopOutputs() override;
    // FadeIn and FadeOut differ in sign alone. m_fFadeSpeed starts at 0, so a fade begun before a
    // speed is set has a step of 0.
    void FadeIn() override { m_fFadeStep = m_fFadeSpeed; }
    void FadeOut() override { m_fFadeStep = -m_fFadeSpeed; }
    float SetFadeFrames(int nFrames) override;
    void SetFadeLevel(float fLevel) override { m_fFadeLevel = fLevel; }
    int GetImageCount(CqglScene* pScene) override;
    QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* pScene, int nIndex) override;
    QGL_IMAGE_ENTRY* GetImageEntryAt(CqglScene* pScene, int nIndex) override;
    QGL_IMAGE_ENTRY* FindImageEntry(CqglScene* pScene, const char* pszName) override;
    int GetImageWidth(QGL_IMAGE_ENTRY* pEntry) override;
    int GetImageHeight(QGL_IMAGE_ENTRY* pEntry) override;
    int GetImageOffsetX(QGL_IMAGE_ENTRY* pEntry) override;
    int GetImageOffsetY(QGL_IMAGE_ENTRY* pEntry) override;
    int IsImageAlias(QGL_IMAGE_ENTRY* pEntry) override;
    void* GetImageEntryTail(QGL_IMAGE_ENTRY* pEntry) override;
    uint32_t GetImageTexture(QGL_IMAGE_ENTRY* pEntry) override;
    int GetCharacterCount(CqglScene* pScene) override;
    QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualCharacter* GetCharacter(CqglScene* pScene, int nIndex) override;
    CqglVirtualCharacter* FindCharacter(CqglScene* pScene, const char* pszName) override;
    const char* GetCharacterCaption(CqglVirtualCharacter* pCharacter) override;
    int GetCharacterAnimationGroupCount(CqglVirtualCharacter* pCharacter) override;
    const char* GetCharacterAnimationGroupCaption(CqglVirtualCharacter* pCharacter, int nIndex) override;
    int AttachCharacterSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource) override;
    int GetShapeCount(CqglScene* pScene) override;
    QGL_NAMED_ENTRY* GetShapeEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualShape* GetShape(CqglScene* pScene, int nIndex) override;
    CqglVirtualShape* FindShape(CqglScene* pScene, const char* pszName) override;
    int CreateFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, float fScaleX, float fScaleY,
                     float fScaleZ, float fDepth, int bItalic, const char* pszText) override;
    int CreateFittedFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, int bFitHeight, int bItalic,
                           const char* pszText) override;
    QGL_IMAGE_ENTRY* CreateImageFromFile(const char* pszPath) override;
    int CopyImage(QGL_IMAGE_ENTRY* pDst, QGL_IMAGE_ENTRY* pSrc) override;
    void ReleaseImage(QGL_IMAGE_ENTRY* pEntry) override;
    int TransferSubTexture(QGL_IMAGE_ENTRY* pEntry, const void* pPixels, int x, int y, int nWidth,
                           int nHeight) override;
    int PlayCharacterAnimationGroup(CqglVirtualCharacter* pCharacter, int nIndex) override;
    int PlayAnimationGroupByNameInCurrent(const char* pszName) override;
    int PlayAnimationGroupInCurrent(int nIndex, intptr_t nA, intptr_t nB) override;
    int ResetAnimationInCurrent() override;
    void SetFrameHold(int bHold) override { m_bFrameHold = bHold; }
    int SetLogFile(const char* pszFile) override;
    int32_t GetLastResult() override { return m_nLastResult; }
    void Log(const char* pszText) override;
    void ShowFPS(int bShow) override { m_bShowFps = bShow; }
    CqglShaderPlugin* FindShaderPlugin(const void* pId16) override;
    // The object is a member of the controller: it must not be deleted and is gone after
    // qglDeleteRender.
    CqglVirtualDefControl* GetDefControl() override { return &m_defControl; }
    // Must return 0 before StartRecording or StartPlayback can succeed. The path is kept in 255
    // bytes at most.
    int SetRecordFile(const char* pszPath) override;
    uint64_t GetRecordableFrames() override;
    // Returns -1 while a recording runs, without an accepted file, with too little room for
    // nFrames or when the file cannot be made. m_bRecording becomes 1 as the last step, after the
    // descriptor is valid.
    int StartRecording(int nFrames) override;
    int StopRecording() override;
    // Refused during a recording. It stores the mode and opens the file before starting the
    // plug-in, so that the plug-in can read both from the controller.
    int StartPlayback(int nMode) override;
    // Clears the switch that qglIsPlayingBack reports; the file stays open until the next
    // CloseRecordFile.
    void StopPlayback() override { m_bPlayback = 0; }
    void SetViewOffset(float x, float y) override;
    void MoveViewOffset(float dx, float dy) override;
    void SetViewScale(float x, float y) override;
    void SetBackgroundImage(int nWidth, int nHeight, const void* pBGRA) override;
    int SetInputPlaneInCurrent(float x, float y, float z, float a, float b, float c, float d, float e, float f,
                               float fRangeX, float fRangeY) override;
    int BlendCharacterFromScreenByName(CqglVirtualCharacter* pCharacter, const char* pszGroup, int nDirection, float x,
                                       float y, float fWidth, float fHeight) override;
    int BlendCharacterFromScreen(CqglVirtualCharacter* pCharacter, int nGroup, int nDirection, float x, float y,
                                 float fWidth, float fHeight) override;
    int ReadPixels(int nOrder, void* pBuffer) override;
    void SetUseBackgroundColor(int bUse) override { m_bUseBackground = bUse; }
    QGL_SCREEN_QUAD* CreateScreenQuad(int nWidth, int nHeight, int nOrder) override;
    void DeleteScreenQuad(QGL_SCREEN_QUAD* pQuad) override;
    void DrawTextureList(void* pQuadOrSprite) override;
    int UpdateTextureRect(void* pQuadOrSprite, int x, int y, int nWidth, int nHeight, const void* pPixels) override;
    void UploadScreenQuad(QGL_SCREEN_QUAD* pQuad) override;
    void Begin2D() override;
    void End2D() override;
    QGL_SPRITE* CreateSprite(int nWidth, int nHeight, const void* pPixels, int nOrder) override;
    void DeleteSprite(QGL_SPRITE* pSprite) override;
    void DrawSprite(QGL_SPRITE* pSprite, float x, float y) override;
    // A second interface entry for the same operation, so a change to UpdateTextureRect reaches
    // both.
    int UpdateTextureRect2(void* pQuadOrSprite, int x, int y, int nWidth, int nHeight, const void* pPixels) override
    {
        return UpdateTextureRect(pQuadOrSprite, x, y, nWidth, nHeight, pPixels);
    }
    void SetSpriteScale(QGL_SPRITE* pSprite, float fScaleX, float fScaleY) override;
    void SetSpriteTransform(QGL_SPRITE* pSprite, float fPivotX, float fPivotY, float fRotationX, float fRotationY,
                            float fRotationZ) override;
    int PlayAnimationGroupPartByNameInCurrent(const char* pszName, float fPercent) override;
    int PlayAnimationGroupToInCurrent(int nIndex, float fPercent, intptr_t nValue) override;
    int PlayAnimationGroupRangeByNameInCurrent(const char* pszName, int nFrom, int nTo) override;
    int PlayAnimationGroupRangeInCurrent(int nIndex, int nFrom, int nTo) override;
    int GetAnimationGroupCount(CqglScene* pScene) override;
    const char* GetAnimationGroupCaption(CqglScene* pScene, int nIndex) override;
    int SetCameraExternalProjection(CqglVirtualCamera* pCamera, int bExternal) override;
    int GetCameraCount(CqglScene* pScene) override;
    QGL_NAMED_ENTRY* GetCameraEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualCamera* FindCamera(CqglScene* pScene, const char* pszName) override;
    CqglVirtualCamera* GetCamera(CqglScene* pScene, int nIndex) override;
    // The six reserved checks test the pointer for null and do nothing else: 0 when given, -1 when
    // null.
    int ReservedCheck1(void* p) override { return p ? 0 : -1; }
    int ReservedCheck2(void* p) override { return p ? 0 : -1; }
    int ReservedCheck3(void* p) override { return p ? 0 : -1; }
    int ReservedCheck4(void* p) override { return p ? 0 : -1; }
    int ReservedCheck5(void* p) override { return p ? 0 : -1; }
    int ReservedCheck6(void* p) override { return p ? 0 : -1; }
    int InstallSerialPlugin(const char* pszName, intptr_t nValue) override;
    int SerialRequest(intptr_t nA, intptr_t nB, intptr_t nC) override;
    CqglVirtualCamera* GetFirstCameraOfCurrent() override;
    HGLRC GetGLRC2() override { return m_hRC; }
    int MakeCurrent() override { return KwGLMakeCurrent(m_hDC, m_hRC); }
    int GetWidth() override { return m_nWidth; }
    int GetHeight() override { return m_nHeight; }
    float GetAspect() override { return m_fAspect; }
    int SetVRCameraControl(int bOn) override;
    int StartWithStencil(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil) override;
    int StartWithRenderer(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                          int nRendererMode) override;
    void BeginTextureRenderer() override;
    void EndTextureRenderer() override;
    CqglVirtualObject* GetCharacterNode(CqglVirtualCharacter* pCharacter) override;
    void SetObjectOffsetMatrix(CqglVirtualObject* pObject, const float* pMatrix) override;
    void SetObjectTransform(CqglVirtualObject* pObject, float x, float y, float z, float fRotationX, float fRotationY,
                            float fRotationZ, float fScaleX, float fScaleY, float fScaleZ) override;
    int GetAttributeCount(CqglScene* pScene) override;
    CqglVirtualAttribute* GetAttribute(CqglScene* pScene, int nIndex) override;
    CqglVirtualAttribute* FindAttribute(CqglScene* pScene, const char* pszName) override;
    QGL_ATTRIBUTE_ENTRY* GetAttributeEntry(CqglScene* pScene, int nIndex) override;
    void SetAttributeColorShift(CqglVirtualAttribute* pAttribute, float a, float b, float c, float d) override;
    void SetAttributeSecondColor(CqglVirtualAttribute* pAttribute, float a, float b, float c, float d) override;
    // Turns the question AskStreamMode puts to the plug-in around: a nonzero value here asks with
    // 0, and 0 asks with 1.
    void SetKeyOutput(int bKey) override { m_bKeyOutput = bKey; }
    int InstallStreamPluginOnFirstChannelWith(const char* pszName, intptr_t nValue) override
    {
        return InstallStreamPlugin(1, pszName, nValue);
    }
    int ReservedNoOp2() override { return 0; }
    int StartFull(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil, int nRendererMode,
                  int bExtensions) override;
    int SetOutputTextures(uint32_t nPresent, uint32_t nBegin) override;
    void SetAutomaticOutputTextures(int bPresent, int bBegin) override;
    void SwitchOutputOn(intptr_t nA, intptr_t nB) override;
    void SwitchOutputOff(intptr_t nA, intptr_t nB) override;
    int SerialTransfer(intptr_t nA, intptr_t nB) override;
    int SetSceneCameraPluginValue(CqglScene* pScene, int nValue) override;
    int SetFirstCameraValue(float fValue, int nValue) override;
    int InstallVideoInputPlugin(int nChannel, const char* pszName, intptr_t nValue) override;
    int SendVideoInputBlock(int nChannel, const void* pSource) override;
    int SendVideoInputText(int nChannel, const char* pszText, int nA, int nB, int nC, float fD) override;
    int InstallStreamPlugin(int nChannel, const char* pszName, intptr_t nValue) override;
    int SelectOutputChannel(int nChannel) override;
    int PlayAnimationGroupByName(CqglScene* pScene, const char* pszName) override;
    int PlayAnimationGroup(CqglScene* pScene, int nIndex, intptr_t nA, intptr_t nB) override;
    int PlayAnimationGroupPartByName(CqglScene* pScene, const char* pszName, float fPercent) override;
    int PlayAnimationGroupTo(CqglScene* pScene, int nIndex, float fPercent, intptr_t nValue) override;
    int PlayAnimationGroupRangeByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo) override;
    int PlayAnimationGroupRange(CqglScene* pScene, int nIndex, int nFrom, int nTo) override;
    void ResetAnimation(CqglScene* pScene) override;
    int SendVideoInputBlockUnit(int nChannel, const void* pSource, int nA, int nE) override;
    int SendVideoInputTextUnit(int nChannel, const char* pszText, int nA, int nE) override;
    int GetVideoInputArea(int nChannel, int nKind) override;
    int SendVideoInputValues(int nChannel, int nA, int nB, int nC, float fD) override;
    int QueryVideoInput(int nChannel, intptr_t nA, intptr_t nB) override;
    void ActivateVideoInput(int nChannel, intptr_t nValue) override;
    void DeactivateVideoInput(int nChannel, intptr_t nValue) override;
    int PlayAnimationGroupTrimmedByName(CqglScene* pScene, const char* pszName, float fFromPercent,
                                        float fToPercent) override;
    int PlayAnimationGroupTrimmed(CqglScene* pScene, int nIndex, float fFromPercent, float fToPercent) override;
    int AnimationGroupValueByName(CqglScene* pScene, const char* pszName, float fValue) override;
    int AnimationGroupValue(CqglScene* pScene, int nIndex, float fValue) override;
    int CheckAnimationGroupByName(CqglScene* pScene, const char* pszName) override;
    int CheckAnimationGroup(CqglScene* pScene, int nIndex) override;
    int AnimationGroupHookByName(CqglScene* pScene, const char* pszName) override;
    int AnimationGroupHook(CqglScene* pScene, int nIndex) override;
    int SetImageVideoInput(QGL_IMAGE_ENTRY* pEntry, int nChannel) override;
    void SetImageTextureMatrix(QGL_IMAGE_ENTRY* pEntry, const float* pMatrix) override;
    void ClearDepth() override;
    int SetSecondStateSet(int bSecond) override;
    void RenderCurrentSceneAtFrame(int nFrame) override { RenderScene(nFrame, nullptr); }
    CqglScene* GetCharacterSubScene(CqglVirtualCharacter* pCharacter) override;
    int SendChannelCommand(int nChannel, const char* pszText) override;
    // On success the target's buffer is left current, so call MakeCurrent before drawing to the
    // window again. Null means a full table, no memory or a buffer that could not be made.
    QGL_RENDER_TARGET* CreateRenderTarget(int nWidth, int nHeight, float fAspect, int nSamples, float fScaleX,
                                          float fScaleY, float fTranslateX, float fTranslateY, int bTextured,
                                          const void* pBGRA) override;
    int BeginCapture(QGL_RENDER_TARGET* pTarget) override;
    int ReadCapture(void* pBuffer) override;
    int EndCapture() override;
    void SetImageHeight(CqglImage* pImage, int nHeight) override;
    int DeleteRenderTarget(QGL_RENDER_TARGET* pTarget) override;
    void AdvanceCurrentScene(int nFrame) override;
    void NotifyOutputs() override;
    void SetReservedPair(int nA, int nB) override;
    int GetCharacterMatrix(CqglVirtualCharacter* pCharacter, float* pMatrix) override;
    int GetObjectCount(CqglScene* pScene) override;
    QGL_NODE_ENTRY* GetObjectEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualObject* GetObject(CqglScene* pScene, int nIndex) override;
    CqglVirtualObject* FindObject(CqglScene* pScene, const char* pszName) override;
    int GetNodeMatrix(CqglScene* pScene, CqglVirtualObject* pObject, float* pMatrix) override;
    int GetNodeMatrixInCurrent(CqglVirtualObject* pObject, float* pMatrix) override;
    int PlayAnimationGroupTrimmedNow(CqglScene* pScene, int nIndex, float fFromPercent, float fToPercent) override;
    void RenderScene(int nFrame, void (*pfnCallback)(int)) override;
    int SetMessage(const char* pszText) override;
    // Points into m_szMessage, so the next SetMessage changes the text under a pointer kept by the
    // caller.
    const char* GetMessage() override { return m_szMessage; }
    void FormatMessage(const char* pszFormat, ...) override;
    // The pointer itself is kept, so the buffer must stay valid for as long as it is set.
    void SetMessageBuffer(char* pBuffer) override { m_pMessageBuffer = pBuffer; }
    int InstallPeripheralPlugin(int nChannel, const char* pszName, intptr_t nValue) override;
    // The controller keeps ownership. There is no call that deletes a single camera, so a slot
    // stays taken until Release.
    QGL_CUSTOM_CAMERA* CreateCustomCamera(const intptr_t* pValues) override;
    // Hands the record to the camera and ignores nValue. A null pCamera gives -1; a null pCustom
    // is passed on.
    int AssignCustomCamera(QGL_CUSTOM_CAMERA* pCustom, CqglVirtualCamera* pCamera, intptr_t nValue) override;
    void* FindCameraPlugin(const char* pszName, intptr_t nValue) override;
    int GetCustomCameraCount() override;
    int GetCameraPluginCount() override;
    QGL_CUSTOM_CAMERA* GetCustomCamera(int nIndex) override;
    void* GetCameraPluginHandle(int nIndex) override;
    const char* GetCameraPluginName(int nIndex) override;
    int CallCameraPlugin(void* hControl, intptr_t nA, intptr_t nB) override;
    QGL_RENDER_WINDOW* CreateRenderWindow(HWND hWnd, int nWidth, int nHeight, intptr_t nValueA,
                                          intptr_t nValueB) override;
    QGL_RENDER_WINDOW* CreateRenderWindowSimple(HWND hWnd, int nWidth, int nHeight) override
    {
        return CreateRenderWindow(hWnd, nWidth, nHeight, 0, 0);
    }
    int DeleteRenderWindow(QGL_RENDER_WINDOW* pWindow) override;
    // n runs from 1 to 15 and lands in entry n - 1; other numbers return -1. Channel 1 is the
    // entry AssignFirstChannelWindow sets. The window is borrowed and may be null to clear the
    // entry.
    int AssignChannelWindow(int n, QGL_RENDER_WINDOW* pWindow) override;
    int AssignFirstChannelWindow(QGL_RENDER_WINDOW* pWindow) override;
    void SetReservedValue(int nValue) override { m_nReservedValue = nValue; }
    int SetStereoMode(int nMode) override;
    void SetStereoParameters(float fEyeSeparation, float fConvergence) override;
    CqglScene* GetCurrentScene() override { return m_pCurrentScene; }
    void SetSceneCharacterIndex(CqglScene* pScene, int nIndex) override;
    int GetSceneCharacterIndex(CqglScene* pScene) override;

    // What the stream plug-in of a channel reads and keeps of the record
    // file while it records or plays back (the file is the controller's).
    const char* GetRecordFilePath() const { return m_szRecordFile; }
    // Lent to the plug-in, which must not close it: CloseRecordFile will, and by then the number
    // could belong to another file. A new recording or playback replaces it.
    int GetRecordFileDescriptor() const { return m_hRecordFile; }
    int IsRecording() const { return m_bRecording; }
    int IsPlayingBack() const { return m_bPlayback; }
    int GetPlaybackMode() const { return m_nPlaybackMode; }
    int GetRecordFrameLimit() const { return m_nFrameLimit; }
    int GetRecordedFrames() const { return m_nRecordedFrames; }
    // StartRecording sets the count back to 0; from then on the plug-in reports its progress here.
    void SetRecordedFrames(int nFrames) { m_nRecordedFrames = nFrames; }

    int InitializeSystem(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                         int nRendererMode);

    // The release steps of qglDeleteRender, each with its log text.
    void Release();
    // The GL state the renderer expects, on the context current now.
    void ApplyDefaultGLState();
    // One frame of output 0 counted; every sixtieth times the last sixty
    // on the process-wide counter stamp into the frames per second (one
    // decimal).
    void CountFrameRate();
    // The stream mode word for the current output channel: its stream
    // plug-in's answer (asked with 1 when the key output is off), always 1
    // above channel 16, unchanged for a channel without a plug-in.
    int32_t AskStreamMode();

    // Plug-ins (loaded from the plug-in folder). Install results: 0
    // loaded, -1 not; channels outside their tables are refused.
    void InstallShaderPlugins();
    int InstallControlPlugins();
    int BindVideoInput(int nChannel);
    void NotifyControlPluginsSceneChanged();

    // context
    uint32_t m_nVersion = 0;
    HWND m_hWnd = nullptr;
    KwGLSurface* m_hDC = nullptr;
    // The context the extra windows' contexts share textures with. Release deletes it after the
    // plug-ins and targets, and null marks it as gone.
    HGLRC m_hRC = nullptr;
    uint32_t m_nPixelFormat = 0;
    // Owned. Null before start-up and after Release, so ApplyDefaultGLState tests it before each
    // use.
    GLCapabilities* m_pCaps = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    float m_fAspect = 0;
    int32_t m_bComponentOrder = 0;
    int32_t m_bExtensions = 1;
    // files
    char m_szLogFile[256] = {};         // controller log; empty: none
    int32_t m_nLastResult = 0;
    // scene (not owned)
    CqglScene* m_pCurrentScene = nullptr;
    // clearing, counters, switches
    float m_background[4] = {};
    int32_t m_bUseBackground = 0;
    int32_t m_bShowFps = 0;
    // Stays between 0 and 59 from one CountFrameRate call to the next, because reaching 60 resets
    // it.
    int32_t m_nFrameCounter = 0;
    float m_fFps = 0;
    int32_t m_bFrameHold = 0;
    int32_t m_bOutputsStarted = 0;
    int32_t m_bKeyOutput = 0;
    int32_t m_bVRCameraControl = 0;
    int32_t m_bSecondSet = 0;
    // placement and fade
    float m_viewOffset[3] = {};
    float m_viewScale[3] = {1.0f, 1.0f, 1.0f};
    float m_fFadeLevel = 1.0f;
    float m_fFadeStep = 0;
    float m_fFadeSpeed = 0;
    // output
    int32_t m_nOutputChannel = 0;
    int32_t m_bStream = 0;
    int32_t m_bBackgroundImage = 0;
    uint32_t m_nBackgroundTexture = 0;
    int32_t m_bPresentTextureAuto = 0;
    int32_t m_bBeginTextureAuto = 0;
    uint32_t m_nPresentTexture = 0;
    uint32_t m_nBeginTexture = 0;
    // recording
    int32_t m_hRecordFile = -1;
    // Guards StartRecording and StartPlayback. It says that the last SetRecordFile succeeded, not
    // that the file is open now.
    int32_t m_bRecordFileSet = 0;
    // While 1 it refuses both a second recording and playback, which would close the file being
    // written.
    int32_t m_bRecording = 0;
    int32_t m_bPlayback = 0;
    int32_t m_nPlaybackMode = 1;
    // Room for 255 bytes and the terminator; a longer path is cut. It is converted to a local path
    // again at each use.
    char m_szRecordFile[256] = {};      // Windows form, as the caller set it
    int32_t m_nFrameLimit = 60;
    int32_t m_nRecordedFrames = 0;
    // textures
    uint32_t m_videoInputTextures[16] = {};
    // The channel of each video-input name's number; start-up writes the
    // same values.
    int32_t m_videoInputChannels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int32_t m_nTextureRendererMode = 0;
    CqglPBuffer* m_pTextureRenderer = nullptr;
    uint32_t m_nTextureRendererTexture = 0;
    // capture, cameras, windows
    int32_t m_bCapture = 0;
    // Borrowed from m_targets. It counts just while m_bCapture is set, which CaptureTarget checks.
    QGL_RENDER_TARGET* m_pCaptureTarget = nullptr;
    // A null entry is free. Deletion leaves gaps: with 0, 1 and 2 in use, deleting 1 makes the
    // next target take entry 1, so a scan must skip nulls and not stop at one.
    QGL_RENDER_TARGET* m_targets[kSlots] = {};
    // Filled from entry 0 without gaps, and GetCustomCameraCount relies on that by stopping at the
    // first null. Deleting single cameras would break the count.
    QGL_CUSTOM_CAMERA* m_cameras[kSlots] = {};
    // Managed like m_targets, with gaps; Release walks the whole table.
    QGL_RENDER_WINDOW* m_windows[kSlots] = {};
    // Borrowed from m_windows; DeleteRenderWindow and Release null the entries so that none points
    // to a deleted record.
    QGL_RENDER_WINDOW* m_channelWindows[16] = {};
    // messages
    char m_szMessage[256] = {};
    char* m_pMessageBuffer = nullptr;
    // stereo
    int32_t m_nStereoMode = 0;
    float m_fEyeSeparation = 0.65f;
    float m_fConvergence = 50.0f;
    // effects: made zero-filled with new by start-up; released and deleted
    // by the release steps
    QGL_FX_EFFECT* m_pAnaFX = nullptr;
    // Release frees this and m_pAnaFX in one loop, calling ReleaseEffect before the delete.
    QGL_FX_EFFECT* m_pMRcvkFX = nullptr;
    // reserved
    int32_t m_nReservedA = 0;
    int32_t m_nReservedB = 0;
    int32_t m_nReservedValue = 0;

    // plug-ins
    std::vector<PluginRecord*> m_shaderPlugins;
    std::vector<PluginRecord*> m_controlPlugins;
    PluginRecord* m_pSerialPlugin = nullptr;
    // AskStreamMode consults entries 0 to 15; from 16 up it answers 1 without a look at the table.
    PluginRecord* m_streamPlugins[32] = {};
    PluginRecord* m_videoInputPlugins[32] = {};
    PluginRecord* m_peripheralPlugins[16] = {};
    CameraPluginRecord* m_cameraPlugins[16] = {};

    CqglDefControl m_defControl;
    CVRPositions m_vrPositions;

private:
    // The state array a group operation animates: B under the second set,
    // else A; a sub-scene's are those of the character entry showing it.
    void SelectStates(CqglScene* pScene);
    CqglStreamPlugin* StreamPlugin(int nIndex) const;
    int BlendFromScreen(CqglVirtualCharacter* pCharacter, CqglVirtualAG* pGroup, int nDirection, float x, float y,
                        float fWidth, float fHeight);
    void HookAfterPlay(CqglVirtualAG* pGroup);
    // Selects the states, then the group by name (when given) or index.
    CqglVirtualAG* SelectedGroup(CqglScene* pScene, const char* pszName, int nIndex);
    int PlayTrimmed(CqglScene* pScene, const char* pszName, int nIndex, float fFrom, float fTo);
    // nKind 0 value, 1 check, 2 hooks.
    int GroupCall(CqglScene* pScene, const char* pszName, int nIndex, int nKind);
    // The capture target when capture is on, else null.
    QGL_RENDER_TARGET* CaptureTarget() const { return m_bCapture ? m_pCaptureTarget : nullptr; }
    // Units 1 to 3 without textures and unit 0 active, as a plug-in is
    // handed the picture.
    void ResetTextureUnits();
    void DrawFade();
    // The record path, then the line that it could not be made.
    void LogRecordFileFailure();
    // Leaves m_hRecordFile at -1, so repeated calls are harmless. StartRecording and StartPlayback
    // call it before opening, which keeps the earlier descriptor from being lost.
    void CloseRecordFile();
    // What an earlier start-up made, released before the next one.
    void ReleaseStartup();
    // The controller's own context current again, on its window's surface.
    void MakeOwnCurrent();
    // Release calls the five plug-in steps while m_hRC still exists, so a plug-in can free its GL
    // objects. The shader step comes last, after the targets.
    void ReleasePluginsBeforeContext();
    void ReleaseOutputPlugins();
    void ReleaseControlPlugins();
    void ReleaseCameraPlugins();
    void ReleaseShaderPlugins();
    CqglVideoInputPlugin* VideoInput(int nChannel) const;
    int SendVideoInputCommand(int nChannel, VideoInputCommand* pCommand);
};

// The stream mode word of the frame being drawn, shared by the process:
// 0, the controller presents into its own window; else the channel's
// stream plug-in takes the frame.
int32_t QglStreamMode();
// Replaces the word for the whole process. It holds until AskStreamMode stores another; for a
// channel below 16 without a plug-in AskStreamMode returns it unchanged.
void QglSetStreamMode(int32_t nMode);

// The most recently created controller of the process (null when none).
CqglRendCtrl* QglMostRecentRender();

extern "C" {
// Ordinal 2: a new controller, inert until a start operation; null when
// memory runs out.
CqglVirtualRender* qglGetRender();
// Ordinal 1: releases everything the controller holds and frees it; null
// is accepted. Either way one line goes to the debugger output.
void qglDeleteRender(CqglVirtualRender* pRender);
}

// Tests: the next controller's record allocations fail.
void QglFailRenderAllocationForTest(int bFail);
