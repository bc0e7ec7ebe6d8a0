#pragma once
// The image loader's C interface: image files and movie frames turned into
// 32-bit or 24-bit pixel images. Every export is plain C; failure is a null
// image, -1, -1.0, or -9 for a wrong pixel format in the writers. Paths are
// 8-bit strings in code page 932, stored Windows form or local. Whoever
// creates an image releases it with zilReleaseImage.

#include <cstddef>
#include <cstdint>

// Callers treat the record as a handle; its layout is fixed because the 3D
// libraries read width and height as the first two int32 of it.
struct ZilImage {
    int32_t width;
    int32_t height;
    int32_t interlaced;
    float aspect;
    int32_t hasTransparent;
    uint8_t transparentColor[4];   // R, G, B, 0
    int32_t hasBackground;
    uint8_t backgroundColor[4];    // R, G, B, 255
    int32_t delayTime;
    int32_t userInput;
    int32_t disposalMethod;
    int32_t format;
    uint8_t* bits;
    int32_t borrowed;
};
static_assert(offsetof(ZilImage, width) == 0 && offsetof(ZilImage, height) == 4);
static_assert(offsetof(ZilImage, interlaced) == 8 && offsetof(ZilImage, aspect) == 12);
static_assert(offsetof(ZilImage, hasTransparent) == 16 && offsetof(ZilImage, transparentColor) == 20);
static_assert(offsetof(ZilImage, hasBackground) == 24 && offsetof(ZilImage, backgroundColor) == 28);
static_assert(offsetof(ZilImage, delayTime) == 32 && offsetof(ZilImage, userInput) == 36);
static_assert(offsetof(ZilImage, disposalMethod) == 40 && offsetof(ZilImage, format) == 44);
static_assert(offsetof(ZilImage, bits) == 48 && offsetof(ZilImage, borrowed) == 56);
static_assert(sizeof(ZilImage) == 64);

// Pixel formats: bit 0 swaps red and blue, bit 4 puts alpha after the
// colour, bit 5 before it. The buffer holds 4 bytes a pixel when either
// alpha bit is set, else 3.
constexpr int ZIL_FORMAT_RGB = 0;
constexpr int ZIL_FORMAT_BGR = 1;
constexpr int ZIL_FORMAT_RGBA = 16;
constexpr int ZIL_FORMAT_BGRA = 17;
constexpr int ZIL_FORMAT_ARGB = 32;
constexpr int ZIL_FORMAT_ABGR = 33;

// zilCheckHeader's answers; 3 and 8 are also the encoder kinds.
constexpr int ZIL_FILE_NONE = 0;
constexpr int ZIL_FILE_BMP = 1;
constexpr int ZIL_FILE_GIF = 2;
constexpr int ZIL_FILE_JPEG = 3;
constexpr int ZIL_FILE_PNG = 4;
constexpr int ZIL_FILE_TARGA = 5;
constexpr int ZIL_FILE_AVI = 6;
constexpr int ZIL_FILE_DDS = 7;
constexpr int ZIL_FILE_TIFF = 8;
constexpr int ZIL_FILE_PSD = 9;
constexpr int ZIL_FILE_CANNOT_OPEN = static_cast<int>(0x80000001u);

extern "C" {

int zilCheckHeader(const char* pszPath);
// ASCII comparison without regard to case, as the loader compares
// extensions: every character that is not a lower-case letter gets 32
// added before the comparison. 1 when equal.
int zilSameTextNoCase(const char* psz1, const char* psz2);

ZilImage* zilCreateFromAVI(const char* pszPath, int format, int frame);
ZilImage* zilCreateFromBMP(const char* pszPath, int format);
ZilImage* zilCreateFromDDS(const char* pszPath, int format);
ZilImage* zilCreateFromGIF(const char* pszPath, int format, int frame);
ZilImage* zilCreateFromJPEG(const char* pszPath, int format);
ZilImage* zilCreateFromPNG(const char* pszPath, int format);
ZilImage* zilCreateFromPSD(const char* pszPath, int format);
ZilImage* zilCreateFromTARGA(const char* pszPath, int format);
ZilImage* zilCreateFromTIFF(const char* pszPath, int format);
ZilImage* zilCreateImage(int width, int height, int format);
void zilReleaseImage(ZilImage* pImage);

int zilGetWidth(const ZilImage* pImage);
int zilGetHeight(const ZilImage* pImage);
void* zilGetBitsPtr(const ZilImage* pImage);
int zilGetInterlaced(const ZilImage* pImage);
float zilGetAspect(const ZilImage* pImage);
int zilGetDelayTime(const ZilImage* pImage);
int zilGetUserInput(const ZilImage* pImage);
int zilDisposalMethod(const ZilImage* pImage);
int zilGetTransparent(const ZilImage* pImage, int* r, int* g, int* b, int* a);
int zilGetBackground(const ZilImage* pImage, int* r, int* g, int* b, int* a);

void zilGetPixel(const ZilImage* pImage, int x, int y, unsigned char* r, unsigned char* g, unsigned char* b,
                 unsigned char* a);
void zilSetPixel(ZilImage* pImage, int x, int y, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
// Row before column, columns before rows.
int zilDrawPixels(ZilImage* pImage, int row, int column, int columns, int rows, const void* pPixels);
int zilReadPixels(const ZilImage* pImage, int row, int column, int columns, int rows, void* pBuffer);
int zilStretchReadPixels(const ZilImage* pImage, int width, int height, void* pBuffer, int nearest);
int zilModulationAlpha(ZilImage* pImage);
// The device context is a KwDibTarget* (platform/DibTarget.h).
int zilStretchDIBits(void* hdc, const ZilImage* pImage, int xDest, int yDest, int destWidth, int destHeight,
                     int xSrc, int ySrc, int srcWidth, int srcHeight, unsigned rasterOperation);

int zilSaveToTARGA(const ZilImage* pImage, const char* pszPath);
int zilSaveToJPEG(const ZilImage* pImage, const char* pszPath, int quality);
int zilSaveToTIFF(const ZilImage* pImage, const char* pszPath, const void* pOptions);

int zilGetFrameCountFromGIF(const char* pszPath);
int zilGetFrameCountFromAVI(const char* pszPath);
float zilGetFrameRateFromAVI(const char* pszPath);

} // extern "C"
