#pragma once
// The machines of the update notifications are the owners of the lock
// files "%08X_%04d.LOC" in a lock folder: the name carries the owner's IPv4
// number and listening port, and an owner that runs holds its file open
// without sharing. Linux lets any process delete an open file, so an owner
// is proved alive by the lock it holds, never by a failed delete.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct KWLOCKOWNER {
    CString strFileName; // name inside the folder
    DWORD dwIP;          // first octet in the most significant byte
    int nPort;
};

// Lists the "*.LOC" files of the folder (its text ends with a separator)
// with the owner each name gives. FALSE when there is none.
BOOL KwScanLockFolder(const CString& strFolder, std::vector<KWLOCKOWNER>& owners);

// Deletes the lock file when its owner's lock can be taken (the owner is
// gone); TRUE when it was deleted. A held file stays.
BOOL KwDeleteStaleLockFile(const CString& strPath);
