/*
 * Checks the gray and mono bitmaps through their fields: row size, zeroed pixels, result codes and
 * copies. The first test runs one generic lambda over both classes. Create refuses a bitmap that
 * already holds pixels, so Delete comes before the next attempt.
 */
#include "raster/KWGrayBitmap.h"
#include "raster/KWMonoBitmap.h"

#include <gtest/gtest.h>

TEST(KWBitmap, CreateSizesRowsToSixteenBits)
{
    // Rows are padded to whole 16-bit words. A gray row of 5 takes 5 bytes and becomes 6, so three
    // rows give 18; 17 mono pixels need 3 bytes and become 4.
    const struct { const char* what; bool mono; LONG w, h; DWORD line, size; } cases[] = {
        {"gray 5x3",  false, 5, 3, 6, 18},
        {"gray 4x2",  false, 4, 2, 4, 8},
        {"mono 5x3",  true, 5, 3, 2, 6},
        {"mono 16x1", true, 16, 1, 2, 2},
        {"mono 17x1", true, 17, 1, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto check = [&](auto& bmp) {
            ASSERT_EQ(bmp.Create(c.w, c.h), 0);
            EXPECT_EQ(bmp.m_nWidth, c.w);
            EXPECT_EQ(bmp.m_nHeight, c.h);
            EXPECT_EQ(bmp.m_dwLineByte, c.line);
            EXPECT_EQ(bmp.m_dwSize, c.size);
            EXPECT_EQ(bmp.m_pData, bmp.m_pBuffer);
            for (DWORD i = 0; i < bmp.m_dwSize; ++i) ASSERT_EQ(bmp.m_pData[i], 0);
        };
        CKWGrayBitmap gray;
        CKWMonoBitmap mono;
        if (c.mono) check(mono); else check(gray);
    }
}

TEST(KWBitmap, CreateAndDeleteResults)
{
    CKWGrayBitmap bmp;
    EXPECT_EQ(bmp.Create(0, 5), 4);
    EXPECT_EQ(bmp.m_pBuffer, nullptr);
    ASSERT_EQ(bmp.Create(5, 3), 0);
    EXPECT_EQ(bmp.Create(8, 8), 1);
    EXPECT_EQ(bmp.m_nWidth, 5);
    EXPECT_EQ(bmp.m_dwSize, 18u);
    EXPECT_EQ(bmp.Delete(), 0);
    EXPECT_EQ(bmp.Delete(), 3);
    EXPECT_EQ(bmp.m_pData, nullptr);
    EXPECT_EQ(bmp.m_dwLineByte, 0u);
    EXPECT_EQ(bmp.Create(0x7FFFFFFF, 0x7FFFFFFF), 2);
    EXPECT_EQ(bmp.m_nWidth, 0);
}

TEST(KWBitmap, CopiesOwnTheirPixels)
{
    CKWMonoBitmap a;
    ASSERT_EQ(a.Create(17, 2), 0);
    a.m_pData[0] = 0x80;
    CKWMonoBitmap b(a);
    ASSERT_NE(b.m_pData, a.m_pData);
    EXPECT_EQ(b.m_pData[0], 0x80);
    EXPECT_EQ(b.m_dwLineByte, 4u);

    CKWMonoBitmap c;
    ASSERT_EQ(c.Create(3, 3), 0);
    c = a;
    EXPECT_EQ(c.m_nWidth, 17);
    EXPECT_EQ(c.m_pData[0], 0x80);
    c = CKWMonoBitmap();
    EXPECT_EQ(c.m_pBuffer, nullptr);
    CKWMonoBitmap& self = a;
    // Source and target are one object here, so an assignment that freed its pixels before copying
    // would lose the 0x80.
    a = self;
    EXPECT_EQ(a.m_pData[0], 0x80);
}
