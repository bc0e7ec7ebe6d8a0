// The typhoon information file: a header line, the current position block,
// six position blocks, N forecast entries (12, or 14 for the functions
// ending in 5), a count line and one line per track point. Every token is
// written padded to its width and followed by a comma.
//
// Reading checks that each line and token exists and that no stored token
// is longer than its field; codes, sub-codes and constant spaces are
// required but not compared. The count must be a plain decimal number
// (what the writer's "%03d" produces); anything else, a missing line or a
// too long token is a format error (-4), after which the record keeps
// what was stored so far. Nothing is read or written outside the caller's
// record and point array.

#include "datareaders/WindTrackIo.h"

#include "datareaders/WindTrackText.h"
#include "platform/Clock.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using windtrack::CStrtokSplitter;
using windtrack::CTextLineReader;

constexpr int kForecasts12 = 12;
constexpr int kForecasts14 = 14;
constexpr std::size_t kLineBuffer = 2048;
constexpr int kOldSeconds = 28799;

enum class ETok : unsigned char {
    Code,        // the line code, written from the line
    SubCode,     // the wind line's sub-code, written from the line
    Const,       // constant text; read and skipped
    Field,       // stored field
    SpacedField, // stored field written after a lone space without a comma
    LastField,   // stored field, optional on reading, ends at CR or LF too
    WriteOnly,   // constant text written but never read
};

enum : unsigned char { kPos = 1, kFc = 2, kBoth = kPos | kFc };

struct SToken {
    ETok eKind;
    unsigned char nWidth;
    unsigned short nOffset;  // of a stored field, from the start of its line's struct
    const char* pszText;     // of a constant
    unsigned char nLines = kBoth;
};

constexpr SToken s_headerTokens[] = {
    {ETok::Field, 12, 0, nullptr},  {ETok::Field, 4, 13, nullptr}, {ETok::Field, 5, 18, nullptr},
    {ETok::Field, 9, 24, nullptr},  {ETok::Field, 3, 34, nullptr}, {ETok::Field, 2, 38, nullptr},
    {ETok::Field, 6, 41, nullptr},  {ETok::Field, 1, 48, nullptr}, {ETok::Field, 2, 50, nullptr},
    {ETok::Field, 12, 53, nullptr}, {ETok::LastField, 6, 66, nullptr},
};

// Position lines and forecast lines share one layout; forecast lines carry
// fields where position lines carry constant spaces.
constexpr SToken s_mainTokens[] = {
    {ETok::Code, 3, 0, nullptr},
    {ETok::Const, 2, 0, "  "},
    {ETok::Field, 4, 0, nullptr},
    {ETok::Const, 1, 0, " "},
    {ETok::Field, 3, 5, nullptr, kFc},
    {ETok::Field, 1, 9, nullptr},
    {ETok::Field, 1, 11, nullptr},
    {ETok::Field, 1, 13, nullptr},
    {ETok::Field, 5, 15, nullptr},
    {ETok::Field, 2, 21, nullptr},
    {ETok::Field, 4, 24, nullptr},
    {ETok::Field, 15, 29, nullptr},
    {ETok::Field, 1, 45, nullptr},
    {ETok::Field, 4, 47, nullptr},
    {ETok::Field, 5, 52, nullptr},
    {ETok::Field, 1, 58, nullptr},
    {ETok::SpacedField, 3, 60, nullptr},
    {ETok::SpacedField, 4, 64, nullptr},
    {ETok::Field, 1, 69, nullptr},
    {ETok::Const, 1, 0, " "},
    {ETok::Field, 2, 71, nullptr},
    {ETok::Field, 3, 74, nullptr},
    {ETok::Field, 4, 78, nullptr},
    {ETok::Field, 3, 83, nullptr},
    {ETok::Field, 3, 87, nullptr},
    {ETok::Field, 3, 91, nullptr},
    {ETok::Const, 4, 0, "    ", kPos},
    {ETok::Field, 4, 95, nullptr, kFc},
    {ETok::Const, 3, 0, "   ", kPos},
    {ETok::Field, 3, 100, nullptr, kFc},
    {ETok::LastField, 50, 104, nullptr},
};

constexpr SToken s_windTokens[] = {
    {ETok::Code, 3, 0, nullptr},     {ETok::SubCode, 2, 0, nullptr}, {ETok::Field, 4, 0, nullptr},
    {ETok::Const, 1, 0, " "},        {ETok::Field, 2, 5, nullptr},   {ETok::Field, 4, 8, nullptr},
    {ETok::Const, 1, 0, " "},        {ETok::Field, 2, 13, nullptr},  {ETok::Field, 4, 16, nullptr},
    {ETok::WriteOnly, 1, 0, " "},
};

