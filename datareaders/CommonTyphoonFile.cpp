// The common typhoon information file: four entry lines of 262 fields and
// a trailer line of 30, each field written as its stored text and a comma,
// with the line's last comma replaced by CR LF.
//
// Reading cuts each line at its first CR or LF and splits it at every
// comma, keeping empty fields. Each expected field must be present and no
// longer than its width; text after the last expected field is ignored. A
// missing line or field, or a too long one, is a format error (-4), after
// which the record keeps what was stored so far.

#include "datareaders/WindTrackIo.h"

#include "datareaders/WindTrackText.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kLineBuffer = 4096;
constexpr int kEntries = 4;

// Fields lie back to back in the record, each width + 1 bytes, so a line
// is described by its widths alone.
constexpr auto s_entryWidths = [] {
    std::array<unsigned char, 262> a{};
    std::size_t n = 0;
    auto add = [&](std::initializer_list<unsigned char> ws, int nRepeat) {
        for (int r = 0; r < nRepeat; ++r)
            for (unsigned char w : ws)
                a[n++] = w;
    };
    add({2, 1, 2, 5, 5, 1, 5, 5, 1, 5, 5}, 1);
    add({3, 1, 1, 5, 5}, 8);
    add({1, 1, 1, 1, 1, 1, 5, 5, 5, 5, 3}, 1);
    add({1, 4, 4}, 12 + 2);
    add({4}, 12 + 4 + 2);
    add({3, 3, 3, 3, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}, 10);
    return a;
}();

constexpr std::array<unsigned char, 30> s_trailerWidths = {
    10, 1, 6, 7, 6, 7, 7, 6, 6, 4, 4, 1, 5, 4, 4, 4, 4, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
};

template <std::size_t N>
constexpr std::size_t FieldBytes(const std::array<unsigned char, N>& widths)
{
    std::size_t cb = 0;
    for (unsigned char w : widths)
        cb += w + 1u;
    return cb;
}

static_assert(FieldBytes(s_entryWidths) == sizeof(CommonTyphoonEntry));
static_assert(FieldBytes(s_trailerWidths) == sizeof(CommonTyphoonTrailer));

template <std::size_t N>
void AppendLine(std::string& out, const std::array<unsigned char, N>& widths, const char* pBase,
                std::size_t cbAvail)
{
    std::size_t nOffset = 0;
    for (unsigned char w : widths) {
        out += windtrack::FieldText(pBase + nOffset, cbAvail - nOffset);
        out += ',';
        nOffset += w + 1u;
    }
    out.back() = '\r';
    out += '\n';
}

template <std::size_t N>
bool ParseLine(std::string_view line, const std::array<unsigned char, N>& widths, char* pBase)
{
    line = line.substr(0, line.find_first_of("\r\n"));
    std::size_t nOffset = 0;
    bool bMore = true;   // a field remains: the text after the last comma counts as one
    for (unsigned char w : widths) {
        if (!bMore)
            return false;
        const std::size_t nComma = line.find(',');
        const std::string_view field = line.substr(0, nComma);
        bMore = nComma != std::string_view::npos;
        line = bMore ? line.substr(nComma + 1) : std::string_view{};
        if (!windtrack::StoreField(pBase + nOffset, w, field))
            return false;
        nOffset += w + 1u;
    }
    return true;
}

int WriteCommon(const char* pszPath, const CommonTyphoonRecord* pRecord)
{
    if (!pszPath || !pRecord)
        return -1;
    try {
        const std::optional<std::string> path = windtrack::FileSystemPath(pszPath);
        if (!path)
            return -3;
        const char* pBytes = reinterpret_cast<const char*>(pRecord);
        std::string out;
        for (int i = 0; i < kEntries; ++i) {
            const std::size_t nOffset = i * sizeof(CommonTyphoonEntry);
            AppendLine(out, s_entryWidths, pBytes + nOffset, sizeof(*pRecord) - nOffset);
        }
        AppendLine(out, s_trailerWidths, pBytes + offsetof(CommonTyphoonRecord, trailer),
                   sizeof(CommonTyphoonTrailer));
        return windtrack::WriteWholeFile(*path, out) ? 1 : -3;
    } catch (...) {
        return -3;
    }
}

int ReadCommon(const char* pszPath, CommonTyphoonRecord* pRecord)
{
    if (!pszPath || !pRecord)
        return -1;
    try {
        windtrack::CTextLineReader reader(kLineBuffer);
        if (!reader.Open(pszPath))
            return -2;
        std::memset(pRecord, 0, sizeof(*pRecord));
        std::string_view line;
        for (int i = 0; i < kEntries; ++i) {
            if (!reader.Next(line) || !ParseLine(line, s_entryWidths, reinterpret_cast<char*>(&pRecord->entries[i])))
                return -4;
        }
        if (!reader.Next(line) || !ParseLine(line, s_trailerWidths, reinterpret_cast<char*>(&pRecord->trailer)))
            return -4;
        return 1;
    } catch (...) {
        return -4;
    }
}

} // namespace

int WriteCommonTyphoonInfo(const char* pszPath, const CommonTyphoonRecord* pRecord)
{
    return WriteCommon(pszPath, pRecord);
}

int WriteCommonTyphoonInfo5(const char* pszPath, const CommonTyphoonRecord* pRecord)
{
    return WriteCommon(pszPath, pRecord);
}

int ReadCommonTyphoonInfo(const char* pszPath, CommonTyphoonRecord* pRecord)
{
    return ReadCommon(pszPath, pRecord);
}

int ReadCommonTyphoonInfo5(const char* pszPath, CommonTyphoonRecord* pRecord)
{
    return ReadCommon(pszPath, pRecord);
}
