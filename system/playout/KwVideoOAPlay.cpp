// The on-air play handler: plays the on-air caption from its first picture
// to the end of its in effect and action on the output thread, by the
// caption's kind and, for a still caption, its in-effect type. Takes,
// pauses and cancels arrive in the play record's take field; the handler
// consumes each one it acts on, which is what the caller waits for.
//
// Every running pass ends in exactly one output frame. While it waits for
// a take the handler outputs no frame: it keeps the thread's messages
// serviced and sleeps on the hand-shake's condition until the take changes
// or a message arrives.
#include "system/playout/KwVideo.h"

#include <functional>

#include "platform/ClockWait.h"
#include "system/output/KwOutputInterface.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/playout/KwVideoLayer.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

using V = CKwVideo;
using Clear = std::function<void()>;

// What a take of 1 does inside a run loop.
enum class TakeRule { ignore, end, resetEnd };

// The end of a procedure: go on to the tail, or return this result.
constexpr int kGoOn = -1;

// One play of the on-air caption, built for a single call of Run(). Inside the class a procedure
// answers kGoOn or 0 to continue to Tail(), 1 after a failed frame or a layer error, and 2 after a
// cancel. Run() turns these into the thread result 0, 1 or 2, which OAAfterStopThread() maps to
// the caller's status.
class COAPlay {
public:
    // Binds references through pInfo and pPlay->data, so ThreadOAPlay() tests the interface, the
    // record and its data first. m_eff is bound through m_d, so m_d must stay declared before it.
    COAPlay(V::OUTPUT_THREAD_INFO* pInfo, V::OA_PLAY_INFO* pPlay)
        : m_pInfo(pInfo), m_pPlay(pPlay), m_pIf(pInfo->pOutputInterface), m_d(*pPlay->data),
          m_ev(*pInfo->pEvent), m_eff(m_d.event.InEffect)
    {
        // The frame counts are copied once for the play. MotionLoop() may later set its copy of
        // the hold to 0 without touching the file snapshot.
        const V::OUTPUT_FILE_SNAPSHOT& f = pInfo->file;
        m_nLeadIn = f.nLeadInFrames, m_nHold = f.nHoldFrames, m_nTakeFrames = f.nTakeFrames, m_nTail = f.nTailFrames;
    }

    uint32_t Run();

private:
    int32_t Take() { return kwoa::Load(m_pPlay->take); }
    int32_t Status() { return kwoa::Load(m_pPlay->status); }
    // Wherever a take is answered, the status is stored before the take is cleared: OATake() wakes
    // when the take changes and reads the status at once, so the other order could hand it the old
    // status.
    void SetStatus(int32_t n) { kwoa::Store(m_ev, m_pPlay->status, n); }
    void SetTake(int32_t n) { kwoa::Store(m_ev, m_pPlay->take, n); }
    void Started() { kwoa::Store(m_ev, m_pPlay->started, 1); }

    // On false, OAWaitFrame() has already recorded the error and released the caller, so the
    // procedures just return 1.
    bool Frame(int bFlag = 1) { return V::OAWaitFrame(m_pInfo, m_pPlay, bFlag); }
    // A count of zero or less outputs nothing and succeeds. MotionLoop() relies on this when a
    // file is already past its planned length.
    bool Frames(int64_t n, int bFlag = 1)
    {
        for (int64_t i = 0; i < n; ++i)
            if (!Frame(bFlag)) return false;
        return true;
    }
    bool LeadIn(int bFlag) { return Frames(m_nLeadIn, bFlag); }
    // Line 0 shows the picture alone (none: nothing), in one scene update.
    void ShowAlone(CKWFrameBuffer* p)
    {
        m_pIf->BeginSceneUpdate();
        m_pIf->InstantPut(0, p);
        m_pIf->EndSceneUpdate();
    }
    void SkipFromDebug() { m_pIf->SetStepSkip(m_pIf->GetDebugValue() == 0 ? 1 : 0); }
    bool MovieAudioOff()
    {
        if (!m_pIf->GetEnableMovieAudio()) m_pIf->ClearEffectAudio(0);
        return true;
    }

