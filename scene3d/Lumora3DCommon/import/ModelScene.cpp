#include "scene3d/Lumora3DCommon/import/ModelScene.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/import/ColladaExpansion.h"
#include "scene3d/Lumora3DCommon/import/ModelDeclared.h"
#include "platform/Process.h"
#include "platform/Sanitizers.h"

static_assert(int(CLm3dModelScene::kSlotDiffuse) == int(aiTextureType_DIFFUSE));
static_assert(int(CLm3dModelScene::kSlotSpecular) == int(aiTextureType_SPECULAR));
static_assert(int(CLm3dModelScene::kSlotAmbient) == int(aiTextureType_AMBIENT));
static_assert(int(CLm3dModelScene::kSlotEmissive) == int(aiTextureType_EMISSIVE));

CCriticalSection& Lm3dFbxLock()
{
    static CCriticalSection s_cs;
    return s_cs;
}

namespace {

using Guard = std::lock_guard<CCriticalSection>;

std::atomic<int> s_nImports[4];
std::atomic<void (*)(int)> s_pfnProbe {nullptr};

// Around every stretch of Assimp's own work.
struct CProbe {
    CProbe() { if (auto pfn = s_pfnProbe.load()) pfn(1); }
    ~CProbe() { if (auto pfn = s_pfnProbe.load()) pfn(0); }
};

constexpr char kAssbinMagic[] = "ASSIMP.binary-dump";
// The dump's header: 44 bytes of magic and date, four version words, the
// "shortened" and "compressed" flags, then names and a reserve.
constexpr size_t kAssbinHeader = 512, kAssbinShortened = 60, kAssbinCompressed = 62;

// A compressed dump names its unpacked size, so a small file could make
// the reader allocate gigabytes; a shortened one holds no geometry. The
// cache writer makes neither, so both are refused before Assimp reads.
bool IsPlainAssbin(const uint8_t* p, size_t cb)
{
    if (cb < kAssbinHeader) return false;
    uint16_t shortened, compressed;
    std::memcpy(&shortened, p + kAssbinShortened, sizeof shortened);
    std::memcpy(&compressed, p + kAssbinCompressed, sizeof compressed);
    return shortened == 0 && compressed == 0;
}

// Assimp's dump reader makes the array of each count before it reads a
// record of it, and a record cut short leaves a material half made, which
// its clean-up then frees at random: a small dump could make it allocate
// and clear gigabytes or crash. So each count is held against its
// record's bytes first: a record is a chunk of at least its 8-byte head
// (id, size), a mesh index 4 bytes, a vertex of any stream 12, a face 2.
// The scene chunk: flags, the counts of meshes, materials, animations,
// textures, lights and cameras, the root node, then those records in that
// order. A node: name (length and bytes), a 4 x 4 matrix, the counts of
// its children, meshes and metadata, its mesh indices, its children, its
// metadata (an entry at least its key's length and its 2-byte type). A
// mesh: primitive kinds, the counts of vertices, faces and bones, its
// material, the bits of its vertex streams. A material: its property
// count, then the properties' chunks; a property: its key (a string),
// kind, index, data length, type and data.
constexpr uint32_t kAssbinSceneChunk = 0x1239, kAssbinNodeChunk = 0x123c, kAssbinMeshChunk = 0x1237,
                   kAssbinMaterialChunk = 0x123d, kAssbinPropertyChunk = 0x123e, kAssbinAnimationChunk = 0x123b,
                   kAssbinNodeAnimationChunk = 0x1238;
// A position or scaling key is stored in 20 bytes (time, vector), a
// rotation key in 24 (time, quaternion).
constexpr uint64_t kAssbinVectorKeyBytes = 20, kAssbinRotationKeyBytes = 24;
// Assimp's strings hold at most 1023 bytes and its dump reader copies a
// string's stored length into one unchecked.
constexpr uint32_t kAssbinStringMax = 1024;

bool AssbinCountsFit(const uint8_t* p, size_t cb)
{
    const auto u32 = [&](size_t at, size_t end, uint32_t& v) {
        if (at > end || end - at < 4) return false;
        std::memcpy(&v, p + at, 4);
        return true;
    };
    // A chunk of the id at nAt within nEnd: its end, or 0.
    const auto chunk = [&](size_t nAt, size_t nEnd, uint32_t nWanted) -> size_t {
        uint32_t nId = 0, cbChunk = 0;
        if (!u32(nAt, nEnd, nId) || !u32(nAt + 4, nEnd, cbChunk)) return 0;
        if ((nWanted && nId != nWanted) || cbChunk > nEnd - nAt - 8) return 0;
        return nAt + 8 + cbChunk;
    };
    const size_t at = kAssbinHeader;
    const size_t end = chunk(at, cb, kAssbinSceneChunk);
    if (!end) return false;
    uint32_t counts[6] = {};
    uint64_t nRecords = 0;
    for (size_t i = 0; i < 6; ++i) {
        if (!u32(at + 12 + 4 * i, end, counts[i])) return false;
        nRecords += counts[i];
    }
    if (nRecords * 8 > end - at - 8) return false;
    // The node tree, walked without recursion: each entry is where the
    // next child of an open node starts, its parent's end and how many
    // are left.
    struct COpen {
        size_t nNext, nEnd;
        uint32_t nLeft;
    };
    const size_t nRoot = at + 36;
    std::vector<COpen> open{{nRoot, end, 1}};
    while (!open.empty()) {
        COpen& top = open.back();
        if (top.nLeft == 0) {
            open.pop_back();
            continue;
        }
        --top.nLeft;
        const size_t nNode = top.nNext;
        const size_t nNodeEnd = chunk(nNode, top.nEnd, kAssbinNodeChunk);
        if (!nNodeEnd) return false;
        top.nNext = nNodeEnd;
        size_t q = nNode + 8;
        uint32_t cbName = 0, nChildren = 0, nMeshes = 0, nMetadata = 0;
        if (!u32(q, nNodeEnd, cbName) || cbName >= kAssbinStringMax || cbName > nNodeEnd - q - 4) return false;
        q += 4 + size_t(cbName) + 64;
        if (q > nNodeEnd || nNodeEnd - q < 12 || !u32(q, nNodeEnd, nChildren) || !u32(q + 4, nNodeEnd, nMeshes) ||
            !u32(q + 8, nNodeEnd, nMetadata))
            return false;
        q += 12;
        if (uint64_t(nMeshes) * 4 + uint64_t(nChildren) * 8 + uint64_t(nMetadata) * 6 > nNodeEnd - q) return false;
        if (nChildren) open.push_back({q + size_t(nMeshes) * 4, nNodeEnd, nChildren});
    }
    size_t q = chunk(nRoot, end, kAssbinNodeChunk);
    for (uint32_t i = 0; i < counts[0]; ++i) {
        const size_t nMeshEnd = chunk(q, end, kAssbinMeshChunk);
        uint32_t nVertices = 0, nFaces = 0, nBones = 0, nStreams = 0;
        if (!nMeshEnd || nMeshEnd - q < 32 || !u32(q + 12, nMeshEnd, nVertices) || !u32(q + 16, nMeshEnd, nFaces) ||
            !u32(q + 20, nMeshEnd, nBones) || !u32(q + 28, nMeshEnd, nStreams))
            return false;
        const uint64_t cbLeast = (nStreams ? uint64_t(nVertices) * 12 : 0) + uint64_t(nFaces) * 2 + uint64_t(nBones) * 8;
        if (cbLeast > nMeshEnd - q - 32) return false;
        q = nMeshEnd;
    }
    for (uint32_t i = 0; i < counts[1]; ++i) {
        const size_t nMaterialEnd = chunk(q, end, kAssbinMaterialChunk);
        uint32_t nProperties = 0;
        if (!nMaterialEnd || !u32(q + 8, nMaterialEnd, nProperties)) return false;
        if (uint64_t(nProperties) * 8 > nMaterialEnd - q - 12) return false;
        size_t r = q + 12;
        for (uint32_t k = 0; k < nProperties; ++k) {
            const size_t nPropertyEnd = chunk(r, nMaterialEnd, kAssbinPropertyChunk);
            uint32_t cbKey = 0, cbData = 0;
            if (!nPropertyEnd || !u32(r + 8, nPropertyEnd, cbKey) || cbKey >= kAssbinStringMax ||
                cbKey > nPropertyEnd - r - 12)
                return false;
            const size_t nFields = r + 12 + cbKey;
            if (nPropertyEnd - nFields < 16 || !u32(nFields + 8, nPropertyEnd, cbData) ||
                cbData > nPropertyEnd - nFields - 16)
                return false;
            r = nPropertyEnd;
        }
        q = nMaterialEnd;
    }
    // Assimp makes each channel's key arrays, every key constructed, before
    // it reads a key: a few bytes declaring billions of keys would keep it
    // filling memory until the helper's limit.
    for (uint32_t i = 0; i < counts[2]; ++i) {
        const size_t nAnimationEnd = chunk(q, end, kAssbinAnimationChunk);
        uint32_t cbName = 0, nChannels = 0;
        if (!nAnimationEnd || !u32(q + 8, nAnimationEnd, cbName) || cbName >= kAssbinStringMax ||
            cbName > nAnimationEnd - q - 12)
            return false;
        size_t r = q + 12 + size_t(cbName) + 16;   // the name, the duration and the ticks a second
        if (!u32(r, nAnimationEnd, nChannels)) return false;
        r += 4;
        if (uint64_t(nChannels) * 8 > nAnimationEnd - r) return false;
        for (uint32_t k = 0; k < nChannels; ++k) {
            const size_t nChannelEnd = chunk(r, nAnimationEnd, kAssbinNodeAnimationChunk);
            uint32_t cbNode = 0, nPositions = 0, nRotations = 0, nScalings = 0;
            if (!nChannelEnd || !u32(r + 8, nChannelEnd, cbNode) || cbNode >= kAssbinStringMax ||
                cbNode > nChannelEnd - r - 12)
                return false;
            const size_t nKeys = r + 12 + size_t(cbNode);
            if (nChannelEnd - nKeys < 20 || !u32(nKeys, nChannelEnd, nPositions) ||
                !u32(nKeys + 4, nChannelEnd, nRotations) || !u32(nKeys + 8, nChannelEnd, nScalings))
                return false;
            const uint64_t cbKeys = (uint64_t(nPositions) + nScalings) * kAssbinVectorKeyBytes +
                                    uint64_t(nRotations) * kAssbinRotationKeyBytes;
            if (cbKeys > nChannelEnd - nKeys - 20) return false;
            r = nChannelEnd;
        }
        q = nAnimationEnd;
    }
    return true;
}

const char* HintOf(int nFormat)
{
    switch (nFormat) {
    case CLm3dModelScene::kFormatCollada: return "dae";
    case CLm3dModelScene::kFormatFbx: return "fbx";
    case CLm3dModelScene::kFormatAssbin: return "assbin";
    default: return nullptr;
    }
}

// GL element order: element 4c+r is row r, column c of Assimp's matrix.
void ToGl(const aiMatrix4x4& m, float out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[4 * c + r] = m[r][c];
}

aiVector3D Axis(int nAxis, int nSign)
{
    aiVector3D v(0, 0, 0);
    v[static_cast<unsigned>(std::clamp(nAxis, 0, 2))] = nSign < 0 ? -1.f : 1.f;
    return v;
}

// A key list at a time: the first key before it, the last after it, in
// between the two around it mixed.
template <class Key, class Mix>
auto ValueAt(const Key* pKeys, unsigned nKeys, double dTicks, Mix mix) -> decltype(pKeys[0].mValue)
{
    if (nKeys == 0 || pKeys == nullptr) return {};
    if (dTicks <= pKeys[0].mTime) return pKeys[0].mValue;
    for (unsigned i = 1; i < nKeys; ++i) {
        if (dTicks < pKeys[i].mTime) {
            const double span = pKeys[i].mTime - pKeys[i - 1].mTime;
            const float f = span > 0 ? static_cast<float>((dTicks - pKeys[i - 1].mTime) / span) : 0.f;
            return mix(pKeys[i - 1].mValue, pKeys[i].mValue, f);
        }
    }
    return pKeys[nKeys - 1].mValue;
}

struct CColourKey {
    const char* pszName;
    const char* pszColourKey;           // the standard key of the colour
    bool bFactor;                       // the factor of that colour
};

// FBX names Assimp keeps only in its standard keys: COLLADA scenes have no
// raw FBX properties, and FBX colours come with their factors folded in.
constexpr CColourKey s_colourKeys[] = {
    {"DiffuseColor", "$clr.diffuse", false},   {"DiffuseFactor", "$clr.diffuse", true},
    {"AmbientColor", "$clr.ambient", false},   {"AmbientFactor", "$clr.ambient", true},
    {"SpecularColor", "$clr.specular", false}, {"SpecularFactor", "$clr.specular", true},
    {"EmissiveColor", "$clr.emissive", false}, {"EmissiveFactor", "$clr.emissive", true},
};

const aiMaterialProperty* FindProperty(const aiMaterial* pMat, const char* pszKey)
{
    for (unsigned i = 0; i < pMat->mNumProperties; ++i) {
        const aiMaterialProperty* p = pMat->mProperties[i];
        if (p && p->mSemantic == 0 && p->mIndex == 0 && std::strcmp(p->mKey.C_Str(), pszKey) == 0) return p;
    }
    return nullptr;
}

// An enumeration a dump stores as any 32-bit number: read as that number,
// since a value outside the enumeration may not be held in its type.
template <class TEnum>
uint32_t StoredNumber(const TEnum& value)
{
    static_assert(sizeof(TEnum) == sizeof(uint32_t));
    uint32_t n = 0;
    std::memcpy(&n, &value, sizeof n);
    return n;
}

int ReadValues(const aiMaterialProperty* p, double* pValues, int nMax)
{
    if (!p || !p->mData) return 0;
    int n = 0;
    const uint32_t nType = StoredNumber(p->mType);
    switch (nType) {
    case aiPTI_Float: n = static_cast<int>(p->mDataLength / sizeof(float)); break;
    case aiPTI_Double: n = static_cast<int>(p->mDataLength / sizeof(double)); break;
    case aiPTI_Integer: n = static_cast<int>(p->mDataLength / sizeof(int32_t)); break;
    default: return 0;
    }
    n = std::min(n, nMax);
    for (int i = 0; i < n; ++i) {
        if (nType == aiPTI_Float) { float f; std::memcpy(&f, p->mData + i * sizeof f, sizeof f); pValues[i] = f; }
        else if (nType == aiPTI_Double) { double d; std::memcpy(&d, p->mData + i * sizeof d, sizeof d); pValues[i] = d; }
        else { int32_t v; std::memcpy(&v, p->mData + i * sizeof v, sizeof v); pValues[i] = v; }
    }
    return n;
}

} // namespace

