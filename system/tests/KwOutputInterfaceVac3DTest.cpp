#include "system/output/KwOutputInterfaceVac3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/tests/BoardLogFixture.h"
#include "board/tests/PrivateRoot.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/Render3DService.h"
#include "system/output/YuvPacker.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

class CVac3DRender : public outputtest::TLastChannelRender<CVac3DRender> {};

// The front always answers "X.mio"; the tests give the driver another
// board's name, and set the engine's multi-channel flag themselves.
class CTestVac3D : public CKwOutputInterfaceVac3D {
public:
    using CKwOutputInterfaceVac3D::CKwOutputInterfaceVac3D;
    std::u16string strDriver;
    void SetMultiChannel(int b) { m_bMultiChannel = b; }
    CKWFrameBuffer& OnAir() { return m_fbOAImage; }
    CKWFrameBuffer& Next() { return m_fbNextImage; }

protected:
    std::u16string GetBoardDriverName() const override
    {
        return strDriver.empty() ? CKwOutputInterfaceVac3D::GetBoardDriverName() : strDriver;
    }
};

CKWFrameBuffer Picture(int nWidth, int nHeight, DWORD dwColour)
{
    CKWFrameBuffer fb(nWidth, nHeight, 1);
    fb.ClearCol(dwColour);
    return fb;
}

DWORD PixelAt(const CKWFrameBuffer& fb, int x, int y)
{
    return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + size_t(x)];
}

class Vac3DOutput : public CBoardLogTest {
protected:
    void SetUp() override
    {
        CBoardLogTest::SetUp();
        m_root.Open();
        UseMachineFile("[Machine]\nCardCount=1\n[Card0]\nGenlock=unlocked\n");
        KwSetLumora3DRenderLibrary(&CVac3DRender::Create, &CVac3DRender::Release);
    }
    void TearDown() override
    {
        m_sub.Close();
        m_out.Close();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
        m_root.Close();
        CBoardLogTest::TearDown();
    }
    int64_t Open(uint32_t dwFormat = 0x41, uint32_t dwMulti = 0)
    {
        return m_out.Open(dwFormat, dwMulti, reinterpret_cast<HWND>(intptr_t(1)), reinterpret_cast<HWND>(intptr_t(2)),
                          reinterpret_cast<HWND>(intptr_t(3)), nullptr);
    }
    std::vector<std::string> LinesWith(const char* pszSource, const std::string& strPart)
    {
        std::vector<std::string> out;
        for (const std::string& s : m_log.Of(pszSource))
            if (s.find(strPart) != std::string::npos) out.push_back(s);
        return out;
    }
    // One line of two layers: the main interface layer 0, the sub line 1.
    void OpenTwoLayers()
    {
        m_out.SetMultiChannel(1);
        m_sub.SetMultiChannel(1);
        ASSERT_EQ(Open(0x41, 0x21001), 0);
        ASSERT_EQ(m_sub.OpenMultiChannelSub(0x41, 0x21101, &m_out), 0);
    }
    std::vector<int32_t> Compose(int nLine)
    {
        std::vector<int32_t> codes(4, -1);
        m_out.GetVac()->GetComposeLayer(nLine, codes.data());
        return codes;
    }

    CPrivateRoot m_root;
    int m_nLevel = 3, m_nFlush = 0;
    outputtest::CLogLines m_log;
    CTestVac3D m_out {m_nLevel, m_nFlush};
    CTestVac3D m_sub {m_nLevel, m_nFlush};
};

} // namespace

