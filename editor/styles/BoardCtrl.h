#pragma once
// The board panel (dialog 242), a child of a decoration editor shown over
// its right part for a board decoration: it keeps the slot and a copy of
// the board it shows; cleared it holds slot -1 and the empty decoration.

#include "editor/styles/StylePanel.h"

class CBoardCtrl : public CStylePanel {
public:
    explicit CBoardCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CBoardCtrl() override;

    // A decoration of kind 3 is kept with its slot; any other clears.
    void ShowBoard(int nIndex, const _KWK_DECORATE& decorate);
    void ClearBoard();
    // 3H + 4gy + 2, as the decoration editor gives it.
    int GetPanelHeight() const override;

    int m_nIndex = 0;
    _KWK_DECORATE m_decorate;
};
