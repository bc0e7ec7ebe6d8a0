#pragma once
// The line-settings page's values and rules: which of the eight lines a
// programme or broadcast uses, the lines that show the NEXT title, the
// items per playlist page and the item maximum, the template, the end
// visibility and two preview pictures. The owner sets the values and the
// mode (create, programme level, layout) before the page is made and reads
// them back after GetScrData. No Qt here; the page window mirrors the
// control states.

#include "platform/CString.h"
#include "programme/editors/QvsPageModel.h"

class CProgramTabPage4Model : public CQvsPageModel {
public:
    // Controls of dialog 521.
    enum : int {
        IDC_LINE_A = 1098,          // 1098..1101 T1A..T4A, 1102..1105 T1B..T4B
        IDC_LINE_B = 1102,
        IDC_PAGE_50 = 1106, IDC_PAGE_100 = 1107, IDC_PAGE_200 = 1108,
        IDC_TEMPLATE_LOAD = 1109,
        IDC_ITEM_MAX = 1110,
        IDC_TEMPLATE_NAME = 1111,
        IDC_BACK_IMAGE = 1112, IDC_FORWARD_IMAGE = 1113,
        IDC_NEXT_A = 1116,          // 1116..1119, 1120..1123
        IDC_NEXT_B = 1120,
        IDC_BACK_OPEN = 1088, IDC_FORWARD_OPEN = 1089,
        IDC_HIDE_AFTER_END = 1018,
        IDC_PAGE_LABEL = 1007, IDC_ITEM_MAX_LABEL = 1008, IDC_TEMPLATE_LABEL = 1010,
        IDC_BACK_LABEL = 1011, IDC_FORWARD_LABEL = 1012,
        IDC_NEXT_GROUP = 1014, IDC_LINE_GROUP = 1015, IDC_SETTINGS_GROUP = 1009,
        IDC_LOCK = 1209, IDC_LOCK_COVER = 1210,
        // The painted captions made in place of the three group boxes.
        IDC_NEXT_CAPTION = 2014, IDC_LINE_CAPTION = 2015, IDC_SETTINGS_CAPTION = 2009,
    };

    CProgramTabPage4Model();

    // Sets up the controls' kinds, texts and first visibility.
    void InitControls();
    // Shows the values and applies the mode, the rights and the used lines.
    void SetScrData();
    // Reads the control states back into the values.
    void GetScrData();
    int GetItemMax() const;
    void SetNextTitleFlag(const CString& strFlags);
    CString GetNextTitleFlag();

    void OnBnClickedBtnLock();
    // The line box nID was clicked (its check already toggled).
    void OnBnClickedLine(int nID);
    // One of 1106..1108 was clicked.
    void OnBnClickedPageCount(int nID);

    // The NEXT box of the line box (1098..1105), and the reverse.
    static int NextOfLine(int nLineID) { return nLineID - IDC_LINE_A + IDC_NEXT_A; }

    // values
    int m_nLineA[4] = {};
    int m_nLineB[4] = {};
    int m_nPageMaxFlag = 0;     // 0: 50 a page, 1: 100, 2: 200
    int m_nItemMax = 0;
    int m_nTemplateLoad = 0;
    CString m_strTemplatePath;
    int m_nHideAfterEnd = 0;
    CString m_strBackImagePath;
    CString m_strForwardImagePath;
    int m_nNextA[4] = {};
    int m_nNextB[4] = {};
    CString m_strNextTitleFlag;
    // modes
    int m_nCreate = 1;
    int m_nProgramLevel = 1;
    int m_nLayout = 0;          // 0 programme, 1 date broadcast, 2 broadcast
    int m_nLock = 1;

private:
    void SetLinesLocked(bool bLocked);
};
