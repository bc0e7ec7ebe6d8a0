#pragma once
// The selector's folder tree: the root folder as the only top item and the
// folders below it, each item holding its folder's full path. A folder's
// own subfolders are read when it is first expanded; until then a folder
// that has any shows a placeholder child, so its expand button shows.
// Listings are sorted by name, case ignored; hidden folders (a leading
// ".") are left out. GUI thread only.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/qt/CommonCtrls.h"

class CFolderListBox : public CTreeCtrl {
public:
    explicit CFolderListBox(QWidget* pParent = nullptr);
    ~CFolderListBox() override;

    // Replaces every item: the root (when it exists) with its subfolders,
    // expanded and selected; then, when the initial path lies below the
    // root, each folder named on the way to its last separator is expanded
    // and selected in turn, up to the first that is not found.
    void SetRootFolder(const CString& strInitialPath);
    void AddSubFolders(HTREEITEM hItem);
    HTREEITEM InsertFolderItem(const CString& strPath, HTREEITEM hParent);
    void DeleteBranch(HTREEITEM hItem);
    // Expands the item, reading its subfolders first when it holds the
    // placeholder.
    void ExpandFolder(HTREEITEM hItem);
    // The folder path of an item; empty for null and for a placeholder.
    CString PathOf(HTREEITEM hItem) const;
    // Every item and its path let go.
    void DeleteFolderItems();

    CString m_strRootFolder;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    bool HoldsPlaceholder(HTREEITEM hItem) const;
    std::vector<std::unique_ptr<CString>> m_paths;
};

// The names of the folders directly in a folder that the tree shows (not
// hidden, not "." or ".."), sorted by name with case ignored; empty when
// the folder cannot be read.
std::vector<CString> ListSubFolders(const CString& strFolder);
// Whether the path names an existing folder.
bool FolderExists(const CString& strFolder);
// The folder and the name joined with one separator.
CString JoinPath(const CString& strFolder, const CString& strName);
