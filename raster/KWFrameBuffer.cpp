/*
 * Holds the memory, locking and pixel operations of a 32-bit picture that owns one heap block.
 * Creation goes through Allocate, which sets the block pointers and sizes together, and freeing
 * goes through ResetFields, so an empty buffer is one whose pointers are null. Most operations
 * follow one path: take scoped locks, return -1 if a picture is empty, clip where there are two
 * rectangles, then hand rows to a pixel kernel. Large jobs are split by rows through KwForRows.
 * Resizing computes its result first and swaps the block in when source and destination are the
 * same object.
 */
#include "raster/KWFrameBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "raster/KWGrayBitmap.h"
#include "raster/KWPixelKernels.h"
#include "raster/KWResize.h"
#include "raster/KWWorkerPool.h"
#include "platform/FrameBlocks.h"

namespace {

// Must stay a power of two, because Allocate uses kAlign - 1 as a bit mask.
constexpr uintptr_t kAlign = 128;
// The byte size is held in 32 bits and the block carries 128 spare bytes.
constexpr uint64_t kMaxBlock = 0x80000000u;

// Scoped locks let the many early returns below release what they hold. When two guards stand in
// one function, the destination's is released first, in reverse order of declaration.
class CReadGuard {
public:
    explicit CReadGuard(const CKWFrameBuffer& fb) : m_fb(fb) { m_fb.ReadLock(); }
    ~CReadGuard() { m_fb.ReadUnlock(); }
    CReadGuard(const CReadGuard&) = delete;
    CReadGuard& operator=(const CReadGuard&) = delete;
private:
    const CKWFrameBuffer& m_fb;
};

// The source's read lock, unless the source is the destination, whose write
// lock alone covers both.
class CSourceGuard {
public:
    CSourceGuard(const CKWFrameBuffer& src, const CKWFrameBuffer& dst) : m_pSrc(&src == &dst ? nullptr : &src)
    {
        if (m_pSrc) m_pSrc->ReadLock();
    }
    ~CSourceGuard()
    {
        if (m_pSrc) m_pSrc->ReadUnlock();
    }
    CSourceGuard(const CSourceGuard&) = delete;
    CSourceGuard& operator=(const CSourceGuard&) = delete;
private:
    const CKWFrameBuffer* m_pSrc;
};

class CWriteGuard {
public:
    explicit CWriteGuard(const CKWFrameBuffer& fb) : m_fb(fb) { m_fb.WriteLock(); }
    ~CWriteGuard() { m_fb.WriteUnlock(); }
    CWriteGuard(const CWriteGuard&) = delete;
    CWriteGuard& operator=(const CWriteGuard&) = delete;
private:
    const CKWFrameBuffer& m_fb;
};

}  // namespace

CKWFrameBuffer::CKWFrameBuffer() = default;

CKWFrameBuffer::CKWFrameBuffer(LONG nWidth, LONG nHeight, int nClear)
{
    // UnlockCreateFrameBuffer locks again inside this guard, which works because a thread holding
    // the write lock may take it again.
    CWriteGuard write(*this);
    UnlockCreateFrameBuffer(nWidth, nHeight, nClear);
}

CKWFrameBuffer::CKWFrameBuffer(const CKWFrameBuffer& src)
{
    CReadGuard read(src);
    CWriteGuard write(*this);
    CopyPixelsFrom(src);
}

CKWFrameBuffer::~CKWFrameBuffer()
{
    // An empty buffer has nothing to free and skips the lock. TakeBlock relies on this: the buffer
    // it emptied is destroyed without touching the block that moved.
    if (m_pRawBuffer) {
        CWriteGuard write(*this);
        UnlockDeleteFrameBuffer();
    }
}

CKWFrameBuffer& CKWFrameBuffer::operator=(const CKWFrameBuffer& src)
{
    // Freeing first would lose the very pixels to be copied.
    if (this == &src) return *this;
    CReadGuard read(src);
    CWriteGuard write(*this);
    // The old block has to go first, since Allocate refuses with 1 while one is present. If the
    // source is empty or the allocation fails, this buffer ends up empty and does not keep its
    // former picture.
    UnlockDeleteFrameBuffer();
    CopyPixelsFrom(src);
    return *this;
}

