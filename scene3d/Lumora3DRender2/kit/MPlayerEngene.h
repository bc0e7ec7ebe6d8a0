#pragma once
// CMPlayerEngene: a movie file or a numbered still sequence played as a
// texture stream. A loader thread keeps a queue of decoded frames ahead of
// the picture through a player plug-in (CMPLibPlugin); once per output
// frame the render thread takes the due frame and uploads it into one of
// three GL textures. The operations' order binds: the motion editor calls
// engines made by the library's exports through this table.
//
// CMPlayerEngene_Entity is the one implementation. The GL operations run on
// the render thread with its context current; OpenFiles, CloseFiles and
// Terminate must not run on one engine at the same time as each other.

#include <GL/gl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/CString.h"
#include "platform/Event.h"
#include "scene3d/Lumora3DRender2/Semaphore_.h"

class CErrorRecoder;
class CMPLibPlugin;

// Start frame, loop start, loop end, end frame, loop count (negative:
// endless).
struct MPLAYER_RANGE {
    int nStart;
    int nLoopStart;
    int nLoopEnd;
    int nEnd;
    int nLoopCount;
};

// Where the 3D render library's revision of the player differs from this
// library's, each difference an option; the default is this library's.
struct MPLAYER_REVISION {
    // Initialize keeps the worker count of construction (32) instead of
    // taking its frame argument as the count.
    bool bFixedWorkerCount = false;
    // The loader's wait for a consumed frame while the ring is full.
    int nFullRingWaitMs = 8;
    // OpenFiles stops once more when the first stop left it playing.
    bool bOpenStopsTwice = false;
    // Whether "mov" files reach a movie host; without one they never open.
    bool bMovieHost = true;
    // The still plug-in's wait for a frame without an entry: polled every
    // 4 ms within the wait (else null at once).
    bool bStillPollsForEntry = false;
    // The still plug-in's folder open records a read error for an
    // unreadable first image.
    bool bStillFolderReadError = true;
    // The still plug-in's reduction thread runs above normal priority.
    bool bStillReductionAboveNormal = false;
    // ReleaseGL keeps the open source's size, so the next texture set-up
    // makes the textures again.
    bool bKeepSourceOnReleaseGL = false;

    // The 3D render library's revision; its plug-in folder is
    // "<library folder>/plugins".
    static MPLAYER_REVISION Render1()
    {
        MPLAYER_REVISION r;
        r.bFixedWorkerCount = true;
        r.nFullRingWaitMs = 4;
        r.bOpenStopsTwice = true;
        r.bMovieHost = false;
        r.bStillPollsForEntry = true;
        r.bStillFolderReadError = false;
        r.bStillReductionAboveNormal = true;
        r.bKeepSourceOnReleaseGL = true;
        return r;
    }
};

