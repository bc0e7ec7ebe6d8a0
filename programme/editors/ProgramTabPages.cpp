/*
 * Builds three tab pages as widgets and ties each to its rule model. The template functions give
 * the controls' places in dialog units; OnInitPage runs the model's InitPage, sets font sizes or
 * text limits on the widgets and ends with ApplyModel. After that, page 1 passes button IDs to the
 * model, and page 2 hosts a drop-down made outside the template and answers its change message.
 * FrameRects takes its rectangles from the group widgets on page 1 and from the client area on
 * pages 2 and 3.
 */
#include "programme/editors/ProgramTabPages.h"

#include "programme/controls/KWButton.h"
#include "programme/controls/KWComboCtrl.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/data/QvsScSelectInit.h"

namespace {

using I = QVS_PAGE_ITEM;
using P1 = CProgramTabPage1Model;
using P3 = CProgramTabPage3Model;

// Template 518 in dialog units: two rows of thirteen letters.
std::vector<QVS_PAGE_ITEM> AreaTemplate()
{
    std::vector<QVS_PAGE_ITEM> items = {
        {P1::IDC_AREA_GROUP, I::kGroup, 0, u"エリアショートカット選択", 6, 6, 300, 90, P1::IDC_AREA_CAPTION},
    };
    // Letter n stands in column n % 13 and row n / 13: n = 12 lies at (276, 20), and n = 13 starts
    // the second row at (12, 42). The texts stay blank until InitPage fills them.
    for (int n = 0; n < 26; ++n)
        items.push_back({P1::IDC_AREA_FIRST + n, I::kButton, 0, u"", 12 + 22 * (n % 13), 20 + 22 * (n / 13), 20, 18});
    const std::vector<QVS_PAGE_ITEM> rest = {
        {P1::IDC_CLEAR, I::kButton, 0, u"", 240, 68, 60, 18},
        {P1::IDC_UXL_GROUP, I::kGroup, 0, u"UXL連動項目数", 6, 102, 300, 34, P1::IDC_UXL_CAPTION},
        {P1::IDC_HEAD_LABEL, I::kLabel, 0, u"", 12, 116, 50, 12},
        {P1::IDC_UXL_COUNT, I::kEdit, 0, u"", 66, 116, 30, 12},
    };
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
}

// Template 520: the default material over two columns of four slots.
constexpr int kSoundGroup = -1;
std::vector<QVS_PAGE_ITEM> SoundTemplate()
{
    std::vector<QVS_PAGE_ITEM> items = {
        {kSoundGroup, I::kGroup, 0, u"音素材設定", 6, 6, 354, 118, P3::IDC_SOUND_CAPTION},
        {P3::IDC_DEFAULT_LABEL, I::kLabel, 0, u"", 12, 18, 70, 12},
        {P3::IDC_DEFAULT, I::kEdit, 0, u"", 84, 18, 20, 12},
        {P3::IDC_UNIT_LABEL1, I::kLabel, 0, u"", 22, 36, 62, 12},
        {P3::IDC_TITLE_LABEL1, I::kLabel, 0, u"", 84, 36, 90, 12},
        {P3::IDC_UNIT_LABEL2, I::kLabel, 0, u"", 192, 36, 62, 12},
        {P3::IDC_TITLE_LABEL2, I::kLabel, 0, u"", 254, 36, 90, 12},
    };
    for (int i = 0; i < 4; ++i) {
        // Rows lie 16 units apart, from 52 to 100. Each pass lays slot i + 1 on the left and slot
        // i + 5 on the right, so i = 3 places slots 4 and 8.
        const int y = 52 + 16 * i;
        items.push_back({P3::IDC_SLOT_LABEL1 + i, I::kLabel, 0, u"", 12, y, 12, 12});
        items.push_back({P3::IDC_DELAY + i, I::kEdit, 0, u"", 26, y, 50, 12});
        items.push_back({P3::IDC_TITLE + i, I::kEdit, 0, u"", 84, y, 90, 12});
        items.push_back({P3::IDC_SLOT_LABEL2 + i, I::kLabel, 0, u"", 182, y, 12, 12});
        items.push_back({P3::IDC_DELAY + 4 + i, I::kEdit, 0, u"", 196, y, 50, 12});
        items.push_back({P3::IDC_TITLE + 4 + i, I::kEdit, 0, u"", 254, y, 90, 12});
    }
    return items;
}

// Template 519: the kind over five rows of pattern, option, speed and file.
using P2 = CProgramTabPage2Model;
constexpr int kEffectGroup = -1;
std::vector<QVS_PAGE_ITEM> EffectTemplate()
{
    // The combo's entry is an empty label that only reserves the place; OnInitPage hides it and
    // sets the real control over the same rectangle.
    std::vector<QVS_PAGE_ITEM> items = {
        {kEffectGroup, I::kGroup, 0, u"エフェクト設定", 6, 6, 306, 134, P2::IDC_EFFECT_CAPTION},
        {P2::IDC_KIND_LABEL, I::kLabel, 0, u"エフェクト選択(&E):", 12, 18, 80, 12},
        {P2::IDC_KIND_COMBO, I::kLabel, 0, u"", 96, 17, 100, 14},
        {P2::IDC_PATTERN_LABEL, I::kLabel, 0, u"", 30, 40, 40, 12},
        {P2::IDC_OPTION_LABEL, I::kLabel, 0, u"", 74, 40, 40, 12},
        {P2::IDC_SPEED_LABEL, I::kLabel, 0, u"", 118, 34, 40, 10},
        {P2::IDC_FIELD_LABEL, I::kLabel, 0, u"", 118, 44, 40, 10},
        {P2::IDC_FILE_LABEL, I::kLabel, 0, u"", 162, 40, 140, 12},
    };
    for (int r = 0; r < P2::kRows; ++r) {
        const int y = 58 + 16 * r;
        const char16_t* const s_rows[P2::kRows] = {u"1", u"2", u"3", u"4", u"5"};
        items.push_back({P2::IDC_ROW_LABEL + r, I::kLabel, 0, s_rows[r], 12, y, 14, 12});
        items.push_back({P2::IDC_PATTERN + r, I::kEdit, 0, u"", 30, y, 40, 12});
        items.push_back({P2::IDC_OPTION + r, I::kEdit, 0, u"", 74, y, 40, 12});
        items.push_back({P2::IDC_SPEED + r, I::kEdit, 0, u"", 118, y, 40, 12});
        items.push_back({P2::IDC_FILE + r, I::kEdit, 0, u"", 162, y, 140, 12});
    }
    return items;
}

CRect Around(const QWidget* p, int nLeft, int nTop, int nRight, int nBottom)
{
    // A missing widget gives an empty rectangle. Positive margins push a side outward and negative
    // ones pull it in, so nTop = -4 puts the upper edge 4 below the widget's own.
    if (p == nullptr) return CRect();
    return CRect(p->x() - nLeft, p->y() - nTop, p->x() + p->width() + nRight, p->y() + p->height() + nBottom);
}

} // namespace

