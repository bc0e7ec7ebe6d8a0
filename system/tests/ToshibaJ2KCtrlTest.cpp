/*
 * Turns made-up caption pictures into two JPEG 2000 fields and checks them from three sides: the
 * colour arithmetic, what ffprobe and ffmpeg read back, and the behaviour at size limits, lower
 * quality and on several threads. J2KConvertFrame is first tied to J2KConvertPixel and to fixed
 * values; the read-back test then takes its planes as the reference for ffmpeg's samples. When
 * both fail, look at the conversion first. Encode gives each call its own encoder and buffers,
 * which lets the thread test run it in parallel.
 */
#include "system/videowriters/ToshibaJ2KCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/tests/RunProgramSupport.h"
#include "system/tests/AviTestSupport.h"
#include "system/videowriters/J2KFieldConvert.h"

namespace {

using avitest::CTempFolder;

// A program that must end well; its standard output.
std::string RunProgram(const std::string& strProgram, const std::vector<std::string>& args, const std::string& strOut)
{
    // The first entry of args is the program's own name, as a main function receives it. A wrong
    // exit code is noted, yet the output is still returned, so the caller's comparison shows what
    // the program said.
    const kwtest::CRunResult r = kwtest::RunProgram(strProgram, args, strOut);
    EXPECT_EQ(r.dwExit, 0u) << strProgram;
    return r.out;
}

// A caption picture: a vertical gradient band, flat areas, and a white
// text-like pattern with a black edge; alpha as a caption's key.
std::vector<uint8_t> Caption(uint32_t w, uint32_t h, bool bKey)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * w + x) * 4];
            uint8_t b = 0, g = 0, r = 0, a = 0;
            // The band is the lowest quarter: at 1080 lines it starts at 810, and blue climbs from
            // 60 by one every two lines to 194, well inside a byte. Above it all four channels
            // stay 0, and the read-back test relies on this when it compares the first quarter of
            // each plane exactly.
            if (y >= h * 3 / 4) {
                b = uint8_t(60 + (y - h * 3 / 4) / 2), g = 40, r = 20, a = 200;
                // Bars 48 pixels wide in every 72 and 12 lines high in every 24, kept off the left
                // and right margins. They give the coder hard edges next to the smooth gradient.
                const bool bGlyph = ((x / 24) % 3 != 2) && ((y / 12) % 2 == 0) && x > 100 && x < w - 100;
                if (bGlyph) b = g = r = 255, a = 255;
            }
            // Has to come after the glyph step, which may still raise the alpha from 200 to 255;
            // the key picture then holds 0, 200 or 255 in all channels.
            if (bKey) b = g = r = a;
            q[0] = b, q[1] = g, q[2] = r, q[3] = a;
        }
    return p;
}

// The vectors are cut to the coded size only when bOk is set. After a failure they keep their full
// capacity, so their length says nothing.
struct CFields {
    BOOL bOk = FALSE;
    std::vector<uint8_t> f1, f2;
};
CFields Encode(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, double dQ)
{
    CFields r;
    // A field of 8-bit 4:2:2 samples takes w * h bytes uncoded, half the lines at two bytes a
    // pixel, so this is twice the raw size. The numbers go in as capacities and come back as coded
    // sizes.
    int32_t n1 = int32_t(2 * w * h), n2 = n1;
    r.f1.assign(size_t(n1), 0xEE), r.f2.assign(size_t(n2), 0xEE);
    // A new encoder for each call, so calls running at the same time share none.
    auto enc = std::make_unique<CToshibaJ2KCtrl>();
    r.bOk = CToshibaJ2KCtrl::EncodeFrame(enc.get(), pixels.data(), w, h, r.f1.data(), &n1, r.f2.data(), &n2, dQ);
    if (r.bOk) r.f1.resize(size_t(n1)), r.f2.resize(size_t(n2));
    return r;
}

} // namespace

