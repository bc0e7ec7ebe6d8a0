/*
 * Runs the registrations of the log, playout and output control windows, one after another.
 */
#include "system/base/ui/SystemUi.h"

#include "system/base/ui/LogDebugDlg.h"
#include "system/output/ui/OutputCtrlWindowsQt.h"
#include "system/playout/ui/PlayoutWindowsQt.h"

void KwStartSystemUi()
{
    CLogDebugDlg::RegisterFactory();
    KwRegisterPlayoutWindows();
    KwRegisterOutputCtrlWindows();
}
