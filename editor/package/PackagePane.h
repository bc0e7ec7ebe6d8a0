#pragma once
// The docking pane "一括入力" (template 218, id 140): the package folder
// tree one folder at a time. Folder view lists the sub-folders with the
// commands to enter, make, rename, delete, copy and paste them; package
// view lists a package's entries as a column of thumbnails with their
// position numbers and titles, and carries the entry, output and
// registration commands that the entry commands fill. At most 50 row
// slots exist; a slot shows the row at the scroll position plus its index.
// GUI thread only.

#include <array>
#include <memory>
#include <vector>

#include <QObject>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawScrollBar.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/package/PackageFolder.h"
#include "platform/MessageTarget.h"
#include "platform/qt/Bars.h"

class CCountStatusDialog;
class CCptDrawDoc;
class CMenu;
class CPackagePane;
class CRadioInput;
class CTextInput;
class QMimeData;
struct CCmdUI;

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;

// Answers drags of files over the pane: copy for file links, nothing else;
// a drop is accepted and ignored.
class CPackagePaneDropTarget : public QObject {
public:
    explicit CPackagePaneDropTarget(CPackagePane* pPane) : m_pPane(pPane) {}
    DWORD OnDragEnter(const QMimeData* pData);
    DWORD OnDragOver(const QMimeData* pData);
    BOOL OnDrop(const QMimeData* pData);
    void OnDragLeave();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CPackagePane* m_pPane;
};

class CPackagePane : public CPaneDialog, public CPackageFolder {
public:
    static constexpr int ROW_SLOTS = 50;

    CPackagePane();
    ~CPackagePane() override;

    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;
    BOOL SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    BOOL LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID) override;
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;

    const CString& GetRootFolder() const { return m_strRootFolder; }
    // The path of the single selected entry; empty when none, several or a
    // separator are selected, and in folder view.
    virtual CString GetSelectedEntryPath() const;

    // ---- the entry commands; each returns at once, without a message, when
    // one of its conditions fails ----
    // Shows the entry of a draw-file path (loading its package when another
    // is shown); 1 when the path's folder is shown, else 0.
    virtual int OpenEntryPath(const CString& strPath);
    virtual void OnOpenEntry();
    virtual void OnOpenEntryOverlaid();
    virtual void OnNext();
    virtual void OnBack();
    virtual void OnOverwrite();
    virtual void OnSave();
    virtual void OnInsertEntry();
    virtual void OnDeleteEntries();
    virtual void OnMoveEntryUp();
    virtual void OnMoveEntryDown();
    virtual void OnCopyEntry();
    virtual void OnPasteEntry();
    virtual void OnInsertSeparator();
    virtual void OnJumpToNextSeparator();
    virtual void OnImportFiles();
    // ---- output of pictures and draw files, and the hand-off to the
    // video editor ----
    virtual void OnOutput();
    virtual void OnSendToEdius();
    // Whether the video editor owning the window takes kind 4. A program
    // here carries no version resource to read, so the answer is the one
    // for an unreadable version: true.
    static bool IsNewEdius(HWND hWnd);
    // ---- the registration commands' routes ----
    virtual void OnSaveSelected();
    virtual void OnSaveAll();
    // Checks the rows and hands them to the run of the document's mode;
    // bResume: 1 for save-all, which remembers the row it got to.
    void RegisterEntries(const std::vector<UINT>& rows, int bResume);
    void RegisterEntriesToSchedule(const std::vector<UINT>& rows, int bResume);
    void RegisterEntriesToAddresses(const std::vector<UINT>& rows, int bResume);
    // 0 free (no ".dat"), 2 protected (not writable for this user), 1 used.
    static int GetAddressState(const CString& strFolder, int nArea, int nNumber);

    // ---- the folder-view commands ----
    void OnSettingsMenu();
    void OnFolderUp();
    void OnOpenFolder();
    void OnNewFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    void OnCopyFolder();
    void OnPasteFolder();

    // ---- rows ----
    void LayoutRows();
    void RefreshRows(BOOL bReset);
    // nFlags: MK_SHIFT, MK_CONTROL as the click had them.
    void SelectEntry(int nRow, UINT nFlags);
    void UpdateSelectionMarks();
    void OpenRow(int nSlot, UINT nFlags);
    void OnDblClickTitle(int nSlot);
    void BeginDragEntries(int nRow, UINT nFlags);
    void OnVScroll(UINT nSBCode);
    void OnMouseWheel(short zDelta);
    void MakePackageThumbnail(const CString& strFolder, CKWFrameBuffer* pThumb) const;
    void MakeEntryThumbnail(const CString& strPath, CKWFrameBuffer* pThumb) const;
    // The size menu ("設定") with the radio mark on the current size.
    void BuildSizeMenu(CMenu* pMenu) const;
    void SetThumbSize(int nSize);
    // Whether a button's command may run now.
    BOOL IsCommandEnabled(UINT nID) const;
    void OnUpdatePaneCommand(CCmdUI* pCmdUI);
    // The control of an id (2301 to 2330, 3000+i, 3100+i, 3200+i); null for
    // others.
    CWnd* GetDlgItem(UINT nID) const;
    int GetScrollPos() const { return m_sbRows.GetScrollPos(); }

    // ---- members ----
    CCptDrawStatic m_stCaption;      // 2301
    CCptDrawButton m_btSettings;     // 2302
    CCptDrawButton m_btListFrame;    // 2303
    CCptDrawScrollBar m_sbRows;      // 2304
    // 2305 to 2313 and 2316 to 2330, in id order.
    std::array<CCptDrawButton, 24> m_btCommands;
    struct CRowSlot {
        CImageStatic thumb;          // 3000 + i
        CCptDrawStatic number;       // 3100 + i
        CCptDrawStatic title;        // 3200 + i
        CCptDrawButton rowFrame;
        CCptDrawButton selectFrame;
    };
    std::array<std::unique_ptr<CRowSlot>, ROW_SLOTS> m_slots;
    int m_nThumbSize = 1;            // 0 small, 1 medium, 2 large; others lay out as 1
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
    int m_nVisibleRows = 1;
    CString m_strCopyFolder;         // remembered by the folder-view copy
    CString m_strCopyEntryPath;      // remembered by the package-view copy
    CString m_strCopyEntryTitle;
    int m_nPressRow = -1;
    int m_nDragRow = -1;
    CPackagePaneDropTarget m_dropTarget;

