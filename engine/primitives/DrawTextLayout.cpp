// The text block's layout: the fitting of its characters into the fitting
// box (width factors and spacing along the lines, size and line spacing
// across them, the rows of direction-switched groups on their own), the
// justification of every line against the anchor, the first-line guide,
// the ruby runs over their base characters and the parking of the spacing
// after the last character of each line.
//
// The layout never draws; characters re-create their metrics as their
// fitting changes and report where the next one starts. Every fitting step
// that divides by a measured extent keeps the factor 1 and no spacing when
// that extent is 0 (an empty measured line): an infinite factor would
// otherwise reach the characters.

#include "engine/primitives/DrawText2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/primitives/KWRound.h"

namespace {

// The stop test of a fitting mode: 1 shrinks only, 2 stretches only, 3
// fits exactly.
bool FitsAlready(int nMode, double e, double t)
{
    // A mode outside 1 to 3 never counts as fitting, so SelectFitting has to test the range of the
    // mode itself before it relies on the answer.
    return (nMode == 1 && e <= t) || (nMode == 2 && e >= t) || (nMode == 3 && e == t);
}

bool IsLineFeed(const CDrawChar& c) { return c.GetSpecialCode() == 10; }
// A switch toggles: the first one opens a direction-switched group and the next one closes it, so
// each walk over the text carries its own bInside flag.
bool IsSwitch(const CDrawChar& c) { return c.GetSpecialCode() == 12; }

// A fitting factor from a quotient whose divisor may be 0.
bool Divide(double dNum, double dDen, double& dOut)
{
    // On a zero divisor dOut keeps its old value, so a caller either starts it at a usable factor
    // or handles the false result.
    if (dDen == 0) return false;
    dOut = dNum / dDen;
    return true;
}

} // namespace

// ---- re-chaining with fitting values ----------------------------------------

int CDrawText2::FittingCreateSel(int nFirst, int nLast, int nType, int nMode, double dWidthPer, double dHeightPer,
                                 double dSpaceX, double dSpaceY)
{
    // The base, line and block origins all start at the text's anchor. The whole text is chained
    // again even when only a part of it is fitted, because a character that changes its extent
    // moves those after it.
    Origins o{m_BasePos, m_BasePos, m_BasePos};
    const int n = GetLength();
    for (int i = 0; i < n; ++i) {
        CDrawChar& c = *At(i);
        c.SetWnd(m_hWnd);
        c.SetWholeGrayMode(2);
        c.ChangeBasePos(o.base.x, o.base.y, o.line.x, o.line.y, o.block.x, o.block.y);
        // Characters outside the selection are created again with the values they already hold;
        // only those from nFirst to nLast take the new ones.
        int m = c.GetFittingMode();
        double w = c.GetFittingWidthPer(), h = c.GetFittingHeightPer();
        double sx = c.GetFittingSpaceX(), sy = c.GetFittingSpaceY();
        if (i >= nFirst && i <= nLast) {
            m = nMode;
            double aw = dWidthPer, ah = dHeightPer, ax = dSpaceX, ay = dSpaceY;
            // With last-space mode 1 a character standing before a break gets no fitting spacing.
            // The last character of the text has no following break, so it is not treated as a
            // line end here.
            const bool bLineEnd = m_nLastSpaceMode == 1 && i + 1 < n && IsBreakAt(i + 1);
            const bool bVert = m_nDir == 1;
            // Type 0 replaces the factor and spacing along the line and keeps each character's own
            // values across it; type 1 does the reverse; any other type takes all four values as
            // given. Along the line means width and x spacing in horizontal text, height and y
            // spacing in vertical text.
            if (nType == 0) {
                if (bLineEnd) (bVert ? ay : ax) = 0;
                if (bVert) { aw = w; ax = sx; }
                else { ah = h; ay = sy; }
            } else if (nType == 1) {
                if (bLineEnd) (bVert ? ax : ay) = 0;
                if (bVert) { ah = h; ay = sy; }
                else { aw = w; ax = sx; }
            }
            w = aw; h = ah; sx = ax; sy = ay;
        }
        // The body must be created before Advance runs, since the next origin depends on the
        // extent this character has after fitting.
        c.FittingCreateBody(m, w, h, sx, sy);
        Advance(o, c);
    }
    SetCaretInfo(0);
    return 1;
}

int CDrawText2::FittingCreateAll(int nMode, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY)
{
    // Type 0 is passed, so of the values given only the pair along the lines takes effect: in
    // horizontal text dHeightPer and dSpaceY are ignored.
    return FittingCreateSel(0, GetLength() - 1, 0, nMode, dWidthPer, dHeightPer, dSpaceX, dSpaceY);
}

// Type 2 clears the values across the lines as well. Fitting and FittingLine begin with this
// reset, so they wipe what Fitting2 has set, and Fitting2 has to run after them.
int CDrawText2::FittingResetAll() { return FittingCreateSel(0, GetLength() - 1, 2, 0, 1, 1, 0, 0); }

