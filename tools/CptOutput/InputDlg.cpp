/*
 * Lets the operator enter a run's settings and keeps m_values in step with the controls.
 * OnInitDialog builds the controls from a table, fills the lists, connects the change handlers and
 * only then shows the initial values. From there the radio clicks and the edits wired to it end in
 * UpdateSample, which reads the controls back into m_values, renews the sample name and greys
 * formats that do not apply. UpdateEnabling does the coarser greying by mode and has to run before
 * UpdateSample, which narrows it. OnOK reads once more and closes only when the check passes. Two
 * flags keep texts set by the code from being taken for typing.
 */
#include "tools/CptOutput/InputDlg.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/Gdi.h"
#include "tools/CptOutput/CptOutputInput.h"

namespace {

constexpr DWORD kShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// BS_RADIOBUTTON does not check itself on a click, unlike the auto style, so OnCommand has to move
// the mark through CheckRadio.
constexpr DWORD kRadio = kShown | BS_RADIOBUTTON | BS_LEFT;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kEdit = kShown | ES_AUTOHSCROLL;
constexpr DWORD kCombo = kShown | CBS_DROPDOWNLIST;

// The swatch of the colour background: its colour while enabled, and a
// double click that picks another.
class CColorSwatch : public CCptDrawStatic {
public:
    // pColor points at the dialog's own m_values.fileColor, not at a copy, so once a new colour is
    // stored there an Invalidate is enough to show it.
    CColorSwatch(QWidget* pParent, DWORD* pColor, std::function<void()> fnDblClk)
        : CCptDrawStatic(pParent, SS_LEFT), m_pColor(pColor), m_fnDblClk(std::move(fnDblClk))
    {
    }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        // With *m_pColor at 0x00FF8000 the shifts give RGB(255, 128, 0), a COLORREF of 0x000080FF.
        // A disabled swatch is filled grey instead, as in mode 2.
        const DWORD c = *m_pColor;
        // 0x00RRGGBB to the window system's colour, red and blue exchanged.
        const COLORREF cr = RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        dc.FillSolidRect(rc, IsWindowEnabled() ? cr : RGB(85, 85, 85));
    }
    void OnLButtonDblClk(UINT, CPoint) override
    {
        if (IsWindowEnabled() && m_fnDblClk) m_fnDblClk();
    }

private:
    DWORD* m_pColor;
    std::function<void()> m_fnDblClk;
};

// The three tables sort control ids by the modes in which UpdateEnabling enables them: this one
// for mode 0 alone, s_modeNot2 for modes 0 and 1, s_modeNot1 for modes 0 and 2. A control in none
// of them, such as the source path or the wait field, keeps its state in every mode. A new control
// with a mode rule has to be entered here, its label included.
constexpr UINT s_modeOnly0[] = {1033, 1034, 1035, 1036, 1037, 1038, IDC_IN_FOLDER, IDC_IN_FOLDER_BROWSE,
                                IDC_IN_NAME, IDC_IN_DIGIT, IDC_IN_EXT, IDC_IN_START, IDC_IN_SAMPLE, 1019, 1020,
                                1021, 1022, 1023, 1039, 1040, 1048, 1049, 1050, 1051, 1052, 1053, 1055,
                                IDC_IN_PERCENT, IDC_IN_PIXEL, IDC_IN_WIDTH_PX, IDC_IN_HEIGHT_PX, IDC_IN_LINK,
                                IDC_IN_ASPECT, IDC_IN_WIDTH_PCT, IDC_IN_HEIGHT_PCT};
constexpr UINT s_modeNot2[] = {IDC_IN_SWATCH, 1041, 1042, 1043, 1044, 1045, 1046, 1047,
                               IDC_IN_TOTAL, IDC_IN_TOP, IDC_IN_BOTTOM};
constexpr UINT s_modeNot1[] = {1012, 1013, 1014, 1015};

} // namespace

CInputDlg::CInputDlg(QWidget* pParent) : CKwTemplateDialog(129, CSize(316, 318), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(u"Lumora 連番出力"));
    // Starting values, which the caller may replace before the dialog opens. The choices are
    // indexes, not quantities: nDigitChoice 1 is the second entry of the digit list, four digits;
    // nExtChoice 0 is .TGA; formatMode 1 is the second format radio, whole progressive frames;
    // nSizeRadio 0 selects the size in percent.
    m_values.nDigitChoice = 1;
    m_values.outputStart = 0;
    m_values.nExtChoice = 0;
    m_values.fileMode = 0;
    m_values.formatMode = 1;
    m_values.nWidthPixel = 1920;
    m_values.nHeightPixel = 1080;
    m_values.nSizeRadio = 0;
}

