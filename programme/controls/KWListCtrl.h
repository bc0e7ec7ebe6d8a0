#pragma once
// The grid list of the programme-selection windows and the drop-down list:
// a dark table drawn entirely by the control, over columns with titles,
// kinds, pictures and filter expressions and rows of cell texts with their
// pictures, checks and colours. Owners create it over a placeholder, set
// its public members directly and fill it through the operations below.
//
// Two re-entrant locks guard the model against the picture workers: the
// list lock (rows, columns and the image cache) and the image lock; a
// worker takes both, the list lock first. Workers decode and fit a file
// into a frame buffer and hand it to the window's thread, which makes the
// cell picture: only that thread touches pictures shown on screen.

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

class CButton;
class CDC;
class QKeyEvent;
class QTimer;
class CEdit;
class CImageList;
class CKWFrameBuffer;
class CKWListCtrl;
struct CKwImageList;

// The pending picture of one cell, owned by the cell until a worker takes it.
struct LISTIMAGEREQUEST {
    CKWListCtrl* pList = nullptr;
    int64_t nRow = 0;
    int64_t nColumn = 0;
    int nImagePlace = 0;
    int nWidth = 0;
    int nHeight = 0;
    bool bNoCache = false;
    CString strPath;
};

// A picture of the list (the stand-in of a bitmap handle): opaque pixels;
// a cell picture with a mask is drawn through it (AND, then OR).
using KWLISTBITMAP = std::unique_ptr<QImage>;

struct KWLISTCOLUMN {
    int nWidth = 100;
    int nKind = 0;        // 0 text, 1 button centred, 2 editable, 3 button right, 4 button left,
                          // 5 check, 6 row check, 99 text whose header ignores clicks
    int nSort = 0;        // 0 unsorted, 1 ascending, -1 descending
    int nAlign = 0;       // 0 left, 1 right, 2 centred
    UINT nClickMessage = 0;
    UINT nButtonMessage = 0;
    UINT nDblClkMessage = 0;
    CString strTitle;
    CString strFilter;
    KWLISTBITMAP pImage[6];   // buttons: normal, hover, pressed, disabled; checks: unchecked, checked
    int64_t nHoverRow = -1;
    int64_t nPressRow = -1;
    bool bSeparator = false;
    CString strGroupTitle;
    int64_t nTag = 0;
    bool bPassword = false;
    int nImageIndent = 0;
};

// One cell's state beside its text.
struct KWLISTCELL {
    KWLISTBITMAP pImage;
    KWLISTBITMAP pMask;
    std::unique_ptr<LISTIMAGEREQUEST> pRequest;
    UINT nCheck = 0;
    UINT nImagePlace = 0;   // 0 before the text, 1 after, else not drawn
    COLORREF crBack = 0;    // 0: none
    COLORREF crText = 0xFFFFFF;   // 0xFFFFFF: none
    UINT nButtonEnable = 1;
};

struct KWLISTITEM {
    std::vector<CString> arrText;
    std::vector<KWLISTCELL> arrCell;
    CString strGroup;
    CString strCaption;
    bool bMark = false;
    bool bOwnBack = false;
    bool bVisible = true;
    bool bDisabled = false;
    // A frame drawn around the whole row (the owner's mark of a row that
    // differs in kind, such as data of an old format).
    bool bFrame = false;
    COLORREF crFrame = 0;
    COLORREF crBack = 0;
    COLORREF crText = 0xFFFFFF;
    int64_t nInsertIndex = 0;
    int64_t nData = 0;   // the owner's, not used by the list

    // Every cell array at least nColumns long, new cells with their defaults.
    void Pad(size_t nColumns);
};

class CKWListCtrl : public CDialogEx {
public:
    static constexpr UINT IDD = 516;
    static constexpr UINT IDC_ROW_DRAG = 1045;
    static constexpr UINT IDC_COLUMN_DRAG = 1046;
    static constexpr UINT IDC_CELL_EDIT = 1047;
    static constexpr int kImageCacheSize = 10;

    explicit CKWListCtrl(QWidget* pParent = nullptr);
    // Waits for every picture worker before anything they use goes.
    ~CKWListCtrl() override;

