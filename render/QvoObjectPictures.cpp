// The caption's pictures apart from the 3D playback: thumbnails, scroll
// pictures and pages, colour limiting, video levels and picture files.

#include <algorithm>
#include <cstring>

#include "engine/primitives/NtscFilter.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "raster/ImgFile.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/VyrFiles.h"

namespace {

// The whole-scroll names carry their extension; the page names end before it, because
// GetScrollDivImage() puts a page number between name and ".TGA".
struct SCROLL_NAMES {
    const char16_t* pszWholeH;
    const char16_t* pszWholeV;
    const char16_t* pszPageH;
    const char16_t* pszPageV;
};

const SCROLL_NAMES& ScrollNames(int nSizeCode)
{
    static constexpr SCROLL_NAMES s_names[] = {
        {u"-HR.TGA", u"-VR.TGA", u"-HR", u"-VR"},
        {u"-SDHR.TGA", u"-SDVR.TGA", u"-SDHR", u"-SDVR"},
        {u"-HDHR.TGA", u"-HDVR.TGA", u"-HDHR", u"-HDVR"},
        {u"-4KHR.TGA", u"-4KVR.TGA", u"-4KHR", u"-4KVR"},
        {u"-8KHR.TGA", u"-8KVR.TGA", u"-8KHR", u"-8KVR"},
    };
    // Codes 2 and 3, the 1920 and 1280 widths of PageSize(), share the HD names. Code 0 and any
    // code outside 1 to 5 use the names without a size mark.
    switch (nSizeCode) {
    case 1: return s_names[1];
    case 2: case 3: return s_names[2];
    case 4: return s_names[3];
    case 5: return s_names[4];
    default: return s_names[0];
    }
}

void PageSize(int nSizeCode, int& nWidth, int& nHeight)
{
    static constexpr int s_sizes[][2] = {{720, 486}, {864, 486}, {1920, 1080}, {1280, 720}, {3840, 2160}, {7680, 4320}};
    // Tested before the table is indexed, since the code comes from an event record. An unknown
    // code gives 1920 x 1080, so neither size is ever zero and GetScrollDivImage() can divide by
    // it.
    const bool bKnown = nSizeCode >= 0 && nSizeCode < 6;
    nWidth = bKnown ? s_sizes[nSizeCode][0] : 1920;
    nHeight = bKnown ? s_sizes[nSizeCode][1] : 1080;
}

unsigned long long Address(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

} // namespace

// Fills the caller's nWidth x nHeight pixels from the anime picture if there is one, else from the
// still. A positive dScale sets the width of the resized picture, which is then centred, cropped
// or padded; otherwise it is stretched to the full width. Returns 0, 2 for bad arguments, 7 for a
// failed resize or 8 when nothing is loaded.
int CQvoObject::GetThumbnail(DWORD* pPixels, int nWidth, int nHeight, double dScale)
{
    if (!m_bLoaded) {
        WriteLogFormat(u"CQvoObject::GetThumbnail(0x%016llX,%d,%d,%f)=%d", Address(pPixels), nWidth, nHeight, dScale, 8);
        return 8;
    }
    if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0) return 2;
    // IsBuffer() is true for a picture that holds no pixels, here and in the rest of the code, so
    // the pixels are read only where it is false.
    CKWFrameBuffer& src = !m_animeImage.IsBuffer() ? m_animeImage : m_stillImage;
    const size_t nPixels = size_t(nWidth) * size_t(nHeight);
    int64_t rw = nWidth;
    if (dScale > 0) {
        // A caption 720 wide is measured against 540 lines and not its own height, which gives it
        // a 4:3 shape. With scale 1 and nHeight 270, a 720 x 486 source becomes 720 * 270 / 540 =
        // 360 wide, and a 1920 x 1080 one 1920 * 270 / 1080 = 480.
        const double D = m_info.nWidth == 720 ? 540.0 : static_cast<double>(src.GetHeight());
        const double dWidth = D > 0 ? static_cast<double>(src.GetWidth()) * dScale * nHeight / D : 0;
        // A host's scale may ask any width; beyond the raster's reach the
        // resize fails as one that made no pixels.
        rw = dWidth < 65536.0 ? static_cast<int64_t>(dWidth) : 0;
    }
    if (!src.IsBuffer() && src.GetWidth() == DWORD(nWidth) && src.GetHeight() == DWORD(nHeight) && rw == nWidth) {
        std::memcpy(pPixels, src.GetBufferDWord(), nPixels * 4);
    } else {
        CKWFrameBuffer temp;
        if (!src.IsBuffer() && rw > 0 && rw <= 65536) src.SizeChange(&temp, static_cast<LONG>(rw), nHeight);
        // Also catches the resize that was skipped above, as temp then still has no pixels. With
        // m_bNoError the caller gets a zeroed picture and success in place of code 7.
        if (temp.IsBuffer() || temp.GetWidth() != DWORD(rw) || temp.GetHeight() != DWORD(nHeight)) {
            WriteLogFormat(u"CQvoObject::GetThumbnail(0x%016llX,%d,%d)=%d", Address(pPixels), nWidth, nHeight, 7);
            if (m_bNoError) {
                std::memset(pPixels, 0, nPixels * 4);
                return 0;
            }
            return 7;
        }
        if (rw == nWidth) {
            std::memcpy(pPixels, temp.GetBufferDWord(), nPixels * 4);
        } else {
            // Negative when the picture is wider than the thumbnail. For nWidth 400, rw 480 gives
            // dx -40, and columns 40 to 439 of each row are copied; rw 320 gives dx 40, with 40
            // zeroed columns on both sides.
            const int64_t dx = (nWidth - rw) / 2;
            const int64_t nCopy = std::min<int64_t>(nWidth, rw);
            for (int y = 0; y < nHeight; ++y) {
                DWORD* pDst = pPixels + size_t(y) * nWidth;
                const DWORD* pRow = temp.GetBufferDWord() + size_t(y) * size_t(rw);
                if (dx < 0) {
                    std::memcpy(pDst, pRow - dx, size_t(nCopy) * 4);
                } else {
                    std::memcpy(pDst + dx, pRow, size_t(nCopy) * 4);
                    std::fill(pDst, pDst + dx, 0u);
                    std::fill(pDst + dx + nCopy, pDst + nWidth, 0u);
                }
            }
        }
    }
    if (m_bDebug) WriteLogFormat(u"CQvoObject::GetThumbnail(0x%016llX,%d,%d)=%d", Address(pPixels), nWidth, nHeight, 0);
    return 0;
}

