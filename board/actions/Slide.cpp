#include "board/actions/Slide.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "board/actions/ActionControl.h"
#include "board/actions/FieldCopy.h"
#include "board/actions/SlideBlend.h"
#include "board/core/KwfbCs.h"
#include "platform/Clock.h"
#include "raster/KWWorkerPool.h"

namespace {

constexpr int64_t kMaxSteps = 1 << 28;

// The unit step of each direction, y downwards.
constexpr int32_t s_nUnit[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The type table: draw order (1: A over B), the two motion kinds, colour.
struct SSlideKind {
    int32_t nDrawOrder;
    CSlide::EMotion eA, eB;
    bool bColour;
};

SSlideKind KindOf(int32_t nType, int32_t nDirection)
{
    const bool bEdge = nDirection < 4;
    switch (nType) {
    case 1: return {0, CSlide::kErase, CSlide::kMoveIn, false};
    case 2: return {1, CSlide::kMoveOut, bEdge ? CSlide::kReveal : CSlide::kStill, false};
    case 3: return {0, CSlide::kMoveOut, CSlide::kMoveIn, false};
    case 5: return {0, CSlide::kNothing, CSlide::kErase, false};
    case 15: return {0, CSlide::kErase, CSlide::kMoveInBy, false};
    case 16: return {1, CSlide::kMoveOut, CSlide::kReveal, false};
    case -1: return {0, CSlide::kErase, CSlide::kMoveIn, true};
    case -2: return {1, CSlide::kMoveOut, bEdge ? CSlide::kReveal : CSlide::kStill, true};
    case -3: return {1, CSlide::kMoveOut, bEdge ? CSlide::kMoveIn : CSlide::kStill, true};
    case -4: return {0, CSlide::kErase, CSlide::kReveal, true};
    default: return {0, CSlide::kErase, CSlide::kReveal, false};
    }
}

bool IsListedType(int32_t nType)
{
    return (nType >= 1 && nType <= 3) || nType == 5 || (nType >= 10 && nType <= 16) || (nType >= 20 && nType <= 24) ||
           (nType >= -4 && nType <= -1);
}

// The rows of the area that the pass writes, in target order.
struct SPassRows {
    int32_t nFirst;   // area-relative
    int32_t nStep;
    int32_t nCount;
};

SPassRows PassRows(int32_t nAreaY, int32_t nAreaH, int32_t nSelector)
{
    if (nSelector != 0 && nSelector != 1) return {0, 1, nAreaH};
    const int32_t nFirst = ((nAreaY & 1) == nSelector) ? 0 : 1;
    return {nFirst, 2, nFirst >= nAreaH ? 0 : (nAreaH - nFirst + 1) / 2};
}

// The alpha of the target's pixels in (x, y, w, h) times fFactor, on the
// pass's lines; clipped to the target.
void ScaleAlpha(CKwfbCs* pTarget, int32_t x, int32_t y, int32_t w, int32_t h, int32_t nSelector, float fFactor)
{
    if (!pTarget || !pTarget->GetBufferDWord()) return;
    const int32_t x0 = std::max(x, 0), x1 = std::min<int64_t>(int64_t(x) + w, pTarget->GetWidth());
    const int32_t y0 = std::max(y, 0), y1 = std::min<int64_t>(int64_t(y) + h, pTarget->GetHeight());
    if (x0 >= x1 || y0 >= y1) return;
    std::lock_guard targetLock(*pTarget);
    const uint32_t nStride = pTarget->GetWidth();
    for (int32_t row = y0; row < y1; ++row) {
        if ((nSelector == 0 || nSelector == 1) && (row & 1) != nSelector) continue;
        uint32_t* p = pTarget->GetBufferDWord() + size_t(row) * nStride;
        for (int32_t i = x0; i < x1; ++i) {
            const float a = std::nearbyint(static_cast<float>(p[i] >> 24) * fFactor);
            p[i] = (p[i] & 0x00FFFFFFu) | static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f)) << 24;
        }
    }
    pTarget->ReportWrite(y0, y1);
}

} // namespace

