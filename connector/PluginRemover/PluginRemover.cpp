#include "connector/PluginRemover/PluginRemover.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CString.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"

namespace PluginRemover {

const char16_t* const g_pszInstallationKeys[8] = {
    u"SOFTWARE\\Canopus\\EDIUS\\6.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\7.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\7.0\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\8.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\9.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\10.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\11.00\\Installation\\EDIUS",
    u"SOFTWARE\\Grass Valley\\EDIUS\\12.00\\Installation\\EDIUS",
};

const char16_t* const g_pszPlugInFileName = u"OVRINCaptoConnector.tpi";

namespace {

constexpr DWORD NAME_BUFFER_SIZE = 260;
// The longest path the editor's platform can name, with its NUL: a larger
// value is no folder, and nothing is allocated for it.
constexpr DWORD MAX_FOLDER_BYTES = 32768 * sizeof(char16_t);

// The key's "PlugInDir" (that exact case; the first one enumerated), read
// whole: a folder cut at a buffer's end could name another folder. Empty
// when the key has none.
std::u16string ReadPlugInDir(HKEY hKey)
{
    static const std::u16string strWanted = u"PlugInDir";
    for (DWORD nIndex = 0;; ++nIndex) {
        char16_t szName[NAME_BUFFER_SIZE] = {};
        DWORD cchName = NAME_BUFFER_SIZE, cbData = 0;
        const LSTATUS rc = RegEnumValue(hKey, nIndex, szName, &cchName, nullptr, nullptr, nullptr, &cbData);
        // A name too long for the buffer is not the one looked for; any
        // other failure would answer the same at every index.
        if (rc == ERROR_MORE_DATA) continue;
        if (rc != ERROR_SUCCESS) return {};
        if (std::u16string(szName, cchName) != strWanted) continue;
        if (cbData > MAX_FOLDER_BYTES) return {};
        std::vector<char16_t> data(cbData / sizeof(char16_t) + 1, 0);
        DWORD cchAgain = NAME_BUFFER_SIZE, cbAgain = cbData;
        if (RegEnumValue(hKey, nIndex, szName, &cchAgain, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &cbAgain) != ERROR_SUCCESS)
            return {};
        data.resize(cbAgain / sizeof(char16_t));
        std::u16string strFolder(data.begin(), data.end());
        return strFolder.substr(0, strFolder.find(u'\0'));
    }
}

// False only when the file is there and stays: a missing file (or folder)
// is what a removed plug-in looks like. Only a file or a link of that name
// goes, never a folder.
bool DeletePlugInFile(const std::u16string& strFolder)
{
    const std::string strLocal = kw::LocalPath(CString(strFolder + u"\\" + g_pszPlugInFileName));
    if (strLocal.empty()) return true;
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(strLocal, ec);
    if (!std::filesystem::exists(st)) return true;
    if (!std::filesystem::is_regular_file(st) && !std::filesystem::is_symlink(st)) return false;
    std::filesystem::remove(strLocal, ec);
    return !ec || ec == std::errc::no_such_file_or_directory;
}

}  // namespace

int RemovePlugIns(std::ostream& err)
{
    bool bFailed = false;
    for (const char16_t* pszKey : g_pszInstallationKeys) {
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) continue;
        const std::u16string strFolder = ReadPlugInDir(hKey);
        RegCloseKey(hKey);
        if (!strFolder.empty() && !DeletePlugInFile(strFolder)) bFailed = true;
    }
    if (!bFailed) return 0;
    // The console's form of the message box "Error!".
    err << "プラグインのアンインストールに失敗しました\n" << std::flush;
    return 1;
}

}  // namespace PluginRemover
