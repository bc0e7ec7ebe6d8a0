#pragma once
// CVyr3DScene: the root of a 3D scene ("Object_Plain_Scene"). Under it hang
// up to 256 layers, held in a position table whose order is the drawing
// order (position 0 in front), and one sound object. It carries what
// every object reaches through its parents: the light, the playback speed
// and start delay, the cue frames, the frame mode, the audio control, the
// texture atlas and the plug-in owner.
//
// Speed and start delay are applied to the root's own timing (extend time
// and first wait) by the first MakeMesh of mode 0 and taken off again by
// DestroyMesh; a scene saved in between stores the applied flag with the
// adjusted timing, and loading it does not adjust it again.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroup.h"

class CVyr3DLayer;
struct DrawContext;
struct FramebufferStack;
struct ProgramStack;
struct KwGLSurface;
struct KwGLContext;
using HGLRC = KwGLContext*;

// The scene's own WAV player comes from the output side, which makes and
// releases it; until a maker is set a scene has none.
using Lm3dSceneAudioMaker = void* (*)();
using Lm3dSceneAudioReleaser = void (*)(void* pAudio);
void SetSceneAudioMaker(Lm3dSceneAudioMaker pfnMake, Lm3dSceneAudioReleaser pfnRelease);

// Copies, for each take entry of the destination sound object whose sound
// path is empty, the path of the same entry of the source; set by the
// sound object's library, which answers 1.
using Lm3dSoundPathCopier = int (*)(CVyr3DObject* pDestination, CVyr3DObject* pSource, int nFlags);
void SetSoundPathCopier(Lm3dSoundPathCopier pfnCopy);

// The picture a root shows where an SDI input is missing (B, G, R, A). The
// roots given the same picture share it, and each holds its own reference,
// so a root keeps its picture when the giver takes another one and however
// long it outlives the giver.
using Lm3dSharedPicture = std::shared_ptr<const std::vector<uint8_t>>;

class CVyr3DScene : public CVyr3DGroup {
public:
    enum { kLayerCount = 256, kBackgroundSideLimit = 16384 };

    CVyr3DScene(int32_t nID, int32_t nSceneMode, CGetErrorRecoder* pErrorOwner);
    ~CVyr3DScene() override;

