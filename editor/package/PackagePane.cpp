/*
 * Drives the dockable pane that lists a folder's sub-folders or a package's entries as thumbnail
 * rows. The row data lives in parallel lists filled by LoadFolder, while a fixed set of row slots
 * shows the window of rows that starts at the scroll position. Mouse events on a slot become a row
 * number, then a selection, a drag or an open; buttons go through RunButton, which checks
 * IsCommandEnabled before it dispatches. A folder change runs LoadFolder, which switches the
 * visible buttons and lays out the slots, and RefreshRows must follow to fill them from the new
 * lists.
 */
#include "editor/package/PackagePane.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "editor/app/AppUtilities.h"
#include "editor/app/CptDrawApp.h"
#include "editor/controls/CptDrawMsgBox.h"
#include "editor/controls/InputBoxes.h"
#include "editor/controls/LayoutUnits.h"
#include "editor/controls/PaneState.h"
#include "editor/controls/PngResource.h"
#include "editor/properties/PropertyBasePage.h"
#include "engine/primitives/KWFillter.h"
#include "platform/Registry.h"
#include "platform/WinPath.h"
#include "platform/qt/DetachMembers.h"
#include "platform/qt/DocView.h"
#include "platform/qt/Menu.h"
#include "platform/CrtNumbers.h"
#include "platform/MessageTarget.h"
#include "raster/ImgFile.h"
#include "engine/drawfile/QvoFile.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr COLORREF s_crRowBack = RGB(60, 60, 60);
constexpr COLORREF s_crSelectedBack = RGB(50, 110, 180);
// Shown behind the number of the row m_nResumeRow names, even while that row is selected.
constexpr COLORREF s_crResumeBack = RGB(255, 128, 64);
constexpr COLORREF s_crSelectFrame = RGB(0, 191, 255);
// Thumbnail grey: opaque RGB(60,60,60) as a frame buffer pixel.
constexpr DWORD s_dwThumbGrey = 0xFF3C3C3Cu;
constexpr UINT IDP_FOLDER_PICTURE = 20737;
constexpr UINT ID_THUMB_SIZE_FIRST = 37937;
constexpr const char16_t* s_szPaneCaption = u"一括入力";
constexpr const char16_t* s_szNameInUse = u"その名前は既に使用されています。";
constexpr const char16_t* s_szFolderMissing = u"選択したフォルダが見つかりません。";
// The scroll codes the pane's scroll bar may send besides those of Wnd.h.
constexpr UINT s_nPackageSbThumbPosition = 4, s_nPackageSbTop = 6, s_nPackageSbBottom = 7;

// The command buttons in id order: id, label and its two pictures.
struct CPackageButton {
    UINT nID;
    const char16_t* pszLabel;
    // A zero nImage1 leaves the button with its label alone.
    UINT nImage1, nImage2;
};
// Entry i describes m_btCommands[i], so the table and that array must keep the same length and
// order. The order is also the order from top to bottom in the command column. Entry 0 (2305) is
// treated apart: it stays visible in both views.
constexpr CPackageButton s_packageButtons[24] = {
    {2305, u"戻る", 21461, 21462},  {2306, u"開く", 21449, 21450},   {2307, u"新規", 0, 0},
    {2308, u"改名", 0, 0},          {2309, u"削除", 0, 0},           {2310, u"コピー", 0, 0},
    {2311, u"貼付", 0, 0},          {2312, u"開く", 21451, 21452},   {2313, u"重ねて開く", 21453, 21454},
    {2316, u"NEXT", 0, 0},          {2317, u"BACK", 0, 0},           {2318, u"上書き", 0, 0},
    {2319, u"保存", 0, 0},          {2320, u"挿入", 0, 0},           {2321, u"削除", 0, 0},
    {2322, u"↑", 0, 0},            {2323, u"↓", 0, 0},             {2324, u"コピー", 0, 0},
    {2325, u"貼付", 0, 0},          {2326, u"分割", 0, 0},           {2327, u"ジャンプ", 0, 0},
    {2328, u"取込", 0, 0},          {2329, u"出力", 0, 0},           {2330, u"EDIUS", 0, 0},
};

// 2305 belongs to neither group because it is never hidden by a change of view.
bool IsFolderViewButton(UINT nID) { return nID >= 2306 && nID <= 2311; }
bool IsPackageViewButton(UINT nID) { return (nID >= 2312 && nID <= 2313) || (nID >= 2316 && nID <= 2330); }

// Halves round away from zero, so 2.5 becomes 3; a plain cast would cut it to 2.
int PackageRound(double d) { return static_cast<int>(std::lround(d)); }

// The thumbnail sizes at 96 dots per inch.
constexpr struct { int cx, cy; } s_thumbSizes[3] = {{96, 54}, {128, 72}, {160, 90}};

std::string Local(const CString& strPath) { return kw::LocalPath(strPath); }

bool Exists(const CString& strPath)
{
    // The error_code form turns a failed lookup into false where the other form would throw.
    std::error_code ec;
    return std::filesystem::exists(Local(strPath), ec);
}

// The folder part of a path, without its trailing separators.
CString ParentFolder(const CString& strPath)
{
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    CString str = strDrive + strDir;
    // For "D:\News\0412" the drive and directory parts join to "D:\News\", and the loop leaves
    // "D:\News". The length test keeps a path that is a lone separator from becoming empty.
    while (str.GetLength() > 1 && (str[str.GetLength() - 1] == u'\\' || str[str.GetLength() - 1] == u'/'))
        str = str.Left(str.GetLength() - 1);
    return str;
}

// The name a copy takes beside others: "<name> - コピー", then
// "<name> - コピー (2)" and up.
CString CollisionFreeName(const CString& strFolder, const CString& strName)
{
    CString strCandidate = strName;
    // Each candidate is tested on disk before it is returned, and a free name comes back
    // unchanged. With "A" and "A - コピー" both present, n reaches 2 and the result is "A - コピー (2)".
    for (int n = 1; Exists(CPackageFolder::JoinPath(strFolder, strCandidate.GetString())); ++n) {
        if (n == 1) strCandidate = strName + u" - コピー";
        else strCandidate.Format(u"%s - コピー (%d)", strName.GetString(), n);
    }
    return strCandidate;
}

// A picture fitted into cx x cy keeping its aspect, drawn centred with
// alpha blending.
void DrawFitted(CKWFrameBuffer* pSrc, CKWFrameBuffer* pDst, int* pnFittedHeight)
{
    const int cx = static_cast<int>(pDst->GetWidth()), cy = static_cast<int>(pDst->GetHeight());
    const int sw = static_cast<int>(pSrc->GetWidth()), sh = static_cast<int>(pSrc->GetHeight());
    // Set to 0 before the first early return, so a caller that sizes something by the fitted
    // height sees 0 when nothing was drawn.
    if (pnFittedHeight != nullptr) *pnFittedHeight = 0;
    if (sw <= 0 || sh <= 0 || cx <= 0 || cy <= 0) return;
    // The width is filled first, and the height decides only if the result is too tall. A 400x300
    // picture in 128x72 gives h = 96, which exceeds 72, so h becomes 72 and w = 400 * 72 / 300 =
    // 96; it is then drawn 16 pixels in from the left.
    int w = cx, h = PackageRound(static_cast<double>(sh) * cx / sw);
    if (h > cy) {
        h = cy;
        w = PackageRound(static_cast<double>(sw) * cy / sh);
    }
    CKWFrameBuffer fitted;
    if (w <= 0 || h <= 0 || pSrc->SizeChange(&fitted, w, h) != 0) return;
    pDst->FbCopy(&fitted, 0, 0, w, h, (cx - w) / 2, (cy - h) / 2, 1);
    if (pnFittedHeight != nullptr) *pnFittedHeight = h;
}

