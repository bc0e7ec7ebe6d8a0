/*
 * Shows one folder as a scrolling grid of subfolders and drawing files with pictures, and lets the
 * user open, append or manage them. ListFolder reads the folder into sorted arrays, LayoutControls
 * works out how many cells fit, and RefreshCells binds the cells to items at the current scroll
 * position. Items are numbered with the folders first and the files after them, and m_nSelected
 * holds such an item number, -1 for none. Mouse, wheel and keyboard events arrive through
 * eventFilter, while buttons and pop-up menus meet in OnCommand. A new listing has to be followed
 * by RefreshCells or LayoutControls before the grid shows it.
 */
#include "editor/palettes/TemplatePane.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/app/CptDrawAppMain.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/controls/ScrollCodes.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/MainFrame.h"
#include "editor/controls/PaneState.h"
#include "editor/palettes/QvoConvertEx.h"
#include "editor/palettes/TemplateProbe.h"
#include "engine/primitives/KWRound.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "platform/qt/Resources.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr UINT IDM_TEMPLATE_PANE = 161;
constexpr UINT IDC_TEMPLATE_THUMB = 3000;
constexpr UINT IDC_TEMPLATE_NAME = 3100;
constexpr UINT IDC_TEMPLATE_FRAME = 3200;
constexpr UINT IDB_TEMPLATE_FOLDER = 20737;
constexpr COLORREF s_crCellName = RGB(60, 60, 60);
constexpr COLORREF s_crSelectedName = RGB(50, 110, 180);
constexpr COLORREF s_crSelectionFrame = RGB(0, 191, 255);

// The tool buttons 2401 and 2403 to 2411: text and pictures; the tool tips
// are the string table's texts of the same numbers.
struct CTemplatePaneButton {
    UINT nID;
    const char16_t* pszText;
    // 0 stands for no picture, and the button then shows pszText.
    UINT nImage1, nImage2;
};
constexpr CTemplatePaneButton s_templateButtons[] = {
    {2401, u"↑", 21461, 21462},
    {2403, u"...", 0, 0},
    {2404, u"設", 21361, 21362},
    {2405, u"FO", 21449, 21450},
    {2406, u"TO", 21451, 21452},
    {2407, u"TA", 21453, 21454},
    {2408, u"TS", 21455, 21456},
    {2409, u"TSA", 21457, 21458},
    {2410, u"DEL", 21413, 21414},
    {2411, u"FM", 21459, 21460},
};

// The pop-up items that exist only with the template switch on.
constexpr UINT s_anTagItems[] = {37669, 37670, 37671};

bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

// A child of the folder, joined with the separator the folder itself uses.
CString JoinPath(const CString& strFolder, const std::u16string& strName)
{
    // A slash is used only if the folder holds slashes and no backslash: "/data/set" gives
    // "/data/set/a.qvo", while "C:\Set" gives "C:\Set\a.qvo". A folder with both kinds, or with
    // neither, gets a backslash.
    const std::u16string& s = strFolder.str();
    const char16_t chSep = s.find(u'\\') == std::u16string::npos && s.find(u'/') != std::u16string::npos ? u'/' : u'\\';
    return CString(s + chSep + strName);
}

bool IsDrawFileName(const std::u16string& strName)
{
    const size_t nDot = strName.rfind(u'.');
    // The extension must be exactly four characters with its dot: "a.qvo" has its dot at 1 and 5 -
    // 1 is 4. The comparison ignores case, so "A.QVO" passes as well.
    if (nDot == std::u16string::npos || strName.size() - nDot != 4) return false;
    const std::u16string strExt = strName.substr(nDot);
    CString str(strExt);
    return str.CompareNoCase(u".qvo") == 0;
}

int TemplateSwitch()
{
    const CCptDrawApp* pApp = GetCptDrawApp();
    // Without an application object the switch counts as off.
    return pApp != nullptr ? pApp->m_CptSystemIni.GetTemplateSwitch() : 0;
}

CMainFrame* MainFrame()
{
    const CCptDrawAppMain* pApp = GetCptDrawAppMain();
    return pApp != nullptr ? pApp->GetMainFrame() : nullptr;
}

}  // namespace

// The pop-ups ask a window for their items' states and send it the chosen
// command; this one hands both to the pane.
class CTemplatePane::CRoute : public CWnd {
public:
    explicit CRoute(CTemplatePane* pPane) : m_pPane(pPane) {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra) override
    {
        // For a state query pExtra carries the CCmdUI to fill in; other codes are taken as the
        // command itself, and the pane's answer tells whether it knew the ID.
        if (nCode == CN_UPDATE_COMMAND_UI) {
            m_pPane->OnUpdateCommand(static_cast<CCmdUI*>(pExtra));
            return TRUE;
        }
        return m_pPane->OnCommand(nID);
    }

private:
    CTemplatePane* m_pPane;
};

