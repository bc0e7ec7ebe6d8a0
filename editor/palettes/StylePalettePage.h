#pragma once
// The style palette's page (template 269): the 100 cells of one page as a
// scrolling grid of thumbnails with titles and lock marks, and the cell
// operations that move styles between the selected objects and the page.
// The pane points it at one of its pages. GUI thread only.

#include <functional>

#include <QObject>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/palettes/StylePaletteData.h"
#include "platform/qt/Dialog.h"

class CCptDrawDoc;
class CCptDrawObject;

// The pane's nine check boxes of a partial apply, as they stand after the
// pane is made.
struct CStylePaletteApplyBoxes {
    int bAll = 1, bFont = 0, bSize = 0, bWH = 0, bOther = 0, bBase = 0, b3D = 0, bFace = 1, bDec = 1;
};

class CStylePalettePage : public CDialogEx {
public:
    explicit CStylePalettePage(QWidget* pParent = nullptr);
    ~CStylePalettePage() override;

    void UpdateCell(int nCell);
    void SelectCell(int nCell);
    void Layout();
    void TakeInFromObject();
    void ApplyToObjects();
    void RenameCell();
    void PasteCell();
    void ToggleCellLock();

    // The pane's part: its check boxes, its information area and the
    // document the commands work on (the active caption unless set).
    std::function<CStylePaletteApplyBoxes()> m_fnReadBoxes;
    std::function<void(CCptDrawObject*, int)> m_fnShowCellInfo;
    std::function<CCptDrawDoc*()> m_fnActiveDocument;

    // ---- members, in order ----
    CCptDrawScrollBar m_sbScroll;                  // 7101
    CImageStatic m_stImage[CStylePaletteData::kCellCount];      // 3000 + cell
    CCptDrawStatic m_stTitle[CStylePaletteData::kCellCount];    // 3200 + cell
    CCptDrawStatic m_stLock[CStylePaletteData::kCellCount];     // 3100 + cell
    CCptDrawButton m_btFrame[CStylePaletteData::kCellCount];
    CCptDrawButton m_btSelect[CStylePaletteData::kCellCount];
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nRowHeight = 0;
    CStylePaletteData* m_pData = nullptr;
    int m_nSelect = -1;
    CCptDrawObject* m_pCopyObject = nullptr;
    int m_nCopyLock = 0, m_nCopyText = 0, m_nCopyPicture = 0, m_nCopyFigure = 0, m_nCopyGroup = 0;
    CString m_strCopyTitle;
    int m_nCopy3D = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The Menu key: the selected cell's menu, never the frame's pane list.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    // The editors' dialog background between the cells.
    void OnPaint() override;

private:
    // The cell of one of the cell controls; -1 for another widget.
    int CellOf(QObject* pWidget) const;
    void OnScroll(UINT nCode);
    void OpenCellMenu(int nCell, QPoint ptScreen);
    void SetCellBackground(int nCell, COLORREF crBack);
    CCptDrawDoc* ActiveDocument() const;
    bool IsWritableCell(int nCell) const;
    int m_nWheelRest = 0;
};
