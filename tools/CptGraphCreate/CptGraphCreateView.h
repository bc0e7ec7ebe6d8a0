#pragma once
// CCptGraphCreateView: the graph maker's form. A preview picture of the
// chart across the top; the chart settings on the left; a grid of up to
// 100 items by 20 series on the right (row 0 the series names, column 0
// the item names); the buttons and the guide bar at the bottom. It keeps
// the controls and the document in step and drives template selection,
// the imports, clipboard copy and paste of cells, the number format and
// the preview cycle (build the chart draw file, convert it, show it).
//
// Everything runs on the window thread; only the preview picture is
// decoded on the image control's own worker.

#include <functional>
#include <optional>
#include <string>
#include <map>
#include <memory>

#include "platform/qt/Wnd.h"
#include "tools/CptGraphCreate/CptGraphCreateApp.h"

class CImageStatic;
class CKWButton;
class CKWEdit;
class CKWGuideCtrl;
class CKWListCtrl;
class CTemplateDlg;
class CFormatDlg;
class KWStatic;
class QMainWindow;

class CCptGraphCreateView : public CWnd {
public:
    static constexpr UINT IDC_PREVIEW = 1003;
    static constexpr UINT IDC_TEMPLATE_NAME = 1005;
    static constexpr UINT IDC_TITLE = 1010;
    static constexpr UINT IDC_SIZE_X = 1011;
    static constexpr UINT IDC_SIZE_Y = 1012;
    static constexpr UINT IDC_UNIT_X = 1013;
    static constexpr UINT IDC_UNIT_Y = 1014;
    static constexpr UINT IDC_PREVIEW_BUTTON = 1037;
    static constexpr UINT IDC_OK_BUTTON = 1038;
    static constexpr UINT IDC_CANCEL_BUTTON = 1039;
    static constexpr UINT IDC_FORMAT_BUTTON = 1040;
    static constexpr UINT IDC_PREVIOUS_BUTTON = 1041;
    static constexpr UINT IDC_CSV_BUTTON = 1042;
    static constexpr UINT IDC_FIRST_RADIO = 1043;
    static constexpr UINT ID_FILE_OPEN = 57601;
    static constexpr UINT ID_IMPORT_PREVIOUS = 32775;
    static constexpr UINT ID_IMPORT_CSV = 32774;
    static constexpr UINT ID_EDIT_COPY = 57634;
    static constexpr UINT ID_EDIT_CUT = 57635;
    static constexpr UINT ID_EDIT_PASTE = 57637;
    static constexpr UINT WM_CELL_EDITED = 1026;
    static constexpr int kRows = 101;
    static constexpr int kColumns = 21;
    // The six axis settings: minimum, maximum and step of the value axis,
    // then of the horizontal axis; the value edit of each.
    static constexpr UINT kAxisEdits[6] = {1015, 1024, 1027, 1030, 1032, 1034};
    static constexpr UINT kAxisLabels[6] = {1017, 1026, 1028, 1031, 1033, 1035};

    CCptGraphCreateView(CCptGraphCreateApp& app, QMainWindow& frame);
    ~CCptGraphCreateView() override;

    // GUI mode: the layout, the controls and the first template selection;
    // with none chosen the program closes.
    void OnInitialUpdate();
    void LayoutControls();
    void UpdateControls();
    void FillGrid();
    bool ReadGrid(bool bShow);
    bool StoreControls();
    void OnAxisMode(int nSetting, UINT nID);
    void OnKillFocusText(UINT nID);
    void OnKillFocusAxisValue(UINT nID);
    void OnSetFocusEdit(UINT nID);
    void OnCellEdited(int nColumn, int nRow);
    void OnSelectTemplate();
    void ShowPreview();
    void OnPreview();
    void OnImportCsv();
    void OnImportPrevious();
    void OnUpdateImport(CCmdUI* pCmdUI);
    void OnFormat();
    // The point in screen coordinates.
    void OnContextMenu(CPoint point);
    void OnKeyDown(UINT nChar);
    void CopyToClipboard();
    void PasteFromClipboard(int nRow, int nColumn);
    static CStringArray SplitLines(const CString& strText);
    void OnOkButton();
    void OnCancelButton();
    // The menu's commands; TRUE when the view took it.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override;

    CWnd* GetDlgItem(UINT nID) const;
    CKWListCtrl* GetGrid() const { return m_pGrid; }
    CKWGuideCtrl* GetGuide() const { return m_pGuide; }
    CImageStatic* GetPreview() const { return m_pPreview; }
    CTemplateDlg& GetTemplateDlg() { return *m_pTemplateDlg; }
    CFormatDlg& GetFormatDlg() { return *m_pFormatDlg; }
    CCptGraphCreateDoc& GetDocument() { return m_app.m_doc; }

    int m_bDataModified = 0;
    // The file-open dialog for a CSV file (empty: cancelled) and the
    // context menu (the command chosen, 0 for none); tests replace them.
    std::function<CString()> m_fnChooseCsv;
    std::function<UINT(CPoint)> m_fnTrackMenu;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    class CFormEdit;
    void CreateControls();
    void OnButton(UINT nID);
    // The grid has the frame's focus and edits no cell.
    bool GridTakesKeys() const;
    void PostGuide(int nID);
    // The preview's build, picture and data file after the controls were
    // stored; false when the chart file could not be written.
    bool BuildAndShow();
    void EnableByKind(UINT nID, bool bEnabled);
    void SetButtonLook(CKWButton& button, bool bEnabled);
    // The document's setting s (0 to 5) of the axis settings above.
    void AxisSetting(int s, int*& pAuto, double*& pValue);
    void CloseMainWindow();

    CCptGraphCreateApp& m_app;
    QMainWindow& m_frame;
    // The build inputs of the chart file last written; none until a build
    // after the template load.
    std::optional<std::u16string> m_strBuiltInputs;
    std::map<UINT, CWnd*> m_controls;
    CImageStatic* m_pPreview = nullptr;
    CKWListCtrl* m_pGrid = nullptr;
    CKWGuideCtrl* m_pGuide = nullptr;
    std::unique_ptr<CTemplateDlg> m_pTemplateDlg;
    std::unique_ptr<CFormatDlg> m_pFormatDlg;
    bool m_bLaidOut = false;
};
