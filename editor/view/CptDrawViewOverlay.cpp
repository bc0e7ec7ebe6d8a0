// The editing marks drawn over the caption picture: frames, handles, the
// marks of a text being edited and the outline of a drag in progress. They
// are window pixels on the view's back buffer, never part of the caption.
#include "editor/view/CptDrawView.h"


#include <algorithm>
#include <cmath>

#include "editor/app/CptDrawApp.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawLogo.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/DrawRuby.h"
#include "engine/primitives/KWRound.h"
#include "editor/view/ViewInput.h"

namespace {

constexpr COLORREF kSelectBlue = RGB(0, 190, 255);
constexpr COLORREF kLastPink = RGB(255, 0, 128);
constexpr COLORREF kLockRed = RGB(255, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kEditYellow = RGB(255, 255, 0);
constexpr COLORREF kControlOrange = RGB(255, 125, 0);
constexpr COLORREF kTangentGreen = RGB(128, 255, 0);
constexpr COLORREF kObjectBlue = RGB(0, 65, 255);
constexpr COLORREF kTextGreen = RGB(125, 255, 80);
constexpr COLORREF kOutSlideBlue = RGB(0, 0, 255);


bool IsLogo(const CCptDrawObject* p) { return p->GetType() == 80 || p->GetType() == 81; }

CCptDrawGroup* OpenGroupWithSelection(CCptDrawObject* p)
{
    if (p->GetType() != 10) return nullptr;
    auto* g = static_cast<CCptDrawGroup*>(p);
    return g->IsOpen() && g->GetActiveObjectCnt() > 0 ? g : nullptr;
}

int TextSelectAreaMode()
{
    CCptDrawApp* pApp = GetCptDrawApp();
    return pApp ? pApp->m_CptDrawIni.GetTextSelectAreaMode() : 0;
}

// Fitting length in the writing direction.
LONG FittingLength(CCptDrawText* t) { return t->GetDir() == 1 ? t->GetFittingHeight() : t->GetFittingWidth(); }

} // namespace

CPoint CCptDrawView::ToWindow(int x0, int y0, double x, double y) const
{
    const double dZoom = GetZoom();
    return CPoint(RoundHalfAway((x - x0) * dZoom), RoundHalfAway((y - y0) * dZoom));
}

void CCptDrawView::DrawBoxOutline(CDC* pDC, int x0, int y0, const tagDBLRECT& r, COLORREF cr)
{
    const CPoint a = ToWindow(x0, y0, r.left, r.top), b = ToWindow(x0, y0, r.right, r.bottom);
    DrawFrameRect(pDC, CRect(a.x, a.y, b.x, b.y), cr);
}

// ---- frames of slides and unselected objects ----

void CCptDrawView::DrawSlideFrames(CDC* pDC, int x0, int y0)
{
    CCptDrawCommand* pCmd = GetCommand();
    CLayer* pLayer = pCmd ? pCmd->GetLayerCtrl()->GetActiveLayerPtr() : nullptr;
    if (pLayer == nullptr) return;
    auto frame = [&](const std::vector<CCptDrawObject*>& pieces, COLORREF cr) {
        for (CCptDrawObject* o : pieces) {
            if (o == nullptr || !o->GetVisible()) continue;
            const CPoint a = ToWindow(x0, y0, o->GetX(), o->GetY());
            const CPoint b = ToWindow(x0, y0, o->GetX() + o->GetWidth(), o->GetY() + o->GetHeight());
            DrawThinFrame(pDC, CRect(a.x, a.y, b.x, b.y), cr);
        }
    };
    frame(pLayer->GetSlideInArray(), kLockRed);
    frame(pLayer->GetSlideOutArray(), kOutSlideBlue);
}

void CCptDrawView::DrawObjectFrames(CDC* pDC, int x0, int y0)
{
    if (!m_bShowObjectFrame && !m_bShowTextFrame) return;
    CCptDrawCommand* pCmd = GetCommand();
    CLayerCtrl* pLc = pCmd ? pCmd->GetLayerCtrl() : nullptr;
    CLayer* pLayer = pLc ? pLc->GetActiveLayerPtr() : nullptr;
    if (pLayer == nullptr) return;
    for (CCptDrawObject* o : pLayer->GetObjectsArray()) {
        if (o == nullptr || o->GetLock() || pLc->IsActiveObject(o)) continue;
        const RECT r = o->GetRect();
        const tagDBLRECT d{double(r.left), double(r.top), double(r.right), double(r.bottom)};
        if (o->GetType() == 10) DrawGroupMemberFrames(pDC, x0, y0, static_cast<CCptDrawGroup*>(o));
        else if (o->GetType() == 1 && m_bShowTextFrame) DrawBoxOutline(pDC, x0, y0, d, kTextGreen);
        else if (m_bShowObjectFrame) DrawBoxOutline(pDC, x0, y0, d, kObjectBlue);
    }
}

void CCptDrawView::DrawGroupMemberFrames(CDC* pDC, int x0, int y0, CCptDrawGroup* pGroup)
{
    auto box = [&](CCptDrawObject* o, COLORREF cr) {
        const RECT r = o->GetRect();
        DrawBoxOutline(pDC, x0, y0, tagDBLRECT{double(r.left), double(r.top), double(r.right), double(r.bottom)}, cr);
    };
    if (!pGroup->IsOpen() && m_bShowObjectFrame) {
        box(pGroup, kObjectBlue);
        return;
    }
    for (int i = 0; i < pGroup->GetObjectCnt(); ++i) {
        CCptDrawObject* o = pGroup->GetObjectW(i);
        if (o == nullptr || o->GetLock()) continue;
        if (o->GetType() == 10) DrawGroupMemberFrames(pDC, x0, y0, static_cast<CCptDrawGroup*>(o));
        else if (o->GetType() == 1 && m_bShowTextFrame) box(o, kTextGreen);
        else if (m_bShowObjectFrame) box(o, kObjectBlue);
    }
}

// ---- selection ----

void CCptDrawView::DrawSelectionMarks(CDC* pDC, int x0, int y0, double dx, double dy)
{
    CCptDrawCommand* pCmd = GetCommand();
    if (pCmd == nullptr) return;
    CLayerCtrl* pLc = pCmd->GetLayerCtrl();
    const int n = pLc->GetActiveObjectCnt();
    if (n == 0) return;
    const bool bGroupMode = CLayerCtrl::GetSelectGroupMode() && pLc->GetActiveObjectCntTotal() > 1;
    if (bGroupMode) {
        const RECT r = pLc->GetActiveObjectGroupBodyRect();
        DrawBoxOutline(pDC, x0, y0, tagDBLRECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, kSelectBlue);
    } else {
        for (int i = 0; i < n; ++i)
            if (CCptDrawObject* o = pLc->GetActiveObject(i)) DrawSelectionFrame(pDC, x0, y0, o, dx, dy, i == n - 1);
    }
    if (m_nDragTool != 0) return;
    if (bGroupMode) {
        CDblPoint pts[8];
        pLc->GetActiveObjectGroupPoint(pts);
        for (const CDblPoint& pt : pts) DrawHandle(pDC, ToWindow(x0, y0, pt.x, pt.y), kSelectBlue);
    } else if (n == 1) {
        CCptDrawObject* o = pLc->GetActiveObject(0);
        if (o == nullptr) return;
        if (o->GetType() == 8) DrawBezierHandles(pDC, x0, y0, o);
        else DrawObjectHandles(pDC, x0, y0, o);
    } else {
        for (int i = 0; i < n; ++i)
            if (CCptDrawObject* o = pLc->GetActiveObject(i)) DrawPointHandles(pDC, x0, y0, o);
    }
}

void CCptDrawView::DrawSelectionFrame(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, double dx, double dy,
                                      int bLast)
{
    COLORREF cr = bLast ? kLastPink : kSelectBlue;
    if (pObject->GetLock()) {
        cr = kLockRed;
        // A locked object does not move with the others; a logo's frame
        // follows them all the same.
        if (!IsLogo(pObject)) dx = dy = 0;
    }
    auto box = [&](double l, double t, double r, double b) {
        DrawBoxOutline(pDC, x0, y0, tagDBLRECT{l + dx, t + dy, r + dx, b + dy}, cr);
    };
    auto rect = [&](const RECT& r) { box(r.left, r.top, r.right, r.bottom); };

    if (CCptDrawGroup* g = OpenGroupWithSelection(pObject)) {
        const int n = static_cast<int>(g->GetActiveObjectCnt());
        for (int i = 0; i < n; ++i)
            if (CCptDrawObject* m = g->GetActiveObject(i))
                DrawSelectionFrame(pDC, x0, y0, m, dx, dy, bLast && i == n - 1);
        return;
    }
    if (pObject->GetType() == 1) {
        auto* t = static_cast<CCptDrawText*>(pObject);
        if (t->GetEdit() == 2) {
            for (int i = 0; i < t->GetLength(); ++i) rect(t->GetCharRect(i));
            for (int i = 0; i < t->GetRubyCount(); ++i)
                if (CDrawRuby* r = t->GetDrawRuby(i)) {
                    const tagDBLRECT d = r->GetRect();
                    box(d.left, d.top, d.right, d.bottom);
                }
            return;
        }
        if (t->GetTextBoxType() != 0) {
            box(t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(), t->GetTextBoxBottom());
            return;
        }
    }
    if (pObject->GetType() == 81) {
        CRect r(pObject->GetRect());
        r |= static_cast<CCptDrawLogo*>(pObject)->GetLogoRect();
        rect(r);
        return;
    }
    rect(pObject->GetRect());
}

void CCptDrawView::DrawFittingMark(CDC* pDC, int x0, int y0, CCptDrawText* t, COLORREF crLong, COLORREF crShort)
{
    if (t->GetFittingMode() > 3) {
        DrawBoxOutline(pDC, x0, y0,
                       {double(t->GetFirstLineStartX()), double(t->GetFirstLineStartY()),
                        double(t->GetFirstLineEndX()), double(t->GetFirstLineEndY())},
                       kLockRed);
    } else if (t->GetFittingMode() >= 1) {
        DrawLine(pDC, ToWindow(x0, y0, t->GetFirstLineStartX(), t->GetFirstLineStartY()),
                 ToWindow(x0, y0, t->GetFirstLineEndX(), t->GetFirstLineEndY()),
                 FittingLength(t) > 0 ? crLong : crShort);
    }
}

void CCptDrawView::DrawObjectHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject)
{
    const LONG nType = pObject->GetType();
    if (nType == 1 || nType == 4 || nType == 5 || nType == 6 || nType == 9 || nType == 10) {
        const tagDBLPOINT c = pObject->GetRotatePoint();
        const CPoint pc = ToWindow(x0, y0, c.x, c.y);
        DrawCircle(pDC, pc, std::sqrt(2.0) * m_nHandle, kMagenta, RGB(255, 255, 255));
    }
    int nSelected = 0;
    if (CCptDrawPoly::IsPoly(pObject)) nSelected = static_cast<CCptDrawPoly*>(pObject)->GetSelect();
    if (nType == 1) {
        auto* t = static_cast<CCptDrawText*>(pObject);
        if (t->GetTextBoxType() != 0 && t->GetFittingMode() != 0) {
            DrawBoxOutline(pDC, x0, y0,
                           {t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(), t->GetTextBoxBottom()},
                           kLockRed);
        } else {
            DrawFittingMark(pDC, x0, y0, t, kLockRed, kMagenta);
        }
    }
    const int n = pObject->GetPointCnt();
    const bool bHideBox = s_pfnCtrlHeld() && n > 8;
    for (int i = 1; i <= n; ++i) {
        const tagDBLPOINT pt = pObject->GetPoint(i);
        const CPoint w = ToWindow(x0, y0, pt.x, pt.y);
        if (i == nSelected) DrawFilledHandle(pDC, w, kMagenta);
        else if (nType == 1) DrawHandle(pDC, w, i <= 8 ? kSelectBlue : kMagenta);
        else if (i > n - 8) {
            if (!bHideBox) DrawHandle(pDC, w, kSelectBlue);
        } else DrawHandle(pDC, w, kMagenta);
    }
}

