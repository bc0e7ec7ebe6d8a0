#pragma once
// The logging base of every output-control object, the result codes its
// operations return, and the texts of the output-control enumerations.
//
// An object writes a line only when its level reaches the threshold of the
// line's category; a new object (level 0) writes nothing until its owner
// hands it a level. The format functions test their gate before anything
// is formatted, so a silent object does no formatting work: their
// arguments are converted (an enumeration to its number, a CString to its
// text) only after the gate has passed.

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "platform/CString.h"
#include "system/output/OutputCtrlEnums.h"

namespace ovrin::plumo {

// The verbosity of one object; 0 to 4 are in use.
using LogLevel = int32_t;

// Result codes of every output-control operation that reports an outcome.
inline constexpr int64_t SUCCESS = 0;
inline constexpr int64_t UNIMPLEMENTED = 0x10001;
inline constexpr int64_t ERROR_OUTCTRL_FILE_NOT_FOUND = 0x10002;
inline constexpr int64_t ERROR_OUTCTRL_FILE_LOAD_ERROR = 0x10003;
inline constexpr int64_t ERROR_OUTCTRL_DEVICE_USED = 0x10004;
inline constexpr int64_t ERROR_OUTCTRL_CANNOT_CONNECT = 0x10005;
inline constexpr int64_t ERROR_OUTCTRL_INTERNAL_ERROR = 0x10006;
inline constexpr int64_t ERROR_OUTCTRL_INVALID_VALUE = 0x10007;
inline constexpr int64_t ERROR_OUTCTRL_INVALID_FILE = 0x10008;
inline constexpr int64_t ERROR_OUTCTRL_OUTOFMEMORY = 0x10009;
inline constexpr int64_t ERROR_OUTCTRL_INVALID_STATUS = 0x1000A;
inline constexpr int64_t ERROR_OUTCTRL_NOT_INITIALIZE = 0x1000B;
inline constexpr int64_t ERROR_OUTCTRL_NOT_CONNECTION = 0x1000C;
inline constexpr int64_t ERROR_OUTCTRL_FILE_SAVE_FAIL = 0x1000D;
inline constexpr int64_t ERROR_OUTCTRL_FILE_USED = 0x1000E;
inline constexpr int64_t ERROR_OUTCTRL_CANCEL = 0x1000F;
inline constexpr int64_t ERROR_OUTCTRL_NOT_SUPPORTED = 0x10010;

// The thresholds (entry, info, warning, error) each kind of object logs
// with.
struct LOG_THRESHOLDS {
    LogLevel nEntry;
    LogLevel nInfo;
    LogLevel nWarning;
    LogLevel nError;
};
// CDirectOutputCtrl, CRemoteOutputCtrl, CVacOutputManager.
inline constexpr LOG_THRESHOLDS kLogOutputCtrl = {2, 3, 1, 1};
inline constexpr LOG_THRESHOLDS kLogSceneAudio = {2, 3, 2, 2};
// COutputCapto, CTimerCtrl, CTimerObject, CCounterCtrl.
inline constexpr LOG_THRESHOLDS kLogCaptionObject = {3, 3, 1, 1};
inline constexpr LOG_THRESHOLDS kLogLayerCaption = {3, 3, 2, 1};
inline constexpr LOG_THRESHOLDS kLogLineCtrl = {3, 3, 2, 2};
// CPlumoVac and the 3D wrappers CPlumo3D_Common, CPlumo3D_CaptureCtrl,
// CPlumo3D_PreviewCtrl, CPlumo3D_HWCtrl, CPlumo3D_RenderCtrl,
// CPlumo3D_SceneCtrl and CPlumo3D_Main.
inline constexpr LOG_THRESHOLDS kLogWrapper = {3, 4, 3, 3};
// CPlumo3D.
inline constexpr LOG_THRESHOLDS kLogFactory = {3, 3, 3, 3};

namespace log_arg {

// What a format argument becomes on its way into the formatter: scoped
// enumerations their number, strings with a text conversion (CString)
// their text; everything else passes as it is. Anything that could not
// cross a C variable argument list does not compile.
template <class T>
auto Pass(const T& v)
{
    if constexpr (std::is_array_v<T>) {
        return static_cast<const std::remove_extent_t<T>*>(v);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_null_pointer_v<T>) {
        return static_cast<const void*>(nullptr);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_pointer_v<T>) {
        return v;
    } else {
        static_assert(std::is_convertible_v<const T&, const char16_t*>,
                      "a log argument must be a number, a pointer or a text");
        return static_cast<const char16_t*>(v);
    }
}

} // namespace log_arg

class CLogWrite {
public:
    CLogWrite(const char16_t* pszName, LogLevel nEntry, LogLevel nInfo, LogLevel nWarning, LogLevel nError);
    CLogWrite(const char16_t* pszName, const LOG_THRESHOLDS& thresholds)
        : CLogWrite(pszName, thresholds.nEntry, thresholds.nInfo, thresholds.nWarning, thresholds.nError)
    {
    }
    CLogWrite(const CLogWrite& other);
    CLogWrite& operator=(const CLogWrite& other);
    // Objects of the output control are deleted through this base, also
    // where the interface a caller holds has no virtual destructor.
    virtual ~CLogWrite();

