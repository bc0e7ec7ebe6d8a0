/*
 * Edits the numbers, soft flag and two colours of one bevel stage held in m_filterData. The width,
 * height, angle and depth fields are bound to its parameters through AddValueField; the angle
 * list, check box and swatches have handlers here, which write the stage, then refresh the
 * controls and then the preview. The caller must fill m_filterData before the dialog opens.
 */
#include "editor/styles/FilterInsideDialog.h"

#include <QLineEdit>

#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/DialogItemSetup.h"

namespace {

// The order carries the value: item i stands for 45 * i degrees, counter-clockwise from the right,
// so item 2 (up) is 90. OnAngleSelected relies on it.
const char16_t* const s_pszFilterAngles[] = {u"右", u"右上", u"上", u"左上", u"左", u"左下", u"下", u"右下"};

} // namespace

CFilterInsideDialog::CFilterInsideDialog(QWidget* pParent)
    : CFilterStageDialog(244, CSize(138, 111), u"内側フィルター", FALSE, pParent),
      m_stWidth(this, SS_LEFT),
      m_edWidth(this, ES_AUTOHSCROLL),
      m_stHeight(this, SS_LEFT),
      m_edHeight(this, ES_AUTOHSCROLL),
      m_stAngle(this, SS_LEFT),
      m_cbAngle(this, CBS_DROPDOWN),
      m_stDepth(this, SS_LEFT),
      m_edDepth(this, ES_AUTOHSCROLL),
      m_btSoft(this, BS_AUTOCHECKBOX),
      m_stHighlight(this, SS_LEFT),
      m_pvHighlight(this),
      m_stShadow(this, SS_LEFT),
      m_pvShadow(this)
{
}

// Called while this class's controls still exist; they are destroyed before the base destructor
// runs.
CFilterInsideDialog::~CFilterInsideDialog() { StopWatching(); }

BOOL CFilterInsideDialog::OnInitDialog()
{
    CFilterStageDialog::OnInitDialog();
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; RECT rc; } items[] = {
        {&m_stWidth, 4801, u"幅 : ", {7, 9, 37, 19}},          {&m_edWidth, 4802, nullptr, {38, 7, 78, 19}},
        {&m_stHeight, 4803, u"高さ : ", {7, 22, 37, 32}},      {&m_edHeight, 4804, nullptr, {38, 20, 78, 32}},
        {&m_stAngle, 4805, u"角度 : ", {7, 35, 37, 45}},       {&m_cbAngle, 4806, nullptr, {38, 33, 78, 45}},
        {&m_stDepth, 4807, u"深さ : ", {7, 48, 37, 58}},       {&m_edDepth, 4808, nullptr, {38, 46, 78, 58}},
        {&m_btSoft, 4809, u"ソフト", {86, 56, 131, 66}},
        {&m_stHighlight, 4812, u"ハイライト : ", {7, 62, 57, 72}}, {&m_pvHighlight, 4813, nullptr, {58, 60, 80, 72}},
        {&m_stShadow, 4814, u"シャドウ : ", {7, 75, 57, 85}},     {&m_pvShadow, 4815, nullptr, {58, 73, 80, 85}},
    };
    for (const auto& item : items) SetUpDialogItem(*this, item.pWnd, item.nID, item.pszText, item.rc);
    PlaceCommonItems(RECT{86, 7, 131, 52}, 89, 93);
    for (const char16_t* psz : s_pszFilterAngles) m_cbAngle.AddString(psz);
    m_cbAngle.SetDroppedHeight(m_cbAngle.height() * 9);
    if (QLineEdit* pLine = m_cbAngle.GetEditField()) pLine->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The fields keep to fixed parameters: 0 width, 1 height, 2 angle, 3 depth. Parameter 4, the
    // soft flag, is handled by OnSoft. The addresses lie in this dialog's own copy of the stage.
    AddValueField(&m_edWidth, &m_filterData.nParam[0], u"px", EFilterLimit::Size);
    AddValueField(&m_edHeight, &m_filterData.nParam[1], u"px", EFilterLimit::Size);
    AddValueField(&m_cbAngle, &m_filterData.nParam[2], nullptr, EFilterLimit::Angle, true);
    AddValueField(&m_edDepth, &m_filterData.nParam[3], u"%", EFilterLimit::Size);
    m_cbAngle.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnAngleSelected();
    });
    m_btSoft.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnSoft();
    });
    // A static control reports clicks only with SS_NOTIFY, so without it the swatches would not
    // open the colour dialog.
    m_pvHighlight.ModifyStyle(0, SS_NOTIFY);
    m_pvShadow.ModifyStyle(0, SS_NOTIFY);
    m_pvHighlight.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) OnColor(0);
    });
    m_pvShadow.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) OnColor(1);
    });
    SetInitialFocus(&m_edWidth);
    WatchWheel();
    UpdateControls();
    UpdatePreview();
    return TRUE;
}

// The old flag is put back instead of 0, so a call made during another update does not end that
// update's protection early. OnSoft returns at once while the flag is set.
void CFilterInsideDialog::UpdateControls()
{
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    CFilterStageDialog::UpdateControls();
    m_btSoft.SetCheck(m_filterData.nParam[4] != 0 ? BST_CHECKED : BST_UNCHECKED);
    m_pvHighlight.SetSolidColor(GetFilterStageColor(m_filterData.color1));
    m_pvShadow.SetSolidColor(GetFilterStageColor(m_filterData.color2));
    m_bUpdating = bUpdating;
}

void CFilterInsideDialog::OnAngleSelected()
{
    const int nSel = m_cbAngle.GetCurSel();
    // Item 3 stores 135. Without a selection the index is -1 and the angle stays as it was.
    if (nSel >= 0 && nSel < static_cast<int>(std::size(s_pszFilterAngles))) m_filterData.nParam[2] = 45 * nSel;
    UpdateControls();
    UpdatePreview();
}

void CFilterInsideDialog::OnSoft()
{
    if (m_bUpdating) return;
    m_filterData.nParam[4] = m_btSoft.GetCheck() == BST_CHECKED ? 1 : 0;
    UpdateControls();
    UpdatePreview();
}

void CFilterInsideDialog::OnColor(int nWhich)
{
    // Points into m_filterData, so SetFilterStageColor below changes the stage directly. Any
    // nWhich other than 0 means the shadow.
    BYTE* pColor = nWhich == 0 ? m_filterData.color1 : m_filterData.color2;
    CCptDrawColorDialog dlg(GetFilterStageColor(pColor), 0, this);
    if (dlg.DoModal() != IDOK) return;
    DWORD dwColor = dlg.GetColor();
    // Without alpha the colour is made opaque: 0x00204060 becomes 0xFF204060.
    if (dlg.m_bNoAlpha != 0) dwColor |= 0xFF000000u;
    SetFilterStageColor(pColor, dwColor);
    UpdateControls();
    UpdatePreview();
}
