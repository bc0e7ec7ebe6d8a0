#include "board/actions/Scroll2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"

namespace {

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[size_t(y) * b.GetWidth() + x]; }
int Channel(DWORD p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

bool IsBlank(const CKWFrameBuffer& b)
{
    for (DWORD i = 0; i < b.GetWidth() * b.GetHeight(); ++i)
        if (b.GetBufferDWord()[i] != 0) return false;
    return true;
}

// An opaque item whose column c has blue 20 c, so that a blend with the
// right neighbour shows as a blue between two columns' values.
std::unique_ptr<CKWFrameBuffer> Ramp(int w, int h)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->GetBufferDWord()[size_t(y) * w + x] = 0xFF000000u | static_cast<DWORD>(20 * x);
    return p;
}

std::unique_ptr<CKWFrameBuffer> Solid(int w, int h, DWORD dw)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h, 1);
    p->ClearCol(dw);
    return p;
}

// A right-to-left crawl over the whole plane, interlaced (no frame state),
// already moving.
std::unique_ptr<CScroll2> Crawl(CKwfbCs& plane, float fSpeed, uint32_t nStartDelay = 0)
{
    auto p = std::make_unique<CScroll2>();
    EXPECT_TRUE(p->SetUp(7, 1, fSpeed, 1, nStartDelay, 0, 0, static_cast<int32_t>(plane.GetWidth()),
                         static_cast<int32_t>(plane.GetHeight()), nullptr, &plane));
    p->Start();
    return p;
}

bool Signalled(CKwEvent* p) { return p->Wait(0) == WAIT_OBJECT_0; }

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

} // namespace

TEST(Scroll2, SetUpSpeedsAndStrips)
{
    const struct {
        const char* what;
        int32_t nDirection;
        float fSpeed;
        int32_t nInPixels, bandW, bandH;
        int32_t nDirOut;
        float fSpeedOut;
        int32_t nWhole;
        bool bSubpixel;
        uint32_t nStripW, nStripH;
    } cases[] = {
        {"2.5 px to the left", 1, 2.5f, 1, 1920, 150, 1, 2.5f, 2, true, 6, 150},
        {"960 steps over 1920", 0, 960.0f, 0, 1920, 150, 0, 2.0f, 2, true, 6, 150},
        {"no steps", 1, 0.0f, 0, 1920, 150, 1, 0.0f, 0, true, 2, 150},
        {"negative speed", 1, -4.0f, 1, 1920, 150, 1, 0.0f, 0, true, 2, 150},
        {"upwards, no sub-pixel", 3, 3.0f, 1, 200, 1080, 3, 3.0f, 3, false, 200, 8},
        {"unknown direction", 9, 3.7f, 1, 1920, 150, 1, 3.7f, 3, true, 8, 150},
        {"a strip no longer than the band", 1, 500.0f, 1, 300, 150, 1, 500.0f, 500, true, 300, 150},
    };
    CKwfbCs plane(1920, 1080);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScroll2 s;
        EXPECT_FALSE(s.IsSetUp());
        ASSERT_TRUE(s.SetUp(4, c.nDirection, c.fSpeed, c.nInPixels, 12, 0, 0, c.bandW, c.bandH, nullptr, &plane));
        EXPECT_EQ(s.GetNo(), 4);
        EXPECT_EQ(s.GetKind(), 5);
        EXPECT_EQ(s.GetDirection(), c.nDirOut);
        EXPECT_FLOAT_EQ(s.GetSpeed(), c.fSpeedOut);
        EXPECT_EQ(s.GetWholeSpeed(), c.nWhole);
        EXPECT_EQ(s.GetSubpixelMode(), c.bSubpixel);
        EXPECT_EQ(s.GetStartFrameTime(), 12u);
        EXPECT_EQ(s.GetArea(), c.bandW * c.bandH);
        ASSERT_NE(s.GetStrip(), nullptr);
        EXPECT_EQ(s.GetStrip()->GetWidth(), c.nStripW);
        EXPECT_EQ(s.GetStrip()->GetHeight(), c.nStripH);
    }
    // A band beyond the plane fails, and the scroll stays unusable.
    CScroll2 s;
    EXPECT_FALSE(s.SetUp(1, 1, 3.0f, 1, 0, 1920, 0, 100, 100, nullptr, &plane));
    auto pItem = Solid(8, 8, 0xFFFFFFFFu);
    EXPECT_EQ(s.AddData(pItem.get(), nullptr), -1);
    EXPECT_FALSE(s.SetKeymask(0, pItem.get(), 0, 0));
    EXPECT_FALSE(s.Step(1));
}

