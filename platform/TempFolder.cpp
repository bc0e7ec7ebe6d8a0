#include "platform/TempFolder.h"

#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

constexpr size_t kHeldSuffix = 6;   // the XXXXXX of mkdtemp

// Removes the folders of the prefix whose holder has gone. The lock is
// taken before the folder goes, so that a holder that locked it first
// keeps it.
// bExact: the stem and the six unique characters only; otherwise every
// name that begins with the stem.
void RemoveAbandonedFolders(const std::string& strParent, const std::string& strStem, bool bExact = true)
{
    DIR* pDir = ::opendir(strParent.c_str());
    if (!pDir) return;
    std::vector<std::string> abandoned;
    while (dirent* p = ::readdir(pDir)) {
        const size_t nLen = std::strlen(p->d_name);
        if ((bExact ? nLen != strStem.size() + kHeldSuffix : nLen <= strStem.size()) ||
            std::strncmp(p->d_name, strStem.c_str(), strStem.size()) != 0)
            continue;
        abandoned.emplace_back(p->d_name);
    }
    ::closedir(pDir);
    for (const std::string& strName : abandoned) {
        const std::string strPath = strParent + "/" + strName;
        const int fd = ::open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ec;
            std::filesystem::remove_all(strPath, ec);
        }
        ::close(fd);
    }
}

} // namespace

namespace kw {

std::string TempFolder()
{
    if (const char* psz = std::getenv("XDG_RUNTIME_DIR"); psz && *psz == '/' && access(psz, W_OK) == 0) return psz;
    std::string strCache;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz == '/') strCache = psz;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome) strCache = std::string(pszHome) + "/.cache";
    else return "/tmp";
    mkdir(strCache.c_str(), 0700);
    return strCache;
}

std::string CreateTempFile(const char* pszPrefix)
{
    std::string strPath = TempFolder() + "/" + (pszPrefix ? pszPrefix : "kw") + "XXXXXX";
    const int fd = mkstemp(strPath.data());
    if (fd < 0) return {};
    close(fd);
    return strPath;
}

