/*
 * Runs the movie export settings dialog. The constructor copies the remembered values into the
 * members, OnInitDialog builds the controls and fills them from the members, and OnOK reads the
 * controls back, checks them and only then writes the members and the remembered copy. That copy
 * sits in the application object when there is one, else in a static here; the title is in a
 * static either way. Twelve integers travel between these places as pointer lists matched by
 * position alone, so the three list functions and the values array in OnOK must keep one order.
 */
#include "editor/export/ExportMovieDialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <vector>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

// The code computes with these ids. A radio group is its first id plus 0 up to its count less 1,
// and the spin of a number edit is the edit's id plus 1, so renumbering must keep both.
constexpr UINT IDC_EM_TITLE = 2903, IDC_EM_FOLDER = 2905, IDC_EM_BROWSE = 2906;
constexpr UINT IDC_EM_KIND = 2909, IDC_EM_FORM = 2915, IDC_EM_SIZE = 2929;
constexpr UINT IDC_EM_TOP = 2921, IDC_EM_END = 2925, IDC_EM_WAIT = 2938, IDC_EM_WIDTH = 2932, IDC_EM_HEIGHT = 2935;
constexpr UINT IDC_EM_HOUR = 2942, IDC_EM_MINUTE = 2944, IDC_EM_SECOND = 2946, IDC_EM_FRAME = 2948;
// With these counts the groups take ids 2909 to 2913, 2915 to 2918 and 2929 to 2930. A new choice
// needs a free id right after its group.
constexpr int s_nEmKinds = 5, s_nEmForms = 4, s_nEmSizes = 2;
constexpr DWORD kEmShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Controls with this style are created but not shown, so the code can read and set them like the
// others.
constexpr DWORD kEmHidden = WS_CHILD | WS_TABSTOP;
constexpr DWORD s_dwEmRightAligned = 0x2;   // ES_RIGHT

// The spins: id, buddy edit, the range of their arrows.
const struct {
    // The range binds the arrows alone; OnOK accepts typed blanks and waits up to 9999. A row's
    // index is also the index of its spin in m_pSpin.
    UINT nID, nEdit;
    int nLow, nHigh;
} s_emSpins[5] = {
    {2922, IDC_EM_TOP, 0, 999},     {2926, IDC_EM_END, 0, 999},       {2939, IDC_EM_WAIT, 0, 999},
    {2933, IDC_EM_WIDTH, 1, 9999},  {2936, IDC_EM_HEIGHT, 1, 9999},
};

// The process-wide copy the dialog starts from. The application object
// keeps the profile's values; without one (a tool or a test that runs the
// dialog alone) a copy of this file's own stands in.
struct CEmRemembered {
    CString strFolder;
    // Same order and length as the pointer lists below.
    int n[12] = {};
};

// Kept apart from CEmRemembered because the title stays here even when an application object holds
// the rest. It starts empty in each process.
CString& RememberedTitle()
{
    static CString s_strTitle;
    return s_strTitle;
}

CEmRemembered& OwnRemembered()
{
    static CEmRemembered s_remembered;
    return s_remembered;
}

// The twelve integers in the order of the dialog's members.
std::vector<int*> AppIntegers(CCptDrawApp& app)
{
    // The pointers lead into the application object, so writing through them changes its values.
    // Names differ between the lists: entry 5 is m_nExportType here and m_nSizeMode in the dialog.
    return {&app.m_nExportExt,    &app.m_nExportFormat, &app.m_nExportTop,    &app.m_nExportEnd,
            &app.m_nExportWait,   &app.m_nExportType,   &app.m_nExportWidth,  &app.m_nExportHeight,
            &app.m_nExportTcHour, &app.m_nExportTcMinute, &app.m_nExportTcSecond, &app.m_nExportTcFrame};
}

std::vector<int*> OwnIntegers(CEmRemembered& r)
{
    std::vector<int*> v;
    // The reference matters: the pointers must lead to the elements of r.n, not to a loop copy.
    for (int& n : r.n) v.push_back(&n);
    return v;
}

