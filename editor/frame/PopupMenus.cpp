#include "editor/frame/MainFrame.h"

BOOL CMainFrame::OnShowPopupMenu(CMenu* pMenuPopup) { return CMDIFrameWndEx::OnShowPopupMenu(pMenuPopup); }

BOOL CMainFrame::GetToolbarButtonToolTipText(const CMFCToolBarButton*, CString&) { return FALSE; }

BOOL CMainFrame::GetMessageString(UINT, CString&) const { return FALSE; }

void CMainFrame::InsertObjectMenu(CMenu&, int&) {}
