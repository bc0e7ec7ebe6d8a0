#pragma once
// The tag editor (template 313): one list of tags with their descriptions,
// added, changed, removed and reordered. The caller fills m_arrTags, runs
// the dialog and takes m_arrTags back after OK; the same dialog serves the
// template tags and the object tags. Tags are unique (compared with case)
// and hold no comma, and a list keeps at most the hundred entries the tag
// settings file is read back with. GUI thread only.

#include <functional>
#include <vector>

#include "editor/app/TagIni.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawListCtrl.h"
#include "editor/controls/KwTemplateDialog.h"

class CTagEditDialog : public CKwTemplateDialog {
public:
    explicit CTagEditDialog(QWidget* pParent = nullptr);
    ~CTagEditDialog() override;

    // The list control, which reports a double click with its client point.
    class CTagList : public CCptDrawListCtrl {
    public:
        CTagList();
        std::function<void(CPoint)> m_fnDoubleClick;

    protected:
        void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    };

    // "＋": asks a new tag, then its description.
    void OnAdd();
    // "－": the selected tag removed without a question.
    void OnDelete();
    // "∧" and "∨": the selected tag exchanged with its neighbour.
    void OnUp();
    void OnDown();
    // A double click at a client point of the list: outside the rows a new
    // tag, on a row's tag or description that text changed.
    void OnDblClkList(CPoint point);
    // The selected row, -1 for none.
    int GetSelectedRow() const;

    std::vector<CTagIni::TAG> m_arrTags;

    CCptDrawButton m_btAdd;     // 2451
    CCptDrawButton m_btDelete;  // 2452
    CCptDrawButton m_btUp;      // 2453
    CCptDrawButton m_btDown;    // 2454
    CTagList m_wndList;         // 2455
    CCptDrawButton m_btOK;      // 1
    CCptDrawButton m_btCancel;  // 2

    BOOL OnCommand(UINT nID) override;

protected:
    BOOL OnInitDialog() override;

private:
    // The row's texts from entry nRow.
    void WriteRow(int nRow);
    void SelectRow(int nRow);
    // The row whose tag equals the text exactly, from the top; -1 for none.
    int FindTag(const CString& strTag) const;
};
