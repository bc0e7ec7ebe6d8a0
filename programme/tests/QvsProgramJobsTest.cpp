// The programme operations that create or change a programme, run as a
// host runs them: an entry, the status polled to 0, the result read; the
// store a private "D:\DATA", other terminals played by ProgrammePeer.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/tests/IpcTestSupport.h"
#include "platform/tests/SyncRecorder.h"
#include "programme/data/QvsProgramJobs.h"
#include "programme/tests/QvsProgrammeStore.h"
#include "system/net/CptTCPIP.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;
using qvstest::Record;
using qvstest::SizeOf;
using QvsProgramJobs = qvstest::CProgrammeStore;

// Plays the other terminal by hand instead of through the store's helper, so that the whole
// received mail can be compared field by field.
TEST_F(QvsProgramJobs, MakeProgramBuildsTheProgrammeAndTellsTheTerminals)
{
    nettest::CTarget target;
    CCptTCPIP listener;
    const WORD wPort = nettest::FreePorts(1)[0];
    ASSERT_EQ(listener.TcpipInit(wPort, WM_APP + 20, target.m_hWnd), 1);
    CString strLock;
    strLock.Format(u"D:\\DATA\\%08X_%04d.LOC", 0x7F000001, int(wPort));
    CFile lock;
    // Kept open without sharing until the test ends. A lock file that nobody holds belongs to a
    // terminal that has ended.
    ASSERT_TRUE(lock.Open(strLock, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));

    auto p = Make();
    p->MakeProgram(0, u"D:\\DATA\\", 20240101, 12, u"朝のニュース");
    // The result and the texts belong to the worker until the status is back at 0, so they are
    // read only after this wait.
    ASSERT_TRUE(Wait(*p));
    ASSERT_EQ(p->GetRetCode(), 0) << p->GetLogErrMsg().ToUtf8();
    EXPECT_EQ(p->GetErrMsg(), u"");
    EXPECT_EQ(p->GetLogErrMsg(), u"");

    const std::string strB = LocalD("DATA/20240101/0012/T1/");
    for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(fs::is_directory(strB + c)) << c;
    // 50 x 40 x 2 makes 4000 bytes. The 40 returns in EventEx2.dat2, 40 x 12 + 32 = 512 bytes, and
    // in the number of item files.
    EXPECT_EQ(SizeOf(strB + "Event.Pro"), 50u * 40 * 2);
    EXPECT_TRUE(fs::is_regular_file(strB + "EventEx.Dat"));
    EXPECT_EQ(SizeOf(strB + "EventEx2.dat2"), 40u * 12 + 32);
    // The length is given because the text holds zero bytes, which would end a plain C string
    // after the first letter. The literal is split because "\02" written in one piece would be
    // read as a single octal escape.
    EXPECT_EQ(ReadAll(strB + "EventEx2.dat2").substr(0, 6), std::string("E\0E\0" "2\0", 6));
    for (int i = 0; i < 40; ++i) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "ItemData/ItemData_%03d.dat", i);
        EXPECT_EQ(SizeOf(strB + sz), 32u) << sz;
    }
    // Numbering starts at 000, so 40 files end at 039 and this would be one too many.
    EXPECT_FALSE(fs::exists(strB + "ItemData/ItemData_040.dat"));
    EXPECT_EQ(SizeOf(strB + "Event.QVS"), 100u * 50 * 512);
    const std::string strMaster = ReadAll(LocalD("DATA/20240101/0012/QVS.MST"));
    EXPECT_NE(strMaster.find("QvsProgramTitle=\"" + kw::Utf16ToCp932(u"朝のニュース") + "\""), std::string::npos);
    // The code 12 is written with four digits, as in the folder name, and the list holds this
    // record alone.
    EXPECT_EQ(List(), Record("0012", kw::Utf16ToCp932(u"朝のニュース")));

    ASSERT_TRUE(target.Pump(5000, 1));
    // The window message only announces the mail. Its two parameters have to be handed back to the
    // listener, which then puts the content into m_RecvMail.
    ASSERT_EQ(listener.TcpipDataRecv(target.m_msgs[0].wParam, target.m_msgs[0].lParam), 1);
    const TCPIP_MAIL& m = listener.m_RecvMail;
    EXPECT_EQ(m.nKind, 7170);
    // A create sends six zeros. Re-coding and renaming send a different third number, as the
    // logged notices in a later test show.
    EXPECT_EQ(std::vector<int32_t>(m.nParam, m.nParam + 6), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::string(m.szText), "D:\\DATA\\20240101\\0012\\");

    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgramTh 番組作成 - 開始", 0));
    // The arguments are logged after they were put in order: the location has lost its trailing
    // backslash, while the code appears as the plain number 12.
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgramTh 引数 Mode:0 location:D:\\DATA 日付/Static:20240101 番組Code:12 "
                       u"番組名:朝のニュース",
                       0));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgramTh 番組作成 - 終了(処理完了)", 0));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeBroadcast << 素材ＤＢ(ItemDataxxx.DAT)を作成しました >>", 0));
}

