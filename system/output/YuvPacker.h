#pragma once
// CYuvPacker: a 32-bit BGRA picture (alpha the key) packed into the frame
// layouts outside video devices take, in 10-bit BT.2020 limited range:
// v210 fill and key frames, or a 16-bit planar 4:2:2 frame with an alpha
// plane (PA16).
//
// Both packs return the address of the packer's plane pair, which the
// board front reads; the planes live in one buffer that is kept for every
// following frame of the same size and overwritten by the next pack. Not
// copied, not shared between threads: the receiver is done with a frame
// before the next pack.

#include <cstddef>
#include <cstdint>

class CKWFrameBuffer;

class CYuvPacker {
public:
    CYuvPacker() = default;
    ~CYuvPacker();
    CYuvPacker(const CYuvPacker&) = delete;
    CYuvPacker& operator=(const CYuvPacker&) = delete;

    // First plane the fill frame, second the key frame; null for a picture
    // without pixels or a width that is not a multiple of 48.
    unsigned char** PackV210(const CKWFrameBuffer* pImage);
    // First plane the Y plane (which starts the frame: Y, then CbCr, then
    // alpha), second the alpha plane; null for a picture without pixels or
    // an odd width.
    unsigned char** PackPA16(const CKWFrameBuffer* pImage);

    // The reference conversions of one pixel to 10-bit values.
    static void PixelToYCrCbA(uint32_t dwPixel, int& nY, int& nCr, int& nCb, int& nA);
    static void PixelToYA(uint32_t dwPixel, int& nY, int& nA);

    uint64_t GetBufferSize() const { return m_nBufferSize; }

private:
    // A buffer of exactly nSize bytes, reallocated only when the size changes.
    void Reserve(uint64_t nSize);

    unsigned char* m_pBuffer = nullptr;
    uint64_t m_nBufferSize = 0;
    unsigned char* m_pPlanes[2] = {nullptr, nullptr};
};

// The vector form of the conversion, for n pixels: every pixel's Y, Cb, Cr
// and A, equal bit for bit to the reference on every target.
void KwYuvConvertPixels(const uint32_t* pSrc, size_t n, int32_t* pY, int32_t* pCb, int32_t* pCr, int32_t* pA);
// The vector target the conversion runs on.
const char* KwYuvPackerTarget();
