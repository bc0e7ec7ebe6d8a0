// The filter host over real frame buffers, driving the tests' own plug-in
// (loaded once here, and through the editor's filter command), and its
// handle table and pixel routines called directly.

#include "editor/psplugin/KwPSPlugin.h"

#include <gtest/gtest.h>

#include <QImage>

#include <dlfcn.h>

#include <latch>
#include <thread>
#include <vector>

#include "editor/app/AppUtilities.h"
#include "editor/psplugin/PsPluginSelectDialog.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"
#include "raster/KWFrameBuffer.h"
#include "platform/tests/BuiltBeside.h"

namespace {

// Holds the test plug-in open and resolves its entry points by name. PluginMain is what a host
// calls; the other functions let a test choose the plug-in's behaviour and read back what it saw.
// The pointers are valid only while this object keeps the library loaded.
struct CTestFilter {
    CTestFilter() : hModule(dlopen(kwtest::BuiltBeside("libeditor_test_filter.so").c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        Bind(pMain, "PluginMain");
        Bind(SetMode, "TestFilterSetMode");
        Bind(SetInput, "TestFilterSetInput");
        Bind(Selectors, "TestFilterSelectors");
        Bind(Delivered, "TestFilterDelivered");
        Bind(Reset, "TestFilterReset");
    }
    ~CTestFilter() { dlclose(hModule); }
    template <class F>
    void Bind(F& f, const char* psz) { f = reinterpret_cast<F>(dlsym(hModule, psz)); }
    // Copies the numbers out of the plug-in's own array, so the result can be compared with a
    // vector and does not hang on that array afterwards.
    std::vector<int16_t> SeenSelectors() const
    {
        int n = 0;
        const int16_t* p = Selectors(&n);
        return {p, p + n};
    }
    void* hModule;
    CKwPSPlugin::PLUGINPROC pMain = nullptr;
    void (*SetMode)(int) = nullptr;
    void (*SetInput)(int16_t, int16_t, int16_t, int16_t, int32_t, int16_t, int16_t) = nullptr;
    const int16_t* (*Selectors)(int*) = nullptr;
    const unsigned char* (*Delivered)(int*, int*) = nullptr;
    void (*Reset)() = nullptr;
};

// Every byte distinct enough to show a swapped plane or a shifted pixel.
void FillPsPattern(CKWFrameBuffer& fb)
{
    // Rows follow each other without padding, four bytes to a pixel. The pixel at x = 5, y = 2
    // gets blue 5, green 2, red 17 and key 0x85.
    for (DWORD y = 0; y < fb.GetHeight(); ++y)
        for (DWORD x = 0; x < fb.GetWidth(); ++x) {
            BYTE* p = fb.GetBufferByte() + (y * fb.GetWidth() + x) * 4;
            p[0] = BYTE(x);            // blue
            p[1] = BYTE(y);            // green
            p[2] = BYTE(x * 3 + y);    // red
            p[3] = BYTE(0x80 + x);     // key
        }
}

class KwPSPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the entry point was not found, the test ends here, before anything is called through
        // the pointers.
        ASSERT_NE(m_filter.pMain, nullptr);
        m_filter.Reset();
    }
    void TearDown() override
    {
        // Hosts and handles are counted across the whole process, so a host or handle left behind
        // by one test would disturb the next. The hosts are locals of the test bodies and are gone
        // by now.
        EXPECT_EQ(CKwPSPlugin::HostCount(), 0);
        EXPECT_EQ(CKwPSPlugin::LiveHandleCount(), 0);
    }
    // Built anew for each test and destroyed after TearDown, so the plug-in stays loaded until the
    // hosts are gone.
    CTestFilter m_filter;
};

