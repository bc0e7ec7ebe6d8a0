// The character's rendering states: the glyph's coverage (1), the
// decorations' coverage (2) and the character drawn into its own frame
// buffer (3), reached step by step by the text block or at once by Create.

#include "engine/primitives/DrawChar.h"

#include <memory>
#include <vector>

#include "engine/primitives/CharDevice.h"
#include "engine/primitives/SpreadCoverageCache.h"
#include "raster/KWMonoBitmap.h"

namespace {

// The blur and noise stages that grow a coverage, with their amounts.
void ApplyGrowStages(const CKWDrawFilter& filter, CKWGrayBitmap* pGray)
{
    // Stages run in index order, each on the output of the one before, so swapping two stages
    // changes the picture. A stage of any other kind leaves the coverage as it is.
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
        const int32_t* p = filter.m_nParam[i];
        if (filter.m_nKind[i] == CKWDrawFilter::KindBlur) CKWDrawFilter::DoBlurFilterGB(pGray, p[0], p[1]);
        else if (filter.m_nKind[i] == CKWDrawFilter::KindNoise) CKWDrawFilter::DoNoiseFilterGB(pGray, p[0], p[1]);
    }
}

RECT RectOf(const CBox& box) { return RECT{box.x, box.y, box.x + box.width, box.y + box.height}; }

} // namespace

// Blurs give the same bytes for the same bytes and radii, so a coverage
// spread before is taken from the process's kept ones; a noise stage draws
// on its own random state, so a filter with one is run every time.
void CDrawChar::SpreadWhole(CKWGrayBitmap* pGray)
{
    // The key is the blurs' parameter pairs in stage order: blurs of (2, 3) and then (1, 1) give
    // {2, 3, 1, 1}.
    std::vector<int32_t> aStage;
    for (int i = 0; i < CKWDrawFilter::StageCount; ++i) {
        const int32_t* p = m_Filter.m_nParam[i];
        if (m_Filter.m_nKind[i] == CKWDrawFilter::KindNoise) {
            // Clearing also drops blurs collected before the noise stage, so the empty list below
            // sends the whole filter past the cache.
            aStage.clear();
            break;
        }
        if (m_Filter.m_nKind[i] == CKWDrawFilter::KindBlur) aStage.insert(aStage.end(), {p[0], p[1]});
    }
    if (aStage.empty()) {
        ApplyGrowStages(m_Filter, pGray);
        return;
    }
    CKWSpreadCoverageCache& cache = CKWSpreadCoverageCache::Shared();
    CKWGrayBitmap spread;
    if (cache.Lookup(aStage, *pGray, spread)) {
        pGray->Delete();
        pGray->Swap(spread);
        return;
    }
    // The stages work in place, so the input is copied first; otherwise the cache would be keyed
    // by the spread result.
    const CKWGrayBitmap in(*pGray);
    ApplyGrowStages(m_Filter, pGray);
    cache.Insert(aStage, in, *pGray);
}

int CDrawChar::ReduceRaster(int f, CKWMonoBitmap* pRaster, CKWGrayBitmap* pGray)
{
    return MakeAntiGray(f, pRaster, pGray) == 0 && pGray->m_pData ? 1 : 0;
}

