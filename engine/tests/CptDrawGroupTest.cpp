/*
 * Drives a draw group through blocks of known size, colour and coverage, then reads back
 * rectangles, pixels, counts and log lines. A typical test adds blocks to a closed group, calls
 * Create, and compares. Create skips members still marked as created, so a test that changes a
 * block's size clears that mark before rendering again. A resize of a closed group likewise
 * reaches its members at the next Create. Initial open state, eco mode and key direction are
 * static and shared between tests, so whoever changes one puts it back.
 */
#include "engine/objects/CptDrawGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/objects/CptDrawBox.h"
#include "system/tests/NetTestSupport.h"

namespace {

// A member with a picture of its own: a w x h block of one colour at its
// frame position, an optional transparent hole, and the block's key as
// its coverage. It counts its renders and answers a preset grid snap.
class CBlock : public CCptDrawObject {
public:
    CBlock(LONG x, LONG y, LONG w, LONG h, DWORD dwColor = 0xFF204080) : m_w(w), m_h(h), m_dwColor(dwColor)
    {
        m_nX = x;
        m_nY = y;
    }
    // Rebuilds picture, coverage and size from m_w and m_h. A test grows a block by changing those
    // two, calling SetCreated(0) and rendering the group again.
    int Create() override
    {
        ++m_nCreates;
        m_nCreated = 1;
        m_FrameBuffer.DeleteFrameBuffer();
        m_FrameBuffer.CreateFrameBuffer(m_w, m_h, 1);
        m_FrameBuffer.ClearCol(m_dwColor);
        m_Gray.Delete();
        m_Gray.Create(m_w, m_h);
        for (LONG r = 0; r < m_h; ++r)
            for (LONG c = 0; c < m_w; ++c) {
                // Right and bottom are exclusive: {10, 10, 20, 20} clears columns and rows 10 to
                // 19, and the default rectangle of zeros contains no pixel.
                const bool bHole = c >= m_hole.left && c < m_hole.right && r >= m_hole.top && r < m_hole.bottom;
                DWORD& px = m_FrameBuffer.GetBufferDWord()[size_t(r) * m_w + c];
                // Clears the key byte and leaves the colour, so the hole is transparent but not
                // black.
                if (bHole) px &= 0x00FFFFFF;
                // A coverage row is m_dwLineByte bytes long, which need not equal the width, so
                // the two buffers are indexed separately. A preset m_nGray wins over the key and
                // fills the hole as well.
                m_Gray.m_pData[size_t(r) * m_Gray.m_dwLineByte + c] = m_nGray >= 0 ? BYTE(m_nGray) : BYTE(px >> 24);
            }
        m_nWidth = m_w;
        m_nHeight = m_h;
        return 1;
    }
    CKWGrayBitmap* GetWholeGray() override { return &m_Gray; }
    // The body is exactly the block, with no margin, so expected group rectangles follow directly
    // from the numbers passed to Add.
    tagDBLRECT GetBodyRect() override { return {double(m_nX), double(m_nY), double(m_nX + m_w), double(m_nY + m_h)}; }
    RECT GetBodyFBRect() override { return {m_nX, m_nY, m_nX + m_w, m_nY + m_h}; }
    // Maps the block from the rectangle before to the one after. With x 0 to 100 becoming 0 to
    // 200, a block at x = 10 and 50 wide goes to x = 20 and 100 wide. The rectangle before needs a
    // width and height other than 0, since both are divisors.
    int Resize(tagDBLRECT b, tagDBLRECT a, int) override
    {
        const double sx = (a.right - a.left) / (b.right - b.left), sy = (a.bottom - a.top) / (b.bottom - b.top);
        m_nX = LONG((m_nX - b.left) * sx + a.left);
        m_nY = LONG((m_nY - b.top) * sy + a.top);
        m_w = LONG(m_w * sx);
        m_h = LONG(m_h * sy);
        return 1;
    }
    // Ignores the movement and returns the preset snap, so the test sees purely how the group
    // combines its members' answers.
    tagDBLPOINT GetGridMoveAdd(double, double, double, double) override { return m_grid; }

