/*
 * Builds an animation into one tall image strip, then works out from each frame number which image
 * is due and copies its rows to the target. SetFile and SetBuffer share one path: Begin resets the
 * state and allocates, PutImage fills the slots, Compose lays in the background, and Finish
 * computes the length and raises m_bLoaded. Until then Step returns false. The control methods
 * draw nothing: they change flags, the start frame or set-up values, and the next Step acts on
 * them. SetAnime runs a load for the channel and appends the result.
 */
#include "board/actions/Anime.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "board/actions/ActionControl.h"
#include "board/actions/AnimePattern.h"
#include "board/actions/FieldCopy.h"
#include "board/core/KwfbCs.h"
#include "board/core/ThreadLog.h"
#include "platform/Clock.h"
#include "raster/ImgFile.h"

namespace {

// The strip is one frame buffer, whose byte size is a 32-bit value.
bool StripFits(int32_t nWidth, int32_t nHeight, int32_t nCount)
{
    if (nWidth <= 0 || nHeight <= 0 || nCount <= 0) return false;
    // At four bytes a pixel a 1920 x 1080 image takes 8,294,400 bytes, so 517 of them fit and 518
    // are refused.
    const uint64_t nBytes = uint64_t(nWidth) * uint64_t(nHeight) * uint64_t(nCount) * 4u;
    return uint64_t(nHeight) * uint64_t(nCount) <= 0x7FFFFFFFu && nBytes <= 0xFFFFFFFFu;
}

// Resize mode 1 stretches to the image size, mode 2 fits uniformly (a
// dimension of 0 counts as a factor of 1); false when the resize fails.
bool Resize(CKWFrameBuffer& image, int32_t nMode, int32_t nWidth, int32_t nHeight)
{
    if (nMode == 1) return image.SizeChange(&image, nWidth, nHeight) == 0;
    if (nMode != 2) return true;
    const float sx = image.GetWidth() ? float(nWidth) / float(image.GetWidth()) : 1.0f;
    const float sy = image.GetHeight() ? float(nHeight) / float(image.GetHeight()) : 1.0f;
    // The smaller factor keeps the whole picture inside the slot: 400 x 200 into 200 x 200 gives
    // 0.5 and 1.0, so the result is 200 x 100.
    const float s = std::min(sx, sy);
    return image.SizeChangeScale(&image, s, s) == 0;
}

} // namespace

CAnime::CAnime() { m_nKind = 2; }

CAnime::~CAnime()
{
    m_bStopRequest = true;
    // With the flag down a later Step returns at its first test; the pause gives one already
    // drawing time to finish before the strip goes.
    SetEnableFlag(false);
    const int32_t nState = GetPlayModeValue();
    if (nState == 1 || nState == 2) Sleep(68);
    m_strip.DeleteFrameBuffer();
}

uint32_t CAnime::GetFrameCount()
{
    std::lock_guard lock(m_cs);
    return m_nPlayLength;
}

uint32_t CAnime::GetStartFrameTime()
{
    std::lock_guard lock(m_cs);
    return m_nStartFrame;
}

// ---- Loading -----------------------------------------------------------------

bool CAnime::Begin(const SAnimeSetup& v, int32_t nCount, int32_t nProgressMax)
{
    m_nProgressCount = 0;
    m_nProgressMax = 0;
    m_bCancel = false;
    // Lowered before the buffers are touched: Step tests this flag ahead of the lock, so the tick
    // does not wait out a load that holds m_cs throughout.
    m_bLoaded = false;
    m_setup = v;
    // The count passed in replaces the one in the values, since a caller's strip brings its own. A
    // count of 0 makes StripFits fail, which the refusal paths use to reset everything without
    // allocating.
    m_setup.nCount = nCount;
    m_nNo = v.nNo;
    SetTarget(v.pTarget);
    m_strip.DeleteFrameBuffer();
    m_scratch.DeleteFrameBuffer();
    if (!StripFits(v.nWidth, v.nHeight, nCount)) return false;
    if (m_strip.CreateFrameBuffer(v.nWidth, v.nHeight * nCount, 1) != 0) return Fail();
    if (v.bLiveComposition && m_scratch.CreateFrameBuffer(v.nWidth, v.nHeight, 1) != 0) return Fail();
    // Composition adds one progress unit an image: ten numbered files with a background make 20,
    // one file holding all ten makes 11.
    m_nProgressMax = nProgressMax + (v.nCompositionMode != 0 ? nCount : 0);
    return true;
}

