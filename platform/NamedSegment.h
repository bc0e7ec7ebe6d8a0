#pragma once
// Internal to the platform layer: the folder where this user's programs
// meet, and named shared segments with the lifetime of Windows kernel
// objects (the name goes away with its last holder), on which shared
// memory, named mutexes and named events are built.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kw {

// The environment variable whose value, when set and not empty, puts every
// named mutex, event and shared memory of the process (and of the programs
// it starts) into a namespace of their own.
inline constexpr const char* kObjectNamespaceVariable = "KW_OBJECT_NAMESPACE";

// $XDG_RUNTIME_DIR/kwcaption (or /tmp/kwcaption-<uid> without it), made
// with mode 0700 and refused when it is not a folder of this user that
// only this user can enter. Empty when no such folder can be had.
std::string IpcFolder();

// The environment variable that hands the folder of named objects to the
// programs a process starts; a value that is not a private folder of this
// user is passed by.
inline constexpr const char* kNamedObjectFolderVariable = "KW_NAMED_OBJECT_FOLDER";

// The folder of this user's named segments, mode 0700, that no other user
// can make or enter first, chosen once per process: the one the starting
// program handed down, else $XDG_RUNTIME_DIR/kwcaption-objects when the
// runtime folder is set and private, else a folder of the shared-memory
// folder under an unpredictable name ("/dev/shm/kwcaption.<uid>.XXXXXX")
// that the user's first program without a runtime folder makes and
// publishes as the link "kwcaption/named-objects" in the user's cache
// folder, for the others. Empty when no such folder can be had (*pbOthers
// is then false: no other user can hold it).
std::string NamedObjectFolder(bool* pbOthers = nullptr);
// The same folder, for messages and tests; a description of the place
// when none can be had.
std::string NamedObjectFolderPath();
// Tests: the next call chooses again, as a new process would.
void ForgetNamedObjectFolder();

class CNamedSegment {
public:
    CNamedSegment() = default;
    CNamedSegment(const CNamedSegment&) = delete;
    CNamedSegment& operator=(const CNamedSegment&) = delete;
    ~CNamedSegment() { Close(); }

    // Opens the segment strKind/name. A missing one is made (cbCreate
    // zero bytes, then fnInit runs on it before any other process can
    // open it) when bCreate is set, else the call fails. An existing one
    // keeps its own size. A segment that no process holds any more is
    // treated as missing, as Windows frees an object with its last handle.
    // A segment made takes its pages at once: with no room for them in the
    // folder the call fails with errno ENOSPC, where a segment only sized
    // would end its process at the first write through a mapping. Made
    // with bReserve false it is only sized, and its writers reserve each
    // range (Reserve) before they write there.
    bool Open(std::string_view strKind, std::u16string_view name, uint64_t cbCreate, bool bCreate,
              const std::function<bool(int fd)>& fnInit = {}, bool bReserve = true);
    // Takes the pages of cb bytes from nOffset, inside the segment, for a
    // write or read through a mapping there; false (RefusedForRoom() when
    // the folder has no room for them, or the process's file size limit
    // is below the range's end) leaves the range unwritable.
    bool Reserve(uint64_t nOffset, uint64_t cb);
    void Close();

    bool AlreadyExisted() const { return m_bExisted; }
    // The last Open failed because another user holds the folder or name.
    bool RefusedByOtherUser() const { return m_bOthers; }
    // The last Open or Reserve failed because the folder had no room.
    bool RefusedForRoom() const { return m_bNoRoom; }
    uint64_t Size() const { return m_cbSize; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_bExisted = false;
    bool m_bOthers = false;
    bool m_bNoRoom = false;
    uint64_t m_cbSize = 0;
    uint64_t m_cbReservedStart = 0; // the leading bytes this handle has seen reserved
    std::string m_strShmName;
    int m_nOwnerPid = 0; // the process that opened it; a forked child only closes
};

} // namespace kw
