#include "outside/vboard/VbMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/FramePasses.h"
#include "platform/ThreadPriority.h"
#include "raster/KWPixelKernels.h"
#include "outside/vboard/VbConvert.h"
#include "outside/vboard/VbEngine.h"

namespace {

bool IsFieldPolarity(uint32_t ePolarity)
{
    return ePolarity == keMvPolarityFirstField || ePolarity == keMvPolaritySecondField;
}

// How an input's key is changed before it is laid over.
struct CKeyRule {
    bool bIdentity = true;
    bool bFixed = false;           // the multiply below gives the table's values
    uint32_t nMultiplier = 65536;
    uint8_t aTable[256] {};
};

CKeyRule MakeKeyRule(double dLevel)
{
    CKeyRule rule;
    const double d = std::clamp(std::isnan(dLevel) ? 0.0 : dLevel, 0.0, 1.0);
    for (uint32_t a = 0; a < 256; ++a) rule.aTable[a] = static_cast<uint8_t>(std::floor(a * d + 0.5));
    for (uint32_t a = 0; a < 256; ++a) rule.bIdentity = rule.bIdentity && rule.aTable[a] == a;
    // Most levels (0.5, 0.25, ...) give the table exactly by a multiply,
    // which vectorises where the table look-up does not.
    rule.nMultiplier = static_cast<uint32_t>(std::lround(d * 65536.0));
    rule.bFixed = true;
    for (uint32_t a = 0; a < 256 && rule.bFixed; ++a)
        rule.bFixed = ((a * rule.nMultiplier + 32768) >> 16) == rule.aTable[a];
    return rule;
}

// The levels whose table no multiply gives.
void ApplyKeyTable(const CKeyRule& rule, uint32_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) p[i] = (p[i] & 0xFFFFFFu) | static_cast<uint32_t>(rule.aTable[p[i] >> 24]) << 24;
}

// A shaped fill carries colour premultiplied by its key; the compositing
// rule wants it straight.
void Unpremultiply(uint32_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = p[i] >> 24;
        if (a == 0 || a == 255) continue;
        uint32_t out = a << 24;
        for (int sh = 0; sh < 24; sh += 8) {
            const uint32_t c = (p[i] >> sh) & 0xFF;
            out |= std::min<uint32_t>(255, (c * 255 + a / 2) / a) << sh;
        }
        p[i] = out;
    }
}

// The BGRA row of an input under output row y, n pixels at most; from the
// input's memory when it needs no work, else in pScratch. Null when the
// input has no row there.
const uint32_t* InputRow(const CVbMixInput& in, uint32_t y, uint32_t* pScratch, uint32_t& n, bool bWritable)
{
    if (in.pPicture) {
        if (y >= in.pPicture->nHeight) return nullptr;
        n = std::min(n, in.pPicture->nWidth);
        const uint32_t* pRow = in.pPicture->Row(y);
        if (!bWritable) return pRow;
        std::memcpy(pScratch, pRow, static_cast<size_t>(n) * 4);
        return pScratch;
    }
    if (in.nViews <= 0) return nullptr;
    const CVbSurface::CView& v = in.nViews == 2 ? in.aView[y & 1] : in.aView[0];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    if (!v.pMemory || nLine >= v.nHeight) return nullptr;
    n = std::min(n, v.nWidth);
    if (VbLayoutFormat(v.eFormat) == keMvSurfaceFormatARGBGraphic) {
        const auto* pRow = reinterpret_cast<const uint32_t*>(v.pMemory + static_cast<size_t>(nLine) * v.nPitch);
        if (!bWritable) return pRow;
        std::memcpy(pScratch, pRow, static_cast<size_t>(n) * 4);
        return pScratch;
    }
    VbReadArgbRow(v, nLine, pScratch, n);
    return pScratch;
}

