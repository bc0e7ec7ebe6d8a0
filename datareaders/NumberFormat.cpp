/*
 * Finds the format code behind a cell's style index and breaks a code into sections, options and
 * typed tokens. parseSection moves the leading brackets into the options and splits the rest into
 * Raw pattern text and Literal text. isDateCode judges those Raw tokens, so it has to run before
 * tokenizeDateCode, which replaces them with typed date parts. The functions share no changing
 * state; what one step hands to the next lies in the caller's token list and options.
 */
#include "datareaders/NumberFormat.h"

#include <algorithm>

#include "datareaders/CsvFileAnalyzer.h"
#include "datareaders/XmlDeserializer.h"

namespace OVRIN::plumo_extension::Xlsx {

namespace {

char lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Length of the run of ch (either case) at text[pos].
size_t runLength(std::string_view text, size_t pos, char ch)
{
    size_t n = 0;
    while (pos + n < text.size() && lower(text[pos + n]) == ch)
        ++n;
    return n;
}

// The whole text is one run of "h", "m" or "s" in either case: the
// content of an elapsed-time bracket.
bool isElapsedBracket(std::string_view text)
{
    if (text.empty())
        return false;
    const char first = lower(text[0]);
    // The run must cover the whole text: "h" and "mm" pass, "h:mm" and "Red" do not.
    return (first == 'h' || first == 'm' || first == 's') && runLength(text, 0, first) == text.size();
}

// A date or time letter run, or "/P" of "AM/PM" and "A/P".
bool hasDateLetters(std::string_view text)
{
    // The letters count in lower case alone, which keeps the "E" of "0.00E+00" from turning a
    // scientific number format into a date.
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case 'y': case 'm': case 'd': case 'h': case 's': case 'g': case 'e':
            return true;
        case '/':
            if (i + 1 < text.size() && (text[i + 1] == 'P' || text[i + 1] == 'p'))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// Leftmost "am/pm" or "a/p", either case; length 0 when none.
size_t findAmPm(std::string_view text, size_t& length)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != 'a')
            continue;
        const std::string_view rest = text.substr(i);
        // The text is lowered before the comparison but word is not, so word must be given in
        // lower case.
        auto matches = [&](std::string_view word) {
            if (rest.size() < word.size())
                return false;
            for (size_t k = 0; k < word.size(); ++k)
                if (lower(rest[k]) != word[k])
                    return false;
            return true;
        };
        if (matches("am/pm")) { length = 5; return i; }
        if (matches("a/p")) { length = 3; return i; }
    }
    length = 0;
    return std::string_view::npos;
}

// Length of a date part starting at text[pos]: "[h]", "[mm]", "[ss]", runs
// of y m d h s e g (either case) and "." with zeros; 0 when none starts
// there. At one position only one alternative can start.
size_t datePartAt(std::string_view text, size_t pos)
{
    const char ch = text[pos];
    if (ch == '[') {
        if (pos + 1 >= text.size())
            return 0;
        const char letter = lower(text[pos + 1]);
        if (letter != 'h' && letter != 'm' && letter != 's')
            return 0;
        // The bracket counts when it closes directly after the run: "[hh]" gives 2 + 2 = 4,
        // "[h:mm]" gives 0.
        const size_t n = runLength(text, pos + 1, letter);
        return (pos + 1 + n < text.size() && text[pos + 1 + n] == ']') ? n + 2 : 0;
    }
    // A point needs at least one zero behind it: ".00" gives 3, while the points in "ge.m.d" give
    // 0 and end up as literal text.
    if (ch == '.') {
        size_t n = 0;
        while (pos + 1 + n < text.size() && text[pos + 1 + n] == '0')
            ++n;
        return n ? n + 1 : 0;
    }
    switch (lower(ch)) {
    case 'y': case 'm': case 'd': case 'h': case 's': case 'e': case 'g':
        return runLength(text, pos, lower(ch));
    default:
        return 0;
    }
}

size_t utf8Length(std::string_view text, size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    // The lead byte tells the length of the sequence. A stray continuation byte counts as 1, so
    // the caller still moves on, and the minimum keeps a sequence cut off at the end inside the
    // text. pos must be below the size.
    size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - pos);
}

// Called once for each leading bracket. "$-411" sets the locale to "411" and "DBNum3" sets dbNum
// to "3". Later brackets of the same sort overwrite earlier ones, so "[Red][h]" leaves "h" in
// extra.
void applyBracket(std::string_view content, FormatOptions& options)
{
    if (content.substr(0, 2) == "$-")
        options.locale = std::string(content.substr(2));
    else if (content.substr(0, 5) == "DBNum")
        options.dbNum = content.size() > 5 ? std::string(1, content[5]) : std::string();
    else
        options.extra = std::string(content);
}

