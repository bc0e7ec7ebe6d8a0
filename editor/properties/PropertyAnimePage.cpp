#include "editor/properties/PropertyAnimePage.h"

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawAnime.h"

namespace {

constexpr UINT IDS_UNDO_ANIME_PROPERTY = 20022;
constexpr UINT IDC_ANIME_PATH = 6402;
constexpr UINT IDC_ASPECT = 6428;
constexpr UINT IDC_COMPOSITING = 6440;

const CPropertyField s_animeFields[] = {
    {IDC_ANIME_PATH, EPropertyReading::Text, 1, 4},
    {6405, EPropertyReading::Int, 2, 2},
    {6408, EPropertyReading::Int, 3, 2},
    {6411, EPropertyReading::Int, 4, 2},
    {6415, EPropertyReading::Real, 5, 3},
    {6418, EPropertyReading::Real, 6, 3},
    {6422, EPropertyReading::Real, 7, 3},
    {6426, EPropertyReading::Real, 8, 3},
    {6431, EPropertyReading::Int, 11, 2},
    {6434, EPropertyReading::Int, 12, 2},
    {IDC_COMPOSITING, EPropertyReading::Index, 13, 2},
    {6437, EPropertyReading::Int, 14, 2},
    {6442, EPropertyReading::Index, 15, 2},
    {6444, EPropertyReading::Index, 16, 2},
};

// What one anime object shows, hidden for several: the file row, the
// number rows, position and size with the aspect box.
constexpr UINT s_singleOnly[] = {6401, 6402, 6403, 6404, 6405, 6406, 6407, 6408, 6409, 6410, 6411, 6412,
                                 6414, 6415, 6416, 6417, 6418, 6419, 6420, 6421, 6422, 6423, 6424, 6425,
                                 6426, 6427, IDC_ASPECT};
constexpr UINT s_legacyOnly[] = {6441, 6442, 6443, 6444};

}  // namespace

CPropertyAnimePage::CPropertyAnimePage() : CPropertyMediaPage(262, CSize(399, 147)) {}

std::span<const CPropertyField> CPropertyAnimePage::GetFields() const { return s_animeFields; }