    CErrorRecoder* GetErrorRecoder() override;
    int UpdateObject() override { return 1; }
    uint32_t GetUpdateStamp() override;
    CVyr3DObject* CreateChild(const char16_t* pszType, int32_t nID) override;
    int DeleteChildAt(int32_t nIndex) override;
    int DetachChild(CVyr3DObject* pObject) override;
    void* GetAudioCtrl() override { return m_pAudioInUse; }
    void* GetOwnAudioCtrl() override { return m_pOwnAudio; }
    void* GetPluginOwner() override { return m_pPluginOwner; }
    int GetFrameMode() override { return m_nFrameMode; }
    float GetTime() override;
    // The parameter is the caller's step value: 2 or more lets a step that
    // leaves a cue go two frames. Children are handed the speed (at least
    // 1 as an int) in its place.
    void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter) override;
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    void CountDrawablesByFlag(int32_t& nB, int32_t& nA) override;
    void CollectDrawablesByFlag(CVyr3DObject** pListB, CVyr3DObject** pListA, int32_t& nB, int32_t& nA) override;
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
    int GetClockValues(Lumora3DSceneClock& clock) override;
    CTextureDataSet* GetTextureAtlas() override { return m_pAtlas; }

    // Scene operations, in slot order.
    virtual int InsertLayers(CVyr3DObject** pObjects, int32_t nCount, int bAppend);
    virtual CVyr3DLayer* GetLayer(int32_t nIndex, int bCreate, int bSync);
    virtual CVyr3DLayer* GetQglLayer(int32_t nIndex, int nIgnored1, int nIgnored2);
    virtual int32_t GetLayerIndex(CVyr3DObject* pLayer);
    virtual int SwapLayers(int32_t a, int32_t b);
    virtual int MoveLayer(int32_t nTo, int32_t nFrom);
    virtual void SetFrameMode(int32_t nMode) { m_nFrameMode = nMode; }
    virtual int Reserved() { return 0; }
    virtual int JoinScene(CVyr3DScene* pOther);
    virtual int32_t NextLayerIndex(int32_t nIndex);
    virtual int32_t PrevLayerIndex(int32_t nIndex);
    virtual int JoinLayerInto(int32_t nTo, int32_t nFrom, int32_t nChild);
    virtual int SetBaseLight(const VYR3D_LIGHT_INFO* pLight, int nReduceMode);
    virtual VYR3D_LIGHT_INFO* GetBaseLightPtr() { return &m_light; }
    // GL light 7 from the base light, as every drawing of the root lights it.
    void ApplyBaseLight();
    // One frame: the layers' projections, then their objects' world
    // matrices, then one of the three drawings (a group below 0 draws
    // every layer). Run on the thread whose GL context is current.
    virtual void SetLayerProjections(float fAspect, const float* pRect4, DrawContext* pContext, float fZoom,
                                     const float* pOffset2);
    virtual void CaptureLayerModelViews(DrawContext* pContext, const float* pMatrix16);
    virtual void Render(int32_t nGroup, DrawContext* pContext);
    // True when Render of the group would leave every pixel of the target
    // as the clear left it: the root hidden, or each of its layers a plain
    // one without an afterimage whose tree holds no drawable object. A
    // layer of another kind or an afterimage (whose history may still
    // show) counts as drawing. A caller that leaves Render out for it
    // still calls UpdateFrameSound, the frame's work of Render outside GL
    // (the root's sound played or stopped by the pass flags).
    bool RendersNothing(int32_t nGroup);
    void UpdateFrameSound(const DrawContext* pContext);
    // Separate-render layers are drawn in hContext on pSurface (sharing
    // textures with the current context) and laid over the picture.
    virtual void RenderSeparateContext(int32_t nGroup, DrawContext* pContext, KwGLSurface* pSurface,
                                       HGLRC hContext);
    // The target is two pictures high; the upper one is scratch space.
    virtual void RenderDoubleHeight(int32_t nGroup, DrawContext* pContext);
    // The object under window point (x, y), y from the top; its depth (0
    // to 1) into *pDepth, which a miss leaves alone.
    virtual CVyr3DObject* PickObject(int32_t x, int32_t y, int32_t nIgnored1, int32_t nIgnored2, float* pDepth);
    // The parts of pObject's handle of type nType (0 move, 1 rotate, 2
    // scale) under (x, y) as an axis mask, 0 without a hit.
    virtual int32_t PickHandle(CVyr3DObject* pObject, int32_t nType, int32_t x, int32_t y, int32_t nIgnored,
                               float fSize);
    virtual int NextTakeInGroup(int bRecurse, int32_t nGroup);
    virtual int SelectTakeInGroup(int32_t nTake, int bRecurse, int32_t nGroup);
    virtual int PlayInGroup(int bRecurse, int32_t nGroup);
    virtual int StopInGroup(int bRecurse, int32_t nGroup);
    virtual int CheckTakeEndInGroup(int bRecurse, int bWaitMode, int32_t nGroup);
    virtual int IsMediaFinishedInGroup(int bRecurse, int32_t nGroup);
    virtual int CheckEndInGroup(int bRecurse, int32_t nGroup);
    virtual int IsLastTakeInGroup(int bRecurse, int32_t nGroup);
    virtual int IsEndlessLoopInGroup(int bRecurse, int32_t nGroup, int bAlsoLooping);
    virtual int32_t GetLastKeyTimeInGroup(int bRecurse, int32_t nGroup);
    virtual int DestroyMeshInGroup(int32_t nGroup);
    virtual int HasSeparateLayer();
    virtual void SetImportPool(void* pPool) { m_pImportPool = pPool; }
    virtual void* GetImportPool() { return m_pImportPool; }
    virtual void SetCallerPointerA(void* p) { m_apCaller[0] = p; }
    virtual void* GetCallerPointerA() { return m_apCaller[0]; }
    virtual void SetCallerPointerB(void* p) { m_apCaller[1] = p; }
    virtual void* GetCallerPointerB() { return m_apCaller[1]; }
    virtual void SetAudioCtrl(void* pAudio) { m_pAudioInUse = pAudio; }
    virtual CVyr3DObject* GetSoundObject() { return m_pSound; }
    virtual int TakeSoundFrom(CVyr3DScene* pOther);
    virtual void SetSpeed(float fSpeed);
    virtual float GetSpeed(int bOnlyWhenApplied);
    virtual void SetStartDelay(int32_t nFrames);
    virtual int32_t GetStartDelay() { return m_nStartDelay; }
    virtual int AddCue(int32_t nFrame);
    virtual int32_t GetCueCount() { return static_cast<int32_t>(m_cues.size()); }
    virtual int32_t GetCue(int32_t nIndex);
    virtual void RemoveCue(int32_t nIndex);
    virtual void SelectCue(int32_t nIndex) { m_nSelectedCue = nIndex; }
    virtual int IsAtCue() { return m_bAtCue; }
    virtual int32_t GetSelectedCue() { return m_nSelectedCue; }
    // Copies width x height x 4 bytes, at most kBackgroundSideLimit a side
    // (0 and the old picture kept beyond); null pixels or no size leave the
    // root without a picture.
    virtual int SetBackgroundImage(const void* pPixels, int32_t nWidth, int32_t nHeight);
    virtual int CollectTextureSourcesAll(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex);
    virtual void SetPluginOwner(void* p) { m_pPluginOwner = p; }

    // Seams of the scene interface and the renderers.
    void SetTextureAtlas(CTextureDataSet* pAtlas) { m_pAtlas = pAtlas; }
    // Keeps what the root reaches of the object that made it (its error
    // face, its atlas, its model pool) alive for as long as the root lives.
    void SetOwnerShare(std::shared_ptr<void> pShare) { m_pOwnerShare = std::move(pShare); }
    void SetAbsoluteClock(int32_t b) { m_bAbsoluteClock = b; }
    int32_t GetAbsoluteClock() const { return m_bAbsoluteClock; }
    void SetFieldParity(int32_t nBit) { m_nFieldParity = nBit; }
    int32_t GetFieldParity() const { return m_nFieldParity; }
    int32_t GetSceneMode() const { return m_nSceneMode; }
    int IsTimingApplied() const { return m_bTimingApplied; }
    uint32_t GetBackgroundTexture() const { return m_nBackgroundTexture; }
    // Shares a picture of exactly width x height x 4 bytes; 0 and the old
    // one kept otherwise. The texture is made from it by the next MakeMesh
    // that makes the root's GL resources.
    int SetBackgroundPicture(Lm3dSharedPicture picture, int32_t nWidth, int32_t nHeight);
    const Lm3dSharedPicture& GetBackgroundPicture() const { return m_background; }
    uint32_t GetSceneProgram() const { return m_nSceneProgram; }

