#pragma once
// The display-order dialog (527, "番組並び順設定") of the date-style
// playlist selection window: the records of one location's programme
// master "PROGRAM.MST" as a numbered grid whose rows the operator moves up,
// down or, by dragging them inside the grid, to another place. The window
// opens the master into m_file before DoModal and closes it afterwards.
//
// OK writes the shown order back: each row carries the record it was read
// from, and the master's 256-byte records are written permuted exactly as
// shown, under the list's update lock, unless another terminal changed the
// file since it was read here (the dialog then stays open, nothing
// written). GUI thread only.

#include <memory>
#include <vector>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWStatic.h"
#include "system/base/VyrRecords.h"

class CKWListCtrl;
class CQvsScSelectInit;

class CSortProgram : public CKwTemplateDialog {
public:
    static constexpr UINT IDD = 527;
    enum : int { IDC_LABEL = 1007, IDC_LOCATION = 1164, IDC_GRID = 1163, IDC_UP = 1165, IDC_DOWN = 1166 };
    // The grid's drop: lParam the screen point, x in the upper 32 bits.
    enum : UINT { WM_SORT_DROP = 1130 };
    static constexpr int kColumns = 5;

    CSortProgram();
    ~CSortProgram() override;

    void OnUp();
    void OnDown();
    // A drop of the dragged rows at the screen point.
    void OnDrop(CPoint ptScreen);
    // The weekday names of the flags (Monday first, "1" on air).
    static CString WeekdayNames(const CString& strFlags);

    CKWListCtrl* GetGrid() const { return m_pList; }
    CKWButton& GetButton(int nID);
    KWStatic& GetLocationStatic() { return m_location; }
    int GetRecordCount() const { return m_nRecordCount; }

    BOOL OnCommand(UINT nID) override;

    // Members in the order the dialog keeps them.
    std::unique_ptr<VYR_PROGRAM_INFO_W[]> m_pRecords;
    int m_nRecordCount = 0;   // -1 when loading failed
    CString m_strFolder;      // the master's folder, ending in "\"
    CFile m_file;             // the master, opened and closed by the caller
    CQvsScSelectInit* m_pEngine = nullptr;   // not owned

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool LoadRecords();
    void FillGrid();
    // Moves the selected rows, in their order, to consecutive rows from
    // nTarget on (counted before they are taken out), keeping them selected.
    void MoveSelectedTo(int64_t nTarget);
    void Renumber();
    void DestroyGrid();

    KWStatic m_label;
    KWStatic m_location;
    CStatic m_place;
    CKWButton m_btnOk;
    CKWButton m_btnCancel;
    CKWButton m_btnUp;
    CKWButton m_btnDown;
    CKWListCtrl* m_pList = nullptr;   // owned; made at every opening
    // The master's records as read, byte for byte, for the rewrite.
    std::vector<VYR_PROGRAM_INFO> m_read;
};
