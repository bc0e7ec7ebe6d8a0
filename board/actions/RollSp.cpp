/*
 * Builds a work image holding everything the window will pass over, then copies a moving window of
 * it to the target plane step by step. Set clips the window, derives travel, speed and length in
 * frames, fills the work image and makes the shifted images. Step turns the frame number into a
 * step count, Place turns that into an image and a source offset, and FieldCopy writes the lines.
 * CRollSp3 replaces the position, end and image rules through virtual hooks. SetThread must come
 * before Set, which uses the field mode it stores.
 */
#include "board/actions/RollSp.h"

#include <algorithm>
#include <mutex>

#include "board/actions/Action.h"
#include "board/actions/FieldCopy.h"
#include "board/core/KwfbCs.h"
#include "board/core/MioThread.h"

namespace {

constexpr uint32_t kImage5 = 1u << 5;
constexpr uint32_t kAllImages = 0x3FEu;    // images 1 to 9

int32_t ToInt32(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

} // namespace

// Rows are read as w pixels without padding. rOut must be another object than rWork, because its
// buffer is dropped before the source is read, and k must lie within 0 to 10 or an unsigned weight
// wraps.
bool RollBlendImage(const CKWFrameBuffer& rWork, CKWFrameBuffer& rOut, int32_t k, bool bVertical)
{
    const LONG w = static_cast<LONG>(rWork.GetWidth()), h = static_cast<LONG>(rWork.GetHeight());
    const DWORD* pSrc = rWork.GetBufferDWord();
    rOut.DeleteFrameBuffer();
    if (!pSrc || rOut.CreateFrameBuffer(w, h, 0) != 0) return false;
    DWORD* pDst = rOut.GetBufferDWord();
    const uint32_t a = static_cast<uint32_t>(10 - k), b = static_cast<uint32_t>(k);
    const auto blend = [a, b](DWORD own, DWORD next) -> DWORD {
        // Equal pixels would come out unchanged anyway, since a + b is 10; the test only saves the
        // arithmetic. Otherwise the division truncates: 100 and 200 with k = 3 give (700 + 600) /
        // 10 = 130.
        if (own == next) return own;
        DWORD out = 0;
        for (int s = 0; s < 32; s += 8)
            out |= ((((own >> s) & 0xFFu) * a + ((next >> s) & 0xFFu) * b) / 10) << s;
        return out;
    };
    const size_t nWidth = static_cast<size_t>(w);
    for (LONG y = 0; y < h; ++y) {
        const DWORD* pRow = pSrc + static_cast<size_t>(y) * nWidth;
        DWORD* pOut = pDst + static_cast<size_t>(y) * nWidth;
        if (bVertical) {
            if (y + 1 == h) {
                std::copy(pRow, pRow + nWidth, pOut);
                continue;
            }
            const DWORD* pBelow = pRow + nWidth;
            for (size_t x = 0; x < nWidth; ++x) pOut[x] = blend(pRow[x], pBelow[x]);
        } else {
            for (size_t x = 0; x + 1 < nWidth; ++x) pOut[x] = blend(pRow[x], pRow[x + 1]);
            pOut[nWidth - 1] = pRow[nWidth - 1];
        }
    }
    return true;
}

CRollSp::~CRollSp() { Clear(); }

void CRollSp::SetThread(CMioThread* pThread)
{
    std::lock_guard lock(m_cs);
    m_pThread = pThread;
    // A null thread keeps the resolution and field mode taken earlier.
    if (!pThread) return;
    m_resolution = pThread->GetResolution();
    m_nScanMode = m_resolution.eScanMode;
    m_nFieldMode = CAction::FieldModeOf(m_nScanMode);
}

void CRollSp::DeleteShiftedImages()
{
    // Slot 0 is skipped because it points at the work image, which m_pWork owns.
    for (int k = 1; k < 10; ++k) {
        delete m_pImages[k];
        m_pImages[k] = nullptr;
    }
}

void CRollSp::ClearLocked()
{
    m_bSet = false;
    m_bPlaying = false;
    m_nPlayMode.store(0);
    DeleteShiftedImages();
    m_pImages[0] = nullptr;
    m_pWork.reset();
}

bool CRollSp::Clear()
{
    std::lock_guard lock(m_cs);
    ClearLocked();
    return true;
}

uint32_t CRollSp::ShiftedImageMask(int32_t f, int32_t q) const
{
    // Place rounds to half pixels unless the field mode is 1, and a speed ending in 5 meets only
    // the tenths 0 and 5, so image 5 is enough in those cases.
    if (f != 0) return m_nFieldMode == 1 && f != 5 ? kAllImages : kImage5;
    const bool bVertical = m_nDirection == 2 || m_nDirection == 3;
    // Whole-pixel speeds need a shifted image only when vertical and odd, since Place then uses
    // image 5 at whole positions: 30 tenths gives q = 3, so it is made.
    return bVertical && (q & 1) ? kImage5 : 0;
}

uint32_t CRollSp3::ShiftedImageMask(int32_t f, int32_t) const
{
    // This roll's speed can change after set-up, so even a whole-pixel speed gets shifted images
    // here.
    return GetFieldMode() == 1 && f != 5 ? kAllImages : kImage5;
}

bool CRollSp::MakeShiftedImages(uint32_t nMask)
{
    DeleteShiftedImages();
    const bool bVertical = m_nDirection == 2 || m_nDirection == 3;
    for (int32_t k = 1; k < 10; ++k) {
        if (!(nMask & (1u << k))) continue;
        auto pImage = std::make_unique<CKWFrameBuffer>();
        if (!RollBlendImage(*m_pWork, *pImage, k, bVertical)) {
            DeleteShiftedImages();
            return false;
        }
        m_pImages[k] = pImage.release();
    }
    return true;
}

bool CRollSp::Set(CKwfbCs* pPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInTenths,
                  uint32_t nStartFrame, int32_t, CKWFrameBuffer* pPicture, int32_t x, int32_t y, int32_t nWidth,
                  int32_t nHeight)
{
    // These checks come before any field changes, so a refused call leaves an earlier roll as it
    // was.
    if (!pPlane || !pPicture || !pPicture->GetBufferByte() || !pPlane->GetBufferByte()) return false;
    std::lock_guard lock(m_cs);
    m_nMode = nMode >= 0 && nMode <= 2 ? nMode : 0;
    m_nDirection = nDirection >= 0 && nDirection <= 3 ? nDirection : 1;
    m_nSpeedArgument = nSpeed;
    m_nSpeedInTenths = nSpeedInTenths;
    m_nStartArgument = nStartFrame;
    m_pTarget = pPlane;

    const int64_t nPlaneW = pPlane->GetWidth(), nPlaneH = pPlane->GetHeight();
    const int64_t nPictureW = pPicture->GetWidth(), nPictureH = pPicture->GetHeight();
    // A size of 0 or less, or beyond the plane, means the whole plane, and an origin outside it
    // becomes 0. On a plane 1920 wide, x = 1800 with nWidth = 300 is then cut to 120.
    int64_t w = nWidth <= 0 || nWidth > nPlaneW ? nPlaneW : nWidth;
    int64_t h = nHeight <= 0 || nHeight > nPlaneH ? nPlaneH : nHeight;
    const int64_t wx = x < 0 || x >= nPlaneW ? 0 : x;
    const int64_t wy = y < 0 || y >= nPlaneH ? 0 : y;
    // A window reaching beyond the plane is cut at its edge, so that every
    // copy into the plane and out of it (mode 2) stays inside.
    w = std::min({w, nPictureW, nPlaneW - wx});
    h = std::min({h, nPictureH, nPlaneH - wy});
    m_nWindowX = static_cast<int32_t>(wx);
    m_nWindowY = static_cast<int32_t>(wy);
    m_nWindowWidth = static_cast<int32_t>(w);
    m_nWindowHeight = static_cast<int32_t>(h);
    m_nTargetPlane = CAction::PlaneIndexOf(m_pThread, pPlane);

    const bool bVertical = m_nDirection == 2 || m_nDirection == 3;
    // The travel equals the work image's length less the window's. For a picture 3000 wide and a
    // window of 1920, mode 0 gives an image of 3000 and a travel of 1080; the other modes add a
    // window-sized strip, giving 4920 and 3000.
    int64_t W = 0, H = 0;
    if (!bVertical) {
        m_nWindowLength = static_cast<int32_t>(w);
        m_nTravel = static_cast<int32_t>(m_nMode == 0 ? nPictureW - w : nPictureW);
        W = m_nMode == 0 ? nPictureW : w + nPictureW;
        H = h;
    } else {
        m_nWindowLength = static_cast<int32_t>(h);
        m_nTravel = static_cast<int32_t>(m_nMode == 0 ? nPictureH - h : nPictureH);
        W = w;
        H = m_nMode == 0 ? nPictureH : h + nPictureH;
    }

    // With nSpeedInTenths at 0 the argument is a duration in frames: a travel of 1080 over 60
    // frames of two fields gives 10800 / 120 = 90 tenths a field. Otherwise it is the speed
    // itself. The cap keeps one step within the window length.
    const int64_t nArgument = nSpeed <= 0 ? 1 : nSpeed;
    int64_t nTenths = nArgument;
    if (nSpeedInTenths == 0)
        nTenths = int64_t(m_nTravel) * 10 / (m_nFieldMode == 2 && !IsRoll3() ? nArgument : 2 * nArgument);
    nTenths = std::min<int64_t>(nTenths, int64_t(m_nWindowLength) * 10);
    m_nSpeed = static_cast<int32_t>(nTenths);

    m_nTotalFrames = 0;
    if (m_nSpeed != 0) {
        const bool bPerFrame = m_nFieldMode == 2 && !IsRoll3();
        // d is the distance per frame. With two fields, travel 1080 at speed 90 gives d = 180, q =
        // 60 and 62 frames: step 121, the first at full travel, is the second field of frame 60,
        // so the first field needs frame 61 too.
        const int64_t d = bPerFrame ? m_nSpeed : 2 * int64_t(m_nSpeed);
        const int64_t q = int64_t(m_nTravel) * 10 / d, r = int64_t(m_nTravel) * 10 % d;
        m_nTotalFrames = ToInt32(q + (bPerFrame ? 1 : 2) + (r != 0 ? 1 : 0));
    }
    m_nStartFrame = nStartFrame;

    // Created cleared: in mode 1 the part the picture leaves is the
    // window-sized strip the roll starts from, and it goes on air as
    // transparent black.
    DeleteShiftedImages();
    // Slot 0 still points at the old work image, which the next assignment frees.
    m_pImages[0] = nullptr;
    m_pWork = std::make_unique<CKWFrameBuffer>(static_cast<LONG>(W), static_cast<LONG>(H), 1);
    if (!m_pWork->GetBufferByte()) {
        ClearLocked();
        return false;
    }
    m_nImageWidth = static_cast<int32_t>(W);
    m_nImageHeight = static_cast<int32_t>(H);
    const LONG lw = static_cast<LONG>(w), lh = static_cast<LONG>(h), lW = static_cast<LONG>(W), lH = static_cast<LONG>(H);
    if (m_nMode == 0) {
        m_pWork->FbCopy(pPicture, 0, 0, lW, lH, 0, 0, 0, nullptr);
    } else {
        // Place starts directions 0 and 2 at the far end of the image and counts down, so their
        // strip lies after the picture; for 1 and 3 it lies before.
        switch (m_nDirection) {
        case 0: m_pWork->FbCopy(pPicture, 0, 0, lW - lw, lH, 0, 0, 0, nullptr); break;
        case 1: m_pWork->FbCopy(pPicture, 0, 0, lW - lw, lH, lw, 0, 0, nullptr); break;
        case 2: m_pWork->FbCopy(pPicture, 0, 0, lW, lH - lh, 0, 0, 0, nullptr); break;
        default: m_pWork->FbCopy(pPicture, 0, 0, lW, lH - lh, 0, lh, 0, nullptr); break;
        }
        if (m_nMode == 2) {
            const LONG dx = m_nDirection == 0 ? lW - lw : 0, dy = m_nDirection == 2 ? lH - lh : 0;
            // Reading the window writes nothing to the plane.
            pPlane->LockForUpload();
            m_pWork->FbCopy(pPlane, m_nWindowX, m_nWindowY, lw, lh, dx, dy, 0, nullptr);
            pPlane->Unlock();
        }
    }

    // The blends read the work image, so they come after the last copy into it.
    if (!MakeShiftedImages(ShiftedImageMask(m_nSpeed % 10, m_nSpeed / 10))) {
        ClearLocked();
        return false;
    }
    m_pImages[0] = m_pWork.get();
    m_nPlayMode.store(0);
    m_bSet = true;
    m_bPlaying = true;
    m_bStopRequest = false;
    ResetPosition();
    return true;
}

bool CRollSp::IsSet()
{
    std::lock_guard lock(m_cs);
    return m_bSet;
}

// Steps 0 and 1 both stand at 0, so the two fields of the first frame show the same place; at
// speed 90, step 3 is at 180.
int64_t CRollSp::PositionFor(int64_t n) { return std::max<int64_t>(n - 1, 0) * m_nSpeed; }

// Each call moves the roll on by one step, except at the very start or under a stop request, so
// Place must run exactly once per field drawn.
int64_t CRollSp3::PositionFor(int64_t n)
{
    if (!((n - 1 <= 0 && m_nPosition == 0) || m_bStopRequest))
        m_nPosition = ToInt32(int64_t(m_nPosition) + m_nSpeed);
    return m_nPosition;
}

// Pinning the position stops it from running on past the end while the last fields are drawn.
void CRollSp3::ReachedEnd(int64_t nEndTenths)
{
    ++m_nPastEnd;
    m_nPosition = ToInt32(nEndTenths);
}

CRollSp::CPlace CRollSp::Place(int64_t n)
{
    const int64_t p = PositionFor(n);
    // P is in whole pixels, g the tenths beyond it and h the tenths up to the next pixel, for the
    // directions that count down: p = 37 gives P = 3, g = 7, h = 3. The rounding below makes that
    // 3.5, and turns 38 into 4.0.
    int64_t g = p % 10, h = (10 - g) % 10, P = p / 10;
    if (m_nFieldMode == 0 || m_nFieldMode == 2) {
        if (g <= 2) {
            g = h = 0;
        } else if (g <= 7) {
            g = h = 5;
        } else {
            g = h = 0;
            ++P;
        }
    }
    const bool bOddWhole = (m_nSpeed / 10) % 2 == 1;
    const int64_t iw = m_nImageWidth, ih = m_nImageHeight, ww = m_nWindowWidth, wh = m_nWindowHeight;
    int64_t k = 0, sx = 0, sy = 0;
    switch (m_nDirection) {
    case 1:
        sx = P;
        k = g;
        if (P + ww >= iw) {
            k = 0;
            sx = iw - ww;
            ReachedEnd(sx * 10);
        }
        break;
    case 0:
        // Images blend towards the right neighbour, so a place between pixels is reached from the
        // pixel before it. With iw - ww = 100 and p = 37 the place is 96.3: sx goes from 97 to 96
        // and k is 3. The end test comes first, so sx never drops below 0.
        sx = iw - ww - P;
        k = h;
        if (sx <= 0) {
            sx = 0;
            k = 0;
            ReachedEnd((iw - ww) * 10);
        } else if (h != 0) {
            --sx;
        }
        break;
    case 3:
        sy = P;
        k = bOddWhole && g == 0 ? 5 : g;
        if (P + wh >= ih) {
            k = 0;
            sy = ih - wh;
            ReachedEnd(sy * 10);
        }
        break;
    default:
        sy = ih - wh - P;
        k = bOddWhole && h == 0 ? 5 : h;
        if (sy <= 0) {
            sy = 0;
            k = 0;
            ReachedEnd((ih - wh) * 10);
        } else if (h != 0) {
            --sy;
        }
        break;
    }
    CPlace place;
    place.nImage = m_pImages[k] ? static_cast<int32_t>(k) : -1;
    place.sx = static_cast<int32_t>(sx);
    place.sy = static_cast<int32_t>(sy);
    return place;
}

void CRollSp::DrawField(int64_t n, int32_t nSelector)
{
    const CPlace place = Place(n);
    if (place.nImage < 0) return;
    FieldCopy(m_pTarget, m_pImages[place.nImage], place.sx, place.sy, m_nWindowWidth, m_nWindowHeight, m_nWindowX,
              m_nWindowY, nSelector);
}

bool CRollSp::IsPastEnd(uint32_t nFrame) const
{
    return int64_t(nFrame) >= int64_t(m_nStartFrame) + m_nTotalFrames;
}

// Field modes draw twice a frame, so two draws at the end are awaited before the roll stops.
bool CRollSp3::IsPastEnd(uint32_t) const { return m_nPastEnd >= (GetFieldMode() == 2 ? 1 : 2); }

bool CRollSp::Step(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    if (!m_bPlaying) {
        m_nPlayMode.store(2);
        return false;
    }
    if (nFrame < m_nStartFrame) {
        m_nPlayMode.store(0);
        return true;
    }
    if (IsPastEnd(nFrame)) {
        m_nPlayMode.store(2);
        return false;
    }
    m_nPlayMode.store(1);
    const int64_t nFrames = int64_t(nFrame) - m_nStartFrame;
    // The field mode doubles as the selector of the first field: 0 draws even lines then odd, 1
    // odd then even, and 2 draws all lines once.
    const int64_t n = m_nFieldMode == 2 ? nFrames : 2 * nFrames;
    DrawField(n, m_nFieldMode);
    // Under a stop request both fields use the same step, so the picture comes to rest without an
    // offset between its lines.
    if (m_nFieldMode != 2) DrawField(m_bStopRequest ? n : n + 1, m_nFieldMode == 0 ? 1 : 0);
    CAction::MarkPlaneChanged(m_pThread, m_nTargetPlane);
    if (m_bStopRequest) {
        m_bStopRequest = false;
        m_bPlaying = false;
        m_nPlayMode.store(2);
    }
    return true;
}

bool CRollSp::Play()
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    m_bPlaying = true;
    m_bStopRequest = false;
    RestartPosition(false);
    return true;
}

