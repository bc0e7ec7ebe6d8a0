#pragma once
// The MK_ flags of a mouse message, shared by the window classes.

#include "platform/qt/Wnd.h"

class QMouseEvent;

// The left button held, shift, control.
UINT KwMouseFlags(const QMouseEvent* p);