struct CLm3dModelScene::CImpl {
    std::unique_ptr<aiScene> pScene;
    int nFormat = kFormatNone;
    LM3D_MODEL_AXES axes;
    bool bConverted = false;
    // Why the last import failed, as the reader or the helper put it;
    // empty after one that succeeded. Clear leaves it.
    std::string strError;
    // Pre-order node table, root first.
    std::vector<const aiNode*> nodes;
    std::vector<int> parents;
    std::vector<std::vector<int>> children;
    std::vector<int> cameras, lights;   // per node, -1 for none
    std::vector<int> channels;          // per node: its channel in animation 0, or -1

    void Index();
    aiMatrix4x4 LocalAt(int nNode, double dSeconds, bool bAnimated) const;
    aiMatrix4x4 GlobalAt(int nNode, double dSeconds, bool bAnimated) const;
    bool ValidNode(int n) const { return n >= 0 && n < static_cast<int>(nodes.size()); }
    const aiMesh* Mesh(int n) const
    {
        return pScene && n >= 0 && n < static_cast<int>(pScene->mNumMeshes) ? pScene->mMeshes[n] : nullptr;
    }
    const aiMaterial* Material(int n) const
    {
        return pScene && n >= 0 && n < static_cast<int>(pScene->mNumMaterials) ? pScene->mMaterials[n] : nullptr;
    }
    LM3D_MODEL_AXES ReadAxes() const;
    void ApplyToRoot(const aiMatrix4x4& m);
};

