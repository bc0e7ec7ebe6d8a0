#pragma once
// MXF files as the tests read them: KLV items with 4-byte lengths, local
// sets as lists of tagged items, repeatable identifiers through the UUID
// hook, and small JP2 files shaped as the field coder writes them.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Uuid.h"
#include "system/tests/AviTestSupport.h"
#include "system/tests/MxfWaveSupport.h"

namespace mxftest {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const char* psz)
{
    Bytes b;
    for (const char* p = psz; *p;) {
        if (*p == '.' || *p == ' ') {
            ++p;
            continue;
        }
        b.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return b;
}

inline uint64_t Be(const Bytes& b, size_t at, int cb)
{
    uint64_t v = 0;
    for (int i = 0; i < cb; ++i) v = v << 8 | (at + i < b.size() ? b[at + i] : 0);
    return v;
}

inline Bytes Slice(const Bytes& b, size_t at, size_t cb)
{
    if (at > b.size()) return {};
    return Bytes(b.begin() + at, b.begin() + std::min(b.size(), at + cb));
}

struct CKlv {
    size_t pos = 0;
    Bytes key;
    uint32_t len = 0;
    size_t Value() const { return pos + 20; }
    size_t End() const { return pos + 20 + len; }
};

// The KLV items in [from, to); every length must be in the 0x83 form.
inline std::vector<CKlv> Walk(const Bytes& b, size_t from, size_t to)
{
    std::vector<CKlv> out;
    while (from + 20 <= to) {
        CKlv k;
        k.pos = from;
        k.key = Slice(b, from, 16);
        EXPECT_EQ(b[from + 16], 0x83) << "at " << from;
        k.len = static_cast<uint32_t>(Be(b, from + 17, 3));
        out.push_back(k);
        from = k.End();
    }
    EXPECT_EQ(from, to);
    return out;
}

// A local set's items in order.
struct CItem {
    uint16_t tag;
    Bytes value;
};
inline std::vector<CItem> Items(const Bytes& b, const CKlv& k)
{
    std::vector<CItem> out;
    size_t p = k.Value();
    while (p + 4 <= k.End()) {
        CItem item{static_cast<uint16_t>(Be(b, p, 2)), Slice(b, p + 4, Be(b, p + 2, 2))};
        p += 4 + item.value.size();
        out.push_back(item);
    }
    EXPECT_EQ(p, k.End()) << "set at " << k.pos;
    return out;
}
inline Bytes Item(const std::vector<CItem>& items, uint16_t tag)
{
    for (const auto& i : items)
        if (i.tag == tag) return i.value;
    ADD_FAILURE() << "no item " << std::hex << tag;
    return {};
}
inline bool HasItem(const std::vector<CItem>& items, uint16_t tag)
{
    for (const auto& i : items)
        if (i.tag == tag) return true;
    return false;
}
// The 16-byte entries of a batch item.
inline std::vector<Bytes> Entries(const Bytes& batch)
{
    std::vector<Bytes> out;
    for (size_t p = 8; p + 16 <= batch.size(); p += 16) out.push_back(Slice(batch, p, 16));
    return out;
}

inline const Bytes& FillKey()
{
    static const Bytes key = Hex("06.0E.2B.34.01.01.01.02.03.01.02.10.01.00.00.00");
    return key;
}
inline Bytes SetKey(uint8_t nSet)
{
    Bytes key = Hex("06.0E.2B.34.02.53.01.01.0D.01.01.01.01.01.00.00");
    key[14] = nSet;
    return key;
}

// Makes every UUID from a counter, so identifiers repeat from run to run
// and differ within one; restores the kernel's generator when done.
class CCountingUuids {
public:
    CCountingUuids()
    {
        kw::SetUuidSourceForTest([this](BYTE (&bytes)[16]) {
            ++m_nCount;
            for (int i = 0; i < 16; ++i) bytes[i] = static_cast<BYTE>(0xA0 + i);
            for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(m_nCount >> (24 - 8 * i));
            return !m_bFail;
        });
    }
    ~CCountingUuids() { kw::SetUuidSourceForTest({}); }
    uint32_t m_nCount = 0;
    bool m_bFail = false;
};

// A JP2 file shaped as the field coder writes it: 77 bytes of boxes, the
// codestream box header, then a codestream of n bytes opening with SOC.
inline Bytes Jp2(uint32_t n, uint8_t nFill = 0x5A)
{
    Bytes b(85 + n, nFill);
    std::memset(b.data(), 0, 77);
    b[77] = 0, b[78] = 0, b[79] = 0, b[80] = 0;
    std::memcpy(b.data() + 81, "jp2c", 4);
    if (n >= 2) b[85] = 0xFF, b[86] = 0x4F;
    return b;
}

// A 48 kHz stereo WAV file whose left sample i is i + nFirst and right
// sample i is (i + nFirst) ^ 0x5555 (both modulo 2^16); 24-bit samples
// carry those values in their upper two bytes.
inline std::string WriteWave(const avitest::CTempFolder& temp, const char* name, uint32_t nSamples,
                             uint32_t nFirst = 0, int nBits = 16)
{
    const std::string path = temp / name;
    avitest::WriteAll(path, WaveBytes(nSamples, nFirst, 1, 0x5555, nBits));
    return path;
}

// One KLV item of a walk: any BER length form.
struct CBerKlv {
    size_t pos = 0;
    size_t value = 0;
    uint64_t len = 0;
    Bytes key;
    size_t End() const { return value + size_t(len); }
};

// Every item of the file from its first byte to its last, by keys and BER
// lengths alone.
inline std::vector<CBerKlv> WalkFile(const Bytes& b)
{
    std::vector<CBerKlv> out;
    size_t at = 0;
    while (at < b.size()) {
        CBerKlv k;
        k.pos = at;
        if (at + 17 > b.size()) {
            ADD_FAILURE() << "cut key at " << at;
            break;
        }
        k.key = Slice(b, at, 16);
        const uint8_t l = b[at + 16];
        size_t p = at + 17;
        if (l < 0x80) {
            k.len = l;
        } else {
            const int n = l & 0x7F;
            if (n > 8 || p + size_t(n) > b.size()) {
                ADD_FAILURE() << "bad length at " << at;
                break;
            }
            k.len = Be(b, p, n);
            p += size_t(n);
        }
        k.value = p;
        if (k.len > b.size() - p) {
            ADD_FAILURE() << "item past the end at " << at;
            break;
        }
        out.push_back(k);
        at = k.End();
    }
    return out;
}

inline const Bytes kPartitionPrefix = Hex("06.0E.2B.34.02.05.01.01.0D.01.02.01.01");
inline const Bytes kEssencePrefix = Hex("06.0E.2B.34.01.02.01.01.0D.01.03.01");

inline bool StartsWith(const Bytes& key, const Bytes& prefix) { return Slice(key, 0, prefix.size()) == prefix; }
inline bool IsPartition(const CBerKlv& k, uint8_t nKind) { return StartsWith(k.key, kPartitionPrefix) && k.key[13] == nKind; }
inline bool IsPicture(const CBerKlv& k) { return StartsWith(k.key, kEssencePrefix) && k.key[12] == 0x15; }
inline bool IsSound(const CBerKlv& k) { return StartsWith(k.key, kEssencePrefix) && k.key[12] == 0x16; }

// The PSNR of decoded 8-bit samples against the expected values, in dB;
// 99 when they are equal.
inline double Psnr(const uint8_t* pDecoded, const int32_t* pExpected, size_t n)
{
    double se = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = double(pDecoded[i]) - pExpected[i];
        se += d * d;
    }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(n) / se);
}

}  // namespace mxftest
