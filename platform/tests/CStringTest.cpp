/*
 * Pins the behaviour of CString, which holds UTF-16 units, and CStringA, which holds CP932 bytes,
 * through small literal examples. Positions and lengths count those units or bytes, not
 * characters. Arguments out of range are clamped or answered with an empty string, NUL or -1.
 * Editing methods change the string in place, so tests that need the original work on a copy.
 */
#include "platform/CString.h"

#include <gtest/gtest.h>

TEST(CString, ConstructionFromUtf8AndUnits)
{
    EXPECT_EQ(CString("日本語"), CString(u"日本語"));
    // 0xFF never occurs in UTF-8, so it becomes U+FFFD and decoding goes on with the next byte.
    // The literals are split because b would otherwise be read as another hex digit.
    EXPECT_EQ(CString("a\xFF" "b"), CString(u"a\xFFFD" "b"));
    EXPECT_EQ(CString(u"abc", 2), CString(u"ab"));
    EXPECT_EQ(CString(u'x', 3), CString(u"xxx"));
    EXPECT_EQ(CString(u'x', -1).GetLength(), 0);
    EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)).GetLength(), 0);
    // Lengths count UTF-16 units: a supplementary character is two.
    EXPECT_EQ(CString("𠮷").GetLength(), 2);
    EXPECT_EQ(CString(u"日本𠮷").ToUtf8(), "日本𠮷");
}

