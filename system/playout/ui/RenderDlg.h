#pragma once
// CRenderDlg: the hidden host window in which an engine connected to the
// file device renders: no caption, always on top, at (0, 0) with 480 x 270
// pixels, the cursor hidden over it, and no key reaching anything through
// it. GUI thread only.

#include "platform/qt/Dialog.h"

class CRenderDlg : public CDialogEx {
public:
    explicit CRenderDlg(QWidget* pParent = nullptr);
    ~CRenderDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    bool event(QEvent* pEvent) override;
};