TEST_F(KwPSPlugin, RunsTheSelectorsAndWritesBackOnlyAWholeImage)
{
    enum Expect { kUnchanged, kInverted };
    // The result and the pixels are judged separately: half-image output still returns 1 but
    // leaves the frame as it was. An error at selector 1 ends the run at once, whereas the
    // continue error still sees selector 5.
    const struct {
        const char* what;
        int nMode;
        bool bPixels;
        int nResult;
        std::vector<int16_t> selectors;
        Expect expect;
    } cases[] = {
        {"no pixels", 0, false, 0, {}, kUnchanged},
        {"error at parameters", 2, true, 0, {1}, kUnchanged},
        {"whole-image inversion", 0, true, 1, {1, 2, 3, 4, 5}, kInverted},
        {"half-image output", 1, true, 1, {1, 2, 3, 4, 5}, kUnchanged},
        {"continue error with a rectangle left", 3, true, 0, {1, 2, 3, 4, 5}, kUnchanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_filter.Reset();
        m_filter.SetMode(c.nMode);
        CKWFrameBuffer fb, before;
        if (c.bPixels) {
            // Both buffers get the same pattern; the second is never given to the host and serves
            // as the reference.
            ASSERT_EQ(fb.CreateFrameBuffer(24, 16, 1), 0);
            ASSERT_EQ(before.CreateFrameBuffer(24, 16, 1), 0);
            FillPsPattern(fb);
            FillPsPattern(before);
        }
        {
            CKwPSPlugin host;
            // Setting the entry point directly skips choosing and loading a plug-in.
            host.m_pPluginMain = m_filter.pMain;
            EXPECT_EQ(host.Execute(&fb), c.nResult);
            // The record's data pointers must be null after a run, whether it succeeded, failed or
            // had no pixels.
            EXPECT_EQ(host.m_filterRecord.inData, nullptr);
            EXPECT_EQ(host.m_filterRecord.outData, nullptr);
        }
        EXPECT_EQ(m_filter.SeenSelectors(), c.selectors);
        if (!c.bPixels) continue;
        const BYTE* p = fb.GetBufferByte();
        const BYTE* q = before.GetBufferByte();
        int nWrong = 0;
        for (DWORD i = 0; i < fb.GetSize(); ++i) {
            // Every fourth byte is the key, which the inversion leaves alone: red 17 becomes 238
            // while key 0x85 stays.
            const bool bColour = i % 4 != 3;
            const BYTE want = c.expect == kInverted && bColour ? BYTE(255 - q[i]) : q[i];
            nWrong += p[i] != want;
        }
        EXPECT_EQ(nWrong, 0);
    }
}

TEST_F(KwPSPlugin, AdvanceStateDeliversSampledInterleavedPlanes)
{
    // The rate is 16.16 fixed point, so 0x00020000 means every second pixel. The rectangle is in
    // sampled units: 10 to 20 at rate 2 reads columns 20, 22 and so on to 38. The last row would
    // reach column 78 in an image 64 wide and is refused.
    const struct {
        const char* what;
        int16_t top, left, bottom, right;
        int32_t nRate;
        int16_t nLo, nHi;
        int nAdvance;
    } cases[] = {
        {"rate 2 from column and row 20", 10, 10, 20, 20, 0x00020000, 0, 3, 0},
        {"green and blue only", 3, 5, 7, 9, 0x00010000, 1, 2, 0},
        {"rate 0 counts as 1", 0, 0, 2, 2, 0, 3, 3, 0},
        {"high plane below low", 0, 0, 4, 4, 0x00010000, 2, 1, -1},
        {"plane beyond the key", 0, 0, 4, 4, 0x00010000, 0, 4, -1},
        {"sampled past the image", 20, 20, 40, 40, 0x00020000, 0, 2, -1},
    };
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(64, 48, 1), 0);
    FillPsPattern(fb);
    m_filter.SetMode(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_filter.Reset();
        m_filter.SetInput(c.top, c.left, c.bottom, c.right, c.nRate, c.nLo, c.nHi);
        CKwPSPlugin host;
        host.m_pPluginMain = m_filter.pMain;
        // The run succeeds even when a request is refused; the refusal shows only in the advance
        // result.
        EXPECT_EQ(host.Execute(&fb), 1);
        // 99 is neither of the expected results, so a value that was never filled in is noticed.
        int nBytes = 0, nAdvance = 99;
        const unsigned char* pGot = m_filter.Delivered(&nBytes, &nAdvance);
        EXPECT_EQ(nAdvance, c.nAdvance);
        if (c.nAdvance != 0) {
            EXPECT_EQ(nBytes, 0);
            continue;
        }
        // Right and bottom are exclusive but the high plane is inclusive. The first case gives 10
        // * 10 * 3 = 300 bytes.
        const int w = c.right - c.left, h = c.bottom - c.top, n = c.nHi - c.nLo + 1;
        const int s = std::max(c.nRate >> 16, 1);
        ASSERT_EQ(nBytes, n * w * h);
        std::vector<unsigned char> want;
        // Planes run red, green, blue, key, while the frame stores blue, green, red, key; plane 0
        // is therefore byte 2 of a pixel.
        static constexpr int kByte[4] = {2, 1, 0, 3};
        // The plane changes fastest, then the column, then the row. In the first case the sample
        // at x = 1, y = 0 comes from column 22 of row 20.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int p = c.nLo; p <= c.nHi; ++p)
                    want.push_back(fb.GetBufferByte()[((c.top * s + y * s) * 64 + c.left * s + x * s) * 4 + kByte[p]]);
        EXPECT_EQ(std::vector<unsigned char>(pGot, pGot + nBytes), want);
    }
}

