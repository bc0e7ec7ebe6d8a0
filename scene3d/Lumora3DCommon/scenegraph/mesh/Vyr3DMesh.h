#pragma once
// CVyr3DMesh: the drawable that carries extruded geometry. Its parts
// (CMesh) hold the display lists, materials, part textures and colour
// motions; the object adds one texture source shared by every part, a
// shader effect, a stencil mode and the build header that says what the
// geometry builders of figures and characters make. A plain mesh
// ("Object_Plain_Mesh") builds nothing itself and draws the parts loaded
// into it.
//
// The build header is copied from the caller and saved verbatim; its
// length field says how much build data follows it, which only figures
// and characters keep. Textures, lists and programs are made by MakeMesh
// and released by DestroyMesh on the GL thread; settings made between
// take effect at the next make.
//
// The virtual operations keep their slot order: figures and characters
// add theirs behind them.

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/Effect.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DDrawObject.h"

class CMesh;
class TdOutline;
class EnvMapTexture;
class EdgePrimitive;
class LineMapTexture;

// What a text line with surface parts ("Object_Plain_Group_GColor_MLinePlus")
// shows the meshes inside it: its environment-map, edge and line-map parts
// and its effect. None of them is owned by the mesh.
class ILm3dSurfaceParts {
public:
    virtual EnvMapTexture* GetEnvMapPart() = 0;
    virtual EdgePrimitive* GetEdgePart() = 0;
    virtual LineMapTexture* GetLineMapPart() = 0;
    virtual Effect* GetLineEffect() = 0;

protected:
    ~ILm3dSurfaceParts() = default;
};

class CVyr3DMesh : public CVyr3DDrawObject {
public:
    enum { kMaterialFloats = 17, kBuildHeaderBytes = 304, kSourceBytes = 188 };

    explicit CVyr3DMesh(int32_t nID = 0);
    // Texture names still held are logged, not deleted: no GL context can
    // be assumed here.
    ~CVyr3DMesh() override;

    // The tree and the object base.
    int UpdateObject() override;
    // Answers kLm3dQueryPartColour with the first part's current colour.
    void* QueryFromAncestor(int nArg) override;
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // "mesh" records become parts; the others are the base's.
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
    void RebuildFileList() override;
    int SetWaitFirst(int32_t nWait) override;
    int SetTakeFrame(int32_t nKey, int32_t nFrame) override;
    void SetSingleTextureMode(int bOn) override;
    int AdjustExtendTime(float fFactor, int bRecurse, int bAll) override;
    int AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert) override;
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    int32_t CountPrimitives(int bFlag) override;
    void GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter) override;
    int StreamTextures(int nArg) override;
    int FinishCurrentLoop(int nArg) override;
    int EvaluatePose() override;
    void DrawShadow(int nFlags) override;
    void DrawForSelection() override;
    void DrawMoveHandle(int nState, float fSize) override;
    void DrawRotateHandle(int nState, float fSize) override;
    void DrawScaleHandle(int nState, float fSize) override;
    void DrawListsOnly() override;
    int CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes) override;
    void AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter) override;
    void SetTime(float t, int bRecurse) override;
    void SetTimeNoStore(float t, int bRecurse) override;
    int ClampToTake(int bRecurse) override;
    int IsMediaFinished(int bRecurse) override;
    int IsLooping(int bRecurse) override;
    int32_t GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne) override;
    int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal) override;
    int HasKeys(int bRecurse) override;
    int InitMotion(int bRecurse) override;
    int AttachMotion(FilePackBase* pPack, int bRecurse) override;
    int WriteMotionText(CFile* pFile, const CString& strIndent) override;
    int32_t ApplyTimeMapping(int32_t nEvenOnly) override;
    int32_t MoveStartToWait() override;

    // The drawable interface.
    int GetMeshCount() override;
    // Pass 0 draws the opaque parts, pass 1 the translucent ones (after a
    // depth pre-pass in render modes 0 and 3); 0 when not shown.
    int Draw(int nPass, DrawContext* pContext) override;
    int DrawEdge(EdgePassContext* pContext) override;
    // Only the record's program stack is used.
    int DrawCutOutPass(EdgePassContext* pContext) override;
    int DrawStencilMaskPass() override;
    int SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership) override;
    void GetTextureInfo(TextureSourceInfo* pOut) override;
    int HasCutOutParts() override;
    int HasStencilMaskParts() override;
    int IsTranslucent() override;
    int HasOpaque() override;
    void SetStencil(int nMode) override;
    int GetStencil() override;

    // The mesh's own operations.
    // Null when memory runs out.
    virtual CMesh* AddMeshPart();
    virtual int RemoveMeshPart(int nIndex);
    virtual CMesh* GetMeshPart(int nIndex);
    virtual int SetBuild3DInfo(const VYR3D_OBJECT_BUILDINFO* pHeader, const void* pData, int nReduceMode);
    virtual int SetPartTexture(int nIndex, const TextureSourceInfo* pInfo, void* pData, int nOwnership);
    virtual int SetMaterialInfo(int nIndex, const VYR3D_MATERIAL_INFO* pInfo, int bNotify);
    virtual int CopyPartMotions(int nSource, int bDiffuse, int bAmbient, int bSpecular, int bShininess,
                                int bEmission);
    virtual int SetEffectKindOne(int nKind);
    virtual int SetEffectTextureOne(const TextureSourceInfo* pInfo, void* pData, int nOwnership);
    // Null: the own effect.
    virtual int UseEffect(Effect* pEffect);
    virtual const VYR3D_OBJECT_BUILDINFO* GetBuildHeader();
    virtual const uint8_t* GetBuildData();
    virtual void SetReservedValue(int nValue);
    // Builds the outline geometry into the five lists; a plain mesh has
    // none to build (0).
    virtual int BuildOutlineGeometry(HDC hDC, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation);
    virtual void ApplyFitScale();
    virtual void UpdatePartColours();
    // Texture binding while the passes draw.
    virtual void BindFrameTexture();
    virtual void ApplyTextureEnvironment(CMesh* pPart, int bRepeat);

    // The shadow pass with its answer: whether the mesh counts as
    // translucent (0 when not shown). The tree's slot answers nothing.
    int DrawShadowPass(int nFlags);

    // The geometry box builders write and the passes read.
    float* GetBoxMin() { return m_boxMin; }
    float* GetBoxMax() { return m_boxMax; }
    const float* GetMaterialFactors() const { return m_materialFactors; }
    CTextureChannel& GetTextureChannel() { return m_texture; }
    const TextureAtlasEntry& GetAtlasCell() const { return m_atlasCell; }
    Effect* GetEffectInUse() { return m_pEffect; }
    Effect& GetOwnEffect() { return m_effect; }
    GLuint GetCutOutProgram() const { return m_nCutOutProgram; }
    LineMapTexture* GetLineMapPart() { return m_pLineMap; }

