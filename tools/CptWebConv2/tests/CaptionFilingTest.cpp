// Captions filed into the scene store by commands 2, 4 and 5 and by the
// real-time update, through the engine into a temporary store.
#include "tools/CptWebConv2/CaptionFiling.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/File.h"
#include "platform/ThreadPriority.h"
#include "tools/CptWebConv2/CopyDataRequests.h"
#include "tools/CptWebConv2/FilingHandlers.h"
#include "tools/CptWebConv2/SaveGate.h"
#include "tools/CptWebConv2/tests/FilingTestSupport.h"

namespace {

using filingtest::CFilingTest;
namespace fs = std::filesystem;

class CaptionFiling : public CFilingTest {
protected:
    // A caption with one box, so that it has something to save.
    void Draw(int nChannel)
    {
        CCptDrawCommand& engine = Server().Engine(nChannel);
        engine.OpenNew();
        engine.GetLayerCtrl()->GetLayer(0)->AddObject(new CCptDrawRect);
    }
    int ObjectCount(int nChannel)
    {
        CLayerCtrl* pCtrl = Server().Engine(nChannel).GetLayerCtrl();
        return pCtrl->GetLayerCount() == 1 ? int(pCtrl->GetLayer(0)->GetObjectMax()) : -1;
    }
};

TEST_F(CaptionFiling, EachSaveCommandWritesTheSetWhereItsFolderSays)
{
    const struct {
        const char* what;
        int nCommand;
        int nArea;
        const char16_t* pszFolder;
        const char* pszDataFile;
        const char* pszRequest;
    } cases[] = {
        {"caption save: the folder itself", 2, 0, u"D:\\Plain\\x", "D/Plain/x/A001.dat",
         "テロップ保存[ch=1][qvo=][folder=D:\\Plain\\x][area=A][addr=1][autoTitle=0][title=T]"},
        {"global address save without a closing separator", 4, 0, u"D:\\Store", "D/Store/A/001/A001.dat",
         "グローバルアドレス保存[ch=1][qvo=][folder=D:\\Store][area=A][addr=001][autoTitle=0][title=T]"},
        {"a lower-case area reaches the folder of its upper-case twin", 4, 32, u"D:\\store", "D/Store/A/001/a001.dat",
         "グローバルアドレス保存[ch=1][qvo=][folder=D:\\store][area=a][addr=001][autoTitle=0][title=T]"},
        {"schedule address save of a broadcast", 5, 0, u"D:\\Prog\\Day1\\", "D/Prog/Day1/A/001/A001.dat",
         "スケジュールアドレス保存[ch=1][qvo=][folder=D:\\Prog\\Day1\\][area=A][addr=001][autoTitle=0][title=T]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Draw(1);
        Journal();
        EXPECT_EQ(Run(1, c.nCommand, SaveRecord(u"", c.pszFolder, c.nArea, 1, 0, u"T")), 0);
        EXPECT_TRUE(fs::exists(m_strRoot + "/" + c.pszDataFile));
        const auto lines = Journal();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), c.pszRequest);
        EXPECT_EQ(lines.back(), "成功");
        // An empty qvo keeps the caption that was saved on the channel.
        EXPECT_EQ(ObjectCount(1), 1);
        EXPECT_EQ(Server().Engine(1).GetLayerCtrl()->GetTitle(), u"T");
    }
}

TEST_F(CaptionFiling, ReadOnlyDataFileIsRefusedAndEachTitleModeSetsItsTitle)
{
    WriteProgramFile("CptDraw.Env", "SetCptDrawInputEventAuto=1\r\n");
    const std::string strData = m_strRoot + "/D/Store/A/001/A001.dat";
    WriteAll(strData, std::string(512, 'k'));
    ::chmod(strData.c_str(), 0444);
    const struct {
        const char* what;
        int nAutoTitle;
        const char16_t* pszTitle;
        bool bEnvKey;
        const char16_t* pszExpected;
    } cases[] = {
        {"mode 0: the record's title", 0, u"Kept", true, u"Kept"},
        {"mode 2: an empty title", 2, u"Kept", true, u""},
        {"mode 3: the first item", 3, u"", true, u"First"},
        {"mode 9: the default rule", 9, u"", true, u"First"},
        {"mode 1: the default rule", 1, u"", true, u"First"},
        {"mode 9 without the key: empty", 9, u"Kept", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bEnvKey) fs::remove(m_strProgram + "CptDraw.Env");
        ResetServer();
        CCptDrawCommand& engine = Server().Engine(1);
        engine.OpenNew();
        CLayerCtrl* pCtrl = engine.GetLayerCtrl();
        auto* pText = static_cast<CCptDrawText*>(pCtrl->NewObject(1));
        pText->AddText(u"First");
        pCtrl->AddObject(pText);
        pCtrl->SetTitle(u"before");
        Journal();
        EXPECT_EQ(Run(1, 4, SaveRecord(u"", u"D:\\Store\\", 0, 1, c.nAutoTitle, c.pszTitle)), 3);
        EXPECT_EQ(Journal().back(), "失敗(読み取り専用)");
        EXPECT_EQ(pCtrl->GetTitle(), c.pszExpected);
    }
    EXPECT_EQ(ReadAll(strData), std::string(512, 'k'));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_strRoot + "/D/Store/A/001"), fs::directory_iterator()), 1);
}