// The picture beside a draw file (".jpg" before ".tga"), made opaque; FALSE
// when neither loads.
BOOL LoadEntryPicture(const CString& strQvo, CKWFrameBuffer* pPicture)
{
    for (const char16_t* pszExt : {u".jpg", u".tga"}) {
        const CString strPicture = ReplacePathExtension(strQvo, pszExt);
        if (!Exists(strPicture)) continue;
        CKWFrameBuffer loaded;
        LONG lKey = 0;
        // A ".jpg" that exists but does not load falls through to the ".tga". IsBuffer is tested
        // here as in RefreshRows, where true means that the frame buffer has no pixels yet.
        if (CImgFile::LoadImg(strPicture.GetString(), &loaded, &lKey) < 0 || loaded.IsBuffer()) continue;
        // GetSize counts bytes, and a pixel is one four-byte DWORD, hence the division.
        CKWFillter::ConvertSelfKey(loaded.GetBufferDWord(), static_cast<int>(loaded.GetSize() / 4));
        *pPicture = std::move(loaded);
        return TRUE;
    }
    return FALSE;
}

} // namespace

// ---- the drop target ----

DWORD CPackagePaneDropTarget::OnDragEnter(const QMimeData* pData)
{
    // Also gives the answer for the drop itself in eventFilter, so entering and dropping agree on
    // which data is accepted.
    return pData != nullptr && pData->hasUrls() ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DWORD CPackagePaneDropTarget::OnDragOver(const QMimeData* pData)
{
    if (pData == nullptr || !pData->hasUrls()) return DROPEFFECT_NONE;
    // BeginDragEntries sets m_nDragRow without redrawing the marks. The first move over the pane
    // draws them and resets the row, so later moves skip this work.
    if (m_pPane->m_nDragRow != -1) {
        m_pPane->UpdateSelectionMarks();
        m_pPane->m_nDragRow = -1;
    }
    return DROPEFFECT_COPY;
}

BOOL CPackagePaneDropTarget::OnDrop(const QMimeData* pData)
{
    (void)pData;
    return TRUE;
}

void CPackagePaneDropTarget::OnDragLeave() { m_pPane->m_nDragRow = -1; }

bool CPackagePaneDropTarget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // One lambda serves enter, move and drop because Qt derives the enter and move events from
    // QDropEvent. The action is set to copy before accept, so the drag source is told of a copy
    // even if it proposed a move.
    auto answer = [](QDropEvent* p, DWORD dwEffect) {
        if (dwEffect == DROPEFFECT_COPY) {
            p->setDropAction(Qt::CopyAction);
            p->accept();
        } else {
            p->ignore();
        }
    };
    switch (pEvent->type()) {
    case QEvent::DragEnter: {
        auto* p = static_cast<QDragEnterEvent*>(pEvent);
        answer(p, OnDragEnter(p->mimeData()));
        // Returning true consumes the drag events, so the content widget's own handlers do not
        // answer them a second time.
        return true;
    }
    case QEvent::DragMove: {
        auto* p = static_cast<QDragMoveEvent*>(pEvent);
        answer(p, OnDragOver(p->mimeData()));
        return true;
    }
    case QEvent::DragLeave: OnDragLeave(); return true;
    case QEvent::Drop: {
        auto* p = static_cast<QDropEvent*>(pEvent);
        OnDrop(p->mimeData());
        answer(p, OnDragEnter(p->mimeData()));
        return true;
    }
    default: return QObject::eventFilter(pWatched, pEvent);
    }
}

// ---- creation ----

CPackagePane::CPackagePane() : m_dropTarget(this)
{
    // All slots exist from construction on, which is why the rest of the class dereferences
    // m_slots without a null test.
    for (auto& p : m_slots) p = std::make_unique<CRowSlot>();
}

CPackagePane::~CPackagePane()
{
    // The base destructor releases the lock again; that second call finds the file closed and
    // returns at once.
    ReleasePackageLock();
    if (GetContent() != nullptr) {
        // Both filters go before the controls are detached, so events caused by the teardown no
        // longer reach this pane or its drop target.
        GetContent()->removeEventFilter(this);
        GetContent()->removeEventFilter(&m_dropTarget);
        // The controls are members: they leave the content widget before it
        // would delete them.
        KwDetachMembers(GetContent());
    }
}

