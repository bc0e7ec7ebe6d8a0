#pragma once
// The object palette pane (template 216, id 138): one tab per object
// palette page from three lists (the common list in the palette root's
// "管理.txt", the programme list and the personal list in their profile
// files), in the order the order mode gives, and the selected page in the
// page window. The shown page is checked for changes by other editors on a
// timer. The frame's routes read the state of the shown page below and call
// the operations. GUI thread only.

#include <QTimer>

#include <memory>
#include <vector>

#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/controls/PaneMenuBar.h"
#include "editor/palettes/ObjectPaletteData.h"
#include "editor/palettes/ObjectPalettePage.h"
#include "platform/CString.h"
#include "platform/ProfileIni.h"
#include "platform/qt/Bars.h"

class CCptDrawObject;
class CLayerCtrl;

// The lists, as the frame's page commands number them.
constexpr int OBJPALETTE_LIST_COMMON = 0, OBJPALETTE_LIST_PERSONAL = 1, OBJPALETTE_LIST_PROGRAM = 2;

// The common list of a "管理.txt": each "Page%02d" value of section "PAGE"
// that is one folder name becomes "%s\%s" of the root and the name; other
// values are skipped with a log line.
CStringArray ReadObjectPaletteCommonList(const kw::CProfileText& file, const CString& strRoot);
// A profile file's list: the "ObjPalette%02d" paths of section "Palette".
CStringArray ReadObjectPaletteProfileList(const kw::CProfileText& file);

class CObjectPalettePane : public CPaneDialog {
public:
    CObjectPalettePane();
    ~CObjectPalettePane() override;

    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;
    // Steps 2 to 6 of the start: the root folder and check interval (the
    // engine settings' at creation), the lists, the tabs and the timer.
    void Initialise(const CString& strRoot, int nInterval);

    // ---- state the frame's routes read, kept current by the pane ----
    int m_nSelectedCell = -1;
    BOOL m_bPageLoaded = FALSE;
    BOOL m_bPageReadOnly = FALSE;
    // The shown page's folder; per position its cell number, per cell
    // number whether it holds an object and whether it is protected.
    CString m_strPagePath;
    int m_nCellSlot[OBJPALETTE_CELL_MAX] = {};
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
    int SelectedSlot() const
    {
        return m_nSelectedCell >= 0 && m_nSelectedCell < OBJPALETTE_CELL_MAX ? m_nCellSlot[m_nSelectedCell] : -1;
    }
    // The three lists of full page folder paths and their files, numbered
    // as OBJPALETTE_LIST_*; an empty file: the list is not set up.
    CStringArray m_arrPageList[3];
    CString m_strListFile[3];
    CStringArray& m_arrCommon = m_arrPageList[OBJPALETTE_LIST_COMMON];
    CStringArray& m_arrPersonal = m_arrPageList[OBJPALETTE_LIST_PERSONAL];
    CStringArray& m_arrProgram = m_arrPageList[OBJPALETTE_LIST_PROGRAM];
    CString& m_strManageFile = m_strListFile[OBJPALETTE_LIST_COMMON];
    CString& m_strPersonalFile = m_strListFile[OBJPALETTE_LIST_PERSONAL];
    CString& m_strProgramFile = m_strListFile[OBJPALETTE_LIST_PROGRAM];
    // Per tab: its list and index there, and its folder path.
    struct CPageTab {
        int nList;
        int nPos;
    };
    std::vector<CPageTab> m_tabs;
    CStringArray m_arrTabPath;
    int m_nSelectedTab = -1;

    CString m_strRootFolder;
    int m_nInterval = 300;
    // 0 to 5; any other value counts as 0.
    int m_nOrderMode = 0;
    std::vector<std::unique_ptr<CObjectPaletteData>> m_arrData;
    CKwImageList m_images;
    CPaneMenuBar m_wndMenuBar;
    CCptDrawTabCtrl m_wndTab;   // 2101
    CObjectPalettePage m_wndPage;
    QTimer m_timer;             // 200

    // ---- the shown page's cells ----
    void SetCell(int nCell, CCptDrawObject* pObject, CLayerCtrl* pLayerCtrl);
    void SetCellFromClipboard(int nCell, const CString& strPagePath, int nSlot);
    void UpdateCell(int nCell);
    void SelectCell(int nCell);
    void PasteCell();
    void RenameCell();
    void DeleteCell();
    void CancelDrag();

    // ---- the pages ----
    void LoadPages(int nTab);
    void ShowCurrentPage();
    void RecalcLayout();
    // TRUE with the chosen or new page's folder path.
    BOOL AddPage(CString& strPath);
    BOOL SavePageList(const CStringArray& list);
    void LoadPaletteList(CStringArray& list, const CString& strFile);
    BOOL SavePaletteList(const CStringArray& list, const CString& strFile);
    void MovePageEarlier();
    void MovePageLater();
    void OnPreviousPage() { MovePageEarlier(); }
    void OnNextPage() { MovePageLater(); }
    void OnPageSettings();
    void SetPaletteFile(const CString& strFile);
    // The personal profile file and order mode now in force.
    void ReloadIfCurrentFile(const CString& strPersonalFile, int nOrderMode);
    // One tick of timer 200.
    void OnCheckTimer();
    // The shown page's record, or null.
    CObjectPaletteData* ShownData() const { return m_wndPage.m_pData; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void LoadTabIcons();
    CObjectPaletteData* FindData(const CString& strPath) const;
    // The page shown again from its record: no selection, all cells, the
    // top row.
    void ShowAgain();
    void SyncPageState();
    void SaveList(int nList);
    void MovePage(int nStep);
    bool m_bCreated = false;
};
