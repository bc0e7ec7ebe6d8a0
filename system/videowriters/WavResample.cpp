/*
 * Converts one- or two-channel PCM or float samples to 48 kHz at 16 or 24 bits with FFmpeg's
 * resampler. The input is checked and, if 24-bit, widened; one call converts it all, a loop drains
 * the filter, and the result is packed into out. Channels keep their number and order.
 */
#include "system/videowriters/WavResample.h"

#include <cstring>
#include <memory>

#include "platform/Ffmpeg.h"

namespace {

struct SwrFree {
    void operator()(SwrContext* p) const { Ffmpeg().swr_free(&p); }
};

} // namespace

bool ResampleWaveTo48k(const CWavSource& src, int nOutBits, std::vector<uint8_t>& out)
{
    // Filled again only at the very end, so a false return leaves it empty.
    out.clear();
    if (src.nChannels < 1 || src.nChannels > 2 || (nOutBits != 16 && nOutBits != 24)) return false;
    // Rates outside this range would make the output far larger than the file.
    if (src.nRate < 8000 || src.nRate > 384000) return false;
    // The result is counted in signed 32 bits by its reader.
    if (src.nBytes > size_t(INT32_MAX)) return false;
    if (!KwLoadFfmpeg()) return false;
    AVSampleFormat inFmt;
    std::vector<uint8_t> widened;
    const uint8_t* pIn = src.pData;
    const int nInBytes = src.nBits / 8;
    if (src.bFloat) {
        if (src.nBits == 32) inFmt = AV_SAMPLE_FMT_FLT;
        else if (src.nBits == 64) inFmt = AV_SAMPLE_FMT_DBL;
        else return false;
    } else if (src.nBits == 8) inFmt = AV_SAMPLE_FMT_U8;
    else if (src.nBits == 16) inFmt = AV_SAMPLE_FMT_S16;
    else if (src.nBits == 32) inFmt = AV_SAMPLE_FMT_S32;
    else if (src.nBits == 24) {
        // The library has no packed 24-bit format: widen to 32 bits.
        inFmt = AV_SAMPLE_FMT_S32;
        const size_t nSamples = src.nBytes / 3;
        widened.resize(nSamples * 4);
        // The three bytes go to the top of a little-endian 32-bit value, which keeps full scale:
        // 56 34 12 becomes 00 56 34 12, that is 0x12345600.
        for (size_t i = 0; i < nSamples; ++i) {
            const uint8_t* p = src.pData + 3 * i;
            widened[4 * i] = 0, widened[4 * i + 1] = p[0], widened[4 * i + 2] = p[1], widened[4 * i + 3] = p[2];
        }
        pIn = widened.data();
    } else return false;
    // Only whole frames count: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, and the last 2
    // bytes are ignored.
    const size_t nFrames = src.nBits == 24 ? src.nBytes / 3 / src.nChannels : src.nBytes / (nInBytes * src.nChannels);
    if (nFrames > size_t(INT32_MAX)) return false;

    AVChannelLayout layout;
    Ffmpeg().av_channel_layout_default(&layout, src.nChannels);
    // A 24-bit result is produced as 32-bit samples and narrowed after the conversion.
    const AVSampleFormat outFmt = nOutBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    SwrContext* pRaw = nullptr;
    if (Ffmpeg().swr_alloc_set_opts2(&pRaw, &layout, outFmt, 48000, &layout, inFmt, src.nRate, 0, nullptr) < 0)
        return false;
    std::unique_ptr<SwrContext, SwrFree> swr(pRaw);
    if (Ffmpeg().swr_init(swr.get()) < 0) return false;

    const int64_t nOutMax = Ffmpeg().swr_get_out_samples(swr.get(), int(nFrames)) + 64;
    if (nOutMax <= 0) return false;
    const size_t nOutSample = nOutBits == 16 ? 2 : 4;
    if (size_t(nOutMax) * nOutSample * size_t(src.nChannels) > size_t(INT32_MAX)) return false;
    std::vector<uint8_t> buf(size_t(nOutMax) * nOutSample * src.nChannels);
    uint8_t* pOut = buf.data();
    const uint8_t* pInPlane = pIn;
    // The library counts samples per channel here, not bytes, so byte offsets below multiply by
    // sample size and channel count.
    int nGot = Ffmpeg().swr_convert(swr.get(), &pOut, int(nOutMax), &pInPlane, int(nFrames));
    if (nGot < 0) return false;
    int64_t nTotal = nGot;
    for (;;) { // drain what the filter still holds
        uint8_t* pTail = buf.data() + size_t(nTotal) * nOutSample * src.nChannels;
        const int nRoom = int(nOutMax - nTotal);
        if (nRoom <= 0) break;
        // Null input tells the resampler that no more is coming; it returns 0 once it is empty.
        nGot = Ffmpeg().swr_convert(swr.get(), &pTail, nRoom, nullptr, 0);
        if (nGot < 0) return false;
        if (nGot == 0) break;
        nTotal += nGot;
    }
    const size_t nValues = size_t(nTotal) * src.nChannels;
    if (nOutBits == 16) {
        // Cuts off the part of the buffer that was reserved but not filled.
        buf.resize(nValues * 2);
        out = std::move(buf);
    } else {
        out.resize(nValues * 3);
        // Skips the lowest byte of each little-endian sample: 78 56 34 12 is stored as 56 34 12.
        // The value is truncated, not rounded.
        for (size_t i = 0; i < nValues; ++i) std::memcpy(&out[3 * i], &buf[4 * i + 1], 3);
    }
    return true;
}
