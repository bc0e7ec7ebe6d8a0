#include "editor/autotext/AutotextSettingTargetDialog.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <ctime>

#include "editor/controls/InputBoxes.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_TARGET_OBJECT = 9201;
constexpr UINT IDC_TARGET_TYPE = 9204;
constexpr UINT IDC_TARGET_FORMAT = 9206;
constexpr UINT IDC_TARGET_INSERT = 9208;
constexpr UINT IDC_TARGET_RESULT = 9210;
constexpr UINT IDC_TARGET_SOURCE = 9234;
constexpr UINT IDC_TARGET_SOURCE2 = 9245;

// Which types show a control: bit t for type t; kTargetAll for every type.
constexpr unsigned kTargetAll = ~0u;
constexpr unsigned kTargetText = 0x1E;   // 1 to 4
constexpr unsigned kTargetNumber = 0x04;
constexpr unsigned kTargetDates = 0x18;  // 3 and 4
constexpr unsigned kTargetDate = 0x08;
constexpr unsigned kTargetPeriod = 0x10;

enum class ETargetKind { Static, Member };

struct CTargetItem {
    UINT nID;
    ETargetKind kind;
    const char16_t* pszText;
    unsigned nTypes;
    int x, y, cx, cy;
};

// Dialog 293, 218 x 218 dialog units. The number rows and the date rows
// share the area below the result; only one group shows at a time.
constexpr CTargetItem s_targetItems[] = {
    {9202, ETargetKind::Static, u"対象", kTargetAll, 7, 9, 40, 8},
    {IDC_TARGET_OBJECT, ETargetKind::Member, nullptr, kTargetAll, 50, 7, 161, 12},
    {9203, ETargetKind::Static, u"データ種類", kTargetAll, 7, 25, 42, 8},
    {IDC_TARGET_TYPE, ETargetKind::Member, nullptr, kTargetAll, 50, 23, 161, 12},
    {9205, ETargetKind::Static, u"フォーマット", kTargetText, 7, 41, 42, 8},
    {IDC_TARGET_FORMAT, ETargetKind::Member, nullptr, kTargetText, 50, 39, 161, 12},
    {9209, ETargetKind::Static, u"結果", kTargetText, 7, 57, 42, 8},
    {IDC_TARGET_RESULT, ETargetKind::Member, nullptr, kTargetText, 50, 55, 161, 12},
    {9211, ETargetKind::Static, u"端数処理", kTargetNumber, 7, 78, 60, 8},
    {9212, ETargetKind::Static, u"小数点以下の桁数", kTargetNumber, 14, 91, 66, 8},
    {9213, ETargetKind::Member, nullptr, kTargetNumber, 80, 89, 24, 12},
    {9214, ETargetKind::Member, nullptr, kTargetNumber, 104, 89, 10, 12},
    {9215, ETargetKind::Static, u"方式", kTargetNumber, 122, 91, 20, 8},
    {9216, ETargetKind::Member, nullptr, kTargetNumber, 144, 89, 67, 12},
    {9217, ETargetKind::Static, u"固定表示桁", kTargetNumber, 7, 104, 60, 8},
    {9218, ETargetKind::Static, u"整数部", kTargetNumber, 14, 117, 30, 8},
    {9219, ETargetKind::Member, nullptr, kTargetNumber, 46, 115, 24, 12},
    {9220, ETargetKind::Member, nullptr, kTargetNumber, 70, 115, 10, 12},
    {9221, ETargetKind::Static, u"小数部", kTargetNumber, 92, 117, 30, 8},
    {9222, ETargetKind::Member, nullptr, kTargetNumber, 124, 115, 24, 12},
    {9223, ETargetKind::Member, nullptr, kTargetNumber, 148, 115, 10, 12},
    {9224, ETargetKind::Static, u"桁区切り", kTargetNumber, 7, 131, 36, 8},
    {9226, ETargetKind::Member, nullptr, kTargetNumber, 46, 129, 24, 12},
    {9227, ETargetKind::Member, nullptr, kTargetNumber, 70, 129, 10, 12},
    {9225, ETargetKind::Static, u"桁", kTargetNumber, 83, 131, 10, 8},
    {9229, ETargetKind::Member, nullptr, kTargetNumber, 96, 129, 16, 12},
    {9228, ETargetKind::Static, u"文字", kTargetNumber, 115, 131, 20, 8},
    {9230, ETargetKind::Static, u"接頭文字", kTargetNumber, 7, 145, 36, 8},
    {9231, ETargetKind::Member, nullptr, kTargetNumber, 46, 143, 60, 12},
    {9232, ETargetKind::Static, u"接尾文字", kTargetNumber, 112, 145, 36, 8},
    {9233, ETargetKind::Member, nullptr, kTargetNumber, 151, 143, 60, 12},
    {IDC_TARGET_SOURCE, ETargetKind::Member, nullptr, kTargetDates, 7, 78, 110, 12},
    {9235, ETargetKind::Member, nullptr, kTargetDates, 120, 78, 91, 12},
    {9236, ETargetKind::Static, u"オフセット", kTargetDate, 7, 95, 50, 8},
    {9238, ETargetKind::Member, nullptr, kTargetDate, 14, 107, 28, 12},
    {9237, ETargetKind::Static, u"日", kTargetDate, 44, 109, 10, 8},
    {9240, ETargetKind::Member, nullptr, kTargetDate, 58, 107, 28, 12},
    {9239, ETargetKind::Static, u"時", kTargetDate, 88, 109, 10, 8},
    {9242, ETargetKind::Member, nullptr, kTargetDate, 102, 107, 28, 12},
    {9241, ETargetKind::Static, u"分", kTargetDate, 132, 109, 10, 8},
    {9244, ETargetKind::Member, nullptr, 0, 146, 107, 28, 12},
    {9243, ETargetKind::Static, u"秒", 0, 176, 109, 10, 8},
    {IDC_TARGET_SOURCE2, ETargetKind::Member, nullptr, kTargetPeriod, 7, 95, 110, 12},
    {9246, ETargetKind::Member, nullptr, kTargetPeriod, 120, 95, 91, 12},
    {9207, ETargetKind::Static, u"挿入データ", kTargetText, 7, 160, 42, 8},
    {IDC_TARGET_INSERT, ETargetKind::Member, nullptr, kTargetText, 50, 160, 161, 36},
    {IDOK, ETargetKind::Member, u"OK", kTargetAll, 107, 200, 50, 14},
    {IDCANCEL, ETargetKind::Member, u"キャンセル", kTargetAll, 161, 200, 50, 14},
};

