/*
 * Builds a property page, fills it from a draw object's attribute record and sends edits back
 * through one engine setter. A table ties each control to the id and kind its value is sent under;
 * GetFields hands it to the base class, and ApplyProperty adds the setter and the undo id.
 * OnInitDialog has to run first, since showing and applying reach by id the controls it creates.
 * The export stands apart: it works on the document's active object, not on the one last shown,
 * and makes no undo step.
 */
#include "editor/properties/PropertyCommonPage.h"

#include "editor/app/CptDrawAppMain.h"
#include "editor/app/PaintingWait.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/objects/CptDrawObject.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

constexpr UINT IDS_UNDO_COMMON_PROPERTY = 20007;

// Checked is the repaired size (2); unchecked asks for the old one (1).
void FigureRepairSent(CPropertyReading& r) { r.n = r.n == BST_CHECKED ? 2 : 1; }

// Each row gives the control, how it is read, the id and value kind for the setter, then an
// optional conversion and, for a radio group, its last button: 5202 to 5204 form one value. A new
// control needs a row here as well as a route to apply in OnInitDialog.
const CPropertyField s_commonFields[] = {
    {5201, EPropertyReading::Check, 1, 1},
    {5202, EPropertyReading::Radio, 2, 2, nullptr, 5204},
    {5206, EPropertyReading::Index, 3, 2},
    {5208, EPropertyReading::Index, 4, 2},
    {5210, EPropertyReading::Index, 5, 2},
    {5212, EPropertyReading::Index, 6, 2},
    {5215, EPropertyReading::Check, 7, 2, FigureRepairSent},
    {5216, EPropertyReading::Check, 8, 2},
};

bool KindIn(int nKind, std::initializer_list<int> kinds)
{
    for (int n : kinds)
        if (n == nKind) return true;
    return false;
}

}  // namespace

CPropertyCommonPage::CPropertyCommonPage(QWidget* pParent) : CPropertyBasePage(250, CSize(251, 159), pParent) {}

CPropertyCommonPage::~CPropertyCommonPage() = default;

std::span<const CPropertyField> CPropertyCommonPage::GetFields() const { return s_commonFields; }

BOOL CPropertyCommonPage::OnInitDialog()
{
    CPropertyBasePage::OnInitDialog();
    constexpr DWORD dwVisible = WS_VISIBLE;
    // Created with empty rectangles; MoveItem places them below, once the layout units are at
    // hand.
    CreateItems({
        {5201, u"BUTTON", u"表示", BS_AUTOCHECKBOX | dwVisible, 0, 0, 0, 0},
        {5202, u"BUTTON", u"ロックなし", BS_AUTORADIOBUTTON | dwVisible, 0, 0, 0, 0},
        {5203, u"BUTTON", u"表示ロック", BS_AUTORADIOBUTTON | dwVisible, 0, 0, 0, 0},
        {5204, u"BUTTON", u"完全ロック", BS_AUTORADIOBUTTON | dwVisible, 0, 0, 0, 0},
        {5205, u"STATIC", u" コピーモード : ", dwVisible, 0, 0, 0, 0},
        {5206, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | dwVisible, 0, 0, 0, 0},
        {5207, u"STATIC", u" 色合成 : ", dwVisible, 0, 0, 0, 0},
        {5208, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | dwVisible, 0, 0, 0, 0},
        {5209, u"STATIC", u" アンチエリアス : ", dwVisible, 0, 0, 0, 0},
        {5210, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | dwVisible, 0, 0, 0, 0},
        {5211, u"STATIC", u" アスペクト比 : ", dwVisible, 0, 0, 0, 0},
        {5212, u"COMBOBOX", nullptr, CBS_DROPDOWNLIST | dwVisible, 0, 0, 0, 0},
        {5214, u"STATIC", u" ３Ｄの不具合 : ", dwVisible, 0, 0, 0, 0},
        {5215, u"BUTTON", u"図形サイズ不具合を修正", BS_AUTOCHECKBOX | dwVisible, 0, 0, 0, 0},
        {5216, u"BUTTON", u"テクスチャ縮小時不具合を修正", BS_AUTOCHECKBOX | dwVisible, 0, 0, 0, 0},
        {5213, u"BUTTON", u"画像ファイルの取り出し...", BS_PUSHBUTTON | dwVisible, 0, 0, 0, 0},
    });
    // The position of an entry is the stored value, as ShowProperty selects by the raw attribute.
    // An entry put in the middle would change what existing objects show.
    AddComboItems(5206, {u"上書モード", u"透過モード", u"マスクモード"});
    AddComboItems(5208, {u"0:色合成", u"1:色独立"});
    AddComboItems(5210, {u"無し", u"16階調", u"64階調", u"256階調"});
    AddComboItems(5212, {u"D1(1.125倍)", u"HD（1.0倍)"});

    const int U = g_nCellWidth, H = g_nRowHeight, L = g_nMarginX, T = g_nMarginY, G = g_nGapX, B = g_nBorderX;
    const int X2 = L + 4 * U + G;
    MoveItem(5201, L, T, U, H);
    MoveItem(5202, U + 2 * L, T, U, H);
    MoveItem(5203, 2 * U + 2 * L + G, T, U, H);
    MoveItem(5204, 3 * U + 2 * L + 2 * G, T, U, H);
    int y = H + 2 * T;
    // Each combo box has the id after its label, so 5207 also places 5208. The first row uses y as
    // it stands and the three others add H + T each, which leaves y at 4H + 5T.
    for (const UINT nLabel : {5205u, 5207u, 5209u, 5211u}) {
        if (nLabel != 5205) y += H + T;
        MoveItem(nLabel, L, y, 4 * U, H - B);
        // The closed box is one row high; its list opens under it.
        MoveItem(nLabel + 1, X2, y, 4 * U, H);
    }
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    // With the setting on, the repair rows sit at 5H + 6T and 6H + 7T, and the export button lands
    // at 7H + 8T. With it off they are hidden, y stays at 4H + 5T and the button closes up to 5H +
    // 6T.
    if (pApp != nullptr && pApp->m_CptDrawIni.GetSupportEnableLegacy() != 0) {
        MoveItem(5214, L, 5 * H + 6 * T, 4 * U, H - B);
        MoveItem(5215, X2, 5 * H + 6 * T, (5 * U / 2) * 3, H);
        MoveItem(5216, X2, 6 * H + 7 * T, (5 * U / 2) * 3, H);
        y = 6 * H + 7 * T;
    } else {
        ShowItem(5214, FALSE);
        ShowItem(5215, FALSE);
        ShowItem(5216, FALSE);
    }
    MoveItem(5213, L, y + H + T, 8 * U, H);

    const struct { UINT nID, nFirst, nSecond; } pictures[] = {
        {5201, 21253, 21254}, {5202, 21257, 21257}, {5203, 21255, 21257}, {5204, 21256, 21257}};
    for (const auto& p : pictures) static_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(p.nID)))->SetImages(p.nFirst, p.nSecond);

    RouteToApply({5201, 5215, 5216, 5206, 5208, 5210, 5212});
    RouteRadioGroupToApply(5202, 5204);
    // Kept out of the apply routing above, because a click writes a file and changes no property.
    GetDlgItem(5213)->SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnExportImage();
    });
    return TRUE;
}

