/*
 * Keeps the line-settings page's values and decides how its controls look and react, without
 * touching a window. InitControls gives texts and a first visibility, SetScrData turns values,
 * mode and rights into control states, click handlers change those states, and GetScrData turns
 * them back into values. SetScrData works in passes over the same controls, so a later pass
 * overrides an earlier one. Loops over the eight lines rely on the B ids directly following the A
 * ids, for line boxes and NEXT boxes alike.
 */
#include "programme/editors/ProgramTabPage4Model.h"

#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsTables.h"
#include "system/base/VyrTextNumber.h"

namespace {

// Ordered like the control ids, the whole A column before the B column, unlike the NEXT flag text,
// which alternates A and B.
constexpr const char16_t* s_lineTexts[8] = {u" T1A", u" T2A", u" T3A", u" T4A", u" T1B", u" T2B", u" T3B", u" T4B"};

// A flag character of the NEXT text; 0 when none is left.
int TakeFlag(CString& str)
{
    if (str.IsEmpty()) return 0;
    const int n = VyrTextToInt(str.Left(1));
    str = str.Mid(1);
    return n;
}

// Skips a separator without checking which character it is.
void DropOne(CString& str)
{
    if (!str.IsEmpty()) str = str.Mid(1);
}

} // namespace

CProgramTabPage4Model::CProgramTabPage4Model() = default;

void CProgramTabPage4Model::InitControls()
{
    Show(IDC_SETTINGS_GROUP, false);
    SetText(IDC_SETTINGS_CAPTION, u"系統設定");
    SetText(IDC_TEMPLATE_LOAD, u" 雛型読込");
    // All boxes start hidden; SetScrData shows just those whose line the engine lists.
    for (int i = 0; i < 8; ++i) {
        SetText(IDC_LINE_A + i, s_lineTexts[i]);
        SetText(IDC_NEXT_A + i, s_lineTexts[i]);
        Show(IDC_LINE_A + i, false);
        Show(IDC_NEXT_A + i, false);
    }
    SetText(IDC_PAGE_50, u" 50");
    SetText(IDC_PAGE_100, u" 100");
    SetText(IDC_PAGE_200, u" 200");
    SetText(IDC_HIDE_AFTER_END, u" 番組終了後は、表示しない");
    CString strMapped;
    CQvsScSelectInit::MapCharsByTable(m_pEngine != nullptr ? m_pEngine->GetPlaylistCaption() : CString(u"プレイリスト"),
                                      strMapped);
    SetText(IDC_PAGE_LABEL, u"1P" + strMapped + u"数");
    SetText(IDC_ITEM_MAX_LABEL, u"項目MAX");
    SetText(IDC_TEMPLATE_LABEL, u"雛型名");
    SetText(IDC_BACK_LABEL, u"プレビュー背景");
    SetText(IDC_FORWARD_LABEL, u"プレビュー前面");
    SetText(IDC_LOCK, u"ロック");
    Show(IDC_NEXT_GROUP, false);
    Show(IDC_LINE_GROUP, false);
    SetText(IDC_NEXT_CAPTION, u"NEXTタイトル表示");
    SetText(IDC_LINE_CAPTION, u"系統選択");
    if (m_nProgramLevel == 0) {
        for (int nID : {IDC_BACK_LABEL, IDC_FORWARD_LABEL, IDC_BACK_OPEN, IDC_FORWARD_OPEN, IDC_BACK_IMAGE,
                        IDC_FORWARD_IMAGE})
            Show(nID, false);
    }
}