void CLm3dModelScene::CImpl::Index()
{
    nodes.clear(); parents.clear(); children.clear(); cameras.clear(); lights.clear(); channels.clear();
    if (!pScene || !pScene->mRootNode) return;
    std::unordered_map<std::string, int> cameraOf, lightOf, channelOf;
    for (unsigned i = 0; i < pScene->mNumCameras; ++i) cameraOf.emplace(pScene->mCameras[i]->mName.C_Str(), i);
    for (unsigned i = 0; i < pScene->mNumLights; ++i) lightOf.emplace(pScene->mLights[i]->mName.C_Str(), i);
    if (pScene->mNumAnimations > 0 && pScene->mAnimations[0])
        for (unsigned i = 0; i < pScene->mAnimations[0]->mNumChannels; ++i)
            channelOf.emplace(pScene->mAnimations[0]->mChannels[i]->mNodeName.C_Str(), i);
    // Explicit stack: a hostile file may nest deeper than the call stack.
    std::vector<std::pair<const aiNode*, int>> stack {{pScene->mRootNode, -1}};
    while (!stack.empty()) {
        const auto [pNode, nParent] = stack.back();
        stack.pop_back();
        const int n = static_cast<int>(nodes.size());
        nodes.push_back(pNode);
        parents.push_back(nParent);
        children.emplace_back();
        if (nParent >= 0) children[nParent].push_back(n);
        const std::string name = pNode->mName.C_Str();
        auto it = cameraOf.find(name);
        cameras.push_back(it == cameraOf.end() ? -1 : it->second);
        it = lightOf.find(name);
        lights.push_back(it == lightOf.end() ? -1 : it->second);
        it = channelOf.find(name);
        channels.push_back(it == channelOf.end() ? -1 : it->second);
        for (unsigned i = pNode->mNumChildren; i-- > 0;)
            if (pNode->mChildren[i]) stack.emplace_back(pNode->mChildren[i], n);
    }
}

aiMatrix4x4 CLm3dModelScene::CImpl::LocalAt(int nNode, double dSeconds, bool bAnimated) const
{
    const aiNode* pNode = nodes[nNode];
    if (!bAnimated || channels[nNode] < 0) return pNode->mTransformation;
    const aiAnimation* pAnim = pScene->mAnimations[0];
    const aiNodeAnim* pCh = pAnim->mChannels[channels[nNode]];
    const double tps = pAnim->mTicksPerSecond > 0 ? pAnim->mTicksPerSecond : 25.0;
    const double t = dSeconds * tps;
    aiVector3D rest_s, rest_p;
    aiQuaternion rest_r;
    pNode->mTransformation.Decompose(rest_s, rest_r, rest_p);
    const auto lerp = [](const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; };
    const auto slerp = [](const aiQuaternion& a, const aiQuaternion& b, float f) {
        aiQuaternion q;
        aiQuaternion::Interpolate(q, a, b, f);
        return q.Normalize();
    };
    const aiVector3D p = pCh->mNumPositionKeys ? ValueAt(pCh->mPositionKeys, pCh->mNumPositionKeys, t, lerp) : rest_p;
    const aiQuaternion r = pCh->mNumRotationKeys ? ValueAt(pCh->mRotationKeys, pCh->mNumRotationKeys, t, slerp) : rest_r;
    const aiVector3D s = pCh->mNumScalingKeys ? ValueAt(pCh->mScalingKeys, pCh->mNumScalingKeys, t, lerp) : rest_s;
    return aiMatrix4x4(s, r, p);
}

aiMatrix4x4 CLm3dModelScene::CImpl::GlobalAt(int nNode, double dSeconds, bool bAnimated) const
{
    aiMatrix4x4 m = LocalAt(nNode, dSeconds, bAnimated);
    for (int p = parents[nNode]; p >= 0; p = parents[p]) m = LocalAt(p, dSeconds, bAnimated) * m;
    return m;
}

LM3D_MODEL_AXES CLm3dModelScene::CImpl::ReadAxes() const
{
    LM3D_MODEL_AXES a;
    if (!pScene) return a;
    if (nFormat == kFormatFbx && pScene->mMetaData) {
        const aiMetadata* pMeta = pScene->mMetaData;
        int32_t v = 0;
        if (pMeta->Get("UpAxis", v)) a.nUpAxis = v;
        if (pMeta->Get("UpAxisSign", v)) a.nUpAxisSign = v;
        if (pMeta->Get("FrontAxis", v)) a.nFrontAxis = v;
        if (pMeta->Get("FrontAxisSign", v)) a.nFrontAxisSign = v;
        if (pMeta->Get("CoordAxis", v)) a.nCoordAxis = v;
        if (pMeta->Get("CoordAxisSign", v)) a.nCoordAxisSign = v;
        double d = 0;
        float f = 0;
        if (pMeta->Get("UnitScaleFactor", d)) a.dUnitScaleFactor = d;
        else if (pMeta->Get("UnitScaleFactor", f)) a.dUnitScaleFactor = f;
    } else if (nFormat == kFormatCollada && pScene->mRootNode) {
        // Assimp's COLLADA reader has already put the up axis and the unit
        // (to metres) on the root node, and the visual scene root has no
        // transform of its own, so the root matrix tells what the file said.
        const aiMatrix4x4& m = pScene->mRootNode->mTransformation;
        const double s = aiVector3D(m.a1, m.b1, m.c1).Length();
        a.dUnitScaleFactor = s * 100.0;
        if (s > 0) {
            aiMatrix4x4 r = m;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) r[i][j] = static_cast<float>(m[i][j] / s);
            if (std::fabs(r.b3 - 1.f) < 1e-4f) {          // Z up: (x, y, z) -> (x, z, -y)
                a.nUpAxis = 2; a.nFrontAxis = 1; a.nFrontAxisSign = -1;
            } else if (std::fabs(r.b1 - 1.f) < 1e-4f) {   // X up
                a.nUpAxis = 0; a.nCoordAxis = 1; a.nCoordAxisSign = -1;
            }
        }
    }
    return a;
}

void CLm3dModelScene::CImpl::ApplyToRoot(const aiMatrix4x4& m)
{
    aiNode* pRoot = pScene->mRootNode;
    bool bAnimated = false;
    for (unsigned a = 0; a < pScene->mNumAnimations && !bAnimated; ++a)
        for (unsigned c = 0; c < pScene->mAnimations[a]->mNumChannels; ++c)
            if (pScene->mAnimations[a]->mChannels[c]->mNodeName == pRoot->mName) { bAnimated = true; break; }
    if (!bAnimated) {
        pRoot->mTransformation = m * pRoot->mTransformation;
        return;
    }
    // An animated root would overwrite the conversion at every frame: it
    // goes below a new root that holds it.
    auto* pNew = new aiNode("RootNode");
    pNew->mTransformation = m;
    pNew->mNumChildren = 1;
    pNew->mChildren = new aiNode*[1] {pRoot};
    pRoot->mParent = pNew;
    pScene->mRootNode = pNew;
}

CLm3dModelScene::CLm3dModelScene() : m_pImpl(std::make_unique<CImpl>()) {}

CLm3dModelScene::~CLm3dModelScene()
{
    Guard lock(Lm3dFbxLock());
    m_pImpl.reset();
}

int CLm3dModelScene::CacheFormatOf(const void* pData, size_t cbData)
{
    const size_t n = sizeof kAssbinMagic - 1;
    return pData && cbData >= n && std::memcmp(pData, kAssbinMagic, n) == 0 ? kFormatAssbin : kFormatFbx;
}

