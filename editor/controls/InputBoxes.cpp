/*
 * Builds the editor's small input boxes for numbers, text, list and radio choices, dates and tags,
 * and moves values between their members and their controls. The members are filled before the box
 * opens; OnInitDialog places the controls and loads them, and OnOK reads them back and ends the
 * dialog, or returns early to keep the box open when an entry is refused. The number boxes share
 * helpers that tie an edit to its spin, and two list boxes share a base. Handlers refer back to
 * the dialog and its rows, so these must stay in place while the controls can notify.
 */
#include "editor/controls/InputBoxes.h"

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/LayoutUnits.h"
#include "platform/CodePage.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QDateTime>
#include <QLineEdit>
#include <QCalendarWidget>
#include <QLocale>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char16_t* kFace = u"Meiryo UI";
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;

void Place(CKwTemplateDialog& dlg, CWnd& wnd, int nID, const char16_t* pszText, int x, int y, int cx, int cy,
           bool bVisible = true)
{
    wnd.SetDlgCtrlID(nID);
    if (pszText != nullptr)
        wnd.SetWindowText(CString(pszText));
    wnd.setFont(dlg.font());
    // PlaceItem takes edges, not sizes: x 48 with a width of 43 becomes a right edge of 91.
    dlg.PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
    wnd.setVisible(bVisible);
}

// OK and Cancel of a box, routed to its OnOK and OnCancel.
void PlaceButtons(CKwTemplateDialog& dlg, CCptDrawButton& ok, CCptDrawButton& cancel, int x1, int x2, int y, int cx,
                  int cy)
{
    Place(dlg, ok, IDOK, u"OK", x1, y, cx, cy);
    Place(dlg, cancel, IDCANCEL, u"キャンセル", x2, y, cx, cy);
    // Both handlers keep a reference to the dialog. That holds because the buttons passed in are
    // members of the box itself and go away with it.
    ok.SetNotifyHandler([&dlg](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED)
            dlg.OnCommand(IDOK);
    });
    cancel.SetNotifyHandler([&dlg](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED)
            dlg.OnCommand(IDCANCEL);
    });
    dlg.SetDefID(IDOK);
}

void SetTitle(QWidget& wnd, const CString& str)
{
    wnd.setWindowTitle(QString::fromUtf16(str.GetString(), str.GetLength()));
}

std::string Shortest(double d)
{
    char sz[64];
    // Six significant digits at most and no trailing zeros, so a bound of 100.0 reads as 100 in
    // the range message.
    std::snprintf(sz, sizeof sz, "%g", d);
    return sz;
}

// The text as a whole number; false for anything else, as the framework's
// number exchange refuses it.
bool ParseDouble(const CString& strText, double& dValue)
{
    // dValue is written on success only, so a caller's starting value survives a false.
    const std::string s = strText.ToUtf8();
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return false;
    char* pEnd = nullptr;
    const double d = std::strtod(p, &pEnd);
    while (*pEnd == ' ' || *pEnd == '\t')
        ++pEnd;
    // pEnd equal to p means that no number was read. A rest such as the px in 12px is refused, and
    // so are nan, inf and 1e999, which overflows to infinity. Blanks around the number are fine.
    if (pEnd == p || *pEnd != '\0' || !std::isfinite(d))
        return false;
    dValue = d;
    return true;
}

CString FormatDouble(double d)
{
    // As the framework writes a double into an edit: the shortest form that
    // reads back the same.
    char sz[64];
    // 0.1 is done at 6 digits; 1234567.5 fails at 6 and 7 and stops at 8. Seventeen digits are
    // enough for any finite double, so the loop ends with a form that reads back the same.
    for (int nDigits = 6; nDigits <= 17; ++nDigits) {
        std::snprintf(sz, sizeof sz, "%.*g", nDigits, d);
        if (std::strtod(sz, nullptr) == d)
            break;
    }
    return CString(sz);
}

// Up and Down in a number edit step its spin.
class CArrowKeys : public QObject {
public:
    // The parent owns the filter: made with the edit's field as parent, it is deleted together
    // with that field.
    CArrowKeys(QObject* pParent, std::function<void(int)> fnStep) : QObject(pParent), m_fnStep(std::move(fnStep)) {}

protected:
    bool eventFilter(QObject* pObj, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::KeyPress) {
            const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
            if (nKey == Qt::Key_Up || nKey == Qt::Key_Down) {
                m_fnStep(nKey == Qt::Key_Up ? 1 : -1);
                // Reports the key as handled, so the field doesn't act on it as well.
                return true;
            }
        }
        return QObject::eventFilter(pObj, pEvent);
    }

