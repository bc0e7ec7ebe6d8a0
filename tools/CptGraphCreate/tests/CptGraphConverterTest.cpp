// The converter hand-off, with the editor's fake tool standing in for the
// converter in a program folder of the test's own.

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/tests/FakeToolSupport.h"
#include "tools/CptGraphCreate/tests/ChartTemplates.h"

using charttest::CChartTest;

namespace {

// Changes the output path in a copy of the document's paths and stores the whole set back, so the
// other paths keep their values.
void SetOutput(CCptGraphCreateDoc& doc, const char16_t* pszPath)
{
    CCptGraphPaths paths = doc.GetPaths();
    paths.m_strOutputPath = pszPath;
    doc.SetPaths(paths);
}

} // namespace

TEST_F(CChartTest, ConverterGetsTheLineAfterItsName)
{
    // The argument carries the output path without its extension, then its folder. A field with a
    // comma is put in quotes and its inner quotes are doubled, so "H" becomes ""H"".
    const struct { const char* what; const char16_t* output; const char* argument; } cases[] = {
        {"plain path", u"D:\\G\\graph.qvo", ",D:\\G\\graph,D:\\G\\,,00000000,,,1,,,,,1"},
        {"a comma quoted whole", u"D:\\G,\"H\"\\graph.qvo",
         ",\"D:\\G,\"\"H\"\"\\graph\",\"D:\\G,\"\"H\"\"\\\",,00000000,,,1,,,,,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for the row keeps its log to this one run.
        CFakeProgramDir programs({"CptWebConv"});
        m_log.clear();
        SetOutput(m_doc, c.output);
        EXPECT_EQ(m_doc.StartConverter(), 1);
        const std::vector<std::string> lines = programs.LogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.argument);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0], u"0|外部プロセス起動：[CptWebConv.exe" + CString(c.argument) + u"]");
    }
}

TEST_F(CChartTest, ConverterFailuresAreReported)
{
    SetOutput(m_doc, u"D:\\G\\graph.qvo");
    {
        CFakeProgramDir programs;
        EXPECT_EQ(m_doc.StartConverter(), 0);
        ASSERT_EQ(m_log.size(), 2u);
        // Entry 0 is the start line, which is logged before the attempt; the failure follows it.
        EXPECT_EQ(m_log[1], u"9|-> 外部プロセス起動エラー");
    }
    m_log.clear();
    CFakeProgramDir programs({"CptWebConv"});
    ::setenv("KW_FAKE_TOOL_EXIT", "1", 1);
    EXPECT_EQ(m_doc.StartConverter(), 0);
    ::unsetenv("KW_FAKE_TOOL_EXIT");
    ASSERT_EQ(m_log.size(), 2u);
    // The brackets hold the tool's exit code, here the 1 set through the environment.
    EXPECT_EQ(m_log[1], u"9|-> 外部プロセス異常終了[1]");
    EXPECT_EQ(programs.LogLines().size(), 1u) << "it ran";
}
