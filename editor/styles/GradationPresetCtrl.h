#pragma once
// The gradation editor's preset grid (dialog 248, a child of the editor in
// its preset group box): one cell per slot of the application's 100
// gradation presets, each a preview of the slot's fill with colour and key
// over the checkerboard. A click selects a cell, a double click loads a
// used slot into the editor. The cells keep their layout from the grid's
// top left; the editor scrolls them by moving them within the grid.

#include <memory>

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/KwTemplateDialog.h"

class QResizeEvent;

class CGradationPresetCtrl : public CKwTemplateDialog {
public:
    static constexpr int kCells = 100;
    static constexpr COLORREF kFrameNever = RGB(0x28, 0x28, 0x28);
    static constexpr COLORREF kFrameSelected = RGB(50, 110, 180);
    static constexpr COLORREF kFrameFormer = RGB(0x14, 0x14, 0x14);

    explicit CGradationPresetCtrl(QWidget* pParent = nullptr);
    ~CGradationPresetCtrl() override;

    // Slot i of the store shown again in its cell (after a store or an
    // emptying).
    void ShowSlot(int i);
    void OnCellClicked(int j);
    void OnCellDoubleClicked(int j);
    CBrushPreviewStatic& Cell(int i) { return *m_cells[static_cast<size_t>(i)]; }
    // The cell pitch and column count of the current layout.
    int GetColumns() const { return m_nColumns; }

    int m_nSelected = -1;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void Layout(int cx);

    std::unique_ptr<CBrushPreviewStatic> m_cells[kCells];
    int m_nColumns = 0;
};

struct _KWK_BRUSH;
// The record of slot i as the editor may use it: a checked copy of a used
// slot, else the transparent black of an empty one; false when empty.
bool GradPresetSlot(int i, _KWK_BRUSH& brush);
