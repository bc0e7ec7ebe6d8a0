/*
 * Lets the operator choose a template, enter the chart's settings and values, and have the chart
 * built and shown. StoreControls and ReadGrid carry the form into the application's document;
 * UpdateControls and FillGrid carry it back. OnInitialUpdate must come first, because the controls
 * and their map are made in LayoutControls. Preview and OK share BuildAndShow, and
 * m_strBuiltInputs remembers the inputs of the last build, so OK builds again when they differ.
 * m_bDataModified marks edits that an import would discard.
 */
#include "tools/CptGraphCreate/CptGraphCreateView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/Clipboard.h"
#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Menu.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWEdit.h"
#include "programme/controls/KWGuideCtrl2.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "system/base/VyrLog.h"
#include "system/playout/ui/ImageStatic.h"
#include "tools/CptGraphCreate/CptGraphCsv.h"
#include "tools/CptGraphCreate/CptGraphDialogs.h"

namespace {

constexpr UINT kWmKeyDown = 0x0100;
constexpr COLORREF kDark = 0x282828;
constexpr COLORREF kLight = 0x737373;
constexpr COLORREF kUnusable = 0x4B4B4B;
constexpr COLORREF kHeader = 0x3D3D3D;

void Log(const CString& strMessage) { CVyrLog::AddGlobalLog(0, 0, u"", strMessage, 1); }

QFont SmallFont()
{
    QFont font(QString::fromStdU16String(CCptGraphCreateApp::kSmallFont.pszFace));
    font.setPixelSize(CCptGraphCreateApp::kSmallFont.nHeight);
    return font;
}

// A whole number toward zero.
double Whole(double d) { return d >= 0 ? std::floor(d) : std::ceil(d); }

// Commas go first because _wtof stops at the first character that is not part of a number: "1,234"
// would read as 1. Text without a leading number reads as 0.
double ReadNumber(const CString& str) { return _wtof(CCptGraphCreateDoc::RemoveCommas(str).GetString()); }

// Qt keeps override cursors on a stack, so nested objects, as when OnPreview leads to
// UpdateControls, each undo their own. The destructor also covers early returns.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

struct LabelSpec {
    UINT nID;
    const char16_t* pszText;
};

constexpr LabelSpec s_labels[] = {
    {1004, u"　グラフ設定"},     {1018, u"データ入力"},       {1005, u""},
    {1006, u"　グラフタイトル"}, {1007, u"　グラフサイズ"},   {1019, u"X:"},
    {1020, u"Y:"},               {1008, u"　グラフ単位"},     {1021, u"X:"},
    {1022, u"Y:"},               {1009, u"　軸のオプション"}, {1017, u"　　　最小値"},
    {1026, u"　　　最大値"},     {1028, u"　　　目盛間隔"},   {1029, u"　横軸のオプション"},
    {1031, u"　　　最小値"},     {1033, u"　　　最大値"},     {1035, u"　　　目盛間隔"},
};

// Tops and heights of the six axis rows in AxisSetting's order: minimum, maximum and step of the
// value axis, then of the horizontal axis. The gap between 646 and 692 leaves room for heading
// 1029, which the layout puts at 666.
constexpr int s_axisY[6] = {600, 623, 646, 692, 715, 739};
constexpr int s_axisH[6] = {18, 18, 18, 18, 19, 19};

} // namespace

// An edit of the form: its focus changes go to the view's handlers.
class CCptGraphCreateView::CFormEdit : public CKWEdit {
public:
    CFormEdit(CCptGraphCreateView* pView, UINT nID) : CKWEdit(pView), m_pView(pView), m_nID(nID)
    {
        SetDlgCtrlID(static_cast<int>(nID));
    }
    // Cleared by the view's destructor, so that an edit losing focus during teardown does not
    // write into the document.
    bool m_bKillFocus = true;

protected:
    void OnSetFocus() override
    {
        CKWEdit::OnSetFocus();
        m_pView->OnSetFocusEdit(m_nID);
    }
    void OnKillFocus() override
    {
        CKWEdit::OnKillFocus();
        if (!m_bKillFocus) return;
        // Title and units are plain text, the rest are taken as axis values. OnKillFocusAxisValue
        // ignores an ID that is not in kAxisEdits.
        if (m_nID == IDC_TITLE || m_nID == IDC_UNIT_X || m_nID == IDC_UNIT_Y) m_pView->OnKillFocusText(m_nID);
        else m_pView->OnKillFocusAxisValue(m_nID);
    }

private:
    CCptGraphCreateView* m_pView;
    UINT m_nID;
};

CCptGraphCreateView::CCptGraphCreateView(CCptGraphCreateApp& app, QMainWindow& frame)
    : CWnd(&frame), m_app(app), m_frame(frame)
{
    setFont(SmallFont());
    m_pTemplateDlg = std::make_unique<CTemplateDlg>(app.m_settings.m_strTemplateFolder, &frame);
    m_pFormatDlg = std::make_unique<CFormatDlg>(app.m_settings.m_strCheckOffImage, app.m_settings.m_strCheckOnImage,
                                                &frame);
    m_fnChooseCsv = [this] {
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setNameFilter(QStringLiteral("CSV ファイル (*.csv)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // An empty path stands for a dismissed dialog; OnImportCsv then leaves the data alone.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
        return CString(dialog.selectedFiles().front().toStdU16String());
    };
    m_fnTrackMenu = [this](CPoint point) -> UINT {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, ID_EDIT_COPY, u"コピー(&D)");
        menu.AppendMenu(MF_STRING, ID_EDIT_PASTE, u"貼り付け(&P)");
        // TPM_RETURNCMD gives the chosen ID back as the result, 0 when the menu is dismissed, and
        // OnContextMenu acts on it.
        return static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this));
    };
}

CCptGraphCreateView::~CCptGraphCreateView()
{
    // The edits leave before the document they write into on losing focus.
    for (auto& [nID, pWnd] : m_controls)
        if (auto* pEdit = dynamic_cast<CFormEdit*>(pWnd)) pEdit->m_bKillFocus = false;
}

