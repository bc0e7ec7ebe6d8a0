#pragma once
// What the document's own sources share: the engine settings they read,
// the log line of a document step and the post to the main window.

#include "editor/app/PaintingWait.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptDrawIni;

// The application's engine settings; the defaults when no application runs.
const CCptDrawIni& DocDrawIni();
// Whether the settings allow 3D layers ("Enable3D").
bool DocAllows3D();

// One flushed line of the document (level 0, source "Document").
void DocLog(int nType, const CString& strMessage);

// WM_COMMAND nID posted to the main window; nothing without one.
void PostCommandToMainWindow(UINT nID);
