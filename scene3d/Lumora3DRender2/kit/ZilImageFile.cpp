/*
 * Loads picture files of several kinds into BGRA images. CZilImageFile::Load checks the header for
 * the kind and hands the file to the Zil loader for it, save for PNG, which is read into memory
 * and decoded here with libpng. A semaphore shared by the readers bounds the loads running at
 * once, while m_cs guards the image one reader holds. Ren2DecodePng also works alone on bytes in
 * memory; it returns an image the caller owns, or null.
 */
#include "scene3d/Lumora3DRender2/kit/ZilImageFile.h"

#include <png.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <semaphore>
#include <vector>

#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

// The loader is linked, so nothing is loaded or freed per reader; the
// count only tells how many readers share it.
std::mutex s_csBinding;
int s_nBound = 0;                       // s_csBinding

std::counting_semaphore<CZilImageFile::kMaxLoads>& Limiter()
{
    static std::counting_semaphore<CZilImageFile::kMaxLoads> s_limiter(CZilImageFile::kMaxLoads);
    return s_limiter;
}

std::atomic<void (*)()> s_pfnProbe {nullptr};

struct CPngInput {
    const uint8_t* p;
    size_t cb;
    size_t at;
};

void ReadInput(png_structp png, png_bytep pOut, png_size_t cb)
{
    auto* pIn = static_cast<CPngInput*>(png_get_io_ptr(png));
    // The read position never passes cb, so the subtraction cannot wrap, as a sum with a huge
    // request could. png_error does not return.
    if (cb > pIn->cb - pIn->at) png_error(png, "short file");
    std::memcpy(pOut, pIn->p + pIn->at, cb);
    pIn->at += cb;
}

// The jump lands at the setjmp in DecodeInto and runs no destructors on the way.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng's long jump may skip lives in this record, made
// before the jump point and freed after it.
struct CPngDecode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ZilImage* pImage = nullptr;
    std::vector<png_bytep> rows;
};

bool DecodeInto(CPngDecode& d, CPngInput& in)
{
    // Reached again with a non-zero value after a libpng error; what was made so far stays in d
    // for Ren2DecodePng to free.
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_read_fn(d.png, &in, &ReadInput);
    png_set_user_limits(d.png, CZilImageFile::kMaxSide, CZilImageFile::kMaxSide);
    png_set_chunk_malloc_max(d.png, 64u << 20);
    png_read_info(d.png, d.info);
    png_uint_32 w = 0, h = 0;
    int nDepth = 0, nColour = 0;
    png_get_IHDR(d.png, d.info, &w, &h, &nDepth, &nColour, nullptr, nullptr, nullptr);
    // Counted in 64 bits, since the product can pass the 32-bit range: 40000 x 40000 x 4 is 6.4
    // billion.
    if (w == 0 || h == 0 || uint64_t(w) * h * 4 > CZilImageFile::kMaxBytes) return false;
    // From here each PNG layout is brought to 8-bit BGRA: palette and grey become RGB, tRNS
    // becomes alpha, 16 bits become 8, and a picture without alpha gets 0xFF.
    if (nColour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
    if (nColour == PNG_COLOR_TYPE_GRAY && nDepth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d.png);
    if (nDepth == 16) png_set_scale_16(d.png);
    if (nColour == PNG_COLOR_TYPE_GRAY || nColour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    png_set_bgr(d.png);
    png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    // The row pointers below are w * 4 bytes apart, so a longer row would run into the next.
    if (png_get_rowbytes(d.png, d.info) != size_t(w) * 4) return false;
    d.pImage = zilCreateImage(static_cast<int>(w), static_cast<int>(h), ZIL_FORMAT_BGRA);
    if (!d.pImage || !d.pImage->bits) return false;
    d.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) d.rows[y] = d.pImage->bits + size_t(y) * w * 4;
    png_read_image(d.png, d.rows.data());
    png_read_end(d.png, nullptr);
    return true;
}

ZilImage* CreateOfKind(int nKind, const char* pszAnsi, const char16_t* pszWide)
{
    switch (nKind) {
    case ZIL_FILE_BMP: return zilCreateFromBMP(pszAnsi, ZIL_FORMAT_BGRA);
    case ZIL_FILE_GIF: return zilCreateFromGIF(pszAnsi, ZIL_FORMAT_BGRA, 0);
    case ZIL_FILE_JPEG: return zilCreateFromJPEG(pszAnsi, ZIL_FORMAT_BGRA);
    case ZIL_FILE_PNG: {
        std::ifstream file(kw::LocalPath(CString(pszWide)), std::ios::binary);
        if (!file) return nullptr;
        file.seekg(0, std::ios::end);
        const std::streamoff cb = file.tellg();
        if (cb <= 0 || uint64_t(cb) > CZilImageFile::kMaxBytes) return nullptr;
        file.seekg(0);
        std::vector<uint8_t> bytes(static_cast<size_t>(cb));
        if (!file.read(reinterpret_cast<char*>(bytes.data()), cb)) return nullptr;
        return Ren2DecodePng(bytes.data(), bytes.size());
    }
    case ZIL_FILE_TARGA: return zilCreateFromTARGA(pszAnsi, ZIL_FORMAT_BGRA);
    case ZIL_FILE_DDS: return zilCreateFromDDS(pszAnsi, ZIL_FORMAT_BGRA);
    case ZIL_FILE_TIFF: return zilCreateFromTIFF(pszAnsi, ZIL_FORMAT_BGRA);
    case ZIL_FILE_PSD: return zilCreateFromPSD(pszAnsi, ZIL_FORMAT_BGRA);
    default: return nullptr;
    }
}

} // namespace