CTemplatePane::CTemplatePane() = default;

CTemplatePane::~CTemplatePane()
{
    // The filter comes off while the pane's members still exist, so late events of the content do
    // not reach a half-destroyed pane.
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
    delete m_pRoute;
}

CWnd* CTemplatePane::GetDlgItem(UINT nID)
{
    // The order is the numbering: entry 0 is 2401 and entry 12 is 2413, so a control added or
    // moved here has to keep its place. Create casts the result to CCptDrawButton for the IDs in
    // s_templateButtons, which therefore leave out the folder name 2402, the frame 2412 and the
    // scroll bar 2413.
    CWnd* items[] = {&m_btUp,         &m_stFolder,   &m_btBrowse,     &m_btSettings, &m_btOpenFolder,
                     &m_btOpenFile,   &m_btAppendFile, &m_btSaveFile, &m_btSaveFileAs, &m_btDelete,
                     &m_btNewFolder,  &m_btGrid,     &m_sbGrid};
    return nID >= 2401 && nID <= 2413 ? items[nID - 2401] : nullptr;
}

BOOL CTemplatePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                           DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // A repeated call stops here, so the children are set up and the event filters installed only
    // once.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);
    m_pRoute = new CRoute(this);
    m_pRoute->setParent(pContent);
    m_pRoute->hide();

    // The grid's frame first, then the cells' frames, so the pictures and
    // names stack above the frames drawn round them.
    m_btGrid.setParent(pContent);
    m_btGrid.SetDlgCtrlID(2412);
    m_btGrid.show();
    for (int c = 0; c < s_nCells; ++c) {
        CCell& cell = m_cells[c];
        cell.btFrame.setParent(pContent);
        cell.btFrame.SetDlgCtrlID(static_cast<int>(IDC_TEMPLATE_FRAME) + c);
        cell.btSelect.setParent(pContent);
        cell.btSelect.SetDlgCtrlID(static_cast<int>(IDC_TEMPLATE_FRAME) + c);
        cell.btSelect.m_crGroupFrame = s_crSelectionFrame;
    }
    for (int c = 0; c < s_nCells; ++c) {
        CCell& cell = m_cells[c];
        cell.stThumb.setParent(pContent);
        cell.stThumb.SetDlgCtrlID(static_cast<int>(IDC_TEMPLATE_THUMB) + c);
        // The picture and the name of a cell are both watched, and CellOfWindow maps either of
        // them back to the cell.
        cell.stThumb.installEventFilter(this);
        cell.stName.setParent(pContent);
        cell.stName.SetDlgCtrlID(static_cast<int>(IDC_TEMPLATE_NAME) + c);
        cell.stName.m_crBack = s_crCellName;
        cell.stName.m_nDrawFrame = 1;
        cell.stName.installEventFilter(this);
        for (QWidget* p : {static_cast<QWidget*>(&cell.stThumb), static_cast<QWidget*>(&cell.stName),
                           static_cast<QWidget*>(&cell.btFrame), static_cast<QWidget*>(&cell.btSelect)})
            p->setGeometry(0, 0, 0, 0), p->hide();
    }

    std::vector<BYTE> bytes;
    for (const CTemplatePaneButton& b : s_templateButtons) {
        auto& button = static_cast<CCptDrawButton&>(*GetDlgItem(b.nID));
        button.setParent(pContent);
        button.SetDlgCtrlID(static_cast<int>(b.nID));
        button.SetWindowText(b.pszText);
        button.setToolTip(KwCommandToolTip(b.nID));
        // Without its pictures a button keeps its text rather than go blank.
        if (b.nImage1 != 0 && KwFindResource(b.nImage1, u"PNG", bytes)) button.SetImages(b.nImage1, b.nImage2);
        // The handler outlives the loop, so it keeps the number by value. The states are renewed
        // after the command because it may have changed the folder and thereby dropped the
        // selection.
        const UINT nButton = b.nID;
        button.SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode != BN_CLICKED) return;
            OnCommand(nButton);
            OnUpdateCmdUI(nullptr);
        });
        button.show();
    }
    m_stFolder.setParent(pContent);
    m_stFolder.SetDlgCtrlID(2402);
    m_stFolder.SetWindowText(u"スタティック");
    m_stFolder.m_crBack = s_crCellName;
    m_stFolder.show();
    m_sbGrid.setParent(pContent);
    m_sbGrid.SetDlgCtrlID(2413);
    m_sbGrid.SetNotifyHandler([this](CWnd*, UINT nCode) {
        // The thumb position is read from the bar's own 32-bit track value and passed on along
        // with the code.
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        m_sbGrid.GetScrollInfo(&si, SIF_ALL);
        OnVScroll(nCode, si.nTrackPos);
    });
    m_sbGrid.show();
    // Set before the first layout, since LayoutControls and RefreshCells return at once while it
    // is FALSE.
    m_bCreated = TRUE;
    pContent->installEventFilter(this);

    // A starting folder that cannot be listed stays the one the commands
    // work on, with the name static's template text.
    m_strFolder = m_strTemplateFolder;
    ListFolder(m_strTemplateFolder);
    LayoutControls();
    OnUpdateCmdUI(nullptr);
    return TRUE;
}

