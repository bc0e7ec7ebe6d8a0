// Turning a figure into another kind of figure, and putting the new object
// in the old one's place wherever the document holds it.
#include "engine/layers/LayerCtrl.h"

#include <memory>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLine.h"
#include "engine/objects/CptDrawPoly.h"

namespace {

using Points = std::vector<CDblPoint>;

CDblPoint Third(CDblPoint from, CDblPoint to) { return {from.x + (to.x - from.x) / 3, from.y + (to.y - from.y) / 3}; }

// A Bezier list whose every segment is straight, its control points at one
// third and two thirds.
Points StraightBezier(const Points& q)
{
    Points out;
    const size_t n = q.size();
    if (n < 2) return q;
    out.push_back(q[0]);
    out.push_back(Third(q[0], q[1]));
    for (size_t i = 1; i + 1 < n; ++i) {
        out.push_back(Third(q[i], q[i - 1]));
        out.push_back(q[i]);
        out.push_back(Third(q[i], q[i + 1]));
    }
    out.push_back(Third(q[n - 1], q[n - 2]));
    out.push_back(q[n - 1]);
    return out;
}

Points WithoutClosingPoint(Points p)
{
    if (p.size() >= 3 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
    return p;
}

Points Closed(Points p)
{
    if (!p.empty()) p.push_back(p.front());
    return p;
}

Points PolyPoints(CCptDrawPoly* p)
{
    Points out;
    for (int i = 0; i < p->GetSize(); ++i) out.push_back(p->GetAt(i));
    return out;
}

Points BoxOutline(const CCptDrawBox* b)
{
    const double l = b->GetLeft(), t = b->GetTop(), r = b->GetRight(), bo = b->GetBottom();
    return {{l, t}, {l, bo}, {r, bo}, {r, t}};
}

// Anchors at the middles of the sides, control points a quarter of the way
// along the box edges.
Points EllipseBezier(const CCptDrawBox* e)
{
    const double l = e->GetLeft(), t = e->GetTop(), r = e->GetRight(), b = e->GetBottom();
    const double w = r - l, h = b - t;
    return {{l + w / 2, t}, {l + w / 4, t}, {l, t + h / 4}, {l, t + h / 2}, {l, b - h / 4},
            {l + w / 4, b}, {l + w / 2, b}, {r - w / 4, b}, {r, b - h / 4}, {r, t + h / 2},
            {r, t + h / 4}, {r - w / 4, t}, {l + w / 2, t}};
}

std::unique_ptr<CCptDrawPoly> NewPoly(UINT nKind)
{
    switch (nKind) {
    case 3: return std::make_unique<CCptDrawPolyline>();
    case 7: return std::make_unique<CCptDrawPolygon>();
    case 8: return std::make_unique<CCptDrawBezierCurve>();
    case 14: return std::make_unique<CCptDrawSplineCurve>();
    default: return nullptr;
    }
}

// The point-list figure of the kind with the points; a straight Bezier is
// made through them when the kind is a Bezier curve and bStraight is set.
std::unique_ptr<CCptDrawObject> PolyOf(UINT nKind, const Points& points, bool bStraight, int nClosed)
{
    std::unique_ptr<CCptDrawPoly> p = NewPoly(nKind);
    if (!p) return nullptr;
    for (const CDblPoint& pt : (nKind == 8 && bStraight) ? StraightBezier(points) : points) p->Add(pt);
    if (nKind == 8 && bStraight) {
        p->SetOption1(nClosed);
        p->SetOption2(0);
    }
    return p;
}

std::unique_ptr<CCptDrawObject> FromLine(CCptDrawLine* s, UINT nKind)
{
    if (nKind != 3 && nKind != 8 && nKind != 14) return nullptr;
    return PolyOf(nKind, {s->GetPoint1(), s->GetPoint2()}, true, 0);
}

std::unique_ptr<CCptDrawObject> FromPoly(CCptDrawPoly* s, UINT nKind)
{
    const Points points = PolyPoints(s);
    switch (s->GetType() * 100 + LONG(nKind)) {
    case 307: return PolyOf(7, WithoutClosingPoint(points), false, 0);
    case 308: return PolyOf(8, points, true, 0);
    case 314: return PolyOf(14, WithoutClosingPoint(points), false, 0);
    case 703: return PolyOf(3, Closed(points), false, 0);
    case 708: return PolyOf(8, Closed(points), true, 1);
    case 803:
    case 814: {
        Points anchors;
        for (size_t i = 0; i < points.size(); i += 3) anchors.push_back(points[i]);
        return PolyOf(nKind, anchors, false, 0);
    }
    case 1403: return PolyOf(3, points, false, 0);
    case 1408: return PolyOf(8, points, true, 0);
    default: return nullptr;
    }
}

std::unique_ptr<CCptDrawObject> FromBox(CCptDrawBox* s, UINT nKind)
{
    switch (s->GetType() * 100 + LONG(nKind)) {
    case 403: return PolyOf(3, Closed(BoxOutline(s)), false, 0);
    case 407: return PolyOf(7, BoxOutline(s), false, 0);
    case 408: return PolyOf(8, Closed(BoxOutline(s)), true, 1);
    case 504: {
        auto r = std::make_unique<CCptDrawRect>();
        r->SetLeft(s->GetLeft()), r->SetTop(s->GetTop()), r->SetRight(s->GetRight()), r->SetBottom(s->GetBottom());
        r->SetVertexType(1);
        r->SetRadiusX(LONG(s->GetRight() - s->GetLeft()));
        r->SetRadiusY(LONG(s->GetBottom() - s->GetTop()));
        return r;
    }
    case 506: {
        auto r = std::make_unique<CCptDrawRegPolygon>();
        r->SetLeft(s->GetLeft()), r->SetTop(s->GetTop()), r->SetRight(s->GetRight()), r->SetBottom(s->GetBottom());
        r->SetVertex(20);
        return r;
    }
    case 508: {
        // The curve keeps the Bezier constructor's handle pairing.
        std::unique_ptr<CCptDrawPoly> p = NewPoly(8);
        for (const CDblPoint& pt : EllipseBezier(s)) p->Add(pt);
        p->SetOption1(1);
        return p;
    }
    case 603:
    case 607:
    case 608: {
        auto* g = dynamic_cast<CCptDrawRegPolygon*>(s);
        if (!g) return nullptr;
        Points v;
        g->GetPointList(v);
        if (v.size() < 3) return nullptr;
        if (nKind == 7) return PolyOf(7, v, false, 0);
        return PolyOf(nKind, Closed(v), true, 1);
    }
    default: return nullptr;
    }
}

// Replaces pOld among a group's members at any depth; the groups on the way
// are re-created, the innermost first.
bool ReplaceInGroup(CCptDrawGroup* pGroup, CCptDrawObject* pOld, CCptDrawObject* pNew)
{
    for (CCptDrawObject*& pMember : pGroup->GetGroupArray()) {
        bool bFound = pMember == pOld;
        if (bFound) pMember = pNew;
        else if (pMember && pMember->GetType() == 10)
            bFound = ReplaceInGroup(static_cast<CCptDrawGroup*>(pMember), pOld, pNew);
        if (bFound) {
            pGroup->Create();
            return true;
        }
    }
    return false;
}

} // namespace

CCptDrawObject* CLayerCtrl::MakeConvertObject(CCptDrawObject* pSource, UINT nKind)
{
    if (!pSource) return nullptr;
    std::unique_ptr<CCptDrawObject> pNew;
    if (auto* line = dynamic_cast<CCptDrawLine*>(pSource)) pNew = FromLine(line, nKind);
    else if (auto* poly = dynamic_cast<CCptDrawPoly*>(pSource)) pNew = FromPoly(poly, nKind);
    else if (auto* box = dynamic_cast<CCptDrawBox*>(pSource)) pNew = FromBox(box, nKind);
    if (!pNew) return nullptr;
    pNew->SetInfo(pSource, 1, 1, 1);
    pNew->Create();
    return pNew.release();
}

int CLayerCtrl::ReplaceObject(CCptDrawObject* pOld, CCptDrawObject* pNew)
{
    if (!pOld || !pNew || pOld == pNew) return 0;
    for (CLayer* pLayer : m_aLayers) {
        if (!pLayer) continue;
        std::vector<CCptDrawObject*>* lists[] = {&pLayer->GetObjectsArray(), &pLayer->GetAnimeArray(),
                                                 &pLayer->GetSlideInArray(), &pLayer->GetSlideOutArray()};
        for (int k = 0; k < 4; ++k) {
            bool bFound = false;
            for (CCptDrawObject*& pEntry : *lists[k]) {
                if (pEntry == pOld) {
                    pEntry = pNew;
                    bFound = true;
                } else if (pEntry && pEntry->GetType() == 10) {
                    bFound = ReplaceInGroup(static_cast<CCptDrawGroup*>(pEntry), pOld, pNew);
                }
                if (bFound) break;
            }
            if (!bFound) continue;
            delete pOld;
            if (k == 0) pLayer->InvalidateObject();
            else if (k == 1) pLayer->InvalidateAnime();
            else pLayer->InvalidateSlide();
            m_nInvalidate = 1;
            m_nFrontInvalid = 1;
            m_nBackInvalid = 1;
            return 1;
        }
    }
    return 0;
}
