// Draws the light beam's picture and writes it as a C++ source holding its
// 24-bit rows, bottom row first: a white beam about 36 pixels wide enters
// the top edge between columns 62 and 98 and runs down and to the right,
// about 21 columns per 100 lines, into a star-shaped flare with a soft glow
// centred near column 190, line 518 (from the top left); black elsewhere
// and everywhere below line 700.
//   LightPictureGen <output.cpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kW = 512, kH = 1024;
constexpr double kPi = 3.14159265358979323846;
constexpr double kFlareX = 190, kFlareY = 518;
constexpr double kBeamTopX = 80, kSlope = 0.21, kBeamHalfWidth = 18;

double Smooth(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Intensity(double x, double y)
{
    if (y > 700) return 0;
    double value = 0;
    // The beam: its centre line runs from (80, 0) to the flare; distance
    // across it measured horizontally, as the beam is close to upright.
    if (y <= kFlareY) {
        const double across = std::abs(x - (kBeamTopX + kSlope * y));
        const double fade = 0.75 + 0.25 * (1 - y / kFlareY);
        value = std::max(value, fade * (1 - Smooth(kBeamHalfWidth - 4, kBeamHalfWidth, across)));
    }
    // The flare: six thin rays about the centre and a soft glow.
    const double dx = x - kFlareX, dy = y - kFlareY;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double angle = std::atan2(dy, dx);
    for (int k = 0; k < 6; ++k) {
        const double rayAngle = k * kPi / 3 + kPi / 12;
        const double along = r * std::cos(angle - rayAngle);
        const double off = std::abs(r * std::sin(angle - rayAngle));
        if (along <= 0) continue;
        const double length = k % 2 ? 90 : 150;
        value = std::max(value, std::exp(-off / 2.5) * std::max(0.0, 1 - along / length));
    }
    value = std::max(value, std::exp(-(r * r) / (2 * 30.0 * 30.0)));
    value += 0.35 * std::exp(-(r * r) / (2 * 80.0 * 80.0));
    // Fades out well before line 700.
    value *= 1 - Smooth(640, 690, y);
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: LightPictureGen <output.cpp>\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f, "// Written by LightPictureGen.\n#include \"scene3d/Lumora3D2DEffectPlugin/LightPicture.h\"\n");
    std::fprintf(f, "const char kLightPictureBits[kLightPictureBytes + 1] =\n");
    for (int row = 0; row < kH; ++row) {
        const int line = kH - 1 - row;   // bottom row first
        std::fputc('"', f);
        for (int x = 0; x < kW; ++x) {
            const int v = static_cast<int>(std::lround(255 * Intensity(x + 0.5, line + 0.5)));
            for (int c = 0; c < 3; ++c) std::fprintf(f, "\\%03o", v);
        }
        std::fputs("\"\n", f);
    }
    std::fputs(";\n", f);
    return std::fclose(f) == 0 ? 0 : 1;
}