// The input's own BGRA row under output row y, n pixels at most, when it
// needs no conversion to be read; null otherwise.
const uint32_t* StoredRow(const CVbMixInput& in, uint32_t y, uint32_t& n)
{
    if (in.pPicture) {
        if (y >= in.pPicture->nHeight) return nullptr;
        n = std::min(n, in.pPicture->nWidth);
        return in.pPicture->Row(y);
    }
    if (in.nViews <= 0) return nullptr;
    const CVbSurface::CView& v = in.nViews == 2 ? in.aView[y & 1] : in.aView[0];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    if (!v.pMemory || nLine >= v.nHeight || VbLayoutFormat(v.eFormat) != keMvSurfaceFormatARGBGraphic) return nullptr;
    n = std::min(n, v.nWidth);
    return reinterpret_cast<const uint32_t*>(v.pMemory + static_cast<size_t>(nLine) * v.nPitch);
}

// Whether every word of the row is w, looked at a cache line at a time
// with the lines 8 kB on asked for early: the layers' rows come from frames
// far larger than the caches, and a caption's first pixel ends the look.
bool AllEqual(const uint32_t* p, uint32_t n, uint32_t w)
{
    const uint64_t w2 = uint64_t(w) << 32 | w;
    uint32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __builtin_prefetch(p + i + 2048);
        uint64_t aWords[8];
        std::memcpy(aWords, p + i, sizeof aWords);
        uint64_t nAny = 0;
        for (uint64_t v : aWords) nAny |= v ^ w2;
        if (nAny != 0) return false;
    }
    for (; i < n; ++i)
        if (p[i] != w) return false;
    return true;
}

bool AllZero(const uint32_t* p, uint32_t n) { return AllEqual(p, n, 0); }

// Whether the input's 10-bit 4:2:2:4 row under output row y reads as n
// pixels (at most) of 0: a row of one word that converts to 0, as the
// rows outside a caption are (key 0 on black). Such a row is what a row of
// 0 is to the mixer, and is seen at the cost of one read instead of a
// conversion.
bool YuvRowOfNothing(const CVbMixInput& in, uint32_t y, uint32_t n)
{
    if (in.pPicture || in.nViews <= 0) return false;
    const CVbSurface::CView& v = in.nViews == 2 ? in.aView[y & 1] : in.aView[0];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    if (!v.pMemory || nLine >= v.nHeight || v.nBits != 10 || VbLayoutFormat(v.eFormat) != keMvSurfaceFormatYUAYVA4224)
        return false;
    n = std::min(n, v.nWidth);
    if (n == 0) return false;
    const auto* pRow = reinterpret_cast<const uint32_t*>(v.pMemory + static_cast<size_t>(nLine) * v.nPitch);
    // A pair of the word, and with an odd width a lone last pixel, whose
    // missing Cr reads differently.
    const uint32_t aWords[3] = {pRow[0], pRow[0], pRow[0]};
    uint32_t aPixels[3] = {};
    VbYuv10ToArgbRowScalar(aWords, aPixels, n % 2 ? 3 : 2, VbMatrixFor(v.eColorimetry));
    if (aPixels[0] != 0 || aPixels[1] != 0 || aPixels[2] != 0) return false;
    return AllEqual(pRow, n, pRow[0]);
}

// How an input's told lines (CVbMixInput::aClearRows) serve the mix,
// worked out once a mix, per view: where a line holds only a word that
// reads as nothing (0) in a layout of a word a pixel. Nothing is an
// identity of the compositing rule under every key rule and the
// un-premultiply, so a line's pixels outside its span are skipped; a fully
// keyed input is not told (its nothing turns opaque black).
struct CToldRows {
    const CVbClearRows* p[2] {};
    bool bPairs[2] {};   // 4:2:2: a pixel's colour is its pair's
};

