/*
 * Moves the page size, item maximum, preview pictures and NEXT choices between value members and a
 * control table. InitControls writes the captions and hides the second NEXT row where it does not
 * apply. SetScrData loads the values and then settles, step by step, what the operator may change,
 * so the order of its steps matters. The click handlers change just the controls; GetScrData and
 * the NEXT getters carry the choices back to the members. GetItemMax reads the edit directly and
 * so does not depend on GetScrData having run.
 */
#include "programme/editors/ProgramTabPage6Model.h"

#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrTextNumber.h"

namespace {

constexpr int s_nextIds[4] = {CProgramTabPage6Model::IDC_NEXT_OFF, CProgramTabPage6Model::IDC_NEXT_ON,
                              CProgramTabPage6Model::IDC_NEXT_OFF_T2, CProgramTabPage6Model::IDC_NEXT_ON_T2};

int FirstFlag(const CString& strFlag) { return strFlag.IsEmpty() ? 0 : VyrTextToInt(strFlag.Left(1)); }

} // namespace

CProgramTabPage6Model::CProgramTabPage6Model() = default;

bool CProgramTabPage6Model::HasSecondPlaylist() const
{
    // Without an engine the mode test is passed over, and variant 3 alone shows the second row.
    return GetProgManagementFlag() == 3 && (m_pEngine == nullptr || m_pEngine->GetSettings().nWbxMode != 1);
}

CString CProgramTabPage6Model::PlaylistCaption() const
{
    CString strMapped;
    CQvsScSelectInit::MapCharsByTable(m_pEngine != nullptr ? m_pEngine->GetPlaylistCaption() : CString(u"プレイリスト"),
                                      strMapped);
    return strMapped;
}

void CProgramTabPage6Model::InitControls()
{
    Show(IDC_GROUP, false);
    SetText(IDC_CAPTION, u"データ管理");
    SetText(IDC_PAGE_50, u" 50");
    SetText(IDC_PAGE_100, u" 100");
    SetText(IDC_PAGE_200, u" 200");
    for (int nID : {IDC_NEXT_OFF, IDC_NEXT_OFF_T2}) SetText(nID, u" 表示しない");
    for (int nID : {IDC_NEXT_ON, IDC_NEXT_ON_T2}) SetText(nID, u" 表示する");
    SetText(IDC_PAGE_LABEL, u"1P" + PlaylistCaption() + u"数");
    SetText(IDC_ITEM_MAX_LABEL, u"項目MAX");
    SetText(IDC_BACK_LABEL, u"プレビュー背景");
    SetText(IDC_FORWARD_LABEL, u"プレビュー前面");
    const QVS_SYSTEM_SETTINGS* pSettings = m_pEngine != nullptr ? &m_pEngine->GetSettings() : nullptr;
    CString str;
    if (GetProgManagementFlag() == 3 && pSettings != nullptr) {
        str.Format(u"NEXTタイトル表示(%s)", pSettings->strPlayListT1.GetString());
        SetText(IDC_NEXT_LABEL, str);
    } else {
        SetText(IDC_NEXT_LABEL, u"NEXTタイトル表示");
    }
    str.Format(u"NEXTタイトル表示(%s)", pSettings != nullptr ? pSettings->strPlayListT2.GetString() : u"T2");
    SetText(IDC_NEXT_LABEL_T2, str);
    const bool bSecond = HasSecondPlaylist();
    for (int nID : {IDC_NEXT_LABEL_T2, IDC_NEXT_OFF_T2, IDC_NEXT_ON_T2}) Show(nID, bSecond);
}

