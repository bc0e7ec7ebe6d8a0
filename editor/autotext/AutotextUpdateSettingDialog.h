#pragma once
// "リアルタイム送出更新設定": when the playout side refreshes the caption's
// autotext (schedule opened, NEXT standby, on-air play), at which interval,
// and whether rendering refreshes the updated materials. The editor only
// edits these; they travel with the caption.

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/DialogSeam.h"
#include "editor/controls/KwTemplateDialog.h"

#include <memory>
#include <vector>

class CLayerCtrl;

class CAutotextUpdateSettingDialog : public CKwTemplateDialog, public CDialogTestHook<CAutotextUpdateSettingDialog> {
public:
    explicit CAutotextUpdateSettingDialog(QWidget* pParent = nullptr);
    ~CAutotextUpdateSettingDialog() override;

    int DoModal() { return Hook() ? Hook()(*this) : CKwTemplateDialog::DoModal(); }

    // Open, Next, NextTime, Oa, OaTime, NextRealtime, OaRealtime, NoRender.
    int m_nValue[8] = {};
    // The system's realtime mode: 1 shows the simple form.
    int m_nRealtimeMode = 1;

    // The values from the caption and back, by the realtime mode: in the
    // simple form the two visible boxes stand for real-time updating and
    // the other switches are forced.
    void LoadFrom(const CLayerCtrl& ctrl);
    void StoreTo(CLayerCtrl& ctrl) const;

    // The check box of a value (0, 1, 3, 5, 6, 7), null for the others.
    CCptDrawButton* GetCheck(int nIndex);

    CCptDrawStatic m_stTiming;
    CCptDrawButton m_chkOpen;
    CCptDrawButton m_chkNext;
    CCptDrawButton m_chkOa;
    CCptDrawButton m_chkNextRealtime;
    CCptDrawButton m_chkOaRealtime;
    CCptDrawButton m_chkNoRender;
    CCptDrawStatic m_stNextInterval;
    CCptDrawEdit m_edNextTime;
    CCptDrawStatic m_stNextSeconds;
    CCptDrawStatic m_stOaInterval;
    CCptDrawEdit m_edOaTime;
    CCptDrawStatic m_stOaSeconds;
    CCptDrawButton m_btnOK;
    CCptDrawButton m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
