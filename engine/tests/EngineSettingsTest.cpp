// The settings objects: the environment file, the engine INI file, the
// system INI and the system environment, each read from a private program
// folder under a private $KW_ROOT.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/command/CptDrawEnv.h"
#include "engine/command/CptDrawIni.h"
#include "engine/command/CptSystemEnv2.h"
#include "engine/command/CptSystemIni.h"
#include "engine/tests/ScopedEnv.h"
#include "platform/CodePage.h"
#include "system/base/VyrLog.h"

namespace {

class CSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwsettingstest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strRoot = tmpl;
        m_strProgram = m_strRoot + "/program";
        std::filesystem::create_directories(m_strProgram);
        m_root.emplace_back(std::make_unique<CScopedEnv>("KW_ROOT", m_strRoot));
        m_root.emplace_back(std::make_unique<CScopedEnv>("KW_PROGRAM_DIR", m_strProgram));
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int) -> int64_t {
                auto* self = static_cast<CSettingsTest*>(p);
                if (level == 0 && type == 0 && std::u16string(s) == u"CCptDrawIni") self->m_lines.emplace_back(m);
                return 1;
            },
            this);
    }
    void TearDown() override
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        m_root.clear();
        std::filesystem::remove_all(m_strRoot);
    }

    // A file beside the program: UTF-16LE with a byte-order mark, or CP932.
    void WriteProgramFile(const char* pszName, const std::u16string& strText, bool bUtf16) const
    {
        std::ofstream out(m_strProgram + "/" + pszName, std::ios::binary);
        if (bUtf16) out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strText);
        else out << kw::Utf16ToCp932(strText);
    }

    std::string m_strRoot, m_strProgram;
    std::vector<std::unique_ptr<CScopedEnv>> m_root;
    std::vector<std::u16string> m_lines;
};

std::u16string Str(const char16_t* psz) { return psz ? std::u16string(psz) : std::u16string(u"(null)"); }

struct IntCase {
    const char* what;
    int value, expected;
};

void ExpectInts(std::initializer_list<IntCase> cases)
{
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, c.expected);
    }
}

} // namespace

TEST_F(CSettingsTest, DrawEnvMissingFileKeepsConstructionValues)
{
    CCptDrawEnv env;
    EXPECT_EQ(env.Initial(), 0);
    EXPECT_EQ(env.GetSetCptDrawNtscRgb100(), 255);
    EXPECT_EQ(env.GetSetCptDrawNtscRgb0(), 0);
    EXPECT_EQ(env.GetSetCptDrawNtscUplevel(), 130);
    EXPECT_EQ(env.GetSetCptDrawNtscLolevel(), -40);
    EXPECT_EQ(Str(env.GetSetCptDrawFolderForm()), u"");
    EXPECT_EQ(CCptDrawEnv::GetProgramDirectory(), CString(m_strProgram + "/"));
    EXPECT_EQ(CCptDrawIni::GetProgramDirectory(), CCptDrawEnv::GetProgramDirectory());
}

TEST_F(CSettingsTest, DrawEnvReadsBothEncodings)
{
    const std::u16string strFile =
        u"setcptdrawntscflag=1\r\n"
        u"SetCptDrawSafetyEriaXsiz=12.5,7\r\n"
        u"SetCptDrawNtscRgb100=abc\r\n"
        u"/SetCptDrawMaskLock=1\r\n"
        u"SetCptDrawNtscUplevel=120\r\n"
        u"SetCptDrawNtscUplevel=110\r\n"
        u"SetCptDrawFolderForm=D:\\フォーム,x\r\n"
        u"UnknownKey=5\r\n";
    for (bool bUtf16 : {true, false}) {
        SCOPED_TRACE(bUtf16 ? "UTF-16LE" : "CP932");
        WriteProgramFile("CptDraw.Env", strFile, bUtf16);
        CCptDrawEnv env;
        ASSERT_EQ(env.Initial(), 1);
        EXPECT_EQ(env.GetSetCptDrawNtscFlag(), 1);           // names compare without regard to case
        EXPECT_DOUBLE_EQ(env.GetSetCptDrawSafetyEriaXsiz(), 12.5); // first field only
        EXPECT_EQ(env.GetSetCptDrawNtscRgb100(), 0);         // not a number
        EXPECT_EQ(env.GetSetCptDrawMaskLock(), 0);           // a comment line
        EXPECT_EQ(env.GetSetCptDrawNtscUplevel(), 110);      // the last of two
        EXPECT_EQ(Str(env.GetSetCptDrawFolderForm()), u"D:\\フォーム");
        EXPECT_EQ(env.GetSetCptDrawNtscLolevel(), -40);

        CCptDrawEnv copy(env);
        CCptDrawEnv assigned;
        assigned = env;
        for (const CCptDrawEnv* p : {&copy, &assigned}) {
            EXPECT_EQ(p->GetSetCptDrawNtscUplevel(), 110);
            EXPECT_EQ(Str(p->GetSetCptDrawFolderForm()), u"D:\\フォーム");
        }
    }
}

