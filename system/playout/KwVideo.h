#pragma once
// CKwVideo: the playout engine of one output line. Connecting it makes one
// output interface and one output command thread; from then on all work on
// the interface runs on that thread, and the engine's operations post one
// request at a time to it. Several engines form a multi-line group around a
// main engine whose line and layer table the sub lines join.
//
// Also here: the caption records of the two data slots, the static rules
// that size and normalise a loaded caption, and the texts of the engine's
// enumerations and option words for its log lines.
//
// Entry lines are information (line level 0) written at log level 2 and
// up; refusals are warnings (line level 1) through ReturnAddLog, threshold
// 2, unless the operation says otherwise.
//
// Lock order: the status lock, then m_MultiCriticalSection, then the
// thread's hand-shake lock.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrRecords.h"
#include "system/playout/KwVideoBase.h"
#include "system/playout/KwVideoData.h"
#include "system/playout/PlayoutWindows.h"

class CKWMonoBitmap;
class CKwOutputInterface;
class CKwVideoLayer;
class CLumora3DRender;
class CVyrAudioCtrl;
class CKwOutputTimer;
class CKwVac;
class CCGLock;

// The hand-shake between the engine and its output thread. Idle is done on
// and request off; the four transitions are made under the lock.
struct OUTPUT_THREAD_EVENT {
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Written under m_mutex; read without it only to spin briefly before
    // a wait, since most requests end within a few microseconds.
    std::atomic<bool> m_bRequest = false;
    std::atomic<bool> m_bDone = false;
    std::atomic<bool> m_bMessage = false;   // a message arrived for the thread's queue
    int* m_pLogLevel = nullptr;
    int* m_pLogFlush = nullptr;

    void Reset();    // request off, done off
    bool Post();     // request on, done off; false unless idle
    void Ready();    // request off, done on
    void Finish();   // request on, done on
    // Waits for done, at most dwMilliseconds (INFINITE: no bound).
    bool WaitDone(DWORD dwMilliseconds);
    bool IsDoneNow();
    // The thread's wait: true for a request, false for a message.
    bool WaitRequestOrMessage();
    void NotifyMessage();
};

class CKwVideo : public CKwVideoBase {
public:
    enum OutputDevice : int32_t {
        deviceNon = 0,
        deviceBoard = 1,
        deviceWindow = 2,
        deviceFile = 4,
        deviceBoard3D = 16,
        device3D = 32,
        device3D_HDMI = 33,
        device3D_TC200 = 34,
        deviceMultiChannelSub = 1024,
    };
    enum BackgroundMode : int32_t {
        modeLinear = 0,
        modeBlack = 1,
        modeColor = 2,
        modeImage = 3,
        modeLine1 = 4,
        modeLine2 = 5,
        modeLine3 = 6,
        modeLine4 = 7,
    };
    enum TDRenderMode : int32_t { modeRenderSkip = 1, modeRenderAll = 2 };
    // The kind of a caption by the extension of its event's file name.
    enum ActionType : int32_t {
        actionStill = 0,
        actionScroll = 1,
        actionZoom = 2,
        actionAnime = 3,
        actionMovie = 4,
        action3D = 5,
        actionLayer = 6,
        actionComposite = 8,
    };
    // How a caption of another size is fitted to the output.
    enum ConvertFormat : int32_t {
        formatNonConvert = 0,
        formatSidePanel = 0x1,
        formatSidePanel_L = 0x2,
        formatSidePanel_R = 0x4,
        formatUpDownCut = 0x8,
        formatAnamorphic = 0x10,
        format149SP = 0x20,
        format139SP = 0x40,
        formatLetterBox = 0x100,
        formatLetterBox_T = 0x200,
        formatLetterBox_B = 0x400,
        formatSidecut = 0x800,
        formatSqueeze = 0x1000,
        format149LB = 0x2000,
        format139LB = 0x4000,
        formatDownConvert = 0xFF00,   // a name only; it has no geometry
        formatFit = 0x10000,
    };

    // The caption kind of the event's file: 1 roll, 2 zoom, 3 animation,
    // 4 movie link, 5 3D scene, 6 layered, 8 composite, 0 a still picture.
    // The engine plays recorder material as a still picture, so 7 is never
    // answered.
    static int GetEventPathType(const VYR_EVENT_INFO_W* pInfo);
    // Splits the event's file name (at most 40 characters) into drive,
    // folder, base name and extension, each cut to the size given in
    // characters; a null buffer is not written. All four are empty when one
    // part does not fit its buffer.
    static void SplitEventPath(const VYR_EVENT_INFO_W* pInfo, char16_t* pDrive, size_t nDrive, char16_t* pDir,
                               size_t nDir, char16_t* pFname, size_t nFname, char16_t* pExt, size_t nExt);
    // Splits a multi-line option word: mode (bits 0-3); with mode 0 the
    // other four are 1. Otherwise line (bits 4-7) and layer (bits 8-11) are
    // 1 to 4 for field values 0 to 3, lines (bits 12-15) and layers per line
    // (bits 16-19) 1 to 4 for field values 1 to 4; any other field value
    // gives 0, which the connect refuses.
    static void SplietMultiOption(DWORD dwOption, int& nMode, int& nLine, int& nLayer, int& nMaxLines,
                                  int& nMaxLayers);

