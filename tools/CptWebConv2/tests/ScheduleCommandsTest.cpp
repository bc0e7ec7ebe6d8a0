// The schedule commands over a broadcast of a temporary scene store: the
// SC list from "CptSystem.Env", "EventEx.DAT", the page's item database,
// "Event.QVS" under the slot lock (held by a second process in one case),
// the render-queue record and the page counters.
#include "tools/CptWebConv2/ScheduleCommands.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "editor/scenestore/KWFileDBAccess.h"
#include "editor/scenestore/QvsScLock.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrRecords.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;
namespace fs = std::filesystem;

constexpr const char16_t* kBroadcast = u"D:\\Store\\Prog\\Day1\\";
// Page 7 with 200 slots starts at record 7 * 200 = 1400 of "Event.QVS". The same 1400 as a caption
// address is area index 1, number 400, which is why the tests look for "b400".
constexpr int kPage = 7, kSlots = 200;   // page kind 2

// Builds a small broadcast on disk before each test: "EventEx.DAT" promises 40 pages, while
// "Event.QVS" holds pages 0 to 7, the last with two captions and an end mark. A test that needs
// another page changes m_records through Record and writes it out again with WriteEvents;
// ReadRecord, ItemRecords, QueueRecords and Counters then read back from disk, so they see what a
// command really wrote.
class ScheduleCommands : public CFilingTest {
protected:
    void SetUp() override
    {
        CFilingTest::SetUp();
        WriteProgramFile("CptSystem.Env", "SETQVSFOLDER=D:\\Store\\,STORE-SC,D:\\Store\r\n");
        m_strBroadcast = m_strRoot + "/D/Store/Prog/Day1/";
        WriteAll(m_strBroadcast + "EventEx.DAT", "SetPageMaxFlag=2\r\nSetPageMax=40\r\n");
        // Creates the item database without entries, so the first caption a test saves is entry 0.
        // If the open fails, the fatal assertion ends SetUp here and gtest skips the test body.
        CKWFileDBAccess db;
        db.SetKind(u"IDB");
        ASSERT_TRUE(db.OpenFile(u"D:\\Store\\Prog\\Day1\\ItemData\\ItemData_007.dat",
                                CFile::modeReadWrite | CFile::shareExclusive, TRUE, 0));
        db.CloseFile();
        m_records.assign(size_t(kPage + 1) * kSlots, VYR_EVENT_INFO{});
        // Every slot of the page gets a number of its own, 100 to 299, so a test can tell whether
        // a record moved along with its number or was filled in place.
        for (int i = 0; i < kSlots; ++i) Record(i).Slot = 100 + i;
        for (int i : {0, 1}) {
            Record(i).Addr = 1000 + i;
            std::snprintf(Record(i).Title, sizeof Record(i).Title, "old%d", i);
        }
        // An address of -1 marks the end of the page's list. With captions in slots 0 and 1, slot
        // 2 is the first one an add can take.
        Record(2).Addr = -1;
        WriteEvents();
        fs::create_directories(m_strRoot + "/D/Queue");
        m_settings.strRenderQueueFolder = u"D:\\Queue";
    }
    VYR_EVENT_INFO& Record(int i) { return m_records[size_t(kPage * kSlots + i)]; }
    void WriteEvents()
    {
        // Written as raw records of 512 bytes: 8 pages * 200 slots * 512 = 819200 bytes.
        // VYR_EVENT_INFO has to keep exactly that size for the offsets in ReadRecord to fit.
        WriteAll(m_strBroadcast + "Event.QVS",
                 std::string(reinterpret_cast<const char*>(m_records.data()), m_records.size() * 512));
    }
    VYR_EVENT_INFO ReadRecord(int i)
    {
        VYR_EVENT_INFO r{};
        const std::string s = ReadAll(m_strBroadcast + "Event.QVS");
        // The copy checks no length, so the file must reach past the wanted record. Record 0 of
        // page 7 lies at 1400 * 512 = byte 716800.
        std::memcpy(&r, s.data() + size_t(kPage * kSlots + i) * 512, 512);
        return r;
    }
    std::vector<PAGE_ITEM_RECORD> ItemRecords()
    {
        const std::string s = ReadAll(m_strBroadcast + "ItemData/ItemData_007.dat");
        // A 32-byte header comes before the 32-byte entries: 64 bytes give one entry. A file
        // shorter than its header counts as none, as the unsigned subtraction would otherwise wrap
        // to a huge count.
        std::vector<PAGE_ITEM_RECORD> out(s.size() < 32 ? 0 : (s.size() - 32) / 32);
        if (!out.empty()) std::memcpy(out.data(), s.data() + 32, out.size() * 32);
        return out;
    }
    std::vector<std::string> QueueRecords()
    {
        // Directory iteration has no fixed order, so a test with more than one record has to
        // search the result and not rely on an index.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(m_strRoot + "/D/Queue")) out.push_back(ReadAll(e.path()));
        return out;
    }
    // Runs command 6 on channel 1 with a new caption of one rectangle and returns the command's
    // result. nOption 0 saves without scheduling, 1 enters the caption at the first free slot and
    // 2 puts it at the top of the page.
    int Add(int nOption)
    {
        CCptDrawCommand& engine = Server().Engine(1);
        engine.OpenNew();
        engine.GetLayerCtrl()->GetLayer(0)->AddObject(new CCptDrawRect);
        return Run(1, 6, SaveRecord(u"", kBroadcast, kPage, nOption, 0, u"New"));
    }
    // The page's two counters in "EventEx2.Dat2"; -1 when it has no block.
    std::pair<int, int> Counters()
    {
        const std::string s = ReadAll(m_strBroadcast + "EventEx2.Dat2");
        // Blocks of 12 bytes per page follow a 32-byte header. Page 7's block covers bytes 116 to
        // 127, so the file needs at least 128 bytes before the two words can be read.
        if (s.size() < 32u + 12u * (kPage + 1)) return {-1, -1};
        uint16_t w[2];
        std::memcpy(w, s.data() + 32 + 12 * kPage, 4);
        // The first word counts scheduled captions, the second those saved without a schedule.
        return {w[0], w[1]};
    }
    std::string m_strBroadcast;
    std::vector<VYR_EVENT_INFO> m_records;
};

