#include "tools/VyrMovieMaker64/VyrMovieMakerBoxes.h"

#include <QMessageBox>
#include <QPushButton>

int CVyrMovieMakerBoxes::Show(const CString& strText, const CString& strCaption, UINT nType)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdU16String(strCaption.str()),
                    QString::fromStdU16String(strText.str()));
    // Qt's own buttons would read "OK" and "Cancel" without a translation.
    QPushButton* pOk = box.addButton(u"OK"_qs, QMessageBox::AcceptRole);
    QPushButton* pCancel = nullptr;
    if ((nType & MB_TYPEMASK) == MB_OKCANCEL) pCancel = box.addButton(u"キャンセル"_qs, QMessageBox::RejectRole);
    box.setDefaultButton(pOk);
    box.setEscapeButton(pCancel != nullptr ? pCancel : pOk);
    box.exec();
    return box.clickedButton() == pOk ? IDOK : IDCANCEL;
}
