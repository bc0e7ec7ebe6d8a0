// The caption records the output interfaces place in the 3D scene, as the
// caption files give them: effect steps (cut sizes and positions), zoom
// rectangles and durations, roll sizes and piece counts. Each record comes
// whole from the input and is placed over small pictures into the software
// renderer's scene, which checks every texture it is handed; nothing may
// read or write outside a picture or ask for memory the pictures cannot
// justify.

#include <cstdint>
#include <cstring>

#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/tests/TestOutput.h"

namespace {

template <class T> size_t Take(const uint8_t*& p, size_t& cb, T* pDst, size_t nMax = 1)
{
    const size_t n = std::min(nMax, cb / sizeof(T));
    std::memcpy(static_cast<void*>(pDst), p, n * sizeof(T));
    p += n * sizeof(T), cb -= n * sizeof(T);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 3) return 0;
    const int nOp = pData[0] % 3;
    // Pictures of at most 64 x 64 on a 720 x 486 output.
    CKWFrameBuffer pic(1 + pData[1] % 64, 1 + pData[2] % 64, 1);
    pData += 3, cb -= 3;
    int nLevel = 0, nFlush = 0;
    CKwSoftRender render;
    outputtest::CTestOutput out(nLevel, nFlush);
    out.OpenWith(5, 0, &render, nullptr);
    out.SelectOrMakeScene(14);
    if (nOp == 0) {
        VYR_SLIDE_INFO steps[4] = {};
        const size_t n = Take(pData, cb, steps, 4);
        out.SetEffectImages(steps, int(n), &pic, nullptr, 0);
        out.SetEffectImages(steps, int(n), nullptr, &pic, 1);
    } else if (nOp == 1) {
        VYR_ZOOM_INFO_W zoom{};
        Take(pData, cb, &zoom);
        out.SetZoomImage(&zoom, &pic, 0);
    } else {
        VYR_SCROLL_INFO_W roll{};
        Take(pData, cb, &roll);
        CKWFrameBuffer pieces[2] = {pic, pic};
        // The engine hands over as many pieces as the record names.
        if (roll.RollSplitCount > 2) roll.RollSplitCount = 2;
        out.Add3DLongRollImage(&roll, &pic, pieces);
        out.ChangeScrollSpeed(int(roll.RollLimit));
    }
    CKWFrameBuffer frame(720, 486, 1);
    render.Switch3DScene(1);
    out.CaptureRender(&frame, -1);
    out.ReleaseObjects();
    return 0;
}
