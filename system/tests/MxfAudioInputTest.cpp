/*
 * Builds small WAVE files byte by byte and checks the samples, lengths and error texts that
 * CMxfAudioInput makes of them. Each file goes to a temporary folder, and the reader is then
 * reset, given the path and prepared. ReadBlock selects a block before its frames are fetched by
 * number, 0 to 29. A block holds 48048 samples per channel, the length of 30 frames at 30000/1001
 * frames a second and 48 kHz. The tests cover direct PCM, refused files, and resampled, float and
 * mono input.
 */
#include "system/videowriters/MxfAudioInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "system/tests/AviTestSupport.h"

namespace {

using avitest::CTempFolder;

void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
// Low half first, so 0x12345678 is stored as 78 56 34 12, the byte order of RIFF.
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
void PutChunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& data)
{
    b.insert(b.end(), id, id + 4);
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // Chunks start on even offsets. The pad byte is not counted in the size field: three bytes of
    // data give a size of 3 but take 12 bytes in the file.
    if (data.size() & 1) b.push_back(0);
}
std::vector<uint8_t> Fmt(int tag, int channels, int rate, int bits)
{
    std::vector<uint8_t> f;
    Put16(f, uint16_t(tag)), Put16(f, uint16_t(channels)), Put32(f, uint32_t(rate));
    // Both values derive from the arguments: 48000 Hz, two channels and 16 bits give 192000 bytes
    // a second and 4 bytes per sample pair.
    Put32(f, uint32_t(rate * channels * bits / 8)), Put16(f, uint16_t(channels * bits / 8)), Put16(f, uint16_t(bits));
    return f;
}
// A RIFF/WAVE form of the given chunks, in order.
std::vector<uint8_t> Wave(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks)
{
    // The form type is part of the RIFF chunk's data, so it is counted in the outer size.
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& [id, data] : chunks) PutChunk(body, id, data);
    std::vector<uint8_t> b;
    PutChunk(b, "RIFF", body);
    return b;
}
std::string WriteFile(const CTempFolder& temp, const char* name, const std::vector<uint8_t>& b)
{
    const std::string path = temp / name;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a reader opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return path;
}

struct CFrame {
    int nLen1 = 0, nLen2 = 0;
    std::vector<uint8_t> a, b;
};
// Fetches one frame, or silence of the same cadence, as copies for both channels. The reader
// allocates the two arrays and the caller owns them, so they are freed here with delete[].
CFrame Samples(CMxfAudioInput& in, int n, bool bSilence = false)
{
    CFrame f;
    uint8_t *p1 = nullptr, *p2 = nullptr;
    if (bSilence) {
        in.GetSilence(n, f.nLen1, p1, f.nLen2, p2);
    } else {
        in.GetFrameSamples(n, f.nLen1, p1, f.nLen2, p2);
    }
    // Each array has one zero byte behind its nLen bytes, so indexing at nLen is within the array.
    EXPECT_EQ(p1[f.nLen1], 0);
    EXPECT_EQ(p2[f.nLen2], 0);
    f.a.assign(p1, p1 + f.nLen1), f.b.assign(p2, p2 + f.nLen2);
    delete[] p1;
    delete[] p2;
    return f;
}

// Reset comes first, which lets one reader go through several files. Prepare answers 0 when ready,
// -1 on an error and 1 when no path is set.
int Prepared(CMxfAudioInput& in, const std::string& path)
{
    in.Reset();
    in.SetPath(CString(path));
    return in.Prepare();
}

} // namespace