bool CSlide::SPicture::Place(CKwfbCs* pSource, int32_t x, int32_t y, int32_t w, int32_t h, bool bCopy)
{
    pCopy.reset();
    if (!bCopy) {
        pDraw = pSource;
        nX = x;
        nY = y;
        return true;
    }
    pCopy = std::make_unique<CKWFrameBuffer>();
    if (pCopy->CreateFrameBuffer(w, h, 1) != 0) return false;
    {
        std::lock_guard sourceLock(*pSource);
        pCopy->FbCopy(pSource, x, y, w, h, 0, 0, 0, nullptr);
    }
    pDraw = pCopy.get();
    nX = nY = 0;
    return true;
}

bool CSlide::SPicture::Fill(int32_t w, int32_t h, uint32_t nColour)
{
    pCopy = std::make_unique<CKWFrameBuffer>();
    if (pCopy->CreateFrameBuffer(w, h, 1) != 0) return false;
    pCopy->ClearCol(nColour);
    pDraw = pCopy.get();
    nX = nY = 0;
    return true;
}

CSlide::CSlide() { m_nKind = 1; }

// The step may still be reading the pictures of a slide that has started;
// it is given a frame to finish before they go.
CSlide::~CSlide()
{
    SetEnableFlag(false);
    const int32_t nState = GetPlayModeValue();
    if (nState == 1 || nState == 2) Sleep(68);
}

uint32_t CSlide::GetFrameCount()
{
    std::lock_guard lock(m_cs);
    return static_cast<uint32_t>(m_nFrameCount + m_nEase);
}

uint32_t CSlide::GetStartFrameTime()
{
    std::lock_guard lock(m_cs);
    return m_nStartFrame;
}

int32_t CSlide::GetArea()
{
    std::lock_guard lock(m_cs);
    return m_nAreaW * m_nAreaH;
}

