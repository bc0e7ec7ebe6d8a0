/*
 * Runs the rules of three tab pages on control tables: which area letters are picked and how they
 * are coloured, which effect rows show, and which edits are open. Each InitPage fills its controls
 * from the value members and applies the read-only flag and the rights, so the members must be set
 * first. On page 1 clicks edit m_arrAreas directly. On page 2 ten effect kinds share one set of
 * five rows, so typed rows go back to the tables before another kind is shown.
 */
#include "programme/editors/ProgramTabPageModels.h"

#include <algorithm>

#include "programme/data/QvsScSelectInit.h"
#include "system/base/VyrTextNumber.h"

namespace {

constexpr const char16_t* s_letters = u"ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ";

CString Decimal(int n)
{
    CString str;
    str.Format(u"%d", n);
    return str;
}

// A number typed into an edit, when it is one within the bounds.
bool TypedNumber(const CString& strText, int nMin, int nMax, int& nValue)
{
    CString str = strText;
    str.Trim();
    if (str.IsEmpty()) return false;
    for (int i = 0; i < str.GetLength(); ++i)
        if (str[i] < u'0' || str[i] > u'9') return false;
    // Nine digits give at most 999999999, which fits an int, so the conversion cannot overflow.
    if (str.GetLength() > 9) return false;
    const int n = VyrTextToInt(str);
    if (n < nMin || n > nMax) return false;
    nValue = n;
    return true;
}

} // namespace

// ---- page 1

bool CProgramTabPage1Model::InitPage()
{
    if (m_pEngine == nullptr) return false;
    Show(IDC_AREA_GROUP, false);
    SetText(IDC_AREA_CAPTION, u"エリアショートカット選択");
    Show(IDC_UXL_GROUP, false);
    SetText(IDC_UXL_CAPTION, u"UXL連動項目数");
    SetText(IDC_HEAD_LABEL, u"先頭　～");
    for (int n = 0; n < 26; ++n) {
        QVS_PAGE_CTRL& c = Ctrl(IDC_AREA_FIRST + n);
        c.bEnabled = m_nReadOnly == 0;
        // Each full-width letter takes one char16_t, so a view of length 1 at offset n is the
        // whole letter: n = 2 gives Ｃ.
        c.strText = CString(std::u16string_view(s_letters + n, 1));
        c.nScheme = 0;
    }
    // The loop above sets each letter's scheme to 0, so the list can be coloured only after it.
    ColourList();
    SetText(IDC_CLEAR, u"選択解除");
    Enable(IDC_CLEAR, m_nReadOnly == 0);
    QVS_PAGE_CTRL& count = Ctrl(IDC_UXL_COUNT);
    count.strText = Decimal(m_nUxlCount);
    if (m_nReadOnly != 0) {
        count.bEnabled = false;
    } else {
        count.bEnabled = IsEditMode() != 0;
        count.bEditable = IsEditMode() != 0;
    }
    if (m_pEngine->GetSettings().nUxlConnectShowFlag == 0) {
        for (int nID : {int(IDC_UXL_CAPTION), int(IDC_HEAD_LABEL), int(IDC_UXL_COUNT)}) Show(nID, false);
    }
    return true;
}

// Later elements colour after the head, so a letter listed twice shows as
// listed even when it is also the head.
void CProgramTabPage1Model::ColourList()
{
    // Scheme 2 marks the head, 1 the other letters. The bound of 25 passes over kEmptyHead, which
    // would otherwise address control 1135 + 9999 = 11134.
    for (size_t i = 0; i < m_arrAreas.size(); ++i)
        if (m_arrAreas[i] <= 25) Ctrl(IDC_AREA_FIRST + static_cast<int>(m_arrAreas[i])).nScheme = i == 0 ? 2 : 1;
}

