// The formats the library decodes itself, reached through the kit when a
// caller names them by an extension that the dispatcher does not route to
// its own codecs (".vda", ".icb", ".vst", a 32-bit or palette BMP, a PICT
// without its extension). Targa and PICT go through CKWTargaImage and
// CKWPictImage; BMP is read through CDib here, because the dispatcher's
// own reader takes 24-bit files only.
#include "raster/Kit.h"

#include <cstring>

#include "platform/File.h"
#include "platform/WinPath.h"
#include "raster/Dib.h"
#include "raster/ImageFileIo.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWPictImage.h"
#include "raster/KWTargaImage.h"

namespace kit {

namespace {

constexpr size_t kBmpFileHeader = 14;
constexpr size_t kPictHeader = 512;

DWORD Le32(const Bytes& d, size_t n) { return kw::GetLe32(d.data() + n); }
WORD Le16(const Bytes& d, size_t n) { return kw::GetLe16(d.data() + n); }
WORD Be16(const Bytes& d, size_t n) { return kw::GetBe16(d.data() + n); }

// A BMP height without its sign; the one height that has no positive
// counterpart gives 0, which every caller refuses.
int AbsHeight(int32_t h) { return h == INT32_MIN ? 0 : (h < 0 ? -h : h); }

bool ExtensionIs(const char16_t* pszPath, std::initializer_list<const char16_t*> exts)
{
    CString strExt;
    kw::SplitPath(CString(pszPath), nullptr, nullptr, nullptr, &strExt);
    for (const char16_t* psz : exts)
        if (strExt.CompareNoCase(psz) == 0) return true;
    return false;
}

bool LooksLikeTarga(const Bytes& d)
{
    if (d.size() < 18) return false;
    const BYTE nType = d[2], nDepth = d[16];
    return d[1] == 0 && (nType == 2 || nType == 10) && (nDepth == 24 || nDepth == 32) && Le16(d, 12) > 0 && Le16(d, 14) > 0;
}

bool LooksLikePict(const Bytes& d)
{
    // Version 2 pictures open with the version opcode after the 512-byte
    // header and the picture size and frame.
    return d.size() >= kPictHeader + 14 && Be16(d, kPictHeader + 10) == 0x0011 && Be16(d, kPictHeader + 12) == 0x02FF;
}

// A frame buffer decoded by one of the own codecs, copied into the bitmap.
bool TakeFrameBuffer(CKWFrameBuffer& fb, CKitBitmap& bitmap)
{
    if (fb.IsBuffer() || !bitmap.Allocate(static_cast<int>(fb.GetWidth()), static_cast<int>(fb.GetHeight()))) return false;
    std::memcpy(bitmap.pixels.data(), fb.GetBufferByte(), bitmap.pixels.size());
    return true;
}

int LoadBmp(const char16_t* pszPath, CKitBitmap& bitmap)
{
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone)) return kErrorFileNotFound;
    CDib dib;
    const BOOL bRead = dib.Read(&file);
    file.Abort();
    const BITMAPINFOHEADER* pHeader = dib.GetBitmapInfoHeader();
    const BYTE* pBits = dib.GetImageBuffer();
    if (!bRead || !pHeader || !pBits || pHeader->biCompression != BI_RGB) return kErrorFileFormat;
    const int nBits = pHeader->biBitCount;
    const int w = pHeader->biWidth;
    const int h = AbsHeight(pHeader->biHeight);
    if ((nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32) || w < 1 || h < 1) return kErrorFileFormat;
    const size_t cbLine = (static_cast<size_t>(w) * nBits + 31) / 32 * 4;
    if (cbLine * h > dib.GetSizeImage()) return kErrorFileFormat;
    const auto* pTable = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(pHeader) + 40);
    const int nTable = (dib.GetSizeHeader() - 40) / 4;
    if (!bitmap.Allocate(w, h)) return kErrorNoMemory;
    // Rows stay in the file's order; the view perspective tells which.
    bitmap.nViewPerspective = pHeader->biHeight < 0 ? kTopLeft : kBottomLeft;
    for (int y = 0; y < h; ++y) {
        const BYTE* pSrc = pBits + cbLine * y;
        BYTE* pDst = bitmap.Row(y);
        for (int x = 0; x < w; ++x, pDst += 4) {
            if (nBits >= 24) {
                const BYTE* p = pSrc + static_cast<size_t>(x) * (nBits / 8);
                pDst[0] = p[0];
                pDst[1] = p[1];
                pDst[2] = p[2];
                pDst[3] = nBits == 32 ? p[3] : 255;
                continue;
            }
            const size_t nBit = static_cast<size_t>(x) * nBits;
            const int nIndex = (pSrc[nBit / 8] >> (8 - nBits - nBit % 8)) & ((1 << nBits) - 1);
            const RGBQUAD q = nIndex < nTable ? pTable[nIndex] : RGBQUAD{0, 0, 0, 0};
            pDst[0] = q.rgbBlue;
            pDst[1] = q.rgbGreen;
            pDst[2] = q.rgbRed;
            pDst[3] = 255;
        }
    }
    return kSuccess;
}

} // namespace

