/*
 * Holds the mesh side of a drawable 3D object: build data goes in, MakeMesh turns it into display
 * lists, textures and stream requests, and the time methods then pick the frame and colours to
 * show. Parts carry geometry, material and colour motions, while the mesh has a texture channel,
 * an effect and a material factor array that its parts point into. Most overrides combine the
 * parts' answer with the base class's. GL work belongs to MakeMesh, DestroyMesh and their texture
 * helpers. Reading and writing own data must keep the same field order, and part records are
 * loaded separately in ReadChildren.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/geometry/Outline.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DFigure.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EdgePrimitive.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/EnvMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LineMapTexture.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// Leaves a material unchanged: sixteen multipliers of 1, and a 0 at index 12 because the shininess
// factor is added. MakeMesh falls back to this table when the build header carries no factors of
// its own.
constexpr float kNeutralFactors[CVyr3DMesh::kMaterialFloats] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
// A part counts as invisible at or below this alpha and as opaque at or
// above the other.
constexpr float kInvisibleAlpha = 1.0f / 512.0f;
// The limits sit half an 8-bit colour step or so from the ends. An alpha of 254/255 is about
// 0.9961, below 0.9980, and counts as translucent; 1/255 is about 0.0039, above 0.0020, and still
// counts as visible.
constexpr float kOpaqueAlpha = 511.0f / 512.0f;
// The part names the scene interface addresses in motion packs.
constexpr const char16_t* kPartPacks[5] = {u"Mesh_Front", u"Mesh_Back", u"Mesh_Side", u"Mesh_BebelF", u"Mesh_BebelB"};

// Callers do the sum in 64 bits and saturate here, since signed 32-bit overflow is undefined. A
// time of 2147483647 moved on by one stays 2147483647.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Motion texts are ASCII with CR LF line ends, as the base writes them.
void PutText(CFile* pFile, const CString& strText)
{
    // Each UTF-16 unit gives one byte, except a line feed, which gives two, so "a\nb" becomes four
    // bytes. Units from 0x80 up become a question mark, and a surrogate pair therefore becomes
    // two. The 16 spare bytes are just a first reserve; the string still grows for longer texts.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(strText.GetLength()) + 16);
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char16_t c = strText.GetString()[i];
        if (c == u'\n') bytes += "\r\n";
        else bytes += static_cast<char>(c < 0x80 ? c : u'?');
    }
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// The keys of one "DiffuseMotion" pack item into a part's diffuse motion.
int LoadDiffuseItem(CMesh* pPart, FilePackBase* pNode)
{
    // nChannel moves on only for a child that really is a KeyFrameArray, so foreign children do
    // not shift the assignment. Arrays beyond the channel count are ignored, and channels that get
    // no array keep the keys they had.
    CDiffuseMotion* pMotion = pPart->GetDiffuseMotion();
    int32_t nChannel = 0;
    for (int32_t k = 0; k < pNode->GetChildCount() && nChannel < CMotion::kChannels; ++k) {
        auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(pNode->GetItem(k));
        if (!pKeys || pKeys->GetName() != u"KeyFrameArray") continue;
        CKeyFrameArray* pChannel = pMotion->GetChannel(nChannel++);
        // Old keys go from the front until none is left. A refused delete ends the load instead of
        // looping forever; channels handled before it keep their new keys.
        while (pChannel->GetKeyCount() > 0)
            if (!pChannel->DeleteKey(0)) return 0;
        const std::vector<LM3D_KEY_RECORD> keys = pKeys->GetRecords();
        if (!keys.empty() && !pChannel->AppendKeys(keys.data(), static_cast<int32_t>(keys.size()), 0)) return 0;
    }
    return 1;
}

// Gives the five colour motions an index so that callers can loop over them. The order must match
// the flags array in CopyPartMotions. Any index outside 0 to 3 answers with the emission motion,
// so loops must stop at 4.
CMotion* ColourMotion(CMesh* pPart, int i)
{
    switch (i) {
    case 0: return pPart->GetDiffuseMotion();
    case 1: return pPart->GetAmbientMotion();
    case 2: return pPart->GetSpecularMotion();
    case 3: return pPart->GetShininessMotion();
    default: return pPart->GetEmissionMotion();
    }
}

// The cut-out pass writes 1 - alpha of the textured colour into every
// channel, so that what the texture covers cuts the layer below.
const char s_szCutOutVertex[] =
    "void main()\n"
    "{\n"
    "\tgl_Position = ftransform();\n"
    "\tgl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
    "\tgl_FrontColor = gl_Color;\n"
    "}\n";
// An alpha of 1 gives 0 in all four channels, and an alpha of 0.25 gives 0.75. The projective
// lookup divides by the q coordinate that comes out of the texture matrix; with q at 1 it is an
// ordinary lookup.
const char s_szCutOutFragment[] =
    "uniform sampler2D texture0;\n"
    "void main()\n"
    "{\n"
    "\tvec4 c = texture2DProj(texture0, gl_TexCoord[0]) * gl_Color;\n"
    "\tgl_FragColor = vec4(1.0 - c.a);\n"
    "}\n";

} // namespace

// The effect in use starts as the mesh's own. UseEffect, or a line group found by MakeMesh, may
// point m_pEffect elsewhere, while m_effect remains the member that is loaded, saved and released
// here.
CVyr3DMesh::CVyr3DMesh(int32_t nID) : CVyr3DDrawObject(nID), m_texture(this), m_effect(this), m_pEffect(&m_effect)
{
    SetTypeName(u"Object_Plain_Mesh");
    SetName(u"メッシュオブジェクト");
    std::memcpy(m_materialFactors, kNeutralFactors, sizeof m_materialFactors);
}

CVyr3DMesh::~CVyr3DMesh()
{
    // Names still held here mean DestroyMesh has not released them. The destructor deletes no GL
    // names: it logs them and forgets them, so the release has to happen earlier, while the GL
    // context is current.
    if (!m_texture.m_textures.empty()) {
        Lm3dDbgLog().Printf(u"##ERROR##  CVyr3DMesh::~CVyr3DMesh() mTexIDs not null");
        for (size_t i = 0; i < m_texture.m_textures.size(); ++i)
            Lm3dDbgLog().Printf(u"##ERROR##  CVyr3DMesh::~CVyr3DMesh() mTexIDs[%d]:%d", static_cast<int>(i),
                                static_cast<int>(m_texture.m_textures[i]));
        // Reported once, here: the channel's own destructor stays quiet.
        m_texture.m_textures.clear();
    }
    for (CMesh* pPart : m_parts) {
        // The part leaves the node tree before it is deleted, the same order RemoveMeshPart uses.
        RemoveNode(pPart);
        delete pPart;
    }
    m_parts.clear();
}

// ---- parts ----

CMesh* CVyr3DMesh::AddMeshPart()
{
    // Adds a part to the vector and to the node tree, or to neither. The vector comes first
    // because its growth can throw; when AddNode then refuses, the entry is popped again and the
    // part deleted. Callers get null on each of these failures.
    CMesh* pPart = new (std::nothrow) CMesh;
    if (!pPart) return nullptr;
    try {
        m_parts.push_back(pPart);
    } catch (const std::bad_alloc&) {
        delete pPart;
        return nullptr;
    }
    pPart->SetTimeOwner(this);
    if (!AddNode(pPart)) {
        m_parts.pop_back();
        delete pPart;
        return nullptr;
    }
    pPart->SetParent(this);
    // The part keeps a pointer to the mesh's own array and no copy. MakeMesh can therefore
    // overwrite the array later and the parts see the new factors without being told, but the
    // array must stay in place as long as the parts live.
    pPart->SetMaterialFactors(m_materialFactors);
    return pPart;
}

int CVyr3DMesh::RemoveMeshPart(int nIndex)
{
    // The counters restart before the index is even checked, so a rejected index also rewinds the
    // texture. An empty part list answers 1 for whatever index; with parts present, a bad index
    // answers 0. The parts behind a removed one move down by one index.
    ResetFrameCounters();
    if (m_parts.empty()) return 1;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_parts.size())) return 0;
    CMesh* pPart = m_parts[static_cast<size_t>(nIndex)];
    RemoveNode(pPart);
    delete pPart;
    m_parts.erase(m_parts.begin() + nIndex);
    return 1;
}

// The range check that the indexed setters rely on: they pass the caller's index straight in and
// test for null.
CMesh* CVyr3DMesh::GetMeshPart(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_parts.size())) return nullptr;
    return m_parts[static_cast<size_t>(nIndex)];
}

int CVyr3DMesh::GetMeshCount() { return static_cast<int>(m_parts.size()); }

int CVyr3DMesh::SetBuild3DInfo(const VYR3D_OBJECT_BUILDINFO* pHeader, const void* pData, int nReduceMode)
{
    if (!pHeader) return 0;
    // The old data goes first, so a failure further down cannot leave the previous shape's data
    // under the new header.
    m_buildData.clear();
    m_buildHeader = *pHeader;
    // An offset of 100 becomes 50 in mode 1 and 25 in mode 2; other modes leave it alone.
    const float fDivisor = nReduceMode == 1 ? 2.0f : nReduceMode == 2 ? 4.0f : 1.0f;
    m_buildHeader.fOffsetX /= fDivisor;
    m_buildHeader.fOffsetY /= fDivisor;
    m_buildHeader.fOffsetZ /= fDivisor;
    if (IsTypeOf(u"Object_Plain_Mesh_Moji")) {
        // The header goes in by pointer together with the data vector, so the character code can
        // adjust both. A refusal leaves the new header in place and reports 0.
        if (!Lm3dTakeCharacterBlock(&m_buildHeader, pData, nReduceMode, &m_buildData)) return 0;
    } else if (IsTypeOf(u"Object_Plain_Mesh_Figure")) {
        // A null pointer or a size of 0 or less is accepted and leaves the build data empty;
        // MakeMesh then returns early. The bytes are copied, so the caller's buffer may go away
        // afterwards and the reduction below works on the mesh's copy.
        if (pData && m_buildHeader.nDataSize > 0) {
            try {
                const auto* p = static_cast<const uint8_t*>(pData);
                m_buildData.assign(p, p + m_buildHeader.nDataSize);
            } catch (const std::bad_alloc&) {
                return 0;
            }
        }
        m_buildHeader.nGlyphOutline = 0;
        if (nReduceMode == 1 || nReduceMode == 2)
            Lm3dReduceFigureData(GetTypeName(), m_buildData.data(), m_buildData.size(), nReduceMode);
    }
    return 1;
}

int CVyr3DMesh::SetPartTexture(int nIndex, const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    CMesh* pPart = GetMeshPart(nIndex);
    return pPart ? pPart->SetTexture(pInfo, pData, nOwnership) : 0;
}

int CVyr3DMesh::SetMaterialInfo(int nIndex, const VYR3D_MATERIAL_INFO* pInfo, int bNotify)
{
    CMesh* pPart = GetMeshPart(nIndex);
    if (!pPart || !pInfo) return 0;
    (void)bNotify;
    // The part is put into relative mode without converting its keys, before the new base material
    // arrives.
    pPart->SetAbs(0, 0);
    float material[kMaterialFloats];
    // Copies the first 17 floats of the info in one go, which relies on VYR3D_MATERIAL_INFO
    // starting with them in the material order and without gaps.
    std::memcpy(material, pInfo, sizeof material);
    pPart->SetMaterial(material);
    pPart->SetUnlit(pInfo->nUnlit);
    int32_t nBlend = 0;
    // Takes the first four bytes of the field as a 32-bit value, through memcpy so that neither
    // its declared type nor its alignment matters.
    std::memcpy(&nBlend, pInfo->nBlendMode, sizeof nBlend);
    pPart->SetBlendMode(nBlend);
    pPart->SetRenderKind(pInfo->nRenderKind);
    return 1;
}

int CVyr3DMesh::CopyPartMotions(int nSource, int bDiffuse, int bAmbient, int bSpecular, int bShininess,
                                int bEmission)
{
    // A source index that names no part means there is nothing to copy, and that counts as
    // success.
    CMesh* pSource = GetMeshPart(nSource);
    if (!pSource) return 1;
    const int flags[5] = {bDiffuse, bAmbient, bSpecular, bShininess, bEmission};
    for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
        // The source must be skipped: the targets are emptied before they are filled, so copying a
        // part onto itself would wipe its keys.
        if (i == nSource) continue;
        for (int m = 0; m < 5; ++m) {
            if (!flags[m]) continue;
            for (int c = 0; c < CMotion::kChannels; ++c) {
                CKeyFrameArray* pFrom = ColourMotion(pSource, m)->GetChannel(c);
                CKeyFrameArray* pTo = ColourMotion(m_parts[static_cast<size_t>(i)], m)->GetChannel(c);
                // The loop also ends when a delete is refused, so a channel that will not empty
                // cannot hang the copy.
                while (pTo->GetKeyCount() > 0 && pTo->DeleteKey(0)) {
                }
                for (int32_t k = 0; k < pFrom->GetKeyCount(); ++k) pTo->InsertKey(pFrom->GetKey(k, 0), 0, 0);
            }
        }
    }
    return 1;
}

int CVyr3DMesh::SetEffectKindOne(int nKind) { return m_effect.SetKind(nKind); }

int CVyr3DMesh::SetEffectTextureOne(const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    return m_effect.SetSource(pInfo, pData, nOwnership);
}

int CVyr3DMesh::UseEffect(Effect* pEffect)
{
    // Only the pointer is kept, so a foreign effect has to outlive its use here. Null goes back to
    // the mesh's own effect.
    m_pEffect = pEffect ? pEffect : &m_effect;
    return 1;
}

const VYR3D_OBJECT_BUILDINFO* CVyr3DMesh::GetBuildHeader() { return &m_buildHeader; }
// Null stands for no data. The length is not part of the answer; the figure code takes it from
// m_buildData itself.
const uint8_t* CVyr3DMesh::GetBuildData() { return m_buildData.empty() ? nullptr : m_buildData.data(); }
void CVyr3DMesh::SetReservedValue(int nValue) { m_nReserved = nValue; }

// A plain mesh has no outline to build. The 0 is harmless for it, because MakeMesh counts a failed
// build only for figure and character types.
int CVyr3DMesh::BuildOutlineGeometry(HDC, const GLuint*, int, int, int) { return 0; }

void CVyr3DMesh::SetUpOutline(TdOutline& shape, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation)
{
    // Prepares a shape for the normal build or, with bEdge at 1, for the widened edge build. A
    // null list array leaves all five names at 0. The shape gets pointers to the mesh's own box
    // arrays, which ApplyFitScale and GetBounds read later.
    for (int i = 0; i < LM3D_PART_COUNT; ++i) shape.m_nListNames[i] = pListIDs ? pListIDs[i] : 0;
    shape.m_pBoundsMin = m_boxMin;
    shape.m_pBoundsMax = m_boxMax;
    // The defaults must be set before the header's values are written, or they would overwrite
    // them. Fields the header leaves at 0, such as the bevel steps and curve divisions, keep the
    // default from here.
    shape.SetDefault();
    const VYR3D_OBJECT_BUILDINFO& h = m_buildHeader;
    // The edge grows the solid on every side. With a depth of 10, a bevel width of 2 and an edge
    // width of 1, the edge build uses a depth of 12 and a bevel width of 3. A bevel depth of -3
    // would come to -2 and is held at 0.
    const float e = bEdge == 1 ? h.fEdgeWidth : 0.0f;
    shape.m_fDepth = h.fDepth + 2.0f * e;
    shape.m_fBevelWidth = h.fBevelWidth + e;
    shape.m_fBevelDepth = std::max(h.fBevelDepth + e, 0.0f);
    for (int i = 0; i < LM3D_PART_COUNT; ++i) shape.m_nMappingMode[i] = h.nTexMapMode[i];
    if (h.nBevelSteps != 0) shape.m_nBevelSteps = h.nBevelSteps;
    if (h.nCurveDivisions != 0) shape.m_nCurveDivisions = h.nCurveDivisions;
    const float* pRect = m_texture.m_info.fTexRect;
    shape.m_fTexOffsetU = pRect[0];
    shape.m_fTexOffsetV = pRect[1];
    // The scale is taken only when both factors are nonzero; otherwise the shape keeps its default
    // scale. The offset applies in either case.
    if (pRect[2] != 0.0f && pRect[3] != 0.0f) {
        shape.m_fTexScaleU = pRect[2];
        shape.m_fTexScaleV = pRect[3];
    }
    shape.m_nOwnerValues[0] = nKind;
    shape.m_nOwnerValues[1] = nTangentLocation;
}

void CVyr3DMesh::TakeOutlineCounts(const TdOutline& shape)
{
    // A single part holds all five surfaces, so it gets the total count and the outside flag if
    // any surface has it. Five parts get their own values one to one. With any other number of
    // parts nothing is stored.
    if (m_parts.size() == 1) {
        int32_t bOutside = 0;
        for (int i = 0; i < LM3D_PART_COUNT; ++i) bOutside |= shape.m_bTextureOutside[i];
        m_parts[0]->SetPolygonCount(shape.m_nPolygonTotal);
        m_parts[0]->SetTextureOutside(bOutside);
    } else if (m_parts.size() == LM3D_PART_COUNT) {
        for (size_t i = 0; i < m_parts.size(); ++i) {
            m_parts[i]->SetPolygonCount(shape.m_nPolygons[i]);
            m_parts[i]->SetTextureOutside(shape.m_bTextureOutside[i]);
        }
    }
}

void CVyr3DMesh::ReleaseAllLists()
{
    for (CMesh* pPart : m_parts) pPart->DeleteLists();
}

void CVyr3DMesh::ReleaseEmptyParts()
{
    // Depends on the polygon counts being up to date, so BuildOutlineGeometry calls
    // TakeOutlineCounts first. A figure without a back or bevel, for example, gives up the lists
    // of those parts here.
    for (CMesh* pPart : m_parts)
        if (pPart->GetPolygonCount() == 0) pPart->DeleteLists();
}

void CVyr3DMesh::ApplyFitScale()
{
    // Fitting wins over keeping the size and scales x and y alike: a box 200 wide with a fit width
    // of 100 gives 0.5 for both. Keeping the size takes the bevel off each side instead: a box of
    // 100 by 50 with a bevel width of 5 gives 0.9 and 0.8. Depth is never fitted.
    const float w = m_boxMax[0] - m_boxMin[0];
    const float h = m_boxMax[1] - m_boxMin[1];
    float sx = 1.0f, sy = 1.0f;
    // An axis without extent (an empty build) keeps its scale: dividing
    // by it would give an infinite fit.
    if (m_buildHeader.fFitWidth != 0.0f) {
        if (w != 0.0f) sx = sy = m_buildHeader.fFitWidth / w;
    } else if (m_buildHeader.nKeepSize) {
        const float b = 2.0f * m_buildHeader.fBevelWidth;
        if (w != 0.0f) sx = (w - b) / w;
        if (h != 0.0f) sy = (h - b) / h;
    }
    float* pScale = GetDrawScale();
    pScale[0] = sx * kLm3dUnit;
    pScale[1] = sy * kLm3dUnit;
    pScale[2] = kLm3dUnit;
}

void CVyr3DMesh::UpdatePartColours()
{
    // Zero flags with a zero colour are the neutral start: an added colour of 0 changes nothing if
    // neither call below writes a value. The parts are evaluated at the stored current time, so
    // that time has to be set before this runs.
    int32_t nFlags = 0;
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetInheritedColourFlags(&nFlags);
    GetInheritedColour(colour);
    for (CMesh* pPart : m_parts) pPart->EvaluateColor(m_fCurrentTime, colour, nFlags);
}

// ---- the shared texture source ----

int CVyr3DMesh::SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    // The channel sizes the data by kind, copies it with four spare zero
    // bytes, frees what it held by its mode and keeps the byte length of
    // names in the width field.
    if (!pInfo || !m_texture.SetSource(pInfo, pData, nOwnership)) return 0;
    // Rewinds only after the channel has accepted the source; a refused one leaves the play
    // position alone.
    ResetFrameCounters();
    return 1;
}

void CVyr3DMesh::GetTextureInfo(TextureSourceInfo* pOut)
{
    if (pOut) *pOut = m_texture.m_info;
}

void CVyr3DMesh::ResetFrameCounters()
{
    // The loop limit in force is copied from the source, because FinishCurrentLoop changes the
    // copy and the source must keep its own count. Clearing nFirstNumber as well means that a
    // series start has to be looked up after this call, as MakeMesh does.
    TextureChannelTime& time = m_texture.m_time;
    time.nLoopOverride = m_texture.m_info.nLoopCount;
    time.nTime = 0;
    time.nAbsTime = 0;
    time.nFirstNumber = 0;
    m_texture.m_nLastUploaded = 0;
}

int32_t CVyr3DMesh::SceneTime() const
{
    // While the scene plays on its alternate clock the second counter
    // picks the frames.
    const Lumora3DSceneClock clock = GetSceneClock(const_cast<CVyr3DMesh*>(this));
    return clock.bAbsolute ? m_texture.m_time.nAbsTime : m_texture.m_time.nTime;
}

StreamRequest CVyr3DMesh::MakeStreamRequest()
{
    // The channel fills in what it knows about the source, then the clock's offset, speed and mode
    // are laid over it. The request is a snapshot: callers build a new one for each fetch so that
    // a changed clock is seen.
    const Lumora3DSceneClock clock = GetSceneClock(this);
    StreamRequest request = m_texture.MakeRequest();
    request.nStartTime = clock.nOffset;
    request.fSpeed = clock.fScale;
    request.bAbsolute = clock.bAbsolute;
    return request;
}

CTextureDataSet* CVyr3DMesh::RootAtlas()
{
    // The search starts at the parent and passes over scene nodes that are not 3D objects. A mesh
    // outside a scene gets null, which keeps its stills out of the atlas. A mesh holding a cell
    // should therefore be released while it is still in its scene.
    for (CEditorObject* p = GetParent(); p; p = p->GetParent()) {
        if (!p->IsTypeOf(u"Object_Plain_Scene")) continue;
        if (auto* pRoot = dynamic_cast<CVyr3DObject*>(p)) return pRoot->GetTextureAtlas();
    }
    return nullptr;
}

// A missing source counts as one without alpha.
int CVyr3DMesh::HasAlphaFlag(const TextureSourceInfo* pInfo) { return pInfo && pInfo->nBlend ? 1 : 0; }

int CVyr3DMesh::HasCutOutParts()
{
    for (CMesh* pPart : m_parts)
        if (pPart->GetRenderKind() == 1) return 1;
    return 0;
}

int CVyr3DMesh::HasStencilMaskParts()
{
    for (CMesh* pPart : m_parts)
        if (pPart->GetRenderKind() == 2) return 1;
    return 0;
}

int CVyr3DMesh::IsTranslucent()
{
    // The object needs a part of render kind 0 and a part with visible alpha, though not
    // necessarily the same one. After that a single part below the opaque limit is enough. Only
    // when all parts are opaque do the textures decide, starting with the line map, which settles
    // the question alone when it has a line texture.
    bool bDrawn = false, bVisible = false;
    for (CMesh* pPart : m_parts) {
        if (pPart->GetRenderKind() == 0) bDrawn = true;
        if (pPart->GetColor()[3] > kInvisibleAlpha) bVisible = true;
    }
    if (!bDrawn || !bVisible) return 0;
    for (CMesh* pPart : m_parts)
        if (pPart->GetColor()[3] < kOpaqueAlpha) return 1;
    if (m_pLineMap && m_pLineMap->HasLineTexture()) return HasAlphaFlag(m_pLineMap->GetSourceInfo());
    const TextureSourceInfo& own = m_texture.m_info;
    if (own.nCount >= 1 && HasAlphaFlag(&own)) return 1;
    for (CMesh* pPart : m_parts) {
        const TextureSourceInfo* p = pPart->GetTextureSource();
        if (p->nCount >= 1 && HasAlphaFlag(p)) return 1;
    }
    return 0;
}

int CVyr3DMesh::HasOpaque()
{
    // This is not the opposite of IsTranslucent. With two untextured parts of kind 0 at alpha 1.0
    // and 0.5 both methods answer 1, so a mixed object shows up in both questions.
    bool bDrawn = false, bVisible = false, bOpaquePart = false;
    for (CMesh* pPart : m_parts) {
        if (pPart->GetRenderKind() == 0) bDrawn = true;
        const float a = pPart->GetColor()[3];
        if (a > kInvisibleAlpha) bVisible = true;
        if (a >= kOpaqueAlpha) bOpaquePart = true;
    }
    if (!bDrawn || !bVisible) return 0;
    if (m_pLineMap && m_pLineMap->HasLineTexture())
        return bOpaquePart && !HasAlphaFlag(m_pLineMap->GetSourceInfo()) ? 1 : 0;
    const TextureSourceInfo& own = m_texture.m_info;
    if (own.nCount >= 1 && bOpaquePart && !HasAlphaFlag(&own)) return 1;
    for (CMesh* pPart : m_parts) {
        const TextureSourceInfo* p = pPart->GetTextureSource();
        if (pPart->GetColor()[3] >= kOpaqueAlpha && (p->nCount < 1 || !HasAlphaFlag(p))) return 1;
    }
    return 0;
}

void CVyr3DMesh::SetStencil(int nMode) { m_nStencil = nMode; }
int CVyr3DMesh::GetStencil() { return m_nStencil; }

// ---- GL resources ----

int CVyr3DMesh::MakeOwnTextures(int64_t nBudget)
{
    // A single unfiltered still of 24 or 32 bits goes into the shared atlas, provided no part's
    // coordinates leave the unit square: neighbouring images on the page would show there.
    // Everything else gets textures of the mesh's own. A part flag is enough to rule the atlas out
    // because the mesh texture is shared by the parts.
    const TextureSourceInfo& info = m_texture.m_info;
    CTextureDataSet* pAtlas = RootAtlas();
    bool bPartMapping = false;
    for (CMesh* pPart : m_parts)
        if (pPart->GetTextureOutside()) bPartMapping = true;
    // The atlas reads 3 or 4 bytes a pixel; other depths keep to the own
    // textures, which refuse them.
    const bool bAtlasDepth = info.nBits == 32 || info.nBits == 24;
    if (pAtlas && info.nCount == 1 && !info.nFilter && !bPartMapping && bAtlasDepth && m_texture.m_pData) {
        if (const uint8_t* pPixels = m_texture.FramePixels(0)) {
            // Success needs both steps: the image gets an id, and its cell is read back into
            // m_atlasCell. The method then returns without creating any texture name of its own.
            const int nId = pAtlas->AddImage(info.nWidth, info.nHeight, info.nBits, pPixels);
            if (nId && pAtlas->GetImage(nId, &m_atlasCell)) return 1;
            // A full atlas: the still keeps a texture of its own.
            if (nId) pAtlas->RemoveImage(nId);
            // Back to id 0, which is how ReleaseOwnTextures recognises that there is no cell to
            // give back.
            m_atlasCell = TextureAtlasEntry {};
        }
    }
    // No texture data is a normal state and counts as success.
    if (!m_texture.m_pData) return 1;
    glEnable(GL_TEXTURE_2D);
    if (Lm3dGl().glActiveTextureARB) Lm3dGl().glActiveTextureARB(GL_TEXTURE0);
    // A frame whose bytes before it pass the budget stays without a name.
    const int nResult = m_texture.UploadFrames(nBudget > 0 ? static_cast<uint64_t>(nBudget) : 0);
    // Only streamed sources get the mask target, at the size of the source image.
    if (info.Stream()) LumaMaskTarget::Create(&m_mask, info.nWidth, info.nHeight);
    return nResult;
}

void CVyr3DMesh::ReleaseOwnTextures()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    // Looked up once and handed to every part, so that the mesh and its parts give their cells
    // back to the same atlas.
    CTextureDataSet* pAtlas = RootAtlas();
    if (m_atlasCell.nId) {
        if (pAtlas) pAtlas->RemoveImage(m_atlasCell.nId);
        m_atlasCell = TextureAtlasEntry {};
    }
    // Deletes the names, closes the movie in use and resets the stream.
    m_texture.ReleaseTextures();
    for (CMesh* pPart : m_parts) pPart->ReleaseTexture(pAtlas);
    // Names still in the struct after Free are deleted by hand, and then the struct is cleared. A
    // second release finds zeros and does nothing.
    if (m_mask.nProgram || m_mask.nColorTexture || m_mask.nFramebuffer) {
        LumaMaskTarget::Free(&m_mask);
        if (m_mask.nColorTexture) glDeleteTextures(1, &m_mask.nColorTexture);
        if (m_mask.nProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_mask.nProgram);
        m_mask = LumaMaskTarget {};
    }
}

int CVyr3DMesh::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    const int nKind = m_texture.m_info.nDataKind;
    if (pContext && pContext->pfnProgress && nKind != kTexKindFrames && nKind != kTexKindFile &&
        nKind != kTexKindPattern && nKind != kTexKindFileList && nKind < 256)
        pContext->pfnProgress(pContext->pProgressUser);
    // Without build data the call succeeds before any list or texture is made and before the base
    // call. The made flag is not touched, so a later call with data still does the full build.
    if (m_buildData.empty()) return 1;
    int nResult = 1;
    const int64_t nBudget = pContext ? pContext->nTextureBudget : 0;
    if (!IsMeshMade()) {
        Lm3dDbgLog().Printf(u"CVyr3DMesh::MakeMesh() this:0x%08X",
                            static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        // Set before the work starts. A return of 0 further down leaves it set, so the next call
        // does not repeat this block by itself.
        m_bMeshMade = 1;
        m_pEnvMap = nullptr;
        m_pEdge = nullptr;
        m_pLineMap = nullptr;
        // The line group above the mesh owns these surface parts; the mesh borrows the pointers
        // and DestroyMesh just clears them. The group's effect replaces the current one only when
        // it has a kind.
        if (auto* pLine = dynamic_cast<ILm3dSurfaceParts*>(FindAncestorByType(u"Object_Plain_Group_GColor_MLinePlus", 0))) {
            m_pEnvMap = pLine->GetEnvMapPart();
            m_pEdge = pLine->GetEdgePart();
            m_pLineMap = pLine->GetLineMapPart();
            Effect* pLineEffect = pLine->GetLineEffect();
            if (pLineEffect && pLineEffect->HasKind()) m_pEffect = pLineEffect;
        }
        GLuint lists[5] = {};
        const size_t nParts = m_parts.size();
        // The outline wants five list names whatever the part count. One part reserves five in a
        // row, so a base of 40 gives 40 to 44; five parts reserve one each. Any other count cannot
        // be mapped to the surfaces and fails.
        if (nParts == 1) {
            if (!m_parts[0]->GenLists(5)) return 0;
            for (int i = 0; i < 5; ++i) lists[i] = m_parts[0]->GetListBase() + static_cast<GLuint>(i);
        } else if (nParts == 5) {
            for (size_t i = 0; i < 5; ++i) {
                if (!m_parts[i]->GenLists(1)) return 0;
                lists[i] = m_parts[i]->GetListBase();
            }
        } else {
            return 0;
        }
        // Figures and characters fail the make when their outline build
        // fails; a plain mesh builds nothing and draws the parts it loaded.
        const bool bBuilds = IsTypeOf(u"Object_Plain_Mesh_Figure") || IsTypeOf(u"Object_Plain_Mesh_Moji");
        if (!BuildOutlineGeometry(hDC, lists, 0, m_pEffect->GetKind(), m_pEffect->GetTangentLocation()) && bBuilds)
            nResult = 0;
        // The edge is a second, wider build into lists of its own. For figures it passes through
        // the same steps as the first, so a successful edge build also stores polygon counts and
        // the draw scale again.
        if (m_buildHeader.fEdgeWidth > 0.0f) {
            GLuint edges[5] = {};
            if (nParts == 1) {
                if (!m_parts[0]->GenEdgeLists(5)) return 0;
                for (int i = 0; i < 5; ++i) edges[i] = m_parts[0]->GetEdgeListBase() + static_cast<GLuint>(i);
            } else {
                // The part count is five here, because every number other than one and five has
                // already returned above.
                for (size_t i = 0; i < 5; ++i) {
                    if (!m_parts[i]->GenEdgeLists(1)) return 0;
                    edges[i] = m_parts[i]->GetEdgeListBase();
                }
            }
            if (!BuildOutlineGeometry(hDC, edges, 1, 0, 0) && bBuilds) nResult = 0;
        }
        // Textures come after the geometry because the outline build sets the texture-outside
        // flags, and those decide whether an image may go into the atlas.
        CTextureDataSet* pAtlas = RootAtlas();
        for (CMesh* pPart : m_parts)
            if (!pPart->MakeGlTexture(nBudget > 0 ? static_cast<uint64_t>(nBudget) : 0, pAtlas)) nResult = 0;
        // Has to come before the number search below, since it sets nFirstNumber back to 0.
        ResetFrameCounters();
        if (nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames) {
            if (!MakeOwnTextures(nBudget)) nResult = 0;
        } else if (nKind == kTexKindPattern) {
            // 100: no file of the series exists; the stream finds none then.
            m_texture.m_time.nFirstNumber = 100;
            // Finds where a numbered series starts by trying 0 to 99 and stopping at the first
            // file that exists. If the files begin at number 7, nFirstNumber becomes 7.
            char16_t szName[kTexNameUnits];
            for (int n = 0; n < 100 && m_texture.m_pData; ++n) {
                if (FormatNumberedName(static_cast<const char16_t*>(m_texture.m_pData), n, szName) &&
                    kw::FileExists(szName)) {
                    m_texture.m_time.nFirstNumber = n;
                    break;
                }
            }
        }
        // The movie control is chosen before the request is made, as the request is filled from
        // the channel. The stream is then started and run once with the far fetch asked for, so
        // that fetching begins before the first draw.
        m_texture.m_pMovie = m_texture.ChooseMovieControl();
        StreamRequest request = MakeStreamRequest();
        StartStreamSetTexture_Helper(&request, 0);
        RunStreamSetTexture_Helper(&request, 1);
        if (m_buildHeader.nMaterialFactors)
            std::memcpy(m_materialFactors, m_buildHeader.fMaterialFactors, sizeof m_materialFactors);
        else
            std::memcpy(m_materialFactors, kNeutralFactors, sizeof m_materialFactors);
        // The drivers upload lists and textures at their first use: every
        // list is called once with all vertices collapsed to one point.
        // The view in force comes back afterwards.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        const float zero[16] = {};
        glMultMatrixf(zero);
        for (CMesh* pPart : m_parts) {
            BindFrameTexture();
            pPart->BindTexture();
            glBindTexture(GL_TEXTURE_2D, 0);
            // Runs from the last list to the first; a part whose list count is 0 makes no call.
            for (int32_t i = pPart->GetListCount() - 1; i >= 0; --i)
                glCallList(pPart->GetListBase() + static_cast<GLuint>(i));
        }
        glPopMatrix();
        if (!m_effect.MakeEffect(nBudget > 0 ? static_cast<uint64_t>(nBudget) : 0)) nResult = 0;
    }
    // Stands outside the build-once block, so each call picks the program again. One from the
    // context stays the caller's property. The mesh's own is built at most once until DestroyMesh
    // and kept in a separate field, so that only this one is ever deleted.
    if (HasCutOutParts()) {
        if (pContext && pContext->nCutOutProgram) {
            m_nCutOutProgram = pContext->nCutOutProgram;
        } else {
            if (!m_nOwnCutOutProgram) {
                m_nOwnCutOutProgram = Lm3dBuildProgram(s_szCutOutVertex, s_szCutOutFragment);
                if (m_nOwnCutOutProgram && Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
            }
            m_nCutOutProgram = m_nOwnCutOutProgram;
        }
    }
    RecordGlError();
    if (!CVyr3DDrawObject::MakeMesh(hDC, nMode, pContext)) nResult = 0;
    return nResult;
}

int CVyr3DMesh::DestroyMesh()
{
    // Undoes MakeMesh and needs the GL context current, like the build. The base class is called
    // last, after the mesh has let go of its own lists, textures and programs.
    for (CMesh* pPart : m_parts) {
        pPart->DeleteLists();
        pPart->DeleteEdgeLists();
    }
    ReleaseOwnTextures();
    m_pEnvMap = nullptr;
    m_pEdge = nullptr;
    m_pLineMap = nullptr;
    m_effect.ReleaseTextures();
    if (m_nOwnCutOutProgram && Lm3dGl().glDeleteProgram) {
        // GL puts off deleting a program that is still in use, so it is unbound first.
        if (Lm3dGl().glUseProgram) Lm3dGl().glUseProgram(0);
        Lm3dGl().glDeleteProgram(m_nOwnCutOutProgram);
    }
    m_nOwnCutOutProgram = 0;
    // May have been the context's program, so it is only forgotten here.
    m_nCutOutProgram = 0;
    RecordGlError();
    std::this_thread::yield();
    return CVyr3DDrawObject::DestroyMesh();
}

int CVyr3DMesh::StreamTextures(int nArg)
{
    int nResult = 1;
    // The argument asks for the far fetch, here as for every part.
    const int bFar = nArg ? 1 : 0;
    // One failing source does not stop the others: each one is served in turn and the failure
    // shows only in the result. The three borrowed surface parts are null unless the mesh was made
    // under a line group.
    StreamRequest request = MakeStreamRequest();
    if (!RunStreamSetTexture_Helper(&request, bFar)) nResult = 0;
    for (CMesh* pPart : m_parts)
        if (!pPart->PrepareStream(bFar)) nResult = 0;
    if (!CVyr3DDrawObject::StreamTextures(nArg)) nResult = 0;
    if (m_pEnvMap && !m_pEnvMap->FetchFrames(bFar)) nResult = 0;
    if (m_pEdge && !m_pEdge->FetchFrames(bFar)) nResult = 0;
    if (m_pLineMap && !m_pLineMap->FetchFrames(bFar)) nResult = 0;
    if (!m_effect.FetchFrames(bFar)) nResult = 0;
    return nResult;
}

// ---- time ----

int CVyr3DMesh::FinishCurrentLoop(int nArg)
{
    // Lets the loop being played run to its end and no further. At time 125 with step 1, start 0
    // and end 50 the span is 50 and n is 2, the third loop; an endless source gets the limit 3.
    // With a limit of 2 already used up the answer is 0, and neither the parts nor the base class
    // are asked.
    const TextureSourceInfo& info = m_texture.m_info;
    if (info.nCount > 0) {
        int64_t n = m_texture.m_time.nTime;
        if (info.nStep > 0) n /= info.nStep;
        const int64_t nEnd = info.nEndFrame >= 1 ? info.nEndFrame : info.nCount;
        const int64_t nSpan = nEnd - info.nStartFrame;
        // Without a loop span the frame rule holds the last frame: the
        // loop it is in has ended.
        if (nSpan <= 0) return 0;
        n /= nSpan;
        int32_t& nLimit = m_texture.m_time.nLoopOverride;
        // A limit of 0 stands for endless and must not be compared with n, which would read it as
        // already used up.
        if (nLimit != 0 && n >= nLimit) return 0;
        nLimit = Clamp32(n + 1);
    }
    int nResult = 1;
    for (CMesh* pPart : m_parts)
        if (!pPart->UpdateLoopCount()) nResult = 0;
    if (!CVyr3DDrawObject::FinishCurrentLoop(nArg)) nResult = 0;
    return nResult;
}

int CVyr3DMesh::EvaluatePose()
{
    const int nResult = CVyr3DDrawObject::EvaluatePose();
    // The build offsets are added to the pose after scaling to scene units. This holds only as
    // long as the base call sets the position anew each time; otherwise the offset would pile up
    // from call to call.
    m_position[0] += m_buildHeader.fOffsetX * kLm3dUnit;
    m_position[1] += m_buildHeader.fOffsetY * kLm3dUnit;
    m_position[2] += m_buildHeader.fOffsetZ * kLm3dUnit;
    return nResult;
}

void CVyr3DMesh::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    if (IsPlaying()) {
        const TextureSourceInfo& info = m_texture.m_info;
        if (!info.Frozen()) {
            TextureChannelTime& time = m_texture.m_time;
            // Shows the last of the nCount steps, then stores the time after it. From time 10 with
            // nCount 3 the frame for 12 is shown and 13 is stored. A movie outside the exact mode
            // stores 12 instead, as 13 is rounded down to even.
            time.nTime = Clamp32(static_cast<int64_t>(time.nTime) + nCount - 1);
            const Lumora3DSceneClock clock = GetSceneClock(this);
            const int nFrame =
                info.SelectFrame(time.nTime, time.nLoopOverride, clock.nOffset, clock.fScale, clock.bAbsolute);
            CStreamingTextureBuffer::ShowFrame(&m_texture.m_stream, nFrame);
            int32_t t = Clamp32(static_cast<int64_t>(time.nTime) + 1);
            // Movie frames are fields: a movie steps by whole frames of two.
            if (info.nDataKind == kTexKindFile && GetFrameMode() == 0) t = t / 2 * 2;
            time.nTime = t;
            // Both counters end at the same value, so switching between the scene's two clocks
            // does not make the texture jump.
            time.nAbsTime = t;
        }
        for (CMesh* pPart : m_parts) pPart->AdvanceFrame(nCount, GetFrameMode());
        UpdatePartColours();
    }
    // Runs even when the mesh is not playing, so the base class still gets its step.
    CVyr3DDrawObject::AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
}

void CVyr3DMesh::SetTime(float t, int bRecurse)
{
    // Stored before ApplyTime, because the part colours are evaluated at m_fCurrentTime and not at
    // an argument. SetTimeNoStore leaves this field alone, so its colours stay those of the stored
    // time while the texture counters move.
    m_fCurrentTime = t;
    ApplyTime(t);
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetTime(t, bRecurse);
}

void CVyr3DMesh::SetTimeNoStore(float t, int bRecurse)
{
    ApplyTime(t);
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->SetTimeNoStore(t, bRecurse);
}

// Converts to a frame by cutting off the fraction, so 2.9 gives 2, and not-a-number gives 0. The
// upper bound 2147483520 is the largest float that fits an int32: 2147483647 would round up to
// 2147483648, and converting that is undefined.
void CVyr3DMesh::ApplyTime(float t)
{
    // Times come from motions and callers: a time past the int range or
    // not a number gives a frame that still is one.
    const int32_t nFrame = t == t ? static_cast<int32_t>(std::clamp(t, -2147483648.0f, 2147483520.0f)) : 0;
    // A frozen source ignores the running time; SetTakeFrame is the way to move it.
    if (!m_texture.m_info.Frozen()) {
        m_texture.m_time.nTime = nFrame;
        m_texture.m_time.nAbsTime = nFrame;
    }
    for (CMesh* pPart : m_parts) pPart->SetFrame(nFrame);
    UpdatePartColours();
    EvaluatePose();
}

int CVyr3DMesh::ClampToTake(int bRecurse)
{
    // The clamped time has to be in place before the pose, the children and the colours are worked
    // out from it.
    m_fCurrentTime = m_takeList.ClampTime(m_nCurrentTake, m_fCurrentTime, 1);
    EvaluatePose();
    if (bRecurse)
        for (CVyr3DObject* pChild : m_children) pChild->ClampToTake(bRecurse);
    UpdatePartColours();
    return 1;
}

int CVyr3DMesh::IsMediaFinished(int bRecurse)
{
    const Lumora3DSceneClock clock = GetSceneClock(this);
    // Looks one unit ahead, so the last frame already counts as finished. The check against
    // INT32_MAX keeps the addition from overflowing. The mesh's source, the base class and every
    // part must agree before the answer is 1.
    const int32_t t = SceneTime();
    if (!m_texture.m_info.IsFinished(t < INT32_MAX ? t + 1 : t, m_texture.m_time.nLoopOverride, clock.nOffset,
                                     clock.fScale, clock.bAbsolute))
        return 0;
    if (!CVyr3DDrawObject::IsMediaFinished(bRecurse)) return 0;
    for (CMesh* pPart : m_parts)
        if (!pPart->IsTextureFinished()) return 0;
    return 1;
}

int CVyr3DMesh::IsLooping(int bRecurse)
{
    const TextureSourceInfo& info = m_texture.m_info;
    // A loop count of 0 or less means endless. A still with one frame never counts as looping,
    // whatever its loop count says.
    if (info.nCount >= 2 && info.nLoopCount <= 0) return 1;
    if (CVyr3DDrawObject::IsLooping(bRecurse)) return 1;
    for (CMesh* pPart : m_parts)
        if (pPart->IsEndlessTexture()) return 1;
    return 0;
}

int32_t CVyr3DMesh::GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne)
{
    // The base class is asked for -1 when it has no keys, so that a real key at time 0 can be told
    // apart from none. With -1 from the base and 30, -1 and 12 from the parts the result is 12.
    // Only when nobody has keys is the base asked again for its other no-key answer.
    int32_t nBest = CVyr3DDrawObject::GetFirstKeyTime(bRecurse, bToGlobal, 1);
    for (CMesh* pPart : m_parts) {
        const int32_t t = pPart->GetStartTime();
        if (t >= 0 && (nBest < 0 || t < nBest)) nBest = t;
    }
    if (nBest >= 0) return nBest;
    return bNoneAsMinusOne ? -1 : CVyr3DDrawObject::GetFirstKeyTime(bRecurse, bToGlobal, 0);
}

int32_t CVyr3DMesh::GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal)
{
    int32_t nLast = CVyr3DDrawObject::GetLastKeyTime(bRecurse, nIgnored, bToGlobal);
    // A part without keys answers 0, so it cannot push the maximum up.
    for (CMesh* pPart : m_parts) nLast = std::max(nLast, pPart->GetEndTime());
    return nLast;
}

int CVyr3DMesh::HasKeys(int bRecurse)
{
    if (CVyr3DDrawObject::HasKeys(bRecurse)) return 1;
    for (CMesh* pPart : m_parts)
        if (pPart->HasKeys()) return 1;
    return 0;
}

int CVyr3DMesh::InitMotion(int bRecurse)
{
    const int nResult = CVyr3DDrawObject::InitMotion(bRecurse);
    for (CMesh* pPart : m_parts) pPart->ClearMotionKeys();
    return nResult;
}

int CVyr3DMesh::AttachMotion(FilePackBase* pPack, int bRecurse)
{
    int nResult = CVyr3DDrawObject::AttachMotion(pPack, bRecurse);
    if (!nResult || !pPack) return nResult;
    // "Mesh" items fill the parts in order, the last one the parts left
    // over; the items of one named part and the diffuse motion of all
    // parts are applied over them.
    size_t nNext = 0;
    // With five parts and two "Mesh" items, parts 0 and 1 take one item each and parts 2 to 4 take
    // the second. Without such an item the pointer stays null and the fill-up loop does not run.
    FilePackBase* pLastMesh = nullptr;
    for (int32_t i = 0; i < pPack->GetChildCount() && nResult; ++i) {
        FilePackBase* pItem = pPack->GetItem(i);
        if (!pItem || pItem->GetName() != u"Mesh") continue;
        if (nNext < m_parts.size()) nResult = m_parts[nNext++]->LoadMotionPack(pItem);
        pLastMesh = pItem;
    }
    for (; pLastMesh && nNext < m_parts.size() && nResult; ++nNext) nResult = m_parts[nNext]->LoadMotionPack(pLastMesh);
    for (int32_t i = 0; i < pPack->GetChildCount() && nResult; ++i) {
        FilePackBase* pItem = pPack->GetItem(i);
        if (!pItem) continue;
        const std::u16string& name = pItem->GetName();
        if (name == u"DiffuseMotion") {
            // Every part is given the keys even after one has failed; the failure then ends the
            // walk over the remaining items. The keys count as offsets, so each part is set to
            // relative mode without converting them.
            for (CMesh* pPart : m_parts) {
                if (!LoadDiffuseItem(pPart, pItem)) nResult = 0;
                pPart->SetAbs(0, 0);
            }
            continue;
        }
        for (int k = 0; k < 5; ++k)
            if (name == kPartPacks[k] && static_cast<size_t>(k) < m_parts.size())
                nResult = m_parts[static_cast<size_t>(k)]->LoadMotionPack(pItem);
    }
    // Comes last so that the line group spreads motion from the keys just loaded. It also runs
    // after a failed load.
    if (auto* pLine = dynamic_cast<CVyr3DObject*>(FindAncestorByType(u"Object_Plain_Group_GColor_MLine", 0)))
        pLine->SpreadLineMotion(0, 0);
    return nResult;
}

int CVyr3DMesh::WriteMotionText(CFile* pFile, const CString& strIndent)
{
    const int nResult = CVyr3DDrawObject::WriteMotionText(pFile, strIndent);
    if (m_parts.empty()) return nResult;
    // Writing changes the object: the first part is switched to relative mode and its keys are
    // converted, because the text holds offsets. Only that part's diffuse motion is written.
    m_parts[0]->SetAbs(0, 1);
    CString strText;
    m_parts[0]->GetDiffuseMotion()->WriteText(strText, strIndent, 0, 0);
    PutText(pFile, strText);
    return nResult;
}

int32_t CVyr3DMesh::ApplyTimeMapping(int32_t nEvenOnly)
{
    for (CMesh* pPart : m_parts)
        for (int m = 0; m < 5; ++m) ColourMotion(pPart, m)->ApplyTimeMapping(nEvenOnly);
    return CVyr3DDrawObject::ApplyTimeMapping(nEvenOnly);
}

int32_t CVyr3DMesh::MoveStartToWait()
{
    for (CMesh* pPart : m_parts)
        for (int m = 0; m < 5; ++m) ColourMotion(pPart, m)->MoveStartToWait();
    return CVyr3DDrawObject::MoveStartToWait();
}

int CVyr3DMesh::SetWaitFirst(int32_t nWait)
{
    // The colour motions belong to the parts, so the mesh walks through them itself before calling
    // the base class, as it does in ApplyTimeMapping and MoveStartToWait. A refusal is remembered
    // and the rest still get the new wait.
    int nResult = 1;
    for (CMesh* pPart : m_parts)
        for (int m = 0; m < 5; ++m)
            if (!ColourMotion(pPart, m)->SetWaitFirst(nWait)) nResult = 0;
    if (!CVyr3DDrawObject::SetWaitFirst(nWait)) nResult = 0;
    return nResult;
}

int CVyr3DMesh::SetTakeFrame(int32_t nKey, int32_t nFrame)
{
    // The frozen field doubles as the filter: a value of 3 reacts only to key 3, while -1 reacts
    // to every key. The parts apply the same rule to their own sources.
    const int32_t nFilter = m_texture.m_info.Frozen();
    if (nFilter == nKey || nFilter == -1) {
        m_texture.m_time.nTime = nFrame;
        m_texture.m_time.nAbsTime = nFrame;
    }
    int nResult = 1;
    for (CMesh* pPart : m_parts)
        if (!pPart->SetFrameFor(nKey, nFrame)) nResult = 0;
    CVyr3DDrawObject::SetTakeFrame(nKey, nFrame);
    return nResult;
}

void CVyr3DMesh::SetSingleTextureMode(int bOn)
{
    m_texture.SetSingleTextureMode(bOn);
    m_effect.SetSingleTextureMode(bOn);
    for (CMesh* pPart : m_parts) pPart->SetSingleTexture(bOn);
    CVyr3DDrawObject::SetSingleTextureMode(bOn);
}

int CVyr3DMesh::AdjustExtendTime(float fFactor, int bRecurse, int bAll)
{
    // Stops at the first refusal without undoing anything, so the base class and earlier parts
    // keep their scaled keys. AdjustWaitFirst behaves the same way.
    if (!CVyr3DDrawObject::AdjustExtendTime(fFactor, bRecurse, bAll)) return 0;
    for (CMesh* pPart : m_parts)
        if (!pPart->ScaleKeyTimes(fFactor)) return 0;
    return 1;
}

int CVyr3DMesh::AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert)
{
    if (!CVyr3DDrawObject::AdjustWaitFirst(nFrames, bRecurse, bAll, bConvert)) return 0;
    for (CMesh* pPart : m_parts)
        if (!pPart->ShiftKeyTimes(nFrames, bConvert)) return 0;
    return 1;
}

int CVyr3DMesh::CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes)
{
    if (!CVyr3DDrawObject::CopyFrom(pSource, bRecurse, bTakes)) return 0;
    // A source that is a 3D object but no mesh has given all it can through the base copy, and
    // that is a success.
    auto* pOther = dynamic_cast<CVyr3DMesh*>(pSource);
    if (!pOther) return 1;
    // Parts are paired by index up to the shorter list; extra parts here keep their motions. The
    // mode is taken over without conversion, because the copied keys are already in the source's
    // mode.
    const size_t n = std::min(m_parts.size(), pOther->m_parts.size());
    for (size_t i = 0; i < n; ++i) {
        for (int m = 0; m < 5; ++m)
            if (!ColourMotion(m_parts[i], m)->CopyFrom(ColourMotion(pOther->m_parts[i], m))) return 0;
        m_parts[i]->SetAbs(pOther->m_parts[i]->GetAbs(), 0);
    }
    return 1;
}

// ---- tree ----

int CVyr3DMesh::UpdateObject()
{
    // Colours are refreshed before the base call, so that anything asking QueryFromAncestor for
    // the first part's colour during it gets the current one.
    UpdatePartColours();
    return CVyr3DDrawObject::UpdateObject();
}

void* CVyr3DMesh::QueryFromAncestor(int nArg)
{
    // Hands out the part's live colour array, not a copy. The pointer is good only while the first
    // part exists.
    if (nArg == kLm3dQueryPartColour) return m_parts.empty() ? nullptr : m_parts[0]->GetColor();
    return CVyr3DDrawObject::QueryFromAncestor(nArg);
}

void CVyr3DMesh::RebuildFileList()
{
    CVyr3DDrawObject::RebuildFileList();
    const TextureSourceInfo& info = m_texture.m_info;
    char16_t szName[kTexNameUnits];
    switch (info.nDataKind) {
    case kTexKindFile:
        if (m_texture.GetFileName(0, szName)) AddFile(szName);
        break;
    case kTexKindPattern:
        // The frame count comes from the scene file: the list names at
        // most as many files as a series can have.
        for (int32_t n = 0; n < std::min(info.nCount, 65536) && m_texture.m_pData; ++n)
            if (FormatNumberedName(static_cast<const char16_t*>(m_texture.m_pData), n, szName)) AddFile(szName);
        break;
    case kTexKindFileList:
        // Ends at the first entry without a name, so a frame count larger than the list does no
        // harm.
        for (int32_t n = 0; n < info.nCount && m_texture.GetFileName(n, szName); ++n) AddFile(szName);
        break;
    default:
        break;
    }
}

int32_t CVyr3DMesh::CountPrimitives(int bFlag)
{
    int32_t n = 0;
    for (CMesh* pPart : m_parts) n += pPart->GetPolygonCount();
    return n + CVyr3DDrawObject::CountPrimitives(bFlag);
}

void CVyr3DMesh::GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter)
{
    // The box is moved so that its centre lies at the origin: an extent of -10 to 30 becomes -20
    // to 20. For a group the build offset is added, and with an offset of 5 that gives -15 to 25.
    float mn[3], mx[3];
    const float offset[3] = {m_buildHeader.fOffsetX, m_buildHeader.fOffsetY, m_buildHeader.fOffsetZ};
    for (int i = 0; i < 3; ++i) {
        const float c = (m_boxMin[i] + m_boxMax[i]) * 0.5f;
        mn[i] = m_boxMin[i] - c;
        mx[i] = m_boxMax[i] - c;
        if (bIsGroup) {
            mn[i] += offset[i];
            mx[i] += offset[i];
        }
    }
    if (bEnableCenter) {
        mn[2] += GetZOffset();
        mx[2] += GetZOffset();
    }
    // Only widens the range passed in, so that several objects can be gathered into one. The
    // caller must start it with values that any box replaces, or with an earlier result.
    for (int i = 0; i < 3; ++i) {
        pMin3[i] = std::min(pMin3[i], mn[i]);
        pMax3[i] = std::max(pMax3[i], mx[i]);
    }
    CVyr3DDrawObject::GetBounds(pMin3, pMax3, bFlag, bIsGroup, bEnableCenter);
}

// ---- own data ----
//
// The block after the 3D object's: the build header with its size, the
// build data of the header's length, the texture source with its size and
// data, the effect and the stencil mode. Every length read is checked, in
// 64 bits, against what the block has left before anything is allocated
// for it; a block that stops early fails the load and leaves the mesh
// without build data or texture.

int CVyr3DMesh::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DDrawObject::WriteOwnData(pStream);
    // The position returned here is needed by EndOwnData to close the block. Everything between
    // the two calls has to be written in the order in which ReadOwnData takes it back.
    const uint64_t nBlock = BeginOwnData(pStream);
    const int32_t nHeaderBytes = kBuildHeaderBytes;
    pStream->Write(&nHeaderBytes, 4);
    // A header that promises data the mesh does not hold is written as
    // holding what it holds, so the record stays readable.
    VYR3D_OBJECT_BUILDINFO header = m_buildHeader;
    // A header that says 100 bytes while none are held is written with 0. Only the local copy is
    // corrected; the mesh's own header stays as it was.
    if (header.nDataSize > 0 && static_cast<size_t>(header.nDataSize) != m_buildData.size())
        header.nDataSize = static_cast<int32_t>(std::min<size_t>(m_buildData.size(), INT32_MAX));
    pStream->Write(&header, kBuildHeaderBytes);
    if (header.nDataSize > 0) pStream->Write(m_buildData.data(), static_cast<UINT>(header.nDataSize));
    m_texture.Save(pStream);
    m_effect.Save(pStream);
    pStream->Write(&m_nStencil, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DMesh::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    // The mesh is emptied before anything is read, so data from an earlier load cannot survive a
    // block that stops early.
    m_buildData.clear();
    m_buildHeader = VYR3D_OBJECT_BUILDINFO {};
    const VYR3D_TEXTURE_HEADER empty {};
    m_texture.SetSource(&empty, nullptr, MemReleaseMode_Copy);
    m_nStencil = 0;
    const int nBase = CVyr3DDrawObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = nBase && !block.Failed();

    int32_t nHeaderBytes = kBuildHeaderBytes;
    // Version 1 stored no header size, so the current constant stands in for it. Later versions
    // give their own size, which may differ from the one known here.
    if (bOk && nVersion != 1) bOk = block.Left() >= 4 && block.Read(nHeaderBytes);
    if (bOk && (nHeaderBytes < 0 || static_cast<uint64_t>(nHeaderBytes) > block.Left())) bOk = false;
    if (bOk) {
        VYR3D_OBJECT_BUILDINFO header {};
        // A shorter stored header fills the front of the zeroed struct and leaves the rest at 0. A
        // longer one is read up to the known size and the surplus skipped, so the stream stands at
        // the build data in both cases.
        const uint32_t nTake = std::min<uint32_t>(static_cast<uint32_t>(nHeaderBytes), kBuildHeaderBytes);
        bOk = block.Read(&header, nTake) && block.Skip(static_cast<uint32_t>(nHeaderBytes) - nTake);
        if (bOk) {
            // The first format had no keep-size flag and no mapping modes
            // for the first three parts.
            if (nVersion == 1) std::memset(reinterpret_cast<uint8_t*>(&header) + 160, 0, 16);
            m_buildHeader = header;
        }
    }
    if (bOk && m_buildHeader.nDataSize > 0) {
        const uint64_t nData = static_cast<uint64_t>(m_buildHeader.nDataSize);
        if (nData > block.Left()) {
            bOk = false;
        } else {
            try {
                m_buildData.resize(static_cast<size_t>(nData));
                bOk = block.Read(m_buildData.data(), static_cast<uint32_t>(nData));
            } catch (const std::bad_alloc&) {
                bOk = false;
            }
            if (!bOk) m_buildData.clear();
        }
    }
    if (bOk) bOk = nVersion == 1 ? ReadFirstSource(pStream, block) : ReadSource(pStream, block);
    if (bOk && nVersion > 3) {
        // The effect reads straight from the stream, past the block's own counting. The distance
        // the stream moved is therefore booked afterwards, and a reader that took more than the
        // block had makes the load fail.
        const uint64_t nStart = pStream->GetPosition();
        m_effect.Load(pStream, block.Left());
        bOk = block.Took(pStream->GetPosition() - nStart);
        // The stencil mode is optional: a block that ends before it loads well and keeps the 0 set
        // above.
        if (bOk && block.Left() >= 4) bOk = block.Read(m_nStencil);
    }
    // Records up to version 4 that hold no bevel depth use the width for it, which gives a bevel
    // as deep as it is wide.
    if (nVersion <= 4 && m_buildHeader.fBevelDepth == 0.0f) m_buildHeader.fBevelDepth = m_buildHeader.fBevelWidth;
    // Reached on success and on failure alike, so the caller's count of remaining bytes is brought
    // up to date either way.
    block.Finish(nRemaining);
    m_texture.m_nDataMode = MemReleaseMode_Copy;
    ResetFrameCounters();
    if (!bOk) {
        m_buildData.clear();
        m_texture.SetSource(&empty, nullptr, MemReleaseMode_Copy);
    }
    return bOk ? 1 : 0;
}

bool CVyr3DMesh::ReadSource(CChunkCtrl* pStream, COwnDataBlock& block)
{
    if (block.Left() < 4) return false;
    // The channel's reader checks every size against the bytes the block
    // has left before it allocates; the block counts what it moved.
    const uint64_t nStart = pStream->GetPosition();
    const uint64_t nUsed = m_texture.Load(pStream, block.Left());
    const uint64_t nMoved = pStream->GetPosition() - nStart;
    // Both conditions are needed: the bytes moved must fit the block, and the channel must report
    // that it used some.
    return block.Took(nMoved) && nUsed > 0;
}

bool CVyr3DMesh::ReadFirstSource(CChunkCtrl*, COwnDataBlock& block)
{
    // The first format stored the source without its size.
    TextureSourceInfo info;
    if (block.Left() < kSourceBytes || !block.Read(static_cast<VYR3D_TEXTURE_HEADER*>(&info), kSourceBytes))
        return false;
    // The length comes from the record's own fields and is not trusted until it has been compared
    // with what the block has left.
    const uint64_t nLength = TextureRecordLength(info);
    const int nKind = info.nDataKind;
    const bool bBlock = nKind == kTexKindFrames || nKind == kTexKindFile || nKind == kTexKindPattern ||
                        nKind == kTexKindFileList;
    // Kinds without a data block here are kept as a bare header with a null pointer, and whatever
    // bytes their length claims are skipped.
    if (!nLength || !bBlock) {
        m_texture.SetSource(&info, nullptr, MemReleaseMode_Borrow);
        return nLength <= block.Left() && block.Skip(nLength);
    }
    // The 4 is subtracted from the limit instead of added to the length, so the allocation below
    // cannot pass the limit with its spare bytes.
    if (nLength > block.Left() || nLength > kTexBytesLimit - 4) return false;
    auto* p = static_cast<uint8_t*>(Lumora3DCommonMalloc(static_cast<size_t>(nLength + 4)));
    if (!p) return false;
    std::memset(p, 0, static_cast<size_t>(nLength + 4));
    bool bOk = true;
    for (uint64_t nDone = 0; bOk && nDone < nLength;) {
        // Read takes a 32-bit count, so the data arrives in pieces of at most 1 GiB; 2.5 GiB takes
        // three reads.
        const uint32_t nPiece = static_cast<uint32_t>(std::min<uint64_t>(nLength - nDone, 0x40000000));
        bOk = block.Read(p + nDone, nPiece);
        nDone += nPiece;
    }
    // The buffer passes to the channel only when SetSource succeeds. Until then it belongs to this
    // method, which frees it on a short read or a refusal.
    if (!bOk || !m_texture.SetSource(&info, p, MemReleaseMode_Free)) {
        Lumora3DCommonFree(p);
        return false;
    }
    return true;
}

int CVyr3DMesh::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                             int nVersion)
{
    // A mesh made for this record still has the parts its constructor made,
    // each as a new part is: they take the records in order (a scene load
    // would otherwise make every part twice), and the ones left over go.
    // They keep their place before the children the base reader listed, as
    // in the mesh that was saved.
    const bool bKeepParts = m_bMadeForRecord;
    if (!CVyr3DDrawObject::ReadChildren(pStream, pOffsets, nCount, nRecordStart, nVersion)) return 0;
    size_t nLoaded = 0;
    // Removes from the end, so the indices of the loaded parts stay valid. It is called on every
    // way out once the base reader has succeeded, which leaves the mesh with just the parts that
    // met a record.
    const auto dropUnloaded = [this, &nLoaded] {
        while (m_parts.size() > nLoaded) RemoveMeshPart(static_cast<int>(m_parts.size()) - 1);
    };
    // The other branch rewinds the counters through RemoveMeshPart; kept parts need the explicit
    // call.
    if (bKeepParts) ResetFrameCounters();
    else dropUnloaded();
    for (int32_t i = 0; i < nCount; ++i) {
        // Offsets count from the start of the record, so each child is found on its own, wherever
        // the previous reader stopped.
        pStream->Seek(static_cast<int64_t>(nRecordStart + pOffsets[i]), CChunkCtrl::begin);
        CString strType;
        if (!ReadTypeName(pStream, strType)) {
            dropUnloaded();
            return 0;
        }
        if (!std::u16string_view(strType.str()).starts_with(u"mesh")) continue;
        // Existing parts are reused in order before new ones are made. With five parts and three
        // mesh records, parts 0 to 2 are loaded and parts 3 and 4 are dropped at the end. With
        // seven records, two parts are added.
        CMesh* pPart = nLoaded < m_parts.size() ? m_parts[nLoaded] : AddMeshPart();
        if (!pPart) {
            dropUnloaded();
            return 0;
        }
        // Counted before the record is read, so a part whose record fails stays in the mesh and
        // only those behind it are dropped.
        ++nLoaded;
        // The first part's diffuse motion carries these flags in a new figure too. They are set
        // again here because the part may have just been created.
        if (nLoaded == 1) {
            pPart->GetDiffuseMotion()->SetQueryFlag1(1);
            pPart->GetDiffuseMotion()->SetQueryFlag2(1);
        }
        if (!pPart->LoadRecord(pStream, nVersion)) {
            dropUnloaded();
            return 0;
        }
    }
    dropUnloaded();
    return 1;
}
