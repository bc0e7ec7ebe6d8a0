/*
 * Manages the style palette's pages: merges three page lists into one row of tabs, keeps a record
 * per page file and shows the chosen record in m_wndPage. Page commands edit a group's list, save
 * it and call LoadPages, which rebuilds the tab tables and the records and ends in
 * ShowSelectedPage. A timer re-reads page files that changed on disk. The page control calls back
 * into the pane for its check boxes, its information area and the active document. SyncRouteState
 * then copies the resulting state into plain members. Separately from the pages, one temporary
 * style can be taken from an object and applied again.
 */
#include "editor/palettes/StylePalettePane.h"

#include <QEvent>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/EditorShared.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PaneState.h"
#include "editor/controls/PngResource.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/palettes/StylePalettePageDialog.h"
#include "editor/properties/PropertyBasePage.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/primitives/KWFillter.h"
#include "platform/File.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/DocView.h"
#include "system/base/VyrLog.h"

namespace {

constexpr UINT kPaneMenu = 158;
constexpr UINT kTabIcons = 20482;
constexpr int kTabIconSize = 20;
constexpr UINT_PTR kPaletteTimer = 200;
constexpr UINT kSpTabId = 2008, kDecorateScrollId = 2061;
constexpr UINT kSpTabSelChange = static_cast<UINT>(-551);
constexpr COLORREF kInfoBack = 0x003C3C3C;
constexpr int kSpStyleUndo = 20024;
constexpr LPARAM kSpPaletteHint = 32787;
constexpr LONG kSpTypeText = 1, kSpTypeSlidePiece = 11, kSpTypeSequence = 12;
constexpr const char16_t* kSpLogSource = u"StylePalette";
constexpr const char16_t* kPageFilter = u"CptDraw Style Palette Files (*.cdp)|*.cdp|All Files (*.*)|*.*||";

// The groups of the tabs in each page order: 0 common, 1 programme,
// 2 personal.
constexpr int s_anGroupOrder[6][3] = {{2, 1, 0}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {0, 1, 2}, {1, 2, 0}};

// The nine boxes: registry value and the box's member.
struct CBoxValue {
    const char16_t* pszName;
    CCptDrawButton CStylePalettePane::*pBox;
};
// The order has to match the states array in OnInitDialog, which is paired with this table by
// index. The names are the registry values of SaveState and LoadState, so a renamed entry loses
// its stored state.
const CBoxValue s_boxValues[] = {
    {u"All", &CStylePalettePane::m_chkAll},   {u"Font", &CStylePalettePane::m_chkFont},
    {u"Size", &CStylePalettePane::m_chkSize}, {u"WH", &CStylePalettePane::m_chkWH},
    {u"Other", &CStylePalettePane::m_chkOther}, {u"Base", &CStylePalettePane::m_chkBase},
    {u"3D", &CStylePalettePane::m_chk3D},     {u"Face", &CStylePalettePane::m_chkFace},
    {u"Dec", &CStylePalettePane::m_chkDec},
};

// The default-style questions of the four kinds.
constexpr const char16_t* s_szDefaultQuestion[4] = {
    u"デフォルト文字列情報に変更しますか？", u"デフォルト画像情報に変更しますか？",
    u"デフォルト図形情報に変更しますか？", u"デフォルトグループ情報に変更しますか？"};

void SpLog(int nLevel, const CString& strMessage) { CVyrLog::AddGlobalLog(nLevel, 0, kSpLogSource, strMessage, 1); }

// Letter case is ignored, as Windows file names do. Nothing else is evened out, so two different
// spellings of one folder count as two paths.
bool SamePath(const CString& a, const CString& b) { return a.CompareNoCase(b.GetString()) == 0; }

// In a narrow pane the computed sizes can turn negative; they become 0 here so that the callers
// need no checks.
void Put(QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, std::max(0, cx), std::max(0, cy)); }

} // namespace

CStylePalettePane::CStylePalettePane()
    : m_stSeparator(nullptr, SS_LEFT), m_wndTab(nullptr), m_btGroup1(nullptr, BS_GROUPBOX),
      m_btGroup2(nullptr, BS_GROUPBOX), m_chkAll(nullptr, BS_AUTOCHECKBOX), m_chkFont(nullptr, BS_AUTOCHECKBOX),
      m_chkSize(nullptr, BS_AUTOCHECKBOX), m_chkWH(nullptr, BS_AUTOCHECKBOX), m_chkOther(nullptr, BS_AUTOCHECKBOX),
      m_stHeightLabel(nullptr, SS_CENTER), m_chkBase(nullptr, BS_AUTOCHECKBOX), m_chk3D(nullptr, BS_AUTOCHECKBOX),
      m_chkFace(nullptr, BS_AUTOCHECKBOX), m_chkDec(nullptr, BS_AUTOCHECKBOX), m_sbDecorate(nullptr, SBS_VERT)
{
}

CStylePalettePane::~CStylePalettePane()
{
    // From here on a resize of the content must not call Layout on a pane that is being taken
    // apart.
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    // The page control is a member and outlives this body, so it lets go of its record and of the
    // callback into the pane before the records are deleted.
    m_wndPage.m_pData = nullptr;
    m_wndPage.m_fnShowCellInfo = nullptr;
    for (CStylePaletteData* p : m_aPages) delete p;
    m_aPages.clear();
    delete m_pTempObject;
    m_pTempObject = nullptr;
    // The controls are members: they leave the content widget before it
    // would delete them.
    KwDetachMembers(GetContent());
}

BOOL CStylePalettePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                               DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // A second call finds the controls, timer and pages in place and must not build them again.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);
    m_wndMenuBar.CreateFromResource(pContent, kPaneMenu);
    m_wndPage.m_fnReadBoxes = [this] { return ReadBoxes(); };
    m_wndPage.m_fnShowCellInfo = [this](CCptDrawObject* p, int n3D) { ShowCellInfo(p, n3D); };
    m_wndPage.m_fnActiveDocument = [this] { return ActiveDocument(); };
    m_wndPage.setParent(pContent);
    m_wndPage.CreateDlg(pContent);
    m_pTimer = new QTimer(this);
    // The interval is read once, here; a setting changed later does not reach the running timer
    // through this code.
    m_pTimer->setInterval(GetTimerInterval());
    QObject::connect(m_pTimer, &QTimer::timeout, this, [this] { OnTimer(kPaletteTimer); });
    m_pTimer->start();
    // Set before OnInitDialog, because LoadPages calls Layout, and Layout does nothing while this
    // is FALSE.
    m_bCreated = TRUE;
    OnInitDialog();
    // Installed once the controls exist, and followed by a Layout for the size the content has by
    // now.
    pContent->installEventFilter(this);
    Layout();
    return TRUE;
}

int CStylePalettePane::GetTimerInterval() const
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    // Without the application object the value is 0, which the clamp raises to one second. A
    // setting of 5 gives 5000 ms, and the upper limit of 2147483 seconds keeps the multiplication
    // within int.
    const int nSeconds = pApp != nullptr ? pApp->m_CptDrawIni.GetPaletteInterval() : 0;
    // An interval of 0 would fire without pause, re-reading and resetting
    // the shown page all the time.
    return std::clamp(nSeconds, 1, INT_MAX / 1000) * 1000;
}

