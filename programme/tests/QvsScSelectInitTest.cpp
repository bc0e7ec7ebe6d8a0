// The engine's set-up from a program folder made by each test: the
// settings and their normalisation, the used lines, the login and rights
// (with the view-only form for an operator the login list does not know),
// the item links, the order system, the skins and the queries.

#include "programme/data/QvsScSelectInit.h"

#include "platform/InvalidArgException.h"
#include "programme/data/QvsSelectWindow.h"
#include "programme/tests/QvsEngineFixture.h"
#include "system/tests/VyrTestClock.h"

namespace {

using qvstest::CEngineFolder;

// Initialize reads the files and settings as they stand, so a test writes them first and calls
// Make again after each change. Make does not check the result; a test that needs a working engine
// asks IsInitFailed itself.
class QvsScSelectInit : public CEngineFolder {
protected:
    std::unique_ptr<CQvsScSelectInit> Make()
    {
        auto p = std::make_unique<CQvsScSelectInit>();
        p->Initialize(u"TestLog");
        return p;
    }
    // Counts the captured log lines that hold the text anywhere, not just at the start. A negative
    // level takes lines of any level.
    int CountLines(const char16_t* pszPart, int nLevel = -1)
    {
        int n = 0;
        for (const auto& l : m_log.Lines())
            n += l.message.Find(pszPart) >= 0 && (nLevel < 0 || l.level == nLevel) ? 1 : 0;
        return n;
    }
};

CStringArray Texts(std::initializer_list<const char16_t*> list)
{
    CStringArray r;
    for (const char16_t* p : list) r.push_back(p);
    return r;
}

// The cast turns -1 into the largest UINT, the value the engine uses for "every right", so
// expected lists can be written with plain -1.
std::vector<UINT> Rights(std::initializer_list<int> list)
{
    std::vector<UINT> r;
    for (int n : list) r.push_back(static_cast<UINT>(n));
    return r;
}

} // namespace

TEST(QvsScSelectInitFresh, ConstructedEngineIsUnusableAndOpenToAllRights)
{
    // Without Initialize the engine counts as failed, has no location and holds the single right
    // -1. The default captions are there already.
    CQvsScSelectInit engine;
    EXPECT_EQ(engine.IsInitFailed(), 1);
    EXPECT_EQ(engine.GetCurrentLocation(), -1);
    EXPECT_EQ(engine.GetUserLocation(), -1);
    EXPECT_EQ(engine.GetRights(), Rights({-1}));
    EXPECT_EQ(engine.GetStaticCaption(), u"使い回し");
    EXPECT_EQ(engine.IsWinXPOrLater(), 1);
}

