/*
 * Turns stored text into settings along two separate paths. A registry read joins a fixed prefix
 * and the caller's sub-key, asks one root and then the other, and hands back text that the integer
 * reader converts. The editor's settings start from the struct's own defaults, each passed to its
 * reader as the fallback. Nothing is kept here between calls, and a failure shows only as empty
 * text, zero or a default.
 */
#include "render/VyrRenderSettings.h"

#include <vector>

#include "platform/CrtNumbers.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "system/base/CptEnvFile.h"

namespace {

constexpr char16_t SETTINGS_KEY[] = u"Software\\OVRIN\\VyrRender64\\";

// A REG_SZ value whose stored size is odd or not ended by a zero still
// reads as its whole units; the buffer is sized from the size query.
CString QueryString(HKEY hRoot, const CString& strKey, const char16_t* pszValue)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, strKey.GetString(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return CString();
    CString strText;
    DWORD dwType = 0, cbData = 0;
    if (RegQueryValueEx(hKey, pszValue, nullptr, &dwType, nullptr, &cbData) == ERROR_SUCCESS && cbData > 0) {
        // One unit more than the value holds: 6 bytes give four units, and the read is told of
        // three, so the last stays the terminator.
        std::vector<char16_t> buffer(cbData / 2 + 1, 0);
        DWORD cbRead = static_cast<DWORD>((buffer.size() - 1) * 2);
        if (RegQueryValueEx(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()), &cbRead) ==
            ERROR_SUCCESS) {
            buffer.back() = 0;
            strText = buffer.data();
        }
    }
    RegCloseKey(hKey);
    return strText;
}

// The first line with the key's name decides: without a field 0 it gives the default, and later
// lines of that name are not looked at. A field that is not a number gives 0, not the default.
int EnvInt(const CString& strPath, const char16_t* pszKey, int nDefault)
{
    CCptEnvFile file;
    if (file.Load(strPath.GetString()) != 1) return nDefault;
    const CString strKey(pszKey);
    for (int i = 0; i < file.GetEnvCount(); ++i) {
        const CString strLine = file.GetEnvLine(i);
        if (CCptEnvFile::GetEnvName(strLine.GetString()).CompareNoCase(strKey) != 0) continue;
        CString strData;
        if (CCptEnvFile::GetEnvData(strLine.GetString(), 0, strData) == 0) return nDefault;
        return _wtoi(strData.GetString());
    }
    return nDefault;
}

} // namespace

CString ReadVyrRenderSetting(const char16_t* pszSubKey, const char16_t* pszValue)
{
    const CString strKey = CString(SETTINGS_KEY) + pszSubKey;
    CString strText = QueryString(HKEY_CURRENT_USER, strKey, pszValue);
    // An empty value under the user's root therefore cannot blank out the machine's.
    if (strText.IsEmpty()) strText = QueryString(HKEY_LOCAL_MACHINE, strKey, pszValue);
    return strText;
}

int ReadVyrRenderSettingInt(const char16_t* pszSubKey, const char16_t* pszValue)
{
    return _wtoi(ReadVyrRenderSetting(pszSubKey, pszValue).GetString());
}

int BoundBuffMax(int nValue)
{
    // Must come before the lower bound, or 0, which is also what a missing setting reads as, would
    // give 10. A negative value does give 10.
    if (nValue == 0) return 100;
    if (nValue < 10) return 10;
    if (nValue > 9999) return 9999;
    return nValue;
}

CString EditorSettingsFolder(const CString& strEditorPath)
{
    CString strDrive, strDir;
    kw::SplitPath(strEditorPath, &strDrive, &strDir, nullptr, nullptr);
    return strDrive + strDir;
}

VYR_EDITOR_SETTINGS ReadEditorSettings(const CString& strEditorPath)
{
    // File names are appended to this directly, so it has to keep its trailing separator.
    const CString strFolder = EditorSettingsFolder(strEditorPath);
    const CString strEnv = strFolder + u"CptDraw.Env";
    const CString strSystem = strFolder + u"CptSystem.ini";
    const CString strDraw2 = strFolder + u"CptDraw2.ini";
    VYR_EDITOR_SETTINGS s;
    s.nNtscFlag = EnvInt(strEnv, u"SetCptDrawNtscFlag", s.nNtscFlag);
    s.nNtscRgb100 = EnvInt(strEnv, u"SetCptDrawNtscRgb100", s.nNtscRgb100);
    s.nNtscRgb0 = EnvInt(strEnv, u"SetCptDrawNtscRgb0", s.nNtscRgb0);
    s.nNtscUplevel = EnvInt(strEnv, u"SetCptDrawNtscUplevel", s.nNtscUplevel);
    s.nNtscLolevel = EnvInt(strEnv, u"SetCptDrawNtscLolevel", s.nNtscLolevel);
    // The call returns an unsigned number; the cast brings a negative setting back.
    s.nStartWaitMode2 =
        static_cast<int>(GetPrivateProfileInt(u"Anime", u"StartWaitMode2", s.nStartWaitMode2, strSystem.GetString()));
    s.nFigureAnti256 =
        static_cast<int>(GetPrivateProfileInt(u"Initial", u"FigureAnti256", s.nFigureAnti256, strDraw2.GetString()));
    s.nCreateFontSizeHeight = static_cast<int>(
        GetPrivateProfileInt(u"Initial", u"CreateFontSizeHeight", s.nCreateFontSizeHeight, strDraw2.GetString()));
    return s;
}
