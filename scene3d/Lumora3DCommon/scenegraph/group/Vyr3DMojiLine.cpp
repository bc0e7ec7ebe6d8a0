/*
 * Makes child 0 the model for the rest of a line. AttachLineMotion and SetMotionDelay first change
 * child 0 and store the delay; SpreadLineMotion and SpreadEffectDelays then copy from child 0 and
 * add i times the delay to the child that MapPosition names for position i. The spreads read the
 * stored fields, so these must be set before them. Textures and materials go directly to the mesh
 * children instead. Reading own data restores the fields but does not spread anything.
 */
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DMojiLine.h"

#include <algorithm>
#include <cstdint>

#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMesh.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

// Number 0 must stay in front and no number may occur twice: MapPosition then counts at least the
// 0 for any other position, so child 0, the source of the copies, is never a target. Records store
// the flag and not the order, so another order here would change the timing of saved lines.
const int64_t CVyr3DMojiLine::s_RandomOrder[kRandomOrderSize] = {
    0,  74, 82, 31, 80, 69, 2,  35, 8,  5,  17, 91, 33, 48, 11, 62, 97, 90, 75, 20, 87, 65, 10, 44, 96,
    83, 26, 71, 28, 55, 27, 6,  42, 41, 46, 61, 89, 54, 94, 9,  72, 37, 77, 49, 64, 92, 16, 30, 67, 21,
    95, 25, 85, 18, 88, 57, 4,  53, 1,  43, 73, 99, 23, 22, 39, 38, 50, 29, 19, 36, 15, 79, 40, 76, 47,
    58, 66, 13, 60, 86, 98, 68, 14, 32, 7,  51, 93, 81, 78, 3,  12, 52, 24, 70, 59, 63, 56, 34, 45, 84,
};

namespace {

constexpr const char16_t* kEffectType = u"Object_Plain_2DEffect";

bool IsMesh(CVyr3DObject* p) { return p && p->IsTypeOf(u"Object_Plain_Mesh"); }
// Gives null for a null child or one of another type, so callers can test the result alone.
CVyr2DEffect* AsEffect(CVyr3DObject* p) { return p && p->IsTypeOf(kEffectType) ? dynamic_cast<CVyr2DEffect*>(p) : nullptr; }

// The wait of position i; delays come from files, so the product is
// taken wide and held to the int range.
int32_t DelayAt(int32_t i, int32_t nDelay)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(i) * nDelay, INT32_MIN, INT32_MAX));
}

void FreshStamp(CVyr3DObject* p)
{
    // The qualified call bypasses the object's own override, which in a colour group would
    // evaluate the pose and update the children.
    if (p) p->CEditorObject::UpdateObject();
}

} // namespace

int32_t CVyr3DMojiLine::MapPosition(int32_t i, int32_t nCount, int bRandom)
{
    // Positions from 100 on lie outside the table and keep their own child.
    if (!bRandom || i < 1 || i >= kRandomOrderSize) return i;
    // Walking the table to i and counting the entries below m ranks i among
    // the first m numbers in table order, so positions 1 to m - 1 map onto
    // children 1 to m - 1 one to one.
    const int64_t m = std::min<int64_t>(nCount, kRandomOrderSize);
    // With 5 children the table entries below 5 come in the order 0, 2, 4, 1, 3. Position 1 has
    // three of them before it and maps to child 3; positions 2, 3 and 4 map to children 1, 4 and
    // 2.
    int32_t nIndex = 0;
    for (int64_t entry : s_RandomOrder) {
        if (entry == i) break;
        if (entry < m) ++nIndex;
    }
    return nIndex;
}

CVyr3DMojiLine::CVyr3DMojiLine(int32_t nID) : CVyr3DGroupWithColor(nID)
{
    SetTypeName(u"Object_Plain_Group_GColor_MLine");
    SetName(u"文字列オブジェクト");
}

