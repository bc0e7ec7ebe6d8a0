#pragma once
// The movie maker's message boxes: the caption "VyrMovieMaker", the text,
// and the buttons a Japanese desktop gives them ("OK", "キャンセル").
// GUI thread only.

#include "platform/MessageBox.h"

class CVyrMovieMakerBoxes : public IKwMessageBoxHost {
public:
    // IDOK or IDCANCEL (also when the box is closed without a button).
    int Show(const CString& strText, const CString& strCaption, UINT nType) override;
};
