#pragma once
// The kind of drive a data location's root lies on, as the playlist window
// picks its root picture: the mount table gives the file system of the
// mount holding the root's local folder, /sys the removable flag of its
// block device. Nothing on the medium itself is read. Tests replace the
// provider with their own.

#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The window system's drive types.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

class IQvsDriveTypes {
public:
    virtual ~IQvsDriveTypes() = default;
    // The type of the drive of a stored root ("D:\", "\\server\share\").
    virtual UINT GetDriveType(const CString& strRoot) const = 0;
};

// One line of a mount table: its device, mount point (octal escapes
// decoded) and file system type; false for a line without three fields.
struct QVS_MOUNT_ENTRY {
    std::string strDevice, strMountPoint, strType;
};
bool QvsParseMountLine(const std::string& strLine, QVS_MOUNT_ENTRY& entry);

// The entry of the table (its text, as /proc/self/mounts reads) whose mount
// point holds the local path longest; false when none does.
bool QvsFindMount(const std::string& strTable, const std::string& strLocal, QVS_MOUNT_ENTRY& entry);

// The drive type of a file system type, the device being removable or not.
UINT QvsDriveTypeOf(const std::string& strType, bool bRemovable);

// The drive root of a location's second path ("D:\" of "D:\DATA\LOC1\",
// "\\server\share\" of a share): up to its first separator after the
// first two characters; empty when it has none.
CString QvsLocationRootOf(const CString& strSecond);

// The tree picture of a location's root by its drive's type (0 fixed or
// RAM disk, 2 removable, 3 CD, 4 network or unknown), and whether its
// medium is left unread (removable and CD). False for an unknown type:
// the location gets a row only when its folder exists.
bool QvsLocationRootPicture(UINT nDriveType, int& nImage, bool& bMediumUnread);

// The system's answer: the mount table and the device's removable flag.
class CQvsSystemDriveTypes final : public IQvsDriveTypes {
public:
    UINT GetDriveType(const CString& strRoot) const override;
    static const CQvsSystemDriveTypes& Instance();
};