bool CSlide::Setup(const SSlideSetup& v)
{
    std::lock_guard lock(m_cs);
    m_bValid = false;
    m_nNo = v.nNo;
    if (!v.pA || !v.pA->GetBufferByte()) return false;
    int64_t w = std::min<int64_t>(v.nWidth, int64_t(v.pA->GetWidth()) - v.ax);
    int64_t h = std::min<int64_t>(v.nHeight, int64_t(v.pA->GetHeight()) - v.ay);
    if (v.nType >= 0 && v.pB) {
        w = std::min<int64_t>(w, int64_t(v.pB->GetWidth()) - v.bx);
        h = std::min<int64_t>(h, int64_t(v.pB->GetHeight()) - v.by);
    }
    if (w <= 0 || h <= 0) return false;

    m_bBlend = false;
    m_nFadeKind = 0;
    m_nType = v.nType == -5 ? 5 : IsListedType(v.nType) ? v.nType : 4;
    m_nDirection = v.nDirection >= 0 && v.nDirection <= 7 ? v.nDirection : 0;
    const SSlideKind kind = KindOf(m_nType, m_nDirection);
    m_nDrawOrder = kind.nDrawOrder;
    m_bColour = kind.bColour;
    bool bCopyA = v.bCopyA != 0, bCopyB = v.bCopyB != 0;
    if (m_nType >= 10 && m_nType <= 14) {
        m_bBlend = true;
        bCopyA = bCopyB = true;
    } else if (m_nType >= 20 && m_nType <= 24) {
        m_bBlend = true;
    } else if (m_nType == 15) {
        m_nFadeKind = 1;
    } else if (m_nType == 16) {
        m_nFadeKind = 2;
    }
    const int32_t nW = static_cast<int32_t>(w), nH = static_cast<int32_t>(h);

    const int32_t nMain = m_nDirection <= 1 ? nW : m_nDirection <= 3 ? nH : (nH < nW ? nH : nW);
    m_nTravel = v.nTravel <= 0 || v.nTravel > nMain ? nMain : v.nTravel;
    const bool bFade = m_nType == 15 || m_nType == 16;
    const int32_t nFieldMode = GetFieldMode();
    if (v.nSpeedMode != 0) {
        m_nSpeed = v.nSpeed <= 0 ? 1 : v.nSpeed;
        int32_t nLength;
        if (m_nDirection <= 1) nLength = bFade ? nW - m_nTravel : nW;
        else nLength = bFade ? m_nTravel : (nH < nW || m_nDirection <= 3) ? nH : nW;
        m_nSteps = nLength / m_nSpeed;
    } else {
        m_nSpeed = v.nSpeed;
        // Kept well inside the int range so that no later sum overflows.
        m_nSteps = static_cast<int32_t>(std::clamp<int64_t>(nFieldMode == 2 ? int64_t(v.nSpeed) : 2 * int64_t(v.nSpeed),
                                                            -kMaxSteps, kMaxSteps));
    }
    m_nFrameCount = nFieldMode == 2 ? m_nSteps + 1 : (m_nSteps + 2) / 2 + 1;
    if (m_nType == 5) m_nSteps = m_nFrameCount = 1;

    m_nColour = v.nColour;
    m_nEase = m_bColour || v.nColour == 0 ? 0 : std::min<int32_t>(static_cast<int32_t>(v.nColour & 0xFF), m_nFrameCount);
    m_nFadeShare = m_nFadeFrames = 0;
    if (m_nFadeKind != 0) {
        m_nFadeShare = (v.nColour >> 8) & 0xFF;
        if (m_nFadeShare == 0) m_nFadeShare = 100;
        m_nFadeFrames = static_cast<uint32_t>(uint64_t(m_nFadeShare) * uint64_t(std::max(m_nFrameCount, 0)) / 100);
        if (m_nFadeKind == 2) {
            m_nColour = 0;
            m_bColour = true;
        }
    }
    if (!m_bColour && !v.pB) return false;

    m_nStartDelay = v.nStartDelay;
    m_nStartFrame = static_cast<uint32_t>(v.nStartDelay);
    m_nAreaX = v.ax;
    m_nAreaY = v.ay;
    m_nAreaW = nW;
    m_nAreaH = nH;
    m_nRefreshX = v.ax;
    m_nRefreshY = v.ay;
    m_pA = v.pA;
    SetTarget(v.pTarget ? v.pTarget : v.pA);

    if (!m_a.Place(v.pA, v.ax, v.ay, nW, nH, bCopyA)) return false;
    SetupTrack(m_tracks[0], kind.eA);
    if (m_bColour) {
        if (!m_b.Fill(nW, nH, m_nColour)) return false;
    } else if (!m_b.Place(v.pB, v.bx, v.by, nW, nH, bCopyB)) {
        return false;
    }
    SetupTrack(m_tracks[1], kind.eB);

    m_bValid = true;
    SetEnableFlag(true);
    return true;
}

