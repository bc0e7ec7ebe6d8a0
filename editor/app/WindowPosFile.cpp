/*
 * Saves the window layout, a section of the user's registry, to numbered text files and loads it
 * back. Saving stamps the section with a name and version and then exports it. Loading replaces
 * the whole section, so the keyboard key inside it is first exported to a temporary file and
 * imported again afterwards. The text format is left to RegExportTree and RegImportTree, and the
 * name of a saved layout is read straight from its file without touching the registry.
 */
#include "editor/app/WindowPosFile.h"

#include "editor/app/CptDrawApp.h"
#include "editor/app/DeleteFileRetry.h"
#include "editor/app/RegTextFile.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrLog.h"

#include <filesystem>

namespace {

// Open flags of the system's text file: mode, sharing, encoding.
constexpr UINT kTextRead = 0x0001 | 0x0400 | 0x10000;
constexpr UINT kTextWriteUtf16le = 0x0002 | 0x0800 | 0x40000;

void LogApp(const CString& strMsg) { CVyrLog::AddGlobalLog(0, 0, u"APP", strMsg, 1); }

bool FolderExists(const char16_t* pszFolder)
{
    if (!pszFolder || !*pszFolder) return false;
    std::error_code ec;
    // The error code form does not throw for an unreachable path; it yields false.
    return std::filesystem::is_directory(kw::LocalPath(CString(pszFolder)), ec);
}

bool KeyExists(const CString& strKey)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// Writes the key tree into a new text file; false when the file cannot be
// written whole.
bool ExportKeyToFile(const CString& strKey, const CString& strFile)
{
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    CKwTextFile file;
    bool bOk = false;
    if (file.Open(strFile, kTextWriteUtf16le)) {
        // The empty path makes the key itself "[]", so the file can be imported below another
        // base.
        bOk = RegExportTree(&file, h, u"") != FALSE;
        // Buffered text may fail to reach the disk as late as the close, so that counts as a
        // failed export.
        try {
            file.Close();
        } catch (CFileException* e) {
            e->Delete();
            bOk = false;
        }
    }
    RegCloseKey(h);
    return bOk;
}

bool ImportFile(const CString& strFile, const CString& strBase)
{
    CKwTextFile file;
    if (!file.Open(strFile, kTextRead)) return false;
    const bool bOk = RegImportTree(&file, strBase) != FALSE;
    file.Abort();
    return bOk;
}

CString WindowPosNameOfFile(const CString& strPath)
{
    CKwTextFile file;
    if (!file.Open(strPath, kTextRead)) return CString();
    CString strResult;
    try {
        CString strLine;
        while (file.ReadString(strLine)) {
            strLine.Trim();
            if (strLine.IsEmpty()) continue;
            if (strLine[0] == u'[' && strLine[strLine.GetLength() - 1] == u']') {
                // Values of the root come right after this header; the next header ends the
                // search, so a subkey's Name is not taken.
                if (strLine == u"[]") continue;
                break;
            }
            CString strName, strValue;
            if (ParseRegLine(strLine, strName, strValue) && strName == u"Name") {
                strResult = strValue;
                break;
            }
        }
    } catch (CFileException* e) {
        e->Delete();
    }
    file.Abort();
    return strResult;
}

} // namespace

CString GetWindowPosFilePath(const CString& strFolder, int n)
{
    CString strPath;
    // Number 3 gives WindowPosRegist03.ini.
    strPath.Format(u"%s\\WindowPosRegist%02d.ini", strFolder.GetString(), n);
    return strPath;
}

CString GetWindowPosName(int n)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    if (!pApp) return CString();
    const char16_t* pszFolder = pApp->m_CptDrawIni.GetWindowPosFolder();
    if (!FolderExists(pszFolder)) return CString();
    return WindowPosNameOfFile(GetWindowPosFilePath(CString(pszFolder), n));
}

