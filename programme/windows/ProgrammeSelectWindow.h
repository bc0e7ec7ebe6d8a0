#pragma once
// The frame shared by the two programme selection windows (CFileSelectTx,
// CFileSelectAbc): the controls of their templates, the ones made at every
// opening (programme and static lists, genre combo, guide bar), the order
// of initialisation, the layout, the line and server boxes, the button
// states, the keys seen before the dialog's own processing, closing and
// the result path. The two classes differ only by their traits and by the
// few members each adds. GUI thread only.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "programme/controls/CalendarSelect.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/data/QvsSelectWindow.h"

class CKWComboCtrl;
class CKWGuideCtrl2;
class CKWListCtrl;
class CItemCoopeRation;
class CMakeBroadcast;
class CMakeOaDate;
class CMakeProgram;
class CQvsScSelectInit;
class CQvsOrderDbPasses;
class QObject;
class QEvent;
class QContextMenuEvent;

// Which of the twins a window is.
struct QVS_SELECT_TRAITS {
    const char16_t* pszClass;    // the class name its log lines begin with
    int nVariant;                // the window variant (4 or 5)
    int nLineBoxes;              // 8: T1A..T4A, T1B..T4B; 4: T1A..T4A
    bool bNameSearch;            // edit 1217, caption 1216, clear 1094
    bool bServers;               // server boxes 1106, 1107; hidden 1214
};

// The window's view of the date typed into the three date edits: valid
// when the year is four characters, each text starts with a digit, the
// month is 1..12, the day 1..31 and the year 1970..3000 (the range of the
// current date's time value). Spaces at both ends are ignored.
struct QVS_EDIT_DATE {
    int nYear, nMonth, nDay;
};
bool QvsParseEditDate(const CString& strYear, const CString& strMonth, const CString& strDay, QVS_EDIT_DATE& date);

// The month after the given one (December is followed by January of the
// next year): 1, or 0 with the outputs untouched for a year below 1900 or
// a month outside 1..12.
int NextMonth(int nYear, int nMonth, int& nNextYear, int& nNextMonth);

class CProgrammeSelectWindow : public CKwTemplateDialog, public IQvsSelectWindow {
public:
    // One selected item (the current selection, the work list's entries).
    struct ITEM_INFO {
        int32_t Kind = 0;           // 0 location, 1 programme, 2 broadcast
        uint32_t LocationNo = 0;
        CString LocationPath;       // ends in a backslash
        CString LocationName;
        CString Program;
        CString BroadCast;
        CString Extra;              // the programme's template broadcast
    };

    // Template ids shared by 512 and 513.
    enum : int {
        IDC_GENRE_CAPTION = 1007, IDC_PLAYLIST_CAPTION = 1008, IDC_CALENDAR_CAPTION = 1009,
        IDC_MONTH2_CAPTION = 1010, IDC_DATE_BACK = 1011, IDC_MONTH1_CAPTION = 1012,
        IDC_YEAR_LABEL = 1013, IDC_MONTH_LABEL = 1014, IDC_DAY_LABEL = 1015, IDC_LINE_CAPTION = 1016,
        IDC_GENRE_COMBO = 1017, IDC_SHOW_ENDED = 1018, IDC_STATIC_TOGGLE = 1004, IDC_TODAY = 1006,
        IDC_PROG_ADD = 1019, IDC_PROG_EDIT = 1020, IDC_PROG_DELETE = 1021, IDC_DATE_ADD = 1022,
        IDC_DATE_EDIT = 1023, IDC_DATE_DELETE = 1024, IDC_STATIC_ADD = 1025, IDC_STATIC_EDIT = 1026,
        IDC_STATIC_DELETE = 1027, IDC_PROG_LIST = 1028, IDC_STATIC_LIST = 1029, IDC_PREV_MONTH = 1030,
        IDC_NEXT_MONTH = 1031, IDC_SEARCH_BACK = 1032, IDC_SEARCH_FORWARD = 1033, IDC_CALENDAR1 = 1034,
        IDC_CALENDAR2 = 1035, IDC_PROG_COPY = 1036, IDC_OPEN = 1037, IDC_YEAR = 1038, IDC_MONTH = 1039,
        IDC_DAY = 1040, IDC_SEARCH_CLEAR = 1094, IDC_SERVER1 = 1106, IDC_SERVER2 = 1107,
        IDC_LINE_FIRST = 1116, IDC_PROG_NEXT = 1211, IDC_DATE_NEXT = 1212, IDC_STATIC_NEXT = 1213,
        IDC_OPEN2 = 1214, IDC_SEARCH_CAPTION = 1216, IDC_SEARCH_EDIT = 1217,
    };
    // Messages of the created controls and the calendars.
    enum : UINT {
        WM_PROG_CLICK = 1124, WM_PROG_RCLICK = 1125, WM_STATIC_CLICK = 1126, WM_STATIC_RCLICK = 1127,
        WM_STATIC_DBLCLK = 1129, WM_GENRE_SELECT = 1137, WM_PROG_KEYMOVE = 1152, WM_GUIDE_REQUEST = 1424,
    };
    // Commands of the lists' and calendars' pop-up menus.
    enum : UINT {
        ID_SET_TEMPLATE = 32721, ID_RESET_TEMPLATE = 32722, ID_END_PROGRAM = 32723, ID_RELEASE_END = 32724,
        ID_COPY_DATE = 32725, ID_COPY_STATIC = 32726, ID_CONVERT_LINE = 32727,
    };
    static constexpr int kMinTrackX = 1024, kMinTrackY = 768;

