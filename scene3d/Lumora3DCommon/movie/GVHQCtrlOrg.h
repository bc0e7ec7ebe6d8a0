#pragma once
// CGVHQCtrlOrg: the 3D libraries' reader of HQ/HQX AVI movies, one per
// library, shared by every movie texture of the process. It is the reading
// half of the drawing engine's reader (same slots, chunk walk, decoding and
// texts) with what many loader threads need on top: every operation checks
// the codec, the slot and that the slot is open, in that order; an
// error-text lock; and a process-wide cache of the last decoded frame, so
// that movie textures showing one file at one frame decode it once.
//
// Locks: the cache lock guards the cache and is held by a whole close; the
// error-text lock is taken inside it, never around it. Decoding runs
// without the cache lock, so loader threads of different slots decode in
// parallel; one slot is used by one loader thread at a time.

#include <cstdint>
#include <mutex>

#include "platform/CString.h"
#include "outside/gvcodec/GVHQCore.h"

namespace kw::lumora3d {

class CGVHQCtrlOrg : private CGVHQCore {
public:
    // Not ready until LoadCodecLibrary (or a codec table) binds a codec.
    CGVHQCtrlOrg();
    explicit CGVHQCtrlOrg(const CGVHQCodec& codec);
    // Closes every slot, then ends the codec if it is still bound.
    virtual ~CGVHQCtrlOrg();

    // "libgvcodec2.so", else "libgvcodec.so", from strFolder only (a
    // scene's folder could hold a planted library of the same name); 1
    // when the reader is ready afterwards.
    int LoadCodecLibrary(const CString& strFolder);
    // Ends the codec and frees its library; the reader is not ready after.
    void Cleanup();
    bool IsReady() const { return GetGVHQInit(); }

    int OpenReadVideoFile(int nSlot, const char16_t* pszPath);
    // The slot's pixels (width x height x 4 bytes, B G R A) holding frame
    // nFrame, or null. A frame outside the movie answers null.
    BYTE* ReadVideoFrame(int nSlot, int nFrame);
    int CloseReadVideoFile(int nSlot);
    DWORD GetReadVideoFreams(int nSlot);
    DWORD GetReadVideoWidth(int nSlot);
    DWORD GetReadVideoHeight(int nSlot);
    double GetReadVideoFps(int nSlot);
    using CGVHQCore::GetLastError;

    // The movie textures open slots under this lock.
    std::mutex& GetCacheLock() { return m_csCache; }

    // Tests: which slot's pixels the cache holds and the frame (-1: none).
    int GetCachedFrame() const;
    const BYTE* GetCachedPixels() const;

private:
    // The three checks; false with the last error set.
    bool Check(int nSlot, bool bOpen, const char16_t* pszNotOpen);
    void EmptyCache();

    mutable std::mutex m_csCache;
    CString m_strPath[kSlots];          // written by open and close only
    CString m_strCachePath;             // m_csCache
    const BYTE* m_pCachePixels = nullptr;
    DWORD m_dwCacheWidth = 0, m_dwCacheHeight = 0;
    int m_nCacheFrame = -1;
};

// The library's own reader, made when the library loads.
CGVHQCtrlOrg& GetLumora3DGVHQReader();

} // namespace kw::lumora3d

using kw::lumora3d::CGVHQCtrlOrg;
