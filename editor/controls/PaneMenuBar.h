#pragma once
// A docking pane's menu bar whose commands go straight to the main window.

#include "platform/qt/Dialog.h"

class CPaneMenuBar : public CMFCMenuBar {
public:
    explicit CPaneMenuBar(QWidget* pParent = nullptr) : CMFCMenuBar(pParent) {}
    ~CPaneMenuBar() override;

    // 1 with the bar built from the menu numbered nIDResource; 0, and no
    // window, when there is no such menu.
    int CreateFromResource(QWidget* pParent, UINT nIDResource);
};
