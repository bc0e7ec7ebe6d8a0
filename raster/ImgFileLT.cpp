/*
 * Connects the image-file dispatcher to the imaging kit: a static adapter forwards loads and saves
 * to CImgFileLT, which turns files into 32-bit frame buffers. Loading queries the file's
 * information first, then decodes through CreateFrameBuffer, which sets row order, the alpha byte
 * and the final size. For page formats a path-only load records just the information, and GetImg,
 * GetResizeImg or ResizeImage rasterise later at the size wanted. The kit's page options are
 * shared state, so loading and rasterising run under one recursive lock, while saving takes only
 * the frame buffer's read lock. IsBuffer() is used here as true when a frame buffer holds no
 * pixels.
 */
#include "raster/ImgFileLT.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/WinPath.h"
#include "raster/ImgFileKit.h"
#include "raster/Kit.h"

namespace {

// The lock is recursive because its holders call each other: LoadImg calls ReleaseImage and may
// reach LoadLibraries, and GetResizeImg calls GetImg. Being a function-local static, it is
// constructed on first use, even from another static's constructor.
std::recursive_mutex& KitLock()
{
    static std::recursive_mutex s_lock;
    return s_lock;
}

int s_nLoadedLibraries = 0;       // guarded by KitLock()

void DebugLine(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const std::u16string strLine = KwFormatV(pszFormat, args);
    va_end(args);
    OutputDebugStringW(strLine.c_str());
}

// CreateFrameBuffer adds this margin to both sides of the raster it asks for, and the two
// functions below look for at most as much, so blank space of the page beyond it survives the
// trimming.
constexpr int kMarginPixels = 20;

// Where the kit leaves the rasterised page inside its raster: the rows
// and columns of margin above and to the right, at most 20 each.
int TopMarginRows(const CKWFrameBuffer& fb)
{
    const DWORD* p = fb.GetBufferDWord();
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    // The top left pixel serves as the margin colour, so the frame buffer must not be empty. With
    // 12 uniform rows above the drawing the result is 12; a wholly blank raster of 824 rows gives
    // 20.
    const DWORD dwCorner = p[0];
    int t = 0;
    for (; t < kMarginPixels && t < h; ++t) {
        const DWORD* pRow = p + static_cast<size_t>(t) * w;
        if (!std::all_of(pRow, pRow + w, [dwCorner](DWORD v) { return v == dwCorner; })) break;
    }
    return t;
}

int RightMarginColumns(const CKWFrameBuffer& fb)
{
    const DWORD* p = fb.GetBufferDWord();
    const int w = static_cast<int>(fb.GetWidth()), h = static_cast<int>(fb.GetHeight());
    // Measured from the top right pixel, walking left. A column counts only if it matches over the
    // full height, so one differing pixel ends the margin.
    const DWORD dwCorner = p[w - 1];
    int r = 0;
    for (; r < kMarginPixels && r < w; ++r) {
        const int x = w - 1 - r;
        bool bSame = true;
        for (int y = 0; y < h && bSame; ++y) bSame = p[static_cast<size_t>(y) * w + x] == dwCorner;
        if (!bSame) break;
    }
    return r;
}

void FillFileInfo(const kit::CKitInfo& k, _LT_FILEINFO* pInfo)
{
    // Clearing first leaves the fields not set below at zero, and the text fields padded with
    // zeros after their copied characters.
    std::memset(pInfo, 0, sizeof(*pInfo));
    pInfo->uStructSize = LT_FILEINFO_KIT_SIZE;
    pInfo->Format = k.nFormat;
    pInfo->Width = k.nWidth;
    pInfo->Height = k.nHeight;
    pInfo->BitsPerPixel = k.nBits;
    // Only the low 32 bits of a size are kept, so a size of 2 GiB or more reads as negative in the
    // signed field.
    pInfo->SizeDisk = static_cast<LONG>(static_cast<uint32_t>(k.nSizeDisk));
    pInfo->SizeMem = static_cast<LONG>(static_cast<uint32_t>(k.nSizeMem));
    const size_t nChars = std::min<size_t>(k.strCompression.size(), 19);
    std::copy_n(k.strCompression.data(), nChars, pInfo->Compression);
    pInfo->ViewPerspective = k.nViewPerspective;
    pInfo->XResolution = k.nXResolution;
    pInfo->YResolution = k.nYResolution;
    pInfo->Flags = static_cast<LONG>(k.dwFlags);
    pInfo->Layers = static_cast<DWORD>(k.nLayers);
}

// Page rasterising at the resolution of the loading options.
void SetLoadingPageOptions() { kit::SetPageOptions(kit::CKitPageOptions{96, 96}); }

// For n of zero or more: 821 gives 824, and 824 stays 824.
int RoundUpTo4(int n) { return (n + 3) / 4 * 4; }

// The image-file dispatcher reaches the kit through this adapter, which is
// installed for as long as the library is loaded.
class CKitAdapter : public CImgFileKit {
public:
    CKitAdapter() { CImgFileKit::SetKit(this); }
    ~CKitAdapter() override
    {
        // Another kit may have been installed since; only this adapter's own registration is
        // withdrawn.
        if (CImgFileKit::GetKit() == this) CImgFileKit::SetKit(nullptr);
    }
    int64_t LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb, LONG* plViewPerspective) override
    {
        // A new object for each call keeps the adapter free of state, and the view value read
        // afterwards belongs to this decoding alone.
        CImgFileLT file;
        const int64_t nResult = file.LoadImg(pszPath, pFb);
        if (plViewPerspective) *plViewPerspective = file.GetViewPerspective();
        return nResult;
    }
    int64_t SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption) override
    {
        return CImgFileLT().SaveImage(pFb, pszPath, lOption);
    }
};