CWnd* CCptGraphCreateView::GetDlgItem(UINT nID) const
{
    // Uses find, since operator[] would add a null entry for an unknown ID and the loops over
    // m_controls would then meet it. Before the layout the map is empty and the answer is null.
    const auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second;
}

void CCptGraphCreateView::CloseMainWindow()
{
    // Closes from the event loop, after the button or message handler that asked for it has
    // returned.
    QTimer::singleShot(0, &m_frame, [pFrame = &m_frame] { pFrame->close(); });
}

void CCptGraphCreateView::PostGuide(int nID)
{
    // Posted, so the guide changes when messages are next handled. Before the layout there is no
    // guide and the call does nothing.
    if (m_pGuide != nullptr) PostMessage(m_pGuide->GetSafeHwnd(), WM_KWGUIDE_SELECT, static_cast<WPARAM>(nID), 0);
}

// ---- First update and layout ----

void CCptGraphCreateView::OnInitialUpdate()
{
    if (m_app.m_settings.m_bMaximize) {
        // The frame keeps its fixed size otherwise; a maximised run takes
        // the work area and one caption more.
        const QRect rcWork = QApplication::primaryScreen()->availableGeometry();
        const int nCaption = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // The size is set ahead of LayoutControls, which reads the view's width and height a
        // single time.
        m_frame.setFixedSize(rcWork.width(), rcWork.height() + nCaption);
        m_frame.move(0, 0);
    }
    LayoutControls();
    // Shows the form with its controls greyed, as no template is loaded yet, behind the modal
    // dialog that follows.
    UpdateControls();
    OnSelectTemplate();
    // Tested after the selection has returned: when the output path is still empty the run ends
    // here.
    if (m_app.m_doc.m_strOutputPath.IsEmpty()) CloseMainWindow();
}

// Makes the form's widgets and files them in m_controls under their IDs. The layout casts each
// entry back to the class made here, so an ID must keep its class in both places. The view is
// their Qt parent and deletes them.
void CCptGraphCreateView::CreateControls()
{
    m_pPreview = new CImageStatic(this);
    m_pPreview->SetDlgCtrlID(static_cast<int>(IDC_PREVIEW));
    m_pPreview->ModifyStyle(0, SS_NOTIFY);
    m_controls[IDC_PREVIEW] = m_pPreview;
    for (const LabelSpec& spec : s_labels) {
        auto* pLabel = new KWStatic(this);
        pLabel->SetDlgCtrlID(static_cast<int>(spec.nID));
        pLabel->SetText(spec.pszText);
        pLabel->setFont(SmallFont());
        m_controls[spec.nID] = pLabel;
    }
    for (UINT nID : {IDC_TITLE, IDC_SIZE_X, IDC_SIZE_Y, IDC_UNIT_X, IDC_UNIT_Y})
        m_controls[nID] = new CFormEdit(this, nID);
    for (UINT nID : kAxisEdits) m_controls[nID] = new CFormEdit(this, nID);
    const struct {
        UINT nID;
        const char16_t* pszText;
    } buttons[] = {
        {IDC_PREVIEW_BUTTON, u"プレビュー"}, {IDC_OK_BUTTON, u"ＯＫ"},         {IDC_CANCEL_BUTTON, u"キャンセル"},
        {IDC_FORMAT_BUTTON, u"書式設定"},    {IDC_PREVIOUS_BUTTON, u"前回データ"}, {IDC_CSV_BUTTON, u"CSVデータ"},
    };
    for (const auto& b : buttons) {
        auto* pButton = new CKWButton(this);
        pButton->SetDlgCtrlID(static_cast<int>(b.nID));
        pButton->m_strText = b.pszText;
        pButton->SetWindowText(b.pszText);
        m_controls[b.nID] = pButton;
    }
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 2; ++k) {
            // Two buttons for each setting, automatic then fixed. OnButton undoes this sum: offset
            // 7 is 2 * 3 + 1, the fixed button of setting 3.
            const UINT nID = IDC_FIRST_RADIO + 2 * s + k;
            auto* pRadio = new CKWButton(this);
            pRadio->SetDlgCtrlID(static_cast<int>(nID));
            pRadio->m_strText = k == 0 ? u"自動" : u"固定";
            pRadio->SetWindowText(pRadio->m_strText);
            m_controls[nID] = pRadio;
        }
    }
    for (auto& [nID, pWnd] : m_controls) {
        if (auto* pButton = dynamic_cast<CKWButton*>(pWnd)) {
            // A named copy, because a lambda could not capture a structured binding before C++20.
            const UINT nButton = nID;
            pButton->SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
                if (nCode == BN_CLICKED) OnButton(nButton);
            });
        }
    }
}

