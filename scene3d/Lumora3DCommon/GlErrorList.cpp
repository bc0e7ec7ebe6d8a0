/*
 * Keeps recent GL error codes in a ring whose memory it does not own and reaches through a
 * four-field descriptor. The methods that touch the ring copy the descriptor under the mutex, drop
 * the lock and then work on the memory with atomic operations. The running counter steers them: it
 * picks the slot to write, the slot to take back and how many slots count as filled. The C
 * functions at the end pass their arguments to one shared ring, which starts out on the static
 * arrays below.
 */
#include "scene3d/Lumora3DCommon/GlErrorList.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

int s_nCounter = 0;
unsigned s_codes[1024] = {};
int s_nLast = 0;

// A capacity below 1 is the caller's fault; it reads as an empty ring.
bool Usable(const LM3D_GLERROR_LIST& list)
{
    return list.nCapacity > 0 && list.pCounter && list.pCodes && list.pLast;
}

uint32_t CounterOf(const LM3D_GLERROR_LIST& list)
{
    // Read as unsigned, so a count that has run past 2^31 - 1 still gives a valid slot instead of
    // a negative remainder.
    return static_cast<uint32_t>(std::atomic_ref<int>(*list.pCounter).load(std::memory_order_relaxed));
}

} // namespace

CGlErrorRing::CGlErrorRing(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast)
    : m_list {nCapacity, pCounter, pCodes, pLast}
{
}

void CGlErrorRing::SetList(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast)
{
    std::lock_guard lock(m_cs);
    m_list = {nCapacity, pCounter, pCodes, pLast};
}

void CGlErrorRing::SetCodes(unsigned* pCodes, int nCapacity)
{
    std::lock_guard lock(m_cs);
    // Array and capacity change under one lock, so no Record can pair the new array with the old
    // capacity.
    m_list.pCodes = pCodes;
    m_list.nCapacity = nCapacity;
}

LM3D_GLERROR_LIST CGlErrorRing::GetList()
{
    std::lock_guard lock(m_cs);
    // Callers use the copy after the lock is gone: memory replaced by SetList may still be written
    // by a Record under way and has to stay valid.
    return m_list;
}

void CGlErrorRing::Record(unsigned nCode)
{
    if (nCode == 0) return;
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return;
    // The fetch_add hands each recording thread its own n. With capacity 1024, n = 1029 goes to
    // slot 5.
    const uint32_t n = static_cast<uint32_t>(std::atomic_ref<int>(*list.pCounter).fetch_add(1));
    const uint32_t nSlot = n % static_cast<uint32_t>(list.nCapacity);
    const unsigned nOld = std::atomic_ref<unsigned>(list.pCodes[nSlot]).exchange(nCode);
    std::atomic_ref<int>(*list.pLast).store(static_cast<int>(nOld));
}

void CGlErrorRing::TakeBack()
{
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return;
    const uint32_t n = CounterOf(list);
    if (n == 0) return;
    const uint32_t nSlot = (n - 1) % static_cast<uint32_t>(list.nCapacity);
    // One overwritten code is remembered, so this can step back over a single Record.
    std::atomic_ref<unsigned>(list.pCodes[nSlot])
        .store(static_cast<unsigned>(std::atomic_ref<int>(*list.pLast).load()));
    std::atomic_ref<int>(*list.pCounter).store(static_cast<int>(n - 1));
}

void CGlErrorRing::Init()
{
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return;
    for (int i = 0; i < list.nCapacity; ++i) std::atomic_ref<unsigned>(list.pCodes[i]).store(0);
    std::atomic_ref<int>(*list.pCounter).store(0);
    std::atomic_ref<int>(*list.pLast).store(0);
}

int CGlErrorRing::Check(int nCode)
{
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return 0;
    // Until the ring has filled, slots from the counter upwards hold no recorded code and are left
    // out.
    const uint32_t nKept = std::min<uint32_t>(CounterOf(list), static_cast<uint32_t>(list.nCapacity));
    for (uint32_t i = 0; i < nKept; ++i)
        if (std::atomic_ref<unsigned>(list.pCodes[i]).load(std::memory_order_relaxed) == static_cast<unsigned>(nCode))
            return 1;
    return 0;
}

int CGlErrorRing::GetAt(int i)
{
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return 0;
    const uint64_t nCapacity = static_cast<uint32_t>(list.nCapacity);
    const uint64_t nCounter = CounterOf(list);
    // 0 until the ring has filled, so i is then the slot itself. With capacity 1024, counter 1030
    // and i = 0 the slot is 1030 % 1024 = 6.
    const uint64_t k = nCounter / nCapacity;
    // Both factors are below 2^32, so neither the product nor the sum can
    // pass 2^64.
    const uint64_t nSlot = (static_cast<uint32_t>(i) + nCounter * k) % nCapacity;
    return static_cast<int>(std::atomic_ref<unsigned>(list.pCodes[nSlot]).load(std::memory_order_relaxed));
}

int CGlErrorRing::GetCount()
{
    const LM3D_GLERROR_LIST list = GetList();
    if (!Usable(list)) return 0;
    return static_cast<int>(std::min<uint32_t>(CounterOf(list), static_cast<uint32_t>(list.nCapacity)));
}

int CGlErrorRing::GetRealCount()
{
    const LM3D_GLERROR_LIST list = GetList();
    // Not capped: after 1030 records in 1024 slots this gives 1030, GetCount 1024.
    return list.pCounter ? std::atomic_ref<int>(*list.pCounter).load() : 0;
}

CGlErrorRing& Lm3dGlErrorRing()
{
    // The capacity must equal the length of s_codes.
    static CGlErrorRing s_ring(1024, &s_nCounter, s_codes, &s_nLast);
    return s_ring;
}

void RecordGlError() { Lm3dGlErrorRing().Record(glGetError()); }

extern "C" {

void OpenGL_SetGlErrorList(int nCapacity, int* pCounter, unsigned* pCodes, int* pLast)
{
    Lm3dGlErrorRing().SetList(nCapacity, pCounter, pCodes, pLast);
}

void OpenGL_InitGlError() { Lm3dGlErrorRing().Init(); }
int OpenGL_CheckGlError(int nCode) { return Lm3dGlErrorRing().Check(nCode); }
int OpenGL_GetGlErrorList(int i) { return Lm3dGlErrorRing().GetAt(i); }
int OpenGL_GetGlErrorCount() { return Lm3dGlErrorRing().GetCount(); }
int OpenGL_GetGlErrorRealCount() { return Lm3dGlErrorRing().GetRealCount(); }

} // extern "C"
