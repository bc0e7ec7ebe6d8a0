#pragma once
// Frame-sized blocks that outlive their free by a moment.
//
// Frames, texture pages and scaled copies come and go in bursts: a caption
// taken off air frees its frames and the next one makes as many again
// moments later, and an image sequence's clear frees thirty pages that its
// next set-up makes again. A playout process maps frame-sized blocks by
// themselves and gives them back when freed (platform/Allocator.h), so
// each burst would fault in and clear megabytes of fresh pages. Freed
// blocks of 1 MB and more are kept instead, for about a second and up to
// 256 MB in all (a 1080 sequence's thirty pages), for the next blocks of
// about their size. There is no thread of its own: blocks older than a
// second go back at the next block made or freed here.
//
// Blocks come from the C heap: one made here may go to free(), and any
// block of the C heap may be given to KwFrameBlockFree.

#include <cstddef>
#include <cstdint>
#include <new>

// nBytes (at least 1) from a kept block or the heap; zeroed when bZero.
// Null when the heap has no room.
void* KwFrameBlockAlloc(size_t nBytes, bool bZero = false);
// Keeps the block for the next one or gives it back; null does nothing.
void KwFrameBlockFree(void* p);

// Empties the kept blocks and sets the clock their age is read on (null:
// the steady clock) and their limit in bytes (0: 256 MB).
void KwFrameBlocksSetForTest(int64_t (*pfnNowMilliseconds)(), size_t nLimitBytes);
// The bytes kept at the moment, after those kept too long went back.
size_t KwFrameBlocksKept();
// The bytes asked for zeroed since the process started, so that tests see
// a picture cleared on its making that its next step clears again.
size_t KwFrameBlocksZeroed();

// For containers of frame-sized arrays (a texture's pages).
template <class T>
struct KwFrameAllocator {
    using value_type = T;
    KwFrameAllocator() = default;
    template <class U>
    KwFrameAllocator(const KwFrameAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        if (void* p = KwFrameBlockAlloc(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { KwFrameBlockFree(p); }
    template <class U>
    bool operator==(const KwFrameAllocator<U>&) const noexcept { return true; }
};
