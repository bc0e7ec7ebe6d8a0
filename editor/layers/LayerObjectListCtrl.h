#pragma once
// The layer and object list of the layer control pane: the caption as a
// tree flattened into rows. A row keeps only its path of "%04d" chunks
// (layer, then 1000/3000/5000/7000 + index, then member indexes); every
// action and every paint resolves the path against the active document's
// layer controller, so no row outlives a rebuild.

#include "editor/controls/CptDrawListCtrl.h"
#include "platform/CString.h"
#include "platform/qt/Gdi.h"

#include <map>
#include <memory>

class CCptDrawDoc;
class CCptDrawObject;
class CCptDrawGroup;
class CLayer;
class CLayerCtrlPane;

// The label of an object row: its tag name, the detail in brackets, or the
// kind name.
CString GetObjectLabel(CCptDrawObject* pObject);

class CLayerObjectListCtrl : public CCptDrawListCtrl {
public:
    CLayerObjectListCtrl();
    ~CLayerObjectListCtrl() override;

    // Row path to its layer and object (null for a layer row).
    BOOL ParseRow(int nRow, CLayer*& pLayer, CCptDrawObject*& pObject) const;
    // The notifications, with client coordinates.
    void OnClick(int nRow, CPoint pt, Qt::KeyboardModifiers mods);
    void OnDblClick(int nRow, CPoint pt);
    void OnBeginDrag(int nRow, CPoint pt, Qt::KeyboardModifiers mods);
    void SelectRange(int nRow);
    // The drag ends without a drop: mode 0, no source row, the mouse
    // released and the list repainted.
    void CancelDragState();

    CLayerCtrlPane* m_pPane = nullptr;
    int m_nDragMode = 0;
    CPoint m_ptDrag{0, 0};
    int m_nDragItem = -1;
    // The icons by resource id, decoded once.
    const CImage* Icon(UINT nID) const;

protected:
    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;
    // Keeps the keys held with the last mouse event of the rows: the click
    // and the drag go by the event's own keys.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    std::map<UINT, std::unique_ptr<CImage>> m_icons;
    void Drop(CPoint pt);
    void DrawIcon(CDC& dc, UINT nID, int x, const RECT& rcRow, int c) const;
    bool IsDropCandidate(int nRow) const;
    // A left press not yet a click or a drag.
    int m_nPressRow = -1;
    CPoint m_ptPress{0, 0};
    bool m_bPressed = false;
    Qt::KeyboardModifiers m_mods;
    CKwImageList m_rowHeight;
};
