/*
 * Runs the two modal dialogs of the graph maker, one to pick a chart template and one for the
 * number format. In the template dialog a chosen kind arrives in WindowProc, ShowKind lists that
 * kind's folder, and Refresh fills the fixed set of tiles from the scroll position. Clicks move
 * the selection, and Accept turns it into a path. Tiles are numbered by slot and templates by
 * their place in the sorted list; m_nFirst converts between the two. Both dialogs leave their
 * results in members, which are also the starting values when the dialog opens.
 */
#include "tools/CptGraphCreate/CptGraphDialogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/WinPath.h"
#include "platform/qt/Gdi.h"
#include "programme/controls/KWButton.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/controls/KWStatic.h"
#include "system/base/VyrFiles.h"
#include "system/playout/ui/ImageStatic.h"
#include "tools/CptGraphCreate/CptGraphCreateApp.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/KWScrollBar.h"
#include "tools/CptGraphCreate/KWSpinCtrl.h"

namespace {

constexpr COLORREF kBackground = 0x535353;
constexpr COLORREF kEtchDark = 0x282828;
constexpr COLORREF kEtchLight = 0x737373;

QFont SmallFont()
{
    QFont font(QString::fromStdU16String(CCptGraphCreateApp::kSmallFont.pszFace));
    font.setPixelSize(CCptGraphCreateApp::kSmallFont.nHeight);
    return font;
}

// One band: a dark line down the left, along the bottom and up the right
// to two pixels above the top, and a light line along the top.
void EtchBand(CDC& dc, int l, int t, int r, int b)
{
    // Column l and rows t and b are painted themselves, while r is one past the last painted
    // column.
    dc.FillSolidRect(l, t, 1, b - t + 1, kEtchDark);
    dc.FillSolidRect(l, b, r - 1 - l + 1, 1, kEtchDark);
    // The clamp is for the upper band, where t is 0. In the lower band the two extra pixels run
    // over the upper band's bottom line and join the right edges.
    const int yTop = std::max(0, t - 2);
    dc.FillSolidRect(r - 1, yTop, 1, b - yTop + 1, kEtchDark);
    dc.FillSolidRect(l + 1, t, r - 1 - (l + 1), 1, kEtchLight);
}

int KindCount()
{
    // The table carries no length; the entry numbered -1 ends it and is not counted.
    int n = 0;
    while (ChartKindTable[n].nNumber != -1) ++n;
    return n;
}

bool HasDrawFileExtension(const std::u16string& name)
{
    // With a shorter name size() - 4 would wrap to a huge offset and substr would throw.
    if (name.size() < 4) return false;
    std::u16string ext = name.substr(name.size() - 4);
    for (char16_t& ch : ext)
        if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    return ext == u".qvo";
}

// Lower-cases A to Z and leaves other characters as they are. The name sort and the search for the
// last chosen path both rely on it.
std::u16string Folded(const CString& str)
{
    std::u16string s = str.str();
    for (char16_t& ch : s)
        if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    return s;
}

// The templates of a kind folder, by name without regard to case; a
// missing folder has none.
CStringArray TemplateNames(const CString& strFolder)
{
    CStringArray names;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened gives the end iterator at
    // once, and a failed step ends the list with the names found so far.
    std::filesystem::directory_iterator it(kw::LocalPath(strFolder), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        const std::u16string name = kw::Utf8ToUtf16(it->path().filename().string());
        if (HasDrawFileExtension(name)) names.push_back(CString(name.substr(0, name.size() - 4)));
    }
    // Names that differ only in case keep the order in which the folder gave them.
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return Folded(a) < Folded(b); });
    return names;
}

void MakeButton(CKWButton*& pButton, QWidget* pParent, UINT nID, const char16_t* pszText,
                CKwTemplateDialog& dlg)
{
    pButton = new CKWButton(pParent);
    pButton->SetDlgCtrlID(static_cast<int>(nID));
    pButton->m_strText = pszText;
    pButton->SetWindowText(pszText);
    // The handler holds the dialog by reference, so the button must not outlive it; the id is
    // copied.
    pButton->SetNotifyHandler([&dlg, nID](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) dlg.OnCommand(nID);
    });
}

} // namespace

