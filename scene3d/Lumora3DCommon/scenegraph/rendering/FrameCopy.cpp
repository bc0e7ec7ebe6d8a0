#include "scene3d/Lumora3DCommon/scenegraph/rendering/FrameCopy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// From this size on a frame is written past the caches. By the time the GL
// thread uploads it, the writer has written the next frame and the GL
// thread the texture, so a frame this large has left the writing core's
// caches anyway; ordinary stores would first read every destination line
// (as much memory traffic again as the copy, shared with the upload running
// beside it) and push the texture's lines out of the shared cache.
constexpr uint64_t kStreamCopyBytes = 1u << 20;

} // namespace

void Lm3dCopyFrameForOtherThread(uint8_t* pDst, const uint8_t* pSrc, uint64_t nBytes)
{
#if defined(__SSE2__)
    if (nBytes >= kStreamCopyBytes) {
        const uint64_t nHead = (16 - (reinterpret_cast<uintptr_t>(pDst) & 15)) & 15;
        std::memcpy(pDst, pSrc, nHead);
        uint64_t i = nHead;
        for (; i + 64 <= nBytes; i += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(pDst + i), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(pDst + i + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(pDst + i + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(pDst + i + 48), d);
        }
        // The streamed stores are ordered before whatever publishes the
        // frame after the copy (a lock let go, a key or index released).
        _mm_sfence();
        std::memcpy(pDst + i, pSrc + i, nBytes - i);
        return;
    }
#endif
    std::memcpy(pDst, pSrc, nBytes);
}
