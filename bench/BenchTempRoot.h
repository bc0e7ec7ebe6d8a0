#pragma once
// A benchmark's own root: a fresh folder under /tmp named after the
// benchmark, which KW_ROOT (the drive map's root, "<folder>/root") and
// XDG_CONFIG_HOME ("<folder>/config") point into; removed with the object.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class CBenchTempRoot {
public:
    explicit CBenchTempRoot(const std::string& strName)
    {
        std::string strTemplate = "/tmp/" + strName + ".XXXXXX";
        if (::mkdtemp(strTemplate.data())) m_strRoot = strTemplate;
        ::setenv("KW_ROOT", (m_strRoot + "/root").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_strRoot + "/config").c_str(), 1);
        std::filesystem::create_directories(m_strRoot + "/root");
    }
    ~CBenchTempRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_strRoot, ec);
    }
    CBenchTempRoot(const CBenchTempRoot&) = delete;
    CBenchTempRoot& operator=(const CBenchTempRoot&) = delete;
    const std::string& Path() const { return m_strRoot; }

private:
    std::string m_strRoot;
};
