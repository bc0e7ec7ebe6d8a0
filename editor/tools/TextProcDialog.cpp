/*
 * Collects seven rows of settings for processing a text, each with a tick, a minimum, a maximum
 * and a mode, and can try them out on a separate preview text. The numbers live in m_nValue as
 * four ints per row, start from the settings last accepted with OK in this process, and are
 * replaced only when ReadSettings has checked all ticked rows. Preview and OK both go through that
 * check. Control ids are computed from the row and item, so creation, command handling and reading
 * depend on the same numbering.
 */
#include "editor/tools/TextProcDialog.h"

#include <QEvent>
#include <QLineEdit>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFileDialog.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWRound.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_TP_SET_CURRENT = 8201;
constexpr UINT IDC_TP_SHORTCUT = 8204;
// Row r owns the ten ids from 8210 + 10 × r: the tick at +0, minimum at +1, maximum at +2 and the
// modes from +4. Seven rows fill the ids up to 8279, right below the picture, and the shortcut
// modes end at 8209, right above which the rows begin.
constexpr UINT IDC_TP_ROW = 8210;
constexpr UINT IDC_TP_PICTURE = 8280;
constexpr UINT IDC_TP_PREVIEW = 8281;
constexpr COLORREF s_crTextProcBack = 0x3C3C3C;
constexpr DWORD s_dwTextProcKey = 0xFF3C3C3C;
constexpr DWORD kTpShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Indexed by row number, like m_nValue and the values in OnSetCurrent, so the three must keep one
// order. The limits are inclusive and each message must name the same limits as its row.
const struct {
    const char16_t* pszLabel;
    const char16_t* pszUnit;
    int nLow, nHigh;
    const char16_t* pszRange;
} s_textProcRows[CTextProcDialog::s_nRows] = {
    {u"サイズ", u"px", 1, 9999, u"1～9999までの間で入力してください。"},
    {u"横幅率", u"%", 1, 9999, u"1～9999までの間で入力してください。"},
    {u"縦幅率", u"%", 1, 9999, u"1～9999までの間で入力してください。"},
    {u"文字間", u"px", -9999, 9999, u"-9999～9999までの間で入力してください。"},
    {u"X座標加算", u"px", -9999, 9999, u"-9999～9999までの間で入力してください。"},
    {u"Y座標加算", u"px", -9999, 9999, u"-9999～9999までの間で入力してください。"},
    {u"回転", u"°", -360, 360, u"-360～360までの間で入力してください。"},
};

// The position in this list is the mode number stored in a row and the offset of its radio button.
const char16_t* const s_pszTextProcModes[CTextProcDialog::s_nModes] = {
    u"昇順", u"降順", u"固定ランダム１", u"固定ランダム２", u"固定ランダム３", u"ランダム",
};

// Columns and rows of the template, in dialog units.
constexpr int kTpCheckX = 7, kTpMinX = 62, kTpMaxX = 101, kTpEditW = 36, kTpModeX = 142, kTpModeW = 58;
constexpr int kTpRowY = 26, kTpRowStep = 16;

// Reads the number before the unit that ShowValue appends: "120%" gives 120. Empty text gives 0,
// which the first three rows refuse when ticked and the other four accept.
int LeadingInt(const CString& str) { return _wtoi(str.GetString()); }

} // namespace

// Any of the three pointers may be null: the methods using them test first and then skip that part
// of their work.
CTextProcDialog::CTextProcDialog(CLayerCtrl* pLayerCtrl, CCptDrawText* pText, CCptDrawText* pPreview, QWidget* pParent)
    : CKwTemplateDialog(285, CSize(497, 214), u"Meiryo UI", 9, pParent), m_pLayerCtrl(pLayerCtrl), m_pText(pText),
      m_pPreview(pPreview)
{
    std::memcpy(m_nValue, RememberedSettings(), sizeof m_nValue);
    setWindowTitle(QStringLiteral("文字列加工"));
}