// Sets up the controls, then the check boxes, then the lists, and loads the pages last, since
// LoadPages needs the tabs, the icons and the lists.
void CStylePalettePane::OnInitDialog()
{
    QWidget* pContent = GetContent();
    BuildTabIcons();
    m_stTempImage.ClearImage();
    m_stTempImage.SetHoldOption(1, 0);
    m_stTempImage.SetBackground(kInfoBack);

    // One row per control: the ID is what the button handlers and IsCommandEnabled work with, and
    // an empty text leaves the caption untouched.
    struct CControl {
        CWnd* pWnd;
        UINT nID;
        const char16_t* pszText;
    };
    const CControl controls[] = {
        {&m_btTakeIn, 2001, u"↓取込"},     {&m_btApply, 2002, u"↑適用"},     {&m_stSeparator, 2003, u""},
        {&m_stTempLabel, 2004, u"一時取込 : "}, {&m_stTempImage, 2062, u""},  {&m_btTempTakeIn, 2005, u"取込"},
        {&m_btTempApplyPart, 2007, u"部分適用"}, {&m_btTempApplyAll, 2006, u"全適用"}, {&m_wndTab, kSpTabId, u""},
        {&m_btGroup1, 2010, u""},            {&m_btGroup2, 2021, u""},         {&m_chkAll, 2009, u"全て適用する"},
        {&m_chkFont, 2011, u"フォント"},      {&m_chkSize, 2013, u"サイズ"},     {&m_chkWH, 2015, u"横幅"},
        {&m_chkOther, 2020, u"文字列情報"},   {&m_stFontName, 2012, u""},       {&m_stFontSize, 2014, u""},
        {&m_stWidth, 2016, u""},             {&m_stHeightLabel, 2018, u"縦幅"}, {&m_stHeight, 2017, u""},
        {&m_chkBase, 2019, u"共通情報"},      {&m_chk3D, 2063, u"３Ｄ情報"},     {&m_st3D, 2065, u"3D情報"},
        {&m_chkFace, 2022, u"表面色"},        {&m_chkDec, 2024, u""},           {&m_stFace, 2023, u""},
        {&m_stLayeredFace, 2064, u""},        {&m_sbDecorate, kDecorateScrollId, u""},
    };
    for (const CControl& c : controls) {
        c.pWnd->setParent(pContent);
        c.pWnd->SetDlgCtrlID(static_cast<int>(c.nID));
        if (*c.pszText != 0) c.pWnd->SetWindowText(c.pszText);
        c.pWnd->show();
    }
    for (int r = 0; r < kDecorateRows; ++r) {
        // Each row takes three consecutive IDs: row 0 has 2025 to 2027, row 1 has 2028 to 2030.
        // The rows are not shown here, because Layout decides how many fit.
        const CControl rows[] = {{&m_stDecName[r], 2025u + 3u * r, u""},
                                 {&m_stDecNumber[r], 2026u + 3u * r, u""},
                                 {&m_stDecPreview[r], 2027u + 3u * r, u""}};
        for (const CControl& c : rows) {
            c.pWnd->setParent(pContent);
            c.pWnd->SetDlgCtrlID(static_cast<int>(c.nID));
        }
    }
    for (CCptDrawButton* pButton : {&m_btTakeIn, &m_btApply, &m_btTempTakeIn, &m_btTempApplyPart, &m_btTempApplyAll}) {
        // The ID is captured by value, so it must have been assigned by the loop above before the
        // handler is made.
        const UINT nButton = static_cast<UINT>(pButton->GetDlgCtrlID());
        pButton->SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) OnButton(nButton);
        });
    }
    m_wndTab.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == kSpTabSelChange) ShowSelectedPage();
    });
    m_stSeparator.m_crBack = RGB(20, 20, 20);
    for (CCptDrawStatic* p : {&m_stFontName, &m_stFontSize, &m_stWidth, &m_stHeight, &m_st3D}) p->m_crBack = kInfoBack;
    for (int r = 0; r < kDecorateRows; ++r) {
        m_stDecName[r].m_crBack = kInfoBack;
        m_stDecNumber[r].m_crBack = kInfoBack;
    }
    const CStylePaletteApplyBoxes initial;
    // Starts from the defaults of CStylePaletteApplyBoxes, so pane and page agree on them.
    // LoadState may change the boxes afterwards.
    const int states[] = {initial.bAll, initial.bFont, initial.bSize, initial.bWH, initial.bOther,
                          initial.bBase, initial.b3D, initial.bFace, initial.bDec};
    for (size_t i = 0; i < std::size(s_boxValues); ++i) (this->*s_boxValues[i].pBox).SetCheck(states[i]);

    // A common list set beforehand takes precedence; the palette INI path is the fallback.
    if (m_strCommonList.IsEmpty()) m_strCommonList = m_strPaletteIniPath;
    if (!m_strCommonList.IsEmpty()) {
        const kw::CProfileText ini(m_strCommonList);
        // The folder comes from the common list alone, yet new and retitled pages of the other two
        // groups are placed in it too.
        m_strPaletteFolder = ini.GetString(u"Palette", u"SetPaletteFolder", u"", 511);
        CStylePaletteData::LoadPaletteList(m_strCommonList, m_aCommon);
    }
    // The programme list is not read here; it arrives through SetPaletteFile.
    if (!m_strPersonalList.IsEmpty()) CStylePaletteData::LoadPaletteList(m_strPersonalList, m_aPersonal);
    ShowCellInfo(nullptr, 0);
    LoadPages(-1);
}

// Cuts one wide picture into the tab icons, scaled to the display. LoadPages picks an icon by its
// position in the strip, so the order of the images matters.
void CStylePalettePane::BuildTabIcons()
{
    // Emptied first, so a picture that cannot be loaded or scaled leaves no icons behind instead
    // of old ones.
    m_ilTabs = CKwImageList{};
    CKWFrameBuffer strip;
    if (!LoadPngResourceFrameBuffer(kTabIcons, &strip) || strip.GetHeight() == 0) return;
    int w = kTabIconSize, h = kTabIconSize;
    // Counted at the unscaled size: a strip 720 pixels wide holds 36 icons. After scaling, the
    // width alone would no longer tell the count.
    const int nIcons = static_cast<int>(strip.GetWidth()) / kTabIconSize;
    if (g_dScaleX != 1.0 || g_dScaleY != 1.0) {
        CKWFillter::ConvertSelfKeyCol(strip.GetBufferDWord(), static_cast<int>(strip.GetWidth() * strip.GetHeight()),
                                      0x004B4B4B);
        // One icon is rounded first and the strip is made a whole multiple of it. At a scale of
        // 1.33 an icon becomes 27 pixels wide, and each cut below still falls between two icons.
        w = static_cast<int>(kTabIconSize * g_dScaleX + 0.5);
        h = static_cast<int>(kTabIconSize * g_dScaleY + 0.5);
        CKWFrameBuffer scaled;
        if (strip.SizeChange(&scaled, w * nIcons, h) != 0) return;
        strip = scaled;
    }
    const int cx = static_cast<int>(strip.GetWidth()), cy = static_cast<int>(strip.GetHeight());
    QImage image(cx, cy, QImage::Format_ARGB32);
    const DWORD* pSrc = strip.GetBufferDWord();
    for (int y = 0; y < cy; ++y) {
        auto* pDst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < cx; ++x) {
            // The mask test leaves out the top byte, so a red pixel counts whatever its alpha is,
            // and it becomes 0, which is fully transparent in this image format.
            const DWORD px = pSrc[static_cast<size_t>(y) * cx + x];
            // Pure red is the strip's mask colour.
            pDst[x] = (px & 0xFFFFFFu) == 0xFF0000u ? 0u : px;
        }
    }
    m_ilTabs.nWidth = w;
    m_ilTabs.nHeight = h;
    // A remainder narrower than one icon is dropped.
    for (int x = 0; x + w <= cx; x += w) m_ilTabs.images.push_back(image.copy(x, 0, w, h));
    m_wndTab.m_nImageWidth = w;
    m_wndTab.SetImageList(&m_ilTabs);
}

