// GIF through giflib, from and to memory. giflib checks the block lengths
// against the stream; every image descriptor is checked here against the
// logical screen before its pixels are placed. Reading gives the first
// frame on a canvas of the logical screen; a transparent index becomes the
// bitmap's transparent colour.
#include "raster/Kit.h"

#include "raster/ImageFileIo.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

struct CGifInput {
    const Bytes* pData;
    size_t nPos;
};

int ReadFromMemory(GifFileType* pGif, GifByteType* pOut, int cb)
{
    auto* pIn = static_cast<CGifInput*>(pGif->UserData);
    if (cb <= 0) return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(cb), pIn->pData->size() - pIn->nPos);
    std::memcpy(pOut, pIn->pData->data() + pIn->nPos, n);
    pIn->nPos += n;
    return static_cast<int>(n);
}

int WriteToMemory(GifFileType* pGif, const GifByteType* pIn, int cb)
{
    auto* pOut = static_cast<Bytes*>(pGif->UserData);
    if (cb > 0) pOut->insert(pOut->end(), pIn, pIn + cb);
    return cb;
}

class CGifReader {
public:
    explicit CGifReader(const Bytes& data) : m_input{&data, 0}
    {
        int nError = 0;
        m_pGif = DGifOpen(&m_input, ReadFromMemory, &nError);
    }
    ~CGifReader()
    {
        int nError = 0;
        if (m_pGif) DGifCloseFile(m_pGif, &nError);
    }
    CGifReader(const CGifReader&) = delete;
    CGifReader& operator=(const CGifReader&) = delete;
    GifFileType* m_pGif = nullptr;

private:
    CGifInput m_input;
};

int TransparentIndex(const SavedImage& image)
{
    GraphicsControlBlock gcb;
    for (int i = 0; i < image.ExtensionBlockCount; ++i)
        if (image.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE &&
            DGifExtensionToGCB(image.ExtensionBlocks[i].ByteCount, image.ExtensionBlocks[i].Bytes, &gcb) == GIF_OK)
            return gcb.TransparentColor;
    return NO_TRANSPARENT_COLOR;
}

DWORD PaletteColour(const ColorMapObject* pMap, int nIndex)
{
    if (!pMap || nIndex < 0 || nIndex >= pMap->ColorCount) return 0;
    const GifColorType& c = pMap->Colors[nIndex];
    return (static_cast<DWORD>(c.Red) << 16) | (static_cast<DWORD>(c.Green) << 8) | c.Blue;
}

// Least bytes of LZW codes for w x h pixels: at best a 12-bit code for a
// string of 4096 pixels.
uint64_t LeastGifBytes(uint64_t w, uint64_t h) { return kw::LeastCodedBytes(w * h, 8192, 3); }

// giflib sets aside each frame's declared size before decoding it, so the
// block structure is walked first and a frame whose pixels its own data
// blocks could not fill is refused before giflib sees it. A structure that
// ends early is left to giflib, which fails on it cleanly.
bool FramesFitData(const Bytes& data)
{
    const size_t n = data.size();
    if (n < 13) return true;
    size_t pos = 13;
    if (data[10] & 0x80) pos += size_t(3) << ((data[10] & 7) + 1);
    // Skips data sub-blocks from pos; returns the bytes they hold, or
    // false when the file ends inside them.
    auto SkipSubBlocks = [&](uint64_t& cbData) {
        cbData = 0;
        while (pos < n) {
            const size_t cb = data[pos++];
            if (cb == 0) return true;
            pos += cb;
            cbData += cb;
        }
        return false;
    };
    uint64_t cbData = 0;
    while (pos < n) {
        const BYTE byKind = data[pos++];
        if (byKind == 0x21) {
            if (++pos > n || !SkipSubBlocks(cbData)) return true;
        } else if (byKind == 0x2C) {
            if (pos + 9 > n) return true;
            const int64_t w = kw::GetLe16(&data[pos + 4]), h = kw::GetLe16(&data[pos + 6]);
            const BYTE byPacked = data[pos + 8];
            pos += 9;
            if (byPacked & 0x80) pos += size_t(3) << ((byPacked & 7) + 1);
            if (++pos > n) return true;   // the LZW minimum code size
            if (!SkipSubBlocks(cbData)) cbData = n;   // cut short: judged on what is there
            if (!kw::PictureFitsData(w, h, cbData, LeastGifBytes)) return false;
        } else {
            return true;   // the trailer, or something giflib will refuse
        }
    }
    return true;
}

} // namespace

