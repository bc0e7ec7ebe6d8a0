/*
 * Checks slide pieces: the settings they copy and compare, and the source rectangle they carry
 * through creation, hit testing, moves and resizes. Nearly every geometry test starts from
 * MakePiece, which puts the destination on the source position. A destination equal to the source
 * follows it when the source changes, while one that differs stays where it is. Key direction and
 * select area are class-wide, so tests that change them hold a StaticsRestore.
 */
#include "engine/objects/CptDrawSlide.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Puts both statics back to 0 when the scope ends, also when a failed assertion or an exception
// cuts the test short.
struct StaticsRestore {
    ~StaticsRestore()
    {
        CCptDrawObject::SetKeyMovePointDir(0);
        CCptDrawObject::SetSelectArea(0);
    }
};

CCptDrawSlide MakePiece(double x, double y, double w, double h)
{
    CCptDrawSlide s;
    s.SetSrcX(x);
    s.SetSrcY(y);
    s.SetSrcWidth(w);
    s.SetSrcHeight(h);
    s.SetDstX(x);
    s.SetDstY(y);
    return s;
}

// Counts the nonzero flags by viewing the struct as 19 consecutive ints. The struct must therefore
// stay trivially copyable and hold at least that many int-sized fields.
int FlagsSet(const _KWK_SLIDE_UPDATE& u)
{
    int flags[19];
    std::memcpy(flags, &u, sizeof(flags));
    int n = 0;
    for (int f : flags) n += f != 0;
    return n;
}

TEST(CptDrawSlide, KindAndSettingsCopies)
{
    CCptDrawSlide a;
    EXPECT_EQ(a.GetType2(), 97);
    a.SetSlideFlag(1);
    EXPECT_EQ(a.GetType2(), 98);
    EXPECT_EQ(a.GetType(), 11);
    EXPECT_EQ(CCptDrawSlide::GetType2(nullptr), 0);
    EXPECT_EQ(a.GetSrcBank(), 1);
    EXPECT_EQ(a.GetSpeedDelay(), 30);

    CCptDrawSlide b;
    _KWK_SLIDE_UPDATE u;
    b.SetClearColorR(200);
    b.SetSize(3);
    // Clear colour and size differ here, yet the result is 1 and no flag is set: CheckSlide does
    // not compare these two, although SetSlide can copy them.
    EXPECT_EQ(a.CheckSlide(&b, &u), 1);
    EXPECT_EQ(FlagsSet(u), 0);
    b.SetSpeedDelay(10);
    EXPECT_EQ(a.CheckSlide(&b, &u), 0);
    EXPECT_EQ(FlagsSet(u), 1);
    EXPECT_EQ(u.nSpeedDelay, 1);
    // Pins the layout: nSpeedDelay must be the fifth int, at byte offset 16.
    int fifth = 0;
    std::memcpy(&fifth, reinterpret_cast<const char*>(&u) + 4 * 4, 4);
    EXPECT_EQ(fifth, 1);

    // Only flagged fields are copied; all 19 are honoured.
    std::memset(&u, 0, sizeof(u));
    u.nClearColorR = 1;
    u.nSize = 1;
    a.SetSlide(&b, &u);
    EXPECT_EQ(a.GetClearColorR(), 200);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetSpeedDelay(), 30);

    b.SetDir(4);
    b.SetSrcX(77);
    // Without a flag struct the settings are copied, but the slide flag and the source position
    // stay. SetSlide2 brings the position as well.
    a.SetSlide(&b);
    EXPECT_EQ(a.GetDir(), 4);
    EXPECT_EQ(a.GetSpeedDelay(), 10);
    EXPECT_EQ(a.GetSlideFlag(), 1);
    EXPECT_EQ(a.GetSrcX(), 0);
    a.SetSlide2(&b);
    EXPECT_EQ(a.GetSrcX(), 77);
}

TEST(CptDrawSlide, CreateNormalisesAndTheDestinationFollows)
{
    // Source x 100 with width -40 becomes x 60 with width 40. Destination 100 equalled the old
    // source x and follows to 60; 200 differed and stays.
    const struct { double dstX; double wantDstX; } cases[] = {{100, 60}, {200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dstX);
        CCptDrawSlide s = MakePiece(100, 50, -40, 30);
        s.SetDstX(c.dstX);
        s.SetSlideFlag(1);
        EXPECT_EQ(s.Create(), 1);
        EXPECT_EQ(s.GetSrcX(), 60);
        EXPECT_EQ(s.GetSrcWidth(), 40);
        EXPECT_EQ(s.GetDstX(), c.wantDstX);
        EXPECT_EQ(s.GetDstY(), 50);
        EXPECT_EQ(s.GetX(), 60);
        EXPECT_EQ(s.GetWidth(), 40);
        EXPECT_EQ(s.GetHeight(), 30);
        CDrawGraph2* g = s.GetDrawGraph2();
        EXPECT_EQ(g->GetGraphType(), CDrawGraph2::GraphRect);
        EXPECT_EQ(g->GetPenSize(), 10);
        EXPECT_EQ(g->GetAntiScale(), 4);
        EXPECT_EQ(g->GetBodyFillMap().GetSolidCol(), 0x800000FFu);
    }
}

