/*
 * Paints the key frame graph in one of two modes: value curves with their keys and handles, or
 * rows of time strips. OnPaint and DrawItem both end in Render, which draws from back to front and
 * calls the other drawing methods in a fixed order, because later ones cover earlier ones and use
 * rectangles those have stored. Positions go through TimeToX and ValueToY, which share the scroll
 * and zoom members. Times count two units to a frame and sixty to a second. The entry at index 0
 * of m_entries is the front channel, drawn last and the one with labels.
 */
#include "scene3d/Lumora3DMotionEditorR/ui/KeyFrameGraph.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/ui/KeyFrameGraphCanvas.h"
#include "scene3d/Lumora3DMotionEditorR/ui/OrgDesignTreeCtrl.h"
#include "scene3d/Lumora3DMotionEditorR/ui/RectPlacement.h"
#include "scene3d/Lumora3DMotionEditorR/ui/SettingCell.h"
#include "scene3d/Lumora3DMotionEditorR/ui/WndMessengerIF.h"

// 0 shows curves and the value ruler, 1 shows the rows of time strips. It is one global, so a
// change applies to all graphs at their next paint.
int g_graphViewMode = 0;

namespace {

constexpr COLORREF kGraphBack = RGB(75, 75, 75);
constexpr COLORREF kGridColour = RGB(128, 128, 128);
constexpr COLORREF kRulerBack = RGB(40, 40, 40);
constexpr COLORREF kReadoutText = RGB(224, 224, 224);
constexpr COLORREF kKeyLabelText = RGB(224, 224, 160);
constexpr int kRulerHeight = 24;
// A scale of zero or less, or one so small that the loops below would run
// for ever, draws only what lies at the origin.
constexpr int kMaxRulerSteps = 100000;

// Saturating conversion of a pixel position: values from files or far
// scrolls can exceed an int.
int ToPixel(double d)
{
    // Only NaN differs from itself. It is caught first because converting it to int is undefined.
    if (!(d == d)) return 0;
    // The limit stays well below the int range so that callers can still add a centre line or a
    // text size: even 1000000000 + 1000000000 fits in 32 bits.
    if (d >= 1e9) return 1000000000;
    if (d <= -1e9) return -1000000000;
    return static_cast<int>(d);
}

double RoundHalfAway2(double f) { return std::round(f * 100.0) / 100.0; }

} // namespace

COLORREF KFChannelColour(int nChannel)
{
    static constexpr COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
    // again: -1 gives -1, then 3, the yellow entry. Channel 4 wraps to red.
    return kColours[((nChannel % 4) + 4) % 4];
}

CKFEditStatic::CKFEditStatic(QWidget* pParent) : CStatic(pParent)
{
    // The entries start as channels 0 to 3, one each. BringChannelToFront only reorders them, so
    // no channel gets lost or doubled.
    for (int i = 0; i < 4; ++i) m_entries[i].channel = i;
}

CKFEditStatic::~CKFEditStatic() = default;

void CKFEditStatic::SetUnitText(const CString& strText) { m_unitText = strText; }
CString& CKFEditStatic::GetUnitText() { return m_unitText; }
void CKFEditStatic::SetValueFactor(float f) { m_valueFactor = f; }
float CKFEditStatic::GetValueFactor() { return m_valueFactor; }

// Moves a channel's entry to index 0 and shifts those before it back by one, keeping their order:
// from 0,1,2,3, channel 2 gives 2,0,1,3. A channel already in front keeps its place, and a
// negative one changes nothing.
void CKFEditStatic::BringChannelToFront(int nChannel, int nKey)
{
    if (nChannel < 0) return;
    for (int k = 1; k < 4; ++k) {
        if (m_entries[k].channel != nChannel) continue;
        if (m_entries[0].channel == nChannel) break;
        const CKFChannelEntry front = m_entries[k];
        for (int j = k; j > 0; --j) m_entries[j] = m_entries[j - 1];
        m_entries[0] = front;
        break;
    }
    m_activeChannel = nChannel;
    // Must follow the reordering, since index 0 is the wanted channel only then. A negative key
    // keeps the current key the entry had.
    if (nKey >= 0) m_entries[0].currentKey = nKey;
}

