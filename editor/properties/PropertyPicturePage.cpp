/*
 * Shows and edits the properties of the selected pictures. OnInitDialog creates the controls, lays
 * them out on a cell grid and routes their changes to ApplyProperty. ShowProperty copies a
 * picture's values into the controls and caches its path, path ID and layer number, which
 * ReadField and the file button fall back on later. ApplyProperty sends the fields of one static
 * table, by number, to the document's command. The buttons skip that table and work on the active
 * document directly; those that change the picture through the command close a successful change
 * with FinishPictureEdit.
 */
#include "editor/properties/PropertyPicturePage.h"

#include "editor/app/AppUtilities.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawPicture.h"
#include "engine/primitives/KWFillter.h"
#include "engine/primitives/KWRound.h"

namespace {

// Used both for table edits and for button edits, so either kind of change carries the same undo
// text.
constexpr UINT IDS_UNDO_PICTURE_PROPERTY = 20011;
constexpr LONG PICTURE_PAGE_KIND = 9;
// The kind ShowProperty receives when several pictures are selected; it is compared only to switch
// the image buttons off.
constexpr int PICTURE_PAGE_SEVERAL = 1009;
constexpr UINT IDC_PICTURE_SOURCE = 5702;
constexpr UINT IDC_PICTURE_LAYERS = 5761;
constexpr UINT IDC_PICTURE_JOINT = 5722;
constexpr UINT IDC_PICTURE_ROTATION = 5726;

// The angle goes out turned by the rotation sign, exactly as typed.
void PictureRotationSent(CPropertyReading& r) { r.d *= GetObjectRotationSign(); }

// Ids 1 to 29 in the order they are compared; 6 and 7 become 8 and 9 while
// the aspect box is checked.
const CPropertyField s_pictureFields[] = {
    {IDC_PICTURE_SOURCE, EPropertyReading::Text, 1, 4},
    {5706, EPropertyReading::Index, 2, 2},
    {5707, EPropertyReading::Index, 3, 2},
    {5709, EPropertyReading::Real, 4, 3},
    {5712, EPropertyReading::Real, 5, 3},
    {5716, EPropertyReading::Real, 6, 3},
    {5720, EPropertyReading::Real, 7, 3},
    {IDC_PICTURE_ROTATION, EPropertyReading::Real, 10, 3, PictureRotationSent},
    {5728, EPropertyReading::Check, 11, 1},
    {5723, EPropertyReading::Check, 12, 1},
    {5724, EPropertyReading::Check, 13, 1},
    {5731, EPropertyReading::Int, 14, 2},
    {5734, EPropertyReading::Int, 15, 2},
    {5737, EPropertyReading::Int, 16, 2},
    {5740, EPropertyReading::Int, 17, 2},
    {5743, EPropertyReading::Int, 18, 2},
    {5745, EPropertyReading::Check, 19, 1},
    {5746, EPropertyReading::Check, 20, 1},
    {5747, EPropertyReading::Check, 21, 1},
    {5748, EPropertyReading::Check, 22, 1},
    {5749, EPropertyReading::Check, 23, 1},
    {5750, EPropertyReading::Check, 24, 1},
    {5752, EPropertyReading::Check, 25, 1},
    {5753, EPropertyReading::Check, 26, 1},
    {5758, EPropertyReading::Check, 27, 1},
    {5759, EPropertyReading::Check, 28, 1},
    {IDC_PICTURE_LAYERS, EPropertyReading::Index, 29, 2},
};

// The buttons that work on one picture's image; several pictures at once
// leave them disabled.
constexpr UINT s_pictureImageButtons[] = {5754, 5755, 5756, 5757, 5760};

// The whole-number rows with their spins: box, then colour shift and key.
const struct {
    // Row order matters. ShowProperty fills rows 0 to 3 from its box array and rows 4 to 8 from
    // its shift array by index, so a row inserted or moved here puts values into the wrong edits.
    UINT nEdit, nSpin;
    // Limits handed to MakeSpin: positions may be negative, sizes start at 1, and the colour and
    // key values run from 0 to 255.
    int nLower, nUpper;
} s_pictureNumbers[] = {
    {5709, 5710, -9999, 99999}, {5712, 5713, -9999, 99999}, {5716, 5717, 1, 9999}, {5720, 5721, 1, 9999},
    {5731, 5732, 0, 255},       {5734, 5735, 0, 255},       {5737, 5738, 0, 255},  {5740, 5741, 0, 255},
    {5743, 5744, 0, 255},
};

// Call this only after a command has returned nonzero. It reports one finished edit to the
// document, so calling it twice, as OnFileButton can, reports two.
void FinishPictureEdit(CCptDrawDoc& doc)
{
    doc.EditSucceeded(TRUE, IDS_UNDO_PICTURE_PROPERTY, nullptr, HINT_PROPERTIES_CHANGED);
}

}  // namespace

