/*
 * Holds a bitmap as a header block with its colour table and a block of pixel data, and loads,
 * saves, packs and paints it. The blocks may be the object's own, the caller's or parts of a
 * mapped file; m_nBmihAlloc, m_nImageAlloc, m_pSection and m_pFile record what has to be released,
 * and Empty acts on them. Where the image follows the table in one block, the entry count and
 * table pointer are worked out first, because the image's address depends on them. Drawing
 * converts the pixels to top-down 32-bit rows unless they are stored that way.
 */
#include "raster/Dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/File.h"
#include "platform/FileMapping.h"
#include "raster/DibPainter.h"
#include "raster/ImageFileIo.h"

// Read checks what the file announces against what is there: the header
// block (sized by the image offset) and the image (sized by the header)
// must lie inside the file before they are allocated, the colour table
// must fit in the header block, plain rows must fill the announced
// picture, and run-length data must be able to expand to it. A mapped file is checked the same way before it is used. A file
// that fails any check gives 0 and an empty object.

IMPLEMENT_SERIAL(CDib, CObject, 0)

namespace {

constexpr WORD kBmType = 0x4D42;     // "BM"
constexpr DWORD kFileHeader = 14;
constexpr DWORD kInfoHeader = 40;

// A header inside a mapped file or a caller's packed bitmap sits at any
// address (14 bytes into a BMP file, for one), so it is read by copying.
BITMAPINFOHEADER Hdr(const BITMAPINFOHEADER* p)
{
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof(h));
    return h;
}

bool IsCreatableBitCount(int n) { return n == 1 || n == 4 || n == 8 || n == 16 || n == 24 || n == 32; }

// Colour-table entries a header announces; nPrevious for bit counts that
// have no rule.
int EntriesOf(const BITMAPINFOHEADER& h, int nPrevious)
{
    // A count of 2147483648 or more turns negative in the cast; Read and AttachMapFile refuse such
    // a header.
    if (h.biClrUsed != 0) return static_cast<int>(h.biClrUsed);
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16:
    case 24:
    case 32: return 0;
    default: return nPrevious;
    }
}

uint64_t PlainRowBytes(const BITMAPINFOHEADER& h)
{
    // Rows are padded to whole 32-bit units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes.
    return (static_cast<uint64_t>(h.biBitCount) * static_cast<uint32_t>(h.biWidth) + 31) / 32 * 4;
}

// Widened to 64 bits before the sign is turned, because the lowest 32-bit height, -2147483648, has
// no positive 32-bit counterpart.
uint64_t AbsHeight(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? 0ull - static_cast<int64_t>(h.biHeight) : h.biHeight; }

// The image size rule of the format, in 32-bit arithmetic as the format's
// own readers compute it.
DWORD SizeOf(const BITMAPINFOHEADER& h)
{
    if (h.biSizeImage != 0) return h.biSizeImage;
    return static_cast<DWORD>(PlainRowBytes(h) * AbsHeight(h));
}

// The plain size in full precision, for checks against real data.
uint64_t PlainSize64(const BITMAPINFOHEADER& h) { return PlainRowBytes(h) * AbsHeight(h); }

// Both forms store whole rows, so their size follows from width, height and bit count.
bool IsPlain(DWORD dwCompression) { return dwCompression == BI_RGB || dwCompression == BI_BITFIELDS; }

// What Read and AttachMapFile ask of a header before the image is taken:
// a bit count the class can paint, a picture within the picture limit, and
// run-length data that could expand to the announced picture (a run of two
// bytes gives at most 255 pixels), so that painting never expands a small
// file into a huge picture. cbImage is the image size already checked
// against the file.
bool HeaderFitsImage(const BITMAPINFOHEADER& h, DWORD cbImage)
{
    if (!IsCreatableBitCount(h.biBitCount)) return false;
    const bool bRle8 = h.biCompression == BI_RLE8, bRle4 = h.biCompression == BI_RLE4;
    // Run-length data is tied to its bit count; ToPlainRows would not decode another pairing.
    if ((bRle8 && h.biBitCount != 8) || (bRle4 && h.biBitCount != 4)) return false;
    return kw::PictureFitsData(h.biWidth, static_cast<int64_t>(AbsHeight(h)), cbImage, [&](uint64_t w, uint64_t y) {
        if (bRle8 || bRle4) return kw::LeastCodedBytes(w * y, 255, 2);
        return IsPlain(h.biCompression) ? PlainSize64(h) : 0;
    });
}