    CProgrammeSelectWindow(UINT nIDTemplate, const QVS_SELECT_TRAITS& traits, CQvsScSelectInit* pEngine);
    ~CProgrammeSelectWindow() override;

    const QVS_SELECT_TRAITS& Traits() const { return m_traits; }

    // ---- IQvsSelectWindow
    void AddLocation(const CString& strFolder, const CString& strScFolder, const CString& strName,
                     UINT nNumber) override;
    void SetDefaultPath(int nValue) override;
    void SetSelectMode(int) override {}
    int DoModal() override;
    CString GetSelectPath() override;
    CString GetSelectSystem() override;
    void ClearSelectSystem() override {}

    // ---- button states and keys
    void JudgeButtonEnable(int nMode);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- line boxes: box i of the line table (0..7; T1A..T4A, T1B..T4B).
    // Checking a box through the window unchecks every other line box.
    void CheckLineBox(int i);
    int IsLineBoxChecked(int i) const { return m_lineBoxes[i].m_bChecked ? 1 : 0; }
    void OnLineBoxClicked(int i);

    // ---- operations that the list, calendar and broadcast code fills in
    // DataSet: here the genre combo and the location.
    virtual void DataSet();
    // Rebuilds the programme list from the folders under LocationPath and
    // selects the programme named (none when empty); 1.
    virtual int SetProgramInfo(const CString& strProgram);
    // Rebuilds the static list and both calendars' date keys from the
    // folders of the current programme.
    virtual void SetStaticInfo();
    virtual void CalendarModeSet(int nStaticMode);
    virtual void OnProgramListClick(WPARAM wParam, LPARAM lParam);
    virtual void OnProgramListRClick(WPARAM wParam, LPARAM lParam);
    virtual void OnStaticListClick(WPARAM wParam, LPARAM lParam);
    virtual void OnStaticListRClick(WPARAM wParam, LPARAM lParam);
    virtual void OnStaticListDblClk(WPARAM wParam, LPARAM lParam);
    virtual void OnCbnSelchangeCombType(WPARAM wParam, LPARAM lParam);
    virtual void OnBnClickedChkStatic();
    // Command 1018.
    void OnBnClickedChkEnd();

    // The eight line flags ("%d" each, T1A, T1B, T2A, ... T4B) and the
    // running state of a programme folder under LocationPath: 1, or 0 with
    // empty flags and the state untouched when the master is refused.
    int GetProgramLineInfo(const CString& strFolder, CString& strFlags, int& nVisible) const;
    // The item-link id and item name of a programme: 1 (also without an
    // entry), 0 when "ITEMLINK.DAT" cannot be read (the box was shown).
    int GetItemCoopeRationID(const CString& strProgram, CString& strId, CString& strItemName);
    // The programme's "SetTemplate": 1, or 0 with an empty value when its
    // master cannot be loaded.
    int GetProgramTemplate(const CString& strProgram, CString& strTemplate) const;