BOOL CPropertyAnimePage::OnInitDialog()
{
    CPropertyMediaPage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V;
    CreateItems({
        {6401, u"STATIC", u"ファイルパス : ", V, 0, 0, 0, 0},
        {IDC_ANIME_PATH, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6403, u"BUTTON", u"...", BS_PUSHBUTTON | V, 0, 0, 0, 0},
        {6404, u"STATIC", u"開始番号 : ", V, 0, 0, 0, 0},
        {6405, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6407, u"STATIC", u"総枚数 : ", V, 0, 0, 0, 0},
        {6408, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6410, u"STATIC", u"表示コマ : ", V, 0, 0, 0, 0},
        {6411, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6413, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6414, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {6415, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6417, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {6418, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6420, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {6421, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6422, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6424, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {6425, u"STATIC", u"0000 ", V, 0, 0, 0, 0},
        {6426, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_ASPECT, u"BUTTON", u"", BS_AUTOCHECKBOX | V, 0, 0, 0, 0},
        {6429, u"STATIC", nullptr, V, 0, 0, 0, 0},
        {6430, u"STATIC", u"開始ウェイト: ", V, 0, 0, 0, 0},
        {6431, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6433, u"STATIC", u"表示ウェイト: ", V, 0, 0, 0, 0},
        {6434, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6439, u"STATIC", u"背景合成 : ", V, 0, 0, 0, 0},
        {IDC_COMPOSITING, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6436, u"STATIC", u"ループ回数 : ", V, 0, 0, 0, 0},
        {6437, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {6441, u"STATIC", u"開始タイミング : ", V, 0, 0, 0, 0},
        {6442, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {6443, u"STATIC", u"終了モード : ", V, 0, 0, 0, 0},
        {6444, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
    });
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    m_bLegacy = pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnableLegacy() != 0 ? TRUE : FALSE;
    // Without legacy support list index i stands for compositing value i + 1.
    if (m_bLegacy)
        AddComboItems(IDC_COMPOSITING, {u"なし", u"前面合成", u"背面合成", u"リアルタイム合成"});
    else
        AddComboItems(IDC_COMPOSITING, {u"前面合成", u"背面合成"});
    AddComboItems(6442, {u"Take前", u"Take後", u"外部制御"});
    AddComboItems(6444, {u"最後まで実行", u"途中で終了"});
    MakeValueBoxes({6421, 6425});
    MakeAspectBox(IDC_ASPECT);
    MakeSpin(6406, 6405, 0, 999);
    MakeSpin(6409, 6408, 0, 999);
    MakeSpin(6412, 6411, -1, 9999);
    MakeSpin(6416, 6415, 0, 9999);
    MakeSpin(6419, 6418, 0, 9999);
    MakeSpin(6423, 6422, 1, 9999);
    MakeSpin(6427, 6426, 1, 9999);
    MakeSpin(6432, 6431, 0, 9999);
    MakeSpin(6435, 6434, 0, 9999);
    MakeSpin(6438, 6437, 0, 999);

    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY, S = g_nBorderX;
    const int HL = H - S, P = H + MY;
    const auto label = [&](UINT nID, int x, int y, int nCells = 3) { MoveItem(nID, x, y, nCells * U, HL); };
    int y = MY;
    label(6401, MX, y);
    MoveItem(IDC_ANIME_PATH, MX + 3 * U, y, 15 * U, H);
    MoveItem(6403, MX + 18 * U, y, U, H);
    y = H + 2 * MY;
    const struct {
        UINT nLabel, nEdit, nSpin;
        int x;
    } numbers[] = {{6404, 6405, 6406, MX}, {6407, 6408, 6409, 2 * MX + 6 * U}, {6410, 6411, 6412, 3 * MX + 12 * U}};
    for (const auto& n : numbers) {
        label(n.nLabel, n.x, y);
        MoveItem(n.nEdit, n.x + 3 * U, y, 2 * U, H);
        MoveItem(n.nSpin, n.x + 5 * U, y, U, H);
    }
    y = 3 * MY + 2 * H;
    MoveItem(6413, MX, y, 3 * MX + 20 * U, 2 * S);
    y = 4 * MY + 2 * H + 2 * S;
    const CGeometryRow rows[2] = {{6414, 6415, 6416, 6420, 6421, 6422, 6423}, {6417, 6418, 6419, 6424, 6425, 6426, 6427}};
    y = MoveGeometryRows(rows, IDC_ASPECT, y, 2);
    MoveItem(6429, MX, y, 3 * MX + 20 * U, 2 * S);
    y += 2 * S + MY;
    const struct {
        UINT nLabel, nEdit, nSpin, nListLabel, nList;
    } lower[] = {{6430, 6431, 6432, 6439, IDC_COMPOSITING}, {6433, 6434, 6435, 6441, 6442}, {6436, 6437, 6438, 6443, 6444}};
    for (const auto& r : lower) {
        label(r.nLabel, MX, y);
        MoveItem(r.nEdit, MX + 3 * U, y, 3 * U, H);
        MoveItem(r.nSpin, MX + 6 * U, y, U, H);
        label(r.nListLabel, 2 * MX + 7 * U, y, 4);
        MoveItem(r.nList, 2 * MX + 11 * U, y, 4 * U, H);
        y += P;
    }

    RouteToApply({IDC_ANIME_PATH, 6405, 6408, 6411, 6415, 6418, 6422, 6426, 6431, 6434, 6437, IDC_COMPOSITING, 6442, 6444});
    GetDlgItem(6403)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnFileButton();
    });
    return TRUE;
}

void CPropertyAnimePage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    m_pObject = pObject;
    auto* pAnime = dynamic_cast<CCptDrawAnime*>(pObject);
    if (pAnime == nullptr) return;
    GetDlgItem(IDC_ANIME_PATH)->SetWindowText(pAnime->GetFilePath());
    const auto number = [this](UINT nEdit, UINT nSpin, int nValue) {
        SetSpinEditValue(PageEdit(*this, nEdit), nValue, PageSpin(*this, nSpin));
    };
    number(6405, 6406, pAnime->GetStartNo());
    number(6408, 6409, pAnime->GetSceneCnt());
    number(6411, 6412, pAnime->GetDispScene());
    ShowPixels(6415, 6416, pAnime->GetAnimeX());
    ShowPixels(6418, 6419, pAnime->GetAnimeY());
    ShowPixels(6422, 6423, pAnime->GetAnimeWidth());
    ShowPixels(6426, 6427, pAnime->GetAnimeHeight());
    SetEditTextFormat(GetDlgItem(6421), u" %d ", pAnime->GetAnimeBaseWidth());
    SetEditTextFormat(GetDlgItem(6425), u" %d ", pAnime->GetAnimeBaseHeight());
    const struct {
        UINT nEdit, nSpin;
        int nValue;
    } waits[] = {{6431, 6432, pAnime->GetStartWait()}, {6434, 6435, pAnime->GetAnimeWait()}};
    for (const auto& w : waits) {
        PageEdit(*this, w.nEdit)->SetDouble(w.nValue, 0, u"F", nullptr);
        PageSpin(*this, w.nSpin)->SetPos32(w.nValue);
    }
    // Without legacy support a real-time compositing object (read mode 0)
    // shows no item.
    auto* pCompositing = static_cast<CComboBox*>(GetDlgItem(IDC_COMPOSITING));
    pCompositing->SetCurSel(m_bLegacy ? pAnime->GetReadMode2() : pAnime->GetReadMode() - 1);
    number(6437, 6438, pAnime->GetLoopCnt());
    static_cast<CComboBox*>(GetDlgItem(6442))->SetCurSel(pAnime->GetStartTiming());
    static_cast<CComboBox*>(GetDlgItem(6444))->SetCurSel(pAnime->GetEndMode());
    for (UINT nID : s_singleOnly) ShowItem(nID, nKind == 1012 ? FALSE : TRUE);
    if (!m_bLegacy)
        for (UINT nID : s_legacyOnly) ShowItem(nID, FALSE);
}

void CPropertyAnimePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    ApplyFields(
        [this](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            if ((nID == 7 || nID == 8) && IsItemChecked(IDC_ASPECT)) nID += 2;
            if (nID == 13 && !m_bLegacy) *static_cast<int*>(pValue) += 1;
            return command.SetActivePropertyAnime(nID, nKind, pValue);
        },
        IDS_UNDO_ANIME_PROPERTY);
}

void CPropertyAnimePage::OnFileButton()
{
    CString strPath;
    if (!OpenImageFileDialog(strPath, this)) return;
    GetDlgItem(IDC_ANIME_PATH)->SetWindowText(strPath);
    ApplyProperty();
}
