// Chart builds on templates the engine wrote, read back from the saved
// chart file with the draw-file converter. Coordinates follow from the
// chart area (100, 100)-(1100, 600) by the build's integer rules.

#include <gtest/gtest.h>

#include "tools/CptGraphCreate/tests/ChartTemplates.h"

using namespace charttest;

namespace {

// Builds charts of several kinds and checks where figures, guides and labels end up in the saved
// file. A test usually has Load write and load a template, Cells store the typed rows, and Built
// run BuildChart and read out.qvo back; Placed or the converter's own calls then find objects by
// tag. Load comes before Cells because the template limits which series are kept, and axis ranges
// set by hand must be in place before the build. Expected coordinates are whole numbers cut toward
// zero, so a change in rounding shows up as a pixel of difference.
int CountPrefix(CQvoConvert& qvo, const char16_t* pszPrefix)
{
    int n = 0;
    // A match at position 0 is a plain prefix test: グラフ1-1 would count グラフ1-10 as well, so the
    // number of items matters when choosing a prefix.
    for (const CString& str : Tags(qvo))
        if (str.Find(pszPrefix) == 0) ++n;
    return n;
}

} // namespace

TEST_F(CChartTest, BarsScaleTheAxisAndMultiplyGuides)
{
    Load(1, 3, 1);
    Cells({u"a\t0", u"b\t43", u"c\t87"});
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(m_doc.m_axisValue.dMin, 0);
    EXPECT_EQ(m_doc.m_axisValue.dMax, 100);
    EXPECT_EQ(m_doc.m_axisValue.dStep, 10);
    // The template's own guide serves the axis minimum and copy k the value k steps above it.
    // Guides from 0 to 100 by 10 are therefore one original and ten copies, and copy 10 reads 100.
    EXPECT_EQ(CountPrefix(qvo, u"ガイド線のコピー"), 10) << "eleven lines";
    EXPECT_EQ(CountPrefix(qvo, u"ガイド値のコピー"), 10);
    const CPlaced top = Placed(qvo, u"ガイド値のコピー10");
    EXPECT_EQ(top.text, u"100");
    // Copy 5 stands for 50, which lies 500 * 50 / 100 = 250 above the bottom. The guide is a thin
    // box, so its middle is compared, not an edge.
    const CPlaced line = Placed(qvo, u"ガイド線のコピー5");
    EXPECT_EQ((line.rc.top + line.rc.bottom) / 2, B - 250) << "centred on its value";
    const CPlaced bar = Placed(qvo, u"グラフ1-3");
    // 500 * 87 / 100 = 435 is the bar's height; the label's bottom edge keeps a gap of 5 above it.
    EXPECT_EQ(bar.rc.top, B - 435);
    EXPECT_EQ(bar.rc.bottom, B);
    const CPlaced label = Placed(qvo, u"数値1-3");
    EXPECT_EQ(label.text, u"87");
    EXPECT_EQ(label.rc.bottom, B - 435 - 5);
    EXPECT_EQ(Placed(qvo, u"要素名2").text, u"b");
}

TEST_F(CChartTest, NegativeBarsHangBelowTheZeroLine)
{
    Load(1, 2, 1);
    Cells({u"a\t-40", u"b\t60"});
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(m_doc.m_axisValue.dMin, -40);
    EXPECT_EQ(m_doc.m_axisValue.dMax, 80);
    EXPECT_EQ(m_doc.m_axisValue.dStep, 20);
    const int nZero = 433;  // 600 - 500 * 40 / 120, truncated
    const CPlaced down = Placed(qvo, u"グラフ1-1");
    // The height 500 * 40 / 120 is cut to 166 separately from the zero line, so the bar of the
    // axis minimum ends at 599, one short of the area's bottom at 600.
    EXPECT_EQ(down.rc.top, nZero);
    EXPECT_EQ(down.rc.bottom, nZero + 166);
    const CPlaced up = Placed(qvo, u"グラフ1-2");
    EXPECT_EQ(up.rc.top, nZero - 250);
    EXPECT_EQ(up.rc.bottom, nZero);
    EXPECT_EQ(Placed(qvo, u"ガイド値").text, u"-40");
}