// Covers the argument checks of the create, the re-coding and the renaming. All rows share one
// engine, which also shows that a refused entry leaves it ready for the next.
TEST_F(QvsProgramJobs, ParameterErrorsEndAtTheEntry)
{
    auto p = Make();
    using FEntry = std::function<void(CQvsScSelectInit&)>;
    // The row "code before name" has two wrong arguments, 10000 and an empty name. The expected
    // text is the one for the code, which fixes the order of the checks. The other rows have one
    // wrong argument each.
    const struct { const char* what; FEntry entry; const char16_t* message; } cases[] = {
        {"empty location", [](auto& e) { e.MakeProgram(0, u"", 20240101, 1, u"N"); }, u"ロケーションが設定されていません"},
        {"location only a backslash", [](auto& e) { e.MakeProgram(0, u"\\", 20240101, 1, u"N"); },
         u"ロケーションが設定されていません"},
        {"empty name", [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 1, u""); }, u"番組名が設定されていません"},
        {"seven-digit date", [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 1234567, 1, u"N"); },
         u"日付/Staticは、８桁で設定して下さい"},
        {"negative date", [](auto& e) { e.MakeProgram(0, u"D:\\DATA", -20240101, 1, u"N"); },
         u"日付/Staticは、８桁で設定して下さい"},
        {"code 10000", [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 10000, u"N"); },
         u"番組コードは、４桁で設定して下さい"},
        {"negative code", [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, -1, u"N"); },
         u"番組コードは、４桁で設定して下さい"},
        {"mode 2", [](auto& e) { e.MakeProgram(2, u"D:\\DATA", 20240101, 1, u"N"); }, u"作成モードの値が、違います"},
        {"negative mode", [](auto& e) { e.MakeProgram(-1, u"D:\\DATA", 20240101, 1, u"N"); }, u"作成モードの値が、違います"},
        {"old code", [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 10000, 1); },
         u"旧番組コードは、４桁で設定して下さい"},
        {"new code", [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 1, -5); },
         u"新番組コードは、４桁で設定して下さい"},
        {"change without date", [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 0, 1, 2); },
         u"日付/Staticは、８桁で設定して下さい"},
        {"rename: code before name", [](auto& e) { e.ReNameProgram(u"D:\\DATA", 20240101, 10000, u""); },
         u"番組コードは、４桁で設定して下さい"},
        {"rename without name", [](auto& e) { e.ReNameProgram(u"D:\\DATA", 20240101, 1, u""); },
         u"番組名が設定されていません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.entry(*p);
        // The entry has already finished when it returns, so the status is 0 without any polling.
        EXPECT_EQ(p->GetStatus(), 0);
        EXPECT_EQ(p->GetRetCode(), 1);
        EXPECT_EQ(p->GetErrMsg(), u"パラメータエラー");
        EXPECT_EQ(p->GetLogErrMsg(), c.message);
    }
    // The log puts the class and the entry before the text, while GetLogErrMsg gives the bare text
    // for a parameter error.
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgram 作成モードの値が、違います", 2));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::ChangeProgramCode 新番組コードは、４桁で設定して下さい", 2));
    // The worker functions log under names ending in Th. No such line means that no worker ran for
    // any of the rows.
    EXPECT_EQ(CountPrefix(u"CQvsScSelectInit::MakeProgramTh"), 0);
    EXPECT_EQ(CountPrefix(u"CQvsScSelectInit::ChangeProgramCodeTh"), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101")));
}

