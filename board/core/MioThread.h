#pragma once
// The frame state of one output session: the channel's play state and
// position, its layer sources and compose order, the per-frame output that
// uploads the planes, builds each field's (or the frame's) layer list and
// hands it to the channel's output mixer at the board-clock time it goes
// out, the internal super (keying over live input) mode, the ring of CPU
// buffers through which live input reaches an OpenGL renderer, and the
// diagnostic counters. It runs no thread of its own: the session's copy
// thread calls OutputFrame once per frame tick.
//
// Locks, in the order they are taken: the frame lock (the whole per-frame
// output; the setters that change what the compositor does wait on it),
// the layer-preparation lock (the order's refresh, the layer preparation
// and the sound step), the field-output lock (the two field outputs of an
// interlaced frame), then a plane's own lock during its upload and an
// OpenGL buffer's lock while it is filled. The plane uploads' pool
// surfaces are taken before the frame lock, so that a dry pool's wait (up
// to a second per plane) holds no lock a control call needs. The values
// that callers write and the copy thread reads without a lock (play state,
// position, scrub, levels, switches) are atomic and relaxed: a change
// takes effect at the next tick and orders nothing else.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/core/ComposeLayer.h"
#include "platform/RowSplitter.h"
#include "platform/CriticalSection.h"
#include "outside/vboard/MvInterfaces.h"

class CAudioDirect;
class CEngineManager;
class CKw3DPBuf;
class CKw3DPBuf2;
class CKwfbCs;
class CMioSession;
class CMioTpInputOutput;

class CMioThread {
public:
    // The OpenGL ring: four buffers of one ARGB field (HD) or frame (4K).
    static constexpr int32_t kOpenGlBufferCount = 4;
    static constexpr uint32_t kOpenGlBufferBytesHd = 1920 * 540 * 4;
    static constexpr uint32_t kOpenGlBufferBytes4K = 3840 * 2160 * 4;
    static constexpr int kLogCounterCount = 30;
    static constexpr int kMaxLayers = 8;

    // What one field (or frame) hands the mixer, for tests.
    struct CLayerList {
        int32_t nKind;
        uint64_t nClock;
        int32_t nCount;
        IMvSurface* surfaces[kMaxLayers];
        float levels[kMaxLayers];
        int32_t codes[kMaxLayers];
        uint32_t formats[kMaxLayers];
        uint32_t polarities[kMaxLayers];
    };

    CMioThread();
    CMioThread(const CMioThread&) = delete;
    CMioThread& operator=(const CMioThread&) = delete;
    virtual ~CMioThread();

    bool _SetupThread(CMioSession* pSession, CEngineManager* pEngineManager);
    bool OutputFrame(uint32_t nFrame);
    // nKind: 1 first field, 2 second field, 4 frame.
    uint64_t GetNextClock(int32_t nKind);
    uint64_t _GetCaptureNextClockTime(int32_t nKind);

    // Play state: 1 stopped, 2 playing, 3 scrub, 4 paused.
    void Stop();
    void StopClear();
    void Pause();
    void Scrub(uint32_t nFrame);
    void SetChanged();
    int32_t GetState() const { return m_nState.load(std::memory_order_relaxed); }
    void SetState(int32_t nState) { m_nState.store(nState, std::memory_order_relaxed); }
    uint32_t GetPosition() const { return m_nPosition.load(std::memory_order_relaxed); }
    void SetPosition(uint32_t nPosition) { m_nPosition.store(nPosition, std::memory_order_relaxed); }
    uint32_t GetEndPosition() const { return m_nEndPosition; }
    uint32_t GetScrubTarget() const { return m_nScrubTarget.load(std::memory_order_relaxed); }
    bool IsScrubArmed() const { return m_bScrubArmed.load(std::memory_order_relaxed); }
    void SetScrubArmed(bool bArmed) { m_bScrubArmed.store(bArmed, std::memory_order_relaxed); }
    int32_t GetScrubRepeat() const { return m_nScrubRepeat.load(std::memory_order_relaxed); }
    void SetScrubRepeat(int32_t n) { m_nScrubRepeat.store(n, std::memory_order_relaxed); }
    bool IsChanged() const { return m_bChanged.load(std::memory_order_relaxed); }
    // Whether a frame tick in the present state outputs its frame: always
    // while playing or scrubbing and while caller-fed audio plays (mode 1),
    // otherwise unless Tch stop-mode control is on.
    bool IsFrameOutput() const;

    bool SetBackgroundBlack(bool bBlack);

    // Planes 0 to 3, movies 10 and 11; others are ignored.
    void SetPlaneFade(int32_t nPlane, bool bActive);
    void SetPlaneFadeLevel(int32_t nPlane, int32_t nField, float fLevel);

