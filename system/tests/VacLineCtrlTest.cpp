/*
 * Checks the output line control against a virtual board: what it returns, logs and remembers for
 * frames, next-picture layers, captures, waits and sounds, and which calls it passes to the board
 * layer beneath it. The fixture builds a one-card board, points the line at the layer and collects
 * the log lines of both. A test drives the line, then reads the layer's logged calls, the line's
 * fields or the board's own state. Black state, sound slots, gains and layers in use carry over
 * between steps inside a test, so several tables depend on their order. The tests without the
 * fixture build a line with no board layer.
 */
#include "system/output/VacLineCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "board/core/KwMio.h"
#include "board/core/MioBase.h"
#include "board/core/MioSession.h"
#include "board/front/KwVac.h"
#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "platform/CodePage.h"
#include "platform/MessageTarget.h"
#include "platform/VirtualClock.h"
#include "system/output/NextPictureMessage.h"
#include "system/output/PlumoVac.h"
#include "system/tests/OutputInterfaceTestSupport.h"
#include "system/tests/WaveTestSupport.h"

using ovrin::plumo::BackgroundType;
using ovrin::plumo::CLogWrite;
using ovrin::plumo::CPlumoVac;
using ovrin::plumo::CVacLineCtrl;
using ovrin::plumo::InputLine;

// The renderer holds the frame control, which has no virtual destructor;
// the manager deletes the line through its log base.
static_assert(!std::is_destructible_v<CVyrFrameCtrl>);
static_assert(std::has_virtual_destructor_v<CLogWrite> && std::is_base_of_v<CLogWrite, CVacLineCtrl>);

