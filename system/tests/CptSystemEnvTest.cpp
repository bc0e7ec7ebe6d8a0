/*
 * Checks the system settings read from CptSystem.Env: the file's path, the defaults, the scene
 * stores, the list of machines and the search for a caption's store root. Most tests write a
 * marked UTF-16 file below the temporary root, let CCptSystemEnv::Initial read it, and then ask
 * the getters. The machine test builds one line with the real host name, because the object picks
 * out the settings of the computer it runs on.
 */
#include "system/base/CptSystemEnv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecordFiles.h"

namespace {

// The name this machine's lines must carry: the host name's first label in
// upper case.
std::u16string ThisMachine()
{
    // The zeroed buffer and the size less one leave a terminator even when the host name fills it.
    char szHost[256] = {};
    ::gethostname(szHost, sizeof(szHost) - 1);
    std::string name(szHost);
    name = name.substr(0, name.find('.'));
    // The cast through unsigned char is needed because toupper is undefined for negative values
    // other than EOF.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return kw::Utf8ToUtf16(name);
}

class CCptSystemEnvTest : public CTempRootTest {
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
    // Writes the file of the stored folder "D:\Env" and reads it.
    int Load(CCptSystemEnv& env, const std::u16string& text)
    {
        // This is the host folder that the stored path "D:\Env" maps to; the two have to be kept
        // in step.
        std::filesystem::create_directories(Root() + "/D/Env");
        std::ofstream(Root() + "/D/Env/CptSystem.Env", std::ios::binary)
            << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(text);
        return env.Initial(u"D:\\Env");
    }
};

TEST(CptSystemEnvPath, OneSeparatorInTheFolderForm)
{
    // The separator follows the style of the folder: a leading slash gets a slash, a drive gets a
    // backslash even when it is just "D:". An empty folder gives the bare file name.
    const struct { const char16_t* folder; const char16_t* path; } cases[] = {
        {u"D:\\Env", u"D:\\Env\\CptSystem.Env"},
        {u"D:\\Env\\", u"D:\\Env\\CptSystem.Env"},
        {u"/opt/kw/prog", u"/opt/kw/prog/CptSystem.Env"},
        {u"/opt/kw/prog/", u"/opt/kw/prog/CptSystem.Env"},
        {u"D:", u"D:\\CptSystem.Env"},
        {u"", u"CptSystem.Env"},
    };
    for (const auto& c : cases) EXPECT_EQ(CptSystemEnvPath(c.folder), CString(c.path)) << CString(c.folder).ToUtf8();
}

TEST_F(CCptSystemEnvTest, DefaultsWithoutAFile)
{
    CCptSystemEnv env;
    // Initial reports the missing file with 0, yet the getters must work afterwards. The -1 put
    // into the outputs shows that a default was really written.
    EXPECT_EQ(env.Initial(CString(m_strRoot + "/none").GetString()), 0);
    int n = -1;
    env.GetTarryONInfomation(n);
    EXPECT_EQ(n, 1);
    env.GetSDHDFlag(n);
    EXPECT_EQ(n, 3);
    env.GetStartDispMode(n);
    EXPECT_EQ(n, 4);
    env.GetMixInfomation(n);
    EXPECT_EQ(n, 0);
    CString a, b;
    EXPECT_EQ(env.GetQVSList(a, b, 0), 0);
    EXPECT_EQ(env.GetScList(a, b, 0), 0);
    // An index past the list is an ordinary answer of 0, whereas a negative one throws.
    EXPECT_THROW(env.GetQVSList(a, b, -1), std::invalid_argument);
    EXPECT_EQ(env.GetIPInfomationText(), u"0.0.0.0");
    LONG l = -1;
    env.GetIPInfomation2(l);
    EXPECT_EQ(l, 0);
}

TEST_F(CCptSystemEnvTest, SceneStoresAndFolders)
{
    CCptSystemEnv env;
    ASSERT_EQ(Load(env, u"SETQVSFOLDER=D:\\QVS1\\,,D:\\SC1\\,-5,four,7\r\n"
                        u"SETQVSFOLDER=D:\\QVS2\\,second\r\n"
                        u"SETQVSINITIALFOLDER=D:\\QVS2\\\r\n"
                        u"SETQVSLOGFOLDER=D:\\Log1\r\n"
                        u"setqvslogfolder=D:\\Log2\r\n"
                        u"SETQVSLOGTYPE=1\r\n"
                        u"SETAUTOCAPTOMODE=37\r\n"
                        u"SET3DTRANSITIONFOLDER=D:\\3D\\Trans\r\n"),
              1);
    CString strFolder, strSecond, strFourth;
    int nNumber = -1;
    UINT nNumber2 = 0;
    ASSERT_EQ(env.GetQVSList(strFolder, strSecond, nNumber, strFourth, nNumber2, 0), 1);
    // The second field of this store is empty, so the store's folder stands in for it. The number
    // -5 is not accepted and reads as 0.
    EXPECT_EQ(strSecond, u"D:\\QVS1\\");
    EXPECT_EQ(nNumber, 0);
    EXPECT_EQ(strFourth, u"four");
    EXPECT_EQ(nNumber2, 7u);
    ASSERT_EQ(env.GetQVSList(strFolder, strSecond, nNumber, strFourth, 1), 1);
    EXPECT_EQ(strSecond, u"second");
    EXPECT_EQ(strFourth, u"");
    EXPECT_EQ(nNumber, 0);
    EXPECT_EQ(env.GetScList(strFolder, strSecond, 1), 1);
    EXPECT_EQ(strFolder, u"");
    int nPos = -1;
    ASSERT_EQ(env.GetQVSInitPos(nPos), 1);
    EXPECT_EQ(nPos, 1);

    CString strLog;
    env.GetLog(strLog);
    // Names are compared without regard to case and the later line wins, so the lower-case one
    // replaces Log1.
    EXPECT_EQ(strLog, u"D:\\Log2");
    int n = 0;
    env.GetLogType(n);
    EXPECT_EQ(n, 1);
    env.GetAutoMode(n);
    EXPECT_EQ(n, 3);
    env.Get3DTransPath(strLog);
    EXPECT_EQ(strLog, u"D:\\3D\\Trans");

    // Nothing is cleared: a second reading lists the stores again.
    ASSERT_EQ(env.Initial(u"D:\\Env"), 1);
    // Two stores were read twice, which makes four: index 3 exists and 4 does not.
    EXPECT_EQ(env.GetQVSList(strFolder, strSecond, 3), 1);
    EXPECT_EQ(env.GetQVSList(strFolder, strSecond, 4), 0);
}

TEST_F(CCptSystemEnvTest, ThisMachineAndOthers)
{
    const std::u16string me = ThisMachine();
    ASSERT_FALSE(me.empty());
    std::u16string lower = u"other";
    CCptSystemEnv env;
    // The address columns are hexadecimal bytes, so C0.a8.01.0A is 192.168.1.10. The name in the
    // third column ties a line to a machine. The third line has no name and is not counted, which
    // leaves three machines from four lines.
    ASSERT_EQ(Load(env, u"SETHARDINFORMATION=0A.00.00.01,,OTHER,,99999999,99999999999999999999999999999999,9\r\n"
                        u"SETHARDINFORMATION=C0.a8.01.0A,0a.0b.0c.0d," + me +
                            u",x,1234567,0000000000999999\r\n"
                            u"SETHARDINFORMATION=01.02.03.04,,,,9\r\n"
                            u"SETHARDINFORMATION=0B.00.00.01,,lowername,,5\r\n"),
              1);
    EXPECT_EQ(env.GetMachinCount(), 3);
    EXPECT_EQ(env.GetIPInfomationText(), u"192.168.1.10");
    LONG l = 0;
    env.GetIPInfomation(l);
    EXPECT_EQ(static_cast<DWORD>(l), 0xC0A8010Au);
    env.GetIPInfomation2(l);
    EXPECT_EQ(static_cast<DWORD>(l), 0x0A0B0C0Du);
    int n = -1;
    env.GetMixInfomation(n); // column 4 of 7 characters: the group keeps its defaults
    EXPECT_EQ(n, 0);
    env.GetLineIN1Infomation(n); // 9 is no line-input mode
    EXPECT_EQ(n, 0);
    env.GetLineIN6Infomation(n);
    EXPECT_EQ(n, 0);
    env.GetLiveModeInfomation(n);
    EXPECT_EQ(n, 0);
    env.GetAnimeSWInfomation(n); // beyond the column's end
    EXPECT_EQ(n, 1);
    env.GetSDHDFlag(n); // the other machine's options do not count
    EXPECT_EQ(n, 3);

    EXPECT_EQ(env.GetMachinIP(0), 0x0A000001u);
    EXPECT_EQ(env.GetMachinMix(0), 9);
    // The first line has a last column and gives 9; this machine's line stops before it and gives
    // 0.
    EXPECT_EQ(env.GetMachinRS2(0), 9);
    EXPECT_EQ(env.GetMachinRS2(1), 0);
    EXPECT_EQ(env.GetMachinName(3), nullptr);
    EXPECT_EQ(*env.GetMachinName(2), u"lowername");

    // A name written in lower case is never this machine, but is found.
    DWORD dwIP = 0;
    env.SearchIP(u"LOWERNAME", dwIP);
    // The search by name ignores case, unlike the match for this machine.
    EXPECT_EQ(dwIP, 0x0B000001u);
    CString strName;
    env.SearchMachin(0x0A000001u, strName);
    EXPECT_EQ(strName, u"OTHER");
    env.SearchMachin(0xC0A8010Bu, strName);
    // No line has this address, so the address itself is returned as text: C0A8010B gives
    // 192.168.1.11.
    EXPECT_EQ(strName, u"192.168.1.11");
}

TEST_F(CCptSystemEnvTest, SceneStoreRootOfACaption)
{
    CCptSystemEnv env;
    ASSERT_EQ(Load(env, u"SETQVSFOLDER=D:\\QVS1\\,,D:\\SC1\\,1\r\n"
                        u"SETQVSFOLDER=D:\\QVS2\\,,D:\\SC2\\,2\r\n"),
              1);
    // With a store number the path is not looked at: 2 gives the second store, and the unknown 9
    // gives an empty root. With 0 the path decides. For address 32005 the root is what stands
    // before a\005\a005, in lower case, and the title must be the area letter with the same three
    // digits. For address 1 the path is compared with the SC folders, ignoring case, and the
    // matching store's first folder is the answer.
    const struct { const char* what; const char16_t* path; int address; int store; const char16_t* root; } cases[] = {
        {"lower-case area", u"D:\\Store\\Main\\a\\005\\a005.qvo", 32005, 0, u"d:\\store\\main\\"},
        {"title of another number", u"D:\\Store\\Main\\a\\005\\a006.qvo", 32005, 0, u""},
        {"title not four characters", u"D:\\Store\\Main\\a\\005\\a0055.qvo", 32005, 0, u""},
        {"folder too short", u"\\a\\005\\a005.qvo", 32005, 0, u""},
        {"shortest folder", u"D:\\a\\005\\a005.qvo", 32005, 0, u"d:\\"},
        {"store number", u"X:\\any", 1001, 2, u"D:\\QVS2\\"},
        {"unknown store number", u"X:\\any", 1001, 9, u""},
        {"SC folder of the path", u"d:\\sc2\\A\\001\\A001.qvo", 1, 0, u"D:\\QVS2\\"},
        {"no SC folder", u"E:\\A\\001\\A001.qvo", 1, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CVyrRecordFiles::GetCompDBFolder(c.path, &env, c.address, c.store), c.root);
    }
}

} // namespace