int CLm3dModelScene::SourceFormatOfName(const std::string& strPath)
{
    if (strPath.size() >= 4) {
        std::string ext = strPath.substr(strPath.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dae") return kFormatCollada;
    }
    return kFormatFbx;
}

bool CLm3dModelScene::ImportMemory(const void* pData, size_t cbData, int nFormat)
{
    if (HintOf(nFormat)) ++s_nImports[nFormat];
    return ImportBytes(pData, cbData, nFormat);
}

namespace {
void LogImportLine(const CString& strLine);
} // namespace

bool CLm3dModelScene::ImportBytes(const void* pData, size_t cbData, int nFormat, bool bValidated)
{
    Guard lock(Lm3dFbxLock());
    Clear();
    const auto fail = [this](const std::string& strWhy) {
        Clear();
        m_pImpl->strError = strWhy.empty() ? std::string("the reader gave no scene") : strWhy;
        return false;
    };
    m_pImpl->strError.clear();
    const char* pszHint = HintOf(nFormat);
    if (!pszHint) return fail("not a kind of model this system reads");
    if (!pData || cbData == 0) return fail("empty file");
    if (cbData > kMaxModelBytes) return fail("larger than " + std::to_string(kMaxModelBytes >> 20) + " MiB");
    if (nFormat == kFormatAssbin && !IsPlainAssbin(static_cast<const uint8_t*>(pData), cbData))
        return fail("not a model dump of this system");
    if (nFormat == kFormatAssbin && !AssbinCountsFit(static_cast<const uint8_t*>(pData), cbData))
        return fail("a model dump whose counts pass its bytes");
    if (nFormat == kFormatCollada) {
        const uint64_t nNodes = Lm3dColladaExpandedNodes(static_cast<const char*>(pData), cbData, kLm3dMaxColladaNodes);
        if (nNodes > kLm3dMaxColladaNodes) {
            CString strLine;
            strLine.Format(u"##ERROR##  CLm3dModelScene: a COLLADA file of %u bytes expands to more than %u nodes "
                           u"(or instances itself); not imported",
                           static_cast<unsigned>(cbData), static_cast<unsigned>(kLm3dMaxColladaNodes));
            LogImportLine(strLine);
            return fail("expands to more than " + std::to_string(kLm3dMaxColladaNodes) + " nodes or instances itself");
        }
    }
    try {
        CProbe probe;
        Assimp::Importer importer;
        // Pivots as helper nodes would give the tree nodes the file does
        // not have.
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        const unsigned nSteps = unsigned(aiProcess_Triangulate) | (bValidated ? 0u : unsigned(aiProcess_ValidateDataStructure));
        const aiScene* pScene = importer.ReadFileFromMemory(pData, cbData, nSteps, pszHint);
        if (!pScene) return fail(importer.GetErrorString());
        if (!pScene->mRootNode) return fail("the scene has no nodes");
        if (pScene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) return fail("the scene is incomplete");
        m_pImpl->pScene.reset(importer.GetOrphanedScene());
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        return fail("the reader failed");
    }
    m_pImpl->nFormat = nFormat;
    m_pImpl->Index();
    m_pImpl->axes = m_pImpl->ReadAxes();
    return true;
}

bool CLm3dModelScene::ImportFile(const std::string& strLocalPath, int nFormat)
{
    std::ifstream in(strLocalPath, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff cb = in.tellg();
    if (cb <= 0 || static_cast<uint64_t>(cb) > kMaxModelBytes) return false;
    std::vector<char> bytes(static_cast<size_t>(cb));
    in.seekg(0);
    if (!in.read(bytes.data(), cb)) return false;
    if (nFormat == kFormatNone) nFormat = SourceFormatOfName(strLocalPath);
    return ImportMemory(bytes.data(), bytes.size(), nFormat);
}

void CLm3dModelScene::Clear()
{
    Guard lock(Lm3dFbxLock());
    m_pImpl->pScene.reset();
    m_pImpl->nFormat = kFormatNone;
    m_pImpl->axes = {};
    m_pImpl->bConverted = false;
    m_pImpl->Index();
}

bool CLm3dModelScene::IsLoaded() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene != nullptr;
}

std::string CLm3dModelScene::GetLastError() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->strError;
}

int CLm3dModelScene::GetFormat() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->nFormat;
}

LM3D_MODEL_AXES CLm3dModelScene::GetAxes() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->axes;
}

bool CLm3dModelScene::ConvertToYUpCentimetres()
{
    Guard lock(Lm3dFbxLock());
    CImpl& d = *m_pImpl;
    if (!d.pScene || d.bConverted || d.nFormat == kFormatAssbin) return false;
    d.bConverted = true;
    aiMatrix4x4 m;
    if (d.nFormat == kFormatCollada) {
        // The reader's root has already turned the scene Y up and into
        // metres, whatever the file's unit: metres to centimetres is left,
        // which gives a file in centimetres back its own numbers.
        const bool bDiffers = std::fabs(d.axes.dUnitScaleFactor - 1.0) > 1e-6 || d.axes.nUpAxis != 1;
        aiMatrix4x4::Scaling(aiVector3D(100.f, 100.f, 100.f), m);
        d.ApplyToRoot(m);
        if (!bDiffers) {
            // Exactly the file's numbers, without the rounding of x 0.01 x 100.
            aiMatrix4x4& r = d.pScene->mRootNode->mTransformation;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) r[i][j] = std::round(r[i][j]);
        }
        d.Index();
        return bDiffers;
    } else {
        // Rows: the file's right, up and front vectors, so that they become
        // +X, +Y and +Z; a left-handed file gets the mirror it needs.
        LM3D_MODEL_AXES a = d.axes;
        // Settings that name one axis twice, or a unit that is no size,
        // would flatten or blow up the model: such a part is left as it is.
        const bool bAxesValid = a.nUpAxis >= 0 && a.nUpAxis <= 2 && a.nFrontAxis >= 0 && a.nFrontAxis <= 2
                                && a.nCoordAxis >= 0 && a.nCoordAxis <= 2 && a.nUpAxis != a.nFrontAxis
                                && a.nUpAxis != a.nCoordAxis && a.nFrontAxis != a.nCoordAxis;
        if (!bAxesValid) a = LM3D_MODEL_AXES {.dUnitScaleFactor = a.dUnitScaleFactor};
        const aiVector3D right = Axis(a.nCoordAxis, a.nCoordAxisSign), up = Axis(a.nUpAxis, a.nUpAxisSign),
                         front = Axis(a.nFrontAxis, a.nFrontAxisSign);
        const bool bUnitValid = std::isfinite(a.dUnitScaleFactor) && a.dUnitScaleFactor > 0;
        const float s = static_cast<float>(bUnitValid ? a.dUnitScaleFactor : 1.0);
        m = aiMatrix4x4(right.x * s, right.y * s, right.z * s, 0, up.x * s, up.y * s, up.z * s, 0, front.x * s,
                        front.y * s, front.z * s, 0, 0, 0, 0, 1);
        if (m.IsIdentity()) return false;
    }
    d.ApplyToRoot(m);
    d.Index();
    return true;
}

bool CLm3dModelScene::ExportBinary(std::vector<uint8_t>& bytes) const
{
    Guard lock(Lm3dFbxLock());
    bytes.clear();
    if (!m_pImpl->pScene) return false;
    try {
        CProbe probe;
        Assimp::Exporter exporter;
        const aiExportDataBlob* pBlob = exporter.ExportToBlob(m_pImpl->pScene.get(), "assbin");
        if (!pBlob || !pBlob->data || pBlob->size == 0) return false;
        const auto* p = static_cast<const uint8_t*>(pBlob->data);
        bytes.assign(p, p + pBlob->size);
        return true;
    } catch (...) {
        bytes.clear();
        return false;
    }
}

int CLm3dModelScene::GetNodeCount() const
{
    Guard lock(Lm3dFbxLock());
    return static_cast<int>(m_pImpl->nodes.size());
}

std::string CLm3dModelScene::GetNodeName(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? std::string(m_pImpl->nodes[nNode]->mName.C_Str()) : std::string();
}

int CLm3dModelScene::GetNodeParent(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? m_pImpl->parents[nNode] : -1;
}

int CLm3dModelScene::GetNodeChildCount(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? static_cast<int>(m_pImpl->children[nNode].size()) : 0;
}

int CLm3dModelScene::GetNodeChild(int nNode, int nChild) const
{
    Guard lock(Lm3dFbxLock());
    if (!m_pImpl->ValidNode(nNode)) return -1;
    const auto& c = m_pImpl->children[nNode];
    return nChild >= 0 && nChild < static_cast<int>(c.size()) ? c[nChild] : -1;
}

int CLm3dModelScene::GetNodeMeshCount(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? static_cast<int>(m_pImpl->nodes[nNode]->mNumMeshes) : 0;
}

int CLm3dModelScene::GetNodeMesh(int nNode, int nIndex) const
{
    Guard lock(Lm3dFbxLock());
    if (!m_pImpl->ValidNode(nNode)) return -1;
    const aiNode* p = m_pImpl->nodes[nNode];
    if (nIndex < 0 || nIndex >= static_cast<int>(p->mNumMeshes)) return -1;
    const unsigned m = p->mMeshes[nIndex];
    return m < m_pImpl->pScene->mNumMeshes ? static_cast<int>(m) : -1;
}

int CLm3dModelScene::GetNodeCamera(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? m_pImpl->cameras[nNode] : -1;
}

int CLm3dModelScene::GetNodeLight(int nNode) const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->ValidNode(nNode) ? m_pImpl->lights[nNode] : -1;
}

bool CLm3dModelScene::GetNodeRestMatrix(int nNode, bool bGlobal, float m[16]) const
{
    Guard lock(Lm3dFbxLock());
    if (!m_pImpl->ValidNode(nNode)) return false;
    ToGl(bGlobal ? m_pImpl->GlobalAt(nNode, 0, false) : m_pImpl->LocalAt(nNode, 0, false), m);
    return true;
}

