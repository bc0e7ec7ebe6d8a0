// Rescaling of what a reader takes from a file of another canvas format.

#include "engine/drawfile/QvoFile.h"

#include <climits>
#include <utility>

namespace {

// Converts lengths, points and scroll steps from the canvas of a file to the canvas in use.
// SetChangeSize has to run first: it records the two video modes and the kind of conversion, from
// which ChangeFactors derives a factor and an offset per axis. The ChangeSize functions apply only
// the factor, the ChangePoint functions the offset as well. The factors are worked out anew on
// each call, so a change of mode takes effect at once. The table is indexed by video mode.
constexpr struct { int32_t nWidth, nHeight; } s_canvas[] = {
    {720, 486}, {864, 486}, {1920, 1080}, {1280, 720}, {3840, 2160}, {7680, 4320},
};

// The upper limit must follow the number of rows in s_canvas.
bool IsCanvas(int32_t nMode) { return nMode >= 0 && nMode <= 5; }

// Truncation toward zero that saturates, so that a step computed from a
// damaged layer is still an int.
int32_t TruncSaturated(double v)
{
    // Written as a negated comparison so that NaN enters this branch too and gives 0.
    if (!(v > double(INT_MIN) - 1.0)) return v < 0 ? INT_MIN : 0;
    if (!(v < double(INT_MAX) + 1.0)) return INT_MAX;
    return static_cast<int32_t>(v);
}

} // namespace

namespace kw {

// A mode outside the table counts as mode 0, which gives 720 here and 486 below.
int32_t CanvasWidth(int32_t nVideoMode) { return s_canvas[IsCanvas(nVideoMode) ? nVideoMode : 0].nWidth; }
int32_t CanvasHeight(int32_t nVideoMode) { return s_canvas[IsCanvas(nVideoMode) ? nVideoMode : 0].nHeight; }

} // namespace kw

// Mode 1 adopts the file's canvas; the others that are handled keep the canvas in use and note the
// file's. Modes 2 and 3 choose by which side is 720x486: in mode 2, file 0 gives kind 3, canvas 0
// gives kind 5, and otherwise kind 2.
void CQvoFile::SetChangeSize(int32_t nFileMode)
{
    switch (m_nChangeMode) {
    case 0:
        m_nChangeFlag = 1;
        m_nChangeKind = 0;
        m_nOldVideoMode = nFileMode;
        break;
    case 1:
        m_nChangeFlag = 0;
        m_nVideoMode = nFileMode;
        break;
    case 2:
        m_nChangeFlag = 1;
        m_nChangeKind = nFileMode == 0 ? 3 : (m_nVideoMode == 0 ? 5 : 2);
        m_nOldVideoMode = nFileMode;
        break;
    case 3:
        m_nChangeFlag = 1;
        m_nChangeKind = nFileMode == 0 ? 4 : (m_nVideoMode == 0 ? 6 : 2);
        m_nOldVideoMode = nFileMode;
        break;
    case 4:
        m_nChangeFlag = 1;
        m_nChangeKind = 2;
        m_nOldVideoMode = nFileMode;
        break;
    default:
        break;
    }
}

// Swaps source and target. Kinds 3 and 5 undo each other, as do 4 and 6; kind 2 needs no change
// because its factors follow the swapped modes. Calling it twice restores the state.
void CQvoFile::ReverseChange()
{
    std::swap(m_nVideoMode, m_nOldVideoMode);
    if (m_nChangeFlag == 0) return;
    switch (m_nChangeKind) {
    case 3: m_nChangeKind = 5; break;
    case 5: m_nChangeKind = 3; break;
    case 4: m_nChangeKind = 6; break;
    case 6: m_nChangeKind = 4; break;
    default: break;
    }
}

CQvoFile::CChangeFactors CQvoFile::ChangeFactors() const
{
    CChangeFactors r;
    if (!IsChanging()) return r;
    const int32_t d = m_nVideoMode;
    const int32_t f = m_nOldVideoMode;
    if (!IsCanvas(d) || !IsCanvas(f)) return r;
    // Sizes are exact in a double, so each quotient is the double nearest
    // the fraction; the offsets are formed from integers for the same reason.
    const double wd = kw::CanvasWidth(d), hd = kw::CanvasHeight(d);
    const double wf = kw::CanvasWidth(f), hf = kw::CanvasHeight(f);
    switch (m_nChangeKind) {
    case 2:
        if (f == d) break;
        r.fx = wd / wf;
        r.fy = hd / hf;
        break;
    case 3:
        if (f != 0 || d == 0) break;
        // Fits by height and centres sideways. For 1920x1080 the factors are 2 and 2.222 and the
        // offset is 240, so x from 0 to 720 lands on 240 to 1680.
        r.fx = hd / 540;
        r.fy = hd / 486;
        r.ox = (540 * wd - 720 * hd) / 1080;
        break;
    case 4:
        if (f != 0 || d == 0) break;
        // Fits by width and lets the height overflow evenly. For 1920x1080 the offset is -180, so
        // y = 243 becomes 720 - 180 = 540.
        r.fx = wd / 720;
        r.fy = wd / 648;
        r.oy = (648 * hd - 486 * wd) / 1296;
        break;
    case 5:
        if (d != 0 || f == 0) break;
        r.fx = 540 / hf;
        r.fy = 486 / hf;
        // Undoes kind 3: from 1920x1080, x = 240 gives 120 - 120 = 0.
        r.ox = -120;
        break;
    case 6:
        if (d != 0 || f == 0) break;
        r.fx = 720 / wf;
        r.fy = 648 / wf;
        // Undoes kind 4: from 1920x1080, y = -180 gives -60.75 + 60.75 = 0.
        r.oy = 60.75;
        break;
    default:
        break;
    }
    return r;
}

