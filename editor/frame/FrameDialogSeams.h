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
class CCptDrawObject;
class CAutotext;

// The real-time settings of a caption: the entries (the title first, then
// the objects; null for the title), the caption's autotext data to edit,
// owned by the caller, and the reference time.
class CAutotextSettingDialog : public CDialogSeam<CAutotextSettingDialog> {
public:
    explicit CAutotextSettingDialog(QWidget* pParent = nullptr) : CDialogSeam(pParent) {}

    CStringArray m_arrItemName;
    std::vector<CCptDrawObject*> m_arrItemObject;
    CAutotext* m_pAutotext = nullptr;
    int64_t m_tmReference = 0;
};
