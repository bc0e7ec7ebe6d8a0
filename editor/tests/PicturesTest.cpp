// The editor's own pictures, as the kit loads them by number.

#include "editor/controls/PngResource.h"
#include "editor/document/DocEditCommand.h"
#include "editor/document/DocTextLayerTables.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Resources.h"
#include "system/output/OutputCapto.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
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
    // The decoration editor's and board panel's size-row labels.
    {21502, 16, 16, false}, {21503, 16, 16, false}, {21504, 16, 16, false}, {21505, 16, 16, false},
    {21506, 16, 16, false}, {21507, 16, 16, false}, {21508, 16, 16, false}, {21509, 16, 16, false},
    {21510, 16, 16, false}, {21511, 16, 16, false},
    {21469, 16, 16, false}, {21470, 16, 16, false},
    // The layer step timeline's take kinds and marks.
    {21381, 26, 20, false}, {21382, 26, 20, false}, {21383, 26, 20, false}, {21384, 26, 20, false},
    {20753, 26, 20, false}, {20754, 26, 20, false}, {20755, 26, 20, false}, {20756, 26, 20, false},
    // The arrow pad's buttons.
    {21373, 20, 20, false}, {21374, 20, 20, false}, {21375, 20, 20, false}, {21376, 20, 20, false},
    {21377, 20, 20, false}, {21378, 20, 20, false}, {21379, 20, 20, false}, {21380, 20, 20, false},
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

// The share of the drawn pixels that stand apart from both bands of a
// button face (85 and 117) by more than a faint step.
double ShareApartFromTheFace(const QImage& image)
{
    int nDrawn = 0, nApart = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            ++nDrawn;
            const int nGrey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            if (std::abs(nGrey - 85) >= 24 && std::abs(nGrey - 117) >= 24)
                ++nApart;
        }
    return nDrawn ? double(nApart) / nDrawn : 0;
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
    // The dialogs' and style editors' buttons, the layer control pane's
    // buttons, then the text and figure property pages' buttons and labels
    // (one pair's twin is not the next number).
    const std::pair<UINT, UINT> pairs[] = {
        {21413, 21414}, {21429, 21430}, {21455, 21456}, {21479, 21480}, {21473, 21474}, {21475, 21476},
        {21477, 21478}, {21481, 21482}, {21325, 21326}, {21327, 21328}, {21512, 21513}, {21514, 21515},
        {21331, 21332}, {21333, 21334}, {21337, 21338}, {21339, 21340}, {21516, 21517}, {21351, 21352},
        {21341, 21342}, {21343, 21344}, {21345, 21346}, {21347, 21348}, {21353, 21354}, {21355, 21356},
        {21357, 21358}, {21359, 21360}, {21533, 21534}, {21363, 21364}, {21365, 21366}, {21361, 21362},
        {21369, 21370}, {21371, 21372}, {21523, 21524}, {21367, 21368}, {21401, 21402}, {21403, 21404},
        {21405, 21406}, {21285, 21286}, {21283, 21284}, {21301, 21302}, {21303, 21304}, {21305, 21306},
        {21307, 21308}, {21539, 21540}, {21397, 21398}, {21399, 21400}, {21309, 21310}, {21311, 21312},
        {21321, 21322}, {21323, 21324}, {21313, 21314}, {21315, 21316}, {21317, 21318}, {21319, 21320},
        {21287, 21288}, {21289, 21296}, {21297, 21298}, {21299, 21300}, {21505, 21506}, {21469, 21470},
        {21409, 21410}, {21411, 21412},
    };
    for (const auto& [nFirst, nSecond] : pairs) {
        SCOPED_TRACE(nFirst);
        const QImage first = Straight(nFirst);
        const QImage second = Straight(nSecond);
        ASSERT_FALSE(first.isNull());
        ASSERT_EQ(second.size(), first.size());
        EXPECT_NE(first, second);
        EXPECT_LT(DrawnBrightness(second, false) + 40, DrawnBrightness(first, false));
        // It lies on the same button face as the first, whose bands are 85
        // and 117: a twin drawn in the face's own greys cannot be seen.
        EXPECT_GE(ShareApartFromTheFace(second), 1.0 / 3);
    }
}