bool CStylePalettePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The event is only observed here and still goes on to the base class.
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) Layout();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

// Places the menu bar, button row, tabs, page and right column from the content's size. Later
// parts build on positions computed earlier, so the order of the blocks counts. The layered face
// box and the 3D row change the positions of what follows them.
void CStylePalettePane::Layout()
{
    // Calls that come before the pane is created are dropped; Create makes up for them with its
    // own call.
    if (!m_bCreated || GetContent() == nullptr) return;
    const QRect rc = GetContent()->rect();
    // U is the basic width in which the controls are measured: at a scale of 1.0 and a border of 1
    // it is 22, and u(2.5) then gives 55.
    const int U = static_cast<int>(20 * g_dScaleX + 0.5) + 2 * g_nBorderY;
    const int BH = g_nRowHeight, Mx = g_nMarginX, My = g_nMarginY, Gx = g_nGapX, Gy = g_nGapY;
    const int W = rc.width(), H = rc.height();
    auto u = [U](double d) { return static_cast<int>(d * U + 0.5); };

    // 1. The menu bar.
    const int nMenu = m_wndMenuBar.GetMenuBar() != nullptr ? m_wndMenuBar.sizeHint().height() : 0;
    Put(m_wndMenuBar, 0, 0, W, nMenu);
    // 2. The button row.
    const int yRow = nMenu + My;
    int x = Mx;
    auto row = [&x, yRow, BH, Gx](QWidget& w, int cx) {
        Put(w, x, yRow, cx, BH);
        x += cx + Gx;
    };
    row(m_btTakeIn, 3 * U);
    row(m_btApply, 3 * U);
    row(m_stSeparator, 2 * g_nBorderX);
    row(m_stTempLabel, 3 * U);
    row(m_btTempTakeIn, u(2.5));
    row(m_stTempImage, U);
    row(m_btTempApplyAll, u(2.5));
    row(m_btTempApplyPart, u(2.5));
    // Includes the gap behind the last button, and so keeps button row and right column apart in
    // the minimum width below.
    const int xRowEnd = x;
    // 3. The tabs fill the left side; the page their display area.
    const int xColumn = std::max(Mx, W - Mx - 7 * U);
    const int yTab = yRow + BH + Gy;
    Put(m_wndTab, Mx, yTab, xColumn - Gx - Mx, H - My - yTab);
    RECT rcPage{0, 0, m_wndTab.width(), m_wndTab.height()};
    // Turns the tab control's area into the part left for a page. The result is relative to the
    // tab control, so its position is added when the page is placed.
    m_wndTab.AdjustRect(FALSE, &rcPage);
    Put(m_wndPage, Mx + rcPage.left, yTab + rcPage.top, rcPage.right - rcPage.left, rcPage.bottom - rcPage.top);
    // Page and tab control are siblings; without this the tab control could cover the page.
    m_wndPage.raise();

    // 4. The right column.
    const int cxColumn = 7 * U;
    Put(m_chkAll, xColumn, yRow, 4 * U, BH);
    const int xIn = xColumn + Mx, cxIn = cxColumn - 2 * Mx, cxBox = 3 * U;
    const int yGroup1 = yTab;
    // Half a row stays free for the group box's upper edge.
    int y = yGroup1 + BH / 2;
    Put(m_chkFont, xIn, y, cxBox, BH);
    Put(m_stFontName, xIn + cxBox, y, cxIn - cxBox, BH - 2 * g_nBorderY);
    y += BH;
    Put(m_chkSize, xIn, y, cxBox, BH);
    Put(m_stFontSize, xIn + cxBox, y, cxIn - cxBox, BH - 2 * g_nBorderY);
    y += BH;
    const int cxWH = u(2.5), cxPart = (cxIn - cxWH) / 3;
    Put(m_chkWH, xIn, y, cxWH, BH);
    Put(m_stWidth, xIn + cxWH, y, cxPart, BH - 2 * g_nBorderY);
    Put(m_stHeightLabel, xIn + cxWH + cxPart, y, cxPart, BH - 2 * g_nBorderY);
    // The last field takes what the division leaves over: 100 pixels in three parts give 33, 33
    // and 34.
    Put(m_stHeight, xIn + cxWH + 2 * cxPart, y, cxIn - cxWH - 2 * cxPart, BH - 2 * g_nBorderY);
    y += BH;
    Put(m_chkOther, xIn, y, 4 * U, BH);
    y += BH + My;
    // The frame is sized once the height of its contents is known, and lower() below puts it
    // behind them.
    Put(m_btGroup1, xColumn, yGroup1, cxColumn, y - yGroup1);

    const int yGroup2 = y + Gy;
    y = yGroup2 + BH / 2;
    Put(m_chkBase, xIn, y, 4 * U, BH);
    y += BH;
    // Without 3D support the row is hidden and takes no height, so the rows below move up.
    const bool b3D = CCptDrawCommand::s_IsEnable3DSupport != 0;
    m_chk3D.setVisible(b3D);
    m_st3D.setVisible(b3D);
    if (b3D) {
        Put(m_chk3D, xIn, y, cxBox, BH);
        Put(m_st3D, xIn + cxBox, y, cxIn - cxBox, BH - 2 * g_nBorderY);
        y += BH;
    }
    Put(m_chkFace, xIn, y, cxBox, BH);
    int xFace = xIn + cxBox;
    m_stLayeredFace.setVisible(m_bLayeredShown != 0);
    // The second colour box pushes the face box to the right and makes it narrower. ShowCellInfo
    // calls Layout again when this flag flips.
    if (m_bLayeredShown) {
        Put(m_stLayeredFace, xFace, y, u(2.25), BH - 2 * g_nBorderY);
        xFace += u(2.25) + Gx;
    }
    Put(m_stFace, xFace, y, xIn + cxIn - xFace, BH - 2 * g_nBorderY);
    y += BH;
    Put(m_chkDec, xIn, y, U, BH);
    const int xRows = xIn + U, cxRows = cxIn - U - g_nVScrollWidth - Gx;
    const int yBottom = H - My;
    int nShown = 0;
    for (int r = 0; r < kDecorateRows; ++r) {
        // Rows step by one pixel less than their height so that neighbours share a border line: at
        // a height of 20 they start at 0, 19 and 38.
        const int yR = y + r * (BH - 1);
        // A row that would be cut off is hidden as a whole, and the number of rows that fit feeds
        // the scroll bar.
        const bool bFits = yR + BH <= yBottom;
        for (QWidget* p : {static_cast<QWidget*>(&m_stDecName[r]), static_cast<QWidget*>(&m_stDecNumber[r]),
                           static_cast<QWidget*>(&m_stDecPreview[r])})
            p->setVisible(bFits);
        if (!bFits) continue;
        ++nShown;
        Put(m_stDecName[r], xRows, yR, 2 * U, BH);
        Put(m_stDecNumber[r], xRows + 2 * U, yR, U, BH);
        Put(m_stDecPreview[r], xRows + 3 * U, yR, cxRows - 3 * U, BH);
    }
    Put(m_sbDecorate, xIn + cxIn - g_nVScrollWidth, y, g_nVScrollWidth, yBottom - y);
    Put(m_btGroup2, xColumn, yGroup2, cxColumn, yBottom - yGroup2);
    m_btGroup1.lower();
    m_btGroup2.lower();
    // 5. The bar only tells that rows are hidden; the rows do not scroll.
    m_nDecorateRowsShown = nShown;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The page size equals the number of visible rows, so with all rows visible there is nothing
    // to scroll and the bar is disabled.
    si.nMax = kDecorateRows - 1;
    si.nPage = static_cast<UINT>(nShown);
    si.nPos = 0;
    m_sbDecorate.SetScrollInfo(&si);
    m_sbDecorate.EnableWindow(nShown < kDecorateRows);
    GetContent()->update();
    // Below these the right column would cover the button row and show no
    // decoration row; a smaller dock scrolls. Last: a content that grows
    // lays itself out again.
    SetContentMinimum(QSize(xRowEnd + cxColumn + Mx, y + BH + My));
}