CTextProcDialog::~CTextProcDialog()
{
    // The null test covers a dialog destroyed before OnInitDialog created its items. The fields go
    // after this body, and must not call a filter whose object is partly destroyed.
    for (int r = 0; r < s_nRows; ++r)
        for (int s = 0; s < 2; ++s)
            if (CWnd* p = GetDlgItem(static_cast<int>(EditID(r, s))); p != nullptr)
                if (QWidget* pField = static_cast<CCptDrawEdit*>(p)->GetField()) pField->removeEventFilter(this);
}

// One array shared by all instances for the life of the process. It starts as zeros, so the first
// dialog opens with no row ticked and 0 in the boxes; its 28 ints are seven rows of four.
int* CTextProcDialog::RememberedSettings()
{
    static int s_nRemembered[28] = {};
    return s_nRemembered;
}

CCptDrawButton& CTextProcDialog::Button(UINT nID) const
{
    return *static_cast<CCptDrawButton*>(GetDlgItem(static_cast<int>(nID)));
}

CCptDrawEdit& CTextProcDialog::Edit(UINT nID) const
{
    return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(nID)));
}

TEXT_PROC_ROW CTextProcDialog::GetRow(int nRow) const
{
    TEXT_PROC_ROW row;
    // Relies on TEXT_PROC_ROW being exactly four ints, the same layout ReadSettings copies back as
    // a block.
    std::memcpy(&row, &m_nValue[4 * nRow], sizeof row);
    return row;
}

BOOL CTextProcDialog::OnInitDialog()
{
    std::vector<KwDlgItem> items = {
        {IDC_TP_SET_CURRENT, u"BUTTON", u"現在値セット", kTpShown | BS_PUSHBUTTON, kTpCheckX, 7, 52, 14},
        {8202, u"STATIC", u"最小", WS_CHILD | WS_VISIBLE | SS_CENTER, kTpMinX, 10, kTpEditW, 10},
        {8203, u"STATIC", u"最大", WS_CHILD | WS_VISIBLE | SS_CENTER, kTpMaxX, 10, kTpEditW, 10},
    };
    // These are plain radio buttons, not automatic ones, so a click changes nothing by itself;
    // CheckMode sets one and clears the others.
    for (int k = 0; k < s_nModes; ++k)
        items.push_back({IDC_TP_SHORTCUT + static_cast<UINT>(k), u"BUTTON", s_pszTextProcModes[k],
                         kTpShown | BS_RADIOBUTTON, kTpModeX + kTpModeW * k, 8, kTpModeW - 2, 12});
    for (int r = 0; r < s_nRows; ++r) {
        const UINT nBase = IDC_TP_ROW + 10 * static_cast<UINT>(r);
        const int y = kTpRowY + kTpRowStep * r;
        items.push_back({nBase, u"BUTTON", s_textProcRows[r].pszLabel, kTpShown | BS_AUTOCHECKBOX, kTpCheckX, y, 52, 12});
        items.push_back({nBase + 1, u"EDIT", nullptr, kTpShown | ES_AUTOHSCROLL, kTpMinX, y, kTpEditW, 12});
        items.push_back({nBase + 2, u"EDIT", nullptr, kTpShown | ES_AUTOHSCROLL, kTpMaxX, y, kTpEditW, 12});
        for (int k = 0; k < s_nModes; ++k)
            items.push_back({nBase + 4 + static_cast<UINT>(k), u"BUTTON", s_pszTextProcModes[k],
                             kTpShown | BS_RADIOBUTTON, kTpModeX + kTpModeW * k, y, kTpModeW - 2, 12});
    }
    // 26 + 16 × 7 + 4 puts the lower part at 142, below the last row.
    const int yBottom = kTpRowY + kTpRowStep * s_nRows + 4;
    items.push_back({IDC_TP_PREVIEW, u"BUTTON", u"プレビュー", kTpShown | BS_PUSHBUTTON, 278, yBottom, 60, 14});
    items.push_back({IDOK, u"BUTTON", u"OK", kTpShown | BS_DEFPUSHBUTTON, 386, yBottom + 49, 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"キャンセル", kTpShown | BS_PUSHBUTTON, 440, yBottom + 49, 50, 14});
    CreateItems(items);

    // The picture is no template item, so it is made by hand after CreateItems and given an id and
    // a place of its own.
    m_pPicture = std::make_unique<CImageStatic>(this);
    m_pPicture->SetDlgCtrlID(static_cast<int>(IDC_TP_PICTURE));
    PlaceItem(m_pPicture.get(), RECT{kTpCheckX, yBottom, kTpCheckX + 264, yBottom + 63});
    m_pPicture->SetBackground(s_crTextProcBack);
    m_pPicture->SetKeyMode(3);
    m_pPicture->SetKeyColor(s_dwTextProcKey);
    m_pPicture->show();

    for (int r = 0; r < s_nRows; ++r) {
        const TEXT_PROC_ROW row = GetRow(r);
        const UINT nBase = IDC_TP_ROW + 10 * static_cast<UINT>(r);
        Button(nBase).SetCheck(row.nEnable != 0 ? BST_CHECKED : BST_UNCHECKED);
        CheckMode(nBase + 4, row.nMode);
        ShowValue(EditID(r, 0), row.nMin);
        ShowValue(EditID(r, 1), row.nMax);
        for (int s = 0; s < 2; ++s)
            if (QWidget* pField = Edit(EditID(r, s)).GetField()) pField->installEventFilter(this);
        // Must follow the SetCheck above, because it reads the tick to enable or disable the row's
        // modes.
        OnRowCheck(r);
    }
    // No position equals -1, so the shortcut row starts with nothing chosen.
    CheckMode(IDC_TP_SHORTCUT, -1);
    SetDefID(IDOK);
    return TRUE;
}