private:
    std::function<void(int)> m_fnStep;
};

void SyncSpinFromEdit(KwNumberRow& row)
{
    double d = 0;
    // Text that isn't a number leaves the spin where it was. The value is clamped before the cast,
    // which then cuts the fraction: with a range of 0 to 100, 250 becomes 100 and 7.9 becomes 7.
    if (ParseDouble(row.pEdit->GetWindowText(), d))
        row.pSpin->SetPos32(static_cast<int>(std::clamp(d, double(row.nLower), double(row.nUpper))));
}

void WriteSpinToEdit(KwNumberRow& row, int nPos)
{
    // The arrow keys pass position plus step, which may lie one outside the range: Up at an upper
    // end of 100 asks for 101 and gets 100.
    nPos = std::clamp(nPos, row.nLower, row.nUpper);
    row.pSpin->SetPos32(nPos);
    CString str;
    str.Format(u"%d", nPos);
    row.pEdit->SetWindowText(str);
}

void InitNumberRow(CKwTemplateDialog& dlg, KwNumberRow& row, CCptDrawEdit& edit, CCptDrawSpinButtonCtrl& spin,
                   double dValue, double dMin, double dMax)
{
    // The handlers below capture row by reference, so it must keep its address as long as the
    // controls live; the boxes hold their rows as members.
    row.pEdit = &edit;
    row.pSpin = &spin;
    if (auto* pLine = qobject_cast<QLineEdit*>(edit.GetField()); pLine != nullptr)
        pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The edit shows the full double while the spin knows whole numbers only. An untouched 2.5 is
    // therefore read back as 2.5, but one step up turns it into 3: the spin takes 2 from the text
    // and adds 1.
    edit.SetWindowText(FormatDouble(dValue));
    NumberSpinRange(dMin, dMax, row.nLower, row.nUpper);
    spin.SetRange32(row.nLower, row.nUpper);
    edit.DetachInputMethod();
    // The attached buddy: the arrows, and the arrow keys in the edit, step
    // from the edit's number and write their integer back without
    // separators.
    spin.SetNotifyHandler([&row, &dlg](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS)
            return;
        // The spin first takes over the typed number, so the step counts from what the operator
        // sees. UDN_DELTAPOS announces a move before it is made, so the new position is read on
        // the next pass of the event loop. With dlg as the timer's context, a pending call is
        // dropped if the dialog is destroyed first.
        SyncSpinFromEdit(row);
        QTimer::singleShot(0, &dlg, [&row] { WriteSpinToEdit(row, row.pSpin->GetPos32()); });
    });
    // The keys send no spin notification here; they do the same read, step and write directly.
    auto* pKeys = new CArrowKeys(edit.GetField(), [&row](int nStep) {
        SyncSpinFromEdit(row);
        WriteSpinToEdit(row, row.pSpin->GetPos32() + nStep);
    });
    edit.GetField()->installEventFilter(pKeys);
}

// The number exchange and range check out of one row; on failure the edit
// is focused and the box stays open.
bool ReadNumberRow(const KwNumberRow& row, double dMin, double dMax, double& dValue)
{
    return KwReadNumberField(*row.pEdit, dMin, dMax, dValue);
}

bool StartsWithNoCase(const CString& strItem, const CString& strPrefix)
{
    // Tested first because the comparison reads as many characters of the item as the prefix has.
    // An empty prefix matches any item.
    if (strItem.GetLength() < strPrefix.GetLength())
        return false;
    return QString::fromUtf16(strItem.GetString(), strPrefix.GetLength())
               .compare(QString::fromUtf16(strPrefix.GetString(), strPrefix.GetLength()), Qt::CaseInsensitive) == 0;
}

} // namespace