CPropertyPicturePage::CPropertyPicturePage() : CPropertyBasePage(255, CSize(351, 159)) {}

CPropertyPicturePage::~CPropertyPicturePage() = default;

// The span views a static table, so it stays valid after the call and for every instance of the
// page.
std::span<const CPropertyField> CPropertyPicturePage::GetFields() const { return s_pictureFields; }

// The order inside is fixed: items must exist before combos are filled, spins attached, positions
// set or handlers installed, because all of those look the controls up by id.
BOOL CPropertyPicturePage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD V = WS_VISIBLE, EDIT = ES_AUTOHSCROLL | V, COMBO = CBS_DROPDOWNLIST | V,
                    CHECK = BS_AUTOCHECKBOX | V, PUSH = BS_PUSHBUTTON | V;
    // Every rectangle is zero here because the MoveItem calls below set the real ones. The layer
    // combo alone is created without WS_VISIBLE: it shares its place with the source edit, and
    // ShowProperty decides which of the two is seen.
    CreateItems({
        {5701, u"STATIC", u"ファイル名 : ", V, 0, 0, 0, 0},
        {IDC_PICTURE_SOURCE, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_PICTURE_LAYERS, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST, 0, 0, 0, 0},
        {5703, u"BUTTON", u"...", PUSH, 0, 0, 0, 0},
        {5704, u"BUTTON", u"再", PUSH, 0, 0, 0, 0},
        {5705, u"STATIC", u"読込設定 : ", V, 0, 0, 0, 0},
        {5706, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5707, u"COMBOBOX", nullptr, COMBO, 0, 0, 0, 0},
        {5708, u"STATIC", u"X座標 : ", V, 0, 0, 0, 0},
        {5709, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5711, u"STATIC", u"Y座標 : ", V, 0, 0, 0, 0},
        {5712, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5714, u"STATIC", u"幅 : ", V, 0, 0, 0, 0},
        {5715, u"STATIC", u"0000 ", SS_RIGHT | V, 0, 0, 0, 0},
        {5716, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5718, u"STATIC", u"高さ : ", V, 0, 0, 0, 0},
        {5719, u"STATIC", u"0000 ", SS_RIGHT | V, 0, 0, 0, 0},
        {5720, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {IDC_PICTURE_JOINT, u"BUTTON", u"", CHECK, 0, 0, 0, 0},
        {5723, u"BUTTON", u"左右反転", CHECK, 0, 0, 0, 0},
        {5724, u"BUTTON", u"上下反転", CHECK, 0, 0, 0, 0},
        {5725, u"STATIC", u"回転 : ", V, 0, 0, 0, 0},
        {IDC_PICTURE_ROTATION, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5728, u"BUTTON", u"回転してから加工", CHECK, 0, 0, 0, 0},
        {5758, u"BUTTON", u"オリジナルサイズテクスチャ", CHECK, 0, 0, 0, 0},
        {5729, u"STATIC", nullptr, SS_BLACKFRAME | V, 0, 0, 0, 0},
        {5730, u"STATIC", u"色相 : ", V, 0, 0, 0, 0},
        {5731, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5733, u"STATIC", u"彩度 : ", V, 0, 0, 0, 0},
        {5734, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5736, u"STATIC", u"明度 : ", V, 0, 0, 0, 0},
        {5737, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5739, u"STATIC", u"カット : ", V, 0, 0, 0, 0},
        {5740, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5742, u"STATIC", u"ソフト : ", V, 0, 0, 0, 0},
        {5743, u"EDIT", nullptr, EDIT, 0, 0, 0, 0},
        {5745, u"BUTTON", u"キー補正", CHECK, 0, 0, 0, 0},
        {5746, u"BUTTON", u"ネガポジ反転", CHECK, 0, 0, 0, 0},
        {5747, u"BUTTON", u"色変換", CHECK, 0, 0, 0, 0},
        {5748, u"BUTTON", u"拡張色変換", CHECK, 0, 0, 0, 0},
        {5759, u"BUTTON", u"最近傍法", CHECK, 0, 0, 0, 0},
        {5749, u"BUTTON", u"色クリア", CHECK, 0, 0, 0, 0},
        {5750, u"BUTTON", u"キークリア(マスク用）", CHECK, 0, 0, 0, 0},
        {5751, u"STATIC", nullptr, SS_BLACKFRAME | V, 0, 0, 0, 0},
        {5752, u"BUTTON", u"エッジオプション（ハーフ対応）", CHECK, 0, 0, 0, 0},
        {5753, u"BUTTON", u"ＥＰＳオプション（白抜き）", CHECK, 0, 0, 0, 0},
        {5754, u"BUTTON", u"トリミング", PUSH, 0, 0, 0, 0},
        {5755, u"BUTTON", u"フィルタ...", PUSH, 0, 0, 0, 0},
        {5756, u"BUTTON", u"イメージ編集...", PUSH, 0, 0, 0, 0},
        {5757, u"BUTTON", u"コピー...", PUSH, 0, 0, 0, 0},
        {5760, u"BUTTON", u"加工...", PUSH, 0, 0, 0, 0},
    });
    // The item index is the stored value. It goes out as field 2 here and field 3 for the next
    // combo, and ShowProperty passes the picture's fit mode and base straight to SetCurSel, so
    // reordering the strings would change what each choice means.
    AddComboItems(5706, {u"そのまま", u"左右合わせ", u"上下合わせ", u"最小合わせ", u"最大合わせ", u"元サイズ"});
    AddComboItems(5707, {u"中心", u"左上", u"左下", u"右上", u"右下", u"左", u"上", u"右", u"下"});
    for (const auto& n : s_pictureNumbers) MakeSpin(n.nSpin, n.nEdit, n.nLower, n.nUpper);
    // The angle spin adds its step to whatever the edit shows.
    MakeSpin(5727, IDC_PICTURE_ROTATION, -360, 360, 2);
    // These two boxes display the image's own width and height. They are statics and have no entry
    // in the field table, so nothing is ever sent from them.
    for (UINT nID : {5715u, 5719u}) {
        auto* pBox = static_cast<CCptDrawStatic*>(GetDlgItem(static_cast<int>(nID)));
        pBox->m_crBack = RGB(60, 60, 60);
        pBox->m_nDrawFrame = 1;
    }
    // The link button is not in the field table and not routed to ApplyProperty, so toggling it
    // sends nothing by itself; its state is read at the next apply. ShowProperty leaves it alone,
    // so the choice survives a change of selection.
    auto* pJoint = static_cast<CCptDrawButton*>(GetDlgItem(IDC_PICTURE_JOINT));
    pJoint->SetImagesWithText(21437, 21438);
    pJoint->SetCheck(BST_CHECKED);

    // U is one cell wide and H one row high; all positions below are sums of these and the
    // margins.
    const int U = g_nCellWidth, H = g_nRowHeight, MX = g_nMarginX, MY = g_nMarginY, S = g_nBorderX;
    // Labels are shorter than a row by S. LW is two and a half cells in integer arithmetic, so a
    // cell of 25 gives 125 / 2 = 62.
    const int HL = H - S, LW = 5 * U / 2;
    // y holds the top of the current row and moves down by H + MY per row.
    int y = MY;
    MoveItem(5701, MX, y, LW, HL);
    MoveItem(IDC_PICTURE_SOURCE, MX + LW, y, MX + 6 * U, H);
    // Same rectangle as the source edit above; only one of them is visible at a time.
    MoveItem(IDC_PICTURE_LAYERS, MX + LW, y, MX + 6 * U, H);
    MoveItem(5703, 2 * MX + LW + 6 * U, y, U, H);
    MoveItem(5704, 2 * MX + LW + 7 * U, y, U, H);
    MoveItem(5705, 3 * MX + LW + 8 * U, y, LW, HL);
    MoveItem(5706, 3 * MX + 2 * LW + 8 * U, y, 7 * U / 2, H);
    MoveItem(5707, 3 * MX + 2 * LW + 8 * U + 7 * U / 2, y, 2 * U, H);
    // The two box rows: a position, the image's own size and the shown size.
    const struct {
        // One entry per axis: the position controls, then the size controls of the same axis, then
        // the flip box that ends the row.
        UINT nLabel, nEdit, nSpin, nSizeLabel, nSizeBox, nSizeEdit, nSizeSpin, nFlip;
    } boxRows[] = {{5708, 5709, 5710, 5714, 5715, 5716, 5717, 5723}, {5711, 5712, 5713, 5718, 5719, 5720, 5721, 5724}};
    for (const auto& r : boxRows) {
        y += H + MY;
        MoveItem(r.nLabel, MX, y, LW, HL);
        MoveItem(r.nEdit, MX + LW, y, 3 * U, H);
        MoveItem(r.nSpin, MX + LW + 3 * U, y, U, H);
        MoveItem(r.nSizeLabel, 2 * MX + LW + 4 * U, y, 2 * U, HL);
        MoveItem(r.nSizeBox, 2 * MX + LW + 6 * U, y, 2 * U, H);
        MoveItem(r.nSizeEdit, 2 * MX + LW + 8 * U, y, 3 * U, H);
        MoveItem(r.nSizeSpin, 2 * MX + LW + 11 * U, y, U, H);
        MoveItem(r.nFlip, 3 * MX + LW + 13 * U, y, 4 * U, H);
    }
    // Starts at the top of the first box row and is two rows plus the gap high, so it spans width
    // and height. Its left edge, 12 cells in, meets the right edge of the size spins, which start
    // at 11 cells and are one wide.
    MoveItem(IDC_PICTURE_JOINT, 2 * MX + LW + 12 * U, MY + H + MY, U, 2 * H + MY);
    y += H + MY;
    MoveItem(5725, MX, y, LW, HL);
    MoveItem(IDC_PICTURE_ROTATION, MX + LW, y, 3 * U, H);
    MoveItem(5727, MX + LW + 3 * U, y, U, H);
    MoveItem(5728, 2 * MX + LW + 5 * U, y, 5 * U, H);
    MoveItem(5758, 2 * MX + LW + 10 * U, y, 6 * U, H);
    // The rule lies one margin under the rotation row: that row starts at 4 * MY + 3 * H and ends
    // at 4 * MY + 4 * H.
    MoveItem(5729, MX, 5 * MY + 4 * H, 3 * MX + 20 * U, 2 * S);
    // Colour shift on the left, the key beside it, options on the right.
    const int y5 = 6 * MY + 4 * H + 2 * S, y6 = y5 + H + MY;
    y = y6 + H + MY;
    const struct {
        // Only the label id is listed because the edit and spin follow it directly, as in 5730,
        // 5731 and 5732. Renumbering any of these controls breaks the loop below.
        UINT nLabel;
        int x, y;
    } numberRows[] = {{5730, MX, y5}, {5733, MX, y6}, {5736, MX, y}, {5739, 2 * MX + 5 * U, y5}, {5742, 2 * MX + 5 * U, y6}};
    for (const auto& r : numberRows) {
        MoveItem(r.nLabel, r.x, r.y, 2 * U, HL);
        MoveItem(r.nLabel + 1, r.x + 2 * U, r.y, 2 * U, H);
        MoveItem(r.nLabel + 2, r.x + 4 * U, r.y, U, H);
    }
    MoveItem(5746, 3 * MX + 10 * U, y5, 4 * U, H);
    MoveItem(5749, 4 * MX + 14 * U, y5, 4 * U, H);
    MoveItem(5747, 3 * MX + 10 * U, y6, 4 * U, H);
    MoveItem(5750, 4 * MX + 14 * U, y6, 5 * U, H);
    MoveItem(5745, 2 * MX + 6 * U, y, 4 * U, H);
    MoveItem(5748, 3 * MX + 11 * U, y, 4 * U, H);
    MoveItem(5759, 4 * MX + 16 * U, y, 4 * U, H);
    y += H + MY;
    MoveItem(5751, MX, y, 3 * MX + 20 * U, 2 * S);
    y += 2 * S + MY;
    MoveItem(5752, MX, y, 8 * U, H);
    MoveItem(5754, 2 * MX + 8 * U, y, 4 * U, H);
    MoveItem(5755, 3 * MX + 12 * U, y, 4 * U, H);
    MoveItem(5760, 4 * MX + 16 * U, y, 4 * U, H);
    y += H + MY;
    MoveItem(5753, MX, y, 8 * U, H);
    MoveItem(5756, 2 * MX + 8 * U, y, 4 * U, H);
    MoveItem(5757, 3 * MX + 12 * U, y, 4 * U, H);

    // Holds the same controls as s_pictureFields, in another order. A new field needs an entry in
    // both: the table says how it is read and sent, this list makes its change start an apply.
    RouteToApply({IDC_PICTURE_SOURCE, 5709, 5712, 5716, 5720, IDC_PICTURE_ROTATION, 5731, 5734, 5737, 5740, 5743,
                  5706, 5707, IDC_PICTURE_LAYERS, 5723, 5724, 5728, 5745, 5746, 5747, 5748, 5749, 5750, 5752, 5753,
                  5758, 5759});
    const struct {
        UINT nID;
        void (CPropertyPicturePage::*pfnClick)();
    } buttons[] = {
        {5703, &CPropertyPicturePage::OnFileButton},      {5704, &CPropertyPicturePage::OnReloadButton},
        {5754, &CPropertyPicturePage::OnTrimButton},      {5755, &CPropertyPicturePage::OnFilterButton},
        {5756, &CPropertyPicturePage::OnEditImageButton}, {5757, &CPropertyPicturePage::OnCopyButton},
        {5760, &CPropertyPicturePage::OnProcessButton},
    };
    for (const auto& b : buttons) {
        // The method pointer is captured by value because the buttons array is gone once this
        // function returns, while the handler stays with the control. Notifications other than a
        // click are ignored.
        GetDlgItem(static_cast<int>(b.nID))->SetNotifyHandler([this, pfn = b.pfnClick](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) (this->*pfn)();
        });
    }
    return TRUE;
}

