// MXF files of the writer read back by outside tools: ffprobe for the
// header metadata, ffmpeg for the pictures cut out by the test's own KLV
// walk, and the sound elements against the WAV samples byte for byte.

#include "system/videowriters/MxfWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/CodePage.h"
#include "platform/tests/RunProgramSupport.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfTestSupport.h"
#include "system/videowriters/J2KFieldConvert.h"
#include "system/videowriters/ToshibaJ2KCtrl.h"

namespace {

using namespace mxftest;

constexpr uint32_t kWidth = 128, kHeight = 72;

std::string RunOk(const std::string& strProgram, const std::vector<std::string>& args, const std::string& strOut)
{
    const kwtest::CRunResult r = kwtest::RunProgram(strProgram, args, strOut);
    EXPECT_TRUE(r.bEnded) << strProgram;
    EXPECT_EQ(r.dwExit, 0u) << strProgram;
    return r.out;
}

// Frame f of a keyed caption moving right: a band with a gradient and
// a softer edge, transparent around it. bKey spreads alpha into B, G, R.
std::vector<uint8_t> Caption(int f, bool bKey)
{
    std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4, 0);
    for (uint32_t y = 20; y < 52; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            const int nLeft = 4 + f;
            if (int(x) < nLeft || int(x) >= nLeft + 60) continue;
            uint8_t* q = &p[(size_t(y) * kWidth + x) * 4];
            const uint8_t a = int(x) < nLeft + 4 ? uint8_t(60 * (int(x) - nLeft + 1)) : 255;
            q[0] = uint8_t(40 + 3 * y), q[1] = uint8_t(80 + x), q[2] = uint8_t(200 - 2 * y), q[3] = a;
            if (bKey) q[0] = q[1] = q[2] = a;
        }
    if (bKey)
        for (size_t i = 0; i < p.size(); i += 4) p[i] = p[i + 1] = p[i + 2] = p[i + 3];
    return p;
}

struct CCoded {
    Bytes fields[4]; // colour 1, colour 2, key 1, key 2
};
CCoded Code(int f)
{
    CCoded c;
    for (int k = 0; k < 2; ++k) {
        const std::vector<uint8_t> pixels = Caption(f, k == 1);
        int32_t n1 = int32_t(kWidth * kHeight * 4), n2 = n1;
        Bytes b1(static_cast<size_t>(n1)), b2(static_cast<size_t>(n2));
        auto coder = std::make_unique<CToshibaJ2KCtrl>();
        EXPECT_TRUE(CToshibaJ2KCtrl::EncodeFrame(coder.get(), pixels.data(), kWidth, kHeight, b1.data(), &n1,
                                                 b2.data(), &n2, 100));
        b1.resize(size_t(n1)), b2.resize(size_t(n2));
        c.fields[2 * k] = b1, c.fields[2 * k + 1] = b2;
    }
    return c;
}

// The four fields of a source frame as the coder's Y'CbCr planes, in the
// order of the picture elements.
struct CPlanes {
    std::vector<int32_t> y, cb, cr;
};
std::vector<CPlanes> SourceFields(int f)
{
    std::vector<CPlanes> out(4);
    for (auto& p : out) {
        p.y.resize(kWidth * kHeight / 2);
        p.cb.resize(kWidth * kHeight / 4);
        p.cr.resize(kWidth * kHeight / 4);
    }
    for (int k = 0; k < 2; ++k) {
        const std::vector<uint8_t> pixels = Caption(f, k == 1);
        CPlanes& a = out[size_t(2 * k)];
        CPlanes& b = out[size_t(2 * k + 1)];
        J2KConvertFrame(pixels.data(), kWidth, kHeight, {a.y.data(), a.cb.data(), a.cr.data()},
                        {b.y.data(), b.cb.data(), b.cr.data()});
    }
    return out;
}

