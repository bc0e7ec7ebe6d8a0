/*
 * Fills a list control with the motion files of m_strFolder and selects one of them by its full
 * path. Refresh reads the folder through ListMotionFiles; SelectFile searches only the items
 * already listed, so Refresh must have run for the current folder first.
 */
#include "windows3d/Lumora3DMotionSelector/FileListBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/WinPath.h"

namespace {

bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

bool IsMotionName(const CString& strName)
{
    // The length test rejects a file named just ".txt"; "a.TXT" passes, as case is ignored.
    return strName.GetLength() > 4 && strName.Right(4).CompareNoCase(u".txt") == 0;
}

} // namespace

std::vector<CString> ListMotionFiles(const CString& strFolder)
{
    std::vector<CString> names;
    if (strFolder.IsEmpty()) return names;
    std::error_code ec;
    std::filesystem::directory_iterator it(kw::LocalPath(strFolder), ec), end;
    // The error_code forms keep the walk free of exceptions: an unreadable folder gives an empty
    // list, and an error on the way ends it with the names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ecType;
        if (it->is_directory(ecType)) continue;
        const CString strName(it->path().filename().string());
        if (IsMotionName(strName)) names.push_back(strName);
    }
    // The list sorts its items as the window system's sorted list does:
    // by name, case ignored.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return names;
}

CFileListBox::CFileListBox(QWidget* pParent) : CListCtrl(pParent, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS) {}

void CFileListBox::Refresh()
{
    DeleteAllItems();
    // Deleting the items leaves the columns, so the column is inserted only on the first call.
    if (CHeaderCtrl* pHeader = GetHeaderCtrl(); pHeader == nullptr || pHeader->GetItemCount() == 0) {
        RECT rc;
        GetClientRect(&rc);
        InsertColumn(0, CString(u"名前"), LVCFMT_LEFT, std::max(0, static_cast<int>(rc.right - rc.left) - 16));
    }
    int n = 0;
    for (const CString& strName : ListMotionFiles(m_strFolder)) InsertItem(n++, strName, 2);
}

void CFileListBox::SelectFile(const CString& strPath)
{
    if (m_strFolder.IsEmpty() || strPath.GetLength() <= m_strFolder.GetLength() + 1) return;
    if (strPath.Left(m_strFolder.GetLength()) != m_strFolder) return;
    int nRest = m_strFolder.GetLength();
    // Without a closing separator on the folder, the path must have one at that place: for "C:/m",
    // "C:/m/a.txt" goes on while "C:/m2/a.txt" is turned away.
    if (!IsSeparator(m_strFolder[nRest - 1])) {
        if (!IsSeparator(strPath[nRest])) return;
        ++nRest;
    }
    const CString strName = strPath.Mid(nRest);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemText(i, 0) != strName) continue;
        SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(i, FALSE);
        return;
    }
}

LRESULT CFileListBox::OnCustomDraw(NMLVCUSTOMDRAW* pCD)
{
    // Asks for a call per item; without this answer the colours below would not be applied.
    if (pCD->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    pCD->clrText = RGB(255, 255, 255);
    pCD->clrTextBk = GetBkColor();
    return CDRF_DODEFAULT;
}
