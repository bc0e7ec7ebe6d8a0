#pragma once
// Sets an environment variable for the life of the object and puts the old
// value (or its absence) back.

#include <cstdlib>
#include <string>

class CScopedEnv {
public:
    CScopedEnv(const char* pszName, const std::string& strValue) : m_strName(pszName)
    {
        const char* pszOld = std::getenv(pszName);
        m_bHad = pszOld != nullptr;
        if (pszOld) m_strOld = pszOld;
        ::setenv(pszName, strValue.c_str(), 1);
    }
    ~CScopedEnv()
    {
        if (m_bHad) ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else ::unsetenv(m_strName.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_strName, m_strOld;
    bool m_bHad = false;
};
