#include "platform/FolderSwitch.h"

#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kNewMark[] = ".kwnew-";
constexpr char kReadyMark[] = ".kwready-";
constexpr char kOldMark[] = ".kwold-";
constexpr size_t kSuffixChars = 6;   // the XXXXXX of mkdtemp

std::atomic<bool> s_bUseExchange{true};

std::string ParentOf(const std::string& strPath)
{
    const size_t n = strPath.rfind('/');
    return n == std::string::npos ? std::string(".") : (n == 0 ? std::string("/") : strPath.substr(0, n));
}

std::string NameOf(const std::string& strPath)
{
    const size_t n = strPath.rfind('/');
    return n == std::string::npos ? strPath : strPath.substr(n + 1);
}

std::string TrimSlashes(std::string s)
{
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::vector<std::string> Names(const std::string& strFolder)
{
    std::vector<std::string> names;
    DIR* pDir = ::opendir(strFolder.c_str());
    if (!pDir) return names;
    while (dirent* p = ::readdir(pDir)) {
        if (std::strcmp(p->d_name, ".") == 0 || std::strcmp(p->d_name, "..") == 0) continue;
        names.emplace_back(p->d_name);
    }
    ::closedir(pDir);
    return names;
}

// "." + name + mark + six characters: the name of the folder it belongs to.
bool SplitSwitchName(const std::string& strEntry, const char* pszMark, std::string& strFolderName)
{
    if (strEntry.empty() || strEntry[0] != '.') return false;
    const size_t nMark = std::strlen(pszMark);
    if (strEntry.size() < 1 + 1 + nMark + kSuffixChars) return false;
    const size_t nAt = strEntry.size() - kSuffixChars - nMark;
    if (strEntry.compare(nAt, nMark, pszMark) != 0) return false;
    strFolderName = strEntry.substr(1, nAt - 1);
    return true;
}

// The staging folders this thread is filling: a file written into one
// reaches the disk with the whole set before the switch (SyncTree), so its
// own write need not wait for the disk as well.
thread_local std::vector<std::string> t_filling;

void StartFilling(const std::string& strStaging) { t_filling.push_back(strStaging); }

void StopFilling(const std::string& strStaging)
{
    for (auto it = t_filling.begin(); it != t_filling.end(); ++it)
        if (*it == strStaging) {
            t_filling.erase(it);
            return;
        }
}

bool IsLinkRefused(int nErr)
{
    return nErr == EPERM || nErr == EXDEV || nErr == EMLINK || nErr == ENOTSUP || nErr == EOPNOTSUPP ||
           nErr == ENOSYS;
}

// 0 or the errno of a failed sync of an open file or folder (a file
// system that cannot sync a folder, EINVAL, has nothing to report).
int SyncFd(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

int SyncPath(const std::string& strPath, bool bFolder)
{
    const int fd = ::open(strPath.c_str(), (bFolder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    const int nErr = SyncFd(fd);
    ::close(fd);
    return nErr;
}

// The set's regular files and folders, each folder after what it holds;
// not the files of linked (sorted) still there as the same file, which
// the set shares with the old one.
using CLinked = std::vector<std::pair<std::string, unsigned long long>>;

bool IsLinkedHere(const CLinked& linked, const std::string& strPath, const struct stat& st)
{
    auto it = std::lower_bound(linked.begin(), linked.end(), strPath,
                               [](const auto& entry, const std::string& s) { return entry.first < s; });
    for (; it != linked.end() && it->first == strPath; ++it)
        if (it->second == static_cast<unsigned long long>(st.st_ino)) return true;
    return false;
}

void CollectTree(const std::string& strFolder, const CLinked& linked,
                 std::vector<std::pair<std::string, bool>>& entries)
{
    for (const std::string& strName : Names(strFolder)) {
        std::string strPath = strFolder + "/" + strName;
        struct stat st {};
        if (::lstat(strPath.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) CollectTree(strPath, linked, entries);
        else if (S_ISREG(st.st_mode) && !IsLinkedHere(linked, strPath, st))
            entries.emplace_back(std::move(strPath), false);
    }
    entries.emplace_back(strFolder, true);
}

// Open at once while a set is synced: enough for a saved address, well
// under the process's limit of open files.
constexpr size_t kSyncOpenAtOnce = 256;

// Every file written into the staged set reaches the disk before its name
// is switched in, as a replaced file does (platform/SafeWrite.h); files
// written into the set while it was filled were not synced on their own,
// so a failure to write one back is the set's failure. A file carried over
// as a hard link is the old set's own file, unchanged: the switch only
// gives it a second name, which the sync of its folder makes durable, and
// a flush of it would cost one more wait on the disk for nothing. The write-back of
// every file is started before the first is waited for, so the disk takes
// them together rather than one flush after another. 0 or the errno of
// the first entry that failed, files before the folder holding them.
int SyncTree(const std::string& strFolder, const CLinked& linked)
{
    std::vector<std::pair<std::string, bool>> entries;
    CollectTree(strFolder, linked, entries);
    int nFirst = 0;
    std::vector<int> fds;
    for (size_t nAt = 0; nAt < entries.size(); nAt += kSyncOpenAtOnce) {
        const size_t nEnd = std::min(entries.size(), nAt + kSyncOpenAtOnce);
        fds.clear();
        for (size_t i = nAt; i < nEnd; ++i) {
            const auto& [strPath, bFolder] = entries[i];
            const int fd = ::open(strPath.c_str(), (bFolder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            // Only a start: the fsync below waits and reports.
            if (fd >= 0 && !bFolder) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
            fds.push_back(fd);
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            const int fd = fds[i];
            if (fd < 0) continue;
            kw::NoteFileSync(entries[nAt + i].first);
            const int nErr = SyncFd(fd);
            ::close(fd);
            if (nFirst == 0) nFirst = nErr;
        }
    }
    return nFirst;
}

// A hard link shares the file itself, so a lock taken on it (the save
// lock, a share mode) stays with the name after the switch. Each name made
// a link goes into linked.
bool Carry(const std::string& strFrom, const std::string& strTo, CLinked& linked)
{
    struct stat st {};
    if (::lstat(strFrom.c_str(), &st) != 0) return errno == ENOENT;   // gone meanwhile: nothing to carry
    std::error_code ec;
    if (S_ISDIR(st.st_mode)) {
        if (::mkdir(strTo.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST) return false;
        bool bOk = true;
        for (const std::string& strName : Names(strFrom))
            bOk = Carry(strFrom + "/" + strName, strTo + "/" + strName, linked) && bOk;
        return bOk;
    }
    if (S_ISLNK(st.st_mode)) {
        fs::copy_symlink(strFrom, strTo, ec);
        return !ec;
    }
    if (!S_ISREG(st.st_mode)) return true;   // sockets and pipes belong to a running program, not to the set
    if (::link(strFrom.c_str(), strTo.c_str()) == 0) {
        linked.emplace_back(strTo, static_cast<unsigned long long>(st.st_ino));
        return true;
    }
    if (!IsLinkRefused(errno)) return false;
    fs::copy_file(strFrom, strTo, fs::copy_options::none, ec);
    if (ec) fs::remove(strTo, ec);
    return !ec;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A file of the old set that the new set replaces or drops, held by an
// opener of the system's share modes.
bool OldFileHeld(const std::string& strFolder, const std::string& strStaging)
{
    for (const std::string& strName : Names(strFolder)) {
        const std::string strOld = strFolder + "/" + strName;
        struct stat stOld {}, stNew {};
        if (::lstat(strOld.c_str(), &stOld) != 0 || !S_ISREG(stOld.st_mode)) continue;
        if (::lstat((strStaging + "/" + strName).c_str(), &stNew) == 0 && SameFile(stOld, stNew)) continue;
        const int fd = ::open(strOld.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        const bool bHeld = kw::IsShareLockedByOther(fd);
        ::close(fd);
        if (bHeld) return true;
    }
    return false;
}

void RemoveTree(const std::string& strPath)
{
    std::error_code ec;
    fs::remove_all(strPath, ec);
}

thread_local kw::CReplacedSetsLater* t_pLater = nullptr;

} // namespace

namespace kw {

void UseFolderExchange(bool bUse) { s_bUseExchange = bUse; }

CFolderSwitch::~CFolderSwitch() { Discard(); }

void CFolderSwitch::Discard()
{
    if (!m_strLocalStaging.empty()) StopFilling(m_strLocalStaging);
    if (!m_bCommitted && !m_strLocalStaging.empty()) RemoveTree(m_strLocalStaging);
    m_strLocalStaging.clear();
    m_strStaging.Empty();
    m_linked.clear();
}

bool CFolderSwitch::Begin(const CString& strFolder)
{
    Discard();
    m_bCommitted = false;
    m_strFolder = TrimSlashes(LocalPath(strFolder));
    struct stat st {};
    if (m_strFolder.empty() || ::stat(m_strFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const std::string strParent = ParentOf(m_strFolder), strName = NameOf(m_strFolder);
    for (const std::string& strEntry : Names(strParent)) {
        std::string strOf;
        for (const char* pszMark : {kNewMark, kReadyMark, kOldMark})
            if (SplitSwitchName(strEntry, pszMark, strOf) && strOf == strName) RemoveTree(strParent + "/" + strEntry);
    }
    std::string strTemplate = strParent + "/." + strName + kNewMark + std::string(kSuffixChars, 'X');
    std::vector<char> buffer(strTemplate.begin(), strTemplate.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) return false;
    m_strLocalStaging.assign(buffer.data());
    StartFilling(m_strLocalStaging);
    // The switched-in folder keeps the permissions of the one it replaces,
    // which other workstations' users rely on.
    ::chmod(m_strLocalStaging.c_str(), st.st_mode & 07777);
    m_strStaging = CString(m_strLocalStaging + "/");
    return true;
}

bool CFolderSwitch::KeepOthers(const std::function<bool(const std::u16string&, bool)>& keep)
{
    if (m_strLocalStaging.empty()) return false;
    bool bOk = true;
    for (const std::string& strName : Names(m_strFolder)) {
        const std::string strFrom = m_strFolder + "/" + strName, strTo = m_strLocalStaging + "/" + strName;
        struct stat stFrom {}, stTo {};
        if (::lstat(strFrom.c_str(), &stFrom) != 0) continue;
        const bool bFolder = S_ISDIR(stFrom.st_mode);
        if (::lstat(strTo.c_str(), &stTo) == 0) {
            // The new set has its own: a folder of both gets the old entries
            // the new one lacks, as a copy into an existing folder merges.
            if (bFolder && S_ISDIR(stTo.st_mode) && keep(CString(strName).str(), true))
                for (const std::string& strSub : Names(strFrom)) {
                    struct stat stSub {};
                    const std::string strSubTo = strTo + "/" + strSub;
                    if (::lstat(strSubTo.c_str(), &stSub) != 0)
                        bOk = Carry(strFrom + "/" + strSub, strSubTo, m_linked) && bOk;
                }
            continue;
        }
        if (!keep(CString(strName).str(), bFolder)) continue;
        bOk = Carry(strFrom, strTo, m_linked) && bOk;
    }
    return bOk;
}

int CFolderSwitch::Commit()
{
    if (m_strLocalStaging.empty() || m_bCommitted) return CFileException::invalidFile;
    if (OldFileHeld(m_strFolder, m_strLocalStaging)) return CFileException::sharingViolation;
    // From here on the staged set is finished: nothing is written into it
    // without waiting for the disk.
    StopFilling(m_strLocalStaging);
    std::sort(m_linked.begin(), m_linked.end());
    if (const int nErr = SyncTree(m_strLocalStaging, m_linked); nErr != 0) return CFileException::OsErrorToException(nErr);
    const std::string strParent = ParentOf(m_strFolder);
    if (s_bUseExchange &&
        ::renameat2(AT_FDCWD, m_strLocalStaging.c_str(), AT_FDCWD, m_strFolder.c_str(), RENAME_EXCHANGE) == 0) {
        m_bCommitted = true;
        SyncPath(strParent, true);
        RemoveReplaced(m_strLocalStaging);   // the old set, under the staging name now
        m_strLocalStaging.clear();
        return CFileException::none;
    }
    if (s_bUseExchange && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP)
        return CFileException::OsErrorToException(errno);

    // Two renames. The finished set is named ready first, so that a writer
    // killed after the old set went aside leaves it to RecoverFolderSwitch.
    const std::string strSuffix = m_strLocalStaging.substr(m_strLocalStaging.size() - kSuffixChars);
    const std::string strName = NameOf(m_strFolder);
    const std::string strReady = strParent + "/." + strName + kReadyMark + strSuffix;
    const std::string strOld = strParent + "/." + strName + kOldMark + strSuffix;
    struct stat stReady {};
    if (::rename(m_strLocalStaging.c_str(), strReady.c_str()) != 0) return CFileException::OsErrorToException(errno);
    ::stat(strReady.c_str(), &stReady);
    if (::rename(m_strFolder.c_str(), strOld.c_str()) != 0) {
        const int nErr = errno;
        ::rename(strReady.c_str(), m_strLocalStaging.c_str());
        return CFileException::OsErrorToException(nErr);
    }
    if (::rename(strReady.c_str(), m_strFolder.c_str()) != 0) {
        const int nErr = errno;
        struct stat stNow {};
        // A recovery by another process may have put it there meanwhile.
        if (!(::stat(m_strFolder.c_str(), &stNow) == 0 && SameFile(stNow, stReady))) {
            ::rename(strOld.c_str(), m_strFolder.c_str());
            ::rename(strReady.c_str(), m_strLocalStaging.c_str());
            return CFileException::OsErrorToException(nErr);
        }
    }
    m_bCommitted = true;
    SyncPath(strParent, true);
    RemoveReplaced(strOld);
    m_strLocalStaging.clear();
    return CFileException::none;
}

void CFolderSwitch::RemoveReplaced(const std::string& strPath)
{
    CReplacedSetsLater::CSet set;
    if (!t_pLater || !CReplacedSetsLater::Identify(strPath, set)) {
        RemoveTree(strPath);
        return;
    }
    t_pLater->m_sets.push_back(std::move(set));
}

bool CReplacedSetsLater::Identify(const std::string& strPath, CSet& set)
{
    struct statx stx {};
    if (::statx(AT_FDCWD, strPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &stx) != 0) return false;
    set.strPath = strPath;
    set.nInode = stx.stx_ino;
    set.nBorn = (stx.stx_mask & STATX_BTIME)
                    ? static_cast<long long>(stx.stx_btime.tv_sec) * 1000000000LL + stx.stx_btime.tv_nsec
                    : 0;
    return true;
}

CReplacedSetsLater::CReplacedSetsLater() : m_pOuter(t_pLater) { t_pLater = this; }

CReplacedSetsLater::~CReplacedSetsLater()
{
    RemoveNow();
    t_pLater = m_pOuter;
}

void CReplacedSetsLater::RemoveNow()
{
    for (const CSet& set : m_sets) {
        // Once the save lock is let go, the folder's next switch may have
        // removed it already and made a staging folder of its own, which
        // could even have drawn the same name.
        CSet now;
        if (Identify(set.strPath, now) && now == set) RemoveTree(set.strPath);
    }
    m_sets.clear();
}

bool IsBeingStagedOnThisThread(const std::string& strLocalPath)
{
    for (const std::string& strStaging : t_filling)
        if (strLocalPath.size() > strStaging.size() && strLocalPath.compare(0, strStaging.size(), strStaging) == 0 &&
            strLocalPath[strStaging.size()] == '/')
            return true;
    return false;
}

void RecoverFolderSwitch(const CString& strFolder)
{
    const std::string strLocal = TrimSlashes(LocalPath(strFolder));
    struct stat st {};
    if (strLocal.empty() || ::lstat(strLocal.c_str(), &st) == 0 || errno != ENOENT) return;
    const std::string strParent = ParentOf(strLocal), strName = NameOf(strLocal);
    for (const std::string& strEntry : Names(strParent)) {
        std::string strOf;
        if (SplitSwitchName(strEntry, kReadyMark, strOf) && strOf == strName &&
            ::rename((strParent + "/" + strEntry).c_str(), strLocal.c_str()) == 0)
            return;
    }
}

void RecoverFolderSwitches(const CString& strParent)
{
    const std::string strLocal = TrimSlashes(LocalPath(strParent));
    if (strLocal.empty()) return;
    for (const std::string& strEntry : Names(strLocal)) {
        std::string strOf;
        struct stat st {};
        const std::string strTarget = strLocal + "/" + (SplitSwitchName(strEntry, kReadyMark, strOf) ? strOf : "");
        if (strOf.empty() || ::lstat(strTarget.c_str(), &st) == 0) continue;
        ::rename((strLocal + "/" + strEntry).c_str(), strTarget.c_str());
    }
}

} // namespace kw
