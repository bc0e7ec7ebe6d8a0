#pragma once
// CKWPictImage: QuickDraw PICT version 2 files holding one direct-colour
// pixel map (DirectBitsRect). Reads 16-bit pixels and 32-bit pixels of
// three or four components with PackBits rows; writes a frame buffer as a
// 32-bit, four-component pixel map, alpha included. Every number in the
// file is big-endian.
//
// Results: 0 success, -1 refused or unreadable picture, or the
// CFileException cause when a path cannot be opened.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CFile;
class CKWFrameBuffer;

struct tagPICTRECT {
    SHORT top;
    SHORT left;
    SHORT bottom;
    SHORT right;
};
static_assert(sizeof(tagPICTRECT) == 8);

// The DirectBitsRect opcode and its 68-byte pixel-map header, in host order.
#pragma pack(push, 2)
struct tagFMT_PICT_PIXMAP {
    WORD wOpcode;
    DWORD dwBaseAddr;
    WORD wRowBytes;
    tagPICTRECT rcBounds;
    WORD wPmVersion;
    WORD wPackType;
    DWORD dwPackSize;
    DWORD dwHRes;
    DWORD dwVRes;
    WORD wPixelType;
    WORD wPixelSize;
    WORD wCmpCount;
    WORD wCmpSize;
    DWORD dwPlaneBytes;
    DWORD dwPmTable;
    DWORD dwPmReserved;
    tagPICTRECT rcSrc;
    tagPICTRECT rcDst;
    WORD wMode;
};
#pragma pack(pop)
static_assert(sizeof(tagFMT_PICT_PIXMAP) == 70);
static_assert(offsetof(tagFMT_PICT_PIXMAP, rcSrc) == 52);

class CKWPictImage {
public:
    CKWPictImage() = default;
    CKWPictImage(const CKWPictImage&) = default;
    CKWPictImage& operator=(const CKWPictImage&) = default;
    virtual ~CKWPictImage() = default;

    // The frame buffer must be empty; it is created at the source size.
    int LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb);
    int LoadImg(CFile* pFile, CKWFrameBuffer* pFb);
    // The last argument is not used. A frame buffer that cannot be written
    // leaves an existing file untouched.
    int SaveImage(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lUnused);
    int SaveImage(CFile* pFile, CKWFrameBuffer* pFb, LONG lUnused);

    // 1 when the last picture loaded had four components (alpha became the
    // key), else 0.
    LONG GetKeyFlag() const { return m_lKeyFlag; }

    static WORD ChMsbWORD(const BYTE* p);
    static DWORD ChMsbDWORD(const BYTE* p);
    static tagPICTRECT ChMsbRECT(const BYTE* p);

protected:
    int LoadImg_Proc(CFile* pFile, CKWFrameBuffer* pFb);
    int SaveImage_Proc(CFile* pFile, CKWFrameBuffer* pFb);
    int ImgConv_PictToFb(const BYTE* pData, DWORD dwLength, tagFMT_PICT_PIXMAP* pPixmap, CKWFrameBuffer* pFb);
    int ImgConv_Comp32(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb);
    int ImgConv_Comp24(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb);
    int ImgConv_Comp16(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb);
    // Packs the pixels row by row; returns the packed length (even).
    DWORD ImgConv_Comp32A(CKWFrameBuffer* pFb, BYTE* pDst);
    // Packs into the caller's buffer (at least height x (2 + 8 x width) + 1
    // bytes: every byte a literal packet of its own in the worst case).
    int ImgConv_FbToPict(CKWFrameBuffer* pFb, BYTE* pDst, DWORD* pdwLength);
    // Length of the next PackBits packet at p with nLeft bytes left.
    int PictCheckComp(const BYTE* p, LONG nLeft, int* pbRepeat);

private:
    // The whole file, or -1 for a frame buffer a PICT file cannot describe.
    int Encode(CKWFrameBuffer* pFb, std::vector<BYTE>& file);

    LONG m_lKeyFlag = 0;
};
