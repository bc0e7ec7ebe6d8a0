#pragma once
// CZilImageFile: one still image file read into memory as 32-bit B G R A
// (the image loader's format 17), for the movie player's still sequences.
// The loader's header check picks the reader; PNG files are decoded here
// (palette, grey, 16-bit and transparency chunks to 8-bit BGRA with
// straight alpha, no gamma change), never by the loader's own PNG reader.
// At most 16 loads run at once in the process; each reader's lock guards
// its image.
//
// The PNG decoder reads outside files: it checks the header's size (each
// side at most kMaxSide, width x height x 4 at most kMaxBytes) before it
// allocates, and a file libpng refuses or that ends early gives no image.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/CString.h"

struct ZilImage;

class CZilImageFile {
public:
    static constexpr int kMaxLoads = 16;
    static constexpr int kMaxSide = 65535;
    static constexpr uint64_t kMaxBytes = uint64_t(1) << 30;

    CZilImageFile();
    ~CZilImageFile();
    CZilImageFile(const CZilImageFile&) = delete;
    CZilImageFile& operator=(const CZilImageFile&) = delete;

    // 1 when an image is present afterwards. The previous image goes first.
    int Load(const char16_t* pszPath);
    void Release();
    int Width();
    int Height();
    // The image's pixels (Width x Height x 4 bytes) or null; valid until
    // the next Load or Release.
    void* GetBits();
    int GetLastError() const { return m_nLastError; }
    const CString& GetPath() const { return m_strPath; }

    // Readers alive in the process (they share one binding of the loader).
    static int BoundReaders();
    // Tests: called inside the limited part of every load (null: none).
    static void SetLoadProbeForTest(void (*pfnProbe)());

private:
    ZilImage* m_pImage = nullptr;      // m_cs
    int m_nLastError = 0;
    CString m_strPath;
    std::mutex m_cs;
};

// A PNG file's bytes as a format-17 image of the loader (zilCreateImage),
// or null; the caller releases it with zilReleaseImage.
ZilImage* Ren2DecodePng(const uint8_t* pData, size_t cbData);
