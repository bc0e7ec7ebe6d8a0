#include "raster/KWTargaImage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "raster/ImageFileIo.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPixelKernels.h"

// The reader trusts nothing in the file: the header is checked field by
// field, and every pixel, packet header and run value is checked against
// the bytes that actually arrived before it is used; a header whose pixels
// the data could not hold even as run packets of 128 is refused before the
// frame buffer is made. A short or malformed file gives -1 and leaves the
// frame buffer empty.

namespace {

constexpr UINT kReadPiece = 4096;
constexpr UINT kWritePiece = 16384;
constexpr BYTE kDescriptorRightToLeft = 0x10;
constexpr BYTE kDescriptorTopFirst = 0x20;
constexpr LONG kMaxPackets = 127;

// Frame buffer row of the stored row r.
BYTE* RowOf(BYTE* pDst, LONG nWidth, LONG nHeight, LONG r, int nTopFirst)
{
    const LONG nRow = nTopFirst ? r : nHeight - 1 - r;
    return pDst + static_cast<size_t>(nRow) * nWidth * 4;
}

void PutPixel(BYTE* pOut, const BYTE* pIn, int nBytes)
{
    pOut[0] = pIn[0];
    pOut[1] = pIn[1];
    pOut[2] = pIn[2];
    pOut[3] = nBytes == 4 ? pIn[3] : 255;
}

int DecodeRaw(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst, int nBytes)
{
    const uint64_t nNeed = static_cast<uint64_t>(nWidth) * nHeight * nBytes;
    if (!pData || !pDst || dwLength < nNeed) return -1;
    const BYTE* pIn = pData;
    const size_t cbRow = static_cast<size_t>(nWidth) * 4;
    for (LONG r = 0; r < nHeight; ++r) {
        BYTE* pOut = RowOf(pDst, nWidth, nHeight, r, nTopFirst);
        // A 32-bit row is the frame buffer's row byte for byte.
        if (nBytes == 4) {
            std::memcpy(pOut, pIn, cbRow);
            pIn += cbRow;
            continue;
        }
        for (LONG x = 0; x < nWidth; ++x, pIn += nBytes, pOut += 4) PutPixel(pOut, pIn, nBytes);
    }
    return 0;
}

// Packets may continue from one row into the next; decoding stops when the
// last pixel is placed, whatever the packet still announces.
int DecodeRle(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight, int nTopFirst, int nBytes)
{
    if (!pData || !pDst) return -1;
    const uint64_t nTotal = static_cast<uint64_t>(nWidth) * nHeight;
    uint64_t nPlaced = 0;
    size_t nPos = 0;
    LONG r = 0, x = 0;
    BYTE* pRow = nTotal ? RowOf(pDst, nWidth, nHeight, 0, nTopFirst) : nullptr;
    // n pixels from pIn (a run repeats its one pixel: nStep 0), row by row.
    auto place = [&](const BYTE* pIn, uint64_t n, size_t nStep) {
        while (n > 0) {
            const LONG nHere = static_cast<LONG>(std::min<uint64_t>(n, static_cast<uint64_t>(nWidth - x)));
            BYTE* pOut = pRow + static_cast<size_t>(x) * 4;
            if (nStep == 0) {
                // Runs are most of a caption's file (its clear rows), so
                // they are laid as words, not byte by byte.
                BYTE px[4];
                PutPixel(px, pIn, nBytes);
                uint32_t nPixel;
                std::memcpy(&nPixel, px, 4);
                KwFill(reinterpret_cast<uint32_t*>(pOut), static_cast<size_t>(nHere), nPixel);
            } else if (nBytes == 4) {
                std::memcpy(pOut, pIn, static_cast<size_t>(nHere) * 4);
                pIn += static_cast<size_t>(nHere) * 4;
            } else {
                for (LONG i = 0; i < nHere; ++i, pIn += nStep) PutPixel(pOut + static_cast<size_t>(i) * 4, pIn, nBytes);
            }
            n -= static_cast<uint64_t>(nHere);
            nPlaced += static_cast<uint64_t>(nHere);
            x += nHere;
            if (x == nWidth && nPlaced < nTotal) {
                x = 0;
                pRow = RowOf(pDst, nWidth, nHeight, ++r, nTopFirst);
            }
        }
    };
    while (nPlaced < nTotal) {
        if (nPos >= dwLength) return -1;
        const BYTE bHeader = pData[nPos++];
        const uint64_t nCount = std::min<uint64_t>((bHeader & 0x7F) + 1, nTotal - nPlaced);
        if (bHeader & 0x80) {
            if (nPos + nBytes > dwLength) return -1;
            place(pData + nPos, nCount, 0);
            nPos += nBytes;
        } else {
            // The picture is refused when its pixels run out inside a packet.
            if (nPos + nCount * nBytes > dwLength) return -1;
            place(pData + nPos, nCount, static_cast<size_t>(nBytes));
            nPos += static_cast<size_t>(nCount) * nBytes;
        }
    }
    return 0;
}

} // namespace

