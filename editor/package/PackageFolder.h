#pragma once
// A package folder tree as the package pane works on it: one folder shown
// at a time, either its sub-folders or, for a package (a folder holding
// "package.dat"), its entries. A package shown writable holds its
// "package.loc" open for the whole time, so that a second workstation's
// create of that file is refused and it shows the package read-only.
// GUI thread only.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CPackageFolder {
public:
    CPackageFolder() = default;
    virtual ~CPackageFolder();
    CPackageFolder(const CPackageFolder&) = delete;
    CPackageFolder& operator=(const CPackageFolder&) = delete;

    // The row kinds.
    enum : UINT { kindFolder = 0, kindPackage = 1, kindLockedPackage = 2, kindEntry = 3, kindSeparator = 4 };
    // The number a separator carries, and the rows a package holds at most.
    static constexpr UINT SEPARATOR_NUMBER = 9999;
    static constexpr int MAX_PACKAGE_ROWS = 999;
    // The most rows a list is read with: a hundred times what a package
    // ever holds, separators included.
    static constexpr size_t kMaxListRows = 100000;

    // 1 when the folder was taken, 0 when it is no directory or the
    // operator refused a package held elsewhere; then nothing changes.
    int LoadFolder(const CString& strPath);
    // Closes and deletes the held lock file, if any; failures are swallowed.
    void ReleasePackageLock();
    void ReadPackageList();
    void ReadFolderList();
    // 1 when written, 0 when the list cannot be written whole (the old one
    // then stays) or the package is shown read-only, whose list is never
    // written.
    int WritePackageList();
    // The smallest entry number 0 to 999 that no row carries; -1 when all
    // are taken.
    int AllocateEntryNumber() const;
    // The caption's video type from a draw file's first line; -1 when there
    // is none.
    static int ReadQvoVideoType(const CString& strPath);
    // "<folder>\<name>".
    static CString JoinPath(const CString& strFolder, const char16_t* pszName);

    int GetRowCount() const { return static_cast<int>(m_arrKind.size()); }
    BOOL IsLockHeld() const { return m_pFileLock->m_hFile != CFile::hFileNull; }
    const CString& GetCurrentFolder() const { return m_strCurrentFolder; }

    // ---- the five parallel lists, one element per row ----
    std::vector<UINT> m_arrKind;
    CStringArray m_arrPath;
    CStringArray m_arrTitle;
    std::vector<UINT> m_arrNumber;
    std::vector<CKWFrameBuffer> m_arrThumbnail;

    CString m_strCurrentFolder;   // never with a trailing "\"
    CString m_strRootFolder;
    int m_nViewMode = -1;         // -1 nothing loaded, 0 package view, 1 folder view
    int m_bReadOnly = 0;
    // The held lock file, closed while none is held.
    std::unique_ptr<CFile> m_pFileLock = std::make_unique<CFile>();
    // Row positions in the order they were selected.
    std::vector<UINT> m_arrSelect;
    int m_nAnchorRow = -1;
    int m_nResumeRow = -1;
    // The login user named in the lock's holder text.
    CString m_strLoginUser;

protected:
    // The operator's answer (IDOK, IDCANCEL...) to a question.
    virtual int AskOperator(const CString& strText, UINT nType);
    // The folder's own name for the caption label.
    virtual void ShowFolderCaption(const CString& strName) { (void)strName; }
    // The view mode changed (the pane shows its buttons for it).
    virtual void OnViewModeChanged() {}

private:
    void ClearRows();
    // The lock of the package folder taken into *pLock; FALSE with the
    // holder text when another workstation holds it.
    BOOL TakePackageLock(const CString& strFolder, CFile* pLock, CString* pHolder);
    static void CloseAndDeleteLock(CFile* pLock);
    // The package.dat of the shown package could not be read: its list is
    // never written over it.
    BOOL m_bListUnread = FALSE;
};