// Which successes tell the other terminals, and what the list keeps.
TEST_F(QvsProgramJobs, NoticesAndListFollowTheDateAndCode)
{
    auto p = Make();
    // The last two columns are independent. Code 0 and the location with two trailing backslashes
    // are made and listed but send no notice, while the static programme sends one and is not
    // listed.
    const struct { const char* what; int date; int code; const char16_t* location; const char* folder; int notices; bool listed; } cases[] = {
        {"dated programme", 20240101, 7, u"D:\\DATA", "DATA/20240101/0007", 1, true},
        {"code 0 is a programme", 20240101, 0, u"D:\\DATA", "DATA/20240101/0000", 0, true},
        {"two trailing backslashes keep one", 20240102, 8, u"D:\\DATA\\\\", "DATA/20240102/0008", 0, true},
        {"static programme", 99999999, 9, u"D:\\DATA", "DATA/99999999/0009", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the list of an earlier row would still be there, and the check for its
        // existence would say nothing about the present row.
        fs::remove(LocalD("DATA/PROGRAM.MST"));
        // The count runs on over the rows, so only the difference belongs to this one.
        const int nBefore = Notices();
        ASSERT_EQ(Run(*p, [&](auto& e) { e.MakeProgram(0, c.location, c.date, c.code, u"N"); }), 0)
            << p->GetLogErrMsg().ToUtf8();
        EXPECT_TRUE(fs::exists(LocalD(std::string(c.folder) + "/T1/Event.QVS")));
        EXPECT_EQ(Notices() - nBefore, c.notices);
        EXPECT_EQ(fs::exists(LocalD("DATA/PROGRAM.MST")), c.listed);
    }
    // Re-coding and renaming a static programme leave the list alone too.
    ASSERT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 99999999, 9, 19); }), 0);
    ASSERT_EQ(Run(*p, [](auto& e) { e.ReNameProgram(u"D:\\DATA", 99999999, 19, u"S"); }), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/PROGRAM.MST")));
    // The re-coding notice carries 5 and names the old folder with the new code after a comma, so
    // a receiver gets both codes. The renaming notice carries 1 and names only the date folder.
    EXPECT_TRUE(Logged(u"->更新通知送信[D:\\DATA\\] [Mail_Sche_Prog_Update][0][0][5][0][0][0][D:\\DATA\\99999999\\0009\\,0019]", 0));
    EXPECT_TRUE(Logged(u"->更新通知送信[D:\\DATA\\] [Mail_Sche_Prog_Update][0][0][1][0][0][0][D:\\DATA\\99999999\\]", 0));
}

