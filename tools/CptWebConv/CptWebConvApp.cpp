/*
 * Carries out one conversion per process: RunCptWebConv builds the application object,
 * InitInstance does all the work, and the exit code is read from the object afterwards. The
 * settings are loaded before anything else, because the log's path and the engine's start-up both
 * depend on them. The engine's global state is then set up, the command line is split and checked,
 * and Convert works with an engine object of its own, which is gone before the global state is
 * closed. The exit code starts at 0 and only Convert raises it; a notice that cannot be sent
 * leaves it alone.
 */
#include "tools/CptWebConv/CptWebConvApp.h"

#include <memory>
#include <utility>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/Clock.h"
#include "platform/ComputerName.h"
#include "platform/PlainFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/net/CptTCPIP.h"
#include "tools/CptWebConv/CptWebConvLine.h"
#include "tools/CptWebConv2/CaptionFiling.h"

namespace {

constexpr const char16_t* s_pszAppName = u"CptWebConv";
constexpr const char16_t* s_pszSource = u"CCptWebConvApp";
constexpr int kLogTypeStart = 7, kLogTypeEnd = 8;
constexpr UINT kNoticeMessage = 1027;
constexpr int kAddressUpdate = 6020, kAddressResend = 6070;
constexpr DWORD kNoticePause = 100;

// Stands in for a 3D engine while the engine starts, so that the start-up
// makes none; never used as one.
char s_no3DEngine;

void Log(int nLevel, int nType, const char16_t* pszSource, const CString& strMessage)
{
    CVyrLog::AddGlobalLog(nLevel, nType, pszSource, strMessage, 1);
}

// Text from the caller's line goes into log lines with its control
// characters replaced, so it cannot forge lines of its own.
CString Loggable(const CString& str) { return kw::LoggableText(str); }

// One layer of mode 2 is enough; the list may hold null entries, which are skipped.
bool HasLayerIn3D(CLayerCtrl& ctrl)
{
    for (int i = 0; i < ctrl.GetLayerCount(); ++i) {
        const CLayer* pLayer = ctrl.GetLayer(i);
        if (pLayer && pLayer->GetLayerMode() == 2) return true;
    }
    return false;
}

} // namespace

CCptWebConvApp::CCptWebConvApp(CString strProgramFolder, CString strProgramPath, CString strFileVersion,
                               CString strInternalName, CString strCommandLine)
    : m_strProgramFolder(std::move(strProgramFolder)), m_strProgramPath(std::move(strProgramPath)),
      m_strFileVersion(std::move(strFileVersion)), m_strInternalName(std::move(strInternalName)),
      m_strCommandLine(std::move(strCommandLine))
{
}

CCptWebConvApp::~CCptWebConvApp()
{
    // The handle is null when InitInstance never ran. The notification object that uses the window
    // is local to SendNotices, so it is already gone here.
    if (m_hWnd) DestroyWindow(m_hWnd);
}