constexpr SToken s_pointTokens[] = {
    {ETok::Field, 12, 0, nullptr}, {ETok::Field, 1, 13, nullptr}, {ETok::Field, 4, 15, nullptr},
    {ETok::Field, 5, 20, nullptr}, {ETok::Field, 1, 26, nullptr},
};

// The tables and the record structs describe the same bytes.
static_assert(s_headerTokens[10].nOffset == offsetof(TyphoonInfoHeader, szField11));
static_assert(s_mainTokens[16].nOffset == offsetof(TyphoonMainLine, szField14));
static_assert(s_mainTokens[27].nOffset == offsetof(TyphoonMainLine, szField23));
static_assert(s_mainTokens[30].nOffset == offsetof(TyphoonMainLine, szField25));
static_assert(s_windTokens[8].nOffset == offsetof(TyphoonWindLine, szField5));
static_assert(s_pointTokens[4].nOffset == offsetof(TyphoonTrackPoint, szField5));

struct SLinePlan {
    const SToken* pTokens;
    std::size_t nTokens;
    unsigned char nLines;     // kPos or kFc for main lines
    const char* pszCode;
    const char* pszSubCode;
    std::size_t nOffset;      // of the line's struct in the record
};

template <std::size_t N>
SLinePlan Line(const SToken (&tokens)[N], unsigned char nLines, const char* pszCode,
               const char* pszSubCode, std::size_t nOffset)
{
    return {tokens, N, nLines, pszCode, pszSubCode, nOffset};
}

// The lines before the count line, in file order: 22 + 4 * N of them.
std::vector<SLinePlan> PlanLines(int nForecasts)
{
    std::vector<SLinePlan> plan;
    plan.push_back(Line(s_headerTokens, kBoth, nullptr, nullptr, offsetof(TyphoonInfoRecord, header)));
    auto block = [&](std::size_t nBase, const char* pszMain, const char* pszWind) {
        plan.push_back(Line(s_mainTokens, kPos, pszMain, nullptr, nBase));
        plan.push_back(Line(s_windTokens, kBoth, pszWind, "25", nBase + offsetof(TyphoonPositionBlock, wind25)));
        plan.push_back(Line(s_windTokens, kBoth, pszWind, "15", nBase + offsetof(TyphoonPositionBlock, wind15)));
    };
    block(offsetof(TyphoonInfoRecord, current), "111", "222");
    for (int j = 0; j < 6; ++j)
        block(offsetof(TyphoonInfoRecord, positions) + j * sizeof(TyphoonPositionBlock), "333", "777");
    for (int k = 0; k < nForecasts; ++k) {
        const std::size_t nBase = offsetof(TyphoonInfoRecord, forecasts) + k * sizeof(TyphoonForecastEntry);
        plan.push_back(Line(s_mainTokens, kFc, "444", nullptr, nBase));
        plan.push_back(Line(s_windTokens, kBoth, "555", "25", nBase + offsetof(TyphoonForecastEntry, wind25)));
        plan.push_back(Line(s_windTokens, kBoth, "555", "15", nBase + offsetof(TyphoonForecastEntry, wind15)));
        plan.push_back(Line(s_windTokens, kBoth, "666", "25", nBase + offsetof(TyphoonForecastEntry, wind25b)));
    }
    return plan;
}

void AppendPadded(std::string& out, std::string_view text, std::size_t nWidth)
{
    out += text;
    if (text.size() < nWidth)
        out.append(nWidth - text.size(), ' ');
    out += ',';
}

// One line's tokens; pBase is the line's struct, cbAvail the record bytes
// from there to the record's end.
void AppendLine(std::string& out, const SToken* pTokens, std::size_t nTokens, unsigned char nLines,
                const char* pszCode, const char* pszSubCode, const char* pBase, std::size_t cbAvail)
{
    for (std::size_t i = 0; i < nTokens; ++i) {
        const SToken& tok = pTokens[i];
        if (!(tok.nLines & nLines))
            continue;
        switch (tok.eKind) {
        case ETok::Code: AppendPadded(out, pszCode, tok.nWidth); break;
        case ETok::SubCode: AppendPadded(out, pszSubCode, tok.nWidth); break;
        case ETok::Const:
        case ETok::WriteOnly: AppendPadded(out, tok.pszText, tok.nWidth); break;
        case ETok::SpacedField: out += ' '; [[fallthrough]];
        case ETok::Field:
        case ETok::LastField:
            AppendPadded(out, windtrack::FieldText(pBase + tok.nOffset, cbAvail - tok.nOffset), tok.nWidth);
            break;
        }
    }
    out += "\r\n";
}

