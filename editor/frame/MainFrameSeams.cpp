// Empty bodies of the frame's handlers whose parts are not built yet. Each
// group leaves this file when its part defines the handlers in its own file.

#include "editor/frame/MainFrame.h"

// ---- the preview part ----

void CMainFrame::UpdatePreviewMonitor() {}

void CMainFrame::SendPreviewToMonitor(BOOL) {}

LRESULT CMainFrame::ShowDrawPreview(WPARAM, LPARAM) { return 0; }
