// Template loads: the copies over the output paths, the tag table and the
// template's extents, on templates the engine wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/CptGraphCreate/tests/ChartTemplates.h"

using namespace charttest;

TEST_F(CChartTest, TemplateTagsGiveTheExtents)
{
    const struct {
        const char* what;
        int kind;
        std::function<std::vector<CCptDrawObject*>()> objects;
        int result, items, series;
    } cases[] = {
        {"bars: groups of figures", 1, [] { return ChartObjects(1, 5, 3); }, 1, 5, 3},
        {"no chart figure", 1, [] { return std::vector<CCptDrawObject*>{Text(u"タイトル", 0, 0)}; }, 0, 0, 0},
        {"scatter: series of X and two more, 100 items", 7, [] { return ChartObjects(7, 4, 3); }, 1, 100, 3},
        {"area: polygon points less the two closing ones", 8,
         [] { return std::vector<CCptDrawObject*>{Poly<CCptDrawPolygon>(u"グラフ1", 7)}; }, 1, 5, 1},
        {"line: polyline points", 5, [] { return ChartObjects(5, 6, 2); }, 1, 6, 2},
        {"stock: items from the candles, four series", 10,
         [] { return std::vector<CCptDrawObject*>{Box<CCptDrawRect>(u"陽線3", 0, 0, 9, 9)}; }, 1, 3, 4},
        {"numbers out of range or beyond 32 bits", 1,
         [] {
             return std::vector<CCptDrawObject*>{Box<CCptDrawRect>(u"グラフ21-101", 0, 0, 9, 9),
                                                 Box<CCptDrawRect>(u"グラフ99999999999-1", 0, 0, 9, 9),
                                                 Box<CCptDrawRect>(u"グラフ2-4", 0, 0, 9, 9),
                                                 Text(u"要素名101", 0, 0), Text(u"系列名21", 0, 0)};
         },
         1, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteDrawFile(Path("template.qvo"), c.objects()));
        EXPECT_EQ(m_doc.LoadTemplate(Path("template.qvo"), c.kind), c.result);
        EXPECT_EQ(m_doc.m_nTemplateItems, c.items);
        EXPECT_EQ(m_doc.m_nTemplateSeries, c.series);
        if (!c.result) {
            EXPECT_EQ(m_doc.m_strError, u"テンプレート内に有効なデータ設定がありません\n\n要素数[0] 系列数[0]");
        }
    }
}

TEST_F(CChartTest, TemplateTextsAreRead)
{
    Load(7, 2, 3);
    EXPECT_EQ(m_doc.m_seriesNames[0], u"X") << "系列名0 names the X series";
    EXPECT_EQ(m_doc.m_seriesNames[1], u"series");
    EXPECT_EQ(m_doc.m_strTitle, u"title");
    EXPECT_EQ(m_doc.m_rcArea.left, L);
    EXPECT_EQ(m_doc.m_rcArea.bottom, B);
    EXPECT_EQ(m_doc.m_strTemplateName, u"template.qvo");
    EXPECT_EQ(m_doc.m_strPreviewImage, Path("template-HD.tga"));

    ASSERT_TRUE(WriteDrawFile(Path("template.qvo"), {Text(u"陽線2", 0, 0), Text(u"系列名1", 0, 0, u"mine"),
                                                     Text(u"要素名100", 0, 0, u"last"), Text(u"要素名0", 0, 0, u"none")}));
    ASSERT_EQ(m_doc.LoadTemplate(Path("template.qvo"), 10), 1);
    EXPECT_EQ(m_doc.m_seriesNames[0], u"始値");
    EXPECT_EQ(m_doc.m_seriesNames[1], u"高値");
    EXPECT_EQ(m_doc.m_seriesNames[2], u"安値");
    EXPECT_EQ(m_doc.m_seriesNames[3], u"終値");
    EXPECT_EQ(m_doc.m_itemNames[99], u"last");
    EXPECT_EQ(m_doc.m_itemNames[0], u"");
}

TEST_F(CChartTest, TemplateIsCopiedOverTheOutputUnlessItIsTheOutput)
{
    ASSERT_TRUE(WriteDrawFile(Path("template.qvo"), ChartObjects(1, 2, 1)));
    std::ofstream(Path("template.qvd").ToUtf8()) << "images";
    ASSERT_EQ(m_doc.LoadTemplate(Path("template.qvo"), 1), 1);
    EXPECT_TRUE(std::filesystem::exists(Path("out.qvo").ToUtf8()));
    EXPECT_TRUE(std::filesystem::exists(Path("out.qvd").ToUtf8()));
    EXPECT_TRUE(Logged(u"テンプレートＱＶＤファイルコピー："));

    // The output named in another case is the template itself.
    m_log.clear();
    std::filesystem::remove(Path("out.qvd").ToUtf8());
    CCptGraphPaths paths = m_doc.GetPaths();
    paths.m_strOutputPath = Path("TEMPLATE.QVO");
    m_doc.SetPaths(paths);
    EXPECT_EQ(m_doc.LoadTemplate(Path("template.qvo"), 1), 1) << "the file is found whatever its case";
    EXPECT_FALSE(Logged(u"テンプレートＱＶＯファイルコピー："));
    EXPECT_FALSE(std::filesystem::exists(Path("out.qvd").ToUtf8()));

    paths.m_strOutputPath = Path("missing/out.qvo");
    m_doc.SetPaths(paths);
    EXPECT_EQ(m_doc.LoadTemplate(Path("template.qvo"), 1), 0);
    EXPECT_EQ(m_doc.m_strError, u"テンプレートのコピーに失敗しました\n\n[" + Path("template.qvo") + u"]\n ↓\n[" +
                                    Path("missing/out.qvo") + u"]");
    EXPECT_TRUE(Logged(u"-> テンプレートＱＶＯコピーエラー"));
    EXPECT_EQ(m_doc.m_nTemplateItems, 0) << "a failed load leaves the settings reset";
}
