// The board output's timer displays: the timers are drawn into plane 3 of
// the line, which the compose order shows while the timer worker runs, and
// their in and out effects are board slides 9901 and 9902 into that plane.
//
// A timer's user object is a plane of the timer's size (CKwfbCs), because
// the board reads a slide's source while the slide plays; the on-air and
// timer pictures are handed to a slide as planes copied for its run.
// Every callback does nothing while the output has no board.

#include "system/output/KwOutputInterfaceVac.h"

#include <memory>
#include <mutex>

#include "board/core/KwfbCs.h"
#include "platform/Clock.h"
#include "system/output/KwOutputTimerDisplay.h"

namespace {

// Turns the timer callbacks into board calls for one line. Ordinary draws go straight to the timer
// plane, while an effect hands the board a slide and blocks its caller until the slide ends. Draws
// keep arriving during that wait, because effects run without the timer lock, so the draw mode
// decides which picture they update. A timer must be prepared before its in effect can play, as
// that slide reads the plane made there.
constexpr int kTimerPlane = 3;
constexpr int kInSlide = 9901;
constexpr int kOutSlide = 9902;

// The cast is unchecked: the context registered with the callbacks must be a pointer to this very
// class, not to one of its bases.
CKwOutputInterfaceVac& Self(void* pContext) { return *static_cast<CKwOutputInterfaceVac*>(pContext); }

// The caller owns the plane and must keep it until the slide using it is cleared. When IsBuffer()
// is true the pixel copy is skipped and only the size is taken over.
std::unique_ptr<CKwfbCs> PlaneCopy(CKWFrameBuffer& src)
{
    auto p = std::make_unique<CKwfbCs>(LONG(src.GetWidth()), LONG(src.GetHeight()));
    if (!src.IsBuffer()) p->FbCopy(&src, 0, 0, LONG(src.GetWidth()), LONG(src.GetHeight()), 0, 0, 0);
    return p;
}

void CopyInto(CKwfbCs& dst, CKWFrameBuffer* pSrc)
{
    if (!pSrc || pSrc->IsBuffer()) return;
    // The board may be reading this plane for a running slide, so the copy is made under the
    // plane's own lock.
    std::lock_guard lock(dst);
    dst.FbCopy(pSrc, 0, 0, LONG(pSrc->GetWidth()), LONG(pSrc->GetHeight()), 0, 0, 0);
}

} // namespace

uint64_t CKwOutputInterfaceVac::OnTimerCounterClock(void* pContext)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    return self.GetVac() ? self.GetVac()->GetTimeClockMili(self.m_nLineIndex) : 0;
}

void CKwOutputInterfaceVac::OnTimerThreadStart(void* pContext)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac()) return;
    const int L = self.m_nLineIndex;
    // Cleared before it joins the compose order, so that old content doesn't appear.
    self.ScreenClear(L, kTimerPlane);
    int32_t codes[4] = {0, 0, 0, 0};
    // The current codes are read first because all four are written back; only the timer's entry
    // may change.
    self.GetComposeLayer(L, codes);
    // An entry holds the plane number plus one, 0 meaning no plane: plane 3 is entered as 4.
    codes[self.GetComposeSelect() ? 0 : 3] = kTimerPlane + 1;
    self.SetComposeLayer(L, codes);
}

void CKwOutputInterfaceVac::OnTimerThreadEnd(void* pContext)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac()) return;
    const int L = self.m_nLineIndex;
    int32_t codes[4] = {0, 0, 0, 0};
    self.GetComposeLayer(L, codes);
    // The reverse of the start: the plane leaves the compose order first and is cleared
    // afterwards.
    codes[self.GetComposeSelect() ? 0 : 3] = 0;
    self.SetComposeLayer(L, codes);
    self.ScreenClear(L, kTimerPlane);
}

void CKwOutputInterfaceVac::OnTimerPrepared(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT)
{
    if (!Self(pContext).GetVac()) return;
    // A timer can be prepared again with another size, so the old plane is replaced. The slot is a
    // void pointer; the cast makes the right destructor run.
    delete static_cast<CKwfbCs*>(*ppObject);
    *ppObject = new CKwfbCs(pImage ? LONG(pImage->GetWidth()) : 0, pImage ? LONG(pImage->GetHeight()) : 0);
}

void CKwOutputInterfaceVac::OnTimerRemoved(void* pContext, void** ppObject)
{
    if (!Self(pContext).GetVac()) return;
    delete static_cast<CKwfbCs*>(*ppObject);
    *ppObject = nullptr;
}