// Constructed during static initialisation, which installs the kit without an explicit call. The
// registry's pointer is constant-initialised, so the order in which the files' statics are
// constructed does not matter.
CKitAdapter s_kitAdapter;

} // namespace

namespace kit {

// Maps an extension, ignoring case, to format, bits per pixel and quality factor. The meaning of
// lOption depends on the format: a quality for JPEG and JPEG 2000, a switch that turns compression
// off for Targa and TIFF, and without effect for the rest. A null path or unknown extension gives
// run-length Targa.
CSaveChoice ChooseSaveFormat(const char16_t* pszPath, LONG lOption)
{
    CString strExt;
    kw::SplitPath(CString(pszPath ? pszPath : u""), nullptr, nullptr, nullptr, &strExt);
    auto is = [&strExt](std::initializer_list<const char16_t*> exts) {
        return std::any_of(exts.begin(), exts.end(), [&strExt](const char16_t* p) { return strExt.CompareNoCase(p) == 0; });
    };
    if (is({u".tga", u".vda", u".icb", u".vst"})) return {lOption != 0 ? kFormatTga : kFormatTgaRle, 0, 0};
    if (is({u".jpg", u".jpeg", u".jpe"})) {
        const int q = lOption <= 0 ? 85 : std::min<LONG>(lOption, 100);
        // The kit's factor runs against quality: 100 gives 2, 1 gives 255, and the default 85
        // gives 15 * 253 / 99 + 2 = 40 in integer arithmetic.
        return {kFormatJpeg422, 0, std::clamp((100 - q) * 253 / 99 + 2, 2, 255)};
    }
    if (is({u".jpf", u".jpx", u".jp2", u".j2c", u".j2k", u".jpc"})) {
        const int nFormat = is({u".j2k", u".j2c"}) ? kFormatJ2k : (is({u".jpx"}) ? kFormatJpx : kFormatJp2);
        // Unlike JPEG, an option outside 0 to 100 is not clamped but selects factor 0. Inside the
        // range 0 stands for 75, giving 104 - 75 = 29, and 100 gives 4.
        if (lOption < 0 || lOption > 100) return {nFormat, 0, 0};
        const int q = lOption == 0 ? 75 : lOption;
        return {nFormat, 0, std::clamp(104 - q, 1, 255)};
    }
    if (is({u".pct", u".pict"})) return {kFormatPict, 0, 0};
    if (is({u".bmp", u".rle", u".dib"})) return {kFormatBmp, 0, 0};
    if (is({u".tif", u".tiff"})) return {lOption != 0 ? kFormatTif : kFormatTifLzw, 0, 0};
    if (is({u".png"})) return {kFormatPng, 32, 0};
    if (is({u".gif"})) return {kFormatGif, 8, 0};
    return {kFormatTgaRle, 0, 0};
}

} // namespace kit

CImgFileLT::CImgFileLT() { std::memset(&m_FileInfo, 0, sizeof(m_FileInfo)); }

CImgFileLT::~CImgFileLT() = default;

