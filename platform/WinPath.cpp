#include "platform/WinPath.h"

#include "platform/LocalPathScope.h"
#include "platform/CodePage.h"
#include "platform/FolderNameCache.h"
#include "platform/ProfileIni.h"
#include "platform/ChangeNotices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace {

bool IsSep(char16_t ch) { return ch == u'\\' || ch == u'/'; }

bool IsDriveLetter(char16_t ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }

std::vector<std::u16string> SplitComponents(std::u16string_view s)
{
    std::vector<std::u16string> parts;
    std::u16string cur;
    for (char16_t ch : s) {
        if (IsSep(ch)) {
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

// Below a drive or share root Windows drops "." and stops ".." at the root,
// so "D:\..\..\etc" is "D:\etc"; mapping must never climb out of the folder
// the root maps to.
std::string JoinUnderRoot(std::string strRoot, const std::vector<std::u16string>& parts)
{
    std::vector<const std::u16string*> kept;
    for (const auto& p : parts) {
        if (p == u".") continue;
        if (p == u"..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(&p);
    }
    for (const auto* p : kept) {
        if (strRoot.empty() || strRoot.back() != '/') strRoot += '/';
        strRoot += kw::Utf16ToUtf8(*p);
    }
    return strRoot;
}

struct CPathMapSettings {
    std::string strRoot;
    struct timespec mtime = {};
    off_t size = -1;
    bool bLoaded = false;
    std::vector<std::pair<CString, std::string>> drives;  // letter -> folder
    std::vector<std::pair<CString, std::string>> uncs;    // \\server\share -> folder
};

std::vector<std::pair<CString, std::string>> ReadMapSection(const CString& strFile, const char16_t* pszSection)
{
    std::vector<std::pair<CString, std::string>> result;
    std::u16string keys(32768, u'\0');
    DWORD n = GetPrivateProfileString(pszSection, nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()), strFile);
    keys.resize(n);
    size_t pos = 0;
    while (pos < keys.size()) {
        size_t e = keys.find(u'\0', pos);
        if (e == std::u16string::npos) e = keys.size();
        CString key(keys.substr(pos, e - pos));
        pos = e + 1;
        if (key.IsEmpty()) continue;
        CString value = kw::GetIniString(pszSection, key, u"", strFile);
        if (!value.IsEmpty()) result.emplace_back(key, value.ToUtf8());
    }
    return result;
}

constexpr char kMapFileName[] = "PathMap.ini";

// Whether the map file may have changed since the last look, told by the
// kernel's change notices (inotify) on the root folder rather than by a
// look at the file for every path mapped. A notice is queued before the
// call that made the change returns, whichever process made it, so a
// change shows in the next mapping as the look showed it. Notices cannot
// tell another folder put at the root's path through a folder above it
// (a renamed parent, a switched link), nor changes made on another machine
// of a network folder: network folders are looked at every time, and the
// file is looked at again at least once a second.
class CMapFileWatch {
public:
    enum EState { kUnknown, kUnchanged, kChanged };
    // kUnchanged when nothing can have changed the map file of strRoot since
    // Arm, kChanged when a notice names it, else kUnknown.
    EState Look(const std::string& strRoot)
    {
        if (m_fd < 0 || m_pid != ::getpid() || strRoot != m_strRoot) return kUnknown;
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        if ((now.tv_sec - m_armed.tv_sec) * 1000000000L + (now.tv_nsec - m_armed.tv_nsec) >= 1000000000L)
            return kUnknown;
        EState state = kUnchanged;
        const bool bWhole = kw::ForEachChangeNotice(m_fd, [&](const inotify_event& ev) {
            if (ev.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) return false;
            if (ev.len && std::strcmp(ev.name, kMapFileName) == 0) state = kChanged;
            return true;
        });
        if (!bWhole) {
            Close();
            return kUnknown;
        }
        return state;
    }

    // Watches strRoot from now on, where notices can tell its changes;
    // the caller looks at the file after this.
    void Arm(const std::string& strRoot)
    {
        if (m_fd >= 0 && m_pid == ::getpid() && strRoot == m_strRoot) {
            ::clock_gettime(CLOCK_MONOTONIC_COARSE, &m_armed);
            return;
        }
        Close();
        const int fdDir = ::open(strRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdDir < 0) return;
        struct statfs fs {};
        if (::fstatfs(fdDir, &fs) == 0 && IsLocal(fs.f_type)) {
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            // On the folder just opened, so notices and looks are of one
            // folder even if another is put at the path meanwhile.
            const std::string strSelf = "/proc/self/fd/" + std::to_string(fdDir);
            constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                       IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
            if (m_fd >= 0 && ::inotify_add_watch(m_fd, strSelf.c_str(), kMask) < 0) Close();
        }
        ::close(fdDir);
        if (m_fd < 0) return;
        m_pid = ::getpid();
        m_strRoot = strRoot;
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &m_armed);
    }

private:
    static bool IsLocal(long nType)
    {
        constexpr long kLocal[] = {0xEF53 /* ext2-4 */, 0x58465342 /* xfs */, 0x9123683E /* btrfs */,
                                   0x01021994 /* tmpfs */, 0xF2F52010 /* f2fs */};
        return std::find(std::begin(kLocal), std::end(kLocal), nType) != std::end(kLocal);
    }

    void Close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        m_strRoot.clear();
    }

    // A forked child shares its parent's queue: reading it would take the
    // parent's notices away, so a child starts its own.
    int m_fd = -1;
    pid_t m_pid = 0;
    std::string m_strRoot;
    struct timespec m_armed {};
};

// The map file is read again only when it changes.
// Shared, not copied: every path a caller maps asks for them, and a copy of
// the tables cost more than the look at the file.
std::shared_ptr<const CPathMapSettings> CurrentSettings()
{
    static std::mutex s_mutex;
    static std::shared_ptr<const CPathMapSettings> s_cache;
    static CMapFileWatch s_watch;
    std::string strRoot = kw::KwRootFolder();
    std::lock_guard lock(s_mutex);
    const CMapFileWatch::EState state = s_cache ? s_watch.Look(strRoot) : CMapFileWatch::kUnknown;
    if (state == CMapFileWatch::kUnchanged && s_cache->strRoot == strRoot) return s_cache;
    s_watch.Arm(strRoot);
    std::string strFile = strRoot + "/" + kMapFileName;
    struct stat st {};
    bool bExists = ::stat(strFile.c_str(), &st) == 0;
    // A notice naming the file reads it again even where its size and time
    // stayed (a copy renamed over it keeps both).
    if (!s_cache || state == CMapFileWatch::kChanged || s_cache->strRoot != strRoot ||
        (bExists ? st.st_size : -1) != s_cache->size ||
        (bExists && (st.st_mtim.tv_sec != s_cache->mtime.tv_sec || st.st_mtim.tv_nsec != s_cache->mtime.tv_nsec))) {
        auto fresh = std::make_shared<CPathMapSettings>();
        fresh->strRoot = strRoot;
        fresh->bLoaded = true;
        if (bExists) {
            fresh->size = st.st_size;
            fresh->mtime = st.st_mtim;
            CString strIni(strFile);
            fresh->drives = ReadMapSection(strIni, u"Drives");
            fresh->uncs = ReadMapSection(strIni, u"UNC");
        }
        s_cache = std::move(fresh);
    }
    return s_cache;
}

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Matches as CString::CompareNoCase does. A folder is listed for every new
// file made in it, so a name made only of ASCII, as nearly all are, is
// compared byte by byte: that fold is then the same, and the listing no
// longer converts every entry to UTF-16.
bool SameNoCase(std::string_view a, std::string_view b, bool bAsciiB)
{
    if (bAsciiB && IsAscii(a))
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    return CString(std::string(a)).CompareNoCase(CString(std::string(b))) == 0;
}

} // namespace

