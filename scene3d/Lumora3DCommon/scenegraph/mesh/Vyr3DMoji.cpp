/*
 * Prepares the build data of one extruded character and turns it into the display lists of its
 * mesh parts. Lm3dTakeCharacterBlock lays the data out as the block followed by any outline, and
 * BuildOutlineGeometry later reads it back in that order. The header's nGlyphOutline flag links
 * the two: it decides whether the shape is built from stored bytes or from the font.
 */
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Vyr3DMoji.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "scene3d/Lumora3DCommon/scenegraph/geometry/Moji.h"
#include "scene3d/Lumora3DCommon/scenegraph/mesh/Mesh.h"

namespace {

std::atomic<HDC> s_hGlyphDC{nullptr};

// Codes that leave nothing to extrude; BuildOutlineGeometry answers 1 for them before it touches a
// list.
bool IsBlank(uint32_t nCode) { return nCode == 0 || nCode == 0x20 || nCode == 0x3000; }

} // namespace

HDC Lumora3DGlyphDC() { return s_hGlyphDC.load(); }
void SetLumora3DGlyphDC(HDC hDC) { s_hGlyphDC.store(hDC); }

int Lm3dTakeCharacterBlock(VYR3D_OBJECT_BUILDINFO* pHeader, const void* pData, int nReduceMode,
                           std::vector<uint8_t>* pOut)
{
    pOut->clear();
    if (!pData || pHeader->nDataSize <= 0) {
        pHeader->nDataSize = 0;
        pHeader->nGlyphOutline = 0;
        return 1;
    }
    VYR3D_PLAINSTRING_PARAM block{};
    std::memcpy(&block, pData, std::min<size_t>(static_cast<size_t>(pHeader->nDataSize), sizeof block));
    // The font is reduced before SetParam sees it, so a stored outline has the reduced size.
    // Signed division drops the fraction: a height of -50 becomes -12 in mode 2.
    if (nReduceMode == 1 || nReduceMode == 2) {
        const int32_t nDivisor = nReduceMode == 1 ? 2 : 4;
        block.lf.lfHeight /= nDivisor;
        block.lf.lfWidth /= nDivisor;
    }
    std::unique_ptr<uint8_t[]> outline;
    int32_t nOutline = 0;
    if (pHeader->nGlyphOutline && Lumora3DGlyphDC()) {
        TdMoji glyph;
        glyph.SetParam(&block);
        outline.reset(glyph.GetOutline(&nOutline));
        if (!outline) nOutline = 0;
    } else {
        pHeader->nGlyphOutline = 0;
    }
    try {
        // The block goes first at its full size, even when the caller's was shorter, because the
        // outline is looked for at offset kBlockBytes. An outline of 1000 bytes gives a length of
        // 1240.
        const auto* p = reinterpret_cast<const uint8_t*>(&block);
        pOut->assign(p, p + sizeof block);
        if (nOutline > 0) pOut->insert(pOut->end(), outline.get(), outline.get() + nOutline);
    } catch (const std::bad_alloc&) {
        pOut->clear();
        return 0;
    }
    pHeader->nDataSize = static_cast<int32_t>(pOut->size());
    return 1;
}

CVyr3DMoji::CVyr3DMoji(int32_t nID) : CVyr3DMesh(nID)
{
    SetTypeName(u"Object_Plain_Mesh_Moji");
    SetName(u"文字オブジェクト");
}

int CVyr3DMoji::BuildOutlineGeometry(HDC, const GLuint* pListIDs, int bEdge, int nKind, int nTangentLocation)
{
    // A block loaded shorter than its 240 bytes reads as zero-filled.
    VYR3D_PLAINSTRING_PARAM block{};
    std::memcpy(&block, m_buildData.data(), std::min(m_buildData.size(), sizeof block));
    if (IsBlank(block.nCode)) return 1;
    TdMoji shape;
    SetUpOutline(shape, pListIDs, bEdge, nKind, nTangentLocation);
    shape.SetParam(&block);
    // A stored outline is the bytes behind the block (none stored gives no
    // outline); without the flag the shape asks the font itself.
    int nBuild = -1;
    if (m_buildHeader.nGlyphOutline == 0) {
        nBuild = shape.Build(nullptr, 0);
    } else if (m_buildData.size() > kBlockBytes) {
        const size_t nStored = std::min<size_t>(m_buildData.size() - kBlockBytes, INT32_MAX);
        nBuild = shape.Build(m_buildData.data() + kBlockBytes, static_cast<int32_t>(nStored));
    }
    // No outline to build from: the lists are released and the answer is still 1.
    if (nBuild == -1) {
        ReleaseAllLists();
        return 1;
    }
    int nResult = 0;
    // A build result of 0 zeroes the polygon count of each part, so that ReleaseEmptyParts, which
    // must come after the counts, finds no old ones.
    if (nBuild == 0) {
        for (int i = 0; i < GetMeshCount(); ++i) GetMeshPart(i)->SetPolygonCount(0);
    } else {
        nResult = shape.MakeLists() ? 1 : 0;
        TakeOutlineCounts(shape);
    }
    ReleaseEmptyParts();
    ApplyFitScale();
    return nResult;
}