TEST_F(QvsProgramJobs, ListRecordsOfTheProgrammes)
{
    // 40 double-byte characters after one single-byte one: 81 bytes.
    CString strLong(u"a");
    // Two bytes for each of the 40 characters in code page 932, after the one byte of the "a".
    for (int i = 0; i < 40; ++i) strLong += u"あ";
    const std::string strA = kw::Utf16ToCp932(u"あ");
    std::string strCut = "a";
    // The record keeps 39 of the 40 characters: 1 + 39 x 2 = 79 bytes. One more would make 81, and
    // stopping at 80 would cut a character in half.
    for (int i = 0; i < 39; ++i) strCut += strA;

    auto p = Make();
    // Two records with the code 12, with another between them, show which one each operation
    // picks.
    WriteList(Record("0012", "first") + Record("0005", "five") + Record("0012", "second"));
    ASSERT_EQ(Run(*p, [&](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 12, strLong); }), 0);
    // The create overwrites the first record of its code in place. It adds none, and the second
    // record with the same code stays as it was.
    EXPECT_EQ(List(), Record("0012", strCut) + Record("0005", "five") + Record("0012", "second"));
    const std::string strMaster = ReadAll(LocalD("DATA/20240101/0012/QVS.MST"));
    // Only the list shortens the name; the master keeps all 81 bytes.
    EXPECT_NE(strMaster.find(kw::Utf16ToCp932(strLong.str())), std::string::npos);

    // Re-coding and renaming change the last record of the code.
    ASSERT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 12, 13); }), 0);
    // Of the two records with the code 12 the later one becomes 13. The first still says 12,
    // although that folder has now moved.
    EXPECT_EQ(List(), Record("0012", strCut) + Record("0005", "five") + Record("0013", "second"));
    ASSERT_EQ(Run(*p, [](auto& e) { e.ReNameProgram(u"D:\\DATA", 20240101, 13, u"Renamed"); }), 0);
    EXPECT_EQ(List(), Record("0012", strCut) + Record("0005", "five") + Record("0013", "Renamed"));
    EXPECT_NE(ReadAll(LocalD("DATA/20240101/0013/QVS.MST")).find("QvsProgramTitle=\"Renamed\""), std::string::npos);
    // The subfolders came along, so the programme was moved as a whole under its new code.
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/20240101/0013/T1/A")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0012")));

    // A programme without a record changes without one, with a remark.
    fs::create_directories(LocalD("DATA/20240101/0030"));
    // A folder with nothing but a master is enough for renaming and re-coding. Unlike a deletion,
    // neither asks for the first broadcast.
    WriteD("DATA/20240101/0030/QVS.MST", "QvsProgramTitle=\"X\"\r\n");
    const std::string strBefore = List();
    // The missing record is no failure: the result is 0, and the log line has level 1 where
    // refusals have 2.
    ASSERT_EQ(Run(*p, [](auto& e) { e.ReNameProgram(u"D:\\DATA", 20240101, 30, u"Y"); }), 0);
    EXPECT_TRUE(Logged(u"更新番組コードなし", 1));
    ASSERT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 30, 31); }), 0);
    EXPECT_TRUE(Logged(u"更新元番組コードなし", 1));
    EXPECT_EQ(List(), strBefore);
}

// Goes through the results other than 0 and looks each time at what is left on the disk, since a
// failed operation must neither damage an old programme nor leave a partial new one.
TEST_F(QvsProgramJobs, FailuresAndWhatTheyLeave)
{
    auto p = Make();
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 1, u"One"); }), 0);
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 2, u"Two"); }), 0);
    const std::string strList = List();

    // Mode 0 refuses a programme that is already there with 2. Mode 1, further down, is the one
    // that may replace it.
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 1, u"Again"); }), 2);
    EXPECT_EQ(p->GetErrMsg(), u"既に登録済み");
    EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::MakeProgram 既に番組は存在しています");
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgramTh 既に登録済み", 2));

    // In the first row both things are wrong: 5 does not exist and 2 does. The answer 4 shows that
    // the source is checked before the target.
    const struct { const char* what; int oldCode; int newCode; int result; const char16_t* text; } recodes[] = {
        {"missing source, existing target", 5, 2, 4, u"変更対象がない"},
        {"existing target", 1, 2, 2, u"既に登録済み"},
    };
    for (const auto& c : recodes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(*p, [&](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, c.oldCode, c.newCode); }), c.result);
        EXPECT_EQ(p->GetErrMsg(), c.text);
    }
    EXPECT_EQ(Run(*p, [](auto& e) { e.ReNameProgram(u"D:\\DATA", 20240101, 3, u"N"); }), 4);
    EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::ReNameProgram 変更元フォルダがありません");

    // A folder left without its master is replaced even by mode 0.
    fs::create_directories(LocalD("DATA/20240101/0004/old"));
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 4, u"Four"); }), 0);
    // The leftover folder is cleared and not just filled up, or "old" would still be inside.
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0004/old")));

    // Without a base master a forced create keeps the old programme.
    fs::remove(LocalD("BASE/QVS.MST"));
    // The new master is built from the base one. It has to be read before the old programme is
    // removed, or this failure would cost the old one.
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(1, u"D:\\DATA", 20240101, 1, u"Forced"); }), 3);
    EXPECT_EQ(p->GetErrMsg(), u"番組作成実行エラー");
    EXPECT_EQ(p->GetLogErrMsg(),
              u"CQvsScSelectInit::MakeProgram 番組マスタの読込に失敗しました [ベース用QVS.MSTの読込に失敗しました:D:\\BASE\\QVS.MST]");
    EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0001/T1/Event.QVS")));
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 6, u"Six"); }), 3);
    // The same failure for a new code must leave no empty folder, which a later look at the date
    // would find.
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0006")));
}

