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
class CLocalPathScope {
public:
    explicit CLocalPathScope(const CString& strPath);
    ~CLocalPathScope();
    CLocalPathScope(const CLocalPathScope&) = delete;
    CLocalPathScope& operator=(const CLocalPathScope&) = delete;
    const CString& Path() const { return m_strPath; }
    const std::string& Local() const { return m_strLocal; }
    // True when the path names a regular file (through links) of at most
    // nMaxBytes bytes.
    bool IsPlainFileWithin(unsigned long long nMaxBytes) const;

private:
    CString m_strPath;
    std::string m_strLocal;
    const CLocalPathScope* m_pOuter;
    int m_nLook = -1;                 // the resolution's look: 1 a regular file, 0 another, -1 none
    unsigned long long m_nSize = 0;
};

} // namespace kw
