// The hardware (board line) output: its HDR settings, the read-back sizes
// of the line formats, and, over a recording frame control and render
// controls whose pictures the test sets, the frames a line receives
// through the read-back ring, the wait for the board's hand-over, the
// interlaced and bottom-up lines, the SDI inputs and the create and free
// requests, on Mesa with the render loop's calls made by the test.

#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"
#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_InputSDI.h"
#include "scene3d/Lumora3DRender2/Vyr3DR2_RenderCtrl_Entry.h"
#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"
#include "scene3d/Lumora3DRender2/kit/OutputBufferCtrl.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/tests/Lm3dTestSupport.h"
#include "scene3d/tests/R2SceneCtrlSupport.h"
#include "scene3d/tests/Render2CtrlFakes.h"
#include "scene3d/tests/Render2TestEntries.h"

namespace {

// ---- settings without GL ----

class CNoOwnerLine : public CVyrFrameCtrl {
public:
    int GetOutputWidth() override { return 1920; }
    int GetOutputHeight() override { return 1080; }
    int GetOutputDevice() override { return nFormat; }
    int GetOutputFieldOrder() override { return 0; }
    int GetOutputOption() override { return 0; }
    int GetOutputImageWidth() override { return 1920; }
    int GetOutputImageHeight() override { return 1080; }
    int GetOutputBufferMax() override { return 4; }
    int64_t OutputBuffer(const unsigned char*) override { return 0; }
    bool IsInputEnable(int) override { return false; }
    int GetInputCount() override { return 0; }
    int GetInputWidth() override { return 1920; }
    int GetInputHeight() override { return 1080; }
    int GetInputSingle() override { return 1; }
    int GetInputFieldOrder() override { return 0; }
    int GetInputOption() override { return 0; }
    int GetInputImageWidth() override { return 1920; }
    int GetInputImageHeight() override { return 1080; }
    unsigned char* InputBuffer(int) override { return nullptr; }
    int nFormat = 0;
};

TEST(HWCtrlSettings, HdrLevelsBecomeTheGainOfTheCurve)
{
    Vyr3DR2_HWCtrl_Entry hw(nullptr);
    EXPECT_FLOAT_EQ(hw.GetScalingGain(), 0.265f);
    EXPECT_FLOAT_EQ(hw.GetCoefficient('R'), 0.5f);
    EXPECT_FLOAT_EQ(hw.GetCoefficient('A'), 0.17883277f);
    EXPECT_FLOAT_EQ(hw.GetCoefficient('B'), 0.28466892f);
    EXPECT_FLOAT_EQ(hw.GetCoefficient('C'), 0.55991073f);

    const struct {
        const char* what;
        float fLevel;
        float fGain;
        float fTolerance;
    } cases[] = {
        {"level 0.5: the square branch, 1/12", 0.5f, 1.0f / 12.0f, 1e-7f},
        {"level 0.75: the reference white, 0.265 to three places", 0.75f, 0.265f, 5e-4f},
        {"level 0: black", 0.0f, 0.0f, 0.0f},
        {"level 0.3: the square branch", 0.3f, 0.03f, 1e-7f},
        {"level 1: linear 1", 1.0f, 1.0f, 1e-3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hw.shvhdr_SetHdr(1, c.fLevel, 1);
        EXPECT_NEAR(hw.GetScalingGain(), c.fGain, c.fTolerance);
        EXPECT_EQ(hw.GetHlg(), 1);
        EXPECT_EQ(hw.GetBt2020(), 1);
    }
    hw.shvhdr_SetHdr(0, 0.75f, 0);
    EXPECT_EQ(hw.GetHlg(), 0);
    EXPECT_EQ(hw.GetBt2020(), 0);
    hw.shvhdr_SetCoefficient_R(0.25f);
    EXPECT_FLOAT_EQ(hw.GetCoefficient('R'), 0.25f);
}

TEST(HWCtrlSettings, NewCoefficientsKeepTheReferenceLevel)
{
    const float a = 0.17883277f, b = 0.28466892f, c = 0.55991073f;
    for (const float fLevel : {0.3f, 0.5f, 0.75f, 0.9f}) {
        SCOPED_TRACE(fLevel);
        Vyr3DR2_HWCtrl_Entry hw(nullptr);
        hw.shvhdr_SetHdr(1, fLevel, 0);
        const float fGain = hw.GetScalingGain();
        // The same coefficients: the same gain, up to float rounding.
        hw.shvhdr_SetCoefficient_ABC(a, b, c);
        EXPECT_NEAR(hw.GetScalingGain(), fGain, 1e-5f * std::max(1.0f, fGain));
        // Other coefficients: the gain of the same level under the new curve.
        hw.shvhdr_SetCoefficient_ABC(0.2f, 0.3f, 0.5f);
        EXPECT_FLOAT_EQ(hw.GetCoefficient('A'), 0.2f);
        EXPECT_FLOAT_EQ(hw.GetCoefficient('B'), 0.3f);
        EXPECT_FLOAT_EQ(hw.GetCoefficient('C'), 0.5f);
        EXPECT_NEAR(hw.GetScalingGain(), Vyr3DR2_HWCtrl_Entry::HlgLinear(fLevel, 0.2f, 0.3f, 0.5f), 1e-4f);
        EXPECT_NEAR(Vyr3DR2_HWCtrl_Entry::HlgLevel(hw.GetScalingGain(), 0.2f, 0.3f, 0.5f), fLevel, 1e-4f);
    }
}

TEST(HWCtrlSettings, ReadSizesAndPassesOfTheLineFormats)
{
    const struct {
        const char* what;
        int nFormat, nPass, w, h;
        int nReadWidth, nReadHeight;
    } cases[] = {
        {"BGRA", 0, 0, 1920, 1080, 1920, 1080},
        {"BGRA has no key pass", 0, 1, 1920, 1080, 0, 0},
        {"10-bit words", 1, 0, 1920, 1080, 1920, 1080},
        {"v210 fill: 5,120-byte rows", 2, 0, 1920, 1080, 1280, 1080},
        {"v210 key: the same", 2, 1, 1920, 1080, 1280, 1080},
        {"v210 at 3840: 10,240-byte rows", 2, 0, 3840, 2160, 2560, 2160},
        {"v210 rounds a row up to 48 pixels", 2, 0, 1000, 10, 672, 10},
        {"PA16 fill: both planes", 3, 0, 3840, 2160, 3840, 2160},
        {"PA16 key plane: half the rows", 3, 1, 3840, 2160, 3840, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int w = -1, h = -1;
        Vyr3DR2_HWCtrl_Entry::GetReadSize(c.nFormat, c.nPass, c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.nReadWidth);
        EXPECT_EQ(h, c.nReadHeight);
    }

    Vyr3DR2_HWCtrl_Entry hw(nullptr);
    EXPECT_EQ(hw.GetPassCount(), 1) << "without a frame control";
    CNoOwnerLine line;
    hw.SetVyrFrameCtrl(&line);
    for (const auto& [nFormat, nPasses] : {std::pair {0, 1}, {1, 1}, {2, 2}, {3, 2}}) {
        line.nFormat = nFormat;
        EXPECT_EQ(hw.GetPassCount(), nPasses) << "format " << nFormat;
    }
    // Inputs exist only after Init: before it, and outside 0 to 9, the
    // switch changes nothing.
    for (const int n : {-1, 0, 9, 10}) hw.EnableInputSDI(n, 0);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(hw.GetInputSDI(n), nullptr);
    hw.SetCvk(1);
    EXPECT_EQ(hw.GetCvk(), 1);
}

// ---- the line, the owner and the render loop of the tests ----

// A board line whose format, interlace, orientation and inputs the test
// sets; it copies every frame it is handed (both planes of a pair), and
// can run the test's code during the call, on the hand-over worker.
class CRecordingLine : public CVyrFrameCtrl {
public:
    struct CHanded {
        const unsigned char* pArgument = nullptr;
        const unsigned char* pFill = nullptr;
        const unsigned char* pKey = nullptr;
        std::vector<uint8_t> fill, key;
        std::vector<uint8_t> wholeFill, wholeKey;   // the whole buffers, when asked
    };

    int GetOutputWidth() override { return nWidth; }
    int GetOutputHeight() override { return nHeight; }
    int GetOutputDevice() override { return nFormat; }
    int GetOutputFieldOrder() override { return nInterlace; }
    int GetOutputOption() override { return bBottomUp; }
    int GetOutputImageWidth() override { return nWidth; }
    int GetOutputImageHeight() override { return nHeight; }
    int GetOutputBufferMax() override { return 4; }
    int64_t OutputBuffer(const unsigned char* p) override
    {
        CHanded h;
        h.pArgument = p;
        if (nFormat == 2 || nFormat == 3) {
            const auto* pp = reinterpret_cast<const unsigned char* const*>(p);
            h.pFill = pp[0];
            h.pKey = pp[1];
        } else {
            h.pFill = p;
        }
        h.fill.assign(h.pFill, h.pFill + FillBytes());
        if (h.pKey) h.key.assign(h.pKey, h.pKey + KeyBytes());
        const size_t cbWhole = size_t(nWidth) * size_t(nHeight) * 4;
        if (bCopyWhole) {
            h.wholeFill.assign(h.pFill, h.pFill + cbWhole);
            if (h.pKey) h.wholeKey.assign(h.pKey, h.pKey + cbWhole);
        }
        if (fnDuring) fnDuring(h);
        std::lock_guard lock(m_cs);
        m_handed.push_back(std::move(h));
        return 0;
    }
    bool IsInputEnable(int n) override { return n >= 0 && n < 10 && abValid[n]; }
    int GetInputCount() override { return nInputs; }
    int GetInputWidth() override { return nWidth; }
    int GetInputHeight() override { return nHeight; }
    int GetInputSingle() override { return bInputSingle; }
    int GetInputFieldOrder() override { return nInputInterlace; }
    int GetInputOption() override { return bInputBottomUp; }
    int GetInputImageWidth() override { return nWidth; }
    int GetInputImageHeight() override { return nHeight; }
    unsigned char* InputBuffer(int n) override
    {
        return n >= 0 && n < 10 && !inputFrames[n].empty() ? inputFrames[n].data() : nullptr;
    }

    // The board's bytes of a picture plane and of a key plane.
    size_t FillBytes() const
    {
        return nFormat == 2 ? size_t((nWidth + 47) / 48 * 128) * size_t(nHeight) : size_t(nWidth) * size_t(nHeight) * 4;
    }
    size_t KeyBytes() const
    {
        if (nFormat == 2) return FillBytes();
        if (nFormat == 3) return size_t(nWidth) * size_t(nHeight / 2) * 4;
        return FillBytes();
    }
    void Clear()
    {
        std::lock_guard lock(m_cs);
        m_handed.clear();
    }
    std::vector<CHanded> Handed()
    {
        std::lock_guard lock(m_cs);
        return m_handed;
    }

    int nWidth = 64, nHeight = 36, nFormat = 0, nInterlace = 0, bBottomUp = 0;
    int nInputs = 0;
    bool abValid[10] = {};
    int bInputSingle = 1, nInputInterlace = 0, bInputBottomUp = 0;
    std::vector<uint8_t> inputFrames[10];
    bool bCopyWhole = false;
    std::function<void(const CHanded&)> fnDuring;

private:
    std::mutex m_cs;
    std::vector<CHanded> m_handed;
};

// The renderer as the entry sees it: the line's size, a frame counter the
// test's loop advances, the output program, and make requests served at
// once on the calling thread (its context current).
class CHwOwner : public r2test::CFakeOwner {
public:
    void Reqest_MakeMesh() override
    {
        for (auto* p : renders) p->RunTextureRequest();
        if (pHW) pHW->RunRequest(nullptr, nullptr, nWidth, nHeight);
    }
    unsigned int GetOutputProgram() override { return nOutputProgram; }
    unsigned int GetOutputProgramOf(int nFormat, int bKey) override
    {
        return nFormat >= 0 && nFormat < 4 && (bKey == 0 || bKey == 1) ? nFormatPrograms[nFormat][bKey] : 0;
    }
    // The settings asked for are kept; the program handed out is
    // nFixedProgram, or with bBuildFixed the real one made here.
    unsigned int GetOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive) override
    {
        fixedAsked.push_back({nFormat, bKey, nLayers, bHlg, bProgressive});
        if (!bBuildFixed) return nFixedProgram;
        const unsigned int n = Ren2BuildOutputProgramFor(nFormat, bKey, nLayers, bHlg, bProgressive);
        fixedMade.push_back(n);
        return n;
    }
    uint64_t GetFrameCount() override { return nFrame; }
    int GetWidth() override { return nWidth; }
    int GetHeight() override { return nHeight; }

    int nWidth = 64, nHeight = 36;
    unsigned int nOutputProgram = 0;
    unsigned int nFormatPrograms[4][2] = {};
    unsigned int nFixedProgram = 0;
    bool bBuildFixed = false;
    std::vector<std::array<int, 5>> fixedAsked;
    std::vector<unsigned int> fixedMade;
    uint64_t nFrame = 0;
    Vyr3DR2_HWCtrl_Entry* pHW = nullptr;
    std::vector<CVyr3DR2_RenderCtrl_Entry*> renders;
};

// A stand-in for the output program with the same layer choice for one
// layer: interlaced, even rows from texture0 (odd ones with flag 2),
// progressive always texture1. With "units" set it shows what units 6 and
// 7 hold instead (and reads tex_num, so that it is kept).
const char kProbeFragment[] = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture6;
uniform sampler2D texture7;
uniform int interlace_flag = 0;
uniform float height = 0.0;
uniform int units = 0;
uniform int tex_num = 2;
void main()
{
    vec4 t = gl_TexCoord[0];
    if (units != 0) {
        gl_FragColor = vec4(texture2DProj(texture6, t).rgb + texture2DProj(texture7, t).rgb, tex_num > 8 ? 0.0 : 1.0);
        return;
    }
    bool even = true;
    if (interlace_flag != 0) {
        int row = int(t.y * height);
        even = row - (row / 2) * 2 == 0;
        if (interlace_flag == 2) even = !even;
    }
    gl_FragColor = interlace_flag != 0 && even ? texture2DProj(texture0, t) : texture2DProj(texture1, t);
}
)";

const char kProbeVertex[] = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// BGRA of frame k's solid colour.
uint32_t Colour(int k) { return 0xFF000000u | uint32_t(k * 7 & 0xFF) << 16 | uint32_t((200 - k * 10) & 0xFF) << 8 | uint32_t((10 + k * 20) & 0xFF); }

class HWCtrlTest : public ::testing::Test {
protected:
    void Open(int w, int h)
    {
        m_line.nWidth = m_owner.nWidth = w;
        m_line.nHeight = m_owner.nHeight = h;
        m_pGl = std::make_unique<CKwGLTestContext>(w, h);
        ASSERT_TRUE(m_pGl->IsValid());
        LoadGlExtensions();
        m_hw = std::make_unique<Vyr3DR2_HWCtrl_Entry>(&m_owner);
        m_owner.pHW = m_hw.get();
        m_hw->SetVyrFrameCtrl(&m_line);
    }
    void TearDown() override { Close(); }
    // Everything of Open undone, so a test may open again at another size.
    void Close()
    {
        if (m_bInit) m_hw->Release();
        m_bInit = false;
        for (auto& p : m_renders) p->Release();
        if (m_nProbe) Lm3dGl().glDeleteProgram(m_nProbe);
        m_nProbe = 0;
        for (auto& programs : m_owner.nFormatPrograms)
            for (unsigned int& n : programs) {
                if (n) Lm3dGl().glDeleteProgram(n);
                n = 0;
            }
        for (unsigned int n : m_owner.fixedMade)
            if (n) Lm3dGl().glDeleteProgram(n);
        if (m_owner.nFixedProgram) Lm3dGl().glDeleteProgram(m_owner.nFixedProgram);
        m_owner.nFixedProgram = 0;
        m_owner.bBuildFixed = false;
        m_owner.fixedAsked.clear();
        m_owner.fixedMade.clear();
        m_owner.renders.clear();
        m_owner.pHW = nullptr;
        m_renders.clear();
        m_scenes.clear();
        m_hw.reset();
        m_pGl.reset();
        m_owner.nFrame = 0;
    }
    void UseProbe()
    {
        m_nProbe = Ren2BuildProgram("probe", kProbeFragment, kProbeVertex, 8);
        ASSERT_NE(m_nProbe, 0u);
        m_owner.nOutputProgram = m_nProbe;
    }
    // A made render control on the layer, with two scene controls.
    CVyr3DR2_RenderCtrl_Entry* AddLayer(int nLayer)
    {
        m_renders.push_back(std::make_unique<CVyr3DR2_RenderCtrl_Entry>(&m_owner, nullptr, m_owner.nWidth,
                                                                           m_owner.nHeight, -960, -540, 960, 540));
        CVyr3DR2_RenderCtrl_Entry* p = m_renders.back().get();
        m_owner.renders.push_back(p);
        p->Init();
        for (int s = 0; s < 2; ++s) {
            m_scenes.push_back(std::make_unique<r2test::CPictureScene>(&m_owner, int(m_scenes.size())));
            p->AttachScene(m_scenes.back().get(), s);
        }
        EXPECT_EQ(m_hw->AttachRender(p, nLayer), 1);
        return p;
    }
    void Init()
    {
        ASSERT_EQ(m_hw->Init(), 1);
        m_bInit = true;
    }
    // The render loop's copy of a composed picture: into the texture that
    // is not current, which then becomes current.
    void Show(CVyr3DR2_RenderCtrl_Entry* p, const std::vector<uint32_t>& picture)
    {
        glBindTexture(GL_TEXTURE_2D, p->GetBackTexture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_owner.nWidth, m_owner.nHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                        picture.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        p->FlipFrameTexture();
    }
    std::vector<uint32_t> Solid(uint32_t v) const
    {
        return std::vector<uint32_t>(size_t(m_owner.nWidth) * size_t(m_owner.nHeight), v);
    }
    // Stage 8 of one renderer frame for the entry.
    void Frame()
    {
        m_hw->PrepareFrame();
        glViewport(0, 0, m_owner.nWidth, m_owner.nHeight);
        const int nPasses = m_hw->GetPassCount();
        for (int t = 0; t < nPasses; ++t)
            if (m_hw->Draw(t)) m_hw->PutFrame(&m_stop, t);
        ++m_owner.nFrame;
    }
    // Every hand-over asked for has run.
    void Settle()
    {
        if (m_hw->GetHandOver()) m_hw->GetHandOver()->WaitDone(INFINITE);
    }
    static uint32_t Pixel(const std::vector<uint8_t>& bgra, size_t i)
    {
        return uint32_t(bgra[i * 4]) | uint32_t(bgra[i * 4 + 1]) << 8 | uint32_t(bgra[i * 4 + 2]) << 16 |
               uint32_t(bgra[i * 4 + 3]) << 24;
    }

    std::unique_ptr<CKwGLTestContext> m_pGl;
    CRecordingLine m_line;
    CHwOwner m_owner;
    std::unique_ptr<Vyr3DR2_HWCtrl_Entry> m_hw;
    std::vector<std::unique_ptr<CVyr3DR2_RenderCtrl_Entry>> m_renders;
    std::vector<std::unique_ptr<r2test::CPictureScene>> m_scenes;
    std::atomic<uint8_t> m_stop {0};
    GLuint m_nProbe = 0;
    bool m_bInit = false;
};

TEST_F(HWCtrlTest, EachFrameReachesTheLineTwoOutputFramesAfterItsRead)
{
    Open(64, 36);
    UseProbe();
    CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
    Init();
    ASSERT_NE(m_hw->GetHandOver(), nullptr);
    for (int k = 0; k < 8; ++k) {
        Show(pLayer, Solid(Colour(k)));
        Frame();
        Settle();
        // Frames 0 and 1 hand nothing over; frame k hands frame k - 2's.
        const auto handed = m_line.Handed();
        ASSERT_EQ(handed.size(), size_t(std::max(0, k - 1))) << "after output frame " << k;
        if (k < 2) continue;
        const auto& h = handed.back();
        EXPECT_EQ(h.pArgument, h.pFill) << "one pointer for a one-pass format";
        int nWrong = 0;
        for (size_t i = 0; i < size_t(64 * 36); ++i) nWrong += Pixel(h.fill, i) != Colour(k - 2);
        EXPECT_EQ(nWrong, 0) << "output frame " << k << " shows " << std::hex << Pixel(h.fill, 0);
    }
    EXPECT_EQ(m_hw->GetFrameNumber(), 8);
    // Frames in flight together are in distinct buffers of the ring.
    const auto handed = m_line.Handed();
    EXPECT_NE(handed[0].pFill, handed[1].pFill);
    EXPECT_NE(handed[1].pFill, handed[2].pFill);
}

TEST_F(HWCtrlTest, InterlacedLinesWeaveTwoFieldsAndBottomUpLinesArriveLastLineFirst)
{
    // Every picture line tells its renderer frame and its line number.
    const auto enc = [](int f, int nLine) { return 0xFF000000u | uint32_t(f) << 16 | uint32_t(nLine); };
    const struct {
        const char* what;
        int nInterlace, bBottomUp;
        int nOutputFrames;      // put in 8 renderer frames
    } cases[] = {
        {"progressive, top line first", 0, 0, 8},
        {"progressive, bottom line first", 0, 1, 8},
        {"interlace 1: even lines from the newest picture", 1, 0, 4},
        {"interlace 2: even lines from the picture before", 2, 0, 4},
        {"interlace 1, bottom line first", 1, 1, 4},
    };
    Open(64, 36);
    UseProbe();
    CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
    Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_line.nInterlace = c.nInterlace;
        m_line.bBottomUp = c.bBottomUp;
        const size_t nBefore = m_line.Handed().size();
        const int nFrameNumber = m_hw->GetFrameNumber();
        // The case starts on an even renderer frame, the first field.
        if (m_owner.nFrame % 2) ++m_owner.nFrame;
        const int f0 = int(m_owner.nFrame);
        for (int f = 0; f < 8; ++f) {
            std::vector<uint32_t> picture(64 * 36);
            for (int y = 0; y < 36; ++y) std::fill_n(&picture[size_t(y) * 64], 64, enc(f0 + f, y));
            Show(pLayer, picture);
            Frame();
        }
        Settle();
        EXPECT_EQ(m_hw->GetFrameNumber() - nFrameNumber, c.nOutputFrames) << "drawn and put only in odd frames";
        const auto handed = m_line.Handed();
        // The ring runs on from case to case: only the first two output
        // frames after Init hand nothing over.
        ASSERT_EQ(handed.size() - nBefore, size_t(c.nOutputFrames - (nFrameNumber == 0 ? 2 : 0)));
        // The last one handed over is the read of two output frames before.
        const int j = c.nOutputFrames - 3;
        const auto& h = handed.back();
        int nWrong = 0, nFirst = -1;
        for (int m = 0; m < 36; ++m) {
            const int nLine = c.bBottomUp ? 35 - m : m;
            const bool bEven = nLine % 2 == 0;
            int f = f0 + j;
            if (c.nInterlace == 1) f = f0 + (bEven ? 2 * j + 1 : 2 * j);
            if (c.nInterlace == 2) f = f0 + (bEven ? 2 * j : 2 * j + 1);
            if (Pixel(h.fill, size_t(m) * 64 + 5) != enc(f, nLine) && nWrong++ == 0) nFirst = m;
        }
        EXPECT_EQ(nWrong, 0) << "first wrong row " << nFirst << ": " << std::hex
                             << (nFirst >= 0 ? Pixel(h.fill, size_t(nFirst) * 64 + 5) : 0u);
    }
}

TEST_F(HWCtrlTest, EachFormatReadsItsLayoutAndHandsOverOnePointerOrThePair)
{
    constexpr uint8_t kUntouched = 0xA5;
    const struct {
        const char* what;
        int nFormat, w, h;
        size_t cbFillRead, cbKeyRead;   // 0: no key plane
    } cases[] = {
        {"BGRA: one picture pointer", 0, 1920, 1080, 1920u * 1080 * 4, 0},
        {"10-bit words: one picture pointer", 1, 1920, 1080, 1920u * 1080 * 4, 0},
        {"v210 at 1920: 1,280 x 1,080 pixels a pass (5,120-byte rows)", 2, 1920, 1080, 5120u * 1080, 5120u * 1080},
        {"PA16 at 3840: 3,840 x 2,160 words, then 3,840 x 1,080", 3, 3840, 2160, 3840u * 2160 * 4, 3840u * 1080 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Close();
        m_line.Clear();
        m_line.nFormat = c.nFormat;
        m_line.bCopyWhole = true;
        Open(c.w, c.h);
        UseProbe();
        CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
        Init();
        const bool bPair = c.cbKeyRead != 0;
        ASSERT_EQ(m_hw->GetPassCount(), bPair ? 2 : 1);
        // What the reads leave alone keeps a mark the test gives every
        // buffer of the ring.
        const size_t cbBuffer = size_t(c.w) * size_t(c.h) * 4;
        const std::vector<uint8_t> mark(cbBuffer, kUntouched);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(m_hw->GetFillBuffer(i), 0u);
            EXPECT_EQ(m_hw->GetKeyBuffer(i) != 0, bPair);
            for (const unsigned int n : {m_hw->GetFillBuffer(i), m_hw->GetKeyBuffer(i)}) {
                if (!n) continue;
                Lm3dGl().glBindBuffer(GL_PIXEL_PACK_BUFFER, n);
                Lm3dGl().glBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(cbBuffer), mark.data());
            }
        }
        Lm3dGl().glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        for (int k = 0; k < 3; ++k) {
            Show(pLayer, Solid(Colour(k)));
            Frame();
        }
        Settle();
        const auto handed = m_line.Handed();
        ASSERT_EQ(handed.size(), 1u);
        const auto& h = handed[0];
        const auto untouched = [&](const std::vector<uint8_t>& v, size_t from) {
            return size_t(std::count(v.begin() + std::ptrdiff_t(from), v.end(), kUntouched));
        };
        const auto written = [&](const std::vector<uint8_t>& v, size_t to) {
            return size_t(std::count(v.begin(), v.begin() + std::ptrdiff_t(to), kUntouched));
        };
        EXPECT_EQ(untouched(h.wholeFill, c.cbFillRead), cbBuffer - c.cbFillRead) << "read beyond its layout";
        EXPECT_EQ(written(h.wholeFill, c.cbFillRead), 0u) << "read short of its layout";
        EXPECT_EQ(Pixel(h.fill, 0), Colour(0));
        if (bPair) {
            EXPECT_NE(h.pArgument, h.pFill) << "the address of the pair";
            EXPECT_NE(h.pFill, h.pKey);
            EXPECT_EQ(untouched(h.wholeKey, c.cbKeyRead), cbBuffer - c.cbKeyRead);
            EXPECT_EQ(written(h.wholeKey, c.cbKeyRead), 0u);
            EXPECT_EQ(Pixel(h.key, 0), Colour(0)) << "the key pass of frame 0";
        } else {
            EXPECT_EQ(h.pArgument, h.pFill);
            EXPECT_EQ(h.pKey, nullptr);
        }
    }
}

