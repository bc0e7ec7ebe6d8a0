#pragma once
// CKwVideoBase: the playout engine's interface. It holds the engine's log
// level and flush flag, names the engine's result codes and status
// enumerations, and declares the operations CKwVideo implements.
//
// Every line goes to the system log with kind 0 and the source "CKwVideo";
// the line level is passed on as the line's severity. The gated forms test
// the level before they format anything, so a suppressed line costs only
// the test.

#include <cstdint>

#include "platform/WinTypes.h"

class CKWFrameBuffer;
struct VYR_EVENT_INFO;
struct VYR_EVENT_INFO_W;

// The engine's 64-bit result codes.
constexpr int64_t SUCCESS_KWVIDEO = 0;
constexpr int64_t ERROR_KWVIDEO_INVALID_VALUE = 1;
constexpr int64_t ERROR_KWVIDEO_INVALID_DEVICE = 2;
constexpr int64_t ERROR_KWVIDEO_INVALID_FORMAT = 3;
constexpr int64_t ERROR_KWVIDEO_INVALID_BACKGROUND = 4;
constexpr int64_t ERROR_KWVIDEO_INVALID_INPUT = 5;
constexpr int64_t ERROR_KWVIDEO_INVALID_OUTPUT = 6;
constexpr int64_t ERROR_KWVIDEO_INVALID_EFFECT = 7;
constexpr int64_t ERROR_KWVIDEO_INVALID_TAKE = 8;
constexpr int64_t ERROR_KWVIDEO_CANNOT_CONNECT = 9;
constexpr int64_t ERROR_KWVIDEO_DEVICE_USED = 10;
constexpr int64_t ERROR_KWVIDEO_NOT_CONNECTION = 11;
constexpr int64_t ERROR_KWVIDEO_NOT_NEXT_EMPTY = 12;
constexpr int64_t ERROR_KWVIDEO_BAT_NEXT_STATUS = 13;
constexpr int64_t ERROR_KWVIDEO_BAT_OA_STATUS = 14;
constexpr int64_t ERROR_KWVIDEO_BAT_OUT_STATUS = 15;
constexpr int64_t ERROR_KWVIDEO_BAT_CAPTURE_STATUS = 16;
constexpr int64_t ERROR_KWVIDEO_CREATE_THREAD_FAILED = 17;
constexpr int64_t ERROR_KWVIDEO_CANNOT_RENDER = 18;
constexpr int64_t ERROR_KWVIDEO_NOT_MATROX_AVI = 19;
constexpr int64_t ERROR_KWVIDEO_FILE_INIT_ERROR = 0x100001;
constexpr int64_t ERROR_KWVIDEO_FILE_SAVE_FAIL = 0x100002;
constexpr int64_t ERROR_KWVIDEO_FILE_TOTAL_OVER = 0x100003;
constexpr int64_t ERROR_KWVIDEO_INVALID_MULTI = 0x200003;
constexpr int64_t ERROR_KWVIDEO_NO_SUPPORT = 0xFFFFFE;
constexpr int64_t ERROR_KWVIDEO_INTERNAL_ERROR = 0xFFFFFF;

class CKwVideoBase {
public:
    // 0 no lines, 1, 2, 3 most detail.
    enum LogLevel : int32_t { logLevel0 = 0, logLevel1 = 1, logLevel2 = 2, logLevel3 = 3 };

    enum OAStatus : int32_t {
        statusOAClear = 0,
        statusOASet = 1,
        statusOAEffSetting = 2,
        statusOAEffSet = 3,
        statusOAPlay = 6,
        statusOATake = 7,
        statusOAAction = 8,
        statusOAPause = 9,
        statusOAWait = 16,
        statusOAError = 17,
        statusOACancel = 18,
    };
    enum OutStatus : int32_t {
        statusOutClear = 0,
        statusOutSet = 1,
        statusOutPlay = 2,
        statusOutTake = 3,
        statusOutEnd = 4,
        statusOutError = 5,
        statusOutCancel = 6,
    };
    enum NextStatus : int32_t {
        statusEmpty = 0,
        statusLoading = 1,
        statusLoaded = 2,
        statusCancel = 3,
        statusLoadError = 4,
    };
    enum CaptureStatus : int32_t {
        statusCapNon = 0,
        statusCapPlay = 1,
        statusCapFieldFreeze = 2,
        statusCapFrameFreeze = 3,
    };
    enum OutputLine : int32_t { lineOutNon = 0, lineOA = 1, lineNext = 2 };
    enum InputLine : int32_t { lineInNon = 0, line1 = 1, line2 = 2, line3 = 3, line4 = 4 };
    enum TakeMode : int32_t { takeNone = 0, takeOK = 1, takeCancel = 2, takePause = 3 };

    // Sets neither field: the derived constructor and SetLog do.
    CKwVideoBase() {}
    CKwVideoBase(const CKwVideoBase& other) : m_nLogLevel(other.m_nLogLevel), m_bLogFlush(other.m_bLogFlush) {}
    CKwVideoBase& operator=(const CKwVideoBase& other)
    {
        m_nLogLevel = other.m_nLogLevel;
        m_bLogFlush = other.m_bLogFlush;
        return *this;
    }
    virtual ~CKwVideoBase() = default;