// A broadcast name holding ";" gets no lock file: the create fails and
// takes its programme folder away again.
TEST_F(QvsProgramJobs, BroadcastWithoutLockFileRemovesTheProgramme)
{
    SetSettings("[PlayList]\r\nT1=T;1\r\n");
    auto p = Make();
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 3, u"N"); }), 3);
    EXPECT_EQ(p->GetErrMsg(), u"番組作成実行エラー");
    // Find gives 0 when the message begins with this text. What stands after the bracket is left
    // open.
    EXPECT_EQ(p->GetLogErrMsg().Find(u"CQvsScSelectInit::MakeBroadcast ロックファイルの作成に失敗しました ["), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0003")));
    // Only the programme's own folder is taken back. The date folder made on the way stays.
    EXPECT_TRUE(fs::is_directory(LocalD("DATA/20240101")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/PROGRAM.MST")));
    // The failure comes before the list and the notices, so no terminal hears of a programme that
    // does not exist.
    EXPECT_EQ(Notices(), 0);
}

// A base master asking for 30 pages changes some files and not others. The sizes below tell which
// of them follow the setting.
TEST_F(QvsProgramJobs, PageCountOutsideTheLockRangeKeepsTheDefaults)
{
    WriteD("BASE/QVS.MST", "QvsProgramTitle=\"BASE\"\r\nSetPageMaxFlag=1\r\nSetPageMax=30\r\n");
    auto p = Make();
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 1, u"N"); }), 0);
    const std::string strB = LocalD("DATA/20240101/0001/T1/");
    // 600 x 100 x 2 = 120000 bytes, the same size as for the largest programme, so the 30 has no
    // effect here.
    EXPECT_EQ(SizeOf(strB + "Event.Pro"), 600u * 100 * 2);
    // This one follows the setting: 30 x 12 + 32 = 392 bytes. So do the item files, which run from
    // 000 to 029.
    EXPECT_EQ(SizeOf(strB + "EventEx2.dat2"), 30u * 12 + 32);
    EXPECT_TRUE(fs::exists(strB + "ItemData/ItemData_029.dat"));
    EXPECT_FALSE(fs::exists(strB + "ItemData/ItemData_030.dat"));
    // 100 x 100 x 512 = 5120000 bytes. With the 30 as its first factor it would be 1536000.
    EXPECT_EQ(SizeOf(strB + "Event.QVS"), 100u * 100 * 512);
    const std::string strEx = ReadAll(strB + "EventEx.Dat");
    EXPECT_EQ(strEx.find("SetPageMax=30"), std::string::npos);
    // The flag is written even though the page count that goes with it is left out.
    EXPECT_NE(strEx.find("SetPageMaxFlag=1"), std::string::npos);
}