// The source lists: what each item stores.
struct CTargetSource {
    const char16_t* pszItem;
    int32_t nSource;
    const char16_t* pszFormat;
};
constexpr CTargetSource s_targetSources[] = {
    {u"現在日時", 0, u""},
    {u"指定日時", 1, u""},
    {u"放送日", 3, u""},
    {u"外部データ(YYYY/MM/DD hh:mm)", 2, u"YYYY/MM/DD hh:mm"},
    {u"外部データ(YYYY/MM/DD)", 2, u"YYYY/MM/DD"},
    {u"外部データ(hh:mm)", 2, u"hh:mm"},
};

struct CTargetPiece {
    const char16_t* pszItem;
    const char16_t* pszToken;
};
constexpr CTargetPiece s_datePieces[] = {
    {u"西暦2桁", u"YY"}, {u"西暦4桁", u"YYYY"}, {u"月1桁", u"M"}, {u"月2桁", u"MM"},
    {u"月英語3文字", u"MMM"}, {u"月英語", u"MMMM"}, {u"月英語頭文字", u"MMMMM"}, {u"日1桁", u"D"},
    {u"日2桁", u"DD"}, {u"曜日英語3文字", u"ddd"}, {u"曜日英語", u"dddd"}, {u"曜日日本語頭文字", u"aaa"},
    {u"曜日日本語", u"aaaa"}, {u"時刻1桁", u"h"}, {u"時刻2桁", u"hh"}, {u"分1桁", u"m"},
    {u"分2桁", u"mm"}, {u"AM/PM", u"AM/PM"}, {u"am/pm", u"am/pm"}, {u"A/P", u"A/P"},
    {u"a/p", u"a/p"}, {u"午前/午後", u"午前/午後"},
};
constexpr CTargetPiece s_periodPieces[] = {
    {u"日付", u"D"}, {u"時刻1桁", u"h"}, {u"時刻2桁", u"hh"}, {u"時刻総時間", u"[h]"},
    {u"分1桁", u"m"}, {u"分2桁", u"mm"}, {u"総分", u"[t]"},
};