// Serves 8 and 4 bits, the two run-length depths. At 4 bits the even pixel is the high half of its
// byte and the neighbour in the other half is kept: pixel 3 goes into the low half of byte 1.
void PutIndex(BYTE* pRow, int nBitCount, LONG x, BYTE v)
{
    if (nBitCount == 8) {
        pRow[x] = v;
    } else {
        BYTE& b = pRow[x / 2];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (v & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (v << 4));
    }
}

// The leftmost pixel sits in the highest bits: at 1 bit, pixel 10 is bit 5 of byte 1.
BYTE GetIndex(const BYTE* pRow, int nBitCount, LONG x)
{
    switch (nBitCount) {
    case 1: return (pRow[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (x & 1) ? (pRow[x / 2] & 0x0F) : (pRow[x / 2] >> 4);
    default: return pRow[x];
    }
}

// Run-length data to plain rows (stored order: bottom row first). Pixels
// the data leaves out stay 0; data that ends early ends the picture.
void DecodeRle(const BYTE* p, size_t n, int nBitCount, LONG w, LONG h, size_t nPitch, BYTE* pOut)
{
    LONG x = 0, y = 0;
    size_t i = 0;
    // x stops at the row's end: a row that runs on past it until an escape
    // would otherwise count beyond any integer.
    auto put = [&](BYTE v) {
        if (x >= w) return;
        if (y < h) PutIndex(pOut + static_cast<size_t>(y) * nPitch, nBitCount, x, v);
        ++x;
    };
    while (i + 2 <= n && y < h) {
        const BYTE b0 = p[i], b1 = p[i + 1];
        i += 2;
        if (b0 > 0) {
            // A run repeats one byte. At 4 bits its two halves alternate, so the bytes 05 12 give
            // the pixels 1 2 1 2 1.
            for (int k = 0; k < b0; ++k) put(nBitCount == 8 ? b1 : ((k & 1) ? (b1 & 0x0F) : (b1 >> 4)));
        } else if (b1 == 0) {
            x = 0;
            ++y;
        } else if (b1 == 1) {
            break;
        } else if (b1 == 2) {
            if (i + 2 > n) break;
            // A jump: the next two bytes are added to x and y. The pixels passed over keep the 0
            // that ToPlainRows filled in.
            x = std::min<LONG>(x + p[i], w);
            y += p[i + 1];
            i += 2;
        } else {
            // Literal pixels are padded to an even number of bytes: 5 pixels at 4 bits take 3
            // bytes, and i moves on by 4. A block that reaches past the data ends the decoding
            // before it is read.
            const size_t nBytes = nBitCount == 8 ? b1 : (b1 + 1u) / 2;
            if (i + nBytes > n) break;
            for (int k = 0; k < b1; ++k) put(nBitCount == 8 ? p[i + k] : GetIndex(p + i, 4, k));
            i += (nBytes + 1) & ~size_t{1};
        }
    }
}

// Plain indexed rows (stored order) to RLE8 or RLE4 data.
std::vector<BYTE> EncodeRle(const BYTE* pRows, int nBitCount, LONG w, LONG h, size_t nPitch)
{
    std::vector<BYTE> out;
    for (LONG y = 0; y < h; ++y) {
        const BYTE* pRow = pRows + static_cast<size_t>(y) * nPitch;
        auto px = [&](LONG x) { return GetIndex(pRow, nBitCount, x); };
        LONG x = 0;
        while (x < w) {
            // A run stops at 255 because its length has to fit one byte.
            LONG nRun = 1;
            while (x + nRun < w && nRun < 255 && px(x + nRun) == px(x)) ++nRun;
            if (nRun >= 2) {
                out.push_back(static_cast<BYTE>(nRun));
                out.push_back(nBitCount == 8 ? px(x) : static_cast<BYTE>(px(x) << 4 | px(x)));
                x += nRun;
                continue;
            }
            // Literals are gathered up to the next pair of equal pixels, which starts a run. At 8
            // bits the row 5 5 5 7 8 9 9 becomes 03 05, 01 07, 01 08, 02 09.
            LONG nLit = 1;
            while (x + nLit < w && nLit < 255 && !(x + nLit + 1 < w && px(x + nLit) == px(x + nLit + 1))) ++nLit;
            // A zero byte followed by 0, 1 or 2 is an escape, so one or two literals cannot form a
            // literal block and go out as runs of length 1.
            if (nLit < 3) {
                for (LONG k = 0; k < nLit; ++k) {
                    out.push_back(1);
                    out.push_back(nBitCount == 8 ? px(x + k) : static_cast<BYTE>(px(x + k) << 4));
                }
            } else {
                out.push_back(0);
                out.push_back(static_cast<BYTE>(nLit));
                const size_t nStart = out.size();
                if (nBitCount == 8) {
                    for (LONG k = 0; k < nLit; ++k) out.push_back(px(x + k));
                } else {
                    for (LONG k = 0; k < nLit; k += 2)
                        out.push_back(static_cast<BYTE>(px(x + k) << 4 | (k + 1 < nLit ? px(x + k + 1) : 0)));
                }
                // Blocks are padded to an even length, as DecodeRle expects: the 8-bit literals 1
                // 2 3 become 00 03 01 02 03 00.
                if ((out.size() - nStart) & 1) out.push_back(0);
            }
            x += nLit;
        }
        out.push_back(0);
        // 00 00 ends a row and 00 01 ends the picture, so the last row gets the second form.
        out.push_back(y + 1 < h ? 0 : 1);
    }
    return out;
}

} // namespace

CDib::CDib() = default;

CDib::CDib(CSize size, int nBitCount)
{
    MakeHeader(size.cx, size.cy, nBitCount, 0);
    // MakeHeader leaves the table entries unset, so they are cleared here. No image is allocated;
    // CreateSection can supply one.
    if (m_lpBMIH && m_nColorTableEntries > 0) std::memset(m_lpvColorTable, 0, 4u * m_nColorTableEntries);
}

CDib::CDib(int nWidth, int nHeight, int nBitCount, int nInvert) { Create(nWidth, nHeight, nBitCount, nInvert); }

CDib::CDib(void* pBits, CSize size, int nBitCount, int nInvert) { AttachImage(pBits, size, nBitCount, nInvert); }

CDib::~CDib() { Empty(); }

// Allocates header and colour table as one block without releasing an earlier one, so an object in
// use must be emptied first. nInvert 1 stores a negative height, which marks a top-down picture:
// 100 rows are kept as -100. If the allocation fails, m_lpBMIH stays null, and callers test that.
void CDib::MakeHeader(int nWidth, int nHeight, int nBitCount, int nInvert)
{
    BITMAPINFOHEADER h{};
    h.biSize = kInfoHeader;
    h.biWidth = nWidth;
    h.biHeight = nInvert == 1 ? -nHeight : nHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(nBitCount);
    const int nEntries = EntriesOf(h, m_nColorTableEntries);
    h.biClrUsed = h.biClrImportant = static_cast<DWORD>(nEntries);
    BYTE* pBlock = new (std::nothrow) BYTE[kInfoHeader + 4u * nEntries];
    if (!pBlock) return;
    std::memcpy(pBlock, &h, sizeof(h));
    m_lpBMIH = reinterpret_cast<BITMAPINFOHEADER*>(pBlock);
    m_nBmihAlloc = 1;
    ComputePaletteSize(nBitCount);
    ComputeMetrics();
}

void CDib::ComputePaletteSize(int)
{
    if (m_lpBMIH) m_nColorTableEntries = EntriesOf(Hdr(m_lpBMIH), m_nColorTableEntries);
}

// The table directly follows the 40 header bytes. Callers with a packed bitmap then find the image
// by adding m_nColorTableEntries to the table pointer.
void CDib::ComputeMetrics()
{
    if (!m_lpBMIH) return;
    m_dwSizeImage = SizeOf(Hdr(m_lpBMIH));
    m_lpvColorTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_lpBMIH) + kInfoHeader);
}

