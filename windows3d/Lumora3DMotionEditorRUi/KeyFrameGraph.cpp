/*
 * Draws and edits the curves of a motion's channels, four at most, with a grid, rulers, a time
 * cursor and readouts. Render paints the layers from back to front; g_graphViewMode selects curves
 * (0) or time strips (1). Entry 0 of m_entries is the front channel, whose current key carries the
 * handles. In mode 0 a press stores HitTest's result in m_dragState; moves then work from the
 * copies saved at the press until release keeps the result or a right click restores the keys.
 * TimeToX, XToTime, ValueToY and YToValue convert between pixels and key units, and Notify reports
 * to the motion editor.
 */
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraph.h"

#include <QFont>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Clock.h"
#include "platform/qt/MouseFlags.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorMessages.h"
#include "scene3d/Lumora3DMotionEditorR/MEditorModel.h"
#include "windows3d/Lumora3DMotionEditorRUi/KeyFrameGraphCanvas.h"
#include "windows3d/Lumora3DMotionEditorRUi/OrgDesignTreeCtrl.h"
#include "windows3d/Lumora3DMotionEditorRUi/RectPlacement.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCell.h"
#include "windows3d/Lumora3DMotionEditorRUi/WndMessengerIF.h"

// Shared by the graphs of the process, so changing it switches them together at their next paint.
// With a value other than 0 or 1, presses below the ruler start no edit.
int g_graphViewMode = 0;

