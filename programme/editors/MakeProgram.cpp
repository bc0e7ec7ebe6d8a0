// The programme dialog's window: its controls, the tab strip over the
// pages, the date-style window's period boxes, and OK.

#include "programme/editors/MakeProgram.h"

#include <algorithm>

#include <QWidget>

#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWStatic.h"
#include "programme/controls/KWTabCtrl.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/editors/ItemLinkUpdate.h"

namespace {

using M = CMakeProgram;

// The dialog's width and its height in the date-style layout, in pixels.
constexpr int kWidth = 520;
// This is a starting value that LayoutControls corrects: 125 comes off outside variant 3, 70 when
// the external-system box is not shown, and any growth of the frame is added. Without growth, a
// window lacking both is 810 - 125 - 70 = 615 high.
constexpr int kHeight = 810;

// kCheck and kPush both become a CKWButton and differ in m_nStyle, while kGroup rows are hidden
// group boxes kept for their rectangles.
enum EKind { kEdit, kCheck, kPush, kLabel, kGroup };

// The right and bottom edges of rc are exclusive. pszText may be null for edits and groups, but a
// label row needs a text because MakeControls hands it on without a check.
struct CONTROL_DEF {
    int nID;
    EKind nKind;
    const char16_t* pszText;
    RECT rc;   // pixels, date-style layout
};

// The seven weekday boxes run from Sunday and, like the five week boxes, have consecutive IDs.
// Loops address them as first ID plus index, so a new ID must not split either run.
const CONTROL_DEF s_controls[] = {
    {M::IDC_NAME_LABEL, kLabel, u"番組名(&N)", {20, 10, 110, 34}},
    {M::IDC_NAME, kEdit, nullptr, {115, 10, 500, 34}},
    {M::IDC_ID_LABEL, kLabel, u"番組ID(&C)", {20, 42, 110, 66}},
    {M::IDC_ID, kEdit, nullptr, {115, 42, 300, 66}},
    {M::IDC_CALENDAR, kCheck, u"カレンダーに表示する", {320, 42, 500, 66}},
    {M::IDC_PERIOD, kCheck, u"期間を指定して作成", {20, 74, 250, 98}},
    {M::IDC_WEEKDAY_GROUP, kGroup, u"放送曜日", {15, 100, 505, 170}},
    {M::IDC_WEEK_GROUP, kGroup, u"作成週指定", {15, 175, 505, 245}},
    {M::IDC_WEEKDAY_FIRST + 0, kCheck, u"日", {20, 135, 65, 159}},
    {M::IDC_WEEKDAY_FIRST + 1, kCheck, u"月", {70, 135, 115, 159}},
    {M::IDC_WEEKDAY_FIRST + 2, kCheck, u"火", {120, 135, 165, 159}},
    {M::IDC_WEEKDAY_FIRST + 3, kCheck, u"水", {170, 135, 215, 159}},
    {M::IDC_WEEKDAY_FIRST + 4, kCheck, u"木", {220, 135, 265, 159}},
    {M::IDC_WEEKDAY_FIRST + 5, kCheck, u"金", {270, 135, 315, 159}},
    {M::IDC_WEEKDAY_FIRST + 6, kCheck, u"土", {320, 135, 365, 159}},
    {M::IDC_WEEKDAY_ALL_LABEL, kLabel, u"すべてを", {370, 135, 420, 159}},
    {M::IDC_WEEKDAY_SELECT, kPush, u"選択", {422, 135, 460, 159}},
    {M::IDC_WEEKDAY_CLEAR, kPush, u"解除", {464, 135, 502, 159}},
    {M::IDC_WEEK_FIRST + 0, kCheck, u"第１週", {20, 210, 85, 234}},
    {M::IDC_WEEK_FIRST + 1, kCheck, u"第２週", {90, 210, 155, 234}},
    {M::IDC_WEEK_FIRST + 2, kCheck, u"第３週", {160, 210, 225, 234}},
    {M::IDC_WEEK_FIRST + 3, kCheck, u"第４週", {230, 210, 295, 234}},
    {M::IDC_WEEK_FIRST + 4, kCheck, u"第５週", {300, 210, 365, 234}},
    {M::IDC_WEEK_ALL_LABEL, kLabel, u"すべてを", {370, 210, 420, 234}},
    {M::IDC_WEEK_SELECT, kPush, u"選択", {422, 210, 460, 234}},
    {M::IDC_WEEK_CLEAR, kPush, u"解除", {464, 210, 502, 234}},
    {M::IDC_TAB_FRAME, kGroup, nullptr, {10, 252, 510, 700}},
    {M::IDC_EXTERNAL_GROUP, kGroup, nullptr, {15, 706, 505, 760}},
    {M::IDC_EXTERNAL, kCheck, u" CG-MEROと連動する", {150, 712, 400, 736}},
    {IDOK, kPush, u"ＯＫ", {300, 770, 395, 800}},
    {IDCANCEL, kPush, u"キャンセル", {405, 770, 500, 800}},
};

// Hidden outside the date-style window.
const int s_dateOnly[] = {M::IDC_PERIOD, M::IDC_CALENDAR, M::IDC_ID_LABEL, M::IDC_ID, M::IDC_WEEKDAY_GROUP,
                          M::IDC_WEEK_GROUP, M::IDC_WEEKDAY_ALL_LABEL, M::IDC_WEEK_ALL_LABEL, M::IDC_WEEKDAY_SELECT,
                          M::IDC_WEEKDAY_CLEAR, M::IDC_WEEK_SELECT, M::IDC_WEEK_CLEAR};

// What the period box switches.
const int s_periodControls[] = {M::IDC_WEEKDAY_ALL_LABEL, M::IDC_WEEKDAY_SELECT, M::IDC_WEEKDAY_CLEAR,
                                M::IDC_WEEK_ALL_LABEL, M::IDC_WEEK_SELECT, M::IDC_WEEK_CLEAR};

// Indexed by page number minus one, the same zero-based value that m_arrTabMap stores for each
// tab.
const char16_t* const s_tabCaptions[M::kPages] = {u"エリアショートカット", u"エフェクト", u"音素材",
                                                 u"系統設定", u"項目連携", u"データ管理"};

// {20, 10, 110, 34} becomes a rectangle 90 wide and 24 high. QRect::right() then returns 109, not
// 110, which is why OnPaint adds 1 when it converts back.
QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

} // namespace

