/*
 * Loads picture files as BGRA images and reads a picture's declared size without decoding it.
 * LoadZilImageBounded first asks Lm3dPictureFileSize, which reads the start of the file and has
 * Lm3dPictureSizeOfBytes parse it; a picture over the bound is refused, otherwise LoadZilImage
 * picks a reader by the file's kind. The kind check and the decode run under one process-wide
 * mutex, while the header parsing needs no lock.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

// Atomic because a test sets it without the lock while loads on other threads may be reading it.
std::atomic<void (*)(int)> s_pfnProbe {nullptr};

// The mutex is not recursive: Lm3dPictureFileSize lets it go before LoadZilImageBounded goes on to
// LoadZilImage, which takes it again.
std::mutex& ImageLoaderLock()
{
    static std::mutex s_cs;
    return s_cs;
}

ZilImage* CreateOfKind(int nKind, const char* pszPath)
{
    switch (nKind) {
    case ZIL_FILE_BMP: return zilCreateFromBMP(pszPath, ZIL_FORMAT_BGRA);
    case ZIL_FILE_GIF: return zilCreateFromGIF(pszPath, ZIL_FORMAT_BGRA, 0);
    case ZIL_FILE_JPEG: return zilCreateFromJPEG(pszPath, ZIL_FORMAT_BGRA);
    case ZIL_FILE_PNG: return zilCreateFromPNG(pszPath, ZIL_FORMAT_BGRA);
    case ZIL_FILE_TARGA: return zilCreateFromTARGA(pszPath, ZIL_FORMAT_BGRA);
    case ZIL_FILE_DDS: return zilCreateFromDDS(pszPath, ZIL_FORMAT_BGRA);
    case ZIL_FILE_TIFF: return zilCreateFromTIFF(pszPath, ZIL_FORMAT_BGRA);
    default: return nullptr;            // AVI and PSD among them: no texture file
    }
}

} // namespace

ZilImage* LoadZilImage(const char16_t* pszPath)
{
    ZilImage* pImage = nullptr;
    int nError = 0;
    const std::unique_ptr<char[]> pszAnsi(AllocAnsiFromWide(pszPath));
    {
        std::lock_guard lock(ImageLoaderLock());
        if (auto pfn = s_pfnProbe.load()) pfn(1);
        // Cleared so the code reported is this load's, not an earlier call's.
        errno = 0;
        // A path that did not convert is null, which zilCheckHeader answers with no kind.
        pImage = CreateOfKind(zilCheckHeader(pszAnsi.get()), pszAnsi.get());
        // Saved before the probe and the unlock, either of which could change errno.
        nError = errno;
        if (auto pfn = s_pfnProbe.load()) pfn(0);
    }
    if (!pImage) {
        char szText[256] = {};
        // This is the GNU form of strerror_r: it returns the text's address, which need not be
        // szText, so the returned pointer is the one to use.
        const char* pszText = strerror_r(nError, szText, sizeof szText);
        const std::u16string strText = kw::Utf8ToUtf16(pszText ? pszText : "");
        DebugTrace(u"zilCreate error:%d...%s\n", nError, strText.c_str());
    }
    return pImage;
}

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }

// Refuses 0 and anything over INT_MAX and then leaves the outputs untouched, so callers can pass
// raw header values and use 0 for an invalid one.
bool Answer(uint64_t w, uint64_t h, int* pnWidth, int* pnHeight)
{
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    *pnWidth = static_cast<int>(w);
    *pnHeight = static_cast<int>(h);
    return true;
}

// The start-of-frame segment of a JPEG stream, walked segment by segment.
bool JpegSize(const uint8_t* p, size_t cb, int* pnWidth, int* pnHeight)
{
    size_t at = 2;
    while (at + 4 <= cb) {
        if (p[at] != 0xFF) return false;
        const uint8_t nMarker = p[at + 1];
        if (nMarker == 0xFF) {          // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip.
        if (nMarker == 0x01 || (nMarker >= 0xD0 && nMarker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (nMarker == 0xD9 || nMarker == 0xDA) return false;   // no frame before the scan
        const size_t cbSegment = Be16(p + at + 2);
        if (cbSegment < 2) return false;
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        const bool bFrame = nMarker >= 0xC0 && nMarker <= 0xCF && nMarker != 0xC4 && nMarker != 0xC8 && nMarker != 0xCC;
        if (bFrame) {
            if (cbSegment < 7 || at + 9 > cb) return false;
            // One precision byte follows the length, then the height at 5 and the width at 7, so
            // the height comes first in the file.
            return Answer(Be16(p + at + 7), Be16(p + at + 5), pnWidth, pnHeight);
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next one at 20. Refusing lengths below 2 keeps the walk from stalling inside a
        // segment.
        at += 2 + cbSegment;
    }
    return false;
}

// The first directory's width and length tags of a TIFF file.
bool TiffSize(const uint8_t* p, size_t cb, int* pnWidth, int* pnHeight)
{
    const bool bLittle = p[0] == 'I';
    const auto u16 = [&](size_t at) { return bLittle ? Le16(p + at) : Be16(p + at); };
    const auto u32 = [&](size_t at) { return bLittle ? Le32(p + at) : Be32(p + at); };
    // Held in 64 bits so that adding to an offset near 4 GiB cannot wrap past the bounds checks.
    const uint64_t nDirectory = u32(4);
    if (nDirectory + 2 > cb) return false;
    const uint64_t nEntries = u16(static_cast<size_t>(nDirectory));
    uint64_t w = 0, h = 0;
    for (uint64_t i = 0; i < nEntries; ++i) {
        const uint64_t at = nDirectory + 2 + 12 * i;
        if (at + 12 > cb) return false;
        const size_t e = static_cast<size_t>(at);
        const uint16_t nTag = u16(e), nType = u16(e + 2);
        if (nTag != 256 && nTag != 257) continue;
        // A 16-bit value fills the first two bytes of the four-byte field in either byte order.
        // Any type but 3 and 4 gives 0, which Answer refuses.
        const uint64_t v = nType == 3 ? u16(e + 8) : nType == 4 ? u32(e + 8) : 0;
        (nTag == 256 ? w : h) = v;
    }
    return Answer(w, h, pnWidth, pnHeight);
}

} // namespace

bool Lm3dPictureSizeOfBytes(const uint8_t* p, size_t cb, bool bTarga, int* pnWidth, int* pnHeight)
{
    if (!p || !pnWidth || !pnHeight) return false;
    if (cb >= 24 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0)
        return Answer(Be32(p + 16), Be32(p + 20), pnWidth, pnHeight);
    if (cb >= 4 && p[0] == 0xFF && p[1] == 0xD8) return JpegSize(p, cb, pnWidth, pnHeight);
    if (cb >= 10 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
        return Answer(Le16(p + 6), Le16(p + 8), pnWidth, pnHeight);
    if (cb >= 26 && p[0] == 'B' && p[1] == 'M') {
        if (Le32(p + 14) == 12) return Answer(Le16(p + 18), Le16(p + 20), pnWidth, pnHeight);
        const int32_t w = static_cast<int32_t>(Le32(p + 18)), h = static_cast<int32_t>(Le32(p + 22));
        // A negative height marks rows stored from the top down, so -600 answers 600; a negative
        // width becomes 0 and is refused.
        return Answer(w < 0 ? 0 : uint64_t(w), h == INT32_MIN ? 0 : uint64_t(h < 0 ? -int64_t(h) : h), pnWidth, pnHeight);
    }
    if (cb >= 20 && std::memcmp(p, "DDS ", 4) == 0) return Answer(Le32(p + 16), Le32(p + 12), pnWidth, pnHeight);
    if (cb >= 8 && (std::memcmp(p, "II*\0", 4) == 0 || std::memcmp(p, "MM\0*", 4) == 0))
        return TiffSize(p, cb, pnWidth, pnHeight);
    // Targa has no signature at its start, so it is tried last and only on the caller's word.
    if (bTarga && cb >= 18) return Answer(Le16(p + 12), Le16(p + 14), pnWidth, pnHeight);
    return false;
}

bool Lm3dPictureFileSize(const char16_t* pszPath, int* pnWidth, int* pnHeight)
{
    if (!pszPath) return false;
    // Headers and a JPEG's segments before its frame lie in the first
    // bytes; what lies further is not looked for.
    std::ifstream in(kw::LocalPath(CString(pszPath)), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> head(256 * 1024);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    bool bTarga = false;
    // Files that start like a PNG or JPEG skip the library's check, and with it the wait for a
    // decode that holds the lock.
    if (head.size() >= 18 && head[0] != 0x89 && head[0] != 0xFF) {
        const std::unique_ptr<char[]> pszAnsi(AllocAnsiFromWide(pszPath));
        std::lock_guard lock(ImageLoaderLock());
        bTarga = pszAnsi && zilCheckHeader(pszAnsi.get()) == ZIL_FILE_TARGA;
    }
    return Lm3dPictureSizeOfBytes(head.data(), head.size(), bTarga, pnWidth, pnHeight);
}

ZilImage* LoadZilImageBounded(const char16_t* pszPath, uint64_t cbMaxBytes, std::u16string* pstrWhy)
{
    int w = 0, h = 0;
    // Both sides are below 2^31, so the product times 4 fits in 64 bits. At a bound of 256 MiB,
    // 8192 x 8192 is exactly equal and passes, while 8193 x 8192 is refused. The reason is written
    // only here; when LoadZilImage itself fails, pstrWhy stays as it was.
    if (Lm3dPictureFileSize(pszPath, &w, &h) && uint64_t(w) * uint64_t(h) * 4 > cbMaxBytes) {
        if (pstrWhy)
            *pstrWhy = KwFormat(u"is %d x %d: %llu MiB decoded, more than the %llu MiB allowed; not read", w, h,
                                static_cast<unsigned long long>((uint64_t(w) * uint64_t(h) * 4) >> 20),
                                static_cast<unsigned long long>(cbMaxBytes >> 20));
        return nullptr;
    }
    return LoadZilImage(pszPath);
}

// The probe runs with the loader lock held, so it must not load a picture itself: that would wait
// for the lock its own thread holds.
void Lm3dSetImageLoadProbeForTest(void (*pfnProbe)(int bEnter)) { s_pfnProbe = pfnProbe; }