    LONG m_w, m_h;
    DWORD m_dwColor;
    RECT m_hole = {0, 0, 0, 0};
    // -1 means no preset: the coverage is then taken from each pixel's key.
    int m_nGray = -1;
    int m_nCreates = 0;
    tagDBLPOINT m_grid = {0, 0};
    CKWGrayBitmap m_Gray;
};

// The pixel operations, reached for the comparison with the plain rule.
struct CGroupPixels : CCptDrawGroup {
    using CCptDrawGroup::ClearKeyBox;
    using CCptDrawGroup::MixGrayBox;
    using CCptDrawGroup::MixKeyBox;
};

struct CTestGroup : CCptDrawGroup {
    // Groups start open by default. Closing this one makes moves and resizes act on the group as a
    // whole.
    CTestGroup() { SetOpen(0); }
    // The pointer returned is for changing the block and reading its counters; the block stays a
    // member of the group.
    CBlock* Add(LONG x, LONG y, LONG w, LONG h)
    {
        auto* p = new CBlock(x, y, w, h);
        AddGroup(p);
        return p;
    }
    // Writes to the selection list directly, without a range or duplicate check, so the index has
    // to be valid and not yet selected.
    void Select(UINT i) { m_aActiveObject.push_back(i); }
};

// Does no bounds check: a coordinate outside the picture reads another row or past the buffer.
DWORD Pixel(CKWFrameBuffer& fb, LONG x, LONG y) { return fb.GetBufferDWord()[size_t(y) * fb.GetWidth() + x]; }
BYTE Gray(CKWGrayBitmap* g, LONG x, LONG y) { return g->m_pData[size_t(y) * g->m_dwLineByte + x]; }

TEST(CptDrawGroup, DefaultsFollowTheInitialOpenSetting)
{
    EXPECT_EQ(CCptDrawGroup::GetInitOpen(), 1);
    EXPECT_EQ(CCptDrawGroup().IsOpen(), 1);
    CCptDrawGroup::SetInitOpen(0);
    CCptDrawGroup g;
    // Restored at once, before the checks. The group took its open state at construction, so it
    // stays closed.
    CCptDrawGroup::SetInitOpen(1);
    EXPECT_EQ(g.IsOpen(), 0);
    EXPECT_EQ(g.GetType(), 10);
    EXPECT_EQ(g.GetHollowOut(), 1);
    EXPECT_EQ(g.GetApplyHideObject(), 1);
    EXPECT_EQ(g.GetObjectW(0), nullptr);
}

TEST(CptDrawGroup, RendersMembersOnceAndDrawsTheirPicture)
{
    CTestGroup g;
    CBlock* a = g.Add(100, 50, 40, 30);
    ASSERT_EQ(g.Create(), 1);
    EXPECT_EQ(a->m_nCreates, 1);
    EXPECT_EQ(g.IsCreated(), 1);
    const CBox box = g.GetBodyBox();
    EXPECT_EQ(box.x, 100);
    EXPECT_EQ(box.y, 50);
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 30);
    // The figure shows the members' picture at the body.
    CKWFrameBuffer* pFb = g.GetFrameBuffer();
    ASSERT_FALSE(pFb->IsBuffer());
    // The frame may begin elsewhere than the body, so the page point (120, 65) is turned into
    // buffer coordinates by taking off the group's position.
    EXPECT_EQ(Pixel(*pFb, 100 + 20 - g.GetX(), 50 + 15 - g.GetY()), 0xFF204080u);
    g.Create();
    EXPECT_EQ(a->m_nCreates, 1);
}

TEST(CptDrawGroup, EcoModeWithoutEnableLeavesTheGroupUnbuilt)
{
    CTestGroup g;
    CBlock* a = g.Add(0, 0, 10, 10);
    CDrawInfo::SetEcoMode(1);
    g.SetEnableCreate(0);
    // Create returns 1 although nothing is built, so IsCreated and the block's counter are what
    // show the skipped work.
    EXPECT_EQ(g.Create(), 1);
    CDrawInfo::SetEcoMode(0);
    EXPECT_EQ(g.IsCreated(), 0);
    EXPECT_EQ(a->m_nCreates, 0);
}

