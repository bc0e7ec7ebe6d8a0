/*
 * Asks the operator where a registration run stores its captions, with one dialog for the area,
 * first address and option of the whole run and a second for a single address that is taken.
 * Callers fill the public members before DoModal, because OnInitDialog builds the controls from
 * them, and read the results after IDOK. Both dialogs picture the stored caption through
 * ShowStoredCaption. In the first, typing, the arrows and the browse list all end as text in the
 * address box, whose change handler updates m_nAddress, the last address and the preview.
 * m_bUpdating keeps the change handlers from acting during such updates.
 */
#include "editor/package/PackageRegisterDialogs.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstring>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawSpinButtonCtrl.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/scenestore/QvsListDialog.h"
#include "editor/styles/EffectDialog.h"
#include "engine/scenestore/QvsFile.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr UINT IDC_PKQ_DATABASE = 7602;
constexpr UINT IDC_PKQ_AREA = 7604;
constexpr UINT IDC_PKQ_ADDRESS = 7606;
constexpr UINT IDC_PKQ_SPIN = 7607;
constexpr UINT IDC_PKQ_BROWSE = 7608;
constexpr UINT IDC_PKQ_EMPTY = 7609;
constexpr UINT IDC_PKQ_PREVIEW = 7610;
constexpr UINT IDC_PKQ_READONLY = 7611;
constexpr UINT IDC_PKQ_LAST = 7613;
constexpr UINT IDC_PKQ_KIND_ICON = 7614;
// The first of three consecutive ids. Id minus this one is the option number, so the three must
// stay adjacent and in order.
constexpr UINT IDC_PKQ_OPTION0 = 7615;
constexpr UINT IDC_PKS_PREVIEW = 7701;
constexpr UINT IDC_PKS_QUESTION = 7702;
constexpr UINT IDC_PKS_SKIP_ALL = 7703;
constexpr UINT IDC_PKS_OVERWRITE = 7704;
constexpr DWORD kPkShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr COLORREF kPkPictureBack = RGB(128, 128, 128);
// Number of addresses in an area, so valid ones are 0 to 999.
constexpr int kPkAddresses = 1000;

// The picture of a stored caption's kind (event kinds 1 to 6); 0 for none.
UINT PackageKindIcon(int nKind)
{
    // The position is the event kind, and the numbers do not rise with it: kind 1 gives 21123,
    // kind 3 gives 21122.
    constexpr UINT kIcons[] = {0, 21123, 21127, 21122, 21124, 21126, 21125};
    return nKind >= 0 && nKind < static_cast<int>(std::size(kIcons)) ? kIcons[nKind] : 0;
}

// The position and size are in dialog units, scaled by the dialog's font like the template items,
// so that the picture lines up with them.
CImageStatic* NewPackagePreview(CKwTemplateDialog& dlg, UINT nID, int x, int y, int cx, int cy)
{
    auto* p = new CImageStatic(&dlg);
    p->SetDlgCtrlID(static_cast<int>(nID));
    p->setGeometry(CKwTemplateDialog::DluToPixelX(dlg.font(), x), CKwTemplateDialog::DluToPixelY(dlg.font(), y),
                   CKwTemplateDialog::DluToPixelX(dlg.font(), cx), CKwTemplateDialog::DluToPixelY(dlg.font(), cy));
    p->show();
    return p;
}

} // namespace

// Shows the caption stored at an address and returns the path of its data file. The path comes
// back even when no such file could be loaded; it is empty only without a valid area and address.
CString ShowStoredCaption(CImageStatic& picture, const CString& strFolder, int nArea, int nAddress, int* pnKind)
{
    const char16_t c = CVyrFiles::QvsAreaIndexToChar(nArea, FALSE);
    // Path without extension, shared by the data file and its picture. Letter C and address 7 end
    // in C\007\C007.
    CString strBase;
    // Without an area or a stored address there is no file to show.
    if (c != 0 && nAddress >= 0 && nAddress < kPkAddresses)
        strBase.Format(u"%s%c\\%03d\\%c%03d", strFolder.GetString(), c, nAddress, c, nAddress);
    // The old picture is cleared before anything is loaded, so an address with nothing stored
    // shows the plain background instead of the previous caption.
    picture.ClearImage();
    picture.ClearAppendImage();
    picture.SetHoldOption(1, 0);
    picture.SetBackground(kPkPictureBack);
    VYR_EVENT_INFO_W info;
    // When no data file is loaded, the kind reported at the end is worked out from this zeroed
    // record, not from stray memory.
    std::memset(&info, 0, sizeof(info));
    const CString strDat = strBase.IsEmpty() ? CString() : strBase + u".dat";
    // The picture is loaded only if the data file could be read, because its name depends on the
    // kind: kind 3 takes the file ending in "-Anime.tga", the others the plain ".tga".
    if (!strDat.IsEmpty() && CVyrFiles::LoadEventInfo(strDat.GetString(), &info) != 0)
        picture.LoadImg(strBase + (CQvsFile::GetEventPathType(info) == 3 ? u"-Anime.tga" : u".tga"),
                        info.SizeCode != 0 ? 1 : 2);
    if (pnKind != nullptr) *pnKind = CQvsFile::GetEventPathType(info);
    return strDat;
}

