// The plug-in interface's shared ring, on a plug-in of the test whose
// loaders wait at a gate and count their reads.

#include "scene3d/Lumora3DRender2/kit/MPLibPlugin.h"

#include <gtest/gtest.h>

#include <atomic>

#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Movie.h"
#include "scene3d/Lumora3DRender2/kit/MPLibPlugin_Still.h"
#include "scene3d/tests/R2PlayerFixtures.h"

namespace {

// Drives the shared ring without image files, through a small plug-in whose loaders stop at a gate
// and count their reads. A request takes a ring entry and a loader under the entry lock; the
// loader passes the gate and marks its entry loaded, which lets a waiting test go on. The test
// opens the gate, so it decides how long the loaders stay busy. The last test leaves this plug-in
// aside and checks the limits on the real still and movie plug-ins.
class CGatedPlugin final : private CMPLibRing::COwner {
public:
    CGatedPlugin(int nFrames, int nLength, int nLoaders)
        : m_nFrames(nFrames), m_ring(*this, CMPLibRing::ClampLength(nLength), CMPLibRing::ClampLoaders(nLoaders),
                                     [] { return std::make_unique<CMPLibRing::CEntry>(); })
    {
    }
    ~CGatedPlugin()
    {
        // The gate opens first: a loader still waiting in it could not finish, and deleting the
        // loaders would hang.
        m_gate.Open();
        m_ring.DeleteLoaders();
    }
    int RequestFrame(int n)
    {
        std::lock_guard lock(m_ring.EntryLock());
        // Frames past the end are refused before the ring sees them: with 10 frames, number 10 is
        // the first one refused.
        if (n >= m_nFrames) return CMPLibPlugin::kNotNow;
        return m_ring.RequestLocked(n);
    }
    void Release(int n)
    {
        std::lock_guard lock(m_ring.EntryLock());
        m_ring.ReleaseLocked(n, false);
    }
    int Count(int nKind)
    {
        std::lock_guard lock(m_ring.EntryLock());
        return m_ring.CountLocked(nKind, m_nFrames);
    }
    // The address only has to be non-null; the tests ask whether the ring hands out a buffer at
    // all.
    void* Pixels(int n) { return m_ring.GetFrameBuffer(n, 1000, [](CMPLibRing::CEntry&) -> void* { return &s_pixel; }); }

    r2player::CGate m_gate;
    std::atomic<int> m_nReads {0};
    int m_nFrames;
    // Declared after the gate and the counter its loaders use, so it is built after them and
    // destroyed before them.
    CMPLibRing m_ring;

private:
    class CLoader final : public CBuffering {
    public:
        explicit CLoader(CGatedPlugin& owner) : CBuffering(0), m_owner(owner) {}
        // Closed here and not left to the base class, because the thread runs this class's func
        // and uses its members.
        ~CLoader() override { Close(); }
        int func() override
        {
            m_owner.m_gate.Enter();
            // Counted before the state changes, so a test that has seen the frame loaded also
            // finds its read counted.
            ++m_owner.m_nReads;
            m_pJob->nState = CMPLibRing::kLoaded;
            ++m_owner.m_ring.m_nLoaded;
            return 1;
        }
        CGatedPlugin& m_owner;
        CMPLibRing::CEntry* m_pJob = nullptr;
    };
    std::unique_ptr<CBuffering> MakeLoader() override { return std::make_unique<CLoader>(*this); }
    // The cast holds because MakeLoader creates no other loader type.
    void SetJob(CBuffering& loader, CMPLibRing::CEntry& entry) override { static_cast<CLoader&>(loader).m_pJob = &entry; }
    bool PrepareLoad(CMPLibRing::CEntry&, int) override { return true; }
    int LoaderPriority() override { return 0; }
    static inline uint32_t s_pixel = 0;
};

TEST(MPLibPlugin, RequestsAreCountedAndAFreedFrameComesBackWithoutARead)
{
    CGatedPlugin plugin(10, 4, 2);
    plugin.m_gate.Open();
    EXPECT_EQ(plugin.RequestFrame(10), CMPLibPlugin::kNotNow);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(3, 0), CMPLibPlugin::kNotHeld);
    ASSERT_EQ(plugin.RequestFrame(3), 0);
    // Two requests share one read, but each needs its own release: the frame stays held after the
    // first.
    ASSERT_EQ(plugin.RequestFrame(3), 0);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(3, 10000), 0);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(3, 0), 0);
    EXPECT_EQ(plugin.m_nReads.load(), 1);
    plugin.Release(3);
    EXPECT_EQ(plugin.m_ring.IsRequested(3), 1);
    EXPECT_EQ(plugin.Count(3), 1);
    EXPECT_NE(plugin.Pixels(3), nullptr);
    plugin.Release(3);
    EXPECT_EQ(plugin.m_ring.IsRequested(3), 0);
    EXPECT_EQ(plugin.Count(3), 0);
    EXPECT_EQ(plugin.Count(1), 4);
    // The pixels are still in the entry, yet a frame nobody holds gives no buffer.
    EXPECT_EQ(plugin.Pixels(3), nullptr);
    // Free but kept: a third request takes it back loaded, with no read.
    EXPECT_EQ(plugin.RequestFrame(3), 0);
    EXPECT_EQ(plugin.Count(3), 1);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(3, 0), 0);
    EXPECT_EQ(plugin.m_nReads.load(), 1);
    EXPECT_EQ(plugin.m_ring.m_nLoaded.load(), 1);
}