void CPropertyCommonPage::ShowProperty(int nKind, CCptDrawObject* pObject)
{
    // Stored before the null test, so that showing nothing also drops the pointer to the previous
    // object.
    m_pObject = pObject;
    if (pObject == nullptr) return;
    const CDrawInfo& info = *pObject;
    const auto check = [this](UINT nID, bool bOn) { CheckItem(nID, bOn ? TRUE : FALSE); };
    check(5201, info.GetVisible() != 0);
    // A lock value other than 1 or 2 counts as 0, so exactly one of the three radio buttons ends
    // up checked.
    const int nLock = info.GetLock() == 1 ? 1 : info.GetLock() == 2 ? 2 : 0;
    for (int i = 0; i < 3; ++i) check(5202 + static_cast<UINT>(i), i == nLock);
    const struct { UINT nID; LONG nValue; } combos[] = {
        {5206, info.GetCopyMode()}, {5208, info.GetColorMix()}, {5210, info.GetAntiScale()}, {5212, info.GetAspectMode()}};
    for (const auto& c : combos) {
        auto* pCombo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(c.nID)));
        pCombo->SetCurSel(c.nValue);
        pCombo->UpdateWindow();
    }
    // The counterpart of FigureRepairSent: 2 alone shows as checked, while the texture repair
    // below takes any non-zero value.
    check(5215, info.Get3DBugFix() == 2);
    check(5216, info.Get3DTexBugFix() != 0);
    const BOOL bAspect = KindIn(nKind, {1, 9, 1001}) ? TRUE : FALSE;
    ShowItem(5211, bAspect);
    ShowItem(5212, bAspect);
    const bool bNoExport = (nKind >= 1200 && nKind <= 1202) || KindIn(nKind, {1001, 1011, 1012, 1016, 1018, 97, 98});
    ShowItem(5213, bNoExport ? FALSE : TRUE);
}

void CPropertyCommonPage::ApplyProperty() { ApplyFields(&CCptDrawCommand::SetActivePropertyCommon, IDS_UNDO_COMMON_PROPERTY); }

void CPropertyCommonPage::OnExportImage()
{
    CCptDrawDoc* pDoc = GetActivePropertyDoc();
    CCptDrawObject* pObject = pDoc != nullptr ? pDoc->GetCommand()->GetLayerCtrl()->GetOneActiveObject() : nullptr;
    if (pObject == nullptr) return;
    CKWFrameBuffer* pPicture = pObject->GetFrameBuffer();
    if (pPicture == nullptr || pPicture->IsBuffer()) return;
    // The page's own copy is what is written: the object may be drawn
    // again while the file dialog is open.
    CKWFrameBuffer copy(*pPicture);
    CString strPath;
    // A cancelled dialog ends here, before anything is written.
    if (!SaveFileDialogWithPreview(strPath, u".tga", u"Targa File(*.tga)|*.tga||", nullptr)) return;
    int nResult = 0;
    {
        // The inner block ends the wait cursor before the message box can open. A non-zero result
        // counts as failure.
        CWaitCursor wait;
        CImgFile file;
        nResult = file.SaveImage(&copy, strPath.GetString());
    }
    if (nResult != 0) AfxMessageBox(u"画像ファイルの保存に失敗しました。", MB_OK);
}
