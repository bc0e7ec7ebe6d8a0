#include "platform/ProfileIni.h"

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/NamedSegment.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

// The file is read whole on every call, as Windows does without its cache,
// so a value written by another process is seen at once. Reading trusts
// nothing: any byte sequence gives some lines, never a failure.
namespace {

enum class EEncoding { Ansi, Utf16, Utf8 };

struct CIniText {
    EEncoding enc = EEncoding::Ansi;
    std::vector<std::u16string> lines;
};

const char16_t* kBlanks = u" \t";

std::u16string Trim(std::u16string_view s)
{
    size_t b = s.find_first_not_of(kBlanks);
    if (b == std::u16string_view::npos) return std::u16string();
    size_t e = s.find_last_not_of(kBlanks);
    return std::u16string(s.substr(b, e - b + 1));
}

bool EqualNoCase(const std::u16string& a, const char16_t* b)
{
    return CString(a).CompareNoCase(b) == 0;
}

std::optional<std::string> ReadAll(const std::string& strLocal)
{
    int fd = ::open(strLocal.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

CIniText Parse(const std::string& data)
{
    CIniText ini;
    std::u16string text;
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) {
        ini.enc = EEncoding::Utf16;
        text = kw::Utf16LeBytesToUnits(std::string_view(data).substr(2));
    } else if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ini.enc = EEncoding::Utf8;
        text = kw::Utf8ToUtf16(std::string_view(data).substr(3));
    } else {
        text = kw::Cp932ToUtf16(data);
    }
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find_first_of(u"\r\n", pos);
        if (e == std::u16string::npos) e = text.size();
        ini.lines.push_back(text.substr(pos, e - pos));
        if (e < text.size() && text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n') ++e;
        pos = e + 1;
    }
    return ini;
}

CIniText Load(const char16_t* pszFileName)
{
    auto data = ReadAll(kw::LocalPath(CString(pszFileName)));
    return data ? Parse(*data) : CIniText();
}

// The section a line opens, or nothing.
std::optional<std::u16string> SectionOf(const std::u16string& line)
{
    std::u16string t = Trim(line);
    if (t.empty() || t[0] != u'[') return std::nullopt;
    size_t e = t.find(u']');
    return Trim(std::u16string_view(t).substr(1, e == std::u16string::npos ? std::u16string::npos : e - 1));
}

struct CKeyLine {
    std::u16string key;
    std::u16string value;
};

std::optional<CKeyLine> KeyOf(const std::u16string& line)
{
    std::u16string t = Trim(line);
    if (t.empty() || t[0] == u';') return std::nullopt;
    size_t eq = t.find(u'=');
    CKeyLine kl;
    kl.key = Trim(std::u16string_view(t).substr(0, eq));
    if (eq != std::u16string::npos) {
        kl.value = Trim(std::u16string_view(t).substr(eq + 1));
        if (kl.value.size() >= 2 && (kl.value[0] == u'"' || kl.value[0] == u'\'') && kl.value.back() == kl.value[0])
            kl.value = kl.value.substr(1, kl.value.size() - 2);
    }
    return kl;
}

// [first, last) line range of the body of the first matching section.
bool FindSection(const CIniText& ini, const char16_t* pszApp, size_t& nHeader, size_t& nEnd)
{
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        auto sec = SectionOf(ini.lines[i]);
        if (!sec || !EqualNoCase(*sec, pszApp)) continue;
        nHeader = i;
        nEnd = i + 1;
        while (nEnd < ini.lines.size() && !SectionOf(ini.lines[nEnd])) ++nEnd;
        return true;
    }
    return false;
}

std::optional<std::u16string> FindValue(const CIniText& ini, const char16_t* pszApp, const char16_t* pszKey)
{
    size_t h = 0, e = 0;
    if (!FindSection(ini, pszApp, h, e)) return std::nullopt;
    for (size_t i = h + 1; i < e; ++i) {
        auto kl = KeyOf(ini.lines[i]);
        if (kl && EqualNoCase(kl->key, pszKey)) return kl->value;
    }
    return std::nullopt;
}

// Windows' rule for a list that does not fit: as much as fits, then two
// NULs that end inside the buffer, answering nSize - 2. Sizes stay
// unsigned and n never passes nSize - 1 (the final NUL's place), so the
// room left can never wrap.
DWORD CopyList(const std::vector<std::u16string>& items, char16_t* pszOut, DWORD nSize)
{
    if (nSize < 2) {
        if (nSize == 1) pszOut[0] = 0;
        return 0;
    }
    const size_t nLast = nSize - 1;
    size_t n = 0;
    for (const auto& it : items) {
        if (it.size() + 1 > nLast - n) {
            const size_t nFit = n < nSize - 2 ? std::min(it.size(), nSize - 2 - n) : 0;
            std::memcpy(pszOut + n, it.data(), nFit * sizeof(char16_t));
            pszOut[nSize - 2] = 0;
            pszOut[nSize - 1] = 0;
            return nSize - 2;
        }
        std::memcpy(pszOut + n, it.data(), it.size() * sizeof(char16_t));
        n += it.size();
        pszOut[n++] = 0;
    }
    pszOut[n] = 0;
    return static_cast<DWORD>(n);
}