std::vector<int*> DialogIntegers(CExportMovieDialog& d)
{
    return {&d.m_nFileFormat, &d.m_nOutputForm, &d.m_nTopBlank, &d.m_nBottomBlank, &d.m_nWait,   &d.m_nSizeMode,
            &d.m_nWidth,      &d.m_nHeight,     &d.m_nHour,     &d.m_nMinute,      &d.m_nSecond, &d.m_nFrame};
}

} // namespace

CExportMovieDialog::CExportMovieDialog(QWidget* pParent)
    : CKwTemplateDialog(223, CSize(260, 256), u"Meiryo UI", 9, pParent)
{
    CCptDrawApp* pApp = GetCptDrawApp();
    m_strTitle = RememberedTitle();
    m_strFolder = pApp != nullptr ? pApp->m_strExportFolder : OwnRemembered().strFolder;
    const std::vector<int*> from = pApp != nullptr ? AppIntegers(*pApp) : OwnIntegers(OwnRemembered());
    const std::vector<int*> to = DialogIntegers(*this);
    // The loop runs to the length of the dialog's list, so the source list must be at least as
    // long; both have twelve entries.
    for (size_t i = 0; i < to.size(); ++i) *to[i] = *from[i];
    setWindowTitle(QString::fromUtf16(u"動画ファイル出力"));
}

CExportMovieDialog::~CExportMovieDialog() = default;

CCptDrawSpinButtonCtrl* CExportMovieDialog::Spin(UINT nID) const
{
    // Gives null for an id outside the table, and also before OnInitDialog has made the spins.
    for (int i = 0; i < 5; ++i)
        if (s_emSpins[i].nID == nID) return m_pSpin[i].get();
    return nullptr;
}

