#pragma once
// The canvas view of one caption: the caption at the document's zoom inside
// a dark surround, its scroll bars and a status row of its own, with the
// editing marks drawn over the picture.

#include <memory>
#include <vector>

#include "editor/controls/EditorShared.h"
#include "engine/primitives/DblGeometry.h"
#include "platform/qt/DocView.h"

class CCptDrawCommand;
class CCptDrawDoc;
class CCptDrawObject;
class CCptDrawGroup;
class CCptDrawText;
class CKWFrameBuffer;
class CCptDrawScrollBar;
class CCptDrawEdit;
class CCptDrawButton;
class CCptDrawStatic;
class CCptDrawComboBox;
class QImage;
class QFont;
class CDC;
class CArrowDialog;

// What the view asks of its document. The caption document is answered
// for through the view's own adapter; a document of another kind may
// answer it itself (the view's tests do). The update hints and the frame's
// messages are the document's and the frame's.
class ICptDrawViewDoc {
public:
    virtual ~ICptDrawViewDoc() = default;
    virtual CCptDrawCommand* GetViewCommand() = 0;
    virtual double GetZoom() = 0;
    // Kept between 0.1 and 4.0.
    virtual void SetZoom(double dZoom) = 0;
    virtual int GetWorkAreaMode() = 0;
    virtual void SetWorkAreaMode(int n) = 0;
    virtual int GetGridSizeX() = 0;
    virtual int GetGridSizeY() = 0;
    virtual void SetGridSizeX(int n) = 0;
    virtual void SetGridSizeY(int n) = 0;
    // The composite of the visible part, cw x ch pixels, for the caption
    // rectangle (x, y, w, h); owned by the document or the engine.
    virtual CKWFrameBuffer* GetDisplayImage(int x, int y, int w, int h, int cw, int ch) = 0;
    virtual void AddUndo(UINT nLabel, const char16_t* pszText) = 0;
    virtual void SetAlign(int n0, int n1) = 0;
    virtual double GetSafeArea(int i) = 0;
    virtual void SetSafeArea(int i, double d) = 0;
};

class CCptDrawView : public CView, public ICptDrawViewTarget {
public:
    CCptDrawView();
    ~CCptDrawView() override;

