#pragma once
// Small operations of the application layer that the editor's windows
// share: starting other programs, shell file operations, the folder
// chooser, sorting, the program's version texts, dragging files out of the
// editor, marking the images a caption uses, running a filter plug-in and
// naming effect kinds. GUI thread only, except where a function says so.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;
class CFile;
class CCashCollection;
class CKWFrameBuffer;

// The folder of the running program (kw::ProgramFolder), ending in a
// separator.
CString GetModuleFolder();

// Starts the program at strPath (an absolute path, never looked up along a
// search path) with args after its own name, in the program folder. With
// bWait the call returns once the program has ended, the editor painting
// meanwhile (PaintingWait), and its exit code goes to *pdwExitCode. With
// pstrErrors, what the program writes to its standard error comes back
// there (its first 8 KiB, as UTF-8 text). FALSE when the program could not
// be started.
BOOL ShellExe(const CString& strPath, const std::vector<CString>& args, BOOL bWait, const CString& strNote,
              DWORD* pdwExitCode, CString* pstrErrors = nullptr);

// The program's file version, internal name and legal text.
void GetVersionInfo(CString& strFileVersion, CString& strInternalName, CString& strLegalCopyright);

// The folder chooser, opened at strFolder: a plain folder list when the
// engine INI's BrowseForFolderMode is 1, otherwise a chooser with a name
// edit. On OK the chosen folder replaces strFolder and the result is TRUE;
// a folder of 260 characters or more is refused as the window system's
// path buffer refuses it.
BOOL BrowseForFolder(QWidget* pOwner, const CString& strTitle, CString& strFolder);

// Ascending by the locale's case-insensitive collation; texts that collate
// equal keep their order.
void SortStringArray(CStringArray& arr);

// Moves the files to the desktop trash, where they can be restored. FALSE
// for an empty list or when one could not be moved.
BOOL DeleteFilesShell(QWidget* pOwner, const CString& strTitle, const CStringArray& paths);

// Copies source n to destination n (a destination that is a folder takes
// the file under its own name), replacing what is there, without asking.
// FALSE for an empty list, lists of unequal length, or a failed copy.
BOOL CopyFilesShell(QWidget* pOwner, const CString& strTitle, const CStringArray& sources,
                    const CStringArray& destinations);

// Drags the files out of the editor as file links; copying is the only
// effect offered. FALSE for an empty list.
BOOL DragFilesOut(const CStringArray& paths);

// Reads the open draw file from its start and marks every image its
// objects fill with or show as used in the image cache collection.
void MarkUsedImages(CCashCollection* pCollection, CFile* pFile);

// Runs a filter plug-in chosen by the operator over the frame buffer.
// FALSE when the choice is cancelled or the plug-in cannot be loaded;
// otherwise the host's result.
BOOL RunPsFilterPlugin(CKWFrameBuffer* pFrameBuffer);

// The name of a transition effect kind; "なし" for kinds without one.
CString EffectKindName(int nKind);

CString FormatString(const char16_t* pszFormat, ...);
