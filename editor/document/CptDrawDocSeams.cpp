// Bodies of the document's members whose parts are not built yet. Each
// group leaves this file when its part defines the members in its own file.

#include "editor/document/CptDrawDoc.h"

// ---- the file commands ----

// The package pane is not built yet, so nothing happens.
void CCptDrawDoc::OpenPackageEntry(const CString&) {}

// ---- the links to other programs ----

// Until the frame answers it, every path is a free draw file.
int CCptDrawDoc::IsSequenceDrawFileName(const CString&) { return 0; }
