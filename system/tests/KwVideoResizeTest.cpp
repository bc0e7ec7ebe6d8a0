/*
 * Checks how a caption is fitted to an output of another size: which conversion and target box are
 * chosen, how pictures are scaled, placed and smoothed, and how the records for rolls, slides,
 * zooms and animations move to the new size. GetResizeInfo turns a size code, an output format and
 * the load's settings into a box and a smoothing count, and the picture and record conversions are
 * tested against that geometry. Pictures are compared pixel by pixel with references built
 * beforehand, since a conversion empties its source. The conversions are static functions working
 * on the records and buffers passed in, so no engine object is created.
 */
#include "system/playout/KwVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "raster/KWFrameBuffer.h"
#include "system/pictures/KwImgFillter.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace {

// The engine's defaults, as a next load copies them.
NEXT_LOAD_INFO LoadInfo(int nFormat, DATA_INFO* pData = nullptr)
{
    // The zeros count: sdUpSmooth 0 means no smoothing on the way up, and sdUpArea 0 leaves area43
    // alone.
    NEXT_LOAD_INFO info{};
    info.format = nFormat;
    info.sdUpFormat = CKwVideo::formatSidePanel;
    info.sdwDownFormat = CKwVideo::formatLetterBox;
    info.hdDownFormat = CKwVideo::formatLetterBox;
    // The two down-conversions have different counts, so a result shows which setting was read:
    // captions 864 and 1920 wide on SD take this 1.
    info.sdwDownSmooth = 1;
    info.hdDownSmooth = 2;
    info.data = pData;
    info.logLevel = 3;
    return info;
}

std::unique_ptr<DATA_INFO> Caption(int nSizeCode, const std::u16string& name = u"A001.TGA")
{
    auto p = std::make_unique<DATA_INFO>();
    *p = DATA_INFO{};
    p->event.SizeCode = nSizeCode;
    // No terminator is copied; the zeroed record supplies it as long as the name is shorter than
    // FileName.
    std::copy(name.begin(), name.end(), p->event.FileName);
    return p;
}

// Opaque pixels whose colour changes from one pixel to the next, so both
// scaling and smoothing show.
void FillPattern(CKWFrameBuffer& fb)
{
    // Alpha is FF, bits 16 to 23 hold x * 37 + y * 11 and the low byte x ^ y, both modulo 256. At
    // (10, 2) that is 392 - 256 = 136 and 8, so the pixel is 0xFF880008.
    DWORD* p = fb.GetBufferDWord();
    for (DWORD y = 0; y < fb.GetHeight(); ++y)
        for (DWORD x = 0; x < fb.GetWidth(); ++x)
            p[y * fb.GetWidth() + x] = 0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 | ((x ^ y) & 0xFF);
}

// Takes rows to follow each other without padding. Nothing is checked, so x and y must lie inside
// the buffer.
DWORD At(const CKWFrameBuffer& fb, int x, int y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + x]; }

// Both rectangles must lie wholly inside their buffers. With w or h at 0 nothing is compared and
// the result is true.
bool SameRect(const CKWFrameBuffer& a, int ax, int ay, const CKWFrameBuffer& b, int bx, int by, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (At(a, ax + x, ay + y) != At(b, bx + x, by + y)) return false;
    return true;
}

// A box on the output; x or y is negative where the picture overhangs the edge and is cut.
struct SBox {
    int x, y, w, h;
};

} // namespace