TEST_F(QvsScSelectInit, UsedFlagGivesTheUsedLines)
{
    // The flags stand for T1A, T1B, T2A, T2B and so on to T4B, so the eighth one gives T4B. Flags
    // missing at the end count as 0: "0,0,0,1" gives T2B alone.
    const struct { const char* what; const char* value; CStringArray lines; } cases[] = {
        {"first, second and last", "1,1,0,0,0,0,0,1", Texts({u"T1A", u"T1B", u"T4B"})},
        {"one flag alone", "1", Texts({u"T1A"})},
        {"empty", "", {}},
        {"line A and B interleaved", "0,1,1,0,0,0,1,0", Texts({u"T1B", u"T2A", u"T4A"})},
        {"cut short after four", "0,0,0,1", Texts({u"T2B"})},
        // Flags are one digit: two characters are cut per flag, so a longer
        // one leaves the commas behind and every later flag reads empty.
        {"two-digit flag", "11,1,1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("CptSystem.ini", std::string("[QvsPrgMent]\r\nUsedFlag=") + c.value + "\r\n");
        auto p = Make();
        ASSERT_EQ(p->IsInitFailed(), 0);
        EXPECT_EQ(p->GetUsedLines(), c.lines);
        ASSERT_EQ(p->GetLineCount(), static_cast<int>(c.lines.size()));
        if (!c.lines.empty()) {
            // Suffix and entry are the line's name with a dot in front, as in ".T1A".
            EXPECT_EQ(p->GetLineName(0), c.lines[0]);
            EXPECT_EQ(p->GetLineSuffix(0), u"." + c.lines[0]);
            EXPECT_EQ(p->GetLineEntry(0), u"." + c.lines[0]);
        }
        // The count itself is the first index past the end. The exception arrives as a pointer,
        // which the handler frees with Delete before it throws an int that EXPECT_THROW can match
        // by type.
        EXPECT_THROW(
            try { p->GetLineName(p->GetLineCount()); } catch (CInvalidArgException* e) {
                e->Delete();
                throw 1;
            },
            int);
        // The same index is no error here: this method answers with an empty text where
        // GetLineName throws.
        EXPECT_EQ(p->GetListEntryCaption(p->GetLineCount()), u"");
    }
}

TEST_F(QvsScSelectInit, SettingsAreNormalisedAsUnsignedBounds)
{
    // A value outside its range becomes the default, not the nearest bound: DivMax allows 40 to
    // 600, and 601 gives 40, not 600. A negative value read as unsigned is huge, so -5 fails the
    // upper bound. The old page flag stops at 1, the current one at 2.
    const struct { const char* what; const char* ini; int divMax, pageMax, history, oldDivMax, oldPageMax; } cases[] = {
        {"defaults", "", 40, 0, 0, 40, 0},
        {"below", "DivMax=39\r\nScPageMaxFlag=3\r\nHistoryDataCopy=3\r\nOldDivMax=39\r\nOldScPageMaxFlag=2", 40, 0, 0,
         40, 0},
        {"above", "DivMax=601\r\nOldDivMax=601", 40, 0, 0, 40, 0},
        {"highest kept", "DivMax=600\r\nScPageMaxFlag=2\r\nHistoryDataCopy=2\r\nOldDivMax=600\r\nOldScPageMaxFlag=1",
         600, 2, 2, 600, 1},
        {"negative", "DivMax=-5\r\nScPageMaxFlag=-1\r\nHistoryDataCopy=-1\r\nOldDivMax=-1\r\nOldScPageMaxFlag=-1", 40, 0,
         0, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteIni("CptSystem.ini", std::string("[CommonSet]\r\n") + c.ini + "\r\n");
        auto p = Make();
        const QVS_SYSTEM_SETTINGS& s = p->GetSettings();
        EXPECT_EQ(s.nDivMax, c.divMax);
        EXPECT_EQ(s.nScPageMaxFlag, c.pageMax);
        EXPECT_EQ(s.nHistoryDataCopy, c.history);
        EXPECT_EQ(s.nOldDivMax, c.oldDivMax);
        EXPECT_EQ(s.nOldScPageMaxFlag, c.oldPageMax);
        // The working values start from the current settings, not from the old ones.
        EXPECT_EQ(p->GetWorkDivMax(), c.divMax);
        EXPECT_EQ(p->GetWorkScPageMaxFlag(), c.pageMax);
    }
}

TEST_F(QvsScSelectInit, SettingsTakeTheirDependentAndTextForms)
{
    // Longer than the setting can hold; 259 of the 300 characters are kept.
    const std::string strLong(300, 'x');
    WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=3\r\nStaticProgramFlag=5\r\nUsedOldLumoraData=1\r\n"
                              "DefaultProgram=" + strLong + "\r\n"
                              "[QvsPrgMent]\r\nUxlConnectShowFlag=1\r\nWebFixPatternPath=D:\\WEB\r\n"
                              "UxlDivColorChange=mark.dat\r\n[PlayList]\r\nT2=再生\r\n");
    auto p = Make();
    const QVS_SYSTEM_SETTINGS& s = p->GetSettings();
    // The file says 5, which is not kept as it stands but becomes 1.
    EXPECT_EQ(s.nStaticProgramFlag, 1);
    EXPECT_EQ(s.nUsedOldLumoraData, 0);       // only the transmission window uses old data
    EXPECT_EQ(s.nUxlConnectShowFlag, 0);      // its page needs the shortcut page
    // This and the next value have no line in the file, so 1 is the default of each.
    EXPECT_EQ(s.nLogOut, 1);
    EXPECT_EQ(s.nStartWaitMode2, 1);
    // The backslash at the end is added, so that a file name can be appended to the folder
    // directly.
    EXPECT_EQ(p->GetWebFixPatternPath(), u"D:\\WEB\\");
    // T1 has no line and shows its own name, while T2 takes the configured text.
    EXPECT_EQ(s.strPlayListT1, u"T1");
    EXPECT_EQ(s.strPlayListT2, u"再生");
    EXPECT_EQ(s.strUxlDivColorChange, u"MARK.DAT");
    EXPECT_EQ(s.strDefaultProgram.GetLength(), 259);

    // The same two switches as above, now with the settings they depend on: management flag 4 and
    // the shortcut page turned on. Both keep their 1.
    WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=4\r\nUsedOldLumoraData=1\r\n"
                              "[QvsPrgMent]\r\nUxlConnectShowFlag=1\r\nAreaShortCutShowFlag=1\r\n");
    p = Make();
    EXPECT_EQ(p->GetSettings().nUsedOldLumoraData, 1);
    EXPECT_EQ(p->GetSettings().nUxlConnectShowFlag, 1);
}