void CImgFileLT::LoadLibraries()
{
    std::lock_guard lock(KitLock());
    DebugLine(u"CImgFileLT::LoadLibraries\n");
    // The readers and writers are linked in and need no start; a restart
    // only puts the page options back to their loading values.
    SetLoadingPageOptions();
    s_nLoadedLibraries = 1;
}

// Only the flag changes. Loading does not test it, so files can still be loaded afterwards.
void CImgFileLT::UnloadLibraries()
{
    std::lock_guard lock(KitLock());
    DebugLine(u"CImgFileLT::UnloadLibraries\n");
    s_nLoadedLibraries = 0;
}

int CImgFileLT::IsLoadedLibraries() { return s_nLoadedLibraries; }

// Returns 1 or 0, and writes *pInfo only on success. An error other than a missing file or a
// timeout gets one more try after LoadLibraries has reset the page options.
int CImgFileLT::GetInfo(const char16_t* pszPath, _LT_FILEINFO* pInfo)
{
    if (!pInfo) return 0;
    kit::CKitInfo info;
    int nResult = kit::GetFileInfo(pszPath, info);
    if (nResult != kit::kSuccess) {
        DebugLine(u"LFile::GetInfo(%s)=%d(%s) Error\n", pszPath ? pszPath : u"", nResult, kit::ErrorString(nResult));
        // A page that ran out of time would only run out of time again,
        // with the kit lock held all the while: the time limit is final.
        if (nResult == kit::kErrorFileNotFound || nResult == kit::kErrorTimeOut) return 0;
        LoadLibraries();
        if (kit::GetFileInfo(pszPath, info) != kit::kSuccess) return 0;
    }
    FillFileInfo(info, pInfo);
    // The kit names the file by its last component.
    CString strName, strExt;
    kw::SplitPath(CString(pszPath), nullptr, nullptr, &strName, &strExt);
    strName += strExt;
    // A longer name is cut to its first 16 characters.
    std::copy_n(strName.GetString(), std::min(strName.GetLength(), 16), pInfo->Name);
    return 1;
}

// Returns the object to its unloaded state, with -1 as the view value. m_nEpsOption is kept and
// applies to the next file too.
void CImgFileLT::ReleaseImage()
{
    std::lock_guard lock(KitLock());
    m_strFileName.Empty();
    m_nLoaded = 0;
    std::memset(&m_FileInfo, 0, sizeof(m_FileInfo));
    m_Image.DeleteFrameBuffer();
    m_ResizeImage.DeleteFrameBuffer();
    m_nViewPerspective = -1;
    m_nDeferred = 0;
}

// Decodes into the caller's buffer at the file's own size; the object's name, information and
// pictures stay as they are, but its view value is replaced.
int64_t CImgFileLT::LoadImg(const char16_t* pszPath, CKWFrameBuffer* pFb)
{
    std::lock_guard lock(KitLock());
    if (!pFb) return -1;
    SetLoadingPageOptions();
    _LT_FILEINFO info;
    std::memset(&info, 0, sizeof(info));
    if (!GetInfo(pszPath, &info)) return -1;
    return CreateFrameBuffer(pszPath, pFb, &info, 0, 0) == 1 ? 0 : -1;
}

int64_t CImgFileLT::LoadImg(const char16_t* pszPath)
{
    std::lock_guard lock(KitLock());
    // Must come before the decoding: it clears m_nDeferred, which would otherwise send an ordinary
    // picture through the page branch of CreateFrameBuffer.
    ReleaseImage();
    SetLoadingPageOptions();
    if (!GetInfo(pszPath, &m_FileInfo)) return -1;
    if (kit::IsPageFormat(m_FileInfo.Format)) {
        // A page has no pixels of its own, so success here means only that its information could
        // be read. A rasterising error shows up later, as an empty picture from GetImg.
        m_nDeferred = 1;
    } else if (CreateFrameBuffer(pszPath, &m_Image, &m_FileInfo, 0, 0) != 1) {
        ReleaseImage();
        return -1;
    }
    m_strFileName = pszPath;
    m_nLoaded = 1;
    return 0;
}