protected:
    // The outline builds of figures and characters share these steps: the
    // shape's defaults, lists, box and extrusion settings from the header
    // (the edge build widens by the edge width), the texture source's
    // factors and the effect's two values.
    void SetUpOutline(TdOutline& shape, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation);
    // The polygon counts and texture-outside flags of a compiled shape: all
    // of them into one part, or list by list into five.
    void TakeOutlineCounts(const TdOutline& shape);
    void ReleaseAllLists();
    void ReleaseEmptyParts();

    // The GL textures of kinds 0, 3 and 5 (or the atlas cell of a single
    // still): 1, or 0 for a depth other than 24 or 32 bits.
    int MakeOwnTextures(int64_t nBudget);
    void ReleaseOwnTextures();
    void ResetFrameCounters();
    // The time the scene clock picks frames at.
    int32_t SceneTime() const;
    StreamRequest MakeStreamRequest();
    // The atlas of the enclosing scene root; null without one.
    CTextureDataSet* RootAtlas();
    // Whether a part's alpha or a source's alpha flag makes it translucent.
    static int HasAlphaFlag(const TextureSourceInfo* pInfo);
    // The frame counters and parts at time t, then the colours and pose.
    void ApplyTime(float t);
    bool ReadSource(CChunkCtrl* pStream, COwnDataBlock& block);

    // The passes' shared steps.
    // Object matrix, fit scale and centring by the box.
    void ApplyObjectPlacement();
    // Texturing on or off by the part's and the mesh's textures; on or off.
    bool EnableTexturing(CMesh* pPart);
    // The alpha flag that applies to a part: the line map's when it has a
    // texture, else the mesh source's or the part source's.
    int PartAlphaFlag(CMesh* pPart);
    // Lighting on and only the material groups that differ from GL's sent.
    static void SetLitMaterial(CMesh* pPart);
    // Lighting off with the diffuse colour.
    static void SetUnlitColour(CMesh* pPart);
    // The texture matrix of a part: from its compiled list (compiled on
    // first use) or, with bCompiled 0, set directly.
    void ApplyPartTextureMatrix(CMesh* pPart, int bCompiled);
    void WriteTextureMatrix(CMesh* pPart);
    // Whether a part's textures repeat: no fit mode and a side or bevel.
    int PartRepeats(CMesh* pPart, int nIndex);
    // The frame texture on unit 0; bUpload refills the single texture.
    void BindMeshFrame(int bUpload);
    static void CallSurfaceLists(CMesh* pPart);
    bool ReadFirstSource(CChunkCtrl* pStream, COwnDataBlock& block);

    std::vector<uint8_t> m_buildData;          // absent when empty
    VYR3D_OBJECT_BUILDINFO m_buildHeader {};
    CTextureChannel m_texture;                 // source, data, names, counters, stream, movie controls
    float m_boxMin[3] = {};
    float m_boxMax[3] = {};
    float m_materialFactors[kMaterialFloats];
    std::vector<CMesh*> m_parts;               // owned
    TextureAtlasEntry m_atlasCell {};
    LumaMaskTarget m_mask {};
    EnvMapTexture* m_pEnvMap = nullptr;
    EdgePrimitive* m_pEdge = nullptr;
    LineMapTexture* m_pLineMap = nullptr;
    Effect m_effect;
    Effect* m_pEffect;
    GLuint m_nCutOutProgram = 0;
    GLuint m_nOwnCutOutProgram = 0;
    int32_t m_nStencil = 0;
    int32_t m_nReserved = 0;
};
