#pragma once
// The application's own menu commands: the log window (36481) and the
// print settings (32836). The application object keeps the values; these
// do the work on them.

#include "editor/app/NeighbourSeams.h"
#include "editor/export/PrintSetup2Dialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;
class CCptDrawApp;

constexpr UINT ID_LOG_WINDOW = 36481;
constexpr UINT ID_FILE_PRINT_SETUP2 = 32836;
constexpr UINT ID_APP_ABOUT = 57664;

// Flips the flag: closes the log window when it was open, else opens it.
void ToggleLogWindow(int& nLogWindowFlag);

// Shows the print settings with the values; on OK they take the dialog's
// values and the active view (when there is one) is repainted whole.
// TRUE on OK.
BOOL RunPrintSetup(CPrintSetupValues& values, QWidget* pActiveView, QWidget* pParent = nullptr);

// Command 32836 on the application's print values of the registry profile.
BOOL OnFilePrintSetup2(CCptDrawApp& app, QWidget* pActiveView, QWidget* pParent = nullptr);

// The About box, modal.
void RunAboutBox(QWidget* pParent = nullptr);