// Arguments are checked before Empty, so a bad size or bit count leaves the old picture in place,
// while a later failure leaves the object empty. The pixels are left for the caller to fill.
BOOL CDib::Create(int nWidth, int nHeight, int nBitCount, int nInvert)
{
    if (nWidth <= 0 || nHeight <= 0 || !IsCreatableBitCount(nBitCount)) return FALSE;
    Empty();
    MakeHeader(nWidth, nHeight, nBitCount, nInvert);
    if (!m_lpBMIH) return FALSE;
    // The 32-bit size rule wraps for pictures beyond 4 GB; such a size
    // would give an image smaller than its rows.
    if (PlainSize64(Hdr(m_lpBMIH)) != m_dwSizeImage) {
        Empty();
        return FALSE;
    }
    m_lpImage = new (std::nothrow) BYTE[m_dwSizeImage ? m_dwSizeImage : 1];
    if (!m_lpImage) {
        Empty();
        return FALSE;
    }
    m_nImageAlloc = 1;
    return TRUE;
}

// The pixels stay the caller's: m_nImageAlloc remains 0, so Empty does not free them, and they
// must live as long as the object uses them. The accepted bit counts are those that get no colour
// table.
BOOL CDib::AttachImage(void* pBits, CSize size, int nBitCount, int nInvert)
{
    if (nBitCount != 16 && nBitCount != 24 && nBitCount != 32) return FALSE;
    Empty();
    MakeHeader(size.cx, size.cy, nBitCount, nInvert);
    m_lpImage = static_cast<BYTE*>(pBits);
    return m_lpBMIH ? TRUE : FALSE;
}

