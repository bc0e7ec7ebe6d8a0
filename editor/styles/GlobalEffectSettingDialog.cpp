/*
 * Edits the effects a whole caption comes in and goes out with, together with its title, sound
 * numbers, change mode and title display. The in and out effects share one set of code: Side()
 * hands out references to one side's values along with its control ids, and ShowSide,
 * OnChangePattern and OnEffectDetail work on that. OnInitDialog creates the controls, connects the
 * handlers and fills in the stored values, and OnOK reads the controls back into the members.
 * While m_bUpdating is set the change handlers return at once, so values written by the dialog are
 * not taken for input.
 */
#include "editor/styles/GlobalEffectSettingDialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/layers/EffectPatternTable.h"
#include "editor/styles/ChangeModeList.h"
#include "editor/styles/EffectDialog.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_GLOBAL_KIND_PICTURE = 8102;
constexpr UINT IDC_GLOBAL_KIND_NAME = 8103;
constexpr UINT IDC_GLOBAL_HEADING = 8124;
constexpr UINT IDC_GLOBAL_IN_KIND = 8105;
constexpr UINT IDC_GLOBAL_OUT_KIND = 8106;
constexpr UINT IDC_GLOBAL_IN_PATTERN = 8108;
constexpr UINT IDC_GLOBAL_IN_PICTURE = 8109;
constexpr UINT IDC_GLOBAL_OUT_PATTERN = 8110;
constexpr UINT IDC_GLOBAL_OUT_PICTURE = 8111;
constexpr UINT IDC_GLOBAL_IN_OPTION = 8113;
constexpr UINT IDC_GLOBAL_OUT_OPTION = 8114;
constexpr UINT IDC_GLOBAL_IN_SPEED = 8116;
constexpr UINT IDC_GLOBAL_OUT_SPEED = 8117;
constexpr UINT IDC_GLOBAL_AUDIO = 8119;
constexpr UINT IDC_GLOBAL_DELAY = 8121;
constexpr UINT IDC_GLOBAL_CHANGE_MODE = 8123;
constexpr UINT IDC_GLOBAL_TITLE = 8126;
constexpr UINT IDC_GLOBAL_SET_TITLE = 8127;
constexpr UINT IDC_GLOBAL_TITLE_DRAW = 8129;
constexpr UINT IDC_GLOBAL_LEGACY = 8130;
constexpr DWORD kGlobalShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr COLORREF kGlobalDark = RGB(40, 40, 40);

// The text and the picture resource shown for a kind of caption; a picture of 0 stands for none.
struct CCaptionKind {
    const char16_t* pszName;
    UINT nPicture;
};

// A layer mode of 1 to 4 decides alone; with any other mode the kind of the first layer is looked
// at. Mode 0 with kind 3 gives the animation entry, and values outside both lists end as a still
// picture.
CCaptionKind CaptionKind(int nLayerMode, int nFirstLayerKind)
{
    switch (nLayerMode) {
    case 1: return {u" レイヤー", 21125};
    case 2: return {u" 動画", 21124};
    case 3: return {u" ３Ｄ", 21126};
    case 4: return {u" レコーダー", 0};
    default: break;
    }
    switch (nFirstLayerKind) {
    case 1: return {u" 長尺ロール", 21123};
    case 2: return {u" デジタルズーム", 21127};
    case 3: return {u" アニメ", 21122};
    default: return {u" 静止画", 21121};
    }
}

// A box's whole text as a signed decimal number; 0 when it is none.
int SignedBoxValue(const CString& str)
{
    const char16_t* psz = str.GetString();
    char16_t* pEnd = nullptr;
    const int32_t nValue = wcstol(psz, &pEnd, 10);
    // No digits were read, as with an empty box.
    if (pEnd == psz) return 0;
    while (*pEnd == u' ') ++pEnd;
    // Only spaces may follow the number: "12 " gives 12 and "-5" gives -5, but "12a" gives 0,
    // where _wtoi would give 12.
    return *pEnd == 0 ? nValue : 0;
}

} // namespace

