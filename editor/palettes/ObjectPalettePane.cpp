/*
 * Builds the pane's tabs from three lists of page folders, keeps one record per folder and points
 * the page window at the record of the selected tab. Create makes the child windows and hands over
 * to Initialise, which reads the lists and ends in LoadPages; a changed list, a page move and new
 * page settings go through LoadPages too. LoadPages leads to ShowCurrentPage, then ShowAgain, then
 * SyncPageState, which copies the shown record's state into the fields the frame reads. The timer
 * and the page's change callback feed the same chain. The records belong to the pane, so the page
 * must let go of one before it is erased.
 */
#include "editor/palettes/ObjectPalettePane.h"

// "管理.txt" lies in a palette root that several editors share, and every
// name it lists becomes a folder whose files this editor writes and
// deletes; a name is therefore taken only when it is one folder name inside
// the root. The profile lists hold full paths by design. Counts are bounded
// by the file's size before any value is read.

#include <QEvent>
#include <QImage>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "editor/app/CptDrawApp.h"
#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PngResource.h"
#include "editor/palettes/StylePalettePageDialog.h"
#include "engine/command/CptDrawIni.h"
#include "engine/primitives/KWFillter.h"
#include "platform/PlainFile.h"
#include "raster/KWFrameBuffer.h"
#include "system/base/VyrLog.h"

