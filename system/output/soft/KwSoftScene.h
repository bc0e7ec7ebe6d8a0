#pragma once
// The software path behind the output interfaces' 3D seam. The outputs
// reach 3D only through KwCreateOutputRenderer, the abstract
// CLumora3DRender, the CLumora3DCommon its Get3DCommon hands out and the
// exports of Render3DService.h; CKwSoftRender and CKwSoftScene implement
// them without a GPU, for 2D captions: flat pictures ("Object_Plain_2DEffect")
// brought in and out by plain, cut, wipe, roll, fade, DVE matrix, sequence
// roll and image-sequence effects. The 3D wave installs the real render
// library, which KwCreateOutputRenderer then returns, and brings 3D scene
// files (".lm3d", refused here with a recorder line), composites and
// Set3DScene, the kinds drawn here as cuts (turn, zoom, focus, burst,
// stream, circle, soft and centre wipes, plug-ins), DVE rotations, GL
// errors and video-memory figures; no output or engine code changes. This path
// stays for machines without a GL device and for Output/Renderer = "soft".
//
// CKwSoftScene: one current scene and 128 stored scenes of up to 256
// layers each. Every operation takes the object's own lock, so the render
// thread may draw stored scene 0 (the displayed one) while a caller builds
// the current one.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

class CKWFrameBuffer;
class CKwSoftRecorder;

// A rectangle of render pixels, [x0, x1) x [y0, y1).
struct CKwSoftBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    void Join(const CKwSoftBox& b)
    {
        if (b.Empty()) return;
        if (Empty()) {
            *this = b;
            return;
        }
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
};
struct CKwSoftSceneData;

class CKwSoftScene : public CLumora3DCommon {
public:
    static constexpr int kStoredScenes = 128;
    static constexpr int kLayers = 256;

    CKwSoftScene();
    ~CKwSoftScene() override;
    CKwSoftScene(const CKwSoftScene&) = delete;
    CKwSoftScene& operator=(const CKwSoftScene&) = delete;

