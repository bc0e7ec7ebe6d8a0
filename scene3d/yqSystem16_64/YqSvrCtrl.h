/*
 * Ties the caller's threads to a rendering thread through one object of virtual operations. Queued
 * operations become records that the core's thread executes, and those that need an answer wait
 * for a reply, while frame waits use the core's events and fall back on an alive check. The core
 * sees only the nested owner, through which it reads the parameters and reports check points, loop
 * counts and log lines. State touched by both sides is therefore atomic or has a lock of its own
 * in several places. Initialize has to run before any operation that needs the core, and Release
 * stops the thread before it frees what the thread uses.
 */
#pragma once
// The 3D server object: the parameter block it was made with, the command
// queue and core that Initialize makes, the log, the waits on rendered
// frames with their alive check, and the image-strip animations.

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "scene3d/yqSystem16_64/YqDit.h"
#include "scene3d/yqSystem16_64/YqHeartbeat.h"
#include "scene3d/yqSystem16_64/YqSvrOwner.h"
#include "scene3d/yqSystem16_64/YqSystem.h"
#include "scene3d/yqSystem16_64/wbx/YqWbxState.h"

class CqglVirtualRender;
class CyqCommandQueue;
class CyqSvrCore;
class CyqRecord;

// What a queued record with a reply writes back.
struct CyqReply;

class CyqSvrCtrl final : public CyqSystemEx {
public:
    // Goes into the start-up line of the log, next to the build date and time.
    static constexpr const char* kVersion = "1.6.01";

