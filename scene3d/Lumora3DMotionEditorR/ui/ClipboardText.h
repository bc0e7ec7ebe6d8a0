#pragma once
// The copy commands of the take page and the motion edit dialogs put a
// text on the clipboard the same way, and tell each failure in a box.

#include <functional>

#include "platform/CString.h"

// Puts what fnWrite writes on the clipboard as Unicode text; false after a
// failure, which a box has told.
bool MEditorCopyText(const std::function<void(CString&)>& fnWrite);