CString FormatTargetTime(int64_t tm)
{
    const time_t t = static_cast<time_t>(tm);
    struct tm local {};
    localtime_r(&t, &local);
    CString str;
    str.Format(u"%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
               local.tm_min);
    return str;
}

void SetTargetInt(CCptDrawEdit& edit, int nValue)
{
    CString str;
    str.Format(u"%d", nValue);
    edit.SetWindowText(str);
    edit.SetSel(0, -1);
    edit.DetachInputMethod();
}

// The attached buddy of a spin: the arrows step from the edit's integer,
// inside the spin's range, and write it back with "%d".
void BindTargetSpin(CKwTemplateDialog& dlg, CCptDrawSpinButtonCtrl& spin, CCptDrawEdit& edit, int nLower, int nUpper)
{
    spin.SetRange32(nLower, nUpper);
    spin.SetNotifyHandler([&dlg, &spin, &edit, nLower, nUpper](CWnd*, UINT nCode) {
        if (nCode != UDN_DELTAPOS) return;
        spin.SetPos32(std::clamp(_wtoi(edit.GetWindowText().GetString()), nLower, nUpper));
        QTimer::singleShot(0, &dlg, [&spin, &edit, nLower, nUpper] {
            SetTargetInt(edit, std::clamp(spin.GetPos32(), nLower, nUpper));
        });
    });
}

} // namespace

void CAutotextInsertListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CCptDrawListBox::OnLButtonDblClk(nFlags, point);
    if (m_fnDoubleClick) m_fnDoubleClick();
}

void AutotextPlaceItem(CKwTemplateDialog& dlg, CWnd& wnd, UINT nID, const char16_t* pszText, int x, int y, int cx,
                       int cy)
{
    if (pszText != nullptr) wnd.SetWindowText(pszText);
    wnd.setFont(dlg.font());
    dlg.PlaceItem(&wnd, RECT{x, y, x + cx, y + cy});
    // As the dialog's template items are bound to their classes.
    wnd.SubclassDlgItem(nID, &dlg);
}

void AutotextInsertIntoEdit(CCptDrawEdit& edit, const CString& strText)
{
    if (auto* pLine = qobject_cast<QLineEdit*>(edit.GetField()); pLine != nullptr)
        pLine->insert(QString::fromStdU16String(strText.str()));
}

void AutotextFillObjectNames(CComboBox& combo, const std::vector<AUTOTEXT_TARGET_OBJECT>* pObjects,
                             const int* pOnlyType, const int* pNotType)
{
    combo.ResetContent();
    if (pObjects == nullptr) return;
    std::vector<CString> listed;
    for (const AUTOTEXT_TARGET_OBJECT& object : *pObjects) {
        if (pOnlyType != nullptr && object.nType != *pOnlyType) continue;
        if (pNotType != nullptr && object.nType == *pNotType) continue;
        if (std::find(listed.begin(), listed.end(), object.strName) != listed.end()) continue;
        listed.push_back(object.strName);
        combo.AddString(object.strName);
    }
}

void AutotextRecomputeResult(CAutotext* pAutotext, AUTOTEXT_TARGET_DATA& target, CEdit& editResult)
{
    target.strResult.Empty();
    if (pAutotext != nullptr) pAutotext->UpdateTargetResult(target);
    editResult.SetWindowText(target.strResult);
}

BOOL AutotextCheckObjectName(CComboBox& comboObject, AUTOTEXT_TARGET_DATA& target)
{
    target.strObjectName = comboObject.GetWindowText();
    if (!target.strObjectName.IsEmpty()) return TRUE;
    AfxMessageBox(u"変更対象を選択してください。", MB_OK);
    comboObject.setFocus(Qt::OtherFocusReason);
    return FALSE;
}