CInputDlg::~CInputDlg() = default;

BOOL CInputDlg::OnInitDialog()
{
    CKwTemplateDialog::OnInitDialog();
    // Each row gives id, class, text and style, then left, top, width and height. The radios of a
    // group need consecutive ids in the order of their stored values, because CheckRadio and
    // CheckedRadio reach them as first id plus index. IDC_IN_LINK overlaps IDC_IN_ASPECT and has
    // no WS_VISIBLE, so it is the aspect box that shows there.
    CreateItems({
        {IDC_IN_MODE, u"BUTTON", u"連番ファイル出力", kRadio, 10, 6, 80, 12},
        {1008, u"BUTTON", u"プレビュー", kRadio, 96, 6, 60, 12},
        {1009, u"BUTTON", u"コマ数計算", kRadio, 160, 6, 60, 12},
        {1060, u"STATIC", u" Lumora DAT ファイルパス", kLabel, 10, 22, 120, 10},
        {IDC_IN_SRC, u"EDIT", nullptr, kEdit, 10, 32, 274, 12},
        {IDC_IN_SRC_BROWSE, u"BUTTON", u"...", kShown | BS_PUSHBUTTON, 288, 31, 18, 14},
        {1039, u"BUTTON", u"出力ファイル", kGroup, 6, 48, 304, 100},
        {1033, u"STATIC", u" 出力フォルダ", kLabel, 12, 60, 60, 10},
        {IDC_IN_FOLDER, u"EDIT", nullptr, kEdit, 76, 58, 206, 12},
        {IDC_IN_FOLDER_BROWSE, u"BUTTON", u"...", kShown | BS_PUSHBUTTON, 286, 57, 18, 14},
        {1034, u"STATIC", u" ファイル名", kLabel, 12, 76, 60, 10},
        {IDC_IN_NAME, u"EDIT", nullptr, kEdit, 76, 74, 120, 12},
        {1035, u"STATIC", u" 連番桁", kLabel, 12, 92, 60, 10},
        {IDC_IN_DIGIT, u"COMBOBOX", nullptr, kCombo, 76, 90, 50, 80},
        {1036, u"STATIC", u" 開始番号", kLabel, 136, 92, 44, 10},
        {IDC_IN_START, u"EDIT", nullptr, kEdit, 182, 90, 60, 12},
        {1037, u"STATIC", u" 拡張子", kLabel, 12, 108, 60, 10},
        {IDC_IN_EXT, u"COMBOBOX", nullptr, kCombo, 76, 106, 50, 100},
        {1038, u"STATIC", u" 出力ファイル名サンプル", kLabel, 12, 124, 90, 10},
        {IDC_IN_SAMPLE, u"EDIT", nullptr, kEdit | ES_READONLY, 12, 134, 292, 12},
        {1040, u"BUTTON", u"出力ファイル設定", kGroup, 6, 152, 126, 80},
        {1019, u"BUTTON", u"RGB(Key)ファイル出力", kRadio, 12, 164, 116, 12},
        {1020, u"BUTTON", u"RGBとKey別ファイル出力", kRadio, 12, 177, 116, 12},
        {1021, u"BUTTON", u"Keyのみファイル出力", kRadio, 12, 190, 116, 12},
        {1022, u"BUTTON", u"黒味合成ファイル出力", kRadio, 12, 203, 116, 12},
        {1023, u"BUTTON", u"指定色合成ファイル出力", kRadio, 12, 216, 94, 12},
        {1056, u"BUTTON", u"出力フォーマット", kGroup, 136, 152, 174, 80},
        {1012, u"BUTTON", u"フィールド単位出力", kRadio, 142, 164, 166, 12},
        {1013, u"BUTTON", u"フレーム単位出力 － プログレッシブ", kRadio, 142, 177, 166, 12},
        {1014, u"BUTTON", u"フレーム単位出力 － インタレース(トップファースト)", kRadio, 142, 190, 166, 12},
        {1015, u"BUTTON", u"フレーム単位出力 － インタレース(ボトムファースト)", kRadio, 142, 203, 166, 12},
        {1041, u"BUTTON", u"オプション", kGroup, 6, 236, 150, 60},
        {1042, u"STATIC", u"指定総枚数", kLabel, 12, 248, 60, 10},
        {IDC_IN_TOTAL, u"EDIT", nullptr, kEdit, 76, 246, 50, 12},
        {1043, u"STATIC", u"先頭静止画像", kLabel, 12, 262, 60, 10},
        {IDC_IN_TOP, u"EDIT", nullptr, kEdit, 76, 260, 50, 12},
        {1044, u"STATIC", u"後尾静止画像", kLabel, 12, 276, 60, 10},
        {IDC_IN_BOTTOM, u"EDIT", nullptr, kEdit, 76, 274, 50, 12},
        {1045, u"STATIC", u"枚", kLabel, 130, 248, 14, 10},
        {1046, u"STATIC", u"枚", kLabel, 130, 262, 14, 10},
        {1047, u"STATIC", u"枚", kLabel, 130, 276, 14, 10},
        {1048, u"BUTTON", u"出力サイズ", kGroup, 160, 236, 150, 60},
        {IDC_IN_PERCENT, u"BUTTON", u"パーセント指定", kRadio, 166, 246, 66, 12},
        {IDC_IN_PIXEL, u"BUTTON", u"ピクセル指定", kRadio, 236, 246, 66, 12},
        {1049, u"STATIC", u"横幅", kLabel, 166, 262, 20, 10},
        {IDC_IN_WIDTH_PCT, u"COMBOBOX", nullptr, kCombo, 188, 260, 40, 120},
        {1050, u"STATIC", u"縦幅", kLabel, 236, 262, 20, 10},
        {IDC_IN_HEIGHT_PCT, u"COMBOBOX", nullptr, kCombo, 258, 260, 40, 120},
        {1051, u"STATIC", u"横幅", kLabel, 166, 278, 20, 10},
        {IDC_IN_WIDTH_PX, u"EDIT", nullptr, kEdit, 188, 276, 32, 12},
        {1052, u"STATIC", u"px", kLabel, 222, 278, 10, 10},
        {1053, u"STATIC", u"縦幅", kLabel, 236, 278, 20, 10},
        {IDC_IN_HEIGHT_PX, u"EDIT", nullptr, kEdit, 258, 276, 32, 12},
        {1055, u"STATIC", u"px", kLabel, 292, 278, 10, 10},
        {IDC_IN_LINK, u"BUTTON", u"16:9比率", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFT, 236, 298, 60, 12},
        {IDC_IN_ASPECT, u"BUTTON", u"出力画像のアスペクト比固定", kShown | BS_AUTOCHECKBOX | BS_LEFT, 160, 298, 140, 12},
        {1057, u"STATIC", u"テイク待ち", kLabel, 142, 218, 44, 10},
        {IDC_IN_WAIT, u"EDIT", nullptr, kEdit, 188, 216, 50, 12},
        {IDOK, u"BUTTON", u"OK", kShown | BS_DEFPUSHBUTTON, 10, 300, 52, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kShown | BS_PUSHBUTTON, 66, 300, 52, 14},
    });
    for (UINT nID : {UINT(IDC_IN_SRC_BROWSE), UINT(IDC_IN_FOLDER_BROWSE), UINT(IDOK), UINT(IDCANCEL)})
        if (auto* pButton = dynamic_cast<CCptDrawButton*>(Item(nID))) pButton->m_nToolProfile = 1;
    // The swatch is made apart from the table because it needs its own class and the pointer to
    // the colour. Its id must be set by hand, or Item(IDC_IN_SWATCH) would not find it for the
    // enabling and the repaint. It starts at 108, just right of radio 1023, which ends at 12 + 94
    // = 106.
    auto* pSwatch = new CColorSwatch(this, &m_values.fileColor, [this] { OnSwatchDblClk(); });
    pSwatch->SetDlgCtrlID(IDC_IN_SWATCH);
    PlaceItem(pSwatch, RECT{108, 217, 128, 227});
    pSwatch->show();

    // The order of the entries gives the stored index its meaning: nDigitChoice 0 is three digits
    // and 5 is eight, nExtChoice runs from 0 for .TGA to 6 for .MXF. An entry inserted in the
    // middle would shift the meaning of the later indexes for the code that reads m_values.
    auto* pDigit = static_cast<CComboBox*>(Item(IDC_IN_DIGIT));
    for (const char16_t* psz : {u"３桁", u"４桁", u"５桁", u"６桁", u"７桁", u"８桁"}) pDigit->AddString(psz);
    auto* pExt = static_cast<CComboBox*>(Item(IDC_IN_EXT));
    for (const char16_t* psz : {u".TGA", u".JPG", u".BMP", u".AVI", u".MOV", u".GVHQ", u".MXF"}) pExt->AddString(psz);
    for (UINT nID : {UINT(IDC_IN_WIDTH_PCT), UINT(IDC_IN_HEIGHT_PCT)}) {
        auto* pCombo = static_cast<CComboBox*>(Item(nID));
        // Entry k stands for 100 - 10 * k percent: index 0 is 100, index 3 is 70 and index 9 is
        // 10.
        for (int k = 0; k < 10; ++k) {
            CString str;
            str.Format(u"%d％", 100 - 10 * k);
            pCombo->AddString(str);
        }
    }
    // The number fields take digits only; the edits renew the sample and
    // keep the 16:9 link as they are typed.
    for (UINT nID : {UINT(IDC_IN_START), UINT(IDC_IN_TOTAL), UINT(IDC_IN_TOP), UINT(IDC_IN_BOTTOM), UINT(IDC_IN_WAIT),
                     UINT(IDC_IN_WIDTH_PX), UINT(IDC_IN_HEIGHT_PX)}) {
        // The pattern also accepts an empty field, which EditNumber reads as 0, and leaves no way
        // to type a minus sign.
        auto* pLine = qobject_cast<QLineEdit*>(static_cast<CCptDrawEdit*>(Item(nID))->GetField());
        if (pLine != nullptr)
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
    }
    // textChanged fires for texts set by code as well as for typing, unlike textEdited, which is
    // why the two guard flags are needed. fn is captured by value since the connection outlives
    // this call.
    const auto onEdited = [this](UINT nID, std::function<void()> fn) {
        auto* pLine = qobject_cast<QLineEdit*>(static_cast<CCptDrawEdit*>(Item(nID))->GetField());
        if (pLine != nullptr) QObject::connect(pLine, &QLineEdit::textChanged, this, [fn] { fn(); });
    };
    for (UINT nID : {UINT(IDC_IN_FOLDER), UINT(IDC_IN_NAME), UINT(IDC_IN_START)}) onEdited(nID, [this] { UpdateSample(); });
    // A size typed in pixels may be one the chosen kind cannot write.
    onEdited(IDC_IN_WIDTH_PX, [this] { OnWidthPixelEdited(); UpdateSample(); });
    // The link runs first so that UpdateSample reads two sizes that already match. In the other
    // order it would first judge the formats by the new height and the old width.
    onEdited(IDC_IN_HEIGHT_PX, [this] { OnHeightPixelEdited(); UpdateSample(); });
    const auto onSelected = [this](UINT nID, std::function<void()> fn) {
        Item(nID)->SetNotifyHandler([fn](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) fn();
        });
    };
    onSelected(IDC_IN_DIGIT, [this] { UpdateSample(); });
    onSelected(IDC_IN_EXT, [this] { UpdateSample(); });
    onSelected(IDC_IN_WIDTH_PCT, [this] { OnWidthChoice(); });
    onSelected(IDC_IN_HEIGHT_PCT, [this] { OnHeightChoice(); });

    // The handlers are already connected at this point, so ShowValues has to raise its flags.
    // UpdateSample comes last: UpdateEnabling switches the format radios by mode alone, and
    // UpdateSample then greys those the chosen kind cannot write.
    ShowValues();
    static_cast<CButton*>(Item(IDC_IN_LINK))->SetCheck(BST_CHECKED);
    UpdateEnabling();
    UpdateSample();
    SetDefID(IDOK);
    return TRUE;
}