// Time 0 at scroll 0 lies 8 pixels from the left edge. The scroll is added to the time, so a
// negative scroll moves the picture left: with a scale of 0.5, scroll -20 and time 100, x is 8 +
// 0.5 * 80 = 48.
int CKFEditStatic::TimeToX(double t) const
{
    const double s = static_cast<double>(m_hZoom) * m_hUnit;
    return ToPixel(8.0 + s * (t + m_hScroll));
}

int CKFEditStatic::XToTime(double x) const
{
    double t = (x - 8.0) / m_hZoom - m_hScroll;
    // Written as a negated comparison so that NaN, which a zero zoom gives at x = 8, also becomes
    // 0. The result is therefore never negative.
    if (!(t > 0)) return 0;
    // Keeps the conversion to int defined when a tiny or zero zoom makes the time huge or
    // infinite.
    if (t > 2147483646.0) t = 2147483646.0;
    const int n = static_cast<int>(t);
    // Clears the lowest bit so that the time falls on a whole frame of two units: 37 becomes 36.
    return n & ~1;
}

int CKFEditStatic::CentreY() const
{
    RECT rc;
    GetClientRect(&rc);
    return (rc.top + rc.bottom) / 2;
}

// The value equal to m_vScroll lies on the centre line, and larger values lie higher, at smaller
// y. With the centre at 100, scale times zoom 2 and scroll 10, the value 25 gives 100 - 30 = 70.
int CKFEditStatic::ValueToY(double v) const
{
    return CentreY() - ToPixel((v - m_vScroll) * m_vScale * m_vZoom);
}

// The inverse of ValueToY: with the same numbers, y = 70 gives 10 - (70 - 100) / 2 = 25. Scale and
// zoom must not be zero here, as the division is not guarded.
double CKFEditStatic::YToValue(int y) const
{
    return m_vScroll - (y - CentreY()) / (static_cast<double>(m_vScale) * m_vZoom);
}

// The address of the local pointer travels as the message parameter and the receiver writes the
// tree into it. Without an answer it stays null, and Render hands that null on to the strip
// methods.
COrgDesignTreeCtrl* CKFEditStatic::AskDesignTree()
{
    COrgDesignTreeCtrl* pTree = nullptr;
    SendEditorMessage(this, CWndMessengerIF::kRoleMainDialog, kMEditorGetDesignTree, reinterpret_cast<LPARAM>(&pTree));
    return pTree;
}

void CKFEditStatic::Notify(int nCode, LPARAM lParam)
{
    SendEditorMessage(this, CWndMessengerIF::kRoleEditMotion, nCode, lParam);
}

void CKFEditStatic::DrawText(CCanvas& cv, const CString& str, RECT rc, UINT nFormat)
{
    // Text goes straight to the dc, past the canvas, so the canvas is ended first.
    cv.End();
    cv.dc.DrawText(str, &rc, nFormat);
    // The rectangle is recorded as the dc call left it. Render empties the list at its start, so
    // it describes the latest picture.
    m_drawnTexts.push_back({str, rc});
}

void CKFEditStatic::OnPaint()
{
    CPaintDC dc(this);
    CMemDC mem(dc, this);
    Render(mem.GetDC());
}

void CKFEditStatic::DrawItem(LPDRAWITEMSTRUCT pDIS)
{
    if (!pDIS || !pDIS->hDC) return;
    RECT rc;
    GetClientRect(&rc);
    CDC mem(rc.right - rc.left, rc.bottom - rc.top);
    Render(mem);
    pDIS->hDC->BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, &mem, 0, 0);
}