BOOL AutotextCheckFormat(const AUTOTEXT_TARGET_DATA& target, CWnd& editFormat)
{
    if (!target.strTemplate.IsEmpty()) return TRUE;
    AfxMessageBox(u"フォーマットを選択してください。", MB_OK);
    editFormat.setFocus(Qt::OtherFocusReason);
    return FALSE;
}

void AutotextFillDataNames(CListBox& list, CAutotext* pAutotext)
{
    list.ResetContent();
    if (pAutotext == nullptr) return;
    for (int i = 0; i < pAutotext->GetExdataSize(); ++i) list.AddString(pAutotext->GetExdata(i).strName.GetString());
}

CAutotextSettingTargetDialog::CAutotextSettingTargetDialog(QWidget* pParent)
    : CKwTemplateDialog(293, CSize(218, 218), u"Meiryo UI", 9, pParent), m_cmbObject(this, CBS_DROPDOWN),
      m_cmbType(this), m_edFormat(this), m_listInsert(this), m_edResult(this, ES_AUTOHSCROLL | ES_READONLY),
      m_edRoundDigits(this), m_spinRoundDigits(this), m_cmbRoundMode(this), m_edIntDigits(this),
      m_spinIntDigits(this), m_edDecimals(this), m_spinDecimals(this), m_edGroupSize(this), m_spinGroupSize(this),
      m_edGroupSeparator(this), m_edPrefix(this), m_edSuffix(this), m_cmbSource(this),
      m_edSource(this, ES_AUTOHSCROLL | ES_READONLY), m_edDayOffset(this), m_edHourOffset(this),
      m_edMinuteOffset(this), m_edSecondOffset(this), m_cmbSource2(this),
      m_edSource2(this, ES_AUTOHSCROLL | ES_READONLY), m_btnOK(this, BS_DEFPUSHBUTTON), m_btnCancel(this)
{
    setWindowTitle(QStringLiteral("変更対象設定"));
}

CAutotextSettingTargetDialog::~CAutotextSettingTargetDialog() = default;

CWnd* CAutotextSettingTargetDialog::GetControl(UINT nID) const
{
    for (const auto& [nEntry, pWnd] : m_controls)
        if (nEntry == nID) return pWnd;
    return nullptr;
}

void CAutotextSettingTargetDialog::MakeControls()
{
    const std::pair<UINT, CWnd*> members[] = {
        {IDC_TARGET_OBJECT, &m_cmbObject}, {IDC_TARGET_TYPE, &m_cmbType}, {IDC_TARGET_FORMAT, &m_edFormat},
        {IDC_TARGET_RESULT, &m_edResult}, {9213, &m_edRoundDigits}, {9214, &m_spinRoundDigits},
        {9216, &m_cmbRoundMode}, {9219, &m_edIntDigits}, {9220, &m_spinIntDigits}, {9222, &m_edDecimals},
        {9223, &m_spinDecimals}, {9226, &m_edGroupSize}, {9227, &m_spinGroupSize}, {9229, &m_edGroupSeparator},
        {9231, &m_edPrefix}, {9233, &m_edSuffix}, {IDC_TARGET_SOURCE, &m_cmbSource}, {9235, &m_edSource},
        {9238, &m_edDayOffset}, {9240, &m_edHourOffset}, {9242, &m_edMinuteOffset}, {9244, &m_edSecondOffset},
        {IDC_TARGET_SOURCE2, &m_cmbSource2}, {9246, &m_edSource2}, {IDC_TARGET_INSERT, &m_listInsert},
        {IDOK, &m_btnOK}, {IDCANCEL, &m_btnCancel},
    };
    for (const CTargetItem& item : s_targetItems) {
        CWnd* pWnd = nullptr;
        if (item.kind == ETargetKind::Static) {
            m_statics.push_back(std::make_unique<CCptDrawStatic>(this));
            pWnd = m_statics.back().get();
        } else {
            for (const auto& [nID, pMember] : members)
                if (nID == item.nID) pWnd = pMember;
        }
        AutotextPlaceItem(*this, *pWnd, item.nID, item.pszText, item.x, item.y, item.cx, item.cy);
        m_controls.emplace_back(item.nID, pWnd);
    }
    for (CCptDrawButton* pButton : {&m_btnOK, &m_btnCancel}) {
        pButton->SetNotifyHandler([this](CWnd* pWnd, UINT nCode) {
            if (nCode == BN_CLICKED) OnCommand(static_cast<UINT>(pWnd->GetDlgCtrlID()));
        });
    }
    m_cmbType.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnTypeChange();
    });
    m_cmbRoundMode.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnFieldChange();
    });
    m_cmbSource.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSourceChange(0);
    });
    m_cmbSource2.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == CBN_SELCHANGE) OnSourceChange(1);
    });
    for (CCptDrawEdit* pEdit : {&m_edFormat, &m_edRoundDigits, &m_edIntDigits, &m_edDecimals, &m_edGroupSize,
                                &m_edGroupSeparator, &m_edPrefix, &m_edSuffix, &m_edDayOffset, &m_edHourOffset,
                                &m_edMinuteOffset, &m_edSecondOffset}) {
        if (auto* pLine = qobject_cast<QLineEdit*>(pEdit->GetField()); pLine != nullptr)
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this] { OnFieldChange(); });
    }
    m_listInsert.m_fnDoubleClick = [this] { OnInsert(); };
}