// ---- page 1

CProgramTabPage1::CProgramTabPage1() : CQvsTabPage(IDD, CSize(312, 142), AreaTemplate()) { m_pModel = this; }

CProgramTabPage1::~CProgramTabPage1() = default;

BOOL CProgramTabPage1::OnInitPage()
{
    // InitPage fails without an engine; the page then keeps its template state, and ApplyModel is
    // skipped.
    if (!InitPage()) return TRUE;
    if (KWStatic* p = GetLabel(IDC_HEAD_LABEL)) p->m_nFontSize = 90;
    for (int n = 0; n < 26; ++n)
        if (CKWButton* p = GetButton(IDC_AREA_FIRST + n)) p->m_nFontSize = 90;
    if (CKWEdit* p = GetEdit(IDC_UXL_COUNT)) p->SetLimitText(3);
    ApplyModel();
    return TRUE;
}

void CProgramTabPage1::OnCommand(int nID)
{
    // The 26 letter IDs are consecutive, so the offset is the letter: 1137 - 1135 = 2, which is Ｃ.
    if (nID >= IDC_AREA_FIRST && nID < IDC_AREA_FIRST + 26) OnBnClickedArea(nID - IDC_AREA_FIRST);
    else if (nID == IDC_CLEAR) OnBnClickedClearArea();
}

std::vector<CRect> CProgramTabPage1::FrameRects() const
{
    std::vector<CRect> frames = {Around(GetDlgItem(IDC_AREA_GROUP), 4, -4, 4, 4)};
    // InitPage hides the count and its labels when the UXL display flag is 0, and this frame goes
    // with them; otherwise it would enclose an empty area.
    if (IsShown(IDC_UXL_COUNT)) frames.push_back(Around(GetDlgItem(IDC_UXL_GROUP), 4, -4, 4, 4));
    return frames;
}

void CProgramTabPage1::OnDestroy()
{
    // The name exists in both the model and the tab page base, so each call is qualified; an
    // unqualified one would call this method again.
    CProgramTabPage1Model::OnDestroy();
    CQvsTabPage::OnDestroy();
}