// ---- state ----

BOOL CTemplatePane::SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    // An index of -1 stands for the pane's own control ID; LoadState resolves it in the same way,
    // so both reach the same key.
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, true);
    if (hKey == nullptr) return FALSE;
    SetPaneDword(hKey, u"ThumbSize", static_cast<DWORD>(m_nThumbSize));
    RegCloseKey(hKey);
    return CPaneDialog::SaveState(pszProfileName, nIndex, uiID);
}

BOOL CTemplatePane::LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, false);
    if (hKey == nullptr) return FALSE;
    DWORD dwValue = 0;
    // A missing value, or one equal to the current size, leaves the pictures as they are.
    if (QueryPaneDword(hKey, u"ThumbSize", dwValue) && static_cast<int>(dwValue) != m_nThumbSize) {
        m_nThumbSize = static_cast<int>(dwValue);
        // The frame loads its state after the panes are made: the pictures
        // already shown were made at the old size.
        if (m_bCreated) {
            m_fbFolder.DeleteFrameBuffer();
            for (CKWFrameBuffer& fb : m_arrThumbs) fb.DeleteFrameBuffer();
            // The cell size depends on the thumbnail size, so the columns and rows are worked out
            // again; the refresh at the end of the layout also makes the dropped pictures anew.
            LayoutControls();
        }
    }
    RegCloseKey(hKey);
    return CPaneDialog::LoadState(pszProfileName, nIndex, uiID);
}

// ---- the listing ----

BOOL CTemplatePane::ListFolder(const CString& strPath)
{
    // Works on a copy, because callers may pass m_strFolder itself, which is overwritten below.
    // Trailing separators go, so "/data/set/" is kept as "/data/set", but a lone "/" stays.
    std::u16string strFolder = strPath.str();
    while (strFolder.size() > 1 && IsSeparator(strFolder.back())) strFolder.pop_back();
    const CString strListed(strFolder);
    const std::filesystem::path local(kw::LocalPath(strListed));
    std::error_code ec;
    // Up to this point nothing has been changed: for an empty path or one that is no folder, the
    // old listing and selection remain and FALSE is returned.
    if (strFolder.empty() || !std::filesystem::is_directory(local, ec)) return FALSE;

    m_strFolder = strListed;
    m_arrFolders.clear();
    m_arrFiles.clear();
    m_fbFolder.DeleteFrameBuffer();
    m_arrThumbs.clear();
    m_stFolder.SetWindowText(GetPathTitle(m_strFolder));

    // An error while walking ends the loop and keeps the entries found so far.
    for (std::filesystem::directory_iterator it(local, ec), end; !ec && it != end; it.increment(ec)) {
        const std::u16string strName = it->path().filename().u16string();
        // A separate code, so that one entry whose type cannot be read does not end the loop,
        // which tests ec. Such an entry is then judged by its name alone.
        std::error_code ecType;
        if (it->is_directory(ecType)) m_arrFolders.push_back(JoinPath(m_strFolder, strName));
        else if (IsDrawFileName(strName)) m_arrFiles.push_back(JoinPath(m_strFolder, strName));
    }
    SortStringArray(m_arrFolders);
    SortStringArray(m_arrFiles);
    // Sized after the sort: m_arrThumbs[j] belongs to m_arrFiles[j]. The pictures stay empty here
    // and are loaded when RefreshCells first shows their cells.
    m_arrThumbs.resize(m_arrFiles.size());
    // An item number from the old listing would point at some other entry in the new one.
    m_nSelected = -1;
    return TRUE;
}

int CTemplatePane::ItemOfCell(int nCell) const
{
    // With 4 columns and the grid scrolled by 2 rows, cell 1 holds item 9. A cell past the last
    // item gives -1.
    const int nItem = nCell + GetScrollPos() * m_nColumns;
    return nCell >= 0 && nItem < static_cast<int>(m_arrFolders.size() + m_arrFiles.size()) ? nItem : -1;
}

BOOL CTemplatePane::IsFileItem(int nItem) const
{
    const int F = static_cast<int>(m_arrFolders.size());
    return nItem >= F && nItem < F + static_cast<int>(m_arrFiles.size());
}