CMakeProgram::CMakeProgram(QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(260, 405), u"ＭＳ Ｐゴシック", 10, pParent)
{
    m_strCaption = u"番組作成";
    ResetPageValues();
}

// A virtual call from a destructor reaches this class's own OnDestroy. Resetting empty pointers
// does nothing, so it does not matter if OnDestroy has already run.
CMakeProgram::~CMakeProgram() { OnDestroy(); }

// Setting m_bModeless makes EndWith hide the window when no modal loop is running. The result is
// cleared first so that a value from an earlier use is not mistaken for this one.
BOOL CMakeProgram::Create(QWidget* pParent)
{
    m_bModeless = true;
    m_nResult = 0;
    return CreateDlg(pParent);
}

// Returns null for an ID that has no control, which includes every ID before MakeControls has run.
// The layout code uses the result unchecked, so the IDs it names must stay in s_controls.
CWnd* CMakeProgram::GetControl(int nID) const
{
    const auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second.get();
}

// Builds one widget per table row and stores it in m_controls under its ID; a repeated ID would
// replace the earlier widget. The map owns the widgets although the dialog is their Qt parent,
// which works because a deleted child removes itself from its parent.
void CMakeProgram::MakeControls()
{
    m_controls.clear();
    // OnPaint fills the window with the same colour and the same fallback, so the labels blend
    // into the background.
    const COLORREF crFace = m_pEngine ? m_pEngine->GetColor(2) : 0x555555;
    for (const CONTROL_DEF& d : s_controls) {
        std::unique_ptr<CWnd> p;
        switch (d.nKind) {
        case kEdit: {
            auto pEdit = std::make_unique<CKWEdit>(this);
            if (m_pEngine) pEdit->setFont(m_pEngine->GetFont(0));
            p = std::move(pEdit);
            break;
        }
        case kCheck:
        case kPush: {
            auto pButton = std::make_unique<CKWButton>(this);
            // A non-zero style marks a button that has a checked state. ApplyControls and
            // ReadBackControls test it to leave push buttons out.
            pButton->m_nStyle = d.nKind == kCheck ? 1 : 0;
            const bool bLarge = d.nKind == kPush || d.nID == IDC_CALENDAR || d.nID == IDC_PERIOD;
            pButton->m_nFontSize = bLarge ? 105 : 90;
            pButton->m_strText = d.pszText != nullptr ? d.pszText : u"";
            if (d.nKind == kCheck && m_pEngine) {
                pButton->m_strImage1 = m_pEngine->GetSkinPath(1);
                pButton->m_strImage2 = m_pEngine->GetSkinPath(0);
                pButton->RebuildImages();
            }
            const UINT nID = static_cast<UINT>(d.nID);
            // The widgets are read back before the command runs, so the handler sees the check
            // state the click has just produced. The ID is captured by value because d changes
            // with each turn of the loop.
            pButton->SetNotifyHandler([this, nID](CWnd*, UINT nCode) {
                if (nCode != BN_CLICKED) return;
                ReadBackControls();
                OnCommand(nID);
            });
            p = std::move(pButton);
            break;
        }
        case kLabel: {
            auto pLabel = std::make_unique<KWStatic>(this);
            pLabel->m_nFontSize = 95;
            pLabel->m_crTop = pLabel->m_crBottom = crFace;
            pLabel->m_nFormat = 0;
            pLabel->m_strText = d.pszText;
            p = std::move(pLabel);
            break;
        }
        case kGroup:
            p = std::make_unique<CButton>(this, BS_GROUPBOX);
            break;
        }
        p->SetDlgCtrlID(d.nID);
        if (d.pszText != nullptr) p->SetWindowText(CString(d.pszText));
        p->setGeometry(ToQRect(d.rc));
        m_controls[d.nID] = std::move(p);
    }
    // Group boxes give way to painted labels.
    for (int nID : {IDC_WEEKDAY_GROUP, IDC_WEEK_GROUP, IDC_TAB_FRAME, IDC_EXTERNAL_GROUP}) GetControl(nID)->hide();
    GetControl(IDC_EXTERNAL_GROUP)->SetWindowText(CString());
    // Labels made here are not in m_controls, so ApplyControls and the moving loop in
    // LayoutControls do not reach them. Their position and visibility have to be set by hand.
    auto label = [&](const char16_t* pszText, const RECT& rc) {
        auto p = std::make_unique<KWStatic>(this);
        p->m_nFontSize = 100;
        p->m_crTop = p->m_crBottom = crFace;
        p->m_strText = pszText;
        p->setGeometry(ToQRect(rc));
        return p;
    };
    m_pWeekdayLabel = label(u"放送曜日", {20, 105, 100, 129});
    m_pWeekLabel = label(u"作成週指定", {20, 180, 100, 204});
    m_pExternalLabel = label(u" 外部システム接続", {20, 712, 140, 736});
}

