#pragma once
// CLumora3DScene: the library's scene object behind CLumora3DCommon. It
// owns one current scene root and 128 stored ones, the settings every
// scene of its caller shares (reduction mode, scene version, the SDI
// substitute picture, the texture atlas) and the error recorder that its
// roots record into. Every operation writes its entry line to the
// library's function log and answers as the operation table says when
// there is no scene.
//
// The object takes no lock: a caller drives it from one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "scene3d/Lumora3DCommon/ErrorRecoder.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DOperations.h"

class CTextureDataSet;
class CVyr3DObject;
class CVyr3DLayer;
class CVyr3DMesh;
class CVyr3DMojiLinePlus;
// What a scene object keeps between its captures.
struct Lm3dCaptureState;
void Lm3dFreeCaptureState(Lm3dCaptureState* pState);

// The world size of one pixel of a 1080-line picture seen from distance
// 100 through a 45 degree field, and the camera distance at which one
// world unit covers one pixel.
float Lm3dUnitSize();
float Lm3dUnitDistance();

// A pixel value under reduction mode n: halved (1), quartered (2), else as
// it is.
float Lm3dReduce(int nMode, float f);

class CLumora3DScene : public CLumora3DCommon, public CGetErrorRecoder {
public:
    enum { kStoredScenes = 128, kSdiSize = 64, kSdiSideLimit = 16384 };

    explicit CLumora3DScene(unsigned int nSceneVersion);
    CLumora3DScene(const CLumora3DScene&) = delete;
    CLumora3DScene& operator=(const CLumora3DScene&) = delete;
    ~CLumora3DScene() override;

    CErrorRecoder* GetErrorRecoder() override { return m_pShare->pRecorder.get(); }

    // ---- the object, scenes and layer groups ----
    void SetMoniterMode(MoniterMode nMode) override;
    void SetSceneVersion(unsigned int nVersion) override;
    int MakeNewScene() override;
    int GetScene() override;
    float GetDefaultCameraZDistance(int nSign) override;
    int Reserved24() override;
    int Reserved25() override;
    int Reserved26() override;
    int Reserved27() override;
    int Reserved28() override;
    int Reserved29() override;
    int Reserved30() override;
    int Reserved31() override;
    int Reserved32() override;
    int Reserved33() override;
    int Remove3DScene() override;
    int SelectScene(CVyr3DScene* pRoot) override;
    int SwapCurrentScene(int nIndex) override;
    CVyr3DScene* GetRoot() override { return m_pRoot; }
    CVyr3DScene* GetStoredScene(int nIndex) override;
    int FindStoredScene(CVyr3DScene* pRoot) override;
    int IsCurrentScene(CVyr3DScene* pRoot) override;
    CVyr3DScene* DetachScene() override;
    int AttachCurrentScene(void* pRoot) override;
    int Get2DEffectBoundingBox(int nId, float* pLeft, float* pBottom, float* pRight, float* pTop) override;
    int Reserved122() override;
    int SetLayerGroupNo(int nLayer, int nGroup) override;
    int GetLayerGroupNo(int nLayer) override;
    int GetLayerGroupLength(int nGroup) override;
    int GetLayerNoInGroup(int nGroup, int n) override;
    int GetLayerIDInGroup(int nGroup, int n) override;
    int DeleteLayersInGroup(int nGroup) override;
    int SetLayerFlagInGroup(int nGroup, int nValue) override;
    int SetLayerPersCenterInGroup(int nGroup, float x, float y) override;
    int SetLayerCameraZDistanceInGroup(int nGroup, float z) override;
    int SetLayerGroupParallelProjection(int nGroup, int nOn) override;
    int JoinLayersToStored(int nIndex, int nGroup, int nPosition, int bTakeLight, int bTakeSound) override;
    int AttachScene_CurrentFromTemp(int nIndex, int nGroup, int nPosition, int bTakeLight, int bTakeSound) override;
    int SetDepuryInputSDITexture(void* pPixels, int nWidth, int nHeight) override;
    CErrorRecoder* GetErrorRecorder() override { return m_pShare->pRecorder.get(); }
    int Reserved219() override;
    int JoinUnderLayer(int nLayer) override;
    CVyr3DScene* GetRoot2() override { return m_pRoot; }
    CVyr3DScene* GetStoredSceneDirect(int nIndex) override;

