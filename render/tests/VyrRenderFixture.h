#pragma once
// A render library of the test's own: a copy of libVyrRender64.so in a
// private program folder, opened with dlopen, so that every test starts
// from a library just loaded; a private $KW_ROOT and $XDG_CONFIG_HOME
// (the registry); the library's log lines as they reach the debugger
// output; and the settings written as the registry holds them.

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Registry.h"
#include "platform/tests/FilesTestSupport.h"
#include "render/VyrRender64.h"
#include "platform/tests/BuiltBeside.h"

class CVyrRenderFixture : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        m_strProgramDir = m_strRoot + "/program";
        std::filesystem::create_directories(m_strProgramDir);
        const std::string strCopy = m_strProgramDir + "/libVyrRender64.so";
        std::filesystem::copy_file(kwtest::BuiltBeside("libVyrRender64.so"), strCopy);
        KwSetDebugOutputSink([this](const std::string& strLine) {
            std::lock_guard lock(m_csLines);
            m_lines.push_back(strLine);
        });
        // Never closed: a library that kept a target or a thread must not
        // lose its code under them.
        m_hLibrary = dlopen(strCopy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_hLibrary, nullptr) << dlerror();
    }
    void TearDown() override
    {
        KwSetDebugOutputSink({});
        CTempRootTest::TearDown();
    }

    template <class Fn>
    Fn* Bind(const char* pszName)
    {
        void* p = dlsym(m_hLibrary, pszName);
        EXPECT_NE(p, nullptr) << pszName;
        return reinterpret_cast<Fn*>(p);
    }
    int32_t Initialize() { return Bind<int32_t()>("InitializeVyrRender")(); }
    int32_t Finalize() { return Bind<int32_t()>("FinalizeVyrRender")(); }
    void InitLog(const char16_t* pszName, int32_t nDays = 7)
    {
        Bind<void(const char16_t*, int32_t)>("InitLog")(pszName, nDays);
    }
    void WriteLog(const char16_t* pszText) { Bind<void(const char16_t*)>("WriteLog")(pszText); }

    // The texts of the library's lines since the last call, without the
    // time stamp and the line end; lines of anything else are left out.
    std::vector<std::string> TakeLines()
    {
        std::lock_guard lock(m_csLines);
        std::vector<std::string> texts;
        for (const auto& s : m_lines) {
            const bool bStamped = s.size() >= 26 && s[4] == '/' && s[7] == '/' && s[10] == '-' && s[19] == '.' &&
                                  s[23] == ' ' && s.compare(s.size() - 2, 2, "\r\n") == 0;
            if (bStamped) texts.push_back(s.substr(24, s.size() - 26));
        }
        m_lines.clear();
        return texts;
    }
    std::vector<std::string> RawLines()
    {
        std::lock_guard lock(m_csLines);
        return m_lines;
    }

    static void SetSetting(HKEY hRoot, const char16_t* pszSubKey, const char16_t* pszValue, const std::u16string& strText)
    {
        HKEY hKey = nullptr;
        const std::u16string strKey = std::u16string(u"Software\\OVRIN\\VyrRender64\\") + pszSubKey;
        ASSERT_EQ(RegCreateKeyEx(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(strText.c_str()),
                      static_cast<DWORD>((strText.size() + 1) * 2));
        RegCloseKey(hKey);
    }
    static void RemoveSetting(HKEY hRoot, const char16_t* pszSubKey, const char16_t* pszValue)
    {
        HKEY hKey = nullptr;
        const std::u16string strKey = std::u16string(u"Software\\OVRIN\\VyrRender64\\") + pszSubKey;
        if (RegOpenKeyEx(hRoot, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) return;
        RegDeleteValue(hKey, pszValue);
        RegCloseKey(hKey);
    }

    std::string m_strProgramDir;
    void* m_hLibrary = nullptr;
    std::mutex m_csLines;
    std::vector<std::string> m_lines;
};