// The order matters: the widgets must exist before LayoutControls moves them, the pages must be
// created before their sizes are measured, and ApplyControls must follow the layout to carry the
// state in m_ctrls to the widgets. ShowCurrentPage comes after the selected tab is set.
BOOL CMakeProgram::OnInitDialog()
{
    const int nVariant = m_pEngine ? m_pEngine->GetProgManagementFlag() : 0;
    const QVS_SYSTEM_SETTINGS* s = m_pEngine ? &m_pEngine->GetSettings() : nullptr;
    m_nResult = 0;
    // The value is reduced to 0 or 1 but not cleared. A non-zero value set before the window opens
    // therefore keeps ShowCurrentPage from replacing the count on page 5.
    m_nItemLinkSeeded = m_nItemLinkSeeded ? 1 : 0;
    MakeControls();
    // 1.
    if (s != nullptr && !s->strTouchSystemFlagName.IsEmpty())
        static_cast<CKWButton*>(GetControl(IDC_EXTERNAL))->m_strText = s->strTouchSystemFlagName;
    m_ctrls.Check(IDC_EXTERNAL, false);
    // 3.
    CString str;
    str.Format(u"CMakeProgram::OnInitDialog 番組編集ダイアログ [%s][%s][%s] [%s]", m_strLocationPath.GetString(),
               m_strDateFolder.GetString(), m_strProgramFolder.GetString(), m_strProgramName.GetString());
    Log(0, 0, str);
    SetWindowText(m_strCaption);
    setWindowTitle(QString::fromUtf16(m_strCaption.GetString()));
    m_ctrls.SetText(IDC_NAME, m_strProgramName);
    m_ctrls.SetText(IDC_ID, m_strProgramId);

    // 4. The pages by their show flags, in the table's order.
    m_arrTabMap.clear();
    SetPagesEngine();
    m_pTab = std::make_unique<CKWTabCtrl>(this, 516);
    m_pTab->setParent(this, Qt::Widget);
    m_pTab->m_nNotifyMessage = WM_TAB_CHANGED;
    m_pTab->m_nTabHeight = 32;
    if (m_pEngine) m_pTab->m_crBack = m_pEngine->GetColor(2);
    m_pTab->SetOwner(this);
    m_pTab->CreateDlg(this);
    // Tabs are numbered without gaps while page numbers may have them. If pages 1, 4 and 6 are
    // shown, m_arrTabMap holds 0, 3, 5 and tab 1 leads to page 4.
    for (int n = 1; n <= kPages; ++n) {
        if (!IsPageShown(n)) continue;
        CQvsTabPage* pPage = Page(n);
        // A page that cannot be created gets neither a map entry nor a tab, so the two lists keep
        // the same indexes.
        if (!pPage->Create(this)) continue;
        pPage->hide();
        m_arrTabMap.push_back(static_cast<UINT>(n - 1));
        m_pTab->AddTab(CString(s_tabCaptions[n - 1]));
    }
    // 5. The first tab.
    auto tabOf = [&](int nPage) {
        for (size_t i = 0; i < m_arrTabMap.size(); ++i)
            if (m_arrTabMap[i] == static_cast<UINT>(nPage - 1)) return static_cast<int>(i);
        // A page without a tab falls back to the first tab.
        return 0;
    };
    int nFirst = 0;
    // Variants 4 and 5 open a new programme on the first tab and an existing one on page 5; the
    // other variants start on page 6.
    if (nVariant == 4 || nVariant == 5) nFirst = m_nNew ? 0 : tabOf(5);
    else nFirst = tabOf(6);
    m_pTab->m_nSelected = nFirst;

    LayoutControls();
    ApplyControls();
    ShowCurrentPage();
    m_pTab->show();
    return TRUE;
}

