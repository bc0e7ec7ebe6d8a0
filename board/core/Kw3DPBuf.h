#pragma once
// The 3D render queues of a channel. Until they land they hold no image:
// the 3D layer gets no surface.

#include <cstdint>

class CMioThread;
class IMvSurface;

class CKw3DPBuf {
public:
    explicit CKw3DPBuf(CMioThread* pThread) : m_pThread(pThread) {}
    CKw3DPBuf(const CKw3DPBuf&) = delete;
    CKw3DPBuf& operator=(const CKw3DPBuf&) = delete;
    virtual ~CKw3DPBuf() = default;

    // The surface of the field (kind 1, 2) or frame (4) with a reference,
    // or null.
    IMvSurface* GetImageSurface(int32_t /*nKind*/) { return nullptr; }
    uint32_t GetCounter() const { return 0; }

protected:
    CMioThread* m_pThread;
};

class CKw3DPBuf2 : public CKw3DPBuf {
public:
    using CKw3DPBuf::CKw3DPBuf;
};