TEST_F(QvsScSelectInit, LocationsComeFromTheEnvironmentWithOneTrailingBackslash)
{
    auto p = Make();
    ASSERT_EQ(p->IsInitFailed(), 0);
    // The lists run in parallel, one position for each location: position 1 is D:\QVS2\, d:\sc\,
    // Sub, 1, 11 and t1. Code that uses an index from one list in another needs this order kept.
    EXPECT_EQ(p->GetFolderList(), Texts({u"D:\\QVS1\\", u"D:\\QVS2\\", u"D:\\QVS3\\"}));
    EXPECT_EQ(p->GetScFolderList(), Texts({u"D:\\SC1\\", u"d:\\sc\\", u"D:\\SC3\\"}));
    EXPECT_EQ(p->GetNameList(), Texts({u"Main", u"Sub", u"Third"}));
    EXPECT_EQ(p->GetNumberList(), (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(p->GetNumber2List(), (std::vector<UINT>{10, 11, 12}));
    EXPECT_EQ(p->GetTextList(), Texts({u"t0", u"t1", u"t2"}));
    EXPECT_EQ(p->GetDefaultDbPos(), 1);   // the initial folder, whatever its case
    EXPECT_EQ(p->GetIPAddress(), 0x7F000001u);
    EXPECT_EQ(p->GetHostFolder(), CString(m_strProgram));
    EXPECT_EQ(p->GetQvsBackupFolder(), u"D:\\BACKUP\\");
    // The computer's name is part of the log file's name, so the expected text is built at run
    // time.
    EXPECT_EQ(p->GetLogFileName(), u"D:\\LOG\\TestLog-" + KwGetComputerName() + u".LOG");
    EXPECT_EQ(CVyrFiles::GetLogLevel(), 1u);
    EXPECT_EQ(p->GetColor(0), RGB(64, 64, 64));
    EXPECT_EQ(p->GetColor(2), RGB(85, 85, 85));
    EXPECT_EQ(p->GetColor(9), RGB(113, 0, 113));
    EXPECT_EQ(CString(CQvsScSelectInit::GetFontDesc(1).pszFace), u"Meiryo UI");
    EXPECT_EQ(CQvsScSelectInit::GetFontDesc(1).nHeight, 20);
    EXPECT_EQ(CQvsScSelectInit::GetFontDesc(0).nPointSize, 90);
}

TEST_F(QvsScSelectInit, LocationQueries)
{
    // The numbered keys are read from 1 up to the first missing number: there is no 3, so the
    // fourth pair is not seen. The first pair has no trailing backslash and is still found by
    // "D:\SC1\".
    WriteIni("CptItemLink.ini", "[WATCH]\r\nScPath1=D:\\SC1\r\nItemLinkFilePath1=D:\\LINK1\r\n"
                                "ScPath2=D:\\SC3\\\r\nItemLinkFilePath2=D:\\LINK3\\\r\n"
                                "ScPath4=D:\\SC4\\\r\nItemLinkFilePath4=D:\\LINK4\\\r\n"
                                "[SYSTEM]\r\nInterfaceType=3\r\n");
    auto p = Make();
    // Paths are matched without case and by whole folder names: "D:\SC" belongs to Sub although
    // "D:\SC1" begins with the same letters, and a path below a location counts as that location.
    const struct { const char16_t* path; const char16_t* name; } byPath[] = {
        {u"D:\\SC\\A", u"Sub"}, {u"d:\\SC1\\x\\y", u"Main"}, {u"D:\\SC3", u"Third"}, {u"D:\\SC", u"Sub"},
        {u"E:\\SC1\\", u""},
    };
    for (const auto& c : byPath) {
        EXPECT_EQ(p->GetLocationNameByScPath(c.path), c.name) << CString(c.path).ToUtf8();
        EXPECT_EQ(p->GetLocationNameOfPath(c.path), c.name);
    }
    // Location names are compared without case, unlike the text search below.
    EXPECT_EQ(p->GetLocationIndex(u"third"), 2);
    EXPECT_EQ(p->GetLocationIndex(u"Fourth"), -1);
    EXPECT_EQ(p->FindLocationNameByScText(u"SC3"), u"Third");
    EXPECT_EQ(p->FindLocationNameByScText(u"sc3"), u"");   // the text is searched case-sensitively
    EXPECT_EQ(p->GetItemLinkFolder(u"D:\\SC1\\"), u"D:\\LINK1\\");
    EXPECT_EQ(p->LookupLabel(u"D:\\SC3\\"), u"D:\\LINK3\\");
    EXPECT_EQ(p->GetItemLinkFolder(u"D:\\SC4\\"), u"D:\\SC4\\");   // after the first gap nothing is read
    // The links are compared with case, so "d:\sc1\" finds none. A folder without a link is given
    // back unchanged, not as an empty text.
    EXPECT_EQ(p->GetItemLinkFolder(u"d:\\sc1\\"), u"d:\\sc1\\");
    EXPECT_EQ(p->GetInterfaceType(), 3);
    EXPECT_EQ(p->GetMachineName(0x0A010203), u"OTHER");
    // An address that the environment does not list is shown in dotted form, highest byte first:
    // 0x0B is 11.
    EXPECT_EQ(p->GetMachineName(0x0B000001), u"11.0.0.1");
}

TEST(QvsScSelectInitText, CharacterMappingAndAnsiCheck)
{
    CString strOut;
    // One character can become two, a base and its voiced mark: ガ gives ｶﾞ, so the result may be
    // longer than the input. Characters without a half-width form pass unchanged.
    const struct { const char16_t* in; const char16_t* out; } maps[] = {
        {u"プレイリスト", u"ﾌﾟﾚｲﾘｽﾄ"}, {u"Aガ「x」", u"Aｶﾞ｢x｣"}, {u"番組", u"番組"}, {u"", u""},
    };
    for (const auto& c : maps) {
        // The output string is used again for each case; the empty input comes last and must clear
        // what the case before it left.
        CQvsScSelectInit::MapCharsByTable(c.in, strOut);
        EXPECT_EQ(strOut, c.out);
    }
    const struct { const char16_t* text; int result; } ansi[] = {
        {u"", 1}, {u"番組abc", 1}, {u"€", 0}, {u"a\U0001F600", 0},
    };
    for (const auto& c : ansi) EXPECT_EQ(CQvsScSelectInit::IsAnsiConvertible(c.text), c.result);
    EXPECT_EQ(CQvsScSelectInit::IsAnsiConvertible(CString(u'a', 512)), 1);
    // 513 plain letters fail although each one converts: 512 is the longest text accepted.
    EXPECT_EQ(CQvsScSelectInit::IsAnsiConvertible(CString(u'a', 513)), 0);
}

TEST_F(QvsScSelectInit, LoginLinesAndRevisions)
{
    // The rights are read in pairs of digits: "000102" gives 0, 1 and 2, and "010" gives 1 with
    // its last digit left over. The location comes from the number, not from the name before it:
    // "Main,2" gives 2. Of the revision text "123" the list holds 1 and 2, and of "7" nothing.
    const struct { const char* what; const char16_t* user; const char16_t* revision; const char* list;
                   int location; std::vector<UINT> rights; std::vector<int> revisions; } cases[] = {
        {"the user's line", u"u1", u"123", "u0,x,Other,1,y,02\r\nu1,x,Main,2,y,000102,a,b,c,d,e,f,g,h\r\n", 2,
         Rights({0, 1, 2}), {1, 2}},
        {"lone last character dropped", u"u1", u"7", "u1,x,Main,1,y,010,a,b,c,d,e,f,g,h\r\n", 1, Rights({1}), {}},
        {"user ids compare exactly", u"U1", u"", "u1,x,Main,1,y,02\r\nU1,x,Main,0,y,0201\r\n", 0, Rights({2, 1}), {-1}},
        {"no login user", nullptr, nullptr, "u1,x,Main,2,y,000102\r\n", -1, Rights({-1}), {-1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The login and the order settings of the case before are cleared, or the last case, which
        // has no user, would still find one.
        std::filesystem::remove_all(m_strTemp + "/config");
        m_strSettings.clear();
        if (c.user) SetLogin(c.user, c.revision, u"BackUp");
        SetLoginList(c.list);
        auto p = Make();
        ASSERT_EQ(p->IsInitFailed(), 0);
        EXPECT_EQ(p->GetUserLocation(), c.location);
        EXPECT_EQ(p->GetRights(), c.rights);
        EXPECT_EQ(p->GetRevisions(), c.revisions);
        EXPECT_EQ(p->IsBackupMode(), c.user ? 1 : 0);
        EXPECT_EQ(p->GetLoginUser(), c.user ? c.user : u"");
    }
}

// The operator gets the right 1 for each of the three locations, and 1 does not allow editing. An
// existing list without the user leaves location 0, and no list at all leaves -1.
TEST_F(QvsScSelectInit, OperatorMissingFromTheLoginListMayOnlyLook)
{
    const struct { const char* what; bool bList; int location; } cases[] = {
        {"no line of the user", true, 0},
        {"no login list", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_strSettings.clear();
        // Emptied so that the second case does not find the list that the first one set up.
        WriteIni("CptSystem.ini", "");
        SetLogin(u"ghost", u"", u"");
        if (c.bList) SetLoginList("u1,x,Main,2,y,000102\r\n");
        auto p = Make();
        ASSERT_EQ(p->IsInitFailed(), 0);
        EXPECT_EQ(p->GetRights(), Rights({1, 1, 1}));
        EXPECT_EQ(p->GetUserLocation(), c.location);
        // Mode 0 refuses editing whatever the rights are, so without mode 1 the loop would prove
        // nothing about them.
        p->SetMode(1);
        for (int n = -1; n <= 2; ++n) {
            p->SetCurrentLocation(n);
            EXPECT_EQ(p->IsEditMode(), 0) << n;
        }
        CString strLine;
        strLine.Format(u"CQvsScSelectInit::ReadLoginInfo ログインユーザー[ghost]がログインリスト[%s]にありません。閲覧のみ可能とします",
                       p->GetLoginUserPath().GetString());
        EXPECT_EQ(m_log.Count(strLine), 1);
    }
}

TEST(QvsScSelectInitRights, EditModeByModeRightsAndLocation)
{
    // Mode 0 never edits. In mode 1 a first right of -1 allows editing at each location tried,
    // even 7, past the end of the list. Otherwise the right at the current location must be 2:
    // with 0, 1, 2 only location 2 edits, and location 5 or an empty list gives 0.
    const struct { int mode; std::vector<UINT> rights; int location; int edit; } cases[] = {
        {0, Rights({-1}), -1, 0},   {0, Rights({2, 2}), 1, 0},    {1, Rights({-1}), -1, 1},
        {1, Rights({-1}), 7, 1},    {1, Rights({0, 1, 2}), 2, 1}, {1, Rights({0, 1, 2}), 1, 0},
        {1, Rights({0, 1, 2}), 0, 0}, {1, Rights({0, 1, 2}), 5, 0},
        // No location resolved: only an operator with every right edits.
        {1, Rights({0, 1, 2}), -1, 0}, {1, Rights({}), -1, 0}, {1, Rights({-1, 2}), 1, 1},
    };
    for (const auto& c : cases) {
        CQvsScSelectInit engine;
        engine.SetMode(c.mode);
        engine.SetRights(c.rights);
        engine.SetCurrentLocation(c.location);
        EXPECT_EQ(engine.IsEditMode(), c.edit) << c.mode << " " << c.rights.size() << " " << c.location;
    }
}

TEST_F(QvsScSelectInit, OrderSystemFoldersAndLoginIds)
{
    auto p = Make();
    EXPECT_EQ(p->GetLoginUserPath(), u"");
    // With no order system set up the folders are a lone backslash, not an empty text, so a test
    // for an empty string does not tell that they are unset.
    EXPECT_EQ(p->GetScTempSaveDir(), u"\\");
    EXPECT_EQ(p->GetUserDir(), u"\\");

    // The second line has an empty id and is skipped; the quotes in the third keep "u,2" together
    // as one id.
    SetLoginList("u0,x,Other\r\n,skipped\r\n\"u,2\",x\r\n");
    p = Make();
    EXPECT_EQ(p->GetLoginUserPath(), u"D:\\order\\login.csv");
    EXPECT_EQ(p->GetScTempSaveDir(), u"D:\\TEMP\\");
    EXPECT_EQ(p->GetOrderDataDir(), u"D:\\ORDER\\");
    EXPECT_EQ(p->GetUserDir(), u"\\");
    // Starts with an entry to show that the call replaces the caller's list; the failing call
    // below empties it too.
    CStringArray ids{u"stale"};
    EXPECT_EQ(p->GetLoginIDList(ids), 1);
    EXPECT_EQ(ids, Texts({u"u0", u"u,2"}));

    CVyrTestClock clock;
    // The engine exists already, so the failure shows that the list is read from the file at each
    // call and not kept from the set-up.
    std::filesystem::remove(LocalD("order/login.csv"));
    EXPECT_EQ(p->GetLoginIDList(ids), 0);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(clock.m_nSleeps, 5);
    // Five waits of 100 ms, each with one log line, before the call gives up.
    EXPECT_EQ(clock.m_dwSlept, 500u);
    int nLines = 0;
    for (const auto& l : m_log.Lines())
        if (l.message.Find(u"GetLoginIDList ") == 0 && l.level == 1 && l.type == 5 && l.source == u"CQvsScSelectInit")
            ++nLines;
    EXPECT_EQ(nLines, 5);
}

TEST_F(QvsScSelectInit, SkinWordsAndPictures)
{
    // The T3A entry begins with a comma: its first name is empty and keeps the default picture,
    // while the second one is replaced.
    WriteIni("SKIN.INI", "[WORD]\r\nGenre=分類\r\nstatic=スタティック\r\nT1B=一番B\r\n"
                         "[SKIN_ICON]\r\nT1B=\"b1.png\",\"b2.png\"\r\nT2A=a1.png\r\nT3A=,c2.png\r\n");
    WriteIni("CptSystem.ini", "[QvsPrgMent]\r\nUsedFlag=1,1\r\n");
    auto p = Make();
    EXPECT_EQ(p->GetGenreCaption(), u"分類");
    EXPECT_EQ(p->GetStaticCaption(), u"スタティック");
    EXPECT_EQ(p->GetPlaylistCaption(), u"プレイリスト");
    EXPECT_EQ(p->GetWordLabel(u"系統"), u"系統");
    EXPECT_EQ(p->GetWordLabel(u"unknown"), u"");
    // The way back from a configured caption to its key word: 分類 stands for ジャンル.
    EXPECT_EQ(p->GetLabelWord(u"分類"), u"ジャンル");
    // T1A has no configured word, so its own name is shown.
    EXPECT_EQ(p->GetListEntryCaption(0), u"T1A");
    EXPECT_EQ(p->GetListEntryCaption(1), u"一番B");

    const CString h(m_strProgram);
    const CString b = h + u"Skin\\Btn\\";
    EXPECT_EQ(p->GetSkinPath(0), b + u"2.チェックボックス_01.png");
    EXPECT_EQ(p->GetCheckSkinPath(0), b + u"12.四角チェック2_01.png");
    EXPECT_EQ(p->GetOpenButtonSkinPath(0), b + u"アイコン20_19.開く_02.png");
    EXPECT_EQ(p->GetDropDownSkinPath(1), b + u"40.ドロップダウン用_01.png");
    EXPECT_EQ(p->GetCalendarSkinPath(0), b + u"26.カレンダー_02_BK.png");
    EXPECT_EQ(p->GetDoubleRightSkinPath(1), b + u"337_十字_右2_01.png");
    EXPECT_EQ(p->GetEndedProgramSkinPath(), b + u"終了番組_01.png");
    EXPECT_EQ(p->GetSkinPath(35), u"");
    // Flag order: T1A, T1B, T2A, T2B, ...; configured names replace the defaults one by one.
    const struct { int index; const char16_t* name; } lines[] = {
        {0, u"系統表示_T1A_01.png"}, {1, u"系統表示_T1A_02.png"}, {2, u"b1.png"}, {3, u"b2.png"},
        {4, u"a1.png"}, {5, u"系統表示_T2A_02.png"}, {8, u"系統表示_T3A_01.png"}, {9, u"c2.png"},
        {15, u"系統表示_T4B_02.png"},
    };
    for (const auto& c : lines) EXPECT_EQ(p->GetLineSkinPath(c.index), b + c.name) << c.index;

    // The line window lists T1A, T2A, T3A, T4A, T1B, ...
    WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=5\r\n");
    p = Make();
    // The skin file is the same, but the A lines now come first: T2A moves from 4 to 2, the second
    // picture of T3A from 9 to 5, and T1B from 2 to 8. An index is therefore valid only for the
    // window variant it was made for.
    const struct { int index; const char16_t* name; } table[] = {
        {0, u"系統表示_T1A_01.png"}, {2, u"a1.png"}, {5, u"c2.png"}, {8, u"b1.png"}, {9, u"b2.png"},
        {15, u"系統表示_T4B_02.png"},
    };
    for (const auto& c : table) EXPECT_EQ(p->GetLineSkinPath(c.index), b + c.name) << c.index;
}

TEST_F(QvsScSelectInit, LineListByWindowVariant)
{
    // Variant 4 lists all eight lines whatever the used flags say, variant 5 only the used ones,
    // here the first and the fourth flag, and variant 2 none. The old entry put into the list must
    // be gone in each case.
    const struct { const char* flag; CStringArray list; } cases[] = {
        {"4", Texts({u".T1A", u".T2A", u".T3A", u".T4A", u".T1B", u".T2B", u".T3B", u".T4B"})},
        {"5", Texts({u".T1A", u".T2B"})},
        {"2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        WriteIni("CptSystem.ini", std::string("[CommonSet]\r\nProgManagementFlag=") + c.flag +
                                      "\r\n[QvsPrgMent]\r\nUsedFlag=1,0,0,1\r\n");
        auto p = Make();
        CStringArray list{u"stale"};
        p->GetLineList(list);
        EXPECT_EQ(list, c.list);
    }
}

TEST_F(QvsScSelectInit, EachSetUpFailureShowsOneBoxAndRefusesTheWindow)
{
    int nMade = 0;
    // Counts the windows asked for; the count must still be 0 at the end, since a failed set-up
    // may not open one.
    QvsSetSelectWindowFactory([&](int, CQvsScSelectInit*) -> IQvsSelectWindow* { ++nMade; return nullptr; });
    // "@" stands for this machine's name; an empty text for the default file.
    const struct { const char* what; const char* env; bool bDraw; const char16_t* text; } cases[] = {
        {"no environment", nullptr, true, u"CptSystem.Envの読込に失敗しました"},
        {"this machine unknown", "SETQVSFOLDER=D:\\Q\\,A,D:\\S\\,0\r\nSETHARDINFORMATION=0A.00.00.01,,OTHER\r\n", true,
         u"端末情報の取得に失敗しました"},
        {"no locations", "SETHARDINFORMATION=7F.00.00.01,,@\r\n", true, u"データベース情報が不正です"},
        {"no editor settings", "", false, u"CptDraw.Envの読込に失敗しました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.m_texts.clear();
        m_boxes.m_types.clear();
        // The null check has to come before the text is looked at: null removes the file, an empty
        // text means the default environment, anything else is written as given.
        if (c.env == nullptr) {
            Remove("CptSystem.Env");
        } else {
            std::string strEnv = *c.env ? c.env : qvstest::DefaultEnv();
            if (const size_t n = strEnv.find('@'); n != std::string::npos)
                strEnv.replace(n, 1, KwGetComputerName().ToUtf8());
            Write("CptSystem.Env", strEnv);
        }
        if (!c.bDraw) Remove("CptDraw.Env");
        CQvsScSelectInit engine;
        engine.Initialize(u"TestLog");
        EXPECT_EQ(engine.IsInitFailed(), 1);
        ASSERT_EQ(m_boxes.m_texts.size(), 1u);
        EXPECT_EQ(m_boxes.m_texts[0], c.text);
        EXPECT_EQ(m_boxes.m_types[0], MB_OK | MB_ICONERROR);
        // Taken before the call because the log goes on through all cases; only the increase by
        // one belongs to this engine.
        const int nRefusals = m_log.Count(u"CQvsScSelectInit::ScSelectOpen : 環境ファイルの読み込み失敗の為、処理継続不可");
        EXPECT_EQ(engine.ScSelectOpen(), u"");
        EXPECT_EQ(m_log.Count(u"CQvsScSelectInit::ScSelectOpen : 環境ファイルの読み込み失敗の為、処理継続不可"), nRefusals + 1);
        // Both files are put back, so each case starts with a complete environment and fails for
        // its own reason alone.
        Write("CptSystem.Env", qvstest::DefaultEnv());
        Write("CptDraw.Env", "");
    }
    EXPECT_EQ(nMade, 0);
    // The factory holds a reference to the local counter and must not stay registered after the
    // test returns.
    QvsSetSelectWindowFactory(nullptr);
}

TEST_F(QvsScSelectInit, LogSwitchOffKeepsTheEngineQuietAndTheLogWhereItWas)
{
    WriteIni("CptSystem.ini", "[QvsPrgMent]\r\nLogOut=0\r\n");
    // A level other than the 1 that a normal set-up sets, so a change made by Initialize would
    // show.
    CVyrFiles::SetLogLevel(3);
    const CString strPath = CVyrLog::m_GlobalLogPath;
    auto p = Make();
    ASSERT_EQ(p->IsInitFailed(), 0);
    EXPECT_EQ(p->IsLogEnabled(), 0);
    EXPECT_EQ(CVyrFiles::GetLogLevel(), 3u);
    EXPECT_EQ(CVyrLog::m_GlobalLogPath, strPath);
    // Opening is tried as well, so the silence checked below covers more than the set-up.
    p->ScSelectOpen();
    EXPECT_EQ(CountLines(u"CQvsScSelectInit::"), 0);
}