// Places the controls for the variant and settings, then sizes the window. Several moves are
// relative to the positions from MakeControls, so a second run on the same widgets would shift
// them again. Checks, visibility and enabling mostly go into m_ctrls and reach the widgets through
// ApplyControls.
void CMakeProgram::LayoutControls()
{
    const int nVariant = m_pEngine ? m_pEngine->GetProgManagementFlag() : 0;
    const QVS_SYSTEM_SETTINGS* s = m_pEngine ? &m_pEngine->GetSettings() : nullptr;
    int nHeight = kHeight;
    QRect rcFrame = GetControl(IDC_TAB_FRAME)->geometry();
    if (nVariant == 3) {
        // 6.
        for (int nID : {IDC_WEEKDAY_SELECT, IDC_WEEKDAY_CLEAR, IDC_WEEK_SELECT, IDC_WEEK_CLEAR})
            static_cast<CKWButton*>(GetControl(nID))->SetColorType(0);
        int nYear = 0, nMonth = 0, nDay = 0;
        const bool bDated = !m_nUndated;
        m_ctrls.Show(IDC_CALENDAR, !bDated);
        m_ctrls.Show(IDC_ID_LABEL, bDated);
        m_ctrls.Show(IDC_ID, bDated);
        // A date folder that names no real date counts as undated here.
        const bool bDate = bDated && ParseDateFolder(m_strDateFolder, nYear, nMonth, nDay);
        // The period box needs a real date because OnOK takes the year and month for the whole
        // series from the date folder.
        m_ctrls.Enable(IDC_PERIOD, m_nNew && bDate);
        for (int i = 0; i < 7; ++i) m_ctrls.Check(IDC_WEEKDAY_FIRST + i, false);
        for (int i = 0; i < 5; ++i) m_ctrls.Check(IDC_WEEK_FIRST + i, false);
        if (bDate) {
            // GetWeekdayOfDate counts from 1 for Sunday, hence the minus one: a Wednesday gives 4
            // and checks the box at index 3.
            m_ctrls.Check(IDC_WEEKDAY_FIRST + GetWeekdayOfDate(nYear, nMonth, nDay) - 1, true);
            // A week outside 1 to 5 has no box, so the week row is then left unchecked.
            const int nWeek = GetWeekOfMonth(nYear, nMonth, nDay);
            if (nWeek >= 1 && nWeek <= 5) m_ctrls.Check(IDC_WEEK_FIRST + nWeek - 1, true);
        }
        // Brings the weekday and week boxes in line with the period box, so they stay disabled
        // until it is checked.
        OnBnClickedPeriod();
    } else {
        // 7.
        rcFrame = QRect(rcFrame.left(), rcFrame.top() - 195, rcFrame.width(), rcFrame.height() + 63);
        // The frame takes over the room of the hidden date boxes. From top 252 and height 448 it
        // goes to top 57 and height 511.
        GetControl(IDC_TAB_FRAME)->setGeometry(rcFrame);
        for (int nID : s_dateOnly) m_ctrls.Show(nID, false);
        for (int i = 0; i < 7; ++i) m_ctrls.Show(IDC_WEEKDAY_FIRST + i, false);
        for (int i = 0; i < 5; ++i) m_ctrls.Show(IDC_WEEK_FIRST + i, false);
        m_pWeekdayLabel->hide();
        m_pWeekLabel->hide();
        for (CWnd* p : {GetControl(IDC_EXTERNAL_GROUP), GetControl(IDC_EXTERNAL)})
            p->move(p->x(), p->y() - 205);
        m_pExternalLabel->move(m_pExternalLabel->x(), m_pExternalLabel->y() - 205);
        nHeight -= 125;
    }
    // The frame grows to the largest page it holds; what lies right of it
    // or below it moves along.
    const int nBelow = nVariant == 3 ? 38 : 30;
    int nWidth = kWidth, nMaxW = 0, nMaxH = 0;
    for (int n = 1; n <= kPages; ++n)
        if (IsPageShown(n)) {
            // Pages that are not shown do not count, so a large hidden page does not widen the
            // window.
            nMaxW = std::max(nMaxW, Page(n)->width());
            nMaxH = std::max(nMaxH, Page(n)->height());
        }
    // The 8 covers the 4-pixel inset on both sides of a page. With a frame 500 wide, a page 560
    // wide gives 560 + 8 - 500 = 68; a smaller page gives 0, so the frame does not shrink.
    const int dx = std::max(0, nMaxW + 8 - rcFrame.width());
    const int dy = std::max(0, nMaxH + nBelow + 8 - rcFrame.height());
    if (dx > 0 || dy > 0) {
        // Taken before the frame grows, because the controls below it are recognised by their old
        // position.
        const int nFrameBottom = rcFrame.bottom();
        for (const auto& [nID, p] : m_controls) {
            // The frame is resized after the loop; moving it here as well would apply the change
            // twice.
            if (nID == IDC_TAB_FRAME) continue;
            QRect g = p->geometry();
            if (g.top() >= nFrameBottom) g.translate(0, dy);
            if (nID == IDOK || nID == IDCANCEL) g.translate(dx, 0);
            else if (nID == IDC_NAME || nID == IDC_WEEKDAY_GROUP || nID == IDC_WEEK_GROUP || nID == IDC_EXTERNAL_GROUP)
                g.setRight(g.right() + dx);
            p->setGeometry(g);
        }
        // This label is not in m_controls, so the loop above has not moved it.
        if (m_pExternalLabel->y() >= nFrameBottom) m_pExternalLabel->move(m_pExternalLabel->x(), m_pExternalLabel->y() + dy);
        rcFrame.setWidth(rcFrame.width() + dx);
        rcFrame.setHeight(rcFrame.height() + dy);
        GetControl(IDC_TAB_FRAME)->setGeometry(rcFrame);
        nWidth += dx;
        nHeight += dy;
    }
    // The strip starts 2 pixels above the frame and ends 30 below its top edge, clear of the
    // pages, which start at least 34 below it.
    m_pTab->setGeometry(rcFrame.left(), rcFrame.top() - 2, rcFrame.width(), 32);
    // 8.
    m_ctrls.Enable(IDC_ID, m_nIdEditable != 0);
    // Both flags are loaded even if their boxes are hidden. OnOK stores the check states back into
    // them, so a box that was not loaded would reset its flag.
    m_ctrls.Check(IDC_CALENDAR, m_nCurrenderFlag != 0);
    m_ctrls.Check(IDC_EXTERNAL, m_nTouchConnectFlag != 0);
    // 9.
    const bool bExternal = s != nullptr && s->nTouchSystemFlag != 0 && m_strDateFolder == kUndated;
    m_ctrls.Show(IDC_EXTERNAL, bExternal);
    m_ctrls.Show(IDC_EXTERNAL_GROUP, bExternal);
    m_pExternalLabel->setVisible(bExternal);
    if (!bExternal) nHeight -= 70;
    // 2. Copy mode: only the name line is shown.
    if (m_nCopyMode) {
        m_ctrls.Enable(IDC_EXTERNAL, false);
        m_pExternalLabel->setEnabled(false);
        // Replaces all the sums above, so it has to come after them and before the buttons are
        // placed. OK and Cancel then land at y = 60.
        nHeight = 100;
    }
    // 10. The pages in the frame, below the strip.
    const QRect rcPage = rcFrame.adjusted(4, 4, -4, -4);
    for (int n = 1; n <= kPages; ++n) {
        if (!IsPageShown(n)) continue;
        // The tab strip needs nBelow pixels at the top, so the page starts lower and loses the
        // same amount of height.
        Page(n)->setGeometry(rcPage.left(), rcPage.top() + nBelow, rcPage.width(), rcPage.height() - nBelow);
    }
    // OK and Cancel stay at the bottom.
    for (int nID : {IDOK, IDCANCEL}) {
        CWnd* p = GetControl(nID);
        // At the full height this gives 810 - 40 = 770, the position in the table; at any other
        // height the buttons follow the bottom edge.
        p->move(p->x(), nHeight - 40);
    }
    // 12. Only viewing.
    if (s != nullptr && s->nQvsScSelect == 1) m_ctrls.Enable(IDOK, false);
    resize(nWidth, nHeight);
    setMinimumSize(nWidth, nHeight);
}