    void SetMoniterMode(MoniterMode nMode) override;
    void SetSceneVersion(unsigned int nVersion) override;
    int MakeNewScene() override;
    int GetScene() override;
    int SetSoundPath(int nTake, const char16_t* pszPath) override;
    int GetSoundPath(int nTake, char16_t* pszDst, int nSize) override;
    int SetSoundDelay(int nTake, int nDelay) override;
    int GetSoundDelay(int nTake) override;
    int IsExistSound(int nTake) override;
    int GetLayer(int nLayer) override;
    int SetLayerPersCenter(int, float, float) override { return 1; }
    int SetLayerCameraZDistance(int, float) override { return 1; }
    float GetDefaultCameraZDistance(int nSign) override;
    int SetBlur(int, int, float, int) override { return 0; }
    int AddObject(int nParent, const char16_t* pszType, const char16_t* pszName) override;
    int GetChildrenNum(int nParent) override;
    int GetChild(int nParent, int nIndex) override;
    int GetObjectByName(const char16_t* pszName, int n) override;
    int GetObjectType(int nId, char16_t* pszType) override;
    int SetObjectRotate(int, float fX, float fY, float fZ) override;
    int SetObjectPosZ(int, float) override { return 0; }
    int SetBuild3DInfo(int, VYR3D_OBJECT_BUILDINFO*, void*) override { return 0; }
    // 3D scene files need the 3D renderer: 0 and a recorder entry.
    int Load3DScene(const char16_t* pszPath) override;
    int Save3DScene(const char16_t*) override { return 0; }
    int Load3DSceneFromMemFile(CMemFile* pFile) override;
    int AttachMotion(int, CLumora3DMotionPack*, int) override { return 0; }
    int PutMotionText(int, int, int, const char16_t*) override { return 0; }
    int SetExtendTime(int, float) override { return 0; }
    int SetWaitFirst(int, int) override { return 0; }
    int GetMotionLength(int, int) override { return 0; }
    int SetMaterialInfo_All(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    int SetMaterialInfo_Front(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    int SetMaterialInfo_Back(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    int SetMaterialInfo_Side(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    int SetMaterialInfo_BebelF(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    int SetMaterialInfo_BebelB(int, VYR3D_MATERIAL_INFO*) override { return 0; }
    // Pixels (data kind 0) or a page table (kind 3, or 5 for roll pieces) of 32- or 24-bit
    // pictures, or a movie path (kind 1). Borrowed and copied data are
    // copied at once; data of MemReleaseMode_Free becomes the scene's.
    int SetTexture(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_Front(int nId, VYR3D_TEXTURE_HEADER* pHeader, void* pData, MemReleaseMode nMode) override;
    int SetTexture_Back(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int SetTexture_Side(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int SetTexture_BebelF(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int SetTexture_BebelB(int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int Remove3DScene() override;
    int DoCapture(void* pPixels, HWND hOwner, int nWidth, int nHeight, int nField, int nBackground, int nKey,
                  int nMode, int nSamples) override;
    int DoCaptureMag(void* pPixels, HWND hOwner, int nWidth, int nHeight, float fMag, int nField, int nBackground,
                     int nKey, int nMode, int nSamples) override;
    int SetBaseLight(VYR3D_LIGHT_INFO*) override { return 1; }
    int SwapCurrentScene(int nIndex) override;
    int Set2DEffectInfo(int nId, VYR3D_2DEffect_Type nType, VYR3D_2DEffect_Direction nDir,
                        VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_Type(int nId, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_Direction(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectSpeed(int nId, float fSpeed, VYR3D_2DEffect_Take nTake) override;
    float Get2DEffectSpeed(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectFirstDelay(int nId, int nDelay, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffectFirstDelay(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffectBoundingBox(int nId, float fLeft, float fBottom, float fRight, float fTop) override;
    int Get2DEffectBoundingBox(int nId, float* pLeft, float* pBottom, float* pRight, float* pTop) override;
    int Set2DEffect_TexCood(int, float, float, float, float, float, float, float, float) override { return 1; }
    int Set2DEffect_3DDVEMatriArray(int nId, float* pMatrices, int nCount, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffect_SoftWipeWidth(int nId, float fWidth, VYR3D_2DEffect_Take nTake) override;
    float Get2DEffect_SoftWipeWidth(int nId, VYR3D_2DEffect_Take nTake) override;
    int Set2DEffect_Plugin(int, const char16_t*, const char16_t*, VYR3D_2DEffect_Take) override;
    int SetGoTakeNoMode(int nId, int nMode, VYR3D_2DEffect_Take nTake) override;
    int GetGoTakeNoMode(int nId, VYR3D_2DEffect_Take nTake) override;
    int Get2DEffect_NowPlugin(int, char16_t* pszPlugin, char16_t* pszEffect, VYR3D_2DEffect_Take) override;
    int SetFilter_Type(int, VYR3D_2DEffect_FilterType, int) override { return 0; }
    int GetFilter_Type(int) override { return 0; }
    int GetFilter_Direction(int) override { return 0; }
    int SetFilter_Parameter(int, int, int, int, int) override { return 0; }
    int GetFilter_Parameter(int, int*, int*, int*, int*) override { return 0; }
    int SetFilter_LightingParameter(int, float, float, VYR3D_COLOR4F, float, float, float) override { return 0; }
    int GetFilter_LightingParameter(int, float*, float*, VYR3D_COLOR4F*, float*, float*, float*) override { return 0; }
    int GetLayerGroupLength(int nGroup) override;
    int GetLayerIDInGroup(int nGroup, int n) override;
    int SetLayerGroupParallelProjection(int, int) override { return 1; }
    int AttachScene_CurrentFromTemp(int nIndex, int nGroup, int n1, int n2, int nFlags) override;
    int AttachMotion_MLine(int, CLumora3DMotionPack*, int, int, int) override { return 0; }
    int SetRandomMotion_MLine(int, int) override { return 0; }
    int GetRandomMotion_MLine(int, int*) override { return 0; }
    int GetMorionDelay_MLine(int, int*, int*) override { return 0; }
    int SetDrawLayerMaskFlag(int, int) override { return 0; }
    int SetRenderingLayerMode(int, VYR3D_RENDERING_LAYER_MODE) override { return 1; }
    int LoadCollada(const char16_t*) override { return 0; }
    int GetColladaTextureCount(const char16_t*) override { return 0; }
    int GetColladaTextureUri(const char16_t*, int, char16_t*, int) override { return 0; }
    int SetFilePath_ImportObject(int, const char16_t*) override { return 0; }
    int SetSizeAdjust_ImportObject(int, VYR3D_ImportSizeAdjust) override { return 0; }
    int SetManualAdjust_ImportObject(int, float, float, float, float, float, float) override { return 0; }
    int SetTexture_ImportObject(int, int, VYR3D_TEXTURE_HEADER*, void*, MemReleaseMode) override { return 0; }
    int SetDepuryInputSDITexture(void*, int, int) override { return 1; }
    int SetStencil(int, int) override { return 0; }
    CErrorMessenger* GetErrorRecorder() override;

    CVyr3DScene* GetRoot() override;
    CVyr3DScene* GetStoredScene(int nIndex) override;
    int SetAudioCtrl(void* pAudio) override;
    int ChangeLayerInsert(int nTo, int nFrom) override;
    int SetLayerGroupNo(int nLayer, int nGroup) override;
    int GetLayerGroupNo(int nLayer) override;
    int DeleteLayersInGroup(int nGroup) override;

    // ---- What the software renderer asks of the displayed scene (stored
    // scene 0). Group -1 is every layer ----
    // One scene step of every object; nLongroll scales sequence rolls.
    void StepDisplayed(int nSteps, float fLongroll);
    // Draws the displayed scene (or, with bCurrent, the current one) over
    // the frame, whose size the scene units map onto; every row of pDst is
    // nWidth pixels; frames of 1080 lines and more are split over the
    // worker pool. pCovered, one entry a row, holds the part [first, end)
    // of each row that may hold pixels (the rest is clear) and grows with
    // what is drawn; without it every pixel is composited. pStale, one
    // entry a row, names parts that still hold an earlier frame's pixels:
    // with pCovered each is cleared, or overwritten by the first picture
    // drawn into its row, before anything else is drawn there, and then
    // emptied, and what no picture met is left for the caller to clear once
    // the frame's last scene is drawn; without pCovered all are cleared
    // first. nParity 0 or 1 draws only the even or the odd rows (one field).
    void DrawScene(uint32_t* pDst, int nWidth, int nHeight, int nGroup, bool bCurrent,
                   std::vector<std::pair<int, int>>* pCovered = nullptr,
                   std::vector<std::pair<int, int>>* pStale = nullptr, int nParity = -1);
    // Whether the displayed scene changed or runs an effect since the last
    // MarkDrawn.
    bool NeedsRedraw();
    void MarkDrawn();
    int Play(int nGroup, bool bPlay);
    int Take(int nGroup);
    // Every object back at take 0 and time 0.
    void ResetMotion();
    int CheckEndMotion(int nGroup);
    int CheckLastTake(int nGroup);
    // Whether the scene's motion has ended so that no further take follows:
    // true once the last take has come, or, for a motion that runs without
    // a take, once that motion has reached its end.
    int CheckEndSceneMotion(int nGroup);
    int CheckStillEnd(int nGroup);
    int CheckInfTake(int nGroup);
    int FinishRepeatAnim(int nId);
    int SetTextureFrame(int nKey, int nFrame);
    // The take-0 sound of the displayed scene while it shows.
    void* GetAudioCtrl();
    bool HasDisplayed();
    // Removes the current scene as Remove3DScene does and hands it over, so
    // that a caller holding locks of its own frees it (its pictures can be
    // hundreds of megabytes) after letting them go.
    std::shared_ptr<CKwSoftSceneData> TakeCurrentScene();

    // Whether this path draws the 2D effect kind and direction as the
    // render library's GL path does, within 1 a channel of the composited
    // picture: plain, cut, wipe, roll and whole fade. DVE matrices,
    // sequence rolls and image sequences it scales, pages or has not been
    // measured otherwise than GL, and the rest
    // (turn, zoom, focus, burst, stream, circle, soft and centre wipes,
    // ...) it shows as cuts.
    static bool DrawsLikeGL(int nKind, int nDir);
    // Whether the scene was given, since the last call, something this
    // path cannot draw as the render library does (a 3D scene file, an
    // object of another type, an effect DrawsLikeGL refuses, a soft
    // wipe edge, a plug-in, a DVE matrix that turns or shears); the mark
    // is cleared by the call. A caller that must show every caption as GL
    // would moves to the library on it.
    bool TakeNeedsLibrary();

    // Data kinds and sizes SetTexture accepts: at most this many pixels in
    // one page and this many pages.
    static constexpr int64_t kMaxPagePixels = int64_t(8192) * 8192;
    static constexpr int kMaxPages = 65536;

private:
    CKwSoftSceneData* Current() const { return m_pScenes[0].get(); }
    int ObjectOf(int nId, struct CKwSoftObject** ppObject);
    // SetTexture for pages of pixels (data kinds 0, 3 and 5).
    int SetPictureTexture(int nId, const VYR3D_TEXTURE_HEADER& h, void* pData, MemReleaseMode nMode);
    void Record(const char16_t* pszFunc, const char16_t* pszMsg);

    mutable std::recursive_mutex m_cs;
    // [0] the current scene, [1 + n] stored scene n.
    std::unique_ptr<CKwSoftSceneData> m_pScenes[1 + kStoredScenes];
    int m_nNextId = 1;
    float m_fUnit = 1.0f;           // the reduce mode's scale of pixel values
    unsigned int m_nVersion = 0;
    void* m_pAudio = nullptr;
    std::unique_ptr<CKwSoftRecorder> m_pRecorder;
    bool m_bNeedsLibrary = false;   // guarded by m_cs; see TakeNeedsLibrary
};
