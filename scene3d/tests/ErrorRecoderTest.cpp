/*
 * Checks the error recorder: a ring of 1024 records read newest first, the log file it writes, and
 * its lock. The tests install a clock before they create a recorder, so times, stamps and the
 * blocking of threads can be foretold. Records go in through SetReadError and SetInitError and
 * come back by index, where 0 is the latest.
 */
#include "scene3d/Lumora3DCommon/ErrorRecoder.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Format.h"
#include "platform/ThreadName.h"
#include "platform/VirtualClock.h"
#include "scene3d/tests/Lm3dTestSupport.h"

using namespace lm3dtest;

namespace {

std::u16string Func(CErrorRecoder& r, int i)
{
    char16_t sz[1024];
    r.GetFunc(i, sz, 1024);
    return sz;
}

std::u16string Path(CErrorRecoder& r, int i)
{
    char16_t sz[1024];
    r.GetPath(i, sz, 1024);
    return sz;
}

} // namespace

TEST(Lm3dErrorRecoder, RingKeeps1024NewestFirstWithTheNextSlotCleared)
{
    CQueueClock clock;
    auto pRecoder = std::make_unique<CErrorRecoder>();
    CErrorRecoder& r = *pRecoder;
    // 1025 records go into 1024 slots, so the first one is overwritten. The slot after the newest
    // is kept empty, which is why index 1023 reads as 0 although the count is 1024.
    for (int n = 1; n <= 1025; ++n)
        r.SetReadError(u"CTexture::Load", KwFormat(u"tex%d.png", n).c_str(), n, nullptr);
    EXPECT_EQ(r.GetCount(), 1024);
    EXPECT_EQ(r.GetNo(0), 1025);
    EXPECT_EQ(Path(r, 0), u"tex1025.png");
    EXPECT_EQ(r.GetType(0), CErrorRecoder::kTypeRead);
    EXPECT_EQ(r.GetThreadId(0), GetCurrentThreadId());
    EXPECT_EQ(r.GetTime(0).wHour, 9);
    EXPECT_EQ(r.GetNo(1), 1024);
    EXPECT_EQ(r.GetNo(1023), 0);          // the slot written next
    EXPECT_EQ(Path(r, 1023), u"");
    // The index wraps: 1024 comes round to the newest record again.
    EXPECT_EQ(r.GetNo(1024), 1025);

    // Of 2000 characters 1023 come back, as the buffer of 1024 also holds the terminator. An init
    // record has no path, so that reads as empty.
    r.SetInitError(u"CLumora3DScene::doCapture", std::u16string(2000, u'm').c_str(), 3, nullptr);
    char16_t sz[1024];
    r.GetMsg(0, sz, 1024);
    EXPECT_EQ(std::u16string(sz), std::u16string(1023, u'm'));
    EXPECT_EQ(Path(r, 0), u"");
    // A buffer of 5 takes four characters and the terminator.
    r.GetMsg(0, sz, 5);
    EXPECT_EQ(std::u16string(sz), u"mmmm");

    r.ClearRecords();
    EXPECT_EQ(r.GetCount(), 0);
    for (int i : {0, 1, 1023}) {
        EXPECT_EQ(r.GetType(i), 0);
        EXPECT_EQ(r.GetNo(i), 0);
        EXPECT_EQ(Func(r, i), u"");
        EXPECT_EQ(r.GetThreadId(i), 0u);
        EXPECT_EQ(r.GetTime(i).wYear, 0);
    }
}

TEST(Lm3dErrorRecoder, LogLinesFrameTheRecordsWithControlCharactersReplaced)
{
    CTempFolder folder("recoder");
    CQueueClock clock;
    {
        // The scope ends the recorder before the file is read, since its EndLog line is written on
        // destruction.
        CErrorRecoder r;
        r.SetLog(folder.Wide().c_str(), u"Dbg000-", true);
        // CR and LF each turn into a question mark, so a path cannot start a line of its own. Of
        // the pointer the low 32 bits are logged, padded with blanks to eight places: abcdef01,
        // and 10 after six blanks.
        r.SetReadError(u"CTexture::Load", u"a\r\n@ST@ forged.png", 2, reinterpret_cast<void*>(0x1234ABCDEF01ull));
        r.SetInitError(u"CLumora3DScene::doCapture", u"no context", 5, reinterpret_cast<void*>(0x10));
    }
    const std::string strStamp = "@ST@ 2026/01/05 09:00:00:000 ";
    EXPECT_EQ(ReadBytes(folder.Path() / "Dbg000-2026010509.log"),
              strStamp + "===============================StartLog===============================@ED@\r\n"
              + strStamp + "SetReadError func:CTexture::Load, path:a??@ST@ forged.png, error:2, optr:abcdef01@ED@\r\n"
              + strStamp + "SetInitError func:CLumora3DScene::doCapture, mess:no context, error:5, optr:      10@ED@\r\n"
              + strStamp + "===============================EndLog===============================@ED@\r\n");
}

TEST(Lm3dErrorRecoder, HeldLockMakesWritersAndOtherReadersWait)
{
    CKwVirtualClock clock;
    KwSetClock(&clock);
    {
        CErrorRecoder r;
        r.SetReadError(u"f", u"before", 1, nullptr);
        r.Lock();
        // The holder's own reads go on while it holds the recorder.
        EXPECT_EQ(r.GetCount(), 1);
        // Set after each call returns, so they stay false for as long as the lock holds the
        // threads up.
        std::atomic<bool> bWritten {false}, bRead {false};
        std::thread writer(KwClockThreadBody([&] {
            r.SetReadError(u"f", u"during", 2, nullptr);
            bWritten = true;
        }));
        std::thread reader(KwClockThreadBody([&] {
            r.GetNo(0);
            bRead = true;
        }));
        // Asked once both are blocked (or ended, were the lock not held).
        ASSERT_TRUE(clock.RunUntil([] { return true; })) << clock.GetStallReport();
        EXPECT_FALSE(bWritten.load());
        EXPECT_FALSE(bRead.load());
        EXPECT_EQ(r.GetNo(0), 1);
        r.Unlock();
        // After Unlock the clock runs until both calls have returned; the joins then cannot hang.
        ASSERT_TRUE(clock.RunUntil([&] { return bWritten && bRead; })) << clock.GetStallReport();
        writer.join();
        reader.join();
        EXPECT_EQ(r.GetCount(), 2);
    }
    // The clock is a local object, so it is taken out before it goes, after the recorder and both
    // threads have ended.
    KwSetClock(nullptr);
}
