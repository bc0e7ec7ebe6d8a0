/*
 * Builds a small PSD document in memory as a byte vector. MakePsd encodes each layer's planes with
 * Channel and collects layer records and plane data in two separate buffers, because the format
 * places all records before all plane data. It then wraps them in the section lengths and adds the
 * header and merged picture. Numbers go through Be16 and Be32, since the format is big-endian.
 */
#pragma once
// Small Photoshop documents written by tests: 8-bit RGB with the given
// layers (each one colour, raw or PackBits) and a grey merged picture.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

namespace psdtest {

struct CTestLayer {
    int left, top, width, height;
    std::string pascalName;
    std::u16string unicodeName;     // empty: no "luni" block
    DWORD colour;                   // 0xAARRGGBB; alpha below 255 adds a transparency channel
    bool rle;
};

// Only the low 16 bits are kept, so a channel id of -1 comes out as 0xFFFF.
inline void Be16(std::vector<BYTE>& out, uint32_t v) { out.push_back(static_cast<BYTE>(v >> 8)); out.push_back(static_cast<BYTE>(v)); }
inline void Be32(std::vector<BYTE>& out, uint32_t v) { Be16(out, v >> 16); Be16(out, v & 0xFFFF); }
inline void Bytes(std::vector<BYTE>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

// One channel plane of a single value, raw or PackBits.
inline std::vector<BYTE> Channel(int w, int h, BYTE value, bool rle)
{
    std::vector<BYTE> out;
    // Each plane starts with its own compression word: 1 for PackBits, 0 for raw.
    Be16(out, rle ? 1 : 0);
    if (!rle) {
        out.insert(out.end(), static_cast<size_t>(w) * h, value);
        return out;
    }
    std::vector<BYTE> row;
    for (int x = 0; x < w; x += 128) {
        // A PackBits header of 1 - n repeats the next byte n times, up to 128. A width of 130
        // gives 0x81 value 0xFF value. For n = 1 the header is 0, a literal of one byte.
        const int n = std::min(128, w - x);
        if (n == 1) { row.push_back(0); row.push_back(value); }
        else { row.push_back(static_cast<BYTE>(1 - n)); row.push_back(value); }
    }
    // The byte counts of all rows come before the first row's data. Rows are identical, so one
    // size serves for each, and it must fit 16 bits.
    for (int y = 0; y < h; ++y) Be16(out, static_cast<uint32_t>(row.size()));
    for (int y = 0; y < h; ++y) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// An 8-bit RGB document with the given layers and a grey merged picture.
inline std::vector<BYTE> MakePsd(int W, int H, const std::vector<CTestLayer>& layers)
{
    std::vector<BYTE> records, channelData;
    for (const CTestLayer& l : layers) {
        const bool bAlpha = (l.colour >> 24) != 0xFF;
        std::vector<std::pair<int, std::vector<BYTE>>> channels = {
            {0, Channel(l.width, l.height, static_cast<BYTE>(l.colour >> 16), l.rle)},
            {1, Channel(l.width, l.height, static_cast<BYTE>(l.colour >> 8), l.rle)},
            {2, Channel(l.width, l.height, static_cast<BYTE>(l.colour), l.rle)},
        };
        // Id -1 is the transparency plane; an opaque layer leaves it out and has three channels.
        if (bAlpha) channels.push_back({-1, Channel(l.width, l.height, static_cast<BYTE>(l.colour >> 24), l.rle)});
        Be32(records, static_cast<uint32_t>(l.top));
        Be32(records, static_cast<uint32_t>(l.left));
        Be32(records, static_cast<uint32_t>(l.top + l.height));
        Be32(records, static_cast<uint32_t>(l.left + l.width));
        Be16(records, static_cast<uint32_t>(channels.size()));
        for (const auto& [id, data] : channels) {
            Be16(records, static_cast<uint16_t>(id));
            // The length covers the compression word as well as the pixels.
            Be32(records, static_cast<uint32_t>(data.size()));
            channelData.insert(channelData.end(), data.begin(), data.end());
        }
        Bytes(records, "8BIMnorm");
        // Opacity 255, then clipping, flags and filler, all zero.
        records.insert(records.end(), {255, 0, 0, 0});
        std::vector<BYTE> extra;
        Be32(extra, 0);
        Be32(extra, 0);
        // The length is a single byte, so names must stay within 255 bytes. Length byte and name
        // together are padded to a multiple of four, not counting the two empty length fields
        // before them: "abcd" takes 5 bytes and gets 3 more.
        extra.push_back(static_cast<BYTE>(l.pascalName.size()));
        Bytes(extra, l.pascalName);
        while ((extra.size() - 8) % 4) extra.push_back(0);
        if (!l.unicodeName.empty()) {
            Bytes(extra, "8BIMluni");
            Be32(extra, static_cast<uint32_t>(4 + 2 * l.unicodeName.size()));
            Be32(extra, static_cast<uint32_t>(l.unicodeName.size()));
            for (char16_t ch : l.unicodeName) Be16(extra, ch);
        }
        Be32(records, static_cast<uint32_t>(extra.size()));
        records.insert(records.end(), extra.begin(), extra.end());
    }
    std::vector<BYTE> layerInfo;
    Be16(layerInfo, static_cast<uint32_t>(layers.size()));
    layerInfo.insert(layerInfo.end(), records.begin(), records.end());
    layerInfo.insert(layerInfo.end(), channelData.begin(), channelData.end());
    // The layer information must have an even length, and the pad byte counts in it.
    if (layerInfo.size() % 2) layerInfo.push_back(0);

    std::vector<BYTE> out;
    Bytes(out, "8BPS");
    Be16(out, 1);
    out.insert(out.end(), 6, 0);
    Be16(out, 3);
    Be32(out, static_cast<uint32_t>(H));
    Be32(out, static_cast<uint32_t>(W));
    Be16(out, 8);
    Be16(out, 3);
    Be32(out, 0);
    Be32(out, 0);
    // The section holds the 4-byte layer length, the layers and the 4-byte empty global mask
    // length.
    Be32(out, static_cast<uint32_t>(4 + layerInfo.size() + 4));
    Be32(out, static_cast<uint32_t>(layerInfo.size()));
    out.insert(out.end(), layerInfo.begin(), layerInfo.end());
    Be32(out, 0);
    Be16(out, 0);
    // Three raw planes of one grey value.
    out.insert(out.end(), static_cast<size_t>(W) * H * 3, 0x80);
    return out;
}

} // namespace psdtest