TEST(MPLibPlugin, EveryLoaderBusyRefusesWithFreeEntriesLeft)
{
    CGatedPlugin plugin(10, 6, 2);
    ASSERT_EQ(plugin.RequestFrame(0), 0);
    ASSERT_EQ(plugin.RequestFrame(1), 0);
    // Both loaders are now inside the gate, so the refusal below does not depend on timing.
    EXPECT_TRUE(plugin.m_gate.WaitEntered(2, 10000));
    EXPECT_EQ(plugin.Count(2), 2);
    EXPECT_EQ(plugin.RequestFrame(2), CMPLibPlugin::kNotNow);
    // Two of the 6 entries are loading and 4 are free, so it is the lack of a loader that refuses
    // frame 2. The refusal takes no entry.
    EXPECT_EQ(plugin.Count(1), 4);
    EXPECT_EQ(plugin.m_ring.IsRequested(2), 0);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(0, 1), WAIT_TIMEOUT);
    EXPECT_EQ(plugin.Pixels(0) == nullptr, true) << "a buffer still being written never reaches the engine";
    plugin.m_gate.Open();
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(0, 10000), 0);
    EXPECT_EQ(plugin.m_ring.WaitFrameLoaded(1, 10000), 0);
    // The same request succeeds once the loaders have finished their jobs.
    EXPECT_EQ(plugin.RequestFrame(2), 0);
}

TEST(MPLibPlugin, RingLengthAndLoaderCountAreClamped)
{
    // The first case lies below both lower limits, 5000 entries are cut to 1026, and 300 loaders
    // to 258 while a length of 10 passes unchanged.
    const struct { int loaders, length, wantLoaders, wantLength; } cases[] = {
        {1, 2, 2, 3}, {4, 5000, 4, 1026}, {300, 10, 258, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        CMPLibPlugin_Still still(c.loaders, c.length);
        EXPECT_EQ(still.GetBufferLength(), c.wantLength);
        CMPLibPlugin_Movie movie(c.loaders, c.length, nullptr);
        EXPECT_EQ(movie.GetBufferLength(), c.wantLength);
        EXPECT_EQ(movie.GetLoadersInUseForTest(), c.wantLoaders);
        EXPECT_EQ(movie.GetPluginType(), 1);
        EXPECT_EQ(still.GetPluginType(), 0);
    }
}

} // namespace