bool KwReadNumberField(CEdit& edit, double dMin, double dMax, double& dValue)
{
    // Parsed into a local, so dValue changes only when the number has passed both tests. Each
    // failure shows its message and puts the focus back into the edit before returning false.
    double d = 0;
    if (!ParseDouble(edit.GetWindowText(), d)) {
        KwFrameworkMessageBox(CString(u"数値を入力してください。"), MB_OK);
        edit.setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Both ends belong to the range: with 0 to 100, 100 passes and 100.5 brings the message.
    if (d < dMin || d > dMax) {
        CString str;
        str.Format(u"%s から %s までの数値を入力してください。", CString(Shortest(dMin)).GetString(),
                   CString(Shortest(dMax)).GetString());
        KwFrameworkMessageBox(str, MB_OK);
        edit.setFocus(Qt::OtherFocusReason);
        return false;
    }
    dValue = d;
    return true;
}

void NumberSpinRange(double dMin, double dMax, int& nLower, int& nUpper)
{
    // Casting a double outside the range of int is undefined, so it is clamped first: 1e12 becomes
    // 2147483647.
    auto to32 = [](double d) {
        return static_cast<int>(std::clamp(d, double(std::numeric_limits<int>::min()),
                                           double(std::numeric_limits<int>::max())));
    };
    // The spin must stay on whole numbers inside the limits, but trunc goes towards zero. That
    // leads out of the range for a positive minimum and a negative maximum, so these move one
    // further: 0.5 to 9.5 gives 1 to 9, and -9.5 to -0.5 gives -9 to -1.
    double dLow = std::trunc(dMin);
    if (dMin > 0 && dLow != dMin)
        dLow += 1;
    double dHigh = std::trunc(dMax);
    if (dMax < 0 && dHigh != dMax)
        dHigh -= 1;
    nLower = to32(dLow);
    nUpper = to32(dHigh);
}

int ListBoxSelectPrefix(CListBox& list, int nStartAfter, const CString& strPrefix)
{
    const int nCount = list.GetCount();
    // Starts one after nStartAfter and tries that item last: with three items and a start of 0 the
    // order is 1, 2, 0. A start of -1 begins at the first item. In an empty list the loop never
    // runs, so there is no division by zero, and without a match the selection isn't touched.
    for (int k = 1; k <= nCount; ++k) {
        const int i = (nStartAfter + k) % nCount;
        CString str;
        list.GetText(i, str);
        if (StartsWithNoCase(str, strPrefix)) {
            list.SetCurSel(i);
            return i;
        }
    }
    return -1;
}

bool IsShiftJisText(const CString& strText)
{
    // A character that code page 932 can't hold doesn't come back as itself, so comparing the text
    // after the round trip finds it without a table of permitted characters.
    const std::string bytes = kw::Utf16ToCp932(strText.str());
    return kw::Cp932ToUtf16(bytes) == strText.str();
}

// ---- Number boxes ----------------------------------------------------------

CNumberInput::CNumberInput(QWidget* pParent)
    : CKwTemplateDialog(201, CSize(130, 63), kFace, 9, pParent), m_stComment(this), m_btnDefault(this),
      m_edValue(this), m_spin(this), m_stUnit(this), m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("数値入力"));
}

CNumberInput::~CNumberInput() = default;

BOOL CNumberInput::OnInitDialog()
{
    Place(*this, m_stComment, 1101, u"ここにコメントが表示されいます。", 6, 6, 120, 9);
    // Placed hidden; whether it shows is decided below by m_bShowDefault.
    Place(*this, m_btnDefault, 1133, u"デフォルト", 6, 21, 39, 12, false);
    // The spin attaches on the edit's right end and the edit gives up that
    // end to it, as the template's auto-buddy does: the right-aligned
    // number is never drawn under the arrows (a short one hid wholly).
    Place(*this, m_edValue, 1102, nullptr, 48, 21, 52 - 9, 12);
    Place(*this, m_stUnit, 1104, u"単位", 102, 21, 24, 12);
    Place(*this, m_spin, 1103, nullptr, 100 - 9, 21, 9, 12);
    PlaceButtons(*this, m_btnOK, m_btnCancel, 18, 72, 42, 50, 14);
    // Replaces the template's placeholder texts, even when the member is empty, so these never
    // reach the operator.
    m_stComment.SetWindowText(m_strComment);
    m_stUnit.SetWindowText(m_strUnit);
    InitNumberRow(*this, m_row, m_edValue, m_spin, m_dValue, m_dMin, m_dMax);
    m_btnDefault.setVisible(m_bShowDefault != 0);
    m_btnDefault.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode != BN_CLICKED)
            return;
        // Goes into the edit only. The member value still changes through OnOK alone, with the
        // same range check as a typed number.
        CString str;
        str.Format(u"%d", m_nDefault);
        m_edValue.SetWindowText(str);
    });
    SetInitialFocus(&m_edValue);
    return TRUE;
}