// A write reads the file, changes one line and writes it whole, so two
// writers at once would each drop the other's change. Windows serialises
// profile writes on the machine; here this user's writers, in any thread
// or process, take turns on a lock file (the lock goes with the
// descriptor, also when a writer dies).
class CWriteTurn {
public:
    CWriteTurn()
    {
        const std::string strFolder = kw::IpcFolder();
        if (strFolder.empty()) return;
        m_fd = ::open((strFolder + "/profile.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0) return;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        while (::fcntl(m_fd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {}
    }
    ~CWriteTurn() { if (m_fd >= 0) ::close(m_fd); }
    CWriteTurn(const CWriteTurn&) = delete;
    CWriteTurn& operator=(const CWriteTurn&) = delete;

private:
    int m_fd = -1;
};

bool Save(const CIniText& ini, const char16_t* pszFileName)
{
    std::u16string text;
    for (const auto& l : ini.lines) {
        text += l;
        text += u"\r\n";
    }
    std::string bytes;
    switch (ini.enc) {
    case EEncoding::Utf16: bytes = "\xFF\xFE" + kw::Utf16UnitsToLeBytes(text); break;
    case EEncoding::Utf8: bytes = "\xEF\xBB\xBF" + kw::Utf16ToUtf8(text); break;
    case EEncoding::Ansi: bytes = kw::Utf16ToCp932(text); break;
    }
    return kw::SafeWriteFile(CString(pszFileName), bytes.data(), bytes.size()) == CFileException::none;
}

// The default without its trailing blanks, as the profile functions answer
// a missing key.
std::u16string DefaultValue(const char16_t* pszDefault)
{
    std::u16string d = pszDefault ? pszDefault : u"";
    d.erase(d.find_last_not_of(u' ') + 1);
    return d;
}

// The value, or the default.
std::u16string ValueOrDefault(const CIniText& ini, const char16_t* pszApp, const char16_t* pszKey,
                              const char16_t* pszDefault)
{
    if (auto v = FindValue(ini, pszApp, pszKey)) return *v;
    return DefaultValue(pszDefault);
}

// The leading integer of a value, as GetPrivateProfileInt reads it.
UINT ProfileInt(const std::u16string& s)
{
    size_t i = 0;
    bool bNeg = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) bNeg = s[i++] == u'-';
    uint32_t n = 0;
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        for (i += 2; i < s.size(); ++i) {
            char16_t c = s[i];
            int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                  : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : -1;
            if (d < 0) break;
            n = n * 16 + static_cast<uint32_t>(d);
        }
    } else {
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) n = n * 10 + static_cast<uint32_t>(s[i] - u'0');
    }
    return bNeg ? 0u - n : n;
}

} // namespace

DWORD GetPrivateProfileString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                              char16_t* pszReturnedString, DWORD nSize, const char16_t* pszFileName)
{
    if (!pszReturnedString || nSize == 0 || !pszFileName) return 0;
    CIniText ini = Load(pszFileName);
    if (!pszAppName) {
        std::vector<std::u16string> names;
        for (const auto& l : ini.lines)
            if (auto s = SectionOf(l)) names.push_back(*s);
        return CopyList(names, pszReturnedString, nSize);
    }
    if (!pszKeyName) {
        std::vector<std::u16string> keys;
        size_t h = 0, e = 0;
        if (FindSection(ini, pszAppName, h, e))
            for (size_t i = h + 1; i < e; ++i)
                if (auto kl = KeyOf(ini.lines[i])) keys.push_back(kl->key);
        return CopyList(keys, pszReturnedString, nSize);
    }
    const std::u16string value = ValueOrDefault(ini, pszAppName, pszKeyName, pszDefault);
    DWORD n = static_cast<DWORD>(std::min<size_t>(value.size(), nSize - 1));
    std::memcpy(pszReturnedString, value.data(), n * sizeof(char16_t));
    pszReturnedString[n] = 0;
    return n;
}

UINT GetPrivateProfileInt(const char16_t* pszAppName, const char16_t* pszKeyName, INT nDefault,
                          const char16_t* pszFileName)
{
    if (!pszAppName || !pszKeyName || !pszFileName) return static_cast<UINT>(nDefault);
    auto v = FindValue(Load(pszFileName), pszAppName, pszKeyName);
    // "Key=" (or a pair of empty quotes) reads as a missing key.
    if (!v || v->empty()) return static_cast<UINT>(nDefault);
    return ProfileInt(*v);
}

