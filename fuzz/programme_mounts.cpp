// A mount table as the playlist window reads it to tell a data location's
// drive type: the bytes are the table, a path chosen from their first line
// the folder looked up. Whatever the table, the entry found holds the path
// and the type answered is one of the window system's.

#include <cstdint>
#include <algorithm>
#include <string>

#include "programme/windows/QvsDriveTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    const std::string strTable(reinterpret_cast<const char*>(pData), cb);
    const size_t nEnd = strTable.find('\n');
    const std::string strPath = "/" + strTable.substr(0, nEnd == std::string::npos ? 0 : std::min<size_t>(nEnd, 64));
    QVS_MOUNT_ENTRY entry;
    if (QvsFindMount(strTable, strPath, entry)) {
        const std::string& strMount = entry.strMountPoint;
        if (strMount != "/" && strPath.compare(0, strMount.size(), strMount) != 0) __builtin_trap();
        if (QvsDriveTypeOf(entry.strType, cb % 2 == 0) > DRIVE_RAMDISK) __builtin_trap();
    }
    return 0;
}