namespace {

constexpr uint32_t kOpaque = 0xFF102030u;

// A w × h frame, transparent black unless filled.
std::vector<uint32_t> Frame(int w, int h, uint32_t v = 0) { return std::vector<uint32_t>(size_t(w) * size_t(h), v); }

// The pointer borrows the vector's storage, so the vector must outlive the call and keep its size.
const unsigned char* Bytes(const std::vector<uint32_t>& f) { return reinterpret_cast<const unsigned char*>(f.data()); }

// The ten sample pixels of a w × h frame: the first set (d = 0) or the
// second (d = 1).
void SetSamples(std::vector<uint32_t>& f, int w, int h, int d, uint32_t v)
{
    // The division comes before the multiplication, so 1920 × 1080 gives columns 384, 960 and 1536
    // and rows 216, 540 and 864; d = 1 moves these to rows 217, 541 and 865. The first set
    // therefore lies in even rows and the second in odd ones. Nothing is bounds-checked here: the
    // lowest row, 4 * (h / 5) + d, must be below h.
    for (const auto& [x, y] : {std::pair {w / 5, h / 5}, {4 * (w / 5), h / 5}, {w / 2, h / 2}, {w / 5, 4 * (h / 5)},
                               {4 * (w / 5), 4 * (h / 5)}})
        f[size_t(y + d) * size_t(w) + size_t(x)] = v;
}

CKWFrameBuffer Picture(int w, int h, uint32_t v)
{
    CKWFrameBuffer fb(w, h, 1);
    std::fill_n(fb.GetBufferDWord(), size_t(w) * size_t(h), v);
    return fb;
}

// The line of an HD output on the virtual board (one card), the board
// layer and the line writing their lines, a still on input 0 whose rows
// all differ from their neighbours, and sleeps that return at once.
class VacLine : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        const std::string strStill = WriteRowStill();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\nInputSources=still:" + strStill +
                       ",bars\n");
        ASSERT_TRUE(m_layer.CreateVac());
        // The front's board library object, kept to reach channel 0's
        // frame counter.
        g_pfnKwVacNewMio = [] { return s_pMio = new CKwMio; };
        // The replaced maker is in force for this call alone. It is put back before bReady is
        // asserted, because a failed assertion leaves SetUp at once and would otherwise leave the
        // hook set for later tests.
        const bool bReady = Front().Initialize(eKwGraphicBoardXmio, 0);
        g_pfnKwVacNewMio = m_pfnNewMio;
        ASSERT_TRUE(bReady);
        ASSERT_TRUE(Front().Setup(1, 0, u"KW"));
        // The line borrows the layer; the fixture owns both. The line's fields are filled in
        // directly here, without an output manager.
        m_line.m_pVac = &m_layer;
        m_line.m_nOaChannel = 0;
        // Channel 1 carries the next picture, which is why the next-layer tests expect 1 as the
        // first argument of CopyGfbOut and SetImageBuffer.
        m_line.m_nNextChannel = 1;
        m_line.m_nOutputWidth = m_line.m_nOutputImageWidth = 1920;
        m_line.m_nOutputHeight = m_line.m_nOutputImageHeight = 1080;
        // Field order 2 makes the line treat its output as interlaced; the field capture test
        // switches to 0 for the contrast.
        m_line.m_nOutputFieldOrder = 2;
        m_line.m_nInputCount = 1;
        m_line.m_nInputImageWidth = 1920;
        m_line.m_nInputImageHeight = 1080;
        m_line.m_nInputChannel[0] = 0;
        m_line.m_nAudioChannel[0] = 0;
        m_line.m_nAudioChannel[1] = 1;
        // With layer 0 as the one layer in use, OutputBufferReset(0) may clear the board's queue;
        // marking a second layer stops that.
        m_line.m_bLayerUse[0] = true;
        m_line.SetLog(3, false);
        // Level 3 is enough for the sound and queue calls. Tests that look at SetImageBuffer or
        // CopyGfbOut raise the layer to level 4 first.
        m_layer.SetLog(3, false);
    }
    void TearDown() override
    {
        // The board's captures complete their writes when its clock
        // reaches them.
        for (int n = 0; n < 600 && !VbPoolsWithBuffersOut().empty(); ++n) Clock()->StepUnits(1);
        // Front() goes through the layer's board object, so the board is released while DestroyVac
        // has not yet taken that object away.
        Front().Relese();
        m_layer.DestroyVac();
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    // Dereferences without a check: use it only after CreateVac has succeeded and before
    // DestroyVac.
    CKwVac& Front() { return *m_layer.GetVac(); }
    std::vector<std::string> LineLog() { return m_log.Of("CVacLineCtrl"); }
    std::vector<std::string> LayerLog() { return m_log.Of("CPlumoVac"); }
    // The layer's lines of one operation, without their pointers.
    std::vector<std::string> LayerCalls(const std::string& strName)
    {
        // A collected line reads "level|text" with a one-digit level, so the name is compared from
        // position 2. Including the opening bracket in the comparison keeps out operations whose
        // names merely begin with strName.
        std::vector<std::string> out;
        for (std::string s : LayerLog()) {
            if (s.compare(2, strName.size() + 1, strName + "(") != 0) continue;
            // A pointer is logged as 0x and 16 digits, 18 characters in all. Each becomes the
            // three characters 0xP, and the search resumes just behind them, so calls can be
            // compared as whole strings.
            for (size_t p = s.find("0x"); p != std::string::npos; p = s.find("0x", p + 3)) s.replace(p, 18, "0xP");
            out.push_back(s);
        }
        return out;
    }
    // A 1920 × 1080 24-bit BMP whose grey changes from each row to the next.
    std::string WriteRowStill()
    {
        // A row takes 5760 bytes, a multiple of 4, so the BMP rows need no padding.
        const uint32_t w = 1920, h = 1080, nRow = w * 3;
        std::string bmp(54 + size_t(nRow) * h, '\0');
        // Writes the low n bytes of v in little-endian order, as BMP headers store them.
        const auto put = [&](size_t at, uint32_t v, int n) {
            for (int i = 0; i < n; ++i) bmp[at + size_t(i)] = char(v >> (8 * i));
        };
        bmp[0] = 'B', bmp[1] = 'M';
        put(2, uint32_t(bmp.size()), 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4);
        put(26, 1, 2), put(28, 24, 2);
        // Even rows get greys from 0 to 63 and odd rows from 160 to 223: row 0 is 0, row 1 is 167,
        // row 2 is 14. Neighbours thus differ by at least 97, and equal neighbouring rows in a
        // capture can only come from doubling.
        for (uint32_t y = 0; y < h; ++y)    // stored bottom-up
            std::memset(&bmp[54 + size_t(h - 1 - y) * nRow], int((y % 2) * 160 + (y * 7) % 64), nRow);
        const std::string strPath = (m_folder / "rows.bmp").string();
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the machine file names it.
        std::ofstream(strPath, std::ios::binary) << bmp;
        return strPath;
    }
    // A 48 kHz stereo silence of nFrames board frames (1601.6 samples at
    // 29.97 frames a second).
    std::u16string Sound(const std::string& strName, uint32_t nFrames)
    {
        wavetest::CWave w;
        // 1601.6 is rounded up to 1602 samples of 4 bytes, so the data is not shorter than nFrames
        // frames: 300 frames give 480600 samples where 480480 would do.
        w.data.assign(size_t(nFrames) * 1602 * 4, 0);
        const std::string strPath = (m_folder / (strName + ".wav")).string();
        std::ofstream(strPath, std::ios::binary) << wavetest::WaveBytes(w);
        return kw::Utf8ToUtf16(strPath);
    }

    // A call's entry lines only.
    size_t Entries(const std::string& strName)
    {
        // A layer operation can log twice, on entry and again with " = " and its result. Counting
        // the lines without " = " gives the number of calls.
        size_t n = 0;
        for (const auto& s : LayerCalls(strName)) n += s.find(" = ") == std::string::npos;
        return n;
    }

    // Static because the maker hook is a plain function pointer: its lambda can capture nothing
    // and has to store the object here.
    static inline CKwMio* s_pMio = nullptr;
    // Saved when the fixture is constructed, before SetUp replaces the hook.
    KwVacNewMioFn m_pfnNewMio = g_pfnKwVacNewMio;
    CPrivateRoot m_root;
    outputtest::CLogLines m_log;
    // Declared before m_line, which holds its address, so that the line is destroyed first.
    CPlumoVac m_layer;
    CVacLineCtrl m_line;
};