TEST(KwVideoResize, TargetBoxOfEveryConversion)
{
    // Up from 720 x 486 to 1920 x 1080 (the SD up-conversion) and down from
    // 1920 x 1080 to 720 x 486 (the conversion to SD).
    const struct { int nConvert; SBox hd, sd; } cases[] = {
        {CKwVideo::formatNonConvert, {0, 0, 720, 486}, {0, 0, 1920, 1080}},
        {CKwVideo::formatSidePanel, {240, 0, 1440, 1080}, {36, 0, 648, 486}},
        {CKwVideo::formatSidePanel_L, {0, 0, 1440, 1080}, {0, 0, 648, 486}},
        {CKwVideo::formatSidePanel_R, {480, 0, 1440, 1080}, {72, 0, 648, 486}},
        {CKwVideo::formatUpDownCut, {0, -180, 1920, 1440}, {0, -27, 720, 540}},
        {CKwVideo::formatAnamorphic, {0, 0, 1920, 1080}, {0, 0, 720, 486}},
        {CKwVideo::format149SP, {120, -90, 1680, 1260}, {45, 7, 630, 471}},
        {CKwVideo::format139SP, {180, -45, 1560, 1170}, {67, 24, 585, 438}},
        {CKwVideo::formatLetterBox, {0, 63, 720, 360}, {0, 63, 720, 360}},
        {CKwVideo::formatLetterBox_T, {0, 0, 720, 360}, {0, 0, 720, 360}},
        {CKwVideo::formatLetterBox_B, {0, 126, 720, 360}, {0, 126, 720, 360}},
        {CKwVideo::formatSidecut, {-120, 0, 960, 486}, {-120, 0, 960, 486}},
        {CKwVideo::formatSqueeze, {0, 0, 720, 486}, {0, 0, 720, 486}},
        {CKwVideo::format149LB, {-60, 33, 840, 420}, {-60, 33, 840, 420}},
        {CKwVideo::format139LB, {-30, 48, 780, 390}, {-30, 48, 780, 390}},
        {CKwVideo::formatFit, {0, 0, 1920, 1080}, {0, 0, 720, 486}},
    };
    // The side-panel box is 1080 * 4 / 3 = 1440 wide and starts at (1920 - 1440) / 2 = 240. Halves
    // are dropped: 149SP on SD is 471 high, so y = (486 - 471) / 2 = 7. The letter-box kinds give
    // the same SD-sized box for both outputs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nConvert);
        for (const bool bUp : {true, false}) {
            // Format 2 with size code 0 goes up, format 6 with size code 2 goes down. The two
            // smoothing counts below differ, so the result tells which direction's settings were
            // used.
            NEXT_LOAD_INFO info = LoadInfo(bUp ? 2 : 6);
            info.sdUpFormat = info.sdwDownFormat = c.nConvert;
            info.sdUpSmooth = 4;
            info.sdwDownSmooth = 5;
            int bw = 0, bh = 0, ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, conv = 0, smooth = 0;
            ASSERT_EQ(CKwVideo::GetResizeInfo(&info, bUp ? 0 : 2, bw, bh, ow, oh, x, y, w, h, conv, smooth), 1);
            const SBox& e = bUp ? c.hd : c.sd;
            EXPECT_EQ((std::array{x, y, w, h}), (std::array{e.x, e.y, e.w, e.h})) << (bUp ? "up" : "down");
            EXPECT_EQ(conv, c.nConvert);
            EXPECT_EQ(smooth, bUp ? 4 : 5);
        }
    }
}