void CCptGraphCreateView::LayoutControls()
{
    // A second call must not make the controls again: the map would lose the first set, which
    // would stay on the form.
    if (m_bLaidOut) return;
    m_bLaidOut = true;
    CreateControls();
    // Positions are worked out once from this size and do not follow a later resize.
    const int W = width(), H = height();
    const auto label = [this](UINT nID) { return static_cast<KWStatic*>(m_controls[nID]); };
    const auto edit = [this](UINT nID) { return static_cast<CKWEdit*>(m_controls[nID]); };
    const auto button = [this](UINT nID) { return static_cast<CKWButton*>(m_controls[nID]); };

    m_pPreview->setGeometry(0, 0, W, 450);
    m_pPreview->SetHoldOption(1, 1);
    m_pPreview->SetBackground(0);
    m_pPreview->ClearImage();
    for (UINT nID : {1004u, 1018u}) {
        label(nID)->m_crTop = 0x414141;
        label(nID)->m_crBottom = 0x373737;
        label(nID)->m_nFormat = 0;
    }
    label(1004)->setGeometry(1, 451, 319, 21);
    label(1018)->setGeometry(321, 451, W - 322, 21);
    const auto flat = [&](UINT nID, UINT nFormat, bool bFrame) {
        KWStatic* p = label(nID);
        p->m_crTop = p->m_crBottom = m_app.m_colors.background;
        p->m_nFormat = nFormat;
        p->m_nFrame = bFrame ? 1 : 0;
        p->m_crFrame = m_app.m_colors.dark;
    };
    flat(1005, 0, false);
    label(1005)->setGeometry(2, 475, 316, 28);
    const UINT framed[] = {1006, 1007, 1008, 1009, 1017, 1026, 1028, 1029, 1031};
    for (int i = 0; i < 9; ++i) {
        flat(framed[i], 0, true);
        // Rows are 23 apart but 24 high, so neighbouring frames share a line: the first covers 505
        // to 528 and the second starts at 528. The ninth ends on 712, where label 1033 begins.
        label(framed[i])->setGeometry(2, 505 + 23 * i, 317, 24);
    }
    flat(1033, 0, true);
    flat(1035, 0, true);
    label(1033)->setGeometry(2, 712, 317, 25);
    label(1035)->setGeometry(2, 736, 317, 25);
    edit(IDC_TITLE)->setGeometry(100, 508, 216, 18);
    edit(IDC_SIZE_X)->setGeometry(100, 531, 90, 18);
    edit(IDC_SIZE_Y)->setGeometry(226, 531, 90, 18);
    // The size is that of the document's chart area; it is shown here and not entered.
    edit(IDC_SIZE_X)->EnableWindow(FALSE);
    edit(IDC_SIZE_Y)->EnableWindow(FALSE);
    for (UINT nID : {1019u, 1020u, 1021u, 1022u}) flat(nID, 2, false);
    label(1019)->setGeometry(80, 531, 20, 18);
    label(1020)->setGeometry(196, 531, 30, 18);
    edit(IDC_UNIT_X)->setGeometry(100, 554, 90, 18);
    edit(IDC_UNIT_Y)->setGeometry(226, 554, 90, 18);
    label(1021)->setGeometry(80, 554, 20, 18);
    label(1022)->setGeometry(206, 554, 20, 18);
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 2; ++k) {
            CKWButton* p = button(IDC_FIRST_RADIO + 2 * s + k);
            p->m_nStyle = 5;
            p->m_nFontSize = 90;
            p->setGeometry(k == 0 ? 100 : 160, s_axisY[s], 50, s_axisH[s]);
        }
        edit(kAxisEdits[s])->setGeometry(216, s_axisY[s], 100, s_axisH[s]);
        // Closed until OnAxisMode finds the setting's fixed button chosen.
        edit(kAxisEdits[s])->EnableWindow(FALSE);
    }
    const struct {
        UINT nID;
        int x, y, nScheme;
    } pushes[] = {
        {IDC_FORMAT_BUTTON, W - 82, 478, 0},   {IDC_PREVIOUS_BUTTON, W - 164, 478, 0}, {IDC_CSV_BUTTON, W - 246, 478, 0},
        {IDC_PREVIEW_BUTTON, W - 246, H - 60, 1}, {IDC_CANCEL_BUTTON, W - 164, H - 60, 0}, {IDC_OK_BUTTON, W - 82, H - 60, 0},
    };
    for (const auto& b : pushes) {
        CKWButton* p = button(b.nID);
        p->m_nStyle = 0;
        p->SetColorType(b.nScheme);
        p->m_nFontSize = 100;
        p->setGeometry(b.x, b.y, 72, 24);
    }

    m_pGrid = new CKWListCtrl(this);
    m_pGrid->CreateDlg(this);
    m_pGrid->setFont(SmallFont());
    // The height ends the grid at H - 67, since 505 + H - 572 = H - 67, the line where OnPaint
    // starts the bottom panel.
    m_pGrid->setGeometry(320, 505, W - 320, H - 572);
    m_pGrid->m_nRowHeight = 20;
    m_pGrid->m_nHeaderHeight = 1;
    m_pGrid->m_nStdHeaderHeight = 1;
    m_pGrid->m_bShowHeader = false;
    m_pGrid->m_bSingleSelect = false;
    m_pGrid->m_bCellCursor = true;
    m_pGrid->m_bTypeToEdit = true;
    m_pGrid->m_bNotifyEdit = true;
    // A finished cell edit comes back to WindowProc as this message, with the column in wParam and
    // the row in lParam.
    m_pGrid->m_nMsgEdit = WM_CELL_EDITED;
    // These keys are passed on to the view, where OnKeyDown handles them together with Ctrl.
    m_pGrid->m_arrForwardKey = {'V', 'C', 'X'};
    m_pGrid->m_nFrozenColumns = 1;
    m_pGrid->m_nFrozenRows = 1;
    m_pGrid->m_bHeaderSort = false;
    m_pGrid->m_bColumnResize = false;
    m_pGrid->m_bHeaderAutoFit = false;
    m_pGrid->m_bColumnMove = false;
    m_pGrid->m_bKeyMove = false;
    // Column 0 holds the item names and row 0 the series names, so grid row r and column c stand
    // for item r - 1 and series c - 1. Both are frozen and stay in sight while scrolling.
    m_pGrid->InsertColumn(0, CString(), 2, 100);
    for (int c = 1; c < kColumns; ++c) m_pGrid->InsertColumn(c, CString(), 1, 100);
    for (auto& pColumn : m_pGrid->m_arrColumn) pColumn->nKind = 2;
    for (int r = 0; r < kRows; ++r) m_pGrid->AddItem(r, CString());
    for (int c = 0; c < kColumns; ++c) m_pGrid->SetCellColor(0, c, kHeader);
    for (int r = 1; r < kRows; ++r) m_pGrid->SetCellColor(r, 0, kHeader);
    m_pGrid->show();

    m_pGuide = new CKWGuideCtrl(this);
    m_pGuide->CreateDlg(this);
    m_pGuide->setGeometry(0, H - 29, W, 29);
    m_pGuide->show();
    // The table's end is marked by number -1, not by a count.
    for (int i = 0; GuideMessageTable[i].nNumber != -1; ++i)
        m_pGuide->AddGuide(GuideMessageTable[i].nNumber, GuideMessageTable[i].pszText, GuideMessageTable[i].nKind);
    PostGuide(0);
    // Widgets added to a parent that is already visible stay hidden until they are shown.
    for (auto& [nID, pWnd] : m_controls) pWnd->show();
}

