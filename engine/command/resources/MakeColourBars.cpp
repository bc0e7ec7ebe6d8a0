// Draws the engine's stand-in for a missing input video: the 1920 x 1080 HD
// colour bars of ARIB STD-B28 in full-range RGB (75 % bars at 191, 40 %
// grey at 102), written as a PNG and emitted as a C++ array for the
// engine's resource table.
//
// Usage: kwcolourbars <output.cpp>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Rgb {
    uint8_t r, g, b;
};

// One band of the pattern: columns from its own left edge, each run a
// width in pixels and a colour.
struct Run {
    int nWidth;
    Rgb colour;
};

constexpr Rgb kGrey40 = {102, 102, 102};
constexpr Rgb kWhite75 = {191, 191, 191};
constexpr Rgb kYellow75 = {191, 191, 0};
constexpr Rgb kCyan75 = {0, 191, 191};
constexpr Rgb kGreen75 = {0, 191, 0};
constexpr Rgb kMagenta75 = {191, 0, 191};
constexpr Rgb kRed75 = {191, 0, 0};
constexpr Rgb kBlue75 = {0, 0, 191};
constexpr Rgb kCyan100 = {0, 255, 255};
constexpr Rgb kBlue100 = {0, 0, 255};
constexpr Rgb kYellow100 = {255, 255, 0};
constexpr Rgb kRed100 = {255, 0, 0};
constexpr Rgb kWhite100 = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kGrey15 = {38, 38, 38};

// Side panels of a = 240 pixels, seven bars of c = 206 (the last 204), as
// the 16:9 pattern divides 1920 columns.
const std::vector<Run> kBand1 = {{240, kGrey40}, {206, kWhite75}, {206, kYellow75}, {206, kCyan75}, {206, kGreen75},
                                 {206, kMagenta75}, {206, kRed75}, {204, kBlue75}, {240, kGrey40}};
const std::vector<Run> kBand2 = {{240, kCyan100}, {206, kWhite100}, {1234, kWhite75}, {240, kBlue100}};
const std::vector<Run> kBand3 = {{240, kYellow100}, {1440, kBlack}, {240, kRed100}};
const std::vector<Run> kBand4 = {{240, kGrey15},  {309, kBlack},   {411, kWhite100}, {171, kBlack},
                                 {69, {5, 5, 5}}, {68, kBlack},    {69, {10, 10, 10}}, {69, kBlack},
                                 {69, {15, 15, 15}}, {205, kBlack}, {240, kGrey15}};

// Rows of each band: 7/12, 1/12, 1/12 and 3/12 of the height.
constexpr int kBandRows[] = {630, 90, 90, 270};

void FillRow(std::vector<uint8_t>& row, const std::vector<Run>& runs)
{
    int x = 0;
    for (const Run& run : runs)
        for (int i = 0; i < run.nWidth && x < kWidth; ++i, ++x) {
            row[size_t(x) * 3 + 0] = run.colour.r;
            row[size_t(x) * 3 + 1] = run.colour.g;
            row[size_t(x) * 3 + 2] = run.colour.b;
        }
}

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kwcolourbars <output.cpp>\n");
        return 2;
    }
    std::vector<uint8_t> png;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
    if (!pInfo || setjmp(png_jmpbuf(pPng))) {
        std::fprintf(stderr, "kwcolourbars: the PNG could not be written\n");
        return 1;
    }
    png_set_write_fn(pPng, &png, Append, Flush);
    png_set_IHDR(pPng, pInfo, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(pPng, 9);
    png_write_info(pPng, pInfo);
    const std::vector<Run>* bands[] = {&kBand1, &kBand2, &kBand3, &kBand4};
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    for (int b = 0; b < 4; ++b) {
        FillRow(row, *bands[b]);
        for (int y = 0; y < kBandRows[b]; ++y) png_write_row(pPng, row.data());
    }
    png_write_end(pPng, pInfo);
    png_destroy_write_struct(&pPng, &pInfo);

    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::fprintf(stderr, "kwcolourbars: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::fprintf(f, "// Made by kwcolourbars at build time.\n#include <cstddef>\n\n");
    std::fprintf(f, "extern const unsigned char kwColourBarsPng[] = {");
    for (size_t i = 0; i < png.size(); ++i) std::fprintf(f, "%s%u,", i % 24 ? "" : "\n", png[i]);
    std::fprintf(f, "\n};\nextern const size_t kwColourBarsPngSize = %zu;\n", png.size());
    return std::fclose(f) == 0 ? 0 : 1;
}
