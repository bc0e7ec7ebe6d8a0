/*
 * Works out which frame of a texture source is due at a given time, whether playback is over, how
 * many bytes the source's data takes, and which file name belongs to a frame. SelectFrame and
 * IsFinished both start from SourceTime and then apply the same hold, start cut and loop range, so
 * their arithmetic has to be changed together. The size functions hold their products at a limit
 * instead of wrapping, because the fields may come from files. Nothing here keeps state between
 * calls; results depend on the info fields and the arguments.
 */
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The source's own time of a frame pick, before the hold divides it:
// (time - start) x speed, truncated, less the start delay.
int64_t SourceTime(const TextureSourceInfo& info, int nTime, int nStartTime, float fSpeed, int bAbsolute)
{
    // Absolute time ignores both the start time and the speed, and a speed that is zero, negative
    // or NaN plays at 1. Time 130 with start 100, speed 1.5 and delay 5 gives 45 - 5 = 40.
    const float fScale = (fSpeed > 0.0f && !bAbsolute) ? fSpeed : 1.0f;
    const int64_t nSpan = static_cast<int64_t>(nTime) - (bAbsolute ? 0 : nStartTime);
    const double fScaled = std::trunc(static_cast<double>(static_cast<float>(nSpan) * fScale));
    // NaN, for example from an infinite speed times a zero span, becomes 0. The clamp keeps the
    // cast within 64 bits and leaves room to subtract the delay.
    const int64_t t = fScaled == fScaled ? static_cast<int64_t>(std::clamp(fScaled, -4.0e18, 4.0e18)) : 0;
    return t - info.nStartDelay;
}

