// The output program's reader of the system settings, on files written in
// a folder of the test's own.
#include "tools/CptOutput/SystemInfoFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"

namespace {

// Each test runs in a new folder under the system's temporary directory, so files written by one
// test cannot be read by another, and a file a test does not write is really absent.
class SystemInfoFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string, and the folder's real name is only known after the call.
        std::string strTemplate = (std::filesystem::temp_directory_path() / "kw_sysinfo_XXXXXX").string();
        ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
        m_strDir = strTemplate;
    }
    void TearDown() override { std::filesystem::remove_all(m_strDir); }
    // The text in code page 932, as the system's settings files are.
    void Write(const char* pszName, const std::u16string& text)
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before Read opens it. Writing a name a second time replaces the earlier content.
        std::ofstream(m_strDir + "/" + pszName, std::ios::binary) << kw::Utf16ToCp932(text);
    }
    CString Folder() const { return CString(m_strDir + "/"); }

    std::string m_strDir;
};

} // namespace

// One system file holds a line for each kind of value, well formed and not, followed by more list
// lines than the reader keeps.
TEST_F(SystemInfoFile, ValueKindsOfTheSystemFile)
{
    std::u16string text =
        u"SetQvsFolder=\"D:\\Qvs\\\",\"局A\",\"3\"\r\n"
        u"SetHardInformation=C0.A8.00.0A,C0.A8.00.01,\"PC1\",opt1\r\n"
        u"SetSoftInformation=12,a,\"b\",c\r\n"
        u"SetCptDrawPrintColor=FF,1234ABCD,xyz\r\n"
        u"SetCptDrawDmmySave=0000FFFF,42\r\n"
        u"SetCommTCPIP=3001port\r\n"
        u"setcommipx=5\r\n"
        u"SetInitialFolder=\"C:\\init\r\n"
        u"SetFileInformation=plain\r\n"
        u"SetCptDrawComboHight=\"12\"\r\n"
        u"SetCptDrawSafetyEriaXsiz=0.85\r\n"
        u"Set3DPluginFolder=\"/x\"\r\n"
        u"Set3DTransitionFolder=/x\r\n"
        u"\r\n";
    // One line more than is kept: W0 to W63 fill the 64 places and W64 is dropped, so the first
    // lines win.
    for (int i = 0; i < 65; ++i) text += u"SetWatchFolder=\"W" + kw::Utf8ToUtf16(std::to_string(i)) + u"\",second\r\n";
    // With the full line above, this makes 258 hardware lines for 256 places. The full line stays
    // at index 0 and the first of these is index 1.
    for (int i = 0; i < 257; ++i) text += u"SetHardInformation=01.02.03.04\r\n";
    Write("CptSystem.Env", text);

    CSystemInfoFile info;
    EXPECT_EQ(info.Read(Folder()), 1);
    ASSERT_EQ(info.m_QvsFolder.size(), 1u);
    EXPECT_EQ(info.m_QvsFolder[0].strColumn[0], CString(u"D:\\Qvs\\"));
    EXPECT_EQ(info.m_QvsFolder[0].strColumn[1], CString(u"局A"));
    // The m_arr lists hold the same data turned round, one list per column: index 2 gathers the
    // third column of the lines, here the single "3".
    EXPECT_EQ(info.m_arrQvsFolder[2], std::vector<CString>{u"3"});
    ASSERT_EQ(info.m_HardInfo.size(), 256u);
    // The parts are hexadecimal, the first in the highest byte: C0.A8.00.0A becomes 0xC0A8000A.
    EXPECT_EQ(info.m_HardInfo[0].dwIP, 0xC0A8000Au);
    EXPECT_EQ(info.m_HardInfo[0].dwIP2, 0xC0A80001u);
    EXPECT_EQ(info.m_HardInfo[0].strText[0], CString(u"PC1"));
    EXPECT_EQ(info.m_HardInfo[0].strText[1], CString(u"opt1"));
    EXPECT_EQ(info.m_HardInfo[1].dwIP, 0x01020304u);
    ASSERT_EQ(info.m_SoftInfo.size(), 1u);
    EXPECT_EQ(info.m_SoftInfo[0].nNumber, 12);
    EXPECT_EQ(info.m_SoftInfo[0].strText[1], CString(u"b"));
    // A short colour fills from the highest digit, so FF gives 0xFF000000 and not 0x000000FF.
    // Eight digits are taken as they stand, and text that is not hexadecimal gives 0.
    EXPECT_EQ(info.m_dwPrintColor[0], 0xFF000000u);
    EXPECT_EQ(info.m_dwPrintColor[1], 0x1234ABCDu);
    EXPECT_EQ(info.m_dwPrintColor[2], 0u);
    EXPECT_EQ(info.m_dwDmmySave, 0x0000FFFFu);
    // The second value of this key is decimal, unlike the first: 42 stays 42.
    EXPECT_EQ(info.m_nDmmySave, 42);
    ASSERT_EQ(info.m_WatchFolder.size(), 64u);
    EXPECT_EQ(info.m_WatchFolder[63].strFolder, CString(u"W63"));
    EXPECT_EQ(info.m_arrWatchFolder[1].size(), 64u);
    EXPECT_EQ(info.GetNumber(u"SetCommTCPIP="), 3001);
    EXPECT_EQ(info.GetNumber(u"SetCommIPX="), -1) << "keys compare with case";
    // The line has no closing quote; the text then ends with the line, and the opening quote is
    // still removed.
    EXPECT_EQ(info.GetText(u"SetInitialFolder="), CString(u"C:\\init"));
    EXPECT_EQ(info.GetText(u"SetFileInformation="), CString(u"plain"));
    // Quotes are not removed for every key: this one returns them as part of the text.
    EXPECT_EQ(info.GetText(u"SetCptDrawComboHight="), CString(u"\"12\""));
    EXPECT_DOUBLE_EQ(info.GetReal(u"SetCptDrawSafetyEriaXsiz="), 0.85);
    // These two keys are looked up without the equals sign. Quoted text is taken from between its
    // quotes, while unquoted text begins right after the key and so keeps the sign.
    EXPECT_EQ(info.GetText(u"Set3DPluginFolder"), CString(u"/x"));
    EXPECT_EQ(info.GetText(u"Set3DTransitionFolder"), CString(u"=/x"));
    EXPECT_EQ(info.GetText(u"SetCommFile="), CString());
    EXPECT_EQ(info.GetNumber(u"SetWebMode="), -1);
}

