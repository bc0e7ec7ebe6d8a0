// Deleting and copying programmes and the location lists, run as a host
// runs them on a private "D:\DATA" with other terminals played by
// ProgrammePeer.

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "programme/data/QvsProgramJobs.h"
#include "programme/tests/QvsProgrammeStore.h"

namespace {

namespace fs = std::filesystem;
using qvstest::ReadAll;
using qvstest::Record;
using QvsProgramCopy = qvstest::CProgrammeStore;

// Runs one programme through the refusals and the success of DeleteProgram, then deletes the other
// to see the date folder go. The steps build on each other: the folders and the messages left by
// one step are what the next one starts from.
TEST_F(QvsProgramCopy, DeleteProgramAndItsDate)
{
    qvstest::CTerminal terminal;
    // Opened before the first create, so that the terminal is there to be told of every change
    // that follows.
    ASSERT_TRUE(terminal.Open(u"D:\\DATA"));
    auto p = Make();
    for (int code : {1, 2}) ASSERT_EQ(Run(*p, [&](auto& e) { e.MakeProgram(0, u"D:\\DATA", 20240101, code, u"N"); }), 0);
    // The two creates each left a message of kind 0. Both are read off here, so that the next
    // message seen is the one of the first successful deletion.
    ASSERT_EQ(terminal.Next().first, 0);
    ASSERT_EQ(terminal.Next().first, 0);
    const std::string strList = List();

    // Without its first broadcast a programme is not there to delete.
    fs::rename(LocalD("DATA/20240101/0002/T1"), LocalD("DATA/20240101/0002/T9"));
    // The folder 0002 is still there with its master; only T1 is missing. The result 4 therefore
    // shows that the check looks at the first broadcast and not at the programme folder.
    EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteProgram(u"D:\\DATA", 20240101, 2); }), 4);
    EXPECT_EQ(p->GetErrMsg(), u"削除対象がない");
    EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::DeleteProgram 削除番組のフォルダがありません");
    fs::rename(LocalD("DATA/20240101/0002/T9"), LocalD("DATA/20240101/0002/T1"));

    // A terminal in any broadcast keeps the programme.
    fs::create_directories(LocalD("DATA/20240101/0001/X"));
    {
        // The lock is in X while T1 is free, so a check of the first broadcast alone would let the
        // deletion through. The peer lives to the end of this block, which frees the lock for the
        // next attempt.
        auto peer = Hold("D:\\DATA\\20240101\\0001\\X\\", "0A010203", "1");
        EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteProgram(u"D:\\DATA", 20240101, 1); }), 3);
        EXPECT_EQ(p->GetErrMsg(), u"削除実行エラー");
        EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::DeleteProgram 番組を削除できません。放送 '1' を OTHER で使用中です");
        // The refusal has to come before anything is removed, or a programme in use would be left
        // half deleted.
        EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0001/T1/Event.QVS")));
    }
    EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteProgram(u"D:\\DATA", 20240101, 1); }), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101/0001")));
    // Programme 2 still lies under the date, so the date folder has to survive the deletion of
    // programme 1.
    EXPECT_TRUE(fs::exists(LocalD("DATA/20240101/0002")));
    // Neither refused deletion sent a message, otherwise it would be read here in place of kind 2
    // with the deleted folder.
    EXPECT_EQ(terminal.Next(), std::make_pair(2, std::string("D:\\DATA\\20240101\\0001\\")));

    // The last programme takes its date folder along, files and all.
    WriteD("DATA/20240101/notes.txt", "x");
    EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteProgram(u"D:\\DATA\\", 20240101, 2); }), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/20240101")));
    // Both programmes are gone from the disk by now, yet the list equals the copy taken after the
    // two creates. Deleting a programme does not shorten PROGRAM.MST.
    EXPECT_EQ(List(), strList);   // the list keeps its records
}