void CProgramTabPage4Model::SetScrData()
{
    const bool P = m_nProgramLevel == 1, C = m_nCreate == 1;
    for (int i = 0; i < 4; ++i) {
        Check(IDC_LINE_A + i, m_nLineA[i] == 1);
        Check(IDC_LINE_B + i, m_nLineB[i] == 1);
    }
    CString str;
    str.Format(u"CProgramTabPage4::SetScrData 系統設定(0:無、1:有) T1A:%d T2A:%d T3A:%d T4A:%d", m_nLineA[0],
               m_nLineA[1], m_nLineA[2], m_nLineA[3]);
    Log(0, 0, str);
    str.Format(u"CProgramTabPage4::SetScrData 系統設定(0:無、1:有) T1B:%d T2B:%d T3B:%d T4B:%d", m_nLineB[0],
               m_nLineB[1], m_nLineB[2], m_nLineB[3]);
    Log(0, 0, str);

    // A flag outside 0..2 leaves all three unchecked, and GetScrData then keeps the old flag.
    for (int i = 0; i < 3; ++i) Check(IDC_PAGE_50 + i, m_nPageMaxFlag == i);
    str.Format(u"%d", m_nItemMax);
    SetText(IDC_ITEM_MAX, str);
    // Only the part after the last backslash is shown. A path without a backslash gives an empty
    // name, which also leaves the load box below unchecked.
    const int nSlash = m_strTemplatePath.ReverseFind(u'\\');
    SetText(IDC_TEMPLATE_NAME, nSlash < 0 ? CString() : m_strTemplatePath.Mid(nSlash + 1));
    Check(IDC_TEMPLATE_LOAD, !GetText(IDC_TEMPLATE_NAME).IsEmpty());
    if (P) {
        Check(IDC_HIDE_AFTER_END, m_nHideAfterEnd == 1);
    } else {
        for (int nID : {IDC_BACK_LABEL, IDC_BACK_IMAGE, IDC_FORWARD_IMAGE, IDC_BACK_OPEN}) Show(nID, false);
    }
    for (int i = 0; i < 4; ++i) {
        Check(IDC_NEXT_A + i, m_nNextA[i] != 0);
        Check(IDC_NEXT_B + i, m_nNextB[i] != 0);
    }
    str.Format(u"CProgramTabPage4::SetScrData NEXTタイトル表示フラグ(0:表示しない、1:表示する) T1A:%d T2A:%d T3A:%d T4A:%d",
               m_nNextA[0], m_nNextA[1], m_nNextA[2], m_nNextA[3]);
    Log(0, 0, str);
    str.Format(u"CProgramTabPage4::SetScrData NEXTタイトル表示フラグ(0:表示しない、1:表示する) T1B:%d T2B:%d T3B:%d T4B:%d",
               m_nNextB[0], m_nNextB[1], m_nNextB[2], m_nNextB[3]);
    Log(0, 0, str);
    // Set in create mode too, where the boxes are open for input; the lock button is hidden there,
    // so the value has no effect on them.
    m_nLock = 1;

    // The mode: programme level P, create C.
    for (int nID : {IDC_PAGE_50, IDC_PAGE_100, IDC_PAGE_200, IDC_ITEM_MAX}) Enable(nID, P && C);
    if (P) Enable(IDC_TEMPLATE_LABEL, true);
    else Show(IDC_TEMPLATE_LABEL, !C);
    Enable(IDC_TEMPLATE_NAME, false);
    if (P) Enable(IDC_HIDE_AFTER_END, !C);
    else Show(IDC_HIDE_AFTER_END, false);
    Show(IDC_TEMPLATE_LOAD, !P && C);
    if (P && !C) {
        SetText(IDC_BACK_IMAGE, m_strBackImagePath);
        SetText(IDC_FORWARD_IMAGE, m_strForwardImagePath);
    } else if (!P) {
        Show(IDC_BACK_IMAGE, false);
        Show(IDC_FORWARD_IMAGE, false);
    }
    // A NEXT flag can stand only on a line in use. With T2A's line flag 0 and NEXT flag 1 the box
    // ends up unchecked, and GetScrData stores 0. Creating at programme level ticks NEXT for each
    // line in use, whatever its stored flag.
    for (int i = 0; i < 8; ++i) {
        const int nLine = i < 4 ? m_nLineA[i] : m_nLineB[i - 4];
        const int nNext = IDC_NEXT_A + i;
        if (nLine == 1) {
            Enable(nNext, true);
            if (P && C) Check(nNext, true);
        } else {
            Enable(nNext, false);
            Check(nNext, false);
        }
        Show(nNext, C);
        Enable(IDC_LINE_A + i, C);
        Ctrl(IDC_LINE_A + i).bShaded = !C;
    }
    Show(IDC_NEXT_CAPTION, C);
    Show(IDC_LOCK, !C);
    Show(IDC_LOCK_COVER, !C);
    Log(0, 0, C ? u"CProgramTabPage4::SetScrData 系統チェックボックスは、入力可能状態で起動しました"
                : u"CProgramTabPage4::SetScrData 系統チェックボックスは、ロック状態で起動しました");
    // Has to come after the general rule above, which it overrides: all four A lines are ticked,
    // NEXT is ticked for T1A alone, and T1A's line box is disabled so that it stays on.
    if (P && C && GetProgManagementFlag() == 5) {
        for (int i = 0; i < 4; ++i) {
            Check(IDC_LINE_A + i, true);
            Check(IDC_NEXT_A + i, i == 0);
            Enable(IDC_NEXT_A + i, true);
        }
        Enable(IDC_LINE_A, false);
    }

    // Edit rights.
    if (IsEditMode()) {
        Ctrl(IDC_BACK_IMAGE).bEditable = Ctrl(IDC_FORWARD_IMAGE).bEditable = true;
        Enable(IDC_BACK_OPEN, true);
        Enable(IDC_FORWARD_OPEN, true);
    } else {
        for (int nID : {IDC_BACK_IMAGE, IDC_FORWARD_IMAGE}) {
            Enable(nID, false);
            Ctrl(nID).bEditable = false;
        }
        for (int nID : {IDC_BACK_OPEN, IDC_FORWARD_OPEN, IDC_HIDE_AFTER_END}) Enable(nID, false);
        for (int i = 0; i < 8; ++i) Enable(IDC_LINE_A + i, false);
    }

    // Only the lines the site uses show; the others keep their flags.
    for (int i = 0; i < 8; ++i) {
        Show(IDC_LINE_A + i, false);
        Show(IDC_NEXT_A + i, false);
    }
    // Without an engine no line box is shown, but the check states set above remain and GetScrData
    // still returns them.
    if (m_pEngine == nullptr) return;
    for (int j = 0; j < m_pEngine->GetLineCount(); ++j) {
        const CString strEntry = u"." + m_pEngine->GetUsedLines()[static_cast<size_t>(j)];
        for (int k = 0; k < 8; ++k) {
            if (strEntry.CompareNoCase(s_lineSuffixes[k]) != 0) continue;
            // The caption goes by position in the used-line list (j), the control by position
            // among the eight lines (k). If the first used line is T1B, caption 0 goes to box
            // 1102.
            const CString strLabel = m_pEngine->GetListEntryCaption(j);
            SetText(IDC_LINE_A + k, strLabel);
            SetText(IDC_NEXT_A + k, strLabel);
            Show(IDC_LINE_A + k, true);
            if (C) Show(IDC_NEXT_A + k, true);
            break;
        }
    }
}

