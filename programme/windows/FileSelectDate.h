#pragma once
// The date-style playlist selection window (511, "プレイリストの選択") of
// window variant 3: a tree of the data locations, a month calendar (or the
// static view of "99999999" instead of a date) and the programmes of that
// date folder; OK hands back the chosen programme's folder. Each location's
// second path holds "PROGRAM.MST", date folders named yyyymmdd (each may
// hold its "PROGRAM.LST") and the static folder "99999999". In edit mode
// the window also makes, edits, deletes and drag-copies programmes and
// opens the display-order dialog (FileSelectDateOps.cpp).
//
// The engine makes the window once and keeps it: the location, date,
// static view and selection carry over from one opening to the next while
// the controls are made anew. GUI thread only; the timers and the search
// dialog's message arrive through the modal loop, and the busy and pending
// flags guard against re-entry only.

#include <QCalendarWidget>
#include <QColor>
#include <QDate>
#include <QTimer>

#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/KWTabCtrl.h"
#include "programme/data/QvsSelectWindow.h"
#include "programme/editors/MakeBroadcast.h"
#include "programme/editors/MakeProgram.h"
#include "programme/windows/SortProgram.h"
#include "system/base/ProgramListData.h"

class CFileSelectDate;
class CFindProgramDialog;
class CImageList;
class CQvsScSelectInit;
class IQvsDriveTypes;

// The window's rows: painted in the window's colours, the cells of a
// programme without its folder in grey; a double click goes to the window.
class CFileSelectDateList final : public CListCtrl {
public:
    explicit CFileSelectDateList(CFileSelectDate& owner);
    // The colours custom draw gives a row: (text, background).
    std::pair<COLORREF, COLORREF> RowColours(int nRow);

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* pCD) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    CFileSelectDate& m_owner;
    bool m_bPressed = false;
    CPoint m_pressAt;
};

// The month calendar: no today label, one month per step, only the
// broadcast day marked (circled); its colours follow the static view.
class CFileSelectDateCalendar final : public QCalendarWidget {
public:
    struct COLOURS {
        QColor back, monthBack, text, titleBack, titleText;
    };
    CFileSelectDateCalendar();
    void SetToday(const QDate& date);
    QDate GetToday() const { return m_today; }
    void SetColours(const COLOURS& colours);
    const COLOURS& GetColours() const { return m_colours; }

protected:
    void paintCell(QPainter* pPainter, const QRect& rect, QDate date) const override;

private:
    QDate m_today;
    COLOURS m_colours;
};

class CFileSelectDate : public CKwTemplateDialog, public IQvsSelectWindow {
public:
    static constexpr UINT IDD = IDD_QVS_FILESELECT_DATE;
    enum : int {
        IDC_TREE = 1000, IDC_LIST = 1001, IDC_PATH = 1002, IDC_CALENDAR = 1003, IDC_STATIC_VIEW = 1004,
        IDC_SHOW_UNCREATED = 1005, IDC_TODAY = 1006,
        IDC_MAKE_FOLDER = 6, IDC_NEW = 8, IDC_MODIFY = 10, IDC_DELETE = 12, IDC_ORDER = 13, IDC_FIND = 15,
    };
    enum : UINT { WM_FIND_NEXT_PROGRAM = 0x0400 + 7 };
    enum : UINT { TIMER_RELOAD = 1026, TIMER_PENDING = 1027 };
    // The playlist extension; no menu or button of the window offers it.
    enum : UINT { ID_PLAYLIST_EXTEND = 32717 };
    enum : int { IDC_NODROP = 12022, IDC_ARROW_CURSOR = 12023, IDC_DRAGGING = 12024 };
    static constexpr int kExtendProgressId = 12027;

    // This window's record: the selection and the rows a command acts on.
    struct ITEM_INFO {
        int Kind = 0;          // 1 programme, 2 broadcast; the selection: 1 when a programme is selected
        int LocationNo = 0;    // position in the location arrays
        CString OaDate;        // yyyymmdd or "99999999"
        CString Program;
        CString BroadCast;
        CString Title;
        CString ProgramPath;   // the selection only: date folder "\" programme folder
        int HideUncreated = 0; // the selection only: 1 while "未作成を表示" is off
    };

    explicit CFileSelectDate(CQvsScSelectInit* pEngine = nullptr);
    ~CFileSelectDate() override;