// Deletes a whole date in one operation. The static programmes under 99999999 are used, and the
// calls go from a missing date through a refused deletion to a complete one.
TEST_F(QvsProgramCopy, DeleteAllDateStaticLooksAtEveryProgrammeFirst)
{
    qvstest::CTerminal terminal;
    ASSERT_TRUE(terminal.Open(u"D:\\DATA"));
    auto p = Make();
    for (int code : {1, 2, 3})
        ASSERT_EQ(Run(*p, [&](auto& e) { e.MakeProgram(0, u"D:\\DATA", 99999999, code, u"S"); }), 0);
    // Takes the three creation messages out of the way of the check on the deletion's own message.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(terminal.Next().first, 0);
    // A programme without a first broadcast does not stop the deletion.
    fs::remove_all(LocalD("DATA/99999999/0002/T1"));
    fs::create_directories(LocalD("DATA/99999999/0003/Y"));

    // No folder was made for 20240101, so there is nothing to delete and the result is 4, the same
    // as for a missing programme.
    EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteAllDateStatic(u"D:\\DATA", 20240101); }), 4);
    EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::DeleteAllDateStatic 日付/STATICフォルダがありません");
    {
        // The lock is in the last of the three programmes. If each were deleted as soon as it had
        // been checked, 0001 and 0002 would be gone before the lock in 0003 was found.
        auto peer = Hold("D:\\DATA\\99999999\\0003\\Y\\", "0A090807", "2");
        EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteAllDateStatic(u"D:\\DATA", 99999999); }), 3);
        EXPECT_EQ(p->GetLogErrMsg(),
                  u"CQvsScSelectInit::DeleteAllDateStatic 番組を削除できません。放送 '3' を 10.9.8.7 で使用中です");
        // 0002 is checked by its folder alone because its T1 was removed above.
        for (const char* folder : {"0001/T1/Event.QVS", "0002", "0003/T1/Event.QVS"})
            EXPECT_TRUE(fs::exists(LocalD(std::string("DATA/99999999/") + folder))) << folder;
    }
    EXPECT_EQ(Run(*p, [](auto& e) { e.DeleteAllDateStatic(u"D:\\DATA", 99999999); }), 0);
    EXPECT_FALSE(fs::exists(LocalD("DATA/99999999")));
    // A single message of kind 4 names the date folder; no message of kind 2 for a programme comes
    // before it.
    EXPECT_EQ(terminal.Next(), std::make_pair(4, std::string("D:\\DATA\\99999999\\")));
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::DeleteAllDateStaticTh 日付/STATIC配下の全ての番組削除 - 終了(処理完了)", 0));
}