void CCptDrawView::DrawBezierHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject)
{
    const int n = pObject->GetPointCnt();
    const int m = std::max(0, n - 8);
    const int s = static_cast<CCptDrawPoly*>(pObject)->GetSelect();
    auto at = [&](int i) {
        const tagDBLPOINT pt = pObject->GetPoint(i);
        return ToWindow(x0, y0, pt.x, pt.y);
    };
    for (int i = 1; i < m; ++i) {
        const int k = (i - 1) % 3;
        if (k == 1) continue;
        COLORREF cr = kTangentGreen;
        if (k == 0) cr = s == i ? kMagenta : s == i + 1 ? kControlOrange : kTangentGreen;
        else cr = s == i ? kControlOrange : s == i + 1 ? kMagenta : kTangentGreen;
        DrawLine(pDC, at(i), at(i + 1), cr);
    }
    for (int i = m; i >= 1; --i) {
        const bool bControl = (i - 1) % 3 != 0;
        const COLORREF cr = bControl ? kControlOrange : kMagenta;
        if (i == s) DrawFilledHandle(pDC, at(i), cr);
        else DrawHandle(pDC, at(i), cr);
    }
    for (int i = m + 1; i <= n; ++i) DrawHandle(pDC, at(i), kSelectBlue);
}

