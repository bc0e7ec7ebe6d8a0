// The editor's own pictures, as the kit loads them by number.

#include "editor/controls/PngResource.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <vector>

namespace {

struct CPictureCase {
    UINT nID;
    int nWidth, nHeight;
    // Tree bitmaps: opaque, the clear parts in the image list's mask colour.
    bool bOnMask;
};

const CPictureCase s_pictures[] = {
    {20513, 20, 16, true},  {20514, 20, 16, true},  {21413, 16, 16, false}, {21414, 16, 16, false},
    {21429, 16, 16, false}, {21430, 16, 16, false}, {21455, 16, 16, false}, {21456, 16, 16, false},
    {21479, 16, 16, false}, {21480, 16, 16, false}, {21473, 16, 16, false}, {21474, 16, 16, false},
    {21475, 16, 16, false}, {21476, 16, 16, false}, {21477, 16, 16, false}, {21478, 16, 16, false},
    {21481, 16, 16, false}, {21482, 16, 16, false},
};

constexpr QRgb s_mask = 0xFF414141u;

QImage Straight(UINT nID)
{
    std::vector<BYTE> bytes;
    if (!KwFindResource(nID, u"PNG", bytes))
        return QImage();
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

// Mean brightness of the drawn (not clear) pixels.
double DrawnBrightness(const QImage& image, bool bOnMask)
{
    double dSum = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (bOnMask ? p == s_mask : qAlpha(p) < 128)
                continue;
            dSum += qRed(p) + qGreen(p) + qBlue(p);
            ++n;
        }
    return n ? dSum / (3 * n) : 0;
}

} // namespace

TEST(EditorPictures, EachLoadsByNumberWithItsSizeAndADrawing)
{
    EnsureKitApplication();
    for (const CPictureCase& c : s_pictures) {
        SCOPED_TRACE(c.nID);
        CImage image;
        ASSERT_EQ(LoadPngResource(c.nID, &image), 1);
        EXPECT_EQ(image.GetWidth(), c.nWidth);
        EXPECT_EQ(image.GetHeight(), c.nHeight);

        const QImage straight = Straight(c.nID);
        ASSERT_EQ(straight.size(), QSize(c.nWidth, c.nHeight));
        int nDrawn = 0, nClear = 0;
        std::set<QRgb> colours;
        for (int y = 0; y < straight.height(); ++y)
            for (int x = 0; x < straight.width(); ++x) {
                const QRgb p = straight.pixel(x, y);
                if (c.bOnMask) {
                    EXPECT_EQ(qAlpha(p), 255);
                }
                const bool bClear = c.bOnMask ? p == s_mask : qAlpha(p) < 128;
                (bClear ? nClear : nDrawn)++;
                if (!bClear)
                    colours.insert(p);
            }
        const int nAll = c.nWidth * c.nHeight;
        // A shape with some room round it, in more than one colour.
        EXPECT_GT(nDrawn, nAll / 8);
        EXPECT_GT(nClear, nAll / 20);
        EXPECT_GE(colours.size(), 2u);
        if (c.bOnMask) {
            EXPECT_EQ(straight.pixel(0, 0), s_mask);
        }
    }
}

TEST(EditorPictures, TheSecondOfEachButtonPairIsTheDimmedTwin)
{
    EnsureKitApplication();
    // The kit's own, the style editors', then the layer control pane's buttons.
    for (UINT nFirst : {21413u, 21429u, 21455u, 21479u, 21473u, 21475u, 21477u, 21481u, 21325u, 21327u, 21512u,
                        21514u, 21331u, 21333u, 21337u, 21339u, 21516u, 21351u, 21341u, 21343u, 21345u, 21347u,
                        21353u, 21355u, 21357u, 21359u, 21533u, 21363u, 21365u, 21361u, 21369u, 21371u, 21523u,
                        21367u}) {
        SCOPED_TRACE(nFirst);
        const QImage first = Straight(nFirst);
        const QImage second = Straight(nFirst + 1);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        EXPECT_NE(first, second);
        EXPECT_LT(DrawnBrightness(second, false) + 40, DrawnBrightness(first, false));
    }
}