// Separates text that is shown as it stands from text that is still to be interpreted: h"時"mm
// becomes Raw "h", Literal "時", Raw "mm". The later steps look for letters and placeholders in Raw
// tokens, so quoted or escaped characters can't be taken for pattern characters.
void splitLiterals(std::string_view body, FormatTokenList& tokens)
{
    std::string pending;
    auto flush = [&] {
        if (!pending.empty())
            tokens.push_back({TokenKind::Raw, std::move(pending)});
        // A moved-from string has no guaranteed content, so it is cleared before new characters
        // are added.
        pending.clear();
    };
    size_t i = 0;
    while (i < body.size()) {
        const char ch = body[i];
        if (ch == '"') {
            flush();
            const size_t close = body.find('"', i + 1);
            if (close == std::string_view::npos) {
                // An unclosed quote leaves its text as pattern text.
                pending = std::string(body.substr(i + 1));
                break;
            }
            // An empty pair of quotes adds no token, though it still ends the Raw run before it.
            if (close > i + 1)
                tokens.push_back({TokenKind::Literal, std::string(body.substr(i + 1, close - i - 1))});
            i = close + 1;
        } else if (ch == '\\' || ch == '!' || ch == '_' || ch == '*') {
            flush();
            const size_t next = i + 1;
            // The escaped character is taken as a whole UTF-8 sequence, so that a Japanese
            // character isn't cut into bytes. At the end of the body n is 0 and the loop ends.
            const size_t n = next < body.size() ? utf8Length(body, next) : 0;
            // "_" uses up the character after it but shows one space in its place; the other three
            // signs show that character itself, once.
            if (ch == '_')
                tokens.push_back({TokenKind::Literal, " "});
            else if (n)
                tokens.push_back({TokenKind::Literal, std::string(body.substr(next, n))});
            i = next + n;
        } else {
            pending.push_back(ch);
            ++i;
        }
    }
    flush();
}

} // namespace

const std::map<std::string, std::string>& builtInFormats()
{
    static const std::map<std::string, std::string> formats = {
        {"0", ""}, {"1", "0"}, {"2", "0.00"}, {"3", "#,##0"}, {"4", "#,##0.00"},
        {"9", "0%"}, {"10", "0.00%"}, {"11", "0.00E+00"}, {"12", "# ?/?"}, {"13", "# ?" "?/??"},
        {"14", "yyyy/m/d"}, {"15", "d-mmm-yy"}, {"16", "d-mmm"}, {"17", "mmm-yy"},
        {"18", "h:mm AM/PM"}, {"19", "h:mm:ss AM/PM"}, {"20", "h:mm"}, {"21", "h:mm:ss"},
        {"22", "yyyy/m/d h:mm"},
        {"27", "[$-411]ge.m.d"}, {"28", R"([$-411]ggge"年"m"月"d"日")"}, {"29", R"([$-411]ggge"年"m"月"d"日")"},
        {"30", "m/d/yy"}, {"31", R"(yyyy"年"m"月"d"日")"}, {"32", R"(h"時"mm"分")"},
        {"33", R"(h"時"mm"分"ss"秒")"}, {"34", R"(yyyy"年"m"月")"}, {"35", R"(m"月"d"日")"},
        {"36", "[$-411]ge.m.d"}, {"37", R"(#,##0;\-#,##0)"}, {"38", R"(#,##0 ;[Red]\(#,##0\))"},
        {"39", R"(#,##0.00;\(#,##0.00\))"}, {"40", R"(#,##0.00;[Red]\(#,##0.00\))"},
        {"45", "mm:ss"}, {"46", "[h]:mm:ss"}, {"47", "mmss.0"}, {"48", "##0.0E+0"}, {"49", "@"},
        {"50", "[$-411]ge.m.d"}, {"51", R"([$-411]ggge"年"m"月"d"日")"}, {"52", R"(yyyy"年"m"月")"},
        {"53", R"(m"月"d"日")"}, {"54", R"([$-411]ggge"年"m"月"d"日")"}, {"55", R"(yyyy"年"m"月")"},
        {"56", R"(m"月"d"日")"}, {"57", "[$-411]ge.m.d"}, {"58", R"([$-411]ggge"年"m"月"d"日")"},
    };
    return formats;
}