    ICptDrawViewDoc* GetViewDoc() const;
    CCptDrawCommand* GetCommand() const;
    double GetZoom() const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CCmdTarget* pHint) override;

    // ---- geometry (caption pixels) ----
    double ViewToCanvasX(double p) const;
    double ViewToCanvasY(double p) const;
    tagDBLPOINT ClientToCanvasPoint(CPoint pt, BOOL bClamp, int* pInside = nullptr) const;
    tagDBLPOINT ClientToCanvasPointOnGrid(CPoint pt) const;
    tagDBLPOINT GetViewCentre() const;
    CPoint CanvasToClientPoint(double x, double y) const;
    static int IsEditWindow(QWidget* pWnd);

    void LayoutCanvas(int bKeepCentre);
    void UpdateCaret();

    // ---- painting ----
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint() override;
    // Paints the canvas (picture and marks) into a cw x ch device context;
    // with a part, the picture is laid again only there, and only that
    // part of the context is the canvas afterwards.
    void PaintCanvas(CDC& dc);
    void PaintCanvas(CDC& dc, const CRect& rcPart);
    // The document's picture of the visible part at cw x ch and the
    // caption origin (x0, y0) it starts at; bChanged is the engine's change
    // flag read before it was made. Null without a document.
    CKWFrameBuffer* FetchCanvasPicture(int cw, int ch, int& x0, int& y0, int& bChanged);
    // The marks over the picture, in their order.
    void DrawOverlays(CDC* pDC, int x0, int y0);
    void OnHScroll(UINT nSBCode);
    void OnVScroll(UINT nSBCode);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void OnTimer(UINT nIDEvent);
    void OnSize();
    void OnActivate(UINT nState);
    // Edit fields and lists (CTLCOLOR_EDIT 1, CTLCOLOR_LISTBOX 2) dark with
    // white text; the brush colour, or 0xFFFFFFFF for the framework's.
    COLORREF OnCtlColor(CDC* pDC, UINT nCtlColor);

    // ---- overlays ----
    void DrawSlideFrames(CDC* pDC, int x0, int y0);
    void DrawObjectFrames(CDC* pDC, int x0, int y0);
    void DrawGroupMemberFrames(CDC* pDC, int x0, int y0, CCptDrawGroup* pGroup);
    void DrawSelectionMarks(CDC* pDC, int x0, int y0, double dx, double dy);
    void DrawSelectionFrame(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, double dx, double dy, int bLast);
    void DrawObjectHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject);
    void DrawBezierHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject);
    void DrawPointHandles(CDC* pDC, int x0, int y0, CCptDrawObject* pObject);
    void DrawTextEditMarks(CDC* pDC, int x0, int y0);
    int DrawDragPreview(CDC* pDC, int x0, int y0);
    void DrawHandle(CDC* pDC, CPoint pt, COLORREF cr);
    void DrawFilledHandle(CDC* pDC, CPoint pt, COLORREF cr);
    void DrawFrameRect(CDC* pDC, const CRect& rc, COLORREF cr);
    void DrawPolyline(CDC* pDC, const CPoint* pts, int n, COLORREF cr);
    void DrawBezier(CDC* pDC, const CPoint* pts, int n, COLORREF cr);
    // FrameRect with a one-pixel brush: the border inside the rectangle.
    void DrawThinFrame(CDC* pDC, const CRect& rc, COLORREF cr);
    void DrawCircle(CDC* pDC, CPoint centre, double dRadius, COLORREF crPen, COLORREF crFill);
    void DrawLine(CDC* pDC, CPoint a, CPoint b, COLORREF cr, int nWidth = 2);
    // InvertRgn of the union of the rectangles.
    void InvertRects(CDC* pDC, const std::vector<CRect>& rects);
    // A caption point in the memory bitmap of origin (x0, y0).
    CPoint ToWindow(int x0, int y0, double x, double y) const;

    // ---- status row ----
    void UpdateSizeFields();
    void ApplySizeField(int nField);
    // Enter in the zoom box; TRUE when the key is consumed.
    BOOL ApplyZoomEntry();
    void UpdateFormatIcon();

    // ---- the view side of the display settings ----
    void SetCheck1017(int n) override;
    void SetCheck1018(int n) override;
    void SetSnapGrid(int n) override { m_bSnapToGrid = n; }
    void SetObjectFrames(int n) override { m_bShowObjectFrame = n; }
    void SetTextFrames(int n) override { m_bShowTextFrame = n; }
    void SetMoveAmounts(int nSmall, int nMedium, int nLarge) override;
    int GetVideoType() override;
    void SetAlign(int n0, int n1) override;
    double GetSafeArea(int i) override;
    void SetSafeArea(int i, double d) override;
    void SetModifiedFlag() override;
    void SetGridSizeX(int n) override;
    void SetGridSizeY(int n) override;
    void SetWorkAreaMode(int n) override;

    // The preview output of a rebuilt composite; the frame's
    // SendPreviewToMonitor.
    static void (*s_pfnSendPreviewToMonitor)(int);
    // The Ctrl state the handle display follows; the keyboard by default.
    static bool (*s_pfnCtrlHeld)();
    // The tick count in milliseconds; replaced by tests.
    static DWORD (*s_pfnTickCount)();

    // ---- state ----
    int m_nTool = 33281;
    int m_nDragTool = 0;
    int m_nDragHandle = 0;
    std::vector<tagDBLPOINT> m_aDragPoints;
    DWORD m_dwPressTime = 0;
    int m_nPressShift = 0;
    int m_nPressCtrl = 0;
    int m_nPressAlt = 0;
    // The keys held now, as the drag preview reads them.
    int m_nShiftHeld = 0;
    int m_nCtrlHeld = 0;
    int m_nAltHeld = 0;
    int m_nMoveSmall = 1;
    int m_nMoveMedium = 10;
    int m_nMoveLarge = 20;
    int m_bSnapToGrid = 0;
    int m_bShowTextFrame = 0;
    int m_bShowObjectFrame = 0;
    int m_nTextEditMode = 0;
    int m_nCaretShown = 0;
    int m_nCaretX = 0, m_nCaretY = 0, m_nCaretW = 0, m_nCaretH = 0;
    int m_nImeManage = 0;
    int m_nImeOpen = 1;
    CRect m_rcClient;
    CRect m_rcCanvas;
    double m_dLayoutZoom = 1.0;
    CPoint m_ptContextMenu;
    int m_nHandle = 3;
    int m_nLastCtrl = -1;
    QFont* m_pStatusFont = nullptr;

    CCptDrawScrollBar* m_pHScroll = nullptr;
    CCptDrawScrollBar* m_pVScroll = nullptr;
    CCptDrawStatic* m_pLabelW = nullptr;
    CCptDrawEdit* m_pEditW = nullptr;
    CCptDrawStatic* m_pLabelH = nullptr;
    CCptDrawEdit* m_pEditH = nullptr;
    CCptDrawButton* m_pKeepAspect = nullptr;
    CCptDrawButton* m_pPercent = nullptr;
    CCptDrawStatic* m_pLabelX = nullptr;
    CCptDrawEdit* m_pEditX = nullptr;
    CCptDrawStatic* m_pLabelY = nullptr;
    CCptDrawEdit* m_pEditY = nullptr;
    CCptDrawStatic* m_pPosPicture = nullptr;
    CCptDrawStatic* m_pPosText = nullptr;
    CCptDrawStatic* m_pFormat = nullptr;
    CCptDrawStatic* m_pLayerSize = nullptr;
    CCptDrawComboBox* m_pZoom = nullptr;
    // The video-type picture shown, 0 before the first.
    UINT m_nFormatPng = 21440;

    // ---- mouse editing ----
    // The tool of the next press: 33281 select, 33282 hand, the drawing
    // tools 33283 to 33309 and 41089.
    int GetTool() const { return m_nTool; }
    void SetTool(int nTool);
    // 1 while a press, drag or point-by-point shape is under way.
    int IsDragging() const { return m_nDragTool != 0; }
    // Abandons the mouse operation under way without an edit: points
    // dropped, counters reset, capture released, repainted. The tool stays.
    void CancelDrag();
    int CanUseSlideTools();
    int CanUse3DTools();
    // The colour of the last composite under a screen point; 0 off the canvas.
    DWORD PickSyringeColor(CPoint ptScreen);
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnContextMenu(CPoint ptScreen);

    // ---- keys, text input and the input method ----
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The composition window's client point at the text caret; FALSE
    // without a caret.
    BOOL GetCompositionWindowPos(CPoint& pt);
    // The composition font at the caret; FALSE without a single text.
    BOOL GetCompositionFont(LOGFONTW& lf);
    // The main frame's arrow pad for the selected text(s), mode 0 to 3.
    void ShowArrowAdjustWindow(int nMode);

    // The settings mouse and keys read, taken when they are used.
    struct CInputSettings {
        int nObjectDragMode = 0;
        int nObjectMoveKeyMode = 0;
        int nTextDirectInput = 0;
        int nImeFontSizeMax = 0;
        int nImeFontSizeMin = 0;
        int nImeFontSizeFix = 0;
        int nEnable3D = 1;
        int nImeManage = 0;
        int nPasteNext = 0;
    };
    // The application's engine settings by default; replaced by tests.
    static CInputSettings (*s_pfnInputSettings)();
    // The arrow pad the view shows; the main frame's by default, a fake in
    // tests. Null when there is no frame.
    static CArrowDialog* (*s_pfnArrowDialog)();
    // The screen point of the pointer; QCursor::pos by default.
    static CPoint (*s_pfnCursorPos)();

    // The undo labels of the view's own edits, in the string table.
    static void RegisterEditLabels();

    // The state of the mouse and key editing.
    UINT m_nLastFlags = 0;
    int m_bCaptured = 0;

    // Status controls by id 1011 to 1027, null for none.
    CWnd* GetStatusControl(UINT nID) const;
    // The canvas picture of the last paint.
    const QImage* GetLastCanvas() const;