BOOL CAutotextSettingTargetDialog::OnInitDialog()
{
    MakeControls();
    m_edFormat.m_nSelectAllOnClick = 0;
    BindTargetSpin(*this, m_spinRoundDigits, m_edRoundDigits, -9, 9);
    BindTargetSpin(*this, m_spinIntDigits, m_edIntDigits, 0, 9);
    BindTargetSpin(*this, m_spinDecimals, m_edDecimals, 0, 9);
    BindTargetSpin(*this, m_spinGroupSize, m_edGroupSize, 0, 9);
    if (auto* pLine = qobject_cast<QLineEdit*>(m_edGroupSeparator.GetField()); pLine != nullptr)
        pLine->setMaxLength(1);

    AutotextFillObjectNames(m_cmbObject, m_pTargetObjects, nullptr, nullptr);
    m_cmbType.ResetContent();
    for (const char16_t* pszType : {u"文字列", u"数値", u"日付", u"期間"}) m_cmbType.AddString(pszType);
    for (CComboBox* pCombo : {&m_cmbSource, &m_cmbSource2}) {
        pCombo->ResetContent();
        for (const CTargetSource& source : s_targetSources) pCombo->AddString(source.pszItem);
    }
    m_cmbRoundMode.ResetContent();
    for (const char16_t* pszMode : {u"なし", u"四捨五入", u"切り上げ", u"切り捨て"}) m_cmbRoundMode.AddString(pszMode);

    m_cmbObject.SetWindowText(m_target.strObjectName);
    m_cmbType.SetCurSel(static_cast<int>(m_target.dwType) - 1);
    m_edFormat.SetWindowText(m_target.strTemplate);
    m_edResult.SetWindowText(m_target.strResult);
    m_spinRoundDigits.SetPos32(m_target.nRoundDigits);
    SetTargetInt(m_edRoundDigits, m_target.nRoundDigits);
    m_cmbRoundMode.SetCurSel(m_target.nRoundMode);
    m_spinIntDigits.SetPos32(m_target.nIntDigits);
    SetTargetInt(m_edIntDigits, m_target.nIntDigits);
    m_spinDecimals.SetPos32(m_target.nDecimals);
    SetTargetInt(m_edDecimals, m_target.nDecimals);
    m_spinGroupSize.SetPos32(m_target.nGroupSize);
    SetTargetInt(m_edGroupSize, m_target.nGroupSize);
    m_edGroupSeparator.SetWindowText(m_target.chGroupSeparator != 0 ? CString(&m_target.chGroupSeparator, 1)
                                                                    : CString());
    m_edPrefix.SetWindowText(m_target.strPrefix);
    m_edSuffix.SetWindowText(m_target.strSuffix);
    RefreshSourceDisplay(0);
    RefreshSourceDisplay(1);
    const std::pair<CCptDrawEdit*, int32_t> offsets[] = {{&m_edDayOffset, m_target.nDayOffset},
                                                         {&m_edHourOffset, m_target.nHourOffset},
                                                         {&m_edMinuteOffset, m_target.nMinuteOffset},
                                                         {&m_edSecondOffset, m_target.nSecondOffset}};
    for (const auto& [pEdit, nValue] : offsets) {
        CString str;
        str.Format(u"%d", nValue);
        pEdit->SetWindowText(str);
    }

    LayoutForType();
    FillInsertList();
    Recompute();
    m_bInitialized = 1;
    SetDefID(IDOK);
    SetInitialFocus(&m_cmbObject);
    return TRUE;
}