// Returned by value, so the path remains usable while ListFolder clears the arrays it came from.
// An item out of range gives an empty string.
CString CTemplatePane::ItemPath(int nItem) const
{
    if (IsFolderItem(nItem)) return m_arrFolders[static_cast<size_t>(nItem)];
    if (IsFileItem(nItem)) return m_arrFiles[static_cast<size_t>(nItem) - m_arrFolders.size()];
    return CString();
}

CSize CTemplatePane::ThumbSize() const
{
    // Stored size 0 gives 96 x 54 and 2 gives 160 x 90; 1 and any other value give 128 x 72,
    // before scaling to the screen. MakeFolderPicture has to keep to the same steps.
    const int w = m_nThumbSize == 0 ? 96 : m_nThumbSize == 2 ? 160 : 128;
    const int h = m_nThumbSize == 0 ? 54 : m_nThumbSize == 2 ? 90 : 72;
    return CSize(RoundHalfAway(w * g_dScaleX), RoundHalfAway(h * g_dScaleY));
}

void CTemplatePane::RefreshCells(BOOL bResetScroll)
{
    if (!m_bCreated) return;
    const int F = static_cast<int>(m_arrFolders.size());
    const int N = static_cast<int>(m_arrFiles.size());
    // The range counts rows from 0: 10 items in 3 columns give a maximum of 3, that is four rows.
    // The page is the number of rows that fit.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, (F + N - 1) / std::max(1, m_nColumns),
                  static_cast<UINT>(std::max(0, m_nRows)), bResetScroll ? 0 : m_sbGrid.GetScrollPos(), 0};
    m_sbGrid.SetScrollInfo(&si, TRUE);
    m_sbGrid.Invalidate();
    m_sbGrid.UpdateWindow();
    // Read back from the bar after the range is set, as the position asked for may not fit the new
    // range.
    const int P = m_sbGrid.GetScrollPos();

    for (int c = 0; c < s_nCells; ++c) {
        CCell& cell = m_cells[c];
        const int i = c + P * m_nColumns;
        // Cells beyond the visible grid or past the last item are hidden whole, the selection
        // frame included; UpdateSelection does not visit cells outside the visible grid.
        if (c >= m_nVisibleCells || i >= F + N) {
            cell.stThumb.hide();
            cell.stName.hide();
            cell.btFrame.hide();
            cell.btSelect.hide();
            continue;
        }
        if (i < F) {
            if (m_fbFolder.IsBuffer()) MakeFolderPicture();
            cell.stThumb.SetFrameBuffer(&m_fbFolder, 0);
            cell.stName.SetWindowText(GetPathTitle(m_arrFolders[static_cast<size_t>(i)]));
        } else {
            const size_t j = static_cast<size_t>(i - F);
            // Pictures are loaded only for cells on show, so a large folder costs no more than the
            // rows scrolled to.
            if (m_arrThumbs[j].IsBuffer()) LoadThumbnail(&m_arrThumbs[j], m_arrFiles[j]);
            cell.stThumb.SetFrameBuffer(&m_arrThumbs[j], 0);
            SetFileLabel(m_arrFiles[j], &cell.stName);
        }
        for (CWnd* p : {static_cast<CWnd*>(&cell.stThumb), static_cast<CWnd*>(&cell.stName),
                        static_cast<CWnd*>(&cell.btFrame)}) {
            p->show();
            p->Invalidate();
        }
    }
    UpdateSelection();
}

void CTemplatePane::MakeFolderPicture()
{
    // The factors match ThumbSize: 0.75 times 128 x 72 is 96 x 54, and 1.25 times it is 160 x 90.
    // The folder picture therefore fills a cell just as a file's picture does.
    const double k = m_nThumbSize == 0 ? 0.75 : m_nThumbSize == 2 ? 1.25 : 1.0;
    const double fx = k * g_dScaleX, fy = k * g_dScaleY;
    m_fbFolder.DeleteFrameBuffer();
    if (m_fbFolder.CreateFrameBuffer(RoundHalfAway(fx * 128), RoundHalfAway(fy * 72), 1) != 0) return;
    m_fbFolder.ClearCol(0xFF3C3C3C);
    CKWFrameBuffer symbol;
    // From here on a failure leaves the plain background as the folder picture, without the
    // symbol.
    if (!LoadPngResourceFrameBuffer(IDB_TEMPLATE_FOLDER, &symbol)) return;
    if (fx != 1.0 || fy != 1.0) {
        CKWFrameBuffer scaled;
        if (symbol.SizeChangeScale(&scaled, static_cast<float>(fx), static_cast<float>(fy)) != 0) return;
        symbol = scaled;
    }
    const LONG w = static_cast<LONG>(symbol.GetWidth()), h = static_cast<LONG>(symbol.GetHeight());
    // The symbol is centred: each offset is half of what the background is larger by.
    m_fbFolder.FbCopy(&symbol, 0, 0, w, h, (static_cast<LONG>(m_fbFolder.GetWidth()) - w) / 2,
                      (static_cast<LONG>(m_fbFolder.GetHeight()) - h) / 2, 1);
}