void CNumberInput::OnOK()
{
    double d = 0;
    // On a refusal nothing has been stored yet and the box stays open, so m_dValue keeps the
    // number it was opened with.
    if (!ReadNumberRow(m_row, m_dMin, m_dMax, d))
        return;
    m_strComment = m_stComment.GetWindowText();
    m_strUnit = m_stUnit.GetWindowText();
    m_dValue = d;
    EndDialog(IDOK);
}

CNumber2Input::CNumber2Input(QWidget* pParent)
    : CKwTemplateDialog(202, CSize(130, 75), kFace, 9, pParent), m_stComment(this), m_stName{CCptDrawStatic(this, SS_RIGHT), CCptDrawStatic(this, SS_RIGHT)},
      m_edValue{CCptDrawEdit(this), CCptDrawEdit(this)}, m_spin{CCptDrawSpinButtonCtrl(this), CCptDrawSpinButtonCtrl(this)},
      m_stUnit{CCptDrawStatic(this), CCptDrawStatic(this)}, m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("数値入力"));
}

CNumber2Input::~CNumber2Input() = default;

BOOL CNumber2Input::OnInitDialog()
{
    Place(*this, m_stComment, 1101, u"ここにコメントが表示されいます。", 6, 6, 120, 9);
    const char16_t* names[2] = {u"名前1", u"名前2"};
    const char16_t* units[2] = {u"単位1", u"単位2"};
    for (int i = 0; i < 2; ++i) {
        // The two rows lie 15 units apart, at 21 and 36. Control numbers run in pairs by kind, so
        // row i has its name at 1105 + i, its edit at 1107 + i, its spin at 1109 + i and its unit
        // at 1111 + i.
        const int y = 21 + 15 * i;
        Place(*this, m_stName[i], 1105 + i, names[i], 18, y, 27, 12);
        // Each edit gives up its right end to its spin, as in the one-number box.
        Place(*this, m_edValue[i], 1107 + i, nullptr, 48, y, 52 - 11, 12);
        Place(*this, m_spin[i], 1109 + i, nullptr, 100 - 11, y, 11, 12);
        Place(*this, m_stUnit[i], 1111 + i, units[i], 102, y, 24, 12);
        m_stName[i].SetWindowText(m_strName[i]);
        m_stUnit[i].SetWindowText(m_strUnit[i]);
        InitNumberRow(*this, m_row[i], m_edValue[i], m_spin[i], m_dValue[i], m_dMin[i], m_dMax[i]);
    }
    m_stComment.SetWindowText(m_strComment);
    PlaceButtons(*this, m_btnOK, m_btnCancel, 15, 69, 54, 50, 14);
    SetInitialFocus(&m_edValue[0]);
    return TRUE;
}

void CNumber2Input::OnOK()
{
    double d[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Both rows are checked before either is stored. The first bad one shows its message and
        // ends the attempt, so a valid first number is never taken over without the second.
        if (!ReadNumberRow(m_row[i], m_dMin[i], m_dMax[i], d[i]))
            return;
    }
    m_dValue[0] = d[0];
    m_dValue[1] = d[1];
    EndDialog(IDOK);
}

// ---- Text box --------------------------------------------------------------

CTextInput::CTextInput(QWidget* pParent)
    : CKwTemplateDialog(203, CSize(130, 63), kFace, 9, pParent), m_stComment(this), m_edText(this), m_btnOK(this),
      m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("文字列入力"));
}

CTextInput::~CTextInput() = default;

BOOL CTextInput::OnInitDialog()
{
    Place(*this, m_stComment, 1113, u"ここにコメントが表示されいます。", 6, 6, 120, 9);
    Place(*this, m_edText, 1114, nullptr, 6, 21, 117, 12);
    PlaceButtons(*this, m_btnOK, m_btnCancel, 18, 72, 42, 50, 14);
    m_stComment.SetWindowText(m_strComment);
    m_edText.SetWindowText(m_strText);
    // An empty caption keeps the title set in the constructor.
    if (!m_strCaption.IsEmpty())
        SetTitle(*this, m_strCaption);
    // A limit of 0 means none. Larger values are capped so that the cast to int can't turn
    // negative, and Qt cuts a starting text that is already longer than the limit.
    if (m_nLimitText != 0) {
        if (auto* pLine = qobject_cast<QLineEdit*>(m_edText.GetField()); pLine != nullptr)
            pLine->setMaxLength(static_cast<int>(std::min<uint32_t>(m_nLimitText, 0x7FFFFFFE)));
    }
    SetInitialFocus(&m_edText);
    return TRUE;
}

