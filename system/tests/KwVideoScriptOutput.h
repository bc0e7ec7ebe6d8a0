#pragma once
// The engine with its output thread attached to a scripted window output,
// for the stage tests: every output call is noted, the Set and Play members
// answer 1, the Check members answer their script, and frames can be held
// until the caller writes a take, so that each trace is the same on every
// run.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "system/base/Render3DService.h"
#include "system/output/KwOutputInterfaceWnd.h"
#include "system/playout/KwVideo.h"
#include "system/tests/OutputInterfaceTestSupport.h"

namespace kwvideotest {

using V = CKwVideo;


inline int32_t LoadShared(int32_t& n) { return std::atomic_ref<int32_t>(n).load(); }

// The motion queries answer the state in nMotion (0 to 3).
class CMotionRender : public outputtest::CChannelRender {
public:
    static inline std::atomic<int> s_nMotion = 0;
    static CLumora3DRender* Create(const RenderCreateInfo*) { return new CMotionRender; }
    static int Release(CLumora3DRender* p) { delete p; return 1; }
    int CheckEnd3DMotion(int) override { return s_nMotion != 0; }
    int CheckEnd3DSceneMotion(int) override { return s_nMotion >= 2; }
    int CheckStillEnd3DMotion(int) override { return s_nMotion == 3; }
};

// The window output with its device side replaced: every call is noted,
// the Set and Play members answer 1 and the Check members answer their
// script (then 0). WaitNextFrame counts frames; at a frame in holds it
// waits until the caller has written a take, so that a trace is the same
// on every run.
class CScriptOutput : public CKwOutputInterfaceWnd {
public:
    CScriptOutput(int& nLevel, int& nFlush) : CKwOutputInterfaceWnd(nLevel, nFlush) { SetFileOutputMode(1); }

    std::vector<std::string> Calls()
    {
        std::lock_guard lock(m);
        return calls;
    }
    bool Called(const std::string& s)
    {
        const auto c = Calls();
        return std::find(c.begin(), c.end(), s) != c.end();
    }
    int Frames()
    {
        std::lock_guard lock(m);
        return nFrames;
    }
    bool WaitHold(int nFrame)
    {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return nHeld == nFrame; });
    }
    void Script(const std::string& what, std::deque<int> answers)
    {
        std::lock_guard lock(m);
        scripts[what] = std::move(answers);
    }

    int64_t WaitNextFrame(int) override
    {
        std::unique_lock lock(m);
        const int n = ++nFrames;
        if (holds.count(n) && pTake) {
            nHeld = n;
            cv.notify_all();
            lock.unlock();
            // The engine's take store wakes its hand-shake condition.
            std::unique_lock wait(pEvent->m_mutex);
            pEvent->m_cv.wait_for(wait, std::chrono::seconds(5), [&] {
                return bFree || nLet == n || (LoadShared(*pTake) != 0 && !bGate);
            });
        }
        return n == nFailAt ? nFailCode : 0;
    }
    int WaitFrames(int n) override { return Note("WaitFrames(" + std::to_string(n) + ")"), 1; }
    int InstantPut(int nLine, CKWFrameBuffer* p) override
    {
        if (p && p->GetBufferDWord() && Name(p) == "other") nOtherPutKey = p->GetBufferDWord()[0] >> 24;
        return Note("InstantPut(" + std::to_string(nLine) + "," + Name(p) + ")"), 1;
    }
    int PutOutputImage(int nLine, CKWFrameBuffer* p) override
    {
        return Note("PutOutputImage(" + std::to_string(nLine) + "," + Name(p) + ")"), 1;
    }
    int PutNextImage(CKWFrameBuffer* p, CKWFrameBuffer*) override { return Note("PutNextImage(" + Name(p) + ")"), 1; }
    int OAClear(DATA_LAYER_INFO*, int b) override
    {
        Note("OAClear(" + std::to_string(b) + ")");
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(5), [&] { return !bGate; });
        return 1;
    }
    int PauseOutput() override { return Note("PauseOutput"), 1; }
    int ResumeOutput() override { return Note("ResumeOutput"), 1; }
    int ClearEffectAudio(int) override { return 1; }
    int SetEffectAudio(int, int) override { return 1; }
    int BeginSceneUpdate() override { return 1; }
    int EndSceneUpdate() override { return 1; }
    int SetSlide(VYR_EVENT_EFFECT_W*, int, CKWFrameBuffer*, RECT) override { return Answer("SetSlide", 1); }
    int PlaySlide(VYR_EVENT_EFFECT_W*, int) override { return Answer("PlaySlide", 1); }
    int CheckSlide(VYR_EVENT_EFFECT_W*, int) override { return Answer("CheckSlide", 0); }
    int ClearSlide(VYR_EVENT_EFFECT_W*, int, int b) override { return Note("ClearSlide(" + std::to_string(b) + ")"), 1; }
    int SetEffectImage(VYR_SLIDE_INFO*, int, int k, int, CKWFrameBuffer*, CKWFrameBuffer*) override
    {
        return Note("SetEffectImage(" + std::to_string(k) + ")"), 1;
    }
    int PlayEffectImage(VYR_SLIDE_INFO*, int, int) override { return Note("PlayEffectImage"), 1; }
    int CheckEffectImage(VYR_SLIDE_INFO*, int, int) override { return Answer("CheckEffectImage", 0); }
    int ClearEffectImage(VYR_SLIDE_INFO*, int, int, int b) override
    {
        return Note("ClearEffectImage(" + std::to_string(b) + ")"), 1;
    }
    int SetScroll(VYR_SCROLL_INFO_W*, CKWFrameBuffer*, CKWFrameBuffer*) override { return Answer("SetScroll", 1); }
    int ShowScrollImage(VYR_SCROLL_INFO_W*, CKWFrameBuffer*) override { return Note("ShowScrollImage"), 1; }
    int PlayScroll(VYR_SCROLL_INFO_W*) override { return Note("PlayScroll"), 1; }
    int CheckScroll(VYR_SCROLL_INFO_W*) override { return Answer("CheckScroll", 0); }
    int ClearScroll(VYR_SCROLL_INFO_W*, int b) override { return Note("ClearScroll(" + std::to_string(b) + ")"), 1; }
    int Set3DScene(const char16_t*, CKWFrameBuffer*, int, int) override { return Answer("Set3DScene", 1); }
    int Play3DScene(int n) override { return Note("Play3DScene(" + std::to_string(n) + ")"), 1; }
    int Clear3DScene(const char16_t*, int b) override { return Note("Clear3DScene(" + std::to_string(b) + ")"), 1; }

    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> calls;
    std::map<std::string, std::deque<int>> scripts;
    std::set<int> holds;
    std::atomic<int> nLet = 0;
    OUTPUT_THREAD_EVENT* pEvent = nullptr;
    int32_t* pTake = nullptr;
    std::atomic<bool> bGate = false;   // holds the handler in OAClear and at a held frame
    int nFrames = 0, nHeld = 0, nFailAt = 0;
    int64_t nFailCode = 0;
    std::atomic<bool> bFree = false;   // held frames let go
    uint32_t nOtherPutKey = 0xFF;
    const CKWFrameBuffer* pOA = nullptr;
    const CKWFrameBuffer* pSub = nullptr;

    void Release()
    {
        {
            std::lock_guard lock(m);
            bGate = false;
            bFree = true;
        }
        Wake();
    }
    void Reset()
    {
        std::lock_guard lock(m);
        calls.clear();
        nFrames = nHeld = 0;
        holds.clear();
    }
    void Hold(std::set<int> frames)
    {
        std::lock_guard lock(m);
        holds = std::move(frames);
        nLet = 0;
    }
    void Let(int nFrame)
    {
        nLet = nFrame;
        Wake();
    }
    void Wake()
    {
        cv.notify_all();
        { std::lock_guard lock(pEvent->m_mutex); }
        pEvent->m_cv.notify_all();
    }

