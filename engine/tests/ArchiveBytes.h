#pragma once
// Archive forms as byte strings for the engine's tests: what a storing
// archive wrote, and a loading archive over given bytes. Each goes through
// a temporary file of the test's own, removed afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/File.h"

namespace kwtest {

inline std::string ArchiveTempPath()
{
    static std::atomic<int> s_nNext{0};
    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() != '/') path += '/';
    return path + "engine_archive_" + std::to_string(::getpid()) + "_" + std::to_string(s_nNext++) + ".bin";
}

template <typename Fn>
std::string StoreBytes(Fn fn)
{
    const std::string path = ArchiveTempPath();
    {
        CFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    std::string bytes;
    {
        CFile file(CString(path.c_str()), CFile::modeRead);
        bytes.resize(size_t(file.GetLength()));
        if (!bytes.empty()) file.Read(bytes.data(), UINT(bytes.size()));
    }
    std::remove(path.c_str());
    return bytes;
}

template <typename Fn>
void LoadBytes(const std::string& bytes, Fn fn)
{
    const std::string path = ArchiveTempPath();
    {
        CFile file(CString(path.c_str()), CFile::modeCreate | CFile::modeWrite);
        if (!bytes.empty()) file.Write(bytes.data(), UINT(bytes.size()));
    }
    struct CRemove {
        std::string p;
        ~CRemove() { std::remove(p.c_str()); }
    } remove{path};
    CFile file(CString(path.c_str()), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

} // namespace kwtest