void CCptGraphCreateView::OnPaint()
{
    CPaintDC dc(this);
    const int W = width(), H = height();
    // The background covers the whole form, so it has to be filled before the panel lines.
    dc.FillSolidRect(0, 0, W, H, m_app.m_colors.background);
    const RECT panels[] = {{0, 450, 321, 472}, {320, 450, W, 472}, {0, 473, 321, H - 68}, {320, 473, W, H - 68},
                           {0, H - 67, W, H - 29}};
    for (const RECT& rc : panels) {
        dc.FillSolidRect(rc.left, rc.top, 1, rc.bottom - rc.top + 1, kDark);
        dc.FillSolidRect(rc.left, rc.bottom, rc.right - rc.left, 1, kDark);
        // The right edge starts two pixels above the panel but not above the form: a top of 450
        // gives 448, and a top of 1 would give 0.
        const int yTop = std::max<int>(0, rc.top - 2);
        dc.FillSolidRect(rc.right - 1, yTop, 1, rc.bottom - yTop + 1, kDark);
        dc.FillSolidRect(rc.left + 1, rc.top, rc.right - 1 - (rc.left + 1), 1, kLight);
    }
}

// ---- Document to controls ----

void CCptGraphCreateView::SetButtonLook(CKWButton& button, bool bEnabled)
{
    // State 3 is the disabled look. A button that is already enabled keeps whatever other state it
    // is in, so a refresh does not disturb it.
    if (bEnabled && button.m_nState == 3) {
        button.m_nState = 0;
        button.EnableWindow(TRUE);
    } else if (!bEnabled && button.m_nState != 3) {
        button.m_nState = 3;
        button.EnableWindow(FALSE);
    }
    button.Invalidate();
}

void CCptGraphCreateView::EnableByKind(UINT nID, bool bEnabled)
{
    if (CWnd* p = GetDlgItem(nID)) p->EnableWindow(bEnabled ? TRUE : FALSE);
}

// Maps a setting number to its flag and value. 0 to 2 belong to the value axis, 3 to 5 to the
// horizontal one, and the remainder picks minimum, maximum or step: 4 is the horizontal axis with
// 4 % 3 = 1, its maximum. The pointers lead into the document, so writing through them changes it
// at once.
void CCptGraphCreateView::AxisSetting(int s, int*& pAuto, double*& pValue)
{
    ChartAxis& axis = s < 3 ? m_app.m_doc.m_axisValue : m_app.m_doc.m_axisHorz;
    switch (s % 3) {
    case 0: pAuto = &axis.bAutoMin, pValue = &axis.dMin; break;
    case 1: pAuto = &axis.bAutoMax, pValue = &axis.dMax; break;
    default: pAuto = &axis.bAutoStep, pValue = &axis.dStep; break;
    }
}

void CCptGraphCreateView::UpdateControls()
{
    // Before the layout m_controls is empty, and the lookups below would yield null pointers.
    if (!m_bLaidOut) return;
    CWaitCursor wait;
    CCptGraphCreateDoc& doc = m_app.m_doc;
    // Kind 0 means that no template is loaded, and the form is greyed.
    const bool bEnabled = doc.m_nKind != 0;
    const auto button = [this](UINT nID) { return static_cast<CKWButton*>(m_controls[nID]); };
    SetButtonLook(*button(IDC_OK_BUTTON), bEnabled);
    SetButtonLook(*button(IDC_PREVIEW_BUTTON), bEnabled);
    SetButtonLook(*button(IDC_FORMAT_BUTTON), bEnabled);
    static_cast<KWStatic*>(m_controls[IDC_TEMPLATE_NAME])->SetText(u"　" + doc.m_strTemplateName);
    EnableByKind(1006, bEnabled);
    EnableByKind(IDC_TITLE, bEnabled);
    m_controls[IDC_TITLE]->SetWindowText(doc.m_strTitle);
    CString str;
    str.Format(u"%d pix", static_cast<int>(doc.m_rcArea.right - doc.m_rcArea.left));
    m_controls[IDC_SIZE_X]->SetWindowText(str);
    str.Format(u"%d pix", static_cast<int>(doc.m_rcArea.bottom - doc.m_rcArea.top));
    m_controls[IDC_SIZE_Y]->SetWindowText(str);
    EnableByKind(1008, bEnabled);
    EnableByKind(IDC_UNIT_X, bEnabled);
    EnableByKind(IDC_UNIT_Y, bEnabled);
    m_controls[IDC_UNIT_X]->SetWindowText(doc.m_strUnitX);
    m_controls[IDC_UNIT_Y]->SetWindowText(doc.m_strUnitY);
    // The rows of the horizontal axis are shown for kind 7 and hidden for the other kinds.
    const bool bHorz = doc.m_nKind == 7;
    for (int s = 0; s < 6; ++s) {
        int* pAuto = nullptr;
        double* pValue = nullptr;
        AxisSetting(s, pAuto, pValue);
        const UINT F = IDC_FIRST_RADIO + 2 * s;
        EnableByKind(kAxisLabels[s], bEnabled);
        SetButtonLook(*button(F), bEnabled);
        SetButtonLook(*button(F + 1), bEnabled);
        // A flag of 1 selects the automatic button F, 0 the fixed button F + 1. The call also
        // opens or closes the value's edit, which is why EnableByKind is not used on it.
        OnAxisMode(s, *pAuto ? F : F + 1);
        m_controls[kAxisEdits[s]]->SetWindowText(doc.FormatNumber(*pValue, u"%.0lf"));
        if (s >= 3) {
            for (UINT nID : {kAxisLabels[s], F, F + 1, kAxisEdits[s]}) m_controls[nID]->setVisible(bHorz);
        }
    }
    m_controls[1029]->setVisible(bHorz);
    m_pGrid->EnableWindow(bEnabled ? TRUE : FALSE);
    FillGrid();
}

