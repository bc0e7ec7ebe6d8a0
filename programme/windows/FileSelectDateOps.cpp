// The date-style window's programme operations: folder create, new, edit
// and delete through the programme editor and the copy and delete engine,
// the display-order dialog, the list's pop-up menu, dragging programmes
// onto another location and the playlist extension. Each ends, where
// something may have changed, with a refresh of the list.

#include "programme/windows/FileSelectDate.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPixmap>

#include <new>

#include "platform/qt/ImageList.h"
#include "platform/qt/Menu.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScData.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/QvsCopyDeleteEngine.h"
#include "programme/windows/QvsEngineUi.h"
#include "system/base/VyrFiles.h"

namespace {

constexpr const char16_t* kOrderCaption = u"表示順設定";
constexpr const char16_t* kExtendCaption = u"プレイリスト拡張";
// Upper limit on the load tries for one broadcast in ExtendPlaylists; the loop leaves at the first
// success.
constexpr int kLoadAttempts = 5;

// Converts a window record into the engine's record. The location's second path is passed in
// because ITEM_INFO holds only the location's position; ProgramPath and HideUncreated belong to
// the selection and are not carried over.
QVS_ENGINE_ITEM EngineItem(const CFileSelectDate::ITEM_INFO& item, const CString& strSecond)
{
    QVS_ENGINE_ITEM e;
    e.Kind = item.Kind;
    e.LocationNo = item.LocationNo;
    e.LocationPath = strSecond;
    e.Program = item.Program;
    e.BroadCast = item.BroadCast;
    e.OaDate = item.OaDate;
    e.Title = item.Title;
    return e;
}

CString Quoted(const CString& strName) { return u"'" + strName + u"'"; }

// The question over a work list: its first title and, for several, the count.
CString Question(const std::vector<CFileSelectDate::ITEM_INFO>& work, const char16_t* pszOne,
                 const char16_t* pszSeveral)
{
    CString str;
    // The list must not be empty, as front() is read in both branches; the callers return early on
    // an empty list. With three programmes, the first titled "News", the second form gets "News"
    // and 3.
    if (work.size() == 1) str.Format(pszOne, work.front().Title.GetString());
    else str.Format(pszSeveral, work.front().Title.GetString(), static_cast<int>(work.size()));
    return str;
}

} // namespace

// ------------------------------------------------------------ the rows

CFileSelectDate::ITEM_INFO CFileSelectDate::ItemOfRow(int nRow) const
{
    // Builds a programme record (Kind 1) with an empty BroadCast. The row number indexes
    // m_programs directly, so list rows and programme data must be in the same order. The location
    // is the one shown at present, so the record has to be built before the selection moves to
    // another location.
    ITEM_INFO item;
    item.Kind = 1;
    item.LocationNo = m_current.LocationNo;
    item.OaDate = m_programs.GetOaDate(nRow);
    item.Program = m_programs.GetProgram(nRow);
    item.Title = m_programs.GetTitle(nRow);
    return item;
}

int CFileSelectDate::FocusedSelectedRow() const
{
    // Passing -1 starts the search before the first row. A row may have the focus without being
    // selected, or be selected without the focus, so both states are tested.
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (m_list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) return i;
    return -1;
}

// ------------------------------------------------------------ the editor

void CFileSelectDate::RunProgramEditor()
{
    m_dlgProgram.m_pEngine = m_pEngine;
    // The caller must have set the date parameters already. The list is read again only after OK;
    // a cancelled editor leaves it as it is.
    if (m_dlgProgram.DoModal() == IDOK) RefreshProgramList(0);
}

void CFileSelectDate::OnMakeFolder()
{
    const int nRow = FocusedSelectedRow();
    // Applies only to a row that has no folder yet; OnModifyProgram takes the opposite case, so
    // for a given row just one of the two goes on.
    if (nRow < 0 || m_programs.GetFindFolder(nRow) != 0) return;
    // The engine is set before SetDateParams, so the editor already has it while it takes its
    // parameters.
    m_dlgProgram.m_pEngine = m_pEngine;
    m_dlgProgram.SetDateParams(SecondPath(m_current.LocationNo), m_programs.GetOaDate(nRow),
                               m_programs.GetProgram(nRow), m_programs.GetTitle(nRow), m_programs.GetOaWeekFlag(nRow),
                               1, 0);
    RunProgramEditor();
}