CToldRows ToldRows(const CVbMixInput& in)
{
    CToldRows told;
    if (!in.bAlpha || in.pPicture) return told;
    for (int k = 0; k < in.nViews && k < 2; ++k) {
        const CVbSurface::CView& v = in.aView[k];
        const CVbClearRows* pRows = in.aClearRows[k].get();
        if (!pRows || !v.pMemory || pRows->spans.size() != v.nHeight) continue;
        if (VbLayoutFormat(v.eFormat) == keMvSurfaceFormatARGBGraphic) {
            if (pRows->nWord == 0) told.p[k] = pRows;
            continue;
        }
        if (v.nBits != 10 || VbLayoutFormat(v.eFormat) != keMvSurfaceFormatYUAYVA4224) continue;
        // A pair of the word and a lone last pixel of it, as a line of an
        // odd width ends.
        const uint32_t w = pRows->nWord;
        const uint32_t aWords[3] = {w, w, w};
        uint32_t aPixels[3] = {1, 1, 1};
        VbYuv10ToArgbRowScalar(aWords, aPixels, 3, VbMatrixFor(v.eColorimetry));
        if (aPixels[0] != 0 || aPixels[1] != 0 || aPixels[2] != 0) continue;
        told.p[k] = pRows;
        told.bPairs[k] = true;
    }
    return told;
}

// The pixels [a, b) of the input's line under output row y, of the first n
// pixels mixed, outside which the line reads as nothing; false when its
// lines were not told. a == b is a line of nothing. In 4:2:2 the span
// takes in whole pairs: the pixel beside a drawn one shares its colour.
bool ToldSpan(const CVbMixInput& in, const CToldRows& told, uint32_t y, uint32_t n, uint32_t& a, uint32_t& b)
{
    const int k = in.nViews == 2 ? static_cast<int>(y & 1) : 0;
    const CVbClearRows* pRows = told.p[k];
    if (!pRows) return false;
    const CVbSurface::CView& v = in.aView[k];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    if (nLine >= v.nHeight) return false;
    n = std::min(n, v.nWidth);
    a = std::min(pRows->spans[nLine].nFirst, n);
    b = std::min(pRows->spans[nLine].nEnd, n);
    if (a >= b) {
        a = b = 0;
        return true;
    }
    if (told.bPairs[k]) {
        a &= ~1u;
        b = std::min(n, b + (b & 1));
    }
    return true;
}

// Pixels [a, b) of a told input's line under output row y as BGRA, at
// [a, b) of the row given back: the input's memory when it needs no work,
// else pScratch.
const uint32_t* SpanRow(const CVbMixInput& in, uint32_t y, uint32_t a, uint32_t b, uint32_t* pScratch, bool bWritable)
{
    const CVbSurface::CView& v = in.nViews == 2 ? in.aView[y & 1] : in.aView[0];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    const auto* pLine = reinterpret_cast<const uint32_t*>(v.pMemory + static_cast<size_t>(nLine) * v.nPitch);
    if (VbLayoutFormat(v.eFormat) == keMvSurfaceFormatARGBGraphic) {
        if (!bWritable) return pLine;
        std::memcpy(pScratch + a, pLine + a, static_cast<size_t>(b - a) * 4);
        return pScratch;
    }
    VbYuv10ToArgbRow(pLine + a, pScratch + a, b - a, VbMatrixFor(v.eColorimetry));
    return pScratch;
}

// Pixels [a, b) of a told input's line under output row y straight into
// pOut's [a, b) around the caches, as SpanRow reads them.
void StreamSpan(const CVbMixInput& in, uint32_t y, uint32_t a, uint32_t b, uint32_t* pOut)
{
    const CVbSurface::CView& v = in.nViews == 2 ? in.aView[y & 1] : in.aView[0];
    const uint32_t nLine = in.nViews == 2 || IsFieldPolarity(v.ePolarity) ? y >> 1 : y;
    const auto* pLine = reinterpret_cast<const uint32_t*>(v.pMemory + static_cast<size_t>(nLine) * v.nPitch);
    if (VbLayoutFormat(v.eFormat) == keMvSurfaceFormatARGBGraphic) KwStreamRow(pOut + a, pLine + a, b - a);
    else VbYuv10ToArgbStreamRow(pLine + a, pOut + a, b - a, VbMatrixFor(v.eColorimetry));
}

// n words of 0 into p around the caches, as the rows go out.
void StreamZeros(uint32_t* p, uint32_t n)
{
    static const uint32_t s_aZeros[1024] = {};
    for (uint32_t i = 0; i < n; i += 1024) KwStreamRow(p + i, s_aZeros, std::min<uint32_t>(n - i, 1024));
}

} // namespace

