/*
 * Measures durations between StartMeasure and StopMeasure in microseconds and keeps statistics on
 * them. StopMeasure does the work: it turns the counter difference into a duration, then updates
 * the extremes, the length classes, the running average and the window average under the lock. A
 * start value of zero means that no measurement is running, so a stop counts just once for its
 * start. The getters and the report read the stored results without computing averages anew.
 */
#include "scene3d/Lumora3DRender2/kit/StopWatchEntity.h"

#include <algorithm>
#include <string>

#include "platform/Clock.h"
#include "platform/Format.h"

namespace {

// (ticks x 1,000,000) / frequency without the product overflowing: a
// nanosecond counter would overflow it after two and a half hours.
int64_t TicksToMicroseconds(int64_t nTicks, int64_t nFrequency)
{
    // Also avoids a division by zero when no frequency is known; every duration is then 0.
    if (nFrequency <= 0) return 0;
    // Whole seconds and the rest are converted apart. At 1,000,000,000 ticks a second,
    // 2,500,000,000 ticks give 2,000,000 plus 500,000 microseconds. The rest is below the
    // frequency, so its product stays near 10^15 at most.
    return nTicks / nFrequency * 1000000 + nTicks % nFrequency * 1000000 / nFrequency;
}

} // namespace

CStopWatchEntity::CStopWatchEntity(int nEnabled)
    : m_nFrequency(KwClock().QueryPerformanceFrequency()), m_bEnabled(nEnabled != 0)
{
}

CStopWatchEntity::~CStopWatchEntity() = default;

void CStopWatchEntity::Enable() { m_bEnabled = true; }

void CStopWatchEntity::Disable() { m_bEnabled = false; }

void CStopWatchEntity::Reset()
{
    std::lock_guard lock(m_csLock);
    ResetLocked();
}

// The caller holds m_csLock. Zeroing the start also drops a running measurement, while the window
// size, title, user value and enabled state are kept.
void CStopWatchEntity::ResetLocked()
{
    m_nStart = 0;
    m_nMax = 0;
    // The highest value lets the first duration become the minimum; until then GetMin answers this
    // value.
    m_nMin = INT64_MAX;
    m_nTotal = 0;
    std::fill(std::begin(m_nCounts), std::end(m_nCounts), 0);
    m_nLast = 0;
    m_nAverage = 0;
    m_nCount = 0;
    m_nWindowSum = 0;
    m_nWindowCount = 0;
    m_nWindowAverage = 0;
}

void CStopWatchEntity::SetWindowSize(int nSize) { m_nWindowSize = nSize; }

int64_t CStopWatchEntity::GetLast() { return m_nLast; }
int64_t CStopWatchEntity::GetMin() { return m_nMin; }
int64_t CStopWatchEntity::GetMax() { return m_nMax; }
int64_t CStopWatchEntity::GetAverage() { return m_nAverage; }
int64_t CStopWatchEntity::GetWindowAverage() { return m_nWindowAverage; }
int64_t CStopWatchEntity::GetTotal() { return m_nTotal; }
int64_t CStopWatchEntity::GetCount3ms() { return m_nCounts[0]; }
// Sums the first two classes, whereas GetCount6ms gives the second alone.
int64_t CStopWatchEntity::GetCountTo6ms() { return m_nCounts[0] + m_nCounts[1]; }
int64_t CStopWatchEntity::GetCount6ms() { return m_nCounts[1]; }
int64_t CStopWatchEntity::GetCount12ms() { return m_nCounts[2]; }
int64_t CStopWatchEntity::GetCount17ms() { return m_nCounts[3]; }
int64_t CStopWatchEntity::GetCount23ms() { return m_nCounts[4]; }
int64_t CStopWatchEntity::GetCount28ms() { return m_nCounts[5]; }
int64_t CStopWatchEntity::GetCount34ms() { return m_nCounts[6]; }
int64_t CStopWatchEntity::GetCount68ms() { return m_nCounts[7]; }
int64_t CStopWatchEntity::GetCountOver34ms() { return m_nCounts[7] + m_nCounts[8]; }
int64_t CStopWatchEntity::GetCountOver() { return m_nCounts[8]; }

