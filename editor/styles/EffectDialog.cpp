/*
 * Builds the transition effect dialog from a table of controls and keeps its kind, pattern, option
 * and speed in step with the members the caller filled in before opening it. A kind change resets
 * the pattern, settles the speed and then refills the grid, the marked cell and the option list. A
 * click in the grid only writes the pattern box, and the box's text change sets the pattern. Kind,
 * pattern and option reach the members as they change, while the speed and the sound are read from
 * their boxes on OK. m_bUpdating keeps the dialog's own writes from being taken for the user's.
 */
#include "editor/styles/EffectDialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <initializer_list>
#include <vector>

#include "editor/controls/CptDrawComboBox.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawStatic.h"
#include "editor/document/LayerSettingsBoxes.h"
#include "editor/layers/EffectPatternTable.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_EFFECT_KIND = 3502;
constexpr UINT IDC_EFFECT_PATTERN = 3504;
constexpr UINT IDC_EFFECT_PICTURE = 3505;
constexpr UINT IDC_EFFECT_OPTION = 3507;
constexpr UINT IDC_EFFECT_SPEED = 3509;
constexpr UINT IDC_EFFECT_PICTURE_CELL = 3510;   // slot 0; 3510-3559
constexpr UINT IDC_EFFECT_NUMBER_CELL = 3560;    // slot 0; 3560-3609
constexpr UINT IDC_EFFECT_DELAY_LABEL = 3612;
constexpr UINT IDC_EFFECT_AUDIO = 3611;
constexpr UINT IDC_EFFECT_DELAY = 3613;
constexpr DWORD kEffectShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr COLORREF kEffectCellBack = RGB(40, 40, 40);
constexpr COLORREF kEffectCellCurrent = RGB(50, 110, 180);

// The position in this list is the kind's number: SetCurSel and GetCurSel exchange it with
// m_nEffectType unconverted, so "カット" must stay at 1 and "カスタム３Ｄ" at 10.
constexpr const char16_t* s_pszEffectKinds[] = {
    u"なし", u"カット", u"ロール", u"プッシュ", u"フェード", u"ワイプ", u"スライド",
    u"２ＤＤＶＥ", u"３ＤＤＶＥ", u"カスタム２Ｄ", u"カスタム３Ｄ",
};

// Guards each use of a kind as a row of EffectPatternTable. Kind 11 is the blank entry of the
// layer list and has no patterns.
bool EffectKindHasPatterns(int nKind) { return (nKind >= 0 && nKind <= 10) || nKind == 12; }

} // namespace

int EffectPatternSlot(int nKind, int nPattern)
{
    if (!EffectKindHasPatterns(nKind)) return -1;
    const EffectPatternRow& row = EffectPatternTable[static_cast<size_t>(nKind)];
    for (int i = 0; i < EFFECT_PATTERN_SLOTS; ++i)
        if (row[static_cast<size_t>(i)].nPattern == nPattern) return i;
    return -1;
}

CEffectDialog::CEffectDialog(QWidget* pParent) : CKwTemplateDialog(229, CSize(215, 222), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QStringLiteral("エフェクト設定ダイアログ"));
}

CEffectDialog::~CEffectDialog() = default;

// These four accessors look the control up by its id at each call, so they work only after
// CreateItems has run, and only with an id whose control is of the type asked for.
CCptDrawComboBox& CEffectDialog::KindList() const { return DlgItemOf<CCptDrawComboBox>(*this, IDC_EFFECT_KIND); }
CCptDrawComboBox& CEffectDialog::OptionList() const { return DlgItemOf<CCptDrawComboBox>(*this, IDC_EFFECT_OPTION); }
CCptDrawEdit& CEffectDialog::Box(UINT nID) const { return DlgItemOf<CCptDrawEdit>(*this, nID); }
CCptDrawStatic& CEffectDialog::Cell(UINT nID) const { return DlgItemOf<CCptDrawStatic>(*this, nID); }

