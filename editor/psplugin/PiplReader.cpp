#include "editor/psplugin/PiplReader.h"

#include <algorithm>
#include <cstring>

// Trusts nothing in the file: each field is read through a bounds-checked
// view, and a structure that points outside the bytes is treated as absent.

namespace {

struct CPiplBytes {
    const uint8_t* p;
    size_t cb;
    bool Has(uint64_t off, uint64_t n) const { return off <= cb && n <= cb - off; }
    uint16_t U16(uint64_t off) const { return Has(off, 2) ? uint16_t(p[off] | p[off + 1] << 8) : 0; }
    uint32_t U32(uint64_t off) const
    {
        return Has(off, 4) ? uint32_t(p[off]) | uint32_t(p[off + 1]) << 8 | uint32_t(p[off + 2]) << 16 |
                                 uint32_t(p[off + 3]) << 24
                           : 0;
    }
    uint64_t U64(uint64_t off) const { return uint64_t(U32(off)) | uint64_t(U32(off + 4)) << 32; }
};

constexpr uint32_t kPiplKind = 0x6B696E64;   // 'kind'
constexpr uint32_t kPiplName = 0x6E616D65;   // 'name'
constexpr uint32_t kPiplResourceId = 16000;
constexpr size_t kPiplNameMax = 127;

struct CPiplPeSection {
    uint32_t va, vsize, rawSize, rawOff;
};

// The file offset and the bytes left at a relative virtual address.
bool PiplPeRvaToOffset(const CPiplBytes& f, uint64_t secTable, uint32_t nSections, uint32_t rva, uint64_t& off,
                   uint64_t& avail)
{
    for (uint32_t i = 0; i < nSections; ++i) {
        const uint64_t s = secTable + uint64_t(i) * 40;
        if (!f.Has(s, 40)) return false;
        const CPiplPeSection sec{f.U32(s + 12), f.U32(s + 8), f.U32(s + 16), f.U32(s + 20)};
        const uint32_t span = std::max(sec.vsize, sec.rawSize);
        if (rva < sec.va || rva - sec.va >= span) continue;
        const uint32_t rel = rva - sec.va;
        if (rel >= sec.rawSize) return false;
        off = uint64_t(sec.rawOff) + rel;
        avail = sec.rawSize - rel;
        if (!f.Has(off, 0)) return false;
        avail = std::min<uint64_t>(avail, f.cb - off);
        return true;
    }
    return false;
}

bool PiplPeNameIs(const CPiplBytes& r, uint32_t off, const char* psz)
{
    const size_t n = std::strlen(psz);
    if (r.U16(off) != n || !r.Has(uint64_t(off) + 2, n * 2)) return false;
    for (size_t i = 0; i < n; ++i) {
        uint16_t c = r.U16(off + 2 + i * 2);
        if (c >= 'a' && c <= 'z') c = uint16_t(c - 'a' + 'A');
        if (c != uint8_t(psz[i])) return false;
    }
    return true;
}

// One level of the resource tree: the entry whose name (psz) or number
// matches, as the offset it points to, with its subdirectory flag.
bool PiplPeFindEntry(const CPiplBytes& r, uint32_t dir, const char* psz, uint32_t id, bool bAny, uint32_t& target,
                 bool& bDir)
{
    if (!r.Has(dir, 16)) return false;
    const uint32_t n = uint32_t(r.U16(dir + 12)) + r.U16(dir + 14);
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t e = uint64_t(dir) + 16 + uint64_t(i) * 8;
        if (!r.Has(e, 8)) return false;
        const uint32_t name = r.U32(e);
        const bool bNamed = (name & 0x80000000u) != 0;
        const bool bMatch = bAny || (psz != nullptr ? bNamed && PiplPeNameIs(r, name & 0x7FFFFFFFu, psz)
                                                    : !bNamed && name == id);
        if (!bMatch) continue;
        const uint32_t data = r.U32(e + 4);
        bDir = (data & 0x80000000u) != 0;
        target = data & 0x7FFFFFFFu;
        return true;
    }
    return false;
}

