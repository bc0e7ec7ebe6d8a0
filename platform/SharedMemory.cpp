/*
 * Opens one named segment per object and maps parts of it into this process, with a record of each
 * view. Both open calls close first, so views and section held before are gone even when the new
 * open fails. MapViewOfFile hands out pointers that stay valid until UnmapViewOfFile gets the same
 * pointer back, or until Close.
 */
#include "platform/SharedMemory.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {
constexpr std::string_view kKind = "map";
}

BOOL CKwSharedMemory::CreateFileMapping(const char16_t* pszName, uint64_t cbSize, bool bReserveAll)
{
    Close();
    return m_segment.Open(kKind, pszName ? pszName : u"", cbSize, true, {}, bReserveAll) ? TRUE : FALSE;
}

BOOL CKwSharedMemory::ReserveRange(uint64_t nOffset, uint64_t cb)
{
    return m_segment.Reserve(nOffset, cb) ? TRUE : FALSE;
}

BOOL CKwSharedMemory::OpenFileMapping(const char16_t* pszName)
{
    Close();
    // A section without a name is private to its maker, so there is none to open.
    if (!pszName || !*pszName)
        return FALSE;
    return m_segment.Open(kKind, pszName, 0, false) ? TRUE : FALSE;
}

void* CKwSharedMemory::MapViewOfFile(DWORD dwDesiredAccess, uint64_t dwOffset, size_t cb)
{
    const uint64_t cbSection = m_segment.Size();
    if (m_segment.Fd() < 0 || dwOffset >= cbSection)
        return nullptr;
    if (cb == 0)
        cb = static_cast<size_t>(cbSection - dwOffset);
    // Comparing with what is left, not adding offset and length, keeps a huge cb from wrapping
    // round. The offset was already found to lie inside the section.
    if (cb > cbSection - dwOffset)
        return nullptr;
    const uint64_t cbPage = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap takes only page-aligned offsets, so the mapping starts at the page below. With
    // 4096-byte pages and dwOffset 5000, nBase is 4096, cbMapped is 904 + cb and the caller gets
    // pBase + 904.
    const uint64_t nBase = dwOffset - dwOffset % cbPage;
    const size_t cbMapped = static_cast<size_t>(dwOffset - nBase) + cb;
    const int nProt = (dwDesiredAccess & FILE_MAP_WRITE) ? (PROT_READ | PROT_WRITE) : PROT_READ;
    void* pBase = mmap(nullptr, cbMapped, nProt, MAP_SHARED, m_segment.Fd(), static_cast<off_t>(nBase));
    if (pBase == MAP_FAILED)
        return nullptr;
    void* pUser = static_cast<char*>(pBase) + (dwOffset - nBase);
    m_views.push_back({pBase, cbMapped, pUser});
    return pUser;
}

BOOL CKwSharedMemory::UnmapViewOfFile(const void* pView)
{
    // The caller's pointer may lie inside the first page, while munmap needs the base and length
    // kept in the record.
    auto it = std::find_if(m_views.begin(), m_views.end(), [pView](const CView& v) { return v.pUser == pView; });
    if (it == m_views.end())
        return FALSE;
    munmap(it->pBase, it->cbMapped);
    m_views.erase(it);
    return TRUE;
}

BOOL CKwSharedMemory::IsSameSection(const CKwSharedMemory& other) const
{
    struct stat a {}, b {};
    // Device and inode together identify the object behind a descriptor, whatever name it was
    // opened by.
    if (!IsOpen() || !other.IsOpen() || fstat(m_segment.Fd(), &a) != 0 || fstat(other.m_segment.Fd(), &b) != 0)
        return FALSE;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CKwSharedMemory::Close()
{
    for (const CView& v : m_views)
        munmap(v.pBase, v.cbMapped);
    m_views.clear();
    m_segment.Close();
}
