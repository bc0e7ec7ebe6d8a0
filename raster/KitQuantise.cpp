// Colour reduction for the 8-bit writers. A picture with few enough colours
// keeps them exactly; otherwise Heckbert's median cut runs over a 5-bit per
// channel histogram and each pixel takes the nearest palette entry.
#include "raster/Kit.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace kit {

namespace {

constexpr int kBins = 32 * 32 * 32;

inline bool IsOpaque(const BYTE* p) { return p[3] >= 128; }
inline DWORD Rgb(const BYTE* p) { return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0]; }
// Keeps the top five bits of each channel, red highest. Colour 0xFF8040 gives 31, 16 and 8, so its
// bin is 31 * 1024 + 16 * 32 + 8 = 32264, below kBins.
inline int Bin(DWORD c) { return static_cast<int>(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31)); }

struct CBinStat {
    uint32_t nCount = 0;
    uint64_t sum[3] = {0, 0, 0};
};

// Index 0 is red, 1 green and 2 blue. Once Shrink has run on an occupied box, both end slices on
// each axis hold pixels, which Split relies on.
struct CBox {
    int lo[3];
    int hi[3];      // inclusive, in 5-bit units
    uint64_t nCount;
};

int Channel(int nBin, int c) { return (nBin >> (10 - 5 * c)) & 31; }

// Tightens the box to the occupied bins inside it and recounts its pixels. An empty box keeps its
// bounds and gets a count of 0, which MedianCut tests before adding a box to its list.
void Shrink(CBox& box, const std::vector<CBinStat>& bins)
{
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    uint64_t nCount = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const CBinStat& s = bins[(r << 10) | (g << 5) | b];
                if (!s.nCount) continue;
                nCount += s.nCount;
                const int v[3] = {r, g, b};
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], v[c]);
                    hi[c] = std::max(hi[c], v[c]);
                }
            }
    box.nCount = nCount;
    if (nCount)
        for (int c = 0; c < 3; ++c) {
            box.lo[c] = lo[c];
            box.hi[c] = hi[c];
        }
}

// Splits at the median of the longest side; false when the box is one bin.
bool Split(CBox& box, CBox& other, const std::vector<CBinStat>& bins)
{
    int nAxis = 0;
    for (int c = 1; c < 3; ++c)
        if (box.hi[c] - box.lo[c] > box.hi[nAxis] - box.lo[nAxis]) nAxis = c;
    if (box.hi[nAxis] == box.lo[nAxis]) return false;
    std::array<uint64_t, 32> slice{};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int nBin = (r << 10) | (g << 5) | b;
                slice[Channel(nBin, nAxis)] += bins[nBin].nCount;
            }
    uint64_t nAcc = 0;
    int nCut = box.lo[nAxis];
    // The loop stops short of hi, so nCut + 1 is still inside the box and neither half is empty.
    // With 10, 30 and 20 pixels in slices 4, 5 and 9, the running total of 40 passes half of 60 at
    // slice 5: one half is 4 to 5, the other 6 to 9, which Shrink cuts to 9 alone.
    for (int v = box.lo[nAxis]; v < box.hi[nAxis]; ++v) {
        nAcc += slice[v];
        nCut = v;
        if (nAcc * 2 >= box.nCount) break;
    }
    other = box;
    box.hi[nAxis] = nCut;
    other.lo[nAxis] = nCut + 1;
    Shrink(box, bins);
    Shrink(other, bins);
    return true;
}

std::vector<DWORD> MedianCut(const std::vector<CBinStat>& bins, int nColours)
{
    std::vector<CBox> boxes;
    CBox all{{0, 0, 0}, {31, 31, 31}, 0};
    Shrink(all, bins);
    if (all.nCount) boxes.push_back(all);
    // A pass adds at most one box, so the palette stays within nColours. With fewer occupied bins
    // than colours the loop ends early, when the boxes are down to one bin each.
    while (static_cast<int>(boxes.size()) < nColours) {
        // The most populous box that can still be split goes next.
        int nBest = -1;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            const CBox& b = boxes[i];
            if (b.hi[0] == b.lo[0] && b.hi[1] == b.lo[1] && b.hi[2] == b.lo[2]) continue;
            if (nBest < 0 || b.nCount > boxes[nBest].nCount) nBest = i;
        }
        if (nBest < 0) break;
        CBox other{};
        if (!Split(boxes[nBest], other, bins)) break;
        if (other.nCount) boxes.push_back(other);
    }
    std::vector<DWORD> palette;
    for (const CBox& box : boxes) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const CBinStat& s = bins[(r << 10) | (g << 5) | b];
                    n += s.nCount;
                    for (int c = 0; c < 3; ++c) sum[c] += s.sum[c];
                }
        if (!n) continue;
        palette.push_back(static_cast<DWORD>((sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n)));
    }
    return palette;
}

