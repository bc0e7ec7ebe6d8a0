#pragma once
// The key-frame cells of rows of kinds 4 and 5: one component (key-frame
// array) of one motion of an object, shown at the object's current time;
// entering a value writes a key at that time, adding it when none is
// there. The control cell beside the value moves the scene's time to the
// previous or next key and adds a key. Times are scene units, two a frame;
// keys are kept on whole frames (even times). Locked arrays (the array or
// an ancestor) are not changed: the operator is told instead.

#include "windows3d/Lumora3DMotionEditorRUi/SettingCells.h"

class CEditorObject;
class CKeyFrameArray;
class CVyr3DObject;

// A component's index among its motion's channels; 0 when not found.
int KeyArrayComponent(CKeyFrameArray* pArray);
// The nearest ancestor whose type begins with "Object" (the node itself
// included as asked).
CVyr3DObject* KeyArrayObject(CEditorObject* pNode, int bIncludeSelf);
// A mesh's first part's material motion of the kind (0 diffuse) copied to
// its other parts, then the object above the mesh re-evaluated. Nothing
// for a kind below 0 or an object that is no mesh.
void SyncMeshParts(CVyr3DObject* pObject, int nKind);

class CSettingCellKFCtrl_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCellKFCtrl_Dlg(QWidget* pParent = nullptr);
    void UpdateButtons();
    void OnPrevKey();
    void OnNextKey();
    void OnAddKey();

    CButtonImage m_btnPrev;
    CButtonImage m_btnNext;
    CButtonImage m_btnAdd;
    CKeyFrameArray* m_pKeyArray = nullptr;
    int m_nComponent = 0;

protected:
    BOOL OnInitDialog() override;

private:
    void MoveToKey(bool bNext);
};

class CSettingCell_KFNumInput_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCell_KFNumInput_Dlg(QWidget* pParent = nullptr);
    // The edit's last focus change comes while it is destroyed.
    ~CSettingCell_KFNumInput_Dlg() override { m_nCreated = 0; }
    void Refresh();
    void Commit();
    void SetSelected(int nSelected);
    // The key-down hook: Enter commits, Escape restores the shown value.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nFirstFocusSeen = 0;
    // 1 from a typed change of the edit's text until it is committed or
    // the value is shown again: leaving the edit commits it, as Enter does.
    int m_nTyped = 0;
    CKeyFrameArray* m_pKeyArray = nullptr;
    int m_nTime = 0;
    int m_nCommitting = 0;
    CCellCaption m_stcCaption;
    CCellEdit m_edit;
    CString m_strUnit;
    int m_nSelected = 0;
    int m_nComponent = 0;
    float m_fScale = 1.0f;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    COLORREF EditColour(CDC* pDC);
    COLORREF CaptionColour(CDC* pDC);
    void Activated();
    void OnEditFocus(bool bIn);
    void CommitText();
    float ValueNow();
};

class CSettingCell_KFSlider_Dlg : public CSettingCellDlg {
public:
    enum { kRefreshText = 1, kRefreshTrack = 2 };
    explicit CSettingCell_KFSlider_Dlg(QWidget* pParent = nullptr);
    // The edit's last focus change comes while it is destroyed.
    ~CSettingCell_KFSlider_Dlg() override { m_nCreated = 0; }
    void Refresh(int nFlags);
    // nSource 1 the edit, 2 the trackbar.
    void Commit(int nSource);
    void SetSelected(int nSelected);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CKeyFrameArray* m_pKeyArray = nullptr;
    int m_nTime = 0;
    int m_nCommitting = 0;
    int m_nRefreshing = 0;
    int m_nTyped = 0;   // as the number cell's
    CString m_strUnit;
    float m_fScale = 1.0f;
    int m_nSelected = 0;
    int m_nComponent = 0;
    CCellCaption m_stcCaption;
    CCellTrackbar m_track;
    CCellEdit m_edit;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    COLORREF EditColour(CDC* pDC);
    COLORREF CaptionColour(CDC* pDC);
    void Activated();
    void OnTrack(int nWhat);
    void OnEditFocus(bool bIn);
};
