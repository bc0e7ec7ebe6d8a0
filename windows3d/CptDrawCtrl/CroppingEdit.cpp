#include "windows3d/CptDrawCtrl/CroppingEdit.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Frames of a record read from a file may be anything: sums are held at
// the 32-bit range instead of wrapping.
int32_t Saturate(int64_t n)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t Interpolate(int32_t nFrom, int32_t nTo, int64_t t, int64_t nLength)
{
    // The product of a frame span and a value span can pass 64 bits.
    const __int128 nStep = static_cast<__int128>(t) * (static_cast<int64_t>(nTo) - nFrom) / nLength;
    const __int128 n = nFrom + nStep;
    if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}

CCroppingRect RectOf(const CROPPING_POINT& p) { return {p.x, p.y, p.width, p.height, p.angle}; }

void EmptyPoint(CROPPING_POINT& p) { p = CROPPING_POINT{}; }

void PointFromSlot(CROPPING_POINT& p, const VYR_EX3D_ENTRY& e, const char16_t (&name)[VYR_EX3D_NAME_CHARS])
{
    p.used = 1;
    p.frame = e.Time;
    p.stop = e.Take;
    p.skip = e.Skip;
    p.x = e.X;
    p.y = e.Y;
    p.width = e.Width;
    p.height = e.Height;
    p.angle = e.Rotate;
    p.tag = Ex3DSlotName(name, kCroppingTagChars);
}

} // namespace

int32_t CCroppingEdit::EndFrame() const { return Saturate(int64_t(m_nMotionFrame) + m_nStopWait); }

void CCroppingEdit::RecomputeTotal()
{
    m_nTotalFrame = Saturate(int64_t(m_nStartWait) + m_nMotionFrame + m_nStopWait);
}

int32_t CCroppingEdit::ClampFrame(int32_t nFrame, int32_t nHigh) const
{
    return std::min(std::max(nFrame, 0), nHigh);
}

int CCroppingEdit::FindPoint(int32_t nFrame) const
{
    for (int i = 0; i < kCroppingPointCount; ++i)
        if (m_points[i].used && m_points[i].frame == nFrame) return i;
    return -1;
}

int CCroppingEdit::UsedCount() const
{
    return static_cast<int>(std::count_if(std::begin(m_points), std::end(m_points),
                                          [](const CROPPING_POINT& p) { return p.used != 0; }));
}

void CCroppingEdit::ClearPoints()
{
    for (CROPPING_POINT& p : m_points) EmptyPoint(p);
}

void CCroppingEdit::ResetTiming()
{
    m_nCurrentFrame = 0;
    m_nStartWait = 0;
    m_nStopWait = 0;
    m_nSpeedMode = 0;
    m_nLock = 0;
    m_nTotalFrame = m_nMotionFrame;
    m_nSpeed = m_nMotionFrame;
    ClearPoints();
}

void CCroppingEdit::FillFromRecord(const VYR_EX3D_INFO& info)
{
    m_nCurrentFrame = 0;
    m_nMotionFrame = info.MotionFrame;
    m_nStartWait = info.StartWait;
    m_nStopWait = info.StopWait;
    RecomputeTotal();
    m_nLock = info.IsLock;
    m_nSpeedMode = info.SpeedMode;
    m_nSpeed = info.Speed;
    m_nTargetWidth = info.TargetWidth;
    m_nTargetHeight = info.TargetHeight;
    ClearPoints();
    int n = 0;
    for (const VYR_EX3D_TRACK& page : info.Track)
        for (int nSlot = 0; nSlot < VYR_EX3D_TRACK_KEYS && page.Entry[nSlot].Use != 0; ++nSlot)
            PointFromSlot(m_points[n++], page.Entry[nSlot], page.Name[nSlot]);
    SortEditPoints();
}

void CCroppingEdit::ImportRecord(const VYR_EX3D_INFO& info)
{
    m_nCurrentFrame = 0;
    m_nStartWait = info.StartWait;
    m_nStopWait = std::max<int32_t>(0, Saturate(int64_t(info.TotalFrame) - m_nMotionFrame - m_nStartWait));
    RecomputeTotal();
    m_nSpeedMode = info.SpeedMode;
    m_nSpeed = info.Speed;
    m_nLock = info.IsLock;
    for (int n = 0; n < kCroppingPointCount; ++n) {
        const VYR_EX3D_TRACK& page = info.Track[n / VYR_EX3D_TRACK_KEYS];
        const int nSlot = n % VYR_EX3D_TRACK_KEYS;
        if (page.Entry[nSlot].Use != 0) PointFromSlot(m_points[n], page.Entry[nSlot], page.Name[nSlot]);
        else EmptyPoint(m_points[n]);
    }
}

