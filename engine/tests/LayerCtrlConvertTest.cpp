// Conversion between figure kinds: the geometry of each new object, the
// attributes it takes, the pairs that give nothing, and putting the new
// object in the old one's place, inside groups too.
#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/tests/LayerDocFixture.h"

namespace {

using Points = std::vector<CDblPoint>;

template <typename T>
std::unique_ptr<T> Poly(const Points& points)
{
    auto p = std::make_unique<T>();
    for (const CDblPoint& pt : points) p->Add(pt);
    return p;
}

template <typename T>
std::unique_ptr<T> Box(double l, double t, double r, double b)
{
    auto p = std::make_unique<T>();
    p->SetLeft(l), p->SetTop(t), p->SetRight(r), p->SetBottom(b);
    return p;
}

Points PointsOf(CCptDrawObject* p)
{
    Points out;
    auto* poly = dynamic_cast<CCptDrawPoly*>(p);
    for (int i = 0; poly && i < poly->GetSize(); ++i) out.push_back(poly->GetAt(i));
    return out;
}

void ExpectPoints(const Points& got, const Points& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y);
    }
}

// A group that counts its re-creations.
class CCountingGroup : public CTestGroup {
public:
    int Create() override
    {
        ++m_nCreates;
        return CCptDrawGroup::Create();
    }
    int m_nCreates = 0;
};

} // namespace

