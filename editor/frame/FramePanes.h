#pragma once
// The frame's docking panes, the arrow dialog and the script binding as the
// frame and the documents call them. Each pane's subsystem fills it later;
// until then the operations do nothing and the queries answer "nothing".

#include <functional>
#include <memory>
#include <vector>

#include "editor/layers/LayerCtrlPane.h"
#include "editor/package/PackagePane.h"
#include "editor/palettes/ColorPalettePane.h"
#include "editor/palettes/StylePalettePane.h"
#include "editor/palettes/StylePane.h"
#include "editor/palettes/TemplatePane.h"
#include "editor/properties/PropertyPane.h"
#include "editor/styles/ArrowDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Dialog.h"

class CObjectPalettePane : public CPaneDialog {
public:
    // ---- state the frame's routes read, and what they call ----
    // The selected cell of the current page, 0 to 99; -1 for none.
    int m_nSelectedCell = -1;
    // The current page: loaded, read-only, its file, the slot each cell
    // shows, and per slot whether it holds an entry and whether it is
    // locked (slots without a row are empty and unlocked).
    BOOL m_bPageLoaded = FALSE;
    BOOL m_bPageReadOnly = FALSE;
    CString m_strPagePath;
    int m_nCellSlot[100] = {};
    std::vector<BOOL> m_bSlotFilled;
    std::vector<BOOL> m_bSlotLocked;
    BOOL IsSlotFilled(int nSlot) const
    {
        return nSlot >= 0 && static_cast<size_t>(nSlot) < m_bSlotFilled.size() && m_bSlotFilled[nSlot];
    }
    BOOL IsSlotLocked(int nSlot) const
    {
        return nSlot >= 0 && static_cast<size_t>(nSlot) < m_bSlotLocked.size() && m_bSlotLocked[nSlot];
    }
    // The slot of the selected cell; -1 without one.
    int SelectedSlot() const
    {
        return m_nSelectedCell >= 0 && m_nSelectedCell < 100 ? m_nCellSlot[m_nSelectedCell] : -1;
    }
    // The three page lists (page file names) and their files; an empty
    // file name: the list is not set up.
    CStringArray m_arrPageList[3];
    CString m_strListFile[3];
    // The page tabs: the list each comes from (0 to 2) and its position
    // there; the selected tab, -1 for none.
    struct CPageTab {
        int nList;
        int nPos;
    };
    std::vector<CPageTab> m_tabs;
    int m_nSelectedTab = -1;
    // The current page's operations.
    virtual void SetCell(int nCell, class CCptDrawObject* pObject, class CLayerCtrl* pLayerCtrl)
    {
        (void)nCell, (void)pObject, (void)pLayerCtrl;
    }
    virtual void SetCellFromClipboard(int nCell, const CString& strPagePath, int nSlot)
    {
        (void)nCell, (void)strPagePath, (void)nSlot;
    }
    virtual void UpdateCell(int nCell) { (void)nCell; }
    virtual void SelectCell(int nCell) { (void)nCell; }
    virtual void PasteCell() {}
    virtual void RenameCell() {}
    virtual void DeleteCell() {}
    // The pane's own operations. AddPage: TRUE with the new page's name.
    virtual void OnPreviousPage() {}
    virtual void OnNextPage() {}
    virtual void OnPageSettings() {}
    virtual BOOL AddPage(CString& strName) { (void)strName; return FALSE; }
    virtual BOOL SavePageList(const CStringArray& list) { (void)list; return FALSE; }
    virtual BOOL SavePaletteList(const CStringArray& list, const CString& strFile)
    {
        (void)list, (void)strFile;
        return FALSE;
    }
    // The pages again, at a tab (-1: none preferred).
    virtual void LoadPages(int nTab) { (void)nTab; }
    // A drag of a cell stops and the pane is redrawn.
    virtual void CancelDrag() {}
};

// One colour of the colour palette pages with the brush its cell is
// painted with; the brush is made when the cell is first painted.
struct CColorPaletteRecord {
    COLORREF crColor = 0;
    class QBrush* hBrush = nullptr;
};
// Deletes the GDI object the record holds, if any; the record is left
// without one.
void DeleteGdiHandle(CColorPaletteRecord* pRecord);

class CScriptDialog : public CDialogEx {
public:
    CScriptDialog() : CDialogEx(296, CSize(300, 200), u"MS UI Gothic", 9) {}
};

// The script-engine binding: loaded flag, its dialog, the show function
// with its user data and the release function called when the frame goes.
struct CCptDrawScriptCtrlWrapper {
    BOOL m_bLoaded = FALSE;
    std::function<BOOL()> m_fnLoad;
    CScriptDialog* m_pDialog = nullptr;
    std::function<void(void*)> m_fnShow;
    void* m_pShowData = nullptr;
    std::function<void()> m_fnRelease;
};
