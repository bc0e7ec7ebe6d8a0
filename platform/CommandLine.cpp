/*
 * Turns an argument vector into one command-line text and back. Quoting and splitting mirror each
 * other: AppendQuoted doubles exactly those backslashes that KwSplitCommandLine halves, and both
 * treat the first argument by simpler rules than the rest. The process's own arguments sit in one
 * static vector, which KwSetProcessArguments must fill before the getters have anything to return.
 * The comma form is a separate join with its own quoting.
 */
#include "platform/CommandLine.h"

#include "platform/CodePage.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

void AppendQuoted(std::u16string& out, const std::u16string& arg, bool bProgram)
{
    // Without quotes an empty argument would vanish among the blanks when the line is split.
    bool bQuote = arg.empty();
    for (char16_t c : arg)
        if (IsBlank(c) || c == u'"' || c == u'\n' || c == u'\v') bQuote = true;
    if (!bQuote) { out += arg; return; }
    out += u'"';
    if (bProgram) {   // read back without escapes: it holds no quote
        out += arg;
        out += u'"';
        return;
    }
    // Backslashes are held back until the next character shows whether they must be doubled. One
    // backslash and a quote come out as three backslashes and a quote.
    size_t nSlashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') { ++nSlashes; continue; }
        if (c == u'"') out.append(nSlashes * 2 + 1, u'\\');
        else out.append(nSlashes, u'\\');
        nSlashes = 0;
        out += c;
    }
    out.append(nSlashes * 2, u'\\');   // they stand before the closing quote
    out += u'"';
}

std::vector<CString>& ProcessArguments()
{
    static std::vector<CString> s_args;
    return s_args;
}

}  // namespace

CString KwQuoteCommandLine(const std::vector<CString>& args)
{
    std::u16string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += u' ';
        AppendQuoted(out, args[i].GetString(), i == 0);
    }
    return CString(out.c_str());
}

CString KwQuoteArgument(const CString& strArgument)
{
    std::u16string out;
    AppendQuoted(out, strArgument.GetString(), false);
    return CString(out.c_str());
}

std::vector<CString> KwSplitCommandLine(const CString& strCommandLine)
{
    const std::u16string s = strCommandLine.GetString();
    std::vector<CString> args;
    size_t i = 0;
    const size_t n = s.size();
    // The program name: no backslash rules, a leading quote runs to the next.
    std::u16string cur;
    if (i < n && s[i] == u'"') {
        ++i;
        while (i < n && s[i] != u'"') cur += s[i++];
        if (i < n) ++i;
    } else {
        while (i < n && !IsBlank(s[i])) cur += s[i++];
    }
    // An empty line has no program at all, while one that starts with a blank yields an empty
    // program name.
    if (n == 0) return args;
    args.emplace_back(cur.c_str());
    for (;;) {
        while (i < n && IsBlank(s[i])) ++i;
        if (i >= n) break;
        cur.clear();
        bool bInQuotes = false;
        while (i < n && (bInQuotes || !IsBlank(s[i]))) {
            if (s[i] == u'\\') {
                size_t nSlashes = 0;
                while (i < n && s[i] == u'\\') { ++nSlashes; ++i; }
                if (i < n && s[i] == u'"') {
                    // Three backslashes and a quote give one backslash and a literal quote; two
                    // give one backslash and leave the quote to open or close quoting below.
                    cur.append(nSlashes / 2, u'\\');
                    if (nSlashes % 2) { cur += u'"'; ++i; }
                } else {
                    cur.append(nSlashes, u'\\');
                }
                continue;
            }
            if (s[i] == u'"') {
                if (bInQuotes && i + 1 < n && s[i + 1] == u'"') { cur += u'"'; i += 2; continue; }
                // Quotes only switch the mode and never end an argument, so a"b c"d reads as ab
                // cd.
                bInQuotes = !bInQuotes;
                ++i;
                continue;
            }
            cur += s[i++];
        }
        args.emplace_back(cur.c_str());
    }
    return args;
}

void KwSetProcessArguments(int argc, char** argv)
{
    auto& args = ProcessArguments();
    args.clear();
    // The arguments are taken as UTF-8; invalid bytes become U+FFFD instead of failing.
    for (int i = 0; i < argc; ++i) args.push_back(kw::Utf8ToUtf16(argv[i]));
}

CString KwGetCommandLine() { return KwQuoteCommandLine(ProcessArguments()); }

const std::vector<CString>& KwGetProcessArguments() { return ProcessArguments(); }

CString KwJoinCommaCommandLine(const std::vector<CString>& args)
{
    std::u16string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i].str();
        if (i == 0) {
            if (arg.find_first_of(u",\"") == std::u16string::npos) {
                out += arg;
                continue;
            }
            out += u'"';
            for (char16_t c : arg) {
                if (c == u'"') out += u'"';
                out += c;
            }
            out += u'"';
            continue;
        }
        // No blank goes before the first argument: p, then ",x", then "y" join as p,x y.
        if (i > 1) out += u' ';
        out += arg;
    }
    return CString(out.c_str());
}

CString KwGetCommaCommandLine() { return KwJoinCommaCommandLine(ProcessArguments()); }