// Size and line spacing form a second set of values beside the width and spacing factors, set
// through FittingCreateBody2 and applied to the whole text at once, never to a selection.
int CDrawText2::Fitting2CreateAll(int nMode, double dSize, double dLineSpace)
{
    Origins o{m_BasePos, m_BasePos, m_BasePos};
    for (CDrawChar* p : m_aChar) {
        p->SetWnd(m_hWnd);
        p->SetWholeGrayMode(2);
        p->ChangeBasePos(o.base.x, o.base.y, o.line.x, o.line.y, o.block.x, o.block.y);
        p->FittingCreateBody2(nMode, dSize, dLineSpace);
        Advance(o, *p);
    }
    SetCaretInfo(0);
    return 1;
}

int CDrawText2::Fitting2ResetAll() { return Fitting2CreateAll(0, 1, 0); }

// ---- measuring ----------------------------------------------------------------

int CDrawText2::ExtentAlong(int nFirst, int nLast) const
{
    const CDrawChar& f = *At(nFirst);
    const CDrawChar& l = *At(nLast);
    // The difference is rounded once, after the subtraction: from 10.4 to 20.6 gives 10, where
    // rounding both ends first would give 11. The absolute value lets a line that runs toward
    // smaller coordinates measure the same.
    return std::abs(RoundHalfAway(Along(l.GetNextBaseNsX(), l.GetNextBaseNsY()) - Along(f.GetBasePosX(), f.GetBasePosY())));
}

int CDrawText2::ExtentAcross(int nFirst, int nLast) const
{
    const CDrawChar& f = *At(nFirst);
    const CDrawChar& l = *At(nLast);
    // In a group the characters run across the main lines, so this is the length of one of its
    // rows.
    return std::abs(
        RoundHalfAway(Across(l.GetNextBaseNsX(), l.GetNextBaseNsY()) - Across(f.GetBasePosX(), f.GetBasePosY())));
}

// Finds the character that reaches farthest along its line and returns its two distances from the
// line base, with the number of units counted up to it. Fitting takes that number less one as the
// gaps. All three stay 0 when nothing reaches beyond a line base.
void CDrawText2::FittingDataEria(int& nWidth, int& nHeight, int& nCount)
{
    nWidth = nHeight = nCount = 0;
    bool bNewLine = true, bInside = false, bPending = false;
    double ox = 0, oy = 0;
    int nLine = 0;
    for (CDrawChar* p : m_aChar) {
        CDrawChar& c = *p;
        if (bNewLine) {
            ox = c.GetLineBaseX();
            oy = c.GetLineBaseY();
            nLine = 0;
            bNewLine = false;
        }
        if (IsLineFeed(c)) {
            // A line feed inside a group starts a new row of the group and not a new line of the
            // text, so the line base and the count carry on.
            if (bInside) bPending = true;
            else bNewLine = true;
            continue;
        }
        if (IsSwitch(c)) {
            if (!bInside) bPending = true;
            bInside = !bInside;
            continue;
        }
        // Outside a group each character is one unit, inside it each row with characters is one.
        // For A, B, a group with the rows 12 and 34, then C, the count runs 1, 2, 3, 4, 5.
        if (!bInside) {
            ++nLine;
        } else if (bPending) {
            ++nLine;
            bPending = false;
        }
        int dx = std::abs(RoundHalfAway(c.GetNextBaseNsX() - ox));
        int dy = std::abs(RoundHalfAway(c.GetNextBaseNsY() - oy));
        const CBox body = c.GetBodyEria();
        // A character set in the other direction advances across the line, so its next base does
        // not show how far it reaches along it; both edges of its body do. With the line base at
        // 100 and a body from 90 to 120 the distances are 10 and 20, and 20 counts.
        if (c.GetDir() != m_nDir) {
            if (c.GetDir() == 0)
                dy = std::max({dy, std::abs(RoundHalfAway(body.y - oy)), std::abs(RoundHalfAway(body.y + body.height - oy))});
            else
                dx = std::max({dx, std::abs(RoundHalfAway(body.x - ox)), std::abs(RoundHalfAway(body.x + body.width - ox))});
        }
        // The comparison is strict, so of several equally long lines the first one supplies the
        // count.
        if (m_nDir == 0 ? dx > nWidth : (m_nDir == 1 && dy > nHeight)) {
            nWidth = dx;
            nHeight = dy;
            nCount = nLine;
        }
    }
}

// ---- fitting along the lines --------------------------------------------------

namespace {

// The spacing of step 4 of the block and line fittings: the overshoot
// spread over the gaps, whole pixels truncated toward zero in whole-pixel
// layout, then held inside the spacing limits of the mode.
double GapSpacing(int nMode, int nTextDrawMode, int e, int t, int nGaps, int nMinSpace, int nMaxSpace)
{
    if (nGaps <= 0) return 0;
    // An overshoot gives negative spacing. With e 107, t 100 and 4 gaps, draw mode 1 yields -1.75
    // and the whole-pixel case -1, because there the division is done in integers.
    double s = nTextDrawMode == 1 ? -double(e - t) / nGaps : double(-(e - t) / nGaps);
    if (nMode == 1 || nMode == 3) s = std::max(s, double(nMinSpace));
    if (nMode == 2 || nMode == 3) s = std::min(s, double(nMaxSpace));
    return s;
}

} // namespace

