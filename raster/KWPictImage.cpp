/*
 * Turns PICT files into frame buffers and back, with the packed rows held in memory both ways.
 * Loading runs from LoadImg through LoadImg_Proc, which walks the opcodes to the pixel map, to
 * ImgConv_PictToFb, which checks sizes, creates the frame buffer and picks a row converter for
 * DecodeRows to run. Saving runs from SaveImage to Encode, which packs the rows first and then
 * writes the header fields and the rows behind them. Both sides share the row-length rule and the
 * plane order, so a change to one needs the other. Only the key flag outlives a call.
 */
#include "raster/KWPictImage.h"

#include <cstring>
#include <new>

#include "platform/File.h"
#include "raster/ImageFileIo.h"
#include "raster/KWFrameBuffer.h"

// The reader checks every opcode's data, every packed-row length, PackBits
// flag and unit against the bytes that actually arrived, and refuses a
// source rectangle wider than the stored row. Unpacking never writes past
// its row: a packet that announces more than the row still needs gives
// only what fits. A source rectangle whose rows the data could not hold
// even as the longest runs is refused before the frame buffer is made. A
// malformed file gives -1 and leaves the frame buffer empty.

namespace {

constexpr ULONGLONG kAppHeader = 512;
constexpr UINT kPiece = 16384;
// Sum of what Encode writes: 512 bytes of leading zeros, 14 for size, frame and version, 26 for
// the header opcode, 70 for the pixel map and 2 for the end opcode. A field added there must be
// added here.
constexpr DWORD kFileOverhead = 624;    // everything but the packed rows
// Compared with the unpacked row bytes: up to this, a row's packed length is stored in one byte,
// above it in two.
constexpr DWORD kOneByteRowLimit = 250;
// The longest packet the writer makes. Packets read from a file may reach 128 units, hence the + 1
// in the size check of ImgConv_PictToFb.
constexpr int kMaxPacket = 127;
constexpr LONG kMaxPictWidth = 0x7FFF / 4;  // row bytes hold 15 bits

enum : WORD {
    kOpClipRgn = 0x0001,
    kOpBitsRect = 0x0090,
    kOpBitsRgn = 0x0091,
    kOpPackBitsRect = 0x0098,
    kOpPackBitsRgn = 0x0099,
    kOpDirectBitsRect = 0x009A,
    kOpDirectBitsRgn = 0x009B,
    kOpShortComment = 0x00A0,
    kOpLongComment = 0x00A1,
    kOpEnd = 0x00FF,
    kOpHeader = 0x0C00,
};

// Walks the packed rows, unpacks each into one row buffer and hands it to
// the pixel conversion of the format.
template <typename Convert>
int DecodeRows(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, size_t nRowLen, size_t nUnit,
               CKWFrameBuffer* pFb, Convert convert)
{
    // One buffer serves every row, because convert has copied the pixels out before the next row
    // is unpacked. If this allocation throws, ImgConv_PictToFb catches it and empties the frame
    // buffer.
    std::vector<BYTE> row(nRowLen);
    const LONG h = static_cast<LONG>(pFb->GetHeight());
    size_t nPos = 0;
    for (LONG y = 0; y < h; ++y) {
        size_t nPacked;
        if (dwRowBytes <= kOneByteRowLimit) {
            if (nPos + 1 > dwLength) return -1;
            nPacked = pData[nPos++];
        } else {
            if (nPos + 2 > dwLength) return -1;
            nPacked = kw::GetBe16(pData + nPos);
            nPos += 2;
        }
        // A packet that announces more than the row still needs gives only
        // what fits.
        if (nPos > dwLength || !kw::UnpackBits(pData + nPos, dwLength - nPos, row.data(), nRowLen, nUnit, true)) return -1;
        convert(row.data(), reinterpret_cast<BYTE*>(pFb->GetBufferDWord() + static_cast<size_t>(y) * pFb->GetWidth()));
        // The announced length only decides where the next row starts; UnpackBits was given all
        // the data left. A length that leads past the end is caught at the next row's prefix.
        nPos += nPacked;
    }
    return 0;
}

// The order is top, left, bottom, right, so callers pass the height before the width.
void PutRect(std::vector<BYTE>& out, SHORT top, SHORT left, SHORT bottom, SHORT right)
{
    kw::PutBe16(out, static_cast<WORD>(top));
    kw::PutBe16(out, static_cast<WORD>(left));
    kw::PutBe16(out, static_cast<WORD>(bottom));
    kw::PutBe16(out, static_cast<WORD>(right));
}

} // namespace

