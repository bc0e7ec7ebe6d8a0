/*
 * Carries out the log window, print setup and About commands. For print setup the application's
 * fields go into a CPrintSetupValues, RunPrintSetup lets a dialog edit them, and an OK writes them
 * back, so a cancel changes nothing at either level.
 */
#include "editor/app/AppCommands.h"

#include <QWidget>

#include "editor/app/AboutDlg.h"
#include "editor/app/CptDrawApp.h"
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
    // QWidget::update() queues the paint instead of painting at once, so OnFilePrintSetup2 has
    // stored the new values in the application before the view repaints.
    if (pActiveView != nullptr) pActiveView->update();
    return TRUE;
}

BOOL OnFilePrintSetup2(CCptDrawApp& app, QWidget* pActiveView, QWidget* pParent)
{
    CPrintSetupValues values;
    // A new print value needs a line here and a matching one after the OK; without the second the
    // user's edit is lost.
    values.nBackType = app.m_nPrintBackgroundType;
    values.crBackColor = app.m_crPrintBackgroundColor;
    values.strBackPath = app.m_strPrintBackgroundPath;
    values.nTop = app.m_nPrintMarginTop;
    values.nBottom = app.m_nPrintMarginBottom;
    values.nLeft = app.m_nPrintMarginLeft;
    values.nRight = app.m_nPrintMarginRight;
    values.nScroll = app.m_nPrintScroll;
    if (!RunPrintSetup(values, pActiveView, pParent)) return FALSE;
    app.m_nPrintBackgroundType = values.nBackType;
    app.m_crPrintBackgroundColor = values.crBackColor;
    app.m_strPrintBackgroundPath = values.strBackPath;
    app.m_nPrintMarginTop = values.nTop;
    app.m_nPrintMarginBottom = values.nBottom;
    app.m_nPrintMarginLeft = values.nLeft;
    app.m_nPrintMarginRight = values.nRight;
    app.m_nPrintScroll = values.nScroll;
    return TRUE;
}

void RunAboutBox(QWidget* pParent)
{
    CAboutDlg dlg(pParent);
    dlg.DoModal();
}
