#include "platform/Allocator.h"

#include <malloc.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Sanitizers.h"
#include "platform/tests/FreshProcess.h"

namespace {

constexpr size_t kFrame = size_t(1920) * 1080 * 4;

// Eight threads, alive together, each in turn allocating, writing and
// freeing one frame; answers how much the allocator's arenas grew.
size_t ArenaGrowthOfEightThreadsFrames()
{
    std::mutex mutex;
    std::condition_variable cv;
    int nTurn = 0;   // guarded by mutex; 8 once every thread had its turn
    const size_t nBefore = mallinfo2().arena;
    std::array<std::thread, 8> threads;
    for (int i = 0; i < 8; ++i)
        threads[size_t(i)] = std::thread([&, i] {
            std::unique_lock lock(mutex);
            if (!cv.wait_for(lock, std::chrono::seconds(10), [&] { return nTurn == i; })) return;
            auto* p = static_cast<volatile unsigned char*>(std::malloc(kFrame));
            if (p)
                for (size_t n = 0; n < kFrame; n += 4096) p[n] = 1;
            std::free(const_cast<unsigned char*>(p));
            ++nTurn;
            cv.notify_all();
            // Alive until the last turn: an ended thread's arena would be
            // handed to the next thread whatever the setting.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return nTurn == 8; });
        });
    for (auto& t : threads) t.join();
    return mallinfo2().arena - nBefore;
}

} // namespace

TEST(Allocator, FramesFreedOnOneThreadServeTheOthers)
{
    if (kw::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps no freed memory";
    // In a fresh run, so that no earlier test has made the arenas.
    InFreshProcess([] {
        CHILD_CHECK(KwKeepFreedMemory());
        CHILD_CHECK(KwShareFreedMemory());
        // One frame an arena; eight, one a thread, without the sharing.
        CHILD_CHECK(ArenaGrowthOfEightThreadsFrames() < 3 * kFrame);
    });
}
