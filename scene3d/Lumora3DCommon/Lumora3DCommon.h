#pragma once
// CLumora3DCommon: the 3D scene interface. One object holds one current
// scene of layers and 3D objects (plus stored scenes) and renders it; the
// engine's 3D layers build their scenes through it. Objects are named by
// int ids, 0 meaning none or failure.
//
// Until the 3D library itself is built here, CreateLumora3DCommon answers
// null and every caller works without 3D.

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
    virtual ~CLumora3DCommon() = default;

    // ---- in the interface's slot order. Those with a body answer as a
    // scene object without a scene, so a fake overrides only what its test
    // drives ----
    // Size reduction of the monitor picture: 0 full, 1 half, 2 quarter.
    // Later pixel values are scaled inside the library.
    virtual void SetMoniterMode(MoniterMode nMode) = 0;
    // The same reduction by its plain number, as the window outputs set it.
    virtual void SetReduceMode(int nMode) { SetMoniterMode(MoniterMode(nMode)); }
    // The mode handed to every new scene.
    virtual void SetSceneVersion(unsigned int nVersion) = 0;
    // A new, empty current scene; 0 when the root cannot be made.
    virtual int MakeNewScene() = 0;
    // Id of the current scene root, 0 without one.
    virtual int GetScene() = 0;
    // The per-take sound of the scene, takes 0..98.
    virtual int SetSoundPath(int nTake, const char16_t* pszPath) = 0;
    virtual int GetSoundPath(int nTake, char16_t* pszDst, int nSize) = 0;
    virtual int SetSoundDelay(int nTake, int nDelay) = 0;
    virtual int GetSoundDelay(int nTake) = 0;
    virtual int IsExistSound(int nTake) = 0;
    // Id of scene layer n (0..255) of the current scene, made when missing;
    // GetLayer (0) is the root layer. 0 on failure.
    virtual int GetLayer(int nLayer) = 0;
    virtual int SetLayerPersCenter(int nLayer, float x, float y) = 0;
    virtual int SetLayerCameraZDistance(int nLayer, float z) = 0;
    // The unit scale: halved for a negative sign, doubled for a positive one.
    virtual float GetDefaultCameraZDistance(int nSign) = 0;
    virtual int SetBlur(int nLayer, int nKind, float fBlend, int nFrame) = 0;
    // Adds an object of the type ("Object_Plain_2DEffect", ...) as the last
    // child of the parent; its id, 0 on failure.
    virtual int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) = 0;
    virtual int GetChildrenNum(int /*nParent*/) { return 0; }
    virtual int GetChild(int nParent, int nIndex) = 0;
    // Id of the n-th object (0-based) of that name, 0 when there is none.
    virtual int GetObjectByName(const char16_t* pszName, int n) = 0;
    // Copies the object's type name into 64 code units; 1 when the object
    // exists, 0 otherwise.
    virtual int GetObjectType(int /*nId*/, char16_t* /*pszType*/) { return 0; }
    virtual int SetObjectRotate(int nId, float x, float y, float z) = 0;
    virtual int SetObjectPosZ(int nId, float z) = 0;
    // The record and its parameter block (record's nDataSize bytes) are copied.
    virtual int SetBuild3DInfo(int nId, VYR3D_OBJECT_BUILDINFO* pInfo, void* pData) = 0;
    virtual int Load3DScene(const char16_t* pszPath) = 0;
    virtual int Save3DScene(const char16_t* pszPath) = 0;
    // Replaces the current scene by the scene file image the memory file
    // holds; the file's buffer stays the caller's.
    virtual int Load3DSceneFromMemFile(CMemFile* /*pFile*/) { return 0; }
    virtual int AttachMotion(int nId, CLumora3DMotionPack* pPack, int nAll) = 0;
    virtual int PutMotionText(int nId, int nAll, int nKind, const char16_t* pszFile) = 0;
    virtual int SetExtendTime(int nId, float fExtend) = 0;
    virtual int SetWaitFirst(int nId, int nTime) = 0;
    virtual int GetMotionLength(int nId, int nTake) = 0;
    // Material of the whole mesh or of one part.
    virtual int SetMaterialInfo_All(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Front(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Back(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_Side(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_BebelF(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    virtual int SetMaterialInfo_BebelB(int nId, VYR3D_MATERIAL_INFO* pInfo) = 0;
    // Texture of the whole object or of one part; nMode says who owns pData.
    virtual int SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Back(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_Side(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_BebelF(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    virtual int SetTexture_BebelB(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) = 0;
    // Deletes the current scene, freeing the textures of MemReleaseMode 2.
    virtual int Remove3DScene() = 0;
    // Renders the current scene into the caller's 32-bit pixels at a field
    // (-1 for none), then background, key, mode and samples.
    virtual int DoCapture(void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground,
                          int nKey, int nMode, int nSamples) = 0;
    virtual int DoCaptureMag(void* pPixels, HWND hOwner, int nWidth, int nHeight, float fMag, int nField,
                             int nBackground, int nKey, int nMode, int nSamples) = 0;
    virtual int SetBaseLight(VYR3D_LIGHT_INFO* pLight) = 0;
    // Exchanges the current scene root with stored scene n (0..127).
    virtual int SwapCurrentScene(int nIndex) = 0;
    // Deletes the current root and takes the given one.
    virtual int AttachCurrentScene(void* /*pRoot*/) { return 0; }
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
    virtual int Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake) = 0;
    virtual float Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake) = 0;
    virtual int Set2DEffect_Plugin(int nId, const char16_t* pszPlugin, const char16_t* pszEffect,
                                   VYR3D_2DEffect_Take nTake) = 0;
    virtual int SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake) = 0;
    virtual int GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake) = 0;
    // Fills two buffers of 512 characters each.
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
    // Layer groups: -1 counts all layers; ids 0 when absent.
    virtual int GetLayerGroupLength(int /*nGroup*/) { return 0; }
    virtual int GetLayerIDInGroup(int /*nGroup*/, int /*n*/) { return 0; }
    virtual int SetLayerGroupParallelProjection(int nGroup, int nOn) = 0;
    // Joins a group of stored scene n to the current scene under a new
    // group number, which it answers; -1 on failure.
    virtual int AttachScene_CurrentFromTemp(int /*nIndex*/, int /*nGroup*/, int /*n1*/, int /*n2*/, int /*nFlags*/)
    {
        return -1;
    }
    virtual int AttachMotion_MLine(int nId, CLumora3DMotionPack* pPack, int nAll, int nDelay, int nReserved) = 0;
    virtual int SetRandomMotion_MLine(int nId, int nRandom) = 0;
    virtual int GetRandomMotion_MLine(int nId, int* pRandom) = 0;
    virtual int SetMorionDelay_MLine(int /*nId*/, int /*nDelay1*/, int /*nDelay2*/) { return 0; }
    virtual int GetMorionDelay_MLine(int nId, int* pDelay1, int* pDelay2) = 0;
    virtual int SetDrawLayerMaskFlag(int nLayerId, int nFlag) = 0;
    virtual int SetRenderingLayerMode(int nLayerId, VYR3D_RENDERING_LAYER_MODE nMode) = 0;
    // The model pool.
    virtual int LoadCollada(const char16_t* pszPath) = 0;
    virtual int GetColladaTextureCount(const char16_t* pszPath) = 0;
    virtual int GetColladaTextureUri(const char16_t* pszPath, int nIndex, char16_t* pszDst, int nSize) = 0;
    virtual int SetFilePath_ImportObject(int nId, const char16_t* pszPath) = 0;
    virtual int SetSizeAdjust_ImportObject(int nId, VYR3D_ImportSizeAdjust nAdjust) = 0;
    virtual int SetManualAdjust_ImportObject(int nId, float x, float y, float z, float sx, float sy, float sz) = 0;
    virtual int SetTexture_ImportObject(int nId, int nIndex, VYR3D_TEXTURE_HEADER* pHeader, void* pData,
                                        MemReleaseMode nMode) = 0;
    // The picture shown where an input picture is missing (copied).
    virtual int SetDepuryInputSDITexture(void* pPixels, int nWidth, int nHeight) = 0;
    // Movie-player ids over the whole object tree.
    virtual int ReassignID_MoviePlayer(int /*nValue*/) { return 0; }
    virtual int GetMaxID_MoviePlayer() { return 0; }
    virtual int SetStencil(int nId, int nStencil) = 0;
    // The errors this object recorded; null when it keeps none.
    virtual CErrorMessenger* GetErrorRecorder() { return nullptr; }

    // ---- Motion keys, the scene root's timing and take list, the files a
    // scene uses. The defaults answer as a scene object without a scene ----
    // One key of an object's motion: kind 0 position, 1 rotation, 2 size;
    // a key at the same time is replaced. 0 for other kinds.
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
    virtual void RemoveRootTakeAt(int /*nIndex*/) {}
    // Collects the file names the current scene uses; GetUseFilePath copies
    // them into GetUseFilePathNum buffers of 260 code units and answers the
    // count.
    virtual int SearchUseFilePath() { return 0; }
    virtual int GetUseFilePathNum() { return 0; }
    virtual int GetUseFilePath(char16_t (*)[260]) { return 0; }

    // ---- What the output interfaces add: scene handles, layer groups,
    // loading from memory, the channel's audio. Defaults as above ----
    // The current scene's root; null without a scene.
    virtual CVyr3DScene* GetRoot() { return nullptr; }
    // The root of stored scene n (0..127); null when empty or out of range.
    virtual CVyr3DScene* GetStoredScene(int /*nIndex*/) { return nullptr; }
    // Hands the audio control (a CVyrAudioCtrl) to the scene.
    virtual int SetAudioCtrl(void* /*pAudio*/) { return 0; }
    // Moves layer nFrom to the insert position nTo.
    virtual int ChangeLayerInsert(int /*nTo*/, int /*nFrom*/) { return 0; }
    virtual int SetLayerGroupNo(int /*nLayer*/, int /*nGroup*/) { return 0; }
    // -1 when the layer is absent.
    virtual int GetLayerGroupNo(int /*nLayer*/) { return -1; }
    virtual int DeleteLayersInGroup(int /*nGroup*/) { return 0; }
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
}