// 2.5 pixels a field: the even lines stand at the whole positions, the odd
// lines half way, blended half with their right neighbours.
TEST(Scroll2, SubPixelCrawlBlendsHalfPositions)
{
    CKwfbCs plane(1920, 4);
    auto s = Crawl(plane, 2.5f);
    auto pItem = Ramp(8, 4);
    int32_t nSerial = 0;
    ASSERT_EQ(s->AddData(pItem.get(), &nSerial), 0);
    EXPECT_EQ(nSerial, 1);
    EXPECT_TRUE(s->Step(0));
    EXPECT_TRUE(Signalled(s->GetStartDispEvent()));
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, 2.5f);
    EXPECT_TRUE(s->Step(1));
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, 7.5f);
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fTail, -3.0f);
    EXPECT_EQ(s->GetPlayMode(), 1);

    // Even line, position 5: columns 0 to 4 at 1915, unblended.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(At(plane, 1915 + c, 0), 0xFF000000u | DWORD(20 * c)) << c;
    EXPECT_EQ(At(plane, 1914, 0), 0u);
    // Odd line, position 7.5: the item at 1912, each pixel half way to its
    // right neighbour (the vector path rounds, the scalar one truncates
    // with weights of 127), and the column before it half covered.
    const DWORD left = At(plane, 1911, 1);
    EXPECT_NEAR(Channel(left, 3), 128, 1);
    EXPECT_EQ(Channel(left, 0), 0);
    for (int c = 0; c < 7; ++c) {
        const DWORD p = At(plane, 1912 + c, 1);
        EXPECT_NEAR(Channel(p, 0), 20 * c + 10, 1) << c;
        EXPECT_NEAR(Channel(p, 3), 255, 1) << c;
    }
    EXPECT_EQ(At(plane, 1919, 1), 0xFF000000u | 140u);   // the row's last pixel stays
    EXPECT_EQ(At(plane, 1910, 1), 0u);

    // Without sub-pixel mode the odd line is the plain copy.
    s->SetSubpixelMode(false);
    s->Step(2);
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, 12.5f);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(At(plane, 1907 + c, 1), 0xFF000000u | DWORD(20 * c)) << c;
}

// Reference mode: the next item starts once the one before has fully
// entered, its leading edge the interval behind that one's tail; copy mode
// waits until the one before has gone.
TEST(Scroll2, ItemsStartBehindTheTailByTheInterval)
{
    for (const int32_t nMode : {1, 0}) {
        SCOPED_TRACE(nMode);
        CKwfbCs plane(400, 2);
        auto s = Crawl(plane, 4.0f);
        ASSERT_TRUE(s->SetScrollMode(nMode));
        s->SetDispInterval(40);
        auto pItem = Solid(100, 2, 0xFF102030u);
        s->AddData(pItem.get(), nullptr);
        s->AddData(pItem.get(), nullptr);
        CScrollSource2& first = *s->GetItem(0);
        CScrollSource2& second = *s->GetItem(1);
        uint32_t f = 0;
        // The first item starts 40 behind the band's edge: after frame k
        // its first field stands at 8 k - 40.
        while (first.m_nPhase < (nMode == 1 ? 2 : 3) && f < 200) {
            EXPECT_EQ(second.m_nStarted, 0) << f;
            s->Step(f++);
        }
        ASSERT_EQ(second.m_nStarted, 2);
        if (nMode == 1) {
            EXPECT_EQ(f - 1, 17u);                           // second field of frame 17: 100
            EXPECT_FLOAT_EQ(second.m_fPosition, -40.0f);   // tail -4 after the first field, less 40, plus 4
            for (int n = 0; n < 20; ++n) {
                s->Step(f++);
                EXPECT_FLOAT_EQ(first.m_fPosition - 100.0f - second.m_fPosition, 40.0f);
            }
        } else {
            // Gone: the tail had passed the step and only its fraction is
            // kept, so the second starts at the interval before the band.
            EXPECT_FLOAT_EQ(second.m_fPosition, -36.0f);
            EXPECT_TRUE(Signalled(s->GetEndDispEvent()));
        }
    }
}