std::string UserCacheFolder(const std::string& strSub)
{
    std::string strPath;
    if (const char* psz = std::getenv("XDG_CACHE_HOME"); psz && *psz == '/') strPath = psz;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome == '/') strPath = std::string(pszHome) + "/.cache";
    else return {};
    if (!strSub.empty() && strSub.front() != '/') strPath += '/';
    strPath += strSub;
    // Each level in turn, so the parents are made too.
    for (size_t i = 1; i <= strPath.size(); ++i) {
        if (i < strPath.size() && strPath[i] != '/') continue;
        const std::string strLevel = strPath.substr(0, i);
        struct stat st;
        if (mkdir(strLevel.c_str(), 0700) != 0 && errno != EEXIST &&
            !(stat(strLevel.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
            return {};
    }
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(strPath.c_str(), W_OK) != 0) return {};
    while (strPath.size() > 1 && strPath.back() == '/') strPath.pop_back();
    return strPath;
}

std::string CreateTempFileIn(const std::string& strFolder, const char* pszPrefix, const char* pszSuffix)
{
    if (strFolder.empty()) return {};
    const std::string strSuffix = pszSuffix ? pszSuffix : "";
    std::string strPath = strFolder + "/" + (pszPrefix ? pszPrefix : "kw") + "XXXXXX" + strSuffix;
    const int fd = mkstemps(strPath.data(), static_cast<int>(strSuffix.size()));
    if (fd < 0) return {};
    close(fd);
    return strPath;
}

void CHeldFolder::RemoveAbandoned(const CString& strPrefix)
{
    std::string strLocal = LocalPath(strPrefix);
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    const size_t nSlash = strLocal.rfind('/');
    if (strLocal.empty() || nSlash == std::string::npos) return;
    RemoveAbandonedFolders(nSlash == 0 ? std::string("/") : strLocal.substr(0, nSlash), strLocal.substr(nSlash + 1) + ".");
}

void CHeldFolder::RemoveAbandonedUnder(const CString& strFolder, const char* pszMark)
{
    if (!pszMark || !*pszMark) return;
    std::string strLocal = LocalPath(strFolder);
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    if (strLocal.empty()) return;
    RemoveAbandonedFolders(strLocal, pszMark, false);
}

bool CHeldFolder::MoveTo(const CString& strTarget)
{
    if (m_strLocal.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string strLocal = LocalPath(strTarget);
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    if (strLocal.empty()) {
        errno = ENOENT;
        return false;
    }
    if (::renameat2(AT_FDCWD, m_strLocal.c_str(), AT_FDCWD, strLocal.c_str(), RENAME_NOREPLACE) != 0) return false;
    // The lock goes with the descriptor, after the name: until then a
    // remover of abandoned folders sees the folder held.
    ::close(m_fd);
    m_fd = -1;
    m_strLocal.clear();
    m_strPath.Empty();
    return true;
}

bool CHeldFolder::Create(const CString& strPrefix)
{
    Remove();
    std::string strLocal = LocalPath(strPrefix);
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    const size_t nSlash = strLocal.rfind('/');
    if (strLocal.empty() || nSlash == std::string::npos) return false;
    const std::string strParent = nSlash == 0 ? std::string("/") : strLocal.substr(0, nSlash);
    const std::string strStem = strLocal.substr(nSlash + 1) + ".";
    const int nMade = ShellCreateFolder(CString(strParent));
    if (nMade != 0 && nMade != 183) return false;
    RemoveAbandonedFolders(strParent, strStem);
    for (int nTry = 0; nTry < 16; ++nTry) {
        std::string strTemplate = strLocal + "." + std::string(kHeldSuffix, 'X');
        if (!::mkdtemp(strTemplate.data())) return false;
        const int fd = ::open(strTemplate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat stOpen {}, stName {};
        // A remover of abandoned folders may have taken it between mkdtemp
        // and the lock: then it is no longer the folder under this name.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &stOpen) == 0 &&
            ::stat(strTemplate.c_str(), &stName) == 0 && stOpen.st_ino == stName.st_ino &&
            stOpen.st_dev == stName.st_dev) {
            m_fd = fd;
            m_strLocal = strTemplate;
            CString strPath = strPrefix;
            strPath.TrimRight(u"\\/");
            m_strPath = strPath + CString(strTemplate.substr(strTemplate.size() - kHeldSuffix - 1));
            return true;
        }
        if (fd >= 0) ::close(fd);
    }
    return false;
}

bool CHeldFolder::Adopt(const CString& strFolder)
{
    Remove();
    std::string strLocal = LocalPath(strFolder);
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    if (strLocal.empty()) return false;
    const int fd = ::open(strLocal.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_strLocal = strLocal;
    m_strPath = strFolder;
    m_strPath.TrimRight(u"\\/");
    return true;
}

void CHeldFolder::LetGo()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_strLocal.clear();
    m_strPath.Empty();
}

void CHeldFolder::Remove()
{
    if (!m_strLocal.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_strLocal, ec);
    }
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_strLocal.clear();
    m_strPath.Empty();
}

namespace {

constexpr char kSetMark[] = ".kwsave-";

std::vector<std::string> NamesWithPrefix(const std::string& strFolder, const std::string& strPrefix)
{
    std::vector<std::string> names;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir) return names;
    while (dirent* p = ::readdir(pDir))
        if (std::strncmp(p->d_name, strPrefix.c_str(), strPrefix.size()) == 0) names.emplace_back(p->d_name);
    ::closedir(pDir);
    return names;
}

// The marker, named by the prefix itself, goes last, so that a remover
// killed on the way leaves a set the next one still finds.
// The temporaries of a writer that replaces its file whole (".<file>"
// + a mark, platform/SafeWrite.h) belong to the set too.
void RemoveWithPrefix(const std::string& strFolder, const std::string& strPrefix)
{
    for (const std::string& strName : NamesWithPrefix(strFolder, "." + strPrefix))
        ::unlink((strFolder + "/" + strName).c_str());
    for (const std::string& strName : NamesWithPrefix(strFolder, strPrefix))
        if (strName.size() > strPrefix.size()) ::unlink((strFolder + "/" + strName).c_str());
    ::unlink((strFolder + "/" + strPrefix).c_str());
}

// Written once every file of a set is whole, before the first rename, with
// the ending to put in place last: a set whose writer was killed on the way
// is then put in place by whoever finds it, never dropped half-renamed.
constexpr char kCommitMark[] = ".kwready";

// The files of the set under prefix strPrefixName (its marker and commit
// mark left out), the one with strLast's ending at the end.
std::vector<std::string> SetFiles(const std::string& strFolder, const std::string& strPrefixName, const std::string& strLast)
{
    std::vector<std::string> names;
    for (std::string& strEntry : NamesWithPrefix(strFolder, strPrefixName))
        if (strEntry.size() > strPrefixName.size() && strEntry != strPrefixName + kCommitMark) names.push_back(std::move(strEntry));
    std::sort(names.begin(), names.end());
    std::stable_partition(names.begin(), names.end(), [&](const std::string& e) { return e != strLast; });
    return names;
}

// Renames each file of the set to its target; the endings that failed.
std::vector<CString> PutInPlace(const std::string& strFolder, const std::string& strPrefixName,
                                const std::string& strName, const std::string& strLastEnding)
{
    std::vector<CString> failed;
    for (const std::string& strEntry : SetFiles(strFolder, strPrefixName, strPrefixName + strLastEnding)) {
        const std::string strFrom = strFolder + "/" + strEntry;
        const std::string strTo = strFolder + "/" + strName + strEntry.substr(strPrefixName.size());
        if (::rename(strFrom.c_str(), strTo.c_str()) != 0) failed.emplace_back(strEntry.substr(strPrefixName.size()));
    }
    return failed;
}

// Sets of strName whose marker nobody holds lost their writer: one that
// was committed is put in place, the others are removed. The lock is held
// meanwhile, so two finders never work on one set.
void SweepAbandonedSets(const std::string& strFolder, const std::string& strName)
{
    const std::string strStem = "." + strName + kSetMark;
    for (const std::string& strEntry : NamesWithPrefix(strFolder, strStem)) {
        if (strEntry.size() != strStem.size() + kHeldSuffix) continue;
        const int fd = ::open((strFolder + "/" + strEntry).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::ifstream mark(strFolder + "/" + strEntry + kCommitMark, std::ios::binary);
            std::string strLast;
            if (mark && std::getline(mark, strLast)) PutInPlace(strFolder, strEntry, strName, strLast);
            RemoveWithPrefix(strFolder, strEntry);
        }
        ::close(fd);
    }
}

void FsyncPath(const std::string& strPath, int nFlags)
{
    const int fd = ::open(strPath.c_str(), nFlags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void CHeldFileSet::RecoverCommitted(const CString& strBase)
{
    const std::string strLocal = LocalPath(strBase);
    const size_t nSlash = strLocal.rfind('/');
    if (strLocal.empty() || nSlash == std::string::npos || nSlash + 1 == strLocal.size()) return;
    SweepAbandonedSets(nSlash == 0 ? std::string("/") : strLocal.substr(0, nSlash), strLocal.substr(nSlash + 1));
}

bool CHeldFileSet::Begin(const CString& strBase)
{
    Remove();
    const std::string strLocal = LocalPath(strBase);
    const size_t nSlash = strLocal.rfind('/');
    if (strLocal.empty() || (nSlash != std::string::npos && nSlash + 1 == strLocal.size())) return false;
    m_strFolder = nSlash == std::string::npos ? std::string(".") : nSlash == 0 ? std::string("/") : strLocal.substr(0, nSlash);
    m_strName = nSlash == std::string::npos ? strLocal : strLocal.substr(nSlash + 1);
    const std::string strStem = "." + m_strName + kSetMark;
    SweepAbandonedSets(m_strFolder, m_strName);
    for (int nTry = 0; nTry < 16; ++nTry) {
        std::string strTemplate = m_strFolder + "/" + strStem + std::string(kHeldSuffix, 'X');
        const int fd = ::mkostemp(strTemplate.data(), O_CLOEXEC);
        if (fd < 0) return false;
        struct stat stOpen {}, stName {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &stOpen) == 0 &&
            ::stat(strTemplate.c_str(), &stName) == 0 && stOpen.st_ino == stName.st_ino &&
            stOpen.st_dev == stName.st_dev) {
            m_fd = fd;
            m_strPrefixName = strTemplate.substr(m_strFolder.size() + 1);
            const int nSep = std::max(strBase.ReverseFind(u'\\'), strBase.ReverseFind(u'/'));
            m_strPrefix = strBase.Left(nSep + 1) + CString(m_strPrefixName);
            return true;
        }
        ::close(fd);
    }
    return false;
}

std::vector<CString> CHeldFileSet::HeldTargets() const
{
    std::vector<CString> held;
    if (m_fd < 0) return held;
    for (const std::string& strEntry : NamesWithPrefix(m_strFolder, m_strPrefixName)) {
        if (strEntry.size() == m_strPrefixName.size()) continue;
        const std::string strEnding = strEntry.substr(m_strPrefixName.size());
        const int fd = ::open((m_strFolder + "/" + m_strName + strEnding).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        if (IsShareLockedByOther(fd)) held.emplace_back(strEnding);
        ::close(fd);
    }
    return held;
}

std::vector<CString> CHeldFileSet::Commit(const CString& strLastEnding)
{
    if (m_fd < 0) return {strLastEnding};
    const std::string strLast = strLastEnding.ToUtf8();
    const std::vector<std::string> names = SetFiles(m_strFolder, m_strPrefixName, m_strPrefixName + strLast);
    for (const std::string& strEntry : names) FsyncPath(m_strFolder + "/" + strEntry, O_RDONLY | O_NOFOLLOW);
    // From the mark on the set goes in whole: a kill between two renames
    // leaves the rest to the next finder (RecoverCommitted, the next Begin).
    const std::string strMark = m_strFolder + "/" + m_strPrefixName + kCommitMark;
    bool bMarked = false;
    if (const int fd = ::open(strMark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); fd >= 0) {
        const std::string strLine = strLast + "\n";
        bMarked = ::write(fd, strLine.data(), strLine.size()) == static_cast<ssize_t>(strLine.size()) && ::fsync(fd) == 0;
        ::close(fd);
    }
    std::vector<CString> failed;
    if (bMarked) {
        FsyncPath(m_strFolder, O_RDONLY | O_DIRECTORY);
        failed = PutInPlace(m_strFolder, m_strPrefixName, m_strName, strLast);
    } else {
        for (const std::string& strEntry : names) failed.emplace_back(strEntry.substr(m_strPrefixName.size()));
    }
    Remove();
    return failed;
}

void CHeldFileSet::Remove()
{
    if (m_fd >= 0) {
        RemoveWithPrefix(m_strFolder, m_strPrefixName);
        ::close(m_fd);
    }
    m_fd = -1;
    m_strPrefixName.clear();
    m_strPrefix.Empty();
}

} // namespace kw