// Replaces the base reading for two controls whose content is not always the value to send;
// everything else goes to the base class.
CPropertyReading CPropertyPicturePage::ReadField(const CPropertyField& field) const
{
    if (field.nControl == IDC_PICTURE_SOURCE && !m_strFilePathID.IsEmpty()) {
        // An embedded picture's source cannot be retyped.
        CPropertyReading r;
        // Returns the path cached by ShowProperty whatever the edit contains, so the field reads
        // as the value already shown.
        r.str = m_strFilePath;
        return r;
    }
    if (field.nControl == IDC_PICTURE_LAYERS) {
        // Item 0 is the extracted image's name and chooses nothing; item i
        // stands for layer i - 1.
        const auto* pList = static_cast<const CComboBox*>(GetDlgItem(IDC_PICTURE_LAYERS));
        // A missing combo and a combo without a selection both give -1 and are treated like item
        // 0.
        const int nItem = pList != nullptr ? pList->GetCurSel() : -1;
        CPropertyReading r;
        // Item 3 gives layer 2. Item 0 or -1 gives the layer the picture already has, so applying
        // some other field does not switch layers.
        r.n = nItem > 0 ? nItem - 1 : m_nLayerNo;
        r.d = r.n;
        return r;
    }
    return CPropertyBasePage::ReadField(field);
}

