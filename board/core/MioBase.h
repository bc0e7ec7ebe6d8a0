#pragma once
// One logical board: its two output sessions (channel 0 "OA", channel 1
// "NEXT"), the four planes of each channel, the settings that a session
// copies when it is set up (board discovery fills them), the card records
// with their configuration managers, the connector lists of the board's
// connector assignment, and the text of the board's last error.
//
// The forwarders take the channel on this board (0 or 1) and check it,
// the channel's session and the plane number, in that order; a failed
// check stores its text as the last error and returns the fail value of
// the result type. A success never clears the text.
//
// Setup and destruction run while the caller makes no other call on the
// board; the forwarders run on the callers' threads, and what they change
// is either atomic or guarded by the object it lands in.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "board/core/BoardConfigManager.h"
#include "board/players/AudioOutputSettings.h"
#include "platform/CString.h"
#include "platform/Event.h"
#include "outside/vboard/MvDeviceControl.h"
#include "outside/vboard/MvInterfaces.h"

// One input connector of the board's assignment.
struct INPUT_PORT_ST {
    int32_t connector = 0;     // connector bit 2^n
    bool uhd = false;          // serves the resolutions wider than 1920
    bool disabled = false;
    bool keyInput = false;
};

// The outputs of one channel: the OA record (primary) or the NEXT record.
struct OUTPUT_PORT_ST {
    bool primary = false;
    int32_t fill = 0;
    int32_t key = 0;
    int32_t uhdFill = 0;
    int32_t uhdKey = 0;
    std::vector<std::pair<int32_t, int32_t>> more;      // further (fill, key) pairs
    std::vector<std::pair<int32_t, int32_t>> uhdMore;
};

// A card of the board: its description and its configuration manager.
struct CMioCardRecord {
    SMvFlexCardDescription description {};
    TMvSmartPtr<CBoardConfigManager> pManager;
};

class CBgCap;
class CCriticalSection;
class CKWFrameBuffer;
class CKw3DPBufRing;
class CKwfbCs;
class CMioSession;
class CEfMovie;
class CMovie;

class CMioBase {
public:
    CMioBase();
    CMioBase(const CMioBase&) = delete;
    CMioBase& operator=(const CMioBase&) = delete;
    ~CMioBase();

    // Builds channel 0 for video type nType0 and channel 1 for nType1 (0:
    // the same), then shows plane 0 on both.
    bool Setup(int32_t nType0, int32_t nType1, const char16_t* pszName);
    int32_t SetStreamingCount(int32_t nCount);
    bool SetDviBufInpMode(bool bMode);
    void SetLastError(const CString& strText) { m_strLastError = strText; }
    const CString& GetLastErrorText() const { return m_strLastError; }

    // The channel's session when the channel and its session pass the
    // checks, else null with the last error set; pszChannelError replaces
    // "Screen Channnel Error".
    CMioSession* CheckedSession(int32_t nChannel, const char16_t* pszChannelError = nullptr);
    CMioSession* GetSession(int32_t nChannel) const
    {
        return nChannel == 0 || nChannel == 1 ? m_pSessions[nChannel] : nullptr;
    }
    CKwfbCs* GetPlane(int32_t nChannel, int32_t nPlane) const;

    // Planes and compose layers.
    bool ScreenClear(int32_t nChannel, int32_t nPlane);
    bool ScreenCopy(int32_t nDstChannel, int32_t nDstPlane, int32_t nSrcChannel, int32_t nSrcPlane);
    bool GetComposeLayer(int32_t nChannel, int32_t codes[4]);
    bool SetComposeLayer(int32_t nChannel, const int32_t codes[4]);
    bool GetPlaneDispStatus(int32_t nChannel, int32_t nPlane);
    bool PlaneDispOn(int32_t nChannel, int32_t nPlane);
    bool PlaneDispOff(int32_t nChannel, int32_t nPlane);
    bool GetGfbOut(int32_t nChannel, int32_t nPlane, CKWFrameBuffer* pOut);
    bool CopyGfbOut(int32_t nChannel, int32_t nPlane, CKWFrameBuffer* pSource, LONG sx, LONG sy, LONG nWidth,
                    LONG nHeight, LONG dx, LONG dy, LONG nMode);

    // Counters and playback.
    uint64_t GetSystemFrameCounter(int32_t nChannel);
    bool GetSystemFrameCounter(int32_t nChannel, uint64_t* pCounter);
    uint64_t GetSystemFieldCounter(int32_t nChannel);
    bool GetSystemFieldCounter(int32_t nChannel, uint64_t* pCounter);
    uint32_t GetPlayTime(int32_t nChannel);
    int32_t GetPlayMode(int32_t nChannel);
    bool Scrub(int32_t nChannel, uint32_t nFrame);
    bool Pause(int32_t nChannel);
    bool StopClear(int32_t nChannel);
    bool Stop(int32_t nChannel);
    bool PlayBuffer(int32_t nChannel, uint32_t nFrame, int32_t nHold);
    bool Play(int32_t nChannel, uint32_t nFrame);

    // V-sync events and clocks.
    CKwEvent* GetExtDviBufInpHandle(int32_t nChannel);
    CKwEvent* GetVSyncHandleWatch(int32_t nChannel);
    CKwEvent* GetVSyncHandleField(int32_t nChannel);
    CKwEvent* GetVSyncHandle(int32_t nChannel);
    uint64_t GetTimeClockMili(int32_t nChannel);
    uint64_t GetTimeClockNano(int32_t nChannel);
    uint64_t GetTimeMili(int32_t nChannel);
    uint64_t GetTimeNano(int32_t nChannel);