    // ---- the groups that still answer as without a scene ----
    int GetSceneText(char16_t* pszDst, size_t nSize) override;
    int SaveSceneText(const char16_t* pszPath) override;
    int SetAudioCtrl(void* pAudio) override;
    int SetChannel(int nChannel) override;
    int GetChannel() override;
    int SetSoundPath(int nTake, const char16_t* pszPath) override;
    int GetSoundPath(int nTake, char16_t* pszDst, int nSize) override;
    int SetSoundDelay(int nTake, int nDelay) override;
    int GetSoundDelay(int nTake) override;
    int IsExistSound(int nTake) override;
    int GetLayer(int nLayer) override;
    int ChangeLayer(int nNo1, int nNo2) override;
    int ChangeLayerInsert(int nTo, int nFrom) override;
    int SetLayerPersCenter(int nLayer, float x, float y) override;
    int SetLayerCameraZDistance(int nLayer, float z) override;
    int SetLayerStereoFocalLength(int nLayer, float fLength) override;
    float GetLayerStereoFocalLength(int nLayer) override;
    int SetBlur(int nLayer, int nKind, float fBlend, int nFrame) override;
    int GetQGLLayer(int nLayer) override;
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override;
    int GetChildrenNum(int nParent) override;
    int GetChild(int nParent, int nIndex) override;
    int GetObjectByName(const char16_t* pszName, int n) override;
    int GetObjectType(int nId, char16_t* pszType) override;
    int UpdateObject(int nId) override;
    int GetUpdateStamp(int nId) override;
    int IsUpdateStamp(int nId, int nStamp) override;
    int SetObjectRotate(int nId, float x, float y, float z) override;
    int SetObjectPosZ(int nId, float z) override;
    int GetSceneUpdateStamp() override;
    int ReadSceneFileStamp(const char16_t* pszPath) override;
    int SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData) override;
    int SetUserData(int nId, const void* pData, int nLength) override;
    void* GetUserData(int nId, int* pLength) override;
    int Load3DScene(const char16_t* pszPath) override;
    int Load3DSceneAlias(const char16_t* pszPath) override;
    int Save3DScene(const char16_t* pszPath) override;
    CMemFile* SaveToMemFile() override;
    int Save3DSceneToMemFile(CMemFile* pFile) override;
    int DeleteMemFile(CMemFile* pFile) override;
    int Load3DSceneFromMemFile(CMemFile* pFile) override;
    int InitMotion(int nId, int nAll) override;
    int AttachMotion(int nId, CLumora3DMotionPack* pPack, int nAll) override;
    int PutMotionText(int nId, int nAll, int nKind, const char16_t* pszFile) override;
    int Adjust_ExtendTime(int nId, float fExtend, int nAll) override;
    int Adjust_WaitFirst(int nId, int nTime, int nAll) override;
    int SetExtendTime(int nId, float fExtend) override;
    int SetWaitFirst(int nId, int nTime) override;
    float GetExtendTime(int nId) override;
    int GetWaitFirst(int nId) override;
    int GetTakeNum(int nId) override;
    int GetMotionLength(int nId, int nTake) override;
    int GetExistKeyFrame(int nId) override;
    int SetLive(int nId, int nIn, int nOut) override;
    int GetLiveIn(int nId) override;
    int GetLiveOut(int nId) override;
    int SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetEnvMapTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetEdgeColor(int nId, float c1, float c2, float c3, float c4) override;
    int SetEdgeTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetLineMapTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetEffectKind(int nId, int nKind) override;
    int SetEffectTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetEffectKindOne(int nId, int nKind) override;
    int SetEffectTextureOne(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexMemStreaming(int nOn) override;
    const char16_t* ForwardRootQuery(int nFrame, int nMovieId) override;
    int DoCapture(void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground, int nKey, int nMode, int nSamples) override;
    int DoCaptureMag(void* pPixels, HWND hOwner, int nWidth, int nHeight, float fMag, int nField, int nBackground, int nKey, int nMode, int nSamples) override;
    int SetBaseLight(VYR3D_LIGHT_INFO* pLight) override;
    int GetSceneTakeNum() override;
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_Type(int nId, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectSpeed(int nId, float fSpeed, VYR3D_2DEffect_Take nTake) override;
    float Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectFirstDelay(int nId, int nDelay, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop) override;
    int Set2DEffect_TexCood(int nId, float x1, float y1, float x2, float y2, float x4, float y4, float x3, float y3) override;
    int Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_3DDVEMatriArray_Num(int nId, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_3DDVEMatriArray(int nId, float* pMatrices, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake) override;
    float Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake) override;
    int SetContinuityMode(int nId, int nMode) override;
    int GetEffectNum() override;
    void GetEffectTitle(char16_t* pszOut, int nEffect) override;
    void GetEffectTitleN(char16_t* pszOut, int nSize, int nEffect) override;
    void GetEffectName(char16_t* pszOut, int nEffect) override;
    void GetEffectNameN(char16_t* pszOut, int nSize, int nEffect) override;
    int GetEffectTypeNum(int nEffect) override;
    void GetEffectTypeTitle(char16_t* pszOut, int nEffect, int nType) override;
    void GetEffectTypeTitleN(char16_t* pszOut, int nSize, int nEffect, int nType) override;
    void GetEffectTypeName(char16_t* pszOut, int nEffect, int nType) override;
    void GetEffectTypeNameN(char16_t* pszOut, int nSize, int nEffect, int nType) override;
    int Set2DEffect_Plugin(int nId, const char16_t* pszPlugin, const char16_t* pszEffect, VYR3D_2DEffect_Take nTake) override;
    int SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake) override;
    int GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_NowPlugin(int nId, char16_t* pszPlugin, char16_t* pszEffect, VYR3D_2DEffect_Take nTake) override;
    int SetFilter_Type(int nId, VYR3D_2DEffect_FilterType nType, int nDir) override;
    int GetFilter_Type(int nId) override;
    int GetFilter_Direction(int nId) override;
    int SetFilter_Parameter(int nId, int nSpeed, int nFirstDelay, int nLoopDelay, int nLoopCount) override;
    int GetFilter_Parameter(int nId, int* pSpeed, int* pFirstDelay, int* pLoopDelay, int* pLoopCount) override;
    int SetFilter_LightingParameter(int nId, float f1, float f2, VYR3D_COLOR4F color, float f3, float f4, float f5) override;
    int GetFilter_LightingParameter(int nId, float* p1, float* p2, VYR3D_COLOR4F* pColor, float* p3, float* p4, float* p5) override;
    int SetMaterialInfo_MLine_All(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_MLine_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_MLine_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_MLine_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_MLine_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetMaterialInfo_MLine_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) override;
    int SetTexture_MLine_All(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_MLine_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_MLine_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_MLine_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_MLine_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_MLine_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int InitMotion_MLine(int nId) override;
    int AttachMotion_MLine(int nId, CLumora3DMotionPack* pPack, int nAll, int nDelay, int nReserved) override;
    int SetTextureFrameAll(int nChannel, int nFrame) override;
    int SetRandomMotion_MLine(int nId, int nRandom) override;
    int GetRandomMotion_MLine(int nId, int* pRandom) override;
    int SetMorionDelay_MLine(int nId, int nDelay1, int nDelay2) override;
    int GetMorionDelay_MLine(int nId, int* pDelay1, int* pDelay2) override;
    int SetDrawLayerMaskFlag(int nLayerId, int nFlag) override;
    int SetRenderingLayerMode(int nLayerId, VYR3D_RENDERING_LAYER_MODE nMode) override;
    int LoadCollada(const char16_t* pszPath) override;
    int ReleaseImportModel(const char16_t* pszPath) override;
    void SetImportPoolMode(int nMode) override;
    void DeleteImportCache(const char16_t* pszPath) override;
    int GetColladaTextureCount(const char16_t* pszPath) override;
    int GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize) override;
    int ReleaseImportTextures(const char16_t* pszPath) override;
    int SetImportTextureByIndex(const char16_t* pszPath, int nIndex, const void* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetImportTextureByName(const char16_t* pszPath, const char16_t* pszName, const void* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetFilePath_ImportObject(int nId, const char16_t* pszPath) override;
    int SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust nAdjust) override;
    int SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz) override;
    int SetTexture_ImportObject(int nId, int nIndex, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTransRevision(int nId, int nValue) override;
    int SetEnableImportLight(int nId, int nValue) override;
    int SetTransSort(int nId, int nValue) override;
    int SetMapEnvMode_ImportObject(int nId, int nMode) override;
    int AddMotion(int nId, int nKind, int nTake, VYR3D_MOTION_KEY* pKey) override;
    void SetRootTimeScale(float fScale) override;
    float GetRootTimeScale() override;
    void SetRootFrameOffset(int nFields) override;
    int GetRootFrameOffset() override;
    int AddRootTake(int nField) override;
    int GetRootTakeCount() override;
    int GetRootTakeAt(int nIndex) override;
    void RemoveRootTakeAt(int nIndex) override;
    void SetRootTakeIndex(int nIndex) override;
    int GetRootFlag() override;
    int GetRootTakeIndex() override;
    int SearchUseFilePath() override;
    int GetUseFilePathNum() override;
    int GetUseFilePath(char16_t (*pNames)[260]) override;
    int ReassignID_MoviePlayer(int nValue) override;
    int GetMaxID_MoviePlayer() override;
    int SetStencil(int nId, int nStencil) override;
    int GetStencil(int nId) override;
    int SetAR_ID(int nId, int nValue) override;
    int MakeMesh_Plugins(void* pOwner) override;
    int ReleaseMesh_Plugins(void* pOwner) override;
    int Attach3DScene(const char16_t* pszPath) override;
    int SetTexture_MLine(int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetMaterialInfo_MLine(int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo) override;

    // ---- for the groups built on this object ----
    int GetMoniterMode() const { return m_nReduceMode; }
    unsigned int GetSceneVersion() const { return m_nSceneVersion; }
    // The object of that id in the current scene (the last one found
    // first); null without a scene or object.
    CVyr3DObject* FindObject(int nId);
    // The same, null unless its type name begins with pszPrefix.
    CVyr3DObject* FindObjectOfType(int nId, const char16_t* pszPrefix);
    // The lookup cache: set by the operations that find or make objects,
    // cleared by every one that may delete them.
    void SetLastObject(CVyr3DObject* pObject) { m_pLastObject = pObject; }
    CVyr3DObject* GetLastObject() const { return m_pLastObject; }
    const std::vector<uint8_t>& GetSdiPicture() const { return *m_pSdiPicture; }
    CTextureDataSet* GetTextureAtlas() const { return m_pShare->pAtlas.get(); }
    // How many lookups went through the tree instead of the cache.
    int GetTreeSearchCount() const { return m_nTreeSearches; }
    Lm3dCaptureState* GetCaptureState() const { return m_pCapture.get(); }

    // Writes the slot's entry line when the function log has a folder.
    template <class... Args> void Enter(int nOp, Args... args);
    // What the slot answers without a scene.
    template <class T> static T Answer(int nOp) { return static_cast<T>(kLm3dOperations[nOp].fValue); }
    static const char16_t* Text(const char16_t* psz) { return psz ? psz : u""; }

private:
    // What the roots share with this object and keep while they live: the
    // recorder they record into, through this face, the atlas their meshes
    // draw from and the model pool. A root handed out and kept past this
    // object so reaches nothing freed.
    struct RootShare final : CGetErrorRecoder {
        RootShare();
        ~RootShare();
        CErrorRecoder* GetErrorRecoder() override { return pRecorder.get(); }
        // Freed in the reverse order: the recorder, and last the atlas whose
        // pages the roots drew from.
        std::unique_ptr<CTextureDataSet> pAtlas;
        std::unique_ptr<CErrorRecoder> pRecorder;
        void* pModelPool = nullptr;  // freed first, by its releaser hook
    };

    // Deletes the current root (the cache with it).
    void DeleteRoot();
    // The layer on that number of the current root, never made here; null
    // without a scene or layer.
    CVyr3DLayer* ExistingLayer(int nLayer);
    // The mesh or decorated line of that id, made the last object; null
    // when missing or of another kind.
    CVyr3DMesh* FindMesh(int nId);
    CVyr3DMojiLinePlus* FindDecoratedLine(int nId);
    // One part of a mesh (a negative part: each in order up to the first
    // failure), logged as slot nOp.
    int SetMeshMaterial(int nOp, int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo);
    int SetMeshPartTexture(int nOp, int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                           MemReleaseMode nMode);
    // A part of every character of a text line (negative: every part),
    // without logging.
    int LineTexture(int nId, int nPart, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode);
    int LineMaterial(int nId, int nPart, VYR3D_MATERIAL_INFO* pInfo);
    // A new root with this object's settings; null when it cannot be made.
    CVyr3DScene* MakeRoot();
    // Layers 0..255 of the current root whose group is nGroup (all for a
    // negative group), in number order, with their numbers.
    std::vector<std::pair<int, CVyr3DLayer*>> LayersOfGroup(CVyr3DScene* pRoot, int nGroup) const;
    int Join(CVyr3DScene* pSource, CVyr3DScene* pDestination, int nGroup, int nPosition, int bTakeLight,
             int bTakeSound);

    int m_nReduceMode = 0;
    unsigned int m_nSceneVersion;
    CVyr3DScene* m_pRoot = nullptr;
    CVyr3DScene* m_apStored[kStoredScenes] = {};
    CVyr3DObject* m_pLastObject = nullptr;
    int m_nTreeSearches = 0;
    int m_nUsedFilesAnswered = 0;     // what GetUseFilePathNum last answered
    void* m_pModelPool = nullptr;       // the import model pool of the share, when one is made
    int m_nSdiWidth = kSdiSize;
    int m_nSdiHeight = kSdiSize;
    std::shared_ptr<RootShare> m_pShare;
    // The picture given to the roots made from now on (B, G, R, A, never
    // null). Each root holds its own reference: a new picture reaches the
    // current root only, and stored or handed-out roots keep theirs.
    std::shared_ptr<const std::vector<uint8_t>> m_pSdiPicture;
    // The capture's contexts go first, before anything they drew from.
    std::unique_ptr<Lm3dCaptureState, void (*)(Lm3dCaptureState*)> m_pCapture {nullptr, &Lm3dFreeCaptureState};
};

template <class... Args> void CLumora3DScene::Enter(int nOp, Args... args)
{
    // Printf formats nothing while the log has no folder.
    if (const char16_t* pszFormat = kLm3dOperations[nOp].pszLog) Lm3dFncLog().Printf(pszFormat, args...);
}
