#pragma once
// Small image files for the movie player's plug-in and reader tests,
// written by the tests themselves: PNG through libpng in any colour type,
// Targa through the kit's writer, and a gate that holds worker threads
// inside a probe until the test opens it.

#include <png.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "scene3d/Lumora3DRender2/kit/TgaRle.h"

namespace r2player {

// rows: the file's sample bytes, row after row, as libpng takes them.
inline bool WritePng(const std::string& strPath, int w, int h, int nColour, int nDepth, const std::vector<uint8_t>& rows,
                     const std::vector<png_color>& palette = {}, const std::vector<uint8_t>& trns = {})
{
    FILE* f = std::fopen(strPath.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, w, h, nDepth, nColour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    png_write_info(png, info);
    const size_t cbRow = rows.size() / static_cast<size_t>(h);
    for (int y = 0; y < h; ++y) png_write_row(png, rows.data() + cbRow * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A w x h PNG (RGBA 8-bit) filled with one B G R A pixel.
inline bool WriteSolidPng(const std::string& strPath, int w, int h, uint32_t dwBgra)
{
    std::vector<uint8_t> rows;
    rows.reserve(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rows.push_back(uint8_t(dwBgra >> 16));
        rows.push_back(uint8_t(dwBgra >> 8));
        rows.push_back(uint8_t(dwBgra));
        rows.push_back(uint8_t(dwBgra >> 24));
    }
    return WritePng(strPath, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
}

inline bool WriteSolidTga(const std::string& strPath, int w, int h, uint32_t dwBgra)
{
    std::vector<uint32_t> pixels(size_t(w) * h, dwBgra);
    return WriteTgaRle(CString(strPath).GetString(), pixels.data(), w, h) == 1;
}

inline uint32_t FirstPixel(const void* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// Threads that call Enter wait until Open; the test waits for a count of
// them with WaitEntered.
class CGate {
public:
    void Enter()
    {
        std::unique_lock lock(m_cs);
        ++m_nEntered;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_bOpen; });
    }
    bool WaitEntered(int n, int nMilliseconds)
    {
        std::unique_lock lock(m_cs);
        return m_cv.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [&] { return m_nEntered >= n; });
    }
    void Open()
    {
        std::lock_guard lock(m_cs);
        m_bOpen = true;
        m_cv.notify_all();
    }
    void Reset()
    {
        std::lock_guard lock(m_cs);
        m_bOpen = false;
        m_nEntered = 0;
    }
    int Entered()
    {
        std::lock_guard lock(m_cs);
        return m_nEntered;
    }

private:
    std::mutex m_cs;
    std::condition_variable m_cv;
    int m_nEntered = 0;
    bool m_bOpen = false;
};

} // namespace r2player