void CDrawText2::ClampCharWidth(double& v) const
{
    const int nMode = GetFittingMode();
    // The limits are percentages and 0 means no limit: with a minimum of 80 a factor of 0.7
    // becomes 0.8. In mode 3 the maximum is applied last and wins if the two contradict each
    // other.
    if ((nMode == 1 || nMode == 3) && GetFittingMinCharWidth() != 0) v = std::max(v, GetFittingMinCharWidth() / 100.0);
    if ((nMode == 2 || nMode == 3) && GetFittingMaxCharWidth() != 0) v = std::min(v, GetFittingMaxCharWidth() / 100.0);
}

void CDrawText2::FittingCreateAlong(int nFirst, int nLast, const CAlongFit& fit)
{
    // In vertical text the factor along the line is the height and the spacing goes to y. The
    // characters get mode 1 whatever the mode of the text is.
    if (m_nDir == 1) FittingCreateSel(nFirst, nLast, 0, 1, fit.dOther, fit.dFactor, 0, fit.dSpace);
    else FittingCreateSel(nFirst, nLast, 0, 1, fit.dFactor, fit.dOther, fit.dSpace, 0);
}

void CDrawText2::CorrectAlong(int nFirst, int nLast, double dOver, int e2, CAlongFit& fit)
{
    double q;
    // Subtracting this quotient scales the factor by target over measured extent. With factor 0.8,
    // extent 110 and target 100 it takes off 10 * 0.8 / 110 and leaves about 0.727.
    if (Divide(dOver * fit.dFactor, e2, q)) {
        fit.dFactor -= q;
    } else {
        fit.dFactor = 1;
        fit.dSpace = 0;
    }
    // The limits hold after the correction too, so a line may still miss the target when a limit
    // stops it.
    ClampCharWidth(fit.dFactor);
    ClampCharWidth(fit.dOther);
    FittingCreateAlong(nFirst, nLast, fit);
}

void CDrawText2::Fitting()
{
    // The extent must be that of the unfitted text; measuring over an earlier fitting would
    // compound the factors. The reset also stands as the result when one of the early returns
    // below is taken.
    FittingResetAll();
    const int nMode = GetFittingMode();
    const int t = m_nDir == 1 ? GetFittingHeight() : GetFittingWidth();
    if (nMode == 0 || t == 0) return;
    int w, h, nCount;
    FittingDataEria(w, h, nCount);
    if (nCount == 0) return;
    const int e = m_nDir == 1 ? h : w;
    if (FitsAlready(nMode, e, t)) return;

    const int nGaps = nCount - 1;
    CAlongFit fit;
    fit.dSpace = GapSpacing(nMode, m_nTextDrawMode, e, t, nGaps, GetFittingMinSpace(), GetFittingMaxSpace());
    // Spacing is used first and the factor covers only what remains. With e 130, t 100, 10 gaps
    // and a minimum spacing of -2, the wanted -3 is held at -2, e1 becomes 110 and the factor 1 -
    // 10 / 110, about 0.909.
    const int e1 = e + RoundHalfAway(nGaps * fit.dSpace);
    if ((nMode == 1 && e1 > t) || (nMode == 2 && e1 < t) || (nMode == 3 && e1 != t)) {
        double q;
        if (Divide(e1 - t, e1, q)) fit.dFactor = 1 - q;
        else fit.dSpace = 0;
        ClampCharWidth(fit.dFactor);
        ClampCharWidth(fit.dOther);
    }
    const int nLast = GetLength() - 1;
    FittingCreateAlong(0, nLast, fit);

    // The characters have created their metrics anew, so the real extent can differ from the
    // predicted one. It is measured again and corrected once, without a loop.
    FittingDataEria(w, h, nCount);
    const int e2 = m_nDir == 1 ? h : w;
    if (!FitsAlready(nMode, e2, t)) CorrectAlong(0, nLast, e2 - t, e2, fit);
}

// Fits each line by itself, so short and long lines end up with different factors, where Fitting
// gives the whole text the factor found for its longest line.
void CDrawText2::FittingLine()
{
    FittingResetAll();
    const int nMode = GetFittingMode();
    const int t = m_nDir == 1 ? GetFittingHeight() : GetFittingWidth();
    if (nMode == 0 || t == 0) return;
    const int n = GetLength();
    int nStart = 0;
    while (nStart < n) {
        int nCount = 0;
        bool bInside = false;
        int i = nStart;
        for (; i < n; ++i) {
            const CDrawChar& c = *At(i);
            if (!bInside) {
                // Only a line feed outside a group ends the line; inside a group it counts as one
                // unit, while the characters of the group count nothing.
                if (IsLineFeed(c)) break;
                if (IsSwitch(c)) bInside = true;
                else ++nCount;
            } else if (IsSwitch(c)) {
                bInside = false;
            } else if (IsLineFeed(c)) {
                ++nCount;
            }
        }
        const int nLast = i - 1;
        // The closing line feed takes the fitting values of its line but is left out of the
        // measured extent, which ends at nLast.
        const int nFitEnd = i < n ? i : n - 1;
        const int nLineStart = nStart;
        // The start moves on before any of the continue statements below; otherwise an empty or
        // already fitting line would be visited forever.
        nStart = i + 1;
        if (nLast < nLineStart || nCount == 0) continue;

        const int e = ExtentAlong(nLineStart, nLast);
        if (FitsAlready(nMode, e, t)) continue;
        const int nGaps = nCount - 1;
        CAlongFit fit;
        fit.dSpace = GapSpacing(nMode, m_nTextDrawMode, e, t, nGaps, GetFittingMinSpace(), GetFittingMaxSpace());
        double q;
        // The spacing is counted again in the factor, even where it already
        // reaches the target.
        if (Divide(RoundHalfAway(nGaps * fit.dSpace) - t + e, e, q)) fit.dFactor = 1 - q;
        else fit.dSpace = 0;
        ClampCharWidth(fit.dFactor);
        ClampCharWidth(fit.dOther);
        FittingCreateAlong(nLineStart, nFitEnd, fit);
        // The measured extent already holds the spacing: counting one gap
        // of it again would turn a shrink with negative spacing into a
        // stretch, so the line is corrected by its overshoot alone, as the
        // block is.
        const int e2 = ExtentAlong(nLineStart, nLast);
        if (!FitsAlready(nMode, e2, t)) CorrectAlong(nLineStart, nFitEnd, e2 - t, e2, fit);
    }
}

