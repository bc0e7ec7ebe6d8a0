#pragma once
// One loaded 3D scene of the rendering controller: the named lists of what
// a scene text declares, the per-node animation states, the scene-wide
// settings and the matrices its last draw captured. Callers reach it
// through CqglVirtualScene; the scene text reader fills it through the
// factories and the Add operations below. Everything runs on the
// controller's drawing thread; the scene has no locks.

#include <cstdint>

#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualShape.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"

class CqglRendCtrl;
class CqglScene;
class CqglObject;
class CqglCamera;
class CqglLight;
class CqglCharacter;
class CqglShape;
class CqglAG;
class CqglEffect;
class CqglAttribute;
class CqglShaderPlugin;

// One animation state per node, in node-list order.
struct QGL_STATE_ARRAY {
    QGL_ANIM_STATE* pStates;
    int32_t nCount;
};

struct QGL_SUBSCENE_ENTRY {
    char szName[256];
    CqglScene* pScene;
};

struct QGL_ATTRIBUTE_ENTRY {
    char szName[256];
    int32_t bExternal;
    CqglVirtualAttribute* pAttribute;
    int32_t bMask;                  // vrmaskattribute
    int32_t bFF;                    // vrffattribute; stored, not drawn
};

struct QGL_NODE_ENTRY {
    char szName[256];
    int32_t bExternal;
    CqglVirtualObject* pObject;
    QGL_NODE_ENTRY* pParent;
    QGL_NODE_ENTRY* pNextSibling;
    QGL_NODE_ENTRY* pFirstChild;
    float world[16];
    int32_t nBlendStart;            // -1: no blend
    int32_t nBlendEnd;
    int32_t nBlendDirection;        // 0: arrives from the blend point, else leaves toward it
    float blendPoint[3];
    int32_t bBillboard;
};

struct QGL_CHARACTER_ENTRY {
    char szName[256];
    int32_t bExternal;
    CqglVirtualCharacter* pCharacter;
    QGL_STATE_ARRAY statesA;        // for the character's sub-scene
    QGL_STATE_ARRAY statesB;
};

// Shapes, cameras, lights, animation groups and effects.
struct QGL_NAMED_ENTRY {
    char szName[256];
    int32_t bExternal;
    void* pItem;
};

// A camera's plug-in record (QGL_CUSTOM_CAMERA) carries its two callbacks
// in its two caller values; the scene calls the first after the camera's
// set-up and the second after the draw.
using QglCameraCallback = void (*)(intptr_t nValue);

// Names match when of one length and equal byte for byte after folding: a
// byte that is not a lower-case ASCII letter counts as its value + 32, so
// letters fold and "[" stays apart from "{".
bool QglSameName(const char* pszA, const char* pszB);

class CqglScene : public CqglVirtualScene {
public:
    CqglScene(CqglRendCtrl* pCtrl, uint32_t nPixelFormat);
    // Children, then the lists' items (aliases excepted), the listeners'
    // last notification, then the state arrays.
    virtual ~CqglScene();
    CqglScene(const CqglScene&) = delete;
    CqglScene& operator=(const CqglScene&) = delete;

