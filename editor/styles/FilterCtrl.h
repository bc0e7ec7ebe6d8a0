#pragma once
// The filter editor (dialog 243): one filter set of the style (the whole
// object's, slot id 99; the face's, 0; decoration slot n - 1's, n). It
// lists the used stages by name, adds a stage of a kind chosen from menu
// 157, removes the last one and opens a stage's dialog; every change is
// written into the host's record and applied with the slot's flag. Its
// height grows with the leading used stages.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/styles/StylePanel.h"

class CFilterCtrl : public CStylePanel {
public:
    explicit CFilterCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CFilterCtrl() override;

    void ShowFilter(int nSlotId, const _KWK_FILTER& filter);
    void ClearFilter();
    // Writes the set into the host's record for the slot and applies it.
    void ApplyFilter();
    // The stage's dialog on pStage with pBackup as the stage to restore on
    // a cancel after a preview; 1 when pStage is to be applied. A kind
    // without a dialog (metallic) answers 1 unchanged.
    int EditStage(_KWK_FILTER_DATA* pStage, const _KWK_FILTER_DATA* pBackup, int nIndex);
    // The used stages from stage 0, up to the first of kind 0 (0 to 5).
    int GetStageCount() const;
    // R + 2 empty, R + n (R - b + 1) + 2 with n stages: the window's
    // height, its frame included.
    int GetPanelHeight() const override;
    BOOL IsEmptyPanel() const override { return m_bEmpty ? TRUE : FALSE; }
    void RecalcLayout() override;
    // Whether the editor was created; the stage dialogs preview into it
    // and restore it only then.
    BOOL IsCreated() const { return m_bCreated; }

    // ---- what the controls do ----
    // "＋": menu 157 at the button's lower-left corner.
    void OnAdd();
    // "－": the last used stage, searched from stage 4 down.
    void OnRemove();
    // A stage of the kind (1, 3, 4) in the first empty place.
    void OnAddStage(int nKind);
    // Row i's name double-clicked or its icon clicked.
    void OnEditStage(int nIndex);
    // The menu's commands 36738 to 36741 and their enable state.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    int m_bEmpty = 1;
    _KWK_FILTER m_filter;
    int m_nSlotId = -1;

    CCptDrawButton m_btAdd;        // 4701 "＋"
    CCptDrawButton m_btRemove;     // 4702 "－"
    CCptDrawButton m_btFrame[5];   // 4704..4708
    CCptDrawStatic m_stName[5];    // 4709..4713
    CCptDrawStatic m_stInfo[5];    // 4714..4718

protected:
    BOOL OnInitDialog() override;

private:
    // 1 when some stage of the set has the kind.
    int HasStageKind(int nKind) const;
    BOOL m_bCreated = FALSE;
};

// The name a stage kind is listed by; null for a kind without one.
const char16_t* GetFilterStageName(uint32_t nKind);
// A new stage of the kind with its defaults, everything else zero.
_KWK_FILTER_DATA MakeFilterStage(uint32_t nKind);