    bool SetInternalSuperMode(bool bOn, int32_t nKeyMode);
    bool GetInternalSuperMode() const { return m_bInternalSuper.load(std::memory_order_relaxed); }

    // Copies of a decoded surface into a new 4:2:2:4 surface of the pools;
    // *ppOut comes with a reference.
    HRESULT CopySurface4224I(uint32_t ePolarity, IMvSurface* pSource, IMvSurface** ppOut);
    HRESULT CopySurface4224(IMvSurface* pSource, IMvSurface** ppOut);

    // A still of the live input into a progressive 4:2:2:4 surface, by the
    // session's capture layout (MioThreadCapture.cpp): two fill-only
    // captures, the second carrying the key (_CaptureFrame2Channel); one
    // frame (progressive); two fields of one capture (interlaced). False
    // without a capture and on any failure, every surface taken given back.
    bool CaptureFrame(IMvSurface* pTarget);
    // The target takes the fill's 4:2:2 data and the key picture's luma as
    // its key. 10-bit: 32-bit words, fill bits 0-19 kept, the key in bits
    // 20-29 from the key word's luma v: trunc((v - 64) / 876 x 1023) within
    // 0..1023. 8-bit: groups of 24 bytes (16 of 4:2:2, then 8 key bytes),
    // key byte i from luma byte 2i: round((y - 16) / 219 x 255) within
    // 0..255. nBytes: the locked size of the three.
    static void MergeFillKey(const uint8_t* pFill, const uint8_t* pKey, uint8_t* pTarget, size_t nBytes,
                             uint32_t nBits);

    // Live DVE of input 0 (layer 91) or 1 (layer 92).
    HRESULT LiveDveEnable(int32_t nInput, int32_t x, int32_t y, int32_t w, int32_t h);
    HRESULT LiveDveDesable(int32_t nInput);
    HRESULT LiveDveStop(int32_t nInput, bool bStop);
    bool LiveDveGetEnable(int32_t nInput);
    bool LiveDveGetStop(int32_t nInput);

    // Switches.
    int GetLiveInputChannel() const { return m_nLiveInputChannel.load(std::memory_order_relaxed); }
    void SetLiveInputChannel(int nChannel);
    int GeGetDelayCount() const { return 0; }
    void SetDelayCount(int) {}
    bool GetOpenGlDirectOutput() const { return m_bOpenGlDirectOutput.load(std::memory_order_relaxed); }
    bool SetOpenGlDirectOutput(bool bOn);
    uint64_t GetOpenGlFieldCounter() const;
    int GetOpenGlVideoBufferNowIdx() const { return m_nOpenGlLastIndex.load(std::memory_order_relaxed); }
    void SetOpenGlBufferDisable(int nIndex);
    bool GetOpenGlBufferEnable(int nIndex) const;
    CCriticalSection* GetOpenGlBufferCriticalSection(int nIndex);
    uint8_t* GetOpenGlVideoBuffer(int nIndex) const;
    // Bytes of each buffer (0 until the first switch-on).
    uint32_t GetOpenGlVideoBufferSize() const;
    int GetOpenGlVideoBufferCount() const { return kOpenGlBufferCount; }
    bool GetOpenGlInputVideo() const { return m_bOpenGlInput.load(std::memory_order_relaxed); }
    void SetOpenGlInputVideo(bool bOn);
    bool GetTchStopModeControl() const { return m_bTchStopMode.load(std::memory_order_relaxed); }
    bool SetTchStopModeControl(bool bOn);
    bool GetTchLayerControl() const { return m_bTchLayer.load(std::memory_order_relaxed); }
    bool SetTchLayerControl(bool bOn);
    const uint32_t* GetLogCounter();
    // The copy and clock threads' entries of the block (7 to 9).
    void SetLogCounter(int nIndex, uint32_t nValue);
    unsigned GetTestCopySurfaceTime(int) const { return 0; }
    bool GetOutputNextSameOa() const { return m_bNextSameOa.load(std::memory_order_relaxed); }
    void SetOutputNextSameOa(bool bOn) { m_bNextSameOa.store(bOn, std::memory_order_relaxed); }

    // The layer sources and the compose order.
    CStream& PlaneStream(int n) { return m_planeStreams[n]; }
    CStream& MovieStream(int n) { return m_movieStreams[n]; }
    CStream& EfMovieStream(int n) { return m_efMovieStreams[n]; }
    CComposeLayer& GetComposeLayer() { return m_composeLayer; }
    CComposeLayer& GetWorkingComposeLayer() { return m_workLayer; }

