#pragma once
// The key-frame property panel: one scrolling column of 47 setting-cell
// rows over the edited object at the scene's current time: the time, the
// key frames of its position, rotation, size and colour motions, and for a
// 2D effect its In and Out transitions and its light filter (rows 30 to
// 46, CFilterCellGroup). The list binds the rows to the object's key-frame
// arrays, decides which rows show, writes the time, width and filter rows
// itself and tells the main dialog what changed. Frames on screen are two
// scene time units. GUI thread only.

#include <memory>

#include "platform/qt/CommonCtrls.h"
#include "windows3d/Lumora3DMotionEditorRUi/LockInterface.h"
#include "windows3d/Lumora3DMotionEditorRUi/PropDialog.h"
#include "windows3d/uikit/LayoutAnchor.h"

class CEditorObject;
class CLumora3DCommon;
class CSettingCellBase_Dlg;
class QScrollBar;
class CVyr2DEffect;
class CVyr3DObject;

// The light filter's seventeen rows (the list's rows 30 to 46; f below is
// the index within the group).
class CFilterCellGroup {
public:
    enum { kRows = 17 };
    // The direction entries' codes in list order ("右へ", "左へ", "下へ", "上へ").
    static constexpr int kDirectionCodes[4] = {4, 3, 2, 1};

    // Sets the rows up (owner the list) with units, scales and lists.
    void Create(CSettingCellBase_Dlg* const* ppRows, CWnd* pOwner);
    void Load(CVyr2DEffect* pEffect);
    void Store(CVyr2DEffect* pEffect);
    // Shows and hides rows 31 to 46 by the headings and the filter type.
    void Layout();

    CSettingCellBase_Dlg* m_pRows[kRows] = {};
};

class CInputKFListCtrl : public CListCtrl {
public:
    enum { kRowCount = 47, kFilterFirst = 30 };

    explicit CInputKFListCtrl(QWidget* pParent = nullptr);
    ~CInputKFListCtrl() override;

    void CreateRows();
    void DestroyRows();
    // Null unbinds the key-frame rows and changes nothing else.
    void LoadObject(CVyr3DObject* pObject);
    void LayoutRows();
    // 1 when the scene root's time was set.
    int ApplySceneTime(int bForce);
    void LoadEffectWidth(int nSide);
    void StoreEffectWidth(int nSide);
    // WM_VSCROLL by lines: the default scroll, the layout and the redraw.
    void ScrollLines(int nLines);
    // WM_HSCROLL to a position: the rows move left by it, within the part
    // of the column the list does not show.
    void ScrollSideways(int nPos);
    // The bar of the sideways scroll, shown while the column (the widest
    // shown row) is wider than the list.
    QScrollBar* GetSidewaysBar() const { return m_pSideways; }

    CSettingCellBase_Dlg* GetRow(int nRow) const { return m_rows[nRow].get(); }
    // A 2D effect whose In type is none of 256, 512, 9 and 10.
    static bool IsListedEffect(CEditorObject* pObject);

    CVyr3DObject* m_pObject = nullptr;
    CLumora3DCommon* m_pScene = nullptr;
    CFilterCellGroup m_filter;
    int m_nLoading = 0;
    int m_nRefreshing = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void OnCellNotify(int nCode, CSettingCellBase_Dlg* pRow);
    // The sideways bar for a column of that width.
    void PlaceSidewaysBar(int nColumnWidth);
    int RowIndex(CSettingCellBase_Dlg* pRow) const;
    // The binding walk of one motion from the row, the running row given
    // back.
    void BindKeyFrames(CEditorObject* pMotion, int& nRow);
    bool IsOpen(int nRow) const;
    void SetItemCount(int nCount);
    CVyr2DEffect* ListedEffect() const;
    void Redraw();

    std::unique_ptr<CSettingCellBase_Dlg> m_rows[kRowCount];
    std::unique_ptr<CKwImageList> m_pStateImages;
    QScrollBar* m_pSideways = nullptr;   // a child of the list
    int m_nSideways = 0;
};

class CKeyFrameProp_R_Dlg : public CPropDialog, public CLockInterface {
public:
    explicit CKeyFrameProp_R_Dlg(QWidget* pParent = nullptr);
    ~CKeyFrameProp_R_Dlg() override;

    void SetObject(CVyr3DObject* pObject) override;
    void SetSceneInterface(CLumora3DCommon* pScene) override;
    void RefreshValues() override;
    // Asks the edited object (locked ancestors count) and tells the
    // operator when it is locked.
    int IsLocked() override;

    CInputKFListCtrl m_list;
    CVyr3DObject* m_pObject = nullptr;
    CVyr3DObject* m_pSceneRoot = nullptr;
    CLayoutAnchor m_anchorList;

protected:
    BOOL OnInitDialog() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void OnPaint() override;
};