CStylePaletteApplyBoxes CStylePalettePane::ReadBoxes() const
{
    CStylePaletteApplyBoxes b;
    // An exact 1 is required, so another check state counts as not ticked.
    b.bAll = m_chkAll.GetCheck() == 1;
    b.bFont = m_chkFont.GetCheck() == 1;
    b.bSize = m_chkSize.GetCheck() == 1;
    b.bWH = m_chkWH.GetCheck() == 1;
    b.bOther = m_chkOther.GetCheck() == 1;
    b.bBase = m_chkBase.GetCheck() == 1;
    b.b3D = m_chk3D.GetCheck() == 1;
    b.bFace = m_chkFace.GetCheck() == 1;
    b.bDec = m_chkDec.GetCheck() == 1;
    return b;
}

BOOL CStylePalettePane::SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    // -1 stands for the pane's own control ID; LoadState replaces it in the same way, so both
    // reach the same key.
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, true);
    if (hKey == nullptr) return FALSE;
    // The boxes are stored as 0 or 1 under their names in s_boxValues, before the base class adds
    // its own state.
    for (const CBoxValue& v : s_boxValues) SetPaneDword(hKey, v.pszName, (this->*v.pBox).GetCheck() == 1 ? 1 : 0);
    RegCloseKey(hKey);
    return CPaneDialog::SaveState(pszProfileName, nIndex, uiID);
}

BOOL CStylePalettePane::LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, false);
    if (hKey == nullptr) return FALSE;
    for (const CBoxValue& v : s_boxValues) {
        DWORD dwValue = 0;
        // A value that is not stored leaves its box as it is, normally the default from
        // OnInitDialog.
        if (QueryPaneDword(hKey, v.pszName, dwValue)) (this->*v.pBox).SetCheck(dwValue != 0 ? 1 : 0);
    }
    RegCloseKey(hKey);
    return CPaneDialog::LoadState(pszProfileName, nIndex, uiID);
}

CCptDrawDoc* CStylePalettePane::ActiveDocument() const
{
    // A document source that has been set takes precedence over the active property document. The
    // page control asks through this method too, so both work on the same document.
    return m_fnActiveDocument ? m_fnActiveDocument() : GetActivePropertyDoc();
}

BOOL CStylePalettePane::IsActiveLayerMode2() const
{
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    CLayer* pLayer = pCtrl != nullptr ? pCtrl->GetActiveLayerPtr() : nullptr;
    // A missing document, command, layer control or layer all end here as FALSE, so the 3D box is
    // off when nothing is open.
    return pLayer != nullptr && pLayer->GetLayerMode() == 2 ? TRUE : FALSE;
}

void CStylePalettePane::Enable3DControl(BOOL bEnable) { m_chk3D.EnableWindow(bEnable); }

void CStylePalettePane::OnLayerNotify(LPARAM lHint)
{
    // The 3D box is checked again just for these hints. 32787, which the pane sends itself after
    // applying a style, is not among them.
    if (!((lHint >= 32778 && lHint <= 32782) || lHint == 32785 || lHint == 32786)) return;
    Enable3DControl(IsActiveLayerMode2());
    update();
}

// Fills the information area from a cell's style, or clears it for a null object. The page control
// calls it on each selection change, which also makes it the place where the routing state is
// brought up to date.
void CStylePalettePane::ShowCellInfo(CCptDrawObject* pObject, int n3D)
{
    // Kept to find out at the end whether the layered box appeared or vanished, since the layout
    // depends on it.
    const int bWasShown = m_bLayeredShown;
    for (CCptDrawStatic* p : {&m_stFontName, &m_stFontSize, &m_stWidth, &m_stHeight}) p->SetWindowText(CString());
    if (pObject != nullptr) {
        CDrawInfo style;
        auto* pText = dynamic_cast<CCptDrawText*>(pObject);
        // The type number and the cast must both fit before the text's caret values are read.
        if (pObject->GetType() == kSpTypeText && pText != nullptr) {
            CString str;
            m_stFontName.SetWindowText(CString(pText->GetCaretFontName() != nullptr ? pText->GetCaretFontName() : u""));
            // The size may carry a minus sign, so its magnitude is rounded: -32.4 is shown as
            // 32px.
            str.Format(u" %d%s ", static_cast<int>(std::fabs(pText->GetCaretFontSize()) + 0.5), u"px");
            m_stFontSize.SetWindowText(str);
            str.Format(u" %d%s ", static_cast<int>(std::round(pText->GetCaretFontWidthPer())), u"%");
            m_stWidth.SetWindowText(str);
            str.Format(u" %d%s ", static_cast<int>(std::round(pText->GetCaretFontHeightPer())), u"%");
            m_stHeight.SetWindowText(str);
            // A text gives its style through GetStyle; for other kinds the object itself is read
            // as a CDrawInfo.
            pText->GetStyle(&style);
        } else {
            style = *pObject;
        }
        const _KWK_BRUSH face = style.GetFace();
        m_stFace.SetBrush(&face);
        m_stFace.EnableWindow(TRUE);
        m_bLayeredShown = style.GetEnableLayered() ? 1 : 0;
        if (m_bLayeredShown) {
            const _KWK_BRUSH layered = style.GetLayerdFace();
            m_stLayeredFace.SetBrush(&layered);
        }
        for (int r = 0; r < kDecorateRows; ++r) {
            const _KWK_DECORATE decorate = style.GetDecorate(r);
            m_stDecName[r].SetWindowText(CString());
            m_stDecNumber[r].SetWindowText(CString());
            m_stDecPreview[r].SetBrush(&decorate.brush);
            // Kind 0 means no decoration, and its preview is shown disabled.
            m_stDecPreview[r].EnableWindow(decorate.nKind != 0);
        }
    } else {
        m_stFace.EnableWindow(FALSE);
        m_bLayeredShown = 0;
        for (int r = 0; r < kDecorateRows; ++r) {
            m_stDecName[r].SetWindowText(CString());
            m_stDecNumber[r].SetWindowText(CString());
            m_stDecPreview[r].EnableWindow(FALSE);
        }
    }
    m_stLayeredFace.setVisible(m_bLayeredShown != 0 && m_bCreated);
    // Only a change of the layered box moves controls, so other selections do without a new
    // layout.
    if (m_bLayeredShown != bWasShown) Layout();
    Enable3DControl(IsActiveLayerMode2());
    m_st3D.SetWindowText(n3D != 0 ? u"あり" : u"なし");
    SyncRouteState();
}

