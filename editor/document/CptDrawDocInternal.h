#pragma once
// What the document's own sources share: the engine settings they read,
// the log line of a document step and the post to the main window.

#include "editor/app/PaintingWait.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptDrawDoc;
class CCptDrawIni;

// The application's engine settings; the defaults when no application runs.
const CCptDrawIni& DocDrawIni();
// Whether the settings allow 3D layers ("Enable3D").
bool DocAllows3D();

// One flushed line of the document (level 0, source "Document").
void DocLog(int nType, const CString& strMessage);

// The engine's pre-save step on the document's caption (normalise, then
// its check, which asks the operator about what it finds), logged before
// and with its result; 0 when the save must not go on.
int DocSaveBefore(CCptDrawDoc& doc);

// WM_COMMAND nID posted to the main window; nothing without one.
void PostCommandToMainWindow(UINT nID);