    // Only stores the parameters and remembers the current directory; the queue, the core and the
    // thread come with Initialize.
    explicit CyqSvrCtrl(const YQ_SYSTEM_PARAMS& params);
    ~CyqSvrCtrl();
    // The core holds the address of m_owner and of this object as its hook context, and m_owner
    // points back here. A copy would carry an owner that still points to the first object.
    CyqSvrCtrl(const CyqSvrCtrl&) = delete;
    CyqSvrCtrl& operator=(const CyqSvrCtrl&) = delete;

// The 3D server as its callers see it: one object of virtual operations in
// a fixed slot order, made and destroyed by the plain C exports at the
// end. The three levels declare operations only; a caller built against
    int Initialize() override;
    // Stops and joins the rendering thread, then frees the core, the queue and the abandoned
    // replies in that order. The result is 1 in every case.
    int Release() override;
    int ResetScene() override;
    CqglScene* LoadLocalScene(const char* pszPath) override;
    int DeleteScene(CqglScene* pScene) override;
    const char* GetSceneName(CqglScene* pScene) override;
    // The core starts out paused: its m_bPaused is 1 until it is cleared, and up to then the frame
    // number does not advance.
    int Play() override;
    int Pause() override;
    int Stop() override;
    int WaitRendering() override;
    int WaitNextRendering() override;
    // The core sets its start event at the top of every pass, before the queued commands run, and
    // does so while paused as well.
    void SetFrameStartEvent(CKwEvent* pEvent) override;
    // The end event follows the capture step, or the paused rendering. A pass refused by the frame
    // callback does not set it.
    void SetFrameEndEvent(CKwEvent* pEvent) override;
    // The core calls it on the rendering thread after the commands, with the number of the frame
    // before the increment, so the first call gets 0. Returning 0 skips the drawing for that pass,
    // and a callback that blocks holds up the whole loop.
    void SetFrameCallback(int (*pfn)(int nFrame)) override;
    void SleepIfMain(DWORD dwMilliseconds) override;
    int SetTestImage(const YQ_IMAGE_DESC* pImage) override;
    QGL_RENDER_TARGET* CreateMemoryRenderer(const YQ_MR_PARAMS* pParams) override;
    int DeleteMemoryRenderer(QGL_RENDER_TARGET* hRenderer) override;
    // The core treats both ends of the range as included and leaves out the interval's number of
    // frames between two captures; 0 takes every frame in the range.
    int StartMemoryRenderer(QGL_RENDER_TARGET* hRenderer, int nFirst, int nLast, int nInterval) override;
    int GetMemoryRendererFrameIndex() override;
    int StopMemoryRenderer() override;
    int BindScene(int nChannel, CqglScene* pScene) override;
    // A binding marked to clear before drawing gets a depth clear only, so the colours of the
    // scenes drawn earlier on that channel remain. A channel holds up to 256 bindings, drawn in
    // table order.
    int AddBindScene(int nChannel, CqglScene* pScene, int nClearBefore) override;
    int PushBinding() override;
    int PopBinding() override;
    int ActivateInput(int nChannel, int bOn) override;
    int SetTriggerTarget(int nTarget) override;
    int ResetTrigger(CqglScene* pScene) override;
    int GetAnimationGroupCount(CqglScene* pScene) override;
    int GetAnimationGroupValue(CqglScene* pScene, int nIndex) override;
    int TriggerByName(CqglScene* pScene, const char* pszName) override;
    int Trigger(CqglScene* pScene, int nIndex) override;
    int Trigger2PerByName(CqglScene* pScene, const char* pszName, float fPercent) override;
    int Trigger2Per(CqglScene* pScene, int nIndex, float fPercent) override;
    int Trigger2PerExByName(CqglScene* pScene, const char* pszName, float fFrom, float fTo, float fSpeed) override;
    int Trigger2PerEx(CqglScene* pScene, int nIndex, float fFrom, float fTo, float fSpeed) override;
    int TriggerScaleByName(CqglScene* pScene, const char* pszName, float fScale) override;
    int TriggerScale(CqglScene* pScene, int nIndex, float fScale) override;
    int GetTriggerStatusByName(CqglScene* pScene, const char* pszName) override;
    int GetTriggerStatus(CqglScene* pScene, int nIndex) override;
    int ReverseTriggerByName(CqglScene* pScene, const char* pszName, intptr_t nArgument) override;
    int ReverseTrigger(CqglScene* pScene, int nIndex, intptr_t nArgument) override;
    int Trigger2ByName(CqglScene* pScene, const char* pszName, int nFrom, int nTo) override;
    int Trigger2(CqglScene* pScene, int nIndex, int nFrom, int nTo) override;
    int Trigger3Ex(int nCount, YQ_TRIGGER3EX_ENTRY* pEntries) override;
    int GetImageCount(CqglScene* pScene) override;
    QGL_IMAGE_ENTRY* GetImageEntry(CqglScene* pScene, int nIndex) override;
    int GetImageWidthByName(CqglScene* pScene, const char* pszTag) override;
    int GetImageWidth(CqglScene* pScene, int nIndex) override;
    int GetImageHeightByName(CqglScene* pScene, const char* pszTag) override;
    int GetImageHeight(CqglScene* pScene, int nIndex) override;
    int DrawToImageByName(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                  int nWidth, int nHeight) override;
    int DrawToImage(CqglScene* pScene, int nIndex, const void* pPixels, int x, int y, int nWidth,
                            int nHeight) override;
    int ChangeAuxAssignByName(CqglScene* pScene, const char* pszTag, int nAux) override;
    int ChangeAuxAssign(CqglScene* pScene, int nIndex, int nAux) override;
    int SetImageMatrixByName(CqglScene* pScene, const char* pszTag, const float* pMatrix16) override;
    int SetImageMatrix(CqglScene* pScene, int nIndex, const float* pMatrix16) override;
    int GetImageSubXByName(CqglScene* pScene, const char* pszTag) override;
    int GetImageSubX(CqglScene* pScene, int nIndex) override;
    int GetImageSubYByName(CqglScene* pScene, const char* pszTag) override;
    int GetImageSubY(CqglScene* pScene, int nIndex) override;
    int HasSubImageByName(CqglScene* pScene, const char* pszTag) override;
    int HasSubImage(CqglScene* pScene, int nIndex) override;
    void* GetImageTextByName(CqglScene* pScene, const char* pszTag) override;
    void* GetImageText(CqglScene* pScene, int nIndex) override;
    int SetAnimationClip(int nChannel, const YQ_CLIP_DESC* pClip, int nArgument, int nValue) override;
    int SetMovieClip(int nChannel, const char* pszPath, int nValue, int nArgument) override;
    int PlayClip(int nChannel, int nValue, float fA, float fB, float fC) override;
    int GetClipStatus(int nChannel, int nValue) override;
    int StopClip(int nChannel) override;
    int DrawToImageByNameAgain(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y,
                                       int nWidth, int nHeight) override;
    int32_t SetDITAnimation(const YQ_DIT_STRIP* pStrip, CqglScene* pScene, const char* pszTag, int x, int y,
                                    int nFrame, int nMode) override;
    int PlayDITAnimation(int32_t hDit, int nFirst, int nLast, int nLoops, float fStep) override;
    int GetDITStatus(int32_t hDit, int nKind) override;
    int StopDITAnimation(int32_t hDit) override;
    int CloseDITAnimation(int32_t hDit) override;
    int GetCharacterCount(CqglScene* pScene) override;
    QGL_CHARACTER_ENTRY* GetCharacterEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualCharacter* GetCharacterByName(CqglScene* pScene, const char* pszName) override;
    CqglVirtualCharacter* GetCharacterByIndex(CqglScene* pScene, int nIndex) override;
    int ReplaceCharacter(CqglVirtualCharacter* pCharacter, CqglVirtualCharacter* pReplacement) override;
    int TriggerCharacter(CqglVirtualCharacter* pCharacter, int nIndex) override;
    int SetCharacterOffset(CqglVirtualCharacter* pCharacter, float px, float py, float pz, float rx, float ry,
                                   float rz, float sx, float sy, float sz) override;
    void* GetCharacterInfoAfterCommands(CqglVirtualCharacter* pCharacter) override;
    int SetGrid(float ox, float oy, float oz, float xLength, float xx, float xy, float xz, float yLength,
                        float yx, float yy, float yz) override;
    int SetCharPosOnGridByName(CqglVirtualCharacter* pCharacter, const char* pszTrigger, int bEnd, float a,
                                       float b, float c, float d) override;
    int SetCharPosOnGrid(CqglVirtualCharacter* pCharacter, int nTrigger, int bEnd, float a, float b, float c,
                                 float d) override;
    int GetAttributeCount(CqglScene* pScene) override;
    QGL_ATTRIBUTE_ENTRY* GetAttributeEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualAttribute* GetAttributeByIndex(CqglScene* pScene, int nIndex) override;
    CqglVirtualAttribute* GetAttributeByName(CqglScene* pScene, const char* pszName) override;
    int SetBaseColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a) override;
    int SetEmissionColorOffset(CqglVirtualAttribute* pAttribute, float h, float s, float v, float a) override;
    int GetShapeCount(CqglScene* pScene) override;
    QGL_NAMED_ENTRY* GetShapeEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualShape* GetShapeByName(CqglScene* pScene, const char* pszName) override;
    CqglVirtualShape* GetShapeByIndex(CqglScene* pScene, int nIndex) override;
    int ReplaceFont3D(CqglVirtualShape* pShape, const char* pszText, const char* pszFont, int nCodeA,
                              int nCodeB, int bFlag) override;
    int ShowFps(int bOn, intptr_t nA, intptr_t nB) override;
    int SetPreviewMode(int bPreview) override;
    int SetSystemClearColor(int nChannel, float r, float g, float b, float a) override;
    // The loop applies a channel's clear mode and colour with its first binding only; a channel
    // that is not drawn in a pass does not use them.
    int SetSystemClearMode(int nChannel, int bForce) override;
    int VioOptionalCommand(int nChannel, const char* pszText, intptr_t nArgument) override;
    const char* GetLastErrorText() override;
    // Reached from callers' threads and, through DitLog, from the rendering thread, so whatever it
    // touches must stand use from both at once.
    void Log(const char* pszFormat, ...) override;
    // Logging starts switched off and Initialize turns it on, so a setting made before Initialize
    // is overwritten there.
    int EnableLog(int bOn) override;
    void SetLogCallbackLevel(int nLevel) override;
    int WbxInitialize(intptr_t nUnused, const char* const* ppszFolder) override;
    int WbxBeginNext(CqglScene* pScene) override;
    int WbxEndNext() override;
    int WbxSetTransition(int nTransition, int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                 int nSecondTarget, int nBackground, int nOrder) override;
    int WbxSetTransitionDefault(int nTrigger, int nFrames, int nForeground, int nFirstTarget,
                                        int nSecondTarget, int nBackground, int nOrder) override;
    int WbxPlayTransition() override;
    int WbxGetTransitionStatus() override;
    int WbxGetTransitionCount() override;
    CqglScene* WbxGetTransitionScene(int nIndex) override;
    int WbxBindVideo(int nChannel, int nVideo) override;
    int WbxAddBindVideo(int nChannel, int nVideo, int nClearBefore) override;
    int WbxAssignVideoByName(int nVideo, const char* pszTag, int nAux) override;
    int WbxAssignVideo(int nVideo, int nIndex, int nAux) override;
    int WbxSetMappedClip(int nChannel, const char* pszPath, int nValue) override;
    int WbxDeleteMappedClip(int nChannel) override;
    int GetCameraCount(CqglScene* pScene) override;
    QGL_NAMED_ENTRY* GetCameraEntry(CqglScene* pScene, int nIndex) override;
    CqglVirtualCamera* GetCameraByName(CqglScene* pScene, const char* pszName) override;
    CqglVirtualCamera* GetCameraByIndex(CqglScene* pScene, int nIndex) override;
    QGL_CUSTOM_CAMERA* CreateCustomCamera(const void* pDescription16) override;
    int AssignCustomCamera(CqglVirtualCamera* pCamera, QGL_CUSTOM_CAMERA* pCustom, intptr_t nArgument) override;
    KwGLContext* GetRenderContext() override;
    KwGLContext* GetRenderContextAgain() override;
    KwGLSurface* GetDeviceContext() override;
    // The loop calls them only for channels 3 to 32 and only in the ordinary rendering, not for a
    // next-rendering request. They run on the rendering thread, one before the first scene and one
    // after the present.
    int SetChannelCallbacks(int nChannel, const YQ_CHANNEL_CALLBACKS* pCallbacks) override;
    void ClearChannelCallbacks(int nChannelIndex) override;
    int GetImageTextureValueByName(CqglScene* pScene, const char* pszTag) override;
    int GetImageTextureValue(CqglScene* pScene, int nIndex) override;
    int GetCameraSlotCount(CqglScene* pScene) override;
    void* GetCameraSlotEntry(CqglScene* pScene, int nIndex) override;
    void* GetCameraSlotByName(CqglScene* pScene, const char* pszName) override;
    void* GetCameraSlotByIndex(CqglScene* pScene, int nIndex) override;
    int GetCameraSlotMatrix(CqglScene* pScene, void* pEntry, void* pMatrix64) override;
    int SetObjectLocalOffset(CqglVirtualObject* pObject, float px, float py, float pz, float rx, float ry,
                                     float rz, float sx, float sy, float sz) override;
    int CallElement(void* pElement, intptr_t nArgument) override;
    int SetAnimationGroupPosition(CqglScene* pScene, int nIndex, float fPercent, int nA, int nB) override;
    void LogError(const char* pszFormat, ...) override;

    // ---- for the tests
    // Makes the rendering controller in place of the real one (set before
    // Initialize).
    CqglVirtualRender* (*m_pfnCreateRender)() = nullptr;
    // How long one frame wait, a status reply, an input or Trigger3Ex
    // reply and a draw reply are waited for (milliseconds).
    DWORD m_dwFrameWait = 5000;
    // Milliseconds, like the two below. Each is a plain limit for PushAndWait, which after a
    // time-out keeps the reply for a record that may still run.
    DWORD m_dwStatusWait = 500;
    DWORD m_dwInputWait = 1000;
    DWORD m_dwDrawWait = 5000;
    // The heartbeat record's name.
    std::u16string m_strHeartbeatName = u"YQS_Perf";
    // The server's own copy, which is also what the core reads through the owner.
    const YQ_SYSTEM_PARAMS& Params() const { return m_params; }
    // Null before Initialize and again after Release, so test it before use. The queue below
    // follows the same rule.
    CyqSvrCore* Core() const { return m_pCore.get(); }
    CyqCommandQueue* Queue() const { return m_pQueue.get(); }
    // Back to 0 with each Initialize. WaitFrame adds one for each frame that did not come,
    // including the first, which it only warns about.
    int TimeoutCount() const { return m_nTimeouts; }
    // The alive check on its own: 1 alive (or maybe), 0 dead or no core.
    int CheckAlive();
    // The customer transition mode's tables.
    const CyqWbxState& Wbx() const { return m_wbx; }