TEST(CString, ExtractionClampsLikeMfc)
{
    const CString s(u"abcdef");
    // A negative first position is raised to 0 without shortening the count: Mid(-2, 3) gives
    // "abc", not "a".
    const struct { const char* what; CString got; const char16_t* want; } cases[] = {
        {"Left in range", s.Left(2), u"ab"},
        {"Left negative", s.Left(-1), u""},
        {"Left past end", s.Left(99), u"abcdef"},
        {"Right in range", s.Right(2), u"ef"},
        {"Right past end", s.Right(99), u"abcdef"},
        {"Right negative", s.Right(-3), u""},
        {"Mid from", s.Mid(4), u"ef"},
        {"Mid negative first", s.Mid(-2, 3), u"abc"},
        {"Mid count past end", s.Mid(4, 10), u"ef"},
        {"Mid first past end", s.Mid(7, 1), u""},
        {"Mid negative count", s.Mid(1, -1), u""},
        {"SpanIncluding", CString(u"aabxa").SpanIncluding(u"ab"), u"aab"},
        {"SpanExcluding", CString(u"key=value").SpanExcluding(u"=:"), u"key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    // The position just past the last unit and a negative one both read as NUL.
    EXPECT_EQ(s.GetAt(6), u'\0');
    EXPECT_EQ(s[-1], u'\0');
}

TEST(CString, Searching)
{
    const CString s(u"a\\b\\c.qvo");
    EXPECT_EQ(s.Find(u'\\'), 1);
    // The result counts from the start of the string, not from the given start: 3, not 1.
    EXPECT_EQ(s.Find(u'\\', 2), 3);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.Find(u"c.q"), 4);
    EXPECT_EQ(s.Find(u"a", 99), -1);
    // Empty text matches right at the start position.
    EXPECT_EQ(s.Find(u"", 2), 2);
    EXPECT_EQ(s.Find(u'a', -1), -1);  // a negative start finds nothing
    EXPECT_EQ(s.Find(u"a", -1), -1);
    EXPECT_EQ(s.ReverseFind(u'\\'), 3);
    EXPECT_EQ(s.ReverseFind(u'z'), -1);
    // The earliest position wins, not the order of the set: the backslash at 1 comes before the
    // dot at 5.
    EXPECT_EQ(s.FindOneOf(u".\\"), 1);
    EXPECT_EQ(s.FindOneOf(u"xyz"), -1);
}

TEST(CString, EditingReturnsCounts)
{
    CString s(u"a-b-c--");
    EXPECT_EQ(s.Replace(u"--", u"+"), 1);
    EXPECT_EQ(s, u"a-b-c+");
    EXPECT_EQ(s.Replace(u'-', u'-'), 0);  // nothing changes, nothing counted
    EXPECT_EQ(s.Replace(u'-', u'_'), 2);
    // Empty search text matches nothing here, so the string stays as it is.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Replace(u"_", u""), 2);
    EXPECT_EQ(s, u"abc+");
    // Replacement text that contains the searched text is not searched again.
    CString r(u"aa");
    EXPECT_EQ(r.Replace(u"a", u"aa"), 2);
    EXPECT_EQ(r, u"aaaa");
    EXPECT_EQ(r.Remove(u'a'), 4);
    EXPECT_TRUE(r.IsEmpty());

    CString t(u"ace");
    // Insert and Delete return the new length. Position 99 is taken as the end and -5 as the
    // front, so "ace" grows to 4, 6 and then 7 units.
    EXPECT_EQ(t.Insert(1, u'b'), 4);
    EXPECT_EQ(t.Insert(99, u"fg"), 6);
    EXPECT_EQ(t.Insert(-5, u"_"), 7);
    EXPECT_EQ(t, u"_abcefg");
    EXPECT_EQ(t.Delete(0), 6);
    // From position 4 of "abcefg" just "fg" is left to delete, whatever the count; a start past
    // the end deletes nothing.
    EXPECT_EQ(t.Delete(4, 99), 4);
    EXPECT_EQ(t.Delete(10, 1), 4);
    EXPECT_EQ(t, u"abce");
}

TEST(CString, TrimFamily)
{
    // Without an argument white space goes, the ideographic space U+3000 included. A string
    // argument is a set of single characters, not a sequence, and trimming stops at the first
    // character outside it, so inner commas and spaces stay.
    const struct { const char* what; CString got; const char16_t* want; } cases[] = {
        {"Trim spaces and ideographic space", CString(u" \t\x3000" u"ab c\r\n").Trim(), u"ab c"},
        {"TrimLeft", CString(u"  ab  ").TrimLeft(), u"ab  "},
        {"TrimRight", CString(u"  ab  ").TrimRight(), u"  ab"},
        {"Trim char", CString(u"xxabxx").Trim(u'x'), u"ab"},
        {"Trim set", CString(u",;a,b;,").Trim(u",;"), u"a,b"},
        {"TrimLeft set", CString(u"00120").TrimLeft(u"0"), u"120"},
        {"TrimRight char", CString(u"1.500").TrimRight(u'0'), u"1.5"},
        {"all white", CString(u"   ").Trim(), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
    CStringA a(" \tab \r\n");
    EXPECT_EQ(a.Trim(), "ab");
}

TEST(CString, CaseAndComparison)
{
    // The full-width letters change case like the ASCII ones; the last character has no case and
    // stays.
    CString s(u"aBｃＤ日");
    EXPECT_EQ(CString(s).MakeUpper(), u"ABＣＤ日");
    EXPECT_EQ(CString(s).MakeLower(), u"abｃｄ日");
    EXPECT_EQ(CString(u"abc").MakeReverse(), u"cba");
    EXPECT_EQ(CString(u"Hello").CompareNoCase(u"hELLO"), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(u"ABD"), 0);
    EXPECT_GT(CString(u"abcd").CompareNoCase(u"ABC"), 0);
    // Folding to lower case, as _wcsicmp does, puts "_" before the letters.
    EXPECT_LT(CString(u"_").CompareNoCase(u"A"), 0);
    // The result is exactly -1 or 1, not the difference of the units.
    EXPECT_EQ(CString(u"a").Compare(u"b"), -1);
    EXPECT_EQ(CString(u"b").Compare(u"a"), 1);
    // Units compare as unsigned values; as a signed number 0xFF5E would sort before "a".
    EXPECT_EQ(CString(u"\xFF5E").Compare(u"a"), 1);
    EXPECT_EQ(CStringA("Qvo").CompareNoCase("QVO"), 0);
    EXPECT_EQ(CStringA("abc").MakeUpper(), "ABC");
}

// ANSI text is CP932: the second byte of a double-byte character is never
// a character of its own, whatever ASCII value it has. "ソ" is 0x83 0x5C
// ('\\' second), "ア" 0x83 0x41 ('A'), "ヂ" 0x83 0x61 ('a'), "ａ"/"Ａ" are
// 0x82 0x81 / 0x82 0x60.
TEST(CString, AnsiTextStepsOverDoubleByteCharacters)
{
    const CStringA path("C:\\\x83\x5C");  // C:\ソ
    // The last byte, at 4, is also 0x5C but belongs to the two-byte character that starts at 3, so
    // the answer is 2.
    EXPECT_EQ(path.ReverseFind('\\'), 2);
    EXPECT_EQ(CStringA("\x83\x5C\\").Find('\\'), 2);
    EXPECT_EQ(CStringA("\x83\x5C").Find('\\'), -1);
    // Two double-byte characters fill bytes 0 to 3, which puts the real backslash at 4.
    EXPECT_EQ(CStringA("\x83\x5C\x83\x5C\\").Find("\\"), 4);
    EXPECT_EQ(CStringA("\x83\x41").Find("A"), -1);
    EXPECT_EQ(CStringA("x\x83").ReverseFind('\x83'), 1);  // a lead byte cut off at the end stands alone

    CStringA replaced("a\\\x83\x5C");
    EXPECT_EQ(replaced.Replace("\\", "/"), 1);
    EXPECT_EQ(replaced.str(), "a/\x83\x5C");

    // Trail bytes 0x41 and 0x61 must survive both conversions, while a full-width letter changes
    // as a pair, 82 81 to 82 60. 0xB1 is a character of one byte, so the b after it is a letter
    // and does change.
    const struct { const char* what; const char* text; const char* upper; const char* lower; } cases[] = {
        {"trail bytes keep their value", "a\x83\x41\x83\x61z", "A\x83\x41\x83\x61Z", "a\x83\x41\x83\x61z"},
        {"full-width letters", "\x82\x81\x82\x60", "\x82\x60\x82\x60", "\x82\x81\x82\x81"},
        {"half-width katakana", "\xB1" "b", "\xB1" "B", "\xB1" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CStringA(c.text).MakeUpper().str(), c.upper);
        EXPECT_EQ(CStringA(c.text).MakeLower().str(), c.lower);
    }
    EXPECT_NE(CStringA("\x83\x41").CompareNoCase("\x83\x61"), 0);  // ア is not ヂ
    EXPECT_EQ(CStringA("\x82\x81" "b").CompareNoCase("\x82\x60" "B"), 0);
}

TEST(CString, TokenizeWalksLikeMfc)
{
    const CString s(u",,a,,bc;d,");
    std::vector<CString> tokens;
    int i = 0;
    // Tokenize moves i past each token and sets it to -1 when none is left, so the loop tests i
    // rather than the token. Runs of delimiters, also at either end, give no empty tokens.
    for (CString t = s.Tokenize(u",;", i); i != -1; t = s.Tokenize(u",;", i)) tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<CString>{u"a", u"bc", u"d"}));

    int nStart = 0;
    // With no delimiters the whole rest is one token. The position then stands at the length, and
    // it takes one more call to reach -1.
    EXPECT_EQ(s.Tokenize(u"", nStart), s);
    EXPECT_EQ(nStart, s.GetLength());
    EXPECT_EQ(s.Tokenize(u"", nStart), u"");
    EXPECT_EQ(nStart, -1);

    nStart = -3;
    EXPECT_EQ(s.Tokenize(u",", nStart), u"");
    EXPECT_EQ(nStart, -1);
}

TEST(CString, BufferAccess)
{
    CString s(u"abc");
    char16_t* p = s.GetBuffer(10);
    // Writing through the pointer does not update the length; ReleaseBuffer finds it again from
    // the first NUL, here at 4.
    p[3] = u'd';
    p[4] = u'\0';
    s.ReleaseBuffer();
    EXPECT_EQ(s, u"abcd");

    p = s.GetBufferSetLength(2);
    p[0] = u'x';
    // A given length is used instead of looking for a NUL, so the second unit is dropped.
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, u"x");

    // A NUL stored with SetAt cuts the string at ReleaseBuffer.
    CString t(u"abcdef");
    t.SetAt(2, u'\0');
    t.ReleaseBuffer();
    EXPECT_EQ(t, u"ab");
    // A length beyond the string is cut back and brings nothing after "ab" into view.
    t.ReleaseBuffer(99);
    EXPECT_EQ(t, u"ab");
}

TEST(CString, Operators)
{
    // The leftmost operand has to be a CString, as two plain literals cannot be added.
    CString s = CString(u"a") + u"b" + u'c';
    s += CString(u"d");
    s += u'e';
    EXPECT_EQ(u'0' + s, u"0abcde");
    EXPECT_TRUE(CString(u"a") < CString(u"b"));
    CStringA a = CStringA("x") + "y";
    a += 'z';
    EXPECT_EQ(a, "xyz");
    EXPECT_EQ(a.Mid(1, 1), "y");
    EXPECT_EQ(a.Right(5), "xyz");
    EXPECT_EQ(a.Find("z"), 2);
    EXPECT_EQ(a.ReverseFind('x'), 0);
    EXPECT_EQ(a.Replace("y", "YY"), 1);
    EXPECT_EQ(a, "xYYz");
}