void CVyr3DMojiLine::TakeTiming(CVyr3DObject* pTarget, CVyr3DObject* pSource)
{
    if (pSource->GetExtendTime() > 0.0f) pTarget->SetExtendTime(pSource->GetExtendTime());
    const int64_t s = pTarget->GetStartTime(1);
    const int32_t w = pSource->GetWaitFirst();
    // The start time includes the target's present wait, so swapping that for w must not put the
    // start below 0. Start 12 with wait 5 and w 2 gives 9 and is taken; start 3 with wait 5 and w
    // 1 gives -1, and the old wait stays. A negative start means there is nothing to move. The sum
    // is 64 bits wide, so it cannot overflow.
    if (s >= 0 && s + w - pTarget->m_nWaitFirst >= 0) pTarget->m_nWaitFirst = w;
}

// ---- spreading ----

int CVyr3DMojiLine::SpreadLineMotion(int a, int b)
{
    const int32_t nCount = GetChildrenNum();
    if (nCount < 1) return 1;
    CVyr3DObject* pFirst = m_children[0];
    // Lines of old records shifted their characters' takes with the waits.
    const int bAll = m_nFileVersion >= 0 && m_nFileVersion < 8 ? 1 : 0;
    for (int32_t i = 1; i < nCount; ++i) {
        const int32_t nTarget = MapPosition(i, nCount, m_bRandom);
        if (nTarget < 0 || nTarget >= nCount) continue;
        CVyr3DObject* pTarget = m_children[static_cast<size_t>(nTarget)];
        // The order matters: the motions are copied, their timing is taken over, and only then
        // does the delay shift what was copied. With a delay of 5 and the random flag off,
        // children 1, 2 and 3 are shifted by 5, 10 and 15.
        pTarget->CopyFrom(pFirst, 0, 1);
        TakeTiming(pTarget, pFirst);
        pTarget->AdjustWaitFirst(DelayAt(i, m_nDelay), a, bAll, 0);
        SpreadToSubChildren(a, b, i, pTarget, pFirst->GetChildObject(0));
        if (b) {
            FreshStamp(pFirst);
            FreshStamp(pTarget);
        }
    }
    return 1;
}

void CVyr3DMojiLine::SpreadToSubChildren(int a, int b, int32_t nPosition, CVyr3DObject* pTarget, CVyr3DObject* pSource)
{
    // The recursion ends where either side runs out of children, so deeper levels of the target
    // without a counterpart in the source get no copy.
    if (!pTarget || !pSource || pTarget->GetChildrenNum() < 1) return;
    // The shift depends on the character's position and not on the depth, so all parts of one
    // character move together.
    const int32_t nShift = DelayAt(nPosition, m_nDelay);
    for (int32_t k = 0; k < pTarget->GetChildrenNum(); ++k) {
        CVyr3DObject* pChild = pTarget->GetChildObject(k);
        if (!pChild) continue;
        pChild->CopyFrom(pSource, 0, 1);
        TakeTiming(pChild, pSource);
        pChild->AdjustWaitFirst(nShift, a, 0, 0);
        if (b) {
            FreshStamp(pChild);
            FreshStamp(pSource);
        }
        // One level down on both sides: the child's own children follow
        // the source's first child.
        SpreadToSubChildren(a, b, nPosition, pChild, pSource->GetChildObject(0));
    }
}

int CVyr3DMojiLine::SpreadEffectDelays(int, int)
{
    const int32_t nCount = GetChildrenNum();
    CVyr2DEffect* pFirst = nCount > 0 ? AsEffect(m_children[0]) : nullptr;
    // A line whose first child is not a 2D effect has nothing to spread, which counts as success.
    if (!pFirst) return 1;
    for (int32_t i = 1; i < nCount; ++i) {
        const int32_t nTarget = MapPosition(i, nCount, m_bRandom);
        if (nTarget < 0 || nTarget >= nCount) continue;
        // A child that is not an effect still uses up its position, so the delays after it do not
        // close up.
        if (CVyr2DEffect* pEffect = AsEffect(m_children[static_cast<size_t>(nTarget)]))
            pEffect->CopyEffectsFrom(pFirst, DelayAt(i, m_nDelay));
    }
    return 1;
}

