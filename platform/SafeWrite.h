#pragma once
// Rewriting a whole file so that readers see the old content or the new,
// never a mixture or an empty file: the data goes to a temporary file in
// the target's folder, is flushed to the disk and renamed over the target.

#include <cstddef>
#include <string>

#include "platform/CString.h"
#include "platform/File.h"

namespace kw {

// A file written piece by piece that must replace its target whole or not
// at all. CreateTempBeside makes a unique temporary beside the target and
// opens m_file on it for reading and writing; CommitTempFile renames it
// over the target; a temporary that is not committed is removed when the
// object goes (or by DiscardTempFile). SafeWriteFile is one such write.
class CTempBeside {
public:
    CTempBeside() = default;
    ~CTempBeside();
    CTempBeside(const CTempBeside&) = delete;
    CTempBeside& operator=(const CTempBeside&) = delete;

    CFile m_file;
    // Local paths of the temporary and of the target.
    const std::string& GetTempPath() const { return m_strTemp; }
    const std::string& GetTargetPath() const { return m_strTarget; }

private:
    friend int CreateTempBesideLocal(const std::string&, CTempBeside&);
    friend int CommitTempFile(CTempBeside&);
    friend void DiscardTempFile(CTempBeside&);
    friend void StartTempWriteBack(CTempBeside&);
    int m_fdLock = -1;      // holds the temporary's writer lock until rename
    unsigned m_nMode = 0;   // permissions the target gets
    std::string m_strTemp;
    std::string m_strTarget;
};

// Returns a CFileException cause, as SafeWriteFile does: sharingViolation
// while another opener holds the target, accessDenied for a read-only
// target, badPath when the folder is missing.
int CreateTempBeside(const CString& strPath, CTempBeside& temp);
int CreateTempBesideLocal(const std::string& strLocalPath, CTempBeside& temp);
// Flushes the temporary to the disk and renames it over the target; on
// failure (also sharingViolation when the target is held open by now) the
// temporary is removed and the target is unchanged.
int CommitTempFile(CTempBeside& temp);
void DiscardTempFile(CTempBeside& temp);
// Starts writing what the temporary holds so far to the disk without
// waiting for it, so that a large file's commit waits only for the rest.
// Not a flush: the commit (or the set's) still makes it durable.
void StartTempWriteBack(CTempBeside& temp);

// strPath in stored (Windows) or local form. Returns a CFileException
// cause: none on success; sharingViolation while another opener holds the
// target open, as Windows refuses to replace an open file; accessDenied when
// the target is read-only (no write permission for anybody). On failure the
// target is unchanged and no temporary file is left. The temporary is
// ".<name>.kwtmp-XXXXXX" beside the target; one that a killed writer left
// is removed by the next write of the same target (outside a folder this
// thread is staging, where no other writer leaves any). The target keeps
// its permissions.
int SafeWriteFile(const CString& strPath, const void* pData, size_t cbData);
// Removes the temporaries of strPath that killed writers left (no live
// writer holds them), as the next write of the file would.
void RemoveAbandonedTempFiles(const CString& strPath);
// The same for every target of strPath's folder whose name ends in
// strPath's extension (".mov": every movie there, without regard to case;
// a name without one: strPath's own): a killed writer's temporary of a
// name never written again (a movie named by the time) goes at the next
// write of its kind there. Only those no live writer holds by its lock,
// and of another target only one unchanged for an hour: on a share whose
// locks are local, another workstation's live writer holds no lock seen here.
void RemoveAbandonedTempFilesOfKind(const CString& strPath);
int SafeWriteLocalFile(const std::string& strLocalPath, const void* pData, size_t cbData);

// Tests see which files are flushed to the disk and when: the observer is
// called with the local path of every file just before it is flushed by
// CommitTempFile (the temporary, before its rename), by a folder switch's
// commit (each file and folder of the staged set, before the switch) or
// by CFile::Flush, on the thread that flushes. nullptr stops it.
using FileSyncObserver = void (*)(const std::string& strLocalPath);
// Tests see each look through a folder (its local path, as the write
// names it) for temporaries that killed writers left.
using TempScanObserver = void (*)(const std::string& strLocalFolder);
void ObserveTempScans(TempScanObserver pObserver);
void ObserveFileSyncs(FileSyncObserver pObserver);
void NoteFileSync(const std::string& strLocalPath);

} // namespace kw
