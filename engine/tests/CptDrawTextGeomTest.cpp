// The text object laid out and rendered with the real fonts: selection by
// the mouse, geometry queries, handles, moves, resizes and the draft block.
// Glyph pixels are the characters' business; these tests assert geometry
// read back from the laid-out characters.
#include "engine/objects/CptDrawText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/primitives/KWRound.h"
#include "engine/tests/CptDrawTextFixture.h"
#include "system/base/VyrLog.h"

namespace {

class CptDrawTextGeom : public CptDrawTextFixture {};

void Type(CCptDrawText& t, const std::u16string& s) { TypeText(t, s); }

// A created text of the given characters, not being edited.
void Make(CCptDrawText& t, const std::u16string& s)
{
    Type(t, s);
    // Ends the edit before rendering. Several tests depend on this, since a text being edited
    // reports no handles.
    t.OnKillActive();
    // A failing ASSERT returns from this helper alone, so the calling test carries on with a text
    // that was not created.
    ASSERT_EQ(t.Create(), 1);
}

// Collects log lines as "source|message" while it is in scope. The hook holds a raw pointer to
// this object, so the destructor has to unhook before the vector goes away. Unhooking clears the
// hook outright, so a second collector ending inside the first would silence it too.
struct CLogLines {
    CLogLines()
    {
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int, int, const char16_t* s, const char16_t* m, int) -> int64_t {
                static_cast<CLogLines*>(p)->lines.push_back(std::u16string(s) + u"|" + m);
                return 1;
            },
            this);
    }
    ~CLogLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<std::u16string> lines;
};

// The halving is done on whole numbers before the conversion to double, so a width of 21 gives
// left + 10. The drag cases add 1 to be certain of lying past the middle.
double MidX(const CRect& r) { return r.left + (r.right - r.left) / 2; }
double MidY(const CRect& r) { return r.top + (r.bottom - r.top) / 2; }

} // namespace

// ---- selection by the mouse -------------------------------------------------------