// Cuts the columns nStart up to but not including nEnd and drops the padding blanks at the end.
// substr throws when nStart lies behind the record's end, so the size is asserted before the
// fields are read.
std::string Field(const std::string& record, int nStart, int nEnd)
{
    std::string s = record.substr(size_t(nStart), size_t(nEnd - nStart));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST_F(ScheduleCommands, SlotLockCases)
{
    const std::string strPro = m_strBroadcast + "Event.Pro";
    {
        CQvsScLock lock(40);
        lock.SetFolder(u"D:\\Store\\Prog\\Day1");
        // A lock made for 40 pages knows pages 0 to 39; page 40 is refused before the lock file is
        // touched.
        EXPECT_FALSE(lock.Lock(40));
        EXPECT_FALSE(fs::exists(strPro));   // not even opened
        lock.ReleaseAll();                  // never opened: nothing
        EXPECT_FALSE(fs::exists(strPro));
        EXPECT_TRUE(lock.Lock(3));
        // Locking a held page again succeeds but adds no second range, so a single release is
        // enough.
        EXPECT_TRUE(lock.Lock(3));
        EXPECT_EQ(lock.GetRanges().size(), 1u);
        lock.WriteHolder(3, CString(std::string(45, 'h')));
        lock.ReleaseAll();
    }
    const std::string s = ReadAll(strPro);
    // The holder's name of page 3 starts at byte 2150 and is cut to 40 characters plus a
    // terminating zero: 45 characters go in, 41 bytes are stored, and the file ends there.
    ASSERT_EQ(s.size(), 2150u + 41u);
    EXPECT_EQ(s.substr(2150), std::string(40, 'h') + '\0');
    CQvsScLock bad(40);
    bad.SetFolder(u"D:\\Store\\Prog?\\Day1");
    EXPECT_FALSE(bad.Lock(0));
    // Starts with a text in it to show that a failed ReadHolder empties the string and does not
    // leave the old value behind.
    CString strHolder = u"x";
    bad.ReadHolder(3, strHolder);
    EXPECT_TRUE(strHolder.IsEmpty());
}

TEST_F(ScheduleCommands, BroadcastFolderResolution)
{
    CCptSystemEnv env;
    ASSERT_EQ(env.Initial(CString(m_strRoot + "/program")), 1);
    const struct {
        const char* what;
        const char* pszEventEx;   // null: no file
        const char16_t* pszFolder;
        int nResult;
        // What could be read stays in the result even when the folder is refused: the row with 39
        // pages returns 2 yet reports kind 1 and count 39. Both remain -1 where no "EventEx.DAT"
        // was read.
        int nKind, nCount;
    } cases[] = {
        {"kind 2, 40 pages", "SetPageMaxFlag=2\r\nSetPageMax=40\r\n", kBroadcast, 0, 2, 40},
        {"39 pages are too few", "SetPageMaxFlag=1\r\nSetPageMax=39\r\n", kBroadcast, 2, 1, 39},
        {"kind 3 is none", "SetPageMaxFlag=3\r\nSetPageMax=40\r\n", kBroadcast, 2, 3, 40},
        {"the last line wins", "SetPageMax=10\r\nSetPageMaxFlag=0\r\nSetPageMax=600\r\n", kBroadcast, 0, 0, 600},
        {"the root in another case", "SetPageMaxFlag=0\r\nSetPageMax=40\r\n", u"d:\\store\\Prog\\Day1", 0, 0, 40},
        {"no EventEx.DAT", nullptr, kBroadcast, 2, -1, -1},
        {"no SC entry for the root", "SetPageMaxFlag=0\r\nSetPageMax=40\r\n", u"D:\\Other\\Prog\\Day1\\", 2, -1, -1},
        {"empty", "SetPageMaxFlag=0\r\nSetPageMax=40\r\n", u"", 2, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous row's file first; without this the row that has no file would still
        // find one.
        fs::remove(m_strBroadcast + "EventEx.DAT");
        if (c.pszEventEx) WriteAll(m_strBroadcast + "EventEx.DAT", c.pszEventEx);
        CBroadcastFolder bf;
        EXPECT_EQ(ResolveBroadcastFolder(env, c.pszFolder, bf), c.nResult);
        EXPECT_EQ(bf.nPageKind, c.nKind);
        EXPECT_EQ(bf.nPageCount, c.nCount);
        if (c.nResult == 0) {
            // The root comes back as the SC list spells it, not as the caller did: the row with
            // "d:\\store" also has to give "D:\\Store".
            EXPECT_EQ(bf.strRoot, u"D:\\Store");
            EXPECT_EQ(bf.strScText, u"STORE-SC");
            EXPECT_EQ(bf.strProgram, u"Prog");
            EXPECT_EQ(bf.strBroadcast, u"Day1");
        }
    }
}

TEST_F(ScheduleCommands, AddAtTopFilesTheCaptionAndMovesThePageDown)
{
    // Takes the lines gathered so far out of the journal, so that front() below is the first line
    // of this command.
    Journal();
    EXPECT_EQ(Add(2), 0);
    const auto lines = Journal();
    EXPECT_EQ(lines.front(),
              "スケジュール追加[ch=1][qvo=][folder=D:\\Store\\Prog\\Day1\\][page=7][opt=2][autoTitle=0][title=New]");
    EXPECT_EQ(lines.back(), "成功");
    // Page 7 of kind 2 begins at area index 1, number 400.
    EXPECT_TRUE(fs::exists(m_strBroadcast + "b/400/b400.dat"));
    // Before the add the slots read old0/100, old1/101, end/102. Afterwards they read New/102,
    // old0/100, old1/101, end/103: the captions move down with their slot numbers, the new one
    // receives the number of the end mark it used up, and record 3 becomes the end while keeping
    // its own number.
    const VYR_EVENT_INFO r0 = ReadRecord(0), r1 = ReadRecord(1), r2 = ReadRecord(2), r3 = ReadRecord(3);
    EXPECT_EQ(std::string(r0.Title), "New");
    EXPECT_EQ(r0.Slot, 102);   // record 2's, the end it took
    EXPECT_EQ(std::string(r1.Title), "old0");
    EXPECT_EQ(r1.Slot, 100);
    EXPECT_EQ(std::string(r2.Title), "old1");
    EXPECT_EQ(r3.Addr, -1);
    EXPECT_EQ(r3.Slot, 103);

    const auto items = ItemRecords();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].cArea, 'b');
    EXPECT_EQ(items[0].wAddress, 400);
    EXPECT_EQ(items[0].bScheduled, 1);
    EXPECT_EQ(items[0].wPage, kPage);

    const auto queue = QueueRecords();
    ASSERT_EQ(queue.size(), 1u);
    ASSERT_EQ(queue[0].size(), 1024u);
    EXPECT_EQ(Field(queue[0], 0, 512), "STORE-SC\\Prog\\Day1");
    EXPECT_EQ(Field(queue[0], 512, 640), "b400");
    EXPECT_EQ(Field(queue[0], 680, 720), "CptWebConv2");
    EXPECT_EQ(Field(queue[0], 735, 739), "0030");
    EXPECT_EQ(Field(queue[0], 739, 749), "0");
    EXPECT_EQ(Field(queue[0], 749, 877), "D:\\Store");
    EXPECT_EQ(Field(queue[0], 942, 945), "7");
    // The line end is part of the fixed size: 1022 bytes of fields and 2 of CR LF make up 1024.
    EXPECT_EQ(queue[0].substr(1022), "\r\n");
}

