/*
 * Answers the Windows registry calls from folders and text files: each key is a folder with a
 * lower-case name under one store folder, holding a file of its values and a file of its subkeys'
 * names as first spelt. An open handle carries only the key's path, so each query reads the files
 * anew and sees what other processes wrote. Calls that change the store hold CStoreLock from
 * before they read until after they save; the reading calls take no lock. The CKwAppProfile
 * methods open a section's key, do their work through these calls and close it again.
 */
#include "platform/Registry.h"

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

// A key file holds one line per value, "<type> <name> <data>", with the
// name %-escaped UTF-8 and the data as hexadecimal bytes. A file that does
// not parse gives the values read before the bad line.
struct KwRegKey {
    // Relative to StoreFolder(): the root's name, then the lower-case parts joined by slashes, as
    // in "HKEY_CURRENT_USER/software/app".
    std::string strFolder;  // the key's folder in the store
    // Set only for the two static roots, which RegCloseKey must not free and RegDeleteTree refuses
    // to empty.
    bool bRoot = false;
};

namespace {

KwRegKey s_hkcu{"HKEY_CURRENT_USER", true};
KwRegKey s_hklm{"HKEY_LOCAL_MACHINE", true};

// One line of a key file, decoded. The name keeps the spelling it was first stored with; data
// holds the raw bytes, so a REG_SZ is UTF-16LE with its NUL.
struct CValue {
    DWORD nType;
    std::u16string name;
    std::string data;
};

std::string StoreFolder()
{
    const char* p = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset. With HOME=/home/u the store is then
    // /home/u/.config/kwcaption/registry.
    std::string base = p && *p ? p : std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
    return base + "/kwcaption/registry";
}

std::string KeyFile(const KwRegKey* k) { return StoreFolder() + "/" + k->strFolder + "/values.kwreg"; }

// Beside the values, the names of the key's subkeys as first given, one
// %-escaped UTF-8 line each, in creation order.
std::string SubkeyFile(const std::string& strFolder) { return StoreFolder() + "/" + strFolder + "/keys.kwreg"; }

// A space separates the fields of a line and a newline ends it, so neither may stand raw in a
// name, nor may the escape sign itself: "My Key" becomes "My%20Key". Bytes of 0x80 and above pass
// unchanged.
std::string Escape(const std::string& s)
{
    std::string r;
    char buf[4];
    // Must be unsigned: as a negative char, a UTF-8 byte above 0x7F would count as below 0x20 and
    // be escaped.
    for (unsigned char c : s) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            snprintf(buf, sizeof(buf), "%%%02X", c);
            r += buf;
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

// Undoes both encodings of a key file. With bEscaped, plain characters are copied and only "%XX"
// is decoded; without it each two digits are one byte, so "4142" gives "AB". A pair cut short
// gives nothing, which the loaders take as a bad line.
std::optional<std::string> Unhex(std::string_view s, bool bEscaped)
{
    std::string r;
    for (size_t i = 0; i < s.size();) {
        if (bEscaped && s[i] != '%') { r += s[i++]; continue; }
        if (bEscaped) ++i;
        if (i + 2 > s.size()) return std::nullopt;
        char* end = nullptr;
        std::string two(s.substr(i, 2));
        long v = std::strtol(two.c_str(), &end, 16);
        // Both characters must have been used up: in "4G" strtol stops after the first, and the
        // text is refused.
        if (end != two.c_str() + 2) return std::nullopt;
        r += static_cast<char>(v);
        i += 2;
    }
    return r;
}

// A key whose values file is missing or cannot be opened reads as a key without values. The order
// is that of the file, which gives RegEnumValue its indexes.
std::vector<CValue> LoadKey(const KwRegKey* k)
{
    std::vector<CValue> values;
    int fd = ::open(KeyFile(k).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return values;
    std::string text;
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof(buf))) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        std::string_view line(text.data() + pos, e - pos);
        pos = e + 1;
        // The second search starts just past the first space, so an empty name works: in "4
        // 05000000" the spaces are at 1 and 2 and the name between them has no length. Without a
        // first space, npos is passed on and s2 is npos too.
        size_t s1 = line.find(' '), s2 = line.find(' ', s1 == std::string_view::npos ? s1 : s1 + 1);
        if (s1 == std::string_view::npos || s2 == std::string_view::npos) break;
        auto name = Unhex(line.substr(s1 + 1, s2 - s1 - 1), true);
        auto data = Unhex(line.substr(s2 + 1), false);
        if (!name || !data) break;
        values.push_back({static_cast<DWORD>(std::strtoul(std::string(line.substr(0, s1)).c_str(), nullptr, 10)),
                          kw::Utf8ToUtf16(*name), *data});
    }
    return values;
}

