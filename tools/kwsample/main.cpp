// kwsample <dataDir> <out.png>: renders the sample picture of the system's
// main job. Until text can be drawn it writes colour bars over a key ramp.

#include <cstdio>
#include <vector>

#include <png.h>

#include "platform/FontSetup.h"
#include "platform/WinTypes.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Seven bars in the usual order, then a band whose alpha (the key) ramps
// from transparent to opaque across the picture.
std::vector<BYTE> MakePicture()
{
    static const BYTE s_bars[7][3] = {
        {192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
        {192, 0, 192},   {192, 0, 0},   {0, 0, 192},
    };
    std::vector<BYTE> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            BYTE* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
            if (y < kHeight * 3 / 4) {
                const BYTE* c = s_bars[x * 7 / kWidth];
                p[0] = c[0]; p[1] = c[1]; p[2] = c[2]; p[3] = 255;
            } else {
                const BYTE v = static_cast<BYTE>(x * 255 / (kWidth - 1));
                p[0] = p[1] = p[2] = 255;
                p[3] = v;
            }
        }
    }
    return rgba;
}

bool WritePng(const char* pszPath, const std::vector<BYTE>& rgba)
{
    FILE* fp = std::fopen(pszPath, "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool bOk = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, fp);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            png_write_row(png, &rgba[static_cast<size_t>(y) * kWidth * 4]);
        }
        png_write_end(png, nullptr);
        bOk = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(fp) == 0 && bOk;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwsample <dataDir> <out.png>\n");
        return 2;
    }
    // The font set is part of every start-up; the picture does not need it
    // yet, so a missing one is reported and the run goes on.
    if (!KwFontSetup(argv[1])) {
        std::fprintf(stderr, "kwsample: no font set under %s/fonts\n", argv[1]);
    }
    if (!WritePng(argv[2], MakePicture())) {
        std::fprintf(stderr, "kwsample: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