void CCptWebConvApp::StartLog()
{
    // The log's path comes from settings read further down, yet the start lines are written first.
    // Stock mode therefore stays on until the path has been set, and is switched off as the last
    // step.
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::StartGlobalLogPerformanceCounter();
    CString strLine;
    strLine.Format(u"CptWebConv起動[ %s ] Version %s", Loggable(m_strProgramPath).GetString(),
                   m_strFileVersion.GetString());
    Log(0, kLogTypeStart, u"", strLine);
    strLine.Format(u"Commandline = %s", Loggable(m_strCommandLine).GetString());
    Log(0, 0, u"", strLine);
    // The title must be ready before StartEngine and the creation of the window, which both take
    // it.
    m_strTitle.Format(u"%s Ver.%s", m_strInternalName.GetString(), m_strFileVersion.GetString());
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrFiles::SetLogLevel(1);

    m_CptSystemEnv2.Initial();
    m_CptSystemIni.Initial();
    m_CptDrawEnv.Initial();
    m_CptDrawIni.Initial();
    // The catalogue settings are loaded for system mode 1 only, and the mode is known only once
    // m_CptDrawIni is initialised. In other modes m_catalogue keeps its defaults, which
    // StartEngine still copies.
    if (m_CptDrawIni.GetSystemMode() == 1) m_catalogue = LoadCatalogueSettings(m_strProgramFolder);

    CString strLogFolder;
    m_CptSystemEnv2.GetLog(strLogFolder);
    // Without a log folder no path is set and the run goes on.
    if (!strLogFolder.IsEmpty()) {
        int nLogType = 0;
        m_CptSystemEnv2.GetLogType(nLogType);
        while (!strLogFolder.IsEmpty() && strLogFolder[strLogFolder.GetLength() - 1] == u'\\')
            strLogFolder.Delete(strLogFolder.GetLength() - 1);
        CString strPath;
        strPath.Format(u"%s\\%s_%s.log", strLogFolder.GetString(), s_pszAppName, KwGetComputerName().GetString());
        CVyrLog::SetGlobalLogPath(nLogType, strPath);
    }
    CVyrLog::ChangeGlobalStockMode(0);
}

void CCptWebConvApp::StartEngine()
{
    // SetupGlobal comes first and InitializeGlobal last; the logo values are put into m_info
    // between them, so that the initialisation sees them.
    CCptDrawCommand::SetupGlobal(m_info, m_strTitle.GetString(), s_pszAppName, &m_CptSystemEnv2, &m_CptSystemIni,
                                 &m_CptDrawEnv, &m_CptDrawIni, 2);
    m_info.bLogoIncludeEdge = m_catalogue.bIncludeEdge;
    m_info.nLogoWidth = m_catalogue.nOriginalWidth;
    m_info.nLogoHeight = m_catalogue.nOriginalHeight;
    // This is a pointer into m_catalogue, not a copy: that string must not change or go away while
    // the engine may read m_info.
    m_info.pszLogoSampleDir = m_catalogue.strLogoSampleDir.GetString();
    // A 3D engine is made only for a caption that has a 3D layer.
    CCptDrawCommand::Set3DEngine(reinterpret_cast<CLumora3DRender*>(&s_no3DEngine), nullptr);
    CCptDrawCommand::InitializeGlobal(&m_info);
    // The placeholder is taken out again as soon as the start-up is over, so that no later step
    // meets it as an engine; Convert calls Create3DEngine when a layer needs one.
    CCptDrawCommand::Set3DEngine(nullptr, nullptr);
}