    // ---- the engine's side
    void AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                     UINT nNumber) override;
    void SetDefaultPath(int nPosition) override;
    void SetSelectMode(int nMode) override { m_nSelectMode = nMode; }
    int DoModal() override;
    CString GetSelectPath() override;
    CString GetSelectSystem() override { return CString(); }
    void ClearSelectSystem() override {}

    // ---- the tree, the calendar and the list
    void FillLocationTree();
    CString GetItemFolder(HTREEITEM hItem) const;
    int IsOtherLocation(HTREEITEM hItem, const ITEM_INFO& item) const;
    int RefreshProgramList(int nForce);
    void OnListItemChanged(const NMLISTVIEW& change);
    void OnListDblClk(int nItem);
    void OnStaticView();
    void OnTodayReset();
    void ApplySelectMode();
    void OnTimer(UINT nID);
    // Message 1031: the next programme whose title holds the search text.
    void FindNextProgram();
    // Button 15: the search dialog, made on first use, run modally.
    void OpenSearchDialog();
    // The row's "ID" text and image.
    CString GetRowId(int nRow) const;
    int GetRowImage(int nRow) const;

    // ---- the programme operations (FileSelectDateOps.cpp)
    void OnMakeFolder();
    void OnNewProgram();
    void OnModifyProgram();
    void OnDeletePrograms();
    void OpenDisplayOrder(int nLocation);
    // The pop-up menu, tracked at the cursor.
    void OnListRClick();
    void OnExtendCommand();
    // 1 run to its end or stopped, 0 without its working objects.
    int ExtendPlaylists(const std::vector<ITEM_INFO>& items);
    int DeleteItem(const ITEM_INFO& item);
    int DoDelete(const std::vector<ITEM_INFO>& items);
    // The number of programmes the engine worked on.
    int DropCopy(HTREEITEM hItem, const std::vector<ITEM_INFO>& items);
    void OnListBeginDrag(int nRow);
    void OnDragMove(const CPoint& ptScreen);
    void OnDragEnd(const CPoint& ptScreen);
    // Whether an edit that ended with OK changed what the list shows.
    static bool EditChangesList(bool bLinkBefore, bool bLinkAfter, const CString& strEditedTitle,
                                const CString& strRowTitle, const CString& strEditedFolder,
                                const CString& strRowFolder, const CString& strRowDate,
                                const CString& strShownDate, bool bCalendar);

    // ---- state the tests read
    int GetCursorId() const { return m_nCursor; }
    int IsDragging() const { return m_nDragging; }
    const std::vector<ITEM_INFO>& GetWorkList() const { return m_workList; }
    CSortProgram& GetSortDialog() { return m_dlgSort; }
    // The extension files the last ExtendPlaylists loaded.
    const CStringArray& GetExtendedFiles() const { return m_arrExtended; }
    const ITEM_INFO& GetCurrent() const { return m_current; }
    CTreeCtrlEx& GetTree() { return m_tree; }
    CFileSelectDateList& GetList() { return m_list; }
    CFileSelectDateCalendar& GetCalendar() { return m_calendar; }
    CKWButton& GetButton(int nID);
    KWStatic& GetPathLabel() { return m_path; }
    CProgramListData& GetProgramList() { return m_programs; }
    CFindProgramDialog* GetSearchDialog() const { return m_pFindDialog.get(); }
    // Made when absent, with the engine set.
    CFindProgramDialog& SearchDialog();
    void SetDriveTypes(const IQvsDriveTypes* pTypes) { m_pDriveTypes = pTypes; }
    bool IsReloadTimerActive() const { return m_timerReload.isActive(); }
    bool IsPendingTimerActive() const { return m_timerPending.isActive(); }
    int64_t GetLastRefresh() const { return m_nLastRefresh; }
    CMakeProgram& GetProgramEditor() { return m_dlgProgram; }
    CMakeBroadcast& GetBroadcastEditor() { return m_dlgBroadcast; }

    BOOL OnCommand(UINT nID) override;

    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    bool IsEdit() const;
    bool IsLocked() const;
    void EnableButton(CKWButton& button, bool bEnable);
    void ApplyEnabling(bool bExists);
    void ApplyWbxMode();
    bool AnySelectedHasFolder() const;
    void SetCalendarColours(bool bStatic);
    void AddLocationRoot(const CString& strRoot, int nPosition);
    CString SecondPath(int nPosition) const;
    void StopTimers();
    ITEM_INFO ItemOfRow(int nRow) const;
    // The selected row with the focus, -1 when none has it.
    int FocusedSelectedRow() const;
    void SetCursorId(int nId);
    void EndDrag();
    HTREEITEM TreeItemAt(const CPoint& ptScreen, QPoint* pptTree) const;
    void RunProgramEditor();

public:
    // Members in the order the window keeps them.
    CTreeCtrlEx m_tree;
    CFileSelectDateList m_list;
    CFileSelectDateCalendar m_calendar;
    CProgramListData m_programs;
    int m_nRefreshPending = 0;
    int m_nRefreshBusy = 0;
    KWStatic m_path;
    CKWButton m_buttons[11];   // OK, Cancel, 1004, 1005, 6, 8, 10, 12, 13, 15, 1006
    CStringArray m_arrLocationPaths;
    CStringArray m_arrSecondPaths;
    CStringArray m_arrNames;
    int m_nDragging = 0;
    ITEM_INFO m_current;
    SYSTEMTIME m_calendarDate{};
    std::vector<ITEM_INFO> m_workList;
    std::vector<ITEM_INFO> m_copyList;
    CMakeProgram m_dlgProgram;
    CMakeBroadcast m_dlgBroadcast;
    CSortProgram m_dlgSort;
    std::unique_ptr<CFindProgramDialog> m_pFindDialog;
    int m_nSelectMode = 0;
    int64_t m_nLastRefresh = 0;
    CString m_strLocationName;

private:
    const IQvsDriveTypes* m_pDriveTypes = nullptr;
    QTimer m_timerReload;
    QTimer m_timerPending;
    bool m_bColumns = false;
    std::unique_ptr<CImageList> m_pDragImage;
    int m_nCursor = IDC_ARROW_CURSOR;
    CStringArray m_arrExtended;
};