ZilImage* Ren2DecodePng(const uint8_t* pData, size_t cbData)
{
    // The length test comes first, since the signature check reads 8 bytes.
    if (!pData || cbData < 8 || png_sig_cmp(pData, 0, 8) != 0) return nullptr;
    CPngDecode d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    if (!d.png) return nullptr;
    d.info = png_create_info_struct(d.png);
    CPngInput in {pData, cbData, 0};
    bool bDone = false;
    try {
        bDone = d.info && DecodeInto(d, in);
    } catch (const std::bad_alloc&) {
        bDone = false;
    }
    // Runs on success and failure alike; the image is not libpng's and is dealt with separately.
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    if (!bDone) {
        zilReleaseImage(d.pImage);
        return nullptr;
    }
    return d.pImage;
}

CZilImageFile::CZilImageFile()
{
    std::lock_guard lock(s_csBinding);
    ++s_nBound;
}

CZilImageFile::~CZilImageFile()
{
    Release();
    std::lock_guard lock(s_csBinding);
    --s_nBound;
}

int CZilImageFile::BoundReaders()
{
    std::lock_guard lock(s_csBinding);
    return s_nBound;
}

void CZilImageFile::SetLoadProbeForTest(void (*pfnProbe)()) { s_pfnProbe = pfnProbe; }

int CZilImageFile::Load(const char16_t* pszPath)
{
    // Taken before m_cs, so a load waiting for its turn does not block the getters of the same
    // reader.
    Limiter().acquire();
    int bLoaded = 0;
    {
        std::lock_guard lock(m_cs);
        if (auto pfn = s_pfnProbe.load()) pfn();
        // The old picture goes first, so a failed load leaves none, and a pointer from an earlier
        // GetBits is no longer usable.
        zilReleaseImage(m_pImage);
        m_pImage = nullptr;
        m_strPath = pszPath ? CString(pszPath) : CString();
        const std::unique_ptr<char[]> pszAnsi(AllocAnsiFromWide(pszPath));
        // Cleared so that m_nLastError cannot carry an error from before this load.
        errno = 0;
        try {
            // A path that did not convert is null, which the check answers with no kind.
            m_pImage = CreateOfKind(zilCheckHeader(pszAnsi.get()), pszAnsi.get(), m_strPath.GetString());
        } catch (const std::bad_alloc&) {
            m_pImage = nullptr;
        }
        m_nLastError = errno;
        bLoaded = m_pImage ? 1 : 0;
    }
    Limiter().release();
    return bLoaded;
}

void CZilImageFile::Release()
{
    std::lock_guard lock(m_cs);
    zilReleaseImage(m_pImage);
    m_pImage = nullptr;
}

int CZilImageFile::Width()
{
    std::lock_guard lock(m_cs);
    return zilGetWidth(m_pImage);
}

int CZilImageFile::Height()
{
    std::lock_guard lock(m_cs);
    return zilGetHeight(m_pImage);
}

// The lock covers only the fetch of the pointer. Callers must stop using it before the next Load
// or Release, or the end of the reader.
void* CZilImageFile::GetBits()
{
    std::lock_guard lock(m_cs);
    return zilGetBitsPtr(m_pImage);
}