TEST_F(HWCtrlTest, TheBoardKeepsItsMemoryUntilItReturnsAndThePutWaitsForIt)
{
    Open(64, 36);
    UseProbe();
    CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
    Init();
    // The board holds the first frame it is handed until the gate opens,
    // looking at the memory before and after.
    r2test::CGate gate;
    r2test::CJournal journal;
    std::atomic<int> nCalls {0};
    std::atomic<bool> bIntact {false};
    m_line.fnDuring = [&](const CRecordingLine::CHanded& h) {
        if (nCalls++ != 0) return;
        gate.Arrive();
        bIntact = std::equal(h.fill.begin(), h.fill.end(), h.pFill);
        journal.Add("board returned");
    };
    // The watcher opens the gate once the render side has had the time to
    // run on, were it not held.
    std::atomic<bool> bPutsDone {false};
    std::mutex cs;
    std::condition_variable cv;
    std::thread watcher([&] {
        ASSERT_TRUE(gate.WaitArrived());
        std::unique_lock lock(cs);
        cv.wait_for(lock, std::chrono::milliseconds(300), [&] { return bPutsDone.load(); });
        lock.unlock();
        gate.Open();
    });
    for (int k = 0; k < 3; ++k) {
        Show(pLayer, Solid(Colour(k)));
        Frame();
    }
    // Output frames 3 and 4: the second would unmap and read into the
    // buffer the board still holds, had frame 3 not waited.
    for (int k = 3; k < 5; ++k) {
        Show(pLayer, Solid(Colour(k)));
        Frame();
        journal.Add("put " + std::to_string(k));
    }
    {
        std::lock_guard lock(cs);
        bPutsDone = true;
    }
    cv.notify_all();
    watcher.join();
    Settle();
    EXPECT_TRUE(bIntact) << "the memory changed while the board held it";
    EXPECT_EQ(journal.Lines(), (std::vector<std::string> {"board returned", "put 3", "put 4"}));
    const auto handed = m_line.Handed();
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(Pixel(handed[0].fill, 0), Colour(0));
    EXPECT_EQ(Pixel(handed[2].fill, 0), Colour(2));
}