TEST_F(CaptionFiling, PrecedingFailureEndsAnEmptySaveOnceAndANamedDrawFileLeavesANewCaption)
{
    Draw(1);
    Server().Mark(1) = 1;
    Journal();
    EXPECT_EQ(Run(1, 2, SaveRecord(u"", u"D:\\Store\\x", 0, 1, 0, u"")), 4);
    EXPECT_EQ(Journal().back(), "失敗(事前コマンドの失敗)");
    EXPECT_EQ(Server().Mark(1).load(), 0);
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/Store/x"));
    EXPECT_EQ(Run(1, 2, SaveRecord(u"", u"D:\\Store\\x", 0, 1, 0, u"")), 0);
    EXPECT_TRUE(fs::exists(m_strRoot + "/D/Store/x/A001.dat"));

    // A draw file named in the request is saved, then the channel starts
    // afresh; the mark set again does not stop a save with a draw file.
    ASSERT_TRUE(fs::exists(m_strRoot + "/D/Store/x/A001.qvo"));
    Server().Mark(1) = 1;
    EXPECT_EQ(Run(1, 4, SaveRecord(u"D:\\Store\\x\\A001.qvo", u"D:\\Store", 0, 2, 0, u"")), 0);
    EXPECT_EQ(Server().Mark(1).load(), 0);
    EXPECT_TRUE(fs::exists(m_strRoot + "/D/Store/A/002/A002.dat"));
    EXPECT_EQ(ObjectCount(1), 0);
    // Every engine is empty now, so the image cache goes.
    const auto lines = Journal();
    EXPECT_EQ(lines.end()[-2], "埋め込み画像キャッシュクリア");
    EXPECT_EQ(lines.back(), "成功");
    // A draw file that does not open: 2, nothing written.
    EXPECT_EQ(Run(1, 4, SaveRecord(u"D:\\Store\\none.qvo", u"D:\\Store", 0, 3, 0, u"")), 2);
    EXPECT_EQ(Journal().back(), "失敗");
    EXPECT_FALSE(fs::exists(m_strRoot + "/D/Store/A/003"));
    // A path outside the roots is not opened.
    EXPECT_EQ(Run(1, 4, SaveRecord(u"", u"/tmp", 0, 3, 0, u"")), 2);
}

TEST_F(CaptionFiling, RealTimeUpdateSavesOnlyWhenSomethingChangesOrItIsForced)
{
    Draw(1);
    ASSERT_EQ(Run(1, 4, SaveRecord(u"", u"D:\\Store", 0, 7, 0, u"T")), 0);
    const std::string strFolder = m_strRoot + "/D/Store/A/007";
    std::map<std::string, fs::file_time_type> before;
    for (const auto& e : fs::directory_iterator(strFolder)) before[e.path().filename()] = e.last_write_time();
    ASSERT_FALSE(before.empty());

    m_settings.nNoticeAddress = 0x7F000001;
    m_settings.nNoticePort = 9;
    ResetServer();
    filingtest::CLogAndPauses log(true);
    CCptWebConv2Requests requests(Server());
    std::vector<uint8_t> record(534);
    PutText(record, 0, u"D:\\Store");
    PutInt(record, 522, 0);
    PutInt(record, 526, 7);
    bool bEnd = false;
    EXPECT_EQ(requests.OnCopyData(1, 100, record.data(), record.size(), bEnd), 4);
    std::map<std::string, fs::file_time_type> after;
    for (const auto& e : fs::directory_iterator(strFolder)) after[e.path().filename()] = e.last_write_time();
    EXPECT_EQ(after, before);
    EXPECT_EQ(log.Count("更新通知送信["), 0);

    PutInt(record, 530, 1);
    EXPECT_EQ(requests.OnCopyData(1, 100, record.data(), record.size(), bEnd), 1);
    EXPECT_EQ(Journal().back(), "成功");
    EXPECT_EQ(log.Starting("更新通知送信["), (std::vector<std::string>{
        "更新通知送信[D:\\Store][127.0.0.1][9][Mail_Qvs_Update][0][0][7][0][0][0][D:\\Store]",
        "更新通知送信[D:\\Store][127.0.0.1][9][Mail_Qvs_Resend][0][0][7][0][0][0][D:\\Store]"}));
    // An address with no caption: its draw file does not open.
    PutInt(record, 526, 8);
    EXPECT_EQ(requests.OnCopyData(1, 100, record.data(), record.size(), bEnd), 2);
}

} // namespace

