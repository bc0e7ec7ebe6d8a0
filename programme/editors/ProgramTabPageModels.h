#pragma once
// The rules of the programme dialog's first three tab pages, on models
// without Qt: area shortcuts with the UXL link count (page 1, dialog 518),
// transition effects per effect kind (page 2, dialog 519) and sound
// materials (page 3, dialog 520). The programme dialog sets the values
// (and the read-only flag of a copy under another name) before the page is
// made and takes them back on OK; the pages read and write no file.

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "programme/editors/QvsPageModel.h"

class CProgramTabPage1Model : public CQvsPageModel {
public:
    enum : int {
        IDC_AREA_GROUP = 1090, IDC_AREA_CAPTION = 1010,
        IDC_AREA_FIRST = 1135,      // 1135..1160: Ａ..Ｚ
        IDC_CLEAR = 1162,
        IDC_UXL_GROUP = 1049, IDC_UXL_CAPTION = 1012,
        IDC_HEAD_LABEL = 1007,
        IDC_UXL_COUNT = 1087,
    };
    static constexpr UINT kEmptyHead = 9999;
    static constexpr size_t kMaxAreas = 6;

    // False without an engine: the page is left as its template made it.
    bool InitPage();
    // Letter n (0..25) was clicked.
    void OnBnClickedArea(int n);
    void OnBnClickedClearArea();
    void OnDestroy() const;

    int m_nReadOnly = 0;
    std::vector<UINT> m_arrAreas;   // element 0 the head; kEmptyHead an empty head slot
    int m_nUxlCount = 0;

private:
    void ColourList();
};

class CProgramTabPage2Model : public CQvsPageModel {
public:
    static constexpr int kKinds = 10, kRows = 5;
    enum : int {
        IDC_KIND_LABEL = 1124, IDC_KIND_COMBO = 1161,
        IDC_PATTERN_LABEL = 1125, IDC_OPTION_LABEL = 1126, IDC_FIELD_LABEL = 1127, IDC_SPEED_LABEL = 1134,
        IDC_FILE_LABEL = 1128,
        IDC_ROW_LABEL = 1129,       // 1129..1133: "1".."5"
        IDC_PATTERN = 1050,         // row n (1..5): 1049 + n
        IDC_OPTION = 1055,          // 1054 + n
        IDC_SPEED = 1060,           // 1059 + n
        IDC_FILE = 1065,            // 1064 + n
        IDC_EFFECT_CAPTION = 1011,
    };
    // The drop-down's captions, in kind order.
    static const char16_t* const s_kindNames[kKinds];
    // Kinds whose rows take a file name in place of pattern and option.
    static bool IsFileKind(int nKind) { return nKind == 5 || nKind == 8 || nKind == 9; }

    bool InitPage();
    // Puts the kind's rows into the edits and enables them by kind.
    void ShowEffectKind(int nKind);
    // The drop-down's notice (message 1137): lParam 2 is a list closed
    // without a choice; otherwise nChosen is the kind now chosen.
    void OnEffectKindChanged(LPARAM lParam, int nChosen);

    int m_nReadOnly = 0;
    int m_nPattern[kKinds][kRows] = {};
    int m_nOption[kKinds][kRows] = {};
    int m_nSpeed[kKinds][kRows] = {};
    CString m_strFile[kKinds][kRows];
    int m_nShownKind = 0;

private:
    void StoreShownKind();
};

class CProgramTabPage3Model : public CQvsPageModel {
public:
    enum : int {
        IDC_DEFAULT = 1070,
        IDC_DELAY = 1071,           // slot n (1..8): 1070 + n
        IDC_TITLE = 1079,           // 1078 + n
        IDC_DEFAULT_LABEL = 1124, IDC_TITLE_LABEL1 = 1125, IDC_TITLE_LABEL2 = 1130,
        IDC_SLOT_LABEL1 = 1126,     // 1126..1129 "1".."4"
        IDC_SLOT_LABEL2 = 1131,     // 1131..1134 "5".."8"
        IDC_UNIT_LABEL1 = 1091, IDC_UNIT_LABEL2 = 1092,
        IDC_SOUND_CAPTION = 1011,
    };

    void InitPage();

    int m_nReadOnly = 0;
    int m_nSoundDefault = 0;
    int m_nDelay[8] = {};
    CString m_strTitle[8];
};
