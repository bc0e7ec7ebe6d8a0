#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/ShellFiles.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

namespace {

// A positive m moves x toward 1, a negative one toward 0.
float MoveToward(float x, float m)
{
    if (m > 0.0f) return x + (1.0f - x) * m;
    if (m < 0.0f) return x + x * m;
    return x;
}

constexpr float kShininessScale = 128.0f;
constexpr float kChangeLimit = 0.001f;
// The frame count of a numbered series comes from the scene file; the
// used-file list names at most this many of its files.
constexpr int32_t kMaxSeriesFiles = 65536;

bool IsMemoryKind(int nKind)
{
    return nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames;
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

CMesh::CMesh()
{
    SetTypeName(u"mesh");
    SetName(u"メッシュ");
    CMotion* motions[] = {&m_diffuse, &m_ambient, &m_specular, &m_shininess, &m_emission};
    for (CMotion* p : motions) AddNode(p);
    m_diffuse.SetName(u"カラー");
    m_ambient.SetName(u"環境");
    m_specular.SetName(u"反射");
    m_shininess.SetName(u"鏡面指数");
    m_emission.SetName(u"放射");
    m_texture.SetOwner(this);
}

CMesh::~CMesh()
{
    // Names still held mean the owner skipped the release on the GL
    // thread; no GL call is safe here, so they are only reported.
    if (!m_texture.m_textures.empty()) {
        Lm3dDbgLog().Printf(u"##ERROR##  CMesh::~CMesh() mTexIDs not null");
        for (size_t i = 0; i < m_texture.m_textures.size(); ++i)
            Lm3dDbgLog().Printf(u"##ERROR##  CMesh::~CMesh() mTexIDs[%d]:%d", static_cast<int>(i),
                                static_cast<int>(m_texture.m_textures[i]));
        m_texture.m_textures.clear();
    }
    for (int i = 0; i < 5; ++i) RemoveNode(Motion(i));
}

CMotion* CMesh::Motion(int i)
{
    switch (i) {
    case 0: return &m_diffuse;
    case 1: return &m_ambient;
    case 2: return &m_specular;
    case 3: return &m_shininess;
    default: return &m_emission;
    }
}

void CMesh::SetTimeOwner(CExtendTimeInterface* pOwner)
{
    for (int i = 0; i < 5; ++i) Motion(i)->SetOwnerLink(pOwner);
}

int CMesh::GenLists(int32_t n)
{
    const GLuint nBase = glGenLists(n);
    if (!nBase) return 0;
    m_nListBase = nBase;
    m_nListCount = n;
    return 1;
}

void CMesh::DeleteLists()
{
    if (m_nListBase) glDeleteLists(m_nListBase, m_nListCount);
    m_nListBase = 0;
    m_nListCount = 0;
    for (GLuint& n : m_singleLists) {
        if (n) glDeleteLists(n, 1);
        n = 0;
    }
}

int CMesh::GenEdgeLists(int32_t n)
{
    const GLuint nBase = glGenLists(n);
    if (!nBase) return 0;
    m_nEdgeListBase = nBase;
    m_nEdgeListCount = n;
    return 1;
}

void CMesh::DeleteEdgeLists()
{
    if (m_nEdgeListBase) glDeleteLists(m_nEdgeListBase, m_nEdgeListCount);
    m_nEdgeListBase = 0;
    m_nEdgeListCount = 0;
}

void CMesh::SetAbs(int32_t nAbs, int bConvert)
{
    if (bConvert && nAbs != m_nAbs) {
        for (int i = 0; i < 5; ++i) {
            if (nAbs) Motion(i)->ToAbsoluteValues();
            else Motion(i)->ToRelativeValues();
        }
    }
    m_nAbs = nAbs;
    PushDefaults();
}

void CMesh::SetMaterial(const float* pMaterial)
{
    std::memcpy(m_material, pMaterial, sizeof m_material);
    PushDefaults();
}

void CMesh::SetMaterialFactors(const float* pFactors)
{
    m_pFactors = pFactors;
    PushDefaults();
}

void CMesh::ApplyFactors(float* pOut) const
{
    std::memcpy(pOut, m_material, sizeof m_material);
    if (!m_pFactors) return;
    for (int i = 0; i < kMaterialFloats; ++i) {
        if (i == 12) pOut[i] += m_pFactors[i];
        else pOut[i] *= m_pFactors[i];
    }
}

void CMesh::PushDefaults()
{
    float values[kMaterialFloats] = {};
    if (m_nAbs) ApplyFactors(values);
    for (int c = 0; c < 4; ++c) {
        m_diffuse.SetChannelDefault(c, values[c]);
        m_ambient.SetChannelDefault(c, values[4 + c]);
        m_specular.SetChannelDefault(c, values[8 + c]);
        m_emission.SetChannelDefault(c, values[13 + c]);
    }
    m_shininess.SetChannelDefault(0, values[12]);
}

void CMesh::EvaluateColor(float t, const float* c, int bMultiply)
{
    float before[kMaterialFloats];
    std::memcpy(before, m_color, sizeof before);
    ApplyFactors(m_color);
    if (t >= 0.0f) {
        // Records before version 8 kept an ambient motion of their own; a
        // part made at run time (-1) counts as new through the unsigned
        // comparison.
        CMotion* pAmbient =
            static_cast<uint32_t>(m_nRecordVersion) < 8u ? static_cast<CMotion*>(&m_ambient) : &m_diffuse;
        struct { CMotion* pMotion; int nFirst; int nChannels; } ranges[] = {
            {&m_diffuse, 0, 4}, {pAmbient, 4, 4}, {&m_specular, 8, 4}, {&m_shininess, 12, 1}, {&m_emission, 13, 4}};
        for (const auto& r : ranges) {
            for (int i = 0; i < r.nChannels; ++i) {
                float& x = m_color[r.nFirst + i];
                const float fBase = m_nAbs ? x : 0.0f;
                const float m = r.pMotion->GetChannelValueOr(t, i, fBase, 1);
                if (m_nAbs) x = m;
                else if (r.nFirst == 12) x = MoveToward(x / kShininessScale, m) * kShininessScale;
                else x = MoveToward(x, m);
            }
        }
        if (!m_diffuse.HasKeys()) {
            // A part without a colour of its own shows the colour of the
            // mesh object around its owner.
            CEditorObject* pOwner = GetParent();
            CEditorObject* pAbove = pOwner ? pOwner->GetParent() : nullptr;
            const auto* pColour =
                pAbove ? static_cast<const float*>(pAbove->QueryFromAncestor(kLm3dQueryPartColour)) : nullptr;
            if (pColour && pColour != m_color) std::memcpy(m_color, pColour, sizeof m_color);
        }
    }
    if (c) {
        for (int i = 0; i < 4; ++i) m_color[i] = bMultiply ? m_color[i] * c[i] : MoveToward(m_color[i], c[i]);
    }
    if (!m_bChanged) {
        for (int i = 0; i < kMaterialFloats; ++i) {
            if (std::fabs(m_color[i] - before[i]) > kChangeLimit) {
                m_bChanged = 1;
                break;
            }
        }
    }
}

int32_t CMesh::GetStartTime()
{
    int32_t nStart = -1;
    for (int i = 0; i < 5; ++i) {
        if (!Motion(i)->HasKeys()) continue;
        const int32_t t = Motion(i)->GetFirstKeyTime(1);
        if (nStart < 0 || t < nStart) nStart = t;
    }
    return nStart;
}

int32_t CMesh::GetEndTime()
{
    int32_t nEnd = 0;
    bool bAny = false;
    for (int i = 0; i < 5; ++i) {
        if (!Motion(i)->HasKeys()) continue;
        const int32_t t = Motion(i)->GetLastKeyTime(1);
        if (!bAny || t > nEnd) nEnd = t;
        bAny = true;
    }
    return nEnd;
}

int CMesh::HasKeys()
{
    for (int i = 0; i < 5; ++i)
        if (Motion(i)->HasKeys()) return 1;
    return 0;
}

int CMesh::WriteMotionText(CString& strOut, const CString& strIndent, const char16_t* pszName)
{
    if (pszName && *pszName) strOut.AppendFormat(u"%sMesh_%s{\n", strIndent.GetString(), pszName);
    else strOut.AppendFormat(u"%sMesh{\n", strIndent.GetString());
    const int nResult = WriteMotionBody(strOut, strIndent + u'\t');
    strOut.AppendFormat(u"%s}\n", strIndent.GetString());
    return nResult;
}

int CMesh::WriteMotionBody(CString& strOut, const CString& strIndent)
{
    strOut.AppendFormat(u"%sabs = %d\n", strIndent.GetString(), m_nAbs);
    int nResult = 1;
    for (int i = 0; i < 5; ++i)
        if (!Motion(i)->WriteText(strOut, strIndent, 0, 0)) nResult = 0;
    return nResult;
}

void CMesh::ClearMotionKeys()
{
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i < 5; ++i) {
            CKeyFrameArray* p = Motion(i)->GetChannel(c);
            while (p->GetKeyCount() > 0 && p->DeleteKey(0)) {
            }
        }
    }
}

