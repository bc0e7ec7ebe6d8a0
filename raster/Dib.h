#pragma once
// CDib: a Windows device-independent bitmap (information header, colour
// table, pixel rows), created empty, wrapped around pixels held elsewhere,
// read from and written to BMP files, or living in a memory-mapped BMP file.
// Windows paint frame buffers through it: the 32-bit top-down pixels are
// wrapped in place and drawn into a CDibPainter.
//
// The information header is taken to be 40 bytes long and the colour table
// to follow it. A negative header height means top-down rows. In a mapped
// file the header lies at offset 14 as the format places it, so it is only
// 2-byte aligned there.

#include <vector>

#include "platform/Archive.h"
#include "platform/Geometry.h"
#include "platform/GlobalMemory.h"
#include "platform/WinTypes.h"

class CFile;
class CDibPainter;

class CDib : public CObject {
    DECLARE_SERIAL(CDib)
public:
    CDib();
    // A header of that size and bit count with a zeroed colour table; no
    // image.
    CDib(CSize size, int nBitCount);
    CDib(int nWidth, int nHeight, int nBitCount, int nInvert);
    // Wraps the caller's 16-, 24- or 32-bit pixels without owning them;
    // other bit counts leave the object empty.
    CDib(void* pBits, CSize size, int nBitCount, int nInvert);
    ~CDib() override;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // 1 (TRUE) or 0.
    BOOL Create(int nWidth, int nHeight, int nBitCount, int nInvert);
    BOOL AttachImage(void* pBits, CSize size, int nBitCount, int nInvert);
    // A packed DIB; with bMustDelete it is freed on Empty: a global handle
    // is a malloc block, a block without one comes from new BYTE[].
    BOOL AttachMemory(void* pPackedDib, BOOL bMustDelete = FALSE, void* hGlobal = nullptr);
    BOOL AttachMapFile(const char16_t* pszPath, BOOL bShare = FALSE);
    BOOL CopyToMapFile(const char16_t* pszPath);
    // Gives a header without an image an owned, zeroed image; the returned
    // handle stands for the section until Empty.
    void* CreateSection(CDibPainter* pDC = nullptr);
    void Empty();

    // Stretch the whole bitmap, or the source rectangle, to the destination.
    // Draw returns 0 without a header; DrawVfw returns 1 also then.
    BOOL Draw(CDibPainter* pDC, CPoint origin, CSize size);
    BOOL Draw(CDibPainter* pDC, CRect rcDest, CRect rcSrc);
    BOOL DrawVfw(CDibPainter* pDC, CPoint origin, CSize size);
    BOOL DrawVfw(CDibPainter* pDC, CRect rcDest, CRect rcSrc);

    // Palettes have no effect on a true-colour painter; the results are
    // those a palette device would give.
    int UsePalette(CDibPainter* pDC, BOOL bBackground = FALSE);
    BOOL MakePalette();
    BOOL SetSystemPalette(CDibPainter* pDC);
    // 4- and 8-bit images to run-length rows (RLE4, RLE8) and back.
    BOOL Compress(CDibPainter* pDC, BOOL bCompress = TRUE);

    BOOL Read(CFile* pFile);
    BOOL Write(CFile* pFile);
    void Serialize(CArchive& ar) override;

    CSize GetDimensions() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetInvert() const;
    int GetBitCount() const;
    int GetLineByte() const;
    int GetSizeHeader() const { return 40 + 4 * m_nColorTableEntries; }
    DWORD GetSizeImage() const { return m_dwSizeImage; }
    BITMAPINFOHEADER* GetBitmapInfoHeader() const { return m_lpBMIH; }
    BYTE* GetImageBuffer() const { return m_lpImage; }
    void* GetDrawDIB() const { return m_hDrawDib; }
    operator void*() const { return m_hDrawDib; }

private:
    void DetachMapFile();
    void ComputePaletteSize(int nBitCount);
    void ComputeMetrics();
    void MakeHeader(int nWidth, int nHeight, int nBitCount, int nInvert);
    BOOL DrawImpl(CDibPainter* pDC, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, LONG xSrc, LONG ySrc, LONG cxSrc,
                  LONG cySrc);
    // The picture as top-down 32-bit pixels; false when the image cannot be
    // decoded (missing, too short, unknown format).
    bool ToTopDown32(std::vector<BYTE>& out) const;
    // Plain indexed rows in stored order, from plain or run-length data.
    bool ToPlainRows(std::vector<BYTE>& out) const;

    RGBQUAD* m_lpvColorTable = nullptr;
    BYTE* m_pSection = nullptr;
    BYTE* m_lpImage = nullptr;
    BITMAPINFOHEADER* m_lpBMIH = nullptr;
    HGLOBAL m_hGlobal = nullptr;
    int m_nBmihAlloc = 0;       // 0 not owned, 1 new[] block, 2 malloc'd global block
    int m_nImageAlloc = 0;      // 1 owned new[] block
    DWORD m_dwSizeImage = 0;
    int m_nColorTableEntries = 0;
    CFile* m_pFile = nullptr;
    size_t m_cbMap = 0;
    void* m_lpvFile = nullptr;
    std::vector<RGBQUAD> m_palette;     // empty: no palette held
    void* m_hDrawDib = nullptr;
};