// Expects the caller to hold the source's read lock and this buffer's write lock, and this buffer
// to be empty. Both blocks have the same unpadded layout, so a single copy of m_dwSize bytes
// carries all rows.
void CKWFrameBuffer::CopyPixelsFrom(const CKWFrameBuffer& src)
{
    // Not cleared first: every byte is written by the copy.
    if (src.m_pBuffer && UnlockCreateFrameBuffer(static_cast<LONG>(src.m_dwWidth), src.m_nHeight, 0) == 0)
        std::memcpy(m_pBuffer, src.m_pBuffer, m_dwSize);
}

// Only forgets the block and does not free it; the caller must already have freed it or handed it
// on.
void CKWFrameBuffer::ResetFields()
{
    m_pRawBuffer = nullptr;
    m_pBuffer = nullptr;
    m_pdwBuffer = nullptr;
    m_dwSize = 0;
    m_dwWidth = 0;
    m_nHeight = 0;
    m_nInvert = 1;
}

// Runs under the caller's write lock. Results 1 and 4 leave the fields as they were, while 2
// resets them.
int CKWFrameBuffer::Allocate(LONG nWidth, LONG nHeight, bool bClear)
{
    if (m_pRawBuffer) return 1;
    if (nWidth < 1 || nHeight < 1) return 4;
    // Two positive 32-bit sizes times 4 stay below 2^64, so the product cannot wrap before the
    // limit is tested. A 23170 x 23170 picture needs 2147395600 bytes and passes; 23171 x 23171
    // needs 2147580964 and is refused.
    const uint64_t nSize = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight) * 4;
    if (nSize + kAlign >= kMaxBlock) {
        ResetFields();
        return 2;
    }
    // Frames come and go in bursts (platform/FrameBlocks.h); a fresh
    // cleared one is written once, by its drawing.
    BYTE* pRaw = static_cast<BYTE*>(KwFrameBlockAlloc(nSize + kAlign, bClear));
    if (!pRaw) {
        ResetFields();
        return 2;
    }
    // The raw pointer is the one that must be given back to KwFrameBlockFree; m_pBuffer may lie up
    // to 127 bytes further on.
    m_pRawBuffer = pRaw;
    const uintptr_t nAddr = reinterpret_cast<uintptr_t>(pRaw);
    // Rounds up to the next multiple of 128. If the address ends 16 past a boundary, the step is
    // (128 - 16) & 127 = 112; if it is already aligned, 128 & 127 gives 0. The step never exceeds
    // 127, so the spare 128 bytes cover it.
    m_pBuffer = pRaw + ((kAlign - (nAddr & (kAlign - 1))) & (kAlign - 1));
    m_pdwBuffer = reinterpret_cast<DWORD*>(m_pBuffer);
    m_dwSize = static_cast<DWORD>(nSize);
    m_dwWidth = static_cast<DWORD>(nWidth);
    m_nHeight = nHeight;
    m_nInvert = 1;
    return 0;
}

int CKWFrameBuffer::CreateFrameBuffer(LONG nWidth, LONG nHeight, int nClear)
{
    CWriteGuard write(*this);
    return Allocate(nWidth, nHeight, nClear != 0);
}

int CKWFrameBuffer::UnlockCreateFrameBuffer(LONG nWidth, LONG nHeight, int nClear)
{
    CWriteGuard write(*this);
    return Allocate(nWidth, nHeight, nClear == 1);
}

int CKWFrameBuffer::DeleteFrameBuffer()
{
    CWriteGuard write(*this);
    return UnlockDeleteFrameBuffer();
}

int CKWFrameBuffer::UnlockDeleteFrameBuffer()
{
    // Noted before ResetFields clears the pointer it depends on.
    const int nResult = m_pRawBuffer ? 0 : 3;
    KwFrameBlockFree(m_pRawBuffer);
    ResetFields();
    return nResult;
}

// Moves ownership of the block without copying pixels. This buffer must already be empty, or its
// own block would be lost, and the locks stay with their objects.
void CKWFrameBuffer::TakeBlock(CKWFrameBuffer& other)
{
    m_pRawBuffer = other.m_pRawBuffer;
    m_pBuffer = other.m_pBuffer;
    m_pdwBuffer = other.m_pdwBuffer;
    m_dwSize = other.m_dwSize;
    m_dwWidth = other.m_dwWidth;
    m_nHeight = other.m_nHeight;
    m_nInvert = 1;
    other.ResetFields();
}