void CStopWatchEntity::SetTitle(const char16_t* pszTitle) { m_strTitle = pszTitle; }

void CStopWatchEntity::SetUserValue(int64_t nValue) { m_nUserValue = nValue; }

const char16_t* CStopWatchEntity::GetReport()
{
    char16_t szBuffer[1024];
    // The text is built in a local buffer and then kept in m_strReport, because the returned
    // pointer must outlive this call. A later GetReport replaces that text.
    FormatReport(szBuffer, 1024);
    m_strReport = szBuffer;
    return m_strReport.GetString();
}

int CStopWatchEntity::FormatReport(char16_t* pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0) return 0;
    // The %d fields take 32-bit values, so the 64-bit counts are narrowed before they are passed.
    const auto n = [](int64_t nValue) { return static_cast<int32_t>(nValue); };
    const std::u16string strReport = KwFormat(
        u"Title:%12s,  3msec:%d,  6msec:%d, 12msec:%d, 17msec:%d, 23msec:%d, 28msec:%d, 34msec:%d, 68msec:%d, "
        u"Over:%d, Max:%f, Average:%f",
        m_strTitle.GetString(), n(m_nCounts[0]), n(m_nCounts[1]), n(m_nCounts[2]), n(m_nCounts[3]), n(m_nCounts[4]),
        n(m_nCounts[5]), n(m_nCounts[6]), n(m_nCounts[7]), n(m_nCounts[8]), static_cast<double>(m_nMax) / 1000.0,
        static_cast<double>(m_nAverage) / 1000.0);
    // A report longer than the buffer is cut, never overrun.
    const int nLength = static_cast<int>(std::min<size_t>(strReport.size(), static_cast<size_t>(nSize - 1)));
    // One element is reserved for the terminator: a size of 10 holds at most 9 characters, and the
    // returned length leaves the terminator out.
    std::copy_n(strReport.data(), nLength, pszBuffer);
    pszBuffer[nLength] = u'\0';
    return nLength;
}

void CStopWatchEntity::StartMeasure()
{
    if (!m_bEnabled.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(m_csLock);
    // A second start without a stop replaces the first, so the duration runs from the latest one.
    m_nStart = KwClock().QueryPerformanceCounter();
}

void CStopWatchEntity::StopMeasure()
{
    if (!m_bEnabled.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(m_csLock);
    // Nothing was started, or Reset came in between; counting from zero would record a huge
    // duration.
    if (m_nStart == 0) return;
    const int64_t d = TicksToMicroseconds(KwClock().QueryPerformanceCounter() - m_nStart, m_nFrequency);
    m_nLast = d;
    m_nMax = std::max(m_nMax, d);
    m_nMin = std::min(m_nMin, d);
    // Finds the first bound not below the duration, so a duration equal to a bound belongs to that
    // bound's class. One longer than every bound gets the index after the last, which is the
    // overflow class.
    const int nClass = static_cast<int>(std::lower_bound(std::begin(kClassBounds), std::end(kClassBounds), d) -
                                        std::begin(kClassBounds));
    ++m_nCounts[nClass];
    m_nTotal += d;
    ++m_nCount;
    // Integer division drops the fraction: durations 3 and 4 average 3.
    m_nAverage = m_nTotal / m_nCount;
    m_nWindowSum += d;
    ++m_nWindowCount;
    // A window size below 1 averages every duration alone rather than none.
    if (m_nWindowCount >= m_nWindowSize) {
        // Windows follow one another without overlap. With size 3, durations 10, 20 and 60 give 30
        // at the third stop, and that answer stands until three more have been measured.
        m_nWindowAverage = m_nWindowSum / m_nWindowCount;
        m_nWindowSum = 0;
        m_nWindowCount = 0;
    }
    // Ends this measurement, so another stop without a start changes nothing.
    m_nStart = 0;
}
