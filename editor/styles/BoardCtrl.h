#pragma once
// The board panel (dialog 242), a child of a decoration editor shown over
// its right part for a board decoration: the board's width, height,
// roundness and offsets, each a field with its spin. It keeps the slot and
// a copy of the board it shows; cleared it holds slot -1 and the empty
// decoration and its fields are disabled. A committed field is written
// into the host's record and applied with the five board values flagged.

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/styles/StylePanel.h"
#include "editor/styles/StyleSizeField.h"

// One value's label, field and spin.
struct CBoardRow {
    explicit CBoardRow(QWidget* pParent);
    CCptDrawStatic stLabel;
    CCptDrawEdit edValue;
    CStyleSpin spValue;
};

class CBoardCtrl : public CStylePanel {
public:
    explicit CBoardCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CBoardCtrl() override;

    // A decoration of kind 3 is shown and kept with its slot; any other
    // clears the panel.
    void ShowBoard(int nIndex, const _KWK_DECORATE& decorate);
    void ClearBoard();
    // Writes the working board into its slot of the host's record and
    // applies the five board values; nothing unless it is a board.
    void ApplyBoard();
    // The value of a field (0 width, 1 height, 2 roundness, 3 offset X,
    // 4 offset Y) taken when it loses the focus or on Enter.
    void OnCommit(int nField);
    void RecalcLayout() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // 3H + 4gy + 2, as the decoration editor gives it.
    int GetPanelHeight() const override;

    int m_nIndex = 0;
    _KWK_DECORATE m_decorate;

    CBoardRow m_rows[5];

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int FieldOf(QObject* pObject) const;
    // While set, the panel writes its own fields and takes no commits.
    int m_bUpdating = 0;
};
