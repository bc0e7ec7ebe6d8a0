/*
 * Declares the table of operations on one scene, together with the draw parameters and image
 * entries that pass across it. A scene is filled through the Create and Add operations, after
 * which its items are found again by index or by name. For a frame, the scene is begun, advanced,
 * rendered and ended, with the matrix and fog operations giving effects the state they draw with.
 * Scenes can hold sub-scenes, which offer this same table.
 */
#pragma once
// The face of a scene that the controller, its effects and outside
// libraries see. The operations keep the fixed order of the scene's
// table; the scene itself gives their bodies.

#include <cstdint>

// Named only, since the table passes them as pointers. Keeping their definitions out lets an
// outside library include this header without the scene's own headers.
class CqglVirtualImage;
class CqglVirtualAttribute;
class CqglVirtualObject;
class CqglVirtualShape;
class CqglVirtualCamera;
class CqglVirtualLight;
class CqglVirtualCharacter;
class CqglVirtualAG;
class CqglVirtualEffect;
class CqglImage;

// What a display attribute hands to its effect for one draw.
struct QGL_DRAW_PARAMS {
    float fTime;
    float fFade;
    float world[16];
    // Stored as a float although SetFogMode takes an int, so that the whole block is floats and
    // can be handled as one array. Small whole numbers convert exactly.
    float fFogMode;
    float fFogStart;
    float fFogEnd;
    float fFogDensity;
    float fogColor[4];
};
// Counts 1 + 1 + 16 + 4 + 4 floats, which makes 104 bytes without padding. Code that takes the
// block by position depends on this, so a field added or resized stops the build here.
static_assert(sizeof(QGL_DRAW_PARAMS) == 26 * 4);

// A scene's image list entry; the controller makes unlisted ones too.
struct QGL_IMAGE_ENTRY {
    // Holds at most 255 characters and the terminator.
    char szName[256];
    int32_t bExternal;
    int32_t bAlias;
    // The name and the two 32-bit flags before it take 256 + 4 + 4 = 264 bytes, a multiple of 8,
    // so a 64-bit pointer follows without padding. Adding one more 32-bit field above would open a
    // gap and move the rest.
    CqglImage* pImage;
    int32_t nOffsetX, nOffsetY, nOffsetWidth, nOffsetHeight;
    char szSource[256];
};