TEST_F(Vac3DOutput, OpenPutsTheRendererOnEveryLineAndLeavesItRendering)
{
    EXPECT_EQ(m_out.GetTakeWaitStatus(), 8);
    ASSERT_EQ(Open(), 0);
    ASSERT_NE(m_out.GetVac(), nullptr);
    EXPECT_EQ(m_out.GetAudioDelayFrame(), m_out.GetBufferCount());
    const std::vector<std::string> debug = m_debug.Lines();
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Multi 0 1, 1, 0, 0"), debug.end());
    // The renderer's output is second on the line, and the line plays.
    EXPECT_EQ(Compose(0)[1], 21);
    EXPECT_EQ(LinesWith("CKwOIVacBase", "CKwVac::Play(0,0)").size(), 1u);
    // Stopped once after the first rounds, started again for good.
    const std::vector<std::string> starts = LinesWith("CKwOIf", "StartSceneRendering");
    const std::vector<std::string> stops = LinesWith("CKwOIf", "StopSceneRendering");
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(stops.size(), 1u);
    std::vector<std::string> rendering;
    for (const std::string& s : m_log.Of("CKwOIf"))
        if (s.find("SceneRendering") != std::string::npos) rendering.push_back(s);
    ASSERT_FALSE(rendering.empty());
    EXPECT_NE(rendering.back().find("Start"), std::string::npos);
    // The priming ran through the window's 2D effect and put the next
    // picture on air through the stored scene 19.
    const std::vector<std::string> calls = CVac3DRender::s_pLast->Calls();
    EXPECT_GE(std::count(calls.begin(), calls.end(), "DoRequestDraw(1,100)@0"), 3);
}