BOOL WritePrivateProfileString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszString,
                               const char16_t* pszFileName)
{
    if (!pszAppName || !pszFileName) return FALSE;
    CWriteTurn turn;
    CIniText ini = Load(pszFileName);
    size_t h = 0, e = 0;
    bool bFound = FindSection(ini, pszAppName, h, e);
    if (!pszKeyName) {
        if (!bFound) return TRUE;
        ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(h), ini.lines.begin() + static_cast<ptrdiff_t>(e));
        return Save(ini, pszFileName);
    }
    if (!bFound) {
        if (!pszString) return TRUE;
        ini.lines.push_back(u"[" + std::u16string(pszAppName) + u"]");
        ini.lines.push_back(std::u16string(pszKeyName) + u"=" + pszString);
        return Save(ini, pszFileName);
    }
    for (size_t i = h + 1; i < e; ++i) {
        auto kl = KeyOf(ini.lines[i]);
        if (!kl || !EqualNoCase(kl->key, pszKeyName)) continue;
        if (pszString)
            ini.lines[i] = kl->key + u"=" + pszString;
        else
            ini.lines.erase(ini.lines.begin() + static_cast<ptrdiff_t>(i));
        return Save(ini, pszFileName);
    }
    if (!pszString) return TRUE;
    // After the section's last line that is not blank.
    size_t nAt = e;
    while (nAt > h + 1 && Trim(ini.lines[nAt - 1]).empty()) --nAt;
    ini.lines.insert(ini.lines.begin() + static_cast<ptrdiff_t>(nAt), std::u16string(pszKeyName) + u"=" + pszString);
    return Save(ini, pszFileName);
}

namespace {

// Where each name of a file read once is found: the first section of each
// name and, in that section, the first value of each key, both under
// their lower-case form, so that a look-up costs one hash whatever the
// file's size and the file is walked once. Lines before the first section
// and the keys of a later section of a name already seen are never found,
// as the search of the profile functions never reaches them.
struct CIniIndex {
    std::unordered_map<std::u16string, std::unordered_map<std::u16string, std::u16string>> sections;
    std::vector<std::u16string> names;   // every section line's name, in file order
};

std::u16string Folded(const std::u16string& s) { return CString(s).MakeLower().str(); }

CIniIndex Index(const CIniText& ini)
{
    CIniIndex index;
    std::unordered_map<std::u16string, std::u16string>* pValues = nullptr;
    for (const auto& line : ini.lines) {
        if (auto sec = SectionOf(line)) {
            auto [it, bNew] = index.sections.try_emplace(Folded(*sec));
            pValues = bNew ? &it->second : nullptr;
            index.names.push_back(std::move(*sec));
            continue;
        }
        if (!pValues) continue;
        if (auto kl = KeyOf(line)) pValues->try_emplace(Folded(kl->key), std::move(kl->value));
    }
    return index;
}

const std::u16string* Lookup(const CIniIndex& index, const char16_t* pszApp, const char16_t* pszKey)
{
    if (!pszApp || !pszKey) return nullptr;
    const auto sec = index.sections.find(Folded(pszApp));
    if (sec == index.sections.end()) return nullptr;
    const auto value = sec->second.find(Folded(pszKey));
    return value == sec->second.end() ? nullptr : &value->second;
}

} // namespace

namespace kw {

struct CProfileText::CImpl {
    CIniIndex index;
};

CProfileText::CProfileText() : m_pImpl(std::make_shared<CImpl>()) {}

CProfileText::CProfileText(const CString& strFileName) : CProfileText()
{
    if (auto data = ReadAll(kw::LocalPath(strFileName))) *this = FromBytes(*data);
}

CProfileText CProfileText::FromBytes(std::string_view bytes)
{
    CProfileText text;
    text.m_pImpl = std::make_shared<CImpl>(CImpl{Index(Parse(std::string(bytes)))});
    text.m_nBytes = bytes.size();
    return text;
}

CString CProfileText::GetString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                                size_t nMaxChars) const
{
    const std::u16string* pValue = Lookup(m_pImpl->index, pszAppName, pszKeyName);
    std::u16string value = pValue ? pValue->substr(0, nMaxChars) : DefaultValue(pszDefault).substr(0, nMaxChars);
    return CString(value);
}

UINT CProfileText::GetInt(const char16_t* pszAppName, const char16_t* pszKeyName, INT nDefault) const
{
    const std::u16string* pValue = Lookup(m_pImpl->index, pszAppName, pszKeyName);
    if (!pValue || pValue->empty()) return static_cast<UINT>(nDefault);
    return ProfileInt(*pValue);
}

std::vector<std::u16string> CProfileText::GetSectionNames() const { return m_pImpl->index.names; }

CString GetIniString(const char16_t* pszAppName, const char16_t* pszKeyName, const char16_t* pszDefault,
                     const char16_t* pszFileName)
{
    if (!pszAppName || !pszKeyName || !pszFileName) return CString(pszDefault);
    return CString(ValueOrDefault(Load(pszFileName), pszAppName, pszKeyName, pszDefault));
}

} // namespace kw
