// The caption output object's adaptation of records read from a caption's
// files to an output format: roll, zoom, slide and animation records with
// any field values, then the zoom matrices of the adapted record. The
// first two bytes pick the caption's and the output's formats and the
// timing modes, the rest fills the records.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "system/output/OutputCapto.h"

namespace {

template <class T>
T Record(const uint8_t* pData, size_t cb)
{
    T r{};
    std::memcpy(&r, pData, std::min(cb, sizeof r));
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 2) return 0;
    auto capto = std::make_unique<COutputCapto>();
    capto->m_event.SizeCode = pData[0] % 7;
    capto->m_nOutputFormat = (pData[0] / 7) % 7;
    capto->m_nOutputWidth = static_cast<int32_t>(COutputCapto::GetFrameWidth(capto->m_nOutputFormat));
    capto->m_nOutputHeight = static_cast<int32_t>(COutputCapto::GetFrameHeight(capto->m_nOutputFormat));
    capto->m_event.AnimeStartWaitMode = pData[1] % 4;
    capto->m_nTimingMode = (pData[1] / 4) % 3;
    pData += 2;
    cb -= 2;
    const int nFrom = capto->m_event.SizeCode, nTo = capto->m_nOutputFormat;

    auto scroll = Record<VYR_SCROLL_INFO>(pData, cb);
    capto->AdaptScrollInfo(&scroll);
    auto slide = Record<VYR_SLIDE_INFO>(pData, cb);
    capto->ResizeSlideInfo(&slide, nFrom, nTo);
    capto->OptimizeSlideInfo(&slide);
    auto anime = Record<VYR_ANIME_INFO>(pData, cb);
    capto->OptimizeAnimeInfo(&anime, nFrom, nTo);
    auto zoom = Record<VYR_ZOOM_INFO>(pData, cb);
    // The loader refuses a zoom whose rectangles are left empty; a frame
    // count beyond a minute of frames is not worth the matrices here.
    if (capto->AdaptZoomInfo(&zoom) == 0 && zoom.ZoomSpeed <= 4096)
        COutputCapto::CalcZoomMatrix(&zoom, capto->m_nOutputWidth);
    COutputCapto::Calc2DDveMatrix(slide.Dir, std::clamp(slide.SpeedDelay, -1, 64));
    return 0;
}
