#pragma once
// The box of a type that shows modally now: the modal window itself or a
// child of it; null when none.

#include <QApplication>
#include <QWidget>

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