BOOL SaveWindowPosFile(const char16_t* pszPath, const char16_t* pszName)
{
    CCptDrawApp* pApp = GetCptDrawApp();
    if (!pApp || !pszPath || !pszName) return FALSE;
    CString strMsg;
    strMsg.Format(u"SaveWindowPosFile( %s, %s )", pszPath, pszName);
    LogApp(strMsg);
    const CString strSection = pApp->GetRegSectionPath();
    // Removed before the export, so a layout file carries no keyboard settings.
    RegDeleteTree(HKEY_CURRENT_USER, pApp->GetRegSectionPath(u"Keyboard-0"));

    HKEY h = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, strSection, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return FALSE;
    // The terminator belongs to the stored value; without it the export would leave the Name line
    // out, and GetWindowPosName would find nothing.
    const std::string name = kw::Utf16UnitsToLeBytes(std::u16string(pszName) + u'\0');
    const DWORD nVer = CCptDrawApp::PROFILE_VERSION;
    const bool bWritten =
        RegSetValueEx(h, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()), static_cast<DWORD>(name.size())) ==
            ERROR_SUCCESS &&
        RegSetValueEx(h, u"Ver", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&nVer), sizeof(nVer)) == ERROR_SUCCESS;
    RegCloseKey(h);
    if (!bWritten) return FALSE;
    return ExportKeyToFile(strSection, CString(pszPath)) ? TRUE : FALSE;
}

BOOL CCptDrawApp::LoadWindowPosByNumber(int n)
{
    const char16_t* pszFolder = m_CptDrawIni.GetWindowPosFolder();
    if (!FolderExists(pszFolder)) return FALSE;
    return LoadWindowPosFile(GetWindowPosFilePath(CString(pszFolder), n));
}

BOOL CCptDrawApp::LoadWindowPosFile(const char16_t* pszPath)
{
    if (!pszPath) return FALSE;
    CString strMsg;
    strMsg.Format(u"LoadWindowPosFile( %s )", pszPath);
    LogApp(strMsg);
    CKwTextFile file;
    // Opened before anything is deleted, so a missing file leaves the registry as it was.
    if (!file.Open(pszPath, kTextRead)) return FALSE;

    const CString strSection = GetRegSectionPath();
    const CString strKeyboard = GetRegSectionPath(u"Keyboard-0");
    const CString strFolder(m_CptDrawIni.GetTemporaryFolder());
    const CString strBackup = strFolder + u"\\Keyboard-0.ini";
    if (KeyExists(strKeyboard)) {
        // The section is deleted next; without its copy the operator's
        // keyboard customisation would be lost, so the load stops here.
        kw::ShellCreateFolder(strFolder);
        if (!ExportKeyToFile(strKeyboard, strBackup)) {
            strMsg.Format(u"LoadWindowPosFile( %s ): Keyboard-0 not saved to %s", pszPath, strBackup.GetString());
            CVyrLog::AddGlobalLog(2, 0, u"APP", strMsg, 1);
            // A partial copy must not stay, or a later load would take it for a real one and
            // import it.
            DeleteFileRetry(strBackup);
            file.Abort();
            return FALSE;
        }
    }
    // Import just adds and overwrites, so without this, values that the file lacks would survive
    // from the old layout.
    RegDeleteTree(HKEY_CURRENT_USER, strSection);
    const BOOL bImported = RegImportTree(&file, strSection);
    file.Abort();
    if (!bImported) return FALSE;

    // Put back after the import, since the section had to be emptied first.
    if (kw::FileExists(strBackup)) {
        ImportFile(strBackup, strKeyboard);
        DeleteFileRetry(strBackup);
    }
    // 0 stands for a layout without a usable version; an older m_nVerWin must not remain.
    m_nVerWin = 0;
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strSection, 0, KEY_READ, &h) == ERROR_SUCCESS) {
        DWORD nType = 0, nValue = 0, cb = sizeof(nValue);
        // Another type or size is ignored, so text stored under Ver does not end up as a number.
        if (RegQueryValueEx(h, u"Ver", nullptr, &nType, reinterpret_cast<BYTE*>(&nValue), &cb) == ERROR_SUCCESS &&
            nType == REG_DWORD && cb == 4)
            m_nVerWin = static_cast<int>(nValue);
        RegCloseKey(h);
    }
    return TRUE;
}
