/*
 * Checks the platform's printf-style formatter three ways: tables of 8-bit formats are run through
 * KwFormatVA and compared with snprintf, while Windows behaviour and UTF-16 output are compared
 * with fixed text. Static assertions cover the compile-time match between a format and its
 * argument types, so a wrong answer there stops the build instead of failing a test. The last test
 * switches the process's numeric locale, which a guard object puts back.
 */
#include "platform/Format.h"

#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/CString.h"

namespace {

// snprintf in the "C" locale, the reference for the 8-bit side.
template <class... Args>
std::string Reference(const char* pszFormat, Args... args)
{
    char buffer[512];
    // snprintf cuts off at the buffer size. The longest row, 1e300 with %f, needs 301 digits, a
    // point and 6 decimals, 308 characters in all; a longer row would need a larger buffer.
    std::snprintf(buffer, sizeof(buffer), pszFormat, args...);
    return buffer;
}

// The tables' formats vary at run time, so they take the unchecked entry.
std::string FormatAt(const char* pszFormat, ...)
{
    // Nothing checks the arguments here, so each table's value type must be the one its formats
    // read: int, long long or double.
    va_list args;
    va_start(args, pszFormat);
    std::string out = KwFormatVA(pszFormat, args);
    va_end(args);
    return out;
}

// Restores the process's numeric locale when a test changed it.
class CNumericLocale {
public:
    // A null locale name only queries. The answer is copied because a later setlocale call may
    // overwrite the string it points to.
    CNumericLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~CNumericLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool SetCommaDecimal()
    {
        // The names are tried in order. A locale that is not installed makes setlocale return null
        // and leaves the current one in force, so false means nothing changed.
        for (const char* psz : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, psz)) return true;
        }
        return false;
    }
private:
    std::string m_saved;
};

} // namespace

TEST(Format, IntegersMatchSnprintf)
{
    // The h and hh rows pass values too large for the narrow type: %hd cuts 70000 to 4464 and %hhd
    // cuts 300 to 44.
    const struct { const char* fmt; int v; } cases[] = {
        {"%d", 0}, {"%d", -42}, {"%i", 2147483647}, {"%d", INT32_MIN},
        {"%5d", 42}, {"%-5d|", 42}, {"%05d", -42}, {"%+d", 7}, {"% d", 7},
        {"%.3d", 5}, {"%8.3d", -5}, {"%-08d|", 3}, {"%+05d", 12},
        {"%x", 255}, {"%X", 0xBEEF}, {"%#x", 255}, {"%#X", 0}, {"%08X", 0x1A2B},
        {"%o", 8}, {"%#o", 8}, {"%u", -1}, {"%hd", 70000}, {"%hu", -1}, {"%hhd", 300},
        {"%c", 'A'}, {"%3c|", 'z'}, {"%-3c|", 'z'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatAt(c.fmt, c.v), Reference(c.fmt, c.v));
    }
}

TEST(Format, WideIntegersAndFloatsMatchSnprintf)
{
    const struct { const char* fmt; long long v; } ints[] = {
        {"%lld", INT64_MIN}, {"%llu", -1}, {"%llx", 0x123456789ABCLL}, {"%20lld|", 1LL << 40},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatAt(c.fmt, c.v), Reference(c.fmt, c.v));
    }
    // 2.005 is stored slightly below its decimal value, so %.2f gives 2.00. 5.5 is an exact tie,
    // which %.0e rounds to the even digit, 6e+00.
    const struct { const char* fmt; double v; } floats[] = {
        {"%f", 3.14159}, {"%.2f", 2.005}, {"%10.3f|", -1.5}, {"%-10.1f|", 9.96}, {"%010.2f", -3.5},
        {"%+f", 0.0}, {"%e", 12345.678}, {"%E", 1e-300}, {"%.0e", 5.5}, {"%g", 0.0001}, {"%g", 1e20},
        {"%G", 1e-10}, {"%#g", 1.0}, {"%#.0f", 3.0}, {"%lf", 1.25}, {"%.10f", 1.0 / 3.0}, {"%f", 1e300},
        {"%a", 1.0}, {"% .3f", 2.0},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatAt(c.fmt, c.v), Reference(c.fmt, c.v));
    }
}

