/*
 * Checks how a settings file is read into indexed lines and how a line is split into a name and
 * comma-separated data fields. The tests write files with or without a byte-order mark into a
 * temporary folder and load them, one of them through CCptSystemEnv. The splitting functions are
 * static and are tested on plain strings.
 */
#include "system/base/CptEnvFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrFiles.h"
#include "system/tests/NetTestSupport.h"

namespace {

class CCptEnvFileTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrFiles::SetRetry(0, 0);
    }
    void TearDown() override
    {
        CVyrFiles::SetRetry(3, 200);
        CTempRootTest::TearDown();
    }
    // Writes the mark FF FE and then little-endian units, so the bytes do not depend on the host's
    // own order.
    CString Write(const char* name, const std::u16string& text) const
    {
        const std::string path = m_strRoot + "/" + name;
        std::ofstream(path, std::ios::binary) << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
        return CString(path);
    }
};

TEST_F(CCptEnvFileTest, SettingLinesAreIndexed)
{
    CCptEnvFile file;
    // Three of the seven lines count. The first is dropped for its single leading slash, the
    // others for being a comment, empty or without an equals sign. Indices follow the kept lines,
    // so index 0 is the fifth line.
    const CString strPath = Write("a.Env", u"/SETQVSLOGFOLDER=D:\\Log\r\n"
                                           u"// comment=x\r\n"
                                           u"\r\n"
                                           u"no setting here\r\n"
                                           u" SETQVSLOGTYPE=1\r\n"
                                           u"setqvslogfolder=E:\\Log\r\n"
                                           u"A=B=C\r\n");
    ASSERT_EQ(file.Load(strPath), 1);
    ASSERT_EQ(file.GetEnvCount(), 3);
    // Names come back in upper case, but a leading space is kept as part of the name. Data starts
    // after the first equals sign, so later ones belong to it.
    EXPECT_EQ(CCptEnvFile::GetEnvName(file.GetEnvLine(0)), u" SETQVSLOGTYPE");
    EXPECT_EQ(CCptEnvFile::GetEnvName(file.GetEnvLine(1)), u"SETQVSLOGFOLDER");
    EXPECT_EQ(CCptEnvFile::GetEnvData(file.GetEnvLine(2), 0), u"B=C");
    EXPECT_THROW(file.GetEnvLine(3), std::invalid_argument);
    EXPECT_THROW(file.GetEnvLine(-1), std::invalid_argument);

    // A second load replaces the first; a failed one leaves nothing.
    ASSERT_EQ(file.Load(Write("b.Env", u"X=1\r\n")), 1);
    EXPECT_EQ(file.GetEnvCount(), 1);
    EXPECT_EQ(file.Load(CString(m_strRoot + "/missing.Env")), 0);
    EXPECT_EQ(file.GetEnvCount(), 0);
}

// Settings files written by hand or by an installer carry no byte-order
// mark; they must still give their settings, and a file that gives none
// says so once.
TEST_F(CCptEnvFileTest, FileWithoutAMarkGivesItsSettingsAndAnEmptyOneWarns)
{
    nettest::CLogCapture log;
    const std::string strFolder = m_strRoot + "/plain";
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/CptSystem.Env", std::ios::binary) << "SETQVSLOGFOLDER=D:\\Log\\\r\nSETQVSLOGTYPE=2\r\n";
    CCptSystemEnv env;
    ASSERT_EQ(env.Initial(CString(strFolder)), 1);
    CString strLog;
    env.GetLog(strLog);
    EXPECT_EQ(strLog, u"D:\\Log\\");
    int nType = 0;
    env.GetLogType(nType);
    EXPECT_EQ(nType, 2);
    // Reads the captured log anew at each call, so the same check can show no warning first and
    // one after the second file.
    auto warnings = [&log] {
        std::vector<nettest::CLine> found;
        for (const auto& l : log.Lines())
            if (l.level > 0) found.push_back(l);
        return found;
    };
    EXPECT_TRUE(warnings().empty());

    const CString strPath = Write("none.Env", u"// only a comment\r\n\r\n");
    CCptEnvFile file;
    // The load still succeeds with no settings in it, unlike a missing file, which returns 0; the
    // warning is what tells the user.
    ASSERT_EQ(file.Load(strPath), 1);
    const auto lines = warnings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 1);
    EXPECT_EQ(lines[0].source, u"CCptEnvFile");
    EXPECT_EQ(lines[0].message, u"no setting line in " + strPath);
}

TEST_F(CCptEnvFileTest, DataFields)
{
    // Fields count from 0. A field that exists but is empty returns 1, and one past the end
    // returns 0 and clears the output. A line without an equals sign also returns 0 but leaves the
    // output alone, which the starting text makes visible.
    const struct { const char* what; const char16_t* line; int field; int result; const char16_t* data; } cases[] = {
        {"ends after the equals sign", u"K=", 0, 1, u""},
        {"no second field", u"K=", 1, 0, u""},
        {"empty middle field", u"K=x,,z", 1, 1, u""},
        {"beyond the last field", u"K=x,,z", 3, 0, u""},
        {"quoted comma", u"K=\"x,y\",z", 0, 1, u"x,y"},
        {"after the quoted field", u"K=\"x,y\",z", 1, 1, u"z"},
        {"no equals sign", u"K x", 0, 0, u"untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CString strData = u"untouched";
        EXPECT_EQ(CCptEnvFile::GetEnvData(c.line, c.field, strData), c.result);
        EXPECT_EQ(strData, c.data);
    }
    EXPECT_EQ(CCptEnvFile::GetEnvName(u"no equals"), u"");
}

} // namespace
