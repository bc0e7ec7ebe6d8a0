/*
 * Turns the program folder into a filled settings record: it loads the system environment, forms
 * the log path from the environment's folder and the computer name, reads the ini file and, in GUI
 * mode, the draw environment. A required step that fails leaves at once through Fail, so the steps
 * after it can rely on its result. The program and template folders are stored with a trailing
 * separator, so names can be appended directly.
 */
#include "tools/CptGraphCreate/CptGraphSettings.h"

#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/ProfileIni.h"
#include "system/base/CptEnvFile.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrLog.h"

namespace cptgraph {

namespace {

constexpr const char16_t* kSource = u"CptGraphCreate";

// Always returns 0, so a caller can log, show and return a failure in one statement. Command-line
// mode gets no box, which would wait for a user.
int Fail(const CCptGraphCommandLine& line, int nType, const char16_t* pszText)
{
    CVyrLog::AddGlobalLog(2, nType, kSource, pszText, 1);
    if (!line.m_bCommandLine) KwMessageBox(pszText, CString(), MB_OK | MB_ICONERROR);
    return 0;
}

// The string must not be empty, since its last character is read by index; the callers test
// IsEmpty first.
bool EndsWithSeparator(const CString& str)
{
    const char16_t ch = str[str.GetLength() - 1];
    return ch == u'\\' || ch == u'/';
}

} // namespace

int LoadSettings(const CString& strExeFolder, CCptGraphCommandLine& line, CCptGraphSettings& settings)
{
    settings.m_strExeFolder = strExeFolder;
    if (!strExeFolder.IsEmpty() && !EndsWithSeparator(strExeFolder)) settings.m_strExeFolder += u'\\';
    const CString& strFolder = settings.m_strExeFolder;
    settings.m_strCheckOffImage = strFolder + u"Skin\\Btn\\2.チェックボックス_01.png";
    settings.m_strCheckOnImage = strFolder + u"Skin\\Btn\\2.チェックボックス_02.png";

    CCptSystemEnv env;
    CString strEnvFolder = strFolder;
    strEnvFolder.TrimRight(u"\\/");
    if (!env.Initial(strEnvFolder)) return Fail(line, 5, u"CptSystem.Envの読込に失敗しました");
    const CString strComputer = KwGetComputerName();
    if (strComputer.IsEmpty()) return Fail(line, 0, u"端末情報の取得に失敗しました");

    // The log folder is written without a closing backslash as often as
    // with one; the file goes inside it either way.
    CString strLogFolder;
    env.GetLog(strLogFolder);
    // Folder "D:\Log" and computer "PC1" give "D:\Log\CptGraphCreate-PC1.LOG"; an empty folder
    // gets no backslash, so the result is a bare file name.
    settings.m_strLogPath.Format(u"%s%s%s-%s.LOG", strLogFolder.GetString(),
                                 (strLogFolder.IsEmpty() || EndsWithSeparator(strLogFolder)) ? u"" : u"\\",
                                 u"CptGraphCreate", strComputer.GetString());
    env.GetLogType(settings.m_nLogType);

    const CString strIni = strFolder + u"CptGraphCreate.ini";
    char16_t szPath[521] = {};
    GetPrivateProfileString(u"Template", u"Path", u"", szPath, 521, strIni);
    settings.m_strTemplateFolder = szPath;
    if (!settings.m_strTemplateFolder.IsEmpty() && !EndsWithSeparator(settings.m_strTemplateFolder))
        settings.m_strTemplateFolder += u'\\';
    settings.m_bMaximize = GetPrivateProfileInt(u"Window", u"Maximize", 0, strIni) != 0;

    if (line.m_bCommandLine) return 1;
    CCptEnvFile draw;
    // Has to load in GUI mode even when an output path was given; that path is then kept.
    if (!draw.Load(strFolder + u"CptDraw.Env")) return Fail(line, 5, u"CptDraw.Envの読込に失敗しました");
    if (line.m_strOutputPath.IsEmpty()) {
        for (int i = 0; i < draw.GetEnvCount(); ++i) {
            const CString strLine = draw.GetEnvLine(i);
            if (CCptEnvFile::GetEnvName(strLine).CompareNoCase(u"SetCptDrawGrafFile") != 0) continue;
            line.m_strOutputPath = CCptEnvFile::GetEnvData(strLine, 0);
            break;
        }
    }
    return 1;
}

} // namespace cptgraph