// Carries the state in m_ctrls to the widgets and overwrites what they hold. After user input,
// ReadBackControls has to run first, or typed text and fresh checks are lost.
void CMakeProgram::ApplyControls()
{
    for (const auto& [nID, p] : m_controls) {
        const QVS_PAGE_CTRL* c = m_ctrls.FindCtrl(nID);
        // A control without an entry in m_ctrls is simply shown, except for the four group boxes,
        // which stay hidden because their frames are painted.
        if (c == nullptr) {
            if (nID != IDC_WEEKDAY_GROUP && nID != IDC_WEEK_GROUP && nID != IDC_TAB_FRAME && nID != IDC_EXTERNAL_GROUP)
                p->show();
            continue;
        }
        const bool bGroupHidden =
            nID == IDC_WEEKDAY_GROUP || nID == IDC_WEEK_GROUP || nID == IDC_TAB_FRAME || nID == IDC_EXTERNAL_GROUP;
        p->setVisible(c->bShown && !bGroupHidden);
        p->setEnabled(c->bEnabled);
        if (auto* pButton = dynamic_cast<CKWButton*>(p.get())) {
            if (pButton->m_nStyle != 0) pButton->m_bChecked = c->bChecked;
            pButton->EnableButton(c->bEnabled);
            pButton->update();
        } else if (auto* pEdit = dynamic_cast<CKWEdit*>(p.get())) {
            // A text that has not changed is not set again, so the field is left undisturbed.
            if (pEdit->GetWindowText() != c->strText) pEdit->SetWindowText(c->strText);
        }
    }
}

// The reverse of ApplyControls, but for check states and edit texts alone. Visibility and enabling
// are decided in code and travel in one direction, from m_ctrls to the widgets.
void CMakeProgram::ReadBackControls()
{
    for (const auto& [nID, p] : m_controls) {
        if (auto* pButton = dynamic_cast<CKWButton*>(p.get())) {
            if (pButton->m_nStyle != 0) m_ctrls.Check(nID, pButton->m_bChecked);
        } else if (auto* pEdit = dynamic_cast<CKWEdit*>(p.get())) {
            m_ctrls.SetText(nID, pEdit->GetWindowText());
        }
    }
}