    // The table's operations, in its order.
    void SetPlacementMatrix(const float* pMatrix) override;
    void SetParentViewMatrix(const float* pMatrix) override;
    CqglVirtualScene* CreateSubScene(const char* pszName) override;
    void DeleteSubScene(CqglVirtualScene* pScene) override;
    CqglVirtualImage* CreateImage(const char* pszName, uint32_t nTarget, const char* pszSource) override;
    CqglVirtualImage* CreateBlankImage(const char* pszName, int nWidth, int nHeight, uint32_t nTarget,
                                       int bKeep) override;
    int AddImage(const char* pszName, CqglVirtualImage* pImage) override;
    int AddImageAlias(const char* pszExisting, const char* pszNew) override;
    int AddAttribute(const char* pszName, CqglVirtualAttribute* pAttribute) override;
    int ShareAttribute(CqglVirtualScene* pOther, CqglVirtualAttribute* pAttribute) override;
    int AddShape(const char* pszName, CqglVirtualShape* pShape) override;
    int AddOwnedShape(const char* pszName, CqglVirtualShape* pShape) override;
    int AddObject(const char* pszName, CqglVirtualObject* pObject) override;
    int AddCamera(const char* pszName, CqglVirtualCamera* pCamera) override;
    int AddLight(const char* pszName, CqglVirtualLight* pLight) override;
    int AddCharacter(const char* pszName, CqglVirtualCharacter* pCharacter) override;
    int AddAnimationGroup(const char* pszName, CqglVirtualAG* pGroup) override;
    int AddEffect(const char* pszName, CqglVirtualEffect* pEffect) override;
    void GetNodeMatrix(CqglVirtualObject* pObject, float* pMatrix) override;
    CqglVirtualImage* GetImage(int nIndex) override;
    CqglVirtualImage* FindImage(const char* pszName) override;
    CqglVirtualAttribute* GetAttribute(int nIndex) override;
    CqglVirtualAttribute* FindAttribute(const char* pszName) override;
    CqglVirtualShape* GetShape(int nIndex) override;
    CqglVirtualShape* FindShape(const char* pszName) override;
    CqglVirtualObject* GetObject(int nIndex) override;
    CqglVirtualObject* FindObject(const char* pszName) override;
    CqglVirtualCamera* GetCamera(int nIndex) override;
    CqglVirtualCamera* FindCamera(const char* pszName) override;
    CqglVirtualLight* GetLight(int nIndex) override;
    CqglVirtualLight* FindLight(const char* pszName) override;
    CqglVirtualCharacter* GetCharacter(int nIndex) override;
    CqglVirtualCharacter* FindCharacter(const char* pszName) override;
    CqglVirtualAG* GetAnimationGroup(int nIndex) override;
    CqglVirtualAG* FindAnimationGroup(const char* pszName) override;
    CqglVirtualScene* GetSubScene(int nIndex) override;
    CqglVirtualScene* FindSubScene(const char* pszName) override;
    CqglVirtualObject* GetFirstChild(CqglVirtualObject* pObject) override;
    CqglVirtualObject* GetNextSibling(CqglVirtualObject* pObject) override;
    CqglVirtualObject* GetParent(CqglVirtualObject* pObject) override;
    void WriteControllerLog(const char* pszText, intptr_t nA, intptr_t nB) override;
    void BeginSceneFrame(int nValue) override;
    void EndSceneFrame() override;
    void AdvanceFrame() override;
    void ResetAnimation() override;
    int Render(int nWidth, int nHeight, float fAspect) override;
    int PlayAnimationGroup(int nGroup) override;
    void ApplySceneAmbient() override;
    CqglVirtualScene* GetParentScene() override;
    void* GetAnimationState(CqglVirtualObject* pObject) override;
    int AttachSubScene(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pSource) override;
    int ClearBackground(intptr_t nIgnoredA, intptr_t nIgnoredB, intptr_t nValue) override;
    void SetClearColor(float r, float g, float b, float a) override;
    int PlayAnimationGroupTo(int nGroup, float fFraction) override;
    int PlayAnimationGroupRange(int nGroup, int nFrom, int nTo) override;
    void GetProjectionMatrix(float* pMatrix) override;
    void GetModelViewMatrix(float* pMatrix) override;
    void GetFog(QGL_DRAW_PARAMS* pParams) override;
    void SetFogMode(int nMode) override;
    void SetFogColor(float r, float g, float b, float a) override;
    void SetFogRange(float fStart, float fEnd) override;
    void SetFogDensity(float fDensity) override;
    void ApplyProjectorTextureMatrix() override;
    void SetControllerMessage(const char* pszText, intptr_t nA, intptr_t nB) override;

    // Factories of the scene text reader: the item, listed under the name
    // as the scene's own (external 0), or null when memory runs out (the
    // item is then freed). A camera, light or character is made on a new
    // node of the same name.
    CqglImage* NewImage(const char* pszName);
    CqglAttribute* NewAttribute(const char* pszName);
    CqglObject* NewObject(const char* pszName);
    CqglCamera* NewCamera(const char* pszName);
    CqglLight* NewLight(const char* pszName);
    CqglCharacter* NewCharacter(const char* pszName);
    CqglShape* NewShape(const char* pszName);
    CqglAG* NewAnimationGroup(const char* pszName);
    // Null also when the effect file gives no effect.
    CqglEffect* NewEffect(const char* pszName, const char* pszFile);

    // Columns X axis, Y axis, unit normal X x Y (zero when X x Y is), centre.
    int SetInputPlane(float x, float y, float z, float a, float b, float c, float d, float e, float f, float fRangeX,
                      float fRangeY);

    // The reader's entry lookups, this scene only; null when none.
    QGL_IMAGE_ENTRY* FindImageEntry(const char* pszName);
    QGL_ATTRIBUTE_ENTRY* FindAttributeEntry(const char* pszName);
    QGL_NODE_ENTRY* FindNodeEntry(const char* pszName);
    QGL_ATTRIBUTE_ENTRY* FindAttributeEntryOf(CqglVirtualAttribute* pAttribute);
    QGL_NODE_ENTRY* NodeEntryOf(CqglVirtualObject* pObject);
    QGL_CHARACTER_ENTRY* CharacterEntryOf(CqglVirtualCharacter* pCharacter);

    // A listener is kept once and notified in registration order; 0, or
    // -1 when memory runs out.
    int RegisterListener(CqglShaderPlugin* pListener);

    // The frame cycle.
    void SetActiveStates(QGL_STATE_ARRAY* pStates) { m_pActiveStates = pStates; }
    // Frees the old states and makes nCount zero-filled ones, not started;
    // -1 when memory runs out (the array is then empty).
    static int RebuildStateArray(QGL_STATE_ARRAY* pArray, int nCount);
    // Both arrays for every node; 0 or -1.
    int BuildStateArrays();
    int DrawContent(int nWidth, int nHeight, float fAspect);
    void DrawMaskPass();
    void DrawConvergenceMarker();
    int Pick(int nWidth, int nHeight, float fAspect, int x, int y, int nSize, uint32_t* pBuffer);
    // The world matrices of every node from the active states, now.
    void EvaluateNow() { EvaluateHierarchy(m_placement); }