// The first build makes guides for a range up to 100 by 10; the second, on the same loaded
// document, needs only 0, 50 and 100. Copies left from the first build would raise the counts
// above 2.
TEST_F(CChartTest, SecondBuildLeavesNoStaleGuides)
{
    Load(1, 2, 1);
    Cells({u"a\t0", u"b\t87"});
    ASSERT_EQ(m_doc.BuildChart(), 1);
    // The fields run in pairs of automatic flag and value for minimum, maximum and step. With the
    // flags at 0 the build keeps 0, 100 and 50 as given.
    m_doc.m_axisValue = ChartAxis{0, 0, 0, 100, 0, 50};
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(CountPrefix(qvo, u"ガイド線のコピー"), 2);
    EXPECT_EQ(CountPrefix(qvo, u"ガイド値のコピー"), 2);
    EXPECT_EQ(Placed(qvo, u"ガイド値のコピー2").text, u"100");
    const CPlaced guide = Placed(qvo, u"ガイド線");
    EXPECT_EQ((guide.rc.top + guide.rc.bottom) / 2, B) << "moves are made again from the template's place";
}

// Twelve items on a template with five element groups: the build has to add groups 6 to 12, with
// the tags of their members renumbered too, and raises the template's item count to match.
TEST_F(CChartTest, MissingElementGroupsAreCopiedAndRenumbered)
{
    Load(1, 5, 2);
    std::vector<std::u16string> items;
    for (int i = 1; i <= 12; ++i) items.push_back(u"n\t" + std::u16string(1, u'1') + u"\t2");
    Cells(items);
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(m_doc.m_nTemplateItems, 12);
    for (int i = 6; i <= 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Placed(qvo, Tag(u"要素", i)).found);
        EXPECT_EQ(Placed(qvo, Tag(u"要素", i)).type, 10);
        EXPECT_TRUE(Placed(qvo, Tag(u"グラフ", 2, i)).found);
        EXPECT_EQ(Placed(qvo, Tag(u"数値", 1, i)).text, u"1");
        EXPECT_TRUE(Placed(qvo, Tag(u"要素名", i)).found);
    }
    EXPECT_FALSE(Placed(qvo, u"要素13").found);
    // A copied group whose members kept their old numbers would give this tag more than once.
    EXPECT_EQ(CountPrefix(qvo, u"グラフ1-5"), 1) << "the copies carry their own numbers";
    // Element centres step by W / n from half a step in.
    const CPlaced first = Placed(qvo, u"要素1");
    const CPlaced last = Placed(qvo, u"要素12");
    // Half a step is 1000 / 12 / 2, cut to 41. The last centre adds 1000 * 11 / 12 = 916 to that,
    // computed in one go so that the cut does not add up over the items.
    EXPECT_EQ((first.rc.left + first.rc.right) / 2, L + 41);
    EXPECT_EQ((last.rc.left + last.rc.right) / 2, L + 41 + 1000 * 11 / 12);
}

