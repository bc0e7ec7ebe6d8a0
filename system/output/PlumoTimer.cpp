#include "system/output/PlumoTimer.h"

#include <algorithm>
#include <cstring>

namespace ovrin::plumo {

namespace {

constexpr const int (&kReadingToRecord)[kTimerPositions] = kTimerReadingToRecord;

bool HasPixels(const CKWFrameBuffer* p) { return p != nullptr && !p->IsBuffer(); }

long WidthOf(const CKWFrameBuffer* p) { return HasPixels(p) ? long(p->GetWidth()) : 0; }

bool IsUnit(int i) { return i < 16 && i % 4 == 3; }

} // namespace

CMakePlumoTimerFB::CMakePlumoTimerFB()
{
    std::fill(std::begin(m_aDisp), std::end(m_aDisp), true);
    std::fill(std::begin(m_aZero), std::end(m_aZero), false);
}

void CMakePlumoTimerFB::SetImageParts(CKWFrameBuffer* p0, CKWFrameBuffer* p1, CKWFrameBuffer* p2, CKWFrameBuffer* p3,
                                      CKWFrameBuffer* p4, CKWFrameBuffer* p5, CKWFrameBuffer* p6,
                                      CKWFrameBuffer* p7, CKWFrameBuffer* p8, CKWFrameBuffer* p9,
                                      CKWFrameBuffer* pDay, CKWFrameBuffer* pHour, CKWFrameBuffer* pMinute,
                                      CKWFrameBuffer* pSecond)
{
    CKWFrameBuffer* const a[14] = {p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, pDay, pHour, pMinute, pSecond};
    std::copy(std::begin(a), std::end(a), m_apParts);
}

void CMakePlumoTimerFB::SetDisp(const bool (&a)[kTimerPositions])
{
    for (int k = 0; k < kTimerPositions; ++k) m_aDisp[kReadingToRecord[k]] = a[k];
}

void CMakePlumoTimerFB::SetZero(const bool (&a)[kTimerPositions])
{
    for (int k = 0; k < kTimerPositions; ++k) m_aZero[kReadingToRecord[k]] = a[k];
}

void CMakePlumoTimerFB::SetPeriod(const uint64_t& a, const uint64_t& b)
{
    m_qwPeriodStart = std::min(a, b);
    m_qwPeriodEnd = std::max(a, b);
}

uint64_t CMakePlumoTimerFB::CalcMSec(int nDays, int nHours, int nMinutes, int nSeconds, int nMSec)
{
    return int64_t(nDays) * 86400000LL + int64_t(nHours) * 3600000LL + int64_t(nMinutes) * 60000LL +
           int64_t(nSeconds) * 1000LL + nMSec;
}

bool CMakePlumoTimerFB::TimeToInfo_Group(int f, bool bUnit, uint64_t qwModulus, uint64_t qwUnit, bool bHigherShown,
                                         uint64_t& r, TIMER_INFO_INT& info) const
{
    for (int d = 0; d < 3; ++d)
        if (m_aDisp[f + d] && m_aZero[f + d]) info.a[f + d] = 0;
    if (bUnit && m_aDisp[f + 3] && m_aZero[f + 3]) info.a[f + 3] = 0;
    if (!m_aDisp[f] && !m_aDisp[f + 1] && !m_aDisp[f + 2]) return false;
    if (!m_aDisp[f + 2] && qwModulus != 0) r %= qwModulus;
    const uint64_t n = qwUnit != 0 ? r / qwUnit : r;
    const int32_t digit[3] = {int32_t(n % 10), int32_t((n % 100) / 10), int32_t((n % 1000) / 100)};
    int nFrom = 3;  // the digit positions below this one get their digits
    if (bHigherShown || digit[2] != 0) nFrom = 3;
    else if (digit[1] != 0) nFrom = 2;
    else if (digit[0] != 0) nFrom = 1;
    else nFrom = 0;
    for (int d = 0; d < nFrom; ++d)
        if (m_aDisp[f + d]) info.a[f + d] = digit[d];
    if (bUnit && m_aDisp[f + 3] && (bHigherShown || n != 0)) info.a[f + 3] = 0;
    r -= n * qwUnit;
    return n != 0;
}

TIMER_INFO_INT CMakePlumoTimerFB::TimeToInfo(uint64_t qwMSec) const
{
    TIMER_INFO_INT info(-1);
    uint64_t r = qwMSec;
    bool bShown = false;
    bShown |= TimeToInfo_Group(0, true, 0, 86400000ULL, bShown, r, info);
    bShown |= TimeToInfo_Group(4, true, 86400000ULL, 3600000ULL, bShown, r, info);
    bShown |= TimeToInfo_Group(8, true, 3600000ULL, 60000ULL, bShown, r, info);
    bShown |= TimeToInfo_Group(12, true, 60000ULL, 1000ULL, bShown, r, info);
    TimeToInfo_Group(16, false, 1000ULL, 0, bShown, r, info);
    return info;
}

void CMakePlumoTimerFB::CalcFrameBufferSize(unsigned long& nWidth, unsigned long& nHeight) const
{
    unsigned long nCell = 0;
    nHeight = 0;
    for (int i = 0; i < 10; ++i)
        if (HasPixels(m_apParts[i])) {
            nCell = std::max<unsigned long>(nCell, m_apParts[i]->GetWidth());
            nHeight = std::max<unsigned long>(nHeight, m_apParts[i]->GetHeight());
        }
    long nSum = 0;
    for (int k = 0; k < kTimerPositions; ++k) {
        const int i = kReadingToRecord[k];
        if (!m_aDisp[i]) continue;
        if (!IsUnit(i)) {
            nSum += long(nCell) + m_nSpace;
            continue;
        }
        const CKWFrameBuffer* p = m_apParts[10 + i / 4];
        if (!HasPixels(p)) continue;
        nSum += long(p->GetWidth()) + m_nSpace;
        nHeight = std::max<unsigned long>(nHeight, p->GetHeight());
    }
    if (nSum != 0) nSum -= m_nSpace;
    nWidth = nSum > 0 ? static_cast<unsigned long>(nSum) : 0;
}

CKWFrameBuffer* CMakePlumoTimerFB::PartOf(const TIMER_INFO_INT& info, int i) const
{
    if (info.a[i] < 0) return nullptr;
    if (IsUnit(i)) return m_apParts[10 + i / 4];
    return info.a[i] <= 9 ? m_apParts[info.a[i]] : nullptr;
}

void CMakePlumoTimerFB::CalcPartsYPos(const TIMER_INFO_INT& info, TIMER_INFO_INT& pos, unsigned long nWidth) const
{
    long x = 0;
    bool bAny = false;
    for (int k = 0; k < kTimerPositions; ++k) {
        const int i = kReadingToRecord[k];
        if (info.a[i] < 0) continue;
        pos.a[i] = int32_t(x);
        x += WidthOf(PartOf(info, i)) + m_nSpace;
        bAny = true;
    }
    const long nUsed = bAny ? x - m_nSpace : 0;
    const long nFree = long(nWidth) - nUsed;
    const long nShift = m_nAlign == 1 ? nFree / 2 : m_nAlign == 2 ? nFree : 0;
    for (int i = 0; i < kTimerPositions; ++i)
        if (info.a[i] >= 0) pos.a[i] += int32_t(nShift);
}

void CMakePlumoTimerFB::DrawParts(const TIMER_INFO_INT& info, const TIMER_INFO_INT& pos, CKWFrameBuffer* pFb) const
{
    for (int k = 0; k < kTimerPositions; ++k) {
        const int i = kReadingToRecord[k];
        CKWFrameBuffer* p = PartOf(info, i);
        if (!HasPixels(p)) continue;
        pFb->FbCopy(p, 0, 0, LONG(p->GetWidth()), LONG(p->GetHeight()), pos.a[i], 0, 1);
    }
}

void CMakePlumoTimerFB::MakeImage(uint64_t qwMSec, CKWFrameBuffer* pFb) const { MakeImage(TimeToInfo(qwMSec), pFb); }

void CMakePlumoTimerFB::MakeImage(const TIMER_INFO_INT& info, CKWFrameBuffer* pFb) const
{
    if (pFb == nullptr) return;
    unsigned long w = 0, h = 0;
    CalcFrameBufferSize(w, h);
    if (!pFb->IsBuffer() && pFb->GetWidth() == w && pFb->GetHeight() == h) {
        pFb->Clear();
    } else {
        pFb->DeleteFrameBuffer();
        if (w == 0 || h == 0 || pFb->CreateFrameBuffer(LONG(w), LONG(h), 1) != 0) return;
    }
    TIMER_INFO_INT pos(0);
    CalcPartsYPos(info, pos, w);
    DrawParts(info, pos, pFb);
}

// ---- CTimerObject ------------------------------------------------------------------

CTimerObject::CTimerObject() : CLogWrite(u"CTimerObject", kLogCaptionObject) { Clear(); }

void CTimerObject::Clear()
{
    std::memset(&m_Data, 0, sizeof m_Data);
    for (CKWFrameBuffer& fb : m_aNumber) fb.DeleteFrameBuffer();
    for (CKWFrameBuffer* p : {&m_DayUnit, &m_HourUnit, &m_MinuteUnit, &m_SecondUnit}) p->DeleteFrameBuffer();
    for (CKWFrameBuffer& fb : m_aFrame) fb.DeleteFrameBuffer();
    m_nShown = 0;
    m_LastInfo = TIMER_INFO_INT(0);
    m_nCurrentFrame = 0;
}

void CTimerObject::SetData(const TIMER_DATA* p)
{
    if (p != nullptr) std::memcpy(&m_Data, p, sizeof m_Data);
}

void CTimerObject::GetData(TIMER_DATA* p) const
{
    if (p != nullptr) std::memcpy(p, &m_Data, sizeof m_Data);
}

void CTimerObject::SetPartsNumber(int64_t n, CKWFrameBuffer& fb)
{
    if (n >= 0 && n <= 9) m_aNumber[n] = fb;
}

std::u16string CTimerObject::GetObjectName(unsigned n)
{
    const std::string s = "#Timer[" + std::to_string(n) + "]#";
    return std::u16string(s.begin(), s.end());
}

} // namespace ovrin::plumo
