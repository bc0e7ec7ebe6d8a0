#include "editor/frame/MainFrame.h"

void CMainFrame::FillToolBarCombos() { RefillTextCombos(); }

void CMainFrame::BuildForegroundButton() {}

void CMainFrame::BuildBackgroundButton() {}

void CMainFrame::ResetEditBar() {}

void CMainFrame::ResetObjectBar() {}

void CMainFrame::UpdateModeImages() {}

void CMainFrame::UpdateCommandButtons() {}

void CMainFrame::UpdateTextToolBar() {}

void CMainFrame::UpdateTagToolBar() {}

void CMainFrame::RefillTextCombos() {}

void CMainFrame::RemoveObjectButtons3D(CMFCToolBar&) {}

void CMainFrame::UpgradeToolBars() {}

std::vector<CMFCToolBar*> CMainFrame::GetCommandBars() { return GetStoredBars(); }

void CMainFrame::UpdateModeImage(UINT, UINT, UINT, bool) {}