protected:
    int OnCreate() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void inputMethodEvent(QInputMethodEvent* pEvent) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    class CDocAdapter;
    // ---- mouse and keys ----
    CCptDrawDoc* EditDoc() const;
    // The edit pattern after an engine call that went ahead: modified mark,
    // snapshot (merged into the last with bMerge), one hint to every view.
    void EditDone(BOOL bModified, UINT nLabel, LPARAM lHint, int bMerge = 0);
    void FeedKeyState(Qt::KeyboardModifiers mods);
    UINT MouseFlags(Qt::MouseButtons buttons) const;
    void CaptureMouse();
    void ReleaseMouse();
    int ResizeMode() const;
    CCptDrawText* SingleText() const;
    void ShowPosition(const tagDBLPOINT& p);
    tagDBLPOINT DragStep(UINT nFlags, CPoint point);
    void StartDrag(int nTool, int nHandle, const tagDBLPOINT& p);
    void PlaceOneClick(int nTool, const tagDBLPOINT& p);
    void ResetTool();
    void EndSelectDrag(UINT nFlags, CPoint point);
    void ScrollRollToEnd(CCptDrawText* pText);
    void RefreshDragModifiers();
    int ArrowKeyMove(UINT nChar, int bShift, int bCtrl, int bAlt, int bRepeat);
    HWND MainFrameHwnd() const;
    void SetScrollBar(CCptDrawScrollBar* pBar, int nMin, int nMax, int nPage, int nPos);
    void ScrollBy(CCptDrawScrollBar* pBar, UINT nSBCode);
    void DrawRotationPreview(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, tagDBLPOINT pt);
    void DrawHandlePreview(CDC* pDC, int x0, int y0, CCptDrawObject* pObject, tagDBLPOINT pt);
    void DrawBoxOutline(CDC* pDC, int x0, int y0, const tagDBLRECT& r, COLORREF cr);
    // Box fitting framed red; line fitting as a line coloured by whether the
    // fitting length in the writing direction is above 0.
    void DrawFittingMark(CDC* pDC, int x0, int y0, CCptDrawText* t, COLORREF crLong, COLORREF crShort);
    void DrawHandleSquare(CDC* pDC, CPoint pt, COLORREF crFill, COLORREF crLine);
    void PlaceStatusRow(const CRect& rcClient, int nBarV, int nBarH);
    int IsChecked(UINT nID) const;
    void SetFormatPicture(UINT nPng);

    // The canvas alone painted again, as a change inside it asks: the
    // surround and the status row show what they showed.
    void InvalidateCanvas();
    // A key typed into the text in editing changes the canvas only where
    // the text's picture changed and where its edit marks and caret were
    // and are: that part alone is painted again. False (and nothing asked)
    // when that part cannot be told.
    bool InvalidateTextEdit();
    // The canvas DC's rectangle that the text edit marks and the caret of
    // the text in editing cover, drawn at (x0, y0); false when there is no
    // such text or what it shows (a character selection) is not followed.
    bool TextMarksBounds(int x0, int y0, CRect& rc);

    int m_nQtTimer = 0;
    // The canvas of the last paint, kept for the next at the same size.
    std::unique_ptr<CDC> m_pCanvasDC;
    // The surround as erased, and the layout it was erased for.
    std::unique_ptr<CDC> m_pSurroundDC;
    int m_aSurroundKey[13] = {};
    // The edit marks and caret of the last paint (canvas DC pixels), and
    // the view position, zoom and canvas they were drawn for.
    bool m_bMarksKnown = false;
    CRect m_rcMarks;
    int m_aMarksKey[6] = {};
    double m_dMarksZoom = 0;
    // The bounding rectangle of the paint running now.
    CRect m_rcPaint;
    bool m_bPainting = false;
    std::unique_ptr<CDocAdapter> m_pDocAdapter;

    // ---- view commands: tools, objects added at once, clipboard, zoom,
    // display aids, roll length and the text boxes ----