BOOL CEffectDialog::OnInitDialog()
{
    std::vector<KwDlgItem> items = {
        {3501, u"STATIC", u"エフェクト : ", kEffectShown | SS_RIGHT, 2, 8, 46, 10},
        {IDC_EFFECT_KIND, u"COMBOBOX", nullptr, kEffectShown | CBS_DROPDOWNLIST, 50, 6, 70, 160},
        {3503, u"STATIC", u"パターン : ", kEffectShown | SS_RIGHT, 122, 8, 40, 10},
        {IDC_EFFECT_PATTERN, u"EDIT", nullptr, kEffectShown | ES_AUTOHSCROLL, 164, 6, 24, 12},
        {IDC_EFFECT_PICTURE, u"STATIC", nullptr, WS_CHILD | WS_VISIBLE, 191, 6, 18, 12},
        {3506, u"STATIC", u"オプション : ", kEffectShown | SS_RIGHT, 2, 23, 46, 10},
        {IDC_EFFECT_OPTION, u"COMBOBOX", nullptr, kEffectShown | CBS_DROPDOWNLIST, 50, 21, 70, 100},
        {3508, u"STATIC", u"スピード : ", kEffectShown | SS_RIGHT, 122, 23, 40, 10},
        {IDC_EFFECT_SPEED, u"EDIT", nullptr, kEffectShown | ES_AUTOHSCROLL, 164, 21, 45, 12},
    };
    for (int i = 0; i < EFFECT_PATTERN_SLOTS; ++i) {
        // Slots run down columns of ten. Slot 23 is column 2, row 3, so x = 6 + 42 * 2 = 90 and y
        // = 39 + 15 * 3 = 84; its number takes 18 of the 42 and its picture the next 18.
        const int x = 6 + 42 * (i / 10), y = 39 + 15 * (i % 10);
        // SS_NOTIFY lets a static report clicks; the picture beside the pattern box has none and
        // only displays.
        items.push_back({IDC_EFFECT_NUMBER_CELL + UINT(i), u"STATIC", u"000", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY,
                         x, y, 18, 12});
        items.push_back({IDC_EFFECT_PICTURE_CELL + UINT(i), u"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, x + 18,
                         y, 18, 12});
    }
    items.insert(items.end(), {
        {3610, u"STATIC", u"オーディオ : ", kEffectShown | SS_RIGHT, 2, 192, 46, 10},
        {IDC_EFFECT_AUDIO, u"EDIT", nullptr, kEffectShown | ES_AUTOHSCROLL, 50, 190, 30, 12},
        {IDC_EFFECT_DELAY_LABEL, u"STATIC", u"ディレイ : ", kEffectShown | SS_RIGHT, 84, 192, 38, 10},
        {IDC_EFFECT_DELAY, u"EDIT", nullptr, kEffectShown | ES_AUTOHSCROLL, 124, 190, 30, 12},
        {IDOK, u"BUTTON", u"OK", kEffectShown | BS_DEFPUSHBUTTON, 117, 205, 44, 14},
        {IDCANCEL, u"BUTTON", u"キャンセル", kEffectShown | BS_PUSHBUTTON, 165, 205, 44, 14},
    });
    CreateItems(items);
    SetDefID(IDOK);

    // 1. The grid's cells.
    for (int i = 0; i < EFFECT_PATTERN_SLOTS; ++i) {
        for (UINT nFirst : {IDC_EFFECT_NUMBER_CELL, IDC_EFFECT_PICTURE_CELL}) {
            CCptDrawStatic& cell = Cell(nFirst + UINT(i));
            cell.m_crBack = kEffectCellBack;
            // Both cells of a slot pass the same index, so a click on the number or on the picture
            // picks the same pattern.
            cell.SetNotifyHandler([this, i](CWnd*, UINT nCode) {
                if (nCode == STN_CLICKED) OnPatternCell(i);
            });
        }
        Cell(IDC_EFFECT_NUMBER_CELL + UINT(i)).m_nDrawFrame = 1;
    }
    // Only digits can be typed here. The expression also accepts an empty box, which OnOK reads as
    // 0. The pattern and speed boxes get no such check; the speed box carries a unit after its
    // digits.
    for (UINT nID : {IDC_EFFECT_AUDIO, IDC_EFFECT_DELAY})
        if (auto* pLine = qobject_cast<QLineEdit*>(Box(nID).GetField())) {
            pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pLine));
        }
    // 2. An out-effect has no delay.
    if (m_nDirection == 2) {
        // The box is hidden, not left out: step 4 still fills it and OnOK still reads it, so an
        // out-effect's delay comes back as it was given.
        GetDlgItem(static_cast<int>(IDC_EFFECT_DELAY_LABEL))->hide();
        Box(IDC_EFFECT_DELAY).hide();
    }
    // 3. The kinds.
    CCptDrawComboBox& kinds = KindList();
    kinds.ResetContent();
    for (const char16_t* psz : s_pszEffectKinds) kinds.AddString(psz);
    if (m_nDirection == 1) {
        // The names above fill positions 0 to 10. This blank entry takes 11 so that "レイヤー" lands
        // on 12, its kind number; OnSelchangeEffect refuses the blank.
        kinds.AddString(u"");
        kinds.AddString(u"レイヤー");
    }
    // Selected before the handler is attached, so showing the stored kind cannot run
    // OnSelchangeEffect, which would replace the caller's pattern by the kind's first.
    kinds.SetCurSel(m_nEffectType);
    kinds.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeEffect();
    });
    OptionList().SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSelchangeOption();
    });
    // EN_CHANGE comes from every change of the text, the dialog's own
    // included; m_bUpdating tells them apart.
    if (auto* pLine = qobject_cast<QLineEdit*>(Box(IDC_EFFECT_PATTERN).GetField()))
        QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnChangePattern(); });
    // 4. The numbers.
    m_bUpdating = 1;
    ShowNumber(IDC_EFFECT_PATTERN, m_nEffectPattern, u"");
    ShowNumber(IDC_EFFECT_SPEED, m_nEffectSpeed, DocFrameMode() == 3 ? u"PFrm" : u"fld");
    ShowNumber(IDC_EFFECT_AUDIO, m_nAudioNo, u"");
    ShowNumber(IDC_EFFECT_DELAY, m_nAudioDelay, u"");
    // 5.
    m_bUpdating = 0;
    FillPatternGrid();
    ShowSelectedPattern();
    FillOptionList();
    SetInitialFocus(&kinds);
    return TRUE;
}