private:
    // What the core sees of this object.
    class COwner final : public IyqSvrOwner {
    public:
        explicit COwner(CyqSvrCtrl* p) : m_p(p) {}
        const YQ_SYSTEM_PARAMS& GetParams() const override { return m_p->m_params; }
        // Hands out the buffer itself, not a copy. The core passes it on to the render port as the
        // place for command texts, so it has to outlive the core.
        char* GetLastCommandText() override { return m_p->m_szLastCommand; }
        void SetCheckPoint(const char* pszText) override;
        // Called by the rendering thread once before its loop and once per completed pass, while
        // CheckAlive reads the counter from other threads.
        void IncrementLoopCounter() override { ++m_p->m_nLoopCounter; }
        void Log(const char* pszFormat, ...) override;
        const char* GetStartDirectory() const override { return m_p->m_szStartDirectory; }
        // Gives the address of a member, so it is not null; the core marks the heartbeat only
        // after a frame that was drawn unpaused.
        CyqHeartbeat* GetHeartbeat() override { return &m_p->m_heartbeat; }

    private:
        // Set once to the enclosing object and not owned.
        CyqSvrCtrl* m_p;
    };

    // Logging (YqSvrLog.cpp).
    void LogV(const char* pszFormat, va_list args);
    void EmitText(const char* pszText, bool bReport);
    void WriteLine(const char* pszLine, int nLevel);
    void ReportFrameRate(int nLevel);

    // Queues a record; false (and a "**" line) when the queue refused it.
    bool Push(const CyqRecord& record);
    // Queues a record with a reply event (and a result address when
    // nResultOffset is above 0) and waits for it: WAIT_OBJECT_0,
    // WAIT_TIMEOUT, or WAIT_FAILED when the record was refused. With
    // dwWait INFINITE the wait goes on in frame waits while the rendering
    // thread is alive.
    DWORD PushAndWait(CyqRecord& record, int nEventOffset, int nResultOffset, DWORD dwWait, const char* pszWhat,
                      int32_t* pResult = nullptr);
    // One wait on the frame-done event with its time-out handling; 1 when
    // the frame came, otherwise the time-out's result.
    int WaitFrame(const char* pszTag, bool* pTimedOut);
    // Writes the last command, the first 128 bytes of the queue, the loop counter and the latest
    // check point, to show where a stalled thread stands.
    void Dump();
    // The local-table index of a scene, or -1.
    int LocalIndex(CqglScene* pScene) const;
    // pszMissing is itself the log format and takes one string, the tag; a null tag is logged as
    // empty text. The core must exist, as it is used without a test.
    QGL_IMAGE_ENTRY* ImageByName(CqglScene* pScene, const char* pszTag, const char* pszMissing);
    QGL_IMAGE_ENTRY* ImageByIndex(CqglScene* pScene, int nIndex);
    // Points into the core's name table for a scene found there, so the text is valid only while
    // the core lives. Any other scene gives "(sub-scene)".
    const char* SceneName(CqglScene* pScene) const;
    int QueueTrigger(CqglScene* pScene, const char* pszName, int nIndex, float fFrom, float fTo, float fSpeed);
    int QueueTriggerScale(CqglScene* pScene, const char* pszName, int nIndex, float fScale);
    int QueueAux(CqglScene* pScene, const char* pszTag, int nAux);
    int DrawToImageTag(CqglScene* pScene, const char* pszTag, const void* pPixels, int x, int y, int nWidth,
                       int nHeight, bool* pTimedOut);
    // Static because the core calls it through a plain function pointer; pContext is the server
    // object. The same goes for StepAnimations.
    static bool ExtraCommand(void* pContext, uint16_t nCode, const uint8_t* pRecord);
    // Runs once in each pass that the frame callback lets through, paused or not, and returns at
    // once while the table is empty.
    static void StepAnimations(void* pContext, int nFrame);

    YQ_SYSTEM_PARAMS m_params;
    // Declared before the core, so it is destroyed after it; the core and its render port keep
    // using this address for logging.
    COwner m_owner {this};
    // Left to themselves, members are destroyed from the last to the first, which would take the
    // animations, the heartbeat and the queue away from a running thread. The destructor therefore
    // calls Release, which stops the thread first.
    std::unique_ptr<CyqSvrCore> m_pCore;
    std::unique_ptr<CyqCommandQueue> m_pQueue;
    // The remote command and console services are not part of this
    // system: no operation makes them, so Release has none to stop.
    char m_szLastError[512] = {};
    // Names the record executed last: ExtraCommand writes "SYSDITSTS" here for its own code, and
    // Dump prints it when frames stop coming.
    char m_szLastCommand[512] = {};
    std::mutex m_checkPointLock;
    // Written by the rendering thread several times per pass and read by Dump, both under
    // m_checkPointLock.
    char m_szCheckPoint[256] = {};
    // Stays empty when the current directory cannot be read, and holds at most 255 characters.
    char m_szStartDirectory[256] = {};
    std::atomic<int32_t> m_bLogEnabled {0};
    std::atomic<int32_t> m_nCallbackLevel {0};
    std::atomic<int32_t> m_nTriggerTarget {0};
    // The alive check.
    std::mutex m_aliveLock;
    // Tick of the last check that answered alive or maybe alive, in milliseconds; the 200 ms rule
    // counts from here.
    uint64_t m_nCheckTime = 0;
    // Tick of the latest CheckAlive call, whatever it answered.
    uint64_t m_nRequestTime = 0;
    // Loop count at the last check that found movement. An equal count 200 ms or more later means
    // that no pass was completed in between.
    int32_t m_nSeenLoops = 0;
    // Only tested for a difference, so running over does no harm: after 2,147,483,647 the atomic
    // goes on at -2,147,483,648, which still differs from the count seen before.
    std::atomic<int32_t> m_nLoopCounter {0};
    std::atomic<int32_t> m_nTimeouts {0};
    // The frame-rate window.
    std::mutex m_fpsLock;
    // Clock ticks per second, taken from the platform clock by Initialize, which resets this and
    // the three window fields together under m_fpsLock.
    int64_t m_nFrequency = 1;
    int64_t m_nWindowCounter = 0;
    SYSTEMTIME m_windowStart {};
    bool m_bWindow = false;
    CyqHeartbeat m_heartbeat;
    // Stepped by StepAnimations and asked for its status by ExtraCommand, both on the rendering
    // thread.
    CyqDitTable m_dit;
    CyqWbxState m_wbx;
    // The scene a video number names (1 to 6: the video scenes).
    CqglScene* WbxVideo(int nVideo) const;
    void WbxMapInput(CqglScene* pScene, const char* pszTag, int nInput);
    // Replies whose callers stopped waiting; their records may still run.
    std::mutex m_abandonedLock;
    // Grows with each reply that timed out and is emptied only by Release, once no queued record
    // can write to its event or result any more.
    std::vector<std::unique_ptr<CyqReply>> m_abandoned;
};
