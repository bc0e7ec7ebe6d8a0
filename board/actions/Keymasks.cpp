/*
 * Cuts the overlapping part of a mask picture into a private buffer and later applies it to a
 * target at the remembered place. Set prepares buffer and rectangle for one of two slots, Del only
 * switches a slot off, and Apply runs the enabled slots in order.
 */
#include "board/actions/Keymasks.h"

#include <algorithm>
#include <mutex>

#include "board/core/KwfbCs.h"
#include "board/core/PixelRoutines.h"

bool CKeymaskPair::Set(int32_t nIndex, const CKWFrameBuffer* pImage, int32_t x, int32_t y, int32_t ax, int32_t ay,
                       int32_t aw, int32_t ah)
{
    if ((nIndex != 0 && nIndex != 1) || !pImage || !pImage->GetBufferByte()) return false;
    const int64_t nImageW = pImage->GetWidth(), nImageH = pImage->GetHeight();
    // mx and my count the mask columns and rows lying before the area. A picture 100 wide at x =
    // 50, against an area 60 wide from 80, gives mx = 30 and w = min(100, 90) - 30 = 60.
    const int64_t mx = std::max<int64_t>(int64_t(ax) - x, 0), my = std::max<int64_t>(int64_t(ay) - y, 0);
    const int64_t w = std::min<int64_t>(nImageW, int64_t(aw) + (int64_t(ax) - x)) - mx;
    const int64_t h = std::min<int64_t>(nImageH, int64_t(ah) + (int64_t(ay) - y)) - my;
    const size_t i = static_cast<size_t>(nIndex);
    // The slot is enabled again only once buffer and rectangle match, so the early returns below
    // leave it off.
    m_bEnable[i].store(false);
    if (w <= 0 || h <= 0) return false;
    m_mask[i].DeleteFrameBuffer();
    if (m_mask[i].CreateFrameBuffer(static_cast<LONG>(w), static_cast<LONG>(h), 1) != 0) return false;
    m_mask[i].FbCopy(const_cast<CKWFrameBuffer*>(pImage), static_cast<LONG>(mx), static_cast<LONG>(my),
                     static_cast<LONG>(w), static_cast<LONG>(h), 0, 0, 0, nullptr);
    m_rect[i].SetBox(static_cast<LONG>(x + mx), static_cast<LONG>(y + my), static_cast<LONG>(w), static_cast<LONG>(h));
    m_bEnable[i].store(true);
    return true;
}

bool CKeymaskPair::Del(int32_t nIndex)
{
    if (nIndex != 0 && nIndex != 1) return false;
    m_bEnable[static_cast<size_t>(nIndex)].store(false);
    return true;
}

void CKeymaskPair::Apply(CKwfbCs* pTarget)
{
    if (!pTarget) return;
    for (size_t k = 0; k < 2; ++k) {
        if (!m_bEnable[k].load()) continue;
        const CBox& box = m_rect[k];
        std::lock_guard targetLock(*pTarget);
        if (ApplyKeyMask(pTarget->GetBufferByte(), static_cast<LONG>(pTarget->GetWidth()),
                         static_cast<LONG>(pTarget->GetHeight()), m_mask[k].GetBufferByte(),
                         static_cast<LONG>(m_mask[k].GetWidth()), static_cast<LONG>(m_mask[k].GetHeight()), box.x,
                         box.y, 0, 0, box.width, box.height))
            pTarget->ReportWrite(box.y, box.y + box.height);
    }
}
