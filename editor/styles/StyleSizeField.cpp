/*
 * Reads and steps whole numbers kept as text in edit fields, and asks the operator before a size
 * beyond the configured limit is accepted. A spin click runs the caller's hook first, then
 * StepBuddy reads the field afresh, adds the delta, clamps the sum and writes the text back if it
 * differs.
 */
#include "editor/styles/StyleSizeField.h"

#include <algorithm>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawEdit.h"
#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "platform/qt/DocView.h"

const CCptDrawIni* GetStyleSettings()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? &pApp->m_CptDrawIni : nullptr;
}

int ReadFieldInt(const CCptDrawEdit& edit) { return _wtoi(edit.GetText().GetString()); }

BOOL ConfirmSizeLimit(int nValue, const char16_t* pszQuestion)
{
    const CCptDrawIni* pIni = GetStyleSettings();
    const int nLimit = pIni != nullptr ? pIni->GetDecorateSizeLimit() : 0;
    // In 64 bits, so that the lowest 32-bit value has a magnitude too.
    const int64_t nMagnitude = nValue < 0 ? -int64_t(nValue) : int64_t(nValue);
    // With a limit of 1000, both 1000 and -1000 pass without a question, while 1001 and -1001 ask.
    if (nLimit <= 0 || nMagnitude <= nLimit) return TRUE;
    return AfxMessageBox(pszQuestion, MB_OKCANCEL | MB_ICONWARNING) == IDOK ? TRUE : FALSE;
}

CStyleSpin::CStyleSpin(QWidget* pParent, CCptDrawEdit* pBuddy) : CCptDrawSpinButtonCtrl(pParent), m_pBuddy(pBuddy)
{
    SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS) return;
        if (m_fnDeltaPos) m_fnDeltaPos();
        StepBuddy();
    });
}

void CStyleSpin::SetBuddyRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    SetRange32(nLower, nUpper);
}

void CStyleSpin::StepBuddy()
{
    if (m_pBuddy == nullptr) return;
    const int nDelta = GetDeltaPos();
    // The sum is taken in 64 bits so that it cannot wrap before the clamp. With the range 0 to
    // 100, 98 plus 5 gives 100. std::clamp needs m_nLower not above m_nUpper.
    const int nValue = static_cast<int>(std::clamp<int64_t>(int64_t(ReadFieldInt(*m_pBuddy)) + nDelta, m_nLower, m_nUpper));
    CString str;
    str.Format(u"%d", nValue);
    // The field, not the control's own count, holds the position.
    if (m_pBuddy->GetWindowText() != str) SetSpinEditValue(m_pBuddy, nValue, nullptr);
}