bool OwnProbe(const Bytes& data, const char16_t* pszPath, int* pnFormat)
{
    if (data.size() >= kBmpFileHeader + 40 && data[0] == 'B' && data[1] == 'M') {
        *pnFormat = Le32(data, kBmpFileHeader + 16) == BI_RGB ? kFormatBmp : kFormatBmpRle;
        return true;
    }
    if (LooksLikePict(data)) {
        *pnFormat = kFormatPict;
        return true;
    }
    // Targa has no signature: the extension and a plausible header decide.
    if (ExtensionIs(pszPath, {u".tga", u".vda", u".icb", u".vst"}) && LooksLikeTarga(data)) {
        *pnFormat = data[2] == 10 ? kFormatTgaRle : kFormatTga;
        return true;
    }
    return false;
}

int OwnInfo(const char16_t* pszPath, const Bytes& data, int nFormat, CKitInfo& info)
{
    info.nFormat = nFormat;
    if (nFormat == kFormatBmp || nFormat == kFormatBmpRle) {
        const int h = static_cast<int32_t>(Le32(data, kBmpFileHeader + 8));
        info.nWidth = static_cast<int32_t>(Le32(data, kBmpFileHeader + 4));
        info.nHeight = AbsHeight(h);
        info.nBits = Le16(data, kBmpFileHeader + 14);
        info.nViewPerspective = h < 0 ? kTopLeft : kBottomLeft;
        info.strCompression = nFormat == kFormatBmp ? u"Uncompressed" : u"RLE";
    } else if (nFormat == kFormatTga || nFormat == kFormatTgaRle) {
        info.nWidth = Le16(data, 12);
        info.nHeight = Le16(data, 14);
        info.nBits = data[16];
        info.nViewPerspective = (data[17] & 0x20) ? kTopLeft : kBottomLeft;
        info.strCompression = nFormat == kFormatTga ? u"Uncompressed" : u"RLE";
        if (info.nBits == 32) info.dwFlags |= kInfoTransparency;
    } else {
        // PICT frames are only known after the opcodes are walked.
        CKWFrameBuffer fb;
        CKWPictImage pict;
        if (pict.LoadImg(pszPath, &fb) != 0 || fb.IsBuffer()) return kErrorFileFormat;
        info.nWidth = static_cast<int>(fb.GetWidth());
        info.nHeight = static_cast<int>(fb.GetHeight());
        info.nBits = pict.GetKeyFlag() ? 32 : 24;
        if (pict.GetKeyFlag()) info.dwFlags |= kInfoTransparency;
        info.strCompression = u"PackBits";
    }
    if (info.nWidth < 1 || info.nHeight < 1) return kErrorFileFormat;
    return kSuccess;
}

int OwnLoad(const char16_t* pszPath, int nFormat, CKitBitmap& bitmap)
{
    if (nFormat == kFormatBmp || nFormat == kFormatBmpRle) return LoadBmp(pszPath, bitmap);
    CKWFrameBuffer fb;
    int nResult = -1;
    if (nFormat == kFormatPict) {
        CKWPictImage pict;
        nResult = pict.LoadImg(pszPath, &fb);
    } else {
        CKWTargaImage targa;
        nResult = targa.LoadImg(pszPath, &fb);
    }
    if (nResult != 0) return kErrorFileFormat;
    return TakeFrameBuffer(fb, bitmap) ? kSuccess : kErrorNoMemory;
}

int OwnSave(const char16_t* pszPath, const CKitImage& image, int nFormat)
{
    CKWFrameBuffer copy;
    CKWFrameBuffer* pFb = image.pSource;
    if (!pFb) {
        if (copy.CreateFrameBuffer(image.nWidth, image.nHeight, 0) != 0) return kErrorNoMemory;
        std::memcpy(copy.GetBufferByte(), image.pPixels, copy.GetSize());
        pFb = &copy;
    }
    int nResult = -1;
    switch (nFormat) {
    case kFormatTga: nResult = CKWTargaImage().SaveImage(pszPath, pFb, 0); break;
    case kFormatTgaRle: nResult = CKWTargaImage().SaveImage(pszPath, pFb, 1); break;
    case kFormatPict: nResult = CKWPictImage().SaveImage(pszPath, pFb, 0); break;
    case kFormatBmp: return kw::WriteBmpFile(pszPath, pFb) == CFileException::none ? kSuccess : kErrorFileWrite;
    default: return kErrorFileFormat;
    }
    return nResult == 0 ? kSuccess : kErrorFileWrite;
}

} // namespace kit
