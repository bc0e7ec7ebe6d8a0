#pragma once
// The data-management page's values and rules (dialog 523, "データ管理"):
// the items per playlist page, the item maximum, the two preview pictures
// and whether the NEXT title shows, for one playlist or, in window variant
// 3, two. The programme dialog and the broadcast dialog set the values and
// the mode (create, programme level, layout, NEXT lock) before the page is
// made and read them back after GetScrData. No Qt here.

#include "platform/CString.h"
#include "programme/editors/QvsPageModel.h"

class CProgramTabPage6Model : public CQvsPageModel {
public:
    enum : int {
        IDC_GROUP = 1009, IDC_CAPTION = 2009,
        IDC_PAGE_LABEL = 1007, IDC_ITEM_MAX_LABEL = 1008,
        IDC_BACK_LABEL = 1011, IDC_FORWARD_LABEL = 1012,
        IDC_NEXT_LABEL = 1013, IDC_NEXT_LABEL_T2 = 1014,
        IDC_PAGE_50 = 1106, IDC_PAGE_100 = 1107, IDC_PAGE_200 = 1108,
        IDC_ITEM_MAX = 1110, IDC_BACK_IMAGE = 1112, IDC_FORWARD_IMAGE = 1113,
        IDC_BACK_OPEN = 1088, IDC_FORWARD_OPEN = 1089,
        IDC_NEXT_OFF = 1114, IDC_NEXT_ON = 1115,
        IDC_NEXT_OFF_T2 = 1207, IDC_NEXT_ON_T2 = 1208,
    };

    CProgramTabPage6Model();

    void InitControls();
    // Shows the values, applies the mode, the NEXT lock and the rights.
    void SetScrData();
    // Reads the control states back into the values.
    void GetScrData();
    int GetItemMax() const;
    // The playlist's NEXT flag := the number of the text's first character,
    // 0 for an empty text.
    void SetNextTitleFlag(const CString& strFlag);
    void SetNextTitleFlagT2(const CString& strFlag);
    // The playlist's NEXT flag := 1 unless its " 表示しない" is chosen; the
    // flag as "%d", kept as the page's flag text.
    CString GetNextTitleFlag();
    CString GetNextTitleFlagT2();

    void OnBnClickedPageCount(int nID);
    void OnBnClickedNextTitle(int nID);
    void OnBnClickedNextTitleT2(int nID);

    // Whether the second playlist's NEXT row is shown: window variant 3
    // and WbxMode other than 1.
    bool HasSecondPlaylist() const;

    // values
    int m_nPageMaxFlag = 0;     // 0: 50 a page, 1: 100, 2: 200
    int m_nItemMax = 40;
    CString m_strBackImagePath;
    CString m_strForwardImagePath;
    int m_nNextTitleFlag = 0;
    int m_nNextTitleFlagT2 = 0;
    CString m_strNextTitleFlag;
    // modes
    int m_nCreate = 1;
    int m_nProgramLevel = 1;
    int m_nLayout = 0;          // 0 programme, 2 broadcast; 1 frame 40 px higher at the bottom
    int m_nNextLock = 0;

private:
    CString PlaylistCaption() const;
};
