#pragma once
// The docking pane "カラーパレット" (template 217): owns the colour
// palette, shows one tab per page over the page window, and has the entry
// label, the new gradient and new key gradient buttons and the trash button
// that entries are dragged onto to delete them. GUI thread only.

#include <QObject>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/palettes/ColorPaletteData.h"
#include "editor/palettes/ColorPalettePage.h"
#include "platform/qt/Bars.h"

class CColorPalettePane : public CPaneDialog {
public:
    CColorPalettePane();
    ~CColorPalettePane() override;

    // The pane with its controls and page; the palette is loaded. FALSE
    // when the pane itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;

    // All tabs made again from the pages, nSelect selected.
    void RebuildTabs(int nSelect);
    void Layout();
    void OnTabChange();
    // A button of the pane (2202 to 2204).
    void OnButton(UINT nID);
    BOOL IsButtonEnabled(UINT nID) const;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;
    // A colour drag stops: the mouse is released and the pane redrawn.
    virtual void CancelDrag();

    // ---- members, in order ----
    CCptDrawTabCtrl m_tabCtrl;     // 2201
    CCptDrawStatic m_stStatus;     // 2205
    CCptDrawButton m_btF;          // 2202
    CCptDrawButton m_btK;          // 2203
    CCptDrawButton m_btTrash;      // 2204
    CColorPalettePages m_pages;
    CColorPalettePage m_wndPage;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnInitDialog();
    BOOL m_bCreated = FALSE;
};
