#include "platform/NamedSync.h"

#include "platform/SharedMemory.h"
#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <latch>
#include <semaphore>
#include <thread>

namespace {

// How many files of the shared-memory folder carry the object's name.
int NamedFiles(const std::string& strKindAndName)
{
    int n = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(kw::NamedObjectFolderPath(), ec)) {
        const std::string strFile = entry.path().filename().string();
        if (strFile.size() >= strKindAndName.size()
            && strFile.compare(strFile.size() - strKindAndName.size(), std::string::npos, strKindAndName) == 0)
            ++n;
    }
    return n;
}

std::string Unique(const char* pszName) { return std::string(pszName) + " " + std::to_string(::getpid()); }

} // namespace

TEST(NamedSync, MutexIsOwnedByItsThreadAndWaitsTimeOut)
{
    kwtest::UseTestRuntimeFolder();
    CKwNamedMutex mutex;
    ASSERT_TRUE(mutex.CreateMutex(TRUE, u"Kw Test Mutex"));
    EXPECT_FALSE(mutex.AlreadyExisted());
    EXPECT_EQ(mutex.WaitForSingleObject(0), WAIT_OBJECT_0);      // again, same thread
    std::thread other([] {
        CKwNamedMutex same;
        ASSERT_TRUE(same.OpenMutex(u"Kw Test Mutex"));
        EXPECT_EQ(same.WaitForSingleObject(50), WAIT_TIMEOUT);
        EXPECT_FALSE(same.ReleaseMutex());
    });
    other.join();
    EXPECT_TRUE(mutex.ReleaseMutex());
    EXPECT_TRUE(mutex.ReleaseMutex());
    EXPECT_FALSE(mutex.ReleaseMutex());
    mutex.Close();
    // Gone with its last holder.
    EXPECT_FALSE(CKwNamedMutex().OpenMutex(u"Kw Test Mutex"));
}