    // One sleep of a take wait: the thread's messages, then the condition
    // until the take is set or a message arrives, at most 10 ms.
    void Idle()
    {
        // The messages are serviced before the sleep. One that arrives in between sets m_bMessage,
        // so the wait ends at once, and the next Idle() services it although the flag has been
        // reset by then.
        V::MessageLoop(m_pInfo);
        std::unique_lock lock(m_ev.m_mutex);
        KwWaitFor(m_ev.m_cv, lock, 10, [&] { return Take() != 0 || m_ev.m_bMessage.load(); });
        m_ev.m_bMessage = false;
    }
    // Status 7, then waits for a take of 1 or 2; a pause meanwhile is
    // dropped. Answers the take.
    int32_t PollTake()
    {
        // The take that ends the wait is left in the field. OATake() therefore keeps waiting until
        // the procedure has stored its new status and cleared the take itself.
        SetStatus(V::statusOATake);
        return WaitTakeOrCancel();
    }
    int32_t WaitTakeOrCancel()
    {
        for (;;) {
            const int32_t t = Take();
            if (t == V::takePause) {
                kwoa::Consume(m_ev, m_pPlay->take, t);
                continue;
            }
            if (t != 0) return t;
            Idle();
        }
    }
    // The take wait: kGoOn after a take, 2 after a cancel (cleared).
    int TakeWait(const Clear& cancel)
    {
        // On a cancel the effect is cleared before the status and the take are stored. Both
        // outcomes publish statusOAPlay; the cancel reaches the caller as the thread result 2.
        const int32_t t = PollTake();
        if (t == V::takeCancel) cancel();
        SetStatus(V::statusOAPlay);
        SetTake(0);
        return t == V::takeCancel ? 2 : kGoOn;
    }
    // Stops the output, then publishes the pause and clears the take, which releases the caller of
    // OATake(takePause). The take that ends the pause is used up by resuming and is not passed on
    // as a take for the effect.
    void Pause(int32_t nResume)
    {
        m_pIf->PauseOutput();
        SetStatus(V::statusOAPause);
        SetTake(0);
        const int32_t t = WaitTakeOrCancel();
        m_pIf->ResumeOutput();
        // A cancel is left in the take field on purpose: the run loop reads the field again after
        // Pause() and clears the effect there.
        if (t != V::takeCancel) {
            SetStatus(nResume);
            SetTake(0);
        }
    }
    // While fnCheck answers non-zero: the run status, a pause, a cancel, a
    // take by the rule, one frame. 0 after the normal clear, 1 or 2.
    int RunLoop(const std::function<int()>& fnCheck, int32_t nRun, int32_t nResume, TakeRule rule,
                const Clear& cancel, const Clear& normal)
    {
        // The check comes before the frame, so an effect that has already finished goes straight
        // to its normal clear without another frame here.
        while (fnCheck() != 0) {
            SetStatus(nRun);
            if (Take() == V::takePause) Pause(nResume);
            // Read again, because Pause() may have left a cancel behind or cleared the take.
            const int32_t t = Take();
            // The cancel is not consumed, since OATake(takeCancel) waits for the thread to end and
            // not for the field to change.
            if (t == V::takeCancel) {
                cancel();
                return 2;
            }
            if (t == V::takeOK) {
                // With the end rule the take stays set through the normal clear and the hold
                // frames until Tail() clears it, so OATake() returns after them. With resetEnd it
                // is consumed here and the caller is released before the clear. With ignore it is
                // consumed and the effect runs on.
                if (rule == TakeRule::end) break;
                kwoa::Consume(m_ev, m_pPlay->take, t);
                if (rule == TakeRule::resetEnd) break;
            }
            // A failed frame leaves without either clear.
            if (!Frame()) return 1;
        }
        normal();
        return 0;
    }
    // Outputs the hold frames, then publishes statusOAPlay and clears a take that ended the run
    // loop. Without that clear the caller would wait until the thread is done.
    int Tail()
    {
        if (!Frames(m_nHold)) return 1;
        SetStatus(V::statusOAPlay);
        SetTake(0);
        return 0;
    }