double CQvoFile::ChangeSizeX(double x) const { return IsChanging() ? x * ChangeFactors().fx : x; }
double CQvoFile::ChangeSizeY(double y) const { return IsChanging() ? y * ChangeFactors().fy : y; }

double CQvoFile::ChangeSize(double s) const
{
    if (!IsChanging()) return s;
    const CChangeFactors f = ChangeFactors();
    // A length without a direction takes the mean of both factors.
    return (s * f.fx + s * f.fy) * 0.5;
}

double CQvoFile::ChangePointX(double x) const
{
    if (!IsChanging()) return x;
    const CChangeFactors f = ChangeFactors();
    return x * f.fx + f.ox;
}

double CQvoFile::ChangePointY(double y) const
{
    if (!IsChanging()) return y;
    const CChangeFactors f = ChangeFactors();
    return y * f.fy + f.oy;
}

// The cast to double selects the other overload; without it the function would call itself.
int32_t CQvoFile::ChangeSizeX(int32_t x) const { return IsChanging() ? RoundHalfAway(ChangeSizeX(double(x))) : x; }
int32_t CQvoFile::ChangeSizeY(int32_t y) const { return IsChanging() ? RoundHalfAway(ChangeSizeY(double(y))) : y; }
int32_t CQvoFile::ChangeSize(int32_t s) const { return IsChanging() ? RoundHalfAway(ChangeSize(double(s))) : s; }
int32_t CQvoFile::ChangePointX(int32_t x) const { return IsChanging() ? RoundHalfAway(ChangePointX(double(x))) : x; }
int32_t CQvoFile::ChangePointY(int32_t y) const { return IsChanging() ? RoundHalfAway(ChangePointY(double(y))) : y; }

// Both are 0 while no conversion is in force.
double CQvoFile::AddPointX() const { return ChangeFactors().ox; }
double CQvoFile::AddPointY() const { return ChangeFactors().oy; }

// Keeps a scroll's duration when its length changes. A distance of 1200 at step 40 lasts 1200 / 4
// / 60 = 5 seconds; a new distance of 2400 then needs 2400 / 300 * 10 = 80.
int32_t CQvoFile::GetChangeStep(int32_t nStep, int32_t nDir, int32_t nStartMode, int32_t nQuality, int32_t nBaseWidth,
                                int32_t nBaseHeight, int32_t nWidth, int32_t nHeight, int32_t nOldWidth,
                                int32_t nOldHeight, int32_t nScrollWidth, int32_t nScrollHeight)
{
    int32_t nResult = 0;
    if (nStep != 0) {
        // The distance in the file and the step's old duration in seconds.
        int64_t nDistance;
        if (nDir == 0) {
            nDistance = nStartMode ? nScrollWidth : int64_t(nScrollWidth) - nOldWidth;
            if (nStep > 19200) nStep = 19200;
        } else {
            nDistance = nStartMode ? nScrollHeight : int64_t(nScrollHeight) - nOldHeight;
            if (nStep > 10800) nStep = 10800;
        }
        const double t = double(nDistance) / (nStep / 10.0) / 60;
        // With no distance there is no duration to keep, and the division below would be by zero;
        // the result stays 0.
        if (t != 0) {
            int64_t nNew;
            if (nDir == 0) nNew = nStartMode ? nWidth : int64_t(nWidth) - nBaseWidth;
            else nNew = nStartMode ? nHeight : int64_t(nHeight) - nBaseHeight;
            nResult = TruncSaturated(double(nNew) / (t * 60) * 10);
            if (nResult <= 0) nResult = 1;
            if (nDir == 0 && nResult > 19200) nResult = 19200;
            if (nDir == 1 && nResult > 10800) nResult = 10800;
        }
    }
    if (nQuality == 1) {
        // Integer division rounds down to a multiple of 10 across or 20 down: 97 becomes 90 or 80.
        if (nDir == 0) nResult = nResult / 10 * 10;
        else if (nDir == 1) nResult = nResult / 20 * 20;
    }
    return nResult;
}