BOOL CPackagePane::Create(const CString& strTitle, CMDIFrameWndEx* pFrame, BOOL bHasGripper, UINT nIDTemplate,
                          DWORD dwStyle, UINT nID)
{
    if (!CPaneDialog::Create(strTitle, pFrame, bHasGripper, nIDTemplate, dwStyle, nID)) return FALSE;
    // A repeated call stops here, otherwise the controls would be set up and their filters and
    // handlers installed twice.
    if (m_bCreated) return TRUE;
    // Must precede LoadFolder below: taking a package lock writes this name into the lock file's
    // holder text.
    if (CCptDrawApp* pApp = GetCptDrawApp()) m_strLoginUser = pApp->m_strLoginUserName;
    QWidget* pContent = GetContent();
    QFont font(QStringLiteral("Meiryo UI"));
    font.setPointSize(9);
    pContent->setFont(font);

    // The row slots first, so the pane's own controls lie above them.
    for (int i = 0; i < ROW_SLOTS; ++i) {
        CRowSlot& s = *m_slots[i];
        s.rowFrame.ModifyStyle(0, BS_GROUPBOX);
        s.selectFrame.ModifyStyle(0, BS_GROUPBOX);
        s.selectFrame.m_crGroupFrame = s_crSelectFrame;
        // The ids of thumbnails, numbers and titles start 100 apart. GetDlgItem tells them apart
        // by range, so ROW_SLOTS must not exceed 100.
        s.thumb.SetDlgCtrlID(3000 + i);
        s.number.SetDlgCtrlID(3100 + i);
        s.number.ModifyStyle(0, SS_CENTER | SS_NOTIFY);
        s.title.SetDlgCtrlID(3200 + i);
        s.title.ModifyStyle(0, SS_NOTIFY);
        for (CWnd* p : {static_cast<CWnd*>(&s.selectFrame), static_cast<CWnd*>(&s.rowFrame),
                        static_cast<CWnd*>(&s.thumb), static_cast<CWnd*>(&s.number), static_cast<CWnd*>(&s.title)}) {
            p->setParent(pContent);
            p->hide();
        }
        s.number.m_crBack = s.title.m_crBack = s_crRowBack;
        s.thumb.SetBackground(s_crRowBack);
        // These are the four parts SlotOfControl knows. The selection frame has no filter, so the
        // pane takes no clicks from it.
        for (QWidget* p : {static_cast<QWidget*>(&s.thumb), static_cast<QWidget*>(&s.number),
                           static_cast<QWidget*>(&s.title), static_cast<QWidget*>(&s.rowFrame)})
            p->installEventFilter(this);
    }
    m_stCaption.setParent(pContent);
    m_stCaption.SetDlgCtrlID(2301);
    m_stCaption.m_crBack = s_crRowBack;
    m_btSettings.setParent(pContent);
    m_btSettings.SetDlgCtrlID(2302);
    m_btSettings.SetWindowText(u"設");
    m_btSettings.SetImages(21361, 21362);
    m_btSettings.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnSettingsMenu();
    });
    m_btListFrame.setParent(pContent);
    m_btListFrame.SetDlgCtrlID(2303);
    m_btListFrame.ModifyStyle(0, BS_GROUPBOX);
    // Keeps the list's group box beneath the row slots created before it; otherwise it would lie
    // over them.
    m_btListFrame.lower();
    m_sbRows.setParent(pContent);
    m_sbRows.SetDlgCtrlID(2304);
    m_sbRows.ModifyStyle(SBS_HORZ, SBS_VERT);
    m_sbRows.SetNotifyHandler([this](CWnd*, UINT nCode) { OnVScroll(nCode); });
    for (size_t i = 0; i < m_btCommands.size(); ++i) {
        const CPackageButton& b = s_packageButtons[i];
        CCptDrawButton& button = m_btCommands[i];
        button.setParent(pContent);
        button.SetDlgCtrlID(static_cast<int>(b.nID));
        button.SetWindowText(b.pszLabel);
        if (b.nImage1 != 0) button.SetImagesWithText(b.nImage1, b.nImage2);
        const UINT nButton = b.nID;
        // The handler runs long after this loop, so it holds its own copy of the id.
        button.SetNotifyHandler([this, nButton](CWnd*, UINT nCode) {
            if (nCode == BN_CLICKED) RunButton(nButton);
        });
        if (nButton != 2305) button.hide();
    }
    for (QWidget* p : {static_cast<QWidget*>(&m_stCaption), static_cast<QWidget*>(&m_btSettings),
                       static_cast<QWidget*>(&m_btListFrame), static_cast<QWidget*>(&m_sbRows),
                       static_cast<QWidget*>(&m_btCommands[0])})
        p->show();
    pContent->setAcceptDrops(true);
    pContent->installEventFilter(&m_dropTarget);
    pContent->installEventFilter(this);
    // Must be set before LoadFolder: ShowViewButtons, LayoutRows and RefreshRows all return at
    // once while it is FALSE.
    m_bCreated = TRUE;

    // LoadFolder trims the path it accepts, but on refusal it changes nothing. Setting the current
    // folder beforehand and trimming the root afterwards leaves both equal in either case, and
    // OnFolderUp relies on that to recognise the top. After a refusal m_nViewMode stays -1 and the
    // list is empty.
    m_strCurrentFolder = m_strRootFolder;
    LoadFolder(m_strCurrentFolder);
    m_strRootFolder = m_strCurrentFolder;
    while (!m_strRootFolder.IsEmpty() && m_strRootFolder[m_strRootFolder.GetLength() - 1] == u'\\')
        m_strRootFolder = m_strRootFolder.Left(m_strRootFolder.GetLength() - 1);
    m_strCurrentFolder = m_strRootFolder;
    LayoutRows();
    RefreshRows(TRUE);
    OnUpdateCmdUI(nullptr);
    return TRUE;
}

CWnd* CPackagePane::CommandButton(UINT nID) const
{
    for (size_t i = 0; i < m_btCommands.size(); ++i)
        if (s_packageButtons[i].nID == nID) return const_cast<CCptDrawButton*>(&m_btCommands[i]);
    return nullptr;
}

CWnd* CPackagePane::GetDlgItem(UINT nID) const
{
    auto* pThis = const_cast<CPackagePane*>(this);
    switch (nID) {
    case 2301: return &pThis->m_stCaption;
    case 2302: return &pThis->m_btSettings;
    case 2303: return &pThis->m_btListFrame;
    case 2304: return &pThis->m_sbRows;
    default: break;
    }
    // These ids name slots, not rows: 3007 is the thumbnail of slot 7, whatever row is scrolled
    // into it.
    if (nID >= 3000 && nID < 3000 + ROW_SLOTS) return &m_slots[nID - 3000]->thumb;
    if (nID >= 3100 && nID < 3100 + ROW_SLOTS) return &m_slots[nID - 3100]->number;
    if (nID >= 3200 && nID < 3200 + ROW_SLOTS) return &m_slots[nID - 3200]->title;
    return CommandButton(nID);
}

// ---- the operator's part ----

int CPackagePane::AskOperator(const CString& strText, UINT nType) { return AfxMessageBox(strText.GetString(), nType); }

int CPackagePane::RunTextInput(CTextInput* pDlg) { return static_cast<int>(pDlg->DoModal()); }

int CPackagePane::RunRadioInput(CRadioInput* pDlg) { return static_cast<int>(pDlg->DoModal()); }

UINT CPackagePane::TrackSizeMenu(CMenu* pMenu, int x, int y)
{
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; a
    // dismissed menu returns 0.
    return static_cast<UINT>(pMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, x, y, &m_btSettings));
}

BOOL CPackagePane::DragEntryFiles(const CStringArray& paths) { return DragFilesOut(paths); }

BOOL CPackagePane::HasActiveDocument() const { return GetEntryDocument() != nullptr; }

void CPackagePane::ShowFolderCaption(const CString& strName)
{
    m_stCaption.SetWindowText(strName);
    m_stCaption.update();
}

void CPackagePane::OnViewModeChanged() { ShowViewButtons(); }

void CPackagePane::ShowViewButtons()
{
    if (!m_bCreated) return;
    // Starts at 1 to leave 2305 alone. While m_nViewMode is -1 neither group matches, so every
    // other button is hidden. LayoutRows afterwards closes the gaps the hidden buttons leave in
    // the column.
    for (size_t i = 1; i < m_btCommands.size(); ++i) {
        const UINT nID = s_packageButtons[i].nID;
        m_btCommands[i].setVisible((m_nViewMode == 1 && IsFolderViewButton(nID)) ||
                                   (m_nViewMode == 0 && IsPackageViewButton(nID)));
    }
    LayoutRows();
}

// ---- state the buttons take ----

CString CPackagePane::GetSelectedEntryPath() const
{
    // A selected separator also gives an empty string, since its row carries an empty path.
    if (m_nViewMode != 0 || m_arrSelect.size() != 1 || m_arrSelect[0] >= m_arrPath.size()) return CString();
    return m_arrPath[m_arrSelect[0]];
}

