/*
 * Declares the tables of pure virtual operations through which other libraries drive the rendering
 * controller, its scenes and its outputs. A session begins with one of the start operations on a
 * window, then creates or loads a scene and makes it current. Each frame then runs BeginFrame, a
 * render operation and EndFrame. The controller holds state between calls, above all the current
 * scene, the output channel and the message buffer, so many operations depend on what an earlier
 * call set. Scenes, entries and targets travel as pointers to types that are only named here,
 * which lets callers pass them back without knowing their layout.
 */
#pragma once
// The faces of the rendering controller that other libraries see. Other
// libraries never see the controller's class: they get CqglVirtualRender
// from qglGetRender and give it back to qglDeleteRender.
//
// CqglVirtualRender's 217 operations keep the order of the interface's
// fixed table; callers bind them by name. Results: 0 success, -1 failure,
// -2 a needed scene or item missing, -9 no video-input plug-in.

#include <cstdint>

#include "platform/WinTypes.h"
#include "platform/gl/KwPlatformGL.h"

// Forward declarations are enough because the operations use these types only through pointers.
// Code that reads a field, such as the pPixels of a QGL_SCREEN_QUAD, must also include the header
// that defines the record.
struct QGL_RENDER_WINDOW;
struct QGL_RENDER_TARGET;
struct QGL_IMAGE_ENTRY;
struct QGL_SCREEN_QUAD;
struct QGL_SPRITE;
class CqglVirtualShape;
class CqglVirtualObject;
class CqglVirtualCamera;
class CqglVirtualCharacter;
class CqglVirtualAttribute;
class CqglShaderPlugin;
class CqglScene;
class CqglImage;
struct QGL_CUSTOM_CAMERA;
struct QGL_CHARACTER_ENTRY;
struct QGL_NAMED_ENTRY;
struct QGL_ATTRIBUTE_ENTRY;
struct QGL_NODE_ENTRY;

// GetDefControl hands this out as a second, smaller table beside the controller's own. The order
// of its operations matters in the same way, since a call goes by slot.
class CqglVirtualDefControl {
public:
    virtual void NoOp() = 0;
    // Binds the first texture name as a depth-comparison texture.
    virtual void BindShadowTexture() = 0;

protected:
    // Protected and not virtual: a delete through this pointer does not compile outside the class,
    // and the destructor takes no slot in the table. Making it virtual would add table entries and
    // change the layout that callers were built with.
    ~CqglVirtualDefControl() = default;
};

// Both operations take nothing and return nothing, so whatever they do shows up as changed state
// and not as a value the caller receives.
class CCabPositions {
public:
    virtual void Projection() = 0;
    virtual void View() = 0;

protected:
    ~CCabPositions() = default;
};

