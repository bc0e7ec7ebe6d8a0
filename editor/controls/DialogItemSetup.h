#pragma once
// One item of a dialog laid out in code: its id, its text (none for null),
// the dialog's font, its place in dialog units, and shown.

#include "platform/qt/Dialog.h"

inline void SetUpDialogItem(const CDialogEx& dlg, CWnd* pWnd, UINT nID, const char16_t* pszText, const RECT& rcDlu)
{
    pWnd->SetDlgCtrlID(static_cast<int>(nID));
    if (pszText != nullptr) pWnd->SetWindowText(pszText);
    pWnd->setFont(dlg.font());
    dlg.PlaceItem(pWnd, rcDlu);
    pWnd->show();
}