BOOL CPackagePane::IsCommandEnabled(UINT nID) const
{
    const bool bOne = m_arrSelect.size() == 1;
    const bool bAny = !m_arrSelect.empty();
    const bool bWritable = m_bReadOnly == 0;
    const bool bFolder = m_nViewMode == 1, bPackage = m_nViewMode == 0;
    // The -1 is never taken for a row, because each test that uses nSelected first requires bOne.
    const int nSelected = bOne ? static_cast<int>(m_arrSelect[0]) : -1;
    // These ids are settled before the package test below. The settings and back buttons answer
    // TRUE even when nothing is loaded; the folder commands need the folder view.
    switch (nID) {
    case 2302:
    case 2305: return TRUE;
    case 2306:
    case 2308:
    case 2309:
    case 2310: return bFolder && bOne;
    case 2307: return bFolder;
    case 2311: return bFolder && !m_strCopyFolder.IsEmpty();
    default: break;
    }
    if (!bPackage) return FALSE;
    switch (nID) {
    case 2312:
    case 2313:
    case 2318: return bOne && bWritable && HasActiveDocument();
    // With five rows this is enabled on rows 0 to 3, and its counterpart below on rows 1 to 4, so
    // neither can step off the list.
    case 2316: return bOne && HasActiveDocument() && nSelected < GetRowCount() - 1;
    case 2317: return bOne && HasActiveDocument() && nSelected > 0;
    case 2319: return HasActiveDocument() && bWritable;
    case 2320:
    case 2322:
    case 2323:
    case 2326: return bOne && bWritable;
    case 2321: return bAny && bWritable;
    case 2324:
    case 2327: return bOne;
    case 2325: return !m_strCopyEntryPath.IsEmpty() && bWritable;
    case 2328: return bWritable;
    case 2329: return TRUE;
    // The window is looked up on every query, so the button follows the video editor as it starts
    // and closes.
    case 2330: return bAny && FindWindow(u"Canopus.Edius.1", nullptr) != nullptr;
    // This id and the next have no entry in s_packageButtons, so OnUpdateCmdUI never asks about
    // them; OnUpdatePaneCommand can.
    case 2314: return bAny && HasActiveDocument();
    case 2315: return GetRowCount() > 0 && HasActiveDocument();
    default: return FALSE;
    }
}

void CPackagePane::OnUpdatePaneCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(IsCommandEnabled(pCmdUI->m_nID)); }

void CPackagePane::OnUpdateCmdUI(CMDIFrameWndEx* pFrame)
{
    (void)pFrame;
    if (!m_bCreated) return;
    for (size_t i = 0; i < m_btCommands.size(); ++i) {
        const BOOL bEnable = IsCommandEnabled(s_packageButtons[i].nID);
        // Touching a button only on a change spares the others needless state changes on each
        // update.
        if (m_btCommands[i].IsWindowEnabled() != bEnable) m_btCommands[i].EnableWindow(bEnable);
    }
}

void CPackagePane::RunButton(UINT nID)
{
    // Asked again at the click, because the state may have moved on since the buttons were last
    // updated, for instance when the video editor was closed.
    if (!IsCommandEnabled(nID)) return;
    switch (nID) {
    case 2305: OnFolderUp(); break;
    case 2306: OnOpenFolder(); break;
    case 2307: OnNewFolder(); break;
    case 2308: OnRenameFolder(); break;
    case 2309: OnDeleteFolder(); break;
    case 2310: OnCopyFolder(); break;
    case 2311: OnPasteFolder(); break;
    case 2312: OnOpenEntry(); break;
    case 2313: OnOpenEntryOverlaid(); break;
    case 2316: OnNext(); break;
    case 2317: OnBack(); break;
    case 2318: OnOverwrite(); break;
    case 2319: OnSave(); break;
    case 2320: OnInsertEntry(); break;
    case 2321: OnDeleteEntries(); break;
    case 2322: OnMoveEntryUp(); break;
    case 2323: OnMoveEntryDown(); break;
    case 2324: OnCopyEntry(); break;
    case 2325: OnPasteEntry(); break;
    case 2326: OnInsertSeparator(); break;
    case 2327: OnJumpToNextSeparator(); break;
    case 2328: OnImportFiles(); break;
    case 2329: OnOutput(); break;
    case 2330: OnSendToEdius(); break;
    default: break;
    }
    // Nearly any command can change the selection, the view or the copied item, so the button
    // states are recomputed after each one.
    OnUpdateCmdUI(nullptr);
}

// ---- persistence ----

BOOL CPackagePane::SaveState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    // An index of -1 stands for the pane's own control id; LoadState must resolve it the same way
    // to find the key again.
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, true);
    if (hKey == nullptr) return FALSE;
    SetPaneDword(hKey, u"ThumbSize", static_cast<DWORD>(m_nThumbSize));
    RegCloseKey(hKey);
    return CPaneDialog::SaveState(pszProfileName, nIndex, uiID);
}

BOOL CPackagePane::LoadState(const char16_t* pszProfileName, int nIndex, UINT uiID)
{
    if (nIndex == -1) nIndex = static_cast<int>(GetDlgCtrlID());
    HKEY hKey = OpenPaneStateKey(pszProfileName, nIndex, uiID, false);
    if (hKey == nullptr) return FALSE;
    DWORD dwValue = 0;
    // A stored value outside 0 to 2 is kept as it is: LayoutRows then uses size 1 and the size
    // menu ticks no item. A missing value leaves the current size.
    if (QueryPaneDword(hKey, u"ThumbSize", dwValue)) SetThumbSize(static_cast<int>(dwValue));
    RegCloseKey(hKey);
    return CPaneDialog::LoadState(pszProfileName, nIndex, uiID);
}

// ---- layout and rows ----

void CPackagePane::SetThumbSize(int nSize)
{
    m_nThumbSize = nSize;
    LayoutRows();
}

bool CPackagePane::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == GetContent()) {
        // The resize still goes on to the base class below, whereas a wheel turn is consumed here.
        if (pEvent->type() == QEvent::Resize) LayoutRows();
        else if (pEvent->type() == QEvent::Wheel) {
            OnMouseWheel(static_cast<short>(static_cast<QWheelEvent*>(pEvent)->angleDelta().y()));
            return true;
        }
        return CPaneDialog::eventFilter(pWatched, pEvent);
    }
    int nKind = 0;
    const int nSlot = SlotOfControl(pWatched, &nKind);
    if (nSlot < 0) return CPaneDialog::eventFilter(pWatched, pEvent);
    // A slot is turned into a row by the scroll position at this moment: slot 2 with the list
    // scrolled to 10 is row 12.
    const int nRow = GetScrollPos() + nSlot;
    auto flagsOf = [](const QMouseEvent* p) {
        UINT n = 0;
        if (p->modifiers() & Qt::ShiftModifier) n |= MK_SHIFT;
        if (p->modifiers() & Qt::ControlModifier) n |= MK_CONTROL;
        return n;
    };
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(pEvent)->button() != Qt::LeftButton) break;
        GetContent()->setFocus();
        // Recorded in the package view alone. In the folder view m_nPressRow stays -1, so moving
        // the mouse there never starts a drag.
        if (m_nViewMode == 0) m_nPressRow = nRow;
        return true;
    case QEvent::MouseButtonRelease: {
        auto* p = static_cast<QMouseEvent*>(pEvent);
        if (p->button() != Qt::LeftButton) break;
        // In the package view the selection waits for the release, so that a drag can begin on
        // several selected rows without collapsing them to one. A drag has reset m_nPressRow to -1
        // by then, and a scroll in between changes nRow, so neither ends in a selection.
        if (m_nViewMode == 1 || (m_nViewMode == 0 && nRow == m_nPressRow)) SelectEntry(nRow, flagsOf(p));
        m_nPressRow = -1;
        OnUpdateCmdUI(nullptr);
        return true;
    }
    case QEvent::MouseMove:
        if (m_nPressRow != -1 && (static_cast<QMouseEvent*>(pEvent)->buttons() & Qt::LeftButton)) {
            const int nFrom = m_nPressRow;
            // Cleared before the drag starts, so further moves cannot start a second one.
            m_nPressRow = -1;
            BeginDragEntries(nFrom, flagsOf(static_cast<QMouseEvent*>(pEvent)));
            OnUpdateCmdUI(nullptr);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick: {
        auto* p = static_cast<QMouseEvent*>(pEvent);
        if (p->button() != Qt::LeftButton) break;
        // Kind 2 is the title in SlotOfControl's order: a double click there edits the name, on
        // any other part it opens the row.
        if (nKind == 2) OnDblClickTitle(nSlot);
        else OpenRow(nSlot, flagsOf(p));
        OnUpdateCmdUI(nullptr);
        return true;
    }
    default: break;
    }
    return CPaneDialog::eventFilter(pWatched, pEvent);
}

