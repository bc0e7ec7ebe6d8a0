#pragma once
// Dialogs that later parts of the editor build: each carries the members
// the application layer fills and reads (dialog seams: see DialogSeam.h).
// The filter plug-in list and host come from their own room.

#include <functional>

#include "editor/controls/DialogSeam.h"
#include "editor/psplugin/KwPSPlugin.h"
#include "editor/psplugin/PsPluginSelectDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;

// The print values of the registry profile: background, margins and the
// scroll option.
struct CPrintSetupValues {
    int nBackType = 0;
    COLORREF crBackColor = 0;
    CString strBackPath;
    int nTop = 0;
    int nBottom = 0;
    int nLeft = 0;
    int nRight = 0;
    int nScroll = 0;
};

// The print settings dialog; the caller fills the values and reads them
// back after IDOK.
class CPrintSetup2Dialog : public CDialogSeam<CPrintSetup2Dialog> {
public:
    explicit CPrintSetup2Dialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    CPrintSetupValues m_values;
};
