// The programme master "QVS.MST" in a programme folder of a store made by
// each test: the bytes a save writes under the three settings, how each
// line is read back, the lines another terminal's settings wrote, the copy
// to a new programme, and a save that dies or meets a full disk.

#include "programme/data/QVSProgramDataEnv.h"

#include <sys/resource.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/KillAtStep.h"
#include "programme/tests/QvsEngineFixture.h"
#include "system/tests/VyrTestClock.h"

namespace {

namespace fs = std::filesystem;

// Read in binary so that CR LF and the CP932 bytes arrive unchanged. A missing file gives an empty
// string, which then fails the comparison.
std::string ReadBytes(const std::string& strLocal)
{
    std::ifstream in(strLocal, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The fixture owns the engine and a CQVSProgramDataEnv gets only its raw pointer. MakeEngine
// replaces the engine, so an object set up before the call must not be used after it; the tests
// make the engine first and the objects that use it afterwards.
class QVSProgramDataEnv : public qvstest::CEngineFolder {
protected:
    // An engine over "CptSystem.ini" holding the lines given.
    void MakeEngine(const std::string& strIni)
    {
        WriteIni("CptSystem.ini", strIni);
        m_pEngine = std::make_unique<CQvsScSelectInit>();
        m_pEngine->Initialize(u"TestLog");
        // A failed ASSERT here ends only this helper, and the calling test goes on.
        ASSERT_EQ(m_pEngine->IsInitFailed(), 0);
    }
    // A master of the given text (UTF-8, written as CP932) in D:\PRG\0001.
    void WriteMaster(const std::string& strUtf8)
    {
        WriteD("PRG/0001/QVS.MST", kw::Utf16ToCp932(kw::Utf8ToUtf16(strUtf8)));
    }
    // Loads "D:\PRG\0001" with the engine made last.
    void Load(CQVSProgramDataEnv& env)
    {
        env.SetEngine(m_pEngine.get());
        env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001");
        ASSERT_EQ(env.Load(), 1);
    }
    std::string Master() const { return ReadBytes(LocalD("PRG/0001/QVS.MST")); }

    std::unique_ptr<CQvsScSelectInit> m_pEngine;
};

// The text of a save as it is on the disk, with one entry of each kind
// set; lines 39 to 46 follow.
const char* const kHead =
    "QvsProgramTitle=\"\x94\xd4\x91\x67\"\"1\"\"\"\r\n"   // 番組"1"
    "QvsDataDiv=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
    "QvsAreaSC=0,0,3,5,12,29\r\n"
    "QvsCutNo=7,0,0,0,0\r\nQvsCutDir=0,1,0,0,0\r\nQvsCutSpeed=0,0,998,0,0\r\n"
    "QvsWipeNo=0,0,0,0,0\r\nQvsWipeDir=0,0,0,0,0\r\nQvsWipeSpeed=0,0,0,0,0\r\n"
    "QvsRollNo=0,0,0,0,0\r\nQvsRollDir=0,0,0,0,0\r\nQvsRollSpeed=0,0,0,0,0\r\n"
    "QvsPushNo=0,0,0,0,0\r\nQvsPushDir=0,0,0,0,0\r\nQvsPushSpeed=0,0,0,0,0\r\n"
    "QvsFadeNo=0,0,0,0,4\r\nQvsFadeDir=0,0,0,0,0\r\nQvsFadeSpeed=0,0,0,0,0\r\n"
    "QvsSlideFile=\"s.sld\",\"\",\"\",\"\",\"\"\r\nQvsSlideSpeed=0,2,0,0,0\r\n"
    "Qvs2DDVENo=0,0,0,0,0\r\nQvs2DDVEDir=0,0,0,0,0\r\nQvs2DDVESpeed=0,0,0,0,0\r\n"
    "Qvs3DDVENo=0,0,0,0,0\r\nQvs3DDVEDir=0,0,0,0,0\r\nQvs3DDVESpeed=0,0,0,0,0\r\n"
    "QvsCus2DDVEFile=\"\",\"\",\"\",\"\",\"\"\r\nQvsCus2DDVESpeed=0,0,0,0,0\r\n"
    "QvsCus3DDVEFile=\"\",\"\",\"\",\"\",\"c3\"\r\nQvsCus3DDVESpeed=0,0,0,0,9\r\n"
    "QvsSoundDefault=4\r\n"
    "QvsSoundTime=0,0,0,0,0,0,0,600\r\n"
    "QvsSoundName=\"\",\"?\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
    "QvsHD2SD=-2\r\nQvsSD2HD=3\r\nQvsUxlCount=259\r\nCurrenderFlag=0\r\nTouchConnectFlag=1\r\n";

// The values set here have their written form in kHead or in the tails of the save test, so they
// change together. m_effects is indexed by kind, then by entry: [0][2] is the third number of the
// Cut lines, [5][0] the first of the Slide lines, [9][4] the last of the QvsCus3DDVE lines. Effect
// entries left alone are written as 0 or as empty quotes.
void Fill(CQVSProgramDataEnv& env)
{
    env.m_strProgramTitle = u"番組\"1\"";
    const int areas[] = {0, 0, 3, 5, 12, 29};
    std::copy(std::begin(areas), std::end(areas), env.m_nAreaShortcut);
    env.m_effects[0][0].nNo = 7;
    env.m_effects[0][1].nDir = 1;
    env.m_effects[0][2].nSpeed = 998;
    env.m_effects[4][4].nNo = 4;
    env.m_effects[5][0].strFile = u"s.sld";
    env.m_effects[5][1].nSpeed = 2;
    env.m_effects[9][4].strFile = u"c3";
    env.m_effects[9][4].nSpeed = 9;
    env.m_nSoundDefault = 4;
    env.m_sounds[7].nDelay = 600;
    // CP932 has no euro sign, so the file gets a question mark.
    env.m_sounds[1].strTitle = u"€";
    env.m_nHD2SD = -2;
    env.m_nUxlCount = 259;
    env.m_nCurrenderFlag = 0;
    env.m_nTouchConnectFlag = 1;
    // A and B are written in turn, A first: 1 to 4 and 10 to 13 become 1,10,2,11,3,12,4,13.
    for (int k = 0; k < 4; ++k) env.m_nLineFlagA[k] = k + 1, env.m_nLineFlagB[k] = 10 + k;
    env.m_nPageMaxFlag = 1;
    env.m_nPageMax = 250;
    env.m_strTemplate = u"D:\\PRG\\0001\\t.qvo";
    env.m_nProgramVisible = 1;
    env.m_strBackImagePath = u"D:\\b.png";
    env.m_strForwardImagePath = u"D:\\f.png";
    env.m_strNextTitleFlag = u"a=b,\"c";
}

} // namespace

TEST_F(QVSProgramDataEnv, SaveWritesTheLinesTheSettingsAsk)
{
    const std::string strSystem = "ProgSystemFlag=1,10,2,11,3,12,4,13\r\n";
    const std::string strPage = "SetPageMaxFlag=1\r\nSetPageMax=250\r\n";
    const std::string strTemplate = "SetTemplate=\"D:\\PRG\\0001\\t.qvo\"\r\nSetProgramVisible=1\r\n";
    const std::string strPictures = "SetBackImagePath=\"D:\\b.png\"\r\nSetForWardImagePath=\"D:\\f.png\"\r\n"
                                    "NextTitleFlag=a=b,\"c\r\n";
    // The 38 lines of kHead are written under each setting. The system view adds the 8 others,
    // making 46. Data control alone adds the two page lines and the three picture and next-title
    // lines, making 43. A SystemShowFlag of 2 does not count as on.
    const struct { const char* what; const char* ini; std::string tail; int lines; } cases[] = {
        {"system view", "[QvsPrgMent]\r\nSystemShowFlag=1\r\nDataCtrlShowFlag=1\r\n",
         strSystem + strPage + strTemplate + strPictures, 46},
        {"data control", "[QvsPrgMent]\r\nDataCtrlShowFlag=1\r\n", strPage + strPictures, 43},
        {"neither", "[QvsPrgMent]\r\nSystemShowFlag=2\r\n", "", 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeEngine(c.ini);
        fs::create_directories(LocalD("PRG/0001"));
        CQVSProgramDataEnv env;
        env.SetEngine(m_pEngine.get());
        env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
        Fill(env);
        ASSERT_EQ(env.Save(), 1) << env.GetErrorText().ToUtf8();
        const std::string strBytes = Master();
        EXPECT_EQ(strBytes, kHead + c.tail);
        EXPECT_EQ(std::count(strBytes.begin(), strBytes.end(), '\n'), c.lines);
    }
}

// Each row is a whole master, loaded into a new object. Keys match in any case, but a blank before
// the equals sign makes another key, so "SetPageMax =7" changes nothing. A line that starts with a
// slash is skipped, and of two lines with one key the later wins: 5, then -7, leaves -7.
TEST_F(QVSProgramDataEnv, LoadTakesEachLineByItsRule)
{
    MakeEngine("[CommonSet]\r\nOldDivMax=120\r\nOldScPageMaxFlag=1\r\n");
    using Check = std::function<void(const CQVSProgramDataEnv&)>;
    // SetPageMax counts only after the SetPageMaxFlag line; in the other order it loads as 0. With
    // flag 1, 250 is taken; with flag 2 the limit is 300 and 500 becomes 0. Flag 3 is out of range
    // and becomes 0, and 700 is refused as well. Other bad values fall back to a default: a UXL
    // count of 0 gives 260, a sound default of 9 gives 1.
    const struct { const char* what; std::string text; Check check; } cases[] = {
        {"areas checked then sorted", "QvsAreaSC=5,3,0,12,40,-1\r\n",
         [](const CQVSProgramDataEnv& e) {
             // The range is 0 to 29, so 40 and -1 become 0 before the sort; 5, 3, 0, 12, 0, 0 then
             // ends up as 0, 0, 0, 3, 5, 12.
             const int expect[] = {0, 0, 0, 3, 5, 12};
             EXPECT_TRUE(std::equal(std::begin(expect), std::end(expect), e.m_nAreaShortcut));
         }},
        {"page count before its size", "SetPageMax=250\r\nSetPageMaxFlag=1\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nPageMax, 0); EXPECT_EQ(e.m_nPageMaxFlag, 1); }},
        {"page count after its size", "SetPageMaxFlag=1\r\nSetPageMax=250\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nPageMax, 250); }},
        {"200 entries allow 300 pages", "SetPageMaxFlag=2\r\nSetPageMax=500\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nPageMax, 0); EXPECT_EQ(e.m_nPageMaxFlag, 2); }},
        {"page size out of range", "SetPageMaxFlag=3\r\nSetPageMax=700\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nPageMaxFlag, 0); EXPECT_EQ(e.m_nPageMax, 0); }},
        {"UXL count 0", "QvsUxlCount=0\r\n", [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nUxlCount, 260); }},
        {"UXL count 260", "QvsUxlCount=260\r\n", [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nUxlCount, 260); }},
        {"sound default 9", "QvsSoundDefault=9\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nSoundDefault, 1); }},
        {"sound times", "QvsSoundTime=600,601,-1,5\r\n",
         [](const CQVSProgramDataEnv& e) {
             EXPECT_EQ(e.m_sounds[0].nDelay, 600);
             EXPECT_EQ(e.m_sounds[1].nDelay, 0);
             EXPECT_EQ(e.m_sounds[2].nDelay, 0);
             EXPECT_EQ(e.m_sounds[3].nDelay, 5);
         }},
        {"effect speeds", "QvsCutSpeed=999,5\r\n",
         [](const CQVSProgramDataEnv& e) {
             const int expect[] = {0, 5, 0, 0, 0};
             for (int i = 0; i < 5; ++i) EXPECT_EQ(e.m_effects[0][i].nSpeed, expect[i]);
         }},
        {"a kind without numbers has none", "QvsSlideNo=5\r\nQvsCus3DDVEFile=a,\"b,c\"\r\n",
         [](const CQVSProgramDataEnv& e) {
             // The Slide kind is stored as a file and a speed, so QvsSlideNo is no key of the
             // format and its 5 goes nowhere.
             EXPECT_EQ(e.m_effects[5][0].nNo, 0);
             EXPECT_EQ(e.m_effects[9][0].strFile, u"a");
             EXPECT_EQ(e.m_effects[9][1].strFile, u"b,c");
         }},
        {"line flags alternate", "ProgSystemFlag=1,2,3,4,5,6,7,8\r\n",
         [](const CQVSProgramDataEnv& e) {
             EXPECT_EQ(e.m_nLineFlagA[1], 3);
             EXPECT_EQ(e.m_nLineFlagB[1], 4);
             EXPECT_EQ(e.m_nLineFlagB[3], 8);
         }},
        {"key case aside, blank kept", "setpagemaxflag=0\r\nsetpagemax=100\r\nSetPageMax =7\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nPageMax, 100); }},
        {"next title unparsed", "NextTitleFlag=a=b,c\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.GetNextTitleFlag(), u"a=b,c"); }},
        {"later line wins, comments skipped", "QvsHD2SD=5\r\n/QvsHD2SD=6\r\nQvsHD2SD=-7\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nHD2SD, -7); }},
        {"visible", "SetProgramVisible=2\r\n",
         [](const CQVSProgramDataEnv& e) { EXPECT_EQ(e.m_nProgramVisible, 0); }},
        {"no file line: the engine's defaults", "QvsUxlCount=12\r\n",
         [](const CQVSProgramDataEnv& e) {
             EXPECT_EQ(e.m_nUxlCount, 12);
             // These two come from the ini at the top of the test, OldScPageMaxFlag=1 and
             // OldDivMax=120, because the master has no page lines.
             EXPECT_EQ(e.m_nPageMaxFlag, 1);
             EXPECT_EQ(e.m_nPageMax, 120);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMaster(c.text);
        CQVSProgramDataEnv env;
        Load(env);
        c.check(env);
    }
}

TEST_F(QVSProgramDataEnv, MissingOrOversizedFileLoadsTheResetValues)
{
    MakeEngine("[CommonSet]\r\nOldDivMax=500\r\nOldScPageMaxFlag=1\r\n");
    CQVSProgramDataEnv none;
    EXPECT_EQ(none.Load(), 0);   // no engine

    for (const bool bOversized : {false, true}) {
        SCOPED_TRACE(bOversized ? "oversized" : "missing");
        // The first line is valid, so a reader that took only the beginning of the file would give
        // 12. Getting 260 shows that a file over the limit is not read in part. The long run of x
        // sits on a comment line, so only the size can be the reason.
        if (bOversized) WriteMaster("QvsUxlCount=12\r\n/" + std::string(2 * 1024 * 1024, 'x') + "\r\n");
        CQVSProgramDataEnv env;
        env.m_nUxlCount = 5;
        Load(env);
        EXPECT_EQ(env.m_nUxlCount, 260);
        EXPECT_EQ(env.m_nSoundDefault, 1);
        EXPECT_EQ(env.m_nCurrenderFlag, 1);
        EXPECT_EQ(env.m_nPageMaxFlag, 1);
        EXPECT_EQ(env.m_nPageMax, 500);
        EXPECT_EQ(env.GetFolder(), u"D:\\PRG\\0001");
    }
}

TEST_F(QVSProgramDataEnv, TextsComeBackThroughTheCodePage)
{
    // Without this flag neither the template line nor the next-title line would be written, and
    // there would be nothing to read back.
    MakeEngine("[QvsPrgMent]\r\nSystemShowFlag=1\r\n");
    fs::create_directories(LocalD("PRG/0001"));
    CQVSProgramDataEnv env;
    env.SetEngine(m_pEngine.get());
    env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
    env.m_strProgramTitle = u"朝の\"ニュース\"€";
    env.m_strTemplate = u"D:\\テンプレート,1.qvo";
    env.m_strNextTitleFlag = u"x,\"y\"";
    ASSERT_EQ(env.Save(), 1);
    CQVSProgramDataEnv back;
    Load(back);
    EXPECT_EQ(back.m_strProgramTitle, u"朝の\"ニュース\"?");
    EXPECT_EQ(back.GetTemplate(), u"D:\\テンプレート,1.qvo");
    EXPECT_EQ(back.GetNextTitleFlag(), u"x,\"y\"");
}

TEST_F(QVSProgramDataEnv, SetPathsEmptiesAPathWithAForbiddenCharacter)
{
    CQVSProgramDataEnv env;
    // Each path is checked by itself: the bad folder is emptied and the good location stays, and
    // the other way round below.
    env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\00;01");
    EXPECT_EQ(env.GetLocation(), u"D:\\PRG\\");
    EXPECT_EQ(env.GetFolder(), u"");
    env.SetPaths(u"D:\\P|G\\", u"D:\\PRG\\0001");
    EXPECT_EQ(env.GetLocation(), u"");
    EXPECT_EQ(env.GetFolder(), u"D:\\PRG\\0001");
}

// A terminal without the system view loads and saves a master that one
// with it wrote: the page, template, picture and next-title lines stay.
TEST_F(QVSProgramDataEnv, SaveKeepsTheLinesTheLoadedFileCarried)
{
    MakeEngine("");
    WriteMaster("QvsProgramTitle=\"P\"\r\nSetPageMaxFlag=1\r\nSetPageMax=80\r\nSetBackImagePath=\"D:\\b.png\"\r\n"
                "NextTitleFlag=N\r\n");
    CQVSProgramDataEnv env;
    Load(env);
    env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
    // Changed after the load so that the save must write 90: the loaded file decides which lines
    // appear, the members decide their values.
    env.m_nPageMax = 90;
    ASSERT_EQ(env.Save(), 1);
    const std::string strBytes = Master();
    // SetBackImagePath is followed directly by NextTitleFlag, so no forward picture line was
    // added: the two picture lines are kept one by one and not as a pair.
    EXPECT_NE(strBytes.find("TouchConnectFlag=0\r\nSetPageMaxFlag=1\r\nSetPageMax=90\r\n"
                            "SetBackImagePath=\"D:\\b.png\"\r\nNextTitleFlag=N\r\n"),
              std::string::npos)
        << strBytes;
    EXPECT_EQ(strBytes.find("ProgSystemFlag"), std::string::npos);
    EXPECT_EQ(strBytes.find("SetTemplate"), std::string::npos);

    // A master never loaded follows the settings alone.
    CQVSProgramDataEnv fresh;
    fresh.SetEngine(m_pEngine.get());
    fresh.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
    // This save goes over the master that still holds the extra lines and drops them. To keep
    // another terminal's lines an object has to Load before it saves.
    ASSERT_EQ(fresh.Save(), 1);
    EXPECT_EQ(Master().find("SetPageMax"), std::string::npos);
}

TEST_F(QVSProgramDataEnv, SaveFailsOnAnAreaOutOfRange)
{
    MakeEngine("");
    fs::create_directories(LocalD("PRG/0001"));
    WriteMaster("QvsProgramTitle=\"old\"\r\n");
    for (const int n : {30, -1}) {
        CQVSProgramDataEnv env;
        env.SetEngine(m_pEngine.get());
        env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
        env.m_nAreaShortcut[2] = n;
        // The sort refuses a number above 29 but accepts -1, so the lower bound rests on the check
        // in Save.
        EXPECT_EQ(env.SortAreaShortcuts(), n > 29 ? 0 : 1);
        EXPECT_EQ(env.Save(), 0);
        EXPECT_FALSE(env.GetErrorText().IsEmpty());
    }
    EXPECT_EQ(Master(), "QvsProgramTitle=\"old\"\r\n");
}

TEST_F(QVSProgramDataEnv, CopyMasterMakesTheNewProgramme)
{
    MakeEngine("");
    // The template lies in a folder unrelated to the programme. Just its file name, tpl.qvo, is
    // carried over and joined to the new programme's folder.
    WriteD("PRG01/PRG01/QVS.MST", "QvsProgramTitle=\"old\"\r\nSetTemplate=\"X:\\elsewhere\\tpl.qvo\"\r\nQvsUxlCount=7\r\n");
    CQVSProgramDataEnv env;
    env.SetEngine(m_pEngine.get());
    ASSERT_EQ(env.CopyMaster(u"D:\\PRG01\\", u"PRG01", u"NEW"), 1) << env.GetErrorText().ToUtf8();
    EXPECT_EQ(env.GetFolder(), u"D:\\PRG01\\NEW\\");
    // The location holds the source's name too; only the programme's part
    // changes.
    EXPECT_EQ(env.GetTemplate(), u"D:\\PRG01\\NEW\\tpl.qvo");
    const std::string strBytes = ReadBytes(LocalD("PRG01/NEW/QVS.MST"));
    EXPECT_EQ(strBytes.rfind("QvsProgramTitle=\"NEW\"\r\n", 0), 0u);
    EXPECT_NE(strBytes.find("QvsUxlCount=7\r\n"), std::string::npos);
    // The empty ini turns the system view off, and this line is written because the source master
    // had one.
    EXPECT_NE(strBytes.find("SetTemplate=\"D:\\PRG01\\NEW\\tpl.qvo\"\r\n"), std::string::npos);

    // The source is read first, and reading needs an engine, so the error names the source master.
    CQVSProgramDataEnv engineless;
    EXPECT_EQ(engineless.CopyMaster(u"D:\\PRG01\\", u"PRG01", u"NEW2"), 0);
    EXPECT_EQ(engineless.GetErrorText(), u"複写元番組マスタ読込エラー:D:\\PRG01\\PRG01\\QVS.MST");

    // A file where the new folder should be.
    WriteD("PRG01/FILE", "x");
    // The source loads, so this fails at the next step: FILE is a plain file and no folder can be
    // made under it.
    EXPECT_EQ(env.CopyMaster(u"D:\\PRG01\\", u"PRG01", u"FILE\\SUB"), 0);
    EXPECT_EQ(env.GetErrorText(), u"複写先ディレクトリ作成に失敗しました");
}

// Killed at any step of a save, or meeting a full disk, the master holds
// the old text or the new, and no temporary stays.
TEST_F(QVSProgramDataEnv, SaveReplacesTheMasterWhole)
{
    MakeEngine("[QvsPrgMent]\r\nSystemShowFlag=1\r\n");
    WriteMaster("QvsProgramTitle=\"old\"\r\n");
    const std::string strOld = Master();
    CQVSProgramDataEnv env;
    env.SetEngine(m_pEngine.get());
    env.SetPaths(u"D:\\PRG\\", u"D:\\PRG\\0001\\");
    Fill(env);
    const auto strays = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(LocalD("PRG/0001"))) n += e.path().filename() != "QVS.MST";
        return n;
    };
    // -1 lets the save run to its end. That gives the number of steps for the loop and leaves the
    // new text to compare with.
    const KILL_AT_STEP whole = RunKilledAtStep([&] { env.Save(); }, -1);
    if (!whole.bTraced) GTEST_SKIP() << "no tracing here";
    ASSERT_TRUE(whole.bFinished);
    ASSERT_GT(whole.nSteps, 2);
    const std::string strNew = Master();
    ASSERT_NE(strNew, strOld);
    for (int n = 0; n < whole.nSteps; ++n) {
        SCOPED_TRACE(n);
        WriteMaster("QvsProgramTitle=\"old\"\r\n");
        const KILL_AT_STEP r = RunKilledAtStep([&] { env.Save(); }, n);
        ASSERT_TRUE(r.bKilled);
        const std::string strNow = Master();
        EXPECT_TRUE(strNow == strOld || strNow == strNew);
        // A temporary a killed writer left goes with the next save.
        ASSERT_EQ(env.Save(), 1);
        EXPECT_EQ(strays(), 0);
    }

    WriteMaster("QvsProgramTitle=\"old\"\r\n");
    // Run in a child because the signal setting and the file size limit hold for the whole
    // process, and a lowered hard limit cannot in general be raised again. With SIGXFSZ ignored, a
    // write past 64 bytes returns an error instead of ending the process.
    const int nAnswer = RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &small);
        CVyrTestClock clock;
        const int nSaved = env.Save();
        // Three results packed in one number: hundreds for saved, tens for the waits, units for
        // the error text. 0 * 100 + 4 * 10 + 1 makes 41.
        return nSaved * 100 + clock.m_nSleeps * 10 + (env.GetErrorText() == u"ディスクの空き領域が不足しています。");
    });
    EXPECT_EQ(nAnswer, 41);   // not saved, 4 waits between 5 attempts, the disk's text
    EXPECT_EQ(Master(), strOld);
    EXPECT_EQ(strays(), 0);
}