// Stop freezes the items after one more drawing at zero speed; Start goes
// on from the same positions.
TEST(Scroll2, StopFreezesAfterOneRedrawAndStartContinues)
{
    CKwfbCs plane(400, 2);
    auto s = Crawl(plane, 3.0f);
    auto pItem = Solid(50, 2, 0xFF405060u);
    s->AddData(pItem.get(), nullptr);
    for (uint32_t f = 0; f < 10; ++f) s->Step(f);
    const float fAt = s->GetItem(0)->m_fPosition;
    EXPECT_FLOAT_EQ(fAt, 57.0f);
    ASSERT_TRUE(s->Stop());
    EXPECT_FALSE(s->IsMoving());
    plane.Clear();
    EXPECT_TRUE(s->Step(10));                       // the one redraw
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, fAt);
    EXPECT_FALSE(IsBlank(plane));
    plane.Clear();
    EXPECT_FALSE(s->Step(11));
    EXPECT_EQ(s->GetPlayMode(), 2);
    EXPECT_TRUE(IsBlank(plane));
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, fAt);
    ASSERT_TRUE(s->Start());
    EXPECT_TRUE(s->Step(12));
    EXPECT_FLOAT_EQ(s->GetItem(0)->m_fPosition, fAt + 6.0f);
}