// Calls go by slot here as well, so operations must stay in place and new ones change the layout
// for whoever was built with this header.
class CqglVirtualScene {
public:
    virtual void SetPlacementMatrix(const float* pMatrix) = 0;
    virtual void SetParentViewMatrix(const float* pMatrix) = 0;
    virtual CqglVirtualScene* CreateSubScene(const char* pszName) = 0;
    // The counterpart of CreateSubScene, and the way to end a sub-scene, because the protected
    // destructor rules out a plain delete.
    virtual void DeleteSubScene(CqglVirtualScene* pScene) = 0;
    virtual CqglVirtualImage* CreateImage(const char* pszName, uint32_t nTarget, const char* pszSource) = 0;
    virtual CqglVirtualImage* CreateBlankImage(const char* pszName, int nWidth, int nHeight, uint32_t nTarget,
                                               int bKeep) = 0;
    virtual int AddImage(const char* pszName, CqglVirtualImage* pImage) = 0;
    virtual int AddImageAlias(const char* pszExisting, const char* pszNew) = 0;
    virtual int AddAttribute(const char* pszName, CqglVirtualAttribute* pAttribute) = 0;
    virtual int ShareAttribute(CqglVirtualScene* pOther, CqglVirtualAttribute* pAttribute) = 0;
    virtual int AddShape(const char* pszName, CqglVirtualShape* pShape) = 0;
    virtual int AddOwnedShape(const char* pszName, CqglVirtualShape* pShape) = 0;
    virtual int AddObject(const char* pszName, CqglVirtualObject* pObject) = 0;
    virtual int AddCamera(const char* pszName, CqglVirtualCamera* pCamera) = 0;
    virtual int AddLight(const char* pszName, CqglVirtualLight* pLight) = 0;
    virtual int AddCharacter(const char* pszName, CqglVirtualCharacter* pCharacter) = 0;
    virtual int AddAnimationGroup(const char* pszName, CqglVirtualAG* pGroup) = 0;
    virtual int AddEffect(const char* pszName, CqglVirtualEffect* pEffect) = 0;
    // Writes into the caller's array and returns nothing, so it cannot report a missing object;
    // the controller's operation of the same name returns a result code.
    virtual void GetNodeMatrix(CqglVirtualObject* pObject, float* pMatrix) = 0;
    virtual CqglVirtualImage* GetImage(int nIndex) = 0;
    virtual CqglVirtualImage* FindImage(const char* pszName) = 0;
    virtual CqglVirtualAttribute* GetAttribute(int nIndex) = 0;
    virtual CqglVirtualAttribute* FindAttribute(const char* pszName) = 0;
    virtual CqglVirtualShape* GetShape(int nIndex) = 0;
    virtual CqglVirtualShape* FindShape(const char* pszName) = 0;
    virtual CqglVirtualObject* GetObject(int nIndex) = 0;
    virtual CqglVirtualObject* FindObject(const char* pszName) = 0;
    virtual CqglVirtualCamera* GetCamera(int nIndex) = 0;
    virtual CqglVirtualCamera* FindCamera(const char* pszName) = 0;
    virtual CqglVirtualLight* GetLight(int nIndex) = 0;
    virtual CqglVirtualLight* FindLight(const char* pszName) = 0;
    virtual CqglVirtualCharacter* GetCharacter(int nIndex) = 0;
    virtual CqglVirtualCharacter* FindCharacter(const char* pszName) = 0;
    virtual CqglVirtualAG* GetAnimationGroup(int nIndex) = 0;
    virtual CqglVirtualAG* FindAnimationGroup(const char* pszName) = 0;
    virtual CqglVirtualScene* GetSubScene(int nIndex) = 0;
    virtual CqglVirtualScene* FindSubScene(const char* pszName) = 0;
    // Together with GetNextSibling and GetParent this walks the object tree: down to the first
    // child, across its siblings, and back up.
    virtual CqglVirtualObject* GetFirstChild(CqglVirtualObject* pObject) = 0;
    virtual CqglVirtualObject* GetNextSibling(CqglVirtualObject* pObject) = 0;
    virtual CqglVirtualObject* GetParent(CqglVirtualObject* pObject) = 0;
    virtual void WriteControllerLog(const char* pszText, intptr_t nA, intptr_t nB) = 0;
    // Pairs with EndSceneFrame around the work of one frame.
    virtual void BeginSceneFrame(int nValue) = 0;
    virtual void EndSceneFrame() = 0;
    virtual void AdvanceFrame() = 0;
    virtual void ResetAnimation() = 0;
    virtual int Render(int nWidth, int nHeight, float fAspect) = 0;
    virtual int PlayAnimationGroup(int nGroup) = 0;
    virtual void ApplySceneAmbient() = 0;
    virtual CqglVirtualScene* GetParentScene() = 0;
    virtual void* GetAnimationState(CqglVirtualObject* pObject) = 0;
    virtual int AttachSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource) = 0;
    virtual int ClearBackground(intptr_t nIgnoredA, intptr_t nIgnoredB, intptr_t nValue) = 0;
    virtual void SetClearColor(float r, float g, float b, float a) = 0;
    // Takes a fraction, while the controller's operation of this name counts in percent: halfway
    // is 0.5 here and 50 there.
    virtual int PlayAnimationGroupTo(int nGroup, float fFraction) = 0;
    virtual int PlayAnimationGroupRange(int nGroup, int nFrom, int nTo) = 0;
    virtual void GetProjectionMatrix(float* pMatrix) = 0;
    virtual void GetModelViewMatrix(float* pMatrix) = 0;
    // Takes the whole draw block because the fog fields are part of it. They carry the values that
    // SetFogMode, SetFogColor, SetFogRange and SetFogDensity set.
    virtual void GetFog(QGL_DRAW_PARAMS* pParams) = 0;
    virtual void SetFogMode(int nMode) = 0;
    virtual void SetFogColor(float r, float g, float b, float a) = 0;
    virtual void SetFogRange(float fStart, float fEnd) = 0;
    virtual void SetFogDensity(float fDensity) = 0;
    virtual void ApplyProjectorTextureMatrix() = 0;
    virtual void SetControllerMessage(const char* pszText, intptr_t nA, intptr_t nB) = 0;

protected:
    ~CqglVirtualScene() = default;
};