bool CLm3dModelScene::GetNodeMatrixAt(int nNode, double dSeconds, bool bGlobal, float m[16]) const
{
    Guard lock(Lm3dFbxLock());
    if (!m_pImpl->ValidNode(nNode)) return false;
    ToGl(bGlobal ? m_pImpl->GlobalAt(nNode, dSeconds, true) : m_pImpl->LocalAt(nNode, dSeconds, true), m);
    return true;
}

bool CLm3dModelScene::GetNodeAnimationSpan(int nNode, double* pdStart, double* pdStop) const
{
    Guard lock(Lm3dFbxLock());
    if (!m_pImpl->ValidNode(nNode) || m_pImpl->channels[nNode] < 0) return false;
    const aiAnimation* pAnim = m_pImpl->pScene->mAnimations[0];
    const aiNodeAnim* pCh = pAnim->mChannels[m_pImpl->channels[nNode]];
    const double tps = pAnim->mTicksPerSecond > 0 ? pAnim->mTicksPerSecond : 25.0;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    const auto widen = [&](double t) { lo = std::min(lo, t); hi = std::max(hi, t); };
    for (unsigned i = 0; i < pCh->mNumPositionKeys; ++i) widen(pCh->mPositionKeys[i].mTime);
    for (unsigned i = 0; i < pCh->mNumRotationKeys; ++i) widen(pCh->mRotationKeys[i].mTime);
    for (unsigned i = 0; i < pCh->mNumScalingKeys; ++i) widen(pCh->mScalingKeys[i].mTime);
    if (lo > hi) return false;
    if (pdStart) *pdStart = lo / tps;
    if (pdStop) *pdStop = hi / tps;
    return true;
}

bool CLm3dModelScene::GetSceneBox(float minimum[3], float maximum[3]) const
{
    Guard lock(Lm3dFbxLock());
    const CImpl& d = *m_pImpl;
    bool bAny = false;
    for (int n = 0; n < static_cast<int>(d.nodes.size()); ++n) {
        const aiMatrix4x4 g = d.GlobalAt(n, 0, false);
        for (unsigned i = 0; i < d.nodes[n]->mNumMeshes; ++i) {
            const aiMesh* pMesh = d.Mesh(static_cast<int>(d.nodes[n]->mMeshes[i]));
            if (!pMesh) continue;
            for (unsigned v = 0; v < pMesh->mNumVertices; ++v) {
                const aiVector3D p = g * pMesh->mVertices[v];
                for (int k = 0; k < 3; ++k) {
                    if (!bAny || p[k] < minimum[k]) minimum[k] = p[k];
                    if (!bAny || p[k] > maximum[k]) maximum[k] = p[k];
                }
                bAny = true;
            }
        }
    }
    return bAny;
}

int CLm3dModelScene::GetMeshCount() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene ? static_cast<int>(m_pImpl->pScene->mNumMeshes) : 0;
}

int CLm3dModelScene::GetMeshMaterial(int nMesh) const
{
    Guard lock(Lm3dFbxLock());
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    return p && p->mMaterialIndex < m_pImpl->pScene->mNumMaterials ? static_cast<int>(p->mMaterialIndex) : -1;
}

int CLm3dModelScene::GetMeshVertexCount(int nMesh) const
{
    Guard lock(Lm3dFbxLock());
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    return p ? static_cast<int>(p->mNumVertices) : 0;
}

bool CLm3dModelScene::GetMeshPositions(int nMesh, std::vector<float>& xyz) const
{
    Guard lock(Lm3dFbxLock());
    xyz.clear();
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    if (!p || !p->mVertices) return false;
    xyz.reserve(size_t(p->mNumVertices) * 3);
    for (unsigned i = 0; i < p->mNumVertices; ++i) xyz.insert(xyz.end(), {p->mVertices[i].x, p->mVertices[i].y, p->mVertices[i].z});
    return true;
}

bool CLm3dModelScene::GetMeshNormals(int nMesh, std::vector<float>& xyz) const
{
    Guard lock(Lm3dFbxLock());
    xyz.clear();
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    if (!p || !p->mNormals) return false;
    xyz.reserve(size_t(p->mNumVertices) * 3);
    for (unsigned i = 0; i < p->mNumVertices; ++i) xyz.insert(xyz.end(), {p->mNormals[i].x, p->mNormals[i].y, p->mNormals[i].z});
    return true;
}

int CLm3dModelScene::GetMeshUvChannelCount(int nMesh) const
{
    Guard lock(Lm3dFbxLock());
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    return p ? static_cast<int>(p->GetNumUVChannels()) : 0;
}

bool CLm3dModelScene::GetMeshUvs(int nMesh, int nChannel, std::vector<float>& uv) const
{
    Guard lock(Lm3dFbxLock());
    uv.clear();
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    if (!p || nChannel < 0 || nChannel >= AI_MAX_NUMBER_OF_TEXTURECOORDS || !p->mTextureCoords[nChannel]) return false;
    uv.reserve(size_t(p->mNumVertices) * 2);
    for (unsigned i = 0; i < p->mNumVertices; ++i) uv.insert(uv.end(), {p->mTextureCoords[nChannel][i].x, p->mTextureCoords[nChannel][i].y});
    return true;
}

std::string CLm3dModelScene::GetMeshUvChannelName(int nMesh, int nChannel) const
{
    Guard lock(Lm3dFbxLock());
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    if (!p || nChannel < 0 || nChannel >= AI_MAX_NUMBER_OF_TEXTURECOORDS || !p->HasTextureCoordsName(nChannel)) return {};
    return p->GetTextureCoordsName(nChannel)->C_Str();
}

bool CLm3dModelScene::GetMeshFaces(int nMesh, std::vector<int>& counts, std::vector<int>& indices) const
{
    Guard lock(Lm3dFbxLock());
    counts.clear();
    indices.clear();
    const aiMesh* p = m_pImpl->Mesh(nMesh);
    if (!p || !p->mFaces) return false;
    for (unsigned f = 0; f < p->mNumFaces; ++f) {
        const aiFace& face = p->mFaces[f];
        if (face.mNumIndices > 0 && !face.mIndices) { counts.clear(); indices.clear(); return false; }
        for (unsigned i = 0; i < face.mNumIndices; ++i) {
            if (face.mIndices[i] >= p->mNumVertices) { counts.clear(); indices.clear(); return false; }
            indices.push_back(static_cast<int>(face.mIndices[i]));
        }
        counts.push_back(static_cast<int>(face.mNumIndices));
    }
    return true;
}

int CLm3dModelScene::GetMaterialCount() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene ? static_cast<int>(m_pImpl->pScene->mNumMaterials) : 0;
}

std::string CLm3dModelScene::GetMaterialName(int nMaterial) const
{
    Guard lock(Lm3dFbxLock());
    const aiMaterial* p = m_pImpl->Material(nMaterial);
    return p ? std::string(p->GetName().C_Str()) : std::string();
}

int CLm3dModelScene::GetMaterialProperty(int nMaterial, const char* pszName, double* pValues, int nMax) const
{
    Guard lock(Lm3dFbxLock());
    const aiMaterial* p = m_pImpl->Material(nMaterial);
    if (!p || !pszName || !pValues || nMax <= 0) return 0;
    if (int n = ReadValues(FindProperty(p, (std::string("$raw.") + pszName).c_str()), pValues, nMax)) return n;
    for (const CColourKey& k : s_colourKeys) {
        if (std::strcmp(k.pszName, pszName) != 0) continue;
        const aiMaterialProperty* pColour = FindProperty(p, k.pszColourKey);
        if (!pColour) return 0;
        if (k.bFactor) { pValues[0] = 1.0; return 1; }
        return ReadValues(pColour, pValues, std::min(nMax, 3));
    }
    if (std::strcmp(pszName, "TransparencyFactor") == 0) {
        if (int n = ReadValues(FindProperty(p, "$mat.transparencyfactor"), pValues, nMax)) return n;
        return ReadValues(FindProperty(p, "$mat.opacity"), pValues, nMax);
    }
    if (std::strcmp(pszName, "ShininessExponent") == 0) return ReadValues(FindProperty(p, "$mat.shininess"), pValues, nMax);
    return 0;
}

bool CLm3dModelScene::HasMaterialProperty(int nMaterial, const char* pszName) const
{
    double v[4];
    return GetMaterialProperty(nMaterial, pszName, v, 4) > 0;
}

