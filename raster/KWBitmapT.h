#pragma once
// The storage shared by the two work bitmaps of the rasterisers: rows
// top-down, padded to a multiple of 16 bits. The rasterisers and the
// drawing engine read the fields directly.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/WinTypes.h"

template <int nBitsPerPixel>
class CKWBitmapT {
public:
    CKWBitmapT() = default;
    CKWBitmapT(const CKWBitmapT& src) { CopyFrom(src); }
    CKWBitmapT& operator=(const CKWBitmapT& src)
    {
        if (this != &src) { Delete(); CopyFrom(src); }
        return *this;
    }
    virtual ~CKWBitmapT() { std::free(m_pBuffer); }

    // 0 created, 1 a block already exists, 2 out of memory (left empty),
    // 4 width or height below 1.
    int Create(LONG nWidth, LONG nHeight) { return Allocate(nWidth, nHeight, true); }
    // As Create, but the pixels and padding are left as the allocator gave
    // them: for a caller that writes every byte before anyone reads one.
    int CreateUncleared(LONG nWidth, LONG nHeight) { return Allocate(nWidth, nHeight, false); }

    // 0 freed, 3 there was nothing to free; the fields are cleared either way.
    int Delete()
    {
        const int nResult = m_pBuffer ? 0 : 3;
        std::free(m_pBuffer);
        Clear();
        return nResult;
    }

    // Trades blocks without copying pixels.
    void Swap(CKWBitmapT& other) noexcept
    {
        std::swap(m_pBuffer, other.m_pBuffer);
        std::swap(m_pData, other.m_pData);
        std::swap(m_nWidth, other.m_nWidth);
        std::swap(m_nHeight, other.m_nHeight);
        std::swap(m_dwLineByte, other.m_dwLineByte);
        std::swap(m_dwSize, other.m_dwSize);
    }

    // The bytes of one row nWidth pixels wide, padding included.
    static uint64_t LineBytes(LONG nWidth) { return (static_cast<uint64_t>(nWidth) * nBitsPerPixel + 15) / 16 * 2; }

    BYTE* m_pBuffer = nullptr;
    BYTE* m_pData = nullptr;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    DWORD m_dwLineByte = 0;
    DWORD m_dwSize = 0;

private:
    int Allocate(LONG nWidth, LONG nHeight, bool bClear)
    {
        if (m_pBuffer) return 1;
        if (nWidth < 1 || nHeight < 1) return 4;
        const uint64_t nLine = LineBytes(nWidth);
        const uint64_t nSize = nLine * static_cast<uint64_t>(nHeight);
        // Sizes are held in 32 bits; a block that large could not be described.
        if (nSize > 0x7FFFFFFFu) { Clear(); return 2; }
        // calloc knows when fresh pages are already zero, so a large
        // cleared block is not written twice.
        m_pBuffer = static_cast<BYTE*>(bClear ? std::calloc(nSize, 1) : std::malloc(nSize));
        if (!m_pBuffer) { Clear(); return 2; }
        m_pData = m_pBuffer;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_dwLineByte = static_cast<DWORD>(nLine);
        m_dwSize = static_cast<DWORD>(nSize);
        return 0;
    }
    void Clear()
    {
        m_pBuffer = m_pData = nullptr;
        m_nWidth = m_nHeight = 0;
        m_dwLineByte = m_dwSize = 0;
    }
    // An allocation failure leaves the copy empty, as a failed Create does.
    void CopyFrom(const CKWBitmapT& src)
    {
        if (!src.m_pBuffer || Create(src.m_nWidth, src.m_nHeight) != 0) return;
        std::memcpy(m_pBuffer, src.m_pBuffer, m_dwSize);
    }
};
