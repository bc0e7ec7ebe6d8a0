#pragma once
// The colour palette's page (template 272): one page of the palette as a
// scrolling grid (or a titled list) of swatches drawn from one off-screen
// image, the entry label in the pane's status line, the drag of an entry
// onto the style pane or the pane's trash button, and the context menu's
// entry and page commands. The pane owns the palette and points the page
// at it. GUI thread only.

#include <QImage>
#include <QTimer>

#include "editor/controls/CptDrawScrollBar.h"
#include "editor/palettes/ColorPaletteData.h"
#include "platform/qt/Dialog.h"

class CColorPalettePane;
class QMouseEvent;
class QPainter;
class QResizeEvent;

class CColorPalettePage : public CDialogEx {
public:
    explicit CColorPalettePage(QWidget* pParent = nullptr);
    ~CColorPalettePage() override;

    // Clears the six layout values so the next paint lays out and builds
    // the image again.
    void ResetLayout();
    // TRUE when one of the six values changed (they are then stored).
    BOOL UpdateLayout();
    void BuildImage();
    // Screen point to the entry under it; FALSE for no entry.
    BOOL HitTest(POINT ptScreen, int& nGroup, int& nIndex) const;
    // The drag entry applied to a target of the style pane (0 face, 99
    // layered face, 1 to 12 a decoration, -1 a new one); what the style
    // control's apply returns, 0 without a drag entry.
    int ApplyEntry(int nTarget);
    static CString GetEntryLabel(const _CPP_DATA& entry);
    void ShowEntryLabel(POINT ptScreen);
    // 1 when the entry was changed (its swatch is then dropped).
    int EditColorPaletteEntry(_CPP_DATA& entry);
    // The picture of a swatch, (sw - 1) by (sh - 1).
    static QImage MakeSwatchImage(const _CPP_DATA& entry, int sw, int sh);

    // Menu 160's commands and their states.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;
    void OnPaletteCommand(UINT nID);
    BOOL IsCommandEnabled(UINT nID) const;
    void OnUpdatePaletteCommand(CCmdUI* pCmdUI) const;

    // A drag ends where it is: nothing dropped.
    void CancelDrag();

    // The scaled swatch size of the current page; 0 without one.
    int SwatchWidth() const;
    int SwatchHeight() const;
    _CPP_PAGE* CurrentPage() const;

    // ---- members, in order ----
    CCptDrawScrollBar m_sbScroll;     // 7401
    CColorPalettePages* m_pPages = nullptr;
    int64_t m_nCurrentPage = -1;
    QImage m_image;
    int64_t m_nColumns = 0, m_nRows = 0, m_nCellWidth = 0, m_nCellHeight = 0, m_nImageWidth = 0, m_nImageHeight = 0;
    int m_bDragging = 0;
    int m_nDragGroup = -1, m_nDragIndex = -1;
    int m_nContextGroup = -1, m_nContextIndex = -1;

    // The pane that hosts the page; null while it has none.
    CColorPalettePane* m_pPane = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // The right button (on its press or release, as the platform sends it)
    // and the Menu key: the page's own menu, never the frame's pane list.
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    void OnScroll(UINT nCode);
    void OnRButtonUp(POINT ptScreen);
    void DrawEntry(QPainter& painter, _CPP_DATA& entry, int x, int y, int sw, int sh);
    // Rows the groups before nGroup take at the current column count.
    int64_t RowsBefore(int nGroup) const;
    // Done: layout reset, invalidated, the palette saved to the registry.
    void Done();
    void Tabs(int nSelect);
    void NewEntry(_CPP_DATA entry);
    _CPP_DATA* ContextEntry() const;
    BOOL OverTrash(POINT ptScreen) const;
    // The cell under the point becomes the drag source; false off the cells.
    bool BeginDrag(CPoint point);
    void EndDrag();
    QPoint ToScreen(CPoint point) const;
    QTimer m_labelTimer;
};
