/*
 * Works out what kind of drive a stored root lies on and which tree picture goes with it.
 * GetDriveType maps the root to a local path, resolves its links and finds the mount holding it in
 * the text of /proc/self/mounts; that mount's file system type, helped by the removable flag from
 * /sys, becomes the drive type. Parsing, lookup and mapping work on their arguments alone. A
 * missing folder ends as DRIVE_NO_ROOT_DIR, a missing mount as DRIVE_UNKNOWN.
 */
#include "programme/windows/QvsDriveTypes.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/WinPath.h"

namespace {

// The mount table is the kernel's, but a bound keeps a runaway table from
// being read whole.
constexpr std::streamsize kMaxTable = 4 << 20;

// Up to nMax bytes of the file, empty when it cannot be opened. Files under /proc and /sys do not
// report their real length, so the buffer is made at full size and cut to what was read.
std::string ReadBounded(const char* pszPath, std::streamsize nMax)
{
    std::ifstream in(pszPath, std::ios::binary);
    if (!in) return {};
    std::string str(static_cast<size_t>(nMax), '\0');
    in.read(str.data(), nMax);
    str.resize(static_cast<size_t>(in.gcount()));
    return str;
}

// "\040" and the like, as the kernel writes blanks and tabs in names.
std::string DecodeOctal(const std::string& str)
{
    std::string out;
    out.reserve(str.size());
    for (size_t i = 0; i < str.size(); ++i) {
        // "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A first digit above 3 would not fit in a
        // byte; such text, like a cut-off escape, is kept as it stands.
        if (str[i] == '\\' && i + 3 < str.size()) {
            const char a = str[i + 1], b = str[i + 2], c = str[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(str[i]);
    }
    return out;
}

bool Holds(const std::string& strMount, const std::string& strLocal)
{
    if (strMount == "/") return !strLocal.empty() && strLocal[0] == '/';
    if (strLocal.compare(0, strMount.size(), strMount) != 0) return false;
    // The prefix must end at a path boundary: "/mnt/a" holds "/mnt/a" and "/mnt/a/x", but not
    // "/mnt/ab".
    return strLocal.size() == strMount.size() || strLocal[strMount.size()] == '/';
}

// The removable flag of the block device behind the path's file system.
bool IsRemovable(const std::string& strLocal)
{
    struct stat st{};
    if (::stat(strLocal.c_str(), &st) != 0) return false;
    const std::string strDev = "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                               std::to_string(minor(st.st_dev));
    // A partition's flag is its disk's, one level up.
    for (const char* pszRel : {"/removable", "/../removable"}) {
        const std::string str = ReadBounded((strDev + pszRel).c_str(), 8);
        if (!str.empty()) return str[0] == '1';
    }
    // A file system without a block device of its own, such as a network mount, has neither file
    // and counts as not removable.
    return false;
}

} // namespace

bool QvsParseMountLine(const std::string& strLine, QVS_MOUNT_ENTRY& entry)
{
    std::istringstream in(strLine);
    std::string strDevice, strMount, strType;
    if (!(in >> strDevice >> strMount >> strType)) return false;
    // Decoded only after the split: a decoded blank would cut the name in two.
    entry.strDevice = DecodeOctal(strDevice);
    entry.strMountPoint = DecodeOctal(strMount);
    entry.strType = strType;
    return true;
}

bool QvsFindMount(const std::string& strTable, const std::string& strLocal, QVS_MOUNT_ENTRY& entry)
{
    bool bFound = false;
    size_t nBest = 0;
    std::istringstream in(strTable);
    std::string strLine;
    while (std::getline(in, strLine)) {
        QVS_MOUNT_ENTRY e;
        if (!QvsParseMountLine(strLine, e) || !Holds(e.strMountPoint, strLocal)) continue;
        // Later mounts over the same point hide earlier ones.
        if (!bFound || e.strMountPoint.size() >= nBest) {
            nBest = e.strMountPoint.size();
            entry = e;
            bFound = true;
        }
    }
    return bFound;
}

UINT QvsDriveTypeOf(const std::string& strType, bool bRemovable)
{
    if (strType == "iso9660" || strType == "udf") return DRIVE_CDROM;
    static const char* const s_remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph"};
    if (std::find(std::begin(s_remote), std::end(s_remote), strType) != std::end(s_remote)) return DRIVE_REMOTE;
    // "fuseblk" matches neither test, so it goes by the removable flag below.
    if (strType == "fuse" || strType.compare(0, 5, "fuse.") == 0) return DRIVE_REMOTE;
    if (strType == "tmpfs" || strType == "ramfs") return DRIVE_RAMDISK;
    if (strType.empty()) return DRIVE_UNKNOWN;
    return bRemovable ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

UINT CQvsSystemDriveTypes::GetDriveType(const CString& strRoot) const
{
    std::string strLocal = kw::LocalPath(strRoot);
    if (strLocal.empty()) return DRIVE_NO_ROOT_DIR;
    while (strLocal.size() > 1 && strLocal.back() == '/') strLocal.pop_back();
    struct stat st{};
    if (::stat(strLocal.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DRIVE_NO_ROOT_DIR;
    char szReal[4096];
    // The table names mount points by their resolved paths, so a path through a link could match
    // the wrong mount. If resolving fails, the path is used as it is.
    if (::realpath(strLocal.c_str(), szReal) != nullptr) strLocal = szReal;
    QVS_MOUNT_ENTRY entry;
    if (!QvsFindMount(ReadBounded("/proc/self/mounts", kMaxTable), strLocal, entry)) return DRIVE_UNKNOWN;
    return QvsDriveTypeOf(entry.strType, IsRemovable(strLocal));
}

const CQvsSystemDriveTypes& CQvsSystemDriveTypes::Instance()
{
    static const CQvsSystemDriveTypes s_types;
    return s_types;
}

CString QvsLocationRootOf(const CString& strSecond)
{
    // In "D:\DATA\" the separator at index 2 gives Left(3), "D:\"; "D:" alone gives an empty root.
    for (int n = 2; n < strSecond.GetLength(); ++n)
        if (strSecond[n] == u'\\') return strSecond.Left(n + 1);
    return CString();
}

bool QvsLocationRootPicture(UINT nDriveType, int& nImage, bool& bMediumUnread)
{
    bMediumUnread = false;
    switch (nDriveType) {
    // No shell type names here: every removable root takes the picture of
    // the drives that are not floppies.
    case DRIVE_REMOVABLE: nImage = 2; bMediumUnread = true; return true;
    case DRIVE_CDROM: nImage = 3; bMediumUnread = true; return true;
    case DRIVE_FIXED:
    case DRIVE_RAMDISK: nImage = 0; return true;
    case DRIVE_REMOTE: nImage = 4; return true;
    // DRIVE_NO_ROOT_DIR ends here too, not only DRIVE_UNKNOWN.
    default: nImage = 4; return false;
    }
}
