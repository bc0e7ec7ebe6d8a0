// The HQ codec module on one thread: frames per second of encoding a
// caption-like picture (colour bars under a key ramp, soft-edged blocks
// with some grain) and of decoding the frame it gives. Each figure counts
// the whole call, including the module's rearrangement of the pixels.

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "outside/gvcodec/gvcodec.h"

namespace {

// Both benchmarks draw on one synthetic BGRA picture and one set of stream descriptors, built
// before timing starts. The encode run sizes its output block from the codec's own bound, then
// codes the same picture on every pass. The decode run codes the picture once, closes the encoder,
// points the stream settings at a decoder block and decodes that one frame repeatedly. It ends by
// comparing the result with the source.
struct CFixture {
    int32_t w, h;
    std::vector<uint8_t> pixels, decoded, coded;
    GVC_VideoFormat format {};
    GVC_EncoderSettings encoder {};
    uint8_t decoderSettings[16] = {};
    GVC_StreamInfo info {};

    // decoded takes its size from pixels, so pixels must stay declared ahead of it.
    CFixture(int32_t nW, int32_t nH) : w(nW), h(nH), pixels(size_t(nW) * nH * 4), decoded(pixels.size())
    {
        uint32_t seed = 1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
                seed = seed * 214013 + 2531011;
                const uint8_t grain = uint8_t((seed >> 16) & 7);
                // Eight equal bars, whose number's bits choose the channel levels. At width 1920
                // each is 240 pixels wide: x = 500 gives bar 2, so blue is 16, green 235 and red
                // 16 before grain. Grain of 0 to 7 is added to 16 or 235 in blue and subtracted in
                // the others, so values stay within 9 to 242 and never wrap.
                const int bar = x * 8 / w;
                p[0] = uint8_t((bar & 1 ? 235 : 16) + grain);
                p[1] = uint8_t((bar & 4 ? 16 : 235) - grain);
                p[2] = uint8_t((bar & 2 ? 16 : 235) - grain);
                const bool block = (x % 96) >= 8 && (x % 96) < 88 && (y % 64) >= 12 && (y % 64) < 52;
                // Outside the blocks alpha climbs from 0 at the left to 127 at the right edge; the
                // width must exceed 1.
                p[3] = block ? 255 : uint8_t(x * 255 / (w - 1) / 2);
            }
        format.dwSize = sizeof format;
        format.dwPixelFormat = GVC_PIXEL_FORMAT_BGRA;
        format.nWidth = w;
        format.nHeight = h;
        encoder.dwSize = sizeof encoder;
        encoder.dwId = GVC_ENCODER_SETTINGS_ID;
        info.dwSize = sizeof info;
        // Points into this same object, so a copied fixture would still refer to the first one's
        // format. pSettings stays null until a benchmark sets it.
        info.pFormat = &format;
    }
    // The result only borrows v's storage: resizing v afterwards would leave the plane pointer
    // dangling.
    GVC_Picture Picture(std::vector<uint8_t>& v)
    {
        GVC_Picture p {};
        p.dwSize = sizeof p;
        p.pPlane[0] = v.data();
        p.nStride[0] = w * 4;
        return p;
    }
};

void BM_Encode(benchmark::State& state)
{
    GVC_Startup(GVC_VERSION);
    CFixture f(int32_t(state.range(0)), int32_t(state.range(1)));
    f.info.pSettings = &f.encoder;
    uint32_t dwMax = 0;
    GVC_VideoEncoder* pEncoder = nullptr;
    // A nonzero status means failure, and the encoder is created only once the bound is known.
    if (GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &f.info, &dwMax) ||
        GVC_VideoEncoder_Init(GVC_CODEC_HQX, &f.info, &pEncoder)) {
        state.SkipWithError("encoder refused");
        return;
    }
    f.coded.resize(dwMax);
    const GVC_Picture picture = f.Picture(f.pixels);
    GVC_CompressedFrame frame {sizeof frame, 0, f.coded.data(), 0, dwMax};
    for (auto _ : state)
        if (GVC_VideoEncoder_EncodeFrame(pEncoder, &picture, nullptr, &frame)) state.SkipWithError("encode failed");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Coded bytes over raw bytes: 2,073,600 for an 8,294,400-byte HD picture would give 0.25.
    state.counters["ratio"] = double(frame.dwLength) / double(f.pixels.size());
    GVC_VideoEncoder_Close(pEncoder);
    GVC_Cleanup();
}

void BM_Decode(benchmark::State& state)
{
    GVC_Startup(GVC_VERSION);
    CFixture f(int32_t(state.range(0)), int32_t(state.range(1)));
    f.info.pSettings = &f.encoder;
    uint32_t dwMax = 0;
    GVC_VideoEncoder* pEncoder = nullptr;
    GVC_VideoEncoder_GetMaxFrameSize(GVC_CODEC_HQX, &f.info, &dwMax);
    f.coded.resize(dwMax);
    const GVC_Picture source = f.Picture(f.pixels);
    GVC_CompressedFrame frame {sizeof frame, 0, f.coded.data(), 0, dwMax};
    if (GVC_VideoEncoder_Init(GVC_CODEC_HQX, &f.info, &pEncoder) ||
        GVC_VideoEncoder_EncodeFrame(pEncoder, &source, nullptr, &frame)) {
        state.SkipWithError("encode failed");
        return;
    }
    // The coded bytes live in f.coded, so frame outlasts the encoder.
    GVC_VideoEncoder_Close(pEncoder);

    const uint32_t dwSettings = GVC_DECODER_SETTINGS_HQ;
    __builtin_memcpy(f.decoderSettings, &dwSettings, 4);
    f.info.pSettings = f.decoderSettings;
    GVC_VideoDecoder* pDecoder = nullptr;
    if (GVC_VideoDecoder_Init(GVC_CODEC_ULRA, &f.info, &pDecoder)) {
        state.SkipWithError("decoder refused");
        return;
    }
    GVC_Picture target = f.Picture(f.decoded);
    GVC_DecodeResult result {};
    result.dwSize = sizeof result;
    for (auto _ : state)
        if (GVC_VideoDecoder_DecodeFrame(pDecoder, &frame, &target, &result)) state.SkipWithError("decode failed");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Compared after the loop, outside the timing.
    if (f.decoded != f.pixels) state.SkipWithError("decoded picture differs");
    GVC_VideoDecoder_Close(pDecoder);
    GVC_Cleanup();
}

} // namespace

BENCHMARK(BM_Encode)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