TEST(NamedSync, SingleInstanceMutexIsFreeAfterItsHolderIsKilled)
{
    CKwNamedMutex watcher;      // keeps the name alive to see the abandonment
    {
        kwtest::CPeerProcess peer({"mutex", "CptMonitor"});
        ASSERT_TRUE(peer.Started());
        ASSERT_EQ(peer.ReadLine(), "ready new");
        ASSERT_TRUE(watcher.CreateMutex(TRUE, u"CptMonitor"));
        EXPECT_TRUE(watcher.AlreadyExisted());
        EXPECT_EQ(watcher.WaitForSingleObject(0), WAIT_TIMEOUT);
        ASSERT_TRUE(peer.Process().TerminateProcess(1));
        ASSERT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(watcher.WaitForSingleObject(1000), WAIT_ABANDONED);
    EXPECT_TRUE(watcher.ReleaseMutex());
    watcher.Close();

    // Killed while nobody else held the name: a new start finds it free.
    {
        kwtest::CPeerProcess peer({"mutex", "CptMonitor"});
        ASSERT_EQ(peer.ReadLine(), "ready new");
        ASSERT_TRUE(peer.Process().TerminateProcess(1));
        ASSERT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    }
    CKwNamedMutex next;
    ASSERT_TRUE(next.CreateMutex(TRUE, u"CptMonitor"));
    EXPECT_FALSE(next.AlreadyExisted());
    EXPECT_TRUE(next.ReleaseMutex());
}

TEST(NamedSync, AutoResetLetsOneWaiterThroughManualResetAll)
{
    kwtest::UseTestRuntimeFolder();
    for (BOOL bManual : {FALSE, TRUE}) {
        SCOPED_TRACE(bManual ? "manual" : "auto");
        CKwNamedEvent ev;
        ASSERT_TRUE(ev.CreateEvent(bManual, FALSE, u"Kw Test Event"));
        EXPECT_EQ(ev.WaitForSingleObject(10), WAIT_TIMEOUT);
        std::latch started(2);
        std::atomic<int> nThrough {0};
        std::counting_semaphore<2> passed(0);
        std::vector<std::thread> waiters;
        for (int i = 0; i < 2; ++i) {
            waiters.emplace_back([&] {
                CKwNamedEvent same;
                ASSERT_TRUE(same.OpenEvent(u"Kw Test Event"));
                started.count_down();
                if (same.WaitForSingleObject(5000) == WAIT_OBJECT_0)
                    ++nThrough;
                passed.release();
            });
        }
        started.wait();
        ASSERT_TRUE(ev.SetEvent());
        if (!bManual) {
            // One waiter went through and reset it: the other needs a second set.
            passed.acquire();
            ASSERT_TRUE(ev.SetEvent());
        }
        for (auto& t : waiters)
            t.join();
        EXPECT_EQ(nThrough, 2);
        EXPECT_EQ(ev.WaitForSingleObject(0), bManual ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
        EXPECT_TRUE(ev.ResetEvent());
        EXPECT_EQ(ev.WaitForSingleObject(0), WAIT_TIMEOUT);
    }
}

TEST(NamedSync, ANamespaceKeepsItsNamesApartFromTheUsersOthers)
{
    kwtest::UseTestRuntimeFolder();
    const char* pszOld = std::getenv(kw::kObjectNamespaceVariable);
    const std::string strOld = pszOld ? pszOld : "";
    const auto use = [](const char* pszSpace) {
        if (pszSpace) ::setenv(kw::kObjectNamespaceVariable, pszSpace, 1);
        else ::unsetenv(kw::kObjectNamespaceVariable);
    };
    // An operator's program outside any namespace, and a test run's inside
    // one, under names that would meet if a dash in the namespace ran into
    // the kind that follows it.
    use(nullptr);
    CKwNamedMutex outside;
    ASSERT_TRUE(outside.CreateMutex(TRUE, u"Kw Ns Mutex"));
    use("run-1");
    CKwNamedMutex inRun;
    ASSERT_TRUE(inRun.CreateMutex(TRUE, u"mutex-Kw Ns Mutex"));
    ASSERT_FALSE(inRun.AlreadyExisted());

    const struct { const char* what; const char* pszSpace; const char16_t* pszName; bool bFound; } cases[] = {
        {"no namespace sees the operator's", nullptr, u"Kw Ns Mutex", true},
        {"an empty one is none", "", u"Kw Ns Mutex", true},
        {"a namespace does not", "run-2", u"Kw Ns Mutex", false},
        {"its own names it does", "run-1", u"mutex-Kw Ns Mutex", true},
        {"another's it does not", "run-2", u"mutex-Kw Ns Mutex", false},
        {"a dash stays in the namespace", "run-1-mutex", u"Kw Ns Mutex", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        use(c.pszSpace);
        EXPECT_EQ(CKwNamedMutex().OpenMutex(c.pszName) != FALSE, c.bFound);
    }
    use(pszOld ? strOld.c_str() : nullptr);
    EXPECT_TRUE(inRun.ReleaseMutex());
    EXPECT_TRUE(outside.ReleaseMutex());
}

TEST(NamedSync, TheLastCloseRemovesTheNameAndItComesBackAsCreated)
{
    kwtest::UseTestRuntimeFolder();
    const std::string strName = Unique("Kw Last Close");
    const CString name(strName.c_str());
    {
        // Closed while owned: a later maker gets a free mutex, not the old one.
        CKwNamedMutex first, second;
        ASSERT_TRUE(first.CreateMutex(TRUE, name));
        ASSERT_TRUE(second.OpenMutex(name));
        first.Close();
        EXPECT_EQ(NamedFiles("mutex-" + strName), 1) << "one holder is left";
        second.Close();
        EXPECT_EQ(NamedFiles("mutex-" + strName), 0);
        EXPECT_FALSE(CKwNamedMutex().OpenMutex(name));
        CKwNamedMutex again;
        ASSERT_TRUE(again.CreateMutex(FALSE, name));
        EXPECT_FALSE(again.AlreadyExisted());
        std::thread([&] {
            CKwNamedMutex other;
            ASSERT_TRUE(other.OpenMutex(name));
            EXPECT_EQ(other.WaitForSingleObject(0), WAIT_OBJECT_0);
            EXPECT_TRUE(other.ReleaseMutex());
        }).join();
    }
    EXPECT_EQ(NamedFiles("mutex-" + strName), 0);
    {
        // Made set, reset, closed: made again, it is set as its maker asks.
        CKwNamedEvent ev;
        ASSERT_TRUE(ev.CreateEvent(TRUE, TRUE, name));
        ASSERT_TRUE(ev.ResetEvent());
        ev.Close();
        EXPECT_EQ(NamedFiles("event-" + strName), 0);
        ASSERT_TRUE(ev.CreateEvent(TRUE, TRUE, name));
        EXPECT_FALSE(ev.AlreadyExisted());
        EXPECT_EQ(ev.WaitForSingleObject(0), WAIT_OBJECT_0);
    }
    EXPECT_EQ(NamedFiles("event-" + strName), 0);
}

// The C library lists each robust mutex a thread holds inside the mutex's
// own memory; a holder that closed its last handle must still be able to
// take and let go of other mutexes (in a child: the fault is a crash).
TEST(NamedSync, AThreadThatClosedAMutexItHoldsGoesOnLockingOthers)
{
    kwtest::UseTestRuntimeFolder();
    const CString held(Unique("Kw Held At Close").c_str());
    const CString other(Unique("Kw Locked After").c_str());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The second is made first, so that it cannot take the first's
        // place in memory once that is let go.
        CKwNamedMutex next;
        bool bOk = next.CreateMutex(FALSE, other);
        {
            CKwNamedMutex first;
            bOk = bOk && first.CreateMutex(TRUE, held) && !first.AlreadyExisted();
        }
        bOk = bOk && next.WaitForSingleObject(0) == WAIT_OBJECT_0 && next.ReleaseMutex();
        ::_exit(bOk ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus)) << "signal " << (WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0);
    EXPECT_EQ(WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, 0);
    // The name went with the last handle all the same.
    EXPECT_FALSE(CKwNamedMutex().OpenMutex(held));
}

TEST(NamedSync, AKilledHoldersNameIsClearedByTheNextProgram)
{
    const std::string strKilled = Unique("Kw Killed Holder");
    {
        kwtest::CPeerProcess peer({"mutex", strKilled});
        ASSERT_EQ(peer.ReadLine(), "ready new");
        ASSERT_TRUE(peer.Process().TerminateProcess(1));
        ASSERT_EQ(peer.Process().WaitForSingleObject(5000), WAIT_OBJECT_0);
    }
    ASSERT_EQ(NamedFiles("mutex-" + strKilled), 1);
    // Nobody opens that name again; a program starting with another clears it.
    kwtest::CPeerProcess next({"mutex", Unique("Kw Next Program")});
    ASSERT_EQ(next.ReadLine(), "ready new");
    EXPECT_EQ(NamedFiles("mutex-" + strKilled), 0);
}

TEST(NamedSync, ProcessesOpeningAndClosingOneNameAlwaysMeetTheSameObject)
{
    kwtest::UseTestRuntimeFolder();
    // Three processes make, take, give back and close one mutex name over and
    // over. Were a closer's removal to race with the other's open, one of
    // them would hold a nameless mutex of its own and both would be inside.
    struct CBoard {
        std::atomic<int> nReady;
        std::atomic<int> nInside;
        std::atomic<int> nOverlaps;
        std::atomic<int> nFailures;
        std::atomic<int> nTurns;
    };
    CKwSharedMemory board;
    ASSERT_TRUE(board.CreateFileMapping(nullptr, sizeof(CBoard)));
    auto* pBoard = new (board.MapViewOfFile(FILE_MAP_ALL_ACCESS)) CBoard {};
    const std::string strName = Unique("Kw Forked Mutex");
    constexpr int kProcesses = 3;
    constexpr int kTurns = 5000;
    pid_t pids[kProcesses] {};
    for (pid_t& pid : pids) {
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const CString name(strName.c_str());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            ++pBoard->nReady;
            while (pBoard->nReady < kProcesses && std::chrono::steady_clock::now() < deadline) {
            }
            for (int i = 0; i < kTurns && std::chrono::steady_clock::now() < deadline; ++i) {
                CKwNamedMutex mutex;
                if (!mutex.CreateMutex(FALSE, name) || mutex.WaitForSingleObject(5000) != WAIT_OBJECT_0) {
                    ++pBoard->nFailures;
                    continue;
                }
                if (pBoard->nInside.fetch_add(1) != 0)
                    ++pBoard->nOverlaps;
                for (int nSpin = 0; nSpin < 2000; ++nSpin)
                    std::atomic_signal_fence(std::memory_order_seq_cst);
                --pBoard->nInside;
                mutex.ReleaseMutex();
                ++pBoard->nTurns;
            }
            ::_exit(0);
        }
    }
    for (pid_t pid : pids) {
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    }
    EXPECT_EQ(pBoard->nTurns, kProcesses * kTurns);
    EXPECT_EQ(pBoard->nFailures, 0);
    EXPECT_EQ(pBoard->nOverlaps, 0);
    EXPECT_EQ(NamedFiles("mutex-" + strName), 0);
}

// Another local user can make files in the shared-memory folder but not in
// this user's own folder of names: a file made there under a name of ours
// stops nothing. Where a name in our folder belongs to another user (only
// an administrator can bring that about), the create fails and says so; a
// folder of another user in our folder's place is passed by. Changing owners needs root; the child gets a shared-memory
// folder of its own, so that no other program sees the squatted folder.
TEST(NamedSync, AnotherUsersFileUnderOurNameIsToldApart)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's files needs root";
    kwtest::UseTestRuntimeFolder();
    const std::string strName = Unique("Kw Squatted");
    const CString name(strName.c_str());
    const uid_t other = ::getuid() + 4711;

    const std::string strLegacy = "/dev/shm/kwcaption-" + std::to_string(::getuid()) + "-mutex-" + strName;
    ASSERT_TRUE(std::ofstream(strLegacy).good());
    ASSERT_EQ(::chown(strLegacy.c_str(), other, other), 0);
    {
        CKwNamedMutex mutex;
        EXPECT_TRUE(mutex.CreateMutex(TRUE, name));
        EXPECT_FALSE(mutex.AlreadyExisted());
    }
    std::filesystem::remove(strLegacy);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=1m") != 0)
            ::_exit(2);
        // A cache folder of its own, so that the user's published folder
        // of names stays as the other programs know it.
        char szCache[] = "/dev/shm/cache-XXXXXX";
        if (!::mkdtemp(szCache)) ::_exit(3);
        ::setenv("XDG_CACHE_HOME", szCache, 1);
        kw::ForgetNamedObjectFolder();
        int nFailed = 0;
        // A name in our folder held by another user: its file's name is
        // learnt from the mutex made under it.
        const std::string strFolder = kw::NamedObjectFolder();
        std::string strFile;
        {
            CKwNamedMutex probe;
            if (!probe.CreateMutex(FALSE, name)) nFailed |= 4;
            for (const auto& e : std::filesystem::directory_iterator(strFolder)) strFile = e.path().string();
        }
        if (strFile.empty() || !std::ofstream(strFile).good() || ::chown(strFile.c_str(), other, other) != 0)
            ::_exit(3);
        {
            CKwNamedMutex mutex;
            if (mutex.CreateMutex(TRUE, name)) nFailed |= 32;
            if (!mutex.HeldByOtherUser()) nFailed |= 64;
        }
        // The whole folder made by another user before us (only root can in
        // a private runtime folder): the names move to a folder of our own.
        std::filesystem::remove_all(strFolder);
        ::mkdir(strFolder.c_str(), 0777);
        if (::chown(strFolder.c_str(), other, other) != 0) ::_exit(3);
        CKwNamedMutex mutex;
        if (!mutex.CreateMutex(TRUE, name)) nFailed |= 8;
        if (kw::NamedObjectFolder() == strFolder) nFailed |= 16;
        ::_exit(nFailed);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus));
    if (WEXITSTATUS(nStatus) == 2) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