// Holds no data, only the table. A virtual call is made by position, so an operation inserted,
// removed or moved here shifts the ones after it, and a library built with the former order would
// then land in the wrong operation. Changing a parameter list is just as visible to such a
// library.
class CqglVirtualRender {
public:
    // ---- start and context
    // Start-up on a window; the result code it recorded (0 on success).
    virtual int Start(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType) = 0;
    // Keeps its slot filled. Taking it out would move GetDC and everything after it one place
    // forward.
    virtual int ReservedNoOp1() = 0;
    virtual KwGLSurface* GetDC() = 0;
    virtual HGLRC GetGLRC() = 0;
    virtual void ResetGLState() = 0;
    // ---- scenes (owned by the caller, freed with DeleteScene)
    // Null when the file does not load (result code 0x80000300).
    virtual CqglScene* CreateSceneFromFile(const char* pszPath) = 0;
    // The caption can be read back with GetSceneCaption. For "Main" and a size of 8 the result is
    // 5, four characters and the terminator. With a size of 4 the buffer holds "Mai" and the
    // result is 4. A three-letter caption also gives 4 there, so a result equal to the size does
    // not tell an exact fit from a cut.
    virtual CqglScene* CreateScene(const char* pszCaption) = 0;
    // The caption's length + 1 when it fits in nSize, else nSize (cut,
    // terminated).
    virtual int GetSceneCaption(CqglScene* pScene, char* pBuffer, int nSize) = 0;
    // Chooses the scene for the operations that take no scene argument, such as RenderCurrentScene
    // and those ending in InCurrent. Ownership does not move to the controller: the caller still
    // has to free the scene with DeleteScene.
    virtual void SetCurrentScene(CqglScene* pScene) = 0;
    // Ends the caller's ownership. Entries, characters, shapes and cameras obtained from the scene
    // are reached through it, so drop those pointers together with the scene.
    virtual void DeleteScene(CqglScene* pScene) = 0;
    // ---- frames
    virtual void BeginFrame() = 0;
    // Belongs between BeginFrame and EndFrame and draws the scene chosen by SetCurrentScene.
    virtual void RenderCurrentScene() = 0;
    // 0, or -1 when the stream plug-in refused the frame.
    virtual int EndFrame() = 0;
    virtual int SetBackgroundColor(int r, int g, int b, int a) = 0;
    virtual void DrawPixels(int nIgnoredA, int nIgnoredB, int nWidth, int nHeight, const void* pBGRA) = 0;
    virtual int InstallStreamPluginOnFirstChannel(const char* pszName) = 0;
    virtual int StartOutputs() = 0;
    virtual int StopOutputs() = 0;
    virtual void FadeIn() = 0;
    virtual void FadeOut() = 0;
    virtual float SetFadeFrames(int nFrames) = 0;
    virtual void SetFadeLevel(float fLevel) = 0;
    // ---- images of a scene
    virtual int GetImageCount(CqglScene* pScene) = 0;
    // The scene's own entries and aliases only.
    virtual QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* pScene, int nIndex) = 0;
    virtual QGL_IMAGE_ENTRY* GetImageEntryAt(CqglScene* pScene, int nIndex) = 0;
    // The lookups by name and by index lead to the same kind of entry. The getters below take that
    // entry and not the scene, so one lookup can serve several of them.
    virtual QGL_IMAGE_ENTRY* FindImageEntry(CqglScene* pScene, const char* pszName) = 0;
    virtual int GetImageWidth(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual int GetImageHeight(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual int GetImageOffsetX(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual int GetImageOffsetY(QGL_IMAGE_ENTRY* pEntry) = 0;
    // The entry carries this as its bAlias field. Scenes make such entries with AddImageAlias,
    // which gives an existing image a further name.
    virtual int IsImageAlias(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual void* GetImageEntryTail(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual uint32_t GetImageTexture(QGL_IMAGE_ENTRY* pEntry) = 0;
    // ---- characters and shapes
    virtual int GetCharacterCount(CqglScene* pScene) = 0;
    virtual QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualCharacter* GetCharacter(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualCharacter* FindCharacter(CqglScene* pScene, const char* pszName) = 0;
    virtual const char* GetCharacterCaption(CqglVirtualCharacter* pCharacter) = 0;
    virtual int GetCharacterAnimationGroupCount(CqglVirtualCharacter* pCharacter) = 0;
    virtual const char* GetCharacterAnimationGroupCaption(CqglVirtualCharacter* pCharacter, int nIndex) = 0;
    virtual int AttachCharacterSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource) = 0;
    virtual int GetShapeCount(CqglScene* pScene) = 0;
    virtual QGL_NAMED_ENTRY* GetShapeEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualShape* GetShape(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualShape* FindShape(CqglScene* pScene, const char* pszName) = 0;
    // Extruded text as the shape's plug-in; 0 or -1.
    virtual int CreateFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, float fScaleX, float fScaleY,
                             float fScaleZ, float fDepth, int bItalic, const char* pszText) = 0;
    virtual int CreateFittedFont3D(CqglVirtualShape* pShape, const char* pszFace, int nAlign, int bFitHeight,
                                   int bItalic, const char* pszText) = 0;
    // An image of no scene, released with ReleaseImage.
    virtual QGL_IMAGE_ENTRY* CreateImageFromFile(const char* pszPath) = 0;
    virtual int CopyImage(QGL_IMAGE_ENTRY* pDst, QGL_IMAGE_ENTRY* pSrc) = 0;
    // Needed for entries from CreateImageFromFile, which are in no scene's list and so are not
    // freed along with a scene. Entries obtained from a scene's list belong to that scene.
    virtual void ReleaseImage(QGL_IMAGE_ENTRY* pEntry) = 0;
    virtual int TransferSubTexture(QGL_IMAGE_ENTRY* pEntry, const void* pPixels, int x, int y, int nWidth,
                                   int nHeight) = 0;
    // ---- animation groups (percentages 0..100)
    virtual int PlayCharacterAnimationGroup(CqglVirtualCharacter* pCharacter, int nIndex) = 0;
    // Works on the scene given to SetCurrentScene. PlayAnimationGroupByName is the form that takes
    // the scene itself, which suits a caller that must not depend on what is current. A missing
    // scene or group is reported as -2.
    virtual int PlayAnimationGroupByNameInCurrent(const char* pszName) = 0;
    virtual int PlayAnimationGroupInCurrent(int nIndex, intptr_t nA, intptr_t nB) = 0;
    virtual int ResetAnimationInCurrent() = 0;
    virtual void SetFrameHold(int bHold) = 0;
    // ---- logs
    virtual int SetLogFile(const char* pszFile) = 0;
    // The code is a signed 32-bit value, so codes with the top bit set come out negative:
    // 0x80000300, left by a scene file that does not load, reads as -2147482880. Ask right after
    // the failing call, before another operation can record its own code.
    virtual int32_t GetLastResult() = 0;
    virtual void Log(const char* pszText) = 0;
    virtual void ShowFPS(int bShow) = 0;
    virtual CqglShaderPlugin* FindShaderPlugin(const void* pId16) = 0;
    virtual CqglVirtualDefControl* GetDefControl() = 0;
    // ---- recording
    virtual int SetRecordFile(const char* pszPath) = 0;
    // The count is 64 bits wide while StartRecording takes an int, so a caller that passes it on
    // must first limit it to 2147483647.
    virtual uint64_t GetRecordableFrames() = 0;
    // Has no path argument; the file is the one named through SetRecordFile, which therefore comes
    // first.
    virtual int StartRecording(int nFrames) = 0;
    virtual int StopRecording() = 0;
    virtual int StartPlayback(int nMode) = 0;
    virtual void StopPlayback() = 0;
    // ---- placement, background, blends
    virtual void SetViewOffset(float x, float y) = 0;
    // Takes a difference where SetViewOffset takes a position: an x offset of 10 followed by a
    // move of 5 stands at 15.
    virtual void MoveViewOffset(float dx, float dy) = 0;
    virtual void SetViewScale(float x, float y) = 0;
    virtual void SetBackgroundImage(int nWidth, int nHeight, const void* pBGRA) = 0;
    virtual int SetInputPlaneInCurrent(float x, float y, float z, float a, float b, float c, float d, float e,
                                       float f, float fRangeX, float fRangeY) = 0;
    virtual int BlendCharacterFromScreenByName(CqglVirtualCharacter* pCharacter, const char* pszGroup, int nDirection,
                                               float x, float y, float fWidth, float fHeight) = 0;
    virtual int BlendCharacterFromScreen(CqglVirtualCharacter* pCharacter, int nGroup, int nDirection, float x,
                                         float y, float fWidth, float fHeight) = 0;
    // nOrder 1 RGBA, 2 BGRA; the window area, bottom row first.
    virtual int ReadPixels(int nOrder, void* pBuffer) = 0;
    virtual void SetUseBackgroundColor(int bUse) = 0;
    // ---- screen quads and sprites (the two records begin alike)
    // nOrder: 2 BGRA, else RGBA.
    virtual QGL_SCREEN_QUAD* CreateScreenQuad(int nWidth, int nHeight, int nOrder) = 0;
    // Give back here what CreateScreenQuad returned. The record's pPixels buffer goes with the
    // quad, so the caller must not free it separately or write to it afterwards.
    virtual void DeleteScreenQuad(QGL_SCREEN_QUAD* pQuad) = 0;
    // Accepts either record because QGL_SCREEN_QUAD and QGL_SPRITE start with the same six fields,
    // from nTexture to nFormat. The untyped pointer turns off the compiler's check, so a pointer
    // to anything else compiles too. Keep those leading fields identical in both records when
    // changing one of them.
    virtual void DrawTextureList(void* pQuadOrSprite) = 0;
    // Takes its pixels from the argument and not from the record, which is what makes it usable
    // for sprites, whose pPixels is null after creation.
    virtual int UpdateTextureRect(void* pQuadOrSprite, int x, int y, int nWidth, int nHeight, const void* pPixels) = 0;
    // Sends what the caller wrote into the quad's own pPixels. That buffer has row 0 at the top,
    // while ReadPixels delivers the bottom row first, so a frame read back must be turned over
    // before it is stored here: with 1080 rows, row 0 of the read goes to row 1079.
    virtual void UploadScreenQuad(QGL_SCREEN_QUAD* pQuad) = 0;
    // Pairs with End2D; keep the two balanced around 2D drawing, so that its state does not reach
    // the scene drawn next.
    virtual void Begin2D() = 0;
    virtual void End2D() = 0;
    virtual QGL_SPRITE* CreateSprite(int nWidth, int nHeight, const void* pPixels, int nOrder) = 0;
    virtual void DeleteSprite(QGL_SPRITE* pSprite) = 0;
    // Only the position is given per draw. Scale, pivot and rotation come from the sprite record,
    // where SetSpriteScale and SetSpriteTransform put them, so they hold for later draws until set
    // again.
    virtual void DrawSprite(QGL_SPRITE* pSprite, float x, float y) = 0;
    virtual int UpdateTextureRect2(void* pQuadOrSprite, int x, int y, int nWidth, int nHeight,
                                   const void* pPixels) = 0;
    virtual void SetSpriteScale(QGL_SPRITE* pSprite, float fScaleX, float fScaleY) = 0;
    virtual void SetSpriteTransform(QGL_SPRITE* pSprite, float fPivotX, float fPivotY, float fRotationX,
                                    float fRotationY, float fRotationZ) = 0;
    // The percentage runs from 0 to 100, so a quarter is 25 and not 0.25.
    virtual int PlayAnimationGroupPartByNameInCurrent(const char* pszName, float fPercent) = 0;
    virtual int PlayAnimationGroupToInCurrent(int nIndex, float fPercent, intptr_t nValue) = 0;
    virtual int PlayAnimationGroupRangeByNameInCurrent(const char* pszName, int nFrom, int nTo) = 0;
    virtual int PlayAnimationGroupRangeInCurrent(int nIndex, int nFrom, int nTo) = 0;
    virtual int GetAnimationGroupCount(CqglScene* pScene) = 0;
    virtual const char* GetAnimationGroupCaption(CqglScene* pScene, int nIndex) = 0;
    // ---- cameras
    virtual int SetCameraExternalProjection(CqglVirtualCamera* pCamera, int bExternal) = 0;
    virtual int GetCameraCount(CqglScene* pScene) = 0;
    virtual QGL_NAMED_ENTRY* GetCameraEntry(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualCamera* FindCamera(CqglScene* pScene, const char* pszName) = 0;
    virtual CqglVirtualCamera* GetCamera(CqglScene* pScene, int nIndex) = 0;
    // 0 for a value, -1 for null.
    virtual int ReservedCheck1(void* p) = 0;
    virtual int ReservedCheck2(void* p) = 0;
    virtual int ReservedCheck3(void* p) = 0;
    virtual int ReservedCheck4(void* p) = 0;
    virtual int ReservedCheck5(void* p) = 0;
    virtual int ReservedCheck6(void* p) = 0;
    // The serial plug-in has to be installed before SerialRequest and SerialTransfer have anything
    // to talk to.
    virtual int InstallSerialPlugin(const char* pszName, intptr_t nValue) = 0;
    virtual int SerialRequest(intptr_t nA, intptr_t nB, intptr_t nC) = 0;
    virtual CqglVirtualCamera* GetFirstCameraOfCurrent() = 0;
    virtual HGLRC GetGLRC2() = 0;
    virtual int MakeCurrent() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual float GetAspect() = 0;
    virtual int SetVRCameraControl(int bOn) = 0;
    // The start operations form a series in which each adds one argument to the one before: Start,
    // then bStencil here, then nRendererMode in StartWithRenderer, then bExtensions in StartFull.
    // A new option needs its own slot and must not change one of these signatures.
    virtual int StartWithStencil(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil) = 0;
    virtual int StartWithRenderer(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                                  int nRendererMode) = 0;
    // Pairs with EndTextureRenderer, which must follow before ordinary drawing goes on.
    virtual void BeginTextureRenderer() = 0;
    virtual void EndTextureRenderer() = 0;
    // ---- nodes and attributes
    virtual CqglVirtualObject* GetCharacterNode(CqglVirtualCharacter* pCharacter) = 0;
    // Replaces the same offset matrix that SetObjectTransform builds from separate values, so of
    // the two the later call counts. In that built matrix a point is scaled first and moved last:
    // with a scale of 2 and an x of 10, a point at 1 lands at 2 x 1 + 10 = 12.
    virtual void SetObjectOffsetMatrix(CqglVirtualObject* pObject, const float* pMatrix) = 0;
    // Degrees; the offset matrix is translate, rotate z, y, x, scale.
    virtual void SetObjectTransform(CqglVirtualObject* pObject, float x, float y, float z, float fRotationX,
                                    float fRotationY, float fRotationZ, float fScaleX, float fScaleY,
                                    float fScaleZ) = 0;
    virtual int GetAttributeCount(CqglScene* pScene) = 0;
    virtual CqglVirtualAttribute* GetAttribute(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualAttribute* FindAttribute(CqglScene* pScene, const char* pszName) = 0;
    virtual QGL_ATTRIBUTE_ENTRY* GetAttributeEntry(CqglScene* pScene, int nIndex) = 0;
    virtual void SetAttributeColorShift(CqglVirtualAttribute* pAttribute, float a, float b, float c, float d) = 0;
    virtual void SetAttributeSecondColor(CqglVirtualAttribute* pAttribute, float a, float b, float c, float d) = 0;
    // ---- outputs and plug-ins
    virtual void SetKeyOutput(int bKey) = 0;
    virtual int InstallStreamPluginOnFirstChannelWith(const char* pszName, intptr_t nValue) = 0;
    virtual int ReservedNoOp2() = 0;
    virtual int StartFull(HWND hWnd, int nWidth, int nHeight, float fAspect, int nPixelType, int bStencil,
                          int nRendererMode, int bExtensions) = 0;
    // 1 (and nothing changes) while an automatic name is on, else 0.
    virtual int SetOutputTextures(uint32_t nPresent, uint32_t nBegin) = 0;
    // While either choice is on, SetOutputTextures changes nothing and returns 1. Turn both off
    // before handing in texture names of your own.
    virtual void SetAutomaticOutputTextures(int bPresent, int bBegin) = 0;
    virtual void SwitchOutputOn(intptr_t nA, intptr_t nB) = 0;
    virtual void SwitchOutputOff(intptr_t nA, intptr_t nB) = 0;
    virtual int SerialTransfer(intptr_t nA, intptr_t nB) = 0;
    virtual int SetSceneCameraPluginValue(CqglScene* pScene, int nValue) = 0;
    virtual int SetFirstCameraValue(float fValue, int nValue) = 0;
    // Comes before the other video-input operations on the channel; without a plug-in there they
    // answer -9.
    virtual int InstallVideoInputPlugin(int nChannel, const char* pszName, intptr_t nValue) = 0;
    // pSource: the caller's 36-byte block.
    virtual int SendVideoInputBlock(int nChannel, const void* pSource) = 0;
    virtual int SendVideoInputText(int nChannel, const char* pszText, int nA, int nB, int nC, float fD) = 0;
    virtual int InstallStreamPlugin(int nChannel, const char* pszName, intptr_t nValue) = 0;
    // Channel 1 to 32; -1 outside (the channel stays).
    virtual int SelectOutputChannel(int nChannel) = 0;
    virtual int PlayAnimationGroupByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int PlayAnimationGroup(CqglScene* pScene, int nIndex, intptr_t nA, intptr_t nB) = 0;
    virtual int PlayAnimationGroupPartByName(CqglScene* pScene, const char* pszName, float fPercent) = 0;
    virtual int PlayAnimationGroupTo(CqglScene* pScene, int nIndex, float fPercent, intptr_t nValue) = 0;
    virtual int PlayAnimationGroupRangeByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo) = 0;
    virtual int PlayAnimationGroupRange(CqglScene* pScene, int nIndex, int nFrom, int nTo) = 0;
    virtual void ResetAnimation(CqglScene* pScene) = 0;
    virtual int SendVideoInputBlockUnit(int nChannel, const void* pSource, int nA, int nE) = 0;
    virtual int SendVideoInputTextUnit(int nChannel, const char* pszText, int nA, int nE) = 0;
    virtual int GetVideoInputArea(int nChannel, int nKind) = 0;
    virtual int SendVideoInputValues(int nChannel, int nA, int nB, int nC, float fD) = 0;
    virtual int QueryVideoInput(int nChannel, intptr_t nA, intptr_t nB) = 0;
    virtual void ActivateVideoInput(int nChannel, intptr_t nValue) = 0;
    virtual void DeactivateVideoInput(int nChannel, intptr_t nValue) = 0;
    // Both ends are percentages, unlike the Range forms with their two whole numbers: 25 and 75
    // play the middle half of the group.
    virtual int PlayAnimationGroupTrimmedByName(CqglScene* pScene, const char* pszName, float fFromPercent,
                                                float fToPercent) = 0;
    virtual int PlayAnimationGroupTrimmed(CqglScene* pScene, int nIndex, float fFromPercent, float fToPercent) = 0;
    virtual int AnimationGroupValueByName(CqglScene* pScene, const char* pszName, float fValue) = 0;
    virtual int AnimationGroupValue(CqglScene* pScene, int nIndex, float fValue) = 0;
    virtual int CheckAnimationGroupByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int CheckAnimationGroup(CqglScene* pScene, int nIndex) = 0;
    virtual int AnimationGroupHookByName(CqglScene* pScene, const char* pszName) = 0;
    virtual int AnimationGroupHook(CqglScene* pScene, int nIndex) = 0;
    virtual int SetImageVideoInput(QGL_IMAGE_ENTRY* pEntry, int nChannel) = 0;
    virtual void SetImageTextureMatrix(QGL_IMAGE_ENTRY* pEntry, const float* pMatrix) = 0;
    virtual void ClearDepth() = 0;
    virtual int SetSecondStateSet(int bSecond) = 0;
    virtual void RenderCurrentSceneAtFrame(int nFrame) = 0;
    virtual CqglScene* GetCharacterSubScene(CqglVirtualCharacter* pCharacter) = 0;
    virtual int SendChannelCommand(int nChannel, const char* pszText) = 0;
    // ---- off-screen targets and capture
    virtual QGL_RENDER_TARGET* CreateRenderTarget(int nWidth, int nHeight, float fAspect, int nSamples, float fScaleX,
                                                  float fScaleY, float fTranslateX, float fTranslateY, int bTextured,
                                                  const void* pBGRA) = 0;
    // ReadCapture and EndCapture name no target, so they work on the one given here. The order is
    // begin, draw, read, end, and the target must not be deleted in between. Reading a 640 x 480
    // target needs a buffer of 640 x 480 x 4 = 1228800 bytes.
    virtual int BeginCapture(QGL_RENDER_TARGET* pTarget) = 0;
    // pBuffer: width x height x 4 bytes of the target, BGRA, bottom row
    // first.
    virtual int ReadCapture(void* pBuffer) = 0;
    virtual int EndCapture() = 0;
    // Takes the image itself and not its list entry; from an entry, pass its pImage.
    virtual void SetImageHeight(CqglImage* pImage, int nHeight) = 0;
    virtual int DeleteRenderTarget(QGL_RENDER_TARGET* pTarget) = 0;
    virtual void AdvanceCurrentScene(int nFrame) = 0;
    virtual void NotifyOutputs() = 0;
    virtual void SetReservedPair(int nA, int nB) = 0;
    virtual int GetCharacterMatrix(CqglVirtualCharacter* pCharacter, float* pMatrix) = 0;
    virtual int GetObjectCount(CqglScene* pScene) = 0;
    virtual QGL_NODE_ENTRY* GetObjectEntry(CqglScene* pScene, int nIndex) = 0;
    // The Windows headers define GetObject as a macro for GetObjectA or GetObjectW. Code that
    // declares, implements or calls this operation must agree on whether that macro is active, or
    // the names no longer match.
    virtual CqglVirtualObject* GetObject(CqglScene* pScene, int nIndex) = 0;
    virtual CqglVirtualObject* FindObject(CqglScene* pScene, const char* pszName) = 0;
    virtual int GetNodeMatrix(CqglScene* pScene, CqglVirtualObject* pObject, float* pMatrix) = 0;
    virtual int GetNodeMatrixInCurrent(CqglVirtualObject* pObject, float* pMatrix) = 0;
    virtual int PlayAnimationGroupTrimmedNow(CqglScene* pScene, int nIndex, float fFromPercent,
                                             float fToPercent) = 0;
    // The callback is a plain function pointer with no user value, so a lambda with captures does
    // not fit and any context must be reachable some other way.
    virtual void RenderScene(int nFrame, void (*pfnCallback)(int)) = 0;
    // ---- messages
    virtual int SetMessage(const char* pszText) = 0;
    virtual const char* GetMessage() = 0;
    // Into the buffer of SetMessageBuffer (at least 512 bytes; longer texts
    // are cut); nothing without one.
    virtual void FormatMessage(const char* pszFormat, ...) = 0;
    // Set this before FormatMessage, which writes nothing without it. The controller keeps the
    // pointer and not a copy, so the buffer must stay alive and hold at least 512 bytes until
    // another one is set.
    virtual void SetMessageBuffer(char* pBuffer) = 0;
    virtual int InstallPeripheralPlugin(int nChannel, const char* pszName, intptr_t nValue) = 0;
    // ---- custom cameras and camera plug-ins
    // pValues: the caller's two values.
    virtual QGL_CUSTOM_CAMERA* CreateCustomCamera(const intptr_t* pValues) = 0;
    virtual int AssignCustomCamera(QGL_CUSTOM_CAMERA* pCustom, CqglVirtualCamera* pCamera, intptr_t nValue) = 0;
    virtual void* FindCameraPlugin(const char* pszName, intptr_t nValue) = 0;
    virtual int GetCustomCameraCount() = 0;
    virtual int GetCameraPluginCount() = 0;
    virtual QGL_CUSTOM_CAMERA* GetCustomCamera(int nIndex) = 0;
    virtual void* GetCameraPluginHandle(int nIndex) = 0;
    virtual const char* GetCameraPluginName(int nIndex) = 0;
    // hControl is a handle as returned by FindCameraPlugin or GetCameraPluginHandle, passed on
    // without a type the compiler could check.
    virtual int CallCameraPlugin(void* hControl, intptr_t nA, intptr_t nB) = 0;
    // ---- extra windows
    virtual QGL_RENDER_WINDOW* CreateRenderWindow(HWND hWnd, int nWidth, int nHeight, intptr_t nValueA,
                                                  intptr_t nValueB) = 0;
    virtual QGL_RENDER_WINDOW* CreateRenderWindowSimple(HWND hWnd, int nWidth, int nHeight) = 0;
    virtual int DeleteRenderWindow(QGL_RENDER_WINDOW* pWindow) = 0;
    virtual int AssignChannelWindow(int n, QGL_RENDER_WINDOW* pWindow) = 0;
    virtual int AssignFirstChannelWindow(QGL_RENDER_WINDOW* pWindow) = 0;
    virtual void SetReservedValue(int nValue) = 0;
    // ---- stereo and the scene in use
    // Keeps the mode only when one of its three low bits is set, else 0.
    virtual int SetStereoMode(int nMode) = 0;
    // The separation and convergence matter only with a stereo mode on. SetStereoMode keeps 1, 2,
    // 4 or 9, since each has one of the three low bits set, but turns 8 into 0.
    virtual void SetStereoParameters(float fEyeSeparation, float fConvergence) = 0;
    virtual CqglScene* GetCurrentScene() = 0;
    virtual void SetSceneCharacterIndex(CqglScene* pScene, int nIndex) = 0;
    virtual int GetSceneCharacterIndex(CqglScene* pScene) = 0;

protected:
    // Released through qglDeleteRender only.
    ~CqglVirtualRender() = default;
};
