#include "platform/SharedMemory.h"

#include "platform/tests/IpcTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
// as its runtime folder, or, where the machine gives no mount namespace,
// a file size bound standing for it): shared memory, mutexes and events
// fail to be made, saying it was for room, instead of being made as holes
// whose first write ends the process; once there is room they are made.
TEST(SharedMemory, AFullFolderFailsTheCreateAndNoWriteEndsTheProcess)
{
    std::string szRoot = ::testing::TempDir() + "kw-fullshm-XXXXXX";
    ASSERT_NE(::mkdtemp(szRoot.data()), nullptr);
    const std::string strRuntime = std::string(szRoot) + "/runtime";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool bMounted = kwtest::MountSmallFileSystem(strRuntime, 1);
        std::filesystem::create_directories(strRuntime);
        ::chmod(strRuntime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", strRuntime.c_str(), 1);
        ::unsetenv("KW_NAMED_OBJECT_FOLDER");
        ::setenv("KW_OBJECT_NAMESPACE", "fullshm", 1);
        kw::ForgetNamedObjectFolder();
        const std::string strFiller = strRuntime + "/filler";
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        if (bMounted) {
            std::ofstream out(strFiller, std::ios::binary);
            const std::string block(64 * 1024, 'f');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        } else {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small {1, old.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        int nFailed = 0;
        {
            CKwSharedMemory memory;
            CKwNamedMutex mutex;
            CKwNamedEvent event;
            if (memory.CreateFileMapping(u"Kw Full/Frame", 8 << 20)) {
                // Made as a hole: this write is the one that used to end it.
                std::memset(memory.MapViewOfFile(FILE_MAP_WRITE), 1, 8 << 20);
                nFailed |= 1;
            }
            if (mutex.CreateMutex(TRUE, u"Kw Full/Mutex")) nFailed |= 2;
            if (event.CreateEvent(TRUE, FALSE, u"Kw Full/Event")) nFailed |= 4;
            if (bMounted && (!memory.RefusedForRoom() || !mutex.RefusedForRoom() || !event.RefusedForRoom()))
                nFailed |= 8;
        }
        if (bMounted) std::filesystem::remove(strFiller);
        else ::setrlimit(RLIMIT_FSIZE, &old);
        CKwSharedMemory memory;
        CKwNamedMutex mutex;
        if (!memory.CreateFileMapping(u"Kw Full/Frame", 256 << 10) || memory.RefusedForRoom()) nFailed |= 16;
        else std::memset(memory.MapViewOfFile(FILE_MAP_WRITE), 1, 256 << 10);
        if (!mutex.CreateMutex(TRUE, u"Kw Full/Mutex")) nFailed |= 32;
        ::_exit(nFailed);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    std::error_code ec;
    std::filesystem::remove_all(szRoot, ec);
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}
