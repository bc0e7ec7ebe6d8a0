#pragma once
// One resolution of a stored path shared by a look at the file and the open
// that follows it (kw::LocalPath, WinPath.h).

#include <string>

#include "platform/CString.h"

namespace kw {

// For a file looked at and then opened at once: while the scope lives,
// LocalPath of the same stored path on this thread answers the local path
// resolved when the scope was made instead of resolving it again, so the
// look and the open that follows it name the same file for the cost of one
// resolution. Scopes nest; an inner one hides an outer one until it ends.
//
// A scope made for reading looks at an existing file by opening it: the
// descriptor then stands for the look, and the first read-only CFile::Open
// of the same stored path within the scope takes it over instead of
// walking the path again. What the look answers does not change.
class CLocalPathScope {
public:
    explicit CLocalPathScope(const CString& strPath, bool bForReading = false);
    ~CLocalPathScope();
    CLocalPathScope(const CLocalPathScope&) = delete;
    CLocalPathScope& operator=(const CLocalPathScope&) = delete;
    const CString& Path() const { return m_strPath; }
    const std::string& Local() const { return m_strLocal; }
    // True when the path names a regular file (through links) of at most
    // nMaxBytes bytes.
    bool IsPlainFileWithin(unsigned long long nMaxBytes) const;
    // The regular file a scope for reading opened, handed over once (the
    // caller closes it); -1 when there is none or it was taken.
    int TakeFile() const;

private:
    CString m_strPath;
    std::string m_strLocal;
    const CLocalPathScope* m_pOuter;
    int m_nLook = -1;                 // the resolution's look: 1 a regular file, 0 another, -1 none
    unsigned long long m_nSize = 0;
    mutable int m_fd = -1;
};

// For CFile::Open: the file the innermost scope of this thread opened for
// strPath, taken over, or -1.
int TakeScopeFile(const CString& strPath);

} // namespace kw