int CPackagePane::SlotOfControl(QObject* pObject, int* pnKind) const
{
    for (int i = 0; i < ROW_SLOTS; ++i) {
        const CRowSlot& s = *m_slots[i];
        // The position in this array is the kind handed back, and eventFilter relies on the title
        // being 2.
        const QObject* parts[4] = {&s.thumb, &s.number, &s.title, &s.rowFrame};
        for (int k = 0; k < 4; ++k)
            if (parts[k] == pObject) {
                *pnKind = k;
                return i;
            }
    }
    return -1;
}

void CPackagePane::LayoutRows()
{
    if (!m_bCreated || GetContent() == nullptr) return;
    const double sx = g_dScaleX, sy = g_dScaleY;
    // An unknown size falls back to the middle one, so the table is never indexed out of range.
    const int nSize = m_nThumbSize >= 0 && m_nThumbSize <= 2 ? m_nThumbSize : 1;
    m_nThumbWidth = PackageRound(s_thumbSizes[nSize].cx * sx);
    m_nThumbHeight = PackageRound(s_thumbSizes[nSize].cy * sy);
    const int b = PackageRound(4 * sx), f = PackageRound(4 * sy), c = PackageRound(24 * sx),
              h = PackageRound(25 * sy), gap = PackageRound(2 * sy);
    const int e = g_nBorderX, v = g_nVScrollWidth;
    const QRect rcClient = GetContent()->rect();
    // A narrower client area is laid out as if it had this width. At scale 1 with medium
    // thumbnails it is 20 + 72 + 128 = 220 pixels plus the scroll bar and two borders.
    const int nWidth = std::max(rcClient.width(), v + 2 * e + 5 * b + 3 * c + m_nThumbWidth);
    auto put = [](QWidget& w, int x, int y, int cx, int cy) { w.setGeometry(x, y, std::max(0, cx), std::max(0, cy)); };

    // The command column at the right edge; the settings button left of it.
    const int xColumn = nWidth - b - 3 * c;
    put(m_btSettings, xColumn - b - c, f, c, h);
    put(m_stCaption, b, f, xColumn - 2 * b - c - b, h - e);
    int y = f;
    put(m_btCommands[0], xColumn, y, 3 * c, h);
    y += h + gap;
    for (size_t i = 1; i < m_btCommands.size(); ++i) {
        // isVisibleTo tells whether the button itself is hidden. isVisible would be false for
        // every button while the pane is not on screen, and the column would come out empty.
        if (!m_btCommands[i].isVisibleTo(GetContent())) continue;
        put(m_btCommands[i], xColumn, y, 3 * c, h);
        y += h + gap;
    }
    // The list frame and its scroll bar.
    const int yList = 2 * f + h;
    // The list never gets shorter than a 200-pixel pane, scaled, would allow, even if the content
    // is lower than that.
    const int yBottom = std::max(PackageRound(200 * sy), rcClient.height()) - f;
    const int nListWidth = std::max(2 * e + m_nThumbWidth + v + 2 * f, xColumn - b - f);
    const int nListHeight = std::max(0, yBottom - yList);
    put(m_btListFrame, f, yList, nListWidth, nListHeight);
    put(m_sbRows, f + nListWidth - e - v, yList + e, v, nListHeight - 2 * e);
    // The row slots.
    const int nRowHeight = m_nThumbHeight + e + h;
    const int nRowWidth = 2 * e + m_nThumbWidth;
    for (int i = 0; i < ROW_SLOTS; ++i) {
        CRowSlot& s = *m_slots[i];
        const int xRow = f + e + f, yRow = yList + e + f + i * (nRowHeight + f);
        put(s.rowFrame, xRow, yRow, nRowWidth, nRowHeight);
        // One pixel larger on every side than the row, so that it shows as a thin outline around
        // the row lying above it.
        put(s.selectFrame, xRow - 1, yRow - 1, nRowWidth + 2, nRowHeight + 2);
        put(s.thumb, xRow + e, yRow + e, m_nThumbWidth, m_nThumbHeight);
        // The number takes about a quarter of a medium thumbnail's width, 36 of 128 pixels plus
        // the border at scale 1; the title gets the rest.
        const int nNumberWidth = PackageRound(1.5 * c) + e;
        put(s.number, xRow + e, yRow + e + m_nThumbHeight, nNumberWidth, h - e);
        put(s.title, xRow + e + nNumberWidth, yRow + e + m_nThumbHeight, m_nThumbWidth - nNumberWidth, h - e);
    }
    // With a border of 1, scale 1 and medium thumbnails, a row takes 72 + 1 + 25 + 4 = 102 pixels,
    // so a list 420 high shows (420 - 2 - 4) / 102 = 4 rows. The lower bound of 1 keeps a page
    // size for the scroll bar, and the upper one keeps the slot index in range.
    m_nVisibleRows = std::clamp((nListHeight - 2 * e - f) / (nRowHeight + f), 1, ROW_SLOTS);
    // Thumbnails are rendered at the size just computed, so all are dropped here, before
    // RefreshRows makes those in view anew.
    for (CKWFrameBuffer& fb : m_arrThumbnail) fb.DeleteFrameBuffer();
    RefreshRows(FALSE);
    GetContent()->update();
    // Below these the rows and the button column would run past the
    // content's edges across, and the list would show no row; a smaller
    // dock scrolls. Last: a content that grows lays itself out again.
    const int nOneRow = yList + 2 * e + f + nRowHeight + f + f;
    SetContentMinimum(QSize(v + 2 * e + 5 * b + 3 * c + m_nThumbWidth, std::max(PackageRound(200 * sy), nOneRow)));
}