void CKWFrameBuffer::ReadLock() const { m_lock.ReadLock(); }
void CKWFrameBuffer::ReadUnlock() const { m_lock.ReadUnlock(); }
void CKWFrameBuffer::WriteLock() const { m_lock.WriteLock(); }
void CKWFrameBuffer::WriteUnlock() const { m_lock.WriteUnlock(); }

// Clips in 64 bits so that extreme arguments cannot wrap; the results lie
// inside both pictures and fit the 32-bit fields again.
int CKWFrameBuffer::Clip(const CKWFrameBuffer& src, LONG& sx, LONG& sy, LONG& w, LONG& h, LONG& dx, LONG& dy) const
{
    // Works on copies, so a return of -1 leaves the caller's arguments unchanged.
    int64_t x0 = sx, y0 = sy, cx = w, cy = h, x1 = dx, y1 = dy;
    if (x0 < 0) { cx += x0; x0 = 0; }
    if (y0 < 0) { cy += y0; y0 = 0; }
    if (x0 + cx > src.m_dwWidth) cx = static_cast<int64_t>(src.m_dwWidth) - x0;
    if (y0 + cy > src.m_nHeight) cy = static_cast<int64_t>(src.m_nHeight) - y0;
    // What is cut at the destination's left or top edge also advances the source start. With sx =
    // 2, w = 10 and dx = -3 this gives width 7, source 5 and destination 0. The source's right end
    // stays at 12, so the source limits need no second test.
    if (x1 < 0) { cx += x1; x0 -= x1; x1 = 0; }
    if (y1 < 0) { cy += y1; y0 -= y1; y1 = 0; }
    if (x1 + cx > m_dwWidth) cx = static_cast<int64_t>(m_dwWidth) - x1;
    if (y1 + cy > m_nHeight) cy = static_cast<int64_t>(m_nHeight) - y1;
    // Also catches rectangles that began with a zero or negative size and those lying wholly
    // outside either picture.
    if (cx <= 0 || cy <= 0) return -1;
    sx = static_cast<LONG>(x0);
    sy = static_cast<LONG>(y0);
    w = static_cast<LONG>(cx);
    h = static_cast<LONG>(cy);
    dx = static_cast<LONG>(x1);
    dy = static_cast<LONG>(y1);
    return 0;
}

int CKWFrameBuffer::FbCopy(CKWFrameBuffer* pSrc, LONG sx, LONG sy, LONG nWidth, LONG nHeight, LONG dx, LONG dy,
                           LONG nMode, CBox* pBox)
{
    if (!pSrc) return -1;
    CSourceGuard read(*pSrc, *this);
    CWriteGuard write(*this);
    if (pSrc->IsBuffer() || IsBuffer()) return -1;
    // Clip rewrites the coordinates by reference; the row loop and the reported box below both use
    // the clipped values.
    if (Clip(*pSrc, sx, sy, nWidth, nHeight, dx, dy) != 0) return -1;
    auto rows = [&](int nBegin, int nEnd) {
        for (LONG row = nBegin; row < nEnd; ++row) {
            const DWORD* pIn = pSrc->m_pdwBuffer + static_cast<size_t>(sy + row) * pSrc->m_dwWidth + sx;
            DWORD* pOut = m_pdwBuffer + static_cast<size_t>(dy + row) * m_dwWidth + dx;
            // memmove: a copy within one buffer may overlap itself.
            if (nMode <= 0)
                std::memmove(pOut, pIn, static_cast<size_t>(nWidth) * 4);
            else
                KwCompositeRow(pOut, pIn, static_cast<size_t>(nWidth));
        }
    };
    // Within one buffer a row may read rows written before it, so the rows
    // stay in order on one thread.
    if (pSrc == this)
        rows(0, nHeight);
    else
        KwForRows(nHeight, static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), rows);
    if (pBox) pBox->SetBox(dx, dy, nWidth, nHeight);
    return 0;
}