namespace kw {

std::string KwRootFolder()
{
    const char* pszRoot = std::getenv("KW_ROOT");
    std::string strRoot;
    if (pszRoot && *pszRoot) {
        strRoot = pszRoot;
    } else {
        const char* pszHome = std::getenv("HOME");
        strRoot = std::string(pszHome && *pszHome ? pszHome : "/tmp") + "/.local/share/kwcaption";
    }
    while (strRoot.size() > 1 && strRoot.back() == '/') strRoot.pop_back();
    return strRoot;
}

std::string MapPath(const CString& strPath)
{
    const std::u16string& s = strPath.str();
    if (s.empty()) return std::string();
    // A local folder with Windows-style names appended to it
    // ("/srv/store" + "\\A\\001") separates with both characters too.
    if (s[0] == u'/') {
        std::string strLocal = Utf16ToUtf8(s);
        std::replace(strLocal.begin(), strLocal.end(), '\\', '/');
        return strLocal;
    }

    if (s.size() >= 2 && s[0] == u'\\' && IsSep(s[1])) {
        auto parts = SplitComponents(s);
        if (parts.empty()) return std::string();
        // "." or ".." as the server or the share would climb out of the
        // folder the shares map to; Windows has no such share either.
        for (size_t i = 0; i < std::min<size_t>(2, parts.size()); ++i)
            if (parts[i] == u"." || parts[i] == u"..") return std::string();
        const auto pSettings = CurrentSettings();
        const CPathMapSettings& settings = *pSettings;
        // The longest configured prefix wins: "\\server\share" before "\\server".
        for (size_t nTake = std::min<size_t>(2, parts.size()); nTake >= 1; --nTake) {
            CString strPrefix(u"\\\\");
            for (size_t i = 0; i < nTake; ++i) {
                if (i) strPrefix += u'\\';
                strPrefix += CString(parts[i]);
            }
            for (const auto& [key, folder] : settings.uncs) {
                CString k(key);
                k.TrimRight(u"\\/");
                if (k.CompareNoCase(strPrefix) == 0)
                    return JoinUnderRoot(folder, {parts.begin() + nTake, parts.end()});
            }
        }
        std::string strBase = settings.strRoot + "/unc/" + Utf16ToUtf8(parts[0]);
        if (parts.size() >= 2) strBase += "/" + Utf16ToUtf8(parts[1]);
        return JoinUnderRoot(strBase, {parts.begin() + std::min<size_t>(2, parts.size()), parts.end()});
    }

    char16_t chDrive = 0;
    std::u16string_view rest = s;
    if (s.size() >= 2 && IsDriveLetter(s[0]) && s[1] == u':') {
        chDrive = s[0];
        rest = std::u16string_view(s).substr(2);
    } else if (IsSep(s[0])) {
        chDrive = u'C';  // rooted without a drive: the system drive
    }
    if (!chDrive) {
        std::string strRel = Utf16ToUtf8(s);
        std::replace(strRel.begin(), strRel.end(), '\\', '/');
        return strRel;
    }
    if (chDrive >= u'a' && chDrive <= u'z') chDrive = static_cast<char16_t>(chDrive - u'a' + u'A');
    const auto pSettings = CurrentSettings();
    const CPathMapSettings& settings = *pSettings;
    std::string strBase = settings.strRoot + "/" + static_cast<char>(chDrive);
    for (const auto& [key, folder] : settings.drives) {
        CString k(key);
        k.TrimRight(u":");
        if (k.GetLength() == 1 && CString(chDrive).CompareNoCase(k) == 0) {
            strBase = folder;
            break;
        }
    }
    return JoinUnderRoot(strBase, SplitComponents(rest));
}

// Opens a path as written to look at it as lstat would: a name that is no
// link is opened (never waiting, as a FIFO's open would, and never taking a
// terminal) and looked at through the descriptor. Answers 1 with *pSt and
// the descriptor of a regular file in *pFd (-1 for anything else), 0 when
// the path is missing (lstat would fail alike), -1 when lstat must answer
// instead (a link, a file this user may not read, a spent descriptor).
static int OpenLooking(const std::string& strPath, struct stat* pSt, int* pFd)
{
    *pFd = -1;
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    if (::fstat(fd, pSt) != 0) {
        ::close(fd);
        return -1;
    }
    if (S_ISREG(pSt->st_mode))
        *pFd = fd;
    else
        ::close(fd);
    return 1;
}

// ResolveCase; when the path exists as written, *pbWhole is set and *pWhole
// holds the look at it (lstat), which a caller checking the file can use.
// With pFd, that look opens the path (OpenLooking) and a regular file's
// descriptor is left in *pFd.
static std::string ResolveCaseLooking(const std::string& strLocal, struct stat* pWhole, bool* pbWhole,
                                      int* pFd = nullptr)
{
    *pbWhole = false;
    if (pFd) *pFd = -1;
    if (strLocal.empty()) return strLocal;
    std::string strCur = strLocal[0] == '/' ? "/" : "";
    bool bTrailingSep = strLocal.size() > 1 && strLocal.back() == '/';
    {
        // Most paths name an existing file exactly as written: one look at
        // the whole path (its components joined by single separators) then
        // stands for one at each component.
        std::string strWhole = strCur;
        strWhole.reserve(strLocal.size());
        bool bAny = false;
        for (size_t pos = 0; pos < strLocal.size();) {
            size_t e = strLocal.find('/', pos);
            if (e == std::string::npos) e = strLocal.size();
            if (e > pos) {
                if (bAny) strWhole += '/';
                strWhole.append(strLocal, pos, e - pos);
                bAny = true;
            }
            pos = e + 1;
        }
        if (!bAny) return bTrailingSep ? strCur + '/' : strCur;
        if (bTrailingSep) strWhole += '/';
        const int nOpened = pFd && !bTrailingSep ? OpenLooking(strWhole, pWhole, pFd) : -1;
        if (nOpened == 1 || (nOpened < 0 && ::lstat(strWhole.c_str(), pWhole) == 0)) {
            *pbWhole = true;
            return strWhole;
        }
    }
    std::vector<std::string> parts;
    {
        size_t pos = 0;
        while (pos <= strLocal.size()) {
            size_t e = strLocal.find('/', pos);
            if (e == std::string::npos) e = strLocal.size();
            if (e > pos) parts.push_back(strLocal.substr(pos, e - pos));
            pos = e + 1;
        }
    }
    // The last component was just looked at as written and is missing.
    const bool bLastMissing = !parts.empty() && !bTrailingSep;
    // Else a new file in a folder that exists as written is the common case.
    size_t iFirst = 0;
    if (parts.size() >= 2) {
        std::string strFolder = strCur;
        for (size_t i = 0; i + 1 < parts.size(); ++i) strFolder += parts[i] + '/';
        struct stat st {};
        if (::lstat(strFolder.c_str(), &st) == 0) {
            strCur = std::move(strFolder);
            iFirst = parts.size() - 1;
        }
    }
    for (size_t i = iFirst; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string strExact = strCur + part;
        struct stat st {};
        std::string strNext;
        const bool bKnownMissing = bLastMissing && i + 1 == parts.size() && i == iFirst && iFirst > 0;
        if ((!bKnownMissing && ::lstat(strExact.c_str(), &st) == 0) || part == "." || part == "..") {
            strNext = strExact;
        } else {
            std::string strBest;
            const bool bAsciiPart = IsAscii(part);
            DIR* pDir = nullptr;
            if (!bAsciiPart || !kw::FindInFolderNames(strCur, part, strBest))
                pDir = ::opendir(strCur.empty() ? "." : strCur.c_str());
            if (pDir) {
                while (dirent* pEnt = ::readdir(pDir)) {
                    std::string_view name = pEnt->d_name;
                    if (name == "." || name == "..") continue;
                    // Several spellings of one name: take the smallest so
                    // that every caller resolves to the same file.
                    if (SameNoCase(name, part, bAsciiPart) && (strBest.empty() || name < strBest)) strBest = name;
                }
                ::closedir(pDir);
            }
            if (strBest.empty()) {
                for (size_t j = i; j < parts.size(); ++j) {
                    strCur += parts[j];
                    if (j + 1 < parts.size()) strCur += '/';
                }
                if (bTrailingSep) strCur += '/';
                return strCur;
            }
            strNext = strCur + strBest;
        }
        strCur = strNext;
        if (i + 1 < parts.size()) strCur += '/';
    }
    if (bTrailingSep) strCur += '/';
    return strCur;
}

std::string ResolveCase(const std::string& strLocal)
{
    struct stat st {};
    bool bWhole = false;
    return ResolveCaseLooking(strLocal, &st, &bWhole);
}

namespace {
thread_local const CLocalPathScope* t_pScope = nullptr;
} // namespace

std::string LocalPath(const CString& strPath)
{
    if (t_pScope && t_pScope->Path() == strPath) return t_pScope->Local();
    return ResolveCase(MapPath(strPath));
}

CLocalPathScope::CLocalPathScope(const CString& strPath, bool bForReading) : m_strPath(strPath), m_pOuter(t_pScope)
{
    struct stat st {};
    bool bWhole = false;
    if (m_pOuter && m_pOuter->Path() == strPath) {
        m_strLocal = m_pOuter->Local();
    } else {
        m_strLocal = ResolveCaseLooking(MapPath(strPath), &st, &bWhole, bForReading ? &m_fd : nullptr);
    }
    // The resolution's look at the file stands for the check's unless it
    // saw a link, which the check follows.
    if (bWhole && !S_ISLNK(st.st_mode)) {
        m_nLook = S_ISREG(st.st_mode) ? 1 : 0;
        m_nSize = static_cast<unsigned long long>(st.st_size);
    }
    t_pScope = this;
}

CLocalPathScope::~CLocalPathScope()
{
    if (m_fd >= 0) ::close(m_fd);
    t_pScope = m_pOuter;
}

int CLocalPathScope::TakeFile() const
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

int TakeScopeFile(const CString& strPath)
{
    return t_pScope && t_pScope->Path() == strPath ? t_pScope->TakeFile() : -1;
}

bool CLocalPathScope::IsPlainFileWithin(unsigned long long nMaxBytes) const
{
    if (m_strPath.IsEmpty() || m_strLocal.empty()) return false;
    if (m_nLook >= 0) return m_nLook == 1 && m_nSize <= nMaxBytes;
    struct stat st {};
    return ::stat(m_strLocal.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<unsigned long long>(st.st_size) <= nMaxBytes;
}

void SplitPath(const CString& strPath, CString* pDrive, CString* pDir, CString* pFname, CString* pExt)
{
    std::u16string_view s = strPath.str();
    std::u16string_view drive, dir, fname, ext;
    if (s.size() >= 2 && s[1] == u':') {
        drive = s.substr(0, 2);
        s.remove_prefix(2);
    }
    size_t nLastSep = std::u16string_view::npos;
    for (size_t i = 0; i < s.size(); ++i)
        if (IsSep(s[i])) nLastSep = i;
    if (nLastSep != std::u16string_view::npos) {
        dir = s.substr(0, nLastSep + 1);
        s.remove_prefix(nLastSep + 1);
    }
    size_t nDot = s.rfind(u'.');
    if (nDot != std::u16string_view::npos) {
        fname = s.substr(0, nDot);
        ext = s.substr(nDot);
    } else {
        fname = s;
    }
    if (pDrive) *pDrive = CString(drive);
    if (pDir) *pDir = CString(dir);
    if (pFname) *pFname = CString(fname);
    if (pExt) *pExt = CString(ext);
}

CString MakePath(const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszFname, const char16_t* pszExt)
{
    CString r;
    if (pszDrive && *pszDrive) {
        r += pszDrive[0];
        r += u':';
    }
    if (pszDir && *pszDir) {
        r += pszDir;
        if (!IsSep(r.str().back())) r += u'\\';
    }
    if (pszFname) r += pszFname;
    if (pszExt && *pszExt) {
        if (*pszExt != u'.') r += u'.';
        r += pszExt;
    }
    return r;
}

} // namespace kw

namespace {

bool CopyOut(char16_t* pDst, size_t nDst, const CString& s)
{
    if (!pDst) return true;
    if (static_cast<size_t>(s.GetLength()) + 1 > nDst) return false;
    std::memcpy(pDst, s.GetString(), (s.GetLength() + 1) * sizeof(char16_t));
    return true;
}

void Clear(char16_t* p, size_t n)
{
    if (p && n) *p = 0;
}

void CopyCut(char16_t* pDst, size_t nDst, const CString& s)
{
    if (!pDst || !nDst) return;
    size_t n = std::min<size_t>(s.GetLength(), nDst - 1);
    std::memcpy(pDst, s.GetString(), n * sizeof(char16_t));
    pDst[n] = 0;
}

} // namespace

int _wsplitpath_s(const char16_t* pszPath, char16_t* pDrive, size_t nDrive, char16_t* pDir, size_t nDir,
                  char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt)
{
    Clear(pDrive, nDrive), Clear(pDir, nDir), Clear(pFname, nFname), Clear(pExt, nExt);
    if (!pszPath || (pDrive && !nDrive) || (pDir && !nDir) || (pFname && !nFname) || (pExt && !nExt)) return EINVAL;
    CString drive, dir, fname, ext;
    kw::SplitPath(CString(pszPath), &drive, &dir, &fname, &ext);
    if (!CopyOut(pDrive, nDrive, drive) || !CopyOut(pDir, nDir, dir) || !CopyOut(pFname, nFname, fname) ||
        !CopyOut(pExt, nExt, ext)) {
        Clear(pDrive, nDrive), Clear(pDir, nDir), Clear(pFname, nFname), Clear(pExt, nExt);
        return ERANGE;
    }
    return 0;
}

void _wsplitpath(const char16_t* pszPath, char16_t* pDrive, char16_t* pDir, char16_t* pFname, char16_t* pExt)
{
    CString drive, dir, fname, ext;
    kw::SplitPath(CString(pszPath), &drive, &dir, &fname, &ext);
    CopyCut(pDrive, _MAX_DRIVE, drive);
    CopyCut(pDir, _MAX_DIR, dir);
    CopyCut(pFname, _MAX_FNAME, fname);
    CopyCut(pExt, _MAX_EXT, ext);
}

int _wmakepath_s(char16_t* pPath, size_t nPath, const char16_t* pszDrive, const char16_t* pszDir,
                 const char16_t* pszFname, const char16_t* pszExt)
{
    if (!pPath || !nPath) return EINVAL;
    *pPath = 0;
    return CopyOut(pPath, nPath, kw::MakePath(pszDrive, pszDir, pszFname, pszExt)) ? 0 : ERANGE;
}

void _wmakepath(char16_t* pPath, const char16_t* pszDrive, const char16_t* pszDir, const char16_t* pszFname,
                const char16_t* pszExt)
{
    CopyCut(pPath, _MAX_PATH, kw::MakePath(pszDrive, pszDir, pszFname, pszExt));
}

namespace {

// A stored path cut into its root ("D:", "\\server\share", "\" or empty
// for a relative path) and the components below it.
struct CWinPathParts {
    std::u16string strRoot;
    std::vector<std::u16string> parts;
    bool bTrailingSep = false;
};

CWinPathParts SplitWinPath(std::u16string_view s)
{
    CWinPathParts r;
    r.bTrailingSep = !s.empty() && IsSep(s.back());
    if (s.size() >= 2 && IsSep(s[0]) && IsSep(s[1])) {
        auto parts = SplitComponents(s);
        r.strRoot = u"\\\\";
        size_t nRoot = std::min<size_t>(2, parts.size());
        for (size_t i = 0; i < nRoot; ++i) r.strRoot += (i ? u"\\" : u"") + parts[i];
        r.parts.assign(parts.begin() + nRoot, parts.end());
        return r;
    }
    if (s.size() >= 2 && IsDriveLetter(s[0]) && s[1] == u':') {
        r.strRoot = s.substr(0, 2);
        s.remove_prefix(2);
        // "D:x" is relative to the drive's current folder, which a stored
        // path cannot know; it is read as "D:\x".
    } else if (!s.empty() && IsSep(s[0])) {
        r.strRoot = u"\\";
    }
    r.parts = SplitComponents(s);
    return r;
}

bool SameNoCase16(const std::u16string& a, const std::u16string& b)
{
    return CString(a).CompareNoCase(b.c_str()) == 0;
}

// "." dropped, ".." taking the component before it; at the root of an
// absolute path ".." is dropped, in a relative path it stays.
std::vector<std::u16string> Canonical(const std::vector<std::u16string>& parts, bool bRooted)
{
    std::vector<std::u16string> out;
    for (const auto& part : parts) {
        if (part == u".") continue;
        if (part == u"..") {
            if (!out.empty() && out.back() != u"..") out.pop_back();
            else if (!bRooted) out.push_back(part);
            continue;
        }
        out.push_back(part);
    }
    return out;
}

BOOL PutResult(char16_t* pszDest, const std::u16string& s)
{
    if (s.size() >= static_cast<size_t>(MAX_PATH)) {
        pszDest[0] = 0;
        return FALSE;
    }
    std::copy(s.begin(), s.end(), pszDest);
    pszDest[s.size()] = 0;
    return TRUE;
}

} // namespace

BOOL PathIsRelativeW(const char16_t* pszPath)
{
    if (!pszPath || !*pszPath) return TRUE;
    return !(IsSep(pszPath[0]) || (IsDriveLetter(pszPath[0]) && pszPath[1] == u':'));
}

BOOL PathRelativePathToW(char16_t* pszPath, const char16_t* pszFrom, DWORD dwAttrFrom, const char16_t* pszTo,
                         DWORD)
{
    if (!pszPath) return FALSE;
    pszPath[0] = 0;
    if (!pszFrom || !pszTo) return FALSE;
    CWinPathParts from = SplitWinPath(pszFrom);
    CWinPathParts to = SplitWinPath(pszTo);
    if (!(dwAttrFrom & FILE_ATTRIBUTE_DIRECTORY) && !from.parts.empty()) from.parts.pop_back();
    from.parts = Canonical(from.parts, !from.strRoot.empty());
    to.parts = Canonical(to.parts, !to.strRoot.empty());
    if (!SameNoCase16(from.strRoot, to.strRoot)) return FALSE;
    size_t nCommon = 0;
    while (nCommon < from.parts.size() && nCommon < to.parts.size() &&
           SameNoCase16(from.parts[nCommon], to.parts[nCommon]))
        ++nCommon;
    if (from.strRoot.empty() && nCommon == 0) return FALSE;
    std::u16string strResult;
    const size_t nUp = from.parts.size() - nCommon;
    if (nUp == 0) strResult = u".";
    for (size_t i = 0; i < nUp; ++i) strResult += i ? u"\\.." : u"..";
    for (size_t i = nCommon; i < to.parts.size(); ++i) strResult += u"\\" + to.parts[i];
    return PutResult(pszPath, strResult);
}

char16_t* PathCombineW(char16_t* pszDest, const char16_t* pszDir, const char16_t* pszFile)
{
    if (!pszDest) return nullptr;
    pszDest[0] = 0;
    if (!pszDir && !pszFile) return nullptr;
    const std::u16string_view dir = pszDir ? pszDir : u"";
    const std::u16string_view file = pszFile ? pszFile : u"";
    std::u16string strJoined;
    const bool bFileUnc = file.size() >= 2 && IsSep(file[0]) && IsSep(file[1]);
    const bool bFileDrive = file.size() >= 2 && IsDriveLetter(file[0]) && file[1] == u':';
    if (bFileUnc || bFileDrive || dir.empty()) {
        strJoined = file;
    } else if (!file.empty() && IsSep(file[0])) {
        strJoined = SplitWinPath(dir).strRoot;
        if (strJoined == u"\\") strJoined.clear();
        strJoined += file;
    } else {
        strJoined = dir;
        if (!file.empty()) {
            if (!IsSep(strJoined.back())) strJoined += u'\\';
            strJoined += file;
        }
    }
    CWinPathParts joined = SplitWinPath(strJoined);
    const auto parts = Canonical(joined.parts, !joined.strRoot.empty());
    std::u16string strResult = joined.strRoot;
    // A drive root keeps its separator ("D:\"), as a share root does not.
    const bool bDrive = strResult.size() == 2 && strResult[1] == u':';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!(i == 0 && (strResult.empty() || strResult == u"\\"))) strResult += u'\\';
        strResult += parts[i];
    }
    if (parts.empty() && bDrive) strResult += u'\\';
    if (!parts.empty() && joined.bTrailingSep) strResult += u'\\';
    if (strResult.empty()) strResult = u"\\";
    return PutResult(pszDest, strResult) ? pszDest : nullptr;
}

BOOL PathCanonicalizeW(char16_t* pszDest, const char16_t* pszSrc)
{
    if (!pszDest) return FALSE;
    pszDest[0] = 0;
    if (!pszSrc) return FALSE;
    return PathCombineW(pszDest, nullptr, pszSrc) ? TRUE : FALSE;
}
