#pragma once
// The timeline of the layer step dialog: the caption's take sequence as a
// grid of 100 columns over two output planes ("前面" plane 1, "背面" plane
// 2). A cell names the layer on its plane in that column (its 1-based place
// in the dialog's layer list; 0 none, 9999 a blank plane) and its phase; a
// column carries the take that starts it and the transition mark of the gap
// after it. Every edit leaves the grid in its canonical form (Normalize).
//
// The control is one painted widget: the labels, pictures and icons of its
// columns are logical items kept under their control ids (3100 + c to
// 4600 + g) and hit by position; only the take buttons "..." and the take
// edits are real widgets.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Geometry.h"
#include "platform/qt/Dialog.h"

class CKWFrameBuffer;
class CLayer;
class CLayerCtrl;
class CLayerStepDialog;
class CLumora3DCommon;
class CMenu;
class CCptDrawButton;
class CCptDrawEdit;

// One logical item of the timeline as it is shown.
struct STEP_VIEW_ITEM {
    CRect rc;
    BOOL bShown = FALSE;
    CString strText;
    COLORREF crBack = RGB(85, 85, 85);
    // A PNG id for icons; 0 none.
    UINT nImage = 0;
};

// One column of the grid: seven int32 in this order.
struct LAYER_STEP_COLUMN {
    int32_t nLayerNo[2];   // per plane
    int32_t nState[2];     // per plane, a cell state
    int32_t nMark;         // the gap after the column: 0 none, 1 plane 1, 2 plane 2
    int32_t nTakeType;     // how the column is started, 0 to 4
    int32_t nTakeWait;     // frames, for take types 2 to 4
};
static_assert(sizeof(LAYER_STEP_COLUMN) == 28);

class CLayerStepCtrl : public CDialogEx {
public:
    static constexpr int COLUMN_MAX = 100;
    static constexpr int32_t LAYER_BLANK = 9999;
    // Cell states.
    enum { STEP_EMPTY = 0, STEP_IN = 1, STEP_ACT = 2, STEP_STAY = 3, STEP_OUT = 4, STEP_BLANK = 5 };

    // The control reaches the dialog's layer list through pDialog.
    explicit CLayerStepCtrl(CLayerStepDialog* pDialog = nullptr);
    ~CLayerStepCtrl() override;

    CLayerStepDialog* GetParentDialog() const { return m_pDialog; }

    // Stores the dialog's grid and global out-effect into the caption's
    // layer controller: steps, thumbnail step, wait type, overlay modes,
    // layer mode and global effects.
    static void AddStep(CLayerStepDialog& dlg, CLayerCtrl* pLayerCtrl);
    // A test's stand-in for the whole store; null removes it.
    using AddStepHook = std::function<void(CLayerStepDialog&, CLayerCtrl*)>;
    static void SetAddStepHook(AddStepHook hook);

    // The PNG id of the layer's action, 0 when it has none.
    static UINT GetLayerActionIcon(CLayer* pLayer);
    static BOOL HasOutEffect(CLayer* pLayer);
    // A layer number that names a layer (neither none nor blank).
    static bool IsLayerNo(int32_t n) { return n != 0 && n != LAYER_BLANK; }
    // The layer at a 1-based list position; null for 0, 9999 and numbers
    // outside the list.
    CLayer* GetListLayer(int nLayerNo) const;

    // ---- the grid ----
    // 1 with the run (first column, length) containing the cell; 0 for a
    // bad plane or column or an empty cell.
    int GetRun(int nPlane, int nColumn, int& nFirst, int& nLength) const;
    int InsertCells(int nPlane, int nColumn, int nCount);
    int DeleteCells(int nPlane, int nColumn, int nCount, int bBoth);
    void Normalize();
    // Fits the layer's cells to its present action and out-effect; 1 when
    // the grid changed.
    int RelayoutLayer(int nLayerNo);
    // The higher of the planes' last columns that hold a layer; -1 for none.
    int GetLastUsedColumn() const;
    int GetPlaneLastUsedColumn(int nPlane) const;
    // The stretched run's length for a pointer in client coordinates.
    int GetDragLength(CPoint point) const;
    // A plane starts a new phase in the column (the rule take settings keep
    // to).
    BOOL IsPhaseStart(int nColumn, int nPlane) const;

    // ---- commands ----
    // The control's command ids; TRUE when the id is one of them.
    BOOL OnCommand(UINT nID);
    // EN_CHANGE of the take edit of gap g, with the edit's text.
    void OnChangeTakeWait(int nGap, const CString& strText);
    // The in-effect (bOut 0) or out-effect dialog of a listed layer, owned
    // by pOwner; TRUE when it was confirmed and the grid was laid out again.
    BOOL EditLayerEffect(int nLayerNo, BOOL bOut, QWidget* pOwner);

