#pragma once
// The combo box of the programme-selection windows: a row of a label (or
// an edit for typing) and a square drop button, with a grid list opened
// underneath on demand. The window creates it as a child dialog over a
// hidden placeholder, sets the public settings and shows it; it hears of
// openings (code 0), choices (1) and closings (2) through one message of
// its choosing, sent with the code in lParam.
//
// Only the row and the open list are painted: the rest of the dialog's
// surface stays see-through, which is what the original's colour key did.

#include <vector>

#include "platform/CString.h"
#include "platform/qt/Dialog.h"

class CKWButton;
class CKWEdit;
class CKWListCtrl;
class KWStatic;
struct CKwImageList;

class CKWComboCtrl : public CDialogEx {
public:
    static constexpr UINT IDD = 517;
    static constexpr UINT IDC_EDIT = 1048;
    static constexpr UINT IDC_STATIC_TEXT = 1049;
    static constexpr UINT IDC_DROP = 1037;
    // The list's row-click notification: lParam the clicked row, or -1.
    static constexpr UINT WM_LIST_SELECT = 1054;
    static constexpr int kPictureStep = 3;

    explicit CKWComboCtrl(QWidget* pParent = nullptr);
    ~CKWComboCtrl() override;

    // Ignored while the list is open, and for a step outside the table.
    void SetFontSize(int nStep);
    // First = pressed image, second = normal image; a rectangle becomes the
    // drop button's image rectangle.
    void SetButtonTexts(const CString& strFirst, const CString& strSecond, const RECT* pImageRect = nullptr);
    // Both false, changing nothing, while the list is open.
    bool AddString(const CString& strText);
    bool ResetContent();
    void SetCurSel(int nIndex);
    // The edit's text, which every choice writes.
    CString GetText() const;
    // The first item equal to the text, ignoring case; -1 when none.
    int GetCurSel() const;
    void ToggleList();
    bool CloseList();
    // Message 1054 from the list.
    void OnListSelect(LPARAM nRow);

    // The row height and drop-button side, the combo and list font and the
    // label size (tenths of a point) of a size step.
    struct SIZESTEP {
        int nRowHeight;
        int nFontSize;
        int nLabelSize;
    };
    static const SIZESTEP s_sizeSteps[5];
    int RowHeight() const { return s_sizeSteps[m_nSizeStep].nRowHeight; }
    int GetSizeStep() const { return m_nSizeStep; }
    int GetItemCount() const { return m_nItemCount; }
    bool IsListOpen() const { return m_nListOpen != 0; }

    // Owner settings.
    bool m_bListOnly = false;
    UINT m_nNotifyMessage = 0;
    int m_nListHeight = 0;
    int m_nExpand = 0;
    CRect m_rcBase;
    // Picture mode: each item's picture in the image list, shown at the
    // picture width and height.
    std::vector<UINT> m_arrImageIndex;
    const CKwImageList* m_pImageList = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;

    // The controls of the template; the list from its first opening.
    CKWEdit* m_pEdit = nullptr;
    KWStatic* m_pStatic = nullptr;
    CKWButton* m_pDropButton = nullptr;
    CKWListCtrl* m_pList = nullptr;

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void LayoutRow();
    void ApplyFont();
    void CreateList();
    void NotifyOwner(LPARAM nCode);
    // The list at (0, a), w - a wide, nHeight high.
    void PlaceList(int nHeight);
    void RepaintFrame();
    bool IsPictureMode() const { return m_nSizeStep == kPictureStep; }

    std::vector<CString> m_arrItem;
    int m_nItemCount = 0;
    int m_nSizeStep = 1;
    int m_nFontSize = 100;   // tenths of a point
    int m_nListOpen = 0;
    bool m_bInitialized = false;
    CString m_strButtonImage1, m_strButtonImage2;
};