// Copies the state of page, cells, lists and tabs into the pane's own members. They are a
// snapshot: a change to the page control or its record shows up in them only after another call.
void CStylePalettePane::SyncRouteState()
{
    const CStylePaletteData* p = m_wndPage.m_pData;
    m_nSelectedCell = m_wndPage.m_nSelect;
    m_bPageLoaded = p != nullptr && p->m_bLoaded ? TRUE : FALSE;
    m_bPageReadOnly = p != nullptr && p->m_nPageLock ? TRUE : FALSE;
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) {
        m_bCellStored[i] = p != nullptr && p->m_pObject[i] != nullptr ? TRUE : FALSE;
        m_bCellLocked[i] = p != nullptr && p->m_nLock[i] ? TRUE : FALSE;
    }
    m_bCellCopied = m_wndPage.m_pCopyObject != nullptr ? TRUE : FALSE;
    m_strListFile[0] = m_strCommonList;
    m_strListFile[1] = m_strPersonalList;
    m_strListFile[2] = m_strProgramList;
    const int nSel = m_wndTab.GetCurSel();
    // A tab index without an entry in the tab table is reported as -1, the same as no selection.
    m_nSelectedTab = nSel >= 0 && static_cast<size_t>(nSel) < m_aTabPath.size() ? nSel : -1;
}

// ---- commands ----

BOOL CStylePalettePane::IsCommandEnabled(UINT nID) const
{
    const CStylePaletteData* p = m_wndPage.m_pData;
    const int nCell = m_wndPage.m_nSelect;
    // Includes the null test of the record, so the cases below may use p once bCell holds.
    const bool bCell = nCell >= 0 && nCell < CStylePaletteData::kCellCount && p != nullptr;
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    const int nSelected = pCtrl != nullptr ? pCtrl->GetActiveObjectCnt() : 0;
    switch (nID) {
    case 2001:
    // Buttons and menu commands share their conditions, so both ways to a command are enabled
    // together.
    case 36865: {
        // One selected object implies a layer control, which is why pCtrl is used below without
        // another test.
        if (!bCell || p->m_nLock[nCell] || !p->m_bLoaded || p->m_nPageLock || nSelected != 1) return FALSE;
        CCptDrawObject* pObject = pCtrl->GetActiveObject(0);
        // The same two types that the page control refuses when taking in.
        return pObject != nullptr && pObject->GetType() != kSpTypeSlidePiece && pObject->GetType() != kSpTypeSequence;
    }
    case 2002:
    case 36866: return bCell && p->m_pObject[nCell] != nullptr && nSelected >= 1;
    case 2005: return nSelected == 1;
    case 2006:
    // Both temporary commands need a style taken in earlier and at least one object to receive it.
    case 2007: return m_pTempObject != nullptr && nSelected >= 1;
    case 36977:
    case 36978:
    case 36979: return TRUE;
    default: return FALSE;
    }
}

void CStylePalettePane::OnUpdateTakeIn(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandEnabled(36865)); }

void CStylePalettePane::OnUpdateApply(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandEnabled(36866)); }

// The buttons live inside the pane, so their state is set by hand from the same rules as the menu.
// The frame argument is not used, and the pane's own calls pass null.
void CStylePalettePane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    (void)pFrame;
    if (!m_bCreated) return;
    for (CCptDrawButton* pButton : {&m_btTakeIn, &m_btApply, &m_btTempTakeIn, &m_btTempApplyPart, &m_btTempApplyAll})
        pButton->EnableWindow(IsCommandEnabled(static_cast<UINT>(pButton->GetDlgCtrlID())));
}

void CStylePalettePane::OnButton(UINT nID)
{
    switch (nID) {
    case 2001: TakeInFromObject(); break;
    case 2002: ApplyToObjects(); break;
    case 2005: OnTempTakeIn(); break;
    case 2006: OnTempApplyAll(); break;
    case 2007: OnTempApplyPart(); break;
    default: break;
    }
    // A command may change what the others need; taking in a temporary style, for one, enables its
    // two apply buttons.
    OnUpdateCmdUI(nullptr);
}

void CStylePalettePane::OnCopyCell()
{
    CStylePalettePage& page = m_wndPage;
    const int nCell = page.m_nSelect;
    CStylePaletteData* p = page.m_pData;
    if (p == nullptr || nCell < 0 || nCell >= CStylePaletteData::kCellCount || p->m_pObject[nCell] == nullptr) return;
    delete page.m_pCopyObject;
    // The copy is an object of its own, so it survives when the cell is emptied, the page is
    // removed or another tab is chosen.
    page.m_pCopyObject = CStylePaletteData::MakeStyleObject(p->m_pObject[nCell]);
    page.m_nCopyLock = p->m_nLock[nCell];
    // The four kind flags are set to 1 instead of being read from the cell, and PasteCell hands
    // these values on.
    page.m_nCopyText = page.m_nCopyPicture = page.m_nCopyFigure = page.m_nCopyGroup = 1;
    page.m_strCopyTitle = p->m_strCellTitle[nCell];
    page.m_nCopy3D = p->m_n3D[nCell];
    // No selection changes here, so ShowCellInfo does not run and m_bCellCopied has to be
    // refreshed directly.
    SyncRouteState();
}

void CStylePalettePane::OnDeleteCell()
{
    CStylePalettePage& page = m_wndPage;
    const int nCell = page.m_nSelect;
    CStylePaletteData* p = page.m_pData;
    // The same conditions as the page control's private IsWritableCell, plus a stored object; a
    // new condition belongs in both. They are tested before the question, so a refused delete asks
    // nothing.
    if (p == nullptr || nCell < 0 || nCell >= CStylePaletteData::kCellCount || p->m_pObject[nCell] == nullptr ||
        p->m_nLock[nCell] || !p->m_bLoaded || p->m_nPageLock)
        return;
    if (AfxMessageBox(kDeleteQuestion, MB_OKCANCEL) != IDOK) return;
    p->EmptyCell(nCell);
    p->WriteFile();
    page.UpdateCell(nCell);
    // Selecting the emptied cell again passes a null object on, which clears the information area.
    page.SelectCell(nCell);
}