CGlobalEffectSettingDialog::CGlobalEffectSettingDialog(QWidget* pParent)
    : CKwTemplateDialog(283, CSize(179, 213), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("テロップ全体エフェクト設定"));
}

CGlobalEffectSettingDialog::~CGlobalEffectSettingDialog() = default;

// These four lookups work on the controls made by CreateItems, so they are of use only from
// OnInitDialog on.
CCptDrawComboBox& CGlobalEffectSettingDialog::List(UINT nID) const { return DlgItemOf<CCptDrawComboBox>(*this, nID); }
CCptDrawEdit& CGlobalEffectSettingDialog::Box(UINT nID) const { return DlgItemOf<CCptDrawEdit>(*this, nID); }
CCptDrawStatic& CGlobalEffectSettingDialog::Label(UINT nID) const { return DlgItemOf<CCptDrawStatic>(*this, nID); }
CCptDrawButton& CGlobalEffectSettingDialog::Check() const { return DlgItemOf<CCptDrawButton>(*this, IDC_GLOBAL_LEGACY); }

BOOL CGlobalEffectSettingDialog::OnInitDialog()
{
    // Each row ends with left, top, width and height in dialog units, so the cancel button at 128
    // with a width of 45 ends at 173. The sound rows have the ids 8118 to 8121 without a gap, and
    // the loop that hides them relies on that.
    CreateItems({
        {8101, u"STATIC", u"テロップ種別 : ", kGlobalShown | SS_RIGHT, 2, 8, 49, 10},
        {IDC_GLOBAL_KIND_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 53, 5, 16, 14},
        {IDC_GLOBAL_KIND_NAME, u"STATIC", u" 静止画テロップ", kGlobalShown, 71, 7, 102, 11},
        {8125, u"STATIC", u"タイトル : ", kGlobalShown | SS_RIGHT, 2, 24, 49, 10},
        {IDC_GLOBAL_TITLE, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 22, 90, 12},
        {IDC_GLOBAL_SET_TITLE, u"BUTTON", u"セット", kGlobalShown | BS_PUSHBUTTON, 145, 21, 28, 14},
        {IDC_GLOBAL_HEADING, u"STATIC", u"エフェクト情報", kGlobalShown | SS_CENTER, 6, 39, 167, 11},
        {8104, u"STATIC", u"エフェクト : ", kGlobalShown | SS_RIGHT, 2, 56, 49, 10},
        {IDC_GLOBAL_IN_KIND, u"COMBOBOX", nullptr, kGlobalShown | CBS_DROPDOWNLIST, 53, 54, 58, 160},
        {IDC_GLOBAL_OUT_KIND, u"COMBOBOX", nullptr, kGlobalShown | CBS_DROPDOWNLIST, 115, 54, 58, 160},
        {8107, u"STATIC", u"パターン : ", kGlobalShown | SS_RIGHT, 2, 71, 49, 10},
        {IDC_GLOBAL_IN_PATTERN, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 69, 36, 12},
        {IDC_GLOBAL_IN_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, 92, 69, 18, 12},
        {IDC_GLOBAL_OUT_PATTERN, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 115, 69, 36, 12},
        {IDC_GLOBAL_OUT_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, 154, 69, 18, 12},
        {8112, u"STATIC", u"オプション : ", kGlobalShown | SS_RIGHT, 2, 86, 49, 10},
        {IDC_GLOBAL_IN_OPTION, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 84, 36, 12},
        {IDC_GLOBAL_OUT_OPTION, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 115, 84, 36, 12},
        {8115, u"STATIC", u"スピード : ", kGlobalShown | SS_RIGHT, 2, 101, 49, 10},
        {IDC_GLOBAL_IN_SPEED, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 99, 36, 12},
        {IDC_GLOBAL_OUT_SPEED, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 115, 99, 36, 12},
        {8118, u"STATIC", u"音声番号 : ", kGlobalShown | SS_RIGHT, 2, 116, 49, 10},
        {IDC_GLOBAL_AUDIO, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 114, 36, 12},
        {8120, u"STATIC", u"音声ディレイ : ", kGlobalShown | SS_RIGHT, 2, 131, 49, 10},
        {IDC_GLOBAL_DELAY, u"EDIT", nullptr, kGlobalShown | ES_AUTOHSCROLL, 53, 129, 36, 12},
        {8122, u"STATIC", u"チェンジモード : ", kGlobalShown | SS_RIGHT, 2, 146, 49, 10},
        {IDC_GLOBAL_CHANGE_MODE, u"COMBOBOX", nullptr, kGlobalShown | CBS_DROPDOWNLIST, 53, 144, 120, 80},
        {8128, u"STATIC", u"タイトル表示 : ", kGlobalShown | SS_RIGHT, 2, 161, 49, 10},
        {IDC_GLOBAL_TITLE_DRAW, u"COMBOBOX", nullptr, kGlobalShown | CBS_DROPDOWNLIST, 53, 159, 120, 80},
        {IDC_GLOBAL_LEGACY, u"BUTTON", u"Ver.5.0.54.355以前の音声ずれ不具合対策", kGlobalShown | BS_AUTOCHECKBOX, 6, 176,
         167, 12},
        {IDOK, u"BUTTON", u"OK", kGlobalShown | BS_DEFPUSHBUTTON, 79, 194, 45, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kGlobalShown | BS_PUSHBUTTON, 128, 194, 45, 14},
    });
    SetDefID(IDOK);
    // Typing is held to digits, and an empty box is allowed. The line edit is the validator's
    // parent and deletes it.
    for (UINT nID : {IDC_GLOBAL_IN_PATTERN, IDC_GLOBAL_OUT_PATTERN, IDC_GLOBAL_IN_OPTION, IDC_GLOBAL_OUT_OPTION,
                     IDC_GLOBAL_IN_SPEED, IDC_GLOBAL_OUT_SPEED, IDC_GLOBAL_AUDIO, IDC_GLOBAL_DELAY})
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(nID).GetField()))
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
    // Both lists share one handler body and differ only in the member function called. The capture
    // is written pfn = pfn because a structured binding cannot be captured by its bare name before
    // C++20.
    for (auto [nID, pfn] : {std::pair{IDC_GLOBAL_IN_KIND, &CGlobalEffectSettingDialog::OnSelchangeInEffect},
                            std::pair{IDC_GLOBAL_OUT_KIND, &CGlobalEffectSettingDialog::OnSelchangeOutEffect}})
        List(nID).SetNotifyHandler([this, pfn = pfn](CWnd*, UINT nCode) {
            if (nCode == CBN_SELCHANGE) (this->*pfn)();
        });
    // textChanged also fires when the dialog sets the text itself, so the handler depends on the
    // flag that ShowNumber raises.
    for (auto [nID, pfn] : {std::pair{IDC_GLOBAL_IN_PATTERN, &CGlobalEffectSettingDialog::OnChangeInPattern},
                            std::pair{IDC_GLOBAL_OUT_PATTERN, &CGlobalEffectSettingDialog::OnChangeOutPattern}})
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(nID).GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, pfn = pfn] { (this->*pfn)(); });
    // A click on a picture opens the details of its side. The two pictures carry SS_NOTIFY in the
    // table above, without which a static control reports no clicks.
    for (auto [nID, pfn] : {std::pair{IDC_GLOBAL_IN_PICTURE, &CGlobalEffectSettingDialog::OnInEffectDetail},
                            std::pair{IDC_GLOBAL_OUT_PICTURE, &CGlobalEffectSettingDialog::OnOutEffectDetail}})
        Label(nID).SetNotifyHandler([this, pfn = pfn](CWnd*, UINT nCode) {
            if (nCode == STN_CLICKED) (this->*pfn)();
        });

    // 1. What kind of caption it is.
    CCptDrawStatic& name = Label(IDC_GLOBAL_KIND_NAME);
    name.m_crBack = kGlobalDark;
    const CCaptionKind kind = CaptionKind(m_nLayerMode, m_nFirstLayerKind);
    name.SetWindowText(kind.pszName);
    Label(IDC_GLOBAL_KIND_PICTURE).SetImages(kind.nPicture, kind.nPicture);
    // 2.
    Box(IDC_GLOBAL_TITLE).SetWindowText(m_strTitle);
    Box(IDC_GLOBAL_TITLE).SetSel(0, -1);
    // 3.
    Label(IDC_GLOBAL_HEADING).m_crBack = kGlobalDark;
    Label(IDC_GLOBAL_HEADING).m_nDrawFrame = 1;
    // 4. Both kind lists; the layer kinds are an in-effect's of a layer
    // caption only.
    for (UINT nID : {IDC_GLOBAL_IN_KIND, IDC_GLOBAL_OUT_KIND}) {
        // Eleven strings take the positions 0 to 10, and a position in the list is the effect kind
        // itself. Adding or sorting entries would change what the stored numbers mean.
        for (UINT nString = 16657; nString <= 16667; ++nString) List(nID).AddString(KwLoadString(nString));
        if (nID == IDC_GLOBAL_IN_KIND && m_nLayerMode == 1) {
            // The blank entry fills position 11 so that the next string lands on 12, the kind it
            // stands for. Choosing the blank is turned down in OnSelchangeInEffect.
            List(nID).AddString(CString());
            List(nID).AddString(KwLoadString(16668));
        }
    }
    for (UINT nID : {IDC_GLOBAL_IN_KIND, IDC_GLOBAL_OUT_KIND, IDC_GLOBAL_IN_PATTERN, IDC_GLOBAL_OUT_PATTERN,
                     IDC_GLOBAL_IN_OPTION, IDC_GLOBAL_OUT_OPTION, IDC_GLOBAL_IN_SPEED, IDC_GLOBAL_OUT_SPEED})
        GetDlgItem(static_cast<int>(nID))->EnableWindow(TRUE);
    // 5. Both effects.
    for (const bool bOut : {false, true}) {
        const CSide side = Side(bOut);
        List(side.nKindList).SetCurSel(side.nType);
        ShowSide(side);
    }
    // 6. The sound rows belong to the recorder support.
    const CCptDrawApp* pApp = GetCptDrawApp();
    // The boxes are filled even when they are hidden below, because OnOK reads them back
    // regardless and would otherwise lose the stored numbers.
    ShowNumber(IDC_GLOBAL_AUDIO, m_nAudioNo);
    ShowNumber(IDC_GLOBAL_DELAY, m_nAudioDelay);
    // Without an application object the support counts as off.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnableXR7700() == 0)
        for (int nID = 8118; nID <= 8121; ++nID) GetDlgItem(nID)->hide();
    // 7.
    for (const char16_t* psz : ChangeModeNames(pApp != nullptr ? pApp->m_CptSystemIni.GetOAStageFlag() : 0))
        List(IDC_GLOBAL_CHANGE_MODE).AddString(psz);
    // The position in the list is the stored value, so the order of the names must not change.
    List(IDC_GLOBAL_CHANGE_MODE).SetCurSel(m_nDirectPlay);
    for (const char16_t* psz : {u"0:番組の設定に従う", u"1:表示する", u"2:表示しない"}) List(IDC_GLOBAL_TITLE_DRAW).AddString(psz);
    // Here too the position is the value, as the digit at the head of each text shows.
    List(IDC_GLOBAL_TITLE_DRAW).SetCurSel(m_nTitleDraw);
    Check().SetCheck(m_nDebugAudioDelay != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Hiding the box keeps its check mark, so the stored setting comes back unchanged on OK.
    if (pApp == nullptr || pApp->m_CptDrawIni.GetSupportEnableLegacy() == 0) Check().hide();
    // 8.
    m_bUpdating = 0;
    Box(IDC_GLOBAL_TITLE).SetSel(0, -1);
    SetInitialFocus(&Box(IDC_GLOBAL_TITLE));
    return TRUE;
}