    bool GetPrePlay(int32_t nChannel);
    bool SetPrePlay(int32_t nChannel, bool bPrePlay);
    bool SetBackgroundBlack(int32_t nChannel, bool bBlack);
    void SetVSyncPlayModeField(int32_t nSession, bool bField);
    // ScreenCopy(0, dst plane, 1, src plane).
    bool NextOaCopy(int32_t nDstPlane, int32_t nSrcPlane);

    // The channel's frame-state settings (MioBaseFrameThread.cpp): the
    // channel and its session are checked as above, the frame state checks
    // buffer indices.
    int32_t GetLiveInputChannel(int32_t nChannel);
    void SetLiveInputChannel(int32_t nChannel, int32_t nInput);
    int32_t GeGetDelayCount(int32_t nChannel);
    void SetDelayCount(int32_t nChannel, int32_t nCount);
    bool GetOpenGlDirectOutput(int32_t nChannel);
    bool SetOpenGlDirectOutput(int32_t nChannel, bool bOn);
    uint64_t GetOpenGlFieldCounter(int32_t nChannel);
    int32_t GetOpenGlVideoBufferNowIdx(int32_t nChannel);
    void SetOpenGlBufferDisable(int32_t nChannel, int32_t nIndex);
    bool GetOpenGlBufferEnable(int32_t nChannel, int32_t nIndex);
    CCriticalSection* GetOpenGlBufferCriticalSection(int32_t nChannel, int32_t nIndex);
    uint8_t* GetOpenGlVideoBuffer(int32_t nChannel, int32_t nIndex);
    int32_t GetOpenGlVideoBufferCount(int32_t nChannel);
    bool GetOpenGlInputVideo(int32_t nChannel);
    void SetOpenGlInputVideo(int32_t nChannel, bool bOn);
    bool GetTchStopModeControl(int32_t nChannel);
    bool SetTchStopModeControl(int32_t nChannel, bool bOn);
    bool GetTchLayerControl(int32_t nChannel);
    bool SetTchLayerControl(int32_t nChannel, bool bOn);
    bool GetInternalSuperMode(int32_t nChannel);
    void SetInternalSuperMode(int32_t nChannel, bool bOn);
    void SetInternalSuperModeKey(int32_t nChannel, bool bOn, int32_t nKeyMode);
    // The live DVE of one of the channel's two inputs; E_FAIL (false for
    // the queries) without the channel's session.
    int32_t LiveDveEnable(int32_t nChannel, int32_t nInput, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);
    int32_t LiveDveDesable(int32_t nChannel, int32_t nInput);
    int32_t LiveDveStop(int32_t nChannel, int32_t nInput, bool bStop);
    bool LiveDveGetEnable(int32_t nChannel, int32_t nInput);
    bool LiveDveGetStop(int32_t nChannel, int32_t nInput);
    const uint32_t* GetLogCounter(int32_t nChannel);
    uint32_t GetTestCopySurfaceTime(int32_t nChannel, int32_t nKind);
    // Channel 0's flag; false, or 1 from the setter, without that session.
    bool GetOutputNextSameOa();
    int32_t SetOutputNextSameOa(bool bOn);

    // Genlock and resolution (MioBaseSettings.cpp). The resolution record
    // holds the engine's codes; the exports speak their own for aspect,
    // rate and scan. The source and delay operations ask for the genlock
    // control, which the configuration manager never hands out.
    static int32_t GetResolutionType(LONG nWidth, LONG nHeight, int32_t nScan);
    bool SetGenlockResolutionInfo(LONG nBitDepth, LONG nWidth, LONG nHeight, int32_t nIgnored, int32_t nAspect,
                                  int32_t nRate, int32_t nScan);
    bool GetGenlockResolutionInfo(LONG* pBitDepth, LONG* pWidth, LONG* pHeight, int32_t* pSize, int32_t* pAspect,
                                  int32_t* pRate, int32_t* pScan);
    bool GetGenlockResolution();
    bool IsCurrentGenlockSourceLocked();
    int32_t GetCurrentGenlockSource();
    LONG SetCurrentGenlockSource(int32_t nSource);
    LONG SetDefVtDelay(int32_t nValue);
    LONG SetDefHzDelay(int32_t nValue);
    LONG SetCurVtDelay(int32_t nValue);
    LONG SetCurHzDelay(int32_t nValue);
    int32_t GetVtDelayRangeDef();
    int32_t GetHzDelayRangeDef();
    int32_t GetVtDelayRangeCur();
    int32_t GetHzDelayRangeCur();
    static int32_t GetVtRangeMax() { return 1125; }
    static int32_t GetHzRangeMax() { return 2200; }
    // Export codes to the record's and back; 0 for a code neither knows.
    static uint32_t AspectToRecord(int32_t n);
    static uint32_t RateToRecord(int32_t n);
    static uint32_t ScanToRecord(int32_t n);
    static int32_t AspectFromRecord(uint32_t n);
    static int32_t RateFromRecord(uint32_t n);
    static int32_t ScanFromRecord(uint32_t n);

    // The channel's movie player after the channel, session and readiness
    // checks; null (the readiness leaving no text) when one fails.
    CMovie* ReadyMovie(int32_t nChannel);