    // ---- opening the chosen broadcast (command 1037): ends the window
    // with OK when the selection names a broadcast holding a playlist,
    // otherwise says why and shows the programme as it now stands.
    void OnBnClickedBtnOpen();

    // ---- host notices: the line folders of a broadcast that exist are
    // handed to the engine, which keeps them for the host and posts its id.
    // Both take the location, the programme code and the broadcast name.
    void NoticeUpdateEventEx(const CString& strLocation, const CString& strProgram, const CString& strBroadcast);
    void NoticeNewProgBroadCast(const CString& strLocation, const CString& strProgram, const CString& strBroadcast);
    // The existing line folders ("...\B.T1A\") of a broadcast, in the
    // order of the window's lines.
    void CollectLineFolders(const CString& strLocation, const CString& strProgram, const CString& strBroadcast,
                            CStringArray& list) const;

    // ---- programme templates (commands 32721, 32722). UpDateTemplateInfo
    // stores the programme's template (none for an empty name) in its
    // master; true when the master was written. The Abc window also takes
    // the programme's NEXT title setting through pstrNextTitle.
    bool UpDateTemplateInfo(const CString& strProgram, const CString& strBroadcast, CString* pstrNextTitle = nullptr);
    void OnSetTemplate();
    void OnReSetTemplate();
    // The NEXT title setting into one line's "EventEx.dat": 1, or 0 after
    // the failure's log line and box.
    int UpdateNextTitle(const CString& strFile, const CString& strNextTitle);

    // ---- name search (Tx)
    void OnEnChangeEdtSearch();
    void OnBnClickedBtnClr();
    // The subfolder names of the location that pass the search text; 1.
    int SearchProgramFolder(const CString& strLocation, CStringArray& names) const;

    // ---- the calendars and the date broadcasts
    // Commands 1030 ("<") and 1031 (">"): the shown months step; the
    // selection stays. January 1970 and December 3000 are the ends.
    void OnCalendarClicked(UINT nID);
    // Command 1006: today shown and selected.
    void OnBnClickedBtnToDay();
    // STN_CLICKED of 1034 and 1035: the calendar's selection becomes the
    // other's too; without Shift its lowest day is the selected date.
    void OnStnClickedCalendarSelect();
    void OnStnClickedCalendarSelect2();
    // STN_DBLCLK of 1034 and 1035: a marked day is opened.
    void OnStnDblclickStcCalendar();
    void OnStnDblclickStcCalendar2();
    // Commands 1032 ("<<") and 1033 (">>"): the previous or next day that
    // has a broadcast of the programme.
    void OnCalendarSearchClicked(UINT nID);
    // The day-by-day search from the selected date (excluded): true with
    // the day found; false when the operator stopped it at a year's end or
    // it reached 1970 (backward) or 3000 (forward), the outputs then 0.
    bool SearchDateFolder(bool bForward, int& nYear, int& nMonth, int& nDay);
    // Commands 1022, 1023, 1024 and 1212.
    void OnBnClickedBtnAdd02();
    void OnBnClickedBtnUpd02();
    void OnBnClickedBtnDel02();
    void OnBnClickedBtnNext02();

    // ---- the static broadcasts: commands 1025, 1026, 1027 and 1213
    void OnBnClickedBtnAdd03();
    void OnBnClickedBtnUpd03();
    void OnBnClickedBtnDel03();
    void OnBnClickedBtnNext03();

    // ---- old-format broadcasts and the calendars' menu (Tx)
    // 1 when the selected broadcast is one folder without a line suffix.
    int IsBroadcastFolder() const;
    void OnContextMenu(CPoint ptScreen);
    // Command 32727.
    void OnConvertSystemFolder();

    void CalendarDateSet();
    void DefaultProgramSelect();
    // WM_DESTROY: the created controls go; the initialised flag drops.
    void OnDestroy();
    // The close box: the list's first visible row is kept, then cancel.
    void OnClose();

    // The list's first visible row, and putting it back within its range.
    int GetProgramListTopRow() const;
    void SetProgramListTopRow(int nRow);
    // The six texts of the guide bar, the site's captions put in.
    CString GuideText(int n) const;