TEST(KwVideoResize, ConversionChosenByFormats)
{
    // Size codes 0, 2, 3, 4 and 5 are 720 x 486, 1920 x 1080, 1280 x 720, 3840 x 2160 and 7680 x
    // 4320. Outputs 1 and 2 are 1920 x 1080, 4 is 1280 x 720, 5 and 6 are 720 x 486, 7 and 8 the
    // two largest. Equal sizes give conversion 0 and smoothing 0 whatever the settings say. SD on
    // 8K is side-panelled: 4320 * 4 / 3 = 5760.
    const struct { const char* what; int base, out; int conv, smooth; int w, h; } cases[] = {
        {"SD on SD is left alone", 0, 5, 0, 0, 720, 486},
        {"HD on 1080 is left alone", 2, 1, 0, 0, 1920, 1080},
        {"720 on 720 lines, format 4 too", 3, 4, 0, 0, 1280, 720},
        {"4K on 4K", 4, 7, 0, 0, 3840, 2160},
        {"8K on 8K", 5, 8, 0, 0, 7680, 4320},
        {"864 wide on SD uses the down-conversion", 1, 6, CKwVideo::formatLetterBox, 1, 720, 360},
        {"HD on 4K is stretched without smoothing", 2, 7, CKwVideo::formatFit, 0, 3840, 2160},
        {"4K on 1080 is stretched", 4, 2, CKwVideo::formatFit, 0, 1920, 1080},
        {"SD on 8K uses the up-conversion", 0, 8, CKwVideo::formatSidePanel, 0, 5760, 4320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NEXT_LOAD_INFO info = LoadInfo(c.out);
        int bw = 0, bh = 0, ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, conv = 0, smooth = 0;
        ASSERT_EQ(CKwVideo::GetResizeInfo(&info, c.base, bw, bh, ow, oh, x, y, w, h, conv, smooth), 1);
        EXPECT_EQ(conv, c.conv);
        EXPECT_EQ(smooth, c.smooth);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(KwVideoResize, UnknownSizesAndConversionsFailWithTheirLine)
{
    outputtest::CLogLines log;
    // The digit before the bar is 2 for these errors and 0 for the ordinary message in the next
    // test; the percent sign belongs to the text. At level 0 the line is left out, but the call
    // still fails.
    const struct { const char* what; int base, out, conv, level; const char* line; } cases[] = {
        {"output format 0", 2, 0, CKwVideo::formatFit, 1, "2|GetResizeInfo ERROR! base=2 out=%0"},
        {"output format 9", 0, 9, CKwVideo::formatFit, 3, "2|GetResizeInfo ERROR! base=0 out=%9"},
        {"caption format 6", 6, 2, CKwVideo::formatFit, 1, "2|GetResizeInfo ERROR! base=6 out=%2"},
        {"a name without geometry", 0, 2, CKwVideo::formatDownConvert, 1, "2|GetResizeInfo ERROR! base=0 out=%2"},
        {"two side-panel bits", 0, 7, 3, 1, "2|GetResizeInfo ERROR! base=0 out=%7"},
        {"log level 0 writes nothing", 2, 0, CKwVideo::formatFit, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        NEXT_LOAD_INFO info = LoadInfo(c.out);
        // Decides the two rows where both sizes are known and the conversion itself has no box;
        // the other rows fail on their size code or output format.
        info.sdUpFormat = c.conv;
        info.logLevel = c.level;
        int bw = 0, bh = 0, ow = 0, oh = 0, x = 0, y = 0, w = 0, h = 0, conv = 0, smooth = 0;
        EXPECT_EQ(CKwVideo::GetResizeInfo(&info, c.base, bw, bh, ow, oh, x, y, w, h, conv, smooth), 0);
        const auto lines = log.Of("CKwVideo");
        if (c.line) EXPECT_EQ(lines, std::vector<std::string>{c.line});
        else EXPECT_TRUE(lines.empty());
    }
    // The load's data conversion fails the same way.
    auto data = Caption(2);
    NEXT_LOAD_INFO info = LoadInfo(0, data.get());
    // Here 1 means failure and 0 success, the reverse of GetResizeInfo. ThreadNext_ResizeImage
    // below follows the same rule.
    EXPECT_EQ(CKwVideo::ThreadNext_ResizeDat(&info), 1);
    CKWFrameBuffer src(1920, 1080, 1), dst;
    EXPECT_EQ(CKwVideo::ThreadNext_ResizeImage(&info, &src, nullptr, &dst, nullptr), 1);
}

TEST(KwVideoResize, SDCaptionOnHDIsSidePanelledWithoutSmoothing)
{
    outputtest::CLogLines log;
    auto data = Caption(0);
    NEXT_LOAD_INFO info = LoadInfo(2, data.get());
    CKWFrameBuffer src(720, 486, 1), dst, ref;
    FillPattern(src);
    // Made before the conversion, which leaves src empty.
    ASSERT_EQ(src.SizeChange(&ref, 1440, 1080), 0);
    // The second source and its target may both be null when there is one picture to convert.
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImage(&info, &src, nullptr, &dst, nullptr), 0);
    // Despite its name, IsBuffer is true for a buffer that holds no picture.
    EXPECT_TRUE(src.IsBuffer()) << "the source is emptied once scaled";
    ASSERT_EQ(dst.GetWidth(), 1920u);
    ASSERT_EQ(dst.GetHeight(), 1080u);
    EXPECT_TRUE(SameRect(dst, 240, 0, ref, 0, 0, 1440, 1080)) << "scaled, placed and not smoothed";
    // 239 and 1680 = 240 + 1440 are the nearest columns outside the picture on either side; they
    // stay 0, fully transparent.
    EXPECT_EQ(At(dst, 239, 500), 0u);
    EXPECT_EQ(At(dst, 1680, 500), 0u);
    EXPECT_EQ(log.Of("CKwVideo"), std::vector<std::string>{"0|ThreadNext_ResizeImage() base=0 out=format1080i"});
}

TEST(KwVideoResize, HDCaptionOnSDIsLetterBoxedAndSmoothedOnce)
{
    auto data = Caption(2);
    NEXT_LOAD_INFO info = LoadInfo(6, data.get());
    CKWFrameBuffer src(1920, 1080, 1), next(1920, 1080, 1), dstOA, dstNext;
    FillPattern(src);
    FillPattern(next);

    // What one pass over the placed picture gives, with the placed picture's
    // own outermost rows and columns.
    CKWFrameBuffer scaled, placed(720, 486, 1), filtered;
    ASSERT_EQ(src.SizeChange(&scaled, 720, 360), 0);
    // Rebuilds the letter-box by hand: 360 rows, starting at (486 - 360) / 2 = 63.
    placed.FbCopy(&scaled, 0, 0, 720, 360, 0, 63, 0);
    // The nine weights add up to 32, 20 of them on the pixel itself.
    const int32_t k[3][3] = {{1, 2, 1}, {2, 20, 2}, {1, 2, 1}};
    CKwImgFillter::ImageFilter(&placed, &filtered, k);

    // Both sources carry the same pattern, so one reference serves both results.
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImage(&info, &src, &next, &dstOA, &dstNext), 0);
    for (CKWFrameBuffer* pDst : {&dstOA, &dstNext}) {
        ASSERT_EQ(pDst->GetWidth(), 720u);
        ASSERT_EQ(pDst->GetHeight(), 486u);
        // 718 x 484 from (1, 1) leaves out the one-pixel border, which is compared with the
        // unsmoothed picture below. A second smoothing pass would change this inner part and fail
        // here.
        EXPECT_TRUE(SameRect(*pDst, 1, 1, filtered, 1, 1, 718, 484)) << "one pass of the 1 2 1 / 2 20 2 filter";
        EXPECT_TRUE(SameRect(*pDst, 0, 0, placed, 0, 0, 720, 1));
        EXPECT_TRUE(SameRect(*pDst, 0, 485, placed, 0, 485, 720, 1));
        EXPECT_TRUE(SameRect(*pDst, 0, 0, placed, 0, 0, 1, 486));
        EXPECT_TRUE(SameRect(*pDst, 719, 0, placed, 719, 0, 1, 486));
        // Without this, the checks above would also pass if the filter had no effect on the
        // pattern.
        EXPECT_FALSE(SameRect(*pDst, 0, 63, placed, 0, 63, 720, 360)) << "smoothing changed the picture";
    }
    EXPECT_TRUE(src.IsBuffer());
    EXPECT_TRUE(next.IsBuffer());
}

TEST(KwVideoResize, SmoothingPassesAlternateAndEndInTheTarget)
{
    CKWFrameBuffer src(64, 48, 1), dst, once, twice, three;
    FillPattern(src);
    // The call uses up its source, so a new copy of src goes in for each pass count.
    CKWFrameBuffer copy(src);
    // Same size, no offset: straight into the result.
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&copy, &once, 1, 0, 0, 64, 48, 64, 48), 1);
    copy = src;
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&copy, &twice, 2, 0, 0, 64, 48, 64, 48), 1);
    copy = src;
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&copy, &three, 3, 0, 0, 64, 48, 64, 48), 1);
    // Feeding a result back through a single pass gives the reference for two passes, and again
    // for three. Odd and even counts thus both have to end in the target buffer.
    CKWFrameBuffer again(once);
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&again, &dst, 1, 0, 0, 64, 48, 64, 48), 1);
    EXPECT_TRUE(SameRect(dst, 0, 0, twice, 0, 0, 64, 48)) << "two passes are one pass applied twice";
    again = twice;
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&again, &dst, 1, 0, 0, 64, 48, 64, 48), 1);
    EXPECT_TRUE(SameRect(dst, 0, 0, three, 0, 0, 64, 48));

    // A picture placed partly off the canvas is cut, and a target that is
    // also the source is read before it is rebuilt.
    CKWFrameBuffer self(src);
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&self, &self, 0, -10, 40, 64, 48, 64, 48), 1);
    // At x = -10 the source columns 10 to 63 remain, 54 of them; at y = 40 on 48 rows the source
    // rows 0 to 7 remain. The pixels directly above and to the right of them are 0.
    EXPECT_TRUE(SameRect(self, 0, 40, src, 10, 0, 54, 8));
    EXPECT_EQ(At(self, 0, 39), 0u);
    EXPECT_EQ(At(self, 54, 40), 0u);
    // A canvas that cannot exist fails.
    copy = src;
    // The canvas width is 0. This function returns 0 on failure and 1 on success, as GetResizeInfo
    // does.
    EXPECT_EQ(CKwVideo::ThreadNext_ResizeImg_Tga(&copy, &dst, 0, 5, 0, 64, 48, 0, 48), 0);
}