TEST_F(HWCtrlTest, InputsOfTheLineBecomeTexturesTheScenesShow)
{
    // Inputs 0 and 2 can be used; 1 is not valid and 3 lies beyond the
    // line's count.
    m_line.nInputs = 3;
    for (const int n : {0, 2, 3}) m_line.abValid[n] = true;
    m_line.bInputSingle = 1;
    std::vector<uint8_t> frame(64 * 36 * 4);
    for (size_t i = 0; i < frame.size(); i += 4) frame[i] = uint8_t(i / 256), frame[i + 1] = 0x33, frame[i + 2] = 0x66, frame[i + 3] = 0x10;
    m_line.inputFrames[0] = frame;
    m_line.inputFrames[2] = frame;
    Open(64, 36);
    UseProbe();
    AddLayer(0);
    AddLayer(2);
    m_hw->EnableInputSDI(0, 0);     // before Init: no input yet
    Init();
    for (int n = 0; n < 10; ++n) EXPECT_EQ(m_hw->GetInputSDI(n) != nullptr, n == 0 || n == 2) << "input " << n;
    EXPECT_EQ(m_hw->GetInputSDI(0)->m_bEnabled.load(), 1);
    m_hw->EnableInputSDI(10, 0);
    m_hw->EnableInputSDI(-1, 0);
    m_hw->EnableInputSDI(2, 0);
    EXPECT_EQ(m_hw->GetInputSDI(2)->m_bEnabled.load(), 0);
    EXPECT_EQ(m_hw->GetInputSDI(0)->m_bEnabled.load(), 1);

    Frame();
    // Published at the end of the output frame in both scene controls of
    // every attached render control.
    const GLuint n0 = m_hw->GetInputSDI(0)->GetTexture(), n2 = m_hw->GetInputSDI(2)->GetTexture();
    ASSERT_EQ(m_scenes.size(), 4u);
    for (const auto& p : m_scenes) {
        EXPECT_EQ(p->GetSdiTexture(0), n0);
        EXPECT_EQ(p->GetSdiTexture(1), 0u);
        EXPECT_EQ(p->GetSdiTexture(2), n2);
    }
    // The next frame draws the upload into the input's texture first; the
    // line's inputs are opaque (alpha 1). The disabled one stays empty.
    Frame();
    const auto texture = [](GLuint n) {
        std::vector<uint8_t> out(64 * 36 * 4);
        glBindTexture(GL_TEXTURE_2D, n);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return out;
    };
    std::vector<uint8_t> opaque = frame;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xFF;
    EXPECT_EQ(texture(n0), opaque);
    EXPECT_EQ(texture(n2), std::vector<uint8_t>(64 * 36 * 4, 0));

    // The free request takes the textures out of the scenes first.
    m_hw->Release();
    m_bInit = false;
    for (const auto& p : m_scenes)
        for (int n = 0; n < 10; ++n) EXPECT_EQ(p->GetSdiTexture(n), 0u);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(m_hw->GetInputSDI(n), nullptr);
    EXPECT_FALSE(glIsTexture(n0));
    EXPECT_EQ(m_hw->GetFillBuffer(0), 0u);
    EXPECT_EQ(m_hw->GetHandOver(), nullptr);
    EXPECT_EQ(m_hw->GetFrameTexture(), 0u);
}

