#pragma once
// A private $KW_ROOT, $XDG_CONFIG_HOME and program folder for tests of the
// application object, the engine INI written there, and the log lines the
// test run produced.

#include "editor/app/CptDrawApp.h"
#include "editor/controls/EditorShared.h"
#include "editor/tests/MemoryRootTest.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "system/base/VyrLog.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct CLoggedLine {
    int level, type;
    std::u16string source, message;
};

class CAppTest : public CMemoryRootTest {
protected:
    void SetUp() override
    {
        CMemoryRootTest::SetUp();
        m_strProgram = m_strRoot + "/program";
        std::filesystem::create_directories(m_strProgram);
        SaveEnv("KW_PROGRAM_DIR", m_strProgram);
        EditorAppState().display = CEditorDisplaySettings();
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int) -> int64_t {
                static_cast<CAppTest*>(p)->m_log.push_back({level, type, s, m});
                return 1;
            },
            this);
    }
    void TearDown() override
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        m_pApp.reset();
        CTempRootTest::TearDown();
    }

    // "CptDraw2.ini" beside the program, section [Initial], UTF-16LE.
    void WriteIni(const std::u16string& strLines) const
    {
        std::ofstream out(m_strProgram + "/CptDraw2.ini", std::ios::binary);
        out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(u"[Initial]\r\n" + strLines);
    }
    void WriteEnv(const std::u16string& strLines) const
    {
        std::ofstream out(m_strProgram + "/CptDraw.Env", std::ios::binary);
        out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strLines);
    }
    // An application whose settings files are read and whose profile is
    // selected, as start-up leaves it.
    void StartApp(CCptDrawApp& app) const
    {
        app.m_CptDrawEnv.Initial();
        app.m_CptDrawIni.Initial();
        app.m_strRegName = app.m_CptDrawIni.GetRegName();
        app.SetRegistryKeyName();
    }
    bool Logged(const std::u16string& strMessage) const
    {
        for (const auto& l : m_log)
            if (l.message == strMessage) return true;
        return false;
    }
    // Whether the key exists under HKEY_CURRENT_USER.
    static bool KeyExists(const CString& strKey)
    {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        RegCloseKey(h);
        return true;
    }
    static std::string ReadBytes(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A UTF-16LE file with its byte-order mark, as text.
    static std::u16string ReadUtf16File(const std::string& strPath)
    {
        std::string bytes = ReadBytes(strPath);
        if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE") return u"(no BOM)";
        return kw::Utf16LeBytesToUnits(bytes.substr(2));
    }
    static void WriteUtf16File(const std::string& strPath, const std::u16string& strText)
    {
        std::ofstream out(strPath, std::ios::binary);
        out << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(strText);
    }

    std::string m_strProgram;
    std::vector<CLoggedLine> m_log;
    // Made in a test's SetUp, after the private folders are set: the
    // settings objects read them when they are built.
    std::unique_ptr<CCptDrawApp> m_pApp;
};