void CPackagePane::RefreshRows(BOOL bReset)
{
    if (!m_bCreated) return;
    const int nRows = GetRowCount();
    // The range ends at the last row's index and the page is the number of rows shown. The
    // position is left alone unless bReset adds SIF_POS.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, std::max(0, nRows - 1),
                  static_cast<UINT>(m_nVisibleRows), 0, 0};
    if (bReset) {
        si.fMask |= SIF_POS;
        si.nPos = 0;
    }
    m_sbRows.SetScrollInfo(&si);
    // The last position shows a full page, as the window system's scroll
    // bar keeps it.
    const int nPos = std::clamp(m_sbRows.GetScrollPos(), 0, std::max(0, nRows - m_nVisibleRows));
    if (nPos != m_sbRows.GetScrollPos()) m_sbRows.SetScrollPos(nPos);
    // This mends only the length, at the end of the list. Code that inserts, removes or moves a
    // row must do the same to its thumbnail, or the pictures after it shift against their rows.
    if (m_arrThumbnail.size() != static_cast<size_t>(nRows)) m_arrThumbnail.resize(static_cast<size_t>(nRows));
    for (int i = 0; i < ROW_SLOTS; ++i) {
        CRowSlot& s = *m_slots[i];
        const int r = nPos + i;
        const bool bShown = i < m_nVisibleRows && r < nRows;
        for (QWidget* p : {static_cast<QWidget*>(&s.thumb), static_cast<QWidget*>(&s.number),
                           static_cast<QWidget*>(&s.title), static_cast<QWidget*>(&s.rowFrame)})
            p->setVisible(bShown);
        if (!bShown) {
            s.selectFrame.hide();
            continue;
        }
        CKWFrameBuffer& thumb = m_arrThumbnail[static_cast<size_t>(r)];
        // Thumbnails are made when their row first comes into view and then kept, so opening a
        // large package does not read every picture at once.
        if (thumb.IsBuffer() && m_nThumbWidth > 0 && m_nThumbHeight > 0) {
            switch (m_arrKind[r]) {
            case kindFolder: {
                thumb.CreateFrameBuffer(m_nThumbWidth, m_nThumbHeight, 0);
                thumb.ClearCol(s_dwThumbGrey);
                CKWFrameBuffer folder;
                if (LoadPngResourceFrameBuffer(IDP_FOLDER_PICTURE, &folder)) DrawFitted(&folder, &thumb, nullptr);
                break;
            }
            case kindPackage:
            case kindLockedPackage: MakePackageThumbnail(m_arrPath[r], &thumb); break;
            case kindEntry: MakeEntryThumbnail(m_arrPath[r], &thumb); break;
            default:
                thumb.CreateFrameBuffer(m_nThumbWidth, m_nThumbHeight, 0);
                thumb.ClearCol(s_dwThumbGrey);
                break;
            }
        }
        s.thumb.SetFrameBuffer(&thumb, 0);
        s.title.SetWindowText(m_arrTitle[r]);
        CString strNumber;
        // Entries and separators show their position in the list, not the number from package.dat:
        // the first row reads 001 even if its draw file is 017.qvo. A plain folder or an unlocked
        // package shows no text.
        if (m_arrKind[r] == kindLockedPackage) strNumber = u"Lock";
        else if (m_arrKind[r] == kindEntry || m_arrKind[r] == kindSeparator) strNumber.Format(u"%03d", r + 1);
        s.number.SetWindowText(strNumber);
    }
    UpdateSelectionMarks();
    GetContent()->update();
}

void CPackagePane::MakePackageThumbnail(const CString& strFolder, CKWFrameBuffer* pThumb) const
{
    pThumb->DeleteFrameBuffer();
    // On failure the thumbnail stays without pixels, so RefreshRows tries again the next time the
    // row is shown.
    if (pThumb->CreateFrameBuffer(m_nThumbWidth, m_nThumbHeight, 0) != 0) return;
    pThumb->ClearCol(s_dwThumbGrey);
    CKWFrameBuffer folder;
    int H = 0;
    if (LoadPngResourceFrameBuffer(IDP_FOLDER_PICTURE, &folder)) DrawFitted(&folder, pThumb, &H);
    // The first entry's picture, when its draw file tells a video type.
    CKWFrameBuffer picture;
    BOOL bPicture = FALSE;
    CKwTextFile file;
    if (CVyrFiles::FileOpenR(&file, JoinPath(strFolder, u"package.dat").GetString())) {
        CString strLine;
        try {
            // The list's first line is its row count, so the second read fetches the first row. A
            // package with no rows ends the condition there and gets no picture.
            if (file.ReadString(strLine) && file.ReadString(strLine)) {
                const CString strNumber = CQvoFile::CSV_Read(strLine.Trim(), 0);
                if (!strNumber.IsEmpty()) {
                    CString strQvo;
                    // Builds the path as ReadPackageList does: a row starting "007," leads to
                    // 007.qvo in the package's folder.
                    strQvo.Format(u"%s\\%03d.qvo", strFolder.GetString(), _wtoi(strNumber.GetString()));
                    if (ReadQvoVideoType(strQvo) >= 0) bPicture = LoadEntryPicture(strQvo, &picture);
                }
            }
        } catch (CFileException* e) {
            e->Delete();
        }
        CVyrFiles::FileClose(&file);
    }
    // The inset is half as high as the folder picture and 16:9 wide. H = 72 gives 64x36, placed on
    // a 128-wide thumbnail at x = 32 and y = 144 / 7 = 20. If the folder picture was not drawn, H
    // is 0 and the function returns below.
    const int nInsetW = PackageRound((H / 2.0) * 16 / 9), nInsetH = H / 2;
    if (nInsetW <= 0 || nInsetH <= 0) return;
    CKWFrameBuffer inset;
    // The inset is drawn even without a picture, from a freshly created buffer, so every package
    // keeps the same outline.
    if (!bPicture || picture.SizeChange(&inset, nInsetW, nInsetH) != 0) inset.CreateFrameBuffer(nInsetW, nInsetH, 1);
    pThumb->FbCopy(&inset, 0, 0, nInsetW, nInsetH, (m_nThumbWidth - nInsetW) / 2, 2 * H / 7, 0);
}

void CPackagePane::MakeEntryThumbnail(const CString& strPath, CKWFrameBuffer* pThumb) const
{
    pThumb->DeleteFrameBuffer();
    if (pThumb->CreateFrameBuffer(m_nThumbWidth, m_nThumbHeight, 0) != 0) return;
    pThumb->ClearCol(s_dwThumbGrey);
    const int nType = ReadQvoVideoType(strPath);
    CKWFrameBuffer picture;
    // An entry whose draw file or picture is missing keeps the plain grey set above.
    if (nType < 0 || !LoadEntryPicture(strPath, &picture)) return;
    // Type 0 is shown at 4:3, the others across the full width. At a height of 72 that is 96
    // pixels, leaving 16 on each side of a 128-wide thumbnail.
    const int nWidth = nType == 0 ? m_nThumbHeight * 4 / 3 : m_nThumbWidth;
    CKWFrameBuffer sized;
    if (picture.SizeChange(&sized, nWidth, m_nThumbHeight) != 0) return;
    // The grey turns black only once there is a picture, so the side bars look like part of the
    // frame.
    pThumb->ClearCol(0xFF000000u);
    pThumb->FbCopy(&sized, 0, 0, nWidth, m_nThumbHeight, (m_nThumbWidth - nWidth) / 2, 0, 1);
}

// ---- selection ----

BOOL CPackagePane::IsSelected(int nRow) const
{
    return std::find(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(nRow)) != m_arrSelect.end();
}

void CPackagePane::AddToSelection(int nRow)
{
    // Keeps each row at most once in m_arrSelect, whose order is the order of selection.
    if (!IsSelected(nRow)) m_arrSelect.push_back(static_cast<UINT>(nRow));
}

void CPackagePane::AddRange(int nFrom, int nTo)
{
    // Both ends are included and the rows are added in walking order: from 5 to 2 gives 5, 4, 3,
    // 2. The order matters, since the hand-off to the video editor and the output of selected rows
    // both follow m_arrSelect.
    const int nStep = nTo >= nFrom ? 1 : -1;
    for (int r = nFrom;; r += nStep) {
        AddToSelection(r);
        if (r == nTo) break;
    }
}