TEST_F(HWCtrlTest, ThreeLayersUseSixTexturesAndLeaveTheLastTwoUnitsEmpty)
{
    Open(64, 36);
    UseProbe();
    for (const int nLayer : {0, 1, 3}) Show(AddLayer(nLayer), Solid(Colour(1)));
    Init();
    const auto& gl = Lm3dGl();
    gl.glUseProgram(m_nProbe);
    gl.glUniform1i(gl.glGetUniformLocation(m_nProbe, "units"), 1);
    gl.glUseProgram(0);
    // Whatever units 6 and 7 held before the draw must not reach it.
    const std::vector<uint32_t> white(64 * 36, 0xFFFFFFFFu);
    GLuint nWhite = 0;
    glGenTextures(1, &nWhite);
    glBindTexture(GL_TEXTURE_2D, nWhite);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 36, 0, GL_BGRA, GL_UNSIGNED_BYTE, white.data());
    for (const GLenum nUnit : {GL_TEXTURE6, GL_TEXTURE7}) {
        gl.glActiveTextureARB(nUnit);
        glBindTexture(GL_TEXTURE_2D, nWhite);
    }
    gl.glActiveTextureARB(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);

    ASSERT_EQ(m_hw->Draw(0), 1);
    GLint nTextures = 0;
    gl.glGetUniformiv(m_nProbe, gl.glGetUniformLocation(m_nProbe, "tex_num"), &nTextures);
    EXPECT_EQ(nTextures, 6);
    const std::vector<uint8_t> out = m_pGl->ReadBGRA();
    EXPECT_EQ(Pixel(out, 100) & 0xFFFFFFu, 0u) << "units 6 and 7 had a texture";
    glDeleteTextures(1, &nWhite);

    // Without the first two, one layer: two textures.
    m_hw->DetachRender(m_renders[0].get());
    m_hw->DetachRender(m_renders[1].get());
    ASSERT_EQ(m_hw->Draw(0), 1);
    gl.glGetUniformiv(m_nProbe, gl.glGetUniformLocation(m_nProbe, "tex_num"), &nTextures);
    EXPECT_EQ(nTextures, 2);
}

