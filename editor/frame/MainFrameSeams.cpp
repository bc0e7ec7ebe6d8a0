// Empty bodies of the frame's handlers whose parts are not built yet. Each
// group leaves this file when its part defines the handlers in its own file.

#include "editor/frame/MainFrame.h"

// ---- the frame's own commands and notifications ----

LRESULT CMainFrame::OnViewReady(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnViewClosed(WPARAM, LPARAM) { return 0; }
