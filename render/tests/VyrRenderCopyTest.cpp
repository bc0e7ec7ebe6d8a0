// CopyQvoData on small folders made by the test: the checks before any
// file, the new path, the table of files and the case of their names.

#include "render/VyrRenderCaptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "render/VyrRenderLibrary.h"

namespace {

// The tests pass drive paths to the export and look at the same folders through their real place
// under the test root. Source and target are made anew for each test, so what lies in the target
// was put there by the test or the copy.
class VyrRenderCopyTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // "D:\..." lies under $KW_ROOT/D.
        m_strSource = Root() + "/D/Caption/A/001/";
        m_strTarget = Root() + "/D/Out/";
        std::filesystem::create_directories(m_strSource);
        std::filesystem::create_directories(m_strTarget);
    }
    void Write(const std::string& strName, const std::string& strText = "x") const
    {
        std::ofstream(m_strSource + strName, std::ios::binary) << strText;
    }
    // A set makes the comparison independent of the directory's order. Folders are listed as well
    // as files, which matters where a folder blocks a copy.
    std::set<std::string> Copied() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_strTarget))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Reads the bytes unchanged. A file that is missing or empty gives an empty string.
    static std::string Read(const std::string& strPath)
    {
        std::ostringstream text;
        text << std::ifstream(strPath, std::ios::binary).rdbuf();
        return text.str();
    }
    static int Copy(const char16_t* pszSource, const char16_t* pszFolder, std::u16string& strResult,
                    unsigned int nSize)
    {
        // The buffer is one character longer than the size passed on and filled with '#', so a
        // write by the export can be seen.
        std::u16string buffer(nSize + 1, u'#');
        std::lock_guard lock(VyrRenderLock());
        const int nResult = VyrCopyQvoData(pszSource, pszFolder, buffer.data(), nSize);
        // Takes the text up to the first terminator. If the export wrote nothing there is none,
        // and all nSize + 1 marks come back.
        strResult = buffer.substr(0, buffer.find(u'\0'));
        return nResult;
    }

    std::string m_strSource;
    std::string m_strTarget;
};