TEST_F(HWCtrlTest, EachPassDrawsWithTheProgramOfItsSettingsOrElseTheLessFixedOnes)
{
    // Stand-ins that paint their slot's number, so the picture tells which
    // program drew it; the probe stands for the general program.
    const auto marker = [](int nSlot) {
        const std::string src = "#version 120\nvoid main() { gl_FragColor = vec4(" + std::to_string(nSlot) +
                                ".0 / 255.0, 0.0, 0.0, 1.0); }\n";
        return Ren2BuildProgram("marker", src.c_str(), kProbeVertex, 0);
    };
    const auto red = [](int nSlot) { return 0xFF000000u | uint32_t(nSlot) << 16; };
    // kFixed: the whole settings' program is there; kFormat: only the
    // format's; kGeneral: neither.
    enum { kFixed, kFormat, kGeneral };
    const struct {
        int nFormat, nFieldOrder, bHlg;
    } lines[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {3, 0, 1}, {2, 1, 1}};
    for (const auto& line : lines)
        for (const int nHave : {kFixed, kFormat, kGeneral}) {
            SCOPED_TRACE("format " + std::to_string(line.nFormat) + ", field order " + std::to_string(line.nFieldOrder) +
                         ", programs " + std::to_string(nHave));
            Close();
            m_line.Clear();
            m_line.nFormat = line.nFormat;
            m_line.nInterlace = line.nFieldOrder;
            Open(64, 36);
            UseProbe();
            Show(AddLayer(0), Solid(0xFF00FF00u));
            Show(AddLayer(2), Solid(0xFF00FF00u));
            Init();
            if (line.bHlg) m_hw->shvhdr_SetHdr(1, 0.75f, 0);
            if (nHave != kGeneral)
                for (int f = 0; f < 4; ++f)
                    for (int k = 0; k < 2; ++k) m_owner.nFormatPrograms[f][k] = marker(1 + f * 2 + k);
            if (nHave == kFixed) m_owner.nFixedProgram = marker(99);
            // An interlaced line draws in odd renderer frames.
            m_owner.nFrame = 1;
            for (int nPass = 0; nPass < m_hw->GetPassCount(); ++nPass) {
                SCOPED_TRACE("pass " + std::to_string(nPass));
                m_owner.fixedAsked.clear();
                ASSERT_EQ(m_hw->Draw(nPass), 1);
                const uint32_t want = nHave == kFixed    ? red(99)
                                      : nHave == kFormat ? red(1 + (line.nFormat >= 1 ? line.nFormat : 0) * 2 + nPass)
                                                         : 0xFF00FF00u;
                EXPECT_EQ(Pixel(m_pGl->ReadBGRA(), 100), want) << std::hex << Pixel(m_pGl->ReadBGRA(), 100);
                // Two layers; a key pass draws no curve.
                const std::array<int, 5> asked = {line.nFormat, nPass, 2, nPass == 1 ? 0 : line.bHlg, line.nFieldOrder == 0};
                ASSERT_EQ(m_owner.fixedAsked.size(), 1u);
                EXPECT_EQ(m_owner.fixedAsked[0], asked);
            }
        }
}

