#include "editor/controls/PngResource.h"

#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"
#include "raster/KWFrameBuffer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <vector>

namespace {

// Half-transparent white, fully transparent colour, opaque colour.
void AddThreePixels(UINT nID)
{
    AddPngResource(nID, 3, 1, [](int x, int) {
        return x == 0 ? qRgba(255, 255, 255, 128) : x == 1 ? qRgba(10, 20, 30, 0) : qRgba(40, 50, 60, 255);
    });
}

// Size, depth, alpha flag and every pixel word.
void ExpectSamePicture(const CImage& a, const CImage& b, const QString& strName)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth()) << strName.toStdString();
    ASSERT_EQ(a.GetHeight(), b.GetHeight()) << strName.toStdString();
    ASSERT_EQ(a.GetBPP(), b.GetBPP()) << strName.toStdString();
    EXPECT_EQ(a.HasAlphaChannel(), b.HasAlphaChannel()) << strName.toStdString();
    for (int y = 0; y < a.GetHeight(); ++y)
        ASSERT_EQ(std::memcmp(a.GetPixelAddress(0, y), b.GetPixelAddress(0, y), static_cast<size_t>(a.GetWidth()) * 4), 0)
            << strName.toStdString() << " row " << y;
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

    // A picture loaded again is the one the first load decoded, for every
    // picture the program carries, even after the earlier holders drew into
    // their copies.
    {
        const QStringList names = QDir(QStringLiteral(":/PNG")).entryList(QDir::Files);
        ASSERT_GT(names.size(), 50);
        UINT nFresh = 30000;   // numbers no picture had, so the first load decodes
        for (const QString& strName : names) {
            QFile file(QStringLiteral(":/PNG/") + strName);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            KwAddResource(nFresh, u"PNG", std::vector<BYTE>(data.begin(), data.end()));
            CImage first, again, third;
            ASSERT_EQ(LoadPngResource(nFresh, &first), 1) << strName.toStdString();
            ASSERT_EQ(LoadPngResource(nFresh, &again), 1);
            ExpectSamePicture(first, again, strName);
            // The shipped number gives the same picture.
            CImage shipped;
            ASSERT_EQ(LoadPngResource(strName.toUInt(), &shipped), 1);
            ExpectSamePicture(first, shipped, strName);
            for (CImage* p : {&first, &again})
                for (int y = 0; y < p->GetHeight(); ++y)
                    std::memset(p->GetPixelAddress(0, y), 0x5A, static_cast<size_t>(p->GetWidth()) * 4);
            ASSERT_EQ(LoadPngResource(nFresh, &third), 1);
            ExpectSamePicture(shipped, third, strName);
            ++nFresh;
        }
    }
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

    // A number given other bytes while the program runs gives their
    // picture; one whose bytes were taken away gives none and leaves the
    // target alone.
    {
        AddThreePixels(21904);
        CImage replaced;
        ASSERT_EQ(LoadPngResource(21904, &replaced), 1);
        AddPngResource(21904, 2, 2, [](int, int) { return qRgba(1, 2, 3, 255); });
        ASSERT_EQ(LoadPngResource(21904, &replaced), 1);
        ASSERT_EQ(replaced.GetWidth(), 2);
        EXPECT_EQ(*replaced.GetPixelAddress(1, 1), 0xFF010203u);
        KwAddResource(21904, u"PNG", {});
        EXPECT_EQ(LoadPngResource(21904, &replaced), 0);
        EXPECT_EQ(replaced.GetWidth(), 2);
        // Bytes that stopped being a picture leave the image empty.
        AddThreePixels(21904);
        ASSERT_EQ(LoadPngResource(21904, &replaced), 1);
        KwAddResource(21904, u"PNG", {'n', 'o', 't'});
        EXPECT_EQ(LoadPngResource(21904, &replaced), 0);
        EXPECT_TRUE(replaced.IsNull());
    }
}