TEST(MxfAudioInput, StereoCadenceBlocksAndTheEndOfTheData)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    // Lengths are bytes per channel. A frame lasts 1601.6 samples, so five frames take 1602, 1602,
    // 1602, 1601 and 1601, together 8008, and six such groups make 48048. In 16 bits that is 48048
    // * 4 = 192192 bytes a block.
    struct {
        int nBits, nBlock, nLong, nShort;
    } const cases[] = {{16, 192192, 3204, 3202}, {24, 288288, 4806, 4803}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBits);
        // One and a half blocks of bytes that tell their own position.
        std::vector<uint8_t> data(size_t(c.nBlock) * 3 / 2);
        // The i / 251 term keeps the pattern from simply repeating every 256 bytes, so a wrong
        // offset shows up.
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 251);
        const std::string path = WriteFile(temp, "s.wav", Wave({{"fmt ", Fmt(1, 2, 48000, c.nBits)}, {"data", data}}));
        CMxfAudioInput in;
        ASSERT_EQ(Prepared(in, path), 0);
        EXPECT_EQ(in.GetBitsPerSample(), c.nBits);
        const int s = c.nBits / 8;
        // Block 0 is full, block 1 runs out half-way and block 2 lies wholly behind the data;
        // whatever is missing must read as zero.
        for (int k = 0; k < 3; ++k) {
            in.ReadBlock(k);
            int nOffset = 0;
            for (int n = 0; n < 30; ++n) {
                const int nLen = n % 5 < 3 ? c.nLong : c.nShort;
                ASSERT_EQ(in.GetFrameOffset(n), nOffset);
                const CFrame f = Samples(in, n);
                ASSERT_EQ(f.nLen1, nLen);
                ASSERT_EQ(f.nLen2, nLen);
                for (int i = 0; i < nLen; ++i) {
                    // Maps a byte of one channel back to the interleaved file. With 16 bits s is
                    // 2, so byte 3 is the high byte of sample 1: 1 * 4 + 1 = 5 past the frame's
                    // start, and the right channel's byte is at 7.
                    const size_t at1 = size_t(k) * c.nBlock + nOffset + size_t(i / s) * 2 * s + i % s;
                    const uint8_t e1 = at1 < data.size() ? data[at1] : 0, e2 = at1 + s < data.size() ? data[at1 + s] : 0;
                    ASSERT_EQ(f.a[i], e1) << k << ' ' << n << ' ' << i;
                    ASSERT_EQ(f.b[i], e2) << k << ' ' << n << ' ' << i;
                }
                nOffset += 2 * nLen;
            }
            EXPECT_EQ(nOffset, c.nBlock);
        }
        if (c.nBits == 16) {
            // The last frame is a short one: 192192 - 2 * 3202 = 185788.
            EXPECT_EQ(in.GetFrameOffset(29), 185788);
        }
        const CFrame f = Samples(in, 0, true);
        EXPECT_EQ(f.nLen1, c.nLong);
        EXPECT_EQ(f.a, std::vector<uint8_t>(size_t(c.nLong)));
    }
}

TEST(MxfAudioInput, FailuresAndTheirTexts)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::vector<uint8_t> pcm = Fmt(1, 2, 48000, 16), data(64, 1);
    std::vector<uint8_t> notWave = Wave({{"fmt ", pcm}, {"data", data}});
    // Byte 8 is where the form type stands, behind the RIFF identifier and its size.
    std::memcpy(&notWave[8], "AVI ", 4);
    // datafirst.wav has both chunks and still fails on the data chunk, because data counts only
    // behind the format chunk. A format chunk of 12 bytes fails with no text at all.
    struct {
        const char* name;
        std::vector<uint8_t> file;
        std::u16string text;
    } const cases[] = {
        {"nofmt.wav", Wave({{"data", data}}), u"フォーマットチャンクのmmioDescendエラー"},
        {"datafirst.wav", Wave({{"data", data}, {"fmt ", pcm}}), u"データチャンクのmmioDescendエラー"},
        {"nodata.wav", Wave({{"fmt ", pcm}}), u"データチャンクのmmioDescendエラー"},
        {"shortfmt.wav", Wave({{"fmt ", std::vector<uint8_t>(pcm.begin(), pcm.begin() + 12)}, {"data", data}}), u""},
        {"riff.wav", notWave, u"RIFFチャンクのmmioDescendエラー"},
        {"alaw.wav", Wave({{"fmt ", Fmt(6, 2, 48000, 8)}, {"data", data}}), u"WAVフォーマットエラー:"},
        {"quad.wav", Wave({{"fmt ", Fmt(1, 4, 48000, 16)}, {"data", data}}), u"WAVフォーマットエラー:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile(temp, c.name, c.file);
        CMxfAudioInput in;
        EXPECT_EQ(Prepared(in, path), -1);
        std::u16string expected = c.text;
        // A text ending in a colon is followed by the file's path.
        if (!expected.empty() && expected.back() == u':') expected += CString(path).GetString();
        EXPECT_EQ(std::u16string(in.GetMessage().GetString()), expected);
    }
    CMxfAudioInput in;
    const std::string missing = temp / "missing.wav";
    EXPECT_EQ(Prepared(in, missing), -1);
    EXPECT_EQ(std::u16string(in.GetMessage().GetString()), u"ファイルオープンエラー:" + std::u16string(CString(missing).GetString()));
    in.Reset();
    // Having no path is no error: it has its own result, 1.
    EXPECT_EQ(in.Prepare(), 1);
    EXPECT_FALSE(in.IsSet());
}

