#pragma once
// "エフェクト設定ダイアログ": one transition effect (kind, pattern from the
// grid of pictures, option, speed and, for an in-effect, the sound). It
// edits the copy of an effect that its caller fills in and takes back on
// IDOK; it writes nothing itself. GUI thread only; modal on the caller's
// stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"

class CCptDrawComboBox;
class CCptDrawEdit;
class CCptDrawStatic;

// The slot of a kind's row that holds the pattern: the first whose number
// equals it, -1 when none does or the kind has no patterns (outside 0 to
// 10 and 12). Empty slots hold 0, so pattern 0 finds one in every row
// without a pattern 0 of its own.
int EffectPatternSlot(int nKind, int nPattern);

// A control of a dialog made from its table, as the class the table made
// for it.
template <class T>
T& DlgItemOf(const CKwTemplateDialog& dlg, UINT nID)
{
    return *dynamic_cast<T*>(dlg.GetDlgItem(static_cast<int>(nID)));
}

class CEffectDialog : public CKwTemplateDialog, public CDialogTestHook<CEffectDialog> {
public:
    explicit CEffectDialog(QWidget* pParent = nullptr);
    ~CEffectDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // 0 in-effect; 1 in-effect of a layer caption (adds the kinds 11 and
    // 12); 2 out-effect (no delay, option fixed).
    int m_nDirection = 0;
    // Given to a kind with a speed when the speed is 0.
    int m_nDefEffectSpeed = 0;
    int m_nEffectType = 0;
    int m_nEffectPattern = 0;   // pattern number, not a slot
    int m_nEffectDir = 0;       // option
    int m_nEffectSpeed = 0;
    CString m_strEffect2dv;
    CString m_strEffect3dv;
    // The in-effect only; out-effect callers ignore them.
    int m_nAudioNo = 0;
    int m_nAudioDelay = 0;
    // Set while the dialog changes its own controls, whose notices it then
    // ignores.
    int m_bUpdating = 0;

    CCptDrawComboBox& KindList() const;
    CCptDrawComboBox& OptionList() const;
    CCptDrawEdit& Box(UINT nID) const;
    CCptDrawStatic& Cell(UINT nID) const;

    void FillPatternGrid();
    void ShowSelectedPattern();
    void FillOptionList();
    void OnSelchangeEffect();
    void OnChangePattern();
    void OnPatternCell(int nSlot);
    void OnSelchangeOption();

protected:
    BOOL OnInitDialog() override;
    // Takes the speed and the sound when the kind holds the pattern; else
    // "無効なエフェクトです" and the dialog stays, every member as it was.
    void OnOK() override;

private:
    void ShowNumber(UINT nID, int nValue, const char16_t* pszUnit);
};
