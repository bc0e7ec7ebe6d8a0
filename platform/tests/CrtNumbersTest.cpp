/*
 * Tests the readers that turn UTF-16 text into integers and floating-point numbers. They skip
 * leading white space, read as far as the text makes a number, give 0 where there is none and stop
 * at the limit of their type when the value is too large. The wcsto functions also tell where they
 * stopped and report a range error through errno, so the tests clear errno before each such call.
 * wcstol and wcstoul keep to 32 bits, as on Windows, even where the platform's long is wider.
 */
#include "platform/CrtNumbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <string>

namespace {

// Sets a comma-decimal numeric locale for one test and restores the old one.
class CCommaLocale {
public:
    // With nullptr setlocale only asks for the current name. The name is copied because a later
    // setlocale call may overwrite the returned string.
    CCommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        // Names differ between systems, so the first locale that can be set is taken. If none is
        // installed, m_bSet stays false and the test is skipped.
        for (const char* psz : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (std::setlocale(LC_NUMERIC, psz)) { m_bSet = true; break; }
        }
    }
    // The locale belongs to the whole process, so leaving it set would change how later tests read
    // and print numbers.
    ~CCommaLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool IsSet() const { return m_bSet; }
private:
    std::string m_saved;
    bool m_bSet = false;
};

} // namespace

