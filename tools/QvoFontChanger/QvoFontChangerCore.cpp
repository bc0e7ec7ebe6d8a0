/*
 * Finds the folders, file names and log path the font replacer works with. Each DefaultFolder
 * strategy gives the folder picker its start folder, one from the command line and one from an
 * environment file. MakeCWC2Folder picks between a folder set in the ini file and the program's
 * own. ScanQvoFiles walks a folder tree and leaves the choice of files to the name checker passed
 * in. InitLog has to succeed before the logger is used, because it sets the global log path and
 * then creates the logger.
 */
#include "tools/QvoFontChanger/QvoFontChangerCore.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <system_error>

#include "platform/ComputerName.h"
#include "platform/ProfileIni.h"
#include "platform/Process.h"
#include "platform/WinPath.h"
#include "system/base/CptEnvFile.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/VyrLog.h"
#include "tools/QvoFontChanger/QvoLogger.h"

namespace OVRIN::QvoFontChanger {

namespace {

bool EndsWithSeparator(const CString& str)
{
    if (str.IsEmpty()) return false;
    const char16_t ch = str[str.GetLength() - 1];
    return ch == u'\\' || ch == u'/';
}

// Takes off a single backslash and leaves a forward slash alone: "C:\Draw\" becomes "C:\Draw",
// while "/draw/" comes back unchanged.
CString WithoutOneBackslash(CString str)
{
    if (!str.IsEmpty() && str[str.GetLength() - 1] == u'\\') str = str.Left(str.GetLength() - 1);
    return str;
}

// The name test runs on the UTF-8 form; the patterns are plain ASCII.
bool Search(const std::regex& re, const CString& strName)
{
    return std::regex_search(std::string(strName.ToUtf8()), re);
}

} // namespace

void DefaultFolderByCmdLine::ApplyToDialog(IDefaultFolderDialog& dialog)
{
    dialog.HideItem(1000);
    dialog.HideItem(1002);
    dialog.HideItem(1004);
    dialog.SetItemText(1003, m_strCmdLine);
    dialog.BringToForeground();
}

CString DefaultFolderByCmdLine::GetDefaultFolder()
{
    // The editor's folders end in either separator here.
    CString str = m_strCmdLine;
    if (EndsWithSeparator(str)) str = str.Left(str.GetLength() - 1);
    return str;
}

CString DefaultFolderByEnvFile::GetDefaultFolder()
{
    CCptEnvFile file;
    // A file that cannot be loaded gives an empty folder, the same result as a file without the
    // setting.
    if (!file.Load(m_strExeFolder + u"CptDraw.Env")) return CString();
    CString strFolder;
    for (int i = 0; i < file.GetEnvCount(); ++i) {
        const CString strLine = file.GetEnvLine(i);
        // The loop does not stop at a match, so when the name occurs twice the later line wins.
        // Upper and lower case are treated alike.
        if (CCptEnvFile::GetEnvName(strLine).CompareNoCase(u"SetCptDrawFolderFile") == 0)
            strFolder = CCptEnvFile::GetEnvData(strLine, 0);
    }
    return WithoutOneBackslash(strFolder);
}

CustomCWC2Folder::CustomCWC2Folder(int nSection, const CString& strIniPath)
{
    const char16_t* pszSection = nSection == 0 ? u"CaptoInProgram" : u"TemplateQvo";
    char16_t szValue[260] = {};
    // The buffer holds 259 characters and the terminator; a longer value is cut. A missing
    // section, key or file yields the empty default.
    GetPrivateProfileString(pszSection, u"CptWebConv2Path", u"", szValue, 260, strIniPath);
    m_strFolder = szValue;
    // A key that is present but empty counts as not found, so MakeCWC2Folder falls back to the
    // program folder.
    m_bFound = !m_strFolder.IsEmpty();
    CString s;
    s.Format(u"Setting [%s] CptWebConv2Path = \"%s\"", pszSection, m_strFolder.GetString());
    GetLogger().Write(0, 5, CString(), s, 2, 1);
}

// The caller owns the returned object and must delete it; the dialog does so by putting it into
// its providers array.
CWC2Folder* MakeCWC2Folder(int nSection, const CString& strExeFolder)
{
    auto* pCustom = new CustomCWC2Folder(nSection, strExeFolder + u"QvoFontChanger.ini");
    if (pCustom->IsFound()) return pCustom;
    delete pCustom;
    return new DefaultCWC2Folder(strExeFolder);
}

CString CWC2ProgramPath(const CString& strFolder)
{
    CString str = strFolder;
    // Adds the backslash when it is missing, so "C:\Tool" and "C:\Tool\" both give
    // "C:\Tool\CptWebConv2".
    if (str.IsEmpty() || str[str.GetLength() - 1] != u'\\') str += u'\\';
    return str + u"CptWebConv2";
}

bool ProgramQvoFileNameChecker::IsTargetName(const CString& strName)
{
    // Compiled once, on first use. The search is tied to the end of the name but not to its start:
    // "Main0123.qvo" matches through "123", "12.qvo" does not. A mixed-case extension such as
    // ".Qvo" is refused.
    static const std::regex re("[0-9][0-9][0-9]\\.(qvo|QVO)$", std::regex::ECMAScript);
    return Search(re, strName);
}

bool SpecifiedQvoFileNameChecker::IsTargetName(const CString& strName)
{
    static const std::regex re("\\.(qvo|QVO)$", std::regex::ECMAScript);
    return Search(re, strName);
}

// Appends to files without clearing it, which lets the recursive calls share one list. A folder
// that cannot be opened adds nothing and raises no error.
void ScanQvoFiles(std::vector<CString>& files, const CString& strFolder, QvoFileNameChecker& checker)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strFolder), ec), end;
    if (ec) return;
    struct SEntry {
        CString strName;
        bool bFolder;
    };
    std::vector<SEntry> entries;
    // The increment reports through ec instead of throwing. A failure ends the listing, and the
    // entries read so far are still used.
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& e = *it;
        std::error_code ecType;
        // The link test comes first because is_directory follows links. A link is therefore never
        // entered, which rules out endless loops, but its own name is still tested like a file's.
        const bool bLink = e.is_symlink(ecType);
        const bool bFolder = !bLink && e.is_directory(ecType);
        entries.push_back({CString(e.path().filename().string().c_str()), bFolder});
    }
    // The directory iterator gives no fixed order, so sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const SEntry& a, const SEntry& b) { return a.strName.CompareNoCase(b.strName) < 0; });
    // Paths given in the local form keep it; the editor's backslash form
    // keeps its backslash.
    const CString strSep = EndsWithSeparator(strFolder) ? CString()
                           : (!strFolder.IsEmpty() && strFolder[0] == u'/') ? CString(u"/")
                                                                            : CString(u"\\");
    for (const SEntry& e : entries) {
        const CString strPath = strFolder + strSep + e.strName;
        if (e.bFolder) ScanQvoFiles(files, strPath, checker);
        else if (checker.IsTargetName(e.strName)) files.push_back(strPath);
    }
}