int64_t CImgFileLT::SaveImage(CKWFrameBuffer* pFb, const char16_t* pszPath, LONG lOption)
{
    // Without the kit lock: a save reads only the caller's frame buffer
    // (under its read lock) and encodes into memory of its own, and the
    // encoders share no state, so savers on other threads (ten server
    // channels filing at once) no longer wait for each other's encoding.
    if (!pFb || pFb->IsBuffer() || !pszPath || !*pszPath) return -1;
    const kit::CSaveChoice choice = kit::ChooseSaveFormat(pszPath, lOption);
    // The kit writes straight from the frame buffer's own pixels.
    pFb->ReadLock();
    const kit::CKitImage image{pFb->GetBufferByte(), static_cast<int>(pFb->GetWidth()), static_cast<int>(pFb->GetHeight()), pFb};
    const int nResult = kit::SaveFile(pszPath, image, choice.nFormat, choice.nBits, choice.nQFactor);
    pFb->ReadUnlock();
    return nResult == kit::kSuccess ? 0 : -1;
}

// Rasterises a deferred page on the first call and returns the kept picture after that. The result
// is never null; a failure shows as an empty frame buffer, and the next call tries again.
CKWFrameBuffer* CImgFileLT::GetImg()
{
    std::lock_guard lock(KitLock());
    if (m_Image.IsBuffer() && CreateFrameBuffer(m_strFileName, &m_Image, &m_FileInfo, 0, 0) != 1)
        m_Image.DeleteFrameBuffer();
    return &m_Image;
}

// One resized picture is cached, so asking for another size replaces the contents behind a pointer
// returned earlier. The file's own size is served by GetImg.
CKWFrameBuffer* CImgFileLT::GetResizeImg(int nWidth, int nHeight)
{
    std::lock_guard lock(KitLock());
    if (nWidth == m_FileInfo.Width && nHeight == m_FileInfo.Height) return GetImg();
    if (m_ResizeImage.IsBuffer() || static_cast<int>(m_ResizeImage.GetWidth()) != nWidth ||
        static_cast<int>(m_ResizeImage.GetHeight()) != nHeight) {
        m_ResizeImage.DeleteFrameBuffer();
        if (m_nDeferred) {
            // A page is rasterised anew from its file at the requested size instead of being
            // scaled from m_Image, which keeps its detail when enlarged.
            if (CreateFrameBuffer(m_strFileName, &m_ResizeImage, &m_FileInfo, nWidth, nHeight) != 1)
                m_ResizeImage.DeleteFrameBuffer();
        } else if (!m_Image.IsBuffer()) {
            m_Image.SizeChange(&m_ResizeImage, nWidth, nHeight);
        }
    }
    return &m_ResizeImage;
}

// Like GetResizeImg but into the caller's buffer and without the cache. Returns 1 or 0, whereas
// SizeChange reports success as 0.
int CImgFileLT::ResizeImage(CKWFrameBuffer* pDst, int nWidth, int nHeight)
{
    std::lock_guard lock(KitLock());
    if (!pDst) return 0;
    if (m_nDeferred) return CreateFrameBuffer(m_strFileName, pDst, &m_FileInfo, nWidth, nHeight) == 1 ? 1 : 0;
    return !m_Image.IsBuffer() && m_Image.SizeChange(pDst, nWidth, nHeight) == 0 ? 1 : 0;
}

void CImgFileLT::SetEpsOption(int nOption)
{
    // The option takes part only in rasterising pages, so just their kept pictures become stale.
    // Both are dropped and made again on the next request.
    if (nOption != m_nEpsOption && m_nDeferred) {
        m_Image.DeleteFrameBuffer();
        m_ResizeImage.DeleteFrameBuffer();
    }
    m_nEpsOption = nOption;
}