TEST_F(CptDrawTextGeom, MouseSelections)
{
    CCptDrawText t;
    Make(t, u"abcdefgh");
    t.SetSel(0, 0);
    const CRect r2 = t.GetCharRect(2), r4 = t.GetCharRect(4), r5 = t.GetCharRect(5);
    const double y = MidY(r2);
    // The centre comes from the character's body area, not from its selection rectangle, because
    // the middle-half rule needs a point well inside the character itself.
    const CBox body4 = t.GetDrawText()->GetDrawChar(4)->GetBodyEria();
    const tagDBLPOINT centre4{body4.x + body4.width / 2.0, body4.y + body4.height / 2.0};
    // Ends are exclusive: a drag starting just past the middle of character 2 skips it and selects
    // 3, 4 and 5, giving 3 to 6. Dragging backwards gives the same range, and the caret still sits
    // at its upper end. A click at the centre of character 4 selects 4 to 5 with flag 0x100, but
    // without it puts the caret at 5. The rubber band starts above the line and ends below it, and
    // takes 2 to 4 whole.
    const struct {
        const char* what;
        tagDBLPOINT p1, p2;
        int flags;
        int result;
        LONG start, end, caret;
    } cases[] = {
        {"drag from past the middle of 2 to the end of 5", {MidX(r2) + 1, y}, {double(r5.right - 1), y}, 0, 1, 3, 6, 6},
        {"drag backwards", {double(r5.right - 1), y}, {MidX(r2) + 1, y}, 0, 1, 3, 6, 6},
        {"click in the middle half selects the character", centre4, centre4, 0x100, 1, 4, 5, 5},
        {"click without the flag puts the caret", centre4, centre4, 0, 1, 5, 5, 5},
        {"click near the edge with the flag", {double(r4.left + 1), double(r4.top + 1)},
         {double(r4.left + 1), double(r4.top + 1)}, 0x100, 1, 4, 4, 4},
        {"rubber band over 2 to 4", {MidX(r2), double(r2.top - 5)}, {MidX(r4), double(r4.bottom + 5)}, 0, 1, 2, 5, 5},
        {"rubber band over nothing", {2000, 2000}, {2100, 2100}, 0, 0, 0, 0, 0},
        {"extend finds no anchor", {2000, 2000}, {2100, 2100}, 4, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty selection at 0, so no case inherits the previous range,
        // and the two that find nothing must leave 0, 0, 0 behind.
        t.SetSel(0, 0);
        EXPECT_EQ(t.SetSel(c.p1, c.p2, c.flags), c.result);
        EXPECT_EQ(t.GetStartChar(), c.start);
        EXPECT_EQ(t.GetEndChar(), c.end);
        EXPECT_EQ(t.GetCaretChar(), c.caret);
        // The object and its text block each keep a selection and a caret. Both copies are read,
        // because a change that updates one alone would otherwise pass.
        EXPECT_EQ(t.GetDrawText()->GetSelStart(), c.start);
        EXPECT_EQ(t.GetDrawText()->GetSelEnd(), c.end);
        EXPECT_EQ(t.GetDrawText()->GetCaretChar(), c.caret);
    }
    // The same click again changes nothing.
    t.SetSel(centre4, centre4, 0x100);
    EXPECT_EQ(t.SetSel(centre4, centre4, 0x100), 0);
    // Shift extends from the caret.
    EXPECT_EQ(t.SetSel(tagDBLPOINT{double(r2.left + 1), y}, tagDBLPOINT{double(r2.left + 1), y}, 4), 1);
    // The click before left 4 to 5 with the caret at 5. Extending to the left edge of character 2
    // gives 2 to 5, and the caret stays at the upper end.
    EXPECT_EQ(t.GetStartChar(), 2);
    EXPECT_EQ(t.GetEndChar(), 5);
    EXPECT_EQ(t.GetCaretChar(), 5);
    CCptDrawText empty;
    EXPECT_EQ(empty.SetSel(tagDBLPOINT{0, 0}, tagDBLPOINT{5, 5}, 0), 0);
}

TEST_F(CptDrawTextGeom, CheckSelTextAcrossLines)
{
    CCptDrawText t;
    // Lines 40 high; the anchor on the middle line.
    const tagDBLRECT anchor{100, 40, 120, 80};
    // The text is empty, so the answers rest on the arguments. On the anchor's line a rectangle
    // must lie between the two points. When point 2 is on a line above, that line passes after x
    // 50 and the anchor line passes before x 110; when it is below, the two sides swap. The y
    // values 10, 50 and 90 place the points on the three lines.
    const struct { const char* what; tagDBLRECT rc; tagDBLPOINT p1, p2; int dir, want; } cases[] = {
        {"same line between the points", {120, 40, 140, 80}, {110, 50}, {150, 50}, 0, 1},
        {"same line outside", {160, 40, 180, 80}, {110, 50}, {150, 50}, 0, 0},
        {"above: before point 2 on its line", {20, 0, 40, 40}, {110, 50}, {50, 10}, 0, 0},
        {"above: after point 2 on its line", {60, 0, 80, 40}, {110, 50}, {50, 10}, 0, 1},
        {"above: anchor line before point 1", {60, 40, 80, 80}, {110, 50}, {50, 10}, 0, 1},
        {"below: after point 1 on its line", {140, 40, 160, 80}, {110, 50}, {50, 90}, 0, 1},
        {"below: before point 2", {20, 80, 40, 120}, {110, 50}, {50, 90}, 0, 1},
        {"below: past point 2", {60, 80, 80, 120}, {110, 50}, {50, 90}, 0, 0},
        {"another direction never passes", {120, 40, 140, 80}, {110, 50}, {150, 50}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.CheckSelText(c.rc, anchor, c.p1, c.p2, c.dir), c.want);
    }
}

// ---- geometry queries -------------------------------------------------------------------

TEST_F(CptDrawTextGeom, DraftQueriesAreScaledUp)
{
    CCptDrawText t;
    Type(t, u"abcd");
    // Mode 4 lays out a second, draft block at a quarter of the size. The object's queries must
    // multiply the draft's answers by 4, so callers keep working in full-size coordinates.
    t.ChangeDraftMode(4);
    t.OnKillActive();
    ASSERT_EQ(t.Create(), 1);
    int x = 0, y = 0, dx = 0, dy = 0, bx = 0, by = 0, bdx = 0, bdy = 0;
    // Both calls must also return the same value; the scaling applies to the four output numbers
    // and not to the result.
    EXPECT_EQ(t.GetCaretInfo(x, y, dx, dy), t.GetDrawTextDraft()->GetCaretInfo(bx, by, bdx, bdy));
    EXPECT_EQ(x, 4 * bx);
    EXPECT_EQ(y, 4 * by);
    EXPECT_EQ(dx, 4 * bdx);
    EXPECT_EQ(dy, 4 * bdy);
    const CBox e = t.GetDrawTextDraft()->GetEditEria();
    const CRect r = t.GetEditRect();
    EXPECT_EQ(r.left, 4 * e.x);
    // The bottom edge is the scaled sum of y and height. Scaling just one of the two would place
    // the edge wrongly while the left edge still matched.
    EXPECT_EQ(r.bottom, 4 * (e.y + e.height));
    const CRect c = t.GetCharRect(1), dc = t.GetDrawTextDraft()->GetDrawChar(1)->GetSelArea();
    EXPECT_EQ(c.left, 4 * dc.left);
    EXPECT_EQ(c.right, 4 * dc.right);
    // Guards against an empty layout, where 0 would equal 4 * 0 and the comparisons above would
    // prove nothing.
    EXPECT_GT(r.Width(), 0);
}

TEST_F(CptDrawTextGeom, CharRectIndexRules)
{
    CCptDrawText t;
    // An empty text throws even for index 0, and a negative index throws with text present. An
    // index past the end of a text that has characters gives an empty rectangle instead, as index
    // 5 of "ab" shows.
    EXPECT_THROW(t.GetCharRect(0), std::invalid_argument);
    Type(t, u"ab");
    EXPECT_THROW(t.GetCharRect(-1), std::invalid_argument);
    const CRect r = t.GetCharRect(5);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 0);
}

