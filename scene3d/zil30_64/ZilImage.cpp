// The loader's exports: the image record, per-pixel access, block copies,
// resampling, alpha division, drawing, the Targa writer and the file-kind
// check. No exception leaves an export: each becomes the export's failure.
#include "scene3d/zil30_64/ZilImage.h"

#include "scene3d/zil30_64/ZilReaders.h"

#include "platform/CodePage.h"
#include "platform/DibTarget.h"
#include "platform/File.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace zil {

// Gives the image a new zeroed buffer and records its size and format. The old buffer is let go
// only after the new one exists, so a failure leaves the image as it was.
int SizeImage(ZilImage* pImage, int32_t width, int32_t height, int format)
{
    // A pair of negative sizes multiplies to a positive count; neither
    // describes a picture, so both fail.
    if (width < 0 || height < 0) return -1;
    const int64_t cb = int64_t{width} * height * BytesPerPixel(format);
    if (cb > 0x7FFFFFFF) return -1;
    // Every pixel a reader does not reach reads as 0 rather than as what
    // the heap held before.
    auto* pBits = static_cast<uint8_t*>(std::calloc(cb ? static_cast<size_t>(cb) : 1, 1));
    // An empty picture asks for one byte, so null here can only mean that the allocation failed.
    if (!pBits) return -1;
    // Borrowed pixels belong to someone else and are not freed. The new block is the image's own,
    // which is why the flag is cleared below.
    if (!pImage->borrowed) std::free(pImage->bits);
    pImage->bits = pBits;
    pImage->borrowed = 0;
    pImage->width = width;
    pImage->height = height;
    pImage->format = format;
    return 0;
}

// Hands a decoder a buffer of tight four-byte rows in blue, green, red, alpha order. A BGRA image
// lends its own pixels; another format gets the scratch buffer, and its pixels reach the image
// only when Finish runs. Null means failure.
uint8_t* CBgraTarget::Begin(int32_t width, int32_t height)
{
    if (SizeImage(m_pImage, width, height, m_format) != 0) return nullptr;
    if (m_format == ZIL_FORMAT_BGRA) return m_pImage->bits;
    try {
        m_scratch.assign(static_cast<size_t>(width) * height * 4, 0);
    } catch (const std::bad_alloc&) {
        // Turned into null so that a decoder has a single failure to test for.
        return nullptr;
    }
    return m_scratch.data();
}

// Converts the scratch pixels to the image's format, and does nothing for BGRA, where the decoder
// wrote in place. It needs a successful Begin first, because the scratch buffer must hold four
// bytes for each pixel of the image.
void CBgraTarget::Finish()
{
    if (m_format == ZIL_FORMAT_BGRA) return;
    const uint8_t* p = m_scratch.data();
    for (int y = 0; y < m_pImage->height; ++y)
        for (int x = 0; x < m_pImage->width; ++x, p += 4) zilSetPixel(m_pImage, x, y, p[2], p[1], p[0], p[3]);
}

} // namespace zil

