/*
 * Builds byte strings by writing little-endian numbers at fixed offsets; a write past the end
 * grows the string with zeros, so fields not written stay 0. A list of properties goes through
 * MakePipl, and its result through MakePsPluginPe, which wraps it in headers and a single .rsrc
 * section. Within the resource tree offsets count from the start of the section, while the data
 * entry holds an address in the loaded image.
 */
#pragma once
// Plug-in files made by the tests: a PiPL of chosen properties, and a
// minimal 64-bit PE image that carries it as resource "PIPL" 16000.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kPiplKindKey = 0x6B696E64;   // 'kind'
constexpr uint32_t kPiplNameKey = 0x6E616D65;   // 'name'

inline void PutLe32(std::string& s, size_t at, uint32_t v)
{
    if (s.size() < at + 4) s.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

inline void PutLe16(std::string& s, size_t at, uint16_t v)
{
    if (s.size() < at + 2) s.resize(at + 2, '\0');
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}

// The length is a single byte, so a name can have at most 255 bytes.
inline std::string PascalName(const std::string& bytes) { return char(bytes.size()) + bytes; }

inline std::string MakePipl(const std::vector<std::pair<uint32_t, std::string>>& props)
{
    // The header is 10 bytes with the count at offset 6; each property then takes 16 bytes and its
    // data, with no padding between them.
    std::string s(10, '\0');
    PutLe32(s, 2, 0);
    PutLe32(s, 6, uint32_t(props.size()));
    for (const auto& [key, data] : props) {
        const size_t at = s.size();
        PutLe32(s, at, 0x3842494D);   // '8BIM'
        PutLe32(s, at + 4, key);
        PutLe32(s, at + 8, 0);
        PutLe32(s, at + 12, uint32_t(data.size()));
        s += data;
    }
    return s;
}

// An empty PiPL gives a PE image with an empty resource directory.
inline std::string MakePsPluginPe(const std::string& pipl)
{
    // The tree with its name ends at 90 + 4 x 2 = 98, so the data at 100 is clear of it.
    constexpr uint32_t kSectionRva = 0x1000, kRaw = 0x200, kDataAt = 100;
    std::string rsrc;
    if (!pipl.empty()) {
        PutLe16(rsrc, 12, 1);                                  // root: one named entry
        // A set high bit marks an offset to a name here, and to a further directory in the entry's
        // second number.
        PutLe32(rsrc, 16, 0x80000000u | 88);                   // "PIPL"
        PutLe32(rsrc, 20, 0x80000000u | 24);
        PutLe16(rsrc, 24 + 14, 1);                             // types: one numbered entry
        PutLe32(rsrc, 40, 16000);
        PutLe32(rsrc, 44, 0x80000000u | 48);
        PutLe16(rsrc, 48 + 14, 1);                             // languages
        PutLe32(rsrc, 64, 0x411);
        PutLe32(rsrc, 68, 72);
        PutLe32(rsrc, 72, kSectionRva + kDataAt);              // the data entry
        PutLe32(rsrc, 76, uint32_t(pipl.size()));
        PutLe16(rsrc, 88, 4);
        for (int i = 0; i < 4; ++i) PutLe16(rsrc, 90 + size_t(i) * 2, uint16_t("PIPL"[i]));
        rsrc.resize(kDataAt, '\0');
        rsrc += pipl;
    } else {
        // Sixteen zero bytes are a directory header with no entries.
        rsrc.resize(16, '\0');
    }
    std::string pe(kRaw, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    PutLe32(pe, 0x3C, 0x40);
    PutLe32(pe, 0x40, 0x00004550);
    PutLe16(pe, 0x44, 0x8664);
    PutLe16(pe, 0x46, 1);                                      // sections
    PutLe16(pe, 0x54, 240);                                    // optional header size
    const size_t opt = 0x58;
    PutLe16(pe, opt, 0x20B);
    PutLe32(pe, opt + 108, 16);
    PutLe32(pe, opt + 112 + 16, kSectionRva);                  // resource directory
    PutLe32(pe, opt + 112 + 20, uint32_t(rsrc.size()));
    const size_t sec = opt + 240;
    pe.replace(sec, 6, ".rsrc\0", 6);
    PutLe32(pe, sec + 8, uint32_t(rsrc.size()));
    PutLe32(pe, sec + 12, kSectionRva);
    PutLe32(pe, sec + 16, uint32_t(rsrc.size()));
    PutLe32(pe, sec + 20, kRaw);
    pe.resize(kRaw, '\0');
    return pe + rsrc;
}