TEST_F(CptDrawTextGeom, BodyFBRectInBothModes)
{
    CCptDrawText t;
    Make(t, u"ab");
    const CBox disp = t.GetDrawText()->GetDispEria(), body = t.GetDrawText()->GetBodyEria();
    // The block lays itself out in its own coordinates. Object position minus display area origin
    // is the shift from the block's coordinates to the object's, and both modes need it.
    const LONG ox = t.GetX() - disp.x, oy = t.GetY() - disp.y;
    RECT r = t.GetBodyFBRect();
    EXPECT_EQ(r.left, ox + body.x);
    EXPECT_EQ(r.bottom, oy + body.y + body.height);
    // Mode 1 replaces the block's body area with the union of the characters' selection
    // rectangles. The mode is class-wide, and the fixture's TearDown puts it back.
    CCptDrawText::SetTextBodyRectMode(1);
    r = t.GetBodyFBRect();
    const CRect a = t.GetCharRect(0), b = t.GetCharRect(1);
    EXPECT_EQ(r.left, ox + std::min(a.left, b.left));
    EXPECT_EQ(r.top, oy + std::min(a.top, b.top));
    EXPECT_EQ(r.right, ox + std::max(a.right, b.right));
    EXPECT_EQ(r.bottom, oy + std::max(a.bottom, b.bottom));
    CCptDrawText empty;
    // With no characters there is no union to take, so the rectangle must collapse to zero width
    // and height.
    empty.Create();
    r = empty.GetBodyFBRect();
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(r.top, r.bottom);
}

TEST_F(CptDrawTextGeom, NextBase)
{
    CCptDrawText t;
    // Without characters the next base is the default base point, x 0 and y 32. With text it is
    // where the last character says the following one would start.
    tagDBLPOINT p = t.GetNextBase();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 32);
    Make(t, u"ab");
    p = t.GetNextBase();
    EXPECT_EQ(p.x, t.GetDrawText()->GetDrawChar(1)->GetNextBaseX());
    EXPECT_GT(p.x, 0);
}