// Writes the whole file again from values, so the caller must hold the store lock since it loaded
// them. A REG_DWORD 5 named "Size" becomes the line "4 Size 05000000", its bytes in memory order.
bool SaveKey(const KwRegKey* k, const std::vector<CValue>& values)
{
    std::string text;
    for (const auto& v : values) {
        text += std::to_string(v.nType) + " " + Escape(kw::Utf16ToUtf8(v.name)) + " ";
        char buf[3];
        for (unsigned char c : v.data) {
            snprintf(buf, sizeof(buf), "%02X", c);
            text += buf;
        }
        text += '\n';
    }
    return kw::SafeWriteLocalFile(KeyFile(k), text.data(), text.size()) == 0;
}

// Writers of the whole store take turns on one lock file; the lock goes
// with the descriptor, also when a writer dies. A store whose folder cannot
// be made answers as a key Windows may not write.
class CStoreLock {
public:
    CStoreLock()
    {
        // The lock file lies in the store folder, so the folder must exist before the file can be
        // opened. A failure here or at the open leaves m_fd at -1, which Status() reports.
        std::error_code ec;
        std::filesystem::create_directories(StoreFolder(), ec);
        if (ec) return;
        m_fd = ::open((StoreFolder() + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        // Zero start and length cover the whole file, and open file description locks need l_pid
        // to be zero. Such a lock belongs to this open, not to the process, so threads exclude
        // each other too. For the same reason a function that holds a CStoreLock must not call one
        // that takes another: it would wait for itself.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // A signal can interrupt the wait; only then is it begun again.
        while (::fcntl(m_fd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {}
    }
    ~CStoreLock() { if (m_fd >= 0) ::close(m_fd); }
    LSTATUS Status() const { return m_fd >= 0 ? ERROR_SUCCESS : ERROR_ACCESS_DENIED; }

private:
    int m_fd = -1;
};

// A null name and an empty one both mean the key's unnamed value.
bool SameName(const std::u16string& a, const char16_t* b) { return CString(a).CompareNoCase(b ? b : u"") == 0; }

std::string ReadWhole(const std::string& strPath)
{
    std::string text;
    int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof(buf))) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

// Gives the list as stored, stopping at a line that does not decode. It may name folders that are
// gone or repeat a name in another case; RegEnumKeyEx sorts that out.
std::vector<std::u16string> LoadSubkeyNames(const std::string& strFolder)
{
    std::vector<std::u16string> names;
    std::string text = ReadWhole(SubkeyFile(strFolder));
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        auto name = Unhex(std::string_view(text).substr(pos, e - pos), true);
        pos = e + 1;
        if (!name) break;
        names.push_back(kw::Utf8ToUtf16(*name));
    }
    return names;
}

bool SaveSubkeyNames(const std::string& strFolder, const std::vector<std::u16string>& names)
{
    std::string text;
    for (const auto& n : names) text += Escape(kw::Utf16ToUtf8(n)) + "\n";
    return kw::SafeWriteLocalFile(SubkeyFile(strFolder), text.data(), text.size()) == 0;
}

// The parent's folder of a key folder; empty for a root.
std::string ParentFolder(const std::string& strFolder)
{
    size_t n = strFolder.rfind('/');
    return n == std::string::npos ? std::string() : strFolder.substr(0, n);
}

} // namespace

const HKEY HKEY_CURRENT_USER = &s_hkcu;
const HKEY HKEY_LOCAL_MACHINE = &s_hklm;

namespace {

// Turns a subkey path into a folder path and answers with a new handle, which the caller frees
// with RegCloseKey. A null or empty lpSubKey gives a second handle to the same key. With bCreate
// the caller must hold the store lock, because the name lists are read, extended and saved here.
LSTATUS OpenOrCreate(HKEY hKey, const char16_t* lpSubKey, bool bCreate, HKEY* phkResult, DWORD* pdwDisposition)
{
    if (!hKey || !phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::string strFolder = hKey->strFolder;
    CString strSub(lpSubKey ? lpSubKey : u"");
    // A slash would otherwise stay inside a part and split it into folders later, past the test
    // for "." and ".." below.
    strSub.Replace(u'/', u'\\');
    int iStart = 0;
    std::vector<std::pair<std::string, std::u16string>> newKeys;  // parent folder, name as given
    for (CString part = strSub.Tokenize(u"\\", iStart); iStart >= 0; part = strSub.Tokenize(u"\\", iStart)) {
        // As folder names these mean the key itself and its parent, not a subkey.
        if (part == u"." || part == u"..") return ERROR_INVALID_PARAMETER;
        // Copied before MakeLower changes part, since the list of names keeps the caller's
        // spelling while the folder is lower-case.
        const std::u16string strGiven = part.GetString();
        part.MakeLower();
        const std::string strParent = strFolder;
        strFolder += "/" + part.ToUtf8();
        std::error_code ecPart;
        // Each level is tested before anything is made, so only the missing ones are noted. For
        // "Software\App" with Software present, newKeys gets just the pair of software's folder
        // and "App".
        if (bCreate && !std::filesystem::is_directory(StoreFolder() + "/" + strFolder, ecPart))
            newKeys.push_back({strParent, strGiven});
    }
    std::string strPath = StoreFolder() + "/" + strFolder;
    std::error_code ec;
    bool bExists = std::filesystem::is_directory(strPath, ec);
    if (!bExists) {
        if (!bCreate) return ERROR_FILE_NOT_FOUND;
        std::filesystem::create_directories(strPath, ec);
        if (ec) return ERROR_ACCESS_DENIED;
        // Names are added only once the folders exist, so a failed creation lists nothing. A
        // folder whose name did not reach the list is still found by RegEnumKeyEx, under its
        // lower-case name.
        for (const auto& [strParent, strName] : newKeys) {
            auto names = LoadSubkeyNames(strParent);
            names.push_back(strName);
            SaveSubkeyNames(strParent, names);
        }
    }
    if (pdwDisposition) *pdwDisposition = bExists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = new KwRegKey{strFolder, false};
    return ERROR_SUCCESS;
}

// Follows the Windows size protocol: null lpData asks for the size, and a buffer too small gets
// ERROR_MORE_DATA with the size needed. For 12 bytes of data and room for 8, *lpcbData becomes 12
// and nothing is copied. The type is set in each of these cases.
LSTATUS CopyData(const CValue& v, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    if (lpType) *lpType = v.nType;
    if (!lpcbData) return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD cb = static_cast<DWORD>(v.data.size());
    if (!lpData) { *lpcbData = cb; return ERROR_SUCCESS; }
    if (*lpcbData < cb) { *lpcbData = cb; return ERROR_MORE_DATA; }
    std::memcpy(lpData, v.data.data(), cb);
    *lpcbData = cb;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegCreateKeyEx(HKEY hKey, const char16_t* lpSubKey, DWORD, char16_t*, DWORD, REGSAM, void*, HKEY* phkResult,
                       DWORD* lpdwDisposition)
{
    if (phkResult) *phkResult = nullptr;
    CStoreLock lock;
    // Wrong parameters are answered before a failed lock, so the caller gets the same error for
    // them whether or not the store can be written.
    if (lock.Status() != ERROR_SUCCESS) return hKey && phkResult ? lock.Status() : ERROR_INVALID_PARAMETER;
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

LSTATUS RegOpenKeyEx(HKEY hKey, const char16_t* lpSubKey, DWORD, REGSAM, HKEY* phkResult)
{
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    // The roots are static objects, so closing one does nothing; any other handle is freed and
    // must not be used again.
    if (!hKey->bRoot) delete hKey;
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY hKey, const char16_t* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    for (const auto& v : LoadKey(hKey))
        if (SameName(v.name, lpValueName)) return CopyData(v, lpType, lpData, lpcbData);
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS RegSetValueEx(HKEY hKey, const char16_t* lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    // GetProfileInt reads a REG_DWORD into exactly four bytes, so no other size is stored under
    // that type.
    if (dwType == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
    // Taken before LoadKey, since the whole file is written back: a value another writer saved
    // between the load and the save would be lost.
    CStoreLock lock;
    if (lock.Status() != ERROR_SUCCESS) return lock.Status();
    auto values = LoadKey(hKey);
    std::string data(reinterpret_cast<const char*>(lpData), cbData);
    bool bFound = false;
    // An existing value keeps its place and its spelling; only type and data change, so the
    // indexes of RegEnumValue stay as they were. A new value goes to the end.
    for (auto& v : values)
        if (SameName(v.name, lpValueName)) { v.nType = dwType; v.data = data; bFound = true; break; }
    if (!bFound) values.push_back({dwType, lpValueName ? lpValueName : u"", data});
    return SaveKey(hKey, values) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, char16_t* lpValueName, DWORD* lpcchValueName, DWORD*, DWORD* lpType,
                     BYTE* lpData, DWORD* lpcbData)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    if (!lpValueName || !lpcchValueName) return ERROR_INVALID_PARAMETER;
    // Loaded again for each index, so deleting a value moves the later ones down by one. A caller
    // that deletes while it enumerates has to allow for that.
    auto values = LoadKey(hKey);
    if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
    const CValue& v = values[dwIndex];
    // The count includes room for the NUL on entry but not on return: a name of 5 characters needs
    // 6 and answers 5.
    if (*lpcchValueName <= v.name.size()) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, v.name.c_str(), (v.name.size() + 1) * sizeof(char16_t));
    *lpcchValueName = static_cast<DWORD>(v.name.size());
    // The name and its length are already filled in when this reports that the data buffer is too
    // small.
    return CopyData(v, lpType, lpData, lpcbData);
}

LSTATUS RegDeleteValue(HKEY hKey, const char16_t* lpValueName)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    CStoreLock lock;
    if (lock.Status() != ERROR_SUCCESS) return lock.Status();
    auto values = LoadKey(hKey);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!SameName(values[i].name, lpValueName)) continue;
        values.erase(values.begin() + static_cast<ptrdiff_t>(i));
        return SaveKey(hKey, values) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
    return ERROR_FILE_NOT_FOUND;
}

// ---- CKwAppProfile ----

HKEY CKwAppProfile::OpenSection(const char16_t* pszSection, bool bCreate) const
{
    // Gives an open key that the caller must close, or null on failure. Readers pass bCreate
    // false, so asking for a missing section does not create it.
    CString strKey = m_strKey + u"\\" + (pszSection ? pszSection : u"");
    HKEY h = nullptr;
    LSTATUS rc = bCreate ? RegCreateKeyEx(m_hRoot, strKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr)
                         : RegOpenKeyEx(m_hRoot, strKey, 0, KEY_READ, &h);
    return rc == ERROR_SUCCESS ? h : nullptr;
}

UINT CKwAppProfile::GetProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nDefault) const
{
    HKEY h = OpenSection(pszSection, false);
    if (!h) return static_cast<UINT>(nDefault);
    DWORD nType = 0, nValue = 0, cb = sizeof(nValue);
    LSTATUS rc = RegQueryValueEx(h, pszEntry, nullptr, &nType, reinterpret_cast<BYTE*>(&nValue), &cb);
    RegCloseKey(h);
    // A value of another type or size gives the default; a number stored as text is not converted.
    // A stored -1 comes back as 4294967295, since the result is unsigned.
    return rc == ERROR_SUCCESS && nType == REG_DWORD && cb == 4 ? nValue : static_cast<UINT>(nDefault);
}

CString CKwAppProfile::GetProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszDefault) const
{
    HKEY h = OpenSection(pszSection, false);
    if (!h) return CString(pszDefault);
    DWORD nType = 0, cb = 0;
    CString r(pszDefault);
    // The first query gets type and size, the second the data. Should the value grow in between,
    // the second fails and the default stands.
    if (RegQueryValueEx(h, pszEntry, nullptr, &nType, nullptr, &cb) == ERROR_SUCCESS && nType == REG_SZ) {
        std::string data(cb, '\0');
        if (RegQueryValueEx(h, pszEntry, nullptr, &nType, reinterpret_cast<BYTE*>(data.data()), &cb) == ERROR_SUCCESS) {
            std::u16string s = kw::Utf16LeBytesToUnits(data);
            // Drops the stored NUL and whatever follows it; data without a NUL is taken whole.
            r = CString(s.substr(0, s.find(u'\0')));
        }
    }
    RegCloseKey(h);
    return r;
}

// On success the caller owns *ppData and frees it with delete[]; on failure it is null and *pBytes
// is 0. A value of no bytes also answers FALSE.
BOOL CKwAppProfile::GetProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, BYTE** ppData, UINT* pBytes) const
{
    if (!ppData || !pBytes) return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    HKEY h = OpenSection(pszSection, false);
    if (!h) return FALSE;
    DWORD nType = 0, cb = 0;
    BOOL bOk = FALSE;
    if (RegQueryValueEx(h, pszEntry, nullptr, &nType, nullptr, &cb) == ERROR_SUCCESS && nType == REG_BINARY && cb > 0) {
        *ppData = new BYTE[cb];
        if (RegQueryValueEx(h, pszEntry, nullptr, &nType, *ppData, &cb) == ERROR_SUCCESS) {
            *pBytes = cb;
            bOk = TRUE;
        } else {
            delete[] *ppData;
            *ppData = nullptr;
        }
    }
    RegCloseKey(h);
    return bOk;
}

