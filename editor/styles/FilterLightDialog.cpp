/*
 * Edits a light's five numbers and its colour in the dialog's own members, with m_nMode deciding
 * which are shown and which can be changed. One index, 0 to 4, ties together a row of
 * s_lightFields, its edit, its spin and its member. Leaving an edit or stepping its spin reads the
 * text, clamps it, stores it and shows it again, so the members change before OK is pressed. The
 * caller must set the mode and the values before the dialog opens, because OnInitDialog reads
 * them.
 */
#include "editor/styles/FilterLightDialog.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

#include "editor/controls/CptDrawColorDialog.h"
#include "editor/controls/DialogItemSetup.h"
#include "platform/CrtNumbers.h"

namespace {

// Typing and stepping are both clamped to dMin and dMax; the spin limits go only to SetRange32.
// The rows must keep the order of FieldValue.
const struct {
    UINT nLabel;
    const char16_t* pszLabel;
    const char16_t* pszUnit;
    double dMin, dMax;     // what a typed or stepped value is held to
    int nSpinMin, nSpinMax;
} s_lightFields[CFilterLightDialog::s_nFields] = {
    {7001, u"光の幅 : ", u"%", 0, 100, 0, 100},
    {7004, u"光の減衰幅 : ", u"%", 0, 100, 0, 100},
    {7007, u"傾き : ", u"°", -90, 90, -45, 45},
    {7010, u"開始高さ : ", u"%", 0, 100, 0, 100},
    {7013, u"終了高さ : ", u"%", 0, 100, 0, 100},
};

// Decimal text, its unit ignored; an empty edit reads 0, and so does a
// typed "nan", which no limit would hold.
double ReadLightField(const CCptDrawEdit& edit)
{
    const double d = _wtof(edit.GetText().GetString());
    return std::isnan(d) ? 0.0 : d;
}

} // namespace

CFilterLightDialog::CFilterLightDialog(QWidget* pParent)
    : CKwTemplateDialog(268, CSize(99, 123), u"Meiryo UI", 9, pParent),
      m_pvColor(this),
      m_btOK(this, BS_DEFPUSHBUTTON),
      m_btCancel(this, BS_PUSHBUTTON)
{
    // The array elements are made without a parent, so they get the dialog here. The alignment is
    // a number within SS_TYPEMASK and not a separate bit, so the old type is cleared before
    // SS_RIGHT is set.
    for (int i = 0; i < s_nFields; ++i) {
        m_stField[i].setParent(this);
        m_stField[i].ModifyStyle(SS_TYPEMASK, SS_RIGHT);
        m_edField[i].setParent(this);
        m_spField[i].setParent(this);
    }
    setWindowTitle(QString::fromUtf16(u"ライティング設定"));
    SetDefID(IDOK);
}

// eventFilter reads m_edField, so the filters come off before the arrays are destroyed; a late
// focus event can then not reach a half destroyed dialog.
CFilterLightDialog::~CFilterLightDialog()
{
    for (CCptDrawEdit& edit : m_edField) edit.GetField()->removeEventFilter(this);
}

// Maps a row index to its member. The index is not checked and must be 0 to 4.
double* CFilterLightDialog::FieldValue(int nField)
{
    double* const values[s_nFields] = {&m_dLightWidth, &m_dFadeWidth, &m_dSlope, &m_dStartHeight, &m_dEndHeight};
    return values[nField];
}

void CFilterLightDialog::ShowField(int nField)
{
    m_edField[nField].SetDouble(*FieldValue(nField), 4, s_lightFields[nField].pszUnit, nullptr);
}