TEST_F(CptDrawTextGeom, MaxLineSizeFindsTheLongestLineOnTheFirstLine)
{
    for (LONG nJustified : {0L, 1L}) {
        SCOPED_TRACE(nJustified);
        CCptDrawText t;
        t.SetJustified(nJustified);
        // Indices count the line break: a is 0, b is 1, the break is 2, and the longest line
        // "cdef" runs from 3 to 6.
        Make(t, u"ab\ncdef");
        const CDrawText2& b = *t.GetDrawText();
        const CDrawChar* c = b.GetDrawChar(3);
        const CDrawChar* f = b.GetDrawChar(6);
        // The shift from the second line's base to the block's base. Adding it to the ends of
        // "cdef" gives the place that line would take if it stood on the first line, which is what
        // GetMaxLineSize reports.
        const double vx = b.GetBasePosX() - c->GetLineBaseX(), vy = b.GetBasePosY() - c->GetLineBaseY();
        LONG sx = 0, sy = 0, ex = 0, ey = 0;
        t.GetMaxLineSize(sx, sy, ex, ey);
        LONG wsx = RoundHalfAway(c->GetBasePosX() + vx), wsy = RoundHalfAway(c->GetBasePosY() + vy);
        LONG wex = RoundHalfAway(f->GetNextBaseNsX() + vx), wey = RoundHalfAway(f->GetNextBaseNsY() + vy);
        // End-justified text is measured from its end, so start and end change places in the
        // expected values.
        if (nJustified == 1) {
            std::swap(wsx, wex);
            std::swap(wsy, wey);
        }
        EXPECT_EQ(sx, wsx);
        EXPECT_EQ(sy, wsy);
        EXPECT_EQ(ex, wex);
        EXPECT_EQ(ey, wey);
        EXPECT_EQ(sy, RoundHalfAway(b.GetBasePosY()));
        // Makes sure a real length was measured; with equal ends the swap above could not be
        // noticed.
        EXPECT_GT(std::abs(ex - sx), 60);
    }
    CCptDrawText one;
    Make(one, u"a");
    // Seeded with 1 so that an output left unwritten can show up. A single character gives no
    // length: both ends are the start of the first line.
    LONG sx = 1, sy = 1, ex = 1, ey = 1;
    one.GetMaxLineSize(sx, sy, ex, ey);
    EXPECT_EQ(sx, one.GetFirstLineStartX());
    EXPECT_EQ(ex, one.GetFirstLineStartX());
    EXPECT_EQ(sy, one.GetFirstLineStartY());
    EXPECT_EQ(ey, one.GetFirstLineStartY());
}

TEST_F(CptDrawTextGeom, CalcFittingBoxForEndJustifiedText)
{
    // Modes 0 and 3 must give the same box, so the result is not scaled by the draft factor.
    // End-justified text extends left from base x 500 by the fitting width 300, giving 200 to 500,
    // while top and bottom come from the box passed in, 40 to 40 + 50.
    for (int nDraft : {0, 3}) {
        SCOPED_TRACE(nDraft);
        CCptDrawText t;
        t.ChangeDraftMode(nDraft);
        t.SetBasePos(500, 60);
        t.SetFittingWidth(300);
        t.SetJustified(1);
        LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        t.CalcFittingBox(CBox(420, 40, 80, 50), x1, y1, x2, y2);
        EXPECT_EQ(x1, 200);
        EXPECT_EQ(y1, 40);
        EXPECT_EQ(x2, 500);
        EXPECT_EQ(y2, 90);
    }
}

