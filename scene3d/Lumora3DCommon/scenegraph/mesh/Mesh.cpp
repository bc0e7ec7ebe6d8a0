#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"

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
    m_texture.SetSource(nullptr, nullptr, 0);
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
