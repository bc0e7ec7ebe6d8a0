/*
 * Converts between a roll's step and its running time through the distance travelled. A step of s
 * moves s / 10 pixels per 1/60 second, so the time is travel × 10 / (s × 60) seconds and the step
 * for a given time is the same formula turned round. Both results are rounded up in whole numbers,
 * so converting there and back need not return the starting value.
 */
#include "editor/tools/ScrollRules.h"

#include <algorithm>
#include <climits>

namespace {

// Integer division rounded towards plus infinity, for b > 0; exact where
// a double quotient would round 40 up to 41.
long long CeilDiv(long long a, long long b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// Held to the int range: a typed step of nine digits still rounds.
int RoundUpTo(long long n, int nMultiple)
{
    // With a multiple of 10, 13 becomes 20 and 20 stays 20.
    return static_cast<int>(std::clamp<long long>(CeilDiv(n, nMultiple) * nMultiple, INT_MIN, INT_MAX));
}

} // namespace

int CScrollRules::Travel() const
{
    if (m_nRollDir == 1) return m_nRollStartMode == 0 ? m_nRollHeight - m_nBaseHeight : m_nRollHeight;
    return m_nRollStartMode == 0 ? m_nRollWidth - m_nBaseWidth : m_nRollWidth;
}

int CScrollRules::QualityStep(int nStep) const
{
    return m_nRollQuality == 1 ? RoundUpTo(nStep, Multiple()) : nStep;
}

long long CScrollRules::TimedStep() const
{
    const int nScreen = m_nRollDir == 1 ? m_nBaseHeight : m_nBaseWidth;
    return std::min(QualityStep(m_nRollStep), nScreen);
}

double CScrollRules::CalcRollTime() const
{
    const long long s = TimedStep();
    if (s <= 0) return 0;
    // 1800 pixels at step 20 are 2 pixels a tick, 900 ticks, 15 seconds.
    return static_cast<double>(Travel()) / static_cast<double>(s) * 10 / 60;
}

int CScrollRules::WholeSeconds() const
{
    const long long s = TimedStep();
    if (s <= 0) return 0;
    return static_cast<int>(CeilDiv(static_cast<long long>(Travel()) * 10, s * 60));
}

int CScrollRules::CalcRollStep(int nSeconds) const
{
    if (nSeconds <= 0) return 0;
    // In high quality, 1000 pixels in 7 seconds give 10000 / 420, rounded up to 24, and the last
    // line makes 30 of it on a horizontal roll.
    long long nStep = CeilDiv(static_cast<long long>(Travel()) * 10, static_cast<long long>(nSeconds) * 60);
    const int nLeast = m_nRollDir == 1 ? (m_nRollQuality == 1 ? 20 : 2) : (m_nRollQuality == 1 ? 10 : 1);
    nStep = std::max<long long>(nStep, nLeast);
    nStep = std::min<long long>(nStep, m_nRollDir == 1 ? m_nBaseHeight : m_nBaseWidth);
    return QualityStep(static_cast<int>(nStep));
}

int CScrollRules::StepUp() const
{
    if (m_nRollQuality != 1) return m_nRollStep == INT_MAX ? INT_MAX : m_nRollStep + 1;
    // Adding 1 before rounding moves a step already on a multiple to the next one: 20 becomes 30
    // horizontally, 13 becomes 20.
    return RoundUpTo(static_cast<long long>(m_nRollStep) + 1, Multiple());
}

int CScrollRules::StepDown() const
{
    if (m_nRollQuality != 1) return static_cast<int>(std::max<long long>(m_nRollStep - 1LL, 1));
    // 30 becomes 20 horizontally; 10 falls to 0, is held at 1 and rounds back to 10, so the step
    // never goes below one multiple.
    return QualityStep(static_cast<int>(std::max<long long>(m_nRollStep - static_cast<long long>(Multiple()), 1)));
}