    // Owners that hold further output-control objects pass the same
    // settings on.
    virtual void SetLog(LogLevel nLevel, bool bFlush);
    LogLevel GetLogLevel() const { return m_nLogLevel.load(std::memory_order_relaxed); }
    bool GetLogFlash() const { return m_bFlush.load(std::memory_order_relaxed); }

    // Enumeration::Enumerator; a value outside the enumeration gives its
    // "::NotSupport" text.
    static const char16_t* GetPlayStatusText(PlayStatus nValue);
    static const char16_t* GetStandbyStatusText(StandbyStatus nValue);
    static const char16_t* GetBackgroundTypeText(BackgroundType nValue);
    static const char16_t* GetInputLineText(InputLine nValue);
    static const char16_t* GetOutputLineText(OutputLine nValue);
    static const char16_t* GetConvertFormatText(ConvertFormat nValue);

protected:
    // For the classes that number their names after construction.
    void SetLogName(const char16_t* pszName) { m_strName = pszName; }

    void AddFuncLog(const char16_t* pszText) const;
    template <class... Args>
    void AddFuncLogFormat(const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(m_nEntry)) WriteFormat(0, 0, pszFormat, log_arg::Pass(args)...);
    }
    // A failed exit is an error line, written even where the entry line of
    // the same call was not.
    void AddFuncEndLog(bool bOk, const char16_t* pszText) const;
    template <class... Args>
    void AddFuncEndLogFormat(bool bOk, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(bOk ? m_nInfo : m_nError)) WriteFormat(bOk ? 0 : 2, 0, pszFormat, log_arg::Pass(args)...);
    }
    // The exit of an operation that returns a value other than a code:
    // gated as its entry line, whether it failed or not.
    void AddGetFuncEndLog(bool bOk, const char16_t* pszText) const;
    template <class... Args>
    void AddGetFuncEndLogFormat(bool bOk, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(m_nEntry)) WriteFormat(bOk ? 0 : 2, 0, pszFormat, log_arg::Pass(args)...);
    }
    // "text = code:code text"; both hand back the code, written or not, so
    // that an operation can end with return AddReturnLog(...).
    int64_t AddReturnLog(int64_t nCode, const char16_t* pszText) const;
    template <class... Args>
    int64_t AddReturnLogFormat(int64_t nCode, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(nCode == SUCCESS ? m_nEntry : m_nError)) WriteReturnFormat(nCode, pszFormat, log_arg::Pass(args)...);
        return nCode;
    }
    void AddLogInfo(int nType, const char16_t* pszText) const;
    template <class... Args>
    void AddLogInfoFormat(int nType, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(m_nInfo)) WriteFormat(0, nType, pszFormat, log_arg::Pass(args)...);
    }
    void AddLogWarning(int nType, const char16_t* pszText) const;
    template <class... Args>
    void AddLogWarningFormat(int nType, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(m_nWarning)) WriteFormat(1, nType, pszFormat, log_arg::Pass(args)...);
    }
    void AddLogError(int nType, const char16_t* pszText) const;
    template <class... Args>
    void AddLogErrorFormat(int nType, const char16_t* pszFormat, const Args&... args) const
    {
        if (Passes(m_nError)) WriteFormat(2, nType, pszFormat, log_arg::Pass(args)...);
    }
    // 2 or more an error line (written at level 2), 1 a warning, 0
    // information; a negative level writes nothing.
    void AddLog(int nLevel, int nType, const char16_t* pszText) const;
    // Gated as AddLog, but the line keeps the level given; a negative level
    // writes nothing here too.
    template <class... Args>
    void AddLogFormat(int nLevel, int nType, const char16_t* pszFormat, const Args&... args) const
    {
        if (nLevel >= 0 && Passes(GateOf(nLevel))) WriteFormat(nLevel, nType, pszFormat, log_arg::Pass(args)...);
    }

    static const char16_t* GetReturnCodeText(int64_t nCode);
    // "TRUE" for exactly 1, "FALSE" for anything else.
    static const char16_t* GetBooleanText(int bValue);
    static const char16_t* GetBooleanText(bool bValue);
    static const char16_t* GetWText(const char16_t* pszText) { return pszText; }

private:
    bool Passes(LogLevel nThreshold) const { return GetLogLevel() >= nThreshold; }
    LogLevel GateOf(int nLevel) const { return nLevel >= 2 ? m_nError : nLevel == 1 ? m_nWarning : m_nInfo; }
    void Write(int nLevel, int nType, const char16_t* pszText) const;
    void WriteReturn(int64_t nCode, const char16_t* pszText) const;
    void WriteFormat(int nLevel, int nType, const char16_t* pszFormat, ...) const;
    void WriteReturnFormat(int64_t nCode, const char16_t* pszFormat, ...) const;

    CString m_strName;
    LogLevel m_nEntry;
    LogLevel m_nInfo;
    LogLevel m_nWarning;
    LogLevel m_nError;
    // Set by the owner's thread and read by every thread that logs.
    std::atomic<LogLevel> m_nLogLevel {0};
    std::atomic<bool> m_bFlush {false};
};

} // namespace ovrin::plumo
