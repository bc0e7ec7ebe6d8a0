#include "system/base/QvsFileLock.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

constexpr DWORD kIP = 0xC0A8010A; // 192.168.1.10

class CQvsFileLockTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        std::filesystem::create_directories(kw::MapPath(u"D:\\Lock"));
    }
    static CString Folder() { return u"D:\\Lock\\"; }
    static bool Exists(const CString& strName) { return std::filesystem::exists(kw::MapPath(Folder() + strName)); }
    // A lock file left behind by an owner that has gone.
    static void AddStale(int nPort)
    {
        std::ofstream(kw::MapPath(Folder() + CQvsFileLock::MakeLockName(kIP, nPort)));
    }
};

} // namespace

TEST(QvsFileLock, LockNamesAndTheirReading)
{
    const struct { DWORD dwPort; const char16_t* pszName; } cases[] = {
        {80, u"C0A8010A_0080.LOC"},
        {3001, u"C0A8010A_3001.LOC"},
        {65535, u"C0A8010A_65535.LOC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dwPort);
        EXPECT_EQ(CQvsFileLock::MakeLockName(kIP, c.dwPort), CString(c.pszName));
        DWORD dwIP = 0;
        int nPort = 0;
        CQvsFileLock::ReadLockName(c.pszName, dwIP, nPort);
        EXPECT_EQ(dwIP, kIP);
        EXPECT_EQ(nPort, static_cast<int>(c.dwPort));
    }
    EXPECT_EQ(CQvsFileLock::StrHexToLong(u"C0A8010A", 8), static_cast<int32_t>(kIP));
    EXPECT_EQ(CQvsFileLock::StrHexToLong(u"G1", 2), 1);

    // A name of another form gives what its characters give.
    CStringArray list {u"C0A8010A_3001.LOC", u"0000000Bx0042.LOC"};
    DWORD dwIP = 0;
    int nPort = 0;
    EXPECT_EQ(CQvsFileLock::ChekPathLock(list, dwIP, nPort), 1);
    EXPECT_EQ(dwIP, 0xBu);
    EXPECT_EQ(nPort, 42);
}

TEST_F(CQvsFileLockTest, ReaderSeesOnlyLocksWhoseOwnerRuns)
{
    CHeldChild owner([] {
        // The child keeps its object alive until released, then ends
        // without releasing: its file stays behind, unheld.
        auto* pLock = new CQvsFileLock;
        return pLock->LockQvsOpen(Folder(), kIP, 3001);
    });
    ASSERT_EQ(owner.Result(), 1);
    AddStale(80);

    CStringArray live;
    EXPECT_EQ(CQvsFileLock::GetLockList(Folder(), u"*.LOC", live, 1), 1);
    EXPECT_EQ(live, CStringArray {u"C0A8010A_3001.LOC"});
    CStringArray all;
    EXPECT_EQ(CQvsFileLock::GetLockList(Folder(), u"*.LOC", all, 0), 1);
    EXPECT_EQ(all.size(), 2u);
    // The test open of a reader leaves both files in place, and the running
    // owner's file cannot be deleted as stale.
    EXPECT_FALSE(CQvsFileLock::DeleteStaleLockFile(Folder() + u"C0A8010A_3001.LOC"));
    EXPECT_TRUE(Exists(u"C0A8010A_3001.LOC"));

    owner.Release();
    CStringArray after;
    EXPECT_EQ(CQvsFileLock::GetLockList(Folder(), u"*.LOC", after, 1), 0);
    EXPECT_TRUE(after.empty());
    EXPECT_TRUE(CQvsFileLock::DeleteStaleLockFile(Folder() + u"C0A8010A_3001.LOC"));
    EXPECT_FALSE(Exists(u"C0A8010A_3001.LOC"));

    CStringArray none;
    EXPECT_EQ(CQvsFileLock::GetLockList(u"D:\\Missing\\", u"*.LOC", none, 0), 0);
}

TEST_F(CQvsFileLockTest, TakingALockReleasesThePreviousOne)
{
    {
        CQvsFileLock lock;
        ASSERT_EQ(lock.LockSchOpen(Folder(), kIP, 3001), 1);
        ASSERT_EQ(lock.LockSchOpen(Folder(), kIP, 3002), 1);
        EXPECT_FALSE(Exists(u"C0A8010A_3001.LOC"));
        EXPECT_TRUE(Exists(u"C0A8010A_3002.LOC"));
        EXPECT_EQ(lock.LockSchClose(), 1);
        EXPECT_FALSE(Exists(u"C0A8010A_3002.LOC"));
        EXPECT_EQ(lock.LockSchClose(), 1);

        ASSERT_EQ(lock.LockSchOpen(Folder(), kIP, 3003), 1);
        ASSERT_EQ(lock.LockQvsOpen(Folder(), kIP, 3004), 1);
    }
    // The destructor released both.
    EXPECT_FALSE(Exists(u"C0A8010A_3003.LOC"));
    EXPECT_FALSE(Exists(u"C0A8010A_3004.LOC"));
}

TEST_F(CQvsFileLockTest, HeldNameIsRefusedAfterFourAttempts)
{
    CHeldChild owner([] {
        auto* pLock = new CQvsFileLock;
        return pLock->LockSchOpen(Folder(), kIP, 3001);
    });
    ASSERT_EQ(owner.Result(), 1);
    CVyrTestClock clock;
    {
        CQvsFileLock lock;
        EXPECT_EQ(lock.LockSchOpen(Folder(), kIP, 3001), 0);
        EXPECT_EQ(clock.m_nSleeps, 3);
        EXPECT_EQ(clock.m_dwSlept, 1500u);
        EXPECT_EQ(lock.m_bSchLock, 0);
        clock.m_nSleeps = 0;
        EXPECT_EQ(lock.LockQvsOpen(Folder(), kIP, 3001), 0);
        EXPECT_EQ(clock.m_nSleeps, 0);
    }
    // Releasing the failed object tries to delete the stored path, which the
    // running owner's lock refuses.
    EXPECT_TRUE(Exists(u"C0A8010A_3001.LOC"));
}

TEST_F(CQvsFileLockTest, FileListerModes)
{
    const std::string base = kw::MapPath(u"D:\\Tree");
    std::filesystem::create_directories(base + "/a/b");
    std::ofstream(base + "/top.txt");
    std::ofstream(base + "/a/inner.txt");
    const struct { int nMode; CStringArray expected; } cases[] = {
        {12, {u"a", u"a\\b", u"a\\inner.txt", u"top.txt"}},
        {10, {u"a", u"a\\b"}},
        {1, {u"top.txt"}},
        {0, {u"a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        CStringArray list;
        EXPECT_EQ(CQvsFileLock::QvsMakeFileList(u"D:\\Tree\\", CString(), u"*", list, c.nMode), 1);
        std::sort(list.begin(), list.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        EXPECT_EQ(list, c.expected);
    }
    CStringArray list;
    EXPECT_EQ(CQvsFileLock::QvsMakeFileList(u"D:\\Tree\\", CString(), u"*.none", list, 2), 0);
}

// An owner takes its lock over and over while another process deletes
// every lock it finds stale. Each take leaves its file behind unheld, as an
// owner that ended without releasing does, so the deleter always has work.
// A take must never end on a file whose name has gone.
TEST_F(CQvsFileLockTest, TakeRacingAStaleDeleteNeverEndsOnANamelessFile)
{
    constexpr int kRounds = 4000;
    const CString strPath = Folder() + CQvsFileLock::MakeLockName(kIP, 3001);
    auto* pStop = static_cast<std::atomic<int>*>(
        ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pStop, MAP_FAILED);
    new (pStop) std::atomic<int>(0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        (void)!::write(ready[1], "r", 1);
        // Bounded even should the parent never say stop.
        for (int i = 0; i < 50 * kRounds && !pStop->load(); ++i) CQvsFileLock::DeleteStaleLockFile(strPath);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);

    int nTaken = 0, nNameless = 0;
    for (int i = 0; i < kRounds; ++i) {
        CQvsFileLock lock;
        if (!lock.LockQvsOpen(Folder(), kIP, 3001)) continue;
        ++nTaken;
        struct stat held {}, named {};
        ::fstat(lock.m_QvsFile.m_hFile, &held);
        const bool bNamed = ::stat(kw::MapPath(strPath).c_str(), &named) == 0 && named.st_ino == held.st_ino &&
                            named.st_dev == held.st_dev;
        nNameless += bNamed ? 0 : 1;
        // Let go without deleting, leaving a stale file.
        lock.m_QvsFile.Abort();
        lock.m_bQvsLock = 0;
        lock.m_strQvsPath.Empty();
    }
    pStop->store(1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::munmap(pStop, sizeof(std::atomic<int>));
    EXPECT_GT(nTaken, 0);
    EXPECT_EQ(nNameless, 0) << "of " << nTaken << " takes";
}