BOOL CTextProcDialog::OnCommand(UINT nID)
{
    if (nID == IDC_TP_SET_CURRENT) {
        OnSetCurrent();
        return TRUE;
    }
    if (nID == IDC_TP_PREVIEW) {
        OnPreview();
        return TRUE;
    }
    if (nID >= IDC_TP_SHORTCUT && nID < IDC_TP_SHORTCUT + s_nModes) {
        OnShortcutMode(static_cast<int>(nID - IDC_TP_SHORTCUT));
        return TRUE;
    }
    if (nID >= IDC_TP_ROW && nID < IDC_TP_ROW + 10 * s_nRows) {
        // Id 8247 lies 37 past the first row id: row 3, item 7, hence mode 3. Items 1 to 3 are no
        // buttons and fall through to the base class.
        const int nRow = static_cast<int>(nID - IDC_TP_ROW) / 10, nItem = static_cast<int>(nID - IDC_TP_ROW) % 10;
        if (nItem == 0) {
            OnRowCheck(nRow);
            return TRUE;
        }
        if (nItem >= 4) {
            OnRowMode(nRow, nItem - 4);
            return TRUE;
        }
    }
    return CKwTemplateDialog::OnCommand(nID);
}

// Only the mode buttons follow the tick; the two number boxes stay editable in a row that is off.
void CTextProcDialog::OnRowCheck(int nRow)
{
    const UINT nBase = IDC_TP_ROW + 10 * static_cast<UINT>(nRow);
    const BOOL bOn = Button(nBase).GetCheck() == BST_CHECKED ? TRUE : FALSE;
    for (int k = 0; k < s_nModes; ++k) {
        CCptDrawButton& bt = Button(nBase + 4 + static_cast<UINT>(k));
        bt.EnableWindow(bOn);
        bt.repaint();
    }
}