void CInputDlg::ShowValues()
{
    // The edits' change handlers run as the texts are set; they see the
    // values only once all are shown.
    m_bLinkGuard = true;
    // While this is set UpdateSample returns before TakeValues, which would otherwise read
    // controls not yet filled and overwrite m_values with them. The link guard lets a stored size
    // such as 1440 by 1080 appear as it is instead of being pulled to 16:9.
    m_bShowing = true;
    const CCptOutputInputValues v = m_values;
    CheckRadio(IDC_IN_MODE, 3, v.mode);
    Item(IDC_IN_SRC)->SetWindowText(v.src);
    Item(IDC_IN_FOLDER)->SetWindowText(v.outputFolder);
    Item(IDC_IN_NAME)->SetWindowText(v.outputFName);
    static_cast<CComboBox*>(Item(IDC_IN_DIGIT))->SetCurSel(v.nDigitChoice);
    SetEditNumber(IDC_IN_START, v.outputStart);
    static_cast<CComboBox*>(Item(IDC_IN_EXT))->SetCurSel(v.nExtChoice);
    CheckRadio(1019, 5, v.fileMode);
    CheckRadio(IDC_IN_FORMAT, 4, v.formatMode);
    CheckRadio(IDC_IN_PERCENT, 2, v.nSizeRadio);
    SetEditNumber(IDC_IN_TOTAL, v.optTotal);
    SetEditNumber(IDC_IN_TOP, v.optTopBlank);
    SetEditNumber(IDC_IN_BOTTOM, v.optBottomBlank);
    SetEditNumber(IDC_IN_WAIT, v.optWait);
    static_cast<CComboBox*>(Item(IDC_IN_WIDTH_PCT))->SetCurSel(v.nWidthChoice);
    static_cast<CComboBox*>(Item(IDC_IN_HEIGHT_PCT))->SetCurSel(v.nHeightChoice);
    SetEditNumber(IDC_IN_WIDTH_PX, v.nWidthPixel);
    SetEditNumber(IDC_IN_HEIGHT_PX, v.nHeightPixel);
    static_cast<CButton*>(Item(IDC_IN_ASPECT))->SetCheck(v.bAspect ? BST_CHECKED : BST_UNCHECKED);
    m_bShowing = false;
    m_bLinkGuard = false;
}