bool CAnime::Fail()
{
    m_strip.DeleteFrameBuffer();
    m_scratch.DeleteFrameBuffer();
    m_bLoaded = false;
    return false;
}

// The image goes into its slot at its own size, clipped to the slot so
// that a larger picture never spills into the next image.
bool CAnime::PutImage(CKWFrameBuffer& image, int32_t nIndex)
{
    const LONG w = std::min<LONG>(LONG(image.GetWidth()), m_setup.nWidth);
    const LONG h = std::min<LONG>(LONG(image.GetHeight()), m_setup.nHeight);
    if (w > 0 && h > 0) m_strip.FbCopy(&image, 0, 0, w, h, 0, nIndex * m_setup.nHeight, 0);
    ++m_nProgressCount;
    // A cancel is noticed here, after each image, and the caller turns the false into Fail.
    return !m_bCancel;
}

bool CAnime::SetFile(const SAnimeSetup& v, const CString& strPattern, int32_t nSourceKind, int32_t nFirstNo)
{
    std::lock_guard lock(m_cs);
    CString strName;
    // Trying the first name settles the pattern before anything is allocated. Whether a pattern is
    // accepted does not depend on the number, so the loop below need not test the result again.
    if (nSourceKind != 1 && !FormatAnimeFileName(strPattern, nFirstNo, &strName)) {
        Begin(v, 0, 0);
        return Fail();
    }
    if (!Begin(v, v.nCount, nSourceKind == 1 ? 1 : v.nCount)) return false;
    CKWFrameBuffer image;
    if (nSourceKind == 1) {
        if (CImgFile::LoadImg(strPattern.GetString(), &image, nullptr) != 0) return Fail();
        // A single file is clipped to the whole strip, not to a slot, and is not resized, so its
        // images must already be stacked at the slot height: with a height of 100, image 2 is rows
        // 200 to 299.
        const LONG w = std::min<LONG>(LONG(image.GetWidth()), LONG(m_strip.GetWidth()));
        const LONG h = std::min<LONG>(LONG(image.GetHeight()), LONG(m_strip.GetHeight()));
        if (w > 0 && h > 0) m_strip.FbCopy(&image, 0, 0, w, h, 0, 0, 0);
        ++m_nProgressCount;
        if (m_bCancel) return Fail();
    } else {
        for (int32_t j = 0; j < m_setup.nCount; ++j) {
            Sleep(1);
            FormatAnimeFileName(strPattern, nFirstNo + j, &strName);
            if (CImgFile::LoadImg(strName.GetString(), &image, nullptr) != 0) return Fail();
            if (!Resize(image, v.nResizeMode, v.nWidth, v.nHeight)) return Fail();
            if (!PutImage(image, j)) return Fail();
        }
    }
    return Compose() && Finish();
}

