#pragma once
// The box of a type that shows modally now: the modal window itself or a
// child of it; null when none. WhenShown acts on it once it shows.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template <class Box>
Box* FindModalBox()
{
    QWidget* pHost = QApplication::activeModalWidget();
    if (pHost == nullptr) return nullptr;
    if (auto* p = dynamic_cast<Box*>(pHost)) return p;
    // The boxes carry no meta-object of their own, so Qt's typed search
    // would take any dialog for them.
    for (QWidget* pChild : pHost->findChildren<QWidget*>())
        if (auto* p = dynamic_cast<Box*>(pChild)) return p;
    return nullptr;
}

// Runs act on the dialog of that type once it shows modally; gives up
// after a bounded number of looks.
template <class Dlg>
void WhenShown(std::function<void(Dlg&)> act)
{
    auto* pTimer = new QTimer;
    auto nLooks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, act, nLooks] {
        Dlg* pDlg = FindModalBox<Dlg>();
        if ((pDlg == nullptr || !pDlg->isVisible()) && ++*nLooks < 5000) return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pDlg == nullptr) return;
        // The offscreen platform does not activate a dialog as it shows.
        QApplication::setActiveWindow(pDlg->window());
        act(*pDlg);
    });
    pTimer->start(0);
}
