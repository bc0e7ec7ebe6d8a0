#pragma once
// The two key masks that a drawing action may carry: each is the part of a
// caller's mask picture that overlaps the action's area, kept in a buffer
// of its own, and after every drawing step it multiplies the key of the
// target inside its rectangle (ApplyKeyMask). The owner serialises Set,
// Del and Apply with its own lock; the enables are atomic so that the
// getters need none.

#include <atomic>
#include <cstdint>

#include "raster/Box.h"
#include "raster/KWFrameBuffer.h"

class CKwfbCs;

class CKeymaskPair {
public:
    // Mask nIndex (0 or 1) from pImage placed at (x, y) of the target,
    // clipped to the area (ax, ay, aw, ah); false, and that mask disabled,
    // when nothing overlaps. Another index or an empty picture gives false
    // and changes nothing.
    bool Set(int32_t nIndex, const CKWFrameBuffer* pImage, int32_t x, int32_t y, int32_t ax, int32_t ay, int32_t aw,
             int32_t ah);
    bool GetEnable(int32_t nIndex) const
    {
        return (nIndex == 0 || nIndex == 1) && m_bEnable[static_cast<size_t>(nIndex)].load();
    }
    // False for another index.
    bool Del(int32_t nIndex);
    const CBox& GetRect(int32_t nIndex) const { return m_rect[nIndex & 1]; }
    // Each enabled mask onto pTarget, under the target's lock.
    void Apply(CKwfbCs* pTarget);

private:
    std::atomic<bool> m_bEnable[2] = {false, false};
    CKWFrameBuffer m_mask[2];
    CBox m_rect[2];
};