TEST(KwVideoResize, HDCaptionOn720IsStretchedAndEmptyPicturesStayEmpty)
{
    auto data = Caption(3);
    NEXT_LOAD_INFO info = LoadInfo(2, data.get());
    CKWFrameBuffer src(1280, 720, 1), empty, dst, dstNext, ref;
    FillPattern(src);
    ASSERT_EQ(src.SizeChange(&ref, 1920, 1080), 0);
    // An empty second picture is no error: the call returns 0 and its target stays empty.
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeImage(&info, &src, &empty, &dst, &dstNext), 0);
    // 1280 x 720 and 1920 x 1080 have the same shape, so the stretch is a plain scaling by 1.5 and
    // equals SizeChange without smoothing.
    EXPECT_TRUE(SameRect(dst, 0, 0, ref, 0, 0, 1920, 1080));
    EXPECT_TRUE(dstNext.IsBuffer());

    // An empty layer picture is left alone.
    DATA_LAYER_INFO layer{};
    EXPECT_EQ(CKwVideo::ThreadNext_Layer_ResizeImage(&info, &layer, &empty, &dstNext), 0);
    EXPECT_TRUE(dstNext.IsBuffer());
}

TEST(KwVideoResize, RollCanvasByDirectionAndWholeLength)
{
    // A 1920 x 1080 caption letter-boxed into 720 x 360 at (0, 63) on 720 x 486.
    const struct { const char* what; int dir, whole, w, h; int cw, ch, ox, oy, sw, sh; } cases[] = {
        {"horizontal", 0, 0, 6000, 1080, 2250, 486, 0, 63, 2250, 360},
        {"vertical", 1, 0, 1920, 5000, 720, 1792, 0, 63, 720, 1666},
        {"horizontal whole length", 0, 1, 6000, 1080, 2250, 486, 0, 63, 2250, 360},
        // Placed like the horizontal whole-length roll: the full scaled
        // length and its trailing margin, nothing cut.
        {"vertical whole length", 1, 1, 1920, 5000, 720, 1729, 0, 0, 720, 1666},
    };
    // Lengths scale by 720 / 1920 across and 360 / 1080 down: 6000 becomes 2250 and 5000 becomes
    // 1666. The ordinary vertical canvas adds the margins above and below, 1666 + 126 = 1792. The
    // whole-length one adds just the lower margin, 1666 + 63 = 1729, and therefore starts at y =
    // 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR_SCROLL_INFO_W roll{};
        roll.RollDir = c.dir, roll.RollStartMode = c.whole, roll.RollWidth = c.w, roll.RollHeight = c.h;
        int cw = 0, ch = 0, ox = 0, oy = 0, sw = 0, sh = 0;
        ASSERT_EQ(CKwVideo::CalcResizeRollImage(&roll, cw, ch, ox, oy, sw, sh, 1920, 1080, 720, 486, 0, 63, 720, 360),
                  1);
        EXPECT_EQ((std::array{cw, ch, ox, oy, sw, sh}), (std::array{c.cw, c.ch, c.ox, c.oy, c.sw, c.sh}));
    }
    // Unscaled: the canvas is at least the output.
    VYR_SCROLL_INFO_W roll{};
    roll.RollWidth = 500, roll.RollHeight = 3000;
    // ox and oy start at 1, so the zeros expected below prove that the call writes them.
    int cw = 0, ch = 0, ox = 1, oy = 1, sw = 0, sh = 0;
    CKwVideo::CalcResizeRollImage(&roll, cw, ch, ox, oy, sw, sh, 720, 486, 720, 486, 0, 0, 720, 486);
    // The canvas is widened from 500 to the output's 720 while the picture stays 500 wide; the
    // height of 3000 already exceeds 486 and is kept.
    EXPECT_EQ((std::array{cw, ch, ox, oy, sw, sh}), (std::array{720, 3000, 0, 0, 500, 3000}));
}

