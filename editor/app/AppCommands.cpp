#include "editor/app/AppCommands.h"

#include <QWidget>

#include "editor/app/AboutDlg.h"
#include "editor/app/NeighbourSeams.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"

void ToggleLogWindow(int& nLogWindowFlag)
{
    if (nLogWindowFlag) {
        nLogWindowFlag = 0;
        CVyrLog::CloseLogWindow();
    } else {
        nLogWindowFlag = 1;
        CVyrLog::OpenLogWindow();
    }
}

BOOL RunPrintSetup(CPrintSetupValues& values, QWidget* pActiveView, QWidget* pParent)
{
    CPrintSetup2Dialog dlg(pParent);
    dlg.m_nBackType = values.nBackType;
    dlg.m_crBackColor = values.crBackColor;
    dlg.m_strBackPath = values.strBackPath;
    dlg.m_nTop = values.nTop;
    dlg.m_nBottom = values.nBottom;
    dlg.m_nLeft = values.nLeft;
    dlg.m_nRight = values.nRight;
    dlg.m_nScroll = values.nScroll;
    if (dlg.DoModal() != IDOK) return FALSE;
    values.nBackType = dlg.m_nBackType;
    values.crBackColor = dlg.m_crBackColor;
    values.strBackPath = dlg.m_strBackPath;
    values.nTop = dlg.m_nTop;
    values.nBottom = dlg.m_nBottom;
    values.nLeft = dlg.m_nLeft;
    values.nRight = dlg.m_nRight;
    values.nScroll = dlg.m_nScroll;
    if (pActiveView != nullptr) pActiveView->update();
    return TRUE;
}

void RunAboutBox(QWidget* pParent)
{
    CAboutDlg dlg(pParent);
    dlg.DoModal();
}
