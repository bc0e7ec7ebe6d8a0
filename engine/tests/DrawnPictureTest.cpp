#include "engine/layers/DrawnPicture.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/tests/LayerDocFixture.h"

namespace {

void Put(CTestBlock& b, LONG x, LONG y, DWORD dw)
{
    CKWFrameBuffer* pFb = b.GetFrameBuffer();
    pFb->GetBufferDWord()[size_t(y) * pFb->GetWidth() + size_t(x)] = dw;
}

// The block drawn over a backdrop of distinct opaque and half-transparent
// pixels, as the layer image would hold it.
CKWFrameBuffer DrawnOver(CTestBlock& b)
{
    CKWFrameBuffer fb(200, 100, 1);
    DWORD* p = fb.GetBufferDWord();
    for (size_t i = 0; i < size_t(200) * 100; ++i) p[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | DWORD(i * 2654435761u & 0xFFFFFF);
    b.Draw(&fb, 0, 0);
    return fb;
}

} // namespace

TEST(DrawnPicture, ChangedBoxCoversEveryChangedPixelAndNoMore)
{
    // A 64-pixel-wide block (two compared blocks of pixels a row) with a
    // transparent right half, edited after its picture was taken. Outside
    // the box found, drawing the old and the new picture over the same
    // backdrop gives the same pixels; the box is the least that does.
    const struct {
        const char* what;
        std::function<void(CTestBlock&)> edit;
        bool bKnown;
        CRect rc;
    } cases[] = {
        {"nothing changed", [](CTestBlock&) {}, true, CRect()},
        {"one pixel", [](CTestBlock& b) { Put(b, 40, 7, 0xFF00FF00); }, true, CRect(50, 17, 51, 18)},
        {"two pixels far apart", [](CTestBlock& b) { Put(b, 1, 2, 0x40102030); Put(b, 63, 18, 0xFF112233); },
         true, CRect(11, 12, 74, 29)},
        {"widened by a transparent strip", [](CTestBlock& b) {
             b.SetWidth(96);
             b.Create();
             for (LONG y = 0; y < 20; ++y)
                 for (LONG x = 32; x < 96; ++x) Put(b, x, y, 0);
         }, true, CRect()},
        {"widened by pixels", [](CTestBlock& b) {
             b.SetWidth(96);
             b.Create();
             for (LONG y = 0; y < 20; ++y)
                 for (LONG x = 32; x < 96; ++x) Put(b, x, y, x == 90 && y == 4 ? 0xFF0000FF : 0);
         }, true, CRect(100, 14, 101, 15)},
        {"narrowed to its solid half", [](CTestBlock& b) { b.SetWidth(32); }, true, CRect()},
        {"narrowed into the solid half", [](CTestBlock& b) { b.SetWidth(20); }, true, CRect(30, 10, 42, 30)},
        {"moved down a row", [](CTestBlock& b) { b.Move(0, 1, 1, 0); }, true, CRect(10, 10, 42, 31)},
        {"hidden", [](CTestBlock& b) { b.SetVisible(0); }, true, CRect(10, 10, 42, 30)},
        {"drawn by copying", [](CTestBlock& b) { b.SetCopyMode(0); }, false, CRect()},
        {"not created", [](CTestBlock& b) { b.SetCreated(0); }, false, CRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestBlock b(1, 10, 10, 64, 20, 0xFF406080);
        b.Create();
        for (LONG y = 0; y < 20; ++y)
            for (LONG x = 32; x < 64; ++x) Put(b, x, y, 0);
        const CKWFrameBuffer before = DrawnOver(b);
        CDrawnPicture picture;
        picture.Take(&b);
        c.edit(b);
        CRect rc(1, 2, 3, 4);
        ASSERT_EQ(picture.ChangedBox(&b, rc), c.bKnown);
        if (!c.bKnown) continue;
        EXPECT_TRUE(rc.EqualRect(&c.rc)) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
        b.SetCreated(1);
        const CKWFrameBuffer after = DrawnOver(b);
        for (LONG y = 0; y < 100; ++y)
            for (LONG x = 0; x < 200; ++x) {
                const size_t i = size_t(y) * 200 + size_t(x);
                if (!rc.PtInRect(CPoint(x, y))) {
                    ASSERT_EQ(before.GetBufferDWord()[i], after.GetBufferDWord()[i]) << x << "," << y;
                }
            }
    }
}