bool VbMixIsEmpty(const CVbMixJob& job)
{
    return job.eBase == EVbMixBase::Transparent
        && std::all_of(job.inputs.begin(), job.inputs.end(),
                       [](const CVbMixInput& in) { return !in.pPicture && in.nViews <= 0; });
}

void VbMixRows(const CVbMixJob& job, uint32_t* pOut, int nBegin, int nEnd, IMvSurfaceClearRows::CSpan* pRowSpans)
{
    if (pRowSpans && VbMixIsEmpty(job)) {
        // A mixer whose layers hold nothing yet: what a row held is made 0,
        // and a row of zeros is left as it is.
        uint64_t nWritten = 0;
        for (int nRow = nBegin; nRow < nEnd; ++nRow) {
            IMvSurfaceClearRows::CSpan& span = pRowSpans[nRow];
            const uint32_t nEndOld = std::min(span.nEnd, job.nWidth);
            if (span.nFirst < nEndOld) {
                StreamZeros(pOut + static_cast<size_t>(nRow) * job.nWidth + span.nFirst, nEndOld - span.nFirst);
                nWritten += nEndOld - span.nFirst;
            }
            span = {0, 0};
        }
        KwStreamFence();
        KwTallyFramePass(kKwPassMixWrite, 4 * nWritten);
        return;
    }
    std::vector<CKeyRule> rules;
    std::vector<CToldRows> told;
    rules.reserve(job.inputs.size());
    told.reserve(job.inputs.size());
    for (const auto& in : job.inputs) {
        rules.push_back(MakeKeyRule(in.bAlpha ? in.dLevel : 1.0));
        told.push_back(ToldRows(in));
    }
    // Each row is laid together in a buffer that stays in the cache and then
    // goes out past it: the output frame is read elsewhere and later, so
    // writing it through the cache would cost a read of each line first
    // and evict the inputs' rows still to come.
    std::vector<uint32_t> scratch(job.nWidth), row(job.nWidth);
    uint32_t* pRow = row.data();
    // Pixels read from the layers and written to the output, for the tally.
    uint64_t nBaseRead = 0, nSpanRead = 0, nScanRead = 0, nRowRead = 0, nWritten = 0;
    for (int nRow = nBegin; nRow < nEnd; ++nRow) {
        const uint32_t y = static_cast<uint32_t>(nRow);
        uint32_t nBase = job.nWidth;
        const uint32_t* pBase = job.eBase == EVbMixBase::Picture
            ? InputRow(job.background, y, scratch.data(), nBase, false) : nullptr;
        if (pBase) nBaseRead += nBase;
        // A transparent row is cleared only when something is laid over
        // what is clear already: the first input lands straight in it.
        bool bClear = false;
        // Where the row may hold other than 0: grown by each input laid.
        uint32_t nRowFirst = 0, nRowEnd = job.nWidth;
        if (pBase) {
            std::memcpy(pRow, pBase, static_cast<size_t>(nBase) * 4);
            KwFill(pRow + nBase, job.nWidth - nBase, 0xFF000000u);
        } else if (job.eBase == EVbMixBase::Transparent) {
            bClear = true;
            nRowFirst = nRowEnd = 0;
        } else {
            KwFill(pRow, job.nWidth, 0xFF000000u);
        }
        // A row that is one input's own, unchanged, goes out from the
        // input's memory: copying it into the row first is a frame's worth
        // of copying a frame on a caption layer. Copied in only when
        // something is laid over it.
        const uint32_t* pOwn = nullptr;
        // Likewise a told span laid over nothing, as it is: read from the
        // input's line as the row goes out, converted on the way (a 4K
        // caption's spans are a third of a frame, and their trip through
        // the row a read and a write of it more).
        const CVbMixInput* pSpanOwn = nullptr;
        uint32_t nSpanA = 0, nSpanB = 0;
        const auto own = [&] {
            if (pOwn) std::memcpy(pRow, pOwn, static_cast<size_t>(job.nWidth) * 4);
            pOwn = nullptr;
            if (!pSpanOwn) return;
            SpanRow(*pSpanOwn, y, nSpanA, nSpanB, pRow, true);
            std::memset(pRow, 0, static_cast<size_t>(nSpanA) * 4);
            std::memset(pRow + nSpanB, 0, static_cast<size_t>(job.nWidth - nSpanB) * 4);
            pSpanOwn = nullptr;
        };
        for (size_t i = 0; i < job.inputs.size(); ++i) {
            const CVbMixInput& in = job.inputs[i];
            const CKeyRule& rule = rules[i];
            uint32_t n = job.nWidth;
            const bool bTable = !rule.bIdentity && !rule.bFixed;
            uint32_t a = 0, b = 0;
            if (ToldSpan(in, told[i], y, job.nWidth, a, b)) {
                // Only the span is read; nothing is laid over the rest.
                if (a >= b) continue;
                nSpanRead += b - a;
                if (bClear && rule.bIdentity && !in.bShaped && pRowSpans) {
                    pSpanOwn = &in;
                    nSpanA = a, nSpanB = b;
                    bClear = false;
                    nRowFirst = a, nRowEnd = b;
                    continue;
                }
                if (bClear && (rule.bIdentity || bTable)) {
                    SpanRow(in, y, a, b, pRow, true);
                    if (in.bShaped) Unpremultiply(pRow + a, b - a);
                    if (bTable) ApplyKeyTable(rule, pRow + a, b - a);
                    std::memset(pRow, 0, static_cast<size_t>(a) * 4);
                    std::memset(pRow + b, 0, static_cast<size_t>(job.nWidth - b) * 4);
                    bClear = false;
                    nRowFirst = a, nRowEnd = b;
                    continue;
                }
                if (bClear || nRowFirst >= nRowEnd) nRowFirst = a, nRowEnd = b;
                else nRowFirst = std::min(nRowFirst, a), nRowEnd = std::max(nRowEnd, b);
                const uint32_t* pSrc = SpanRow(in, y, a, b, scratch.data(), in.bShaped || bTable);
                own();
                if (bClear) std::memset(pRow, 0, static_cast<size_t>(job.nWidth) * 4);
                bClear = false;
                if (in.bShaped) Unpremultiply(scratch.data() + a, b - a);
                if (bTable) ApplyKeyTable(rule, scratch.data() + a, b - a);
                if (rule.bIdentity || bTable)
                    KwCompositeRow(pRow + a, pSrc + a, b - a);
                else
                    KwCompositeLevelRow(pRow + a, pSrc + a, b - a, rule.nMultiplier);
                continue;
            }
            // Read whole, the row may hold anything anywhere (rows of
            // nothing aside, which change nothing).
            const uint32_t nBeforeFirst = nRowFirst, nBeforeEnd = nRowEnd;
            nRowFirst = 0, nRowEnd = job.nWidth;
            if (in.bAlpha) {
                // A row of nothing at all stays nothing through the key rule
                // and the un-premultiply, and laid over any row leaves it as
                // it is (over a clear one, clear): most rows of a caption
                // layer are such, and cost one read instead of a mix.
                uint32_t nStored = job.nWidth;
                const uint32_t* pStored = StoredRow(in, y, nStored);
                // A 4:2:2:4 row is looked at up to its first word that differs.
                nScanRead += pStored ? nStored : in.nViews > 0 ? job.nWidth : 0;
                if (pStored ? AllZero(pStored, nStored) : YuvRowOfNothing(in, y, job.nWidth)) {
                    nRowFirst = nBeforeFirst, nRowEnd = nBeforeEnd;
                    continue;
                }
            }
            if (!in.bAlpha) {
                // Keyed fully, the input's pixels replace the row's (an
                // opaque source is what the compositing rule gives back).
                const uint32_t* pSrc = InputRow(in, y, scratch.data(), n, false);
                if (!pSrc) {
                    nRowFirst = nBeforeFirst, nRowEnd = nBeforeEnd;
                    continue;
                }
                nRowRead += n;
                own();
                for (uint32_t x = 0; x < n; ++x) pRow[x] = pSrc[x] | 0xFF000000u;
                if (bClear) std::memset(pRow + n, 0, static_cast<size_t>(job.nWidth - n) * 4);
                bClear = false;
                continue;
            }
            if (bClear && rule.bIdentity && !in.bShaped) {
                uint32_t nStored = job.nWidth;
                const uint32_t* pStored = StoredRow(in, y, nStored);
                if (pStored && nStored == job.nWidth) {
                    pOwn = pStored;
                    bClear = false;
                    continue;
                }
            }
            if (bClear && (rule.bIdentity || bTable)) {
                // Over nothing the compositing rule gives the source back
                // whole, so its row is made in the output row itself.
                const uint32_t* pSrc = InputRow(in, y, pRow, n, true);
                if (!pSrc) {
                    nRowFirst = nBeforeFirst, nRowEnd = nBeforeEnd;
                    continue;
                }
                nRowRead += n;
                if (in.bShaped) Unpremultiply(pRow, n);
                if (bTable) ApplyKeyTable(rule, pRow, n);
                std::memset(pRow + n, 0, static_cast<size_t>(job.nWidth - n) * 4);
                bClear = false;
                continue;
            }
            const uint32_t* pSrc = InputRow(in, y, scratch.data(), n, in.bShaped || bTable);
            if (!pSrc) {
                nRowFirst = nBeforeFirst, nRowEnd = nBeforeEnd;
                continue;
            }
            nRowRead += n;
            own();
            if (bClear) std::memset(pRow, 0, static_cast<size_t>(job.nWidth) * 4);
            bClear = false;
            if (in.bShaped) Unpremultiply(scratch.data(), n);
            if (bTable) ApplyKeyTable(rule, scratch.data(), n);
            if (rule.bIdentity || bTable)
                KwCompositeRow(pRow, pSrc, n);
            else
                KwCompositeLevelRow(pRow, pSrc, n, rule.nMultiplier);
        }
        if (pRowSpans) {
            // Only what may differ from 0 goes out, and what the row held
            // outside it before is made 0 again: a caption's rows hold
            // their pixels in a part of the width.
            if (bClear || nRowFirst >= nRowEnd) nRowFirst = nRowEnd = 0;
            const IMvSurfaceClearRows::CSpan old = pRowSpans[y];
            uint32_t* pOutRow = pOut + static_cast<size_t>(y) * job.nWidth;
            if (pSpanOwn && (nRowFirst != nSpanA || nRowEnd != nSpanB)) own();
            if (pSpanOwn)
                StreamSpan(*pSpanOwn, y, nSpanA, nSpanB, pOutRow);
            else if (nRowFirst < nRowEnd)
                KwStreamRow(pOutRow + nRowFirst, (pOwn ? pOwn : pRow) + nRowFirst, nRowEnd - nRowFirst);
            const uint32_t nLeft = std::min(old.nEnd, nRowFirst), nRight = std::max(old.nFirst, nRowEnd);
            const uint32_t nEndOld = std::min(old.nEnd, job.nWidth);
            if (nRowFirst >= nRowEnd) {
                if (old.nFirst < nEndOld) StreamZeros(pOutRow + old.nFirst, nEndOld - old.nFirst);
                nWritten += nEndOld > old.nFirst ? nEndOld - old.nFirst : 0;
            } else {
                if (old.nFirst < nLeft) StreamZeros(pOutRow + old.nFirst, nLeft - old.nFirst);
                if (nRight < nEndOld) StreamZeros(pOutRow + nRight, nEndOld - nRight);
                nWritten += (nRowEnd - nRowFirst) + (old.nFirst < nLeft ? nLeft - old.nFirst : 0)
                          + (nRight < nEndOld ? nEndOld - nRight : 0);
            }
            pRowSpans[y] = {nRowFirst, nRowEnd};
            continue;
        }
        if (bClear) std::memset(pRow, 0, static_cast<size_t>(job.nWidth) * 4);
        KwStreamRow(pOut + static_cast<size_t>(y) * job.nWidth, pOwn ? pOwn : pRow, job.nWidth);
        nWritten += job.nWidth;
    }
    KwStreamFence();
    KwTallyFramePass(kKwPassMixBase, 4 * nBaseRead);
    KwTallyFramePass(kKwPassMixSpan, 4 * nSpanRead);
    KwTallyFramePass(kKwPassMixScan, 4 * nScanRead);
    KwTallyFramePass(kKwPassMixRow, 4 * nRowRead);
    KwTallyFramePass(kKwPassMixWrite, 4 * nWritten);
}