void CSlide::SetupTrack(STrack& track, EMotion eKind)
{
    const int32_t w = m_nAreaW, h = m_nAreaH;
    const int32_t dx = s_nUnit[m_nDirection][0], dy = s_nUnit[m_nDirection][1];
    const bool bCorner = m_nDirection >= 4;
    const int32_t nDist[2] = {bCorner ? w : dx != 0 ? m_nTravel : 0, bCorner ? h : dy != 0 ? m_nTravel : 0};
    const int32_t nUnit[2] = {dx, dy};
    const int32_t nExtent[2] = {w, h};
    track = STrack {};
    track.eKind = eKind;
    int32_t pos[2] = {0, 0}, src[2] = {0, 0}, ext[2] = {w, h};
    for (int a = 0; a < 2; ++a) {
        SAxis& axis = track.axes[a];
        if (nUnit[a] == 0 || eKind == kStill || eKind == kNothing) continue;
        axis.nSteps = m_nSteps;
        axis.nDist = nDist[a];
        switch (eKind) {
        case kMoveOut: axis.nSign = nUnit[a]; break;
        case kMoveIn:
            pos[a] = -nUnit[a] * nExtent[a];
            axis.nSign = nUnit[a];
            break;
        case kMoveInBy:
            pos[a] = -nUnit[a] * nDist[a];
            axis.nSign = nUnit[a];
            break;
        case kReveal:
            axis.bGrow = true;
            axis.bFar = nUnit[a] < 0;
            axis.nSign = 1;
            ext[a] = 0;
            if (axis.bFar) pos[a] = src[a] = nExtent[a];
            break;
        case kErase:
            axis.bGrow = true;
            axis.bFar = nUnit[a] > 0;
            axis.nSign = -1;
            break;
        default: break;
        }
    }
    if (eKind == kNothing) ext[0] = ext[1] = 0;
    track.start = SRect {pos[0], pos[1], src[0], src[1], ext[0], ext[1]};
    track.current = GetTrackPosition(track, 0);
}

int32_t CSlide::AxisOffset(const SAxis& axis, int32_t n) const
{
    const int64_t N = axis.nSteps, E = m_nEase, nDist = axis.nDist;
    if (N <= 0) return 0;
    int64_t s = std::max<int64_t>(int64_t(n) - 1, 0);
    int64_t g;
    if (E == 0) {
        s = std::min(s, N);
        g = (10 * s * nDist + 5) / (10 * N);
    } else {
        s = std::min(s, N + E);
        if (s < N - E) {
            g = (10 * s * nDist + 5) / (10 * N);
        } else if (s == N + E) {
            g = nDist;
        } else {
            const double d = static_cast<double>(N + E - s);
            const double fDist = static_cast<double>(nDist);
            g = static_cast<int64_t>(fDist - fDist / static_cast<double>(N) / (2.0 * static_cast<double>(E)) * d * d * 0.5 + 0.5);
        }
    }
    return static_cast<int32_t>(axis.nSign * g);
}

CSlide::SRect CSlide::GetTrackPosition(const STrack& track, int32_t n) const
{
    SRect r = track.start;
    int32_t* pos[2] = {&r.x, &r.y};
    int32_t* src[2] = {&r.sx, &r.sy};
    int32_t* ext[2] = {&r.w, &r.h};
    const int32_t nArea[2] = {m_nAreaW, m_nAreaH};
    for (int a = 0; a < 2; ++a) {
        const SAxis& axis = track.axes[a];
        if (axis.nSteps <= 0) continue;
        const int32_t nOffset = AxisOffset(axis, n);
        if (axis.bGrow) {
            *ext[a] += nOffset;
            if (axis.bFar) {
                *pos[a] -= nOffset;
                *src[a] -= nOffset;
            }
        } else {
            *pos[a] += nOffset;
            if (*pos[a] < 0) {
                *ext[a] += *pos[a];
                *src[a] -= *pos[a];
                *pos[a] = 0;
            } else {
                *ext[a] = std::min(*ext[a], nArea[a] - *pos[a]);
            }
        }
        *ext[a] = std::max(*ext[a], 0);
    }
    return r;
}