std::string getFormatCode(int styleIndex, const CellFormatIdList& cellFormatIds, const NumFmtEntryList& numFmts)
{
    if (styleIndex < 0 || static_cast<size_t>(styleIndex) >= cellFormatIds.size())
        return std::string();
    const std::string& id = cellFormatIds[static_cast<size_t>(styleIndex)];
    const auto& builtIn = builtInFormats();
    // Built-in ids are looked up first, so an entry of the workbook with the same id is not used.
    if (const auto it = builtIn.find(id); it != builtIn.end())
        return it->second;
    // The first entry with the id decides, and its formatCode16 takes precedence when it isn't
    // empty. An id found nowhere falls through to the empty code, the general format.
    for (const NumFmtEntry& entry : numFmts)
        if (entry.numFmtId == id)
            return entry.formatCode16.empty() ? entry.formatCode : entry.formatCode16;
    return std::string();
}

std::vector<std::string> splitSections(std::string_view code)
{
    return splitQuoted(code, ';', true);
}

void parseSection(std::string_view section, FormatTokenList& tokens, FormatOptions& options)
{
    size_t pos = 0;
    // Brackets are taken off at the start of the section alone; one further on stays in the body.
    // For "[h]:mm" this leaves extra "h" and the body ":mm", and tokenizeDateCode puts the bracket
    // back later.
    while (pos < section.size() && section[pos] == '[') {
        const size_t close = section.find(']', pos + 1);
        // An unclosed bracket is ordinary code text.
        if (close == std::string_view::npos)
            break;
        applyBracket(section.substr(pos + 1, close - pos - 1), options);
        pos = close + 1;
    }
    std::string_view body = section.substr(pos);
    // These two locale values replace the whole body with a fixed time or date pattern, whatever
    // the code itself says. That has to happen after the bracket loop, which sets the locale.
    if (options.locale == "F400")
        body = "h:mm:ss";
    else if (options.locale == "F800")
        body = R"(yyyy"年"m"月"d"日")";
    splitLiterals(body, tokens);
}

// Expects one date part as cut out by datePartAt. An "m" run comes back as Raw because the letter
// alone doesn't tell month from minute; the last two passes of tokenizeDateCode decide that from
// the neighbours.
TokenKind tokenKindOf(std::string_view text)
{
    if (text.empty())
        return TokenKind::Raw;
    const char second = text.size() > 1 ? text[1] : '\0';
    switch (text[0]) {
    case '[':
        return second == 'h' ? TokenKind::DurHours : second == 'm' ? TokenKind::DurMinutes
             : second == 's' ? TokenKind::DurSeconds : TokenKind::Raw;
    case '.': return second == '0' ? TokenKind::SubSecond : TokenKind::Raw;
    case 'a': case 'd': return TokenKind::Day;
    case 'e': case 'y': return TokenKind::Year;
    case 'g': return TokenKind::Era;
    case 'h': return TokenKind::Hour;
    case 's': return TokenKind::Second;
    default: return TokenKind::Raw;
    }
}

