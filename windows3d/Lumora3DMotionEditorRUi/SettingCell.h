#pragma once
// The setting-cell row: one line of the editor's property lists and of its
// object tree, a child dialog that its list places over one list line. A
// row shows an indented caption and one editing cell chosen by its kind
// (SettingCellKinds below); cells tell the row of clicks, changes and
// expansion with WM_USER+1, and the row passes them to its list with
// itself as lParam. A row and its cells exist before their windows: every
// refresh is guarded by the created flags, so values can be written into a
// row whose window was never made or was destroyed again. GUI thread only.

#include <functional>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"
#include "windows3d/uikit/ButtonImage.h"

class CDC;
class CEditorObject;
class CKeyFrameArray;
class CSettingCellTree_Dlg;
class CSettingCellNumInput_Spin_Dlg;
class CSettingCell_Cmb_Dlg;
class CSettingCell_Slider_Dlg;
class CSettingCellEffectBoard;
class CSettingCellEffect_Dlg;
class CSettingCellKFCtrl_Dlg;
class CSettingCell_KFNumInput_Dlg;
class CSettingCell_KFSlider_Dlg;
class QFont;

// The row notifications (WM_USER+1, wParam the code, lParam the row).
enum : int {
    kCellExpand = 1001,
    kCellCollapse = 1002,
    kCellActivated = 1003,
    kCellChanged = 1004,
    kCellShowIn = 1008,
    kCellShowOut = 1009,
    kCellShownChanged = 113,
    kCellLockedChanged = 114,
};

// The cell kinds a row is set up with.
enum : int {
    kCellRoot = 0,
    kCellObject = 1,
    kCellHeading = 2,
    kCellSubHeading = 3,
    kCellKFNumber = 4,
    kCellKFSlider = 5,
    kCellSpin = 6,
    kCellSlider = 7,
    kCellCombo = 8,
    kCellEffectBoard = 9,
    kCellEffectIn = 10,
    kCellEffectOut = 11,
};

// The editor's row colours (0x00BBGGRR).
constexpr COLORREF kCellDarkBack = 0x282828;
constexpr COLORREF kCellFieldBack = 0x414141;
constexpr COLORREF kCellSelectedCaption = 0xFF0000;

// Width of the widest line and the sum of the line heights in the font:
// lines are the pieces between "\n", empty pieces skipped; a text that
// begins with "\n" adds the height of " " once. Tabs are expanded.
CSize GetMultiLineTextExtent(const QFont& font, const CString& strText);
CSize GetMultiLineTextExtent(CDC* pDC, const CString& strText);

// The colour dialog of the object colour button: TRUE and the choice on OK.
using MEditorColourChooser = std::function<BOOL(COLORREF crInitial, COLORREF* pcrChosen, QWidget* pParent)>;
// Replaces the standard colour dialog (tests); an empty function restores it.
void SetMEditorColourChooserForTest(MEditorColourChooser fn);
BOOL MEditorChooseColour(COLORREF crInitial, COLORREF* pcrChosen, QWidget* pParent);

// Sends a cell's notification to the window it belongs to (its row).
void SendCellNotify(QWidget* pCell, int nCode, LPARAM lParam);

class CSettingCellBase_Dlg : public CDialogEx {
public:
    explicit CSettingCellBase_Dlg(QWidget* pParent = nullptr);
    ~CSettingCellBase_Dlg() override;

    // Stores the values and makes the kind's cell objects; with bCreateNow
    // also their windows (CreateCell).
    void SetupCell(int nKind, const CString& strCaption, int nDepth, CWnd* pOwner, BOOL bCreateNow);
    // The row window and its cells, under the owner; nothing when created.
    void CreateCell();
    // The row window and its cells' windows go; the row keeps its values.
    BOOL DestroyWindow();
    int GetCellWidth();
    void SetLabel(const CString& strText);
    void SetUnit(const CString& strUnit);
    // Kind 6: the spin position int(value x scale) without a change notice;
    // answers the previous position.
    int SetSpinValue(int nValue);
    // Kinds 1 to 3: a sound object has no show or lock state; kinds 4 and
    // 5: the key-frame array the cells edit (a node that is no array binds
    // none).
    void AttachObject(CEditorObject* pNode);
    void PlaceColourButton();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int m_nCreated = 0;
    int m_nKind = -1;
    CString m_strCaption;
    int m_nDepth = 0;
    void* m_hTreeItem = nullptr;
    CWnd* m_pOwner = nullptr;
    CSettingCellKFCtrl_Dlg* m_pKFCtrl = nullptr;
    CSettingCell_KFNumInput_Dlg* m_pKFNumInput = nullptr;
    CSettingCellNumInput_Spin_Dlg* m_pSpin = nullptr;
    CSettingCell_KFSlider_Dlg* m_pKFSlider = nullptr;
    CSettingCellTree_Dlg* m_pTree = nullptr;
    CSettingCell_Cmb_Dlg* m_pCombo = nullptr;
    CSettingCellEffectBoard* m_pEffectBoard = nullptr;
    CSettingCell_Slider_Dlg* m_pSlider = nullptr;
    CSettingCellEffect_Dlg* m_pEffect = nullptr;
    int m_nPlaced = 0;
    CButtonImage m_btnShow;
    CButtonImage m_btnLock;
    int m_nSelected = 0;
    int m_nKeyButtonsFirst = 0;
    // Painted behind the row when set (not owned); 0xFFFFFFFF: none.
    COLORREF m_crBackBrush = 0xFFFFFFFF;
    int m_nRole = 0;
    int m_nShown = 1;
    int m_nLocked = 0;

    // The cell windows in the order the row makes them (tests, layout).
    QWidget* GetValueCell() const;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnPaint() override;

private:
    void SendToOwner(int nCode);
    void DeleteCells();
    // A sound object was bound: a window made later hides both buttons.
    bool m_bSoundObject = false;
};