bool CSlide::Step(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    if (!m_bValid || !GetEnableFlag()) {
        SetPlayModeValue(0);
        return false;
    }
    if (nFrame < m_nStartFrame) {
        SetPlayModeValue(0);
        return true;
    }
    const uint32_t nTotal = static_cast<uint32_t>(m_nFrameCount + m_nEase);
    uint32_t r;
    if (nFrame - m_nStartFrame > nTotal) {
        SetPlayModeValue(2);
        r = m_nType == 5 ? 0 : nTotal;
    } else {
        SetPlayModeValue(1);
        r = nFrame - m_nStartFrame;
    }
    if (r == 0 && m_nStartFrame != 0 && m_a.pCopy) RefreshA();
    const int32_t nFieldMode = GetFieldMode();
    const int32_t n = static_cast<int32_t>(std::min<uint32_t>(r, 0x3FFFFFFF));
    if (nFieldMode == 2) {
        DrawPass(n, 2);
    } else {
        DrawPass(2 * n, nFieldMode);
        DrawPass(2 * n + 1, 1 - nFieldMode);
    }
    m_keymasks.Apply(GetTarget());
    MarkTargetChanged();
    return true;
}

void CSlide::RefreshA()
{
    if (!m_pA || !m_a.pCopy) return;
    std::lock_guard sourceLock(*m_pA);
    m_a.pCopy->FbCopy(m_pA, m_nRefreshX, m_nRefreshY, m_nAreaW, m_nAreaH, 0, 0, 0, nullptr);
}

void CSlide::DrawPass(int32_t n, int32_t nSelector)
{
    if (m_bBlend) {
        if (m_nType <= 14) DrawBlend(n, nSelector);
        return;
    }
    CKwfbCs* pTarget = GetTarget();
    for (int i = 0; i < 2; ++i) {
        STrack& track = m_tracks[i];
        track.current = GetTrackPosition(track, n);
    }
    const int32_t nFirst = m_nDrawOrder == 0 ? 0 : 1;
    for (int k = 0; k < 2; ++k) {
        const int32_t i = k == 0 ? nFirst : 1 - nFirst;
        const STrack& track = m_tracks[i];
        const SRect& c = track.current;
        if (track.eKind == kNothing || c.w <= 0 || c.h <= 0) continue;
        const SPicture& picture = i == 0 ? m_a : m_b;
        FieldCopy(pTarget, picture.pDraw, picture.nX + c.sx, picture.nY + c.sy, c.w, c.h, m_nAreaX + c.x, m_nAreaY + c.y, nSelector);
    }
    if (m_nFadeKind != 0) DrawFade(n, nSelector);
}

void CSlide::DrawBlend(int32_t n, int32_t nSelector)
{
    CKwfbCs* pTarget = GetTarget();
    const CKWFrameBuffer* pA = m_a.pDraw;
    const CKWFrameBuffer* pB = m_b.pDraw;
    if (!pTarget || !pTarget->GetBufferDWord() || !pA || !pB) return;
    const float t = m_nSteps <= 0 ? 1.0f
                                  : std::clamp(static_cast<float>(std::min(m_nSteps, std::max(n - 1, 0))) /
                                                   static_cast<float>(m_nSteps),
                                               0.0f, 1.0f);
    // The pictures are copies of the area's size, so only the target clips.
    const int32_t x0 = std::max(m_nAreaX, 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t(m_nAreaX) + m_nAreaW, pTarget->GetWidth()));
    const int32_t nTargetH = static_cast<int32_t>(pTarget->GetHeight());
    if (x0 >= x1) return;
    const SPassRows rows = PassRows(m_nAreaY, m_nAreaH, nSelector);
    const uint32_t nStride = pTarget->GetWidth();
    const uint32_t nStrideA = pA->GetWidth(), nStrideB = pB->GetWidth();
    std::lock_guard targetLock(*pTarget);
    KwForRows(rows.nCount, size_t(rows.nCount) * size_t(x1 - x0), [&](int nBegin, int nEnd) {
        for (int k = nBegin; k < nEnd; ++k) {
            const int32_t j = rows.nFirst + k * rows.nStep;
            const int32_t y = m_nAreaY + j;
            if (y < 0 || y >= nTargetH) continue;
            const int32_t i0 = x0 - m_nAreaX;
            SlideBlendRow(m_nType, t, pA->GetBufferDWord() + size_t(j) * nStrideA + i0,
                          pB->GetBufferDWord() + size_t(j) * nStrideB + i0,
                          pTarget->GetBufferDWord() + size_t(y) * nStride + x0, x1 - x0);
        }
    });
    const int32_t nTop = std::max(m_nAreaY + rows.nFirst, 0);
    const int32_t nBottom = std::min(m_nAreaY + m_nAreaH, nTargetH);
    if (rows.nCount > 0 && nTop < nBottom) pTarget->ReportWrite(nTop, nBottom);
}