namespace {

constexpr UINT kObjPaneMenu = 159;
constexpr UINT kObjPaneTabId = 2101;
// The negative code is held as a UINT so that it compares equal to the UINT nCode the tab's notify
// handler receives.
constexpr UINT kObjTabSelChange = static_cast<UINT>(-551);
constexpr UINT kObjTabIcons = 20482;
// Three lists times six page types times two lock states; IconBank and the index sum in LoadPages
// rely on this layout.
constexpr int kObjTabIconCount = 36;
// AddPage offers the folders 000 to 199. The numbers must stay below 1000, because AddPage takes
// exactly three digits back out of the chosen text.
constexpr int kObjPageCandidates = 200;
constexpr const char16_t* kObjLogSource = u"ObjectPalette";

// The order modes: the lists from first to last tab.
constexpr std::array<std::array<int, 3>, 6> kObjOrder = {{
    {OBJPALETTE_LIST_PERSONAL, OBJPALETTE_LIST_PROGRAM, OBJPALETTE_LIST_COMMON},
    {OBJPALETTE_LIST_PROGRAM, OBJPALETTE_LIST_COMMON, OBJPALETTE_LIST_PERSONAL},
    {OBJPALETTE_LIST_COMMON, OBJPALETTE_LIST_PERSONAL, OBJPALETTE_LIST_PROGRAM},
    {OBJPALETTE_LIST_PERSONAL, OBJPALETTE_LIST_COMMON, OBJPALETTE_LIST_PROGRAM},
    {OBJPALETTE_LIST_COMMON, OBJPALETTE_LIST_PROGRAM, OBJPALETTE_LIST_PERSONAL},
    {OBJPALETTE_LIST_PROGRAM, OBJPALETTE_LIST_PERSONAL, OBJPALETTE_LIST_COMMON},
}};

// The first icon of each list's bank in the strip.
int IconBank(int nList)
{
    // Each bank holds 12 icons, six types with an unlocked and a locked picture each; the common
    // list has the bank at 0.
    return nList == OBJPALETTE_LIST_PROGRAM ? 12 : nList == OBJPALETTE_LIST_PERSONAL ? 24 : 0;
}

void ObjLog(int nLevel, const CString& strText)
{
    CVyrLog::AddGlobalLog(nLevel, 0, kObjLogSource, strText.GetString(), 1);
}

bool IsOneFolderName(const CString& str)
{
    // An empty name or "." would stand for the root itself and ".." for its parent, so none of
    // them names a page folder.
    if (str.IsEmpty() || str == u"." || str == u"..") return false;
    // A separator would reach into another folder, and a colon could bring in a drive.
    for (const char16_t c : std::u16string_view(str.GetString(), size_t(str.GetLength())))
        if (c == u'\\' || c == u'/' || c == u':') return false;
    return true;
}

// A list can hold no more entries than its file has bytes.
int BoundedCount(const kw::CProfileText& file, UINT nCount)
{
    // The count comes from the file's text and drives the loop in ListValues. A count of
    // 4000000000 in a file of 200 bytes gives 200 rounds.
    return int(std::min<size_t>(nCount, file.GetByteCount()));
}

CString NamePart(const CString& strPath)
{
    // ReverseFind gives -1 when there is no separator; the larger of the two finds plus one is
    // then 0 and the whole string is returned. "root\003" gives "003".
    const int n = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    return strPath.Mid(n + 1);
}

// Letter case is ignored, but the comparison is of text only: two spellings of one folder, such as
// with "/" and with "\", count as different paths.
bool SameListPath(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

} // namespace

namespace {

// The non-empty values of a list in a profile file: its count, then one key
// per entry, each with the key's name.
std::vector<std::pair<CString, CString>> ListValues(const kw::CProfileText& file, const char16_t* pszSection,
                                                    const char16_t* pszCountKey, const char16_t* pszKeyFormat,
                                                    size_t nMaxChars)
{
    std::vector<std::pair<CString, CString>> values;
    const int nCount = BoundedCount(file, file.GetInt(pszSection, pszCountKey, 0));
    for (int i = 1; i <= nCount; ++i) {
        CString strKey;
        strKey.Format(pszKeyFormat, i);
        CString strValue = file.GetString(pszSection, strKey.GetString(), u"", nMaxChars);
        // Skipped entries leave no gap in the result. With Page01 and Page03 set and Page02 empty,
        // two values come back, and the next save numbers them 01 and 02. The key goes along so
        // that a caller can name it in a log line.
        if (!strValue.IsEmpty()) values.emplace_back(strKey, std::move(strValue));
    }
    return values;
}

// Writes the count and then the keys from 1 up. Keys beyond a shortened list are not removed:
// after going from five entries to three, the fourth and fifth stay in the file, and ListValues
// passes over them because it stops at the count.
BOOL WriteListValues(const CString& strFile, const char16_t* pszSection, const char16_t* pszCountKey,
                     const char16_t* pszKeyFormat, const CStringArray& values)
{
    CString strCount;
    strCount.Format(u"%d", int(values.size()));
    BOOL bOK = WritePrivateProfileString(pszSection, pszCountKey, strCount.GetString(), strFile.GetString());
    for (size_t i = 0; i < values.size(); ++i) {
        CString strKey;
        strKey.Format(pszKeyFormat, int(i + 1));
        // The write stands before the && so that it runs even after an earlier one failed; the
        // result is TRUE only if every write succeeded.
        bOK = WritePrivateProfileString(pszSection, strKey.GetString(), values[i].GetString(), strFile.GetString()) &&
              bOK;
    }
    return bOK;
}

} // namespace

// Entries that are refused are logged and left out, so an index in the result can be lower than
// the entry's key number.
CStringArray ReadObjectPaletteCommonList(const kw::CProfileText& file, const CString& strRoot)
{
    CStringArray list;
    for (const auto& [strKey, strName] : ListValues(file, u"PAGE", u"Total", u"Page%02d", 1024)) {
        if (!IsOneFolderName(strName)) {
            CString strLog;
            strLog.Format(u"管理ファイルのページ名を無視( %s=%s )", strKey.GetString(), kw::LoggableText(strName).GetString());
            ObjLog(2, strLog);
            continue;
        }
        CString strPath;
        strPath.Format(u"%s\\%s", strRoot.GetString(), strName.GetString());
        list.push_back(strPath);
    }
    return list;
}

CStringArray ReadObjectPaletteProfileList(const kw::CProfileText& file)
{
    CStringArray list;
    for (auto& [strKey, strPath] : ListValues(file, u"Palette", u"ObjPaletteCount", u"ObjPalette%02d", 4096))
        list.push_back(std::move(strPath));
    return list;
}

CObjectPalettePane::CObjectPalettePane() : m_wndTab(nullptr, 0)
{
    // SyncPageState writes all 100 elements by index without resizing, so both vectors need their
    // full length before anything can call it.
    m_bSlotFilled.assign(OBJPALETTE_CELL_MAX, FALSE);
    m_bSlotLocked.assign(OBJPALETTE_CELL_MAX, FALSE);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnCheckTimer(); });
    // The page changes its cells and selection on its own; this callback is how the copies held by
    // the pane follow.
    m_wndPage.m_fnChanged = [this] { SyncPageState(); };
}