void CTextInput::OnOK()
{
    m_strComment = m_stComment.GetWindowText();
    m_strText = m_edText.GetWindowText();
    // Without this flag any text is accepted, and m_bCheckShiftJIS is looked at only when it is
    // set. The file name test comes first, so a text that fails both shows just that message.
    if (m_bCheckFileName != 0) {
        const char16_t* pszError = nullptr;
        if (CheckFileName(m_strText) != 0)
            pszError = u"ファイル名には不正な文字を使用しています。";
        else if (m_bCheckShiftJIS != 0 && !IsShiftJisText(m_strText))
            pszError = u"使用出来ない文字が含まれています。Shift_JISで利用可能な文字のみ使用してください。";
        if (pszError != nullptr) {
            KwFrameworkMessageBox(CString(pszError), MB_OK);
            // Selects the whole text, so the next thing typed replaces the refused name.
            m_edText.SetSel(0, -1);
            m_edText.ScrollCaret();
            m_edText.setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    EndDialog(IDOK);
}

// ---- List boxes ------------------------------------------------------------

CKwListBoxDialog::CKwListBoxDialog(QWidget* pParent)
    : CKwTemplateDialog(204, CSize(124, 126), kFace, 9, pParent), m_list(this, LBS_NOTIFY), m_btnOK(this),
      m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("リスト選択"));
}

CKwListBoxDialog::~CKwListBoxDialog() = default;

void CKwListBoxDialog::MakeControls()
{
    // Shared by both list boxes, which call it first in OnInitDialog; until then the list and
    // buttons have no place, number or handler.
    Place(*this, m_list, 1116, nullptr, 3, 3, 117, 99);
    PlaceButtons(*this, m_btnOK, m_btnCancel, 9, 63, 108, 50, 14);
}

CListInput::CListInput(QWidget* pParent) : CKwListBoxDialog(pParent) {}
CListInput::~CListInput() = default;

BOOL CListInput::OnInitDialog()
{
    MakeControls();
    SetInitialFocus(&m_list);
    if (!m_strCaption.IsEmpty())
        SetTitle(*this, m_strCaption);
    if (m_pItems == nullptr)
        return TRUE;
    m_list.ResetContent();
    for (const CString& str : *m_pItems)
        m_list.AddString(str.GetString());
    // Selected by index first; the prefix search below overrides this when it finds an item and
    // leaves it standing when it doesn't.
    m_list.SetCurSel(m_nSelect);
    // The list's own prefix search from the first item on: it looks from
    // the second item and wraps round to the first.
    if (!m_strSelect.IsEmpty() && m_list.GetCount() > 0)
        ListBoxSelectPrefix(m_list, 0, m_strSelect);
    return TRUE;
}

void CListInput::OnOK()
{
    m_nSelect = m_list.GetCurSel();
    // Without a selection OK does nothing and the box stays open; the sibling box below shows a
    // message instead.
    if (m_nSelect < 0)
        return;
    // The text comes from the caller's array where the index fits, and from the list itself when
    // there is no array or it has become shorter.
    if (m_pItems != nullptr && m_nSelect < static_cast<int>(m_pItems->size()))
        m_strSelect = (*m_pItems)[static_cast<size_t>(m_nSelect)];
    else
        m_list.GetText(m_nSelect, m_strSelect);
    EndDialog(IDOK);
}

CSelectInput::CSelectInput(QWidget* pParent) : CKwListBoxDialog(pParent) {}
CSelectInput::~CSelectInput() = default;

BOOL CSelectInput::OnInitDialog()
{
    MakeControls();
    // The items are this box's own member, so there is no null case as in the other list box.
    m_list.ResetContent();
    for (const CString& str : m_arrItems)
        m_list.AddString(str.GetString());
    m_list.SetCurSel(m_nSelect);
    // No initial focus is set (the framework's answer 0); TRUE only says the
    // window was made.
    return TRUE;
}

void CSelectInput::OnOK()
{
    m_nSelect = m_list.GetCurSel();
    // GetCurSel answers -1 without a selection, and the box stays open until an item is picked or
    // Cancel is pressed.
    if (m_nSelect < 0) {
        KwFrameworkMessageBox(CString(u"選択されていません"), MB_OK);
        return;
    }
    EndDialog(IDOK);
}