// Shows the value with its unit, such as 15 as "15fld", and selects it all so that typing replaces
// it. Callers set m_bUpdating first, because writing the pattern box runs OnChangePattern.
void CEffectDialog::ShowNumber(UINT nID, int nValue, const char16_t* pszUnit)
{
    CString str;
    str.Format(u"%d%s", nValue, pszUnit);
    CCptDrawEdit& box = Box(nID);
    box.SetWindowText(str);
    box.SetSel(0, -1);
    box.ScrollCaret();
    box.DetachInputMethod();
}

void CEffectDialog::FillPatternGrid()
{
    const bool bValid = EffectKindHasPatterns(m_nEffectType);
    for (int i = 0; i < EFFECT_PATTERN_SLOTS; ++i) {
        CCptDrawStatic& number = Cell(IDC_EFFECT_NUMBER_CELL + UINT(i));
        CCptDrawStatic& picture = Cell(IDC_EFFECT_PICTURE_CELL + UINT(i));
        const EFFECT_PATTERN_SLOT slot =
            bValid ? EffectPatternTable[static_cast<size_t>(m_nEffectType)][static_cast<size_t>(i)] : EFFECT_PATTERN_SLOT{0, 0};
        CString str;
        // The picture's id, not the number, tells a used slot from an empty one: pattern 0 with a
        // picture shows "000", while an empty slot shows no text.
        if (slot.nPngID != 0) str.Format(u"%03d", slot.nPattern);
        number.SetWindowText(str);
        picture.SetImages(slot.nPngID, slot.nPngID);
    }
}

void CEffectDialog::ShowSelectedPattern()
{
    // -1 for a pattern the kind does not hold. No cell index equals it, so the loop below gives
    // every cell the plain background and the picture beside the box gets id 0.
    const int nSlot = EffectPatternSlot(m_nEffectType, m_nEffectPattern);
    const unsigned nPng =
        nSlot < 0 ? 0u : EffectPatternTable[static_cast<size_t>(m_nEffectType)][static_cast<size_t>(nSlot)].nPngID;
    Cell(IDC_EFFECT_PICTURE).SetImages(nPng, nPng);
    for (int i = 0; i < EFFECT_PATTERN_SLOTS; ++i) {
        for (UINT nFirst : {IDC_EFFECT_NUMBER_CELL, IDC_EFFECT_PICTURE_CELL}) {
            CCptDrawStatic& cell = Cell(nFirst + UINT(i));
            cell.m_crBack = i == nSlot ? kEffectCellCurrent : kEffectCellBack;
            cell.Invalidate(FALSE);
        }
    }
}

void CEffectDialog::FillOptionList()
{
    struct COptions {
        std::initializer_list<const char16_t*> texts;
        // The options that stay selected; the others become 0.
        std::initializer_list<int> kept;
    };
    static const COptions s_normal{{u"0:通常"}, {}};
    static const COptions s_roll{{u"0:リプレイス", u"1:オープンドア"}, {1}};
    static const COptions s_fade{{u"0:スーパー用", u"2:取りきり用"}, {2}};
    static const COptions s_slide{{u"0:通常", u"1:レイヤー用", u"2:カット出力"}, {1, 2}};
    static const COptions s_3d{
        {u"0:INのみ", u"1:OUT･IN･同時", u"2:OUT･INT順番", u"3:CUTOUT+IN", u"4:OUT+CUTIN"}, {}};
    const COptions* pOptions = &s_normal;
    // An out-effect stays with s_normal whatever its kind, which makes its option 0 below.
    if (m_nDirection != 2) {
        switch (m_nEffectType) {
        case 2: pOptions = &s_roll; break;
        case 4: pOptions = &s_fade; break;
        case 6: pOptions = &s_slide; break;
        case 8: pOptions = &s_3d; break;
        default: break;
        }
    }
    // The former value is put back at the end, not 0, so a caller that already holds the flag
    // keeps it.
    const int bUpdating = m_bUpdating;
    m_bUpdating = 1;
    CCptDrawComboBox& list = OptionList();
    list.ResetContent();
    int nEntry = 0;
    // Finds the entry by the number in its text, since numbers and positions differ. For a fade
    // with option 2, "2:取りきり用" is entry 1, so nEntry becomes 1 and m_nEffectDir stays 2. Option 1
    // matches nothing there, so nEntry stays 0 and the option is reset to 0.
    for (const char16_t* psz : pOptions->texts) {
        list.AddString(psz);
        // Each entry begins with its option number.
        for (int nKept : pOptions->kept)
            if (nKept == m_nEffectDir && _wtoi(psz) == nKept) nEntry = list.GetCount() - 1;
    }
    if (pOptions == &s_3d) {
        // Every option is kept; one above the list shows no entry.
        list.SetCurSel(m_nEffectDir);
    } else {
        if (nEntry == 0) m_nEffectDir = 0;
        list.SetCurSel(nEntry);
    }
    m_bUpdating = bUpdating;
}