bool CLm3dModelScene::IsLambertMaterial(int nMaterial) const
{
    Guard lock(Lm3dFbxLock());
    const aiMaterial* p = m_pImpl->Material(nMaterial);
    int nModel = 0;
    if (!p || p->Get(AI_MATKEY_SHADING_MODEL, nModel) != AI_SUCCESS) return false;
    return nModel == aiShadingMode_Gouraud || nModel == aiShadingMode_Phong || nModel == aiShadingMode_Blinn;
}

int CLm3dModelScene::GetMaterialTextureCount(int nMaterial, int nSlot) const
{
    Guard lock(Lm3dFbxLock());
    const aiMaterial* p = m_pImpl->Material(nMaterial);
    if (!p || nSlot <= aiTextureType_NONE || nSlot >= aiTextureType_UNKNOWN) return 0;
    return static_cast<int>(p->GetTextureCount(static_cast<aiTextureType>(nSlot)));
}

bool CLm3dModelScene::GetMaterialTexture(int nMaterial, int nSlot, int nIndex, LM3D_MODEL_TEXTURE_REF& ref) const
{
    Guard lock(Lm3dFbxLock());
    ref = {};
    const aiMaterial* p = m_pImpl->Material(nMaterial);
    if (!p || nSlot <= aiTextureType_NONE || nSlot >= aiTextureType_UNKNOWN || nIndex < 0) return false;
    const auto type = static_cast<aiTextureType>(nSlot);
    if (nIndex >= static_cast<int>(p->GetTextureCount(type))) return false;
    aiString path;
    unsigned uv = 0;
    if (p->GetTexture(type, static_cast<unsigned>(nIndex), &path, nullptr, &uv) != AI_SUCCESS) return false;
    ref.strPath = path.C_Str();
    ref.bMayBeCut = path.length >= MAXLEN - 1;
    ref.nUvChannel = uv < AI_MAX_NUMBER_OF_TEXTURECOORDS ? static_cast<int>(uv) : 0;
    return true;
}

int CLm3dModelScene::SlotOfColourProperty(const char* pszName)
{
    constexpr struct { const char* pszName; int nSlot; } s_slots[] = {
        {"DiffuseColor", kSlotDiffuse}, {"SpecularColor", kSlotSpecular},
        {"AmbientColor", kSlotAmbient}, {"EmissiveColor", kSlotEmissive},
    };
    for (const auto& s : s_slots)
        if (pszName && std::strcmp(pszName, s.pszName) == 0) return s.nSlot;
    return 0;
}

int CLm3dModelScene::GetCameraCount() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene ? static_cast<int>(m_pImpl->pScene->mNumCameras) : 0;
}

bool CLm3dModelScene::GetCamera(int nCamera, LM3D_MODEL_CAMERA& camera) const
{
    Guard lock(Lm3dFbxLock());
    camera = {};
    if (!m_pImpl->pScene || nCamera < 0 || nCamera >= static_cast<int>(m_pImpl->pScene->mNumCameras)) return false;
    const aiCamera* p = m_pImpl->pScene->mCameras[nCamera];
    camera.strName = p->mName.C_Str();
    for (int k = 0; k < 3; ++k) { camera.position[k] = p->mPosition[k]; camera.up[k] = p->mUp[k]; camera.lookAt[k] = p->mLookAt[k]; }
    camera.fHorizontalFov = p->mHorizontalFOV;
    camera.fNear = p->mClipPlaneNear;
    camera.fFar = p->mClipPlaneFar;
    camera.fAspect = p->mAspect;
    camera.fOrthographicWidth = p->mOrthographicWidth;
    return true;
}

int CLm3dModelScene::GetLightCount() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene ? static_cast<int>(m_pImpl->pScene->mNumLights) : 0;
}

bool CLm3dModelScene::GetLight(int nLight, LM3D_MODEL_LIGHT& light) const
{
    Guard lock(Lm3dFbxLock());
    light = {};
    if (!m_pImpl->pScene || nLight < 0 || nLight >= static_cast<int>(m_pImpl->pScene->mNumLights)) return false;
    const aiLight* p = m_pImpl->pScene->mLights[nLight];
    light.strName = p->mName.C_Str();
    const uint32_t nType = StoredNumber(p->mType);
    light.nLightType = nType == aiLightSource_DIRECTIONAL ? 1 : nType == aiLightSource_SPOT ? 2 : 0;
    light.colour[0] = p->mColorDiffuse.r; light.colour[1] = p->mColorDiffuse.g; light.colour[2] = p->mColorDiffuse.b;
    constexpr float kDegrees = 57.29577951308232f;
    if (light.nLightType == 2) {
        light.fInnerAngle = p->mAngleInnerCone * kDegrees;
        light.fOuterAngle = p->mAngleOuterCone * kDegrees;
    }
    for (int k = 0; k < 3; ++k) { light.position[k] = p->mPosition[k]; light.direction[k] = p->mDirection[k]; }
    return true;
}

int CLm3dModelScene::GetAnimationCount() const
{
    Guard lock(Lm3dFbxLock());
    return m_pImpl->pScene ? static_cast<int>(m_pImpl->pScene->mNumAnimations) : 0;
}

int Lm3dModelImportCountForTest(int nFormat)
{
    return nFormat >= 0 && nFormat < 4 ? s_nImports[nFormat].load() : 0;
}

void Lm3dSetModelProbeForTest(void (*pfnProbe)(int bEnter)) { s_pfnProbe = pfnProbe; }

bool Lm3dExportModelForTest(const CLm3dModelScene& scene, const char* pszFormatId, const std::string& strLocalPath)
{
    Guard lock(Lm3dFbxLock());
    std::vector<uint8_t> unused;
    if (!scene.IsLoaded()) return false;
    // The scene is reached through a fresh import of the cache form, so
    // this helper needs nothing of the private state.
    if (!scene.ExportBinary(unused)) return false;
    Assimp::Importer importer;
    const aiScene* p = importer.ReadFileFromMemory(unused.data(), unused.size(), 0, "assbin");
    if (!p) return false;
    Assimp::Exporter exporter;
    return exporter.Export(p, pszFormatId, strLocalPath) == AI_SUCCESS;
}

namespace {

constexpr DWORD kImportTimeoutMs = 120000;
constexpr uint64_t kImportMemory = uint64_t(4) << 30;
// Longer than any local path this system makes; a request naming more is
// refused before its path is read.
constexpr uint32_t kMaxRequestPath = 4096;

std::atomic<DWORD> s_dwTimeoutMs {kImportTimeoutMs};
std::atomic<int> s_nHelperStarts {0};
std::atomic<void (*)(const char16_t*)> s_pfnImportLog {nullptr};

void LogImportLine(const CString& strLine)
{
    if (auto pfnLog = s_pfnImportLog.load()) pfnLog(strLine.GetString());
}

// A model's import is given time by its file's size, about ten seconds
// for a few kilobytes up to the 120 s of the largest, and memory by what
// it declares (Lm3dModelImportMemory).
DWORD HelperTimeFor(uint64_t cbModel)
{
    const uint64_t dwScaled = 10000 + std::min<uint64_t>(cbModel, uint64_t(1) << 32) / 100;
    return static_cast<DWORD>(std::min<uint64_t>(dwScaled, s_dwTimeoutMs.load()));
}

// Without this line a missing or broken helper fails every model load in
// silence.
void LogHelperNotStarted(const CString& strHelper, const char16_t* pszWhat)
{
    if (auto pfnLog = s_pfnImportLog.load()) {
        CString strLine;
        strLine.Format(u"##ERROR##  CLm3dModelScene: the model import helper \"%s\" did not start: %s",
                       strHelper.GetString(), pszWhat);
        pfnLog(strLine.GetString());
    }
}

// The helper's work on one model: the bytes read as nFormat (kFormatNone:
// by the name; kFormatCache: by the first bytes), converted when bConvert,
// the dump left in *pDump when asked. 0 done, 3 no import, 4 no dump.
int ImportAndDump(const std::vector<char>& bytes, const char* pszName, int nFormat, bool bConvert,
                  std::vector<uint8_t>* pDump, CLm3dModelScene& scene)
{
    if (nFormat == CLm3dModelScene::kFormatNone) nFormat = CLm3dModelScene::SourceFormatOfName(pszName);
    if (nFormat == CLm3dModelScene::kFormatCache) nFormat = CLm3dModelScene::CacheFormatOf(bytes.data(), bytes.size());
    const uint64_t cbMemory = Lm3dModelImportMemory(bytes.data(), bytes.size(), nFormat);
    if (cbMemory == 0) return 6;
    // The importer can take gigabytes on a model of a few kilobytes.
    if (!kw::kAddressSanitizer) KwBoundOwnMemoryGrowth(cbMemory);
    if (!scene.ImportMemory(bytes.data(), bytes.size(), nFormat)) return 3;
    if (!pDump) return 0;
    if (bConvert) scene.ConvertToYUpCentimetres();
    return scene.ExportBinary(*pDump) ? 0 : 4;
}

// What goes over the pipes to the helper kept running: a request names a
// file the helper reads itself (cbData 0) or carries the model's bytes
// after its path; the answer carries the dump when one was asked for.
// Both sides are this build, so the frames are the structures' bytes.
constexpr uint32_t kRequestMagic = 0x524d334c, kAnswerMagic = 0x414d334c;
enum : uint32_t { kRequestConvert = 1, kRequestDump = 2 };

struct LM3D_IMPORT_REQUEST {
    uint32_t nMagic = kRequestMagic;
    int32_t nFormat = 0;
    uint32_t nFlags = 0;
    uint32_t cbPath = 0;
    uint64_t cbData = 0;
};

struct LM3D_IMPORT_ANSWER {
    uint32_t nMagic = kAnswerMagic;
    int32_t nStatus = 0;
    uint64_t cbDump = 0;
    // Why the import failed (nStatus not 0), ended by a zero.
    char szError[240] = {};
};

void SetAnswerError(LM3D_IMPORT_ANSWER& answer, const std::string& strWhy)
{
    const size_t n = std::min(strWhy.size(), sizeof answer.szError - 1);
    std::memcpy(answer.szError, strWhy.data(), n);
    answer.szError[n] = 0;
}

// Exactly cb bytes from the pipe, or false.
bool ReadExactly(int hPipe, void* p, size_t cb)
{
    DWORD cbRead = 0;
    return KwReadPipe(hPipe, p, static_cast<DWORD>(cb), &cbRead) && cbRead == cb;
}

} // namespace

