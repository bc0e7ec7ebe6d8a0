/*
 * Routes the close-workspace command of a caption window to CloseFrame.
 */
#include "editor/frame/ChildFrame.h"

CChildFrame::CChildFrame()
{
    setAutoFillBackground(true);
    m_cmdTarget.OnCommand(ID_CLOSE_WORKSPACE, [this] { OnCloseWorkspace(); });
}

void CChildFrame::OnCloseWorkspace() { CloseFrame(); }
