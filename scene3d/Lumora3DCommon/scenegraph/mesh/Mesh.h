#pragma once
// CMesh: one surface of a drawable 3D object. A part owns what is drawn
// with its geometry: the display lists, the material and the five colour
// motions that animate it, the texture channel and the changed flag that
// tells the owner to redraw. The colour motions are embedded children of
// the part, so a part is never moved once built.
//
// Material layout (17 floats): diffuse RGBA, ambient RGBA, specular RGBA,
// shininess, emission RGBA. The optional factors of the owner use the same
// layout: multipliers, except the shininess addend.
//
// The texture: the part is a texture channel with a cell in the scene's
// atlas for a single still, its time taken from the scene clock
// (GetSceneClock), a texture-environment list and a luminance-mask target
// for streamed sources. Texture operations run on the GL thread with the
// context current; only the stream services meet the channel from their
// own threads, through its lock.
#include <GL/gl.h>

#include <cstdint>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/EffectGlHelpers.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureAtlas.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureChannel.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

class FilePackBase;
struct Lumora3DSceneClock;

// The QueryFromAncestor question a part asks above its owner: the answer
// is the 17-float current colour of the enclosing mesh object's first part.
inline constexpr int kLm3dQueryPartColour = 0x4D455348;

class CMesh : public CEditorObject {
public:
    enum { kMaterialFloats = 17, kSingleLists = 4 };
    CMesh();
    ~CMesh() override;
    int QueryFlag1() override { return 0; }
    int QueryFlag2() override { return 0; }
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // After the children's files: a movie or still its name, a numbered
    // series each number below the frame count, a list each of its names.
    void RebuildFileList() override;

    virtual void SetTimeOwner(CExtendTimeInterface* pOwner);
    virtual int IsChanged() { return m_bChanged; }
    virtual void ClearChanged() { m_bChanged = 0; }
    // 1, or 0 when GL gave no lists (nothing stored then).
    virtual int GenLists(int32_t n);
    // The surface range and the four single lists.
    virtual void DeleteLists();
    virtual int GenEdgeLists(int32_t n);
    virtual void DeleteEdgeLists();
    virtual int32_t GetListCount() { return m_nListCount; }
    virtual GLuint GetListBase() { return m_nListBase; }
    virtual int32_t GetEdgeListCount() { return m_nEdgeListCount; }
    virtual GLuint GetEdgeListBase() { return m_nEdgeListBase; }
    virtual int32_t GetAbs() { return m_nAbs; }
    // With bConvert and a change of mode the motions' keys are converted
    // between absolute colours and offsets.
    virtual void SetAbs(int32_t nAbs, int bConvert);
    virtual void SetMaterial(const float* pMaterial);
    virtual float* GetMaterial() { return m_material; }
    virtual float* GetColor() { return m_color; }
    virtual void SetUnlit(int32_t n) { m_nUnlit = n; }
    virtual int32_t GetUnlit() { return m_nUnlit; }
    virtual void SetBlendMode(int32_t n) { m_nBlendMode = n; }
    virtual int32_t GetBlendMode() { return m_nBlendMode; }
    virtual void SetRenderKind(int32_t n) { m_nRenderKind = n; }
    virtual int32_t GetRenderKind() { return m_nRenderKind; }
    // Played out one time unit ahead of the scene-adjusted time.
    virtual int IsTextureFinished();
    // Two frames or more looping without end.
    virtual int IsEndlessTexture();
    // -1 when no motion has keys.
    virtual int32_t GetStartTime();
    // 0 when no motion has keys.
    virtual int32_t GetEndTime();
    virtual int HasKeys();
    virtual int32_t GetPolygonCount() { return m_nPolygonCount; }
    virtual void SetPolygonCount(int32_t n) { m_nPolygonCount = n; }
    // The part's block of the motion text; an empty name writes "Mesh{".
    virtual int WriteMotionText(CString& strOut, const CString& strIndent, const char16_t* pszName);
    virtual void ClearMotionKeys();
    // The pack's keys replace the channels' keys; the part leaves the load
    // in relative mode. 0 at the first key that cannot be deleted or added.
    virtual int LoadMotionPack(FilePackBase* pPack);
    virtual int ScaleKeyTimes(float f);
    virtual int ShiftKeyTimes(int32_t nDelta, int bConvert);
    // The factors stay the owner's; null removes them.
    virtual void SetMaterialFactors(const float* pFactors);
    // The colour at time t (t < 0: material, factors and c only); c is
    // multiplied into the diffuse colour or moves it.
    virtual void EvaluateColor(float t, const float* c, int bMultiply);
    // Takes a new source (modes 0 copy, 1 borrow, 2 adopt): 1, or 0 when a
    // copy cannot be allocated. The textures are released before by the
    // caller.
    virtual int SetTexture(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode);
    virtual void SetSingleTexture(int bFlag);
    // Counts the loop the time is in: 0 when the loops allowed are used
    // up, else 1 with the loops allowed ending with this one.
    virtual int UpdateLoopCount();
    // With the GL context current: the part's textures (in the atlas when
    // one is given and the image fits its rules) and the opening of its
    // stream; 1 on success.
    virtual int MakeGlTexture(uint64_t nBytesPresent, CTextureDataSet* pAtlas);
    // Runs the stream services once for the part.
    virtual int PrepareStream(int bFar);
    // Gives the atlas cell back to pAtlas and deletes the part's textures;
    // the time starts over. 1.
    virtual int ReleaseTexture(CTextureDataSet* pAtlas);
    // Binds the current frame without uploading anything.
    virtual void BindTexture();
    // The draw set-up: the current frame, the texture environment, the
    // wrap (repeat, border or edge) and, for streamed sources, the mask.
    virtual void SetupTexture(int bRepeat);
    virtual int HasTextureData() { return m_texture.m_pData ? 1 : 0; }
    virtual TextureSourceInfo* GetTextureSource() { return &m_texture.m_info; }
    virtual CStreamingTextureBuffer* GetStreamBuffer() { return &m_texture.m_stream; }
    virtual void* GetTextureData() { return m_texture.m_pData; }
    // Null until textures of the part's own are made.
    virtual GLuint* GetTextureNames() { return m_texture.m_textures.empty() ? nullptr : m_texture.m_textures.data(); }
    virtual CDiffuseMotion* GetDiffuseMotion() { return &m_diffuse; }
    virtual CAmbientMotion* GetAmbientMotion() { return &m_ambient; }
    virtual CSpecularMotion* GetSpecularMotion() { return &m_specular; }
    virtual CShininessMotion* GetShininessMotion() { return &m_shininess; }
    virtual CEmissionMotion* GetEmissionMotion() { return &m_emission; }
    // Set when the geometry's texture coordinates leave [0, 1]: such a
    // texture is never put into the atlas.
    virtual void SetTextureOutside(int32_t bFlag) { m_bTextureOutside = bFlag; }
    virtual int32_t GetTextureOutside() { return m_bTextureOutside; }
    // The time unless the source is frozen.
    virtual void SetFrame(int32_t nTime);
    // Moves the time on by nDelta and shows the frame before the last step
    // in the stream buffer; a movie without bExact keeps an even time.
    virtual void AdvanceFrame(int32_t nDelta, int bExact);
    // The time when the source's take filter (the frozen field) is nId or
    // -1. 1.
    virtual int SetFrameFor(int32_t nId, int32_t nTime);
    // Id 0 when the part has no image in the atlas.
    virtual TextureAtlasEntry* GetAtlasCell() { return &m_atlasCell; }
    virtual int CreateGlTextures(uint64_t nBytesPresent, CTextureDataSet* pAtlas);
    // The channels' values without keys: 0 in relative mode, the material
    // with the factors in abs mode.
    virtual void PushDefaults();
    virtual int WriteMotionBody(CString& strOut, const CString& strIndent);