int CMesh::LoadMotionPack(FilePackBase* pPack)
{
    if (!pPack) return 0;
    if (auto* pMesh = dynamic_cast<_MotMesh*>(pPack)) SetAbs(pMesh->m_bAbs, 0);
    for (int32_t i = 0; i < pPack->GetChildCount(); ++i) {
        FilePackBase* pNode = pPack->GetItem(i);
        if (!pNode) continue;
        const std::u16string& name = pNode->GetName();
        CMotion* pMotion = nullptr;
        int32_t nChannels = CMotion::kChannels;
        if (name.starts_with(u"DiffuseMotion")) pMotion = &m_diffuse;
        else if (name.starts_with(u"AmbientMotion")) pMotion = &m_ambient;
        else if (name.starts_with(u"SpecularMotion")) pMotion = &m_specular;
        else if (name.starts_with(u"EmissionMotion")) pMotion = &m_emission;
        else if (name.starts_with(u"ShininessMotion")) {
            pMotion = &m_shininess;
            nChannels = 1;
        }
        if (!pMotion) continue;
        int32_t nChannel = 0;
        for (int32_t k = 0; k < pNode->GetChildCount() && nChannel < nChannels; ++k) {
            auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(pNode->GetItem(k));
            if (!pKeys || pKeys->GetName() != u"KeyFrameArray") continue;
            CKeyFrameArray* pChannel = pMotion->GetChannel(nChannel++);
            while (pChannel->GetKeyCount() > 0)
                if (!pChannel->DeleteKey(0)) return 0;
            const std::vector<LM3D_KEY_RECORD> keys = pKeys->GetRecords();
            if (!keys.empty() && !pChannel->AppendKeys(keys.data(), static_cast<int32_t>(keys.size()), 0))
                return 0;
        }
    }
    SetAbs(0, 1);
    return 1;
}