// Both painting paths come here with a dc the size of the client area. The order of calls is the
// stacking order, and some steps read what earlier ones stored, so moving a call can change more
// than what covers what.
void CKFEditStatic::Render(CDC& dc)
{
    m_drawnTexts.clear();
    RECT rc;
    GetClientRect(&rc);
    QFont font = QGuiApplication::font();
    font.setPointSize(9);
    // The font is chosen before anything is measured, since text extents place the labels.
    dc.SelectFont(font);
    CCanvas cv(dc);
    cv.Fill(rc, kGraphBack);
    const int nMode = g_graphViewMode;
    COrgDesignTreeCtrl* pTree = AskDesignTree();
    int h = 1;
    // The rows are collected once per paint and shared, so that backgrounds, separators and strips
    // agree on their number and height.
    std::vector<CStrip> strips = CollectStrips(pTree, &h);
    if (nMode == 1) DrawKeyRowBackgrounds(cv, rc, strips, h);
    DrawGrid(cv, rc);
    if (nMode == 0 && m_vZoom > 0) DrawValueRuler(cv, rc);
    if (nMode == 1) DrawTimeSeparators(cv, rc, static_cast<int>(strips.size()), h);
    // Comes before the curves because it sets m_readoutRect, which DrawKeyReadout then keeps its
    // labels away from.
    DrawObjectReadout(cv, rc);
    if (nMode == 0) DrawKFStrips(cv, strips, h, pTree);
    if (nMode == 0 && m_motion) {
        // Limits the count to the four entries that exist.
        const int nCount = std::clamp(m_channelCount, 0, 4);
        // Runs backwards so that entry 0, the front channel, lies above the others. Its labels are
        // drawn before its key points, so the points stay visible.
        for (int i = nCount - 1; i >= 0; --i) {
            const CKFChannelEntry& e = m_entries[i];
            if (!e.keys) continue;
            DrawCurve(cv, rc, e);
            if (i == 0) DrawKeyReadout(cv, rc, e);
            DrawKeyPoints(cv, e, i == 0);
        }
    }
    m_bHoverSeen = false;
    if (nMode == 1) DrawTimeStrips(cv, strips, h, pTree);
    // The ruler fills its band after the curves and strips and so covers whatever ran into the top
    // 24 pixels. The cursor follows because its pin stands on the ruler.
    DrawTimeRuler(cv, rc);
    DrawCursor(cv, rc);
    if (nMode == 0 && m_motion && m_dragState == -1) {
        // The drag may go in any direction, so the corners are sorted: from (50, 80) to (30, 90)
        // the band is 30, 80, 51, 91. The added 1 takes in the last pixel and keeps the band from
        // being empty before the mouse has moved.
        const RECT band{std::min(m_downPoint.x, m_curPoint.x), std::min(m_downPoint.y, m_curPoint.y),
                        std::max(m_downPoint.x, m_curPoint.x) + 1, std::max(m_downPoint.y, m_curPoint.y) + 1};
        cv.Rect(band, RGB(80, 80, 80), 1, CCanvas::kNoBrush);
    }
    if (nMode == 1) DrawSpanTooltip(cv, rc);
    cv.Rect(rc, RGB(0, 0, 0), 1, CCanvas::kNoBrush);
    cv.End();
}

void CKFEditStatic::DrawGrid(CCanvas& cv, const RECT& rc)
{
    const RECT in{rc.left + 8, rc.top + 8, rc.right - 8, rc.bottom - 8};
    const double s = static_cast<double>(m_hZoom) * m_hUnit;
    const double x0 = 8.0 + s * m_hScroll;
    const double dx = s * m_timeGridStep;
    // Fails for zero, negative and NaN steps alike. The first line is computed: with a step of 10
    // pixels and x0 = -87, k starts at ceil(95 / 10) = 10, which is x = 13.
    if (dx > 0) {
        // Lines left of the margin are skipped without being walked.
        double k = x0 < 8.0 ? std::ceil((8.0 - x0) / dx) : 0.0;
        for (int n = 0; n < kMaxRulerSteps; ++n, k += 1.0) {
            const int x = ToPixel(x0 + k * dx);
            if (x >= in.right) break;
            if (x < 8) continue;
            cv.Line(x, in.top, x, in.bottom, kGridColour, 1);
        }
    }
    // Rows of strips have no value axis, so horizontal lines belong to mode 0.
    if (g_graphViewMode != 0 || !(m_vZoom > 0)) return;
    const double d = static_cast<double>(m_vScale) * m_vZoom * m_valueGridStep;
    // The pixel row of the value 0. Lines are placed at multiples of the step from here, so
    // rounding errors do not add up from line to line.
    const int y0 = ToPixel(CentreY() + static_cast<double>(m_vScale) * m_vZoom * m_vScroll);
    if (d > 0) {
        for (int n = 0; n < kMaxRulerSteps; ++n) {
            const int y = ToPixel(y0 + n * d);
            if (y >= in.bottom) break;
            if (y >= in.top) cv.Line(in.left, y, in.right, y, kGridColour, 1);
        }
        // Starts at 1, as the loop before has already handled the zero line itself.
        for (int n = 1; n < kMaxRulerSteps; ++n) {
            const int y = ToPixel(y0 - n * d);
            if (y < in.top) break;
            if (y < in.bottom) cv.Line(in.left, y, in.right, y, kGridColour, 1);
        }
    }
    cv.Line(in.left, y0, in.right, y0, kGridColour, 2);
}

