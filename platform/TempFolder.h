#pragma once
// Temporary files of this user: a folder only this user writes to, and
// files in it with unique names.

#include <string>
#include <vector>

#include "platform/CString.h"

namespace kw {

// Local path of the user's runtime folder, or of the cache folder (made
// when missing) when there is no runtime folder; "/tmp" as a last resort.
std::string TempFolder();

// Creates an empty file with a unique name that begins with pszPrefix in
// TempFolder() and returns its local path; empty when it cannot.
std::string CreateTempFile(const char* pszPrefix);

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache) with strSub
// appended, made with its parents (mode 0700); empty when there is no such
// folder or it cannot be made. Never falls back to a shared folder.
std::string UserCacheFolder(const std::string& strSub);

// Creates an empty file named pszPrefix, six unique characters and
// pszSuffix in strFolder and returns its path; empty when it cannot.
std::string CreateTempFileIn(const std::string& strFolder, const char* pszPrefix, const char* pszSuffix);

// A folder of one operation: strPrefix + "." + six unique characters,
// made by Create and removed with the object. Several processes may use
// one prefix at once; each gets its own folder. The holder keeps a lock on
// its folder, so that a folder of the same prefix that nobody holds (its
// process was killed) is told from one in use and removed by the next
// Create.
class CHeldFolder {
public:
    CHeldFolder() = default;
    ~CHeldFolder() { Remove(); }
    CHeldFolder(const CHeldFolder&) = delete;
    CHeldFolder& operator=(const CHeldFolder&) = delete;

    // strPrefix in stored or local form; its parent folders are made. False
    // when the folder cannot be made.
    bool Create(const CString& strPrefix);
    // The folder in the form of the prefix, without a trailing separator;
    // empty when none is held.
    const CString& GetPath() const { return m_strPath; }
    void Remove();
    // Renames the held folder to strTarget, never over an existing entry,
    // and lets it go: a folder built whole under its temporary name appears
    // under its own name in one step. False (errno set) leaves it held.
    bool MoveTo(const CString& strTarget);
    // Takes over strFolder (stored or local form), a folder of this kind
    // whose holder has gone (a killed process), so that its work can be
    // finished: the object then holds it as if it had made it. False when
    // a live holder has it or it is no folder.
    bool Adopt(const CString& strFolder);
    // Lets the held folder go and leaves it where it is, as a killed holder
    // would: the next finder of the prefix takes or removes it.
    void LetGo();
    // Removes the folders of the prefix that nobody holds, as Create does.
    static void RemoveAbandoned(const CString& strPrefix);
    // Removes every folder directly in strFolder whose name begins with
    // pszMark and that nobody holds: the prefixes of several names at once.
    static void RemoveAbandonedUnder(const CString& strFolder, const char* pszMark);

private:
    int m_fd = -1;
    std::string m_strLocal;
    CString m_strPath;
};

// A set of files written under temporary names beside their targets and
// put in place once every one of them is whole. Begin(base) gives the
// prefix "<folder>/.<name>.kwsave-XXXXXX"; the writers write prefix +
// ending; Commit renames each such file to base + ending, the one with the
// ending given last. A set not committed is removed with the object. The
// holder keeps a lock on the marker file named by the prefix itself, so a
// set whose writer was killed is told from one being written and removed by
// the next Begin of the same base. Once Commit has begun renaming, the set
// goes in whole: a writer killed between two renames leaves a mark, and
// the next Begin or RecoverCommitted of the base renames the rest.
class CHeldFileSet {
public:
    CHeldFileSet() = default;
    ~CHeldFileSet() { Remove(); }
    CHeldFileSet(const CHeldFileSet&) = delete;
    CHeldFileSet& operator=(const CHeldFileSet&) = delete;

    // strBase in stored or local form, without an ending.
    bool Begin(const CString& strBase);
    // In the form of the base.
    const CString& GetPrefix() const { return m_strPrefix; }
    // The endings of the files whose targets another opener holds with the
    // system's share modes: Windows refuses to replace an open file.
    std::vector<CString> HeldTargets() const;
    // Puts every file in place; answers the endings of those that could not
    // be (each is tried, and what is left is removed).
    std::vector<CString> Commit(const CString& strLastEnding);
    void Remove();
    // Puts in place the sets of strBase (stored or local form, without an
    // ending) whose writers were killed during Commit, and removes the other
    // sets nobody holds; for readers, before they open the files.
    static void RecoverCommitted(const CString& strBase);

private:
    int m_fd = -1;
    std::string m_strFolder, m_strName, m_strPrefixName;  // local folder, target name, prefix's file name
    CString m_strPrefix;
};

} // namespace kw