TEST_F(CSettingsTest, DrawIniConstructionValues)
{
    CCptDrawIni ini;
    EXPECT_EQ(CString(ini.GetTemporaryFolder()), CString(m_strRoot + "/AppData/Roaming") + u"\\OVRIN\\CptBoard");
    EXPECT_EQ(ini.GetSystemMode(), 0);
    EXPECT_EQ(ini.GetDisableMenuFileFormatHD720(), 1);
    EXPECT_EQ(ini.GetDisableMenuFileFormatHD1080(), 0);
    EXPECT_EQ(ini.GetInitialSlideMode(), 0);
    EXPECT_EQ(Str(ini.GetRegName()), u"");
    EXPECT_EQ(ini.GetTagCount(), 0);
}

TEST_F(CSettingsTest, DrawIniWithoutFileTakesEveryDefault)
{
    CCptDrawIni ini;
    EXPECT_EQ(ini.Initial(), 1);
    const CString strFile = CString(m_strProgram + "/") + u"CptDraw2.ini";
    ASSERT_EQ(m_lines.size(), 1u);
    EXPECT_EQ(m_lines[0], u"環境設定ファイル読み込み( " + std::u16string(strFile.GetString()) + u" )");
    EXPECT_EQ(ini.GetSystemMode(), 3);

    ExpectInts({
        {"ColorPaletteDlgBlankDecDragMode1", ini.GetColorPaletteDlgBlankDecDragMode1(), 1},
        {"InitialSlideMode", ini.GetInitialSlideMode(), 4},
        {"InitialSlideSpeed", ini.GetInitialSlideSpeed(), 30},
        {"3DStandbyFrame", ini.Get3DStandbyFrame(), 2},
        {"Default3DBlurBlend", ini.Get3DDefaultBlurBlend(), 500},
        {"GroupCountLimit", ini.GetGroupCountLimit(), 1},
        {"RotatoryDirection", ini.GetRotatoryDirection(), 1},
        {"EnableFreeQvoTitle", ini.GetEnableFreeQvoTitle(), 1},
        {"profile use", ini.GetProfileUse(), 0},
        {"FirstConnect", ini.GetFirstConnect(), 1},
        {"KeyDispPercent", ini.GetKeyDispPercent(), 0},
        {"PaletteRenewCheckInterval", ini.GetPaletteInterval(), 60},
        {"ObjectPalette Interval", ini.GetObjectPaletteInterval(), 300},
        {"Save ScrollDiv", ini.GetSaveScrollDiv(), 0},
        {"SUPPORT EnableMovie", ini.GetSupportEnableMovie(), 1},
        {"SUPPORT Enable3D", ini.GetSupportEnable3D(), 1},
        {"SUPPORT EnableLegacy", ini.GetSupportEnableLegacy(), 0},
        {"HD720 menu", ini.GetDisableMenuFileFormatHD720(), 1},
        {"8K menu", ini.GetDisableMenuFileFormat8K(), 0},
    });
    EXPECT_EQ(Str(ini.GetRegName()), u"CptBoard5");
    EXPECT_EQ(CString(ini.GetPaletteIniPath()), strFile);
    EXPECT_EQ(ini.GetTagCount(), 0);

    const CString strOutput(ini.GetOutputTempFolder());
    EXPECT_EQ(strOutput, CString(m_strRoot + "/AppData/Roaming") + u"\\OVRIN\\CptBoard\\OutputTemp\\");
    EXPECT_TRUE(std::filesystem::is_directory(m_strRoot + "/AppData/Roaming/OVRIN/CptBoard/OutputTemp"));
}