void DrawDialogFrame(CDC& dc, int nWidth, int nHeight)
{
    dc.FillSolidRect(0, 0, nWidth, nHeight, kBackground);
    // The bands meet without a gap: at a height of 728 the upper one covers rows 0 to 690 and the
    // lower one rows 691 to 727, where the buttons sit.
    EtchBand(dc, 0, 0, nWidth, nHeight - 38);
    EtchBand(dc, 0, nHeight - 37, nWidth, nHeight - 1);
}

void PlaceDialogButtons(CKWButton& cancel, CKWButton& ok, int nWidth, int nHeight)
{
    cancel.setGeometry(nWidth - 164, nHeight - 30, 72, 24);
    ok.setGeometry(nWidth - 82, nHeight - 30, 72, 24);
    cancel.SetColorType(0);
    ok.SetColorType(1);
    cancel.m_nFontSize = 100;
    ok.m_nFontSize = 100;
}

// ---- The template dialog ----

CTemplateDlg::CTemplateDlg(const CString& strTemplateFolder, QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(610, 485), CCptGraphCreateApp::kSmallFont.pszFace, 9, pParent),
      m_strTemplateFolder(strTemplateFolder)
{
    setWindowTitle(QStringLiteral("テンプレート選択"));
    setFont(SmallFont());
    CreateControls();
}

CTemplateDlg::~CTemplateDlg() = default;

// Called once from the constructor, so the controls stay for later showings; OnInitDialog gives
// them their places.
void CTemplateDlg::CreateControls()
{
    m_pKindList = new CKWListCtrl(this);
    m_pKindList->CreateDlg(this);
    m_pKindList->setFont(SmallFont());
    m_pKindList->InsertColumn(0, u"グラフ種別", 0, 142);
    m_pKindList->m_bSingleSelect = true;
    m_pKindList->m_bHeaderSort = false;
    m_pKindList->m_bColumnResize = false;
    m_pKindList->m_bNotifySelect = true;
    m_pKindList->m_nMsgSelect = WM_KIND_CHOSEN;
    for (int i = 0; ChartKindTable[i].nNumber != -1; ++i) {
        const int64_t nRow = m_pKindList->AddItem(i, ChartKindTable[i].pszName);
        // The row carries its table index, and ShowKind finds the kind through this value instead
        // of the row number.
        m_pKindList->m_arrItem[static_cast<size_t>(nRow)]->nData = i;
    }
    m_pKindList->show();
    for (int k = 0; k < kTileCount; ++k) {
        auto* pTile = new CImageStatic(this);
        pTile->SetDlgCtrlID(static_cast<int>(IDC_TILE + k));
        pTile->ModifyStyle(0, SS_NOTIFY);
        pTile->SetBackground(0);
        pTile->SetHoldOption(1, 1);
        auto* pLabel = new KWStatic(this);
        pLabel->SetDlgCtrlID(static_cast<int>(IDC_TILE_LABEL + k));
        pLabel->ModifyStyle(0, SS_NOTIFY);
        pLabel->m_nFormat = 1;
        pLabel->setFont(SmallFont());
        pLabel->m_crTop = pLabel->m_crBottom = kLabelColor;
        for (CWnd* pWnd : {static_cast<CWnd*>(pTile), static_cast<CWnd*>(pLabel)}) {
            // k is the slot, not the template. OnTileClick adds m_nFirst at the time of the click,
            // so the handlers stay right after scrolling.
            pWnd->SetNotifyHandler([this, k](CWnd*, UINT nCode) {
                if (nCode == STN_CLICKED) OnTileClick(k);
                else if (nCode == STN_DBLCLK) Accept();
            });
        }
        m_pTiles[k] = pTile;
        m_pLabels[k] = pLabel;
    }
    m_pScroll = new CKWScrollBar(this);
    m_pScroll->CreateDlg(this);
    m_pScroll->m_nOrientation = 1;
    m_pScroll->m_nNotifyMessage = WM_TILES_SCROLLED;
    m_pScroll->show();
    MakeButton(m_pCancel, this, IDCANCEL, u"キャンセル", *this);
    MakeButton(m_pOK, this, IDOK, u"ＯＫ", *this);
}

