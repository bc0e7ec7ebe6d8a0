// Photoshop (PSD, version 1) files: the header, the layer records of the
// layer and mask section with their Pascal and Unicode ("luni") names, the
// channel data of each layer and the merged picture, raw or PackBits
// compressed. 8-bit RGB and greyscale files are read; every other mode or
// depth fails like an unreadable file.
//
// Every length, count and offset is checked against the file's bytes before
// it is used: a record, channel or row that would end past its section or
// the file gives kErrorFileFormat. Layer rectangles may reach outside the
// document (placing them is the caller's business) but not beyond the
// size the channel data actually holds.
#include "raster/Kit.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"
#include "raster/ImageFileIo.h"

namespace kit {

namespace {

constexpr int kModeGrey = 1;
constexpr int kModeRgb = 3;
constexpr int64_t kMaxLayerPixels = int64_t{1} << 28;

class CCursor {
public:
    CCursor(const Bytes& data, size_t nPos, size_t nEnd) : m_data(data), m_nPos(nPos), m_nEnd(std::min(nEnd, data.size())) {}

    bool Failed() const { return m_bFailed; }
    size_t Pos() const { return m_nPos; }
    size_t Left() const { return m_bFailed || m_nPos > m_nEnd ? 0 : m_nEnd - m_nPos; }
    const BYTE* Take(size_t cb)
    {
        if (m_bFailed || cb > Left()) {
            m_bFailed = true;
            return nullptr;
        }
        const BYTE* p = m_data.data() + m_nPos;
        m_nPos += cb;
        return p;
    }
    void Skip(size_t cb) { Take(cb); }
    uint32_t U8() { const BYTE* p = Take(1); return p ? p[0] : 0; }
    uint32_t U16() { const BYTE* p = Take(2); return p ? (p[0] << 8) | p[1] : 0; }
    uint32_t U32()
    {
        const BYTE* p = Take(4);
        return p ? (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3] : 0;
    }
    int32_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }

private:
    const Bytes& m_data;
    size_t m_nPos;
    size_t m_nEnd;
    bool m_bFailed = false;
};

struct CHeader {
    int nChannels = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nDepth = 0;
    int nMode = 0;
    size_t nLayerSection = 0;     // start of the layer and mask section's body
    size_t nLayerSectionEnd = 0;
    size_t nMerged = 0;           // start of the merged picture
};

struct CChannel {
    int nId = 0;
    size_t nOffset = 0;           // of its compression word
    size_t nLength = 0;           // with the compression word
};

struct CLayerRecord {
    int nTop = 0, nLeft = 0, nBottom = 0, nRight = 0;
    std::vector<CChannel> channels;
    std::u16string strName;
};

bool ReadHeader(const Bytes& data, CHeader& h)
{
    CCursor c(data, 0, data.size());
    const BYTE* pSig = c.Take(4);
    if (!pSig || std::memcmp(pSig, "8BPS", 4) != 0 || c.U16() != 1) return false;
    c.Skip(6);
    h.nChannels = static_cast<int>(c.U16());
    h.nHeight = static_cast<int>(c.U32());
    h.nWidth = static_cast<int>(c.U32());
    h.nDepth = static_cast<int>(c.U16());
    h.nMode = static_cast<int>(c.U16());
    c.Skip(c.U32());          // colour mode data
    c.Skip(c.U32());          // image resources
    const uint32_t cbLayers = c.U32();
    h.nLayerSection = c.Pos();
    c.Skip(cbLayers);
    h.nLayerSectionEnd = c.Pos();
    h.nMerged = c.Pos();
    if (c.Failed() || h.nChannels < 1 || h.nChannels > 56 || h.nWidth < 1 || h.nHeight < 1 || h.nWidth > 300000 ||
        h.nHeight > 300000)
        return false;
    return true;
}

bool Supported(const CHeader& h)
{
    return h.nDepth == 8 && ((h.nMode == kModeRgb && h.nChannels >= 3) || (h.nMode == kModeGrey && h.nChannels >= 1));
}

std::u16string ReadUnicodeName(CCursor& c)
{
    const uint32_t n = c.U32();
    if (n > c.Left() / 2) {
        c.Skip(c.Left() + 1);
        return {};
    }
    std::u16string s;
    for (uint32_t i = 0; i < n; ++i) {
        const char16_t ch = static_cast<char16_t>(c.U16());
        if (ch == 0) break;
        s.push_back(ch);
    }
    return s;
}

// The layer records and where each channel's data lies. nCount receives
// the stored (signed) layer count.
bool ReadLayers(const Bytes& data, const CHeader& h, std::vector<CLayerRecord>& layers, int& nCount)
{
    layers.clear();
    nCount = 0;
    if (h.nLayerSectionEnd - h.nLayerSection < 4) return true;
    CCursor section(data, h.nLayerSection, h.nLayerSectionEnd);
    const uint32_t cbInfo = section.U32();
    if (cbInfo == 0) return true;
    if (cbInfo > section.Left()) return false;
    CCursor c(data, section.Pos(), section.Pos() + cbInfo);
    nCount = c.I16();
    const int nLayers = std::abs(nCount);
    for (int i = 0; i < nLayers; ++i) {
        CLayerRecord layer;
        layer.nTop = c.I32();
        layer.nLeft = c.I32();
        layer.nBottom = c.I32();
        layer.nRight = c.I32();
        const uint32_t nChannels = c.U16();
        if (nChannels > 56) return false;
        for (uint32_t k = 0; k < nChannels; ++k) {
            CChannel ch;
            ch.nId = c.I16();
            ch.nLength = c.U32();
            layer.channels.push_back(ch);
        }
        const BYTE* pSig = c.Take(4);
        if (!pSig || std::memcmp(pSig, "8BIM", 4) != 0) return false;
        c.Skip(4 + 4);        // blend mode, opacity, clipping, flags, filler
        const uint32_t cbExtra = c.U32();
        if (cbExtra > c.Left()) return false;
        CCursor extra(data, c.Pos(), c.Pos() + cbExtra);
        c.Skip(cbExtra);
        extra.Skip(extra.U32());      // mask data
        extra.Skip(extra.U32());      // blending ranges
        const uint32_t cbName = extra.U8();
        const BYTE* pName = extra.Take(cbName);
        extra.Skip((4 - (cbName + 1) % 4) % 4);
        if (pName) layer.strName = kw::Cp932ToUtf16(std::string_view(reinterpret_cast<const char*>(pName), cbName));
        while (extra.Left() >= 12) {
            const BYTE* pKeySig = extra.Take(4);
            const BYTE* pKey = extra.Take(4);
            const uint32_t cb = extra.U32();
            if (!pKeySig || !pKey || cb > extra.Left() || (std::memcmp(pKeySig, "8BIM", 4) != 0 && std::memcmp(pKeySig, "8B64", 4) != 0))
                break;
            CCursor block(data, extra.Pos(), extra.Pos() + cb);
            extra.Skip(cb);
            if (std::memcmp(pKey, "luni", 4) == 0) {
                std::u16string strName = ReadUnicodeName(block);
                if (!block.Failed()) layer.strName = strName;
            }
        }
        if (c.Failed() || extra.Failed()) return false;
        layers.push_back(std::move(layer));
    }
    if (c.Failed()) return false;
    // The channel data follows the records, layer by layer.
    size_t nPos = c.Pos();
    const size_t nEnd = section.Pos() + cbInfo;
    for (CLayerRecord& layer : layers)
        for (CChannel& ch : layer.channels) {
            if (ch.nLength > nEnd - nPos) return false;
            ch.nOffset = nPos;
            nPos += ch.nLength;
        }
    return true;
}

// nPlanes planes of w x h bytes stored with one compression word in front
// (the merged picture) or one plane per call (a layer channel).
bool ReadPlanes(const Bytes& data, size_t nPos, size_t nEnd, int nPlanes, int w, int h, std::vector<BYTE>& out)
{
    CCursor c(data, nPos, nEnd);
    const uint32_t nCompression = c.U16();
    const size_t cbPlane = static_cast<size_t>(w) * h;
    // The sizes come from the file: the data must be able to hold the
    // planes before memory is set aside for them. A PackBits row of w bytes
    // takes at least two bytes per 128.
    if (nCompression != 0 && nCompression != 1) return false;
    if (!kw::PictureFitsData(w, h, c.Left(), [&](uint64_t cx, uint64_t cy) {
            return nCompression == 0 ? cx * cy * static_cast<uint64_t>(nPlanes)
                                     : cy * static_cast<uint64_t>(nPlanes) * (2 + kw::LeastCodedBytes(cx, 128, 2));
        }))
        return false;
    if (nCompression == 0) {
        const BYTE* p = c.Take(cbPlane * nPlanes);
        if (!p) return false;
        out.assign(p, p + cbPlane * nPlanes);
        return true;
    }
    const size_t nRows = static_cast<size_t>(h) * nPlanes;
    std::vector<uint32_t> counts(nRows);
    for (auto& n : counts) n = c.U16();
    if (c.Failed()) return false;
    out.assign(cbPlane * nPlanes, 0);
    bool bOk = true;
    for (size_t r = 0; r < nRows && bOk; ++r) {
        const BYTE* p = c.Take(counts[r]);
        if (!p) return false;
        bOk = kw::UnpackBits(p, counts[r], out.data() + r * w, static_cast<size_t>(w), 1, false);
    }
    return bOk;
}

void PutPlanes(CKitBitmap& bitmap, const BYTE* pRed, const BYTE* pGreen, const BYTE* pBlue, const BYTE* pAlpha)
{
    const size_t n = static_cast<size_t>(bitmap.nWidth) * bitmap.nHeight;
    BYTE* pDst = bitmap.pixels.data();
    for (size_t i = 0; i < n; ++i, pDst += 4) {
        pDst[0] = pBlue[i];
        pDst[1] = pGreen[i];
        pDst[2] = pRed[i];
        pDst[3] = pAlpha ? pAlpha[i] : 255;
    }
}

} // namespace

