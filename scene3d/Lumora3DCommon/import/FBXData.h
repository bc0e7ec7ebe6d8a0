#pragma once
// CImportData and CFBXData: one imported model (an FBX or COLLADA file),
// loaded through the model scene facade, converted once to Y up,
// right-handed centimetres, and kept beside its file as the model cache
// "<model>.bin.fbx" (Assimp's binary dump of the converted scene; a cache
// from another machine in binary FBX still reads). The cache is used only
// while it is not older than its model (a model exported again is read
// again and its cache rewritten); DeleteImportCache clears it. A load that
// fails says why in the debug log, naming the file.
//
// The imported scene is kept only until the display tree has copied what
// it needs: nothing of the tree points into it, so a released model leaves
// no dangling node.

#include <array>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <string>
#include <vector>

#include "platform/CString.h"

class CGetErrorRecoder;
class CLm3dModelScene;
class CFBXNode;

// One texture of the model (one per distinct texture reference of its
// materials, in material order).
struct FBX_TEXTURE_ENTRY {
    uint8_t bLoaded = 0;
    uint8_t bAlpha = 0;                 // a pixel's alpha below 248, blend mode not 4
    int nWidth = 0, nHeight = 0;
    int nBytesPerPixel = 0;
    unsigned int nGlTexture = 0;
    int nIndex = 0;
    CString strUvSet;                   // the UV set when the file was found
    CString strFile;                    // the last place looked up (the found file)
};

// A picture given by a caller in place of a texture's file.
struct FBX_TEXTURE_REPLACEMENT {
    std::vector<uint8_t> pixels;
    int nWidth = 0, nHeight = 0, nBits = 0;
    uint8_t bApplied = 0;
    CString strName;
};

// Texture number, GL texture name and alpha flag that a model's user puts
// in place of a texture of the model.
struct FBX_TEXTURE_OVERRIDE {
    int nTexture;
    unsigned int nGlTexture;
    int nAlpha;
};

struct FBX_DRAW_PARAM {
    int nSizeAdjust;                    // 1: the model's own camera
    int nImportLight;
    int nEnvMapMode;
    int nDepthOnly;
    int nOverrideCount;
    int nReserved;
    const FBX_TEXTURE_OVERRIDE* pOverrides;
};

class CImportData {
public:
    explicit CImportData(CGetErrorRecoder* pErrorOwner);
    virtual ~CImportData();
    CImportData(const CImportData&) = delete;
    CImportData& operator=(const CImportData&) = delete;

    virtual int GetCacheMode();
    virtual void SetCacheModeRef(int* pMode);
    virtual float GetScale();
    virtual const CString& GetPath();
    virtual const CString& GetFullPath();
    virtual int HasCache() = 0;
    virtual int RunStreamSetTexture() = 0;
    virtual int MakeMesh(void* pContext, int nLayerValue, int bTransparencyRevision,
                         const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides) = 0;
    virtual int DestroyMesh() = 0;
    virtual void UpdateFrame(int nEvaluation, float fFrame, int nSizeAdjust, int bSort) = 0;
    virtual int Draw(int nPass, const FBX_DRAW_PARAM* pParam) = 0;
    virtual int DrawPick(const FBX_DRAW_PARAM* pParam) = 0;
    virtual int Load(const char16_t* pszPath) = 0;
    virtual int Release() = 0;
    virtual int GetTransparentCount() = 0;
    virtual int GetOpaqueCount() = 0;
    virtual int GetTextureNum() = 0;
    virtual void GetTextureName(int nIndex, char16_t* pszDst, int nSize) = 0;
    virtual void ReleaseTextures() = 0;
    virtual int SetTextureByIndex(int nIndex, const void* pPixels, int nWidth, int nHeight, int nBits) = 0;
    virtual int SetTextureByName(const char16_t* pszName, const void* pPixels, int nWidth, int nHeight, int nBits) = 0;
    virtual void GetBoundingBox(float* pMin, float* pMax, int nFlag) = 0;
    virtual float GetFrameLength() = 0;
    virtual void GetFirstChildPosition(float* pPos) = 0;
    virtual int GetTextureFileName(int nIndex, char16_t* pszDst) = 0;

    int GetDisplayListUsers() const { return m_nDisplayListUsers; }

protected:
    float m_fScale = 1.0f;
    CString m_strPath;                  // as given to Load
    CString m_strFullPath;              // the local path of the file found for it
    int m_nTextureCount = 0;
    std::vector<FBX_TEXTURE_ENTRY> m_textures;
    int m_nReplacementCount = 0;
    std::vector<FBX_TEXTURE_REPLACEMENT> m_replacements;
    std::binary_semaphore m_textureLock {1};    // both texture tables, against texture threads
    int m_nDisplayListUsers = 0;
    CGetErrorRecoder* m_pErrorOwner = nullptr;
    int* m_pCacheMode = nullptr;
};