class CMPlayerEngene {
public:
    virtual void SetPluginFolder(const char16_t* pszFolder) = 0;
    virtual void SetTempFolder(const char16_t* pszFolder) = 0;
    virtual float GetConvertProgress() = 0;
    virtual int Initialize(int nFrames, int64_t nBudget) = 0;
    virtual int SetRingSize(int n) = 0;
    virtual int Terminate(const CStringArray* pPaths) = 0;
    virtual void SetSkipMode(int nMode) = 0;
    virtual void SetOption7(int a, int b) = 0;
    virtual void Reserved8() = 0;
    virtual void SetOption9(float a, float b, float c) = 0;
    virtual void SetImageA(const void* pPixels, int w, int h) = 0;
    virtual void SetOption11(int n) = 0;
    virtual void SetImageB(const void* pPixels, int w, int h) = 0;
    virtual void SetOption13(int n) = 0;
    virtual void SetOption14(int n) = 0;
    virtual void SetOption15(int n) = 0;
    virtual int SetAutoRun() = 0;
    virtual int ClearAutoRun() = 0;
    // Null or an empty list stops and closes the plug-in and answers 0.
    virtual int OpenFiles(const CStringArray* pPaths) = 0;
    virtual int CloseFiles() = 0;
    virtual int SetBufferCount(int n) = 0;
    virtual int SetLoadThreadCount(int n) = 0;
    virtual int GetBufferCount() = 0;
    virtual int GetBufferableFrames() = 0;
    virtual int GetFrameCount() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual float GetOption27() = 0;
    virtual int GetLoadingCount() = 0;
    virtual int GetLoadedBufferCount() = 0;
    virtual int GetDispFrame() = 0;
    virtual int IsPlaying() = 0;
    virtual int IsPaused() = 0;
    virtual int IsStopped() = 0;
    virtual int GetRingSize() = 0;
    virtual const int* GetQueueStats() = 0;
    virtual void SetRange(const MPLAYER_RANGE* pRange) = 0;
    virtual int Cue(int nClockMode, int nFrames, int nMilliseconds) = 0;
    virtual int Play(int nClockMode) = 0;
    virtual int SetSpeed(float fSpeed, float fFactor) = 0;
    virtual int SetHoldPoint(int n) = 0;
    virtual int AdvanceClock() = 0;
    virtual int Pause() = 0;
    virtual int Stop() = 0;
    virtual int Seek(int nFrame, int bRelative) = 0;
    virtual float GetFraction() = 0;
    virtual void SetFraction(float f) = 0;
    virtual int* SetPausePointCount(int n) = 0;
    virtual void SetPausePoint(int i, int nTick) = 0;
    virtual void SetUploadContext(void* pDC, void* pContext) = 0;
    virtual void ReleaseGL() = 0;
    virtual int Update(int bYield) = 0;
    virtual void TouchTextures() = 0;
    virtual GLuint GetTexture(int nOffset) = 0;
    virtual ~CMPlayerEngene() = default;
    virtual int SetLoadThreadPriority(int n) = 0;
    virtual int SetMemoryBudget(int64_t nBytes) = 0;
    virtual const CStringArray* GetPathList() = 0;
    virtual int GetLoadedCount() = 0;
    virtual void PrepareTextures(int w, int h, int nFormat, CKwEvent* pEvent) = 0;
};

class CMPlayerEngene_Entity final : public CMPlayerEngene {
public:
    static constexpr int64_t kDefaultBudget = 8510054400LL;   // 1,026 frames of 1920 x 1080 x 4
    static constexpr int64_t kMinBudget = 66355200LL;         // eight of them
    static constexpr int kLargePixels = 518400;               // above: through the unpack buffer
    static constexpr int64_t kMovieFrameBytes = 8294400;      // one 1920 x 1080 x 4 frame

    CMPlayerEngene_Entity(void* pOwner, CErrorRecoder* pRecoder, const MPLAYER_REVISION& revision = {});
    ~CMPlayerEngene_Entity() override;