// The requested ID is recorded even if no such control exists. For an edit, the keyboard focus has
// to go to its inner field rather than to the surrounding widget.
void CMakeProgram::Focus(int nID)
{
    m_nFocusID = nID;
    if (auto* pEdit = dynamic_cast<CKWEdit*>(GetControl(nID))) {
        if (QWidget* pField = pEdit->GetField()) pField->setFocus(Qt::OtherFocusReason);
    } else if (CWnd* p = GetControl(nID)) {
        p->setFocus(Qt::OtherFocusReason);
    }
}

LRESULT CMakeProgram::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tab strip sends this message because OnInitDialog set it as the notify message and made
    // this window the owner.
    if (message == WM_TAB_CHANGED) {
        ShowCurrentPage();
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}

void CMakeProgram::ShowCurrentPage()
{
    for (int n = 1; n <= kPages; ++n)
        if (IsPageShown(n)) Page(n)->hide();
    if (m_pTab == nullptr || m_arrTabMap.empty()) return;
    // A negative selection turns into a very large unsigned number, so the range check below
    // catches it too.
    const auto nTab = static_cast<size_t>(m_pTab->m_nSelected);
    if (nTab >= m_arrTabMap.size()) return;
    const int nPage = static_cast<int>(m_arrTabMap[nTab]) + 1;
    Page(nPage)->show();
    // The first time page 5 appears for a new programme, its count is taken from page 4 if that
    // page is shown. The flag set at the end keeps later visits from overwriting a count the user
    // has changed.
    if (m_nNew && nPage == 5 && m_nItemLinkSeeded == 0) {
        m_page5.m_nCount = IsPageShown(4) ? m_page4.GetItemMax() : m_page5.m_nCount;
        CString str;
        str.Format(u"%d", m_page5.m_nCount);
        m_page5.SetText(CProgramTabPage5Model::IDC_COUNT, str);
        m_page5.ApplyModel();
        m_nItemLinkSeeded = 1;
    }
}

void CMakeProgram::OnBnClickedPeriod()
{
    const bool bOn = m_ctrls.IsChecked(IDC_PERIOD);
    for (int i = 0; i < 7; ++i) m_ctrls.Enable(IDC_WEEKDAY_FIRST + i, bOn);
    for (int i = 0; i < 5; ++i) m_ctrls.Enable(IDC_WEEK_FIRST + i, bOn);
    for (int nID : s_periodControls) m_ctrls.Enable(nID, bOn);
    ApplyControls();
    update();
}

BOOL CMakeProgram::OnCommand(UINT nID)
{
    const int n = static_cast<int>(nID);
    // The cases below end in ApplyControls, which rewrites every control. Without this step a name
    // typed just before would go back to the stored text.
    ReadBackControls();
    auto checkAll = [&](int nFirst, int nCount, bool bOn) {
        for (int i = 0; i < nCount; ++i) m_ctrls.Check(nFirst + i, bOn);
        ApplyControls();
    };
    switch (n) {
    case IDC_PERIOD: OnBnClickedPeriod(); return TRUE;
    case IDC_WEEKDAY_SELECT: checkAll(IDC_WEEKDAY_FIRST, 7, true); return TRUE;
    case IDC_WEEKDAY_CLEAR: checkAll(IDC_WEEKDAY_FIRST, 7, false); return TRUE;
    case IDC_WEEK_SELECT: checkAll(IDC_WEEK_FIRST, 5, true); return TRUE;
    case IDC_WEEK_CLEAR: checkAll(IDC_WEEK_FIRST, 5, false); return TRUE;
    default: return CKwTemplateDialog::OnCommand(nID);
    }
}

// The result is stored before the window closes, as a modeless caller gets no return value from a
// modal loop and has m_nResult to look at.
void CMakeProgram::EndWith(int nResult)
{
    m_nResult = nResult;
    if (IsModalRunning()) EndDialog(nResult);
    else if (m_bModeless) hide();
}

void CMakeProgram::OnCancel() { EndWith(IDCANCEL); }

// Fills the shortcut order to six entries with the lowest free numbers.
void CMakeProgram::CompleteAreaShortcuts()
{
    std::vector<UINT>& areas = m_page1.m_arrAreas;
    if (areas.size() == CProgramTabPage1Model::kMaxAreas) return;
    // With page 1 hidden the list is not filled up; an empty one gets the single entry 0 and any
    // other stays as it is.
    if (!IsPageShown(1)) {
        if (areas.empty()) areas.push_back(0);
        return;
    }
    // Existing entries keep their places and the gaps are filled from 0 upwards: 2, 0 becomes 2,
    // 0, 1, 3, 4, 5.
    for (UINT n = 0; n <= 25 && areas.size() < CProgramTabPage1Model::kMaxAreas; ++n) {
        bool bTaken = false;
        for (UINT a : areas) bTaken |= a == n;
        if (!bTaken) areas.push_back(n);
    }
}