void CFileSelectDate::OnNewProgram()
{
    m_dlgProgram.m_pEngine = m_pEngine;
    // A new programme takes its date from the current selection, not from a row, and starts with
    // empty folder, title and week flag. No row needs to be selected.
    m_dlgProgram.SetDateParams(SecondPath(m_current.LocationNo), m_current.OaDate, CString(), CString(), CString(),
                               1, 1);
    RunProgramEditor();
}

bool CFileSelectDate::EditChangesList(bool bLinkBefore, bool bLinkAfter, const CString& strEditedTitle,
                                      const CString& strRowTitle, const CString& strEditedFolder,
                                      const CString& strRowFolder, const CString& strRowDate,
                                      const CString& strShownDate, bool bCalendar)
{
    // The date counts only when the calendar flag is off. For example, a row dated 20240105 shown
    // under 20240106 with nothing edited gives true with bCalendar false, and false with it true.
    // A changed link, title or folder gives true whatever the dates are.
    return bLinkBefore != bLinkAfter || strEditedTitle != strRowTitle || strEditedFolder != strRowFolder ||
           (strRowDate != strShownDate && !bCalendar);
}

void CFileSelectDate::OnModifyProgram()
{
    const int nRow = FocusedSelectedRow();
    if (nRow < 0 || m_programs.GetFindFolder(nRow) == 0) return;
    // Date, folder and title are copied before the editor runs, because they are the "before" side
    // of the comparison that follows OK.
    const CString strDate = m_programs.GetOaDate(nRow);
    const CString strFolder = m_programs.GetProgram(nRow);
    const CString strTitle = m_programs.GetTitle(nRow);
    m_dlgProgram.m_pEngine = m_pEngine;
    m_dlgProgram.SetDateParams(SecondPath(m_current.LocationNo), strDate, strFolder, strTitle,
                               m_programs.GetOaWeekFlag(nRow), 0, m_programs.GetProgramType(nRow) == u'3' ? 1 : 0);
    // The data is read ahead of DoModal so that the link flag below holds the stored state; after
    // the dialog the same getter gives the edited state. If reading fails, no editor opens.
    if (!m_dlgProgram.ReadData()) return;
    const bool bLink = m_dlgProgram.GetTouchConnectFlag() != 0;
    if (m_dlgProgram.DoModal() != IDOK) return;
    // RunProgramEditor is not used here because it refreshes after every OK; this path refreshes
    // only when the edit touches something the list shows.
    if (EditChangesList(bLink, m_dlgProgram.GetTouchConnectFlag() != 0, m_dlgProgram.GetProgramName(), strTitle,
                        m_dlgProgram.GetProgramFolder(), strFolder, strDate, m_current.OaDate,
                        m_dlgProgram.GetCurrenderFlag() != 0))
        RefreshProgramList(0);
}

// ------------------------------------------------------------ delete