    int InsertColumn(int nPos, const CString& strTitle, int nAlign, int nWidth, UINT nDblClkMessage = 0,
                     bool bSeparator = false, const CString& strGroupTitle = CString(), int64_t nTag = 0);
    int64_t AddItem(int64_t nPos, const CString& strText, const CString& strGroup = CString(),
                    const CString& strCaption = CString());
    bool SetItemText(int64_t nRow, int64_t nColumn, const CString& strText);
    CString GetItemText(int64_t nRow, int64_t nColumn) const;
    bool SetItemImage(int64_t nRow, int64_t nColumn, const CString& strPath, int nReserved, int nWidth,
                      int nHeight);
    // A cell's picture as already fitted (a copy of another cell's, say);
    // false when the cell does not exist.
    bool SetItemBitmap(int64_t nRow, int64_t nColumn, const QImage& image);
    // A copy of a cell's picture; null when it has none.
    QImage GetItemBitmap(int64_t nRow, int64_t nColumn) const;
    bool SetItemIcon(int64_t nRow, const CKwImageList* pImageList, int nImage);
    void SetItemFont(int nSize, const CString& strFace);
    bool SetSelect(int64_t nRow, bool bSelect);
    int64_t GetSelectedItem() const;
    bool GetSelectedItems(std::vector<UINT>* pItems) const;
    bool DeleteItem(int64_t nRow);
    bool DeleteSelectedItems();
    void DeleteAllItems();
    void RedrawItem(int64_t nRow);
    int64_t HitTest(CPoint point, bool bScreen = false) const;
    int GetCountPerPage() const;
    int GetTextWidth(const CString& strText) const;
    void AutoFitColumn(int nColumn);
    void ApplyFilter();
    int64_t FilterColumn(int nColumn);
    void SortItems();
    void MarkSelection();
    void RestoreSelection();

    // The tools' helpers over the cell colours and the geometry.
    bool SetCellColor(int64_t nRow, int64_t nColumn, COLORREF cr);
    bool ResetCellColor(int64_t nRow, int64_t nColumn);
    int64_t RowFromPoint(CPoint point, bool bScreen = false) const { return HitTest(point, bScreen); }
    int ColumnFromPoint(CPoint point, bool bScreen = true) const;

    // The picture worker's procedure: 1 with the picture handed over, 0
    // otherwise; takes the request. Starting one is StartImageWorker.
    unsigned LoadImageThread(std::unique_ptr<LISTIMAGEREQUEST> pRequest);
    void StartImageWorker(std::unique_ptr<LISTIMAGEREQUEST> pRequest);
    // Joins every worker started; their pictures are then posted, not yet
    // delivered. The window's thread only.
    void WaitForImageWorkers();

    // Scroll bar visibility and metrics from the rows, columns and size.
    void UpdateScrollBars();
    void UpdateScrollMetrics();
    // The row on the first line (-1 when none), as painting lays it out.
    int GetTopIndex() const;

    std::recursive_mutex& ListLock() const { return m_csList; }

