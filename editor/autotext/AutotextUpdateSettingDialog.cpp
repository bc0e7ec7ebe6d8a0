/*
 * Edits eight integers that are copied from a CLayerCtrl into m_nValue and back, six of them
 * on/off switches and two of them seconds. The caller sets m_nRealtimeMode before LoadFrom,
 * because the mode decides which properties fill the array, which boxes show and what StoreTo
 * writes. OnInitDialog puts the array into the controls, and OnOK reads the controls back only
 * when both times are in range. StoreTo is a separate step: closing the dialog with OK changes
 * m_nValue but not the caption.
 */
#include "editor/autotext/AutotextUpdateSettingDialog.h"

#include <algorithm>
#include <iterator>

#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_UPDSET_OPEN = 9351;
constexpr UINT IDC_UPDSET_NEXT_TIME = 9352;
constexpr UINT IDC_UPDSET_NEXT = 9354;
constexpr UINT IDC_UPDSET_OA = 9355;
constexpr UINT IDC_UPDSET_OA_TIME = 9356;
constexpr UINT IDC_UPDSET_NEXT_REALTIME = 9362;
constexpr UINT IDC_UPDSET_OA_REALTIME = 9363;
constexpr UINT IDC_UPDSET_NO_RENDER = 9364;
constexpr int kUpdSetTimeMax = 100;

// The eight values in their order, as the caption carries them.
struct CUpdateProperty {
    int (CLayerCtrl::*pfnGet)() const;
    void (CLayerCtrl::*pfnSet)(int);
};
// The position in this table is the index into m_nValue, and GetCheck and OnOK use the same
// numbers. Reordering a row here without changing those would write a value to the wrong property.
constexpr CUpdateProperty s_updateProperties[8] = {
    {&CLayerCtrl::GetAutoTextUpdateOpen, &CLayerCtrl::SetAutoTextUpdateOpen},
    {&CLayerCtrl::GetAutoTextUpdateNext, &CLayerCtrl::SetAutoTextUpdateNext},
    {&CLayerCtrl::GetAutoTextUpdateNextTime, &CLayerCtrl::SetAutoTextUpdateNextTime},
    {&CLayerCtrl::GetAutoTextUpdateOa, &CLayerCtrl::SetAutoTextUpdateOa},
    {&CLayerCtrl::GetAutoTextUpdateOaTime, &CLayerCtrl::SetAutoTextUpdateOaTime},
    {&CLayerCtrl::GetAutoTextUpdateNextRealtime, &CLayerCtrl::SetAutoTextUpdateNextRealtime},
    {&CLayerCtrl::GetAutoTextUpdateOaRealtime, &CLayerCtrl::SetAutoTextUpdateOaRealtime},
    {&CLayerCtrl::GetAutoTextUpdateNoRender, &CLayerCtrl::SetAutoTextUpdateNoRender},
};

void ShowUpdSetNumber(CCptDrawEdit& edit, int nValue)
{
    CString str;
    str.Format(u"%d", nValue);
    edit.SetWindowText(str);
    // The whole number is selected, so typing replaces it.
    edit.SetSel(0, -1);
    edit.ScrollCaret();
    edit.DetachInputMethod();
}

// A seconds box within 0 to 100; otherwise the message and the box focused
// with its text selected.
bool CheckUpdSetTime(int nValue, CCptDrawEdit& edit)
{
    // Both ends are allowed: 0 and 100 pass, -1 and 101 are refused.
    if (nValue >= 0 && nValue <= kUpdSetTimeMax) return true;
    AfxMessageBox(u"0 ～ 100の間で入力してください。", MB_OK);
    edit.setFocus(Qt::OtherFocusReason);
    edit.SetSel(0, -1);
    return false;
}

} // namespace

