#pragma once
// CKWTargaImage: the library's own codec for true-colour Targa files. It
// reads uncompressed and run-length files of 24 or 32 bits per pixel and
// writes a frame buffer as a 32-bit file, raw or run-length encoded.
//
// Results: 0 success, -1 refused or unreadable picture, or the
// CFileException cause when a path cannot be opened.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/WinTypes.h"

class CFile;
class CKWFrameBuffer;

#pragma pack(push, 1)
struct tagTGA_HEADER {
    BYTE IDLength;
    BYTE ColorMapType;
    BYTE ImageType;
    BYTE ColorMapSpec[5];
    WORD XOrigin;
    WORD YOrigin;
    WORD Width;
    WORD Height;
    BYTE PixelDepth;
    BYTE ImageDescriptor;
};
#pragma pack(pop)
static_assert(sizeof(tagTGA_HEADER) == 18);
static_assert(offsetof(tagTGA_HEADER, Width) == 12);
static_assert(offsetof(tagTGA_HEADER, ImageDescriptor) == 17);

class CKWTargaImage {
public:
    CKWTargaImage() = default;
    CKWTargaImage(const CKWTargaImage&) = default;
    CKWTargaImage& operator=(const CKWTargaImage&) = default;
    virtual ~CKWTargaImage() = default;

    // The frame buffer must be empty; it is created at the file's size.
    int LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb);
    int LoadImg(CFile* pFile, CKWFrameBuffer* pFb);
    // As LoadImg, but a frame buffer already of the file's size is decoded
    // into as it is (decoding writes every pixel) and one of another size
    // is made anew: a loader of many frames of one size keeps one buffer
    // instead of mapping fresh pages for each frame. A file refused before
    // its pixels leaves the buffer as it was.
    int LoadImgInPlace(const char16_t* pszPath, CKWFrameBuffer* pFb);
    // Compress non-zero writes run-length packets (image type 10). A frame
    // buffer that cannot be written leaves an existing file untouched.
    int SaveImage(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lCompress);
    int SaveImage(CFile* pFile, CKWFrameBuffer* pFb, LONG lCompress);

    // 1 when the last picture read had 32-bit pixels (its alpha is the key),
    // 0 for 24-bit; a write sets it to 1.
    LONG GetKeyFlag() const { return m_lKeyFlag; }

protected:
    int LoadImg_Proc(CFile* pFile, CKWFrameBuffer* pFb);
    int SaveImage_Proc(CFile* pFile, CKWFrameBuffer* pFb, LONG lCompress);
    int ImgConv_TgaToFb(const BYTE* pData, DWORD dwLength, tagTGA_HEADER* pHeader, CKWFrameBuffer* pFb);
    int ImgConv_UnComp24(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst);
    int ImgConv_UnComp32(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst);
    int ImgConv_Comp24(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst);
    int ImgConv_Comp32(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst);
    int ImgConv_TgaUnComp(const BYTE* pSrc, BYTE* pDst, LONG nWidth, LONG nHeight, DWORD* pdwLength);
    int ImgConv_TgaComp(const BYTE* pSrc, BYTE* pDst, LONG nWidth, LONG nHeight, DWORD* pdwLength);
    // The caller provides at least 1.5 x the frame buffer's byte size.
    int ImgConv_FbToTga(BYTE* pDst, DWORD* pdwLength, tagTGA_HEADER* pHeader, CKWFrameBuffer* pFb, LONG lCompress);
    // Length of the next packet at pPixels with nLeft pixels left in the row.
    int TgaCheckComp(const DWORD* pPixels, LONG nLeft, int* pbRun);

private:
    // Header and pixel data of the whole file in the first cbFile bytes of
    // file (grown when short, never shrunk), or -1 for a frame buffer that
    // a Targa file cannot describe.
    int Encode(CKWFrameBuffer* pFb, LONG lCompress, std::vector<BYTE>& file, size_t& cbFile);

    LONG m_lKeyFlag = 0;
    bool m_bInPlace = false;   // during LoadImgInPlace
};