TEST_F(CptDrawTextGeom, TextBoxAnchoredResize)
{
    // The type picks the edge that stays when the width changes. From 100 to 250 with a new width
    // of 200, type 5 keeps the centre 175 and gives 75 to 275, type 6 keeps the right edge and
    // type 1 the left. Type 10 ignores the new width. The first row already has width 200, so
    // nothing moves.
    const struct { LONG type; double l, r, w, wantL, wantR; } cases[] = {
        {5, 100, 300, 200, 100, 300}, {5, 100, 250, 200, 75, 275}, {6, 100, 250, 200, 50, 250},
        {1, 100, 250, 200, 100, 300}, {10, 100, 250, 200, 100, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CCptDrawText t;
        t.SetTextBoxType(c.type);
        t.SetTextBoxLeft(c.l);
        t.SetTextBoxRight(c.r);
        t.SetTextBoxWidth(c.w);
        EXPECT_EQ(t.GetTextBoxLeft(), c.wantL);
        EXPECT_EQ(t.GetTextBoxRight(), c.wantR);
    }
    CCptDrawText t;
    t.SetTextBoxType(8);
    t.SetTextBoxTop(10);
    t.SetTextBoxBottom(50);
    // Type 8 keeps the bottom edge: 50 - 100 puts the top at -50, and a negative edge is accepted.
    t.SetTextBoxHeight(100);
    EXPECT_EQ(t.GetTextBoxTop(), -50);
    EXPECT_EQ(t.GetTextBoxBottom(), 50);
}

// ---- rendering and handles ---------------------------------------------------------------

TEST_F(CptDrawTextGeom, CreateFillsTheFrameAndTheBody)
{
    CCptDrawText t;
    Make(t, u"あいう");
    EXPECT_EQ(t.IsCreated(), 1);
    // Lower bounds rather than exact sizes, because the extent of the glyphs depends on the fonts
    // in use.
    EXPECT_GT(t.GetWidth(), 60);
    EXPECT_GT(t.GetHeight(), 20);
    const tagDBLRECT b = t.GetBodyRect();
    EXPECT_GT(b.right - b.left, 60);
    EXPECT_EQ(t.GetPointCnt(), 8);
    EXPECT_EQ(t.GetPoint(4).x, b.right);
    EXPECT_EQ(t.GetPoint(8).y, b.bottom);
    // A handle number outside the range gives -1 instead of failing.
    EXPECT_EQ(t.GetPoint(11).x, -1);
    t.SetEdit(1);
    EXPECT_EQ(t.GetPointCnt(), 0);

    CDrawInfo::SetEcoMode(1);
    CCptDrawText eco;
    Type(eco, u"a");
    // With eco mode on and creation disabled, Create still reports 1 but renders nothing, so
    // callers must ask IsCreated to learn whether there is an image.
    eco.SetEnableCreate(0);
    EXPECT_EQ(eco.Create(), 1);
    EXPECT_EQ(eco.IsCreated(), 0);
    EXPECT_EQ(eco.GetWidth(), 0);
}

TEST_F(CptDrawTextGeom, HandleCursors)
{
    CCptDrawText t;
    // Indexed by handle number. Numbers 0 and 11 lie outside the handles 1 to 10 and give the
    // arrow; 9 and 10 are the two ends of the base line.
    const KwCursor want[] = {KwCursorArrow, KwCursorSizeNWSE, KwCursorSizeNESW, KwCursorSizeNESW, KwCursorSizeNWSE,
                             KwCursorSizeWE, KwCursorSizeNS, KwCursorSizeWE, KwCursorSizeNS, KwCursorSizeWE,
                             KwCursorSizeWE, KwCursorArrow};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t.GetPointCursor(i), want[i]) << i;
    // Fitting mode 4 turns the cursor of handle 9 diagonal, and direction 1 does the same for
    // handle 10 along the other diagonal. Fitting also adds the two base line handles to the
    // count, 10 instead of 8.
    t.SetFittingMode(4);
    EXPECT_EQ(t.GetPointCursor(9), KwCursorSizeNWSE);
    t.SetDir(1);
    EXPECT_EQ(t.GetPointCursor(10), KwCursorSizeNESW);
    EXPECT_EQ(t.GetPointCnt(), 10);
}

TEST_F(CptDrawTextGeom, CentredBaseLineHandleMovesBothEnds)
{
    CCptDrawText t;
    t.SetJustified(2);
    t.SetFittingMode(1);
    Make(t, u"abcd");
    const LONG sx = t.GetFirstLineStartX(), ex = t.GetFirstLineEndX(), sy = t.GetFirstLineStartY();
    ASSERT_LT(sx, ex);
    // Centred text keeps its middle, so pulling the start out by 10 pushes the end out by 10. The
    // 7 added to y must have no effect.
    EXPECT_EQ(t.MovePoint(9, tagDBLPOINT{double(sx - 10), double(sy + 7)}, 0), 1);
    EXPECT_EQ(t.GetFirstLineStartX(), sx - 10);
    EXPECT_EQ(t.GetFirstLineEndX(), ex + 10);
    EXPECT_EQ(t.GetFirstLineStartY(), sy);
    // The result is 0 here, yet both ends are back at their old places; the return value does not
    // tell whether anything was restored.
    EXPECT_EQ(t.MovePointRest(9, tagDBLPOINT{0, 0}), 0);
    EXPECT_EQ(t.GetFirstLineStartX(), sx);
    EXPECT_EQ(t.GetFirstLineEndX(), ex);
}

TEST_F(CptDrawTextGeom, PendingBaseLineEditStartsFitting)
{
    CCptDrawText t;
    Make(t, u"abcd");
    ASSERT_EQ(t.GetFittingMode(), 0);
    // Read before the drag, since the expected width is built from the old ends: ex + 50 - sx.
    const LONG sx = t.GetFirstLineStartX(), ex = t.GetFirstLineEndX();
    t.MovePoint(10, tagDBLPOINT{double(ex + 50), double(t.GetFirstLineEndY())}, 0);
    ASSERT_EQ(t.Create(), 1);
    // Dragging the end of the base line on a text without fitting switches it to mode 3. The
    // object and its block must agree on mode and width, because the block does the layout.
    EXPECT_EQ(t.GetFittingMode(), 3);
    EXPECT_EQ(t.GetDrawText()->GetFittingMode(), 3);
    EXPECT_EQ(t.GetFittingWidth(), ex + 50 - sx);
    EXPECT_EQ(t.GetDrawText()->GetFittingWidth(), ex + 50 - sx);
}