    // The audio output settings of the movie player and, prefixed Sound_,
    // of the sound player.
#define KW_MIO_SETTING_DECLARE(name, args, ...)                                                                      \
    bool name(int32_t nChannel, __VA_ARGS__);                                                                        \
    bool Sound_##name(int32_t nChannel, __VA_ARGS__);
    KW_MIO_AUDIO_OUTPUT_SETTINGS(KW_MIO_SETTING_DECLARE)
#undef KW_MIO_SETTING_DECLARE

    // Buffered DVI input, which the library does not carry out: the
    // channel and session checks with their texts, then the fail value.
    int32_t DviBufInpThread_GetBufferSize(int32_t nChannel);
    bool DviBufInpThread_SetBufferSize(int32_t nChannel, int32_t nSize);
    bool DviBufInpThread_LoopStart(int32_t nChannel);
    bool DviBufInpThread_LoopStop(int32_t nChannel);
    int32_t Dvi_AddRenderCount(int32_t nChannel);
    int32_t Dvi_DecRenderCount(int32_t nChannel);
    int32_t Dvi_GetRenderCount(int32_t nChannel);

    // Actions and scrolls (MioBaseActions.cpp): the channel and its
    // session are checked as above; a scroll is addressed by its position
    // in the channel's action list, and an invalid position gives the
    // operation's own invalid result.
    int32_t GetActionCount(int32_t nChannel);
    bool ActionClearAll(int32_t nChannel);
    bool SetActionPlane(int32_t nChannel, int32_t nPlane);
    int32_t SetScroll(int32_t nChannel, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels,
                      int32_t nStartFrame, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                      int32_t nTargetPlane);
    int32_t AddScrollData(int32_t nChannel, int32_t nPosition, void* pImage);
    bool DelScrollData(int32_t nChannel, int32_t nPosition, int32_t nIndex);
    bool ClearScrollData(int32_t nChannel, int32_t nPosition);
    bool StartScroll(int32_t nChannel, int32_t nPosition);
    bool StopScroll(int32_t nChannel, int32_t nPosition);
    int32_t ScrollStartAll(int32_t nChannel);
    int32_t ScrollStopAll(int32_t nChannel);
    int32_t ScrollGetPlayMode(int32_t nChannel, int32_t nPosition);
    uint32_t ScrollGetFrameCount(int32_t nChannel, int32_t nPosition);
    uint32_t ScrollGetStartFrameTime(int32_t nChannel, int32_t nPosition);
    bool ScrollGetScrollInfo(int32_t nChannel, int32_t nPosition, int32_t* pnFirst, int32_t* pnLast);
    int32_t ScrollGetScrollMode(int32_t nChannel, int32_t nPosition);
    bool ScrollSetScrollMode(int32_t nChannel, int32_t nPosition, int32_t nMode);
    bool ScrollSetDispInterval(int32_t nChannel, int32_t nPosition, uint32_t nInterval);
    CKwEvent* ScrollGetStartDispEvent(int32_t nChannel, int32_t nPosition);
    CKwEvent* ScrollGetEndDispEvent(int32_t nChannel, int32_t nPosition);
    CKwEvent* ScrollGetAddEnableEvent(int32_t nChannel, int32_t nPosition);
    void* ScrollGetDebugPtr(int32_t nChannel, int32_t nPosition);
    bool CaptureFrame(int32_t nChannel, CKWFrameBuffer* pFrame);

    // Background capture (MioBaseBgCap.cpp), board 0's: -1 without a
    // CBgCap (null from BgCap_GetBuffer); the settings only until it
    // exists.
    int32_t BgCap_CaptureStart(int32_t nInput);
    int32_t BgCap_CaptureStop(int32_t nInput);
    unsigned char* BgCap_GetBuffer(int32_t nInput);
    int32_t BgCap_ResetDelay(int32_t nInput);
    int32_t BgCap_GetDelay(int32_t nInput);
    int32_t BgCap_SetDelay(int32_t nInput, int32_t nFrames);
    int32_t BgCap_GetBufferMax();
    int32_t BgCap_SetBufferMax(int32_t nFrames);
    int32_t BgCap_GetInputVideoMode();
    int32_t BgCap_SetInputVideoMode(int32_t nMode);
    bool BgCap_SetBgCap(bool bOn);

    // The 3D render queues (MioBase3DPBuf.cpp): the channel's queue that
    // the selector names, the field queue for 0, the frame queue else; a
    // missing queue fails with "PBuf Initial Error" or "PBuf2 Initial
    // Error". The long results fail with the library's general failure.
    int32_t Clear3dBuffer(int32_t nChannel);
    void SetRenderSize(int32_t nChannel, int32_t nWidth, int32_t nHeight);
    // The frame queue's pool made whole and written before its line goes
    // on air; nothing for a field queue, which takes no pool surfaces.
    void Prepare3dBuffer(int32_t nChannel);
    int32_t GetRenderMode(int32_t nChannel);
    int32_t SetRenderMode(int32_t nChannel, int32_t nMode);
    // The image is trusted to hold what the queue reads (field queue: 2 x
    // rows x pitch of a field surface, frame queue: pitch x rows); the
    // sized form refuses a shorter one with MV_E_INVALID_PARAMETER.
    int32_t SetImageBuffer(int32_t nChannel, unsigned char* pImage);
    int32_t SetImageBuffer(int32_t nChannel, const unsigned char* pImage, size_t nBytes);
    int32_t GetBufferMax(int32_t nChannel);
    int32_t SetBufferMax(int32_t nChannel, int32_t nCount);
    // The modes decide which queues a session built later has; the
    // selector takes effect at once.
    bool Set3DPBufMode(bool bOn);
    bool Set3DPBufFrameMode(bool bOn);
    bool SetPBuf2SurfaceKind(int32_t nKind);