TEST(Format, StarWidthAndPrecisionMatchSnprintf)
{
    // A negative star width means left-justified, so -10 pads on the right to 10 columns. A
    // negative precision counts as not given, so -1 prints 2.500000.
    const struct { const char* fmt; int w; int p; double v; } cases[] = {
        {"%*.*f|", 10, 2, 3.14159}, {"%*.*f|", -10, 2, 3.14159}, {"%*.*f|", 6, -1, 2.5},
        {"%*.*e|", 0, 0, 31.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatAt(c.fmt, c.w, c.p, c.v), Reference(c.fmt, c.w, c.p, c.v));
    }
    EXPECT_EQ(KwFormatA("%-*d|%.*s|", 4, 7, 2, "abcdef"), "7   |ab|");
}

TEST(Format, StringsOnTheEightBitSide)
{
    EXPECT_EQ(KwFormatA("[%s][%8s][%-8s][%.2s]", "abc", "abc", "abc", "abc"),
              "[abc][     abc][abc     ][ab]");
    // Fixed text is expected because standard C leaves a null %s undefined. The precision also
    // cuts the replacement text, so %.3s gives "(nu".
    EXPECT_EQ(KwFormatA("%s|%.3s", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)),
              "(null)|(nu");
    EXPECT_EQ(KwFormatA("100%%"), "100%");
}

TEST(Format, WindowsOnlyConversions)
{
    EXPECT_EQ(KwFormatA("%I64d %I64X", static_cast<int64_t>(-5000000000LL), static_cast<uint64_t>(0xFFFFFFFFFFULL)),
              "-5000000000 FFFFFFFFFF");
    // 1 << 33 does not fit in 32 bits, so this fails if %Iu reads only the low half of a size_t.
    EXPECT_EQ(KwFormatA("%I32d %Iu", -3, static_cast<size_t>(1) << 33), "-3 8589934592");
    // The other width: %S and %ls take UTF-16 in an 8-bit format; out as UTF-8.
    EXPECT_EQ(KwFormatA("%S/%ls/%lc", u"日本", u"語", static_cast<int>(u'字')), "日本/語/字");
    // The zero flag pads strings too: two characters in a width of 5 get three zeros.
    EXPECT_EQ(KwFormatA("%05s", "ab"), "000ab");
    // l is 32 bits wide, as long is on Windows.
    EXPECT_EQ(KwFormatA("%ld %lu %lx|%lld", -7, 0xFFFFFFFFu, -1, static_cast<int64_t>(5000000000LL)),
              "-7 4294967295 ffffffff|5000000000");
    // A pointer prints as 16 upper-case hex digits without a 0x prefix.
    EXPECT_EQ(KwFormatA("%p", reinterpret_cast<void*>(0x12FF7C)), "000000000012FF7C");
}

// Formats are checked with the Windows widths when they are compiled: a
// 64-bit value for %ld or %d, whose low half alone would print, does not
// compile, while the Windows prefixes do.
static_assert(kw::FormatArgsFit<int32_t, uint32_t, int64_t, uint64_t, size_t>("%ld %lx %lld %I64u %Iu"));
static_assert(!kw::FormatArgsFit<int64_t>("%ld"));
// long has 64 bits on Linux, so it is refused for %d just as int64_t is for %ld.
static_assert(!kw::FormatArgsFit<long>("%d"));
// Too narrow is refused as well: %lld would read 64 bits where 32 were passed.
static_assert(!kw::FormatArgsFit<int32_t>("%lld"));
// Types smaller than int fit because they are promoted to int when passed as variable arguments.
static_assert(kw::FormatArgsFit<short, char, bool, char16_t>("%hd %c %d %lc"));
static_assert(kw::FormatArgsFit<float, double>("%f %lf"));
static_assert(!kw::FormatArgsFit<long double>("%Lf"));
static_assert(!kw::FormatArgsFit<int>("%f"));
static_assert(kw::FormatArgsFit<const char*, char*, const char16_t*, const char16_t*, const char*>("%s %hs %S %ls %hS"));
// The text's width must match the conversion: in an 8-bit format %s takes char text and %S takes
// UTF-16.
static_assert(!kw::FormatArgsFit<const char16_t*>("%s"));
static_assert(!kw::FormatArgsFit<const char*>("%S"));
// Each star uses up an int of its own ahead of the value, so %*.*s needs three arguments.
static_assert(kw::FormatArgsFit<int, int, const char*, void*, std::nullptr_t>("%*.*s %p %p"));
static_assert(!kw::FormatArgsFit<std::string>("%s"));
static_assert(!kw::FormatArgsFit<int>("%d %d"));        // too few arguments
static_assert(!kw::FormatArgsFit<int, int>("%d"));      // too many
static_assert(!kw::FormatArgsFit<int>("%y %d"));        // an unknown conversion
static_assert(!kw::FormatArgsFit<>("100%"));            // a lone % at the end
static_assert(kw::FormatArgsFit<>("100%%"));