BOOL CDib::AttachMemory(void* pPackedDib, BOOL bMustDelete, void* hGlobal)
{
    Empty();
    if (!pPackedDib) return FALSE;
    m_lpBMIH = static_cast<BITMAPINFOHEADER*>(pPackedDib);
    m_hGlobal = hGlobal;
    // Header, table and image are one block, so one mark covers them. 0 leaves the block to the
    // caller, 2 frees hGlobal with GlobalFree, and 1 uses delete[], which needs a block made with
    // new BYTE[].
    m_nBmihAlloc = !bMustDelete ? 0 : (hGlobal ? 2 : 1);
    ComputePaletteSize(Hdr(m_lpBMIH).biBitCount);
    ComputeMetrics();
    m_lpImage = reinterpret_cast<BYTE*>(m_lpvColorTable + m_nColorTableEntries);
    MakePalette();
    return TRUE;
}

// Points header, table and image into the mapped view, so the pixels are not copied. The file is
// checked before Empty runs, so a refused file leaves the object's earlier picture as it was. On
// success the object owns the file and the view until DetachMapFile.
BOOL CDib::AttachMapFile(const char16_t* pszPath, BOOL bShare)
{
    auto* pFile = new CFile;
    CFileException ex;
    if (!pszPath || !pFile->Open(pszPath, CFile::modeRead | CFile::typeBinary |
                                              (bShare ? CFile::shareDenyWrite : CFile::shareExclusive), &ex)) {
        delete pFile;
        return FALSE;
    }
    size_t cbFile = 0;
    void* pView = nullptr;
    try {
        // If the length query throws, cbFile stays 0, the mapping is skipped and the failure path
        // below releases the file.
        cbFile = static_cast<size_t>(pFile->GetLength());
    } catch (CFileException* e) {
        e->Delete();
    }
    if (cbFile >= kFileHeader + kInfoHeader) pView = KwMapViewOfFile(pFile->m_hFile, cbFile, FALSE);
    bool bOk = pView != nullptr;
    if (bOk) {
        const BYTE* p = static_cast<const BYTE*>(pView);
        const BITMAPINFOHEADER h = Hdr(reinterpret_cast<const BITMAPINFOHEADER*>(p + kFileHeader));
        // Summed in 64 bits so that large header values cannot wrap. A picture of 100 by 50 pixels
        // at 8 bits needs 14 + 40 + 1024 + 5000 = 6078 bytes.
        const uint64_t nNeed = uint64_t{kFileHeader} + kInfoHeader +
                               4ull * static_cast<uint32_t>(EntriesOf(h, m_nColorTableEntries)) + SizeOf(h);
        bOk = kw::GetLe16(p) == kBmType && EntriesOf(h, m_nColorTableEntries) >= 0 && nNeed <= cbFile &&
              (!IsPlain(h.biCompression) || PlainSize64(h) <= SizeOf(h)) && HeaderFitsImage(h, SizeOf(h));
    }
    if (!bOk) {
        KwUnmapViewOfFile(pView, cbFile);
        pFile->Abort();
        delete pFile;
        return FALSE;
    }
    Empty();
    m_pFile = pFile;
    m_lpvFile = pView;
    m_cbMap = cbFile;
    m_lpBMIH = reinterpret_cast<BITMAPINFOHEADER*>(static_cast<BYTE*>(pView) + kFileHeader);
    ComputePaletteSize(Hdr(m_lpBMIH).biBitCount);
    ComputeMetrics();
    m_lpImage = reinterpret_cast<BYTE*>(m_lpvColorTable + m_nColorTableEntries);
    MakePalette();
    return TRUE;
}