TEST_F(CChartTest, KindStepsPlaceTheirFigures)
{
    {
        SCOPED_TRACE("pie: the first sector never empty, the last to 360");
        Load(6, 2, 1);
        Cells({u"a\t1", u"b\t999"});
        CQvoConvert qvo;
        Built(qvo);
        // Starting at -1 lets a call that leaves the angles untouched fail the comparison with 0.
        int64_t s = -1, e = -1;
        ASSERT_TRUE(qvo.SearchTag(u"グラフ1-1"));
        qvo.GetSector(s, e);
        // 1 of 1000 is 0.36 degrees, which gives 0 in whole degrees; the end is raised to 1 so the
        // sector still shows. The next sector starts at the unraised 0, so the two overlap by that
        // degree.
        EXPECT_EQ(s, 0);
        EXPECT_EQ(e, 1);
        ASSERT_TRUE(qvo.SearchTag(u"グラフ1-2"));
        qvo.GetSector(s, e);
        EXPECT_EQ(s, 0);
        EXPECT_EQ(e, 360);
    }
    {
        SCOPED_TRACE("stacked bars");
        Load(2, 1, 3);
        Cells({u"a\t10\t-5\t20"});
        CQvoConvert qvo;
        Built(qvo);
        EXPECT_EQ(m_doc.m_axisValue.dMin, -5);
        EXPECT_EQ(m_doc.m_axisValue.dMax, 35);
        // Zero lies at 600 - 500 * 5 / 40, cut to 537. Positive and negative values stack apart:
        // 20 continues from the top of 10 at 412 up to 162, while -5 hangs from the zero line down
        // to 599.
        const struct { const char16_t* tag; int top, bottom; } bars[] = {
            {u"グラフ1-1", 412, 537}, {u"グラフ2-1", 537, 599}, {u"グラフ3-1", 162, 412}};
        for (const auto& b : bars) {
            const CPlaced p = Placed(qvo, b.tag);
            EXPECT_EQ(p.rc.top, b.top) << CString(b.tag).ToUtf8();
            EXPECT_EQ(p.rc.bottom, b.bottom) << CString(b.tag).ToUtf8();
        }
    }
    {
        SCOPED_TRACE("horizontal bars");
        Load(3, 2, 1);
        Cells({u"a\t50", u"b\t100"});
        CQvoConvert qvo;
        Built(qvo);
        EXPECT_EQ(m_doc.m_axisHorz.dMax, 120);
        const CPlaced bar = Placed(qvo, u"グラフ1-1");
        EXPECT_EQ(bar.rc.left, L);
        // 1000 * 50 / 120 is cut to 416, and the label starts 5 to the right of the bar's end. The
        // two items share the height of 500, so the first group is centred at 125 from the top.
        EXPECT_EQ(bar.rc.right, L + 416);
        EXPECT_EQ(Placed(qvo, u"数値1-1").rc.left, L + 416 + 5);
        const CPlaced group = Placed(qvo, u"要素1");
        EXPECT_EQ((group.rc.top + group.rc.bottom) / 2, T + 125);
        EXPECT_EQ(CountPrefix(qvo, u"横軸ガイド値のコピー"), 6);
    }
    {
        SCOPED_TRACE("line with one item");
        Load(5, 4, 1);
        Cells({u"a\t50"});
        CQvoConvert qvo;
        Built(qvo);
        ASSERT_TRUE(qvo.SearchTag(u"グラフ1"));
        // A single value still yields two points, both at the same place on the left edge, and the
        // template's other points are gone.
        ASSERT_EQ(qvo.GetPolyPointCount(), 2);
        const int y = 183;  // 600 - 500 * 50 / 60, truncated
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(qvo.GetPolyPointX(k), L);
            EXPECT_EQ(qvo.GetPolyPointY(k), y);
        }
    }
    {
        SCOPED_TRACE("area: one item hidden, three closed along the bottom");
        Load(8, 4, 1);
        Cells({u"a\t50"});
        CQvoConvert qvo;
        Built(qvo);
        EXPECT_EQ(Placed(qvo, u"グラフ1").visible, 0);
        Cells({u"a\t10", u"b\t20", u"c\t30"});
        Built(qvo);
        ASSERT_TRUE(qvo.SearchTag(u"グラフ1"));
        // No Load happens between the two builds, so the figure hidden for one item has to be
        // shown again here.
        EXPECT_EQ(qvo.GetObjectVisible(), 1);
        ASSERT_EQ(qvo.GetPolyPointCount(), 5);
        // Three items give five points: the two bottom corners first, right then left, followed by
        // the values from left to right at steps of 1000 / 2.
        EXPECT_EQ(qvo.GetPolyPoint(0).x, R);
        EXPECT_EQ(qvo.GetPolyPoint(1).x, L);
        EXPECT_EQ(qvo.GetPolyPoint(1).y, B);
        EXPECT_EQ(qvo.GetPolyPoint(4).x, R);
        EXPECT_EQ(qvo.GetPolyPoint(3).x, L + 500);
    }
}

