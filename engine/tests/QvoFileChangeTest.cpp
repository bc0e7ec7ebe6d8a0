#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include "engine/tests/QvoFileTestSupport.h"

using qvotest::Changing;

namespace {

// The roll accessors of a layer, as the roll conversion reads them.
struct CRollLayer {
    int32_t nRollType = 1, nStep = 100, nDir = 0, nStart = 1, nQuality = 0;
    double dWidth = 1920, dHeight = 1080, dBaseWidth = 1920, dBaseHeight = 1080;
    int32_t GetRollType() const { return nRollType; }
    int32_t GetRollStep() const { return nStep; }
    int32_t GetRollDir() const { return nDir; }
    int32_t GetRollStartMode() const { return nStart; }
    int32_t GetRollQuality() const { return nQuality; }
    double GetWidth() const { return dWidth; }
    double GetHeight() const { return dHeight; }
    double GetBaseWidth() const { return dBaseWidth; }
    double GetBaseHeight() const { return dBaseHeight; }
    void SetRollStep(int32_t n) { nStep = n; }
};

} // namespace

TEST(QvoFileChange, FactorsAndOffsets)
{
    // Each row: document format, file format, change mode, then the
    // unit size and the origin as the conversion gives them.
    const struct { int32_t d, f, mode; double fx, fy, ox, oy; } cases[] = {
        {2, 0, 4, 2.6666666666666665, 2.2222222222222223, 0, 0},
        {2, 0, 2, 2, 2.2222222222222223, 240, 0},
        {2, 0, 3, 2.6666666666666665, 2.962962962962963, 0, -180},
        {0, 2, 2, 0.5, 0.45, -120, 0},
        {0, 2, 3, 0.375, 0.3375, 0, 60.75},
        {3, 4, 2, 0.3333333333333333, 0.3333333333333333, 0, 0},
        {3, 4, 3, 0.3333333333333333, 0.3333333333333333, 0, 0},
        {3, 4, 4, 0.3333333333333333, 0.3333333333333333, 0, 0},
        {3, 5, 4, 1.0 / 6, 1.0 / 6, 0, 0},
        {1, 0, 2, 0.9, 1, 108, 0},
        {5, 0, 2, 8, 4320.0 / 486, 960, 0},
        {3, 0, 3, 1280.0 / 720, 1280.0 / 648, 0, -120},
        {4, 0, 3, 3840.0 / 720, 3840.0 / 648, 0, -360},
        {2, 0, 0, 1, 1, 0, 0},          // mode 0: marked, nothing converted
        {2, 9, 4, 1, 1, 0, 0},          // a format outside 0..5
        {-1, 2, 2, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " <- " << c.f << " mode " << c.mode);
        const CQvoFile qvo = Changing(c.d, c.f, c.mode);
        EXPECT_EQ(qvo.ChangeSizeX(1.0), c.fx);
        EXPECT_EQ(qvo.ChangeSizeY(1.0), c.fy);
        EXPECT_EQ(qvo.AddPointX(), c.ox);
        EXPECT_EQ(qvo.AddPointY(), c.oy);
        EXPECT_EQ(qvo.ChangePointX(0.0), c.ox);
        EXPECT_EQ(qvo.ChangeSize(2.0), c.fx + c.fy);
        EXPECT_EQ(qvo.GetVideoMode(), c.d);
        EXPECT_EQ(qvo.GetOldVideoMode(), c.f);
    }
}