// Decodes the file into pDst and returns 1, or 0 on failure. Size 0 means the file's own. The
// caller must hold KitLock(), because the kit's page options are set here and read by the
// following LoadFile.
int CImgFileLT::CreateFrameBuffer(const char16_t* pszPath, CKWFrameBuffer* pDst, _LT_FILEINFO* pInfo, int nWidth,
                                  int nHeight)
{
    if (!pszPath || !*pszPath || !pDst || !pInfo) return 0;
    int nRasterWidth = 0, nRasterHeight = 0;
    if (m_nDeferred) {
        const double width = pInfo->Width, height = pInfo->Height;
        const double xdpi = pInfo->XResolution, ydpi = pInfo->YResolution;
        // A page without size or resolution cannot be scaled; the division
        // below would have nothing to divide by.
        if (width < 1 || height < 1 || xdpi < 1 || ydpi < 1) return 0;
        // Pages are rasterised at four times the wanted size and scaled down at the end. For a
        // page 600 wide at 96 dpi and nWidth 300, X is 96 * 300 / 600 * 4 = 192, and the raster is
        // 192 * 600 / 96 = 1200 plus the margin, 1220.
        const int X = static_cast<int>(nWidth != 0 && nWidth != pInfo->Width ? xdpi * nWidth / width * 4 : xdpi * 4);
        const int Y = static_cast<int>(nHeight != 0 && nHeight != pInfo->Height ? ydpi * nHeight / height * 4 : ydpi * 4);
        kit::SetPageOptions(kit::CKitPageOptions{X, Y});
        nRasterWidth = RoundUpTo4(static_cast<int>(X * width / xdpi + 0.5)) + kMarginPixels;
        nRasterHeight = RoundUpTo4(static_cast<int>(Y * height / ydpi + 0.5)) + kMarginPixels;
        nWidth += nWidth / pInfo->Width;
        nHeight += nHeight / pInfo->Height;
    }

    kit::CKitBitmap bitmap;
    int nResult = kit::LoadFile(pszPath, nRasterWidth, nRasterHeight, bitmap);
    if (nResult != kit::kSuccess) {
        DebugLine(u"LBitmapBase::Load(%s)=%d(%s) Error frm=%d w=%d h=%d bpp=%d szDsk=%d szMem=%d\n", pszPath, nResult,
                  kit::ErrorString(nResult), pInfo->Format, pInfo->Width, pInfo->Height, pInfo->BitsPerPixel,
                  pInfo->SizeDisk, pInfo->SizeMem);
        if (nResult == kit::kErrorFileNotFound || nResult == kit::kErrorTimeOut) return 0;
        // The restart resets the page options; the deferred ones are put
        // back for the second try.
        const kit::CKitPageOptions options = kit::GetPageOptions();
        LoadLibraries();
        kit::SetPageOptions(options);
        if (kit::LoadFile(pszPath, nRasterWidth, nRasterHeight, bitmap) != kit::kSuccess) return 0;
    }

    const int bw = bitmap.nWidth, bh = bitmap.nHeight;
    CKWFrameBuffer temp;
    // A bitmap already at the file's stated size is decoded straight into the destination; any
    // other goes through temp and is scaled below.
    CKWFrameBuffer* pTarget = bw == pInfo->Width && bh == pInfo->Height ? pDst : &temp;
    pTarget->DeleteFrameBuffer();
    if (pTarget->CreateFrameBuffer(bw, bh, 0) != 0) {
        DebugLine(u"CImgFileLT::CreateFrameBuffer CreateFrameBuffer Error !!");
        return 0;
    }
    // White with a zero alpha byte. Rows skipped in the copy below keep it, and the alpha pass
    // recognises untouched page background by this exact value.
    pTarget->ClearCol(0x00FFFFFF);

    pTarget->WriteLock();
    const bool bTopFirst = bitmap.nViewPerspective == kit::kTopLeft;
    // 0 for files stored top row first, otherwise 1; 100 is added below when the alpha byte
    // carries a key.
    m_nViewPerspective = bTopFirst ? 0 : 1;
    const size_t cbLine = static_cast<size_t>(bw) * 4;
    for (int i = 0; i < bh; ++i) {
        const BYTE* pSrc = bitmap.Row(i);
        if (m_nDeferred && std::all_of(pSrc + cbLine - 4, pSrc + cbLine, [](BYTE b) { return b == 0; })) continue;
        // The frame buffer is always filled top row first: with 10 rows stored bottom first, row 0
        // goes to row 9.
        std::memcpy(pTarget->GetBufferByte() + cbLine * (bTopFirst ? i : bh - 1 - i), pSrc, cbLine);
    }

    DWORD* pPixels = pTarget->GetBufferDWord();
    const size_t nPixels = static_cast<size_t>(bw) * bh;
    // The branches settle the alpha byte. With m_nEpsOption 1, a page's white background stays
    // transparent; otherwise the page is opaque. A transparent colour leaves only its own pixels
    // without forced opacity, a file flagged as transparent keeps its decoded alpha, and all
    // others become opaque.
    if (m_nDeferred && m_nEpsOption == 1) {
        for (size_t i = 0; i < nPixels; ++i)
            if (pPixels[i] != 0x00FFFFFFu) pPixels[i] |= 0xFF000000u;
        m_nViewPerspective += 100;
    } else if (m_nDeferred) {
        for (size_t i = 0; i < nPixels; ++i) pPixels[i] |= 0xFF000000u;
    } else if (bitmap.bTransparentColour) {
        for (size_t i = 0; i < nPixels; ++i)
            if (pPixels[i] != bitmap.dwTransparentColour) pPixels[i] |= 0xFF000000u;
        m_nViewPerspective += 100;
    } else if (pInfo->Flags & LT_FILEINFO_TRANSPARENCY) {
        m_nViewPerspective += 100;
    } else {
        for (size_t i = 0; i < nPixels; ++i) pPixels[i] |= 0xFF000000u;
    }
    pTarget->WriteUnlock();

    // The margin is present only if the kit delivered exactly the raster asked for; a bitmap of
    // another size is left untrimmed.
    if (m_nDeferred && bw == nRasterWidth && bh == nRasterHeight) {
        const int t = TopMarginRows(*pTarget);
        const int r = RightMarginColumns(*pTarget);
        CKWFrameBuffer trimmed;
        if (trimmed.CreateFrameBuffer(bw - r, bh - t, 0) != 0) return 0;
        // Skips t rows at the top and r columns at the right: a 1220 by 820 raster with full
        // margins becomes 1200 by 800.
        trimmed.FbCopy(pTarget, 0, t, bw - r, bh - t, 0, 0, 0);
        if (pTarget == pDst) {
            *pDst = trimmed;
        } else {
            temp.DeleteFrameBuffer();
            temp = trimmed;
        }
    }
    // Has to precede the scaling, so that mixing of neighbouring pixels at the drawing's edge
    // meets its colours instead of the white background.
    if (m_nDeferred && m_nEpsOption == 1) CoverRGB(pTarget);

    if (pTarget != pDst) {
        const int nOutWidth = nWidth != 0 ? nWidth : pInfo->Width;
        const int nOutHeight = nHeight != 0 ? nHeight : pInfo->Height;
        if (temp.SizeChange(pDst, nOutWidth, nOutHeight) != 0) {
            pDst->DeleteFrameBuffer();
            DebugLine(u"CImgFileLT::CreateFrameBuffer Resize Error !!");
            return 0;
        }
    }
    return 1;
}

