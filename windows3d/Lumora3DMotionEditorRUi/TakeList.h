#pragma once
// The two lists of the take page: the take list, one owner-drawn line per
// take of a take node (number, in and out frames, end event and a small
// time bar), and the take setting rows, seven setting-cell rows in which
// one take is edited before the page adds it or replaces a take with it.
// The take list keeps no take data of its own: it draws what the node
// holds at paint time. GUI thread only.

#include <memory>

#include "platform/qt/CommonCtrls.h"

class CFrameGroupArray;
class CSettingCellBase_Dlg;
struct LM3D_TAKE_RECORD;

// The take setting rows' notice to their parent (WM_USER+1, lParam the
// list) when the start frame was changed.
constexpr int kTakeStartChanged = 1005;

class CFGListCtrl : public CListCtrl {
public:
    explicit CFGListCtrl(QWidget* pParent = nullptr);

    // Not owned.
    CFrameGroupArray* m_pFrameGroup = nullptr;
    // Pixels per time unit (1/60 s): 100 % is 1.0.
    float m_fTimeScale = 1.0f;

    void DrawItem(LPDRAWITEMSTRUCT pDIS) override;

protected:
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;
};

class CSetFGListCtrl : public CListCtrl {
public:
    enum { kRows = 7 };
    enum { kRowHeading, kRowNumber, kRowIn, kRowOut, kRowEvent, kRowParam, kRowEventCount };

    explicit CSetFGListCtrl(QWidget* pParent = nullptr);
    ~CSetFGListCtrl() override;

    void CreateRows();
    void DestroyRows();
    // Shows a take (index 0-based) without change notices.
    void LoadTake(int nIndex, const LM3D_TAKE_RECORD& take);
    // The five edited fields from the rows; the rest of the record stays.
    void StoreTake(LM3D_TAKE_RECORD& take);
    void UpdateEventRows();
    // int(spin position / scale) of a number row; 0 for another row.
    int GetRowNumber(int nRow) const;
    // The end event's code (0 none, 1 jump, 2 wait).
    int GetEventCode() const;

    CSettingCellBase_Dlg* m_pRows[kRows] = {};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnCellNotify(int nCode, CSettingCellBase_Dlg* pRow);
    void EnableRow(int nRow, BOOL bEnable);
    std::unique_ptr<CKwImageList> m_pStateImages;
};