TEST(QvoFileChange, IntegerForms)
{
    const struct { const char* what; int32_t d, f, mode; int32_t in, x, y, w; } cases[] = {
        {"side bars", 2, 0, 2, 100, 440, 222, 200},
        {"fill the width", 2, 0, 3, 100, 267, 116, 267},
        {"stretch", 2, 0, 4, 100, 267, 222, 267},
        {"16:9 into 4:3 by height", 0, 2, 2, 960, 360, 432, 480},
        {"letter box", 0, 2, 3, 960, 360, 385, 360},
        {"4K into 720", 3, 4, 2, 960, 320, 320, 320},
        {"8K into 720", 3, 5, 3, 960, 160, 160, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CQvoFile qvo = Changing(c.d, c.f, c.mode);
        EXPECT_EQ(qvo.ChangePointX(c.in), c.x);
        EXPECT_EQ(qvo.ChangePointY(c.in), c.y);
        EXPECT_EQ(qvo.ChangeSizeX(c.in), c.w);
    }
    // The checked rows, and halves away from zero.
    EXPECT_EQ(Changing(0, 2, 2).ChangePointY(540), 243);
    EXPECT_EQ(Changing(0, 2, 3).ChangePointY(540), 243);
    EXPECT_EQ(Changing(0, 2, 3).ChangeSizeX(1920), 720);
    EXPECT_EQ(Changing(2, 0, 4).ChangeSize(10), 24);
    const CQvoFile half = Changing(0, 2, 2);        // fx 0.5
    EXPECT_EQ(half.ChangeSizeX(9), 5);
    EXPECT_EQ(half.ChangeSizeX(-9), -5);
    EXPECT_EQ(half.ChangePointX(240), 0);
}

TEST(QvoFileChange, ModesWithoutConversion)
{
    // Mode 0 marks the change but converts nothing.
    CQvoFile mode0 = Changing(2, 0, 0);
    EXPECT_EQ(mode0.ChangePointX(100), 100);
    EXPECT_EQ(mode0.ChangeSize(7.5), 7.5);
    EXPECT_EQ(mode0.GetOldVideoMode(), 0);
    // Mode 1: the document takes the file's format.
    CQvoFile mode1 = Changing(2, 0, 1);
    EXPECT_EQ(mode1.GetVideoMode(), 0);
    EXPECT_EQ(mode1.ChangePointY(100), 100);
    EXPECT_EQ(mode1.AddPointY(), 0.0);
    // An unknown mode changes nothing.
    CQvoFile mode7 = Changing(2, 0, 7);
    EXPECT_EQ(mode7.GetVideoMode(), 2);
    EXPECT_EQ(mode7.ChangePointX(100), 100);
}

TEST(QvoFileChange, ReverseSwapsFormatsAndKinds)
{
    CQvoFile qvo = Changing(2, 0, 2);      // side bars
    qvo.ReverseChange();
    EXPECT_EQ(qvo.GetVideoMode(), 0);
    EXPECT_EQ(qvo.GetOldVideoMode(), 2);
    EXPECT_EQ(qvo.ChangePointX(440), 100);  // 16:9 into 4:3 by height
    qvo.ReverseChange();
    EXPECT_EQ(qvo.ChangePointX(100), 440);

    CQvoFile letter = Changing(2, 0, 3);
    letter.ReverseChange();
    EXPECT_EQ(letter.ChangePointY(116), 100);
}

TEST(QvoFileChange, RollSteps)
{
    const struct { const char* what; int32_t s, dir, start, quality, bw, bh, w, h, W0, H0, sw, sh, result; } cases[] = {
        {"no step", 0, 0, 1, 0, 0, 0, 1920, 1080, 720, 486, 720, 486, 0},
        {"limited before", 25000, 0, 1, 0, 0, 0, 960, 0, 1920, 1080, 1920, 0, 9600},
        {"limited after", 19200, 0, 1, 0, 0, 0, 3840, 0, 1920, 1080, 1920, 0, 19200},
        {"vertical limit after", 10800, 1, 1, 0, 0, 0, 0, 2160, 1920, 1080, 0, 1080, 10800},
        {"quality horizontal", 100, 0, 1, 1, 0, 0, 570, 0, 720, 486, 600, 0, 90},
        {"quality vertical", 100, 1, 1, 1, 0, 0, 0, 570, 720, 486, 0, 600, 80},
        {"no quality", 100, 1, 1, 0, 0, 0, 0, 570, 720, 486, 0, 600, 95},
        {"no distance in the file", 100, 0, 0, 0, 0, 0, 1920, 0, 720, 486, 720, 0, 0},
        {"nothing to roll becomes 1", 100, 0, 0, 0, 1920, 0, 1920, 0, 720, 486, 1440, 0, 1},
        {"start outside", 100, 0, 0, 0, 1920, 1080, 3840, 0, 720, 486, 1440, 0, 266},
        {"huge layer saturates", 10800, 2, 1, 0, 0, 0, 0, 2147483647, 720, 486, 0, 1, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CQvoFile::GetChangeStep(c.s, c.dir, c.start, c.quality, c.bw, c.bh, c.w, c.h, c.W0, c.H0, c.sw, c.sh),
                  c.result);
    }
}

TEST(QvoFileChange, LayerRollKeepsItsDuration)
{
    CQvoFile qvo = Changing(2, 0, 4);       // a 720 x 486 file into 1920 x 1080
    CRollLayer layer;                       // 1920 wide: 720 in the file
    qvo.ChangeScrollSpeed(&layer);
    // 720 file pixels at step 100 took 1.2 s; 1920 pixels in 1.2 s.
    EXPECT_EQ(layer.nStep, 266);
    EXPECT_EQ(qvo.GetVideoMode(), 2);
    EXPECT_EQ(qvo.GetOldVideoMode(), 0);
    EXPECT_EQ(qvo.ChangePointX(100), 267);

    CRollLayer still;
    still.nRollType = 0;
    qvo.ChangeScrollSpeed(&still);
    EXPECT_EQ(still.nStep, 100);
    CQvoFile plain;
    plain.ChangeScrollSpeed(&layer);
    EXPECT_EQ(layer.nStep, 266);
}
