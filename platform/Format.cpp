/*
 * Expands printf-style formats with Windows rules for UTF-16 and 8-bit text through one formatter
 * template. The public functions copy the caller's va_list and hand its address to a CFormatter,
 * whose Run copies plain text and passes each % to Conversion. Conversion fills a CSpec and picks
 * a helper that takes exactly the argument its prefix calls for, as one wrong size would shift
 * those after it. Numbers are rebuilt as a plain spec for vsnprintf, while text, characters and
 * pointers are padded here. CTraits holds what differs between the two character widths.
 */
#include "platform/Format.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <locale.h>

#include "platform/CodePage.h"

namespace {

// Numbers go through snprintf with the thread switched to the "C" locale
// for the call, so a comma-decimal environment never reaches a log line or
// a file.
locale_t CLocale()
{
    // Made once, on first use, and kept for the life of the process, so each number does not pay
    // for a new locale object.
    static const locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}

// Declared apart from its body because GCC takes no attribute after the declarator of a
// definition.
std::string CFormatNumber(const char* pszSpec, ...) __attribute__((format(printf, 1, 2)));

std::string CFormatNumber(const char* pszSpec, ...)
{
    // uselocale changes the calling thread only, so other threads keep their locale. The old one
    // must be put back before returning.
    const locale_t old = uselocale(CLocale());
    char small[128];
    va_list args;
    va_start(args, pszSpec);
    const int n = vsnprintf(small, sizeof(small), pszSpec, args);
    va_end(args);
    std::string out;
    // The result of vsnprintf leaves out the terminator, so up to 127 characters fit in the
    // buffer. "%200d" gives n = 200 and takes the second pass below.
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small)) {
        out.assign(small, n);
    } else if (n > 0) {
        // One extra place for the terminator vsnprintf writes, cut off again afterwards. The
        // arguments need a new va_start because the first pass used them up.
        out.resize(static_cast<size_t>(n) + 1);
        va_start(args, pszSpec);
        vsnprintf(out.data(), out.size(), pszSpec, args);
        va_end(args);
        out.resize(n);
    }
    uselocale(old);
    return out;
}

enum class ELength { None, hh, h, l, ll, L, size };

struct CSpec {
    bool bLeft = false;
    bool bPlus = false;
    bool bSpace = false;
    bool bAlt = false;
    bool bZero = false;
    int nWidth = 0;
    int nPrecision = -1; // -1: none given
    // Decides how many bits an integer conversion takes; text conversions look at the two hints
    // below instead.
    ELength length = ELength::None;
    bool bWideHint = false;  // l or w before c/s
    bool bNarrowHint = false; // h before c/s
};

// The printf spec for snprintf, with width and precision already resolved.
std::string NumberSpec(const CSpec& spec, const char* pszLength, char conv)
{
    // The caller's length prefix is replaced by pszLength, since the Windows prefixes mean nothing
    // to vsnprintf: "%-8.3I64d" becomes "%-8.3lld".
    std::string s = "%";
    if (spec.bLeft) s += '-';
    if (spec.bPlus) s += '+';
    if (spec.bSpace) s += ' ';
    if (spec.bAlt) s += '#';
    if (spec.bZero) s += '0';
    if (spec.nWidth > 0) s += std::to_string(spec.nWidth);
    // A precision of 0 is written out as ".0"; only -1 leaves it out, so that the default of the
    // conversion holds, such as six decimals for %f.
    if (spec.nPrecision >= 0) { s += '.'; s += std::to_string(spec.nPrecision); }
    s += pszLength;
    s += conv;
    return s;
}

// Narrow text handed to a wide format: UTF-8 when it is valid UTF-8 (our
// own literals and paths), else the system's ANSI code page, which is what
// the records and files of the system hold.
std::u16string NarrowToWide(std::string_view s)
{
    // The choice is made for the whole text at once, so one string is never read partly as UTF-8
    // and partly as CP932.
    bool bOk = true;
    std::u16string w = kw::Utf8ToUtf16(s, true, &bOk);
    return bOk ? w : kw::Cp932ToUtf16(s);
}

// Left undefined on purpose of use: only the two specialisations below exist, and a formatter for
// another character type does not compile.
template <class CharT>
struct CTraits;