// Checks the input, moves the pages' texts into their members and then writes. The members must be
// filled before WriteData is called. A failed check or write returns without EndWith, so the
// window stays open for correction.
void CMakeProgram::OnOK()
{
    ReadBackControls();
    m_bItemLinkSettled = false;
    const int nVariant = m_pEngine ? m_pEngine->GetProgManagementFlag() : 0;
    // 1.
    if (!CheckProgramName()) return;
    if (nVariant == 3 && !CheckProgramId()) return;
    // 2.
    if (m_nCopyMode && m_strProgramName.CompareNoCase(m_strOldProgramName) == 0) {
        // The comparison ignores case, so a name that differs from the old one in capitals alone
        // is refused as well.
        Message(CString(u"新しい番組名を入力してください"));
        Focus(IDC_NAME);
        return;
    }
    // 3.
    m_nCurrenderFlag = m_ctrls.IsChecked(IDC_CALENDAR) ? 1 : 0;
    m_nTouchConnectFlag = m_ctrls.IsChecked(IDC_EXTERNAL) ? 1 : 0;
    // 4.
    CompleteAreaShortcuts();
    // 5.
    if (IsPageShown(1)) {
        m_page1.ReadBackModel();
        const CString strCount = m_page1.GetText(CProgramTabPage1Model::IDC_UXL_COUNT);
        const int nCount = CItemLinkUpdate::LeadingNumber(strCount);
        // An empty, negative or too large count is passed over without a message, and m_nUxlCount
        // keeps its earlier value.
        if (!strCount.IsEmpty() && nCount >= 0 && nCount <= m_pEngine->GetWorkDivMax()) m_page1.m_nUxlCount = nCount;
    }
    // 6. The effect rows shown for the selected kind.
    if (IsPageShown(2) && m_page2.m_nShownKind >= 0 && m_page2.m_nShownKind <= 9 && !m_page2.GetCtrls().empty()) {
        m_page2.ReadBackModel();
        // The values are kept per kind and row, but the controls show one kind at a time. The rows
        // of that kind are the ones taken here; the other kinds are left as they are.
        const int k = m_page2.m_nShownKind;
        // Stores a number from 0 to 999; an empty text or a number outside that range leaves the
        // old value.
        auto take = [&](int nID, int& nValue) {
            const CString str = m_page2.GetText(nID);
            const int n = CItemLinkUpdate::LeadingNumber(str);
            if (!str.IsEmpty() && n >= 0 && n <= 999) nValue = n;
        };
        for (int r = 0; r < CProgramTabPage2Model::kRows; ++r) {
            take(CProgramTabPage2Model::IDC_PATTERN + r, m_page2.m_nPattern[k][r]);
            take(CProgramTabPage2Model::IDC_OPTION + r, m_page2.m_nOption[k][r]);
            take(CProgramTabPage2Model::IDC_SPEED + r, m_page2.m_nSpeed[k][r]);
            if (CProgramTabPage2Model::IsFileKind(k))
                m_page2.m_strFile[k][r] = m_page2.GetText(CProgramTabPage2Model::IDC_FILE + r);
        }
    }
    // 7.
    if (IsPageShown(3) && !m_page3.GetCtrls().empty()) {
        m_page3.ReadBackModel();
        const CString strDefault = m_page3.GetText(CProgramTabPage3Model::IDC_DEFAULT);
        const int nDefault = CItemLinkUpdate::LeadingNumber(strDefault);
        if (!strDefault.IsEmpty() && nDefault <= 7) m_page3.m_nSoundDefault = nDefault;
        for (int i = 0; i < 8; ++i) {
            const CString strDelay = m_page3.GetText(CProgramTabPage3Model::IDC_DELAY + i);
            const int nDelay = CItemLinkUpdate::LeadingNumber(strDelay);
            if (!strDelay.IsEmpty() && nDelay <= 600) m_page3.m_nDelay[i] = nDelay;
            m_page3.m_strTitle[i] = m_page3.GetText(CProgramTabPage3Model::IDC_TITLE + i);
        }
    }
    if (nVariant == 3) {
        // 8.
        std::vector<CString> dates;
        if (!m_ctrls.IsChecked(IDC_PERIOD)) {
            // Without a period the single target is the date folder itself, which may also be the
            // undated one.
            dates.push_back(m_strDateFolder);
        } else {
            // At least one weekday and one week must be checked, because the dates are made from
            // the combinations of the two.
            bool bWeekday = false, bWeek = false;
            for (int i = 0; i < 7; ++i) bWeekday |= m_ctrls.IsChecked(IDC_WEEKDAY_FIRST + i);
            for (int i = 0; i < 5; ++i) bWeek |= m_ctrls.IsChecked(IDC_WEEK_FIRST + i);
            if (!bWeekday) {
                Message(CString(u"放送曜日を指定してください"));
                Focus(IDC_WEEKDAY_FIRST);
                return;
            }
            if (!bWeek) {
                Message(CString(u"作成する週を指定してください"));
                Focus(IDC_WEEK_FIRST);
                return;
            }
            int nYear = 0, nMonth = 0, nDay = 0;
            if (ParseDateFolder(m_strDateFolder, nYear, nMonth, nDay))
                for (int w = 1; w <= 5; ++w) {
                    if (!m_ctrls.IsChecked(IDC_WEEK_FIRST + w - 1)) continue;
                    for (int d = 1; d <= 7; ++d) {
                        if (!m_ctrls.IsChecked(IDC_WEEKDAY_FIRST + d - 1)) continue;
                        // Looks up the w-th occurrence of weekday d in the month, with 1 for
                        // Sunday. The result is 0 if there is none, such as a fifth Monday in a
                        // month of 28 days, and that combination is skipped.
                        const int nDate = GetNthWeekdayOfMonth(nYear, nMonth, d, w);
                        if (nDate == 0) continue;
                        CString str;
                        str.Format(u"%d", nDate);
                        // Dates are collected week by week, so they need not ascend: in a month
                        // starting on a Tuesday, the first Monday (the 7th) comes before the first
                        // Wednesday (the 2nd).
                        dates.push_back(str);
                    }
                }
        }
        CQvsWaitCursor wait;
        // The first failure ends the loop and leaves the window open. Dates earlier in the list
        // have been through WriteData by then.
        for (const CString& strDate : dates)
            if (!WriteData(strDate)) return;
        EndWith(IDOK);
        return;
    }
    // 9. The page-5 count against the items of a page: page 4's choice,
    // or page 6's where page 4 is not shown.
    if (IsPageShown(5)) {
        // If page 4 is shown with none of its three page sizes checked, the limit stays 0 and any
        // positive count is refused.
        int nLimit = 0;
        bool bLimited = true;
        if (IsPageShown(4)) {
            m_page4.ReadBackModel();
            if (m_page4.IsChecked(CProgramTabPage4Model::IDC_PAGE_50) ||
                m_page4.IsChecked(CProgramTabPage4Model::IDC_PAGE_100))
                nLimit = 600;
            else if (m_page4.IsChecked(CProgramTabPage4Model::IDC_PAGE_200))
                nLimit = 300;
        } else if (IsPageShown(6)) {
            m_page6.ReadBackModel();
            nLimit = m_page6.IsChecked(CProgramTabPage6Model::IDC_PAGE_200) ? 300 : 600;
        } else {
            // With neither page 4 nor page 6 shown there is nothing to compare with, so the count
            // is accepted unchecked.
            bLimited = false;
        }
        m_page5.ReadBackModel();
        const int nCount = CItemLinkUpdate::LeadingNumber(m_page5.GetText(CProgramTabPage5Model::IDC_COUNT));
        // A count equal to the limit passes: with 200 items per page the limit is 300, so 300 is
        // accepted and 301 is refused.
        if (bLimited && nCount > nLimit) {
            Message(CString(u"[項目連携]タブの連携項目数が[系統設定]タブの１Ｐ項目数を超えています"));
            return;
        }
    }
    // Outside variant 3 there is no list of dates, so an empty date is passed and a single write
    // is made.
    if (WriteData(CString())) EndWith(IDOK);
}