BOOL CGlobalEffectSettingDialog::OnCommand(UINT nID)
{
    if (nID == IDC_GLOBAL_SET_TITLE) {
        OnSetTitle();
        return TRUE;
    }
    return CKwTemplateDialog::OnCommand(nID);
}

void CGlobalEffectSettingDialog::ShowNumber(UINT nID, int nValue)
{
    // The flag is restored, not cleared, because OnEffectDetail calls this while it holds the flag
    // itself. Clearing it here would let the handlers act in the middle of that update.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    CString str;
    str.Format(u"%d", nValue);
    CCptDrawEdit& box = Box(nID);
    box.SetWindowText(str);
    box.SetSel(0, -1);
    box.DetachInputMethod();
    m_bUpdating = bUpdating;
}

void CGlobalEffectSettingDialog::ShowPicture(UINT nID, int nKind, int nPattern)
{
    const UINT nPng = EffectPatternPng(nKind, nPattern);
    Label(nID).SetImages(nPng, nPng);
}

void CGlobalEffectSettingDialog::OnSelchangeInEffect()
{
    if (m_bUpdating) return;
    const int nKind = List(IDC_GLOBAL_IN_KIND).GetCurSel();
    // No choice, kind 0, the blank entry, and kind 12 outside a layer caption are refused, and the
    // list goes back to the stored kind.
    if (nKind < 1 || nKind == 11 || (nKind == 12 && m_nLayerMode != 1)) {
        List(IDC_GLOBAL_IN_KIND).SetCurSel(m_nInEffectType);
        return;
    }
    m_nInEffectType = nKind;
    // A new kind makes the old option and pattern meaningless, so the option starts at 0 and the
    // pattern at the first one of that kind.
    m_nInEffectDir = 0;
    m_nInEffectPattern = EffectFirstPattern(nKind);
    // Kinds 1, 6 and 12 start with speed 0, the others with the default. With a default of 15,
    // kind 3 gets 15 and kind 6 gets 0.
    m_nInEffectSpeed = nKind == 1 || nKind == 6 || nKind == 12 ? 0 : m_nDefEffectSpeed;
    ShowSide(Side(false));
}