// Writes the bitmap to a new BMP file and from then on uses the copy inside the mapping. On
// failure the object keeps its picture, but a file of that name has been created or emptied by
// then if the open succeeded.
BOOL CDib::CopyToMapFile(const char16_t* pszPath)
{
    if (!m_lpBMIH || !pszPath) return FALSE;
    const DWORD cbHeader = static_cast<DWORD>(GetSizeHeader());
    const size_t cbFile = kFileHeader + cbHeader + static_cast<size_t>(m_dwSizeImage);
    auto* pFile = new CFile;
    CFileException ex;
    if (!pFile->Open(pszPath, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary | CFile::shareExclusive,
                     &ex)) {
        delete pFile;
        return FALSE;
    }
    void* pView = nullptr;
    try {
        // The view is to cover cbFile bytes, so the new, empty file has to be that long before it
        // is mapped.
        pFile->SetLength(cbFile);
        pView = KwMapViewOfFile(pFile->m_hFile, cbFile, TRUE);
    } catch (CFileException* e) {
        e->Delete();
    }
    if (!pView) {
        pFile->Abort();
        delete pFile;
        return FALSE;
    }
    BYTE* p = static_cast<BYTE*>(pView);
    kw::MakeBmpFileHeader(p, cbHeader, m_dwSizeImage);
    std::memcpy(p + kFileHeader, m_lpBMIH, cbHeader);
    if (m_lpImage) std::memcpy(p + kFileHeader + cbHeader, m_lpImage, m_dwSizeImage);
    // Has to wait until both copies are made, because it releases the memory they read from.
    Empty();
    m_pFile = pFile;
    m_lpvFile = pView;
    m_cbMap = cbFile;
    m_lpBMIH = reinterpret_cast<BITMAPINFOHEADER*>(p + kFileHeader);
    m_lpImage = p + kFileHeader + cbHeader;
    ComputePaletteSize(Hdr(m_lpBMIH).biBitCount);
    ComputeMetrics();
    MakePalette();
    return TRUE;
}

// Leaves the header, table and image pointers into the view unchanged; Empty, which calls this
// first, resets them.
void CDib::DetachMapFile()
{
    if (!m_pFile) return;
    KwUnmapViewOfFile(m_lpvFile, m_cbMap);
    m_pFile->Abort();
    delete m_pFile;
    m_pFile = nullptr;
    m_lpvFile = nullptr;
    m_cbMap = 0;
}

// Gives a bitmap that has a header but no image a zero-filled one. m_nImageAlloc stays 0 because
// Empty frees the memory through m_pSection; marking it as well would free it twice. Null means no
// header, an image already present or no memory.
void* CDib::CreateSection(CDibPainter*)
{
    if (!m_lpBMIH || m_lpImage) return nullptr;
    m_pSection = new (std::nothrow) BYTE[m_dwSizeImage ? m_dwSizeImage : 1]();
    m_lpImage = m_pSection;
    return m_pSection;
}

// The marks decide how the blocks are released, so they are reset last. For a mapped file both are
// 0, and the pointers into the view are dropped without being freed. Afterwards the pointers are
// null, so a second call releases nothing.
void CDib::Empty()
{
    DetachMapFile();
    if (m_nBmihAlloc == 1)
        delete[] reinterpret_cast<BYTE*>(m_lpBMIH);
    else if (m_nBmihAlloc == 2)
        GlobalFree(m_hGlobal);
    if (m_nImageAlloc == 1) delete[] m_lpImage;
    m_palette.clear();
    delete[] m_pSection;
    m_pSection = nullptr;
    m_lpvColorTable = nullptr;
    m_lpImage = nullptr;
    m_lpBMIH = nullptr;
    m_hGlobal = nullptr;
    m_nBmihAlloc = 0;
    m_nImageAlloc = 0;
    m_dwSizeImage = 0;
    m_nColorTableEntries = 0;
}

BOOL CDib::Draw(CDibPainter* pDC, CPoint origin, CSize size)
{
    // FALSE means there is no bitmap. A picture that could not be painted still gives TRUE, as
    // DrawImpl returns nothing else.
    if (!m_lpBMIH) return FALSE;
    return DrawImpl(pDC, origin.x, origin.y, size.cx, size.cy, 0, 0, GetWidth(), GetHeight());
}

BOOL CDib::Draw(CDibPainter* pDC, CRect rcDest, CRect rcSrc)
{
    if (!m_lpBMIH) return FALSE;
    return DrawImpl(pDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height(), rcSrc.left, rcSrc.top,
                    rcSrc.Width(), rcSrc.Height());
}

BOOL CDib::DrawVfw(CDibPainter* pDC, CPoint origin, CSize size)
{
    // Unlike Draw, an empty object counts as success here.
    if (!m_lpBMIH) return TRUE;
    return Draw(pDC, origin, size);
}

BOOL CDib::DrawVfw(CDibPainter* pDC, CRect rcDest, CRect rcSrc)
{
    if (!m_lpBMIH) return TRUE;
    return Draw(pDC, rcDest, rcSrc);
}

