// The programme engine's set-up over its settings files: the input is four
// pieces (kwfuzz::NextPiece) written as "CptSystem.ini", "SKIN.INI",
// "CptItemLink.ini" and the order system's login list in a program folder
// private to the process, beside a fixed environment naming this machine
// and a registry naming a login user; then the engine is initialised and
// its queries run over what it read. The settings file is read after a
// first [UVA] section naming the private order-system file, so no input
// sends the reader outside the folder (the first section of a name wins).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/ComputerName.h"
#include "platform/Registry.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrLog.h"

namespace {

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

void SetUpOnce(const std::string& strFolder)
{
    ::setenv("KW_PROGRAM_DIR", (strFolder + "/prog").c_str(), 1);
    ::setenv("KW_ROOT", (strFolder + "/root").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (strFolder + "/config").c_str(), 1);
    std::filesystem::create_directories(strFolder + "/prog");
    std::filesystem::create_directories(strFolder + "/root");
    WriteText(strFolder + "/prog/CptSystem.Env",
              "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t,1\r\nSETQVSFOLDER=D:\\QVS2\\,Sub,D:\\SC2\\,3,t,2\r\n"
              "SETQVSLOGFOLDER=" + strFolder + "/root/log\r\n"
              "SETHARDINFORMATION=7F.00.00.01,," + KwGetComputerName().ToUtf8() + "\r\n");
    WriteText(strFolder + "/prog/CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    WriteText(strFolder + "/prog/uva.ini", "[SYSTEM]\r\nLoginUserPath=" + strFolder + "/prog/login.csv\r\n");
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\VyrMenu", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                       nullptr) == ERROR_SUCCESS) {
        const std::u16string strUser = u"u1", strRevision = u"123";
        RegSetValueEx(hKey, u"LoginUser", 0, REG_SZ, reinterpret_cast<const BYTE*>(strUser.c_str()),
                      static_cast<DWORD>((strUser.size() + 1) * 2));
        RegSetValueEx(hKey, u"Revision", 0, REG_SZ, reinterpret_cast<const BYTE*>(strRevision.c_str()),
                      static_cast<DWORD>((strRevision.size() + 1) * 2));
        RegCloseKey(hKey);
    }
    // Lines stay in memory rather than growing a file per input.
    CVyrLog::SetHookFuncInfo([](void*, SYSTEMTIME, int, int, const char16_t*, const char16_t*, int) -> int64_t { return 1; },
                             nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    static const std::string s_folder = [] {
        const std::string strFolder = kwfuzz::Folder();
        SetUpOnce(strFolder);
        return strFolder;
    }();
    const std::string strProg = s_folder + "/prog/";
    std::vector<uint8_t> settings, skin, links, login;
    kwfuzz::NextPiece(pData, cb, settings);
    kwfuzz::NextPiece(pData, cb, skin);
    kwfuzz::NextPiece(pData, cb, links);
    kwfuzz::NextPiece(pData, cb, login);
    const auto text = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    WriteText(strProg + "CptSystem.ini", "[UVA]\r\nUVAIniPath=" + strProg + "uva.ini\r\n" + text(settings));
    WriteText(strProg + "SKIN.INI", text(skin));
    WriteText(strProg + "CptItemLink.ini", text(links));
    WriteText(strProg + "login.csv", text(login));

    CQvsScSelectInit engine;
    engine.Initialize(u"fuzz");
    if (engine.IsInitFailed()) return 0;
    CStringArray list;
    engine.GetLineList(list);
    engine.GetLoginIDList(list);
    for (int i = 0; i < engine.GetLineCount(); ++i) {
        engine.GetLineSuffix(i);
        engine.GetListEntryCaption(i);
    }
    for (int i = 0; i < CQvsScSelectInit::kSkinCount; ++i) engine.GetSkinPath(i);
    engine.GetLocationNameByScPath(u"D:\\SC1\\A");
    engine.GetItemLinkFolder(u"D:\\SC1\\");
    engine.SetMode(1);
    for (int n = -1; n < 4; ++n) {
        engine.SetCurrentLocation(n);
        engine.IsEditMode();
    }
    engine.ScSelectOpen();
    return 0;
}