TEST_F(ScheduleCommands, NoticesInTheirOrderWithTheirPausesAndThePageCounters)
{
    WriteProgramFile("CptDraw2.ini", "[Initial]\r\nUpdateEventEx2Mode=1\r\n");
    // Has to exist before the add, because its lock file must be in the folder when the notices
    // are sent.
    filingtest::CNoticeListener listener(m_strBroadcast, m_settings);
    {
        filingtest::CLogAndPauses log(true);
        EXPECT_EQ(Add(1), 0);
        // The pauses and the kind names of the sends, in order.
        std::vector<std::string> seq;
        for (const auto& l : log.Lines()) {
            // rfind with position 0 tests for a prefix. From a send line the text between "[" and
            // the next "]" is kept: "[Mail_Qvs_Update]" gives the 15 characters of the name.
            if (l.text.rfind("Sleep(", 0) == 0) seq.push_back(l.text);
            const size_t at = l.text.find("[Mail_");
            if (l.text.rfind("更新通知送信[", 0) == 0 && at != std::string::npos)
                seq.push_back(l.text.substr(at + 1, l.text.find(']', at) - at - 1));
        }
        // Eight sends and seven pauses, 550 ms in all if they were really slept. The first
        // Mail_Sche_RUpdate2 is followed directly by Mail_Qvs_Update, with no pause between them.
        EXPECT_EQ(seq, (std::vector<std::string>{"Mail_Sche_Bin_Update", "Sleep(100)", "Mail_Sche_RUpdate2",
                                                 "Mail_Qvs_Update", "Sleep(100)", "Mail_Qvs_Resend", "Sleep(50)",
                                                 "Mail_Sche_Update", "Sleep(100)", "Mail_Sche_RUpdate", "Sleep(50)",
                                                 "Mail_EventEx2_Update", "Sleep(100)", "Mail_Sche_RUpdate2",
                                                 "Sleep(50)"}));
    }
    // Entered at the first free slot; the counters count it as scheduled.
    EXPECT_EQ(std::string(ReadRecord(2).Title), "New");
    EXPECT_EQ(ReadRecord(2).Slot, 102);
    EXPECT_EQ(ReadRecord(3).Addr, -1);
    EXPECT_EQ(Counters(), (std::pair<int, int>(1, 0)));
    EXPECT_TRUE(QueueRecords().empty());

    // The notices reach the machine whose lock file is in the folder.
    std::multiset<int> kinds;
    for (const TCPIP_MAIL& m : listener.Receive(8)) {
        kinds.insert(m.nKind);
        EXPECT_EQ(m.nParam[2], m.nKind / 1000 == 6 ? 33400 : kPage);
        EXPECT_EQ(std::string(m.szText), "D:\\Store\\Prog\\Day1\\");
    }
    // Compared as a multiset, since one kind arrives twice (7090) and the order was already
    // checked through the log.
    EXPECT_EQ(kinds, (std::multiset<int>{7120, 7090, 6020, 6070, 7020, 7080, 7130, 7090}));
}

