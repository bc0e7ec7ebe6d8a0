/*
 * Tests the conversions between UTF-16 and CP932, UTF-8 or UTF-16LE bytes, and the fixed-width
 * CP932 fields. A lenient call puts a replacement in place of what it cannot convert and still
 * reports success; a strict one stops there, returns the part before it and reports failure
 * through the bool. The last two tests are about threads: converting at the same time, and
 * converting while a thread is being torn down.
 */
#include "platform/CodePage.h"

#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace kw;

namespace {

// "日本語テスト～ｱ\" in CP932: the wave dash and yen sign positions are
// the Windows ones (U+FF5E, and 0x5C stays a backslash).
const std::u16string kText = u"日本語テスト\xFF5Eｱ\\";
// Seven characters of two bytes and two of one byte, 16 bytes in all. Some second bytes, such as
// 0x7B and 0x65, are ASCII values, so the bytes make sense only when read in pairs from the start.
const std::string kCp932 = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x58\x83\x67\x81\x60\xB1\x5C";

} // namespace

TEST(CodePage, Cp932RoundTrip)
{
    EXPECT_EQ(Utf16ToCp932(kText), kCp932);
    EXPECT_EQ(Cp932ToUtf16(kCp932), kText);
    // NEC and IBM extensions of code page 932.
    const std::u16string ext = u"①Ⅰ㈱髙";
    bool bOk = false;
    // Some of these characters have more than one code in CP932, so the test checks that the text
    // returns and does not fix the bytes.
    const std::string bytes = Utf16ToCp932(ext, true, &bOk);
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Cp932ToUtf16(bytes), ext);
}

TEST(CodePage, InvalidInputIsReplacedOrRefused)
{
    // In the last case 0x20 cannot be a second byte, so only the 0x93 is replaced and the blank
    // stays a character of its own.
    const struct { const char* what; std::string in; std::u16string lenient; std::u16string strictPrefix; } cases[] = {
        {"bad lead byte", "a\xFF" "b", u"a\xFFFD" "b", u"a"},
        {"lead byte at the end", "ab\x93", u"ab\xFFFD", u"ab"},
        {"bad trail byte", "\x93\x20x", u"\xFFFD x", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool bOk = false;
        EXPECT_EQ(Cp932ToUtf16(c.in, false, &bOk), c.lenient);
        EXPECT_TRUE(bOk);
        EXPECT_EQ(Cp932ToUtf16(c.in, true, &bOk), c.strictPrefix);
        EXPECT_FALSE(bOk);
    }
    bool bOk = true;
    // A surrogate pair is one character and gives one "?", and so does a lone surrogate.
    EXPECT_EQ(Utf16ToCp932(u"a😀b\xD800", false, &bOk), "a?b?");
    // The unit after a lone high surrogate is not swallowed: "c" survives.
    EXPECT_EQ(Utf16ToCp932(u"\xD800" u"c\xDC00" u"d"), "?c?d");
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Utf16ToCp932(u"a한b", true, &bOk), "a");
    EXPECT_FALSE(bOk);
}