void CProgramTabPage1Model::OnBnClickedArea(int n)
{
    if (n < 0 || n > 25) return;
    const UINT nArea = static_cast<UINT>(n);
    QVS_PAGE_CTRL& letter = Ctrl(IDC_AREA_FIRST + n);
    const auto it = std::find(m_arrAreas.begin(), m_arrAreas.end(), nArea);
    // On an empty list begin and end are equal, so the second test is needed before element 0 may
    // be written.
    if (it == m_arrAreas.begin() && it != m_arrAreas.end()) {
        // The head's slot is kept instead of erased, so no other letter moves up to become the
        // head: {3, 7} becomes {9999, 7}, and a click on letter 5 then gives {5, 7}.
        m_arrAreas[0] = kEmptyHead;
        letter.nScheme = 0;
    } else if (it != m_arrAreas.end()) {
        m_arrAreas.erase(it);
        letter.nScheme = 0;
    } else if (m_arrAreas.size() >= kMaxAreas) {
        return;
    } else if (!m_arrAreas.empty() && m_arrAreas[0] == kEmptyHead) {
        m_arrAreas[0] = nArea;
        letter.nScheme = 2;
    } else if (m_arrAreas.empty()) {
        m_arrAreas.push_back(nArea);
        letter.nScheme = 2;
    } else {
        m_arrAreas.push_back(nArea);
        letter.nScheme = 1;
    }
}

void CProgramTabPage1Model::OnBnClickedClearArea()
{
    m_arrAreas.clear();
    for (int n = 0; n < 26; ++n) Ctrl(IDC_AREA_FIRST + n).nScheme = 0;
}

void CProgramTabPage1Model::OnDestroy() const { Log(0, 0, u"CProgramTabPage1::DestroyWindow"); }

// ---- page 2

const char16_t* const CProgramTabPage2Model::s_kindNames[kKinds] = {
    u"カット", u"ワイプ", u"ロール", u"プッシュ", u"フェード", u"スライド", u"２ＤＤＶＥ", u"３ＤＤＶＥ", u"カスタム２Ｄ", u"カスタム３Ｄ",
};

bool CProgramTabPage2Model::InitPage()
{
    if (m_pEngine == nullptr) return false;
    SetText(IDC_PATTERN_LABEL, u"ﾊﾟﾀｰﾝ");
    SetText(IDC_OPTION_LABEL, u"ｵﾌﾟｼｮﾝ");
    SetText(IDC_FIELD_LABEL, u"(Field)");
    SetText(IDC_SPEED_LABEL, u"ｽﾋﾟｰﾄﾞ");
    SetText(IDC_FILE_LABEL, u"ファイル名");
    SetText(IDC_EFFECT_CAPTION, u"エフェクト設定");
    // ShowEffectKind enables the edits by kind and read-only flag alone, so the rights below have
    // to be applied after it.
    ShowEffectKind(0);
    const bool bEdit = IsEditMode() != 0;
    Enable(IDC_KIND_COMBO, m_nReadOnly == 0 && bEdit);
    if (m_nReadOnly == 0) {
        for (int r = 0; r < kRows; ++r)
            for (int nID : {IDC_PATTERN + r, IDC_OPTION + r, IDC_SPEED + r, IDC_FILE + r}) {
                Ctrl(nID).bEditable = bEdit;
                if (!bEdit) Enable(nID, false);
            }
    }
    return true;
}

void CProgramTabPage2Model::ShowEffectKind(int nKind)
{
    if (nKind < 0 || nKind >= kKinds) return;
    const bool bNumbers = !IsFileKind(nKind), bFile = IsFileKind(nKind), bWritable = m_nReadOnly == 0;
    for (int r = 0; r < kRows; ++r) {
        SetText(IDC_PATTERN + r, Decimal(m_nPattern[nKind][r]));
        SetText(IDC_OPTION + r, Decimal(m_nOption[nKind][r]));
        SetText(IDC_SPEED + r, Decimal(m_nSpeed[nKind][r]));
        SetText(IDC_FILE + r, m_strFile[nKind][r]);
        // Kind 5 closes pattern and option and opens the file name; kind 0 does the reverse. Speed
        // is open for both unless the page is read-only.
        Enable(IDC_PATTERN + r, bNumbers && bWritable);
        Enable(IDC_OPTION + r, bNumbers && bWritable);
        Enable(IDC_SPEED + r, bWritable);
        Enable(IDC_FILE + r, bFile && bWritable);
    }
    m_nShownKind = nKind;
}