// ---- the line's operations ----

int CVyr3DMojiLine::SetLineTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    if (!pInfo) return 0;
    int nResult = 1;
    bool bFirst = true;
    for (CVyr3DObject* pChild : m_children) {
        if (!IsMesh(pChild)) continue;
        auto* pMesh = dynamic_cast<CVyr3DMesh*>(pChild);
        if (!pMesh) continue;
        // The first mesh takes the caller's ownership, whether or not its call succeeds. Passing
        // nOwnership on to further meshes would give the same data several owners.
        if (bFirst) {
            bFirst = false;
            if (!pMesh->SetTexture(pInfo, pData, nOwnership)) nResult = 0;
            continue;
        }
        // A fresh copy for each later mesh, because SetTexNoData changes the record and the
        // caller's must stay as it is.
        TextureSourceInfo copy = *pInfo;
        void* pLater = pData;
        if (copy.nDataKind == kTexKindFrames || copy.nDataKind == kTexKindFramePointers) {
            pLater = nullptr;
            SetTexNoData(copy, 1);
        }
        if (!pMesh->SetTexture(&copy, pLater, MemReleaseMode_Copy)) nResult = 0;
    }
    return nResult;
}

int CVyr3DMojiLine::SetLinePartTexture(int nPart, const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    if (!pInfo) return 0;
    int nResult = 1;
    bool bFirst = true;
    for (CVyr3DObject* pChild : m_children) {
        if (!IsMesh(pChild)) continue;
        auto* pMesh = dynamic_cast<CVyr3DMesh*>(pChild);
        if (!pMesh) continue;
        // Follows the same rules as SetLineTexture, for one part of each mesh; a change to one
        // belongs in the other.
        if (bFirst) {
            bFirst = false;
            if (!pMesh->SetPartTexture(nPart, pInfo, pData, nOwnership)) nResult = 0;
            continue;
        }
        TextureSourceInfo copy = *pInfo;
        void* pLater = pData;
        if (copy.nDataKind == kTexKindFrames || copy.nDataKind == kTexKindFramePointers) {
            pLater = nullptr;
            SetTexNoData(copy, 1);
        }
        if (!pMesh->SetPartTexture(nPart, &copy, pLater, MemReleaseMode_Copy)) nResult = 0;
    }
    return nResult;
}

int CVyr3DMojiLine::SetLineMaterialInfo(int nPart, const VYR3D_MATERIAL_INFO* pInfo)
{
    int nResult = 1;
    // All meshes are tried even after a failure, and a line without meshes returns 1.
    for (CVyr3DObject* pChild : m_children) {
        if (!IsMesh(pChild)) continue;
        if (auto* pMesh = dynamic_cast<CVyr3DMesh*>(pChild); pMesh && !pMesh->SetMaterialInfo(nPart, pInfo, 0))
            nResult = 0;
    }
    return nResult;
}

int CVyr3DMojiLine::AttachLineMotion(FilePackBase* pPack, int a, int32_t nDelay, int32_t nFirstWait)
{
    if (m_children.empty()) return 0;
    CVyr3DObject* pFirst = m_children[0];
    int nResult = 1;
    if (pPack && !pFirst->AttachMotion(pPack, a)) nResult = 0;
    // The first wait reaches the other children only through child 0, as the spreads do not read
    // m_nFirstWait. A failed step lowers the result but does not stop the following ones.
    if (!pFirst->AdjustWaitFirst(nFirstWait, a, 0, 0)) nResult = 0;
    if (CVyr2DEffect* pEffect = AsEffect(pFirst)) pEffect->CopyEffectsFrom(nullptr, nFirstWait);
    m_nDelay = nDelay;
    m_nFirstWait = nFirstWait;
    if (!SpreadLineMotion(a, 1)) nResult = 0;
    if (!SpreadEffectDelays(a, 1)) nResult = 0;
    return nResult;
}