    // ---- Conversion of a loaded caption to the output size ----
    // Sizes are in pixels; every scaling forms its product before the
    // division and truncates toward zero.

    // The caption's size by caption format; 0 outside 0 to 5.
    static int GetBaseImageSizeW(int nFormat);
    static int GetBaseImageSizeH(int nFormat);
    // The geometry of fitting a caption of nBaseFormat to the record's
    // output: the target box (x, y, w, h) on the output, the conversion and
    // its smoothing passes. 0, with a line, when a size is unknown or the
    // conversion has no geometry.
    static int GetResizeInfo(const NEXT_LOAD_INFO* pInfo, int nBaseFormat, int& nBaseW, int& nBaseH, int& nOutW,
                             int& nOutH, int& x, int& y, int& nTargetW, int& nTargetH, int& nConvert,
                             int& nSmooth);
    // The canvas a roll is scaled onto, the roll's place on it and its
    // scaled size, from the target box of GetResizeInfo. Returns 1.
    static int CalcResizeRollImage(const VYR_SCROLL_INFO_W* pScroll, int& nCanvasW, int& nCanvasH, int& nOffsetX,
                                   int& nOffsetY, int& nScaledW, int& nScaledH, int nBaseW, int nBaseH, int nOutW,
                                   int nOutH, int x, int y, int nTargetW, int nTargetH);
    // The slot's pictures converted to the output: 0, or 1 on failure.
    static int ThreadNext_ResizeImage(NEXT_LOAD_INFO* pInfo, CKWFrameBuffer* pSrcOA, CKWFrameBuffer* pSrcNext,
                                      CKWFrameBuffer* pDstOA, CKWFrameBuffer* pDstNext);
    static int ThreadNext_Layer_ResizeImage(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, CKWFrameBuffer* pSrc,
                                            CKWFrameBuffer* pDst);
    // The source scaled to nScaledW x nScaledH, placed at (x, y) on a
    // cleared canvas (cut at its edges) and smoothed nSmooth times into
    // the target. The source is emptied. 1, or 0 when a picture cannot be
    // made.
    static int ThreadNext_ResizeImg_Tga(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int nSmooth, int x, int y,
                                        int nScaledW, int nScaledH, int nCanvasW, int nCanvasH);
    // The slot's records converted: 0, or 1 when GetResizeInfo fails.
    static int ThreadNext_ResizeDat(NEXT_LOAD_INFO* pInfo);
    static int ThreadNext_Layer_ResizeDat(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer);
    // A roll keeps its running time: its speed follows its new length.
    static void ThreadNext_ResizeDat_Scroll(VYR_SCROLL_INFO_W* pScroll, int nBaseW, int nBaseH, int nOutW, int nOutH,
                                            int x, int y, int nTargetW, int nTargetH);
    static void ThreadNext_ResizeDat_Slide(VYR_SLIDE_INFO* pSlide, int nCount, int nBaseW, int nBaseH, int nOutW,
                                           int nOutH, int x, int y, int nTargetW, int nTargetH);
    static void ThreadNext_ResizeDat_Anime(VYR_ANIME_INFO_W* pAnime, int nCount, int nBaseW, int nBaseH, int nOutW,
                                           int nOutH, int x, int y, int nTargetW, int nTargetH);

    // ---- Normalisation of a loaded caption and the next info picture ----

    // Makes the slot playable on this connection: kinds and effects it
    // cannot play, timings halved by the caption's timing mode, the loop
    // count, and transparent pixels cleared for key-0 modes 1 and 3.
    static void CheckDataInfo(DATA_INFO* pData, int bMovieUse, int b3DUse, DWORD dwKey0Mode, int nLoopCount,
                              int nStartWaitMode);
    static void CheckDataInfoLayer(DATA_LAYER_INFO* pLayer, int bMovieUse, int b3DUse, DWORD dwKey0Mode,
                                   int nLoopCount, int nStartWaitMode, int nTimingMode);
    // Repeats for the animation items without a repeat count so that all
    // of them end on the same frame.
    static void AnimeCommonMultiple(VYR_ANIME_INFO_W* pAnime, int nCount, int nUnused);
    static void GetTakeInfo(const VYR_EVENT_INFO_W* pEvent, int& bNoTake, int& nTakes, int& bSound);
    // The slot's next info picture: the title in its box and the take
    // information at its anchor, or no picture when neither is drawn.
    static void MakeNextInfoImage(NEXT_LOAD_INFO* pInfo);
    // Set bits in dwSetColor, clear bits in dwClearColor; nothing unless the
    // whole bitmap fits in the target.
    static void MonoBmpCopy(CKWFrameBuffer* pDst, const CKWMonoBitmap* pBitmap, int x, int y, DWORD dwClearColor,
                            DWORD dwSetColor);
    // The sub picture of a slide caption that starts from it: the base
    // picture with every in-slide start rectangle cleared. Returns 1.
    static int MakeSubImage(CKwOutputInterface* pInterface, DATA_INFO* pData);