// Sets the mode in rows that are off too, so it is already there when such a row is ticked later.
void CTextProcDialog::OnShortcutMode(int nPos)
{
    CheckMode(IDC_TP_SHORTCUT, nPos);
    for (int r = 0; r < s_nRows; ++r) CheckMode(IDC_TP_ROW + 10 * static_cast<UINT>(r) + 4, nPos);
}

void CTextProcDialog::OnRowMode(int nRow, int nPos)
{
    CheckMode(IDC_TP_ROW + 10 * static_cast<UINT>(nRow) + 4, nPos);
    // Once one row is chosen by itself, the shortcut no longer speaks for all rows, so its mark is
    // cleared.
    CheckMode(IDC_TP_SHORTCUT, -1);
}

// Puts the text back into its standard form, "50" becoming "50px". A number out of range is kept
// here and refused only by ReadSettings.
void CTextProcDialog::OnEditKillFocus(UINT nID) { ShowValue(nID, LeadingInt(Edit(nID).GetWindowText())); }

void CTextProcDialog::OnSetCurrent()
{
    if (m_pText == nullptr) return;
    // The size is taken without its sign, as the row accepts only 1 to 9999; ReadSettings puts the
    // sign back.
    const int values[s_nRows] = {
        RoundHalfAway(std::fabs(m_pText->GetCaretFontSize())),
        RoundHalfAway(m_pText->GetCaretFontWidthPer()),
        RoundHalfAway(m_pText->GetCaretFontHeightPer()),
        static_cast<int>(m_pText->GetCaretFontSpace()),
        static_cast<int>(m_pText->GetCaretFontBaseAddX()),
        static_cast<int>(m_pText->GetCaretFontBaseAddY()),
        RoundHalfAway(m_pText->GetCaretFontOrientation()),
    };
    for (int r = 0; r < s_nRows; ++r) {
        // Minimum and maximum get the same number, a starting point to widen by hand. The ticks
        // and modes are left as they are.
        ShowValue(EditID(r, 0), values[r]);
        ShowValue(EditID(r, 1), values[r]);
    }
}

void CTextProcDialog::OnPreview()
{
    // The check runs first, so its messages appear even when there is nothing to preview on.
    if (!ReadSettings() || m_pLayerCtrl == nullptr || m_pPreview == nullptr) return;
    CLayerCtrl::TextProcessValues values;
    // Needs TextProcessValues to have room for the whole of m_nValue.
    std::memcpy(values.data(), m_nValue, sizeof m_nValue);
    m_pLayerCtrl->TextProcessText(m_pPreview, values);
    // The order matters: the text is processed, then rebuilt, and only then is its frame buffer
    // handed to the picture. m_pText is not touched.
    m_pPreview->Create();
    m_pPicture->SetFrameBuffer(m_pPreview->GetFrameBuffer(), 0);
    m_pPicture->repaint();
}

void CTextProcDialog::OnOK()
{
    // A refused check returns before EndDialog, so the dialog stays open with the faulty box in
    // focus.
    if (!ReadSettings()) return;
    int* pRemembered = RememberedSettings();
    std::memcpy(pRemembered, m_nValue, sizeof m_nValue);
    // ReadSettings makes the sizes negative for a text whose font size is negative. The remembered
    // copy drops the sign, because a later dialog would otherwise show -24px and refuse it;
    // m_nValue keeps it for the opener.
    pRemembered[1] = std::abs(pRemembered[1]);
    pRemembered[2] = std::abs(pRemembered[2]);
    EndDialog(IDOK);
}