// Counts the next pictures a window target was sent, with the size of the
// last one; delivered on the test's own thread.
class CNextWindow {
public:
    CNextWindow()
    {
        // The handler captures this, so the object must stay at its address for as long as the
        // target exists.
        m_hWnd = KwCreateMessageTarget(u"KwTestNextWindow", u"", [this](HWND, UINT nMsg, WPARAM wParam, LPARAM) {
            if (nMsg == KwNextPictureMessage()) {
                // The message carries a heap-allocated picture in wParam, and whoever handles it
                // owns it. A null pointer is counted too and leaves -1 as the width.
                const auto* p = reinterpret_cast<const CKWFrameBuffer*>(wParam);
                ++m_nPictures;
                m_nWidth = p ? int(p->GetWidth()) : -1;
                // The top-left pixel is enough to tell which layer ended on top, since the tests'
                // layers start in that corner.
                m_top = p && p->GetBufferDWord() ? p->GetBufferDWord()[0] : 0;
                delete p;    // the handler's once taken from the queue
            }
            return LRESULT(0);
        });
    }
    ~CNextWindow() { DestroyWindow(m_hWnd); }
    int Pump()
    {
        // The pictures wait in the queue until this loop removes and dispatches them, so the
        // counters change only here.
        MSG msg;
        while (PeekMessage(&msg, m_hWnd, 0, 0, 1)) DispatchMessage(&msg);
        // The total since construction, not the number delivered by this call: one test reads 2
        // and, after one more refresh, 3.
        return m_nPictures;
    }
    HWND m_hWnd = nullptr;
    int m_nPictures = 0;
    int m_nWidth = 0;
    uint32_t m_top = 0;
};

} // namespace

