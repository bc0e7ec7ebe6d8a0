#pragma once
// CKWFrameBuffer: the 32-bit picture every part of the system hands to
// every other. Pixels are 0xAARRGGBB words (bytes blue, green, red, alpha),
// alpha is the key (255 opaque) with straight colour, rows run top-down with
// no padding, and the first pixel lies on a 128-byte boundary.
//
// Each buffer carries a many-readers/one-writer lock (KWReadWriteLock.h):
// readers share it as a group that any of them may be the last to leave,
// and a writer may read-lock or write-lock its own buffer again. Operations
// on two buffers take the source's read lock before the destination's write
// lock; on one buffer, only its write lock (a reader asking to write would
// wait for itself).

#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "raster/Box.h"
#include "raster/KWReadWriteLock.h"

class CKWGrayBitmap;
struct tagKWBWDRAWINFO;

class CKWFrameBuffer {
public:
    CKWFrameBuffer();
    // An allocation failure leaves the buffer empty; nothing is reported.
    CKWFrameBuffer(LONG nWidth, LONG nHeight, int nClear);
    CKWFrameBuffer(const CKWFrameBuffer& src);
    virtual ~CKWFrameBuffer();
    CKWFrameBuffer& operator=(const CKWFrameBuffer& src);

    // 0 created, 1 already allocated (nothing changed), 2 out of memory
    // (left empty), 4 width or height below 1. Any non-zero flag clears.
    int CreateFrameBuffer(LONG nWidth, LONG nHeight, int nClear);
    // For callers that hold the write lock; only the flag value 1 clears.
    int UnlockCreateFrameBuffer(LONG nWidth, LONG nHeight, int nClear);
    // 0 freed, 3 nothing to free; the fields are reset either way.
    int DeleteFrameBuffer();
    int UnlockDeleteFrameBuffer();

    BYTE* GetBufferByte() const { return m_pBuffer; }
    DWORD* GetBufferDWord() const { return m_pdwBuffer; }
    DWORD GetWidth() const { return m_dwWidth; }
    DWORD GetHeight() const { return static_cast<DWORD>(m_nHeight); }
    DWORD GetSize() const { return m_dwSize; }
    CSize GetWH() const { return CSize(static_cast<LONG>(m_dwWidth), m_nHeight); }
    DWORD GetLineByte() const { return m_dwWidth * 4; }
    int GetBitCount() const { return 32; }
    int GetInvert() const { return m_nInvert; }
    // Nonzero means the buffer holds *no* pixels; every caller tests
    // emptiness this way, so the sense stays.
    BOOL IsBuffer() const { return m_pBuffer == nullptr ? TRUE : FALSE; }

    void ReadLock() const;
    // A read unlock without a read lock held changes nothing.
    void ReadUnlock() const;
    void WriteLock() const;
    void WriteUnlock() const;

    // Copies the clipped rectangle of the source here: mode 0 or less copies
    // the pixels, mode 1 or more composites them. The box receives the
    // destination rectangle written. 0, or -1 when nothing can be written.
    int FbCopy(CKWFrameBuffer* pSrc, LONG sx, LONG sy, LONG nWidth, LONG nHeight, LONG dx, LONG dy,
               LONG nMode, CBox* pBox = nullptr);
    // Compositing through a grey mask read at source coordinates (0 outside
    // the mask): 255 replaces the destination, 0 adds the two coverages.
    int FbCopyMask(CKWFrameBuffer* pSrc, CKWGrayBitmap* pMask, LONG sx, LONG sy, LONG nWidth, LONG nHeight,
                   LONG dx, LONG dy, CBox* pBox = nullptr);
    // Decorates this buffer's picture (its key as the shape) into pDst with
    // the body, edge and shadow of pInfo; the boxes report what was drawn.
    int SetEdge(CKWFrameBuffer* pDst, tagKWBWDRAWINFO* pInfo, CBox& boxArea, CBox& boxBody, CBox& boxEdge,
                CBox& boxShad);
    int SetEdgeOrgSize(CKWFrameBuffer* pDst, tagKWBWDRAWINFO* pInfo);
    // One pixel by the rule of mode 1; a source of alpha 0 leaves the
    // destination unchanged.
    static DWORD CopyKeyPixcel(DWORD dwSrc, DWORD dwDst);
    // The key of this buffer as a grey picture (alpha in all four bytes).
    int GetKeyFreameBuffer(CKWFrameBuffer* pDst);

    // The filling and keying operations return 0, or -1 and do nothing on an
    // empty buffer.
    int Clear();
    int ClearCol(DWORD dwCol);
    // Checkerboard of cells at least 2 x 2 in two opaque colours, starting
    // with the first at the top left.
    int ClearCross(POINT ptCell, DWORD dwCol1, DWORD dwCol2);
    int ImageChColor(DWORD dwCol);
    int ClearKey();
    int MakeLuminanceKey(DWORD dwLow, DWORD dwRange);

    // Resampled into the destination at the new size: cubic when enlarging
    // in either direction, area averaging otherwise. The source is read
    // without its lock; a caller whose source other threads write holds its
    // read lock around the call.
    int SizeChange(CKWFrameBuffer* pDst, LONG nNewWidth, LONG nNewHeight);
    int SizeChangeScale(CKWFrameBuffer* pDst, float fScaleX, float fScaleY);

    // 24-bit rows padded to 4 bytes (pad bytes not written), top-down when
    // the flag is 1, bottom-up when 0; the header is filled when given.
    int CopyBitmap24(BYTE* pBits, BITMAPINFOHEADER* pHeader, int nTopDown);

private:
    friend struct CKWFrameBufferLockProbe;   // tests watch for blocked callers

    int Allocate(LONG nWidth, LONG nHeight, bool bClear);
    void ResetFields();
    void CopyPixelsFrom(const CKWFrameBuffer& src);
    int Clip(const CKWFrameBuffer& src, LONG& sx, LONG& sy, LONG& w, LONG& h, LONG& dx, LONG& dy) const;
    void TakeBlock(CKWFrameBuffer& other);

    BYTE* m_pRawBuffer = nullptr;
    mutable CKWReadWriteLock m_lock;
    BYTE* m_pBuffer = nullptr;
    DWORD* m_pdwBuffer = nullptr;
    DWORD m_dwSize = 0;
    DWORD m_dwWidth = 0;
    LONG m_nHeight = 0;
    int m_nInvert = 1;
};