// Every wrong argument has to be refused by the entry itself, before a worker is started and
// before any folder is touched.
TEST_F(QvsProgramCopy, ParameterChecksOfTheCopy)
{
    auto p = Make();
    // Each row spoils one argument and keeps the others acceptable, so the message tells which
    // check spoke. Dates 1 and 100 are short of eight digits, and 10000 is one past the last
    // four-digit code. The row with the same folder uses mode 1, so permission to overwrite does
    // not excuse it.
    const struct { const char* what; std::function<void(CQvsScSelectInit&)> entry; const char16_t* message; } cases[] = {
        {"source location", [](auto& e) { e.CopyProgram(0, u"\\", 20240101, 1, u"D:\\B", 20240101, 1, u"N"); },
         u"複写元ロケーションが設定されていません"},
        {"destination location", [](auto& e) { e.CopyProgram(0, u"D:\\A", 20240101, 1, u"", 20240101, 1, u"N"); },
         u"複写先ロケーションが設定されていません"},
        {"name", [](auto& e) { e.CopyProgram(0, u"D:\\A", 20240101, 1, u"D:\\B", 20240101, 1, u""); },
         u"複写先番組名が設定されていません"},
        {"source date", [](auto& e) { e.CopyProgram(0, u"D:\\A", 1, 1, u"D:\\B", 20240101, 1, u"N"); },
         u"複写元日付/Staticは、８桁で設定して下さい"},
        {"destination code", [](auto& e) { e.CopyProgram(0, u"D:\\A", 20240101, 1, u"D:\\B", 20240101, -1, u"N"); },
         u"複写先番組コードは、４桁で設定して下さい"},
        {"mode", [](auto& e) { e.CopyProgram(2, u"D:\\A", 20240101, 1, u"D:\\B", 20240101, 1, u"N"); },
         u"コピーモードの値が、違います"},
        {"same folder, case aside",
         [](auto& e) { e.CopyProgram(1, u"D:\\DATA\\", 20240101, 1, u"d:\\data", 20240101, 1, u"N"); },
         u"複写元と先が同じです。複写できません。"},
        {"delete without date", [](auto& e) { e.DeleteAllDateStatic(u"D:\\DATA", 100); },
         u"日付/Staticは、８桁で設定して下さい"},
        {"delete code", [](auto& e) { e.DeleteProgram(u"D:\\DATA", 20240101, 10000); },
         u"番組コードは、４桁で設定して下さい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.entry(*p);
        // Read straight after the call without polling. The status is already 0 because the
        // refusal happens on the caller's thread.
        EXPECT_EQ(p->GetStatus(), 0);
        EXPECT_EQ(p->GetRetCode(), 1);
        EXPECT_EQ(p->GetErrMsg(), u"パラメータエラー");
        EXPECT_EQ(p->GetLogErrMsg(), c.message);
    }
    EXPECT_EQ(CountPrefix(u"CQvsScSelectInit::CopyProgramTh"), 0);
}

// Copies a static programme to a dated one at another location, then repeats the copy onto the
// existing target and from incomplete sources. Location, date, code and name all differ, so a
// value taken from the wrong side would show.
TEST_F(QvsProgramCopy, CopyProgramBetweenLocationsAndDates)
{
    fs::create_directories(LocalD("OTHER"));
    qvstest::CTerminal terminal;
    // The terminal is on the destination. The create on D:\DATA is not expected to reach it, and
    // the first message read below is that of the copy.
    ASSERT_TRUE(terminal.Open(u"D:\\OTHER"));
    auto p = Make();
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"D:\\DATA", 99999999, 5, u"Static"); }), 0);
    // Lock files of terminals, at any depth and in any case, stay behind.
    WriteD("DATA/99999999/0005/T1/0A010203_0001.LOC", "");
    WriteD("DATA/99999999/0005/T1/A/x.loc", "");
    WriteD("DATA/99999999/0005/T1/A/keep.txt", "kept");

    ASSERT_EQ(Run(*p, [](auto& e) { e.CopyProgram(0, u"D:\\DATA", 99999999, 5, u"D:\\OTHER\\", 20240101, 7, u"コピー"); }),
              0)
        << p->GetLogErrMsg().ToUtf8();
    const std::string strTo = LocalD("OTHER/20240101/0007/");
    EXPECT_EQ(ReadAll(strTo + "T1/A/keep.txt"), "kept");
    EXPECT_TRUE(fs::exists(strTo + "T1/Event.QVS"));
    EXPECT_FALSE(fs::exists(strTo + "T1/0A010203_0001.LOC"));
    EXPECT_FALSE(fs::exists(strTo + "T1/A/x.loc"));
    // The master is not a plain copy of the source's: its title is the new name, stored in code
    // page 932.
    EXPECT_NE(ReadAll(strTo + "QVS.MST").find("QvsProgramTitle=\"" + kw::Utf16ToCp932(u"コピー") + "\""),
              std::string::npos);
    // The target is dated and gets a record in the list of its own location. The source is static
    // and its location never had a list, so none may appear there.
    EXPECT_EQ(ReadAll(LocalD("OTHER/PROGRAM.MST")), Record("0007", kw::Utf16ToCp932(u"コピー")));
    EXPECT_FALSE(fs::exists(LocalD("DATA/PROGRAM.MST")));
    EXPECT_EQ(terminal.Next(), std::make_pair(3, std::string("D:\\OTHER\\20240101\\0007\\")));
    // The location was passed with a trailing backslash; the log shows it without one.
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::CopyProgramTh 引数         (To情報)   location:D:\\OTHER 日付/Static:20240101 "
                       u"番組Code:7 番組名:コピー",
                       0));

    // Mode 0 onto an existing programme leaves it; mode 1 replaces it
    // unless a terminal has one of its broadcasts open.
    WriteD("OTHER/20240101/0007/mine.txt", "mine");
    // mine.txt exists only in the target, so it tells whether the folder was left alone or
    // replaced.
    EXPECT_EQ(Run(*p, [](auto& e) { e.CopyProgram(0, u"D:\\DATA", 99999999, 5, u"D:\\OTHER", 20240101, 7, u"N"); }), 6);
    EXPECT_EQ(p->GetErrMsg(), u"複写先データあり");
    EXPECT_EQ(ReadAll(strTo + "mine.txt"), "mine");
    {
        auto peer = Hold("D:\\OTHER\\20240101\\0007\\T1\\", "0A010203", "3");
        EXPECT_EQ(Run(*p, [](auto& e) { e.CopyProgram(1, u"D:\\DATA", 99999999, 5, u"D:\\OTHER", 20240101, 7, u"N"); }), 3);
        EXPECT_EQ(p->GetLogErrMsg(),
                  u"CQvsScSelectInit::CopyProgram 番組を複写(強制上書き)できません。放送 '7' を OTHER で使用中です");
        EXPECT_EQ(ReadAll(strTo + "mine.txt"), "mine");
    }
    EXPECT_EQ(Run(*p, [](auto& e) { e.CopyProgram(1, u"D:\\DATA", 99999999, 5, u"D:\\OTHER", 20240101, 7, u"N"); }), 0);
    // A copy laid over the old folder would have kept mine.txt. Its absence shows that mode 1
    // removes the old programme first.
    EXPECT_FALSE(fs::exists(strTo + "mine.txt"));

    // A source without its master is copied, then the copy removed.
    EXPECT_EQ(Run(*p, [](auto& e) { e.CopyProgram(0, u"D:\\DATA", 99999999, 6, u"D:\\OTHER", 20240101, 8, u"N"); }), 5);
    EXPECT_EQ(p->GetErrMsg(), u"複写元データなし");
    fs::remove(LocalD("DATA/99999999/0005/QVS.MST"));
    const std::string strList = ReadAll(LocalD("OTHER/PROGRAM.MST"));
    EXPECT_EQ(Run(*p, [](auto& e) { e.CopyProgram(0, u"D:\\DATA", 99999999, 5, u"D:\\OTHER", 20240101, 8, u"N"); }), 3);
    EXPECT_EQ(p->GetErrMsg(), u"複写実行エラー");
    // The path in the text lies under the destination, so the master is read from the copied
    // folder after the files have been brought over.
    EXPECT_EQ(p->GetLogErrMsg(), u"CQvsScSelectInit::CopyProgram QVS.MSTの作成に失敗しました [QVS.MSTの読込に失敗しました:"
                                 u"D:\\OTHER\\20240101\\0008\\\\QVS.MST]");
    EXPECT_FALSE(fs::exists(LocalD("OTHER/20240101/0008")));
    // The failed copy must leave no record either, or the list would name a programme without a
    // folder.
    EXPECT_EQ(ReadAll(LocalD("OTHER/PROGRAM.MST")), strList);
}

