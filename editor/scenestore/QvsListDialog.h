#pragma once
// "QVSリスト": up to 20 pages of 50 consecutive scene-store addresses shown
// as a grid of stored pictures with their titles; the operator picks one
// address. The caller fills the folder and the page labels, runs it
// modally and on IDOK reads the path or the address. It reads the event
// records and pictures of the page shown and writes nothing. GUI thread
// only; modal on the caller's stack.

#include <array>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "system/base/VyrRecords.h"

class CCptDrawButton;
class CCptDrawStatic;
class CImageStatic;

constexpr int QVS_LIST_PAGES = 20;
constexpr int QVS_LIST_CELLS = 50;

class CQvsListDialog : public CKwTemplateDialog, public CDialogTestHook<CQvsListDialog> {
public:
    explicit CQvsListDialog(QWidget* pParent = nullptr);
    ~CQvsListDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Root of the address folders, ending in "\".
    CString m_strQvsFolder;
    // "%c%03d": the area letter and the page's first address; any other
    // length marks a page that is not offered.
    std::array<CString, QVS_LIST_PAGES> m_strPageLabel;
    int m_nInitPage = 0;
    int m_nInitCell = -1;
    // Cells without a stored caption cannot be chosen.
    BOOL m_bDisableEmpty = FALSE;

    // Results: empty and -1 when nothing is selected.
    CString m_strSelectPath;
    int m_nSelectAddress = -1;

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetSelectCell() const { return m_nSelectCell; }
    BOOL IsCellLoaded(int nCell) const { return m_bLoaded[static_cast<size_t>(nCell)]; }

    CImageStatic& Picture(int nCell) const;
    CCptDrawStatic& Label(int nCell) const;
    CCptDrawButton& PageButton(int nPage) const;

    void OnPage(int nPage);
    void OnCell(int nCell);
    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Layout();
    // The letter and the first address of a page's label; false for a
    // page that is not offered.
    bool PageStart(int nPage, CString& strLetter, int& nFirst) const;

    int m_nCurrentPage = -1;
    int m_nSelectCell = -1;
    std::array<VYR_EVENT_INFO_W, QVS_LIST_CELLS> m_info{};
    std::array<BOOL, QVS_LIST_CELLS> m_bLoaded{};
    std::array<CImageStatic*, QVS_LIST_CELLS> m_pPictures{};
};
