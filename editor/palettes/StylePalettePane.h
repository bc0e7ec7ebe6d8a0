#pragma once
// The docking pane "スタイルパレット" (template 215): the page tabs over the
// page control, the buttons that move styles between the selection and the
// palette, a temporary cell that keeps one style without a page, the nine
// boxes that choose what a partial apply carries, and the information area
// of the selected cell. It owns one page record per distinct page file of
// its three lists and reads them again when their files change on disk.
// GUI thread only.

#include <functional>
#include <vector>

#include <QObject>

#include "editor/controls/BrushPreviewStatic.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/CptDrawTabCtrl.h"
#include "editor/controls/PaneMenuBar.h"
#include "editor/palettes/StylePalettePage.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/qt/Bars.h"
#include "platform/qt/Wnd.h"

class CCptDrawDoc;
class CCptDrawObject;
class QTimer;

class CStylePalettePane : public CPaneDialog {
public:
    static constexpr int kDecorateRows = 12;

    CStylePalettePane();
    ~CStylePalettePane() override;

    // The pane with its menu bar, page control, timer and controls; FALSE
    // when the pane itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;
    // The nine boxes under "<profile>BasePane-<id>"; 0 without the key.
    BOOL SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    BOOL LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;

    void Layout();
    // The information area for a cell's object (or none) and its 3D flag.
    void ShowCellInfo(CCptDrawObject* pObject, int n3D);
    // A document update hint passed on by the frame.
    void OnLayerNotify(LPARAM lHint);
    BOOL IsActiveLayerMode2() const;
    // The control only a 3D layer uses.
    void Enable3DControl(BOOL bEnable);

    // ---- the command table; each does nothing when its state forbids it ----
    void TakeInFromObject() { m_wndPage.TakeInFromObject(); }
    void ApplyToObjects() { m_wndPage.ApplyToObjects(); }
    void RenameCell() { m_wndPage.RenameCell(); }
    void PasteCell() { m_wndPage.PasteCell(); }
    void OnCopyCell();
    void OnDeleteCell();
    // nKind: 0 text, 1 picture, 2 figure, 3 group.
    void OnSetDefault(int nKind);
    void OnSetDefaultText() { OnSetDefault(0); }
    void OnSetDefaultPicture() { OnSetDefault(1); }
    void OnSetDefaultFigure() { OnSetDefault(2); }
    void OnSetDefaultGroup() { OnSetDefault(3); }
    void OnTempTakeIn();
    void OnTempApplyAll();
    void OnTempApplyPart();
    void OnUpdateTakeIn(CCmdUI* pCmdUI);
    void OnUpdateApply(CCmdUI* pCmdUI);
    // Whether a button or command of the pane may run now.
    BOOL IsCommandEnabled(UINT nID) const;

    // ---- the page list ----
    // nList as the frame's commands number them: 0 common, 1 personal,
    // 2 programme.
    void OnNewPage(int nList);
    void OnAddPage(int nList);
    void OnDeletePage();
    void OnEditPage();
    // nStep: -1 forward, 1 back, within the page's own group.
    void OnMovePage(int nStep);
    void OnUpdateMovePage(CCmdUI* pCmdUI, int nStep);
    // Rebuilds the tabs and the records; nTab the tab to select, -1 to keep
    // the page shown.
    void LoadPages(int nTab);
    void ShowSelectedPage();
    // The personal list file and the page order of the current profile.
    void ReloadIfCurrentFile(const CString& strPersonalList, int nPageOrder);
    // The programme list file of a programme profile.
    void SetPaletteFile(const CString& strProgramList);
    // One of the frame's six order commands.
    void SetPageOrder(int nPageOrder);
    // Timer 200: pages whose files changed, appeared or vanished are read
    // again.
    void OnTimer(UINT_PTR nIDEvent);
    int GetTimerInterval() const;
    // The record of a path (without regard to case); null when none.
    CStylePaletteData* FindPage(const CString& strPath) const;

    // The engine INI's palette list file, given at creation: the common list.
    CString m_strPaletteIniPath;
    // The document the commands work on; the active caption unless set.
    std::function<CCptDrawDoc*()> m_fnActiveDocument;

