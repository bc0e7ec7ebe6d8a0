/*
 * Shows the application's preset gradients as a grid of preview cells and passes a double-clicked
 * one to the gradation dialog. OnInitDialog creates the cells and fills them through ShowSlot, and
 * Layout then places them, again after a resize. Both the display and the loading read a slot
 * through GradPresetSlot, so they work on a checked copy and not on the stored record.
 */
#include "editor/styles/GradationPresetCtrl.h"

#include <QResizeEvent>

#include <algorithm>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/styles/GradationDialog.h"

bool GradPresetSlot(int i, _KWK_BRUSH& brush)
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    // No application, an index out of range and an unused slot all end as a null pointer and share
    // the empty result below.
    const _KWK_BRUSH* pSlot = (pApp != nullptr && i >= 0 && i < CGradationPresetCtrl::kCells)
                                  ? pApp->m_pCustomBrush[i].get()
                                  : nullptr;
    if (pSlot == nullptr) {
        brush = GradEmptyPreset();
        return false;
    }
    // Copied before the check, so clamping never alters the stored preset.
    brush = *pSlot;
    GradCheckPreset(brush);
    return true;
}

CGradationPresetCtrl::CGradationPresetCtrl(QWidget* pParent)
    : CKwTemplateDialog(248, CSize(297, 165), u"Meiryo UI", 9, pParent)
{
}

CGradationPresetCtrl::~CGradationPresetCtrl() = default;

BOOL CGradationPresetCtrl::OnInitDialog()
{
    // The template's child style: a part of the editor, not a window.
    if (parentWidget() != nullptr && isWindow()) setWindowFlags(Qt::Widget);
    CKwTemplateDialog::OnInitDialog();
    for (int i = 0; i < kCells; ++i) {
        auto pCell = std::make_unique<CBrushPreviewStatic>(this);
        pCell->ModifyStyle(0, SS_NOTIFY);
        pCell->SetDlgCtrlID(3000 + i);
        pCell->SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) OnCellClicked(i);
            else if (nCode == STN_DBLCLK) OnCellDoubleClicked(i);
        });
        // The cells have no size until Layout runs after the loop.
        pCell->setGeometry(0, 0, 0, 0);
        pCell->show();
        m_cells[static_cast<size_t>(i)] = std::move(pCell);
        ShowSlot(i);
    }
    Layout(width());
    return TRUE;
}

void CGradationPresetCtrl::ShowSlot(int i)
{
    // The second test covers a call made before OnInitDialog has created the cell.
    if (i < 0 || i >= kCells || !m_cells[static_cast<size_t>(i)]) return;
    _KWK_BRUSH brush;
    // The result is ignored, because an empty slot is drawn too, with the record of
    // GradEmptyPreset.
    GradPresetSlot(i, brush);
    Cell(i).SetBrush(&brush);
    Cell(i).repaint();
}

void CGradationPresetCtrl::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    Layout(pEvent->size().width());
}

void CGradationPresetCtrl::Layout(int cx)
{
    // A resize before the cells exist has nothing to place, and Cell would dereference a null
    // pointer.
    if (!m_cells[0]) return;
    const int w = GradRound(40 * g_dScaleX), h = GradRound(40 * g_dScaleY);
    // A grid narrower than one cell keeps one column: the count divides
    // the slot numbers below.
    m_nColumns = std::max(cx / std::max(w - 1, 1), 1);
    // The pitch is one pixel less than the cell size, so neighbouring borders overlap, and the
    // offset of -1 puts the outer left and top borders outside the grid. At scale 1 a width of 297
    // gives 297 / 39 = 7 columns, and slot 8 lands at 38, 38.
    for (int i = 0; i < kCells; ++i)
        Cell(i).setGeometry((w - 1) * (i % m_nColumns) - 1, (h - 1) * (i / m_nColumns) - 1, w, h);
}

void CGradationPresetCtrl::OnCellClicked(int j)
{
    if (j < 0 || j >= kCells || j == m_nSelected) return;
    // The cell that loses the selection gets its own frame colour, not the one of a cell never
    // selected.
    if (m_nSelected >= 0 && Cell(m_nSelected).m_crFrame != kFrameFormer) {
        Cell(m_nSelected).m_crFrame = kFrameFormer;
        Cell(m_nSelected).Invalidate(TRUE);
        Cell(m_nSelected).repaint();
    }
    m_nSelected = j;
    if (Cell(j).m_crFrame != kFrameSelected) {
        Cell(j).m_crFrame = kFrameSelected;
        Cell(j).Invalidate(TRUE);
        Cell(j).repaint();
    }
}

void CGradationPresetCtrl::OnCellDoubleClicked(int j)
{
    _KWK_BRUSH brush;
    // An empty slot loads nothing, so a double click on it leaves the gradient being edited alone.
    if (!GradPresetSlot(j, brush)) return;
    if (auto* pDlg = dynamic_cast<CGradationDialog*>(parentWidget())) pDlg->OnPresetLoad(brush);
}
