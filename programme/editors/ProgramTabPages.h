#pragma once
// The programme dialog's area-shortcut page (dialog 518), effect page
// (dialog 519) and sound page (dialog 520): the windows of their models
// (ProgramTabPageModels.h). GUI thread only.

#include "programme/editors/ProgramTabPageModels.h"
#include "programme/editors/QvsTabPage.h"

class CProgramTabPage1 : public CQvsTabPage, public CProgramTabPage1Model {
public:
    static constexpr UINT IDD = 518;
    CProgramTabPage1();
    ~CProgramTabPage1() override;

protected:
    BOOL OnInitPage() override;
    void OnCommand(int nID) override;
    std::vector<CRect> FrameRects() const override;
    void OnDestroy() override;
};

class CProgramTabPage3 : public CQvsTabPage, public CProgramTabPage3Model {
public:
    static constexpr UINT IDD = 520;
    CProgramTabPage3();
    ~CProgramTabPage3() override;

protected:
    BOOL OnInitPage() override;
    std::vector<CRect> FrameRects() const override;
};

class CKWComboCtrl;

// The effect page (dialog 519): the kind chosen in a drop-down list over
// combo 1161 and its five rows in the edits.
class CProgramTabPage2 : public CQvsTabPage, public CProgramTabPage2Model {
public:
    static constexpr UINT IDD = 519;
    static constexpr UINT WM_KIND_CHANGED = 1137;   // WM_USER + 113, from the drop-down
    CProgramTabPage2();
    ~CProgramTabPage2() override;

    CKWComboCtrl* GetKindCombo() const { return m_pCombo.get(); }

protected:
    BOOL OnInitPage() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<CRect> FrameRects() const override;
    void OnPagePress() override;
    void OnDestroy() override;

private:
    std::unique_ptr<CKWComboCtrl> m_pCombo;
};