template <>
struct CTraits<char16_t> {
    // Widening char by char is enough because only ASCII comes here: numbers written in the "C"
    // locale and "(null)".
    static std::u16string FromAscii(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    static std::u16string FromOwn(const char16_t* p, size_t n) { return std::u16string(p, n); }
    static std::u16string FromOther(const char* p, size_t n) { return NarrowToWide(std::string_view(p, n)); }
    static size_t OwnLength(const char16_t* p, size_t nMax)
    {
        // The limit is tested before the unit is read, so text with a precision needs no
        // terminator within that many units.
        size_t n = 0;
        while (n < nMax && p[n] != 0) ++n;
        return n;
    }
    static size_t OtherLength(const char* p, size_t nMax) { return strnlen(p, nMax); }
    // Which width a %c or %s takes: the format's own unless h says narrow.
    static bool ArgIsOwnWidth(char16_t conv, const CSpec& spec)
    {
        // At most one hint is set, as a conversion has a single prefix. Without one, lower case
        // means UTF-16 here, so %s and %ls take UTF-16 while %S and %hs take 8-bit text.
        if (spec.bNarrowHint) return false;
        if (spec.bWideHint) return true;
        return conv == u's' || conv == u'c';
    }
    using Other = char;
};

template <>
struct CTraits<char> {
    static std::string FromAscii(const std::string& s) { return s; }
    static std::string FromOwn(const char* p, size_t n) { return std::string(p, n); }
    static std::string FromOther(const char16_t* p, size_t n) { return kw::Utf16ToUtf8(std::u16string_view(p, n)); }
    static size_t OwnLength(const char* p, size_t nMax) { return strnlen(p, nMax); }
    static size_t OtherLength(const char16_t* p, size_t nMax) { return CTraits<char16_t>::OwnLength(p, nMax); }
    // The mirror image of the UTF-16 case: l now names the other width, so %ls and %S take UTF-16
    // while %s and %hs take 8-bit text.
    static bool ArgIsOwnWidth(char conv, const CSpec& spec)
    {
        if (spec.bWideHint) return false;
        if (spec.bNarrowHint) return true;
        return conv == 's' || conv == 'c';
    }
    using Other = char16_t;
};

// Works through one format once: m_p only moves forward and the argument list is used up along the
// way, so each call needs a new object.
template <class CharT>
class CFormatter {
public:
    using String = std::basic_string<CharT>;
    using Traits = CTraits<CharT>;
    using Other = typename Traits::Other;

    CFormatter(const CharT* pszFormat, va_list* pArgs) : m_p(pszFormat), m_pArgs(pArgs) {}

    String Run()
    {
        // A null format gives an empty string.
        if (m_p == nullptr) return m_out;
        while (*m_p) {
            if (*m_p != '%') { m_out += *m_p++; continue; }
            const CharT* pStart = m_p++;
            if (*m_p == '%') { m_out += *m_p++; continue; }
            if (!Conversion()) {
                // Not a conversion we know: its text stands as written.
                m_out.append(pStart, m_p);
            }
        }
        return m_out;
    }

private:
    int ReadNumber()
    {
        long long n = 0;
        while (*m_p >= '0' && *m_p <= '9') {
            n = n * 10 + (*m_p++ - '0');
            // Held at INT_MAX on every digit, so a long run of digits cannot overflow n. With no
            // digits the result is 0, which makes "%.s" the same as "%.0s".
            if (n > INT_MAX) n = INT_MAX;
        }
        return static_cast<int>(n);
    }