TEST_F(ScheduleCommands, FullPageKeepsTheSavedCaptionUnscheduled)
{
    // Gives all 200 slots an address, which also overwrites the end mark in slot 2, so no slot is
    // left to take.
    for (int i = 0; i < kSlots; ++i) Record(i).Addr = 5000 + i;
    WriteEvents();
    Journal();
    EXPECT_EQ(Add(1), 4);
    EXPECT_EQ(Journal().back(), "失敗(ページが満杯)");
    EXPECT_TRUE(fs::exists(m_strBroadcast + "b/400/b400.dat"));
    const auto items = ItemRecords();
    ASSERT_EQ(items.size(), 1u);
    // The caption is saved before a slot is looked for. Result 4 therefore leaves file and entry
    // in place, with the entry not marked as scheduled.
    EXPECT_EQ(items[0].bScheduled, 0);
    EXPECT_EQ(ReadRecord(0).Addr, 5000);
}

TEST_F(ScheduleCommands, InvalidBroadcastAnswers2BeforeAnythingIsReserved)
{
    WriteAll(m_strBroadcast + "EventEx.DAT", "SetPageMaxFlag=1\r\nSetPageMax=39\r\n");
    EXPECT_EQ(Add(2), 2);
    EXPECT_FALSE(fs::exists(m_strBroadcast + "b"));
    EXPECT_TRUE(ItemRecords().empty());
}

