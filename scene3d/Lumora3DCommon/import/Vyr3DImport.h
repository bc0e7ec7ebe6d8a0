#pragma once
// CVyr3D_Import: the scene object that shows an imported model (FBX or
// COLLADA) in a layer. It keeps the model's paths and the settings that fit
// it into the scene, takes the loaded model from the scene root's model
// pool, makes the model's display lists with its own, and keeps
// replacement textures that retexture the model's materials.
//
// The model is shared through the pool and never owned here; the
// object's destruction gives its uses of the pool back.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/StreamingTextureBuffer.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

class COwnDataBlock;

class CColladaPool;
class CImportData;
struct FBX_TEXTURE_OVERRIDE;

// Values of mSizeAdjust (VYR3D_ImportSizeAdjust).
enum : int32_t {
    kImportOwnCamera = 1,       // the model's own camera, unscaled
    kImportHdPixels = 2,        // model units taken as HD pixels
    kImportFit = 3,             // scaled by the fit scale
    kImportFitCentred = 4,      // fit scale, box centre at the origin
    kImportFitSymmetric = 5,    // fit scale, box symmetric about the origin
};

class CVyr3D_Import : public CVyr3DDrawObject {
public:
    // One replacement texture: the model texture it stands for, its
    // header, its data and who frees the data (0 a copy of ours, 1 the
    // caller's never freed, 2 the caller's freed here, other no data).
    struct TextureEntry {
        int32_t nNumber = 0;
        TextureSourceInfo info {};
        void* pData = nullptr;
        int32_t nMode = -1;
    };
    // What MakeMesh made for an entry.
    struct TextureState {
        std::vector<unsigned int> names;    // one per image (0: not uploaded)
        int32_t nFrame = 0;
        int32_t nLoop = 0;
        int32_t nFirstNumber = 0;
        int32_t nLastFilled = -1;
        bool bPrepared = false;
        std::unique_ptr<CStreamingTextureBuffer> pStream;
        TextureChannelTime time;
    };

    explicit CVyr3D_Import(int32_t nID = 0);
    ~CVyr3D_Import() override;

    // The own-data block after the base block: paths, fit, flags, the
    // texture table and the extra value.
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // The model file, the texture entries' files and the model's textures.
    void RebuildFileList() override;
    void DumpOwnInfo(CString& strOut, const CString& strIndent) override;

    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    void GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter) override;
    void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter) override;
    void SetTime(float t, int bRecurse) override;
    void SetTimeNoStore(float t, int bRecurse) override;
    int SetTakeFrame(int32_t nKey, int32_t nFrame) override;
    int IsMediaFinished(int bRecurse) override;
    int IsLooping(int bRecurse) override;
    // Runs every texture stream once (the far window with a non-zero
    // argument), then the model's.
    int StreamTextures(int bFar) override;
    // The object's matrix with the model's position offset.
    void CaptureModelView(ArTrackingTable* pTable) override;
    void DrawForSelection() override;
    // Handles stand at the model's box centre, scaled to the scene.
    void DrawMoveHandle(int nState, float fSize) override;
    void DrawRotateHandle(int nState, float fSize) override;
    void DrawScaleHandle(int nState, float fSize) override;

    int Draw(int nPass, DrawContext* pContext) override;
    // Replacement textures come through SetTextureEntry; the mesh-only
    // operations have fixed answers.
    int SetTexture(const TextureSourceInfo*, void*, int) override { return 1; }
    void GetTextureInfo(TextureSourceInfo*) override {}
    int HasCutOutParts() override { return 0; }
    int HasStencilMaskParts() override { return 0; }
    int IsTranslucent() override;
    int HasOpaque() override;
    void SetStencil(int) override {}
    int GetStencil() override { return 0; }

    virtual unsigned int GetTextureId(int nIndex);

    // 1, or 0 when memory runs out. Takes effect at the next MakeMesh.
    int SetTextureEntry(int32_t nNumber, const TextureSourceInfo* pInfo, const void* pData, int32_t nMode);
    // Frames: the larger of the object's own and the model's animation.
    int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal) override;
    int32_t GetLength() { return GetLastKeyTime(0, 0, 0); }

    // Settings, written by the scene interface.
    int mSizeAdjust = 1;
    int mTransRevision = 1;
    int mEnableImportLight = 1;
    int mTransSort = 1;
    int mMapEnvMode = 0;
    CString mFilePath;
    CString mSecondPath;                // kept from the scene file
    CString mLocalPath;                 // the file name in the scene file's folder
    float mAdjustPosition_HD[3] = {0.0f, 0.0f, 0.0f};
    float mAdjustSize_HD[3] = {0.0f, 0.0f, 0.0f};
    int32_t mExtraValue = 0;

    enum { kPathUnits = 520, kRecordBytes = 188 };

    // The pool of the scene root above, bound when the path is set; MakeMesh
    // takes the root's pool again when it finds one.
    void SetPool(CColladaPool* pPool) { m_pPool = pPool; }
    CImportData* GetModel() const { return m_pModel; }
    const float* GetFitScale() const { return m_fitScale; }
    const float* GetBoxMin() const { return m_boxMin; }
    const float* GetBoxMax() const { return m_boxMax; }
    const std::vector<TextureEntry>& GetTextureEntries() const { return m_entries; }
    const std::vector<TextureState>& GetTextureStates() const { return m_states; }

private:
    void FreeEntryData(TextureEntry& e);
    void FreeEntries();
    CImportData* LoadFromPool(const CString& strPath, bool bRecordError);
    // One stored texture entry into e; false on a short read (e holds
    // nothing then).
    bool ReadEntry(COwnDataBlock& block, int32_t nRecordBytes, TextureEntry& e);
    int PrepareTextures(int64_t nBudget);
    std::vector<FBX_TEXTURE_OVERRIDE> BuildOverrides();
    float ModeScale() const;
    void FitTransform();
    void SetTextureCounters(float t);
    bool Drawable();
    // The parent's matrix, the offset, the position and the box centre,
    // scaled by the handle size.
    void PlaceHandle(float fSize);

    float m_boxMin[3] = {0.0f, 0.0f, 0.0f};
    float m_boxMax[3] = {0.0f, 0.0f, 0.0f};
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
    float m_fitScale[3] = {1.0f, 1.0f, 1.0f};
    float m_unusedScale[3] = {1.0f, 1.0f, 1.0f};
    CImportData* m_pModel = nullptr;
    std::vector<TextureEntry> m_entries;
    std::vector<TextureState> m_states;
    // Guards the texture table and states against streaming threads; the
    // stream services take it themselves.
    std::mutex m_textureLock;
    StreamRequest RequestFor(size_t nEntry);
    CColladaPool* m_pPool = nullptr;
    struct PoolUse {
        CString strPath;
        int nToken;
    };
    std::vector<PoolUse> m_poolUses;    // each path this object loaded into the pool
};

inline constexpr float kLm3dImportUnit = 0.07670621573925018f;