void CFileSelectDate::OnDeletePrograms()
{
    // The work list is rebuilt from the selection on each command, so rows left from an earlier
    // command cannot slip in. On a "no" answer it stays filled until the next command clears it.
    m_workList.clear();
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        m_workList.push_back(ItemOfRow(i));
    if (m_workList.empty()) return;
    const CString strQuestion =
        Question(m_workList, u"'%s'を削除してもよろしいですか？", u"'%s'以下これらの%d個を削除してもよろしいですか？");
    if (ShowMessageBox(strQuestion, CString(u"削除"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The engine works from a copy, since m_workList is shared with dragging and the extension,
    // and both clear it.
    const std::vector<ITEM_INFO> work = m_workList;
    DoDelete(work);
    // The refresh does not depend on the engine's result, because a run that ended early may
    // already have removed some programmes.
    RefreshProgramList(0);
    m_workList.clear();
}

int CFileSelectDate::DeleteItem(const ITEM_INFO& item) { return DoDelete(std::vector<ITEM_INFO>{item}); }

int CFileSelectDate::DoDelete(const std::vector<ITEM_INFO>& items)
{
    std::vector<QVS_ENGINE_ITEM> work;
    // Each item's path is looked up from its own location number, so the items need not share one
    // location.
    for (const ITEM_INFO& item : items) work.push_back(EngineItem(item, SecondPath(item.LocationNo)));
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Date(), ui, m_pEngine);
    return engine.DoDelete(work);
}

// ------------------------------------------------------------ display order

void CFileSelectDate::OpenDisplayOrder(int nLocation)
{
    // 1.
    m_dlgSort.m_pEngine = m_pEngine;
    CString strFolder = SecondPath(nLocation);
    // Trailing backslashes are stripped and exactly one is put back, so "D:\data" and "D:\data\\"
    // both become "D:\data\". The emptiness test comes first in the condition, which keeps the
    // index from going below zero.
    while (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == u'\\')
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    strFolder += u"\\";
    m_dlgSort.m_strFolder = strFolder;
    const CString strMaster = strFolder + u"PROGRAM.MST";
    // 2.
    if (!PathExists(strMaster)) {
        ShowMessageBox(CString(u"番組マスタが存在していません"), CString(kOrderCaption), MB_OK | MB_ICONERROR);
        return;
    }
    // 3.
    if (!CVyrFiles::FileOpen(&m_dlgSort.m_file, strMaster.GetString(),
                             CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary)) {
        ShowMessageBox(CString(u"番組マスタのオープンに失敗しました\n\n他の端末で番組マスタを更新している可能性があります"),
                       CString(kOrderCaption), MB_OK | MB_ICONERROR);
        return;
    }
    // 4.
    const int nResult = m_dlgSort.DoModal();
    // The sort dialog works on the master through m_file, so the file stays open for the whole
    // modal run and is closed here after OK and Cancel alike.
    CVyrFiles::FileClose(&m_dlgSort.m_file);
    // 5.
    if (nResult == IDOK && nLocation == m_current.LocationNo) RefreshProgramList(1);
}

// ------------------------------------------------------------ the menu

void CFileSelectDate::OnListRClick()
{
    if (!IsEdit()) return;
    // A button offers its command only while the window shows it: template
    // mode hides the editing buttons, and the menu offers no more than they.
    const auto offered = [this](int nID) {
        CKWButton& b = GetButton(nID);
        return b.IsWindowEnabled() && !b.isHidden();
    };
    CMenu menu;
    menu.CreatePopupMenu();
    int nItems = 0;
    const auto add = [&](const char16_t* pszText, UINT nID) {
        menu.AppendMenu(MF_STRING, nID, CString(pszText));
        ++nItems;
    };
    if (offered(IDC_MAKE_FOLDER)) add(u"番組フォルダの作成", IDC_MAKE_FOLDER);
    if (offered(IDC_MODIFY)) add(u"番組の修正", IDC_MODIFY);
    if (offered(IDC_DELETE)) add(u"番組の削除", IDC_DELETE);
    if (offered(IDC_NEW)) {
        // The separator is added only when something stands above it, and is not counted in
        // nItems, so the count reflects real commands.
        if (nItems > 0) menu.AppendMenu(MF_SEPARATOR);
        add(u"番組の新規作成", IDC_NEW);
    }
    if (nItems == 0) return;
    const QPoint pt = QCursor::pos();
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means the
    // menu was closed without a choice. The choice then goes through OnCommand under the buttons'
    // own numbers.
    const UINT nChosen =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, pt.x(), pt.y(), this));
    if (nChosen != 0) OnCommand(nChosen);
}

// ------------------------------------------------------------ dragging

void CFileSelectDate::SetCursorId(int nId)
{
    // The number is stored before the picture is looked up, so GetCursorId gives the requested
    // cursor even when a stock Qt shape stands in for it.
    m_nCursor = nId;
    // The library's pictures: the no-drop circle held by its middle, the
    // arrows by their tips.
    const QPixmap picture(QString(":/CURSOR/%1").arg(nId));
    if (picture.isNull()) {
        setCursor(QCursor(nId == IDC_NODROP ? Qt::ForbiddenCursor : Qt::ArrowCursor));
        return;
    }
    if (nId == IDC_NODROP) setCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
    else setCursor(QCursor(picture, 1, 1));
}