TEST_F(VyrRenderCopyTest, ChecksComeBeforeAnyFile)
{
    Write("A001.qvo");
    std::ofstream(Root() + "/D/plain.txt") << "not a folder";
    // This path has 15 characters, so a buffer of 15 has no room for the terminator and is refused
    // with 2. The next test shows that 16 is enough.
    const std::u16string strNewPath = u"D:\\Out\\A001.qvo";
    const struct {
        const char* pszWhat;
        const char16_t* pszSource;
        const char16_t* pszFolder;
        unsigned int nSize;
        int nResult;
    } s_cases[] = {
        {"null source", nullptr, u"D:\\Out", 260, 2},
        {"null folder", u"D:\\Caption\\A\\001\\A001.qvo", nullptr, 260, 2},
        {"missing source", u"D:\\Caption\\A\\001\\A002.qvo", u"D:\\Out", 260, 4},
        {"missing destination", u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\Missing", 260, 14},
        {"destination is a file", u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\plain.txt", 260, 14},
        {"buffer of the path's length", u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\Out",
         static_cast<unsigned int>(strNewPath.size()), 2},
    };
    for (const auto& c : s_cases) {
        SCOPED_TRACE(c.pszWhat);
        std::u16string strResult;
        EXPECT_EQ(Copy(c.pszSource, c.pszFolder, strResult, c.nSize), c.nResult);
        // After a refusal the caller's buffer must be untouched: for the size of 15, all 16 marks
        // are still there.
        EXPECT_EQ(strResult, std::u16string(c.nSize + 1, u'#'));
        EXPECT_TRUE(Copied().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(Root() + "/D/Missing"));
    std::lock_guard lock(VyrRenderLock());
    // Called directly, because the Copy helper always passes a buffer and could not show a null
    // one.
    EXPECT_EQ(VyrCopyQvoData(u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\Out", nullptr, 260), 2);
    EXPECT_TRUE(Copied().empty());
}

TEST_F(VyrRenderCopyTest, TheNewPathHasOneSeparatorAndAnExistingCopyIsReplaced)
{
    Write("A001.qvo", "new caption");
    Write("A001.qvd", "new pictures");
    std::ofstream(m_strTarget + "A001.qvo") << "old";
    // A separator is added only if the folder does not end in one already; a closing slash counts
    // and is kept as it is.
    const struct {
        const char16_t* pszFolder;
        const char16_t* pszNewPath;
    } s_cases[] = {
        {u"D:\\Out", u"D:\\Out\\A001.qvo"},
        {u"D:\\Out\\", u"D:\\Out\\A001.qvo"},
        {u"D:\\Out/", u"D:\\Out/A001.qvo"},
    };
    for (const auto& c : s_cases) {
        std::u16string strResult;
        EXPECT_EQ(Copy(u"D:\\Caption\\A\\001\\A001.qvo", c.pszFolder, strResult, 260), 0);
        EXPECT_EQ(strResult, c.pszNewPath);
    }
    // Only the .qvo was named, but the .qvd of the same base name comes with it.
    EXPECT_EQ(Copied(), (std::set<std::string>{"A001.qvo", "A001.qvd"}));
    EXPECT_EQ(Read(m_strTarget + "A001.qvo"), "new caption");
    std::u16string strResult;
    // Passes 15 characters plus the terminator, the smallest size that fits.
    EXPECT_EQ(Copy(u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\Out", strResult,
                   static_cast<unsigned int>(std::u16string(u"D:\\Out\\A001.qvo").size() + 1)),
              0);
}

TEST_F(VyrRenderCopyTest, ASceneStoreCaptionTakesItsSetAndTheFoldersEffectFiles)
{
    // A folder made on Windows spells some names in other cases; the copy
    // takes the table's spelling.
    for (const char* pszName : {"A001.dat", "A001.qvo", "a001.QVD", "A001-HD.TGA", "A001-Anime.tga", "A001-HR07.tga",
                                "A001-8KVR99.tga", "A001.lm3d", "CptEvIn.sld", "cptevout.VFX", "B001.qvo",
                                "A001-HR100.tga", "A001-XX.tga"})
        Write(pszName, pszName);
    // A folder with the caption's base name must not appear among the copies.
    std::filesystem::create_directories(m_strSource + "A001.bmp");
    std::u16string strResult;
    EXPECT_EQ(Copy(u"D:\\Caption\\A\\001\\A001.dat", u"D:\\Out", strResult, 260), 0);
    EXPECT_EQ(strResult, u"D:\\Out\\A001.dat");
    // Ten of the thirteen files are taken. B001.qvo belongs to another caption, "-HR" takes two
    // digits such as 07 but not 100, and "-XX" is no ending of the set.
    EXPECT_EQ(Copied(), (std::set<std::string>{"A001.dat", "A001.qvo", "A001.qvd", "A001-HD.tga", "A001-Anime.tga",
                                               "A001-HR07.tga", "A001-8KVR99.tga", "A001.lm3d", "CptEvIn.sld",
                                               "CptEvOut.vfx"}));
    // Each file holds its own source name as text, so this shows that the renamed copy came from
    // "A001-HD.TGA".
    EXPECT_EQ(Read(m_strTarget + "A001-HD.tga"), "A001-HD.TGA");
}

TEST_F(VyrRenderCopyTest, AFailedCopyStopsTheRunWithWhatWasCopiedBefore)
{
    Write("A001.qvo");
    Write("A001.qvd");
    Write("A001.dat");
    // A folder where the second file's copy must go cannot be replaced.
    std::filesystem::create_directories(m_strTarget + "A001.qvd");
    std::u16string strResult;
    EXPECT_EQ(Copy(u"D:\\Caption\\A\\001\\A001.qvo", u"D:\\Out", strResult, 260), 3);
    // The new path is given back even though the copy failed with 3.
    EXPECT_EQ(strResult, u"D:\\Out\\A001.qvo");
    // The .qvo was copied, and "A001.qvd" is the blocking folder itself. The .dat comes later in
    // the order and is missing, which shows that the run stopped at the failure.
    EXPECT_EQ(Copied(), (std::set<std::string>{"A001.qvo", "A001.qvd"}));
    EXPECT_TRUE(std::filesystem::is_directory(m_strTarget + "A001.qvd"));
}

} // namespace
