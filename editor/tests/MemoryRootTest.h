#pragma once
// Tests' private folders on the memory file system. The program's safe
// writes (registry keys, settings, captions, store files) flush every file
// to the disk; with /tmp on a disk those flushes were most of what a main
// frame's test waited for (a frame saves some thirty keys as it closes).
// On tmpfs the writes, renames, links and locks behave as on a disk and
// only the flush returns at once. Where there is no such file system, it
// is too small for a test's files or runs no programs (a test loads a
// library copied into its program folder), the folders stay in /tmp.

#include <stdlib.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tests/FilesTestSupport.h"

namespace kwtest {

// A new folder "<prefix>XXXXXX" in /dev/shm where it serves, in /tmp
// otherwise; empty when neither can be made.
inline std::string MakeTestFolder(const std::string& strPrefix)
{
    // A container's /dev/shm may be as small as 64 MiB.
    constexpr unsigned long long kNeeded = 2ull << 30;
    struct statvfs st {};
    const bool bMemory = ::statvfs("/dev/shm", &st) == 0 && (st.f_flag & ST_NOEXEC) == 0 &&
                         static_cast<unsigned long long>(st.f_bavail) * st.f_frsize >= kNeeded;
    for (const char* pszParent : {"/dev/shm/", "/tmp/"}) {
        if (!bMemory && std::string(pszParent) == "/dev/shm/") continue;
        std::string strTemplate = pszParent + strPrefix + "XXXXXX";
        if (::mkdtemp(strTemplate.data()) != nullptr) return strTemplate;
    }
    return {};
}

} // namespace kwtest

// CTempRootTest with its folder moved to where MakeTestFolder puts one.
class CMemoryRootTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        if (!m_bInMemory || ::testing::Test::HasFatalFailure()) return;
        const std::string strNew = kwtest::MakeTestFolder("kwfilestest.");
        if (strNew.empty() || strNew.compare(0, 9, "/dev/shm/") != 0) {
            if (!strNew.empty()) std::filesystem::remove_all(strNew);
            return;
        }
        const std::string strOld = m_strRoot;
        std::error_code ec;
        std::filesystem::copy(strOld, strNew, std::filesystem::copy_options::recursive, ec);
        if (ec) {
            std::filesystem::remove_all(strNew, ec);
            return;
        }
        m_strRoot = strNew;
        // Every variable the base pointed into its folder follows.
        for (const auto& saved : m_saved) {
            const char* p = std::getenv(saved.first.c_str());
            if (p == nullptr) continue;
            const std::string strValue = p;
            if (strValue.compare(0, strOld.size(), strOld) == 0 &&
                (strValue.size() == strOld.size() || strValue[strOld.size()] == '/'))
                ::setenv(saved.first.c_str(), (m_strRoot + strValue.substr(strOld.size())).c_str(), 1);
        }
        std::filesystem::remove_all(strOld, ec);
    }
    // Qt moves a file to the trash under $XDG_DATA_HOME only from the file
    // system of the home, to a trash on the file's own file system
    // otherwise: a test that looks into that trash calls this in its
    // constructor and keeps its folders in /tmp, beside the home.
    void KeepBesideTheHome() { m_bInMemory = false; }

private:
    bool m_bInMemory = true;
};