CPackageQvsDialog::CPackageQvsDialog(QWidget* pParent)
    : CKwTemplateDialog(276, CSize(262, 170), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("一括入力　QVS保存"));
}

CPackageQvsDialog::~CPackageQvsDialog() = default;

CCptDrawComboBox& CPackageQvsDialog::AreaList() const { return DlgItemOf<CCptDrawComboBox>(*this, IDC_PKQ_AREA); }
CCptDrawEdit& CPackageQvsDialog::Box(UINT nID) const { return DlgItemOf<CCptDrawEdit>(*this, nID); }
CCptDrawStatic& CPackageQvsDialog::KindIcon() const { return DlgItemOf<CCptDrawStatic>(*this, IDC_PKQ_KIND_ICON); }

BOOL CPackageQvsDialog::OnInitDialog()
{
    // OnSelchangeArea and OnChangeAddress return at once while this is set, so filling the
    // controls cannot trigger them.
    m_bUpdating = 1;
    // Must come first, since Box, AreaList and the other lookups below find these controls by id.
    CreateItems({
        {7601, u"STATIC", u"データベース : ", kPkShown | SS_RIGHT, 4, 9, 50, 10},
        {IDC_PKQ_DATABASE, u"EDIT", nullptr, kPkShown | ES_AUTOHSCROLL, 56, 7, 100, 12},
        {7603, u"STATIC", u"エリア : ", kPkShown | SS_RIGHT, 4, 25, 50, 10},
        {IDC_PKQ_AREA, u"COMBOBOX", nullptr, kPkShown | CBS_DROPDOWNLIST, 56, 23, 40, 160},
        {7605, u"STATIC", u"アドレス : ", kPkShown | SS_RIGHT, 4, 41, 50, 10},
        {IDC_PKQ_ADDRESS, u"EDIT", nullptr, kPkShown | ES_AUTOHSCROLL, 56, 39, 30, 12},
        {IDC_PKQ_BROWSE, u"BUTTON", u"参照", kPkShown | BS_PUSHBUTTON, 98, 38, 28, 14},
        {IDC_PKQ_EMPTY, u"BUTTON", u"空", WS_CHILD | BS_PUSHBUTTON, 128, 38, 20, 14},
        {7612, u"STATIC", u"｜", kPkShown | SS_CENTER, 56, 53, 30, 8},
        {IDC_PKQ_LAST, u"EDIT", nullptr, kPkShown | ES_AUTOHSCROLL, 56, 62, 30, 12},
        {IDC_PKQ_READONLY, u"STATIC", u"読み取り専用", WS_CHILD | SS_LEFT, 186, 9, 60, 10},
        {IDC_PKQ_KIND_ICON, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 164, 6, 16, 14},
        {IDC_PKQ_OPTION0, u"BUTTON", u"テロップが登録されていたら確認メッセージを表示する", kPkShown | BS_AUTORADIOBUTTON,
         8, 100, 246, 11},
        {IDC_PKQ_OPTION0 + 1, u"BUTTON", u"データが登録されていたらスキップして登録する", kPkShown | BS_AUTORADIOBUTTON,
         8, 113, 246, 11},
        {IDC_PKQ_OPTION0 + 2, u"BUTTON", u"テロップが登録されていてもそのまま登録する", kPkShown | BS_AUTORADIOBUTTON,
         8, 126, 246, 11},
        {IDOK, u"BUTTON", u"OK", kPkShown | BS_DEFPUSHBUTTON, 152, 150, 50, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kPkShown | BS_PUSHBUTTON, 206, 150, 50, 14},
    });
    SetDefID(IDOK);
    m_pPreview = NewPackagePreview(*this, IDC_PKQ_PREVIEW, 164, 22, 92, 52);
    // The address's arrows, as its buddy: each step rewrites the edit,
    // whose handler takes the number.
    m_pSpin = new CCptDrawSpinButtonCtrl(this);
    m_pSpin->SetDlgCtrlID(static_cast<int>(IDC_PKQ_SPIN));
    const QRect rcAddress = Box(IDC_PKQ_ADDRESS).geometry();
    m_pSpin->setGeometry(rcAddress.right() + 1, rcAddress.top(), std::max(rcAddress.height() * 2 / 3, 8),
                         rcAddress.height());
    // Highest first address that leaves room for all rows. Three rows give 997, so that they fill
    // 997, 998 and 999.
    const int nUpper = kPkAddresses - m_nCount;
    m_pSpin->SetRange32(0, nUpper);
    m_pSpin->SetNotifyHandler([this, nUpper](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS) return;
        // The step starts from the text in the box, so it also follows typed numbers. With an
        // upper limit of 997, stepping up from 997 stays there. std::clamp needs its upper bound
        // not below the lower one, hence the max for more than 1000 rows.
        const int n = std::clamp(_wtoi(Box(IDC_PKQ_ADDRESS).GetWindowText().GetString()) + m_pSpin->GetDeltaPos(), 0,
                                 std::max(nUpper, 0));
        CString str;
        str.Format(u"%d", n);
        Box(IDC_PKQ_ADDRESS).SetWindowText(str);
    });
    m_pSpin->show();

    Box(IDC_PKQ_DATABASE).SetReadOnly(TRUE);
    Box(IDC_PKQ_DATABASE).SetWindowText(m_strDatabase);
    // The letters are added in order, so the list index is the area index: A is 0, Z is 25.
    for (char16_t c = u'A'; c <= u'Z'; ++c) AreaList().AddString(CString(std::u16string(1, c).c_str()));
    // Selected before the notify handler is attached; an index of -1 stands for no area chosen.
    AreaList().SetCurSel(m_nAreaIndex);
    AreaList().SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeArea();
    });
    for (UINT nID : {IDC_PKQ_ADDRESS, IDC_PKQ_LAST})
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(nID).GetField())) {
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
            // Only the typed address is held to three digits. The last address can need four: 1000
            // rows from address 999 would show 1998.
            if (nID == IDC_PKQ_ADDRESS) pLine->setMaxLength(3);
        }
    Box(IDC_PKQ_LAST).SetReadOnly(TRUE);
    // -1 means that no address is given yet, and the box then starts blank.
    if (m_nAddress != -1) {
        CString str;
        str.Format(u"%d", m_nAddress);
        Box(IDC_PKQ_ADDRESS).SetWindowText(str);
        Box(IDC_PKQ_ADDRESS).SetSel(0, -1);
        Box(IDC_PKQ_ADDRESS).DetachInputMethod();
    } else {
        Box(IDC_PKQ_ADDRESS).SetWindowText(CString());
    }
    // Connected after the first text is set. From here on every change of the text, typed or set
    // by code, reaches OnChangeAddress.
    if (auto* pLine = qobject_cast<QLineEdit*>(Box(IDC_PKQ_ADDRESS).GetField()))
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnChangeAddress(); });
    ShowLastAddress();
    // An m_nOption outside 0 to 2 leaves all three buttons unchecked, which OnOK then refuses.
    for (int i = 0; i < 3; ++i)
        DlgItemOf<CCptDrawButton>(*this, IDC_PKQ_OPTION0 + static_cast<UINT>(i))
            .SetCheck(i == m_nOption ? BST_CHECKED : BST_UNCHECKED);
    UpdatePreview();
    m_bUpdating = 0;
    // The focus goes to the first thing still to be chosen: the area if there is none, else the
    // address.
    SetInitialFocus(m_nAreaIndex == -1 ? static_cast<QWidget*>(&AreaList()) : &Box(IDC_PKQ_ADDRESS));
    return TRUE;
}