TEST_F(CptDrawTextGeom, FittingRectangleFollowsJustification)
{
    // Base x 500 is the left edge, the right edge or the middle of the 200 wide rectangle,
    // according to the justification.
    const struct { LONG justified; LONG left, right; } cases[] = {{0, 500, 700}, {1, 300, 500}, {2, 400, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.justified);
        CCptDrawText t;
        t.SetJustified(c.justified);
        t.SetFittingMode(1);
        t.SetFittingWidth(200);
        t.SetBasePos(500, 100);
        Make(t, u"ab");
        const CRect r = t.GetFittingRect();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.top, LONG(t.GetBodyRect().top));
    }
}

TEST_F(CptDrawTextGeom, TextBoxPlacesTheBody)
{
    CCptDrawText t;
    t.SetTextBoxType(5);
    t.SetTextBoxLeft(100.4);
    t.SetTextBoxTop(100);
    t.SetTextBoxRight(500);
    t.SetTextBoxBottom(300);
    Make(t, u"abc");
    const tagDBLRECT b = t.GetBodyRect();
    EXPECT_NEAR((b.left + b.right) / 2, 300, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2, 200, 1);
    EXPECT_EQ(t.GetFittingWidth(), 400);
    // The box is 399.6 wide and the fitting width becomes 400, while handle 1 keeps the box's
    // unrounded 100.4.
    EXPECT_EQ(t.GetFittingHeight(), 200);
    EXPECT_EQ(t.GetPointCnt(), 8);
    EXPECT_EQ(t.GetPoint(1).x, 100.4);

    CCptDrawText u;
    u.SetTextBoxType(10);
    u.SetTextBoxRight(500);
    u.SetTextBoxBottom(300);
    Make(u, u"abc");
    // Type 10 does not place the text by the box, so the base keeps its default of 0, 32.
    EXPECT_EQ(u.GetBasePosX(), 0);
    EXPECT_EQ(u.GetBasePosY(), 32);
}

TEST_F(CptDrawTextGeom, LineFeedPutsTheChosenLineOnTheBase)
{
    for (LONG nLineFeed : {0L, 1L, 2L}) {
        SCOPED_TRACE(nLineFeed);
        CCptDrawText t;
        t.SetBasePos(100, 200);
        t.SetLineFeed(nLineFeed);
        Make(t, u"a\nb\nc");
        const CDrawText2& b = *t.GetDrawText();
        const double first = b.GetDrawChar(0)->GetLineBaseY(), last = b.GetDrawChar(4)->GetLineBaseY();
        ASSERT_GT(last, first);
        // Index 0 is the first line and index 4 the last, counting two breaks. Line feed 0 puts
        // the first line on the base, 2 the last, and 1 the middle of the block. The object's own
        // base y stays 200 in each case.
        const double onBase = nLineFeed == 0 ? first : nLineFeed == 2 ? last : (first + last) / 2;
        EXPECT_NEAR(onBase, 200, 0.5);
        EXPECT_EQ(t.GetBasePosY(), 200);
    }
}

TEST_F(CptDrawTextGeom, ResizeChecksEachAxisAndRescalesAtTheNextCreate)
{
    CCptDrawText t;
    Make(t, u"ab");
    const tagDBLRECT b0 = t.GetBodyRect();
    {
        CLogLines log;
        // The old rectangle runs from x 10 to x 10, so the x axis has no scale to take: it is
        // logged and left alone. The y axis still doubles, and one usable axis is enough for a
        // result of 1.
        EXPECT_EQ(t.Resize(tagDBLRECT{10, b0.top, 10, b0.bottom},
                           tagDBLRECT{0, b0.top, 50, b0.top + 2 * (b0.bottom - b0.top)}, 0),
                  1);
        ASSERT_EQ(log.lines.size(), 1u);
        // Just the first 31 characters are compared, which keeps the rest of the message out of
        // the test.
        EXPECT_EQ(log.lines[0].substr(0, 31), u"CheckResize|W Resize Invalid(Ty");
        const tagDBLRECT b1 = t.GetBodyRect();
        EXPECT_EQ(b1.left, b0.left);
        EXPECT_EQ(b1.right, b0.right);
        EXPECT_DOUBLE_EQ(b1.bottom - b1.top, 2 * (b0.bottom - b0.top));
        // With both axes empty nothing can be scaled: the result is 0 and each axis logs a line,
        // bringing the total from 1 to 3.
        EXPECT_EQ(t.Resize(tagDBLRECT{0, 0, 0, 0}, tagDBLRECT{0, 0, 0, 0}, 0), 0);
        EXPECT_EQ(log.lines.size(), 3u);
    }
    // The glyphs follow the new height at the next rendering.
    ASSERT_EQ(t.Create(), 1);
    // The default size 32 doubled. Resize changed just the body; the characters take the new size
    // in Create.
    EXPECT_NEAR(t.GetTextDrawChar(0)->GetSize(), 64, 1);

    // A body squashed to no height gives no scale: nothing is divided by it.
    CCptDrawText flat;
    Make(flat, u"ab");
    // Top and bottom are both 50, which gives the body zero height.
    flat.FitRect(2, 0, 50, 0, 50, 0);
    ASSERT_EQ(flat.Create(), 1);
    EXPECT_EQ(flat.GetTextDrawChar(0)->GetSize(), 32);
    EXPECT_EQ(flat.GetTextDrawChar(0)->GetWidthPer(), 100);
    EXPECT_EQ(flat.GetBasePosY(), 32);
}