    int Preamble();
    int Still();
    int Slide();
    int EffectImages();
    int DveOr2D(bool b2D);
    int Roll();
    int Zoom();
    int Anime();
    int Movie();
    int ThreeD(bool bComposite);
    // 1 after a failed frame, else 0 when it leaves to the kind's end.
    int MotionLoop(bool bComposite);
    int Layered();

    V::OUTPUT_THREAD_INFO* m_pInfo;
    V::OA_PLAY_INFO* m_pPlay;
    CKwOutputInterface* m_pIf;
    DATA_INFO& m_d;
    OUTPUT_THREAD_EVENT& m_ev;
    VYR_EVENT_EFFECT_W& m_eff;
    // The caption's kind after Run() has reduced it; this decides the procedure, not the raw path
    // type.
    int m_nKind = 0;
    int m_nMode = 0;
    // m_nTail is never output here; it serves to work out a file's remaining length in
    // MotionLoop().
    int64_t m_nLeadIn = 0, m_nHold = 0, m_nTakeFrames = 0, m_nTail = 0;
    // A member and not a local of the preview block, because InstantPut() is given its address and
    // the picture stands for the whole take wait.
    CKWFrameBuffer m_fbKeyless;
};

uint32_t COAPlay::Run()
{
    m_pIf->SetStepSkip(1);
    m_nKind = V::GetEventPathType(&m_d.event);
    // A layer caption whose in-effect type is not 12 plays as a still. ThreadOAEffSet() makes the
    // same reduction, and the two must agree or the play would run an effect that was not set up.
    if (m_nKind == V::actionLayer && m_eff.Type != 12) m_nKind = V::actionStill;
    m_nMode = m_pPlay->mode;
    if (const int r = Preamble(); r != kGoOn) return uint32_t(r);

    int r = 0;
    switch (m_nKind) {
    case V::actionStill: r = Still(); break;
    case V::actionScroll: r = Roll(); break;
    case V::actionZoom: r = Zoom(); break;
    case V::actionAnime: r = Anime(); break;
    case V::actionMovie: r = Movie(); break;
    case V::action3D: r = ThreeD(false); break;
    case V::actionLayer: r = Layered(); break;
    case V::actionComposite: r = ThreeD(true); break;
    default: r = kGoOn; break;
    }
    // Results 1 and 2 skip the hold frames and the final status. A kind without a procedure goes
    // straight to the tail.
    if (r != kGoOn && r != 0) return uint32_t(r);
    return uint32_t(Tail());
}

int COAPlay::Preamble()
{
    // ThreadOAEffSet() rewrites a still effect with a speed below 1 to type 1, unless it is type
    // 6, so such captions count as cuts here too. Type 3 with speed 0, for example, arrives as
    // type 1.
    const bool bCut = m_nKind == V::actionStill && m_eff.Type == 1;
    // A cut without a delay of its own falls back to the general one: with cutStartDelay 0 and
    // startDelay 5 it waits 5 frames.
    if (bCut && m_pPlay->cutStartDelay > 0) m_pIf->WaitFrames(m_pPlay->cutStartDelay);
    else if (m_pPlay->startDelay > 0) m_pIf->WaitFrames(m_pPlay->startDelay);

    if (m_nMode == 2) {
        if (!bCut) {
            // The preview without its key, so the picture shows whole on a
            // fill-only monitor until the take.
            m_fbKeyless = m_d.imageNext && !m_d.imageNext->IsBuffer() ? *m_d.imageNext : *m_d.imageOA;
            // Clears the top byte of each pixel, so 0xFF102030 becomes 0x00102030. The work is
            // done on a copy, so the caption keeps its key for the play; without a DWORD buffer
            // the copy is shown as it is.
            if (DWORD* p = m_fbKeyless.GetBufferDWord())
                for (size_t i = 0, n = size_t(m_fbKeyless.GetWidth()) * m_fbKeyless.GetHeight(); i < n; ++i)
                    p[i] &= 0x00FFFFFF;
            m_pIf->InstantPut(0, &m_fbKeyless);
            const int32_t t = PollTake();
            SetStatus(V::statusOAPlay);
            SetTake(0);
            if (t == V::takeCancel) return 2;
            m_pIf->InstantPut(0, nullptr);
        }
        // The wait is over, so the mode drops to 0 and the kind's procedure does not ask for a
        // second take. A cut in mode 2 gets neither the preview nor the wait.
        m_nMode = m_pPlay->mode = 0;
    } else if (m_nMode == 3) {
        m_pIf->BeginSceneUpdate();
        m_pIf->PutOutputImage(0, nullptr);
        m_pIf->EndSceneUpdate();
        const int32_t t = PollTake();
        SetStatus(V::statusOAPlay);
        SetTake(0);
        if (t == V::takeCancel) return 2;
    }
    return kGoOn;
}