void CTemplatePane::LoadThumbnail(CKWFrameBuffer* pFb, const CString& strPath)
{
    if (pFb == nullptr) return;
    const CSize size = ThumbSize();
    const LONG TW = size.cx, TH = size.cy;
    pFb->DeleteFrameBuffer();
    if (pFb->CreateFrameBuffer(TW, TH, 1) != 0) return;
    // This cleared picture stays in place on each early return below, so a file that cannot be
    // read or has no picture shows an empty cell of the right size.
    pFb->ClearCol(0xFF000000);

    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return;
    int nCode = 0;
    const BOOL bKnown = ReadTemplateFormatCode(&file, &nCode);
    // Closed before the result is tested, so an unknown file does not stay open.
    CVyrFiles::FileClose(&file);
    if (!bKnown) return;

    const CString strBase = GetPathWithoutExtension(strPath);
    // The picture lies beside the drawing under the same base name; the .jpg is taken first and
    // the .tga only if there is no .jpg.
    CString strPicture = strBase + u".jpg";
    if (!CVyrFiles::FileStat(strPicture.GetString())) {
        strPicture = strBase + u".tga";
        if (!CVyrFiles::FileStat(strPicture.GetString())) return;
    }
    CKWFrameBuffer picture;
    if (CImgFile::LoadImg(strPicture.GetString(), &picture, nullptr) != 0) return;
    // With code 0 the picture is made 4:3 and centred: at 128 x 72 it becomes 96 wide with 16 free
    // on either side. Other codes stretch it over the full width.
    const LONG nWidth = nCode != 0 ? TW : (4 * TH) / 3;
    CKWFrameBuffer stretched;
    if (picture.SizeChange(&stretched, nWidth, TH) != 0) return;
    pFb->FbCopy(&stretched, 0, 0, nWidth, TH, (TW - nWidth) / 2, 0, 1);
}

void CTemplatePane::SetFileLabel(const CString& strPath, CCptDrawStatic* pStatic)
{
    if (pStatic == nullptr) return;
    const CString strTitle = GetPathTitle(strPath);
    CString strText = strTitle;
    if (TemplateSwitch() != 0) {
        CQvoConvertEx convert;
        // With the template switch on, each label loads its file to get the tag put in brackets
        // before the title. A file that does not load is marked (NULL), and one without that entry
        // shows its title alone.
        if (!convert.Load(strPath.GetString())) {
            strText = u"[(NULL)]" + strTitle;
        } else if (const char16_t* pszTag = convert.DataGetAt(0, 17)) {
            strText = u"[" + convert.BufferToString(pszTag) + u"]" + strTitle;
        }
    }

    // Grown a whole character at a time, so a pair of surrogates is never
    // cut apart.
    const QFontMetrics metrics(pStatic->font());
    CRect rc;
    pStatic->GetClientRect(&rc);
    const QString strWhole = QString::fromStdU16String(strText.str());
    for (int n = 0; n < strWhole.size();) {
        const int nNext = n + (strWhole.at(n).isHighSurrogate() && n + 1 < strWhole.size() ? 2 : 1);
        // The dots are counted in at each step, so the text stays whole only if it would fit
        // together with them. If not even the first character fits, the label is just the dots.
        if (metrics.horizontalAdvance(strWhole.left(nNext) + QStringLiteral("...")) > rc.Width()) {
            strText = CString(strWhole.left(n).toStdU16String()) + u"...";
            break;
        }
        n = nNext;
    }
    pStatic->SetWindowText(strText);
}

// ---- the grid ----

