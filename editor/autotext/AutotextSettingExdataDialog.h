#pragma once
// "外部データ設定": one external data item of the autotext, its name, the
// CSV or XLSX file, the cell whose text is its value and the text used when
// the cell cannot be read, with the file previewed as a grid whose cells
// fill in the row and column when clicked.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/KwTemplateDialog.h"
#include "engine/scenestore/Autotext.h"

#include <functional>
#include <memory>

// The preview list, which tells its dialog the row and column of a click
// (NM_CLICK with the item and sub-item hit); -1 where none was hit.
class CAutotextPreviewListCtrl : public CCptDrawListCtrl {
public:
    explicit CAutotextPreviewListCtrl(QWidget* pParent = nullptr);
    std::function<void(int nItem, int nSubItem)> m_fnClick;
    // The column under a client x, -1 right of the last.
    int SubItemAt(int x) const;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
};

class CAutotextSettingExdataDialog : public CKwTemplateDialog {
public:
    explicit CAutotextSettingExdataDialog(QWidget* pParent = nullptr);
    ~CAutotextSettingExdataDialog() override;

    // Copied in by the caller before DoModal and out after IDOK.
    AUTOTEXT_EXTDATA_DATA m_data;

    CCptDrawStatic m_stName;
    CCptDrawEdit m_edName;
    CCptDrawStatic m_stPath;
    CCptDrawEdit m_edPath;
    CCptDrawButton m_btnBrowse;
    CCptDrawStatic m_stKind;
    CCptDrawStatic m_stRow;
    CCptDrawEdit m_edRow;
    CCptDrawStatic m_stColumn;
    CCptDrawEdit m_edColumn;
    CCptDrawStatic m_stError;
    CCptDrawEdit m_edError;
    CCptDrawStatic m_stPreview;
    // Made again for every file: the list keeps its columns for life.
    std::unique_ptr<CAutotextPreviewListCtrl> m_pListPreview;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

    void OnBrowse();
    void OnPreviewClick(int nItem, int nSubItem);
    void LoadPreview();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
