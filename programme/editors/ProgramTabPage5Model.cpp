/*
 * Moves the item-link page's data between value members and a control table. InitControls sets
 * captions, line checks and rights, SetScrData then puts ID, branch and count into the edits, and
 * the getters for ID, branch and line flags read the controls, not the value members. The engine's
 * interface type decides the ID's width and whether a branch exists; without an engine the type
 * counts as 0, which has one.
 */
#include "programme/editors/ProgramTabPage5Model.h"

#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsSelectWindow.h"
#include "programme/data/QvsTables.h"
#include "programme/editors/ItemLinkUpdate.h"

namespace {

constexpr const char16_t* s_lineTexts[8] = {u" T1A", u" T2A", u" T3A", u" T4A", u" T1B", u" T2B", u" T3B", u" T4B"};

} // namespace

int CProgramTabPage5Model::InterfaceType() const { return m_pEngine != nullptr ? m_pEngine->GetInterfaceType() : 0; }

int CProgramTabPage5Model::IdWidth() const { return CItemLinkUpdate::CodeWidth(InterfaceType()); }

void CProgramTabPage5Model::InitControls()
{
    Show(IDC_GROUP, false);
    SetText(IDC_CAPTION, u"項目連携");
    SetText(IDC_ID_LABEL, u"番組ID");
    SetText(IDC_COUNT_LABEL, u"連携項目数");
    SetText(IDC_BRANCH_LABEL, u" - ");
    if (!HasBranch()) Show(IDC_BRANCH_LABEL, false);
    SetText(IDC_ALL_ITEMS, u"全項目");
    SetText(IDC_CLEAR_ID, u"クリア");
    for (int i = 0; i < 4; ++i) {
        SetText(IDC_LINE_A + i, s_lineTexts[i]);
        SetText(IDC_LINE_B + i, s_lineTexts[4 + i]);
        Check(IDC_LINE_A + i, m_nLineA[i] != 0);
        Check(IDC_LINE_B + i, m_nLineB[i] != 0);
    }

    m_bClearShifted = false;
    if (IsEditMode()) {
        Ctrl(IDC_ID).bEditable = Ctrl(IDC_COUNT).bEditable = true;
        if (HasBranch()) {
            Ctrl(IDC_BRANCH).bEditable = true;
        } else {
            Show(IDC_BRANCH, false);
            m_bClearShifted = true;
        }
        Enable(IDC_ALL_ITEMS, true);
        Enable(IDC_CLEAR_ID, true);
    } else {
        // The branch edit stays in sight, greyed, even for types without one.
        for (int nID : {IDC_ID, IDC_BRANCH, IDC_COUNT}) {
            Enable(nID, false);
            Ctrl(nID).bEditable = false;
        }
        Enable(IDC_ALL_ITEMS, false);
        Enable(IDC_CLEAR_ID, false);
    }

    // Only the site's lines show, and they stay open to the operator
    // whatever the rights.
    for (int i = 0; i < 8; ++i) Show(IDC_LINE_A + i, false);
    // Without an engine no line is known to be in use, so all eight boxes stay hidden.
    if (m_pEngine == nullptr) return;
    for (int j = 0; j < m_pEngine->GetLineCount(); ++j) {
        const CString strEntry = u"." + m_pEngine->GetUsedLines()[static_cast<size_t>(j)];
        for (int k = 0; k < 8; ++k) {
            // The comparison ignores case. The eight box IDs run on from IDC_LINE_A, so k = 4
            // lands on 1102, the first B box.
            if (strEntry.CompareNoCase(s_lineSuffixes[k]) != 0) continue;
            SetText(IDC_LINE_A + k, m_pEngine->GetListEntryCaption(j));
            Show(IDC_LINE_A + k, true);
            Enable(IDC_LINE_A + k, true);
            break;
        }
    }
}

void CProgramTabPage5Model::SetScrData()
{
    const int nWidth = IdWidth();
    // Keeps the right-hand digits: at width 5, 1234567 becomes 34567. The member itself is cut, so
    // the longer ID is gone after this call.
    if (m_strProgramId.GetLength() > nWidth) m_strProgramId = m_strProgramId.Right(nWidth);
    SetText(IDC_ID, m_strProgramId);
    SetText(IDC_BRANCH, m_strIdBranch);
    CString str;
    str.Format(u"%d", m_nCount);
    SetText(IDC_COUNT, str);
}

CString CProgramTabPage5Model::GetLineFlagA(int n) const
{
    // The range check keeps n = 4 from reading ID 1102, which is already the first B box.
    return n >= 0 && n < 4 && IsChecked(IDC_LINE_A + n) ? CString(u"1") : CString(u"0");
}

CString CProgramTabPage5Model::GetLineFlagB(int n) const
{
    return n >= 0 && n < 4 && IsChecked(IDC_LINE_B + n) ? CString(u"1") : CString(u"0");
}

int CProgramTabPage5Model::OpenWindowItemMax() const
{
    if (m_pEngine == nullptr) return kDefaultItemMax;
    // A variant whose window is not open gives null, and the loop goes on to the next.
    for (int nVariant : {4, 5})
        if (IQvsSelectWindow* pWindow = m_pEngine->GetOpenWindow(nVariant)) return pWindow->GetProgramDialogItemMax();
    return kDefaultItemMax;
}

void CProgramTabPage5Model::OnBnClickedAllItems()
{
    m_nCount = OpenWindowItemMax();
    CString str;
    str.Format(u"%d", m_nCount);
    SetText(IDC_COUNT, str);
}

void CProgramTabPage5Model::OnBnClickedClearId()
{
    // Only the edits are emptied. m_strProgramId and m_strIdBranch keep their text, so a later
    // SetScrData would show it again.
    SetText(IDC_ID, CString());
    SetText(IDC_BRANCH, CString());
}