// The timer, the page callback and the event filter all lead back into this object, so they are
// cut before its members go.
CObjectPalettePane::~CObjectPalettePane()
{
    m_timer.stop();
    m_wndPage.m_fnChanged = nullptr;
    if (GetContent() != nullptr) GetContent()->removeEventFilter(this);
}

BOOL CObjectPalettePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                                DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // The base class may be asked again, but the child windows, the filter and the lists are set
    // up once.
    if (m_bCreated) return TRUE;
    QWidget* pContent = GetContent();
    if (m_wndMenuBar.CreateFromResource(nullptr, kObjPaneMenu)) {
        m_wndMenuBar.setParent(pContent);
        m_wndMenuBar.show();
    }
    m_wndTab.setParent(pContent);
    m_wndTab.SetDlgCtrlID(int(kObjPaneTabId));
    m_wndTab.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == kObjTabSelChange) ShowCurrentPage();
    });
    m_wndTab.show();
    m_wndPage.CreateDlg(pContent);
    // Has to be set before Initialise: RecalcLayout returns at once while it is false, and
    // LoadPages calls it to place the tab and the page.
    m_bCreated = true;
    pContent->installEventFilter(this);
    LoadTabIcons();
    CString strRoot;
    int nInterval = 300;
    // Without an application object the root stays empty and the interval is 300 seconds;
    // Initialise then leaves the common list empty.
    if (CCptDrawApp* pApp = GetCptDrawApp()) {
        strRoot = pApp->m_CptDrawIni.GetObjectPaletteBaseFolder();
        nInterval = pApp->m_CptDrawIni.GetObjectPaletteInterval();
    }
    Initialise(strRoot, nInterval);
    return TRUE;
}

void CObjectPalettePane::LoadTabIcons()
{
    CKWFrameBuffer fb;
    // A nonzero IsBuffer ends the load here and after the scaling below; the tabs then keep
    // whatever image list they had.
    if (!LoadPngResourceFrameBuffer(kObjTabIcons, &fb) || fb.IsBuffer()) return;
    // Icons are 20 pixels at scale 1, rounded to the nearest pixel: a scale of 1.25 gives 25, and
    // the strip of 36 becomes 900 pixels wide.
    const int ix = int(20 * g_dScaleX + 0.5), iy = int(20 * g_dScaleY + 0.5);
    CKWFrameBuffer scaled;
    CKWFrameBuffer* pIcons = &fb;
    if (ix != 20 || iy != 20) {
        // Done only ahead of a size change; at 20 by 20 the pixels are used as loaded.
        CKWFillter::ConvertSelfKeyCol(fb.GetBufferDWord(), int(fb.GetWidth() * fb.GetHeight()), 0x004B4B4B);
        if (fb.SizeChange(&scaled, kObjTabIconCount * ix, iy) != 0 || scaled.IsBuffer()) return;
        pIcons = &scaled;
    }
    const int w = int(pIcons->GetWidth()), h = int(pIcons->GetHeight());
    QImage strip(w, h, QImage::Format_ARGB32);
    const DWORD* pPixels = pIcons->GetBufferDWord();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD c = pPixels[size_t(y) * size_t(w) + size_t(x)];
            // The mask colour red stands for "no picture".
            strip.setPixel(x, y, (c & 0xFFFFFF) == 0xFF0000 ? 0 : c);
        }
    m_images = CKwImageList{};
    m_images.nWidth = ix;
    m_images.nHeight = iy;
    // Cuts the strip into single icons from left to right, so an icon's index is its place in the
    // strip. A remainder narrower than one icon is dropped.
    for (int x = 0; x + ix <= w; x += ix) m_images.images.push_back(strip.copy(x, 0, ix, h));
    m_wndTab.SetImageList(&m_images);
    m_wndTab.m_nImageWidth = ix;
}

