#pragma once
// "文字列加工" (dialog 285): spreads seven character attributes of one text
// (size, width and height ratio, spacing, the two base offsets, rotation)
// between a minimum and a maximum over its characters. The dialog collects,
// checks and remembers the settings and previews them on a copy of the
// text; the document applies them to the real text after IDOK. The opener
// owns the text, its preview copy and the controller. GUI thread only;
// modal on the opener's stack.

#include <cstdint>
#include <memory>

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

class CLayerCtrl;
class CCptDrawText;
class CCptDrawButton;
class CCptDrawEdit;
class CImageStatic;

// One attribute's settings as they lie in the run of 28 ints the engine
// takes: mode 0 rising, 1 falling, 2..4 the fixed orders, 5 random, -1
// when no mode button is checked.
struct TEXT_PROC_ROW {
    int32_t nEnable;
    int32_t nMin;
    int32_t nMax;
    int32_t nMode;
};
static_assert(sizeof(TEXT_PROC_ROW) == 16);

class CTextProcDialog : public CKwTemplateDialog, public CDialogTestHook<CTextProcDialog> {
public:
    static constexpr int s_nRows = 7;
    static constexpr int s_nModes = 6;

    CTextProcDialog(CLayerCtrl* pLayerCtrl, CCptDrawText* pText, CCptDrawText* pPreview, QWidget* pParent = nullptr);
    ~CTextProcDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    BOOL OnCommand(UINT nID) override;
    void OnRowCheck(int nRow);
    void OnShortcutMode(int nPos);
    void OnRowMode(int nRow, int nPos);
    void OnEditKillFocus(UINT nID);
    void OnSetCurrent();
    void OnPreview();
    // The checks in their fixed order; on success m_nValue holds the
    // settings, the size row negated for a text of negative size.
    BOOL ReadSettings();

    TEXT_PROC_ROW GetRow(int nRow) const;
    // The process-wide copy a new dialog starts from; all 0 at program
    // start, written by OK alone.
    static int* RememberedSettings();

    CCptDrawButton& Button(UINT nID) const;
    CCptDrawEdit& Edit(UINT nID) const;
    CImageStatic& GetPreviewPicture() const { return *m_pPicture; }

    CLayerCtrl* m_pLayerCtrl;
    CCptDrawText* m_pText;
    CCptDrawText* m_pPreview;
    int m_nValue[28] = {};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The edit of row nRow's minimum (0) or maximum (1).
    static UINT EditID(int nRow, int nSide) { return 8211 + 10 * nRow + nSide; }
    void ShowValue(UINT nID, int nValue);
    // The focus to the edit with its whole text selected.
    void FocusEdit(UINT nID);
    int CheckedMode(UINT nFirstID) const;
    void CheckMode(UINT nFirstID, int nPos);

    std::unique_ptr<CImageStatic> m_pPicture;
};