bool PsdProbe(const Bytes& data) { return data.size() >= 6 && std::memcmp(data.data(), "8BPS", 4) == 0; }

int PsdInfo(const Bytes& data, CKitInfo& info)
{
    CHeader h;
    if (!ReadHeader(data, h) || !Supported(h)) return kErrorFileFormat;
    std::vector<CLayerRecord> layers;
    int nCount = 0;
    if (!ReadLayers(data, h, layers, nCount)) return kErrorFileFormat;
    info.nFormat = kFormatPsd;
    info.nWidth = h.nWidth;
    info.nHeight = h.nHeight;
    const int nColour = h.nMode == kModeRgb ? 3 : 1;
    // A negative count says the merged picture's first extra channel is its
    // transparency.
    const bool bAlpha = nCount < 0 && h.nChannels > nColour;
    info.nBits = (nColour + (bAlpha ? 1 : 0)) * 8;
    if (bAlpha) info.dwFlags |= kInfoTransparency;
    info.nLayers = static_cast<int>(layers.size());
    info.strCompression = h.nMerged + 2 <= data.size() && data[h.nMerged + 1] == 1 ? u"PackBits" : u"Uncompressed";
    return kSuccess;
}

int PsdLoad(const Bytes& data, CKitBitmap& bitmap)
{
    CHeader h;
    if (!ReadHeader(data, h) || !Supported(h)) return kErrorFileFormat;
    std::vector<CLayerRecord> layers;
    int nCount = 0;
    if (!ReadLayers(data, h, layers, nCount)) return kErrorFileFormat;
    const int nColour = h.nMode == kModeRgb ? 3 : 1;
    std::vector<BYTE> planes;
    if (!ReadPlanes(data, h.nMerged, data.size(), h.nChannels, h.nWidth, h.nHeight, planes)) return kErrorFileFormat;
    if (!bitmap.Allocate(h.nWidth, h.nHeight)) return kErrorNoMemory;
    const size_t cbPlane = static_cast<size_t>(h.nWidth) * h.nHeight;
    const BYTE* pAlpha = nCount < 0 && h.nChannels > nColour ? planes.data() + cbPlane * nColour : nullptr;
    if (nColour == 3) PutPlanes(bitmap, planes.data(), planes.data() + cbPlane, planes.data() + 2 * cbPlane, pAlpha);
    else PutPlanes(bitmap, planes.data(), planes.data(), planes.data(), pAlpha);
    return kSuccess;
}