void CGlobalEffectSettingDialog::OnSelchangeOutEffect()
{
    if (m_bUpdating) return;
    const int nKind = List(IDC_GLOBAL_OUT_KIND).GetCurSel();
    // The out list ends at kind 10, as the layer kinds are added to the in list only.
    if (nKind > 10) {
        List(IDC_GLOBAL_OUT_KIND).SetCurSel(m_nOutEffectType);
        return;
    }
    m_nOutEffectType = nKind;
    m_nOutEffectPattern = EffectFirstPattern(nKind);
    m_nOutEffectDir = 0;
    // Kind 0 can be chosen on this side, unlike for the in-effect, and it also starts with speed
    // 0.
    m_nOutEffectSpeed = nKind == 0 || nKind == 1 || nKind == 6 ? 0 : m_nDefEffectSpeed;
    ShowSide(Side(true));
}

void CGlobalEffectSettingDialog::OnChangeInPattern() { OnChangePattern(false); }

void CGlobalEffectSettingDialog::OnChangeOutPattern() { OnChangePattern(true); }

void CGlobalEffectSettingDialog::OnChangePattern(bool bOut)
{
    if (m_bUpdating) return;
    const CSide side = Side(bOut);
    // The side is const but its values are references, so this writes the dialog's own pattern
    // member. An empty box counts as 0.
    side.nPattern = _wtoi(Box(side.nPatternBox).GetWindowText().GetString());
    ShowPicture(side.nPicture, side.nType, side.nPattern);
}

