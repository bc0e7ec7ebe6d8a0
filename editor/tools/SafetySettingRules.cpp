/*
 * Keeps the margins consistent while one box at a time is edited. OnChange parses the text, sends
 * it to the handler for an overall size, a width or height, or a single margin, and returns the
 * boxes whose text no longer matches. The box being typed into is named only when its number had
 * to be corrected, since rewriting it would disturb the typing. The dialog then reads the new
 * numbers through BoxValue.
 */
#include "editor/tools/SafetySettingRules.h"

#include <algorithm>
#include <cmath>

double CSafetySettingRules::ReadNumber(const char16_t* psz)
{
    // Digits, one point and a sign only: an exponent or "inf" typed into a
    // percent box must not reach the margins.
    if (psz == nullptr) return 0;
    while (*psz == u' ' || *psz == u'\t') ++psz;
    // "-12.5%" sets the flag, collects 12, adds 5 × 0.1 and returns -12.5; the percent sign ends
    // the scan.
    bool bNegative = false;
    if (*psz == u'+' || *psz == u'-') bNegative = *psz++ == u'-';
    double d = 0;
    for (; *psz >= u'0' && *psz <= u'9'; ++psz) d = d * 10 + (*psz - u'0');
    if (*psz == u'.') {
        double dScale = 0.1;
        for (++psz; *psz >= u'0' && *psz <= u'9'; ++psz, dScale /= 10) d += (*psz - u'0') * dScale;
    }
    // A very long run of digits overflows to infinity, which is read as 0.
    if (!std::isfinite(d)) d = 0;
    return bNegative ? -d : d;
}

bool CSafetySettingRules::Overall(double* pValue) const
{
    // Exact comparison is enough after OnOverall, which stores one and the same number in all four
    // margins. Four margins of 10 give 80.
    const double d = m_dValue[Left];
    if (m_dValue[Top] != d || m_dValue[Right] != d || m_dValue[Bottom] != d) return false;
    if (pValue != nullptr) *pValue = 100 - 2 * d;
    return true;
}

bool CSafetySettingRules::BoxValue(Box b, double* pValue) const
{
    double d = 0;
    switch (b) {
    case BoxOverall: return Overall(pValue);
    case BoxWidth: d = Width(); break;
    case BoxHeight: d = Height(); break;
    case BoxLeft: d = m_dValue[Left]; break;
    case BoxRight: d = m_dValue[Right]; break;
    case BoxTop: d = m_dValue[Top]; break;
    case BoxBottom: d = m_dValue[Bottom]; break;
    case BoxVertical: d = m_dValue[VerticalLine]; break;
    case BoxHorizontal: d = m_dValue[HorizontalLine]; break;
    default: return false;
    }
    *pValue = d;
    return true;
}

unsigned CSafetySettingRules::OnChange(Box b, const char16_t* psz)
{
    const double a = ReadNumber(psz);
    switch (b) {
    case BoxOverall: return OnOverall(psz);
    case BoxWidth: return OnSize(BoxWidth, a, Left, Right);
    case BoxHeight: return OnSize(BoxHeight, a, Top, Bottom);
    case BoxLeft: return OnMargin(BoxLeft, a, Left, Right, BoxRight, BoxWidth);
    case BoxRight: return OnMargin(BoxRight, a, Right, Left, BoxLeft, BoxWidth);
    case BoxTop: return OnMargin(BoxTop, a, Top, Bottom, BoxBottom, BoxHeight);
    case BoxBottom: return OnMargin(BoxBottom, a, Bottom, Top, BoxTop, BoxHeight);
    // The answer 0 leaves the typed text alone: 120 is stored as 100, and the box shows 100 once
    // it loses the focus.
    case BoxVertical: m_dValue[VerticalLine] = std::clamp(a, 0.0, 100.0); return 0;
    case BoxHorizontal: m_dValue[HorizontalLine] = std::clamp(a, 0.0, 100.0); return 0;
    default: return 0;
    }
}

unsigned CSafetySettingRules::OnOverall(const char16_t* psz)
{
    const double x = ReadNumber(psz);
    // Empty text, zero and negative numbers leave the margins as they were.
    if (psz == nullptr || *psz == u'\0' || !(x > 0)) return s_nEmptyOverall;
    // 80 gives margins of 10; anything above 100 counts as 100 and gives 0.
    const double m = (100 - std::min(x, 100.0)) / 2;
    m_dValue[Left] = m_dValue[Top] = m_dValue[Right] = m_dValue[Bottom] = m;
    return Bit(BoxWidth) | Bit(BoxHeight) | Bit(BoxLeft) | Bit(BoxRight) | Bit(BoxTop) | Bit(BoxBottom);
}

unsigned CSafetySettingRules::OnSize(Box b, double a, int nLow, int nHigh)
{
    double& dLow = m_dValue[nLow];
    double& dHigh = m_dValue[nHigh];
    if (a <= 0) {
        dLow = dHigh = 50;
    } else if (a >= 100) {
        dLow = dHigh = 0;
    } else {
        // With margins 10 and 30 the size is 60. Typing 90 gives d = 15: the low side falls to -5,
        // so the high side drops to 25 and the low side to 0, then the high side drops to 10, and
        // 100 - 0 - 10 is 90. A smaller size makes d negative and both margins grow.
        const double d = (a - (100 - dLow - dHigh)) / 2;
        dLow -= d;
        if (dLow < 0) {
            // What the first side could not give, the second gives.
            dHigh += dLow;
            dLow = 0;
        }
        dHigh -= d;
        if (dHigh < 0) dHigh = 0;
    }
    const Box bLow = b == BoxWidth ? BoxLeft : BoxTop;
    const Box bHigh = b == BoxWidth ? BoxRight : BoxBottom;
    unsigned nRewrite = Bit(BoxOverall) | Bit(bLow) | Bit(bHigh);
    // Only a size the margins cannot make is rewritten; rounding noise far
    // below the four decimals shown would select the box being typed into.
    if (std::fabs(100 - dLow - dHigh - a) > 1e-9) nRewrite |= Bit(b);
    return nRewrite;
}

unsigned CSafetySettingRules::OnMargin(Box b, double a, int nOwn, int nOther, Box bOther, Box bSize)
{
    // Typing "10." after "10" changes the text but not the number, so nothing is rewritten.
    if (a == m_dValue[nOwn]) return 0;
    unsigned nRewrite = Bit(BoxOverall) | Bit(bSize) | Bit(bOther);
    if (a < 0) {
        m_dValue[nOwn] = 0;
        nRewrite |= Bit(b);
    } else if (a > 100) {
        m_dValue[nOwn] = 100;
        m_dValue[nOther] = 0;
        nRewrite |= Bit(b);
    } else {
        // Left 70 against right 40 pushes right down to 30; the typed margin wins.
        if (a + m_dValue[nOther] > 100) m_dValue[nOther] = 100 - a;
        m_dValue[nOwn] = a;
    }
    return nRewrite;
}
