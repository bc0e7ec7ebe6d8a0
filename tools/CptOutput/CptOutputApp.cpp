#include "tools/CptOutput/CptOutputApp.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/NamedSync.h"
#include "platform/PlainFile.h"
#include "platform/Process.h"
#include "platform/ProfileIni.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrLog.h"
#include "tools/CptOutput/CptOutputArgs.h"
#include "tools/CptOutput/CptOutputDialogs.h"

namespace {

constexpr const char16_t* s_pszAppName = u"CptOutput";

void Log(int nLevel, int nType, const CString& strMessage)
{
    CVyrLog::AddGlobalLog(nLevel, nType, u"app", strMessage, 1);
}

// A line with a value from the command line: its control characters
// could otherwise forge lines of their own.
void LogValue(const char16_t* pszFormat, const CString& strValue)
{
    CString strMsg;
    strMsg.Format(pszFormat, kw::LoggableText(strValue).GetString());
    Log(0, 0, strMsg);
}

void LogNumber(const char16_t* pszFormat, int64_t n)
{
    CString strMsg;
    strMsg.Format(pszFormat, static_cast<int>(n));
    Log(0, 0, strMsg);
}

CString TrimTrailingBackslashes(CString str)
{
    while (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str.Delete(str.GetLength() - 1);
    return str;
}

// The output's outcomes: the box text for the operator (codes 1 to 6) and
// the log line.
struct COutcome {
    int nCode;
    const char16_t* pszBox;
    const char16_t* pszLog;
};
constexpr COutcome s_outcomes[] = {
    {0, nullptr, u"0:成功"},
    {1, u"内部エラースレッド生成に失敗しました。", u"1:内部エラースレッド生成に失敗しました。"},
    {2, u"素材のロードに失敗しました。", u"2:素材のロードに失敗しました。"},
    {3, u"素材のスタンバイに失敗しました。", u"3:素材のスタンバイに失敗しました。"},
    {4, u"レンダリング中にエラーが発生しました。", u"4:レンダリング中にエラーが発生しました。"},
    {5, u"指定コマ数をオーバーしました。", u"5:指定コマ数をオーバーしました。"},
    {6, u"キャンセルされました。", u"6:キャンセルされました。"},
    {7, nullptr, u"7:無効な引数"},
};

const COutcome* FindOutcome(int nCode)
{
    for (const COutcome& outcome : s_outcomes)
        if (outcome.nCode == nCode) return &outcome;
    return nullptr;
}

// The warnings and errors the engine and the writers log while the output
// runs: the reasons of a failure, which the log alone holds otherwise.
// Only the last lines are kept (a failure's cause and what it ended come
// last, after what the run met on its way), a repeat of the line before
// (a retried save) once, each cut to a length a box can show.
class CFailureReasons {
public:
    // A hook set before (a test's) still sees every line, and is set again
    // at the end.
    CFailureReasons() : m_pOuter(CVyrLog::m_pHookFunc), m_pOuterValue(CVyrLog::m_pHookValue)
    {
        CVyrLog::SetHookFuncInfo(&CFailureReasons::Hook, this);
    }
    ~CFailureReasons() { CVyrLog::SetHookFuncInfo(m_pOuter, m_pOuterValue); }
    CFailureReasons(const CFailureReasons&) = delete;
    CFailureReasons& operator=(const CFailureReasons&) = delete;
    std::vector<CString> Lines()
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    static constexpr size_t kMaxLines = 8;
    static constexpr int kMaxLength = 300;
    // Any thread that logs, under the log's own lock; answers 0 so that the
    // line is written as ever.
    static int64_t Hook(void* pValue, SYSTEMTIME time, int nLevel, int nType, const char16_t* pszSource,
                        const char16_t* pszMessage, int nFlush)
    {
        auto* pThis = static_cast<CFailureReasons*>(pValue);
        if (pThis->m_pOuter != nullptr &&
            pThis->m_pOuter(pThis->m_pOuterValue, time, nLevel, nType, pszSource, pszMessage, nFlush) != 0)
            return 1;
        if (nLevel < 1 || std::u16string_view(pszSource) == u"app") return 0;
        CString strLine = kw::LoggableText(CString(pszMessage)).Left(kMaxLength);
        strLine.Trim();
        std::lock_guard lock(pThis->m_lock);
        if (strLine.IsEmpty()) return 0;
        if (!pThis->m_lines.empty() && pThis->m_lines.back() == strLine) return 0;
        if (pThis->m_lines.size() >= kMaxLines) pThis->m_lines.erase(pThis->m_lines.begin());
        pThis->m_lines.push_back(strLine);
        return 0;
    }
    CVyrLog::HOOKFUNC m_pOuter;
    void* m_pOuterValue;
    std::mutex m_lock;
    std::vector<CString> m_lines;
};

// A failed output's outcome and its reasons on standard error, where the
// program that started it reads them.
void SayFailure(const CString& strOutcome, const std::vector<CString>& reasons)
{
    std::string strText = kw::Utf16ToUtf8(strOutcome.str()) + "\n";
    for (const CString& strReason : reasons) strText += kw::Utf16ToUtf8(strReason.str()) + "\n";
    std::fputs(strText.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

CCptOutputApp::CCptOutputApp(ICptOutputDialogs& dialogs, const CString& strCommandLine)
    : m_dialogs(dialogs), m_strCommandLine(strCommandLine)
{
}

CString CCptOutputApp::GetModuleFolder() { return kw::ProgramFolder(); }

CString CCptOutputApp::GetSystemIniPath() { return GetModuleFolder() + u"CptSystem.ini"; }

void CCptOutputApp::SetLogPath()
{
    // The settings are read from the program's folder, never through the
    // current folder, which other threads share.
    CString strFolder = GetModuleFolder();
    while (!strFolder.IsEmpty() && (strFolder[strFolder.GetLength() - 1] == u'/' || strFolder[strFolder.GetLength() - 1] == u'\\'))
        strFolder.Delete(strFolder.GetLength() - 1);
    CCptSystemEnv env;
    env.Initial(strFolder);
    CString strLogFolder;
    env.GetLog(strLogFolder);
    int nLogType = 0;
    env.GetLogType(nLogType);
    if (strLogFolder.IsEmpty()) {
        strLogFolder = strFolder;
        nLogType = 0;
    }
    strLogFolder = TrimTrailingBackslashes(strLogFolder);
    const CString strComputer = KwGetComputerName().Left(128);
    if (!strComputer.IsEmpty()) {
        CString strLogPath;
        strLogPath.Format(u"%s\\%s_%s.log", strLogFolder.GetString(), s_pszAppName, strComputer.GetString());
        CVyrLog::SetGlobalLogPath(nLogType, strLogPath);
    }
    CVyrLog::ChangeGlobalStockMode(0);
}

void CCptOutputApp::LogSettings(bool bAfterParse)
{
    const CCptOutputSettings& s = m_settings;
    LogNumber(u"window=%d", s.window);
    LogNumber(u"mode=%d", s.mode);
    LogValue(u"src=%s", s.src);
    if (!bAfterParse) {
        LogValue(u"dst=%s", s.dst);
    } else {
        LogValue(u"outputFolder=%s", s.outputFolder);
        LogValue(u"outputFName=%s", s.outputFName);
        LogNumber(u"outputDigit=%d", s.outputDigit);
        LogNumber(u"outputStart=%d", s.outputStart);
        LogValue(u"outputExt=%s", s.outputExt);
    }
    LogNumber(u"fileMode=%d", s.fileMode);
    CString strMsg;
    strMsg.Format(u"fileColor=0x%08X", s.fileColor);
    Log(0, 0, strMsg);
    LogNumber(u"formatMode=%d", s.formatMode);
    LogNumber(u"sizeMode=%d", s.sizeMode);
    // Before parsing the aspect flag is not yet taken from the size field.
    LogNumber(u"sizeAspect=%d", bAfterParse ? s.sizeAspect : 0);
    LogNumber(u"widthScale=%d", s.widthScale);
    LogNumber(u"heightScale=%d", s.heightScale);
    LogNumber(u"optTotal=%d", s.optTotal);
    LogNumber(u"optTopBlank=%d", s.optTopBlank);
    LogNumber(u"optBottomBlank=%d", s.optBottomBlank);
    if (!bAfterParse) {
        LogNumber(u"optWait=%d", s.optWait);
        LogValue(u"timeCode=%s", s.timeCode);
    }
    LogNumber(u"MXFQuality=%d", s.MXFQuality);
    for (int i = 0; i < 4; ++i) {
        CString strFormat;
        strFormat.Format(u"MXFAudio%d=%%s", i + 1);
        LogValue(strFormat, s.MXFAudio(i));
    }
}

BOOL CCptOutputApp::InitInstance()
{
    CVyrLog::ChangeGlobalStockMode(1);
    Log(0, 7, u"CptOutput起動");
    CVyrLog::StartGlobalLogPerformanceCounter();
    CVyrLog::AddGlobalLogPerformance(1);
    SetLogPath();

    const CString strFolder = GetModuleFolder();
    m_settings.nOutputFileNameRules =
        static_cast<int>(GetPrivateProfileInt(u"QvsPrgMent", u"OutputFileNameRules", 0, GetSystemIniPath()));
    LogValue(u"CommandLine=%s", m_strCommandLine);

    const CString strOutputIni = strFolder + u"CptOutput.ini";
    m_settings.ArgMode = static_cast<int>(GetPrivateProfileInt(u"Initial", u"ArgMode", 0, strOutputIni));
    m_settings.EnableStopFrame = static_cast<int>(GetPrivateProfileInt(u"Initial", u"EnableStopFrame", 1, strOutputIni));
    LogNumber(u"ArgMode=%d", m_settings.ArgMode);
    LogNumber(u"EnableStopFrame=%d", m_settings.EnableStopFrame);

    ReadCommandLineFields(m_strCommandLine, m_settings.ArgMode, m_settings);
    LogSettings(false);

    m_settings.dst = CleanOutputPath(m_settings.dst);
    if (!m_settings.dst.IsEmpty())
        ParseOutputPath(m_settings.dst, m_settings.nOutputFileNameRules, m_settings.outputFolder,
                        m_settings.outputFName, m_settings.outputDigit, m_settings.outputStart, m_settings.outputExt);
    DeriveSizeAndTimeCode(m_settings);

    // A full folder of named objects: the output's engines would run
    // without the objects they share, so the start ends here, saying so
    // to the log and the caller, and to the operator where one answers.
    if (KwNamedObjectFolderIsFull()) {
        const CString strMsg = KwTellNamedObjectFolderFull(u"CptOutput");
        Log(2, 0, CString(u"1:") + strMsg);
        if (m_settings.window == 0 && m_dialogs.OperatorCanAnswer()) KwMessageBox(strMsg);
        m_nResult = 1;
        return FALSE;
    }

    if (m_settings.window != 0) {
        if (!IsValidArguments(m_settings)) {
            Log(2, 0, FindOutcome(7)->pszLog);
            m_nResult = 7;
            return FALSE;
        }
    } else {
        CCptOutputInputValues values = ToInputValues(m_settings);
        if (m_dialogs.RunInput(values) != IDOK) {
            Log(2, 0, FindOutcome(6)->pszLog);
            m_nResult = 6;
            return FALSE;
        }
        FromInputValues(values, m_settings);
    }

    m_settings.outputFolder = TrimTrailingBackslashes(m_settings.outputFolder);
    m_nSystemInfoResult = m_SystemInfo.Read(strFolder);

    if (m_settings.mode == 1) m_dialogs.RunPreview(m_settings.src, m_settings.fileColor);
    else RunOutputDialog();
    return FALSE;
}

void CCptOutputApp::RunOutputDialog()
{
    Log(0, 0, u"連番出力＆枚数計算");
    LogSettings(true);
    std::vector<CString> reasons;
    ICptOutputDialogs::OUTPUT_RESULT result;
    {
        CFailureReasons watch;
        result = m_dialogs.RunOutput(m_settings);
        reasons = watch.Lines();
    }
    const bool bOperator = m_settings.window == 0;
    if (m_settings.mode == 2) {
        m_nResult = result.nTotal;
        m_bCounted = true;
        if (bOperator) {
            CString strText;
            strText.Format(u"トータルコマ数は %d です。", result.nTotal);
            KwMessageBox(strText);
        }
        LogNumber(u"total=%d", result.nTotal);
        return;
    }
    if (!result.strRefusal.IsEmpty()) {
        // Refused before the first frame: the operator and the log get the
        // rule the settings break, not a rendering failure.
        const CString strReason = u"この出力形式では書き出せない設定です。";
        if (bOperator) KwMessageBox(strReason + u"\n" + result.strRefusal);
        Log(2, 0, CString(u"4:") + strReason + u" " + result.strRefusal);
        SayFailure(CString(u"4:") + strReason, {kw::LoggableText(result.strRefusal)});
        m_nResult = 4;
        return;
    }
    const COutcome* pOutcome = FindOutcome(result.nResult);
    if (bOperator && pOutcome != nullptr && pOutcome->pszBox != nullptr) KwMessageBox(pOutcome->pszBox);
    if (pOutcome == nullptr) Log(2, 0, u"X:その他のエラー");
    else Log(pOutcome->nCode == 0 ? 0 : 2, 0, pOutcome->pszLog);
    if (result.nResult != 0) SayFailure(pOutcome != nullptr ? pOutcome->pszLog : u"X:その他のエラー", reasons);
    m_nResult = result.nResult == 0 ? 99 : result.nResult;
}

int CCptOutputApp::ExitInstance()
{
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrLog::StopGlobalLogPerformanceCounter();
    Log(0, 8, u"CptOutput終了");
    return m_nResult;
}

int RunCptOutput(ICptOutputDialogs& dialogs, const CString& strCommandLine)
{
    CCptOutputApp app(dialogs, strCommandLine);
    app.InitInstance();
    const int nResult = app.ExitInstance();
    if (app.m_bCounted) {
        std::printf("total=%d\n", nResult);
        std::fflush(stdout);
    }
    return std::clamp(nResult, 0, 255);
}