// Reads check states whether or not a box is visible or enabled, so the flags of hidden lines
// survive a round trip.
void CProgramTabPage4Model::GetScrData()
{
    for (int i = 0; i < 4; ++i) {
        m_nLineA[i] = IsChecked(IDC_LINE_A + i) ? 1 : 0;
        m_nLineB[i] = IsChecked(IDC_LINE_B + i) ? 1 : 0;
    }
    for (int i = 0; i < 3; ++i)
        if (IsChecked(IDC_PAGE_50 + i)) {
            m_nPageMaxFlag = i;
            break;
        }
    // Stored as read, zero included; the fallback for zero is applied only by GetItemMax.
    m_nItemMax = VyrTextToInt(GetText(IDC_ITEM_MAX));
    m_nTemplateLoad = IsChecked(IDC_TEMPLATE_LOAD) ? 1 : 0;
    // Below programme level this box is hidden and never filled from the value, so reading it
    // would overwrite the stored setting.
    if (m_nProgramLevel == 1) m_nHideAfterEnd = IsChecked(IDC_HIDE_AFTER_END) ? 1 : 0;
    m_strBackImagePath = GetText(IDC_BACK_IMAGE);
    m_strForwardImagePath = GetText(IDC_FORWARD_IMAGE);
    for (int i = 0; i < 4; ++i) {
        m_nNextA[i] = IsChecked(IDC_NEXT_A + i) ? 1 : 0;
        m_nNextB[i] = IsChecked(IDC_NEXT_B + i) ? 1 : 0;
    }
}