TEST(VacLineBlank, TenSamplesDecideTheBlackState)
{
    constexpr int w = 40, h = 20;
    // Result 1 means both sample sets are black, 2 the first alone, 3 the second alone and 0
    // neither. The value 0x01000000 has black colour but alpha 1 and already counts as not black.
    // Pixels outside the samples play no part, so an opaque frame with black samples gives 1, and
    // a frame of 5 rows gives 0 even when fully transparent.
    const struct {
        const char* what;
        uint32_t fill, first, second;
        int nWidth, nHeight;
        int result;
    } cases[] = {
        {"all transparent", 0, 0, 0, w, h, 1},
        {"sample rows black", kOpaque, 0, 0x01000000u, w, h, 2},
        {"rows below black", kOpaque, kOpaque, 0, w, h, 3},
        {"opaque around black samples", kOpaque, 0, 0, w, h, 1},
        {"too few rows for the second set", 0, 0, 0, w, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> f = Frame(c.nWidth, c.nHeight, c.fill);
        SetSamples(f, c.nWidth, c.nHeight, 0, c.first);
        // The second set's lowest row is 4 * (h / 5) + 1. With 6 rows that is row 5, the last one;
        // with 5 rows it would lie past the end of the frame.
        if (c.nHeight >= 6) SetSamples(f, c.nWidth, c.nHeight, 1, c.second);
        EXPECT_EQ(CVacLineCtrl::BlankTest(Bytes(f), c.nWidth, c.nHeight), c.result);
    }
    // One opaque sample of either set makes the frame not black.
    for (int d : {0, 1}) {
        std::vector<uint32_t> f = Frame(w, h);
        // The centre sample is row 10 for the first set and row 11 for the second. Making one
        // opaque leaves the other set black, hence 3 for d = 0 and 2 for d = 1.
        f[size_t(h / 2 + d) * w + w / 2] = kOpaque;
        EXPECT_EQ(CVacLineCtrl::BlankTest(Bytes(f), w, h), d == 0 ? 3 : 2);
        // The centre of the other set, so neither set is black any more.
        f[size_t(h / 2 + 1 - d) * w + w / 2] = kOpaque;
        EXPECT_EQ(CVacLineCtrl::BlankTest(Bytes(f), w, h), 0);
    }
}

TEST(VacLineCompose, TheNextPictureIsTheLayersCompositedOverBlackFromLayerThreeUp)
{
    // Layers smaller and larger than the output, pixels of every alpha
    // (0 among them), one layer left empty; the reference is the picture
    // cleared and each layer composited over the whole of it.
    constexpr int w = 64, h = 40;
    const struct {
        int nLayer, nWidth, nHeight;
    } layers[] = {{3, 80, 50}, {2, 30, 20}, {0, 64, 12}};
    // No board layer and no next window are set, so the calls below exercise the compositing in
    // memory alone.
    CVacLineCtrl line;
    line.m_nOutputWidth = w;
    line.m_nOutputHeight = h;
    uint32_t nSeed = 7;
    CKWFrameBuffer pictures[4];
    for (const auto& l : layers) {
        CKWFrameBuffer& fb = pictures[l.nLayer];
        fb.CreateFrameBuffer(l.nWidth, l.nHeight, 1);
        for (size_t i = 0; i < size_t(l.nWidth) * size_t(l.nHeight); ++i) {
            // The fixed seed and the wrapping 32-bit arithmetic produce the same pixels in each
            // run.
            nSeed = nSeed * 214013 + 2531011;
            // A quarter of the pixels fully transparent, some of them not 0.
            fb.GetBufferDWord()[i] = (nSeed >> 30) == 0 ? (nSeed & 0x00FFFFFFu) * (nSeed & 1) : nSeed;
        }
        ASSERT_EQ(line.OutputBufferNextLayer(l.nLayer, &fb), 0);
    }
    CKWFrameBuffer reference(w, h, 1);
    // Counting down puts layer 0 on last and therefore on top. IsBuffer() is true for a picture
    // without pixels, so the negated test skips layer 1, which was not created.
    for (int n = 3; n >= 0; --n)
        if (!pictures[n].IsBuffer())
            reference.FbCopy(&pictures[n], 0, 0, LONG(pictures[n].GetWidth()), LONG(pictures[n].GetHeight()), 0, 0, 1);
    ASSERT_EQ(line.m_fbNext.GetWidth(), DWORD(w));
    ASSERT_EQ(line.m_fbNext.GetHeight(), DWORD(h));
    EXPECT_EQ(std::memcmp(line.m_fbNext.GetBufferDWord(), reference.GetBufferDWord(), size_t(w) * h * 4), 0);
    // Cleared again, the picture holds the others only.
    ASSERT_EQ(line.OutputBufferNextLayer(3, nullptr), 0);
    // A new reference, as the first one still contains layer 3. That layer overhung the output on
    // both sides, so pixels it alone had covered must return to transparent black; painting the
    // remaining layers over the old picture would leave them behind.
    CKWFrameBuffer without(w, h, 1);
    for (int n : {2, 0})
        without.FbCopy(&pictures[n], 0, 0, LONG(pictures[n].GetWidth()), LONG(pictures[n].GetHeight()), 0, 0, 1);
    EXPECT_EQ(std::memcmp(line.m_fbNext.GetBufferDWord(), without.GetBufferDWord(), size_t(w) * h * 4), 0);
}

TEST_F(VacLine, ABlackStateIsWrittenOncePerChangeWithoutFlushing)
{
    // Flushing is turned on so that the flush check below has something to prove: the black line
    // must still go out unflushed, and the setting must be on again afterwards.
    m_line.SetLog(3, true);
    m_layer.SetLog(4, false);
    const std::vector<uint32_t> black = Frame(1920, 1080), opaque = Frame(1920, 1080, kOpaque);
    std::vector<uint32_t> even = opaque, odd = opaque;
    SetSamples(even, 1920, 1080, 0, 0);
    SetSamples(odd, 1920, 1080, 1, 0);
    // Each step starts from the state the previous one left. Going back to opaque logs nothing but
    // resets the state to 0, so the black frame after it is logged again, while a repeated black
    // or odd frame is not.
    const struct {
        const std::vector<uint32_t>* frame;
        const char* line;
        int state;
    } steps[] = {
        {&black, "0|OutputBuffer ch=0 frame=Black", 1},
        {&black, nullptr, 1},
        {&opaque, nullptr, 0},
        {&black, "0|OutputBuffer ch=0 frame=Black", 1},
        {&even, "0|OutputBuffer ch=0 even Field=Black", 2},
        {&odd, "0|OutputBuffer ch=0 odd  Field=Black", 3},
        {&odd, nullptr, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.state);
        m_log.Clear();
        EXPECT_EQ(m_line.OutputBuffer(Bytes(*s.frame)), 0);
        EXPECT_EQ(LineLog(), s.line ? std::vector<std::string> {s.line} : std::vector<std::string> {});
        EXPECT_EQ(m_line.m_nBlackState[0], s.state);
        for (const auto& l : m_log.Lines())
            if (l.source == "CVacLineCtrl") { EXPECT_EQ(l.flush, 0); }
        // Every frame goes to the on-air channel.
        EXPECT_EQ(LayerCalls("SetImageBuffer").size(), 1u);
    }
    EXPECT_TRUE(m_line.GetLogFlash());
    EXPECT_EQ(m_line.GetLogLevel(), 3);
}

TEST_F(VacLine, ARepeatedFrameIsNotedOnlyForTheBoardsOwnOutput)
{
    m_layer.SetLog(4, false);
    const std::vector<uint32_t> black = Frame(1920, 1080);
    // Device 0 logs the black frame once and notes the second, identical buffer. Devices 2 and 3
    // do neither, yet both frames still reach SetImageBuffer.
    const struct {
        int nDevice;
        int nBlackLines, nSameLines;
    } cases[] = {{0, 1, 1}, {2, 0, 0}, {3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDevice);
        m_line.m_nOutputDevice = c.nDevice;
        // The line keeps the black state and the last frame's address between calls. Both are
        // reset so that each device starts as if nothing had been output.
        m_line.m_nBlackState[0] = 0;
        m_line.m_pLastOutputFrame = nullptr;
        m_log.Clear();
        m_debug.Clear();
        m_line.OutputBuffer(Bytes(black));
        m_line.OutputBuffer(Bytes(black));
        EXPECT_EQ(int(LineLog().size()), c.nBlackLines);
        int nSame = 0;
        for (const auto& s : m_debug.Lines()) nSame += s == "OutputBuffer Same Buffer";
        EXPECT_EQ(nSame, c.nSameLines);
        EXPECT_EQ(LayerCalls("SetImageBuffer").size(), 2u);
    }
}

TEST_F(VacLine, ANextLayerOutOfRangeOrAlreadyEmptyChangesNothing)
{
    m_layer.SetLog(4, false);
    CNextWindow window;
    m_line.m_hNextWnd = window.m_hWnd;
    CKWFrameBuffer picture = Picture(8, 8, kOpaque);
    // An index outside 0 to 3 returns 1 before anything is logged, composited or sent.
    for (const int nLayer : {4, -1}) EXPECT_EQ(m_line.OutputBufferNextLayer(nLayer, &picture), 1);
    EXPECT_TRUE(LineLog().empty());
    EXPECT_EQ(m_line.GetNextLayerBuffer(4), nullptr);
    // Clearing an empty layer: its line, and no refresh.
    EXPECT_EQ(m_line.OutputBufferNextLayer(2, nullptr), 0);
    EXPECT_EQ(LineLog().size(), 1u);
    EXPECT_TRUE(LayerCalls("CopyGfbOut").empty());
    EXPECT_EQ(window.Pump(), 0);
}

TEST_F(VacLine, LayerZeroEndsOnTopOfTheNextPictureOnTheBoardAndInTheWindow)
{
    m_layer.SetLog(4, false);
    CNextWindow window;
    m_line.m_hNextWnd = window.m_hWnd;
    constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
    CKWFrameBuffer under = Picture(200, 100, kRed), over = Picture(100, 50, kGreen);
    EXPECT_EQ(m_line.OutputBufferNextLayer(2, &under), 0);
    EXPECT_EQ(m_line.OutputBufferNextLayer(0, &over), 0);
    EXPECT_EQ(window.Pump(), 2);
    EXPECT_EQ(window.m_nWidth, 1920);
    EXPECT_EQ(window.m_top, kGreen);
    // The layer keeps a copy of its own.
    EXPECT_NE(m_line.GetNextLayerBuffer(0)->GetBufferDWord(), over.GetBufferDWord());

    CKWFrameBuffer out;
    // Reads back channel 1, the next channel, to show that the board holds the same picture as the
    // window.
    ASSERT_TRUE(Front().GetGfbOut(1, 0, &out));
    ASSERT_EQ(out.GetWidth(), 1920u);
    const auto at = [&](int x, int y) { return out.GetBufferDWord()[size_t(y) * out.GetWidth() + size_t(x)]; };
    // Green covers 100 × 50 and red 200 × 100. (10, 10) lies in both, (150, 10) is right of green,
    // (10, 75) is below it, and (300, 300) is outside both and stays transparent.
    EXPECT_EQ(at(10, 10), kGreen);
    EXPECT_EQ(at(150, 10), kRed);
    EXPECT_EQ(at(10, 75), kRed);
    EXPECT_EQ(at(300, 300) >> 24, 0u);
    // Two refreshes with an entry and a result line each. The whole 1920 × 1080 output is copied
    // although the layers are small.
    EXPECT_EQ(LayerCalls("CopyGfbOut"),
              (std::vector<std::string> {"0|CopyGfbOut(1, 0, 0xP, 0, 0, 1920, 1080, 0, 0, 0)",
                                         "0|CopyGfbOut(1, 0, 0xP, 0, 0, 1920, 1080, 0, 0, 0) = true",
                                         "0|CopyGfbOut(1, 0, 0xP, 0, 0, 1920, 1080, 0, 0, 0)",
                                         "0|CopyGfbOut(1, 0, 0xP, 0, 0, 1920, 1080, 0, 0, 0) = true"}));

    // Clearing the top layer leaves the one below.
    EXPECT_EQ(m_line.OutputBufferNextLayer(0, nullptr), 0);
    EXPECT_EQ(window.Pump(), 3);
    EXPECT_EQ(window.m_top, kRed);
    EXPECT_EQ(LineLog().back(), "0|OutputBufferNextLayer(0, 0x0000000000000000) = 0:SUCCESS");
}

TEST_F(VacLine, OutsideDevicesTakeThePackedNextPicture)
{
    m_layer.SetLog(4, false);
    CKWFrameBuffer picture = Picture(64, 64, kOpaque);
    // Only a width of 1920 is handed over: 1900 and 1921 both return 0 without a SetImageBuffer
    // call. None of these cases uses CopyGfbOut, the route of the board's own output.
    const struct {
        int nDevice, nWidth;
        size_t nHandOvers;
    } cases[] = {{2, 1920, 1}, {3, 1920, 1}, {2, 1900, 0}, {3, 1921, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nDevice << " " << c.nWidth);
        m_line.m_nOutputDevice = c.nDevice;
        m_line.m_nOutputWidth = c.nWidth;
        m_log.Clear();
        EXPECT_EQ(m_line.OutputBufferNextLayer(1, &picture), 0);
        EXPECT_TRUE(LayerCalls("CopyGfbOut").empty());
        EXPECT_EQ(LayerCalls("SetImageBuffer").size(), c.nHandOvers);
        if (c.nHandOvers) { EXPECT_EQ(LayerCalls("SetImageBuffer")[0].substr(2, 18), "SetImageBuffer(1, "); }
    }
}

TEST_F(VacLine, TheQueueIsClearedOnlyForTheLineOfOneLayer)
{
    // With a second layer in use the reset still returns 0 but leaves the queue alone. A layer
    // that is not in use, or an index past 3, returns 1.
    const struct {
        int nLayer;
        bool inUse[4];
        int64_t result;
        size_t nClears;
    } cases[] = {
        {0, {true, false, false, false}, 0, 1},
        {0, {true, true, false, false}, 0, 0},
        {1, {true, false, false, false}, 1, 0},
        {4, {true, false, false, false}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLayer);
        std::copy_n(c.inUse, 4, m_line.m_bLayerUse);
        m_log.Clear();
        EXPECT_EQ(m_line.OutputBufferReset(c.nLayer), c.result);
        EXPECT_EQ(Entries("Clear3dBuffer"), c.nClears);
    }
}

TEST_F(VacLine, InputFramesOnlyForInputsOfTheLine)
{
    // The line has one input, so 1 and -1 are refused without a debug line.
    EXPECT_EQ(m_line.InputBuffer(1), nullptr);
    EXPECT_EQ(m_line.InputBuffer(-1), nullptr);
    for (const auto& line : m_debug.Lines()) EXPECT_EQ(line.find("InputBuffer"), std::string::npos) << line;
    unsigned char* p = m_line.InputBuffer(0);
    // The line passes on the board's own capture buffer. It may still be null at this moment, so
    // the debug text expected below depends on the pointer received.
    EXPECT_EQ(p, Front().BgCap_GetBuffer(0));
    EXPECT_TRUE(m_debug.Has(p ? "InputBuffer(0) == OK" : "InputBuffer(0) == nullptr"))
        << testing::PrintToString(m_debug.Lines());
    // A valid input number is not enough: without a board layer the result is null.
    CVacLineCtrl alone;
    alone.m_nInputCount = 1;
    EXPECT_EQ(alone.InputBuffer(0), nullptr);
}

TEST_F(VacLine, CaptureFailuresAreCodesWithTheirLine)
{
    CKWFrameBuffer out;
    CVacLineCtrl alone;
    alone.SetLog(3, false);
    // 0x10006, logged as 65542, is returned when there is no board layer, and below when the input
    // has no board channel (-1). An input line this output does not have gives 0x10001.
    EXPECT_EQ(alone.CaptureImage(InputLine::Fill1, 0, &out), 0x10006);
    EXPECT_EQ(m_line.CaptureImage(InputLine::Fill2, 0, &out), 0x10001);
    EXPECT_EQ(m_line.CaptureImage(InputLine::None, 0, &out), 0x10001);
    m_line.m_nInputChannel[0] = -1;
    EXPECT_EQ(m_line.CaptureImage(InputLine::FillKey1, 0, &out), 0x10006);
    const std::vector<std::string> lines = m_log.Of("CVacLineCtrl");
    // One line for each failed capture. The log is selected by class name, so it holds the lines
    // of both alone and m_line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 41), "2|CaptureImage( InputLine::Fill1, int, 0x");
    EXPECT_NE(lines[0].find(" ) = 65542:ERROR_OUTCTRL_INTERNAL_ERROR"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("InputLine::Fill2"), std::string::npos);
    // True means that the picture has no pixels: the failed captures left it empty.
    EXPECT_TRUE(out.IsBuffer());
}

TEST_F(VacLine, FieldOneDoublesTheFirstFieldOfAnInterlacedOutput)
{
    const struct {
        InputLine nLine;
        int nField, nFieldOrder;
        bool bDoubled;
    } cases[] = {
        {InputLine::Fill1, 1, 2, true},
        {InputLine::Fill1, 1, 0, false},
        {InputLine::Fill1, 2, 2, false},
        {InputLine::FillKey1, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nField << " " << c.nFieldOrder);
        m_line.m_nOutputFieldOrder = c.nFieldOrder;
        // Deliberately small, to show that the capture resizes the caller's picture to 1920 ×
        // 1080.
        CKWFrameBuffer out(16, 16, 1);
        m_log.Clear();
        ASSERT_EQ(m_line.CaptureImage(c.nLine, c.nField, &out), 0);
        EXPECT_TRUE(LineLog().empty());
        ASSERT_EQ(out.GetWidth(), 1920u);
        ASSERT_EQ(out.GetHeight(), 1080u);
        const DWORD* p = out.GetBufferDWord();
        int nSame = 0, nOpaque = 0;
        for (size_t y = 0; y + 1 < 1080; y += 2)
            nSame += std::equal(p + y * 1920, p + (y + 1) * 1920, p + (y + 1) * 1920);
        // Looks at every 997th pixel, 2080 in all, which is the size divided by 997 and rounded
        // up. As 997 and 1920 share no factor, the samples move across the columns instead of
        // staying in a few.
        for (size_t i = 0; i < size_t(1920) * 1080; i += 997) nOpaque += (p[i] >> 24) == 0xFF;
        EXPECT_EQ(nSame, c.bDoubled ? 540 : 0);
        if (c.nLine == InputLine::Fill1) { EXPECT_EQ(nOpaque, int((size_t(1920) * 1080 + 996) / 997)); }
    }
}

TEST_F(VacLine, BackgroundsSetBlackAndTheKeyerOnTheOnAirChannel)
{
    // The background call comes before the keyer call, and the list is compared in that order.
    // White sends nothing, so the keyer keeps the false left by the case before it.
    const struct {
        BackgroundType nType;
        std::vector<std::string> calls;
        bool bSuper;
    } cases[] = {
        {BackgroundType::Input1, {"0|SetBackgroundBlack(0, false)", "0|SetInternalSuperMode(0, true)"}, true},
        {BackgroundType::Black, {"0|SetBackgroundBlack(0, true)", "0|SetInternalSuperMode(0, false)"}, false},
        {BackgroundType::Linear, {"0|SetBackgroundBlack(0, false)", "0|SetInternalSuperMode(0, false)"}, false},
        {BackgroundType::White, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.nType));
        m_log.Clear();
        m_line.ChangeHwBackground(c.nType);
        EXPECT_EQ(LayerLog(), c.calls);
        EXPECT_EQ(Front().GetInternalSuperMode(0), c.bSuper);
    }
}

TEST(VacLineWait, WithoutABoardAFrameIs33msOfTheClock)
{
    // Three frames make 3 × 33 = 99 ms, with a line that has no board as well as with a null line.
    // Zero and negative counts return without advancing the clock.
    const struct {
        bool bLine;
        int nFrames;
        uint64_t nMs;
    } cases[] = {{true, 3, 99}, {false, 3, 99}, {true, 0, 0}, {false, -2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bLine << " " << c.nFrames);
        CKwVirtualClock clock;
        KwSetClock(&clock);
        CVacLineCtrl line;
        std::atomic<bool> bDone {false};
        // The wait sleeps on the virtual clock, so it needs a thread of its own while this one
        // moves the time forward.
        std::thread waiter(KwClockThreadBody([&] {
            CVacLineCtrl::WaitFrames(c.bLine ? &line : nullptr, c.nFrames);
            bDone = true;
        }));
        EXPECT_TRUE(clock.RunUntil([&] { return bDone.load(); }, 10000)) << clock.GetStallReport();
        waiter.join();
        EXPECT_EQ(clock.Now(), c.nMs);
        // The clock is a local of the loop body and must be uninstalled before it is destroyed.
        KwSetClock(nullptr);
    }
}

TEST_F(VacLine, AFrameWaitPollsTheBoardCounterAndGivesUpOnAStoppedOne)
{
    // A counter that never moves: 20 polls a frame, then a warning.
    m_clock.m_sleeps.clear();
    m_line.WaitFrames(2);
    // Two frames at 20 polls each make 40 sleeps of 5 ms.
    EXPECT_EQ(m_clock.m_sleeps, std::vector<DWORD>(40, 5));
    EXPECT_EQ(LineLog(), (std::vector<std::string> {"1|WaitFrames(2) TimeOut"}));
}

TEST_F(VacLine, AFrameWaitEndsWhenChannelZerosCounterMovedOnByTheCount)
{
    // A board whose frame counter moves on by one with every pause.
    class CFrameClock : public CNoSleepClock {
    public:
        void Sleep(DWORD ms) override
        {
            CNoSleepClock::Sleep(ms);
            // The pointer stays null until the session is known, so earlier sleeps move no
            // counter.
            if (m_pFrames) ++*m_pFrames;
        }
        std::atomic<uint64_t>* m_pFrames = nullptr;
    } clock;
    ASSERT_NE(s_pMio, nullptr);
    CMioSession* pSession = s_pMio->m_pBoards[0]->GetSession(0);
    ASSERT_NE(pSession, nullptr);
    // Starting at 40 instead of 0 shows that the wait counts from the value it finds: it ends at
    // 43, after three pauses.
    pSession->m_nFrameCounter = 40;
    clock.m_pFrames = &pSession->m_nFrameCounter;
    KwSetClock(&clock);
    m_line.WaitFrames(3);
    // The fixture's clock goes back in before the local one leaves scope.
    KwSetClock(&m_clock);
    EXPECT_EQ(clock.m_sleeps, (std::vector<DWORD> {5, 5, 5}));
    EXPECT_TRUE(LineLog().empty());
}

TEST_F(VacLine, SoundsTakeTheFirstFreeSlotAndARefusalEndsTheSearch)
{
    ASSERT_EQ(m_line.AudioStandby(1, Sound("a", 300).c_str(), 0), 0);
    ASSERT_EQ(m_line.AudioStandby(1, Sound("b", 300).c_str(), 30), 1);
    EXPECT_EQ(m_line.AudioGetLength(1, 0), 10011);
    // The delay is counted in frames: 30 frames at 29.97 a second last 1001 ms, and 10011 + 1001 =
    // 11012.
    EXPECT_EQ(m_line.AudioGetLength(1, 1), 11012);
    EXPECT_EQ(m_line.AudioGetLength(1, 2), 0);
    m_line.AudioClear(1, 0);
    EXPECT_TRUE(m_line.m_strSoundName[1][0].IsEmpty());
    EXPECT_EQ(m_line.m_nSoundDelay[1][0], 0);
    EXPECT_EQ(m_line.AudioGetLength(1, 0), 0);
    // Slot 0 was cleared and is the first free one again, although slot 1 is still taken.
    EXPECT_EQ(m_line.AudioStandby(1, Sound("c", 10).c_str(), 0), 0);

    // The board keeps ten sounds a channel: the eleventh is refused, and no
    // further slot is tried.
    for (int n = 2; n < 10; ++n) ASSERT_EQ(m_line.AudioStandby(1, Sound("d", 2).c_str(), 0), n);
    m_log.Clear();
    EXPECT_EQ(m_line.AudioStandby(1, Sound("e", 2).c_str(), 0), -1);
    const std::vector<std::string> tries = LayerCalls("Sound_AudioSet");
    // One try, logged on entry and again with its refusal at level 2. A search that went on to
    // slot 11 would have added more lines.
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(tries[0].compare(0, 28, "0|Sound_AudioSet(0, 1, 10, /"), 0) << tries[0];
    EXPECT_EQ(tries[1].substr(0, 2), "2|");
    EXPECT_TRUE(m_line.m_strSoundName[1][10].IsEmpty());

    // All slots named: nothing reaches the board.
    for (auto& s : m_line.m_strSoundName[0]) s = u"named";
    m_log.Clear();
    EXPECT_EQ(m_line.AudioStandby(0, Sound("f", 2).c_str(), 0), -1);
    EXPECT_TRUE(LayerCalls("Sound_AudioSet").empty());
}

TEST_F(VacLine, VolumeIsSentOnlyWhileTheChannelIsEnabled)
{
    const auto board = [this] { return Front().Sound_GetAudioVolume(0, 0); };
    // The steps build on each other. Volumes are in tenths of a decibel: -60 is -6 dB, or
    // 10^(-60/200) = 0.501187, while 200 would be a gain of 10 and is cut to 8. Disabling silences
    // the board but keeps the stored gain, which enabling sends again; muting sets the stored gain
    // itself to 0.
    const struct {
        const char* what;
        std::function<void()> step;
        float fGain, fBoard;
    } steps[] = {
        {"-6 dB", [&] { m_line.AudioSetVolume(0, -60); }, 0.501187f, 0.501187f},
        {"+20 dB is limited", [&] { m_line.AudioSetVolume(0, 200); }, 8.0f, 8.0f},
        {"disabled", [&] { m_line.AudioSetEnable(0, false); }, 8.0f, 0.0f},
        {"stored only", [&] { m_line.AudioSetVolume(0, 0); }, 1.0f, 0.0f},
        {"enabled again", [&] { m_line.AudioSetEnable(0, true); }, 1.0f, 1.0f},
        {"muted", [&] { m_line.AudioMute(0); }, 0.0f, 0.0f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_NEAR(m_line.m_fAudioGain[0], s.fGain, 1e-5);
        EXPECT_NEAR(board(), s.fBoard, 1e-5);
    }
}

TEST_F(VacLine, PlayingNeedsANamedSlotAndStopForgetsIt)
{
    ASSERT_EQ(m_line.AudioStandby(0, Sound("a", 30).c_str(), 0), 0);
    // Slot 1 has no name, and 100 lies one past the last slot, 99. Both are refused and no sound
    // becomes the playing one.
    EXPECT_FALSE(m_line.AudioPlay(0, 1));
    EXPECT_FALSE(m_line.AudioPlay(0, 100));
    EXPECT_EQ(m_line.AudioGetPlayNo(0), -1);
    ASSERT_TRUE(m_line.AudioPlay(0, 0));
    EXPECT_EQ(m_line.m_nPlayingSound[0], 0);
    // The slot number is reported only while the board says the sound is playing, so the
    // expectation asks the board instead of assuming that playback has begun.
    EXPECT_EQ(m_line.AudioGetPlayNo(0),
              Front().Sound_GetAudioPlayMode(0, 0, 0) == 1 ? 0 : -1);
    m_log.Clear();
    m_line.AudioStop(0);
    EXPECT_EQ(Entries("Sound_AudioStop"), 1u);
    EXPECT_EQ(m_line.AudioGetPlayNo(0), -1);
    // The first stop forgot the sound, so the second sends nothing and the count stays at 1.
    m_line.AudioStop(0);
    EXPECT_EQ(Entries("Sound_AudioStop"), 1u);
}

TEST(VacLineAlone, WithoutABoardLayerEverythingIsNeutral)
{
    CVacLineCtrl line;
    EXPECT_EQ(line.m_nOaChannel, -1);
    EXPECT_EQ(line.m_nSoundDelay[1][99], -1);
    EXPECT_EQ(line.AudioStandby(0, u"/a.wav", 0), -1);
    EXPECT_FALSE(line.AudioPlay(0, 0));
    EXPECT_EQ(line.AudioGetLength(0, 0), 0);
    EXPECT_EQ(line.AudioGetPlayNo(0), -1);
    line.AudioSetVolume(0, 60);
    // +6 dB would have stored about 2.0. Without a board layer the call leaves the initial gain of
    // 1 as it was.
    EXPECT_EQ(line.m_fAudioGain[0], 1.0f);
    line.AudioClear(0, 0), line.AudioMute(0), line.AudioStop(0), line.AudioSetEnable(1, false);
    line.ChangeHwBackground(BackgroundType::Black);
    std::vector<uint32_t> frame = Frame(32, 32);
    // The frame is wholly transparent and would test as black, yet the call returns 0 and records
    // neither a black state nor the frame's address.
    EXPECT_EQ(line.OutputBuffer(Bytes(frame)), 0);
    EXPECT_EQ(line.m_nBlackState[0], 0);
    EXPECT_EQ(line.m_pLastOutputFrame, nullptr);
}