// The inverse of ShowValues, so a setting added to one has to be added to the other. fileColor is
// in neither, because the swatch works on m_values directly. As UpdateSample calls this during
// editing, m_values changes before OK is pressed and keeps those changes when the dialog is
// cancelled.
void CInputDlg::TakeValues()
{
    CCptOutputInputValues& v = m_values;
    v.mode = CheckedRadio(IDC_IN_MODE, 3);
    v.src = Item(IDC_IN_SRC)->GetWindowText();
    v.outputFolder = Item(IDC_IN_FOLDER)->GetWindowText();
    v.outputFName = Item(IDC_IN_NAME)->GetWindowText();
    v.nDigitChoice = static_cast<CComboBox*>(Item(IDC_IN_DIGIT))->GetCurSel();
    v.outputStart = EditNumber(IDC_IN_START);
    v.nExtChoice = static_cast<CComboBox*>(Item(IDC_IN_EXT))->GetCurSel();
    v.fileMode = CheckedRadio(1019, 5);
    v.formatMode = CheckedRadio(IDC_IN_FORMAT, 4);
    v.nSizeRadio = CheckedRadio(IDC_IN_PERCENT, 2);
    v.optTotal = EditNumber(IDC_IN_TOTAL);
    v.optTopBlank = EditNumber(IDC_IN_TOP);
    v.optBottomBlank = EditNumber(IDC_IN_BOTTOM);
    v.optWait = EditNumber(IDC_IN_WAIT);
    v.nWidthChoice = static_cast<CComboBox*>(Item(IDC_IN_WIDTH_PCT))->GetCurSel();
    v.nHeightChoice = static_cast<CComboBox*>(Item(IDC_IN_HEIGHT_PCT))->GetCurSel();
    v.nWidthPixel = EditNumber(IDC_IN_WIDTH_PX);
    v.nHeightPixel = EditNumber(IDC_IN_HEIGHT_PX);
    v.bAspect = static_cast<CButton*>(Item(IDC_IN_ASPECT))->GetCheck() == BST_CHECKED ? 1 : 0;
}

