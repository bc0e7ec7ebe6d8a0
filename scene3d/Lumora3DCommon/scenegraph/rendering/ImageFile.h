#pragma once
// Image files read for the library's textures. Every read of the library
// goes through LoadZilImage, which serialises them across the process:
// the movie-stream threads load sequence frames through it as well.

#include <cstddef>
#include <cstdint>
#include <string>

struct ZilImage;

// A 32-bit BGRA image of a BMP, GIF (first frame), JPEG, PNG, Targa, DDS
// or TIFF file; null for any other kind (AVI, PSD, unknown, missing) or a
// file its reader refuses, with the error's code and text to DebugTrace.
// The caller releases the image with zilReleaseImage.
ZilImage* LoadZilImage(const char16_t* pszPath);

// The width and height a picture declares in its header, read without
// decoding it: BMP, GIF, JPEG, PNG, DDS, TIFF and (by the loader's own
// check of the file) Targa. False for any other kind, a header cut short
// or a size of 0.
bool Lm3dPictureSizeOfBytes(const uint8_t* pData, size_t cbData, bool bTarga, int* pnWidth, int* pnHeight);
bool Lm3dPictureFileSize(const char16_t* pszPath, int* pnWidth, int* pnHeight);

// The largest picture a model's texture may decode into (8192 x 8192 at 4
// bytes a pixel): a larger one is refused before any pixel is allocated.
inline constexpr uint64_t kLm3dMaxTexturePictureBytes = uint64_t(256) << 20;

// As LoadZilImage, after the picture's declared width x height x 4 was
// checked against cbMaxBytes: a larger picture is not decoded, and
// *pstrWhy says so (its size and the bound).
ZilImage* LoadZilImageBounded(const char16_t* pszPath, uint64_t cbMaxBytes, std::u16string* pstrWhy);

// Tests: called with 1 as a load takes the image loader lock and 0 as it
// lets it go (null: nothing called).
void Lm3dSetImageLoadProbeForTest(void (*pfnProbe)(int bEnter));