    // ---- the menus of menu 154 ----
    // The popup "STEP_POPUP" of a cell, inside menuBar (which owns it): one
    // item per listed layer, then "ブランク", each greyed as the cell
    // allows; null when the menu is missing.
    CMenu* BuildCellMenu(CMenu& menuBar, int nPlane, int nColumn) const;
    // The popup "STEP_TYPE" inside menuBar; null when missing.
    static CMenu* BuildTypeMenu(CMenu& menuBar);
    // Opens the cell's menu at a screen point and runs the choice.
    void OpenCellMenu(int nPlane, int nColumn, CPoint ptScreen);

    // ---- display ----
    // Places the items and the take widgets from the layout sizes; the
    // dialog calls it once it has set them.
    void PlaceItems();
    // The logical item with a control id (3100 + c frame ... 4600 + g take
    // icon); null for other ids.
    const STEP_VIEW_ITEM* GetItem(UINT nID) const;
    // The picture of item 3200 + c or 3500 + 100p + c; null when none.
    const CKWFrameBuffer* GetItemPicture(UINT nID) const;
    CCptDrawButton* GetTakeButton(int nGap) const;
    CCptDrawEdit* GetTakeEdit(int nGap) const;
    // The notifying item under a client point (picture, icon or mark), 0
    // for none.
    UINT ItemAt(CPoint point) const;
    // How many layer pictures were rendered so far (each size once).
    int GetRenderCount() const;
    // Scrolls the contents so that column 0 starts nScrollX left of the
    // client area.
    void ScrollTo(int nScrollX);
    void DrawColumnImage(int nColumn);
    void DrawCellImage(int nColumn, int nPlane);
    void ComposeCell(CKWFrameBuffer& fb, int nColumn, int nPlane);
    void DrawLayerImage(CKWFrameBuffer& fb, CLayer* pLayer);

    virtual void RedrawAll();
    virtual void DrawColumn(int nColumn);
    virtual void DrawTake(int nColumn);
    // 1 with the plane, column and edge zone (0 inside, 1 left, 2 right)
    // of the visible state label under a screen point; else 0.
    virtual int HitTest(CPoint ptScreen, int& nPlane, int& nColumn, int& nZone);
    // Shows a popup of the cell (at the point, either button) or of gap g's
    // "..." button (below it, left button) and answers the chosen command,
    // 0 for none or when it cannot be shown.
    virtual UINT TrackCellMenu(CMenu* pPopup, CPoint ptScreen);
    virtual UINT TrackTakeMenu(CMenu* pPopup, int nGap);
    virtual void FocusTakeEdit(int nGap);

    // ---- state ----
    LAYER_STEP_COLUMN m_aGrid[COLUMN_MAX] = {};
    int m_nThumbnailColumn = -1;
    int m_nWaitType = 0;
    int m_nCurrentColumn = -1;
    int m_nCurrentPlane = -1;
    int m_bStretching = 0;
    // The length the stretched run shows while it is dragged.
    int m_nStretchLength = 0;
    // Layout sizes the dialog sets before the first drawing.
    int m_nColumnWidth = 0;
    int m_nCellHeight = 0;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    int m_nIconWidth = 0;
    int m_nIconHeight = 0;
    // Where column 0 starts left of the client area, as the dialog scrolls.
    int m_nScrollX = 0;
    CLumora3DCommon* m_p3DCommon = nullptr;
    CKWFrameBuffer* m_pDummyFb = nullptr;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPaint() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void InsertLayer(int nIndex);
    void InsertBlank();
    void DeleteAtCurrent();
    void SetTakeType(int nType);
    void CycleMark(int nGap);
    void OpenTakeMenu(int nGap);
    void ResetCurrent() { m_nCurrentColumn = m_nCurrentPlane = -1; }
    CPoint ToScreen(CPoint point) const;
    // The first column of the run a label edge stretches; FALSE inside a
    // label or at an empty run.
    BOOL EdgeRun(int nPlane, int nColumn, int nZone, int& nFirst) const;
    // The cells from nFirst on that repeat it.
    int RepeatCount(int nPlane, int nFirst) const;
    BOOL LayerHasAction(int nLayerNo) const;
    BOOL LayerHasOutEffect(int nLayerNo) const;
    BOOL ColumnRepeats(int nColumn, int nPlane) const;
    void MoveCell(int nPlane, int nFrom, int nTo);
    void ClearCell(int nPlane, int nColumn);
    BOOL RemoveRunAt(int nPlane, int nColumn);
    CLayerStepDialog* m_pDialog;
    struct CView;
    std::unique_ptr<CView> m_pView;
};