TEST_F(ScheduleCommands, SlotHeldByAnotherProcessAnswers2WithItsHolder)
{
    // Two pipes keep the processes in step: the child reports once it holds the lock, and the
    // parent tells it when to let go. Without the first wait the add could run before the lock is
    // taken.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CQvsScLock lock(40);
        lock.m_nPageSize = kSlots;
        lock.SetFolder(u"D:\\Store\\Prog\\Day1");
        const char c = lock.Lock(kPage) ? 'y' : 'n';
        // Written before the parent is told, so the name is in the file by the time the add fails
        // and reads it.
        lock.WriteHolder(kPage, u"PEERSTATION");
        (void)!::write(toParent[1], &c, 1);
        // Blocks with the lock still held until the parent's byte arrives. The child then leaves
        // through _exit, which runs no destructors or exit handlers of the copied test process.
        char done;
        (void)!::read(toChild[0], &done, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    filingtest::CLogAndPauses log(true);
    Journal();
    EXPECT_EQ(Add(2), 2);
    (void)!::write(toChild[1], "x", 1);
    // Waits until the child has ended and its lock with it; the lock taken at the end of the test
    // depends on this.
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);

    int nPauses = 0;
    for (const auto& l : log.Lines()) nPauses += l.text == "Sleep(200)" ? 1 : 0;
    // The pauses lie between the tries, with none after the last: 4 * 200 ms for five tries.
    EXPECT_EQ(nPauses, 4);   // five tries
    int nLines = 0;
    for (const auto& l : log.Lines()) {
        if (l.text != "スケジュールロック失敗　[PEERSTATION]が使用中") continue;
        ++nLines;
        EXPECT_EQ(l.level, 2);
    }
    // One line for the whole command, not one for each try.
    EXPECT_EQ(nLines, 1);
    EXPECT_EQ(Journal().back(), "失敗");
    EXPECT_EQ(std::string(ReadRecord(0).Title), "old0");
    // Released in every case: the slot can be taken again.
    CQvsScLock again(40);
    again.m_nPageSize = kSlots;
    again.SetFolder(u"D:\\Store\\Prog\\Day1");
    EXPECT_TRUE(again.Lock(kPage));
}