public:
    // The zoom at which the caption fills the canvas area, unrounded.
    double GetFitZoom() const;
    // The zoom of the document, then the clamped zoom as the base zoom of
    // the caption's own video type.
    static void SetBaseZoom(CCptDrawDoc& doc, double z);
    // The canvas point of the top left of the visible part, rounded half
    // away from zero.
    CPoint GetVisibleCanvasPoint() const;
    // The clipboard commands, each asking first whether an edit field has
    // the focus (not 33313).
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnCopyAndPaste();
    // The status row's check boxes 1017 and 1018 and zoom box 1027.
    void OnStatusNotify(UINT nID, UINT nCode);
    // A text box of the main frame's text bar with its current text.
    void OnTextBox(UINT nID, const CString& strText);
    // The picture file dialog the background and foreground commands use;
    // replaced by tests. TRUE on OK with the chosen path.
    static BOOL (*s_pfnChoosePicture)(CString& strPath);
    // WM_COMMAND reaching the view: a menu or accelerator command is logged
    // by name, then routed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // ---- drops from the logo and template catalogue ----
    // DROPEFFECT_COPY (1) or DROPEFFECT_NONE (0) for the data at a client
    // point; a logo over the canvas selects the logo under it or clears the
    // selection.
    DWORD GetDropEffect(const class QMimeData* pData, DWORD dwKeyState, CPoint point);
    // The catalogue item id the data carries; FALSE when neither format
    // is there or its block is shorter than 4 bytes.
    static BOOL GetDroppedItemId(const QMimeData* pData, int& nId);
    // The drop target's answers: the drop effect of GetDropEffect while a
    // drag enters and moves; a drop hands the catalogue item to the
    // catalogue pane as a click on it, FALSE (the framework's handling)
    // when the data carries no item.
    DWORD OnDragEnter(const QMimeData* pData, DWORD dwKeyState, CPoint point);
    DWORD OnDragOver(const QMimeData* pData, DWORD dwKeyState, CPoint point);
    BOOL OnDrop(const QMimeData* pData, DWORD dropEffect, CPoint point);
    // The number of logos the caption's template allows.
    static int (*s_pfnTemplateLogoLimit)(CCptDrawDoc& doc);

    // ---- printing ----
    // The last page: 1, or every page of the print picture when all pages
    // are printed.
    int GetPrintPageCount();
    // The picture of w x h fitted into the area: full width when its height
    // then fits, else full height, centred.
    static CRect FitPrintPicture(const CRect& rcArea, int w, int h);
    // The framework's print job on a printer already set up: the view's
    // OnBeginPrinting, then OnPrint for each page from the first to the
    // last; FALSE when nothing could be drawn.
    BOOL PrintCaption(class QPrinter& printer);
    // The last page of the job: GetPrintPageCount().
    void OnBeginPrinting(class QPainter* pDC, CPrintInfo* pInfo);
    // One page: the print picture fitted inside the margins with a thin
    // black border, and "page/last" below it when there are several pages.
    void OnPrint(QPainter* pDC, CPrintInfo* pInfo);

