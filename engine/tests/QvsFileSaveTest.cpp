/*
 * Saves captions through CQvsFile into a scratch store and checks the files, the record and the
 * error messages that come out. The fixture points the shared cash collection at its own folder
 * and fixes the clock, so dates in the record can be compared exactly. A test builds a CLayerCtrl,
 * hangs it on m_pLayerCtrl, which has to happen before a save, and then either runs the whole
 * SaveDat path with its address folders and locks or calls one of SaveDat_0 to SaveDat_3 directly.
 * Direct calls fill a record in memory, which shows the take counts and file name without the
 * outer steps. The locking tests add threads and a clock whose Sleep can be held, so that waiting
 * is observed and not guessed from timing.
 */
#include "engine/scenestore/QvsFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/layers/LayerStep.h"
#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawMovie.h"
#include "engine/objects/CptDrawSlide.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/Autotext.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/tests/LayerDocFixture.h"
#include "engine/tests/QvsTestSupport.h"
#include "platform/Clock.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

constexpr LONG kBlockType = 13;

// Records a failure the first time a save picture is filtered, as a
// writer does when a file cannot be written.
class CFailingQvsFile : public CQvsFile {
protected:
    // The base filter runs first, so the picture is treated as usual and the logged error is the
    // one difference. The method returns nothing, so the error log is how the save learns of the
    // failure.
    void FlickerCopyBack(CKWFrameBuffer* pDst, CKWFrameBuffer* pSrc) override
    {
        CQvsFile::FlickerCopyBack(pDst, pSrc);
        AddErrorLog(u"x.tga", u"画像ファイル(%s)の保存に失敗しました。");
    }
};

