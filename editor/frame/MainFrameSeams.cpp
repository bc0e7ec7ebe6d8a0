// Empty bodies of the frame's handlers whose parts are not built yet. Each
// group leaves this file when its part defines the handlers in its own file.

#include "editor/frame/MainFrame.h"

// ---- the tool-bar part ----

void CMainFrame::FillToolBarCombos() {}

void CMainFrame::BuildForegroundButton() {}

void CMainFrame::BuildBackgroundButton() {}

void CMainFrame::ResetEditBar() {}

void CMainFrame::ResetObjectBar() {}

void CMainFrame::UpdateModeImages() {}

// ---- the frame's own commands and notifications ----

LRESULT CMainFrame::OnViewReady(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnViewClosed(WPARAM, LPARAM) { return 0; }
