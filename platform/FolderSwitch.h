#pragma once
// Replacing what a folder holds as one set: the new set is staged in a
// folder beside it, on the same file system, and put in its place by one
// exchange of the two names. A reader, a writer killed at any step or a
// full disk therefore finds the old set or the new one, never a mixture.
//
// Where the file system cannot exchange two names (a network share), the
// switch takes two renames, and a writer killed between them leaves the
// folder missing with the finished set beside it; RecoverFolderSwitch
// puts that set in place. Staging folders are ".<name>.kwnew-XXXXXX",
// finished ones waiting for the second rename ".<name>.kwready-XXXXXX".
//
// One switch of a folder at a time: the caller holds a lock that keeps
// other writers of the folder out (a scene's save lock), and Begin removes
// what earlier switches of the same folder left behind.

#include <functional>
#include <string>
#include <vector>

#include "platform/CString.h"

namespace kw {

class CFolderSwitch {
public:
    CFolderSwitch() = default;
    // A staging folder that was not switched in is removed.
    ~CFolderSwitch();
    CFolderSwitch(const CFolderSwitch&) = delete;
    CFolderSwitch& operator=(const CFolderSwitch&) = delete;

    // strFolder in stored or local form; it must exist. Makes the staging
    // folder beside it. False when it cannot be made.
    bool Begin(const CString& strFolder);
    // The staging folder in stored form, with a trailing backslash.
    const CString& GetStaging() const { return m_strStaging; }

    // Carries over into the staging folder every entry of the folder that
    // the staging folder does not hold yet and that keep(name, is folder)
    // accepts, as hard links (copies where the file system has none);
    // a folder held by both that keep accepts is merged the same way, one
    // level down, with every entry kept. False when an entry could not be
    // carried.
    bool KeepOthers(const std::function<bool(const std::u16string&, bool)>& keep);

    // Puts the staging folder in the folder's place and removes the old
    // set. Returns a CFileException cause: sharingViolation while another
    // opener holds a file of the old set that the new set replaces or
    // drops (as Windows refuses to replace an open file). On failure the
    // folder is as it was and the staging folder stays for another try.
    int Commit();
    // Removes the staging folder now.
    void Discard();

private:
    // Removes the replaced set now, or leaves it to the thread's
    // CReplacedSetsLater.
    static void RemoveReplaced(const std::string& strPath);

    std::string m_strFolder;    // local, without a trailing slash
    std::string m_strLocalStaging;
    CString m_strStaging;
    // Local paths carried as hard links, with their files' inode numbers.
    std::vector<std::pair<std::string, unsigned long long>> m_linked;
    bool m_bCommitted = false;
};

// A thread that answers someone waiting for its switches (a server's
// channel) removes the sets they replaced after it answered: while one of
// these lives on the thread, Commit leaves each replaced set under its
// hidden name, its new set already in place and on the disk, until
// RemoveNow or the end of this object. A process killed meanwhile leaves
// only that hidden folder, which the folder's next switch removes.
class CReplacedSetsLater {
public:
    CReplacedSetsLater();
    ~CReplacedSetsLater();
    CReplacedSetsLater(const CReplacedSetsLater&) = delete;
    CReplacedSetsLater& operator=(const CReplacedSetsLater&) = delete;
    // Removes the sets left since the last call.
    void RemoveNow();
    // For the tests: how many wait.
    size_t Waiting() const { return m_sets.size(); }

private:
    friend class CFolderSwitch;
    // A folder by its name and what it is: its inode and the moment it
    // was made, since a folder made anew may get the inode number of one
    // just removed.
    struct CSet {
        std::string strPath;
        unsigned long long nInode = 0;
        long long nBorn = 0;   // ns, 0 where the file system keeps no such time
        bool operator==(const CSet&) const = default;
    };
    static bool Identify(const std::string& strPath, CSet& set);
    std::vector<CSet> m_sets;
    CReplacedSetsLater* m_pOuter;
};

// True when strLocalPath lies in a staging folder that a switch begun on
// this thread is still filling (not yet committed or discarded); such a
// file reaches the disk with the set when it is committed.
bool IsBeingStagedOnThisThread(const std::string& strLocalPath);

// When strFolder is missing and a finished set of a switch that was cut
// off between its two renames lies beside it, renames that set into
// place. Needs no lock: of two callers at once one rename wins.
void RecoverFolderSwitch(const CString& strFolder);
// The same for every folder directly inside strParent.
void RecoverFolderSwitches(const CString& strParent);

// Tests take the two-rename path of file systems without the exchange.
void UseFolderExchange(bool bUse);

} // namespace kw
