// The hardware (board line) output: its HDR settings, the read-back sizes
// of the line formats, and, over a recording frame control and render
// controls whose pictures the test sets, the frames a line receives
// through the read-back ring, the wait for the board's hand-over, the
// interlaced and bottom-up lines, the SDI inputs and the create and free
// requests, on Mesa with the render loop's calls made by the test.

#include "scene3d/Lumora3DRender2/Vyr3DR2_OutputKinds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/Lumora3DRender2/VyrFrameCtrl.h"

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

} // namespace