BOOL CTextProcDialog::ReadSettings()
{
    // Read into a copy: a refused check leaves the last accepted settings.
    std::array<TEXT_PROC_ROW, s_nRows> rows{};
    bool bAny = false;
    for (int r = 0; r < s_nRows; ++r) {
        const UINT nBase = IDC_TP_ROW + 10 * static_cast<UINT>(r);
        // Rows that are off are read as well, so their numbers and modes are remembered too,
        // though unchecked.
        rows[r].nEnable = Button(nBase).GetCheck() == BST_CHECKED ? 1 : 0;
        rows[r].nMode = CheckedMode(nBase + 4);
        rows[r].nMin = LeadingInt(Edit(EditID(r, 0)).GetWindowText());
        rows[r].nMax = LeadingInt(Edit(EditID(r, 1)).GetWindowText());
        bAny = bAny || rows[r].nEnable != 0;
    }
    if (!bAny) {
        AfxMessageBox(u"一つも有効ではありません。", MB_OK);
        return FALSE;
    }
    for (int r = 0; r < s_nRows; ++r) {
        if (rows[r].nEnable == 0) continue;
        const auto& def = s_textProcRows[r];
        const auto outside = [&def](int n) { return n < def.nLow || n > def.nHigh; };
        // 0 can mean "no failure" because the ids of the boxes begin above 8210. Only the first
        // fault is reported, the minimum before the maximum and the range before the order of the
        // two.
        UINT nFailed = 0;
        const char16_t* pszMessage = def.pszRange;
        if (outside(rows[r].nMin))
            nFailed = EditID(r, 0);
        else if (outside(rows[r].nMax))
            nFailed = EditID(r, 1);
        else if (rows[r].nMin > rows[r].nMax) {
            nFailed = EditID(r, 0);
            pszMessage = u"最小値が最大値をオーバーしています。";
        }
        if (nFailed != 0) {
            AfxMessageBox(pszMessage, MB_OK);
            FocusEdit(nFailed);
            return FALSE;
        }
    }
    // Comes after the range check, which would refuse negative sizes. 20 and 30 become -20 and
    // -30, so the pair stays ordered by magnitude, not by value.
    if (m_pText != nullptr && m_pText->GetCaretFontSize() < 0) {
        rows[0].nMin = -rows[0].nMin;
        rows[0].nMax = -rows[0].nMax;
    }
    std::memcpy(m_nValue, rows.data(), sizeof m_nValue);
    return TRUE;
}

bool CTextProcDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Finds the box by its inner field, as that is what holds the focus. The event then goes on to
    // the base class.
    if (pEvent->type() == QEvent::FocusOut) {
        for (int r = 0; r < s_nRows; ++r)
            for (int s = 0; s < 2; ++s)
                if (Edit(EditID(r, s)).GetField() == pWatched) OnEditKillFocus(EditID(r, s));
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}

void CTextProcDialog::ShowValue(UINT nID, int nValue)
{
    // The row gives the unit: id 8221 is the minimum of row 1, so 120 shows as "120%".
    const int nRow = static_cast<int>(nID - IDC_TP_ROW) / 10;
    CCptDrawEdit& ed = Edit(nID);
    SetEditTextFormat(&ed, u"%d%s", nValue, s_textProcRows[nRow].pszUnit);
    ed.SetSel(0, -1);
    ed.ScrollCaret();
}

void CTextProcDialog::FocusEdit(UINT nID)
{
    CCptDrawEdit& ed = Edit(nID);
    if (QWidget* pField = ed.GetField()) pField->setFocus(Qt::OtherFocusReason);
    // Selects the whole text, so typing replaces the refused number together with its unit.
    ed.SetSel(0, -1);
}

// Returns -1 when no button of the group is checked.
int CTextProcDialog::CheckedMode(UINT nFirstID) const
{
    for (int k = 0; k < s_nModes; ++k)
        if (Button(nFirstID + static_cast<UINT>(k)).GetCheck() == BST_CHECKED) return k;
    return -1;
}

// A position outside the list, such as -1, clears the whole group.
void CTextProcDialog::CheckMode(UINT nFirstID, int nPos)
{
    for (int k = 0; k < s_nModes; ++k)
        Button(nFirstID + static_cast<UINT>(k)).SetCheck(k == nPos ? BST_CHECKED : BST_UNCHECKED);
}
