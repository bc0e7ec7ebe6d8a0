// The order system's database files as the programme selection windows
// meet them: three pieces, an order database file, a user database file
// and a login list, run through the four pairs of passes (delete, broadcast
// delete, rename, broadcast rename in both windows' forms) in the roots
// D:\ORDER\ and D:\USER\. The login IDs come from the records and become
// folder names, so files placed outside the roots must stay untouched.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"
#include "programme/data/QvsOrderDbPasses.h"
#include "system/base/VyrLog.h"

namespace fs = std::filesystem;

namespace {

// Writes the bytes over the file (made when missing) in its existing folder.
void Write(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

void Put(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(fs::path(strPath).parent_path());
    Write(strPath, bytes);
}

// Files an ID such as "..\x" or "..\..\D\x" would reach.
const char* const s_sentinels[] = {"D/x/Order/B/P.dat", "D/Order/B/P.dat", "x/Order/B/P.dat", "D/sentinel.dat"};
struct stat s_sentinelLooks[std::size(s_sentinels)];

// The same file, untouched: a write, a truncation or another file renamed
// over it changes one of these.
bool IsSame(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The two trees every pair of passes starts from: folders (ending in "/")
// and the two database files, below the private folder.
const char* const s_tree[] = {"D/ORDER/", "D/ORDER/SC1/", "D/ORDER/SC1/B/", "D/ORDER/SC1/B/P.dat",
                              "D/USER/",  "D/USER/U/",    "D/USER/U/Order/", "D/USER/U/Order/B/",
                              "D/USER/U/Order/B/P.dat"};

bool InTree(const std::string& strRelative, bool bFolder)
{
    const std::string strWant = bFolder ? strRelative + "/" : strRelative;
    for (const char* p : s_tree)
        if (strWant == p) return true;
    return false;
}

// Removes below the folder whatever the trees do not hold (what the passes
// made, moved or renamed); what they hold stays, so the next pair writes
// two files instead of making nine entries again.
void Prune(const std::string& strRoot, const std::string& strRelative)
{
    // Listed straight from the kernel into a buffer on the stack: opendir's
    // own buffer of 32 kB, fresh from the checked allocator for each of the
    // seven folders, cost more than the listing.
    const int fd = ::open((strRoot + "/" + strRelative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::vector<std::pair<std::string, bool>> entries;
    alignas(8) char buf[4096];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0) break;
        for (long off = 0; off < n;) {
            const auto* pEnt = reinterpret_cast<const struct dirent64*>(buf + off);
            off += pEnt->d_reclen;
            const std::string strName = pEnt->d_name;
            if (strName == "." || strName == "..") continue;
            entries.emplace_back(strRelative + "/" + strName, pEnt->d_type == DT_DIR);
        }
    }
    ::close(fd);
    for (const auto& [strPath, bFolder] : entries) {
        if (!InTree(strPath, bFolder)) {
            std::error_code ec;
            fs::remove_all(strRoot + "/" + strPath, ec);
        } else if (bFolder) {
            Prune(strRoot, strPath);
        }
    }
}

// The trees as each pair of passes finds them, whatever the pair before left.
void SetUpTrees(const std::string& strRoot, const std::vector<uint8_t>& order, const std::vector<uint8_t>& user)
{
    Prune(strRoot, "D/ORDER");
    Prune(strRoot, "D/USER");
    for (const char* p : s_tree) {
        const std::string strPath = strRoot + "/" + p;
        if (strPath.back() == '/') {
            // A file the passes left under a folder's name goes first.
            struct stat st {};
            if (::lstat(strPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(strPath.c_str());
            if (::mkdir(strPath.c_str(), 0755) != 0 && errno != EEXIST) std::abort();
        }
    }
    Write(strRoot + "/D/ORDER/SC1/B/P.dat", order);
    Write(strRoot + "/D/USER/U/Order/B/P.dat", user);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const bool s_ready = [] {
        // The readers' retries after a refused open, write or rename wait
        // 100 ms each (up to seconds an input): the waits pass at once.
        kwfuzz::UseNoSleepClock();
        CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t {
            return 1;
        }, nullptr);
        ::setenv("KW_ROOT", kwfuzz::Folder().c_str(), 1);
        for (size_t i = 0; i < std::size(s_sentinels); ++i) {
            const std::string strPath = kwfuzz::Folder() + "/" + s_sentinels[i];
            Put(strPath, {'k', 'e', 'e', 'p'});
            if (::lstat(strPath.c_str(), &s_sentinelLooks[i]) != 0) std::abort();
        }
        return true;
    }();
    (void)s_ready;
    std::vector<uint8_t> order, user, list;
    const uint8_t* p = pData;
    size_t n = cb;
    kwfuzz::NextPiece(p, n, order);
    kwfuzz::NextPiece(p, n, user);
    kwfuzz::NextPiece(p, n, list);

    CStringArray ids;
    const std::string strList(list.begin(), list.end());
    size_t nStart = 0;
    while (nStart < strList.size()) {
        size_t nEnd = strList.find('\n', nStart);
        if (nEnd == std::string::npos) nEnd = strList.size();
        const std::string strLine = strList.substr(nStart, nEnd - nStart);
        ids.push_back(CString(strLine.substr(0, strLine.find(',')).c_str()));
        nStart = nEnd + 1;
    }

    QVS_ORDER_DB_ROOTS roots;
    roots.strOrderDataDir = u"D:\\ORDER\\";
    roots.strUserDir = u"D:\\USER\\";
    for (int nPair = 0; nPair < 5; ++nPair) {
        SetUpTrees(kwfuzz::Folder(), order, user);
        CQvsOrderDbPasses passes(nPair == 4 ? CQvsOrderDbPasses::kAbc : CQvsOrderDbPasses::kTx, roots);
        passes.LoginIds().SetList(ids);
        CStringArray found;
        switch (nPair) {
        case 0:
            if (passes.GetOrderByUserData(u"SC1", u"B", u"P", found))
                for (const CString& id : found) passes.UserDataDelete(id, u"B", u"P");
            passes.UserDataDelete(u"U", u"B", u"P");
            break;
        case 1:
            if (passes.GetOrderByUserDataPtn02(u"SC1", u"B", u"P", found))
                for (const CString& id : found) passes.UserDataDeletePtn02(id, u"B", u"P", u"SC1");
            passes.UserDataDeletePtn02(u"U", u"B", u"P", u"SC1");
            break;
        case 2:
            if (passes.GetOrderByUserDataReName(u"SC1", u"B", u"P", u"Q", found))
                for (const CString& id : found) passes.UserDataReName(id, u"B", u"P", u"Q");
            passes.UserDataReName(u"U", u"B", u"P", u"Q");
            break;
        default:
            if (passes.GetOrderByUserDataPtn02ReName(u"D:\\DATA\\SC1\\", u"SC1", u"P", u"B", u"C", found))
                for (const CString& id : found) passes.UserDataReNameRtn02(id, u"P", u"B", u"C", u"SC1");
            passes.UserDataReNameRtn02(u"U", u"P", u"B", u"C", u"SC1");
            break;
        }
        for (size_t i = 0; i < std::size(s_sentinels); ++i) {
            struct stat st {};
            if (::lstat((kwfuzz::Folder() + "/" + s_sentinels[i]).c_str(), &st) != 0 ||
                !IsSame(st, s_sentinelLooks[i]))
                std::abort();
        }
    }
    return 0;
}