TEST_F(HWCtrlTest, WithoutAFrameControlNothingIsDrawnOrPutAndNoInputExists)
{
    m_line.nInputs = 1;
    m_line.abValid[0] = true;
    m_line.inputFrames[0].assign(64 * 36 * 4, 0x77);
    Open(64, 36);
    m_hw->SetVyrFrameCtrl(nullptr);
    UseProbe();
    Show(AddLayer(0), Solid(Colour(3)));
    Init();
    for (int n = 0; n < 10; ++n) EXPECT_EQ(m_hw->GetInputSDI(n), nullptr);
    EXPECT_EQ(m_hw->GetPassCount(), 1);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m_hw->Draw(0), 0);
        m_hw->PutFrame(&m_stop, 0);
        Frame();
    }
    EXPECT_EQ(m_hw->GetFrameNumber(), 0);
    EXPECT_EQ(Pixel(m_pGl->ReadBGRA(), 0), 0xFF00FF00u) << "the entry drew";
    EXPECT_TRUE(m_line.Handed().empty());
}

TEST_F(HWCtrlTest, TheOutputProgramWritesEachFormatsWordsForTheLine)
{
    // The renderer's own output program, set by the draw for each format
    // and pass, alone and then beside the programs of each format and
    // pass; the first words of each plane as the line receives them.
    const auto v = [](uint32_t a, uint32_t b, uint32_t c) { return a << 20 | b << 10 | c; };
    const struct {
        const char* what;
        int nFormat;
        uint32_t nColour;       // BGRA of the one opaque layer
        uint32_t fill0, fill1;  // words 0 and 1 of the picture
        uint32_t key0, key1;    // and of the key plane
        bool bHlg = false;      // the HLG curve at the reference level 0.75
    } cases[] = {
        {"BGRA: the picture itself", 0, 0xFF336699u, 0xFF336699u, 0xFF336699u, 0, 0},
        {"10-bit words of white: key 1023, Cb and Cr 512, Y 940", 1, 0xFFFFFFFFu, v(1023, 512, 940), v(1023, 512, 940),
         0, 0},
        {"v210 of black: Y 64, Cb = Cr = 512; key 940 for alpha 1", 2, 0xFF000000u, v(512, 64, 512), v(64, 512, 64),
         v(512, 940, 512), v(940, 512, 940)},
        {"PA16 of white: Y 60160 twice; key 65535 twice", 3, 0xFFFFFFFFu, 60160u << 16 | 60160u, 60160u << 16 | 60160u,
         0xFFFFFFFFu, 0xFFFFFFFFu},
        {"HLG: white scaled by 0.265 becomes signal 0.75, Y 721", 1, 0xFFFFFFFFu, v(1023, 512, 721), v(1023, 512, 721), 0,
         0, true},
    };
    for (const bool bOwn : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(bOwn ? "the format's own programs" : "the general program");
        Close();
        m_line.Clear();
        m_line.nFormat = c.nFormat;
        Open(96, 8);
        const GLuint nProgram = Create_InterlaceCvk_GLSL(1);
        ASSERT_NE(nProgram, 0u);
        m_owner.nOutputProgram = nProgram;
        if (bOwn) {
            for (int bKey = 0; bKey < 2; ++bKey) m_owner.nFormatPrograms[c.nFormat][bKey] = Ren2BuildOutputProgramOf(c.nFormat, bKey);
            m_owner.bBuildFixed = true;
        }
        CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
        Init();
        if (c.bHlg) m_hw->shvhdr_SetHdr(1, 0.75f, 0);
        for (int k = 0; k < 3; ++k) {
            Show(pLayer, Solid(c.nColour));
            Frame();
        }
        Settle();
        const auto handed = m_line.Handed();
        ASSERT_EQ(handed.size(), 1u);
        const auto& h = handed[0];
        // Each sample within 1 of its value, where float rounding of the
        // luma weights may differ (white's Y may come out 939).
        const int nBits = c.nFormat == 0 ? 8 : c.nFormat == 3 ? 16 : 10;
        const auto near = [&](uint32_t got, uint32_t want) {
            for (int at = 0; at + nBits <= 32; at += nBits) {
                const int g = int(got >> at & ((1u << nBits) - 1)), w = int(want >> at & ((1u << nBits) - 1));
                if (std::abs(g - w) > (c.nFormat == 0 ? 0 : 1)) return false;
            }
            return true;
        };
        EXPECT_TRUE(near(Pixel(h.fill, 0), c.fill0)) << std::hex << Pixel(h.fill, 0);
        EXPECT_TRUE(near(Pixel(h.fill, 1), c.fill1)) << std::hex << Pixel(h.fill, 1);
        if (c.nFormat >= 2) {
            EXPECT_TRUE(near(Pixel(h.key, 0), c.key0)) << std::hex << Pixel(h.key, 0);
            EXPECT_TRUE(near(Pixel(h.key, 1), c.key1)) << std::hex << Pixel(h.key, 1);
        }
        Lm3dGl().glDeleteProgram(nProgram);
    }
}

