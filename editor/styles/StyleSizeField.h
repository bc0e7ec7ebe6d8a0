#pragma once
// What the decoration editor's and the board panel's number fields share:
// the whole number a field holds, the question asked before a size beyond
// the configured limit is taken, and the spin that steps its buddy field.

#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "platform/WinTypes.h"

#include <functional>

class CCptDrawEdit;
class CCptDrawIni;

// The application's settings; null before the application starts.
const CCptDrawIni* GetStyleSettings();

// The integer at the start of the field's text, its prefix left out; 0
// when there is none.
int ReadFieldInt(const CCptDrawEdit& edit);

// TRUE when the value may be taken: no limit is set ("DecorateSizeLimit"
// 0 or less), the value is within it, or the operator answers OK to the
// question.
BOOL ConfirmSizeLimit(int nValue, const char16_t* pszQuestion);

// A spin whose buddy field holds its position as a whole number, as an
// up-down control with a buddy integer: a click first delivers its
// UDN_DELTAPOS (m_fnDeltaPos, the field still showing the old value), then
// writes the stepped value, kept inside the range, into the field. A field
// already showing that value is not written again, so it sees no change.
class CStyleSpin : public CCptDrawSpinButtonCtrl {
public:
    CStyleSpin(QWidget* pParent, CCptDrawEdit* pBuddy);
    void SetBuddyRange(int nLower, int nUpper);
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    CCptDrawEdit* GetBuddy() const { return m_pBuddy; }

    std::function<void()> m_fnDeltaPos;

private:
    void StepBuddy();
    CCptDrawEdit* m_pBuddy;
    int m_nLower = 0;
    int m_nUpper = 100;
};