// A number outside 0..998 keeps the table's earlier value: 999 is taken
// only when the programme dialog reads the shown kind on OK.
void CProgramTabPage2Model::StoreShownKind()
{
    const int k = m_nShownKind;
    for (int r = 0; r < kRows; ++r) {
        // A refused text leaves the table entry untouched: 25 is stored, while 999, 1a or an empty
        // edit keeps the old number.
        TypedNumber(GetText(IDC_PATTERN + r), 0, 998, m_nPattern[k][r]);
        TypedNumber(GetText(IDC_OPTION + r), 0, 998, m_nOption[k][r]);
        TypedNumber(GetText(IDC_SPEED + r), 0, 998, m_nSpeed[k][r]);
        m_strFile[k][r] = GetText(IDC_FILE + r);
    }
}

void CProgramTabPage2Model::OnEffectKindChanged(LPARAM lParam, int nChosen)
{
    if (m_pEngine == nullptr || lParam == 2) return;
    // Choosing the shown kind again ends here, so the rows are not reloaded and unfinished typing
    // stays in the edits.
    if (nChosen < 0 || nChosen >= kKinds || nChosen == m_nShownKind) return;
    // Storing comes first because ShowEffectKind overwrites both the edits and m_nShownKind; in
    // the other order the typed rows would be lost.
    StoreShownKind();
    ShowEffectKind(nChosen);
}

// ---- page 3

void CProgramTabPage3Model::InitPage()
{
    Log(0, 0, u"CProgramTabPage3::OnInitDialog - START");
    const bool bWritable = m_nReadOnly == 0;
    SetText(IDC_DEFAULT, Decimal(m_nSoundDefault));
    Enable(IDC_DEFAULT, bWritable);
    for (int i = 0; i < 8; ++i) {
        SetText(IDC_DELAY + i, Decimal(m_nDelay[i]));
        SetText(IDC_TITLE + i, m_strTitle[i]);
        Enable(IDC_DELAY + i, bWritable);
        Enable(IDC_TITLE + i, bWritable);
    }
    const bool bFrames = m_pEngine != nullptr && m_pEngine->GetSettings().nStartWaitMode2 == 3;
    SetText(IDC_UNIT_LABEL1, bFrames ? u"ﾃﾞｨﾚｲ(pFrame)" : u"ﾃﾞｨﾚｲ(Field)");
    SetText(IDC_UNIT_LABEL2, bFrames ? u"ﾃﾞｨﾚｲ(pFrame)" : u"ﾃﾞｨﾚｲ(Field)");
    SetText(IDC_DEFAULT_LABEL, u"ﾃﾞﾌｫﾙﾄ素材(&D):");
    SetText(IDC_TITLE_LABEL1, u"タイトル");
    SetText(IDC_TITLE_LABEL2, u"タイトル");
    for (int i = 0; i < 4; ++i) {
        SetText(IDC_SLOT_LABEL1 + i, Decimal(i + 1));
        SetText(IDC_SLOT_LABEL2 + i, Decimal(i + 5));
    }
    SetText(IDC_SOUND_CAPTION, u"音素材設定");
    if (!bWritable) return;
    const bool bEdit = IsEditMode() != 0;
    // IDs 1070 to 1086 run without a gap over the default, eight delays and eight titles, so one
    // loop reaches all 17 edits.
    for (int nID = IDC_DEFAULT; nID <= IDC_TITLE + 7; ++nID) {
        Ctrl(nID).bEditable = bEdit;
        if (!bEdit) Enable(nID, false);
    }
}
