#pragma once
// The gradation editor (dialog 247 "グラデーションエディター"): the colour
// gradient of a fill and its key, in common or separate key mode, with the
// gradation kind and centre of each gradient, one step of undo, a reset to
// the opening record and the presets. Its openers give it a copy of a
// fill, say which editor opened it (owner kind 1 the face editor, any
// other non-zero kind a decoration editor, 0 none) and take m_brWork after
// IDOK; "適用" writes m_brWork into the owner's fill and applies it while
// the dialog stays open. GUI thread only; modal on the caller's stack.

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/styles/GradationLineStatic.h"
#include "editor/styles/GradationOps.h"
#include "editor/styles/GradationPresetCtrl.h"

class CStylePanel;

// The preview of dialog 247: the fill as the other swatches show it, with
// the centre of the edited gradient marked in red over it, and presses
// handed to the dialog for the centre drag.
class CGradationPreview : public CBrushPreviewStatic {
public:
    explicit CGradationPreview(QWidget* pParent = nullptr) : CBrushPreviewStatic(pParent) {}
    // The mark's centre in percent of the inner area; sx, sy the layout
    // scales that size its arms.
    void SetCenterMark(int nX, int nY, double sx, double sy);
    // The mark's centre in the preview's own pixels.
    CPoint GetCenterMarkPoint() const;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    int m_nX = 50, m_nY = 50;
    double m_sx = 1.0, m_sy = 1.0;
};

