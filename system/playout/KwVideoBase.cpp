#include "system/playout/KwVideoBase.h"

#include <cstdarg>
#include <string>

#include "platform/Format.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* kSource = u"CKwVideo";

constexpr struct { int64_t nCode; const char16_t* pszText; } s_resultTexts[] = {
    {SUCCESS_KWVIDEO, u" SUCCESS_KWVIDEO"},
    {ERROR_KWVIDEO_INVALID_VALUE, u" ERROR_KWVIDEO_INVALID_VALUE"},
    {ERROR_KWVIDEO_INVALID_DEVICE, u" ERROR_KWVIDEO_INVALID_DEVICE"},
    {ERROR_KWVIDEO_INVALID_FORMAT, u" ERROR_KWVIDEO_INVALID_FORMAT"},
    {ERROR_KWVIDEO_INVALID_BACKGROUND, u" ERROR_KWVIDEO_INVALID_BACKGROUND"},
    {ERROR_KWVIDEO_INVALID_INPUT, u" ERROR_KWVIDEO_INVALID_INPUT"},
    {ERROR_KWVIDEO_INVALID_OUTPUT, u" ERROR_KWVIDEO_INVALID_OUTPUT"},
    {ERROR_KWVIDEO_INVALID_EFFECT, u" ERROR_KWVIDEO_INVALID_EFFECT"},
    {ERROR_KWVIDEO_INVALID_TAKE, u" ERROR_KWVIDEO_INVALID_TAKE"},
    {ERROR_KWVIDEO_CANNOT_CONNECT, u" ERROR_KWVIDEO_CANNOT_CONNECT"},
    {ERROR_KWVIDEO_DEVICE_USED, u" ERROR_KWVIDEO_DEVICE_USED"},
    {ERROR_KWVIDEO_NOT_CONNECTION, u" ERROR_KWVIDEO_NOT_CONNECTION"},
    {ERROR_KWVIDEO_NOT_NEXT_EMPTY, u" ERROR_KWVIDEO_NOT_NEXT_EMPTY"},
    {ERROR_KWVIDEO_BAT_NEXT_STATUS, u" ERROR_KWVIDEO_BAT_NEXT_STATUS"},
    {ERROR_KWVIDEO_BAT_OA_STATUS, u" ERROR_KWVIDEO_BAT_OA_STATUS"},
    {ERROR_KWVIDEO_BAT_OUT_STATUS, u" ERROR_KWVIDEO_BAT_OUT_STATUS"},
    {ERROR_KWVIDEO_BAT_CAPTURE_STATUS, u" ERROR_KWVIDEO_BAT_CAPTURE_STATUS"},
    {ERROR_KWVIDEO_CREATE_THREAD_FAILED, u" ERROR_KWVIDEO_CREATE_THREAD_FAILED"},
    {ERROR_KWVIDEO_CANNOT_RENDER, u" ERROR_KWVIDEO_CANNOT_RENDER"},
    {ERROR_KWVIDEO_NOT_MATROX_AVI, u" ERROR_KWVIDEO_NOT_MATROX_AVI"},
    {ERROR_KWVIDEO_FILE_INIT_ERROR, u" ERROR_KWVIDEO_FILE_INIT_ERROR"},
    {ERROR_KWVIDEO_FILE_SAVE_FAIL, u" ERROR_KWVIDEO_FILE_SAVE_FAIL"},
    {ERROR_KWVIDEO_FILE_TOTAL_OVER, u" ERROR_KWVIDEO_FILE_TOTAL_OVER"},
    {ERROR_KWVIDEO_INVALID_MULTI, u" ERROR_KWVIDEO_INVALID_MULTI"},
    {ERROR_KWVIDEO_NO_SUPPORT, u" ERROR_KWVIDEO_NO_SUPPORT"},
    {ERROR_KWVIDEO_INTERNAL_ERROR, u" ERROR_KWVIDEO_INTERNAL_ERROR"},
};

struct SEnumText {
    int nValue;
    const char16_t* pszText;
};