    // Painting.
    void DrawList(CDC& dc);
    int DrawCellText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, COLORREF crText, int nAlign,
                     int nSize, const CString& strFace) const;
    int DrawWrappedText(CDC& dc, const RECT& rc, const CString& strText, COLORREF crBack, int nSize,
                        const CString& strFace) const;
    void DrawHeaderTitle(CDC& dc, const RECT& rc, const CString& strText, int nSize) const;
    // What a group line above the row shows, and what a cell shows in place
    // of its text (running number, password dots).
    CString GroupLineText(int64_t nRow) const;
    CString CellDisplayText(int64_t nRow, int nColumn, int64_t nNumber) const;

    // Scrolling: one step each, false when nothing moved.
    bool ScrollLeft();
    bool ScrollRight();
    bool ScrollUp();
    bool ScrollDown();
    // The repeat timers 100 to 170, one tick; Qt timers call it every 30 ms.
    void OnTimer(UINT nIDEvent);
    // A press on a scroll bar (true when the point was on one).
    bool OnScrollBarPress(CPoint point);
    bool IsTimerRunning(UINT nIDEvent) const;
    bool HasCapture() const { return m_bCapture; }

    // The drag watch (timer 200): restarted whenever the pointer moved
    // during a row drag, or over the list while something is dragged from
    // outside (the system asks the window under the pointer about every
    // such move); a resting pointer scrolls in the bands at the top and the
    // bottom of the rows, or selects the row under it.
    void OnNcHitTest(CPoint pointScreen);
    void RestartDragWatch(CPoint pointScreen);

    // Input: a left click or double click, a right click, a key on its way
    // to the list (TRUE when the list took it).
    void OnClick(CPoint point, bool bDouble);
    void OnRightClick(CPoint point);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Commands 1045 and 1046, posted by the paint that saw the request.
    void OnBeginRowDrag();
    void OnBeginColumnDrag();
    // The drag images, shown on the desktop at the pointer.
    void BeginRowDrag();
    void BeginColumnDrag();
    const CImageList* GetRowDragImage() const { return m_pRowDragImage.get(); }
    const CImageList* GetColumnDragImage() const { return m_pColumnDragImage.get(); }
    // A key press as the key-down message PreTranslateMessage takes (TRUE
    // when taken); the list's own keys and its editor's come through here
    // where no main frame pre-translates them.
    BOOL PreTranslateKey(QKeyEvent* pEvent);

    // The in-place editor (control 1047) over the edit cell, opened by the
    // paint that finds an edit start requested. Commit writes its text into
    // the cell without re-filtering and tells the owner; both close it.
    void CommitEdit();
    void CloseEdit();
    CEdit* GetCellEdit() const { return m_pEdit; }

    // Collections.
    std::vector<std::unique_ptr<KWLISTCOLUMN>> m_arrColumn;
    std::vector<UINT> m_arrColumnOrder;
    std::vector<std::unique_ptr<KWLISTITEM>> m_arrItem;
    std::vector<UINT> m_arrSelect;
    std::vector<UINT> m_arrSortKey;
    std::vector<UINT> m_arrForwardKey;

    // Switches.
    bool m_bHeaderSort = true;
    bool m_bColumnMove = false;
    bool m_bHeaderAutoFit = true;
    bool m_bColumnResize = true;
    bool m_bSingleSelect = false;
    bool m_bWheelScroll = true;
    bool m_bShowHeader = true;
    bool m_bGroup = false;
    bool m_bMarginGroupLabel = false;
    bool m_bTwoLevelHeader = false;
    bool m_bHScrollEnable = true;
    bool m_bVScrollEnable = true;
    bool m_bRowDrag = false;
    bool m_bDropLine = false;
    bool m_bDropOnGroupLine = false;
    bool m_bNotifySelect = false;
    bool m_bNotifyRowClick = false;
    bool m_bNotifyRClick = false;
    bool m_bRClickColumn = false;
    bool m_bNotifyDragStart = false;
    bool m_bNotifyDragMove = false;
    bool m_bHoverTrack = false;
    bool m_bDropCursor = false;
    bool m_bSingleSort = true;
    bool m_bOuterDragScroll = false;
    bool m_bRowDragScroll = false;
    bool m_bNotifyEdit = false;
    bool m_bNoEraseBkgnd = true;
    bool m_bNotifyHScroll = false;
    bool m_bNotifyVScroll = false;
    bool m_bNotifyResize = false;
    bool m_bWholeHeaderSort = true;
    bool m_bNotifyPress = false;
    bool m_bDisabledClick = false;
    bool m_bKeyMove = true;
    bool m_bClickCommitEdit = false;
    bool m_bCellCursor = false;
    // With the cell cursor: a character typed on an editable cell opens its
    // editor with that character in place of the cell's text.
    bool m_bTypeToEdit = false;
    bool m_bGroupClickSkipEmpty = false;
    bool m_bNotifyKeyMove = false;
    bool m_bCaptionFallbackOff = false;
    bool m_bCellColorOverSelect = true;

    // Numbers.
    int m_nHoverSelectDelay = 800;
    int m_nAutoScrollDelay = 300;
    UINT m_nMsgSelect = 0, m_nMsgRowClick = 0, m_nMsgRClick = 0, m_nMsgDragStart = 0, m_nMsgDrop = 0,
         m_nMsgDropParam = 0, m_nMsgDragMove = 0, m_nMsgHoverSelect = 0, m_nMsgEdit = 0, m_nMsgHScroll = 0,
         m_nMsgVScroll = 0, m_nMsgResize = 0, m_nMsgPress = 0, m_nMsgKeyMove = 0;
    WPARAM m_nDropParam = 0;
    UINT m_nDropCursor = 0;
    CWnd* m_pNotifyWnd = nullptr;
    int m_nNumberColumn = -1;
    int m_nDropLinePlace = 0;
    int m_nDragImageClip = 0;
    UINT m_nGroupTextFormat = 0;
    int m_nHeaderFontSize = 90;
    int m_nItemFontSize = 90;
    int m_nGroupFontSize = 90;
    int m_nAutoScrollPeriod = 60;
    int m_nFrozenColumns = 0;
    int m_nFrozenRows = 0;
    CString m_strNumberFormat = u"%d";
    CString m_strHeaderFontFace = u"Meiryo UI";
    CString m_strItemFontFace = u"Meiryo UI";
    int m_nDragThreshold = 1;
    KWLISTBITMAP m_pDragFace;

    // Sizes.
    int m_nHeaderHeight = 22;
    int m_nStdHeaderHeight = 22;
    int m_nDefaultColumnWidth = 100;
    int m_nRowHeight = 47;
    int m_nBarWidth = 22;
    int m_nHScrollStep = 1;
    int m_nLeftMargin = 0;

    // Colours.
    COLORREF m_crRowBack = 0x535353;
    COLORREF m_crRowBackAlt = 0x4D4D4D;
    COLORREF m_crSelect = 0xB56F35;
    COLORREF m_crBack = 0x282828;
    COLORREF m_crHighlight = 0x757575;
    COLORREF m_crFrame = 0x535353;
    COLORREF m_crDropLine = 0xDFB816;
    COLORREF m_crHoverBack = 0x5A5A5A;
    COLORREF m_crHoverText = 0xFFFFFF;

    // Counters.
    int m_nTotalWidth = 0;
    int64_t m_nVisibleCount = 0;

    // Scroll state.
    bool m_bHScrollShown = false;
    bool m_bVScrollShown = false;
    double m_dHScale = 1.0;
    double m_dVScale = 1.0;
    int m_nHRemainder = 0;
    int m_nVRemainder = 0;
    int m_nTopRow = 0;
    UINT m_nHThumbPos = 0;
    UINT m_nVThumbPos = 0;
    int m_nHThumbLength = 22;
    int m_nVThumbLength = 22;
    UINT m_nRepeatCount = 0;
    int m_nStep = 0;
    int m_nVThumbMax = 0;

    // The cell cursor's rectangle: first column, first row, second column,
    // second row (-1 each when none).
    RECT m_rcCell = {-1, -1, -1, -1};
    bool m_bEditing = false;
    // The edit cell: a display position and a row (-1, -1 when none).
    int m_nEditPos = -1;
    int m_nEditRow = -1;
    bool m_bEditStartRequest = false;
    // Characters typed after the editor was asked for and before the paint
    // that opens it (key, text): the editor gets them in order once open.
    std::vector<std::pair<int, std::u16string>> m_arrTypedAhead;
    // Paints now when an editor was asked for and is not open yet.
    void OpenRequestedEditor();

    // Files decoded from disk by every list of the process, for tests of
    // the cache and of the workers.
    static std::atomic<int> s_nDecodeCount;

    // Set by the row and column drags (mouse handling); painting posts
    // the commands 1045 and 1046 for the requested starts.
    bool m_bRowDragging = false;
    bool m_bColumnDragging = false;
    bool m_bRowDragStartRequest = false;
    bool m_bColumnDragStartRequest = false;
    int m_nColumnDropPos = -1;
    bool m_bAutoScrolling = false;   // timer 160 or 170 runs for a drag
    CPoint m_ptPointer{-1, -1};
    int64_t m_nHoverRow = -1;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize();
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    // Tab moves the cell cursor, not the focus.
    bool focusNextPrevChild(bool bNext) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // The erase-background frame (nothing while the no-erase switch is on).
    void OnEraseBkgnd(CDC& dc);