TEST(LayerCtrlConvert, PointsOfTheNewFigure)
{
    auto line = std::make_unique<CCptDrawLine>();
    line->SetPoint1({0, 0}), line->SetPoint2({30, 0});
    auto rect = Box<CCptDrawRect>(0, 0, 90, 30);
    auto closed = Poly<CCptDrawPolyline>({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    auto twoEqual = Poly<CCptDrawPolyline>({{5, 5}, {5, 5}});
    auto bezier = Poly<CCptDrawBezierCurve>({{0, 0}, {1, 1}, {2, 2}, {3, 0}, {4, 4}, {5, 5}, {6, 0}});
    auto polygon = Poly<CCptDrawPolygon>({{0, 0}, {9, 0}, {9, 9}});
    const struct {
        const char* what;
        CCptDrawObject* source;
        UINT kind;
        Points points;
        int option1;
    } cases[] = {
        {"line to Bezier", line.get(), 8, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 0},
        {"line to spline", line.get(), 14, {{0, 0}, {30, 0}}, 0},
        {"rectangle to polygon", rect.get(), 7, {{0, 0}, {0, 30}, {90, 30}, {90, 0}}, 0},
        {"rectangle to polyline", rect.get(), 3, {{0, 0}, {0, 30}, {90, 30}, {90, 0}, {0, 0}}, 0},
        {"closed polyline to polygon", closed.get(), 7, {{0, 0}, {10, 0}, {10, 10}}, 0},
        {"two equal points stay", twoEqual.get(), 7, {{5, 5}, {5, 5}}, 0},
        {"Bezier to polyline", bezier.get(), 3, {{0, 0}, {3, 0}, {6, 0}}, 0},
        {"polygon to polyline", polygon.get(), 3, {{0, 0}, {9, 0}, {9, 9}, {0, 0}}, 0},
        {"polygon to Bezier",
         polygon.get(),
         8,
         {{0, 0}, {3, 0}, {6, 0}, {9, 0}, {9, 3}, {9, 6}, {9, 9}, {6, 6}, {3, 3}, {0, 0}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCptDrawObject> p(CLayerCtrl().MakeConvertObject(c.source, c.kind));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetType(), LONG(c.kind));
        ExpectPoints(PointsOf(p.get()), c.points);
        auto* poly = dynamic_cast<CCptDrawPoly*>(p.get());
        EXPECT_EQ(poly->GetOption1(), c.option1);
        if (c.kind == 8) {
            EXPECT_EQ(poly->GetOption2(), 0);
        }
    }
}

TEST(LayerCtrlConvert, EllipseConversionsAndAttributes)
{
    auto ellipse = Box<CCptDrawEllipse>(0, 0, 100, 50);
    ellipse->SetTagName(u"Ellipse1");
    _KWK_BRUSH face = ellipse->GetFace();
    face.solid[1] = 17;
    ellipse->SetFace(&face);
    CLayerCtrl doc;

    std::unique_ptr<CCptDrawObject> r(doc.MakeConvertObject(ellipse.get(), 4));
    auto* rect = dynamic_cast<CCptDrawRect*>(r.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetVertexType(), 1);
    EXPECT_EQ(rect->GetRadiusX(), 100);
    EXPECT_EQ(rect->GetRadiusY(), 50);
    EXPECT_EQ(rect->GetRight(), 100);
    EXPECT_EQ(rect->GetFace().solid[1], 17);
    EXPECT_EQ(rect->GetTagName(), u"");

    std::unique_ptr<CCptDrawObject> g(doc.MakeConvertObject(ellipse.get(), 6));
    ASSERT_NE(dynamic_cast<CCptDrawRegPolygon*>(g.get()), nullptr);
    EXPECT_EQ(static_cast<CCptDrawRegPolygon*>(g.get())->GetVertex(), 20);

    std::unique_ptr<CCptDrawObject> b(doc.MakeConvertObject(ellipse.get(), 8));
    ExpectPoints(PointsOf(b.get()), {{50, 0}, {25, 0}, {0, 12.5}, {0, 25}, {0, 37.5}, {25, 50}, {50, 50},
                                     {75, 50}, {100, 37.5}, {100, 25}, {100, 12.5}, {75, 0}, {50, 0}});
    EXPECT_EQ(static_cast<CCptDrawPoly*>(b.get())->GetOption1(), 1);
    EXPECT_EQ(static_cast<CCptDrawPoly*>(b.get())->GetOption2(), 1);
}

TEST(LayerCtrlConvert, PairsThatDoNotConvertGiveNull)
{
    CLayerCtrl doc;
    CCptDrawText text;
    CCptDrawPicture picture;
    auto line = std::make_unique<CCptDrawLine>();
    auto rect = Box<CCptDrawRect>(0, 0, 10, 10);
    CTestBlock block(4, 0, 0, 10, 10);  // kind 4 but not a rectangle
    EXPECT_EQ(doc.MakeConvertObject(nullptr, 3), nullptr);
    EXPECT_EQ(doc.MakeConvertObject(&text, 3), nullptr);
    EXPECT_EQ(doc.MakeConvertObject(&picture, 7), nullptr);
    EXPECT_EQ(doc.MakeConvertObject(line.get(), 7), nullptr);
    EXPECT_EQ(doc.MakeConvertObject(rect.get(), 14), nullptr);
    EXPECT_EQ(doc.MakeConvertObject(&block, 7), nullptr);
}

TEST(LayerCtrlConvert, ReplaceInsideAnOpenGroupKeepsTheSelection)
{
    CLayerCtrl doc;
    MakeDocument(doc, 2);
    auto* inner = new CCountingGroup;
    auto* outer = new CCountingGroup;
    CCptDrawObject* polygon = Poly<CCptDrawPolygon>({{0, 0}, {10, 0}, {10, 10}}).release();
    inner->GetGroupArray() = {Block(4, 0, 0, 5, 5), polygon};
    inner->Pick({1});
    outer->GetGroupArray() = {inner};
    outer->Pick({0});
    doc.GetLayer(1)->AddObject(Block(4, 0, 0, 5, 5));
    doc.GetLayer(1)->AddObject(outer);
    doc.GetActiveObjectArray() = {25001};
    ASSERT_EQ(doc.GetOneActiveObject(), polygon);

    CCptDrawObject* polyline = doc.MakeConvertObject(polygon, 3);
    ASSERT_NE(polyline, nullptr);
    doc.SetInvalidate(0);
    EXPECT_EQ(doc.ReplaceObject(polygon, polyline), 1);
    EXPECT_EQ(inner->GetGroupArray()[1], polyline);
    EXPECT_EQ(inner->m_nCreates, 1);
    EXPECT_EQ(outer->m_nCreates, 1);
    EXPECT_EQ(doc.GetOneActiveObject(), polyline);
    EXPECT_EQ(doc.GetActiveObjectArray(), std::vector<UINT>{25001});
    EXPECT_EQ(doc.GetInvalidate(), 1);
    EXPECT_EQ(doc.GetFrontInvalid(), 1);
    EXPECT_EQ(doc.GetBackInvalid(), 1);
    EXPECT_EQ(doc.GetLayer(1)->GetObjectInvalid(), 1);

    // Not in the document: nothing replaced, the replacement stays ours.
    std::unique_ptr<CCptDrawObject> stranger(Block(4, 0, 0, 5, 5));
    std::unique_ptr<CCptDrawObject> replacement(Block(3, 0, 0, 5, 5));
    EXPECT_EQ(doc.ReplaceObject(stranger.get(), replacement.get()), 0);
}

TEST(LayerCtrlConvert, ReplaceMarksTheListItFoundTheObjectIn)
{
    CLayerCtrl doc;
    MakeDocument(doc, 1);
    CLayer* layer = doc.GetLayer(0);
    CTestBlock* frame = Block(12, 0, 0, 5, 5);
    layer->AddAnime(frame);
    layer->SetObjectInvalid(0);
    layer->SetAnimeInvalid(0);
    CTestBlock* replacement = Block(12, 0, 0, 6, 6);
    EXPECT_EQ(doc.ReplaceObject(frame, replacement), 1);
    EXPECT_EQ(layer->GetAnimeArray()[0], replacement);
    EXPECT_EQ(layer->GetAnimeInvalid(), 1);
    EXPECT_EQ(layer->GetObjectInvalid(), 0);
}