TEST_F(CptDrawTextGeom, MovesCarryTheBaseAndTheBody)
{
    CCptDrawText t;
    Make(t, u"ab");
    const tagDBLRECT b0 = t.GetBodyRect();
    const LONG x0 = t.GetX();
    EXPECT_EQ(t.Move(10, 20, 1, 1), 1);
    EXPECT_EQ(t.GetX(), x0 + 10);
    EXPECT_EQ(t.GetBasePosX(), 10);
    // The default base y 32 plus 20. Object, block and body have to move together, or the next
    // layout would bring the text back to its old place.
    EXPECT_EQ(t.GetBasePosY(), 52);
    EXPECT_EQ(t.GetDrawText()->GetBasePosY(), 52);
    EXPECT_EQ(t.GetBodyRect().left, b0.left + 10);
    // Each way of moving is tried on a locked text and must return 0. The base x of 10 afterwards
    // comes from the move made before the lock.
    t.SetLock(1);
    EXPECT_EQ(t.Move(10, 20, 1, 1), 0);
    EXPECT_EQ(t.MovePoint(4, tagDBLPOINT{0, 0}, 0), 0);
    EXPECT_EQ(t.MovePosition(0, 0, 0, 10, 10), 0);
    EXPECT_EQ(t.MovePointAdd(KW_VK_UP, 2), 0);
    EXPECT_EQ(t.GetBasePosX(), 10);
}

TEST_F(CptDrawTextGeom, MovePositionWithATextBoxAlignsTheBody)
{
    CCptDrawText t;
    t.SetTextBoxType(1);
    t.SetTextBoxRight(10);
    t.SetTextBoxBottom(10);
    Make(t, u"abcd");
    // Position 104 centres the body in the 1000 by 800 area, at 500, 400, whatever the size of the
    // text box, here 10 by 10.
    EXPECT_EQ(t.MovePosition(104, 0, 0, 1000, 800), 1);
    const tagDBLRECT b = t.GetBodyRect();
    EXPECT_NEAR((b.left + b.right) / 2, 500, 1);
    EXPECT_NEAR((b.top + b.bottom) / 2, 400, 1);
}

TEST_F(CptDrawTextGeom, DraftModeBuildsAndDropsTheDraftBlock)
{
    CCptDrawText t;
    Type(t, u"abc");
    t.SetLineSpace(12);
    t.ChangeDraftMode(4);
    EXPECT_EQ(t.GetDraftMode(), 4);
    EXPECT_EQ(t.GetDrawTextDraft()->GetLength(), 3);
    // Lengths are divided by the draft factor: line space 12 / 4 is 3, and character size 32 / 4
    // is 8.
    EXPECT_EQ(t.GetDrawTextDraft()->GetLineSpace(), 3);
    EXPECT_EQ(t.GetDrawTextDraft()->GetDrawChar(0)->GetSize(), 8);
    EXPECT_EQ(t.GetTextDrawChar2(0), t.GetDrawTextDraft()->GetDrawChar(0));
    ASSERT_EQ(t.Create(), 1);
    EXPECT_GT(t.GetWidth(), 30);
    // Mode 1 would mean no reduction, so it is stored as 0 and the draft block is emptied. Typing
    // afterwards must not fill it again, and GetTextDrawChar2 falls back to the full-size
    // character.
    t.ChangeDraftMode(1);
    EXPECT_EQ(t.GetDraftMode(), 0);
    EXPECT_EQ(t.GetDrawTextDraft()->GetLength(), 0);
    EXPECT_EQ(t.GetTextDrawChar2(0), t.GetTextDrawChar(0));
    Type(t, u"d");
    EXPECT_EQ(t.GetDrawTextDraft()->GetLength(), 0);
    ASSERT_EQ(t.Create(), 1);
}