// Each press offers the next item text and starts over after the last: with three texts the
// presses show 0, 1, 2 and then 0 again. Only the box changes; m_strTitle follows on OK.
void CGlobalEffectSettingDialog::OnSetTitle()
{
    if (m_aItemStrings.empty()) {
        Box(IDC_GLOBAL_TITLE).SetWindowText(CString());
        return;
    }
    // The index may stand one past the end after the last press, or be stale from outside, and
    // both cases begin again at 0.
    if (m_nTitleIndex < 0 || m_nTitleIndex >= static_cast<int>(m_aItemStrings.size())) m_nTitleIndex = 0;
    Box(IDC_GLOBAL_TITLE).SetWindowText(m_aItemStrings[static_cast<size_t>(m_nTitleIndex)]);
    ++m_nTitleIndex;
}

// Collects what belongs to neither side, for the detail dialog as well as for OK. A list with no
// choice reports -1, which is stored as 0.
void CGlobalEffectSettingDialog::ReadShared()
{
    m_nAudioNo = _wtoi(Box(IDC_GLOBAL_AUDIO).GetWindowText().GetString());
    m_nAudioDelay = _wtoi(Box(IDC_GLOBAL_DELAY).GetWindowText().GetString());
    m_nDirectPlay = std::max(List(IDC_GLOBAL_CHANGE_MODE).GetCurSel(), 0);
    m_nTitleDraw = std::max(List(IDC_GLOBAL_TITLE_DRAW).GetCurSel(), 0);
    m_nDebugAudioDelay = Check().GetCheck() == BST_CHECKED ? 1 : 0;
}

