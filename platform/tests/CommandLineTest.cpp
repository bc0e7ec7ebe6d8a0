/*
 * Tests splitting a command line into arguments, quoting arguments so that the split gives them
 * back, and joining them into a line with comma-separated fields. The first two write a quote
 * inside an argument as backslash and quote, while the comma form doubles it, so the two kinds of
 * line are not interchangeable.
 */
#include "platform/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SplitFollowsTheShellRules)
{
    // Backslashes are special only before a quote: two of them there give one backslash and the
    // quote still closes, one makes the quote literal, and elsewhere they all stay.
    const struct { const char* what; const char16_t* line; std::vector<CString> args; } cases[] = {
        {"empty", u"", {}},
        {"program only", u"CptBoard", {u"CptBoard"}},
        {"quoted program keeps backslashes", u"\"C:\\a b\\x.exe\" f", {u"C:\\a b\\x.exe", u"f"}},
        {"quoted path with blanks", u"p \"/tmp/a b/c.qvo\"", {u"p", u"/tmp/a b/c.qvo"}},
        {"tabs and runs of blanks", u"p \t a   b ", {u"p", u"a", u"b"}},
        {"escaped quote", u"p a\\\"b", {u"p", u"a\"b"}},
        {"even backslashes before a quote", u"p \"a\\\\\" b", {u"p", u"a\\", u"b"}},
        {"backslashes alone stay", u"p a\\\\b", {u"p", u"a\\\\b"}},
        {"doubled quote inside quotes", u"p \"a\"\"b\"", {u"p", u"a\"b"}},
        {"empty quoted argument", u"p \"\"", {u"p", u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KwSplitCommandLine(c.line), c.args);
    }
}

TEST(CommandLine, QuotedArgumentsSplitBackTheSame)
{
    // The program ending in a backslash has it right before the closing quote, where it could be
    // mistaken for an escape.
    const std::vector<std::vector<CString>> vectors = {
        {u"/opt/kw/CptBoard"},
        {u"/opt/kw/CptBoard", u"/tmp/a b/c.qvo"},
        {u"C:\\Program Files\\kw\\", u"a"},
        {u"p", u"say \"hi\"", u"", u"trail\\", u"in\\\"side", u"日本語 名前.qvo"},
    };
    for (const auto& v : vectors) EXPECT_EQ(KwSplitCommandLine(KwQuoteCommandLine(v)), v);
    EXPECT_EQ(KwQuoteCommandLine({u"p", u"a b", u"c"}), CString(u"p \"a b\" c"));
    EXPECT_EQ(KwQuoteCommandLine({u"p", u"x\"y"}), CString(u"p \"x\\\"y\""));
}

TEST(CommandLine, CommaLineKeepsThePathOneField)
{
    // The second argument brings its own comma and is appended without a blank; later ones are set
    // off by blanks. The path is quoted only if it holds a comma or a quote.
    const struct { const char* what; std::vector<CString> args; const char16_t* line; } cases[] = {
        {"plain path", {u"/opt/kw/CptOutput", u",3,0,a"}, u"/opt/kw/CptOutput,3,0,a"},
        {"comma in the path", {u"/opt/a,b/CptOutput", u",3"}, u"\"/opt/a,b/CptOutput\",3"},
        {"quote in the path", {u"/opt/a\"b/CptOutput", u",3"}, u"\"/opt/a\"\"b/CptOutput\",3"},
        {"later arguments after a blank", {u"p", u",1", u"x", u"y"}, u"p,1 x y"},
        {"no arguments", {u"p"}, u"p"},
        {"nothing", {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KwJoinCommaCommandLine(c.args), CString(c.line));
    }
}