BOOL CInputDlg::OnCommand(UINT nID)
{
    const struct { UINT nFirst; int nCount; } groups[] = {{IDC_IN_MODE, 3}, {1019, 5}, {IDC_IN_FORMAT, 4},
                                                          {IDC_IN_PERCENT, 2}};
    for (const auto& g : groups) {
        // The stored index is the clicked id less the group's first: id 1022 lies in the group
        // from 1019, so radio 3 of that group is checked and the other four are cleared.
        if (nID < g.nFirst || nID >= g.nFirst + UINT(g.nCount)) continue;
        CheckRadio(g.nFirst, g.nCount, int(nID - g.nFirst));
        // Only the mode decides which areas are enabled. The sample and the formats are renewed
        // after a click in each of the groups, and after UpdateEnabling, which has just reset the
        // formats.
        if (g.nFirst == IDC_IN_MODE) UpdateEnabling();
        UpdateSample();
        return TRUE;
    }
    if (nID == IDC_IN_SRC_BROWSE) return OnSourceBrowse(), TRUE;
    if (nID == IDC_IN_FOLDER_BROWSE) return OnFolderBrowse(), TRUE;
    return CKwTemplateDialog::OnCommand(nID);
}

void CInputDlg::UpdateEnabling()
{
    const int nMode = CheckedRadio(IDC_IN_MODE, 3);
    // The tables go first and the digit and start fields after them: s_modeOnly0 enables both
    // fields in mode 0, and the chosen extension may then have to switch them off again.
    for (UINT nID : s_modeOnly0) Enable(nID, nMode == 0);
    for (UINT nID : s_modeNot2) Enable(nID, nMode != 2);
    for (UINT nID : s_modeNot1) Enable(nID, nMode != 1);
    // The digits and the first number mean nothing to one movie file.
    const int nExt = static_cast<CComboBox*>(Item(IDC_IN_EXT))->GetCurSel();
    if (nMode == 0)
        for (UINT nID : {UINT(IDC_IN_DIGIT), UINT(IDC_IN_START)}) Enable(nID, InputNumberFieldsEnabled(nExt));
}