// ---- fitting across the lines -------------------------------------------------

void CDrawText2::FittingV()
{
    // Modes 4, 5 and 6 are the shrinking, stretching and exact modes across the lines. Nothing is
    // reset here, so the first measurement takes the characters as they currently stand.
    const int nMode = GetFittingMode();
    const int t = m_nDir == 1 ? GetFittingWidth() : GetFittingHeight();
    if (t == 0) return;
    const int n = GetLength();
    int nLines = 1;
    // The last character is not looked at, so a line feed that ends the text adds no line: A,
    // feed, B, feed counts as 2 lines.
    for (int i = 0; i + 1 < n; ++i)
        if (IsLineFeed(*At(i))) ++nLines;

    // The extent is taken from the union of the visible bodies and not from the base positions. It
    // returns false when no character has a body, and then there is nothing to fit.
    const auto measure = [&](int& x) {
        bool bAny = false;
        LONG l = 0, tp = 0, r = 0, b = 0;
        for (CDrawChar* p : m_aChar) {
            if (p->GetSpecialCode() != 0) continue;
            const CBox& box = p->GetBodyEria();
            if (box.width <= 0 || box.height <= 0) continue;
            // The first box seeds the union. Starting from zeros would stretch it to the
            // coordinate origin.
            if (!bAny) {
                l = box.x; tp = box.y; r = box.x + box.width; b = box.y + box.height;
                bAny = true;
            } else {
                l = std::min(l, box.x); tp = std::min(tp, box.y);
                r = std::max(r, box.x + box.width); b = std::max(b, box.y + box.height);
            }
        }
        x = m_nDir == 1 ? r - l : b - tp;
        return bAny;
    };
    int x;
    if (!measure(x)) return;
    if ((nMode == 4 && x <= t) || (nMode == 5 && x >= t) || (nMode == 6 && x == t)) return;

    double dLine = 0, k = 1;
    if (nLines > 1) {
        // Line spacing takes up the difference first and the size does the rest. With x 100, t 80,
        // 3 lines and a minimum of -5, the wanted -10 is held at -5 and k becomes 80 / (100 - 10),
        // about 0.889.
        dLine = double(t - x) / (nLines - 1);
        if (nMode == 4 || nMode == 6) dLine = std::max(dLine, double(GetFittingMinLineSpace()));
        if (nMode == 5 || nMode == 6) dLine = std::min(dLine, double(GetFittingMaxLineSpace()));
    }
    const auto clampSize = [&] {
        if ((nMode == 4 || nMode == 6) && GetFittingMinCharSize() != 0) k = std::max(k, GetFittingMinCharSize() / 100.0);
        if ((nMode == 5 || nMode == 6) && GetFittingMaxCharSize() != 0) k = std::min(k, GetFittingMaxCharSize() / 100.0);
    };
    if (!Divide(t, (nLines - 1) * dLine + x, k)) {
        k = 1;
        dLine = 0;
    }
    clampSize();
    Fitting2CreateAll(1, k, dLine);

    int x2;
    if (!measure(x2)) return;
    double q;
    // The second pass scales k by target over measured extent and keeps the line spacing. It runs
    // even when the first pass came out below the target, so in mode 4 it can raise the size
    // again.
    if (Divide(k * t, x2, q)) {
        k = q;
    } else {
        k = 1;
        dLine = 0;
    }
    clampSize();
    Fitting2CreateAll(1, k, dLine);
}

// Fits each row inside the direction-switched groups across the lines; text outside the groups is
// passed over.
void CDrawText2::Fitting2()
{
    if (GetFittingMode() == 0) return;
    if ((m_nDir == 1 ? GetFittingWidth() : GetFittingHeight()) == 0) return;
    const int n = GetLength();
    int s = 0;
    bool bInside = false;
    for (int i = 0; i < n; ++i) {
        const CDrawChar& c = *At(i);
        if (!IsLineFeed(c) && !IsSwitch(c)) continue;
        // A row ends at a line feed or a switch, and an empty one is skipped because it would give
        // a range whose end lies before its start.
        if (bInside && s != i) SelectFitting(1, s, i - 1);
        // The toggle comes after the row is handled, since bInside must still describe the row
        // that this switch ends.
        if (IsSwitch(c)) bInside = !bInside;
        s = i + 1;
    }
    // A group left open at the end of the text still has its last row fitted.
    if (bInside && s != n) SelectFitting(1, s, n - 1);
}

