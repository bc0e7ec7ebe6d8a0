#pragma once
// The docking pane "定型" (template 219): a browser of one folder, its
// sub-folders and draw files shown as a scrolling grid of at most 50
// cells, each a thumbnail over a name. A draw file opens into the active
// caption or is laid over it; the active caption is stored over a draw file
// or under a new name; draw files (with their companion files) and folders
// are renamed, deleted and made; the tag lists and a draw file's template
// tag are edited. Thumbnails are made when their cell is first shown and
// live until the next listing. GUI thread only.

#include <QObject>

#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "platform/CString.h"
#include "platform/qt/Bars.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawDoc;
class CMenu;
struct CCmdUI;

class CTemplatePane : public CPaneDialog {
public:
    static constexpr int s_nCells = 50;

    CTemplatePane();
    ~CTemplatePane() override;

    // The pane with its controls and cells, then the first listing of
    // m_strTemplateFolder; FALSE when the pane itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;

    BOOL SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    BOOL LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;

    // ---- the model behind the grid ----
    // The folder's sub-folders and draw files; FALSE and nothing changed
    // when the path names no existing folder.
    BOOL ListFolder(const CString& strPath);
    // The scroll bar from the listing and the 50 cells from the position.
    void RefreshCells(BOOL bResetScroll);
    // The picture of one draw file; black wherever a step fails.
    void LoadThumbnail(CKWFrameBuffer* pFb, const CString& strPath);
    // The text of a draw file's cell, shortened to the static's width.
    void SetFileLabel(const CString& strPath, CCptDrawStatic* pStatic);
    // The picture of every folder cell, made into m_fbFolder.
    void MakeFolderPicture();

    // ---- the grid ----
    void LayoutControls();
    void UpdateSelection();
    // Opens what the cell shows: a folder is listed, a draw file opened
    // into the active caption (laid over it with Ctrl held).
    void OpenCell(int nCell);
    // A click on cell nCell's thumbnail or name.
    void SelectCell(int nCell);
    // A scroll code of the grid's bar; the thumb codes take nTrack.
    void OnVScroll(UINT nSBCode, int nTrack);
    // A turn of the wheel by zDelta (120 a notch); TRUE when it scrolled.
    BOOL OnMouseWheel(short zDelta);
    // The first scroll row shown.
    int GetScrollPos() const { return m_sbGrid.GetScrollPos(); }

    // ---- file operations ----
    // Each ends by listing the folder again where it changed something.
    // Renames the selected folder, or the selected draw file with every
    // file of its set; then lists again and brings the item into view.
    void OnRename();
    // Brings the item named strName (without extension, ignoring case) of
    // the folders or the files into view when it is not the item that was
    // selected and lies outside the cells shown.
    void ScrollToItem(const CString& strName, BOOL bFolder, int nPrevSelected);
    // "TS": the active caption over the selected draw file, with pictures.
    void OnSaveFile();
    // "TSA": the active caption under a new name in the folder.
    void OnSaveFileAs();
    // The selected folder or draw file (with its set) to the trash.
    void OnDeleteItem();
    // "FM": a new folder in the current folder.
    void OnNewFolder();
    // The template tags (FALSE) or the object tags (TRUE) in the tag
    // editor; OK writes the tag settings file.
    void OnEditTags(BOOL bObject);
    // The selected draw file's template tag, chosen from the template tags.
    void OnTemplateTag();
    // Starts the font-replacement tool on the selected folder.
    void OnFontChange();

    // ---- commands ----
    // A button (2401 to 2411) or menu command (menu 161); TRUE when handled.
    BOOL OnCommand(UINT nID);
    void OnUpdateCommand(CCmdUI* pCmdUI) const;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;
    // Pop-up nPopup (0 "設定", 1 "右クリックメニュー") of menu 161, the tag
    // items taken out without the template switch; FALSE without the menu.
    BOOL LoadPopup(int nPopup, CMenu& menu) const;
    // Shows it at a screen point; the chosen command runs on the pane.
    void ShowPopup(int nPopup, QPoint ptScreen);

    // The item a cell shows, or -1 beyond the listing.
    int ItemOfCell(int nCell) const;
    BOOL IsFolderItem(int nItem) const { return nItem >= 0 && nItem < static_cast<int>(m_arrFolders.size()); }
    BOOL IsFileItem(int nItem) const;
    CString ItemPath(int nItem) const;

    // ---- members, in order ----
    // The form folder, given at creation; the first listing.
    CString m_strTemplateFolder;
    CString m_strFolder;
    CStringArray m_arrFolders;
    CStringArray m_arrFiles;
    std::vector<CKWFrameBuffer> m_arrThumbs;
    CKWFrameBuffer m_fbFolder;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nVisibleCells = 0;
    int m_nThumbSize = 1;
    int m_nSelected = -1;

    CCptDrawButton m_btUp;                                          // 2401
    CCptDrawStatic m_stFolder{nullptr, SS_CENTER};                  // 2402
    CCptDrawButton m_btBrowse;                                      // 2403
    CCptDrawButton m_btSettings;                                    // 2404
    CCptDrawButton m_btOpenFolder;                                  // 2405
    CCptDrawButton m_btOpenFile;                                    // 2406
    CCptDrawButton m_btAppendFile;                                  // 2407
    CCptDrawButton m_btSaveFile;                                    // 2408
    CCptDrawButton m_btSaveFileAs;                                  // 2409
    CCptDrawButton m_btDelete;                                      // 2410
    CCptDrawButton m_btNewFolder;                                   // 2411
    CCptDrawButton m_btGrid{nullptr, BS_GROUPBOX};                  // 2412
    CCptDrawScrollBar m_sbGrid{nullptr, SBS_VERT};                  // 2413

    // One cell: thumbnail 3000 + c, name 3100 + c, the plain frame and the
    // selection frame 3200 + c.
    struct CCell {
        CImageStatic stThumb;
        CCptDrawStatic stName{nullptr, SS_CENTER | SS_NOTIFY};
        CCptDrawButton btFrame{nullptr, BS_GROUPBOX};
        CCptDrawButton btSelect{nullptr, BS_GROUPBOX};
    };
    CCell m_cells[s_nCells];

    // The thumbnail size TW x TH of m_nThumbSize at the layout scale.
    CSize ThumbSize() const;
    // The button or static of an id (2401 to 2413); null for others.
    CWnd* GetDlgItem(UINT nID);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The cell whose thumbnail or name is pWatched; -1 for none.
    int CellOfWindow(QObject* pWatched) const;
    // Lists a folder and, on success, refills the cells from the top.
    void ListAndRefresh(const CString& strPath);
    // The selected draw file opened into (bAppend: laid over) the caption.
    void OpenFile(const CString& strPath, bool bAppend);
    // The draw document of the main frame's active window, or null.
    CCptDrawDoc* ActiveCaption() const;
    // Saves the caption with its pictures; a failure shows the engine's
    // messages.
    void SaveCaption(CCptDrawDoc* pDoc, const CString& strPath);
    // Lists the current folder again and refills the cells.
    void RelistFolder(BOOL bResetScroll);
    BOOL m_bCreated = FALSE;
    // Routes the pop-ups' states and commands to the pane.
    class CRoute;
    CRoute* m_pRoute = nullptr;
};
