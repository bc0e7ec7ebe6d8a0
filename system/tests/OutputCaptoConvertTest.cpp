// The caption output object between frame formats: the mode per pair, the
// placement rectangles, coordinate conversion, picture conversion, the
// adaptation of zoom, roll, slide and animation records, and the 2D-effect
// bounding box.

#include "system/output/OutputCapto.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "raster/KWFrameBuffer.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/output/Plumo3DCommon.h"
#include "system/tests/OutputInterfaceTestSupport.h"

using ovrin::plumo::ConvertFormat;
using ovrin::plumo::ERROR_OUTCTRL_INVALID_VALUE;

namespace {

// An object whose four modes are told apart, playing on an output format.
std::unique_ptr<COutputCapto> MakeCapto(int nCaptionFormat, int nOutputFormat)
{
    // The output size follows from the format here, but it is kept in fields of its own that a
    // test may change afterwards. Of the format codes 0 to 5, 0 is 720 x 486, 2 is 1920 x 1080 and
    // 4 is 3840 x 2160.
    auto p = std::make_unique<COutputCapto>();
    p->m_event.SizeCode = nCaptionFormat;
    p->m_nOutputFormat = nOutputFormat;
    p->m_nOutputWidth = static_cast<int32_t>(COutputCapto::GetFrameWidth(nOutputFormat));
    p->m_nOutputHeight = static_cast<int32_t>(COutputCapto::GetFrameHeight(nOutputFormat));
    return p;
}

TEST(OutputCaptoConvert, ModeByPairOfFormats)
{
    COutputCapto capto;
    // Four different modes, so that the mode returned for a pair tells which of the four fields it
    // was taken from.
    capto.m_nSDUpConvert = ConvertFormat::UpDownCut;
    capto.m_nUpConvert = ConvertFormat::Anamorphic;
    capto.m_nSDDownConvert = ConvertFormat::Sidecut;
    capto.m_nDownConvert = ConvertFormat::Lbx149SP;
    const ConvertFormat N = ConvertFormat::None, S = ConvertFormat::UpDownCut, U = ConvertFormat::Anamorphic,
                        s = ConvertFormat::Sidecut, D = ConvertFormat::Lbx149SP;
    // Rows are the source format, columns the output format. Leaving format 0 uses the SD up mode
    // and going to it the SD down mode. The pair 2 and 3 uses the down mode in both directions, so
    // a higher code does not always mean an up conversion.
    const ConvertFormat want[6][6] = {
        {N, S, S, S, S, S}, {s, N, U, U, U, U}, {s, D, N, D, U, U},
        {s, D, D, N, U, U}, {s, D, D, D, N, U}, {s, D, D, D, D, N},
    };
    for (int from = 0; from < 6; ++from)
        for (int to = 0; to < 6; ++to) {
            SCOPED_TRACE(std::to_string(from) + "->" + std::to_string(to));
            EXPECT_EQ(capto.GetConvertFormat(from, to), want[from][to]);
        }
    // A code outside 0 to 5 on either side gives None, even when the other code is valid.
    for (auto [from, to] : {std::pair{6, 2}, {2, 6}, {-1, 0}, {0, -1}}) EXPECT_EQ(capto.GetConvertFormat(from, to), N);
    // The defaults: SD up SidePanel, SD down LetterBox, the rest Fit.
    COutputCapto plain;
    EXPECT_EQ(plain.GetConvertFormat(0, 2), ConvertFormat::SidePanel);
    EXPECT_EQ(plain.GetConvertFormat(2, 0), ConvertFormat::LetterBox);
    EXPECT_EQ(plain.GetConvertFormat(2, 4), ConvertFormat::Fit);
    EXPECT_EQ(plain.GetConvertFormat(4, 3), ConvertFormat::Fit);
}

TEST(OutputCaptoConvert, PlacementRectangles)
{
    // SidePanel takes the full height and a 4:3 width: 1080 / 3 x 4 = 1440, placed at (1920 -
    // 1440) / 2 = 240. UpDownCut takes the full width: 1920 wide gives 1440 high, starting at
    // (1080 - 1440) / 2 = -180. A negative origin or a size beyond the frame is therefore normal
    // and means cropping. None and an unknown mode keep the source's width but take the output's
    // height, 1080 and not 486.
    const struct { ConvertFormat mode; LONG sw, dw, dh; LONG x, y, w, h; } cases[] = {
        {ConvertFormat::SidePanel, 720, 1920, 1080, 240, 0, 1440, 1080},
        {ConvertFormat::SidePanel_L, 720, 1920, 1080, 0, 0, 1440, 1080},
        {ConvertFormat::SidePanel_R, 720, 1920, 1080, 240, 0, 1440, 1080},   // centred too
        {ConvertFormat::UpDownCut, 720, 1920, 1080, 0, -180, 1920, 1440},
        {ConvertFormat::Anamorphic, 720, 1280, 720, 0, 0, 1280, 720},
        {ConvertFormat::Lbx149SP, 720, 1920, 1080, 120, 0, 1680, 1260},
        {ConvertFormat::Lbx139SP, 720, 1920, 1080, 180, 0, 1560, 1170},
        {ConvertFormat::SidePanel, 720, 1000, 100, 434, 0, 132, 100},        // (100 / 3) x 4 truncated
        {ConvertFormat::UpDownCut, 720, 1001, 100, 0, -325, 1001, 750},      // (100 - 750) / 2 towards zero
        {ConvertFormat::LetterBox, 1920, 720, 486, 0, 63, 720, 360},
        {ConvertFormat::LetterBox_T, 1920, 720, 486, 0, 0, 720, 360},
        {ConvertFormat::LetterBox_B, 1920, 720, 486, 0, 126, 720, 360},
        {ConvertFormat::Sidecut, 1920, 720, 486, -120, 0, 960, 486},
        {ConvertFormat::Squeezev, 1920, 720, 486, 0, 0, 720, 486},
        {ConvertFormat::Lbx149, 1920, 720, 486, -60, 33, 840, 420},
        {ConvertFormat::Lbx139, 1920, 720, 486, -30, 48, 780, 390},
        {ConvertFormat::Fit, 1920, 3840, 2160, 0, 0, 3840, 2160},
        {ConvertFormat::None, 720, 1920, 1080, 0, 0, 720, 1080},
        {static_cast<ConvertFormat>(55), 864, 1920, 1080, 0, 0, 864, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Starting from 9 shows that zeros in the result were really written.
        LONG x = 9, y = 9, w = 9, h = 9;
        COutputCapto::GetConvertInfo(c.mode, c.sw, 486, c.dw, c.dh, x, y, w, h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(OutputCaptoConvert, CoordinatesRoundedAndPlaced)
{
    // Positions are scaled and then moved by the placement's origin, lengths are only scaled. For
    // 360 on side panels x is 240 + 360 x 1440 / 720 = 960 and the width 720; for 100 with
    // UpDownCut y is 296.3 - 180, rounded to 116, and the height 296. Rounding adds 0.5 and
    // truncates, also below zero, so -2 becomes -1. Results beyond 32 bits stop at 2147483647.
    const struct { const char* what; ConvertFormat mode; int from, to; LONG v, x, y, w, h; } cases[] = {
        {"SD on HD side panels", ConvertFormat::SidePanel, 0, 2, 360, 960, 800, 720, 800},
        {"SD on HD cut", ConvertFormat::UpDownCut, 0, 2, 100, 267, 116, 267, 296},
        // None between formats: x and widths kept, y and heights by 1080 / 486.
        {"None SD on HD", ConvertFormat::None, 0, 2, 243, 243, 540, 243, 540},
        {"HD on SD letterbox", ConvertFormat::LetterBox, 2, 0, 960, 360, 383, 360, 320},
        {"HD on UHD", ConvertFormat::Fit, 2, 4, 1, 2, 2, 2, 2},
        {"an exact value", ConvertFormat::Fit, 2, 3, 3, 2, 2, 2, 2},
        {"negative truncates towards zero", ConvertFormat::Fit, 2, 3, -3, -1, -1, -1, -1},  // -2 + 0.5
        {"saturates", ConvertFormat::Fit, 2, 4, 2000000000, 2147483647, 2147483647, 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(COutputCapto::GetConvertX(c.mode, c.from, c.to, c.v), c.x);
        EXPECT_EQ(COutputCapto::GetConvertY(c.mode, c.from, c.to, c.v), c.y);
        EXPECT_EQ(COutputCapto::GetConvertW(c.mode, c.from, c.to, c.v), c.w);
        EXPECT_EQ(COutputCapto::GetConvertH(c.mode, c.from, c.to, c.v), c.h);
    }
}

// A picture of one opaque colour.
void Fill(CKWFrameBuffer& fb, LONG w, LONG h, DWORD dwColour)
{
    // Drops an earlier buffer first, so the same object can be filled again at another size. A
    // failed ASSERT ends only this helper, not the test that called it.
    fb.DeleteFrameBuffer();
    ASSERT_EQ(fb.CreateFrameBuffer(w, h, 1), 0);
    fb.ClearCol(dwColour);
}

// Reads without a range check, so x and y must lie inside the buffer.
DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[static_cast<size_t>(y) * fb.GetWidth() + x]; }

TEST(OutputCaptoConvert, ResizeImageCopiesScalesOrPlaces)
{
    // Green fills the out beforehand, so a pixel that is still green was kept, and one that is 0
    // comes from a new, cleared buffer.
    const DWORD kRed = 0xFFFF0000, kOld = 0xFF00FF00;
    struct Case {
        const char* what;
        int from, to;
        ConvertFormat sdUp;
        // An out that already has the output size is drawn over in place and keeps its pixels
        // beside the picture; one of another size is made anew and cleared.
        bool outHasOutputSize;
        int px, py;         // a pixel inside the placed picture
        int ox, oy;         // one outside it, or -1
        DWORD outside;
    };
    // The pixels sit on the edges that matter: (3839, 2159) is the last one of a scaled frame, and
    // columns 239 and 240 lie on either side of the left edge of the placed picture.
    const Case cases[] = {
        {"same format: a copy", 2, 2, ConvertFormat::SidePanel, false, 5, 5, -1, -1, 0},
        {"full-frame scaling", 2, 4, ConvertFormat::SidePanel, false, 3839, 2159, -1, -1, 0},
        {"placed, new out cleared", 0, 2, ConvertFormat::SidePanel, false, 960, 540, 100, 540, 0},
        {"placed, out of the size kept", 0, 2, ConvertFormat::SidePanel, true, 240, 0, 239, 540, kOld},
        {"anamorphic fills the frame", 0, 2, ConvertFormat::Anamorphic, false, 0, 0, -1, -1, 0},
    };
    outputtest::CLogLines log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto capto = MakeCapto(c.from, c.to);
        capto->m_nSDUpConvert = c.sdUp;
        capto->SetLog(3, false);
        CKWFrameBuffer source, out;
        Fill(source, static_cast<LONG>(COutputCapto::GetFrameWidth(c.from)),
             static_cast<LONG>(COutputCapto::GetFrameHeight(c.from)), kRed);
        if (c.outHasOutputSize) {
            Fill(out, capto->m_nOutputWidth, capto->m_nOutputHeight, kOld);
        } else {
            Fill(out, 16, 16, kOld);
        }
        // The log is shared by the cases, so it is emptied just before the call. The line with the
        // call's result must then be the last one.
        log.Clear();
        EXPECT_EQ(capto->ResizeImage(&source, &out), 0);
        ASSERT_EQ(out.GetWidth(), static_cast<DWORD>(capto->m_nOutputWidth));
        ASSERT_EQ(out.GetHeight(), static_cast<DWORD>(capto->m_nOutputHeight));
        EXPECT_EQ(At(out, c.px, c.py), kRed);
        if (c.ox >= 0) {
            EXPECT_EQ(At(out, c.ox, c.oy), c.outside);
        }
        const std::string line = "ResizeImageFile(" + std::to_string(c.from) + "," + std::to_string(c.to) + ")";
        const auto lines = log.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().message, line + " = 0:SUCCESS");
    }
    // An SD picture on an HD out: a copy at (240, 0) scaled to 1440 x 1080
    // whose edges fall exactly on the rectangle.
    auto capto = MakeCapto(0, 2);
    CKWFrameBuffer source, out;
    Fill(source, 720, 486, kRed);
    // The picture covers columns 240 to 1679, as 240 + 1440 = 1680 is the first column past it.
    ASSERT_EQ(capto->ResizeImage(&source, &out), 0);
    EXPECT_EQ(At(out, 239, 0), 0u);
    EXPECT_EQ(At(out, 1679, 1079), kRed);
    EXPECT_EQ(At(out, 1680, 1079), 0u);
    // A null source is refused with an error code.
    EXPECT_EQ(capto->ResizeImage(nullptr, &out), ERROR_OUTCTRL_INVALID_VALUE);
    // The out takes the line's own frame, which the line may make smaller
    // than its format's.
    auto small = MakeCapto(0, 2);
    // The rectangle is worked out from the smaller frame: 36 / 3 x 4 = 48 wide, placed at (64 -
    // 48) / 2 = 8, so the picture fills columns 8 to 55.
    small->m_nOutputWidth = 64, small->m_nOutputHeight = 36;
    ASSERT_EQ(small->ResizeImage(&source, &out), 0);
    ASSERT_EQ(out.GetWidth(), 64u);
    ASSERT_EQ(out.GetHeight(), 36u);
    EXPECT_EQ(At(out, 7, 18), 0u);
    EXPECT_EQ(At(out, 8, 18), kRed);
    EXPECT_EQ(At(out, 55, 18), kRed);
    EXPECT_EQ(At(out, 56, 18), 0u);
}

TEST(OutputCaptoConvert, ZoomRecordTimingConversionAndClipping)
{
    struct Rect { int32_t x, y, w, h; };
    // Clipping starts only with a rectangle larger than the frame or one that begins before it. A
    // stop at 1800 and 400 wide ends at 2200 and is kept, since 400 is no wider than the frame. At
    // 2000 wide from 100 it is cut to 1920 - 100 = 1820. A start at -20 and 500 wide becomes 0 and
    // 480. At -600 and 500 wide, -100 would remain, which is invalid.
    const struct {
        const char* what;
        int from, to, timing;
        Rect stop, start;
        int32_t speed;
        Rect wantStop, wantStart;
        int64_t result;
    } cases[] = {
        {"past the right edge, no wider: kept", 2, 2, 0, {1800, 0, 400, 300}, {0, 0, 1920, 1080}, 20,
         {1800, 0, 400, 300}, {0, 0, 1920, 1080}, 0},
        {"wider than the frame: clipped", 2, 2, 3, {100, 50, 2000, 1200}, {-20, -10, 500, 400}, 10,
         {100, 50, 1820, 1030}, {0, 0, 480, 390}, 0},
        {"converted SD on HD", 0, 2, 1, {360, 243, 360, 243}, {0, 0, 720, 486}, 5,
         {960, 540, 720, 540}, {240, 0, 1440, 1080}, 0},
        {"left outside the frame: invalid", 2, 2, 0, {-600, 0, 500, 100}, {0, 0, 100, 100}, 5,
         {0, 0, -100, 100}, {0, 0, 100, 100}, ERROR_OUTCTRL_INVALID_VALUE},
        {"empty frame rectangle: invalid", 2, 2, 0, {0, 0, 100, 100}, {0, 0, 100, 0}, 5,
         {0, 0, 100, 100}, {0, 0, 100, 0}, ERROR_OUTCTRL_INVALID_VALUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto capto = MakeCapto(c.from, c.to);
        capto->m_event.AnimeStartWaitMode = c.timing;
        VYR_ZOOM_INFO z{};
        z.ZoomSpeed = c.speed;
        z.ZoomDelay = 7;
        z.ZoomStopX = c.stop.x, z.ZoomStopY = c.stop.y, z.ZoomStopW = c.stop.w, z.ZoomStopH = c.stop.h;
        z.ZoomStartX = c.start.x, z.ZoomStartY = c.start.y, z.ZoomStartW = c.start.w, z.ZoomStartH = c.start.h;
        // The record is changed in place even when the call fails: the invalid cases come back
        // with doubled timing and a clipped rectangle. A caller must look at the result before
        // using the record.
        EXPECT_EQ(capto->AdaptZoomInfo(&z), c.result);
        const int nFactor = c.timing == 3 ? 1 : 2;   // doubled unless the caption's timing is 3
        EXPECT_EQ(z.ZoomSpeed, c.speed * nFactor);
        EXPECT_EQ(z.ZoomDelay, 7 * nFactor);
        EXPECT_EQ(z.ZoomStopX, c.wantStop.x);
        EXPECT_EQ(z.ZoomStopY, c.wantStop.y);
        EXPECT_EQ(z.ZoomStopW, c.wantStop.w);
        EXPECT_EQ(z.ZoomStopH, c.wantStop.h);
        EXPECT_EQ(z.ZoomStartX, c.wantStart.x);
        EXPECT_EQ(z.ZoomStartY, c.wantStart.y);
        EXPECT_EQ(z.ZoomStartW, c.wantStart.w);
        EXPECT_EQ(z.ZoomStartH, c.wantStart.h);
    }
    // Counts read from a file saturate instead of overflowing.
    auto capto = MakeCapto(2, 2);
    VYR_ZOOM_INFO z{};
    // Doubled, this passes the 32-bit range and stops at 0x7FFFFFFF. The rectangles get a size of
    // 10 because an empty one would be refused.
    z.ZoomSpeed = 0x7FFFFFF0;
    z.ZoomStopW = z.ZoomStopH = z.ZoomStartW = z.ZoomStartH = 10;
    EXPECT_EQ(capto->AdaptZoomInfo(&z), 0);
    EXPECT_EQ(z.ZoomSpeed, 0x7FFFFFFF);
}

TEST(OutputCaptoConvert, RollRecordConvertedOnlyBetweenFormats)
{
    auto capto = MakeCapto(0, 2);   // SidePanel: x 240 + 2x, y and lengths x 2.222
    VYR_SCROLL_INFO s{};
    // With RollDir 1 the roll is vertical and its step goes by the heights: 9 x 1080 / 486 = 20.
    // The window's X is a position and also takes the panel's offset, 240 + 2 x 10 = 260.
    s.RollStep = 9;
    s.RollDir = 1;
    s.RollLimit = 1;
    s.RollLimitAreaX = 10, s.RollLimitAreaY = 243, s.RollLimitAreaW = 360, s.RollLimitAreaH = 243;
    s.RollWidth = 720;
    s.RollHeight = 4860;
    capto->AdaptScrollInfo(&s);
    EXPECT_EQ(s.RollStep, 20);   // vertical: by the heights
    EXPECT_EQ(s.RollLimitAreaX, 260);
    EXPECT_EQ(s.RollLimitAreaY, 540);
    EXPECT_EQ(s.RollLimitAreaW, 720);
    EXPECT_EQ(s.RollLimitAreaH, 540);
    EXPECT_EQ(s.RollWidth, 1440);
    EXPECT_EQ(s.RollHeight, 10800);

    VYR_SCROLL_INFO h{};
    // RollDir is 0 here, a horizontal roll, so the step goes by the widths: 9 x 1440 / 720 = 18.
    h.RollStep = 9;
    h.RollLimitAreaX = 10;   // no window flag: left alone
    capto->AdaptScrollInfo(&h);
    EXPECT_EQ(h.RollStep, 18);
    EXPECT_EQ(h.RollLimitAreaX, 10);

    auto same = MakeCapto(2, 2);
    // Takes the record already converted above; with equal formats it must come through unchanged,
    // or a second pass would scale it twice.
    VYR_SCROLL_INFO k = s;
    same->AdaptScrollInfo(&k);
    EXPECT_EQ(k.RollStep, s.RollStep);
    EXPECT_EQ(k.RollWidth, s.RollWidth);
}

TEST(OutputCaptoConvert, SlideRecordsResizedAndOptimised)
{
    auto capto = MakeCapto(0, 2);
    // Resized: lengths by direction, positions placed.
    VYR_SLIDE_INFO v{};
    // Direction 2 is vertical in a slide record, where a roll record uses 1. With SpeedMode 1 the
    // speed is a length in pixels, so it is scaled by the heights like Size: 243 becomes 540 and
    // 486 becomes 1080.
    v.Dir = 2;
    v.SpeedMode = 1;
    v.SpeedDelay = 243;
    v.DstX = 0, v.DstY = 243, v.SrcWidth = 360, v.SrcHeight = 243, v.SrcX = 360, v.SrcY = 0, v.Size = 486;
    EXPECT_EQ(capto->ResizeSlideInfo(&v, 0, 2), 0);
    EXPECT_EQ(v.SpeedDelay, 540);
    EXPECT_EQ(v.DstX, 240);
    EXPECT_EQ(v.DstY, 540);
    EXPECT_EQ(v.SrcWidth, 720);
    EXPECT_EQ(v.SrcHeight, 540);
    EXPECT_EQ(v.SrcX, 960);
    EXPECT_EQ(v.SrcY, 0);
    EXPECT_EQ(v.Size, 1080);
    // Equal formats leave the record alone; otherwise DstX would move on from 240.
    VYR_SLIDE_INFO kept = v;
    EXPECT_EQ(capto->ResizeSlideInfo(&kept, 2, 2), 0);
    EXPECT_EQ(kept.DstX, v.DstX);
    // With the pair's mode set to None, DstX keeps its 240 although the formats differ.
    capto->m_nSDUpConvert = ConvertFormat::None;
    EXPECT_EQ(capto->ResizeSlideInfo(&kept, 0, 2), 0);
    EXPECT_EQ(kept.DstX, v.DstX);

    // Optimised; the object's timing mode is 1, so only a caption timing of
    // 2 doubles.
    const struct {
        const char* what;
        int32_t type, dir, dur, pixel, delay, w, h, timing;
        int32_t wantType, wantDir, wantDur, wantPixel, wantDelay, wantW, wantH;
    } cases[] = {
        {"type 0 with a size becomes 4", 0, 1, 10, 0, 3, 100, 50, 0, 4, 1, 10, 0, 3, 100, 50},
        {"size 0 keeps no motion", 3, 1, 10, 1, 3, 0, 50, 0, 0, 1, 0, 0, 3, 0, 0},
        {"unknown type cleared", 7, 1, 10, 1, 3, 100, 50, 0, 0, 1, 0, 0, 3, 100, 50},
        {"3D type kept, direction out of range", 12, 9, 10, 0, -4, 100, 50, 0, 12, 0, 10, 0, 0, 100, 50},
        {"no duration", -2, 0, 0, 0, 3, 100, 50, 0, 0, 0, 0, 0, 3, 100, 50},
        {"pixels by width", 1, 1, 250, 1, 3, 100, 50, 0, 1, 1, 2, 0, 3, 100, 50},
        {"pixels by height", 1, 3, 250, 1, 3, 100, 50, 0, 1, 3, 5, 0, 3, 100, 50},
        {"caption timing 2 doubles", 1, 0, 10, 0, 3, 100, 50, 2, 1, 0, 20, 0, 6, 100, 50},
    };
    // Set before the loop because a mode of 0 would double the times in each case, whatever the
    // caption's timing.
    capto->m_nTimingMode = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        capto->m_event.AnimeStartWaitMode = c.timing;
        VYR_SLIDE_INFO s{};
        s.SlideMode = c.type, s.Dir = c.dir, s.SpeedDelay = c.dur, s.SpeedMode = c.pixel, s.StartDelay = c.delay;
        s.SrcWidth = c.w, s.SrcHeight = c.h;
        EXPECT_EQ(capto->OptimizeSlideInfo(&s), 0);
        EXPECT_EQ(s.SlideMode, c.wantType);
        EXPECT_EQ(s.Dir, c.wantDir);
        EXPECT_EQ(s.SpeedDelay, c.wantDur);
        EXPECT_EQ(s.SpeedMode, c.wantPixel);
        EXPECT_EQ(s.StartDelay, c.wantDelay);
        EXPECT_EQ(s.SrcWidth, c.wantW);
        EXPECT_EQ(s.SrcHeight, c.wantH);
    }
    // The object's timing mode 0 doubles whatever the caption's.
    capto->m_nTimingMode = 0;
    capto->m_event.AnimeStartWaitMode = 1;
    VYR_SLIDE_INFO s{};
    s.SlideMode = 1, s.SpeedDelay = 10, s.StartDelay = 3, s.SrcWidth = s.SrcHeight = 10;
    capto->OptimizeSlideInfo(&s);
    EXPECT_EQ(s.SpeedDelay, 20);
    EXPECT_EQ(s.StartDelay, 6);
}

TEST(OutputCaptoConvert, AnimationTimingByCaptionAndObjectModes)
{
    // c is the caption's mode, t the object's. A doubled interval also gets one added, 3 x 2 + 1 =
    // 7, while a doubled delay does not, 5 x 2 = 10. Caption mode 1 keeps the interval odd and the
    // delay even by halving first: 4 / 2 x 2 + 1 = 5 and 7 / 2 x 2 = 6. Caption mode 2 doubles and
    // 3 keeps the values, whatever the object's mode. Only caption mode 0 with object mode 1
    // treats the two apart, giving 7 and 4.
    const struct { int c, t; int32_t interval, delay, wantInterval, wantDelay; } cases[] = {
        {0, 0, 3, 5, 7, 10},
        {1, 0, 3, 5, 3, 4}, {1, 1, 4, 7, 5, 6},
        {0, 1, 3, 5, 7, 4},
        {2, 0, 3, 5, 7, 10}, {2, 1, 3, 5, 7, 10},
        {3, 0, 3, 5, 3, 5}, {3, 1, 3, 5, 3, 5},
        {0, 2, 3, 5, 3, 5},
        {3, 0, -3, -5, 0, 0},    // negative values become 0
        {1, 0, -3, -5, 0, 0},    // (-3 / 2) x 2 + 1 = -1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + "," + std::to_string(c.t) + "," + std::to_string(c.interval));
        auto capto = MakeCapto(2, 2);
        capto->m_event.AnimeStartWaitMode = c.c;
        capto->m_nTimingMode = c.t;
        VYR_ANIME_INFO a{};
        // The record must count at least one picture to be accepted; the record further down
        // leaves the count at 0 and is refused.
        a.SceneCnt = 4;
        a.AnimeWait = c.interval;
        a.StartWait = c.delay;
        EXPECT_EQ(capto->OptimizeAnimeInfo(&a, 2, 2), 0);
        EXPECT_EQ(a.AnimeWait, c.wantInterval);
        EXPECT_EQ(a.StartWait, c.wantDelay);
    }
    // Converted between formats, and refused without pictures.
    auto capto = MakeCapto(0, 2);
    capto->m_event.AnimeStartWaitMode = 3;
    VYR_ANIME_INFO a{};
    a.AnimeX = 360, a.AnimeY = 243, a.AnimeWidth = 72, a.AnimeHeight = 48;
    // The rectangle is converted before the missing pictures are noticed, so the record is already
    // changed when the error comes back.
    EXPECT_EQ(capto->OptimizeAnimeInfo(&a, 0, 2), ERROR_OUTCTRL_INVALID_VALUE);
    EXPECT_EQ(a.AnimeX, 960);
    EXPECT_EQ(a.AnimeY, 540);
    EXPECT_EQ(a.AnimeWidth, 144);
    EXPECT_EQ(a.AnimeHeight, 107);   // 106.67 rounded
}

TEST(OutputCaptoConvert, BoundingBoxInTheCentredFullHDSpace)
{
    // The input is left, top, width and height with y downwards; the call passes left, bottom,
    // right and top from the centre with y upwards. For 1920 x 1080 this is 100 - 960 = -860,
    // -(350 - 540) = 190, 500 - 960 = -460 and -(50 - 540) = 490. Smaller outputs are scaled up to
    // this space.
    const struct { int32_t w, h; const char* received; } cases[] = {
        {1920, 1080, "Set2DEffectBoundingBox(7,-860,190,-460,490)"},
        // 1280 x 720: (100 - 640, -(350 - 360), 500 - 640, -(50 - 360)) x 1.5
        {1280, 720, "Set2DEffectBoundingBox(7,-810,15,-210,465)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // Declared in order of use: the common object points to the recorder and the caption to
        // the common object, so the caption goes first at the end of each pass.
        CLumora3DRecorder scene;
        ovrin::plumo::CPlumo3D_Common common(&scene);
        COutputCapto capto;
        capto.m_nOutputWidth = c.w;
        capto.m_nOutputHeight = c.h;
        capto.m_pCommon = &common;
        EXPECT_EQ(capto.Set2DEffectBoundingBox(7, 100, 50, 400, 300), 1);
        ASSERT_FALSE(scene.received.empty());
        EXPECT_EQ(scene.received.back(), c.received);
    }
    // Without a common object there is no scene to pass the box to, and the call returns 0.
    COutputCapto none;
    EXPECT_EQ(none.Set2DEffectBoundingBox(7, 100, 50, 400, 300), 0);
}

} // namespace