TEST_F(CChartTest, RadarPointsRunClockwiseFromTheTop)
{
    Load(9, 4, 1);
    Cells({u"a\t50", u"b\t50", u"c\t50", u"d\t50"});
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(m_doc.m_axisValue.dMax, 60);
    // The centre is the middle of the chart area and the full radius is half its height, 250. A
    // value of 50 on an axis to 60 gives 250 * 50 / 60 = 208.
    const int cx = 600, cy = 350, r = 250 * 50 / 60;
    const POINT points[] = {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}};
    ASSERT_TRUE(qvo.SearchTag(u"グラフ1"));
    ASSERT_EQ(qvo.GetPolyPointCount(), 4);
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(qvo.GetPolyPoint(t).x, points[t].x) << t;
        EXPECT_EQ(qvo.GetPolyPoint(t).y, points[t].y) << t;
    }
    // Labels sit at r + 5, above their anchor in the upper half.
    const POINT anchors[] = {{cx, cy - r - 5}, {cx + r + 5, cy}, {cx, cy + r + 5}, {cx - r - 5, cy}};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        const CPlaced label = Placed(qvo, Tag(u"数値", 1, t + 1));
        const int h = label.rc.bottom - label.rc.top;
        // Only the bottom label (t = 2) hangs down from its anchor. The labels at the sides lie
        // level with the centre and are treated like the top one, with their lower edge on the
        // anchor.
        EXPECT_EQ(label.rc.top, t == 2 ? anchors[t].y : anchors[t].y - h);
    }
    ASSERT_TRUE(qvo.SearchTag(u"グラフ領域"));
    EXPECT_EQ(qvo.GetVertex(), 4);
    EXPECT_EQ(CountPrefix(qvo, u"ガイド線のコピー"), 6) << "rings at 60 down to 0";
    // The copies run inwards from the original ring at 60, so copy 6 is the ring for 0 and shrinks
    // to the centre point.
    const CPlaced inner = Placed(qvo, u"ガイド線のコピー6");
    EXPECT_EQ(inner.rc.left, cx);
    EXPECT_EQ(inner.rc.right, cx);
    EXPECT_EQ(inner.rc.top, cy);
}

TEST_F(CChartTest, ScatterPointsInIntegerArithmetic)
{
    Load(7, 4, 2);
    Cells({u"a\t10\t20", u"b\t30\t40"});
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(m_doc.m_axisHorz.dMax, 35);
    EXPECT_EQ(m_doc.m_axisValue.dMax, 45);
    ASSERT_TRUE(qvo.SearchTag(u"グラフ1"));
    ASSERT_EQ(qvo.GetPolyPointCount(), 2);
    // The first series gives x and the second y, each on its own axis: 10 * 1000 / 35 = 285 from
    // the left and 20 * 500 / 45 = 222 from the bottom.
    EXPECT_EQ(qvo.GetPolyPoint(0).x, 10 * 1000 / 35 + L);
    EXPECT_EQ(qvo.GetPolyPoint(0).y, B - 20 * 500 / 45);
    EXPECT_EQ(qvo.GetPolyPoint(1).x, 30 * 1000 / 35 + L);
    EXPECT_EQ(qvo.GetPolyPoint(1).y, B - 40 * 500 / 45);

    // Fixed ranges below 1 truncate to 0: the points have no place, and
    // the figure keeps the template's last points.
    Load(7, 4, 2);
    m_doc.m_axisValue = ChartAxis{0, 0, 0, 0.5, 0, 0.1};
    m_doc.m_axisHorz = ChartAxis{0, 0, 0, 0.5, 0, 0.1};
    Cells({u"a\t0.1\t0.2", u"b\t0.3\t0.4"});
    Built(qvo);
    ASSERT_TRUE(qvo.SearchTag(u"グラフ1"));
    ASSERT_EQ(qvo.GetPolyPointCount(), 2);
    // The template's four points lie at (L + 10k, B - 10k). Cutting to two drops them from the
    // front, so the second one left is k = 3.
    EXPECT_EQ(qvo.GetPolyPoint(1).x, L + 30);
    EXPECT_EQ(qvo.GetPolyPoint(1).y, B - 30);
}