TEST(MxfAudioInput, OtherRatesFloatAndMonoKeepTimeOnBothChannels)
{
    CTempFolder temp;
    ASSERT_TRUE(temp.Made());
    // Two seconds of a 1 kHz tone at 44.1 kHz, stereo 16 bits.
    std::vector<uint8_t> tone;
    for (int i = 0; i < 2 * 44100; ++i) {
        const int v = int(std::lround(12000 * std::sin(2 * M_PI * 1000 * (i + 0.25) / 44100)));
        Put16(tone, uint16_t(v)), Put16(tone, uint16_t(v));
    }
    CMxfAudioInput in;
    ASSERT_EQ(Prepared(in, WriteFile(temp, "t.wav", Wave({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", tone}}))), 0);
    EXPECT_EQ(in.GetBitsPerSample(), 16);
    std::vector<int16_t> left;
    for (int k = 0; k < 3; ++k) {
        in.ReadBlock(k);
        for (int n = 0; n < 30; ++n) {
            const CFrame f = Samples(in, n);
            // The cast to int16_t restores the sign after the two bytes are joined.
            for (int i = 0; i + 1 < f.nLen1; i += 2) left.push_back(int16_t(f.a[i] | f.a[i + 1] << 8));
        }
    }
    ASSERT_EQ(left.size(), 3u * 48048);
    int nCrossings = 0;
    // A 1 kHz tone changes sign 2000 times in the 48000 samples counted. Had the 44.1 kHz samples
    // been passed on unconverted, the tone would be about 1088 Hz with some 2177 changes.
    for (int i = 1000; i < 49000; ++i) nCrossings += (left[i - 1] < 0) != (left[i] < 0);
    EXPECT_NEAR(nCrossings, 2000, 2);
    size_t nLast = 0;
    // The threshold of 100 passes over small remains of the conversion behind the tone, whose
    // amplitude is 12000.
    for (size_t i = 0; i < left.size(); ++i)
        if (std::abs(left[i]) > 100) {
            nLast = i;
        }
    EXPECT_NEAR(double(nLast), 96000.0, 48.0); // two seconds, then silence

    // Mono float at 48 kHz: 24 bits, the same samples on both channels.
    std::vector<uint8_t> flt;
    for (int i = 0; i < 48000; ++i) {
        const float v = 0.5f;
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(flt, u);
    }
    ASSERT_EQ(Prepared(in, WriteFile(temp, "f.wav", Wave({{"fmt ", Fmt(3, 1, 48000, 32)}, {"data", flt}}))), 0);
    EXPECT_EQ(in.GetBitsPerSample(), 24);
    in.ReadBlock(0);
    const CFrame f = Samples(in, 1);
    ASSERT_EQ(f.nLen1, 4806);
    EXPECT_EQ(f.a, f.b);
    // Byte 300 begins sample 100, at three bytes a sample. The top byte is cast to int8_t to carry
    // the sign, and 0.5 of full scale is 0.5 * 2^23 = 2^22.
    const int v = f.a[300] | f.a[301] << 8 | int8_t(f.a[302]) << 16;
    EXPECT_NEAR(v, 1 << 22, 2);

    // Mono 16-bit PCM at 48 kHz is read as it is, on both channels.
    std::vector<uint8_t> mono;
    for (int i = 0; i < 4000; ++i) Put16(mono, uint16_t(i));
    ASSERT_EQ(Prepared(in, WriteFile(temp, "m.wav", Wave({{"fmt ", Fmt(1, 1, 48000, 16)}, {"data", mono}}))), 0);
    in.ReadBlock(0);
    const CFrame m = Samples(in, 1);
    ASSERT_EQ(m.nLen1, 3204);
    ASSERT_EQ(m.nLen2, 3204);
    // Frame 0 used 1602 mono samples of two bytes, so frame 1 starts at byte 3204 of the file's
    // data, half the offset a stereo file would have.
    EXPECT_EQ(m.a, std::vector<uint8_t>(mono.begin() + 3204, mono.begin() + 6408));
    EXPECT_EQ(m.a, m.b);
}