class CGradationDialog : public CKwTemplateDialog,
                         public CDialogTestHook<CGradationDialog>,
                         public CGradationState {
public:
    explicit CGradationDialog(const _KWK_BRUSH* pBrush, QWidget* pParent = nullptr);
    ~CGradationDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // The refresh: preview and bar, centre controls, both lines, colour
    // and key controls, entry buttons.
    void Refresh();
    // The displays an entry operation asked for.
    void RefreshFor(EGradRefresh eRefresh);
    void UpdatePreview();
    void DrawCenterMark();
    void UpdateCenterControls();
    void UpdateColorControls();
    void UpdateKeyControls();
    void UpdateEntryButtons();

    // The colour dialog for the current colour entry; bAlwaysKey also
    // re-shows the key row, as a double click on a marker does.
    void EditCurrentColor(BOOL bAlwaysKey = FALSE);
    // The number input for the key of the current key entry.
    void EditCurrentKey();
    // The colour dialog for a colour entry, the key input for a key entry.
    void EditCurrentEntry();
    void OnApply();
    void OnUndo();
    void OnReset();
    void OnPresetSave();
    void OnPresetDelete();
    // A used slot's record into the working record, as a double click on
    // its cell asks.
    void OnPresetLoad(const _KWK_BRUSH& preset);
    // The preset slot the grid selects; -1 for none.
    int GetSelectedPreset() const { return m_wndPresetGrid.m_nSelected; }
    void RepaintLines();
    void OnPresetScroll(UINT nCode, int nTrackPos = 0);
    void ScrollPresetsTo(int nPos);

    // The centre drag, in dialog pixels.
    void OnCenterPress(CPoint point);
    void OnCenterMove(CPoint point);
    void OnCenterRelease();

    BOOL OnCommand(UINT nID) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    int m_bUpdating = 0;
    int m_nOwnerKind = 0;
    CStylePanel* m_pOwner = nullptr;
    int m_bKeyPercent = 0;
    int m_bCenterDrag = 0;
    int m_bMarkerOffLine = 0;

    CCptDrawStatic m_stPreview;        // 5001
    CCptDrawButton m_btShowColor;      // 5002 "F"
    CCptDrawButton m_btShowKey;        // 5003 "K"
    CGradationPreview m_pvPreview;     // 5004
    CCptDrawStatic m_stKind;           // 5005
    CCptDrawButton m_btKind[11];       // 5006..5016
    CCptDrawStatic m_stCenter;         // 5017
    CCptDrawButton m_btCenterReset;    // 5018
    CCptDrawStatic m_stCenterX;        // 5019
    CCptDrawEdit m_edCenterX;          // 5020
    CCptDrawStatic m_stCenterY;        // 5021
    CCptDrawEdit m_edCenterY;          // 5022
    CCptDrawStatic m_stPresets;        // 5023
    CCptDrawButton m_btPresetSave;     // 5024
    CCptDrawButton m_btPresetDelete;   // 5025
    CCptDrawButton m_gbPresets;        // 5026
    CCptDrawScrollBar m_sbPresets;     // 5027
    CGradationPresetCtrl m_wndPresetGrid;  // 248, the preset cells
    CCptDrawStatic m_stSetting;        // 5028
    CCptDrawButton m_gbSetting;        // 5029
    CCptDrawStatic m_stKeyLineMark;    // 5030 "K"
    CGradationLineStatic m_wndKeyLine;    // 5031
    CBrushPreviewStatic m_pvBar;       // 5032
    CGradationLineStatic m_wndColorLine;  // 5033
    CCptDrawStatic m_stColorLineMark;  // 5034 "F"
    CCptDrawStatic m_stKeyRowMark;     // 5035 "K"
    CCptDrawEdit m_edKey;              // 5036
    CCptDrawStatic m_stKeyPos;         // 5037
    CCptDrawEdit m_edKeyPos;           // 5038
    CCptDrawStatic m_stColorRowMark;   // 5039 "F"
    CBrushPreviewStatic m_pvColor;     // 5040
    CCptDrawStatic m_stColorPos;       // 5041
    CCptDrawEdit m_edColorPos;         // 5042
    CCptDrawButton m_gbEntries;        // 5043
    CCptDrawButton m_btPrev;           // 5044 "<"
    CCptDrawStatic m_stCounter;        // 5045
    CCptDrawButton m_btNext;           // 5046 ">"
    CCptDrawButton m_btDelete;         // 5047 "D"
    CCptDrawButton m_btAdd;            // 5048 "+"
    CCptDrawButton m_btRemove;         // 5049 "-"
    CCptDrawButton m_btClear;          // 5050 "C"
    CCptDrawButton m_btSpread;         // 5051 "均"
    CCptDrawButton m_btReverse;        // 5052 "逆"
    CCptDrawButton m_btKeyCommon;      // 5053
    CCptDrawButton m_btKeySeparate;    // 5054
    CCptDrawButton m_btConvert;        // 5055 "<=>"
    CCptDrawStatic m_stSeparator;      // 5056
    CCptDrawButton m_btApply;          // 5057
    CCptDrawButton m_btUndo;           // 5058
    CCptDrawButton m_btReset;          // 5059
    CCptDrawButton m_btOK;             // IDOK
    CCptDrawButton m_btCancel;         // IDCANCEL

protected:
    BOOL OnInitDialog() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The five numeric edits; -1 for another control.
    int NumericEdit(const QObject* pObject) const;
    CCptDrawEdit* NumericEditAt(int nEdit);
    void OnEditChanged(int nEdit);
    void OnEditLeft(int nEdit);
    // A typed value into a byte of the working record: FALSE when it is
    // already there; else undo saved, stored and the preview redrawn.
    bool StoreTyped(BYTE& nField, int nValue);
    // The displays after a typed key or position: the key line alone for a
    // key entry, else both lines and the other row of the colour entry.
    void ShowTyped(bool bKeys, bool bKeyRow);
    // The edit's leading integer plus nStep written back and stored.
    void StepEdit(int nEdit, int nStep);
    void SetEditNumber(CCptDrawEdit& ed, int nValue, const char16_t* pszSuffix);
    void ClearEdit(CCptDrawEdit& ed);
    // The colour swatch shows a solid 0xAARRGGBB.
    void SetSwatch(DWORD dwColor);
    void PlaceControls();
};