void CPackageQvsDialog::ShowLastAddress()
{
    CString str;
    // The first address counts as one of the rows, hence the - 1: five rows from 10 end at 14.
    str.Format(u"%d", m_nCount + m_nAddress - 1);
    Box(IDC_PKQ_LAST).SetWindowText(str);
    Box(IDC_PKQ_LAST).SetSel(0, -1);
    Box(IDC_PKQ_LAST).DetachInputMethod();
}

void CPackageQvsDialog::UpdatePreview()
{
    int nKind = 0;
    const CString strDat = ShowStoredCaption(*m_pPreview, m_strQvsFolder, m_nAreaIndex, m_nAddress, &nKind);
    // Read-only is this user's write permission on the data file.
    CFileStatus status;
    // The mark needs a path and a file whose status can be read; an address with no file is not
    // shown as read-only.
    const bool bReadOnly = !strDat.IsEmpty() &&
        CFile::GetStatus(strDat.GetString(), status) && (status.m_attribute & CFile::readOnly) != 0;
    GetDlgItem(IDC_PKQ_READONLY)->setVisible(bReadOnly);
    // Kind 0 yields icon 0, so moving to an address without a stored caption replaces the previous
    // icon.
    m_nKindIcon = PackageKindIcon(nKind);
    KindIcon().SetImages(m_nKindIcon, m_nKindIcon);
    KindIcon().Invalidate();
    update();
}

