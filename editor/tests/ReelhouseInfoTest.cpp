#include "editor/app/ReelhouseInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/tests/FakeToolSupport.h"

namespace {

void Touch(const std::string& strPath) { std::ofstream(strPath, std::ios::binary) << "x"; }

// Ten numbered pictures "seq0001.tga" to "seq0010.tga" in the folder, as
// dropped paths.
CStringArray TenNumbered(const std::string& strDir)
{
    CStringArray paths;
    for (int i = 1; i <= 10; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "/seq%04d.tga", i);
        Touch(strDir + szName);
        paths.emplace_back(strDir + szName);
    }
    return paths;
}

} // namespace

TEST(ReelhouseInfo, MovieDropsOfOneMovieFile)
{
    CReelhouseInfo info;
    const std::vector<std::pair<CStringArray, BOOL>> cases = {
        {{}, FALSE},
        {{u"/m/a.avi"}, TRUE},
        {{u"/m/a.MOV"}, TRUE},
        {{u"/m/a.avi", u"/m/b.avi"}, FALSE},
        {{u"/m/a.qvo"}, FALSE},
        {{u"/m/a.tga"}, FALSE},
    };
    for (const auto& [paths, bExpected] : cases)
        EXPECT_EQ(info.IsMovieDrop(paths), bExpected) << (paths.empty() ? std::string() : paths[0].ToUtf8());
}

TEST(ReelhouseInfo, MovieDropsOfAWholeNumberedSequence)
{
    CFakeProgramDir dir;
    const std::string strSeq = dir.Dir() + "/Seq";
    std::filesystem::create_directories(strSeq);
    CStringArray paths = TenNumbered(strSeq);
    CReelhouseInfo info;
    // Names are compared without regard to case.
    paths[4] = CString(strSeq + "/SEQ0005.TGA");
    EXPECT_TRUE(info.IsMovieDrop(paths));
    CStringArray gap = paths;
    gap.erase(gap.begin() + 5);
    EXPECT_FALSE(info.IsMovieDrop(gap));
    Touch(strSeq + "/seq0011.tga");
    EXPECT_FALSE(info.IsMovieDrop(paths));
}

TEST(ReelhouseInfo, MoviesUnderTheRootFolder)
{
    CFakeProgramDir dir;
    CReelhouseInfo info;
    // No settings file: the root is the root separator.
    EXPECT_EQ(info.GetRootDir(), u"\\");
    EXPECT_TRUE(info.IsReelhouseMovie({u"\\store\\a.avi"}));
    EXPECT_TRUE(info.IsReelhouseMovie({u"/store/a.avi"}));
    EXPECT_FALSE(info.IsReelhouseMovie({u"D:\\store\\a.avi"}));

    std::ofstream(dir.PathOf("Reelhouse.ini"), std::ios::binary) << "[Setting]\r\nRootDir=D:\\Movies\r\n";
    EXPECT_EQ(info.GetRootDir(), u"D:\\Movies\\");
    const std::vector<std::pair<CStringArray, BOOL>> cases = {
        {{u"d:/movies/clip.AVI"}, TRUE},
        {{u"D:\\Movies\\sub\\clip.avi"}, TRUE},
        {{u"D:\\Movies\\clip.mov"}, FALSE},
        {{u"D:\\MoviesOld\\clip.avi"}, FALSE},
        {{}, FALSE},
    };
    for (const auto& [paths, bExpected] : cases)
        EXPECT_EQ(info.IsReelhouseMovie(paths), bExpected) << (paths.empty() ? std::string() : paths[0].ToUtf8());
}
