#pragma once
// An edit that takes only signed decimal numbers as they are typed: digits
// (not in front of a sign), one "-" at the start, one ".", and the control
// characters 1 to 26 (backspace, tab, Ctrl+letter, return); every other
// character is swallowed. Pasted text is not checked.

#include "platform/qt/CommonCtrls.h"

class CDecimalEdit : public CEdit {
public:
    explicit CDecimalEdit(QWidget* pParent = nullptr, DWORD dwStyle = ES_AUTOHSCROLL);
    ~CDecimalEdit() override;

    // WM_CHAR: true when the character goes on to the edit.
    bool OnChar(UINT nChar);

protected:
    // The edit's own press: focus and caret, as the system edit takes it.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    class CCharFilter;
    CCharFilter* m_pFilter;
};