int CKWFrameBuffer::FbCopyMask(CKWFrameBuffer* pSrc, CKWGrayBitmap* pMask, LONG sx, LONG sy, LONG nWidth,
                               LONG nHeight, LONG dx, LONG dy, CBox* pBox)
{
    if (!pSrc || !pMask) return -1;
    CSourceGuard read(*pSrc, *this);
    CWriteGuard write(*this);
    if (pSrc->IsBuffer() || IsBuffer()) return -1;
    if (Clip(*pSrc, sx, sy, nWidth, nHeight, dx, dy) != 0) return -1;
    // One row of zeros stands in for the mask wherever it has no data. It is made before any pixel
    // is written, so running out of memory leaves the destination intact, and the worker threads
    // only read it.
    std::vector<uint8_t> aZeros;
    try {
        aZeros.assign(static_cast<size_t>(nWidth), 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    auto rows = [&](int nBegin, int nEnd) {
        for (LONG row = nBegin; row < nEnd; ++row) {
            const DWORD* pIn = pSrc->m_pdwBuffer + static_cast<size_t>(sy + row) * pSrc->m_dwWidth + sx;
            DWORD* pOut = m_pdwBuffer + static_cast<size_t>(dy + row) * m_dwWidth + dx;
            // Columns under the mask first, then those beyond its right edge
            // or below its last row, which see mask value 0.
            const LONG my = sy + row;
            // For a width of 100 from sx = 20 and a mask 80 wide, min(100, 80 - 20) = 60 columns
            // use the mask and the other 40 use the zeros. Clip has made sx and my non-negative,
            // so only the far edges need testing.
            size_t nMasked = 0;
            if (pMask->m_pData && my < pMask->m_nHeight && sx < pMask->m_nWidth) {
                nMasked = static_cast<size_t>(std::min<LONG>(nWidth, pMask->m_nWidth - sx));
                KwCompositeMaskRow(pOut, pIn, pMask->m_pData + static_cast<size_t>(my) * pMask->m_dwLineByte + sx,
                                   nMasked);
            }
            KwCompositeMaskRow(pOut + nMasked, pIn + nMasked, aZeros.data(), static_cast<size_t>(nWidth) - nMasked);
        }
    };
    // Overlapping rows within one buffer must be processed in order, as in FbCopy.
    if (pSrc == this)
        rows(0, nHeight);
    else
        KwForRows(nHeight, static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), rows);
    if (pBox) pBox->SetBox(dx, dy, nWidth, nHeight);
    return 0;
}

DWORD CKWFrameBuffer::CopyKeyPixcel(DWORD dwSrc, DWORD dwDst)
{
    return (dwSrc >> 24) == 0 ? dwDst : KwCompositePixel(dwSrc, dwDst);
}

int CKWFrameBuffer::GetKeyFreameBuffer(CKWFrameBuffer* pDst)
{
    if (!pDst) return -1;
    if (pDst == this) {
        // Re-creating the destination would free the source; the key is
        // written in place instead.
        CWriteGuard write(*this);
        if (IsBuffer()) return -1;
        KwKeyToGray(m_pdwBuffer, m_pdwBuffer, m_dwSize / 4);
        return 0;
    }
    CReadGuard read(*this);
    CWriteGuard write(*pDst);
    if (IsBuffer()) return -1;
    // The source was checked first, so an empty source leaves pDst as it was. From here on pDst's
    // old picture is gone, and a failed creation leaves it empty.
    pDst->UnlockDeleteFrameBuffer();
    if (pDst->UnlockCreateFrameBuffer(static_cast<LONG>(m_dwWidth), m_nHeight, 0) != 0) return -1;
    KwKeyToGray(pDst->m_pdwBuffer, m_pdwBuffer, m_dwSize / 4);
    return 0;
}

int CKWFrameBuffer::Clear()
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    std::memset(m_pBuffer, 0, m_dwSize);
    return 0;
}

int CKWFrameBuffer::ClearCol(DWORD dwCol)
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    // Rows have no padding, so each worker's share of rows is one unbroken run of pixels and a
    // single fill covers it.
    KwForRows(m_nHeight, m_dwSize / 4, [&](int nBegin, int nEnd) {
        KwFill(m_pdwBuffer + static_cast<size_t>(nBegin) * m_dwWidth, static_cast<size_t>(nEnd - nBegin) * m_dwWidth, dwCol);
    });
    return 0;
}