namespace {

using zil::BytesPerPixel;

// Byte positions of red, green, blue and alpha (-1: none) for the six
// known formats; false for any other code.
bool ChannelPositions(int format, int& r, int& g, int& b, int& a)
{
    // On false the four positions are left unset, so callers must test the result before they
    // index with them.
    switch (format) {
    case ZIL_FORMAT_RGB: r = 0, g = 1, b = 2, a = -1; return true;
    case ZIL_FORMAT_BGR: r = 2, g = 1, b = 0, a = -1; return true;
    case ZIL_FORMAT_RGBA: r = 0, g = 1, b = 2, a = 3; return true;
    case ZIL_FORMAT_BGRA: r = 2, g = 1, b = 0, a = 3; return true;
    case ZIL_FORMAT_ARGB: r = 1, g = 2, b = 3, a = 0; return true;
    case ZIL_FORMAT_ABGR: r = 3, g = 2, b = 1, a = 0; return true;
    default: return false;
    }
}

// Also refuses a null image and one without pixels, so the pixel accessors need no further test
// before they form an address.
bool Inside(const ZilImage* p, int x, int y)
{
    return p && p->bits && x >= 0 && y >= 0 && x < p->width && y < p->height;
}

// The common frame of the creators: it makes the record, lets read fill it, and returns it only
// when read gives 0. Any other result or an exception releases the record and gives null.
template <typename Reader>
ZilImage* Create(Reader&& read)
{
    // Zeroed memory leaves bits null and borrowed 0, so zilReleaseImage can take the record at
    // whatever point read gave up.
    auto* pImage = static_cast<ZilImage*>(std::calloc(1, sizeof(ZilImage)));
    if (!pImage) return nullptr;
    int nResult = -1;
    try {
        nResult = read(pImage);
    } catch (...) {
        nResult = -1;
    }
    if (nResult != 0) {
        zilReleaseImage(pImage);
        return nullptr;
    }
    return pImage;
}

// Runs fn and turns an exception into the failure value. That value's type is also the return
// type, so a caller returning a float must pass -1.0f rather than -1.
template <typename Fn, typename Result>
Result Guarded(Result failure, Fn&& fn)
{
    try {
        return fn();
    } catch (...) {
        return failure;
    }
}

// Copies the clipped block between the image and the caller's rows; the
// caller's rows are the copied length apart and start at its first byte
// whatever was clipped.
int CopyBlock(const ZilImage* p, int row, int column, int columns, int rows, const uint8_t* pFrom, uint8_t* pTo)
{
    // Exactly one of pFrom and pTo is set, and it decides the direction. A block starting past the
    // right or bottom edge fails, while one that starts before the image is clipped.
    if (!p || !p->bits || row >= p->height || column >= p->width) return -1;
    // The count must shrink before the start is reset: row -2 with 5 rows becomes row 0 with 3
    // rows.
    if (row < 0) rows += row, row = 0;
    if (column < 0) columns += column, column = 0;
    if (rows <= 0 || columns <= 0) return -1;
    const int bpp = BytesPerPixel(p->format);
    // Comparing with the space left avoids the sum column + columns, which could overflow. In an
    // image 12 wide, 5 columns from column 10 become 2.
    const int nCopied = columns > p->width - column ? p->width - column : columns;
    const size_t cbRow = static_cast<size_t>(nCopied) * bpp;
    for (int i = 0; i < rows && row + i != p->height; ++i) {
        uint8_t* pImageRow = p->bits + (static_cast<size_t>(row + i) * p->width + column) * bpp;
        const size_t nBlock = static_cast<size_t>(i) * cbRow;
        if (pFrom) std::memcpy(pImageRow, pFrom + nBlock, cbRow);
        else std::memcpy(pTo + nBlock, pImageRow, cbRow);
    }
    return 0;
}

// One output column's or row's source position, its neighbour (-1 past
// the edge) and the neighbour's weight.
struct CTap {
    int n0 = 0;
    // Nearest sampling fills in n0 alone; n1 and f then keep these defaults and are not read.
    int n1 = -1;
    float f = 0.0f;
};

// Writes height tight rows of width pixels to pOut, reading one tap per output column from xs and
// one per row from ys. BPP is a template argument so that the inner copies and loops have a fixed
// size.
template <int BPP>
void Stretch(const ZilImage* p, int width, int height, const CTap* xs, const CTap* ys, int nearest, uint8_t* pOut)
{
    const size_t cbRow = static_cast<size_t>(p->width) * BPP;
    for (int y = 0; y < height; ++y) {
        const CTap& ty = ys[y];
        const uint8_t* pRow0 = p->bits + ty.n0 * cbRow;
        if (nearest) {
            for (int x = 0; x < width; ++x, pOut += BPP) std::memcpy(pOut, pRow0 + xs[x].n0 * BPP, BPP);
            continue;
        }
        const uint8_t* pRow1 = ty.n1 >= 0 ? p->bits + ty.n1 * cbRow : nullptr;
        const float fy = ty.f;
        for (int x = 0; x < width; ++x, pOut += BPP) {
            const CTap& tx = xs[x];
            const uint8_t* p00 = pRow0 + tx.n0 * BPP;
            // A missing neighbour is replaced by the pixel itself. Its weight is 0 in that case,
            // because only the last source column or row lacks one and no position lies beyond it.
            const uint8_t* p10 = tx.n1 >= 0 ? pRow0 + tx.n1 * BPP : p00;
            const uint8_t* p01 = pRow1 ? pRow1 + tx.n0 * BPP : p00;
            const uint8_t* p11 = pRow1 && tx.n1 >= 0 ? pRow1 + tx.n1 * BPP : p00;
            const float fx = tx.f;
            for (int k = 0; k < BPP; ++k) {
                // Blends down each side first, then across. With 100 above 200 and fy 0.25, left
                // is 125; with right at 225 and fx 0.5 the result is 175. The cast to a byte drops
                // the fraction and does not round.
                const float left = p00[k] + (static_cast<float>(p01[k]) - p00[k]) * fy;
                const float right = p10[k] + (static_cast<float>(p11[k]) - p10[k]) * fy;
                pOut[k] = static_cast<uint8_t>(static_cast<int>(left + (right - left) * fx));
            }
        }
    }
}

bool IsTargaExtension(const char* pszExt)
{
    // Three spellings count as Targa, ".tar" among them, in any mix of case.
    return zilSameTextNoCase(pszExt, ".TGA") || zilSameTextNoCase(pszExt, ".targa") ||
           zilSameTextNoCase(pszExt, ".tar");
}

// The extension of the path's last name, from its last dot; empty without.
std::string ExtensionOf(const char* pszPath)
{
    const std::string strPath(pszPath);
    // The folder part is cut off first so that a dot in a folder name is not taken for an
    // extension: "a.b/name" gives an empty string.
    const size_t nName = strPath.find_last_of("\\/");
    const std::string strName = nName == std::string::npos ? strPath : strPath.substr(nName + 1);
    const size_t nDot = strName.rfind('.');
    return nDot == std::string::npos ? std::string() : strName.substr(nDot);
}

bool OpenShared(CFile& file, const char* pszPath)
{
    const CString strPath(kw::Cp932ToUtf16(pszPath).c_str());
    return file.Open(strPath.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary) != 0;
}

// Tells the file's kind from its first 16 bytes. Targa has no signature at the start, so it comes
// last, judged by the end of the file or by the extension. A file that opens but cannot be read
// gives ZIL_FILE_NONE.
int CheckHeader(const char* pszPath)
{
    const std::string strExt = ExtensionOf(pszPath);
    uint8_t head[16] = {};
    UINT n = 0;
    {
        CFile file;
        if (!OpenShared(file, pszPath)) return ZIL_FILE_CANNOT_OPEN;
        try {
            n = file.Read(head, sizeof head);
        } catch (CFileException* e) {
            e->Delete();
            return ZIL_FILE_NONE;
        }
    }
    // The bound is the count really read, so the zeros left in head after a short file are not
    // compared. The length comes from strlen, so a signature passed here must not contain a zero
    // byte.
    auto has = [&](UINT nAt, const char* psz) {
        const size_t cb = std::strlen(psz);
        return nAt + cb <= n && std::memcmp(head + nAt, psz, cb) == 0;
    };
    auto isDigit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    auto isLetter = [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (has(0, "BM")) return ZIL_FILE_BMP;
    if (n >= 6 && has(0, "GIF") && isDigit(head[3]) && isDigit(head[4]) && isLetter(head[5])) return ZIL_FILE_GIF;
    if (has(0, "\xFF\xD8")) return ZIL_FILE_JPEG;
    if (has(0, "\x89PNG\r\n\x1A\n")) return ZIL_FILE_PNG;
    if (has(0, "RIFF") && has(8, "AVI")) return ZIL_FILE_AVI;
    // Two bytes are enough here, while LoadImageWithCodec wants four, so a file reported as TIFF
    // can still fail to load.
    if (has(0, "II") || has(0, "MM")) return ZIL_FILE_TIFF;
    if (has(0, "8BPS")) return ZIL_FILE_PSD;
    uint8_t tail[18] = {};
    {
        CFile file;
        if (!OpenShared(file, pszPath)) return ZIL_FILE_CANNOT_OPEN;
        try {
            // Tested before the seek, which would otherwise aim before the start of the file.
            if (file.GetLength() < sizeof tail) return ZIL_FILE_NONE;
            // The last 18 bytes of a Targa footer are the 16-character signature, a dot and a
            // zero, so the signature sits at the front of tail.
            file.Seek(-static_cast<LONGLONG>(sizeof tail), CFile::end);
            if (file.Read(tail, sizeof tail) != sizeof tail) return ZIL_FILE_NONE;
        } catch (CFileException* e) {
            e->Delete();
            return ZIL_FILE_NONE;
        }
    }
    // Either sign is enough, since older Targa files carry no footer and can only be known by
    // their extension.
    if (IsTargaExtension(strExt.c_str()) || std::memcmp(tail, "TRUEVISION-XFILE", 16) == 0) return ZIL_FILE_TARGA;
    return ZIL_FILE_NONE;
}

// Builds the whole file in memory, an 18-byte header, four bytes per pixel and a 26-byte footer,
// and then writes it in one call.
int SaveTarga(const ZilImage* p, const char* pszPath)
{
    if (!p || !p->bits || p->width < 0 || p->height < 0) return -1;
    zil::Bytes out(18, 0);
    // Type 2 is uncompressed true colour.
    out[2] = 2;
    // Sizes are stored low byte first: a width of 300 becomes 44 and 1.
    out[12] = static_cast<uint8_t>(p->width), out[13] = static_cast<uint8_t>(p->width >> 8);
    out[14] = static_cast<uint8_t>(p->height), out[15] = static_cast<uint8_t>(p->height >> 8);
    out[16] = 32;
    // This bit puts the origin at the top left, which matches the loop below writing row 0 first.
    out[17] = 0x20;
    out.reserve(out.size() + static_cast<size_t>(p->width) * p->height * 4 + 26);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x) {
            // Images without alpha are saved opaque.
            unsigned char r = 0, g = 0, b = 0, a = 255;
            // For a format without alpha the call leaves a alone, so the 255 set above is what
            // gets stored.
            zilGetPixel(p, x, y, &r, &g, &b, &a);
            out.insert(out.end(), {b, g, r, a});
        }
    // The eight leading zeros are two offsets, both saying that the optional areas are absent.
    static const char s_footer[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                      'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    out.insert(out.end(), s_footer, s_footer + sizeof s_footer);
    return zil::WriteWholeFile(pszPath, out.data(), out.size());
}

// Gives -9 when the image is null or not BGRA, or the kind is neither JPEG nor TIFF, and -1 for
// later failures. Encoding finishes in memory first, so a failed encoder never touches the file.
int zilSaveImageWithCodec(const ZilImage* p, const char* pszPath, int nKind)
{
    if (!p || p->format != ZIL_FORMAT_BGRA || (nKind != ZIL_FILE_JPEG && nKind != ZIL_FILE_TIFF)) return -9;
    if (!p->bits) return -1;
    zil::Bytes out;
    const int nResult = nKind == ZIL_FILE_JPEG ? zil::EncodeJpeg(p, out) : zil::EncodeTiff(p, out);
    if (nResult != 0) return -1;
    return zil::WriteWholeFile(pszPath, out.data(), out.size());
}

} // namespace

extern "C" {

int zilSameTextNoCase(const char* psz1, const char* psz2)
{
    // Null matches nothing, not even another null. Equal lengths let the loop watch the end of the
    // first string alone.
    if (!psz1 || !psz2 || std::strlen(psz1) != std::strlen(psz2)) return 0;
    // Moves capitals onto small letters, 'A' (65) to 97. Other bytes move by 32 too, which keeps
    // them distinct from the letters and from each other.
    auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? int{c} : c + 32; };
    for (; *psz1; ++psz1, ++psz2)
        if (fold(static_cast<unsigned char>(*psz1)) != fold(static_cast<unsigned char>(*psz2))) return 0;
    return 1;
}

int zilCheckHeader(const char* pszPath)
{
    if (!pszPath) return ZIL_FILE_CANNOT_OPEN;
    return Guarded(ZIL_FILE_NONE, [&] { return CheckHeader(pszPath); });
}

ZilImage* zilCreateFromAVI(const char* pszPath, int format, int frame)
{
    return Create([&](ZilImage* p) { return pszPath ? zil::ReadAviFrame(p, pszPath, format, frame) : -1; });
}

ZilImage* zilCreateFromBMP(const char* pszPath, int format)
{
    return Create([&](ZilImage* p) { return zil::LoadImageWithCodec(p, pszPath, format); });
}

// Ignores its arguments and always gives null, which a caller sees as an ordinary failed load.
ZilImage* zilCreateFromDDS(const char*, int) { return nullptr; }
ZilImage* zilCreateFromPSD(const char* pszPath, int format)
{
    return Create([&](ZilImage* p) {
        // The file's bytes live only until the lambda returns, so nothing in the image may point
        // into them afterwards.
        zil::Bytes data;
        if (!pszPath || zil::ReadWholeFile(pszPath, data) != 0) return -1;
        return zil::ReadPsd(p, data, format);
    });
}

// Frames count from 0. A frame past the last one gives null, because the parser reaches the end of
// the file's blocks with no count to fill in.
ZilImage* zilCreateFromGIF(const char* pszPath, int format, int frame)
{
    return Create([&](ZilImage* p) {
        zil::Bytes data;
        if (!pszPath || zil::ReadWholeFile(pszPath, data) != 0) return -1;
        return zil::ReadGif(p, data.data(), data.size(), format, frame, nullptr);
    });
}

// These three can share the BMP creator because the decoder is chosen by content. Targa, PSD and
// AVI files are not among the contents it knows and need their own creators.
ZilImage* zilCreateFromJPEG(const char* pszPath, int format) { return zilCreateFromBMP(pszPath, format); }
ZilImage* zilCreateFromPNG(const char* pszPath, int format) { return zilCreateFromBMP(pszPath, format); }
ZilImage* zilCreateFromTIFF(const char* pszPath, int format) { return zilCreateFromBMP(pszPath, format); }

ZilImage* zilCreateFromTARGA(const char* pszPath, int format)
{
    return Create([&](ZilImage* p) {
        zil::Bytes data;
        if (!pszPath || zil::ReadWholeFile(pszPath, data) != 0) return -1;
        return zil::ReadTarga(p, data, format);
    });
}

ZilImage* zilCreateImage(int width, int height, int format)
{
    return Create([&](ZilImage* p) { return zil::SizeImage(p, width, height, format); });
}

// Takes null as nothing to do. Borrowed pixels stay with their owner, but the record itself is
// always freed.
void zilReleaseImage(ZilImage* pImage)
{
    if (!pImage) return;
    if (!pImage->borrowed) std::free(pImage->bits);
    std::free(pImage);
}

int zilGetWidth(const ZilImage* p) { return p ? p->width : 0; }
int zilGetHeight(const ZilImage* p) { return p ? p->height : 0; }
// The pointer is good only until the image is released or given a new buffer by SizeImage.
void* zilGetBitsPtr(const ZilImage* p) { return p ? p->bits : nullptr; }
int zilGetInterlaced(const ZilImage* p) { return p ? p->interlaced : 0; }
float zilGetAspect(const ZilImage* p) { return p ? p->aspect : 0.0f; }
int zilGetDelayTime(const ZilImage* p) { return p ? p->delayTime : 0; }
int zilGetUserInput(const ZilImage* p) { return p ? p->userInput : 0; }
int zilDisposalMethod(const ZilImage* p) { return p ? p->disposalMethod : 0; }

// Each output pointer may be null. The colour is copied even when the result is 0, so the result
// must be tested before the colour is used; a null image writes nothing.
int zilGetTransparent(const ZilImage* p, int* r, int* g, int* b, int* a)
{
    if (!p) return 0;
    if (r) *r = p->transparentColor[0];
    if (g) *g = p->transparentColor[1];
    if (b) *b = p->transparentColor[2];
    if (a) *a = p->transparentColor[3];
    return p->hasTransparent;
}

int zilGetBackground(const ZilImage* p, int* r, int* g, int* b, int* a)
{
    if (!p) return 0;
    if (r) *r = p->backgroundColor[0];
    if (g) *g = p->backgroundColor[1];
    if (b) *b = p->backgroundColor[2];
    if (a) *a = p->backgroundColor[3];
    return p->hasBackground;
}

// Outside the image the outputs keep their values, and so does a for a format without alpha.
// Callers therefore set defaults first. The four pointers must not be null.
void zilGetPixel(const ZilImage* p, int x, int y, unsigned char* r, unsigned char* g, unsigned char* b,
                 unsigned char* a)
{
    if (!Inside(p, x, y)) return;
    int nr, ng, nb, na;
    if (!ChannelPositions(p->format, nr, ng, nb, na)) {
        *r = *g = *b = *a = 0;
        return;
    }
    // Widening y first keeps the product of row and width out of int range limits.
    const uint8_t* px = p->bits + (static_cast<size_t>(y) * p->width + x) * BytesPerPixel(p->format);
    *r = px[nr], *g = px[ng], *b = px[nb];
    if (na >= 0) *a = px[na];
}

// Pixels outside the image are ignored, and alpha is dropped where the format has no place for it.
void zilSetPixel(ZilImage* p, int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    int nr, ng, nb, na;
    if (!Inside(p, x, y) || !ChannelPositions(p->format, nr, ng, nb, na)) return;
    uint8_t* px = p->bits + (static_cast<size_t>(y) * p->width + x) * BytesPerPixel(p->format);
    px[nr] = r, px[ng] = g, px[nb] = b;
    if (na >= 0) px[na] = a;
}

// The caller's pixels must already be in the image's own format, as bytes are copied without
// conversion.
int zilDrawPixels(ZilImage* p, int row, int column, int columns, int rows, const void* pPixels)
{
    if (!pPixels) return -1;
    return CopyBlock(p, row, column, columns, rows, static_cast<const uint8_t*>(pPixels), nullptr);
}

int zilReadPixels(const ZilImage* p, int row, int column, int columns, int rows, void* pBuffer)
{
    if (!pBuffer) return -1;
    return CopyBlock(p, row, column, columns, rows, nullptr, static_cast<uint8_t*>(pBuffer));
}

// Resamples the whole image into tight rows in its own format, with the corner pixels landing on
// the corners. The buffer must hold width times height pixels.
int zilStretchReadPixels(const ZilImage* p, int width, int height, void* pBuffer, int nearest)
{
    // An image without pixels has no neighbour to take, whatever its size
    // claims.
    if (!p || !p->bits || !pBuffer || p->width <= 0 || p->height <= 0) return -1;
    if (width <= 0 || height <= 0) return 0;
    return Guarded(-1, [&] {
        const int W = p->width, H = p->height;
        const int bpp = BytesPerPixel(p->format);
        // Each output column and row has one source position and weight,
        // the same on every row and column: worked out once.
        auto taps = [&](int nOut, int nIn) {
            std::vector<CTap> out(static_cast<size_t>(nOut));
            for (int i = 0; i < nOut; ++i) {
                // Runs from 0 to 1 so that the first and last outputs meet the first and last
                // sources. A single output takes position 0, which avoids dividing by zero.
                const float t = nOut == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(nOut - 1);
                CTap& tap = out[i];
                if (nearest) {
                    // Adding a half rounds to the nearest: for 4 sources and 3 outputs, the middle
                    // one is 3 * 0.5 + 0.5, which gives index 2.
                    tap.n0 = static_cast<int>(static_cast<float>(nIn - 1) * t + 0.5f);
                    if (tap.n0 >= nIn) tap.n0 = nIn - 1;
                    continue;
                }
                const float s = static_cast<float>(nIn - 1) * t;
                tap.n0 = static_cast<int>(s);
                tap.f = s - static_cast<float>(tap.n0);
                // A float cannot hold every large integer, so nIn - 1 may round up to nIn; the
                // clamp keeps the index inside the image.
                if (tap.n0 >= nIn) tap.n0 = nIn - 1, tap.f = 0.0f;
                // A neighbour past the edge is the pixel itself.
                tap.n1 = tap.n0 + 1 < nIn ? tap.n0 + 1 : -1;
            }
            return out;
        };
        const std::vector<CTap> xs = taps(width, W), ys = taps(height, H);
        if (bpp == 4) Stretch<4>(p, width, height, xs.data(), ys.data(), nearest, static_cast<uint8_t*>(pBuffer));
        else Stretch<3>(p, width, height, xs.data(), ys.data(), nearest, static_cast<uint8_t*>(pBuffer));
        return 0;
    });
}

// Divides each colour by its alpha in place: 64 at alpha 128 becomes 64 * 255 / 128, which is 127.
// Gives 0 for a null image or one of three bytes per pixel, else 1.
int zilModulationAlpha(ZilImage* p)
{
    if (!p || BytesPerPixel(p->format) == 3) return 0;
    int nr, ng, nb, na;
    if (!p->bits || !ChannelPositions(p->format, nr, ng, nb, na)) return 1;
    uint8_t* px = p->bits;
    const size_t nPixels = static_cast<size_t>(p->width) * p->height;
    for (size_t i = 0; i < nPixels; ++i, px += 4) {
        const unsigned a = px[na];
        // Alpha 0 would divide by zero; such pixels keep their colour.
        if (a == 0) continue;
        for (int c : {nr, ng, nb}) px[c] = static_cast<uint8_t>(px[c] * 255u / a);
    }
    return 1;
}

int zilStretchDIBits(void* hdc, const ZilImage* p, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                     int ySrc, int srcWidth, int srcHeight, unsigned rasterOperation)
{
    if (!p || !p->bits) return -1;
    return Guarded(-1, [&] {
        ZilImage* pCopy = nullptr;
        const ZilImage* pDraw = p;
        // The header below describes 32-bit pixels stored blue first, which is the BGRA layout, so
        // other formats are drawn from a temporary copy.
        if (p->format != ZIL_FORMAT_BGRA) {
            pCopy = zilCreateImage(p->width, p->height, ZIL_FORMAT_BGRA);
            if (!pCopy) return -1;
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) {
                    unsigned char r = 0, g = 0, b = 0, a = 255;
                    zilGetPixel(p, x, y, &r, &g, &b, &a);
                    zilSetPixel(pCopy, x, y, r, g, b, a);
                }
            pDraw = pCopy;
        }
        BITMAPINFO info {};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = pDraw->width;
        // A negative height marks the rows as top-down, the order in which the image stores them.
        info.bmiHeader.biHeight = -pDraw->height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage = static_cast<DWORD>(pDraw->width) * pDraw->height * 4;
        // The handle crosses the C interface as a plain pointer and must point to a KwDibTarget.
        const int nLines = StretchDIBits(static_cast<KwDibTarget*>(hdc), xDest, yDest, destWidth, destHeight, xSrc,
                                         ySrc, srcWidth, srcHeight, pDraw->bits, &info, DIB_RGB_COLORS,
                                         rasterOperation);
        // Must follow the drawing call, which reads the copy's pixels. Without a copy the pointer
        // is null and nothing happens.
        zilReleaseImage(pCopy);
        return nLines;
    });
}

