/*
 * Checks that the lock keeps a second process out and comes free both through Unlock and through
 * the holder's death. Forked children take the lock while the parent tests the outcome. The
 * fixture changes the static retry setting for each test and sets it again afterwards.
 */
#include "system/base/CGLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/WinPath.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"
#include "system/tests/VyrTestClock.h"

namespace {

class CCGLockTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    static bool LockFileExists() { return std::filesystem::exists(kw::MapPath(u"C:\\OVRIN\\OVRIN-CG.LOC")); }
};

} // namespace

TEST_F(CCGLockTest, HeldByOneProcessRefusedToAnotherAndFreeAfterItIsKilled)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Never deleted, so no destructor releases the lock; it ends only with the process.
        auto* pLock = new CCGLock;
        const int r = pLock->Lock();
        (void)!::write(fds[1], &r, sizeof(r));
        for (;;) ::pause();
    }
    ::close(fds[1]);
    int nChild = -1;
    // Blocks until the child has tried the lock, so the parent's attempt comes second.
    ASSERT_EQ(::read(fds[0], &nChild, sizeof(nChild)), static_cast<ssize_t>(sizeof(nChild)));
    ::close(fds[0]);
    ASSERT_EQ(nChild, 1);
    EXPECT_TRUE(LockFileExists());

    CVyrTestClock clock;
    CCGLock lock;
    EXPECT_EQ(lock.Lock(), 0);
    EXPECT_EQ(lock.m_bLock, 0);

    ::kill(pid, SIGKILL);
    // The child must be reaped before the next Lock, as until it ends it may still hold the lock.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(lock.Lock(), 1);
    lock.Unlock();
    EXPECT_FALSE(LockFileExists());
}

TEST_F(CCGLockTest, UnlockedInAnotherProcessLetsTheNextOneIn)
{
    CHeldChild first([] {
        auto* pLock = new CCGLock;
        if (!pLock->Lock()) return 0;
        pLock->Unlock();
        // 2 means the file outlived Unlock, 0 that Lock failed.
        return LockFileExists() ? 2 : 1;
    });
    EXPECT_EQ(first.Result(), 1);
    CCGLock lock;
    EXPECT_EQ(lock.Lock(), 1);
}