void CMakeProgram::OnPaint()
{
    CPaintDC dc(this);
    RECT rc;
    GetClientRect(&rc);
    const COLORREF crFace = m_pEngine ? m_pEngine->GetColor(2) : 0x555555;
    dc.FillSolidRect(rc, crFace);
    if (m_pEngine == nullptr) return;
    if (CWnd* pFrame = GetControl(IDC_TAB_FRAME)) {
        const QRect r = pFrame->geometry();
        // Adding 1 turns QRect's inclusive right and bottom into the exclusive edges of a RECT.
        // The fill starts 20 pixels down, behind the tab strip, and stays 4 pixels short on the
        // right and 1 at the bottom.
        RECT rcFrame{r.left(), r.top() + 20, r.right() + 1 - 4, r.bottom() + 1 - 1};
        dc.FillSolidRect(rcFrame, m_pEngine->GetColor(0));
    }
    // The external-system group's frame, while the box shows.
    if (m_ctrls.IsShown(IDC_EXTERNAL_GROUP)) {
        // The group box itself is hidden, but its geometry still tells where to paint. Filling the
        // whole area and then an inner one 2 pixels smaller on each side leaves a 2-pixel border.
        const QRect r = GetControl(IDC_EXTERNAL_GROUP)->geometry();
        RECT rcGroup{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dc.FillSolidRect(rcGroup, m_pEngine->GetColor(1));
        RECT rcInner{rcGroup.left + 2, rcGroup.top + 2, rcGroup.right - 2, rcGroup.bottom - 2};
        dc.FillSolidRect(rcInner, crFace);
    }
    // The weekday and week frames belong to the date-style window; elsewhere the tab frame covers
    // their place.
    if (m_pEngine->GetProgManagementFlag() != 3) return;
    for (int nID : {IDC_WEEKDAY_GROUP, IDC_WEEK_GROUP}) {
        const QRect r = GetControl(nID)->geometry();
        RECT rcGroup{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        dc.FillSolidRect(rcGroup, m_pEngine->GetColor(1));
        RECT rcInner{rcGroup.left + 2, rcGroup.top + 2, rcGroup.right - 2, rcGroup.bottom - 2};
        dc.FillSolidRect(rcInner, crFace);
    }
}

// Frees the strip and the separate labels; the table's controls stay in m_controls until the
// object itself goes. With the strip gone, ShowCurrentPage hides the pages and returns early, so a
// late tab message finds no stale pointer.
void CMakeProgram::OnDestroy()
{
    m_pTab.reset();
    m_pWeekdayLabel.reset();
    m_pWeekLabel.reset();
    m_pExternalLabel.reset();
    m_arrTabMap.clear();
}
