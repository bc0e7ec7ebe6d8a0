/*
 * Puts an object's log lines through a level gate and hands those that pass to the global log. The
 * Add methods compare the object's level with the threshold of the line's category and only then
 * go on to Write, directly or by way of WriteReturn; those private writers test no gate
 * themselves. The level and the flush flag are atomics, so logging threads can read them while
 * SetLog changes them. The other half turns enumeration values and result codes into constant
 * texts by searching the tables below, with a fallback text for a value that has no row.
 */
#include "system/output/LogWrite.h"

#include <cstdarg>

#include "platform/Format.h"
#include "system/base/VyrLog.h"

namespace ovrin::plumo {

namespace {

struct CValueText {
    int32_t nValue;
    const char16_t* pszText;
};

template <class E, size_t N>
const char16_t* TextOf(const CValueText (&table)[N], E nValue, const char16_t* pszOther)
{
    for (const CValueText& row : table)
        if (row.nValue == static_cast<int32_t>(nValue)) return row.pszText;
    return pszOther;
}

// Repeats the numbers of the result code constants in the header. A code added there without a row
// here is logged as UNKNOWN. SUCCESS has no row because GetReturnCodeText answers it before the
// search.
constexpr CValueText s_returnCodes[] = {
    {0x10001, u"UNIMPLEMENTED"},
    {0x10002, u"ERROR_OUTCTRL_FILE_NOT_FOUND"},
    {0x10003, u"ERROR_OUTCTRL_FILE_LOAD_ERROR"},
    {0x10004, u"ERROR_OUTCTRL_DEVICE_USED"},
    {0x10005, u"ERROR_OUTCTRL_CANNOT_CONNECT"},
    {0x10006, u"ERROR_OUTCTRL_INTERNAL_ERROR"},
    {0x10007, u"ERROR_OUTCTRL_INVALID_VALUE"},
    {0x10008, u"ERROR_OUTCTRL_INVALID_FILE"},
    {0x10009, u"ERROR_OUTCTRL_OUTOFMEMORY"},
    {0x1000A, u"ERROR_OUTCTRL_INVALID_STATUS"},
    {0x1000B, u"ERROR_OUTCTRL_NOT_INITIALIZE"},
    {0x1000C, u"ERROR_OUTCTRL_NOT_CONNECTION"},
    {0x1000D, u"ERROR_OUTCTRL_FILE_SAVE_FAIL"},
    {0x1000E, u"ERROR_OUTCTRL_FILE_USED"},
    {0x1000F, u"ERROR_OUTCTRL_CANCEL"},
    {0x10010, u"ERROR_OUTCTRL_NOT_SUPPORTED"},
};

constexpr CValueText s_playStatus[] = {
    {0, u"PlayStatus::Clear"}, {1, u"PlayStatus::Effect"}, {2, u"PlayStatus::Action"}, {3, u"PlayStatus::Take"},
    {4, u"PlayStatus::Wait"},  {5, u"PlayStatus::Pause"},  {6, u"PlayStatus::Error"},
};

constexpr CValueText s_standbyStatus[] = {
    {0, u"StandbyStatus::Clear"},
    {1, u"StandbyStatus::Processing"},
    {2, u"StandbyStatus::Complete"},
    {3, u"StandbyStatus::Error"},
};

constexpr CValueText s_backgroundType[] = {
    {0, u"BackgroundType::Linear"}, {1, u"BackgroundType::Black"},  {2, u"BackgroundType::White"},
    {3, u"BackgroundType::Gray"},   {4, u"BackgroundType::Color"},  {5, u"BackgroundType::Image"},
    {6, u"BackgroundType::Input1"}, {7, u"BackgroundType::Input2"}, {8, u"BackgroundType::Input3"},
    {9, u"BackgroundType::Input4"},
};

constexpr CValueText s_inputLine[] = {
    {0, u"InputLine::None"},      {1, u"InputLine::Fill1"},     {2, u"InputLine::Fill2"},
    {3, u"InputLine::Fill3"},     {4, u"InputLine::Fill4"},     {11, u"InputLine::FillKey1"},
    {12, u"InputLine::FillKey2"}, {13, u"InputLine::FillKey3"}, {14, u"InputLine::FillKey4"},
};

constexpr CValueText s_outputLine[] = {
    {0, u"OutputLine::None"},  {1, u"OutputLine::Line1"}, {2, u"OutputLine::Line2"},
    {3, u"OutputLine::Line3"}, {4, u"OutputLine::Line4"},
};

// The numbers run in three groups, so a value between them, such as 8 or 200, ends in the
// NotSupport text.
constexpr CValueText s_convertFormat[] = {
    {0, u"ConvertFormat::None"},          {1, u"ConvertFormat::SidePanel"},   {2, u"ConvertFormat::SidePanel_L"},
    {3, u"ConvertFormat::SidePanel_R"},   {4, u"ConvertFormat::UpDownCut"},   {5, u"ConvertFormat::Anamorphic"},
    {6, u"ConvertFormat::Lbx149SP"},      {7, u"ConvertFormat::Lbx139SP"},    {101, u"ConvertFormat::LetterBox"},
    {102, u"ConvertFormat::LetterBox_T"}, {103, u"ConvertFormat::LetterBox_B"}, {104, u"ConvertFormat::Sidecut"},
    {105, u"ConvertFormat::Squeezev"},    {106, u"ConvertFormat::Lbx149"},    {107, u"ConvertFormat::Lbx139"},
    {201, u"ConvertFormat::Fit"},
};

} // namespace

CLogWrite::CLogWrite(const char16_t* pszName, LogLevel nEntry, LogLevel nInfo, LogLevel nWarning, LogLevel nError)
    : m_strName(pszName), m_nEntry(nEntry), m_nInfo(nInfo), m_nWarning(nWarning), m_nError(nError)
{
}

// Written out because std::atomic cannot be copied: the level and the flush flag are read from the
// other object and start new atomics here. The copy logs at the source's current level, not at 0.
CLogWrite::CLogWrite(const CLogWrite& other)
    : m_strName(other.m_strName), m_nEntry(other.m_nEntry), m_nInfo(other.m_nInfo), m_nWarning(other.m_nWarning),
      m_nError(other.m_nError), m_nLogLevel(other.GetLogLevel()), m_bFlush(other.GetLogFlash())
{
}

CLogWrite& CLogWrite::operator=(const CLogWrite& other)
{
    if (this != &other) {
        m_strName = other.m_strName;
        m_nEntry = other.m_nEntry;
        m_nInfo = other.m_nInfo;
        m_nWarning = other.m_nWarning;
        m_nError = other.m_nError;
        m_nLogLevel.store(other.GetLogLevel(), std::memory_order_relaxed);
        m_bFlush.store(other.GetLogFlash(), std::memory_order_relaxed);
    }
    return *this;
}

CLogWrite::~CLogWrite() = default;

void CLogWrite::SetLog(LogLevel nLevel, bool bFlush)
{
    // Two separate relaxed stores: a thread logging at this moment may see the new level together
    // with the old flush flag. No other data is published through them.
    m_nLogLevel.store(nLevel, std::memory_order_relaxed);
    m_bFlush.store(bFlush, std::memory_order_relaxed);
}

const char16_t* CLogWrite::GetPlayStatusText(PlayStatus nValue)
{
    return TextOf(s_playStatus, nValue, u"PlayStatus::NotSupport");
}

const char16_t* CLogWrite::GetStandbyStatusText(StandbyStatus nValue)
{
    return TextOf(s_standbyStatus, nValue, u"StandbyStatus::NotSupport");
}

const char16_t* CLogWrite::GetBackgroundTypeText(BackgroundType nValue)
{
    return TextOf(s_backgroundType, nValue, u"BackgroundType::NotSupport");
}

const char16_t* CLogWrite::GetInputLineText(InputLine nValue)
{
    return TextOf(s_inputLine, nValue, u"InputLine::NotSupport");
}

const char16_t* CLogWrite::GetOutputLineText(OutputLine nValue)
{
    return TextOf(s_outputLine, nValue, u"OutputLine::NotSupport");
}

const char16_t* CLogWrite::GetConvertFormatText(ConvertFormat nValue)
{
    return TextOf(s_convertFormat, nValue, u"ConvertFormat::NotSupport");
}

const char16_t* CLogWrite::GetReturnCodeText(int64_t nCode)
{
    // All 64 bits count: a value whose low half is a code is no code.
    if (nCode == SUCCESS) return u"SUCCESS";
    // Must come before the cast. 0x100010002 cut to 32 bits would be 0x10002 and be reported as a
    // file not found.
    if (nCode < INT32_MIN || nCode > INT32_MAX) return u"UNKNOWN";
    return TextOf(s_returnCodes, static_cast<int32_t>(nCode), u"UNKNOWN");
}

const char16_t* CLogWrite::GetBooleanText(int bValue)
{
    return bValue == 1 ? u"TRUE" : u"FALSE";
}

const char16_t* CLogWrite::GetBooleanText(bool bValue)
{
    // The overload is chosen by the argument's type, and the letter case of the text shows which
    // one ran: lower case for bool, upper case for int.
    return bValue ? u"true" : u"false";
}

void CLogWrite::AddFuncLog(const char16_t* pszText) const
{
    if (Passes(m_nEntry)) Write(0, 0, pszText);
}

void CLogWrite::AddFuncEndLog(bool bOk, const char16_t* pszText) const
{
    // The outcome picks both the gate and the line's level. With kLogOutputCtrl (2, 3, 1, 1) an
    // object at level 1 writes a failed exit, as 1 reaches the error threshold 1, but a successful
    // one needs level 3.
    if (Passes(bOk ? m_nInfo : m_nError)) Write(bOk ? 0 : 2, 0, pszText);
}

void CLogWrite::AddGetFuncEndLog(bool bOk, const char16_t* pszText) const
{
    // The outcome changes only the level written, not the gate: with kLogOutputCtrl an object at
    // level 1 stays silent even on failure, and at level 2 it writes both outcomes.
    if (Passes(m_nEntry)) Write(bOk ? 0 : 2, 0, pszText);
}

int64_t CLogWrite::AddReturnLog(int64_t nCode, const char16_t* pszText) const
{
    if (Passes(nCode == SUCCESS ? m_nInfo : m_nError)) WriteReturn(nCode, pszText);
    return nCode;
}

void CLogWrite::AddLogInfo(int nType, const char16_t* pszText) const
{
    if (Passes(m_nInfo)) Write(0, nType, pszText);
}

void CLogWrite::AddLogWarning(int nType, const char16_t* pszText) const
{
    if (Passes(m_nWarning)) Write(1, nType, pszText);
}

void CLogWrite::AddLogError(int nType, const char16_t* pszText) const
{
    if (Passes(m_nError)) Write(2, nType, pszText);
}

void CLogWrite::AddLog(int nLevel, int nType, const char16_t* pszText) const
{
    if (nLevel >= 2) AddLogError(nType, pszText);
    else if (nLevel == 1) AddLogWarning(nType, pszText);
    else if (nLevel == 0) AddLogInfo(nType, pszText);
}

void CLogWrite::Write(int nLevel, int nType, const char16_t* pszText) const
{
    // The one place where lines leave the object. Callers have already tested the gate; a null
    // text is replaced by an empty one here, so they may pass it on unchecked.
    CVyrLog::AddGlobalLog(nLevel, nType, m_strName.GetString(), pszText ? pszText : u"", GetLogFlash() ? 1 : 0);
}

// The caller's text goes in as an argument, not as part of the format, so a percent sign in it
// stays as it is. "Load" with 0x10007 gives "Load = 65543:ERROR_OUTCTRL_INVALID_VALUE".
void CLogWrite::WriteReturn(int64_t nCode, const char16_t* pszText) const
{
    // %d takes 32 bits: the code goes in as its low half.
    const std::u16string strLine =
        KwFormat(u"%s = %d:%s", pszText ? pszText : u"", static_cast<int32_t>(nCode), GetReturnCodeText(nCode));
    Write(nCode == SUCCESS ? 0 : 2, 0, strLine.c_str());
}

void CLogWrite::WriteFormat(int nLevel, int nType, const char16_t* pszFormat, ...) const
{
    va_list args;
    va_start(args, pszFormat);
    // A null format gives an empty line and leaves the arguments unread; va_end must still follow
    // va_start on that path.
    const std::u16string strText = pszFormat ? KwFormatV(pszFormat, args) : std::u16string();
    va_end(args);
    Write(nLevel, nType, strText.c_str());
}

// Formats in two steps: the caller's format and arguments become a finished text first, then
// WriteReturn appends the code and its name to it.
void CLogWrite::WriteReturnFormat(int64_t nCode, const char16_t* pszFormat, ...) const
{
    va_list args;
    va_start(args, pszFormat);
    const std::u16string strText = pszFormat ? KwFormatV(pszFormat, args) : std::u16string();
    va_end(args);
    WriteReturn(nCode, strText.c_str());
}

} // namespace ovrin::plumo
