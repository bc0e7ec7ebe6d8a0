#pragma once
// The item-link page's values and rules (dialog 522, "項目連携"): the
// programme's ID in the outside ordering system with its branch, the
// number of linked items and the lines of the link. The programme dialog
// fills the values from the programme's item-link row before the page is
// made and reads them back on OK; the page reads and writes no file. The
// ID's form follows the engine's InterfaceType. No Qt here.

#include "platform/CString.h"
#include "programme/editors/QvsPageModel.h"

class CProgramTabPage5Model : public CQvsPageModel {
public:
    enum : int {
        IDC_GROUP = 1009, IDC_CAPTION = 2009,
        IDC_ID_LABEL = 1007, IDC_COUNT_LABEL = 1008, IDC_BRANCH_LABEL = 1010,
        IDC_ALL_ITEMS = 1093, IDC_CLEAR_ID = 1094,
        IDC_COUNT = 1095, IDC_ID = 1096, IDC_BRANCH = 1097,
        IDC_LINE_A = 1098,          // 1098..1101 T1A..T4A, 1102..1105 T1B..T4B
        IDC_LINE_B = 1102,
    };
    // How far the clear button moves left when the branch edit is hidden.
    static constexpr int kClearShift = 90;
    // The count "全項目" gives without a selection window of variant 4 or 5.
    static constexpr int kDefaultItemMax = 600;

    // The ID's digits for the engine's InterfaceType: 5, 6, 2 or 3.
    int IdWidth() const;
    bool HasBranch() const { return InterfaceType() == 0; }

    void InitControls();
    // Shows ID, branch and count; the ID is cut to its right-most digits
    // of the type's width and kept so.
    void SetScrData();
    CString GetProgramId() const { return GetText(IDC_ID); }
    CString GetProgramIdBranch() const { return GetText(IDC_BRANCH); }
    CString GetPreviousProgramId() const { return m_strPreviousProgramId; }
    CString GetPreviousProgramIdBranch() const { return m_strPreviousIdBranch; }
    // "1" when line box TnA (TnB) is checked, else "0"; n 0..3.
    CString GetLineFlagA(int n) const;
    CString GetLineFlagB(int n) const;
    // "全項目": the item maximum of the line-settings page of the
    // programme dialog that the open selection window of variant 4 holds,
    // else of variant 5, else kDefaultItemMax.
    void OnBnClickedAllItems();
    void OnBnClickedClearId();

    // values
    CString m_strProgramId;
    CString m_strPreviousProgramId;
    CString m_strIdBranch;
    CString m_strPreviousIdBranch;
    int m_nCount = 0;
    int m_nLineA[4] = {};
    int m_nLineB[4] = {};
    // Set by InitControls when the clear button takes the hidden branch
    // edit's place; the window moves it.
    bool m_bClearShifted = false;

private:
    int InterfaceType() const;
    int OpenWindowItemMax() const;
};
