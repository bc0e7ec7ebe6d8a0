#pragma once
// The line-settings page (dialog 521, "系統設定") of the programme,
// broadcast and date-broadcast dialogs: the window of
// CProgramTabPage4Model, whose values the owner sets before Create and
// reads after GetScrData. GUI thread only.

#include <functional>

#include "programme/editors/ProgramTabPage4Model.h"
#include "programme/editors/QvsTabPage.h"

class CProgramTabPage4 : public CQvsTabPage, public CProgramTabPage4Model {
public:
    static constexpr UINT IDD = 521;

    CProgramTabPage4();
    ~CProgramTabPage4() override;

    // The controls read back into the values, then the values' rules.
    void GetScrData();
    int GetItemMax();

    void OnBnClickedBackImage();
    void OnBnClickedForwardImage();
    // The filter of the preview pictures' open dialog.
    static const char16_t* const s_pszImageFilter;
    // Where the open dialog is asked: the initial folder (local), the
    // default file name and the filter; answers true with the chosen path.
    // Tests answer in its place; null restores the file dialog.
    using OPEN_FILE = std::function<bool(const CString& strFolder, const CString& strName, const CString& strFilter,
                                         CString& strChosen)>;
    static void SetOpenFileHook(OPEN_FILE fn);

protected:
    BOOL OnInitPage() override;
    void OnCommand(int nID) override;
    std::vector<CRect> FrameRects() const override;

private:
    void ChooseImage(int nEditID);
    CRect ItemRect(int nID) const;
};
