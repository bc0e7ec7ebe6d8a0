#pragma once
// The programme library's helpers for the scene store's folders and files:
// listings, creating, deleting and renaming folder trees with retries, the
// text of a system error, the library's message box and the check that a
// name can be stored in code page 932.
//
// Paths keep their stored Windows form ("\\server\share\x", "D:\data") and
// are mapped through the drive map, names found whatever their case. A
// listing gives names sorted without regard to case, the order a shared
// store's file system gives. Symbolic links are entries, never followed,
// so a link inside a tree cannot make a listing or a deletion reach
// outside it.
//
// The folder helpers answer 1 or 0; after a failure QvsGetLastError gives
// the cause (an errno value) of the last failed attempt, for
// GetSystemErrorText. Waits between attempts go through the platform clock.

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The calling thread's last error of these helpers; 0 when none.
int QvsGetLastError();
void QvsSetLastError(int nError);

// Appends the names of the folder's subfolders; returns the array's size.
// Folders being made (QvsMakingPrefix) are left out: they are no
// programme data until they are renamed into place.
int ListSubFolderNames(CStringArray& array, const CString& strFolder);
// Appends the folder (without trailing "\"), also when it cannot be
// listed, then the full paths of its files; returns the array's size.
int ListFolderFiles(const CString& strFolder, CStringArray& array);
// Appends the whole tree. Folders first: the folder, its files, then each
// subfolder's tree. Otherwise an order in which the entries can be deleted
// one by one: each subfolder's tree, the files, then the folder when it
// could be listed. Returns the array's size.
int ListFolderTree(const CString& strFolder, CStringArray& array, int bFoldersFirst);

// 1 when a file or folder of that name exists (trailing "\" removed).
int PathExists(const CString& strPath);
// Creates every missing level; the first level (a drive, "\\server\share",
// or a relative path's first name) is taken as existing. 0 at the first
// level that cannot be created; the levels made stay.
int CreateFolderTree(const CString& strPath);
// Deletes the folder and everything below it; 1 also when it is missing.
// What cannot be removed stays; 0 at the first such entry.
int DeleteFolderTree(const CString& strPath);
// Removes one file, link or empty folder after making it writable: 1 when
// it is gone or was never there.
int RemovePath(const CString& strPath);
// Renames or moves a file or folder, never over an existing target; up to
// 5 attempts 100 ms apart.
int RenameWithRetry(const CString& strFrom, const CString& strTo);

// A folder made whole is built beside its place under this prefix plus "."
// and six unique characters, held by its maker (kw::CHeldFolder), and
// renamed into place once every file is in it. The prefix of folder
// "...\P1\NEWS" is "...\P1\.kwmake.NEWS".
CString QvsMakingPrefix(const CString& strFolder);
// A broadcast copied whole is staged under this prefix plus "." and six
// unique characters in its programme folder ("...\P1\.kwcopy.NEWS"),
// held by its copier, and switched in line by line from a journal that
// lets the next opener of the folder settle a switch a kill cut off
// (QvsBroadcastSwitch.h). Listings leave it out too.
CString QvsCopyingPrefix(const CString& strFolder);
const char16_t* QvsCopyingMark();
// Removes the folders being made in strFolder whose makers have gone (a
// killed process); those still held stay.
void QvsRemoveAbandonedMaking(const CString& strFolder);

// The file name with its extension.
CString GetFileNamePart(const CString& strPath);
// The name of the folder that holds the file, read as a file name is (a
// dot cuts it); the drive ("C:") for a file in a drive's root.
CString GetFolderPart(const CString& strPath);

// The cause's text without line breaks: the library's own Japanese texts
// for the causes a store meets, otherwise the C library's text.
CString GetSystemErrorText(int nError);

// The library's message box through the program's message box host. A
// type without icon bits gets the exclamation icon for OK and OK/Cancel
// and the question icon for Yes/No/Cancel and Yes/No.
int ShowMessageBox(const CString& strText, const CString& strCaption, UINT nType);

// Every box of the library, as the type gives it. Programs host this
// library without always installing a box host, and a question answered
// unseen (a delete taken as "yes") loses the operator's data: without a
// host the library's own box shows, which the windows layer registers.
// That box returns a negative answer where it cannot show (no widget
// application, another thread, no screen), and the box then answers as
// the platform's does without a host: logged, first button.
using QvsOwnMessageBox = int (*)(const CString& strText, const CString& strCaption, UINT nType);
void QvsSetOwnMessageBox(QvsOwnMessageBox pfnBox);
int QvsMessageBox(const CString& strText, const CString& strCaption, UINT nType);

// True when the text survives code page 932 and back unchanged. Otherwise
// false, and when the round trip kept the length, strOut gets each changed
// character once, in order of first appearance (strOut is emptied first).
bool CollectNonAnsiChars(const CString& strText, CString& strOut);
