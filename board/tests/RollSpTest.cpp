/*
 * Tests the rolls from the blend of a single image up to the board's exports. Set works out speed,
 * travel, frame count and the ready-blended images; each Step then picks an image and an offset
 * for both fields and writes that part of the picture into the plane's window. The plain roll
 * finds its place from the time since its start, while roll 3 adds its speed to a stored position,
 * so the two differ after a stop. Most tests use pictures whose pixels name their own column, and
 * so read the offset straight from the plane.
 */
#include "board/actions/RollSp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/core/KwfbCs.h"
#include "board/core/MioSession.h"
#include "board/core/MioThread.h"
#include "board/tests/SessionFixture.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"

namespace {

DWORD At(const CKWFrameBuffer& b, int x, int y) { return b.GetBufferDWord()[size_t(y) * b.GetWidth() + x]; }

// A picture whose pixel at (x, y) names its column and row.
std::unique_ptr<CKWFrameBuffer> Numbered(int w, int h)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h, 1);
    // The column takes the low 12 bits and the row the next 12, under a full key. Widths and
    // heights must stay at 4096 or below, or the two would run into each other; the widest picture
    // here is 3840.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->GetBufferDWord()[size_t(y) * w + x] = 0xFF000000u | DWORD(x) | DWORD(y) << 12;
    return p;
}

std::unique_ptr<CKWFrameBuffer> Solid(int w, int h, DWORD dw)
{
    auto p = std::make_unique<CKWFrameBuffer>(w, h, 1);
    p->ClearCol(dw);
    return p;
}

// Collects which blended images a roll holds, one bit for each tenth from 1 to 9. Image 0, the
// unblended picture, is not asked for.
uint32_t ImageMask(CRollSp& r)
{
    uint32_t n = 0;
    for (int k = 1; k < 10; ++k)
        if (r.HasImage(k)) n |= 1u << k;
    return n;
}

// Bit 5 alone: the roll keeps only the image shifted by half a pixel.
constexpr uint32_t kHalf = 1u << 5;
// Bits 1 to 9: one image for each tenth of a pixel.
constexpr uint32_t kNine = 0x3FEu;

std::string Text(const CString& s) { return kw::Utf16ToUtf8(s.GetString()); }

} // namespace

TEST(RollBlendImage, BlendsTowardsTheNextPixelInTenths)
{
    CKWFrameBuffer work(3, 2, 1);
    const DWORD A = 0xFF0A1464u, B = 0x00FA3200u, C = 0x80000000u, D = 0xFF646464u, E = 0x10203040u;
    // Three pixels by two rows, A A B over C D E. The two equal pixels at the start must stay A in
    // the horizontal blend, as the weights add up to ten.
    const DWORD px[] = {A, A, B, C, D, E};
    std::copy(std::begin(px), std::end(px), work.GetBufferDWord());
    // The expected blend for each byte, k tenths of the next pixel and the rest of the pixel's
    // own, with the fraction dropped.
    const auto mix = [](DWORD own, DWORD next, uint32_t k) {
        DWORD out = 0;
        for (int s = 0; s < 32; s += 8) out |= ((((own >> s) & 255u) * (10 - k) + ((next >> s) & 255u) * k) / 10) << s;
        return out;
    };
    CKWFrameBuffer out;
    ASSERT_TRUE(RollBlendImage(work, out, 3, false));
    EXPECT_EQ(std::vector<DWORD>(out.GetBufferDWord(), out.GetBufferDWord() + 6),
              (std::vector<DWORD> {A, mix(A, B, 3), B, mix(C, D, 3), mix(D, E, 3), E}));
    // The last argument makes the next pixel the one below. Now the bottom row is kept, where the
    // horizontal blend kept the right column. The same output buffer is used again.
    ASSERT_TRUE(RollBlendImage(work, out, 5, true));
    EXPECT_EQ(std::vector<DWORD>(out.GetBufferDWord(), out.GetBufferDWord() + 6),
              (std::vector<DWORD> {mix(A, C, 5), mix(A, D, 5), mix(B, E, 5), C, D, E}));
    // Checks the helper itself against a value worked out by hand: 255 and 0 give 127 (7F), 10 and
    // 250 give 130 (82), 20 and 50 give 35 (23), 100 and 0 give 50 (32).
    EXPECT_EQ(mix(A, B, 5), 0x7F822332u);
}

class RollSp : public CSessionTest {};

