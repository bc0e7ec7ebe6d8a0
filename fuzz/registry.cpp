// The registry store's key files: the input becomes the values file and the
// subkey list of a key, which is then opened, listed and read.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The store lives under the configuration folder; keep it private.
    setenv("XDG_CONFIG_HOME", kwfuzz::Folder().c_str(), 1);
    std::filesystem::create_directories(kwfuzz::Folder() + "/kwcaption/registry/HKEY_CURRENT_USER/Software/KwFuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    kwfuzz::WriteInput("kwcaption/registry/HKEY_CURRENT_USER/Software/KwFuzz/values.kwreg", pData, cb);
    kwfuzz::WriteInput("kwcaption/registry/HKEY_CURRENT_USER/Software/KwFuzz/keys.kwreg", pData, cb);
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\KwFuzz", 0, KEY_READ, &hKey) != ERROR_SUCCESS) return 0;
    for (DWORD i = 0; i < 64; ++i) {
        char16_t szName[256];
        DWORD cchName = 256, dwType = 0, cbData = 0;
        if (RegEnumValue(hKey, i, szName, &cchName, nullptr, &dwType, nullptr, &cbData) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(cbData + 1);
        DWORD cbRead = cbData;
        RegQueryValueEx(hKey, szName, nullptr, &dwType, data.data(), &cbRead);
    }
    for (DWORD i = 0; i < 64; ++i) {
        char16_t szName[256];
        DWORD cchName = 256;
        if (RegEnumKeyEx(hKey, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    }
    RegCloseKey(hKey);
    return 0;
}