    CMioSession* GetSession() const { return m_pSession; }
    CAudioDirect* GetAudioDirect() const { return m_pAudioDirect.get(); }
    CKw3DPBuf* Get3DPBuf() const { return m_p3DPBuf.get(); }
    CKw3DPBuf2* Get3DPBuf2() const { return m_p3DPBuf2.get(); }
    int64_t GetCaptureClockOffset() const { return m_nCaptureClockOffset; }
    const SMvResolutionInfo& GetResolution() const { return m_resolution; }
    uint8_t GetCardKind() const { return m_bCardKind; }
    // The binding the media players share.
    CMioTpInputOutput* GetInputOutput() const { return m_pInputOutput; }
    CEngineManager* GetEngineManager() const { return m_pEngineManager.p(); }
    int32_t GetBoardIndex() const { return m_nBoardIndex; }
    int32_t GetChannel() const { return m_nChannel; }
    int32_t GetCompositorIndex() const { return m_nCompositorIndex; }
    bool Is4K() const { return m_b4K != 0; }
    bool IsArgb() const { return m_bArgb != 0; }
    // Lets go of the picture movie nMovie's layer holds (its surfaces go
    // back to the pool), so the next frame is read anew.
    void ClearMovieOutput(int nMovie);

    // The locks, for the players that share them.
    CCriticalSection& FrameLock() { return m_csFrame; }
    CCriticalSection& LayerLock() { return m_csLayer; }
    CCriticalSection& FieldLock() { return m_csField; }

    // Tests: sees each layer list before it goes to the mixer.
    void SetLayerHookForTest(std::function<void(const CLayerList&)> fnHook) { m_fnLayerHook = std::move(fnHook); }
    // Tests: runs while the OpenGL buffer nIndex is being filled, under its
    // lock.
    void SetOpenGlFillHookForTest(std::function<void(int)> fnHook) { m_fnOpenGlFillHook = std::move(fnHook); }
    // Tests and benchmarks: every plane upload copies the whole plane.
    void SetFullUploadForTest(bool bFull) { m_bFullUpload = bFull; }
    // Rows copied by plane uploads since construction.
    uint64_t GetUploadedRowCount() const { return m_nUploadedRows.load(std::memory_order_relaxed); }

private:
    // What a pool surface holds of a plane: which plane, at which of its
    // write counts (0: nothing known).
    struct CUploadRecord {
        IMvSurface* pSurface;
        int32_t nPlane;
        uint64_t nWriteCount;
        // Per row the words outside which the surface holds 0, found as
        // the rows were copied and told to the board's mixer after each
        // upload, so that it does not read a caption plane's clear rows
        // every frame; empty when not known.
        std::vector<IMvSurfaceClearRows::CSpan> spans;
    };

    // The pool surfaces of one frame's plane uploads, taken before the
    // frame's locks: a plane that was asked for and has none timed out.
    struct CPlaneSurfaces {
        TMvSmartPtr<IMvSurface> surfaces[4];
        bool bAsked[4] = {};
        bool bUploaded[4] = {};
    };

    void TakePlaneSurfaces(CPlaneSurfaces& taken);
    void PrepareLayers(uint64_t nTime1, uint64_t nTime2, CPlaneSurfaces& taken);
    static void ClearPlaneSources(CStream& stream);
    void UploadPlane(int nPlane, uint64_t nTime, CPlaneSurfaces& taken);
    CStream* FadeStream(int32_t nPlane);
    void PrepareMovie(int nMovie, uint64_t nTime1, uint64_t nTime2);
    void PrepareEfMovie();
    void _OutputField(uint64_t nClock, int32_t nKind);
    void FillOpenGlBuffer(int32_t nKind);
    uint64_t NextSample(int32_t nKind, int64_t nOffset, uint64_t& nLast, uint64_t& nLastClock, bool bSequence,
                        const char16_t* pszTimeDown);
    CUploadRecord* FindRecord(IMvSurface* pSurface);
    // The capture steps; every surface they take is given back on failure.
    bool _CaptureFrame2Channel(IMvSurface* pTarget);
    bool CaptureSingleFrame(IMvSurface* pTarget);
    // Both fields of a capture into two capture-pool surfaces.
    bool ReadFields(int32_t nCapture, TMvSmartPtr<IMvSurface> (&fields)[2]);
    bool IsProgressiveScan() const { return m_resolution.eScanMode >= 3; }
    bool _CaptureSequenceTreeFields(int32_t nCapture, IMvSurface* pFirst, IMvSurface* pSecond);
    bool CopyFieldsInto(IMvSurface* pFirst, IMvSurface* pSecond, IMvSurface* pTarget);
    IMvSurface* PreferredSurface(int nPlane);

