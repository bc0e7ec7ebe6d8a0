#pragma once
// "動画ファイル出力" (dialog 223): the settings for writing the caption out as
// a movie or a numbered image sequence. It starts from the settings the
// last passing OK remembered for the whole process (the editor's "Export"
// profile values; the title is kept for the process only), checks every
// field on OK in a fixed order, and remembers them only when all pass; it
// writes nothing itself. The opener sets title, width and height before
// DoModal and reads every value after IDOK. GUI thread only; modal on the
// opener's stack.

#include <memory>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CExportMovieDialog : public CKwTemplateDialog, public CDialogTestHook<CExportMovieDialog> {
public:
    explicit CExportMovieDialog(QWidget* pParent = nullptr);
    ~CExportMovieDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }
    BOOL OnCommand(UINT nID) override;
    void OnBrowseFolder();

    // The control of an id made by the dialog, or null.
    CWnd* Item(UINT nID) const { return GetDlgItem(static_cast<int>(nID)); }
    // The spin of 2922, 2926, 2933, 2936 or 2939; null for another id.
    CCptDrawSpinButtonCtrl* Spin(UINT nID) const;

    CString m_strTitle;
    CString m_strFolder;
    int m_nFileFormat = 0;   // 0 TGA sequence, 1 TIFF sequence, 2 QuickTime, 3 GVHQX, 4 MXF
    int m_nOutputForm = 0;   // 0 progressive 30, 1 top field first, 2 bottom field first, 3 progressive 60
    int m_nTopBlank = 0;
    int m_nBottomBlank = 0;
    int m_nWait = 0;
    int m_nSizeMode = 0;     // 0 the source's size, 1 width × height
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0, m_nFrame = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The checked button of the radio group starting at nFirst, as its
    // offset; -1 when none is checked.
    int CheckedRadio(UINT nFirst, int nCount) const;
    void CheckRadio(UINT nFirst, int nCount, int nChecked);
    int EditNumber(UINT nID) const;
    void FocusControl(UINT nID);
    void OnDeltaPos(UINT nEdit, CCptDrawSpinButtonCtrl& spin, int nLow, int nHigh);

    std::unique_ptr<CCptDrawSpinButtonCtrl> m_pSpin[5];
};