BOOL CFilterLightDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    SetUpDialogItem(*this, &m_pvColor, 7016, nullptr, RECT{54, 7, 94, 19});
    for (int i = 0; i < s_nFields; ++i) {
        // Rows are 16 units apart: row 0 starts at 25, and row 4 at 89 ends at 101, just above the
        // buttons at 105. A row's edit and spin take the label's id plus 1 and plus 2, so row 2
        // uses 7007, 7008 and 7009.
        const int y = 25 + 16 * i;
        const UINT nLabel = s_lightFields[i].nLabel;
        SetUpDialogItem(*this, &m_stField[i], nLabel, s_lightFields[i].pszLabel, RECT{2, y + 2, 54, y + 12});
        SetUpDialogItem(*this, &m_edField[i], nLabel + 1, nullptr, RECT{54, y, 84, y + 12});
        SetUpDialogItem(*this, &m_spField[i], nLabel + 2, nullptr, RECT{84, y, 94, y + 12});
        m_spField[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode == UDN_DELTAPOS) OnDeltaPos(i, m_spField[i].GetDeltaPos());
        });
        // The filter sits on the inner field, and eventFilter compares against that same object to
        // find the row.
        m_edField[i].GetField()->installEventFilter(this);
    }
    SetUpDialogItem(*this, &m_btOK, IDOK, u"OK", RECT{7, 105, 47, 119});
    SetUpDialogItem(*this, &m_btCancel, IDCANCEL, u"キャンセル", RECT{52, 105, 94, 119});
    for (CCptDrawButton* pButton : {&m_btOK, &m_btCancel}) {
        const UINT nID = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(nID);
        });
    }
    m_pvColor.ModifyStyle(0, SS_NOTIFY);
    m_pvColor.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == STN_CLICKED) OnColor();
    });

    // Which values the kind of light has: a line light has no heights, a
    // plane light only its colour can change; without a kind nothing shows.
    // A spin goes grey with its edit: stepping the empty edit of a height
    // the line light keeps would replace the stored value with 1.
    if (m_nMode >= 1 && m_nMode <= 3) {
        const int nShown = m_nMode == 1 ? 3 : s_nFields;
        for (int i = 0; i < nShown; ++i) ShowField(i);
        m_pvColor.SetSolidColor(static_cast<DWORD>(m_nColor));
        for (int i = 0; i < s_nFields; ++i) {
            // Mode 2 enables all five rows, mode 1 the first three and mode 3 none. A disabled
            // edit takes no focus, so OnKillFocusField cannot overwrite a height that mode 1
            // leaves blank with the 0 read from its empty edit.
            const BOOL bEnabled = m_nMode == 2 || (m_nMode == 1 && i < 3) ? TRUE : FALSE;
            m_edField[i].EnableWindow(bEnabled);
            m_spField[i].EnableWindow(bEnabled);
        }
    }
    for (int i = 0; i < s_nFields; ++i) m_spField[i].SetRange32(s_lightFields[i].nSpinMin, s_lightFields[i].nSpinMax);
    SetInitialFocus(&m_btOK);
    return TRUE;
}

// Steps from the text in the edit and not from the stored value, so a number typed but not yet
// committed counts: 42 typed over a stored 10 becomes 43 with a delta of 1. At 100 % a further
// step up stays at 100.
void CFilterLightDialog::OnDeltaPos(int nField, int nDelta)
{
    const auto& f = s_lightFields[nField];
    *FieldValue(nField) = std::clamp(ReadLightField(m_edField[nField]) + nDelta, f.dMin, f.dMax);
    ShowField(nField);
}

// Commits the typed text: 250 as a width becomes 100, and -120 as a slope becomes -90. Showing the
// field again replaces the text with the stored value and its unit.
void CFilterLightDialog::OnKillFocusField(int nField)
{
    const auto& f = s_lightFields[nField];
    *FieldValue(nField) = std::clamp(ReadLightField(m_edField[nField]), f.dMin, f.dMax);
    ShowField(nField);
}

void CFilterLightDialog::OnColor()
{
    CCptDrawColorDialog dlg(static_cast<DWORD>(m_nColor), 0, this);
    if (dlg.DoModal() != IDOK) return;
    DWORD dwColor = dlg.GetColor();
    if (dlg.m_bNoAlpha != 0) dwColor |= 0xFF000000u;
    // An opaque colour makes the int negative, but the casts to and from DWORD keep all 32 bits.
    m_nColor = static_cast<int>(dwColor);
    m_pvColor.SetSolidColor(dwColor);
}

// The event is passed on after the commit, not swallowed, so the field still does its own focus
// handling.
bool CFilterLightDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FocusOut) {
        for (int i = 0; i < s_nFields; ++i)
            if (pWatched == m_edField[i].GetField()) OnKillFocusField(i);
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