int CQvoObject::GetScrollOneImage(CKWFrameBuffer* pPicture)
{
    const SCROLL_NAMES& names = ScrollNames(m_eventInfo.SizeCode);
    const CString strPath = GetBase() + (m_scrollInfo.RollDir == 0 ? names.pszWholeH : names.pszWholeV);
    if (pPicture == nullptr || !LoadImageFile(strPath, pPicture)) {
        WriteLogFormat(u"CQvoObject::GetScrollOneImage(0x%016llX)=%d", Address(pPicture), 7);
        return 7;
    }
    if (m_bDebug) WriteLogFormat(u"CQvoObject::GetScrollOneImage(0x%016llX)=%d", Address(pPicture), 0);
    // The levels are converted after loading, on the caller's picture only; the file keeps its
    // full range.
    if (VyrRenderLibrary().m_nPlugInType == 1) ConvertVideoLevel(pPicture);
    return 0;
}

// Gives one page of a scroll. A scene-store item has its pages as files, chosen by the page that x
// or y falls in; otherwise the page is drawn from the document with x, y as its offset.
int CQvoObject::GetScrollDivImage(CKWFrameBuffer* pPicture, int x, int y)
{
    if (pPicture == nullptr) return 7;
    int nPageWidth = 0, nPageHeight = 0;
    PageSize(m_eventInfo.SizeCode, nPageWidth, nPageHeight);
    if (m_bSceneStore) {
        const SCROLL_NAMES& names = ScrollNames(m_eventInfo.SizeCode);
        const bool bVertical = m_scrollInfo.RollDir != 0;
        // For a horizontal scroll with size code 2, x = 3840 gives page 3840 / 1920 = 2 and the
        // name ending "-HDHR02.TGA".
        const int nPage = bVertical ? y / nPageHeight : x / nPageWidth;
        const CString strPath = GetBase() + (bVertical ? names.pszPageV : names.pszPageH) +
                                CString(KwFormat(u"%02d", nPage).c_str()) + u".TGA";
        if (!LoadImageFile(strPath, pPicture)) {
            WriteLogFormat(u"CQvoObject::GetScrollDivImage(0x%016llX,%d,%d)=%d", Address(pPicture), x, y, 7);
            return 7;
        }
    } else {
        // The caller's picture may hold an image of another size, so it is dropped and made anew
        // at the page size before the document draws into it.
        pPicture->DeleteFrameBuffer();
        pPicture->CreateFrameBuffer(nPageWidth, nPageHeight, 1);
        m_document.MakeCompositeSaveFBuffer2(pPicture, 1, x, y);
        NtscFilter(pPicture);
    }
    if (m_bDebug) WriteLogFormat(u"CQvoObject::GetScrollDivImage(0x%016llX,%d,%d)=%d", Address(pPicture), x, y, 0);
    if (VyrRenderLibrary().m_nPlugInType == 1) ConvertVideoLevel(pPicture);
    return 0;
}