    // ---- members (the windows' later operations read and write them)
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned
    CStringArray m_arrFolder, m_arrScFolder, m_arrName;
    std::vector<UINT> m_arrNumber;
    ITEM_INFO m_select;
    int m_nContextRow = -1;
    std::vector<ITEM_INFO> m_arrWork;
    int64_t m_tCurrent = 0;                  // the current date
    int m_nInitialized = 0;
    int m_nStaticMode = -1;
    int m_nActiveCalendar = 1;
    int m_nShowEnded = 0;
    int m_nSavedTopRow = 0;
    std::unique_ptr<CMakeProgram> m_pMakeProgram;
    std::unique_ptr<CMakeBroadcast> m_pMakeBroadcast;
    std::unique_ptr<CMakeOaDate> m_pMakeOaDate;
    CCalendarSelect m_calendar1, m_calendar2;

    // Made at every initialisation, deleted with the dialog window.
    CKWListCtrl* m_pProgramList = nullptr;
    CKWListCtrl* m_pStaticList = nullptr;
    CKWComboCtrl* m_pGenreCombo = nullptr;
    CKWGuideCtrl2* m_pGuide = nullptr;
    CItemCoopeRation* m_pItemLink = nullptr;

    // The template's controls.
    KWStatic m_staticGenre, m_staticPlaylist, m_staticCalendar, m_staticMonth2, m_staticDateBack, m_staticMonth1,
        m_staticYear, m_staticMonth, m_staticDay, m_staticLine, m_staticSearch;
    CKWEdit m_editSearch, m_editYear, m_editMonth, m_editDay;
    CKWButton m_btnShowEnded, m_btnStaticToggle, m_btnProgAdd, m_btnProgEdit, m_btnProgNext, m_btnProgCopy,
        m_btnProgDelete, m_btnDateAdd, m_btnDateEdit, m_btnDateNext, m_btnDateDelete, m_btnStaticAdd,
        m_btnStaticEdit, m_btnStaticNext, m_btnStaticDelete, m_btnToday, m_btnPrevMonth, m_btnNextMonth,
        m_btnSearchBack, m_btnSearchForward, m_btnOpen, m_btnSearchClear, m_btnOpen2, m_btnServer1, m_btnServer2;
    CKWButton m_lineBoxes[8];
    CStatic m_placeProgramList, m_placeStaticList, m_placeGenreCombo;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT nID) override;
    void OnCancel() override { OnClose(); }
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void PrepareHost(QWidget& host) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

    void Log(int nType, const CString& strText) const;
    void Log(int nLevel, int nType, const CString& strText) const;
    // "<class>::<method> " in front of a text.
    CString Named(const char16_t* pszMethod, const CString& strText) const;
    void OnSize(int cx, int cy);
    // A button's enabled state and look together, repainted.
    static void EnableButton(CKWButton& button, bool bEnable);
    void PostGuide(int nNumber);

    // ControlInit parts the twins differ in.
    virtual void InitServerBoxes() {}
    virtual void InitLineBoxes() = 0;
    // Called for commands 1106, 1107 and 1214.
    virtual void OnServerCommand(UINT) {}
    virtual void OnOpen2Command() {}
    // The ids of the line boxes the window reacts to.
    int LineBoxCount() const { return m_traits.nLineBoxes; }
    void FormatLineBox(CKWButton& box, const CString& strText, int nFontSize);
    // Step 3 of the Enter key in the date edits.
    void TakeEditDate(const QVS_EDIT_DATE& date, QWidget* pFocus);
    // The composition events of the search edit (Tx).
    void OnSearchInputMethod(QEvent* pEvent);
    // EN_SETFOCUS of a date edit.
    void OnDateEditSetFocus(CKWEdit& edit);
    // One of the three date edits, or null.
    CKWEdit* DateEditOf(const QWidget* pWidget);