// memset clears padding as well as fields, so records compared or written out hold no stray bytes.
VYR_EVENT_INFO_W Zeroed()
{
    VYR_EVENT_INFO_W r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// Source and target are the same 10 by 10 square at the origin, so pieces differ only in
// nExternal, the value the take count depends on. The pointer is handed on to AddInSlide and is
// not deleted here.
CCptDrawSlide* Piece(int nExternal)
{
    auto* p = new CCptDrawSlide;
    p->SetDstX(0), p->SetDstY(0), p->SetSrcX(0), p->SetSrcY(0), p->SetSrcWidth(10), p->SetSrcHeight(10);
    p->SetExternalCtrl(nExternal);
    return p;
}

// A loop count of 0 stands for an endless animation in the take tests. As with Piece, the caller
// passes the pointer on to the layer.
CCptDrawAnime* Frame(int nLoop)
{
    auto* p = new CCptDrawAnime;
    p->SetAnimeX(0), p->SetAnimeY(0), p->SetAnimeWidth(10), p->SetAnimeHeight(10);
    p->SetLoopCnt(nLoop);
    return p;
}

class QvsFileSave : public ::testing::Test {
protected:
    // The cash collection comes from a static call and is shared beyond this test, so its folder
    // is read before it is replaced, for TearDown to put back. If the new folder is refused, the
    // ASSERT keeps the test body from running.
    void SetUp() override
    {
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldCash = m_pCash->GetCashFolder();
        ASSERT_EQ(m_pCash->SetCashFolder(m_folder.Store("cash")), 1);
    }
    void TearDown() override
    {
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
    }
    // Attaches m_doc to m_qvs, so it has to run before Save. The one block gives the caption
    // something to draw; the default size is the SD canvas.
    CLayer* Open(double w = 720, double h = 486)
    {
        m_doc.Create(w, h, nullptr, 1);
        m_qvs.m_pLayerCtrl = &m_doc;
        m_doc.GetLayer(0)->AddObject(Block(kBlockType, 10, 10, 40, 20));
        return m_doc.GetLayer(0);
    }
    // Saves to address A001 under the store root "store\".
    int Save(VYR_EVENT_INFO_W* pEvent = nullptr, VYR_EVENT_INFO_W* pOld = nullptr)
    {
        // The 0 is the page letter counted from A and the 1 is the number in three digits, which
        // gives A/001/A001. In the same way 2 and 7 give C/007/C007.
        return m_qvs.SaveDat(m_folder.Store("store"), 0, 1, pEvent, pOld);
    }
    // A failed load is reported but does not stop the test; the caller then gets the zeroed record
    // or whatever the load put into it.
    VYR_EVENT_INFO_W Record(const std::string& strRel = "store/A/001/A001.dat")
    {
        VYR_EVENT_INFO_W r = Zeroed();
        EXPECT_EQ(CVyrFiles::LoadEventInfo(CString(m_folder.Local(strRel)).GetString(), &r), 1) << strRel;
        return r;
    }
    void OldRecord(const VYR_EVENT_INFO_W& r)
    {
        std::filesystem::create_directories(m_folder.Local("store/A/001"));
        ASSERT_EQ(CVyrFiles::SaveEventInfo(CString(m_folder.Local("store/A/001/A001.dat")).GetString(), &r), 1);
    }
    // Members are destroyed in reverse order: m_qvs goes before m_doc, which it points to, and the
    // clock goes last. Keep m_doc declared ahead of m_qvs.
    CQvsFixedClock m_clock{5, 4};
    CQvsFolder m_folder;
    CQvsLogLines m_log;
    CLayerCtrl m_doc;
    CQvsFile m_qvs;
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
};

TEST_F(QvsFileSave, MissingAddressFolderIsMadeAndFilled)
{
    Open();
    // The Caller fields are filled in by the caller and have to reach the stored record unchanged,
    // while the save itself fills in Addr.
    VYR_EVENT_INFO_W event = Zeroed(), old = Zeroed();
    event.Caller128[2] = 77;
    event.Caller196 = 88;
    ASSERT_EQ(Save(&event, &old), 1) << (m_qvs.m_arrErrorMsg.empty() ? "" : m_qvs.m_arrErrorMsg[0].ToUtf8());
    for (const char* f : {"A001.dat", "A001.qvo", "A001.qvd", "A001.tga", "A001.bmp", "Object.txt"})
        EXPECT_TRUE(m_folder.Exists(std::string("store/A/001/") + f)) << f;
    // The lock file exists only while the save runs; one left behind would show that the lock was
    // not given back properly.
    EXPECT_FALSE(m_folder.Exists("store/A/001/A001.iolock"));
    const VYR_EVENT_INFO_W r = Record();
    EXPECT_EQ(r.Caller128[2], 77);
    EXPECT_EQ(r.Caller196, 88);
    EXPECT_EQ(event.Addr, 1);
    // No record was stored at this address before, so the old record handed back is marked as not
    // in use.
    EXPECT_EQ(old.Use, 0);
}

TEST_F(QvsFileSave, OnlyACaptionWithA3DLayerWaitsForThe3DLock)
{
    Open();
    // Another thread's 3D render holds the lock all the while.
    std::promise<void> release;
    std::promise<void> held;
    // One thread both takes and gives back the lock, because a thread-owned lock must be released
    // by its owner. The two promises order the steps: held tells the test that the lock is taken,
    // release tells the holder to let it go.
    std::thread holder([&] {
        CQvsFile::s_csRender3D.lock();
        held.set_value();
        release.get_future().wait();
        CQvsFile::s_csRender3D.unlock();
    });
    // Without this wait the plain save could finish before the lock is taken, and the test would
    // prove nothing.
    held.get_future().wait();
    // launch::async forces a real thread. A deferred future would run only on get, and wait_for
    // would never report it ready.
    auto plain = std::async(std::launch::async, [this] { return Save(); });
    // The 60 seconds are an upper limit for a slow machine; wait_for returns as soon as the save
    // ends.
    const bool bPlainDone = plain.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(bPlainDone) << "a 2D caption's save waited for the 3D lock";

    // A 3D layer draws through the shared renderer: its save waits.
    m_doc.GetLayer(0)->SetLayerMode(2);
    // A second CQvsFile saving to A002 keeps this wait apart from the first save: neither the
    // object nor the address lock of A001 is shared, which leaves the 3D lock as the reason to
    // wait.
    CQvsFile other;
    other.m_pLayerCtrl = &m_doc;
    auto with3D = std::async(std::launch::async, [&] { return other.SaveDat(m_folder.Store("store"), 0, 2, nullptr, nullptr); });
    // Here the timeout is the success. A short time is enough, since a slow machine can only make
    // the save later, not earlier.
    EXPECT_EQ(with3D.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // The lock has to be released before the join and the get below, as both would otherwise block
    // for good.
    release.set_value();
    holder.join();
    with3D.get();
    // If the plain save was stuck, the failure is already recorded above; it is then only waited
    // for, now that the lock is free.
    if (bPlainDone) EXPECT_EQ(plain.get(), 1);
    else plain.wait();
}

// The clock of a save waiting for a lock: a Sleep (the lock's retry wait)
// is counted and held until the test lets it go.
class CHeldSleepClock final : public IKwClock {
public:
    // The clock is global to the process. The destructor clears it and does not bring back the one
    // set before, so a test that goes on afterwards has to set its own clock again.
    CHeldSleepClock() { KwSetClock(this); }
    ~CHeldSleepClock() override { KwSetClock(nullptr); }
    // SYSTEMTIME has the weekday in third place, so this reads Monday, 9 March 2026, 07:05:04.
    void GetLocalTime(SYSTEMTIME* p) override { *p = SYSTEMTIME{2026, 3, 1, 9, 7, 5, 4, 0}; }
    DWORD GetTickCount() override { return 0; }
    int64_t QueryPerformanceCounter() override { return 0; }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    // The wait gives up m_mutex while it blocks, so the test can still call Sleeps and Go. m_bGo
    // is never reset, so after Go later Sleeps return at once.
    void Sleep(DWORD) override
    {
        std::unique_lock lock(m_mutex);
        ++m_nSleeps;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_bGo; });
    }
    // Until a Sleep or the end of the waiter (Done).
    void WaitForASleep()
    {
        // Done is part of the condition because a save that wrongly ignores the lock never sleeps;
        // without it the test would hang here and not fail.
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return m_nSleeps > 0 || m_bDone; });
    }
    void Done()
    {
        std::lock_guard lock(m_mutex);
        m_bDone = true;
        m_cv.notify_all();
    }
    int Sleeps()
    {
        std::lock_guard lock(m_mutex);
        return m_nSleeps;
    }
    void Go()
    {
        std::lock_guard lock(m_mutex);
        m_bGo = true;
        m_cv.notify_all();
    }