void CStylePalettePane::OnSetDefault(int nKind)
{
    // The kinds 0 to 3 stand for text, picture, figure and group; the number also picks the
    // question from its table.
    if (nKind < 0 || nKind > 3) return;
    CStylePalettePage& page = m_wndPage;
    const int nCell = page.m_nSelect;
    CStylePaletteData* p = page.m_pData;
    if (p == nullptr || nCell < 0 || nCell >= CStylePaletteData::kCellCount) return;
    CCptDrawObject* pCell = p->m_pObject[nCell];
    // Only the text default insists on a matching object. The other three kinds accept whatever
    // style the cell holds.
    if (nKind == 0 && (pCell == nullptr || pCell->GetType() != kSpTypeText)) {
        AfxMessageBox(u"文字列オブジェクトが登録されているパレットを指定してください。", MB_OK);
        return;
    }
    if (pCell == nullptr) return;
    // Cancel is the preselected button, so a hasty Enter changes nothing.
    if (AfxMessageBox(s_szDefaultQuestion[nKind], MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    CCptDrawAppMain* pApp = GetCptDrawAppMain();
    if (pApp == nullptr) return;
    CDefaultDrawInfo& defaults = pApp->m_defaultDrawInfo;
    // Made anew from the cell, so the defaults do not hang on an object that goes away with the
    // cell or its page.
    CCptDrawObject* pObject = CStylePaletteData::MakeStyleObject(pCell);
    switch (nKind) {
    case 0: defaults.SetDefaultText(pObject); break;
    case 1: defaults.SetDefaultPicture(pObject); break;
    case 2: defaults.SetDefaultFigure(pObject); break;
    default: defaults.SetDefaultGroup(pObject); break;
    }
    // The application's defaults are set and saved first, then the same object is given to the
    // command class. A further kind would need a case in both switches.
    defaults.SaveDefaults();
    switch (nKind) {
    case 0: CCptDrawCommand::SetDefaultTxt(pObject); break;
    case 1: CCptDrawCommand::SetDefaultPic(pObject); break;
    case 2: CCptDrawCommand::SetDefaultFig(pObject); break;
    default: CCptDrawCommand::SetDefaultGrp(pObject); break;
    }
}

void CStylePalettePane::OnTempTakeIn()
{
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    if (pCtrl == nullptr || pCtrl->GetActiveObjectCnt() != 1) return;
    CCptDrawObject* pObject = pCtrl->GetActiveObject(0);
    if (pObject == nullptr) return;
    // There is one temporary style; taking in another replaces it. The checks above come first, so
    // a failed attempt keeps the old one.
    delete m_pTempObject;
    m_pTempObject = CStylePaletteData::MakeStyleObject(pObject);
    CKWFrameBuffer thumb;
    CStylePaletteData::RenderThumbnail(m_pTempObject, &thumb, m_stTempImage.width(), m_stTempImage.height());
    m_stTempImage.SetFrameBuffer(&thumb, 0);
    // Remembers the layer mode at the time of taking in, because the full apply looks at this flag
    // and not at the target's layer.
    m_nTemp3D = IsActiveLayerMode2() ? 1 : 0;
    OnUpdateCmdUI(nullptr);
}

void CStylePalettePane::OnTempApplyAll() { ApplyTemp(false); }

void CStylePalettePane::OnTempApplyPart() { ApplyTemp(true); }

// Serves both temporary apply buttons; the flag decides whether the check boxes count.
void CStylePalettePane::ApplyTemp(bool bPart)
{
    CCptDrawDoc* pDoc = ActiveDocument();
    CCptDrawCommand* pCommand = pDoc != nullptr ? pDoc->GetCommand() : nullptr;
    CLayerCtrl* pCtrl = pCommand != nullptr ? pCommand->GetLayerCtrl() : nullptr;
    if (m_pTempObject == nullptr || pCtrl == nullptr || pCtrl->GetActiveObjectCnt() == 0) return;
    CStylePaletteApplyBoxes b;
    // With bAll set, ticked() gives TRUE for each part, so a full apply ignores the pane's boxes.
    b.bAll = 1;
    if (bPart) b = ReadBoxes();
    auto ticked = [&b](int bBox) { return b.bAll || bBox ? TRUE : FALSE; };
    // The temporary cell keeps the layer it was taken from in its flag,
    // whatever layer it is applied to.
    const BOOL b3D = bPart ? (ticked(b.b3D) && m_nTemp3D == 1) : (m_nTemp3D ? TRUE : FALSE);
    // A result of 0 leaves the document unmodified and without an undo step.
    if (pCommand->ApplyActiveObjectStyle(m_pTempObject, 1, 1, 1, 1, ticked(b.bFont), ticked(b.bSize), ticked(b.bWH),
                                         ticked(b.bOther), ticked(b.bBase), b3D, ticked(b.bFace),
                                         ticked(b.bDec)) != 0) {
        pDoc->SetModifiedFlag(TRUE);
        pDoc->AddUndo(kSpStyleUndo, 0, u"スタイル変更");
        pDoc->UpdateAllViews(nullptr, kSpPaletteHint, nullptr);
    }
}

// ---- the page list ----

std::vector<CString>& CStylePalettePane::GroupList(int nGroup)
{
    // 0 is common, 1 is programme, and another number falls to personal. GroupFile has to follow
    // the same mapping, or SaveGroupList would write one group's pages into another group's file.
    return nGroup == 0 ? m_aCommon : nGroup == 1 ? m_aProgram : m_aPersonal;
}

const CString& CStylePalettePane::GroupFile(int nGroup) const
{
    return nGroup == 0 ? m_strCommonList : nGroup == 1 ? m_strProgramList : m_strPersonalList;
}

void CStylePalettePane::SaveGroupList(int nGroup) { CStylePaletteData::SavePaletteList(GroupFile(nGroup), GroupList(nGroup)); }

// Finds a record by its path. A file listed twice has two tabs but one record, so an edit made
// through one tab shows in the other. The pane keeps ownership, and LoadPages may delete the
// record.
CStylePaletteData* CStylePalettePane::FindPage(const CString& strPath) const
{
    for (CStylePaletteData* p : m_aPages)
        if (SamePath(p->m_strPath, strPath)) return p;
    return nullptr;
}

CStylePaletteData* CStylePalettePane::SelectedPage() const
{
    const int nSel = m_wndTab.GetCurSel();
    if (nSel < 0 || static_cast<size_t>(nSel) >= m_aTabPath.size()) return nullptr;
    // The way from tab to record goes through the path, because m_aPages is not kept in tab order.
    return FindPage(m_aTabPath[static_cast<size_t>(nSel)]);
}

bool CStylePalettePane::IsListed(const CString& strPath) const
{
    // Looks through all three groups, since one file may be listed in several of them.
    for (const std::vector<CString>* pList : {&m_aCommon, &m_aProgram, &m_aPersonal})
        for (const CString& s : *pList)
            if (SamePath(s, strPath)) return true;
    return false;
}

// Rebuilds tabs and records from the three lists. With -1 the selected page is found again by its
// path, which still works after tabs have shifted; another value selects that tab by number.
void CStylePalettePane::LoadPages(int nTab)
{
    // Saved before the tables are cleared, as the path can be looked up only through the old ones.
    CString strKeep;
    const int nSel = m_wndTab.GetCurSel();
    if (nTab == -1 && nSel >= 0 && static_cast<size_t>(nSel) < m_aTabPath.size())
        strKeep = m_aTabPath[static_cast<size_t>(nSel)];

    m_aTabPath.clear();
    m_aTabGroup.clear();
    m_aTabIndex.clear();
    // The three tables grow together: for each tab its path, its group and its position within
    // that group's list. Page order 1, for example, puts programme pages first, then common, then
    // personal.
    for (int nGroup : s_anGroupOrder[std::clamp(m_nPageOrder, 0, 5)]) {
        const std::vector<CString>& list = GroupList(nGroup);
        for (size_t i = 0; i < list.size(); ++i) {
            m_aTabPath.push_back(list[i]);
            m_aTabGroup.push_back(nGroup);
            m_aTabIndex.push_back(static_cast<int>(i));
        }
    }
    // Runs from the back, so erasing an entry does not move those still to be visited.
    for (size_t i = m_aPages.size(); i-- > 0;) {
        CStylePaletteData* p = m_aPages[i];
        const bool bNamed = std::any_of(m_aTabPath.begin(), m_aTabPath.end(),
                                        [p](const CString& s) { return SamePath(s, p->m_strPath); });
        if (bNamed) continue;
        // The page control must not keep a pointer to a record that is about to be deleted.
        if (m_wndPage.m_pData == p) m_wndPage.m_pData = nullptr;
        delete p;
        m_aPages.erase(m_aPages.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const CString& strPath : m_aTabPath) {
        // Known records are kept as they are and not read again; changes on disk are left to the
        // timer.
        if (FindPage(strPath) != nullptr) continue;
        auto* p = new CStylePaletteData;
        // The record is kept even if the read fails, so the page still has a tab and the timer can
        // try again later.
        p->ReadFile(strPath);
        m_aPages.push_back(p);
    }
    m_wndTab.DeleteAllItems();
    for (size_t i = 0; i < m_aTabPath.size(); ++i) {
        const CStylePaletteData* p = FindPage(m_aTabPath[i]);
        // The strip holds 12 icons per group, in pairs of unlocked and locked. A locked personal
        // page with icon 3 gets 24 + 6 + 1 = 31, and the highest index is 35. An icon outside 0 to
        // 5 gives -1.
        const int nIcon = p != nullptr && p->m_nIcon >= 0 && p->m_nIcon < 6
                              ? 12 * m_aTabGroup[i] + 2 * p->m_nIcon + (p->m_nPageLock ? 1 : 0)
                              : -1;
        m_wndTab.InsertItem(static_cast<int>(i), p != nullptr ? p->m_strTitle : CString(), nIcon);
    }
    // The new tabs are in place by now, so the display area that the page fills is measured with
    // them.
    Layout();
    if (nTab == -1) {
        // If the kept page is no longer listed, no tab is chosen here and the tab control's own
        // selection stands.
        if (!strKeep.IsEmpty())
            for (size_t i = 0; i < m_aTabPath.size(); ++i)
                if (m_aTabPath[i] == strKeep) {
                    m_wndTab.SetCurSel(static_cast<int>(i));
                    break;
                }
    } else {
        m_wndTab.SetCurSel(nTab);
    }
    ShowSelectedPage();
}

void CStylePalettePane::ShowSelectedPage()
{
    CStylePalettePage& page = m_wndPage;
    // Deselects while the old record is still attached, so the highlight and the information area
    // are cleared before the switch.
    page.SelectCell(-1);
    CStylePaletteData* p = SelectedPage();
    const int nSel = m_wndTab.GetCurSel();
    const bool bTab = nSel >= 0 && static_cast<size_t>(nSel) < m_aTabPath.size();
    if (bTab && p == nullptr) {
        page.hide();
        SyncRouteState();
        return;
    }
    // The record comes before UpdateCell, which reads from it. The scroll position comes before
    // Layout, which places the rows by it, and Layout comes before UpdateCell, which renders at
    // the cells' size.
    page.m_pData = p;
    page.m_sbScroll.SetScrollPos(0);
    page.Layout();
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) page.UpdateCell(i);
    ShowCellInfo(nullptr, 0);
    if (p != nullptr) {
        page.show();
        page.setFocus();
    } else {
        // Without a selected tab there is no record; the cells have been emptied above and the
        // page is hidden.
        page.hide();
    }
    SyncRouteState();
}

// Shows the current record afresh after its file was read again. The record keeps its address, so
// the page control's pointer stays valid while the contents behind it are new.
void CStylePalettePane::ResetShownPage()
{
    CStylePalettePage& page = m_wndPage;
    // Set directly because UpdateCell removes the highlight from each cell anyway, and the old
    // selection means nothing for the new contents.
    page.m_nSelect = -1;
    for (int i = 0; i < CStylePaletteData::kCellCount; ++i) page.UpdateCell(i);
    page.m_sbScroll.SetScrollPos(0);
    page.Layout();
    ShowCellInfo(nullptr, 0);
    page.show();
    page.setFocus();
}

void CStylePalettePane::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPaletteTimer) return;
    for (CStylePaletteData* p : m_aPages) {
        // A record without a path has no file to compare with.
        if (p->m_strPath.IsEmpty()) continue;
        CFileStatus status;
        const bool bExists = CFile::GetStatus(p->m_strPath.GetString(), status) != FALSE;
        // An existing file is read if the page is not loaded or the times differ; an older time
        // counts too, as when a backup is put back. A missing file is read once, which leaves the
        // page empty and unloaded, and later ticks then skip it until the file returns.
        const bool bRead = bExists ? (!p->m_bLoaded || p->m_FileTime != status.m_mtime) : p->m_bLoaded != 0;
        if (!bRead) continue;
        // The read empties the record, its path too, before it reads.
        const CString strPath = p->m_strPath;
        p->ReadFile(strPath);
        // Records behind other tabs are refreshed silently; they are drawn when their tab is
        // chosen.
        if (p == m_wndPage.m_pData) ResetShownPage();
    }
}