    int32_t m_nBoardIndex = 0;
    int32_t m_nInitMode = 0;
    int32_t m_b4K = 0;
    int32_t m_bArgb = 1;
    int32_t m_bSimul = 0;
    uint8_t m_bTopology = 0;
    uint8_t m_bCardKind = 0;
    std::vector<CMioCardRecord> m_cards;
    TMvSmartPtr<IMvSystemConfiguration> m_pSystemConfiguration;
    uint8_t m_bPortLists = 0;
    std::vector<INPUT_PORT_ST> m_inputPorts;
    std::vector<OUTPUT_PORT_ST> m_outputPorts;
    int32_t m_nStreamingCount = 8;
    uint8_t m_bDviBufInp = 0;
    uint8_t m_b3DPBufMode = 0;
    uint8_t m_b3DPBufFrameMode = 0;
    int32_t m_n3DPBufSelect = 0;
    int32_t m_nPBuf2SurfaceKind = 0;
    uint8_t m_bStereo = 0;
    int32_t m_nStereo = 0;
    SMvResolutionInfo m_genlockResolution {};
    SMvIoGenlockState m_genlockState {};
    bool m_bBgCapEnable = false;
    int32_t m_nBgCapInputVideoMode = 0;
    int32_t m_nBgCapRingSize = 10;
    CBgCap* m_pBgCap = nullptr;
    CString m_strName;
    // False: the sessions start no threads and tests drive their ticks.
    bool m_bSessionThreads = true;

private:
    CKw3DPBufRing* Checked3DPBuf(int32_t nChannel);
    bool Set3DPBufModes(bool bOn, bool bFrames);
    bool BuildChannel(int32_t nChannel, int32_t nType);
    bool CheckPlane(int32_t nPlane);
    bool CopyIntoPlane(CKwfbCs* pPlane, CKWFrameBuffer* pSource, LONG sx, LONG sy, LONG nWidth, LONG nHeight,
                       LONG dx, LONG dy, LONG nMode);

    CMioSession* m_pSessions[2] = {nullptr, nullptr};
    CKwfbCs* m_pPlanes[2][4] = {};
    CString m_strLastError;

public:
    // The channel's action list after the channel and session checks, or
    // null (MioBaseActions.cpp).
    class CActionControl* CheckedActions(int32_t nChannel);

    // Scrolls 2 (MioBaseScroll2.cpp), addressed by number: an operation
    // acts on every scroll 2 of the channel with the number and answers
    // the last one's result, or its own value when none has the number.
    int32_t SetScroll2(int32_t nChannel, int32_t nNo, int32_t nDirection, float fSpeed, int32_t nSpeedInPixels,
                       int32_t nStartDelay, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                       int32_t nTargetPlane);
    int32_t SetScroll2(int32_t nChannel, int32_t nNo, int32_t nDirection, int32_t nSpeed, int32_t nSpeedInPixels,
                       int32_t nStartDelay, int32_t nPlane, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                       int32_t nTargetPlane);
    int32_t DeleteScroll2(int32_t nChannel, int32_t nNo);
    int32_t DeleteAllScroll2(int32_t nChannel);
    int32_t AddScrollData2(int32_t nChannel, int32_t nNo, void* pImage, void* pSerial);
    bool DelScrollData2(int32_t nChannel, int32_t nNo, int32_t nIndex);
    bool ClearScrollData2(int32_t nChannel, int32_t nNo);
    bool StartScroll2(int32_t nChannel, int32_t nNo);
    bool StopScroll2(int32_t nChannel, int32_t nNo);
    int32_t ScrollStartAll2(int32_t nChannel);
    int32_t ScrollStopAll2(int32_t nChannel);
    int32_t ScrollGetPlayMode2(int32_t nChannel, int32_t nNo);
    uint32_t ScrollGetFrameCount2(int32_t nChannel, int32_t nNo);
    uint32_t ScrollGetStartFrameTime2(int32_t nChannel, int32_t nNo);
    bool ScrollGetScrollInfo2(int32_t nChannel, int32_t nNo, int32_t* pnFirst, int32_t* pnLast);
    bool ScrollGetScrollInfoSerial2(int32_t nChannel, int32_t nNo, uint32_t* pnFirst, uint32_t* pnLast);
    bool ScrollGetScrollCount2(int32_t nChannel, int32_t nNo, int32_t* pnAll, int32_t* pnGone, int32_t* pnShowing,
                               int32_t* pnWaiting);
    float ScrollGetSpeed2(int32_t nChannel, int32_t nNo);
    bool ScrollChangeSpeed2(int32_t nChannel, int32_t nNo, float fSpeed, int32_t nSpeedInPixels);
    bool ScrollGetSubpixcelMode2(int32_t nChannel, int32_t nNo);
    bool ScrollSetSubpixcelMode2(int32_t nChannel, int32_t nNo, bool bOn);
    uint32_t ScrollGetDispInterval2(int32_t nChannel, int32_t nNo);
    bool ScrollSetDispInterval2(int32_t nChannel, int32_t nNo, uint32_t nInterval);
    int32_t ScrollGetScrollMode2(int32_t nChannel, int32_t nNo);
    bool ScrollSetScrollMode2(int32_t nChannel, int32_t nNo, int32_t nMode);
    bool ScrollChangeStartDeley2(int32_t nChannel, int32_t nNo, int32_t nDelay);
    bool ScrollNowPlay2(int32_t nChannel, int32_t nNo, int32_t nOffset);
    bool ScrollPlayFrameCount2(int32_t nChannel, int32_t nNo, uint32_t nFrame);
    bool ScrollChangeTarget2(int32_t nChannel, int32_t nNo, void* pTarget);
    bool ScrollSetKeymask2(int32_t nChannel, int32_t nNo, int32_t nIndex, void* pImage, int32_t x, int32_t y);
    bool ScrollGetKeymaskEnable2(int32_t nChannel, int32_t nNo, int32_t nIndex);
    bool ScrollDelKeymask2(int32_t nChannel, int32_t nNo, int32_t nIndex);
    CKwEvent* ScrollGetStartDispEvent2(int32_t nChannel, int32_t nNo);
    CKwEvent* ScrollGetEndDispEvent2(int32_t nChannel, int32_t nNo);
    CKwEvent* ScrollGetAddEnableEvent2(int32_t nChannel, int32_t nNo);
    void* ScrollGetDebugPtr2(int32_t nChannel, int32_t nNo);

