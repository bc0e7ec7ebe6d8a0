#pragma once
// The selector's file list: the motion files ("*.txt", not folders) of one
// folder in one column "名前", sorted by name. GUI thread only.

#include <vector>

#include "platform/CString.h"
#include "platform/qt/CommonCtrls.h"

class CFileListBox : public CListCtrl {
public:
    explicit CFileListBox(QWidget* pParent = nullptr);

    // Empties the list and fills it from m_strFolder.
    void Refresh();
    // Selects and focuses the first item whose name is the path's rest
    // after the list's folder and one separator; nothing when the path lies
    // elsewhere.
    void SelectFile(const CString& strPath);

    CString m_strFolder;

protected:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pCD) override;
};

// The names of the motion files of a folder, sorted by name.
std::vector<CString> ListMotionFiles(const CString& strFolder);