    // Fields, in their order.
    int32_t m_nImages = 0, m_nAttributes = 0, m_nObjects = 0, m_nShapes = 0, m_nCameras = 0, m_nLights = 0,
            m_nAnimationGroups = 0, m_nCharacters = 0, m_nSubScenes = 0, m_nEffects = 0;
    char m_szCaption[256] = {};
    uint32_t m_nPixelFormat;
    CqglScene* m_pParent = nullptr;
    QGL_SUBSCENE_ENTRY* m_pSubScenes = nullptr;
    QGL_IMAGE_ENTRY* m_pImages = nullptr;
    QGL_ATTRIBUTE_ENTRY* m_pAttributes = nullptr;
    QGL_NODE_ENTRY* m_pObjects = nullptr;
    QGL_NAMED_ENTRY* m_pShapes = nullptr;
    QGL_NAMED_ENTRY* m_pCameras = nullptr;
    QGL_NAMED_ENTRY* m_pLights = nullptr;
    QGL_CHARACTER_ENTRY* m_pCharacters = nullptr;
    QGL_NAMED_ENTRY* m_pAnimationGroups = nullptr;
    QGL_NAMED_ENTRY* m_pEffects = nullptr;
    QGL_NODE_ENTRY* m_pRoot = nullptr;
    CqglVirtualCamera* m_pCurrentCamera = nullptr;
    float m_ambient[4] = {0, 0, 0, 0};
    int32_t m_nStartFrame = 0, m_nEndFrame = 0;
    float m_fFrameScale = 1.0f;
    CqglShaderPlugin** m_ppListeners = nullptr;
    int32_t m_nListeners = 0;
    CqglRendCtrl* m_pCtrl;
    float m_placement[16];
    float m_parentView[16];
    QGL_STATE_ARRAY m_statesA = {}, m_statesB = {};
    QGL_STATE_ARRAY* m_pActiveStates = nullptr;
    float m_inputPlane[16];
    float m_fInputRangeX = 0, m_fInputRangeY = 0, m_fInputPlaneFlag = 0;
    int32_t m_bClearColor = 0;
    float m_clearColor[4] = {};
    int32_t m_nFogMode = 0;
    float m_fogColor[4] = {};
    float m_fFogDensity = 0, m_fFogStart = 0, m_fFogEnd = 0;
    int32_t m_nBackVideoLayer = 0, m_nFrontVideoLayer = 0;
    int32_t m_nCameraPluginValue = 0;
    int32_t m_nLastDrawnFrame = 0;
    float m_capturedModelView[16] = {};
    float m_capturedProjection[16] = {};
    float m_firstLightEye[4] = {};
    float m_projectorProjection[16];
    float m_projectorView[16];
    // A sub-scene shown by a character: the character's index and its
    // entry in the character's scene, whose state arrays it animates.
    int32_t m_nCharacterIndex = 0;
    QGL_CHARACTER_ENTRY* m_pCharacterEntry = nullptr;

private:
    QGL_NODE_ENTRY* AppendNode(const char* pszName, int bExternal, CqglVirtualObject* pObject);
    QGL_NAMED_ENTRY* AppendNamed(QGL_NAMED_ENTRY*& pList, int32_t& nCount, const char* pszName, int bExternal,
                                 void* pItem);
    QGL_IMAGE_ENTRY* AppendImage(const char* pszName, int bExternal, int bAlias, CqglImage* pImage);
    QGL_CHARACTER_ENTRY* AppendCharacter(const char* pszName, int bExternal, CqglVirtualCharacter* pCharacter);
    QGL_ATTRIBUTE_ENTRY* AppendAttribute(const char* pszName, int bExternal, CqglVirtualAttribute* pAttribute);
    QGL_STATE_ARRAY* CharacterStates(QGL_CHARACTER_ENTRY& entry);
    void Notify(int nEvent);
    void StepState(QGL_ANIM_STATE& state);
    void EvaluateHierarchy(const float* pTop);
    void EvaluateNodes(const float* pParentWorld, QGL_NODE_ENTRY* pNode);
    void EvaluateTargets(QGL_NODE_ENTRY* pParent, QGL_NODE_ENTRY* pNode, const float* pTop);
    void Capture();
    void SetUpCamera(CqglVirtualCamera* pCamera, int nWidth, int nHeight, float fAspect);
    void DrawAttribute(QGL_ATTRIBUTE_ENTRY& entry);
    void SetContentBlending();

    int m_nVisits = 0;              // nodes seen by the running walks
    int m_nTargetVisits = 0;
};

// Tests: the next nCount list or state allocations of any scene fail.
void QglFailSceneAllocationsForTest(int nCount);
