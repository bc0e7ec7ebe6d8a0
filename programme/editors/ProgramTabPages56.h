#pragma once
// The item-link page (dialog 522) and the data-management page (dialog
// 523): the windows of their models (ProgramTabPage5Model.h,
// ProgramTabPage6Model.h). The owner sets the values and modes before
// Create and reads them back through the getters. GUI thread only.

#include "programme/editors/ProgramTabPage5Model.h"
#include "programme/editors/ProgramTabPage6Model.h"
#include "programme/editors/QvsTabPage.h"

class CProgramTabPage5 : public CQvsTabPage, public CProgramTabPage5Model {
public:
    static constexpr UINT IDD = 522;
    CProgramTabPage5();
    ~CProgramTabPage5() override;

    CString GetProgramId();
    CString GetProgramIdBranch();
    CString GetLineFlagA(int n);
    CString GetLineFlagB(int n);
    // Focuses the ID edit with its whole text selected, the caret in view.
    void FocusProgramId();

protected:
    BOOL OnInitPage() override;
    void OnCommand(int nID) override;
    std::vector<CRect> FrameRects() const override;
};

class CProgramTabPage6 : public CQvsTabPage, public CProgramTabPage6Model {
public:
    static constexpr UINT IDD = 523;
    CProgramTabPage6();
    ~CProgramTabPage6() override;

    // The controls read back into the values, then the values' rules.
    void GetScrData();
    int GetItemMax();
    CString GetNextTitleFlag();
    CString GetNextTitleFlagT2();
    void OnBnClickedBackImage();
    void OnBnClickedForwardImage();

protected:
    BOOL OnInitPage() override;
    void OnCommand(int nID) override;
    std::vector<CRect> FrameRects() const override;

private:
    void ChooseImage(int nEditID);
};