// The members are bound as references, so a write through the result changes the dialog. The
// entries go by position, and both lists must keep the same order.
CGlobalEffectSettingDialog::CSide CGlobalEffectSettingDialog::Side(bool bOut)
{
    if (bOut)
        return {m_nOutEffectType, m_nOutEffectPattern, m_nOutEffectDir, m_nOutEffectSpeed, m_strOutEffect2dv,
                m_strOutEffect3dv, IDC_GLOBAL_OUT_KIND, IDC_GLOBAL_OUT_PATTERN, IDC_GLOBAL_OUT_OPTION,
                IDC_GLOBAL_OUT_SPEED, IDC_GLOBAL_OUT_PICTURE};
    return {m_nInEffectType, m_nInEffectPattern, m_nInEffectDir, m_nInEffectSpeed, m_strInEffect2dv, m_strInEffect3dv,
            IDC_GLOBAL_IN_KIND, IDC_GLOBAL_IN_PATTERN, IDC_GLOBAL_IN_OPTION, IDC_GLOBAL_IN_SPEED, IDC_GLOBAL_IN_PICTURE};
}

void CGlobalEffectSettingDialog::OnInEffectDetail() { OnEffectDetail(false); }

void CGlobalEffectSettingDialog::OnOutEffectDetail() { OnEffectDetail(true); }