TEST(KwVideoResize, ScaledRollKeepsItsRunningTime)
{
    // 5000 wide at 720 x 486, side-panelled to 1440 x 1080 at x = 240.
    VYR_SCROLL_INFO_W roll{};
    roll.RollStep = 40, roll.RollWidth = 5000, roll.RollHeight = 486;
    CKwVideo::ThreadNext_ResizeDat_Scroll(&roll, 720, 486, 1920, 1080, 240, 0, 1440, 1080);
    // 5000 * 1440 / 720 = 10000, plus both side panels, 1920 - 1440 = 480.
    EXPECT_EQ(roll.RollWidth, 10000 + 480);
    EXPECT_EQ(roll.RollHeight, 1080);
    // (5000 - 720) at 4 a frame and (10480 - 1920) at 8 take as long.
    EXPECT_EQ(roll.RollStep, 80);

    // The whole length: 5000 at 4 a frame, 10240 rounded up to 82 tenths.
    VYR_SCROLL_INFO_W whole{};
    whole.RollStep = 40, whole.RollStartMode = 1, whole.RollWidth = 5000, whole.RollHeight = 486;
    CKwVideo::ThreadNext_ResizeDat_Scroll(&whole, 720, 486, 1920, 1080, 240, 0, 1440, 1080);
    EXPECT_EQ(whole.RollWidth, 10240);
    // 5000 / 4 is 1250 frames, and 10240 / 1250 = 8.192 pixels a frame, or 81.92 tenths. The width
    // adds one side panel here, 10000 + 240.
    EXPECT_EQ(whole.RollStep, 82);

    // No roll: nothing changes. A roll no longer than its screen takes the
    // slowest speed instead of a division by zero.
    VYR_SCROLL_INFO_W none{};
    none.RollWidth = 5000, none.RollHeight = 486;
    CKwVideo::ThreadNext_ResizeDat_Scroll(&none, 720, 486, 1920, 1080, 240, 0, 1440, 1080);
    EXPECT_EQ(none.RollWidth, 5000);
    VYR_SCROLL_INFO_W shortRoll{};
    shortRoll.RollStep = 40, shortRoll.RollWidth = 720, shortRoll.RollHeight = 486;
    CKwVideo::ThreadNext_ResizeDat_Scroll(&shortRoll, 720, 486, 1920, 1080, 240, 0, 1440, 1080);
    // The scaled roll is 1440 + 480 = 1920 wide, exactly the screen, so the distance to run is 0
    // before and after scaling.
    EXPECT_EQ(shortRoll.RollStep, 1);
}