BOOL CTemplateDlg::OnInitDialog()
{
    // Must come first, since the list, the scroll bar and the buttons are placed from the
    // resulting width and height.
    resize(915, 728);
    const int W = width(), H = height();
    m_pKindList->setGeometry(0, 0, 150, H - 37);
    for (int k = 0; k < kTileCount; ++k) {
        // The steps are tile plus gap: 240 + 5 across, and 135 + 24 + 5 down to leave room for the
        // label. Slot 4 lands at x 400, y 169.
        const int x = 155 + 245 * (k % 3), y = 5 + 164 * (k / 3);
        m_pTiles[k]->setGeometry(x, y, 240, 135);
        m_pLabels[k]->setGeometry(x, y + 135, 240, 24);
    }
    m_pScroll->setGeometry(W - 20, 0, 20, H - 37);
    m_pScroll->SetRange(0);
    PlaceDialogButtons(*m_pCancel, *m_pOK, W, H);
    StartSelection();
    return TRUE;
}

// Reopens on the kind in m_nKind and the template in m_strPath, falling back to the first kind or
// the first template when there is no match.
void CTemplateDlg::StartSelection()
{
    int nRow = 0;
    for (int i = 0; ChartKindTable[i].nNumber != -1; ++i) {
        if (ChartKindTable[i].nNumber == m_nKind) {
            nRow = i;
            break;
        }
    }
    m_pKindList->m_arrSelect.assign(1, static_cast<UINT>(nRow));
    // Resets the scroll position and the selection, so the saved template can only be restored
    // after this call.
    ShowKind(nRow);
    if (m_arrNames.empty()) return;
    int nIndex = 0;
    for (size_t t = 0; t < m_arrNames.size(); ++t) {
        CString strPath;
        strPath.Format(u"%s\\%s.qvo", m_strFolder.GetString(), m_arrNames[t].GetString());
        if (Folded(strPath) == Folded(m_strPath)) {
            nIndex = static_cast<int>(t);
            break;
        }
    }
    // Puts the template's row on top unless that would pass the end. With a limit of 6, index 28
    // asks for row 9 and gets 6; Refresh then sets m_nFirst to 18 and the click below goes to slot
    // 10.
    m_pScroll->m_nPosition = std::min<int64_t>(nIndex / 3, m_pScroll->GetLimit());
    m_pScroll->Invalidate();
    Refresh();
    OnTileClick(nIndex - m_nFirst);
}

void CTemplateDlg::ShowKind(int64_t nRow)
{
    // A row outside the list, or one with a bad index, falls back to the first table entry.
    int nEntry = 0;
    if (nRow >= 0 && nRow < static_cast<int64_t>(m_pKindList->m_arrItem.size())) {
        const int64_t nData = m_pKindList->m_arrItem[static_cast<size_t>(nRow)]->nData;
        if (nData >= 0 && nData < KindCount()) nEntry = static_cast<int>(nData);
    }
    m_nKind = ChartKindTable[nEntry].nNumber;
    // Joined without a separator, so m_strTemplateFolder has to end with one.
    m_strFolder = m_strTemplateFolder + ChartKindTable[nEntry].pszName;
    m_arrNames = TemplateNames(m_strFolder);
    // Rounds up to whole rows of three. Four rows fit on a page, so 13 names make 5 rows and a
    // range of 1, while 12 or fewer leave nothing to scroll.
    const int64_t nRows = (static_cast<int64_t>(m_arrNames.size()) + 2) / 3;
    m_pScroll->m_nPosition = 0;
    m_pScroll->SetRange(std::max<int64_t>(0, nRows - 4));
    m_nFirst = 0;
    // -1 marks an empty folder, for which Accept does nothing.
    m_nSelect = m_arrNames.empty() ? -1 : 0;
    Refresh();
}