    void SetPluginFolder(const char16_t* pszFolder) override { m_strPluginFolder = pszFolder; }
    void SetTempFolder(const char16_t* pszFolder) override { m_strTempFolder = pszFolder; }
    float GetConvertProgress() override;
    int Initialize(int nFrames, int64_t nBudget) override;
    int SetRingSize(int n) override;
    int Terminate(const CStringArray* pPaths) override;
    void SetSkipMode(int nMode) override { m_nSkipMode = nMode; }
    void SetOption7(int a, int b) override { m_nOption7[0] = a, m_nOption7[1] = b; }
    void Reserved8() override {}
    void SetOption9(float a, float b, float c) override { m_fOption9[0] = a, m_fOption9[1] = b, m_fOption9[2] = c; }
    void SetImageA(const void* pPixels, int w, int h) override { SetImage(0, pPixels, w, h); }
    void SetOption11(int n) override { m_nOption11 = n; }
    void SetImageB(const void* pPixels, int w, int h) override { SetImage(1, pPixels, w, h); }
    void SetOption13(int n) override { m_nOption13 = n; }
    void SetOption14(int n) override { m_nOption14 = n; }
    void SetOption15(int n) override { m_nOption15 = n; }
    int SetAutoRun() override;
    int ClearAutoRun() override;
    int OpenFiles(const CStringArray* pPaths) override;
    int CloseFiles() override;
    int SetBufferCount(int n) override;
    int SetLoadThreadCount(int n) override;
    int GetBufferCount() override { return m_nBufferCount; }
    int GetBufferableFrames() override;
    int GetFrameCount() override { return m_nFrameCount; }
    int GetWidth() override { return m_nWidth; }
    int GetHeight() override { return m_nHeight; }
    float GetOption27() override { return 0.0f; }
    int GetLoadingCount() override;
    int GetLoadedBufferCount() override;
    int GetDispFrame() override { return m_tex[m_nCurrent].nFrame; }
    int IsPlaying() override { return m_nState == 1 || m_nState == 3; }
    int IsPaused() override { return m_nState == 2; }
    int IsStopped() override { return m_nState == 0; }
    int GetRingSize() override { return m_nRingSize; }
    const int* GetQueueStats() override { return m_stats.data(); }
    void SetRange(const MPLAYER_RANGE* pRange) override;
    int Cue(int nClockMode, int nFrames, int nMilliseconds) override;
    int Play(int nClockMode) override;
    int SetSpeed(float fSpeed, float fFactor) override;
    int SetHoldPoint(int n) override { m_nHoldPoint = n; return 1; }
    int AdvanceClock() override;
    int Pause() override;
    int Stop() override;
    int Seek(int nFrame, int bRelative) override;
    float GetFraction() override;
    void SetFraction(float f) override { m_fFraction = f; }
    int* SetPausePointCount(int n) override;
    void SetPausePoint(int i, int nTick) override;
    void SetUploadContext(void* pDC, void* pContext) override;
    void ReleaseGL() override;
    int Update(int bYield) override;
    void TouchTextures() override;
    GLuint GetTexture(int nOffset) override;
    int SetLoadThreadPriority(int n) override;
    int SetMemoryBudget(int64_t nBytes) override;
    const CStringArray* GetPathList() override { return &m_paths; }
    int GetLoadedCount() override;
    void PrepareTextures(int w, int h, int nFormat, CKwEvent* pEvent) override;

    // ---- the 3D render library's texture path (its revision's own) ----
    // Texture steps ORed, repeated while fewer than two texture slots hold
    // a frame, at most 8; 0 without a plug-in. Render thread.
    int UpdateTextures();
    // One step: the state's frame taken, the textures set up, at most one
    // upload; a loader late while playing is waited for in 4 ms sleeps
    // (the platform clock's) for at most 10,000 ms.
    int TextureStep();
    // One unpack buffer and three textures at the source's format and size.
    void AllocateMovieTextures();
    // The current frame through the unpack buffer into the next slot.
    void UploadFrame(int nWaitMs) { UploadMovieFrame(nWaitMs, -1); }
    int GetShownFrame() { return GetDispFrame(); }
    float GetBlend() { return GetFraction(); }
    int GetLoadedTotal() { return GetLoadedCount(); }
    uint64_t GetStepCountForTest() const { return m_nUpdateCount; }
    GLuint GetUnpackBufferForTest() const { return m_nUnpackBuffer; }
    double GetPositionForTest() const { return m_dConsumedTime; }
    const MPLAYER_REVISION& GetRevision() const { return m_revision; }

    // Tests: the plug-in's maker in place of the built-in ones (bMovie,
    // buffer count, frame limit); the plug-in in use; the display frame
    // and play clock; the queue counters.
    using PluginMaker = std::function<CMPLibPlugin*(bool bMovie, int nBuffers, int nFrames)>;
    void SetPluginMakerForTest(PluginMaker fn) { m_fnMakerForTest = std::move(fn); }
    CMPLibPlugin* GetPluginForTest() { return m_pPlugin; }
    int64_t GetBudgetForTest() const { return m_nBudget; }
    int GetSeekRequestForTest() const { return m_nSeekRequest; }
    int GetDisplayFrameForTest() const { return m_nDisplayFrame; }
    int GetStateForTest() const { return m_nState; }
    int GetAutoRunForTest() const { return m_bAutoRun; }
    double GetPlayClockForTest() const { return m_dPlayClock; }
    int GetReadyForTest() const { return m_nReady.load(); }
    int GetConsumedForTest() const { return m_nConsumed.load(); }
    int GetRequestedForTest() const { return m_nRequested.load(); }
    const MPLAYER_RANGE& GetRangeForTest() const { return m_range; }