void CFileSelectDate::OnListBeginDrag(int nRow)
{
    // Copying into another location changes the store as every other
    // command does: only where those are offered.
    if (!IsEdit() || IsLocked() || m_nSelectMode != 0 || nRow < 0) return;
    // 1.
    m_workList.clear();
    // The static view state is read once, before the loop, because it decides below whether rows
    // of type '4' may be dragged.
    const bool bStatic = GetButton(IDC_STATIC_VIEW).m_bChecked;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        // A row without a folder has nothing on disk to copy. Such rows are left out silently
        // while the rest of the selection is still dragged.
        if (m_programs.GetFindFolder(i) == 0) continue;
        if (m_programs.GetProgramType(i) == u'4' && !bStatic) continue;
        ITEM_INFO item = ItemOfRow(i);
        // Dragged records carry no title, so the engine receives an empty Title for them, unlike
        // those of the delete command.
        item.Title.Empty();
        m_workList.push_back(item);
    }
    if (m_workList.empty()) return;
    // 2. the row's face carried after the pointer
    RECT rc{};
    // From here on, a failure must empty the work list again before returning; m_nDragging is
    // still 0, so EndDrag will not run to do it.
    if (!m_list.GetItemRect(nRow, &rc)) {
        m_workList.clear();
        return;
    }
    const QRect rcRow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    const QImage face = m_list.GetViewport()->grab(rcRow).toImage();
    auto pImage = std::make_unique<CImageList>();
    if (face.isNull() || !pImage->Create(face.width(), face.height(), ILC_COLOR24, 1, 1) ||
        pImage->Add(face, 0) < 0) {
        m_workList.clear();
        return;
    }
    const QPoint ptCursor = QCursor::pos();
    const QPoint ptRow = m_list.GetViewport()->mapToGlobal(rcRow.topLeft());
    // The hot spot is the pointer's offset inside the row, which keeps the picture where it was
    // grabbed. With the pointer at (310, 205) and the row's corner at (300, 200) it is (10, 5).
    pImage->BeginDrag(0, CPoint(ptCursor.x() - ptRow.x(), ptCursor.y() - ptRow.y()));
    CImageList::DragEnter(nullptr, CPoint(ptCursor.x(), ptCursor.y()));
    // The member keeps the image list alive after this function returns; EndDrag releases it.
    m_pDragImage = std::move(pImage);
    SetCursorId(IDC_DRAGGING);
    // With the mouse grabbed, moves and the button release reach this window even over the tree or
    // outside the window. EndDrag must release the grab again.
    grabMouse();
    m_nDragging = 1;
}

HTREEITEM CFileSelectDate::TreeItemAt(const CPoint& ptScreen, QPoint* pptTree) const
{
    // Two coordinate systems are needed: the tree widget's own for the bounds test and scrolling,
    // and its viewport's for the hit test.
    const QPoint ptTree = m_tree.mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    const QPoint ptView = m_tree.GetViewport()->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y));
    // Filled in before the bounds test, so the caller learns where the pointer is even when the
    // result is null. OnDragMove relies on this to scroll.
    if (pptTree != nullptr) *pptTree = ptTree;
    if (!m_tree.rect().contains(ptTree)) return nullptr;
    UINT nHit = 0;
    HTREEITEM h = m_tree.HitTest(CPoint(ptView.x(), ptView.y()), &nHit);
    return h != nullptr && (nHit & TVHT_ONITEM) ? h : nullptr;
}

void CFileSelectDate::OnDragMove(const CPoint& ptScreen)
{
    if (!m_nDragging || m_workList.empty()) return;
    CImageList::DragMove(ptScreen);
    QPoint ptTree;
    HTREEITEM h = TreeItemAt(ptScreen, &ptTree);
    if (h == nullptr) {
        // Held above or below the tree, the tree scrolls a line that way.
        if (HTREEITEM hFirst = m_tree.GetFirstVisibleItem()) {
            // A negative y lies above the tree, and y equal to the height is the first line below
            // it. One move event scrolls one item; a pointer beside the tree, or over its empty
            // area, scrolls nothing.
            if (ptTree.y() < 0) {
                if (HTREEITEM hPrev = m_tree.GetPrevVisibleItem(hFirst)) m_tree.SelectSetFirstVisible(hPrev);
            } else if (ptTree.y() >= m_tree.height()) {
                if (HTREEITEM hNext = m_tree.GetNextVisibleItem(hFirst)) m_tree.SelectSetFirstVisible(hNext);
            }
        }
        m_tree.SelectDropTarget(nullptr);
        SetCursorId(IDC_NODROP);
        return;
    }
    // Testing the first record is enough, because OnListBeginDrag takes all of them from the one
    // location shown.
    const bool bOther = IsOtherLocation(h, m_workList.front()) != 0;
    m_tree.SelectDropTarget(bOther ? h : nullptr);
    SetCursorId(bOther ? IDC_DRAGGING : IDC_NODROP);
}