void CGlobalEffectSettingDialog::OnEffectDetail(bool bOut)
{
    if (m_bUpdating) return;
    // Held while the detail dialog is open, so that a second click or a change of text is ignored
    // and the results can be written back quietly.
    m_bUpdating = 1;
    const CSide side = Side(bOut);
    // Option and speed have no change handler, so their members may lag behind the boxes and are
    // read now. Kind and pattern are already current, since their handlers store them at once.
    side.nDir = _wtoi(Box(side.nOptionBox).GetWindowText().GetString());
    side.nSpeed = _wtoi(Box(side.nSpeedBox).GetWindowText().GetString());
    ReadShared();
    CEffectDialog dlg(this);
    // 2 is an out-effect, 1 the in-effect of a layer caption and 0 the in-effect of any other
    // caption.
    dlg.m_nDirection = bOut ? 2 : m_nLayerMode == 1 ? 1 : 0;
    dlg.m_nDefEffectSpeed = m_nDefEffectSpeed;
    dlg.m_nEffectType = side.nType;
    dlg.m_nEffectPattern = side.nPattern;
    dlg.m_nEffectDir = side.nDir;
    dlg.m_nEffectSpeed = side.nSpeed;
    dlg.m_strEffect2dv = side.str2dv;
    dlg.m_strEffect3dv = side.str3dv;
    // The sound belongs to the in-effect.
    if (!bOut) {
        dlg.m_nAudioNo = m_nAudioNo;
        dlg.m_nAudioDelay = m_nAudioDelay;
    }
    // After a cancel the kind, pattern and detail strings stay as they were; option, speed and the
    // shared values keep what was just read from the controls.
    if (dlg.DoModal() == IDOK) {
        side.nType = dlg.m_nEffectType;
        side.nPattern = dlg.m_nEffectPattern;
        side.nDir = dlg.m_nEffectDir;
        side.nSpeed = dlg.m_nEffectSpeed;
        side.str2dv = dlg.m_strEffect2dv;
        side.str3dv = dlg.m_strEffect3dv;
        // ShowSide does not touch the kind list, so the list is set separately.
        List(side.nKindList).SetCurSel(side.nType);
        ShowSide(side);
        if (!bOut) {
            m_nAudioNo = dlg.m_nAudioNo;
            m_nAudioDelay = dlg.m_nAudioDelay;
            ShowNumber(IDC_GLOBAL_AUDIO, m_nAudioNo);
            ShowNumber(IDC_GLOBAL_DELAY, m_nAudioDelay);
        }
    }
    // Plain 0 is right here, since the check at the top lets the method run only when the flag was
    // 0.
    m_bUpdating = 0;
}

void CGlobalEffectSettingDialog::ShowSide(const CSide& side)
{
    ShowNumber(side.nPatternBox, side.nPattern);
    ShowNumber(side.nOptionBox, side.nDir);
    ShowNumber(side.nSpeedBox, side.nSpeed);
    ShowPicture(side.nPicture, side.nType, side.nPattern);
}

void CGlobalEffectSettingDialog::OnOK()
{
    m_strTitle = Box(IDC_GLOBAL_TITLE).GetWindowText();
    // With no entry chosen (a stored kind the list does not offer) the
    // stored kind stays: -1 would be no kind at all.
    if (const int nIn = List(IDC_GLOBAL_IN_KIND).GetCurSel(); nIn >= 0) m_nInEffectType = nIn;
    if (const int nOut = List(IDC_GLOBAL_OUT_KIND).GetCurSel(); nOut >= 0) m_nOutEffectType = nOut;
    // The number boxes are read afresh with the strict rule, so a text such as "12a" is stored as
    // 0 even if OnChangePattern had taken 12 from it.
    m_nInEffectPattern = SignedBoxValue(Box(IDC_GLOBAL_IN_PATTERN).GetWindowText());
    m_nInEffectDir = SignedBoxValue(Box(IDC_GLOBAL_IN_OPTION).GetWindowText());
    m_nInEffectSpeed = SignedBoxValue(Box(IDC_GLOBAL_IN_SPEED).GetWindowText());
    m_nOutEffectPattern = SignedBoxValue(Box(IDC_GLOBAL_OUT_PATTERN).GetWindowText());
    m_nOutEffectDir = SignedBoxValue(Box(IDC_GLOBAL_OUT_OPTION).GetWindowText());
    m_nOutEffectSpeed = SignedBoxValue(Box(IDC_GLOBAL_OUT_SPEED).GetWindowText());
    // Has to come before the next two lines: it reads the sound numbers with _wtoi, and they
    // replace those results with the strict reading.
    ReadShared();
    m_nAudioNo = SignedBoxValue(Box(IDC_GLOBAL_AUDIO).GetWindowText());
    m_nAudioDelay = SignedBoxValue(Box(IDC_GLOBAL_DELAY).GetWindowText());
    EndDialog(IDOK);
}