// Copies the object's values into the controls and refreshes the cached members. It must run
// before ReadField or OnFileButton can give values that match the selection.
void CPropertyPicturePage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    // Stored before the type test, so a null object also clears the member and ApplyProperty then
    // does nothing.
    m_pObject = pObject;
    for (UINT nID : s_pictureImageButtons) {
        EnableItem(nID, nKind != PICTURE_PAGE_SEVERAL ? TRUE : FALSE);
        GetDlgItem(static_cast<int>(nID))->update();
    }
    auto* pPicture = dynamic_cast<CCptDrawPicture*>(pObject);
    // Also taken for a null object, since dynamic_cast of null yields null. The remaining controls
    // and cached values then stay as they were.
    if (pPicture == nullptr) return;
    m_strFilePath = pPicture->GetFilePath();
    m_strFilePathID = pPicture->GetFilePathID();
    m_nLayerNo = pPicture->GetLayerNo();

    auto* pLayers = static_cast<CComboBox*>(GetDlgItem(IDC_PICTURE_LAYERS));
    pLayers->ResetContent();
    // Only the exact value 1 counts as layered; any other result shows the source edit instead.
    const BOOL bLayered = pPicture->IsEnableLayer() == 1 ? TRUE : FALSE;
    if (bLayered) {
        pLayers->AddString(pPicture->GetPsdFileName());
        CStringArray names;
        pPicture->ReadLayerName(names);
        // When no names come back, the list holds just the file name with nothing selected.
        // GetCurSel then gives -1, and ReadField returns the cached layer.
        if (!names.empty()) {
            for (const CString& strName : names) pLayers->AddString(strName);
            pLayers->SetCurSel(0);
        }
    } else {
        pLayers->AddString(CString());
        pLayers->SetCurSel(0);
    }
    // Exactly one of the two is shown, since they occupy the same rectangle.
    ShowItem(IDC_PICTURE_LAYERS, bLayered);
    ShowItem(IDC_PICTURE_SOURCE, !bLayered);
    PageEdit(*this, IDC_PICTURE_SOURCE)->SetPictureSource(m_strFilePath, m_strFilePathID);

    static_cast<CComboBox*>(GetDlgItem(5706))->SetCurSel(pPicture->GetDefFitMode());
    static_cast<CComboBox*>(GetDlgItem(5707))->SetCurSel(pPicture->GetDefFitBase());
    // Same order as the first four rows of s_pictureNumbers: x, y, width, height.
    const double box[] = {pPicture->GetPicX(), pPicture->GetPicY(), pPicture->GetPicWidth(), pPicture->GetPicHeight()};
    for (size_t i = 0; i < std::size(box); ++i) {
        // One rounded number goes to both spin and edit, so that a spin step starts from what the
        // edit displays.
        const int n = RoundHalfAway(box[i]);
        PageSpin(*this, s_pictureNumbers[i].nSpin)->SetPos32(n);
        PageEdit(*this, s_pictureNumbers[i].nEdit)->SetDouble(n, 0, u"px", nullptr);
    }
    SetEditTextFormat(GetDlgItem(5715), u"%d ", RoundHalfAway(pPicture->GetOrgWidth()));
    SetEditTextFormat(GetDlgItem(5719), u"%d ", RoundHalfAway(pPicture->GetOrgHeight()));
    // The sign is applied here for display and again in PictureRotationSent on the way out. With a
    // sign of -1, a stored 30 shows as -30, and sending it gives -30 * -1 = 30 again.
    PageEdit(*this, IDC_PICTURE_ROTATION)
        ->SetDouble(GetObjectRotationSign() * pPicture->GetRotationAngle(), 2, u"°", nullptr);
    // Same order as the rows that follow the four box rows in s_pictureNumbers.
    const LONG shift[] = {pPicture->GetConvertHsbH(), pPicture->GetConvertHsbS(), pPicture->GetConvertHsbB(),
                          pPicture->GetLumiCut(), pPicture->GetLumiSoft()};
    for (size_t i = 0; i < std::size(shift); ++i) {
        // Skips the box rows: i = 0 gives row 4, edit 5731, and i = 4 gives row 8, edit 5743.
        const auto& row = s_pictureNumbers[std::size(box) + i];
        SetSpinEditValue(PageEdit(*this, row.nEdit), shift[i], PageSpin(*this, row.nSpin));
    }
    const struct {
        UINT nID;
        int nValue;
    } checks[] = {{5728, pPicture->GetFirstRotate()},   {5723, pPicture->GetFlipH()},
                  {5724, pPicture->GetFlipV()},         {5745, pPicture->GetAlphaCoeff()},
                  {5746, pPicture->GetInvertRGB()},     {5747, pPicture->GetPaintMode()},
                  {5748, pPicture->GetPaintModeGrad()}, {5749, pPicture->GetClearRGB()},
                  {5750, pPicture->GetClearAlpha()},    {5752, pPicture->GetEdgeOption()},
                  {5753, pPicture->GetEpsOption()},     {5758, pPicture->GetOrgSizeTexture()},
                  {5759, pPicture->GetNearest()}};
    // Any nonzero value checks the box, so a property with more than two states would look the
    // same here for each nonzero one.
    for (const auto& c : checks) CheckItem(c.nID, c.nValue != 0 ? TRUE : FALSE);
}

