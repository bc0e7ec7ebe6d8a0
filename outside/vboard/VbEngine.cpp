/*
 * Copies pixels between surfaces and samples between audio buffers, converting formats on the way.
 * Surface copies are turned into a plan of rows by VbCopyViews, and CopyRows then moves each row
 * directly where the layouts allow it, or by way of 10-bit words. Audio goes through 24-bit
 * values: Open describes a source, PrepareOutput sets up the destination, and Sample24 and
 * WriteSample24 move the samples. The engine methods signal read and write completion as their
 * last step, so a call that fails leaves its buffers unsignalled.
 */
#include "outside/vboard/VbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "raster/KWWorkerPool.h"
#include "outside/vboard/VbAudio.h"
#include "outside/vboard/VbConvert.h"
#include "outside/vboard/VbFaults.h"
#include "outside/vboard/VbFileReader.h"
#include "outside/vboard/VbSurface.h"

namespace {

// ---- Surfaces ------------------------------------------------------------

bool IsField(uint32_t ePolarity)
{
    return ePolarity == keMvPolarityFirstField || ePolarity == keMvPolaritySecondField;
}

bool IsYuv(uint32_t eFormat)
{
    return VbLayoutFormat(eFormat) != keMvSurfaceFormatARGBGraphic;
}

// Rounds to the nearest 8-bit value: 940 gives 942 >> 2 = 235. The cap is needed at the top, where
// 1023 would round up to 256 and wrap to 0 in a byte.
uint32_t To8(uint32_t v10)
{
    return std::min<uint32_t>((v10 + 2) >> 2, 255);
}

// Reads pixels [x, x + n) of a 4:2:2(:4) row into 10-bit words; formats
// without a key read as fully keyed.
void DecodeYuv(const CVbSurface::CView& s, const uint8_t* pRow, uint32_t x, uint32_t n, uint32_t* pOut)
{
    const bool bKey = VbLayoutFormat(s.eFormat) == keMvSurfaceFormatYUAYVA4224;
    if (s.nBits == 10) {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(pRow) + x;
        // A word holds luma in bits 0 to 9, chroma in bits 10 to 19 and the key in bits 20 to 29.
        // Without a key the upper bits are replaced by a full key of 1023.
        for (uint32_t i = 0; i < n; ++i) pOut[i] = bKey ? p[i] : (p[i] & 0xFFFFF) | 1023u << 20;
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t px = x + i;
        uint32_t y, c, k = 1023;
        if (bKey) {
            // Keyed 8-bit rows come in 24-byte groups of 8 pixels: 16 bytes of luma and chroma
            // pairs, then 8 key bytes. Pixel 11 is in the group at byte 24, with luma at 30,
            // chroma at 31 and key at 43.
            const uint8_t* g = pRow + px / 8 * 24;
            y = g[2 * (px % 8)];
            c = g[2 * (px % 8) + 1];
            k = VbKey8To10(g[16 + px % 8]);
        } else {
            y = pRow[2 * px];
            c = pRow[2 * px + 1];
        }
        // Shifting by 2 widens 8 bits to 10, so luma 235 becomes 940; chroma gets the same 2 on
        // top of its field offset of 10.
        pOut[i] = y << 2 | c << 12 | k << 20;
    }
}

void EncodeYuv(const CVbSurface::CView& d, uint8_t* pRow, uint32_t x, uint32_t n, const uint32_t* pIn)
{
    const bool bKey = VbLayoutFormat(d.eFormat) == keMvSurfaceFormatYUAYVA4224;
    if (d.nBits == 10) {
        uint32_t* p = reinterpret_cast<uint32_t*>(pRow) + x;
        // A format without a key gets zeros above bit 19, the reverse of the full key that
        // DecodeYuv fills in.
        for (uint32_t i = 0; i < n; ++i) p[i] = bKey ? pIn[i] : pIn[i] & 0xFFFFF;
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t px = x + i, w = pIn[i];
        const uint8_t y = static_cast<uint8_t>(To8(w & 0x3FF)), c = static_cast<uint8_t>(To8((w >> 10) & 0x3FF));
        if (bKey) {
            // The same 24-byte grouping as in DecodeYuv; both must change together.
            uint8_t* g = pRow + px / 8 * 24;
            g[2 * (px % 8)] = y;
            g[2 * (px % 8) + 1] = c;
            g[16 + px % 8] = static_cast<uint8_t>(VbKey10To8((w >> 20) & 0x3FF));
        } else {
            pRow[2 * px] = y;
            pRow[2 * px + 1] = c;
        }
    }
}

// One unscaled copy, worked out once by VbCopyViews and then only read by the row workers.
struct CCopyPlan {
    CVbSurface::CView s, d;
    uint32_t sx, sy, dx, dy, nWidth, nRows;
    // Source row r goes to destination row r * nDstStep + nDstPhase, read
    // from source row r * nSrcStep + nSrcPhase.
    uint32_t nSrcStep, nSrcPhase, nDstStep, nDstPhase;
};

void CopyRows(const CCopyPlan& p, int nBegin, int nEnd)
{
    const bool bSrcYuv = IsYuv(p.s.eFormat), bDstYuv = IsYuv(p.d.eFormat);
    // Rows can be copied as bytes when layout and depth agree. With 8-bit YUV both starts and the
    // width must also be whole groups of 8 pixels, since a partial group has its key bytes apart
    // from its pixels.
    const bool bSame = VbLayoutFormat(p.s.eFormat) == VbLayoutFormat(p.d.eFormat) && p.s.nBits == p.d.nBits
        && (!bSrcYuv || p.s.nBits == 10 || (p.sx % 8 == 0 && p.dx % 8 == 0 && p.nWidth % 8 == 0));
    // Scratch for one row of 10-bit words. It belongs to this call, so row ranges running at the
    // same time do not share it.
    std::vector<uint32_t> a(p.nWidth);
    const CVbMatrix& mTo = VbMatrixFor(p.d.eColorimetry);
    const CVbMatrix& mFrom = VbMatrixFor(p.s.eColorimetry);
    for (int r = nBegin; r < nEnd; ++r) {
        const uint8_t* pSrc = p.s.pMemory + static_cast<size_t>(p.sy + r * p.nSrcStep + p.nSrcPhase) * p.s.nPitch;
        uint8_t* pDst = p.d.pMemory + static_cast<size_t>(p.dy + r * p.nDstStep + p.nDstPhase) * p.d.nPitch;
        // 8-bit YUYV422 takes 2 bytes a pixel, which the 4 or 3 below does not cover, so it goes
        // through the decode and encode path.
        if (bSame && (VbLayoutFormat(p.s.eFormat) != keMvSurfaceFormatYUYV422 || p.s.nBits == 10)) {
            // Three bytes is the average over a keyed 8-bit group, 24 bytes for 8 pixels. It gives
            // right offsets because bSame required multiples of 8: pixel 16 is at byte 48, the
            // start of the third group.
            const uint32_t nBytesPerPixel = p.s.nBits == 10 || !bSrcYuv ? 4 : 3;
            std::memcpy(pDst + p.dx * nBytesPerPixel, pSrc + p.sx * nBytesPerPixel,
                        static_cast<size_t>(p.nWidth) * nBytesPerPixel);
            continue;
        }
        if (!bSrcYuv && !bDstYuv) {
            std::memcpy(pDst + p.dx * 4, pSrc + p.sx * 4, static_cast<size_t>(p.nWidth) * 4);
            continue;
        }
        // From here on at least one side is YUV. The matrix of the YUV side is used when the other
        // side is ARGB.
        if (!bSrcYuv) {
            const uint32_t* pArgb = reinterpret_cast<const uint32_t*>(pSrc) + p.sx;
            // The destination already stores the converter's own word format, so the scratch row
            // is skipped.
            if (p.d.nBits == 10 && VbLayoutFormat(p.d.eFormat) == keMvSurfaceFormatYUAYVA4224) {
                VbArgbToYuv10Row(pArgb, reinterpret_cast<uint32_t*>(pDst) + p.dx, p.nWidth, mTo);
                continue;
            }
            VbArgbToYuv10Row(pArgb, a.data(), p.nWidth, mTo);
        } else if (!bDstYuv && p.s.nBits == 10 && VbLayoutFormat(p.s.eFormat) == keMvSurfaceFormatYUAYVA4224) {
            VbYuv10ToArgbRow(reinterpret_cast<const uint32_t*>(pSrc) + p.sx, reinterpret_cast<uint32_t*>(pDst) + p.dx,
                             p.nWidth, mFrom);
            continue;
        } else {
            // YUV of any kind becomes 10-bit words first; these then turn into ARGB, or fall
            // through to EncodeYuv for another YUV layout.
            DecodeYuv(p.s, pSrc, p.sx, p.nWidth, a.data());
            if (!bDstYuv) {
                VbYuv10ToArgbRow(a.data(), reinterpret_cast<uint32_t*>(pDst) + p.dx, p.nWidth, mFrom);
                continue;
            }
        }
        EncodeYuv(p.d, pDst, p.dx, p.nWidth, a.data());
    }
}

// The rectangle of a surface a copy uses: all of it, or the given one
// clipped to it.
bool ClipRect(const SMvRect* pRect, const CVbSurface::CView& v, uint32_t& x, uint32_t& y, uint32_t& w, uint32_t& h)
{
    if (!pRect) {
        x = y = 0;
        w = v.nWidth;
        h = v.nHeight;
        return true;
    }
    // A negative origin or an empty size is refused, not clipped; the casts below rely on that.
    if (pRect->x < 0 || pRect->y < 0 || pRect->width <= 0 || pRect->height <= 0) return false;
    x = static_cast<uint32_t>(pRect->x);
    y = static_cast<uint32_t>(pRect->y);
    if (x >= v.nWidth || y >= v.nHeight) return false;
    // Comparing with the room left of x avoids adding x and the width, which could overflow. On a
    // 1920 pixel surface, x = 1900 with width 100 leaves 20.
    w = std::min(static_cast<uint32_t>(pRect->width), v.nWidth - x);
    h = std::min(static_cast<uint32_t>(pRect->height), v.nHeight - y);
    return true;
}

} // namespace

