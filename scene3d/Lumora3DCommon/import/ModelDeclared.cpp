#include "scene3d/Lumora3DCommon/import/ModelDeclared.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "scene3d/Lumora3DCommon/import/ModelScene.h"

namespace {

uint64_t Add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

uint64_t NonSpace(const char* p, size_t cb)
{
    uint64_t n = 0;
    for (size_t i = 0; i < cb; ++i) n += IsSpace(p[i]) ? 0 : 1;
    return n;
}

// A text the importer keeps as a name or a string: Assimp's strings hold
// at most this many bytes, and one copy of the file is granted apart.
constexpr uint64_t kMaxCountedText = 1024;
// One value of an array, as long as the longest number written out
// (a double's 17 digits, its sign, point and exponent) and no longer:
// however it is written, it becomes one entry.
constexpr uint64_t kMaxCountedValue = 32;

// An array's values, each by its characters up to kMaxCountedValue.
uint64_t ArrayValues(const char* p, size_t cb)
{
    uint64_t n = 0, nRun = 0;
    for (size_t i = 0; i < cb; ++i) {
        if (IsSpace(p[i])) {
            nRun = 0;
        } else if (nRun++ < kMaxCountedValue) {
            ++n;
        }
    }
    return n;
}

// A tag's characters without its spaces, each quoted attribute value at
// most what a string holds.
uint64_t TagDeclared(const char* p, size_t cb)
{
    uint64_t n = 0, nValue = 0;
    char cQuote = 0;
    for (size_t i = 0; i < cb; ++i) {
        if (cQuote != 0) {
            if (p[i] == cQuote) {
                cQuote = 0;
                n = Add(n, std::min(nValue, kMaxCountedText) + 1);
            } else if (!IsSpace(p[i])) {
                ++nValue;
            }
        } else if (p[i] == '"' || p[i] == '\'') {
            cQuote = p[i];
            nValue = 0;
            ++n;
        } else if (!IsSpace(p[i])) {
            ++n;
        }
    }
    return cQuote != 0 ? Add(n, std::min(nValue, kMaxCountedText)) : n;
}

// The COLLADA elements whose text is a list of values the importer turns
// into arrays, one entry per value.
bool IsColladaArray(const char* pName, size_t cbName)
{
    // A namespace prefix ("c:float_array") names the same element.
    for (size_t i = cbName; i > 0; --i)
        if (pName[i - 1] == ':') {
            pName += i;
            cbName -= i;
            break;
        }
    static constexpr std::string_view kArrays[] = {"float_array", "int_array",   "bool_array", "Name_array",
                                                   "IDREF_array", "SIDREF_array", "token_array", "p",
                                                   "v",           "vcount",      "h"};
    const std::string_view name(pName, cbName);
    for (std::string_view s : kArrays)
        if (name == s) return true;
    return false;
}

// COLLADA, by what its structure declares: the markup without its spaces
// (each element and attribute is a node of the parsed document; an
// attribute's value at most what a string holds), the values of its
// arrays without the spaces between them, each at most as long as a
// number, and of any other text what a string of the importer holds.
// Comments, CDATA sections outside arrays and the spaces between elements
// count nothing, however long: they cost the importer no more than the
// file's own bytes.
uint64_t ColladaDeclared(const char* p, size_t cb)
{
    uint64_t n = 0;
    bool bArray = false;
    const auto text = [&](size_t from, size_t to) {
        n = Add(n, bArray ? ArrayValues(p + from, to - from) : std::min(NonSpace(p + from, to - from), kMaxCountedText));
    };
    const auto startsWith = [&](size_t at, std::string_view s) {
        return cb - at >= s.size() && std::memcmp(p + at, s.data(), s.size()) == 0;
    };
    const auto find = [&](size_t from, std::string_view s) {
        const std::string_view all(p, cb);
        const size_t at = all.find(s, from);
        return at == std::string_view::npos ? cb : at + s.size();
    };
    for (size_t i = 0; i < cb;) {
        const void* pOpen = std::memchr(p + i, '<', cb - i);
        const size_t nOpen = pOpen ? static_cast<size_t>(static_cast<const char*>(pOpen) - p) : cb;
        text(i, nOpen);
        if (nOpen == cb) break;
        if (startsWith(nOpen, "<!--")) {
            i = find(nOpen + 4, "-->");
            continue;
        }
        if (startsWith(nOpen, "<![CDATA[")) {
            const size_t nEnd = find(nOpen + 9, "]]>");
            if (bArray) text(nOpen + 9, nEnd);
            i = nEnd;
            continue;
        }
        // A tag, to its ">" outside a quoted attribute value.
        size_t j = nOpen + 1;
        char cQuote = 0;
        for (; j < cb; ++j) {
            if (cQuote != 0) {
                if (p[j] == cQuote) cQuote = 0;
            } else if (p[j] == '"' || p[j] == '\'') {
                cQuote = p[j];
            } else if (p[j] == '>') {
                break;
            }
        }
        const size_t nEnd = j < cb ? j + 1 : cb;
        n = Add(n, TagDeclared(p + nOpen, nEnd - nOpen));
        const bool bClose = nOpen + 1 < cb && p[nOpen + 1] == '/';
        size_t nName = nOpen + (bClose ? 2 : 1), nNameEnd = nName;
        while (nNameEnd < nEnd && !IsSpace(p[nNameEnd]) && p[nNameEnd] != '>' && p[nNameEnd] != '/') ++nNameEnd;
        if (IsColladaArray(p + nName, nNameEnd - nName)) {
            const bool bEmpty = nEnd >= 2 && p[nEnd - 1] == '>' && p[nEnd - 2] == '/';
            bArray = !bClose && !bEmpty;
        }
        i = nEnd;
    }
    return n;
}

// FBX text by the same rule: ";" to the end of its line is a comment; a
// quoted string counts what a string holds; of the rest the spaces
// count nothing.
uint64_t FbxTextDeclared(const char* p, size_t cb)
{
    uint64_t n = 0;
    for (size_t i = 0; i < cb; ++i) {
        if (p[i] == ';') {
            const void* pLine = std::memchr(p + i, '\n', cb - i);
            i = pLine ? static_cast<size_t>(static_cast<const char*>(pLine) - p) : cb;
        } else if (p[i] == '"') {
            const void* pQuote = std::memchr(p + i + 1, '"', cb - i - 1);
            const void* pLine = std::memchr(p + i + 1, '\n', cb - i - 1);
            if (pQuote == nullptr || (pLine != nullptr && pLine < pQuote)) pQuote = pLine;
            const size_t nEnd = pQuote ? static_cast<size_t>(static_cast<const char*>(pQuote) - p) : cb;
            const bool bClosed = nEnd < cb && p[nEnd] == '"';
            n = Add(n, 1 + std::min<uint64_t>(nEnd - i - 1, kMaxCountedText) + (bClosed ? 1 : 0));
            i = nEnd;
        } else if (!IsSpace(p[i])) {
            ++n;
        }
    }
    return n;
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
    // Only what the walk reads counts: bytes past a list's zero record or
    // past the properties a record names, and the footer, are no model.
    uint64_t nWalked = 0, nLeftOut = 0, nUnpacked = 0;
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
        nWalked = Add(nWalked, cbHead + cbName + (q - nFields));
        at = static_cast<size_t>(nRecordEnd);
        if (nFieldsEnd < nRecordEnd) {
            // Deeper than any model nests (the importer walks them by
            // recursion).
            if (ends.size() > kMaxFbxDepth) return false;
            ends.push_back(nRecordEnd);
            at = nFieldsEnd;
        }
    }
    nDeclared = Add(nWalked - std::min(nLeftOut, nWalked), nUnpacked);
    return true;
}

} // namespace

uint64_t Lm3dModelDeclaredBytes(const void* pData, size_t cbData, int nFormat)
{
    const char* p = static_cast<const char*>(pData);
    if (!p || cbData == 0) return 0;
    if (nFormat == CLm3dModelScene::kFormatCollada) return ColladaDeclared(p, cbData);
    if (nFormat != CLm3dModelScene::kFormatFbx) return cbData;
    if (cbData >= kFbxBinaryHeader && std::memcmp(p, kFbxBinaryMagic, sizeof kFbxBinaryMagic - 1) == 0) {
        uint64_t nDeclared = 0;
        return FbxBinaryDeclared(reinterpret_cast<const uint8_t*>(p), cbData, nDeclared) ? nDeclared : cbData;
    }
    return FbxTextDeclared(p, cbData);
}