void CTemplateDlg::Refresh()
{
    m_nFirst = static_cast<int>(3 * m_pScroll->m_nPosition);
    for (int k = 0; k < kTileCount; ++k) {
        // Clears first, or a slot with no picture or no template would go on showing the one from
        // the previous page.
        m_pTiles[k]->ClearImage();
        const int t = m_nFirst + k;
        if (t < static_cast<int>(m_arrNames.size())) {
            CString strPicture;
            strPicture.Format(u"%s\\%s.jpg", m_strFolder.GetString(), m_arrNames[t].GetString());
            // A template without its picture is a normal state: its tile
            // stays empty rather than logging a missing file at each paint.
            if (CVyrFiles::FileStat(strPicture.GetString())) m_pTiles[k]->LoadImg(strPicture, 0);
            m_pLabels[k]->SetText(m_arrNames[t]);
            // The selection is an index into the whole list, so the highlight moves with its
            // template and comes back when that is scrolled into view again.
            SetLabelColor(k, t == m_nSelect ? kSelectionColor : kLabelColor);
        } else {
            m_pLabels[k]->SetText(CString());
            SetLabelColor(k, kLabelColor);
        }
    }
}

void CTemplateDlg::SetLabelColor(int k, COLORREF cr)
{
    m_pLabels[k]->m_crTop = m_pLabels[k]->m_crBottom = cr;
    m_pLabels[k]->Invalidate();
}

void CTemplateDlg::OnTileClick(int k)
{
    const int nIndex = m_nFirst + k;
    // A click on a slot past the last name leaves the selection unchanged.
    if (k < 0 || k >= kTileCount || nIndex >= static_cast<int>(m_arrNames.size())) return;
    // The old selection may be scrolled out of view: with m_nFirst 6 and m_nSelect 2 this is -4,
    // and no label needs resetting. The old label is reset before the new one is coloured, so
    // clicking the selected tile again keeps it highlighted.
    const int nPrevious = m_nSelect - m_nFirst;
    if (m_nSelect >= 0 && nPrevious >= 0 && nPrevious < kTileCount) SetLabelColor(nPrevious, kLabelColor);
    m_nSelect = nIndex;
    SetLabelColor(k, kSelectionColor);
}

void CTemplateDlg::OnTilesScrolled()
{
    // Skips loading the pictures again when the position still gives the same first template.
    if (3 * m_pScroll->m_nPosition != m_nFirst) Refresh();
}

void CTemplateDlg::Accept()
{
    // With nothing selected the dialog stays open and m_strPath keeps its value.
    if (m_nSelect < 0 || m_nSelect >= static_cast<int>(m_arrNames.size())) return;
    m_strPath.Format(u"%s\\%s.qvo", m_strFolder.GetString(), m_arrNames[m_nSelect].GetString());
    EndDialog(IDOK);
}

// Gives an empty string when m_nKind matches no table entry.
CString CTemplateDlg::GetKindName() const
{
    for (int i = 0; ChartKindTable[i].nNumber != -1; ++i)
        if (ChartKindTable[i].nNumber == m_nKind) return ChartKindTable[i].pszName;
    return CString();
}

LRESULT CTemplateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KIND_CHOSEN) {
        ShowKind(static_cast<int64_t>(lParam));
        return 0;
    }
    if (message == WM_TILES_SCROLLED) {
        OnTilesScrolled();
        return 0;
    }
    return CKwTemplateDialog::WindowProc(message, wParam, lParam);
}

void CTemplateDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawDialogFrame(dc, width(), height());
}

// ---- The number format dialog ----

CFormatDlg::CFormatDlg(const CString& strCheckOffImage, const CString& strCheckOnImage, QWidget* pParent)
    : CKwTemplateDialog(IDD, CSize(140, 127), CCptGraphCreateApp::kSmallFont.pszFace, 9, pParent),
      m_strCheckOffImage(strCheckOffImage), m_strCheckOnImage(strCheckOnImage)
{
    setWindowTitle(QStringLiteral("書式設定"));
    setFont(SmallFont());
    m_pLabel = new KWStatic(this);
    m_pLabel->SetDlgCtrlID(static_cast<int>(IDC_FORMAT_LABEL));
    m_pLabel->SetText(u"小数点以下桁数");
    m_pLabel->m_crTop = m_pLabel->m_crBottom = kBackground;
    m_pLabel->m_crFrame = kEtchDark;
    m_pLabel->setFont(SmallFont());
    m_pCheck = new CKWButton(this);
    m_pCheck->SetDlgCtrlID(static_cast<int>(IDC_FORMAT_THOUSANDS));
    m_pCheck->m_nStyle = 1;
    m_pCheck->m_strText = u"桁区切り（ , ）を使用する";
    m_pCheck->SetWindowText(m_pCheck->m_strText);
    m_pCheck->m_nFontSize = 90;
    // The picture for the checked state goes first here, whereas the constructor takes the
    // unchecked one first.
    m_pCheck->SetTexts(m_strCheckOnImage, m_strCheckOffImage);
    MakeButton(m_pCancel, this, IDCANCEL, u"キャンセル", *this);
    MakeButton(m_pOK, this, IDOK, u"ＯＫ", *this);
}

CFormatDlg::~CFormatDlg() = default;

// The spin control lives for one showing: OnInitDialog creates it and it is deleted here, after
// OnOK has read its text.
int CFormatDlg::DoModal()
{
    const int nResult = CKwTemplateDialog::DoModal();
    delete m_pSpin;
    m_pSpin = nullptr;
    return nResult;
}

BOOL CFormatDlg::OnInitDialog()
{
    resize(210, 190);
    const int W = width(), H = height();
    m_pLabel->setGeometry(10, 28, 95, 24);
    delete m_pSpin;
    m_pSpin = new CKWSpinCtrl(this);
    m_pSpin->CreateDlg(this);
    m_pSpin->setGeometry(105, 28, 80, 24);
    m_pSpin->SetDefaultLayout();
    m_pSpin->m_nMinimum = 0;
    m_pSpin->m_nMaximum = 10;
    m_pSpin->m_strValue.Format(u"%d", m_nDecimals);
    m_pSpin->ShowValue();
    m_pSpin->show();
    m_pCheck->setGeometry(15, 68, 180, 24);
    m_pCheck->m_bChecked = m_bThousands != 0;
    m_pCheck->Invalidate();
    PlaceDialogButtons(*m_pCancel, *m_pOK, W, H);
    return TRUE;
}

void CFormatDlg::OnOK()
{
    const CString strText = m_pSpin != nullptr ? m_pSpin->GetText() : CString();
    // Empty text or text that is not all digits keeps the previous number of decimals, and the
    // dialog still closes with OK.
    if (!strText.IsEmpty() && CKWSpinCtrl::IsDigits(strText)) {
        int64_t v = 0;
        // Capping at each digit in 64 bits keeps a long entry from overflowing: "12" goes 1, 12,
        // while a string of twenty nines stays at INT32_MAX.
        for (char16_t ch : strText.str()) v = std::min<int64_t>(v * 10 + (ch - u'0'), INT32_MAX);
        m_nDecimals = static_cast<int>(v);
    }
    m_bThousands = m_pCheck->m_bChecked ? 1 : 0;
    EndDialog(IDOK);
}

void CFormatDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawDialogFrame(dc, width(), height());
}