// ---- Radio box -------------------------------------------------------------

CRadioInput::CRadioInput(QWidget* pParent)
    : CKwTemplateDialog(205, CSize(123, 96), kFace, 9, pParent), m_stComment(this),
      m_radio{CCptDrawButton(this, BS_AUTORADIOBUTTON), CCptDrawButton(this, BS_AUTORADIOBUTTON),
              CCptDrawButton(this, BS_AUTORADIOBUTTON), CCptDrawButton(this, BS_AUTORADIOBUTTON)},
      m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("Dialog"));
}

CRadioInput::~CRadioInput() = default;

BOOL CRadioInput::OnInitDialog()
{
    Place(*this, m_stComment, 1117, u"HD1080 から SD4:3 に変換します。", 6, 6, 111, 12);
    const char16_t* items[4] = {u"ラジオ項目１", u"ラジオ項目２", u"ラジオ項目２", u"ラジオ項目２"};
    const int ys[4] = {21, 33, 48, 60};
    for (int i = 0; i < 4; ++i) {
        Place(*this, m_radio[i], 1118 + i, items[i], 6, ys[i], 52, 10);
        // One group: a click switches the others off.
        m_radio[i].SetNotifyHandler([this, i](CWnd*, UINT nCode) {
            if (nCode != BN_CLICKED)
                return;
            for (int j = 0; j < 4; ++j)
                m_radio[j].SetCheck(j == i ? BST_CHECKED : BST_UNCHECKED);
        });
    }
    PlaceButtons(*this, m_btnOK, m_btnCancel, 6, 60, 75, 50, 14);

    SetTitle(*this, m_strCaption);
    m_stComment.SetWindowText(m_strComment);
    for (int i = 0; i < 4; ++i)
        m_radio[i].SetWindowText(m_strItem[i]);

    // From here the template positions are replaced by the editor's cell grid, because the height
    // depends on how many items have a text. With margins of 4, a cell width of 20 and a row
    // height of 24, two shown items lie at 36 and 64, the buttons at 92, and the box becomes 180 ×
    // 124.
    const int mx = g_nMarginX;
    const int my = g_nMarginY;
    const int cw = g_nCellWidth;
    const int rh = g_nRowHeight;
    m_stComment.setGeometry(2 * mx, 2 * my, 8 * cw - mx, rh);
    int y = rh + 3 * my;
    CCptDrawButton* pFirstShown = nullptr;
    for (auto& radio : m_radio) {
        // An item without text is hidden and y isn't moved on, so the next one closes the gap.
        if (radio.GetWindowText().IsEmpty()) {
            radio.setVisible(false);
            continue;
        }
        radio.setGeometry(2 * mx, y, 8 * cw - mx, rh);
        y += rh + my;
        if (pFirstShown == nullptr)
            pFirstShown = &radio;
    }
    m_btnOK.setGeometry(2 * mx, y, 4 * cw, rh);
    m_btnCancel.setGeometry(4 * cw + 3 * mx, y, 4 * cw, rh);
    resize(8 * cw + 5 * mx, y + rh + 2 * my);

    // The first item the operator can see is on, never a hidden one.
    if (pFirstShown != nullptr) {
        pFirstShown->SetCheck(BST_CHECKED);
        SetInitialFocus(pFirstShown);
    }
    return TRUE;
}

void CRadioInput::OnOK()
{
    for (int i = 0; i < 4; ++i) {
        // The click handler leaves one radio on, so the first checked one is the answer. With none
        // checked, as when all four are hidden, m_nResult keeps its earlier value.
        if (m_radio[i].GetCheck() == BST_CHECKED) {
            m_nResult = m_nValue[i];
            break;
        }
    }
    EndDialog(IDOK);
}

// ---- Text viewer -----------------------------------------------------------

CTextOutput::CTextOutput(QWidget* pParent)
    : CKwTemplateDialog(284, CSize(150, 75), kFace, 9, pParent), m_edText(this, ES_MULTILINE | ES_READONLY)
{
    setWindowTitle(QStringLiteral("テキスト"));
}

CTextOutput::~CTextOutput() = default;

BOOL CTextOutput::OnInitDialog()
{
    Place(*this, m_edText, 1250, nullptr, 0, 0, 150, 75);
    m_edText.SetReadOnly(TRUE);
    m_edText.SetWindowText(m_strText);
    // The template position only serves as a start; the edit then fills the whole client area, and
    // resizeEvent keeps it so.
    m_edText.setGeometry(rect());
    return TRUE;
}

