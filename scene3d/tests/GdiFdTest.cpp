// The 3D server's drawing pages: packed colours, text coloured in over its
// edge and shadow, and rectangles copied out within the page.
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/gdifd64/GdiFd.h"

namespace {

struct CPageHolder {
    CPageHolder() : p(GdiFdCreatePage()) {}
    ~CPageHolder() { GdiFdReleasePage(p); }
    CGdiFdPage* p;
};

int Count(const std::vector<uint32_t>& v, uint32_t n)
{
    int c = 0;
    for (uint32_t x : v) c += x == n;
    return c;
}

TEST(GdiFdPage, SizesAndCopiesStayWithinThePage)
{
    CPageHolder page;
    ASSERT_NE(page.p, nullptr);
    EXPECT_EQ(page.p->Create(nullptr, 0, 10), -1);
    EXPECT_EQ(page.p->Create(nullptr, 1025, 10), -1);
    ASSERT_EQ(page.p->Create(nullptr, 1024, 1024), 0);
    page.p->Clear(0x80FF2010u);
    std::vector<uint32_t> out(4 * 4, 7);
    // Half outside on the top left: only the inside quarter is written.
    ASSERT_EQ(page.p->CopyOut(-2, -2, 4, 4, out.data()), 0);
    EXPECT_EQ(Count(out, 0x80FF2010u), 4);
    EXPECT_EQ(out[15], 0x80FF2010u);
    EXPECT_EQ(out[0], 7u);
    // The packed colour is the pixel's blue, green, red, alpha bytes.
    const auto* b = reinterpret_cast<const uint8_t*>(&out[15]);
    EXPECT_EQ((std::vector<int> {b[0], b[1], b[2], b[3]}), (std::vector<int> {0x10, 0x20, 0xFF, 0x80}));
    EXPECT_EQ(page.p->CopyOut(0, 0, 0, 4, out.data()), -1);
    EXPECT_EQ(page.p->CopyOut(0, 0, 4, 4, nullptr), -1);
}

TEST(GdiFdPage, TextOverItsEdgeAndShadow)
{
    const uint32_t kText = 0xFF00FF00u, kEdge = 0xFF0000FFu, kShadow = 0xFF808080u, kBack = 0xFF000000u;
    struct Result { int text, edge, shadow; };
    auto draw = [&](int nEdge, int nShadow) {
        CPageHolder page;
        page.p->Create(nullptr, 128, 64);
        page.p->Clear(kBack);
        EXPECT_EQ(page.p->SetFont("IPAGothic", 32, 0, 400, 0), 0);
        page.p->SetEffect1(nEdge, kEdge, 0);
        page.p->SetEffect2(nShadow, kShadow, 0);
        EXPECT_GT(page.p->DrawText(4, 4, 124, 60, "AB", kText, 0), 0);
        std::vector<uint32_t> out(128 * 64);
        page.p->CopyOut(0, 0, 128, 64, out.data());
        return Result {Count(out, kText), Count(out, kEdge), Count(out, kShadow)};
    };
    const Result plain = draw(0, 0);
    EXPECT_GT(plain.text, 50);
    EXPECT_EQ(plain.edge, 0);
    EXPECT_EQ(plain.shadow, 0);
    // The edge lies under the text, so the text keeps every pixel.
    const Result edged = draw(2, 0);
    EXPECT_EQ(edged.text, plain.text);
    EXPECT_GT(edged.edge, plain.text / 2);
    const Result shadowed = draw(0, 3);
    EXPECT_EQ(shadowed.text, plain.text);
    EXPECT_GT(shadowed.shadow, 0);
    EXPECT_LT(shadowed.shadow, plain.text);
}

} // namespace