void CFileSelectDate::EndDrag()
{
    m_tree.SelectDropTarget(nullptr);
    // Clears the shared list, so OnDragEnd has to copy it before calling this.
    m_workList.clear();
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    m_pDragImage.reset();
    m_nDragging = 0;
    releaseMouse();
    SetCursorId(IDC_ARROW_CURSOR);
}

void CFileSelectDate::OnDragEnd(const CPoint& ptScreen)
{
    if (!m_nDragging) return;
    HTREEITEM h = TreeItemAt(ptScreen, nullptr);
    // Target and records are taken before EndDrag, which clears the work list.
    const std::vector<ITEM_INFO> dragged = m_workList;
    // The drag ends before the copy runs, so its progress owns the mouse.
    EndDrag();
    // The target is tested afresh at the release point, which may differ from the last move's
    // position.
    if (h != nullptr && !dragged.empty() && IsOtherLocation(h, dragged.front()) != 0) DropCopy(h, dragged);
}

void CFileSelectDate::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_nDragging) {
        const QPoint pt = pEvent->globalPosition().toPoint();
        OnDragMove(CPoint(pt.x(), pt.y()));
        return;
    }
    CKwTemplateDialog::mouseMoveEvent(pEvent);
}

void CFileSelectDate::mouseReleaseEvent(QMouseEvent* pEvent)
{
    // Releasing another button does not end the drag; the event goes on to the base class.
    if (m_nDragging && pEvent->button() == Qt::LeftButton) {
        const QPoint pt = pEvent->globalPosition().toPoint();
        OnDragEnd(CPoint(pt.x(), pt.y()));
        return;
    }
    CKwTemplateDialog::mouseReleaseEvent(pEvent);
}

int CFileSelectDate::DropCopy(HTREEITEM hItem, const std::vector<ITEM_INFO>& items)
{
    if (hItem == nullptr || items.empty()) return 0;
    // A drop may land on any depth of the tree. Climbing to the root finds the location, whose
    // position in the location arrays is the root's item data.
    HTREEITEM hRoot = hItem;
    while (HTREEITEM hParent = m_tree.GetParentItem(hRoot)) hRoot = hParent;
    QVS_DROP_TARGET target;
    target.LocationNo = static_cast<int>(m_tree.GetItemData(hRoot));
    target.LocationPath = SecondPath(target.LocationNo);
    std::vector<QVS_ENGINE_ITEM> dragged;
    for (const ITEM_INFO& item : items) dragged.push_back(EngineItem(item, SecondPath(item.LocationNo)));
    CQvsEngineUi ui(this, m_pEngine);
    CQvsCopyDeleteEngine engine(QVS_COPY_DELETE_POLICY::Date(), ui, m_pEngine);
    return engine.DropCopy(target, dragged);
}

// ------------------------------------------------------------ playlist extension