private:
    // Layers are listed in the node list in table order, after the other
    // children, so the saved record keeps the table's order.
    void SyncLayerOrder();
    void ClearLayerSlot(CVyr3DObject* pObject);
    template <class F> void ForLayersOfGroup(int32_t nGroup, F&& f);
    // The frame set-up the three drawings share; false for a scene not
    // shown, which draws nothing.
    bool BeginFrame(DrawContext* pContext, float fMaterial, FramebufferStack* pFramebuffers,
                    ProgramStack* pPrograms);
    void DrawOneLayer(CVyr3DLayer* pLayer, DrawContext* pContext);

    int32_t m_nSceneMode;
    CVyr3DLayer* m_apLayers[kLayerCount] = {};
    int32_t m_anStoredLayerIDs[kLayerCount] = {};
    CVyr3DLayer* m_pStoredLayer = nullptr;
    int32_t m_nStoredLayerID = 0;
    VYR3D_LIGHT_INFO m_light;
    uint8_t m_bGlMade = 0;
    uint32_t m_nSceneTexture = 0;
    uint32_t m_nSceneResourceProgram = 0;
    void* m_pImportPool = nullptr;
    void* m_apCaller[2] = {};
    CVyr3DObject* m_pSound = nullptr;
    void* m_pOwnAudio = nullptr;
    void* m_pAudioInUse = nullptr;
    int32_t m_nFrameMode = -1;
    std::vector<int32_t> m_cues;
    float m_fSpeed = 1.0f;
    int32_t m_nStartDelay = 0;
    int32_t m_bTimingApplied = 0;
    int32_t m_nSelectedCue = -1;
    int32_t m_bAtCue = 0;
    uint32_t m_nSceneProgram = 0;
    Lm3dSharedPicture m_background;
    int32_t m_nBackgroundWidth = 0;
    int32_t m_nBackgroundHeight = 0;
    uint32_t m_nBackgroundTexture = 0;
    void* m_pPluginOwner = nullptr;
    CGetErrorRecoder* m_pErrorOwner;
    CTextureDataSet* m_pAtlas = nullptr;
    std::shared_ptr<void> m_pOwnerShare;
    int32_t m_bAbsoluteClock = 0;
    int32_t m_nFieldParity = 0;
};

// The light of a new scene, and of files of version 1 (which carry none).
VYR3D_LIGHT_INFO Lm3dDefaultSceneLight();
VYR3D_LIGHT_INFO Lm3dVersion1SceneLight();