bool GifProbe(const Bytes& data) { return data.size() >= 6 && std::memcmp(data.data(), "GIF8", 4) == 0; }

int GifInfo(const Bytes& data, CKitInfo& info)
{
    CGifReader reader(data);
    GifFileType* pGif = reader.m_pGif;
    if (!pGif || pGif->SWidth < 1 || pGif->SHeight < 1) return kErrorFileFormat;
    info.nFormat = kFormatGif;
    info.nWidth = pGif->SWidth;
    info.nHeight = pGif->SHeight;
    info.nBits = 8;
    info.strCompression = u"LZW";
    return kSuccess;
}

int GifLoad(const Bytes& data, CKitBitmap& bitmap)
{
    CGifReader reader(data);
    GifFileType* pGif = reader.m_pGif;
    // The canvas is the logical screen, which the frames are meant to
    // cover: a screen larger than the file's LZW codes could fill (at best
    // a 12-bit code for a string of 4096 pixels) is refused before it is
    // allocated.
    if (!pGif || !kw::PictureFitsData(pGif->SWidth, pGif->SHeight, data.size(), LeastGifBytes) ||
        !FramesFitData(data))
        return kErrorFileFormat;
    if (DGifSlurp(pGif) != GIF_OK || pGif->ImageCount < 1) return kErrorFileFormat;
    const SavedImage& image = pGif->SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* pMap = desc.ColorMap ? desc.ColorMap : pGif->SColorMap;
    if (!pMap || desc.Left < 0 || desc.Top < 0 || desc.Width < 1 || desc.Height < 1 || !image.RasterBits)
        return kErrorFileFormat;
    if (!bitmap.Allocate(pGif->SWidth, pGif->SHeight)) return kErrorNoMemory;
    const int nTransparent = TransparentIndex(image);
    // Outside the first frame the screen shows its background, or nothing
    // when the frame has a transparent colour.
    DWORD dwFill = 0xFF000000u | PaletteColour(pGif->SColorMap, pGif->SBackGroundColor);
    if (nTransparent != NO_TRANSPARENT_COLOR) {
        bitmap.bTransparentColour = true;
        bitmap.dwTransparentColour = PaletteColour(pMap, nTransparent);
        dwFill = bitmap.dwTransparentColour;
    }
    auto* pPixels = reinterpret_cast<DWORD*>(bitmap.pixels.data());
    std::fill(pPixels, pPixels + static_cast<size_t>(bitmap.nWidth) * bitmap.nHeight, dwFill);
    const int nRight = std::min(pGif->SWidth, desc.Left + desc.Width);
    const int nBottom = std::min(pGif->SHeight, desc.Top + desc.Height);
    for (int y = desc.Top; y < nBottom; ++y) {
        const GifByteType* pSrc = image.RasterBits + static_cast<size_t>(y - desc.Top) * desc.Width;
        DWORD* pDst = pPixels + static_cast<size_t>(y) * bitmap.nWidth;
        for (int x = desc.Left; x < nRight; ++x) {
            const int nIndex = pSrc[x - desc.Left];
            pDst[x] = nIndex == nTransparent ? bitmap.dwTransparentColour : (0xFF000000u | PaletteColour(pMap, nIndex));
        }
    }
    return kSuccess;
}

