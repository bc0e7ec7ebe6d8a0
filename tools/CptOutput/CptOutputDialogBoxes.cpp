/*
 * Runs the output, preview and input dialogs modally for the application and shows its message
 * boxes. Each dialog is a local object: it is built from the caller's data, run to its end, and
 * read before it is destroyed.
 */
#include "tools/CptOutput/CptOutputDialogBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/OperatorDisplay.h"
#include "platform/qt/Wnd.h"
#include "tools/CptOutput/CptOutputDlgV2.h"
#include "tools/CptOutput/InputDlg.h"
#include "tools/CptOutput/PreviewDlgV2.h"

ICptOutputDialogs::OUTPUT_RESULT CCptOutputQtDialogs::RunOutput(const CCptOutputSettings& settings)
{
    CCptOutputDlgV2 dlg(settings);
    // Set only while dlg lives, and cleared after DoModal so that no pointer to a destroyed local
    // stays behind.
    KwSetMainWnd(&dlg);
    dlg.DoModal();
    KwSetMainWnd(nullptr);
    // DoModal's own answer is not needed: a start that failed also ends the dialog, and its code
    // is in GetResult.
    return {dlg.GetResult(), dlg.GetTotal(), dlg.GetRefusal()};
}

void CCptOutputQtDialogs::RunPreview(const CString& strSrc, DWORD dwColor)
{
    CPreviewDlgV2 dlg(strSrc, dwColor);
    KwSetMainWnd(&dlg);
    dlg.DoModal();
    KwSetMainWnd(nullptr);
}

int CCptOutputQtDialogs::RunInput(CCptOutputInputValues& values)
{
    CInputDlg dlg;
    // A run in percent brings no pixel size: the dialog's own stands.
    const int nWidthPixel = dlg.m_values.nWidthPixel, nHeightPixel = dlg.m_values.nHeightPixel;
    dlg.m_values = values;
    if (values.nSizeRadio == 0) {
        dlg.m_values.nWidthPixel = nWidthPixel;
        dlg.m_values.nHeightPixel = nHeightPixel;
    }
    // On cancel the caller's values stay as they were, since the dialog worked on its own copy.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    values = dlg.m_values;
    return IDOK;
}

bool CCptOutputQtDialogs::OperatorCanAnswer() const { return KwOperatorCanAnswer(); }

int CCptOutputBoxHost::Show(const CString& strText, const CString& strCaption, UINT nType)
{
    const QString strTitle = QString::fromStdU16String((strCaption.IsEmpty() ? CString(u"CptOutput") : strCaption).str());
    QMessageBox box(QMessageBox::Information, strTitle, QString::fromStdU16String(strText.str()));
    const UINT nButtons = nType & MB_TYPEMASK;
    QPushButton* pFirst = nullptr;
    QPushButton* pSecond = nullptr;
    if (nButtons == MB_OKCANCEL) {
        pFirst = box.addButton(QMessageBox::Ok);
        pSecond = box.addButton(QMessageBox::Cancel);
    } else if (nButtons == MB_YESNO) {
        pFirst = box.addButton(QMessageBox::Yes);
        pSecond = box.addButton(QMessageBox::No);
    } else {
        pFirst = box.addButton(QMessageBox::Ok);
    }
    // The flag counts only where a second button exists; a plain OK box keeps its single button as
    // the default.
    auto* pDefault = (nType & kMbDefButton2) && pSecond ? pSecond : pFirst;
    box.setDefaultButton(pDefault);
    box.exec();
    const QAbstractButton* pClicked = box.clickedButton();
    // Anything but the first button, including a box closed without a click, counts as the
    // refusing answer.
    if (nButtons == MB_YESNO) return pClicked == pFirst ? IDYES : IDNO;
    if (nButtons == MB_OKCANCEL) return pClicked == pFirst ? IDOK : IDCANCEL;
    return IDOK;
}