bool CRollSp::Stop()
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    // Only a request: the next Step that draws shows one more frame and then ends the play, so a
    // stop before the start frame stays pending.
    m_bStopRequest = true;
    return true;
}

bool CRollSp::NowPlay(int32_t nOffset)
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    const uint32_t nNow = m_pThread ? m_pThread->GetPosition() : 0;
    // The start argument from Set acts as a delay here: position 1000, argument 25 and offset -5
    // give frame 1020.
    m_nStartFrame = nNow + m_nStartArgument + static_cast<uint32_t>(nOffset);
    m_bPlaying = true;
    m_bStopRequest = false;
    RestartPosition(true);
    return true;
}

bool CRollSp::PlayFrameCount(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    m_nStartFrame = nFrame;
    m_bPlaying = true;
    m_bStopRequest = false;
    RestartPosition(true);
    return true;
}

uint32_t CRollSp::GetFrameCount()
{
    std::lock_guard lock(m_cs);
    return static_cast<uint32_t>(m_nTotalFrames);
}

// Atomic, so a caller need not wait for a Step that is drawing under the lock.
int32_t CRollSp::GetPlayMode() { return m_nPlayMode.load(); }

int32_t CRollSp::GetSpeed()
{
    std::lock_guard lock(m_cs);
    return m_nSpeed;
}