    // The channel's rolls (MioBaseRolls.cpp), after the channel and
    // session checks; the picture is read only during the set-up.
    bool RollSet(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                 int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x, int32_t y,
                 int32_t nWidth, int32_t nHeight);
    bool RollPlay(int32_t nChannel);
    bool RollStop(int32_t nChannel);
    bool RollClear(int32_t nChannel);
    bool RollNowPlay(int32_t nChannel, int32_t nOffset);
    bool RollPlayFrameCount(int32_t nChannel, uint32_t nFrame);
    uint32_t GetFrameCount(int32_t nChannel);
    int32_t RollGetPlayMode(int32_t nChannel);
    bool Roll3Set(int32_t nChannel, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                  int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x, int32_t y,
                  int32_t nWidth, int32_t nHeight);
    bool Roll3Play(int32_t nChannel);
    bool Roll3Stop(int32_t nChannel);
    bool Roll3Clear(int32_t nChannel);
    bool Roll3NowPlay(int32_t nChannel, int32_t nOffset);
    bool Roll3PlayFrameCount(int32_t nChannel, uint32_t nFrame);
    uint32_t Roll3GetFrameCount(int32_t nChannel);
    int32_t Roll3GetPlayMode(int32_t nChannel);
    bool Roll3SetRollSpeedPixel(int32_t nChannel, int32_t nSpeed);
    bool Roll3AddRollSpeedPixel(int32_t nChannel, int32_t nAmount);
    bool Roll3SubRollSpeedPixel(int32_t nChannel, int32_t nAmount);
    int32_t Roll3GetRollSpeedPixcel(int32_t nChannel);

private:
    bool SetRoll(int32_t nChannel, bool bRoll3, int32_t nPlane, int32_t nMode, int32_t nDirection, int32_t nSpeed,
                 int32_t nSpeedInTenths, int32_t nStartFrame, int32_t nSpare, void* pPicture, int32_t x, int32_t y,
                 int32_t nWidth, int32_t nHeight);

public:
    // Slides and the graphics-buffer roll (MioBaseSlides.cpp). A null
    // buffer is replaced by the plane of the named channel, after the
    // channel, session and plane checks with their texts. The GfbRoll
    // operations set no text.
    bool SetSlideAll(int32_t nChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t nAChannel, int32_t nAPlane,
                     CKwfbCs* pA, int32_t nCopyA, int32_t nBChannel, int32_t nBPlane, CKwfbCs* pB, int32_t nCopyB,
                     int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode,
                     int32_t nStartDelay, int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx,
                     int32_t by, uint32_t nColour, int32_t nTravel);
    bool SetSlideGfb(int32_t nChannel, int32_t nPlane, CKwfbCs* pB, int32_t nCopyB, int32_t nNo, int32_t nType,
                     int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode, int32_t nStartDelay, int32_t ax,
                     int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx, int32_t by, uint32_t nColour,
                     int32_t nTravel);
    bool SetSlideScreen(int32_t nChannel, int32_t nPlane, int32_t nChannel2, int32_t nBPlane, int32_t nNo,
                        int32_t nType, int32_t nDirection, int32_t nSpeed, int32_t nSpeedMode, int32_t nStartDelay,
                        int32_t ax, int32_t ay, int32_t nWidth, int32_t nHeight, int32_t bx, int32_t by,
                        uint32_t nColour, int32_t nTravel);
    bool SetSlidePlane(int32_t nChannel, int32_t nNo, int32_t nType, int32_t nDirection, int32_t nSpeed,
                       int32_t nSpeedMode, int32_t nStartDelay, int32_t nPlane, int32_t ax, int32_t ay, int32_t nWidth,
                       int32_t nHeight, int32_t nBPlane, int32_t bx, int32_t by, uint32_t nColour, int32_t nTravel);
    bool SlideEnable(int32_t nChannel, int32_t nNo, bool bEnable);
    bool SlideEnableAll(int32_t nChannel, bool bEnable);
    bool SlideGetEnable(int32_t nChannel, int32_t nNo);
    bool SlidePlayFrameCount(int32_t nChannel, int32_t nNo, uint32_t nFrame);
    bool SlideNowPlay(int32_t nChannel, int32_t nNo, int32_t nOffset);
    bool SlideChangeStartDeley(int32_t nChannel, int32_t nNo, int32_t nDelay);
    bool SlideChangeTarget(int32_t nChannel, int32_t nNo, int32_t nChannel2, int32_t nTargetPlane, CKwfbCs* pTarget);
    bool SlideSetKeymask(int32_t nChannel, int32_t nNo, int32_t nIndex, CKWFrameBuffer* pMask, int32_t x, int32_t y);
    bool SlideDelKeymask(int32_t nChannel, int32_t nNo, int32_t nIndex);
    bool SlideGetKeymaskEnable(int32_t nChannel, int32_t nNo, int32_t nIndex);
    int32_t SlideGetPlayModeNo(int32_t nChannel, int32_t nNo);
    int32_t SlideGetPlayMode(int32_t nChannel);
    bool SlideClearNo(int32_t nChannel, int32_t nNo);
    bool SlideClearAll(int32_t nChannel);
    bool GfbRollSetup(int32_t nChannel, int32_t nBPlane, int32_t nTargetPlane, int32_t nType, int32_t nDirection,
                      int32_t nSpeed, int32_t nSpeedMode);
    bool GfbRollStart(int32_t nChannel, uint32_t nFrame);
    bool GfbRollStop(int32_t nChannel);
    int32_t GfbRollGetPlayMode(int32_t nChannel);
    int32_t GfbRollGetFieldCount(int32_t nChannel);
    int32_t GfbRollGetStepSize(int32_t nChannel);

