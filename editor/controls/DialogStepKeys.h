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