// Every picture the effect pattern table names loads, and so do the layers'
// action pictures and the caption kinds' pictures.
TEST(EditorPictures, EveryEffectPatternAndActionHasItsPicture)
{
    EnsureKitApplication();
    std::vector<UINT> ids{21121, 21122, 21123, 21124, 21125, 21126, 21127};
    for (const EffectPatternRow& row : EffectPatternTable)
        for (const EFFECT_PATTERN_SLOT& slot : row)
            if (slot.nPngID != 0) ids.push_back(slot.nPngID);
    EXPECT_EQ(ids.size(), 7u + 70u);
    for (const UINT nID : ids) {
        SCOPED_TRACE(nID);
        CImage image;
        ASSERT_EQ(LoadPngResource(nID, &image), 1);
        EXPECT_EQ(image.GetWidth(), 26);
        EXPECT_EQ(image.GetHeight(), 20);
    }
}

// Each text attribute command's bar picture is the one its handler earns:
// the handler that makes the text bold shows the bold B (a straight stem
// down its left), the italic one the slanted I (no column inked down most
// of its height).
TEST(EditorPictures, TextAttributePicturesMatchTheirHandlers)
{
    EnsureKitApplication();
    int nChecked = 0;
    for (const CDocEditCommand& row : TextAttributeEditRows()) {
        if (row.pszLabel == nullptr) continue;
        const CString strLabel(row.pszLabel);
        const bool bBold = strLabel == CString(u"太字に変更");
        if (!bBold && strLabel != CString(u"斜体に変更")) continue;
        SCOPED_TRACE(row.nID);
        std::vector<BYTE> bytes;
        ASSERT_TRUE(KwFindResource(row.nID, u"TOOLBAR", bytes));
        const QImage image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "PNG")
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        int nLongestColumn = 0;
        for (int x = 0; x < image.width(); ++x) {
            int nInked = 0;
            for (int y = 0; y < image.height(); ++y) nInked += qAlpha(image.pixel(x, y)) >= 128;
            nLongestColumn = std::max(nLongestColumn, nInked);
        }
        if (bBold) EXPECT_GE(nLongestColumn, image.height() * 6 / 10);
        else EXPECT_LT(nLongestColumn, image.height() * 6 / 10);
        ++nChecked;
    }
    EXPECT_EQ(nChecked, 2);
}

namespace {

// The middle of the pixels of one colour in a picture, relative to the
// picture's middle column and row of its screen (13, 10); false when the
// colour is missing.
bool InkCentre(const QImage& image, QRgb ink, double& dx, double& dy)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qAlpha(c) < 200 || std::abs(qRed(c) - qRed(ink)) > 24 || std::abs(qGreen(c) - qGreen(ink)) > 24 ||
                std::abs(qBlue(c) - qBlue(ink)) > 24)
                continue;
            sx += x + 0.5, sy += y + 0.5, ++n;
        }
    if (n == 0) return false;
    dx = sx / n - 13, dy = sy / n - 10;
    return true;
}

// The side a vector from the middle points to, in the output's terms.
int SideOf(double dx, double dy)
{
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? 4 /* left */ : 3 /* right */;
    return dy < 0 ? 2 /* top */ : 1 /* bottom */;
}
int Opposite(int nSide) { return nSide == 1 ? 2 : nSide == 2 ? 1 : nSide == 3 ? 4 : 3; }

} // namespace

// The roll, push and wipe pictures of the effect dialog and the layer steps
// show the direction the output plays each pattern in: the arrow points
// away from the side the new picture comes from, and the wipe's new
// picture already covers that side.
TEST(EditorPictures, RollPushAndWipePicturesShowTheDirectionTheOutputPlays)
{
    EnsureKitApplication();
    const struct {
        const char* what;
        int nKind;
        QRgb arrow;
        bool bBoxOnSide;
    } kinds[] = {{"roll", 2, qRgb(96, 160, 228), false}, {"push", 3, qRgb(240, 170, 60), true},
                 {"wipe", 5, qRgb(240, 170, 60), true}};
    for (const auto& k : kinds) {
        for (const EFFECT_PATTERN_SLOT& slot : EffectPatternTable[k.nKind]) {
            if (slot.nPngID == 0) continue;
            SCOPED_TRACE(std::string(k.what) + " pattern " + std::to_string(slot.nPattern));
            const int nFrom = COutputCapto::ConvertEffect_Direction(slot.nPattern);
            const QImage image = Straight(slot.nPngID);
            ASSERT_FALSE(image.isNull());
            double dx = 0, dy = 0;
            ASSERT_TRUE(InkCentre(image, k.arrow, dx, dy));
            EXPECT_EQ(Opposite(SideOf(dx, dy)), nFrom) << "arrow centre " << dx << ", " << dy;
            if (!k.bBoxOnSide) continue;
            ASSERT_TRUE(InkCentre(image, qRgb(96, 160, 228), dx, dy));
            EXPECT_EQ(SideOf(dx, dy), nFrom) << "new picture's centre " << dx << ", " << dy;
        }
    }
}