HRESULT VbCopyViews(const CVbSurface::CView& source, const CVbSurface::CView& destination, const SMvRect* pSourceRect,
                    const SMvRect* pDestinationRect)
{
    CCopyPlan p {};
    p.s = source;
    p.d = destination;
    // Two views of the same memory are refused, since rows are read and written in no fixed order
    // and memcpy needs separate ranges.
    if (!p.s.pMemory || !p.d.pMemory || p.s.pMemory == p.d.pMemory) return MV_E_INVALID_PARAMETER;
    uint32_t sw, sh, dw, dh;
    if (!ClipRect(pSourceRect, p.s, p.sx, p.sy, sw, sh) || !ClipRect(pDestinationRect, p.d, p.dx, p.dy, dw, dh))
        return MV_E_INVALID_PARAMETER;
    // 4:2:2 pairs start on even pixels.
    if ((IsYuv(p.s.eFormat) && p.sx % 2) || (IsYuv(p.d.eFormat) && p.dx % 2)) return MV_E_INVALID_PARAMETER;
    // Nothing is scaled: the smaller of the two rectangles sets the size, and the rest of the
    // destination keeps its content.
    p.nWidth = std::min(sw, dw);
    const bool bSrcField = IsField(p.s.ePolarity), bDstField = IsField(p.d.ePolarity);
    p.nSrcStep = p.nDstStep = 1;
    // Field to field and frame to frame map row to row, whichever field each side holds.
    if (bSrcField == bDstField) {
        p.nRows = std::min(sh, dh);
    } else if (pSourceRect || pDestinationRect) {
        // A field split or weave works on whole surfaces.
        return MV_E_NOT_SUPPORTED;
    } else if (bDstField) {
        p.nSrcStep = 2;
        p.nSrcPhase = p.d.ePolarity == keMvPolaritySecondField ? 1 : 0;
        p.nRows = std::min((sh + 1 - p.nSrcPhase) / 2, dh);
    } else {
        p.nDstStep = 2;
        p.nDstPhase = p.s.ePolarity == keMvPolaritySecondField ? 1 : 0;
        p.nRows = std::min(sh, (dh + 1 - p.nDstPhase) / 2);
    }
    // Each row writes its own destination line, so the ranges can be split freely. The plan is
    // captured by reference and has to outlive the row work.
    KwForRows(static_cast<int>(p.nRows), static_cast<size_t>(p.nRows) * p.nWidth,
              [&](int nBegin, int nEnd) { CopyRows(p, nBegin, nEnd); });
    return MV_NOERROR;
}