TEST_F(QvsProgramCopy, LocationListsOnTheCallersThread)
{
    auto p = Make();
    // Leaves a known failure, result 1 with its text, so that the checks at the end can tell
    // whether the list calls overwrite it.
    ASSERT_EQ(Run(*p, [](auto& e) { e.MakeProgram(0, u"", 20240101, 1, u"N"); }), 1);
    std::vector<UINT> numbers;
    CStringArray folders, names;
    // The lists are filled by the time the call returns. There is no polling, unlike the
    // operations that run on a worker.
    p->GetQvsFolderList(numbers, folders, names);
    EXPECT_EQ(numbers, (std::vector<UINT>{0, 1, 2}));
    // Puts a bar after each entry, so one comparison covers the order, the number of entries and
    // any empty one.
    const auto joined = [](const CStringArray& a) {
        CString s;
        for (const CString& t : a) s += t + u"|";
        return s.ToUtf8();
    };
    EXPECT_EQ(joined(folders), "D:\\QVS1\\|D:\\QVS2\\|D:\\QVS3\\|");
    EXPECT_EQ(joined(names), "Main|Sub|Third|");
    // Emptied between the calls, so what is compared next can only come from the second call.
    numbers.clear(), folders.clear(), names.clear();
    p->GetScFolderList(numbers, folders, names);
    EXPECT_EQ(joined(folders), "D:\\SC1\\|d:\\sc\\|D:\\SC3\\|");
    EXPECT_EQ(p->GetStatus(), 0);
    // The last operation's result stays.
    EXPECT_EQ(p->GetRetCode(), 1);
    EXPECT_EQ(p->GetErrMsg(), u"パラメータエラー");
    EXPECT_TRUE(Logged(u"CQvsScSelectInit::GetScFolderList SCフォルダリストを取得 - 終了(処理完了)", 0));
}

} // namespace