// ApplyFields walks the field table and calls the lambda with a field's number, kind and value;
// the lambda only picks the final number and hands the result of the command back.
void CPropertyPicturePage::ApplyProperty()
{
    if (m_pObject == nullptr) return;
    const auto* pJoint = static_cast<const CButton*>(GetDlgItem(IDC_PICTURE_JOINT));
    // A missing button counts as unlinked, so width and height then go out separately as 6 and 7.
    const bool bJoint = pJoint != nullptr && pJoint->GetCheck() == BST_CHECKED;
    // The link state is captured once, so all fields of one apply use the same setting. Linked, a
    // changed width goes out as 8 instead of 6 and a changed height as 9 instead of 7.
    ApplyFields(
        [bJoint](CCptDrawCommand& command, int nID, int nKind, void* pValue) {
            // Linked, one dimension goes out and the engine keeps the aspect.
            if (bJoint && (nID == 6 || nID == 7)) nID += 2;
            return command.SetActivePropertyPicture(nID, nKind, pValue);
        },
        IDS_UNDO_PICTURE_PROPERTY);
}

// Gives the picture only when the layer control reports one active object and its type is the
// picture kind; otherwise null. It dereferences the document's command without a test, so callers
// check that first.
CCptDrawPicture* CPropertyPicturePage::OneSelectedPicture(CCptDrawDoc& doc)
{
    CCptDrawObject* pObject = doc.GetCommand()->GetLayerCtrl()->GetOneActiveObject();
    if (pObject == nullptr || pObject->GetType() != PICTURE_PAGE_KIND) return nullptr;
    return dynamic_cast<CCptDrawPicture*>(pObject);
}