void VbReadArgbRow(const CVbSurface::CView& source, uint32_t nRow, uint32_t* pOut, uint32_t nWidth)
{
    // Words of pOut beyond the surface's width are left untouched. nRow is not checked and must
    // lie inside the surface.
    nWidth = std::min(nWidth, source.nWidth);
    const uint8_t* pRow = source.pMemory + static_cast<size_t>(nRow) * source.nPitch;
    if (!IsYuv(source.eFormat)) {
        std::memcpy(pOut, pRow, static_cast<size_t>(nWidth) * 4);
        return;
    }
    const CVbMatrix& m = VbMatrixFor(source.eColorimetry);
    if (source.nBits == 10 && VbLayoutFormat(source.eFormat) == keMvSurfaceFormatYUAYVA4224) {
        VbYuv10ToArgbRow(reinterpret_cast<const uint32_t*>(pRow), pOut, nWidth, m);
        return;
    }
    // The 10-bit words go through the output row, which the conversion
    // then overwrites in place from the front.
    std::vector<uint32_t> words(nWidth);
    DecodeYuv(source, pRow, 0, nWidth, words.data());
    VbYuv10ToArgbRow(words.data(), pOut, nWidth, m);
}

namespace {

// ---- Audio ---------------------------------------------------------------

constexpr int32_t kMax24 = 8388607, kMin24 = -8388608;

// Samples as 32-bit values with the valid bits at the top.
int32_t ReadSample(const uint8_t* p, uint32_t nBits)
{
    switch (nBits) {
    // Bytes are read low first and shifted to the top as unsigned, so 0x1234 becomes 0x12340000
    // and the sign bit lands where int32_t expects it.
    case 16: return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8) << 16);
    case 24: return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) << 8);
    // Any other width is read as four bytes; memcpy does so without asking for alignment.
    default: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// The output format's 24 valid bits in a 32-bit container.