TEST(CptDrawSlide, OutlineHitBand)
{
    StaticsRestore restore;
    CCptDrawSlide s = MakePiece(0, 0, 100, 50);
    // The band reaches 5 outside the 100 by 50 outline: y 54 and x 105 hit, y 56 and x 106 miss.
    // Select area 3 widens it to take y 58, and scale 2 narrows it so that 54 misses. The middle
    // of the piece gives 0.
    const struct { LONG x, y; int area; double scale; DWORD hit; } cases[] = {
        {3, 25, 0, 1, 0x80FF0000},   {50, 25, 0, 1, 0},   {50, 54, 0, 1, 0x80FF0000},
        {50, 56, 0, 1, 0},           {105, 55, 0, 1, 0x80FF0000}, {106, 25, 0, 1, 0},
        {50, 58, 3, 1, 0x80FF0000},  {50, 54, 0, 2, 0},   {-5, -5, 0, 1, 0x80FF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " area " << c.area << " scale " << c.scale);
        CCptDrawObject::SetSelectArea(c.area);
        EXPECT_EQ(s.PtInGraphScale({c.x, c.y}, c.scale), c.hit);
    }
}

TEST(CptDrawSlide, MovesLandOnWholePixels)
{
    CCptDrawSlide s = MakePiece(20.4, 10, 30, 30);
    s.SetX(20);
    s.SetY(10);
    // 20.4 + 10 is 30.4, which lands on 30.
    EXPECT_EQ(s.Move(10, 0, 1, 1), 1);
    EXPECT_EQ(s.GetSrcX(), 30);
    EXPECT_EQ(s.GetDstX(), 30);
    EXPECT_EQ(s.GetX(), 30);
    EXPECT_EQ(s.Move(0, 0, 0, 1), 1);  // absolute: to the origin
    EXPECT_EQ(s.GetSrcX(), 0);
    EXPECT_EQ(s.GetSrcY(), 0);
    s.SetLock(1);
    EXPECT_EQ(s.Move(5, 5, 1, 1), 0);
    // The last argument decides whether the lock is asked; with 0 a locked piece still moves.
    EXPECT_EQ(s.Move(5, 5, 1, 0), 1);
    EXPECT_EQ(s.MovePoint(1, {0, 0}, 0), 0);
    EXPECT_EQ(s.MovePointAdd(KW_VK_UP, 1), 0);
    EXPECT_EQ(s.FitRect(3, 0, 0, 10, 10, 0), 1);  // the lock is not asked
}

TEST(CptDrawSlide, HandleAndKeyResizeCarryTheDestination)
{
    StaticsRestore restore;
    CCptDrawSlide s = MakePiece(10, 10, 40, 20);
    s.SetDstY(99);
    // Handle 1 is the top left corner: x goes from 10 to 5 while the right edge stays, so the
    // width grows from 40 to 45.
    EXPECT_EQ(s.MovePoint(1, {5, 4}, 0), 1);
    EXPECT_EQ(s.GetDstX(), 5);
    EXPECT_EQ(s.GetDstY(), 99);  // differed, so it stays
    EXPECT_EQ(s.GetSrcWidth(), 45);
    EXPECT_EQ(s.MovePointRest(1, {0, 0}), 1);
    EXPECT_EQ(s.GetSrcX(), 10);
    EXPECT_EQ(s.GetDstX(), 10);

    CCptDrawObject::SetKeyMovePointDir(1);
    CCptDrawSlide thin = MakePiece(0, 7, 10, 1);
    // With direction 1 the keys move the top edge. Down would take the height from 1 to 0, so
    // nothing changes although the call returns 1. Up by 2 gives y 5 and height 3.
    EXPECT_EQ(thin.MovePointAdd(KW_VK_DOWN, 1), 1);
    EXPECT_EQ(thin.GetSrcY(), 7);
    EXPECT_EQ(thin.GetSrcHeight(), 1);
    EXPECT_EQ(thin.MovePointAdd(KW_VK_UP, 2), 1);
    EXPECT_EQ(thin.GetSrcY(), 5);
    EXPECT_EQ(thin.GetDstY(), 5);
    EXPECT_EQ(thin.GetSrcHeight(), 3);

    // Halving x takes 10 to 5 and doubling y takes height 20 to 40.
    EXPECT_EQ(s.Resize({0, 0, 100, 100}, {0, 0, 50, 200}, 0), 1);
    EXPECT_EQ(s.GetSrcX(), 5);
    EXPECT_EQ(s.GetDstX(), 5);
    EXPECT_EQ(s.GetSrcHeight(), 40);
}

TEST(CptDrawSlide, GridCorrections)
{
    const struct { double width; double x; } cases[] = {{45, 2}, {44, -3}};
    for (const auto& c : cases) {
        CCptDrawSlide s = MakePiece(23, 0, c.width, 10);
        EXPECT_EQ(s.GetGridMoveAdd(0, 0, 10, 10).x, c.x) << c.width;
    }
}

} // namespace