void CStylePalettePane::ReloadIfCurrentFile(const CString& strPersonalList, int nPageOrder)
{
    // A path that differs only in letter case keeps its old spelling. The list is read again in
    // either case, so calling with the same path works as a refresh.
    if (!SamePath(strPersonalList, m_strPersonalList)) m_strPersonalList = strPersonalList;
    m_nPageOrder = std::clamp(nPageOrder, 0, 5);
    // Without a list file the group has no pages, so nothing is read and its tabs disappear with
    // LoadPages.
    if (m_strPersonalList.IsEmpty()) m_aPersonal.clear();
    else CStylePaletteData::LoadPaletteList(m_strPersonalList, m_aPersonal);
    LoadPages(-1);
}

void CStylePalettePane::SetPaletteFile(const CString& strProgramList)
{
    if (!SamePath(strProgramList, m_strProgramList)) m_strProgramList = strProgramList;
    // Handled like the personal list: an empty path empties the group.
    if (m_strProgramList.IsEmpty()) m_aProgram.clear();
    else CStylePaletteData::LoadPaletteList(m_strProgramList, m_aProgram);
    LoadPages(-1);
}

void CStylePalettePane::SetPageOrder(int nPageOrder)
{
    // Kept within the six rows of the order table.
    m_nPageOrder = std::clamp(nPageOrder, 0, 5);
    LoadPages(-1);
}

namespace {

// The frame's list number (common, personal, programme) as a group.
int GroupOfList(int nList) { return nList == 0 ? 0 : nList == 1 ? 2 : 1; }

} // namespace

void CStylePalettePane::OnNewPage(int nList)
{
    if (nList < 0 || nList > 2) return;
    const int nGroup = GroupOfList(nList);
    // A group without a list file could not store the new entry, so the dialog is not even opened.
    if (GroupFile(nGroup).IsEmpty()) return;
    CStylePalettePageDialog dlg(this);
    // The original title stays empty, so the dialog refuses a title whose file already exists in
    // this folder.
    dlg.m_strFolder = m_strPaletteFolder;
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = CStylePaletteData::MakePagePath(m_strPaletteFolder, dlg.m_strTitle);
    // The file is made before the list is touched, so a failure leaves no entry that points to
    // nothing.
    if (!CStylePaletteData::CreateEmptyPageFile(strPath, dlg.m_strTitle, dlg.m_nIcon, dlg.m_nPageLock)) {
        CString strLog;
        strLog.Format(u"スタイルパレットファイルの作成に失敗しました。( %s )", strPath.GetString());
        SpLog(2, strLog);
        return;
    }
    // The new page goes to the end of its group, which need not be the end of the tab row.
    GroupList(nGroup).push_back(strPath);
    SaveGroupList(nGroup);
    LoadPages(m_wndTab.GetCurSel());
}