    // ---- Texts of the enumerations and option words. A null text has no
    // entry; the joins write it empty ----
    static const char16_t* GetTextOutputDevice(int nDevice);
    static const char16_t* GetTextBackgroundMode(int nMode);
    static const char16_t* GetTextTDRenderMode(int nMode);
    static const char16_t* GetTextConvertFormat(int nFormat);
    static const char16_t* GetTextOutputOption_Format(DWORD dwOption);
    static const char16_t* GetTextOutputOption_Anti(DWORD dwOption);
    static const char16_t* GetTextOutputOption_OptMovie(DWORD dwOption);
    static const char16_t* GetTextOutputOption_Opt3D(DWORD dwOption);
    static const char16_t* GetTextOutputOption_OptSpeed(DWORD dwOption);
    static const char16_t* GetTextOutputOption_OptDivScr(DWORD dwOption);
    static const char16_t* GetTextOutputOption_Status3D(DWORD dwOption);
    static const char16_t* GetTextOutputOption_OptKey0(DWORD dwOption);
    static const char16_t* GetTextOutputOption_OptNext(DWORD dwOption);
    static CString GetTextOutputOption(DWORD dwOption);
    static const char16_t* GetTextMultiOption_Mode(DWORD dwOption);
    static const char16_t* GetTextMultiOption_Line(DWORD dwOption);
    static const char16_t* GetTextMultiOption_Layer(DWORD dwOption);
    static const char16_t* GetTextMultiOption_MaxLine(DWORD dwOption);
    static const char16_t* GetTextMultiOption_MaxLayer(DWORD dwOption);
    static CString GetTextMultiOption(DWORD dwOption);
    static const char16_t* GetTextOutputFileOption_OutputCannel(int64_t nOption);
    static const char16_t* GetTextOutputFileOption_Background(int64_t nOption);
    static const char16_t* GetTextOutputFileOption_OutputFps(int64_t nOption);
    static const char16_t* GetTextOutputFileOption_Aspect(int64_t nOption);
    static const char16_t* GetTextOutputFileOption_Quality(int64_t nOption);
    static CString GetTextOutputFileOption(int64_t nOption);

    // ---- The output command thread's records ----

    struct OUTPUT_FILE_SNAPSHOT {
        int32_t bWriting;
        const CString* pPath;
        int64_t nOption;
        int64_t nStartNumber;
        int64_t nTargetFrames;
        int64_t nLeadInFrames;
        int64_t nHoldFrames;
        int64_t nTailFrames;
        int64_t nTakeFrames;
        int32_t nWidth;
        int32_t nHeight;
        int64_t* pCounter;
        int64_t nTimeCode[4];   // hours, minutes, seconds, frames
        int64_t nExtended[8];
    };

    struct OUTPUT_THREAD_INFO {
        enum EventType : int32_t {
            eventNon = 0,
            eventConnect = 1,
            eventDisconnect = 2,
            eventBackground = 3,
            event3DRenderMode = 4,
            eventOAEffSet = 5,
            eventOAPlay = 6,
            eventOAClear = 7,
            eventOutSet = 8,
            eventOutPlay = 9,
            eventOutClear = 10,
            eventOAImageClear = 11,
            eventCaptureStart = 12,
            eventCaptureEnd = 13,
            eventCaptureLine = 14,
            eventCaptureFreeze = 15,
            eventCaptureUnFreeze = 16,
            eventCaptureImage = 17,
            eventInstantPut = 18,
            eventRenderStart = 19,
            eventRenderEnd = 20,
            eventCommandDebug = 255,
        };
        OUTPUT_THREAD_EVENT* pEvent = nullptr;
        EventType nEventType = eventNon;
        void* pEventData = nullptr;
        int64_t nResult = 0;            // 0 done, non-zero failed
        int64_t nError = 0;             // the failing handler's result code
        int32_t bStop = 0;
        CKwVideoLayer* pVideoLayer = nullptr;
        CKwOutputInterface* pOutputInterface = nullptr;  // owned
        OutputDevice nConnectDevice = deviceNon;
        OutputDevice nActualDevice = deviceNon;
        DWORD dwOption = 0;
        int* pLogLevel = nullptr;
        int* pLogFlush = nullptr;
        int* pNextPreviewMode = nullptr;
        OUTPUT_FILE_SNAPSHOT file{};
        int64_t nPendingPut = 0;        // 0 none, 1 after the request, 2 by the on-air stage
        CKWFrameBuffer* pPutImage1 = nullptr;  // owned
        CKWFrameBuffer* pPutImage2 = nullptr;  // owned
        CCriticalSection csPut;         // the pending flag and both pictures
    };

    struct CONNECT_INFO {
        OutputDevice nDevice;
        DWORD dwOption;
        DWORD dwMultiOption;
        CKwVideo* pMainVideo;
        HWND hWnd1;
        HWND hWnd2;   // or the engine's own dialog
        HWND hWnd3;
        HWND hWnd5;
        POINT ptDvi;
    };

    struct BACKGROUND_INFO {
        BackgroundMode nMode;
        DWORD dwColor;
        CKWFrameBuffer* pImage;
    };

    // The capture record: the data of the capture requests.
    struct CAPTURE_INFO {
        CaptureStatus nStatus;
        OutputLine nOutputLine;
        InputLine nInputLine;
        CKWFrameBuffer fbCapture;
        CKWFrameBuffer fbFreeze;
        CKWFrameBuffer* pTarget;
    };

    // ---- The engine object ----

