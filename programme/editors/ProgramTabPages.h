#pragma once
// The programme dialog's area-shortcut page (dialog 518) and sound page
// (dialog 520): the windows of their models (ProgramTabPageModels.h). The
// effect page's window waits for the drop-down list it is built round.
// GUI thread only.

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
