#pragma once
// The imaging kit behind CImgFileLT, CImgFileLTEx and CKWAnimatedGIF: one
// reader or writer per file format, each over one foreign library in its
// own source file (KitPng.cpp, KitJpeg.cpp, ...), and the dispatch that
// recognises a file by its first bytes (Kit.cpp). Private to the library:
// no header that other folders include names anything declared here.
//
// Results follow the kit's numbering: 1 success, negative codes for
// failures. kErrorFileNotFound (-10) is the one failure for which the
// callers do not restart the kit.
//
// Readers receive the whole file in memory (read through CFile, so the
// system's share modes hold) and check every length against it; malformed
// input gives kErrorFileFormat or kErrorFileRead, never a read past the end.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CKWFrameBuffer;

namespace kit {

constexpr int kSuccess = 1;
constexpr int kErrorNoMemory = -1;
constexpr int kErrorFileWrite = -5;
constexpr int kErrorFileRead = -7;
constexpr int kErrorInvalidFileName = -8;
constexpr int kErrorFileFormat = -9;
constexpr int kErrorFileNotFound = -10;
constexpr int kErrorInvalidParameter = -13;
constexpr int kErrorTimeOut = -14;
constexpr int kErrorLayerMissing = -15;

// Format ids, in the kit's numbering (the one of GetFormatComment).
enum : int {
    kFormatGif = 2,
    kFormatTif = 3,
    kFormatTga = 4,
    kFormatBmp = 6,
    kFormatJpeg = 10,
    kFormatTifJpeg = 11,
    kFormatEps = 16,
    kFormatTifLzw = 17,
    kFormatJpeg411 = 21,
    kFormatJpeg422 = 23,
    kFormatPict = 56,
    kFormatEpsTiff = 63,
    kFormatEpsWmf = 64,
    kFormatPng = 75,
    kFormatPsd = 76,
    kFormatBmpRle = 84,
    kFormatTifPackBits = 87,
    kFormatRasterPdf = 146,
    kFormatJp2 = 163,
    kFormatJ2k = 164,
    kFormatPostScript = 222,
    kFormatTgaRle = 262,
    kFormatEpsPostScript = 300,
    kFormatJpx = 323,
    kFormatWebp = 335,
};

// Flags of the file information (the seventh of its eleven values).
constexpr DWORD kInfoTransparency = 0x800;

// View perspectives: where the first row of a bitmap lies.
constexpr int kTopLeft = 1;
constexpr int kBottomLeft = 4;

using Bytes = std::vector<BYTE>;

// What a reader learns from a file without decoding its pixels.
struct CKitInfo {
    int nFormat = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nBits = 0;
    int64_t nSizeDisk = 0;
    int64_t nSizeMem = 0;
    std::u16string strCompression;
    int nViewPerspective = kTopLeft;
    int nXResolution = 96;
    int nYResolution = 96;
    DWORD dwFlags = 0;
    int nLayers = 0;
};

// A decoded picture: 32-bit pixels (blue, green, red, key) with rows of
// width x 4 bytes in the order that nViewPerspective names.
struct CKitBitmap {
    int nWidth = 0;
    int nHeight = 0;
    int nViewPerspective = kTopLeft;
    Bytes pixels;
    // Set when the file names one colour as transparent (GIF, palette PNG
    // without per-entry alpha); the value is that pixel with key 0, while
    // the reader gives every other pixel key 255.
    bool bTransparentColour = false;
    DWORD dwTransparentColour = 0;

    bool Allocate(int w, int h);
    BYTE* Row(int y) { return pixels.data() + static_cast<size_t>(y) * nWidth * 4; }
    const BYTE* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * nWidth * 4; }
};

// A picture handed to a writer: top-down rows of width x 4 bytes, not owned.
struct CKitImage {
    const BYTE* pPixels = nullptr;
    int nWidth = 0;
    int nHeight = 0;
    // The frame buffer the pixels belong to, when they belong to one; the
    // library's own codecs write from it.
    CKWFrameBuffer* pSource = nullptr;
};

// Resolution at which page formats are rasterised (the kit's PDF options).
struct CKitPageOptions {
    int nXResolution = 96;
    int nYResolution = 96;
};
CKitPageOptions GetPageOptions();
void SetPageOptions(const CKitPageOptions& options);

// --- dispatch (Kit.cpp) ---

// The kit's short English text for a result code.
const char16_t* ErrorString(int nResult);

// The save table: kit format, bits per pixel and quality factor for a
// path's extension and the caller's option (ImgFileLT.cpp).
struct CSaveChoice {
    int nFormat = 0;
    int nBits = 0;
    int nQFactor = 0;
};
CSaveChoice ChooseSaveFormat(const char16_t* pszPath, LONG lOption);