    // Full-screen fades and full slides (MioBaseFullFade.cpp): the fade
    // target is 0 to 3, 10 or 11, the full-slide number 0 or 1.
    bool FullFadeSet(int32_t nChannel, int32_t nTarget, int32_t nMode, uint32_t nDuration, uint32_t nStartDelay);
    bool FullFadeClearNo(int32_t nChannel, int32_t nTarget);
    bool FullFadeClearAll(int32_t nChannel);
    bool FullFadeSetStartPosition(int32_t nChannel);
    bool FullFadePlayFrameCount(int32_t nChannel, int32_t nTarget, uint32_t nFrame);
    bool FullFadeNowPlay(int32_t nChannel, int32_t nTarget, int32_t nOffset);
    bool FullFadeChangeStartDeley(int32_t nChannel, int32_t nTarget, uint32_t nDelay);
    bool FullFadeChangeTarget(int32_t nChannel, int32_t nFrom, int32_t nTo);
    uint32_t FullFadeGetStartFrameTiem(int32_t nChannel, int32_t nTarget);
    uint32_t FullFadeGetStartDeley(int32_t nChannel, int32_t nTarget);
    int32_t FullFadeGetPlayModeNo(int32_t nChannel, int32_t nTarget);
    int32_t FullFadeGetPlayMode(int32_t nChannel);
    bool FullSlideSet(int32_t nChannel, int32_t nNo, int32_t nValue, int32_t nDirection, int32_t nSpeed,
                      int32_t nSpeedMode, int32_t nStartFrame);
    bool FullSlideEnable(int32_t nChannel, int32_t nNo, bool bEnable);
    bool FullSlideGetEnable(int32_t nChannel, int32_t nNo);
    bool FullSlideClear(int32_t nChannel, int32_t nNo);
    bool FullSlideAllClear(int32_t nChannel);
    uint32_t FullSlideGetStartFrameTime(int32_t nChannel, int32_t nNo);
    uint32_t FullSlideGetFrameCount(int32_t nChannel, int32_t nNo);
    int32_t FullSlideGetPlayMode(int32_t nChannel, int32_t nNo);

private:
    CKwfbCs* SlidePlane(int32_t nChannel, int32_t nPlane);
    bool AddSlide(int32_t nChannel, const struct SSlideSetup& values);
    bool AddPlaneSlide(int32_t nChannel, int32_t nPlane, int32_t nBChannel, int32_t nBPlane, struct SSlideSetup v);

public:
    // The movie player (MioBaseMovie.cpp): movie 0, 1, 10 or 11, else
    // "Plane No. Error"; the player's readiness (up to 3000 ms for its
    // creator thread) without a text; the volume takes only the readiness.
    bool MovieSet(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow);
    bool MovieSetLoop(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                      int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut);
    bool MovieSet_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                        const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce);
    bool MovieSetLoop_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay,
                            int32_t nFollow, int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                            const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce);
    bool MovieClear(int32_t nChannel, int32_t nMovie);
    bool MovieEnable(int32_t nChannel, int32_t nMovie, bool bEnable);
    bool MovieGetEnable(int32_t nChannel, int32_t nMovie);
    bool MoviePlay(int32_t nChannel, int32_t nMovie);
    bool MovieNowPlay(int32_t nChannel, int32_t nMovie, int32_t nOffset);
    bool MoviePlayFrameCount(int32_t nChannel, int32_t nMovie, uint32_t nFrame);
    bool MovieStop(int32_t nChannel, int32_t nMovie);
    bool MovieChangeStartDeley(int32_t nChannel, int32_t nMovie, int32_t nDelay);
    uint32_t MovieGetFrameCount(int32_t nChannel, int32_t nMovie);
    uint32_t MovieGetStartFrameTime(int32_t nChannel, int32_t nMovie);
    int32_t MovieGetPlayMode(int32_t nChannel, int32_t nMovie);
    uint32_t MovieGetFrameTime(int32_t nChannel, int32_t nMovie);
    bool MovieGetImage(int32_t nChannel, int32_t nMovie, CKWFrameBuffer* pFrame, uint32_t nFrame);
    bool AudioEnable(int32_t nChannel, int32_t nMovie, bool bEnable);
    bool AudioGetEnable(int32_t nChannel, int32_t nMovie);
    float SetAudioVolume(int32_t nChannel, float fVolume);
    float GetAudioVolume(int32_t nChannel);
    float SetAudioVolumeDefault(int32_t nChannel);
    float SetAudioVolumeMute(int32_t nChannel);

    // The effect movie (MioBaseMovie.cpp): the channel, session and
    // readiness checks only.
    bool EfMovieSet(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                    int32_t nStopMode, int32_t nUnused);
    bool EfMovieSetLoop(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                        int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn, int32_t nLoopOut);
    bool EfMovieSet_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                          int32_t nStopMode, int32_t nUnused, const char16_t* pszSound, uint32_t nSoundDelay,
                          int32_t nSoundFlag);
    bool EfMovieSetLoop_Audio(int32_t nChannel, int32_t nMovie, const char16_t* pszFile, uint32_t nDelay,
                              int32_t nFollow, int32_t nStopMode, int32_t nUnused, int32_t nLoopCount, int32_t nLoopIn,
                              int32_t nLoopOut, const char16_t* pszSound, uint32_t nSoundDelay, int32_t nSoundFlag);
    bool EfMovieClear(int32_t nChannel, int32_t nMovie);
    bool EfMovieSetEnable(int32_t nChannel, int32_t nMovie, bool bEnable);
    bool EfMovieGetEnable(int32_t nChannel, int32_t nMovie);
    bool EfMoviePlay(int32_t nChannel, int32_t nMovie);
    bool EfMovieNowPlay(int32_t nChannel, int32_t nMovie, int32_t nOffset);
    bool EfMoviePlayFreamCount(int32_t nChannel, int32_t nMovie, uint32_t nFrame);
    bool EfMovieStop(int32_t nChannel, int32_t nMovie);
    bool EfMovieForceStop(int32_t nChannel, int32_t nMovie);
    bool EfMovieReset(int32_t nChannel, int32_t nMovie, uint32_t nFrame);
    bool EfMovieChangeStartDeley(int32_t nChannel, int32_t nMovie, int32_t nDelay);
    int32_t EfMovieGetPlayMode(int32_t nChannel, int32_t nMovie);
    uint32_t EfMovieGetFrameTime(int32_t nChannel, int32_t nMovie);
    uint32_t EfMovieGetFrameCount(int32_t nChannel, int32_t nMovie);
    uint32_t EfMovieGetStartFrameTime(int32_t nChannel, int32_t nMovie);
    bool EfMovieEffectSet(int32_t nChannel, int32_t nWhich, int32_t nMode, int32_t nDirection, int32_t nSize,
                          int32_t nSmooth, int32_t nFrameTime, int32_t nUnused);
    bool EfMovieEffectClear(int32_t nChannel, int32_t nWhich);
    bool EfMovieEffectPlay(int32_t nChannel);
    bool EfMovieEffectNowPlay(int32_t nChannel, int32_t nOffset);
    bool EfMovieEffectPlayFrameCount(int32_t nChannel, uint32_t nFrame);
    bool EfMovieEffectStop(int32_t nChannel);
    bool EfMovieEffectChangeStartDeley(int32_t nChannel, int32_t nDelay);
    int32_t EfMovieEffectGetMode(int32_t nChannel);
    int32_t EfMovieEffectGetDir(int32_t nChannel);
    uint32_t EfMovieEffectGetStartFrameTime(int32_t nChannel);
    uint32_t EfMovieEffectGetFrameCount(int32_t nChannel);
    int32_t EfMovieEffectGetPlayMode(int32_t nChannel);