BOOL CKwAppProfile::WriteProfileInt(const char16_t* pszSection, const char16_t* pszEntry, int nValue)
{
    HKEY h = OpenSection(pszSection, true);
    if (!h) return FALSE;
    DWORD v = static_cast<DWORD>(nValue);
    LSTATUS rc = RegSetValueEx(h, pszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof(v));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

BOOL CKwAppProfile::WriteProfileString(const char16_t* pszSection, const char16_t* pszEntry, const char16_t* pszValue)
{
    HKEY h = OpenSection(pszSection, true);
    if (!h) return FALSE;
    LSTATUS rc;
    if (!pszValue) {
        rc = RegDeleteValue(h, pszEntry);
        // A value that was not there is already in the state asked for.
        if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
    } else {
        std::u16string s(pszValue);
        // REG_SZ data includes its terminator: "ab" is stored as 6 bytes, 610062000000 in the key
        // file.
        s += u'\0';
        std::string bytes = kw::Utf16UnitsToLeBytes(s);
        rc = RegSetValueEx(h, pszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    }
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

BOOL CKwAppProfile::WriteProfileBinary(const char16_t* pszSection, const char16_t* pszEntry, const BYTE* pData, UINT nBytes)
{
    HKEY h = OpenSection(pszSection, true);
    if (!h) return FALSE;
    LSTATUS rc = RegSetValueEx(h, pszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD* lpcchName, DWORD*, char16_t* lpClass,
                     DWORD* lpcchClass, FILETIME* lpftLastWriteTime)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
    // Listed names whose folder is gone are skipped; folders made before
    // the list existed follow the listed ones, by their stored name.
    std::vector<std::u16string> names;
    std::vector<std::string> seen;
    const std::string strBase = StoreFolder() + "/" + hKey->strFolder;
    std::error_code ec;
    for (const auto& n : LoadSubkeyNames(hKey->strFolder)) {
        std::string strLower = CString(n).MakeLower().ToUtf8();
        // "App" and "app" share one folder, so only the first spelling is listed.
        if (std::find(seen.begin(), seen.end(), strLower) != seen.end()) continue;
        if (!std::filesystem::is_directory(strBase + "/" + strLower, ec)) continue;
        seen.push_back(strLower);
        names.push_back(n);
    }
    std::vector<std::string> extra;
    for (std::filesystem::directory_iterator it(strBase, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        std::string strName = it->path().filename().string();
        if (std::find(seen.begin(), seen.end(), strName) == seen.end()) extra.push_back(strName);
    }
    // A directory is read in no fixed order; sorting keeps an index meaning the same key from one
    // call to the next.
    std::sort(extra.begin(), extra.end());
    for (const auto& e : extra) names.push_back(kw::Utf8ToUtf16(e));
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::u16string& name = names[dwIndex];
    if (*lpcchName <= name.size()) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *lpcchName = static_cast<DWORD>(name.size());
    // The store keeps neither a class nor a write time, so these answer as empty and zero.
    if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}

LSTATUS RegDeleteTree(HKEY hKey, const char16_t* lpSubKey)
{
    if (!hKey) return ERROR_INVALID_HANDLE;
    CStoreLock lock;
    if (lock.Status() != ERROR_SUCCESS) return lock.Status();
    std::error_code ec;
    // Without a subkey the key itself stays and its folder is emptied: subkeys, values file and
    // name list go together. A failure part way leaves what was already removed gone.
    if (!lpSubKey || !*lpSubKey) {
        if (hKey->bRoot) return ERROR_ACCESS_DENIED;
        const std::string strBase = StoreFolder() + "/" + hKey->strFolder;
        for (std::filesystem::directory_iterator it(strBase, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ecRemove;
            std::filesystem::remove_all(it->path(), ecRemove);
            if (ecRemove) return ERROR_ACCESS_DENIED;
        }
        return ec ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    }
    HKEY hSub = nullptr;
    LSTATUS rc = OpenOrCreate(hKey, lpSubKey, false, &hSub, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    // Copied first, because closing the handle frees the string.
    const std::string strFolder = hSub->strFolder;
    RegCloseKey(hSub);
    // Reached when the path adds no part to a root, so that the folder found has no parent.
    if (ParentFolder(strFolder).empty()) return ERROR_ACCESS_DENIED;   // a root itself
    // The folder goes before its name: if the list is not updated afterwards, RegEnumKeyEx skips a
    // name without a folder.
    std::filesystem::remove_all(StoreFolder() + "/" + strFolder, ec);
    if (ec) return ERROR_ACCESS_DENIED;
    const std::string strParent = ParentFolder(strFolder);
    // The extra 1 skips the slash: "HKEY_CURRENT_USER/software/app" leaves "app".
    const std::string strLeaf = strFolder.substr(strParent.size() + 1);
    auto names = LoadSubkeyNames(strParent);
    // The list holds names as given and strLeaf is lower-case, so each is lowered before
    // comparing; this removes the name in whatever spellings it was listed.
    std::erase_if(names, [&](const std::u16string& n) { return CString(n).MakeLower().ToUtf8() == strLeaf; });
    SaveSubkeyNames(strParent, names);
    return ERROR_SUCCESS;
}