// Reads the whole file through CFile. kErrorFileNotFound when it does not
// exist, kErrorFileRead when it cannot be read.
int ReadWholeFile(const char16_t* pszPath, Bytes& data);
int GetFileInfo(const char16_t* pszPath, CKitInfo& info);
// Decodes the file's picture. For page formats nPageWidth x nPageHeight is
// the raster to deliver (0: the page's own size at the page options).
int LoadFile(const char16_t* pszPath, int nPageWidth, int nPageHeight, CKitBitmap& bitmap);
// Writes the picture in the kit format with the bits and quality factor of
// the save table, through a temporary file renamed over the target.
int SaveFile(const char16_t* pszPath, const CKitImage& image, int nFormat, int nBits, int nQFactor);
// Page formats are rasterised on request rather than decoded at load.
bool IsPageFormat(int nFormat);
// Writes a finished file, replacing any old one.
int WriteWholeFile(const char16_t* pszPath, const Bytes& data);
// Size in memory of a picture at the bits per pixel given (rows padded to
// 4 bytes, as the kit counts it); 0 without a size, -1 when the size does
// not fit 64 bits.
int64_t MemorySize(int nWidth, int nHeight, int nBits);

// --- readers and writers, one per foreign library ---

bool PngProbe(const Bytes& data);
int PngInfo(const Bytes& data, CKitInfo& info);
int PngLoad(const Bytes& data, CKitBitmap& bitmap);
int PngSave(const CKitImage& image, Bytes& out);

bool JpegProbe(const Bytes& data);
int JpegInfo(const Bytes& data, CKitInfo& info);
int JpegLoad(const Bytes& data, CKitBitmap& bitmap);
// nQuality 1 to 100 in libjpeg's scale; 4:2:2 chroma as the kit's format 23.
int JpegSave(const CKitImage& image, int nQuality, Bytes& out);

bool TiffProbe(const Bytes& data);
int TiffInfo(const Bytes& data, CKitInfo& info);
int TiffLoad(const Bytes& data, CKitBitmap& bitmap);
int TiffSave(const CKitImage& image, bool bLzw, Bytes& out);

bool GifProbe(const Bytes& data);
int GifInfo(const Bytes& data, CKitInfo& info);
int GifLoad(const Bytes& data, CKitBitmap& bitmap);
// One frame of an animation: its pixels and how long it shows.
struct CGifFrame {
    CKitImage image;
    DWORD dwDelayMs = 0;
};
// Frames of one size; bLoop repeats the animation forever, bInterlace
// writes interlaced rows. One frame without delay is a still picture.
int GifSave(const std::vector<CGifFrame>& frames, bool bLoop, bool bInterlace, Bytes& out);

bool WebpProbe(const Bytes& data);
int WebpInfo(const Bytes& data, CKitInfo& info);
int WebpLoad(const Bytes& data, CKitBitmap& bitmap);

bool Jpeg2000Probe(const Bytes& data);
int Jpeg2000Info(const Bytes& data, CKitInfo& info);
int Jpeg2000Load(const Bytes& data, CKitBitmap& bitmap);
// nQFactor 0 is lossless; otherwise the compression ratio.
int Jpeg2000Save(const CKitImage& image, bool bCodeStream, int nQFactor, Bytes& out);

bool PsdProbe(const Bytes& data);
int PsdInfo(const Bytes& data, CKitInfo& info);
int PsdLoad(const Bytes& data, CKitBitmap& bitmap);
// One layer: its bitmap (when bDecode), its left and top on the canvas and
// its name.
struct CPsdLayer {
    int nLeft = 0;
    int nTop = 0;
    std::u16string strName;
};
int PsdLoadLayer(const Bytes& data, int nIndex, bool bDecode, CKitBitmap& bitmap, CPsdLayer& layer);

// Page formats: the file is rasterised by Ghostscript from its path; its
// bytes tell the size the page states. A run that passes the time limit
// gives kErrorTimeOut, which callers take as final.
bool PageProbe(const Bytes& data, int* pnFormat);
int PageInfo(const Bytes& data, const std::string& strLocalPath, int nFormat, CKitInfo& info);
int PageLoad(const Bytes& data, const std::string& strLocalPath, int nFormat, int nRasterWidth, int nRasterHeight,
             CKitBitmap& bitmap);
// How long one Ghostscript run may take (30 s unless set), and how many
// runs have started in this process.
DWORD GetPageTimeLimit();
void SetPageTimeLimit(DWORD dwMilliseconds);
unsigned GetPageRunCount();

// The library's own Targa, BMP and PICT codecs.
bool OwnProbe(const Bytes& data, const char16_t* pszPath, int* pnFormat);
int OwnInfo(const char16_t* pszPath, const Bytes& data, int nFormat, CKitInfo& info);
int OwnLoad(const char16_t* pszPath, int nFormat, CKitBitmap& bitmap);
int OwnSave(const char16_t* pszPath, const CKitImage& image, int nFormat);

// --- colour reduction (KitQuantise.cpp) ---

// Median cut over the opaque pixels (key 128 or more) to at most nColours
// entries; pixels below key 128 map to the transparent index when one is
// reserved. Palette entries are 0x00RRGGBB.
struct CPalettedImage {
    std::vector<DWORD> palette;
    std::vector<BYTE> indices;
    int nTransparentIndex = -1;
};
void QuantiseMedianCut(const CKitImage& image, int nColours, CPalettedImage& out);

} // namespace kit