    CKwVideo();
    ~CKwVideo() override;
    CKwVideo(const CKwVideo&) = delete;
    CKwVideo& operator=(const CKwVideo&) = delete;

    int64_t SetEnableMovieAudio(int bEnable, int bApply) override;
    int GetEnableMovieAudio() override;
    void OpenDebugWindow() override;
    void CloseDebugWindow() override;
    int64_t Disconnect() override;
    int IsConnected() override;
    int64_t CaptureStart(OutputLine nOutput, InputLine nInput) override;
    int64_t CaptureEnd() override;
    int64_t CaptureLine(InputLine nInput) override;
    int64_t CaptureFreeze(int bField) override;
    int64_t CaptureUnFreeze() override;
    int64_t CaptureImage(CKWFrameBuffer* pImage) override;
    int64_t NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath) override;
    int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath) override;
    int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char* pszPath) override;
    int64_t NextCancel() override;
    int64_t NextClear() override;
    NextStatus NextCheckStatus() override;
    int64_t NextChangeEffect(int n1, int n2, int n3, int n4, int n5, int n6) override;
    int64_t OASet() override;
    int64_t OAEffectSet() override;
    int64_t OAPlay(int nStartMode) override;
    int64_t OATake(TakeMode nTake) override;
    int64_t OACancelReset() override;
    int64_t OAClear() override;
    OAStatus OACheckStatus() override;
    int64_t OAOutSet() override;
    int64_t OutPlay() override;
    int64_t OutClear() override;
    int OutCheckPlay() override;
    OutStatus OutCheckStatus() override;
    int64_t OAImageClear() override;
    int64_t OAScrollChangeSpeed(int nPixels) override;
    int64_t OAStandbyChangePosPrv(POINT pt) override;
    int64_t OAStandbyChangePos(POINT pt) override;
    int64_t InstantPut(CKWFrameBuffer* pImage) override;
    int CheckVideoMemory(int nWidth, int nHeight, int nCount) override;
    int64_t EnableOutput(int bEnable) override;

    // ---- Connection ----
    // The windows are message targets: hWnd1 the owner, hWnd2 the output
    // window (null for a window device: the engine makes its preview), hWnd4
    // only recorded; pMainVideo only for a sub line.
    int64_t Connect(OutputDevice nDevice, DWORD dwOption, DWORD dwMultiOption, HWND hWnd1, HWND hWnd2, HWND hWnd3,
                    HWND hWnd4, HWND hWnd5, CKwVideo* pMainVideo);
    OutputDevice GetOutputDevice() const { return m_nOutputDevice; }
    OutputDevice GetOutputMainDevice() const;
    DWORD GetOutputOption() const { return m_dwOutputOption; }
    DWORD GetOutputMultiOption() const { return m_dwMultiOption; }
    // The stored multi option's fields; 0 for a single line.
    int GetMultiLine() const;
    int GetMultiLayer() const;
    int GetMultiLineMax() const;
    int GetMultiLayerMax() const;
    static int GetDeviceMaxLine(OutputDevice nDevice);
    static int GetDeviceMaxLayer(OutputDevice nDevice);
    static int GetDeviceMaxChannel(OutputDevice nDevice);
    // The output size of the stored option's format; 0 x 0 for none.
    CSize GetScreenSize() const;
    // The group table of a main engine, line and layer 1 to 4.
    int AttachMultiLayer(int nLine, int nLayer, CKwVideo* pVideo);
    int DetachMultiLayer(int nLine, int nLayer);
    // 0 out of range, 2 taken, 1 free.
    int CheckBlankMultiLayer(int nLine, int nLayer);

    // ---- Settings the stages read ----
    void SetStartDelayFrame(int nAll, int nCut) { m_nStartDelayFrameAll = nAll, m_nStartDelayFrameCut = nCut; }
    int GetStartDelayFrame_All() const { return m_nStartDelayFrameAll; }
    int GetStartDelayFrame_Cut() const { return m_nStartDelayFrameCut; }
    int64_t SetStartWaitMode(int nMode);
    // Below -1 stores -1.
    void SetNextLoadLoopCnt(int nCount) { m_nNextLoadLoopCnt = nCount < -1 ? -1 : nCount; }
    int GetNextLoadLoopCnt() const { return m_nNextLoadLoopCnt; }
    void SetNextPreviewMode(int nMode) { m_nNextPreviewMode = nMode; }
    int GetNextPreviewMode() const { return m_nNextPreviewMode; }
    // A face of 32 characters or more is cut to its first 31.
    void SetNextTitle(const char16_t* pszFace, int32_t nHeight, uint32_t dwColor, int32_t x, int32_t y, int32_t nWidth,
                      int32_t nBoxHeight, uint32_t dwBoxColor);
    void SetNextInfo(const char16_t* pszFace, int32_t nHeight, uint32_t dwColor, uint32_t dwBackColor, int32_t x,
                     int32_t y, int32_t nAlign);
    void SetQGLPluginFolder(const char16_t* pszPath);
    void SetQGLTransitionFolder(const char16_t* pszPath);
    void SetQGLInfo(const char16_t* pszPluginFolder, const char16_t* pszTransitionFolder);
    void SetOutputDviPos(POINT pt1, POINT pt2) { m_ptDviPos[0] = pt1, m_ptDviPos[1] = pt2; }
    int64_t SetConvertSD__Up(ConvertFormat nFormat, int nSmooth, int bArea);
    int64_t SetConvertSDW_Down(ConvertFormat nFormat, int nSmooth);
    int64_t SetConvertHD__Down(ConvertFormat nFormat, int nSmooth);

    int64_t GetOutputLastError() const { return m_OutputInfo.nError; }
    BackgroundMode GetBackground() const { return m_nBackgroundMode; }
    TDRenderMode Get3DRenderMode() const { return m_n3DRenderMode; }

    // ---- The next slot ----
    DATA_INFO* GetNextDataInfo() { return &m_DataInfo[m_nNextSlot]; }
    CKWFrameBuffer* GetNextImageOA() { return &m_fbImageOA[m_nNextSlot]; }
    CKWFrameBuffer* GetNextImageNext() { return &m_fbImageNext[m_nNextSlot]; }
    CKWFrameBuffer* GetNextImageNext2() { return &m_fbImageNext2[m_nNextSlot]; }
    DATA_LAYER_INFO* GetNextLayerInfo() { return m_pLayerInfo[m_nNextSlot]; }
    CKWFrameBuffer* GetNextLayerImage() { return m_pLayerImage[m_nNextSlot].get(); }
    CKWFrameBuffer* GetNextImageScroll() { return m_pScrollImage[m_nNextSlot].get(); }
    // 100 arrays of 100 pieces, array i at i x 100.
    CKWFrameBuffer* GetNextLayerImageScroll() { return m_pLayerScrollImage[m_nNextSlot].get(); }

    // ---- The output interface, while connected; null or 0 otherwise ----
    CKwOutputInterface* GetOutputInterface();
    CLumora3DRender* Get3DRender();
    CKwVac* GetVideoBord();
    CVyrAudioCtrl* GetAudioCtrl();
    CKwOutputTimer* GetTimerClass();
    int SetTimerLayerMode(int nMode);
    void Lock3DRender();
    void Unlock3DRender();
    void ChangeWindowSize(RECT rect);
    void PreviewRedraw();

    // Serialises the connects and disconnects of every engine.
    static CCriticalSection m_MultiCriticalSection;

    // Drains the calling thread's message queue.
    static void MessageLoop(OUTPUT_THREAD_INFO* pInfo);

    // ---- The on-air stage (KwVideoOnAir.cpp, KwVideoOAPlay.cpp) ----