bool CAnime::SetBuffer(const SAnimeSetup& v, CKWFrameBuffer* pStrip, int32_t nCount, int32_t nImageWidth,
                       int32_t nImageHeight)
{
    std::lock_guard lock(m_cs);
    if (!pStrip || pStrip->IsBuffer() || nImageWidth <= 0 || nImageHeight <= 0) {
        Begin(v, 0, 0);
        return Fail();
    }
    if (!Begin(v, nCount, nCount)) return false;
    CKWFrameBuffer image;
    for (int32_t i = 0; i < nCount; ++i) {
        // Only what the caller's strip really holds is read.
        if (image.DeleteFrameBuffer(), image.CreateFrameBuffer(nImageWidth, nImageHeight, 1) != 0) return Fail();
        // The caller's strip is locked for the copy alone; resizing works on the private image,
        // which is made anew each round because Resize changes its size in place.
        pStrip->ReadLock();
        image.FbCopy(pStrip, 0, LONG(i) * nImageHeight, nImageWidth, nImageHeight, 0, 0, 0);
        pStrip->ReadUnlock();
        if (!Resize(image, v.nResizeMode, v.nWidth, v.nHeight)) return Fail();
        if (!PutImage(image, i)) return Fail();
    }
    return Compose() && Finish();
}

void CAnime::ReadBackground(int32_t nIndex, CKWFrameBuffer& dst) const
{
    // With a switch index of 5, images 0 to 4 use the first background and images from 5 on the
    // second.
    const bool bSecond = m_setup.bSwitch == 1 && nIndex >= m_setup.nSwitchIndex;
    CKwfbCs* pBack = bSecond ? m_setup.pBack2 : m_setup.pBack;
    const int32_t bx = bSecond ? m_setup.nBack2X : m_setup.nBackX;
    const int32_t by = bSecond ? m_setup.nBack2Y : m_setup.nBackY;
    // Cleared first, so a missing background leaves an empty picture and not the one read for the
    // previous image.
    dst.Clear();
    if (!pBack) return;
    std::lock_guard lock(*pBack);
    dst.FbCopy(pBack, bx, by, m_setup.nWidth, m_setup.nHeight, 0, 0, 0);
}

bool CAnime::Compose()
{
    const int32_t nMode = m_setup.nCompositionMode;
    if (nMode == 0) return true;
    CKWFrameBuffer back;
    if (back.CreateFrameBuffer(m_setup.nWidth, m_setup.nHeight, 1) != 0) return Fail();
    const LONG w = m_setup.nWidth, h = m_setup.nHeight;
    for (int32_t i = 0; i < m_setup.nCount; ++i) {
        ReadBackground(i, back);
        if (nMode == 1) {
            // The image is laid over the background in the work buffer, and the result then
            // replaces the slot. That spoils the work buffer, so the background is read again for
            // each image.
            back.FbCopy(&m_strip, 0, i * h, w, h, 0, 0, 1);
            m_strip.FbCopy(&back, 0, 0, w, h, 0, i * h, 0);
        } else {
            m_strip.FbCopy(&back, 0, 0, w, h, 0, i * h, 1);
        }
        ++m_nProgressCount;
        if (m_bCancel) return Fail();
    }
    return true;
}

uint32_t CAnime::PlayLength(bool bHalveAlways) const
{
    if (m_setup.nLoop == 0) return kEndless;
    int64_t n = int64_t(m_setup.nLoop) * m_setup.nCount;
    if (m_setup.bFieldImages && (bHalveAlways || GetFieldMode() != 2)) n /= 2;
    // The extra frame brings the first image back as the final one: 2 loops of 10 images give 21
    // frames, and offset 20 falls on image 0. Without it the 20 frames end on image 9.
    if (!m_setup.bStopAtLast) n += 1;
    // Every frame but the last is held, so 21 frames with a hold of 1 become 41, not 42.
    if (m_setup.nHold != 0) n += int64_t(m_setup.nHold) * (n - 1);
    return static_cast<uint32_t>(n);
}

bool CAnime::Finish()
{
    // In field mode 2 a hold of 0 becomes 1, and each image stays for two steps. This must come
    // before PlayLength, which reads the hold.
    if (GetFieldMode() == 2 && !m_setup.bFieldImages) ++m_setup.nHold;
    m_nPlayLength = PlayLength(false);
    SetStartAt(static_cast<uint32_t>(m_setup.nStartDelay));
    m_nStartDelay = m_setup.nStartDelay;
    m_bStopRequest = false;
    m_bStopped = false;
    SetPlayModeValue(0);
    if (m_bCancel) return Fail();
    // Raised last, when the length, start frame and flags are all in place for Step.
    m_bLoaded = true;
    SetEnableFlag(true);
    return true;
}

