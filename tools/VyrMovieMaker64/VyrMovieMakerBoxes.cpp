#include "tools/VyrMovieMaker64/VyrMovieMakerBoxes.h"

#include <algorithm>

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

// A box over the progress dialog is as wide as the dialog, so that its
// caption shows whole as the dialog's does, and stands below it (above
// where the screen ends first), so that the counter stays in sight while
// the question waits.
void PlaceBesideOwner(QMessageBox& box, const QWidget* pOwner)
{
    if (pOwner == nullptr || !pOwner->isVisible()) return;
    const QRect owner = pOwner->frameGeometry();
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout())) {
        const int nMargins = pGrid->contentsMargins().left() + pGrid->contentsMargins().right();
        const int nFrame = owner.width() - pOwner->width();
        pGrid->addItem(new QSpacerItem(std::max(0, owner.width() - nFrame - nMargins), 0, QSizePolicy::Minimum,
                                       QSizePolicy::Minimum),
                       pGrid->rowCount(), 0, 1, pGrid->columnCount());
    }
    const QSize size = box.sizeHint();
    const int nTitle = owner.height() - pOwner->height();
    const QScreen* pScreen = pOwner->screen();
    const QRect screen = pScreen != nullptr ? pScreen->availableGeometry() : QRect();
    int y = owner.bottom() + 1 + 8;
    if (screen.isValid() && y + size.height() + nTitle > screen.bottom()) y = owner.top() - 8 - size.height() - nTitle;
    box.move(owner.left(), std::max(screen.isValid() ? screen.top() : 0, y));
}

} // namespace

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
    PlaceBesideOwner(box, QApplication::activeWindow());
    box.exec();
    return box.clickedButton() == pOk ? IDOK : IDCANCEL;
}