private:
    // The ready player and movie 0 or 1, or null (with the text when the
    // movie number is wrong).
    CMovie* ReadyMoviePlane(int32_t nChannel, int32_t& nMovie);
    CEfMovie* ReadyEfMovie(int32_t nChannel);

public:
    // Animations (MioBaseAnime.cpp). A null target or background buffer is
    // the plane of the named channel; both are checked whether or not the
    // animation composes. The channels arrive mapped to this board.
    bool AnimeSetFile(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                      int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                      int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                      int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                      int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition, int32_t nCompositionMode,
                      int32_t nResizeMode, int32_t nSpare, const char16_t* pszPattern, int32_t nSourceKind,
                      int32_t nFirstNo, int32_t nSwitch, int32_t nSwitchIndex, CKwfbCs* pBack2, int32_t nBack2X,
                      int32_t nBack2Y);
    bool AnimeSetBuffer(int32_t nChannel, int32_t nNo, int32_t nCount, int32_t nWidth, int32_t nHeight,
                        int32_t nTargetChannel, int32_t nTargetPlane, CKwfbCs* pTarget, int32_t x, int32_t y,
                        int32_t nBackChannel, int32_t nBackPlane, CKwfbCs* pBack, int32_t nBackX, int32_t nBackY,
                        int32_t nLoop, int32_t nStartDelay, int32_t nHold, int32_t nStopAtOnce, int32_t nEndMode,
                        int32_t nStopAtLast, int32_t nFieldImages, int32_t nLiveComposition, int32_t nCompositionMode,
                        int32_t nResizeMode, int32_t nSpare, CKWFrameBuffer* pStrip, int32_t nStripCount,
                        int32_t nImageWidth, int32_t nImageHeight, int32_t nSwitch, int32_t nSwitchIndex,
                        CKwfbCs* pBack2, int32_t nBack2X, int32_t nBack2Y);
    int32_t AnimeGetProgressCount(int32_t nChannel);
    int32_t AnimeGetProgressMax(int32_t nChannel);
    bool AnimeSetLoadCancel(int32_t nChannel);
    bool AnimeChangeParam(int32_t nChannel, int32_t nNo, int32_t nLoop, int32_t nStartDelay, int32_t nHold,
                          int32_t nStopAtOnce, int32_t nEndMode, int32_t nStopAtLast, int32_t nFieldImages);
    bool AnimeChangeTarget(int32_t nChannel, int32_t nNo, int32_t nChannel2, int32_t nTargetPlane, CKwfbCs* pTarget);
    bool AnimeChangeStartDeley(int32_t nChannel, int32_t nNo, int32_t nDelay);
    bool AnimePlayFrameCount(int32_t nChannel, int32_t nNo, uint32_t nFrame);
    bool AnimeNowPlay(int32_t nChannel, int32_t nNo, int32_t nOffset);
    bool AnimePlay(int32_t nChannel, int32_t nNo);
    bool AnimePlayAll(int32_t nChannel);
    bool AnimeStop(int32_t nChannel, int32_t nNo);
    bool AnimeStopAll(int32_t nChannel);
    bool AnimeForceStop(int32_t nChannel, int32_t nNo);
    bool AnimeForceStopAll(int32_t nChannel);
    bool AnimeEnable(int32_t nChannel, int32_t nNo, bool bEnable);
    bool AnimeEnableAll(int32_t nChannel, bool bEnable);
    bool AnimeGetEnable(int32_t nChannel, int32_t nNo);
    int32_t AnimeGetCount(int32_t nChannel);
    uint32_t AnimeGetMaxFrameTime(int32_t nChannel);
    int32_t AnimeGetPlayModeNo(int32_t nChannel, int32_t nNo);
    int32_t AnimeGetPlayMode(int32_t nChannel);
    bool AnimeClearNo(int32_t nChannel, int32_t nNo);
    bool AnimeClearAll(int32_t nChannel);