class CFBXData : public CImportData {
public:
    explicit CFBXData(CGetErrorRecoder* pErrorOwner);
    ~CFBXData() override;

    // A model always sees cache mode 1.
    void SetCacheModeRef(int* pMode) override;
    float GetScale() override;
    int HasCache() override;
    int RunStreamSetTexture() override;
    int MakeMesh(void* pContext, int nLayerValue, int bTransparencyRevision, const FBX_TEXTURE_OVERRIDE* pOverrides,
                 int nOverrides) override;
    int DestroyMesh() override;
    void UpdateFrame(int nEvaluation, float fFrame, int nSizeAdjust, int bSort) override;
    int Draw(int nPass, const FBX_DRAW_PARAM* pParam) override;
    int DrawPick(const FBX_DRAW_PARAM* pParam) override;
    // 1 when the model is loaded (from its cache when one exists, else from
    // the source, converted, with the cache written when the folder lets
    // it be), 0 otherwise with both paths cleared.
    int Load(const char16_t* pszPath) override;
    int Release() override;
    int GetTransparentCount() override;
    int GetOpaqueCount() override;
    int GetTextureNum() override;
    void GetTextureName(int nIndex, char16_t* pszDst, int nSize) override;
    void ReleaseTextures() override;
    int SetTextureByIndex(int nIndex, const void* pPixels, int nWidth, int nHeight, int nBits) override;
    int SetTextureByName(const char16_t* pszName, const void* pPixels, int nWidth, int nHeight, int nBits) override;
    void GetBoundingBox(float* pMin, float* pMax, int nFlag) override;
    float GetFrameLength() override;
    void GetFirstChildPosition(float* pPos) override;
    int GetTextureFileName(int nIndex, char16_t* pszDst) override;

    // Fills the texture table from the scene's materials, looking for each
    // file below strModelFolder (local) where the file's own name fails.
    int makeTextureTable(const CString& strModelFolder);
    // The GL textures of every entry, in the current GL context.
    int makeMesh_Texture();

    // Read access for the display tree, valid while the model is loaded.
    CLm3dModelScene* GetModelScene() { return m_pScene.get(); }
    const FBX_TEXTURE_ENTRY* GetTextureEntry(int nIndex) const;
    // The table entry of a material's first texture in a colour slot
    // (CLm3dModelScene::kSlot*), -1 for none.
    int GetMaterialTextureEntry(int nMaterial, int nSlot) const;

    // The cache file of a model file (local path).
    static std::string CachePathOf(const std::string& strLocalModelPath);

    // The GL textures, the display tree and the two draw-item lists from
    // the scene (model lock held, GL context current): 1 when made.
    int makeMesh(int bTransparencyRevision, const FBX_TEXTURE_OVERRIDE* pOverrides, int nOverrides);
    CFBXNode* GetRoot() const { return m_pRoot; }
    CFBXNode* GetOpaqueItem(int n) const { return n >= 0 && n < m_nOpaqueCount ? m_ppOpaque[n] : nullptr; }
    CFBXNode* GetTransparentItem(int n) const
    {
        return n >= 0 && n < m_nTransparentCount ? m_ppTransparent[n] : nullptr;
    }
    int GetReplacementCount() const { return m_nReplacementCount; }
    const FBX_TEXTURE_REPLACEMENT* GetReplacement(int n) const
    {
        return n >= 0 && n < m_nReplacementCount ? &m_replacements[n] : nullptr;
    }
    // The display tree left out the levels below nLevels; said once a load.
    void NoteTreeCut(int nLevels);
    // Tests: how often the transparent items were sorted.
    int GetSortCountForTest() const { return m_nSortCount; }

private:
    void FreeTextureTables();
    // The tree, its GL lists and textures, the item lists (GL context current).
    void FreeMeshes();
    // The tree's memory only, for a model ended without its context.
    void FreeTreeMemory();
    void GivePendingReplacements();
    void SortTransparent();

    float m_projection[16] {};
    std::unique_ptr<CLm3dModelScene> m_pScene;
    CFBXNode* m_pRoot = nullptr;        // the display tree (built at draw time)
    float m_fLastUpdate = -1.0f;
    float m_lastMatrices[32] {};
    float m_fFrameLength = -1.0f;
    int m_nOpaqueCount = 0;
    CFBXNode** m_ppOpaque = nullptr;
    int m_nTransparentCount = 0;
    CFBXNode** m_ppTransparent = nullptr;
    // Assimp has no texture objects: per material, the table entry of each
    // colour slot's first texture (-1 none).
    std::vector<std::array<int, 18>> m_materialTextures;
    int m_nSortCount = 0;
    bool m_bCutSaid = false;            // the tree's cut was logged since the load
};

// The local path a model path names: a relative path below the library's
// folder, a stored Windows path through the drive map.
std::string Lm3dModelLocalPath(const CString& strPath);