void CCptDrawView::DrawPointHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject)
{
    if (CCptDrawGroup* g = OpenGroupWithSelection(pObject)) {
        for (int64_t i = 0; i < g->GetActiveObjectCnt(); ++i)
            if (CCptDrawObject* m = g->GetActiveObject(i)) DrawPointHandles(pDC, x0, y0, m);
        return;
    }
    const int n = pObject->GetPointCnt();
    int nFirst = 1, nLast = n;
    if (pObject->GetType() == 1) nLast = std::min(n, 8);
    else if (n > 8) nFirst = n - 7;
    for (int i = nFirst; i <= nLast; ++i) {
        const tagDBLPOINT pt = pObject->GetPoint(i);
        DrawFilledHandle(pDC, ToWindow(x0, y0, pt.x, pt.y), kSelectBlue);
    }
}

// ---- text edit marks ----

void CCptDrawView::DrawTextEditMarks(CDC* pDC, int x0, int y0)
{
    CCptDrawCommand* pCmd = GetCommand();
    CCptDrawObject* o = pCmd ? pCmd->GetLayerCtrl()->GetOneActiveObject() : nullptr;
    if (o == nullptr || o->GetType() != 1) return;
    auto* t = static_cast<CCptDrawText*>(o);
    auto corners = [&](double l, double tp, double r, double b) {
        DrawBoxOutline(pDC, x0, y0, {l, tp, r, b}, kEditYellow);
        for (const tagDBLPOINT& p : {tagDBLPOINT{l, tp}, tagDBLPOINT{r, tp}, tagDBLPOINT{r, b}, tagDBLPOINT{l, b}})
            DrawFilledHandle(pDC, ToWindow(x0, y0, p.x, p.y), kEditYellow);
    };
    if (t->GetTextBoxType() != 0) {
        corners(t->GetTextBoxLeft(), t->GetTextBoxTop(), t->GetTextBoxRight(), t->GetTextBoxBottom());
    } else {
        const CRect r = t->GetEditRect();
        corners(r.left, r.top, r.right, r.bottom);
        // The line's colours are the reverse of the handles' ones.
        DrawFittingMark(pDC, x0, y0, t, kMagenta, kLockRed);
        const CPoint b = ToWindow(x0, y0, t->GetBasePosX(), t->GetBasePosY());
        DrawLine(pDC, b, b, kLockRed, 4);
    }

    const int nStart = t->GetStartChar();
    const int nEnd = t->GetEndChar() == -1 ? t->GetLength() : t->GetEndChar();
    if (nStart == nEnd) return;
    const int nMode = TextSelectAreaMode();
    std::vector<CRect> rects;
    for (int i = std::max(0, nStart); i < nEnd && i < t->GetLength(); ++i) {
        CRect r = t->GetCharRect(i);
        if (nMode == 1 || nMode == 2) {
            if (t->GetDir() == 1) r.right = r.left + r.Width() / 2;
            else r.top = r.bottom - r.Height() / (nMode == 1 ? 2 : 4);
        }
        const CPoint a = ToWindow(x0, y0, r.left, r.top), b = ToWindow(x0, y0, r.right, r.bottom);
        rects.emplace_back(a.x, a.y, b.x, b.y);
    }
    InvertRects(pDC, rects);
}

