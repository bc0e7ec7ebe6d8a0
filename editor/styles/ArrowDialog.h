#pragma once
// "矢印": the modeless pad of eight arrow buttons that nudges the active
// text (rotation and skew, size, spacing, or its characters' position) by
// a small or a large step per press. The main frame keeps the one pad;
// the canvas view creates its window at the first opening, then shows it
// with the mode and steps of each opening. Losing activation stores its
// placement and hides it. GUI thread only.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/KwTemplateDialog.h"

class CCptDrawDoc;

class CArrowDialog : public CKwTemplateDialog {
public:
    CArrowDialog();
    ~CArrowDialog() override;

    // One step of the active text through the engine; on success the
    // document is modified, takes its undo snapshot and updates its views.
    void ApplyArrow(int nDirection, int nStep);
    // Enter and Escape close; the arrow keys step (Ctrl: the large step)
    // and are consumed; every other key goes on to the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // 0 rotation and skew, 1 size, 2 spacing, 3 character move; -1 before
    // the first opening.
    int m_nArrowMode = -1;
    int m_nSmallStep = 1;
    int m_nLargeStep = 10;
    // The window is made on the first opening, then only shown and hidden.
    BOOL m_bCreated = FALSE;

    CCptDrawButton m_btArrow[8];   // 4001-4008: left, up, right, down, then the large steps
    CCptDrawButton m_btOK;         // 1

    // The document the pad works on: the frame's active caption.
    static CCptDrawDoc* (*s_pfnActiveDocument)();

protected:
    BOOL OnInitDialog() override;
    // Both hide the pad: its window lives as long as the frame.
    void OnOK() override;
    void OnCancel() override;
    // WA_INACTIVE (0) or an active state.
    void OnActivate(UINT nState);
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // An arrow key's direction (1 left ... 4 down), 0 for another key.
    static int ArrowDirection(WPARAM nVirtKey);
};
