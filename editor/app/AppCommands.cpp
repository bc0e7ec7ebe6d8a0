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
    dlg.m_values = values;
    if (dlg.DoModal() != IDOK) return FALSE;
    values = dlg.m_values;
    if (pActiveView != nullptr) pActiveView->update();
    return TRUE;
}

void RunAboutBox(QWidget* pParent)
{
    CAboutDlg dlg(pParent);
    dlg.DoModal();
}