namespace {

ColorMapObject* MakeColourMap(const std::vector<DWORD>& palette)
{
    int nSize = 2;
    while (nSize < static_cast<int>(palette.size())) nSize *= 2;
    ColorMapObject* pMap = GifMakeMapObject(nSize, nullptr);
    if (!pMap) return nullptr;
    for (int i = 0; i < nSize; ++i) {
        const DWORD c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        pMap->Colors[i].Red = static_cast<GifByteType>(c >> 16);
        pMap->Colors[i].Green = static_cast<GifByteType>(c >> 8);
        pMap->Colors[i].Blue = static_cast<GifByteType>(c);
    }
    return pMap;
}

bool PutFrame(GifFileType* pGif, const CGifFrame& frame, bool bAnimated, bool bInterlace)
{
    CPalettedImage paletted;
    QuantiseMedianCut(frame.image, 256, paletted);
    if (bAnimated || paletted.nTransparentIndex >= 0) {
        GraphicsControlBlock gcb{};
        // Frames with transparent areas clear to the background before the
        // next, so earlier frames do not show through them.
        gcb.DisposalMode = paletted.nTransparentIndex >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = static_cast<int>(std::min<DWORD>((frame.dwDelayMs + 5) / 10, 0xFFFF));
        gcb.TransparentColor = paletted.nTransparentIndex >= 0 ? paletted.nTransparentIndex : NO_TRANSPARENT_COLOR;
        GifByteType block[4];
        const size_t cb = EGifGCBToExtension(&gcb, block);
        if (EGifPutExtension(pGif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(cb), block) != GIF_OK) return false;
    }
    ColorMapObject* pMap = MakeColourMap(paletted.palette);
    if (!pMap) return false;
    const bool bOk = EGifPutImageDesc(pGif, 0, 0, frame.image.nWidth, frame.image.nHeight, bInterlace, pMap) == GIF_OK;
    GifFreeMapObject(pMap);
    if (!bOk) return false;
    const int w = frame.image.nWidth, h = frame.image.nHeight;
    if (!bInterlace) {
        for (int y = 0; y < h; ++y)
            if (EGifPutLine(pGif, paletted.indices.data() + static_cast<size_t>(y) * w, w) != GIF_OK) return false;
        return true;
    }
    // Interlaced rows go out in the four passes of the format.
    static constexpr int s_start[] = {0, 4, 2, 1};
    static constexpr int s_step[] = {8, 8, 4, 2};
    for (int nPass = 0; nPass < 4; ++nPass)
        for (int y = s_start[nPass]; y < h; y += s_step[nPass])
            if (EGifPutLine(pGif, paletted.indices.data() + static_cast<size_t>(y) * w, w) != GIF_OK) return false;
    return true;
}

} // namespace

int GifSave(const std::vector<CGifFrame>& frames, bool bLoop, bool bInterlace, Bytes& out)
{
    if (frames.empty()) return kErrorInvalidParameter;
    const int w = frames[0].image.nWidth, h = frames[0].image.nHeight;
    if (w < 1 || h < 1 || w > 0xFFFF || h > 0xFFFF) return kErrorInvalidParameter;
    out.clear();
    int nError = 0;
    GifFileType* pGif = EGifOpen(&out, WriteToMemory, &nError);
    if (!pGif) return kErrorNoMemory;
    EGifSetGifVersion(pGif, true);
    const bool bAnimated = frames.size() > 1 || frames[0].dwDelayMs != 0;
    bool bOk = EGifPutScreenDesc(pGif, w, h, 8, 0, nullptr) == GIF_OK;
    if (bOk && bLoop) {
        static const GifByteType s_netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType s_forever[] = {1, 0, 0};
        bOk = EGifPutExtensionLeader(pGif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
              EGifPutExtensionBlock(pGif, sizeof(s_netscape), s_netscape) == GIF_OK &&
              EGifPutExtensionBlock(pGif, sizeof(s_forever), s_forever) == GIF_OK &&
              EGifPutExtensionTrailer(pGif) == GIF_OK;
    }
    for (const CGifFrame& frame : frames) {
        if (!bOk) break;
        bOk = frame.image.nWidth == w && frame.image.nHeight == h && PutFrame(pGif, frame, bAnimated, bInterlace);
    }
    if (EGifCloseFile(pGif, &nError) != GIF_OK) bOk = false;
    return bOk ? kSuccess : kErrorFileWrite;
}

} // namespace kit