namespace {

// Long enough for any loaded machine; only a gate that never gets there
// waits it out.
constexpr int kGateWait = 20000;

bool GateReaches(const CCptWebConv2SaveGate& gate, int nInside, int nWaiting)
{
    return gate.WaitForCounts(nInside, nWaiting, kGateWait);
}

} // namespace

// Six savers at a gate of two, arriving one after another: two are let in,
// the other four wait, never more than two inside; each time one leaves,
// the first still waiting goes in.
TEST(CptWebConv2SaveGate, LetsInAsManyAsItHasSlotsInTheOrderTheyCame)
{
    constexpr int kSavers = 6;
    CCptWebConv2SaveGate gate(2);
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<bool> entered(kSavers, false), mayLeave(kSavers, false);
    std::atomic<int> nInside{0}, nMost{0};
    // Waits, bounded, for a saver to be inside.
    auto isInside = [&](int n) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(kGateWait), [&] { return bool(entered[size_t(n)]); });
    };
    std::vector<std::thread> savers;
    for (int n = 0; n < kSavers; ++n) {
        savers.emplace_back([&, n] {
            const CCptWebConv2SaveTurn turn(gate);
            const int nNow = ++nInside;
            int nSeen = nMost.load();
            while (nNow > nSeen && !nMost.compare_exchange_weak(nSeen, nNow)) {}
            std::unique_lock lock(mutex);
            entered[size_t(n)] = true;
            cv.notify_all();
            cv.wait(lock, [&] { return bool(mayLeave[size_t(n)]); });
            --nInside;
        });
        // The next one arrives only once this one has its turn.
        if (!GateReaches(gate, std::min(n + 1, 2), std::max(0, n - 1))) {
            ADD_FAILURE() << "saver " << n << ": " << gate.Inside() << " inside, " << gate.Waiting() << " waiting";
            break;
        }
    }
    EXPECT_EQ(nMost.load(), 2);
    for (int n = 0; n < int(savers.size()); ++n) {
        EXPECT_TRUE(isInside(n)) << "saver " << n << " never went in";
        {
            std::lock_guard lock(mutex);
            for (int k = n + 2; k < kSavers; ++k) EXPECT_FALSE(entered[size_t(k)]) << "saver " << k << " went in early";
            mayLeave[size_t(n)] = true;
            // A saver that never went in is let through, so that all end.
            if (!entered[size_t(n)]) std::fill(mayLeave.begin(), mayLeave.end(), true);
        }
        cv.notify_all();
        savers[size_t(n)].join();
    }
    EXPECT_EQ(nMost.load(), 2);
    EXPECT_EQ(gate.Inside(), 0);
    EXPECT_EQ(gate.Waiting(), 0);
}

// A turn given up early frees its slot once: the next waiter goes in
// then, and the turn's end lets in nobody more.
TEST(CptWebConv2SaveGate, ATurnGivenUpEarlyFreesItsSlotOnce)
{
    CCptWebConv2SaveGate gate(1);
    std::atomic<bool> bReleaseB{false};
    std::thread b, c;
    {
        CCptWebConv2SaveTurn a(gate);
        b = std::thread([&] {
            const CCptWebConv2SaveTurn turn(gate);
            while (!bReleaseB) std::this_thread::yield();
        });
        ASSERT_TRUE(GateReaches(gate, 1, 1));
        a.Leave();
        ASSERT_TRUE(GateReaches(gate, 1, 0));
        c = std::thread([&] { const CCptWebConv2SaveTurn turn(gate); });
        ASSERT_TRUE(GateReaches(gate, 1, 1));
    }
    // a's end: c still waits for b.
    EXPECT_EQ(gate.Inside(), 1);
    EXPECT_EQ(gate.Waiting(), 1);
    bReleaseB = true;
    b.join();
    c.join();
    EXPECT_TRUE(GateReaches(gate, 0, 0));
}

