/*
 * Puts the horizontal, vertical and hidden coefficient rows in place and ties their edits to the
 * first three numbers of the working stage. Typing, the wheel, the sample and the preview are then
 * handled by the base class. The set-up order matters: controls are placed, registered as fields,
 * watched for the wheel, and only then filled.
 */
#include "editor/styles/FilterOutsideDialog.h"

CFilterOutsideDialog::CFilterOutsideDialog(QWidget* pParent)
    : CFilterStageDialog(245, CSize(139, 81), u"外側フィルター", TRUE, pParent),
      m_stHorizontal(this, SS_LEFT),
      m_edHorizontal(this, ES_AUTOHSCROLL),
      m_stVertical(this, SS_LEFT),
      m_edVertical(this, ES_AUTOHSCROLL),
      m_stCoeff(this, SS_LEFT),
      m_edCoeff(this, ES_AUTOHSCROLL)
{
}

// The edits are destroyed before the base destructor runs, so the watches on them have to be
// dropped here.
CFilterOutsideDialog::~CFilterOutsideDialog() { StopWatching(); }

BOOL CFilterOutsideDialog::OnInitDialog()
{
    CFilterStageDialog::OnInitDialog();
    const struct { CWnd* pWnd; UINT nID; const char16_t* pszText; RECT rc; bool bShown; } items[] = {
        {&m_stHorizontal, 4801, u"横 : ", {7, 9, 37, 19}, true},  {&m_edHorizontal, 4802, nullptr, {38, 7, 78, 19}, true},
        {&m_stVertical, 4803, u"縦 : ", {7, 22, 37, 32}, true},   {&m_edVertical, 4804, nullptr, {38, 20, 78, 32}, true},
        {&m_stCoeff, 4810, u"係数 : ", {7, 35, 37, 45}, false},   {&m_edCoeff, 4811, nullptr, {38, 33, 78, 45}, false},
    };
    for (const auto& item : items) {
        item.pWnd->SetDlgCtrlID(static_cast<int>(item.nID));
        if (item.pszText != nullptr) item.pWnd->SetWindowText(item.pszText);
        item.pWnd->setFont(font());
        PlaceItem(item.pWnd, item.rc);
        item.pWnd->setVisible(item.bShown);
    }
    PlaceCommonItems(RECT{86, 7, 131, 52}, 59, 63);
    AddValueField(&m_edHorizontal, &m_filterData.nParam[0], u"px", EFilterLimit::Amount);
    AddValueField(&m_edVertical, &m_filterData.nParam[1], u"px", EFilterLimit::Amount);
    // Hidden, but still a field: a wheel turn limits nParam[2] to 0..999 too.
    AddValueField(&m_edCoeff, &m_filterData.nParam[2], u"", EFilterLimit::Amount);
    SetInitialFocus(&m_edHorizontal);
    WatchWheel();
    UpdateControls();
    UpdatePreview();
    return TRUE;
}
