#pragma once
// Named shared memory with the semantics of CreateFileMapping,
// OpenFileMapping and MapViewOfFile: create-or-open, a flag telling
// whether the name already existed, and the section living as long as
// some process holds it. Sections are this user's alone (mode 0600).
//
// The real size of an opened section is known, and a view larger than the
// section is refused, so a reader never reads past its end whatever size
// a message announced.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/NamedSegment.h"
#include "platform/WinTypes.h"

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

class CKwSharedMemory {
public:
    CKwSharedMemory() = default;
    CKwSharedMemory(const CKwSharedMemory&) = delete;
    CKwSharedMemory& operator=(const CKwSharedMemory&) = delete;
    ~CKwSharedMemory() { Close(); }

    // Creates the section cbSize bytes long (zero-filled), or opens the
    // existing one of that name with its own size (AlreadyExisted() then
    // tells so). A null or empty name gives a section of this process
    // alone. Size 0 fails. A section made takes all its pages in its folder
    // at once; with bReserveAll false it is only sized, and each writer
    // reserves the range it writes (ReserveRange) first.
    BOOL CreateFileMapping(const char16_t* pszName, uint64_t cbSize, bool bReserveAll = true);
    // Opens an existing section; fails when none of that name exists.
    BOOL OpenFileMapping(const char16_t* pszName);
    // Maps cb bytes from dwOffset (cb 0: up to the end). Refused (null)
    // when the range goes past the section's end.
    void* MapViewOfFile(DWORD dwDesiredAccess, uint64_t dwOffset = 0, size_t cb = 0);
    BOOL UnmapViewOfFile(const void* pView);
    // Takes the pages of cb bytes from nOffset in the section's folder
    // before they are written or read through a view: FALSE, instead of
    // the signal a touched page without room raises, when the range is not
    // in the section or there is no room (RefusedForRoom()).
    BOOL ReserveRange(uint64_t nOffset, uint64_t cb);
    // Unmaps every view and lets go of the section.
    void Close();

    BOOL IsOpen() const { return m_segment.Fd() >= 0; }
    BOOL AlreadyExisted() const { return m_segment.AlreadyExisted(); }
    uint64_t GetSize() const { return m_segment.Size(); }
    // After a failed create or reservation: no room for the section in the
    // folder of named objects (or in memory, for a section of this process
    // alone).
    BOOL RefusedForRoom() const { return m_segment.RefusedForRoom(); }
    // Whether both are open on one and the same section (a name opened
    // twice, or the same section again after its maker went and came).
    BOOL IsSameSection(const CKwSharedMemory& other) const;

private:
    struct CView { void* pBase; size_t cbMapped; const void* pUser; };
    kw::CNamedSegment m_segment;
    std::vector<CView> m_views;
};