CAutotextUpdateSettingDialog::CAutotextUpdateSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(297, CSize(236, 118), u"Meiryo UI", 9, pParent), m_stTiming(this),
      m_chkOpen(this, BS_AUTOCHECKBOX), m_chkNext(this, BS_AUTOCHECKBOX), m_chkOa(this, BS_AUTOCHECKBOX),
      m_chkNextRealtime(this, BS_AUTOCHECKBOX), m_chkOaRealtime(this, BS_AUTOCHECKBOX),
      m_chkNoRender(this, BS_AUTOCHECKBOX), m_stNextInterval(this), m_edNextTime(this), m_stNextSeconds(this),
      m_stOaInterval(this), m_edOaTime(this), m_stOaSeconds(this), m_btnOK(this, BS_DEFPUSHBUTTON),
      m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("リアルタイム送出更新設定"));
}

CAutotextUpdateSettingDialog::~CAutotextUpdateSettingDialog() = default;

void CAutotextUpdateSettingDialog::LoadFrom(const CLayerCtrl& ctrl)
{
    if (m_nRealtimeMode != 1) {
        for (int k = 0; k < 8; ++k) m_nValue[k] = (ctrl.*s_updateProperties[k].pfnGet)();
        return;
    }
    m_nValue[0] = ctrl.GetAutoTextUpdateOpen();
    // In the simple form the visible NEXT and OA boxes, slots 1 and 3, show the real-time flags,
    // not the ordinary ones. Slots 5 and 6 get the same values, so the hidden boxes start out
    // equal to the visible ones. The ordinary Next and Oa flags of the caption are not read at all
    // in this mode.
    m_nValue[1] = m_nValue[5] = ctrl.GetAutoTextUpdateNextRealtime();
    m_nValue[2] = ctrl.GetAutoTextUpdateNextTime();
    m_nValue[3] = m_nValue[6] = ctrl.GetAutoTextUpdateOaRealtime();
    m_nValue[4] = ctrl.GetAutoTextUpdateOaTime();
    m_nValue[7] = ctrl.GetAutoTextUpdateNoRender();
}

void CAutotextUpdateSettingDialog::StoreTo(CLayerCtrl& ctrl) const
{
    if (m_nRealtimeMode != 1) {
        for (int k = 0; k < 8; ++k) (ctrl.*s_updateProperties[k].pfnSet)(m_nValue[k]);
        return;
    }
    // The simple form fixes four switches whatever the caption held before, so storing here
    // discards its earlier Open, Next, Oa and NoRender values. For example, NEXT ticked with 30
    // seconds gives slots 1 and 2 the values 1 and 30, and the caption ends up with Next 0,
    // NextRealtime 1 and NextTime 30.
    ctrl.SetAutoTextUpdateOpen(0);
    ctrl.SetAutoTextUpdateNext(0);
    ctrl.SetAutoTextUpdateOa(0);
    ctrl.SetAutoTextUpdateNoRender(1);
    ctrl.SetAutoTextUpdateNextRealtime(m_nValue[1]);
    ctrl.SetAutoTextUpdateNextTime(m_nValue[2]);
    ctrl.SetAutoTextUpdateOaRealtime(m_nValue[3]);
    ctrl.SetAutoTextUpdateOaTime(m_nValue[4]);
}

// Slots 2 and 4 are seconds held in edit boxes and have no check box. The loops in OnInitDialog
// and OnOK use the result without a null test, so their index lists must leave those two out.
CCptDrawButton* CAutotextUpdateSettingDialog::GetCheck(int nIndex)
{
    switch (nIndex) {
    case 0: return &m_chkOpen;
    case 1: return &m_chkNext;
    case 3: return &m_chkOa;
    case 5: return &m_chkNextRealtime;
    case 6: return &m_chkOaRealtime;
    case 7: return &m_chkNoRender;
    default: return nullptr;
    }
}

BOOL CAutotextUpdateSettingDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stTiming, 9357, u"更新タイミング", 7, 7, 80, 8);
    AutotextPlaceItem(*this, m_chkOpen, IDC_UPDSET_OPEN, u"送出スケジュールオープン時", 14, 20, 120, 10);
    AutotextPlaceItem(*this, m_chkNext, IDC_UPDSET_NEXT, u"NEXTスタンバイ時", 14, 36, 72, 10);
    AutotextPlaceItem(*this, m_stNextInterval, 9358, u"更新間隔", 90, 37, 36, 8);
    AutotextPlaceItem(*this, m_edNextTime, IDC_UPDSET_NEXT_TIME, nullptr, 128, 35, 30, 12);
    AutotextPlaceItem(*this, m_stNextSeconds, 9359, u"秒", 161, 37, 10, 8);
    AutotextPlaceItem(*this, m_chkNextRealtime, IDC_UPDSET_NEXT_REALTIME, u"リアルタイム", 176, 36, 56, 10);
    AutotextPlaceItem(*this, m_chkOa, IDC_UPDSET_OA, u"OAプレイ時", 14, 52, 72, 10);
    AutotextPlaceItem(*this, m_stOaInterval, 9360, u"更新間隔", 90, 53, 36, 8);
    AutotextPlaceItem(*this, m_edOaTime, IDC_UPDSET_OA_TIME, nullptr, 128, 51, 30, 12);
    AutotextPlaceItem(*this, m_stOaSeconds, 9361, u"秒", 161, 53, 10, 8);
    AutotextPlaceItem(*this, m_chkOaRealtime, IDC_UPDSET_OA_REALTIME, u"リアルタイム", 176, 52, 56, 10);
    AutotextPlaceItem(*this, m_chkNoRender, IDC_UPDSET_NO_RENDER, u"レンダーによる更新素材更新なし", 14, 70, 150, 10);
    AutotextPlaceItem(*this, m_btnOK, IDOK, u"OK", 125, 97, 50, 14);
    AutotextPlaceItem(*this, m_btnCancel, IDCANCEL, u"キャンセル", 179, 97, 50, 14);
    for (CCptDrawButton* pButton : {&m_btnOK, &m_btnCancel}) {
        // The control ids are IDOK and IDCANCEL, so passing the id to OnCommand is enough for both
        // buttons to share one handler.
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    for (int k : {0, 1, 3, 5, 6, 7}) GetCheck(k)->SetCheck(m_nValue[k] != 0 ? 1 : 0);
    ShowUpdSetNumber(m_edNextTime, m_nValue[2]);
    ShowUpdSetNumber(m_edOaTime, m_nValue[4]);
    // The hidden boxes have already been given their state above, and OnOK still reads them, so
    // their slots survive the dialog unchanged.
    if (m_nRealtimeMode == 1)
        for (CCptDrawButton* pHidden : {&m_chkOpen, &m_chkNextRealtime, &m_chkOaRealtime, &m_chkNoRender})
            pHidden->setVisible(false);
    SetDefID(IDOK);
    // The Open box is hidden in the simple form and cannot take the focus there.
    SetInitialFocus(m_nRealtimeMode == 1 ? &m_chkNext : &m_chkOpen);
    return TRUE;
}

void CAutotextUpdateSettingDialog::OnOK()
{
    // Everything is gathered in a local array first, so a refused time leaves m_nValue as it was
    // and the dialog open. Both times are checked even when their boxes are unticked, and the
    // second only if the first passes, so at most one message appears. Empty text reads as 0 and
    // is accepted.
    int nValue[8] = {};
    for (int k : {0, 1, 3, 5, 6, 7}) nValue[k] = GetCheck(k)->GetCheck() == 1 ? 1 : 0;
    nValue[2] = _wtoi(m_edNextTime.GetText().GetString());
    nValue[4] = _wtoi(m_edOaTime.GetText().GetString());
    if (!CheckUpdSetTime(nValue[2], m_edNextTime) || !CheckUpdSetTime(nValue[4], m_edOaTime)) return;
    std::copy(std::begin(nValue), std::end(nValue), std::begin(m_nValue));
    EndDialog(IDOK);
}