uint64_t Lm3dModelImportMemory(const void* pData, size_t cbData, int nFormat)
{
    const uint64_t cbDeclared = Lm3dModelDeclaredBytes(pData, cbData, nFormat);
    if (cbDeclared > kLm3dMaxModelDeclaredBytes) return 0;
    // Room for the importer's own copies of the file, then what it builds
    // from the model's content, some 64 bytes for each.
    const uint64_t cb = (uint64_t(192) << 20) + 2 * uint64_t(cbData) + 64 * cbDeclared;
    return std::min(cb, kImportMemory);
}

bool Lm3dReadModelBytes(const std::string& strLocalPath, std::vector<char>& bytes)
{
    std::ifstream in(strLocalPath, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff cb = in.tellg();
    if (cb <= 0 || static_cast<uint64_t>(cb) > CLm3dModelScene::kMaxModelBytes) return false;
    bytes.resize(static_cast<size_t>(cb));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), cb));
}

int Lm3dModelImportMain(const char* pszPath, int nFormat, bool bConvert, int hOutput)
{
    std::vector<char> bytes;
    if (!pszPath) return 2;
    if (std::strcmp(pszPath, "-") == 0) {
        char buffer[65536];
        DWORD cbRead = 0;
        while (KwReadPipe(0, buffer, sizeof buffer, &cbRead) && cbRead > 0) {
            if (bytes.size() + cbRead > CLm3dModelScene::kMaxModelBytes) return 2;
            bytes.insert(bytes.end(), buffer, buffer + cbRead);
        }
    } else if (!Lm3dReadModelBytes(pszPath, bytes)) {
        return 2;
    }
    if (!kw::kAddressSanitizer) KwBoundOwnMemory(kImportMemory);
    std::vector<uint8_t> dump;
    CLm3dModelScene scene;
    const int nStatus = ImportAndDump(bytes, pszPath, nFormat, bConvert, hOutput < 0 ? nullptr : &dump, scene);
    if (nStatus != 0 || hOutput < 0) return nStatus;
    return KwWritePipe(hOutput, dump.data(), static_cast<DWORD>(dump.size())) ? 0 : 5;
}

int Lm3dModelImportServe(int hInput, int hOutput)
{
    // The most any model is given; the library's own start bounds it lower.
    if (!kw::kAddressSanitizer) KwBoundOwnMemory(kImportMemory);
    for (;;) {
        LM3D_IMPORT_REQUEST request;
        DWORD cbRead = 0;
        if (!KwReadPipe(hInput, &request, sizeof request, &cbRead)) return 2;
        if (cbRead == 0) return 0;      // the parent is done with us
        // The last model's bound is lifted for the next one's bytes.
        if (!kw::kAddressSanitizer) KwBoundOwnMemoryGrowth(UINT64_MAX);
        // A frame that is not ours ends the helper: nothing after it can be
        // trusted to start where a request starts.
        if (cbRead != sizeof request || request.nMagic != kRequestMagic || request.cbPath > kMaxRequestPath
            || request.cbData > CLm3dModelScene::kMaxModelBytes || (request.nFlags & ~uint32_t(3)) != 0)
            return 2;
        std::string strPath(request.cbPath, '\0');
        if (!ReadExactly(hInput, strPath.data(), strPath.size())) return 2;
        std::vector<char> bytes;
        LM3D_IMPORT_ANSWER answer;
        if (request.cbData > 0) {
            bytes.resize(static_cast<size_t>(request.cbData));
            if (!ReadExactly(hInput, bytes.data(), bytes.size())) return 2;
        } else if (!Lm3dReadModelBytes(strPath, bytes)) {
            answer.nStatus = 2;
        }
        // The scene is freed after the answer has gone, while the parent
        // reads its own copy.
        CLm3dModelScene scene;
        std::vector<uint8_t> dump;
        if (answer.nStatus == 0)
            answer.nStatus = ImportAndDump(bytes, strPath.c_str(), request.nFormat, request.nFlags & kRequestConvert,
                                           request.nFlags & kRequestDump ? &dump : nullptr, scene);
        if (answer.nStatus == 0) answer.cbDump = dump.size();
        else if (answer.nStatus == 2)
            SetAnswerError(answer, "not readable, empty or larger than "
                                       + std::to_string(CLm3dModelScene::kMaxModelBytes >> 20) + " MiB");
        else if (answer.nStatus == 4) SetAnswerError(answer, "no dump of the scene could be made");
        else if (answer.nStatus == 6)
            SetAnswerError(answer, "it declares more than " + std::to_string(kLm3dMaxModelDeclaredBytes >> 20)
                                       + " MiB of data");
        else SetAnswerError(answer, scene.GetLastError());
        if (!KwWritePipe(hOutput, &answer, sizeof answer)) return 5;
        if (answer.cbDump > 0 && !KwWritePipe(hOutput, dump.data(), static_cast<DWORD>(dump.size()))) return 5;
    }
}

namespace {

// The helper program kept running for this process: started at the first
// request, asked one request at a time inside the model lock, ended and
// started again when a request runs past its time or the helper ends (a
// file that aborted Assimp), and told to end when this process ends. Its
// memory bound and the bound on what it may hand back hold per request as
// they would for a helper per request: it frees every scene before the next.
class CModelImportHelper {
public:
    ~CModelImportHelper() { Stop(true); }

