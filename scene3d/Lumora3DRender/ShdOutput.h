#pragma once
// The SHD output: one 3840 x 2160 picture (1920 x 1080 for the HD
// variant) converted on the GPU into the board's pixel format, read back
// through a ring of six pixel buffers and handed to the board front of
// the caller's link four frames after it was read. Optionally each frame
// is followed by an HD pass; every second one gives a 1920 x 1080
// interlaced frame of the last two pictures.
//
// The SHD picture is a framebuffer object on the render thread's main
// context (one share group here), so "making it current" binds it. A ring
// place is handed over only once it was read into: the first frames of a
// start have nothing older to hand.
//
// Threads: the render thread calls Create, BeginFrame, EndFrame and
// Destroy with its context current; the output thread only counts and
// paces (slot-free, output-idle events).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/Event.h"

class CTR57Simple;
class CR2FrameBuffer;

// What one read-back of the SHD output takes: pixels (BGRA words) and the
// bytes of the first plane.
struct SHD_READ_SIZE {
    int nWidth = 0, nHeight = 0;
    size_t nBytes = 0;
};
// HD passes 1920 x 1080; v210 ((w + 47) / 48) x 32 by 2h with the key
// plane after the fill plane; PA16 w by (h / 2) x 3; else w x h.
SHD_READ_SIZE ShdReadSize(int nFormat, int nWidth, int nHeight, bool bHdPass);

// The light sweep's settings and clock (uniforms of the conversion
// program).
struct SHD_LIGHT_SWEEP {
    int bOn = 0;
    int nKind = 0;
    float fTime = 0.0f;
    int nSweepMs = 5000, nPauseMs = 5000;
    int nRepeat = 0;                    // 0 endless
    int nDirection = 4;
    int nXorY = 0;
    float fCenterSize = 115.0f / 1920.0f;
    float fRimSize = 134.0f / 1920.0f;
    float afColour[4] = {10.5f, 10.5f, 10.5f, 0.0f};
    float fTilt = 0.2981130f;
    float fHeightSt = 0.3f, fHeightEd = 0.3f;
};
// One frame of the sweep: time += 30, the point along the sweep (0 once
// the repeats are done; reversed for directions 1 and 3).
float AdvanceLightSweep(SHD_LIGHT_SWEEP& s);

class CSHD_WaitInterface {
public:
    virtual ~CSHD_WaitInterface() = default;
    virtual int Wait() = 0;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
};

class CRender_SHD : public CSHD_WaitInterface {
public:
    static constexpr int kRing = 6;
    static constexpr int kMaxQueueDepth = 120;

    // pLink may be null: frames are read back but leave nowhere.
    explicit CRender_SHD(CTR57Simple* pLink, bool bHd = false);
    ~CRender_SHD() override;
    CRender_SHD(const CRender_SHD&) = delete;
    CRender_SHD& operator=(const CRender_SHD&) = delete;

    // GL resources on the current context; false when the picture buffer
    // could not be made (nothing is then drawn or handed).
    bool Create(int nSamples);
    void Destroy();
    bool IsCreated() const { return m_pPicture != nullptr; }
    void BeginFrame(int bHd);
    int EndFrame(int bCopy);
    void SetHlgUniforms(unsigned nProgram);
    void SetLightingUniforms(unsigned nProgram);

    // The output thread ("Lm3dShdOut", highest): started waiting for go.
    void StartOutputThread();
    void Go() { m_evGo.SetEvent(); }
    // State 0, waits for the thread to idle; then ends it.
    void StopOutputThread();
    void SetState(int n)
    {
        m_nState = n;
        m_evWork.SetEvent();
    }

    int Wait() override;
    int Lock() override;
    int Unlock() override;

    // Settings, set before Create.
    int m_nWidth = 3840, m_nHeight = 2160;
    int m_nFormat = 0;
    int m_bHlg = 0, m_bBt2020 = 0;
    float m_fGain = 0.265f;
    float m_fR = 0.5f, m_fA = 0.17883277f, m_fB = 0.28466892f, m_fC = 0.55991073f;
    std::atomic<int> m_bRepeat {0};
    int m_nQueueDepth = 24;
    int m_nFsaa = 0;
    bool m_bThreaded = false;
    SHD_LIGHT_SWEEP m_light;

    uint64_t Queued() const { return m_nQueued.load(); }
    uint64_t Sent() const { return m_nSent.load(); }
    int RingPosition() const { return m_nRing; }
    // The frame kind the hand-over of queued frame k recorded.
    int FrameKind(int k) const { return m_aKinds[k % kMaxQueueDepth]; }

    // Tests: sees each handed frame (board channel, first plane, second
    // plane or null, bytes of a plane, HD kind) before the board does.
    using FRAME_OBSERVER =
        std::function<void(int nChannel, const uint8_t* pData, const uint8_t* pSecond, size_t nBytes, int bHd)>;
    static void SetFrameObserverForTest(FRAME_OBSERVER fn);
    // Tests: whether the output thread asks for the context, and the event
    // it sets each time it counted a frame.
    bool YieldRequestedForTest() const { return m_bYield.load(); }
    CKwEvent& CountedEventForTest() { return m_evCounted; }

private:
    void OutputLoop();
    void HandOver(int nPlace);

    CTR57Simple* m_pLink = nullptr;
    std::mutex m_csShd;
    int m_bRepeating = 0;
    std::thread m_thread;
    std::atomic<bool> m_bStop {false};
    CKwEvent m_evStarted {TRUE, FALSE}, m_evGo {TRUE, FALSE}, m_evIdle {TRUE, FALSE}, m_evSlotFree {TRUE, FALSE},
        m_evCounted {TRUE, FALSE};
    CKwEvent m_evWork {FALSE, FALSE};   // a frame queued, the state changed or the stop
    CR2FrameBuffer* m_pPicture = nullptr;
    unsigned m_aBuffers[7] = {};
    int m_aMapped[kRing] = {};
    int m_aPlaceKind[kRing] = {};
    // Read into since Create: only those places are handed over.
    int m_aFilled[kRing] = {};
    size_t m_aPlaceBytes[kRing] = {};
    int m_nRing = 0;
    unsigned m_aHdTextures[2] = {}, m_a4kTextures[2] = {};
    unsigned m_nConversion = 0, m_nHdProgram = 0;
    int m_bHdMode = 0;
    std::atomic<uint64_t> m_nQueued {0}, m_nSent {0};
    uint64_t m_n4kPasses = 0, m_nHdPasses = 0;
    std::atomic<int> m_nInFlight {0};
    std::atomic<bool> m_bYield {false};
    std::atomic<int> m_nState {0};
    int m_aKinds[kMaxQueueDepth] = {};
};
