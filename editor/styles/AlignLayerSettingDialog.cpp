/*
 * Lets the user pick one of three fitting areas across and one down, and hands the choice back as
 * two indices. OnInitDialog places the items, wires the buttons and shows the members through
 * DoDataExchange(FALSE); OnOK reads the buttons back with DoDataExchange(TRUE). Clicks change only
 * the buttons, so after Cancel the two members still hold what the opener put in.
 */
#include "editor/styles/AlignLayerSettingDialog.h"

#include "editor/controls/DialogItemSetup.h"
#include "editor/styles/RadioGroup.h"

CAlignLayerSettingDialog::CAlignLayerSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(226, CSize(123, 72), u"Meiryo UI", 9, pParent),
      m_stX(this, SS_RIGHT),
      m_rdX{CCptDrawButton(this, BS_AUTORADIOBUTTON), CCptDrawButton(this, BS_AUTORADIOBUTTON),
            CCptDrawButton(this, BS_AUTORADIOBUTTON)},
      m_stY(this, SS_RIGHT),
      m_rdY{CCptDrawButton(this, BS_AUTORADIOBUTTON), CCptDrawButton(this, BS_AUTORADIOBUTTON),
            CCptDrawButton(this, BS_AUTORADIOBUTTON)},
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON)
{
    setWindowTitle(QString::fromUtf16(u"全面配置設定"));
    SetDefID(IDOK);
}

CAlignLayerSettingDialog::~CAlignLayerSettingDialog() = default;

BOOL CAlignLayerSettingDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; RECT rc; } items[] = {
        {&m_stX, 3201, u"横 : ", {4, 9, 22, 19}},
        {&m_rdX[0], 3202, u"四角枠", {24, 7, 56, 19}},
        {&m_rdX[1], 3203, u"横ライン", {58, 7, 94, 19}},
        {&m_rdX[2], 3204, u"全面", {96, 7, 119, 19}},
        {&m_stY, 3205, u"縦 : ", {4, 27, 22, 37}},
        {&m_rdY[0], 3206, u"四角枠", {24, 25, 56, 37}},
        {&m_rdY[1], 3207, u"縦ライン", {58, 25, 94, 37}},
        {&m_rdY[2], 3208, u"全面", {96, 25, 119, 37}},
        {&m_btOK, IDOK, u"OK", {18, 51, 60, 65}},
        {&m_btCancel, IDCANCEL, u"キャンセル", {63, 51, 105, 65}},
    };
    for (const auto& item : items) SetUpDialogItem(*this, item.pWnd, item.nID, item.pszText, item.rc);
    // Each group is exclusive on its own, as an automatic radio group is.
    for (CCptDrawButton (*pGroup)[3] : {&m_rdX, &m_rdY}) {
        // The place in the group is the value itself: a click on the middle button checks index 1,
        // and the exchange on OK reads 1 back. pGroup points at a member array, so the captured
        // copy stays valid as long as the dialog.
        for (int i = 0; i < 3; ++i)
            (*pGroup)[i].SetNotifyHandler([pGroup, i](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) CheckRadioIndex(*pGroup, i);
            });
    }
    for (CCptDrawButton* pButton : {&m_btOK, &m_btCancel}) {
        // Needs the id that the item loop above has given the button.
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    DoDataExchange(FALSE);
    SetInitialFocus(&m_btOK);
    return TRUE;
}

void CAlignLayerSettingDialog::DoDataExchange(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_nAlignLayerX = CheckedRadioIndex(m_rdX);
        m_nAlignLayerY = CheckedRadioIndex(m_rdY);
    } else {
        CheckRadioIndex(m_rdX, m_nAlignLayerX);
        CheckRadioIndex(m_rdY, m_nAlignLayerY);
    }
}

void CAlignLayerSettingDialog::OnOK()
{
    // Comes before the base's OnOK, so the members are up to date when DoModal returns to the
    // opener.
    DoDataExchange(TRUE);
    CKwTemplateDialog::OnOK();
}