private:
    // Guards the three fields below. One condition variable serves both directions, the sleeper
    // telling the test and the test telling the sleeper, which is why notify_all is used.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nSleeps = 0;
    bool m_bGo = false;
    bool m_bDone = false;
};

// Two saves of one address never overlap: while the address is locked (by
// another program's save) its save waits for the lock before it touches
// the address, with or without a temporary folder, and a save of an
// address of another page does not wait at all.
TEST_F(QvsFileSave, ASaveWaitsForItsAddressesLockAndNoOther)
{
    Open();
    // The text "old" is a marker: as long as it can be read back, no save has replaced the file.
    // Writing it also creates the address folder that the lock needs.
    m_folder.Write("store/A/001/A001.qvo", "old");
    for (const bool bTemp : {false, true}) {
        SCOPED_TRACE(bTemp ? "through a temporary folder" : "in place");
        m_qvs.m_strTempFolder = bTemp ? CString(m_folder.Local("temp")) : CString();
        CQvsFile holder;
        CFile held;
        // Store returns a path that ends in a separator, so the address folder can be appended
        // directly. The lock is held by a CQvsFile of its own, standing in for another program.
        ASSERT_EQ(holder.Lock(held, m_folder.Store("store") + u"A\\001\\", u"A001"), 1);
        int nSame = -1;
        {
            // The block limits the life of the held clock. The thread that sleeps on it is joined
            // before the block ends, so the clock is not destroyed under a sleeper.
            CHeldSleepClock clock;
            // Number 101 lies on another page than 1, so this save has to finish while A001 is
            // still locked.
            EXPECT_EQ(m_qvs.SaveDat(m_folder.Store("store"), 0, 101, nullptr, nullptr), 1);
            EXPECT_EQ(clock.Sleeps(), 0) << "a save of another page waited";
            std::thread same([&] {
                nSame = Save();
                clock.Done();
            });
            // Once the save has slept it has found the lock taken, so the file can be read at a
            // moment when it is known to be waiting.
            clock.WaitForASleep();
            EXPECT_EQ(m_folder.Read("store/A/001/A001.qvo"), "old") << "a save went ahead under another's lock";
            // The lock is given back before Go, so that the first retry after the Sleep can
            // already succeed.
            holder.Unlock(held);
            clock.Go();
            same.join();
        }
        // The held clock left no clock set, so the one of the fixture goes back in before the next
        // pass. nSame is read only after the join, when the thread can no longer write it.
        KwSetClock(&m_clock);
        EXPECT_EQ(nSame, 1);
        EXPECT_NE(m_folder.Read("store/A/001/A001.qvo"), "old");
        // Puts the marker back, since the first pass has just replaced it and the second pass
        // tests the same address.
        m_folder.Write("store/A/001/A001.qvo", "old");
    }
}

