#pragma once
// "文字列分割": where one text of a cut layer is split into pieces that
// appear in separate takes. The opener gives the text in its shown form
// and the positions it is split at now, and takes the positions back after
// OK: strictly inside the text, ascending, without duplicates. GUI thread
// only; modal over the cut split dialog.

#include <QFont>

#include <vector>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawListBox.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCutTextDialog : public CKwTemplateDialog, public CDialogTestHook<CCutTextDialog> {
public:
    explicit CCutTextDialog(QWidget* pParent = nullptr);
    ~CCutTextDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Both ends of the text box's selection (the caret once for a plain
    // caret) become split positions when inside the text and new.
    void OnInsertSplit();
    void OnResetSplits();
    void FillPieceList();
    BOOL OnCommand(UINT nID) override;

    CString m_strText;
    std::vector<UINT> m_aSplits;

    CCptDrawEdit m_edText;        // 3842
    CCptDrawListBox m_lbPieces;   // 3846

protected:
    BOOL OnInitDialog() override;

private:
    QFont m_fontBold;
};
