#pragma once
// The box of a type that shows modally now: the modal window itself or a
// child of it; null when none. WhenShown acts on it once it shows. The
// commands of a pop-up menu an action shows, and the Menu key's request.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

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

// The commands of the pop-up menu that open shows, in order, the menu
// closed again; empty when none showed.
inline std::vector<UINT> CommandsOfPopupShownBy(const std::function<void()>& open)
{
    struct CSeen {
        bool bLooked = false;
        std::vector<UINT> commands;
    };
    // Shared: a look that has not run by the return must not write into a
    // caller's gone vector.
    auto pSeen = std::make_shared<CSeen>();
    QTimer::singleShot(0, [pSeen] {
        pSeen->bLooked = true;
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator()) pSeen->commands.push_back(pAction->data().toUInt());
            pMenu->close();
        }
    });
    open();
    for (int i = 0; i < 1000 && !pSeen->bLooked; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return pSeen->commands;
}

// The Menu key's request as the platform sends it to the focus window.
inline void SendMenuKeyRequest(QWidget& to)
{
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(0, 0), to.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&to, &request);
}