    // Large frames of a playing engine are copied by the loader thread into
    // staging unpack buffers, ahead of the render thread, which then only
    // uploads them (the copy into the player's own unpack buffer is left to
    // frames that found no staging buffer free). Tests: the copy the loader
    // makes (memcpy otherwise; called on the loader thread); staging off,
    // so that every frame takes the render thread's copy; the uploads made
    // from staging buffers. Set before the loader runs.
    static constexpr int kStages = 4;
    using StageCopy = std::function<void(void* pDst, const void* pSrc, size_t cb)>;
    void SetStageCopyForTest(StageCopy fn) { m_fnStageCopyForTest = std::move(fn); }
    void SetStagingForTest(bool bAllowed) { m_bStagingAllowed = bAllowed; }
    int GetStagedUploadsForTest() const { return m_nStagedUploads; }
    bool IsStagingForTest() const { return m_nStageBytes.load() > 0; }

private:
    // nStage: the staging buffer holding the ready frame's pixels, kNoStage,
    // or kTaken once the render thread took the entry.
    static constexpr int kNoStage = -1, kTaken = -2;
    struct CFrameInfo {
        std::atomic<int> nReadyFrame {0}, nRequestedFrame {0}, nReadyPause {-1}, nRequestedPause {-1};
        std::atomic<int> nStage {kNoStage};
    };
    // A staging buffer: free (the loader may fill it), filled (the pixels
    // of the frame an entry names; the loader wrote them) or uploading
    // (the render thread read it; free again once its fence is passed).
    enum { kStageFree = 0, kStageFilled = 1, kStageUploading = 2 };
    struct CStage {
        GLuint nBuffer = 0;
        void* pMapped = nullptr;
        std::atomic<int> nState {kStageFree};
        int nFrame = -1;
        void* pFence = nullptr;   // GLsync of the upload that read it
    };
    struct CTexEntry {
        int nFrame = -1;
        int nPause = -1;
        int bFallback = 0;
        GLuint nTexture = 0;
    };
    struct CImage {
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        GLuint nTexture = 0;
    };

    void SetImage(int i, const void* pPixels, int w, int h);
    void ResetPosition(int nClockMode);
    void StepCursor(float& fCursor, int& nLoops, float fStep) const;
    void LoaderThread();
    void LoaderPass();
    bool SerchPlugin(const CStringArray& paths);
    void DeletePluginLocked();
    // nStage: a staging buffer the loader filled with the frame
    // (TakeStage), uploaded instead of the plug-in's pixels; -1 none.
    void UploadFrame(int nFrame, int nWaitMs, int nStage);
    void UploadMovieFrame(int nWaitMs, int nStage);
    void AllocateTextures();
    void StepDisplayState(CMPLibPlugin* p, int idx, bool bAnyNegativeIsNoCue);
    void UploadDirtyImages();
    CTexEntry& NextUploadSlot(CMPLibPlugin* p, int nFrame);
    void MakeTextures(int w, int h, int nFormat, CKwEvent* pEvent, bool bZeroed);
    void YieldIfAsked();
    // Staging: made or remade for frames of cb bytes (render thread); the
    // ready entry written with a staging buffer when one is free, and the
    // queued entries that found none (loader thread, in its pass); the
    // staged buffer of the entry the render thread consumes; buffers whose
    // upload has passed made free again; everything dropped.
    void EnsureStages(int64_t cb);
    void ReleaseStages();
    int FillStageLocked(CMPLibPlugin* p, CFrameInfo& e, int nFrame, bool bQueued);
    void StageQueuedFrames(CMPLibPlugin* p, int nRing);
    int TakeStage(int idx, int nFrame);
    void UploadStage(int nStage);
    void RecycleStages(bool bFlush);
    void DropStageBindingsLocked();
    bool IsRunSet() { return m_runEvent.Wait(0) == WAIT_OBJECT_0; }
    float Rate() const { return m_fSpeed * m_fSpeedFactor; }

