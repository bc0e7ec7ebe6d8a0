#pragma once
// The settings dialogs of layers and of the caption that later parts of the
// editor build, as the document's settings commands use them (dialog
// seams: see DialogSeam.h).

#include <vector>

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"

class QWidget;
class CCptDrawObject;
class CKWFrameBuffer;
class CLayer;
class CLayerCtrl;

// The long-roll details of one layer.
class CScrollDialog : public CDialogSeam<CScrollDialog> {
public:
    explicit CScrollDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nRollWidth = 0;
    int m_nRollHeight = 0;
    int m_nRollStep = 0;
    int m_nRollWait = 0;
    int m_nRollDir = 0;
    int m_nRollStartMode = 0;
    int m_nRollQuality = 0;
};