    // Sends the request and its bytes, keeps at most kMaxModelBytes of the
    // answer's dump in *pOutput when asked; true when the helper did the
    // work within its bounds.
    bool Request(const std::string& strPath, const std::vector<char>* pInput, int nFormat, bool bConvert,
                 std::vector<uint8_t>* pOutput)
    {
        Guard lock(Lm3dFbxLock());
        m_strLastError = "its path is longer than " + std::to_string(kMaxRequestPath) + " bytes";
        if (strPath.size() > kMaxRequestPath) return false;
        uint64_t cbModel = pInput ? pInput->size() : 0;
        if (!pInput) {
            std::error_code error;
            const uintmax_t cbFile = std::filesystem::file_size(strPath, error);
            cbModel = error ? 0 : static_cast<uint64_t>(cbFile);
        }
        if (m_pChild) {
            DWORD dwExit = 0;
            if (!m_pChild->GetExitCodeProcess(&dwExit) || dwExit != STILL_ACTIVE) Stop(false);
        }
        if (!m_pChild && !Start()) return false;
        LM3D_IMPORT_REQUEST request;
        request.nFormat = nFormat;
        request.nFlags = (bConvert ? uint32_t(kRequestConvert) : 0u) | (pOutput ? uint32_t(kRequestDump) : 0u);
        request.cbPath = static_cast<uint32_t>(strPath.size());
        request.cbData = pInput ? pInput->size() : 0;

        // A helper that runs past its time is ended, which closes the pipes
        // the writes and reads below wait on.
        std::mutex m;
        std::condition_variable cv;
        bool bDone = false, bTimedOut = false;
        CKwProcess* pChild = m_pChild.get();
        const DWORD dwTimeout = HelperTimeFor(cbModel);
        std::thread watchdog([&] {
            std::unique_lock wait(m);
            if (!cv.wait_for(wait, std::chrono::milliseconds(dwTimeout), [&] { return bDone; })) {
                bTimedOut = true;
                pChild->TerminateProcess(1);
            }
        });
        LM3D_IMPORT_ANSWER answer;
        bool bFramed = KwWritePipe(m_hToChild, &request, sizeof request)
                       && KwWritePipe(m_hToChild, strPath.data(), static_cast<DWORD>(strPath.size()))
                       && (!pInput || pInput->empty()
                           || KwWritePipe(m_hToChild, pInput->data(), static_cast<DWORD>(pInput->size())))
                       && ReadExactly(m_hFromChild, &answer, sizeof answer) && answer.nMagic == kAnswerMagic
                       && (answer.nStatus == 0 || answer.cbDump == 0)
                       && answer.cbDump <= (pOutput ? CLm3dModelScene::kMaxModelBytes : 0);
        std::vector<uint8_t> output;
        if (bFramed && answer.cbDump > 0) {
            output.resize(static_cast<size_t>(answer.cbDump));
            bFramed = ReadExactly(m_hFromChild, output.data(), output.size());
        }
        {
            std::lock_guard done(m);
            bDone = true;
        }
        cv.notify_one();
        watchdog.join();
        if (!bFramed || bTimedOut) {
            m_strLastError = bTimedOut ? "the model import helper passed its time limit"
                                       : "the model import helper ended on it or passed a bound";
            Stop(false);
            return false;
        }
        if (answer.nStatus != 0) {
            answer.szError[sizeof answer.szError - 1] = 0;
            m_strLastError = answer.szError[0] ? answer.szError : "the model import helper refused it";
            return false;
        }
        m_strLastError.clear();
        if (pOutput) *pOutput = std::move(output);
        return true;
    }

    // Why the last request failed.
    std::string LastError()
    {
        Guard lock(Lm3dFbxLock());
        return m_strLastError;
    }

    DWORD ProcessId()
    {
        Guard lock(Lm3dFbxLock());
        return m_pChild ? m_pChild->GetProcessId() : 0;
    }

private:
    // A start that fails has said so in its own line: the reason is left
    // empty, so the load adds no second line for it.
    bool Start()
    {
        m_strLastError.clear();
        CString strHelper = kw::ProgramFolder();
        if (strHelper.IsEmpty()) {
            LogHelperNotStarted(u"Lumora3DModelImport", u"no program folder");
            return false;
        }
        strHelper += u"Lumora3DModelImport";
        int hToRead = -1, hToWrite = -1, hFromRead = -1, hFromWrite = -1;
        if (!KwCreatePipe(&hToRead, &hToWrite)) {
            LogHelperNotStarted(strHelper, u"no pipe to it");
            return false;
        }
        if (!KwCreatePipe(&hFromRead, &hFromWrite)) {
            KwClosePipe(hToRead);
            KwClosePipe(hToWrite);
            LogHelperNotStarted(strHelper, u"no pipe from it");
            return false;
        }
        KW_STARTUPINFO startup;
        startup.hStdInput = hToRead;
        startup.hStdOutput = hFromWrite;
        // The most any model is given; the helper bounds each model lower
        // by what it declares.
        startup.cbMaxMemory = kw::kAddressSanitizer ? 0 : kImportMemory;
        startup.cbMaxFileSize = 1;      // it writes no file
        auto pChild = std::make_unique<CKwProcess>();
        const BOOL bStarted = pChild->CreateProcess(strHelper, {strHelper, u"serve"}, &startup);
        KwClosePipe(hToRead);
        KwClosePipe(hFromWrite);
        if (!bStarted) {
            KwClosePipe(hToWrite);
            KwClosePipe(hFromRead);
            LogHelperNotStarted(strHelper, u"missing or not runnable");
            return false;
        }
        ++s_nHelperStarts;
        m_pChild = std::move(pChild);
        m_hToChild = hToWrite;
        m_hFromChild = hFromRead;
        return true;
    }

    // bGently: the helper is told to end by the end of its requests and
    // given a moment to; otherwise (or when it does not) it is ended.
    void Stop(bool bGently)
    {
        if (!m_pChild) return;
        KwClosePipe(m_hToChild);
        m_hToChild = -1;
        if (!bGently || m_pChild->WaitForSingleObject(2000) != WAIT_OBJECT_0) {
            m_pChild->TerminateProcess(1);
            m_pChild->WaitForSingleObject(10000);
        }
        KwClosePipe(m_hFromChild);
        m_hFromChild = -1;
        m_pChild.reset();
    }

    std::unique_ptr<CKwProcess> m_pChild;
    int m_hToChild = -1, m_hFromChild = -1;
    std::string m_strLastError;
};

CModelImportHelper& ImportHelper()
{
    // Made after the model lock (every request takes it first), so it
    // ends before the lock does.
    Lm3dFbxLock();
    static CModelImportHelper s_helper;
    return s_helper;
}

} // namespace

void Lm3dSetModelImportTimeoutForTest(uint32_t dwMilliseconds)
{
    s_dwTimeoutMs = dwMilliseconds ? dwMilliseconds : kImportTimeoutMs;
}

void Lm3dSetModelImportLog(void (*pfnLog)(const char16_t* pszLine)) { s_pfnImportLog = pfnLog; }

uint32_t Lm3dModelImportHelperIdForTest() { return ImportHelper().ProcessId(); }

int Lm3dModelImportHelperStartsForTest() { return s_nHelperStarts.load(); }

bool CLm3dModelScene::ImportFileContained(const std::string& strLocalPath, int nFormat, bool bConvert,
                                          std::vector<uint8_t>* pDump)
{
    Clear();
    {
        // Counted as the kind the child reads it as.
        std::ifstream in(strLocalPath, std::ios::binary);
        char first[sizeof kAssbinMagic] = {};
        in.read(first, sizeof first - 1);
        const int nKind = nFormat == kFormatNone    ? SourceFormatOfName(strLocalPath)
                          : nFormat == kFormatCache ? CacheFormatOf(first, static_cast<size_t>(in.gcount()))
                                                    : nFormat;
        if (HintOf(nKind)) ++s_nImports[nKind];
    }
    std::vector<uint8_t> dump;
    if (!ImportHelper().Request(strLocalPath, nullptr, nFormat, bConvert, &dump)) {
        const std::string strWhy = ImportHelper().LastError();
        Guard lock(Lm3dFbxLock());
        m_pImpl->strError = strWhy;
        return false;
    }
    if (!ImportBytes(dump.data(), dump.size(), kFormatAssbin)) return false;
    {
        // The dump holds the scene as the child left it.
        std::lock_guard lock(Lm3dFbxLock());
        m_pImpl->bConverted = true;
    }
    if (pDump) *pDump = std::move(dump);
    return true;
}

bool CLm3dModelScene::ImportCacheContained(const std::vector<char>& bytes)
{
    Clear();
    const int nFormat = CacheFormatOf(bytes.data(), bytes.size());
    ++s_nImports[nFormat];
    if (bytes.empty() || bytes.size() > kMaxModelBytes) {
        Guard lock(Lm3dFbxLock());
        m_pImpl->strError = bytes.empty() ? "empty file" : "too large";
        return false;
    }
    // The child reads these very bytes, and Assimp reads the same bytes the
    // same way, so once they came through in the child they are read here.
    if (!ImportHelper().Request("-", &bytes, kFormatCache, false, nullptr)) {
        const std::string strWhy = ImportHelper().LastError();
        Guard lock(Lm3dFbxLock());
        m_pImpl->strError = strWhy;
        return false;
    }
    if (!ImportBytes(bytes.data(), bytes.size(), nFormat, true)) return false;
    std::lock_guard lock(Lm3dFbxLock());
    m_pImpl->bConverted = true;
    return true;
}