// The largest first broadcast (600 pages of 100 items) as a terminal of
// the store has always made it: every folder and file of the programme and
// the list, byte for byte, against the digests of the files as they were
// before the playlist's write was made faster.
TEST_F(QvsProgramJobs, LargestProgrammeIsMadeByteForByteAsBefore)
{
    WriteD("BASE/QVS.MST", "QvsProgramTitle=\"BASE\"\r\nSetPageMaxFlag=1\r\nSetPageMax=600\r\n");
    auto p = Make();
    // Made just before the create, so it sees the syncs of this one operation.
    CSyncRecorder recorder;
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 1, u"番組"); }), 0)
        << p->GetLogErrMsg().ToUtf8();
    // The files replaced whole reach the disk before their names, each once.
    for (const char* pszName : {"Event.QVS", "EventEx.Dat", "QVS.MST"}) {
        // A file replaced whole is first written under a temporary name made of a dot, its own
        // name and ".kwtmp-". The sync is looked up under that name because it must happen before
        // the renaming.
        const auto syncs = recorder.Of("." + std::string(pszName) + ".kwtmp-");
        EXPECT_EQ(syncs.size(), 1u) << pszName;
    }
    // Three in all, so the 600 item files and the other files are written without a sync of their
    // own. One for each would slow the create down.
    EXPECT_EQ(recorder.Syncs().size(), 3u);
    // FNV-1a over the bytes: enough to tell any change of a file.
    const auto digest = [](const std::string& s) {
        uint64_t h = 14695981039346656037ULL;
        // The bytes are taken as unsigned. A signed char from 0x80 upwards would be widened with
        // ones and change the upper bits of the hash.
        for (const unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
        return h;
    };
    const std::string strData = LocalD("DATA");
    std::map<std::string, std::string> found;   // relative path: size and digest, or "dir"
    for (const auto& e : fs::recursive_directory_iterator(strData)) {
        // generic_string writes forward slashes on every platform, so the paths match the keys
        // below.
        const std::string strRel = fs::relative(e.path(), strData).generic_string();
        if (e.is_directory()) {
            found[strRel] = "dir";
            continue;
        }
        const std::string s = ReadAll(e.path().string());
        char sz[48];
        // The cast fits the value to the format, since uint64_t is a different type on different
        // platforms.
        std::snprintf(sz, sizeof sz, "%zu %016llx", s.size(), static_cast<unsigned long long>(digest(s)));
        found[strRel] = sz;
    }
    // The sizes follow from 600 pages and 100 items: Event.Pro 600 x 100 x 2 = 120000, Event.QVS
    // 600 x 100 x 512 = 30720000, EventEx2.dat2 600 x 12 + 32 = 7232. PROGRAM.MST is one record of
    // 256 bytes.
    std::map<std::string, std::string> expected = {
        {"20240101", "dir"},
        {"20240101/0001", "dir"},
        {"20240101/0001/QVS.MST", "944 b5ba377cbe5e8de8"},
        {"20240101/0001/T1", "dir"},
        {"20240101/0001/T1/Event.Pro", "120000 e94d157b19346225"},
        {"20240101/0001/T1/Event.QVS", "30720000 cbc4d714dd798b77"},
        {"20240101/0001/T1/EventEx.Dat", "7819 85633fc38fc67548"},
        {"20240101/0001/T1/EventEx2.dat2", "7232 5eba4ab1dc9baab6"},
        {"20240101/0001/T1/ItemData", "dir"},
        {"PROGRAM.MST", "256 9c86e536cb0930a8"},
    };
    for (char c = 'A'; c <= 'Z'; ++c) expected["20240101/0001/T1/" + std::string(1, c)] = "dir";
    for (int i = 0; i < 600; ++i) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "20240101/0001/T1/ItemData/ItemData_%03d.dat", i);
        // All item files have the same 32 bytes, so one digest serves for the 600.
        expected[sz] = "32 ff9aaa12bcea6753";
    }
    for (const auto& [strRel, strWhat] : expected) EXPECT_EQ(found[strRel], strWhat) << strRel;
    // The loop above adds an empty entry for each name it misses, so found now holds every
    // expected name. The sizes can differ only through files or folders that should not be there,
    // such as a lock file left behind.
    EXPECT_EQ(found.size(), expected.size());
}