WORD CKWPictImage::ChMsbWORD(const BYTE* p) { return kw::GetBe16(p); }

DWORD CKWPictImage::ChMsbDWORD(const BYTE* p) { return kw::GetBe32(p); }

// Needs eight readable bytes. The casts to SHORT keep negative coordinates: FF FE becomes -2.
tagPICTRECT CKWPictImage::ChMsbRECT(const BYTE* p)
{
    return {static_cast<SHORT>(kw::GetBe16(p)), static_cast<SHORT>(kw::GetBe16(p + 2)),
            static_cast<SHORT>(kw::GetBe16(p + 4)), static_cast<SHORT>(kw::GetBe16(p + 6))};
}

int CKWPictImage::LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    CFile file;
    const int nCause = kw::OpenImageForRead(file, pszPath, CFile::shareDenyWrite);
    if (nCause != CFileException::none) return nCause;
    const int nResult = LoadImg_Proc(&file, pFb);
    file.Abort();
    return nResult;
}

int CKWPictImage::LoadImg(CFile* pFile, CKWFrameBuffer* pFb)
{
    if (!pFile) return -1;
    return LoadImg_Proc(pFile, pFb);
}

int CKWPictImage::LoadImg_Proc(CFile* pFile, CKWFrameBuffer* pFb)
{
    // IsBuffer is true for a frame buffer that holds no picture yet: loading demands that, while
    // Encode refuses it.
    if (!pFb || !pFb->IsBuffer()) return -1;
    tagFMT_PICT_PIXMAP pixmap{};
    std::vector<BYTE> data;
    try {
        BYTE head[14];
        // The seek is absolute, so the position at which a caller hands over its file does not
        // matter.
        pFile->Seek(kAppHeader, CFile::begin);
        if (pFile->Read(head, sizeof(head)) < sizeof(head)) return -1;
        // Bytes 0 to 9, the size word and the frame, go unused: the picture's size comes from the
        // pixel map's source rectangle. The next four must be the version opcode and its data, as
        // Encode writes them.
        if (head[10] != 0x00 || head[11] != 0x11 || head[12] != 0x02 || head[13] != 0xFF) return -1;
        auto readExact = [&](BYTE* p, UINT n) { return pFile->Read(p, n) == n; };
        // The length is compared first because a seek beyond the end of a file can succeed, and
        // the error would show only at a later read.
        auto skip = [&](ULONGLONG n) {
            if (pFile->GetPosition() + n > pFile->GetLength()) return false;
            pFile->Seek(static_cast<LONGLONG>(n), CFile::current);
            return true;
        };
        // Each pass consumes at least the two opcode bytes, so a file without a pixel map ends in
        // a failed read and gives -1.
        for (;;) {
            BYTE op[4];
            if (!readExact(op, 2)) return -1;
            const WORD wOp = kw::GetBe16(op);
            if (wOp == kOpDirectBitsRect) break;
            switch (wOp) {
            case kOpClipRgn: {
                if (!readExact(op, 2)) return -1;
                const WORD wSize = kw::GetBe16(op);
                // The size counts its own two bytes: 10 leaves 8 to skip. Below 2 the unsigned
                // subtraction would wrap round.
                if (wSize < 2 || !skip(wSize - 2u)) return -1;
                break;
            }
            case kOpShortComment:
                if (!skip(2)) return -1;
                break;
            case kOpLongComment:
                // The four bytes are a kind, which is ignored, and the length of the data that
                // follows.
                if (!readExact(op, 4) || !skip(kw::GetBe16(op + 2))) return -1;
                break;
            case kOpHeader:
                if (!skip(24)) return -1;
                break;
            // Pixel data in a form not decoded here, or the end before any pixel map: refused,
            // since going on would read pixels as opcodes.
            case kOpBitsRect:
            case kOpBitsRgn:
            case kOpPackBitsRect:
            case kOpPackBitsRgn:
            case kOpDirectBitsRgn:
            case kOpEnd:
                return -1;
            // Taken as an opcode without data, so the next word is read as an opcode. One that
            // carries data needs a case of its own above.
            default:
                break;
            }
        }
        // The opcode is already consumed, so offsets here are two less than in tagFMT_PICT_PIXMAP:
        // rcSrc is at 50, not 52.
        BYTE pm[68];
        if (!readExact(pm, sizeof(pm))) return -1;
        pixmap.wOpcode = kOpDirectBitsRect;
        pixmap.dwBaseAddr = kw::GetBe32(pm);
        pixmap.wRowBytes = kw::GetBe16(pm + 4);
        pixmap.rcBounds = ChMsbRECT(pm + 6);
        pixmap.wPmVersion = kw::GetBe16(pm + 14);
        pixmap.wPackType = kw::GetBe16(pm + 16);
        pixmap.dwPackSize = kw::GetBe32(pm + 18);
        pixmap.dwHRes = kw::GetBe32(pm + 22);
        pixmap.dwVRes = kw::GetBe32(pm + 26);
        pixmap.wPixelType = kw::GetBe16(pm + 30);
        pixmap.wPixelSize = kw::GetBe16(pm + 32);
        pixmap.wCmpCount = kw::GetBe16(pm + 34);
        pixmap.wCmpSize = kw::GetBe16(pm + 36);
        pixmap.dwPlaneBytes = kw::GetBe32(pm + 38);
        pixmap.dwPmTable = kw::GetBe32(pm + 42);
        pixmap.dwPmReserved = kw::GetBe32(pm + 46);
        pixmap.rcSrc = ChMsbRECT(pm + 50);
        pixmap.rcDst = ChMsbRECT(pm + 58);
        pixmap.wMode = kw::GetBe16(pm + 66);
        // Everything up to the end of the file is taken, including opcodes after the rows;
        // DecodeRows stops once it has the frame buffer's height in rows.
        kw::ReadRestOfFile(pFile, data, kPiece);
    } catch (CFileException* e) {
        // The exception is caught by pointer, so the handler has to release it.
        e->Delete();
        return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The decoders count in DWORD; a longer file would have its length cut by the cast below.
    if (data.size() > UINT32_MAX) return -1;
    return ImgConv_PictToFb(data.data(), static_cast<DWORD>(data.size()), &pixmap, pFb);
}

int CKWPictImage::ImgConv_PictToFb(const BYTE* pData, DWORD dwLength, tagFMT_PICT_PIXMAP* pPixmap,
                                   CKWFrameBuffer* pFb)
{
    if (!pPixmap || !pFb) return -1;
    if (pPixmap->wPackType != 3 && pPixmap->wPackType != 4) return -1;
    // The coordinates are 16-bit, so these differences cannot overflow a LONG.
    const LONG w = pPixmap->rcSrc.right - pPixmap->rcSrc.left;
    const LONG h = pPixmap->rcSrc.bottom - pPixmap->rcSrc.top;
    // The top bit is a flag and not part of the count; Encode sets it too.
    const DWORD dwRowBytes = pPixmap->wRowBytes & 0x7FFFu;
    const bool b32 = pPixmap->wPixelSize == 32 && (pPixmap->wCmpCount == 3 || pPixmap->wCmpCount == 4);
    if (!b32 && pPixmap->wPixelSize != 16) {
        m_lKeyFlag = 0;
        return -1;
    }
    // A source wider than the stored row would read pixels the row lacks.
    if (w > static_cast<LONG>(dwRowBytes / (b32 ? 4 : 2))) return -1;
    // Every row needs its length and, at best, one two-byte run packet
    // (three for 16-bit units) for every 128 units of the row.
    const uint64_t nUnit = b32 ? 1 : 2;
    // Unpacked bytes of a row. Row bytes count four components even when three are stored: 400 row
    // bytes with three components unpack to 300. These lengths must match those the converters
    // pass to DecodeRows.
    const uint64_t cbRow = b32 ? dwRowBytes / 4 * pPixmap->wCmpCount : dwRowBytes & ~1u;
    const uint64_t cbPrefix = dwRowBytes <= kOneByteRowLimit ? 1 : 2;
    // With 512 row bytes and four components, a row is at least four run packets of 2 bytes plus a
    // 2-byte length, 10 in all, so 100 rows need 1000 bytes of data.
    if (!kw::PictureFitsData(w, h, dwLength, [&](uint64_t, uint64_t cy) {
            return cy * (cbPrefix + kw::LeastCodedBytes(cbRow / nUnit, kMaxPacket + 1, 1 + nUnit));
        }))
        return -1;
    if (pFb->CreateFrameBuffer(w, h, 1) != 0) return -1;
    int nResult = -1;
    try {
        // The pixel size decides before the component count, which is not looked at for 16-bit
        // pixels.
        if (pPixmap->wPixelSize == 16) {
            m_lKeyFlag = 0;
            nResult = ImgConv_Comp16(pData, dwLength, dwRowBytes, pFb);
        } else if (pPixmap->wCmpCount == 4) {
            m_lKeyFlag = 1;
            nResult = ImgConv_Comp32(pData, dwLength, dwRowBytes, pFb);
        } else {
            m_lKeyFlag = 0;
            nResult = ImgConv_Comp24(pData, dwLength, dwRowBytes, pFb);
        }
    } catch (const std::bad_alloc&) {
        nResult = -1;
    }
    // The caller gave an empty frame buffer and gets one back.
    if (nResult != 0) pFb->DeleteFrameBuffer();
    return nResult;
}

int CKWPictImage::ImgConv_Comp32(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb)
{
    // A row holds whole planes one after another: alpha, red, green, blue. The step between them
    // is the stored width, which may exceed w; the surplus columns are skipped. Pixels go out as
    // blue, green, red, alpha.
    const size_t nPlane = dwRowBytes / 4;
    const DWORD w = pFb->GetWidth();
    return DecodeRows(pData, dwLength, dwRowBytes, nPlane * 4, 1, pFb, [&](const BYTE* pRow, BYTE* pOut) {
        for (DWORD x = 0; x < w; ++x, pOut += 4) {
            pOut[3] = pRow[x];
            pOut[2] = pRow[nPlane + x];
            pOut[1] = pRow[2 * nPlane + x];
            pOut[0] = pRow[3 * nPlane + x];
        }
    });
}

int CKWPictImage::ImgConv_Comp24(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb)
{
    // As in ImgConv_Comp32 but without the alpha plane, so red comes first and every pixel is made
    // opaque.
    const size_t nPlane = dwRowBytes / 4;
    const DWORD w = pFb->GetWidth();
    return DecodeRows(pData, dwLength, dwRowBytes, nPlane * 3, 1, pFb, [&](const BYTE* pRow, BYTE* pOut) {
        for (DWORD x = 0; x < w; ++x, pOut += 4) {
            pOut[2] = pRow[x];
            pOut[1] = pRow[nPlane + x];
            pOut[0] = pRow[2 * nPlane + x];
            pOut[3] = 255;
        }
    });
}

int CKWPictImage::ImgConv_Comp16(const BYTE* pData, DWORD dwLength, DWORD dwRowBytes, CKWFrameBuffer* pFb)
{
    const DWORD w = pFb->GetWidth();
    // The unit is 2 because a run repeats a whole 16-bit pixel, not a byte.
    return DecodeRows(pData, dwLength, dwRowBytes, dwRowBytes & ~1u, 2, pFb, [&](const BYTE* pRow, BYTE* pOut) {
        for (DWORD x = 0; x < w; ++x, pOut += 4) {
            const WORD v = kw::GetBe16(pRow + 2 * x);
            // Five bits a colour, red highest; the top bit is dropped. The low three bits of each
            // result stay 0, so a full 31 becomes 248.
            pOut[2] = static_cast<BYTE>(((v >> 10) & 0x1F) << 3);
            pOut[1] = static_cast<BYTE>(((v >> 5) & 0x1F) << 3);
            pOut[0] = static_cast<BYTE>((v & 0x1F) << 3);
            pOut[3] = 255;
        }
    });
}

int CKWPictImage::SaveImage(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG)
{
    std::vector<BYTE> file;
    if (Encode(pFb, file) != 0) return -1;
    const int nCause = kw::WriteImageFile(pszPath, file);
    return nCause == CFileException::none ? 0 : nCause;
}

int CKWPictImage::SaveImage(CFile* pFile, CKWFrameBuffer* pFb, LONG)
{
    if (!pFile) return -1;
    return SaveImage_Proc(pFile, pFb);
}

int CKWPictImage::SaveImage_Proc(CFile* pFile, CKWFrameBuffer* pFb)
{
    std::vector<BYTE> file;
    if (Encode(pFb, file) != 0) return -1;
    try {
        pFile->SeekToBegin();
        kw::WriteInPieces(pFile, file.data(), file.size(), kPiece);
    } catch (CFileException* e) {
        // Here a file error gives plain -1, while the overload that takes a path returns the
        // cause.
        e->Delete();
        return -1;
    }
    return 0;
}

int CKWPictImage::Encode(CKWFrameBuffer* pFb, std::vector<BYTE>& file)
{
    if (!pFb || pFb->IsBuffer() || pFb->GetWidth() == 0 || pFb->GetHeight() == 0 || pFb->GetSize() == 0) return -1;
    // Row bytes hold 15 bits and rectangles signed 16-bit values; a larger
    // picture would be written with sizes no reader could decode.
    if (pFb->GetWidth() > static_cast<DWORD>(kMaxPictWidth) || pFb->GetHeight() > 0x7FFF) return -1;
    const SHORT w = static_cast<SHORT>(pFb->GetWidth()), h = static_cast<SHORT>(pFb->GetHeight());
    std::vector<BYTE> packed;
    DWORD c = 0;
    try {
        // Worst case of the packet rule: every byte its own literal packet,
        // plus the row prefix and the final pad byte.
        packed.assign(static_cast<size_t>(h) * (2 + 8 * static_cast<size_t>(w)) + 1, 0);
        // The rows are packed before anything else is written because the size word and the
        // reservation below need their length.
        ImgConv_FbToPict(pFb, packed.data(), &c);
        file.assign(kAppHeader, 0);
        // Room for the whole file is reserved inside the try, so the writes below do not have to
        // allocate outside it.
        file.reserve(kFileOverhead + c);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // Only the low 16 bits fit: a total of 70000 is stored as 4464. LoadImg_Proc does not use the
    // field.
    kw::PutBe16(file, static_cast<WORD>(c + kFileOverhead));
    PutRect(file, 0, 0, h, w);
    kw::PutBe16(file, 0x0011);
    kw::PutBe16(file, 0x02FF);

    // The data after this opcode must stay 24 bytes, the amount LoadImg_Proc skips.
    kw::PutBe16(file, kOpHeader);
    kw::PutBe16(file, 0xFFFE);
    kw::PutBe16(file, 0);
    kw::PutBe32(file, 0x00480000);
    kw::PutBe32(file, 0x00480000);
    PutRect(file, 0, 0, h, w);
    kw::PutBe32(file, 0);

    kw::PutBe16(file, kOpDirectBitsRect);
    kw::PutBe32(file, 0x000000FF);
    // At the widest, 4 x 8191 = 32764, which stays clear of the flag bit.
    kw::PutBe16(file, static_cast<WORD>(0x8000 | (4 * w)));
    PutRect(file, 0, 0, h, w);
    kw::PutBe16(file, 0);           // version
    kw::PutBe16(file, 4);           // pack type
    kw::PutBe32(file, 0);           // pack size
    kw::PutBe32(file, 0x00480000);
    kw::PutBe32(file, 0x00480000);
    kw::PutBe16(file, 16);          // pixel type: direct
    // 32 bits, four components and pack type 4 bring the file back through ImgConv_Comp32 on
    // loading.
    kw::PutBe16(file, 32);
    kw::PutBe16(file, 4);
    kw::PutBe16(file, 8);
    kw::PutBe32(file, 0);
    kw::PutBe32(file, 0);
    kw::PutBe32(file, 0);
    // Source and destination are equal, so the picture is drawn at its own size.
    PutRect(file, 0, 0, h, w);
    PutRect(file, 0, 0, h, w);
    kw::PutBe16(file, 0x0040);

    file.insert(file.end(), packed.begin(), packed.begin() + c);
    kw::PutBe16(file, kOpEnd);
    return 0;
}

int CKWPictImage::ImgConv_FbToPict(CKWFrameBuffer* pFb, BYTE* pDst, DWORD* pdwLength)
{
    *pdwLength = ImgConv_Comp32A(pFb, pDst);
    return 0;
}

DWORD CKWPictImage::ImgConv_Comp32A(CKWFrameBuffer* pFb, BYTE* pDst)
{
    const LONG w = static_cast<LONG>(pFb->GetWidth()), h = static_cast<LONG>(pFb->GetHeight());
    // The same rule as kOneByteRowLimit, in pixels: 62 make 248 row bytes, 63 make 252, which is
    // above 250.
    const bool bOneByte = w <= 62;
    std::vector<BYTE> planes(static_cast<size_t>(w) * 4);
    BYTE* pOut = pDst;
    for (LONG y = 0; y < h; ++y) {
        const BYTE* pRow = pFb->GetBufferByte() + static_cast<size_t>(y) * w * 4;
        for (LONG x = 0; x < w; ++x) {
            // The plane order ImgConv_Comp32 reads: alpha, red, green, blue.
            planes[x] = pRow[x * 4 + 3];
            planes[w + x] = pRow[x * 4 + 2];
            planes[2 * w + x] = pRow[x * 4 + 1];
            planes[3 * w + x] = pRow[x * 4];
        }
        // The length is known only after packing, so its place is left open and filled in after
        // the loop.
        BYTE* pPrefix = pOut;
        pOut += bOneByte ? 1 : 2;
        BYTE* pPackets = pOut;
        // The four planes are packed as one stretch of bytes, so a packet may cross from one plane
        // into the next.
        const LONG n = w * 4;
        LONG i = 0;
        while (i < n) {
            int bRepeat = 0;
            const int nLen = PictCheckComp(planes.data() + i, n - i, &bRepeat);
            // A run of 5 gets the flag byte 1 - 5 = -4, stored as 252, and the byte once; 5
            // literals get the flag 4 and all five bytes. Lengths up to 127 keep the run flag from
            // reaching -128, which PackBits reserves.
            if (bRepeat) {
                *pOut++ = static_cast<BYTE>(1 - nLen);
                *pOut++ = planes[i];
            } else {
                *pOut++ = static_cast<BYTE>(nLen - 1);
                std::memcpy(pOut, planes.data() + i, nLen);
                pOut += nLen;
            }
            i += nLen;
        }
        const size_t nPacked = static_cast<size_t>(pOut - pPackets);
        if (bOneByte) {
            pPrefix[0] = static_cast<BYTE>(nPacked);
        } else {
            pPrefix[0] = static_cast<BYTE>(nPacked >> 8);
            pPrefix[1] = static_cast<BYTE>(nPacked);
        }
    }
    // Keeps the end opcode that Encode appends at an even offset.
    if ((pOut - pDst) & 1) *pOut++ = 0;
    return static_cast<DWORD>(pOut - pDst);
}

// Any length from 1 to nLeft, up to kMaxPacket, decodes to the same bytes as long as a repeat
// covers equal ones; the choice affects only the size. It must never be 0, or the loop in
// ImgConv_Comp32A would not advance.
int CKWPictImage::PictCheckComp(const BYTE* p, LONG nLeft, int* pbRepeat)
{
    *pbRepeat = 0;
    if (nLeft <= 2) return nLeft < 1 ? 1 : nLeft;
    if (p[0] == p[1]) {
        *pbRepeat = 1;
        int n = 2;
        while (n < nLeft && n < kMaxPacket && p[n] == p[0]) ++n;
        return n;
    }
    // The first two bytes differ here and at least three are left, so the loop reaches 2 or more
    // and the decrement below leaves at least 1.
    int nLen = 1;
    while (nLen < nLeft && nLen < kMaxPacket && p[nLen] != p[nLen - 1]) ++nLen;
    if (nLen >= nLeft || nLen >= kMaxPacket) return nLen;
    // Stopped where p[nLen - 1] starts a run: the packet ends before it.
    // Runs too short to pay for a repeat packet are taken into the literal
    // when a long run follows them.
    --nLen;
    int nCount = 0;
    for (int i = 0; i + 1 < nLeft;) {
        if (p[i] != p[i + 1]) {
            ++i;
            continue;
        }
        int nRun = 2;
        while (i + nRun < nLeft && p[i + nRun] == p[i]) ++nRun;
        // Runs of two to four count as short, each adding its length less one; a run of five or
        // more ends the search. For a b b c d d d d d, nLen is 1, the pair adds 1, and the packet
        // becomes the two literals a b.
        if (nRun - 1 < 4) {
            nCount += nRun - 1;
            i += nRun;
            continue;
        }
        // Without a long run ahead this is not reached, and the packet keeps its first length.
        if (nLen + nCount < kMaxPacket) nLen += nCount;
        break;
    }
    return nLen < nLeft ? nLen : nLeft;
}
