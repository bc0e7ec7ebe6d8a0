/*
 * Shows the safe-area percentages in nine boxes and turns each edit into a change of the margins
 * and guide lines. A text change goes to m_rules, which corrects its own numbers and answers with
 * a bit mask; the numbers are copied to m_dValue and ShowBoxes rewrites the boxes named.
 * m_bUpdating is on around those writes, because they raise the same textChanged signal as typing
 * and would re-enter the rules. A box losing the focus is rewritten from the stored value, which
 * settles text the rules had corrected silently.
 */
#include "editor/tools/SafetySettingDialog.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <vector>

#include "editor/controls/CptDrawEdit.h"

namespace {

using Rules = CSafetySettingRules;
constexpr DWORD kSafetyShown = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// One row per box, in the rules' order; each label's id is its box's less
// one.
const struct {
    UINT nID;
    const char16_t* pszLabel;
    int x, y;
} s_safetyBoxes[Rules::BoxCount] = {
    {3403, u"全体 : ", 7, 20},   {3405, u"幅 : ", 7, 36},     {3407, u"高 : ", 87, 36},
    {3409, u"左 : ", 7, 52},     {3411, u"右 : ", 87, 52},    {3413, u"上 : ", 7, 68},
    {3415, u"下 : ", 87, 68},    {3419, u"縦ライン : ", 7, 90}, {3417, u"横ライン : ", 87, 90},
};

} // namespace

CSafetySettingDialog::CSafetySettingDialog(QWidget* pParent)
    : CKwTemplateDialog(228, CSize(167, 131), u"Meiryo UI", 9, pParent)
{
    setWindowTitle(QString::fromUtf16(u"セーフティ設定"));
}

CSafetySettingDialog::~CSafetySettingDialog()
{
    // Child widgets are destroyed later, by the base classes, and can still send focus and text
    // events then. The flag and the removed filters keep those events away from members that are
    // already gone.
    m_bUpdating = 1;
    for (QWidget* p : findChildren<QWidget*>()) p->removeEventFilter(this);
}

CCptDrawEdit& CSafetySettingDialog::BoxEdit(Rules::Box b) const
{
    return *static_cast<CCptDrawEdit*>(GetDlgItem(static_cast<int>(s_safetyBoxes[b].nID)));
}

BOOL CSafetySettingDialog::OnInitDialog()
{
    m_bUpdating = 1;
    std::vector<KwDlgItem> items = {{3401, u"STATIC", u"四角 : ", WS_CHILD | WS_VISIBLE, 7, 7, 40, 10}};
    for (const auto& row : s_safetyBoxes) {
        items.push_back({row.nID - 1, u"STATIC", row.pszLabel, WS_CHILD | WS_VISIBLE | SS_RIGHT, row.x, row.y + 2, 38, 10});
        items.push_back({row.nID, u"EDIT", nullptr, kSafetyShown | ES_AUTOHSCROLL, row.x + 40, row.y, 33, 12});
    }
    items.push_back({IDOK, u"BUTTON", u"OK", kSafetyShown | BS_DEFPUSHBUTTON, 56, 110, 50, 14});
    items.push_back({IDCANCEL, u"BUTTON", u"キャンセル", kSafetyShown | BS_PUSHBUTTON, 110, 110, 50, 14});
    CreateItems(items);

    // The rules work on their own copy, so the opener's numbers must be in place before ShowBoxes
    // asks for values.
    std::copy(std::begin(m_dValue), std::end(m_dValue), m_rules.m_dValue);
    for (int b = 0; b < Rules::BoxCount; ++b) {
        CCptDrawEdit& ed = BoxEdit(Rules::Box(b));
        ed.GetField()->installEventFilter(this);
        if (auto* pLine = qobject_cast<QLineEdit*>(ed.GetField()))
            QObject::connect(pLine, &QLineEdit::textChanged, this, [this, b] { OnChangeBox(Rules::Box(b)); });
    }
    // Nine boxes give the mask 511, bits 0 to 8; bit 9, s_nEmptyOverall, stays clear.
    ShowBoxes((1u << Rules::BoxCount) - 1);
    SetDefID(IDOK);
    m_bUpdating = 0;
    return TRUE;
}

void CSafetySettingDialog::OnChangeBox(Rules::Box b)
{
    if (m_bUpdating != 0) return;
    const unsigned nRewrite = m_rules.OnChange(b, BoxEdit(b).GetText().GetString());
    // Copied after each edit, not at OK, so m_dValue holds edited numbers after a cancel too.
    std::copy(std::begin(m_rules.m_dValue), std::end(m_rules.m_dValue), m_dValue);
    m_bUpdating = 1;
    ShowBoxes(nRewrite);
    m_bUpdating = 0;
}

void CSafetySettingDialog::OnKillFocusBox(Rules::Box b)
{
    if (m_bUpdating != 0) return;
    m_bUpdating = 1;
    ShowBoxes(Rules::Bit(b));
    m_bUpdating = 0;
}

void CSafetySettingDialog::ShowBoxes(unsigned nBoxes)
{
    // An answer with this flag does not carry the overall box's own bit, so the loop below does
    // not fill the box again.
    if ((nBoxes & Rules::s_nEmptyOverall) != 0) BoxEdit(Rules::BoxOverall).SetWindowText(CString());
    for (int b = 0; b < Rules::BoxCount; ++b) {
        if ((nBoxes & Rules::Bit(Rules::Box(b))) == 0) continue;
        double d = 0;
        if (m_rules.BoxValue(Rules::Box(b), &d))
            BoxEdit(Rules::Box(b)).SetDouble(d, 4, CString(u"%"), nullptr);
        else
            BoxEdit(Rules::Box(b)).SetWindowText(CString());
    }
}

bool CSafetySettingDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The event still goes on to the base class, so the field handles its focus loss as usual.
    if (pEvent->type() == QEvent::FocusOut && m_bUpdating == 0) {
        for (int b = 0; b < Rules::BoxCount; ++b)
            if (pWatched == BoxEdit(Rules::Box(b)).GetField()) OnKillFocusBox(Rules::Box(b));
    }
    return CKwTemplateDialog::eventFilter(pWatched, pEvent);
}