// Renews what depends on the current choices. Mode 1 greys all four formats, mode 2 leaves them
// all enabled, and mode 0 asks InputKindWrites about each one.
void CInputDlg::UpdateSample()
{
    if (m_bShowing) return;
    TakeValues();
    // The name is built from the values just read, so TakeValues has to come first. The sample
    // field has no change handler, so writing to it does not start another round.
    Item(IDC_IN_SAMPLE)->SetWindowText(InputSampleName(m_values));
    // Choosing an extension does not run UpdateEnabling, so its effect on these two fields is
    // applied here as well.
    if (m_values.mode == 0)
        for (UINT nID : {UINT(IDC_IN_DIGIT), UINT(IDC_IN_START)})
            Enable(nID, InputNumberFieldsEnabled(m_values.nExtChoice));
    // The formats the chosen kind cannot write with the chosen file setting
    // and size are greyed, so the operator meets the rule before OK does.
    for (int f = 0; f < 4; ++f)
        Enable(IDC_IN_FORMAT + UINT(f), m_values.mode != 1 && (m_values.mode != 0 || InputKindWrites(m_values, f)));
}

// Both percent lists hold the same entries in the same order, so while the link is checked copying
// the index is enough: 70 percent in width gives 70 percent in height.
void CInputDlg::OnWidthChoice()
{
    if (static_cast<CButton*>(Item(IDC_IN_LINK))->GetCheck() == BST_CHECKED)
        static_cast<CComboBox*>(Item(IDC_IN_HEIGHT_PCT))
            ->SetCurSel(static_cast<CComboBox*>(Item(IDC_IN_WIDTH_PCT))->GetCurSel());
}

void CInputDlg::OnHeightChoice()
{
    if (static_cast<CButton*>(Item(IDC_IN_LINK))->GetCheck() == BST_CHECKED)
        static_cast<CComboBox*>(Item(IDC_IN_WIDTH_PCT))
            ->SetCurSel(static_cast<CComboBox*>(Item(IDC_IN_HEIGHT_PCT))->GetCurSel());
}

// Writing the height fires its own change handler, which would compute a width from that whole
// number and could replace what the operator is still typing. The guard makes OnHeightPixelEdited
// return at once. At 16:9, a width of 1280 goes with a height of 720.
void CInputDlg::OnWidthPixelEdited()
{
    if (m_bLinkGuard || static_cast<CButton*>(Item(IDC_IN_LINK))->GetCheck() != BST_CHECKED) return;
    m_bLinkGuard = true;
    SetEditNumber(IDC_IN_HEIGHT_PX, LinkHeightFromWidth(EditNumber(IDC_IN_WIDTH_PX)));
    m_bLinkGuard = false;
}

// The same guard serves this direction, so the field being typed in drives the other and is not
// itself rewritten.
void CInputDlg::OnHeightPixelEdited()
{
    if (m_bLinkGuard || static_cast<CButton*>(Item(IDC_IN_LINK))->GetCheck() != BST_CHECKED) return;
    m_bLinkGuard = true;
    SetEditNumber(IDC_IN_WIDTH_PX, LinkWidthFromHeight(EditNumber(IDC_IN_HEIGHT_PX)));
    m_bLinkGuard = false;
}