void CCptGraphCreateView::FillGrid()
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    for (int i = 0; i < CCptGraphCreateDoc::kMaxItems; ++i) {
        m_pGrid->SetItemText(i + 1, 0, doc.m_itemNames[i]);
        for (int c = 1; c < kColumns; ++c) {
            const int j = c - 1;
            // The header row is written once, during the first item's pass.
            if (i == 0) {
                CString strName;
                // Columns the template offers get a placeholder while their series has no name;
                // columns beyond them get an empty header.
                if (j < doc.m_nTemplateSeries) strName = doc.m_seriesNames[j].IsEmpty() ? CString(u"(数値)") : doc.m_seriesNames[j];
                m_pGrid->SetItemText(0, c, strName);
            }
            // A cell greyed under the previous template may be usable now, so its colour is reset
            // before the test.
            m_pGrid->ResetCellColor(i + 1, c);
            // With three template series, columns 1 to 3 can be used and the rest are greyed. For
            // kind 6 the rows past the template's item count are greyed too.
            if (j >= doc.m_nTemplateSeries || (doc.m_nKind == 6 && i >= doc.m_nTemplateItems)) {
                m_pGrid->SetCellColor(i + 1, c, kUnusable);
                m_pGrid->SetItemText(i + 1, c, CString());
            } else {
                // An invalid value is shown as an empty cell, which keeps "no value" apart from an
                // entered 0.
                m_pGrid->SetItemText(i + 1, c, doc.m_valid[j][i] ? doc.FormatNumber(doc.m_values[j][i]) : CString());
            }
        }
    }
}

// ---- Controls to document ----

bool CCptGraphCreateView::ReadGrid(bool bShow)
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    // Both counts are found anew as the highest used position, not the number of filled cells:
    // values in rows 1 and 5 alone give 5 items, and the rows between stay invalid.
    doc.m_nItems = 0;
    doc.m_nSeries = 0;
    bool bResult = true;
    for (int i = 0; i < CCptGraphCreateDoc::kMaxItems; ++i) {
        doc.m_itemNames[i] = m_pGrid->GetItemText(i + 1, 0);
        for (int j = 0; j < doc.m_nTemplateSeries && j < CCptGraphCreateDoc::kMaxSeries; ++j) {
            if (i == 0) doc.m_seriesNames[j] = m_pGrid->GetItemText(0, j + 1);
            // Reset before the cell is looked at, so an emptied or refused cell does not keep its
            // old value.
            doc.m_values[j][i] = 0;
            doc.m_valid[j][i] = 0;
            CString strText = m_pGrid->GetItemText(i + 1, j + 1);
            if (strText.IsEmpty()) continue;
            strText = CCptGraphCreateDoc::RemoveCommas(strText);
            // A text of nothing but commas is empty by now; it is treated as 0 and counts as a
            // valid value.
            const char16_t ch = strText.IsEmpty() ? u'0' : strText[0];
            // The first character decides whether the text is taken as a number; the conversion
            // then reads as far as the number goes.
            if (ch == u'-' || ch == u'.' || (ch >= u'0' && ch <= u'9')) {
                doc.m_values[j][i] = _wtof(strText.GetString());
                doc.m_valid[j][i] = 1;
                doc.m_nItems = std::max(doc.m_nItems, i + 1);
                doc.m_nSeries = std::max(doc.m_nSeries, j + 1);
                continue;
            }
            bResult = false;
            // A silent read skips the refused cell and goes on with the row. Otherwise the break
            // below ends this row alone, so a grid with bad cells in two rows brings two messages.
            if (!bShow) continue;
            PostGuide(2);
            const int64_t nLowest = m_pGrid->GetSelectedItem();
            auto& select = m_pGrid->m_arrSelect;
            // The lowest selected row gives up its selection to the row that holds the refused
            // cell. The size test below keeps the added index within the list.
            if (nLowest >= 0) select.erase(std::remove(select.begin(), select.end(), static_cast<UINT>(nLowest)), select.end());
            if (i + 1 < static_cast<int>(m_pGrid->m_arrItem.size())) select.push_back(static_cast<UINT>(i + 1));
            m_pGrid->Invalidate();
            KwMessageBox(u"整数を入力してください", CString(u""), MB_OK | MB_ICONWARNING);
            break;
        }
    }
    // A grid without a single valid value fails even though no cell was refused.
    if (doc.m_nItems != 0 && doc.m_nSeries != 0) return bResult;
    if (bShow) {
        PostGuide(2);
        KwMessageBox(u"有効な入力データがありません", CString(u""), MB_OK | MB_ICONWARNING);
    }
    return false;
}

bool CCptGraphCreateView::StoreControls()
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    doc.m_strTitle = m_controls[IDC_TITLE]->GetWindowText();
    doc.m_strUnitX = m_controls[IDC_UNIT_X]->GetWindowText();
    doc.m_strUnitY = m_controls[IDC_UNIT_Y]->GetWindowText();
    for (int s = 0; s < 6; ++s) {
        int* pAuto = nullptr;
        double* pValue = nullptr;
        AxisSetting(s, pAuto, pValue);
        *pAuto = static_cast<CKWButton*>(m_controls[IDC_FIRST_RADIO + 2 * s])->m_bChecked ? 1 : 0;
        // A fixed value is cut toward zero: "12.7" gives 12 and "-12.7" gives -12. In automatic
        // mode the document keeps its value, since the build works it out.
        if (!*pAuto) *pValue = Whole(ReadNumber(m_controls[kAxisEdits[s]]->GetWindowText()));
    }
    // Reads with messages on, so the operator has already been told when this returns false.
    return ReadGrid(true);
}