public:
    // The name-search capture (Tx): whether a composition is going on, and
    // the edit's text with the last result string after it.
    int m_nComposing = 0;
    CString m_strCheck_IME;
    // The minimum tracking size (set during initialisation).
    int m_nMinTrackWidth = 0, m_nMinTrackHeight = 0;

    // A pop-up of (command, text) items (command 0: a separator) at the
    // cursor, owned by the window; the chosen command runs through
    // OnCommand.
    void ShowPopup(const std::vector<std::pair<UINT, CString>>& items);
    // Day selections of both calendars cleared (and repainted); with
    // bKeys their date keys and old-data keys too.
    void ClearCalendarDays();
    void ClearCalendarKeys();
    // Loads the window's item-link object for LocationPath: 1, or 0 after
    // the failure's log line and box.
    int LoadItemLink();
    // The cell text of an item-link id by the interface type.
    CString ItemLinkCellText(const CString& strId, const CString& strItemName) const;
    // The engine's picture of the line with flag place k (T1A 0, T1B 1,
    // T2A 2, ...), on or off.
    CString LineSkinPath(int k, bool bOn) const;
    // DataSet step 10: the default line box.
    void PickDefaultLineBox();
    // LocationPath and LocationNo of the location named LocationName; both
    // kept when no location has that name.
    void LocateLocationName();
    // Whether the old-format marks and the line conversion apply.
    bool IsOldDataOn() const;

    // ---- folder listers and the message pump of the programme operations
    // Each empties the array first. The names of the folder's sub-folders.
    static void GetSubFolderList(const CString& strFolder, CStringArray& names);
    // The names (with their suffixes) of the programme's line folders: the
    // folders matching "*.T??".
    static void GetLineFolderList(const CString& strLocationPath, const CString& strProgram, CStringArray& names);
    // Each broadcast of a programme folder's line folders once: the text of
    // a line folder's name before its first dot.
    static void GetBroadcastNameList(const CString& strFolder, CStringArray& names);
    // Handles what waits in the thread's queue; a quit request is left for
    // the application's own loop.
    static void PumpPendingMessages();
    // Commands 32723 (the programme ends) and 32724 (the mark goes).
    void OnSetEndProg(UINT nID);
    // Commands 1019 (a new programme) and 1211 (its NEXT title lines).
    void OnBnClickedBtnAdd01();
    void OnBnClickedBtnNext01();
    // 0 (told and logged) when the settings switch every page of the
    // programme editor off.
    int CheckEditorPages(const char16_t* pszMethod, const char16_t* pszText, const char16_t* pszCaption) const;
    // Command 1020: the current programme through the editor.
    void OnBnClickedBtnUpd01();
    // The order and user database passes with the window's login-ID list.
    CQvsOrderDbPasses& OrderDb();
    std::unique_ptr<CQvsOrderDbPasses> m_pOrderDb;
    // Command 1021: the selected programmes with their orders, histories,
    // item-link entries and, when asked, web template folders.
    void OnBnClickedBtnDel01();
    // Command 1036: the current programme copied under a new name.
    void OnBnClickedBtnCpy();

private:
    // A click on the first (or second) calendar as its handler takes it,
    // with Shift held or not.
    void TakeCalendarClick(bool bFirst, bool bShift);
    // The lowest selected day of the first calendar, else of the second,
    // as a date key; empty when neither has one.
    CString LowestSelectedDate() const;
    // The window's line suffixes: the fixed eight (Tx) or the configured
    // lines (Abc).
    void GetWindowLineSuffixes(CStringArray& suffixes) const;
    // Fills each named broadcast's listed lines from the programme's
    // template: 1 all done, 0 a copy stopped the run (Tx's -1; Abc stops
    // as well), -1 an extension file could not be written (told).
    int CopyFromTemplate(const CStringArray& names, const CStringArray& lines, bool bDates);
    // Whether a broadcast has none of the window's line folders (nor an
    // old-format folder) left.
    bool IsBroadcastGone(const CString& strBroadcast) const;
    // The static list's scroll offset (its first shown row), and putting
    // it back within what the list then allows.
    int KeepStaticScroll() const;
    void RestoreStaticScroll(int nTopRow);
    struct TEMPLATE_ITEM;
    void MakeControls();
    void ControlInit();
    void CreateCreatedControls();
    void FormatControls();
    void ApplyMinimumSize();

    QVS_SELECT_TRAITS m_traits;
    CRect m_rcDialog;
    QWidget* m_pModalHost = nullptr;
    bool m_bFilterInstalled = false;
    CKWEdit* m_pClickFocused = nullptr;   // the date edit a press just focused
};