void CObjectPalettePane::Initialise(const CString& strRoot, int nInterval)
{
    m_strRootFolder = strRoot;
    m_nInterval = nInterval;
    m_strManageFile.Empty();
    if (!m_strRootFolder.IsEmpty()) m_strManageFile.Format(u"%s\\%s", m_strRootFolder.GetString(), u"管理.txt");
    m_arrCommon.clear();
    if (!m_strManageFile.IsEmpty())
        m_arrCommon = ReadObjectPaletteCommonList(kw::CProfileText(m_strManageFile), m_strRootFolder);
    // The programme and personal files may have been set before this call; a list whose file path
    // is empty is left as it is.
    LoadPaletteList(m_arrProgram, m_strProgramFile);
    LoadPaletteList(m_arrPersonal, m_strPersonalFile);
    LoadPages(-1);
    // An interval of 0 would check without pause.
    m_timer.start(std::max(m_nInterval, 1) * 1000);
}

bool CObjectPalettePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent() && pEvent->type() == QEvent::Resize) RecalcLayout();
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

// Tabs that list the same folder share one record. The records are held by unique_ptr, so a
// returned pointer stays valid when m_arrData grows or other records are erased, until its own
// record goes.
CObjectPaletteData* CObjectPalettePane::FindData(const CString& strPath) const
{
    for (const auto& p : m_arrData)
        if (SameListPath(p->m_strPath, strPath)) return p.get();
    return nullptr;
}

// Rebuilds the tabs from the three lists as they are in memory; it does not read the list files.
// With -1 the selected page is looked up again by its path, since its index may have moved; any
// other value is the tab index to select in the new order.
void CObjectPalettePane::LoadPages(int nTab)
{
    CString strKeep;
    // The path must be saved before m_arrTabPath is cleared below.
    if (nTab == -1 && m_nSelectedTab >= 0 && size_t(m_nSelectedTab) < m_arrTabPath.size())
        strKeep = m_arrTabPath[size_t(m_nSelectedTab)];
    m_tabs.clear();
    m_arrTabPath.clear();
    const auto& order = kObjOrder[m_nOrderMode >= 0 && m_nOrderMode < 6 ? size_t(m_nOrderMode) : 0];
    for (const int nList : order)
        for (size_t i = 0; i < m_arrPageList[nList].size(); ++i) {
            // m_tabs, m_arrTabPath and the tab control's items share one index, so they are always
            // filled in the same order.
            m_tabs.push_back({nList, int(i)});
            m_arrTabPath.push_back(m_arrPageList[nList][i]);
        }
    // Records of pages no longer listed go; the shown one first leaves the page.
    auto listed = [this](const CString& strPath) {
        return std::any_of(m_arrTabPath.begin(), m_arrTabPath.end(),
                           [&](const CString& s) { return SameListPath(s, strPath); });
    };
    if (m_wndPage.m_pData != nullptr && !listed(m_wndPage.m_pData->m_strPath)) m_wndPage.m_pData = nullptr;
    std::erase_if(m_arrData, [&](const auto& p) { return !listed(p->m_strPath); });
    for (const CString& strPath : m_arrTabPath) {
        // A record still listed is kept with what it holds in memory and is not loaded again here.
        if (FindData(strPath) != nullptr) continue;
        CString strLog;
        strLog.Format(u"オブジェクトパレットファイル読み込み( %s )", kw::LoggableText(strPath).GetString());
        ObjLog(0, strLog);
        auto pData = std::make_unique<CObjectPaletteData>();
        pData->m_strPath = strPath;
        // A page that fails to load keeps its record and its tab with m_bLoaded unset, so the
        // FindData call in the tab loop below finds a record for every path.
        if (pData->LoadPageInfo()) pData->m_bLoaded = 1;
        m_arrData.push_back(std::move(pData));
    }
    m_wndTab.DeleteAllItems();
    for (size_t i = 0; i < m_arrTabPath.size(); ++i) {
        // A locked page of type 2 from the programme list gets icon 12 + 4 + 1 = 17. Any nonzero
        // lock shows the locked picture, while only a lock of 1 makes the page read-only.
        const CObjectPaletteData* pData = FindData(m_arrTabPath[i]);
        // The type comes from page.txt: only the six the strip draws.
        const int nIcon = pData->m_nType >= 0 && pData->m_nType < 6
                              ? IconBank(m_tabs[i].nList) + 2 * pData->m_nType + (pData->m_nLock != 0 ? 1 : 0)
                              : -1;
        m_wndTab.InsertItem(int(i), pData->m_strTitle, nIcon);
    }
    RecalcLayout();
    if (nTab == -1) {
        for (size_t i = 0; i < m_arrTabPath.size(); ++i)
            if (!strKeep.IsEmpty() && m_arrTabPath[i] == strKeep) {
                m_wndTab.SetCurSel(int(i));
                break;
            }
    } else {
        m_wndTab.SetCurSel(nTab);
    }
    ShowCurrentPage();
}