TEST_F(KwPSPlugin, TheHandleTableHoldsAHundredAndTheLastHostEmptiesIt)
{
    {
        // This host lives through the whole block, so no shorter-lived host inside it is the last
        // one and empties the table.
        CKwPSPlugin host;
        std::vector<ps::Handle> handles;
        for (int i = 0; i < 100; ++i) handles.push_back(CKwPSPlugin::NewPIHandle(8));
        EXPECT_EQ(std::count(handles.begin(), handles.end(), nullptr), 0);
        // Buffers and handles share the hundred places, so with the table full both kinds of
        // request fail, each in its own way.
        EXPECT_EQ(CKwPSPlugin::NewPIHandle(8), nullptr);
        ps::BufferID id = nullptr;
        EXPECT_EQ(CKwPSPlugin::AllocateBuffer(8, &id), -1);
        // A block is zero-filled, keeps its size, and is found only
        // through its handle.
        ps::Ptr pBlock = CKwPSPlugin::LockPIBuffer(handles[5], 0);
        ASSERT_NE(pBlock, nullptr);
        EXPECT_EQ(std::vector<char>(pBlock, pBlock + 8), std::vector<char>(8, 0));
        EXPECT_EQ(CKwPSPlugin::GetPIHandleSize(handles[5]), 8);
        // The address of a local was never handed out as a handle: locking it gives null and
        // freeing it changes nothing, so the count stays at 100.
        int nNotHandle = 0;
        EXPECT_EQ(CKwPSPlugin::LockPIBuffer(reinterpret_cast<ps::Handle>(&nNotHandle), 0), nullptr);
        CKwPSPlugin::FreePIHandle(reinterpret_cast<ps::Handle>(&nNotHandle));
        EXPECT_EQ(CKwPSPlugin::LiveHandleCount(), 100);
        CKwPSPlugin::FreePIHandle(handles[5]);
        // One freed place is enough for a buffer, and its id also works as a handle for the size
        // calls.
        EXPECT_EQ(CKwPSPlugin::AllocateBuffer(8, &id), 0);
        EXPECT_EQ(CKwPSPlugin::SetPIHandleSize(reinterpret_cast<ps::Handle>(id), 64), 0);
        EXPECT_EQ(CKwPSPlugin::GetPIHandleSize(reinterpret_cast<ps::Handle>(id)), 64);

        // What a run leaves behind outlives it while another host lives.
        m_filter.SetMode(4);
        CKWFrameBuffer fb;
        ASSERT_EQ(fb.CreateFrameBuffer(4, 4, 1), 0);
        // The table has to be empty before the run, or the count of 6 below would include these
        // blocks.
        for (ps::Handle h : handles) CKwPSPlugin::FreePIHandle(h);
        CKwPSPlugin::FreePIHandle(reinterpret_cast<ps::Handle>(id));
        {
            CKwPSPlugin run;
            run.m_pPluginMain = m_filter.pMain;
            EXPECT_EQ(run.Execute(&fb), 1);
            EXPECT_EQ(run.m_nPluginData, 0);
            EXPECT_EQ(CKwPSPlugin::LiveHandleCount(), 6);
        }
        // The inner host is gone, but the outer one still lives, so the six blocks remain until
        // the enclosing block ends.
        EXPECT_EQ(CKwPSPlugin::LiveHandleCount(), 6);
    }
    EXPECT_EQ(CKwPSPlugin::LiveHandleCount(), 0);
}

