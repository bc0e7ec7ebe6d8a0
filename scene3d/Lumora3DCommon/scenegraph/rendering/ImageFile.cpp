#include "scene3d/Lumora3DCommon/scenegraph/rendering/ImageFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace {

std::atomic<void (*)(int)> s_pfnProbe {nullptr};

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
        nError = errno;
        if (auto pfn = s_pfnProbe.load()) pfn(0);
    }
    if (!pImage) {
        char szText[256] = {};
        const char* pszText = strerror_r(nError, szText, sizeof szText);
        const std::u16string strText = kw::Utf8ToUtf16(pszText ? pszText : "");
        DebugTrace(u"zilCreate error:%d...%s\n", nError, strText.c_str());
    }
    return pImage;
}

void Lm3dSetImageLoadProbeForTest(void (*pfnProbe)(int bEnter)) { s_pfnProbe = pfnProbe; }