namespace {

constexpr COLORREF kGraphBack = RGB(75, 75, 75);
constexpr COLORREF kGridColour = RGB(128, 128, 128);
constexpr COLORREF kRulerBack = RGB(40, 40, 40);
constexpr COLORREF kReadoutText = RGB(224, 224, 224);
constexpr COLORREF kKeyLabelText = RGB(224, 224, 160);
// A press with y up to and including 24 belongs to the time ruler, and the rows of mode 1 start at
// this height.
constexpr int kRulerHeight = 24;
// A scale of zero or less, or one so small that the loops below would run
// for ever, draws only what lies at the origin.
constexpr int kMaxRulerSteps = 100000;

// Saturating conversion of a pixel position: values from files or far
// scrolls can exceed an int.
int ToPixel(double d)
{
    // NaN is the one value that differs from itself. Stopping at 1e9 rather than at the int limit
    // leaves callers room to add or subtract offsets, as ValueToY does with CentreY(), without
    // overflowing.
    if (!(d == d)) return 0;
    if (d >= 1e9) return 1000000000;
    if (d <= -1e9) return -1000000000;
    return static_cast<int>(d);
}

double RoundHalfAway2(double f) { return std::round(f * 100.0) / 100.0; }

// Counts the hit tests of every graph: where both handles of a key lie
// under the cursor, successive presses take them in turn.
unsigned s_nHitTests = 0;

// The 10 x 10 box of a point, half-open.
bool Hits(CPoint p, int x, int y) { return x - 5 <= p.x && p.x < x + 5 && y - 5 <= p.y && p.y < y + 5; }

int32_t ToTime(int64_t t)
{
    return static_cast<int32_t>(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

} // namespace

COLORREF KFChannelColour(int nChannel)
{
    static constexpr COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    // The added 4 folds negative channels into range: -1 % 4 is -1 in C++, and (-1 + 4) % 4 gives
    // 3, yellow.
    return kColours[((nChannel % 4) + 4) % 4];
}

CKFEditStatic::CKFEditStatic(QWidget* pParent) : CStatic(pParent)
{
    for (int i = 0; i < 4; ++i) m_entries[i].channel = i;
}

CKFEditStatic::~CKFEditStatic() = default;

void CKFEditStatic::SetUnitText(const CString& strText) { m_unitText = strText; }
CString& CKFEditStatic::GetUnitText() { return m_unitText; }
void CKFEditStatic::SetValueFactor(float f) { m_valueFactor = f; }
float CKFEditStatic::GetValueFactor() { return m_valueFactor; }

// Moves the channel's entry to index 0 and shifts those before it back by one, keeping their
// order: from 0, 1, 2, 3, asking for 2 gives 2, 0, 1, 3. The whole entry moves, so the channel
// keeps its keys and its current key. A negative nKey leaves the current key as it was; a negative
// channel changes nothing.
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
    if (nKey >= 0) m_entries[0].currentKey = nKey;
}

// The scroll is added in time units, so it goes negative to bring later times into view: with a
// zoom of 2, a unit of 1 and a scroll of -20, time 30 lands at 8 + 2 * 10 = 28. The 8 is the left
// margin.
int CKFEditStatic::TimeToX(double t) const
{
    const double s = static_cast<double>(m_hZoom) * m_hUnit;
    return ToPixel(8.0 + s * (t + m_hScroll));
}

int CKFEditStatic::XToTime(double x) const
{
    // Pixels left of time 0 give 0, and so does NaN, which fails the comparison. The upper limit
    // is the largest even int, so the cast holds. Clearing the low bit rounds down to a whole
    // frame: with a zoom of 2 and no scroll, x = 23 gives 7.5, then 7, then 6.
    double t = (x - 8.0) / m_hZoom - m_hScroll;
    if (!(t > 0)) return 0;
    if (t > 2147483646.0) t = 2147483646.0;
    const int n = static_cast<int>(t);
    return n & ~1;
}

int CKFEditStatic::CentreY() const
{
    RECT rc;
    GetClientRect(&rc);
    return (rc.top + rc.bottom) / 2;
}

int CKFEditStatic::ValueToY(double v) const
{
    // Pixel rows grow downwards, hence the subtraction. m_vScroll is the value shown at the
    // centre: with the centre at 100, no scroll and a scale times zoom of 2, value 10 is drawn at
    // 80.
    return CentreY() - ToPixel((v - m_vScroll) * m_vScale * m_vZoom);
}

double CKFEditStatic::YToValue(int y) const
{
    // A scale times zoom of 0 makes this infinite or NaN, so KFMove and NewHandleFractions test
    // the product before they call.
    return m_vScroll - (y - CentreY()) / (static_cast<double>(m_vScale) * m_vZoom);
}

COrgDesignTreeCtrl* CKFEditStatic::AskDesignTree()
{
    // The receiver writes through the address while the message is being sent; if nobody does, the
    // result stays null.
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
    // The text goes straight to the device context, so the canvas is ended first. Each string is
    // also recorded with its rectangle in m_drawnTexts, which Render empties at the start of a
    // paint.
    cv.End();
    cv.dc.DrawText(str, &rc, nFormat);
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

void CKFEditStatic::Render(CDC& dc)
{
    m_drawnTexts.clear();
    RECT rc;
    GetClientRect(&rc);
    QFont font = QGuiApplication::font();
    font.setPointSize(9);
    dc.SelectFont(font);
    CCanvas cv(dc);
    cv.Fill(rc, kGraphBack);
    const int nMode = g_graphViewMode;
    COrgDesignTreeCtrl* pTree = AskDesignTree();
    int h = 1;
    std::vector<CStrip> strips = CollectStrips(pTree, &h);
    if (nMode == 1) DrawKeyRowBackgrounds(cv, rc, strips, h);
    DrawGrid(cv, rc);
    if (nMode == 0 && m_vZoom > 0) DrawValueRuler(cv, rc);
    if (nMode == 1) DrawTimeSeparators(cv, rc, static_cast<int>(strips.size()), h);
    // This has to precede DrawKeyReadout, which keeps its labels clear of the m_readoutRect set
    // here.
    DrawObjectReadout(cv, rc);
    if (nMode == 0) DrawKFStrips(cv, strips, h, pTree);
    if (nMode == 0 && m_motion) {
        const int nCount = std::clamp(m_channelCount, 0, 4);
        // Entries are painted from the back so that entry 0 ends on top. Its readout goes in
        // before its key marks, which therefore stay visible over the text.
        for (int i = nCount - 1; i >= 0; --i) {
            const CKFChannelEntry& e = m_entries[i];
            if (!e.keys) continue;
            DrawCurve(cv, rc, e);
            if (i == 0) DrawKeyReadout(cv, rc, e);
            DrawKeyPoints(cv, e, i == 0);
        }
    }
    // Cleared before the strips are drawn, so that a hover noted in an earlier paint is not
    // carried into this one.
    m_bHoverSeen = false;
    if (nMode == 1) DrawTimeStrips(cv, strips, h, pTree);
    DrawTimeRuler(cv, rc);
    DrawCursor(cv, rc);
    if (nMode == 0 && m_motion && m_dragState == -1) {
        // The two points may lie in any order, so the corners are sorted. The added 1 gives the
        // band a pixel of size even before the mouse has moved.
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
    if (g_graphViewMode != 0 || !(m_vZoom > 0)) return;
    const double d = static_cast<double>(m_vScale) * m_vZoom * m_valueGridStep;
    const int y0 = ToPixel(CentreY() + static_cast<double>(m_vScale) * m_vZoom * m_vScroll);
    if (d > 0) {
        for (int n = 0; n < kMaxRulerSteps; ++n) {
            const int y = ToPixel(y0 + n * d);
            if (y >= in.bottom) break;
            if (y >= in.top) cv.Line(in.left, y, in.right, y, kGridColour, 1);
        }
        // Lines are walked both ways from y0, the row of value 0; this second walk starts at 1
        // because the first has dealt with row 0.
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
        // Without a positive spacing the next line would fall on this one again, so the zero line
        // alone is drawn.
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
        // Going down, the test turns round: the new box must not start above the line of the last
        // label drawn.
        if (bFirst || box.top >= nLastLine) {
            DrawText(cv, str, box, DT_RIGHT | DT_NOPREFIX);
            nLastLine = y;
            bFirst = false;
        }
    }
}

void CKFEditStatic::DrawTimeSeparators(CCanvas& cv, const RECT& rc, int nRows, int nRowHeight)
{
    // There is one line more than there are rows: three rows of 20 pixels give lines at 24, 44, 64
    // and 84. The row count also ends the loop if the height is 0.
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
    // Names a rotation by its actual axis: x or y where that component is above 0.5, and z for
    // anything else, a null pointer included.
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
    m_readoutRect = RECT{x, rc.bottom - size.cy, x + size.cx, rc.bottom};
    const COLORREF crText = cv.dc.SetTextColor(kReadoutText);
    const COLORREF crBack = cv.dc.SetBkColor(kGraphBack);
    DrawText(cv, str, m_readoutRect, DT_NOPREFIX);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}

void CKFEditStatic::DrawCurve(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e)
{
    std::vector<QPoint>& pts = cv.points;
    pts.clear();
    pts.emplace_back(0, ValueToY(e.keys->GetValue(static_cast<float>(XToTime(0)), 1)));
    int nPrev = -1;
    for (int x = 0; x < rc.right; ++x) {
        const int t = XToTime(x);
        // Neighbouring pixels can map to the same time, because XToTime rounds to even times;
        // repeats add no point. At a zoom of 4 that leaves about one point every 8 pixels. nPrev
        // starts at -1, which XToTime never returns.
        if (t == nPrev) continue;
        nPrev = t;
        pts.emplace_back(x, ValueToY(e.keys->GetValue(static_cast<float>(t), 1)));
    }
    cv.Polyline(pts, KFChannelColour(e.channel));
}

void CKFEditStatic::DrawKeyPoints(CCanvas& cv, const CKFChannelEntry& e, bool bFront)
{
    const COLORREF a = KFChannelColour(e.channel);
    const COLORREF b = RGB(255 - GetRValue(a), 255 - GetGValue(a), 255 - GetBValue(a));
    constexpr COLORREF kPen = RGB(32, 32, 32);
    const int n = e.keys->GetKeyCount();
    const LM3D_KEY_RECORD* pKeys = e.keys->GetKeys(0);
    const auto drawSelected = [&](int x, int y) {
        cv.Rect(RECT{x - 5, y - 5, x + 5, y + 5}, kPen, 1, b);
        cv.Rect(RECT{x - 3, y - 3, x + 3, y + 3}, kPen, 1, a);
        cv.FocusRect(RECT{x - 5, y - 5, x + 5, y + 5});
    };
    const bool bCurrent = bFront && e.currentKey >= 0 && e.currentKey < n;
    for (int i = 0; i < n; ++i) {
        // The front channel's current key is left to the end, so that it lies above its handles
        // and the other keys.
        if (bCurrent && i == e.currentKey) continue;
        // The records from GetKeys(0) carry the array's own times, so they are converted here,
        // while those from GetKey(i, 1) go into TimeToX directly.
        const int x = TimeToX(e.keys->ToGlobalFrame(pKeys[i].time));
        const int y = ValueToY(pKeys[i].value);
        if (e.keys->IsSelected(i)) drawSelected(x, y);
        else cv.Rect(RECT{x - 2, y - 4, x + 2, y + 4}, kPen, 1, a);
    }
    if (!bCurrent) return;
    const LM3D_KEY_RECORD k = e.keys->GetKey(e.currentKey, 1);
    const int kx = TimeToX(k.time), ky = ValueToY(k.value);
    const auto handle = [&](int nNeighbour, const float* f) {
        if (nNeighbour < 0 || nNeighbour >= n) return;
        const LM3D_KEY_RECORD p = e.keys->GetKey(nNeighbour, 1);
        // A handle lies at a fraction of the way to the neighbour, separately in time and value:
        // from time 100 towards a key at 60, a fraction of 0.25 gives 90. HitTest repeats this
        // calculation, and the two have to agree for the handle to be grabbed where it is drawn.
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

void CKFEditStatic::DrawKeyReadout(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e)
{
    const int n = e.keys->GetKeyCount();
    if (n <= 0 || e.currentKey < 0 || e.currentKey >= n) return;
    const int i = e.currentKey;
    const LM3D_KEY_RECORD k = e.keys->GetKey(i, 1);
    const int x = TimeToX(k.time), y = ValueToY(k.value);
    const RECT bounds{rc.left, rc.top + kRulerHeight, rc.right, rc.bottom};
    const bool bKeyDrag = m_dragState == 1;
    CString str;
    // During a key drag the change since the press follows in brackets. Two time units make a
    // frame, so a key moved from time 40 to 60 reads F:30 (10).
    if (bKeyDrag) {
        const int nSaved = e.keys->GetSavedTime(i, 1);
        const float fSaved = e.keys->GetSavedValue(i);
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
    // The key label gives way to the object readout; the handle labels then give way to both, so
    // this box has to be final before they are placed.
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
        if (bPrev) box = RECT{hx - 5 - sz.cx, hy + 5, hx - 5, hy + 5 + sz.cy};
        else {
            const int l = hx + 5 + (bDrag ? 12 : 0);
            box = RECT{l, hy + 5, l + sz.cx, hy + 5 + sz.cy};
        }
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
    // Takes the smallest candidate that is wide enough on screen. At one pixel per time unit, 50
    // pixels give labels every 60 units (0F, 30F, 60F) and 5 pixels give ticks every 10. If none
    // is wide enough, the large fallback holds the loops below to a few hundred marks at most.
    const auto step = [&](int nPixels) {
        for (int c : kCandidates)
            if (ToPixel(s * c) >= nPixels) return c;
        return 10000000;
    };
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
    const POINT pin[5] = {{x - 3, 1}, {x + 3, 1}, {x + 3, 12}, {x, 18}, {x - 3, 12}};
    cv.Polygon(pin, 5, RGB(224, 224, 224), 1, RGB(176, 176, 176));
    cv.Line(x + 3, 2, x + 3, 12, RGB(255, 0, 0), 1);
    cv.Line(x + 3, 12, x, 18, RGB(255, 0, 0), 1);
    const int nTime = static_cast<int>(t);
    CString str;
    // Time runs at 60 units a second and two a frame, so time 90 reads F:45 (1.50sec).
    str.Format(u"F:%d (%.2fsec)", nTime / 2, t / 60.0);
    const COLORREF crText = cv.dc.SetTextColor(kReadoutText);
    const COLORREF crBack = cv.dc.SetBkColor(kRulerBack);
    const CSize size = GetMultiLineTextExtent(&cv.dc, str);
    DrawText(cv, str, RECT{x + 4, 0, x + 4 + size.cx, size.cy}, DT_NOPREFIX | DT_SINGLELINE);
    cv.dc.SetTextColor(crText);
    cv.dc.SetBkColor(crBack);
}

// ---- Editing in "KF" mode and the ruler's clicks --------------------------

int CKFEditStatic::EntryCount() const { return std::clamp(m_channelCount, 0, 4); }

void CKFEditStatic::DeselectAllKeys()
{
    if (!m_motion) return;
    for (int i = 0; i < EntryCount(); ++i)
        if (m_entries[i].keys) m_entries[i].keys->SelectAll(0);
}

void CKFEditStatic::SaveIncludedKeys()
{
    // The saved copies are the baseline from which MoveSelectedKeys works, so they have to be
    // fresh before a drag and after a finished edit. The front entry is saved whatever its include
    // flag says.
    for (int i = 0; i < EntryCount(); ++i)
        if ((i == 0 || m_entries[i].include) && m_entries[i].keys) m_entries[i].keys->SaveKeys();
}

void CKFEditStatic::FocusMainDialog()
{
    if (QWidget* pMain = FindEditorMessenger(this, CWndMessengerIF::kRoleMainDialog)) pMain->setFocus();
}

void CKFEditStatic::SetTimeFromX(int x)
{
    const int t = XToTime(x);
    if (m_timeOwner) m_timeOwner->SetTime(static_cast<float>(t), 1);
    Notify(4);
}

// Tells what lies under the cursor: -2 no motion, 0 nothing, 1 a key, 2 and 3 the current key's
// previous and next handle. The current key beats its handles unless Ctrl is down, and the handles
// beat other keys. A hit on another key changes state: its channel comes to the front with that
// key current, which KFPress and KFDoubleClick rely on.
int CKFEditStatic::HitTest(CPoint point, UINT nFlags)
{
    if (!m_motion) return -2;
    const CKFChannelEntry& e = m_entries[0];
    const int n = e.keys ? e.keys->GetKeyCount() : 0;
    const int nCur = e.currentKey;
    const bool bCurrent = n > 0 && nCur >= 0 && nCur < n;
    int r = 0;
    if (n > 0) {
        bool bPrevHit = false, bNextHit = false;
        if (bCurrent) {
            const LM3D_KEY_RECORD k = e.keys->GetKey(nCur, 1);
            const auto handleHit = [&](int nNeighbour, const float* f) {
                if (nNeighbour < 0 || nNeighbour >= n) return false;
                const LM3D_KEY_RECORD p = e.keys->GetKey(nNeighbour, 1);
                const int hx = TimeToX((static_cast<double>(p.time) - k.time) * f[0] + k.time);
                const int hy = ValueToY((static_cast<double>(p.value) - k.value) * f[1] + k.value);
                return Hits(point, hx, hy);
            };
            bPrevHit = handleHit(nCur - 1, k.prevSpline);
            bNextHit = handleHit(nCur + 1, k.nextSpline);
        }
        if (++s_nHitTests % 2 == 1) r = bPrevHit ? 2 : (bNextHit ? 3 : 0);
        else r = bNextHit ? 3 : (bPrevHit ? 2 : 0);
        if (r != 0 && (nFlags & MK_CONTROL)) return r;
    }
    if (bCurrent) {
        const LM3D_KEY_RECORD k = e.keys->GetKey(nCur, 1);
        if (Hits(point, TimeToX(k.time), ValueToY(k.value))) return 1;
    }
    if (r != 0) return r;
    // Entries are searched from front to back, so where keys of two channels coincide, the one
    // drawn on top is taken. Returning right after the reorder keeps the loop off the shifted
    // entries.
    for (int i = 0; i < EntryCount(); ++i) {
        CKeyFrameArray* pKeys = m_entries[i].keys;
        if (!pKeys) continue;
        const int nKeys = pKeys->GetKeyCount();
        for (int j = 0; j < nKeys; ++j) {
            const LM3D_KEY_RECORD k = pKeys->GetKey(j, 1);
            if (!Hits(point, TimeToX(k.time), ValueToY(k.value))) continue;
            BringChannelToFront(m_entries[i].channel, j);
            return 1;
        }
    }
    return 0;
}

void CKFEditStatic::KFPress(UINT nFlags, CPoint point)
{
    m_dragState = HitTest(point, nFlags);
    if (m_dragState > 0) {
        if (MEditorIsLocked(m_motion)) {
            // State 0 lets the moves that follow pass through KFMove without effect.
            m_dragState = 0;
            return;
        }
        m_axisLock = m_dragState == 1 ? 1 : 0;
        CKFChannelEntry& e = m_entries[0];
        if (e.keys && e.currentKey >= 0 && e.currentKey < e.keys->GetKeyCount()) {
            // A key that is already selected keeps the whole selection, so a group can be dragged
            // by one of its keys. An unselected key replaces the selection, or joins it with
            // Shift.
            if (!e.keys->IsSelected(e.currentKey)) {
                if (!(nFlags & MK_SHIFT)) DeselectAllKeys();
                e.keys->SetSelected(e.currentKey, 1);
            }
            // Held apart from the arrays' own copies for KFCancel, which writes this record back
            // whole, spline fractions included.
            m_savedKey = e.keys->GetKey(e.currentKey, 1);
        }
        SaveIncludedKeys();
        Notify(0);
    } else if (m_dragState == 0) {
        m_dragState = -1;
        DeselectAllKeys();
        Notify(3);
        Notify(5);
    }
    Invalidate();
}

bool CKFEditStatic::NewHandleFractions(CPoint point, int nSide, LM3D_KEY_RECORD* pKey)
{
    const CKFChannelEntry& e = m_entries[0];
    if (!e.keys || !pKey) return false;
    const int n = e.keys->GetKeyCount();
    if (e.currentKey < 0 || e.currentKey >= n) return false;
    const int nNeighbour = nSide == 3 ? e.currentKey + 1 : e.currentKey - 1;
    if (nNeighbour < 0 || nNeighbour >= n) return false;
    LM3D_KEY_RECORD k = e.keys->GetKey(e.currentKey, 1);
    const LM3D_KEY_RECORD b = e.keys->GetKey(nNeighbour, 1);
    float* f = nSide == 3 ? k.nextSpline : k.prevSpline;
    // With no distance in time or in value, one of the fractions would divide by zero; both are
    // set to 0, which puts the handle on the key.
    if (b.time == k.time || b.value == k.value) {
        f[0] = 0.0f;
        f[1] = 0.0f;
    } else {
        const double mt = XToTime(point.x);
        // For a key at time 100 and a neighbour at 140, the cursor at time 110 gives 0.25. The
        // clamp keeps the handle between the two keys in time.
        f[0] = static_cast<float>(std::clamp((mt - k.time) / (static_cast<double>(b.time) - k.time), 0.0, 1.0));
        // A graph without a value scale has no value under the cursor: the
        // value fraction stays.
        const double fScale = static_cast<double>(m_vScale) * m_vZoom;
        if (fScale != 0.0 && std::isfinite(fScale)) {
            const double mv = YToValue(point.y);
            const double fy = (mv - k.value) / (static_cast<double>(b.value) - k.value);
            // The value fraction may overshoot the keys: between values 10 and 20 the cursor at 35
            // gives 2.5, and anything past 40 stays at 3.
            if (std::isfinite(fy)) f[1] = static_cast<float>(std::clamp(fy, -2.0, 3.0));
        }
    }
    *pKey = k;
    return true;
}

// Shifts the selected keys of the shown channels by one common dt and dv, measured from the saved
// copies rather than from the present keys, so that the repeated moves of a drag do not add up.
// Returns whether a key was written.
bool CKFEditStatic::MoveSelectedKeys(int dt, float dv)
{
    CKFChannelEntry& e0 = m_entries[0];
    if (!e0.keys) return false;
    if (e0.currentKey >= 0 && e0.currentKey < e0.keys->GetKeyCount() && !e0.keys->IsSelected(e0.currentKey))
        e0.keys->SetSelected(e0.currentKey, 1);
    // The nearest a key comes to an unselected neighbour: one unit of the
    // edited object's time, and never less than one unit of scene time, as
    // a key clamped onto its neighbour would land on it and the re-sort
    // would push the unselected key on.
    const int64_t g = std::max<int64_t>(m_editObject ? Lm3dTruncTime(m_editObject->ToGlobalTime(1.0f)) : 1, 1);
    int64_t d = dt;
    // Each clamp moves d one way to a bound of its own, so a key is
    // examined a few times at most. Where a key's neighbours leave it no
    // room (g or less apart), the next clamp would go back on the last one
    // and the key land on or pass a neighbour: the move then keeps every
    // key at its time of the press, where the keys were in order.
    bool bNoRoom = false;
    for (int i = 0; i < EntryCount() && !bNoRoom; ++i) {
        CKeyFrameArray* pKeys = m_entries[i].keys;
        if (!pKeys) continue;
        const int n = pKeys->GetKeyCount();
        for (int j = 0; j < n && !bNoRoom; ++j) {
            if (!pKeys->IsSelected(j)) continue;
            const int64_t t = pKeys->GetSavedTime(j, 1);
            int nLastWay = 0;
            for (;;) {
                // Take a selected key saved at 40, an unselected one at 60 and g = 2. A dt of 30
                // would give 70, so d becomes 60 - 2 - 40 = 18 and the key stops at 58; the next
                // pass finds no obstacle and leaves. The reduced d goes on to the other selected
                // keys, which keeps their spacing.
                const int64_t nt = t + d;
                int64_t want = d;
                int nWay = 0;
                if (nt < 0) {
                    want = -t;
                    nWay = 1;
                } else if (j > 0 && !pKeys->IsSelected(j - 1) && nt <= pKeys->GetKey(j - 1, 1).time) {
                    want = pKeys->GetKey(j - 1, 1).time + g - t;
                    nWay = 1;
                } else if (j + 1 < n && !pKeys->IsSelected(j + 1) && nt >= pKeys->GetKey(j + 1, 1).time) {
                    want = pKeys->GetKey(j + 1, 1).time - g - t;
                    nWay = -1;
                } else {
                    break;
                }
                if (nLastWay != 0 && nWay != nLastWay) {
                    d = 0;
                    bNoRoom = true;
                    break;
                }
                d = want;
                nLastWay = nWay;
            }
        }
    }
    if (d == 0 && dv == 0.0f) return false;
    bool bWritten = false;
    for (int i = 0; i < EntryCount(); ++i) {
        CKeyFrameArray* pKeys = m_entries[i].keys;
        if (!pKeys) continue;
        const int n = pKeys->GetKeyCount();
        // Toward later times the last key goes first: a key written before
        // the selected one after it has moved would pass it, and the
        // re-sort would leave the saved copies, kept by index, on the
        // wrong keys.
        for (int s = 0; s < n; ++s) {
            const int j = d > 0 ? n - 1 - s : s;
            if (!pKeys->IsSelected(j)) continue;
            LM3D_KEY_RECORD k = pKeys->GetKey(j, 1);
            k.time = ToTime(pKeys->GetSavedTime(j, 1) + d);
            k.value = pKeys->GetSavedValue(j) + dv;
            pKeys->SetKey(j, k, 1, 1);
            bWritten = true;
        }
    }
    return bWritten;
}

void CKFEditStatic::KFMove(UINT nFlags)
{
    if (m_dragState > 0) {
        const CPoint d = m_downPoint;
        CPoint c = m_curPoint;
        if (nFlags & MK_SHIFT) {
            if (std::abs(c.x - d.x) > std::abs(c.y - d.y)) c.y = d.y;
            else c.x = d.x;
        } else if (m_axisLock == 1) {
            // Without Shift, a key at first moves in value alone. Ten pixels sideways switch to
            // time alone, and from there ten pixels up or down free both axes, so a small slip of
            // the hand does not shift the key in time.
            if (std::abs(c.x - d.x) >= 10) {
                m_axisLock = 2;
                c.y = d.y;
            } else {
                c.x = d.x;
            }
        } else if (m_axisLock == 2) {
            if (std::abs(c.y - d.y) >= 10) m_axisLock = 0;
            else c.y = d.y;
        }
        if (m_dragState == 1) {
            // Both ends are rounded to even times before the subtraction, so dt is a whole number
            // of frames.
            const int dt = XToTime(c.x) - XToTime(d.x);
            // Without a value scale the cursor names no value: only time.
            const double fScale = static_cast<double>(m_vScale) * m_vZoom;
            double dv = 0.0;
            if (fScale != 0.0 && std::isfinite(fScale)) dv = YToValue(c.y) - YToValue(d.y);
            if (!std::isfinite(dv)) dv = 0.0;
            MoveSelectedKeys(dt, static_cast<float>(dv));
        } else {
            LM3D_KEY_RECORD k;
            CKFChannelEntry& e = m_entries[0];
            if (NewHandleFractions(c, m_dragState, &k)) e.keys->SetKey(e.currentKey, k, 1, 1);
        }
        Invalidate();
        Notify(1);
        Notify(5);
    } else if (m_dragState == -1) {
        // The rectangle is evaluated afresh at each move, so without Shift the keys it no longer
        // covers are deselected again.
        SelectInRect(m_downPoint, m_curPoint, (nFlags & MK_SHIFT) != 0);
        Invalidate();
        Notify(3);
        Notify(5);
    }
}

void CKFEditStatic::SelectInRect(CPoint a, CPoint b, bool bAdd)
{
    if (!m_motion) return;
    const int l = std::min(a.x, b.x), r = std::max(a.x, b.x);
    const int t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    for (int i = 0; i < EntryCount(); ++i) {
        if (i != 0 && !m_entries[i].include) continue;
        CKeyFrameArray* pKeys = m_entries[i].keys;
        if (!pKeys) continue;
        const int n = pKeys->GetKeyCount();
        for (int j = 0; j < n; ++j) {
            const LM3D_KEY_RECORD k = pKeys->GetKey(j, 1);
            const int x = TimeToX(k.time), y = ValueToY(k.value);
            // The right and bottom edges are left out, so a rectangle without width or height
            // selects nothing.
            if (l <= x && x < r && t <= y && y < bt) {
                pKeys->SetSelected(j, 1);
                // While the current key is unselected, a front-channel key caught by the rectangle
                // takes its place, so the readout and handles move to a selected key.
                if (!bAdd && i == 0 && !pKeys->IsSelected(m_entries[0].currentKey)) {
                    BringChannelToFront(m_entries[0].channel, j);
                    Notify(0);
                }
            } else if (!bAdd) {
                pKeys->SetSelected(j, 0);
            }
        }
    }
}

void CKFEditStatic::KFRelease(CPoint point)
{
    if (m_dragState > 0) {
        Notify(2);
        // Code 6 goes out when the pointer ended away from the press. The copies are renewed after
        // it, so its handler still finds the state of the press in them.
        if (point.x != m_downPoint.x || point.y != m_downPoint.y) {
            Notify(6);
            SaveIncludedKeys();
        }
    } else if (m_dragState == -1) {
        Notify(3);
    }
    m_dragState = 0;
    m_axisLock = 0;
    Invalidate();
    m_downTime = 0;
}

void CKFEditStatic::KFCancel()
{
    // The button may still be down here. Clearing m_dragState at the end makes the remaining moves
    // and the release change no key.
    if (m_dragState > 0) {
        for (int i = 0; i < EntryCount(); ++i)
            if (m_entries[i].keys) m_entries[i].keys->RestoreSelected();
        CKFChannelEntry& e = m_entries[0];
        if (e.keys && e.currentKey >= 0 && e.currentKey < e.keys->GetKeyCount())
            e.keys->SetKey(e.currentKey, m_savedKey, 1, 1);
        Notify(1);
        Notify(5);
        Invalidate();
    } else if (m_dragState == -1) {
        DeselectAllKeys();
        Invalidate();
    }
    m_dragState = 0;
    m_downTime = 0;
}

void CKFEditStatic::KFDoubleClick(UINT nFlags, CPoint point)
{
    // HitTest has made the key it hit the current one of entry 0, so its time can be read from
    // there. A result of 2 or 3, a handle, is ignored.
    if (HitTest(point, nFlags) != 1) return;
    const CKFChannelEntry& e = m_entries[0];
    if (m_timeOwner && e.keys) m_timeOwner->SetTime(static_cast<float>(e.keys->GetKey(e.currentKey, 1).time), 1);
    Notify(2);
    Notify(3);
    Notify(4);
}

void CKFEditStatic::NudgeSelection(UINT nVirtKey)
{
    int dt = 0;
    float dv = 0.0f;
    switch (nVirtKey) {
    case kVkLeft: dt = -2; break;
    case kVkRight: dt = 2; break;
    case kVkUp: dv = m_nudgeStep; break;
    case kVkDown: dv = -m_nudgeStep; break;
    default: return;
    }
    // The arrows change keys as a drag does: a locked motion refuses them.
    if (MEditorIsLocked(m_motion)) return;
    if (!MoveSelectedKeys(dt, dv)) return;
    m_modified = 1;
    repaint();
    Notify(3);
    Notify(5);
    Notify(1);
    // A nudge has no press to save the keys, so the new positions become the baseline here.
    // Without this the next arrow would start from the old copies and the keys would stop
    // advancing.
    SaveIncludedKeys();
}

// The mouse is held by the pressed window while a button is down (the
// toolkit's own grab), so moves and the release outside still come here.
void CKFEditStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_downPoint = point;
    m_curPoint = point;
    FocusMainDialog();
    m_downTime = KwClock().QueryPerformanceCounter();
    if (point.y <= kRulerHeight) {
        m_rulerDrag = 1;
        SetTimeFromX(point.x);
        Invalidate();
        Notify(3);
    } else if (g_graphViewMode == 0) {
        KFPress(nFlags, point);
    } else if (g_graphViewMode == 1) {
        TimePress(point);
    }
}

void CKFEditStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_downTime != 0) {
        const int64_t nFrequency = std::max<int64_t>(KwClock().QueryPerformanceFrequency(), 1);
        // Moves in the first 200 ms after a press are dropped, so a click with a slight jitter
        // drags nothing: at 10,000,000 ticks a second, 1,500,000 ticks are 150 ms and the move is
        // ignored. The release sets m_downTime to 0, so hover moves pass.
        if ((KwClock().QueryPerformanceCounter() - m_downTime) * 1000 / nFrequency < 200) return;
    }
    m_curPoint = point;
    if (m_rulerDrag) {
        SetTimeFromX(point.x);
        Invalidate();
        Notify(3);
    } else if (g_graphViewMode == 0) {
        KFMove(nFlags);
    } else if (g_graphViewMode == 1) {
        TimeMove(point);
    }
}

void CKFEditStatic::OnLButtonUp(UINT, CPoint point)
{
    // A ruler drag ends without KFRelease or TimeRelease, as its press started neither a key edit
    // nor a strip edit.
    if (m_rulerDrag) m_rulerDrag = 0;
    else if (g_graphViewMode == 0) KFRelease(point);
    else if (g_graphViewMode == 1) TimeRelease(point);
    m_downTime = 0;
}

void CKFEditStatic::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    FocusMainDialog();
    if (g_graphViewMode == 0) KFDoubleClick(nFlags, point);
}

void CKFEditStatic::OnRButtonDown(UINT, CPoint)
{
    FocusMainDialog();
    if (g_graphViewMode == 0) KFCancel();
}

void CKFEditStatic::mousePressEvent(QMouseEvent* pEvent)
{
    // The right button ends here and is not passed to the base class; the other buttons are left
    // to CStatic.
    if (pEvent->button() == Qt::RightButton) {
        const QPoint p = pEvent->position().toPoint();
        OnRButtonDown(KwMouseFlags(pEvent), CPoint(p.x(), p.y()));
        return;
    }
    CStatic::mousePressEvent(pEvent);
}