bool VbClipRectangle(SMvRectangle& r, uint32_t nWidth, uint32_t nHeight)
{
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min<int64_t>(r.right, nWidth);
    r.bottom = std::min<int64_t>(r.bottom, nHeight);
    return r.left < r.right && r.top < r.bottom;
}

namespace {

struct CTap {
    uint32_t n0, n1, f;
};

// Destination sample d of nTo maps to source position (d + 1/2) nFrom /
// nTo - 1/2, held inside the source.
CTap Tap(uint32_t d, uint32_t nFrom, uint32_t nTo)
{
    const double s = (d + 0.5) * nFrom / nTo - 0.5;
    const double c = std::clamp(s, 0.0, static_cast<double>(nFrom - 1));
    const uint32_t n0 = static_cast<uint32_t>(c);
    const uint32_t f = static_cast<uint32_t>(std::lround((c - n0) * 256.0));
    return CTap {n0, std::min(n0 + 1, nFrom - 1), f};
}

} // namespace

void VbScaleRows(const CVbPicture& source, const SMvRectangle& rSource, CVbPicture& destination,
                 const SMvRectangle& rDestination, int nBegin, int nEnd)
{
    const uint32_t sw = static_cast<uint32_t>(rSource.right - rSource.left);
    const uint32_t sh = static_cast<uint32_t>(rSource.bottom - rSource.top);
    const uint32_t dw = static_cast<uint32_t>(rDestination.right - rDestination.left);
    const uint32_t dh = static_cast<uint32_t>(rDestination.bottom - rDestination.top);
    // The columns' taps as the row kernel reads them, one array a field.
    std::vector<uint32_t> x0(dw), x1(dw), f(dw);
    for (uint32_t x = 0; x < dw; ++x) {
        const CTap t = Tap(x, sw, dw);
        x0[x] = t.n0;
        x1[x] = t.n1;
        f[x] = t.f;
    }
    for (int row = nBegin; row < nEnd; ++row) {
        const CTap ty = Tap(static_cast<uint32_t>(row), sh, dh);
        const uint32_t* p0 = source.Row(rSource.top + ty.n0) + rSource.left;
        const uint32_t* p1 = source.Row(rSource.top + ty.n1) + rSource.left;
        uint32_t* pOut = destination.Row(rDestination.top + row) + rDestination.left;
        KwBilinearRow(pOut, p0, p1, x0.data(), x1.data(), f.data(), ty.f, dw);
    }
}