int CMesh::ScaleKeyTimes(float f)
{
    int nResult = 1;
    for (int i = 0; i < 5; ++i)
        if (!(nResult = Motion(i)->ScaleKeyTimes(f))) break;
    return nResult;
}

int CMesh::ShiftKeyTimes(int32_t nDelta, int bConvert)
{
    int nResult = 1;
    for (int i = 0; i < 5; ++i)
        if (!(nResult = Motion(i)->ShiftKeyTimes(nDelta, bConvert))) break;
    return nResult;
}

int CMesh::WriteOwnData(CChunkCtrl* pStream)
{
    CEditorObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    const int32_t nReserved = 0;
    pStream->Write(&nReserved, 4);
    const int32_t nMaterialBytes = sizeof m_material;
    pStream->Write(&nMaterialBytes, 4);
    pStream->Write(m_material, sizeof m_material);
    m_texture.Save(pStream);
    pStream->Write(&m_nUnlit, 4);
    pStream->Write(&m_nBlendMode, 4);
    pStream->Write(&m_nRenderKind, 4);
    pStream->Write(&m_nAbs, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CMesh::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    m_nRecordVersion = nVersion;
    // The old source goes before anything is read, so a record that stops
    // early leaves the part without a texture rather than with the last.
    const VYR3D_TEXTURE_HEADER empty {};
    m_texture.SetSource(&empty, nullptr, MemReleaseMode_Copy);
    CEditorObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    if (bOk && block.Left() >= 4) {
        int32_t nReserved = 0;
        bOk = block.Read(nReserved);
    }
    // The material: older records stored 52 bytes without a length.
    uint32_t nMaterialBytes = 52;
    if (bOk && nVersion != 1) {
        int32_t n = 0;
        bOk = block.Read(n) && n >= 0;
        nMaterialBytes = bOk ? static_cast<uint32_t>(n) : 0;
    }
    if (bOk && nMaterialBytes > block.Left()) bOk = false;
    if (bOk) {
        float material[kMaterialFloats] = {};
        const uint32_t nTake = std::min<uint32_t>(nMaterialBytes, sizeof material);
        bOk = block.Read(material, nTake) && block.Skip(nMaterialBytes - nTake);
        if (bOk) std::memcpy(m_material, material, sizeof m_material);
    }
    if (bOk) {
        if (nVersion == 1) {
            // The first format kept the bare header and no data.
            VYR3D_TEXTURE_HEADER header {};
            if (block.Left() >= sizeof header && block.Read(&header, sizeof header))
                m_texture.SetSource(&header, nullptr, 1);
        } else if (block.Left() >= 4) {
            // The channel's reader checks every size against the bytes
            // the block has left before it allocates.
            // A failed read may have taken bytes: the block counts what
            // the stream moved, so the rest of it is still skipped right.
            const uint64_t nStart = pStream->GetPosition();
            const uint64_t nUsed = m_texture.Load(pStream, block.Left());
            const uint64_t nMoved = pStream->GetPosition() - nStart;
            bOk = block.Took(nMoved) && nUsed > 0;
        }
    }
    if (bOk) {
        for (int32_t* p : {&m_nUnlit, &m_nBlendMode, &m_nRenderKind})
            if (block.Left() >= 4) block.Read(*p);
        if (nVersion < 4) m_nAbs = 1;
        else if (block.Left() >= 4) block.Read(m_nAbs);
    }
    block.Finish(nRemaining);
    m_texture.m_time = TextureChannelTime {};
    m_texture.m_nLastUploaded = -1;
    PushDefaults();
    return bOk ? 1 : 0;
}

void CMesh::RebuildFileList()
{
    CEditorObject::RebuildFileList();
    const TextureSourceInfo& info = m_texture.m_info;
    char16_t szName[kTexNameUnits];
    switch (info.nDataKind) {
    case kTexKindFile:
        if (m_texture.GetFileName(0, szName)) AddFile(szName);
        break;
    case kTexKindPattern: {
        const int32_t nCount = std::min(info.nCount, kMaxSeriesFiles);
        for (int32_t n = 0; n < nCount && m_texture.m_pData; ++n)
            if (FormatNumberedName(static_cast<const char16_t*>(m_texture.m_pData), n, szName)) AddFile(szName);
        break;
    }
    case kTexKindFileList:
        // A list is as long as the names the part holds.
        for (int32_t n = 0; n < info.nCount && m_texture.GetFileName(n, szName); ++n) AddFile(szName);
        break;
    default:
        break;
    }
}

int32_t CMesh::SceneTime(const Lumora3DSceneClock& clock) const
{
    // The absolute time follows the part's time (SetFrame, SetFrameFor,
    // AdvanceFrame), so a part under a scene on the absolute clock shows
    // its frames; without a scene the clock answers no absolute flag.
    return clock.bAbsolute ? m_texture.m_time.nAbsTime : m_texture.m_time.nTime;
}

int CMesh::SceneFrame()
{
    const Lumora3DSceneClock clock = GetSceneClock(this);
    return m_texture.m_info.SelectFrame(SceneTime(clock), m_texture.m_time.nLoopOverride, clock.nOffset, clock.fScale,
                                        clock.bAbsolute);
}

StreamRequest CMesh::MakeStreamRequest(const Lumora3DSceneClock& clock)
{
    StreamRequest request = m_texture.MakeRequest();
    request.nStartTime = clock.nOffset;
    request.fSpeed = clock.fScale;
    request.bAbsolute = clock.bAbsolute;
    return request;
}

int CMesh::IsTextureFinished()
{
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const int32_t t = SceneTime(clock);
    return m_texture.m_info.IsFinished(t < INT32_MAX ? t + 1 : t, m_texture.m_time.nLoopOverride, clock.nOffset,
                                       clock.fScale, clock.bAbsolute);
}

int CMesh::IsEndlessTexture()
{
    return m_texture.m_info.nCount >= 2 && m_texture.m_info.nLoopCount <= 0 ? 1 : 0;
}

int CMesh::SetTexture(const VYR3D_TEXTURE_HEADER* pInfo, void* pData, int nMode)
{
    if (!m_texture.SetSource(pInfo, pData, nMode)) return 0;
    m_texture.m_time.nAbsTime = 0;
    return 1;
}

void CMesh::SetSingleTexture(int bFlag) { m_texture.SetSingleTextureMode(bFlag); }

int CMesh::UpdateLoopCount()
{
    const TextureSourceInfo& info = m_texture.m_info;
    if (info.nCount == 0) return 1;
    int64_t n = m_texture.m_time.nTime;
    if (info.nStep > 0) n /= info.nStep;
    const int64_t nEnd = info.nEndFrame > 0 ? info.nEndFrame : info.nCount;
    const int64_t nSpan = nEnd - info.nStartFrame;
    // Without a loop range nothing repeats (the frame rule holds the last
    // frame): no loop is left to allow.
    if (nSpan <= 0) return 0;
    n /= nSpan;
    // A negative override stands for the source's own loop count, as it
    // does when a frame is picked.
    int32_t& nOverride = m_texture.m_time.nLoopOverride;
    const int64_t nAllowed = nOverride >= 0 ? nOverride : info.nLoopCount;
    if (nAllowed != 0 && n >= nAllowed) return 0;
    nOverride = Clamp32(n + 1);
    return 1;
}

int CMesh::CreateGlTextures(uint64_t nBytesPresent, CTextureDataSet* pAtlas)
{
    m_bChanged = 1;
    const TextureSourceInfo& info = m_texture.m_info;
    if (info.nCount == 0) return 1;
    ReleaseTexture(pAtlas);
    // A single still with its coordinates inside the image shares an
    // atlas page. The atlas reads 3 or 4 bytes a pixel, so other depths
    // keep to the own textures, which refuse them.
    const bool bAtlasDepth = info.nBits == 32 || info.nBits == 24;
    if (pAtlas && info.nCount == 1 && !info.nFilter && !m_bTextureOutside && bAtlasDepth &&
        IsMemoryKind(info.nDataKind)) {
        if (const uint8_t* pPixels = m_texture.FramePixels(0)) {
            const int nId = pAtlas->AddImage(info.nWidth, info.nHeight, info.nBits, pPixels);
            if (nId && pAtlas->GetImage(nId, &m_atlasCell)) return 1;
            // A full atlas: the part keeps a texture of its own.
            if (nId) pAtlas->RemoveImage(nId);
            m_atlasCell = TextureAtlasEntry {};
        }
    }
    int nResult = 1;
    if (IsMemoryKind(info.nDataKind)) {
        if (!m_texture.m_pData) return 0;
        nResult = m_texture.UploadFrames(nBytesPresent);
        m_texture.m_nLastUploaded = 0;
    }
    if (info.Stream()) LumaMaskTarget::Create(&m_mask, info.nWidth, info.nHeight);
    return nResult;
}

int CMesh::MakeGlTexture(uint64_t nBytesPresent, CTextureDataSet* pAtlas)
{
    const TextureSourceInfo& info = m_texture.m_info;
    const int nKind = info.nDataKind;
    TextureChannelTime& time = m_texture.m_time;
    if (nKind == kTexKindPattern) {
        // 100: no file of the series exists; the stream finds none then.
        time.nFirstNumber = 100;
        char16_t szName[kTexNameUnits];
        for (int n = 0; n < 100 && m_texture.m_pData; ++n) {
            if (FormatNumberedName(static_cast<const char16_t*>(m_texture.m_pData), n, szName) &&
                kw::FileExists(szName)) {
                time.nFirstNumber = n;
                break;
            }
        }
    }
    const int nResult = IsMemoryKind(nKind) ? CreateGlTextures(nBytesPresent, pAtlas) : 1;
    m_texture.m_pMovie = m_texture.ChooseMovieControl();
    time.nTime = 0;
    time.nAbsTime = 0;
    time.nLoopOverride = info.nLoopCount;
    StreamRequest request = MakeStreamRequest(GetSceneClock(this));
    StartStreamSetTexture_Helper(&request, 0);
    RunStreamSetTexture_Helper(&request, 1);
    // The next colour evaluation reports a change, so the owner redraws.
    std::fill(std::begin(m_color), std::end(m_color), 0.0f);
    return nResult;
}

int CMesh::PrepareStream(int bFar)
{
    StreamRequest request = MakeStreamRequest(GetSceneClock(this));
    return RunStreamSetTexture_Helper(&request, bFar);
}

void CMesh::FreeMaskTarget()
{
    // Freed whenever held, even when the source lost its stream flag since.
    LumaMaskTarget::Free(&m_mask);
    if (m_mask.nColorTexture) glDeleteTextures(1, &m_mask.nColorTexture);
    if (m_mask.nProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_mask.nProgram);
    m_mask = LumaMaskTarget {};
}

int CMesh::ReleaseTexture(CTextureDataSet* pAtlas)
{
    TextureChannelTime& time = m_texture.m_time;
    time.nLoopOverride = m_texture.m_info.nLoopCount;
    time.nTime = 0;
    time.nAbsTime = 0;
    if (m_atlasCell.nId) {
        if (pAtlas) pAtlas->RemoveImage(m_atlasCell.nId);
        m_atlasCell = TextureAtlasEntry {};
    }
    m_texture.ReleaseTextures();
    if (m_mask.nProgram || m_mask.nColorTexture || m_mask.nFramebuffer) FreeMaskTarget();
    return 1;
}

void CMesh::BindAtlasPage()
{
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    if (static_cast<GLuint>(nBound) == m_atlasCell.nTexture) return;
    glBindTexture(GL_TEXTURE_2D, m_atlasCell.nTexture);
    m_texture.ApplyFilters();
}

void CMesh::BindTexture()
{
    if (m_atlasCell.nId) {
        BindAtlasPage();
        return;
    }
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const TextureSourceInfo& info = m_texture.m_info;
    const int nFrame =
        info.SelectFrame(SceneTime(clock), m_texture.m_time.nLoopOverride, clock.nOffset, clock.fScale, clock.bAbsolute);
    const StreamRequest request = MakeStreamRequest(clock);
    m_texture.BindFrameAt(nFrame, 0, 0, &request);
}

void CMesh::SetupTexture(int bRepeat)
{
    const TextureSourceInfo& info = m_texture.m_info;
    const TextureChannelTime& time = m_texture.m_time;
    const Lumora3DSceneClock clock = GetSceneClock(this);
    bool bBound = true;
    if (m_atlasCell.nId) {
        BindAtlasPage();
    } else {
        const int nFrame =
            info.SelectFrame(SceneTime(clock), time.nLoopOverride, clock.nOffset, clock.fScale, clock.bAbsolute);
        const StreamRequest request = MakeStreamRequest(clock);
        bBound = m_texture.BindFrameAt(nFrame, 0, 1, &request) != 0;
    }
    if (bBound) {
        // The environment follows the intensity and the diffuse alpha, so
        // the list is compiled again whenever the colour changed.
        GLuint& nList = m_singleLists[0];
        bool bCompile = m_bChanged != 0;
        if (!nList) {
            nList = glGenLists(1);
            bCompile = true;
        }
        if (nList && bCompile) {
            const float i = info.fOpacity;
            const float fAlpha = m_color[3];
            glNewList(nList, GL_COMPILE);
            if (i >= 1.0f && fAlpha >= 1.0f) {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            } else {
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
                const GLfloat colour[4] = {i, i, i, fAlpha};
                glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
            }
            m_texture.ApplyFilters();
            glEndList();
        }
        if (nList) glCallList(nList);
        if (bRepeat) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        } else if (info.nFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
            uint8_t rgba[4];
            GetTexBorderColor(info, rgba);
            const GLfloat border[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    if (!info.Stream()) return;
    // The mask transition: the picture bound now, cut by the last frame's
    // grey at the step of the part's own time.
    const int nStep = info.SelectFrame(SceneTime(clock), time.nLoopOverride, 0, 1.0f, 1);
    const std::vector<GLuint>& names = m_texture.m_textures;
    const int64_t nLast = static_cast<int64_t>(info.nCount) - 1;
    const GLuint nMask = nLast >= 0 && nLast < static_cast<int64_t>(names.size()) ? names[nLast] : 0;
    if (!m_mask.nFramebuffer || !nMask) return;
    GLint nPicture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nPicture);
    LumaMaskTarget::Render(&m_mask, static_cast<GLuint>(nPicture), nMask, nStep);
    glBindTexture(GL_TEXTURE_2D, m_mask.nColorTexture);
    m_texture.ApplyFilters();
}

void CMesh::SetFrame(int32_t nTime)
{
    if (m_texture.m_info.Frozen()) return;
    m_texture.m_time.nTime = nTime;
    m_texture.m_time.nAbsTime = nTime;
}

int CMesh::SetFrameFor(int32_t nId, int32_t nTime)
{
    const int32_t nFilter = m_texture.m_info.Frozen();
    if (nFilter == nId || nFilter == -1) {
        m_texture.m_time.nTime = nTime;
        m_texture.m_time.nAbsTime = nTime;
    }
    return 1;
}

void CMesh::AdvanceFrame(int32_t nDelta, int bExact)
{
    const TextureSourceInfo& info = m_texture.m_info;
    if (info.Frozen()) return;
    TextureChannelTime& time = m_texture.m_time;
    time.nTime = Clamp32(static_cast<int64_t>(time.nTime) + nDelta - 1);
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const int nFrame = info.SelectFrame(time.nTime, time.nLoopOverride, clock.nOffset, clock.fScale, clock.bAbsolute);
    CStreamingTextureBuffer::ShowFrame(&m_texture.m_stream, nFrame);
    int32_t t = Clamp32(static_cast<int64_t>(time.nTime) + 1);
    // Movie frames are fields: a movie steps by whole frames of two.
    if (info.nDataKind == kTexKindFile && !bExact) t = t / 2 * 2;
    time.nTime = t;
    time.nAbsTime = t;
}
