#pragma once
// Image-cache tests: a private $KW_ROOT with cache folders in it, the
// global log's lines caught, files written and read whole, and a cache
// that shows its protected members.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scenestore/CashCollection.h"
#include "platform/Uuid.h"
#include "system/base/VyrLog.h"

class CTestCash : public CCashCollection {
public:
    using CCashCollection::CreateID;
    using CCashCollection::GetLastestID;
    using CCashCollection::LoadClipboardArray;
    using CCashCollection::GetClipboadFormatName;
    using CCashCollection::GetClipboadFormatType;
    using CCashCollection::SwitchClipbordImage;
};

// A number stored little-endian at an offset of a byte string.
template <typename T>
T At(const std::string& data, size_t nOffset)
{
    T v;
    std::memcpy(&v, data.data() + nOffset, sizeof v);
    return v;
}

class CCashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "kwcashtest.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_strRoot = tmpl;
        const char* pszOld = std::getenv("KW_ROOT");
        m_bHadRoot = pszOld != nullptr;
        if (pszOld) m_strOldRoot = pszOld;
        ::setenv("KW_ROOT", m_strRoot.c_str(), 1);
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int) -> int64_t {
                auto* self = static_cast<CCashTest*>(p);
                if (level == 1 && type == 0 && std::u16string(s) == u"CCashCollection") self->m_lines.emplace_back(m);
                return 1;
            },
            this);
        m_strCache = Dir("cache");
        ASSERT_EQ(m_cash.SetCashFolder(CString(m_strCache)), 1);
    }
    void TearDown() override
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        kw::SetUuidSourceForTest({});
        if (m_bHadRoot) ::setenv("KW_ROOT", m_strOldRoot.c_str(), 1);
        else ::unsetenv("KW_ROOT");
        std::filesystem::remove_all(m_strRoot);
    }

    // A local folder under the private root, made.
    std::string Dir(const std::string& strName) const
    {
        std::filesystem::create_directories(m_strRoot + "/" + strName);
        return m_strRoot + "/" + strName;
    }
    static void Write(const std::string& strPath, const std::string& strData)
    {
        std::ofstream(strPath, std::ios::binary) << strData;
    }
    static std::string Read(const std::string& strPath)
    {
        std::ifstream in(strPath, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in a folder, sorted.
    static std::vector<std::string> Names(const std::string& strDir)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(strDir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file under the private root, as paths relative to it.
    std::vector<std::string> AllFiles() const
    {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_strRoot))
            if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), m_strRoot).string());
        std::sort(files.begin(), files.end());
        return files;
    }
    // GUIDs 0x00.., 0x01.., ... so that ids are known in advance.
    void CountingGuids()
    {
        kw::SetUuidSourceForTest([n = 0](BYTE (&bytes)[16]) mutable {
            for (BYTE& b : bytes) b = static_cast<BYTE>(n);
            ++n;
            return true;
        });
    }

    std::string m_strRoot;
    std::string m_strCache;  // the folder of m_cash
    CTestCash m_cash;
    std::string m_strOldRoot;
    bool m_bHadRoot = false;
    std::vector<std::u16string> m_lines;
};