// Other terminals that have a broadcast of the programme open keep it from
// being replaced or moved, whichever broadcast it is.
TEST_F(QvsProgramJobs, ProgrammeInUseOnAnotherTerminalIsKept)
{
    auto p = Make();
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 12, u"N"); }), 0);
    // Programme 14 serves as a target that already exists.
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 14, u"N"); }), 0);
    fs::create_directories(LocalD("DATA/20240101/0012/X"));
    // A lock file whose terminal has ended does not count.
    WriteD("DATA/20240101/0012/T1/0A0A0A0A_0009.LOC", "");

    // The terminal 0A010203 is shown by its name OTHER. 0A090807 has no name and is shown as an
    // address, each pair of hex digits as one number: 0A, 09, 08, 07 give 10.9.8.7. With two
    // holders the text names the first and counts the rest.
    const struct { const char* what; std::vector<std::vector<std::string>> holders; const char16_t* terminals; } cases[] = {
        {"named terminal in the first broadcast", {{"D:\\DATA\\20240101\\0012\\T1\\", "0A010203", "1"}}, u"OTHER"},
        {"unnamed terminal in a later broadcast", {{"D:\\DATA\\20240101\\0012\\X\\", "0A090807", "2"}}, u"10.9.8.7"},
        {"two terminals",
         {{"D:\\DATA\\20240101\\0012\\X\\", "0A010203", "3"}, {"D:\\DATA\\20240101\\0012\\X\\", "0A090807", "4"}},
         u"OTHER 他1端末"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so the peers of one row end and let go of their locks before
        // the next row starts.
        std::vector<std::unique_ptr<kwtest::CPeerProcess>> peers;
        for (const auto& args : c.holders) {
            peers.push_back(std::make_unique<kwtest::CPeerProcess>(
                std::vector<std::string>{"hold", args[0], args[1], args[2]}, "ProgrammePeer"));
            ASSERT_TRUE(peers.back()->Started());
            // The peer reports once it has the lock. Starting the engine earlier would leave it to
            // chance whether the programme is in use.
            ASSERT_EQ(peers.back()->ReadLine(), "held");
        }
        CString strExpected;
        strExpected.Format(u"CQvsScSelectInit::MakeProgram 新規番組を作成(強制上書き)できません。放送 '12' を %s で使用中です",
                           c.terminals);
        // Mode 1 allows overwriting, yet a broadcast open elsewhere outranks it.
        EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(1, u"D:\\DATA", 20240101, 12, u"N2"); }), 3);
        EXPECT_EQ(p->GetLogErrMsg(), strExpected);
        strExpected.Format(u"CQvsScSelectInit::ChangeProgramCode 番組を変更できません。放送 '12' を %s で使用中です",
                           c.terminals);
        EXPECT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 12, 13); }), 3);
        EXPECT_EQ(p->GetLogErrMsg(), strExpected);
        EXPECT_EQ(p->GetErrMsg(), u"変更実行エラー");
        // An existing target is refused before any lock is looked at.
        EXPECT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 12, 14); }), 2);
        EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0012/T1/Event.QVS")));
        CString strEntry, strTerminals;
        // Asks the check directly for the holder's own folder. It returns 1 and the same terminal
        // text that the operations put into their messages.
        EXPECT_EQ(QvsGetUsingTerminals(p.get(), CString(c.holders[0][0].c_str()), strEntry, strTerminals), 1);
        EXPECT_EQ(strTerminals, c.terminals);
        EXPECT_FALSE(strEntry.IsEmpty());
    }
    // The peers have ended: their lock files stay behind but are free.
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(1, u"D:\\DATA", 20240101, 12, u"N2"); }), 0);
    // Works on the programme just replaced, so both operations refused in the loop now succeed on
    // the same code.
    EXPECT_EQ(Run(*p, [](auto& e) { e.ChangeProgramCode(u"D:\\DATA", 20240101, 12, 13); }), 0);
    EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0013/T1/Event.QVS")));
}