void CAutotextSettingTargetDialog::LayoutForType()
{
    const uint32_t dwType = m_target.dwType;
    const unsigned nBit = dwType < 32 ? (1u << dwType) : 0u;
    for (const CTargetItem& item : s_targetItems) {
        CWnd* pWnd = GetControl(item.nID);
        if (pWnd == nullptr) continue;
        const bool bShow = item.nTypes == kTargetAll || (dwType <= 4 && (item.nTypes & nBit) != 0);
        pWnd->setVisible(bShow);
    }
}

void CAutotextSettingTargetDialog::FillInsertList()
{
    m_listInsert.ResetContent();
    switch (m_target.dwType) {
    case 1:
    case 2:
        AutotextFillDataNames(m_listInsert, m_pAutotext);
        break;
    case 3:
        for (const CTargetPiece& piece : s_datePieces) m_listInsert.AddString(piece.pszItem);
        break;
    case 4:
        for (const CTargetPiece& piece : s_periodPieces) m_listInsert.AddString(piece.pszItem);
        break;
    default:
        break;
    }
}

void CAutotextSettingTargetDialog::Recompute()
{
    AutotextRecomputeResult(m_pAutotext, m_target, m_edResult);
}

void CAutotextSettingTargetDialog::RefreshSourceDisplay(int nWhich)
{
    const int32_t nSource = nWhich == 0 ? m_target.nTimeSource : m_target.nTimeSource2;
    const int64_t tm = nWhich == 0 ? m_target.tmTime : m_target.tmTime2;
    const CString& strFormat = nWhich == 0 ? m_target.strExtFormat : m_target.strExtFormat2;
    const CString& strName = nWhich == 0 ? m_target.strExtName : m_target.strExtName2;
    CComboBox& combo = nWhich == 0 ? static_cast<CComboBox&>(m_cmbSource) : m_cmbSource2;
    CCptDrawEdit& display = nWhich == 0 ? m_edSource : m_edSource2;
    int nSelect = -1;
    CString strText;
    if (nSource == 0 || nSource == 1 || nSource == 3) {
        nSelect = nSource == 3 ? 2 : nSource;
        strText = FormatTargetTime(tm);
    } else if (nSource == 2) {
        for (int i = 3; i < 6; ++i)
            if (strFormat == s_targetSources[i].pszFormat) nSelect = i;
        if (nSelect >= 0) strText.Format(u"[%s] %s", strName.GetString(), FormatTargetTime(tm).GetString());
    }
    combo.SetCurSel(nSelect);
    display.SetWindowText(strText);
}

void CAutotextSettingTargetDialog::OnTypeChange()
{
    const int nSelect = m_cmbType.GetCurSel();
    if (nSelect < 0) return;
    m_target.dwType = static_cast<uint32_t>(nSelect + 1);
    LayoutForType();
    FillInsertList();
    Recompute();
    RefreshSourceDisplay(0);
    RefreshSourceDisplay(1);
}