    // ---- The engine's operations, in their slot order ----
    virtual int64_t SetEnableMovieAudio(int bEnable, int bApply) = 0;
    virtual int GetEnableMovieAudio() = 0;
    virtual void OpenDebugWindow() = 0;
    virtual void CloseDebugWindow() = 0;
    virtual int64_t Disconnect() = 0;
    virtual int IsConnected() = 0;
    virtual int64_t CaptureStart(OutputLine nOutput, InputLine nInput) = 0;
    virtual int64_t CaptureEnd() = 0;
    virtual int64_t CaptureLine(InputLine nInput) = 0;
    // bField non-zero freezes a field, 0 a frame.
    virtual int64_t CaptureFreeze(int bField) = 0;
    virtual int64_t CaptureUnFreeze() = 0;
    virtual int64_t CaptureImage(CKWFrameBuffer* pImage) = 0;
    virtual int64_t NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath) = 0;
    virtual int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char16_t* pszPath) = 0;
    virtual int64_t NextLoad(const VYR_EVENT_INFO* pInfo, const char* pszPath) = 0;
    virtual int64_t NextCancel() = 0;
    virtual int64_t NextClear() = 0;
    virtual NextStatus NextCheckStatus() = 0;
    // The first value is an in-effect type, the fourth an out-effect type.
    virtual int64_t NextChangeEffect(int n1, int n2, int n3, int n4, int n5, int n6) = 0;
    virtual int64_t OASet() = 0;
    virtual int64_t OAEffectSet() = 0;
    virtual int64_t OAPlay(int nStartMode) = 0;
    virtual int64_t OATake(TakeMode nTake) = 0;
    virtual int64_t OACancelReset() = 0;
    virtual int64_t OAClear() = 0;
    virtual OAStatus OACheckStatus() = 0;
    virtual int64_t OAOutSet() = 0;
    virtual int64_t OutPlay() = 0;
    virtual int64_t OutClear() = 0;
    virtual int OutCheckPlay() = 0;
    virtual OutStatus OutCheckStatus() = 0;
    virtual int64_t OAImageClear() = 0;
    virtual int64_t OAScrollChangeSpeed(int nPixels) = 0;
    virtual int64_t OAStandbyChangePosPrv(POINT pt) = 0;
    virtual int64_t OAStandbyChangePos(POINT pt) = 0;
    virtual int64_t InstantPut(CKWFrameBuffer* pImage) = 0;
    // How many nWidth x nHeight pictures the 3D output can still take.
    virtual int CheckVideoMemory(int nWidth, int nHeight, int nCount) = 0;
    virtual int64_t EnableOutput(int bEnable) = 0;

    // 1 for a level 0 to 3 (both stored), else 0 and nothing changes.
    int SetLog(int nLevel, int bFlush);
    int SetLogLevel(int nLevel);
    int GetLogLevel() const { return m_nLogLevel; }

    // " SUCCESS_KWVIDEO", " ERROR_KWVIDEO_BAT_OA_STATUS", ...; " ERROR_OTHER"
    // for a value without a name.
    static const char16_t* GetResultText(int64_t nCode);
    static const char16_t* GetTextOAStatus(int nStatus);
    static const char16_t* GetTextOutStatus(int nStatus);
    static const char16_t* GetTextNextStatus(int nStatus);
    static const char16_t* GetTextCaptureStatus(int nStatus);
    static const char16_t* GetTextOutputLine(int nLine);
    static const char16_t* GetTextInputLine(int nLine);
    static const char16_t* GetTextTakeMode(int nMode);

    // ---- Lines written whatever the level ----
    static void AddGlobalLog(int nLineLevel, const char16_t* pszText, int bFlush);
    void AddGlobalLog(int nLineLevel, const char16_t* pszText) const;
    void AddGlobalLogFormat(int nLineLevel, const char16_t* pszFormat, ...) const;
    // The text followed by the code's name, as one line.
    static void AddGlobalLogConst(int nLineLevel, const char16_t* pszText, int64_t nCode, int bFlush);

    // ---- Lines gated by this engine's level ----
    void AddGlobalLogL2(int nLineLevel, const char16_t* pszText) const;
    void AddGlobalLogL3(int nLineLevel, const char16_t* pszText) const;
    void AddGlobalLogL2Format(int nLineLevel, const char16_t* pszFormat, ...) const;
    void AddGlobalLogL3Format(int nLineLevel, const char16_t* pszFormat, ...) const;

    // ---- Lines gated by a referenced level, for threads and objects that
    // log for an engine ----
    static void AddGlobalLogL1(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush);
    static void AddGlobalLogL2(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush);
    static void AddGlobalLogL3(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush);
    static void AddGlobalLogL1Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat, ...);
    static void AddGlobalLogL2Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat, ...);
    static void AddGlobalLogL3Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat, ...);

    // Writes the text and the code's name when this engine's level reaches
    // nThreshold; answers nCode in every case.
    int64_t ReturnAddLog(int nThreshold, int nLineLevel, int64_t nCode, const char16_t* pszText) const;
    int64_t ReturnAddLogFormat(int nThreshold, int nLineLevel, int64_t nCode, const char16_t* pszFormat, ...) const;

protected:
    int m_nLogLevel;   // LogLevel
    int m_bLogFlush;   // non-zero: the log file is flushed after each line
};
