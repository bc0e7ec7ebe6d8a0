/*
 * Shows a folder tree that is read from disk level by level. Each folder item carries a pointer to
 * its full path, owned by m_paths, while a closed folder with unread subfolders holds one
 * placeholder child without a path. ExpandFolder swaps the placeholder for the real subfolders,
 * and the mouse handlers and SetRootFolder go through it. SetRootFolder rebuilds the tree and then
 * opens it down to an initial path.
 */
#include "windows3d/Lumora3DMotionSelector/FolderListBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/WinPath.h"

namespace {

constexpr const char16_t* kPlaceholder = u"dummy";

bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

bool LessNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

} // namespace

std::vector<CString> ListSubFolders(const CString& strFolder)
{
    std::vector<CString> names;
    if (strFolder.IsEmpty()) return names;
    std::error_code ec;
    std::filesystem::directory_iterator it(kw::LocalPath(strFolder), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ecType;
        // An entry whose type cannot be read counts as no folder and is skipped.
        if (!it->is_directory(ecType)) continue;
        const CString strName(it->path().filename().string());
        // Folders whose name begins with "." are the hidden ones here; "."
        // and ".." are among them.
        if (strName.IsEmpty() || strName[0] == u'.') continue;
        names.push_back(strName);
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

bool FolderExists(const CString& strFolder)
{
    std::error_code ec;
    return !strFolder.IsEmpty() && std::filesystem::is_directory(kw::LocalPath(strFolder), ec);
}

CString JoinPath(const CString& strFolder, const CString& strName)
{
    if (strFolder.IsEmpty()) return strName;
    if (IsSeparator(strFolder[strFolder.GetLength() - 1])) return strFolder + strName;
    return strFolder + u'/' + strName;
}

CFolderListBox::CFolderListBox(QWidget* pParent) : CTreeCtrl(pParent) {}

CFolderListBox::~CFolderListBox() = default;

// Empty for a null item and for a placeholder, whose item data is 0.
CString CFolderListBox::PathOf(HTREEITEM hItem) const
{
    if (hItem == nullptr) return CString();
    const auto* pPath = reinterpret_cast<const CString*>(GetItemData(hItem));
    return pPath ? *pPath : CString();
}

void CFolderListBox::DeleteFolderItems()
{
    // Items go first, since their data point into m_paths.
    DeleteAllItems();
    m_paths.clear();
}

HTREEITEM CFolderListBox::InsertFolderItem(const CString& strPath, HTREEITEM hParent)
{
    // The label is the last path component: "C:/a/b/" is trimmed to "C:/a/b" and shown as "b". The
    // stored path keeps its original form.
    CString strName = strPath;
    while (strName.GetLength() > 1 && IsSeparator(strName[strName.GetLength() - 1]))
        strName = strName.Left(strName.GetLength() - 1);
    int nCut = -1;
    for (int i = strName.GetLength() - 2; i >= 0; --i)
        if (IsSeparator(strName[i])) { nCut = i; break; }
    if (nCut >= 0) strName = strName.Mid(nCut + 1);
    HTREEITEM hItem = InsertItem(strName, 0, 1, hParent, TVI_LAST);
    if (hItem == nullptr) return nullptr;
    // Each path is allocated on its own, so the pointer in the item data stays valid when m_paths
    // grows.
    m_paths.push_back(std::make_unique<CString>(strPath));
    SetItemData(hItem, reinterpret_cast<DWORD_PTR>(m_paths.back().get()));
    return hItem;
}

void CFolderListBox::AddSubFolders(HTREEITEM hItem)
{
    const CString strFolder = PathOf(hItem);
    for (const CString& strName : ListSubFolders(strFolder)) {
        const CString strPath = JoinPath(strFolder, strName);
        HTREEITEM hChild = InsertFolderItem(strPath, hItem);
        // Looks one level ahead so that only folders with subfolders get a child, and with it
        // something to expand.
        if (hChild != nullptr && !ListSubFolders(strPath).empty()) InsertItem(CString(kPlaceholder), 0, 1, hChild, TVI_LAST);
    }
}

void CFolderListBox::DeleteBranch(HTREEITEM hItem)
{
    // The paths stay with the tree until its items are all let go; a
    // placeholder has none.
    DeleteItem(hItem);
}

bool CFolderListBox::HoldsPlaceholder(HTREEITEM hItem) const
{
    HTREEITEM hChild = hItem ? GetChildItem(hItem) : nullptr;
    // Text and missing item data are both tested, so a real folder called "dummy", which has a
    // path, is not taken for the placeholder.
    return hChild != nullptr && GetItemData(hChild) == 0 && GetItemText(hChild) == kPlaceholder;
}

// Reads the subfolders on the first opening only; later calls find no placeholder and just expand,
// so later changes on disk do not show until the tree is rebuilt.
void CFolderListBox::ExpandFolder(HTREEITEM hItem)
{
    if (hItem == nullptr) return;
    if (HoldsPlaceholder(hItem)) {
        DeleteBranch(GetChildItem(hItem));
        AddSubFolders(hItem);
    }
    Expand(hItem, TVE_EXPAND);
}

void CFolderListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    // A click on the button of an unread folder is handled here and not passed on, as the base
    // class would otherwise act on an item that is already expanded.
    if (hItem != nullptr && nHit == TVHT_ONITEMBUTTON && !(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) &&
        HoldsPlaceholder(hItem)) {
        ExpandFolder(hItem);
        return;
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CFolderListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    if (hItem != nullptr && (nHit & TVHT_ONITEM) && !(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) &&
        HoldsPlaceholder(hItem)) {
        ExpandFolder(hItem);
        return;
    }
    CTreeCtrl::OnLButtonDblClk(nFlags, point);
}

void CFolderListBox::SetRootFolder(const CString& strInitialPath)
{
    DeleteFolderItems();
    if (!FolderExists(m_strRootFolder)) return;
    HTREEITEM hRoot = InsertFolderItem(m_strRootFolder, TVI_ROOT);
    if (hRoot == nullptr) return;
    AddSubFolders(hRoot);
    Expand(hRoot, TVE_EXPAND);
    SelectItem(hRoot);
    // Trailing separators are cut so that "C:/m" and "C:/m/" compare alike. The rest must then
    // begin with a separator, which keeps "C:/m2/x" from matching "C:/m".
    CString strRoot = m_strRootFolder;
    while (!strRoot.IsEmpty() && IsSeparator(strRoot[strRoot.GetLength() - 1])) strRoot = strRoot.Left(strRoot.GetLength() - 1);
    if (strInitialPath.IsEmpty() || strInitialPath.Left(strRoot.GetLength()) != strRoot) return;
    CString strRest = strInitialPath.Mid(strRoot.GetLength());
    if (strRest.IsEmpty() || !IsSeparator(strRest[0])) return;
    strRest = strRest.Mid(1);
    HTREEITEM hCurrent = hRoot;
    int nStart = 0;
    // Only components followed by a separator are opened: for the rest "a/b/x.txt" these are "a"
    // and "b", and the file name is left out.
    for (int i = 0; i < strRest.GetLength(); ++i) {
        if (!IsSeparator(strRest[i])) continue;
        const CString strComponent = strRest.Mid(nStart, i - nStart);
        nStart = i + 1;
        // Must come before the search, as the children are real items only after the placeholder
        // is replaced.
        ExpandFolder(hCurrent);
        HTREEITEM hMatch = nullptr;
        for (HTREEITEM h = GetChildItem(hCurrent); h != nullptr; h = GetNextSiblingItem(h))
            if (GetItemText(h) == strComponent && GetItemData(h) != 0) { hMatch = h; break; }
        // The deepest folder found so far stays selected.
        if (hMatch == nullptr) return;
        ExpandFolder(hMatch);
        SelectItem(hMatch);
        hCurrent = hMatch;
    }
}