void CTextOutput::resizeEvent(QResizeEvent* pEvent)
{
    CKwTemplateDialog::resizeEvent(pEvent);
    m_edText.setGeometry(rect());
}

// ---- Date and time ---------------------------------------------------------

QString DateTimePickerFormatToQt(const CString& strFormat)
{
    const std::u16string& s = strFormat.str();
    QString out;
    // Works through the format one run of equal letters at a time, since the length of a run
    // chooses the form: "tt hh:mm" gives AP, hh and mm, with the blank and the colon copied
    // between them.
    for (size_t i = 0; i < s.size();) {
        const char16_t ch = s[i];
        if (ch == u'\'') {
            // Quoted text is copied with its quotes, so letters inside it are never taken for
            // fields. Without a closing quote the rest of the format is copied as it stands.
            const size_t nEnd = s.find(u'\'', i + 1);
            const size_t nStop = nEnd == std::u16string::npos ? s.size() : nEnd + 1;
            out += QString::fromUtf16(s.data() + i, static_cast<qsizetype>(nStop - i));
            i = nStop;
            continue;
        }
        size_t n = 1;
        while (i + n < s.size() && s[i + n] == ch)
            ++n;
        switch (ch) {
        // One to four letters mean the same in both notations, from the bare number to the full
        // name; longer runs are cut to four because Qt would read the surplus as a further field.
        case u'd': out += QString(static_cast<qsizetype>(std::min<size_t>(n, 4)), QChar('d')); break;
        case u'M': out += QString(static_cast<qsizetype>(std::min<size_t>(n, 4)), QChar('M')); break;
        // Qt has only a two-digit and a four-digit year, so y becomes yy and yyy becomes yyyy.
        case u'y': out += n >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy"); break;
        case u'h': out += n >= 2 ? QStringLiteral("hh") : QStringLiteral("h"); break;
        case u'H': out += n >= 2 ? QStringLiteral("HH") : QStringLiteral("H"); break;
        case u'm': out += n >= 2 ? QStringLiteral("mm") : QStringLiteral("m"); break;
        case u's': out += n >= 2 ? QStringLiteral("ss") : QStringLiteral("s"); break;
        // A run of any length gives one AP, which also makes Qt show h and hh on the 12-hour
        // clock.
        case u't': out += QStringLiteral("AP"); break;
        default:
            // Letters the toolkit would read as fields are quoted.
            if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'))
                out += QLatin1Char('\'') + QString::fromUtf16(s.data() + i, static_cast<qsizetype>(n)) + QLatin1Char('\'');
            else
                out += QString::fromUtf16(s.data() + i, static_cast<qsizetype>(n));
        }
        i += n;
    }
    return out;
}

CDateTimeInput::CDateTimeInput(QWidget* pParent)
    : CKwTemplateDialog(294, CSize(146, 50), kFace, 9, pParent), m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("日時選択"));
    // Both fields are children of the dialog, so Qt deletes them with it and the destructor has
    // nothing to do.
    m_pDate = new QDateEdit(this);
    m_pTime = new QTimeEdit(this);
}

CDateTimeInput::~CDateTimeInput() = default;

BOOL CDateTimeInput::OnInitDialog()
{
    // These are plain Qt widgets without a control number of their own, so the object name carries
    // it.
    m_pDate->setObjectName(QStringLiteral("1131"));
    m_pTime->setObjectName(QStringLiteral("1132"));
    m_pDate->setFont(font());
    m_pTime->setFont(font());
    PlaceItem(m_pDate, RECT{7, 7, 84, 18});
    PlaceItem(m_pTime, RECT{90, 6, 138, 18});
    m_pDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pDate->setCalendarPopup(true);
    // The time value starts at 1970: no earlier date can be chosen.
    const QDate first(1970, 1, 1);
    m_pDate->setMinimumDate(first);
    // The system's words whatever the process's locale: Japanese month and
    // day names in the field and in its month calendar.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    m_pDate->setLocale(japanese);
    if (QCalendarWidget* pCalendar = m_pDate->calendarWidget()) pCalendar->setLocale(japanese);
    // The Japanese long date and H:mm:ss are the defaults; a format given by the caller replaces
    // either one.
    m_pDate->setDisplayFormat(japanese.dateFormat(QLocale::LongFormat));
    m_pTime->setDisplayFormat(QStringLiteral("H:mm:ss"));
    if (!m_strDateFormat.IsEmpty())
        m_pDate->setDisplayFormat(DateTimePickerFormatToQt(m_strDateFormat));
    if (!m_strTimeFormat.IsEmpty())
        m_pTime->setDisplayFormat(DateTimePickerFormatToQt(m_strTimeFormat));
    // Seconds since 1970 are shown in local time, and OnOK converts back from local time, so an
    // unchanged entry returns the same value. At nine hours ahead of UTC, 0 appears as 09:00 on 1
    // January 1970.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(m_time);
    m_pDate->setDate(when.date());
    m_pTime->setTime(when.time());
    PlaceButtons(*this, m_btnOK, m_btnCancel, 36, 90, 30, 48, 12);
    return TRUE;
}