void CKFEditStatic::DrawValueRuler(CCanvas& cv, const RECT& rc)
{
    cv.dc.SetTextColor(RGB(255, 255, 255));
    cv.dc.SetBkColor(kGraphBack);
    const double d = static_cast<double>(m_vScale) * m_vZoom * m_valueGridStep;
    const int y0 = ToPixel(CentreY() + static_cast<double>(m_vScale) * m_vZoom * m_vScroll);
    const auto label = [&](double value) {
        CString str;
        if (m_valueGridStep < 1) str.Format(u"%0.1f%s", value, m_unitText.GetString());
        else str.Format(u"%d%s", static_cast<int>(value), m_unitText.GetString());
        return str;
    };
    const auto place = [&](const CString& str, int y) {
        const CSize size = GetMultiLineTextExtent(&cv.dc, str);
        // The box ends at the line's y, so a label stands on its line, 2 pixels from the right
        // edge.
        return RECT{rc.right - 2 - size.cx, y - size.cy, rc.right - 2, y};
    };
    // Upwards from the zero line, then downwards; a label is skipped where
    // it would overlap the last one drawn.
    int nLastTop = 0;
    for (int k = 0; k < kMaxRulerSteps; ++k) {
        const int y = ToPixel(y0 - k * d);
        if (!(y > rc.top)) break;
        cv.Line(rc.left, y, rc.right, y, kGridColour, 1);
        if (k == 0 || y <= nLastTop) {
            const CString str = label(k * static_cast<double>(m_valueGridStep) * m_valueFactor);
            const RECT box = place(str, y);
            DrawText(cv, str, box, DT_RIGHT | DT_NOPREFIX);
            nLastTop = box.top;
        }
        // Without a usable step the zero line and its label are still drawn, once.
        if (!(d > 0)) break;
    }
    if (!(d > 0)) return;
    int nLastLine = 0;
    bool bFirst = true;
    for (int k = 1; k < kMaxRulerSteps; ++k) {
        const int y = ToPixel(y0 + k * d);
        if (!(y < rc.bottom)) break;
        cv.Line(rc.left, y, rc.right, y, kGridColour, 1);
        const CString str = label(-k * static_cast<double>(m_valueGridStep) * m_valueFactor);
        const RECT box = place(str, y);
        if (bFirst || box.top >= nLastLine) {
            DrawText(cv, str, box, DT_RIGHT | DT_NOPREFIX);
            nLastLine = y;
            bFirst = false;
        }
    }
}

// Draws one line more than there are rows, closing the last one: three rows of 20 pixels give
// lines at 24, 44, 64 and 84. The row count also ends the loop should the row height be 0.
void CKFEditStatic::DrawTimeSeparators(CCanvas& cv, const RECT& rc, int nRows, int nRowHeight)
{
    for (int n = 0, y = kRulerHeight; y < rc.bottom; ++n, y += nRowHeight) {
        cv.Line(rc.left, y, rc.right, y, kGridColour, 1);
        if (n >= nRows) break;
    }
}