int CVyr3DMojiLine::InitLineMotion()
{
    int nResult = 1;
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->InitMotion(1)) nResult = 0;
    // The random flag is kept, so it also applies to the next motion the line gets.
    m_nDelay = 0;
    m_nFirstWait = 0;
    return nResult;
}

int CVyr3DMojiLine::SetMotionDelay(int a, int b, int32_t nDelay, int32_t nFirstWait)
{
    // Only the first wait is checked here; a negative nDelay is accepted and gives later positions
    // a smaller wait.
    if (m_children.empty() || nFirstWait < 0) return 0;
    CVyr3DObject* pFirst = m_children[0];
    int nResult = 1;
    if (!pFirst->AdjustWaitFirst(nFirstWait, a, 0, 0)) nResult = 0;
    if (CVyr2DEffect* pEffect = AsEffect(pFirst)) pEffect->CopyEffectsFrom(nullptr, nFirstWait);
    m_nDelay = nDelay;
    m_nFirstWait = nFirstWait;
    if (!SpreadLineMotion(a, b)) nResult = 0;
    if (!SpreadEffectDelays(a, b)) nResult = 0;
    return nResult;
}

int CVyr3DMojiLine::SelectEffectAll(int nWhich)
{
    const int32_t nCount = GetChildrenNum();
    if (nCount < 1 || !AsEffect(m_children[0])) return 0;
    // Child 0 is not called but is included in the returned count. As the mapping is one to one,
    // the random flag changes just the order of the calls.
    for (int32_t i = 1; i < nCount; ++i) {
        const int32_t nTarget = MapPosition(i, nCount, m_bRandom);
        if (nTarget < 0 || nTarget >= nCount) continue;
        if (CVyr2DEffect* pEffect = AsEffect(m_children[static_cast<size_t>(nTarget)])) pEffect->SelectEffect(nWhich, 0);
    }
    return nCount;
}

void CVyr3DMojiLine::SelectLineEffect(int nWhich) { SelectEffectAll(nWhich); }

int32_t CVyr3DMojiLine::GetMotionDelay() { return m_nDelay; }
int32_t CVyr3DMojiLine::GetFirstWait() { return m_nFirstWait; }

void CVyr3DMojiLine::SetRandomMotion(int bFlag)
{
    m_bRandom = bFlag;
    // Spreads at once, even if the flag has not changed, so motions set on single characters are
    // replaced by copies of child 0's.
    SpreadLineMotion(0, 1);
    SpreadEffectDelays(0, 1);
}

int CVyr3DMojiLine::GetRandomMotion() { return m_bRandom; }

// ---- own data ----

int CVyr3DMojiLine::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DGroupWithColor::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    // Three fields of 4 bytes, in the same order as the list in ReadOwnData; changing one side
    // alone would mix up the values.
    pStream->Write(&m_nFirstWait, 4);
    pStream->Write(&m_nDelay, 4);
    pStream->Write(&m_bRandom, 4);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3DMojiLine::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    int nResult = CVyr3DGroupWithColor::ReadOwnData(pStream, nRemaining, nVersion);
    m_nDelay = 0;
    m_nFirstWait = 0;
    // Records before version 4 have no block for the line, so the delay and first wait stay 0.
    if (nVersion < 4) return nResult;
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    for (int32_t* pField : {&m_nFirstWait, &m_nDelay, &m_bRandom})
        if (bOk && block.Left() >= 4) bOk = block.Read(*pField);
    block.Finish(nRemaining);
    return bOk && nResult ? 1 : 0;
}