protected:
    std::string Name(const CKWFrameBuffer* p) const
    {
        return p == nullptr ? "none" : p == pOA ? "oa" : p == pSub ? "sub" : "other";
    }
    void Note(const std::string& s)
    {
        std::lock_guard lock(m);
        calls.push_back(s);
    }
    int Answer(const std::string& what, int nDefault)
    {
        std::lock_guard lock(m);
        calls.push_back(what);
        auto it = scripts.find(what);
        if (it == scripts.end()) return nDefault;
        if (it->second.empty()) return 0;
        const int n = it->second.front();
        it->second.pop_front();
        return n;
    }
};

// The engine with its output thread attached to a given output, and a
// caption put in the next slot as a finished load leaves it.
class COnAirVideo : public CKwVideo {
public:
    ~COnAirVideo() override { Disconnect(); }
    int& LogLevel() { return m_nLogLevel; }
    int& LogFlush() { return m_bLogFlush; }
    OAStatus StatusNow() const { return m_nOAStatus; }
    void Attach(CKwOutputInterface* pIf, OutputDevice nDevice)
    {
        ASSERT_EQ(CreateOutputThread(), SUCCESS_KWVIDEO);
        m_nOutputDevice = nDevice;
        m_dwOutputOption = 2;
        m_OutputInfo.pOutputInterface = pIf;
        m_OutputInfo.pVideoLayer = pIf->GetVideoLayer();
        m_OutputInfo.nConnectDevice = m_OutputInfo.nActualDevice = nDevice;
        m_OutputInfo.dwOption = 2;
    }
    DATA_INFO& Load(const char16_t* pszName, int nInType, int nInLength, const CKWFrameBuffer& picture)
    {
        const int n = m_nNextSlot;
        DATA_INFO& d = m_DataInfo[n];
        std::memset(static_cast<void*>(&d), 0, sizeof(d));
        std::u16string strName = pszName;
        std::copy(strName.begin(), strName.end(), d.event.FileName);
        d.event.InEffect.Type = nInType;
        d.event.InEffect.Speed = nInLength;
        m_fbImageOA[n] = picture;
        d.imageOA = d.imageBase = &m_fbImageOA[n];
        d.imageSub = &m_fbImageSub[n];
        d.imageNext = &m_fbImageNext[n];
        d.imageNext2 = &m_fbImageNext2[n];
        d.imageScroll = m_pScrollImage[n].get();
        d.layers = m_pLayerInfo[n];
        m_nNextStatus = statusLoaded;
        return d;
    }
    // Waits for a NextLoad's end and takes it over.
    NextStatus FinishLoad()
    {
        std::lock_guard lock(m_csStatus);
        if (m_pNextThread) NextStopThread();
        return m_nNextStatus;
    }
    // The on-air slot's pictures, once OASet took the caption.
    CKWFrameBuffer* OAImage() { return &m_fbImageOA[m_nOASlot]; }
    CKWFrameBuffer* SubImage() { return &m_fbImageSub[m_nOASlot]; }
    DATA_INFO& OAData() { return m_DataInfo[m_nOASlot]; }
    OA_PLAY_INFO& Play() { return *m_pOAPlayInfo; }
    OUT_PLAY_INFO& OutPlayRecord() { return *m_pOutPlayInfo; }
    OUT_DATA_INFO& OutData() { return m_OutDataInfo; }
    void SetOutStatusNow(OutStatus n) { m_nOutStatus = n; }
    int64_t& FileCounter() { return m_nOutputFileCounter; }
    int64_t FileTarget() const { return m_nOutputFileTargetFrames; }
    int64_t FileHold() const { return m_nOutputFileHold; }
    int64_t FileExtended(int i) const { return m_nOutputFileExtended[i]; }
    const CKWFrameBuffer& Background() const { return m_fbBackground; }
    void SetCaptureStatusNow(CaptureStatus n) { m_nCaptureStatus = n; }
    OUTPUT_THREAD_INFO& Info() { return m_OutputInfo; }
    void SetStatuses(NextStatus nNext, OAStatus nOA) { m_nNextStatus = nNext, m_nOAStatus = nOA; }
    void SetFile(int bStart, int64_t nTarget, int64_t nCounter, int64_t nTail, int64_t nHold)
    {
        m_bOutputFileStart = bStart, m_nOutputFileTargetFrames = nTarget, m_nOutputFileCounter = nCounter;
        m_nOutputFileTail = nTail, m_nOutputFileHold = nHold;
    }
    void SetOutputPath(const std::string& s) { m_strOutputFile = CString(kw::Utf8ToUtf16(s).c_str()); }
    int64_t Post(OUTPUT_THREAD_INFO::EventType n, void* p = nullptr) { return StartOutputEvent(n, p, 1); }
    bool WaitIdle() { return m_OutputEvent.WaitDone(5000); }
    bool StatusLockHeld()
    {
        if (!m_csStatus.TryLock()) return true;
        m_csStatus.Unlock();
        return false;
    }
    // A shared field of a play record as the handler writes it.
    bool WaitShared(int32_t& n, int nValue)
    {
        std::unique_lock lock(m_OutputEvent.m_mutex);
        return m_OutputEvent.m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return LoadShared(n) == nValue; });
    }
    void SetTakeFrames(int64_t n) { m_nOutputFileTake = n; }
    // The play record's status as the handler writes it.
    bool WaitPlayStatus(int nStatus)
    {
        std::unique_lock lock(m_OutputEvent.m_mutex);
        return m_OutputEvent.m_cv.wait_for(lock, std::chrono::seconds(5),
                                           [&] { return LoadShared(m_pOAPlayInfo->status) == nStatus; });
    }
};