void CKFEditStatic::DrawObjectReadout(CCanvas& cv, const RECT& rc)
{
    if (!m_editObject) return;
    const float t = m_editObject->GetTime();
    CVyr3DObject& o = *m_editObject;
    const auto value = [&](CMotion& m, int c) { return m.GetChannelValue(t, c, 1); };
    // An axis counts as x or y when that component exceeds 0.5. Anything else, a null pointer
    // included, is shown as z.
    const auto axisName = [&](int i) -> const char16_t* {
        const float* p = o.GetRotateAxisPtr(i);
        if (p && p[0] > 0.5f) return u"x";
        if (p && p[1] > 0.5f) return u"y";
        return u"z";
    };
    CString str;
    str.Format(u"位置 x:%d,y:%d,z:%d\n回転 %s:%d,%s:%d,%s:%d\n縮尺 x:%.2f,y:%.2f,z:%.2f\n",
               static_cast<int>(value(o.GetPostureMotion(), 0)), static_cast<int>(value(o.GetPostureMotion(), 1)),
               static_cast<int>(value(o.GetPostureMotion(), 2)), axisName(0),
               static_cast<int>(value(o.GetRotateMotion(), 0)), axisName(1),
               static_cast<int>(value(o.GetRotateMotion(), 1)), axisName(2),
               static_cast<int>(value(o.GetRotateMotion(), 2)), static_cast<double>(value(o.GetSizeMotion(), 0)),
               static_cast<double>(value(o.GetSizeMotion(), 1)), static_cast<double>(value(o.GetSizeMotion(), 2)));
    const CSize size = GetMultiLineTextExtent(&cv.dc, str);
    const int x = TimeToX(t) + 1;
    // Stands just right of the time cursor at the bottom edge, and is kept as a member as the
    // obstacle for the key labels.
    m_readoutRect = RECT{x, rc.bottom - size.cy, x + size.cx, rc.bottom};
    const COLORREF crText = cv.dc.SetTextColor(kReadoutText);
    const COLORREF crBack = cv.dc.SetBkColor(kGraphBack);
    DrawText(cv, str, m_readoutRect, DT_NOPREFIX);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}

// Samples the motion at most once per pixel column and joins the samples with straight lines. The
// point list belongs to the canvas and is reused from curve to curve, so it must be cleared first.
void CKFEditStatic::DrawCurve(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e)
{
    std::vector<QPoint>& pts = cv.points;
    pts.clear();
    pts.emplace_back(0, ValueToY(e.keys->GetValue(static_cast<float>(XToTime(0)), 1)));
    // XToTime never answers a negative time, so -1 makes the first column count as new.
    int nPrev = -1;
    for (int x = 0; x < rc.right; ++x) {
        const int t = XToTime(x);
        // When zoomed in, neighbouring columns share a frame and would give the same value again:
        // at zoom 4 and scroll 0, columns 0 to 15 are all time 0 and the next point comes at 16.
        if (t == nPrev) continue;
        nPrev = t;
        pts.emplace_back(x, ValueToY(e.keys->GetValue(static_cast<float>(t), 1)));
    }
    cv.Polyline(pts, KFChannelColour(e.channel));
}

void CKFEditStatic::DrawKeyPoints(CCanvas& cv, const CKFChannelEntry& e, bool bFront)
{
    const COLORREF a = KFChannelColour(e.channel);
    // The complement of the channel colour, cyan for red, so that the frame of a selected key
    // stands out from its curve.
    const COLORREF b = RGB(255 - GetRValue(a), 255 - GetGValue(a), 255 - GetBValue(a));
    constexpr COLORREF kPen = RGB(32, 32, 32);
    const int n = e.keys->GetKeyCount();
    const LM3D_KEY_RECORD* pKeys = e.keys->GetKeys(0);
    const auto drawSelected = [&](int x, int y) {
        cv.Rect(RECT{x - 5, y - 5, x + 5, y + 5}, kPen, 1, b);
        cv.Rect(RECT{x - 3, y - 3, x + 3, y + 3}, kPen, 1, a);
        cv.FocusRect(RECT{x - 5, y - 5, x + 5, y + 5});
    };
    // The current key may be stale or belong to a channel that is not in front, so it is checked
    // against the count before it is used as an index.
    const bool bCurrent = bFront && e.currentKey >= 0 && e.currentKey < n;
    for (int i = 0; i < n; ++i) {
        // The current key is held back and drawn at the very end, above its handles and the other
        // keys.
        if (bCurrent && i == e.currentKey) continue;
        const int x = TimeToX(e.keys->ToGlobalFrame(pKeys[i].time));
        const int y = ValueToY(pKeys[i].value);
        if (e.keys->IsSelected(i)) drawSelected(x, y);
        else cv.Rect(RECT{x - 2, y - 4, x + 2, y + 4}, kPen, 1, a);
    }
    if (!bCurrent) return;
    const LM3D_KEY_RECORD k = e.keys->GetKey(e.currentKey, 1);
    const int kx = TimeToX(k.time), ky = ValueToY(k.value);
    // A handle stores fractions of the way to the neighbouring key, for time and for value. From a
    // key at time 100, value 10 to a neighbour at 160, 40, the fractions 0.5 and 0 put the handle
    // at 130, 10. The first key has no handle before it and the last none after it.
    const auto handle = [&](int nNeighbour, const float* f) {
        if (nNeighbour < 0 || nNeighbour >= n) return;
        const LM3D_KEY_RECORD p = e.keys->GetKey(nNeighbour, 1);
        const double ht = (static_cast<double>(p.time) - k.time) * f[0] + k.time;
        const double hv = (static_cast<double>(p.value) - k.value) * f[1] + k.value;
        const int hx = TimeToX(ht), hy = ValueToY(hv);
        cv.Line(kx, ky, hx, hy, a, 1);
        cv.Rect(RECT{hx - 3, hy - 3, hx + 3, hy + 3}, a, 1, a);
        cv.FocusRect(RECT{hx - 3, hy - 3, hx + 3, hy + 3});
    };
    handle(e.currentKey - 1, k.prevSpline);
    handle(e.currentKey + 1, k.nextSpline);
    drawSelected(kx, ky);
}