TEST(ToshibaJ2KCtrl, ColourConversionAndFieldSplit)
{
    struct {
        int b, g, r, y, cb, cr;
    } const cases[] = {{255, 255, 255, 235, 128, 128}, {0, 0, 0, 16, 128, 128}, {0, 0, 255, 81, 98, 255},
                       {255, 0, 0, 40, 255, 116}};
    for (const auto& c : cases) {
        int y, cb, cr;
        // Luma is cut, not rounded: pure red gives 257 * 255 / 1000 + 16 = 81.5 and must come out
        // as 81, pure blue gives 40.99 and must come out as 40.
        J2KConvertPixel(c.b, c.g, c.r, y, cb, cr);
        EXPECT_EQ(y, c.y) << c.b << ' ' << c.g << ' ' << c.r;
        EXPECT_EQ(cb, c.cb) << c.b << ' ' << c.g << ' ' << c.r;
        EXPECT_EQ(cr, c.cr) << c.b << ' ' << c.g << ' ' << c.r;
    }
    // The key picture: alpha spread into B, G and R.
    std::vector<int> cb127;
    // Equal channels should give neutral chroma, 128. The second component does so at all 256
    // levels, the first falls to 127 at a few; the list below fixes which ones, so a change in the
    // precision or order of the arithmetic shows up.
    for (int a = 0; a < 256; ++a) {
        int y, cb, cr;
        J2KConvertPixel(a, a, a, y, cb, cr);
        EXPECT_EQ(cr, 128) << a;
        if (cb != 128) {
            cb127.push_back(a);
            EXPECT_EQ(cb, 127);
        }
        if (a == 0 || a == 255) {
            EXPECT_EQ(y, a == 0 ? 16 : 235);
        }
    }
    EXPECT_EQ(cb127, (std::vector<int>{186, 203, 220, 237, 244, 254}));

    // The whole-frame conversion agrees with the pixel one on varied
    // colours, and luma with its formula (exact in double precision).
    const uint32_t w = 512;
    std::vector<uint8_t> varied(size_t(w) * 2 * 4);
    uint32_t seed = 12345;
    // A fixed seed and wrapping 32-bit arithmetic give the same colours on each run. The byte is
    // taken from bit 16 upwards because the low bits of such a generator repeat after short
    // periods.
    for (uint8_t& v : varied) seed = seed * 1103515245 + 12345, v = uint8_t(seed >> 16);
    std::vector<int32_t> y[2], cb[2], cr[2];
    // One luma value a pixel, but one chroma pair for two neighbouring pixels, hence half the
    // width.
    for (int f = 0; f < 2; ++f) y[f].resize(w), cb[f].resize(w / 2), cr[f].resize(w / 2);
    J2KConvertFrame(varied.data(), w, 2, {y[0].data(), cb[0].data(), cr[0].data()},
                    {y[1].data(), cb[1].data(), cr[1].data()});
    for (int f = 0; f < 2; ++f)
        for (uint32_t x = 0; x < w; x += 2) {
            // The frame has two lines, so f is both the line in the source and the field that line
            // goes to.
            const uint8_t* p = &varied[(size_t(f) * w + x) * 4];
            int ya, cba, cra, yb, cbb, crb;
            J2KConvertPixel(p[0], p[1], p[2], ya, cba, cra);
            J2KConvertPixel(p[4], p[5], p[6], yb, cbb, crb);
            ASSERT_EQ(ya, int((257.0 * p[2] + 504.0 * p[1] + 98.0 * p[0]) / 1000 + 16));
            ASSERT_EQ(y[f][x], ya);
            ASSERT_EQ(y[f][x + 1], yb);
            ASSERT_EQ(cb[f][x / 2], (cba + cbb) / 2);
            ASSERT_EQ(cr[f][x / 2], (cra + crb) / 2);
        }

    // A two-line frame: line 0 to field 1, line 1 to field 2, the pair's
    // chroma the mean rounded down.
    const uint8_t frame[] = {255, 255, 255, 0, 0, 0, 255, 0, /* line 1 */ 0, 0, 0, 0, 0, 0, 0, 0};
    int32_t y1[2], cb1[1], cr1[1], y2[2], cb2[1], cr2[1];
    J2KConvertFrame(frame, 2, 2, {y1, cb1, cr1}, {y2, cb2, cr2});
    EXPECT_EQ(y1[0], 235);
    EXPECT_EQ(y1[1], 81);
    EXPECT_EQ(cb1[0], (128 + 98) / 2);
    // 383 / 2 gives 191; rounding to nearest would give 192 and fail.
    EXPECT_EQ(cr1[0], (128 + 255) / 2);
    EXPECT_EQ(y2[0], 16);
    EXPECT_EQ(y2[1], 16);
    EXPECT_EQ(cb2[0], 128);
    EXPECT_EQ(cr2[0], 128);
}

