#include "tools/CptWebConv2/ServerApp.h"

#include "engine/command/CptDrawCommand.h"
#include "platform/ComputerName.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {
constexpr int kLogTypeStart = 7, kLogTypeEnd = 8;
} // namespace

CCptWebConv2App::CCptWebConv2App(CString strProgramFolder, CString strProgramPath, CString strFileVersion,
                                 CString strInternalName)
    : m_strProgramFolder(std::move(strProgramFolder)), m_strProgramPath(std::move(strProgramPath)),
      m_strFileVersion(std::move(strFileVersion)), m_strInternalName(std::move(strInternalName))
{
}

CCptWebConv2App::~CCptWebConv2App()
{
    if (m_bHooked) CVyrLog::SetHookFuncInfo(nullptr, nullptr);
}

CCptWebConv2App::EInstance CCptWebConv2App::TakeInstance()
{
    if (!m_instance.CreateMutex(TRUE, CPTWEBCONV2_MUTEX_NAME))
        return m_instance.RefusedForRoom() ? EInstance::noRoom : EInstance::running;
    if (!m_instance.AlreadyExisted()) return EInstance::taken;
    m_instance.Close();
    return EInstance::running;
}

void CCptWebConv2App::StartUp()
{
    CVyrLog::ChangeGlobalStockMode(1);
    CVyrLog::StartGlobalLogPerformanceCounter();
    CString strLine;
    strLine.Format(u"CptWebConv2起動[ %s ] Version %s", m_strProgramPath.GetString(), m_strFileVersion.GetString());
    CVyrLog::AddGlobalLog(0, kLogTypeStart, u"", strLine, 1);
    m_strTitle.Format(u"ＱＶＯ変換 Ver.%s", m_strFileVersion.GetString());
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrFiles::SetLogLevel(1);

    m_CptSystemEnv2.Initial();
    m_CptSystemIni.Initial();
    m_CptDrawEnv.Initial();
    m_CptDrawIni.Initial();
    if (m_CptDrawIni.GetSystemMode() == 1) m_catalogue = LoadCatalogueSettings(m_strProgramFolder);

    CString strLogFolder;
    m_CptSystemEnv2.GetLog(strLogFolder);
    if (!strLogFolder.IsEmpty()) {
        int nLogType = 0;
        m_CptSystemEnv2.GetLogType(nLogType);
        while (!strLogFolder.IsEmpty() && strLogFolder[strLogFolder.GetLength() - 1] == u'\\')
            strLogFolder.Delete(strLogFolder.GetLength() - 1);
        CString strPath;
        strPath.Format(u"%s\\%s_%s.log", strLogFolder.GetString(), u"CptWebConv2",
                       KwGetComputerName().Left(15).GetString());
        if (m_log.SetLogFile(nLogType, strPath)) {
            m_log.Start();
            CVyrLog::SetHookFuncInfo(&cptwebconv2::CVyrThreadLog::HookLine, &m_log);
            m_bHooked = true;
        }
    }
    CVyrLog::ChangeGlobalStockMode(0);
}

void CCptWebConv2App::End(bool bEngineStarted)
{
    if (bEngineStarted) CCptDrawCommand::FinalizeGloabal();
    CVyrLog::AddGlobalLogPerformance(1);
    CVyrLog::StopGlobalLogPerformanceCounter();
    CVyrLog::AddGlobalLog(0, kLogTypeEnd, u"", u"CptWebConv2終了", 1);
    if (m_bHooked) {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        m_bHooked = false;
    }
    m_log.Stop();
}
