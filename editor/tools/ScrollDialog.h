#pragma once
// "長尺ロール設定" (dialog 230): how a layer's long roll moves, its step and
// the running time the step gives (each recomputed from the other), its
// delay, start mode and quality. The opener fills the members before
// DoModal and takes back step, delay, direction, mode and quality after
// IDOK; the direction is shown but never changed here. The timing rules
// live in CScrollRules. GUI thread only; modal on the opener's stack.

#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"
#include "editor/tools/ScrollRules.h"

class CCptDrawComboBox;
class CCptDrawEdit;

class CScrollDialog : public CKwTemplateDialog, public CDialogTestHook<CScrollDialog> {
public:
    explicit CScrollDialog(QWidget* pParent = nullptr);
    ~CScrollDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    void OnChangeStep();
    void OnKillFocusStep();
    void OnChangeTime();
    void OnChangeDelay();
    void OnSelectMode();
    void OnSelectQuality();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    // The edit or list with the control id.
    CCptDrawEdit& Edit(UINT nID) const;
    CCptDrawComboBox& List(UINT nID) const;

    int m_nBaseWidth = 0;
    int m_nBaseHeight = 0;
    int m_nRollWidth = 0;
    int m_nRollHeight = 0;
    int m_nRollStep = 0;
    int m_nRollWait = 0;
    int m_nRollDir = 0;
    int m_nRollStartMode = 0;
    int m_nRollQuality = 0;
    int m_bUpdating = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CScrollRules Rules() const;
    // The id of the step, time or delay box holding the focus; 0 for none.
    UINT FocusedBox() const;
    // Up (+1) or Down (-1) in the box.
    void StepBox(UINT nID, int nDirection);
    // The boxes that show the step and the time it gives, the typed one
    // left alone.
    void ShowStep();
    void ShowTimes(bool bWholeSeconds);
};