void CProgramTabPage6Model::SetScrData()
{
    static const char16_t* const s_pageTexts[3] = {u"50", u"100", u"200"};
    CString str;
    // A flag outside 0..2 checks none of the three, and the bounds test below keeps it from
    // indexing s_pageTexts. GetScrData then finds nothing checked and leaves the flag as it was.
    for (int i = 0; i < 3; ++i) Check(IDC_PAGE_50 + i, m_nPageMaxFlag == i);
    if (m_nPageMaxFlag >= 0 && m_nPageMaxFlag < 3) {
        str.Format(u"CProgramTabPage6::SetScrData 画面設定値 1P%s数 --> [ %s ]", PlaylistCaption().GetString(),
                   s_pageTexts[m_nPageMaxFlag]);
        Log(0, 0, str);
    }
    str.Format(u"%d", m_nItemMax);
    SetText(IDC_ITEM_MAX, str);
    str.Format(u"CProgramTabPage6::SetScrData 画面設定値 項目ＭＡＸ --> [ %d ]", m_nItemMax);
    Log(0, 0, str);
    SetText(IDC_BACK_IMAGE, m_strBackImagePath);
    str.Format(u"CProgramTabPage6::SetScrData 画面設定値 プレビュー背景 --> [ %s ]", m_strBackImagePath.GetString());
    Log(0, 0, str);
    SetText(IDC_FORWARD_IMAGE, m_strForwardImagePath);
    str.Format(u"CProgramTabPage6::SetScrData 画面設定値 プレビュー前景 --> [ %s ]", m_strForwardImagePath.GetString());
    Log(0, 0, str);
    // Any flag but 0 counts as shown: a value of 3 checks the second box and comes back from
    // GetScrData as 1.
    Check(IDC_NEXT_OFF, m_nNextTitleFlag == 0);
    Check(IDC_NEXT_ON, m_nNextTitleFlag != 0);
    Log(0, 0, m_nNextTitleFlag == 0 ? u"CProgramTabPage6::SetScrData 画面設定値 NEXTタイトル表示 --> 表示しない"
                                    : u"CProgramTabPage6::SetScrData 画面設定値 NEXTタイトル表示 --> 表示する");
    Check(IDC_NEXT_OFF_T2, m_nNextTitleFlagT2 == 0);
    Check(IDC_NEXT_ON_T2, m_nNextTitleFlagT2 != 0);
    Log(0, 0, m_nNextTitleFlagT2 == 0 ? u"CProgramTabPage6::SetScrData 画面設定値 NEXTタイトル表示T2 --> 表示しない"
                                      : u"CProgramTabPage6::SetScrData 画面設定値 NEXTタイトル表示T2 --> 表示する");

    // The mode: programme level P, create C.
    const bool P = m_nProgramLevel == 1, C = m_nCreate == 1;
    // Page size and item maximum are open only when level and create are both 1; level 1 with
    // create 0 greys all four.
    for (int nID : {IDC_PAGE_50, IDC_PAGE_100, IDC_PAGE_200, IDC_ITEM_MAX}) Enable(nID, P && C);
    if (P)
        for (int nID : s_nextIds) Enable(nID, true);
    if (!(P && C)) {
        SetText(IDC_BACK_IMAGE, m_strBackImagePath);
        SetText(IDC_FORWARD_IMAGE, m_strForwardImagePath);
    }
    for (int nID : {IDC_BACK_IMAGE, IDC_FORWARD_IMAGE}) {
        Ctrl(nID).bEditable = P;
        if (!P) Enable(nID, false);
    }
    for (int nID : {IDC_BACK_OPEN, IDC_FORWARD_OPEN}) Enable(nID, P);

    // Coming after the level step, the lock settles the NEXT choices: 1 greys all four, any other
    // value enables them.
    for (int nID : s_nextIds) Enable(nID, m_nNextLock != 1);

    // Unlike the line-settings page, the rights leave the per-page choice
    // and the NEXT choices alone.
    if (!IsEditMode()) {
        // This has to follow the level step, which enables the two open buttons at level 1; run
        // earlier, the greying would be undone for them.
        for (int nID : {IDC_BACK_IMAGE, IDC_FORWARD_IMAGE}) {
            Enable(nID, false);
            Ctrl(nID).bEditable = false;
        }
        Enable(IDC_BACK_OPEN, false);
        Enable(IDC_FORWARD_OPEN, false);
    }
}