private:
    bool AnimeBuffers(struct SAnimeSetup& v, int32_t nTargetChannel, int32_t nTargetPlane, int32_t nBackChannel,
                      int32_t nBackPlane);

public:
    // The sound player (MioBaseSound.cpp): the channel and session checks
    // only, no readiness wait; E_FAIL for the long results and the play
    // mode, E_FAIL sign-extended for the duration. The player checks the
    // track and sound numbers.
    LONG Sound_AudioSet(int32_t nChannel, int32_t nTrack, int32_t nNo, const char16_t* pszFile, uint32_t nStartDelay,
                        int32_t nPlayCount);
    LONG Sound_AudioClear(int32_t nChannel, int32_t nTrack, int32_t nNo);
    LONG Sound_AudioClearAll(int32_t nChannel);
    bool Sound_AudioPlay(int32_t nChannel, int32_t nTrack, int32_t nNo);
    bool Sound_AudioNowPlay(int32_t nChannel, int32_t nTrack, int32_t nNo, int32_t nOffset);
    bool Sound_AudioPlayFrameCount(int32_t nChannel, int32_t nTrack, int32_t nNo, uint32_t nFrame);
    bool Sound_AudioStop(int32_t nChannel, int32_t nTrack, int32_t nNo);
    bool Sound_AudioChangeStartDeley(int32_t nChannel, int32_t nTrack, int32_t nNo, int32_t nDelay);
    bool Sound_AudioEnable(int32_t nChannel, int32_t nTrack, int32_t nNo, bool bEnable);
    bool Sound_AudioGetEnable(int32_t nChannel, int32_t nTrack, int32_t nNo);
    int32_t Sound_GetAudioPlayMode(int32_t nChannel, int32_t nTrack, int32_t nNo);
    uint64_t Sound_GetAudioDuration(int32_t nChannel, int32_t nTrack, int32_t nNo);
    float Sound_SetAudioVolume(int32_t nChannel, int32_t nTrack, float fVolume);
    float Sound_GetAudioVolume(int32_t nChannel, int32_t nTrack);
    float Sound_SetAudioVolumeDefault(int32_t nChannel, int32_t nTrack);
    float Sound_SetAudioVolumeMute(int32_t nChannel, int32_t nTrack);

    // Caller-fed audio (MioBaseSound.cpp): the channel and session checks,
    // then the channel's frame-state player.
    bool AudioDirect_ClearAudioBuffer(int32_t nChannel);
    int32_t AudioDirect_SetAudioBuffer(int32_t nChannel, uint8_t* pFirst, uint8_t* pSecond, uint64_t nFirstSamples,
                                       uint64_t nSecondSamples);
    int32_t AudioDirect_GetSampleCount_NextFrame(int32_t nChannel, uint64_t* pFirstSamples, uint64_t* pSecondSamples);
    int32_t AudioDirect_GetParam(int32_t nChannel, int32_t* pContainerBits, int32_t* pValidBits);
    int32_t AudioDirect_SetParam(int32_t nChannel, int32_t nContainerBits, int32_t nValidBits);
    int32_t AudioDirect_GetPlayMode(int32_t nChannel);
    int32_t AudioDirect_SetPlayMode(int32_t nChannel, int32_t nMode);
    bool AudioDirect_GetEnable(int32_t nChannel);
    bool AudioDirect_SetEnable(int32_t nChannel, bool bEnable);
    int32_t AudioDirect_GetBufferMax(int32_t nChannel);
    int32_t AudioDirect_SetBufferMax(int32_t nChannel, int32_t nCount);
};