void CTemplatePane::LayoutControls()
{
    if (!m_bCreated) return;
    const int MX = g_nMarginX, MY = g_nMarginY, GX = g_nGapX, BW = g_nCellWidth, BH = g_nRowHeight;
    const int VSW = g_nVScrollWidth, BX = g_nBorderX, BY = g_nBorderY;
    const QRect rcClient = GetContent()->rect();
    const int W = rcClient.width(), H = rcClient.height();
    // A dock narrower than the controls need would give negative sizes; they become 0.
    auto put = [](QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, std::max(0, cx), std::max(0, cy)); };

    put(m_btUp, MX, MY, BW, BH);
    const int R1 = W - 2 * (BW + GX) - MX;
    const int xName = MX + BW + GX;
    put(m_stFolder, xName, MY, R1 - xName, BH - BX);
    put(m_btBrowse, R1 + GX, MY, BW, BH);
    put(m_btSettings, R1 + GX + BW + GX, MY, BW, BH);
    const int y2 = 2 * MY + BH;
    // The folder and file buttons share one place; UpdateSelection shows the one that suits the
    // selection, and neither without one.
    put(m_btOpenFolder, MX, y2, BW, BH);
    put(m_btOpenFile, MX, y2, BW, BH);
    CCptDrawButton* row[] = {&m_btAppendFile, &m_btSaveFile, &m_btSaveFileAs, &m_btDelete, &m_btNewFolder};
    for (int k = 1; k <= 5; ++k) put(*row[k - 1], MX + k * (BW + GX), y2, BW, BH);
    const int Y3 = 3 * MY + 2 * BH;
    const int R2 = W - VSW - MX + BY;
    put(m_btGrid, MX, Y3, R2 - MX, H - MX - Y3);
    put(m_sbGrid, R2 - 1, Y3, VSW, H - MX - Y3);

    const CSize thumb = ThumbSize();
    const int TW = thumb.cx, TH = thumb.cy;
    const int CW = TW + 2 * BY, CH = TH + BX + BH;
    const int PX = CW + MX, PY = CH + MY;
    const int L = 2 * MX + BY, T = Y3 + BX + MY, R = W - 2 * MX - VSW, B = H - BX - MY - MX;
    // The last column needs no gap after it, hence the added MX. With cells of 100, gaps of 10 and
    // 320 free, 330 / 110 gives 3 columns, which take exactly 3 * 100 + 2 * 10. The minimum of 1
    // keeps the divisions by m_nColumns valid.
    m_nColumns = std::max(1, (MX + R - L) / PX);
    m_nRows = std::max(1, (MY + B - T) / PY);
    // The grid has a fixed stock of s_nCells cells, so a very large pane shows no more than these.
    m_nVisibleCells = std::min(s_nCells, m_nColumns * m_nRows);
    for (int c = 0; c < s_nCells; ++c) {
        const int r = c / m_nColumns, k = c % m_nColumns;
        const int x = L + k * PX, y = T + r * PY;
        CCell& cell = m_cells[c];
        put(cell.btFrame, x, y, CW, CH);
        put(cell.btSelect, x - 1, y - 1, CW + 2, CH + 2);
        put(cell.stThumb, x + BY, y + BX, TW, TH);
        put(cell.stName, x, y + TH + BX, CW, BH);
    }
    RefreshCells(FALSE);
    GetContent()->update();
    // Below these the file buttons and one cell of the grid would run past
    // the content's edges; a smaller dock scrolls. Last: a content that
    // grows lays itself out again.
    SetContentMinimum(QSize(std::max(6 * BW + 5 * GX + 2 * MX, L + CW + 2 * MX + VSW), T + CH + BX + MY + MX));
}

void CTemplatePane::UpdateSelection()
{
    if (!m_bCreated) return;
    const int P = GetScrollPos();
    for (int c = 0; c < m_nVisibleCells; ++c) {
        CCell& cell = m_cells[c];
        // The selection is an item, not a cell, so its frame moves with the item when the grid
        // scrolls. With -1 no cell matches.
        const bool bSelected = c + P * m_nColumns == m_nSelected;
        cell.btSelect.setVisible(bSelected);
        const COLORREF crBack = bSelected ? s_crSelectedName : s_crCellName;
        if (cell.stName.m_crBack != crBack) {
            cell.stName.m_crBack = crBack;
            cell.stName.Invalidate();
        }
    }
    const bool bFile = IsFileItem(m_nSelected) != 0, bFolder = IsFolderItem(m_nSelected) != 0;
    m_btOpenFolder.setVisible(bFolder);
    for (CCptDrawButton* p : {&m_btOpenFile, &m_btAppendFile, &m_btSaveFile}) p->setVisible(bFile);
}

void CTemplatePane::SelectCell(int nCell)
{
    if (nCell < 0 || nCell >= s_nCells) return;
    activateWindow();
    // The content takes the focus so that the Menu key reaches its branch in eventFilter.
    GetContent()->setFocus();
    m_nSelected = GetScrollPos() * m_nColumns + nCell;
    UpdateSelection();
    OnUpdateCmdUI(nullptr);
}

CCptDrawDoc* CTemplatePane::ActiveCaption() const
{
    CMainFrame* pFrame = MainFrame();
    return pFrame != nullptr ? pFrame->GetActiveCaption() : nullptr;
}

void CTemplatePane::OpenFile(const CString& strPath, bool bAppend)
{
    CCptDrawDoc* pDoc = ActiveCaption();
    // Without an active document there is nothing to open into or append to, and the call does
    // nothing.
    if (pDoc == nullptr) return;
    if (bAppend) pDoc->AppendQvoFile(strPath.GetString());
    else pDoc->OpenQvoFile(strPath.GetString());
}