void CObjectPalettePane::ShowCurrentPage()
{
    const int nSel = m_wndTab.GetCurSel();
    // A selection outside the path list becomes -1, which the other methods take as no page.
    m_nSelectedTab = nSel >= 0 && size_t(nSel) < m_arrTabPath.size() ? nSel : -1;
    if (m_nSelectedTab < 0) {
        m_wndPage.m_pData = nullptr;
        ShowAgain();
        m_wndPage.hide();
        return;
    }
    CObjectPaletteData* pData = FindData(m_arrTabPath[size_t(m_nSelectedTab)]);
    // Brings the record up to date before the page draws from it, so a page not checked by the
    // timer while another was shown does not appear with old contents.
    if (pData != nullptr) pData->Refresh();
    m_wndPage.m_pData = pData;
    ShowAgain();
    m_wndPage.show();
    m_wndPage.setFocus();
}

// The drag ends and the selection is cleared before the cells are redrawn, as both may refer to
// the record shown before. It works with a null record as well. The state is synchronised last,
// when the page has settled.
void CObjectPalettePane::ShowAgain()
{
    m_wndPage.CancelDrag();
    m_wndPage.m_nSelect = -1;
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) m_wndPage.UpdateCell(i);
    m_wndPage.SelectCell(-1);
    m_wndPage.m_sbScroll.SetScrollPos(0);
    m_wndPage.UpdateScroll();
    SyncPageState();
}

void CObjectPalettePane::SyncPageState()
{
    const CObjectPaletteData* pData = m_wndPage.m_pData;
    m_nSelectedCell = m_wndPage.m_nSelect;
    m_bPageLoaded = pData != nullptr && pData->m_bLoaded ? TRUE : FALSE;
    m_bPageReadOnly = pData != nullptr && pData->m_nLock == 1 ? TRUE : FALSE;
    m_strPagePath = pData != nullptr ? pData->m_strPath : CString();
    for (int i = 0; i < OBJPALETTE_CELL_MAX; ++i) {
        // This array is indexed by position on the page, the two below by cell number. To ask
        // about a position, map it first, as SelectedSlot does, and pass the result to
        // IsSlotFilled or IsSlotLocked; with no record each entry is -1, which both answer with
        // false.
        m_nCellSlot[i] = pData != nullptr ? pData->PosToCell(i) : -1;
        m_bSlotFilled[size_t(i)] = pData != nullptr && pData->m_nCellKind[i] != 0 ? TRUE : FALSE;
        m_bSlotLocked[size_t(i)] = pData != nullptr && pData->m_nCellProtect[i] != 0 ? TRUE : FALSE;
    }
}

void CObjectPalettePane::OnCheckTimer()
{
    CObjectPaletteData* pData = m_wndPage.m_pData;
    // Only the shown page is checked, and a Refresh that returns false leaves selection and scroll
    // position alone. isHidden is true only for a page hidden itself, so one whose parent is
    // hidden is still checked.
    if (pData == nullptr || m_wndPage.isHidden() || !pData->Refresh()) return;
    ShowAgain();
    m_wndPage.show();
    m_wndPage.setFocus();
}

void CObjectPalettePane::RecalcLayout()
{
    if (!m_bCreated || GetContent() == nullptr) return;
    const QRect rc = GetContent()->rect();
    // isVisibleTo asks whether the bar would show once the content does, so its height counts even
    // while the pane is not on screen.
    const int m = m_wndMenuBar.isVisibleTo(GetContent()) ? m_wndMenuBar.sizeHint().height() : 0;
    if (m > 0) m_wndMenuBar.setGeometry(0, 0, rc.width(), m);
    m_wndTab.setGeometry(0, m, rc.width(), std::max(rc.height() - m, 0));
    RECT rcPage{0, m, rc.width(), rc.height()};
    // Turns the tab control's whole rectangle into the area below its tabs. With a bar of 22 in a
    // content of 300 by 400 the tab gets 378 rows from row 22, and the page what is left inside. A
    // very small pane could make the size negative, hence the limits at 0.
    m_wndTab.AdjustRect(FALSE, &rcPage);
    m_wndPage.setGeometry(rcPage.left, rcPage.top, std::max(0, int(rcPage.right - rcPage.left)),
                          std::max(0, int(rcPage.bottom - rcPage.top)));
    // Page and tab control are siblings that overlap, so the page has to lie on top.
    m_wndPage.raise();
    GetContent()->update();
}

