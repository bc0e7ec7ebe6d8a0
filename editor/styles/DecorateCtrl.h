#pragma once
// The decoration editor (dialog 241): one per decoration slot in the style
// stack. It shows one slot's edge, shadow or board: its kind and variant
// (menu 156), its fill, its sizes, the shadow's direction, the edge's
// separate widths, the placement and the reference, and writes every
// committed change into the host's record and applies it. A board's
// roundness and offsets belong to its board panel, a child it shows over
// its right part. It keeps the slot it shows, a working copy of the
// decoration and the empty flag (the empty look, 0x464646, while it shows
// no decoration); its title bar makes the slot the host's current page.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/styles/BoardCtrl.h"
#include "editor/styles/StylePanel.h"
#include "editor/styles/StyleSizeField.h"

class CDecorateCtrl : public CStylePanel {
public:
    explicit CDecorateCtrl(IStyleEditorHost* pHost = nullptr, QWidget* pParent = nullptr);
    ~CDecorateCtrl() override;

    // A used slot: the decoration becomes the working copy.
    void ShowDecorate(int nIndex, const _KWK_DECORATE& decorate);
    // An empty slot with its index (its title stays clickable), or -1 (a
    // blank area of the usual height).
    void SelectDecorate(int nIndex);
    // Writes the working decoration into its slot of the host's record and
    // applies it; roundness, offsets and the slot's filter are not flagged.
    void ApplyDecorate();
    void RecalcLayout() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // 3H + 4gy + 2 whether empty or not.
    int GetPanelHeight() const override;
    BOOL IsEmptyPanel() const override { return m_bEmpty ? TRUE : FALSE; }
    // Menu 156's kind and variant commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    // ---- what the controls do ----
    // "▼": menu 156 under the title's bottom-left corner.
    void OnKindMenu();
    // A kind and variant command: the sizes converted, then applied.
    void OnKindCommand(UINT nID);
    // "M" (3), "G" (2) or "T" (1).
    void OnFillKind(int nKind);
    void OnPlacement();
    // The first (0) or second (1) size typed: kill focus or Enter.
    void OnSizeCommit(int nSize);
    // The field's text changed; a spin's step marked it for the live update.
    void OnSizeChange(int nSize);
    void OnSizeSpin(int nSize);
    void OnDirectionSelected();
    void OnDirectionTyped();
    // One wheel notch over the direction field.
    void OnDirectionWheel(int nDelta);
    // "縦横別".
    void OnSeparateWidths();
    // The gear: the board panel on top.
    void OnBoardPanel();
    void OnDetail();
    void OnTextureFile();
    void OnSyringe();

    // ---- state ----
    int m_bEmpty = 1;
    int m_nIndex = 0;
    _KWK_DECORATE m_decorate;
    // 1 while this slot is the host's current page; written by the host.
    int m_bPage = 0;
    int m_bSyringe = 0;
    int m_nSizeXSpin = 0;
    int m_nSizeYSpin = 0;

    // ---- controls ----
    CCptDrawButton m_btKind;          // 4502 "▼"
    CBrushPreviewStatic m_pvPreview;  // 4503
    CCptDrawButton m_btSingle;        // 4504 "M"
    CCptDrawButton m_btGradation;     // 4505 "G"
    CCptDrawButton m_btTexture;       // 4506 "T"
    CCptDrawComboBox m_cbPlacement;   // 4507
    CCptDrawButton m_btSyringe;       // 4508 "CP"
    CCptDrawButton m_btTextureFile;   // 4509 "..."
    CCptDrawStatic m_stSize[2];       // 4510, 4513
    CCptDrawEdit m_edSize[2];         // 4511, 4514
    CStyleSpin m_spSize[2];           // 4512, 4515
    CCptDrawStatic m_stDirection;     // 4516
    CCptDrawComboBox m_cbDirection;   // 4517
    CCptDrawButton m_btBoard;         // 4518, the gear
    CCptDrawButton m_btSeparate;      // 4519 "縦横別"

    CBoardCtrl m_wndBoard;

protected:
    int OnCreate() override;
    BOOL OnInitDialog() override;
    void OnTitleClicked() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int& Size(int nSize) { return nSize == 0 ? m_decorate.nSizeX : m_decorate.nSizeY; }
    int& SizeMark(int nSize) { return nSize == 0 ? m_nSizeXSpin : m_nSizeYSpin; }
    void ShowRows();
    void CheckKindButtons();
    void SetSpinRanges(int nLower, int nUpper);
    void StopSyringe();
    // While set, the editor writes its own controls and takes no commits.
    int m_bUpdating = 0;
};

// The kind (1 edge, 2 shadow, 3 board) and variant of a command of menu
// 156; FALSE for any other command.
BOOL GetDecorateKindCommand(UINT nID, int& nKind, int& nVariant);
