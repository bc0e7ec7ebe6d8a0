#pragma once
// What a dialog's event filter does for the keys and the wheel that step a
// number box, where no frame stands in front of the dialog: an Up or Down
// press goes to PreTranslateMessage as the frame's key hook would send it,
// and a vertical wheel turn is read as a Windows wheel delta.

#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/Dialog.h"
#include "platform/qt/DocView.h"

constexpr UINT KW_STEP_VK_UP = 0x26;
constexpr UINT KW_STEP_VK_DOWN = 0x28;

// True when the event was an Up or Down press that the dialog took.
inline bool OfferStepKey(CDialogEx& dlg, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress) return false;
    auto* pKey = static_cast<QKeyEvent*>(pEvent);
    if (pKey->key() != Qt::Key_Up && pKey->key() != Qt::Key_Down) return false;
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = pKey->key() == Qt::Key_Up ? KW_STEP_VK_UP : KW_STEP_VK_DOWN;
    return dlg.PreTranslateMessage(&msg) != FALSE;
}

// The turn's delta as WM_MOUSEWHEEL carries it: positive away from the
// user; 0 for a sideways scroll, which is a message of its own.
inline short WheelDelta(const QWheelEvent& wheel)
{
    return static_cast<short>(std::clamp(wheel.angleDelta().y(), -32768, 32767));
}

// A vertical wheel turn given to the dialog's wheel handler, fnWheel(delta,
// screen point) standing for its OnMouseWheel; true when the handler took
// it.
template <class Fn>
bool OfferStepWheel(QEvent* pEvent, Fn&& fnWheel)
{
    if (pEvent->type() != QEvent::Wheel) return false;
    auto* pWheel = static_cast<QWheelEvent*>(pEvent);
    const short zDelta = WheelDelta(*pWheel);
    const QPoint q = pWheel->globalPosition().toPoint();
    if (zDelta == 0 || !fnWheel(zDelta, CPoint(q.x(), q.y()))) return false;
    pWheel->accept();
    return true;
}
