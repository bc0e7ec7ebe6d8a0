#pragma once
// A program folder of the programme engine made by each test: the five
// settings files beside a private $KW_ROOT (the drive map's "D:" and the
// log), a private registry ($XDG_CONFIG_HOME) and a login list. The log,
// the message boxes and the process-wide log settings an engine changes
// are caught and put back.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/tests/NetTestSupport.h"

namespace qvstest {

class CEnvVar {
public:
    CEnvVar(const char* pszName, const std::string& strValue) : m_strName(pszName)
    {
        if (const char* psz = std::getenv(pszName)) m_strOld = psz, m_bHad = true;
        ::setenv(pszName, strValue.c_str(), 1);
    }
    ~CEnvVar()
    {
        if (m_bHad) ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else ::unsetenv(m_strName.c_str());
    }
    CEnvVar(const CEnvVar&) = delete;
    CEnvVar& operator=(const CEnvVar&) = delete;

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};

class CBoxes : public IKwMessageBoxHost {
public:
    CBoxes() { KwSetMessageBoxHost(this); }
    ~CBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_texts.push_back(strText);
        m_types.push_back(nType);
        return IDOK;
    }
    std::vector<CString> m_texts;
    std::vector<UINT> m_types;
};

// Three locations: Main (number 0, schedule folder D:\SC1\), Sub (1,
// d:\sc\, the initial one) and Third (2, D:\SC3\); this machine 127.0.0.1.
inline std::string DefaultEnv()
{
    return "SETQVSFOLDER=D:\\QVS1\\,Main,D:\\SC1\\,0,t0,10\r\n"
           "SETQVSFOLDER=D:\\QVS2,Sub,d:\\sc\\,1,t1,11\r\n"
           "SETQVSFOLDER=D:\\QVS3\\\\,Third,D:\\SC3,2,t2,12\r\n"
           "SETQVSINITIALFOLDER=d:\\qvs2\\\r\n"
           "SETQVSLOGFOLDER=D:\\LOG\r\n"
           "SETHARDINFORMATION=7F.00.00.01,,"
        + KwGetComputerName().ToUtf8()
        + "\r\n"
          "SETHARDINFORMATION=0A.01.02.03,,OTHER\r\n";
}

// One order database record: the key (field 0) and the login ID (field
// 10), the rest spaces.
inline std::string OrderRecord(const std::string& strKey, const std::string& strId)
{
    std::string r(1024, ' ');
    r.replace(0, strKey.size(), strKey);
    r.replace(854, strId.size(), strId);
    return r;
}

class CEngineFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Create(CString(kw::TempFolder() + "/programme_engine")));
        m_strTemp = m_temp.GetPath().ToUtf8();
        m_strProgram = m_strTemp + "/prog/";
        std::filesystem::create_directories(m_strProgram);
        std::filesystem::create_directories(m_strTemp + "/root/D");
        std::filesystem::create_directories(m_strTemp + "/config");
        m_vars.emplace_back(std::make_unique<CEnvVar>("KW_PROGRAM_DIR", m_strProgram));
        m_vars.emplace_back(std::make_unique<CEnvVar>("KW_ROOT", m_strTemp + "/root"));
        m_vars.emplace_back(std::make_unique<CEnvVar>("XDG_CONFIG_HOME", m_strTemp + "/config"));
        m_strOldLogPath = CVyrLog::m_GlobalLogPath;
        m_nOldLogMode = CVyrLog::m_GlobalFileMode;
        m_dwOldFilesLevel = CVyrFiles::GetLogLevel();
        Write("CptSystem.Env", DefaultEnv());
        WriteIni("CptSystem.ini", "[CommonSet]\r\nProgManagementFlag=2\r\n");
        WriteIni("CptItemLink.ini", "");
        WriteIni("SKIN.INI", "");
        Write("CptDraw.Env", "SETCPTDRAWFOLDERQVSBACKUP=D:\\BACKUP\\\r\n");
    }
    void TearDown() override
    {
        CVyrLog::m_GlobalLogPath = m_strOldLogPath;
        CVyrLog::m_GlobalFileMode = m_nOldLogMode;
        CVyrFiles::SetLogLevel(m_dwOldFilesLevel);
    }

    void Write(const std::string& strName, const std::string& strUtf8) const
    {
        std::ofstream(m_strProgram + strName, std::ios::binary) << strUtf8;
    }
    // INI files as UTF-8 with a byte-order mark, so Japanese keys read.
    void WriteIni(const std::string& strName, const std::string& strUtf8) const
    {
        Write(strName, "\xEF\xBB\xBF" + strUtf8);
    }
    void Remove(const std::string& strName) const { std::filesystem::remove(m_strProgram + strName); }
    // A file under the drive map's "D:"; its stored path is returned.
    CString WriteD(const std::string& strRel, const std::string& strUtf8) const
    {
        const std::filesystem::path p = m_strTemp + "/root/D/" + strRel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << strUtf8;
        std::string strStored = "D:\\" + strRel;
        for (char& c : strStored) if (c == '/') c = '\\';
        return CString(strStored);
    }
    std::string LocalD(const std::string& strRel) const { return m_strTemp + "/root/D/" + strRel; }
    // The login program's values; null leaves a value out.
    static void SetLogin(const char16_t* pszUser, const char16_t* pszRevision, const char16_t* pszMode)
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Korrin\\VyrMenu", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        const struct { const char16_t* name; const char16_t* value; } values[] = {
            {u"LoginUser", pszUser}, {u"Revision", pszRevision}, {u"Mode", pszMode}};
        for (const auto& v : values) {
            if (!v.value) continue;
            const std::u16string s(v.value);
            RegSetValueEx(hKey, v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                          static_cast<DWORD>((s.size() + 1) * sizeof(char16_t)));
        }
        RegCloseKey(hKey);
    }
    // The order system's INI naming a login list under "D:" with the lines.
    void SetLoginList(const std::string& strLines)
    {
        const CString strList = WriteD("order/login.csv", strLines);
        const CString strIni = WriteD("order/uva.ini", "[SYSTEM]\r\nLoginUserPath=" + strList.ToUtf8() +
                                                           "\r\nSCTempSaveDir=D:\\TEMP\r\nOrderDataDir=D:\\ORDER\\\r\n");
        m_strSettings += "[UVA]\r\nUVAIniPath=" + strIni.ToUtf8() + "\r\n";
        WriteIni("CptSystem.ini", m_strSettings);
    }
    // Rewrites "CptSystem.ini" with the lines added to what SetLoginList wrote.
    void SetSettings(const std::string& strIni)
    {
        m_strSettings = strIni + "\r\n" + m_strSettings;
        WriteIni("CptSystem.ini", m_strSettings);
    }

    kw::CHeldFolder m_temp;
    std::string m_strTemp, m_strProgram, m_strSettings;
    std::vector<std::unique_ptr<CEnvVar>> m_vars;
    nettest::CLogCapture m_log;
    CBoxes m_boxes;
    CString m_strOldLogPath;
    int m_nOldLogMode = 0;
    DWORD m_dwOldFilesLevel = 0;
};

} // namespace qvstest