uint64_t NonNegative(int32_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

// A count times a frame's bytes, held at the same limit.
uint64_t Times(uint64_t nCount, uint64_t nBytes)
{
    return static_cast<uint64_t>(
        std::min<unsigned __int128>(static_cast<unsigned __int128>(nCount) * nBytes, kTexBytesLimit));
}

size_t NameUnits(const char16_t* psz)
{
    size_t n = 0;
    while (psz[n]) ++n;
    return n;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A width or precision of the pattern, held at the longest name.
size_t ReadCount(const char16_t* p, size_t& j)
{
    size_t n = 0;
    while (IsDigit(p[j])) {
        // Capped after each digit, so a long run of digits cannot overflow. j is left on the first
        // character that is not a digit; with no digits the count is 0.
        n = std::min<size_t>(n * 10 + (p[j] - u'0'), kTexNameUnits - 1);
        ++j;
    }
    return n;
}

} // namespace

uint64_t TextureSourceInfo::FrameBytes() const
{
    if (nWidth <= 0 || nHeight <= 0 || nBits <= 0) return 0;
    // Held below 2^62 so that a count times it cannot wrap either.
    const unsigned __int128 n = static_cast<unsigned __int128>(nWidth) * static_cast<unsigned>(nHeight) * nBits / 8;
    return static_cast<uint64_t>(std::min<unsigned __int128>(n, kTexBytesLimit));
}

uint64_t TextureSourceInfo::FramesBytes() const { return Times(NonNegative(nCount), FrameBytes()); }

int TextureSourceInfo::SelectFrame(int nTime, int nLoop, int nStartTime, float fSpeed, int bAbsolute) const
{
    const int64_t N = Stream() ? 1 : nCount;
    if (N <= 0) return 0;
    int64_t t = SourceTime(*this, nTime, nStartTime, fSpeed, bAbsolute);
    // Until the start delay has passed, the start cut frame is shown.
    if (t <= 0 && nStartCut >= 0) return nStartCut;
    const int64_t L = nLoop >= 0 ? nLoop : nLoopCount;
    // Each frame is held for nStep time units: t 40 with a step of 4 is 10 frames in.
    if (nStep > 0) t /= nStep;
    int64_t f = t + nStartCut;
    if (nUnitLoopCount > 0 && f >= nUnitLoopCount) f = nUnitLoopCount - 1;
    if (L == 1) return Clamp32(std::min(f, N - 1));
    const int64_t nStart = std::max<int64_t>(nStartFrame, nStartCut);
    const int64_t nEnd = nEndFrame > 0 ? nEndFrame : N;
    if (f < nEnd) return Clamp32(f);
    const int64_t nSpan = nEnd - nStart;
    // An empty or inverted loop range has nothing to repeat (the values
    // come from files): play on to the last frame and hold it.
    if (nSpan <= 0) return Clamp32(std::min(f, N - 1));
    // q counts the full repeats since the first pass reached nEnd, and r is the place within the
    // current one. With a range of 2 to 8 and f 21, the span is 6, 13 steps have passed, so q is
    // 2, r is 1 and an endless loop shows frame 3.
    const int64_t q = (f - nEnd) / nSpan, r = (f - nEnd) % nSpan;
    if (L == 0 || q + 1 < L - 1) return Clamp32(nStart + r);
    // Wider still: a loop count from a file times a span may pass 2^63.
    const __int128 fLast = static_cast<__int128>(f) - static_cast<__int128>(L - 1) * nSpan;
    return fLast / N > 0 ? Clamp32(N - 1) : Clamp32(static_cast<int64_t>(std::max<__int128>(fLast, INT64_MIN)));
}

int TextureSourceInfo::IsFinished(int nTime, int nLoop, int nStartTime, float fSpeed, int bAbsolute) const
{
    // A stream is timed as 256 frames here, against 1 in SelectFrame; with 1 the test below would
    // call every stream finished at once.
    const int64_t N = Stream() ? 256 : nCount;
    if (Frozen() || N < 2) return 1;
    int64_t t = SourceTime(*this, nTime, nStartTime, fSpeed, bAbsolute);
    int64_t L = nLoop >= 0 ? nLoop : nLoopCount;
    // An endless loop can finish only through nUnitLoopCount.
    if (L == 0) {
        if (nUnitLoopCount <= 0) return 0;
        L = 1;
    }
    if (nStep > 0) t /= nStep;
    const int64_t f = t + nStartCut;
    if (nUnitLoopCount > 0 && f >= nUnitLoopCount) return 1;
    if (f < N) return 0;
    if (L == 1) return 1;
    const int64_t nStart = std::max<int64_t>(nStartFrame, nStartCut);
    const int64_t nEnd = nEndFrame > 0 ? nEndFrame : N;
    const int64_t nSpan = nEnd - nStart;
    if (nSpan <= 0) return 1;
    // Counts the passes completed, the last one running to N. With 10 frames, range 2 to 8 and L
    // 3, f 21 gives 11 / 6 + 1 = 2, still playing, and f 22 gives 3, finished.
    return (f - N) / nSpan + 1 >= L ? 1 : 0;
}

int TextureSourceInfo::GetFileName(const void* pData, int n, char16_t* pszName) const
{
    if (!pszName) return 0;
    // Emptied first, so every failure below leaves an empty name. The buffer must hold
    // kTexNameUnits units.
    pszName[0] = 0;
    if (!pData) return 0;
    const auto* psz = static_cast<const char16_t*>(pData);
    const char16_t* pszSource = nullptr;
    switch (nDataKind) {
    case kTexKindFile:
        if (n != 0) return 0;
        pszSource = psz;
        break;
    case kTexKindPattern:
        if (n < 0 || n >= nCount) return 0;
        return FormatNumberedName(psz, n, pszName) ? 1 : 0;
    case kTexKindFileList:
        if (n < 0 || n >= nCount) return 0;
        pszSource = psz + static_cast<size_t>(n) * kTexNameUnits;
        break;
    default:
        return 0;
    }
    // An entry of the list need not be terminated within its 260 units.
    size_t i = 0;
    for (; i < kTexNameUnits - 1 && pszSource[i]; ++i) pszName[i] = pszSource[i];
    pszName[i] = 0;
    return 1;
}

uint64_t TextureSourceLength(const TextureSourceInfo& info, const void* pData)
{
    // For kinds with the name bit, nWidth holds a byte length and not a picture width.
    if (info.nDataKind & kTexKindNameBit) return NonNegative(info.nWidth);
    switch (info.nDataKind) {
    case kTexKindFrames:
    case kTexKindFramePointers:
        return info.NoData() ? 0 : info.FramesBytes();
    case kTexKindFile:
    case kTexKindPattern:
        // Measured from the string itself: two bytes a unit plus 4, so a three-letter name counts
        // 10.
        return pData ? 2 * NameUnits(static_cast<const char16_t*>(pData)) + 4 : 0;
    case kTexKindFileList: return NonNegative(info.nCount) * kTexNameUnits * 2;
    case kTexKindCallerFrames: return NonNegative(info.nCount) * 8;
    default: return 0;
    }
}

uint64_t TextureRecordLength(const TextureSourceInfo& info)
{
    // Unlike TextureSourceLength, this never looks at the data: a source without data counts 0
    // whatever its kind, and names take their length from nWidth.
    if (info.NoData()) return 0;
    if (info.nDataKind & kTexKindNameBit) return NonNegative(info.nWidth);
    switch (info.nDataKind) {
    case kTexKindFrames:
    case kTexKindFramePointers: return info.FramesBytes();
    case kTexKindFile:
    case kTexKindPattern:
    case kTexKindFileList: return NonNegative(info.nWidth);
    case kTexKindCallerFrames: return NonNegative(info.nCount) * 8;
    default: return 0;
    }
}

// Expands a printf-like pattern with one integer field: "tex%03d" with n 7 gives "tex007". The
// pattern is never passed to snprintf itself; the field is parsed and rebuilt from accepted parts,
// so a pattern read from a file cannot ask for arguments that were not supplied. A pattern without
// a field gives the same name for every n.
bool FormatNumberedName(const char16_t* pszPattern, int n, char16_t* pszName)
{
    if (!pszName) return false;
    pszName[0] = 0;
    if (!pszPattern) return false;
    std::u16string out;
    bool bField = false;
    for (size_t i = 0; pszPattern[i] && out.size() < kTexNameUnits; ++i) {
        const char16_t c = pszPattern[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (pszPattern[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // There is a single argument, so a second field fails the whole name.
        if (bField) return false;
        std::string spec = "%";
        size_t j = i + 1;
        for (;; ++j) {
            const char16_t f = pszPattern[j];
            if (f != u'-' && f != u'+' && f != u' ' && f != u'0' && f != u'#') break;
            spec += static_cast<char>(f);
        }
        if (IsDigit(pszPattern[j])) spec += std::to_string(ReadCount(pszPattern, j));
        if (pszPattern[j] == u'.') {
            ++j;
            spec += "." + std::to_string(ReadCount(pszPattern, j));
        }
        // Length modifiers change nothing for an int argument.
        if (pszPattern[j] == u'I' && pszPattern[j + 1] == u'6' && pszPattern[j + 2] == u'4') j += 3;
        while (pszPattern[j] == u'l' || pszPattern[j] == u'h') ++j;
        const char16_t conv = pszPattern[j];
        // Width and precision are capped by ReadCount, so the extra 64 characters cover the sign
        // or prefix and the terminator.
        char sz[kTexNameUnits + 64];
        if (conv == u'd' || conv == u'i') {
            std::snprintf(sz, sizeof sz, (spec + "d").c_str(), n);
        } else if (conv == u'u' || conv == u'x' || conv == u'X' || conv == u'o') {
            std::snprintf(sz, sizeof sz, (spec + static_cast<char>(conv)).c_str(), static_cast<unsigned>(n));
        } else {
            // Also reached when the pattern ends inside a field, since conv is then the
            // terminator.
            return false;
        }
        for (const char* p = sz; *p; ++p) out += static_cast<char16_t>(*p);
        bField = true;
        i = j;
    }
    // The last field may have carried the text past the limit; it is cut to leave room for the
    // terminator.
    out.resize(std::min<size_t>(out.size(), kTexNameUnits - 1));
    std::copy(out.begin(), out.end(), pszName);
    pszName[out.size()] = 0;
    return true;
}