BOOL CDib::DrawImpl(CDibPainter* pDC, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, LONG xSrc, LONG ySrc, LONG cxSrc,
                    LONG cySrc)
{
    if (!pDC) return TRUE;
    const LONG w = GetWidth(), h = GetHeight();
    // The painter takes the row pitch as a LONG; a bitmap whose rows of
    // 32-bit pixels do not fit one draws nothing.
    const int64_t nPitch = int64_t{w} * 4;
    if (w <= 0 || h <= 0 || nPitch > INT32_MAX) return TRUE;
    // Source rows of a bottom-up bitmap are counted from its bottom edge;
    // the painter counts from the top.
    const LONG ySrcTop = GetInvert() ? ySrc : static_cast<LONG>(int64_t{h} - ySrc - cySrc);
    // Plain top-down 32-bit pixels go to the painter straight from the image. Other forms are
    // first converted into a buffer that lives for this call.
    if (GetBitCount() == 32 && IsPlain(Hdr(m_lpBMIH).biCompression) && GetInvert() && m_lpImage &&
        PlainSize64(Hdr(m_lpBMIH)) <= m_dwSizeImage) {
        pDC->StretchPixels(xDst, yDst, cxDst, cyDst, m_lpImage, w, h, static_cast<LONG>(nPitch), xSrc, ySrcTop, cxSrc, cySrc);
        return TRUE;
    }
    std::vector<BYTE> pixels;
    // Without memory for the converted picture nothing is painted, and the call still returns
    // TRUE.
    try {
        if (ToTopDown32(pixels))
            pDC->StretchPixels(xDst, yDst, cxDst, cyDst, pixels.data(), w, h, static_cast<LONG>(nPitch), xSrc, ySrcTop, cxSrc, cySrc);
    } catch (const std::bad_alloc&) {
    }
    return TRUE;
}

// Unpacks the image but keeps the stored row order, so ToTopDown32 still has to turn bottom-up
// pictures. It fails without an image, for plain data shorter than its rows, for sizes beyond 32
// bits and for codings DecodeRle does not know.
bool CDib::ToPlainRows(std::vector<BYTE>& out) const
{
    if (!m_lpBMIH || !m_lpImage || Hdr(m_lpBMIH).biWidth <= 0) return false;
    const uint64_t nPlain = PlainSize64(Hdr(m_lpBMIH));
    if (nPlain > UINT32_MAX) return false;
    const int nBitCount = Hdr(m_lpBMIH).biBitCount;
    if (IsPlain(Hdr(m_lpBMIH).biCompression)) {
        if (m_dwSizeImage < nPlain) return false;
        out.assign(m_lpImage, m_lpImage + nPlain);
        return true;
    }
    const bool bRle = (Hdr(m_lpBMIH).biCompression == BI_RLE8 && nBitCount == 8) ||
                      (Hdr(m_lpBMIH).biCompression == BI_RLE4 && nBitCount == 4);
    if (!bRle) return false;
    // DecodeRle writes just the pixels it finds in the data, so the rest must be 0 beforehand.
    out.assign(nPlain, 0);
    DecodeRle(m_lpImage, m_dwSizeImage, nBitCount, Hdr(m_lpBMIH).biWidth, GetHeight(), GetLineByte(), out.data());
    return true;
}

// Gives four bytes a pixel. For indexed, 16-bit and 24-bit sources these are blue, green, red and
// a 0; a 32-bit pixel is copied whole, fourth byte included.
bool CDib::ToTopDown32(std::vector<BYTE>& out) const
{
    std::vector<BYTE> rows;
    if (!ToPlainRows(rows)) return false;
    const LONG w = GetWidth(), h = GetHeight();
    const int nBitCount = GetBitCount();
    const size_t nPitch = GetLineByte();
    out.assign(static_cast<size_t>(w) * h * 4, 0);
    for (LONG y = 0; y < h; ++y) {
        // In a bottom-up picture of 3 rows, output row 0 comes from stored row 2.
        const BYTE* pIn = rows.data() + static_cast<size_t>(GetInvert() ? y : h - 1 - y) * nPitch;
        BYTE* pOut = out.data() + static_cast<size_t>(y) * w * 4;
        for (LONG x = 0; x < w; ++x, pOut += 4) {
            switch (nBitCount) {
            case 1:
            case 4:
            case 8: {
                const BYTE i = GetIndex(pIn, nBitCount, x);
                // An index beyond the table would read past its end; such a pixel stays 0, which
                // is black.
                if (i < m_nColorTableEntries) {
                    pOut[0] = m_lpvColorTable[i].rgbBlue;
                    pOut[1] = m_lpvColorTable[i].rgbGreen;
                    pOut[2] = m_lpvColorTable[i].rgbRed;
                }
                break;
            }
            case 16: {
                // Five bits a colour with blue lowest, shifted up by 3, so the highest value 31
                // becomes 248 and not 255.
                const WORD v = kw::GetLe16(pIn + 2 * x);
                pOut[0] = static_cast<BYTE>((v & 0x1F) << 3);
                pOut[1] = static_cast<BYTE>(((v >> 5) & 0x1F) << 3);
                pOut[2] = static_cast<BYTE>(((v >> 10) & 0x1F) << 3);
                break;
            }
            case 24:
                std::memcpy(pOut, pIn + 3 * x, 3);
                break;
            case 32:
                std::memcpy(pOut, pIn + 4 * x, 4);
                break;
            default:
                return false;
            }
        }
    }
    return true;
}