void CStylePalettePane::OnAddPage(int nList)
{
    if (nList < 0 || nList > 2) return;
    const int nGroup = GroupOfList(nList);
    if (GroupFile(nGroup).IsEmpty() || (nGroup == 1 && m_strPersonalList.IsEmpty())) return;
    CCptDrawFileDialog dlg(TRUE, u".cdp", u"*.cdp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ENABLESIZING,
                           kPageFilter, this);
    dlg.SetInitialDir(m_strPaletteFolder);
    if (dlg.DoModal() != IDOK) return;
    const CString strPath = dlg.GetPathName();
    if (strPath.IsEmpty()) return;
    // The chosen file stays where it is and is only referenced. Choosing a file that is already
    // listed adds a second tab for the same record.
    GroupList(nGroup).push_back(strPath);
    SaveGroupList(nGroup);
    LoadPages(m_wndTab.GetCurSel());
}

void CStylePalettePane::OnDeletePage()
{
    const int nSel = m_wndTab.GetCurSel();
    if (nSel < 0 || static_cast<size_t>(nSel) >= m_aTabPath.size()) return;
    if (AfxMessageBox(kDeleteQuestion, MB_OKCANCEL) != IDOK) return;
    // The tab number is turned into a group and a position within it. With three common pages in
    // front, tab 4 is position 1 of the next group.
    const int nGroup = m_aTabGroup[static_cast<size_t>(nSel)];
    std::vector<CString>& list = GroupList(nGroup);
    const auto nIndex = static_cast<size_t>(m_aTabIndex[static_cast<size_t>(nSel)]);
    if (nIndex >= list.size()) return;
    // Only the entry goes; the page file stays on disk and can be added again. LoadPages drops the
    // record unless another tab still names the path.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(nIndex));
    SaveGroupList(nGroup);
    LoadPages(-1);
}

void CStylePalettePane::OnUpdateMovePage(CCmdUI* pCmdUI, int nStep)
{
    const int nSel = m_wndTab.GetCurSel();
    BOOL bOn = FALSE;
    if (nSel >= 0 && static_cast<size_t>(nSel) < m_aTabPath.size()) {
        const int nIndex = m_aTabIndex[static_cast<size_t>(nSel)];
        const int nCount = static_cast<int>(GroupList(m_aTabGroup[static_cast<size_t>(nSel)]).size());
        // Positions count within the group, so a page cannot leave its group. Of three pages, the
        // one at 0 can only move back and the one at 2 only forward.
        bOn = nStep < 0 ? nIndex > 0 : (nCount >= 2 && nIndex < nCount - 1);
    }
    pCmdUI->Enable(bOn);
}

void CStylePalettePane::OnMovePage(int nStep)
{
    if (nStep != -1 && nStep != 1) return;
    const int nSel = m_wndTab.GetCurSel();
    if (nSel < 0 || static_cast<size_t>(nSel) >= m_aTabPath.size()) return;
    const int nGroup = m_aTabGroup[static_cast<size_t>(nSel)];
    std::vector<CString>& list = GroupList(nGroup);
    const int nIndex = m_aTabIndex[static_cast<size_t>(nSel)];
    const int nOther = nIndex + nStep;
    // Repeats the limits of OnUpdateMovePage, because the command may come without that check.
    if (nOther < 0 || static_cast<size_t>(nOther) >= list.size()) return;
    std::swap(list[static_cast<size_t>(nIndex)], list[static_cast<size_t>(nOther)]);
    SaveGroupList(nGroup);
    // A group's tabs stand side by side, so the moved page is found exactly one tab further. The
    // bounds above keep the sum from becoming -1, which LoadPages would take as a request to keep
    // the selection by path.
    LoadPages(nSel + nStep);
}

// Changes title, icon and lock of the selected page. A new title means a new file: the record is
// written under the new path, the list entry follows, and the old file is removed last, so the
// page exists in at least one file throughout.
void CStylePalettePane::OnEditPage()
{
    const int nSel = m_wndTab.GetCurSel();
    CStylePaletteData* p = SelectedPage();
    if (p == nullptr) return;
    CStylePalettePageDialog dlg(this);
    dlg.m_strFolder = m_strPaletteFolder;
    // Passing the current title as the original one lets the dialog accept it although its file
    // exists.
    dlg.m_strTitle = dlg.m_strOrgTitle = p->m_strTitle;
    dlg.m_nIcon = p->m_nIcon;
    dlg.m_nPageLock = p->m_nPageLock;
    if (dlg.DoModal() != IDOK) return;
    const bool bRetitle = dlg.m_strTitle != p->m_strTitle;
    // Nothing changed, so neither the file nor the list is touched.
    if (!bRetitle && dlg.m_nIcon == p->m_nIcon && dlg.m_nPageLock == p->m_nPageLock) return;

    // Kept for the way back: WriteFile works on the record, so the new values must be in it before
    // it is known whether writing succeeds.
    const CString strOldPath = p->m_strPath, strOldTitle = p->m_strTitle;
    const int nOldIcon = p->m_nIcon, nOldLock = p->m_nPageLock;
    if (bRetitle) {
        // The new path lies in the palette folder, so a page that was added from elsewhere moves
        // there when it is retitled.
        p->m_strPath = CStylePaletteData::MakePagePath(m_strPaletteFolder, dlg.m_strTitle);
        p->m_strTitle = dlg.m_strTitle;
    }
    p->m_nIcon = dlg.m_nIcon;
    p->m_nPageLock = dlg.m_nPageLock;
    // The list follows only a page that was written: an unwritten page
    // would leave its entry naming a file that does not exist.
    if (!p->WriteFile()) {
        // Puts path, title, icon and lock back together, so the record again describes the file
        // that is still on disk.
        p->m_strPath = strOldPath;
        p->m_strTitle = strOldTitle;
        p->m_nIcon = nOldIcon;
        p->m_nPageLock = nOldLock;
        CString strLog;
        strLog.Format(u"スタイルパレットページ情報の変更に失敗しました。( %s )", strOldPath.GetString());
        SpLog(2, strLog);
        return;
    }
    if (bRetitle) {
        const int nGroup = m_aTabGroup[static_cast<size_t>(nSel)];
        std::vector<CString>& list = GroupList(nGroup);
        const auto nIndex = static_cast<size_t>(m_aTabIndex[static_cast<size_t>(nSel)]);
        // Only the entry behind the selected tab is changed; a second entry for the old path goes
        // on naming the old file.
        if (nIndex < list.size()) list[nIndex] = p->m_strPath;
        SaveGroupList(nGroup);
        // Another list, or this one twice, may still name the old file.
        if (!SamePath(strOldPath, p->m_strPath) && !IsListed(strOldPath)) {
            try {
                CFile::Remove(strOldPath.GetString());
            } catch (CFileException* e) {
                // A failed removal is only logged, as page and list are already correct; what
                // remains is an unlisted file. The caught exception object has to be released with
                // Delete.
                CString strLog;
                strLog.Format(u"スタイルパレットファイルの削除に失敗しました。( %s )", strOldPath.GetString());
                SpLog(2, strLog);
                e->Delete();
            }
        }
    }
    // The position within the group has not changed, so the tab number still fits. The rebuild
    // brings the new title and icon to the tab.
    LoadPages(nSel);
}