TEST(CptDrawGroup, HiddenLastMemberFollowsApplyHide)
{
    const struct { const char* what; int nApplyHide; int nCount; LONG nRight; DWORD dwKeyAtHidden; } cases[] = {
        {"hidden left out", 1, 1, 20, 0},
        {"hidden drawn", 0, 2, 60, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGroup g;
        g.Add(0, 0, 20, 20);
        // The hidden block spans x 40 to 60. Left out, the body ends at 20; drawn, it ends at 60.
        g.Add(40, 0, 20, 20)->SetVisible(0);
        g.SetApplyHideObject(c.nApplyHide);
        g.Create();
        EXPECT_EQ(g.Create_GetObjectCnt(), c.nCount);
        EXPECT_EQ(g.GetBodyBox().x + g.GetBodyBox().width, c.nRight);
        CKWFrameBuffer composite;
        g.Create_FrameBuffer(&composite);
        EXPECT_EQ(Pixel(composite, 5, 5) >> 24, 0xFFu);
        // Column 45 exists only in the wider picture. In one 20 pixels wide, index 5 * 20 + 45 =
        // 145 would fall into row 7.
        if (c.nRight > 45) { EXPECT_EQ(Pixel(composite, 45, 5) >> 24, c.dwKeyAtHidden); }
    }
}

TEST(CptDrawGroup, ClippingByACircleKeepsTheKeyInsideItsFrame)
{
    CTestGroup g;
    g.Add(0, 0, 100, 100);
    auto* pCircle = new CCptDrawEllipse;
    pCircle->SetLeft(20), pCircle->SetTop(30), pCircle->SetRight(60), pCircle->SetBottom(70);
    g.AddGroup(pCircle);
    g.SetClippingMask(1);
    g.Create();
    CKWFrameBuffer composite;
    g.Create_FrameBuffer(&composite);
    CKWFrameBuffer* pMask = pCircle->GetFrameBuffer();
    ASSERT_FALSE(pMask->IsBuffer());
    const CBox box = g.GetBodyBox();
    // The composite begins at the corner of the body box, so this is where the circle's own
    // picture lies within it.
    const LONG dx = pCircle->GetX() - box.x, dy = pCircle->GetY() - box.y;
    const LONG mw = LONG(pMask->GetWidth()), mh = LONG(pMask->GetHeight());
    int nInside = 0;
    for (LONG y = 0; y < LONG(composite.GetHeight()); ++y)
        for (LONG x = 0; x < LONG(composite.GetWidth()); ++x) {
            const DWORD px = Pixel(composite, x, y);
            const bool bIn = x >= dx && x < dx + mw && y >= dy && y < dy + mh;
            if (!bIn) {
                ASSERT_EQ(px >> 24, 0u) << x << "," << y;
                continue;
            }
            const DWORD k = Pixel(*pMask, x - dx, y - dy) >> 24;
            // The block's key is 255, so the product is simply the mask's key: k = 128 gives 128,
            // and the soft rim of the circle carries over.
            ASSERT_EQ(px >> 24, 255 * k / 255) << x << "," << y;
            // The mask itself is not drawn: the colour is the block's.
            ASSERT_EQ(px & 0xFFFFFF, 0x204080u);
            nInside += k == 255;
        }
    // Guards against an empty pass: with a mask that is nowhere fully opaque, the loop above would
    // prove little.
    EXPECT_GT(nInside, 0);

    // With the block hidden only the mask takes part: it is drawn, unclipped.
    g.GetObjectW(0)->SetVisible(0);
    g.Create();
    EXPECT_EQ(g.Create_GetObjectCnt(), 1);
    g.Create_FrameBuffer(&composite);
    // The body box now surrounds just the circle, so the offsets from before no longer hold and
    // are worked out again.
    const LONG ex = pCircle->GetX() - g.GetBodyBox().x, ey = pCircle->GetY() - g.GetBodyBox().y;
    const LONG cx = mw / 2, cy = mh / 2;
    EXPECT_EQ(Pixel(composite, ex + cx, ey + cy), Pixel(*pMask, cx, cy));
    EXPECT_EQ(Pixel(*pMask, cx, cy) >> 24, 0xFFu);
}

TEST(CptDrawGroup, HollowOutCutsTheCoverageWhereTheCutterIsTransparent)
{
    const struct { const char* what; int nHollow; BYTE hole, solid; } cases[] = {
        {"hollow out", 1, 100, 255},
        {"saturated sum", 0, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGroup g;
        g.Add(0, 0, 40, 40)->m_nGray = 200;
        CBlock* cutter = g.Add(0, 0, 40, 40);
        cutter->m_nGray = 100;
        cutter->m_hole = {10, 10, 20, 20};
        cutter->SetCopyMode(2);
        g.SetHollowOut(c.nHollow);
        g.Create();
        g.Create_GrayBitmap();
        CKWGrayBitmap* pCov = g.GetWholeGray();
        // Inside the hole, hollow out removes the 200 below and leaves the cutter's own 100.
        // Without it, 200 + 100 = 300 is capped at 255, as it is outside the hole in both rows.
        EXPECT_EQ(Gray(pCov, 15, 15), c.hole);
        EXPECT_EQ(Gray(pCov, 30, 30), c.solid);
    }
}

TEST(CptDrawGroup, AlignTypeNineHoldsTheBottomRightCorner)
{
    CTestGroup g;
    g.Add(0, 0, 50, 20);
    CBlock* grows = g.Add(60, 0, 50, 20);
    g.Create();
    g.ChangeAlignType(9);
    EXPECT_EQ(g.GetAlignX(), 110);
    EXPECT_EQ(g.GetAlignY(), 20);
    // The block grows from 50 x 20 to 80 x 30, which would push the corner from (110, 20) to (140,
    // 30). The group shifts by (-30, -10) to hold it, so this block's x goes from 60 to 30.
    grows->m_w += 30, grows->m_h += 10;
    // Without this, Create would take the block as already rendered and miss the new size.
    grows->SetCreated(0);
    g.Create();
    const CBox box = g.GetBodyBox();
    EXPECT_EQ(box.x + box.width, 110);
    EXPECT_EQ(box.y + box.height, 20);
    EXPECT_EQ(grows->GetX(), 30);
}

TEST(CptDrawGroup, TextGroupKeepsGapsWhenAMemberGrows)
{
    CTestGroup g;
    g.Add(0, 0, 50, 20);
    CBlock* second = g.Add(60, 0, 50, 20);
    CBlock* third = g.Add(120, 0, 50, 20);
    g.SetTextGroup(1);
    g.Create();
    // The first render takes mode 1, measures the gaps and leaves 2; later renders keep those
    // gaps.
    EXPECT_EQ(g.GetTextGroup(), 2);
    EXPECT_EQ(second->GetRelativePos(), 5);
    EXPECT_EQ(third->GetRelativePos(), 5);
    EXPECT_EQ(third->GetRelativeX(), -10);
    second->m_w += 20;
    second->SetCreated(0);
    g.Create();
    // The second block now ends at 60 + 70 = 130, and the gap of 10 puts the third at 140.
    EXPECT_EQ(third->GetX(), 140);
}

TEST(CptDrawGroup, ClosedResizeMapsThePointRectangleAndMembersFollowOnce)
{
    // Set up before the group so that it catches log lines from the whole test.
    nettest::CLogCapture log;
    CTestGroup g;
    CBlock* a = g.Add(10, 10, 50, 30);
    g.Create();
    ASSERT_EQ(g.GetPointRect().left, 10);
    ASSERT_EQ(g.GetPointRect().right, 60);
    // x is doubled and y is kept: 10 to 60 becomes 20 to 120, while 10 to 40 stays. The block
    // itself still stands at 10 until the next Create.
    EXPECT_EQ(g.Resize({0, 0, 100, 50}, {0, 0, 200, 50}, 0), 1);
    const RECT r = g.GetPointRect();
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(a->GetX(), 10);
    g.Create();
    EXPECT_EQ(a->GetX(), 20);
    EXPECT_EQ(a->m_w, 100);
    EXPECT_EQ(a->m_nCreates, 2);
    g.Create();
    // Still 100 and not 200: the pending resize was used up by the render before.
    EXPECT_EQ(a->m_w, 100);
    EXPECT_TRUE(log.Lines().empty());

    // A zero-width target logs the width line and scales the height only.
    EXPECT_EQ(g.Resize({0, 0, 100, 50}, {0, 0, 0, 100}, 0), 1);
    const RECT h = g.GetPointRect();
    EXPECT_EQ(h.left, 20);
    EXPECT_EQ(h.right, 120);
    EXPECT_EQ(h.top, 20);
    EXPECT_EQ(h.bottom, 80);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, u"W Resize Invalid(Type:10, Before:l=0.000, r=100.000, After:l=0.000, r=0.000)");
    EXPECT_EQ(lines[0].source, u"CheckResize");
}

TEST(CptDrawGroup, MoveCarriesEveryMemberEvenLockedOnes)
{
    CTestGroup g;
    CBlock* a = g.Add(100, 50, 20, 20);
    CBlock* b = g.Add(130, 60, 20, 20);
    b->SetLock(1);
    g.Create();
    ASSERT_EQ(g.GetX(), 100);
    ASSERT_EQ(g.GetY(), 50);
    // With the third argument 0 the numbers are a target, not a distance. The group goes from
    // (100, 50) to (300, 200), so each member moves by (200, 150).
    EXPECT_EQ(g.Move(300, 200, 0, 1), 1);
    EXPECT_EQ(a->GetX(), 300);
    EXPECT_EQ(a->GetY(), 200);
    EXPECT_EQ(b->GetX(), 330);
    EXPECT_EQ(b->GetY(), 210);
    EXPECT_EQ(g.GetX(), 300);
    g.SetLock(1);
    // A lock on the group itself refuses both kinds of move, unlike a lock on a member.
    EXPECT_EQ(g.Move(5, 5, 1, 1), 0);
    EXPECT_EQ(g.MoveAll(5, 5, 1, 1), 0);
    EXPECT_EQ(g.GetPointCnt(), 0);
}

TEST(CptDrawGroup, OpenGroupMovesOnlyItsSelection)
{
    CTestGroup g;
    CBlock* a = g.Add(0, 0, 20, 20);
    CBlock* b = g.Add(40, 0, 20, 20);
    g.SetOpen(1);
    g.Select(1);
    EXPECT_EQ(g.Move(5, 7, 1, 1), 1);
    EXPECT_EQ(a->GetX(), 0);
    EXPECT_EQ(b->GetX(), 45);
    EXPECT_EQ(b->GetY(), 7);
    g.SetOpen(0);
    // Closing the group drops its selection.
    EXPECT_EQ(g.GetActiveObjectCnt(), 0);
}

TEST(CptDrawGroup, DraftModeDrawsSmallAndEnlarges)
{
    CTestGroup g;
    g.Add(10, 20, 40, 30);
    g.ChangeDraftMode(2);
    g.Create();
    const RECT r = g.GetPointRect();
    EXPECT_EQ(r.left, g.GetX());
    EXPECT_EQ(r.right, g.GetX() + g.GetWidth());
    // Draft mode 2 keeps the position and width even. Rounding may widen the frame, which is why
    // the test asks for at least 40.
    EXPECT_EQ(g.GetX() % 2, 0);
    EXPECT_EQ(g.GetWidth() % 2, 0);
    EXPECT_GE(g.GetWidth(), 40);
    // Picture and coverage both have the full frame width again, not the smaller one they were
    // drawn at.
    EXPECT_EQ(LONG(g.GetFrameBuffer()->GetWidth()), g.GetWidth());
    EXPECT_EQ(g.GetWholeGray()->m_nWidth, g.GetWidth());
}

TEST(CptDrawGroup, KeyResizeMovesTheEdgeTheDirectionNames)
{
    const struct { int nDir; LONG top, bottom; } cases[] = {{0, 5, 40}, {1, 5, 40}, {2, 10, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nDir);
        CTestGroup g;
        g.Add(10, 10, 50, 30);
        g.Create();
        CCptDrawObject::SetKeyMovePointDir(c.nDir);
        EXPECT_EQ(g.MovePointAdd(KW_VK_UP, 5), 1);
        // The direction is static, so it is put back before the checks and cannot leak into the
        // next row.
        CCptDrawObject::SetKeyMovePointDir(0);
        // The block spans y 10 to 40. Key up by 5 moves the top to 5 for directions 0 and 1, and
        // the bottom to 35 for direction 2.
        EXPECT_EQ(g.GetPointRect().top, c.top);
        EXPECT_EQ(g.GetPointRect().bottom, c.bottom);
    }
}

TEST(CptDrawGroup, GridAndHandlesAnswerForTheWholeGroup)
{
    CTestGroup g;
    g.Add(0, 0, 10, 10)->m_grid = {3, -2};
    g.Add(20, 0, 10, 10)->m_grid = {-1, 4};
    const tagDBLPOINT snap = g.GetGridMoveAdd(0, 0, 10, 10);
    // Each axis is decided separately: x comes from the second member, y from the first.
    EXPECT_EQ(snap.x, -1);
    EXPECT_EQ(snap.y, -2);
    // An index without a handle gives (-1, -1).
    EXPECT_EQ(g.GetPoint(9).x, -1);
    EXPECT_EQ(g.GetPoint(9).y, -1);
    // One selected member answers for the handles.
    g.Create();
    g.Select(1);
    EXPECT_EQ(g.GetPointCnt(), 0);
    EXPECT_EQ(g.GetGridMoveAdd(0, 0, 10, 10).x, -1);
}

TEST(CptDrawGroup, EightAtATimeOperationsEqualThePixelRule)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Widths below, at and just above one step of eight, and 31 = 3 * 8 + 7 for several steps with
    // a long remainder.
    for (LONG w : {1, 7, 8, 9, 31}) {
        SCOPED_TRACE(w);
        CKWGrayBitmap cov, mask, base;
        // Three columns wider and one row taller than the mask, so there is a border that the mix
        // at (2, 1) must leave untouched.
        cov.Create(w + 3, 5);
        mask.Create(w, 4);
        for (DWORD i = 0; i < cov.m_dwSize; ++i) cov.m_pBuffer[i] = BYTE(rng());
        for (DWORD i = 0; i < mask.m_dwSize; ++i) mask.m_pBuffer[i] = BYTE(rng());
        // Kept before the mix, because MixGrayBox writes its result into cov itself.
        base = cov;
        CGroupPixels::MixGrayBox(&cov, 2, 1, &mask);
        for (LONG y = 0; y < cov.m_nHeight; ++y)
            for (LONG x = 0; x < cov.m_nWidth; ++x) {
                const bool bIn = x >= 2 && x < 2 + w && y >= 1 && y < 5;
                const unsigned v = Gray(&base, x, y);
                // The product is divided by 255 and cut, not rounded: 1 * 254 / 255 is 0.
                const unsigned want = bIn ? Gray(&mask, x - 2, y - 1) * v / 255 : v;
                ASSERT_EQ(Gray(&cov, x, y), want) << x << "," << y;
            }
        // The saturating add of the coverage.
        CKWGrayBitmap sum = base;
        ASSERT_EQ(CDrawGraph2::ApendGrayBitmap(&sum, &mask, 1, 1, 0), 1);
        for (LONG y = 0; y < mask.m_nHeight; ++y)
            for (LONG x = 0; x < w; ++x)
                ASSERT_EQ(Gray(&sum, x + 1, y + 1), std::min(255, Gray(&base, x + 1, y + 1) + Gray(&mask, x, y)));
    }
    // Every pair of bytes.
    CKWGrayBitmap one, m;
    one.Create(256, 1);
    m.Create(256, 1);
    for (int a = 0; a < 256; ++a) {
        // Both rows are filled again for each value, since the mix overwrites the first one.
        for (int b = 0; b < 256; ++b) one.m_pData[b] = BYTE(b), m.m_pData[b] = BYTE(a);
        CGroupPixels::MixGrayBox(&one, 0, 0, &m);
        for (int b = 0; b < 256; ++b) ASSERT_EQ(one.m_pData[b], a * b / 255) << a << "," << b;
    }
}

TEST(CptDrawGroup, KeyBoxesClipToTheFrameBuffer)
{
    CKWFrameBuffer fb(4, 3, 0), mask(3, 3, 0);
    fb.ClearCol(0xC0112233);
    mask.ClearCol(0x80000000);
    // The box asks for 10 x 10 from column 3, but the buffer is 4 x 3, so just column 3 loses its
    // key.
    CGroupPixels::ClearKeyBox(&fb, 3, 0, 10, 10);
    // The mask covers columns 0 to 2 from row 1 on; its third row falls below the buffer and is
    // cut off. The key becomes 192 * 128 / 255 = 96.
    CGroupPixels::MixKeyBox(&fb, 0, 1, &mask);
    EXPECT_EQ(Pixel(fb, 3, 0), 0x00112233u);
    EXPECT_EQ(Pixel(fb, 0, 0), 0xC0112233u);
    EXPECT_EQ(Pixel(fb, 1, 2) >> 24, 0xC0u * 0x80u / 255);
    EXPECT_EQ(Pixel(fb, 3, 2), 0x00112233u);
}

} // namespace