void CAutotextSettingTargetDialog::OnFieldChange()
{
    if (!m_bInitialized) return;
    const auto readInt = [](const CCptDrawEdit& edit) { return _wtoi(edit.GetText().GetString()); };
    m_target.strTemplate = m_edFormat.GetText();
    m_target.nRoundDigits = readInt(m_edRoundDigits);
    m_target.nIntDigits = readInt(m_edIntDigits);
    m_target.nDecimals = readInt(m_edDecimals);
    m_target.nGroupSize = readInt(m_edGroupSize);
    m_target.nDayOffset = readInt(m_edDayOffset);
    m_target.nHourOffset = readInt(m_edHourOffset);
    m_target.nMinuteOffset = readInt(m_edMinuteOffset);
    m_target.nSecondOffset = readInt(m_edSecondOffset);
    m_target.nRoundMode = m_cmbRoundMode.GetCurSel();
    const CString strSeparator = m_edGroupSeparator.GetText();
    m_target.chGroupSeparator = strSeparator.IsEmpty() ? char16_t(0) : strSeparator[0];
    m_target.strPrefix = m_edPrefix.GetText();
    m_target.strSuffix = m_edSuffix.GetText();
    Recompute();
}

void CAutotextSettingTargetDialog::OnInsert()
{
    const int nSelect = m_listInsert.GetCurSel();
    if (nSelect < 0) return;
    CString strPiece;
    switch (m_target.dwType) {
    case 1:
    case 2: {
        CString strName;
        m_listInsert.GetText(nSelect, strName);
        strPiece = u"[" + strName + u"]";
        break;
    }
    case 3:
        if (nSelect < static_cast<int>(std::size(s_datePieces))) strPiece = s_datePieces[nSelect].pszToken;
        break;
    case 4:
        if (nSelect < static_cast<int>(std::size(s_periodPieces))) strPiece = s_periodPieces[nSelect].pszToken;
        break;
    default:
        return;
    }
    if (strPiece.IsEmpty()) return;
    AutotextInsertIntoEdit(m_edFormat, strPiece);
}

void CAutotextSettingTargetDialog::OnSourceChange(int nWhich)
{
    CComboBox& combo = nWhich == 0 ? static_cast<CComboBox&>(m_cmbSource) : m_cmbSource2;
    int32_t& nSource = nWhich == 0 ? m_target.nTimeSource : m_target.nTimeSource2;
    int64_t& tm = nWhich == 0 ? m_target.tmTime : m_target.tmTime2;
    CString& strFormat = nWhich == 0 ? m_target.strExtFormat : m_target.strExtFormat2;
    CString& strName = nWhich == 0 ? m_target.strExtName : m_target.strExtName2;
    const int nSelect = combo.GetCurSel();
    if (nSelect == 0 || nSelect == 2) {
        nSource = s_targetSources[nSelect].nSource;
        strFormat.Empty();
    } else if (nSelect == 1) {
        CDateTimeInput dlg(this);
        dlg.m_strTimeFormat = u"HH:mm";
        dlg.m_time = tm;
        if (dlg.DoModal() == IDOK) {
            tm = dlg.m_time;
            nSource = 1;
            strFormat.Empty();
        }
    } else if (nSelect >= 3 && nSelect <= 5) {
        CSelectInput dlg(this);
        const int nCount = m_pAutotext != nullptr ? m_pAutotext->GetExdataSize() : 0;
        for (int i = 0; i < nCount; ++i) {
            const CString& strItem = m_pAutotext->GetExdata(i).strName;
            if (dlg.m_nSelect < 0 && strItem == strName) dlg.m_nSelect = i;
            dlg.m_arrItems.push_back(strItem);
        }
        if (dlg.DoModal() == IDOK && dlg.m_nSelect >= 0 && dlg.m_nSelect < nCount) {
            nSource = 2;
            strFormat = s_targetSources[nSelect].pszFormat;
            strName = dlg.m_arrItems[static_cast<size_t>(dlg.m_nSelect)];
        }
    }
    Recompute();
    RefreshSourceDisplay(nWhich);
}

void CAutotextSettingTargetDialog::OnOK()
{
    if (!AutotextCheckObjectName(m_cmbObject, m_target)) return;
    if (m_cmbType.GetCurSel() < 0) {
        AfxMessageBox(u"種類を選択してください。", MB_OK);
        m_cmbType.setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!AutotextCheckFormat(m_target, m_edFormat)) return;
    EndDialog(IDOK);
}