void VbTransformPicture(const CVbPicture& source, SMvRectangle rSource, CVbPicture& destination,
                        SMvRectangle rDestination, CKwRowSplitter& splitter, bool bSplit)
{
    if (!VbClipRectangle(rSource, source.nWidth, source.nHeight)
        || !VbClipRectangle(rDestination, destination.nWidth, destination.nHeight)) {
        std::fill(destination.pixels.begin(), destination.pixels.end(), 0u);
        return;
    }
    const size_t W = destination.nWidth;
    std::fill_n(destination.pixels.begin(), W * rDestination.top, 0u);
    std::fill(destination.pixels.begin() + static_cast<ptrdiff_t>(W * rDestination.bottom), destination.pixels.end(), 0u);
    const uint32_t nLeft = static_cast<uint32_t>(rDestination.left);
    const uint32_t nRight = static_cast<uint32_t>(W - rDestination.right);
    splitter.Run(rDestination.bottom - rDestination.top, bSplit, [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y) {
            uint32_t* pRow = destination.Row(static_cast<uint32_t>(rDestination.top + y));
            std::fill_n(pRow, nLeft, 0u);
            std::fill_n(pRow + rDestination.right, nRight, 0u);
        }
        VbScaleRows(source, rSource, destination, rDestination, nBegin, nEnd);
    });
}