int CKWFrameBuffer::ClearCross(POINT ptCell, DWORD dwCol1, DWORD dwCol2)
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    // The lower bound of 2 also keeps zero or negative cell sizes out of the divisions below.
    const DWORD nCellW = static_cast<DWORD>(std::max<LONG>(ptCell.x, 2));
    const LONG nCellH = std::max<LONG>(ptCell.y, 2);
    // The alpha of both colours is forced to 255, whatever the caller passed.
    const DWORD aCol[2] = {dwCol1 | 0xFF000000u, dwCol2 | 0xFF000000u};
    const size_t nLine = m_dwWidth;
    // The first row of each of the two bands is drawn once and copied down.
    for (LONG band = 0; band < 2 && band * nCellH < m_nHeight; ++band) {
        DWORD* pRow = m_pdwBuffer + static_cast<size_t>(band * nCellH) * nLine;
        // Adding the band number swaps the colours in the second band. With cells 4 wide, row 0
        // has the first colour at x = 0 to 3 and the second at 4 to 7, and band 1 starts with the
        // second.
        for (DWORD x = 0; x < m_dwWidth; ++x) pRow[x] = aCol[((x / nCellW) + band) & 1];
    }
    for (LONG y = 0; y < m_nHeight; ++y) {
        // Even bands copy row 0 and odd bands copy row nCellH. With nCellH = 4, y = 9 gives 9 / 4
        // = 2, band 0, so row 0; y = 13 gives 3, band 1, so row 4. The template row itself is
        // skipped because memcpy must not copy a row onto itself.
        const LONG band = (y / nCellH) & 1;
        const LONG nFirst = band * nCellH;
        if (y != nFirst)
            std::memcpy(m_pdwBuffer + static_cast<size_t>(y) * nLine, m_pdwBuffer + static_cast<size_t>(nFirst) * nLine, nLine * 4);
    }
    return 0;
}

int CKWFrameBuffer::ImageChColor(DWORD dwCol)
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    uint8_t aR[256], aG[256], aB[256];
    const uint32_t r = (dwCol >> 16) & 0xFF, g = (dwCol >> 8) & 0xFF, b = dwCol & 0xFF;
    // Each table scales 0 to 255 onto 0 to the colour's channel value, rounding down. For a green
    // of 128, entry 100 becomes 100 * 128 / 255 = 50 and entry 255 becomes 128. The alpha byte of
    // dwCol is not used.
    for (uint32_t l = 0; l < 256; ++l) {
        aR[l] = static_cast<uint8_t>(l * r / 255);
        aG[l] = static_cast<uint8_t>(l * g / 255);
        aB[l] = static_cast<uint8_t>(l * b / 255);
    }
    KwLuminanceColor(m_pdwBuffer, m_dwSize / 4, aR, aG, aB);
    return 0;
}

int CKWFrameBuffer::ClearKey()
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    KwClearKey(m_pdwBuffer, m_dwSize / 4);
    return 0;
}

int CKWFrameBuffer::MakeLuminanceKey(DWORD dwLow, DWORD dwRange)
{
    CWriteGuard write(*this);
    if (IsBuffer()) return -1;
    KwForRows(m_nHeight, m_dwSize / 4, [&](int nBegin, int nEnd) {
        KwLuminanceKey(m_pdwBuffer + static_cast<size_t>(nBegin) * m_dwWidth, static_cast<size_t>(nEnd - nBegin) * m_dwWidth,
                       dwLow, dwRange);
    });
    return 0;
}

int CKWFrameBuffer::SizeChange(CKWFrameBuffer* pDst, LONG nNewWidth, LONG nNewHeight)
{
    if (!pDst || nNewWidth <= 0 || nNewHeight <= 0 || IsBuffer()) return -1;
    // A buffer that is not empty has both sizes at least 1, so neither division can be by zero.
    const double dFactorX = static_cast<double>(nNewWidth) / m_dwWidth;
    const double dFactorY = static_cast<double>(nNewHeight) / m_nHeight;
    const auto resize = KwResizeKernelFor(dFactorX, dFactorY) == EKwResizeKernel::Cubic ? KwResizeCubic : KwResizeSuper;
    if (pDst == this) {
        // Resampled aside first: re-creating the destination would free the
        // picture being read.
        // The resampling writes every pixel, so nothing is cleared first.
        CKWFrameBuffer result;
        // Until TakeBlock runs, a failure leaves the present picture untouched. The write lock is
        // taken only for the swap, not for the resampling.
        if (result.CreateFrameBuffer(nNewWidth, nNewHeight, 0) != 0) return -1;
        if (!resize(m_pBuffer, static_cast<int>(m_dwWidth), m_nHeight, result.m_pBuffer, nNewWidth, nNewHeight))
            return -1;
        CWriteGuard write(*this);
        UnlockDeleteFrameBuffer();
        TakeBlock(result);
        return 0;
    }
    // The resampling writes every pixel, so the destination is cleared only
    // when it fails part way.
    pDst->DeleteFrameBuffer();
    pDst->CreateFrameBuffer(nNewWidth, nNewHeight, 0);
    // Creation keeps a picture that is already there, and the delete and create calls lock
    // separately, so another thread could allocate in between. Testing the size as well as
    // emptiness notices that and tries once more.
    if (pDst->IsBuffer() || pDst->GetWidth() != static_cast<DWORD>(nNewWidth) ||
        pDst->GetHeight() != static_cast<DWORD>(nNewHeight)) {
        pDst->DeleteFrameBuffer();
        pDst->CreateFrameBuffer(nNewWidth, nNewHeight, 0);
        if (pDst->IsBuffer()) return -1;
    }
    if (resize(m_pBuffer, static_cast<int>(m_dwWidth), m_nHeight, pDst->m_pBuffer, nNewWidth, nNewHeight)) return 0;
    pDst->Clear();
    return -1;
}