void CPropertyPicturePage::OnFileButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (m_pObject == nullptr || pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    // Path and layer are local copies that the dialog may overwrite. Cancelling returns before
    // anything is sent, and the cached members are not changed here.
    int nLayer = m_nLayerNo;
    CString strPath = m_strFilePath;
    if (!OpenPictureFileDialog(strPath, this, &nLayer)) return;
    // The number and kind pairs below must match s_pictureFields: 1 with 4 for the source text, 29
    // with 2 for the layer. The layer is sent even when the path call returns 0, and each call
    // that succeeds is finished separately.
    CCptDrawCommand& command = *pDoc->GetCommand();
    // The file and the layer the dialog's preview chose are two steps.
    if (command.SetActivePropertyPicture(1, 4, const_cast<char16_t*>(strPath.GetString())) != 0)
        FinishPictureEdit(*pDoc);
    if (command.SetActivePropertyPicture(29, 2, &nLayer) != 0) FinishPictureEdit(*pDoc);
}

// Works on the command's active pictures rather than on m_pObject, so it needs no object from
// ShowProperty.
void CPropertyPicturePage::OnReloadButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    if (pDoc->GetCommand()->ReloadActivePicture() != 0) FinishPictureEdit(*pDoc);
}

// Measures the borders that can be cut, copies the inner area to a new buffer and hands that to
// the command together with its offset in the old image.
void CPropertyPicturePage::OnTrimButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    CCptDrawPicture* pPicture = OneSelectedPicture(*pDoc);
    CKWFrameBuffer* pImage = pPicture != nullptr ? pPicture->GetOrgFrameBuffer() : nullptr;
    // A nonzero IsBuffer is treated as a reason to stop, here and in OnFilterButton.
    if (pImage == nullptr || pImage->IsBuffer()) return;
    int nTop = 0, nBottom = 0, nLeft = 0, nRight = 0;
    CKWFillter::ClippingFBufferArea(pImage, nTop, nBottom, nLeft, nRight);
    // With no border on any side the image stays as it is and no undo step is made.
    if (nTop == 0 && nBottom == 0 && nLeft == 0 && nRight == 0) return;
    // For a width of 400 with 10 cut on the left and 30 on the right this gives 360. The
    // arithmetic is signed, so borders wider than the image give a negative size, which the test
    // before creating the buffer rejects.
    const LONG nWidth = static_cast<LONG>(pImage->GetWidth()) - nLeft - nRight;
    const LONG nHeight = static_cast<LONG>(pImage->GetHeight()) - nTop - nBottom;
    // The engine takes the new image; the page keeps no pixels.
    CKWFrameBuffer trimmed;
    // The frame buffer calls return 0 on success, the opposite of the command calls, where nonzero
    // means that something changed.
    if (nWidth <= 0 || nHeight <= 0 || trimmed.CreateFrameBuffer(nWidth, nHeight, 1) != 0) return;
    if (trimmed.FbCopy(pImage, nLeft, nTop, nWidth, nHeight, 0, 0, 0) != 0) return;
    // The left and top cuts go along so that the command knows where the new image began within
    // the old one.
    if (pDoc->GetCommand()->UpdateActivePicture(&trimmed, nLeft, nTop) != 0) FinishPictureEdit(*pDoc);
}