void CCptGraphCreateView::OnAxisMode(int nSetting, UINT nID)
{
    const UINT F = IDC_FIRST_RADIO + 2 * nSetting;
    auto* pAuto = static_cast<CKWButton*>(m_controls[F]);
    auto* pFixed = static_cast<CKWButton*>(m_controls[F + 1]);
    // The pair excludes each other here by hand. The document's flag is left alone; StoreControls
    // takes it from the automatic button later.
    pAuto->m_bChecked = nID == F;
    pFixed->m_bChecked = nID == F + 1;
    pAuto->Invalidate();
    pFixed->Invalidate();
    m_controls[kAxisEdits[nSetting]]->EnableWindow(pFixed->m_bChecked ? TRUE : FALSE);
}

void CCptGraphCreateView::OnKillFocusText(UINT nID)
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    CString& strField = nID == IDC_TITLE ? doc.m_strTitle : nID == IDC_UNIT_X ? doc.m_strUnitX : doc.m_strUnitY;
    const CString strText = m_controls[nID]->GetWindowText();
    // Compared before the field is overwritten: passing through an edit without changing it does
    // not count as a modification.
    if (strText != strField) m_bDataModified = 1;
    strField = strText;
}

void CCptGraphCreateView::OnKillFocusAxisValue(UINT nID)
{
    const int s = static_cast<int>(std::find(std::begin(kAxisEdits), std::end(kAxisEdits), nID) - std::begin(kAxisEdits));
    // An ID that is not in the array gives its end position and is ignored.
    if (s >= 6) return;
    int* pAuto = nullptr;
    double* pValue = nullptr;
    AxisSetting(s, pAuto, pValue);
    const double d = Whole(ReadNumber(m_controls[nID]->GetWindowText()));
    if (d != *pValue) m_bDataModified = 1;
    *pValue = d;
    // The edit shows what was stored, not what was typed: "1,500.7" is kept as 1500 and written
    // back in the document's format.
    m_controls[nID]->SetWindowText(m_app.m_doc.FormatNumber(d, u"%.0lf"));
}

void CCptGraphCreateView::OnSetFocusEdit(UINT nID)
{
    if (auto* pEdit = dynamic_cast<CKWEdit*>(GetDlgItem(nID))) {
        // Selects the whole text, so that typing replaces it.
        pEdit->SetSel(0, -1);
        pEdit->ScrollCaret();
    }
}

void CCptGraphCreateView::OnCellEdited(int c, int r)
{
    // The positions come from a message, so they are checked before they index the document's
    // arrays.
    if (r < 0 || c < 0 || r >= kRows || c >= kColumns) return;
    CCptGraphCreateDoc& doc = m_app.m_doc;
    const CString strText = CCptGraphCreateDoc::RemoveCommas(m_pGrid->GetItemText(r, c));
    if (r == 0 && c == 0) {
        // The corner belongs to neither an item nor a series, so text entered there is wiped.
        m_pGrid->SetItemText(0, 0, CString());
        return;
    }
    if (c == 0) {
        doc.m_itemNames[r - 1] = strText;
        m_bDataModified = 1;
        return;
    }
    if (r == 0) {
        doc.m_seriesNames[c - 1] = strText;
        m_bDataModified = 1;
        return;
    }
    const int j = c - 1, i = r - 1;
    // The same rule by which FillGrid greys cells; both must change together.
    const bool bAccepted = j < doc.m_nTemplateSeries && (doc.m_nKind != 6 || i < doc.m_nTemplateItems);
    if (bAccepted) {
        doc.m_values[j][i] = 0;
        doc.m_valid[j][i] = 0;
        if (!strText.IsEmpty()) {
            // The counts can grow here but not shrink; ReadGrid works them out again from the
            // whole grid.
            doc.m_nItems = std::max(doc.m_nItems, r);
            doc.m_nSeries = std::max(doc.m_nSeries, c);
            doc.m_values[j][i] = _wtof(strText.GetString());
            doc.m_valid[j][i] = 1;
            m_pGrid->SetItemText(r, c, doc.FormatNumber(doc.m_values[j][i]));
            m_bDataModified = 1;
            return;
        }
    }
    // Reached for a cell the template does not offer and for an emptied one. Either way the cell
    // ends up blank.
    m_pGrid->SetItemText(r, c, CString());
}

// ---- Commands ----

void CCptGraphCreateView::OnSelectTemplate()
{
    Log(u"テンプレート選択ダイアログオープン");
    const int nResult = m_pTemplateDlg->DoModal();
    Log(u"テンプレート選択ダイアログクローズ");
    // Cancelling leaves the document and the record of the last build as they were.
    if (nResult != IDOK) return;
    CWaitCursor wait;
    CCptGraphCreateDoc& doc = m_app.m_doc;
    // Loading replaces the chart, so the old record must not let OK skip the build.
    m_strBuiltInputs.reset();
    if (doc.LoadTemplate(m_pTemplateDlg->GetTemplatePath(), m_pTemplateDlg->GetKind())) {
        PostGuide(0);
        m_app.m_bTemplateLoaded = 1;
        m_bDataModified = 0;
    } else {
        PostGuide(1);
        KwMessageBox(doc.m_strError, CString(), MB_OK);
    }
    // Done after a failed load too, so that the form follows whatever the load left in the
    // document.
    ShowPreview();
    UpdateControls();
    if (m_pGrid != nullptr) m_pGrid->setFocus();
}

void CCptGraphCreateView::ShowPreview()
{
    CString strMsg;
    strMsg.Format(u"プレビュー表示：[%s]", m_app.m_doc.m_strPreviewImage.GetString());
    Log(strMsg);
    if (m_pPreview == nullptr) return;
    // Cleared before loading, so the former chart's picture does not stay on show if the new one
    // cannot be read.
    m_pPreview->ClearImage();
    m_pPreview->LoadImg(m_app.m_doc.m_strPreviewImage, 1);
    m_pPreview->Invalidate(TRUE);
}

void CCptGraphCreateView::OnPreview()
{
    CWaitCursor wait;
    PostGuide(0);
    // StoreControls has already shown its message when it fails, and the previous chart is left in
    // place.
    if (StoreControls()) BuildAndShow();
}