int zilSaveToTARGA(const ZilImage* p, const char* pszPath)
{
    if (!pszPath) return -1;
    return Guarded(-1, [&] { return SaveTarga(p, pszPath); });
}

// The last argument is ignored. The image must be BGRA, as no conversion is made before encoding.
int zilSaveToJPEG(const ZilImage* p, const char* pszPath, int)
{
    if (!pszPath) return -1;
    return Guarded(-1, [&] { return zilSaveImageWithCodec(p, pszPath, ZIL_FILE_JPEG); });
}

int zilSaveToTIFF(const ZilImage* p, const char* pszPath, const void*)
{
    if (!pszPath) return -1;
    return Guarded(-1, [&] { return zilSaveImageWithCodec(p, pszPath, ZIL_FILE_TIFF); });
}

int zilGetFrameCountFromGIF(const char* pszPath)
{
    return Guarded(-1, [&] {
        zil::Bytes data;
        int nFrames = -1;
        if (!pszPath || zil::ReadWholeFile(pszPath, data) != 0) return -1;
        // With no image and frame -1 no picture ever matches, so the parser walks every frame and
        // fills in the count at the trailer. A file that ends before its trailer gives -1.
        return zil::ReadGif(nullptr, data.data(), data.size(), 0, -1, &nFrames) == 0 ? nFrames : -1;
    });
}

int zilGetFrameCountFromAVI(const char* pszPath)
{
    return Guarded(-1, [&] { return pszPath ? zil::CountAviFrames(pszPath) : -1; });
}

float zilGetFrameRateFromAVI(const char* pszPath)
{
    return Guarded(-1.0f, [&] { return pszPath ? zil::AviFrameRate(pszPath) : -1.0f; });
}

} // extern "C"
