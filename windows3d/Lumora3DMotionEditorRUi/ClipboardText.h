#pragma once
// The copy and paste commands of the take page and the motion edit dialogs
// move their text through the clipboard the same way, and tell each
// failure in a box.

#include <functional>

#include "platform/CString.h"

// Puts what fnWrite writes on the clipboard as Unicode text; false after a
// failure, which a box has told.
bool MEditorCopyText(const std::function<void(CString&)>& fnWrite);

// The clipboard's Unicode text; false when it holds none, or (told in a
// box) when the clipboard cannot be opened.
bool MEditorPasteText(CString& strText);
