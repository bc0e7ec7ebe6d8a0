#pragma once
// The editor's main frame. Until the frame part fills it, it has the
// framework's behaviour only; the members other parts already call exist
// and do nothing.

#include "platform/qt/DocView.h"

class CMainFrame : public CMDIFrameWndEx {
public:
    CMainFrame() = default;
    // The tool-bar combo boxes' lists (font names, text sizes and the other
    // tool-bar lists); filled by the tool-bar part.
    virtual void FillToolBarCombos() {}
};