void CDrawText2::SelectFitting(int nFlag, int nFirst, int nLast)
{
    if (nFlag == 0) return;
    At(nFirst);
    At(nLast);
    const int nMode = GetFittingMode();
    // This is the number of gaps, one less than the number of characters.
    const int n = nLast - nFirst;
    const int t = m_nDir == 1 ? GetFittingWidth() : GetFittingHeight();
    if (t < 1) return;
    const int x = ExtentAcross(nFirst, nLast);
    if (nMode < 1 || nMode > 3 || FitsAlready(nMode, x, t)) return;

    const double dMin = GetFittingMinCharWidth() / 100.0, dMax = GetFittingMaxCharWidth() / 100.0;
    // A group of one character has no gap: its spacing runs to the upper
    // limit and acts on nothing.
    double s = n == 0 ? double(GetFittingMaxSpace())
                      : std::min(double(GetFittingMaxSpace()), std::max(double(GetFittingMinSpace()), double(x) / n));
    double k;
    if (Divide(t, x - n * s, k)) {
        k = std::min(dMax, std::max(dMin, k));
    } else {
        k = 1;
        s = 0;
    }
    // Type 1 leaves the values along the line alone, so what Fitting or FittingLine has set
    // survives the fitting of the row.
    const auto create = [&] {
        if (m_nDir == 1) FittingCreateSel(nFirst, nLast, 1, 1, k, 1, s, 0);
        else FittingCreateSel(nFirst, nLast, 1, 1, 1, k, 0, s);
    };
    create();
    const int x2 = ExtentAcross(nFirst, nLast);
    if (FitsAlready(nMode, x2, t)) return;
    double q;
    if (Divide(t * k, x2 - n * s, q)) {
        k = std::min(std::max(q, dMin), dMax);
    } else {
        k = 1;
        s = 0;
    }
    create();
}

// ---- justification ------------------------------------------------------------

void CDrawText2::ShiftChars(int nFirst, int nLast, double dx, double dy)
{
    if (dx == 0 && dy == 0) return;
    for (int i = nFirst; i <= nLast; ++i) {
        CDrawChar& c = *At(i);
        // The line base is handed back unchanged and keeps its place from before the shift, while
        // the character base and the block base move together.
        c.ChangeBasePos(c.GetBasePosX() + dx, c.GetBasePosY() + dy, c.GetLineBaseX(), c.GetLineBaseY(),
                        c.GetBlockBaseX() + dx, c.GetBlockBaseY() + dy);
    }
}

void CDrawText2::WriteFirstLineGuide(double x0, double y0, double x1, double y1)
{
    const double fw = m_nMirror ? -GetFittingWidth() : GetFittingWidth();
    const double fh = GetFittingHeight();
    const double dAlongTarget = m_nDir == 1 ? fh : fw;
    // Starting from the stored guide means that a justification other than 0 to 2 leaves it as it
    // was, apart from the rounding below.
    tagDBLPOINT s = m_FirstLineStart, e = m_FirstLineEnd;
    // Without a fitting box the guide spans the line itself, turned round for justification 1 so
    // that it starts at the line's end.
    if (GetFittingMode() == 0 || dAlongTarget == 0) {
        s = tagDBLPOINT{x0, y0};
        e = tagDBLPOINT{x1, y1};
        if (m_nJustified == 1) std::swap(s, e);
    } else if (m_nDir == 0) {
        if (m_nJustified == 0) {
            s = tagDBLPOINT{x0, y0};
            e = tagDBLPOINT{s.x + fw, y1};
        } else if (m_nJustified == 1) {
            s = tagDBLPOINT{x1, y1};
            e = tagDBLPOINT{s.x - fw, y0};
        } else if (m_nJustified == 2) {
            const double sign = m_nMirror ? -1 : 1;
            // The box is centred on the line. In unmirrored text with x0 10, x1 70 and a width of
            // 100, the guide runs from -10 to 90, and both have their middle at 40.
            s = tagDBLPOINT{x0 - (GetFittingWidth() - (x1 - x0)) * sign * 0.5, y0};
            e = tagDBLPOINT{s.x + fw, y1};
        }
    } else {
        if (m_nJustified == 0) {
            s = tagDBLPOINT{x0, y0};
            e = tagDBLPOINT{x1, y0 + fh};
        } else if (m_nJustified == 1) {
            s = tagDBLPOINT{x1, y1};
            e = tagDBLPOINT{x0, y1 - fh};
        } else if (m_nJustified == 2) {
            s = tagDBLPOINT{x0, y0 - (fh - (y1 - y0)) * 0.5};
            e = tagDBLPOINT{x1, s.y + fh};
        }
    }
    if (m_nTextDrawMode == 0) {
        for (tagDBLPOINT* p : {&s, &e}) {
            p->x = RoundHalfAway(p->x);
            p->y = RoundHalfAway(p->y);
        }
    }
    m_FirstLineStart = s;
    m_FirstLineEnd = e;
}