void CPropertyPicturePage::OnFilterButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    CCptDrawPicture* pPicture = OneSelectedPicture(*pDoc);
    CKWFrameBuffer* pImage = pPicture != nullptr ? pPicture->GetOrgFrameBuffer() : nullptr;
    if (pImage == nullptr || pImage->IsBuffer()) return;
    // The plug-in runs on a separate frame buffer object, and its result reaches the picture only
    // through UpdateActivePicture.
    CKWFrameBuffer filtered(*pImage);
    // When the plug-in call returns false, the function leaves without an update or an undo step.
    if (filtered.IsBuffer() || !RunPsFilterPlugin(&filtered)) return;
    // The offset is 0, 0 because nothing was cut off, unlike in OnTrimButton.
    if (pDoc->GetCommand()->UpdateActivePicture(&filtered, 0, 0) != 0) FinishPictureEdit(*pDoc);
}

void CPropertyPicturePage::OnEditImageButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    // The result is not used and no edit is finished here; this handler itself records no undo
    // step.
    pDoc->GetCommand()->GetLayerCtrl()->ActivePictureOpen();
}

// Exports the active picture's file to a place the user picks. The document is not edited, so
// FinishPictureEdit is not called.
void CPropertyPicturePage::OnCopyButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    CString strSource, strName, strExt;
    // Fills the source path, a suggested name and the extension; 0 means there is nothing to copy.
    if (pDoc->GetCommand()->GetLayerCtrl()->ActivePictureCopy(strSource, strName, strExt) == 0) return;
    CString strFilter;
    // The extension has to bring its own dot, because it follows the asterisk here and the bare
    // name below. With .png the filter reads File (*.png)|*.png|| and the name photo becomes
    // photo.png.
    strFilter.Format(u"File (*%s)|*%s||", strExt.GetString(), strExt.GetString());
    CString strPath = strName + strExt;
    if (!SaveFileDialogWithPreview(strPath, strExt, strFilter, nullptr)) return;
    // The two arrays pair up by position: one source file, one target path.
    CopyFilesShell(nullptr, CString(u"静止画コピー"), CStringArray{strSource}, CStringArray{strPath});
}

void CPropertyPicturePage::OnProcessButton()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    if (pDoc == nullptr || pDoc->GetCommand() == nullptr) return;
    // The document runs the whole operation, so this page neither checks the selection nor
    // finishes an edit here.
    pDoc->EditPictureImage();
}