TEST_F(CSettingsTest, DrawIniReadsTheFile)
{
    const std::u16string strLong(600, u'x');
    const std::u16string strFile =
        u"[Initial]\r\n"
        u"DisableMenuSizeChange=10\r\n"
        u"PaletteRenewCheckInterval=5\r\n"
        u"RegName=\r\n"
        u"FontListFile=" + strLong + u"\r\n"
        u"OutputTempFolder=" + std::u16string(CString(m_strRoot).GetString()) + u"\\out\r\n"
        u"HorizontalJustifiedMode=2\r\n"
        u"[Palette]\r\nPaletteMode=1\r\nPaletteIniPath=D:\\pal.ini\r\n"
        u"[FARROW]\r\nMode=3\r\nTagMentPath=D:\\tag\r\n"
        u"[Tag]\r\nTagCount=3\r\nTag01=名前,説明\r\nTag03=Third,\r\nTag04=Beyond,count\r\n"
        u"[SUPPORT]\r\nEnable3D=0\r\n";
    for (bool bUtf16 : {true, false}) {
        SCOPED_TRACE(bUtf16 ? "UTF-16LE" : "CP932");
        WriteProgramFile("CptDraw2.ini", strFile, bUtf16);
        CCptDrawIni ini;
        ASSERT_EQ(ini.Initial(), 1);
        ExpectInts({
            {"HD1080", ini.GetDisableMenuFileFormatHD1080(), 1}, {"HD720", ini.GetDisableMenuFileFormatHD720(), 0},
            {"SD", ini.GetDisableMenuFileFormatSD(), 0},         {"SDWide", ini.GetDisableMenuFileFormatSDWide(), 0},
            {"4K", ini.GetDisableMenuFileFormat4K(), 0},         {"8K", ini.GetDisableMenuFileFormat8K(), 0},
            {"interval", ini.GetPaletteInterval(), 300},        {"justified", ini.GetTextHorzJustifiedMode(), 2},
            {"farrow", ini.GetFarrowMode(), 3},                 {"3D", ini.GetSupportEnable3D(), 0},
        });
        EXPECT_EQ(Str(ini.GetRegName()), u"");  // empty is not missing
        EXPECT_EQ(Str(ini.GetFontListFile()), strLong.substr(0, 511));
        EXPECT_EQ(CString(ini.GetOutputTempFolder()), CString(m_strRoot) + u"\\out\\");
        EXPECT_TRUE(std::filesystem::is_directory(m_strRoot + "/out"));
        EXPECT_EQ(Str(ini.GetPaletteIniPath()), u"D:\\pal.ini");
        EXPECT_EQ(ini.GetFarrowTagMentPath(), CString(u"D:\\tag"));

        ASSERT_EQ(ini.GetTagCount(), 2);
        EXPECT_EQ(ini.GetTagName(0), CString(u"名前"));
        EXPECT_EQ(ini.GetTagComment(0), CString(u"説明"));
        EXPECT_EQ(ini.GetTagName(1), CString(u"Third"));
        EXPECT_EQ(ini.GetTagComment(1), CString(u""));
        EXPECT_THROW(ini.GetTagName(2), std::invalid_argument);
        EXPECT_THROW(ini.GetTagComment(-1), std::invalid_argument);
    }
}

TEST_F(CSettingsTest, DrawIniHugeTagCountVisitsOnlyPresentKeys)
{
    WriteProgramFile("CptDraw2.ini", u"[Tag]\r\nTagCount=2147483647\r\nTag2000000000=Far,away\r\ntag05=Five\r\nTag5=Short\r\n", false);
    CCptDrawIni ini;
    ASSERT_EQ(ini.Initial(), 1);
    ASSERT_EQ(ini.GetTagCount(), 2);
    EXPECT_EQ(ini.GetTagName(0), CString(u"Five"));
    EXPECT_EQ(ini.GetTagName(1), CString(u"Far"));
}

