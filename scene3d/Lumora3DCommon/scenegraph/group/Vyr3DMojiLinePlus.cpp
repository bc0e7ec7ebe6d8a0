#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLinePlus.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

CVyr3DMojiLinePlus::CVyr3DMojiLinePlus(int32_t nID)
    : CVyr3DMojiLine(nID), m_envMap(this), m_edge(this), m_lineMap(this), m_effect(this)
{
    SetTypeName(u"Object_Plain_Group_GColor_MLinePlus");
    SetName(u"文字ラインプラス");
    m_edge.SetEdgeColor(1.0f, 1.0f, 1.0f, 1.0f);
}

CVyr3DMojiLinePlus::~CVyr3DMojiLinePlus() = default;

// ---- GL resources ----

int CVyr3DMojiLinePlus::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    RecordGlError();
    if (IsMeshMade()) return 1;
    const int nResult = CVyr3DMojiLine::MakeMesh(hDC, nMode, pContext);
    const uint64_t nBudget = pContext && pContext->nTextureBudget > 0 ? static_cast<uint64_t>(pContext->nTextureBudget) : 0;
    m_edge.MakeTextures(nBudget);
    m_envMap.MakeEnvMapTexture(nBudget);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float mn[3] = {kInf, kInf, kInf}, mx[3] = {-kInf, -kInf, -kInf};
    GetBounds(mn, mx, 1, 1, 1);
    // A line without geometry has no box: the line picture spans nothing.
    if (!(mn[0] <= mx[0] && mn[1] <= mx[1] && mn[2] <= mx[2]))
        for (int i = 0; i < 3; ++i) mn[i] = mx[i] = 0.0f;
    m_lineMap.MakeLineMapTexture(nBudget, mn, mx);
    m_effect.MakeEffect(nBudget);
    RecordGlError();
    return nResult;
}

int CVyr3DMojiLinePlus::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3DMojiLinePlus::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    int nResult = 1;
    if (!m_envMap.ReleaseTextures()) nResult = 0;
    if (!m_edge.ReleaseTextures()) nResult = 0;
    if (!m_lineMap.ReleaseTextures()) nResult = 0;
    if (!m_effect.ReleaseTextures()) nResult = 0;
    RecordGlError();
    if (!CVyr3DMojiLine::DestroyMesh()) nResult = 0;
    Lm3dTraceBoard().Printf(u"end CVyr3DMojiLinePlus::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nResult;
}

void CVyr3DMojiLinePlus::SetSingleTextureMode(int bOn)
{
    m_envMap.SetSingleTextureMode(bOn);
    m_edge.SetSingleTextureMode(bOn);
    m_lineMap.SetSingleTextureMode(bOn);
    m_effect.SetSingleTextureMode(bOn);
    CVyr3DMojiLine::SetSingleTextureMode(bOn);
}

void CVyr3DMojiLinePlus::CaptureModelView(ArTrackingTable* pTable)
{
    CVyr3DMojiLine::CaptureModelView(pTable);
    float nearCorner[4] = {}, farCorner[4] = {};
    GetScreenBounds(nearCorner, farCorner, 1);
    uint8_t abFirst[16], abSecond[16];
    std::memcpy(abFirst, nearCorner, 16);
    std::memcpy(abSecond, farCorner, 16);
    m_edge.SetEdgeValues(abFirst, abSecond);
}

// ---- time ----

void CVyr3DMojiLinePlus::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    CVyr3DMojiLine::AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
    if (!IsPlaying()) return;
    const int nMode = GetFrameMode();
    m_envMap.AdvanceTime(nCount, nMode);
    m_edge.AdvanceTime(nCount, nMode);
    m_lineMap.AdvanceTime(nCount, nMode);
    m_effect.AdvanceTime(nCount, nMode);
}

void CVyr3DMojiLinePlus::SetTime(float t, int bRecurse)
{
    CVyr3DMojiLine::SetTime(t, bRecurse);
    m_envMap.SetTime(t);
    m_edge.SetTime(t);
    m_lineMap.SetTime(t);
    m_effect.SetTime(t);
}

void CVyr3DMojiLinePlus::SetTimeNoStore(float t, int bRecurse)
{
    CVyr3DMojiLine::SetTimeNoStore(t, bRecurse);
    m_envMap.SetTime(t);
    m_edge.SetTime(t);
    m_lineMap.SetTime(t);
    m_effect.SetTime(t);
}

// ---- files ----

namespace {

template <class Part> void AddPartFiles(CEditorObject& owner, const Part& part)
{
    const TextureSourceInfo& info = part.m_info;
    char16_t szName[kTexNameUnits];
    switch (info.nDataKind) {
    case kTexKindFile:
        if (part.GetFileName(0, szName)) owner.AddFile(szName);
        break;
    case kTexKindPattern:
        // The count comes from the scene file: a series names at most this
        // many files.
        for (int32_t n = 0; n < std::min(info.nCount, 65536) && part.m_pData; ++n)
            if (FormatNumberedName(static_cast<const char16_t*>(part.m_pData), n, szName)) owner.AddFile(szName);
        break;
    case kTexKindFileList:
        for (int32_t n = 0; n < info.nCount && part.GetFileName(n, szName); ++n) owner.AddFile(szName);
        break;
    default:
        break;
    }
}

} // namespace

void CVyr3DMojiLinePlus::RebuildFileList()
{
    CVyr3DMojiLine::RebuildFileList();
    AddPartFiles(*this, m_envMap);
    AddPartFiles(*this, m_edge);
    AddPartFiles(*this, m_lineMap);
    AddPartFiles(*this, m_effect);
}

// ---- own data ----

int CVyr3DMojiLinePlus::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DMojiLine::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    m_envMap.Save(pStream);
    m_edge.Save(pStream);
    m_lineMap.Save(pStream);
    m_effect.Save(pStream);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DMojiLinePlus::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    const int nResult = CVyr3DMojiLine::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    // Each part reads what it recognises of the bytes left; the stream's
    // movement is what the block counts as taken.
    auto readPart = [&](auto& part) {
        if (!bOk || block.Left() == 0) return;
        const uint64_t nStart = pStream->GetPosition();
        part.Load(pStream, block.Left());
        bOk = block.Took(pStream->GetPosition() - nStart);
    };
    readPart(m_envMap);
    readPart(m_edge);
    readPart(m_lineMap);
    readPart(m_effect);
    block.Finish(nRemaining);
    return bOk && nResult ? 1 : 0;
}
