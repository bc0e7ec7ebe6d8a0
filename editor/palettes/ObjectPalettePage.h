#pragma once
// The object palette's page (template 271): the 100 cells of one page as a
// scrolling grid of thumbnails with lock marks and titles. A filled cell is
// dragged onto the canvas of the active caption or applied to it; the cell
// commands of the pane's menu work on the selected cell. The pane owns the
// record it points the page at. GUI thread only.

#include <functional>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/palettes/ObjectPaletteData.h"
#include "platform/qt/Dialog.h"

class CCptDrawDoc;
class CCptDrawView;

class CObjectPalettePage : public CDialogEx {
public:
    explicit CObjectPalettePage(QWidget* pParent = nullptr);
    ~CObjectPalettePage() override;

    void UpdateScroll();
    void UpdateCell(int nPos);
    // -1 or a position outside 0 to 99: no selection.
    void SelectCell(int nPos);
    // The position whose cell frame holds the screen point; -1 for none.
    int CellFromPoint(CPoint ptScreen) const;
    // 1 with the canvas point (half away from zero, not snapped) when the
    // screen point lies on the canvas of the active caption view.
    int GetCanvasDropPoint(CPoint ptScreen, CPoint& ptCanvas) const;
    void PasteCell();
    void RenameCell();
    void DeleteCell();
    void ToggleCellProtect();
    // Ends a drag without dropping.
    void CancelDrag();
    // Wheel steps as the page takes them.
    void OnWheel(short zDelta);

    // The view the cells drop on and the document they are applied to; by
    // default the main window's active caption view and caption.
    std::function<CCptDrawView*()> m_fnActiveView;
    std::function<CCptDrawDoc*()> m_fnActiveDocument;
    // Called after the page's cells or selection changed.
    std::function<void()> m_fnChanged;

    CCptDrawScrollBar m_sbScroll;                         // 7301
    CImageStatic m_stImage[OBJPALETTE_CELL_MAX];          // 3000 + i
    CCptDrawStatic m_stLock[OBJPALETTE_CELL_MAX];         // 3100 + i
    CCptDrawStatic m_stTitle[OBJPALETTE_CELL_MAX];        // 3200 + i
    CCptDrawButton m_btFrame[OBJPALETTE_CELL_MAX];
    CCptDrawButton m_btSelect[OBJPALETTE_CELL_MAX];
    CObjectPaletteData* m_pData = nullptr;
    int m_nSelect = -1;
    int m_bDrag = 0;
    int m_nColumns = 1;
    int m_nRows = 1;
    // The lock picture each cell shows; 0 for none.
    UINT m_nLockPicture[OBJPALETTE_CELL_MAX] = {};

    // The cell at the position holds an object / may be changed.
    bool IsFilled(int nPos) const;
    bool IsLoaded() const { return m_pData != nullptr && m_pData->m_bLoaded; }
    bool IsWritable() const { return IsLoaded() && m_pData->m_nLock != 1; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The Menu key: the selected cell's menu, never the frame's pane list.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;

private:
    int PartOf(QObject* pWidget, int* pnBase) const;
    void Press(int nPos);
    void DoubleClick(int nPos, int nBase);
    void OpenCellMenu(QPoint ptScreen);
    void OnScroll(UINT nCode);
    void SetCellBackground(int nPos, COLORREF crBack);
    void Drop(CPoint ptScreen);
    void CopyToCaption(int nAtPoint, CPoint ptCanvas);
    CCptDrawDoc* ActiveDocument() const;
    void Changed() const;
    bool m_bCreated = false;
};