bool ParseLine(std::string_view line, const SToken* pTokens, std::size_t nTokens, unsigned char nLines,
               char* pBase)
{
    CStrtokSplitter split(line);
    for (std::size_t i = 0; i < nTokens; ++i) {
        const SToken& tok = pTokens[i];
        if (!(tok.nLines & nLines) || tok.eKind == ETok::WriteOnly)
            continue;
        if (tok.eKind == ETok::LastField) {
            const std::optional<std::string_view> last = split.Next(",\r\n");
            if (last && !windtrack::StoreField(pBase + tok.nOffset, tok.nWidth, *last))
                return false;
            continue;
        }
        std::optional<std::string_view> token = split.Next(",");
        if (!token)
            return false;
        switch (tok.eKind) {
        case ETok::SpacedField: token->remove_prefix(1); [[fallthrough]];
        case ETok::Field:
            if (!windtrack::StoreField(pBase + tok.nOffset, tok.nWidth, *token))
                return false;
            break;
        default: break;
        }
    }
    return true;
}

// The count line's first token: decimal digits, optionally surrounded by
// blanks. -1 for anything else, including a value beyond int.
int ParseCount(std::string_view token)
{
    const std::size_t nFirst = token.find_first_not_of(" \t");
    const std::size_t nLast = token.find_last_not_of(" \t\r\n");
    if (nFirst == std::string_view::npos || nLast == std::string_view::npos || nLast < nFirst)
        return -1;
    token = token.substr(nFirst, nLast - nFirst + 1);
    long long llValue = 0;
    for (const char ch : token) {
        if (ch < '0' || ch > '9')
            return -1;
        llValue = llValue * 10 + (ch - '0');
        if (llValue > INT_MAX)
            return -1;
    }
    return static_cast<int>(llValue);
}

// Opens the file and reads up to the count line. Result: the count (>= 0)
// or -2 / -4; pRecord, when given, receives the fields on the way.
int ReadToCount(CTextLineReader& reader, const char* pszPath, int nForecasts, TyphoonInfoRecord* pRecord)
{
    if (!reader.Open(pszPath))
        return -2;
    if (pRecord)
        std::memset(pRecord, 0, sizeof(*pRecord));
    std::string_view line;
    for (const SLinePlan& lp : PlanLines(nForecasts)) {
        if (!reader.Next(line))
            return -4;
        if (pRecord && !ParseLine(line, lp.pTokens, lp.nTokens, lp.nLines,
                                  reinterpret_cast<char*>(pRecord) + lp.nOffset))
            return -4;
    }
    if (!reader.Next(line))
        return -4;
    const std::optional<std::string_view> token = CStrtokSplitter(line).Next(",");
    if (!token)
        return -4;
    const int nCount = ParseCount(*token);
    return nCount < 0 ? -4 : nCount;
}

int WriteInfo(const char* pszPath, const TyphoonInfoRecord* pRecord, int nPoints,
              const TyphoonTrackPoint* pPoints, int nForecasts)
{
    if (!pszPath || !pRecord || !pPoints || nPoints <= 0)
        return -1;
    try {
        const std::optional<std::string> path = windtrack::FileSystemPath(pszPath);
        if (!path)
            return -3;
        std::string out;
        const char* pRecordBytes = reinterpret_cast<const char*>(pRecord);
        for (const SLinePlan& lp : PlanLines(nForecasts))
            AppendLine(out, lp.pTokens, lp.nTokens, lp.nLines, lp.pszCode, lp.pszSubCode,
                       pRecordBytes + lp.nOffset, sizeof(*pRecord) - lp.nOffset);
        char szCount[64];
        std::snprintf(szCount, sizeof(szCount), "%03d,%25s,\r\n", nPoints, "");
        out += szCount;
        const char* pPointBytes = reinterpret_cast<const char*>(pPoints);
        const std::size_t cbPoints = static_cast<std::size_t>(nPoints) * sizeof(TyphoonTrackPoint);
        for (std::size_t i = 0; i < static_cast<std::size_t>(nPoints); ++i) {
            const std::size_t nOffset = i * sizeof(TyphoonTrackPoint);
            AppendLine(out, s_pointTokens, std::size(s_pointTokens), kBoth, nullptr, nullptr,
                       pPointBytes + nOffset, cbPoints - nOffset);
        }
        return windtrack::WriteWholeFile(*path, out) ? 1 : -3;
    } catch (...) {
        return -3;
    }
}