void CFileSelectDate::OnExtendCommand()
{
    m_workList.clear();
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        m_workList.push_back(ItemOfRow(i));
    if (m_workList.empty()) return;
    const CString strQuestion = Question(m_workList, u"'%s'のプレイリストを拡張してもよろしいですか？",
                                         u"'%s'以下これらの%d個のプレイリストを拡張してもよろしいですか？");
    if (ShowMessageBox(strQuestion, CString(kExtendCaption), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // As with deleting, the run gets its own copy of the shared list.
    const std::vector<ITEM_INFO> work = m_workList;
    ExtendPlaylists(work);
    RefreshProgramList(0);
    m_workList.clear();
}

int CFileSelectDate::ExtendPlaylists(const std::vector<ITEM_INFO>& items)
{
    // Emptied first, so the list reports this run alone, even when it ends early.
    m_arrExtended.clear();
    // 1.
    CQvsEngineUi ui(this, m_pEngine);
    std::unique_ptr<IQvsProgress> pProgress = ui.OpenProgress(kExtendProgressId);
    if (!pProgress) pProgress = MakeUnshownQvsProgress();
    pProgress->SetText1(u"プレイリスト拡張の準備をしています");
    pProgress->SetText2(CString());
    // 2. The event data object only stands by: the extension reads none.
    std::unique_ptr<CQvsScData> pData(new (std::nothrow) CQvsScData());
    std::unique_ptr<CQvsScDataEx> pDataEx;
    // make_unique throws where the nothrow form above returns null. Catching it leaves pDataEx
    // null, so both failures reach the same test below.
    try {
        pDataEx = std::make_unique<CQvsScDataEx>();
    } catch (const std::bad_alloc&) {
    }
    if (!pData || !pDataEx) {
        // The progress is closed before the message box appears.
        pProgress.reset();
        ShowMessageBox(CString(u"作業用エリアの確保に失敗しました。"), CString(kExtendCaption), MB_OK | MB_ICONERROR);
        return 0;
    }
    // 3.
    std::vector<ITEM_INFO> work;
    for (const ITEM_INFO& item : items) {
        // Broadcasts pass through as they are; a programme is replaced by one record for each of
        // its subfolders. A programme with no subfolders adds nothing.
        if (item.Kind == 2) {
            work.push_back(item);
            continue;
        }
        CStringArray names;
        ListSubFolderNames(names, SecondPath(item.LocationNo) + item.OaDate + u"\\" + item.Program + u"\\");
        for (const CString& strName : names) {
            ITEM_INFO broadcast = item;
            broadcast.Kind = 2;
            broadcast.BroadCast = strName;
            work.push_back(broadcast);
        }
    }
    // 4.
    pProgress->SetRange(100 * static_cast<int>(work.size()));
    // Without an engine the value is 0, which falls outside the range tested below, so the data
    // object keeps its own page limit.
    const int nDivMax = m_pEngine != nullptr ? m_pEngine->GetSettings().nDivMax : 0;
    for (size_t k = 0; k < work.size(); ++k) {
        const ITEM_INFO& item = work[k];
        // 5.
        pProgress->PumpMessages();
        // A cancel request only stops the run once the question is answered with yes; otherwise
        // the loop goes on with the same broadcast.
        if (pProgress->TakeCancel() && pProgress->AskCancel() == IDYES) break;
        const CString strFolder =
            SecondPath(item.LocationNo) + item.OaDate + u"\\" + item.Program + u"\\" + item.BroadCast + u"\\";
        pProgress->SetText1(Quoted(item.BroadCast) + u"を拡張");
        // 6.
        CString strTerminals;
        // A broadcast in use ends the whole run, not just its own turn; those after it are not
        // tried.
        if (m_dlgBroadcast.GetUsingTerminals(strFolder, strTerminals)) {
            CString strMessage;
            // The choice goes by the items passed in, not the expanded list. One programme with
            // five broadcasts still gets the short text, while two programmes get the text that
            // also names the programme folder.
            if (items.size() <= 1)
                strMessage.Format(u"'%s' を拡張できませんでした。\n\n%s で使用中です。", item.BroadCast.GetString(),
                                  strTerminals.GetString());
            else
                strMessage.Format(u"'%s' '%s' を拡張できませんでした。\n\n%s で使用中です。", item.Program.GetString(),
                                  item.BroadCast.GetString(), strTerminals.GetString());
            ShowMessageBox(strMessage, CString(kExtendCaption), MB_OK | MB_ICONERROR);
            break;
        }
        // 7.
        if (nDivMax >= 40 && nDivMax <= 600) pDataEx->m_nDefaultPageMax = nDivMax;
        bool bLoaded = false;
        for (int n = 0; n < kLoadAttempts && !bLoaded; ++n) {
            // The folder is set again before each try, so a retry starts with the same call as the
            // first one.
            pDataEx->SetFolder(strFolder);
            bLoaded = pDataEx->Load() != 0;
        }
        // After the last failed try the run stops without a message and still returns 1;
        // GetExtendedFiles shows how far it got.
        if (!bLoaded) break;
        // Recorded only after a successful load, so the list never names a file that failed.
        m_arrExtended.push_back(strFolder + u"EventEx.Dat");
        // 8.
        pProgress->PumpMessages();
        pProgress->SetPos(100 * static_cast<int>(k + 1));
    }
    // 9.
    return 1;
}