int PsdLoadLayer(const Bytes& data, int nIndex, bool bDecode, CKitBitmap& bitmap, CPsdLayer& layer)
{
    CHeader h;
    if (!ReadHeader(data, h) || !Supported(h)) return kErrorFileFormat;
    std::vector<CLayerRecord> layers;
    int nCount = 0;
    if (!ReadLayers(data, h, layers, nCount)) return kErrorFileFormat;
    if (nIndex < 0 || nIndex >= static_cast<int>(layers.size())) return kErrorLayerMissing;
    const CLayerRecord& record = layers[nIndex];
    layer.nLeft = record.nLeft;
    layer.nTop = record.nTop;
    layer.strName = record.strName;
    if (!bDecode) return kSuccess;
    const int64_t w = static_cast<int64_t>(record.nRight) - record.nLeft;
    const int64_t hgt = static_cast<int64_t>(record.nBottom) - record.nTop;
    if (w < 0 || hgt < 0 || w * hgt > kMaxLayerPixels) return kErrorFileFormat;
    bitmap = CKitBitmap();
    // An empty layer (a group marker, a cleared layer) has no pixels.
    if (w == 0 || hgt == 0) return kSuccess;
    // The planes of a layer come from its channels: the layer's size must
    // be one that every channel it uses can hold (at best as PackBits rows)
    // before memory is set aside for it.
    auto targetOf = [&h](const CChannel& ch) {
        return ch.nId == 0 ? 0 : (ch.nId == 1 && h.nMode == kModeRgb) ? 1 : (ch.nId == 2 && h.nMode == kModeRgb) ? 2 : ch.nId == -1 ? 3 : -1;
    };
    bool bAnyPlane = false;
    for (const CChannel& ch : record.channels) {
        if (targetOf(ch) < 0) continue;
        bAnyPlane = true;
        if (!kw::PictureFitsData(w, hgt, ch.nLength, [](uint64_t cx, uint64_t cy) {
                return 2 + cy * (2 + kw::LeastCodedBytes(cx, 128, 2));
            }))
            return kErrorFileFormat;
    }
    if (!bAnyPlane) return kErrorFileFormat;
    if (!bitmap.Allocate(static_cast<int>(w), static_cast<int>(hgt))) return kErrorNoMemory;
    const size_t cbPlane = static_cast<size_t>(w) * hgt;
    std::vector<BYTE> red(cbPlane, 0), green(cbPlane, 0), blue(cbPlane, 0), alpha(cbPlane, 255);
    BYTE* const pTargets[4] = {red.data(), green.data(), blue.data(), alpha.data()};
    std::vector<BYTE> plane;
    for (const CChannel& ch : record.channels) {
        if (targetOf(ch) < 0) continue;
        BYTE* pTarget = pTargets[targetOf(ch)];
        if (!ReadPlanes(data, ch.nOffset, ch.nOffset + ch.nLength, 1, static_cast<int>(w), static_cast<int>(hgt), plane))
            return kErrorFileFormat;
        std::memcpy(pTarget, plane.data(), cbPlane);
    }
    if (h.nMode == kModeGrey) PutPlanes(bitmap, red.data(), red.data(), red.data(), alpha.data());
    else PutPlanes(bitmap, red.data(), green.data(), blue.data(), alpha.data());
    return kSuccess;
}

} // namespace kit