void WriteSample24(uint8_t* p, int32_t v24)
{
    // The clamp keeps the shift from pushing bits over the sign. A value of 1 is stored as
    // 0x00000100, with the low byte zero.
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(std::clamp(v24, kMin24, kMax24)) << 8);
    std::memcpy(p, &v, 4);
}

// A buffer with the sizes derived from its format. Outputs use it too, and nSamples counts samples
// per channel.
struct CAudioIn {
    CVbAudioSamples* pSamples;
    CVbAudioSamples::CView v;
    uint32_t nFrameBytes, nSamples;
};

bool Open(IMvAudioSamples* p, CAudioIn& in)
{
    // A null pointer or a buffer of another class gives null here, so callers need no null test of
    // their own.
    in.pSamples = dynamic_cast<CVbAudioSamples*>(p);
    if (!in.pSamples) return false;
    in.v = in.pSamples->View();
    if (!in.v.pMemory) return false;
    // The channel type doubles as the channel count: 2 channels of 16 bits make 4 bytes a frame.
    in.nFrameBytes = in.v.format.eChannelType * (in.v.format.ulBitsPerSample / 8);
    // An incomplete frame at the end is dropped. An empty buffer still opens, with zero samples.
    in.nSamples = in.nFrameBytes ? in.v.nLength / in.nFrameBytes : 0;
    return in.nFrameBytes != 0;
}