void CObjectPalettePane::SetCell(int nCell, CCptDrawObject* pObject, CLayerCtrl* pLayerCtrl)
{
    // The change is dropped without a message when no page is shown, the page is not loaded or its
    // lock is 1. The cell is not redrawn here; that is UpdateCell's part.
    if (CObjectPaletteData* pData = ShownData(); pData != nullptr && m_wndPage.IsWritable())
        pData->SetCell(nCell, pObject, pLayerCtrl);
    SyncPageState();
}

void CObjectPalettePane::SetCellFromClipboard(int nCell, const CString& strPagePath, int nSlot)
{
    if (CObjectPaletteData* pData = ShownData(); pData != nullptr && m_wndPage.IsWritable())
        pData->CopyCell(nCell, strPagePath, nSlot);
    SyncPageState();
}

void CObjectPalettePane::UpdateCell(int nCell) { m_wndPage.UpdateCell(nCell); }
void CObjectPalettePane::SelectCell(int nCell) { m_wndPage.SelectCell(nCell); }
void CObjectPalettePane::PasteCell() { m_wndPage.PasteCell(); }
void CObjectPalettePane::RenameCell() { m_wndPage.RenameCell(); }
void CObjectPalettePane::DeleteCell() { m_wndPage.DeleteCell(); }
void CObjectPalettePane::CancelDrag() { m_wndPage.CancelDrag(); }

// Lets the user pick a numbered folder under the root that no tab uses yet, and creates the page's
// information if it is new. It only returns the path; adding it to a list and saving that list is
// left to the caller.
BOOL CObjectPalettePane::AddPage(CString& strPath)
{
    CStringArray items;
    for (int n = 0; n < kObjPageCandidates; ++n) {
        CString strFolder;
        strFolder.Format(u"%s\\%03d", m_strRootFolder.GetString(), n);
        if (std::any_of(m_arrTabPath.begin(), m_arrTabPath.end(),
                        [&](const CString& s) { return SameListPath(s, strFolder); }))
            continue;
        CObjectPaletteData page;
        page.m_strPath = strFolder;
        CString strItem;
        // The item text is read back after the dialog: three digits, then " - ", then the title
        // from index 6. A change of this format must be matched in Left(3) and Mid(6) below.
        if (page.LoadPageInfo()) strItem.Format(u"%03d - %s", n, page.m_strTitle.GetString());
        else strItem.Format(u"%03d - %s", n, u"新規");
        items.push_back(strItem);
    }
    CListInput list(this);
    list.m_strCaption = u"ページの追加";
    list.m_pItems = &items;
    if (list.DoModal() != IDOK || list.m_strSelect.GetLength() < 3) return FALSE;
    const CString strDigits = list.m_strSelect.Left(3);
    CString strResult;
    strResult.Format(u"%s\\%s", m_strRootFolder.GetString(), strDigits.GetString());
    if (list.m_strSelect.Mid(6) == u"新規") {
        CTextInput text(this);
        text.m_strComment = u"新しいタイトルを入力してください。";
        text.m_strText = strDigits;
        if (text.DoModal() != IDOK) return FALSE;
        CObjectPaletteData page;
        page.m_strPath = strResult;
        page.LoadPageInfo();
        page.m_strTitle = text.m_strText;
        if (!page.SavePageInfo()) {
            CString strLog;
            strLog.Format(u"オブジェクトパレットのページを作れません( %s )", strResult.GetString());
            ObjLog(2, strLog);
            return FALSE;
        }
    }
    strPath = strResult;
    return TRUE;
}

BOOL CObjectPalettePane::SavePageList(const CStringArray& list)
{
    if (m_strManageFile.IsEmpty()) return FALSE;
    CStringArray names;
    // Only the last folder name is stored; ReadObjectPaletteCommonList puts the root in front
    // again when reading.
    for (const CString& strPath : list) names.push_back(NamePart(strPath));
    return WriteListValues(m_strManageFile, u"PAGE", u"Total", u"Page%02d", names);
}