// The stage tests' fixture: the engine attached to a scripted output of
// type TOutput on a device, its log lines collected.
template <class TOutput>
class CStageTest : public ::testing::Test {
protected:
    void Attach(V::OutputDevice nDevice)
    {
        KwSetLumora3DRenderLibrary(&CMotionRender::Create, &CMotionRender::Release);
        m_pOut = new TOutput(m_video.LogLevel(), m_video.LogFlush());
        ASSERT_EQ(m_pOut->Open(0x02, 0, nullptr, nullptr, nullptr, nullptr), 0);
        m_pOut->pTake = &m_video.Play().take;
        m_pOut->pEvent = m_video.Info().pEvent;
        m_video.Attach(m_pOut, nDevice);
        m_video.SetLog(3, 0);
    }
    void TearDown() override
    {
        if (m_pOut) m_pOut->Release();
        m_video.Disconnect();
        KwSetLumora3DRenderLibrary(nullptr, nullptr);
    }
    bool HasLine(const std::string& s)
    {
        const auto l = m_log.Of("CKwVideo");
        return std::find(l.begin(), l.end(), s) != l.end();
    }

    outputtest::CLogLines m_log;
    COnAirVideo m_video;
    TOutput* m_pOut = nullptr;   // owned by the engine's thread record
};

} // namespace kwvideotest