int CDib::UsePalette(CDibPainter*, BOOL) { return 0; }

// Copies the table into m_palette with the reserved byte cleared; the table itself is not touched,
// and later changes to it need another call. FALSE just means there is no table, and the loading
// methods ignore it.
BOOL CDib::MakePalette()
{
    if (m_nColorTableEntries <= 0 || !m_lpvColorTable) return FALSE;
    m_palette.clear();
    for (int i = 0; i < m_nColorTableEntries; ++i) {
        RGBQUAD q = m_lpvColorTable[i];
        q.rgbReserved = 0;
        m_palette.push_back(q);
    }
    return TRUE;
}

BOOL CDib::SetSystemPalette(CDibPainter*)
{
    // A painter is never a palette device, so there is no system palette
    // to take over.
    return FALSE;
}

// Packs 4-bit or 8-bit pixels as run-length data or unpacks them. Both ways go through plain rows,
// so a packed picture may be packed again. The new header and image are complete before Empty
// releases the old ones, so FALSE leaves the bitmap unchanged. After success both blocks are the
// object's own, and a mapped file is let go.
BOOL CDib::Compress(CDibPainter*, BOOL bCompress)
{
    const int nBitCount = GetBitCount();
    // CreateSection has handed out the address of a section's pixels, and replacing the image
    // would free them under its user.
    if ((nBitCount != 4 && nBitCount != 8) || m_pSection) return FALSE;
    if (m_dwSizeImage == 0) return FALSE;
    try {
        std::vector<BYTE> rows;
        if (!ToPlainRows(rows)) return FALSE;
        const DWORD cbHeader = static_cast<DWORD>(GetSizeHeader());
        std::vector<BYTE> image;
        BITMAPINFOHEADER h = Hdr(m_lpBMIH);
        if (bCompress) {
            // Run-length bitmaps are bottom-up by definition.
            if (GetInvert()) return FALSE;
            image = EncodeRle(rows.data(), nBitCount, GetWidth(), GetHeight(), GetLineByte());
            h.biCompression = nBitCount == 4 ? BI_RLE4 : BI_RLE8;
        } else {
            image = std::move(rows);
            h.biCompression = BI_RGB;
        }
        if (image.empty()) return FALSE;
        // Needed for packed data: with 0 here SizeOf would return the plain size instead.
        h.biSizeImage = static_cast<DWORD>(image.size());
        BYTE* pHeader = new BYTE[cbHeader];
        std::memcpy(pHeader, m_lpBMIH, cbHeader);
        std::memcpy(pHeader, &h, sizeof(h));
        // The non-throwing form gives the chance to release pHeader, which the catch below cannot
        // reach.
        BYTE* pImage = new (std::nothrow) BYTE[image.size()];
        if (!pImage) {
            delete[] pHeader;
            return FALSE;
        }
        std::memcpy(pImage, image.data(), image.size());
        Empty();
        m_lpBMIH = reinterpret_cast<BITMAPINFOHEADER*>(pHeader);
        m_nBmihAlloc = 1;
        m_lpImage = pImage;
        m_nImageAlloc = 1;
        ComputePaletteSize(nBitCount);
        ComputeMetrics();
        MakePalette();
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

// Writes at the file's current position: file header, header block with colour table, image. After
// an exception the parts written so far stay in the file.
BOOL CDib::Write(CFile* pFile)
{
    if (!m_lpBMIH || !pFile || (!m_lpImage && m_dwSizeImage != 0)) return FALSE;
    const DWORD cbHeader = static_cast<DWORD>(GetSizeHeader());
    BYTE fh[kFileHeader];
    kw::MakeBmpFileHeader(fh, cbHeader, m_dwSizeImage);
    try {
        pFile->Write(fh, sizeof(fh));
        pFile->Write(m_lpBMIH, cbHeader);
        if (m_dwSizeImage) pFile->Write(m_lpImage, m_dwSizeImage);
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Reads from the file's current position, so the bitmap may follow other data. The earlier picture
// is dropped at the start, whatever the outcome.
BOOL CDib::Read(CFile* pFile)
{
    Empty();
    if (!pFile) return FALSE;
    try {
        BYTE fh[kFileHeader];
        if (pFile->Read(fh, sizeof(fh)) != sizeof(fh) || kw::GetLe16(fh) != kBmType) return FALSE;
        const DWORD dwOffset = kw::GetLe32(fh + 10);
        if (dwOffset < kFileHeader + kInfoHeader) return FALSE;
        // Bytes left behind the file header. The min keeps the unsigned subtraction from wrapping
        // if the position lies past the end.
        const uint64_t nLeft = pFile->GetLength() - std::min(pFile->GetLength(), pFile->GetPosition());
        const DWORD cbBlock = dwOffset - kFileHeader;
        if (cbBlock > nLeft) return FALSE;
        m_lpBMIH = reinterpret_cast<BITMAPINFOHEADER*>(new BYTE[cbBlock]);
        // Marked as owned at once, so that Empty frees the block on the failures below.
        m_nBmihAlloc = 1;
        if (pFile->Read(m_lpBMIH, cbBlock) != cbBlock) {
            Empty();
            return FALSE;
        }
        const BITMAPINFOHEADER h = Hdr(m_lpBMIH);
        const int nEntries = EntriesOf(h, 0);
        // 256 entries need 40 + 1024 = 1064 bytes, so the image offset of such a file must be at
        // least 14 + 1064 = 1078.
        if (nEntries < 0 || kInfoHeader + 4ull * static_cast<uint32_t>(nEntries) > cbBlock) {
            Empty();
            return FALSE;
        }
        // Plain rows must all be there; a header that announces fewer image
        // bytes than its rows need, or whose size does not fit 32 bits, is
        // refused.
        const DWORD dwSize = SizeOf(h);
        if (IsPlain(h.biCompression) && PlainSize64(h) > dwSize) {
            Empty();
            return FALSE;
        }
        // cbBlock was checked against nLeft above, so this subtraction cannot go below 0.
        if (dwSize > nLeft - cbBlock || !HeaderFitsImage(h, dwSize)) {
            Empty();
            return FALSE;
        }
        m_lpImage = new BYTE[dwSize ? dwSize : 1];
        m_nImageAlloc = 1;
        if (pFile->Read(m_lpImage, dwSize) != dwSize) {
            Empty();
            return FALSE;
        }
        // MakePalette reads the table pointer and the entry count, so both are set before it is
        // called.
        m_dwSizeImage = dwSize;
        m_lpvColorTable = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_lpBMIH) + kInfoHeader);
        m_nColorTableEntries = nEntries;
        MakePalette();
        return TRUE;
    } catch (CFileException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    Empty();
    return FALSE;
}

void CDib::Serialize(CArchive& ar)
{
    // Write and Read bypass the archive and use its file directly, so the buffer is flushed first
    // to bring the file position in step.
    ar.Flush();
    if (ar.IsStoring())
        Write(ar.GetFile());
    else
        Read(ar.GetFile());
}

CSize CDib::GetDimensions() const
{
    if (!m_lpBMIH) return CSize(0, 0);
    return CSize(Hdr(m_lpBMIH).biWidth, GetHeight());
}

int CDib::GetWidth() const { return m_lpBMIH ? Hdr(m_lpBMIH).biWidth : 0; }

// The number of rows without the sign; GetInvert tells whether they are stored from the top.
int CDib::GetHeight() const { return m_lpBMIH ? static_cast<int>(AbsHeight(Hdr(m_lpBMIH))) : 0; }

int CDib::GetInvert() const { return m_lpBMIH && Hdr(m_lpBMIH).biHeight < 0 ? 1 : 0; }

int CDib::GetBitCount() const { return m_lpBMIH ? Hdr(m_lpBMIH).biBitCount : 0; }

int CDib::GetLineByte() const
{
    if (!m_lpBMIH) return 0;
    // The row rule of PlainRowBytes in 32-bit steps: 5 pixels at 8 bits give (40 + 31) / 8 = 8,
    // and clearing the two low bits leaves 8.
    return static_cast<int>(((static_cast<DWORD>(Hdr(m_lpBMIH).biBitCount) * Hdr(m_lpBMIH).biWidth + 31) / 8) & ~3u);
}