constexpr SEnumText s_oaTexts[] = {
    {0, u"statusOAClear"}, {1, u"statusOASet"},   {2, u"statusOAEffSetting"}, {3, u"statusOAEffSet"},
    {6, u"statusOAPlay"},  {7, u"statusOATake"},  {8, u"statusOAAction"},     {9, u"statusOAPause"},
    {16, u"statusOAWait"}, {17, u"statusOAError"}, {18, u"statusOACancel"},
};
constexpr SEnumText s_outTexts[] = {
    {0, u"statusOutClear"}, {1, u"statusOutSet"},   {2, u"statusOutPlay"},   {3, u"statusOutTake"},
    {4, u"statusOutEnd"},   {5, u"statusOutError"}, {6, u"statusOutCancel"},
};
constexpr SEnumText s_nextTexts[] = {
    {0, u"statusEmpty"}, {1, u"statusLoading"}, {2, u"statusLoaded"}, {3, u"statusCancel"}, {4, u"statusLoadError"},
};
constexpr SEnumText s_captureTexts[] = {
    {0, u"statusCapNon"}, {1, u"statusCapPlay"}, {2, u"statusCapFieldFreeze"}, {3, u"statusCapFrameFreeze"},
};
constexpr SEnumText s_outputLineTexts[] = {{0, u"lineOutNon"}, {1, u"lineOA"}, {2, u"lineNext"}};
constexpr SEnumText s_inputLineTexts[] = {
    {0, u"lineInNon"}, {1, u"line1"}, {2, u"line2"}, {3, u"line3"}, {4, u"line4"},
};
constexpr SEnumText s_takeTexts[] = {{0, u"takeNone"}, {1, u"takeOK"}, {2, u"takeCancel"}, {3, u"takePause"}};

template <size_t N>
const char16_t* Lookup(const SEnumText (&table)[N], int nValue, const char16_t* pszOther)
{
    for (const auto& e : table)
        if (e.nValue == nValue) return e.pszText;
    return pszOther;
}

void Write(int nLineLevel, const char16_t* pszText, int bFlush)
{
    CVyrLog::AddGlobalLog(nLineLevel, 0, kSource, pszText ? pszText : u"", bFlush);
}

void WriteV(int nLineLevel, int bFlush, const char16_t* pszFormat, va_list args)
{
    const std::u16string str = KwFormatV(pszFormat, args);
    Write(nLineLevel, str.c_str(), bFlush);
}

void WriteWithCode(int nLineLevel, const char16_t* pszText, int64_t nCode, int bFlush)
{
    std::u16string str = pszText ? pszText : u"";
    str += CKwVideoBase::GetResultText(nCode);
    Write(nLineLevel, str.c_str(), bFlush);
}

} // namespace

int CKwVideoBase::SetLog(int nLevel, int bFlush)
{
    if (nLevel < logLevel0 || nLevel > logLevel3) return 0;
    m_nLogLevel = nLevel;
    m_bLogFlush = bFlush;
    return 1;
}

int CKwVideoBase::SetLogLevel(int nLevel)
{
    if (nLevel < logLevel0 || nLevel > logLevel3) return 0;
    m_nLogLevel = nLevel;
    return 1;
}

const char16_t* CKwVideoBase::GetResultText(int64_t nCode)
{
    for (const auto& e : s_resultTexts)
        if (e.nCode == nCode) return e.pszText;
    return u" ERROR_OTHER";
}

const char16_t* CKwVideoBase::GetTextOAStatus(int n) { return Lookup(s_oaTexts, n, u"statusOther"); }
const char16_t* CKwVideoBase::GetTextOutStatus(int n) { return Lookup(s_outTexts, n, u"other"); }
const char16_t* CKwVideoBase::GetTextNextStatus(int n) { return Lookup(s_nextTexts, n, u"other"); }
const char16_t* CKwVideoBase::GetTextCaptureStatus(int n) { return Lookup(s_captureTexts, n, u"other"); }
const char16_t* CKwVideoBase::GetTextOutputLine(int n) { return Lookup(s_outputLineTexts, n, u"other"); }
const char16_t* CKwVideoBase::GetTextInputLine(int n) { return Lookup(s_inputLineTexts, n, u"other"); }
const char16_t* CKwVideoBase::GetTextTakeMode(int n) { return Lookup(s_takeTexts, n, u"other"); }