// What a save does once it gave its turn up runs with a short slice, and
// the thread has its own back at the turn's end, whether it left early or
// not.
TEST(CptWebConv2SaveGate, ATurnLeftEarlyFinishesOnShortSlices)
{
    const int nOwn = KwThisThreadSlice();
    if (nOwn == 0 || !KwSetThisThreadSlice(0)) GTEST_SKIP() << "no slice of its own for a thread here";
    CCptWebConv2SaveGate gate(1);
    {
        CCptWebConv2SaveTurn turn(gate);
        EXPECT_EQ(KwThisThreadSlice(), nOwn);
        turn.Leave();
        EXPECT_EQ(KwThisThreadSlice(), CCptWebConv2SaveTurn::kFinishingSlice);
    }
    EXPECT_EQ(KwThisThreadSlice(), nOwn);
    { const CCptWebConv2SaveTurn turn(gate); }
    EXPECT_EQ(KwThisThreadSlice(), nOwn);
}

// A channel's save takes its turn at the server's gate: with every slot
// held it waits, and once one is free it saves as before.
TEST_F(CaptionFiling, ASaveWaitsForItsTurnAtTheServersGate)
{
    CCptWebConv2SaveGate& gate = CCptWebConv2SaveGate::Saves();
    ASSERT_TRUE(GateReaches(gate, 0, 0));
    for (int n = 0; n < gate.Slots(); ++n) gate.Enter();
    Draw(1);
    std::atomic<int> nResult{-1};
    std::thread saver([&] { nResult = Run(1, 4, SaveRecord(u"", u"D:\\Store", 0, 1, 0, u"T")); });
    const bool bQueued = GateReaches(gate, gate.Slots(), 1);
    EXPECT_EQ(nResult.load(), -1);
    gate.Leave();
    saver.join();
    for (int n = 1; n < gate.Slots(); ++n) gate.Leave();
    EXPECT_TRUE(bQueued);
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_TRUE(fs::exists(m_strRoot + "/D/Store/A/001/A001.dat"));
}

// A save gives its turn up once its files are written: while it waits for
// the address's save lock to put its set in place, the next save may go
// in. It still saves once the lock is free.
TEST_F(CaptionFiling, ASaveGivesItsTurnUpOnceItsFilesAreWritten)
{
    CCptWebConv2SaveGate& gate = CCptWebConv2SaveGate::Saves();
    ASSERT_TRUE(GateReaches(gate, 0, 0));
    // As the server's window sets it: the set is written in a folder of
    // its own and locked only to be put in place.
    Server().Engine(1).SetSaveTempFolderName(u"CaptionFilingTest");
    fs::create_directories(m_strRoot + "/D/Store/A/001");
    CQvsFile holder;
    CFile lock;
    ASSERT_TRUE(holder.Lock(lock, u"D:\\Store\\A\\001", u"A001"));
    // Every slot held: the save waits for one, then gets the one let go.
    for (int n = 0; n < gate.Slots(); ++n) gate.Enter();
    Draw(1);
    std::atomic<int> nResult{-1};
    std::thread saver([&] { nResult = Run(1, 4, SaveRecord(u"", u"D:\\Store", 0, 1, 0, u"T")); });
    const bool bQueued = GateReaches(gate, gate.Slots(), 1);
    gate.Leave();
    const bool bGaveUp = GateReaches(gate, gate.Slots() - 1, 0);
    const int nWhileLocked = nResult.load();
    holder.Unlock(lock);
    saver.join();
    for (int n = 1; n < gate.Slots(); ++n) gate.Leave();
    EXPECT_TRUE(bQueued);
    EXPECT_TRUE(bGaveUp);
    EXPECT_EQ(nWhileLocked, -1);
    EXPECT_EQ(nResult.load(), 0);
    EXPECT_TRUE(fs::exists(m_strRoot + "/D/Store/A/001/A001.dat"));
}
