// The broadcast writer's progress on the library's progress dialog: its
// second text line, its bar (with the dialog's members kept in step) and
// its pump.

#include "programme/editors/QvsBroadcastWriter.h"

#include "programme/windows/ProgressDialog.h"

CString CQvsProgressOfDialog::GetLineText() const { return m_dialog.GetLineText(); }

void CQvsProgressOfDialog::SetLineText(const CString& strText) { m_dialog.SetLineText(strText); }

void CQvsProgressOfDialog::SetStepText(const CString& strText)
{
    if (CWnd* pText = m_dialog.GetDlgItem(CProgressDialog::kText2Id)) pText->SetWindowText(strText);
}

void CQvsProgressOfDialog::SetBarRange(int nUpper)
{
    m_dialog.RangeUpper = nUpper;
    m_dialog.m_progress.SetRange(0, nUpper);
}

void CQvsProgressOfDialog::SetBarPos(int nPos)
{
    m_dialog.Position = nPos;
    m_dialog.m_progress.SetPos(nPos);
}

void CQvsProgressOfDialog::PumpMessages() { m_dialog.PumpMessages(); }