// The stored record at its offsets, for two canvas formats.
TEST_F(QvsFileSave, RecordFieldsAtTheirOffsets)
{
    const struct {
        const char* what;
        double w, h;
        int nCode;
        const char* fileName;
    } cases[] = {
        {"SD", 720, 486, 0, "C007.TGA"},
        {"full HD", 1920, 1080, 2, "C007-HD.TGA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(c.w, c.h, nullptr, 1);
        doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 8, 8));
        doc.GetLayer(0)->SetInEffectType(3);
        doc.GetLayer(0)->SetOutEffectType(2);
        doc.SetGlobalInEffectType(3);
        doc.SetGlobalInEffectSpeed(5);
        doc.SetGlobalOutEffectType(2);
        doc.SetGlobalOverlayMode(4);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        qvs.m_nAnimeStartWaitMode2 = 2;
        ASSERT_EQ(qvs.SaveDat(m_folder.Store(c.what), 2, 7, nullptr, nullptr), 1);
        const std::string bytes = m_folder.Read(std::string(c.what) + "/C/007/C007.dat");
        // The file is exactly one VYR_EVENT_INFO, not the wide VYR_EVENT_INFO_W used in memory.
        // Other readers depend on these offsets, so the raw bytes are checked and not a record
        // loaded back.
        ASSERT_EQ(bytes.size(), sizeof(VYR_EVENT_INFO));
        // memcpy reads four bytes at an offset without needing them to be aligned.
        auto i32 = [&](size_t o) { int32_t v; std::memcpy(&v, bytes.data() + o, 4); return v; };
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, Use)), 1);
        // The address is the page times 1000 plus the number: 2 * 1000 + 7 = 2007.
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, Addr)), 2007);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, SizeCode)), c.nCode);
        EXPECT_EQ(bytes.substr(offsetof(VYR_EVENT_INFO, FileName), std::strlen(c.fileName)), c.fileName);
        // Dates are packed as year * 10000 + month * 100 + day. Times work the same way, so
        // 07:05:04 becomes 7 * 10000 + 5 * 100 + 4 = 70504, without a leading zero.
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, SaveDate)), 20260309);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, SaveTime)), 70504);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, SaveDate2)), 20260309);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, GlobalOverlayMode)), 4);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, AnimeStartWaitMode)), 2);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, TakeCount)), 1);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, OutTakeCount)), 1);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, MultiTake)), 0);
        // InEffect is a nested struct, so the offset within it is added to the offset of the
        // struct itself.
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, InEffect) + offsetof(VYR_EVENT_EFFECT, Type)), 3);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, InEffect) + offsetof(VYR_EVENT_EFFECT, Speed)), 5);
        EXPECT_EQ(i32(offsetof(VYR_EVENT_INFO, OutEffect) + offsetof(VYR_EVENT_EFFECT, Type)), 2);
    }
}