TEST_F(SystemInfoFile, DrawingFileWinsAndTheIniHasItsRules)
{
    Write("CptSystem.Env", u"SetCptDrawFolderFile=\"D:\\sys\"\r\nSetCptDrawDispMode=1\r\nSetQvsMode=4\r\n");
    Write("CptDraw.Env", u"SetCptDrawFolderFile=\"D:\\draw\"\r\nSetQvsMode=9\r\n");
    Write("CptSystem.ini", u"[CommonSet]\r\nDivMax=10\r\nCptOrderOutputPath=" + std::u16string(300, u'p') +
                               u"\r\n[HD]\r\nBgColor=0x112233\r\n[QvsPrgMent]\r\nQvsCopyAddress=A1234\r\n");
    CSystemInfoFile info;
    EXPECT_EQ(info.Read(Folder()), 1);
    EXPECT_EQ(info.GetText(u"SetCptDrawFolderFile="), CString(u"D:\\draw"));
    EXPECT_EQ(info.GetNumber(u"SetCptDrawDispMode="), 1);
    EXPECT_EQ(info.GetNumber(u"SetQvsMode="), 4) << "only drawing keys come from the drawing file";
    // DivMax is held between 40 and 260: 10 is raised to 40 here, and 500 is lowered to 260 below.
    EXPECT_EQ(info.m_nDivMax, 40);
    EXPECT_EQ(info.m_strCptOrderOutputPath.GetLength(), 254);
    // The ini gives red, green, blue from the left, while the stored value has red in the lowest
    // byte, so 0x112233 turns into 0x332211. The SD colour is not in the ini and keeps its
    // default.
    EXPECT_EQ(info.m_dwHDBgColor, 0x332211u);
    EXPECT_EQ(info.m_dwSDBgColor, 0xFFCCFFu);
    EXPECT_EQ(info.m_strQvsCopyAddress, CString(u"A123"));

    Write("CptSystem.ini", u"[CommonSet]\r\nDivMax=500\r\n");
    info.Read(Folder());
    EXPECT_EQ(info.m_nDivMax, 260);
}

TEST_F(SystemInfoFile, MissingFilesGiveTheDefaults)
{
    CSystemInfoFile info;
    EXPECT_EQ(info.Read(Folder()), 0);
    EXPECT_EQ(info.GetText(u"SetCptDrawFolderFile="), CString());
    EXPECT_EQ(info.GetNumber(u"Set3DFlag="), -1);
    EXPECT_TRUE(info.m_QvsFolder.empty());
    EXPECT_EQ(info.m_nDivMax, 40);
    EXPECT_EQ(info.m_dwHDBgColor, 0xFFCC99u);
    EXPECT_EQ(info.m_dwPrOutBgColor, 0xFF000000u);
    EXPECT_EQ(info.m_strQvsCopyAddress, CString(u"Z950"));

    // The drawing file is read without the system file; a second reading
    // of the system file starts from empty lists.
    Write("CptDraw.Env", u"SetCptDrawFolderMovie=\"M\"\r\n");
    // The result speaks for the system file alone: it is 0 although the drawing file was found and
    // its value is available.
    EXPECT_EQ(info.Read(Folder()), 0);
    EXPECT_EQ(info.GetText(u"SetCptDrawFolderMovie="), CString(u"M"));
    Write("CptSystem.Env", u"SetQvsScFolder=\"a\",\"b\"\r\n");
    info.Read(Folder());
    // The repeated call is the point of the check: if the lists were not emptied first, the one
    // line would be counted twice.
    info.Read(Folder());
    EXPECT_EQ(info.m_QvsScFolder.size(), 1u);
    EXPECT_EQ(info.m_arrQvsScFolder[1], std::vector<CString>{u"b"});
}
