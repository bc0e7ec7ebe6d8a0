#include "editor/controls/PngResource.h"

#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"
#include "raster/KWFrameBuffer.h"

#include <gtest/gtest.h>

namespace {

// Half-transparent white, fully transparent colour, opaque colour.
void AddThreePixels(UINT nID)
{
    AddPngResource(nID, 3, 1, [](int x, int) {
        return x == 0 ? qRgba(255, 255, 255, 128) : x == 1 ? qRgba(10, 20, 30, 0) : qRgba(40, 50, 60, 255);
    });
}

} // namespace

TEST(PngResource, ImageObjectGetsPremultipliedColoursAndFrameBufferStraightOnes)
{
    EnsureKitApplication();
    AddThreePixels(21900);
    CImage image;
    ASSERT_EQ(LoadPngResource(21900, &image), 1);
    EXPECT_TRUE(image.HasAlphaChannel());
    ASSERT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(*image.GetPixelAddress(0, 0), 0x80808080u);
    EXPECT_EQ(*image.GetPixelAddress(1, 0), 0x00000000u);
    EXPECT_EQ(*image.GetPixelAddress(2, 0), 0xFF28323Cu);

    CKWFrameBuffer fb;
    ASSERT_EQ(LoadPngResourceFrameBuffer(21900, &fb), 1);
    ASSERT_EQ(fb.GetWidth(), 3u);
    ASSERT_EQ(fb.GetHeight(), 1u);
    EXPECT_EQ(fb.GetBufferDWord()[0], 0x80FFFFFFu);
    EXPECT_EQ(fb.GetBufferDWord()[1] >> 24, 0u);
    EXPECT_EQ(fb.GetBufferDWord()[2], 0xFF28323Cu);
}

TEST(PngResource, MissingNumbersAndFullBuffersLeaveTheTargetAlone)
{
    EnsureKitApplication();
    AddThreePixels(21901);
    CImage image;
    ASSERT_EQ(LoadPngResource(21901, &image), 1);
    EXPECT_EQ(LoadPngResource(21902, &image), 0);
    EXPECT_EQ(image.GetWidth(), 3);

    CKWFrameBuffer fb;
    EXPECT_EQ(LoadPngResourceFrameBuffer(21902, &fb), 0);
    EXPECT_TRUE(fb.IsBuffer());

    // A buffer that already holds pixels keeps them rather than taking a
    // picture of another size.
    ASSERT_EQ(fb.CreateFrameBuffer(2, 2, 1), 0);
    EXPECT_EQ(LoadPngResourceFrameBuffer(21901, &fb), 0);
    EXPECT_EQ(fb.GetWidth(), 2u);

    // Bytes that are no picture.
    KwAddResource(21903, u"PNG", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    EXPECT_EQ(LoadPngResource(21903, &image), 0);
}