TEST_F(ScheduleCommands, UnscheduledAddTouchesNoEventFileAndCountsOneWithout)
{
    WriteProgramFile("CptDraw2.ini", "[Initial]\r\nUpdateEventEx2Mode=1\r\n");
    // With the file gone, a result of 0 shows that option 0 neither reads nor creates it; the
    // missing "Event.Pro" shows that no slot lock was taken either.
    fs::remove(m_strBroadcast + "Event.QVS");
    EXPECT_EQ(Add(0), 0);
    EXPECT_FALSE(fs::exists(m_strBroadcast + "Event.QVS"));
    EXPECT_FALSE(fs::exists(m_strBroadcast + "Event.Pro"));
    EXPECT_EQ(Counters(), (std::pair<int, int>(0, 1)));
    EXPECT_EQ(ItemRecords().at(0).bScheduled, 0);
}

TEST_F(ScheduleCommands, InformationUpdateWritesThePageRecordOnlyWithAQueueFolder)
{
    // The folder's text takes bytes 0 to 521 and the page number the four bytes from 522, which
    // makes 526.
    std::vector<uint8_t> st(526);
    PutText(st, 0, kBroadcast);
    PutInt(st, 522, 3);
    EXPECT_EQ(Run(1, 3, st), 0);
    auto queue = QueueRecords();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(Field(queue[0], 512, 640), "a600");   // page 3 of kind 2
    EXPECT_EQ(Field(queue[0], 942, 945), "3");

    m_settings.strRenderQueueFolder.Empty();
    ResetServer();
    filingtest::CLogAndPauses log(false);
    Journal();
    EXPECT_EQ(Run(1, 3, st), 2);
    EXPECT_EQ(Journal().back(), "失敗");
    EXPECT_EQ(QueueRecords().size(), 1u);
    EXPECT_EQ(log.Count("描画キューのフォルダが未設定です"), 1);
    // No save was even tried: the empty folder is noticed first.
    EXPECT_EQ(log.Count("FileSave="), 0);
    // A schedule address save of the broadcast refreshes its page's record
    // (area A, address 150: page 0 of kind 2); its result is the save's.
    m_settings.strRenderQueueFolder = u"D:\\Queue";
    ResetServer();
    Server().Engine(1).OpenNew();
    EXPECT_EQ(Run(1, 5, SaveRecord(u"", kBroadcast, 0, 150, 0, u"")), 0);
    queue = QueueRecords();
    // The a600 record of the first run is still there beside the new one. Address 150 / 200 gives
    // page 0, whose first address is a000.
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(std::count_if(queue.begin(), queue.end(), [](const std::string& r) { return Field(r, 512, 640) == "a000"; }),
              1);
    // A page counted in "EventEx2.Dat2" is reported as a failure.
    WriteProgramFile("CptDraw2.ini", "[Initial]\r\nUpdateEventEx2Mode=2\r\n");
    ResetServer();
    EXPECT_EQ(Run(1, 3, st), 3);
    EXPECT_EQ(Journal().back(), "失敗");
}

} // namespace