void CObjectPalettePane::LoadPaletteList(CStringArray& list, const CString& strFile)
{
    // An empty path leaves the caller's list untouched, whereas a file without entries replaces it
    // with an empty list.
    if (strFile.IsEmpty()) return;
    list = ReadObjectPaletteProfileList(kw::CProfileText(strFile));
}

BOOL CObjectPalettePane::SavePaletteList(const CStringArray& list, const CString& strFile)
{
    if (strFile.IsEmpty()) return FALSE;
    return WriteListValues(strFile, u"Palette", u"ObjPaletteCount", u"ObjPalette%02d", list);
}

void CObjectPalettePane::SaveList(int nList)
{
    if (nList == OBJPALETTE_LIST_COMMON) SavePageList(m_arrCommon);
    else SavePaletteList(m_arrPageList[nList], m_strListFile[nList]);
}

void CObjectPalettePane::MovePage(int nStep)
{
    if (m_nSelectedTab < 0 || size_t(m_nSelectedTab) >= m_tabs.size()) return;
    // Copied, not referenced, because LoadPages clears m_tabs.
    const CPageTab tab = m_tabs[size_t(m_nSelectedTab)];
    CStringArray& list = m_arrPageList[tab.nList];
    const int j = tab.nPos, k = tab.nPos + nStep;
    // A page moves only within its own list. The first page of the second list on the strip has
    // position 0, so a step of -1 gives k = -1 and nothing happens, although a tab stands to its
    // left.
    if (j < 0 || k < 0 || size_t(j) >= list.size() || size_t(k) >= list.size()) return;
    std::swap(list[size_t(j)], list[size_t(k)]);
    SaveList(tab.nList);
    // The tabs of one list stand side by side in list order, so a step in the list is the same
    // step on the strip and the moved page stays selected.
    LoadPages(m_nSelectedTab + nStep);
}

void CObjectPalettePane::MovePageEarlier() { MovePage(-1); }
void CObjectPalettePane::MovePageLater() { MovePage(1); }

void CObjectPalettePane::OnPageSettings()
{
    if (m_nSelectedTab < 0 || size_t(m_nSelectedTab) >= m_arrTabPath.size()) return;
    CObjectPaletteData* pData = FindData(m_arrTabPath[size_t(m_nSelectedTab)]);
    if (pData == nullptr) return;
    CStylePalettePageDialog dlg(this);
    dlg.m_strFolder = m_strRootFolder;
    dlg.m_strTitle = pData->m_strTitle;
    dlg.m_strOrgTitle = pData->m_strTitle;
    dlg.m_nIcon = pData->m_nType;
    dlg.m_nPageLock = pData->m_nLock;
    if (dlg.DoModal() != IDOK) return;
    // Nothing is written and the tabs are not rebuilt when the dialog was confirmed without a
    // change.
    if (dlg.m_strTitle == pData->m_strTitle && dlg.m_nIcon == pData->m_nType && dlg.m_nPageLock == pData->m_nLock)
        return;
    pData->m_strTitle = dlg.m_strTitle;
    pData->m_nType = dlg.m_nIcon;
    pData->m_nLock = dlg.m_nPageLock;
    pData->SavePageInfo();
    // The path is still listed, so the record survives with the new values; the rebuild gives the
    // tab its new title and icon.
    LoadPages(m_nSelectedTab);
}

void CObjectPalettePane::SetPaletteFile(const CString& strFile)
{
    if (SameListPath(strFile, m_strProgramFile)) return;
    m_strProgramFile = strFile;
    // The list must be read before LoadPages, which builds the tabs from memory; the selected page
    // stays selected if it is still listed.
    LoadPaletteList(m_arrProgram, m_strProgramFile);
    LoadPages(-1);
}

void CObjectPalettePane::ReloadIfCurrentFile(const CString& strPersonalFile, int nOrderMode)
{
    if (SameListPath(strPersonalFile, m_strPersonalFile)) return;
    m_strPersonalFile = strPersonalFile;
    // Set before LoadPages, which picks the order of the three lists by it.
    m_nOrderMode = nOrderMode;
    LoadPaletteList(m_arrPersonal, m_strPersonalFile);
    LoadPages(-1);
}