// Labels the front channel's current key and its two handles. While one of them is dragged its
// label also shows the change from the saved state: m_dragState is 1 for the key, 2 for the handle
// before it and 3 for the one after.
void CKFEditStatic::DrawKeyReadout(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e)
{
    const int n = e.keys->GetKeyCount();
    if (n <= 0 || e.currentKey < 0 || e.currentKey >= n) return;
    const int i = e.currentKey;
    const LM3D_KEY_RECORD k = e.keys->GetKey(i, 1);
    const int x = TimeToX(k.time), y = ValueToY(k.value);
    // The ruler band is left out, since DrawTimeRuler would paint over labels placed there.
    const RECT bounds{rc.left, rc.top + kRulerHeight, rc.right, rc.bottom};
    const bool bKeyDrag = m_dragState == 1;
    CString str;
    if (bKeyDrag) {
        const int nSaved = e.keys->GetSavedTime(i, 1);
        const float fSaved = e.keys->GetSavedValue(i);
        // Times are halved to give frames: a key dragged from time 100 to 130 reads F:65 (15).
        str.Format(u"F:%d (%d)\nV:%.2f (%.2f)", k.time / 2, (k.time - nSaved) / 2, static_cast<double>(k.value),
                   static_cast<double>(k.value - fSaved));
    } else {
        str.Format(u"F:%d\nV:%g", k.time / 2, static_cast<double>(k.value));
    }
    const COLORREF crText = cv.dc.SetTextColor(bKeyDrag ? kReadoutText : kKeyLabelText);
    const COLORREF crBack = cv.dc.SetBkColor(kGraphBack);
    CSize size = GetMultiLineTextExtent(&cv.dc, str);
    const int left = x + 5 + (bKeyDrag ? 12 : 0);
    RECT keyBox{left, y - 5, left + size.cx, y - 5 + size.cy};
    PlaceRectAvoiding(&keyBox, &m_readoutRect, 1, bounds);
    DrawText(cv, str, keyBox, DT_NOPREFIX);
    cv.dc.SetTextColor(crText);
    const auto handleLabel = [&](int nNeighbour, const float* f, const float* fSaved, bool bPrev) {
        if (nNeighbour < 0 || nNeighbour >= n) return;
        const LM3D_KEY_RECORD p = e.keys->GetKey(nNeighbour, 1);
        const int hx = TimeToX((static_cast<double>(p.time) - k.time) * f[0] + k.time);
        const int hy = ValueToY((static_cast<double>(p.value) - k.value) * f[1] + k.value);
        const bool bDrag = m_dragState == (bPrev ? 2 : 3);
        CString s;
        if (bDrag && fSaved)
            s.Format(u"x:%.2f (%.2f), y:%.2f (%.2f)", static_cast<double>(f[0]),
                     static_cast<double>(f[0] - fSaved[0]), static_cast<double>(f[1]),
                     static_cast<double>(f[1] - fSaved[1]));
        else
            s.Format(u"x:%g,y:%g", RoundHalfAway2(f[0]), RoundHalfAway2(f[1]));
        const CSize sz = GetMultiLineTextExtent(&cv.dc, s);
        RECT box;
        // The label of the handle before the key ends 5 pixels to its left and the other begins to
        // the right, so both start out pointing away from the key.
        if (bPrev) box = RECT{hx - 5 - sz.cx, hy + 5, hx - 5, hy + 5 + sz.cy};
        else {
            const int l = hx + 5 + (bDrag ? 12 : 0);
            box = RECT{l, hy + 5, l + sz.cx, hy + 5 + sz.cy};
        }
        // keyBox is used here after its own placement, so the key label must be placed before the
        // handle labels.
        const RECT obstacles[2] = {keyBox, m_readoutRect};
        PlaceRectAvoiding(&box, obstacles, 2, bounds);
        cv.dc.SetTextColor(bDrag ? kReadoutText : kKeyLabelText);
        DrawText(cv, s, box, DT_NOPREFIX);
    };
    handleLabel(i - 1, k.prevSpline, e.keys->GetSavedPrevSpline(i), true);
    handleLabel(i + 1, k.nextSpline, e.keys->GetSavedNextSpline(i), false);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}