namespace {

// The end of a line or segment: the ending character's base, or the end of
// the text's last character.
void SegmentEnd(const CDrawChar& ending, bool bAtEnd, double& x1, double& y1)
{
    // A line feed or switch marks the end by its own position. The last character of the text has
    // nothing after it, so its own end is used.
    x1 = bAtEnd ? ending.GetNextBaseNsX() : ending.GetBasePosX();
    y1 = bAtEnd ? ending.GetNextBaseNsY() : ending.GetBasePosY();
}

// Halves toward zero: -7 gives -3, where rounding down would give -4.
double HalfTrunc(double v) { return std::trunc(v * 0.5); }

} // namespace

int CDrawText2::Justified()
{
    // The shifts below are added to the current positions, so a second run over positions that are
    // already justified would move the lines again.
    RefreshPos();
    const int n = GetLength();
    const bool bWhole = m_nTextDrawMode == 0;
    const bool bVert = m_nDir == 1;

    bool bFirst = true;
    for (int i = 0; i < n;) {
        // The first pass moves whole lines; a group inside a line goes along with it, because line
        // feeds within the group do not end the line.
        bool bInside = false;
        int nEnd = -1;
        for (int j = i; j < n; ++j) {
            const CDrawChar& c = *At(j);
            if (IsSwitch(c)) bInside = !bInside;
            else if (IsLineFeed(c) && !bInside) { nEnd = j; break; }
        }
        const int nLast = nEnd >= 0 ? nEnd : n - 1;
        const double x0 = At(i)->GetBasePosX(), y0 = At(i)->GetBasePosY();
        double x1, y1;
        SegmentEnd(*At(nLast), nEnd < 0, x1, y1);
        double dx = 0, dy = 0;
        if (bWhole) {
            if (m_nJustified == 1) {
                // Justification 1 brings the end of the line to where it started: from 10 to 70
                // the shift is -60, and centring with justification 2 gives -30.
                dx = RoundHalfAway(x0) - RoundHalfAway(x1);
                dy = RoundHalfAway(y0) - RoundHalfAway(y1);
            } else if (m_nJustified == 2) {
                dx = -RoundHalfAway((RoundHalfAway(x1) - RoundHalfAway(x0)) * 0.5);
                dy = -RoundHalfAway((RoundHalfAway(y1) - RoundHalfAway(y0)) * 0.5);
            }
        } else {
            // Outside whole-pixel layout only the coordinate along the line moves, still by a
            // whole number because both ends are rounded down first.
            const double d = std::floor(bVert ? y0 : x0) - std::floor(bVert ? y1 : x1);
            const double v = m_nJustified == 1 ? d : m_nJustified == 2 ? HalfTrunc(d) : 0;
            (bVert ? dy : dx) = v;
        }
        if (bFirst) {
            // The guide is computed from the unshifted ends and then moved by the same amount as
            // the line, so this has to happen before ShiftChars.
            WriteFirstLineGuide(x0, y0, x1, y1);
            for (tagDBLPOINT* p : {&m_FirstLineStart, &m_FirstLineEnd}) {
                p->x += dx;
                p->y += dy;
            }
            bFirst = false;
        }
        ShiftChars(i, nLast, dx, dy);
        i = nLast + 1;
    }

    // The second pass aligns the rows inside groups on top of the line shifts already made, which
    // it keeps because it only adds differences.
    bool bInside = false;
    for (int i = 0; i < n;) {
        int j = i;
        while (j < n && !IsLineFeed(*At(j)) && !IsSwitch(*At(j))) ++j;
        const bool bAtEnd = j >= n;
        const int nLast = bAtEnd ? n - 1 : j;
        if (bInside) {
            const double x0 = At(i)->GetBasePosX(), y0 = At(i)->GetBasePosY();
            double x1, y1;
            SegmentEnd(*At(nLast), bAtEnd, x1, y1);
            double dx = 0, dy = 0;
            if (bWhole) {
                // The codes differ from those of m_nJustified: here 1 centres and 2 aligns the
                // end, while there 1 aligns the end and 2 centres.
                if (m_nHJustified == 1) {
                    dx = -RoundHalfAway((RoundHalfAway(x1) - RoundHalfAway(x0)) * 0.5);
                    dy = -RoundHalfAway((RoundHalfAway(y1) - RoundHalfAway(y0)) * 0.5);
                } else if (m_nHJustified == 2) {
                    dx = RoundHalfAway(x0) - RoundHalfAway(x1);
                    dy = RoundHalfAway(y0) - RoundHalfAway(y1);
                }
            } else {
                const double d = std::floor(bVert ? x0 : y0) - std::floor(bVert ? x1 : y1);
                const double v = m_nHJustified == 1 ? HalfTrunc(d) : m_nHJustified == 2 ? d : 0;
                (bVert ? dx : dy) = v;
            }
            ShiftChars(i, nLast, dx, dy);
        }
        if (!bAtEnd && IsSwitch(*At(j))) bInside = !bInside;
        i = nLast + 1;
    }
    SetCaretInfo(0);
    return 1;
}