void CDateTimeInput::OnOK()
{
    const QDate date = m_pDate->date();
    const QTime time = m_pTime->time();
    // Seconds the format doesn't show are stored as 0, as the operator can't see them: 10:20:45
    // under HH:mm returns 10:20:00. The default format shows seconds, so an empty one keeps them.
    const bool bSeconds = m_strTimeFormat.IsEmpty() || m_strTimeFormat.Find(u's') >= 0;
    const QDateTime when(date, QTime(time.hour(), time.minute(), bSeconds ? time.second() : 0), Qt::LocalTime);
    m_time = when.toSecsSinceEpoch();
    EndDialog(IDOK);
}

// ---- Tag list --------------------------------------------------------------

CTagListInput::CTagListInput(QWidget* pParent)
    : CKwTemplateDialog(302, CSize(195, 197), kFace, 9, pParent), m_stComment(this), m_edText(this), m_list(this),
      m_btnOK(this), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("タグ名変更"));
}

CTagListInput::~CTagListInput() = default;

BOOL CTagListInput::OnInitDialog()
{
    Place(*this, m_stComment, 1113, u"新しいタイトルを入力してください", 6, 6, 182, 9);
    Place(*this, m_edText, 1114, nullptr, 6, 21, 182, 12);
    Place(*this, m_list, 1115, nullptr, 6, 36, 182, 138);
    PlaceButtons(*this, m_btnOK, m_btnCancel, 85, 138, 178, 50, 14);
    m_edText.SetWindowText(m_strText);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Widths follow the screen scale: at 1.5 the columns are 120 and 180 wide.
    m_list.InsertColumn(0, CString(u"タグ名"), LVCFMT_LEFT, static_cast<int>(80 * g_dScaleX));
    m_list.InsertColumn(1, CString(u"コメント"), LVCFMT_LEFT, static_cast<int>(120 * g_dScaleX));
    for (size_t i = 0; i < m_arrTagName.size(); ++i) {
        const int nRow = m_list.InsertItem(static_cast<int>(i), m_arrTagName[i]);
        // A shorter comment array is the caller's error, reported as the
        // string array reports an index outside it.
        m_list.SetItemText(nRow, 1, m_arrTagComment.at(i));
    }
    // A double click goes to the child widget under the pointer, so the filter sits on the list's
    // children as well as on the list. It covers only children that exist now, which is why it is
    // installed after the rows and columns are made. An event seen twice does no harm, as the same
    // name is written again.
    m_list.installEventFilter(this);
    for (QWidget* pChild : m_list.findChildren<QWidget*>())
        pChild->installEventFilter(this);
    SetInitialFocus(&m_edText);
    return TRUE;
}

void CTagListInput::OnDblClkList()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        // Copies the name of the first selected row into the edit and leaves the box open, so it
        // can still be changed before OK. Without a selection the edit keeps its text.
        if (m_list.GetItemState(i, LVIS_SELECTED) != 0) {
            m_edText.SetWindowText(m_list.GetItemText(i, 0));
            return;
        }
    }
}

bool CTagListInput::eventFilter(QObject* pObj, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::MouseButtonDblClick) {
        // The list's own handling selects the row first.
        QTimer::singleShot(0, this, [this] { OnDblClkList(); });
    }
    // The event is passed on, so the list's own handling still takes place.
    return CKwTemplateDialog::eventFilter(pObj, pEvent);
}

void CTagListInput::OnOK()
{
    // Taken as typed: no check is made, and an empty name also closes the box with OK.
    m_strText = m_edText.GetWindowText();
    EndDialog(IDOK);
}