// A zero in the edit falls back to the same figures a page-count click writes: 300 with 200 a
// page, otherwise 600.
int CProgramTabPage4Model::GetItemMax() const
{
    const int n = VyrTextToInt(GetText(IDC_ITEM_MAX));
    if (n != 0) return n;
    return IsChecked(IDC_PAGE_200) ? 300 : 600;
}

void CProgramTabPage4Model::SetNextTitleFlag(const CString& strFlags)
{
    // Text too short for two flags and a separator sets all eight lines alike: "1" turns all on,
    // an empty text turns all off.
    if (strFlags.GetLength() < 3) {
        const int n = strFlags.IsEmpty() ? 0 : VyrTextToInt(strFlags.Left(1));
        for (int i = 0; i < 4; ++i) m_nNextA[i] = m_nNextB[i] = n;
        return;
    }
    // Flags are single characters, taken in A, B pairs. "1,0,1,1,0,0,0,0" gives A = 1,1,0,0 and B
    // = 0,1,0,0; a text that ends early leaves the remaining flags 0.
    CString str = strFlags;
    for (int i = 0; i < 4; ++i) {
        m_nNextA[i] = TakeFlag(str);
        DropOne(str);
        m_nNextB[i] = TakeFlag(str);
        DropOne(str);
    }
}

CString CProgramTabPage4Model::GetNextTitleFlag()
{
    // Same alternating order as SetNextTitleFlag reads; the round trip holds only while each value
    // is a single digit.
    m_strNextTitleFlag.Format(u"%d,%d,%d,%d,%d,%d,%d,%d", m_nNextA[0], m_nNextB[0], m_nNextA[1], m_nNextB[1],
                              m_nNextA[2], m_nNextB[2], m_nNextA[3], m_nNextB[3]);
    return m_strNextTitleFlag;
}

void CProgramTabPage4Model::SetLinesLocked(bool bLocked)
{
    // The used-line variant locks only the A column, and T1A stays fixed.
    const bool bVariant5 = GetProgManagementFlag() == 5;
    for (int i = 0; i < 8; ++i) {
        if (bVariant5 && i >= 4) continue;
        const int nID = IDC_LINE_A + i;
        Enable(nID, !bLocked && !(bVariant5 && i == 0));
        Ctrl(nID).bShaded = bLocked;
    }
    Show(IDC_LOCK_COVER, bLocked);
    m_nLock = bLocked ? 1 : 0;
}

void CProgramTabPage4Model::OnBnClickedBtnLock()
{
    Log(0, 1, u"CProgramTabPage4::OnBnClickedBtnLock 「ロック」ボタン押下");
    // The press is logged even without edit rights, but the lock then stays as it is.
    if (!IsEditMode()) return;
    if (m_nLock == 1) {
        SetLinesLocked(false);
        Log(0, 1, u"CProgramTabPage4::OnBnClickedBtnLock 系統チェックボックスのロックを解除しました");
    } else {
        SetLinesLocked(true);
        Log(0, 1, u"CProgramTabPage4::OnBnClickedBtnLock 系統チェックボックスのロックをしました");
    }
}

// NEXT follows its line in both check and enabling, so unticking a line and ticking it again turns
// NEXT on even if it was off before. Box 1103 (T2B) drives 1121.
void CProgramTabPage4Model::OnBnClickedLine(int nID)
{
    if (nID < IDC_LINE_A || nID > IDC_LINE_B + 3) return;
    const bool bChecked = IsChecked(nID);
    Check(NextOfLine(nID), bChecked);
    Enable(NextOfLine(nID), bChecked);
}

void CProgramTabPage4Model::OnBnClickedPageCount(int nID)
{
    if (nID < IDC_PAGE_50 || nID > IDC_PAGE_200) return;
    for (int i = IDC_PAGE_50; i <= IDC_PAGE_200; ++i) Check(i, i == nID);
    // Replaces whatever maximum was typed; a different figure has to be entered after choosing the
    // page count.
    SetText(IDC_ITEM_MAX, nID == IDC_PAGE_200 ? u"300" : u"600");
}