int CKWFrameBuffer::SizeChangeScale(CKWFrameBuffer* pDst, float fScaleX, float fScaleY)
{
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales.
    if (!pDst || !(fScaleX > 0.0f) || !(fScaleY > 0.0f) || IsBuffer()) return -1;
    const float fWidth = static_cast<float>(m_dwWidth) * fScaleX;
    const float fHeight = static_cast<float>(m_nHeight) * fScaleY;
    // Beyond 2^31 the conversion is undefined; such a size could not be
    // allocated anyway.
    if (fWidth >= 2147483648.0f || fHeight >= 2147483648.0f) return -1;
    // The conversion drops the fraction: a width of 101 at scale 0.5 gives 50.5 and becomes 50.
    const LONG nNewWidth = static_cast<LONG>(fWidth);
    const LONG nNewHeight = static_cast<LONG>(fHeight);
    // A width of 3 at scale 0.25 gives 0.75, which becomes 0. The destination is then emptied,
    // even when it is this buffer.
    if (nNewWidth < 1 || nNewHeight < 1) {
        pDst->DeleteFrameBuffer();
        return -1;
    }
    return SizeChange(pDst, nNewWidth, nNewHeight);
}

int CKWFrameBuffer::CopyBitmap24(BYTE* pBits, BITMAPINFOHEADER* pHeader, int nTopDown)
{
    if (!pBits) return -1;
    CReadGuard read(*this);
    if (IsBuffer()) return -1;
    // Rounds the row up to a multiple of 4 bytes. A width of 5 needs 15 bytes: (120 + 31) >> 3 =
    // 18, and clearing the low two bits gives 16. The caller's block must hold this pitch times
    // the height.
    const size_t nPitch = ((static_cast<uint64_t>(m_dwWidth) * 24 + 31) >> 3) & ~uint64_t{3};
    for (LONG y = 0; y < m_nHeight; ++y) {
        const DWORD* pIn = m_pdwBuffer + static_cast<size_t>(y) * m_dwWidth;
        // Bottom-up output mirrors the row number, so in a picture 10 high, row 0 is written as
        // row 9.
        BYTE* pOut = pBits + nPitch * static_cast<size_t>(nTopDown ? y : m_nHeight - 1 - y);
        for (DWORD x = 0; x < m_dwWidth; ++x) {
            const DWORD p = pIn[x];
            pOut[x * 3] = static_cast<BYTE>(p);
            pOut[x * 3 + 1] = static_cast<BYTE>(p >> 8);
            pOut[x * 3 + 2] = static_cast<BYTE>(p >> 16);
        }
    }
    if (pHeader) {
        *pHeader = BITMAPINFOHEADER{};
        pHeader->biSize = sizeof(BITMAPINFOHEADER);
        pHeader->biWidth = static_cast<LONG>(m_dwWidth);
        // A negative height is how a Windows bitmap header marks rows stored top-down.
        pHeader->biHeight = nTopDown ? -m_nHeight : m_nHeight;
        pHeader->biPlanes = 1;
        pHeader->biBitCount = 24;
        pHeader->biCompression = BI_RGB;
        pHeader->biSizeImage = static_cast<DWORD>(nPitch * static_cast<size_t>(m_nHeight));
    }
    return 0;
}