int Nearest(const std::vector<DWORD>& palette, int nEntries, DWORD c)
{
    int nBest = 0;
    // The largest squared distance is 3 * 255 * 255 = 195075, so int is wide enough and the first
    // entry replaces this start value. On a tie the lower index stays.
    int nBestDist = 0x7FFFFFFF;
    for (int i = 0; i < nEntries; ++i) {
        const int dr = static_cast<int>((palette[i] >> 16) & 255) - static_cast<int>((c >> 16) & 255);
        const int dg = static_cast<int>((palette[i] >> 8) & 255) - static_cast<int>((c >> 8) & 255);
        const int db = static_cast<int>(palette[i] & 255) - static_cast<int>(c & 255);
        const int d = dr * dr + dg * dg + db * db;
        if (d < nBestDist) {
            nBestDist = d;
            nBest = i;
        }
    }
    return nBest;
}

} // namespace

// Looks for transparency and counts distinct opaque colours, builds the palette, then writes one
// index a pixel. Indices are bytes, so nColours must not exceed 256.
void QuantiseMedianCut(const CKitImage& image, int nColours, CPalettedImage& out)
{
    out = CPalettedImage();
    const size_t nPixels = static_cast<size_t>(image.nWidth) * image.nHeight;
    bool bAnyTransparent = false;
    std::unordered_map<DWORD, int> exact;
    bool bExact = true;
    for (size_t i = 0; i < nPixels; ++i) {
        const BYTE* p = image.pPixels + i * 4;
        if (!IsOpaque(p)) {
            bAnyTransparent = true;
            continue;
        }
        // Once the count passes nColours no more colours are inserted, so a photograph does not
        // grow the map to its full number of colours.
        if (bExact && exact.emplace(Rgb(p), 0).second && static_cast<int>(exact.size()) > nColours) bExact = false;
    }
    const int nAvailable = std::max(1, nColours - (bAnyTransparent ? 1 : 0));
    // The transparent entry takes a place of its own. A picture with 256 colours and a transparent
    // pixel, asked for 256, has 255 places left and goes to the median cut.
    if (bExact && static_cast<int>(exact.size()) > nAvailable) bExact = false;

    std::vector<int> binIndex;
    if (bExact) {
        for (auto& [c, nIndex] : exact) {
            nIndex = static_cast<int>(out.palette.size());
            out.palette.push_back(c);
        }
    } else {
        std::vector<CBinStat> bins(kBins);
        for (size_t i = 0; i < nPixels; ++i) {
            const BYTE* p = image.pPixels + i * 4;
            if (!IsOpaque(p)) continue;
            CBinStat& s = bins[Bin(Rgb(p))];
            ++s.nCount;
            s.sum[0] += p[2];
            s.sum[1] += p[1];
            s.sum[2] += p[0];
        }
        out.palette = MedianCut(bins, nAvailable);
        binIndex.assign(kBins, -1);
    }
    // A picture with no opaque pixel brings no colours, so a black entry takes index 0 and the
    // transparent one follows at 1.
    if (out.palette.empty()) out.palette.push_back(0);
    // Taken before the transparent entry is added, so Nearest cannot give an opaque pixel the
    // transparent index.
    const int nColourEntries = static_cast<int>(out.palette.size());
    if (bAnyTransparent) {
        out.nTransparentIndex = static_cast<int>(out.palette.size());
        out.palette.push_back(0);
    }
    out.indices.resize(nPixels);
    for (size_t i = 0; i < nPixels; ++i) {
        const BYTE* p = image.pPixels + i * 4;
        if (!IsOpaque(p)) {
            out.indices[i] = static_cast<BYTE>(out.nTransparentIndex);
        } else if (bExact) {
            out.indices[i] = static_cast<BYTE>(exact[Rgb(p)]);
        } else {
            // Pixels of one bin share their nearest entry.
            int& nIndex = binIndex[Bin(Rgb(p))];
            // The bin's first pixel in reading order is the one measured; later pixels of the bin
            // take its answer even if their own nearest entry differs. That limits the searches to
            // one for each occupied bin.
            if (nIndex < 0) nIndex = Nearest(out.palette, nColourEntries, Rgb(p));
            out.indices[i] = static_cast<BYTE>(nIndex);
        }
    }
}

} // namespace kit