TEST_F(CSettingsTest, SystemIniValuesAndAccelerators)
{
    CCptSystemIni ini;
    EXPECT_EQ(ini.GetAnimeStartWaitMode(), -1);
    EXPECT_EQ(ini.GetAnimeStartWaitMode2(), -1);
    EXPECT_EQ(ini.GetTiffUseMode(), -1);
    CCptSystemIni before(ini);
    EXPECT_EQ(ini.Initial(), 1);
    EXPECT_EQ(ini.GetAnimeStartWaitMode(), 1);
    EXPECT_EQ(ini.GetAnimeStartWaitMode2(), 2);
    EXPECT_EQ(ini.GetTiffUseMode(), 0);
    EXPECT_EQ(ini.GetRealtimeUpdate(), 1);
    EXPECT_EQ(ini.GetDivMax(), -1);
    EXPECT_EQ(before.GetRealtimeUpdate(), 0);
    EXPECT_EQ(ini.GetWorkSpec_FuncRankS().key, 0);

    WriteProgramFile("keys.ini",
                     u"[Keys]\r\na=ctrl+shift+F5\r\nb=Alt+X\r\nc=Ctrl+Foo\r\nd=Num5\r\ne=PageDw\r\nf=\r\n"
                     u"g=SHIFT+alt+Ctrl+/\r\nh=Ctrl+\r\n",
                     false);
    const CString strFile(m_strProgram + "/keys.ini");
    const struct { const char16_t* key; int flags, code; } cases[] = {
        {u"a", 12, 0x74}, {u"b", 16, 0x58}, {u"c", 8, 0},    {u"d", 0, 0x65},
        {u"e", 0, 0x22},  {u"f", 0, 0},     {u"g", 28, 0x6F}, {u"h", 8, 0}, {u"missing", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.key).ToUtf8());
        const ACCEL accel = CCptSystemIni::ExGetPrivateProfileAcc(u"Keys", c.key, strFile);
        EXPECT_EQ(accel.fVirt, c.flags);
        EXPECT_EQ(accel.key, c.code);
        EXPECT_EQ(accel.cmd, 0);
    }
    EXPECT_EQ(CCptSystemIni::ExGetPrivateProfileTxt(u"Keys", u"b", u"", strFile), CString(u"Alt+X"));
}

namespace {

class CProbeEnv2 : public CCptSystemEnv2 {
public:
    using CCptSystemEnv2::StrHexToLong;
};

} // namespace

TEST_F(CSettingsTest, SystemEnv2FixedValues)
{
    CProbeEnv2 env;
    int n = -1;
    env.GetStartDispMode(n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(env.GetEpsInfomation(), 0);

    CString strName;
    env.SearchMachin(0xC0A80001, strName);
    EXPECT_EQ(strName, CString(u"192.168.0.1"));
    EXPECT_EQ(env.GetMachinCount(), 0);
    EXPECT_EQ(env.GetMachinName(0), nullptr);
    EXPECT_EQ(env.GetMachinRS2(0), 0);
    DWORD dwIP = 7;
    env.SearchIP(u"any", dwIP);
    EXPECT_EQ(dwIP, 7u);

    CString strPath;
    UINT nNumber = 9;
    EXPECT_EQ(env.GetQVSList(strName, strPath, 0), 0);
    EXPECT_EQ(env.GetQVSList(strName, strPath, nNumber, strPath, 0), 0);
    EXPECT_EQ(env.GetScList(strName, strPath, 0), 0);
    EXPECT_THROW(env.GetQVSList(strName, strPath, -1), std::invalid_argument);
    EXPECT_THROW(env.GetScList(strName, strPath, -1), std::invalid_argument);
    int nPos = -1;
    EXPECT_EQ(env.GetQVSInitPos(nPos), 0);

    LONG lIP = 5;
    env.GetIPInfomation(lIP);
    EXPECT_EQ(lIP, 0);
    EXPECT_EQ(env.GetIPInfomationText(), CString(u"0.0.0.0"));
    EXPECT_EQ(static_cast<DWORD>(CProbeEnv2::StrHexToLong(u"C0A80001", 8)), 0xC0A80001u);
    EXPECT_EQ(CProbeEnv2::StrHexToLong(u"1G000001", 8), 0x10000001);

    CString strLog;
    int nType = -1;
    env.GetLog(strLog);
    EXPECT_TRUE(strLog.IsEmpty());
    EXPECT_EQ(env.Initial(), 1);
    env.GetLog(strLog);
    env.GetLogType(nType);
    EXPECT_EQ(strLog, CString(m_strRoot + "/AppData/Roaming") + u"\\OVRIN\\CptBoard");
    EXPECT_EQ(nType, 0);
}