int32_t Sample24(const CAudioIn& in, uint32_t nSample, uint32_t nChannel)
{
    // Reading past the end gives silence, which is how a source shorter than the output gets
    // padded.
    if (nSample >= in.nSamples) return 0;
    const uint32_t nBytes = in.v.format.ulBitsPerSample / 8;
    // Brings every input width to the same 24-bit scale, so a 16-bit 0x1234 is handled as
    // 0x123400.
    return ReadSample(in.v.pMemory + static_cast<size_t>(nSample) * in.nFrameBytes + nChannel * nBytes,
                      in.v.format.ulBitsPerSample) >> 8;
}

// The destination's output format (32-bit containers, 24 valid bits) at
// nChannels and nSamples; false when it cannot hold them.
bool PrepareOutput(IMvAudioSamples* p, uint32_t nChannels, uint32_t nSamples, CAudioIn& out)
{
    out.pSamples = dynamic_cast<CVbAudioSamples*>(p);
    if (!out.pSamples) return false;
    // Starts from the buffer's present format so that the fields not set here, such as the sample
    // rate, stay as they are.
    SMvWaveFormatInfo f = out.pSamples->View().format;
    f.eChannelType = nChannels;
    f.ulBitsPerSample = 32;
    f.ulValidBitsPerSample = 24;
    if (FAILED(out.pSamples->SetWaveFormatInternal(f))) return false;
    // The view is fetched again because the first was taken before the format changed.
    out.v = out.pSamples->View();
    out.nFrameBytes = nChannels * 4;
    // The product is taken in 64 bits, so a large sample count cannot wrap and pass the capacity
    // test.
    if (!out.v.pMemory || static_cast<uint64_t>(nSamples) * out.nFrameBytes > out.v.nCapacity) return false;
    out.nSamples = nSamples;
    out.pSamples->SetLengthInternal(nSamples * out.nFrameBytes);
    return true;
}

uint8_t* At(const CAudioIn& out, uint32_t nSample, uint32_t nChannel)
{
    // Valid for outputs alone, whose samples are 4 bytes each: in stereo, sample 3 of channel 1 is
    // at byte 28.
    return out.v.pMemory + static_cast<size_t>(nSample) * out.nFrameBytes + nChannel * 4;
}

// Gain of sample i of n going linearly from the start value towards the
// end value, which the next buffer starts with.
float Gain(const SMvVolumeInfo* pVolume, uint32_t i, uint32_t n)
{
    if (!pVolume) return 1.0f;
    // The end value itself is not reached: from 0 to 1 over 4 samples the gains are 0, 0.25, 0.5
    // and 0.75. n must not be 0, which holds as callers ask from inside a loop over n.
    return pVolume->fStartVolume + (pVolume->fEndVolume - pVolume->fStartVolume) * (static_cast<float>(i) / n);
}

int32_t Scale(int32_t v24, float fGain)
{
    // Clamped while still a double, because converting an out-of-range double to an integer is
    // undefined. Gain 2 on 5000000 gives 8388607.
    const double d = std::nearbyint(static_cast<double>(v24) * fGain);
    return static_cast<int32_t>(std::clamp(d, static_cast<double>(kMin24), static_cast<double>(kMax24)));
}

void Complete(std::initializer_list<IMvAudioSamples*> reads, IMvAudioSamples* pWrite)
{
    for (IMvAudioSamples* p : reads)
        if (p) p->SignalReadCompletion();
    pWrite->SignalWriteCompletion();
}

} // namespace

CVbFlexEngine::CVbFlexEngine(const SMvFlexCardDescription& card, IMvClock* pClock,
                             const SMvResolutionInfo* pResolution)
    : CMvUnknown("CVbFlexEngine"), m_card(card),
      m_resolution(pResolution ? *pResolution : SMvResolutionInfo {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1}),
      m_pClock(pClock)
{
}

HRESULT CVbFlexEngine::GetClock(IMvClock** ppClock)
{
    return MvHandOut(m_pClock.p(), ppClock);
}