void PiplReadPe(const CPiplBytes& f, CPiplInfo& info)
{
    const uint32_t pe = f.U32(0x3C);
    if (!f.Has(pe, 24) || f.U32(pe) != 0x00004550) return;
    const uint32_t nSections = f.U16(pe + 6);
    const uint32_t cbOptional = f.U16(pe + 20);
    const uint64_t opt = uint64_t(pe) + 24;
    const uint16_t magic = f.U16(opt);
    const uint64_t countAt = magic == 0x20B ? opt + 108 : opt + 92;
    const uint64_t dirs = countAt + 4;
    if (magic != 0x10B && magic != 0x20B) return;
    if (f.U32(countAt) < 3 || dirs + 3 * 8 > opt + cbOptional || !f.Has(dirs, 3 * 8)) return;
    const uint32_t rsrcRva = f.U32(dirs + 2 * 8);
    const uint64_t secTable = opt + cbOptional;
    uint64_t rsrcOff = 0, rsrcAvail = 0;
    if (rsrcRva == 0 || !PiplPeRvaToOffset(f, secTable, nSections, rsrcRva, rsrcOff, rsrcAvail)) return;
    const CPiplBytes r{f.p + rsrcOff, size_t(rsrcAvail)};
    uint32_t at = 0;
    bool bDir = false;
    if (!PiplPeFindEntry(r, 0, "PIPL", 0, false, at, bDir) || !bDir) return;
    if (!PiplPeFindEntry(r, at, nullptr, kPiplResourceId, false, at, bDir) || !bDir) return;
    if (!PiplPeFindEntry(r, at, nullptr, 0, true, at, bDir) || bDir || !r.Has(at, 16)) return;
    uint64_t dataOff = 0, dataAvail = 0;
    const uint32_t cbData = r.U32(at + 4);
    if (!PiplPeRvaToOffset(f, secTable, nSections, r.U32(at), dataOff, dataAvail) || cbData > dataAvail) return;
    info.bFound = true;
    WalkPipl(f.p + dataOff, cbData, info);
}

void PiplReadElf(const CPiplBytes& f, CPiplInfo& info)
{
    const bool b64 = f.p[4] == 2;
    if ((f.p[4] != 1 && !b64) || f.p[5] != 1) return;   // little-endian only
    const uint64_t shoff = b64 ? f.U64(0x28) : f.U32(0x20);
    const uint32_t shentsize = f.U16(b64 ? 0x3A : 0x2E);
    const uint32_t shnum = f.U16(b64 ? 0x3C : 0x30);
    const uint32_t shstrndx = f.U16(b64 ? 0x3E : 0x32);
    const uint32_t cbMin = b64 ? 64 : 40;
    if (shentsize < cbMin || shstrndx >= shnum || !f.Has(shoff, uint64_t(shnum) * shentsize)) return;
    auto sectionAt = [&](uint32_t i) { return shoff + uint64_t(i) * shentsize; };
    auto offsetOf = [&](uint64_t s) { return b64 ? f.U64(s + 0x18) : f.U32(s + 0x10); };
    auto sizeOf = [&](uint64_t s) { return b64 ? f.U64(s + 0x20) : f.U32(s + 0x14); };
    const uint64_t strtab = sectionAt(shstrndx);
    const uint64_t strOff = offsetOf(strtab), strSize = sizeOf(strtab);
    if (!f.Has(strOff, strSize)) return;
    static const char kName[] = ".pipl";
    for (uint32_t i = 0; i < shnum; ++i) {
        const uint64_t s = sectionAt(i);
        const uint32_t nameOff = f.U32(s);
        if (f.U32(s + 4) == 8 /* no bits in the file */ || nameOff >= strSize ||
            strSize - nameOff < sizeof(kName) || std::memcmp(f.p + strOff + nameOff, kName, sizeof(kName)) != 0)
            continue;
        const uint64_t off = offsetOf(s), size = sizeOf(s);
        if (!f.Has(off, size)) return;
        info.bFound = true;
        WalkPipl(f.p + off, size_t(size), info);
        return;
    }
}

} // namespace

void WalkPipl(const uint8_t* pData, size_t cb, CPiplInfo& info)
{
    const CPiplBytes r{pData, cb};
    const uint32_t nCount = r.U32(6);
    uint64_t at = 10;
    for (uint32_t i = 0; i < nCount && r.Has(at, 16); ++i) {
        const uint32_t key = r.U32(at + 4);
        const uint32_t cbProp = r.U32(at + 12);
        const uint64_t data = at + 16;
        if (!r.Has(data, cbProp)) break;
        if (key == kPiplKind) {
            if (cbProp >= 4 && std::memcmp(pData + data, "MFB8", 4) == 0) info.bFilter = true;
        } else if (key == kPiplName && cbProp >= 1) {
            const char* psz = reinterpret_cast<const char*>(pData + data + 1);
            const size_t nMax = std::min<size_t>(cbProp - 1, kPiplNameMax);
            info.strName.assign(psz, strnlen(psz, nMax));
            info.bNamed = !info.strName.empty();
        }
        at = data + cbProp;
    }
}

CPiplInfo ReadPiplInfo(const uint8_t* pData, size_t cb)
{
    CPiplInfo info;
    const CPiplBytes f{pData, cb};
    if (cb >= 0x40 && pData[0] == 'M' && pData[1] == 'Z')
        PiplReadPe(f, info);
    else if (cb >= 0x34 && std::memcmp(pData, "\x7F" "ELF", 4) == 0)
        PiplReadElf(f, info);
    return info;
}