// ---- Per-animation operations ------------------------------------------------

bool CAnime::Play()
{
    std::lock_guard lock(m_cs);
    if (!m_bLoaded) return false;
    // The start frame is left alone, so playing resumes at the image the current frame number
    // gives, as if it had run on meanwhile.
    m_bStopRequest = false;
    m_bStopped = false;
    return true;
}

bool CAnime::Stop()
{
    std::lock_guard lock(m_cs);
    if (!m_bLoaded) return false;
    // Only a request: Step clears it once it has drawn the image to stop at.
    m_bStopRequest = true;
    return true;
}

bool CAnime::ForceStop()
{
    std::lock_guard lock(m_cs);
    if (!m_bLoaded) return false;
    m_bStopped = true;
    m_bStopRequest = false;
    // Set here because Step returns early on m_bStopped and would not update the state any more.
    SetPlayModeValue(2);
    return true;
}

bool CAnime::Enable(bool bEnable)
{
    std::lock_guard lock(m_cs);
    if (!m_bLoaded) return false;
    SetEnableFlag(bEnable);
    return true;
}

bool CAnime::GetEnable()
{
    std::lock_guard lock(m_cs);
    return m_bLoaded && GetEnableFlag();
}

void CAnime::Restart()
{
    // The callers hold m_cs and have already moved the start frame; without a loaded animation
    // that is all that happens, and they still answer true.
    if (!m_bLoaded) return;
    m_bStopRequest = false;
    m_bStopped = false;
    SetEnableFlag(true);
}

bool CAnime::NowPlay(int32_t nOffset)
{
    std::lock_guard lock(m_cs);
    SetStartNow(nOffset);
    Restart();
    return true;
}

bool CAnime::PlayFrameCount(uint32_t nFrame)
{
    std::lock_guard lock(m_cs);
    SetStartAt(nFrame);
    Restart();
    return true;
}

bool CAnime::ChangeStartDeley(int32_t nDelay)
{
    std::lock_guard lock(m_cs);
    SetStartDelay(nDelay);
    m_setup.nStartDelay = nDelay;
    return true;
}

bool CAnime::ChangeTarget(CKwfbCs* pTarget)
{
    std::lock_guard lock(m_cs);
    m_setup.pTarget = pTarget;
    SetTarget(pTarget);
    return true;
}

// The length is recomputed as the set-up does, except that per-field
// images always halve it and the hold is taken as given.
bool CAnime::ChangeParam(int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t bStopAtOnce, int32_t nEndMode,
                         int32_t bStopAtLast, int32_t bFieldImages)
{
    std::lock_guard lock(m_cs);
    m_setup.nLoop = nLoop;
    m_setup.nStartDelay = nStartDelay;
    m_setup.nHold = nHold;
    m_setup.bStopAtOnce = bStopAtOnce;
    m_setup.nEndMode = nEndMode;
    m_setup.bStopAtLast = bStopAtLast;
    m_setup.bFieldImages = bFieldImages;
    // Must follow the assignments above, which PlayLength reads.
    m_nPlayLength = PlayLength(true);
    m_nStartDelay = nStartDelay;
    SetStartAt(static_cast<uint32_t>(nStartDelay));
    m_bStopRequest = false;
    m_bStopped = false;
    return true;
}

// ---- The step ----------------------------------------------------------------

void CAnime::DrawImage(int32_t nIndex, int32_t nSelector)
{
    const LONG w = m_setup.nWidth, h = m_setup.nHeight;
    if (nIndex < 0 || nIndex >= m_setup.nCount) return;
    if (m_setup.bLiveComposition && !m_scratch.IsBuffer()) {
        // The background is read at every draw, so changes in its buffer show while the animation
        // plays.
        ReadBackground(nIndex, m_scratch);
        m_scratch.FbCopy(&m_strip, 0, nIndex * h, w, h, 0, 0, 1);
        FieldCopy(GetTarget(), &m_scratch, 0, 0, w, h, m_setup.x, m_setup.y, nSelector);
        return;
    }
    FieldCopy(GetTarget(), &m_strip, 0, nIndex * h, w, h, m_setup.x, m_setup.y, nSelector);
}

