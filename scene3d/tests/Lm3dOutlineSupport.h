/*
 * Turns polygons into one flat byte buffer and back, so shapes can be fed in and compared as
 * points. A polygon is a 16-byte header (total length, the value 24, start x and y) followed by
 * records of 4 bytes plus 8 per point. Numbers are little-endian and coordinates are signed 16.16
 * fixed point. The writer fills in each length after the polygon's records; the reader uses it to
 * bound the records and reach the next polygon.
 */
#pragma once
// Outline buffers for the geometry tests: written from point lists the way
// the glyph engine lays them out, and read back record by record.

#include <cstdint>
#include <vector>

namespace lm3dtest {

struct COutlineRecord {
    uint16_t nType;
    std::vector<std::pair<double, double>> points;
};
struct COutlinePolygon {
    double x, y;
    std::vector<COutlineRecord> records;
};

inline void Put32(std::vector<uint8_t>* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>* p, uint16_t v)
{
    p->push_back(static_cast<uint8_t>(v));
    p->push_back(static_cast<uint8_t>(v >> 8));
}
// The top byte is widened to unsigned first, as a byte of 0x80 or more would otherwise be shifted
// into the sign bit of an int.
inline uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

inline std::vector<uint8_t> WriteOutline(const std::vector<COutlinePolygon>& polys)
{
    std::vector<uint8_t> out;
    for (const COutlinePolygon& p : polys) {
        // An offset, not a pointer, because the vector may move as it grows.
        const size_t at = out.size();
        Put32(&out, 0);
        Put32(&out, 24);
        // Goes through int32_t because converting a negative double straight to unsigned is
        // undefined: -0.5 becomes -32768, stored as 0xFFFF8000.
        Put32(&out, static_cast<uint32_t>(static_cast<int32_t>(p.x * 65536)));
        Put32(&out, static_cast<uint32_t>(static_cast<int32_t>(p.y * 65536)));
        for (const COutlineRecord& r : p.records) {
            Put16(&out, r.nType);
            Put16(&out, static_cast<uint16_t>(r.points.size()));
            for (auto [x, y] : r.points) {
                Put32(&out, static_cast<uint32_t>(static_cast<int32_t>(x * 65536)));
                Put32(&out, static_cast<uint32_t>(static_cast<int32_t>(y * 65536)));
            }
        }
        const uint32_t cb = static_cast<uint32_t>(out.size() - at);
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(cb >> (8 * i));
    }
    return out;
}

// A closed polygon of straight edges: the first point starts it.
inline std::vector<uint8_t> StraightOutline(const std::vector<std::pair<double, double>>& pts)
{
    // Needs at least one point. A square gives a start and one record of three points, 44 bytes in
    // all.
    COutlinePolygon p{pts[0].first, pts[0].second, {{1, {pts.begin() + 1, pts.end()}}}};
    return WriteOutline({p});
}

// Null when a length does not fit (the tests compare against a shape they
// expect, so a malformed buffer simply fails them).
inline bool ReadOutline(const uint8_t* b, size_t size, std::vector<COutlinePolygon>* pOut)
{
    size_t at = 0;
    while (at < size) {
        if (size - at < 16) return false;
        const uint32_t cb = Get32(b + at);
        // Refusing lengths under 16 also keeps a zero length from looping for ever.
        if (cb < 16 || cb > size - at || Get32(b + at + 4) != 24) return false;
        COutlinePolygon p{static_cast<int32_t>(Get32(b + at + 8)) / 65536.0,
                          static_cast<int32_t>(Get32(b + at + 12)) / 65536.0, {}};
        for (size_t r = at + 16; r < at + cb;) {
            if (at + cb - r < 4) return false;
            COutlineRecord rec{static_cast<uint16_t>(b[r] | b[r + 1] << 8), {}};
            const size_t n = b[r + 2] | b[r + 3] << 8;
            if (r + 4 + 8 * n > at + cb) return false;
            for (size_t k = 0; k < n; ++k) {
                rec.points.emplace_back(static_cast<int32_t>(Get32(b + r + 4 + 8 * k)) / 65536.0,
                                        static_cast<int32_t>(Get32(b + r + 8 + 8 * k)) / 65536.0);
            }
            p.records.push_back(std::move(rec));
            r += 4 + 8 * n;
        }
        pOut->push_back(std::move(p));
        at += cb;
    }
    return true;
}

} // namespace lm3dtest
