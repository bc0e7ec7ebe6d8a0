// The key-frame graph's strips beside the object tree's rows: takes and key
// marks in "KF" mode; spans, takes and key-row backgrounds in "Time" mode,
// where spans are moved and stretched with the mouse.

#include <algorithm>
#include <cstdint>

#include "scene3d/Lumora3DCommon/Vyr3DSound.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraphCanvas.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"

namespace {

constexpr int kRulerHeight = 24;
constexpr COLORREF kP2 = RGB(240, 185, 131);
constexpr COLORREF kP3 = RGB(75, 75, 75);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Is(CEditorObject* p, const char16_t* pszType) { return p && p->IsTypeOf(pszType); }

RECT Circle(int x, int m, int r, bool bEnlarged)
{
    const int e = bEnlarged ? 1 : 0;
    return RECT{x - r - e, m - r - e, x + r + e, m + r + e};
}

bool IsEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

RECT Union(const RECT& a, const RECT& b)
{
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

void MoveInside(RECT* pBox, const RECT& bounds)
{
    const LONG w = pBox->right - pBox->left, h = pBox->bottom - pBox->top;
    if (pBox->left < bounds.left) pBox->left = bounds.left, pBox->right = bounds.left + w;
    if (pBox->top < bounds.top) pBox->top = bounds.top, pBox->bottom = bounds.top + h;
    if (pBox->right > bounds.right) pBox->right = bounds.right, pBox->left = bounds.right - w;
    if (pBox->bottom > bounds.bottom) pBox->bottom = bounds.bottom, pBox->top = bounds.bottom - h;
}

} // namespace

bool PlaceRectAvoidingHorizontally(RECT* pBox, const RECT (&obstacles)[3], const RECT& bounds)
{
    if (!pBox) return false;
    MoveInside(pBox, bounds);
    const LONG w = pBox->right - pBox->left;
    bool bFree = false;
    for (int nRound = 0; nRound < 9; ++nRound) {
        bool bAny = false;
        RECT u{};
        for (const RECT& o : obstacles) {
            // An empty obstacle (the readout of a graph without an object)
            // covers nothing.
            if (IsEmpty(o) || !RectsOverlapByCorner(*pBox, o, false)) continue;
            u = bAny ? Union(u, o) : o;
            bAny = true;
        }
        if (!bAny) {
            bFree = true;
            break;
        }
        LONG left;
        if ((pBox->left + pBox->right) / 2 < (u.left + u.right) / 2) {
            left = u.left - w;
            if (left < bounds.left) left = u.right;
        } else {
            left = u.right;
            if (u.right + w > bounds.right) left = u.left - w;
        }
        pBox->left = left;
        pBox->right = left + w;
    }
    MoveInside(pBox, bounds);
    // A box that got free only beyond the bounds is back over an obstacle
    // once pulled inside: that is no free place.
    if (bFree)
        for (const RECT& o : obstacles)
            if (!IsEmpty(o) && RectsOverlapByCorner(*pBox, o, false)) bFree = false;
    return bFree;
}

std::vector<CKFEditStatic::CStrip> CKFEditStatic::CollectStrips(COrgDesignTreeCtrl* pTree, int* pRowHeight)
{
    std::vector<CStrip> strips;
    if (pRowHeight) *pRowHeight = 1;
    if (!pTree) return strips;
    CTreeCtrl& tree = pTree->GetTree();
    // The list's line height is the one the rows are laid out in: the
    // hidden tree here keeps no item height of its own, so its item height
    // and one pixel would let the strips drift away from their rows.
    const int h = std::max(1, pTree->GetItemHeight());
    if (pRowHeight) *pRowHeight = h;
    RECT rc;
    GetClientRect(&rc);
    HTREEITEM hItem = pTree->GetTopItem();
    for (int n = 0; hItem && kRulerHeight + n * h < rc.bottom; ++n) {
        CStrip s;
        s.hItem = hItem;
        s.top = kRulerHeight + n * h;
        s.node = pTree->GetItemObject(hItem);
        for (HTREEITEM h2 = hItem; h2 && h2 != TVI_ROOT; h2 = tree.GetParentItem(h2)) {
            // A row whose object was never made is shown.
            const CSettingCellBase_Dlg* pRow = pTree->FindMadeRow(h2);
            if (pRow && !pRow->m_nShown) {
                s.shown = false;
                break;
            }
        }
        strips.push_back(s);
        hItem = tree.GetNextVisibleItem(hItem);
    }
    return strips;
}

CExtendTimeInterface* CKFEditStatic::SpanOfNode(CEditorObject* pNode, int* pKind)
{
    int nKind = -1;
    CExtendTimeInterface* pSpan = nullptr;
    if (Is(pNode, u"Object")) {
        auto* pObject = dynamic_cast<CVyr3DObject*>(pNode);
        if (pObject && pObject->HasKeys(1)) pSpan = pObject, nKind = 0;
    } else if (Is(pNode, u"collect_motion")) {
        auto* pObject = dynamic_cast<CVyr3DObject*>(pNode->FindAncestorByType(u"Object", 0));
        if (pObject && pObject->HasKeys(1)) pSpan = pObject, nKind = 3;
    } else if (Is(pNode, u"motion")) {
        auto* pMotion = dynamic_cast<CMotion*>(pNode);
        if (pMotion && pMotion->HasKeys()) pSpan = pMotion, nKind = 1;
    } else if (Is(pNode, u"keyframe")) {
        auto* pKeys = dynamic_cast<CKeyFrameArray*>(pNode);
        if (pKeys && pKeys->GetKeyCount() > 0) pSpan = pKeys, nKind = 2;
    }
    if (pKind) *pKind = nKind;
    return pSpan;
}

const CKFEditStatic::CStrip* CKFEditStatic::StripAt(const std::vector<CStrip>& strips, int y, int h) const
{
    for (const CStrip& s : strips)
        if (y >= s.top && y < s.top + h) return &s;
    return nullptr;
}

void CKFEditStatic::DrawKeyRowBackgrounds(CCanvas& cv, const RECT& rc, const std::vector<CStrip>& strips, int h)
{
    static constexpr COLORREF kRowColours[4] = {RGB(160, 80, 80), RGB(80, 160, 80), RGB(80, 80, 255),
                                                RGB(160, 160, 80)};
    int i = 0;
    for (const CStrip& s : strips) {
        if (Is(s.node, u"motion")) i = 0;
        if (!s.shown || !Is(s.node, u"keyframe")) continue;
        cv.Fill(RECT{rc.left, s.top, rc.right, s.top + h}, kRowColours[i % 4]);
        ++i;
    }
}

void CKFEditStatic::DrawKFStrips(CCanvas& cv, const std::vector<CStrip>& strips, int h, COrgDesignTreeCtrl* pTree)
{
    constexpr COLORREF kMark = RGB(48, 48, 32);
    for (const CStrip& s : strips) {
        if (!s.shown || !s.node) continue;
        const int mid = s.top + h / 2;
        if (Is(s.node, u"frame_group")) {
            CEditorObject* pParent = pTree->GetItemObject(pTree->GetTree().GetParentItem(s.hItem));
            if (Is(pParent, u"frame_group")) DrawOneTake(cv, s.node, pTree->GetSiblingIndex(s.hItem), s.top, h);
            else DrawAllTakes(cv, s.node, s.top, h, false);
            continue;
        }
        if (!Is(s.node, u"motion_posture") && !Is(s.node, u"motion_rotate") && !Is(s.node, u"motion_size") &&
            !Is(s.node, u"motion_color_diffuse"))
            continue;
        auto* pMotion = dynamic_cast<CMotion*>(s.node);
        if (!pMotion) continue;
        cv.Line(TimeToX(0), mid, TimeToX(pMotion->GetLastKeyTime(1)), mid, kMark, 1);
        for (int c = 0; c < 4; ++c) {
            CKeyFrameArray* pKeys = pMotion->GetChannel(c);
            if (!pKeys) continue;
            const int n = pKeys->GetKeyCount();
            const LM3D_KEY_RECORD* p = pKeys->GetKeys(0);
            for (int i = 0; i < n; ++i) {
                const int x = TimeToX(pKeys->ToGlobalFrame(p[i].time));
                cv.Rect(RECT{x - 2, mid - 2, x + 2, mid + 2}, kMark, 1, kMark);
            }
        }
    }
}

void CKFEditStatic::DrawAllTakes(CCanvas& cv, CEditorObject* pNode, int y, int h, bool bTimeColours)
{
    auto* pTakes = dynamic_cast<CFrameGroupArray*>(pNode);
    if (!pTakes) return;
    const COLORREF dark = bTimeColours ? RGB(0, 0, 0) : RGB(48, 48, 48);
    const COLORREF mark = bTimeColours ? RGB(0, 255, 0) : RGB(0, 127, 0);
    const COLORREF light = bTimeColours ? RGB(255, 255, 255) : RGB(191, 191, 191);
    auto* pSound = dynamic_cast<CVyr3D_Sound*>(pNode->FindAncestorByType(u"Object_Plain_Sound", 0));
    const int mid = y + h / 2;
    const int q = h / 4;
    const int yTop = y - q + h / 2;
    const int yBottom = yTop + 2 + h / 2;
    const int w = (h / 2 + 2) / 2;
    for (int n = pTakes->GetTakeCount() - 1; n >= 0; --n) {
        const LM3D_TAKE_RECORD r = pTakes->GetTake(n, 1);
        const int xIn = pSound ? TimeToX(r.inTime + static_cast<double>(pSound->GetSoundDelay(n))) : TimeToX(r.inTime);
        const int xOut = TimeToX(r.outTime);
        const int k = n < 9 ? 1 : 2;
        cv.Fill(RECT{std::min(xIn, xOut), mid, std::max(xIn, xOut) + 1, mid + 1}, mark);
        const RECT box{xOut - k * w, yTop, xOut + k * w, yBottom};
        cv.Fill(box, dark);
        const RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        cv.Fill(inner, mark);
        const POINT down[3] = {{xOut, y}, {inner.left + 2, inner.top - 3}, {inner.right - 2, inner.top - 4}};
        const POINT right[3] = {{xIn + 6, mid}, {xIn + 2, mid + 2}, {xIn + 2, mid - 2}};
        const POINT left[3] = {{inner.left - 6, mid}, {inner.left - 2, mid + 2}, {inner.left - 2, mid - 2}};
        cv.Polygon(down, 3, mark, 2, mark);
        cv.Polygon(right, 3, mark, 2, mark);
        cv.Polygon(left, 3, mark, 2, mark);
        CString str;
        str.Format(u"%d", n + 1);
        cv.dc.SetTextColor(dark);
        cv.dc.SetBkColor(mark);
        cv.dc.SetBkMode(OPAQUE);
        DrawText(cv, str, inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (r.actionType == 1) {
            const int j = r.actionParam < r.inTime ? r.inTime : std::min(r.actionParam, r.outTime);
            str.Format(u"Jump>%dF", j / 2);
            cv.dc.SetTextColor(mark);
            cv.dc.SetBkColor(RGB(75, 75, 75));
            cv.dc.SetBkMode(TRANSPARENT);
            DrawText(cv, str, RECT{inner.right + 2, y, inner.right + 502, mid}, DT_SINGLELINE | DT_NOPREFIX);
            cv.dc.SetBkMode(OPAQUE);
            const int xj = TimeToX(j);
            cv.Fill(RECT{xj - 2, y + h / 3, xj + 2, y + 2 * (h / 3)}, dark);
            cv.Line(xj, y + h / 3, xj, y + 2 * (h / 3), light, 2);
        }
        if (r.actionType == 2 && r.outTime >= 0 && r.actionCount >= 0)
            cv.Fill(RECT{TimeToX(r.outTime), inner.top, TimeToX(static_cast<double>(r.outTime) + r.actionCount),
                         inner.top + 8},
                    light);
    }
}

void CKFEditStatic::DrawOneTake(CCanvas& cv, CEditorObject* pNode, int nIndex, int y, int h)
{
    auto* pTakes = dynamic_cast<CFrameGroupArray*>(pNode);
    if (!pTakes || nIndex < 0 || nIndex >= pTakes->GetTakeCount()) return;
    static constexpr COLORREF kTakeColours[5] = {RGB(32, 208, 208), RGB(142, 137, 11), RGB(62, 92, 60),
                                                 RGB(72, 79, 118), RGB(162, 45, 45)};
    const COLORREF cr = kTakeColours[nIndex % 5];
    const LM3D_TAKE_RECORD r = pTakes->GetTake(nIndex, 1);
    const RECT bar{TimeToX(r.inTime), y + h / 3, r.outTime < 0 ? 10000 : TimeToX(r.outTime), y + 2 * (h / 3)};
    cv.Fill(bar, cr);
    if (r.actionType == 1) {
        const int j = r.actionParam < r.inTime ? r.inTime : std::min(r.actionParam, r.outTime);
        const int xj = TimeToX(j);
        cv.Line(xj, bar.top, xj, bar.bottom, RGB(0, 0, 0), 2);
    }
    if (r.actionType == 2 && r.outTime >= 0 && r.actionCount >= 0)
        cv.Fill(RECT{TimeToX(r.outTime), bar.top, TimeToX(static_cast<double>(r.outTime) + r.actionCount), bar.top + 8},
                cr);
}

void CKFEditStatic::DrawTimeStrips(CCanvas& cv, const std::vector<CStrip>& strips, int h, COrgDesignTreeCtrl* pTree)
{
    for (const CStrip& s : strips) {
        if (!s.shown || !s.node) continue;
        if (Is(s.node, u"frame_group")) {
            CEditorObject* pParent = pTree->GetItemObject(pTree->GetTree().GetParentItem(s.hItem));
            if (Is(pParent, u"frame_group")) DrawOneTake(cv, s.node, pTree->GetSiblingIndex(s.hItem), s.top, h);
            else DrawAllTakes(cv, s.node, s.top, h, true);
            continue;
        }
        int nKind = -1;
        CExtendTimeInterface* pSpan = SpanOfNode(s.node, &nKind);
        if (!pSpan) continue;
        if (pSpan == m_hoverSpan) m_bHoverSeen = true;
        if (nKind == 0) {
            auto* pObject = static_cast<CVyr3DObject*>(pSpan);
            COLORREF crRow = 0;
            const COLORREF* pRowColour = nullptr;
            const int nRowKind = pTree->GetItemKind(s.hItem);
            if (nRowKind == kCellObject || nRowKind == kCellHeading) {
                CSettingCellBase_Dlg* pRow = pTree->GetRow(s.hItem);
                if (pRow && pRow->m_pTree) {
                    crRow = pRow->m_pTree->m_btnColour.GetGradientTop();
                    pRowColour = &crRow;
                }
            }
            DrawSpan(cv, 0, pSpan, s.top, h, pRowColour, CString(pObject->GetName()), pObject->GetLiveIn(),
                     pObject->GetLiveOut());
        } else {
            DrawSpan(cv, nKind, pSpan, s.top, h, nullptr, CString(), 0, 0);
        }
    }
}

void CKFEditStatic::DrawSpan(CCanvas& cv, int nKind, CExtendTimeInterface* pSpan, int y, int h,
                             const COLORREF* pRowColour, const CString& strName, int nLiveIn, int nLiveOut)
{
    const int xs = TimeToX(pSpan->GetStartTime(1));
    const int xe = TimeToX(pSpan->GetEndTime(1));
    const int m = y + h / 2;
    const int nPart = pSpan == m_spanDrag ? m_spanPart : 0;
    switch (nKind) {
    case 0:
        if (pRowColour) {
            const COLORREF c = *pRowColour;
            const COLORREF dark = RGB(std::max(0, GetRValue(c) - 96), std::max(0, GetGValue(c) - 96),
                                      std::max(0, GetBValue(c) - 96));
            cv.Fill(RECT{0, y + 4, 10000, y + h - 4}, dark);
            const RECT live{TimeToX(nLiveIn), y + 4, nLiveIn < nLiveOut ? TimeToX(nLiveOut) : 10000, y + h - 4};
            cv.Fill(live, c);
            cv.dc.SetTextColor(RGB(0, 0, 0));
            cv.dc.SetBkMode(TRANSPARENT);
            DrawText(cv, strName, RECT{live.left + 8, live.top + 1, live.right - 8, live.bottom - 1},
                     DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            cv.dc.SetBkMode(OPAQUE);
        }
        cv.Ellipse(Circle(xs, m, 3, nPart == -1), kWhite, 2, kWhite);
        cv.Ellipse(Circle(xe, m, 3, nPart == 1), kWhite, 2, kWhite);
        break;
    case 1:
        cv.Rect(RECT{xs, m - 1, xe, m + 1}, kP2, 2, kP2);
        cv.Ellipse(Circle(xs, m, 3, nPart == -1), kP2, 2, kP2);
        cv.Ellipse(Circle(xe, m, 3, nPart == 1), kP2, 2, kP2);
        break;
    case 2:
        cv.Fill(RECT{xs, m - 1, xe, m + 1}, kP2);
        cv.Ellipse(Circle(xs, m, 4, nPart == -1), kP2, 2, kP2);
        cv.Ellipse(Circle(xs, m, 2, nPart == -1), kP3, 2, kP2);
        cv.Ellipse(Circle(xe, m, 4, nPart == 1), kP2, 2, kP2);
        cv.Ellipse(Circle(xe, m, 2, nPart == 1), kP3, 2, kP2);
        break;
    case 3:
        cv.Fill(RECT{xs, m - 1, xe, m + 1}, kWhite);
        cv.Ellipse(Circle(xs, m, 4, nPart == -1), kWhite, 2, kWhite);
        cv.Ellipse(Circle(xs, m, 2, false), kP3, 2, kWhite);
        cv.Ellipse(Circle(xe, m, 4, nPart == 1), kWhite, 2, kWhite);
        cv.Ellipse(Circle(xe, m, 2, false), kP3, 2, kWhite);
        break;
    default:
        break;
    }
}

void CKFEditStatic::DrawSpanTooltip(CCanvas& cv, const RECT& rc)
{
    if (!m_hoverSpan || !m_bHoverSeen) return;
    const int a = m_hoverSpan->GetStartTime(1);
    const int b = m_hoverSpan->GetEndTime(1);
    CString str;
    str.Format(u"始点:%dF(%.2fsec)\n終点:%dF(%.2fsec)\n持続時間:%dF(%.2fsec)", a / 2, a / 60.0, b / 2, b / 60.0,
               (b - a) / 2, (b - a) / 60.0);
    const CSize size = GetMultiLineTextExtent(&cv.dc, str);
    const int xa = TimeToX(a), xb = TimeToX(b);
    const int top = m_hoverRowTop;
    const RECT start{xb + 20, top, xb + 20 + size.cx, top + size.cy};
    const RECT obstacles[3] = {{xb, top, xb + 20, top + 20}, m_readoutRect, {xa, top, xa + 20, top + 20}};
    const RECT bounds{rc.left, rc.top + kRulerHeight, rc.right, rc.bottom};
    RECT box = start;
    if (!PlaceRectAvoiding(&box, obstacles, 3, bounds)) {
        box = start;
        PlaceRectAvoidingHorizontally(&box, obstacles, bounds);
    }
    const COLORREF crText = cv.dc.SetTextColor(RGB(224, 224, 224));
    const COLORREF crBack = cv.dc.SetBkColor(RGB(75, 75, 75));
    DrawText(cv, str, box, DT_NOPREFIX);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}

void CKFEditStatic::TimePress(CPoint point)
{
    int h = 1;
    const std::vector<CStrip> strips = CollectStrips(AskDesignTree(), &h);
    const CStrip* s = StripAt(strips, point.y, h);
    if (!s || !s->shown || !s->node) return;
    // Every node a span moves belongs to the row's node: its lock (or an
    // ancestor's) refuses the drag.
    if (MEditorIsLocked(s->node)) return;
    CExtendTimeInterface* pSpan = SpanOfNode(s->node, nullptr);
    if (!pSpan) return;
    m_spanObject = dynamic_cast<CVyr3DObject*>(s->node->FindAncestorByType(u"Object", 1));
    const int nStart = pSpan->GetStartTime(1);
    const int nEnd = pSpan->GetEndTime(1);
    if (nStart == nEnd) return;
    const int xs = TimeToX(nStart), xe = TimeToX(nEnd);
    m_spanStartX = static_cast<float>(xs);
    m_spanEndX = static_cast<float>(xe);
    m_spanOffset = pSpan->GetWaitFirst();
    m_spanScale = pSpan->GetExtendTime();
    if (m_spanPart != -1) {
        if (xs - 4 <= point.x && point.x < xs + 4) {
            m_spanPart = -1;
            m_spanDrag = pSpan;
        } else if (m_spanPart == 1) {
            return;
        }
    }
    if (xe - 4 <= point.x && point.x < xe + 4) {
        m_spanPart = 1;
        m_spanDrag = pSpan;
    }
    Invalidate();
}

void CKFEditStatic::TimeMove(CPoint point)
{
    if (m_spanDrag) {
        CExtendTimeInterface* pSpan = m_spanDrag;
        if (m_spanPart == -1) {
            const int64_t nStart = pSpan->GetStartTime(1);
            if (nStart >= 0) {
                const int64_t f = static_cast<int64_t>(m_spanOffset) + XToTime(point.x) - XToTime(m_spanStartX);
                if (nStart - pSpan->GetWaitFirst() + f >= 0 && f <= INT32_MAX)
                    pSpan->m_nWaitFirst = static_cast<int32_t>(f);
            }
        } else if (m_spanPart == 1 && m_spanEndX != m_spanStartX) {
            float c = (point.x - m_spanStartX) / (m_spanEndX - m_spanStartX) * m_spanScale;
            c = std::max(c, 0.02f);
            if (c > 0) pSpan->SetExtendTime(c);
        }
        if (m_spanObject) m_spanObject->SpreadLineMotion(1, 1);
        Notify(3, reinterpret_cast<LPARAM>(this));
        Notify(5, reinterpret_cast<LPARAM>(this));
        Invalidate();
        return;
    }
    m_spanPart = 0;
    int h = 1;
    const std::vector<CStrip> strips = CollectStrips(AskDesignTree(), &h);
    const CStrip* s = StripAt(strips, point.y, h);
    if (!s || !s->shown) return;
    if (Is(s->node, u"frame_group")) return;
    CExtendTimeInterface* pSpan = SpanOfNode(s->node, nullptr);
    if (pSpan) {
        const bool bChanged = pSpan != m_hoverSpan;
        m_hoverSpan = pSpan;
        m_hoverRowTop = s->top;
        if (bChanged) Invalidate();
    } else if (m_hoverSpan) {
        Invalidate();
    }
}

void CKFEditStatic::TimeRelease(CPoint)
{
    if (!m_spanDrag) return;
    m_spanDrag = nullptr;
    Notify(7, reinterpret_cast<LPARAM>(this));
    Notify(2, reinterpret_cast<LPARAM>(m_spanObject));
    Invalidate();
}