void CInputDlg::OnSourceBrowse()
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("Lumora DAT Files (*.dat)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("DAT"));
    dialog.selectFile(QStringLiteral("*.DAT"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    Item(IDC_IN_SRC)->SetWindowText(CString(dialog.selectedFiles().front().toStdU16String()));
    // The source field has no change handler, so this call is what takes the new path into
    // m_values at once.
    UpdateSample();
}

void CInputDlg::OnFolderBrowse()
{
    const QString strStart = QString::fromStdU16String(Item(IDC_IN_FOLDER)->GetWindowText().str());
    const QString strFolder = QFileDialog::getExistingDirectory(this, QString::fromUtf16(u"出力フォルダの指定"), strStart);
    if (strFolder.isEmpty()) return;
    Item(IDC_IN_FOLDER)->SetWindowText(CString(strFolder.toStdU16String()));
    UpdateSample();
}

void CInputDlg::OnSwatchDblClk()
{
    const DWORD c = m_values.fileColor;
    const QColor chosen = QColorDialog::getColor(QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)), this);
    // An invalid colour means the picker was cancelled, and the old colour stays.
    if (!chosen.isValid()) return;
    // Packed in the layout the swatch's OnPaint unpacks, with the top byte zero: red 255, green
    // 128 and blue 0 become 0x00FF8000.
    m_values.fileColor = DWORD(chosen.red()) << 16 | DWORD(chosen.green()) << 8 | DWORD(chosen.blue());
    Item(IDC_IN_SWATCH)->Invalidate();
}

void CInputDlg::OnOK()
{
    // The source, total, top, bottom and wait fields have no handler that reads them as they are
    // typed, so m_values may lag behind the screen until this call.
    TakeValues();
    CInputCheck check;
    if (!CheckInputValues(m_values, check)) {
        KwMessageBox(check.strMessage, CString(), MB_OK);
        FocusControl(check.nFocus);
        return;
    }
    EndDialog(IDOK);
}

// Returns -1 when no radio of the group is checked. CheckRadio given -1 clears the group, so an
// unset choice survives the way through ShowValues and TakeValues.
int CInputDlg::CheckedRadio(UINT nFirst, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        if (static_cast<CButton*>(Item(nFirst + UINT(i)))->GetCheck() == BST_CHECKED) return i;
    return -1;
}

// Each radio of the group is set, not just the chosen one, since clearing the others here is what
// keeps the choice exclusive.
void CInputDlg::CheckRadio(UINT nFirst, int nCount, int nChecked)
{
    for (int i = 0; i < nCount; ++i)
        static_cast<CButton*>(Item(nFirst + UINT(i)))->SetCheck(i == nChecked ? BST_CHECKED : BST_UNCHECKED);
}

int CInputDlg::EditNumber(UINT nID) const
{
    const CString str = Item(nID)->GetWindowText();
    // Longer than any limit: out of every range, so the check reports it.
    if (str.GetLength() > 9) return INT32_MAX;
    // At most nine characters get this far, so the largest number, 999999999, fits an int. The
    // test above counts characters, so ten digits with leading zeros also give INT32_MAX.
    return str.IsEmpty() ? 0 : _wtoi(str.GetString());
}

void CInputDlg::SetEditNumber(UINT nID, int n)
{
    CString str;
    str.Format(u"%d", n);
    Item(nID)->SetWindowText(str);
}

void CInputDlg::FocusControl(UINT nID)
{
    CWnd* pWnd = Item(nID);
    if (pWnd == nullptr) return;
    // A drawn edit keeps its text in an inner field, so the focus goes there. SetSel(0, -1)
    // selects the whole text, and typing then replaces the refused value.
    if (auto* pEdit = dynamic_cast<CCptDrawEdit*>(pWnd)) {
        if (QWidget* pField = pEdit->GetField()) pField->setFocus(Qt::OtherFocusReason);
        pEdit->SetSel(0, -1);
        return;
    }
    pWnd->setFocus(Qt::OtherFocusReason);
}

// An id without a control is skipped here, whereas the helpers that read or set values need the
// control to exist.
void CInputDlg::Enable(UINT nID, bool bEnable)
{
    if (CWnd* pWnd = Item(nID)) pWnd->EnableWindow(bEnable ? TRUE : FALSE);
}
