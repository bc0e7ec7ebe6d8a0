// The catalogue's logo values as a program without the catalogue panes
// reads them from its own folder.

#include "engine/command/CatalogueSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Each case writes DknInfo.ini afresh and loads it. A missing file or key yields an empty string
// or 0, and keys count only inside the LOGO section, whose name matches in either case.
TEST(CatalogueSettings, LogoValuesOfDknInfo)
{
    std::string tmpl = ::testing::TempDir() + "kwcataloguetest.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // The folder is passed with its closing slash, and the file name is appended directly to it.
    const std::string strFolder = std::string(tmpl) + "/";
    const struct {
        const char* what;
        const char* text;   // null: no file
        const char* dir;
        int edge, width, height;
    } cases[] = {
        {"no file", nullptr, "", 0, 0, 0},
        {"every key", "[LOGO]\r\nLogoSampleDir=D:\\Logo\\Sample\r\nIsIncludeEdge=1\r\nOriginalWidth=1200\r\n"
                      "OriginalHeight=240\r\n", "D:\\Logo\\Sample", 1, 1200, 240},
        {"keys of another section", "[EDGE]\r\nOriginalWidth=1200\r\n", "", 0, 0, 0},
        {"any nonzero edge flag", "[logo]\r\nIsIncludeEdge=7\r\nOriginalWidth=-3\r\n", "", 1, -3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that the case without a file cannot read an earlier one.
        std::filesystem::remove(strFolder + "DknInfo.ini");
        // The temporary stream closes at the end of this statement, so the text is complete before
        // loading.
        if (c.text) std::ofstream(strFolder + "DknInfo.ini", std::ios::binary) << c.text;
        const CCatalogueSettings s = LoadCatalogueSettings(CString(strFolder.c_str()));
        EXPECT_EQ(s.strLogoSampleDir.ToUtf8(), c.dir);
        // The edge flag is reduced to 0 or 1, so 7 reads as 1, while a width of -3 is kept as it
        // stands.
        EXPECT_EQ(s.bIncludeEdge, c.edge);
        EXPECT_EQ(s.nOriginalWidth, c.width);
        EXPECT_EQ(s.nOriginalHeight, c.height);
    }
    std::filesystem::remove_all(tmpl);
}

} // namespace
