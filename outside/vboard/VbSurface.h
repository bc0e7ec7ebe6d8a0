#pragma once
// Host-memory surfaces and their pools.
//
// Memory layouts by format (rows top-down, each padded to its pitch):
// - 1 ARGBGraphic: 4 bytes a pixel, B, G, R, A (CKWFrameBuffer's order).
// - 5 YUYV422, 8-bit: Y0 Cb Y1 Cr for each two pixels; 10-bit: a 32-bit
//   word a pixel as 6 with the key bits 0.
// - 6 YUAYVA4224, 8-bit: groups of 8 pixels in 24 bytes, 16 bytes of
//   4:2:2 as above, then the 8 key bytes; 10-bit: a 32-bit word a pixel, Y
//   in bits 0-9, Cb (even pixels) or Cr (odd pixels) in bits 10-19, the key
//   in bits 20-29.
// Node formats 62 and 63 are laid out as 5 and 6.

#include <memory>
#include <vector>

#include "outside/vboard/MvInterfaces.h"
#include "outside/vboard/VbPool.h"

// The memory format a format code is laid out in (62 -> 5, 63 -> 6), or 0.
uint32_t VbLayoutFormat(uint32_t eFormat);
// Bytes of one row; 0 for an unknown format or bit depth.
uint32_t VbRowPitch(uint32_t eFormat, uint32_t nBits, uint32_t nWidth);

// What a surface's writer told of its lines (IMvSurfaceClearRows): one span
// of words a line, nothing but nWord outside it.
struct CVbClearRows {
    uint32_t nWord = 0;
    std::vector<IMvSurfaceClearRows::CSpan> spans;
};

class CVbSurface : public CVbBuffer, public IMvSurface, public IMvSurfaceClearRows {
public:
    // A surface with memory of its own (bUserBuffer false) or one that
    // waits for a caller's buffer.
    CVbSurface(CVbPoolBase* pPool, const SMvCreateSurfaceDescription& desc, bool bUserBuffer);

    bool HasMemory() const { return m_pMemory != nullptr; }

    // IMvSurface
    HRESULT GetSurfaceDescription(SMvSurfaceDescription* pDesc) override;
    HRESULT Lock(SMvLockSurfaceDescription* pLock) override;
    HRESULT Unlock() override;
    HRESULT ChangePolarity(uint32_t ePolarity) override;
    HRESULT SetTimeStampInfo(uint64_t nTime) override { BufSetTime(nTime); return MV_NOERROR; }
    HRESULT GetTimeStampInfo(uint64_t* pTime) override;
    HRESULT SetDebugName(const char* pszName) override { return BufSetDebugName(pszName); }
    HRESULT GetDebugName(char* pszName, uint32_t cbName) override { return BufGetDebugName(pszName, cbName); }
    HRESULT SetAlpha(bool bAlpha) override;
    HRESULT IncrementReadCount() override { return BufIncrementRead(); }
    HRESULT IncrementWriteCount() override { return BufIncrementWrite(); }
    HRESULT SignalReadCompletion() override { return BufSignalRead(); }
    HRESULT SignalWriteCompletion() override { return BufSignalWrite(); }
    HRESULT GetReadCount(uint32_t* pCount) override { return pCount ? BufGetCounts(pCount, nullptr) : MV_E_INVALID_PARAMETER; }
    HRESULT GetWriteCount(uint32_t* pCount) override { return pCount ? BufGetCounts(nullptr, pCount) : MV_E_INVALID_PARAMETER; }
    HRESULT WaitForWriteCompletion(uint32_t dwMilliseconds) override { return BufWaitWrite(dwMilliseconds); }
    HRESULT GetLastReadError() override;
    HRESULT GetLastWriteError() override;
    HRESULT SetLastReadError(HRESULT hr) override;
    HRESULT SetLastWriteError(HRESULT hr) override;
    HRESULT AssignUserBuffer(const SMvUserBufferSurfaceDescription& desc) override;
    // IMvSurfaceClearRows
    HRESULT TellClearRows(uint32_t nWord, const CSpan* pSpans, uint32_t nLines) override;

    // For the engine's work: the state a copy reads, taken together.
    struct CView {
        uint8_t* pMemory;
        uint32_t nWidth, nHeight, nPitch, nBits, eFormat, ePolarity, eColorimetry;
        bool bAlpha;
    };
    CView View();
    // The view of one who writes the surface's memory: what its writer told
    // of its lines is forgotten.
    CView WriteView();
    // What the writer told of the lines as they are now; null when nothing
    // is known.
    std::shared_ptr<const CVbClearRows> ClearRows();

protected:
    ~CVbSurface() override = default;
    void OnReturned() override;
    void OnHandOut() override;

private:
    // m_mutex held.
    CView ViewHeld() const;
    SMvCreateSurfaceDescription m_desc;
    const bool m_bUserBuffer;
    std::unique_ptr<uint8_t[], void (*)(void*)> m_owned {nullptr, nullptr};
    uint8_t* m_pMemory = nullptr;
    uint32_t m_nPitch = 0;
    uint32_t m_nBytes = 0;
    bool m_bLocked = false;
    // Replaced, never changed, so that a mix holds what it was given.
    std::shared_ptr<const CVbClearRows> m_pClearRows;
    HRESULT m_hrLastRead = MV_NOERROR;
    HRESULT m_hrLastWrite = MV_NOERROR;
};

class CVbSurfacePool : public CVbPoolBase, public IMvSurfacePool {
public:
    // A user-buffer pool when pDesc is null.
    CVbSurfacePool(const char* pszName, uint32_t nMaximum, const SMvCreateSurfaceDescription* pDesc);

    HRESULT GetSurface(uint32_t dwTimeout, IMvSurface** ppSurface, IMvSurface* pPreferred = nullptr) override;
    HRESULT GetCounts(uint32_t* pFree, uint32_t* pInUse, uint32_t* pMaximum) override;
    HRESULT RegisterCallback(IMvSurfacePoolCallback* pCallback) override { return m_callbacks.Add(pCallback); }
    HRESULT UnregisterCallback(IMvSurfacePoolCallback* pCallback) override { return m_callbacks.Remove(pCallback); }

protected:
    ~CVbSurfacePool() override = default;
    CVbBuffer* NewBuffer() override;
    void NotifyReturned(CVbBuffer* pBuffer) override;

private:
    const bool m_bUserBuffer;
    SMvCreateSurfaceDescription m_desc {};
    TVbCallbackList<IMvSurfacePoolCallback> m_callbacks;
};

// A create description as the board library fills it (the constant fields
// 1, host memory, the alpha flag set).
SMvCreateSurfaceDescription VbSurfaceDescription(uint32_t nWidth, uint32_t nHeight, uint32_t eFormat, uint32_t nBits,
                                                 uint32_t ePolarity = keMvPolarityProgressiveFrame,
                                                 uint32_t eColorimetry = keMvColorimetryITUR_BT_709);

// A check of a create description: known format, bit depth 8 or 10, size
// within 8192 x 8192.
bool VbValidSurfaceDescription(const SMvCreateSurfaceDescription& desc);