std::string Save(const avitest::CTempFolder& temp, int nKind, int nFrames, const std::vector<std::string>& waves,
                 bool bStandard = false)
{
    const std::string path = temp / (bStandard ? "standard.mxf" : "out.mxf");
    CMxfWriter writer;
    writer.SetStandardPackageRef(bStandard);
    std::vector<CString> strWaves;
    for (const std::string& w : waves) strWaves.emplace_back(w.c_str());
    const char16_t* psz[4] = {};
    for (size_t i = 0; i < strWaves.size(); ++i) psz[i] = strWaves[i].GetString();
    EXPECT_TRUE(writer.Open(CString(path.c_str()).GetString(), nKind, 0, nFrames, psz[0], psz[1], psz[2], psz[3], 0));
    for (int f = 0; f < nFrames; ++f) {
        const CCoded c = Code(f);
        EXPECT_TRUE(writer.WriteFrame(c.fields[0].data(), int(c.fields[0].size()), c.fields[1].data(),
                                      int(c.fields[1].size()), c.fields[2].data(), int(c.fields[2].size()),
                                      c.fields[3].data(), int(c.fields[3].size())))
            << kw::Utf16ToUtf8(writer.GetMessage().GetString());
    }
    EXPECT_TRUE(writer.Close()) << kw::Utf16ToUtf8(writer.GetMessage().GetString());
    return path;
}

// Cuts every picture element's codestream out, element by element (1 to
// 4), decodes each run of codestreams with ffmpeg and compares every field
// with its source.
void CheckPictures(const avitest::CTempFolder& temp, const Bytes& file, int nFrames, int nElements)
{
    std::vector<Bytes> streams(static_cast<size_t>(nElements));
    int nPictures = 0;
    for (const CBerKlv& k : WalkFile(file)) {
        if (!IsPicture(k)) continue;
        ASSERT_GE(k.key[15], 1);
        ASSERT_LE(k.key[15], nElements);
        const Bytes cs = Slice(file, k.value, size_t(k.len));
        Bytes& s = streams[size_t(k.key[15] - 1)];
        s.insert(s.end(), cs.begin(), cs.end());
        ++nPictures;
    }
    ASSERT_EQ(nPictures, nFrames * nElements);
    const size_t nField = kWidth * kHeight;  // 4:2:2 bytes of one field
    for (int e = 0; e < nElements; ++e) {
        SCOPED_TRACE(e + 1);
        const std::string j2c = temp / ("e" + std::to_string(e) + ".j2c").c_str();
        const std::string raw = temp / ("e" + std::to_string(e) + ".yuv").c_str();
        avitest::WriteAll(j2c, std::string(streams[size_t(e)].begin(), streams[size_t(e)].end()));
        RunOk("/usr/bin/ffmpeg",
            {"ffmpeg", "-v", "error", "-y", "-f", "j2k_pipe", "-i", j2c, "-f", "rawvideo", "-pix_fmt", "yuv422p", raw},
            temp / "ffmpeg.txt");
        const Bytes dec = avitest::ReadAll(raw);
        ASSERT_EQ(dec.size(), nField * size_t(nFrames));
        for (int f = 0; f < nFrames; ++f) {
            const std::vector<CPlanes> fields = SourceFields(f);
            const CPlanes& p = fields[size_t(e)];
            const uint8_t* q = dec.data() + nField * size_t(f);
            EXPECT_GE(Psnr(q, p.y.data(), p.y.size()), 45) << "frame " << f;
            EXPECT_GE(Psnr(q + p.y.size(), p.cb.data(), p.cb.size()), 45) << "frame " << f;
            EXPECT_GE(Psnr(q + p.y.size() + p.cb.size(), p.cr.data(), p.cr.size()), 45) << "frame " << f;
        }
    }
}

// ffprobe's reading of the header metadata.
void CheckProbe(const avitest::CTempFolder& temp, const std::string& path, const char* pszVersion)
{
    const std::string probe =
        RunOk("/usr/bin/ffprobe", {"ffprobe", "-v", "error", "-show_format", "-of", "flat", path}, temp / "probe.txt");
    const std::string version = std::string("format.tags.product_version=\"") + pszVersion + "\"";
    for (const std::string& line : {std::string("format.format_name=\"mxf\""),
                                    std::string("format.tags.operational_pattern_ul=\"060e2b34.04010101.0d010201.01010900\""),
                                    std::string("format.tags.company_name=\"Caption\""),
                                    std::string("format.tags.product_name=\"CGWrite\""), version,
                                    std::string("format.tags.modification_date=\"1980-01-01T12:15:20"),
                                    std::string("format.tags.timecode=\"00:00:00:00\""),
                                    std::string("format.tags.material_package_umid=\"0x06")})
        EXPECT_NE(probe.find(line), std::string::npos) << line << "\n" << probe;
}

}  // namespace