void CPackageQvsDialog::OnSelchangeArea()
{
    if (m_bUpdating) return;
    const int nArea = AreaList().GetCurSel();
    // Choosing the same area again does not reload the picture from disk.
    if (nArea == m_nAreaIndex) return;
    m_nAreaIndex = nArea;
    UpdatePreview();
}

void CPackageQvsDialog::OnChangeAddress()
{
    if (m_bUpdating) return;
    // Guards against running again from inside its own updates; it has to be reset at the end, or
    // later typing would be ignored.
    m_bUpdating = 1;
    const int nAddress = _wtoi(Box(IDC_PKQ_ADDRESS).GetWindowText().GetString());
    // Compares numbers, not text: changing "7" to "007" reloads nothing.
    if (nAddress != m_nAddress) {
        m_nAddress = nAddress;
        ShowLastAddress();
        UpdatePreview();
    }
    m_bUpdating = 0;
}

// Lets the operator pick the address from a list, which needs an area to list. The choice goes
// through the address box, not straight into m_nAddress.
void CPackageQvsDialog::OnBrowseAddress()
{
    if (m_nAreaIndex == -1) return;
    CQvsListDialog dlg(this);
    dlg.m_strQvsFolder = m_strQvsFolder;
    const char16_t c = static_cast<char16_t>(u'A' + m_nAreaIndex);
    // Each page holds 50 addresses and is labelled with its first one: page 2 of area A is "A100".
    for (int p = 0; p < QVS_LIST_PAGES; ++p) dlg.m_strPageLabel[size_t(p)].Format(u"%c%03d", c, p * 50);
    if (m_nAddress != -1) {
        // Opens the list at the current address: 137 is page 2, cell 37.
        dlg.m_nInitPage = m_nAddress / 50;
        dlg.m_nInitCell = m_nAddress % 50;
    }
    // OK without a chosen cell leaves the address as it was.
    if (dlg.DoModal() != IDOK || dlg.m_nSelectAddress < 0) return;
    CString str;
    str.Format(u"%d", dlg.m_nSelectAddress);
    // A changed text runs OnChangeAddress, which takes the number and refreshes the last address
    // and the preview.
    Box(IDC_PKQ_ADDRESS).SetWindowText(str);
    Box(IDC_PKQ_ADDRESS).SetSel(0, -1);
    Box(IDC_PKQ_ADDRESS).DetachInputMethod();
}