// The overlap of a keymask with the band, and its key on every step.
TEST(Scroll2, KeymasksCoverTheirOverlapWithTheBand)
{
    CKwfbCs plane(400, 100);
    CScroll2 s;
    ASSERT_TRUE(s.SetUp(1, 1, 4.0f, 1, 0, 100, 20, 200, 40, nullptr, &plane));
    const struct { const char* what; int32_t w, h, x, y; bool bOk; CBox rect; } cases[] = {
        {"inside", 50, 10, 150, 30, true, {150, 30, 50, 10}},
        {"over the left and top edges", 60, 30, 70, 0, true, {100, 20, 30, 10}},
        {"larger than the band", 400, 100, 0, 0, true, {100, 20, 200, 40}},
        {"over the right edge", 50, 50, 280, 50, true, {280, 50, 20, 10}},
        {"wholly left of the band", 50, 50, 40, 20, false, {}},
        {"wholly below the band", 50, 50, 120, 60, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pMask = Solid(c.w, c.h, 0x80000000u);
        ASSERT_TRUE(s.SetKeymask(1, pMask.get(), 100, 20));
        EXPECT_EQ(s.SetKeymask(1, pMask.get(), c.x, c.y), c.bOk);
        EXPECT_EQ(s.GetKeymaskEnable(1), c.bOk);
        if (!c.bOk) continue;
        const CBox& r = s.GetKeymaskRect(1);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
    // Indexes other than 0 and 1 answer false and change nothing.
    auto pMask = Solid(40, 40, 0x80000000u);
    ASSERT_TRUE(s.SetKeymask(1, pMask.get(), 100, 20));
    for (const int32_t n : {-1, 2}) {
        EXPECT_FALSE(s.SetKeymask(n, pMask.get(), 100, 20));
        EXPECT_FALSE(s.GetKeymaskEnable(n));
        EXPECT_FALSE(s.DelKeymask(n));
    }
    EXPECT_TRUE(s.GetKeymaskEnable(1));
    EXPECT_TRUE(s.DelKeymask(1));
    EXPECT_FALSE(s.GetKeymaskEnable(1));

    // A half key over the band's right part halves the item's key there.
    ASSERT_TRUE(s.SetKeymask(0, pMask.get(), 260, 20));
    auto pItem = Solid(100, 40, 0xFF203040u);
    s.AddData(pItem.get(), nullptr);
    s.Start();
    for (uint32_t f = 0; f < 10; ++f) s.Step(f);
    EXPECT_NEAR(Channel(At(plane, 270, 24), 3), 128, 1);
    EXPECT_EQ(At(plane, 290, 25) & 0x00FFFFFFu, 0x203040u);
    EXPECT_EQ(At(plane, 250, 24), 0xFF203040u);
}

// Remaining frames, counts and serial numbers as items are added, pass
// and are deleted.
TEST(Scroll2, CountsSerialsAndRemainingFrames)
{
    CKwfbCs plane(100, 2);
    auto s = Crawl(plane, 2.0f);
    s->SetDispInterval(10);
    ASSERT_TRUE(s->SetScrollMode(1));
    auto pItem = Solid(20, 2, 0xFF000080u);
    int32_t nSerial = 0;
    for (int32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(s->AddData(pItem.get(), &nSerial), n);
        EXPECT_EQ(nSerial, n + 1);
    }
    const auto counts = [&] {
        int32_t a = -1, g = -1, sh = -1, w = -1;
        EXPECT_TRUE(s->GetScrollCount(&a, &g, &sh, &w));
        return std::vector<int32_t> {a, g, sh, w};
    };
    const auto info = [&] {
        int32_t f = 0, l = 0;
        uint32_t sf = 9, sl = 9;
        s->GetScrollInfo(&f, &l);
        s->GetScrollInfoSerial(&sf, &sl);
        return std::vector<int64_t> {f, l, sf, sl};
    };
    EXPECT_EQ(counts(), (std::vector<int32_t> {3, 0, 0, 3}));
    EXPECT_EQ(info(), (std::vector<int64_t> {-1, -1, 0, 0}));
    EXPECT_EQ(s->GetRemainingFrames(), 22u);          // 3 x (20 + 10) / 4
    EXPECT_EQ(s->GetFrameCount(), 22u);

    for (uint32_t f = 0; f < 13; ++f) s->Step(f);     // the first at 40, the second at 10
    EXPECT_EQ(counts(), (std::vector<int32_t> {3, 0, 2, 1}));
    EXPECT_EQ(info(), (std::vector<int64_t> {0, 1, 1, 2}));
    EXPECT_FALSE(s->DelData(0));
    EXPECT_FALSE(s->DelData(2));
    EXPECT_FALSE(s->DelData(3));
    // Sum: the second item sets it to its travel less its position, the
    // third adds its length and the interval.
    const CScrollSource2& second = *s->GetItem(1);
    EXPECT_EQ(s->GetRemainingFrames(), static_cast<uint32_t>((120.0f - second.m_fPosition + 30.0f) / 4.0f));

    uint32_t f = 13;
    while (s->GetItem(0)->m_nPhase != 3 && f < 100) s->Step(f++);
    EXPECT_EQ(counts()[1], 1);
    EXPECT_TRUE(s->DelData(0));
    EXPECT_EQ(counts()[0], 2);
    EXPECT_EQ(info()[2], 2);                          // serials stay with their items
    EXPECT_EQ(s->AddData(pItem.get(), &nSerial), 2);
    EXPECT_EQ(nSerial, 4);
    EXPECT_TRUE(s->ClearData());
    EXPECT_EQ(counts(), (std::vector<int32_t> {0, 0, 0, 0}));
    EXPECT_EQ(s->GetRemainingFrames(), 0u);
    EXPECT_EQ(s->AddData(pItem.get(), &nSerial), 0);
    EXPECT_EQ(nSerial, 5);
}

// Without items each step reports play state 2 and signals add-enable.
TEST(Scroll2, AnEmptyQueueAsksForMoreEveryFrame)
{
    CKwfbCs plane(100, 2);
    auto s = Crawl(plane, 2.0f);
    for (uint32_t f = 0; f < 3; ++f) {
        EXPECT_FALSE(s->Step(f));
        EXPECT_EQ(s->GetPlayMode(), 2);
        EXPECT_TRUE(Signalled(s->GetAddEnableEvent())) << f;
    }
}

class Scroll2OnABoard : public CBoardSetupTest {
protected:
    CMioThread* Thread() { return m_pBoard->GetSession(0)->GetMioThread(); }
    CScroll2* Scroll2(int32_t nNo)
    {
        CScroll2* p = nullptr;
        m_pBoard->GetSession(0)->m_actionControl.FirstNo(5, nNo, false, [&](CAction& a) {
            p = &static_cast<CScroll2&>(a);
            return true;
        });
        return p;
    }
};

// A start frame ahead: play state 0 and nothing drawn until the position
// reaches it; NowPlay starts it at the position plus the start delay.
TEST_F(Scroll2OnABoard, StartFrameAheadAndNowPlay)
{
    CMioBase& board = SetUpBoard();
    ASSERT_EQ(board.SetScroll2(0, 3, 1, 4.0f, 1, 20, 0, 0, 500, 1920, 8, 0), 0);
    CScroll2& s = *Scroll2(3);
    CKwfbCs& plane = *board.GetPlane(0, 0);
    auto pItem = Solid(100, 8, 0xFF00FF00u);
    EXPECT_EQ(board.AddScrollData2(0, 3, pItem.get(), nullptr), 0);
    EXPECT_TRUE(board.StartScroll2(0, 3));
    EXPECT_TRUE(s.Step(19));
    EXPECT_EQ(board.ScrollGetPlayMode2(0, 3), 0);
    EXPECT_TRUE(IsBlank(plane));
    EXPECT_EQ(s.GetItem(0)->m_nStarted, 0);

    Thread()->SetPosition(100);
    EXPECT_TRUE(board.ScrollNowPlay2(0, 3, 0));
    EXPECT_EQ(board.ScrollGetStartFrameTime2(0, 3), 20u);
    EXPECT_TRUE(s.Step(119));
    EXPECT_EQ(s.GetItem(0)->m_nStarted, 0);
    EXPECT_TRUE(s.Step(120));
    EXPECT_EQ(s.GetItem(0)->m_nStarted, 2);
    EXPECT_TRUE(s.Step(121));
    EXPECT_FALSE(IsBlank(plane));
    EXPECT_TRUE(Thread()->IsChanged());

    EXPECT_TRUE(board.ScrollPlayFrameCount2(0, 3, 500));
    EXPECT_TRUE(s.Step(499));
    EXPECT_EQ(board.ScrollGetPlayMode2(0, 3), 0);
    EXPECT_TRUE(board.ScrollChangeStartDeley2(0, 3, 7));
    EXPECT_EQ(s.GetStartFrame(), 7u);
    EXPECT_EQ(board.ScrollGetStartFrameTime2(0, 3), 7u);
}

// The export family: both set-up forms alike, the plane check, the speed
// change by steps, and the results when no scroll 2 has the number.
TEST_F(Scroll2OnABoard, ExportsByNumber)
{
    CMioBase& board = SetUpBoard();
    board.SetLastError(u"");
    EXPECT_EQ(board.SetScroll2(0, 1, 1, 3.0f, 1, 0, 4, 0, 0, 1920, 8, 0), 0);
    EXPECT_EQ(Text(board.GetLastErrorText()), "Plane No. Error");
    EXPECT_EQ(board.SetScroll2(0, 1, 1, 3.0f, 1, 0, 0, 1920, 0, 100, 8, 0), 0);
    EXPECT_EQ(board.GetActionCount(0), 0);

    EXPECT_EQ(board.SetScroll2(0, 1, 1, 3, 1, 0, 0, 0, 100, 1920, 8, 0), 0);
    EXPECT_EQ(board.SetScroll2(0, 2, 1, 3.0f, 1, 0, 0, 0, 200, 1920, 8, 1), 1);
    CScroll2& a = *Scroll2(1);
    CScroll2& b = *Scroll2(2);
    EXPECT_EQ(a.GetSpeed(), b.GetSpeed());
    EXPECT_EQ(a.GetWholeSpeed(), b.GetWholeSpeed());
    EXPECT_EQ(b.GetTarget(), board.GetPlane(0, 1));
    EXPECT_EQ(b.GetTargetPlane(), 2);
    auto pItem = Solid(64, 8, 0xFF112233u);
    for (int32_t nNo : {1, 2}) {
        board.AddScrollData2(0, nNo, pItem.get(), nullptr);
        board.StartScroll2(0, nNo);
    }
    for (uint32_t f = 0; f < 6; ++f) {
        a.Step(f);
        b.Step(f);
        EXPECT_EQ(a.GetItem(0)->m_fPosition, b.GetItem(0)->m_fPosition);
    }

    EXPECT_TRUE(board.ScrollChangeSpeed2(0, 1, 960.0f, 0));
    EXPECT_FLOAT_EQ(board.ScrollGetSpeed2(0, 1), 2.0f);
    EXPECT_EQ(a.GetStrip()->GetWidth(), 10u);
    EXPECT_TRUE(board.ScrollSetSubpixcelMode2(0, 1, true));
    EXPECT_FALSE(board.ScrollSetSubpixcelMode2(0, 1, false));
    EXPECT_FALSE(board.ScrollGetSubpixcelMode2(0, 1));
    EXPECT_TRUE(board.ScrollSetDispInterval2(0, 1, 25));
    EXPECT_EQ(board.ScrollGetDispInterval2(0, 1), 25u);
    EXPECT_EQ(board.ScrollGetScrollMode2(0, 1), 0);
    EXPECT_EQ(board.ScrollGetDebugPtr2(0, 1), a.GetDebugPtr());
    EXPECT_EQ(board.ScrollGetAddEnableEvent2(0, 2), b.GetAddEnableEvent());
    EXPECT_TRUE(board.ScrollChangeTarget2(0, 2, board.GetPlane(0, 3)));
    EXPECT_EQ(b.GetTargetPlane(), 4);
    EXPECT_EQ(board.ScrollStopAll2(0), 1);
    EXPECT_FALSE(a.IsMoving());
    EXPECT_EQ(board.ScrollStartAll2(0), 1);
    EXPECT_TRUE(b.IsMoving());

    // Number 9 matches nothing.
    int32_t n1 = 0, n2 = 0, n3 = 0, n4 = 0;
    uint32_t u1 = 0, u2 = 0;
    EXPECT_EQ(board.AddScrollData2(0, 9, pItem.get(), nullptr), static_cast<int32_t>(0xFFFFFFFFu));
    EXPECT_EQ(board.ScrollGetPlayMode2(0, 9), static_cast<int32_t>(0xFFFFFFFFu));
    EXPECT_EQ(board.ScrollGetScrollMode2(0, 9), static_cast<int32_t>(0xFFFFFFFFu));
    EXPECT_EQ(board.ScrollGetSpeed2(0, 9), 0.0f);
    EXPECT_EQ(board.ScrollGetFrameCount2(0, 9), 0u);
    EXPECT_EQ(board.ScrollGetDispInterval2(0, 9), 0u);
    EXPECT_EQ(board.ScrollGetDebugPtr2(0, 9), nullptr);
    EXPECT_EQ(board.ScrollGetStartDispEvent2(0, 9), nullptr);
    const std::vector<bool> calls = {
        board.DelScrollData2(0, 9, 0), board.ClearScrollData2(0, 9), board.StartScroll2(0, 9),
        board.StopScroll2(0, 9), board.ScrollGetScrollInfo2(0, 9, &n1, &n2),
        board.ScrollGetScrollInfoSerial2(0, 9, &u1, &u2), board.ScrollGetScrollCount2(0, 9, &n1, &n2, &n3, &n4),
        board.ScrollChangeSpeed2(0, 9, 1.0f, 1), board.ScrollSetDispInterval2(0, 9, 1),
        board.ScrollSetScrollMode2(0, 9, 1), board.ScrollChangeStartDeley2(0, 9, 1), board.ScrollNowPlay2(0, 9, 0),
        board.ScrollPlayFrameCount2(0, 9, 1), board.ScrollChangeTarget2(0, 9, nullptr),
        board.ScrollSetKeymask2(0, 9, 0, pItem.get(), 0, 0), board.ScrollGetKeymaskEnable2(0, 9, 0),
        board.ScrollDelKeymask2(0, 9, 0),
    };
    EXPECT_EQ(calls, std::vector<bool>(calls.size(), false));

    EXPECT_EQ(board.DeleteScroll2(0, 1), 1);
    EXPECT_EQ(board.GetActionCount(0), 1);
    EXPECT_EQ(board.DeleteScroll2(0, 1), 1);
    EXPECT_EQ(board.DeleteAllScroll2(0), 1);
    EXPECT_EQ(board.GetActionCount(0), 0);
}

// Keymasks change while the frame thread steps: the step never reads a
// keymask image that is being replaced.
TEST(Scroll2, KeymaskChangesMeetNoStepHalfWay)
{
    CKwfbCs plane(256, 32);
    auto s = Crawl(plane, 3.0f);
    auto pItem = Solid(64, 32, 0xFF808080u);
    s->AddData(pItem.get(), nullptr);
    std::vector<std::unique_ptr<CKWFrameBuffer>> masks;
    for (int n = 0; n < 4; ++n) masks.push_back(Solid(40 + 30 * n, 32, 0x40000000u * DWORD(n + 1)));
    std::latch go(2);
    std::atomic<bool> bDone {false};
    std::atomic<int> nSteps {0};
    std::thread stepper([&] {
        go.arrive_and_wait();
        for (uint32_t f = 0; !bDone.load(); ++f) {
            s->Step(f % 60);
            nSteps.fetch_add(1);
        }
    });
    go.arrive_and_wait();
    // What the last calls leave: each mask's enable and its rectangle in the
    // 256 x 32 band.
    bool bEnable[2] = {};
    CBox rect[2];
    int nStepsWhileChanging = 0;
    for (int n = 0; n < 3000 || nStepsWhileChanging < 200; ++n) {
        const int i = n & 1, x = (n * 7) % 200;
        CKWFrameBuffer& mask = *masks[static_cast<size_t>(n % 4)];
        const int nBefore = nSteps.load();
        EXPECT_TRUE(s->SetKeymask(i, &mask, x, 0));
        bEnable[i] = true;
        rect[i].SetBox(x, 0, std::min<LONG>(mask.GetWidth(), 256 - x), 32);
        if (n % 5 == 0) {
            EXPECT_TRUE(s->DelKeymask(i));
            bEnable[i] = false;
        }
        nStepsWhileChanging += nSteps.load() - nBefore;
    }
    bDone.store(true);
    stepper.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s->GetKeymaskEnable(i), bEnable[i]);
        const CBox& r = s->GetKeymaskRect(i);
        EXPECT_EQ(r.x, rect[i].x);
        EXPECT_EQ(r.y, rect[i].y);
        EXPECT_EQ(r.width, rect[i].width);
        EXPECT_EQ(r.height, rect[i].height);
    }
}