TEST(KwVideoResize, SlideStepsAreScaledAndClipped)
{
    // 1920 x 1080 letter-boxed to 720 x 360 at (0, 63) on 720 x 486.
    const auto step = [](int kind, int dir, int sx, int sy, int w, int h, int ex, int ey, int len, int bLen,
                         int len2) {
        // DstX and DstY hold the start of the slide and SrcX and SrcY its end, as the order of the
        // expected values below shows.
        VYR_SLIDE_INFO s{};
        s.SlideMode = kind, s.Dir = dir, s.DstX = sx, s.DstY = sy, s.SrcWidth = w, s.SrcHeight = h;
        s.SrcX = ex, s.SrcY = ey, s.SpeedDelay = len, s.SpeedMode = bLen, s.Size = len2;
        return s;
    };
    const struct { const char* what; VYR_SLIDE_INFO in; std::array<int, 7> out; } cases[] = {
        // out: start x, start y, width, height, end x, end y, step length
        {"scaled with the offset", step(0, 0, 300, 300, 600, 300, 900, 600, 30, 1, 0), {112, 163, 225, 100, 337, 263, 30}},
        {"an end y of -10 takes 10 off the height", step(0, 0, 0, 0, 300, 300, 0, -219, 30, 0, 0),
         {0, 63, 112, 90, 0, 0, 30}},
        {"a start x beyond the output", step(0, 0, 2400, 0, 300, 300, 0, 0, 30, 0, 0), {720, 63, 0, 100, 0, 63, 30}},
        {"a start x left of the output", step(0, 0, -300, 0, 600, 300, 0, 0, 30, 0, 0), {0, 63, 113, 100, 0, 63, 30}},
        {"wider than the rest of the output", step(0, 0, 1800, 0, 600, 300, 0, 0, 30, 0, 0),
         {675, 63, 45, 100, 0, 63, 30}},
        {"kind 599 keeps its step length", step(599, 0, 0, 0, 0, 0, 0, 0, 30, 1, 0), {0, 63, 0, 0, 0, 63, 30}},
        {"kind 600 scales it along x", step(600, 0, 0, 0, 0, 0, 0, 0, 30, 1, 0), {0, 63, 0, 0, 0, 63, 11}},
        {"kind -600 vertical scales it along y", step(-600, 2, 0, 0, 0, 0, 0, 0, 30, 1, 0), {0, 63, 0, 0, 0, 63, 10}},
        {"a step length not in pixels stays", step(600, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0), {0, 63, 0, 0, 0, 63, 30}},
    };
    // x scales by 720 / 1920, y by 360 / 1080 plus 63, and fractions are dropped: (300, 300)
    // becomes (112, 163). Cutting at an edge also shortens the size: x = -300 becomes -112, so a
    // width of 225 shrinks to 113 at x = 0. An end y of -219 becomes -73 + 63 = -10, which moves
    // to 0 and takes 10 off the height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VYR_SLIDE_INFO s = c.in;
        CKwVideo::ThreadNext_ResizeDat_Slide(&s, 1, 1920, 1080, 720, 486, 0, 63, 720, 360);
        // SpeedDelay is scaled for kinds 600 and -600 when SpeedMode is 1: 30 becomes 11 along x
        // (11.25) and 10 along y. In the other rows it stays 30.
        EXPECT_EQ((std::array{s.DstX, s.DstY, s.SrcWidth, s.SrcHeight, s.SrcX, s.SrcY, s.SpeedDelay}), c.out);
    }
    // Direction 3 is vertical, like 2, so 90 * 360 / 1080 = 30. Size is scaled although SpeedMode
    // is 0.
    VYR_SLIDE_INFO s = step(600, 3, 0, 0, 0, 0, 0, 0, 30, 0, 90);
    CKwVideo::ThreadNext_ResizeDat_Slide(&s, 1, 1920, 1080, 720, 486, 0, 63, 720, 360);
    EXPECT_EQ(s.Size, 30) << "the second length follows the slide's axis";
}

