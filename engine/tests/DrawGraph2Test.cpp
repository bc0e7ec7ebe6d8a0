/*
 * Exercises the figure object CDrawGraph2 through its setters, getters and archive form. The first
 * tests look at single calls: what marks the figure as changed, how scales are rounded and what a
 * getter answers for a figure of another kind. The later ones cover the decoration list, which
 * must reject bad indices, be duplicated with the figure and pass on its gradient mode. The
 * archive test compares stored bytes at fixed offsets before it loads them into other figures, so
 * a field that moves in Serialize fails there even if writing and reading still agree with each
 * other.
 */
#include "engine/primitives/DrawGraph2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/tests/ArchiveBytes.h"

namespace {

// Reaches the inherited m_nChanged so that a test can zero the mark and then see whether one
// particular call sets it again.
class CTestGraph : public CDrawGraph2 {
public:
    void ClearChanged() { m_nChanged = 0; }
};

// The width doubles as an identity tag: tests read GetSizeCX back to tell which edge is left at an
// index.
CKWEdge Edge(int cx)
{
    CKWEdge e;
    e.SetEdge(0, cx, cx, 0);
    return e;
}

} // namespace

// Each row starts from a fresh figure and calls its setter twice. The first call must mark or not
// as bMarks says, and the second must not mark in any row. A marking row therefore needs an nFirst
// that differs from the default. The anti scale row passes 3 and then 4 because both are stored as
// 4, so its second call changes nothing.
TEST(DrawGraph2, SettersMarkTheFigureOnlyWhenItsLookChanges)
{
    using Set = std::function<void(CDrawGraph2&, LONG)>;
    const struct {
        const char* what;
        Set set;
        LONG nFirst, nSame;   // nSame: a second value that must not mark
        bool bMarks;
    } cases[] = {
        {"fill mode", [](CDrawGraph2& g, LONG v) { g.SetFillMode(v); }, 1, 1, true},
        {"pen size", [](CDrawGraph2& g, LONG v) { g.SetPenSize(v); }, 3, 3, true},
        {"pen style", [](CDrawGraph2& g, LONG v) { g.SetPenStyle(v); }, 2, 2, true},
        {"pen type", [](CDrawGraph2& g, LONG v) { g.SetPenType(v); }, 1, 1, true},
        {"pen joint", [](CDrawGraph2& g, LONG v) { g.SetPenJoint(v); }, 3, 3, true},
        {"colour mix", [](CDrawGraph2& g, LONG v) { g.SetColorMix(v); }, 1, 1, true},
        {"body sort", [](CDrawGraph2& g, LONG v) { g.SetBodySort(v); }, 1, 1, true},
        {"whole gray mode", [](CDrawGraph2& g, LONG v) { g.SetWholeGrayMode(v); }, 1, 1, true},
        {"begin type", [](CDrawGraph2& g, LONG v) { g.SetArrowBeginType(v); }, 1, 1, true},
        {"begin size 3", [](CDrawGraph2& g, LONG v) { g.SetArrowBeginSize3(v); }, 4, 4, true},
        {"end size 2", [](CDrawGraph2& g, LONG v) { g.SetArrowEndSize2(v); }, 4, 4, true},
        {"joint size", [](CDrawGraph2& g, LONG v) { g.SetArrowJointSize(v); }, 6, 6, true},
        {"anti scale", [](CDrawGraph2& g, LONG v) { g.SetAntiScale(v); }, 3, 4, true},
        {"gradient mode", [](CDrawGraph2& g, LONG v) { g.SetGradDrawMode(v); }, 1, 1, true},
        // Stored always, marking only when not 0.
        {"dash size 0", [](CDrawGraph2& g, LONG v) { g.SetPenDashSize(v); }, 0, 0, false},
        {"space size 0", [](CDrawGraph2& g, LONG v) { g.SetPenSpaceSize(v); }, 0, 0, false},
        // The caller marks a turned figure itself.
        {"rotation", [](CDrawGraph2& g, LONG v) { g.SetRotateAngle(v); }, 30, 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestGraph g;
        // Clears whatever mark construction left, so the check below sees the setter alone.
        g.ClearChanged();
        c.set(g, c.nFirst);
        EXPECT_EQ(g.IsChanged(), c.bMarks ? 1 : 0);
        g.ClearChanged();
        c.set(g, c.nSame);
        EXPECT_EQ(g.IsChanged(), 0);
    }

    // A dash or space size that is set marks even when it is repeated.
    CTestGraph g;
    g.SetPenDashSize(5);
    g.ClearChanged();
    // Repeating 5 marks again, unlike the pen size row above, where a repeated 3 does not.
    g.SetPenDashSize(5);
    EXPECT_EQ(g.IsChanged(), 1);
    g.ClearChanged();
    // Going from 5 to 0 does change the stored value, yet the figure stays unmarked. A caller that
    // switches dashes off this way gets no change signal from the setter.
    g.SetPenDashSize(0);
    EXPECT_EQ(g.GetPenDashSize(), 0);
    EXPECT_EQ(g.IsChanged(), 0);
    g.SetRotateAngle(45);
    EXPECT_EQ(g.GetRotateAngle(), 45);
    EXPECT_EQ(g.IsChanged(), 0);
    // Geometry always marks.
    const tagDBLRECT r{1, 2, 3, 4};
    g.SetRect(&r);
    EXPECT_EQ(g.IsChanged(), 1);
}

TEST(DrawGraph2, AntiScaleTakesTheSupportedScales)
{
    // The rows pin the edges of each step: 1 and below give 1, 2 to 4 give 4, 5 to 8 give 8, and
    // from 9 up the result is 16.
    const struct { LONG nAsked, nStored; } cases[] = {
        {3, 4}, {7, 8}, {100, 16}, {0, 1}, {-5, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16},
    };
    for (const auto& c : cases) {
        CDrawGraph2 g;
        g.SetAntiScale(c.nAsked);
        EXPECT_EQ(g.GetAntiScale(), c.nStored) << c.nAsked;
    }
}

TEST(DrawGraph2, GeometryAndItsGetters)
{
    CDrawGraph2 g;
    // Left and right as well as top and bottom are swapped on purpose. The getter must return them
    // ordered, as 10, 5, 20, 15.
    const tagDBLRECT back{20, 15, 10, 5};
    g.SetRect(&back);
    tagDBLRECT r{};
    EXPECT_EQ(g.GetRect(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 15);

    // Another kind gives the empty answers; a pie's angles come anyway.
    g.SetPie(&back, 30, 120);
    // The angles survive because SetRect leaves what SetPie stored. GetPie then returns 0 and
    // clears the rectangle, whose right was 20 from the earlier read, but still hands out 30 and
    // 120. GetPie_DegStart does look at the kind and gives 0.
    g.SetRect(&back);
    double s = 0, e = 0;
    EXPECT_EQ(g.GetPie(&r, &s, &e), 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(e, 120);
    EXPECT_EQ(g.GetPie_DegStart(), 0);

    const tagDBLPOINT pts[3] = {{0, 0}, {5, 6}, {7, 8}};
    g.SetSplineCurve(pts, 3, 1);
    int n = 0;
    LONG opt = 0;
    EXPECT_NE(g.GetSplineCurve(&n, &opt), nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(opt, 1);
    EXPECT_EQ(g.GetSplineCurve_At(2).y, 8);
    // Index 3 is one past the last point and gives a zero point instead of throwing, in contrast
    // to the decoration list.
    EXPECT_EQ(g.GetSplineCurve_At(3).y, 0);
    g.SetPolyLine(pts, 3);
    // On a kind mismatch the outputs are overwritten too: n held 3 and opt held 1 before this
    // call.
    EXPECT_EQ(g.GetSplineCurve(&n, &opt), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(opt, 0);
    EXPECT_EQ(g.GetSplineCurve_Opt(), 0);
    // The option set with the spline is still stored. The Bezier getter returns it without
    // checking the kind, while the spline getter above answers 0.
    EXPECT_EQ(g.GetBezierCurve_Opt(), 1);
    EXPECT_EQ(g.GetPolyLine_At(-1).x, 0);

    g.SetRoundRect(&back, tagDBLPOINT{4, 3});
    tagDBLPOINT corner{};
    EXPECT_EQ(g.GetRoundRect(&r, &corner), 3);
    EXPECT_EQ(corner.x, 4);
    EXPECT_EQ(g.GetRoundRect_RSize().y, 3);
    g.SetSerPolygon(&back, 5, 10, 0.5, 36);
    EXPECT_EQ(g.GetSize(), 4);
    // The ratio 0.5 comes back as the x of the fourth point, so a polygon's scalar parameters
    // travel in the same point list as its corners.
    EXPECT_EQ(g.GetAt(3).x, 0.5);

    // A coverage figure keeps the points and answers with the caller's
    // bitmap until it has drawn its own.
    CKWGrayBitmap bmp;
    CBox box(3, 4, 5, 6);
    g.SetGrayBmp(&bmp, &box);
    EXPECT_EQ(g.GetGraphType(), CDrawGraph2::GraphGrayBmp);
    EXPECT_EQ(g.GetSize(), 4);
    EXPECT_EQ(g.GetBodyGray(), &bmp);
    // The fourth box argument is a height and not a bottom edge, so 6 comes back unchanged.
    EXPECT_EQ(g.GetGrayBmpEria().height, 6);
}

// Angle 0 points up and angles grow clockwise with y downwards: x is rx times the sine, y is minus
// ry times the cosine. In the 270 degree row the angle falls short by about 270 * 1.99e-11 =
// 5.4e-9 radians, and times 2e8 that is 1.08, hence y = 1. A more exact pi would give 0 and fail
// the row.
TEST(DrawGraph2, AngleHelpersTurnWithTheirOwnConstant)
{
    const struct { double dAngle; int rx, ry; LONG x, y; } cases[] = {
        {0, 10, 10, 0, -10},
        {90, 10, 10, 10, 0},
        {45, 10, 10, 7, -7},
        {180, 10, 20, 0, 20},
        // 0.0174532925 stops short of pi / 180: at half a turn the sine is
        // 3.6e-9, which a radius of 2e8 lifts to a whole pixel.
        {270, 10, 200000000, -10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dAngle);
        POINT pt{};
        CDrawGraph2::GetDegAdd2(c.dAngle, c.rx, c.ry, &pt);
        EXPECT_EQ(pt.x, c.x);
        EXPECT_EQ(pt.y, c.y);
    }
    POINT pt{};
    // At 90 degrees the 5 must reach x, while the 99 must leave no trace in y.
    CDrawGraph2::GetDegAdd(90, 5, 99, &pt);
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 0);
}

TEST(DrawGraph2, DecorationListChecksItsIndices)
{
    CTestGraph g;
    // DecorateAdd returns the index of the new entry, so widths 1 to 4 land at 0 to 3.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(g.DecorateAdd(Edge(i)), i - 1);
    g.ClearChanged();
    // The arguments are a start index and a count: widths 2 and 3 go, and width 4 moves down to
    // index 1.
    g.DecorateRemoveAt(1, 2);
    EXPECT_EQ(g.IsChanged(), 1);
    ASSERT_EQ(g.DecorateGetSize(), 2);
    CKWEdge e;
    g.DecorateGetAt(0, &e);
    EXPECT_EQ(e.GetSizeCX(), 1);
    g.DecorateGetAt(1, &e);
    EXPECT_EQ(e.GetSizeCX(), 4);

    g.DecorateInsertAt(1, CKWShadow());
    // Index 3 equals the count at this point, which is allowed and appends. The list is now edge,
    // shadow, edge, board.
    g.DecorateInsertAt(3, CKWBoard());
    ASSERT_EQ(g.DecorateGetSize(), 4);
    EXPECT_EQ(g.DecorateGetAt(1)->GetDecorateType(), CKWDecorate::TypeShadow);
    EXPECT_EQ(g.DecorateGetAt(3)->GetDecorateType(), CKWDecorate::TypeBoard);

    // All of these run against the four entries above. Removing at the count throws even for zero
    // entries, and a range is checked by its end: 3 + 2 is past 4. Setting or getting through an
    // object of another kind is refused as well, since slot 1 holds a shadow and slot 0 an edge.
    const struct { const char* what; std::function<void()> call; } bad[] = {
        {"get -1", [&] { g.DecorateGetAt(-1); }},
        {"get at count", [&] { g.DecorateGetAt(4); }},
        {"remove past the end", [&] { g.DecorateRemoveAt(3, 2); }},
        {"remove at count", [&] { g.DecorateRemoveAt(4, 0); }},
        {"insert past the end", [&] { g.DecorateInsertAt(5, CKWEdge()); }},
        {"set -1", [&] { g.DecorateSetAt(-1, CKWEdge()); }},
        {"set another kind", [&] { g.DecorateSetAt(1, CKWEdge()); }},
        {"get another kind", [&] { CKWBoard b; g.DecorateGetAt(0, &b); }},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), std::invalid_argument);
        // A refused call must leave the list as it was, which also lets the rows share one figure.
        EXPECT_EQ(g.DecorateGetSize(), 4);
    }
    EXPECT_EQ(g.DecorateGetAt(1)->GetDecorateType(), CKWDecorate::TypeShadow);

    CKWShadow s;
    s.SetShadow(1, 45, 8, 0, 100);
    g.DecorateSetAt(1, s);
    CKWShadow got;
    g.DecorateGetAt(1, &got);
    EXPECT_EQ(got.GetSize(), 8);
    g.DecorateRemoveAll();
    EXPECT_EQ(g.DecorateGetSize(), 0);
}

TEST(DrawGraph2, CopiesOwnTheirDecorations)
{
    // Held on the heap so that the source can be destroyed halfway through, while its copies are
    // still in use.
    auto src = std::make_unique<CDrawGraph2>();
    const tagDBLPOINT pts[2] = {{1, 2}, {30, 40}};
    src->SetPolyLine(pts, 2);
    src->SetPenSize(4);
    src->SetArrowEndType(1);
    src->SetArrowEndSize3(2);
    src->SetRotateAngle(15);
    src->DecorateAdd(Edge(3));
    CKWBoard board;
    board.SetBoard(1, 2, 3, 4, 5, 1);
    src->DecorateAdd(board);

    CDrawGraph2 copy(*src);
    CDrawGraph2 assigned;
    // Gives the target an entry of its own first. Assignment must replace the list, so the count
    // below is 2 and not 3.
    assigned.DecorateAdd(CKWShadow());
    assigned = *src;
    for (CDrawGraph2* g : {&copy, &assigned}) {
        ASSERT_EQ(g->DecorateGetSize(), 2);
        // Different addresses but equal contents show that each figure holds its own decoration
        // objects.
        EXPECT_NE(g->DecorateGetAt(0), src->DecorateGetAt(0));
        EXPECT_EQ(g->DecorateGetAt(1)->IsSame(src->DecorateGetAt(1)), 1);
        EXPECT_EQ(g->GetPenSize(), 4);
        EXPECT_EQ(g->GetRotateAngle(), 15);
        EXPECT_EQ(g->GetPolyLine_At(1).y, 40);
        EXPECT_EQ(g->IsChanged(), 1);
    }
    // Shared decorations would dangle from here on, and the reads below would touch freed memory.
    src.reset();
    CKWBoard got;
    copy.DecorateGetAt(1, &got);
    EXPECT_EQ(got.GetRound(), 3);
    // The cast is valid because index 0 was added as an edge; the pointer form of DecorateGetAt
    // does not give the concrete type.
    EXPECT_EQ(static_cast<CKWEdge*>(assigned.DecorateGetAt(0))->GetSizeCX(), 3);

    // SetDefault forgets everything again.
    copy.SetDefault();
    EXPECT_EQ(copy.DecorateGetSize(), 0);
    EXPECT_EQ(copy.GetGraphType(), 0);
    EXPECT_EQ(copy.GetPenSize(), 1);
    EXPECT_EQ(copy.GetAntiScale(), 16);
    EXPECT_EQ(copy.GetSize(), 0);
}

TEST(DrawGraph2, GradientModeReachesEveryFill)
{
    CDrawGraph2 g;
    g.DecorateAdd(Edge(1));
    g.DecorateAdd(CKWShadow());
    // One call has to update the body fill and the two decorations already in the list.
    g.SetGradDrawMode(2);
    EXPECT_EQ(g.GetBodyFillMap().GetGradDrawMode(), 2);
    for (int i = 0; i < g.DecorateGetSize(); ++i) EXPECT_EQ(g.DecorateGetAt(i)->GetFillMap().GetGradDrawMode(), 2);

    // Decorations and fills handed in later take the figure's mode.
    g.DecorateAdd(CKWBoard());
    EXPECT_EQ(g.DecorateGetAt(2)->GetFillMap().GetGradDrawMode(), 2);
    // The replacement fill's own mode is overridden, so swapping fills cannot leave body and
    // decorations in different modes.
    g.SetBodyFillMap(CKWFillMap(0xFF000000));
    EXPECT_EQ(g.GetBodyFillMap().GetGradDrawMode(), 2);
}

TEST(DrawGraph2, ArchiveFormRoundTrips)
{
    CDrawGraph2 g;
    const tagDBLPOINT pts[3] = {{1.5, -2}, {30, 40.25}, {7, 8}};
    g.SetBezierCurve(pts, 3, 1);
    g.SetFillMode(1);
    g.SetPenSize(5);
    g.SetPenJoint(3);
    g.SetBodySort(1);
    g.SetAntiScale(8);
    g.SetGradDrawMode(1);
    g.SetRotateAngle(12.5);
    g.SetArrowBeginType(1);
    g.SetArrowJointSize(9);
    g.SetBodyFillMap(CKWFillMap(0xFF112233));
    CKWDrawFilter filter;
    filter.m_nKind[0] = CKWDrawFilter::KindBlur;
    filter.m_nParam[0][0] = 3;
    g.SetFilter(filter);
    g.DecorateAdd(Edge(2));
    g.DecorateAdd(CKWShadow());

    const std::string bytes = kwtest::StoreBytes([&](CArchive& ar) { g.Serialize(ar); });
    // Fields are copied out with memcpy because the packed form does not align them; the points,
    // for example, start at byte 118.
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto f64 = [&](size_t at) {
        double v;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    };
    EXPECT_EQ(i32(0), CDrawGraph2::GraphBezier);
    EXPECT_EQ(i32(8), 5);
    EXPECT_EQ(i32(36), 1);      // BodySort
    EXPECT_EQ(i32(56), 1);      // curve option
    EXPECT_EQ(i32(60), 8);      // AntiScale
    EXPECT_EQ(f64(68), 12.5);   // RotateAngle
    EXPECT_EQ(i32(76), 1);      // ArrowBeginType
    EXPECT_EQ(i32(112), 9);     // ArrowJointSize
    uint16_t nPoints;
    std::memcpy(&nPoints, bytes.data() + 116, 2);
    EXPECT_EQ(nPoints, 3);
    // Each point takes 16 bytes, x before y, so this is the y of the second point.
    EXPECT_EQ(f64(118 + 16 + 8), 40.25);
    // The filter closes the form; before it, two empty decoration entries.
    ASSERT_GT(bytes.size(), 360u + 18u);
    const size_t decorations = bytes.size() - 360 - 18;
    uint16_t nDecorations;
    std::memcpy(&nDecorations, bytes.data() + decorations, 2);
    // The count says 2, but the entries are just zero bytes: the edge and the shadow themselves
    // are not stored.
    EXPECT_EQ(nDecorations, 2);
    EXPECT_EQ(bytes.substr(decorations + 2, 16), std::string(16, '\0'));

    CTestGraph read;
    // The edge added here must be gone after loading, and the two empty entries must not turn into
    // decorations.
    read.DecorateAdd(Edge(5));
    read.ClearChanged();
    kwtest::LoadBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetGraphType(), CDrawGraph2::GraphBezier);
    EXPECT_EQ(read.GetBezierCurve_Size(), 3);
    EXPECT_EQ(read.GetBezierCurve_At(0).x, 1.5);
    EXPECT_EQ(read.GetPenJoint(), 3);
    EXPECT_EQ(read.GetGradDrawMode(), 1);
    EXPECT_EQ(read.GetRotateAngle(), 12.5);
    EXPECT_EQ(read.GetArrowJointSize(), 9);
    EXPECT_EQ(read.GetBodyFillMap().GetSolidCol(), 0xFF112233u);
    EXPECT_EQ(read.GetFilter().IsSame(filter), 1);
    EXPECT_EQ(read.DecorateGetSize(), 0);
    EXPECT_EQ(read.IsChanged(), 1);

    // Stored values come back as stored: an unmapped scale stays, and a
    // kind whose points are too few makes the fixed getters throw.
    std::string odd = bytes;
    const int32_t nLine = CDrawGraph2::GraphLine, nScale = 3;
    std::memcpy(odd.data(), &nLine, 4);
    std::memcpy(odd.data() + 60, &nScale, 4);
    const uint16_t nOne = 1;
    std::memcpy(odd.data() + 116, &nOne, 2);
    // Drops the last two points, 2 * 16 bytes, to match the count of 1. Otherwise the fields after
    // them would be read 32 bytes too early.
    odd.erase(118 + 16, 32);
    CDrawGraph2 line;
    kwtest::LoadBytes(odd, [&](CArchive& ar) { line.Serialize(ar); });
    // Loading bypasses the rounding in SetAntiScale, which would have turned 3 into 4.
    EXPECT_EQ(line.GetAntiScale(), 3);
    // A line needs two points. The check comes even with null outputs, while the unchecked GetAt
    // below still reads the one point there is.
    EXPECT_THROW(line.GetLine(nullptr, nullptr), std::invalid_argument);
    int n = 0;
    EXPECT_THROW(line.GetLine(&n), std::invalid_argument);
    EXPECT_EQ(line.GetAt(0).x, 1.5);

    const CRuntimeClass* pClass = CRuntimeClass::FromName("CDrawGraph2");
    ASSERT_NE(pClass, nullptr);
    // The schema is the bare flag, with no version number combined into it.
    EXPECT_EQ(pClass->m_wSchema, VERSIONABLE_SCHEMA);
}
