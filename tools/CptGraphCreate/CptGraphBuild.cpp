// BuildChart: the loaded template edited so that it shows the document's
// data, then saved to the output path. All geometry goes into object
// coordinates; nothing is drawn here.
//
// The template and the data come from outside, so every conversion of a
// value to a coordinate is held inside the 32-bit range (a value that is
// not a number gives 0), coordinates are computed in 64 bits, and the guide
// loops stop at a fixed number of guides.

#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

#include <algorithm>
#include <cmath>

#include "system/base/VyrLog.h"

namespace {

// GuideLimit stops a guide loop once r reaches this, so one loop makes at most the template's own
// guide and 999 copies, however small the axis step is.
constexpr int kMaxGuides = 1000;

// Rounded toward zero and held inside the 32-bit range.
int64_t Trunc(double d)
{
    // The tests come before the cast because casting a NaN or an out-of-range double to an integer
    // is undefined in C++. A NaN fails both range comparisons, so it needs its own test.
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int64_t>(d);
}

// Coordinates are worked out in 64 bits, while POINT members and MoveObject offsets are passed as
// 32-bit values. A sum that has grown too large is held at the nearest limit instead of wrapping
// round to the other side.
int Clamp32(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

// The box point getters and setters are used on these types alone; objects of other types are
// measured by GetObjectRect and moved by an offset.
bool IsBox(int nType) { return nType >= 4 && nType <= 6; }
bool IsPoly(int nType) { return nType == 3 || nType == 7; }

CString Numbered(const char16_t* pszPrefix, int n)
{
    CString str;
    str.Format(u"%s%d", pszPrefix, n);
    return str;
}

// q is the series number and i the item number, both counted from 1: the second series' figure for
// the third item is "グラフ2-3".
CString Numbered(const char16_t* pszPrefix, int q, int i)
{
    CString str;
    str.Format(u"%s%d-%d", pszPrefix, q, i);
    return str;
}

// The chart area: A with left L, top T, right R, bottom B.
struct CArea {
    // Members are initialised in the order of their declaration, so L, T, R and B must stay
    // declared before W and H, which are computed from them. The 64-bit members keep later
    // products such as A.W * t from overflowing.
    explicit CArea(const RECT& rc) : L(rc.left), T(rc.top), R(rc.right), B(rc.bottom), W(R - L), H(B - T) {}
    int64_t L, T, R, B, W, H;
};

// An axis's range as the build uses it.
struct CRange {
    double dMin, dMax, dStep;
};

// Steps of an automatic axis: the rules the value axis and the
// horizontal axis share once the minimum and maximum of the data are
// taken (the caller fills the automatic minimum and maximum first).
void RoundAxis(ChartAxis& axis)
{
    if (axis.bAutoStep) axis.dStep = CCptGraphCreateDoc::NiceStep(axis.dMax - axis.dMin);
    // NiceStep gives 0 for a range from 0 up to 1 and NaN for a negative one. The negated test
    // catches both, and the guide loops, which advance by this step, then move on by 1.
    if (!(axis.dStep > 0)) axis.dStep = 1;
    if (axis.bAutoMin) axis.dMin = std::floor(axis.dMin / axis.dStep) * axis.dStep;
    if (axis.bAutoMax) axis.dMax = std::ceil((axis.dMax - axis.dMin) / axis.dStep) * axis.dStep + axis.dMin;
    // Equal or reversed ends, for instance from data that is all zero or from fixed settings, are
    // opened to one step, because the guide positions are divided by the range.
    if (axis.dMin >= axis.dMax) axis.dMax = axis.dMin + axis.dStep;
}

} // namespace

// Picks 1, 2 or 5 times a power of ten so that about ten steps or fewer cover the range. For 230,
// c is 10 and the tries cover 100, 200 and 500, so the step is 50. For 730, c is first raised to
// 100 because 730 exceeds 500, and the step is 100.
double CCptGraphCreateDoc::NiceStep(double dRange)
{
    double e = std::floor(std::log10(dRange));
    if (e > 0) e -= 1;
    double c = std::floor(std::pow(10.0, e));
    if (dRange > 50 * c) c *= 10;
    for (double f : {1.0, 2.0, 5.0}) {
        if (f * c * 10 >= dRange) return f * c;
    }
    // Reached when no try covers the range: a positive range below 1, where floor has made c 0, or
    // NaN. RoundAxis replaces both results with 1.
    return c;
}

// ---- Tag look-up --------------------------------------------------------------

int CCptGraphCreateDoc::Select(const CString& strTag)
{
    if (strTag.IsEmpty()) return 0;
    for (int nPass = 0; nPass < 2; ++nPass) {
        if (m_nTagLinesSize != m_qvo.GetLineSize()) {
            m_tagLines.clear();
            // emplace keeps the entry already there, so of several objects with the same tag the
            // first one listed is the one found.
            for (const auto& [strFound, nLine] : m_qvo.TagLines()) m_tagLines.emplace(strFound.str(), nLine);
            m_nTagLinesSize = m_qvo.GetLineSize();
        }
        const auto it = m_tagLines.find(strTag.str());
        // A tag the index lacks counts as absent without a search of the file. Renaming a tag does
        // not change the line count, so code that renames must call ForgetTags, or the new name
        // will not be found.
        if (it == m_tagLines.end()) return 0;
        m_qvo.SetSelectObj(it->second);
        if (m_qvo.GetObjectTagName() == strTag) return 1;
        ForgetTags();
    }
    return m_qvo.SearchTag(strTag);
}

// Moves the cursor to the tagged object as a side effect, so callers select the object they want
// to edit again afterwards. A missing tag gives an empty rectangle at 0, 0, which callers can
// measure without a test.
RECT CCptGraphCreateDoc::GetTagRect(const char16_t* pszTag)
{
    if (!Select(pszTag)) return RECT{0, 0, 0, 0};
    if (IsBox(m_qvo.GetObjectType())) {
        return RECT{m_qvo.GetBoxPointLeft(), m_qvo.GetBoxPointTop(), m_qvo.GetBoxPointRight(),
                    m_qvo.GetBoxPointBottom()};
    }
    return m_qvo.GetObjectRect();
}

namespace {

// Moves the object under the cursor by a pending offset from where the
// file has it, so a second build gives the same place as the first.
void MoveBy(CQvoConvert& qvo, int64_t dx, int64_t dy) { qvo.MoveObject(Clamp32(dx), Clamp32(dy), 1); }

void SetText(CQvoConvert& qvo, const CString& str)
{
    // A tag may sit on an object of another type in a template; its text is then left alone.
    if (qvo.GetObjectType() == 1) qvo.SetTextAllString(str);
}

} // namespace

// Keeps the object's size and moves its centre to that of rc: a width of 50 in a rectangle from 0
// to 200 gets its left at 75. The old rectangle is read in full before the first setter runs,
// since width and height come from it. Other types than boxes are shifted by the difference.
void CCptGraphCreateDoc::CenterInRect(const char16_t* pszTag, const RECT& rc)
{
    const RECT o = GetTagRect(pszTag);
    if (!Select(pszTag)) return;
    const int64_t w = int64_t(o.right) - o.left, h = int64_t(o.bottom) - o.top;
    const int64_t nLeft = rc.left + ((int64_t(rc.right) - rc.left) - w) / 2;
    const int64_t nTop = rc.top + ((int64_t(rc.bottom) - rc.top) - h) / 2;
    if (IsBox(m_qvo.GetObjectType())) {
        m_qvo.SetBoxPointLeft(nLeft);
        m_qvo.SetBoxPointTop(nTop);
        m_qvo.SetBoxPointRight(nLeft + w);
        m_qvo.SetBoxPointBottom(nTop + h);
    } else {
        MoveBy(m_qvo, nLeft - o.left, nTop - o.top);
    }
}

// Gives the figure one point per item before PlaceLine fills them in. An area figure gets two more
// for its baseline corners, so four items need six points. A single item on a type 3 figure is
// given a second point, because a line needs two.
void CCptGraphCreateDoc::PreparePolyline(const char16_t* pszTag, const RECT& rc, int nCount, int bArea)
{
    if (!Select(pszTag)) return;
    const int nType = m_qvo.GetObjectType();
    if (bArea) nCount += 2;
    const int64_t nNeeded = nCount + ((nType != 7 && nCount < 2) ? 1 : 0);
    if (!IsPoly(nType)) return;
    // A type 7 figure encloses no area with fewer than three points, so it is hidden. The count
    // tested here includes the two baseline corners.
    m_qvo.SetObjectVisible(nType == 7 ? (nCount >= 3) : 1);
    while (m_qvo.GetPolyPointCount() < nNeeded) {
        // A refused insertion ends the loop; the point count would otherwise stay short and the
        // loop would not finish.
        if (!m_qvo.InsertAtPoly(0, POINT{rc.left, rc.bottom})) break;
    }
    const int64_t nHave = m_qvo.GetPolyPointCount();
    if (nHave > nNeeded) m_qvo.RemoveAtPoly(0, nHave - nNeeded);
    if (bArea) {
        // The corners run from bottom right to bottom left, and the data points follow from left
        // to right from index 2 on. The outline therefore closes down the right side without
        // crossing itself.
        m_qvo.SetPolyPoint(0, POINT{rc.right, rc.bottom});
        m_qvo.SetPolyPoint(1, POINT{rc.left, rc.bottom});
    }
}

// Does for scatter and radar figures what PreparePolyline does for lines, without baseline
// corners. New points start at pt and are meant to be overwritten by the caller. For scatter the
// count is that of the valid pairs, so a type 7 figure with fewer than three of them is hidden.
void CCptGraphCreateDoc::SizeFigure(const char16_t* pszTag, int nCount, POINT pt)
{
    if (!Select(pszTag)) return;
    const int nType = m_qvo.GetObjectType();
    if (!IsPoly(nType)) return;
    m_qvo.SetObjectVisible(nType == 7 ? (nCount >= 3) : 1);
    const int64_t nNeeded = nCount + ((nType == 3 && nCount < 2) ? 1 : 0);
    while (m_qvo.GetPolyPointCount() < nNeeded) {
        if (!m_qvo.InsertAtPoly(0, pt)) break;
    }
    const int64_t nHave = m_qvo.GetPolyPointCount();
    if (nHave > nNeeded) m_qvo.RemoveAtPoly(0, nHave - nNeeded);
}

// pt.x is matched to the text's base point but pt.y to the top of its rectangle. A caller that
// wants the text to stand above a point must therefore subtract the text height first, as
// PlaceRadar does.
void CCptGraphCreateDoc::MoveTextTo(const char16_t* pszTag, POINT pt)
{
    if (!Select(pszTag) || m_qvo.GetObjectType() != 1) return;
    const POINT b = m_qvo.GetTextBasePoint();
    const RECT r = m_qvo.GetObjectRect();
    MoveBy(m_qvo, int64_t(pt.x) - b.x, int64_t(pt.y) - r.top);
}

// Replaces the item number in the tags of the group under the cursor, so that a copied element's
// parts can be found under the new item. With k = 4, "グラフ2-3" becomes "グラフ2-4", keeping the series
// number, and "要素名3" becomes "要素名4".
void CCptGraphCreateDoc::RenumberGroupTags(int k)
{
    static const char16_t* const kPrefixes[] = {u"要素名", u"数値", u"グラフ", u"陽線", u"陰線", u"陽高低線", u"陰高低線"};
    for (int bFound = m_qvo.FindFirstObjectInGroup(); bFound; bFound = m_qvo.FindNextObjectInGroup()) {
        const CString strTag = m_qvo.GetObjectTagName();
        for (const char16_t* pszPrefix : kPrefixes) {
            const std::u16string_view prefix(pszPrefix);
            if (strTag.str().compare(0, prefix.size(), prefix) != 0) continue;
            const CString strRest = strTag.Mid(static_cast<int>(prefix.size()));
            const int nDash = strRest.Find(u'-');
            CString strNew;
            if (nDash >= 1) strNew.Format(u"%s%s-%d", pszPrefix, strRest.Left(nDash).GetString(), k);
            else strNew.Format(u"%s%d", pszPrefix, k);
            m_qvo.SetObjectTagName(strNew);
            break;
        }
    }
    // The renames leave the line count as it was, so Select could not tell by itself that its
    // index is out of date.
    ForgetTags();
}

// Removes objects whose tag starts with a guide word and goes on after it, such as "ガイド線のコピー3".
// The object whose tag is the bare word stays, because SelectGuide makes its copies from it.
int CCptGraphCreateDoc::DeleteGuideCopies()
{
    static const char16_t* const kWords[] = {u"ガイド線", u"ガイド値", u"横軸ガイド線", u"横軸ガイド値"};
    int nDeleted = 0;
    for (int bFound = m_qvo.FindFirstAllObject(); bFound;) {
        const CString strTag = m_qvo.GetObjectTagName();
        bool bCopy = false;
        for (const char16_t* pszWord : kWords) {
            const std::u16string_view word(pszWord);
            if (strTag.str().compare(0, word.size(), word) == 0 && strTag.str() != word) bCopy = true;
        }
        if (bCopy) {
            const int64_t nLine = m_qvo.GetSelectObj();
            // When a deletion fails, control falls through to the normal step to the next object,
            // so the walk still moves on.
            if (m_qvo.DeleteObject()) {
                ++nDeleted;
                // The line after the deleted block is now at nLine.
                m_qvo.SetSelectObj(nLine - 1);
                bFound = m_qvo.FindNextAllObject();
                continue;
            }
        }
        bFound = m_qvo.FindNextAllObject();
    }
    ForgetTags();
    return nDeleted;
}

// Copies the object under the cursor and gives the copy the new tag; 1 means success. A group
// brings the tags of its members with it, so the index is dropped instead of adjusted.
int CCptGraphCreateDoc::CopyTagged(const CString& strNewTag)
{
    if (m_qvo.GetObjectType() == 10) {
        const int nDone = m_qvo.CopyAndInsertGroup(strNewTag);
        ForgetTags();
        return nDone;
    }
    // The copy's lines go in before the object: the index moves the lines
    // after it instead of reading every tag again, which a thousand guide
    // copies would make cost the square of the file.
    const int64_t nAt = m_qvo.GetSelectObj();
    const int64_t nBefore = m_qvo.GetLineSize();
    const int nDone = m_qvo.CopyAndInsertObject(strNewTag);
    // The index can be adjusted only if it matched the file just before the copy; otherwise it is
    // dropped and the next Select reads it again.
    if (nDone != 1 || m_nTagLinesSize != nBefore) {
        ForgetTags();
        return nDone;
    }
    const int64_t nAdded = m_qvo.GetLineSize() - nBefore;
    for (auto& entry : m_tagLines)
        if (entry.second >= nAt) entry.second += nAdded;
    const auto [it, bNew] = m_tagLines.emplace(strNewTag.str(), nAt);
    // When the tag already exists, the index keeps the earlier of the two lines.
    if (!bNew && it->second > nAt) it->second = nAt;
    m_nTagLinesSize = m_qvo.GetLineSize();
    return nDone;
}

// Guide 0 is the template's own object; guide r above 0 is a fresh copy of it, tagged for instance
// "ガイド線のコピー2". Copies of an earlier build must be gone by then, or the same tag would exist twice.
bool CCptGraphCreateDoc::SelectGuide(const CString& strTag, int r)
{
    if (!Select(strTag)) return false;
    if (r == 0) return true;
    return CopyTagged(Numbered((strTag + u"のコピー").GetString(), r)) == 1;
}

// ---- The build ----------------------------------------------------------------

int CCptGraphCreateDoc::BuildChart()
{
    const int n = std::clamp(m_nItems, 0, int(kMaxItems));
    const int m = std::clamp(m_nSeries, 0, int(kMaxSeries));
    ForgetTags();

    // 1. Texts.
    if (Select(u"タイトル")) SetText(m_qvo, m_strTitle);
    if (Select(u"グラフ単位X")) SetText(m_qvo, m_strUnitX);
    if (Select(u"グラフ単位Y")) SetText(m_qvo, m_strUnitY);

    // 2. Scatter counters.
    int placed[kMaxSeries] = {};
    for (int s = 0; s < m; ++s) m_pointCounts[s] = 0;

    // 3. Range of the data.
    double xmin = 0, xmax = 0, dmin = 0, dmax = 0, total = 0;
    // h and l are the item's high and low. The stacked kinds 2 and 4 add up positive and negative
    // values apart, so 3, -2 and 4 give 7 and -2. In kind 7, series 0 holds the horizontal
    // positions and goes into xmin and xmax instead.
    for (int t = 0; t < n; ++t) {
        double h = 0, l = 0;
        for (int j = 0; j < m; ++j) {
            if (!m_valid[j][t]) continue;
            const double v = m_values[j][t];
            if (m_nKind == 7 && j == 0) {
                xmax = std::max(xmax, v);
                if (xmin == 0 || v < xmin) xmin = v;
            } else if (m_nKind == 2 || m_nKind == 4) {
                (v >= 0 ? h : l) += v;
            } else if (m_nKind == 6) {
                h = std::fabs(v);
            } else {
                h = std::max(h, v);
                if (l == 0 || v < l) l = v;
            }
        }
        total += h;
        dmax = std::max(dmax, h);
        // Both limits start at 0, so dmax does not fall below 0 and dmin does not rise above it.
        dmin = std::min(dmin, l);
    }

    // 4. Guides of an earlier build.
    DeleteGuideCopies();

    // 5. The horizontal bar kinds scale their bars on the horizontal axis.
    if (m_nKind == 3 || m_nKind == 4) {
        // BuildValueAxis is not run for these kinds. Their horizontal axis starts from the value
        // axis's settings at each build, still unrounded, and BuildHorzAxis then fits it to the
        // data range.
        m_axisHorz = m_axisValue;
        xmin = dmin;
        xmax = dmax;
    }

    const CArea A(m_rcArea);
    // 6. Value axis.
    switch (m_nKind) {
    case 1: case 2: case 5: case 7: case 8: case 9: case 10: BuildValueAxis(dmin, dmax); break;
    default: break;
    }
    // 7. Horizontal axis.
    if (m_nKind == 3 || m_nKind == 4 || m_nKind == 7) BuildHorzAxis(xmin, xmax);

    const double vmin = m_axisValue.dMin, vmax = m_axisValue.dMax;
    const double hmin = m_axisHorz.dMin, hmax = m_axisHorz.dMax;

    // 8. Scatter point counts.
    if (m_nKind == 7) {
        // PlaceScatter sizes a series' figure at the first item, so the number of points it will
        // get has to be known before the item loop. A pair counts when both its values are valid.
        for (int t = 0; t < n; ++t) {
            for (int s = 1; s < m; ++s) {
                if (m_valid[0][t] && m_valid[s][t] && vmax > vmin && hmax > hmin) ++m_pointCounts[s];
            }
        }
    }

    // 9. Element copies for items the template lacks.
    int N = std::clamp(m_nTemplateItems, 0, int(kMaxItems));
    // Each new element is copied from the last one: with 3 in the template and 5 items, 3 is
    // copied to 4 and then 4 to 5. Counting rounds instead of testing N lets the loop end even
    // when copies fail.
    for (int nRound = n - N; nRound > 0; --nRound) {
        if (!Select(Numbered(u"要素", N))) continue;
        if (CopyTagged(Numbered(u"要素", N + 1)) != 1) continue;
        ++N;
        RenumberGroupTags(N);
    }
    // The next build counts from the elements now present and does not copy them again.
    m_nTemplateItems = N;

    // 10. Items.
    const int S = std::clamp(m_nTemplateSeries, 0, int(kMaxSeries));
    double P = 0, Q = 0;
    // Runs over the template's elements, not the data's items, so surplus elements are hidden and
    // stay available for a later build with more items.
    for (int t = 0; t < N; ++t) {
        const int i = t + 1;
        const CString strElement = Numbered(u"要素", i);
        if (Select(strElement)) m_qvo.SetObjectVisible(t < n);
        if (t >= n) continue;
        // P and Q hold the positive and negative stack of one item and start anew with the next.
        // In kind 6, P is the sum of the slices already placed and has to run on across the items.
        if (m_nKind != 6) P = 0;
        Q = 0;

        POINT anchor{0, 0};
        const RECT rcElement = GetTagRect(strElement);
        switch (m_nKind) {
        case 3: case 4: {
            // The centre of the item's row: with a height of 300 and 3 items, item 1 lies 100 + 50
            // = 150 below the top. n is at least 1 here because t is below it.
            const int64_t y = A.T + A.H * t / n + (A.H / n) / 2;
            anchor = POINT{Clamp32(A.L), Clamp32(y)};
            if (Select(strElement)) MoveBy(m_qvo, 0, y - (int64_t(rcElement.top) + rcElement.bottom) / 2);
            break;
        }
        case 6: case 9:
            anchor = POINT{Clamp32(A.L + A.W / 2), Clamp32(A.T + A.H / 2)};
            break;
        case 5: case 8: case 1: case 2: case 7: case 10: {
            int64_t x = 0;
            // Line and area points reach both edges: with a width of 400 and 5 items they are 100
            // apart. A single item goes to the left edge, which avoids dividing by n - 1 = 0. The
            // other kinds use column centres, so 4 items in 400 start at 50.
            if (m_nKind == 5 || m_nKind == 8) x = n < 2 ? A.L : A.L + A.W * t / (n - 1);
            else x = A.L + (A.W / n) / 2 + A.W * t / n;
            anchor = POINT{Clamp32(x), Clamp32(A.B)};
            if (Select(strElement)) MoveBy(m_qvo, x - (int64_t(rcElement.left) + rcElement.right) / 2, 0);
            break;
        }
        default: break;
        }

        if (Select(Numbered(u"要素名", i))) SetText(m_qvo, m_itemNames[t]);

        // In these kinds one figure per series holds the items as its points, so its tag has no
        // item number.
        const bool bOneFigure = m_nKind == 5 || m_nKind == 7 || m_nKind == 8 || m_nKind == 9;
        for (int j = (m_nKind == 7 ? 1 : 0); j < S; ++j) {
            // Series 0 of kind 7 has no figure of its own, so the figure numbers start at 1 in
            // either case.
            const int q = m_nKind == 7 ? j : j + 1;
            const CString strFigure = bOneFigure ? Numbered(u"グラフ", q) : Numbered(u"グラフ", q, i);
            const CString strLabel = Numbered(u"数値", q, i);
            if (Select(strFigure)) m_qvo.SetObjectVisible(j < m);
            if (Select(strLabel)) m_qvo.SetObjectVisible(j < m);
            if (t == 0) {
                if (Select(Numbered(u"系列", q))) m_qvo.SetObjectVisible(j < m);
                if (Select(Numbered(u"系列名", q))) SetText(m_qvo, m_seriesNames[j]);
            }
            if (j >= m) continue;
            const bool bValid = m_valid[j][t] != 0;
            const double v = m_values[j][t];
            // The text is set before the placing functions run, because they read the label's
            // rectangle to position it.
            if (Select(strLabel)) SetText(m_qvo, bValid ? FormatNumber(v, m_strNumberFormat) : CString());

            switch (m_nKind) {
            case 1: case 2: PlaceBar(strFigure, strLabel, v, bValid, P, Q); break;
            case 3: case 4: PlaceHorzBar(strFigure, strLabel, v, bValid, P, Q); break;
            case 5: case 8: PlaceLine(strFigure, strLabel, t, v, bValid, anchor); break;
            case 6: PlacePie(strFigure, v, bValid, P, total); break;
            case 7: PlaceScatter(strFigure, j, t, placed); break;
            case 9: PlaceRadar(strFigure, strLabel, t, i, v, bValid, anchor); break;
            case 10: PlaceStock(t, i); break;
            default: break;
            }
            // One call per item is enough here: the pie shows one series, and PlaceStock reads its
            // four series itself.
            if (m_nKind == 6 || m_nKind == 10) break;
        }
    }

    // 11. Save.
    CString strMsg;
    strMsg.Format(u"ＱＶＯファイル保存：[%s]", m_strOutputPath.GetString());
    CVyrLog::AddGlobalLog(0, 0, u"CCptGraphCreateDoc", strMsg, 1);
    const int nSaved = m_qvo.Save(m_strOutputPath) == 1 ? 1 : 0;
    if (!nSaved) {
        m_strError = m_qvo.GetLastErrorMsg();
        strMsg.Format(u"-> ＱＶＯファイル保存エラー[%s]", m_strError.GetString());
        CVyrLog::AddGlobalLog(9, 0, u"CCptGraphCreateDoc", strMsg, 1);
    }
    m_strPreviewImage = PreviewImagePath(m_strOutputPath, m_qvo.GetVideoSize());
    return nSaved;
}

namespace {

// The guide loop's bound, logged once when a step would make more.
bool GuideLimit(int r)
{
    if (r < kMaxGuides) return false;
    CVyrLog::AddGlobalLog(1, 0, u"CCptGraphCreateDoc", u"ガイド数上限", 1);
    return true;
}

} // namespace

// Fills the automatic ends, rounds the axis and lays out the guides. Data from -100 to 180 gives
// -97 and 190 at first; the step becomes 50 and RoundAxis widens the ends to -100 and 200. The
// Place functions read the result from m_axisValue, so this has to run before them.
void CCptGraphCreateDoc::BuildValueAxis(double dmin, double dmax)
{
    ChartAxis& axis = m_axisValue;
    const bool bStock = m_nKind == 10;
    if (axis.bAutoMin) axis.dMin = bStock ? std::floor(dmin * 0.975) : (dmin < 0 ? std::ceil(dmin * 0.975) : 0);
    if (axis.bAutoMax) axis.dMax = bStock ? std::ceil(dmax / 0.975) : std::ceil(dmax / 0.95);
    RoundAxis(axis);
    const double vmin = axis.dMin, vmax = axis.dMax, vstep = axis.dStep;
    const double range = vmax - vmin;
    const CArea A(m_rcArea);
    const int n = std::clamp(m_nItems, 0, int(kMaxItems));

    if (m_nKind == 9) {
        if (Select(u"グラフ領域") && m_qvo.GetObjectType() == 6) {
            m_qvo.SetAddReg(0);
            m_qvo.SetVertex(n);
        }
        int r = 0;
        // Rings run from the maximum inwards, so the template's own guide becomes the outermost
        // ring and the copies lie inside it.
        for (double v = vmax; v >= vmin; v -= vstep, ++r) {
            if (GuideLimit(r)) break;
            const int64_t K = Trunc(A.W * (v - vmin) / range);
            const int64_t Lr = Trunc(A.H * (v - vmin) / range);
            // Top of the ring once it is centred: in an area 400 high, a ring of 200 starts 100
            // below the area's top. The label is placed by this value, since the ring may be
            // missing from the template.
            const int64_t nRingTop = (A.H - Lr) / 2 + A.T;
            const CString strRing = r == 0 ? CString(u"ガイド線") : Numbered(u"ガイド線のコピー", r);
            if (SelectGuide(u"ガイド線", r)) {
                const int nType = m_qvo.GetObjectType();
                if (IsBox(nType)) {
                    m_qvo.SetBoxPointRight(int64_t(m_qvo.GetBoxPointLeft()) + K);
                    m_qvo.SetBoxPointBottom(int64_t(m_qvo.GetBoxPointTop()) + Lr);
                }
                CenterInRect(strRing, m_rcArea);
                // The ring gets one corner per item, to match the radar's axes. CenterInRect moves
                // the cursor by tag, so the ring is selected again.
                if (nType == 6 && Select(strRing)) {
                    m_qvo.SetAddReg(0);
                    m_qvo.SetVertex(n);
                }
            }
            const CString strLabel = r == 0 ? CString(u"ガイド値") : Numbered(u"ガイド値のコピー", r);
            if (SelectGuide(u"ガイド値", r)) {
                const RECT rc = GetTagRect(strLabel);
                Select(strLabel);
                MoveBy(m_qvo, 0, nRingTop - (int64_t(rc.bottom) - rc.top) / 2 + 5 - rc.top);
                SetText(m_qvo, FormatNumber(v, u"%.0lf"));
            }
        }
        return;
    }

    int r = 0;
    // With an area 300 high and an axis from 0 to 100, the guide for 50 lies 150 above the bottom.
    // Line and label are each centred on that height by half their own height.
    for (double v = vmin; v <= vmax; v += vstep, ++r) {
        if (GuideLimit(r)) break;
        const int64_t y = Trunc(A.H * (v - vmin) / range);
        for (const char16_t* pszTag : {u"ガイド線", u"ガイド値"}) {
            const CString strTag = r == 0 ? CString(pszTag) : Numbered((CString(pszTag) + u"のコピー").GetString(), r);
            if (!SelectGuide(pszTag, r)) continue;
            const RECT rc = GetTagRect(strTag);
            Select(strTag);
            MoveBy(m_qvo, 0, A.B - (int64_t(rc.bottom) - rc.top) / 2 - y - rc.top);
            // The fourth character tells the label's tag from the line's, whose object takes no
            // number.
            if (pszTag[3] == u'値') SetText(m_qvo, FormatNumber(v, u"%.0lf"));
        }
    }
}

void CCptGraphCreateDoc::BuildHorzAxis(double xmin, double xmax)
{
    ChartAxis& axis = m_axisHorz;
    if (axis.bAutoMin) axis.dMin = xmin < 0 ? std::ceil(xmin * 0.975) : 0;
    if (axis.bAutoMax) axis.dMax = std::ceil(xmax / 0.95);
    RoundAxis(axis);
    const double hmin = axis.dMin, hmax = axis.dMax, hstep = axis.dStep;
    const CArea A(m_rcArea);
    // A template may have just one of the two guides, or neither. Asking once before the loop
    // spares a failed look-up at each step.
    const bool bLine = Select(u"横軸ガイド線") != 0;
    const bool bLabel = Select(u"横軸ガイド値") != 0;
    int r = 0;
    for (double v = hmin; v <= hmax; v += hstep, ++r) {
        if (GuideLimit(r)) break;
        const int64_t x = Trunc(A.W * (v - hmin) / (hmax - hmin));
        for (const char16_t* pszTag : {u"横軸ガイド線", u"横軸ガイド値"}) {
            const bool bValue = pszTag[5] == u'値';
            if (!(bValue ? bLabel : bLine)) continue;
            const CString strTag = r == 0 ? CString(pszTag) : Numbered((CString(pszTag) + u"のコピー").GetString(), r);
            if (!SelectGuide(pszTag, r)) continue;
            const RECT rc = GetTagRect(strTag);
            Select(strTag);
            MoveBy(m_qvo, A.L + x - (int64_t(rc.right) - rc.left) / 2 - rc.left, 0);
            if (bValue) SetText(m_qvo, FormatNumber(v, u"%.0lf"));
        }
    }
}

// ---- The kinds' own steps -----------------------------------------------------

namespace {

// A bar on one axis: where it starts (the stack so far, or the origin)
// and its length, both truncated. nDir is the screen direction of growing
// values: -1 up from the bottom for vertical bars, +1 right for
// horizontal ones; a negative value's bar lies on the other side.
void BarSpan(double v, double P, double Q, const ChartAxis& axis, int64_t nOrigin, int64_t nExtent, int nDir,
             int64_t& nStart, int64_t& nLength)
{
    const double amin = axis.dMin, amax = axis.dMax;
    nStart = nOrigin;
    nLength = 0;
    // Without a usable range the bar stays at the origin with no length.
    if (!(amax > amin)) return;
    double M = std::fabs(v);
    const double range = amax - amin;
    const double dStack = v >= 0 ? P : Q;
    // With an axis from -100 to 200, a bottom at 400 and an extent of 300, an empty stack starts
    // at 300, the zero line. A minimum above the stack leaves the start at the origin.
    if (dStack > amin) nStart = Trunc(nOrigin + nDir * nExtent * (dStack - amin) / range);
    if (v >= 0) {
        // On an axis that begins above 0 a bar shows just the part over the minimum: 120 with a
        // minimum of 100 has the length of 20.
        if (amin > 0) M = M > amin ? M - amin : 0;
        nLength = Trunc(nExtent * M / range);
    } else {
        if (amin > 0) M = 0;
        else if (v < amin) M = std::fabs(amin);
        nLength = Trunc(nExtent * M / range);
        // The start moves to the far end of a negative bar, so both callers can add the length in
        // the direction of growing values. In the example above, -50 starts at 350 and reaches
        // back up to the zero line at 300.
        nStart -= nDir * nLength;
    }
}

} // namespace

void CCptGraphCreateDoc::PlaceBar(const CString& strFigure, const CString& strLabel, double v, bool bValid, double& P,
                                  double& Q)
{
    const CArea A(m_rcArea);
    int64_t base = A.B, G = 0;
    BarSpan(v, P, Q, m_axisValue, A.B, A.H, -1, base, G);
    if (Select(strFigure) && IsBox(m_qvo.GetObjectType())) {
        m_qvo.SetBoxPointTop(base - G);
        m_qvo.SetBoxPointBottom(base);
    }
    const RECT rc = GetTagRect(strLabel);
    if (Select(strLabel)) {
        const int64_t h = int64_t(rc.bottom) - rc.top;
        // A plain bar's label stands 5 above its top; a stacked one is centred inside its segment.
        const int64_t nTop = m_nKind == 1 ? base - G - 5 - h : base - G / 2 - h / 2;
        MoveBy(m_qvo, 0, nTop - rc.top);
    }
    // The stack grows after the bar is placed, so this bar starts where the previous one ended. P
    // and Q belong to the caller and carry over to the item's next series.
    if (m_nKind == 2 && bValid) (v > 0 ? P : Q) += v;
}

// The sideways counterpart of PlaceBar: BarSpan works from the left edge with direction 1, and
// left and right are set in place of top and bottom.
void CCptGraphCreateDoc::PlaceHorzBar(const CString& strFigure, const CString& strLabel, double v, bool bValid,
                                      double& P, double& Q)
{
    const CArea A(m_rcArea);
    int64_t start = A.L, Z = 0;
    BarSpan(v, P, Q, m_axisHorz, A.L, A.W, 1, start, Z);
    if (Select(strFigure) && IsBox(m_qvo.GetObjectType())) {
        m_qvo.SetBoxPointLeft(start);
        m_qvo.SetBoxPointRight(start + Z);
    }
    const RECT rc = GetTagRect(strLabel);
    if (Select(strLabel)) {
        const int64_t w = int64_t(rc.right) - rc.left;
        const int64_t nLeft = m_nKind == 3 ? start + Z + 5 : start + Z / 2 - w / 2;
        MoveBy(m_qvo, nLeft - rc.left, 0);
    }
    if (m_nKind == 4 && bValid) (v > 0 ? P : Q) += v;
}

void CCptGraphCreateDoc::PlaceLine(const CString& strFigure, const CString& strLabel, int t, double v, bool bValid,
                                   POINT anchor)
{
    const CArea A(m_rcArea);
    const int n = std::clamp(m_nItems, 0, int(kMaxItems));
    const bool bArea = m_nKind == 8;
    if (t == 0) {
        PreparePolyline(strFigure, m_rcArea, n, bArea);
        // One item plus the two baseline corners makes three points, which PreparePolyline shows,
        // though they enclose no useful area.
        if (bArea && n < 2 && Select(strFigure)) m_qvo.SetObjectVisible(0);
    }
    const double vmin = m_axisValue.dMin, vmax = m_axisValue.dMax;
    // An item without a valid value is drawn on the baseline, so the figure keeps one point per
    // item.
    const int64_t y = (vmax > vmin && bValid) ? Trunc(A.B - A.H * (v - vmin) / (vmax - vmin)) : A.B;
    const POINT pt{anchor.x, Clamp32(y)};
    if (Select(strFigure) && IsPoly(m_qvo.GetObjectType())) {
        if (!bArea && t == 0) {
            // The first item's position goes into the whole line, so the extra point of a one-item
            // line falls on the same spot. Later items then overwrite their own points.
            for (int64_t k = 0, nCount = m_qvo.GetPolyPointCount(); k < nCount; ++k) m_qvo.SetPolyPoint(k, pt);
        } else {
            m_qvo.SetPolyPoint(bArea ? t + 2 : t, pt);
        }
    }
    const RECT rc = GetTagRect(strLabel);
    if (Select(strLabel)) MoveBy(m_qvo, 0, y - 5 - (int64_t(rc.bottom) - rc.top) - rc.top);
}

void CCptGraphCreateDoc::PlacePie(const CString& strFigure, double v, bool bValid, double& P, double total)
{
    if (!Select(strFigure)) {
        // The sum advances even when the figure is missing, so the following slices keep their
        // angles.
        if (bValid) P += std::fabs(v);
        return;
    }
    if (!bValid) {
        m_qvo.SetObjectVisible(0);
        return;
    }
    const double M = std::fabs(v);
    int64_t nStart = 0, nEnd = 0;
    if (total > 0) {
        // Values 1, 1 and 2 give 0 to 90, 90 to 180 and 180 to 360 degrees. Both ends are
        // truncated from running sums, so a slice starts at the degree where the previous one
        // ended.
        nStart = Trunc(P * 360 / total);
        nEnd = Trunc((P + M) * 360 / total);
        // A slice too thin for a whole degree is widened to one so that it stays visible.
        if (nStart == nEnd && total > M) ++nEnd;
    }
    m_qvo.SetObjectVisible(1);
    if (m_qvo.GetObjectType() == 5) m_qvo.SetSector(nStart, nEnd);
    P += M;
}

void CCptGraphCreateDoc::PlaceScatter(const CString& strFigure, int j, int t, int* pPlaced)
{
    const CArea A(m_rcArea);
    if (t == 0) SizeFigure(strFigure, m_pointCounts[j], POINT{Clamp32(A.L), Clamp32(A.B)});
    const double vmin = m_axisValue.dMin, vmax = m_axisValue.dMax;
    const double hmin = m_axisHorz.dMin, hmax = m_axisHorz.dMax;
    // The same conditions as in the point count of BuildChart; the two must agree, or the figure
    // would have too many or too few points.
    if (!m_valid[0][t] || !m_valid[j][t] || !(vmax > vmin) || !(hmax > hmin)) return;
    const int64_t dh = Trunc(hmax - hmin), dv = Trunc(vmax - vmin);
    // An axis range below 1 truncates to 0: such a point has no place.
    if (dh == 0 || dv == 0) return;
    // The distance from the minimum is cut to whole units first: 12.7 on an axis from 0 to 100
    // across 500 gives 12 * 500 / 100 = 60. Multiplying before dividing keeps the precision.
    const int64_t x = Trunc(m_values[0][t] - hmin) * A.W / dh + A.L;
    const int64_t y = A.B - Trunc(m_values[j][t] - vmin) * A.H / dv;
    const POINT pt{Clamp32(x), Clamp32(y)};
    if (Select(strFigure) && IsPoly(m_qvo.GetObjectType())) {
        if (pPlaced[j] == 0) {
            for (int64_t k = 0, nCount = m_qvo.GetPolyPointCount(); k < nCount; ++k) m_qvo.SetPolyPoint(k, pt);
        } else {
            m_qvo.SetPolyPoint(pPlaced[j], pt);
        }
    }
    // Points are numbered by those placed so far, not by t, because items without a valid pair are
    // skipped.
    ++pPlaced[j];
}

void CCptGraphCreateDoc::PlaceRadar(const CString& strFigure, const CString& strLabel, int t, int i, double v,
                                    bool bValid, POINT anchor)
{
    const CArea A(m_rcArea);
    // The lower bound is 1 because the angle is divided by n.
    const int n = std::clamp(m_nItems, 1, int(kMaxItems));
    if (t == 0) SizeFigure(strFigure, n, POINT{Clamp32(A.L), Clamp32(A.B)});
    const double vmin = m_axisValue.dMin, vmax = m_axisValue.dMax;
    const int a = t * 360 / n;
    // Taking off 90 degrees puts the first item at the top, and the rest follow clockwise because
    // screen y grows downwards. With 6 items, item 1 is at 60 degrees.
    const double theta = (a - 90) / 360.0 * 2 * 3.14159265358979;
    const int64_t nHalf = A.H / 2;
    const int64_t r = Trunc(nHalf * (v - vmin) / (vmax - vmin));
    const double c = std::cos(theta), s = std::sin(theta);
    // An item without a valid value keeps its point and its label at the centre.
    POINT pt = anchor, label = anchor;
    if (vmax > vmin && bValid) {
        pt = POINT{Clamp32(anchor.x + Trunc(c * r)), Clamp32(anchor.y + Trunc(s * r))};
        label = POINT{Clamp32(anchor.x + Trunc(c * (r + 5))), Clamp32(anchor.y + Trunc(s * (r + 5)))};
    }
    POINT name{Clamp32(anchor.x + Trunc(c * (nHalf + 20))), Clamp32(anchor.y + Trunc(s * (nHalf + 20)))};
    if (Select(strFigure) && IsPoly(m_qvo.GetObjectType())) m_qvo.SetPolyPoint(t, pt);
    const CString strName = Numbered(u"要素名", i);
    // In the upper half the texts are raised by their own height, since MoveTextTo sets their top.
    // They then stand outside the point instead of covering it.
    if (a <= 90 || a >= 270) {
        const RECT rcLabel = GetTagRect(strLabel);
        const RECT rcName = GetTagRect(strName);
        label.y = Clamp32(int64_t(label.y) - (int64_t(rcLabel.bottom) - rcLabel.top));
        name.y = Clamp32(int64_t(name.y) - (int64_t(rcName.bottom) - rcName.top));
    }
    MoveTextTo(strLabel, label);
    MoveTextTo(strName, name);
}

// Series 0 to 3 are read as open, high, low and close. If one of the four is invalid, the item's
// figures are left as they were.
void CCptGraphCreateDoc::PlaceStock(int t, int i)
{
    const CArea A(m_rcArea);
    const double vmin = m_axisValue.dMin, vmax = m_axisValue.dMax;
    if (!(vmax > vmin) || m_nTemplateSeries < 4) return;
    for (int s = 0; s < 4; ++s) {
        if (!m_valid[s][t]) return;
    }
    const double open = std::fabs(m_values[0][t]), high = std::fabs(m_values[1][t]);
    const double low = std::fabs(m_values[2][t]), close = std::fabs(m_values[3][t]);
    const bool bRising = close > open;
    const CString strBody = Numbered(bRising ? u"陽線" : u"陰線", i);
    const CString strWick = Numbered(bRising ? u"陽高低線" : u"陰高低線", i);
    // The template holds a rising and a falling pair for each item, and one pair is shown. An
    // equal open and close counts as falling.
    if (Select(Numbered(u"陽線", i))) m_qvo.SetObjectVisible(bRising);
    if (Select(Numbered(u"陽高低線", i))) m_qvo.SetObjectVisible(bRising);
    if (Select(Numbered(u"陰線", i))) m_qvo.SetObjectVisible(!bRising);
    if (Select(Numbered(u"陰高低線", i))) m_qvo.SetObjectVisible(!bRising);
    const double range = vmax - vmin;
    const auto place = [&](const CString& strTag, double from, double to) {
        int64_t y0 = A.B, h = 0;
        if (from > vmin) y0 = Trunc(A.B - (from - vmin) * A.H / range);
        if (to >= vmin) {
            h = Trunc((to - from) * A.H / range);
            // An open equal to the close would give a box without height, so it is made 1 high.
            if (h == 0) h = 1;
        }
        if (Select(strTag) && IsBox(m_qvo.GetObjectType())) {
            m_qvo.SetBoxPointTop(y0 - h);
            m_qvo.SetBoxPointBottom(y0);
        }
    };
    place(strBody, open, close);
    place(strWick, low, high);
}
