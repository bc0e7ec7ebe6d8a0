/*
 * Checks how CKWCommon splits a scene path into its texts and builds the lock folder path from
 * them. The fixture writes the environment file into a test folder, each test writes the layout
 * flag with SetLayout, and CTestKWCommon then points the code at that folder. The layout decides
 * the order of the folders and where the suffix sits, so splitting and building are both run over
 * layouts 0, 3 and 4.
 */
#include "system/base/KWCommon.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"

namespace {

// Reads its "CptSystem.ini" and "CptSystem.Env" from a test folder in
// place of the program's own.
class CTestKWCommon : public CKWCommon {
public:
    explicit CTestKWCommon(std::string strFolder) : m_strFolder(std::move(strFolder)) {}

protected:
    CString GetModuleFolder() const override { return CString(m_strFolder + "/"); }

private:
    std::string m_strFolder;
};

class CKWCommonTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        // The retry setting is static and outlives the fixture, so TearDown has to put 3 and 200
        // back for the tests that run later.
        CVyrFiles::SetRetry(0, 0);
        // The FF FE mark and the byte pairs make this UTF-16 little-endian text. Store 7 has its
        // scenes in D:\SC and its locks under F:\ScStore; store 8 has D:\Other and F:\Sc2.
        std::ofstream(m_strRoot + "/CptSystem.Env", std::ios::binary)
            << "\xFF\xFE"
            << kw::Utf16UnitsToLeBytes(u"SETQVSFOLDER=E:\\QVS,D:\\SC,F:\\ScStore\\,7,x\r\n"
                                       u"SETQVSFOLDER=E:\\QVS2,D:\\Other,F:\\Sc2,8,y\r\n");
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    void SetLayout(int nLayout) const
    {
        std::ofstream(m_strRoot + "/CptSystem.ini") << "[CommonSet]\r\nProgManagementFlag=" << nLayout << "\r\n";
    }
};

} // namespace

TEST_F(CKWCommonTest, PathsTakenApartByLayout)
{
    // Layout 3 puts PROG before DAY and gives the suffix a folder of its own. Layout 4 joins the
    // suffix to PROG with a dot, and a name without that dot is refused.
    const struct { int layout; const char16_t* path; bool ok; const char16_t *root, *first, *second, *suffix; } cases[] = {
        {0, u"D:\\SC\\DAY\\PROG\\x.dat", true, u"D:\\SC", u"DAY", u"PROG", u""},
        {3, u"D:\\SC\\PROG\\DAY\\T1\\x.dat", true, u"D:\\SC", u"DAY", u"PROG", u"T1"},
        {4, u"D:\\SC\\DAY\\PROG.T1A\\x.dat", true, u"D:\\SC", u"DAY", u"PROG", u"T1A"},
        {4, u"D:\\SC\\DAY\\PROG\\x.dat", false, u"", u"", u"", u""},
        {0, u"D:\\x.dat", false, u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.path).ToUtf8());
        SetLayout(c.layout);
        CTestKWCommon common(m_strRoot);
        CString strRoot, strFirst, strSecond, strSuffix;
        EXPECT_EQ(common.GetSCPathData(c.path, strRoot, strFirst, strSecond, strSuffix), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(strRoot, CString(c.root));
        EXPECT_EQ(strFirst, CString(c.first));
        EXPECT_EQ(strSecond, CString(c.second));
        EXPECT_EQ(strSuffix, CString(c.suffix));
    }
}

TEST_F(CKWCommonTest, SceneStoreFoundByItsSecondText)
{
    SetLayout(0);
    CTestKWCommon common(m_strRoot);
    UINT nNumber = 99;
    CString strFirst, strSecond, strSuffix;
    // d:\sc matches the entry D:\SC without regard to case, and 7 is that entry's fourth text.
    EXPECT_TRUE(common.GetSCPathData(u"d:\\sc\\DAY\\PROG\\x.dat", nNumber, strFirst, strSecond, strSuffix));
    EXPECT_EQ(nNumber, 7u);
    nNumber = 99;
    // A path in no listed store still succeeds but leaves the number as the caller set it, hence
    // the 99 put in beforehand.
    EXPECT_TRUE(common.GetSCPathData(u"Z:\\None\\DAY\\PROG\\x.dat", nNumber, strFirst, strSecond, strSuffix));
    EXPECT_EQ(nNumber, 99u);

    // The programme folder, when set, holds the environment instead.
    common.SetProgramFolder(u"D:\\NoEnvHere");
    EXPECT_FALSE(common.GetSCPathData(u"D:\\SC\\DAY\\PROG\\x.dat", nNumber, strFirst, strSecond, strSuffix));
    EXPECT_EQ(common.GetSCLockDirPath(7, u"DAY", u"PROG", u""), CString());
}

TEST_F(CKWCommonTest, LockFolderByLayout)
{
    // An empty suffix becomes T1 in layout 3 and T1A in layout 4. Number 5 is in no entry, so its
    // path merely lacks the store folder, whereas a missing environment gives an empty string.
    const struct { int layout; UINT number; const char16_t *suffix, *expected; } cases[] = {
        {0, 7, u"", u"F:\\ScStore\\DAY\\PROG\\"},
        {3, 7, u"", u"F:\\ScStore\\PROG\\DAY\\T1\\"},
        {4, 8, u"", u"F:\\Sc2\\DAY\\PROG.T1A\\"},
        {4, 8, u"T2", u"F:\\Sc2\\DAY\\PROG.T2\\"},
        {0, 5, u"", u"\\DAY\\PROG\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.expected).ToUtf8());
        SetLayout(c.layout);
        CTestKWCommon common(m_strRoot);
        EXPECT_EQ(common.GetSCLockDirPath(c.number, u"DAY", u"PROG", c.suffix), CString(c.expected));
    }
}
