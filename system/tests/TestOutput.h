/*
 * Stands in for a real output so that code in CKwOutputInterface can run without a device. A test
 * constructs it, calls OpenWith to run the base's open step or sets the scene and renderer
 * pointers directly, and then calls the base's operations. The overrides return fixed values at
 * once and keep no state, except InstantPut, which records its last call for the test to look at.
 */
#pragma once
// A concrete output whose device operations do nothing, opened with the
// base step alone; the tests and the fuzz targets drive the base's own
// operations through it.

#include <cstdint>

#include "system/output/KwOutputInterface.h"

namespace outputtest {

// With override on each device operation, a changed signature in the base stops the build here
// instead of leaving a stub that is no longer called.
class CTestOutput : public CKwOutputInterface {
public:
    // Both counters are taken by non-const reference, so the caller has to supply int variables of
    // its own; literals do not compile.
    CTestOutput(int& nLevel, int& nFlush) : CKwOutputInterface(nLevel, nFlush) {}

    // Goes straight to OpenBase, since Open below is a stub that sets nothing up. A test that
    // needs the base opened has to call this one.
    void OpenWith(uint32_t dwFormat, uint32_t dwMulti, CLumora3DRender* pRender, CKwVideoLayer* pLayer,
                  bool bTakeHostUse = false)
    {
        // The first two window handles are null and the third is the bare number 3: not null, but
        // not obtained from any window, so it can serve only as a value.
        OpenBase(dwFormat, dwMulti, nullptr, nullptr, reinterpret_cast<HWND>(intptr_t(3)), pRender, pLayer);
        // Taken after the base step and only on request; by default a test runs without the movie
        // host use.
        if (bTakeHostUse) TakeMovieHostUse();
    }
    // A scene object without a renderer, for the composite maker.
    void UseScene(CLumora3DCommon* pScene) { m_p3DCommon = pScene; }
    // Replaces the base's pointer without running OpenBase, so a test can set or change the
    // renderer on its own, null included.
    void UseRender(CLumora3DRender* pRender) { m_p3DRender = pRender; }

