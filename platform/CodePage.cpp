#include "platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include <iconv.h>

namespace kw {
namespace {

constexpr char16_t kReplacement = u'\xFFFD';

void SetOk(bool* pbOk, bool bOk)
{
    if (pbOk) *pbOk = bOk;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when the
// bytes there are not a valid shortest-form sequence of a scalar value.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { cp = b0; return 1; }
    size_t n;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) { n = 2; cp = b0 & 0x1F; min = 0x80; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { n = 3; cp = b0 & 0x0F; min = 0x800; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { n = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Set when this thread's pair has ended; being trivially destructible it
// can still be read by destructors that run after the pair's (the static
// objects of the program, which end after the main thread's locals).
thread_local bool t_bPairEnded = false;

// iconv descriptors keep shift state and are not safe to share between
// threads, so each thread opens its own pair on first use.
class CIconvPair {
public:
    CIconvPair()
    {
        const char* pszUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
        m_toUtf16 = iconv_open(pszUtf16, "CP932");
        m_fromUtf16 = iconv_open("CP932", pszUtf16);
    }
    ~CIconvPair()
    {
        if (m_toUtf16 != Invalid()) iconv_close(m_toUtf16);
        if (m_fromUtf16 != Invalid()) iconv_close(m_fromUtf16);
        m_toUtf16 = m_fromUtf16 = Invalid();
    }
    CIconvPair(const CIconvPair&) = delete;
    CIconvPair& operator=(const CIconvPair&) = delete;

    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t ToUtf16() const { return m_toUtf16; }
    iconv_t FromUtf16() const { return m_fromUtf16; }

private:
    iconv_t m_toUtf16;
    iconv_t m_fromUtf16;
};

struct CThreadPair {
    CIconvPair pair;
    ~CThreadPair() { t_bPairEnded = true; }
};

CIconvPair& Descriptors()
{
    thread_local CThreadPair s_pair;
    return s_pair.pair;
}

// The thread's pair, or once it has ended (a conversion from a static
// object's destructor at exit) a pair opened for the one call.
class CPairForCall {
public:
    CPairForCall()
    {
        if (t_bPairEnded) m_pOwn = std::make_unique<CIconvPair>();
    }
    const CIconvPair& Get() const { return m_pOwn ? *m_pOwn : Descriptors(); }

private:
    std::unique_ptr<CIconvPair> m_pOwn;
};

// Runs cd over the input in steps. A bad or cut-off sequence is skipped by
// skipUnits(input position) input bytes and, unless strict, replaced by
// `replacement`. Returns false when a strict conversion met bad input.
template <class Out, class Skip>
bool RunIconv(iconv_t cd, const char* pIn, size_t cbIn, Out& out, bool bStrict,
              std::string_view replacement, Skip skipBytes)
{
    if (cd == CIconvPair::Invalid()) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    using Unit = typename Out::value_type;
    char buffer[1024];
    char* pSrc = const_cast<char*>(pIn);
    size_t cbLeft = cbIn;
    bool bOk = true;
    while (cbLeft > 0) {
        char* pDst = buffer;
        size_t cbRoom = sizeof(buffer);
        const size_t r = iconv(cd, &pSrc, &cbLeft, &pDst, &cbRoom);
        const int err = errno;
        const size_t cbOut = static_cast<size_t>(pDst - buffer);
        out.append(reinterpret_cast<const Unit*>(buffer), cbOut / sizeof(Unit));
        if (r != static_cast<size_t>(-1)) break;
        if (err == E2BIG) continue;
        // EILSEQ or EINVAL: bad or incomplete input at pSrc.
        if (bStrict) { bOk = false; break; }
        out.append(reinterpret_cast<const Unit*>(replacement.data()), replacement.size() / sizeof(Unit));
        const size_t cbSkip = std::min(cbLeft, skipBytes(pSrc, cbLeft));
        pSrc += cbSkip;
        cbLeft -= cbSkip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return bOk;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view s, bool bStrict, bool* pbOk)
{
    std::u16string out;
    out.reserve(s.size());
    bool bOk = true;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const size_t n = DecodeUtf8(s, i, cp);
        if (n == 0) {
            if (bStrict) { bOk = false; break; }
            out += kReplacement;
            ++i;
            continue;
        }
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    SetOk(pbOk, bOk);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s, bool bStrict, bool* pbOk)
{
    std::string out;
    out.reserve(s.size());
    bool bOk = true;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            if (bStrict) { bOk = false; break; }
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    SetOk(pbOk, bOk);
    return out;
}

std::u16string Cp932ToUtf16(std::string_view s, bool bStrict, bool* pbOk)
{
    std::u16string out;
    out.reserve(s.size());
    const char16_t rep = kReplacement;
    // A bad lead byte is dropped alone, so the byte after it gets its own
    // chance as the start of a character.
    const CPairForCall pair;
    const bool bOk = RunIconv(pair.Get().ToUtf16(), s.data(), s.size(), out, bStrict,
                              std::string_view(reinterpret_cast<const char*>(&rep), sizeof(rep)),
                              [](const char*, size_t) { return size_t{1}; });
    SetOk(pbOk, bOk);
    return out;
}

std::string Utf16ToCp932(std::u16string_view s, bool bStrict, bool* pbOk)
{
    std::string out;
    out.reserve(s.size() * 2);
    const CPairForCall pair;
    const bool bOk = RunIconv(pair.Get().FromUtf16(), reinterpret_cast<const char*>(s.data()),
                              s.size() * sizeof(char16_t), out, bStrict, "?",
                              [](const char* p, size_t cb) {
                                  char16_t u[2] = {0, 0};
                                  std::memcpy(u, p, cb >= 4 ? 4 : 2);
                                  // A whole surrogate pair stands for one character and one "?".
                                  const bool bPair = u[0] >= 0xD800 && u[0] <= 0xDBFF && u[1] >= 0xDC00 && u[1] <= 0xDFFF;
                                  return bPair ? size_t{4} : size_t{2};
                              });
    SetOk(pbOk, bOk);
    return out;
}

std::u16string ToUtf16(UINT nCodePage, std::string_view s, bool bStrict, bool* pbOk)
{
    switch (nCodePage) {
    case CP_UTF8:
        return Utf8ToUtf16(s, bStrict, pbOk);
    case CP_UTF16LE:
        SetOk(pbOk, bStrict ? s.size() % 2 == 0 : true);
        return Utf16LeBytesToUnits(s);
    case CP_ACP:
    case CP_932:
        return Cp932ToUtf16(s, bStrict, pbOk);
    default:
        SetOk(pbOk, false);
        return std::u16string();
    }
}

std::string FromUtf16(UINT nCodePage, std::u16string_view s, bool bStrict, bool* pbOk)
{
    switch (nCodePage) {
    case CP_UTF8:
        return Utf16ToUtf8(s, bStrict, pbOk);
    case CP_UTF16LE:
        SetOk(pbOk, true);
        return Utf16UnitsToLeBytes(s);
    case CP_ACP:
    case CP_932:
        return Utf16ToCp932(s, bStrict, pbOk);
    default:
        SetOk(pbOk, false);
        return std::string();
    }
}

size_t Utf16ToCp932Field(std::u16string_view s, char* pField, size_t cbField)
{
    if (pField == nullptr || cbField == 0) return 0;
    const std::string bytes = Utf16ToCp932(s);
    size_t n = 0;
    while (n < bytes.size()) {
        const size_t cbChar = (kw::IsCp932LeadByte(static_cast<unsigned char>(bytes[n])) && n + 1 < bytes.size()) ? 2 : 1;
        if (n + cbChar > cbField - 1) break;
        n += cbChar;
    }
    std::memcpy(pField, bytes.data(), n);
    std::memset(pField + n, 0, cbField - n);
    return n;
}

std::u16string Cp932FieldToUtf16(const char* pField, size_t cbField)
{
    if (pField == nullptr) return std::u16string();
    return Cp932ToUtf16(std::string_view(pField, strnlen(pField, cbField)));
}

std::u16string Utf16LeBytesToUnits(std::string_view bytes)
{
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return out;
}

std::string Utf16UnitsToLeBytes(std::u16string_view units)
{
    std::string out(units.size() * 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        out[2 * i] = static_cast<char>(units[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return out;
}

bool IsCp932LeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace kw
