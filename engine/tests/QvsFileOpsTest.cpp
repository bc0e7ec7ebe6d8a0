/*
 * Runs the file-level calls of CQvsFile against real files in a scratch CQvsFolder and checks what
 * is left on disk. Waiting is measured, not endured: a test clock is put in place before the call,
 * and its sleep count and total show how often and how long the call would have paused. Calls that
 * report are checked through the captured log lines or through the writer's own error arrays. Most
 * expectations therefore depend on scope, since a clock or log object sees just what happens
 * during its lifetime.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/tests/QvsTestSupport.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "raster/KWFrameBuffer.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/tests/VyrTestClock.h"

namespace {

// A clock whose waits only give the processor away: nobody's patience runs
// out while threads contend.
class CYieldingClock final : public IKwClock {
public:
    // The clock is installed for the whole process, and the destructor puts null back rather than
    // the previous clock. Two of them must not overlap, and threads that use the clock have to be
    // joined before it goes out of scope.
    CYieldingClock() { KwSetClock(this); }
    ~CYieldingClock() override { KwSetClock(nullptr); }
    void GetLocalTime(SYSTEMTIME* pTime) override { *pTime = SYSTEMTIME{2026, 1, 4, 1, 0, 0, 0, 0}; }
    // Time stands still here, so a wait measured by tick differences sees zero elapsed however
    // often Sleep is called.
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    // Must not be zero, because callers turn counter values into time by dividing by it.
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD) override { std::this_thread::yield(); }
};

TEST(QvsFileOps, ALockHeldByAnotherProcessFailsForSixtySeconds)
{
    CQvsFolder folder;
    kwtest::CPeerProcess peer({folder.m_strRoot, "A001"}, "engine_qvs_lock_peer");
    ASSERT_TRUE(peer.Started());
    // The peer reports once it has the lock. Without reading this line first, the test could take
    // the lock before the peer does.
    ASSERT_EQ(peer.ReadLine(), "locked");

    CQvsFile qvs;
    CFile lock;
    {
        CVyrTestClock clock;
        EXPECT_EQ(qvs.Lock(lock, CString(folder.m_strRoot), u"A001"), 0);
        EXPECT_GE(clock.m_dwSlept, 60000u);
        // 120 sleeps for at least 60000 ms make about 500 ms between attempts.
        EXPECT_EQ(clock.m_nSleeps, 120);
    }
    peer.WriteLine("go");
    // Waiting for the answer, not just sending "go", is what makes the zero sleeps expected below
    // certain.
    ASSERT_EQ(peer.ReadLine(), "unlocked");
    CVyrTestClock clock;
    // The same CFile is passed again, so a refused Lock must leave it fit for another try.
    ASSERT_EQ(qvs.Lock(lock, CString(folder.m_strRoot), u"A001"), 1);
    EXPECT_EQ(clock.m_nSleeps, 0);
    EXPECT_TRUE(folder.Exists("A001.iolock"));
    qvs.Unlock(lock);
    EXPECT_FALSE(folder.Exists("A001.iolock"));
}

// Only a holder goes away: a lock file that cannot be made at all is
// refused at once instead of after the whole patience a holder gets.
TEST(QvsFileOps, ALockFileThatCannotBeMadeFailsWithoutWaiting)
{
    CQvsFolder folder;
    const CString strRoot(folder.m_strRoot);
    // Each case breaks a different part of the path: the length of the name, a sub-folder inside
    // the name, and the folder itself.
    const struct {
        const char* pszWhat;
        CString strFolder, strName;
    } cases[] = {
        {"a name past the file system's length", strRoot, CString(std::string(300, 'A').c_str())},
        {"a name in a folder that is not there", strRoot, u"missing\\A001"},
        {"a folder that is not there", strRoot + u"\\missing", u"A001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A new clock per case keeps sleeps of one case out of the count of the next.
        CVyrTestClock clock;
        CQvsFile qvs;
        CFile lock;
        EXPECT_EQ(qvs.Lock(lock, c.strFolder, c.strName), 0);
        EXPECT_EQ(clock.m_nSleeps, 0);
    }
}

// The lock is the hold on the open file, not the file's existence: a file nobody has open is taken
// over at once, with its content untouched.
TEST(QvsFileOps, ALeftOverLockFileDoesNotBlock)
{
    CQvsFolder folder;
    folder.Write("A001.iolock", "left by a crashed machine");
    CVyrTestClock clock;
    CQvsFile qvs;
    CFile lock;
    EXPECT_EQ(qvs.Lock(lock, CString(folder.m_strRoot), u"A001"), 1);
    EXPECT_EQ(clock.m_nSleeps, 0);
    EXPECT_EQ(folder.Read("A001.iolock"), "left by a crashed machine");   // not truncated
    qvs.Unlock(lock);
}

// Savers that take the lock the moment its holder lets go: if the name
// were deleted after the release, a waiter could hold the old file while a
// third made and locked a new one. Nobody may ever be inside with another.
TEST(QvsFileOps, SavesWaitingForOneLockNeverHoldItTogether)
{
    CQvsFolder folder;
    // Declared before the threads start and destroyed after they are joined, so no saver ever
    // waits on a missing clock.
    CYieldingClock clock;
    constexpr int kSavers = 3, kRounds = 1500;
    std::atomic<int> nInside{0}, nOverlaps{0}, nFailures{0};
    // Holds every saver back until all three are running, so that they contend from the first
    // round.
    std::latch start(kSavers);
    std::vector<std::thread> savers;
    for (int t = 0; t < kSavers; ++t) {
        savers.emplace_back([&] {
            CQvsFile qvs;
            start.arrive_and_wait();
            for (int i = 0; i < kRounds; ++i) {
                CFile lock;
                // A refused Lock skips the rest of the round: Unlock belongs to a successful Lock
                // only.
                if (!qvs.Lock(lock, CString(folder.m_strRoot), u"A001")) {
                    ++nFailures;
                    continue;
                }
                // fetch_add returns the value before the addition, so anything but 0 means another
                // saver is inside already.
                if (nInside.fetch_add(1) != 0) ++nOverlaps;
                std::this_thread::yield();
                // Has to come before Unlock. The other way round, the next holder could enter
                // while this one is still counted and report an overlap that never happened.
                nInside.fetch_sub(1);
                qvs.Unlock(lock);
            }
        });
    }
    for (std::thread& t : savers) t.join();
    EXPECT_EQ(nOverlaps.load(), 0);
    EXPECT_EQ(nFailures.load(), 0);
    EXPECT_FALSE(folder.Exists("A001.iolock"));
}

TEST(QvsFileOps, RemovalAndRenamingRetryAndLog)
{
    CQvsFolder folder;
    CQvsFile qvs;
    {
        CQvsLogLines log;
        // A file that is already gone counts as removed, without a log line.
        EXPECT_TRUE(qvs._remove_retry(CString(folder.Local("missing.txt"))));
        EXPECT_TRUE(log.m_lines.empty());
    }
    folder.Write("held.txt");
    const CString strHeld(folder.Local("held.txt"));
    CFile holder;
    // Even a handle that denies others nothing keeps the file from being deleted while it is open.
    ASSERT_TRUE(holder.Open(strHeld, CFile::modeRead | CFile::shareDenyNone));
    {
        CVyrTestClock clock;
        CQvsLogLines log;
        EXPECT_FALSE(qvs._remove_retry(strHeld));
        // Two pauses of together at least 600 ms, about 300 ms each, and then the call gives up.
        EXPECT_EQ(clock.m_nSleeps, 2);
        EXPECT_GE(clock.m_dwSlept, 600u);
        ASSERT_EQ(log.m_lines.size(), 2u);
        EXPECT_EQ(log.m_lines[0].strMessage, u"ファイル(" + strHeld.str() + u")の削除");
        EXPECT_EQ(log.m_lines[0].nLevel, 0);
        EXPECT_EQ(log.m_lines[1].strMessage, u"ファイル(" + strHeld.str() + u")の削除失敗");
        EXPECT_EQ(log.m_lines[1].nLevel, 2);
        EXPECT_EQ(log.m_lines[1].strSource, u"FILE");
    }
    holder.Close();
    const CString strNew(folder.Local("new.txt"));
    EXPECT_TRUE(qvs._rename_retry(strHeld, strNew));
    EXPECT_TRUE(folder.Exists("new.txt"));
    EXPECT_TRUE(qvs._remove_retry(strNew));
    EXPECT_FALSE(folder.Exists("new.txt"));
    // The failed removal above went to the log only; the error arrays are left to failures
    // recorded by AddErrorLog.
    EXPECT_TRUE(qvs.m_arrErrorPath.empty());
}

TEST(QvsFileOps, ABandLimitHoldsTheAverageRate)
{
    CQvsFolder folder;
    std::string strData(10 * 1024 * 1024, '\0');
    // Varying bytes let the final comparison notice displaced data: indexes 0 to 4 give 0, index 5
    // gives 155 >> 7 = 1. The pattern repeats every 32768 bytes.
    for (size_t i = 0; i < strData.size(); ++i) strData[i] = char(i * 31 >> 7);
    folder.Write("src/big.bin", strData);
    std::filesystem::create_directories(folder.Local("dst"));
    CVyrTestClock clock;
    CQvsFile qvs;
    qvs.m_nBandLimit = 1024;
    ASSERT_TRUE(qvs.CopyFolderBandLimit(folder.Store("src"), folder.Store("dst")));
    // The limit counts in KB per second: 10 MB are 10240 KB, and 10240 / 1024 gives 10 s. The
    // upper bound leaves 1 ms for rounding.
    EXPECT_GE(clock.m_dwSlept, 10000u);
    EXPECT_LE(clock.m_dwSlept, 10001u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 10 MB strings.
    EXPECT_TRUE(folder.Read("dst/big.bin") == strData);
}

TEST(QvsFileOps, FailedCopiesFromTheTemporaryFolderRetryFourTimes)
{
    CQvsFolder folder;
    folder.Write("temp/A001.dat");
    folder.Write("blocker");   // a file where the target folder should be
    CVyrTestClock clock;
    CQvsLogLines log;
    CQvsFile qvs;
    const CString strFrom = folder.Store("temp"), strTo = folder.Store("blocker/A/001");
    EXPECT_FALSE(qvs.CopyFolderFromTemp(strFrom, strTo));
    EXPECT_GE(clock.m_dwSlept, 2000u);
    // One line per retry, numbered from 1 and at level 1; the final failure shows in the return
    // value alone.
    ASSERT_EQ(log.m_lines.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        CString strExpected;
        strExpected.Format(u"テンポラリからのコピー(%s → %s) リトライ%d", strFrom.GetString(), strTo.GetString(), n);
        EXPECT_EQ(log.m_lines[size_t(n - 1)].strMessage, strExpected.str());
        EXPECT_EQ(log.m_lines[size_t(n - 1)].nLevel, 1);
    }
}

// With and without a band limit the store ends the same: existing
// sub-folders are merged into and their files overwritten.
TEST(QvsFileOps, BothCopiesMergeIntoExistingSubFolders)
{
    // 0 means no limit. The folder is made anew in each pass, so both copies meet the same stale
    // files.
    for (int nLimit : {0, 4096}) {
        SCOPED_TRACE(nLimit);
        CQvsFolder folder;
        folder.Write("temp/A001.dat", "new dat");
        folder.Write("temp/TimerParts/part0.tga", "new part");
        folder.Write("temp/TimerParts/deep/x.txt", "deep");
        folder.Write("store/TimerParts/part0.tga", "stale part");
        folder.Write("store/TimerParts/other.tga", "kept");
        CVyrTestClock clock;
        CQvsFile qvs;
        qvs.m_nBandLimit = nLimit;
        ASSERT_TRUE(qvs.CopyFolderFromTemp(folder.Store("temp"), folder.Store("store")));
        EXPECT_EQ(folder.Read("store/A001.dat"), "new dat");
        EXPECT_EQ(folder.Read("store/TimerParts/part0.tga"), "new part");
        EXPECT_EQ(folder.Read("store/TimerParts/deep/x.txt"), "deep");
        EXPECT_EQ(folder.Read("store/TimerParts/other.tga"), "kept");
    }
}

TEST(QvsFileOps, FolderAndListOperations)
{
    CQvsFolder folder;
    CQvsFile qvs;
    // Sources and targets are paired by index, so lists of different length are refused.
    EXPECT_EQ(qvs.CopyFiles({u"a", u"b"}, {u"c"}), 0);
    folder.Write("one/a.txt", "a");
    folder.Write("one/b.txt", "b");
    EXPECT_EQ(qvs.CopyFiles({CString(folder.Local("one/a.txt")), CString(folder.Local("one/b.txt"))},
                            {CString(folder.Local("two/a2.txt")), CString(folder.Local("two/b2.txt"))}),
              1);
    EXPECT_EQ(folder.Read("two/b2.txt"), "b");

    qvs.m_strTempFolder = folder.Store("work");
    folder.Write("work/old.txt");
    // An existing work folder is emptied, so files of an earlier save cannot slip into the next
    // one.
    EXPECT_TRUE(qvs.CreateTempFolder());
    EXPECT_TRUE(folder.Exists("work"));
    EXPECT_FALSE(folder.Exists("work/old.txt"));
    qvs.DeleteTempFolder();
    EXPECT_FALSE(folder.Exists("work"));
    EXPECT_EQ(qvs.DeleteFolder(folder.Store("one")), 1);
    EXPECT_FALSE(folder.Exists("one"));
    // Unlike _remove_retry, deleting a folder that is not there is reported as 0.
    EXPECT_EQ(qvs.DeleteFolder(folder.Store("one")), 0);
}

TEST(QvsFileOps, PathsOfTheStore)
{
    // The base is matched without regard to case and needs no trailing backslash. With an empty
    // base, or a path outside it, the path comes back unchanged.
    const struct { const char16_t *pszPath, *pszBase, *pszResult; } cases[] = {
        {u"D:\\Scene\\A\\001\\pict\\a.png", u"d:\\scene\\a\\001", u".\\pict\\a.png"},
        {u"D:\\Scene\\A\\001\\pict\\a.png", u"", u"D:\\Scene\\A\\001\\pict\\a.png"},
        {u"E:\\Other\\a.png", u"D:\\Scene\\A\\001", u"E:\\Other\\a.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(CQvsFile::AbsoluteToRelativePath(c.pszPath, c.pszBase), c.pszResult);
    EXPECT_EQ(CQvsFile::PathRenameExt(u"D:\\Scene\\A\\001\\m.avi", u".wav"), u"D:\\Scene\\A\\001\\m.wav");
    EXPECT_EQ(CQvsFile::MakePath(u"D", u"\\Scene", u"A001", u"qvo"), u"D:\\Scene\\A001.qvo");
    // A path that would be too long yields an empty string, not a shortened path that could name
    // another file.
    EXPECT_EQ(CQvsFile::MakePath(u"D", CString(u'x', 300), u"A001", u"qvo"), u"");
}

TEST(QvsFileOps, TheSaveLogAndTheJournal)
{
    CQvsLogLines log;
    CQvsFile qvs;
    // The file name is found despite the trailing backslash, while the path is stored exactly as
    // given. Message and path share an index in the two arrays.
    qvs.AddErrorLog(u"D:\\Scene\\A\\001\\A001.qvo\\", u"ＱＶＯファイル(%s)の保存に失敗しました。");
    // Line breaks are taken out so that one entry stays one line in the log.
    qvs.WriteLog(1, u"line\nbreak\n");
    qvs.WriteLogFormat(0, u"ファイルコピー( %s -> %s )", u"a", u"b");
    ASSERT_EQ(qvs.m_arrErrorPath.size(), 1u);
    EXPECT_EQ(qvs.m_arrErrorPath[0], u"D:\\Scene\\A\\001\\A001.qvo\\");
    EXPECT_EQ(qvs.m_arrErrorMsg[0], u"ＱＶＯファイル(A001.qvo)の保存に失敗しました。");
    ASSERT_EQ(log.m_lines.size(), 3u);
    // Levels 1 and 2 are flushed, level 0 is not.
    const struct { int nLevel; const char16_t *pszSource, *pszMessage; int nFlush; } expected[] = {
        {2, u"SAVE", u"ＱＶＯファイル(A001.qvo)の保存に失敗しました。", 1},
        {1, u"FILE", u"linebreak", 1},
        {0, u"FILE", u"ファイルコピー( a -> b )", 0},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.m_lines[i].nLevel, expected[i].nLevel);
        EXPECT_EQ(log.m_lines[i].strSource, expected[i].pszSource);
        EXPECT_EQ(log.m_lines[i].strMessage, expected[i].pszMessage);
        EXPECT_EQ(log.m_lines[i].nFlush, expected[i].nFlush);
    }
}

TEST(QvsFileOps, APictureThatCannotBeWrittenIsTriedFourTimes)
{
    CQvsFolder folder;
    folder.Write("blocker");
    CKWFrameBuffer fb;
    ASSERT_EQ(fb.CreateFrameBuffer(4, 4, 1), 0);
    CVyrTestClock clock;
    CQvsFile qvs;
    const CString strBad(folder.Local("blocker/A001.tga"));
    EXPECT_EQ(qvs.SaveImageFile(strBad, &fb), 0);
    EXPECT_EQ(clock.m_nSleeps, 4);
    // Four pauses, yet the failure is recorded once.
    ASSERT_EQ(qvs.m_arrErrorMsg.size(), 1u);
    EXPECT_EQ(qvs.m_arrErrorMsg[0], u"画像ファイル(A001.tga)の保存に失敗しました。");
    EXPECT_EQ(qvs.SaveImageFile(CString(folder.Local("A001.tga")), &fb), 1);
    EXPECT_TRUE(folder.Exists("A001.tga"));
}

} // namespace
