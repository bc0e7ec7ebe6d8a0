#include "scene3d/yqSystem16_64/wbx/YqWbxClips.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FileMapping.h"
#include "scene3d/yqSystem16_64/YqMappedClip.h"

namespace yqwbx {
namespace {

struct CClipEntry {
    std::unique_ptr<CFile> pFile;
    // Set while the mapping is published.
    bool bMapped = false;
    char szName[256] = {};
    uint64_t nSize = 0;
};

std::mutex s_lock;
CClipEntry s_entries[kClipCount];

bool Valid(int n) { return n >= 0 && n < kClipCount; }

void CloseLocked(CClipEntry& e)
{
    e.bMapped = false;
    e.nSize = 0;
    std::memset(e.szName, 0, sizeof e.szName);
    if (e.pFile) e.pFile->Abort();
    e.pFile.reset();
}

} // namespace

std::string ClipMappingName(int nEntry)
{
    char sz[256];
    std::snprintf(sz, sizeof sz, "YQEXWBX_VSF_mapping_%d", nEntry);
    return sz;
}

bool OpenClipFile(int nEntry, const char* pszPath)
{
    if (!Valid(nEntry) || !pszPath) return false;
    auto pFile = std::make_unique<CFile>();
    // Clip paths come in the system's code page, as scene paths do.
    const std::u16string strPath = kw::Cp932ToUtf16(pszPath);
    if (!pFile->Open(strPath.c_str(), CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) return false;
    std::lock_guard lock(s_lock);
    CloseLocked(s_entries[nEntry]);
    s_entries[nEntry].pFile = std::move(pFile);
    std::snprintf(s_entries[nEntry].szName, sizeof s_entries[nEntry].szName, "%s", ClipMappingName(nEntry).c_str());
    return true;
}

bool PublishClipMapping(int nEntry)
{
    if (!Valid(nEntry)) return false;
    std::lock_guard lock(s_lock);
    CClipEntry& e = s_entries[nEntry];
    // An empty file has no mapping, as on the system this mode came from.
    const uint64_t nSize = e.pFile ? e.pFile->GetLength() : 0;
    if (nSize == 0 || nSize > SIZE_MAX) {
        CloseLocked(e);
        return false;
    }
    e.nSize = nSize;
    e.bMapped = true;
    return true;
}

bool TestClipView(int nEntry)
{
    if (!Valid(nEntry)) return false;
    std::lock_guard lock(s_lock);
    CClipEntry& e = s_entries[nEntry];
    if (!e.bMapped || !e.pFile) return false;
    void* pView = KwMapViewOfFile(e.pFile->m_hFile, static_cast<size_t>(e.nSize), FALSE);
    if (!pView) return false;
    KwUnmapViewOfFile(pView, static_cast<size_t>(e.nSize));
    return true;
}

void CloseClip(int nEntry)
{
    if (!Valid(nEntry)) return;
    std::lock_guard lock(s_lock);
    CloseLocked(s_entries[nEntry]);
}

void CloseAllClips()
{
    std::lock_guard lock(s_lock);
    for (CClipEntry& e : s_entries) CloseLocked(e);
}

} // namespace yqwbx

extern "C" int YqOpenMappedClip(const char* pszName, int* pFd, uint64_t* pSize)
{
    if (!pszName || !pFd || !pSize) return 0;
    std::lock_guard lock(yqwbx::s_lock);
    for (const yqwbx::CClipEntry& e : yqwbx::s_entries) {
        if (!e.bMapped || !e.pFile || std::strcmp(e.szName, pszName) != 0) continue;
        // A descriptor of its own, so a plug-in never reads through one
        // the table has closed.
        const int fd = ::fcntl(e.pFile->m_hFile, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return 0;
        *pFd = fd;
        *pSize = e.nSize;
        return 1;
    }
    return 0;
}
