#pragma once
// The docking pane "レイヤーコントロール": two rows of layer and object
// command buttons, the layer and object list, and the information block of
// the active layer. Buttons carry ordinary command ids and go to the frame
// like menu commands; the pane itself changes the caption only through its
// list. It keeps no document state: every update hint rebuilds it from the
// engine's layer controller.

#include <QObject>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/layers/LayerObjectListCtrl.h"
#include "platform/qt/Bars.h"

class CCptDrawDoc;
struct CCmdUI;

class CLayerCtrlPane : public CPaneDialog {
public:
    CLayerCtrlPane();
    ~CLayerCtrlPane() override;

    // The pane from template 212 with its 37 controls; FALSE when the pane
    // itself cannot be made.
    BOOL Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate, DWORD dwStyle,
                UINT nID) override;
    void HandleInitDialog();
    void OnSize();
    void LayoutControls();
    // The 2D kind menu at the button's lower-left; the chosen command goes
    // to the frame.
    void OnLayerKindButton();
    void OnUpdateLayerKindButton(CCmdUI* pCmdUI);
    virtual void OnDocumentUpdate(LPARAM lHint);
    virtual void UpdateButtons();
    virtual void UpdateLayerList();
    // What the frame's cancel reaches: a drag in the list stops.
    virtual void CancelDrag();

    // The control of an id; null for other ids.
    CWnd* GetDlgItem(UINT nID) const;
    // The 2D kind menu's commands as the last opening built them.
    const std::vector<UINT>& GetKindMenuItems() const { return m_kindMenuItems; }
    // "LayerCtrlObjectSort" as the pane read it when it was made.
    int ObjectSort() const { return m_nObjectSort; }
    // The active caption, or null.
    static CCptDrawDoc* GetActiveDocument();
    // The buttons' states from their commands' update handlers.
    void OnUpdateCmdUI(CMDIFrameWndEx* pFrame) override;

    CCptDrawButton m_btnRow[15];
    CLayerObjectListCtrl m_wndList;
    CCptDrawStatic m_stcInfo;
    CCptDrawButton m_grpInfo;
    CCptDrawStatic m_stcLayerName;
    CCptDrawButton m_btnInfo[10];
    CCptDrawStatic m_stcIn;
    CCptDrawStatic m_stcInEffect;
    CCptDrawStatic m_stcInImage;
    CCptDrawButton m_btnInEffect;
    CCptDrawStatic m_stcOut;
    CCptDrawStatic m_stcOutEffect;
    CCptDrawStatic m_stcOutImage;
    CCptDrawButton m_btnOutEffect;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void AddGroupRows(class CCptDrawGroup* pGroup, const CString& strPath);
    void AddRow(const CString& strPath);
    BOOL m_bCreated = FALSE;
    int m_nObjectSort = 0;
    std::vector<UINT> m_kindMenuItems;
};
