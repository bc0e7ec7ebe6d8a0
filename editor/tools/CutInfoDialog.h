#pragma once
// "カット分割": the plan of a cut layer, which item (an object, or a piece
// of a text) appears in which take and how each later take is triggered.
// The opener fills the rows and takes from the layer and stores them back
// after OK. While the dialog runs it changes the items' visibility and the
// texts' character visibility to draw the takes; every item is fully
// visible again before it closes, by OK or Cancel. GUI thread only; modal
// on the opener's stack.

#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/qt/Wnd.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawObject;
class CLayer;
class QImage;

// A list that tells its dialog about clicks and double clicks with the row
// and the column under the mouse (-1 beside the rows).
class CCutListCtrl : public CCptDrawListCtrl {
public:
    using CCptDrawListCtrl::CCptDrawListCtrl;
    std::function<void(int nRow, int nColumn)> m_fnClick;
    std::function<void(int nRow, int nColumn)> m_fnDblClick;
    // The row and column at a point of the list's client area.
    void HitCell(CPoint pt, int& nRow, int& nColumn) const;
    // A cell's rectangle in the list's client area.
    CRect CellRect(int nRow, int nColumn) const;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
};

class CCutInfoDialog : public CKwTemplateDialog, public CDialogTestHook<CCutInfoDialog> {
public:
    struct CUT_ROW {
        CCptDrawObject* pObject = nullptr;
        UINT nNumber = 0;
        UINT nStart = 0;
        UINT nEnd = 0;   // UINT(-1): the end of the text
        UINT nTake = 0;
    };
    struct CUT_TAKE {
        UINT nType = 0;   // 0 manual, 1 automatic
        UINT nTime = 0;   // tenths of a second after the previous take
    };
    static constexpr int s_nThumbWidth = 64;
    static constexpr int s_nThumbHeight = 36;
    static constexpr int s_nPreviewIdle = -2;
    static constexpr int s_nPreviewBlank = -1;

    explicit CCutInfoDialog(QWidget* pParent = nullptr);
    ~CCutInfoDialog() override;

    int DoModal();

    // A text as the lists and the split dialog show it: every CR LF pair,
    // tab and form feed one "・", so that each is one character position.
    static CString ShownText(const CString& strText);
    // Where a w × h picture goes in a 64 × 36 thumbnail: its size there.
    static CSize ThumbnailFit(int nWidth, int nHeight);
    // The 64 × 36 thumbnail of a picture, grey behind it.
    static QImage MakeThumbnail(const CKWFrameBuffer* pSource);

    void OnPreview();
    void StopPreview();
    void OnSplitText();
    void OnClickItemList(int nRow, int nColumn);
    void OnDblClickItemList(int nRow, int nColumn);
    void OnClickTakeList(int nRow, int nColumn);
    void OnSelchangeItemTake();
    void OnKillFocusItemTake();
    void OnSelchangeTakeType();
    void OnKillFocusTakeType();
    void OnKillFocusTakeTime();
    // The take count follows the highest take of the items.
    void UpdateTakeCount();
    void RebuildAll();
    BOOL OnCommand(UINT nID) override;

    // The frames of takes 0 to n, each showing every take up to its own.
    const std::vector<std::unique_ptr<CKWFrameBuffer>>& GetTakeFrames() const { return m_aFrames; }
    const CKWFrameBuffer& GetWholePicture() const { return m_fbWhole; }
    int GetPreviewPos() const { return m_nPreview; }
    int GetEditRow() const { return m_nEditRow; }
    const QTimer& GetPreviewTimer() const { return m_timer; }
    QTimer& GetPreviewTimer() { return m_timer; }
    const CKwImageList& GetItemThumbnails() const { return m_ilItems; }
    const CKwImageList& GetTakeThumbnails() const { return m_ilTakes; }
    const CRect& GetPreviewRect() const { return m_rcPreview; }
    CSize GetPreviewSize() const { return m_sizePreview; }

    CLayer* m_pLayer = nullptr;   // not owned
    std::vector<CUT_ROW> m_aRows;
    std::vector<CUT_TAKE> m_aTakes;

    CCutListCtrl m_lcItems;          // 3822
    CCutListCtrl m_lcTakes;          // 3823
    CCptDrawComboBox m_cbItemTake;   // 3829
    CCptDrawComboBox m_cbTakeType;   // 3830
    CCptDrawEdit m_edTakeTime;       // 3831

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Closing: the items fully visible again, the frames freed.
    void OnDestroy();
    void RenderWholePicture();
    // The layer's objects as they are now, over black, at the preview size.
    std::unique_ptr<CKWFrameBuffer> RenderLayer();
    void BuildTakeFrames();
    void BuildItemThumbnails();
    void BuildTakeThumbnails();
    void FillItemList();
    void FillTakeList();
    void ShowAllItems();
    void ShowTakeTime(UINT nTime);
    // Places an in-place editor over a cell of a list.
    void PlaceOverCell(QWidget* pEditor, const CCutListCtrl& list, int nRow, int nColumn, int nHeight);
    CString PieceText(const CUT_ROW& row) const;

    CKWFrameBuffer m_fbWhole;
    std::vector<std::unique_ptr<CKWFrameBuffer>> m_aFrames;
    CKwImageList m_ilItems;
    CKwImageList m_ilTakes;
    CRect m_rcPreview;
    CSize m_sizePreview;
    int m_nPreview = s_nPreviewIdle;
    int m_nEditRow = -1;
    bool m_bClosed = false;
    QTimer m_timer;
};