TEST_F(Vac3DOutput, LineOneGoesToAPlaneOrAPackedFrameByFormatAndDriver)
{
    const struct {
        const char* what;
        uint32_t dwFormat;
        const char16_t* pszDriver;
        int nPacking;   // 0 plane, 1 v210, 2 PA16
    } cases[] = {
        {"X.mio at 4K never packs", 0x47, u"", 0},
        {"DeckLink at 1080 copies to a plane", 0x41, u"DeckLink", 0},
        {"NDI at 1080 copies to a plane", 0x41, u"NDI", 0},
        {"DeckLink at 4K packs v210", 0x47, u"DeckLink", 1},
        {"NDI at 4K packs PA16", 0x47, u"NDI", 2},
        {"another name at 4K is a plane", 0x47, u"decklink", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_out.strDriver = c.pszDriver;
        ASSERT_EQ(Open(c.dwFormat), 0);
        const int w = m_out.GetOutputWidth(), h = m_out.GetOutputHeight();
        CKWFrameBuffer next = Picture(w, h, 0xFF2040C0u);
        m_log.Clear();
        EXPECT_EQ(m_out.InstantPut(1, &next), 1);
        EXPECT_EQ(LinesWith("CKwOIVacBase", "CopyGfbOut(1,0,").size(), c.nPacking == 0 ? 1u : 0u);
        EXPECT_EQ(LinesWith("CKwOIVacBase", "SetImageBuffer(1,").empty(), c.nPacking == 0);
        if (c.nPacking != 0) {
            // The packer's frame is the picture's, byte for byte.
            CYuvPacker reference;
            unsigned char** pp = c.nPacking == 1 ? reference.PackV210(&next) : reference.PackPA16(&next);
            ASSERT_NE(pp, nullptr);
            ASSERT_EQ(m_out.GetPacker().GetBufferSize(), reference.GetBufferSize());
            CYuvPacker& packer = const_cast<CYuvPacker&>(m_out.GetPacker());
            unsigned char** pOurs = c.nPacking == 1 ? packer.PackV210(&next) : packer.PackPA16(&next);
            EXPECT_EQ(std::memcmp(pOurs[0], pp[0], size_t(reference.GetBufferSize())), 0);
        }
        // The next picture holds the put picture either way.
        EXPECT_EQ(PixelAt(m_out.Next(), 5, 5), 0xFF2040C0u);
        m_out.Close();
    }
}

TEST_F(Vac3DOutput, ClearingLineOneAt4KOnNdiSendsThePackedOnAirPicture)
{
    m_out.strDriver = u"NDI";
    ASSERT_EQ(Open(0x47), 0);
    m_out.OnAir().ClearCol(0xFF806040u);
    m_log.Clear();
    EXPECT_EQ(m_out.InstantPut(1, nullptr), 1);
    EXPECT_TRUE(LinesWith("CKwOIVacBase", "ScreenClear(1,").empty());
    ASSERT_EQ(LinesWith("CKwOIVacBase", "0| CKwVac::SetImageBuffer(1,").size(), 1u);
    CYuvPacker reference;
    unsigned char** pp = reference.PackPA16(&m_out.OnAir());
    ASSERT_NE(pp, nullptr);
    CYuvPacker& packer = const_cast<CYuvPacker&>(m_out.GetPacker());
    ASSERT_EQ(packer.GetBufferSize(), reference.GetBufferSize());
    // The packer's buffer still holds what was sent.
    std::vector<unsigned char> sent(packer.GetBufferSize());
    unsigned char** pOurs = packer.PackPA16(&m_out.OnAir());
    std::memcpy(sent.data(), pOurs[0], sent.size());
    EXPECT_EQ(std::memcmp(sent.data(), pp[0], sent.size()), 0);
    // The virtual board takes no packed frames: refused, logged once.
    m_out.InstantPut(1, nullptr);
    EXPECT_EQ(LinesWith("CKwOIVacBase", "refused the packed frame").size(), 1u);
}

TEST_F(Vac3DOutput, SecondPicturesOfTwoLayersAreHalvedSideBySideHighestOnTheRight)
{
    m_out.SetMultiChannel(1);
    m_sub.SetMultiChannel(1);
    // One line of two layers: the main interface layer 0, the sub line 1.
    ASSERT_EQ(Open(0x41, 0x21001), 0);
    ASSERT_EQ(m_sub.OpenMultiChannelSub(0x41, 0x21101, &m_out), 0);
    ASSERT_EQ(m_sub.GetMainInterface(), &m_out);
    EXPECT_EQ(m_sub.GetVac(), m_out.GetVac());
    EXPECT_EQ(m_sub.GetAudioCtrl(), m_out.GetAudioCtrl());
    EXPECT_EQ(m_sub.GetAudioDelayFrame(), 0);
    const int w = m_out.GetOutputWidth(), h = m_out.GetOutputHeight();
    ASSERT_EQ(int(m_out.GetComposeImage()->GetWidth()), w);

    CKWFrameBuffer clear = Picture(w, h, 0x00000000u);
    CKWFrameBuffer red = Picture(w, h, 0xFFFF0000u), blue = Picture(w, h, 0xFF0000FFu);
    CKWFrameBuffer green = Picture(w, h, 0xFF00FF00u);

    // One second picture covers the whole frame.
    m_out.PutNextImage(&clear, &red);
    EXPECT_EQ(PixelAt(*m_out.GetComposeImage(), w - 4, h / 2), 0xFFFF0000u);
    // Two: halved, layer 0 left, layer 1 right.
    m_sub.PutNextImage(&clear, &blue);
    const CKWFrameBuffer& compose = *m_out.GetComposeImage();
    EXPECT_EQ(PixelAt(compose, w / 4, h / 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(compose, 3 * w / 4, h / 2), 0xFF0000FFu);
    // The board's line 1 shows the composition.
    CKWFrameBuffer shown;
    m_out.GetVac()->GetGfbOut(1, 0, &shown);
    ASSERT_EQ(int(shown.GetWidth()), w);
    EXPECT_EQ(PixelAt(shown, 3 * w / 4, h / 2), 0xFF0000FFu);
    // Fills go under the seconds, the highest layer's fill on top; an
    // empty layer drops out with its second picture.
    m_sub.InstantPut(1, &green);
    EXPECT_EQ(PixelAt(compose, 3 * w / 4, h / 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(compose, w / 4, h / 2), 0xFFFF0000u);
    m_out.PutNextImage(nullptr, nullptr);
    EXPECT_EQ(PixelAt(compose, w / 4, h / 2), 0xFF00FF00u);
    // The next pictures hold the first pictures only.
    EXPECT_EQ(PixelAt(m_sub.Next(), 3, 3), 0xFF00FF00u);
}

// The highest fill is copied into the composition, a picture as large as
// its layer is copied without a clear first, and a layer's picture marked
// empty is not cleared again: whatever each layer held before, the
// composition is the one of clearing and laying each layer's fill, then
// its second picture, over it. The cases run in order, each changing what
// the one before left.
TEST_F(Vac3DOutput, ComposedLayersAreTheFillsLaidOverAClearPicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoLayers());
    const int w = m_out.GetOutputWidth(), h = m_out.GetOutputHeight();
    std::mt19937 rng(5);
    const auto random = [&](int pw, int ph) {
        CKWFrameBuffer fb(pw, ph, 1);
        static constexpr DWORD aAlpha[] = {0, 0, 1, 128, 200, 255, 255};
        for (size_t i = 0; i < size_t(pw) * size_t(ph); ++i)
            fb.GetBufferDWord()[i] = aAlpha[rng() % std::size(aAlpha)] << 24 | (rng() & 0xFFFFFF);
        return fb;
    };
    CKWFrameBuffer big0 = random(w, h), big1 = random(w, h), small = random(37, 21);
    const struct {
        const char* what;
        CKWFrameBuffer *p0, *p1, *pSecond1;   // layer 0's picture, layer 1's and its second (null: none)
    } cases[] = {
        {"both layers whole", &big0, &big1, nullptr},
        {"a small picture and second on the highest layer", &big0, &small, &small},
        {"the highest layer emptied", &big1, nullptr, nullptr},
        {"the highest layer whole over a small one, a small second", &small, &big0, &small},
        {"the second picture gone", &big1, &big0, nullptr},
        {"a whole second picture", &big1, &small, &big0},
    };
    const auto laid = [&](CKWFrameBuffer& want, CKWFrameBuffer* p) {
        if (!p) return;
        CKWFrameBuffer layer(w, h, 1);
        layer.Clear();
        layer.FbCopy(p, 0, 0, LONG(p->GetWidth()), LONG(p->GetHeight()), 0, 0, 0);
        want.FbCopy(&layer, 0, 0, w, h, 0, 0, 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_out.PutNextImage(c.p0, nullptr);
        m_sub.PutNextImage(c.p1, c.pSecond1);
        CKWFrameBuffer want(w, h, 1);
        want.Clear();
        laid(want, c.p1);
        laid(want, c.p0);
        if (c.p1) laid(want, c.pSecond1);
        const CKWFrameBuffer& got = *m_out.GetComposeImage();
        ASSERT_EQ(int(got.GetWidth()), w);
        EXPECT_EQ(std::memcmp(got.GetBufferDWord(), want.GetBufferDWord(), size_t(w) * size_t(h) * 4), 0);
    }
}

// Every layer's engine composes from its own output thread into the main
// interface's pictures: the whole composition, up to line 1 written to the
// board, is under the main interface's compose lock, which another thread
// cannot take meanwhile.
TEST_F(Vac3DOutput, LayersComposeUnderTheMainInterfacesLock)
{
    ASSERT_NO_FATAL_FAILURE(OpenTwoLayers());
    const int w = m_out.GetOutputWidth(), h = m_out.GetOutputHeight();
    CKWFrameBuffer clear = Picture(w, h, 0x00000000u), blue = Picture(w, h, 0xFF0000FFu);

    struct CProbe {
        std::mutex* pLock;
        int nWrites = 0, nFree = 0;
    } probe {&m_out.GetComposeLock()};
    // The board write of line 1 is logged on the composing thread.
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int, int, const char16_t*, const char16_t* pszMessage, int) -> int64_t {
            auto& probe = *static_cast<CProbe*>(p);
            if (kw::Utf16ToUtf8(pszMessage).find("CopyGfbOut(1,") == std::string::npos) return 1;
            ++probe.nWrites;
            std::thread([&probe] {
                if (probe.pLock->try_lock()) {
                    ++probe.nFree;
                    probe.pLock->unlock();
                }
            }).join();
            return 1;
        },
        &probe);
    m_sub.PutNextImage(&clear, &blue);
    m_out.PutNextImage(&clear, &blue);
    m_sub.InstantPut(1, &blue);
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    EXPECT_EQ(probe.nWrites, 3);
    EXPECT_EQ(probe.nFree, 0);
}

TEST_F(Vac3DOutput, NotMultiChannelPutsTheSecondPictureOverTheFirst)
{
    ASSERT_EQ(Open(), 0);
    const int w = m_out.GetOutputWidth(), h = m_out.GetOutputHeight();
    CKWFrameBuffer base = Picture(w, h, 0xFF101010u), over(w, h, 1);
    CKWFrameBuffer square = Picture(16, 16, 0xFFFFFFFFu);
    over.FbCopy(&square, 0, 0, 16, 16, 0, 0, 0);
    m_out.PutNextImage(&base, &over);
    CKWFrameBuffer shown;
    m_out.GetVac()->GetGfbOut(1, 0, &shown);
    EXPECT_EQ(PixelAt(shown, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(shown, 40, 40), 0xFF101010u);
    EXPECT_EQ(PixelAt(m_out.Next(), 4, 4), 0xFF101010u);
}

TEST_F(Vac3DOutput, CaptureAndBackgroundMoveTheRendererOnAndOffTheLine)
{
    ASSERT_EQ(Open(), 0);
    CKWFrameBuffer picture;
    EXPECT_EQ(m_out.CaptureStart(1, 0, &picture), 1);
    EXPECT_EQ(Compose(0)[1], 1);
    EXPECT_EQ(m_out.CaptureEnd(1, 0), 1);
    EXPECT_EQ(Compose(0)[1], 21);
    const std::vector<std::string> calls = CVac3DRender::s_pLast->Calls();
    const auto last = [&](const std::string& s) { return std::find(calls.rbegin(), calls.rend(), s) - calls.rbegin(); };
    // Stopped at the start, playing again at the end.
    EXPECT_LT(last("Play()@0"), last("Pause()@0"));
    EXPECT_EQ(m_out.SetBackground(1, 0, nullptr), 1);
    EXPECT_EQ(Compose(0)[1], 21);
    EXPECT_EQ(Compose(0)[2], 0);

    // A sub-channel line captures nothing.
    m_out.SetMultiChannel(1);
    ASSERT_EQ(m_sub.OpenMultiChannelSub(0x41, 0x21101, &m_out), 0);
    EXPECT_EQ(m_sub.CaptureStart(1, 0, &picture), 0);
    EXPECT_EQ(m_sub.CaptureEnd(1, 0), 0);
}

TEST_F(Vac3DOutput, SoundFollowsTheAudioControlInUse)
{
    ASSERT_EQ(Open(), 0);
    auto* pAudio = static_cast<CVyrAudioCtrlVac*>(m_out.GetAudioCtrl());
    // Kept effect audio changes nothing at all.
    m_log.Clear();
    EXPECT_EQ(m_out.ClearEffectAudio(1), 1);
    EXPECT_TRUE(m_log.Lines().empty());
    EXPECT_EQ(m_out.ClearEffectAudio(0), 1);
    EXPECT_FALSE(m_log.Lines().empty());

    // A negative delay takes the buffer count, and reaches the control
    // only at the next delay mode 1.
    pAudio->SetDelayFrames(0);
    m_out.SetAudioDelayFrame(-1);
    EXPECT_EQ(m_out.GetAudioDelayFrame(), m_out.GetBufferCount());
    EXPECT_EQ(pAudio->GetDelayFrames(), 0);
    const std::vector<std::string> debug = m_debug.Lines();
    EXPECT_EQ(debug.back(), "SetAudioDelayFrame(" + std::to_string(m_out.GetBufferCount()) + ")");
    m_out.SetAudioDelayMode(1);
    EXPECT_EQ(pAudio->GetDelayFrames(), m_out.GetBufferCount());
    m_out.SetAudioDelayFrame(7);
    m_out.SetAudioDelayMode(0x10001);   // read as 16 bits
    EXPECT_EQ(pAudio->GetDelayFrames(), 7);
    m_out.SetAudioDelayMode(0);
    EXPECT_EQ(pAudio->GetDelayFrames(), 0);
}

TEST_F(Vac3DOutput, DebugOutputImageDrawsSceneNineteenWithOneUnwaitedRequest)
{
    ASSERT_EQ(Open(), 0);
    m_out.SetBoard3DDebug(1);
    CKWFrameBuffer picture = Picture(m_out.GetOutputWidth(), m_out.GetOutputHeight(), 0xFF00FF00u);
    const size_t nBefore = CVac3DRender::s_pLast->Calls().size();
    EXPECT_EQ(m_out.PutOutputImage(0, &picture), 1);
    // The exchange with stored scene 19 and back around the draws.
    std::vector<std::string> draws;
    const std::vector<std::string> calls = CVac3DRender::s_pLast->Calls();
    for (size_t i = nBefore; i < calls.size(); ++i)
        if (calls[i].rfind("DoRequestDraw", 0) == 0 || calls[i].rfind("SwapCurrentScene", 0) == 0)
            draws.push_back(calls[i]);
    EXPECT_EQ(draws, (std::vector<std::string> {"SwapCurrentScene(19)@0", "DoRequestDraw(1,0)@0",
                                                "DoRequestDraw(1,100)@0", "DoRequestDraw(1,100)@0",
                                                "DoRequestDraw(1,100)@0", "SwapCurrentScene(19)@0"}));
    EXPECT_EQ(m_out.PutOutputImage(2, &picture), 0);
}