// Type 0 makes the glyph's coverage, 1 the decorations on top of it, 2 both afresh, and 3 whatever
// is still lacking plus the frame buffer. From status 1, type 3 skips the raster; from status 3 it
// repaints the frame buffer alone.
int CDrawChar::CreateChar(int nType)
{
    // The mark goes before the work, so a failure below shows in the return value and the status,
    // not in IsChanged.
    m_nChanged = 0;
    const bool bRaster = nType == 0 || nType == 2 || (nType == 1 && m_nCreateStatus == 0) ||
                         (nType == 3 && m_nCreateStatus <= 0);
    if (bRaster) {
        bool bDone = false;
        // The scales are tried from fine to coarse, without those above the figure's own: at
        // m_nAntiScale 8 the tries are 8, 4 and 1. m_nAnti keeps the one that succeeded.
        for (int f : {16, 8, 4, 1}) {
            if (f > 1 && m_nAntiScale < f) continue;
            m_nAnti = f;
            CBox box;
            if (DispBwBmp_Char(&m_BodyGray, box)) {
                m_BodyEria = box;
                m_nCreateStatus = 1;
                bDone = true;
                break;
            }
        }
        if (!bDone) {
            m_nCreateStatus = 0;
            return 0;
        }
    }

    for (auto& p : m_aDecorate)
        if (auto* pBoard = dynamic_cast<CKWBoard*>(p.get())) pBoard->SetClip(m_nBoardClip);

    if (nType == 1 || nType == 2 || (nType == 3 && m_nCreateStatus < 2)) {
        const CKWDrawFilter& fillFilter = m_BodyFillMap.GetFilter();
        RECT rc = RectOf(m_BodyEria);
        fillFilter.CalcRect(&rc);
        // The fill's filter runs when it alters the box's size. The buffer is resized before the
        // stages so that the spread has room.
        if (rc.right - rc.left != m_BodyEria.width || rc.bottom - rc.top != m_BodyEria.height) {
            m_BodyEria.SetBox(rc);
            fillFilter.ResizeBuffer(&m_BodyGray);
            ApplyGrowStages(fillFilter, &m_BodyGray);
        }
        CBox disp;
        if (!GrayToDecGray(&m_BodyGray, m_BodyEria, disp)) {
            m_nCreateStatus = 1;
            return 0;
        }
        m_nCreateStatus = 2;
        // These belong to the previous filter run. With the base null, GetWholeGrayBase answers
        // with m_pWholeGray itself.
        m_pWholeGrayBase = nullptr;
        m_UnfilteredCopy.Delete();
        if (m_pWholeGray) {
            RECT rcWhole = RectOf(disp);
            m_Filter.CalcRect(&rcWhole);
            if (rcWhole.right - rcWhole.left != m_BodyEria.width || rcWhole.bottom - rcWhole.top != m_BodyEria.height) {
                // The whole coverage may be the body's own bitmap or a decoration's, so it is
                // copied before the filter changes it in place.
                if (m_pWholeGray != &m_WholeCopy) {
                    CopyGrayBitmap(&m_WholeCopy, m_pWholeGray);
                    m_pWholeGray = &m_WholeCopy;
                }
                disp.SetBox(rcWhole);
                m_Filter.ResizeBuffer(m_pWholeGray);
                // Taken after the resize and before the spread, so the unfiltered base matches the
                // size the stages start from.
                CopyGrayBitmap(&m_UnfilteredCopy, &m_WholeCopy);
                m_pWholeGrayBase = &m_UnfilteredCopy;
                SpreadWhole(m_pWholeGray);
            }
        }
        m_DispEria = disp;
    }

    if (nType == 3) {
        if (!GrayToFbInside(&m_BodyGray, m_BodyEria, &m_Fb, m_DispEria)) return 0;
        m_nCreateStatus = 3;
    }
    return 1;
}

int CDrawChar::Create()
{
    // A character built step by step to status 1 or 2 is unmarked but has no finished frame
    // buffer, hence the second test.
    if (IsChanged() || m_nCreateStatus != 3) {
        SetChanged();
        // A character that could not be drawn stays marked and says so.
        if (!DrawFrame(&m_Fb)) return 0;
        m_nChanged = 0;
    }
    m_nCreateStatus = 3;
    return 1;
}

int CDrawChar::DrawFrame(CKWFrameBuffer* pFb)
{
    if (!pFb) return 0;
    m_nAnti = m_nAntiScale;
    CBox box;
    // Local boxes keep m_BodyEria and m_DispEria as they were when a step fails.
    if (!DispBwBmp_Char(&m_BodyGray, box)) return 0;
    CBox outBox;
    if (!GrayToFb(&m_BodyGray, box, pFb, outBox)) return 0;
    m_BodyEria = box;
    m_DispEria = outBox;
    return 1;
}

int CDrawChar::Delete()
{
    // With status 0 the next CreateChar of type 1 or 3 starts from the raster again.
    m_nCreateStatus = 0;
    return CDrawGraph2::Delete();
}

int CDrawChar::RenewTextMetric()
{
    std::unique_ptr<CKWGdiCharDevice> own;
    IKWCharDevice* pDc = m_pDevice;
    if (!pDc) {
        own = std::make_unique<CKWGdiCharDevice>();
        pDc = own.get();
    }
    if (m_nAnti == 0) m_nAnti = m_nAntiScale;
    LOGFONTW lfLine{}, lfGlyph{};
    int hLine = -1, hGlyph = -1;
    TEXTMETRICW tm{};
    RenewFont(*pDc, lfLine, hLine, lfGlyph, hGlyph, tm);
    pDc->DeleteFont(hLine);
    pDc->DeleteFont(hGlyph);
    return 1;
}