protected:
    // The hand-off waits this long for each message, so that a video editor
    // that stopped answering cannot freeze the editor; a test of the
    // give-up waits less.
    static constexpr UINT EDITOR_LINK_TIMEOUT_MS = 5000;
    UINT m_nEditorLinkTimeoutMs = EDITOR_LINK_TIMEOUT_MS;

    int AskOperator(const CString& strText, UINT nType) override;
    void ShowFolderCaption(const CString& strName) override;
    void OnViewModeChanged() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The operator's part of the commands, which tests answer.
    virtual int RunTextInput(CTextInput* pDlg);
    virtual int RunRadioInput(CRadioInput* pDlg);
    virtual UINT TrackSizeMenu(CMenu* pMenu, int x, int y);
    virtual BOOL DragEntryFiles(const CStringArray& paths);
    virtual BOOL HasActiveDocument() const;
    // The active caption the entry commands work on; null without one.
    virtual CCptDrawDoc* GetEntryDocument() const;
    virtual void FocusActiveView();
    // The draw files chosen for import; FALSE on Cancel.
    virtual BOOL ChooseImportFiles(CStringArray& paths);
    // The registration dialog of the scene-store run: IDOK with the area,
    // first address and option chosen.
    virtual int RunRegisterAddressDialog(const CString& strFolder, const CString& strStoreName, int nArea,
                                         int nNumber, int nCount, int* pnArea, int* pnNumber, int* pnOption);
    // The skip question for one address: IDOK with *pnAnswer 0 skip, 1 skip
    // all, 2 overwrite; IDCANCEL ends the run.
    virtual int RunSkipAddressDialog(const CString& strFolder, int nArea, int nNumber, int bProtected,
                                     int* pnAnswer);

private:
    // Row under a row control, -1 for other objects; *pnKind: 0 thumbnail,
    // 1 number, 2 title, 3 frame.
    int SlotOfControl(QObject* pObject, int* pnKind) const;
    BOOL IsSelected(int nRow) const;
    void AddToSelection(int nRow);
    // Every row from nFrom to nTo, in that direction, not yet selected.
    void AddRange(int nFrom, int nTo);
    void ShowViewButtons();
    void RunButton(UINT nID);
    void ReloadCurrentFolder();
    CWnd* CommandButton(UINT nID) const;
    // Opens row r into the document and binds the document to it.
    void OpenEntryRow(CCptDrawDoc* pDoc, int r);
    // Saves the document as a new last entry; FALSE when the package is
    // full or the save failed.
    BOOL AddDocumentAsEntry(CCptDrawDoc* pDoc);
    // Inserts a row before row r and writes the list.
    void InsertRow(int r, UINT nKind, const CString& strPath, const CString& strTitle, UINT nNumber);
    void RemoveRow(int r);
    void SwapRows(int r1, int r2);
    // Every file of the entry's draw file to the trash.
    void TrashEntryFiles(const CString& strPath);
    // A registration run's step for row p: progress, selection, scroll and
    // open.
    void OpenRowForRegistration(CCountStatusDialog& progress, CCptDrawDoc* pDoc, UINT p, int nTotal, int bResume);
    // Title numbering, "SaveBefore" lines and the checks before a save;
    // FALSE when the save may not go on.
    BOOL PrepareRegisteredSave(CCountStatusDialog& progress, CCptDrawDoc* pDoc, UINT p);
    BOOL m_bCreated = FALSE;
};