TEST(ToshibaJ2KCtrl, FieldsReadBackByFfmpeg)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const uint32_t w = 1920, h = 1080;
    const std::vector<uint8_t> pixels = Caption(w, h, false);
    const CFields fields = Encode(pixels, w, h, 100);
    ASSERT_TRUE(fields.bOk);
    // The conversion, for comparison.
    std::vector<int32_t> plane[2][3];
    // Each field has 540 of the 1080 lines: 1036800 luma samples and 518400 for each chroma plane.
    for (auto& f : plane) f[0].resize(w * h / 2), f[1].resize(w * h / 4), f[2].resize(w * h / 4);
    J2KConvertFrame(pixels.data(), w, h, {plane[0][0].data(), plane[0][1].data(), plane[0][2].data()},
                    {plane[1][0].data(), plane[1][1].data(), plane[1][2].data()});
    int f = 0;
    for (const std::vector<uint8_t>* pField : {&fields.f1, &fields.f2}) {
        SCOPED_TRACE(f);
        const std::vector<uint8_t>& b = *pField;
        ASSERT_GT(b.size(), 85u);
        // The boxes in front of the codestream, which the essence writer strips.
        const uint8_t prefix[77] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10,
                                    0, 0, 0, 20, 'f', 't', 'y', 'p', 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' ',
                                    0, 0, 0, 45, 'j', 'p', '2', 'h',
                                    0, 0, 0, 22, 'i', 'h', 'd', 'r', 0, 0, 540 >> 8, 540 & 255, 0, 0, 1920 >> 8, 1920 & 255,
                                    0, 3, 7, 7, 0, 0,
                                    0, 0, 0, 15, 'c', 'o', 'l', 'r', 1, 0, 0, 0, 0, 0, 18};
        // Three boxes of 12, 20 and 45 bytes make up the 77. The image header carries the field's
        // height of 540, not the frame's 1080, then the width, three components and 7 for 8 bits a
        // sample.
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 77), std::vector<uint8_t>(prefix, prefix + 77));
        // Bytes 77 to 80 are left out of the comparison: they hold the length of the codestream
        // box, which changes with the coded size.
        EXPECT_EQ(std::string(b.begin() + 81, b.begin() + 85), "jp2c");
        EXPECT_EQ(b[85], 0xFF);
        EXPECT_EQ(b[86], 0x4F); // start of the codestream
        const std::string jp2 = temp / "f.jp2", j2c = temp / "f.j2c", raw = temp / "f.yuv";
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before ffprobe opens it.
        std::ofstream(jp2, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        // Written without the 85 bytes of boxes, since the decoder below is given the bare
        // codestream.
        std::ofstream(j2c, std::ios::binary).write(reinterpret_cast<const char*>(b.data() + 85), std::streamsize(b.size() - 85));
        const std::string probe = RunProgram("/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-show_entries",
                                              "stream=codec_name,width,height,pix_fmt", "-of", "csv=p=0", jp2},
                                             temp / "probe.txt");
        EXPECT_EQ(probe, "jpeg2000,1920,540,yuv422p\n");
        // The second field reuses the file names of the first; -y lets ffmpeg replace the earlier
        // output without asking.
        RunProgram("/usr/bin/ffmpeg", {"ffmpeg", "-v", "error", "-y", "-f", "j2k_pipe", "-i", j2c, "-f", "rawvideo",
                                       "-pix_fmt", "yuv422p", raw},
                   temp / "ffmpeg.txt");
        const std::vector<uint8_t> dec = avitest::ReadAll(raw);
        ASSERT_EQ(dec.size(), size_t(w) * h);
        // The raw file holds the three planes one after another in the order of plane[f], and at
        // moves on by the length of each.
        size_t at = 0;
        for (int c = 0; c < 3; ++c) {
            double se = 0;
            const std::vector<int32_t>& p = plane[f][c];
            for (size_t i = 0; i < p.size(); ++i) {
                const double d = double(dec[at + i]) - p[i];
                se += d * d;
            }
            // An exact match would divide by zero, so it counts as 99 dB. The limit of 45 dB
            // allows a mean squared error of about 2, or roughly 1.4 levels a sample.
            const double psnr = se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(p.size()) / se);
            EXPECT_GE(psnr, 45) << c;
            // A flat area: the top of the picture.
            for (size_t i = 0; i < p.size() / 4; ++i) ASSERT_EQ(dec[at + i], p[i]) << c << ' ' << i;
            at += p.size();
        }
        // Keeps the reference planes in step with the field taken from the list.
        ++f;
    }
}

