#pragma once
// The frame around one caption window.

#include "platform/qt/DocView.h"

constexpr UINT ID_CLOSE_WORKSPACE = 32770;

class CChildFrame : public CMDIChildWndEx {
public:
    CChildFrame();
    // Command 32770: closes the window as the system close does, asking
    // to save a modified caption first.
    void OnCloseWorkspace();
};