    // Reads flags, width, precision, prefix and conversion in that order. Any change here or in
    // ReadLength has to be made in format_check::Parse too, or the compile-time check will accept
    // arguments of another size than those taken here.
    bool Conversion()
    {
        CSpec spec;
        for (;; ++m_p) {
            // In the cases, continue goes on with the for loop and steps past the flag; the
            // default leaves the switch and then the loop, with m_p on the first character that is
            // no flag.
            switch (*m_p) {
            case '-': spec.bLeft = true; continue;
            case '+': spec.bPlus = true; continue;
            case ' ': spec.bSpace = true; continue;
            case '#': spec.bAlt = true; continue;
            case '0': spec.bZero = true; continue;
            default: break;
            }
            break;
        }
        if (*m_p == '*') {
            ++m_p;
            int n = va_arg(*m_pArgs, int);
            // A negative width means left-aligned: -8 gives width 8 with bLeft set. INT_MIN has no
            // positive counterpart in an int, so it becomes INT_MAX.
            if (n < 0) { spec.bLeft = true; n = n == INT_MIN ? INT_MAX : -n; }
            spec.nWidth = n;
        } else {
            spec.nWidth = ReadNumber();
        }
        if (*m_p == '.') {
            ++m_p;
            if (*m_p == '*') {
                ++m_p;
                const int n = va_arg(*m_pArgs, int);
                // A negative precision from an argument counts as none given.
                spec.nPrecision = n < 0 ? -1 : n;
            } else {
                spec.nPrecision = ReadNumber();
            }
        }
        ReadLength(spec);
        const CharT conv = *m_p;
        // The format ended inside a conversion. m_p stays on the terminator so that Run stops
        // there, and "50%" comes out unchanged.
        if (conv == 0) return false;
        ++m_p;
        switch (conv) {
        case 'd': case 'i':
            Signed(spec, static_cast<char>(conv));
            return true;
        case 'u': case 'o': case 'x': case 'X':
            Unsigned(spec, static_cast<char>(conv));
            return true;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            // A float argument arrives as a double through the variable arguments.
            m_out += Traits::FromAscii(CFormatNumber(NumberSpec(spec, "", static_cast<char>(conv)).c_str(),
                                                     va_arg(*m_pArgs, double)));
            return true;
        case 'c': case 'C':
            Char(spec, conv);
            return true;
        case 's': case 'S':
            Str(spec, conv);
            return true;
        case 'p':
            Pointer(spec);
            return true;
        case 'n':
            // Writing through a pointer argument is never done; the argument
            // is still taken so that the ones after it stay in step.
            (void)va_arg(*m_pArgs, void*);
            return true;
        default:
            return false;
        }
    }

    void ReadLength(CSpec& spec)
    {
        switch (*m_p) {
        case 'h':
            ++m_p;
            if (*m_p == 'h') { ++m_p; spec.length = ELength::hh; }
            else spec.length = ELength::h;
            // Set for hh as well; it matters only to c and s.
            spec.bNarrowHint = true;
            break;
        case 'l':
            ++m_p;
            if (*m_p == 'l') { ++m_p; spec.length = ELength::ll; }
            else { spec.length = ELength::l; spec.bWideHint = true; }
            break;
        case 'w':
            ++m_p;
            spec.length = ELength::l;
            spec.bWideHint = true;
            break;
        case 'L':
            ++m_p;
            spec.length = ELength::L;
            break;
        case 'q': case 'j':
            ++m_p;
            spec.length = ELength::ll;
            break;
        case 'z': case 't':
            ++m_p;
            spec.length = ELength::size;
            break;
        case 'I':
            if (m_p[1] == '6' && m_p[2] == '4') { m_p += 3; spec.length = ELength::ll; }
            else if (m_p[1] == '3' && m_p[2] == '2') { m_p += 3; spec.length = ELength::None; }
            else { ++m_p; spec.length = ELength::size; }
            break;
        default:
            break;
        }
    }

    // "l" is 32 bits wide, as long is on Windows.
    void Signed(const CSpec& spec, char conv)
    {
        long long v;
        switch (spec.length) {
        // Small types arrive promoted to int and are cut back to their own width here: %hhd with
        // 200 prints -56.
        case ELength::hh: v = static_cast<signed char>(va_arg(*m_pArgs, int)); break;
        case ELength::h: v = static_cast<short>(va_arg(*m_pArgs, int)); break;
        case ELength::ll: case ELength::size: v = va_arg(*m_pArgs, long long); break;
        default: v = va_arg(*m_pArgs, int); break;
        }
        // Whatever was taken is now a long long, so one "ll" spec serves every length.
        m_out += Traits::FromAscii(CFormatNumber(NumberSpec(spec, "ll", conv).c_str(), v));
    }