bool CAnime::Step(uint32_t nFrame)
{
    if (!m_bLoaded || m_bStopped || !GetEnableFlag()) return false;
    std::lock_guard lock(m_cs);
    if (nFrame < m_nStartFrame) {
        SetPlayModeValue(0);
        return true;
    }
    uint32_t r = nFrame - m_nStartFrame;
    if (r < m_nPlayLength) {
        SetPlayModeValue(1);
    } else {
        SetPlayModeValue(2);
        if (m_setup.nEndMode == 1) return false;
        // Past the end, any end mode but 1 keeps drawing the image of the last frame.
        r = m_nPlayLength ? m_nPlayLength - 1 : 0;
    }
    const uint32_t nHoldFrames = uint32_t(m_setup.nHold) + 1;
    const bool bPairs = Pairs();
    const uint32_t nCount = static_cast<uint32_t>(m_setup.nCount);
    uint32_t c, i;
    if (bPairs) {
        // With 10 images and no hold a cycle is 5 steps: offset 7 gives c = 2 and the pair 4 and
        // 5. Pairs() requires two images, so the divisor's half count is not zero; the last image
        // of an odd count has no partner and is left out.
        c = r % ((nCount / 2) * nHoldFrames);
        i = (c / nHoldFrames) * 2;
    } else {
        // With 10 images and a hold of 1 a cycle is 20 steps: offset 23 gives c = 3 and image 1.
        c = r % (nCount * nHoldFrames);
        i = c / nHoldFrames;
    }
    WriteMioLog(u"[%d]iAniFrame(%d) iAniPos(%d)", int(r), int(c), int(i));
    const int32_t nFieldMode = GetFieldMode();
    if (nFieldMode == 2) {
        DrawImage(int32_t(i), 2);
    } else {
        // The rows of the channel's own field mode get image i, the other rows its partner, or the
        // same image when there are no pairs.
        DrawImage(int32_t(i), nFieldMode);
        DrawImage(int32_t(bPairs ? i + 1 : i), 1 - nFieldMode);
    }
    if (m_bStopRequest) {
        // In pairs i takes even values only, so for 10 images the last stop is 8, not 9. The test
        // follows the drawing, so the stop image is left on the target.
        const uint32_t nStopImage = !m_setup.bStopAtLast ? 0 : bPairs ? 2 * (nCount / 2) - 2 : nCount - 1;
        if (m_setup.bStopAtOnce || i == nStopImage) {
            m_bStopped = true;
            m_bStopRequest = false;
            SetPlayModeValue(2);
        }
    }
    MarkTargetChanged();
    return true;
}

// ---- The channel's animation list ----------------------------------------------

// The load runs under the load lock only: the tick and the other list
// operations go on, and a second set-up waits. The animation is published
// for the progress and cancel readers, and taken back under their mutex
// before it is either appended or deleted, so no reader still holds it.
bool CActionControl::SetAnime(const std::function<bool(CAnime&)>& fnLoad)
{
    // Declared outside the block so that it outlives the load lock: Append runs with that lock
    // free, and another load can begin.
    std::unique_ptr<CAnime> pAnime;
    {
        std::lock_guard loadLock(m_csLoad);
        pAnime = std::make_unique<CAnime>();
        pAnime->SetThread(m_pThread);
        SetLoadingAnime(pAnime.get());
        const bool bLoaded = fnLoad(*pAnime);
        SetLoadingAnime(nullptr);
        if (!bLoaded) return false;
    }
    return Append(std::move(pAnime)) >= 0;
}