void CQvoObject::NtscFilter(CKWFrameBuffer* pPicture) const
{
    if (m_nNtscFlag == 0 || pPicture == nullptr || pPicture->IsBuffer()) return;
    const CNtscFilter filter(m_nNtscRgb100, m_nNtscRgb0, m_nNtscUplevel, m_nNtscLolevel);
    DWORD* p = pPicture->GetBufferDWord();
    const size_t n = size_t(pPicture->GetWidth()) * pPicture->GetHeight();
    for (size_t i = 0; i < n; ++i) {
        const DWORD v = p[i];
        int r = 0, g = 0, b = 0;
        // A zero result leaves the pixel as it is. Otherwise the top byte is kept and each limited
        // channel is clamped to 0..255, so that no value spills into the bits of its neighbour.
        if (filter.LimitColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), r, g, b) != 0)
            p[i] = (v & 0xFF000000u) | (DWORD(std::clamp(r, 0, 255)) << 16) | (DWORD(std::clamp(g, 0, 255)) << 8) |
                   DWORD(std::clamp(b, 0, 255));
    }
}

// Maps 0..255 onto 16..235 in the three colour bytes and leaves the fourth alone: 0 becomes 16,
// 128 becomes 125, 255 becomes 235. It must run once per picture, as a second pass would turn 235
// into 217.
void CQvoObject::ConvertVideoLevel(CKWFrameBuffer* pPicture)
{
    if (pPicture == nullptr || pPicture->IsBuffer()) return;
    BYTE* p = pPicture->GetBufferByte();
    const size_t n = size_t(pPicture->GetWidth()) * pPicture->GetHeight();
    for (size_t i = 0; i < n; ++i, p += 4)
        for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>(p[c] * 219 / 255 + 16);
}

// Returns 1 for a loaded picture and 0 for failure, the reverse of LoadImg(), where 0 is success.
int CQvoObject::LoadImageFile(const CString& strPath, CKWFrameBuffer* pPicture)
{
    if (pPicture == nullptr) return 0;
    if (!CVyrFiles::FileStat(strPath.GetString())) {
        WriteLogFormat(u"Image( %s ) Not Found", VyrLogText(strPath.GetString()).GetString());
        return 0;
    }
    // A missing file was turned away above without waiting. A file that is there but does not load
    // is tried three times with a pause after each, so a lasting failure holds the caller for
    // about 750 ms.
    for (int nTry = 0; nTry < 3; ++nTry) {
        if (CImgFile::LoadImg(strPath.GetString(), pPicture, nullptr) == 0 && !pPicture->IsBuffer()) return 1;
        Sleep(250);
    }
    WriteLogFormat(u"Image( %s ) Load Error", VyrLogText(strPath.GetString()).GetString());
    return 0;
}