// ---- drag preview ----

void CCptDrawView::DrawRotationPreview(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, tagDBLPOINT pt)
{
    const double dAngle = pObject->CalcRotateAngle(pt);
    const tagDBLRECT r = pObject->GetBodyRect();
    CPoint pts[5];
    const tagDBLPOINT corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    for (int i = 0; i < 4; ++i) {
        const tagDBLPOINT q = pObject->ConvertRotatePoint(corners[i], dAngle, 1);
        pts[i] = ToWindow(x0, y0, q.x, q.y);
    }
    pts[4] = pts[0];
    DrawPolyline(pDC, pts, 5, kSelectBlue);
    if (pObject->GetType() == 1) {
        auto* t = static_cast<CCptDrawText*>(pObject);
        const tagDBLPOINT a = pObject->ConvertRotatePoint(
            {double(t->GetFirstLineStartX()), double(t->GetFirstLineStartY())}, dAngle, 1);
        const tagDBLPOINT b =
            pObject->ConvertRotatePoint({double(t->GetFirstLineEndX()), double(t->GetFirstLineEndY())}, dAngle, 1);
        DrawLine(pDC, ToWindow(x0, y0, a.x, a.y), ToWindow(x0, y0, b.x, b.y), kSelectBlue);
    }
}

void CCptDrawView::DrawHandlePreview(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, tagDBLPOINT pt)
{
    const int nHandle = m_nDragHandle;
    const int nMode = CLayerCtrl::GetDragResizeMode() ^ (m_nAltHeld ? 1 : 0);
    pObject->MovePoint(nHandle, pt, nMode);
    const LONG nType = pObject->GetType();
    const int n = pObject->GetPointCnt();
    auto points = [&](int nCount) {
        std::vector<CPoint> v;
        for (int i = 1; i <= nCount; ++i) {
            const tagDBLPOINT q = pObject->GetPoint(i);
            v.push_back(ToWindow(x0, y0, q.x, q.y));
        }
        return v;
    };
    if (nType == 1) {
        auto* t = static_cast<CCptDrawText*>(pObject);
        if ((nHandle == 9 || nHandle == 10) && t->GetFittingMode() < 4) {
            DrawLine(pDC, ToWindow(x0, y0, t->GetFirstLineStartX(), t->GetFirstLineStartY()),
                     ToWindow(x0, y0, t->GetFirstLineEndX(), t->GetFirstLineEndY()), kSelectBlue);
        } else if (nHandle == 9 || nHandle == 10) {
            DrawBoxOutline(pDC, x0, y0,
                           {double(t->GetFirstLineStartX()), double(t->GetFirstLineStartY()),
                            double(t->GetFirstLineEndX()), double(t->GetFirstLineEndY())},
                           kSelectBlue);
        } else {
            const RECT r = t->GetRect();
            DrawBoxOutline(pDC, x0, y0, {double(r.left), double(r.top), double(r.right), double(r.bottom)},
                           kSelectBlue);
        }
    } else if (nType == 2) {
        std::vector<CPoint> v = points(2);
        DrawPolyline(pDC, v.data(), 2, kSelectBlue);
    } else if (nType == 3 || nType == 7 || nType == 14 || nType == 8) {
        const int m = std::max(0, n - 8);
        if (nHandle > m) DrawBoxOutline(pDC, x0, y0, pObject->GetBodyRect(), kSelectBlue);
        std::vector<CPoint> v = points(m);
        if (nType == 8) {
            DrawBezier(pDC, v.data(), m - (m - 1) % 3, kSelectBlue);
            if (nHandle <= m && m >= 3) {
                // The tangents at the dragged point: an anchor shows both of
                // its controls, a control its anchor and the opposite one.
                const int i = nHandle - 1, k = i % 3;
                auto wrap = [&](int j) { return ((j % m) + m) % m; };
                if (k == 0) {
                    if (i + 1 < m) DrawLine(pDC, v[i], v[i + 1], kSelectBlue);
                    if (i - 1 >= 0) DrawLine(pDC, v[i], v[i - 1], kSelectBlue);
                } else if (k == 1) {
                    DrawLine(pDC, v[i], v[i - 1], kSelectBlue);
                    DrawLine(pDC, v[i - 1], v[wrap(i - 2)], kSelectBlue);
                } else {
                    DrawLine(pDC, v[i], v[wrap(i + 1)], kSelectBlue);
                    DrawLine(pDC, v[wrap(i + 1)], v[wrap(i + 2)], kSelectBlue);
                }
            }
        } else {
            if (nType == 7 && !v.empty()) v.push_back(v.front());
            DrawPolyline(pDC, v.data(), static_cast<int>(v.size()), kSelectBlue);
        }
    } else if (nType == 10) {
        const RECT r = static_cast<CCptDrawGroup*>(pObject)->GetPointRect();
        DrawBoxOutline(pDC, x0, y0, {double(r.left), double(r.top), double(r.right), double(r.bottom)}, kSelectBlue);
    } else {
        DrawBoxOutline(pDC, x0, y0, pObject->GetBodyRect(), kSelectBlue);
    }
    pObject->MovePointRest(nHandle, m_aDragPoints.front());
}