private:
    struct WORKER {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> pDone;
    };

    // A file fitted into a bw x bh grey box; false when it cannot be
    // decoded. The caller holds the list lock (the cache).
    bool FitImage(const CString& strPath, int nWidth, int nHeight, bool bNoCache, CKWFrameBuffer& box);
    static KWLISTBITMAP BoxToBitmap(CKWFrameBuffer& box);
    void SetCellPicture(int64_t nRow, int64_t nColumn, KWLISTBITMAP pImage, UINT nPlace);
    bool CellExists(int64_t nRow, int64_t nColumn) const;
    void AddToTotalWidth(int nDelta) { m_nTotalWidth += nDelta; }
    int64_t VerticalOffset() const;
    // Where painting puts the first line: its y, the top row (-1 when none),
    // the visible rows above it and the group key of the last of them.
    int64_t LayoutTop(int& nTop, int64_t& nVisibleAbove, const CString*& pPrevGroup) const;
    void Repaint();
    void JoinFinishedWorkers();
    void SetTimer(UINT nIDEvent, int nElapse);
    void KillTimer(UINT nIDEvent);
    void StopRepeat(UINT nIDEvent);
    // A scroll message (wParam horizontal thumb, lParam vertical thumb).
    void PostNotice(UINT nMessage);
    void DrawLine(CDC& dc, int64_t nRow, int nLine, int y, int64_t nNumber, bool bGroupLine);
    void DrawCells(CDC& dc, int64_t nRow, int y, int64_t nNumber, COLORREF crBack, COLORREF crText, bool bSelected);
    void DrawCell(CDC& dc, KWLISTITEM& item, int64_t nRow, int nColumn, int x, int y, int64_t nNumber,
                  COLORREF crText, bool bSelected, int nDisplay);
    void DrawHeader(CDC& dc, int w);
    void DrawScrollBars(CDC& dc, int w, int h);
    int HTrack() const;
    int VTrack() const;
    int64_t HorizontalOffset() const;
    bool VThumbAtEnd() const;

    // A notification to the notification window, else the parent.
    void SendNotice(UINT nMessage, WPARAM wParam, LPARAM lParam);
    CWnd* NoticeTarget() const;
    // Where the first displayed column starts, scrolled.
    int64_t FirstColumnX() const;
    // The column display position and index under x (-1, -1 when none).
    int DisplayPosFromX(int x, int& nColumn) const;
    // A row of the selection range: removed where present, then appended.
    void AppendSelect(UINT nRow);
    bool IsSelected(UINT nRow) const;
    void MoveColumn(int nSource, int nTarget);
    // The line under the point as painting lays it out: the row it shows
    // and whether it is that row's group line; false off the lines.
    bool LineHit(CPoint point, int64_t& nRow, bool& bGroupLine) const;
    void OnGroupLineClick(int64_t nFirst, CPoint point, bool bDouble);
    // The editor's keys reach PreTranslateKey first.
    void InstallEditKeys();
    // During a paint: the edit cell drawn at (x, y), cw wide.
    void PlaceEditor(int nColumn, int x, int y, int cw);
    void StartEditAt(int nPos, int nRow);
    // The drag image to the pointer, shown or hidden; whether a row drag's
    // image shows at a point by the clipping setting; the image ended.
    void MoveDragImage(CPoint point, bool bShown);
    bool RowDragImageShown(CPoint point) const;
    void EndDragImage();
    // One tick of timer 200.
    void OnDragWatch();
    bool LeftButtonDown() const;

    // Press and drag state of the mouse handling.
    bool m_bPressPending = false;
    bool m_bColumnPressPending = false;
    bool m_bResizing = false;
    bool m_bDeferredSelect = false;
    bool m_bButtonPressed = false;
    int64_t m_nPressedRow = -1;
    int64_t m_nColumnDragSource = -1;
    int64_t m_nDeferredRow = -1;
    int64_t m_nPressedCellColumn = -1, m_nPressedCellRow = -1;
    int m_nResizeColumn = -1;
    CPoint m_ptResizeAnchor{0, 0};
    CPoint m_ptPress{0, 0};
    bool m_bLeftDown = false;         // a left press of the list not yet released
    CPoint m_ptLastMove{-1, -1};      // screen
    DWORD m_nLastMoveTime = 0;

    std::vector<std::pair<UINT, QTimer*>> m_arrTimer;
    bool m_bCapture = false;
    int m_nThumbDrag = 0;   // 1 horizontal, 2 vertical
    int m_nGrabOffset = 0;

    mutable std::recursive_mutex m_csList;
    std::recursive_mutex m_csImage;
    std::vector<std::pair<CString, std::unique_ptr<CKWFrameBuffer>>> m_arrImageCache;
    CButton* m_pOK = nullptr;
    CButton* m_pCancel = nullptr;
    CButton* m_pRowDrag = nullptr;
    CButton* m_pColumnDrag = nullptr;
    CEdit* m_pEdit = nullptr;
    std::unique_ptr<CImageList> m_pRowDragImage, m_pColumnDragImage;
    bool m_bEditPlaced = false;   // the paint under way drew the edit cell
    HWND m_hSelf = nullptr;   // made on the window's thread, read by the workers
    std::vector<WORKER> m_arrWorker;   // window's thread only; last: they use all of the above
};