void CPackagePane::SelectEntry(int nRow, UINT nFlags)
{
    if (nRow < 0 || nRow >= GetRowCount()) return;
    const bool bShift = (nFlags & MK_SHIFT) != 0, bCtrl = (nFlags & MK_CONTROL) != 0;
    // Shift leaves the anchor where it is, so successive Shift clicks pivot on the same row: with
    // the anchor at 2, a click on 5 selects 2 to 5, and a next click on 0 selects 2, 1, 0. Adding
    // Ctrl keeps what was already selected.
    if (m_nViewMode == 0 && bShift) {
        if (!bCtrl) m_arrSelect.clear();
        if (m_nAnchorRow < 0) m_nAnchorRow = 0;
        AddRange(m_nAnchorRow, nRow);
    } else if (m_nViewMode == 0 && bCtrl) {
        const auto it = std::find(m_arrSelect.begin(), m_arrSelect.end(), static_cast<UINT>(nRow));
        if (it != m_arrSelect.end()) m_arrSelect.erase(it);
        else m_arrSelect.push_back(static_cast<UINT>(nRow));
        m_nAnchorRow = nRow;
    } else {
        // Reached by a plain click, and by every click in the folder view, where the modifiers are
        // ignored and one row at most is selected.
        m_arrSelect.assign(1, static_cast<UINT>(nRow));
        m_nAnchorRow = nRow;
    }
    UpdateSelectionMarks();
}

void CPackagePane::UpdateSelectionMarks()
{
    if (!m_bCreated) return;
    const int nPos = GetScrollPos();
    for (int i = 0; i < std::min(m_nVisibleRows, ROW_SLOTS); ++i) {
        CRowSlot& s = *m_slots[i];
        const int r = nPos + i;
        if (r >= GetRowCount()) {
            s.selectFrame.hide();
            continue;
        }
        const bool bSelected = IsSelected(r) != FALSE;
        s.selectFrame.setVisible(bSelected);
        // The frame is lowered beneath the row's controls, and the list frame is lowered after the
        // loop, so the stacking ends as list frame, selection frames, row parts.
        if (bSelected) s.selectFrame.lower();
        s.title.m_crBack = bSelected ? s_crSelectedBack : s_crRowBack;
        s.number.m_crBack = r == m_nResumeRow ? s_crResumeBack : s.title.m_crBack;
        s.title.update();
        s.number.update();
    }
    m_btListFrame.lower();
}

void CPackagePane::OpenRow(int nSlot, UINT nFlags)
{
    if (m_nViewMode == 1) {
        // Opens the selected row rather than nSlot: in the folder view the first click of the
        // double click has already selected it.
        OnOpenFolder();
        return;
    }
    if (m_nViewMode != 0) return;
    const int r = GetScrollPos() + nSlot;
    if (r < 0 || r >= GetRowCount()) return;
    // Narrows the selection to the opened row first, because the open commands take no row and
    // work from the selection.
    m_arrSelect.assign(1, static_cast<UINT>(r));
    m_nAnchorRow = r;
    UpdateSelectionMarks();
    if (nFlags & MK_CONTROL) OnOpenEntryOverlaid();
    else OnOpenEntry();
}

void CPackagePane::OnDblClickTitle(int nSlot)
{
    if (m_nViewMode == 1) {
        OnRenameFolder();
        return;
    }
    const int r = GetScrollPos() + nSlot;
    // A read-only package refuses the edit before asking, since its list could not be written
    // back.
    if (m_nViewMode != 0 || m_bReadOnly || r < 0 || r >= GetRowCount()) return;
    CTextInput dlg(this);
    dlg.m_strCaption = s_szPaneCaption;
    dlg.m_strComment = u"タイトルを入力してください。";
    dlg.m_strText = m_arrTitle[r];
    if (RunTextInput(&dlg) != IDOK) return;
    // Stored before the write, because WritePackageList writes the whole list out of these arrays.
    m_arrTitle[r] = dlg.m_strText;
    WritePackageList();
    RefreshRows(FALSE);
}

void CPackagePane::BeginDragEntries(int nRow, UINT nFlags)
{
    if (nRow < 0 || nRow >= GetRowCount()) return;
    m_nDragRow = nRow;
    // Dragging a row that is already selected takes the whole selection along. An unselected row
    // first joins or replaces it: Shift adds the range from the anchor, Ctrl adds the row, and no
    // key starts afresh.
    if (!IsSelected(nRow)) {
        if (nFlags & MK_SHIFT) {
            AddRange(m_nAnchorRow < 0 ? 0 : m_nAnchorRow, nRow);
        } else {
            if (!(nFlags & MK_CONTROL)) m_arrSelect.clear();
            AddToSelection(nRow);
            m_nAnchorRow = nRow;
        }
    }
    // Separators have an empty path and are left out; if nothing else is selected, no drag starts.
    CStringArray paths;
    for (UINT r : m_arrSelect)
        if (r < m_arrPath.size() && !m_arrPath[r].IsEmpty()) paths.push_back(m_arrPath[r]);
    if (paths.empty()) return;
    DragEntryFiles(paths);
}

// ---- scrolling and the size menu ----

void CPackagePane::OnVScroll(UINT nSBCode)
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    m_sbRows.GetScrollInfo(&si);
    int nPos = si.nPos;
    switch (nSBCode) {
    case SB_LINEUP: --nPos; break;
    case SB_LINEDOWN: ++nPos; break;
    case SB_PAGEUP: nPos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: nPos += static_cast<int>(si.nPage); break;
    // The targets may overshoot here. For 20 rows with 4 visible the bottom code gives 19, and the
    // clamp below makes it 16.
    case s_nPackageSbTop: nPos = si.nMin; break;
    case s_nPackageSbBottom: nPos = si.nMax; break;
    case SB_THUMBTRACK:
    case s_nPackageSbThumbPosition: nPos = si.nTrackPos; break;
    // Other codes, such as the end of a scroll, move nothing and need no refresh.
    default: return;
    }
    m_sbRows.SetScrollPos(std::clamp(nPos, 0, std::max(0, GetRowCount() - m_nVisibleRows)));
    RefreshRows(FALSE);
}

void CPackagePane::OnMouseWheel(short zDelta)
{
    const int nOld = GetScrollPos();
    // One wheel notch is 120 units and moves one row; turning away from the user is positive and
    // scrolls up. From row 3 a delta of -240 leads to row 5.
    const int nNew = std::clamp(nOld - zDelta / 120, 0, std::max(0, GetRowCount() - m_nVisibleRows));
    if (nNew == nOld) return;
    m_sbRows.SetScrollPos(nNew);
    RefreshRows(FALSE);
}

void CPackagePane::BuildSizeMenu(CMenu* pMenu) const
{
    pMenu->CreatePopupMenu();
    const char16_t* names[3] = {u"サイズ小", u"サイズ中", u"サイズ大"};
    for (int i = 0; i < 3; ++i)
        pMenu->AppendMenu(MF_STRING | (m_nThumbSize == i ? MF_CHECKED : 0), ID_THUMB_SIZE_FIRST + i, names[i]);
}