BOOL CExportMovieDialog::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    const DWORD kRadio = kEmShown | BS_RADIOBUTTON, kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    const DWORD kNumber = kEmShown | ES_AUTOHSCROLL, kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
    CreateItems({
        {2901, u"BUTTON", u"保存先", kGroup, 7, 4, 246, 62},
        {2902, u"STATIC", u"タイトル : ", kLabel, 14, 18, 40, 10},
        {IDC_EM_TITLE, u"EDIT", nullptr, kNumber, 56, 16, 190, 12},
        {2904, u"STATIC", u"フォルダ : ", kLabel, 14, 34, 40, 10},
        {IDC_EM_FOLDER, u"EDIT", nullptr, kNumber, 56, 32, 148, 12},
        {IDC_EM_BROWSE, u"BUTTON", u"参照...", kEmShown | BS_PUSHBUTTON, 208, 31, 38, 14},
        {2907, u"STATIC", u"※ 新規フォルダを作成する場合は、フォルダ名を直接入力してください", kLabel, 14, 50, 232, 10},
        {2908, u"BUTTON", u"出力ファイル形式", kGroup, 7, 70, 120, 62},
        {IDC_EM_KIND, u"BUTTON", u"TGA連番", kRadio, 14, 82, 60, 12},
        {IDC_EM_KIND + 1, u"BUTTON", u"TIFF連番", kRadio, 14, 96, 60, 12},
        {IDC_EM_KIND + 2, u"BUTTON", u"Quick Time", kEmHidden | BS_RADIOBUTTON, 76, 82, 48, 12},
        {IDC_EM_KIND + 3, u"BUTTON", u"GVHQX", kRadio, 14, 110, 60, 12},
        {IDC_EM_KIND + 4, u"BUTTON", u"MXF", kEmHidden | BS_RADIOBUTTON, 76, 96, 48, 12},
        {2914, u"BUTTON", u"出力形式", kGroup, 133, 70, 120, 62},
        {IDC_EM_FORM, u"BUTTON", u"プログレッシブ (30FPS)", kRadio, 140, 80, 110, 12},
        {IDC_EM_FORM + 1, u"BUTTON", u"インターレース（トップファースト）", kRadio, 140, 92, 110, 12},
        {IDC_EM_FORM + 2, u"BUTTON", u"インターレース（ボトムファースト）", kRadio, 140, 104, 110, 12},
        {IDC_EM_FORM + 3, u"BUTTON", u"プログレッシブ (60FPS)", kRadio, 140, 116, 110, 12},
        {2919, u"BUTTON", u"捨てフレーム", kGroup, 7, 138, 120, 44},
        {2920, u"STATIC", u"前 : ", kLabel, 14, 152, 22, 10},
        {IDC_EM_TOP, u"EDIT", nullptr, kNumber | s_dwEmRightAligned, 36, 150, 40, 12},
        {2923, u"STATIC", u"フレーム", kLabel, 90, 152, 34, 10},
        {2924, u"STATIC", u"後 : ", kLabel, 14, 166, 22, 10},
        {IDC_EM_END, u"EDIT", nullptr, kNumber | s_dwEmRightAligned, 36, 164, 40, 12},
        {2927, u"STATIC", u"フレーム", kLabel, 90, 166, 34, 10},
        {2937, u"BUTTON", u"テイク待ちフレーム", kGroup, 7, 186, 120, 30},
        {IDC_EM_WAIT, u"EDIT", nullptr, kNumber, 36, 198, 40, 12},
        {2940, u"STATIC", u"フレーム", kLabel, 90, 200, 34, 10},
        {2928, u"BUTTON", u"出力サイズ", kGroup, 133, 138, 120, 78},
        {IDC_EM_SIZE, u"BUTTON", u"素材サイズのまま", kRadio, 140, 150, 110, 12},
        {IDC_EM_SIZE + 1, u"BUTTON", u"任意のサイズに変更", kRadio, 140, 164, 110, 12},
        {2931, u"STATIC", u"幅 : ", kLabel, 140, 182, 28, 10},
        {IDC_EM_WIDTH, u"EDIT", nullptr, kNumber, 170, 180, 50, 12},
        {2934, u"STATIC", u"高さ : ", kLabel, 140, 198, 28, 10},
        {IDC_EM_HEIGHT, u"EDIT", nullptr, kNumber, 170, 196, 50, 12},
        {2941, u"BUTTON", u"タイムコード", WS_CHILD | BS_GROUPBOX, 7, 220, 120, 30},
        {IDC_EM_HOUR, u"EDIT", nullptr, kEmHidden | ES_AUTOHSCROLL, 14, 232, 18, 12},
        {2943, u"STATIC", u":", WS_CHILD | SS_CENTER, 32, 234, 6, 10},
        {IDC_EM_MINUTE, u"EDIT", nullptr, kEmHidden | ES_AUTOHSCROLL, 38, 232, 18, 12},
        {2945, u"STATIC", u":", WS_CHILD | SS_CENTER, 56, 234, 6, 10},
        {IDC_EM_SECOND, u"EDIT", nullptr, kEmHidden | ES_AUTOHSCROLL, 62, 232, 18, 12},
        {2947, u"STATIC", u".", WS_CHILD | SS_CENTER, 80, 234, 6, 10},
        {IDC_EM_FRAME, u"EDIT", nullptr, kEmHidden | ES_AUTOHSCROLL, 86, 232, 18, 12},
        {IDOK, u"BUTTON", u"OK", kEmShown | BS_DEFPUSHBUTTON, 146, 236, 52, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kEmShown | BS_PUSHBUTTON, 201, 236, 52, 14},
    });

    // The number edits take digits only.
    for (UINT nID : {IDC_EM_TOP, IDC_EM_END, IDC_EM_WAIT, IDC_EM_WIDTH, IDC_EM_HEIGHT, IDC_EM_HOUR, IDC_EM_MINUTE,
                     IDC_EM_SECOND, IDC_EM_FRAME}) {
        auto* pLine = qobject_cast<QLineEdit*>(static_cast<CCptDrawEdit*>(Item(nID))->GetField());
        if (pLine == nullptr) continue;
        // The pattern matches empty text too, so an edit can be cleared; EditNumber then reads 0.
        // It keeps out a typed minus sign but sets no upper limit, which is left to OnOK. The
        // validator belongs to the line edit and is deleted with it.
        pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
        if (nID == IDC_EM_TOP || nID == IDC_EM_END) pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // 1. The spins beside their edits.
    for (int i = 0; i < 5; ++i) {
        const auto& s = s_emSpins[i];
        m_pSpin[i] = std::make_unique<CCptDrawSpinButtonCtrl>(this);
        m_pSpin[i]->SetDlgCtrlID(static_cast<int>(s.nID));
        // The edits must already exist, as the spins are placed from their geometry.
        // QRect::right() is the last column inside the edit, hence the plus 1: an edit at 100 that
        // is 60 wide ends at 159 and its spin starts at 160. The spin is two thirds of the edit's
        // height wide, but at least 8: height 24 gives 16, height 9 gives 8.
        const QRect rcEdit = Item(s.nEdit)->geometry();
        m_pSpin[i]->setGeometry(rcEdit.right() + 1, rcEdit.top(), std::max(rcEdit.height() * 2 / 3, 8), rcEdit.height());
        m_pSpin[i]->SetRange32(s.nLow, s.nHigh);
        CCptDrawSpinButtonCtrl* pSpin = m_pSpin[i].get();
        // The handler holds its own copy of the table row and of the pointer, since both locals
        // end with this pass of the loop.
        pSpin->SetNotifyHandler([this, pSpin, s](CWnd*, UINT nCode) {
            if (nCode == UDN_DELTAPOS) OnDeltaPos(s.nEdit, *pSpin, s.nLow, s.nHigh);
        });
        pSpin->show();
    }

    // 2.-3. Texts and radio groups; a value outside a group checks nothing.
    Item(IDC_EM_TITLE)->SetWindowText(m_strTitle);
    Item(IDC_EM_FOLDER)->SetWindowText(m_strFolder);
    CheckRadio(IDC_EM_KIND, s_nEmKinds, m_nFileFormat);
    CheckRadio(IDC_EM_FORM, s_nEmForms, m_nOutputForm);
    CheckRadio(IDC_EM_SIZE, s_nEmSizes, m_nSizeMode);

    // 4.-5. The numbers.
    const struct { UINT nEdit; int nValue; } numbers[] = {
        {IDC_EM_TOP, m_nTopBlank}, {IDC_EM_END, m_nBottomBlank}, {IDC_EM_WAIT, m_nWait},
        {IDC_EM_WIDTH, m_nWidth},  {IDC_EM_HEIGHT, m_nHeight},
    };
    // Edit 2921 finds spin 2922 by the plus 1 rule. This must come after the loop that makes the
    // spins, or Spin would give null.
    for (const auto& n : numbers) SetSpinEditValue(static_cast<CEdit*>(Item(n.nEdit)), n.nValue, Spin(n.nEdit + 1));
    const struct { UINT nEdit; int nValue; } times[] = {
        {IDC_EM_HOUR, m_nHour}, {IDC_EM_MINUTE, m_nMinute}, {IDC_EM_SECOND, m_nSecond}, {IDC_EM_FRAME, m_nFrame},
    };
    for (const auto& t : times) {
        SetEditTextFormat(Item(t.nEdit), u"%02d", t.nValue);
        // 6. The time code is only for MXF.
        if (m_nFileFormat != 4) Item(t.nEdit)->EnableWindow(FALSE);
    }
    SetInitialFocus(static_cast<CCptDrawEdit*>(Item(IDC_EM_TITLE))->GetField());
    SetDefID(IDOK);
    return TRUE;
}