// ---- page 3

CProgramTabPage3::CProgramTabPage3() : CQvsTabPage(IDD, CSize(366, 130), SoundTemplate()) { m_pModel = this; }

CProgramTabPage3::~CProgramTabPage3() = default;

BOOL CProgramTabPage3::OnInitPage()
{
    InitPage();
    if (CKWEdit* p = GetEdit(IDC_DEFAULT)) p->SetLimitText(1);
    for (int i = 0; i < 8; ++i)
        if (CKWEdit* p = GetEdit(IDC_DELAY + i)) p->SetLimitText(3);
    ApplyModel();
    return TRUE;
}

std::vector<CRect> CProgramTabPage3::FrameRects() const
{
    RECT rc;
    GetClientRect(&rc);
    // The frame follows the page's size, 10 in from the sides and the bottom and 20 from the top.
    return {CRect(rc.left + 10, rc.top + 20, rc.right - 10, rc.bottom - 10)};
}

// ---- page 2

CProgramTabPage2::CProgramTabPage2() : CQvsTabPage(IDD, CSize(318, 146), EffectTemplate())
{
    m_pModel = this;
    m_bEngineEditFont = false;
}

CProgramTabPage2::~CProgramTabPage2() = default;

BOOL CProgramTabPage2::OnInitPage()
{
    if (!InitPage()) return TRUE;
    // IDs 1125 to 1134 cover the five column labels and, among them, the row labels 1129 to 1133.
    for (int nID = IDC_PATTERN_LABEL; nID <= IDC_SPEED_LABEL; ++nID)
        if (KWStatic* p = GetLabel(nID)) p->m_nFontSize = 90;
    if (!m_pCombo) {
        // The list grows down from the combo's row while it is open, so
        // the rows under it keep their clicks while it is closed.
        CWnd* pPlace = GetDlgItem(IDC_KIND_COMBO);
        pPlace->hide();
        m_pCombo = std::make_unique<CKWComboCtrl>(this);
        m_pCombo->m_bListOnly = true;
        m_pCombo->CreateDlg(this);
        m_pCombo->SetFontSize(0);
        m_pCombo->m_nNotifyMessage = WM_KIND_CHANGED;
        m_pCombo->m_nExpand = 1;
        m_pCombo->m_nListHeight = 300;
        m_pCombo->m_rcBase = CRect(pPlace->x(), pPlace->y(), pPlace->x() + pPlace->width(), pPlace->y() + pPlace->height());
        m_pCombo->setGeometry(pPlace->geometry());
        m_pCombo->SetButtonTexts(Engine()->GetDropDownSkinPath(0), Engine()->GetDropDownSkinPath(1));
        // The names go in by kind number, because the selected index is handed to the model as the
        // kind; another order would load the wrong rows.
        for (const char16_t* pszName : s_kindNames) m_pCombo->AddString(pszName);
        m_pCombo->SetCurSel(0);
        m_pCombo->show();
    }
    // The combo is not one of the template's items, so the state InitPage set for its ID is passed
    // on by hand.
    m_pCombo->EnableWindow(IsEnabled(IDC_KIND_COMBO) ? TRUE : FALSE);
    ApplyModel();
    return TRUE;
}

LRESULT CProgramTabPage2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KIND_CHANGED) return CQvsTabPage::WindowProc(message, wParam, lParam);
    Invalidate(TRUE);
    // The typed rows must reach the model first, as OnEffectKindChanged stores them from the
    // model's texts before loading the new kind. ApplyModel then brings the new rows to the
    // widgets.
    ReadBackModel();
    OnEffectKindChanged(lParam, m_pCombo ? m_pCombo->GetCurSel() : -1);
    ApplyModel();
    return 0;
}

std::vector<CRect> CProgramTabPage2::FrameRects() const
{
    RECT rc;
    GetClientRect(&rc);
    return {CRect(rc.left + 10, rc.top + 20, rc.right - 10, rc.bottom - 10)};
}

void CProgramTabPage2::OnPagePress()
{
    if (m_pCombo && m_pCombo->IsListOpen()) {
        m_pCombo->CloseList();
        Invalidate(TRUE);
    }
}

void CProgramTabPage2::OnDestroy()
{
    // The page owns the combo and drops it before the base's own teardown. From here on the null
    // tests in WindowProc and OnPagePress keep late calls away from it.
    m_pCombo.reset();
    CQvsTabPage::OnDestroy();
}
