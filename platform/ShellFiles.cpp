/*
 * Does shell-style file work with POSIX calls and std::filesystem, on paths first turned into
 * local ones; an empty local path is refused. Results come back as codes, flags or an empty
 * string, and the exception a failed write throws is caught here. Copying leans on CTempBeside, so
 * the target changes only at the commit. Moving tries a plain rename before it copies, and
 * deleting picks its files with the same matcher that ShellNameMatches offers to others.
 */
#include "platform/ShellFiles.h"

#include "platform/SafeWrite.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Bytes per read: a 600 KiB file goes as 256, 256 and 88 KiB, then a read of 0 ends the loop.
constexpr size_t kCopyChunk = 256 * 1024;

// Folds only a to z; letters beyond ASCII must match exactly.
char16_t Fold(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// Windows-style wildcard match, iterative with one backtrack point.
bool Match(const std::u16string& name, const std::u16string& pattern)
{
    // nStar is the last "*" seen and nMark the place in the name where its run ends at present. On
    // a mismatch the run grows by one and matching resumes after the star. For "abcb" against "*b"
    // the first b matches but leaves "cb" over, so the run grows to "abc" and the last b fits.
    size_t n = 0, p = 0, nStar = std::u16string::npos, nMark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            nStar = p++;
            nMark = n;
        } else if (nStar != std::u16string::npos) {
            p = nStar + 1;
            n = ++nMark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // The name is used up here, so the pattern matches only if nothing but stars was left of it.
    return p == pattern.size();
}

} // namespace

bool kw::ShellNameMatches(const std::u16string& name, const std::u16string& pattern)
{
    if (Match(name, pattern)) return true;
    // "x.*" names "x" as well.
    const size_t nLen = pattern.size();
    // "read*.*" needs a dot that "readme" lacks, so the first match fails and "read*" is tried
    // instead. A name with a dot gets no second try: "a.b" does not match "a.b.*".
    return nLen >= 2 && pattern.compare(nLen - 2, 2, u".*") == 0 && name.find(u'.') == std::u16string::npos &&
           Match(name, pattern.substr(0, nLen - 2));
}