// ---- ruby -----------------------------------------------------------------------

void CDrawText2::CreateRubyBody(CDrawChar* pBase, CDrawRuby* pRuby, double x, double y, double& dEndX,
                                double& dEndY, double dWidthPer, double dHeightPer, double dSpaceX, double dSpaceY)
{
    const CDrawChar& b = *pBase;
    int nMode;
    double w, h, sx, sy;
    // Neutral arguments mean that the ruby takes over the fitting of its base character as it is,
    // mode included.
    if (dWidthPer == 1 && dHeightPer == 1 && dSpaceX == 0 && dSpaceY == 0) {
        nMode = b.GetFittingMode();
        w = b.GetFittingWidthPer();
        h = b.GetFittingHeightPer();
        sx = b.GetFittingSpaceX();
        sy = b.GetFittingSpaceY();
    } else {
        const bool bFitted = b.GetFittingMode() != 0;
        nMode = 1;
        // Otherwise factors multiply and spacings add: a base factor of 0.8 with 0.5 gives 0.4,
        // and spacings of -1 and -2 give -3. An unfitted base counts as factor 1 and spacing 0.
        w = (bFitted ? b.GetFittingWidthPer() : 1) * dWidthPer;
        h = (bFitted ? b.GetFittingHeightPer() : 1) * dHeightPer;
        sx = (bFitted ? b.GetFittingSpaceX() : 0) + dSpaceX;
        sy = (bFitted ? b.GetFittingSpaceY() : 0) + dSpaceY;
    }
    double px = x, py = y;
    dEndX = x;
    dEndY = y;
    for (CDrawChar* p : pRuby->GetDrawCharArray()) {
        p->SetWnd(m_hWnd);
        p->SetWholeGrayMode(2);
        p->ChangeBasePos(px, py, x, y, x, y);
        p->SetFitting2(b.GetFittingMode2(), b.GetFittingSize(), b.GetFittingLineSpace());
        p->FittingCreateBody(nMode, w, h, sx, sy);
        px = p->GetNextBaseX();
        py = p->GetNextBaseY();
        // The chain continues from the plain next base, but the reported end is the Ns one of the
        // last character, the same kind of end the base text is measured by.
        dEndX = p->GetNextBaseNsX();
        dEndY = p->GetNextBaseNsY();
    }
}