// Works in order: restore the elapsed-time bracket, cut out AM/PM, cut the rest into date parts,
// then settle each "m" run. "h:mm" ends as Hour "h", Literal ":", Minute "mm".
void tokenizeDateCode(FormatTokenList& tokens, FormatOptions& options)
{
    // parseSection stored the bracket as an option, but it has to be a token to be shown. For
    // "[h]:mm:ss" a DurHours token "[h]" goes to the front, where it also makes the "mm" after it
    // a minute.
    if (isElapsedBracket(options.extra)) {
        std::string text = "[" + options.extra + "]";
        const TokenKind kind = tokenKindOf(text);
        tokens.insert(tokens.begin(), {kind, std::move(text)});
        options.extra.clear();
    }

    FormatTokenList split;
    split.reserve(tokens.size() + 4);
    // AM/PM must come out before the date parts are cut, because datePartAt would take the "M" in
    // it for a month or minute run.
    for (FormatToken& token : tokens) {
        size_t length = 0;
        const size_t at = token.kind == TokenKind::Raw ? findAmPm(token.text, length) : std::string::npos;
        if (at == std::string::npos) {
            split.push_back(std::move(token));
            continue;
        }
        if (at > 0)
            split.push_back({TokenKind::Raw, token.text.substr(0, at)});
        split.push_back({TokenKind::AmPm, token.text.substr(at, length)});
        if (at + length < token.text.size())
            split.push_back({TokenKind::Raw, token.text.substr(at + length)});
    }

    tokens.clear();
    // Text between two date parts becomes Literal, with literalStart marking where the part not
    // yet written begins. For "yyyy/m/d" the result is Year, "/", Raw "m", "/", Day.
    for (FormatToken& token : split) {
        if (token.kind != TokenKind::Raw) {
            tokens.push_back(std::move(token));
            continue;
        }
        const std::string_view text = token.text;
        size_t literalStart = 0;
        bool found = false;
        for (size_t i = 0; i < text.size();) {
            const size_t n = datePartAt(text, i);
            if (!n) {
                ++i;
                continue;
            }
            found = true;
            if (i > literalStart)
                tokens.push_back({TokenKind::Literal, std::string(text.substr(literalStart, i - literalStart))});
            tokens.push_back({tokenKindOf(text.substr(i, n)), std::string(text.substr(i, n))});
            i += n;
            literalStart = i;
        }
        // Moving the text out is possible here because the view into it isn't read again on this
        // path.
        if (!found)
            tokens.push_back({TokenKind::Literal, std::move(token.text)});
        else if (literalStart < text.size())
            tokens.push_back({TokenKind::Literal, std::string(text.substr(literalStart))});
    }

    // An "m" run is a minute after an hour, or before a second (or its
    // fraction) with no other minute between; otherwise a month.
    bool afterHour = false;
    // Once an hour has been seen, afterHour stays set. In "yyyy/m/d h:mm" the first "m" stands
    // before the hour and is left Raw, while "mm" becomes a minute.
    for (FormatToken& token : tokens) {
        if (token.kind == TokenKind::Raw && !token.text.empty() && token.text[0] == 'm' && afterHour)
            token.kind = TokenKind::Minute;
        if (token.kind == TokenKind::Hour || token.kind == TokenKind::DurHours)
            afterHour = true;
    }
    bool beforeSecond = false;
    // Runs backwards, so a second is met before the minute to its left. In "mm:ss" the "mm"
    // becomes a minute. In "yyyy/m/d h:mm:ss" the minute already found clears beforeSecond, and
    // the "m" of the date becomes a month.
    for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
        if (it->kind == TokenKind::Raw && !it->text.empty() && it->text[0] == 'm')
            it->kind = beforeSecond ? TokenKind::Minute : TokenKind::Month;
        if (it->kind == TokenKind::Minute)
            beforeSecond = false;
        else if (it->kind == TokenKind::Second || it->kind == TokenKind::SubSecond)
            beforeSecond = true;
    }
}

bool isDateCode(const FormatTokenList& tokens, const FormatOptions& options)
{
    // Only an elapsed-time bracket makes a section a date section: the
    // letters of a colour or a condition ("[Red]") do not.
    if (isElapsedBracket(options.extra) && hasDateLetters(options.extra))
        return true;
    // Literal tokens are passed over, so quoted words with letters such as "d" or "s" don't make a
    // number section a date.
    return std::any_of(tokens.begin(), tokens.end(), [](const FormatToken& t) {
        return t.kind == TokenKind::Raw && hasDateLetters(t.text);
    });
}

bool hasRawAt(const FormatTokenList& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const FormatToken& t) {
        return t.kind == TokenKind::Raw && t.text.find('@') != std::string::npos;
    });
}

// Parses the section from scratch, so that an "@" inside quotes or after a backslash is Literal
// and doesn't count.
bool hasTextPlaceholder(std::string_view section)
{
    FormatTokenList tokens;
    FormatOptions options;
    parseSection(section, tokens, options);
    return hasRawAt(tokens);
}

std::string renderTextSection(const FormatTokenList& tokens, std::string_view value)
{
    std::string out;
    for (const FormatToken& token : tokens) {
        if (token.kind == TokenKind::Literal)
            out += token.text;
        else if (token.kind == TokenKind::Raw && token.text == "@")
            out += decodeXmlEscapes(value);
    }
    return out;
}

int countDecimals(const FormatTokenList& tokens, bool dateMode, bool* pointFound)
{
    auto first = std::find_if(tokens.begin(), tokens.end(), [dateMode](const FormatToken& t) {
        return dateMode ? t.kind == TokenKind::SubSecond
                        : t.kind == TokenKind::Raw && t.text.find('.') != std::string::npos;
    });
    // Lets the caller tell "0." from "0": both have no decimals, but the first has a point to
    // show.
    if (pointFound)
        *pointFound = first != tokens.end();
    if (first == tokens.end())
        return 0;
    auto placeholders = [](std::string_view s) {
        return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c == '0' || c == '#' || c == '?'; }));
    };
    // Counts placeholders behind the point in this token, then goes on through the tokens after
    // it. "0.00" gives 2. One token may hold more than three, as in "0.0000", so the result is
    // still capped at the end.
    int count = placeholders(std::string_view(first->text).substr(first->text.find('.') + 1));
    for (auto it = std::next(first); it != tokens.end() && count < 3; ++it)
        count += placeholders(it->text);
    return std::min(count, 3);
}

} // namespace OVRIN::plumo_extension::Xlsx
