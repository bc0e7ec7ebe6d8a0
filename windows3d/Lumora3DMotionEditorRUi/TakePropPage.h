#pragma once
// The take page of the property container: the takes of the selected take
// node ("frame_group") in a list, one take edited in seven rows, and the
// buttons that add, change, delete and insert takes, copy the node's takes
// to the clipboard as a "FrameGroupArray" text block and paste such a block
// back. The live edits set the node's live range and the Time list scales
// the list's time axis (kept as "TimeMag" under "CFrameGroupProp_R_Dlg").
// A paste replaces the takes only when the block was read, and puts the
// old takes back when the new ones cannot be stored. GUI thread only.

#include "platform/qt/CommonCtrls.h"
#include "windows3d/Lumora3DMotionEditorRUi/DecimalEdit.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"
#include "windows3d/Lumora3DMotionEditorRUi/TakeList.h"
#include "windows3d/uikit/ButtonImage.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CEditorObject;
class CFrameGroupArray;
class CScrollBar;
class CVyr3DObject;

// The scroll step of a bar: codes 0 and 1 one line, 2 and 3 a page, 5 the
// tracked position; any other code keeps the position. The result is kept
// in the bar's range, set on the bar and answered.
int ScrollBarStep(UINT nSBCode, int nPos, CScrollBar* pScrollBar, int nPage);

// A caption of the page in the editor's colours.
class CTakePageStatic : public CStatic {
public:
    using CStatic::CStatic;

protected:
    COLORREF CtlColor(CDC* pDC) override;
};

class CFrameGroupProp_R_Dlg : public CPropDialog, public CLockInterface {
public:
    explicit CFrameGroupProp_R_Dlg(QWidget* pParent = nullptr);
    ~CFrameGroupProp_R_Dlg() override;

    // The take node and its enclosing object and scene (each the nearest
    // of its type, the node itself included); null unbinds all three.
    void SetObjectEx(CVyr3DObject* pObject) override;
    void SetObjectEx(CEditorObject* pNode);
    CEditorObject* GetObject() const { return m_pObject; }
    int IsLocked() override;

    void ShowSelectedTake();
    void OnAdd();
    void OnInsertSkip();
    void OnChange();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void PasteTakes();
    void OnLiveChange();
    void OnTimeMagnification();
    // The list's refill of the show handling.
    void RefillTakeList();

    CFrameGroupArray* m_pFrameGroup = nullptr;
    CEditorObject* m_pSceneRoot = nullptr;
    CEditorObject* m_pObject = nullptr;
    CSetFGListCtrl m_listSetFG;
    CFGListCtrl m_listFG;
    CKwImageList m_stateImages;
    CComboBox m_cmbTime;
    CDecimalEdit m_editLiveIn;
    CCellSpin m_spinLiveIn;
    CDecimalEdit m_editLiveOut;
    CCellSpin m_spinLiveOut;
    CLayoutAnchor m_anchorSetFG;
    CLayoutAnchor m_anchorFG;
    CLayoutAnchor m_anchorTime;
    CLayoutAnchor m_anchorTimeCaption;
    CButtonImage m_btnDelete;
    CButtonImage m_btnChange;
    CButtonImage m_btnAdd;
    CButtonImage m_btnCopy;
    CButtonImage m_btnPaste;
    CButtonImage m_btnInsertSkip;

    CTakePageStatic m_stcTime;
    CTakePageStatic m_stcLiveIn;
    CTakePageStatic m_stcLiveOut;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;

private:
    // Step 4 of every edit: updates, the line motion and the notices.
    void AfterEdit();
    void ReadLiveEdit(CEdit& edit, CSpinButtonCtrl& spin);
    void SetLiveSpin(CEdit& edit, CSpinButtonCtrl& spin, int nValue);
    int TakeNumber() const { return m_listSetFG.GetRowNumber(CSetFGListCtrl::kRowNumber); }
    void SelectTakeItem(int nItem);
    int m_nInitialised = 0;
};