namespace {

// Runs fnBody in a child with a shared-memory folder, a cache folder and
// no runtime folder of its own, as a session without $XDG_RUNTIME_DIR
// has; its exit code, or -1 when this machine gives no mount namespace.
int InPrivateShm(const std::function<int(const std::string& strCache)>& fnBody)
{
    std::string szCache = ::testing::TempDir() + "kw-named-cache-XXXXXX";
    if (!::mkdtemp(szCache.data())) return 3;
    const pid_t pid = ::fork();
    if (pid < 0) return 3;
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=1m") != 0)
            ::_exit(2);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("XDG_CACHE_HOME", szCache.c_str(), 1);
        kw::ForgetNamedObjectFolder();
        ::_exit(fnBody(szCache));
    }
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    std::error_code ec;
    std::filesystem::remove_all(szCache, ec);
    if (!WIFEXITED(nStatus)) return 4;
    return WEXITSTATUS(nStatus) == 2 ? -1 : WEXITSTATUS(nStatus);
}

bool IsOwnPrivateFolder(const std::string& strPath)
{
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
}

} // namespace

// Without a runtime folder, whatever another local user made first in the
// shared-memory folder (the old fixed folder of our names as an open
// folder or as a file, or a folder under the name our link gives) never
// stops a program: the names live in a 0700 folder of ours under a name
// nobody can foresee, which the user's next program finds through the link
// in the user's own cache folder. Another user is played by file owners,
// which needs root.
TEST(NamedSync, AnotherUsersFolderInTheSharedPlaceStopsNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's files needs root";
    const uid_t other = ::getuid() + 4711;
    const std::string strFixed = "/dev/shm/kwcaption-" + std::to_string(::getuid());
    const std::string strGuess = "/dev/shm/kwcaption." + std::to_string(::getuid()) + ".AAAAAA";
    const struct {
        const char* what;
        std::function<bool(const std::string& strCache)> squat;   // as the other user
    } cases[] = {
        {"open folder at the fixed name",
         [&](const std::string&) { return ::mkdir(strFixed.c_str(), 0777) == 0 && ::chmod(strFixed.c_str(), 0777) == 0 &&
                                          ::chown(strFixed.c_str(), other, other) == 0; }},
        {"file at the fixed name",
         [&](const std::string&) { return std::ofstream(strFixed).good() && ::chown(strFixed.c_str(), other, other) == 0; }},
        {"our link naming another user's folder",
         [&](const std::string& strCache) {
             return ::mkdir(strGuess.c_str(), 0777) == 0 && ::chown(strGuess.c_str(), other, other) == 0 &&
                    ::mkdir((strCache + "/kwcaption").c_str(), 0700) == 0 &&
                    ::symlink(strGuess.c_str(), (strCache + "/kwcaption/named-objects").c_str()) == 0;
         }},
        {"our link naming our folder inside another user's open folder",
         [&](const std::string& strCache) {
             return ::mkdir("/dev/shm/open", 0777) == 0 && ::chmod("/dev/shm/open", 0777) == 0 &&
                    ::mkdir("/dev/shm/open/ours", 0700) == 0 && ::chown("/dev/shm/open", other, other) == 0 &&
                    ::mkdir((strCache + "/kwcaption").c_str(), 0700) == 0 &&
                    ::symlink("/dev/shm/open/ours", (strCache + "/kwcaption/named-objects").c_str()) == 0;
         }},
    };
    const CString name(Unique("Kw Shared Place").c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int nResult = InPrivateShm([&](const std::string& strCache) {
            if (!c.squat(strCache)) return 3;
            CKwNamedMutex mutex;
            if (!mutex.CreateMutex(TRUE, name) || mutex.AlreadyExisted()) return 10;
            const std::string strFolder = kw::NamedObjectFolder();
            if (strFolder == strFixed || strFolder == strGuess || !IsOwnPrivateFolder(strFolder)) return 11;
            if (strFolder.rfind("/dev/shm/kwcaption." + std::to_string(::getuid()) + ".", 0) != 0) return 12;
            // The user's next program meets the same mutex.
            const pid_t pid = ::fork();
            if (pid == 0) {
                CKwNamedMutex same;
                ::_exit(same.OpenMutex(name) && kw::NamedObjectFolder() == strFolder ? 0 : 1);
            }
            int nStatus = 0;
            ::waitpid(pid, &nStatus, 0);
            if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) return 13;
            return 0;
        });
        if (nResult < 0) GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(nResult, 0);
    }
}

