#pragma once
// What the image loader's tests share: a private folder, files written as
// bytes, FFmpeg run on a fixture, and images held until the test ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/RunProgramSupport.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/zil30_64/ZilImage.h"

namespace ziltest {

using Bytes = std::vector<uint8_t>;

struct CImageFree {
    void operator()(ZilImage* p) const { zilReleaseImage(p); }
};
using CImagePtr = std::unique_ptr<ZilImage, CImageFree>;

class CZilFolder : public lm3dtest::CTempFolder {
public:
    explicit CZilFolder(const std::string& strName) : CTempFolder("zil-" + strName) {}
    std::string File(const std::string& strName) const { return (Path() / strName).string(); }
    std::string Write(const std::string& strName, const Bytes& bytes) const
    {
        std::ofstream out(File(strName), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return File(strName);
    }
    std::string Write(const std::string& strName, const std::string& bytes) const
    {
        return Write(strName, Bytes(bytes.begin(), bytes.end()));
    }
    Bytes Read(const std::string& strName) const
    {
        const std::string s = lm3dtest::ReadBytes(File(strName));
        return Bytes(s.begin(), s.end());
    }
    // Runs ffmpeg quietly with the arguments; true when it ended well.
    bool Ffmpeg(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
        const kwtest::CRunResult r = kwtest::RunProgram("/usr/bin/ffmpeg", args, File("ffmpeg.out"));
        return r.bEnded && r.dwExit == 0;
    }
    // FFmpeg's own decoding of a picture file as R, G, B, A bytes.
    Bytes FfmpegRgba(const std::string& strName) const { return FfmpegRgba(std::vector<std::string> {strName})[0]; }
    // The same for several files in one run of the program.
    std::vector<Bytes> FfmpegRgba(const std::vector<std::string>& names) const
    {
        std::vector<std::string> args;
        for (const std::string& s : names) args.insert(args.end(), {"-i", File(s)});
        for (size_t i = 0; i < names.size(); ++i)
            args.insert(args.end(), {"-map", std::to_string(i) + ":v", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                                     "rgba", File(names[i] + ".rgba")});
        std::vector<Bytes> out(names.size());
        if (!Ffmpeg(args)) return out;
        for (size_t i = 0; i < names.size(); ++i) out[i] = Read(names[i] + ".rgba");
        return out;
    }
};

// The image's pixels as R, G, B, A through the per-pixel read.
inline Bytes Rgba(const ZilImage* p)
{
    Bytes out;
    for (int y = 0; y < zilGetHeight(p); ++y)
        for (int x = 0; x < zilGetWidth(p); ++x) {
            unsigned char r = 0, g = 0, b = 0, a = 255;
            zilGetPixel(p, x, y, &r, &g, &b, &a);
            out.insert(out.end(), {r, g, b, a});
        }
    return out;
}

inline std::vector<uint8_t> Pixel(const ZilImage* p, int x, int y)
{
    unsigned char r = 0, g = 0, b = 0, a = 255;
    zilGetPixel(p, x, y, &r, &g, &b, &a);
    return {r, g, b, a};
}

// The largest difference between two byte strings of one length.
inline int MaxDifference(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size()) return 256;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n = std::max(n, std::abs(int(a[i]) - int(b[i])));
    return n;
}

inline void Le16(Bytes& out, unsigned v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
inline void Le32(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

} // namespace ziltest