void CProgramTabPage6Model::GetScrData()
{
    for (int i = 0; i < 3; ++i)
        if (IsChecked(IDC_PAGE_50 + i)) {
            m_nPageMaxFlag = i;
            break;
        }
    m_nItemMax = VyrTextToInt(GetText(IDC_ITEM_MAX));
    m_strBackImagePath = GetText(IDC_BACK_IMAGE);
    m_strForwardImagePath = GetText(IDC_FORWARD_IMAGE);
    m_nNextTitleFlag = IsChecked(IDC_NEXT_OFF) ? 0 : 1;
    m_nNextTitleFlagT2 = IsChecked(IDC_NEXT_OFF_T2) ? 0 : 1;
}

int CProgramTabPage6Model::GetItemMax() const
{
    const int n = VyrTextToInt(GetText(IDC_ITEM_MAX));
    // A number other than 0 is taken as typed. 0 falls back to the page size's limit, the same 300
    // or 600 that OnBnClickedPageCount applies.
    if (n != 0) return n;
    return IsChecked(IDC_PAGE_200) ? 300 : 600;
}

void CProgramTabPage6Model::SetNextTitleFlag(const CString& strFlag) { m_nNextTitleFlag = FirstFlag(strFlag); }

void CProgramTabPage6Model::SetNextTitleFlagT2(const CString& strFlag) { m_nNextTitleFlagT2 = FirstFlag(strFlag); }

CString CProgramTabPage6Model::GetNextTitleFlag()
{
    m_nNextTitleFlag = IsChecked(IDC_NEXT_OFF) ? 0 : 1;
    m_strNextTitleFlag.Format(u"%d", m_nNextTitleFlag);
    return m_strNextTitleFlag;
}

CString CProgramTabPage6Model::GetNextTitleFlagT2()
{
    m_nNextTitleFlagT2 = IsChecked(IDC_NEXT_OFF_T2) ? 0 : 1;
    // Both getters write the same m_strNextTitleFlag, so it holds the text of whichever ran last;
    // callers that need both flags should keep the returned strings.
    m_strNextTitleFlag.Format(u"%d", m_nNextTitleFlagT2);
    return m_strNextTitleFlag;
}

void CProgramTabPage6Model::OnBnClickedPageCount(int nID)
{
    if (nID < IDC_PAGE_50 || nID > IDC_PAGE_200) return;
    // The three IDs are consecutive, 1106 to 1108, so one pass checks the clicked box and clears
    // the others. m_nPageMaxFlag changes only in GetScrData.
    for (int i = IDC_PAGE_50; i <= IDC_PAGE_200; ++i) Check(i, i == nID);
    // Only a larger maximum is brought down; the line-settings page
    // replaces it in every case.
    const int nLimit = nID == IDC_PAGE_200 ? 300 : 600;
    // With 450 in the edit, a click on 200 writes 300, while a click on 50 or 100 lets 450 stand.
    // A maximum of 40 is kept in each case.
    if (VyrTextToInt(GetText(IDC_ITEM_MAX)) > nLimit) {
        CString str;
        str.Format(u"%d", nLimit);
        SetText(IDC_ITEM_MAX, str);
    }
}

void CProgramTabPage6Model::OnBnClickedNextTitle(int nID)
{
    // A foreign ID must stop here, since the two checks below would clear both boxes.
    if (nID != IDC_NEXT_OFF && nID != IDC_NEXT_ON) return;
    Check(IDC_NEXT_OFF, nID == IDC_NEXT_OFF);
    Check(IDC_NEXT_ON, nID == IDC_NEXT_ON);
}

void CProgramTabPage6Model::OnBnClickedNextTitleT2(int nID)
{
    if (nID != IDC_NEXT_OFF_T2 && nID != IDC_NEXT_ON_T2) return;
    Check(IDC_NEXT_OFF_T2, nID == IDC_NEXT_OFF_T2);
    Check(IDC_NEXT_ON_T2, nID == IDC_NEXT_ON_T2);
}