int ReadInfo(const char* pszPath, TyphoonInfoRecord* pRecord, int nForecasts)
{
    if (!pszPath || !pRecord)
        return -1;
    try {
        CTextLineReader reader(kLineBuffer);
        return ReadToCount(reader, pszPath, nForecasts, pRecord);
    } catch (...) {
        return -4;
    }
}

int ReadTrack(const char* pszPath, TyphoonTrackPoint* pPoints, int nCapacity, int nForecasts)
{
    if (!pszPath || !pPoints || nCapacity < 0)
        return -1;
    try {
        CTextLineReader reader(kLineBuffer);
        const int nCount = ReadToCount(reader, pszPath, nForecasts, nullptr);
        if (nCount < 0)
            return nCount;
        if (nCount > nCapacity)
            return -4;
        std::string_view line;
        for (int i = 0; i < nCount; ++i) {
            if (!reader.Next(line) || !ParseLine(line, s_pointTokens, std::size(s_pointTokens), kBoth,
                                                 reinterpret_cast<char*>(&pPoints[i])))
                return -4;
        }
        return 1;
    } catch (...) {
        return -4;
    }
}

time_t LocalToTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    std::tm t{};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMinute;
    t.tm_sec = nSecond;
    t.tm_isdst = 0;
    return std::mktime(&t);
}

// The issue time's twelve characters are taken as digits without checking:
// a stray character only moves the time, and the field always holds twelve
// bytes (a shorter value leaves NULs, which the cleared record guarantees).
// "Now" comes from the replaceable clock and is converted the same way as
// the issue time, so the age is the difference of the two wall-clock times.
int IsOldIssue(const TyphoonInfoRecord& record)
{
    const char* s = record.header.szField10;
    auto d = [s](int i) { return s[i] - '0'; };
    const time_t tIssue = LocalToTime(d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3), d(4) * 10 + d(5),
                                      d(6) * 10 + d(7), d(8) * 10 + d(9), d(10) * 10 + d(11), 0);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const time_t tNow = LocalToTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return std::difftime(tNow, tIssue) > kOldSeconds ? 1 : 0;
}

} // namespace

int WriteTyphoonInfo(const char* pszPath, const TyphoonInfoRecord* pRecord, int nPoints,
                     const TyphoonTrackPoint* pPoints)
{
    return WriteInfo(pszPath, pRecord, nPoints, pPoints, kForecasts12);
}

int WriteTyphoonInfo5(const char* pszPath, const TyphoonInfoRecord* pRecord, int nPoints,
                      const TyphoonTrackPoint* pPoints)
{
    return WriteInfo(pszPath, pRecord, nPoints, pPoints, kForecasts14);
}

int ReadTyphoonInfo(const char* pszPath, TyphoonInfoRecord* pRecord)
{
    return ReadInfo(pszPath, pRecord, kForecasts12);
}

int ReadTyphoonInfo5(const char* pszPath, TyphoonInfoRecord* pRecord, int* pnOld)
{
    const int nResult = ReadInfo(pszPath, pRecord, kForecasts14);
    if (nResult > 0 && pnOld)
        *pnOld = IsOldIssue(*pRecord);
    return nResult;
}

int ReadTyphoonKiseki(const char* pszPath, TyphoonTrackPoint* pPoints)
{
    return ReadTrack(pszPath, pPoints, TYPHOON_TRACK_MAX_POINTS, kForecasts12);
}

int ReadTyphoonKiseki5(const char* pszPath, TyphoonTrackPoint* pPoints)
{
    return ReadTrack(pszPath, pPoints, TYPHOON_TRACK_MAX_POINTS, kForecasts14);
}

int ReadTyphoonKisekiEx(const char* pszPath, TyphoonTrackPoint* pPoints, int nCapacity)
{
    return ReadTrack(pszPath, pPoints, nCapacity, kForecasts12);
}

int ReadTyphoonKiseki5Ex(const char* pszPath, TyphoonTrackPoint* pPoints, int nCapacity)
{
    return ReadTrack(pszPath, pPoints, nCapacity, kForecasts14);
}