void CSlide::DrawFade(int32_t n, int32_t nSelector)
{
    const int32_t nFieldMode = GetFieldMode();
    const int64_t L = nFieldMode == 2 ? int64_t(m_nFadeFrames) : 2 * int64_t(m_nFadeFrames);
    const int64_t nWhole = nFieldMode == 2 ? m_nFrameCount : 2 * int64_t(m_nFrameCount);
    const int64_t u = m_nFadeKind == 1 ? n : n + L - nWhole;
    // A fade of no length is a cut at its start.
    const float t = L <= 0 ? (u >= 0 ? 1.0f : 0.0f)
                           : static_cast<float>(std::min(L, std::max<int64_t>(u, 0))) / static_cast<float>(L);
    if (m_nFadeKind == 1) {
        const SRect& c = m_tracks[1].current;
        ScaleAlpha(GetTarget(), m_nAreaX + c.x, m_nAreaY + c.y, c.w, c.h, nSelector, t);
    } else {
        ScaleAlpha(GetTarget(), m_nAreaX, m_nAreaY, m_nAreaW, m_nAreaH, nSelector, 1.0f - t);
    }
}

bool CSlide::SetEnable(bool bEnable)
{
    std::lock_guard lock(m_cs);
    SetEnableFlag(bEnable);
    return true;
}

bool CSlide::GetEnable()
{
    std::lock_guard lock(m_cs);
    return GetEnableFlag();
}

bool CSlide::PlayFrameCount(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    SetStartAt(nFrame);
    if (m_bValid) SetEnableFlag(true);
    return true;
}

bool CSlide::NowPlay(int32_t nOffset)
{
    std::lock_guard lock(m_cs);
    SetStartNow(nOffset);
    if (m_bValid) SetEnableFlag(true);
    return true;
}

bool CSlide::ChangeStartDeley(int32_t nDelay)
{
    std::lock_guard lock(m_cs);
    SetStartDelay(nDelay);
    return true;
}

bool CSlide::ChangeTarget(CKwfbCs* pTarget)
{
    std::lock_guard lock(m_cs);
    SetTarget(pTarget);
    return true;
}

bool CSlide::SetKeymask(int32_t nIndex, const CKWFrameBuffer* pMask, int32_t x, int32_t y)
{
    std::lock_guard lock(m_cs);
    if (!m_bValid || !pMask || pMask->GetWidth() == 0 || pMask->GetHeight() == 0) return false;
    return m_keymasks.Set(nIndex, pMask, x, y, m_nAreaX, m_nAreaY, m_nAreaW, m_nAreaH);
}

bool CSlide::DelKeymask(int32_t nIndex)
{
    std::lock_guard lock(m_cs);
    m_keymasks.Del(nIndex);
    return true;
}

bool CSlide::GetKeymaskEnable(int32_t nIndex)
{
    std::lock_guard lock(m_cs);
    return m_keymasks.GetEnable(nIndex);
}

// ---- The list's slide operations --------------------------------------

bool CActionControl::SetSlide(const SSlideSetup& values)
{
    return Create<CSlide>([&](CSlide& s) { return s.Setup(values); }) >= 0;
}

bool CActionControl::EnableSlide(int32_t nNo, bool bEnable)
{
    return ForEachNo(kSlide, nNo, [&](CAction& a) { static_cast<CSlide&>(a).SetEnable(bEnable); });
}
