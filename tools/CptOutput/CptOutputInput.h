#pragma once
// The operator's input dialog without its windows: the range limits of its
// fields, the checks of OK in their order, the sample file name and the
// 16:9 link's arithmetic.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tools/CptOutput/CptOutputSettings.h"

// The input dialog's controls the checks and the enabling name.
enum : UINT {
    IDC_IN_SRC = 1001, IDC_IN_SRC_BROWSE = 1003, IDC_IN_MODE = 1007, IDC_IN_FOLDER = 1010,
    IDC_IN_FOLDER_BROWSE = 1011, IDC_IN_FORMAT = 1012, IDC_IN_NAME = 1016, IDC_IN_DIGIT = 1017,
    IDC_IN_EXT = 1018, IDC_IN_FILEMODE = 1019, IDC_IN_START = 1024, IDC_IN_WIDTH_PCT = 1025,
    IDC_IN_HEIGHT_PCT = 1026, IDC_IN_TOP = 1027, IDC_IN_TOTAL = 1028, IDC_IN_BOTTOM = 1029, IDC_IN_SAMPLE = 1030,
    IDC_IN_WAIT = 1031, IDC_IN_SWATCH = 1032, IDC_IN_PERCENT = 1063, IDC_IN_PIXEL = 1064, IDC_IN_WIDTH_PX = 1065,
    IDC_IN_HEIGHT_PX = 1066, IDC_IN_LINK = 1067, IDC_IN_ASPECT = 1077,
};

// The first failing check of OK: its message and the control that takes
// the focus. The range limits come first, then the checks in order.
struct CInputCheck {
    CString strMessage;
    UINT nFocus = 0;
    bool bEndsHere = false;   // a preview or a count needs only a source
};
// True when OK may end the dialog; otherwise check holds the failure.
bool CheckInputValues(const CCptOutputInputValues& v, CInputCheck& check);

// A field's range limit, as the dialog's data exchange checks it: false
// with the framework's message and the control when one is outside.
bool CheckInputRanges(const CCptOutputInputValues& v, CInputCheck& check);

// Whether the chosen file kind writes the chosen file setting and size in
// the frame format nFormatMode (the choice of 1012..1015); when not, pRule
// (if given) takes the kind's rule. A size in percent counts as the full
// 1920 x 1080 here, as the caption's own size is known only to the run.
bool InputKindWrites(const CCptOutputInputValues& v, int nFormatMode, CString* pRule = nullptr);

// The sample of the first file's name, or "ERROR".
CString InputSampleName(const CCptOutputInputValues& v);

// Whether the digit and first-number fields take input for this extension.
bool InputNumberFieldsEnabled(int nExtChoice);

// The 16:9 link: a pixel height from a width and the other way, at least 1.
int LinkHeightFromWidth(int nWidth);
int LinkWidthFromHeight(int nHeight);