int CKWTargaImage::LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    CFile file;
    const int nCause = kw::OpenImageForRead(file, pszPath, CFile::shareDenyWrite);
    if (nCause != CFileException::none) return nCause;
    const int nResult = LoadImg_Proc(&file, pFb);
    file.Abort();
    return nResult;
}

int CKWTargaImage::LoadImgInPlace(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    m_bInPlace = true;
    const int nResult = LoadImg(pszPath, pFb);
    m_bInPlace = false;
    return nResult;
}

int CKWTargaImage::LoadImg(CFile* pFile, CKWFrameBuffer* pFb)
{
    if (!pFile) return -1;
    return LoadImg_Proc(pFile, pFb);
}

int CKWTargaImage::LoadImg_Proc(CFile* pFile, CKWFrameBuffer* pFb)
{
    if (!pFb || (!pFb->IsBuffer() && !m_bInPlace)) return -1;
    tagTGA_HEADER header{};
    std::vector<BYTE> data;
    try {
        pFile->SeekToBegin();
        if (pFile->Read(&header, sizeof(header)) < sizeof(header)) return -1;
        if (header.ColorMapType != 0 || (header.ImageType != 2 && header.ImageType != 10) ||
            header.PixelDepth == 8 || header.PixelDepth == 16 || (header.ImageDescriptor & kDescriptorRightToLeft))
            return -1;
        if (header.IDLength != 0) {
            BYTE id[255];
            if (pFile->Read(id, header.IDLength) < header.IDLength) return -1;
        }
        kw::ReadRestOfFile(pFile, data, kReadPiece);
    } catch (CFileException* e) {
        e->Delete();
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (data.size() > UINT32_MAX) return -1;
    return ImgConv_TgaToFb(data.data(), static_cast<DWORD>(data.size()), &header, pFb);
}

int CKWTargaImage::ImgConv_TgaToFb(const BYTE* pData, DWORD dwLength, tagTGA_HEADER* pHeader, CKWFrameBuffer* pFb)
{
    if (!pHeader || !pFb) return -1;
    const LONG w = pHeader->Width, h = pHeader->Height;
    const bool b32 = pHeader->PixelDepth == 32;
    const uint64_t nBytes = b32 ? 4 : 3;
    const bool bRle = pHeader->ImageType == 10;
    // A run packet gives at most 128 pixels for its header and one value.
    if (!kw::PictureFitsData(w, h, dwLength, [&](uint64_t cx, uint64_t cy) {
            return bRle ? kw::LeastCodedBytes(cx * cy, 128, 1 + nBytes) : cx * cy * nBytes;
        }))
        return -1;
    const bool bKeep = m_bInPlace && !pFb->IsBuffer() && LONG(pFb->GetWidth()) == w && LONG(pFb->GetHeight()) == h;
    if (!bKeep) {
        if (m_bInPlace) pFb->DeleteFrameBuffer();
        // Not cleared first: decoding writes every pixel, and a failure
        // gives the buffer up.
        if (pFb->CreateFrameBuffer(w, h, 0) != 0) return -1;
    }
    const int nTopFirst = (pHeader->ImageDescriptor & kDescriptorTopFirst) ? 1 : 0;
    BYTE* pDst = pFb->GetBufferByte();
    int nResult;
    if (bRle)
        nResult = b32 ? ImgConv_Comp32(pData, dwLength, pDst, w, h, nTopFirst)
                      : ImgConv_Comp24(pData, dwLength, pDst, w, h, nTopFirst);
    else
        nResult = b32 ? ImgConv_UnComp32(pData, dwLength, pDst, w, h, nTopFirst)
                      : ImgConv_UnComp24(pData, dwLength, pDst, w, h, nTopFirst);
    if (nResult != 0) {
        // The caller gave an empty frame buffer and gets one back.
        pFb->DeleteFrameBuffer();
        return -1;
    }
    m_lKeyFlag = b32 ? 1 : 0;
    return 0;
}

int CKWTargaImage::ImgConv_UnComp24(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight,
                                    int nTopFirst)
{
    return DecodeRaw(pData, dwLength, pDst, nWidth, nHeight, nTopFirst, 3);
}

int CKWTargaImage::ImgConv_UnComp32(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight,
                                    int nTopFirst)
{
    return DecodeRaw(pData, dwLength, pDst, nWidth, nHeight, nTopFirst, 4);
}

int CKWTargaImage::ImgConv_Comp24(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight,
                                  int nTopFirst)
{
    return DecodeRle(pData, dwLength, pDst, nWidth, nHeight, nTopFirst, 3);
}

int CKWTargaImage::ImgConv_Comp32(const BYTE* pData, DWORD dwLength, BYTE* pDst, LONG nWidth, LONG nHeight,
                                  int nTopFirst)
{
    return DecodeRle(pData, dwLength, pDst, nWidth, nHeight, nTopFirst, 4);
}

int CKWTargaImage::SaveImage(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG lCompress)
{
    // A thread that writes Targa files writes them one after another (a
    // save's pictures, each of its saves): its encoding memory is kept for
    // the next file, so that each one does not fault in and clear fresh
    // pages. Kept only up to a 4K picture's size.
    constexpr size_t kKeptBytes = size_t(64) << 20;
    thread_local std::vector<BYTE> t_file;
    std::vector<BYTE> own;
    std::vector<BYTE>& file = pFb && pFb->GetSize() + pFb->GetSize() / 2 <= kKeptBytes ? t_file : own;
    size_t cbFile = 0;
    if (Encode(pFb, lCompress, file, cbFile) != 0) return -1;
    if (!pszPath || !*pszPath) return CFileException::badPath;
    const int nCause = kw::SafeWriteFile(CString(pszPath), file.data(), cbFile);
    return nCause == CFileException::none ? 0 : nCause;
}

int CKWTargaImage::SaveImage(CFile* pFile, CKWFrameBuffer* pFb, LONG lCompress)
{
    if (!pFile) return -1;
    return SaveImage_Proc(pFile, pFb, lCompress);
}

int CKWTargaImage::SaveImage_Proc(CFile* pFile, CKWFrameBuffer* pFb, LONG lCompress)
{
    std::vector<BYTE> file;
    size_t cbFile = 0;
    if (Encode(pFb, lCompress, file, cbFile) != 0) return -1;
    try {
        pFile->SeekToBegin();
        pFile->Write(file.data(), sizeof(tagTGA_HEADER));
        kw::WriteInPieces(pFile, file.data() + sizeof(tagTGA_HEADER), cbFile - sizeof(tagTGA_HEADER),
                          kWritePiece);
    } catch (CFileException* e) {
        e->Delete();
        return -1;
    }
    return 0;
}

int CKWTargaImage::Encode(CKWFrameBuffer* pFb, LONG lCompress, std::vector<BYTE>& file, size_t& cbFile)
{
    if (!pFb || pFb->IsBuffer() || pFb->GetWidth() == 0 || pFb->GetHeight() == 0 || pFb->GetSize() == 0) return -1;
    // The header holds 16-bit sizes; a larger picture would be written with
    // wrapped sizes that no reader could decode.
    if (pFb->GetWidth() > 0xFFFF || pFb->GetHeight() > 0xFFFF) return -1;
    const size_t cbSize = pFb->GetSize();
    // Room for the worst packing; only the first cbFile bytes are written
    // and only they are the file, so a larger buffer from before serves.
    const size_t cbRoom = sizeof(tagTGA_HEADER) + cbSize + cbSize / 2;
    try {
        if (file.size() < cbRoom) file.resize(cbRoom);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    tagTGA_HEADER header{};
    DWORD dwLength = 0;
    ImgConv_FbToTga(file.data() + sizeof(header), &dwLength, &header, pFb, lCompress);
    std::memcpy(file.data(), &header, sizeof(header));
    cbFile = sizeof(header) + dwLength;
    return 0;
}

int CKWTargaImage::ImgConv_FbToTga(BYTE* pDst, DWORD* pdwLength, tagTGA_HEADER* pHeader, CKWFrameBuffer* pFb,
                                   LONG lCompress)
{
    std::memset(pHeader, 0, sizeof(*pHeader));
    pHeader->ImageType = lCompress ? 10 : 2;
    pHeader->Width = static_cast<WORD>(pFb->GetWidth());
    pHeader->Height = static_cast<WORD>(pFb->GetHeight());
    pHeader->PixelDepth = 32;
    // Bits 0 to 3 count 4 attribute bits although every pixel carries an
    // 8-bit alpha; files in the field say 4, so writers keep it.
    pHeader->ImageDescriptor = 0x04;
    m_lKeyFlag = 1;
    const LONG w = static_cast<LONG>(pFb->GetWidth()), h = static_cast<LONG>(pFb->GetHeight());
    if (lCompress)
        ImgConv_TgaComp(pFb->GetBufferByte(), pDst, w, h, pdwLength);
    else
        ImgConv_TgaUnComp(pFb->GetBufferByte(), pDst, w, h, pdwLength);
    return 0;
}

int CKWTargaImage::ImgConv_TgaUnComp(const BYTE* pSrc, BYTE* pDst, LONG nWidth, LONG nHeight, DWORD* pdwLength)
{
    const size_t cbRow = static_cast<size_t>(nWidth) * 4;
    for (LONG r = nHeight - 1; r >= 0; --r, pDst += cbRow) std::memcpy(pDst, pSrc + r * cbRow, cbRow);
    *pdwLength = static_cast<DWORD>(cbRow * nHeight);
    return 0;
}

int CKWTargaImage::ImgConv_TgaComp(const BYTE* pSrc, BYTE* pDst, LONG nWidth, LONG nHeight, DWORD* pdwLength)
{
    BYTE* pOut = pDst;
    for (LONG r = nHeight - 1; r >= 0; --r) {
        const DWORD* pRow = reinterpret_cast<const DWORD*>(pSrc + static_cast<size_t>(r) * nWidth * 4);
        LONG i = 0;
        while (i < nWidth) {
            int bRun = 0;
            const int n = TgaCheckComp(pRow + i, nWidth - i, &bRun);
            if (bRun) {
                *pOut++ = static_cast<BYTE>(0x80 + n - 1);
                std::memcpy(pOut, pRow + i, 4);
                pOut += 4;
            } else {
                *pOut++ = static_cast<BYTE>(n - 1);
                std::memcpy(pOut, pRow + i, static_cast<size_t>(n) * 4);
                pOut += static_cast<size_t>(n) * 4;
            }
            i += n;
        }
    }
    *pdwLength = static_cast<DWORD>(pOut - pDst);
    return 0;
}

int CKWTargaImage::TgaCheckComp(const DWORD* pPixels, LONG nLeft, int* pbRun)
{
    *pbRun = 0;
    if (nLeft <= 1) return 1;
    // Checked a block at a time first, each block by one comparison the
    // compiler can do in vector registers, then pixel by pixel where a
    // block ends the packet: the same packets as the plain scan.
    constexpr LONG kBlock = 16;
    LONG n = 1;
    if (pPixels[0] == pPixels[1]) {
        *pbRun = 1;
        // Each pixel of the block equal to the one before it: all equal to
        // the first.
        while (n + kBlock <= nLeft && n + kBlock <= kMaxPackets &&
               std::memcmp(pPixels + n - 1, pPixels + n, size_t(kBlock) * 4) == 0)
            n += kBlock;
        while (n < nLeft && n < kMaxPackets && pPixels[n] == pPixels[0]) ++n;
        return n;
    }
    while (n + kBlock < nLeft && n + kBlock <= kMaxPackets) {
        unsigned bPair = 0;
        for (LONG k = 0; k < kBlock; ++k) bPair |= unsigned(pPixels[n + k] == pPixels[n + k + 1]);
        if (bPair) break;
        n += kBlock;
    }
    while (n < nLeft && n < kMaxPackets && !(n + 1 < nLeft && pPixels[n] == pPixels[n + 1])) ++n;
    return n;
}