// Plays the still in-effects. Type 1 and unknown types put the picture up directly and output one
// frame more than the lead-in, so a lead-in of 3 gives 4 frames and a lead-in of 0 still gives
// one.
int COAPlay::Still()
{
    switch (m_eff.Type) {
    case 1:
        m_pIf->PutOutputImage(0, m_d.imageOA);
        Started();
        return LeadIn(1) && Frame() ? kGoOn : 1;
    case 2: case 3: case 4: case 5: return Slide();
    case 6: return EffectImages();
    case 7: return DveOr2D(false);
    case 8: return DveOr2D(true);
    default:
        m_pIf->InstantPut(0, m_d.imageOA);
        return LeadIn(1) && Frame() ? kGoOn : 1;
    }
}

int COAPlay::Slide()
{
    VYR_EVENT_EFFECT_W* e = &m_eff;
    if (m_nMode == 1) {
        ShowAlone(nullptr);
    }
    // A slide that cannot be set up goes to the tail at once, without a take wait even in mode 1.
    if (m_pIf->SetSlide(e, 1, m_d.imageOA, m_d.area43) == 0) return kGoOn;
    if (m_nMode == 1)
        if (const int r = TakeWait([&] { m_pIf->ClearSlide(e, 1, 1); }); r != kGoOn) return r;
    // The lead-in follows the take, so its frames are counted from the take and not from the
    // set-up.
    if (!LeadIn(1)) return 1;
    SkipFromDebug();
    if (m_pIf->PlaySlide(e, 1) == 0) {
        m_pIf->ClearSlide(e, 1, 0);
        return kGoOn;
    }
    Started();
    if (!Frame()) return 1;
    // A take during the slide is consumed without effect; a pause and a cancel still work.
    const int r = RunLoop([&] { return m_pIf->CheckSlide(e, 1); }, V::statusOAPlay, V::statusOAPlay, TakeRule::ignore,
                          [&] { m_pIf->ClearSlide(e, 1, 1); }, [&] { m_pIf->ClearSlide(e, 1, 0); });
    return r == 0 ? kGoOn : r;
}