TEST(HWCtrlOnAir, ASceneShowingAnSdiInputThroughA2DEffectShowsTheUploadedPicture)
{
    // A scene of one 2D effect over the whole picture whose texture is the
    // line's input 0.
    lm3dtest::CTempFolder folder("r2sdi");
    const std::u16string strPath = folder.Wide() + u"/sdi.l3d";
    {
        CLumora3DCommon* pWriter = CreateLumora3DCommon(1);
        ASSERT_NE(pWriter, nullptr);
        ASSERT_EQ(pWriter->MakeNewScene(), 1);
        const int nEffect = pWriter->AddObject(pWriter->GetLayer(0), u"Object_Plain_2DEffect", u"input");
        ASSERT_NE(nEffect, 0);
        VYR3D_TEXTURE_HEADER header {};
        header.nBits = 32;
        header.nCount = 1;
        header.nWidth = r2scene::kWidth;
        header.nHeight = r2scene::kHeight;
        header.fTexRect[2] = header.fTexRect[3] = 1.0f;
        header.nLoopCount = 1;
        header.nNearest = 1;
        header.nDataKind = 6;
        ASSERT_EQ(pWriter->SetTexture(nEffect, &header, nullptr, MemReleaseMode_Copy), 1);
        pWriter->Set2DEffectBoundingBox(nEffect, -1500, -800, 1500, 800);
        ASSERT_EQ(pWriter->Save3DScene(strPath.c_str()), 1);
        ReleaseLumora3DCommon(pWriter);
    }
    CRecordingLine line;
    line.nWidth = r2scene::kWidth;
    line.nHeight = r2scene::kHeight;
    line.nInputs = 1;
    line.abValid[0] = true;
    const uint32_t nInput = 0xFFE08020u;
    line.inputFrames[0].resize(size_t(r2scene::kWidth) * r2scene::kHeight * 4);
    for (size_t i = 0; i < line.inputFrames[0].size(); i += 4) std::memcpy(&line.inputFrames[0][i], &nInput, 4);

    r2scene::CRenderer r(true);
    ASSERT_NE(r.p, nullptr);
    CVyr3DR2_SceneCtrl_Entry* pScene = r.NewScene();
    CVyr3DR2_RenderCtrl* pRender = r.p->CreateRenderCtrl();
    CVyr3DR2_HWCtrl* pHW = r.p->CreateHWCtrl();
    ASSERT_TRUE(pScene && pRender && pHW);
    pScene->Init();
    ASSERT_EQ(pScene->Load3DScene(strPath.c_str()), 1);
    pRender->Init();
    pRender->AttachScene(pScene, 0);
    pHW->SetVyrFrameCtrl(&line);
    pHW->AttachRender(pRender, 0);
    const auto centre = [&] {
        std::vector<uint8_t> pixels(size_t(r2scene::kWidth) * r2scene::kHeight * 4, 7);
        EXPECT_EQ(pScene->DoCapture(pixels.data(), r2scene::kWidth, r2scene::kHeight, -1, 0), 1);
        uint32_t v = 0;
        std::memcpy(&v, &pixels[(size_t(r2scene::kHeight / 2) * r2scene::kWidth + r2scene::kWidth / 2) * 4], 4);
        return v;
    };
    // Before the line's input is there the scene shows the stand-in
    // picture, black.
    ASSERT_TRUE(r.Frame());
    EXPECT_EQ(centre() & 0xFFFFFFu, 0u);
    pHW->Init();
    // Uploaded and published at the end of one output frame, drawn into
    // the input's texture at the start of the next, shown by the scene in
    // the one after.
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(r.Frame());
    EXPECT_EQ(pScene->GetSdiTexture(0), dynamic_cast<Vyr3DR2_HWCtrl_Entry*>(pHW)->GetInputSDI(0)->GetTexture());
    const uint32_t v = centre();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(int(v >> (8 * k) & 0xFF), int(nInput >> (8 * k) & 0xFF), 1) << std::hex << v << " channel " << k;
    pHW->DetachRender(pRender);
    pHW->Release();
    pRender->Release();
    pScene->Release();
    r.p->ReleaseOutputCtrl(pHW);
    r.p->ReleaseRenderCtrl(pRender);
    r.p->ReleaseSceneCtrl(pScene);
}