    // Binding.
    CMioSession* m_pSession = nullptr;
    TMvSmartPtr<CEngineManager> m_pEngineManager;
    CMioTpInputOutput* m_pInputOutput = nullptr;
    int32_t m_nCompositorIndex = 0;
    int32_t m_nCaptureIndex[2] = {0, 1};
    SMvResolutionInfo m_resolution {sizeof(SMvResolutionInfo), 1920, 1080, 10, 2, 5, 1};
    int32_t m_nBoardIndex = 0;
    int32_t m_nChannel = 0;
    int32_t m_b4K = 0;
    int32_t m_bArgb = 1;
    int32_t m_bSimul = 0;
    uint8_t m_bCardKind = 0;
    uint8_t m_bDviBufInp = 0;
    TMvSmartPtr<IMvClock> m_pClock;
    int64_t m_nTicksPerMs = 1;

    // Play state.
    std::atomic<int32_t> m_nState {1};
    std::atomic<uint32_t> m_nPosition {0};
    const uint32_t m_nEndPosition = 4294967295u;
    std::atomic<uint32_t> m_nScrubTarget {0};
    std::atomic<bool> m_bScrubArmed {false};
    std::atomic<int32_t> m_nScrubRepeat {0};

    // Clock.
    int64_t m_nClockOffset = 4;
    uint64_t m_nLastSample = 0;
    uint64_t m_nLastClock = 0;
    // The capture clock serves the copy thread and the callers' captures.
    CCriticalSection m_csCaptureClock;
    uint64_t m_nLastCaptureSample = 0;   // m_csCaptureClock
    uint64_t m_nLastCaptureClock = 0;    // m_csCaptureClock
    int64_t m_nCaptureClockOffset = 4;

    // Layer sources and order.
    CStream m_planeStreams[4];
    CStream m_movieStreams[2];
    CStream m_efMovieStreams[2];
    int32_t m_nEfMovieStreams = 1;
    bool m_bEfMovieReady = false;
    bool m_bMovieRead[2] = {false, false};
    uint32_t m_nMovieLastFrame[2] = {0, 0};
    TMvSmartPtr<IMvSurface> m_p3DSurface;
    CComposeLayer m_composeLayer;
    CComposeLayer m_workLayer;
    float m_fDefaultLevel = 1.0f;
    std::vector<CUploadRecord> m_uploads;
    CKwRowSplitter m_uploadSplitter {"MioUpload"};
    bool m_bFullUpload = false;
    // Counted by the copy thread, read by any.
    std::atomic<uint64_t> m_nUploadedRows {0};

    // Switches.
    std::atomic<int> m_nLiveInputChannel {0};
    std::atomic<bool> m_bInternalSuper {false};
    std::atomic<int32_t> m_nInternalSuperKey {0};
    std::atomic<bool> m_bOpenGlInput {false};
    std::atomic<bool> m_bOpenGlDirectOutput {false};
    std::atomic<bool> m_bTchStopMode {false};
    std::atomic<bool> m_bTchLayer {false};
    std::atomic<bool> m_bNextSameOa {false};
    std::atomic<bool> m_bChanged {false};

    // OpenGL input ring.
    // Allocated under the frame lock and freed only with the object; the
    // renderer reads the pointers from its own thread.
    std::atomic<uint8_t*> m_pOpenGlBuffers[kOpenGlBufferCount] = {};
    uint32_t m_nOpenGlBufferBytes = 0;
    std::atomic<uint8_t> m_bOpenGlFilled[kOpenGlBufferCount] = {};
    int m_nOpenGlWriteIndex = 0;
    std::atomic<int> m_nOpenGlLastIndex {0};
    CCriticalSection m_csOpenGl[kOpenGlBufferCount];

    // Movie audio hand-over.
    bool m_bMovieAudioReady = false;
    int32_t m_nMovieAudio = -1;

    CCriticalSection m_csFrame;
    CCriticalSection m_csLayer;
    CCriticalSection m_csField;

    std::array<std::atomic<uint32_t>, kLogCounterCount> m_counters {};
    uint32_t m_counterCopy[kLogCounterCount] = {};   // what GetLogCounter hands out
    CCriticalSection m_csCounters;

    std::unique_ptr<CKw3DPBuf> m_p3DPBuf;
    std::unique_ptr<CKw3DPBuf2> m_p3DPBuf2;
    std::unique_ptr<CAudioDirect> m_pAudioDirect;
    std::function<void(const CLayerList&)> m_fnLayerHook;
    std::function<void(int)> m_fnOpenGlFillHook;
};