// Two terminals adding to one list at once lose nothing.
TEST_F(QvsProgramJobs, TwoTerminalsAddingAtOnceKeepEveryRecord)
{
    std::vector<std::unique_ptr<kwtest::CPeerProcess>> peers;
    // The peers add 50 codes each, 1 to 50 and 51 to 100. The ranges do not overlap, so a lost
    // record shows as a missing code.
    for (const char* first : {"1", "51"}) {
        peers.push_back(std::make_unique<kwtest::CPeerProcess>(
            std::vector<std::string>{"add", "D:\\DATA", first, "50"}, "ProgrammePeer"));
        ASSERT_TRUE(peers.back()->Started());
        ASSERT_EQ(peers.back()->ReadLine(), "ready");
    }
    // Both have reported ready before either gets the word, so their starting times do not spread
    // them apart and their updates can meet.
    for (auto& peer : peers) peer->WriteLine("go");
    for (auto& peer : peers) {
        std::string strLine;
        // An empty line means that nothing has come yet. The reading is repeated up to 12 times,
        // as 50 updates in turn with the other peer can take a while.
        for (int i = 0; i < 12 && strLine.empty(); ++i) strLine = peer->ReadLine();
        EXPECT_EQ(strLine.rfind("added ", 0), 0u) << strLine;
    }
    const std::string strList = List();
    // 100 records of 256 bytes. An overwritten record would make the list shorter, and a torn one
    // would spoil the even length.
    ASSERT_EQ(strList.size(), 100u * 256);
    std::set<int> codes;
    for (size_t i = 0; i < 100; ++i) codes.insert(std::atoi(strList.substr(i * 256, 8).c_str()));
    EXPECT_EQ(codes.size(), 100u);
    EXPECT_EQ(*codes.begin(), 1);
    // 100 different codes, the smallest 1 and the largest 100, can only be every number from 1 to
    // 100.
    EXPECT_EQ(*codes.rbegin(), 100);
}

// While another terminal updates the list, a create waits its turn and
// then gives up without a record; an entry meanwhile changes nothing.
TEST_F(QvsProgramJobs, BusyListAndBusyEngine)
{
    auto p = Make();
    CFile held;
    // Opened with sharing allowed, so it is the range lock below and not the open file that holds
    // the engine up.
    ASSERT_TRUE(held.Open(u"D:\\DATA\\PROGRAM.MST", CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone));
    held.LockRange(0, 0x7FFFFFFF);
    p->MakeProgram(0, u"D:\\DATA", 20240101, 12, u"N");
    // Relies on the create waiting for the list: it is still running here, so the next entry is
    // sure to meet a busy engine.
    ASSERT_EQ(p->GetStatus(), 1);
    // Location, date, code and name all differ from those of the running create. If the refused
    // entry stored any of them, the create would go astray.
    p->ReNameProgram(u"D:\\OTHER", 20240102, 13, u"M");
    EXPECT_EQ(p->GetStatus(), 1);
    ASSERT_TRUE(Wait(*p));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::ReNameProgram 他の処理を実行中です", 2));
    // The result is that of the create. The refused entry shows only in the log and does not touch
    // the result or the status.
    EXPECT_EQ(p->GetRetCode(), 3);
    EXPECT_EQ(p->GetLogErrMsg(),
              u"CQvsScSelectInit::MakeProgram Program.mstのオープンに失敗しました他の端末で番組マスタを更新している可能性があります");
    // The list comes after the folders, so giving up on it has to take the finished programme
    // folder away again.
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0012")));
    EXPECT_EQ(CountPrefix(u"CQvsScSelectInit::ReNameProgramTh"), 0);
    held.Close();
    EXPECT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, 12, u"N"); }), 0);
    // One record: the create that gave up added nothing, and the repeated one added its own.
    EXPECT_EQ(List().size(), 256u);
}

// The engine waits for its worker when it goes.
TEST_F(QvsProgramJobs, EngineDestroyedDuringAnOperationFinishesIt)
{
    {
        auto p = Make();
        // No wait here. The engine goes at the end of this block while the worker may still be
        // busy, and the checks after it need the work to be complete.
        p->MakeProgram(0, u"D:\\DATA", 20240101, 12, u"N");
    }
    EXPECT_EQ(List(), Record("0012", "N"));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::MakeProgramTh 番組作成 - 終了(処理完了)", 0));
}

} // namespace