void CTemplatePane::OpenCell(int nCell)
{
    const int nItem = ItemOfCell(nCell);
    if (IsFolderItem(nItem)) {
        ListFolder(ItemPath(nItem));
        RefreshCells(TRUE);
    } else if (IsFileItem(nItem)) {
        // Ctrl held during the double click appends the file to the document instead of opening
        // it.
        OpenFile(ItemPath(nItem), (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0);
        CMainFrame* pFrame = MainFrame();
        CMDIChildWndEx* pChild = pFrame != nullptr ? pFrame->MDIGetActive() : nullptr;
        // The focus goes to the drawing, so the next keys work there and not in the pane.
        if (CView* pView = pChild != nullptr ? pChild->GetActiveView() : nullptr) pView->setFocus();
    }
}

void CTemplatePane::OnVScroll(UINT nSBCode, int nTrack)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_sbGrid.GetScrollInfo(&si, SIF_ALL);
    const std::optional<int> nNew = ScrollCodePosition(si, nSBCode, nTrack);
    // A scroll code that yields no new position leaves the grid as it is.
    if (!nNew) return;
    m_sbGrid.SetScrollPos(*nNew, TRUE);
    RefreshCells(FALSE);
}

BOOL CTemplatePane::OnMouseWheel(short zDelta)
{
    const int nOld = m_sbGrid.GetScrollPos();
    // One wheel notch is 120 and moves one row; a positive delta scrolls up, so the position
    // falls. If the bar stays where it was, as at either end, the cells are not redone and FALSE
    // is returned.
    m_sbGrid.SetScrollPos(nOld - zDelta / 120, TRUE);
    if (m_sbGrid.GetScrollPos() == nOld) return FALSE;
    RefreshCells(FALSE);
    return TRUE;
}

int CTemplatePane::CellOfWindow(QObject* pWatched) const
{
    for (int c = 0; c < s_nCells; ++c)
        if (pWatched == &m_cells[c].stThumb || pWatched == &m_cells[c].stName) return c;
    return -1;
}

bool CTemplatePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent()) {
        if (pEvent->type() == QEvent::Resize) LayoutControls();
        else if (pEvent->type() == QEvent::Wheel)
            OnMouseWheel(static_cast<short>(static_cast<QWheelEvent*>(pEvent)->angleDelta().y()));
        else if (pEvent->type() == QEvent::ContextMenu &&
                 static_cast<QContextMenuEvent*>(pEvent)->reason() == QContextMenuEvent::Keyboard) {
            // The Menu key: the selected cell's menu, never the frame's
            // pane list; the right button's opens on its release over a cell.
            if (m_nSelected != -1)
                ShowPopup(1, KwContextMenuPoint(*GetContent(), *static_cast<QContextMenuEvent*>(pEvent)));
            // Handled even without a selection, so the key does not go on to the frame; context
            // menu events with another reason are left to the base class.
            return true;
        }
        return CPaneDialog::eventFilter(pWatched, pEvent);
    }
    const int nCell = CellOfWindow(pWatched);
    if (nCell < 0) return CPaneDialog::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) SelectCell(nCell);
        break;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) OpenCell(nCell);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::RightButton) {
            // Selected before the menu opens, so its items are enabled for the cell under the
            // pointer.
            SelectCell(nCell);
            ShowPopup(1, static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::Wheel:
        // The cells pass the wheel on to the pane.
        OnMouseWheel(static_cast<short>(static_cast<QWheelEvent*>(pEvent)->angleDelta().y()));
        return true;
    default: break;
    }
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

// ---- commands ----

BOOL CTemplatePane::LoadPopup(int nPopup, CMenu& menu) const
{
    CMenu whole;
    if (!whole.LoadMenu(IDM_TEMPLATE_PANE)) return FALSE;
    CMenu* pPopup = whole.GetSubMenu(nPopup);
    if (pPopup == nullptr || !menu.CreatePopupMenu()) return FALSE;
    // pPopup belongs to the menu loaded here, which ends with this function, so its items are
    // handed to the caller's menu.
    menu.SetItems(pPopup->GetItems());
    if (TemplateSwitch() == 0)
        for (UINT nID : s_anTagItems) menu.RemoveMenu(nID, MF_BYCOMMAND);
    return TRUE;
}

void CTemplatePane::ShowPopup(int nPopup, QPoint ptScreen)
{
    CMenu menu;
    if (!LoadPopup(nPopup, menu)) return;
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x(), ptScreen.y(), m_pRoute);
}

void CTemplatePane::ListAndRefresh(const CString& strPath)
{
    // If the folder cannot be listed, the grid and its scroll position stay as they are.
    if (ListFolder(strPath)) RefreshCells(TRUE);
}