public:
    // The on-air play record. The output thread writes status and take
    // while a play runs and the caller writes take under the status lock;
    // both are only touched as atomic 32-bit values, and every store is
    // followed by a wake-up of the thread hand-shake's condition, which
    // both sides wait on.
    struct OA_PLAY_INFO {
        int32_t mode;            // OAPlay's start mode, 0 to 3; 0 for an effect set-up
        int32_t take;            // a TakeMode; the handler sets it back to 0 once acted on
        int32_t kind;            // 2 effect set-up, 6 play
        int32_t status;          // the live on-air status
        DATA_INFO* data;         // the on-air slot
        int32_t startDelay;      // frames before a play starts
        int32_t cutStartDelay;   // in its place for a cut
        int32_t started;         // 1 once the caption reached the output
    };

    int GetOAStart();
    // Take segments of a set of sub-image steps: the steps that end a
    // segment (take marker 1), plus one when the last step does not.
    static int GetSlideTakeCount(const VYR_SLIDE_INFO* pSteps, int nCount);
    // One output frame of an on-air play: false after a failed wait, whose
    // code is then in the thread record's error.
    static bool OAWaitFrame(OUTPUT_THREAD_INFO* pInfo, OA_PLAY_INFO* pPlay, int bFlag);

protected:
    static uint32_t ThreadOAEffSet(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadOAPlay(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadOAClear(OUTPUT_THREAD_INFO* pInfo);
    // The caller holds the status lock in all three.
    int64_t OANewStatus();
    void OAStopThread();
    void OAAfterStopThread(int64_t nResult);
    // Waits for the output thread's current request to end: 60 s, 240 s
    // more, then without bound, each time-out logged.
    void WaitOutputThreadDone();
    // The call text's line and the tests before the status lock: not
    // connected, then (with bCaptureTest) capturing. 0 to proceed.
    int64_t OAEntry(const CString& strCall, bool bCaptureTest);
    // The play record's take, written by the caller.
    void OAStoreTake(int32_t nTake);
    // Waits on the hand-shake's condition until fnDone holds or the
    // request ended, at most 10 ms on the clock.
    template <class Pred>
    void OAWaitChange(Pred fnDone);

    std::unique_ptr<OA_PLAY_INFO> m_pOAPlayInfo = std::make_unique<OA_PLAY_INFO>();
    // ---- end of the on-air stage ----

    // ---- The Out stage (KwVideoOut.cpp, KwVideoOutPlay.cpp) ----
public:
    // What the out effect needs, copied from the on-air slot so that the
    // next caption may already load into the other slot. Zeroed as a whole
    // before each fill.
    struct OUT_DATA_INFO {
        VYR_EVENT_INFO_W event;
        VYR_SLIDE_INFO slideOut[KWVIDEO_SLIDE_MAX];
        int32_t slideOutCount;
        RECT area43;
    };
    // The Out play record. take and status are shared with the output
    // thread as the on-air play record's are.
    struct OUT_PLAY_INFO {
        int32_t take;            // a TakeMode; the handler sets it back to 0 once acted on
        int32_t kind;            // 2
        int32_t status;          // the live Out status
        int32_t startDelay;
        int32_t cutStartDelay;   // in its place when the out effect is a cut
        OUT_DATA_INFO* data;
    };

protected:
    static uint32_t ThreadOutSet(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadOutPlay(OUTPUT_THREAD_INFO* pInfo);
    // The caller holds the status lock in all three.
    int64_t OutNewStatus();
    void OutStopThread();
    void OutAfterStopThread(int64_t nResult);
    // The Out play record's take, written by the caller.
    void OutStoreTake(int32_t nTake);

    OUT_DATA_INFO m_OutDataInfo{};
    std::unique_ptr<OUT_PLAY_INFO> m_pOutPlayInfo = std::make_unique<OUT_PLAY_INFO>();
    // ---- end of the Out stage ----

    // ---- Background, render mode, output file, pictures, switches and
    // debug commands (KwVideoOutputFile.cpp, KwVideoCommand.cpp) ----
public:
    // pData: the colour (modeColor) or a CKWFrameBuffer (modeImage), or
    // null to keep the stored one.
    int64_t SetBackground(BackgroundMode nMode, void* pData);
    int64_t Set3DRenderMode(TDRenderMode nMode);
    // The settings of the next file; the start flag, the target and the
    // counter start over.
    void SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStartNumber, int64_t nLeadIn,
                       int64_t nHold, int64_t nTail, int64_t nTake, DWORD dwWidth, DWORD dwHeight);
    void SetOutputFile2(int64_t n1, int64_t n2, int64_t n3, int64_t n4, int64_t n5, int64_t n6, int64_t n7,
                        int64_t n8);
    int64_t SetOutputFileTimeCode(int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames);
    // A writing pass (bWrite) takes the counted length as its target; a
    // counting pass has none.
    int64_t StartOutputFile(int bWrite);
    int64_t EndOutputFile();
    int64_t GetOutputFileCounter() const { return m_nOutputFileCounter; }
    void SetOutputFileCounter(int64_t n) { m_nOutputFileCounter = n; }
    void AppendOutputFileStillWait(int64_t nFrames);
    // Line 0's output picture, or the next picture for another line.
    int64_t GetOutputImage(int nLine, CKWFrameBuffer* pImage);
    // Puts the picture on the line at once, from the calling thread.
    int64_t DirectDraw(int nLine, CKWFrameBuffer* pImage);
    void SetNextPv(HWND hWnd);
    // Hands a copy of the interface's next picture to the view behind
    // hWnd, which paints it stretched on the GUI thread; nothing is drawn
    // here, so the device context is not used.
    void DrawNextPv(HWND hWnd, void* pDC = nullptr);
    int Get3DSceneEnd();
    int Get3DTakeEnd();
    int64_t SetEnableNextImageLoaded(int nMode);
    int GetEnablenextImageLoaded() const { return m_nNextImageLoaded; }
    // Always SUCCESS_KWVIDEO. p points to a 32-bit value, or for 9801 to
    // 9804 to a path.
    int64_t CommandDebug(int64_t nCode, void* p, void* pUnused1, void* pUnused2);

protected:
    // The three stage guards under the status lock, after the refresh:
    // capturing, on-air busy, Out busy (bOutEnd: or ended). 0 to proceed.
    int64_t StageGuard(const CString& strCall, bool bCapture, bool bOutEnd);
    // ---- end of the commands ----

    // ---- Adjustments of the caption on air and the video memory check
    // (KwVideoAdjust.cpp) ----
public:
    // The free video memory in KiB, 0 when unknown; tests put a stand-in
    // in place of the render library's measurement (null restores it).
    using VRAMQUERY = int (*)();
    static void SetVramQuery(VRAMQUERY pfnQuery);

protected:
    // The kind of the on-air caption as the on-air stage plays it.
    int OAKind();
    // The refresh and refusals of the standby moves; the caller holds the
    // status lock.
    int64_t StandbyGuard(const CString& strCall);
    // ---- end of the adjustments ----

    // ---- Capture of a board input (KwVideoCapture.cpp) ----
protected:
    static uint32_t ThreadCaptureStart(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCaptureEnd(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCaptureLine(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCaptureFreeze(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCaptureUnFreeze(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCaptureImage(OUTPUT_THREAD_INFO* pInfo);
    // ---- end of the capture ----

protected:
    // The whole 64-bit value in "%d" and "0x%08X" form.
    static CString DecToString(int64_t n);
    static CString HexToString(uint64_t n);

    int64_t CreateOutputThread();
    int64_t DestroyOutputThread();
    // Posts the request; with bWait waits for its end. SUCCESS_KWVIDEO when
    // it was taken; without a thread ERROR_KWVIDEO_NOT_CONNECTION, and while
    // the thread runs another request ERROR_KWVIDEO_BAT_OUT_STATUS (an Out
    // play) or ERROR_KWVIDEO_BAT_OA_STATUS, since a request posted then
    // would be lost. The result and error are in m_OutputInfo.
    int64_t StartOutputEvent(OUTPUT_THREAD_INFO::EventType nType, void* pData, int bWait);
    static int ThreadOutput(void* pInfo);

    static uint32_t ThreadConnect(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadDisconnect(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadBackground(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t Thread3DRenderMode(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadInstantPut(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadRenderStart(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadRenderEnd(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadOutClear(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadOAImageClear(OUTPUT_THREAD_INFO* pInfo);
    static uint32_t ThreadCommandDebug(OUTPUT_THREAD_INFO* pInfo);

    // The fields, in their defined order.
    OutputDevice m_nOutputDevice = deviceNon;
    DWORD m_dwOutputOption = 0;
    DWORD m_dwMultiOption = 0;
    HWND m_hWnd[4] = {};
    CKwVideo* m_pMainVideo = nullptr;
    CKwVideo* m_pMultiLayer[4][4] = {};
    POINT m_ptDviPos[2] = {{0, 0}, {-1920, 0}};
    // The output-file settings.
    int32_t m_bOutputFileStart = 0;
    CString m_strOutputFile;
    int64_t m_nOutputFileOption = 0;
    int64_t m_nOutputFileStartNumber = 0;
    int64_t m_nOutputFileTargetFrames = 0;
    int64_t m_nOutputFileLeadIn = 0;
    int64_t m_nOutputFileHold = 0;
    int64_t m_nOutputFileTail = 0;
    int64_t m_nOutputFileTake = 0;
    uint32_t m_dwOutputFileWidth = 1920;
    uint32_t m_dwOutputFileHeight = 1080;
    int64_t m_nOutputFileCounter = 0;
    int64_t m_nOutputFileTimeCode[4] = {};
    int64_t m_nOutputFileExtended[8] = {};
    BackgroundMode m_nBackgroundMode = modeLinear;
    DWORD m_dwBackgroundColor = 0xFFFFFFFF;
    CKWFrameBuffer m_fbBackground;
    TDRenderMode m_n3DRenderMode = modeRenderAll;
    int32_t m_bMovieAudio = 0;
    int32_t m_nNextImageLoaded = 0;
    ConvertFormat m_nSDUpFormat = formatSidePanel;
    int32_t m_nSDUpSmooth = 0;
    int32_t m_nSDUpArea = 0;
    ConvertFormat m_nSDWDownFormat = formatLetterBox;
    int32_t m_nSDWDownSmooth = 1;
    ConvertFormat m_nHDDownFormat = formatLetterBox;
    int32_t m_nHDDownSmooth = 2;
    char16_t m_szNextTitleFace[32] = {};
    int32_t m_nNextTitleHeight = 0;
    uint32_t m_dwNextTitleColor = 0xFFFFFFFF;
    int32_t m_nNextTitleX = 0;
    int32_t m_nNextTitleY = 0;
    int32_t m_nNextTitleWidth = 1920;
    int32_t m_nNextTitleBoxHeight = 1080;
    uint32_t m_dwNextTitleBoxColor = 0xFF000000;
    char16_t m_szNextInfoFace[32] = {};
    int32_t m_nNextInfoHeight = 0;
    uint32_t m_dwNextInfoColor = 0xFFFFFFFF;
    uint32_t m_dwNextInfoBackColor = 0xFF000000;
    int32_t m_nNextInfoX = 0;
    int32_t m_nNextInfoY = 0;
    int32_t m_nNextInfoAlign = 0;
    int32_t m_nStartWaitMode = 0;
    int32_t m_nNextLoadLoopCnt = 0;
    int32_t m_nStartDelayFrameAll = 0;
    int32_t m_nStartDelayFrameCut = 0;
    int32_t m_nNextPreviewMode = 1;
    CStringA m_strQGLPluginFolder;
    CString m_strQGLTransitionFolder;
    char m_szQGLTransitionScene[200][260] = {};
    HKWPLAYOUTWND m_pOwnDialog = nullptr;   // the preview or render dialog
    HKWPLAYOUTWND m_pDebugWindow = nullptr;
    HWND m_hOwnTarget = nullptr;            // the bare render target without a window factory
    std::unique_ptr<CCGLock> m_pDeviceLock;
    int32_t m_nOASlot = 0;
    int32_t m_nNextSlot = 1;
    DATA_INFO m_DataInfo[2];
    CKWFrameBuffer m_fbImageOA[2];
    CKWFrameBuffer m_fbImageSub[2];
    CKWFrameBuffer m_fbImageNext[2];
    CKWFrameBuffer m_fbImageNext2[2];
    DATA_LAYER_INFO* m_pLayerInfo[2] = {};  // calloc'd blocks of 100
    std::unique_ptr<CKWFrameBuffer[]> m_pLayerImage[2];
    std::unique_ptr<CKWFrameBuffer[]> m_pScrollImage[2];
    std::unique_ptr<CKWFrameBuffer[]> m_pLayerScrollImage[2];
    CCriticalSection m_csStatus;
    OUTPUT_THREAD_EVENT m_OutputEvent;
    OUTPUT_THREAD_INFO m_OutputInfo;
    std::unique_ptr<std::thread> m_pOutputThread;
    OAStatus m_nOAStatus = statusOAClear;
    OutStatus m_nOutStatus = statusOutClear;
    CaptureStatus m_nCaptureStatus = statusCapNon;
    std::unique_ptr<CAPTURE_INFO> m_pCaptureInfo;
    NextStatus m_nNextStatus = statusEmpty;
    NEXT_LOAD_INFO m_NextLoadInfo;

private:
    // The output size by output format; 0 x 0 outside 1 to 8.
    static void GetOutputImageSize(int nFormat, int& nWidth, int& nHeight);
    // The engine's own dialog of a connect; false when it cannot be made.
    bool MakeOwnDialog(OutputDevice nDevice, HWND hParent);
    void DestroyOwnDialog();
    HWND OwnDialogHandle() const;
    // The two down-conversion setters; pszText is the line's format.
    int64_t SetConvertDown(const char16_t* pszText, ConvertFormat nFormat, int nSmooth, ConvertFormat& nStoreFormat,
                           int32_t& nStoreSmooth);
    // Detaches this engine from the group table it joined.
    void DetachFromGroup();

    // ---- The Next stage: one stored caption loaded into the next slot on
    // a thread of its own, at the lowest priority. The thread is the
    // engine's and is joined, never left running; it takes no engine lock
    // and touches only the next-load record and the next slot, which no
    // other operation touches while the status is statusLoading ----
public:
    int64_t NextLoadInside(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath);
    int64_t StartManualNextLoad();
    int64_t EndManualNextLaod();
    void SwapNextCurrentScene();
    void SwapNextCurrentSceneLayer(int nLayer);
    // Reads "Transition.Env" of the transition folder into the table. The
    // list and its paths are taken against that folder; the process's
    // current directory is never changed (other threads open files).
    void LoadQglScene();
    // Zeroes the slot's record and releases its on-air, sub and next
    // pictures, its roll pieces and its layers' roll pieces.
    void DataInfoClear(int nSlot);

    // The thread procedure and its load steps: 0 on success, 1 on failure
    // (ThreadNextLoad and ThreadNext_Load_Layer: 2 when cancelled). Every
    // file name a step builds joins the record's folder to a base name
    // and extension, so an event record cannot name a file elsewhere.
    static uint32_t ThreadNextLoad(NEXT_LOAD_INFO* pInfo);
    static int ThreadNext_LoadDat(NEXT_LOAD_INFO* pInfo, const char16_t* pszName, const char16_t* pszExt);
    static int ThreadNext_LoadImage(NEXT_LOAD_INFO* pInfo, const char16_t* pszName, const char16_t* pszExt,
                                    CKWFrameBuffer* pOA, CKWFrameBuffer* pNext, CKWFrameBuffer* pScroll);
    static int ThreadNext_Load_Layer(NEXT_LOAD_INFO* pInfo, int bConvert, int bMove);
    static int ThreadNext_Layer_LoadDat(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, const char16_t* pszName);
    static int ThreadNext_Layer_LoadImage(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, const char16_t* pszName,
                                          CKWFrameBuffer* pImage, CKWFrameBuffer* pScroll);
    static int ThreadNext_MoveImage(NEXT_LOAD_INFO* pInfo, CKWFrameBuffer* pWorkOA, CKWFrameBuffer* pWorkNext,
                                    CKWFrameBuffer* pOA, CKWFrameBuffer* pNext);
    static int ThreadNext_MoveDat(NEXT_LOAD_INFO* pInfo);
    static int ThreadNext_Layer_MoveImage(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer, CKWFrameBuffer* pWork,
                                          CKWFrameBuffer* pImage);
    static int Threadnext_Layer_MoveDat(NEXT_LOAD_INFO* pInfo, DATA_LAYER_INFO* pLayer);

    // Called by the load thread at each cancel point before it looks at
    // the request, with the point's log text; tests hold the thread there.
    using NEXTCANCELPOINTHOOK = void (*)(NEXT_LOAD_INFO* pInfo, const char16_t* pszPoint);
    static void SetNextCancelPointHook(NEXTCANCELPOINTHOOK pfnHook);

protected:
    int64_t NextNewStatus();
    int64_t NextStopThread();
    int64_t NextAfterStopThread(uint32_t dwExitCode);
    // Steps 5 and 6 of a load: the slot emptied and bound, the record
    // filled from the settings (the folder, name and info block only with
    // bFiles).
    void NextPrepareSlot(bool bFiles);
    // The entry line and the refusals of the two manual-load steps; the
    // caller holds the status lock.
    int64_t ManualRefusal(const char16_t* pszText);

    std::unique_ptr<std::thread> m_pNextThread;
    // 259 while the thread runs, then its exit code.
    std::atomic<uint32_t> m_dwNextExitCode = 259;
    // ---- end of the Next stage ----
};

// The board-3D output the engine connects (`CKwOutputInterfaceVac3D`);
// tests put a stand-in in its place, null gives the real one back.
using KWOUTPUTVAC3DFACTORY = CKwOutputInterface* (*)(int& nLogLevel, int& nLogFlush);
CKwOutputInterface* KwCreateOutputInterfaceVac3D(int& nLogLevel, int& nLogFlush);
void KwSetOutputInterfaceVac3DFactory(KWOUTPUTVAC3DFACTORY pfnFactory);