TEST(CrtNumbers, IntegerReaders)
{
    // The two readers are clamped separately: 2147483648 is one too many for int and gives
    // 2147483647, while the 64-bit reader returns it exactly. The lowest int is written as
    // -2147483647 - 1 because 2147483648 is no int literal.
    const struct { const char16_t* text; int n; int64_t n64; } cases[] = {
        {u"42", 42, 42},
        {u" \t\r\n-17xyz", -17, -17},
        {u"+8", 8, 8},
        {u"12.7500", 12, 12},
        {u"abc", 0, 0},
        {u"", 0, 0},
        {u"\u3000" u"5", 0, 0},                     // only the C locale's white space
        {u"2147483647", 2147483647, 2147483647},
        {u"2147483648", 2147483647, 2147483648LL},
        {u"-2147483648", -2147483647 - 1, -2147483648LL},
        {u"-2147483649", -2147483647 - 1, -2147483649LL},
        {u"9223372036854775807", 2147483647, INT64_MAX},
        {u"9223372036854775808", 2147483647, INT64_MAX},
        {u"-9223372036854775808", -2147483647 - 1, INT64_MIN},
        {u"-99999999999999999999999", -2147483647 - 1, INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(_wtoi(c.text), c.n);
        EXPECT_EQ(_wtoi64(c.text), c.n64);
    }
    EXPECT_EQ(_wtoi(nullptr), 0);
    EXPECT_EQ(_wtoi64(nullptr), 0);
}

TEST(CrtNumbers, FloatingReaderIgnoresTheEnvironmentLocale)
{
    CCommaLocale locale;
    if (!locale.IsSet()) GTEST_SKIP() << "no comma-decimal locale installed";
    // The count of used characters includes leading blanks: two blanks and "-0.5" make 6. Where no
    // number is found it is 0, so the end pointer stays at the start of the text.
    const struct { const char16_t* text; double value; size_t used; } cases[] = {
        {u"12.75", 12.75, 5},
        {u"  -0.5,3", -0.5, 6},       // the comma ends the number
        {u"1e3px", 1000.0, 3},
        {u"0x10", 16.0, 4},
        {u"abc", 0.0, 0},
        {u"", 0.0, 0},
        {u"7\u30007", 7.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        EXPECT_EQ(_wtof(c.text), c.value);
        char16_t* pEnd = nullptr;
        errno = 0;
        EXPECT_EQ(wcstod(c.text, &pEnd), c.value);
        EXPECT_EQ(static_cast<size_t>(pEnd - c.text), c.used);
        EXPECT_EQ(errno, 0);
    }
    EXPECT_EQ(_wtof(nullptr), 0.0);
}

TEST(CrtNumbers, WcstodReportsRangeErrors)
{
    errno = 0;
    char16_t* pEnd = nullptr;
    const char16_t* pszBig = u"1e999 rest";
    EXPECT_EQ(wcstod(pszBig, &pEnd), HUGE_VAL);
    EXPECT_EQ(errno, ERANGE);
    // An overflowing number is still read to its end, so the pointer stands after the five
    // characters of "1e999".
    EXPECT_EQ(pEnd, pszBig + 5);
    errno = 0;
    EXPECT_EQ(wcstod(u"-1e999", nullptr), -HUGE_VAL);
    EXPECT_EQ(errno, ERANGE);
    // _wtof gives the same value and leaves errno alone.
    errno = EINVAL;
    EXPECT_EQ(_wtof(u"1e999"), HUGE_VAL);
    // EINVAL was set beforehand as a marker; a range error passed on from inside would have
    // replaced it.
    EXPECT_EQ(errno, EINVAL);
}

TEST(CrtNumbers, UnsignedReaders)
{
    // The range column is true if either width overflows: 18446744073709551615 fits 64 bits but
    // not 32. "-1" is no overflow, since the value is negated modulo 2^32 or 2^64 and gives the
    // highest number. Base 0 takes the base from the prefix, so "017" is octal 15.
    const struct { const char16_t* text; int base; uint32_t n32; uint64_t n64; size_t used; bool range; } cases[] = {
        {u"ff8000", 16, 0xFF8000u, 0xFF8000u, 6, false},
        {u"  0xFF102030,1", 16, 0xFF102030u, 0xFF102030u, 12, false},
        {u"0X1g", 16, 1, 1, 3, false},
        {u"0xg", 16, 0, 0, 1, false},                     // the "0" alone is the number
        {u"zz", 16, 0, 0, 0, false},
        {u"1FFFFFFFF", 16, 0xFFFFFFFFu, 0x1FFFFFFFFull, 9, true},
        {u"-1", 10, 0xFFFFFFFFu, UINT64_MAX, 2, false},
        {u"18446744073709551615", 10, 0xFFFFFFFFu, UINT64_MAX, 20, true},
        {u"18446744073709551616", 10, 0xFFFFFFFFu, UINT64_MAX, 20, true},
        {u"0x10", 0, 16, 16, 4, false},
        {u"017", 0, 15, 15, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        char16_t* pEnd = nullptr;
        errno = 0;
        EXPECT_EQ(wcstoul(c.text, &pEnd, c.base), c.n32);
        EXPECT_EQ(static_cast<size_t>(pEnd - c.text), c.used);
        // Saved at once, because errno is cleared for the 64-bit call that follows.
        const bool bRange32 = errno == ERANGE;
        errno = 0;
        EXPECT_EQ(_wcstoui64(c.text, &pEnd, c.base), c.n64);
        EXPECT_EQ(static_cast<size_t>(pEnd - c.text), c.used);
        EXPECT_EQ(bRange32 || errno == ERANGE, c.range);
    }
    // The cast picks the char16_t overload; a bare nullptr could also mean the C library's wchar_t
    // function.
    EXPECT_EQ(wcstoul(static_cast<const char16_t*>(nullptr), nullptr, 10), 0u);
}

TEST(CrtNumbers, SignedReaderSaturatesAtThirtyTwoBits)
{
    // The limits are not symmetric: hexadecimal 80000000 is one above INT32_MAX and is clamped
    // with ERANGE, while -80000000 is exactly INT32_MIN and no error. A sign without digits is not
    // a number, so "-" uses no characters.
    const struct { const char16_t* text; int base; int32_t n; size_t used; bool range; } cases[] = {
        {u" +7fffffff", 16, INT32_MAX, 10, false},
        {u"80000000", 16, INT32_MAX, 8, true},
        {u"123456789", 16, INT32_MAX, 9, true},
        {u"-80000000", 16, INT32_MIN, 9, false},
        {u"-80000001", 16, INT32_MIN, 9, true},
        {u"-1", 16, -1, 2, false},
        {u"0x00ff00", 16, 0xFF00, 8, false},
        {u"\t-0x12z", 16, -0x12, 6, false},
        {u"99999999999999999999999", 10, INT32_MAX, 23, true},   // beyond 64 bits too
        {u"zz", 16, 0, 0, false},
        {u"-", 16, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        char16_t* pEnd = nullptr;
        errno = 0;
        EXPECT_EQ(wcstol(c.text, &pEnd, c.base), c.n);
        // Clamping does not shorten the reading: all 23 digits of the longest case are used.
        EXPECT_EQ(static_cast<size_t>(pEnd - c.text), c.used);
        EXPECT_EQ(errno == ERANGE, c.range);
    }
    EXPECT_EQ(wcstol(static_cast<const char16_t*>(nullptr), nullptr, 16), 0);
}
