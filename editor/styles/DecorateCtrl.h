#pragma once
// The decoration editor (dialog 241): one per decoration slot in the style
// stack. It keeps the slot it shows, a working copy of the decoration and
// the empty flag (the empty look, 0x464646, while it shows no decoration);
// its title bar makes the slot the host's current page. Its board panel is
// its child.

#include "editor/styles/BoardCtrl.h"
#include "editor/styles/StylePanel.h"

class CDecorateCtrl : public CStylePanel {
public:
    explicit CDecorateCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CDecorateCtrl() override;

    // A used slot: the decoration becomes the working copy.
    void ShowDecorate(int nIndex, const _KWK_DECORATE& decorate);
    // An empty slot with its index (its title stays clickable), or -1 (a
    // blank area of the usual height).
    void SelectDecorate(int nIndex);
    // 3H + 4gy + 2 whether empty or not.
    int GetPanelHeight() const override;
    BOOL IsEmptyPanel() const override { return m_bEmpty ? TRUE : FALSE; }

    int m_bEmpty = 1;
    int m_nIndex = 0;
    _KWK_DECORATE m_decorate;
    // 1 while this slot is the host's current page; written by the host.
    int m_bPage = 0;
    int m_bSyringe = 0;
    int m_nSizeXSpin = 0;
    int m_nSizeYSpin = 0;

    CBoardCtrl m_wndBoard;

protected:
    BOOL OnInitDialog() override;
    void OnTitleClicked() override;
};
