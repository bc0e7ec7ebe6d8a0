#include "scene3d/Lumora3DCommon/import/ModelDeclared.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scene3d/Lumora3DCommon/import/ModelScene.h"

namespace {

uint64_t Add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// XML's comments: "<!--" to the next "-->" (one left open runs to the end).
uint64_t XmlBytesOutsideComments(const char* p, size_t cb)
{
    uint64_t nComment = 0;
    for (size_t i = 0; i + 4 <= cb;) {
        const void* pOpen = std::memchr(p + i, '<', cb - i);
        if (!pOpen) break;
        i = static_cast<size_t>(static_cast<const char*>(pOpen) - p);
        if (cb - i < 4 || std::memcmp(p + i, "<!--", 4) != 0) {
            ++i;
            continue;
        }
        size_t j = i + 4;
        while (j + 3 <= cb && std::memcmp(p + j, "-->", 3) != 0) ++j;
        const size_t nEnd = j + 3 <= cb ? j + 3 : cb;
        nComment += nEnd - i;
        i = nEnd;
    }
    return cb - nComment;
}

// FBX text: ";" to the end of its line, outside a quoted string.
uint64_t FbxTextBytesOutsideComments(const char* p, size_t cb)
{
    uint64_t nComment = 0;
    bool bQuoted = false;
    for (size_t i = 0; i < cb; ++i) {
        if (p[i] == '\n') bQuoted = false;
        else if (p[i] == '"') bQuoted = !bQuoted;
        else if (p[i] == ';' && !bQuoted) {
            const void* pLine = std::memchr(p + i, '\n', cb - i);
            const size_t nEnd = pLine ? static_cast<size_t>(static_cast<const char*>(pLine) - p) : cb;
            nComment += nEnd - i;
            i = nEnd - 1;
        }
    }
    return cb - nComment;
}

constexpr char kFbxBinaryMagic[] = "Kaydara FBX Binary  ";
constexpr size_t kFbxBinaryHeader = 27;   // the magic, its zero, 0x1a 0x00, the version
constexpr size_t kMaxFbxDepth = 1024;

// A binary FBX file: records of an end offset, a property count, the
// properties' length and a name, then the properties and the nested
// records up to the end offset; a record of zeros ends a list. From
// version 7500 the three numbers are 64-bit. False when the records do not
// nest within their ends or nest deeper than kMaxFbxDepth.
bool FbxBinaryDeclared(const uint8_t* p, size_t cb, uint64_t& nDeclared)
{
    uint32_t nVersion = 0;
    std::memcpy(&nVersion, p + 23, 4);
    const bool bWide = nVersion >= 7500;
    const size_t cbHead = bWide ? 25 : 13;
    const auto number = [&](size_t at, int i) -> uint64_t {
        if (bWide) {
            uint64_t v = 0;
            std::memcpy(&v, p + at + 8 * size_t(i), 8);
            return v;
        }
        uint32_t v = 0;
        std::memcpy(&v, p + at + 4 * size_t(i), 4);
        return v;
    };
    uint64_t nLeftOut = 0, nUnpacked = 0;
    std::vector<uint64_t> ends {cb};
    size_t at = kFbxBinaryHeader;
    while (!ends.empty()) {
        const uint64_t nEnd = ends.back();
        if (at >= nEnd || nEnd - at < cbHead) {
            // A list that runs to its parent's end without its zero record;
            // the top one ends in the footer, which is no record.
            at = static_cast<size_t>(nEnd);
            ends.pop_back();
            continue;
        }
        const uint64_t nRecordEnd = number(at, 0), nProperties = number(at, 1), cbProperties = number(at, 2);
        const uint8_t cbName = p[at + cbHead - 1];
        if (nRecordEnd == 0) {
            at = static_cast<size_t>(nEnd);
            ends.pop_back();
            continue;
        }
        if (nRecordEnd <= at || nRecordEnd > nEnd) return false;
        const size_t nFields = at + cbHead + cbName;
        if (nFields > nRecordEnd || cbProperties > nRecordEnd - nFields) return false;
        const size_t nFieldsEnd = nFields + static_cast<size_t>(cbProperties);
        size_t q = nFields;
        for (uint64_t i = 0; i < nProperties; ++i) {
            if (q >= nFieldsEnd) return false;
            const char cType = static_cast<char>(p[q++]);
            const auto skip = [&](uint64_t n) {
                if (n > nFieldsEnd - q) return false;
                q += static_cast<size_t>(n);
                return true;
            };
            uint32_t n32 = 0;
            switch (cType) {
            case 'C': if (!skip(1)) return false; break;
            case 'Y': if (!skip(2)) return false; break;
            case 'I': case 'F': if (!skip(4)) return false; break;
            case 'D': case 'L': if (!skip(8)) return false; break;
            case 'S': case 'R':
                if (nFieldsEnd - q < 4) return false;
                std::memcpy(&n32, p + q, 4);
                q += 4;
                if (!skip(n32)) return false;
                nLeftOut = Add(nLeftOut, uint64_t(n32) + 5);
                break;
            case 'f': case 'i': case 'd': case 'l': case 'b': case 'c': {
                if (nFieldsEnd - q < 12) return false;
                uint32_t nCount = 0, cbStored = 0;
                std::memcpy(&nCount, p + q, 4);
                std::memcpy(&cbStored, p + q + 8, 4);
                q += 12;
                if (!skip(cbStored)) return false;
                const uint64_t cbElement = cType == 'd' || cType == 'l' ? 8 : cType == 'f' || cType == 'i' ? 4 : 1;
                nLeftOut = Add(nLeftOut, uint64_t(cbStored) + 13);
                nUnpacked = Add(nUnpacked, uint64_t(nCount) * cbElement);
                break;
            }
            default: return false;
            }
        }
        at = static_cast<size_t>(nRecordEnd);
        if (nFieldsEnd < nRecordEnd) {
            // Deeper than any model nests (the importer walks them by
            // recursion).
            if (ends.size() > kMaxFbxDepth) return false;
            ends.push_back(nRecordEnd);
            at = nFieldsEnd;
        }
    }
    nDeclared = Add(cb - std::min<uint64_t>(nLeftOut, cb), nUnpacked);
    return true;
}

} // namespace

uint64_t Lm3dModelDeclaredBytes(const void* pData, size_t cbData, int nFormat)
{
    const char* p = static_cast<const char*>(pData);
    if (!p || cbData == 0) return 0;
    if (nFormat == CLm3dModelScene::kFormatCollada) return XmlBytesOutsideComments(p, cbData);
    if (nFormat != CLm3dModelScene::kFormatFbx) return cbData;
    if (cbData >= kFbxBinaryHeader && std::memcmp(p, kFbxBinaryMagic, sizeof kFbxBinaryMagic - 1) == 0) {
        uint64_t nDeclared = 0;
        return FbxBinaryDeclared(reinterpret_cast<const uint8_t*>(p), cbData, nDeclared) ? nDeclared : cbData;
    }
    return FbxTextBytesOutsideComments(p, cbData);
}