HRESULT CVbFlexEngine::GetCardDescription(SMvFlexCardDescription* pDesc)
{
    if (!pDesc || pDesc->size != sizeof(SMvFlexCardDescription)) return MV_E_INVALID_PARAMETER;
    *pDesc = m_card;
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::GetFlexEngineConfiguration(SMvFlexEngineConfiguration* pConfig)
{
    if (!pConfig || pConfig->size != sizeof(SMvFlexEngineConfiguration)) return MV_E_INVALID_PARAMETER;
    // Comes after the argument test, so a call with bad arguments does not use up an injected
    // fault.
    if (const HRESULT hr = VbFaultAt("engine.config"); FAILED(hr)) return hr;
    // Keeps the copy below, which starts 4 bytes into m_card, from reading past its end.
    static_assert(sizeof m_card >= 4 + sizeof pConfig->cardConfiguration);
    std::memcpy(pConfig->cardConfiguration, reinterpret_cast<const uint8_t*>(&m_card) + 4,
                sizeof pConfig->cardConfiguration);
    pConfig->sResolution = m_resolution;
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::SetEngineSetting(uint32_t nKey, int64_t nValue)
{
    std::lock_guard lock(m_mutex);
    // Any key is accepted and a repeated one is overwritten. The engine's copies do not consult
    // these values.
    m_settings[nKey] = nValue;
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::GetEngineSetting(uint32_t nKey, int64_t* pValue)
{
    if (!pValue) return MV_E_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    auto it = m_settings.find(nKey);
    // A key that was never set is an error, not a zero, and leaves *pValue unchanged.
    if (it == m_settings.end()) return MV_E_NOT_FOUND;
    *pValue = it->second;
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::CopySurface(IMvSurface* pSource, IMvSurface* pDestination, const SMvRect* pSourceRect,
                                   const SMvRect* pDestinationRect)
{
    if (const HRESULT hr = VbFaultAt("engine.copy"); FAILED(hr)) return hr;
    auto* pSrc = dynamic_cast<CVbSurface*>(pSource);
    auto* pDst = dynamic_cast<CVbSurface*>(pDestination);
    if (!pSrc || !pDst) return MV_E_INVALID_PARAMETER;
    if (pSrc == pDst) return MV_E_INVALID_PARAMETER;
    // Argument faults found in here, such as a rectangle outside the surface, return before either
    // surface is signalled.
    const HRESULT hr = VbCopyViews(pSrc->View(), pDst->WriteView(), pSourceRect, pDestinationRect);
    if (FAILED(hr)) return hr;
    pSource->SignalReadCompletion();
    pDestination->SignalWriteCompletion();
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::CopyAudioSamples(IMvAudioSamples* pSource, IMvAudioSamples* pDestination, uint32_t)
{
    // With no volumes this is a plain copy in value, but not in bytes: the output is still
    // rewritten as 24 bits in 32-bit containers.
    return ApplyVolume(pSource, pDestination, nullptr, 0, 0);
}

HRESULT CVbFlexEngine::CopyAudioSamplesMonoToStereo(IMvAudioSamples* pLeft, IMvAudioSamples* pRight,
                                                    IMvAudioSamples* pDestination, uint32_t)
{
    if (const HRESULT hr = VbFaultAt("engine.audio"); FAILED(hr)) return hr;
    CAudioIn l {}, r {}, out {};
    if (!Open(pLeft, l) || !Open(pRight, r) || l.v.format.eChannelType != 1 || r.v.format.eChannelType != 1)
        return MV_E_INVALID_PARAMETER;
    // The longer side sets the length. With 1602 samples left and 1600 right, the last two on the
    // right are silence.
    const uint32_t n = std::max(l.nSamples, r.nSamples);
    if (!PrepareOutput(pDestination, 2, n, out)) return MV_E_INVALID_PARAMETER;
    for (uint32_t i = 0; i < n; ++i) {
        WriteSample24(At(out, i, 0), Sample24(l, i, 0));
        WriteSample24(At(out, i, 1), Sample24(r, i, 0));
    }
    // The same buffer as both inputs was read twice.
    Complete({pLeft, pRight}, pDestination);
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::ApplyVolume(IMvAudioSamples* pSource, IMvAudioSamples* pDestination,
                                   const SMvVolumeInfo* pVolumes, uint32_t nVolumes, uint32_t)
{
    if (const HRESULT hr = VbFaultAt("engine.audio"); FAILED(hr)) return hr;
    CAudioIn in {}, out {};
    // Working in place is refused because PrepareOutput changes the destination's format before
    // the source is read.
    if (!Open(pSource, in) || pSource == pDestination) return MV_E_INVALID_PARAMETER;
    const uint32_t nChannels = in.v.format.eChannelType;
    // Each channel needs a volume of its own here, unlike in the mux, where channels beyond
    // nVolumes pass unchanged.
    if (pVolumes && nVolumes < nChannels) return MV_E_INVALID_PARAMETER;
    if (!PrepareOutput(pDestination, nChannels, in.nSamples, out)) return MV_E_INVALID_PARAMETER;
    for (uint32_t c = 0; c < nChannels; ++c) {
        const SMvVolumeInfo* pVolume = pVolumes ? &pVolumes[c] : nullptr;
        for (uint32_t i = 0; i < in.nSamples; ++i)
            WriteSample24(At(out, i, c), pVolume ? Scale(Sample24(in, i, c), Gain(pVolume, i, in.nSamples))
                                                 : Sample24(in, i, c));
    }
    Complete({pSource}, pDestination);
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::CopyAudioSamplesStereoToMux(IMvAudioSamples* const* ppSources, uint32_t nSources,
                                                   IMvAudioSamples* pDestination, const SMvVolumeInfo* pVolumes,
                                                   uint32_t nVolumes, uint32_t)
{
    if (const HRESULT hr = VbFaultAt("engine.audio"); FAILED(hr)) return hr;
    if (!ppSources || nSources == 0 || nSources > 8) return MV_E_INVALID_PARAMETER;
    // The entries start zeroed, so a missing source keeps a null pSamples, which the mixing loop
    // tests.
    std::vector<CAudioIn> in(nSources);
    for (uint32_t k = 0; k < nSources; ++k) {
        if (!ppSources[k]) continue;   // a missing source is silence
        if (!Open(ppSources[k], in[k]) || in[k].v.format.eChannelType != 2 || ppSources[k] == pDestination)
            return MV_E_INVALID_PARAMETER;
    }
    // The first source sets the length: longer ones are cut to it and shorter ones end in silence.
    const uint32_t nSamples = ppSources[0] ? in[0].nSamples : 0;
    CAudioIn out {};
    if (!PrepareOutput(pDestination, 2 * nSources, nSamples, out)) return MV_E_INVALID_PARAMETER;
    for (uint32_t c = 0; c < 2 * nSources; ++c) {
        // Output channels come in pairs, one pair per source: channel 5 is the second channel of
        // source 2.
        const CAudioIn& src = in[c / 2];
        const SMvVolumeInfo* pVolume = pVolumes && c < nVolumes ? &pVolumes[c] : nullptr;
        for (uint32_t i = 0; i < nSamples; ++i) {
            const int32_t v = src.pSamples ? Sample24(src, i, c % 2) : 0;
            WriteSample24(At(out, i, c), pVolume ? Scale(v, Gain(pVolume, i, nSamples)) : v);
        }
    }
    for (uint32_t k = 0; k < nSources; ++k)
        if (ppSources[k]) ppSources[k]->SignalReadCompletion();
    pDestination->SignalWriteCompletion();
    return MV_NOERROR;
}

HRESULT CVbFlexEngine::CreateFlexReader(IMvFlexReaderControl** ppReader)
{
    // The caller's pointer is cleared on an injected failure, so it never holds a stale reader.
    if (const HRESULT hr = VbFaultAt("engine.reader"); FAILED(hr)) {
        if (ppReader) *ppReader = nullptr;
        return hr;
    }
    return VbCreateFlexReader(m_card.ulCardIndex, ppReader);
}

HRESULT CVbFlexEngine::CreatePlayListCreator(IMvPlayListCreator** ppCreator)
{
    return VbCreatePlayListCreator(ppCreator);
}