void CKwVideoBase::AddGlobalLog(int nLineLevel, const char16_t* pszText, int bFlush)
{
    Write(nLineLevel, pszText, bFlush);
}

void CKwVideoBase::AddGlobalLog(int nLineLevel, const char16_t* pszText) const
{
    Write(nLineLevel, pszText, m_bLogFlush);
}

void CKwVideoBase::AddGlobalLogFormat(int nLineLevel, const char16_t* pszFormat, ...) const
{
    va_list args;
    va_start(args, pszFormat);
    WriteV(nLineLevel, m_bLogFlush, pszFormat, args);
    va_end(args);
}

void CKwVideoBase::AddGlobalLogConst(int nLineLevel, const char16_t* pszText, int64_t nCode, int bFlush)
{
    WriteWithCode(nLineLevel, pszText, nCode, bFlush);
}

void CKwVideoBase::AddGlobalLogL2(int nLineLevel, const char16_t* pszText) const
{
    AddGlobalLogL2(m_nLogLevel, nLineLevel, pszText, m_bLogFlush);
}

void CKwVideoBase::AddGlobalLogL3(int nLineLevel, const char16_t* pszText) const
{
    AddGlobalLogL3(m_nLogLevel, nLineLevel, pszText, m_bLogFlush);
}

#define KW_GATED_FORMAT(LEVEL, FLUSH)            \
    if (LEVEL < kGate) return;                   \
    va_list args;                                \
    va_start(args, pszFormat);                   \
    WriteV(nLineLevel, FLUSH, pszFormat, args);  \
    va_end(args)

void CKwVideoBase::AddGlobalLogL2Format(int nLineLevel, const char16_t* pszFormat, ...) const
{
    constexpr int kGate = 2;
    KW_GATED_FORMAT(m_nLogLevel, m_bLogFlush);
}

void CKwVideoBase::AddGlobalLogL3Format(int nLineLevel, const char16_t* pszFormat, ...) const
{
    constexpr int kGate = 3;
    KW_GATED_FORMAT(m_nLogLevel, m_bLogFlush);
}

void CKwVideoBase::AddGlobalLogL1(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush)
{
    if (nLogLevel >= 1) Write(nLineLevel, pszText, bFlush);
}

void CKwVideoBase::AddGlobalLogL2(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush)
{
    if (nLogLevel >= 2) Write(nLineLevel, pszText, bFlush);
}

void CKwVideoBase::AddGlobalLogL3(const int& nLogLevel, int nLineLevel, const char16_t* pszText, int bFlush)
{
    if (nLogLevel >= 3) Write(nLineLevel, pszText, bFlush);
}

void CKwVideoBase::AddGlobalLogL1Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat,
                                        ...)
{
    constexpr int kGate = 1;
    KW_GATED_FORMAT(nLogLevel, bFlush);
}

void CKwVideoBase::AddGlobalLogL2Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat,
                                        ...)
{
    constexpr int kGate = 2;
    KW_GATED_FORMAT(nLogLevel, bFlush);
}

void CKwVideoBase::AddGlobalLogL3Format(const int& nLogLevel, int nLineLevel, int bFlush, const char16_t* pszFormat,
                                        ...)
{
    constexpr int kGate = 3;
    KW_GATED_FORMAT(nLogLevel, bFlush);
}

#undef KW_GATED_FORMAT

int64_t CKwVideoBase::ReturnAddLog(int nThreshold, int nLineLevel, int64_t nCode, const char16_t* pszText) const
{
    if (m_nLogLevel >= nThreshold) WriteWithCode(nLineLevel, pszText, nCode, m_bLogFlush);
    return nCode;
}

int64_t CKwVideoBase::ReturnAddLogFormat(int nThreshold, int nLineLevel, int64_t nCode, const char16_t* pszFormat,
                                         ...) const
{
    if (m_nLogLevel < nThreshold) return nCode;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string str = KwFormatV(pszFormat, args);
    va_end(args);
    WriteWithCode(nLineLevel, str.c_str(), nCode, m_bLogFlush);
    return nCode;
}
