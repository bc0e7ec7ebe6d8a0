#pragma once
// The programme selection window of window variant 5 (dialog 513): four
// line boxes (T1A..T4A) whose labels follow the configured lines, the two
// server boxes that choose which locations the genre combo offers, and the
// embedded line-choice dialog behind the hidden button 1214.

#include "programme/windows/ProgrammeSelectWindow.h"
#include "programme/windows/SystemSelect.h"

class CFileSelectAbc : public CProgrammeSelectWindow {
public:
    static constexpr UINT IDD = IDD_QVS_FILESELECT_ABC;
    static const QVS_SELECT_TRAITS s_traits;

    explicit CFileSelectAbc(CQvsScSelectInit* pEngine);
    ~CFileSelectAbc() override;

    void ClearSelectSystem() override;
    // Commands 1106 and 1107.
    void OnBnClickedServerSelect(UINT nID);

    CSystemSelect m_systemSelect;

protected:
    void InitServerBoxes() override;
    void InitLineBoxes() override;
    void OnServerCommand(UINT nID) override { OnBnClickedServerSelect(nID); }
    void OnOpen2Command() override;
};