    // ---- state the frame's routes read, kept current by the pane ----
    int m_nSelectedCell = -1;
    BOOL m_bPageLoaded = FALSE;
    BOOL m_bPageReadOnly = FALSE;
    BOOL m_bCellStored[CStylePaletteData::kCellCount] = {};
    BOOL m_bCellLocked[CStylePaletteData::kCellCount] = {};
    BOOL m_bCellCopied = FALSE;
    // The list files in the commands' order: common, personal, programme.
    CString m_strListFile[3];
    int m_nSelectedTab = -1;

    // ---- members, in order ----
    CKwImageList m_ilTabs;
    CPaneMenuBar m_wndMenuBar;
    CCptDrawButton m_btTakeIn;            // 2001
    CCptDrawButton m_btApply;             // 2002
    CCptDrawStatic m_stSeparator;         // 2003
    CCptDrawStatic m_stTempLabel;         // 2004
    CImageStatic m_stTempImage;           // 2062
    CCptDrawButton m_btTempTakeIn;        // 2005
    CCptDrawButton m_btTempApplyPart;     // 2007
    CCptDrawButton m_btTempApplyAll;      // 2006
    CCptDrawTabCtrl m_wndTab;             // 2008
    CCptDrawButton m_btGroup1;            // 2010
    CCptDrawButton m_btGroup2;            // 2021
    CCptDrawButton m_chkAll;              // 2009
    CCptDrawButton m_chkFont;             // 2011
    CCptDrawButton m_chkSize;             // 2013
    CCptDrawButton m_chkWH;               // 2015
    CCptDrawButton m_chkOther;            // 2020
    CCptDrawStatic m_stFontName;          // 2012
    CCptDrawStatic m_stFontSize;          // 2014
    CCptDrawStatic m_stWidth;             // 2016
    CCptDrawStatic m_stHeightLabel;       // 2018
    CCptDrawStatic m_stHeight;            // 2017
    CCptDrawButton m_chkBase;             // 2019
    CCptDrawButton m_chk3D;               // 2063
    CCptDrawStatic m_st3D;                // 2065
    CCptDrawButton m_chkFace;             // 2022
    CCptDrawButton m_chkDec;              // 2024
    CBrushPreviewStatic m_stFace;         // 2023
    CBrushPreviewStatic m_stLayeredFace;  // 2064
    CCptDrawStatic m_stDecName[kDecorateRows];           // 2025 + 3 row
    CCptDrawStatic m_stDecNumber[kDecorateRows];         // 2026 + 3 row
    CBrushPreviewStatic m_stDecPreview[kDecorateRows];   // 2027 + 3 row
    CCptDrawScrollBar m_sbDecorate;       // 2061
    CStylePalettePage m_wndPage;          // 269

    // The page list.
    int m_nPageOrder = 0;
    CString m_strCommonList;
    CString m_strProgramList;
    CString m_strPersonalList;
    std::vector<CString> m_aCommon, m_aProgram, m_aPersonal;
    std::vector<CString> m_aTabPath;
    std::vector<int> m_aTabGroup;   // 0 common, 1 programme, 2 personal
    std::vector<int> m_aTabIndex;
    std::vector<CStylePaletteData*> m_aPages;

    CString m_strPaletteFolder;
    CCptDrawObject* m_pTempObject = nullptr;
    int m_nTemp3D = 0;
    int m_bLayeredShown = 0;

    // The nine boxes as they stand.
    CStylePaletteApplyBoxes ReadBoxes() const;
    // How many decoration rows the last layout showed.
    int m_nDecorateRowsShown = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnInitDialog();
    void BuildTabIcons();
    void OnButton(UINT nID);
    CCptDrawDoc* ActiveDocument() const;
    // The list of a group (0 common, 1 programme, 2 personal) and its file.
    std::vector<CString>& GroupList(int nGroup);
    const CString& GroupFile(int nGroup) const;
    void SaveGroupList(int nGroup);
    // The page record of the selected tab; null without one.
    CStylePaletteData* SelectedPage() const;
    // The page after a re-read: no selection, first row, drawn again.
    void ResetShownPage();
    // The members the frame's routes read.
    void SyncRouteState();
    void ApplyTemp(bool bPart);
    // True when some entry of the three lists names the path.
    bool IsListed(const CString& strPath) const;
    BOOL m_bCreated = FALSE;
    QTimer* m_pTimer = nullptr;
};
