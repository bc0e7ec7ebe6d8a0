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

// The cut division of one layer: rows of objects with their parts and
// takes, and the list of takes.
class CCutInfoDialog : public CDialogSeam<CCutInfoDialog> {
public:
    explicit CCutInfoDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}
    struct CUT_ROW {
        CCptDrawObject* pObject = nullptr;
        UINT nNumber = 0;
        UINT nStart = 0;
        UINT nEnd = 0;
        UINT nTake = 0;
    };
    struct CUT_TAKE {
        UINT nType = 0;
        UINT nTime = 0;
    };
    CLayer* m_pLayer = nullptr;
    std::vector<CUT_ROW> m_aRows;
    std::vector<CUT_TAKE> m_aTakes;
};