BOOL CTemplatePane::OnCommand(UINT nID)
{
    // Taken before the switch, since the commands that list a folder reset m_nSelected. A known ID
    // returns TRUE even if the selection gives it nothing to do; only an unknown one returns
    // FALSE.
    const BOOL bFile = IsFileItem(m_nSelected), bFolder = IsFolderItem(m_nSelected);
    switch (nID) {
    case 2401: {
        if (m_strFolder.IsEmpty()) return TRUE;
        const CString strParent = GetPathFolder(m_strFolder);
        CString strDrive;
        kw::SplitPath(m_strFolder, &strDrive, nullptr, nullptr, nullptr);
        // Without a folder part (a drive root) there is nowhere to go up.
        if (strParent.GetLength() <= strDrive.GetLength() || strParent == m_strFolder) return TRUE;
        ListAndRefresh(strParent);
        return TRUE;
    }
    case 2403: {
        // The dialog works on a copy, so a cancelled choice leaves m_strFolder alone.
        CString strFolder = m_strFolder;
        if (BrowseForFolder(this, u"定型フォルダの指定", strFolder)) ListAndRefresh(strFolder);
        return TRUE;
    }
    case 2404: ShowPopup(0, m_btSettings.mapToGlobal(QPoint(0, m_btSettings.height()))); return TRUE;
    case 2405:
        if (bFolder) {
            ListFolder(ItemPath(m_nSelected));
            RefreshCells(TRUE);
        }
        return TRUE;
    case 2406:
        if (bFile) OpenFile(ItemPath(m_nSelected), false);
        return TRUE;
    case 2407:
    case 37666:
        if (bFile) OpenFile(ItemPath(m_nSelected), true);
        return TRUE;
    case 37665:
        if (bFolder) {
            ListFolder(ItemPath(m_nSelected));
            RefreshCells(TRUE);
        } else if (bFile) {
            OpenFile(ItemPath(m_nSelected), false);
        }
        return TRUE;
    case 37633: ListAndRefresh(m_strFolder); return TRUE;
    case 37649:
    case 37650:
    case 37651:
        // The three consecutive IDs give the sizes 0, 1 and 2. Listing the folder anew drops
        // pictures of the old size, the layout then fits the new cells, and the last refresh
        // returns to the top row.
        m_nThumbSize = static_cast<int>(nID - 37649);
        ListFolder(m_strFolder);
        LayoutControls();
        RefreshCells(TRUE);
        return TRUE;
    case 2408: OnSaveFile(); return TRUE;
    case 2409: OnSaveFileAs(); return TRUE;
    case 2410:
    case 37667: OnDeleteItem(); return TRUE;
    case 2411: OnNewFolder(); return TRUE;
    case 37668: OnRename(); return TRUE;
    case 37669: OnEditTags(FALSE); return TRUE;
    case 37670: OnEditTags(TRUE); return TRUE;
    case 37671: OnTemplateTag(); return TRUE;
    case 37672: OnFontChange(); return TRUE;
    default: return FALSE;
    }
}

void CTemplatePane::OnUpdateCommand(CCmdUI* pCmdUI) const
{
    if (pCmdUI == nullptr) return;
    const BOOL bFile = IsFileItem(m_nSelected), bFolder = IsFolderItem(m_nSelected);
    switch (pCmdUI->m_nID) {
    // Both the tool button and the pop-ups ask here, so the rules must agree with what OnCommand
    // does for the same ID. IDs not named below are always enabled.
    case 2410: pCmdUI->Enable(m_nSelected != -1); break;
    case 37649:
    case 37650:
    case 37651: pCmdUI->SetRadio(m_nThumbSize == static_cast<int>(pCmdUI->m_nID - 37649)); break;
    case 37665:
    case 37667:
    case 37668: pCmdUI->Enable(bFile || bFolder); break;
    case 37666:
    case 37671: pCmdUI->Enable(bFile); break;
    case 37672: pCmdUI->Enable(bFolder); break;
    default: pCmdUI->Enable(TRUE); break;
    }
}

void CTemplatePane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    (void)pFrame;
    if (!m_bCreated) return;
    for (const CTemplatePaneButton& b : s_templateButtons) {
        // A fresh CCmdUI for each button keeps one answer from carrying over to the next.
        CCmdUI ui;
        ui.m_nID = b.nID;
        OnUpdateCommand(&ui);
        CWnd* pButton = GetDlgItem(b.nID);
        // Only a real change is passed on, as this runs after each selection and button click.
        // pFrame is not used, so nullptr will do.
        if (pButton->IsWindowEnabled() != ui.m_bEnabled) pButton->EnableWindow(ui.m_bEnabled);
    }
}
