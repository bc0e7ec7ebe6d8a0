#include "platform/FolderNameCache.h"

#include "platform/ChangeNotices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A lookup misses in a handful of folders at a time (the one a programme
// is being built in, a broadcast's line folders); more are listed again.
constexpr size_t kMaxFolders = 64;
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool IsAsciiName(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Folded(std::string_view s)
{
    std::string folded(s);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    return folded;
}

struct CFolder {
    dev_t dev = 0;
    ino_t ino = 0;
    uint64_t nLastUse = 0;
    // Folded name → its spellings, smallest first. Names with other than
    // ASCII bytes are left out: the lookups asked of the cache are ASCII,
    // and the case fold leaves every other character as it is, so such a
    // name never matches one.
    std::unordered_map<std::string, std::set<std::string>> spellings;
    std::vector<std::string> paths;

    void Add(std::string_view name)
    {
        if (name.empty() || name == "." || name == ".." || !IsAsciiName(name)) return;
        spellings[Folded(name)].emplace(name);
    }
    void Remove(std::string_view name)
    {
        auto it = spellings.find(Folded(name));
        if (it == spellings.end()) return;
        it->second.erase(std::string(name));
        if (it->second.empty()) spellings.erase(it);
    }
};

class CFolderNames {
public:
    bool Find(const std::string& strFolder, const std::string& strName, std::string& strBest)
    {
        std::lock_guard lock(m_mutex);
        if (!Ready()) return false;
        Drain();
        const std::string strPath = strFolder.empty() ? "." : strFolder;
        struct stat st {};
        if (::stat(strPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        CFolder* pFolder = Mapped(strPath, st);
        if (!pFolder) pFolder = Watch(strPath);
        if (!pFolder) return false;
        pFolder->nLastUse = ++m_nUse;
        auto it = pFolder->spellings.find(Folded(strName));
        strBest = it == pFolder->spellings.end() ? std::string() : *it->second.begin();
        return true;
    }

private:
    bool Ready()
    {
        const pid_t pid = ::getpid();
        if (m_fd >= 0 && pid != m_pid) {
            // A forked child shares the parent's queue: reading it would take
            // the parent's notices away, so the child starts its own.
            ::close(m_fd);
            m_fd = -1;
            m_folders.clear();
            m_wdByPath.clear();
        }
        if (m_fd < 0 && !m_bUnavailable) {
            m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            m_bUnavailable = m_fd < 0;
            m_pid = pid;
        }
        return m_fd >= 0;
    }

    void Reset()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        m_folders.clear();
        m_wdByPath.clear();
    }

    void Drain()
    {
        const bool bWhole = kw::ForEachChangeNotice(m_fd, [this](const inotify_event& ev) {
            // Notices were lost: nothing kept can be trusted.
            if (ev.mask & IN_Q_OVERFLOW) return false;
            auto it = m_folders.find(ev.wd);
            if (it == m_folders.end()) return true;
            if (ev.mask & IN_IGNORED) {
                Forget(ev.wd, false);
                return true;
            }
            if (ev.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                Forget(ev.wd, true);
                return true;
            }
            const std::string_view name(ev.len ? ev.name : "");
            const std::string_view trimmed = name.substr(0, name.find('\0'));
            if (ev.mask & (IN_DELETE | IN_MOVED_FROM)) it->second.Remove(trimmed);
            if (ev.mask & (IN_CREATE | IN_MOVED_TO)) it->second.Add(trimmed);
            return true;
        });
        if (!bWhole) {
            Reset();
            Ready();
        }
    }

    // The folder kept for strPath if it is still the folder found there.
    CFolder* Mapped(const std::string& strPath, const struct stat& st)
    {
        auto it = m_wdByPath.find(strPath);
        if (it == m_wdByPath.end()) return nullptr;
        const int wd = it->second;
        auto f = m_folders.find(wd);
        if (f != m_folders.end() && f->second.dev == st.st_dev && f->second.ino == st.st_ino) return &f->second;
        // Another folder stands at the path now (renamed or replaced).
        m_wdByPath.erase(it);
        if (f != m_folders.end()) {
            auto& paths = f->second.paths;
            paths.erase(std::remove(paths.begin(), paths.end(), strPath), paths.end());
            if (paths.empty()) Forget(wd, true);
        }
        return nullptr;
    }

    CFolder* Watch(const std::string& strPath)
    {
        if (m_folders.size() >= kMaxFolders) {
            auto oldest = std::min_element(m_folders.begin(), m_folders.end(), [](const auto& a, const auto& b) {
                return a.second.nLastUse < b.second.nLastUse;
            });
            Forget(oldest->first, true);
        }
        DIR* pDir = ::opendir(strPath.c_str());
        if (!pDir) return nullptr;
        struct stat st {};
        if (::fstat(::dirfd(pDir), &st) != 0) {
            ::closedir(pDir);
            return nullptr;
        }
        // The watch goes on the folder just opened, through its descriptor,
        // so the names listed and the notices are of one folder even if
        // another is put at the path meanwhile. Set before listing: a change
        // made during the listing then comes as a notice after it.
        const std::string strSelf = "/proc/self/fd/" + std::to_string(::dirfd(pDir));
        const int wd = ::inotify_add_watch(m_fd, strSelf.c_str(), kWatchMask);
        if (wd < 0) {
            ::closedir(pDir);
            return nullptr;
        }
        auto [it, bNew] = m_folders.try_emplace(wd);
        CFolder& folder = it->second;
        if (bNew) {
            folder.dev = st.st_dev;
            folder.ino = st.st_ino;
            while (dirent* pEnt = ::readdir(pDir)) folder.Add(pEnt->d_name);
        }
        ::closedir(pDir);
        folder.paths.push_back(strPath);
        m_wdByPath[strPath] = wd;
        // Apply what changed while the folder was listed.
        Drain();
        auto again = m_folders.find(wd);
        return again == m_folders.end() ? nullptr : &again->second;
    }

    void Forget(int wd, bool bRemoveWatch)
    {
        auto it = m_folders.find(wd);
        if (it == m_folders.end()) return;
        for (const std::string& path : it->second.paths) m_wdByPath.erase(path);
        m_folders.erase(it);
        if (bRemoveWatch) ::inotify_rm_watch(m_fd, wd);
    }

    std::mutex m_mutex;
    int m_fd = -1;
    pid_t m_pid = 0;
    bool m_bUnavailable = false;
    uint64_t m_nUse = 0;
    std::unordered_map<int, CFolder> m_folders;
    std::unordered_map<std::string, int> m_wdByPath;
};

CFolderNames& Names()
{
    // Never destroyed: a static destructor run later may still open files.
    static CFolderNames* pNames = new CFolderNames;
    return *pNames;
}

} // namespace

namespace kw {

bool FindInFolderNames(const std::string& strFolder, const std::string& strName, std::string& strBest)
{
    return Names().Find(strFolder, strName, strBest);
}

} // namespace kw
