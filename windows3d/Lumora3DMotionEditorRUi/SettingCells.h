#pragma once
// The plain cells of a setting-cell row: the heading (kinds 0 to 3), the
// integer with spin buttons (6), the slider (7), the drop-down list (8)
// and the transition column header (9). Each is a child dialog of its row
// and tells the row through SendCellNotify. The value cells refuse edits
// of a locked object through the nearest lock interface above them, which
// tells the operator; they then put their stored value back and send no
// change notice.

#include <functional>

#include "platform/CString.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Dialog.h"
#include "windows3d/Lumora3DMotionEditorRUi/DecimalEdit.h"
#include "windows3d/uikit/ButtonImage.h"

class CLockInterface;

// A colour hook: sets the device context's colours and answers the brush
// colour, KW_DEFAULT_BRUSH for the control's own.
using CellColourHook = std::function<COLORREF(CDC* pDC)>;

// The edit's text field: its focus changes (true in), its text changes,
// and whether it has the focus.
void WatchEditFocus(CEdit& edit, std::function<void(bool)> fn);
void WatchEditChange(CEdit& edit, QObject* pContext, std::function<void()> fn);
// Changes the operator typed, not those the program set.
void WatchEditTyped(CEdit& edit, QObject* pContext, std::function<void()> fn);
bool EditHasFocus(CEdit& edit);
// Key-downs of Return and Escape in the field; true eats the key.
constexpr UINT kCellVkReturn = 13;
constexpr UINT kCellVkEscape = 27;
constexpr UINT kCellWmKeyDown = 0x0100;
void WatchEditKeys(CEdit& edit, std::function<bool(UINT nVk)> fn);

// A caption that notifies clicks and takes its colours from its cell.
class CCellCaption : public CStatic {
public:
    explicit CCellCaption(QWidget* pParent, CellColourHook fn);

protected:
    COLORREF CtlColor(CDC* pDC) override;

private:
    CellColourHook m_fn;
};

// An edit whose colours come from its cell.
class CCellEdit : public CDecimalEdit {
public:
    CCellEdit(QWidget* pParent, CellColourHook fn);
    void Recolour() { ApplyColours(); }

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;

private:
    CellColourHook m_fn;
};

// A drop-down list in the editor's colours.
class CCellCombo : public CComboBox {
public:
    explicit CCellCombo(QWidget* pParent) : CComboBox(pParent, CBS_DROPDOWNLIST) {}

protected:
    COLORREF CtlColor(CDC* pDC, UINT nCtlColor) override;
    // The closed box on the edit grey with its arrow, as its list is.
    void OnPaint() override;
};

// A trackbar that tells its cell of a move (WM_HSCROLL) and of the release
// after a drag (NM_RELEASEDCAPTURE).
class CCellTrackbar : public CSliderCtrl {
public:
    enum { kMoved = 1, kReleased = 2 };
    CCellTrackbar(QWidget* pParent, std::function<void(int)> fn);
    int GetRangeMin() const { return m_nMin; }
    void SetRange(int nMin, int nMax) { m_nMin = nMin; CSliderCtrl::SetRange(nMin, nMax, TRUE); }

protected:
    COLORREF CtlColor(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    std::function<void(int)> m_fn;
    int m_nMin = 0;
    bool m_bDragging = false;
};

// An up-down control whose buddy is an edit holding its position.
class CCellSpin : public CSpinButtonCtrl {
public:
    CCellSpin(QWidget* pParent, std::function<void()> fnMoved);

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    std::function<void()> m_fnMoved;
};

// The cell dialogs share the created flag and the trip to the row.
class CSettingCellDlg : public CDialogEx {
public:
    CSettingCellDlg(UINT nIDTemplate, CSize size, QWidget* pParent);
    // Makes the window as a child of the row and runs OnInitDialog.
    BOOL CreateCell(QWidget* pRow);
    void DestroyCell();
    int m_nCreated = 0;

protected:
    void Notify(int nCode);
    void NotifyCell(int nCode);
    // A value cell's wiring: a click on the caption activates the cell, the
    // edit's focus changes go to onFocus, and its Return and Escape pass
    // through the cell's own PreTranslateMessage.
    void WireValueControls(CStatic& caption, CEdit& edit, std::function<void()> onActivated,
                           std::function<void(bool)> onFocus);
    // The dialog's own background: 0x4B4B4B unless a cell sets its own.
    void OnPaint() override;
    COLORREF m_crBack = 0x4B4B4B;
    CSize m_sizePixels;
};

class CSettingCellTree_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCellTree_Dlg(QWidget* pParent = nullptr);
    // The colour of the index: stored "OBJECT_COLOR_<index>" under
    // "CSettingCellTree_Dlg", else one of six by index mod 6.
    void SetColourIndex(int nIndex);
    int GetLabelRight();
    // Sets the expanded state and the expand button's check.
    void SetExpanded(int nExpanded);
    void SetSelected(int nSelected);
    void SetBackground(COLORREF cr) { m_crBack = cr; m_nHasBrush = 1; update(); }
    void OnColourButton();

    int m_nColourIndex = 0;
    int m_nExpanded = 0;
    int m_nSelected = 0;
    int m_nHasBrush = 0;
    CCellCaption m_stcCaption;
    CButtonImage m_btnExpand;
    CButtonImage m_btnColour;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    COLORREF CaptionColour(CDC* pDC);
};

class CSettingCellNumInput_Spin_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCellNumInput_Spin_Dlg(QWidget* pParent = nullptr);
    // The edit's last focus change comes while it is destroyed.
    ~CSettingCellNumInput_Spin_Dlg() override { m_nCreated = 0; }
    void RefreshText();
    // The writers' path: the position, stored, the text rewritten, no 1004.
    void SetPosition(int nPos);

    CCellCaption m_stcCaption;
    CCellEdit m_edit;
    CCellSpin m_spin;
    CString m_strUnit;
    float m_fScale = 1.0f;
    int m_nUpdating = 0;
    CLockInterface* m_pLock = nullptr;
    int m_nStoredPos = 0;

protected:
    BOOL OnInitDialog() override;

private:
    void OnEditChange();
};

class CSettingCell_Cmb_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCell_Cmb_Dlg(QWidget* pParent = nullptr);
    // The writers' path: selects the entry and stores it.
    void Select(int nIndex);

    CCellCaption m_stcCaption;
    CCellCombo m_combo;
    CLockInterface* m_pLock = nullptr;
    int m_nStoredSel = 0;

protected:
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    void OnSelChange();
};

class CSettingCell_Slider_Dlg : public CSettingCellDlg {
public:
    explicit CSettingCell_Slider_Dlg(QWidget* pParent = nullptr);
    // The edit's last focus change comes while it is destroyed.
    ~CSettingCell_Slider_Dlg() override { m_nCreated = 0; }
    // The writers' path: position int(value x scale x 10), stored, text.
    void SetValue(float fValue);
    float GetValue() const;
    void RefreshText();

    CCellCaption m_stcCaption;
    CCellTrackbar m_track;
    CCellEdit m_edit;
    int m_nBusy = 0;
    CString m_strUnit;
    float m_fScale = 1.0f;
    CLockInterface* m_pLock = nullptr;
    int m_nStoredPos = 0;

protected:
    BOOL OnInitDialog() override;
    void focusInEvent(QFocusEvent* pEvent) override;

private:
    void OnTrack(int nWhat);
    void OnEditChange();
};

class CSettingCellEffectBoard : public CSettingCellDlg {
public:
    explicit CSettingCellEffectBoard(QWidget* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
};
