/*
 * Parks at most one frame in an atomic pointer, which Take empties by exchange and Give refills
 * only while it is null.
 */
#include "engine/layers/KeptScratch.h"

#include <atomic>
#include <new>

#include "raster/KWFrameBuffer.h"

namespace {

std::atomic<CKWFrameBuffer*> s_pKept{nullptr};

} // namespace

std::unique_ptr<CKWFrameBuffer> CKWKeptScratch::Take(LONG w, LONG h)
{
    std::unique_ptr<CKWFrameBuffer> fb(s_pKept.exchange(nullptr));
    if (fb && !fb->IsBuffer() && LONG(fb->GetWidth()) == w && LONG(fb->GetHeight()) == h) return fb;
    if (fb) fb->DeleteFrameBuffer();
    else fb.reset(new (std::nothrow) CKWFrameBuffer());
    return fb;
}

void CKWKeptScratch::Give(std::unique_ptr<CKWFrameBuffer> fb)
{
    if (!fb || fb->IsBuffer()) return;
    CKWFrameBuffer* pNone = nullptr;
    // On success the slot owns the frame; otherwise fb frees it on return.
    if (s_pKept.compare_exchange_strong(pNone, fb.get())) fb.release();
}
