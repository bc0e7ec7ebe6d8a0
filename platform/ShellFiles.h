#pragma once
// What the system asks of the Windows shell and known folders: the roaming
// application-data folder, creating a folder with its parents, copying a
// file over another, and deleting the files of a folder that match a name
// pattern. Paths are stored (Windows) or local paths; every one goes
// through kw::LocalPath before use.

#include <cstdint>

#include "platform/CString.h"

namespace kw {

// $KW_ROOT/AppData/Roaming, the user's roaming application-data folder
// (with $KW_ROOT defaulting as kw::KwRootFolder does); empty when neither
// $KW_ROOT nor $HOME is set. The folder exists when handed out: what is
// missing of it is made, mode 0700 (a folder that cannot be made is still
// named, and the caller's own file work then fails).
CString RoamingAppDataFolder();

// $KW_ROOT/Documents, the user's Documents folder (CSIDL_PERSONAL), under
// the same root; empty when neither $KW_ROOT nor $HOME is set. Made as
// RoamingAppDataFolder is.
CString PersonalFolder();

// As SHCreateDirectoryExW answers: 0 when the folder was made (with its
// parents), 183 (ERROR_ALREADY_EXISTS) when it was there, 3 for a path
// that names no place, 5 when it may not be made, otherwise 1.
int ShellCreateFolder(const CString& strFolder);

// Copies a file, replacing the target whole (written beside it and
// renamed over it); false when the source cannot be read, the target not
// written or another opener holds the target (the old target then stays
// as it was, and no partial file is left).
bool ShellCopyFile(const CString& strFrom, const CString& strTo);

// MoveFile: renames a file without ever replacing an existing target; a
// move to another file system creates the target exclusively, copies and
// then removes the source. False when the target exists or the move fails
// (a copy cut short leaves no partial target; the source stays).
bool ShellMoveFile(const CString& strFrom, const CString& strTo);

// Deletes the regular files directly in strFolder whose names match
// strNamePattern ("*" any run, "?" one character, without regard to case;
// a final ".*" also matches a name without extension, as on Windows).
// Names only: the pattern never reaches another folder. False when the
// folder cannot be listed or a matching file cannot be deleted.
bool ShellDeleteFiles(const CString& strFolder, const CString& strNamePattern);

// The pattern rule of ShellDeleteFiles and of folder listings.
bool ShellNameMatches(const std::u16string& name, const std::u16string& pattern);


// GetFullPathNameW: a relative path joined to the current folder; a path
// with a root (drive, UNC, "\" or "/") as given.
CString FullPathName(const CString& strPath);

// True when the path names an existing regular file.
bool FileExists(const CString& strPath);

} // namespace kw
