#include "platform/SharedMemory.h"

#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/NamedSync.h"
#include "platform/tests/SmallFileSystem.h"

TEST(SharedMemory, CreateOpenSizesAndViewsAreBounded)
{
    kwtest::UseTestRuntimeFolder();
    CKwSharedMemory first, second;
    ASSERT_TRUE(first.CreateFileMapping(u"Kw Test/Map 1", 10000));
    EXPECT_FALSE(first.AlreadyExisted());
    // The second create opens the same section with its real size.
    ASSERT_TRUE(second.CreateFileMapping(u"Kw Test/Map 1", 50000));
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_EQ(second.GetSize(), 10000u);

    auto* pWrite = static_cast<char*>(first.MapViewOfFile(FILE_MAP_WRITE));
    ASSERT_TRUE(pWrite);
    std::memcpy(pWrite + 5000, "frame", 5);
    const auto* pRead = static_cast<const char*>(second.MapViewOfFile(FILE_MAP_READ, 5000, 5));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(std::memcmp(pRead, "frame", 5), 0);
    EXPECT_TRUE(second.UnmapViewOfFile(pRead));

    const struct { const char* what; uint64_t offset; size_t cb; bool ok; } cases[] = {
        {"whole", 0, 0, true},
        {"exactly all", 0, 10000, true},
        {"one byte more", 0, 10001, false},
        {"tail past end", 9000, 1001, false},
        {"offset at end", 10000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(second.MapViewOfFile(FILE_MAP_READ, c.offset, c.cb) != nullptr, c.ok);
    }

    EXPECT_FALSE(CKwSharedMemory().CreateFileMapping(u"Kw Zero", 0));
    // The name lives as long as a holder does.
    first.Close();
    second.Close();
    CKwSharedMemory third;
    EXPECT_FALSE(third.OpenFileMapping(u"Kw Test/Map 1"));
}

TEST(SharedMemory, AForkedChildEndingKeepsTheParentsSection)
{
    kwtest::UseTestRuntimeFolder();
    auto pShm = std::make_unique<CKwSharedMemory>();
    ASSERT_TRUE(pShm->CreateFileMapping(u"Kw Test/Forked", 4096));
    const pid_t pid = fork();
    if (pid == 0) {
        pShm.reset(); // what a child's exit does to the objects it inherited
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    CKwSharedMemory other;
    EXPECT_TRUE(other.OpenFileMapping(u"Kw Test/Forked"));
}

TEST(SharedMemory, AnotherProcessReadsWhatOneWrote)
{
    kwtest::CPeerProcess peer({"shmwrite", "Lumora Message Image Output", "4096", "171"});
    ASSERT_TRUE(peer.Started());
    ASSERT_EQ(peer.ReadLine(), "ready");
    CKwSharedMemory shm;
    ASSERT_TRUE(shm.CreateFileMapping(u"Lumora Message Image Output", 1920 * 1080 * 4));
    EXPECT_TRUE(shm.AlreadyExisted());
    ASSERT_EQ(shm.GetSize(), 4096u);
    // A reader trusting a larger announced frame is refused, never overrun.
    EXPECT_EQ(shm.MapViewOfFile(FILE_MAP_READ, 0, 1920 * 1080 * 4), nullptr);
    const auto* p = static_cast<const unsigned char*>(shm.MapViewOfFile(FILE_MAP_READ, 0, 4096));
    ASSERT_TRUE(p);
    EXPECT_EQ(p[0], 171);
    EXPECT_EQ(p[4095], 171);
}

// A full folder of named objects (a small file system of the child's own
// as its runtime folder; skipped where the machine gives no mount
// namespace): shared memory, mutexes and events fail to be made, saying it
// was for room, instead of being made as holes whose first write ends the
// process; a section only sized is made, and the reservation of a range
// for its writer fails the same way. Once there is room they are made.
TEST(SharedMemory, AFullFolderFailsTheCreateAndNoWriteEndsTheProcess)
{
    std::string szRoot = ::testing::TempDir() + "kw-fullshm-XXXXXX";
    ASSERT_NE(::mkdtemp(szRoot.data()), nullptr);
    const std::string strRuntime = std::string(szRoot) + "/runtime";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!kwtest::MountSmallFileSystem(strRuntime, 1)) ::_exit(90);
        ::chmod(strRuntime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
        ::unsetenv("KW_NAMED_OBJECT_FOLDER");
        ::setenv("KW_OBJECT_NAMESPACE", "fullshm", 1);
        kw::ForgetNamedObjectFolder();
        const std::string strFiller = strRuntime + "/filler";
        {
            std::ofstream out(strFiller, std::ios::binary);
            const std::string block(64 * 1024, 'f');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        int nFailed = 0;
        {
            CKwSharedMemory memory, sized;
            CKwNamedMutex mutex;
            CKwNamedEvent event;
            if (memory.CreateFileMapping(u"Kw Full/Frame", 8 << 20)) {
                // Made as a hole: this write is the one that used to end it.
                std::memset(memory.MapViewOfFile(FILE_MAP_WRITE), 1, 8 << 20);
                nFailed |= 1;
            }
            if (mutex.CreateMutex(TRUE, u"Kw Full/Mutex")) nFailed |= 2;
            if (event.CreateEvent(TRUE, FALSE, u"Kw Full/Event")) nFailed |= 4;
            if (!memory.RefusedForRoom() || !mutex.RefusedForRoom() || !event.RefusedForRoom()) nFailed |= 8;
            if (sized.CreateFileMapping(u"Kw Full/Sized", 128 << 20, false) &&
                (sized.ReserveRange(0, 8 << 20) || !sized.RefusedForRoom()))
                nFailed |= 64;
        }
        std::filesystem::remove(strFiller);
        CKwSharedMemory memory;
        CKwNamedMutex mutex;
        if (!memory.CreateFileMapping(u"Kw Full/Frame", 256 << 10) || memory.RefusedForRoom()) nFailed |= 16;
        else std::memset(memory.MapViewOfFile(FILE_MAP_WRITE), 1, 256 << 10);
        if (!mutex.CreateMutex(TRUE, u"Kw Full/Mutex")) nFailed |= 32;
        CKwSharedMemory sized;
        if (!sized.CreateFileMapping(u"Kw Full/Sized", 128 << 20, false) || !sized.ReserveRange(0, 256 << 10)) nFailed |= 128;
        else std::memset(sized.MapViewOfFile(FILE_MAP_WRITE, 0, 256 << 10), 1, 256 << 10);
        ::_exit(nFailed);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    std::error_code ec;
    std::filesystem::remove_all(szRoot, ec);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    if (WEXITSTATUS(nStatus) == 90) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

// Under a file size limit below a section, its create fails (reserved or
// only sized) as on a full folder, where taking or sizing its pages would
// end the process by SIGXFSZ; a section within the limit is made and its
// ranges reserved, a range past its end refused.
TEST(SharedMemory, AFileSizeLimitFailsTheCreateAsAFullFolder)
{
    kwtest::UseTestRuntimeFolder();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1 << 20;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(90);
        int nFailed = 0;
        for (const char16_t* pszName : {u"Kw Limit/Frame", u""}) {
            CKwSharedMemory memory;
            if (memory.CreateFileMapping(pszName, 8 << 20) || !memory.RefusedForRoom()) nFailed |= 1;
            CKwSharedMemory sized;
            if (sized.CreateFileMapping(pszName, 8 << 20, false) || !sized.RefusedForRoom()) nFailed |= 2;
            CKwSharedMemory small;
            if (!small.CreateFileMapping(pszName, 512 << 10, false) || !small.ReserveRange(0, 256 << 10)) nFailed |= 4;
            else if (small.ReserveRange(256 << 10, 512 << 10)) nFailed |= 8;
        }
        ::_exit(nFailed);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}

namespace {

// Interruptions to answer from the next reservations, as fallocate answers
// a signal that arrives while it takes the pages (EINTR); a kernel that
// finishes a reservation whatever comes never shows one, so the test
// stands in for the signal here.
std::atomic<int> s_nInterruptions {0};

} // namespace

extern "C" int posix_fallocate(int fd, off_t nOffset, off_t cb)
{
    if (s_nInterruptions.load() > 0) {
        --s_nInterruptions;
        return EINTR;
    }
    using FALLOCATE = int (*)(int, off_t, off_t);
    static const auto s_pfnReal = reinterpret_cast<FALLOCATE>(::dlsym(RTLD_NEXT, "posix_fallocate"));
    return s_pfnReal(fd, nOffset, cb);
}

// A reservation a signal interrupts is asked again: the create does not
// fail for it, named or not, nor does a writer's reservation.
TEST(SharedMemory, AnInterruptedReservationIsAskedAgain)
{
    kwtest::UseTestRuntimeFolder();
    for (const char16_t* pszName : {u"Kw Interrupted/Frame", u""}) {
        SCOPED_TRACE(pszName[0] != 0 ? "named" : "of this process");
        s_nInterruptions = 3;
        CKwSharedMemory memory;
        EXPECT_TRUE(memory.CreateFileMapping(pszName, 8 << 20));
        EXPECT_EQ(s_nInterruptions.load(), 0);
        CKwSharedMemory sized;
        ASSERT_TRUE(sized.CreateFileMapping(pszName[0] != 0 ? u"Kw Interrupted/Sized" : u"", 8 << 20, false));
        s_nInterruptions = 2;
        EXPECT_TRUE(sized.ReserveRange(0, 4 << 20));
        EXPECT_EQ(s_nInterruptions.load(), 0);
    }
    s_nInterruptions = 0;
}