TEST_F(KwPSPlugin, HostsBuiltOnManyThreadsAreCountedExactly)
{
    constexpr int kThreads = 8;
    // The latch holds each thread until all eight have arrived, so that their loops overlap.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&start] {
            start.arrive_and_wait();
            // Each pass builds and destroys a host, 16000 in all. A single lost update of the
            // counter would leave it different from zero after the joins.
            for (int i = 0; i < 2000; ++i) CKwPSPlugin host;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(CKwPSPlugin::HostCount(), 0);
}

TEST_F(KwPSPlugin, TheFilterCommandRunsTheChosenPluginOnAFreshHost)
{
    EnsureKitApplication();
    // The hook stands in for the modal dialog: it fills in the path and answers IDOK, so the
    // command runs without a user.
    CPsPluginSelectDialog::SetDoModalHook([](CPsPluginSelectDialog& dlg) {
        dlg.m_strPluginPath = CString(kwtest::BuiltBeside("libeditor_test_filter.so").c_str());
        return IDOK;
    });
    m_filter.SetMode(0);
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(8, 8, 1), 0);
    FillPsPattern(fb);
    // In a frame 8 pixels wide, pixel 9 is x = 1, y = 1, and byte 2 is its red: 1 * 3 + 1 = 4,
    // which the filter turns into 251.
    const BYTE red = fb.GetBufferByte()[4 * 9 + 2];
    EXPECT_EQ(RunPsFilterPlugin(&fb), TRUE);
    // The hook is static, so it is removed here and does not reach later tests.
    CPsPluginSelectDialog::SetDoModalHook(nullptr);
    EXPECT_EQ(fb.GetBufferByte()[4 * 9 + 2], BYTE(255 - red));
    // Loading the same library twice in one process gives one instance, so this fixture sees the
    // selectors of the editor's own run.
    EXPECT_EQ(m_filter.SeenSelectors(), (std::vector<int16_t>{1, 2, 3, 4, 5}));
}

TEST(KwPSPluginPixels, DisplayPixelsDrawsThePlanesUnscaledAtTheRowAndColumn)
{
    // Planes of 2 x 2 pixels with a padded row: red, then green, then blue.
    const uint8_t planes[3][2][3] = {{{10, 20, 0}, {30, 40, 0}}, {{11, 21, 0}, {31, 41, 0}}, {{12, 22, 0}, {32, 42, 0}}};
    ps::PSPixelMap map{};
    map.version = 1;
    // Each row holds two pixels and one byte of padding, and two rows make a plane of 6 bytes.
    // Green of the lower right pixel is at 6 + 3 + 1 = 10, which holds 41.
    map.rowBytes = 3;
    map.colBytes = 1;
    map.planeBytes = 6;
    map.baseAddr = const_cast<uint8_t*>(&planes[0][0][0]);
    const ps::VRect rect{5, 5, 7, 7};   // its origin is not applied
    QImage target(8, 8, QImage::Format_ARGB32);
    target.fill(0);
    CDC dc(&target);
    // The row comes before the column, so 2, 3 puts the upper left pixel at x = 3, y = 2.
    EXPECT_EQ(CKwPSPlugin::DisplayPixels(&map, &rect, 2, 3, &dc), 0);
    // The mask drops alpha and compares colour only: 10, 11, 12 is 0x0A0B0C.
    EXPECT_EQ(target.pixel(3, 2) & 0xFFFFFF, 0x0A0B0Cu);
    EXPECT_EQ(target.pixel(4, 3) & 0xFFFFFF, 0x28292Au);
    // The pixels just left and right of the two drawn columns stay zero, which shows that the
    // block was not stretched.
    EXPECT_EQ(target.pixel(2, 2), 0u);
    EXPECT_EQ(target.pixel(5, 2), 0u);
}

} // namespace