int COAPlay::EffectImages()
{
    VYR_SLIDE_INFO* s = m_d.slideIn;
    const int n = m_d.slideInCount;
    const Clear cancel = [&] { m_pIf->ClearEffectImage(s, n, 1, 1); };
    const Clear normal = [&] { m_pIf->ClearEffectImage(s, n, 1, 0); };
    ShowAlone(m_eff.Dir == 2 ? m_d.imageSub : nullptr);
    if (m_nMode == 1)
        if (const int r = TakeWait(cancel); r != kGoOn) return r;
    if (!LeadIn(1)) return 1;
    SkipFromDebug();
    m_pIf->PlayEffectImage(s, n, 1);
    Started();
    if (!Frame()) return 1;

    // The first segment stops at each of its take points.
    while (m_pIf->CheckEffectImage(s, n, 1) != 0) {
        // An answer of 2 means that the segment stands at a take point. PollTake() sleeps there
        // and leaves the take set, so the branches below handle it like a take that came while the
        // segment was running.
        if (m_pIf->CheckEffectImage(s, n, 1) == 2) PollTake();
        const int32_t t = Take();
        // At a take point nothing is moving, so a pause is dropped instead of stopping the output.
        if (t == V::takePause && Status() == V::statusOATake) {
            kwoa::Consume(m_ev, m_pPlay->take, t);
        } else if (t == V::takePause) {
            Pause(V::statusOAPlay);
        } else if (t == V::takeCancel) {
            cancel();
            return 2;
        } else if (t == V::takeOK) {
            // The take frames go out before the motion is advanced, and the caller stays blocked
            // until they are through. A take is passed on even when the segment is not at a take
            // point.
            if (!Frames(m_nTakeFrames)) return 1;
            m_pIf->Take3DMotionLocked(-1);
            SetStatus(V::statusOAPlay);
            SetTake(0);
            if (!Frame()) return 1;
        }
        if (!Frame()) return 1;
    }
    normal();

    // Each further segment is set up and started by a take of its own.
    for (int k = 1; k < V::GetSlideTakeCount(s, n); ++k) {
        if (m_pIf->SetEffectImage(s, n, k, 1, m_d.imageOA, nullptr) == 0) break;
        if (PollTake() == V::takeCancel) {
            cancel();
            return 2;
        }
        if (!Frames(m_nTakeFrames)) return 1;
        SetStatus(V::statusOAPlay);
        SetTake(0);
        m_pIf->PlayEffectImage(s, n, 1);
        // Each segment is cleared when it ends, before the next pass sets up its successor. A take
        // while it runs is ignored, so it cannot start the following segment early.
        const int r = RunLoop([&] { return m_pIf->CheckEffectImage(s, n, 1); }, V::statusOAPlay, V::statusOAPlay,
                              TakeRule::ignore, cancel, normal);
        if (r != 0) return r;
    }
    return kGoOn;
}

// Plays a DVE or a 2D effect; the two follow the same steps through different calls of the
// interface. clear() gets 1 from a cancel and 0 from a normal end.
int COAPlay::DveOr2D(bool b2D)
{
    VYR_EVENT_EFFECT_W* e = &m_eff;
    const auto clear = [&](int bKeep) {
        return b2D ? m_pIf->Clear2DEffect(e, 1, bKeep) : m_pIf->ClearDve(e, 1, bKeep);
    };
    if (m_nMode == 1) {
        ShowAlone(nullptr);
    }
    if (e->Dir != 0) m_pIf->ReadOutputImage();
    const int nSet = b2D ? m_pIf->Set2DEffect(e, 1, m_d.imageOA, m_pIf->GetOutputImage(), m_d.area43)
                         : m_pIf->SetDve(e, 1, m_d.imageOA, m_d.area43);
    if (nSet == 0) {
        // An effect that cannot be set up is cut in.
        m_pIf->PutOutputImage(0, m_d.imageOA);
        // This path skips the take wait, so in mode 1 the caption goes on air without a take.
        Started();
        return LeadIn(1) ? kGoOn : 1;
    }
    if (m_nMode == 1)
        if (const int r = TakeWait([&] { clear(1); }); r != kGoOn) return r;
    if (!LeadIn(1)) return 1;
    SkipFromDebug();
    if ((b2D ? m_pIf->Play2DEffect(e, 1) : m_pIf->PlayDve(e, 1)) == 0) {
        clear(0);
        return kGoOn;
    }
    Started();
    if (!Frame()) return 1;
    const int r = RunLoop([&] { return b2D ? m_pIf->Check2DEffect(e, 1) : m_pIf->CheckDve(e, 1); }, V::statusOAPlay,
                          V::statusOAPlay, TakeRule::ignore, [&] { clear(1); }, [&] { clear(0); });
    return r == 0 ? kGoOn : r;
}