TEST_F(CptDrawTextGeom, GridMoveTakesTheSmallerCorrection)
{
    // Left edge -15 needs -5 and right edge 5 needs +5, halves rounding away from zero. For 3 and
    // 21 the corrections are -3 and -1, so the right edge wins. For 4 and 30 the right edge is
    // already on a line and the answer is 0.
    const struct { double l, r, dx, want; } cases[] = {
        {-15, 5, 0, -5},   // a tie takes the left edge
        {3, 21, 0, -1},    // the right edge is nearer a grid line
        {4, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.l);
        CCptDrawText t;
        // Sets the body directly, so the edges are exact and no font takes part.
        t.FitRect(3, c.l, 0, c.r, 10, 0);
        EXPECT_EQ(t.GetGridMoveAdd(c.dx, 0, 10, 10).x, c.want);
    }
}

TEST_F(CptDrawTextGeom, KeyboardResizeSteps)
{
    CCptDrawText t;
    Make(t, u"ab");
    EXPECT_EQ(t.MovePointAdd(KW_VK_RIGHT, 10), 1);
    EXPECT_EQ(t.GetTextDrawChar(0)->GetWidthPer(), 110);
    EXPECT_EQ(t.MovePointAdd(KW_VK_UP, 4), 1);
    EXPECT_EQ(t.GetTextDrawChar(1)->GetSize(), 36);
    CCptDrawObject::SetKeyMovePointDir(2);
    // With direction 2, Up shrinks the text instead: size 36 goes back to 32, and the base ends at
    // 28, 4 above its default.
    EXPECT_EQ(t.MovePointAdd(KW_VK_UP, 4), 1);
    EXPECT_EQ(t.GetTextDrawChar(1)->GetSize(), 32);
    EXPECT_EQ(t.GetBasePosY(), 28);
    CCptDrawObject::SetKeyMovePointDir(0);
}

TEST_F(CptDrawTextGeom, RotationKeepsTheBodyCentre)
{
    CCptDrawText t;
    Make(t, u"abcd");
    const tagDBLRECT b0 = t.GetBodyRect();
    t.MoveMouseRotationAngle(30);
    const tagDBLRECT b1 = t.GetBodyRect();
    EXPECT_NEAR((b0.left + b0.right) / 2, (b1.left + b1.right) / 2, 1.5);
    EXPECT_NEAR((b0.top + b0.bottom) / 2, (b1.top + b1.bottom) / 2, 1.5);
    // The block holds the angle in tenths of a degree, so 30 becomes 300.
    EXPECT_EQ(t.GetDrawText()->GetEscapement(), 300);
    // The point lies 10 right of the base and 10 above it. As y grows downwards, 45 shows that
    // angles count anticlockwise.
    EXPECT_NEAR(t.CalcRotateAngle(tagDBLPOINT{t.GetBasePosX() + 10, t.GetBasePosY() - 10}), 45, 0.01);
}

TEST_F(CptDrawTextGeom, SelectionsPastTheTextSelectWhatTheTextHolds)
{
    CCptDrawText t;
    Make(t, u"abc");
    // The text has 3 characters, so both ends are limited to 0 to 3: 5 to 7 collapses to an empty
    // selection at 3, and -2 to 2 becomes 0 to 2. Just the block's copy is read here, because
    // layout and drawing work from it.
    const std::vector<std::pair<std::pair<LONG, LONG>, std::pair<LONG, LONG>>> cases = {
        {{5, 7}, {3, 3}},
        {{3, 9}, {3, 3}},
        {{1, 9}, {1, 3}},
        {{-2, 2}, {0, 2}},
    };
    for (const auto& [sel, expected] : cases) {
        t.SetSel(sel.first, sel.second);
        const CDrawText2* pBlock = t.GetDrawText();
        EXPECT_EQ(std::make_pair(LONG(pBlock->GetSelStart()), LONG(pBlock->GetSelEnd())), expected)
            << sel.first << "," << sel.second;
    }
}