// With a private runtime folder the names live in it, and the programs a
// process starts are handed the same folder; a runtime folder that others
// may enter is not used.
TEST(NamedSync, NamedObjectsLiveInAPrivateRuntimeFolder)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a shared-memory folder of its own needs root";
    const int nResult = InPrivateShm([](const std::string& strCache) {
        const std::string strRuntime = strCache + "/run";
        if (::mkdir(strRuntime.c_str(), 0700) != 0) return 3;
        ::setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
        if (kw::NamedObjectFolder() != strRuntime + "/kwcaption-objects") return 10;
        if (!IsOwnPrivateFolder(strRuntime + "/kwcaption-objects")) return 11;
        // A program it starts gets the folder handed down, whatever its
        // own environment says.
        const char* pszHanded = std::getenv(kw::kNamedObjectFolderVariable);
        if (!pszHanded || pszHanded != strRuntime + "/kwcaption-objects") return 13;
        ::chmod(strRuntime.c_str(), 0777);
        kw::ForgetNamedObjectFolder();
        const std::string strFolder = kw::NamedObjectFolder();
        if (strFolder.rfind("/dev/shm/kwcaption.", 0) != 0 || !IsOwnPrivateFolder(strFolder)) return 12;
        return 0;
    });
    if (nResult < 0) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(nResult, 0);
}