TEST(CodePage, Utf8)
{
    EXPECT_EQ(Utf8ToUtf16("a日😀"), u"a日😀");
    EXPECT_EQ(Utf16ToUtf8(u"a日😀"), "a日😀");
    // In these cases every bad byte gives its own U+FFFD: the three bytes of an encoded surrogate
    // give three, the two of a cut sequence two.
    const struct { const char* what; std::string in; std::u16string lenient; } cases[] = {
        {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"cut sequence", "a\xE6\x97", u"a\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool bOk = false;
        EXPECT_EQ(Utf8ToUtf16(c.in, false, &bOk), c.lenient);
        EXPECT_TRUE(bOk);
        Utf8ToUtf16(c.in, true, &bOk);
        EXPECT_FALSE(bOk);
    }
    bool bOk = true;
    // The bytes EF BF BD are U+FFFD, which UTF-8 can hold; CP932 cannot, hence the "?" there.
    EXPECT_EQ(Utf16ToUtf8(u"x\xDC00y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf16ToUtf8(u"x\xDC00y", true, &bOk), "x");
    EXPECT_FALSE(bOk);
}

TEST(CodePage, FieldNeverSplitsADoubleByteCharacter)
{
    // "aあい" is 1 + 2 + 2 bytes; a field of n bytes holds n - 1 of text.
    const struct { size_t cbField; std::string want; } cases[] = {
        {0, ""}, {1, ""}, {2, "a"}, {3, "a"}, {4, "a\x82\xA0"}, {5, "a\x82\xA0"}, {6, "a\x82\xA0\x82\xA2"}, {9, "a\x82\xA0\x82\xA2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cbField);
        char field[10];
        // The filler makes stray writes visible: bytes inside the field must become text or zero,
        // and the byte just behind it must stay "#".
        std::fill(std::begin(field), std::end(field), '#');
        // The result is the text length without the terminator. With 3 bytes there is room for 2
        // of text: "a" takes one, and the next character needs two, so it is left out whole.
        EXPECT_EQ(Utf16ToCp932Field(u"aあい", field, c.cbField), c.want.size());
        EXPECT_EQ(std::string(field, c.want.size()), c.want);
        for (size_t i = c.want.size(); i < c.cbField; ++i) EXPECT_EQ(field[i], '\0') << i;
        if (c.cbField < sizeof(field)) {
            EXPECT_EQ(field[c.cbField], '#');
        }
    }
    // Half-width katakana are single bytes in CP932.
    char field[4];
    EXPECT_EQ(Utf16ToCp932Field(u"ｱｲｳｴ", field, sizeof(field)), 3u);

    const char stored[8] = {'\x93', '\xFA', '\x96', '\x7B', 'A', '\0', 'x', 'y'};
    // Reading stops at the first zero, so "xy" is ignored. A field of 3 bytes has no zero and cuts
    // the second character, whose lone lead byte becomes U+FFFD.
    EXPECT_EQ(Cp932FieldToUtf16(stored, sizeof(stored)), u"日本A");
    EXPECT_EQ(Cp932FieldToUtf16(stored, 3), u"日\xFFFD");
}

TEST(CodePage, Utf16LeBytesAndCodePageNumbers)
{
    const std::string bytes("\x41\x00\xE5\x65\x3D\xD8\x00\xDE", 8);
    EXPECT_EQ(Utf16LeBytesToUnits(bytes), u"A日😀");
    EXPECT_EQ(Utf16UnitsToLeBytes(u"A日😀"), bytes);
    // The third byte is half a unit and is dropped without a replacement.
    EXPECT_EQ(Utf16LeBytesToUnits(bytes.substr(0, 3)), u"A");

    EXPECT_EQ(ToUtf16(CP_ACP, kCp932), kText);
    EXPECT_EQ(FromUtf16(CP_932, kText), kCp932);
    EXPECT_EQ(ToUtf16(CP_UTF8, "日"), u"日");
    EXPECT_EQ(FromUtf16(CP_UTF16LE, u"A"), std::string("A\0", 2));
    bool bOk = true;
    // An unsupported code page fails even in lenient mode, with an empty result.
    EXPECT_EQ(ToUtf16(1252, "abc", false, &bOk), u"");
    EXPECT_FALSE(bOk);
}

TEST(CodePage, ThreadsConvertAtTheSameTime)
{
    constexpr int kThreads = 4;
    // Holds the threads back until all four have arrived, so that their first conversions overlap.
    std::latch start(kThreads);
    // Each thread counts in its own element, which needs no lock; the counts are read after the
    // joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < 500; ++i) {
                if (Cp932ToUtf16(Utf16ToCp932(kText)) != kText) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

namespace {

// Converts in its destructor, as a static object's destructor may at exit
// after the thread's own conversion state has ended.
struct CConvertsAtEnd {
    // Both targets must be set before the thread ends and must outlive it, since the destructor
    // writes through them unchecked.
    std::string* pCp932 = nullptr;
    std::u16string* pUtf16 = nullptr;
    ~CConvertsAtEnd()
    {
        *pCp932 = Utf16ToCp932(kText);
        *pUtf16 = Cp932ToUtf16(kCp932);
    }
};

} // namespace

TEST(CodePage, ConversionsAfterTheThreadsOwnStateEndedStillConvert)
{
    std::string strCp932;
    std::u16string strUtf16;
    std::thread([&] {
        // Made before the thread's first conversion, so it ends after it.
        thread_local CConvertsAtEnd atEnd;
        atEnd.pCp932 = &strCp932;
        atEnd.pUtf16 = &strUtf16;
        // Thread-local objects are destroyed in reverse order of construction. State made by this
        // first conversion is newer than atEnd, so it is gone when atEnd's destructor converts.
        EXPECT_EQ(Utf16ToCp932(kText), kCp932);
    }).join();
    EXPECT_EQ(strCp932, kCp932);
    EXPECT_EQ(strUtf16, kText);
}