int COAPlay::Roll()
{
    VYR_SCROLL_INFO_W* s = &m_d.scroll;
    m_pIf->ShowScrollImage(s, m_d.imageOA);
    // A roll whose start timing is 2 waits for a take in every mode.
    if (m_nMode == 1 || s->RollTiming == 2)
        if (const int r = TakeWait([&] { m_pIf->ClearScroll(s, 1); }); r != kGoOn) return r;
    if (!LeadIn(1)) return 1;
    SkipFromDebug();
    m_pIf->WaitScrollStart(s);
    m_pIf->PlayScroll(s);
    Started();
    if (!Frame()) return 1;
    // The run status is statusOAAction because OATake() refuses a take of 1 in statusOAPlay; this
    // is what lets the operator end a roll early.
    const int r = RunLoop([&] { return m_pIf->CheckScroll(s); }, V::statusOAAction, V::statusOAAction, TakeRule::end,
                          [&] { m_pIf->ClearScroll(s, 1); }, [&] { m_pIf->ClearScroll(s, 0); });
    return r == 0 ? kGoOn : r;
}

int COAPlay::Zoom()
{
    if (m_nMode == 1) {
        ShowAlone(m_d.imageOA);
        if (const int r = TakeWait([&] { m_pIf->ClearZoom(1); }); r != kGoOn) return r;
    }
    if (!LeadIn(1)) return 1;
    m_pIf->SetStepSkip(1);
    m_pIf->PlayZoom();
    Started();
    if (!Frame()) return 1;
    const int r = RunLoop([&] { return m_pIf->CheckZoom(); }, V::statusOAPlay, V::statusOAPlay, TakeRule::end,
                          [&] { m_pIf->ClearZoom(1); }, [&] { m_pIf->ClearZoom(0); });
    return r == 0 ? kGoOn : r;
}

int COAPlay::Anime()
{
    VYR_SLIDE_INFO* s = m_d.slideIn;
    const int n = m_d.slideInCount;
    // With type 6 the animation runs together with the effect images that ThreadOAEffSet()
    // prepared. The picture is then not passed to ShowAlone() or PlayAnime().
    const bool bSteps = m_eff.Type == 6;
    CKWFrameBuffer* x = bSteps ? nullptr : m_d.imageOA;
    const Clear cancel = [&] {
        m_pIf->ClearAnime(1);
        m_pIf->ClearEffectImage(s, n, 1, 1);
    };
    if (m_nMode == 1) {
        ShowAlone(x);
        if (const int r = TakeWait(cancel); r != kGoOn) return r;
    }
    if (!LeadIn(1)) return 1;
    m_pIf->SetStepSkip(1);
    m_pIf->PlayAnime(x);
    Started();
    if (!Frame()) return 1;
    if (bSteps) {
        // The effect images run to their end first. The normal clear is empty because the
        // animation still follows; the second loop clears both. Takes can be ignored, as
        // ThreadOAEffSet() has removed the take marks from these steps.
        const int r = RunLoop([&] { return m_pIf->CheckEffectImage(s, n, 1); }, V::statusOAPlay, V::statusOAPlay,
                              TakeRule::ignore, cancel, [] {});
        if (r != 0) return r;
    }
    const int r = RunLoop([&] { return m_pIf->CheckAnime(); }, V::statusOAAction, V::statusOAPlay, TakeRule::resetEnd,
                          cancel, [&] {
                              m_pIf->ClearAnime(0);
                              m_pIf->ClearEffectImage(s, n, 1, 0);
                          });
    return r == 0 ? kGoOn : r;
}

int COAPlay::Movie()
{
    m_pIf->ShowMovieImage(m_d.imageOA, m_d.movie.MoviePath, m_nMode == 1 ? 1 : 0);
    if (m_nMode == 1)
        if (const int r = TakeWait([&] { m_pIf->ClearMovie(1); }); r != kGoOn) return r;
    // Movies and 3D scenes wait for their lead-in frames with flag 0, the other kinds with 1.
    if (!LeadIn(0)) return 1;
    m_pIf->SetStepSkip(1);
    MovieAudioOff();
    m_pIf->PlayMovie();
    Started();
    if (!Frame()) return 1;
    const int r = RunLoop([&] { return m_pIf->CheckMovie(); }, V::statusOAAction, V::statusOAAction, TakeRule::end,
                          [&] { m_pIf->ClearMovie(1); }, [&] { m_pIf->ClearMovie(0); });
    return r == 0 ? kGoOn : r;
}