TEST(Format, Utf16FormatStrings)
{
    EXPECT_EQ(KwFormat(u"%s=%d", u"値", 5), u"値=5");
    // Width counts UTF-16 units, not display columns: 日本 is two units and gets three spaces, 語 is
    // one and gets four.
    EXPECT_EQ(KwFormat(u"[%5s][%-5s]", u"日本", u"語"), u"[   日本][語    ]");
    // %S, %hs: 8-bit text, read as UTF-8 and, when that fails, as CP932.
    EXPECT_EQ(KwFormat(u"%S|%hs", "abc", "テスト"), u"abc|テスト");
    // 0x93 cannot start a UTF-8 sequence, so these bytes take the CP932 path.
    EXPECT_EQ(KwFormat(u"%S", "\x93\xFA\x96\x7B"), u"日本");
    EXPECT_EQ(KwFormat(u"%c%lc%C", static_cast<int>(u'字'), static_cast<int>(u'x'), 'A'), u"字xA");
    EXPECT_EQ(KwFormat(u"%c%03d\\", static_cast<int>(u'A'), 7), u"A007\\");
    EXPECT_EQ(KwFormat(u"%04d/%02d/%02d %02d:%02d:%02d.%03d %d %-10s %-20s %s\r\n", 2024, 3, 9, 8, 5, 1, 7, 2,
                       u"FILE", u"CVyrFiles", u"失敗"),
              u"2024/03/09 08:05:01.007 2 FILE       CVyrFiles            失敗\r\n");
    EXPECT_EQ(KwFormat(u"%.2f %I64d %lld %x", 1.005, static_cast<int64_t>(1) << 40, -1LL, 0xABCu),
              u"1.00 1099511627776 -1 abc");
    EXPECT_EQ(KwFormat(u"%.1s|%s", u"日本", static_cast<const char16_t*>(nullptr)), u"日|(null)");
}

TEST(Format, MalformedFormatsNeverCrash)
{
    // The starting value 99 shows up any write through the pointer.
    int nTarget = 99;
    // %n writes nothing and still takes its argument, so %d gets 5.
    EXPECT_EQ(KwFormat(u"a%nb%d", &nTarget, 5), u"ab5");
    EXPECT_EQ(nTarget, 99);
    // An unknown conversion and a lone % at the end come out as they stand.
    EXPECT_EQ(KwFormat(u"%y|%"), u"%y|%");
    EXPECT_EQ(KwFormat(nullptr), u"");
}

TEST(Format, CStringFormatAndAppend)
{
    CString s;
    s.Format(u"%s%c\\%03d\\", u"D:\\Caption\\", static_cast<int>(u'A'), 1);
    EXPECT_EQ(s, u"D:\\Caption\\A\\001\\");
    s.AppendFormat(u"%d", 2);
    EXPECT_EQ(s, u"D:\\Caption\\A\\001\\2");
    CStringA a;
    a.Format("%d-%s", 3, "x");
    // 0.25 is exact in binary, so one decimal is a tie and rounds to the even digit, 0.2.
    a.AppendFormat("%.1f", 0.25);
    EXPECT_EQ(a, "3-x0.2");
}

TEST(Format, NumbersIgnoreTheEnvironmentLocale)
{
    // Must exist before the locale is switched, since it saves the one to return to. Its
    // destructor also runs when the test is skipped.
    CNumericLocale locale;
    if (!locale.SetCommaDecimal()) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(KwFormatA("%.2f", 1.5), "1.50");
    EXPECT_EQ(KwFormat(u"%g", 0.25), u"0.25");
}