CString GetExeFolder() { return kw::ProgramFolder(); }

CString GetFileVersionText() { return CString(KW_QVOFONTCHANGER_FILE_VERSION); }

CString SystemComputerName(int& nError)
{
    // Cleared first so that an error left by an earlier call is not reported as the reason for an
    // empty name.
    errno = 0;
    CString strName = KwGetComputerName();
    nError = strName.IsEmpty() ? errno : 0;
    return strName;
}

InitLogResult InitLog(const CString& strExeFolder, const CString& strProgramName, ComputerNameSource pfnComputerName)
{
    InitLogResult r;
    CCptSystemEnv env;
    CString strEnvFolder = strExeFolder;
    strEnvFolder.TrimRight(u"\\/");
    if (!env.Initial(strEnvFolder)) {
        r.strError = u"CptSystem.Env 読み込み失敗";
        return r;
    }
    CString strLogFolder;
    env.GetLog(strLogFolder);
    if (strLogFolder.IsEmpty()) {
        r.strError = u"ログフォルダパス取得失敗";
        return r;
    }
    int nLogType = 0;
    env.GetLogType(nLogType);
    // A Windows name fits 15 characters; a longer host label is cut, not
    // an error.
    int nError = 0;
    const CString strComputer = pfnComputerName(nError).Left(15);
    if (strComputer.IsEmpty()) {
        CString strCode;
        strCode.Format(u"Error code=0x%08lx", static_cast<unsigned long>(nError));
        r.strError.Format(u"PC名 取得失敗 %s", strCode.GetString());
        return r;
    }
    CString strPath;
    // With log folder "D:\Log", program "QvoFontChanger" and computer "PC01" the path is
    // "D:\Log\QvoFontChanger-PC01.LOG".
    strPath.Format(u"%s\\%s-%s.LOG", strLogFolder.GetString(), strProgramName.GetString(), strComputer.GetString());
    if (!CVyrLog::SetGlobalLogPath(nLogType, strPath)) {
        r.strError = u"CVyrLog 初期化失敗";
        return r;
    }
    // Reached after the global path is set; the error returns above leave before a logger is
    // created here. The path is stored last, so callers can take a filled strLogPath as success.
    CreateLogger();
    r.strLogPath = strPath;
    return r;
}

} // namespace OVRIN::QvoFontChanger