TEST_F(HWCtrlTest, TheFrameRateStandsInTheLowerLeftOfThePictureOnEitherLineOrientation)
{
    // Lit pixels of the handed picture in its lower-left and upper-left
    // corners (picture lines, whatever order the line's rows run in).
    const struct {
        const char* what;
        int bBottomUp;
    } cases[] = {
        {"top line first: drawn mirrored, read back upright", 0},
        {"bottom line first: drawn upright", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Close();
        m_line.Clear();
        m_line.bBottomUp = c.bBottomUp;
        Open(1920, 1080);
        UseProbe();
        CVyr3DR2_RenderCtrl_Entry* pLayer = AddLayer(0);
        Init();
        m_hw->SetShowFPS(1);
        for (int k = 0; k < 3; ++k) {
            Show(pLayer, Solid(0xFF000000u));
            Frame();
        }
        Settle();
        const auto handed = m_line.Handed();
        ASSERT_EQ(handed.size(), 1u);
        const auto lit = [&](int nFromLine, int nToLine) {
            int n = 0;
            for (int nLine = nFromLine; nLine < nToLine; ++nLine) {
                const int m = c.bBottomUp ? 1079 - nLine : nLine;
                for (int x = 0; x < 300; ++x) n += (Pixel(handed[0].fill, size_t(m) * 1920 + size_t(x)) & 0xFFFFFFu) != 0;
            }
            return n;
        };
        EXPECT_GT(lit(980, 1080), 50) << "no text in the lower left";
        EXPECT_EQ(lit(0, 100), 0) << "text in the upper left";
    }
}

TEST(HWCtrlRequests, CreateAndFreeWaitForTheRenderLoopsInnerLock)
{
    CRecordingLine line;
    line.nWidth = 64;
    line.nHeight = 32;
    CHwOwner owner;
    owner.nWidth = 64;
    owner.nHeight = 32;
    Vyr3DR2_HWCtrl_Entry hw(&owner);
    owner.pHW = &hw;
    hw.SetVyrFrameCtrl(&line);
    for (const bool bCreate : {true, false}) {
        SCOPED_TRACE(bCreate ? "create" : "free");
        // The render loop is in a frame: it holds the inner lock.
        owner.lockInner.Lock();
        std::thread caller([&] {
            CKwGLTestContext gl(8, 8);
            LoadGlExtensions();
            if (bCreate) hw.Init();
            else hw.Release();
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (owner.lockInner.GetWaiters() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        EXPECT_EQ(owner.lockInner.GetWaiters(), 1) << "the request did not wait for the frame";
        EXPECT_EQ(hw.GetFillBuffer(0) != 0, !bCreate) << "the ring changed during the frame";
        owner.lockInner.Unlock();
        caller.join();
        EXPECT_EQ(hw.GetFillBuffer(0) != 0, bCreate);
        EXPECT_EQ(hw.GetHandOver() != nullptr, bCreate);
    }
}

} // namespace