bool CCptGraphCreateView::BuildAndShow()
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    // Dropped before the build: if writing fails, the next OK must not take the file for current.
    m_strBuiltInputs.reset();
    if (!doc.BuildChart()) {
        PostGuide(3);
        KwMessageBox(u"QVOファイルの書込に失敗しました", CString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // Brings the axis values the build worked out into the edits.
    UpdateControls();
    // Taken after the build, which writes the scaled axes back.
    m_strBuiltInputs = doc.BuildInputs();
    // A failed conversion is reported but does not fail the build, since the chart file is already
    // written. OnOkButton can therefore still finish the run.
    if (!doc.StartConverter()) {
        PostGuide(4);
        KwMessageBox(u"画像変換に失敗しました", CString(), MB_OK | MB_ICONWARNING);
    }
    ShowPreview();
    doc.SaveDataFile();
    return true;
}

void CCptGraphCreateView::OnImportCsv()
{
    if (m_bDataModified &&
        KwMessageBox(u"入力データが破棄されますがよろしいですか？", CString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const CString strPath = m_fnChooseCsv ? m_fnChooseCsv() : CString();
    if (strPath.IsEmpty()) return;
    CWaitCursor wait;
    if (m_app.m_doc.ImportCsv(strPath)) {
        // Freshly imported data holds no edits to lose. The record of the last build is kept,
        // because OnOkButton compares the inputs themselves and notices the new values.
        m_bDataModified = 0;
        UpdateControls();
    } else {
        KwMessageBox(u"CSVデータの読込に失敗しました", CString(), MB_OK | MB_ICONWARNING);
    }
}

void CCptGraphCreateView::OnImportPrevious()
{
    if (m_bDataModified &&
        KwMessageBox(u"入力データが破棄されますがよろしいですか？", CString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWaitCursor wait;
    // Reads back the data file that BuildAndShow writes after a build.
    if (m_app.m_doc.LoadDataFile()) {
        m_bDataModified = 0;
        UpdateControls();
    } else {
        KwMessageBox(u"前回入力データの読込に失敗しました", CString(), MB_OK | MB_ICONWARNING);
    }
}

// Both imports are refused while no output path is set. The frame asks this as its menus open and
// again before it runs the command.
void CCptGraphCreateView::OnUpdateImport(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_app.m_doc.m_strOutputPath.IsEmpty()); }

void CCptGraphCreateView::OnFormat()
{
    CCptGraphCreateDoc& doc = m_app.m_doc;
    Log(u"書式設定ダイアログオープン");
    // A count above 10 is not passed to the dialog, which then keeps the one it had.
    if (doc.m_nDecimals <= 10) m_pFormatDlg->m_nDecimals = doc.m_nDecimals;
    m_pFormatDlg->m_bThousands = doc.m_bThousands;
    const int nResult = m_pFormatDlg->DoModal();
    Log(u"書式設定ダイアログクローズ");
    if (nResult != IDOK) return;
    // Takes the cells into the document first, because FillGrid below rewrites all of them from
    // there in the new format. Messages are off, so a bad cell does not interrupt.
    ReadGrid(false);
    doc.SetDecimals(m_pFormatDlg->m_nDecimals > 10 ? 0 : m_pFormatDlg->m_nDecimals);
    doc.m_bThousands = m_pFormatDlg->m_bThousands;
    FillGrid();
}

void CCptGraphCreateView::contextMenuEvent(QContextMenuEvent* pEvent)
{
    const QPoint q = pEvent->globalPos();
    OnContextMenu(CPoint(q.x(), q.y()));
}

void CCptGraphCreateView::OnContextMenu(CPoint point)
{
    if (m_pGrid == nullptr) return;
    const QPoint origin = m_pGrid->mapToGlobal(QPoint(0, 0));
    const QRect rcGrid(origin, m_pGrid->size());
    // The point is in screen coordinates, so the grid's rectangle is moved there as well. Clicks
    // outside the grid open no menu.
    if (!rcGrid.contains(QPoint(point.x, point.y))) return;
    const int64_t nRow = m_pGrid->RowFromPoint(point, true);
    const int nColumn = m_pGrid->ColumnFromPoint(point, true);
    const RECT& rc = m_pGrid->m_rcCell;
    // The block may have been dragged from any corner, so its edges are put in order before
    // comparing.
    const bool bInside = nRow >= std::min(rc.top, rc.bottom) && nRow <= std::max(rc.top, rc.bottom) &&
                         nColumn >= std::min(rc.left, rc.right) && nColumn <= std::max(rc.left, rc.right);
    if (!bInside) {
        const QPoint local(point.x - origin.x(), point.y - origin.y());
        // A click outside the block moves the cell cursor to that cell. Shift and Ctrl are cleared
        // first, so it acts as a plain click and not as an extension of the block.
        KwSetKeyState(KW_VK_SHIFT, 0);
        KwSetKeyState(KW_VK_CONTROL, 0);
        m_pGrid->OnClick(CPoint(local.x(), local.y()), false);
    }
    const UINT nCommand = m_fnTrackMenu ? m_fnTrackMenu(point) : 0;
    // Copy takes the marked block, while paste starts at the clicked cell, even when that cell is
    // not the block's first corner.
    if (nCommand == ID_EDIT_COPY) CopyToClipboard();
    else if (nCommand == ID_EDIT_PASTE) PasteFromClipboard(static_cast<int>(nRow), nColumn);
}

bool CCptGraphCreateView::GridTakesKeys() const
{
    // The frame's focus child: the key came from the grid, which has it
    // while the frame is active.
    QWidget* pFocus = m_frame.focusWidget();
    // While a cell is being edited the answer is false, which leaves the copy and paste keys to
    // the cell's editor.
    return m_pGrid != nullptr && (pFocus == m_pGrid || m_pGrid->isAncestorOf(pFocus)) && !m_pGrid->m_bEditing;
}

void CCptGraphCreateView::OnKeyDown(UINT nChar)
{
    // The key state is negative while the key is down, so 0 or more means that Ctrl is not held.
    if (!GridTakesKeys() || KwGetKeyState(KW_VK_CONTROL) >= 0) return;
    if (nChar == 'C' || nChar == 'X') CopyToClipboard();
    else if (nChar == 'V') PasteFromClipboard(m_pGrid->m_rcCell.top, m_pGrid->m_rcCell.left);
}

void CCptGraphCreateView::CopyToClipboard()
{
    // CopyCells renders from the document, so the grid's present text has to be stored there
    // first.
    ReadGrid(false);
    const RECT rc = m_pGrid->m_rcCell;
    HGLOBAL hBlock = m_app.m_doc.CopyCells(rc);
    if (hBlock == nullptr) return;
    // The clipboard keeps its own copy, terminator included.
    std::string bytes = std::string(static_cast<const char*>(hBlock)) + '\0';
    // CopyCells hands the block over to its caller, and the text has been copied out by now.
    GlobalFree(hBlock);
    IKwClipboard* pClipboard = KwGetClipboard();
    if (bytes.empty() || !pClipboard->Open()) return;
    // Removes the other formats as well; otherwise a program that prefers one of them would paste
    // the older contents.
    pClipboard->Empty();
    pClipboard->SetData(KwClipboardItem{CF_TEXT, bytes, KwClipData::Bytes});
    pClipboard->Close();
}

void CCptGraphCreateView::PasteFromClipboard(int nRow, int nColumn)
{
    IKwClipboard* pClipboard = KwGetClipboard();
    if (!pClipboard->Open()) return;
    KwClipboardItem item;
    const bool bText = pClipboard->GetData(CF_TEXT, item);
    // Closed before the text is examined, so the clipboard is released on the way out without text
    // too.
    pClipboard->Close();
    if (!bText) return;
    std::string bytes = item.bytes;
    // The data can carry its terminator and bytes after it; the text ends at the first zero.
    const size_t nEnd = bytes.find('\0');
    if (nEnd != std::string::npos) bytes.resize(nEnd);
    // The bytes are text in code page 932 and are converted before they are split into lines.
    const CStringArray lines = SplitLines(CString(kw::Cp932ToUtf16(bytes)));
    // Stores the grid before the pasted cells are laid over it, since FillGrid then rewrites the
    // whole grid from the document.
    ReadGrid(false);
    m_app.m_doc.StoreCells(lines, nRow, nColumn);
    FillGrid();
}

CStringArray CCptGraphCreateView::SplitLines(const CString& strText) { return cptgraph::SplitLines(strText); }

void CCptGraphCreateView::OnOkButton()
{
    // The chart file the caller takes must show what the form shows: a
    // template load leaves the template's own sample there, and an edit
    // after the last preview leaves the older values. Before a template
    // is loaded there is no chart to build.
    if (m_app.m_bTemplateLoaded && m_app.m_doc.m_nKind != 0) {
        CWaitCursor wait;
        // Input that is refused keeps the window open, so the operator can correct it.
        if (!StoreControls()) return;
        // Without a recorded build the optional is empty and differs from any text, so the chart
        // is built. When the inputs match the last build, that step is skipped.
        if (m_strBuiltInputs != m_app.m_doc.BuildInputs() && !BuildAndShow()) return;
    }
    m_app.m_nResult = 1;
    // Without this, closeEvent would ask whether to leave although the operator has just decided.
    m_app.m_bConfirmExit = 0;
    CloseMainWindow();
}

void CCptGraphCreateView::OnCancelButton()
{
    // The result the application keeps for a cancelled run; OK sets 1.
    m_app.m_nResult = 0;
    m_app.m_bConfirmExit = 0;
    CloseMainWindow();
}

void CCptGraphCreateView::OnButton(UINT nID)
{
    // The twelve radio buttons have consecutive IDs, and half the offset is the setting: offsets 0
    // and 1 are setting 0, 10 and 11 setting 5.
    if (nID >= IDC_FIRST_RADIO && nID < IDC_FIRST_RADIO + 12) {
        OnAxisMode(static_cast<int>((nID - IDC_FIRST_RADIO) / 2), nID);
        return;
    }
    switch (nID) {
    case IDC_PREVIEW_BUTTON: OnPreview(); break;
    case IDC_OK_BUTTON: OnOkButton(); break;
    case IDC_CANCEL_BUTTON: OnCancelButton(); break;
    case IDC_FORMAT_BUTTON: OnFormat(); break;
    case IDC_PREVIOUS_BUTTON: OnImportPrevious(); break;
    case IDC_CSV_BUTTON: OnImportCsv(); break;
    default: break;
    }
}

// Answers the frame's commands; FALSE means that the view did not handle this one. For a state
// query pExtra must point to a CCmdUI, while a command to run does not use it.
BOOL CCptGraphCreateView::OnCmdMsg(UINT nID, int nCode, void* pExtra)
{
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (nID != ID_IMPORT_CSV && nID != ID_IMPORT_PREVIOUS) return FALSE;
        OnUpdateImport(static_cast<CCmdUI*>(pExtra));
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    // The frame's edit keys take Ctrl+C, X and V before the grid could see
    // them; on the grid they do what its forwarded keys do.
    if (nID == ID_EDIT_COPY || nID == ID_EDIT_CUT || nID == ID_EDIT_PASTE) {
        // With the focus elsewhere, as in the title's edit, the block is neither copied nor
        // overwritten.
        if (!GridTakesKeys()) return FALSE;
        if (nID == ID_EDIT_PASTE) PasteFromClipboard(m_pGrid->m_rcCell.top, m_pGrid->m_rcCell.left);
        else CopyToClipboard();
        return TRUE;
    }
    switch (nID) {
    case ID_FILE_OPEN: OnSelectTemplate(); return TRUE;
    case ID_IMPORT_PREVIOUS: OnImportPrevious(); return TRUE;
    case ID_IMPORT_CSV: OnImportCsv(); return TRUE;
    default: return FALSE;
    }
}

LRESULT CCptGraphCreateView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CELL_EDITED) {
        // The column travels in wParam and the row in lParam, the order in which OnCellEdited
        // takes them.
        OnCellEdited(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    }
    if (message == kWmKeyDown) {
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