void CKFEditStatic::DrawTimeRuler(CCanvas& cv, const RECT& rc)
{
    cv.Fill(RECT{rc.left, rc.top, rc.right, rc.top + kRulerHeight}, kRulerBack);
    cv.dc.SetTextColor(RGB(255, 255, 255));
    cv.dc.SetBkColor(kRulerBack);
    const double s = static_cast<double>(m_hZoom) * m_hUnit;
    static constexpr int kCandidates[] = {2, 10, 20, 30, 60, 300, 600, 6000};
    // Answers the first candidate that is at least the given number of pixels wide. At one pixel
    // per time unit, labels need 50 and get 60, every 30 frames, while ticks need 5 and get 10,
    // every 5 frames.
    const auto step = [&](int nPixels) {
        for (int c : kCandidates)
            if (ToPixel(s * c) >= nPixels) return c;
        // A very large step for scales at which even 6000 units are too narrow; it keeps the loops
        // below to a few hundred rounds at most.
        return 10000000;
    };
    // 64 bits wide, because the end time can lie just below the int limit and adding one more step
    // would overflow an int.
    const int64_t nLabel = step(50), nTick = step(5);
    const int64_t tEnd = XToTime(rc.right);
    for (int64_t t = 0; t < tEnd; t += nLabel) {
        CString str;
        str.Format(u"%dF", static_cast<int>(t / 2));
        const CSize size = GetMultiLineTextExtent(&cv.dc, str);
        const int x = TimeToX(static_cast<double>(t));
        DrawText(cv, str, RECT{x - size.cx / 2, kRulerHeight - size.cy, x - size.cx / 2 + size.cx, kRulerHeight},
                 DT_NOPREFIX | DT_SINGLELINE);
    }
    for (int64_t t = 0; t < tEnd; t += nTick) {
        const int x = TimeToX(static_cast<double>(t));
        cv.Line(x, rc.top + 20, x, rc.top + 24, RGB(255, 255, 255), 1);
    }
}

void CKFEditStatic::DrawCursor(CCanvas& cv, const RECT& rc)
{
    if (!m_editObject) return;
    const float t = m_editObject->GetTime();
    const int x = TimeToX(t);
    cv.Line(x, rc.top, x, rc.bottom, RGB(255, 0, 0), 1);
    // A pin whose tip is at y = 18, inside the 24 pixel ruler.
    const POINT pin[5] = {{x - 3, 1}, {x + 3, 1}, {x + 3, 12}, {x, 18}, {x - 3, 12}};
    cv.Polygon(pin, 5, RGB(224, 224, 224), 1, RGB(176, 176, 176));
    cv.Line(x + 3, 2, x + 3, 12, RGB(255, 0, 0), 1);
    cv.Line(x + 3, 12, x, 18, RGB(255, 0, 0), 1);
    const int nTime = static_cast<int>(t);
    CString str;
    // Time 90 reads F:45 (1.50sec): two units to a frame, sixty to a second.
    str.Format(u"F:%d (%.2fsec)", nTime / 2, t / 60.0);
    const COLORREF crText = cv.dc.SetTextColor(kReadoutText);
    const COLORREF crBack = cv.dc.SetBkColor(kRulerBack);
    const CSize size = GetMultiLineTextExtent(&cv.dc, str);
    DrawText(cv, str, RECT{x + 4, 0, x + 4 + size.cx, size.cy}, DT_NOPREFIX | DT_SINGLELINE);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}