    void Unsigned(const CSpec& spec, char conv)
    {
        unsigned long long v;
        switch (spec.length) {
        // Cutting to the unsigned type drops the upper bits: %hx with 0x12345 prints 2345.
        case ELength::hh: v = static_cast<unsigned char>(va_arg(*m_pArgs, unsigned)); break;
        case ELength::h: v = static_cast<unsigned short>(va_arg(*m_pArgs, unsigned)); break;
        case ELength::ll: case ELength::size: v = va_arg(*m_pArgs, unsigned long long); break;
        default: v = va_arg(*m_pArgs, unsigned); break;
        }
        m_out += Traits::FromAscii(CFormatNumber(NumberSpec(spec, "ll", conv).c_str(), v));
    }

    // Windows writes a pointer as all its hex digits in upper case.
    void Pointer(const CSpec& spec)
    {
        const auto v = reinterpret_cast<uintptr_t>(va_arg(*m_pArgs, void*));
        // Only alignment and width carry over; zero flag and precision are ignored. "%20p" gives
        // four spaces and 16 digits.
        CSpec text;
        text.bLeft = spec.bLeft;
        text.nWidth = spec.nWidth;
        Pad(text, Traits::FromAscii(CFormatNumber("%016llX", static_cast<unsigned long long>(v))));
    }

    void Char(const CSpec& spec, CharT conv)
    {
        const int v = va_arg(*m_pArgs, int);
        String text;
        if (Traits::ArgIsOwnWidth(conv, spec)) {
            // The length is given, not searched for, so a character of value 0 is written too.
            text.assign(1, static_cast<CharT>(v));
        } else {
            const Other ch = static_cast<Other>(v);
            text = Traits::FromOther(&ch, 1);
        }
        Pad(spec, text);
    }

    void Str(const CSpec& spec, CharT conv)
    {
        // The precision limits the units read from the argument, before any conversion: %.2S in an
        // 8-bit format takes two UTF-16 units, which can become six bytes of UTF-8.
        const size_t nMax = spec.nPrecision < 0 ? SIZE_MAX : static_cast<size_t>(spec.nPrecision);
        String text;
        if (Traits::ArgIsOwnWidth(conv, spec)) {
            const CharT* p = va_arg(*m_pArgs, const CharT*);
            text = p ? Traits::FromOwn(p, Traits::OwnLength(p, nMax)) : Null(nMax);
        } else {
            const Other* p = va_arg(*m_pArgs, const Other*);
            text = p ? Traits::FromOther(p, Traits::OtherLength(p, nMax)) : Null(nMax);
        }
        Pad(spec, text);
    }

    static String Null(size_t nMax)
    {
        // The precision cuts this text as well, so a null with %.3s prints "(nu".
        const std::string s = "(null)";
        return Traits::FromAscii(s.substr(0, std::min(nMax, s.size())));
    }

    // Windows pads strings and characters with zeros too when asked.
    void Pad(const CSpec& spec, const String& text)
    {
        // Width counts CharT units after conversion, so in an 8-bit format a kana fills three
        // places. Text longer than the width is never cut.
        const size_t nWidth = static_cast<size_t>(spec.nWidth);
        const size_t nPad = nWidth > text.size() ? nWidth - text.size() : 0;
        if (spec.bLeft) {
            m_out += text;
            m_out.append(nPad, ' ');
        } else {
            // Zeros go on the left only: "%05s" with "ab" gives "000ab", while "%-05s" pads with
            // spaces.
            m_out.append(nPad, spec.bZero ? '0' : ' ');
            m_out += text;
        }
    }

    const CharT* m_p;
    va_list* m_pArgs;
    String m_out;
};

} // namespace

std::u16string KwFormatV(const char16_t* pszFormat, va_list args)
{
    // The copy leaves the caller's list where it was. It is also needed for its address: where
    // va_list is an array type, a parameter of that type is really a pointer, and &args would not
    // be a va_list*.
    va_list ap;
    va_copy(ap, args);
    std::u16string out = CFormatter<char16_t>(pszFormat, &ap).Run();
    va_end(ap);
    return out;
}

std::string KwFormatVA(const char* pszFormat, va_list args)
{
    va_list ap;
    va_copy(ap, args);
    std::string out = CFormatter<char>(pszFormat, &ap).Run();
    va_end(ap);
    return out;
}

std::u16string KwFormat(const char16_t* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::u16string out = KwFormatV(pszFormat, args);
    va_end(args);
    return out;
}

std::string KwFormatArgsA(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    std::string out = KwFormatVA(pszFormat, args);
    va_end(args);
    return out;
}
