#pragma once
// Settings dialogs that later parts of the editor build, with the members
// the frame's settings commands fill and read (dialog seams: see
// DialogSeam.h).

#include <cstdint>
#include <vector>

#include "editor/controls/DialogSeam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class QWidget;

// The six safe-area values of a caption, shown multiplied by 100 (dialog
// 228): X1, Y1, X2, Y2, V, H.
class CSafetySettingDialog : public CDialogSeam<CSafetySettingDialog> {
public:
    explicit CSafetySettingDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    double m_dValue[6] = {};
};
