#pragma once
// CLumora3DCommon: the 3D scene interface. One object holds one current
// scene of layers and 3D objects (plus stored scenes) and renders it; the
// engine's 3D layers build their scenes through it. Objects are named by
// int ids, 0 meaning none or failure.
//
// CreateLumora3DCommon answers the library's scene object, which starts
// without a scene.

#include <cstddef>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

struct HWND__;
using HWND = HWND__*;
class CLumora3DMotionPack;
class CErrorMessenger;
class CMemFile;
// A scene root of the scene graph; callers only test and pass it on.
class CVyr3DScene;

class CLumora3DCommon {
public:
    // ---- The 226 operations in the interface's slot order (numbered from
    // 0; other modules call them by slot, so the order binds). Those with a
    // body answer as a scene object without a scene, so a fake overrides
    // only what its test drives ----

    // 0-1. Size reduction of the monitor picture: 0 full, 1 half, 2
    // quarter. Later pixel values are scaled inside the library.
    virtual void SetMoniterMode(MoniterMode nMode) = 0;
    // The mode handed to every new scene.
    virtual void SetSceneVersion(unsigned int nVersion) = 0;
    // 2-5. A new, empty current scene; 0 when the root cannot be made.
    virtual int MakeNewScene() = 0;
    // Id of the current scene root, 0 without one.
    virtual int GetScene() = 0;
    // The text dump of the current scene into nSize code units.
    virtual int GetSceneText(char16_t* /*pszDst*/, size_t /*nSize*/) { return 0; }
    virtual int SaveSceneText(const char16_t* /*pszPath*/) { return 0; }
    // 6-13. Hands the audio control (a CVyrAudioCtrl) to the scene.
    virtual int SetAudioCtrl(void* /*pAudio*/) { return 0; }
    virtual int SetChannel(int /*nChannel*/) { return 0; }
    virtual int GetChannel() { return -1; }
    // The per-take sound of the scene, takes 0..98.
    virtual int SetSoundPath(int nTake, const char16_t* pszPath) = 0;
    virtual int GetSoundPath(int nTake, char16_t* pszDst, int nSize) = 0;
    virtual int SetSoundDelay(int nTake, int nDelay) = 0;
    virtual int GetSoundDelay(int nTake) = 0;
    virtual int IsExistSound(int nTake) = 0;
    // 14-23. Id of scene layer n (0..255) of the current scene, made when
    // missing; GetLayer (0) is the root layer. 0 on failure.
    virtual int GetLayer(int nLayer) = 0;
    virtual int ChangeLayer(int /*nNo1*/, int /*nNo2*/) { return 0; }
    // Moves layer nFrom to the insert position nTo.
    virtual int ChangeLayerInsert(int /*nTo*/, int /*nFrom*/) { return 0; }
    virtual int SetLayerPersCenter(int nLayer, float x, float y) = 0;
    virtual int SetLayerCameraZDistance(int nLayer, float z) = 0;
    // The unit scale: halved for a negative sign, doubled for a positive one.
    virtual float GetDefaultCameraZDistance(int nSign) = 0;
    // A negative layer sets every layer.
    virtual int SetLayerStereoFocalLength(int /*nLayer*/, float /*fLength*/) { return 0; }
    virtual float GetLayerStereoFocalLength(int /*nLayer*/) { return 0.0f; }
    virtual int SetBlur(int nLayer, int nKind, float fBlend, int nFrame) = 0;
    virtual int GetQGLLayer(int /*nLayer*/) { return 0; }
    // 24-33. Unused slots.
    virtual int Reserved24() { return 0; }
    virtual int Reserved25() { return 0; }
    virtual int Reserved26() { return 0; }
    virtual int Reserved27() { return 0; }
    virtual int Reserved28() { return 0; }
    virtual int Reserved29() { return 0; }
    virtual int Reserved30() { return 0; }
    virtual int Reserved31() { return 0; }
    virtual int Reserved32() { return 0; }
    virtual int Reserved33() { return 0; }
    // 34-43. Adds an object of the type ("Object_Plain_2DEffect", ...) as
    // the last child of the parent; its id, 0 on failure.
    virtual int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) = 0;
    virtual int GetChildrenNum(int /*nParent*/) { return 0; }
    virtual int GetChild(int nParent, int nIndex) = 0;
    // Id of the n-th object (0-based) of that name, 0 when there is none.
    virtual int GetObjectByName(const char16_t* pszName, int n) = 0;
    // Copies the object's type name into 64 code units; 1 when the object
    // exists, 0 otherwise.
    virtual int GetObjectType(int /*nId*/, char16_t* /*pszType*/) { return 0; }
    virtual int UpdateObject(int /*nId*/) { return 0; }
    virtual int GetUpdateStamp(int /*nId*/) { return 0; }
    virtual int IsUpdateStamp(int /*nId*/, int /*nStamp*/) { return 0; }
    virtual int SetObjectRotate(int nId, float x, float y, float z) = 0;
    virtual int SetObjectPosZ(int nId, float z) = 0;
    // 44-55. Scene files and their memory images.
    virtual int GetSceneUpdateStamp() { return 0; }
    virtual int ReadSceneFileStamp(const char16_t* /*pszPath*/) { return 0; }
    // The record and its parameter block (record's nDataSize bytes) are copied.
    virtual int SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData) = 0;
    virtual int SetUserData(int /*nId*/, const void* /*pData*/, int /*nLength*/) { return 0; }
    // A copy the caller frees with Lumora3DCommonFree; null when none.
    virtual void* GetUserData(int /*nId*/, int* /*pLength*/) { return nullptr; }
    virtual int Load3DScene(const char16_t* pszPath) = 0;
    virtual int Load3DSceneAlias(const char16_t* /*pszPath*/) { return 0; }
    virtual int Save3DScene(const char16_t* pszPath) = 0;
    // A memory file the caller hands back to DeleteMemFile.
    virtual CMemFile* SaveToMemFile() { return nullptr; }
    virtual int Save3DSceneToMemFile(CMemFile* /*pFile*/) { return 0; }
    virtual int DeleteMemFile(CMemFile* /*pFile*/) { return 1; }
    // Replaces the current scene by the scene file image the memory file
    // holds; the file's buffer stays the caller's.
    virtual int Load3DSceneFromMemFile(CMemFile* /*pFile*/) { return 0; }
    // 56-70. Motions.
    virtual int InitMotion(int /*nId*/, int /*nAll*/) { return 0; }
    virtual int AttachMotion(int nId, CLumora3DMotionPack* pPack, int nAll) = 0;
    virtual int PutMotionText(int nId, int nAll, int nKind, const char16_t* pszFile) = 0;
    virtual int Adjust_ExtendTime(int /*nId*/, float /*fExtend*/, int /*nAll*/) { return 0; }
    virtual int Adjust_WaitFirst(int /*nId*/, int /*nTime*/, int /*nAll*/) { return 0; }
    virtual int SetExtendTime(int nId, float fExtend) = 0;
    virtual int SetWaitFirst(int nId, int nTime) = 0;
    virtual float GetExtendTime(int /*nId*/) { return -1.0f; }
    virtual int GetWaitFirst(int /*nId*/) { return -1; }
    virtual int GetTakeNum(int /*nId*/) { return -1; }
    virtual int GetMotionLength(int nId, int nTake) = 0;
    virtual int GetExistKeyFrame(int /*nId*/) { return 0; }
    virtual int SetLive(int /*nId*/, int /*nIn*/, int /*nOut*/) { return 0; }
    virtual int GetLiveIn(int /*nId*/) { return -1; }
    virtual int GetLiveOut(int /*nId*/) { return -1; }
    // 71-76. Material of the whole mesh or of one part.
    virtual int SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    // 77-91. Texture of the whole object or of one part; nMode says who
    // owns pData.
    virtual int SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetEnvMapTexture(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                 MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetEdgeColor(int /*nId*/, float /*c1*/, float /*c2*/, float /*c3*/, float /*c4*/) { return 0; }
    virtual int SetEdgeTexture(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                               MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetLineMapTexture(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                  MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetEffectKind(int /*nId*/, int /*nKind*/) { return 0; }
    virtual int SetEffectTexture(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                 MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetEffectKindOne(int /*nId*/, int /*nKind*/) { return 0; }
    virtual int SetEffectTextureOne(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                    MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexMemStreaming(int /*nOn*/) { return 0; }
    // 92-95. Deletes the current scene, freeing the textures of
    // MemReleaseMode 2.
    virtual int Remove3DScene() = 0;
    // The file a movie 2D effect of that movie id shows at the frame (260
    // code units); null when none answers.
    virtual const char16_t* ForwardRootQuery(int /*nFrame*/, int /*nMovieId*/) { return nullptr; }
    // Renders the current scene into the caller's 32-bit pixels at a field
    // (-1 for none), then background, key, mode and samples.
    virtual int DoCapture(void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground,
                          int nKey, int nMode, int nSamples) = 0;
    virtual int DoCaptureMag(void* pPixels, HWND hOwner, int nWidth, int nHeight, float fMag, int nField,
                             int nBackground, int nKey, int nMode, int nSamples) = 0;
    // 96-105.
    virtual int SetBaseLight(VYR3D_LIGHT_INFO* pLight) = 0;
    // Makes the root current: 1 when it was current or stored.
    virtual int SelectScene(CVyr3DScene* /*pRoot*/) { return 0; }
    // Exchanges the current scene root with stored scene n (0..127).
    virtual int SwapCurrentScene(int nIndex) = 0;
    // The current scene's root; null without a scene.
    virtual CVyr3DScene* GetRoot() { return nullptr; }
    // The root of stored scene n (0..127); null when empty or out of range.
    virtual CVyr3DScene* GetStoredScene(int /*nIndex*/) { return nullptr; }
    // -1 when the root is not stored.
    virtual int FindStoredScene(CVyr3DScene* /*pRoot*/) { return -1; }
    virtual int IsCurrentScene(CVyr3DScene* /*pRoot*/) { return 0; }
    // Hands the current root to the caller, leaving no scene.
    virtual CVyr3DScene* DetachScene() { return nullptr; }
    // Deletes the current root and takes the given one.
    virtual int AttachCurrentScene(void* /*pRoot*/) { return 0; }
    virtual int GetSceneTakeNum() { return -1; }
    // 106-122. 2D effects.
    virtual int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir,
                                VYR3D_2DEffect_Take nTake) = 0;
    virtual int Get2DEffect_Type(int nId, VYR3D_2DEffect_Take nTake) = 0;
    virtual int Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take nTake) = 0;
    virtual int Set2DEffectSpeed(int nId, float fSpeed, VYR3D_2DEffect_Take nTake) = 0;
    virtual float Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take nTake) = 0;
    virtual int Set2DEffectFirstDelay(int nId, int nDelay, VYR3D_2DEffect_Take nTake) = 0;
    virtual int Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take nTake) = 0;
    // Placement of a 2D-effect plane (scaled by the reduction mode).
    virtual int Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop) = 0;
    // Writes nothing and answers 0.
    virtual int Get2DEffectBoundingBox(int /*nId*/, float* /*pLeft*/, float* /*pBottom*/, float* /*pRight*/,
                                       float* /*pTop*/)
    {
        return 0;
    }
    // Corner points 1, 2, 4, 3 as x, y.
    virtual int Set2DEffect_TexCood(int nId, float x1, float y1, float x2, float y2, float x4, float y4, float x3,
                                    float y3) = 0;
    virtual int Set2DEffect_3DDVEMatriArray(int /*nId*/, float* /*pMatrices*/, int /*nCount*/,
                                            VYR3D_2DEffect_Take /*nTake*/)
    {
        return 0;
    }
    virtual int Get2DEffect_3DDVEMatriArray_Num(int /*nId*/, VYR3D_2DEffect_Take /*nTake*/) { return 0; }
    virtual int Get2DEffect_3DDVEMatriArray(int /*nId*/, float* /*pMatrices*/, VYR3D_2DEffect_Take /*nTake*/)
    {
        return 0;
    }
    virtual int Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake) = 0;
    virtual float Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake) = 0;
    // Answers 1 also without a scene or object; 0 for another kind.
    virtual int SetContinuityMode(int /*nId*/, int /*nMode*/) { return 1; }
    virtual int Reserved122() { return 0; }
    // 123-132. The effects of the loaded effect plug-ins, by global index;
    // the plain forms fill 128 code units, the N forms nSize.
    virtual int GetEffectNum() { return 0; }
    virtual void GetEffectTitle(char16_t* /*pszOut*/, int /*nEffect*/) {}
    virtual void GetEffectTitleN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/) {}
    virtual void GetEffectName(char16_t* /*pszOut*/, int /*nEffect*/) {}
    virtual void GetEffectNameN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/) {}
    virtual int GetEffectTypeNum(int /*nEffect*/) { return 0; }
    virtual void GetEffectTypeTitle(char16_t* /*pszOut*/, int /*nEffect*/, int /*nType*/) {}
    virtual void GetEffectTypeTitleN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/, int /*nType*/) {}
    virtual void GetEffectTypeName(char16_t* /*pszOut*/, int /*nEffect*/, int /*nType*/) {}
    virtual void GetEffectTypeNameN(char16_t* /*pszOut*/, int /*nSize*/, int /*nEffect*/, int /*nType*/) {}
    // 133-143.
    virtual int Set2DEffect_Plugin(int nId, const char16_t* pszPlugin, const char16_t* pszEffect,
                                   VYR3D_2DEffect_Take nTake) = 0;
    virtual int SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake) = 0;
    virtual int GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake) = 0;
    // Fills two buffers of 128 characters each (either may be null).
    virtual int Get2DEffect_NowPlugin(int nId, char16_t* pszPlugin, char16_t* pszEffect,
                                      VYR3D_2DEffect_Take nTake) = 0;
    virtual int SetFilter_Type(int nId, VYR3D_2DEffect_FilterType nType, int nDir) = 0;
    virtual int GetFilter_Type(int nId) = 0;
    virtual int GetFilter_Direction(int nId) = 0;
    virtual int SetFilter_Parameter(int nId, int nSpeed, int nFirstDelay, int nLoopDelay, int nLoopCount) = 0;
    virtual int GetFilter_Parameter(int nId, int* pSpeed, int* pFirstDelay, int* pLoopDelay, int* pLoopCount) = 0;
    virtual int SetFilter_LightingParameter(int nId, float f1, float f2, VYR3D_COLOR4F color, float f3, float f4,
                                            float f5) = 0;
    virtual int GetFilter_LightingParameter(int nId, float* p1, float* p2, VYR3D_COLOR4F* pColor, float* p3,
                                            float* p4, float* p5) = 0;
    // 144-155. Layer groups over the layers 0..255 in number order; a
    // negative group is every layer. Ids 0 when absent.
    virtual int SetLayerGroupNo(int /*nLayer*/, int /*nGroup*/) { return 0; }
    // -1 when the layer is absent.
    virtual int GetLayerGroupNo(int /*nLayer*/) { return -1; }
    virtual int GetLayerGroupLength(int /*nGroup*/) { return 0; }
    // -1 when the group has not that many layers.
    virtual int GetLayerNoInGroup(int /*nGroup*/, int /*n*/) { return -1; }
    virtual int GetLayerIDInGroup(int /*nGroup*/, int /*n*/) { return 0; }
    virtual int DeleteLayersInGroup(int /*nGroup*/) { return 0; }
    virtual int SetLayerFlagInGroup(int /*nGroup*/, int /*nValue*/) { return 0; }
    virtual int SetLayerPersCenterInGroup(int /*nGroup*/, float /*x*/, float /*y*/) { return 0; }
    virtual int SetLayerCameraZDistanceInGroup(int /*nGroup*/, float /*z*/) { return 0; }
    virtual int SetLayerGroupParallelProjection(int nGroup, int nOn) = 0;
    // Joins a group of the current scene to stored scene n (or, below,
    // of stored scene n to the current one) under a new group number,
    // which it answers; -1 on failure.
    virtual int JoinLayersToStored(int /*nIndex*/, int /*nGroup*/, int /*nPosition*/, int /*bTakeLight*/,
                                   int /*bTakeSound*/)
    {
        return -1;
    }
    virtual int AttachScene_CurrentFromTemp(int /*nIndex*/, int /*nGroup*/, int /*n1*/, int /*n2*/, int /*nFlags*/)
    {
        return -1;
    }
    // 156-169. Text lines: every character's part (All: every part).
    virtual int SetMaterialInfo_MLine_All(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetMaterialInfo_MLine_Front(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetMaterialInfo_MLine_Back(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetMaterialInfo_MLine_Side(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetMaterialInfo_MLine_BebelF(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetMaterialInfo_MLine_BebelB(int /*nId*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }
    virtual int SetTexture_MLine_All(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                     MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexture_MLine_Front(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                       MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexture_MLine_Back(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                      MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexture_MLine_Side(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                      MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexture_MLine_BebelF(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                        MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetTexture_MLine_BebelB(int /*nId*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                        MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int InitMotion_MLine(int /*nId*/) { return 0; }
    virtual int AttachMotion_MLine(int nId, CLumora3DMotionPack* pPack, int nAll, int nDelay, int nReserved) = 0;
    // 170-176.
    virtual int SetTextureFrameAll(int /*nChannel*/, int /*nFrame*/) { return 0; }
    virtual int SetRandomMotion_MLine(int nId, int nRandom) = 0;
    virtual int GetRandomMotion_MLine(int nId, int* pRandom) = 0;
    virtual int SetMorionDelay_MLine(int /*nId*/, int /*nDelay1*/, int /*nDelay2*/) { return 0; }
    virtual int GetMorionDelay_MLine(int nId, int* pDelay1, int* pDelay2) = 0;
    virtual int SetDrawLayerMaskFlag(int nLayerId, int nFlag) = 0;
    virtual int SetRenderingLayerMode(int nLayerId, VYR3D_RENDERING_LAYER_MODE nMode) = 0;
    // 177-185. The model pool.
    virtual int LoadCollada(const char16_t* pszPath) = 0;
    // Null releases every pooled model.
    virtual int ReleaseImportModel(const char16_t* /*pszPath*/) { return 0; }
    virtual void SetImportPoolMode(int /*nMode*/) {}
    // Removes the model's two cache files.
    virtual void DeleteImportCache(const char16_t* /*pszPath*/) {}
    virtual int GetColladaTextureCount(const char16_t* pszPath) = 0;
    virtual int GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize) = 0;
    virtual int ReleaseImportTextures(const char16_t* /*pszPath*/) { return 0; }
    virtual int SetImportTextureByIndex(const char16_t* /*pszPath*/, int /*nIndex*/, const void* /*pPixels*/,
                                        int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
    {
        return 0;
    }
    virtual int SetImportTextureByName(const char16_t* /*pszPath*/, const char16_t* /*pszName*/,
                                       const void* /*pPixels*/, int /*nWidth*/, int /*nHeight*/, int /*nBits*/)
    {
        return 0;
    }
    // 186-193. Import objects.
    virtual int SetFilePath_ImportObject(int nId, const char16_t* pszPath) = 0;
    virtual int SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust nAdjust) = 0;
    virtual int SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz) = 0;
    virtual int SetTexture_ImportObject(int nId, int nIndex, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                                        MemReleaseMode nMode) = 0;
    virtual int SetTransRevision(int /*nId*/, int /*nValue*/) { return 0; }
    virtual int SetEnableImportLight(int /*nId*/, int /*nValue*/) { return 0; }
    virtual int SetTransSort(int /*nId*/, int /*nValue*/) { return 0; }
    virtual int SetMapEnvMode_ImportObject(int /*nId*/, int /*nMode*/) { return 0; }
    // 194-205. One key of an object's motion: kind 0 position, 1
    // rotation, 2 size; a key at the same time is replaced. 0 for other
    // kinds.
    virtual int AddMotion(int /*nId*/, int /*nKind*/, int /*nTake*/, VYR3D_MOTION_KEY* /*pKey*/) { return 0; }
    // Ignored unless above 0.
    virtual void SetRootTimeScale(float /*fScale*/) {}
    virtual float GetRootTimeScale() { return 0.0f; }
    // The root take: fields before the root's motions start; ignored when
    // negative.
    virtual void SetRootFrameOffset(int /*nFields*/) {}
    virtual int GetRootFrameOffset() { return 0; }
    // The take list, kept ascending: a take point at a field time.
    virtual int AddRootTake(int /*nField*/) { return 0; }
    virtual int GetRootTakeCount() { return 0; }
    virtual int GetRootTakeAt(int /*nIndex*/) { return 0; }
    virtual void RemoveRootTakeAt(int /*nIndex*/) {}
    virtual void SetRootTakeIndex(int /*nIndex*/) {}
    virtual int GetRootFlag() { return 0; }
    virtual int GetRootTakeIndex() { return -1; }
    // 206-211. The picture shown where an input picture is missing (copied).
    virtual int SetDepuryInputSDITexture(void* pPixels, int nWidth, int nHeight) = 0;
    // Collects the file names the current scene uses; GetUseFilePath copies
    // them into GetUseFilePathNum buffers of 260 code units and answers the
    // count.
    virtual int SearchUseFilePath() { return 0; }
    virtual int GetUseFilePathNum() { return 0; }
    virtual int GetUseFilePath(char16_t (*)[260]) { return 0; }
    // Movie-player ids over the whole object tree.
    virtual int ReassignID_MoviePlayer(int /*nValue*/) { return 0; }
    virtual int GetMaxID_MoviePlayer() { return 0; }
    // 212-215.
    virtual int SetStencil(int nId, int nStencil) = 0;
    virtual int GetStencil(int /*nId*/) { return 0; }
    virtual int SetAR_ID(int /*nId*/, int /*nValue*/) { return 0; }
    // The errors this object recorded; null when it keeps none.
    virtual CErrorMessenger* GetErrorRecorder() { return nullptr; }
    // 216. ReleaseLumora3DCommon deletes the object through this slot.
    virtual ~CLumora3DCommon() = default;
    // 217-225. Every effect plug-in's mesh for the owner (this object for
    // null): 1 when every plug-in succeeded.
    virtual int MakeMesh_Plugins(void* /*pOwner*/) { return 1; }
    virtual int ReleaseMesh_Plugins(void* /*pOwner*/) { return 1; }
    virtual int Reserved219() { return 0; }
    // Merges the layer contents of a scene file into the current scene.
    virtual int Attach3DScene(const char16_t* /*pszPath*/) { return 0; }
    // Moves the objects of the next layer above into this one.
    virtual int JoinUnderLayer(int /*nLayer*/) { return 0; }
    virtual CVyr3DScene* GetRoot2() { return nullptr; }
    virtual CVyr3DScene* GetStoredSceneDirect(int /*nIndex*/) { return nullptr; }
    // A negative part: every part of every character.
    virtual int SetTexture_MLine(int /*nId*/, int /*nPart*/, VYR3D_TEXTURE_HEADER* /*pHeader*/, void* /*pData*/,
                                 MemReleaseMode /*nMode*/)
    {
        return 0;
    }
    virtual int SetMaterialInfo_MLine(int /*nId*/, int /*nPart*/, VYR3D_MATERIAL_INFO* /*pInfo*/) { return 0; }

    // The reduction by its plain number, as the window outputs set it.
    void SetReduceMode(int nMode) { SetMoniterMode(MoniterMode(nMode)); }
};

extern "C" {
// One scene object for the scene version; null when none can be made.
CLumora3DCommon* CreateLumora3DCommon(unsigned int nSceneVersion);
// Deletes a scene object made by CreateLumora3DCommon; null is accepted.
// Always 1.
int ReleaseLumora3DCommon(CLumora3DCommon* pCommon);
// The board outputs' hooks into the library; both do nothing and answer 1.
int Matrox_Initialize();
int Matrox_Terminate();
// Fills the two GL textures named by pTextures[0..1] (on the current
// context) with the burst masks: white, alpha from the library's two burst
// bitmaps.
void MakeBurstTexture(unsigned int* pTextures);
// Ends the HQ codec library before the library is unloaded; harmless twice.
void GVHQ_Cleanup();
}