int COAPlay::ThreeD(bool bComposite)
{
    int nPlayType = 0;
    if (m_nMode == 1) {
        // With standby 2 the scene is already started with type 1 before the take. A plain 3D
        // scene is then continued with type 2 after it, while a composite goes on to PlayComp().
        if (m_d.event.Standby == 2) {
            m_pIf->Play3DScene(1);
            if (!bComposite) nPlayType = 2;
        } else if (m_pInfo->nActualDevice == V::deviceBoard) {
            m_pIf->InstantPut(0, nullptr);
        } else {
            auto* pWnd = dynamic_cast<CKwOutputInterfaceWnd*>(m_pIf);
            const bool bRequest = pWnd && !pWnd->IsFileOutputMode();
            // Pausing the motions, removing the scene and starting again happen under one render
            // lock, as a single change. Every call up to Unlock3DRender() belongs inside it.
            m_pIf->Lock3DRender();
            if (bRequest) m_pIf->SetMode_RequestStep(1), m_pIf->SetMode_RequestDraw(1);
            m_pIf->Pause3DMotion(-1);
            m_pIf->Remove3DScene(1);
            m_pIf->Play3DMotion(-1);
            m_pIf->Play();
            if (bRequest) m_pIf->SetMode_RequestDraw(0);
            m_pIf->Unlock3DRender();
        }
        if (const int r = TakeWait([&] { m_pIf->Clear3DScene(m_d.scenePath, 0); }); r != kGoOn) return r;
    }
    if (!LeadIn(0)) return 1;
    m_pIf->SetStepSkip(1);
    MovieAudioOff();
    if (bComposite) {
        // When PlayComp() answers 0 the motion loop is skipped, but one frame still goes out and
        // the composite is cleared.
        if (m_pIf->PlayComp() != 0) {
            if (!Frame() || MotionLoop(true) != 0) return 1;
        }
        if (!Frame()) return 1;
        m_pIf->ClearComp(0);
        return kGoOn;
    }
    if (m_pIf->Play3DScene(nPlayType) != 0) {
        // MotionLoop() answers 0 for a cancel as well. The scene is then cleared, the hold frames
        // run and the thread result is 0, so the caller ends in statusOAWait and not in
        // statusOACancel.
        Started();
        if (!Frame() || MotionLoop(false) != 0) return 1;
    }
    if (m_pIf->GetDebugValue() == 0 && !Frame()) return 1;
    m_pIf->Clear3DScene(m_d.scenePath, 0);
    return kGoOn;
}