TEST(KwVideoResize, RecordsOfTheCaptionAndItsLayers)
{
    auto data = Caption(0);
    DATA_INFO& d = *data;
    d.animeCount = 1;
    // Positions become 240 + 2 * x and y * 1080 / 486, sizes scale without the offset, and
    // fractions are dropped: 100 gives 440, 50 gives 111, 72 gives 144 and 48 gives 106.
    d.anime[0].AnimeX = 100, d.anime[0].AnimeY = 50, d.anime[0].AnimeWidth = 72, d.anime[0].AnimeHeight = 48;
    d.zoom.ZoomSpeed = 30;
    d.zoom.ZoomStartX = 360, d.zoom.ZoomStartY = 243, d.zoom.ZoomStartW = 360, d.zoom.ZoomStartH = 243;
    d.slideInCount = 1;
    d.slideIn[0].DstX = 360;
    d.slideOutCount = 1;
    d.slideOut[0].DstX = 720;
    NEXT_LOAD_INFO info = LoadInfo(2, data.get());
    // With 1 the side-panel box is stored in area43 as edges, so its right edge is 240 + 1440 =
    // 1680.
    info.sdUpArea = 1;
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeDat(&info), 0);
    EXPECT_EQ((std::array{d.area43.left, d.area43.top, d.area43.right, d.area43.bottom}),
              (std::array{240, 0, 1680, 1080}));
    EXPECT_EQ((std::array{d.anime[0].AnimeX, d.anime[0].AnimeY, d.anime[0].AnimeWidth, d.anime[0].AnimeHeight,
                          d.anime[0].Resized}),
              (std::array{440, 111, 144, 106, 1}));
    EXPECT_EQ((std::array{d.zoom.ZoomStartX, d.zoom.ZoomStartY, d.zoom.ZoomStartW, d.zoom.ZoomStartH}),
              (std::array{960, 540, 720, 540}));
    EXPECT_EQ(d.slideIn[0].DstX, 960);
    // 720, the right edge of the old picture, lands on 1680, the right edge of the new one.
    EXPECT_EQ(d.slideOut[0].DstX, 1680);

    // "All Area" leaves area43 alone; a layer takes the caption's geometry.
    auto other = Caption(0);
    // Uses a new caption, because data already holds converted values and a second conversion
    // would move them again.
    NEXT_LOAD_INFO all = LoadInfo(2, other.get());
    DATA_LAYER_INFO layer{};
    layer.animeCount = 1;
    layer.anime[0].AnimeX = 100;
    ASSERT_EQ(CKwVideo::ThreadNext_ResizeDat(&all), 0);
    EXPECT_EQ(other->area43.right, 0);
    ASSERT_EQ(CKwVideo::ThreadNext_Layer_ResizeDat(&all, &layer), 0);
    EXPECT_EQ(layer.anime[0].AnimeX, 440);
}