void CEffectDialog::OnSelchangeEffect()
{
    if (m_bUpdating) return;
    const int nKind = KindList().GetCurSel();
    // Kind 0 is for out-effects only and 12 for a layer's in-effect only. The blank entry 11 and
    // an empty selection (-1) fail in each case, and the list then returns to the current kind.
    const bool bAccepted = m_nDirection == 2   ? nKind >= 0 && nKind <= 10
                           : m_nDirection == 1 ? (nKind >= 1 && nKind <= 10) || nKind == 12
                                               : nKind >= 1 && nKind <= 10;
    if (!bAccepted) {
        // "なし" cannot be chosen for an in-effect.
        KindList().SetCurSel(m_nEffectType);
        return;
    }
    m_nEffectPattern = EffectFirstPattern(nKind);
    // These kinds run without a speed. The others keep a speed they already have: with a default
    // of 15, going from a cut (0) to a fade gives 15, but going from a fade at 20 to a wipe leaves
    // 20.
    if (nKind == 0 || nKind == 1 || nKind == 6 || nKind == 12)
        m_nEffectSpeed = 0;
    else if (m_nEffectSpeed == 0)
        m_nEffectSpeed = m_nDefEffectSpeed;
    // Must be stored before the refills below, which take the kind, pattern and option from the
    // members and not from the controls.
    m_nEffectType = nKind;
    m_bUpdating = 1;
    ShowNumber(IDC_EFFECT_PATTERN, m_nEffectPattern, u"");
    ShowNumber(IDC_EFFECT_SPEED, m_nEffectSpeed, DocFrameMode() == 3 ? u"PFrm" : u"fld");
    m_bUpdating = 0;
    FillPatternGrid();
    ShowSelectedPattern();
    FillOptionList();
}

void CEffectDialog::OnChangePattern()
{
    if (m_bUpdating) return;
    // Read at every keystroke. Leading zeros do no harm, so "012" from a grid cell gives 12, and
    // an empty box gives 0. A number the kind lacks is still stored; it marks no cell, and OnOK
    // refuses it.
    m_nEffectPattern = _wtoi(Box(IDC_EFFECT_PATTERN).GetWindowText().GetString());
    ShowSelectedPattern();
}

void CEffectDialog::OnPatternCell(int nSlot)
{
    if (nSlot < 0 || nSlot >= EFFECT_PATTERN_SLOTS) return;
    // The box's own change notice sets the pattern.
    Box(IDC_EFFECT_PATTERN).SetWindowText(Cell(IDC_EFFECT_NUMBER_CELL + UINT(nSlot)).GetWindowText());
}

void CEffectDialog::OnSelchangeOption()
{
    if (m_bUpdating) return;
    CString str;
    const int nSel = OptionList().GetCurSel();
    // The option is the number at the start of the text, not the position: the fade's second entry
    // is position 1 but gives 2, as _wtoi stops at the colon.
    if (nSel >= 0 && OptionList().GetLBText(nSel, str) != CB_ERR) m_nEffectDir = _wtoi(str.GetString());
}

void CEffectDialog::OnOK()
{
    // Tested before anything is read from the boxes, so a refusal leaves the speed and the sound
    // members untouched.
    if (EffectPatternSlot(m_nEffectType, m_nEffectPattern) < 0) {
        AfxMessageBox(u"無効なエフェクトです", MB_OK);
        return;
    }
    // The unit after the speed's digits reads as the number's end.
    m_nEffectSpeed = _wtoi(Box(IDC_EFFECT_SPEED).GetWindowText().GetString());
    m_nAudioNo = _wtoi(Box(IDC_EFFECT_AUDIO).GetWindowText().GetString());
    m_nAudioDelay = _wtoi(Box(IDC_EFFECT_DELAY).GetWindowText().GetString());
    EndDialog(IDOK);
}