// Pixels are stored blue, green, red, alpha.
void CImgFileLT::SumRGB(const BYTE* pPixel, DWORD& dwRed, DWORD& dwGreen, DWORD& dwBlue)
{
    dwRed += pPixel[2];
    dwGreen += pPixel[1];
    dwBlue += pPixel[0];
}

// Gives each transparent pixel the average colour of the opaque pixels in a disc around it and
// leaves its alpha at zero, so the visible shape does not change. Pictures under 7 pixels on
// either side are left alone.
void CImgFileLT::CoverRGB(CKWFrameBuffer* pFb)
{
    if (!pFb || pFb->IsBuffer()) return;
    const int w = static_cast<int>(pFb->GetWidth()), h = static_cast<int>(pFb->GetHeight());
    if (w < 7 || h < 7) return;
    // Half widths of the disc's rows, from 3 above to 3 below.
    static constexpr int s_halfWidth[7] = {1, 2, 3, 3, 3, 2, 1};
    pFb->WriteLock();
    BYTE* pBits = pFb->GetBufferByte();
    // Only opaque pixels count as neighbours and only transparent ones
    // change, so the result does not depend on the order of the pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = pBits + (static_cast<size_t>(y) * w + x) * 4;
            if (p[3] != 0) continue;
            // The disc covers at most 3 + 5 + 7 + 7 + 7 + 5 + 3 = 37 pixels, so a sum reaches at
            // most 37 * 255 = 9435.
            DWORD dwRed = 0, dwGreen = 0, dwBlue = 0, dwCount = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                const int ny = y + dy;
                if (ny < 0 || ny >= h) continue;
                const int nHalf = s_halfWidth[dy + 3];
                for (int nx = std::max(0, x - nHalf); nx <= std::min(w - 1, x + nHalf); ++nx) {
                    const BYTE* q = pBits + (static_cast<size_t>(ny) * w + nx) * 4;
                    if (q[3] == 0) continue;
                    SumRGB(q, dwRed, dwGreen, dwBlue);
                    ++dwCount;
                }
            }
            // Without an opaque pixel in reach the old colour stays, which also avoids a division
            // by zero.
            if (dwCount == 0) continue;
            p[2] = static_cast<BYTE>(dwRed / dwCount);
            p[1] = static_cast<BYTE>(dwGreen / dwCount);
            p[0] = static_cast<BYTE>(dwBlue / dwCount);
        }
    pFb->WriteUnlock();
}
