#pragma once
// What the loader's readers share inside the library: sizing an image,
// the per-pixel write, the whole-file reader and each format's decoder.
// Every decoder receives the file's bytes (or a path, for movies) and an
// image record its export zero-filled; it answers 0 or -1 and the export
// frees the image on -1.

#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/zil30_64/ZilImage.h"

namespace zil {

using Bytes = std::vector<uint8_t>;

constexpr int BytesPerPixel(int format) { return (format & 0x30) ? 4 : 3; }

// The largest file any reader takes in whole; a pixel buffer is bounded by
// int32 already.
constexpr uint64_t kMaxFileBytes = 0x7FFFFFFF;

// Gives the image a zero-filled buffer of width x height in the format
// (replacing one it had). -1 when the byte count is negative, does not fit
// an int32 or cannot be allocated; 0 pixels give an empty buffer.
int SizeImage(ZilImage* pImage, int32_t width, int32_t height, int format);

// The local path of a code-page-932 path, through the drive map.
std::string LocalPathOf(const char* pszPath);

// Opens read-only, sharing everything, and reads the whole file. -1 when
// it cannot be opened, is larger than kMaxFileBytes or a read fails.
int ReadWholeFile(const char* pszPath, Bytes& out);

// Replaces the file whole with the bytes: 0, or -1 when it cannot be made.
int WriteWholeFile(const char* pszPath, const void* pData, size_t cb);

// True when a picture of nPixels may come from cbData bytes of a coding
// whose best case gives nPerByte pixels for every byte.
inline bool PixelsFitData(uint64_t nPixels, uint64_t cbData, uint64_t nPerByte)
{
    return nPixels == 0 || (cbData != 0 && nPixels / nPerByte <= cbData);
}

int ReadTarga(ZilImage* pImage, const Bytes& data, int format);
// The merged composite of a PSD or PSB document.
int ReadPsd(ZilImage* pImage, const Bytes& data, int format);

// Frame nFrame into the image; with a null image, counts the frames.
int ReadGif(ZilImage* pImage, const uint8_t* pData, size_t cb, int format, int nFrame, int* pnFrames);

// A device-independent bitmap (info header, colour table, bottom-up rows
// padded to four bytes) of cb bytes.
int DibToImage(ZilImage* pImage, int format, const uint8_t* pDib, size_t cb);

int ReadAviFrame(ZilImage* pImage, const char* pszPath, int format, int frame);
int CountAviFrames(const char* pszPath);
float AviFrameRate(const char* pszPath);

// BGRA pixels of a decoder delivered into the image: straight into its
// buffer for format 17, else through a scratch buffer and the per-pixel
// write.
class CBgraTarget {
public:
    CBgraTarget(ZilImage* pImage, int format) : m_pImage(pImage), m_format(format) {}
    // Sizes the image; null when that fails. Rows top-down, width x 4 each.
    uint8_t* Begin(int32_t width, int32_t height);
    void Finish();

private:
    ZilImage* m_pImage;
    int m_format;
    std::vector<uint8_t> m_scratch;
};

// Picked by content: BMP, PNG, JPEG, TIFF, or a GIF's first frame.
int LoadImageWithCodec(ZilImage* pImage, const char* pszPath, int format);
int DecodeBmp(const Bytes& data, CBgraTarget& target);
int DecodePng(const Bytes& data, CBgraTarget& target);
int DecodeJpeg(const Bytes& data, CBgraTarget& target);
int DecodeTiff(const Bytes& data, CBgraTarget& target);

// BGRA rows of a format-17 image to a file's bytes.
int EncodeJpeg(const ZilImage* pImage, Bytes& out);
int EncodeTiff(const ZilImage* pImage, Bytes& out);

} // namespace zil
