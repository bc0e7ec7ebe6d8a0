#pragma once
// Writes PSD and PSB documents for the tests, the fuzz seeds and the
// benchmark: the header, colour-mode data, image resources, a layer and
// mask section put together from pieces, and the merged image raw or
// run-length coded. Every length is computed from the pieces, so a test
// changes one field and knows what the rest of the file holds.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace psdgen {

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct CBe {
    Bytes b;
    CBe& U8(unsigned v) { b.push_back(uint8_t(v)); return *this; }
    CBe& U16(unsigned v) { return U8(v >> 8).U8(v); }
    CBe& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    CBe& U64(uint64_t v) { return U32(uint32_t(v >> 32)).U32(uint32_t(v)); }
    CBe& F64(double d)
    {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        return U64(v);
    }
    CBe& Raw(const Bytes& v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
    CBe& Str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
    // A length (4 bytes, or 8 when bLong) and the bytes.
    CBe& Counted(const Bytes& v, bool bLong = false)
    {
        if (bLong) U64(v.size());
        else U32(uint32_t(v.size()));
        return Raw(v);
    }
    // A Unicode string of ASCII text.
    CBe& Unicode(const std::string& s)
    {
        U32(uint32_t(s.size()));
        for (char c : s) U16(uint8_t(c));
        return *this;
    }
    // A key: a 4-byte length (0 for a four-character code) and the bytes.
    CBe& Key(const std::string& s)
    {
        U32(s.size() == 4 ? 0 : uint32_t(s.size()));
        return Str(s);
    }
};

// PackBits of one row: runs of three or more equal bytes repeat, the rest
// goes in literal packets.
inline Bytes PackBits(const uint8_t* p, size_t n)
{
    Bytes out;
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(257 - run));
            out.push_back(p[i]);
            i += run;
            continue;
        }
        size_t lit = 0;
        while (i + lit < n && lit < 128) {
            if (i + lit + 2 < n && p[i + lit] == p[i + lit + 1] && p[i + lit] == p[i + lit + 2]) break;
            ++lit;
        }
        out.push_back(uint8_t(lit - 1));
        out.insert(out.end(), p + i, p + i + lit);
        i += lit;
    }
    return out;
}

struct CDocSpec {
    uint16_t version = 1;
    uint32_t width = 2, height = 2;
    uint16_t depth = 8;
    uint16_t mode = 3;
    // One plane per channel, each width x height x bytes per sample.
    std::vector<Bytes> planes;
    uint16_t compression = 0;
    Bytes colourData;
    Bytes resources;      // the section's content (blocks)
    Bytes layerSection;   // the section's content, after its length
};

// A resource block: "8BIM", ID, name padded to an even size, data padded.
inline Bytes Resource(uint16_t id, const std::string& name, const Bytes& data)
{
    CBe r;
    r.Str("8BIM").U16(id).U8(uint32_t(name.size())).Str(name);
    if ((name.size() + 1) % 2) r.U8(0);
    r.U32(uint32_t(data.size())).Raw(data);
    if (data.size() % 2) r.U8(0);
    return r.b;
}

// An additional-information block.
inline Bytes Info(const std::string& key, const Bytes& data, bool bLong = false)
{
    CBe r;
    r.Str("8BIM").Str(key).Counted(data, bLong);
    return r.b;
}

struct CLayerSpec {
    int32_t top = 0, left = 0, bottom = 1, right = 1;
    // Channel ID and its data (compression code and rows).
    std::vector<std::pair<int16_t, Bytes>> channels;
    std::string name = "L";
    uint8_t flags = 0;
    Bytes infos;          // additional-information blocks
    Bytes mask;           // the mask block's content; empty: none
};

// A layer record; its channel data is written after all records.
inline Bytes LayerRecord(const CLayerSpec& l, uint16_t version = 1)
{
    CBe r;
    r.U32(uint32_t(l.top)).U32(uint32_t(l.left)).U32(uint32_t(l.bottom)).U32(uint32_t(l.right));
    r.U16(uint16_t(l.channels.size()));
    for (const auto& c : l.channels) {
        r.U16(uint16_t(c.first));
        if (version == 2) r.U64(c.second.size());
        else r.U32(uint32_t(c.second.size()));
    }
    r.Str("8BIM").Str("norm").U8(255).U8(0).U8(l.flags).U8(0);
    CBe x;
    x.Counted(l.mask);
    x.U32(0);   // blending ranges
    x.U8(uint32_t(l.name.size())).Str(l.name);
    while ((x.b.size() - 4 - l.mask.size() - 4) % 4) x.U8(0);
    x.Raw(l.infos);
    r.Counted(x.b);
    return r.b;
}

// The layer-information part after its length: count, records, data.
inline Bytes LayerInfoBody(const std::vector<CLayerSpec>& layers, int16_t nCount, uint16_t version = 1)
{
    CBe r;
    r.U16(uint16_t(nCount));
    for (const CLayerSpec& l : layers) r.Raw(LayerRecord(l, version));
    for (const CLayerSpec& l : layers)
        for (const auto& c : l.channels) r.Raw(c.second);
    return r.b;
}

// A whole layer and mask section's content: the layer information with
// its length, an empty global mask and the end blocks.
inline Bytes LayerSection(const std::vector<CLayerSpec>& layers, int16_t nCount, const Bytes& endInfos = {},
                          uint16_t version = 1)
{
    CBe r;
    r.Counted(layers.empty() && nCount == 0 ? Bytes() : LayerInfoBody(layers, nCount, version), version == 2);
    r.U32(0);
    r.Raw(endInfos);
    return r.b;
}

inline Bytes Build(const CDocSpec& d)
{
    CBe r;
    r.Str("8BPS").U16(d.version).U32(0).U16(0).U16(uint16_t(d.planes.size())).U32(d.height).U32(d.width);
    r.U16(d.depth).U16(d.mode);
    r.Counted(d.colourData).Counted(d.resources).Counted(d.layerSection, d.version == 2);
    r.U16(d.compression);
    if (d.compression == 1) {
        const size_t cbRow = d.planes.empty() ? 0 : d.planes[0].size() / d.height;
        std::vector<Bytes> rows;
        for (const Bytes& plane : d.planes)
            for (uint32_t y = 0; y < d.height; ++y) rows.push_back(PackBits(plane.data() + y * cbRow, cbRow));
        for (const Bytes& row : rows) {
            if (d.version == 2) r.U32(uint32_t(row.size()));
            else r.U16(uint32_t(row.size()));
        }
        for (const Bytes& row : rows) r.Raw(row);
    } else {
        for (const Bytes& plane : d.planes) r.Raw(plane);
    }
    return r.b;
}

// A channel's data: compression code and rows (raw or run-length).
inline Bytes ChannelData(const Bytes& plane, uint32_t height, bool bRle, uint16_t version = 1)
{
    CBe r;
    r.U16(bRle ? 1 : 0);
    if (!bRle) return r.Raw(plane).b;
    const size_t cbRow = plane.size() / height;
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < height; ++y) rows.push_back(PackBits(plane.data() + y * cbRow, cbRow));
    for (const Bytes& row : rows) {
        if (version == 2) r.U32(uint32_t(row.size()));
        else r.U16(uint32_t(row.size()));
    }
    for (const Bytes& row : rows) r.Raw(row);
    return r.b;
}

} // namespace psdgen