namespace kw {

namespace {

// Windows gives every user these folders; callers create files straight
// in them. Each missing folder of the path is made for this user alone;
// folders that exist keep their modes.
void MakeUserFolder(const std::string& strFolder)
{
    struct stat st {};
    if (::stat(strFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    // The search starts at 1 to pass over the leading slash. "/a/b" makes "/a", then finds no
    // further slash and makes the whole path last.
    for (size_t nSlash = strFolder.find('/', 1);; nSlash = strFolder.find('/', nSlash + 1)) {
        const std::string strPart = strFolder.substr(0, nSlash);
        if (::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) return;
        if (nSlash == std::string::npos) return;
    }
}

CString UserFolder(const char* pszSub)
{
    const char* pszRoot = std::getenv("KW_ROOT");
    const char* pszHome = std::getenv("HOME");
    // Tested before anything is made, so that without either variable no folder appears anywhere.
    if (!(pszRoot && *pszRoot) && !(pszHome && *pszHome)) return CString();
    const std::string strFolder = KwRootFolder() + pszSub;
    MakeUserFolder(strFolder);
    return CString(strFolder);
}

} // namespace

CString RoamingAppDataFolder() { return UserFolder("/AppData/Roaming"); }

CString PersonalFolder() { return UserFolder("/Documents"); }

int ShellCreateFolder(const CString& strFolder)
{
    const std::string strLocal = LocalPath(strFolder);
    if (strLocal.empty()) return 3;
    std::error_code ec;
    if (std::filesystem::is_directory(strLocal, ec)) return 183;
    if (std::filesystem::create_directories(strLocal, ec)) return 0;
    if (std::filesystem::is_directory(strLocal, ec)) return 183;
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system) return 5;
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return 3;
    return 1;
}

bool ShellCopyFile(const CString& strFrom, const CString& strTo)
{
    const std::string strSrc = LocalPath(strFrom);
    const std::string strDst = LocalPath(strTo);
    if (strSrc.empty() || strDst.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(strSrc, ec)) return false;
    // A file copied onto itself, also through a link, already has the wanted content, so nothing
    // is written.
    if (std::filesystem::equivalent(strSrc, strDst, ec)) return true;
    // The copy is made beside the target and renamed over it: a copy cut
    // short (a full disk) leaves the old target whole, and a target that
    // shares its file with another folder through a hard link is replaced,
    // never written through.
    const int fdIn = ::open(strSrc.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdIn < 0) return false;
    CTempBeside temp;
    bool bOk = CreateTempBesideLocal(strDst, temp) == CFileException::none;
    // Without a temporary the buffer stays empty and the loop is skipped, but control still
    // reaches the close of fdIn.
    std::vector<char> buffer(bOk ? kCopyChunk : 0);
    try {
        while (bOk) {
            const ssize_t n = ::read(fdIn, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            // Zero is the end of the file and a success; a negative count is a read error, and the
            // part copied so far must not be committed.
            if (n <= 0) {
                bOk = n == 0;
                break;
            }
            temp.m_file.Write(buffer.data(), static_cast<UINT>(n));
        }
    } catch (CFileException* e) {
        // The exception is caught here so that fdIn is still closed; it is thrown by pointer and
        // must be freed with Delete.
        e->Delete();
        bOk = false;
    }
    ::close(fdIn);
    // When bOk is false the commit is skipped, and the destructor of temp removes the partial
    // copy.
    return bOk && CommitTempFile(temp) == CFileException::none;
}

bool ShellMoveFile(const CString& strFrom, const CString& strTo)
{
    const std::string strSrc = LocalPath(strFrom);
    const std::string strDst = LocalPath(strTo);
    if (strSrc.empty() || strDst.empty()) return false;
    // The kernel checks for the target and renames in one step, so a file created at that moment
    // cannot be overwritten.
    if (::renameat2(AT_FDCWD, strSrc.c_str(), AT_FDCWD, strDst.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only a move between file systems goes on to the copy; an existing target or a missing source
    // ends here.
    if (errno != EXDEV) return false;
    // copy_file without overwrite creates the target exclusively, so a file
    // that appears meanwhile is refused, never replaced.
    std::error_code ec;
    if (!std::filesystem::copy_file(strSrc, strDst, std::filesystem::copy_options::none, ec)) {
        if (ec != std::errc::file_exists) std::filesystem::remove(strDst, ec);
        return false;
    }
    std::filesystem::remove(strSrc, ec);
    return true;
}

bool ShellDeleteFiles(const CString& strFolder, const CString& strNamePattern)
{
    const std::string strLocal = LocalPath(strFolder);
    if (strLocal.empty()) return false;
    std::error_code ec;
    std::filesystem::directory_iterator it(strLocal, ec);
    if (ec) return false;
    bool bAll = true;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::error_code ecType;
        // is_regular_file follows links, so the second test is what spares a link that points to a
        // regular file.
        if (!it->is_regular_file(ecType) || it->is_symlink(ecType)) continue;
        const CString strName(it->path().filename().string());
        if (!ShellNameMatches(strName.str(), strNamePattern.str())) continue;
        std::error_code ecRemove;
        // remove also returns false, but without an error, when the file has gone meanwhile; that
        // counts as deleted. After a real failure the loop still goes on to the other files.
        if (!std::filesystem::remove(it->path(), ecRemove) && ecRemove) bAll = false;
    }
    // A failed increment turns the iterator into the end one, so the loop can stop early; ec tells
    // that from a listing read through.
    return !ec && bAll;
}

CString FullPathName(const CString& strPath)
{
    const std::u16string& s = strPath.str();
    const bool bRooted = !s.empty() && (s[0] == u'\\' || s[0] == u'/');
    const bool bDrive = s.size() >= 2 && s[1] == u':';
    // "C:x" counts as having a drive and comes back unchanged. With the current folder "/home/u",
    // "a.txt" becomes "/home/u/a.txt"; "." and ".." parts are not resolved.
    if (s.empty() || bRooted || bDrive) return strPath;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return strPath;
    return CString(cwd.string() + "/") + strPath;
}

bool FileExists(const CString& strPath)
{
    const std::string strLocal = LocalPath(strPath);
    struct stat st {};
    // stat follows links, so a link to a regular file counts, while a folder or a dangling link
    // does not.
    return !strLocal.empty() && ::stat(strLocal.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace kw