void CKwOutputInterfaceVac::OnTimerDraw(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt, int nMode)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac() || !pImage) return;
    switch (nMode) {
    case 0:
    case 3:
        // A hidden timer's picture is cleared: drawing it erases the timer.
        self.GetVac()->CopyGfbOut(self.m_nLineIndex, kTimerPlane, pImage, 0, 0, LONG(pImage->GetWidth()),
                                  LONG(pImage->GetHeight()), pt.x, pt.y, 0);
        break;
    // During an in effect the slide reads the user plane itself, so new digits go there, at 0,0
    // because the plane is only as large as the timer.
    case 1:
        if (*ppObject) CopyInto(*static_cast<CKwfbCs*>(*ppObject), pImage);
        break;
    // During an out effect the picture is kept in m_fbTimerImage, which is addressed in output
    // coordinates, hence pt.
    case 2:
        if (!pImage->IsBuffer())
            self.m_fbTimerImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), pt.x,
                                       pt.y, 0);
        break;
    default: break;
    }
}

void CKwOutputInterfaceVac::OnTimerRefresh(void* pContext, int)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac()) return;
    // Mode 3 is also the one PlayTimerSlide leaves with Play and follows with Scrub; in other
    // modes nothing is requested here.
    if (self.GetVac()->GetPlayMode(self.m_nLineIndex) == 3) self.GetVac()->Scrub(self.m_nLineIndex, 0);
}

void CKwOutputInterfaceVac::OnTimerInEffect(void* pContext, void** ppObject, CKWFrameBuffer* pImage, POINT pt,
                                            int nValue1, int nValue2, int nValue3)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac() || !*ppObject) return;
    auto* pUser = static_cast<CKwfbCs*>(*ppObject);
    CopyInto(*pUser, pImage);
    const int L = self.m_nLineIndex;
    const int32_t t = int32_t(self.GetPlayTime(L));
    // This copy lives until the function returns, which is after PlayTimerSlide has cleared the
    // slide that reads it.
    const std::unique_ptr<CKwfbCs> pOnAir = PlaneCopy(self.m_fbOAImage);
    if (!self.SetSlideAll(L, kTimerPlane, nullptr, L, 0, pOnAir.get(), 0, L, 0, pUser, 0, kInSlide, nValue1,
                          nValue2, nValue3, 0, t, pt.x, pt.y, LONG(pUser->GetWidth()), LONG(pUser->GetHeight()), 0, 0,
                          0, 0))
        return;
    self.PlayTimerSlide(kInSlide, nValue3);
}

void CKwOutputInterfaceVac::OnTimerOutEffect(void* pContext, void**, CKWFrameBuffer* pImage, POINT pt, int nValue1,
                                             int nValue2, int nValue3)
{
    CKwOutputInterfaceVac& self = Self(pContext);
    if (!self.GetVac() || !pImage) return;
    // Brings the shared picture up to date before it is copied for the slide; later draws change
    // m_fbTimerImage, not that copy.
    if (!pImage->IsBuffer())
        self.m_fbTimerImage.FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), pt.x, pt.y, 0);
    const int L = self.m_nLineIndex;
    const int32_t t = int32_t(self.GetPlayTime(L));
    const std::unique_ptr<CKwfbCs> pTimer = PlaneCopy(self.m_fbTimerImage);
    const std::unique_ptr<CKwfbCs> pOnAir = PlaneCopy(self.m_fbOAImage);
    // The picture order is the opposite of the in effect: from the timer to the on-air picture.
    // The pair after the size is pt here but zero there, where the second picture is just
    // timer-sized.
    if (!self.SetSlideAll(L, kTimerPlane, nullptr, L, 0, pTimer.get(), 0, L, 0, pOnAir.get(), 0, kOutSlide, nValue1,
                          nValue2, nValue3, 0, t, pt.x, pt.y, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()),
                          pt.x, pt.y, 0, 0))
        return;
    self.PlayTimerSlide(kOutSlide, nValue3);
}

void CKwOutputInterfaceVac::PlayTimerSlide(int nSlide, int nLength)
{
    const int L = m_nLineIndex;
    bool bPlayed = false;
    if (GetPlayMode(L) == 3) {
        CKwOutputInterfaceVacBase::Play(L, 0);
        bPlayed = true;
    }
    // Gives the board time to report the slide as playing; otherwise the first poll could see it
    // idle and end the wait at once.
    Sleep(30);
    // The wait is bounded: a length of 30 frames gives 30 * 1001 / 30 + 5000 = 6001 ms, so it
    // gives up after 201 pauses of 30 ms.
    if (!KwWaitTimerEffect([&] { return SlideGetPlayMode(L) == 1; }, 30, nLength))
        AddLogErrorFormat(u"Timer slide %d: the board did not report the end; going on", nSlide);
    // Also done after a timeout, since the callers free the slide's source planes as soon as this
    // returns.
    SlideClearNo(L, nSlide);
    // Only a line that was started here is scrubbed again; one that was already playing goes on.
    if (bPlayed) Scrub(L, 0);
}