BOOL CCptWebConvApp::InitInstance()
{
    StartLog();
    // The window procedure answers 0 to every message. The window has to exist before Convert,
    // because SendNotices hands its handle to the notification object.
    m_hWnd = KwCreateMessageTarget(u"CptWebConvDlg", m_strTitle.GetString(),
                                   [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    StartEngine();

    const CCptWebConvFields fields = ReadWebConvFields(m_strCommandLine);
    for (const CString& strLine : WebConvFieldLines(m_strCommandLine)) Log(0, 0, u"CommandLine", Loggable(strLine));

    CCptWebConvAddress address;
    // The address is filled for mode 0 only; in the other modes it keeps its -1 defaults and
    // Convert does not look at it. A line that fails the check ends the run with exit code 0.
    if (CheckWebConvFields(fields, &address)) Convert(fields, address);

    CCptDrawCommand::FinalizeGloabal();
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrLog::StopGlobalLogPerformanceCounter();
    CString strLine;
    strLine.Format(u"CptWebConv終了=%d", m_nExitCode);
    Log(0, kLogTypeEnd, u"", strLine);
    return FALSE;
}

void CCptWebConvApp::Convert(const CCptWebConvFields& f, const CCptWebConvAddress& address)
{
    auto pEngine = std::make_unique<CCptDrawCommand>();
    pEngine->SetEditFlag(f.nEdit);
    const CString strQvo = f.strSrc + u".qvo";
    // A draw file that does not open is a failed run: the caller (the graph
    // maker) must not take an old picture or an empty address for the new.
    if (pEngine->OpenQvo(strQvo, 0) == 0) {
        CString strLine;
        strLine.Format(u"QVOファイルオープン失敗[%s]", Loggable(strQvo).GetString());
        Log(2, 0, u"", strLine);
        m_nExitCode = 1;
        return;
    }
    CLayerCtrl& ctrl = *pEngine->GetLayerCtrl();
    ctrl.SetTitle(f.strTitle);
    pEngine->Normalize();
    // The layers are known only after the draw file has been opened, so this cannot move into
    // StartEngine.
    if (HasLayerIn3D(ctrl)) CCptDrawCommand::Create3DEngine();

    CStringArray written;
    // A mode other than 0, 1 or 2 falls through both branches: the draw file is opened, nothing is
    // written and the exit code stays 0.
    if (f.nMode == 0) {
        CString strDataFile;
        strDataFile.Format(u"%s%c\\%03d\\%c%03d.dat", f.strDst.GetString(), int(address.cArea), address.nAddress,
                           int(address.cArea), address.nAddress);
        if (IsReadOnlyFile(strDataFile)) {
            Log(2, 0, u"", u"保存先が読み取り専用");
            m_nExitCode = 1;
            return;
        }
        if (!pEngine->SaveDat(f.strDst, address.nArea, address.nAddress, nullptr, nullptr, written)) {
            m_nExitCode = 1;
            return;
        }
        // Only a caption that is there is announced to the other machines.
        if (f.nMail == 0) SendNotices(f, address);
    } else if (f.nMode == 1 || f.nMode == 2) {
        if (!pEngine->SaveImage(f.strSrc, f.nMode == 2 ? 1 : 0, written)) m_nExitCode = 1;
    }
}

// Runs after the caption is saved, so a bad sender address or port is logged and ends only the
// notices; the run still counts as done.
void CCptWebConvApp::SendNotices(const CCptWebConvFields& f, const CCptWebConvAddress& address)
{
    DWORD dwSender = 0;
    if (!ReadSenderAddress(f.strIp, &dwSender)) {
        CString strLine;
        strLine.Format(u"送信元アドレス不正[%s]:更新通知なし", Loggable(f.strIp).GetString());
        Log(1, 0, s_pszSource, strLine);
        return;
    }
    // A missing PORT field arrives as 0 and is refused here as well.
    if (f.nPort < 1 || f.nPort > 65535) {
        CString strLine;
        strLine.Format(u"送信元ポート不正[%d]:更新通知なし", f.nPort);
        Log(1, 0, s_pszSource, strLine);
        return;
    }
    CCptTCPIP tcpip;
    tcpip.TcpipInit(f.nPort, kNoticeMessage, m_hWnd);
    // Area and address share one number: area 3, address 12 gives 3012. The address has three
    // digits at most, so it never runs into the area.
    const int nParam = address.nArea * 1000 + address.nAddress;
    for (const int nCode : {kAddressUpdate, kAddressResend}) {
        tcpip.TcpipQvsCommSend(f.strDst, dwSender, f.nPort, nCode, 0, 0, nParam, 0, 0, 0, f.strPath);
        // The pause follows the last notice too, so the sending object lives another 100 ms before
        // it is destroyed on return.
        Sleep(kNoticePause);
    }
}

int RunCptWebConv(const CString& strProgramFolder, const CString& strProgramPath, const CString& strFileVersion,
                  const CString& strInternalName, const CString& strCommandLine)
{
    CCptWebConvApp app(strProgramFolder, strProgramPath, strFileVersion, strInternalName, strCommandLine);
    app.InitInstance();
    // The result of InitInstance is always FALSE and says nothing about success; only this code
    // does.
    return app.ExitInstance();
}