    int32_t GetRecordVersion() const { return m_nRecordVersion; }
    GLuint GetSingleList(int i) const { return m_singleLists[i]; }
    // The drawing passes keep lists of their own among the single lists;
    // DeleteLists deletes them with the rest.
    void SetSingleList(int i, GLuint nList) { m_singleLists[i] = nList; }
    CTextureChannel& GetTextureChannel() { return m_texture; }
    // The frame shown now by the scene clock.
    int SceneFrame();
    const LumaMaskTarget& GetMaskTarget() const { return m_mask; }

protected:
    // The material with the factors applied, into pOut.
    void ApplyFactors(float* pOut) const;
    CMotion* Motion(int i);
    // The stream services' request for the part, with the scene clock.
    StreamRequest MakeStreamRequest(const Lumora3DSceneClock& clock);
    // The time frames are picked at under the clock.
    int32_t SceneTime(const Lumora3DSceneClock& clock) const;
    // Binds the atlas page unless it is bound; filters after a bind.
    void BindAtlasPage();
    void FreeMaskTarget();

    int32_t m_nAbs = 0;
    float m_material[kMaterialFloats] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
    int32_t m_nUnlit = 0;
    int32_t m_nBlendMode = 0;
    int32_t m_nRenderKind = 0;
    float m_color[kMaterialFloats] = {};
    GLuint m_nListBase = 0;
    int32_t m_nListCount = 0;
    GLuint m_nEdgeListBase = 0;
    int32_t m_nEdgeListCount = 0;
    const float* m_pFactors = nullptr;
    CDiffuseMotion m_diffuse;
    CAmbientMotion m_ambient;
    CSpecularMotion m_specular;
    CShininessMotion m_shininess;
    CEmissionMotion m_emission;
    int32_t m_nPolygonCount = 0;
    CTextureChannel m_texture;
    TextureAtlasEntry m_atlasCell {};
    LumaMaskTarget m_mask {};
    int32_t m_bTextureOutside = 0;
    int32_t m_bChanged = 1;
    GLuint m_singleLists[kSingleLists] = {};
    int32_t m_nRecordVersion = -1;
};