    int64_t Open(uint32_t, uint32_t, HWND, HWND, HWND, HWND) override { return 0; }
    // Ignores its arguments like Open but answers 0xFFFFFF, so a caller that tests for 0 takes
    // another path here than after Open.
    int64_t OpenMultiChannelSub(uint32_t, uint32_t, CKwOutputInterface*) override { return 0xFFFFFF; }
    int CaptureStart(int, int, CKWFrameBuffer*) override { return 0; }
    int CaptureEnd(int, int) override { return 0; }
    int CaptureLine(int, int) override { return 0; }
    int CaptureFreeze(int, int, CKWFrameBuffer*, int) override { return 0; }
    int CaptureUnFreeze(int, int) override { return 0; }
    int CaptureImage(int, int, CKWFrameBuffer*) override { return 0; }
    int SetBackground(int, uint32_t, CKWFrameBuffer*) override { return 0; }
    int PauseOutput() override { return 0; }
    int ResumeOutput() override { return 0; }
    int InitComposeLayer() override { return 0; }
    // Returns without waiting, as WaitNextFrame does, so a test is not held to a frame rate.
    int WaitFrames(int) override { return 0; }
    int SetEffectAudio(int, int) override { return 0; }
    int ClearEffectAudio(int) override { return 0; }
    // The comma expression makes both assignments and then returns its last operand, 1.
    // InstantPut(2, &fb) leaves 2 and &fb in the two fields below; a second call overwrites them,
    // so only the latest put can be checked.
    int InstantPut(int nLine, CKWFrameBuffer* p) override { return nLastPutLine = nLine, pLastPut = p, 1; }
    // Not recorded: pLastPut stays as InstantPut left it.
    int PutNextImage(CKWFrameBuffer*, CKWFrameBuffer*) override { return 0; }
    int OAClear(DATA_LAYER_INFO*, int) override { return 0; }
    int OutClear(DATA_LAYER_INFO*) override { return 0; }
    // From here on the set, play, check and clear calls are independent of one another: a check
    // answers the same whether or not anything was set or played before it.
    int SetSlide(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, RECT) override { return 0; }
    int PlaySlide(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int CheckSlide(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int ClearSlide(VYR_EVENT_EFFECT_W*, int, int) override { return 0; }
    int SetEffectImage(VYR_SLIDE_INFO*, int, int, int, CKWFrameBuffer*, CKWFrameBuffer*) override { return 0; }
    int PlayEffectImage(VYR_SLIDE_INFO*, int, int) override { return 0; }
    int CheckEffectImage(VYR_SLIDE_INFO*, int, int) override { return 0; }
    int ClearEffectImage(VYR_SLIDE_INFO*, int, int, int) override { return 0; }
    int SetAnime(VYR_ANIME_INFO_W*, int, CKWFrameBuffer*, int, int) override { return 0; }
    int PlayAnime(CKWFrameBuffer*) override { return 0; }
    int CheckAnime() override { return 0; }
    int ClearAnime(int) override { return 0; }
    int SetScroll(VYR_SCROLL_INFO_W*, CKWFrameBuffer*, CKWFrameBuffer*) override { return 0; }
    int ShowScrollImage(VYR_SCROLL_INFO_W*, CKWFrameBuffer*) override { return 0; }
    // Answers 1 where the other scroll calls answer 0, and does so at once, without a scroll
    // having been set.
    int WaitScrollStart(VYR_SCROLL_INFO_W*) override { return 1; }
    int PlayScroll(VYR_SCROLL_INFO_W*) override { return 0; }
    int CheckScroll(VYR_SCROLL_INFO_W*) override { return 0; }
    int ClearScroll(VYR_SCROLL_INFO_W*, int) override { return 0; }
    int SetZoom(VYR_ZOOM_INFO_W*, CKWFrameBuffer*) override { return 0; }
    int PlayZoom() override { return 0; }
    int CheckZoom() override { return 0; }
    int ClearZoom(int) override { return 0; }
    int SetMovie(const char16_t*, int, int, CKWFrameBuffer*, int, int) override { return 0; }
    int ShowMovieImage(CKWFrameBuffer*, const char16_t*, int) override { return 0; }
    int PlayMovie() override { return 0; }
    int CheckMovie() override { return 0; }
    int ClearMovie(int) override { return 0; }
    int SetComp(const char16_t*) override { return 0; }
    int PlayComp() override { return 0; }
    int CheckComp() override { return 0; }
    int ClearComp(int) override { return 0; }
    int SetDve(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, RECT) override { return 0; }
    int PlayDve(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int CheckDve(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int ClearDve(VYR_EVENT_EFFECT_W*, int, int) override { return 0; }
    int Set2DEffect(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, CKWFrameBuffer*, RECT) override { return 0; }
    int Play2DEffect(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int Check2DEffect(VYR_EVENT_EFFECT_W*, int) override { return 0; }
    int Clear2DEffect(VYR_EVENT_EFFECT_W*, int, int) override { return 0; }
    int Set3DScene(const char16_t*, CKWFrameBuffer*, int, int) override { return 0; }
    int Play3DScene(int) override { return 0; }
    int Clear3DScene(const char16_t*, int) override { return 0; }
    int64_t WaitNextFrame(int) override { return 0; }
    // No file is made, and the close does not depend on an earlier open.
    int64_t OpenOutputFile() override { return 0; }
    int64_t CloseOutputFile() override { return 0; }
    int BeginSceneUpdate() override { return 0; }
    int EndSceneUpdate() override { return 0; }

    int nLastPutLine = -1;
    // Borrowed from the caller and not freed here. The picture must still exist if a test looks
    // into it; comparing the address needs no more than the pointer.
    CKWFrameBuffer* pLastPut = nullptr;
};

} // namespace outputtest
