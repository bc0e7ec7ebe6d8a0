// The graph maker's command line read into its mode, paths and kind.

#include <gtest/gtest.h>

#include "tools/CptGraphCreate/CptGraphCommandLine.h"

// ReadCommandLine parses the text, and PathsFor then derives the data path from the parsed line,
// so a row checks both steps in the order in which one feeds the other.
TEST(CptGraphCommandLine, FieldsGiveModePathsAndKind)
{
    const struct {
        const char* what;
        const char16_t* text;
        int commandLine;
        const char16_t *output, *templ;
        // Kind 0 stands for a missing or refused kind: 010 has three digits, 11 is outside the
        // table and +1 is not purely digits, while 03 reads as 3 and 10 is kept.
        int kind;
        const char16_t* data;
    } cases[] = {
        {"output alone: GUI mode", u"  D:\\G\\graph.qvo", 0, u"D:\\G\\graph.qvo", u"", 0, u"D:\\G\\graph-Data.txt"},
        {"four fields", u"D:\\o.qvo,D:\\t.qvo,3,D:\\d.txt", 1, u"D:\\o.qvo", u"D:\\t.qvo", 3, u"D:\\d.txt"},
        {"three digits are no kind", u"o.qvo,t.qvo,010,d.txt", 1, u"o.qvo", u"t.qvo", 0, u"d.txt"},
        {"two digits are", u"o.qvo,t.qvo,03,d.txt", 1, u"o.qvo", u"t.qvo", 3, u"d.txt"},
        {"outside the kind table", u"o.qvo,t.qvo,11,d.txt", 1, u"o.qvo", u"t.qvo", 0, u"d.txt"},
        {"not digits", u"o.qvo,t.qvo,+1,d.txt", 1, u"o.qvo", u"t.qvo", 0, u"d.txt"},
        {"an empty template field still asks for a build", u"out.qvo,", 1, u"out.qvo", u"", 0, u""},
        {"quoted fields", u"\"D:\\a,b\\o.qvo\",\"t.qvo\",10", 1, u"D:\\a,b\\o.qvo", u"t.qvo", 10, u""},
        {"no argument text", u"", 0, u"", u"", 0, u"-Data.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CCptGraphCommandLine line = cptgraph::ReadCommandLine(c.text);
        EXPECT_EQ(line.m_bCommandLine, c.commandLine);
        EXPECT_EQ(line.m_strOutputPath, c.output);
        EXPECT_EQ(line.m_strTemplatePath, c.templ);
        EXPECT_EQ(line.m_nKind, c.kind);
        // With the output alone, D:\G\graph.qvo becomes D:\G\graph-Data.txt; once a template field
        // is present, the fourth field is used as it stands.
        EXPECT_EQ(cptgraph::PathsFor(line).m_strDataPath, c.data);
    }
    EXPECT_EQ(cptgraph::PathsFor(cptgraph::ReadCommandLine(u"D:\\G\\graph.qvo")).m_strCompanionPath, u"D:\\G\\graph.qvd");
    // A caller's one argument arrives as it was, blanks and all.
    EXPECT_EQ(cptgraph::ArgumentText({CString(u"C:\\Program Files\\x.qvo")}), u"C:\\Program Files\\x.qvo");
    // Several arguments are joined with one blank before any splitting at commas.
    EXPECT_EQ(cptgraph::ArgumentText({CString(u"a"), CString(u"b,c")}), u"a b,c");
}
