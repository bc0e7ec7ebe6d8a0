#pragma once
// The filter editor (dialog 243): one filter set of the style (the whole
// object's, slot id 99; the face's, 0; decoration slot n - 1's, n). It
// keeps the slot id, the set and the empty flag; its height grows with the
// leading used stages.

#include "editor/styles/StylePanel.h"

class CFilterCtrl : public CStylePanel {
public:
    explicit CFilterCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CFilterCtrl() override;

    void ShowFilter(int nSlotId, const _KWK_FILTER& filter);
    void ClearFilter();
    // The used stages from stage 0, up to the first of kind 0 (0 to 5).
    int GetStageCount() const;
    // R + 2 empty, R + n (R - b + 1) + 2 with n stages: the window's
    // height, its frame included.
    int GetPanelHeight() const override;
    BOOL IsEmptyPanel() const override { return m_bEmpty ? TRUE : FALSE; }

    int m_bEmpty = 1;
    _KWK_FILTER m_filter;
    int m_nSlotId = -1;
};