int32_t CRollSp::GetTravel()
{
    std::lock_guard lock(m_cs);
    return m_nTravel;
}

int32_t CRollSp::GetWindowLength()
{
    std::lock_guard lock(m_cs);
    return m_nWindowLength;
}

bool CRollSp::HasImage(int32_t k)
{
    std::lock_guard lock(m_cs);
    return k >= 0 && k < 10 && m_pImages[k] != nullptr;
}

const CKWFrameBuffer* CRollSp::GetImage(int32_t k)
{
    std::lock_guard lock(m_cs);
    // The image stays owned by the roll, and the pointer is valid only until the next Set or
    // Clear.
    return k >= 0 && k < 10 ? m_pImages[k] : nullptr;
}

bool CRollSp3::ChangeSpeed(int64_t nSpeed)
{
    std::lock_guard lock(m_cs);
    if (!m_bSet) return false;
    // A result below 0 becomes 0, which holds the roll where it stands. The total frame count
    // keeps its set-up value, as this roll ends by position.
    m_nSpeed = static_cast<int32_t>(std::clamp<int64_t>(nSpeed, 0, int64_t(m_nWindowLength) * 10));
    return true;
}

bool CRollSp3::SetRollSpeedPixel(int32_t nSpeed) { return ChangeSpeed(nSpeed); }

bool CRollSp3::AddRollSpeedPixel(int32_t nAmount)
{
    // Held across the read and the write so that two changes cannot lose one another. ChangeSpeed
    // locks m_cs again on the same thread, so the lock must allow re-entry.
    std::lock_guard lock(m_cs);
    return ChangeSpeed(int64_t(m_nSpeed) + nAmount);
}

bool CRollSp3::SubRollSpeedPixel(int32_t nAmount)
{
    std::lock_guard lock(m_cs);
    return ChangeSpeed(int64_t(m_nSpeed) - nAmount);
}

int32_t CRollSp3::GetRollSpeedPixel() { return GetSpeed(); }

int32_t CRollSp3::GetPosition()
{
    std::lock_guard lock(m_cs);
    return m_nPosition;
}

int32_t CRollSp3::GetPastEndCount()
{
    std::lock_guard lock(m_cs);
    return m_nPastEnd;
}
