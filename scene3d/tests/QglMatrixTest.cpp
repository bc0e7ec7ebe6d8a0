// The rendering controller's identifier comparison and matrix inverse.
#include "scene3d/QGLSys4_6_64/render/QglMatrix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the 4x4 inverse, determinant and minor, and the comparisons of identifiers and texts,
// with numbers that can be worked out by hand. Diagonal builds both the input and the expected
// inverse of the first test, since a diagonal matrix inverts entry by entry.
void Diagonal(float* m, float a, float b, float c, float d)
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = a;
    m[5] = b;
    m[10] = c;
    m[15] = d;
}

} // namespace

TEST(QglMatrix, InverseAndItsSingularityBound)
{
    const struct { const char* what; float a, b, c, d; int result; } cases[] = {
        {"identity", 1, 1, 1, 1, 1},
        {"determinant 0.0004", 1, 1, 1, 0.0004f, 0},
        {"determinant 0.0006", 1, 1, 1, 0.0006f, 1},
        {"scale 0.05 (determinant 0.000125)", 0.05f, 0.05f, 0.05f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float m[16], out[16];
        Diagonal(m, c.a, c.b, c.c, c.d);
        // The 7s mark the output, so a refused inverse that wrote even one element would show.
        for (float& f : out) f = 7.0f;
        ASSERT_EQ(qglInvert4(out, m), c.result);
        float expect[16];
        if (c.result) Diagonal(expect, 1 / c.a, 1 / c.b, 1 / c.c, 1 / c.d);
        else for (float& f : expect) f = 7.0f;      // untouched
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out[i], expect[i]) << i;
    }
}

TEST(QglMatrix, InverseOfAGeneralTransformUndoesIt)
{
    // Rotation about z by 90 degrees, a scale of 2 and a translation, row
    // major: the product with the inverse is the identity.
    const float m[16] = {0, -2, 0, 3, 2, 0, 0, -4, 0, 0, 2, 5, 0, 0, 0, 1};
    float inv[16];
    ASSERT_EQ(qglInvert4(inv, m), 1);
    // The rotation contributes 1 and the scale 2 * 2 * 2; the translation does not count.
    EXPECT_FLOAT_EQ(qglDeterminant4(m), 8.0f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[r * 4 + k] * inv[k * 4 + c];
            EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
        }
    // The minor without row 1 and column 2 keeps the others in order.
    float minor[9];
    // The source comes first here, whereas qglInvert4 takes its destination first. Rows 0, 2, 3
    // and columns 0, 1, 3 remain.
    qglMinor4(m, minor, 1, 2);
    const float expect[9] = {0, -2, 3, 0, 0, 5, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(minor[i], expect[i]) << i;
}

TEST(QglMatrix, IdentifiersAndExtensionsCompare)
{
    unsigned char a[16], b[16];
    for (int i = 0; i < 16; ++i) a[i] = b[i] = static_cast<unsigned char>(i * 17);
    EXPECT_EQ(IsSameId16(a, b), 1);
    // Only the lowest bit of the last byte changes, 255 to 254, so the comparison has to reach the
    // end.
    b[15] ^= 1;
    EXPECT_EQ(IsSameId16(a, b), 0);
    EXPECT_EQ(qgl::IsSameTextNoCase(".BMP", ".bmp"), 1);
    EXPECT_EQ(qgl::IsSameTextNoCase(".bm", ".bmp"), 0);
    // These two characters differ by 0x20, just as A and a do, but are not letters; folding case
    // by that bit alone would match them.
    EXPECT_EQ(qgl::IsSameTextNoCase("@", "`"), 0);
}