int COAPlay::MotionLoop(bool bComposite)
{
    const V::OUTPUT_FILE_SNAPSHOT& f = m_pInfo->file;
    // When any of bits 16 to 19 is set, a running motion reports statusOAPlay instead of
    // statusOAAction, and OATake() then refuses a take of 1 during the motion.
    const bool b3DStatusSet = (m_pInfo->dwOption & 0xF0000) != 0;
    for (;;) {
        // Read anew on each pass. Whether a next image is loaded decides which motion status
        // counts, and with it what a take does further down.
        const int nLoaded = m_pIf->GetEnableNextImageLoaded();
        const int nLoop = m_pIf->GetNextLoadLoop();
        const int m = nLoaded == 0 ? m_pIf->Get3DMotionStatus(-1) : m_pIf->Get3DMotionStatus2(-1);
        if (m == 3) {
            SetStatus(V::statusOAPlay);
            return 0;
        }
        // A file holds the take point until it reaches its planned length,
        // less the frames the out part and the tail need.
        if (m == 2 && m_pInfo->nConnectDevice == V::deviceFile && f.bWriting == 1 && f.nTargetFrames != 0 &&
            m_d.event.OutEffect.Type == 0) {
            // The hold of a plain scene is dropped here, so Tail() adds no frames after the
            // planned length; a composite keeps its hold and has it subtracted below.
            if (!bComposite) m_nHold = 0;
            const int64_t nCounter = f.pCounter ? *f.pCounter : 0;
            // With a target of 300, a counter at 200, no hold and a tail of 10, this outputs 300 -
            // 200 - 0 - 10 - 1 = 89 frames. A missing counter counts as 0.
            if (!Frames(f.nTargetFrames - nCounter - m_nHold - m_nTail - 1)) return 1;
            SetStatus(V::statusOAPlay);
            return 0;
        }
        // Starts from the stored status, so a motion status not handled below leaves it unchanged.
        // At motion status 2 the result depends on the next image: with one loaded and a load loop
        // set, the other motion status decides, where 1 gives statusOAAction and 2 gives
        // statusOATake.
        int32_t nStatus = Status();
        if (m == 0) nStatus = b3DStatusSet ? V::statusOAPlay : V::statusOAAction;
        else if (m == 1) nStatus = V::statusOATake;
        else if (m == 2 && nLoaded == 0) nStatus = nLoop == 0 ? m_pIf->GetTakeWaitStatus() : V::statusOATake;
        else if (m == 2) nStatus = nLoop == 0 ? V::statusOAAction
                                              : (m_pIf->Get3DMotionStatus(-1) >= 2 ? V::statusOATake : V::statusOAAction);
        SetStatus(nStatus);

        if (Take() == V::takePause) {
            if (Status() == V::statusOATake) kwoa::Consume(m_ev, m_pPlay->take, V::takePause);
            else Pause(V::statusOAAction);
        }
        const int32_t t = Take();
        if (t == V::takeCancel) return 0;
        if (t == V::takeOK) {
            if (!Frames(m_nTakeFrames)) return 1;
            // m is the status from the start of this pass, before the take frames went out. At 2
            // the take ends the play, and it stays set until Tail() clears it.
            if (m == 2) {
                SetStatus(V::statusOAPlay);
                return 0;
            }
            m_pIf->Take3DMotionLocked(-1);
            if (nLoaded == 0) {
                if (!Frame()) return 1;
                // With no next image loaded, a motion that stands at 2 one frame after the take
                // has nothing more to play, so this take also ends the play.
                if (m_pIf->Get3DMotionStatus(-1) == 2) {
                    SetStatus(V::statusOAPlay);
                    return 0;
                }
                SetStatus(b3DStatusSet ? V::statusOAPlay : V::statusOAAction);
            } else {
                SetStatus(V::statusOAPlay);
            }
            SetTake(0);
        }
        // At a take point no frame is output; the loop sleeps and then reads the motion status
        // again, so a change there is noticed without a take.
        if (Status() == V::statusOATake) Idle();
        else if (!Frame()) return 1;
    }
}

int COAPlay::Layered()
{
    Started();
    MovieAudioOff();
    CKwVideoLayer* pLayer = m_pInfo->pVideoLayer;
    if (pLayer == nullptr) {
        m_pInfo->nError = ERROR_KWVIDEO_INTERNAL_ERROR;
        return 1;
    }
    // The layer object gets the addresses of the status and the take and answers the caller itself
    // while it plays, so none of the run loops above are used.
    const int r = pLayer->Play(&m_pPlay->status, &m_pPlay->take, m_nMode == 1 ? 1 : 0, m_nLeadIn, m_nTakeFrames);
    if (r == 0) return kGoOn;
    // The layer object's failure ends the play as one, so that a file
    // output stops writing; its error stays readable.
    m_pInfo->nError = pLayer->GetPendingError();
    // A cancel keeps its value 2; every other non-zero result becomes 1.
    return r == 2 ? 2 : 1;
}

} // namespace

uint32_t CKwVideo::ThreadOAPlay(OUTPUT_THREAD_INFO* pInfo)
{
    auto* pPlay = static_cast<OA_PLAY_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface == nullptr || pPlay == nullptr || pPlay->data == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    return COAPlay(pInfo, pPlay).Run();
}