int CCptDrawView::DrawDragPreview(CDC* pDC, int x0, int y0)
{
    if (m_nDragTool == 0 || m_aDragPoints.empty() || m_nTextEditMode) return 0;
    if (s_pfnTickCount() - m_dwPressTime <= 200) return 0;
    CCptDrawCommand* pCmd = GetCommand();
    ICptDrawViewDoc* pDoc = GetViewDoc();
    if (pCmd == nullptr || pDoc == nullptr) return 0;
    CLayerCtrl* pLc = pCmd->GetLayerCtrl();
    const tagDBLPOINT p0 = m_aDragPoints.front(), p1 = m_aDragPoints.back();
    auto win = [&](const tagDBLPOINT& q) { return ToWindow(x0, y0, q.x, q.y); };

    if (m_nDragTool == kToolSelect) {
        if (m_nDragHandle == -1) {
            CRect r(win(p0).x, win(p0).y, win(p1).x, win(p1).y);
            r.NormalizeRect();
            DrawFrameRect(pDC, r, kSelectBlue);
            DrawSelectionMarks(pDC, x0, y0, 0, 0);
        } else if (m_nDragHandle == 0) {
            double dx = p1.x - p0.x, dy = p1.y - p0.y;
            if (m_bSnapToGrid) pLc->GetActiveObjectMoveAddOnGrid(dx, dy, pDoc->GetGridSizeX(), pDoc->GetGridSizeY());
            const int nDragMode = s_pfnInputSettings().nObjectDragMode;
            const bool bLock = (nDragMode == 0 && m_nCtrlHeld) || (nDragMode == 1 && m_nShiftHeld);
            if (bLock) {
                if (std::fabs(dx) < std::fabs(dy)) dx = 0;
                else dy = 0;
            }
            DrawSelectionMarks(pDC, x0, y0, RoundHalfAway(dx), RoundHalfAway(dy));
        } else if (m_nDragHandle == kHandleRotate) {
            if (CCptDrawObject* o = pLc->GetOneActiveObject()) DrawRotationPreview(pDC, x0, y0, o, p1);
        } else if (pLc->GetActiveObjectCnt() == 1) {
            if (CCptDrawObject* o = pLc->GetActiveObject(0)) DrawHandlePreview(pDC, x0, y0, o, p1);
        } else {
            const RECT b = pLc->GetActiveObjectGroupBodyRect();
            tagDBLRECT r{double(b.left), double(b.top), double(b.right), double(b.bottom)};
            CCptDrawObject::MovePointRect(r, m_nDragHandle, p1,
                                          CLayerCtrl::GetDragResizeMode() ^ (m_nAltHeld ? 1 : 0));
            DrawBoxOutline(pDC, x0, y0, r, kSelectBlue);
        }
        return 1;
    }

    switch (m_nDragTool) {
    case 33284: case 33288: case 33289: case 33290: case 33291: case 33292: case 33293:
    case 33301: case 33302: case 33303: case 41089: {
        const bool bCentre = (CLayerCtrl::GetDragResizeMode() == 0 && m_nAltHeld) ||
                             (CLayerCtrl::GetDragResizeMode() == 1 && !m_nAltHeld);
        const tagDBLPOINT a = bCentre ? tagDBLPOINT{2 * p0.x - p1.x, 2 * p0.y - p1.y} : p0;
        CRect r(win(a).x, win(a).y, win(p1).x, win(p1).y);
        r.NormalizeRect();
        DrawFrameRect(pDC, r, kSelectBlue);
        break;
    }
    case 33294: {
        std::vector<CPoint> v;
        for (const tagDBLPOINT& q : m_aDragPoints) v.push_back(win(q));
        v.push_back(v.front());
        DrawPolyline(pDC, v.data(), static_cast<int>(v.size()), kSelectBlue);
        break;
    }
    case 33296: case 33297: case 33299: case 33300: {
        std::vector<CPoint> v;
        for (const tagDBLPOINT& q : m_aDragPoints) v.push_back(win(q));
        DrawPolyline(pDC, v.data(), static_cast<int>(v.size()), kSelectBlue);
        break;
    }
    case 33298: {
        std::vector<CPoint> v;
        for (const tagDBLPOINT& q : m_aDragPoints) v.push_back(win(q));
        const int n = static_cast<int>(v.size());
        if (n > 3) DrawBezier(pDC, v.data(), n - (n - 1) % 3, kSelectBlue);
        if (n >= 2 && (n - 2) % 3 == 0)
            DrawLine(pDC, v[n - 1], n > 3 ? v[n - 3] : v[n - 2], kSelectBlue);
        break;
    }
    default:
        return 0;
    }
    return 1;
}
