// The Out play handler: plays the out effect of the caption on the output
// from the Out data record, on the output thread. Takes and cancels arrive
// in the Out play record's take field; there is no pause. The handler
// consumes each take it acts on, which is what the caller waits for.
#include "system/playout/KwVideo.h"

#include <functional>

#include "platform/ClockWait.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoOnAirShared.h"

namespace {

using V = CKwVideo;

// Out of a run: left by a cancel (2) or a failed frame (1).
struct COutLeave {
    int nResult;
};

class COutPlay {
public:
    COutPlay(V::OUTPUT_THREAD_INFO* pInfo, V::OUT_PLAY_INFO* pPlay)
        : m_pInfo(pInfo), m_pPlay(pPlay), m_pIf(pInfo->pOutputInterface), m_d(*pPlay->data), m_ev(*pInfo->pEvent),
          m_eff(m_d.event.OutEffect)
    {
    }

    uint32_t Run()
    {
        try {
            Play();
        } catch (const COutLeave& leave) {
            return uint32_t(leave.nResult);
        }
        return 0;
    }

private:
    int32_t Take() { return kwoa::Load(m_pPlay->take); }
    void SetStatus(int32_t n) { kwoa::Store(m_ev, m_pPlay->status, n); }
    void SetTake(int32_t n) { kwoa::Store(m_ev, m_pPlay->take, n); }

    void Frame()
    {
        const int64_t n = m_pIf->WaitNextFrame(1);
        if (n == 0) return;
        m_pIf->EndSceneUpdate();
        SetStatus(V::statusOutPlay);
        SetTake(0);
        m_pInfo->nError = n;
        throw COutLeave{1};
    }
    void Frames(int64_t n)
    {
        for (int64_t i = 0; i < n; ++i) Frame();
    }
    // Status 3 until a take arrives; no frame goes out meanwhile.
    void TakeWait()
    {
        SetStatus(V::statusOutTake);
        while (Take() == 0) {
            V::MessageLoop(m_pInfo);
            std::unique_lock lock(m_ev.m_mutex);
            KwWaitFor(m_ev.m_cv, lock, 10, [&] { return Take() != 0 || m_ev.m_bMessage.load(); });
            m_ev.m_bMessage = false;
        }
    }
    // A pending cancel clears the effect and leaves the play.
    void CancelPoint(const std::function<void()>& clear)
    {
        if (Take() != V::takeCancel) return;
        clear();
        m_pIf->EndSceneUpdate();
        SetTake(0);
        throw COutLeave{2};
    }

    void Play();
    void Slide();
    void EffectImages();
    void DveOr2D(bool b2D);

    V::OUTPUT_THREAD_INFO* m_pInfo;
    V::OUT_PLAY_INFO* m_pPlay;
    CKwOutputInterface* m_pIf;
    V::OUT_DATA_INFO& m_d;
    OUTPUT_THREAD_EVENT& m_ev;
    VYR_EVENT_EFFECT_W& m_eff;
};

void COutPlay::Play()
{
    const V::OUTPUT_FILE_SNAPSHOT& f = m_pInfo->file;
    m_pIf->BeginSceneUpdate();
    if (m_eff.Type == 1 && m_pPlay->cutStartDelay > 0) m_pIf->WaitFrames(m_pPlay->cutStartDelay);
    else if (m_pPlay->startDelay > 0) m_pIf->WaitFrames(m_pPlay->startDelay);
    if (m_eff.Type != 0) Frames(f.nTakeFrames);

    switch (m_eff.Type) {
    case 1: case 2: case 3: case 4: case 5: Slide(); break;
    case 6: EffectImages(); break;
    case 7: DveOr2D(false); break;
    case 8: DveOr2D(true); break;
    case 9: case 10: case 12: m_pIf->InstantPut(0, nullptr); break;
    default: break;   // 0 keeps the caption on the output
    }
    Frames(f.nTailFrames);
    // A file is written up to its planned length.
    if (m_pInfo->nConnectDevice == V::deviceFile && f.pCounter)
        while (*f.pCounter < f.nTargetFrames) Frame();
    m_pIf->EndSceneUpdate();
    SetStatus(V::statusOutPlay);
    SetTake(0);
}

void COutPlay::Slide()
{
    VYR_EVENT_EFFECT_W* e = &m_eff;
    if (m_pIf->SetSlide(e, 0, nullptr, m_d.area43) == 0 || m_pIf->PlaySlide(e, 0) == 0) return;
    while (m_pIf->CheckSlide(e, 0) != 0) {
        CancelPoint([&] { m_pIf->ClearSlide(e, 0, 1); });
        Frame();
    }
    m_pIf->ClearSlide(e, 0, 0);
}

void COutPlay::EffectImages()
{
    VYR_SLIDE_INFO* s = m_d.slideOut;
    const int n = m_d.slideOutCount;
    const auto cancel = [&] { m_pIf->ClearEffectImage(s, n, 0, 1); };

    // The first segment stops at each of its take points.
    m_pIf->PlayEffectImage(s, n, 0);
    while (m_pIf->CheckEffectImage(s, n, 0) != 0) {
        if (m_pIf->CheckEffectImage(s, n, 0) == 2) TakeWait();
        CancelPoint(cancel);
        if (Take() == V::takeOK) {
            Frames(m_pInfo->file.nTakeFrames);
            m_pIf->Take3DMotionLocked(-1);
            SetStatus(V::statusOutPlay);
            SetTake(0);
        }
        Frame();
    }
    m_pIf->ClearEffectImage(s, n, 0, 0);

    // Each further segment is set up and started by a take of its own.
    for (int k = 1; k < V::GetSlideTakeCount(s, n) && m_pIf->SetEffectImage(s, n, k, 0, nullptr, nullptr) != 0; ++k) {
        TakeWait();
        CancelPoint(cancel);
        SetStatus(V::statusOutPlay);
        SetTake(0);
        m_pIf->PlayEffectImage(s, n, 0);
        while (m_pIf->CheckEffectImage(s, n, 0) != 0) {
            CancelPoint(cancel);
            Frame();
        }
        m_pIf->ClearEffectImage(s, n, 0, 0);
        Frame();
    }
}

void COutPlay::DveOr2D(bool b2D)
{
    VYR_EVENT_EFFECT_W* e = &m_eff;
    const int nSet = b2D ? m_pIf->Set2DEffect(e, 0, nullptr, nullptr, m_d.area43) : m_pIf->SetDve(e, 0, nullptr, m_d.area43);
    if (nSet == 0 || (b2D ? m_pIf->Play2DEffect(e, 0) : m_pIf->PlayDve(e, 0)) == 0) return;
    const auto clear = [&](int bKeep) { b2D ? m_pIf->Clear2DEffect(e, 0, bKeep) : m_pIf->ClearDve(e, 0, bKeep); };
    while ((b2D ? m_pIf->Check2DEffect(e, 0) : m_pIf->CheckDve(e, 0)) != 0) {
        CancelPoint([&] { clear(1); });
        Frame();
    }
    clear(0);
    Frame();
}

} // namespace

uint32_t CKwVideo::ThreadOutPlay(OUTPUT_THREAD_INFO* pInfo)
{
    auto* pPlay = static_cast<OUT_PLAY_INFO*>(pInfo->pEventData);
    if (pInfo->pOutputInterface == nullptr || pPlay == nullptr || pPlay->data == nullptr) {
        pInfo->nError = ERROR_KWVIDEO_NOT_CONNECTION;
        return 1;
    }
    return COutPlay(pInfo, pPlay).Run();
}