BOOL CExportMovieDialog::OnCommand(UINT nID)
{
    if (nID == IDC_EM_BROWSE) {
        OnBrowseFolder();
        return TRUE;
    }
    // The groups check like the window system's automatic radio buttons.
    for (auto [nFirst, nCount] : {std::pair{IDC_EM_KIND, s_nEmKinds}, std::pair{IDC_EM_FORM, s_nEmForms},
                                  std::pair{IDC_EM_SIZE, s_nEmSizes}}) {
        // For example 2917 lies in the form group, from 2915 up to but not including 2919, and
        // checks its button 2.
        if (nID >= nFirst && nID < nFirst + static_cast<UINT>(nCount)) {
            CheckRadio(nFirst, nCount, static_cast<int>(nID - nFirst));
            return TRUE;
        }
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CExportMovieDialog::OnBrowseFolder()
{
    CString strFolder = Item(IDC_EM_FOLDER)->GetWindowText();
    // strFolder goes in as the edit's present text and comes back as the choice; when the call
    // answers false the edit keeps its text.
    if (BrowseForFolder(this, u"出力フォルダの指定", strFolder)) Item(IDC_EM_FOLDER)->SetWindowText(strFolder);
}

// Gives the index of the first checked button, or -1 when none is, which OnOK refuses with the
// group's own message.
int CExportMovieDialog::CheckedRadio(UINT nFirst, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        if (static_cast<CButton*>(Item(nFirst + static_cast<UINT>(i)))->GetCheck() == BST_CHECKED) return i;
    return -1;
}

void CExportMovieDialog::CheckRadio(UINT nFirst, int nCount, int nChecked)
{
    for (int i = 0; i < nCount; ++i)
        static_cast<CButton*>(Item(nFirst + static_cast<UINT>(i)))->SetCheck(i == nChecked ? BST_CHECKED : BST_UNCHECKED);
}

int CExportMovieDialog::EditNumber(UINT nID) const
{
    const CString str = Item(nID)->GetWindowText();
    // An empty edit counts as 0. OnOK therefore accepts a cleared blank or wait count but refuses
    // a cleared width or height, whose lowest value is 1.
    return str.IsEmpty() ? 0 : _wtoi(str.GetString());
}

void CExportMovieDialog::FocusControl(UINT nID)
{
    CWnd* pWnd = Item(nID);
    // The keyboard focus of an edit belongs to its inner field, not to the control around it. Its
    // whole text is selected so that typing replaces the refused value. Radio buttons take the
    // focus themselves.
    if (auto* pEdit = dynamic_cast<CCptDrawEdit*>(pWnd)) {
        if (QWidget* pField = pEdit->GetField()) pField->setFocus(Qt::OtherFocusReason);
        pEdit->SetSel(0, -1);
        return;
    }
    pWnd->setFocus(Qt::OtherFocusReason);
}

void CExportMovieDialog::OnDeltaPos(UINT nEdit, CCptDrawSpinButtonCtrl& spin, int nLow, int nHigh)
{
    // The arrows step from what the edit shows, as a buddy's do.
    const int n = std::clamp(EditNumber(nEdit) + spin.GetDeltaPos(), nLow, nHigh);
    SetSpinEditValue(static_cast<CEdit*>(Item(nEdit)), n, nullptr);
}

void CExportMovieDialog::OnOK()
{
    // 1. Read.
    const CString strTitle = Item(IDC_EM_TITLE)->GetWindowText();
    const CString strFolder = Item(IDC_EM_FOLDER)->GetWindowText();
    const int nKind = CheckedRadio(IDC_EM_KIND, s_nEmKinds), nForm = CheckedRadio(IDC_EM_FORM, s_nEmForms);
    const int nSize = CheckedRadio(IDC_EM_SIZE, s_nEmSizes);
    const int nTop = EditNumber(IDC_EM_TOP), nEnd = EditNumber(IDC_EM_END), nWait = EditNumber(IDC_EM_WAIT);
    const int nWidth = EditNumber(IDC_EM_WIDTH), nHeight = EditNumber(IDC_EM_HEIGHT);
    const int nHour = EditNumber(IDC_EM_HOUR), nMinute = EditNumber(IDC_EM_MINUTE);
    const int nSecond = EditNumber(IDC_EM_SECOND), nFrame = EditNumber(IDC_EM_FRAME);

    // 2. The checks in their order; the first failure is reported.
    const auto outside = [](int n, int nLow, int nHigh) { return n < nLow || n > nHigh; };
    // All rows are evaluated before the loop, and their order decides which message appears: with
    // an empty title and width 0 the operator sees the title's message alone. The rows hold
    // whatever the other choices are, so width and height must be 1 to 9999 even when the
    // material's size is kept, and the time code must be in range even while its edits are
    // disabled.
    const struct { bool bFailed; const char16_t* pszMessage; UINT nFocus; } checks[] = {
        {strTitle.IsEmpty(), u"保存タイトルを指定してください。", IDC_EM_TITLE},
        {strFolder.IsEmpty(), u"保存フォルダを指定してください。", IDC_EM_FOLDER},
        {nKind < 0, u"出力ファイル形式を指定してください。", IDC_EM_KIND},
        {nForm < 0, u"出力形式を指定してください。", IDC_EM_FORM},
        {outside(nTop, 0, 9999), u"0 ～ 9999を指定してください。", IDC_EM_TOP},
        {outside(nEnd, 0, 9999), u"0 ～ 9999を指定してください。", IDC_EM_END},
        {outside(nWait, 0, 9999), u"0 ～ 9999を指定してください。", IDC_EM_WAIT},
        {nSize < 0, u"出力サイズを指定してください。", IDC_EM_SIZE},
        {outside(nWidth, 1, 9999), u"1 ～ 9999を指定してください。", IDC_EM_WIDTH},
        {outside(nHeight, 1, 9999), u"1 ～ 9999を指定してください。", IDC_EM_HEIGHT},
        {outside(nHour, 0, 99), u"0 ～ 99を指定してください。", IDC_EM_HOUR},
        {outside(nMinute, 0, 59), u"0 ～ 59を指定してください。", IDC_EM_MINUTE},
        {outside(nSecond, 0, 59), u"0 ～ 59を指定してください。", IDC_EM_SECOND},
        {outside(nFrame, 0, 29), u"0 ～ 29を指定してください。", IDC_EM_FRAME},
    };
    for (const auto& c : checks) {
        if (!c.bFailed) continue;
        AfxMessageBox(c.pszMessage, MB_OK);
        FocusControl(c.nFocus);
        // Returning without EndDialog keeps the dialog open for a correction.
        return;
    }
    // 3. What MXF supports.
    if (nKind == 4) {
        // Form 1 is interlaced, top field first. The radio is corrected here, but the operator
        // must press OK again, and the size below is looked at on that later press.
        if (nForm != 1) {
            AfxMessageBox(u"MXFファイルはインタレーストップフィールドのみのサポートです。", MB_OK);
            CheckRadio(IDC_EM_FORM, s_nEmForms, 1);
            FocusControl(IDC_EM_FORM + 1);
            return;
        }
        // The typed size counts only in size mode 1; with the material's size kept, the two
        // numbers pass as they are.
        if (nSize == 1 && (nWidth != 1920 || nHeight != 1080)) {
            AfxMessageBox(u"MXFファイルは1920x1080のみのサポートです。", MB_OK);
            // Both edits are rewritten even if one was right: 1920 x 720 becomes 1920 x 1080.
            for (auto [nID, pszText] : {std::pair{IDC_EM_WIDTH, u"1920"}, std::pair{IDC_EM_HEIGHT, u"1080"}}) {
                auto* pEdit = static_cast<CCptDrawEdit*>(Item(nID));
                pEdit->SetWindowText(pszText);
                pEdit->SetSel(0, -1);
                pEdit->ScrollCaret();
            }
            FocusControl(IDC_EM_WIDTH);
            return;
        }
    }

    // 4. Taken and remembered.
    m_strTitle = strTitle;
    m_strFolder = strFolder;
    // The order is that of DialogIntegers: values[5] is nSize and lands in m_nSizeMode. A swap
    // would compile and silently mix up the settings.
    const int values[12] = {nKind, nForm, nTop, nEnd, nWait, nSize, nWidth, nHeight, nHour, nMinute, nSecond, nFrame};
    const std::vector<int*> members = DialogIntegers(*this);
    for (size_t i = 0; i < members.size(); ++i) *members[i] = values[i];
    CCptDrawApp* pApp = GetCptDrawApp();
    RememberedTitle() = m_strTitle;
    if (pApp != nullptr)
        pApp->m_strExportFolder = m_strFolder;
    else
        OwnRemembered().strFolder = m_strFolder;
    // The store is picked by the same test as in the constructor, so the next dialog starts from
    // what was accepted here.
    const std::vector<int*> remembered = pApp != nullptr ? AppIntegers(*pApp) : OwnIntegers(OwnRemembered());
    for (size_t i = 0; i < remembered.size(); ++i) *remembered[i] = values[i];
    // Comes last, so the members are already filled when DoModal returns to the opener.
    EndDialog(IDOK);
}