void CCroppingEdit::StoreToRecord(VYR_EX3D_INFO& info) const
{
    info.SpeedMode = m_nSpeedMode;
    info.Speed = m_nSpeed;
    info.MotionFrame = m_nMotionFrame;
    info.StartWait = m_nStartWait;
    info.StopWait = m_nStopWait;
    info.TotalFrame = m_nTotalFrame;
    info.IsLock = m_nLock;
    std::memset(info.Track, 0, sizeof(info.Track));
    for (int n = 0; n < kCroppingPointCount; ++n) {
        const CROPPING_POINT& p = m_points[n];
        if (!p.used) continue;
        VYR_EX3D_TRACK& page = info.Track[n / VYR_EX3D_TRACK_KEYS];
        const int nSlot = n % VYR_EX3D_TRACK_KEYS;
        VYR_EX3D_ENTRY& e = page.Entry[nSlot];
        e.Use = 1;
        e.Time = p.frame;
        e.X = p.x;
        e.Y = p.y;
        e.Width = p.width;
        e.Height = p.height;
        e.Take = p.stop;
        e.Rotate = p.angle;
        e.Skip = p.skip;
        const int nChars = std::min(p.tag.GetLength(), kCroppingTagChars);
        std::memcpy(page.Name[nSlot], p.tag.GetString(), sizeof(char16_t) * static_cast<size_t>(nChars));
    }
}

void CCroppingEdit::SortEditPoints()
{
    // A bubble sort of passes over the whole table: stops early once a pass
    // swaps nothing, which gives the same order as all 599 passes.
    for (int nPass = 0; nPass < kCroppingPointCount - 1; ++nPass) {
        bool bSwapped = false;
        for (int i = 0; i + 1 < kCroppingPointCount; ++i) {
            CROPPING_POINT& a = m_points[i];
            CROPPING_POINT& b = m_points[i + 1];
            if ((!a.used && b.used) || (a.used && b.used && b.frame < a.frame)) {
                std::swap(a, b);
                bSwapped = true;
            }
        }
        if (!bSwapped) break;
    }
    for (const CROPPING_POINT& p : m_points) {
        if (!p.used || p.frame <= EndFrame()) continue;
        m_nStopWait = Saturate(int64_t(p.frame) - m_nMotionFrame);
        m_nTotalFrame = Saturate(int64_t(p.frame) + m_nStartWait);
    }
}

int CCroppingEdit::SetPoint(int nStop, int nSkip, const CCroppingRect& rect)
{
    const int32_t nFrame = ClampFrame(m_nCurrentFrame, m_nTotalFrame);
    int nChanged = kPointNone;
    if (!m_points[0].used) {
        CROPPING_POINT& p0 = m_points[0];
        EmptyPoint(p0);
        p0.used = 1;
        p0.frame = 0;
        p0.width = m_nTargetWidth;
        p0.height = m_nTargetHeight;
        nChanged |= kPointAdded;
    }
    for (CROPPING_POINT& p : m_points) {
        if (!p.used) {
            EmptyPoint(p);
            p.used = 1;
            p.frame = nFrame;
            p.stop = nStop == -1 ? 0 : nStop;
            p.skip = nSkip == -1 ? 0 : nSkip;
            p.x = rect.x;
            p.y = rect.y;
            p.width = rect.width;
            p.height = rect.height;
            p.angle = rect.angle;
            SortEditPoints();
            return nChanged | kPointAdded;
        }
        if (p.frame != nFrame) continue;
        if (nStop != -1 && p.stop != nStop) {
            p.stop = nStop;
            nChanged |= kPointFlag;
        }
        if (nSkip != -1 && p.skip != nSkip) {
            p.skip = nSkip;
            nChanged |= kPointFlag;
        }
        if (RectOf(p) != rect) {
            p.x = rect.x;
            p.y = rect.y;
            p.width = rect.width;
            p.height = rect.height;
            p.angle = rect.angle;
            nChanged |= kPointGeometry;
        }
        return nChanged;
    }
    return nChanged | kPointFull;
}

CCroppingRect CCroppingEdit::RectAt(int32_t nFrame) const
{
    const int32_t f = ClampFrame(nFrame, EndFrame());
    const CCroppingRect start{0, 0, m_nTargetWidth, m_nTargetHeight, 0.0f};
    const CROPPING_POINT* s = &m_points[0];
    const auto held = [&] { return s->used ? RectOf(*s) : start; };
    for (int i = 1; i < kCroppingPointCount; ++i) {
        const CROPPING_POINT& p = m_points[i];
        if (!p.used) break;
        if (p.skip != 0) continue;
        if (p.frame == f) return RectOf(p);
        if (p.frame < f) {
            s = &p;
            continue;
        }
        const int64_t t = int64_t(f) - s->frame;
        const int64_t nLength = int64_t(p.frame) - s->frame;
        // Two points on one frame (an imported table keeps the file's
        // order) span nothing: the earlier one holds.
        if (nLength == 0) return held();
        CCroppingRect r;
        r.x = Interpolate(s->x, p.x, t, nLength);
        r.y = Interpolate(s->y, p.y, t, nLength);
        r.width = Interpolate(s->width, p.width, t, nLength);
        r.height = Interpolate(s->height, p.height, t, nLength);
        r.angle = (p.angle - s->angle) * static_cast<float>(t) / static_cast<float>(nLength) + s->angle;
        return r;
    }
    return held();
}