// The fields the pipeline itself sets, from the old record, the document
// and the settings.
TEST_F(QvsFileSave, PipelineFields)
{
    // setUp changes the old record, the document or the settings before the save; check looks at
    // the record loaded back afterwards.
    struct CASE {
        const char* what;
        std::function<void(VYR_EVENT_INFO_W&, CLayerCtrl&, CQvsFile&)> setUp;
        std::function<void(const VYR_EVENT_INFO_W&)> check;
    };
    // Adds n empty targets. Their number matters, not their content: without a target the autotext
    // flags stay 0 even when a switch is on.
    const auto targets = [](CLayerCtrl& doc, int n) {
        for (int i = 0; i < n; ++i) doc.GetAutoText()->AddTarget(AUTOTEXT_TARGET_DATA{});
    };
    const CASE cases[] = {
        {"edit mark 2 becomes 4", [](auto& old, auto&, auto&) { old.EditFlag = 2; },
         [](const auto& r) { EXPECT_EQ(r.EditFlag, 4); }},
        {"edit mark 0 stays", [](auto&, auto&, auto&) {}, [](const auto& r) { EXPECT_EQ(r.EditFlag, 0); }},
        {"edit mark set", [](auto& old, auto&, auto& q) { old.EditFlag = 2, q.m_nEditFlag = 7; },
         [](const auto& r) { EXPECT_EQ(r.EditFlag, 7); }},
        {"autotext switches off with targets",
         [&](auto&, auto& doc, auto&) {
             // The two times lie outside the range of the record on purpose: 300 has to come back
             // as 255 and -5 as 0.
             targets(doc, 2);
             doc.SetAutoTextUpdateNextTime(300);
             doc.SetAutoTextUpdateOaTime(-5);
         },
         [](const auto& r) {
             EXPECT_EQ(r.AutoTextUpdateFlags, 1);
             EXPECT_EQ(r.AutoTextUpdateNextTime, 255);
             EXPECT_EQ(r.AutoTextUpdateOaTime, 0);
         }},
        {"autotext switches on",
         [&](auto&, auto& doc, auto&) {
             // Two switches on give two bits, 0x40 and 0x04, and the 0x01 seen with the switches
             // off is gone.
             targets(doc, 1);
             doc.SetAutoTextUpdateNext(1);
             doc.SetAutoTextUpdateNoRender(1);
         },
         [](const auto& r) { EXPECT_EQ(r.AutoTextUpdateFlags, 0x44); }},
        {"autotext without targets", [](auto&, auto& doc, auto&) { doc.SetAutoTextUpdateOpen(1); },
         [](const auto& r) { EXPECT_EQ(r.AutoTextUpdateFlags, 0); }},
        {"title without tabs and line breaks", [](auto&, auto& doc, auto&) { doc.SetTitle(u"A\tB\r\nC"); },
         [](const auto& r) { EXPECT_EQ(VyrFieldText(r.Title, 40), u"ABC"); }},
        {"long title cut", [](auto&, auto& doc, auto&) { doc.SetTitle(CString(std::u16string(60, u'x'))); },
         [](const auto& r) { EXPECT_EQ(VyrFieldText(r.Title, 40), CString(std::u16string(40, u'x'))); }},
        {"audio without movie sound", [](auto& old, auto&, auto&) { old.AudioMode = 1, old.AudioOption = 3; },
         [](const auto& r) {
             // The document has no movie, so both audio fields are cleared, even though mode 1
             // would survive with a movie that has sound.
             EXPECT_EQ(r.AudioMode, 0);
             EXPECT_EQ(r.AudioOption, 0);
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case lets all of them use A001 without finding the record of the
        // case before.
        CQvsFolder folder;
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        VYR_EVENT_INFO_W old = Zeroed();
        // setUp has to run before the old record is written, because the save is passed no records
        // and takes the old one from disk.
        c.setUp(old, doc, qvs);
        std::filesystem::create_directories(folder.Local("A/001"));
        ASSERT_EQ(CVyrFiles::SaveEventInfo(CString(folder.Local("A/001/A001.dat")).GetString(), &old), 1);
        ASSERT_EQ(qvs.SaveDat(folder.Store(), 0, 1, nullptr, nullptr), 1);
        VYR_EVENT_INFO_W r = Zeroed();
        ASSERT_EQ(CVyrFiles::LoadEventInfo(CString(folder.Local("A/001/A001.dat")).GetString(), &r), 1);
        c.check(r);
    }
}

// A movie caption whose movie has a sound file beside it.
TEST_F(QvsFileSave, MovieSoundSetsTheAudioMode)
{
    // The sound is found by its place and name: clip.wav next to clip.avi. Both stay in m_folder,
    // outside the store of the single case.
    m_folder.Write("media/clip.avi");
    m_folder.Write("media/clip.wav");
    const struct {
        // Old mode 0 turns into mode 2 and its option 5 is dropped to 0; old mode 1 was already
        // chosen, so it stays, together with its option 3.
        const char* what;
        int8_t nOldMode, nOldOption;
        int8_t nMode, nOption;
    } cases[] = {
        {"first save", 0, 5, 2, 0},
        {"mode 1 kept with its option", 1, 3, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        auto* pMovie = new CCptDrawMovie;
        pMovie->SetMoviePath(CString(m_folder.Local("media/clip.avi")));
        pMovie->Create();
        doc.GetLayer(0)->AddObject(pMovie);
        doc.GetLayer(0)->SetLayerMode(1);
        // Document mode 2 sends SaveDat down the movie path, which shows below in the .lik file
        // name.
        doc.SetLayerMode(2);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        VYR_EVENT_INFO_W old = Zeroed();
        old.AudioMode = c.nOldMode;
        old.AudioOption = c.nOldOption;
        CQvsFolder folder;
        std::filesystem::create_directories(folder.Local("A/001"));
        ASSERT_EQ(CVyrFiles::SaveEventInfo(CString(folder.Local("A/001/A001.dat")).GetString(), &old), 1);
        ASSERT_EQ(qvs.SaveDat(folder.Store(), 0, 1, nullptr, nullptr), 1);
        VYR_EVENT_INFO_W r = Zeroed();
        ASSERT_EQ(CVyrFiles::LoadEventInfo(CString(folder.Local("A/001/A001.dat")).GetString(), &r), 1);
        EXPECT_EQ(r.AudioMode, c.nMode);
        EXPECT_EQ(r.AudioOption, c.nOption);
        EXPECT_EQ(VyrFieldText(r.FileName, 40), u"A001.lik");
        EXPECT_EQ(static_cast<int>(r.TakeCount), 1);
    }
}

TEST_F(QvsFileSave, FailedTemporarySaveLeavesTheStoreAsItWas)
{
    CFailingQvsFile qvs;
    CLayerCtrl doc;
    doc.Create(720, 486, nullptr, 1);
    qvs.m_pLayerCtrl = &doc;
    // A flicker count makes the save call FlickerCopyBack, where this class logs its error.
    qvs.m_nFlickerCount = 1;
    qvs.m_strTempFolder = CString(m_folder.Local("temp"));
    m_folder.Write("store/A/001/A001.qvo", "old");
    EXPECT_EQ(qvs.SaveDat(m_folder.Store("store"), 0, 1, nullptr, nullptr), 0);
    // With a temporary folder the files reach the store only after a save without errors, so the
    // old file is untouched and no record appears. The temporary folder is removed in both
    // outcomes.
    EXPECT_EQ(m_folder.Read("store/A/001/A001.qvo"), "old");
    EXPECT_FALSE(m_folder.Exists("store/A/001/A001.dat"));
    EXPECT_FALSE(m_folder.Exists("temp"));

    // The same save without the failure replaces the old files.
    CQvsFile good;
    good.m_pLayerCtrl = &doc;
    good.m_strTempFolder = qvs.m_strTempFolder;
    EXPECT_EQ(good.SaveDat(m_folder.Store("store"), 0, 1, nullptr, nullptr), 1);
    EXPECT_NE(m_folder.Read("store/A/001/A001.qvo"), "old");
    EXPECT_TRUE(m_folder.Exists("store/A/001/A001.dat"));
    EXPECT_FALSE(m_folder.Exists("temp"));
}

// Whichever way a save goes, every file of its set carries one time, so a
// reader never takes its own picture for one edited after its draw file.
TEST_F(QvsFileSave, FilesOfOneSaveCarryOneTimeAndReopenAsTheDrawFile)
{
    namespace fs = std::filesystem;
    for (const bool bTemp : {false, true}) {
        SCOPED_TRACE(bTemp ? "temporary folder" : "save lock");
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.GetLayer(0)->AddObject(Block(kBlockType, 10, 10, 40, 20));
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        qvs.m_bSaveTif = 1;
        if (bTemp) qvs.m_strTempFolder = CString(m_folder.Local("temp"));
        // The two passes use A001 and A002 in one store, so the files counted below come from one
        // save only.
        ASSERT_EQ(qvs.SaveDat(m_folder.Store("store"), 0, bTemp ? 2 : 1, nullptr, nullptr), 1);
        const std::string strFolder = m_folder.Local(bTemp ? "store/A/002" : "store/A/001");
        const std::string strName = bTemp ? "A002" : "A001";
        const auto tDraw = fs::last_write_time(strFolder + "/" + strName + ".qvo");
        int nFiles = 0;
        for (const auto& entry : fs::directory_iterator(strFolder)) {
            // The lock file is not part of the saved set, so its time does not count.
            if (!entry.is_regular_file() || entry.path().extension() == ".iolock") continue;
            ++nFiles;
            EXPECT_EQ(fs::last_write_time(entry.path()), tDraw) << entry.path().filename();
        }
        // Guards against a loop that compared little or nothing; six is the number of files the
        // first test of the fixture expects.
        EXPECT_GE(nFiles, 6);
        const CString strStored = m_folder.Store(bTemp ? "store/A/002" : "store/A/001") + CString(strName + ".qvo");
        EXPECT_EQ(qvs.CheckOpenDat(strStored), 1);
    }
}

// A writer that refuses gives back the lock and the temporary folder.
TEST_F(QvsFileSave, RefusedKindReleasesLockAndTemporaryFolder)
{
    for (const bool bTemp : {false, true}) {
        SCOPED_TRACE(bTemp ? "temporary folder" : "save lock");
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 8, 8));
        doc.SetLayerMode(2);   // a movie caption without a movie
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        if (bTemp) qvs.m_strTempFolder = CString(m_folder.Local("temp"));
        EXPECT_EQ(qvs.SaveDat(m_folder.Store("store"), 0, 1, nullptr, nullptr), 0);
        EXPECT_FALSE(m_folder.Exists("temp"));
        CFile lock;
        CQvsFile other;
        // An unchanged tick count shows that the lock was free at the first try; a return of 1
        // alone could also come after a wait.
        const DWORD dwBefore = m_clock.m_dwTicks;
        EXPECT_EQ(other.Lock(lock, m_folder.Store("store/A/001"), u"A001"), 1);
        EXPECT_EQ(m_clock.m_dwTicks, dwBefore);
        other.Unlock(lock);
    }
}

TEST_F(QvsFileSave, MissingFolderAndUnmakeableRoot)
{
    Open();
    // This overload is given the folder and the name directly and does not create the folder,
    // unlike the address form, which builds A/001 under the root.
    EXPECT_EQ(m_qvs.SaveDat(m_folder.Store("nowhere"), u"A001", 0, 1, nullptr, nullptr), 0);
    ASSERT_EQ(m_qvs.m_arrErrorMsg.size(), 1u);
    EXPECT_EQ(m_qvs.m_arrErrorMsg[0], u"フォルダ(nowhere)がありません。");
    // A plain file stands where the store root should be, so no subfolder can be made in it. The
    // count of one message also shows that the errors of the save before were cleared.
    m_folder.Write("file", "x");
    EXPECT_EQ(m_qvs.SaveDat(m_folder.Store("file"), 0, 1, nullptr, nullptr), 0);
    ASSERT_EQ(m_qvs.m_arrErrorMsg.size(), 1u);
    EXPECT_EQ(m_qvs.m_arrErrorMsg[0], u"ＤＢフォルダ(001)の構築に失敗しました。");
}

TEST_F(QvsFileSave, ParaParaFlag)
{
    // In order: take type, then layer number, start state and end state of plane 1, then the layer
    // number of plane 2.
    struct STEP {
        int16_t nTakeType, n1, s1, e1, n2;
    };
    const struct {
        const char* what;
        std::vector<STEP> steps;
        int nFlag;
    } cases[] = {
        {"no steps", {}, 1},
        {"one qualifying step", {{0, 1, 1, 5, 0}}, 1},
        {"take types 3 and 3", {{0, 1, 1, 5, 0}, {3, 2, 1, 5, 0}, {3, 1, 1, 5, 0}}, 0},
        {"take type 4", {{0, 1, 1, 5, 0}, {4, 2, 1, 5, 0}}, 1},
        {"take types differ", {{0, 1, 1, 5, 0}, {1, 2, 1, 5, 0}, {2, 1, 1, 5, 0}}, 0},
        {"plane 1 does not stay", {{0, 1, 1, 4, 0}}, 0},
        {"layer missing", {{0, 3, 1, 5, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        // Makes two layers. Steps count layers from 1, so 1 and 2 exist and the 3 in the last case
        // names no layer.
        doc.AddLayer(CString());
        for (const STEP& s : c.steps) {
            CLayerStep step;
            step.SetTakeType(s.nTakeType);
            step.SetPlane1(s.n1, s.s1, s.e1);
            step.SetPlane2LayerNo(s.n2);
            doc.AddLayerStep(step);
        }
        EXPECT_EQ(CQvsFile::CalcParaParaFlag(&doc), c.nFlag);
    }
}

// The take counts of a one-layer caption by its content.
TEST_F(QvsFileSave, OneLayerTakes)
{
    const struct {
        const char* what;
        std::function<void(CLayer*, CQvsFile&)> setUp;
        int nIn, nMarker;
        const char* suffix;
    } cases[] = {
        {"slide pieces 1 0 1 1",
         [](CLayer* p, CQvsFile&) {
             // Only the pieces with external control 1 count as takes: 1, 0, 1, 1 gives 3.
             for (int n : {1, 0, 1, 1}) p->AddInSlide(Piece(n), 1);
             p->SetInEffectType(6);
         },
         3, -1, ".TGA"},
        {"endless anime", [](CLayer* p, CQvsFile&) { p->AddAnime(Frame(0)); }, 2, -1, ".AND"},
        {"endless anime, loop take count", [](CLayer* p, CQvsFile& q) { p->AddAnime(Frame(0)), q.m_nLoopTakeCount = 1; },
         1, 0, ".AND"},
        {"in effect 1", [](CLayer* p, CQvsFile&) { p->SetInEffectType(1); }, 0, 0, ".TGA"},
        {"in effect 3", [](CLayer* p, CQvsFile&) { p->SetInEffectType(3); }, 1, 0, ".TGA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQvsFolder folder;
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        c.setUp(doc.GetLayer(0), qvs);
        VYR_EVENT_INFO_W r = Zeroed();
        // Writes straight into the given folder, without address folders. In these cases the
        // marker is -1 where there is more than one take and 0 otherwise.
        ASSERT_EQ(qvs.SaveDat_0(folder.Store(), u"A001", &r), 1);
        EXPECT_EQ(static_cast<int>(r.TakeCount), c.nIn);
        EXPECT_EQ(static_cast<int>(r.MultiTake), c.nMarker);
        EXPECT_EQ(VyrFieldText(r.FileName, 40), CString(u"A001") + CString(c.suffix));
    }
}

TEST_F(QvsFileSave, LayerStepCaption)
{
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    doc.AddLayer(CString());
    doc.AddLayer(CString());
    doc.GetLayer(0)->AddObject(Block(kBlockType, 0, 0, 8, 8));
    doc.GetLayer(1)->SetInEffectType(6);
    doc.GetLayer(1)->SetInEffectSpeed(7);
    doc.GetLayer(1)->SetOutEffectType(2);
    doc.GetLayer(1)->SetOutEffectSpeed(-5);
    // The ID is read while the layer still exists, since the second step has to refer to it after
    // its deletion.
    const CString strGone = doc.GetLayerID(2);
    CLayerStep first;
    first.SetPlane1(2, 1, 5);
    first.SetPlane1LayerID(doc.GetLayerID(1).GetString());
    doc.AddLayerStep(first);
    CLayerStep second;
    second.SetPlane1(3, 1, 5);
    second.SetPlane1LayerID(strGone.GetString());
    // 9999 is not an ordinary layer number: the save has to leave it in place and only empty the
    // ID that goes with it.
    second.SetPlane2(9999, 2, 2);
    second.SetPlane2LayerID(u"kept");
    doc.AddLayerStep(second);
    // Deleting after the steps were added leaves the second step pointing at a missing layer, the
    // case the save has to tidy up.
    doc.DeleteLayer(2);
    doc.SetLayerMode(1);
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    VYR_EVENT_INFO_W r = Zeroed();
    ASSERT_EQ(qvs.SaveDat_1(m_folder.Store(), u"A001", &r), 1);
    EXPECT_EQ(VyrFieldText(r.FileName, 40), u"CptEvLay.lay");
    EXPECT_TRUE(m_folder.Exists("CptEvlay.lay"));
    // The save changes the document itself: the dead reference in plane 1 becomes 0 with both
    // states cleared, while the first step, whose ID still matches a layer, keeps its number 2.
    const CLayerStep& s = doc.GetLayerStep(1);
    EXPECT_EQ(s.GetPlane1LayerNo(), 0);
    EXPECT_EQ(s.GetPlane1StartState(), 0);
    EXPECT_EQ(s.GetPlane1EndState(), 0);
    EXPECT_EQ(s.GetPlane2LayerNo(), 9999);
    EXPECT_EQ(s.GetPlane2LayerID(), u"");
    EXPECT_EQ(doc.GetLayerStep(0).GetPlane1LayerNo(), 2);

    const VYR_EVENT_INFO_W lay = Record("Lay01.dat");
    EXPECT_EQ(lay.InEffect.Type, 6);
    // Layer speeds are stored halved and rounded toward zero: 7 becomes 3 and -5 becomes -2. A
    // right shift would turn -5 into -3.
    EXPECT_EQ(lay.InEffect.Speed, 3);
    EXPECT_EQ(lay.OutEffect.Speed, -2);
    EXPECT_EQ(VyrFieldText(lay.FileName, 40), u"Lay01-HD.TGA");
    EXPECT_EQ(lay.SizeCode, 2);
    EXPECT_TRUE(m_folder.Exists("Lay00-HD.tga"));
}

TEST_F(QvsFileSave, MovieCaption)
{
    CLayerCtrl doc;
    doc.Create(720, 486, nullptr, 1);
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    doc.GetLayer(0)->AddObject(Block(9, 0, 0, 8, 8));
    VYR_EVENT_INFO_W r = Zeroed();
    // The folder is made beforehand so that is_empty has something to look at; a refused save must
    // not have written anything into it.
    std::filesystem::create_directories(m_folder.Local("m"));
    EXPECT_EQ(qvs.SaveDat_2(m_folder.Store("m"), u"A001", &r), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Local("m")));

    CLayerCtrl movieDoc;
    movieDoc.Create(720, 486, nullptr, 1);
    auto* pMovie = new CCptDrawMovie;
    // The test creates no such movie, so the save has to get by with the path alone.
    pMovie->SetMoviePath(u"D:\\media\\clip.avi");
    pMovie->SetMovieLoopCnt(0);
    pMovie->Create();
    movieDoc.GetLayer(0)->AddObject(pMovie);
    qvs.m_pLayerCtrl = &movieDoc;
    ASSERT_EQ(qvs.SaveDat_2(m_folder.Store("m"), u"A001", &r), 1);
    // Loop count 0 makes the movie endless, which counts as 2 takes, like the endless animation of
    // a one-layer caption.
    EXPECT_EQ(static_cast<int>(r.TakeCount), 2);
    EXPECT_EQ(VyrFieldText(r.FileName, 40), u"A001.lik");
    EXPECT_TRUE(m_folder.Exists("m/A001.lik"));
}

} // namespace

#include "engine/tests/FakeLumora3DRender.h"

namespace {

// The take counts of a 3D caption from its played scene.
TEST_F(QvsFileSave, ThreeDCaptionTakes)
{
    // A scene that runs on after its last take counts one more: 2 + 1 = 3, with marker -1. A scene
    // that stands still after a single take counts 1, and the marker is the length of that take,
    // 300 frames.
    const struct {
        const char* what;
        std::vector<int> takes;
        int bStill;
        int nIn, nMarker;
    } cases[] = {
        {"two takes, running on", {10, 20}, 0, 3, -1},
        {"one take", {300}, 1, 1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The renderer keeps a pointer to the scene, so the scene is declared first and destroyed
        // last.
        CSceneWithRoot scene;
        CSteppedRender render(&scene);
        render.takeFrames = c.takes;
        render.bStill = c.bStill;
        CQvsFolder folder;
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 1);
        doc.GetLayer(0)->SetLayerMode(2);
        // The standby frames are set on the layer and have to arrive in the Standby field of the
        // record.
        doc.GetLayer(0)->Set3DStandbyFrame(12);
        doc.SetLayerMode(3);
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        qvs.m_p3DRender = &render;
        qvs.m_p3DCommon = &scene;
        VYR_EVENT_INFO_W r = Zeroed();
        ASSERT_EQ(qvs.SaveDat_3(folder.Store(), u"A001", &r, CString()), 1);
        EXPECT_EQ(static_cast<int>(r.TakeCount), c.nIn);
        EXPECT_EQ(static_cast<int>(r.MultiTake), c.nMarker);
        EXPECT_EQ(static_cast<int>(r.Standby), 12);
        EXPECT_EQ(VyrFieldText(r.FileName, 40), u"A001.lm3d");
        EXPECT_TRUE(folder.Exists("A001.ex3d"));
    }
}

TEST_F(QvsFileSave, ThreeDCaptionWithoutSceneIsRefused)
{
    CLayerCtrl doc;
    doc.Create(1920, 1080, nullptr, 1);
    doc.GetLayer(0)->SetLayerMode(2);
    // Neither the renderer nor the scene is set on this object, so the 3D writer has nothing to
    // play and has to return 0.
    CQvsFile qvs;
    qvs.m_pLayerCtrl = &doc;
    VYR_EVENT_INFO_W r = Zeroed();
    EXPECT_EQ(qvs.SaveDat_3(m_folder.Store(), u"A001", &r, CString()), 0);
}

} // namespace