BOOL CPackageQvsDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PKQ_BROWSE: OnBrowseAddress(); return TRUE;
    case IDC_PKQ_EMPTY: return TRUE;
    case IDC_PKQ_OPTION0:
    case IDC_PKQ_OPTION0 + 1:
    case IDC_PKQ_OPTION0 + 2:
        // The three options are one group: a click checks only its own.
        for (UINT n = IDC_PKQ_OPTION0; n <= IDC_PKQ_OPTION0 + 2; ++n)
            DlgItemOf<CCptDrawButton>(*this, n).SetCheck(n == nID ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// Closes the dialog only when area, address range and option all hold. Otherwise it shows a
// message, puts the focus on the control concerned and stays open.
void CPackageQvsDialog::OnOK()
{
    if (m_nAreaIndex == -1) {
        AfxMessageBox(u"エリアが選択されていません", MB_OK);
        AreaList().setFocus();
        return;
    }
    const int nUpper = kPkAddresses - m_nCount;
    // The arrows stop at the limit but typing does not. For three rows a typed 998 passes the
    // three-digit box and is refused here, since the last row would need address 1000.
    if (m_nAddress < 0 || m_nAddress > nUpper) {
        CString str;
        str.Format(u"0から%dまでの整数を入力してください。", nUpper);
        AfxMessageBox(str, MB_OK);
        Box(IDC_PKQ_ADDRESS).SetSel(0, -1);
        Box(IDC_PKQ_ADDRESS).setFocus();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (DlgItemOf<CCptDrawButton>(*this, IDC_PKQ_OPTION0 + static_cast<UINT>(i)).GetCheck() == BST_CHECKED) {
            // The option is taken from the buttons only now; clicks change just the check marks,
            // so a cancelled dialog leaves m_nOption as it was.
            m_nOption = i;
            EndDialog(IDOK);
            return;
        }
    AfxMessageBox(u"オプションを設定してください。", MB_OK);
    GetDlgItem(IDC_PKQ_OPTION0)->setFocus();
}

CPackageSkipDialog::CPackageSkipDialog(QWidget* pParent)
    : CKwTemplateDialog(277, CSize(200, 120), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("一括入力"));
}

CPackageSkipDialog::~CPackageSkipDialog() = default;

BOOL CPackageSkipDialog::OnInitDialog()
{
    CreateItems({
        {IDC_PKS_QUESTION, u"STATIC", u"スタティック", kPkShown | SS_LEFT, 100, 8, 94, 60},
        {IDOK, u"BUTTON", u"はい", kPkShown | BS_DEFPUSHBUTTON, 6, 100, 44, 14},
        {IDC_PKS_SKIP_ALL, u"BUTTON", u"全てスキップ", kPkShown | BS_PUSHBUTTON, 54, 100, 44, 14},
        {IDC_PKS_OVERWRITE, u"BUTTON", u"上書き", kPkShown | BS_PUSHBUTTON, 102, 100, 44, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kPkShown | BS_PUSHBUTTON, 150, 100, 44, 14},
    });
    SetDefID(IDOK);
    m_pPreview = NewPackagePreview(*this, IDC_PKS_PREVIEW, 6, 8, 88, 50);
    ShowStoredCaption(*m_pPreview, m_strQvsFolder, m_nAreaIndex, m_nAddress, nullptr);
    const char16_t c = CVyrFiles::QvsAreaIndexToChar(m_nAreaIndex, FALSE);
    CString str;
    // A protected address offers no overwriting: the button is both disabled and hidden, and the
    // question names the protection instead of a stored caption.
    if (m_bProtected) {
        str.Format(u"%c%03d\nこのアドレスにはプロテクトがかかっています。\nスキップしますか？", c, m_nAddress);
        CWnd* pOverwrite = GetDlgItem(IDC_PKS_OVERWRITE);
        pOverwrite->EnableWindow(FALSE);
        pOverwrite->Invalidate();
        pOverwrite->hide();
    } else {
        str.Format(u"%c%03d\nこのアドレスには既に登録されています。\nスキップしますか？", c, m_nAddress);
    }
    GetDlgItem(IDC_PKS_QUESTION)->SetWindowText(str);
    // The default button and the first focus are both on "yes", so pressing Enter skips the
    // address and overwrites nothing.
    SetInitialFocus(GetDlgItem(IDOK));
    return TRUE;
}

void CPackageSkipDialog::OnSkipAll()
{
    // The answer must be stored before OnOK ends the dialog, because the caller reads it as soon
    // as DoModal returns.
    m_nAnswer = 1;
    OnOK();
}

void CPackageSkipDialog::OnOverwrite()
{
    m_nAnswer = 2;
    OnOK();
}

BOOL CPackageSkipDialog::OnCommand(UINT nID)
{
    switch (nID) {
    case IDC_PKS_SKIP_ALL: OnSkipAll(); return TRUE;
    case IDC_PKS_OVERWRITE: OnOverwrite(); return TRUE;
    // The "yes" and cancel buttons go to the base class. "Yes" leaves m_nAnswer untouched, so it
    // must already hold the value for a single skip.
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}