    // Configuration.
    CString m_strPluginFolder {u".\\plugins"};
    CString m_strTempFolder;
    int64_t m_nBudget = kDefaultBudget;
    int m_nBufferCount = 32;
    int m_nLoadThreads = 32;
    int m_nLoadPriority = -1;
    std::atomic<int> m_nSkipMode {0};
    void* m_pOwner;
    CErrorRecoder* m_pRecoder;
    int m_nOption7[2] = {}, m_nOption11 = 0, m_nOption13 = 0, m_nOption14 = 0, m_nOption15 = 0;
    float m_fOption9[3] = {};
    int m_bAutoRun = 0;

    // Media.
    CMPLibPlugin* m_pPlugin = nullptr;   // changed under the plug-in lock after the run event was reset
    bool m_bPluginOpen = false;
    CStringArray m_paths;
    std::atomic<int> m_nFrameCount {0}, m_nWidth {0}, m_nHeight {0}, m_nPixelFormat {0};

    // Play state and positions.
    std::atomic<int> m_nState {0};
    MPLAYER_RANGE m_range {0, 0, 0, 0, 1};
    int m_nRemainingLoops = 1;
    float m_fCursor = 0.0f;
    int m_nDisplayFrame = 0;
    int m_nDisplayPause = -1;
    int m_nLastUploaded = -1;
    int m_nSeekRequest = -1;
    std::atomic<float> m_fSpeed {1.0f}, m_fSpeedFactor {1.0f};
    double m_dPlayClock = 0.0;
    double m_dConsumedTime = 0.0;
    float m_fFraction = 0.0f;
    std::atomic<int> m_nHoldPoint {-1};
    std::vector<int> m_pausePoints;
    int m_nLastPausePassed = -1;
    int m_nTick = 0;
    std::atomic<int> m_nRingSize {2};
    std::atomic<int> m_nRequested {0}, m_nCompleted {0}, m_nReady {0}, m_nConsumed {0};
    std::unique_ptr<CFrameInfo[]> m_ring;
    int m_nRingEntries = 0;
    std::vector<int> m_stats;
    std::atomic<int> m_nPrerollTarget {0};
    uint64_t m_nUpdateCount = 0;
    MPLAYER_REVISION m_revision;

    // GL side.
    CTexEntry m_tex[3];
    int m_nCurrent = 0;
    int m_nAllocW = 0, m_nAllocH = 0, m_nAllocFormat = 0;
    GLuint m_nUnpackBuffer = 0;
    int64_t m_nUnpackBytes = 0;
    void* m_pUploadDC = nullptr;
    void* m_pUploadContext = nullptr;
    int m_bYield = 0;
    std::vector<uint8_t> m_fallback;
    CImage m_images[2];
    bool m_bImagesDirty = false;
    CSemaphore_ m_imageLock;

    // Thread side.
    std::thread m_loader;
    std::atomic<bool> m_bQuit {false};
    std::atomic<bool> m_bLoaderEnded {true};
    CKwEvent m_runEvent {TRUE, FALSE};
    CKwEvent m_prerollEvent {TRUE, FALSE};
    CKwEvent m_consumedEvent {TRUE, FALSE};
    CKwEvent m_autoEvent {TRUE, FALSE};
    CSemaphore_ m_loaderLock;
    CSemaphore_ m_pluginLock;

    // Staging buffers. The table (buffers, mappings, size) changes only
    // on the render thread under the stage lock; the loader fills buffers
    // only under it, so a buffer is never unmapped under its copy. The
    // render thread takes a filled buffer through its entry's atomic.
    CStage m_stages[kStages];
    std::atomic<int64_t> m_nStageBytes {0};
    int64_t m_nStagesRefused = 0;   // a size the driver gave no buffers for
    std::mutex m_stageLock;
    bool m_bStagingAllowed = true;
    int m_nStagedUploads = 0;
    StageCopy m_fnStageCopyForTest;

    PluginMaker m_fnMakerForTest;
};