TEST(MxfWriterReadBack, MovieWithSoundReadByOutsideTools)
{
    avitest::CTempFolder temp;
    const int nFrames = 60;
    const uint32_t nSamples = 2 * 48048;
    const std::string waves[2] = {WriteWave(temp, "a.wav", nSamples), WriteWave(temp, "b.wav", nSamples, 30000)};
    const std::string path = Save(temp, 0, nFrames, {waves[0], waves[1]});
    const Bytes file = avitest::ReadAll(path);

    CheckProbe(temp, path, "v1.0");

    CheckPictures(temp, file, nFrames, 4);

    // Channels 0 to 3 carry the two files' left and right samples in
    // order; 4 to 7 zeros.
    Bytes channels[8];
    for (const CBerKlv& k : WalkFile(file)) {
        if (!IsSound(k)) continue;
        const Bytes v = Slice(file, k.value, size_t(k.len));
        Bytes& c = channels[k.key[15] & 7];
        c.insert(c.end(), v.begin(), v.end());
    }
    const uint32_t nSounded = 2 * nSamples;  // bytes of 60 frames on the 1602/1601 cadence
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(channels[c].size(), nSounded);
        if (c >= 4) {
            EXPECT_EQ(channels[c], Bytes(nSounded, 0));
            continue;
        }
        const Bytes wav = avitest::ReadAll(waves[c / 2]);
        Bytes expected;
        for (uint32_t i = 0; i < nSamples; ++i) {
            const size_t at = 44 + 4 * size_t(i) + 2 * size_t(c % 2);
            expected.push_back(wav[at]), expected.push_back(wav[at + 1]);
        }
        EXPECT_EQ(channels[c], expected);
    }
}

TEST(MxfWriterReadBack, StillsAndSilentMoviesReadByOutsideTools)
{
    avitest::CTempFolder temp;
    // ffprobe stops at the still with key (its data track's descriptor
    // names JPEG 2000): its pictures are read back only.
    CheckPictures(temp, avitest::ReadAll(Save(temp, 4, 1, {})), 1, 4);
    const std::string still = Save(temp, 3, 1, {});
    CheckProbe(temp, still, "v3.0");
    CheckPictures(temp, avitest::ReadAll(still), 1, 2);
    CheckProbe(temp, Save(temp, 1, 3, {}), "v1.0");
}

