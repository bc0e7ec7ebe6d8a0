// Rescaling of what a reader takes from a file of another canvas format.

#include "engine/drawfile/QvoFile.h"

#include <climits>
#include <utility>

namespace {

constexpr struct { int32_t nWidth, nHeight; } s_canvas[] = {
    {720, 486}, {864, 486}, {1920, 1080}, {1280, 720}, {3840, 2160}, {7680, 4320},
};

bool IsCanvas(int32_t nMode) { return nMode >= 0 && nMode <= 5; }

// Truncation toward zero that saturates, so that a step computed from a
// damaged layer is still an int.
int32_t TruncSaturated(double v)
{
    if (!(v > double(INT_MIN) - 1.0)) return v < 0 ? INT_MIN : 0;
    if (!(v < double(INT_MAX) + 1.0)) return INT_MAX;
    return static_cast<int32_t>(v);
}

} // namespace

namespace kw {

int32_t CanvasWidth(int32_t nVideoMode) { return s_canvas[IsCanvas(nVideoMode) ? nVideoMode : 0].nWidth; }
int32_t CanvasHeight(int32_t nVideoMode) { return s_canvas[IsCanvas(nVideoMode) ? nVideoMode : 0].nHeight; }

} // namespace kw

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

void CQvoFile::ChangeFactors(double* pfx, double* pfy, double* pox, double* poy) const
{
    *pfx = *pfy = 1;
    *pox = *poy = 0;
    const int32_t d = m_nVideoMode;
    const int32_t f = m_nOldVideoMode;
    if (!IsCanvas(d) || !IsCanvas(f)) return;
    // Sizes are exact in a double, so each quotient is the double nearest
    // the fraction; the offsets are formed from integers for the same reason.
    const double wd = kw::CanvasWidth(d), hd = kw::CanvasHeight(d);
    const double wf = kw::CanvasWidth(f), hf = kw::CanvasHeight(f);
    switch (m_nChangeKind) {
    case 2:
        if (f == d) break;
        *pfx = wd / wf;
        *pfy = hd / hf;
        break;
    case 3:
        if (f != 0 || d == 0) break;
        *pfx = hd / 540;
        *pfy = hd / 486;
        *pox = (540 * wd - 720 * hd) / 1080;
        break;
    case 4:
        if (f != 0 || d == 0) break;
        *pfx = wd / 720;
        *pfy = wd / 648;
        *poy = (648 * hd - 486 * wd) / 1296;
        break;
    case 5:
        if (d != 0 || f == 0) break;
        *pfx = 540 / hf;
        *pfy = 486 / hf;
        *pox = -120;
        break;
    case 6:
        if (d != 0 || f == 0) break;
        *pfx = 720 / wf;
        *pfy = 648 / wf;
        *poy = 60.75;
        break;
    default:
        break;
    }
}

double CQvoFile::ChangeSizeX(double x) const
{
    if (!IsChanging()) return x;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return x * fx;
}

double CQvoFile::ChangeSizeY(double y) const
{
    if (!IsChanging()) return y;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return y * fy;
}

double CQvoFile::ChangeSize(double s) const
{
    if (!IsChanging()) return s;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return (s * fx + s * fy) * 0.5;
}

double CQvoFile::ChangePointX(double x) const
{
    if (!IsChanging()) return x;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return x * fx + ox;
}

double CQvoFile::ChangePointY(double y) const
{
    if (!IsChanging()) return y;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return y * fy + oy;
}

int32_t CQvoFile::ChangeSizeX(int32_t x) const { return IsChanging() ? RoundHalfAway(ChangeSizeX(double(x))) : x; }
int32_t CQvoFile::ChangeSizeY(int32_t y) const { return IsChanging() ? RoundHalfAway(ChangeSizeY(double(y))) : y; }
int32_t CQvoFile::ChangeSize(int32_t s) const { return IsChanging() ? RoundHalfAway(ChangeSize(double(s))) : s; }
int32_t CQvoFile::ChangePointX(int32_t x) const { return IsChanging() ? RoundHalfAway(ChangePointX(double(x))) : x; }
int32_t CQvoFile::ChangePointY(int32_t y) const { return IsChanging() ? RoundHalfAway(ChangePointY(double(y))) : y; }

double CQvoFile::AddPointX() const
{
    if (!IsChanging()) return 0;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return ox;
}

double CQvoFile::AddPointY() const
{
    if (!IsChanging()) return 0;
    double fx, fy, ox, oy;
    ChangeFactors(&fx, &fy, &ox, &oy);
    return oy;
}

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
        if (nDir == 0) nResult = nResult / 10 * 10;
        else if (nDir == 1) nResult = nResult / 20 * 20;
    }
    return nResult;
}