void CPackagePane::OnSettingsMenu()
{
    CMenu menu;
    BuildSizeMenu(&menu);
    const QPoint at = m_btSettings.mapToGlobal(QPoint(0, m_btSettings.height()));
    const UINT nChosen = TrackSizeMenu(&menu, at.x(), at.y());
    // A dismissed menu gives 0, which lies outside this range, so the size stays and no layout is
    // run.
    if (nChosen >= ID_THUMB_SIZE_FIRST && nChosen < ID_THUMB_SIZE_FIRST + 3)
        SetThumbSize(static_cast<int>(nChosen - ID_THUMB_SIZE_FIRST));
}

// ---- the folder-view commands ----

void CPackagePane::ReloadCurrentFolder()
{
    // Reloading a package whose lock is held keeps that lock. If the folder has gone, LoadFolder
    // answers 0 and the rows stay as they were; otherwise the selection is lost and the list
    // returns to the top.
    if (LoadFolder(m_strCurrentFolder)) RefreshRows(TRUE);
}

void CPackagePane::OnFolderUp()
{
    // The root is the upper limit of navigation. Case is ignored, as Windows paths that differ
    // only in case name the same folder.
    if (m_nViewMode == -1 || m_strCurrentFolder.CompareNoCase(m_strRootFolder.GetString()) == 0) return;
    if (LoadFolder(ParentFolder(m_strCurrentFolder))) RefreshRows(TRUE);
}

void CPackagePane::OnOpenFolder()
{
    if (m_nViewMode != 1 || m_arrSelect.size() != 1) return;
    // LoadFolder empties m_arrPath, the list this argument lives in, but it has taken its own
    // trimmed copy by then, so passing the element directly works.
    if (LoadFolder(m_arrPath[m_arrSelect[0]])) RefreshRows(TRUE);
}

void CPackagePane::OnNewFolder()
{
    if (m_nViewMode != 1) return;
    CRadioInput kind(this);
    kind.m_strCaption = s_szPaneCaption;
    kind.m_strComment = u"作成するフォルダ種類を選択してください。";
    kind.m_strItem[0] = u"データを作成する";
    kind.m_strItem[1] = u"フォルダを作成する";
    kind.m_nValue[0] = 0;
    kind.m_nValue[1] = 1;
    if (RunRadioInput(&kind) != IDOK) return;
    CTextInput name(this);
    name.m_strCaption = s_szPaneCaption;
    name.m_strComment = u"フォルダ名を入力してください。";
    if (RunTextInput(&name) != IDOK) return;
    const CString strNew = JoinPath(m_strCurrentFolder, name.m_strText.GetString());
    if (Exists(strNew)) {
        AskOperator(s_szNameInUse, MB_OK);
        return;
    }
    std::error_code ec;
    if (name.m_strText.IsEmpty() || !std::filesystem::create_directory(Local(strNew), ec)) {
        AskOperator(u"フォルダの作成に失敗しました。", MB_OK);
        return;
    }
    // Result 0 asks for a package. The file must be there before LoadFolder runs, as its presence
    // is what makes a folder a package; its one line is the row count of an empty list.
    if (kind.m_nResult == 0) {
        CKwTextFile file;
        if (CVyrFiles::FileOpenW(&file, JoinPath(strNew, u"package.dat").GetString())) {
            CVyrFiles::FileWriteString(&file, u"0\n");
            CVyrFiles::FileClose(&file);
        }
    }
    // The new folder is entered at once, which for a package also takes its lock.
    if (LoadFolder(strNew)) RefreshRows(TRUE);
}

void CPackagePane::OnRenameFolder()
{
    if (m_nViewMode != 1 || m_arrSelect.size() != 1) return;
    const UINT r = m_arrSelect[0];
    CTextInput dlg(this);
    dlg.m_strCaption = u"一括入力－フォルダ名変更";
    dlg.m_strComment = u"新しい名前を入力してください。";
    dlg.m_strText = m_arrTitle[r];
    if (RunTextInput(&dlg) != IDOK) return;
    const CString strNew = JoinPath(m_strCurrentFolder, dlg.m_strText.GetString());
    // Comes before the existence test, which could otherwise find the folder itself and report its
    // name as in use. A change of letter case alone is therefore no rename.
    if (dlg.m_strText.IsEmpty() || strNew.CompareNoCase(m_arrPath[r].GetString()) == 0) return;
    if (Exists(strNew)) {
        AskOperator(s_szNameInUse, MB_OK);
        return;
    }
    std::error_code ec;
    std::filesystem::rename(Local(m_arrPath[r]), Local(strNew), ec);
    if (ec) return;
    // Path and title are changed in place without a reload, so the selection, scroll position and
    // thumbnail survive; the row takes its sorted place at the next load.
    m_arrPath[r] = strNew;
    m_arrTitle[r] = dlg.m_strText;
    RefreshRows(FALSE);
}

void CPackagePane::OnDeleteFolder()
{
    if (m_nViewMode != 1 || m_arrSelect.size() != 1) return;
    const UINT r = m_arrSelect[0];
    const CString strPath = m_arrPath[r];
    std::error_code ec;
    // The list may be older than the disk, so a folder removed meanwhile is reported and the list
    // read again.
    if (!std::filesystem::is_directory(Local(strPath), ec)) {
        AskOperator(s_szFolderMissing, MB_OK);
        ReloadCurrentFolder();
        return;
    }
    // The lock file is looked for now instead of trusting the row's kind, because a package may
    // have been opened or closed elsewhere since the list was read.
    if (m_arrKind[r] != kindFolder && CVyrFiles::FileStat(JoinPath(strPath, u"package.loc").GetString())) {
        AskOperator(u"他の端末が使用中の為削除できません。", MB_OK);
        return;
    }
    CString strAsk;
    strAsk.Format(u"フォルダ「%s」を削除してもよろしいですか？", m_arrTitle[r].GetString());
    // MB_DEFBUTTON2 makes Cancel the default, so pressing Enter by habit deletes nothing.
    if (AskOperator(strAsk, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    // With an error_code a failed removal does not throw, and the reload shows whatever is left.
    std::filesystem::remove_all(Local(strPath), ec);
    ReloadCurrentFolder();
}

void CPackagePane::OnCopyFolder()
{
    if (m_nViewMode != 1 || m_arrSelect.size() != 1) return;
    // Only the path is remembered; the files are read at the paste, which can be repeated and
    // copies the folder as it is then.
    m_strCopyFolder = m_arrPath[m_arrSelect[0]];
}

void CPackagePane::OnPasteFolder()
{
    if (m_nViewMode != 1 || m_strCopyFolder.IsEmpty()) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(Local(m_strCopyFolder), ec)) {
        AskOperator(s_szFolderMissing, MB_OK);
        return;
    }
    const CString strTarget =
        JoinPath(m_strCurrentFolder, CollisionFreeName(m_strCurrentFolder, GetPathFileName(m_strCopyFolder)).GetString());
    // A folder pasted into itself would copy without end.
    const std::string strFrom = Local(m_strCopyFolder), strTo = Local(strTarget);
    // The slash added to the source limits the match to real descendants: for "/d/a" the target
    // "/d/a/a" is refused, while "/d/ab", which merely begins alike, is copied.
    if (strTo.compare(0, strFrom.size() + 1, strFrom + "/") != 0)
        std::filesystem::copy(strFrom, strTo, std::filesystem::copy_options::recursive, ec);
    ReloadCurrentFolder();
}