// Ruby is placed from the current positions of the base characters, and ShiftChars does not move
// it, so fitting and justification have to be finished before this runs.
int CDrawText2::CreateRuby()
{
    const bool bVert = m_nDir == 1;
    for (CDrawRuby* pRuby : m_aRuby) {
        CDrawRuby& r = *pRuby;
        CDrawChar* b0 = At(r.GetStart());
        // The end index is exclusive, so the last base character is the one before it.
        CDrawChar* b1 = At(r.GetEnd() - 1);
        const CDrawChar& c = *r.GetDrawChar(0);
        const int nCount = int(r.GetDrawCharSize());

        const tagDBLPOINT p0{b0->GetBasePosX(), b0->GetBasePosY()};
        const tagDBLPOINT p1{b1->GetNextBaseNsX(), b1->GetNextBaseNsY()};
        const double dBase = std::fabs(Along(p0.x, p0.y) - Along(p1.x, p1.y));
        // Justification 0 anchors the ruby at the start of the base text, 2 at its end, and the
        // others at its middle.
        tagDBLPOINT R = r.GetJustfied() == 0 ? p0 : r.GetJustfied() == 2 ? p1
                                                 : tagDBLPOINT{(p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5};
        R.x += r.GetOffsetX();
        R.y += r.GetOffsetY();

        const auto factorOf = [bVert](const CDrawChar& ch) {
            // Scale across the line: a percentage of 150 with a second-fitting size of 0.8 gives
            // 1.2.
            double f = (bVert ? ch.GetWidthPer() : ch.GetHeightPer()) / 100.0;
            if (ch.GetFittingMode2() != 0) f *= ch.GetFittingSize();
            return f;
        };
        {
            // Steps from the alignment line of the base text to the edge the ruby sits at. With
            // height 20 and ascent 16, position 0 moves by 20, 10 or 16 for alignments 0, 1 and 3,
            // before scaling.
            const TEXTMETRICW tm = b0->GetTextMetric();
            const int h = tm.tmHeight, a = tm.tmAscent, d = tm.tmDescent;
            const LONG nAlign = b0->GetHJustfied();
            const double f = factorOf(*b0);
            if (r.GetPosition() == 0) {
                const int k = nAlign == 0 ? h : nAlign == 1 ? h / 2 : nAlign == 3 ? a : 0;
                if (bVert) R.x += k * f;
                else R.y -= k * f;
            } else {
                const int k = nAlign == 1 ? h / 2 : nAlign == 2 ? h : nAlign == 3 ? d : 0;
                if (bVert) R.x -= k * f;
                else R.y += k * f;
            }
        }

        tagDBLPOINT end;
        // The first build adds no fitting of its own; its length decides whether the ruby is
        // spread or squeezed.
        CreateRubyBody(b0, pRuby, R.x, R.y, end.x, end.y, 1, 1, 0, 0);
        double dRuby = std::fabs(Along(R.x, R.y) - Along(end.x, end.y));
        const auto createAlong = [&](double f, double s) {
            if (bVert) CreateRubyBody(b0, pRuby, R.x, R.y, end.x, end.y, 1, f, 0, s);
            else CreateRubyBody(b0, pRuby, R.x, R.y, end.x, end.y, f, 1, s, 0);
        };
        if (dRuby <= dBase) {
            const int nJ = r.GetJustfied();
            if ((nJ == 3 || nJ == 4) && nCount >= 2) {
                // With base 100, ruby 70 and 4 characters, justification 3 spreads the 30 over 3
                // gaps of 10. Justification 4 divides by 4 and gets 7.5, so a quarter of the slack
                // is not spent between the characters.
                const double gap = (dBase - dRuby) / (nJ == 3 ? nCount - 1 : nCount);
                createAlong(1, gap);
            }
        } else if (r.GetFitting() != 0) {
            double f = 1, s = 0;
            if (b0->GetSpace() >= 1 && nCount >= 2) {
                const double dAvail = b0->GetSpace() - (bVert ? b0->GetFittingSpaceY() : b0->GetFittingSpaceX());
                const double dNeeded = (dRuby - dBase) / (nCount - 1);
                // Closing the gaps comes before narrowing. With base 100, ruby 130 and 4
                // characters each gap must lose 10: if 15 is available the spacing alone does it,
                // but with 4 the factor becomes 100 / (130 - 12), about 0.847.
                if (dAvail <= dNeeded) {
                    if (Divide(dBase, dRuby - (nCount - 1) * dAvail, f)) s = -dAvail;
                    else f = 1;
                } else {
                    s = -dNeeded;
                }
            } else if (!Divide(dBase, dRuby, f)) {
                f = 1;
            }
            createAlong(f, s);
            const double dAgain = std::fabs(Along(R.x, R.y) - Along(end.x, end.y));
            // The ruby is measured again after the build, and only one that is still too long is
            // narrowed once more, with its spacing kept.
            if (dAgain > dBase) {
                double q;
                if (Divide(dBase, dAgain, q)) f *= q;
                createAlong(f, s);
            }
        }

        // The first ruby character supplies metrics, alignment and scale for the offset of the
        // whole run.
        const TEXTMETRICW tm = c.GetTextMetric();
        const int h = tm.tmHeight, a = tm.tmAscent, d = tm.tmDescent, il = tm.tmInternalLeading;
        const LONG nAlign = c.GetHJustfied();
        const double f = factorOf(c);
        double dx = 0, dy = 0;
        if (r.GetPosition() == 0) {
            const int k = nAlign == 1 ? h / 2 : nAlign == 2 ? h : nAlign == 3 ? d : 0;
            if (bVert) dx = k * f;
            else dy = -k * f;
        } else if (r.GetPosition() == 1) {
            // Internal leading is already part of the ascent, so this is the height plus the
            // leading once more.
            const int full = a + il + d;
            const int k = nAlign == 0 ? full : nAlign == 1 ? full - h / 2 : nAlign == 2 ? full - h : a + il;
            if (bVert) dx = -k * f;
            else dy = k * f;
        }
        // The characters were chained forward from the anchor, so an end-aligned ruby is pulled
        // back by its whole length and a centred one by half of it.
        if (r.GetJustfied() == 2) {
            dx -= end.x - R.x;
            dy -= end.y - R.y;
        } else if (r.GetJustfied() != 0) {
            dx -= (end.x - R.x) * 0.5;
            dy -= (end.y - R.y) * 0.5;
        }
        for (CDrawChar* p : r.GetDrawCharArray())
            p->ChangeBasePos(p->GetBasePosX() + dx, p->GetBasePosY() + dy, p->GetLineBaseX(), p->GetLineBaseY(),
                             p->GetBlockBaseX(), p->GetBlockBaseY());
    }
    return 1;
}

// ---- spacing after the last character of each line ---------------------------

template <typename Fn>
void CDrawText2::ForLineEnds(Fn fn)
{
    const int n = GetLength();
    // The character before a form feed counts too, so the spacing is also parked before and at the
    // end of each group. The first test keeps At from being asked for an index past the end.
    for (int i = 0; i < n; ++i)
        if (i + 1 == n || At(i + 1)->IsCharOf(u'\n') || At(i + 1)->IsCharOf(u'\f')) fn(*At(i));
}

void CDrawText2::ClearLastSpace()
{
    // The spacing is parked in the character itself, so each call needs its ResetLastSpace before
    // the next: a second clearing would overwrite a parked 3 with 0.
    ForLineEnds([](CDrawChar& c) {
        c.SetSpaceTemp(c.GetSpace());
        c.SetSpace(0);
    });
}

void CDrawText2::ResetLastSpace()
{
    // The line ends are searched afresh, so the breaks must not have changed since ClearLastSpace;
    // otherwise a different character would have its spacing replaced.
    ForLineEnds([](CDrawChar& c) {
        c.SetSpace(c.GetSpaceTemp());
        c.SetSpaceTemp(0);
    });
}