TEST_F(CChartTest, StockCandleOfAnUnchangedDayFalls)
{
    Load(10, 2, 4);
    Cells({u"a\t100\t120\t90\t100", u"b\t100\t130\t95\t110"});
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(Placed(qvo, u"陰線1").visible, 1);
    EXPECT_EQ(Placed(qvo, u"陽線1").visible, 0);
    EXPECT_EQ(Placed(qvo, u"陰高低線1").visible, 1);
    const CPlaced body = Placed(qvo, u"陰線1");
    // Opening and closing at 100 would leave a body without height; it is drawn 1 high instead.
    EXPECT_EQ(body.rc.bottom - body.rc.top, 1);
    EXPECT_EQ(Placed(qvo, u"陽線2").visible, 1);
    EXPECT_EQ(Placed(qvo, u"陰線2").visible, 0);
    const CPlaced wick = Placed(qvo, u"陽高低線2");
    // The second day's high of 130 exceeds its close of 110, so the wick must reach above the
    // body.
    EXPECT_LT(wick.rc.top, Placed(qvo, u"陽線2").rc.top);
}

TEST_F(CChartTest, GuideLoopsStopAtTheirBound)
{
    Load(1, 1, 1);
    Cells({u"a\t50"});
    // A step of 0.001 up to 100 would ask for some 100,000 guides. The build stops at 1000, the
    // original and 999 copies, and logs the limit once although lines and value texts both run
    // into it.
    m_doc.m_axisValue = ChartAxis{0, 0, 0, 100, 0, 0.001};
    CQvoConvert qvo;
    Built(qvo);
    EXPECT_EQ(CountPrefix(qvo, u"ガイド線のコピー"), 999) << "1000 guides";
    EXPECT_TRUE(Placed(qvo, u"ガイド値のコピー999").found);
    int nLines = 0;
    for (const CString& s : m_log) nLines += s.Find(u"ガイド数上限") >= 0;
    EXPECT_EQ(nLines, 1);

    // A step that is no step becomes 1.
    m_doc.m_axisValue = ChartAxis();
    Cells({u"a\t0"});
    Built(qvo);
    EXPECT_EQ(m_doc.m_axisValue.dStep, 1);
    // All values are 0, yet the axis still gets a span of 1, which the scaling divides by.
    EXPECT_EQ(m_doc.m_axisValue.dMax, 1);
}

TEST_F(CChartTest, FailedSaveReportsTheWritersError)
{
    Load(1, 1, 1);
    Cells({u"a\t5"});
    // The folder does not exist, so the writer fails. BuildChart is called directly because Built
    // demands success.
    m_doc.m_strOutputPath = Path("missing/chart.qvo");
    EXPECT_EQ(m_doc.BuildChart(), 0);
    EXPECT_FALSE(m_doc.m_strError.IsEmpty());
    EXPECT_TRUE(Logged(u"-> ＱＶＯファイル保存エラー["));
    // The preview's path is set from the output path even though the save failed.
    EXPECT_EQ(m_doc.m_strPreviewImage, Path("missing/chart-HD.tga"));
}