// With the standard package reference ffmpeg finds the essence itself.
TEST(MxfWriterReadBack, StandardPackageReferenceLetsFfmpegDecodeTheFill)
{
    avitest::CTempFolder temp;
    const int nFrames = 4;
    const std::string path = Save(temp, 0, nFrames, {WriteWave(temp, "a.wav", 48048)}, true);
    const std::string raw = temp / "fill.yuv";
    RunOk("/usr/bin/ffmpeg",
        {"ffmpeg", "-v", "error", "-y", "-i", path, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt", "yuv422p", raw},
        temp / "ffmpeg.txt");
    const Bytes dec = avitest::ReadAll(raw);
    const size_t nField = kWidth * kHeight;
    // Field 1 of the fill is the track a standard reader takes as the video.
    ASSERT_EQ(dec.size(), nField * nFrames);
    for (int f = 0; f < nFrames; ++f) {
        const std::vector<CPlanes> fields = SourceFields(f);
        const CPlanes& p = fields[0];
        EXPECT_GE(Psnr(dec.data() + nField * size_t(f), p.y.data(), p.y.size()), 45) << f;
    }
}

// Each kind the file output writes, as it writes it (the standard package
// reference), opens in ffmpeg: one JPEG 2000 picture stream at the line's
// rate whose pictures are those of the file. A movie with sound and a
// still without key show field 1 of each frame (the other elements have
// no track of their own); a silent movie's only stream takes every field
// element of the frame.
TEST(MxfWriterReadBack, FileOutputKindsOpenInFfmpeg)
{
    const struct { int nKind, nFrames, nPictures; } cases[] = {{0, 4, 4}, {1, 3, 12}, {3, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        avitest::CTempFolder temp;
        std::vector<std::string> waves;
        if (c.nKind == 0) waves.push_back(WriteWave(temp, "a.wav", 1602 * uint32_t(c.nFrames)));
        const std::string path = Save(temp, c.nKind, c.nFrames, waves, true);
        const std::string probe = RunOk(
            "/usr/bin/ffprobe",
            {"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries", "stream=codec_name,r_frame_rate", "-of",
             "flat", path},
            temp / "probe.txt");
        EXPECT_NE(probe.find("streams.stream.0.codec_name=\"jpeg2000\""), std::string::npos) << probe;
        EXPECT_NE(probe.find("streams.stream.0.r_frame_rate=\"30000/1001\""), std::string::npos) << probe;
        EXPECT_EQ(probe.find("streams.stream.1."), std::string::npos) << probe;
        const std::string raw = temp / "v.yuv";
        RunOk("/usr/bin/ffmpeg",
              {"ffmpeg", "-v", "quiet", "-y", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo",
               "-pix_fmt", "yuv422p", raw},
              temp / "ffmpeg.txt");
        EXPECT_EQ(avitest::ReadAll(raw).size(), size_t(kWidth) * kHeight * size_t(c.nPictures));
    }
}

// Every AES3 descriptor states the first input's sample size, so inputs of
// another size are written at that size: a receiver that trusts the
// descriptors finds elements of the length they announce and the samples
// each file gave.
TEST(MxfWriterReadBack, MixedSampleSizesAreWrittenAtTheFirstInputsSize)
{
    const struct { int nFirstBits, nSecondBits, nAlign; } cases[] = {{16, 24, 2}, {24, 16, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nFirstBits) + " then " + std::to_string(c.nSecondBits));
        avitest::CTempFolder temp;
        const int nFrames = 30;
        const uint32_t nSamples = 48048; // 30 frames on the 1602/1601 cadence
        const uint32_t nFirstValue[2] = {0, 30000};
        const int nBits[2] = {c.nFirstBits, c.nSecondBits};
        const std::string waves[2] = {WriteWave(temp, "a.wav", nSamples, nFirstValue[0], nBits[0]),
                                      WriteWave(temp, "b.wav", nSamples, nFirstValue[1], nBits[1])};
        const Bytes file = avitest::ReadAll(Save(temp, 0, nFrames, {waves[0], waves[1]}));
        const std::vector<CBerKlv> items = WalkFile(file);

        int nDescriptors = 0;
        for (const CBerKlv& k : items) {
            if (k.key != SetKey(0x47)) continue;
            ++nDescriptors;
            ASSERT_EQ(k.value, k.pos + 20);
            const std::vector<CItem> set = Items(file, CKlv{k.pos, k.key, uint32_t(k.len)});
            EXPECT_EQ(Be(Item(set, 0x3D01), 0, 4), uint64_t(c.nFirstBits));
            EXPECT_EQ(Be(Item(set, 0x3D0A), 0, 2), uint64_t(c.nAlign));
            EXPECT_EQ(Be(Item(set, 0x3D09), 0, 4), uint64_t(48000 * c.nAlign));
        }
        EXPECT_EQ(nDescriptors, 16) << "eight in the header metadata, eight in its copy in the footer";

        std::vector<uint64_t> lengths[8];
        Bytes channels[8];
        for (const CBerKlv& k : items) {
            if (!IsSound(k)) continue;
            lengths[k.key[15] & 7].push_back(k.len);
            const Bytes v = Slice(file, k.value, size_t(k.len));
            channels[k.key[15] & 7].insert(channels[k.key[15] & 7].end(), v.begin(), v.end());
        }
        std::vector<uint64_t> cadence;
        for (int f = 0; f < nFrames; ++f) cadence.push_back(uint64_t(f % 5 < 3 ? 1602 : 1601) * c.nAlign);
        for (int ch = 0; ch < 8; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_EQ(lengths[ch], cadence);
            const int k = ch / 2;
            Bytes expected;
            for (uint32_t i = 0; i < nSamples; ++i) {
                const uint32_t v = ch < 4 ? (nFirstValue[k] + i) ^ (ch % 2 ? 0x5555 : 0) : 0;
                // A 24-bit sample keeps its own lowest byte; one widened
                // from 16 bits gets a zero there.
                if (c.nAlign == 3) expected.push_back(ch < 4 && nBits[k] == 24 ? 0x5A : 0);
                expected.push_back(uint8_t(v)), expected.push_back(uint8_t(v >> 8));
            }
            EXPECT_EQ(channels[ch], expected);
        }
    }
}