TEST_F(RollSp, SetGeometrySpeedFramesAndImages)
{
    const SMvResolutionInfo oddFirst {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 2};
    // Speeds are tenths of a pixel per field, or per frame at 720p on the plain roll. In the first
    // row 3840 pixels in 300 frames are 12.8 a frame, so 64 a field; that takes 600 fields, or 300
    // frames, and two more make 302. Fractions round up: 1920 at 2.3 needs 835 fields, so 418 + 2
    // = 420. Mode 0 travels the picture less the window, mode 1 the whole picture length. A plain
    // roll counting whole frames adds one frame instead of two.
    const struct {
        const char* what;
        SMvResolutionInfo r;
        bool bRoll3;
        int32_t nMode, nDirection, nSpeed, nTenths, nPictureW, nPictureH, x, w;
        int32_t nSpeedOut, nTravel, nTotal, nWindow;
        uint32_t nImages;
    } cases[] = {
        {"3840 rolled in over 1920 in 300 frames", Resolution1080i(), false, 1, 1, 300, 0, 3840, 8, 0, 1920, 64, 3840, 302, 1920, kHalf},
        {"25 tenths", Resolution1080i(), false, 0, 1, 25, 1, 3840, 8, 0, 1920, 25, 1920, 386, 1920, kHalf},
        {"25 tenths, odd lines first", oddFirst, false, 0, 1, 25, 1, 3840, 8, 0, 1920, 25, 1920, 386, 1920, kHalf},
        {"23 tenths, odd lines first", oddFirst, false, 0, 1, 23, 1, 3840, 8, 0, 1920, 23, 1920, 420, 1920, kNine},
        {"30 tenths upwards", Resolution1080i(), false, 0, 3, 30, 1, 8, 2000, 0, 8, 30, 920, 156, 1080, kHalf},
        {"40 tenths upwards", Resolution1080i(), false, 0, 3, 40, 1, 8, 2000, 0, 8, 40, 920, 117, 1080, 0},
        {"30 tenths leftwards", Resolution1080i(), false, 0, 1, 30, 1, 3840, 8, 0, 1920, 30, 1920, 322, 1920, 0},
        {"inside the window, tenths, whole frames", Resolution720p(), false, 0, 1, 10, 1, 600, 8, 0, 1280, 10, 0, 1, 600, 0},
        {"inside the window, tenths", Resolution1080i(), false, 0, 1, 10, 1, 600, 8, 0, 1920, 10, 0, 2, 600, 0},
        {"inside the window, frames", Resolution1080i(), false, 0, 1, 50, 0, 600, 8, 0, 1920, 0, 0, 0, 600, 0},
        {"speed held at the window", Resolution1080i(), false, 0, 1, 99999, 1, 3840, 8, 0, 100, 1000, 3740, 21, 100, 0},
        {"window cut at the plane's edge", Resolution1080i(), false, 0, 1, 10, 1, 3840, 8, 1900, 100, 10, 3820, 1912, 20, 0},
        {"whole frames, frames", Resolution720p(), false, 1, 1, 100, 0, 1280, 8, 0, 1280, 128, 1280, 101, 1280, kHalf},
        {"roll 3 halves a frame count", Resolution720p(), true, 1, 1, 100, 0, 1280, 8, 0, 1280, 64, 1280, 102, 1280, kHalf},
        {"roll 3, 23 tenths, odd lines first", oddFirst, true, 0, 1, 23, 1, 3840, 8, 0, 1920, 23, 1920, 420, 1920, kNine},
        {"roll 3, 30 tenths, odd lines first", oddFirst, true, 0, 1, 30, 1, 3840, 8, 0, 1920, 30, 1920, 322, 1920, kNine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMioSession* pSession = Session(0, c.r);
        ASSERT_NE(pSession, nullptr);
        CKwfbCs& plane = *pSession->m_pPlanes[0];
        // Both kinds go through the same base pointer and the same Set, so a row differs only in
        // its values.
        std::unique_ptr<CRollSp> pRoll = c.bRoll3 ? std::make_unique<CRollSp3>() : std::make_unique<CRollSp>();
        pRoll->SetThread(pSession->GetMioThread());
        auto pPicture = Numbered(c.nPictureW, c.nPictureH);
        ASSERT_TRUE(pRoll->Set(&plane, c.nMode, c.nDirection, c.nSpeed, c.nTenths, 7, 0, pPicture.get(), c.x, 0, c.w, 0));
        EXPECT_TRUE(pRoll->IsSet());
        EXPECT_EQ(pRoll->GetSpeed(), c.nSpeedOut);
        EXPECT_EQ(pRoll->GetTravel(), c.nTravel);
        EXPECT_EQ(pRoll->GetFrameCount(), static_cast<uint32_t>(c.nTotal));
        EXPECT_EQ(pRoll->GetWindowLength(), c.nWindow);
        EXPECT_EQ(ImageMask(*pRoll), c.nImages);
        EXPECT_EQ(pRoll->GetPlayMode(), 0);
        // The roll was given the session's plane and thread, so it goes before the rig that holds
        // them is closed.
        pRoll.reset();
        // Every row opens channel 0 again with a resolution of its own.
        CloseRig();
    }
}

// Window positions by step count: tenths rounded to halves in field mode
// 0, the half-pixel image for odd whole speeds vertically, and the ends.
TEST(RollPlace, PositionsImagesAndEnds)
{
    // The count n is in fields. Counts 0 and 1 both stand at the start and movement begins at 2,
    // so the distance is (n - 1) times the speed: at 28 tenths, n = 3 is 5.6 pixels, rounded to
    // 5.5 and shown as image 5 at offset 5. Rolling right runs back from 1920: 1920 - 2.5 is
    // 1917.5, image 5 at 1917.
    const struct {
        const char* what;
        int32_t nDirection, nSpeed;
        int64_t n;
        int32_t nImage, nOffset;
    } cases[] = {
        {"left, first two fields", 1, 25, 1, 0, 0},
        {"left, 2.5", 1, 25, 2, 5, 2},
        {"left, 5.0", 1, 25, 3, 0, 5},
        {"left, 7.5", 1, 25, 4, 5, 7},
        {"left, 2.8 rounds up", 1, 28, 2, 0, 3},
        {"left, 5.6 rounds to a half", 1, 28, 3, 5, 5},
        {"left, the end", 1, 25, 100000, 0, 1920},
        {"right, 2.5 one to the left", 0, 25, 2, 5, 1917},
        {"right, 5.0", 0, 25, 3, 0, 1915},
        {"right, the end", 0, 25, 100000, 0, 0},
        {"up, 3 px: the half image", 3, 30, 0, 5, 0},
        {"up, 3 px", 3, 30, 2, 5, 3},
        {"up, 6 px", 3, 30, 3, 5, 6},
        {"up, 4 px: whole", 3, 40, 3, 0, 8},
        {"up, the end", 3, 30, 100000, 0, 920},
        {"down, 3 px: the half image, not one less", 2, 30, 2, 5, 917},
        {"down, the end", 2, 30, 100000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the rolling axis needs its real length, so the other one is kept to a few pixels.
        const bool bVertical = c.nDirection >= 2;
        CKwfbCs plane(bVertical ? 8 : 1920, bVertical ? 1080 : 2);
        auto pPicture = Numbered(bVertical ? 8 : 3840, bVertical ? 2000 : 2);
        CRollSp r;
        // A window size of 0 takes the plane's whole width or height.
        ASSERT_TRUE(r.Set(&plane, 0, c.nDirection, c.nSpeed, 1, 0, 0, pPicture.get(), 0, 0, 0, 0));
        // Place only answers where the window would be; no Step is needed, so distant counts such
        // as 100000 can be asked for directly.
        const CRollSp::CPlace place = r.Place(c.n);
        EXPECT_EQ(place.nImage, c.nImage);
        EXPECT_EQ(bVertical ? place.sy : place.sx, c.nOffset);
        EXPECT_EQ(bVertical ? place.sx : place.sy, 0);
    }
}

// One pixel a field through a 100-wide window: each field at its step,
// a stop freezes both fields, play continues by time, and the window keeps
// the end.
TEST(RollStep, FieldsStopAndEnd)
{
    CKwfbCs plane(100, 2);
    auto pPicture = Numbered(400, 2);
    CRollSp r;
    EXPECT_FALSE(r.Step(5));
    ASSERT_TRUE(r.Set(&plane, 0, 1, 10, 1, 5, 0, pPicture.get(), 0, 0, 0, 0));
    // 400 - 100 is 300 pixels, at one a field 300 fields or 150 frames, and two more.
    ASSERT_EQ(r.GetFrameCount(), 152u);
    const auto column = [&](int y) { return static_cast<int>(At(plane, 0, y) & 0xFFF); };
    // Before start frame 5 the roll answers true and leaves the plane alone. No play call was
    // made: the start given to Set is enough.
    EXPECT_TRUE(r.Step(4));
    EXPECT_EQ(r.GetPlayMode(), 0);
    EXPECT_EQ(At(plane, 0, 0), 0u);
    EXPECT_TRUE(r.Step(5));
    EXPECT_EQ(r.GetPlayMode(), 1);
    EXPECT_EQ(column(0), 0);
    EXPECT_EQ(column(1), 0);
    // Frame 6 is the second frame, with field counts 2 and 3, so its offsets are 1 and 2.
    EXPECT_TRUE(r.Step(6));
    EXPECT_EQ(column(0), 1);
    EXPECT_EQ(column(1), 2);
    EXPECT_EQ(At(plane, 99, 1), 0xFF000000u | 101u | 1u << 12);

    // The stop takes effect in the next step. That step still moves the first field on to 3 and
    // then puts the second on the same column, so the standing picture does not flicker between
    // two places.
    ASSERT_TRUE(r.Stop());
    EXPECT_TRUE(r.Step(7));
    EXPECT_EQ(column(0), 3);
    EXPECT_EQ(column(1), 3);
    EXPECT_EQ(r.GetPlayMode(), 2);
    EXPECT_FALSE(r.Step(8));
    EXPECT_EQ(column(0), 3);
    // Time kept running during the stop: frame 9 has counts 8 and 9, so the window jumps from 3 to
    // 7 and 8.
    ASSERT_TRUE(r.Play());
    EXPECT_TRUE(r.Step(9));
    EXPECT_EQ(column(0), 7);
    EXPECT_EQ(column(1), 8);

    // The last of the 152 frames, 5 to 156, holds the end; 157 is one too many and answers false
    // with the mode at 2.
    EXPECT_TRUE(r.Step(156));
    EXPECT_EQ(column(0), 300);
    EXPECT_FALSE(r.Step(157));
    EXPECT_EQ(r.GetPlayMode(), 2);
    EXPECT_EQ(column(1), 300);

    // Clear forgets the picture, and from then on each control call and Step answers false, as
    // before the first Set.
    EXPECT_TRUE(r.Clear());
    EXPECT_FALSE(r.IsSet());
    EXPECT_FALSE(r.Play());
    EXPECT_FALSE(r.Stop());
    EXPECT_FALSE(r.NowPlay(0));
    EXPECT_FALSE(r.PlayFrameCount(0));
    EXPECT_FALSE(r.Step(9));
}

// The roll 3 accumulates: its speed holds at 0 .. window x 10, at 0 it
// stands, a stop and play resume where it stood, and after its end play
// starts it again.
TEST(Roll3, SpeedsResumeAndRestart)
{
    CKwfbCs plane(100, 2);
    auto pPicture = Numbered(400, 2);
    CRollSp3 r;
    // There is no roll to give a speed to before Set.
    EXPECT_FALSE(r.SetRollSpeedPixel(10));
    ASSERT_TRUE(r.Set(&plane, 0, 1, 10, 1, 5, 0, pPicture.get(), 0, 0, 0, 0));
    const auto column = [&](int y) { return static_cast<int>(At(plane, 0, y) & 0xFFF); };
    r.Step(5);
    EXPECT_EQ(r.GetPosition(), 0);
    // The position is in tenths of a pixel: two fields of 10 each have been added.
    r.Step(6);
    EXPECT_EQ(r.GetPosition(), 20);
    EXPECT_EQ(column(0), 1);

    // The limits are 0 and 1000, ten times the 100-pixel window, so a field moves at most one
    // window. A value outside is brought to the limit and the call still answers true. The rows
    // run in order and leave the speed at 0 for the steps below.
    const struct { const char* what; int nOp; int32_t v, nSpeed; } ops[] = {
        {"add beyond the window", 0, 5000, 1000},
        {"subtract below 0", 1, 5000, 0},
        {"set", 2, 30, 30},
        {"set beyond the window", 2, 1001, 1000},
        {"set negative", 2, -1, 0},
    };
    for (const auto& o : ops) {
        SCOPED_TRACE(o.what);
        EXPECT_TRUE(o.nOp == 0 ? r.AddRollSpeedPixel(o.v) : o.nOp == 1 ? r.SubRollSpeedPixel(o.v) : r.SetRollSpeedPixel(o.v));
        EXPECT_EQ(r.GetRollSpeedPixel(), o.nSpeed);
    }
    // At speed 0 the roll stands but is still playing, with both lines at 2; it is not the same as
    // a stop.
    r.Step(7);
    r.Step(8);
    EXPECT_EQ(r.GetPosition(), 20);
    EXPECT_EQ(column(0), 2);
    EXPECT_EQ(r.GetPlayMode(), 1);

    r.SetRollSpeedPixel(10);
    r.Stop();
    r.Step(9);
    EXPECT_EQ(r.GetPosition(), 20);
    EXPECT_EQ(r.GetPlayMode(), 2);
    EXPECT_FALSE(r.Step(10));
    // Step goes from frame 10 to frame 20, yet the position grows by one frame's 20 tenths only.
    // Time that passed during the stop is not made up, unlike in the plain roll.
    ASSERT_TRUE(r.Play());
    r.Step(20);
    EXPECT_EQ(r.GetPosition(), 40);
    EXPECT_EQ(column(0), 3);
    EXPECT_EQ(column(1), 4);

    // 100 pixels a field to the end: both fields of the frame that reaches
    // it hold there, and the next step ends.
    r.SetRollSpeedPixel(1000);
    // From 40 tenths, fields of 1000 reach 1040 and 2040, which are columns 104 and 204.
    r.Step(21);
    EXPECT_EQ(column(0), 104);
    EXPECT_EQ(column(1), 204);
    // The next field would be at 3040, so the position is held at 3000, the 300 pixels of travel.
    // Both fields count as past the end.
    r.Step(22);
    EXPECT_EQ(r.GetPastEndCount(), 2);
    EXPECT_EQ(r.GetPosition(), 3000);
    EXPECT_EQ(column(0), 300);
    EXPECT_EQ(column(1), 300);
    EXPECT_FALSE(r.Step(23));
    EXPECT_EQ(r.GetPlayMode(), 2);
    // Play after an end goes back to 0, where Play after a stop kept the position.
    ASSERT_TRUE(r.Play());
    EXPECT_EQ(r.GetPosition(), 0);
    // The first field after the restart has already moved one step of 100; there is no frame at
    // column 0 as there was after Set.
    EXPECT_TRUE(r.Step(25));
    EXPECT_EQ(column(0), 100);
    EXPECT_EQ(column(1), 200);
}

// Mode 1 starts from the cleared part of its work image, so the first
// frames show transparent black; mode 2 starts from what the window shows.
TEST(RollStep, RollInStartsFromBlankOrTheWindowsPicture)
{
    // Each mode is tried in all four directions, as the blank or old part lies on a different side
    // of the work image for each.
    for (const int32_t nMode : {1, 2})
        for (const int32_t nDirection : {0, 1, 2, 3}) {
            SCOPED_TRACE(::testing::Message() << "mode " << nMode << " direction " << nDirection);
            CKwfbCs plane(40, 40);
            // A colour unlike the picture's, so old plane content, blank and picture can be told
            // apart.
            plane.ClearCol(0xFF336699u);
            auto pPicture = Solid(60, 60, 0xFFCC0000u);
            CRollSp r;
            // Two pixels a field: no half-pixel image blurs the edge.
            ASSERT_TRUE(r.Set(&plane, nMode, nDirection, 20, 1, 0, 0, pPicture.get(), 10, 10, 20, 20));
            ASSERT_TRUE(r.Step(0));
            const DWORD dwStart = nMode == 1 ? 0u : 0xFF336699u;
            // The two corners lie on an even and an odd row, so both fields are checked.
            EXPECT_EQ(At(plane, 10, 10), dwStart);
            EXPECT_EQ(At(plane, 29, 29), dwStart);
            // One pixel left of the window: the roll must not write outside it.
            EXPECT_EQ(At(plane, 9, 10), 0xFF336699u);
            // Fully rolled in, the window shows the picture.
            EXPECT_TRUE(r.Step(16));
            // Frame 16 has field counts 32 and 33. At two pixels a field, 31 steps are 62 pixels,
            // past the 60 of the picture, so the window is full.
            EXPECT_EQ(At(plane, 10, 10), 0xFFCC0000u);
            EXPECT_EQ(At(plane, 29, 29), 0xFFCC0000u);
        }
}

// The exports reach the channel's rolls; the tick steps them.
class RollOnABoard : public CBoardSetupTest {};

TEST_F(RollOnABoard, ExportsAndTheTick)
{
    CMioBase& board = SetUpBoard();
    auto pPicture = Numbered(3840, 8);
    // Emptied first, so the text read below can only come from the refused call.
    board.SetLastError(u"");
    EXPECT_FALSE(board.RollSet(0, 4, 1, 1, 300, 0, 0, 0, pPicture.get(), 0, 500, 1920, 8));
    EXPECT_EQ(Text(board.GetLastErrorText()), "Plane No. Error");
    // With no roll set, each control export of both kinds must answer false.
    const std::vector<bool> before = {
        board.RollPlay(0), board.RollStop(0), board.RollNowPlay(0, 0), board.RollPlayFrameCount(0, 0),
        board.Roll3Play(0), board.Roll3Stop(0), board.Roll3NowPlay(0, 0), board.Roll3PlayFrameCount(0, 0),
        board.Roll3SetRollSpeedPixel(0, 10), board.Roll3AddRollSpeedPixel(0, 1), board.Roll3SubRollSpeedPixel(0, 1),
    };
    EXPECT_EQ(before, std::vector<bool>(before.size(), false));
    // Clearing a channel without a roll is not an error, unlike the calls above.
    EXPECT_TRUE(board.RollClear(0));
    EXPECT_TRUE(board.Roll3Clear(0));
    EXPECT_EQ(board.GetFrameCount(0), 0u);

    ASSERT_TRUE(board.RollSet(0, 1, 1, 1, 300, 0, 5, 99, pPicture.get(), 0, 500, 1920, 8));
    // The same 3840 pixels in 300 frames as in the first row of the geometry test: 302.
    EXPECT_EQ(board.GetFrameCount(0), 302u);
    ASSERT_TRUE(board.Roll3Set(0, 2, 0, 1, 25, 1, 0, 0, pPicture.get(), 0, 500, 1920, 8));
    EXPECT_EQ(board.Roll3GetRollSpeedPixcel(0), 25);
    EXPECT_TRUE(board.Roll3AddRollSpeedPixel(0, 5));
    EXPECT_EQ(board.Roll3GetRollSpeedPixcel(0), 30);
    // The frame count is the one Set worked out at 25 tenths. Raising the speed to 30 does not
    // change it, though a Set at 30 would give 322.
    EXPECT_EQ(board.Roll3GetFrameCount(0), 386u);

    CMioSession& session = *board.GetSession(0);
    session.GetMioThread()->SetPosition(100);
    // The start is the position plus both delays, 100 + 3 + 5 from RollSet, so frame 107 still
    // waits and 108 plays.
    EXPECT_TRUE(board.RollNowPlay(0, 3));
    CRollSp& roll = *session.m_pRollSp;
    EXPECT_TRUE(roll.Step(107));
    EXPECT_EQ(board.RollGetPlayMode(0), 0);
    EXPECT_TRUE(roll.Step(108));
    EXPECT_EQ(board.RollGetPlayMode(0), 1);
    // Moves the start back to 0 + 5, so the roll is under way at position 40 below.
    EXPECT_TRUE(board.RollPlayFrameCount(0, 0));

    // On the air: the tick steps both rolls, each into its plane.
    board.GetPlane(0, 1)->ClearCol(0xFF0000FFu);
    ASSERT_TRUE(board.Play(0, 40));
    session.CopyStep();
    EXPECT_EQ(board.RollGetPlayMode(0), 1);
    EXPECT_EQ(board.Roll3GetPlayMode(0), 1);
    // The plane was filled with an opaque colour, so 0 can only be the roll's blank part. After 35
    // frames it has moved about 440 of the 1920 blank pixels, and column 0 is still blank.
    EXPECT_EQ(At(*board.GetPlane(0, 1), 0, 500), 0u);     // the blank strip rolling out
    EXPECT_EQ(At(*board.GetPlane(0, 2), 0, 500) & 0xFF000000u, 0xFF000000u);
    // The mode changes in the next tick, not in the stop call, so CopyStep must run before it is
    // read.
    EXPECT_TRUE(board.RollStop(0));
    EXPECT_TRUE(board.Roll3Stop(0));
    session.CopyStep();
    EXPECT_EQ(board.RollGetPlayMode(0), 2);
    EXPECT_EQ(board.Roll3GetPlayMode(0), 2);
    Clock()->StepUnits(4);
}