TEST(ToshibaJ2KCtrl, QualityCapacityFailuresAndThreads)
{
    const uint32_t w = 640, h = 360;
    const std::vector<uint8_t> fill = Caption(w, h, false), key = Caption(w, h, true);
    // The coding at 100 is used again below: its size sets the capacities to try, and its bytes
    // are the reference for the threads.
    const CFields q100 = Encode(fill, w, h, 100), q40 = Encode(fill, w, h, 40);
    ASSERT_TRUE(q100.bOk);
    ASSERT_TRUE(q40.bOk);
    EXPECT_LT(q40.f1.size(), q100.f1.size());
    EXPECT_LT(q40.f2.size(), q100.f2.size());

    // One byte short: FALSE, nothing past the capacity touched.
    {
        // Sixteen spare bytes of 0xEE stand behind the coded size. If field 1 takes 1000 bytes,
        // the capacity given is 999 and bytes 999 to 1015 must keep the filler.
        std::vector<uint8_t> b(q100.f1.size() + 16, 0xEE);
        int32_t n = int32_t(q100.f1.size() - 1), n2 = 0;
        // The encoder pointer may be null, and a null second buffer with capacity 0 asks for field
        // 1 alone.
        EXPECT_FALSE(CToshibaJ2KCtrl::EncodeFrame(nullptr, fill.data(), w, h, b.data(), &n, nullptr, &n2, 100));
        for (size_t i = q100.f1.size() - 1; i < b.size(); ++i) ASSERT_EQ(b[i], 0xEE) << i;
        // Field 1 alone, with its exact size.
        n = int32_t(q100.f1.size());
        // The size is both input and output, so it is set anew after the failed call. An exact fit
        // must succeed, with the bytes that field 1 had when both fields were coded.
        EXPECT_TRUE(CToshibaJ2KCtrl::EncodeFrame(nullptr, fill.data(), w, h, b.data(), &n, nullptr, &n2, 100));
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + n), q100.f1);
    }
    // Nothing coded, buffers untouched: null pixels, odd sizes.
    struct {
        // The width must be even because two pixels share their chroma, the height because the
        // lines are dealt out to two fields.
        const uint8_t* p;
        uint32_t w, h;
    } const refused[] = {{nullptr, w, h}, {fill.data(), w - 1, h}, {fill.data(), w, h - 1}};
    for (const auto& c : refused) {
        std::vector<uint8_t> b1(64, 0xEE), b2(64, 0xEE);
        int32_t n1 = 64, n2 = 64;
        EXPECT_FALSE(CToshibaJ2KCtrl::EncodeFrame(nullptr, c.p, c.w, c.h, b1.data(), &n1, b2.data(), &n2, 100));
        EXPECT_EQ(b1, std::vector<uint8_t>(64, 0xEE));
        EXPECT_EQ(b2, std::vector<uint8_t>(64, 0xEE));
        // A refused call leaves the size as it was given, so the return value has to be tested
        // before n1 is read as a coded length.
        EXPECT_EQ(n1, 64);
    }
    // Four threads at once code the same bytes as one.
    const CFields keyAlone = Encode(key, w, h, 100);
    // Coded alone before the threads start, as the reference for the odd-numbered ones.
    ASSERT_TRUE(keyAlone.bOk);
    CFields results[4];
    {
        // A jthread joins in its destructor, so the end of this block waits for all four before
        // the results are read. Each thread writes its own element, which needs no lock.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { results[i] = Encode(i % 2 ? key : fill, w, h, 100); });
    }
    for (int i = 0; i < 4; ++i) {
        // Fill and key pictures alternate, so different inputs are coded side by side; state
        // shared between calls could then show as wrong bytes.
        const CFields& e = i % 2 ? keyAlone : q100;
        EXPECT_EQ(results[i].f1, e.f1) << i;
        EXPECT_EQ(results[i].f2, e.f2) << i;
    }
}