private:
    void ChooseTool(UINT nID);
    void ChooseSelectTool();
    void UpdateToolUI(UINT nID, CCmdUI* pCmdUI);
    void AddPicturesAtCentre();
    void AddMovieAtTopLeft();
    void AddVideoInput();
    void AddAtContextPoint(UINT nID);
    void ApplyZoom(UINT nID);
    void SetDisplayFilter(int nFilter);
    void SetBackground(int nKind, BOOL bToOutput);
    void OnBackgroundColor();
    void OnBackgroundPicture();
    void ToggleForeground(int CCptDrawDoc::*pMember, int CEditorDisplaySettings::*pDefault);
    void OnForegroundPicture();
    void OnDraftMode();
    void OnRollLength(UINT nID);
    int CanChangeRollLength();
    // 35585 to 35588: the arrow pad for the selected text(s).
    int CanShowCrossWindow(UINT nID);
    void OnPrintCommand(UINT nID);
    // The clipboard point: the visible part's point, an axis zeroed where
    // the active layer is as large as the canvas.
    CPoint ClipboardPoint() const;
    // Copy sets the paste count to 1; each paste is shifted by the count's
    // paste steps and counts itself.
    void CopySelection(CCptDrawDoc& doc);
    void PasteStepped(CCptDrawDoc& doc);
    void dragEnterEvent(class QDragEnterEvent* pEvent) override;
    void dragMoveEvent(class QDragMoveEvent* pEvent) override;
    void dropEvent(class QDropEvent* pEvent) override;
    struct CViewCommandInstaller {
        explicit CViewCommandInstaller(CCptDrawView& view);
    };
    CViewCommandInstaller m_viewCommandInstaller{*this};
};
